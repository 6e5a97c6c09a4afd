// The halftones the benchmarks time, shared with the equivalence tests so
// that both look at the same frames. Needs only the test fixtures' builders.
#pragma once
#include "ImageBuilders.h"
#include "Runtime.h"

#include <cstdint>
#include <vector>

namespace kbench {

constexpr int FrameWidth = 1280;
constexpr int FrameHeight = 1024;

// The standard grey noise sigma of a period's frame: mild, and on the fine
// screen low enough that detection never runs out of dot numbers.
inline double StandardNoise(int period) { return period <= 10 ? 2.0 : 3.0; }

// 30 % dark dots at 15 degrees, slightly blurred, with grey noise of the
// given sigma, seeded by the period.
inline testsupport::HalftoneLayout HalftoneLayoutOf(int period, double noise)
{
    testsupport::HalftoneLayout hs;
    hs.area = 30;
    hs.period = period;
    hs.angle = 15;
    hs.originX = 3.3;
    hs.originY = 2.7;
    hs.blur = 0.7;
    hs.noise = noise;
    hs.seed = 1000u + unsigned(period);
    return hs;
}

// The benchmark frame of a period: its halftone with the standard noise.
inline TBitmap BenchFrame(int period)
{
    return testsupport::MakeHalftone(FrameWidth, FrameHeight, HalftoneLayoutOf(period, StandardNoise(period)));
}

// Frame i of an exposure series over a base frame: (i + 1) / 3 of the light,
// clipping at white, so later frames are brighter as longer exposures are.
inline TBitmap ExposureFrame(const TBitmap &base, int i)
{
    TBitmap f = base;
    for (int y = 0; y < f.Height(); ++y) {
        uint8_t *p = f.ScanLine(y);
        for (int x = 0; x < 3 * f.Width(); ++x)
            p[x] = plat::ClampByte(static_cast<long double>(p[x]) * (i + 1) / 3);
    }
    return f;
}

// Eight grey levels repeated along the diagonals (grey of (x, y) is
// levels[(x + y) % 8]): thin diagonal stripes across the whole frame, every
// one of them too ragged to stay a dot. The worst frame found for the
// removal of small dots.
inline TBitmap StripeFrame(const uint8_t (&levels)[8] = {255, 255, 255, 255, 0, 255, 255, 0})
{
    TBitmap f(FrameWidth, FrameHeight);
    for (int y = 0; y < FrameHeight; ++y) {
        uint8_t *p = f.ScanLine(y);
        for (int x = 0; x < FrameWidth; ++x)
            p[3 * x] = p[3 * x + 1] = p[3 * x + 2] = levels[(x + y) % 8];
    }
    return f;
}

// A tile of tw x th pixels repeated over a frame, its grey levels taken
// row by row from a cycle of levels (as the fuzzer's Transmission frames are
// made from a short input): a cycle that does not fit the tile's width
// draws slanted stripes that join into a few hundred ragged dots whose
// rectangles each cover much of the frame.
inline TBitmap TileFrame(int width, int height, int tw, int th, const std::vector<uint8_t> &levels)
{
    TBitmap f(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t *p = f.ScanLine(y);
        for (int x = 0; x < width; ++x)
            p[3 * x] = p[3 * x + 1] = p[3 * x + 2] = levels[size_t((y % th) * tw + x % tw) % levels.size()];
    }
    return f;
}

} // namespace kbench
