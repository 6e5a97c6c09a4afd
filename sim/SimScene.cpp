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
