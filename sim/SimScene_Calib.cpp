// The calibration targets under the built-in head.
//
// Transmission target: a 0 degree lattice at 50 lines per cm for the pixel
// scale of 15000 pixels per inch (a period of 15000 / 127 pixels), one lattice
// point on the frame's centre, so that every cell of the calibration grid
// (11 x 9 cells) holds one lattice point. Each quarter of the frame is one
// patch; the camera shows the target mirrored and flipped, so the patches lie
// here turned by half a turn: the operator sees 9.5 % dark dots top left,
// 28 % dark dots bottom right, 28 % clear dots (72 % cover) top right and
// 9.5 % clear dots (90.5 % cover) bottom left.
//
// 3-D target: bright round dots 0.2 mm apart (at 24000 pixels per inch) on a
// dark ground, one dot on the frame's centre.
#include "SimScene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTargetPeriod = 15000.0 / 127.0;
constexpr double kTarget3DPeriod = 24000.0 * 0.2 / 25.4;
constexpr double kTarget3DRadius = 30.0;

// Clear film base and black of the target film.
constexpr double kClear = 0.974, kBlack = 0.005;

// Share of the pixel at distance d from a dot centre inside a dot of radius r.
double insideDot(double d, double r)
{
    return std::clamp(0.5 + (r - d), 0.0, 1.0);
}

struct Patch {
    double area; // dot area of the dot itself
    bool darkDots;
};

// Patches by the quarter of the scene: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
constexpr Patch kPatches[4] = {{0.28, true}, {0.095, false}, {0.28, false}, {0.095, true}};

uint8_t toByte(double v)
{
    return uint8_t(std::clamp(std::nearbyint(v * 255.0), 0.0, 255.0));
}

void setAll(SimScenePixel &px, double t, double r)
{
    for (int c = 0; c < 3; ++c) {
        px.t[c] = toByte(t);
        px.r[c] = toByte(r);
    }
}

} // namespace

std::vector<SimScenePixel> RenderCalibScene(const SimSceneParams &p, int width, int height)
{
    std::vector<SimScenePixel> out(size_t(std::max(width, 0)) * size_t(std::max(height, 0)));
    const bool target3D = p.kind == SimSceneKind::Target3D;
    const double period = target3D ? kTarget3DPeriod : kTargetPeriod;
    // The lattice point on the centre of the frame's middle pixel.
    const double cx = width / 2 + 0.5, cy = height / 2 + 0.5;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            SimScenePixel &px = out[size_t(y) * size_t(width) + size_t(x)];
            const double X = x + 0.5 - cx, Y = y + 0.5 - cy;
            const double i = std::nearbyint(X / period), j = std::nearbyint(Y / period);
            const double d = std::hypot(X - i * period, Y - j * period);
            if (target3D) {
                const double dot = insideDot(d, kTarget3DRadius);
                setAll(px, 0.02, 0.08 + 0.77 * dot);
                continue;
            }
            const Patch &patch = kPatches[(j < 0 ? 0 : 2) + (i < 0 ? 0 : 1)];
            const double dot = insideDot(d, period * std::sqrt(patch.area / std::numbers::pi));
            const double black = patch.darkDots ? dot : 1.0 - dot;
            setAll(px, kClear * (1 - black) + kBlack * black, 0.8 * (1 - black) + 0.08 * black);
        }
    }
    return out;
}
