/*
 * Renders the offset-print scene pixel by pixel in one of three patch types. Reflectance comes
 * from a fixed paper white and each ink's per-channel absorption, and transmittance is a quarter
 * of it. A solid follows a seeded field of twelve plane waves, which OffsetMottleField also
 * exposes for the same seed, plus an optional sinusoidal streak. A tint uses HalftoneCoverage on
 * the screen turned by angleDeg, and lines ramp their edges over one pixel.
 */
#include "SimScene_Offset.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr double kPaper = 0.88;
// Each ink absorbs its complementary channel (blue, green, red), as on the CMYK print.
constexpr double kAbsorb[4][3] = {{0.05, 0.35, 0.85}, {0.45, 0.85, 0.10}, {0.85, 0.05, 0.0}, {0.9, 0.9, 0.9}};

struct Wave {
    double fx, fy, phase;
};
constexpr int kWaves = 12;

std::array<Wave, kWaves> wavesOf(uint32_t seed)
{
    // Each seed gives its own fixed set of twelve waves, each with a wavelength of 30 to 120
    // pixels, a direction and a phase.
    std::mt19937 rng(seed * 2654435761u + 7);
    std::uniform_real_distribution<double> length(30.0, 120.0), turn(0.0, 2 * std::numbers::pi);
    std::array<Wave, kWaves> w{};
    for (Wave &v : w) {
        const double l = length(rng), a = turn(rng);
        v = Wave{std::cos(a) / l, std::sin(a) / l, turn(rng)};
    }
    return w;
}

// Equal waves of amplitude a give a standard deviation of a * sqrt(n / 2).
double fieldAt(const std::array<Wave, kWaves> &waves, double x, double y)
{
    double s = 0;
    for (const Wave &w : waves)
        s += std::cos(2 * std::numbers::pi * (w.fx * x + w.fy * y) + w.phase);
    // A unit cosine has variance 1/2, so the sum of twelve has a standard deviation of sqrt(6);
    // this scale brings it to 0.5.
    return s * 0.5 / std::sqrt(kWaves / 2.0);
}

uint8_t byteOf(double v)
{
    return uint8_t(std::clamp(std::nearbyint(v * 255.0), 0.0, 255.0));
}

} // namespace

double OffsetMottleField(double x, double y, uint32_t seed)
{
    return fieldAt(wavesOf(seed), x, y);
}

std::vector<SimScenePixel> RenderOffsetPrint(const SimSceneParams &p, int width, int height)
{
    const SimSceneParams::OffsetPatch &o = p.offset;
    std::vector<SimScenePixel> out(size_t(std::max(width, 0)) * size_t(std::max(height, 0)));
    const int ink = std::clamp(o.ink, 0, 3);
    const double cx = width / 2.0, cy = height / 2.0;
    const double a = p.angleDeg * std::numbers::pi / 180.0, ca = std::cos(a), sa = std::sin(a);
    const double sAngle = o.streakAngleDeg * std::numbers::pi / 180.0;
    const double sc = std::cos(sAngle), ss = std::sin(sAngle);
    // Periods below 2 pixels are raised to 2, which also keeps the divisions by them finite.
    const double period = std::max(p.period, 2.0);
    const double streakPeriod = std::max(o.streakPeriod, 2.0);
    const std::array<Wave, kWaves> waves = wavesOf(p.seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double X = x + 0.5 - cx, Y = y + 0.5 - cy;
            double refl[3];
            if (o.patch == 0) {
                // Solid: the ink film's strength varies; reflectance falls
                // exponentially with it, so it stays positive however strong.
                double strength = 1 + (o.mottle != 0 ? o.mottle * fieldAt(waves, x, y) : 0.0);
                if (o.streakAmplitude != 0)
                    strength += o.streakAmplitude * std::sin(2 * std::numbers::pi * (X * sc + Y * ss) / streakPeriod);
                // At strength 0 the pixel is bare paper. With strength 1 the cyan solid's red
                // channel is 0.88 x 0.15 = 0.132, and with strength 2 it is 0.88 x 0.0225 =
                // 0.0198.
                strength = std::max(strength, 0.0);
                for (int c = 0; c < 3; ++c)
                    refl[c] = kPaper * std::pow(1 - kAbsorb[ink][c], strength);
            } else {
                const double u = (X * ca + Y * sa) / period;
                double cov;
                if (o.patch == 1) {
                    const double v = (-X * sa + Y * ca) / period;
                    cov = HalftoneCoverage(u, v, std::clamp(p.dotArea, 0.0, 1.0), 1.0 / period);
                } else {
                    const double f = std::abs(u - std::floor(u) - 0.5); // 0 on the line's centre
                    // Any patch value other than 0 or 1 lands here. Coverage is 0.5 plus how far
                    // the pixel lies inside the line's edge, clamped to 0..1. With lineWidth 24
                    // and period 96, a pixel 12 pixels from the centre gets 0.5 and one 11 pixels
                    // away gets 1.
                    cov = std::clamp(0.5 + (0.5 * o.lineWidth / period - f) * period, 0.0, 1.0);
                }
                for (int c = 0; c < 3; ++c)
                    refl[c] = kPaper * (1 - cov * kAbsorb[ink][c]);
            }
            SimScenePixel &px = out[size_t(y) * size_t(width) + size_t(x)];
            for (int c = 0; c < 3; ++c) {
                px.r[c] = byteOf(refl[c]);
                px.t[c] = byteOf(0.25 * refl[c]);
            }
        }
    }
    return out;
}
