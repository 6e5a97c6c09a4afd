#include "SimScene_DotShape.h"

#include <algorithm>

namespace {

constexpr double Compress = 0.605651118711501;

// Inside the ellipse of horizontal radius r around the centre at depth d.
bool Inside(double across, double along, double r, double d)
{
    const double u = across / r, v = (along - d) / (r * Compress);
    return u * u + v * v <= 1;
}

} // namespace

SimDotShape SimDotShapeOf(int width, int height, double period)
{
    SimDotShape s;
    s.depthX = width / 2.0 - 45;
    s.acrossY = height / 2.0;
    s.topRadius = std::max(4.0, period / 4);
    return s;
}

double DotShapeReflectance(const SimDotShape &c, int x, int y)
{
    constexpr double Top = 1.0, Shade = 0.2, Floor = 0.6;
    const double across = y + 0.5 - c.acrossY, along = x + 0.5 - c.depthX;
    if (Inside(across, along, c.topRadius, 0))
        return Top;
    // The shaded rim round the top.
    if (Inside(across, along, c.topRadius + 3, 0))
        return Shade;
    // The flank: any circle between the top and the floor covering the pixel.
    const double reach = c.RadiusAt(c.depth);
    if (std::abs(across) > reach || along < -c.topRadius || along > c.depth + reach)
        return Floor;
    for (int z = 1; z <= c.depth; ++z)
        if (Inside(across, along, c.RadiusAt(z), z))
            return Shade;
    return Floor;
}
