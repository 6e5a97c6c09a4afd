#include "Myimage_Geometry.h"
#include "SysUtils.h"
#include "test_myimage_util.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace myimage_test;

TEST(MyimageDistortion, RadialWithoutCoefficientShiftsRightAndBottomHalves)
{
    const TBitmap src = Noise(12, 8, 61);
    TBitmap dst = Gray(12, 8, 3);
    CorrectRadialDistortion(src, dst, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            const int sx = x < 6 ? x : x - 1, sy = y < 4 ? y : y - 1;
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(At(dst, x, y, k), At(src, sx, sy, k)) << x << "," << y;
        }
}

TEST(MyimageDistortion, RadialMatchesPlainFormula)
{
    const int W = 40, H = 30;
    const TBitmap src = Noise(W, H, 62);
    TBitmap dst(W, H);
    const double coef = 2e-4;
    CorrectRadialDistortion(src, dst, coef);
    const int cx = W / 2 - 1, cy = H / 2 - 1;
    for (int y = 0; y <= cy; ++y)
        for (int x = 0; x <= cx; ++x) {
            const long double dx = cx - x, dy = cy - y;
            const double d = std::sqrt(double(dx * dx + dy * dy));
            const long double e = static_cast<long double>(d) * d * coef;
            const int ox = std::clamp(int(std::nearbyintl((dy * dy * e / (cy * cy) + 1) * dx)), 0, cx);
            const int oy = std::clamp(int(std::nearbyintl((dx * dx * e / (cx * cx) + 1) * dy)), 0, cy);
            for (int k = 0; k < 3; ++k) {
                ASSERT_EQ(At(dst, x, y, k), At(src, cx - ox, cy - oy, k));
                ASSERT_EQ(At(dst, W - 1 - x, y, k), At(src, cx + ox, cy - oy, k));
                ASSERT_EQ(At(dst, x, H - 1 - y, k), At(src, cx - ox, cy + oy, k));
                ASSERT_EQ(At(dst, W - 1 - x, H - 1 - y, k), At(src, cx + ox, cy + oy, k));
            }
        }
}

TEST(MyimageDistortion, HorizontalCopiesOrTakesOuterColumnsWithWhiteOutside)
{
    const TBitmap src = Noise(20, 4, 63);
    TBitmap dst;
    CorrectHorizontalDistortion(src, dst, 0);
    EXPECT_EQ(Differences(dst, src, 0, 0, 19, 3).inside, 0);
    CorrectHorizontalDistortion(src, dst, 10000); // b = (10 - x)^2 / 10
    for (int x = 0; x < 20; ++x) {
        const long double b = 10000.0L * (10 - x) * (10 - x) / 100000;
        const long double sx = std::nearbyintl(x < 10 ? x - b : x + b);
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
