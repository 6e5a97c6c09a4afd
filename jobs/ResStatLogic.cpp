/*
 * Turns the dots of one class into the ten text lines of the statistics window. Each dot's area,
 * edge, circle diameter and share of a screen cell go into four TSampleSums, which give the
 * deviations and the largest and smallest area. The means, however, come from the input's panel
 * figures (AltArea, EdgeLen, AltPercent), and MAX and MIN are rescaled to match them. Lengths in
 * pixels become mil or µm through one factor per pixel.
 */
#include "ResStatLogic.h"

#include "Runtime.h"
#include "mymath.h"

#include <cmath>
#include <numbers>

namespace {

long double diameter(long double area)
{
    // The diameter of a circle with this area, 2·√(A/π); an area of 78.54 gives 10. A non-positive
    // area gives 0.
    return area > 0 ? 2 * std::sqrt(area / std::numbers::pi_v<long double>) : 0;
}

QString one(long double v) { return plat::FormatFixed(v, 3, 1); }
QString two(long double v) { return plat::FormatFixed(v, 3, 2); }

} // namespace

QStringList ResStatLines(const TResStatInput &in)
{
    const int n = static_cast<int>(in.Dots.size());
    TSampleSums a, p, d, q;
    for (const TResStatDot &dot : in.Dots) {
        // Edge pixels count half: fsize 100 and fedge 20 give an area of 110.
        const long double area = dot.fsize + static_cast<long double>(dot.fedge) / 2;
        a.Add(area);
        p.Add(dot.fedge);
        d.Add(diameter(area));
        // The area as a percentage of one screen cell: area 110 with Distance 20 gives 100·110/400
        // = 27.5. Without a period q stays empty.
        if (in.Distance > 0)
            q.Add(100 * area / (static_cast<long double>(in.Distance) * in.Distance));
    }
    long double meanD = 0, devD = 0, meanP = 0, devP = 0, meanQ = 0, devQ = 0, maxD = 0, minD = 0;
    // With 0 or 1 dot, every figure stays 0.
    if (n > 1) {
        devD = d.StdDev();
        devP = p.StdDev();
        devQ = q.StdDev();
        meanQ = in.AltPercent;
        meanD = diameter(in.AltArea);
        meanP = in.EdgeLen;
        // Areas summing to 0 leave nothing to rescale by: they print as 0.
        const long double scale = a.S1 > 0 ? in.AltArea / a.Mean() : 0;
        maxD = diameter(a.Hi * scale);
        minD = diameter(a.Lo * scale);
    }
    const bool mil = in.Units == 1;
    // Units per pixel: 2540 ppi gives 25400/2540 = 10 µm, or 1000/2540 mil. Without a resolution
    // every length prints 0.
    const long double perPixel =
        in.PixelPerInch > 0 ? (mil ? 1000.0L : 25400.0L) / static_cast<long double>(in.PixelPerInch) : 0;
    const QString unit = mil ? QStringLiteral("mil") : QStringLiteral("µm");
    const QString sep = QStringLiteral(" : ");
    return {
        in.SizeCaption + sep + one(meanD * perPixel) + unit + QStringLiteral(" StdDev(") + two(devD * perPixel) +
            QStringLiteral(")"),
        QString(),
        QStringLiteral("MAX ") + in.SizeCaption + sep + one(maxD * perPixel) + unit,
        QStringLiteral("MIN ") + in.SizeCaption + sep + one(minD * perPixel) + unit,
        QString(),
        in.PerimeterCaption + sep + one(meanP * perPixel) + unit + QStringLiteral(" StdDev(") + two(devP * perPixel) +
            QStringLiteral(")"),
        QString(),
        in.AreaCaption + sep + one(meanQ) + QStringLiteral("%") + QStringLiteral(" StdDev(") + two(devQ) +
            QStringLiteral(")"),
        QString(),
        QStringLiteral("POPULATION SIZE: ") + QString::number(n),
    };
}
