// Where the program's windows appear and how they stack. Every window opens
// whole on the screen it is shown on, a stored placement comes back exactly
// as it was stored, and a window that stays on top steps back while a modal
// dialog or viewer is up, so the dialog is never hidden behind it.
//
// A placement is what QWidget::pos() and size() give: the top-left corner
// of the window's frame and the size of its inside. Storing and restoring
// both go through Placement() and SetPlacement(), so the frame is taken the
// same way on both sides, also before the window manager has framed a window
// that has just been shown (when Qt's own move() would place the inside).
#pragma once
#include "WidgetsLayer.h"

#include <QMargins>
#include <QPoint>
#include <QRect>

class QApplication;
class QWidget;

namespace plat {

// The frame the window manager puts around the window: its own once known,
// otherwise the one last seen on another framed window, none for a window
// without a frame.
QMargins FrameMargins(const QWidget *w);
// The available area (without panels) of the screen the window is on, or is
// about to be shown on.
QRect AvailableArea(const QWidget *w);

// The window's placement as it is stored.
QRect Placement(const QWidget *w);
// Puts the window at a placement: the inside takes its size, the frame's
// top-left corner its position, whether or not the window is shown.
void SetPlacement(QWidget *w, const QRect &placement);
// Moves the window so that its frame's top-left corner is at p.
void MoveFrameTo(QWidget *w, QPoint p);
// Keeps a shown window whole on its screen: one larger than the available
// area shrinks to it (as far as its minimum size allows), one that reaches
// over an edge moves back inside; a window that fits stays where it is. A
// window not shown yet is left as it is: it is fitted when it is shown.
void FitOnScreen(QWidget *w);
// The frame's top-left corner at p, then FitOnScreen: a window opened at an
// offset from another keeps that offset where it fits.
void PlaceWindow(QWidget *w, QPoint p);

// Keeps the window's frame below the global y, e.g. the bottom of another
// window's menu bar that it must leave free: a window whose frame starts
// above y moves down to it and, where it would then reach below the
// available area, gets shorter (as far as its minimum size allows; a
// window that cannot is moved up again only as far as it must).
void KeepBelow(QWidget *w, int y);
// A window opening over owner leaves owner's menu bar free (KeepBelow its
// bottom), so that the owner's menus stay within reach. Nothing moves beside
// a hidden owner.
void KeepMenuBarFree(QWidget *w, const QWidget *owner);

// The rules for every top-level window of the application: fitted on its
// screen when it is shown (and again once the window manager has framed it);
// stay-on-top windows normal while a modal window is up. Installed once.
void InstallWindowRules(QApplication &app);

// For its life, the program's stay-on-top windows are normal windows, so a
// dialog shown now comes up above them; they stay on top again afterwards.
// Scopes nest.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope &) = delete;
    ModalScope &operator=(const ModalScope &) = delete;
};

} // namespace plat
