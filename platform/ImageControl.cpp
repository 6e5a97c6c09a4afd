/*
 * Turns Qt mouse events on a label into handler callbacks and draws an optional overlay pixmap
 * over the label's picture. Each event becomes a button, a modifier state and an integer position
 * before its handler runs. The overlay is tied to the cache key of the pixmap shown when it was
 * set, so a different pixmap hides it.
 */
#include "ImageControl.h"

#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

TShiftState TShiftState::From(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons)
{
    TShiftState s;
    s.Shift = keys.testFlag(Qt::ShiftModifier);
    s.Ctrl = keys.testFlag(Qt::ControlModifier);
    s.Alt = keys.testFlag(Qt::AltModifier);
    s.Left = buttons.testFlag(Qt::LeftButton);
    s.Right = buttons.testFlag(Qt::RightButton);
    s.Middle = buttons.testFlag(Qt::MiddleButton);
    return s;
}

namespace {

// Other buttons give false, and the handlers below then only accept the event.
bool ButtonOf(Qt::MouseButton b, TMouseButton &out)
{
    switch (b) {
    case Qt::LeftButton: out = TMouseButton::mbLeft; return true;
    case Qt::RightButton: out = TMouseButton::mbRight; return true;
    case Qt::MiddleButton: out = TMouseButton::mbMiddle; return true;
    default: return false;
    }
}

QPoint At(const QMouseEvent *e) { return e->position().toPoint(); }

} // namespace

TImage::TImage(QWidget *parent) : QLabel(parent)
{
    // With mouse tracking on, move events arrive even when no button is held.
    setMouseTracking(true);
    // The popup opens on the right release, after the release handler.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void TImage::setPixmap(const QPixmap &Picture)
{
    corner_ = QPixmap();
    QLabel::setPixmap(Picture);
}

void TImage::SetCorner(const QPixmap &Corner, QPoint At)
{
    // When there is no overlay now and none to show, nothing needs repainting.
    if (!cornerShown() && Corner.isNull())
        return;
    const QRect before(cornerAt_, corner_.size());
    corner_ = Corner;
    cornerAt_ = At;
    // Records the current pixmap's key; cornerShown compares it to hide the overlay once the
    // pixmap changes.
    cornerOf_ = pixmap().cacheKey();
    update(before.united(QRect(At, Corner.size())));
}

bool TImage::cornerShown() const
{
    return !corner_.isNull() && pixmap().cacheKey() == cornerOf_;
}

QImage TImage::Shown() const
{
    // This is the picture together with any shown overlay, as one RGB32 image.
    QImage shown = pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    if (cornerShown()) {
        QPainter p(&shown);
        p.drawPixmap(cornerAt_, corner_);
    }
    return shown;
}

void TImage::paintEvent(QPaintEvent *e)
{
    QLabel::paintEvent(e);
    if (!cornerShown())
        return;
    QPainter p(this);
    p.drawPixmap(cornerAt_, corner_);
}

void TImage::mousePressEvent(QMouseEvent *e)
{
    TMouseButton b;
    if (ButtonOf(e->button(), b) && OnMouseDown) {
        const QPoint p = At(e);
        OnMouseDown(b, TShiftState::From(e->modifiers(), e->buttons()), p.x(), p.y());
    }
    e->accept();
}

void TImage::mouseMoveEvent(QMouseEvent *e)
{
    if (OnMouseMove) {
        const QPoint p = At(e);
        OnMouseMove(TShiftState::From(e->modifiers(), e->buttons()), p.x(), p.y());
    }
    e->accept();
}

void TImage::mouseReleaseEvent(QMouseEvent *e)
{
    TMouseButton b;
    if (!ButtonOf(e->button(), b)) {
        e->accept();
        return;
    }
    const QPoint p = At(e);
    // A click counts only for a left release inside the widget. The click runs first, then
    // OnMouseUp, then the popup.
    if (b == TMouseButton::mbLeft && rect().contains(p) && OnClick)
        OnClick();
    if (OnMouseUp)
        OnMouseUp(b, TShiftState::From(e->modifiers(), e->buttons()), p.x(), p.y());
    if (b == TMouseButton::mbRight && PopupMenu)
        PopupMenu->popup(mapToGlobal(p));
    e->accept();
}

void TImage::mouseDoubleClickEvent(QMouseEvent *e)
{
    TMouseButton b;
    if (!ButtonOf(e->button(), b)) {
        e->accept();
        return;
    }
    if (b == TMouseButton::mbLeft && OnDblClick)
        OnDblClick();
    // A double click reaches OnMouseDown as a press with Double set, after OnDblClick.
    if (OnMouseDown) {
        TShiftState s = TShiftState::From(e->modifiers(), e->buttons());
        s.Double = true;
        const QPoint p = At(e);
        OnMouseDown(b, s, p.x(), p.y());
    }
    e->accept();
}

void TImage::enterEvent(QEnterEvent *e)
{
    if (OnMouseEnter)
        OnMouseEnter();
    QLabel::enterEvent(e);
}

void TImage::leaveEvent(QEvent *e)
{
    if (OnMouseLeave)
        OnMouseLeave();
    QLabel::leaveEvent(e);
}
