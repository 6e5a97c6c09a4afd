// The tile records belong to the last tile map: the dot-shape measurement
// and the elastomer analysis, which need a histogram of their own, leave them
// as the map made them; a kept threshold state is given back whole.
#include "Analyze.h"
#include "Analyze_DotShape.h"
#include "Analyze_ThresholdState.h"
#include "Myimage_Hist.h"
#include "Canvas.h"
#include "ImageBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

THist Tiles[5][5];

void KeepTiles() { std::memcpy(Tiles, TileHists, sizeof(TileHists)); }
bool TilesKept() { return std::memcmp(Tiles, TileHists, sizeof(TileHists)) == 0; }

TBitmap Plate()
{
    testsupport::HalftoneLayout s;
    s.area = 40;
    s.period = 60;
    s.ink = RGB(210, 210, 210);
    s.paper = clBlack;
    s.blur = 0.7;
    return testsupport::MakeHalftone(1280, 1024, s);
}

TEST(TileRecords, DotShapeAndElastomerKeepTheTileMap)
{
    const TBitmap plate = Plate();
    int contrast = 0, dark = 0;
    AdaptiveThreshold(plate, 35, 0, 170, contrast, dark, false, false, 256);
    KeepTiles();

    TBitmap overlay(plate);
    AnalyseElastomerDots(plate, overlay, 0, 5, 2, 0, false, nullptr);
    EXPECT_TRUE(TilesKept()) << "elastomer analysis";

    // A bright top, measured by the histogram of its region.
    const double ppi = CurPixelPerInch3D;
    CurPixelPerInch3D = 25400;
    TBitmap side = testsupport::MakeUniform(600, 600, RGB(30, 30, 30));
    for (int y = 185; y <= 215; ++y)
        for (int x = 280; x <= 320; ++x)
            std::memset(side.ScanLine(y) + 3 * x, 220, 3);
    TBitmap view(1024, 1024), crop;
    DotShapeAt(view.Canvas(), side, crop, 300, 200, 300, true);
    CurPixelPerInch3D = ppi;
    EXPECT_GE(DotShapeCircles.Count, 1);
    EXPECT_TRUE(TilesKept()) << "dot shape";
    ResetAnalysis();
}

TEST(TileRecords, AKeptStateIsGivenBackWhole)
{
    const TBitmap plate = Plate();
    int contrast = 0, dark = 0;
    AdaptiveThreshold(plate, 35, 0, 170, contrast, dark, false, false, 256);
    KeepTiles();
    const int limit = LastThLimit, mean = MeanThreshold;
    const std::vector<uint16_t> map(&ThresholdMap[0][0], &ThresholdMap[0][0] + WordMapWidth * WordMapHeight);
    const uint16_t at = ThresholdMap[640][512];
    TThresholdState kept;
    kept.Keep();

    CentreThreshold(plate, 35, 0, 170, contrast, dark, false, false, 256);
    FillThresholdMap(7);
    ASSERT_NE(ThresholdMap[640][512], at);
    kept.Restore();
    EXPECT_TRUE(TilesKept());
    EXPECT_EQ(LastThLimit, limit);
    EXPECT_EQ(MeanThreshold, mean);
    EXPECT_TRUE(std::equal(map.begin(), map.end(), &ThresholdMap[0][0]));

    // Nothing kept: nothing put back.
    FillThresholdMap(9);
    TThresholdState none;
    EXPECT_TRUE(none.Empty());
    none.Restore();
    EXPECT_EQ(ThresholdMap[640][512], 9);
}

} // namespace
