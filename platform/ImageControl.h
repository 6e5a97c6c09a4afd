// The picture control of the measuring pages. It is a label showing the
// page's bitmap at its top-left corner and hands the operator's mouse to the
// window as the window's handlers expect it:
//   - a press runs OnMouseDown, a move OnMouseMove (tracking is on, so moves
//     without a button arrive too), a release OnMouseUp; each gets the
//     modifier keys and the buttons held at that moment, and a press of a
//     second button during a drag is delivered as its own press;
//   - a left release inside the control runs OnClick before OnMouseUp;
//   - a double click runs OnDblClick, then OnMouseDown with Double set;
//   - entering and leaving run OnMouseEnter and OnMouseLeave;
//   - a right release shows PopupMenu (if set) with popup() after OnMouseUp.
// Coordinates are the control's pixels, which are the shown picture's.
// A corner picture, when set, is painted over the label's picture at its
// place, so a small change to a large picture shows without a copy of it;
// it belongs to the picture shown when it was set and goes with it.
#pragma once
#include "WidgetsLayer.h"

#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <functional>

class QMenu;
class QMouseEvent;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Keys and buttons held during a mouse event.
struct TShiftState {
    bool Shift = false, Ctrl = false, Alt = false;
    bool Left = false, Right = false, Middle = false;
    bool Double = false;
    static TShiftState From(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons);
    bool operator==(const TShiftState &) const = default;
};

class TImage : public QLabel {
    Q_OBJECT
public:
    explicit TImage(QWidget *parent = nullptr);

    std::function<void(TMouseButton, TShiftState, int X, int Y)> OnMouseDown, OnMouseUp;
    std::function<void(TShiftState, int X, int Y)> OnMouseMove;
    std::function<void()> OnClick, OnDblClick, OnMouseEnter, OnMouseLeave;
    QMenu *PopupMenu = nullptr;

    // The picture shown; a corner set before goes with the picture it was set for.
    void setPixmap(const QPixmap &Picture);
    // The picture painted over the label's present picture at At (a null
    // one paints nothing). Another picture set on the label drops it, also
    // one set through QLabel.
    void SetCorner(const QPixmap &Corner, QPoint At);
    // What the control shows (32 bit): its picture with the corner laid in.
    QImage Shown() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    bool cornerShown() const;

    QPixmap corner_;
    QPoint cornerAt_;
    qint64 cornerOf_ = 0; // the picture's cache key
};
