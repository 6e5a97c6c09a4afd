/*
 * Widget-free helpers behind the mouse measuring. They turn control coordinates, pixel counts and
 * typed text into image points, mil or µm values and the panel strings, so the page handlers only
 * pass in the zoom step, units, pixels per inch and pixel aspect. Input that cannot be measured
 * comes back as an empty optional or the " - - " placeholder instead of a number.
 */
#include "main_MouseLogic.h"

#include "Analyze_Model.h"
#include "Runtime.h"
#include "mymath.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace mouse {

double ZoomFactor(int zoom)
{
    // Zoom step 1 magnifies 2×, step 2 magnifies 4×, and step 0 or below is unmagnified.
    return zoom > 0 ? 2.0 * zoom : 1.0;
}

TPoint ImagePoint(int X, int Y, int zoom)
{
    if (zoom <= 0)
        return TPoint{X, Y};
    // The zoomed view shows the central 1/f of the image. For example, with zoom 1 (f = 2) and an
    // ImageWidth of 640, control X 100 maps to 50 + (640 - 320)/2 = 210.
    const int f = 2 * zoom;
    return TPoint{plat::RoundInt(X / double(f) + (ImageWidth - ImageWidth / f) / 2),
                  plat::RoundInt(Y / double(f) + (ImageHeight - ImageHeight / f) / 2)};
}

double PxToLength(double px, int units, double ppi)
{
    // mil is px·1000/ppi and µm is px·25400/ppi. At 1000 ppi, 10 px is 10 mil or 254 µm.
    return units == 1 ? px * (10 / ppi) * 100 : px * (25.4 / ppi) * 1000;
}

double PxToArea(double px2, int units, double ppi)
{
    // This is the per-pixel length of PxToLength squared, so areas come out in mil² or µm².
    const double k = units == 1 ? 1000 / ppi : 25400 / ppi;
    return px2 * k * k;
}

QString LengthUnit(int units)
{
    return units == 1 ? QStringLiteral("mil") : QStringLiteral("µm");
}

QString DistanceText(TPoint start, TPoint mark, int units, int zoom, double ppi, double xyRatio)
{
    // The distance is divided by the magnification because zoomed screen pixels are enlarged.
    const double d = PxToLength(ScaledDistance(start, mark, xyRatio), units, ppi) / ZoomFactor(zoom);
    return plat::FormatFixed(d, 3, 1) + LengthUnit(units);
}

QString AngleText(TPoint start, TPoint mark, double xyRatio)
{
    // Adding 360 and folding back keeps the angle within 0..360, and 360 - a reverses the sense. A
    // raw -90 becomes 270 and is shown as 90°.
    double a = ScaledAngleDeg(mark, start, xyRatio) + 360;
    if (a > 360)
        a -= 360;
    return plat::FormatFixed(360 - a, 3, 1) + QStringLiteral("°");
}

bool Near(int dx, int dy)
{
    return std::abs(dx) < 10 && std::abs(dy) < 10;
}

QString LineWidthText(double w, int units, double ppi)
{
    // The negated test also sends NaN to the placeholder.
    if (!(w > 0))
        return QStringLiteral(" - - ");
    return plat::FormatFixed(PxToLength(w, units, ppi), 3, 1) +
           (units == 1 ? QStringLiteral("mil ") : QStringLiteral("µm"));
}

QString MeanLineWidthText(double sum, int count, int units, double ppi)
{
    if (count < 1)
        return QStringLiteral(" - - ");
    return LineWidthText(sum / count, units, ppi);
}

std::optional<THandDot> HandDrawnDot(std::span<const TPoint> points)
{
    THandDot d;
    if (points.size() == 3) {
        d.radius = CircleThrough3Points(points[0], points[1], points[2], d.centre);
        // A non-positive, NaN or infinite radius from the circle fit gives no dot.
        if (!(d.radius > 0) || !std::isfinite(d.radius))
            return std::nullopt;
        d.area = std::numbers::pi * d.radius * d.radius;
        return d;
    }
    // Fewer than three points cannot outline a dot.
    if (points.size() < 4)
        return std::nullopt;
    double a = 0;
    if (!PolygonAreaCentroid(points, int(points.size()), a, d.centre) || !(std::fabs(a) > 0))
        return std::nullopt;
    d.area = std::fabs(a);
    // The radius is that of the circle with the same area, so 314.16 px² gives about 10 px.
    d.radius = std::sqrt(d.area / std::numbers::pi);
    return d;
}

THandTexts HandDotTexts(double radius, double area, int units, double ppi, int lock, double ruling, bool oneDecimal)
{
    THandTexts t;
    // Coverage is the area's share of one screen cell of side ruling. Area 25 px² with a 10 px
    // period gives 25%.
    if (lock == 1 && ruling != 0)
        t.dotArea = plat::FormatFixed(area * 100 / (ruling * ruling), 3, oneDecimal ? 1 : 2) + QLatin1Char('%');
    // The dot size is the diameter, 2·radius, converted to the length unit.
    t.dotSize = plat::FormatFixed(PxToLength(2 * radius, units, ppi), 3, 1) + LengthUnit(units);
    t.area = units == 1 ? plat::FormatFixed(PxToArea(area, 1, ppi), 2, 0) + QStringLiteral("mil²")
                        : plat::FormatFixed(PxToArea(area, 0, ppi), 3, 0) + QStringLiteral("µm²");
    return t;
}

std::optional<double> TypedNumber(const QString &text)
{
    QString s = text.trimmed();
    const qsizetype comma = s.indexOf(QLatin1Char(','));
    // Only the first comma is replaced, so "1,5" reads as 1.5.
    if (comma >= 0)
        s[comma] = QLatin1Char('.');
    int err = 0;
    const double v = double(plat::ValReal(s, &err));
    if (s.isEmpty() || err != 0 || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> RulingPeriod(const QString &text, int units, double ppi)
{
    const std::optional<double> v = TypedNumber(text);
    if (!v || !(*v > 0))
        return std::nullopt;
    // The result is pixels per unit length divided by the ruling. At 600 ppi, 60 lines per cm
    // gives 6000/1524 ≈ 3.94 px, and 150 lines per inch gives 4 px.
    return units == 0 ? ppi * 10 / (*v * 25.4) : ppi / *v;
}

int PlannedHoles(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // Text of 0, 31 or anything that is not a whole number falls back to 30.
    return ok && n >= 1 && n <= 30 ? n : 30;
}

} // namespace mouse
