// 3-D dot shape and edge profiles on synthetic side views: a truncated cone
// seen at an angle (bright top ellipse over a grey flank on a dark floor).
#include "Analyze.h"
#include "Analyze_DotShape.h"
#include "Canvas.h"
#include "ImageBuilders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class DotShapeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved[0] = CurPixelPerInch3D;
        saved[1] = DS10;
        saved[2] = DS30;
        saved[3] = DS60;
        CurPixelPerInch3D = 25400; // one pixel per µm
        DS10 = 0.010;
        DS30 = 0.030;
        DS60 = 0.060;
        view = TBitmap(1024, 1024);
        DotShapeCircles = {};
        LeftFlankPoints = {};
        RightFlankPoints = {};
    }
    void TearDown() override
    {
        CurPixelPerInch3D = saved[0];
        DS10 = saved[1];
        DS30 = saved[2];
        DS60 = saved[3];
    }
    static void Fill(TBitmap &b, int x, int y, int level)
    {
        uint8_t *p = b.ScanLine(y) + 3 * x;
        p[0] = p[1] = p[2] = static_cast<uint8_t>(level);
    }
    // Ellipse of horizontal radius r around (cx, cy) in the 3-D view's compression.
    static void Ellipse3D(TBitmap &b, double cx, double cy, double r, int level)
    {
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) {
                const double dx = (x - cx) / r, dy = (y - cy) / (r * Compress3D);
                if (dx * dx + dy * dy <= 1)
                    Fill(b, x, y, level);
            }
    }
    // A truncated cone: top radius rt at (cx, cy), widening by `slope` per row of depth.
    static TBitmap Cone(int w, int h, double cx, double cy, double rt, double slope, int depth)
    {
        TBitmap b = testsupport::MakeUniform(w, h, RGB(40, 40, 40));
        for (int z = depth; z >= 1; --z)
            Ellipse3D(b, cx, cy + z, rt + slope * z, 120);
        Ellipse3D(b, cx, cy, rt, 220);
        return b;
    }
    double saved[4]{};
    TBitmap view, crop;
};

TEST_F(DotShapeTest, DragOfHundredOrMoreMeasuresNothing)
{
    const TBitmap img = Cone(400, 400, 200, 150, 20, 0.5, 80);
    DotShapeCircles.Count = 3;
    EXPECT_FALSE(DotShapeAt(view.Canvas(), img, crop, 200, 150, 300, true));
    EXPECT_EQ(DotShapeCircles.Count, 0);
    EXPECT_FALSE(DotShapeAt(view.Canvas(), img, crop, 200, 150, 95, true));
    EXPECT_EQ(DotShapeCircles.Count, 0);
}

TEST_F(DotShapeTest, DragSetsTheTopCircleAndTheCropFollowsTheImageEdge)
{
    TBitmap img = testsupport::MakeGradient(400, 400, RGB(0, 0, 0), RGB(255, 255, 255));
    Fill(img, 2, 10, 7);
    DotShapeAt(view.Canvas(), img, crop, 30, 60, 60, false);
    ASSERT_GE(DotShapeCircles.Count, 1);
    EXPECT_EQ(DotShapeCircles.Points[0], (TPoint{100, 50}));
    EXPECT_EQ(DotShapeCircles.Values[0], 30);
    // The window starts at column 2 and row 10; its last row and column stay black.
    ASSERT_EQ(crop.Width(), 200);
    EXPECT_EQ(crop.ScanLine(0)[0], 7);
    EXPECT_EQ(crop.ScanLine(0)[3 * 198], img.ScanLine(10)[3 * 200]);
    EXPECT_EQ(crop.ScanLine(0)[3 * 199], 0);
    EXPECT_EQ(crop.ScanLine(199)[3 * 50], 0);
}

TEST_F(DotShapeTest, BrightTopIsMeasuredByItsRegion)
{
    TBitmap img = testsupport::MakeUniform(600, 600, RGB(30, 30, 30));
    Ellipse3D(img, 300, 200, 20, 220);
    DotShapeAt(view.Canvas(), img, crop, 300, 200, 300, true);
    EXPECT_NEAR(DotShapeCircles.Values[0], 20, 1.0);
    EXPECT_EQ(DotShapeCircles.Points[0], (TPoint{100, 50}));
    // The crop is restored after the region fill.
    EXPECT_EQ(crop.ScanLine(50)[3 * 100], 220);
}

TEST_F(DotShapeTest, DarkTopIsFoundByRaySteps)
{
    TBitmap img = testsupport::MakeUniform(600, 600, RGB(200, 200, 200));
    Ellipse3D(img, 300, 200, 10, 30);
    DotShapeAt(view.Canvas(), img, crop, 300, 200, 300, false);
    ASSERT_GE(DotShapeCircles.Count, 1);
    // The upper rim lies 6 rows above the click; the rows below it give the
    // sides, whose distance the search divides by four.
    EXPECT_NEAR(DotShapeCircles.Points[0].Y, 44, 1);
    EXPECT_NEAR(DotShapeCircles.Points[0].X, 100, 1);
    EXPECT_GE(DotShapeCircles.Values[0], 2);
    EXPECT_LE(DotShapeCircles.Values[0], 6);
}

TEST_F(DotShapeTest, DepthCirclesFollowTheFlanks)
{
    // Lit floor, shaded flank, bright top; the top is given by a drag of 20.
    TBitmap img = testsupport::MakeUniform(600, 600, RGB(200, 200, 200));
    for (int z = 90; z >= 1; --z)
        Ellipse3D(img, 300, 200 + z, 20 + 0.5 * z, 60);
    Ellipse3D(img, 300, 200, 20, 230);
    const bool drawn = DotShapeAt(view.Canvas(), img, crop, 300, 200, 320, true);
    ASSERT_GE(DotShapeCircles.Count, 2);
    EXPECT_EQ(DotShapeCircles.Values[0], 20);
    // The DS10 circle lies z = ppi / 24.5 * depth * 0.969... rows lower.
    EXPECT_EQ(DotShapeCircles.Points[1].Y, 50 + std::lround(DepthOffset3D(DS10)));
    EXPECT_NEAR(DotShapeCircles.Points[1].X, 100, 1);
    EXPECT_NEAR(DotShapeCircles.Values[1], 26, 3);
    ASSERT_GE(DotShapeCircles.Count, 3);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(DotShapeCircles.Points[2].Y, DotShapeCircles.Points[1].Y + std::lround(DepthOffset3D(DS30 - DS10)));
    EXPECT_GT(DotShapeCircles.Values[2], DotShapeCircles.Values[1]);
}

TEST_F(DotShapeTest, FlankTrackingStopsCleanlyAtTheCropBorder)
{
    TBitmap binary = testsupport::MakeUniform(200, 200, clBlack);
    const TBitmap grey = testsupport::MakeUniform(200, 200, RGB(90, 90, 90));
    int level = -1, tracked = -1;
    TPoint end;
    // All black: the track walks left four pixels per row and leaves the crop.
    EXPECT_FALSE(TrackFlankEdge(view.Canvas(), binary, grey, 10, 50, 150, -1, level, tracked, end));
    EXPECT_EQ(tracked, 0);
    // A white field beyond column 120: the edge is found in every row.
    for (int y = 0; y < 200; ++y)
        for (int x = 121; x < 200; ++x)
            Fill(binary, x, y, 255);
    EXPECT_TRUE(TrackFlankEdge(view.Canvas(), binary, grey, 120, 50, 60, 1, level, tracked, end));
    EXPECT_EQ(tracked, 10);
    EXPECT_EQ(level, 90);
    EXPECT_EQ(end, (TPoint{120, 60}));
    EXPECT_EQ(view.Canvas().GetPixel(121, 50), clYellow);
}

TEST_F(DotShapeTest, StrongestEdgeInRowAndOnRay)
{
    TBitmap b = testsupport::MakeUniform(100, 20, RGB(20, 20, 20));
    for (int y = 0; y < 20; ++y)
        for (int x = 30; x < 100; ++x)
            Fill(b, x, y, 200);
    int s = 0;
    EXPECT_EQ(StrongestEdgeInRow(b, 10, 50, 1, s, 5), 29);
    EXPECT_EQ(s, std::lround(RootStepStrength(200, 20)));
    // Searching from the bright side leftwards finds the same step.
    EXPECT_EQ(StrongestEdgeInRow(b, 20, 40, -1, s, 5), 30);
    // Beyond the image nothing is read.
    EXPECT_EQ(StrongestEdgeInRow(b, 95, 120, 1, s, 5), 95);
    EXPECT_EQ(s, 0);

    TPoint p;
    StrongestStepOnRay(b, 20, 10, 1, 15, 0, 1, s, p);
    EXPECT_EQ(p, (TPoint{29, 10}));
    EXPECT_EQ(s, RGB(200, 200, 200) - RGB(20, 20, 20));
    StrongestStepOnRay(b, 20, 10, 1, 15, 180, 1, s, p); // no positive step that way
    EXPECT_EQ(p, (TPoint{-1, -1}));
    EXPECT_EQ(s, 0);
}

TEST_F(DotShapeTest, FlankPointsStaySortedAndStopAtThirtyTwo)
{
    TPointValueList list;
    const struct {
        int row, sign;
    } marks[] = {{50, 1}, {30, 1}, {40, 1}, {30, 1}};
    for (int i = 0; i < 4; ++i)
        AddProfilePoint(list, TPoint{i, marks[i].row}, marks[i].sign, marks[i].row);
    ASSERT_EQ(list.Count, 4);
    EXPECT_EQ(list.Points[0], (TPoint{1, 30}));
    EXPECT_EQ(list.Points[1], (TPoint{3, 30})); // equal rows keep the order of marking
    EXPECT_EQ(list.Points[2], (TPoint{2, 40}));
    EXPECT_EQ(list.Points[3], (TPoint{0, 50}));

    TPointValueList desc;
    for (int i = 0; i < 40; ++i)
        AddProfilePoint(desc, TPoint{i, i}, -1, i);
    EXPECT_EQ(desc.Count, 32);
    EXPECT_EQ(desc.Values[0], 31);
    EXPECT_EQ(desc.Values[31], 0);
}

TEST_F(DotShapeTest, RightButtonMarksTheFlankEdgeOrTheDragEnd)
{
    TBitmap b = testsupport::MakeUniform(200, 200, RGB(20, 20, 20));
    for (int y = 0; y < 200; ++y)
        for (int x = 60; x < 200; ++x)
            Fill(b, x, y, 200);
    // A drag to the left from 100 to 62: the step at 59/60 lies within reach.
    ProfileAtRightButton(view.Canvas(), b, 100, 80, 62, 1);
    ASSERT_EQ(LeftFlankPoints.Count, 1);
    EXPECT_EQ(LeftFlankPoints.Points[0], (TPoint{60, 80}));
    // A drag to the right over a flat field marks the drag's end.
    ProfileAtRightButton(view.Canvas(), b, 100, 90, 140, 1);
    ASSERT_EQ(RightFlankPoints.Count, 1);
    EXPECT_EQ(RightFlankPoints.Points[0], (TPoint{140, 90}));
    EXPECT_EQ(RightFlankPoints.Values[0], 90);
}

TEST_F(DotShapeTest, DrawDotShapeDrawsDepthsOnlyForPlausibleRadii)
{
    const TBitmap crop200 = testsupport::MakeUniform(200, 200, RGB(50, 50, 50));
    DotShapeCircles.Count = 3;
    DotShapeCircles.Points[0] = TPoint{100, 50};
    DotShapeCircles.Values[0] = 30;
    DotShapeCircles.Points[1] = TPoint{100, 60};
    DotShapeCircles.Values[1] = 25;
    DotShapeCircles.Points[2] = TPoint{100, 80};
    DotShapeCircles.Values[2] = 40;
    DotShapeCircles.Values[3] = 99; // left over from an earlier dot; still tested
    TBitmap out(200, 200);
    DrawDotShape(out.Canvas(), crop200);
    EXPECT_EQ(out.Canvas().GetPixel(150, 60), clRed); // the DS10 label line
    EXPECT_EQ(out.Canvas().GetPixel(100, 60 + std::lround(Compress3D * 25)), clRed); // lowest point of its arc
    // The top is drawn at 0.9 of the DS10 radius (its left end at 100 - 22.5);
    // the measured top radius stays.
    EXPECT_EQ(out.Canvas().GetPixel(100 - 22, 50), clAqua);
    EXPECT_NE(out.Canvas().GetPixel(70, 50), clAqua);
    EXPECT_EQ(DotShapeCircles.Values[0], 30);

    DotShapeCircles.Values[3] = 150; // beyond 100 µm: no depth drawing
    DotShapeCircles.Values[0] = 30;
    TBitmap out2(200, 200);
    DrawDotShape(out2.Canvas(), crop200);
    EXPECT_NE(out2.Canvas().GetPixel(150, 60), clRed);
    EXPECT_EQ(DotShapeCircles.Values[0], 30);
    EXPECT_EQ(out2.Canvas().GetPixel(70, 50), clAqua); // left end of the top ellipse
}

TEST_F(DotShapeTest, TileHistogramInsetWithAndWithoutCounts)
{
    THist saved = TileHists[1][2];
    const int savedTh = TileThresholds[1][2][0];
    TileHists[1][2] = THist{};
    TileThresholds[1][2][0] = 129;
    TBitmap out = testsupport::MakeUniform(400, 300, clBlue);
    EXPECT_NO_THROW(DrawTileHistogram(out.Canvas(), 1, 2, Rect(0, 0, 258, 105)));
    EXPECT_EQ(out.Canvas().GetPixel(50, 50), clWhite); // frame without bars
    EXPECT_EQ(out.Canvas().GetPixel(129, 50), clRed);  // the threshold line

    TileHists[1][2].Hist[40] = 10;
    TileHists[1][2].MaxHist = 10;
    DrawTileHistogram(out.Canvas(), 1, 2, Rect(0, 0, 258, 105));
    EXPECT_EQ(out.Canvas().GetPixel(41, 3), clBlack);  // the tallest bar reaches row 2
    EXPECT_EQ(out.Canvas().GetPixel(42, 50), clWhite);
    TileHists[1][2] = saved;
    TileThresholds[1][2][0] = savedTh;
}

} // namespace
