/*
 * Draws on a QPainter in page units of 0.1 mm: dev multiplies by scale_, and every drawing call
 * negates y, so page positions with y growing upwards land where the painter's y grows downwards.
 * TextOut and LineTo log each call in log_, and StretchDraw logs each non-null picture, before
 * painting inside save and restore, which leaves the painter's own state as it was. Font, colours,
 * alignment and the MoveTo pen position persist between calls.
 */
#include "PrintFrm_Canvas.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

TPrintCanvas::TPrintCanvas(QPainter &painter, double dotsPerMm, double widthMm, double heightMm)
    : p_(painter), scale_(dotsPerMm / 10.0), widthMm_(widthMm), heightMm_(heightMm)
{
    font_ = QFont(QStringLiteral("Arial"));
    SetFontHeight(40);
}

int TPrintCanvas::WidthMm() const
{
    // The 1e-6 keeps a width computed as 209.9999999 from flooring to 209.
    return int(std::floor(widthMm_ + 1e-6));
}

int TPrintCanvas::HeightMm() const
{
    return int(std::floor(heightMm_ + 1e-6));
}

double TPrintCanvas::dev(int units) const
{
    return units * scale_;
}

void TPrintCanvas::SetFont(const QString &name, int height, bool bold)
{
    font_.setFamily(name);
    font_.setBold(bold);
    SetFontHeight(height);
}

void TPrintCanvas::SetFontHeight(int height)
{
    // Example: height 40 at 2 pixels per unit gives 80 pixels; the sign is ignored and at least 1
    // pixel is set.
    font_.setPixelSize(std::max(1, int(std::lround(dev(std::abs(height))))));
}

void TPrintCanvas::SetBold(bool bold)
{
    font_.setBold(bold);
}

double TPrintCanvas::TextWidth(const QString &text) const
{
    const QFontMetricsF fm(font_, p_.device());
    return scale_ > 0 ? fm.horizontalAdvance(text) / scale_ : 0;
}

void TPrintCanvas::TextOut(int x, int y, const QString &text)
{
    // Logged before the empty check, so an empty text still appears in the log.
    log_.push_back({Drawn::Text, text, {x, y, x, y}, {}});
    if (text.isEmpty())
        return;
    p_.save();
    p_.setFont(font_);
    p_.setPen(fontColor_);
    const QFontMetricsF fm(font_, p_.device());
    double left = dev(x);
    if (right_)
        left -= fm.horizontalAdvance(text);
    // drawText takes the baseline, so adding the ascent puts the line's top at y; with right
    // alignment the advance was subtracted, making x the right edge.
    p_.drawText(QPointF(left, dev(-y) + fm.ascent()), text);
    p_.restore();
}

void TPrintCanvas::MoveTo(int x, int y)
{
    penX_ = x;
    penY_ = y;
}

void TPrintCanvas::LineTo(int x, int y)
{
    log_.push_back({Drawn::Line, QString(), {penX_, penY_, x, y}, {}});
    p_.save();
    p_.setPen(QPen(penColor_, std::max(1.0, dev(penWidth_))));
    p_.drawLine(QPointF(dev(penX_), dev(-penY_)), QPointF(dev(x), dev(-y)));
    p_.restore();
    // Moving the pen to the end lets successive LineTo calls draw a connected polyline.
    MoveTo(x, y);
}

void TPrintCanvas::StretchDraw(const TRect &r, const QImage &picture)
{
    if (picture.isNull())
        return;
    log_.push_back({Drawn::Picture, QString(), r, picture.size()});
    // Page y grows upwards: the rectangle's top is its larger y.
    const double left = dev(std::min(r.Left, r.Right)), right = dev(std::max(r.Left, r.Right));
    // Example: r {250, -400, 650, -700} gives top dev(400) and bottom dev(700), whichever of Top
    // and Bottom holds the larger y.
    const double top = dev(-std::max(r.Top, r.Bottom)), bottom = dev(-std::min(r.Top, r.Bottom));
    p_.save();
    p_.setRenderHint(QPainter::SmoothPixmapTransform);
    p_.drawImage(QRectF(QPointF(left, top), QPointF(right, bottom)), picture);
    p_.restore();
}
