/*
 * Draws the side view of one relief dot as reflectance per pixel, then blurs it as a lens would.
 * SimDotShapeOf places the cone in a frame. DotShapeReflectance sorts one pixel into top, shaded
 * rim or flank, or floor. DotShapeImage runs every pixel through DotShapeReflectance, then applies
 * a separable Gaussian. The shape must therefore be set up before either of the other two is
 * called.
 */
#include "SimScene_DotShape.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Compress = 0.605651118711501;

// Inside the ellipse of horizontal radius r around the centre at depth d.
bool Inside(double across, double along, double r, double d)
{
    const double u = across / r, v = (along - d) / (r * Compress);
    return u * u + v * v <= 1;
}

} // namespace

// Example: a 200 x 100 frame with period 96 puts the top centre at (55, 50) with a top radius of
// 24 pixels; the radius never falls below 4.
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
    // A box around the widest, floor-level circle skips the per-depth loop for pixels no circle
    // can reach; with a top radius of 24 that circle's radius is 24 + 0.5 x 90 = 69.
    if (std::abs(across) > reach || along < -c.topRadius || along > c.depth + reach)
        return Floor;
    for (int z = 1; z <= c.depth; ++z)
        if (Inside(across, along, c.RadiusAt(z), z))
            return Shade;
    return Floor;
}

std::vector<double> DotShapeImage(const SimDotShape &dot, int width, int height)
{
    const size_t w = size_t(std::max(width, 0)), h = size_t(std::max(height, 0));
    std::vector<double> a(w * h), b(w * h);
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x)
            a[y * w + x] = DotShapeReflectance(dot, int(x), int(y));
    // A Gaussian spread of the lens, applied along rows and then along columns.
    constexpr double Sigma = 1.5;
    constexpr int Reach = 4;
    double k[2 * Reach + 1], sum = 0;
    // Nine taps, normalised below to sum to 1, so a flat area keeps its value after both passes.
    for (int i = -Reach; i <= Reach; ++i)
        sum += k[i + Reach] = std::exp(-i * i / (2 * Sigma * Sigma));
    for (double &v : k)
        v /= sum;
    auto spread = [&](const std::vector<double> &src, std::vector<double> &dst, size_t n, size_t len, size_t step,
                      size_t stride) {
        for (size_t line = 0; line < n; ++line)
            for (size_t i = 0; i < len; ++i) {
                double v = 0;
                for (int d = -Reach; d <= Reach; ++d) {
                    // Samples that would fall past an edge repeat the edge pixel.
                    const size_t j = size_t(std::clamp<long>(long(i) + d, 0, long(len) - 1));
                    v += k[d + Reach] * src[line * stride + j * step];
                }
                dst[line * stride + i * step] = v;
            }
    };
    spread(a, b, h, w, 1, w);
    spread(b, a, w, h, w, 1);
    return a;
}
