// The whole-image histogram the grey-histogram window shows: every threshold
// fill leaves the histogram of the whole picture in GlobalHist, never the
// middle tile's, and the tile records keep their own.
#include "Analyze.h"
#include "Analyze_ThresholdState.h"
#include "ImageBuilders.h"
#include "Myimage_Hist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace testsupport;

namespace {

// A halftone whose middle is darker than its rim: the middle tile's histogram
// is no stand-in for the whole picture's.
TBitmap Picture()
{
    HalftoneLayout hs;
    hs.area = 30;
    hs.period = 12;
    hs.noise = 4;
    TBitmap b = MakeHalftone(1280, 1024, hs);
    DrawDisc(b, 640, 512, 150, TColor(0x404040));
    return b;
}

TEST(WholeImageHist, EveryThresholdFillLeavesTheWholePicture)
{
    const TBitmap b = Picture();
    struct Fill {
        const char *what;
        std::function<int()> run;
        int limit; // the levels the fill counts
        bool mapThreshold; // TH is the map's mean threshold
        bool tileLevels;   // l and r are the darkest and brightest tile levels
    };
    int contrast = 0, dark = 0;
    const Fill fills[] = {
        {"tile map", [&] { return AdaptiveThreshold(b, 255, 0, 170, contrast, dark, false, false, 256); }, 256, true, true},
        {"tile map below the centre's threshold",
         [&] { return CentreThreshold(b, 35, 0, 170, contrast, dark, false, false, 256); }, -1, true, false},
        {"mottle map", [&] { return AdaptiveThresholdMottle(b, 0); }, 255, true, true},
        {"one threshold", [&] { return CalcGlobalThreshold(b, 0, dark); }, 256, false, false},
    };
    for (const Fill &f : fills) {
        SCOPED_TRACE(f.what);
        GlobalHist = THist{};
        const int t = f.run();
        const int limit = f.limit > 0 ? f.limit : TileHists[2][2].MaxPos;
        THist whole;
        CalcHist(b, whole, TRect{0, 0, 1279, 1023}, 0, limit);
        EXPECT_EQ(GlobalHist.Histsum, whole.Histsum);
        EXPECT_EQ(GlobalHist.MaxHist, whole.MaxHist);
        for (int v = 0; v < 256; ++v)
            ASSERT_EQ(GlobalHist.Hist[v], whole.Hist[v]) << v;
        // The middle tile keeps its own record.
        EXPECT_LT(TileHists[2][2].Histsum, whole.Histsum);
        EXPECT_NE(&GlobalHist, &TileHists[2][2]);
        // The window's marks: the map's mean threshold between its darkest
        // and brightest tile levels.
        if (f.mapThreshold) {
            EXPECT_EQ(GlobalHist.TH, t);
        }
        if (f.tileLevels) {
            EXPECT_EQ(GlobalHist.l, TileMinLevel);
            EXPECT_EQ(GlobalHist.r, TileMaxLevel);
        }
    }
    // One threshold of the whole picture leaves the tile map's middle tile alone.
    AdaptiveThreshold(b, 255, 0, 170, contrast, dark, false, false, 256);
    const THist middle = TileHists[2][2];
    CalcGlobalThreshold(b, 0, dark);
    EXPECT_EQ(TileHists[2][2].Histsum, middle.Histsum);
    EXPECT_EQ(TileHists[2][2].TH, middle.TH);
}

TEST(WholeImageHist, AKeptThresholdStateGivesItBack)
{
    int contrast = 0, dark = 0;
    AdaptiveThreshold(Picture(), 255, 0, 170, contrast, dark, false, false, 256);
    const THist before = GlobalHist;
    TThresholdState kept;
    kept.Keep();
    CalcGlobalThreshold(MakeUniform(64, 32, TColor(0x808080)), 0, dark);
    ASSERT_NE(GlobalHist.Histsum, before.Histsum);
    kept.Restore();
    EXPECT_EQ(GlobalHist.Histsum, before.Histsum);
    EXPECT_EQ(GlobalHist.TH, before.TH);
    EXPECT_TRUE(std::equal(std::begin(before.Hist), std::end(before.Hist), std::begin(GlobalHist.Hist)));
}

} // namespace
