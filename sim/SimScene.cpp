#include "SimScene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

uint8_t toByte(double v)
{
    return uint8_t(std::clamp(std::nearbyint(v * 255.0), 0.0, 255.0));
}

// Integer hash for the lattice of the paper texture.
uint32_t hash2(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

double lattice(int x, int y, uint32_t seed)
{
    return double(hash2(uint32_t(x), uint32_t(y), seed) & 0xFFFF) / 65535.0;
}

// Smooth value noise in 0..1 with the given cell size in pixels.
double valueNoise(double x, double y, double cell, uint32_t seed)
{
    const double fx = x / cell, fy = y / cell;
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    double tx = fx - ix, ty = fy - iy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    const double c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

struct Screen {
    double c, s, period, area;
    double Coverage(double x, double y) const
    {
        const double u = (x * c + y * s) / period;
        const double v = (-x * s + y * c) / period;
        return HalftoneCoverage(u, v, area, 1.0 / period);
    }
};

Screen makeScreen(double area, double period, double angleDeg)
{
    const double a = angleDeg * std::numbers::pi / 180.0;
    return Screen{std::cos(a), std::sin(a), std::max(period, 2.0), std::clamp(area, 0.0, 1.0)};
}

void setGrey(SimScenePixel &p, double t, double r)
{
    const uint8_t tb = toByte(t), rb = toByte(r);
    for (int c = 0; c < 3; ++c) {
        p.t[c] = tb;
        p.r[c] = rb;
    }
}

// Film or plate: opaque dots (or opaque background) on a clear base.
void setHalftone(SimScenePixel &p, double coverage, bool opaqueDots)
{
    const double opaque = opaqueDots ? coverage : 1.0 - coverage;
    const double t = 0.92 * (1 - opaque) + 0.01 * opaque;
    const double r = 0.80 * (1 - opaque) + 0.08 * opaque;
    setGrey(p, t, r);
}

} // namespace

double HalftoneCoverage(double u, double v, double dotArea, double pixelInCells)
{
    if (dotArea <= 0)
        return 0;
    if (dotArea >= 1)
        return 1;
    // Up to half cover: a round dot in the cell centre; above: round holes on
    // the cell corners, so the covered fraction is exact on both sides.
    double fu = u - std::floor(u) - 0.5, fv = v - std::floor(v) - 0.5;
    const bool holes = dotArea > 0.5;
    if (holes) {
        fu = fu < 0 ? fu + 0.5 : fu - 0.5;
        fv = fv < 0 ? fv + 0.5 : fv - 0.5;
    }
    const double radius = std::sqrt((holes ? 1 - dotArea : dotArea) / std::numbers::pi);
    const double d = std::sqrt(fu * fu + fv * fv);
    const double inside = std::clamp(0.5 + (radius - d) / pixelInCells, 0.0, 1.0);
    return holes ? 1 - inside : inside;
}

std::vector<SimScenePixel> RenderSimScene(const SimSceneParams &p, int width, int height)
{
    std::vector<SimScenePixel> out(size_t(std::max(width, 0)) * size_t(std::max(height, 0)));
    const double cx = width / 2.0, cy = height / 2.0;
    const Screen screen = makeScreen(p.dotArea, p.period, p.angleDeg);
    const Screen inks[4] = {makeScreen(p.cmyk[0], p.period, 15), makeScreen(p.cmyk[1], p.period, 75),
                            makeScreen(p.cmyk[2], p.period, 0), makeScreen(p.cmyk[3], p.period, 45)};
    const Screen patches[4] = {makeScreen(0.10, p.period, p.angleDeg), makeScreen(0.30, p.period, p.angleDeg),
                               makeScreen(0.50, p.period, p.angleDeg), makeScreen(0.70, p.period, p.angleDeg)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            SimScenePixel &px = out[size_t(y) * size_t(width) + size_t(x)];
            const double X = x + 0.5 - cx, Y = y + 0.5 - cy;
            switch (p.kind) {
            case SimSceneKind::Halftone:
                setHalftone(px, screen.Coverage(X, Y), p.opaqueDots);
                break;
            case SimSceneKind::Paper: {
                const double fibre = valueNoise(x, y, 24, p.seed) - 0.5;
                const double fine = valueNoise(x, y, 5, p.seed + 7) - 0.5;
                setGrey(px, 0.25 + 0.05 * fibre, 0.86 + 0.05 * fibre + 0.02 * fine);
                break;
            }
            case SimSceneKind::CmykPrint: {
                // Each ink absorbs its complementary channel: cyan red, magenta green, yellow blue, black all.
                double refl[3] = {0.88, 0.88, 0.88};
                static const double absorb[4][3] = {{0.05, 0.35, 0.85}, {0.45, 0.85, 0.10}, {0.85, 0.05, 0.0}, {0.9, 0.9, 0.9}};
                for (int ink = 0; ink < 4; ++ink) {
                    const double cov = inks[ink].Coverage(X, Y);
                    for (int c = 0; c < 3; ++c)
                        refl[c] *= 1 - cov * absorb[ink][c];
                }
                for (int c = 0; c < 3; ++c) {
                    px.r[c] = toByte(refl[c]);
                    px.t[c] = toByte(0.25 * refl[c]);
                }
                break;
            }
            case SimSceneKind::Lines: {
                const double u = (X * screen.c + Y * screen.s) / screen.period;
                const double f = std::abs(u - std::floor(u) - 0.5); // 0 at the line centre
                const double half = 0.5 * screen.area;
                const double cov = std::clamp(0.5 + (half - f) * screen.period, 0.0, 1.0);
                setHalftone(px, cov, p.opaqueDots);
                break;
            }
            case SimSceneKind::Holes:
                setHalftone(px, screen.Coverage(X, Y), !p.opaqueDots);
                break;
            case SimSceneKind::Dots3D: {
                // Height of a conical dot: slope lit from the left brightens, away darkens.
                const double u = (X * screen.c + Y * screen.s) / screen.period;
                const double v = (-X * screen.s + Y * screen.c) / screen.period;
                const double fu = u - std::floor(u) - 0.5, fv = v - std::floor(v) - 0.5;
                const double d = std::sqrt(fu * fu + fv * fv);
                const double top = std::sqrt(screen.area / std::numbers::pi), foot = std::min(0.5, top * 1.6);
                double r = 0.35; // floor
                if (d <= top)
                    r = 0.75; // dot top
                else if (d < foot)
                    r = 0.45 + 0.35 * (-(fu * screen.c - fv * screen.s) / std::max(d, 1e-9));
                setGrey(px, 0.05, r);
                break;
            }
            case SimSceneKind::DotSide: {
                // One dot in profile: floor at 80 % of the height, a trapezoid with 60 degree flanks.
                const double floorY = height * 0.8, topY = height * 0.3;
                const double halfTop = p.period * 0.5;
                const double run = (floorY - topY) / std::tan(60.0 * std::numbers::pi / 180.0);
                const double ax = std::abs(X);
                double surface = floorY;
                if (ax <= halfTop)
                    surface = topY;
                else if (ax < halfTop + run)
                    surface = topY + (ax - halfTop) / run * (floorY - topY);
                const double edge = std::clamp(0.5 + (y + 0.5 - surface), 0.0, 1.0);
                setGrey(px, 0.02, 0.05 + 0.75 * edge * std::exp(-(y + 0.5 - surface) / 40.0));
                break;
            }
            case SimSceneKind::CalibrationTarget: {
                const bool cross = std::abs(X) < 3 || std::abs(Y) < 3;
                const int quadrant = (Y < 0 ? 0 : 2) + (X < 0 ? 0 : 1);
                setHalftone(px, cross ? 1.0 : patches[quadrant].Coverage(X, Y), true);
                break;
            }
            }
        }
    }
    return out;
}
