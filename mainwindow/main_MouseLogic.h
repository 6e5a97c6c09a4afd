// What the mouse measuring on the page images decides without widgets: the
// mapping of control points to image points under zoom, the ruler read-out,
// the dot outlined by hand and its result texts, the line-width texts, the
// fixed ruling typed by the operator and the hole table's arithmetic.
#pragma once
#include "Types.h"

#include <QString>

#include <optional>
#include <span>

namespace mouse {

// The magnification of a zoom step (1 without zoom).
double ZoomFactor(int zoom);
// The image point under control point (X, Y) with zoom step `zoom`.
TPoint ImagePoint(int X, int Y, int zoom);

// Image pixels as mil (units 1) or µm (any other units), and pixel areas.
double PxToLength(double px, int units, double ppi);
double PxToArea(double px2, int units, double ppi);
QString LengthUnit(int units); // "mil" or "µm"

// Panel 5 and 6 of the ruler: the distance from start to mark and the
// direction of the drag, both measured with the pixel aspect.
QString DistanceText(TPoint start, TPoint mark, int units, int zoom, double ppi, double xyRatio);
QString AngleText(TPoint start, TPoint mark, double xyRatio);

// A press and release closer than 10 pixels in both directions is a click.
bool Near(int dx, int dy);

// A measured line width as the result panel shows it; w <= 0 is no line.
QString LineWidthText(double w, int units, double ppi);
// The mean of the widths summed while averaging; no line gives " - - ".
QString MeanLineWidthText(double sum, int count, int units, double ppi);

// A dot outlined by hand: three points give the circle through them, more
// (the closed outline) the polygon. Points on one line or a zero area give none.
struct THandDot {
    TPoint centre;
    double radius = 0;
    double area = 0; // px²
};
std::optional<THandDot> HandDrawnDot(std::span<const TPoint> points);

// The result panel's texts of a hand-drawn dot (radius and area already in
// image pixels). The dot area only with a fixed screen period (lock 1).
struct THandTexts {
    QString dotArea; // empty: leave the panel's text
    QString dotSize;
    QString area;
};
THandTexts HandDotTexts(double radius, double area, int units, double ppi, int lock, double ruling, bool oneDecimal);

// The number typed into an edit field, its first comma taken as the decimal
// point; nothing when the text is not a number.
std::optional<double> TypedNumber(const QString &text);
// The screen period in pixels of a typed ruling (lines per cm with units 0,
// else lines per inch); nothing for 0, a negative value or a non-number.
std::optional<double> RulingPeriod(const QString &text, int units, double ppi);

// The planned number of holes of the "NEW JOB" box: a whole number of 1..30,
// else the full table of 30.
int PlannedHoles(const QString &text);

} // namespace mouse
