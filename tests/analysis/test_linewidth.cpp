// Line width: straight bars drawn directly into the label map, so the true
// edges are known to the pixel.
#include "Analyze.h"
#include "Analyze_LineWidth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

constexpr int Bar = 5;

class LineWidthTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = {XYRatio, CurPixelPerInch, NextDotID};
        XYRatio = 1.0;
        CurPixelPerInch = 2540; // 100 pixels per mm: 2 mm give a window of 201 rows
        NextDotID = 100;
        ClearMap();
        for (auto &col : ThresholdMap)
            std::fill(std::begin(col), std::end(col), uint16_t(77));
        bmp = TBitmap(1280, 1024);
        for (int y = 0; y < 1024; ++y)
            std::fill_n(bmp.ScanLine(y), 3 * 1280, uint8_t(255));
    }
    void TearDown() override
    {
        XYRatio = saved.xy;
        CurPixelPerInch = saved.ppi;
        NextDotID = saved.next;
        ClearMap();
    }
    static void ClearMap()
    {
        for (auto &col : LabelMap)
            std::fill(std::begin(col), std::end(col), uint16_t(0));
    }
    // Region `id` over the columns lo(y)..hi(y) of every row, its outermost
    // columns flagged as edge pixels.
    static void Band(int id, const std::function<double(int)> &lo, const std::function<double(int)> &hi, int y0 = 0,
                     int y1 = 1023)
    {
        for (int y = y0; y <= y1; ++y) {
            const int a = static_cast<int>(std::ceil(lo(y))), b = static_cast<int>(std::floor(hi(y)));
            for (int x = std::max(a, 0); x <= std::min(b, 1279); ++x)
                LabelMap[x][y] = static_cast<uint16_t>(id | ((x == a || x == b) ? LabelDarkEdge : 0));
        }
    }
    // A horizontal band of rows lo..hi.
    static void HBand(int id, int lo, int hi)
    {
        for (int x = 0; x < 1280; ++x)
            for (int y = lo; y <= hi; ++y)
                LabelMap[x][y] = static_cast<uint16_t>(id | ((y == lo || y == hi) ? LabelDarkEdge : 0));
    }

    struct {
        double xy, ppi;
        uint16_t next;
    } saved{};
    TBitmap bmp, overlay;
    double rA = -9, rB = -9, dA = -9, dB = -9, sA = -9, sB = -9;
};

TEST_F(LineWidthTest, StraightVerticalBarMeasuresItsEdgeDistance)
{
    Band(Bar, [](int) { return 600; }, [](int) { return 619; });
    const double w = MeasureLineAtPoint(bmp, overlay, LabelMap, 610, 500, 2.0, false, true, rA, rB, dA, dB, sA, sB);
    EXPECT_DOUBLE_EQ(w, 19.0);
    EXPECT_NEAR(rA, 1.0, 0.01);
    EXPECT_NEAR(rB, 1.0, 0.01);
    EXPECT_NEAR(dA, 0.0, 1e-9);
    EXPECT_NEAR(dB, 0.0, 1e-9);
    EXPECT_EQ(sA, 0.0);
    EXPECT_EQ(sB, 0.0);
    // The region now carries the marker; edge flags stay.
    EXPECT_EQ(LabelMap[610][500], NextDotID + 1);
    EXPECT_EQ(LabelMap[600][500], (NextDotID + 1) | LabelDarkEdge);
    EXPECT_EQ(LabelMap[610][50], Bar); // outside the window of rows 400..600
    // Overlay: interior pixels carry their threshold in blue, edges are red;
    // the width line is drawn horizontally (yellow) at the window's middle row.
    EXPECT_EQ(overlay.ScanLine(450)[3 * 610], 77);
    EXPECT_EQ(overlay.ScanLine(450)[3 * 600 + 2], 255);
    EXPECT_EQ(overlay.ScanLine(450)[3 * 600 + 0], 0);
    const uint8_t *mid = overlay.ScanLine(500) + 3 * 610;
    EXPECT_EQ(mid[0], 0);
    EXPECT_EQ(mid[1], 255);
    EXPECT_EQ(mid[2], 255);
}

TEST_F(LineWidthTest, SecondClickOnTheSameLineIsRefused)
{
    Band(Bar, [](int) { return 600; }, [](int) { return 619; });
    ASSERT_GT(MeasureLineAtPoint(bmp, overlay, LabelMap, 610, 500, 2.0, false, false, rA, rB, dA, dB, sA, sB), 0);
    TBitmap before = overlay;
    EXPECT_EQ(MeasureLineAtPoint(bmp, overlay, LabelMap, 612, 520, 2.0, false, false, rA, rB, dA, dB, sA, sB), -1);
    EXPECT_EQ(overlay.Image(), before.Image());
    // A click on no region is refused as well.
    EXPECT_EQ(MeasureLineAtPoint(bmp, overlay, LabelMap, 100, 520, 2.0, false, false, rA, rB, dA, dB, sA, sB), -1);
}

TEST_F(LineWidthTest, SlantedBarGivesThePerpendicularWidth)
{
    const double slope = 0.2;
    Band(Bar, [&](int y) { return 600 + slope * (y - 512) - 10; }, [&](int y) { return 600 + slope * (y - 512) + 10; });
    const double w = MeasureLineAtPoint(bmp, overlay, LabelMap, 600, 512, 2.0, false, false, rA, rB, dA, dB, sA, sB);
    EXPECT_NEAR(sA, slope, 0.01);
    EXPECT_NEAR(w, 19.0 / std::sqrt(1 + slope * slope), 1.0);
    EXPECT_NEAR(dA, 0.25, 0.2); // staircase of a fifth of a pixel per row
}

TEST_F(LineWidthTest, CentreMeasuresAroundTheMiddleRowAndUnreachedRowsAreSkipped)
{
    // A bar that ends at row 480: the window 412..612 reaches rows 412..480.
    Band(Bar, [](int) { return 600; }, [](int) { return 609; }, 300, 480);
    const double w = MeasureLineAtPoint(bmp, overlay, LabelMap, 605, 450, 2.0, true, false, rA, rB, dA, dB, sA, sB);
    EXPECT_DOUBLE_EQ(w, 9.0);
    EXPECT_EQ(LabelMap[605][412], NextDotID + 1);
    EXPECT_EQ(LabelMap[605][411], Bar);
}

TEST_F(LineWidthTest, HugePixelDensityKeepsTheWindowInsideTheImage)
{
    CurPixelPerInch = 1e6;
    Band(Bar, [](int) { return 600; }, [](int) { return 619; });
    const double w = MeasureLineAtPoint(bmp, overlay, LabelMap, 610, 500, 2.0, false, false, rA, rB, dA, dB, sA, sB);
    EXPECT_DOUBLE_EQ(w, 19.0);
    EXPECT_EQ(LabelMap[610][10], NextDotID + 1);
    EXPECT_EQ(LabelMap[610][9], Bar);
}

TEST_F(LineWidthTest, RetryMeasuresAFlatBar)
{
    HBand(Bar, 500, 514);
    const double w = MeasureLineAtPointRetry(bmp, overlay, LabelMap, 640, 507, 2.0, false, false, rA, rB, dA, dB);
    EXPECT_DOUBLE_EQ(w, 14.0);
    EXPECT_NEAR(rA, 1.0, 0.01);
    EXPECT_NEAR(dA, 0.0, 1e-9);
    EXPECT_EQ(LabelMap[640][507], NextDotID + 2);
}

// A horizontal line clicked once: the measuring area bounds the rows, so the
// steep measurement finds no left and right edge of the line and fails, and
// the flat retry reads the line's height. A line across the whole image and
// one that ends inside it alike.
TEST_F(LineWidthTest, HorizontalLineFailsSteepAndIsReadFlat)
{
    for (const int right : {1279, 900}) {
        SCOPED_TRACE(right);
        ClearMap();
        for (int x = 0; x <= right; ++x)
            for (int y = 500; y <= 514; ++y)
                LabelMap[x][y] = static_cast<uint16_t>(Bar | ((y == 500 || y == 514 || x == right) ? LabelDarkEdge : 0));
        EXPECT_EQ(MeasureLineAtPoint(bmp, overlay, LabelMap, 640, 507, 2.0, false, false, rA, rB, dA, dB, sA, sB), -1);
        EXPECT_DOUBLE_EQ(MeasureLineAtPointRetry(bmp, overlay, LabelMap, 640, 507, 2.0, false, false, rA, rB, dA, dB),
                         14.0);
    }
}

TEST_F(LineWidthTest, TwoClickSteepMeasuresTheFacingEdges)
{
    Band(1, [](int) { return 3; }, [](int) { return 599; });
    Band(Bar, [](int) { return 600; }, [](int) { return 619; });
    Band(2, [](int) { return 620; }, [](int) { return 1276; });
    // Clicks in either order; the result is the gap between the two regions.
    const double w = MeasureLineBetween(bmp, overlay, LabelMap, 630, 505, 590, 500, 2.0, false, true, rA, rB, dA, dB);
    EXPECT_DOUBLE_EQ(w, 21.0);
    EXPECT_NEAR(rA, 1.0, 0.01);
    EXPECT_NEAR(dB, 0.0, 1e-9);
    EXPECT_EQ(LabelMap[590][500], NextDotID + 1);
    EXPECT_EQ(LabelMap[630][500], NextDotID + 2);
    EXPECT_EQ(MeasureLineSteep(bmp, overlay, LabelMap, 590, 500, 630, 505, 2.0, false, false, rA, rB, dA, dB), 0);
}

TEST_F(LineWidthTest, TwoClickFlatMeasuresTheFacingEdges)
{
    HBand(1, 3, 399);
    HBand(Bar, 400, 409);
    HBand(2, 410, 1020);
    const double w = MeasureLineBetween(bmp, overlay, LabelMap, 640, 380, 642, 430, 2.0, false, false, rA, rB, dA, dB);
    EXPECT_DOUBLE_EQ(w, 11.0);
    EXPECT_EQ(LabelMap[640][380], NextDotID + 1);
}

// The edge ratio of each side is its own polyline over its own number of
// points: the right region reaches only rows 450..599 of the window
// 400..600 (row 600 lies outside the measuring circle), the left one rows
// 400..599, so straight edges give 149/150 and 199/200.
TEST_F(LineWidthTest, TwoClickSidesOfDifferentLengthsKeepTheirOwnRatios)
{
    Band(1, [](int) { return 3; }, [](int) { return 604; });
    Band(2, [](int) { return 614; }, [](int) { return 1276; }, 450, 1023);
    const double w = MeasureLineSteep(bmp, overlay, LabelMap, 598, 500, 621, 500, 2.0, false, false, rA, rB, dA, dB);
    EXPECT_DOUBLE_EQ(w, 10.0);
    EXPECT_DOUBLE_EQ(rA, 199.0 / 200);
    EXPECT_DOUBLE_EQ(rB, 149.0 / 150);
    EXPECT_DOUBLE_EQ(dA, 0.0);
    EXPECT_DOUBLE_EQ(dB, 0.0);
}

TEST_F(LineWidthTest, TwoClickWithTooFewRowsFails)
{
    // The regions on both sides reach only 30 rows of the 201-row window.
    Band(1, [](int) { return 500; }, [](int) { return 599; }, 480, 509);
    Band(2, [](int) { return 620; }, [](int) { return 700; }, 480, 509);
    EXPECT_EQ(MeasureLineSteep(bmp, overlay, LabelMap, 590, 500, 630, 500, 2.0, false, false, rA, rB, dA, dB), -1);
    EXPECT_EQ(rA, 0);
    EXPECT_EQ(dB, 0);
}

// Pixels taller than wide (XYRatio 2: a row is two columns high). A slanted
// bar measures its perpendicular width with the rows scaled: the bar moves
// 0.4 columns a row, 0.2 columns per column-sized step of height, and its
// edges through the outermost pixels lie 0.4 pixels inside the drawn band on
// average (the staircase repeats every five rows), so 20 columns across give
// 19.2 / sqrt(1 + 0.2^2). The flat operations leave the ratio out: a flat
// bar measures its rows as at XYRatio 1.
TEST_F(LineWidthTest, NonSquarePixelsSlantedAndFlatBarsAgainstTheirKnownWidth)
{
    XYRatio = 2.0;
    const auto centre = [](int y) { return 600 + 2.0 * (y - 512) / 5; }; // exact in binary
    Band(Bar, [&](int y) { return centre(y) - 10; }, [&](int y) { return centre(y) + 10; });
    const double w = MeasureLineAtPoint(bmp, overlay, LabelMap, 600, 512, 2.0, false, false, rA, rB, dA, dB, sA, sB);
    EXPECT_NEAR(sA, 0.2, 0.005);
    EXPECT_NEAR(sB, 0.2, 0.005);
    EXPECT_NEAR(w, 19.2 / std::sqrt(1 + 0.2 * 0.2), 0.15);

    ClearMap();
    NextDotID = 200;
    HBand(Bar, 500, 514);
    EXPECT_DOUBLE_EQ(MeasureLineAtPointRetry(bmp, overlay, LabelMap, 640, 507, 2.0, false, false, rA, rB, dA, dB),
                     14.0);
    ClearMap();
    HBand(1, 3, 399);
    HBand(Bar, 400, 409);
    HBand(2, 410, 1020);
    EXPECT_DOUBLE_EQ(MeasureLineBetween(bmp, overlay, LabelMap, 640, 380, 642, 430, 2.0, false, false, rA, rB, dA, dB),
                     11.0);
}

} // namespace

namespace {

// An edge that wanders one pixel to each side of its fit: the label beside it
// gives the wander from side to side, 2 pixels (20 µm at 100 pixels per mm),
// and the polyline's length over the straight one. The straight edge across
// reads 0 µm.
TEST_F(LineWidthTest, RaggedEdgeLabelGivesItsWanderInMicrometres)
{
    Band(Bar, [](int y) { return y % 2 ? 602 : 600; }, [](int) { return 640; });
    const double w = MeasureLineAtPoint(bmp, overlay, LabelMap, 620, 500, 2.0, false, true, rA, rB, dA, dB, sA, sB);
    ASSERT_GT(w, 0);
    EXPECT_NEAR(dA, 1.0, 0.001);
    EXPECT_EQ(EdgeLabel(rA, dA), QStringLiteral("222.5%:20.0µm"));
    EXPECT_EQ(EdgeLabel(rB, dB), QStringLiteral("99.5%:0.0µm")); // over the first edge's length, 201 rows
}

} // namespace
