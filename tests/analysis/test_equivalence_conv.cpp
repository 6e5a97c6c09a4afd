// The convolution engines, which decide most bytes from an integer sum, beside
// the plain definition: every kernel entry times its byte added in extended
// precision, row by row from the top, clamped to 0..255 and rounded with
// ties to even. Same bytes on the benchmark frames, on random colour images
// full of exact decimal ties, at the clamp limits and on narrow images.
#include "FrameDefs.h"
#include "Myimage_Filters.h"
#include "cpu_levels.h"
#include "test_dots_images.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

uint8_t PlainByte(long double s)
{
    if (s < 0)
        s = 0;
    if (s > 255)
        s = 255;
    return static_cast<uint8_t>(std::nearbyint(s));
}

// Mirrored edges: row -1 is row 1, row H is row H - 2, the same for columns.
TBitmap PlainConvolve3x3(const TBitmap &src, const TKernel3 &k)
{
    const int w = src.Width(), h = src.Height();
    TBitmap out(w, h);
    auto mirror = [](int i, int n) { return i < 0 ? 1 : i >= n ? n - 2 : i; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                long double s = 0;
                for (int j = 0; j < 3; ++j)
                    for (int i = 0; i < 3; ++i) {
                        const uint8_t v = src.ScanLine(mirror(y + j - 1, h))[3 * mirror(x + i - 1, w) + c];
                        s += static_cast<long double>(k[size_t(3 * j + i)]) * v;
                    }
                out.ScanLine(y)[3 * x + c] = PlainByte(s);
            }
    return out;
}

// Writes 2..W-3 x 2..H-3 into a copy of dest.
TBitmap PlainConvolve5x5(const TBitmap &src, const TBitmap &dest, const TKernel5 &k)
{
    TBitmap out = dest;
    for (int y = 2; y <= src.Height() - 3; ++y)
        for (int x = 2; x <= src.Width() - 3; ++x)
            for (int c = 0; c < 3; ++c) {
                long double s = 0;
                for (int j = 0; j < 5; ++j)
                    for (int i = 0; i < 5; ++i)
                        s += static_cast<long double>(k[size_t(5 * j + i)]) *
                             src.ScanLine(y + j - 2)[3 * (x + i - 2) + c];
                out.ScanLine(y)[3 * x + c] = PlainByte(s);
            }
    return out;
}

using testimg::Differing;
using testimg::RandomImage;

TBitmap Frame(int period)
{
    return testsupport::MakeHalftone(kbench::FrameWidth, kbench::FrameHeight,
                                     kbench::HalftoneLayoutOf(period, kbench::StandardNoise(period)));
}

// Kernels of every kind the engines tell apart: decimal fractions whose
// entries all err upwards (smoothing) or both ways (mean), integers,
// negative entries, exact binary fractions with true ties, fractions of an
// odd denominator, and entries no small fraction matches.
std::vector<TKernel3> Kernels3()
{
    std::vector<TKernel3> k = {SmoothKernel, MeanKernel, SharpenKernel, SoftSharpenKernel};
    k.push_back({0.125, 0.125, 0.125, 0.125, 0, 0.125, 0.125, 0.125, 0.125});
    k.push_back({0.5, 0, 0, 0, 0.5, 0, 0, 0, 0});
    k.push_back({1 / 7.0, 1 / 7.0, 0, 1 / 7.0, 2 / 7.0, 1 / 7.0, 0, 1 / 7.0, 0});
    k.push_back({0.3, -0.1, 0.3, -0.1, 0.3, -0.1, 0.3, -0.1, 0.1});
    k.push_back({0.1234567, 0.1, 0.1, 0.1, 0.2, 0.1, 0.1, 0.1, 0.0765433});
    return k;
}

std::vector<TKernel5> Kernels5()
{
    std::vector<TKernel5> k = {Smooth5x5Kernel};
    TKernel5 mean{};
    mean.fill(0.04);
    k.push_back(mean);
    TKernel5 mixed{};
    for (size_t i = 0; i < 25; ++i)
        mixed[i] = (i % 3 == 0 ? -0.02 : 0.06) + (i == 12 ? 0.3 : 0);
    k.push_back(mixed);
    TKernel5 halves{};
    halves[0] = halves[24] = 0.5;
    k.push_back(halves);
    return k;
}

// Every test of the suite at every processor level.
class EquivalenceConv : public testlevels::LevelTest {};

TEST_P(EquivalenceConv, BenchmarkFramesEqualPlainSums)
{
    const TBitmap frame = Frame(40);
    for (const TKernel3 &k : {SmoothKernel, MeanKernel}) {
        TBitmap fast(frame.Width(), frame.Height());
        Convolve3x3(frame, fast, k);
        EXPECT_EQ(Differing(fast, PlainConvolve3x3(frame, k)), 0u);
    }
    TBitmap fast(frame.Width(), frame.Height());
    Convolve5x5(frame, fast, Smooth5x5Kernel);
    EXPECT_EQ(Differing(fast, PlainConvolve5x5(frame, TBitmap(frame.Width(), frame.Height()), Smooth5x5Kernel)), 0u);
}

TEST_P(EquivalenceConv, RandomAndLimitImagesEqualPlainSums)
{
    std::mt19937 rng(7);
    struct Case {
        int w, h, lo, hi;
    };
    // Narrow images leave only tails; the limits drive the sums to the clamps.
    const Case cases[] = {{2, 2, 0, 255},  {3, 7, 0, 255},   {7, 3, 0, 255},     {21, 9, 0, 255},
                          {64, 17, 0, 255}, {133, 40, 0, 255}, {97, 31, 250, 255}, {97, 31, 0, 5}};
    for (const Case &c : cases) {
        const TBitmap src = RandomImage(c.w, c.h, rng, c.lo, c.hi);
        for (const TKernel3 &k : Kernels3()) {
            TBitmap fast(c.w, c.h);
            Convolve3x3(src, fast, k);
            EXPECT_EQ(Differing(fast, PlainConvolve3x3(src, k)), 0u) << c.w << " x " << c.h << " kernel " << k[0];
        }
        for (const TKernel5 &k : Kernels5()) {
            const TBitmap dest = RandomImage(c.w, c.h, rng);
            TBitmap fast = dest;
            Convolve5x5(src, fast, k);
            EXPECT_EQ(Differing(fast, PlainConvolve5x5(src, dest, k)), 0u) << c.w << " x " << c.h << " kernel " << k[0];
        }
    }
}

} // namespace

KAVR_AT_EVERY_LEVEL(EquivalenceConv);
