#include "Analyze_Model.h"
#include "Myimage_Ink.h"
#include "Myimage_Point.h"
#include "Myimage_Texture.h"
#include "SysUtils.h"
#include "test_myimage_util.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace myimage_test;

namespace {

// The mottle value from its definition: 255 comparisons per pixel against the
// threshold map the call left behind.
double MottleReference(const TBitmap &dest, int R)
{
    std::vector<long double> c(256, 0);
    for (int y = 0; y < dest.Height(); ++y)
        for (int x = 0; x < dest.Width(); ++x)
            for (int j = 0; j <= 254; ++j)
                if (At(dest, x, y) >= ThresholdMap[x][y] + j - R)
                    ++c[size_t(j)];
    long double w = 1, S = 0, A = 0;
    for (int i = 255; i >= R + 1; --i) {
        S += w;
        A += w * (c[size_t(i)] / (static_cast<long double>(dest.Width()) * dest.Height()));
        if (i < 190)
            w *= 0.98L;
    }
    return S > 0 ? double(100 * std::sqrt(A / S)) : 0;
}

} // namespace

TEST(MyimageMottle, MatchesPlainCountsAndDensityVariance)
{
    // A print-like patch: mid-level magenta with noise.
    TBitmap src = Noise(200, 160, 51, 90, 200);
    for (int channel : {1, 3, -1}) {
        TBitmap dst(200, 160);
        double variance = -1;
        const TRect rect = Rect(20, 10, 180, 150);
        const double mottle = CalcMottle(src, dst, channel, rect, variance);
        // R is the result of the adaptive threshold the call ran.
        EXPECT_GT(mottle, 0) << channel;
        EXPECT_EQ(mottle, MottleReference(dst, MeanThreshold)) << channel;

        const int dc = (channel >= 0 && channel <= 2) ? channel : 1;
        long double s = 0, q = 0;
        long double n = 0;
        for (int y = 10; y < 150; ++y)
            for (int x = 20; x < 180; ++x) {
                const long double d = DensityTable[At(src, x, y, dc)];
                s += d;
                q += d * d;
                ++n;
            }
        const long double m = s / n;
        EXPECT_NEAR(variance, double(n * (q / n - m * m) / (n - 1)), 1e-12) << channel;
    }
    TBitmap tooBig(1283, 10);
    double v;
    EXPECT_THROW(CalcMottle(Gray(1283, 10, 100), tooBig, 0, Rect(0, 0, 10, 10), v), ERangeError);
}

TEST(MyimageSharpness, SobelOfStepAndRowsAboveTheImage)
{
    TBitmap step = Gray(10, 6, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 5; x < 10; ++x)
            Set(step, x, y, 0, 0, 100);
    EXPECT_EQ(SharpnessMeasure(Gray(10, 6, 80), Rect(0, 1, 9, 5), 0), 0.0);
    // Clipped rectangle (0, 1, 9, 5): rows 1..4, columns 1..7, gx = 400 beside the step.
    EXPECT_DOUBLE_EQ(SharpnessMeasure(step, Rect(0, 1, 20, 5), 2), 4 * 2 * 160000.0 / (9 * 4));
    // Top 0: row -1 is never read; the area still counts row 0.
    EXPECT_DOUBLE_EQ(SharpnessMeasure(step, Rect(0, 0, 9, 5), 2), 4 * 2 * 160000.0 / (9 * 5));
    EXPECT_THROW(SharpnessMeasure(step, Rect(0, 1, 9, 5), 3), ERangeError);
}

TEST(MyimageEdges, StrengthZeroAndFlatImages)
{
    const TBitmap src = Noise(9, 7, 52);
    TBitmap dst;
    EXPECT_EQ(EnhanceEdges(src, dst, 0, 2), 0.0);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            const bool inner = x >= 1 && x <= 7 && y >= 1 && y <= 5;
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(At(dst, x, y, k), inner ? At(src, x, y, 2) : At(src, x, y, k));
        }
    // No response on a flat image: M = 0 and every inner pixel moves by round(-6 / 3).
    EXPECT_EQ(EnhanceEdges(Gray(6, 6, 100), dst, 6, 0), 0.0);
    EXPECT_EQ(At(dst, 2, 2), 98);
    // A bright line responds; the edge threshold is positive.
    TBitmap line = Gray(9, 9, 20);
    for (int y = 0; y < 9; ++y)
        SetGray(line, 4, y, 220);
    EXPECT_GT(EnhanceEdges(line, dst, 10, 0), 0.0);
    EXPECT_THROW(EnhanceEdges(line, dst, 10, 3), ERangeError);
}

TEST(MyimageWindows, WorkedValues)
{
    // Nine different levels: e = 0, so any positive limit blackens.
    TBitmap nine = Gray(3, 3, 0);
    for (int i = 0; i < 9; ++i)
        SetGray(nine, i % 3, i / 3, uint8_t(10 * i + 5));
    TBitmap dst;
    MarkLowVariety(nine, dst, 1, 1);
    EXPECT_EQ(At(dst, 1, 1), 0);
    EXPECT_EQ(At(dst, 0, 0), 5); // copy outside the written area
    MarkLowVariety(Gray(3, 3, 90), dst, 1, 62); // e = 62.3
    EXPECT_EQ(At(dst, 1, 1), 90);
    MarkLowVariety(Gray(3, 3, 90), dst, 1, 63);
    EXPECT_EQ(At(dst, 1, 1), 0);

    // Radius 1, 50 %: round(4.5) = 4 bright pixels needed.
    TBitmap four = Gray(3, 3, 0);
    for (int i = 0; i < 4; ++i)
        SetGray(four, i % 3, i / 3, 200);
    TBitmap bin = Gray(3, 3, 7);
    BinarizeByLocalCount(four, bin, 1, 100 + 256, 50); // only the low 8 bits of the level count
    EXPECT_EQ(At(bin, 1, 1), 255);
    EXPECT_EQ(At(bin, 0, 0), 7); // not copied first
    SetGray(four, 0, 0, 0);
    BinarizeByLocalCount(four, bin, 1, 100, 50);
    EXPECT_EQ(At(bin, 1, 1), 0);

    TBitmap tex;
    LocalTextureImage(Gray(5, 5, 9), tex, 1, 2); // S = 12 x 9, / 9
    EXPECT_EQ(At(tex, 2, 2, 1), 12);
    EXPECT_EQ(At(tex, 2, 2, 0), 9);
    LocalTextureImage(Gray(5, 5, 255), tex, 0, 7); // radius moved to 1
    EXPECT_EQ(At(tex, 1, 1, 2), 255);
    EXPECT_EQ(At(tex, 0, 0, 2), 255);

    TBitmap lvl;
    LocalLevelImage(Gray(3, 3, 10), lvl, 1, 1); // x = 10 x 81 / 9 = 90
    EXPECT_EQ(At(lvl, 1, 1, 0), int(std::nearbyintl(128 * (90 / 128.0L) * (90 / 128.0L))));
    LocalLevelImage(nine, lvl, 1, 4); // all different: P^2 / 128
    EXPECT_EQ(At(lvl, 1, 1, 2), int(std::nearbyintl(45.0L * 45 / 128)));
    EXPECT_EQ(At(lvl, 1, 1, 0), 45);

    TBitmap psnr;
    LocalPsnrImage(Gray(7, 7, 120), psnr, 2, 1);
    EXPECT_EQ(At(psnr, 3, 3), 14);
    EXPECT_EQ(At(psnr, 1, 3), 120);
    EXPECT_THROW(LocalPsnrImage(Gray(7, 7, 120), psnr, 2, 5), ERangeError);

    TBitmap flat;
    AdaptiveEdgeFilter(Gray(5, 5, 77), flat, 1, 2, 9); // channel above 2 reads blue
    EXPECT_EQ(At(flat, 2, 2), 77);
    // One bright pixel: mean 960 / 9, standard deviation 20, w = 40 (Factor 2).
    TBitmap spot = Gray(5, 5, 100);
    SetGray(spot, 2, 2, 160);
    AdaptiveEdgeFilter(spot, flat, 1, 2, 0);
    EXPECT_EQ(At(flat, 2, 2), 130); // sharpen 640 clamps to 255: 40 + 215 x 106.67 / 255
    EXPECT_EQ(At(flat, 1, 1), 96);  // sharpen 40: 40 x 40 / 255 + 215 x 106.67 / 255
}

TEST(MyimageAutoLevel, LevelFromTheBrightestFraction)
{
    // Blue: 12,600 counts at 180 inside the central area, the rest 100.
    // Green: 0 everywhere. Red: 255 everywhere (level 255 is not counted).
    TBitmap src = Uniform(1280, 1024, 100, 0, 255);
    int placed = 0;
    for (int y = 100; placed < 12600; ++y)
        for (int x = 100; x < 1100 && placed < 12600; ++x, ++placed)
            src.ScanLine(y)[3 * x] = 180;
    TBitmap dst(1280, 1024);
    AutoLevelChannels(src, dst, 0.01);
    EXPECT_EQ(At(dst, 100, 100, 0), 255);  // 179 and above become 255
    EXPECT_EQ(At(dst, 5, 5, 0), 142);      // 100 x 255 div 179
    EXPECT_EQ(At(dst, 5, 5, 1), 0);        // L = 50 for the empty channel
    EXPECT_EQ(At(dst, 5, 5, 2), 255);
}
