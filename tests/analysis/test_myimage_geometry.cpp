#include "Myimage_Geometry.h"
#include "SysUtils.h"
#include "test_myimage_util.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace myimage_test;

namespace {

// A picture that is its own mirror image left to right and top to bottom.
TBitmap MirroredNoise(int w, int h, unsigned seed)
{
    TBitmap bmp = Noise(w, h, seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k)
                bmp.ScanLine(y)[3 * x + k] = At(bmp, std::min(x, w - 1 - x), std::min(y, h - 1 - y), k);
    return bmp;
}

bool Mirrored(const TBitmap &b)
{
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            for (int k = 0; k < 3; ++k)
                if (At(b, x, y, k) != At(b, b.Width() - 1 - x, y, k) || At(b, x, y, k) != At(b, x, b.Height() - 1 - y, k))
                    return false;
    return true;
}

} // namespace

// Without a coefficient the picture stays as it was: the centre column and
// row once came twice (the centre taken one pixel up and left of the
// middle), the right half and the bottom half moved one pixel and the last
// column and row were lost.
TEST(MyimageDistortion, RadialWithoutCoefficientLeavesThePicture)
{
    for (const auto &[w, h] : {std::pair{12, 8}, {11, 7}, {1280, 1024}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        const TBitmap src = Noise(w, h, 61);
        TBitmap dst = Gray(w, h, 3);
        CorrectRadialDistortion(src, dst, 0);
        EXPECT_EQ(Differences(dst, src, 0, 0, w - 1, h - 1).inside, 0);
    }
}

// With a coefficient the correction is symmetric about the picture's middle,
// ((W - 1) / 2, (H - 1) / 2): a mirror-symmetric picture stays so, and the
// corners sample further out than the pixels beside the centre.
TEST(MyimageDistortion, RadialIsSymmetricAboutTheMiddle)
{
    for (const auto &[w, h] : {std::pair{40, 30}, {41, 31}, {1280, 1024}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        const double coef = w > 100 ? 4e-7 : 2e-4;
        const TBitmap src = MirroredNoise(w, h, 62);
        TBitmap dst(w, h);
        CorrectRadialDistortion(src, dst, coef);
        EXPECT_TRUE(Mirrored(dst));
        // The pixels next to the middle come from themselves.
        for (const int x : {(w - 1) / 2, w / 2})
            for (const int y : {(h - 1) / 2, h / 2})
                EXPECT_TRUE(SamePixel(dst, src, x, y)) << x << "," << y;
        // Three columns of the source marked along the whole height: the
        // middle row takes them at their own place, the top row (which
        // samples further out) nearer the middle.
        TBitmap marked = Gray(w, h, 100);
        const int col = w / 4;
        for (int y = 0; y < h; ++y)
            for (int x = col; x < col + 3; ++x)
                SetGray(marked, x, y, 0);
        CorrectRadialDistortion(marked, dst, coef);
        EXPECT_EQ(At(dst, col, h / 2), 0);
        int top = -1;
        for (int x = w / 2; x >= 0; --x)
            if (At(dst, x, 0) == 0)
                top = x;
        EXPECT_GT(top, col);
    }
}

TEST(MyimageDistortion, HorizontalCopiesOrTakesOuterColumnsWithWhiteOutside)
{
    const TBitmap src = Noise(20, 4, 63);
    TBitmap dst;
    CorrectHorizontalDistortion(src, dst, 0);
    EXPECT_EQ(Differences(dst, src, 0, 0, 19, 3).inside, 0);
    CorrectHorizontalDistortion(src, dst, 10000); // b = (9.5 - x)^2 / 10
    for (int x = 0; x < 20; ++x) {
        const long double b = 10000.0L * (9.5L - x) * (9.5L - x) / 100000;
        const long double sx = x < 10 ? std::nearbyintl(x - b) : 19 - std::nearbyintl((19 - x) - b);
        if (sx < 0 || sx >= 20) {
            EXPECT_EQ(At(dst, x, 2, 0), 255) << x;
            EXPECT_EQ(At(dst, x, 2, 2), 255) << x;
        } else {
            EXPECT_EQ(At(dst, x, 2, 1), At(src, int(sx), 2, 1)) << x;
        }
    }
    TBitmap same = src;
    CorrectHorizontalDistortion(same, same, 10000);
    EXPECT_EQ(Differences(same, dst, 0, 0, 19, 3).inside, 0);
    // Both halves are stretched alike about the middle column (the middle
    // was once taken half a pixel to the right).
    for (const double coef : {10000.0, 3000.0, -2500.0, 70.0}) {
        const TBitmap mirrored = MirroredNoise(20, 4, 64);
        CorrectHorizontalDistortion(mirrored, dst, coef);
        for (int x = 0; x < 20; ++x)
            EXPECT_TRUE(At(dst, x, 1, 0) == At(dst, 19 - x, 1, 0)) << coef << " " << x;
    }
}

TEST(MyimageRegions, BrightCentroid)
{
    int x = -1, y = -1;
    EXPECT_EQ(BrightCentroid(Gray(10, 8, 50), x, y, 80), 0.0);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 4);
    TBitmap spot = Gray(10, 8, 0);
    SetGray(spot, 2, 2, 100);
    SetGray(spot, 5, 3, 201);
    SetGray(spot, 0, 3, 255); // column 0 is not scanned
    EXPECT_EQ(BrightCentroid(spot, x, y, 80), 150.0); // 301 div 2
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 2);
}

TEST(MyimageRegions, FillsCountRegionAndGiveCentroid)
{
    TBitmap img = Gray(30, 20, 0);
    for (int y = 5; y < 15; ++y)
        for (int x = 3; x < 13; ++x)
            SetGray(img, x, y, 128);
    TPoint c;
    int n = -1;
    TBitmap stop = img;
    FloodFillCentroid(stop, 0, 0, 0, 65535, Rect(0, 0, 30, 20), c, n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(c, Point(15, 10));

    FloodFillCentroid(img, 4, 6, 0, 65535, Rect(0, 0, 30, 20), c, n);
    EXPECT_EQ(n, 100);
    EXPECT_EQ(c, Point(7, 9)); // 750 div 100, 950 div 100
    EXPECT_EQ(At(img, 3, 5, 0), 0);   // yellow: blue 0
    EXPECT_EQ(At(img, 3, 5, 1), 255); // green
    EXPECT_EQ(At(img, 3, 5, 2), 255); // red

    // The rectangle limits the fill (right and bottom outside).
    TBitmap part = Gray(30, 20, 128);
    FloodFillCentroid(part, 4, 6, 0, 65535, Rect(3, 5, 8, 9), c, n);
    EXPECT_EQ(n, 5 * 4);

    // Range fill on the red byte; the centroid is rounded.
    TBitmap range = Gray(30, 20, 0);
    for (int x = 10; x < 13; ++x)
        Set(range, x, 4, 0, 0, 90);
    FloodFillRangeCentroid(range, 10, 4, 100, 80, 65535, Rect(0, 0, 30, 20), c, n);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(c, Point(11, 4));
}

TEST(MyimageRegions, WholeImageFillNeedsNoDeepStackAndEnds)
{
    TBitmap img = Gray(1280, 1024, 200);
    TPoint c;
    int n = 0;
    FloodFillCentroid(img, 600, 500, 0, 65535, Rect(0, 0, 1280, 1024), c, n);
    EXPECT_EQ(n, 1279 * 1023); // column 0 and row 0 are entered only as the start
    EXPECT_EQ(At(img, 0, 0, 2), 200);
    // A negative fill colour cannot tell filled pixels apart; the fill still ends.
    TBitmap again = Gray(40, 30, 200);
    FloodFillCentroid(again, 5, 5, 0, -1, Rect(0, 0, 40, 30), c, n);
    EXPECT_EQ(n, 39 * 29);
}

TEST(MyimageRegions, CombineByChannelDistance)
{
    TBitmap a = Uniform(3, 1, 40, 1, 9), dst(3, 1);
    Set(a, 2, 0, 0, 1, 9);
    const int levels = 10 | (20 << 8) | (30 << 16);
    CombineByChannelDistance(a, Uniform(3, 1, 10, 20, 30), dst, levels);
    EXPECT_EQ(At(dst, 0, 0, 0), 40);
    EXPECT_EQ(At(dst, 0, 0, 1), 40);
    EXPECT_EQ(At(dst, 0, 0, 2), 9);
    EXPECT_EQ(At(dst, 2, 0, 0), 0);
    CombineByChannelDistance(a, Uniform(3, 1, 10, 20, 70), dst, levels); // distance 40: not exceeded
    EXPECT_EQ(At(dst, 0, 0, 0), 0);
    EXPECT_EQ(At(dst, 0, 0, 2), 9);
}
