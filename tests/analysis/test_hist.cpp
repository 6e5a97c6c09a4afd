// Histograms, threshold rules and threshold maps on images whose answer is known.
#include "Analyze.h"
#include "ImageBuilders.h"
#include "Myimage_Hist.h"
#include "Runtime.h"
#include "test_dots_images.h"
#include <array>
#include <gtest/gtest.h>

using namespace testimg;

namespace {

TEST(CalcHist, UniformImageFillsEmptyBinsAboveWithHalves)
{
    const TBitmap b = Grey(20, 20, 100);
    THist h;
    CalcHist(b, h, TRect{0, 0, 19, 19}, 0, 256);
    EXPECT_EQ(h.Hist[100], 400);
    EXPECT_EQ(h.MaxPos, 100);
    EXPECT_EQ(h.MaxHist, 400);
    EXPECT_EQ(h.Histsum, 19 * 19);
    // Filling runs upwards: only the bin next to the peak gets half of it.
    for (int k = 0; k < 99; ++k)
        ASSERT_EQ(h.Hist[k], 0) << k;
    EXPECT_EQ(h.Hist[99], 200);
    int expected = 400;
    for (int k = 101; k <= 256; ++k) {
        expected /= 2;
        ASSERT_EQ(h.Hist[k], k == 256 ? 0 : expected) << k;
    }
    // Tails of an eighth of the area (45): the lower one ends at the peak,
    // the upper one collects 1 + 3 + 6 + 12 + 25 down to level 103.
    EXPECT_EQ(h.Contrast, 103 - 100);
}

TEST(CalcHist, LimitSkipsLevelsButKeepsTheArea)
{
    const TBitmap b = Grey(20, 20, 200);
    THist h;
    CalcHist(b, h, TRect{-5, -5, 30, 30}, 0, 128); // clipped to the bitmap
    EXPECT_EQ(h.Histsum, 19 * 19);
    EXPECT_EQ(h.MaxHist, 0);
    for (int k = 0; k <= 256; ++k)
        ASSERT_EQ(h.Hist[k], 0);
}

TEST(CalcHist, TieGoesToTheLevelThatReachedTheCountFirst)
{
    TBitmap b(2, 2);
    SetGrey(b, 0, 0, 50);
    SetGrey(b, 1, 0, 60);
    SetGrey(b, 0, 1, 60);
    SetGrey(b, 1, 1, 50);
    THist h;
    CalcHist(b, h, TRect{0, 0, 1, 1}, 0, 256);
    EXPECT_EQ(h.MaxHist, 2);
    EXPECT_EQ(h.MaxPos, 60);
    EXPECT_EQ(h.Contrast, 0); // area 1: no filling, no contrast
    EXPECT_EQ(h.Hist[55], 0);
}

TEST(CalcHist, ChannelRule)
{
    TBitmap b(1, 1);
    SetPixel(b, 0, 0, 10, 40, 100); // blue, green, red
    const struct {
        int channel, level;
    } cases[] = {{0, 10}, {1, 40}, {2, 100}, {4, 100}, {3, 50}, {170, 50}};
    for (const auto &c : cases) {
        THist h;
        CalcHist(b, h, TRect{0, 0, 0, 0}, c.channel, 256);
        EXPECT_EQ(h.MaxPos, c.level) << "channel " << c.channel;
    }
}

THist Bimodal(int dark, int bright, int darkShare)
{
    TBitmap b = Grey(100, 100, bright);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < darkShare; ++x)
            SetGrey(b, x, y, dark);
    THist h;
    CalcHist(b, h, TRect{0, 0, 99, 99}, 0, 256);
    return h;
}

TEST(HistThreshold, BimodalHistogramSplitsBetweenThePeaks)
{
    const THist h = Bimodal(40, 200, 50);
    for (auto rule : {&HistThreshold, &HistThresholdGlobal}) {
        int F = 0, T = 0, D = 0, B = 0;
        const int t = rule(h, 256, F, T, D, B, 0);
        EXPECT_EQ(t, T);
        EXPECT_EQ(T, 120);
        EXPECT_EQ(D, 41);
        EXPECT_EQ(B, 201);
        EXPECT_EQ(F, 500); // per mille of the counted pixels below T
    }
    int F = 0, D = 0, B = 0, S = 0;
    EXPECT_EQ(HistThresholdSearch(h, 255, 255, F, D, B, S), 120);
    EXPECT_EQ(S, 160);
    // With a bright majority the levels reach out: the bright level of the
    // general rule is pushed to 2 T0 - D and capped at 256.
    const THist h40 = Bimodal(40, 200, 40);
    int T = 0;
    HistThreshold(h40, 256, F, T, D, B, 0);
    EXPECT_EQ(T, 148);
    EXPECT_EQ(B, 256);
    HistThresholdGlobal(h40, 256, F, T, D, B, 0);
    EXPECT_EQ(T, 120);
    EXPECT_EQ(B, 201);
}

TEST(HistThreshold, PinsFixOneLevelAndIterateTheOther)
{
    const THist h = Bimodal(40, 200, 50);
    int F = 0, T = 0, D = 0, B = 0;
    HistThreshold(h, 256, F, T, D, B, 1);
    EXPECT_EQ(B, 255);
    EXPECT_NEAR(D, 40, 3);
    HistThreshold(h, 256, F, T, D, B, 2);
    EXPECT_EQ(D, 0);
    EXPECT_NEAR(B, 200, 8);
}

TEST(HistThreshold, EmptyHistogramGives128)
{
    const THist h{};
    int F = 7, T = 0, D = 0, B = 0;
    EXPECT_EQ(HistThreshold(h, 255, F, T, D, B, 0), 128);
    EXPECT_EQ(F, 0);
    EXPECT_EQ(HistThresholdGlobal(h, 256, F, T, D, B, 0), 128);
}

TEST(HistThreshold, PeakAtLevelZeroScalesTheThreshold)
{
    // Peak at 0: the rule ends with T := round(0.8 T).
    THist h = Bimodal(0, 200, 60);
    ASSERT_EQ(h.MaxPos, 0);
    int F = 0, T = 0, D = 0, B = 0;
    const int t0 = HistThreshold(h, 256, F, T, D, B, 0);
    h.MaxPos = 1; // same bins, same peak count (bin 1 is filled from bin 0)
    h.Hist[1] = h.Hist[0];
    const int t1 = HistThreshold(h, 256, F, T, D, B, 0);
    EXPECT_EQ(t0, plat::RoundInt(0.8L * t1));
}

// Uniform images at every level, the ends included: every rule stays inside
// the histogram and returns a level of the range.
TEST(HistThreshold, UniformImagesAtEveryLevel)
{
    for (int v : {0, 1, 5, 19, 20, 100, 236, 237, 250, 254, 255}) {
        const TBitmap b = Grey(30, 30, v);
        THist h;
        CalcHist(b, h, TRect{0, 0, 29, 29}, 0, 256);
        int F = 0, T = 0, D = 0, B = 0, S = 0;
        const int t = HistThreshold(h, 255, F, T, D, B, 0);
        EXPECT_GE(t, 0) << v;
        EXPECT_LE(t, 256) << v;
        const int g = HistThresholdGlobal(h, 256, F, T, D, B, 0);
        EXPECT_GE(g, 0) << v;
        EXPECT_LE(g, 256) << v;
        const int s = HistThresholdSearch(h, 255, 170, F, D, B, S);
        EXPECT_GE(s, 0) << v;
        EXPECT_LE(s, 256) << v;
    }
}

// Blurred films of 50 to 60 % (dark round dots, ink 20, paper 235, period
// 12): the levels of each rule, worked out from the rules apart from this
// code. Blur fills the valley unevenly, so the 50 % film's threshold sits a
// few levels below the midpoint of ink and paper and its dark share is under
// half; that is where the rules put it.
TEST(HistThreshold, BlurredFilmLevelsOfEachRule)
{
    const struct {
        double area, blur;
        int T, F, D, B;     // HistThreshold, L 255
        int gT, gF, gD, gB; // HistThresholdGlobal, L 256
        int sT, sF, sD, sB, sS; // HistThresholdSearch, L 255, top level 170
    } cases[] = {
        {50, 0.8, 124, 483, 39, 209, 124, 483, 39, 209, 123, 481, 23, 197, 172},
        {55, 0.8, 140, 553, 45, 235, 130, 536, 41, 218, 129, 535, 25, 178, 171},
        {60, 0.5, 127, 572, 31, 223, 127, 572, 31, 223, 127, 572, 22, 218, 192},
    };
    for (const auto &c : cases) {
        testsupport::HalftoneLayout s;
        s.area = c.area;
        s.period = 12;
        s.angle = 15;
        s.blur = c.blur;
        s.ink = RGB(20, 20, 20);
        s.paper = RGB(235, 235, 235);
        const TBitmap b = testsupport::MakeHalftone(512, 408, s);
        THist h;
        CalcHist(b, h, TRect{0, 0, 511, 407}, 0, 256);
        SCOPED_TRACE(c.area);
        int F = 0, T = 0, D = 0, B = 0, S = 0;
        EXPECT_EQ(HistThreshold(h, 255, F, T, D, B, 0), c.T);
        EXPECT_EQ((std::array{F, D, B}), (std::array{c.F, c.D, c.B}));
        EXPECT_EQ(HistThresholdGlobal(h, 256, F, T, D, B, 0), c.gT);
        EXPECT_EQ((std::array{F, D, B}), (std::array{c.gF, c.gD, c.gB}));
        EXPECT_EQ(HistThresholdSearch(h, 255, 170, F, D, B, S), c.sT);
        EXPECT_EQ((std::array{F, D, B, S}), (std::array{c.sF, c.sD, c.sB, c.sS}));
    }
}

TEST(Bilinear, CornersAndEdges)
{
    EXPECT_DOUBLE_EQ(BilinearInterpolate(0, 0, 7, 3, 3, 1, 1, 1), 7);
    EXPECT_DOUBLE_EQ(BilinearInterpolate(10, 0, 100, 0, 5, 0, 0, 200), 150);
    EXPECT_DOUBLE_EQ(BilinearInterpolate(0, 10, 100, 5, 0, 0, 0, 200), 150);
    // Q00 at (0,0), Q10 at (W,0), Q01 at (0,H), Q11 at (W,H).
    EXPECT_DOUBLE_EQ(BilinearInterpolate(10, 10, 10, 0, 10, 40, 30, 20), 20);
    EXPECT_DOUBLE_EQ(BilinearInterpolate(10, 10, 10, 10, 0, 40, 30, 20), 30);
    EXPECT_DOUBLE_EQ(BilinearInterpolate(10, 10, 10, 10, 10, 40, 30, 20), 40);
    EXPECT_DOUBLE_EQ(BilinearInterpolate(10, 10, 10, 5, 5, 40, 30, 20), 25);
}

// A camera-sized image with dark dots on a bright ground.
TBitmap DotsImage(int brightLeft, int brightRight)
{
    TBitmap b(1280, 1024);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1280; ++x) {
            const bool dark = (x % 20) < 8 && (y % 20) < 8;
            const int bright = brightLeft + (brightRight - brightLeft) * x / 1279;
            SetGrey(b, x, y, dark ? 30 : bright);
        }
    return b;
}

TEST(AdaptiveThreshold, EvenTilesInterpolateTheMap)
{
    const TBitmap b = DotsImage(200, 200);
    int contrast = 0, dark = 0;
    const int mean = AdaptiveThreshold(b, 35, 0, 170, contrast, dark, false, false, 256);
    EXPECT_EQ(mean, MeanThreshold);
    EXPECT_EQ(LastThLimit, 256);
    for (int tx = 0; tx < 5; ++tx)
        for (int ty = 0; ty < 5; ++ty) {
            EXPECT_EQ(TileHists[tx][ty].MaxPos, 256);
            EXPECT_EQ(TileHists[tx][ty].TH, TileThresholds[tx][ty][0]);
        }
    EXPECT_EQ(TileThresholds[0][0][1], (0 + 511) / 2); // the first window keeps its full width
    EXPECT_EQ(TileThresholds[2][2][1], (384 + 895) / 2);
    EXPECT_EQ(TileThresholds[2][2][2], (306 + 713) / 2);
    const int t = TileThresholds[2][2][0];
    EXPECT_GT(t, 40);
    EXPECT_LT(t, 195);
    // Equal tiles give one value everywhere, except the two bottom rows.
    EXPECT_EQ(ThresholdMap[0][0], t);
    EXPECT_EQ(ThresholdMap[640][500], t);
    EXPECT_EQ(ThresholdMap[1279][1020], t);
    EXPECT_EQ(ThresholdMap[1000][1021], t);
    EXPECT_EQ(ThresholdMap[0][1021], 0); // corner columns end one row higher
    EXPECT_EQ(ThresholdMap[1279][1021], 0);
    EXPECT_EQ(ThresholdMap[640][1022], 0);
    EXPECT_EQ(ThresholdMap[640][1023], 0);
    EXPECT_EQ(mean, t);
    EXPECT_NEAR(dark, 160, 10); // 8 x 8 of 20 x 20
}

TEST(AdaptiveThreshold, GradientFollowsTheTiles)
{
    const TBitmap b = DotsImage(120, 250);
    int contrast = 0, dark = 0;
    AdaptiveThreshold(b, 255, 0, 170, contrast, dark, false, false, 256);
    EXPECT_LT(TileThresholds[0][2][0], TileThresholds[4][2][0]);
    // Between two tile centres the map lies between their thresholds.
    const int left = TileThresholds[1][2][0], right = TileThresholds[2][2][0];
    const int v = ThresholdMap[(TileThresholds[1][2][1] + TileThresholds[2][2][1]) / 2][TileThresholds[2][2][2]];
    EXPECT_GE(v, std::min(left, right));
    EXPECT_LE(v, std::max(left, right));
}

TEST(AdaptiveThreshold, ToleranceOneFallsBackToOneThreshold)
{
    const TBitmap b = DotsImage(120, 250);
    int contrast = 0, dark = 0;
    const int t = AdaptiveThreshold(b, 1, 0, 170, contrast, dark, false, false, 256);
    EXPECT_EQ(MeanThreshold, t);
    EXPECT_EQ(ThresholdMap[0][0], t);
    EXPECT_EQ(ThresholdMap[1279][1023], t);
    EXPECT_EQ(TileHists[0][0].Histsum, 1279 * 1023); // the whole image
    // With SkipCheck the tiles are always interpolated.
    AdaptiveThreshold(b, 1, 0, 170, contrast, dark, false, true, 256);
    EXPECT_EQ(ThresholdMap[640][1023], 0);
}

// The fallback reads the channel the map is compared in: a colour print
// whose dots show only in red must not be thresholded on its flat blue byte.
TEST(AdaptiveThreshold, FallbackUsesTheComparedChannel)
{
    TBitmap b(1280, 1024);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1280; ++x) {
            const bool dark = (x % 20) < 8 && (y % 20) < 8;
            SetPixel(b, x, y, 230, 200, dark ? 20 : 120 + 130 * x / 1279);
        }
    int contrast = 0, dark = 0;
    const int t = AdaptiveThreshold(b, 1, 2, 170, contrast, dark, false, false, 256);
    EXPECT_GT(t, 20);
    EXPECT_LT(t, 120); // between the dots and the darkest ground
    EXPECT_EQ(ThresholdMap[640][512], t);
    // The blue byte alone would put the threshold outside that gap.
    THist blue;
    CalcHist(b, blue, TRect{0, 0, 1279, 1023}, 0, 256);
    int F = 0, T = 0, D = 0, B = 0;
    HistThreshold(blue, 255, F, T, D, B, 0);
    EXPECT_TRUE(T <= 20 || T >= 120) << T;
}

TEST(CentreThreshold, LimitsTheTilesToTheCentreThreshold)
{
    const TBitmap b = DotsImage(200, 200);
    int contrast = 0, dark = 0;
    CentreThreshold(b, 0, 0, 0, contrast, dark, false, false, 0);
    THist centre;
    CalcHist(b, centre, TRect{320, 256, 960, 736}, 0, 256);
    int F = 0, D = 0, B = 0, S = 0;
    const int c = HistThresholdSearch(centre, 255, 170, F, D, B, S);
    EXPECT_EQ(LastThLimit, c);
    EXPECT_EQ(TileHists[3][1].MaxPos, c);
    EXPECT_EQ(TileHists[3][1].Hist[200], 0); // the ground is above the limit
}

TEST(GlobalThreshold, ChannelZeroGivesBrightLevelMinusOneAndKeepsTheMap)
{
    const TBitmap b = DotsImage(200, 200);
    FillThresholdMap(77);
    int F = 0;
    const int t = CalcGlobalThreshold(b, 0, F);
    EXPECT_EQ(t, GlobalHist.r - 1);
    EXPECT_EQ(ThresholdMap[100][100], 77);
    EXPECT_EQ(GlobalHist.Histsum, 1279 * 1023);
    const int t1 = CalcGlobalThreshold(b, 1, F);
    EXPECT_EQ(t1, (GlobalHist.TH + 3 * GlobalHist.r) / 4);
}

TEST(MottleThreshold, TileThresholdHasAFloorOf60)
{
    const TBitmap b = Grey(1280, 1024, 100);
    MeanThreshold = 12;
    const int mean = AdaptiveThresholdMottle(b, 0);
    for (int tx = 0; tx < 5; ++tx)
        for (int ty = 0; ty < 5; ++ty)
            EXPECT_GE(TileThresholds[tx][ty][0], 60);
    EXPECT_EQ(mean, TileThresholds[2][2][0]);
    EXPECT_EQ(MeanThreshold, 12); // not touched
    EXPECT_EQ(TileHists[2][2].MaxPos, 100);
}

} // namespace
