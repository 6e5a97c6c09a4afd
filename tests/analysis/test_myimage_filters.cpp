/*
 * Google Test cases check the filter routines against references computed in the test itself: 3 x
 * 3 and 5 x 5 convolutions, bordered sharpening and smoothing, min and max filters, counting
 * filters, the Gauss blur with a difference table and the multi-scale sharpen. RoundClamp and
 * KernelSum give the plain reference: a weighted sum of the bytes at the kernel's taps, clamped to
 * 0..255 and rounded. Most tests fill the destination with other content first, so the comparisons
 * also show which pixels a routine leaves alone.
 */
#include "Myimage_Filters.h"
#include "SysUtils.h"
#include "test_myimage_util.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace myimage_test;

namespace {

// Clamping first keeps the cast in range; nearbyintl in the default rounding mode sends halves to
// the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
uint8_t RoundClamp(long double s)
{
    if (s < 0)
        s = 0;
    if (s > 255)
        s = 255;
    return uint8_t(std::nearbyintl(s));
}

// Plain n x n convolution of byte k at (x, y) with taps `step` apart; `at`
// maps a tap position to the pixel read (mirroring or not).
long double KernelSum(const double *kernel, int n, int step, int x, int y, int k,
                      const std::function<uint8_t(int, int, int)> &at)
{
    long double s = 0;
    // Taps sit at offsets from -r * step to r * step, and the kernel is read row by row: for n = 3
    // and step 2 the taps are x - 2, x and x + 2, and tap (i, j) uses entry (j + 1) * 3 + (i + 1).
    const int r = n / 2;
    for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i)
            s += static_cast<long double>(kernel[(j + r) * n + (i + r)]) * at(x + step * i, y + step * j, k);
    return s;
}

} // namespace

TEST(MyimageConvolution, MirroredThreeByThreeMatchesPlainReferenceEverywhere)
{
    // The fixed kernels run in exact integers where the extended-precision sum
    // cannot round, the others in extended precision: both must give the
    // bytes of the plain sum, ties included.
    const int W = 67, H = 45;
    const TBitmap src = Noise(W, H, 21);
    // Thirds cannot be held exactly, so this kernel cannot take the exact integer route.
    const TKernel3 third = {1 / 3.0, -1 / 3.0, 1 / 3.0, 0.7, 0.1, -0.3, 1 / 3.0, 0.25, 0.125};
    // Weights in sixteenths let a sum land exactly on a half, so rounding to even is exercised.
    const TKernel3 quarters = {0.0625, 0.125, 0.0625, 0.125, 0.25, 0.125, 0.0625, 0.125, 0.0625};
    for (const TKernel3 *kernel : {&SharpenKernel, &SmoothKernel, &MeanKernel, &SoftSharpenKernel, &third, &quarters}) {
        TBitmap dst(W, H);
        Convolve3x3(src, dst, *kernel);
        auto mirrored = [&](int x, int y, int k) {
            // Taps past an edge mirror without repeating the edge pixel: x = -1 reads column 1 and
            // x = W reads column W - 2.
            x = x < 0 ? 1 : (x > W - 1 ? W - 2 : x);
            y = y < 0 ? 1 : (y > H - 1 ? H - 2 : y);
            return At(src, x, y, k);
        };
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(At(dst, x, y, k), RoundClamp(KernelSum(kernel->data(), 3, 1, x, y, k, mirrored)))
                        << x << "," << y << " kernel " << (*kernel)[4];
    }
}

TEST(MyimageConvolution, BorderedEnginesWriteOnlyTheirAreaAndMatchReference)
{
    const TBitmap src = Noise(19, 16, 22);
    auto plain = [&](int x, int y, int k) { return At(src, x, y, k); };
    // In the 19 x 16 image the step-2 sharpen writes 3..13 x 3..10, a margin of 3 at top and left
    // and 5 at bottom and right. The channel sharpen writes everything but a one-pixel frame, and
    // the 5 x 5 smooth everything but a two-pixel frame.
    struct Engine {
        const char *name;
        std::function<void(TBitmap &)> run;
        const double *kernel;
        int n, step, x0, y0, x1, y1, channel; // channel -1: all
    } engines[] = {
        {"step2", [&](TBitmap &d) { SharpenSoft(src, d); }, SoftSharpenKernel.data(), 3, 2, 3, 3, 19 - 6, 16 - 6, -1},
        {"channel", [&](TBitmap &d) { SharpenChannel(src, d, 2); }, SharpenKernel.data(), 3, 1, 1, 1, 17, 14, 2},
        {"5x5", [&](TBitmap &d) { Smooth5x5(src, d); }, Smooth5x5Kernel.data(), 5, 1, 2, 2, 16, 13, -1},
    };
    for (const Engine &e : engines) {
        // Filling the destination with different noise makes any stray write visible.
        const TBitmap fresh = Noise(19, 16, 23);
        TBitmap dst = fresh;
        e.run(dst);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 19; ++x)
                for (int k = 0; k < 3; ++k) {
                    const bool inside = x >= e.x0 && x <= e.x1 && y >= e.y0 && y <= e.y1 && (e.channel < 0 || e.channel == k);
                    // Inside the area every tap lies in the image, so the reference needs no
                    // mirroring.
                    const uint8_t expect =
                        inside ? RoundClamp(KernelSum(e.kernel, e.n, e.step, x, y, k, plain)) : At(fresh, x, y, k);
                    ASSERT_EQ(At(dst, x, y, k), expect) << e.name << " " << x << "," << y << "," << k;
                }
    }
    TBitmap dst(19, 16);
    EXPECT_THROW(SharpenChannel(src, dst, 3), ERangeError);
}

TEST(MyimageConvolution, FiveByFiveMatchesExtendedSumIncludingNearTies)
{
    // Decimal weights put about one byte in a hundred next to a tie: those
    // must come out as the extended-precision sum rounds them.
    const int W = 120, H = 90;
    const TBitmap src = Noise(W, H, 27);
    // (i * 7) mod 5 runs 0, 2, 4, 1, 3, so the weights are 0, 0.05, 0.1, 0.025 and 0.075,
    // repeating every five entries.
    TKernel5 tenths{};
    for (size_t i = 0; i < 25; ++i)
        tenths[i] = 0.1 * double((i * 7) % 5) / 4;
    TKernel5 mixed = Smooth5x5Kernel;
    mixed[3] = -0.05; // a negative entry takes the extended-precision sum throughout
    auto plain = [&](int x, int y, int k) { return At(src, x, y, k); };
    for (const TKernel5 *kernel : {&Smooth5x5Kernel, static_cast<const TKernel5 *>(&tenths), static_cast<const TKernel5 *>(&mixed)}) {
        TBitmap dst(W, H);
        Convolve5x5(src, dst, *kernel);
        for (int y = 2; y <= H - 3; ++y)
            for (int x = 2; x <= W - 3; ++x)
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(At(dst, x, y, k), RoundClamp(KernelSum(kernel->data(), 5, 1, x, y, k, plain)))
                        << x << "," << y;
    }
}

TEST(MyimageConvolution, KernelEdgeCases)
{
    for (auto run : {Smooth3x3, Sharpen3x3, Mean3x3}) {
        TBitmap dst(6, 5);
        run(Gray(6, 5, 100), dst);
        EXPECT_EQ(Differences(dst, Gray(6, 5, 100), 0, 0, 5, 4).inside, 0);
    }
    TBitmap dot = Gray(5, 5, 0), out(5, 5);
    SetGray(dot, 2, 2, 255);
    Sharpen3x3(dot, out);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(At(out, x, y), (x == 2 && y == 2) ? 255 : 0);
}

TEST(MyimageRank, MinMaxMatchReferenceAndLeaveBorder)
{
    const TBitmap src = Noise(13, 9, 24);
    for (bool isMin : {true, false}) {
        const TBitmap fresh = Gray(13, 9, 7);
        TBitmap dst = fresh;
        (isMin ? MinFilter3x3 : MaxFilter3x3)(src, dst);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 13; ++x)
                for (int k = 0; k < 3; ++k) {
                    if (x == 0 || y == 0 || x == 12 || y == 8) {
                        ASSERT_EQ(At(dst, x, y, k), 7);
                        continue;
                    }
                    // Starting from the centre and folding in all nine bytes gives the reference
                    // min or max for each byte.
                    int e = At(src, x, y, k);
                    for (int j = -1; j <= 1; ++j)
                        for (int i = -1; i <= 1; ++i)
                            e = isMin ? std::min<int>(e, At(src, x + i, y + j, k)) : std::max<int>(e, At(src, x + i, y + j, k));
                    ASSERT_EQ(At(dst, x, y, k), e);
                }
    }
}

TEST(MyimageCounting, WorkedValues)
{
    TBitmap dst = Gray(7, 7, 1);
    // On a 7 x 7 flat 100, channel 0 becomes 50 and on flat 200 it becomes 227; only pixels 2..4
    // have a full 5 x 5 window, so (1, 3) keeps its 1.
    Contrast5x5ByCount(Gray(7, 7, 100), dst, 128, 0, 1);
    EXPECT_EQ(At(dst, 3, 3, 0), 50);
    EXPECT_EQ(At(dst, 3, 3, 1), 1); // only the channel is written
    EXPECT_EQ(At(dst, 1, 3, 0), 1); // border
    Contrast5x5ByCount(Gray(7, 7, 200), dst, 128, 0, 1);
    EXPECT_EQ(At(dst, 2, 2, 0), 227);

    TBitmap sm = Gray(5, 5, 0);
    SplitMean3x3(Gray(5, 5, 180), sm, 9, 0x646464);
    EXPECT_EQ(At(sm, 2, 2), 180);
    // Mixed: five dark (10) and four bright (200): n = 4 < MinCount 5 gives the dark mean.
    TBitmap mixed = Gray(3, 3, 10);
    for (int i = 0; i < 4; ++i)
        SetGray(mixed, i % 3, i / 3, 200);
    TBitmap out = Gray(3, 3, 0);
    SplitMean3x3(mixed, out, 5, 0x646464);
    EXPECT_EQ(At(out, 1, 1), 10);
    // With MinCount 4 the four bright pixels reach the count, so their mean 200 is taken instead.
    SplitMean3x3(mixed, out, 4, 0x646464);
    EXPECT_EQ(At(out, 1, 1), 200);

    TBitmap nn = Gray(3, 3, 255), nnOut(3, 3);
    SetGray(nn, 1, 1, 0);
    SmoothToNearestNeighbour(nn, nnOut);
    // The expected values are the integer mean of the centre and its nearest neighbour: (0 + 255)
    // / 2 = 127 here and (100 + 90) / 2 = 95 below.
    EXPECT_EQ(At(nnOut, 1, 1), 127);
    EXPECT_EQ(At(nnOut, 0, 0), 255); // copy of the source outside
    // First of equal candidates wins: -10 (top left) before +10.
    TBitmap tie = Gray(3, 3, 200);
    SetGray(tie, 1, 1, 100);
    SetGray(tie, 0, 0, 90);
    SetGray(tie, 2, 2, 110);
    SmoothToNearestNeighbour(tie, nnOut);
    EXPECT_EQ(At(nnOut, 1, 1), 95);
}

TEST(MyimageCounting, BinarizeByCountInsideClippedRectangle)
{
    TBitmap src = Gray(8, 8, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            SetGray(src, x, y, 200);
    TBitmap dst = Gray(8, 8, 77);
    // Byte 2 becomes 255 where at least 6 of the 9 window pixels are bright, and 0 otherwise; only
    // 1..5 in both directions is written, although the rectangle clips to 0..7.
    BinarizeByCount3x3(src, dst, 100, 0, 6, Rect(-5, -5, 50, 50)); // clipped to 0..7
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool written = x >= 1 && x <= 5 && y >= 1 && y <= 5;
            // The window at x covers bright columns max(x - 1, 0) to min(x + 1, 3), three rows
            // each: x = 3 has 6 and gives 255, and x = 4 has 3 and gives 0.
            const int bright = std::max(0, std::min(x + 1, 3) - std::max(x - 1, 0) + 1) * 3;
            EXPECT_EQ(At(dst, x, y, 2), written ? (bright >= 6 ? 255 : 0) : 77) << x << "," << y;
        }
}

TEST(MyimageGauss, BlurMatchesReferenceAndKeepsFlatAreas)
{
    TGaussKernel2D kernel;
    // The 2D kernel is indexed from its centre at 5, so [5][8] lies three pixels out, past radius
    // 2.
    GaussKernel2D(kernel, 2, 2);
    EXPECT_EQ(kernel[5][8], 0.0); // beyond the radius
    EXPECT_GT(kernel[5][5], kernel[5][6]);
    std::vector<double> weights;
    GaussKernel1D(weights, 255, 50);
    ASSERT_EQ(weights.size(), 256u);

    const TBitmap src = Noise(12, 10, 25);
    const TBitmap fresh = Gray(12, 10, 3);
    TBitmap dst = fresh;
    GaussBlur(src, dst, kernel, weights, 2, 1);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            for (int k = 0; k < 3; ++k) {
                // Only byte 1, in the area two pixels in from each edge, is written; everything
                // else keeps 3.
                if (k != 1 || x < 2 || y < 2 || x > 9 || y > 7) {
                    ASSERT_EQ(At(dst, x, y, k), 3);
                    continue;
                }
                long double U = 0, V = 0;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        const int v = At(src, x + dx, y + dy, 1);
                        // Each tap weighs by its kernel entry times the table weight of its byte
                        // difference from the centre, and the result is the weighted mean V / U.
                        const long double u = static_cast<long double>(kernel[5 + dy][5 + dx]) *
                                              weights[std::abs(v - At(src, x, y, 1))];
                        U += u;
                        V += u * v;
                    }
                ASSERT_EQ(At(dst, x, y, 1), RoundClamp(V / U));
            }
    TBitmap flat(14, 14);
    GaussBlur(Gray(14, 14, 140), flat, kernel, weights, 9, 7); // radius 5, all channels
    EXPECT_EQ(At(flat, 5, 5, 0), 140);
    EXPECT_EQ(At(flat, 8, 8, 2), 140);
    EXPECT_EQ(At(flat, 4, 8, 2), 0);
    std::vector<double> shortTable(10, 1.0);
    EXPECT_THROW(GaussBlur(src, flat, kernel, shortTable, 2, 0), ERangeError);
}

TEST(MyimageMultiScale, InteriorIsSmoothOfTwiceSharpenedSource)
{
    const int W = 48, H = 40;
    TBitmap src = Noise(W, H, 26, 60, 190);
    const TBitmap original = src;
    TBitmap dst(W, H);
    // The source is altered by the call, so the reference and the final check use the copy taken
    // before it.
    SharpenMultiScale(src, dst);

    // Three separate passes over byte 0.
    auto pass = [&](const TBitmap &in, const TKernel3 &k, int step) {
        // Each pass filters byte 0 only, leaves a margin of step pixels, and writes the result as
        // gray into a copy.
        TBitmap out = in;
        for (int y = step; y < H - step; ++y)
            for (int x = step; x < W - step; ++x)
                SetGray(out, x, y,
                        RoundClamp(KernelSum(k.data(), 3, step, x, y, 0,
                                             [&](int i, int j, int c) { return At(in, i, j, c); })));
        return out;
    };
    const TBitmap cascade = pass(pass(pass(original, SoftSharpenKernel, 2), SoftSharpenKernel, 2), SmoothKernel, 1);
    for (int y = 8; y <= H - 22; ++y)
        for (int x = 8; x <= W - 22; ++x)
            ASSERT_EQ(At(dst, x, y), At(cascade, x, y)) << x << "," << y;
    // Dest keeps the copy of Source outside 2..W-14 x 2..H-14.
    EXPECT_EQ(Differences(dst, original, 2, 2, W - 14, H - 14).outside, 0);
    // Source changed only in 3..W-18 x 3..H-18.
    EXPECT_EQ(Differences(src, original, 3, 3, W - 18, H - 18).outside, 0);
}
