// Holes and circles: discs drawn into an image and labelled from it, so the
// true centre and radius are known.
#include "Analyze.h"
#include "Analyze_Holes.h"
#include "Canvas.h"
#include "ImageBuilders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int Hole = 7;

class HolesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAnalysis();
        savedXY = XYRatio;
        XYRatio = 1.0;
        NextDotID = 100;
        bmp = testsupport::MakeUniform(1280, 1024, clWhite);
        canvasBmp = TBitmap(1280, 1024);
    }
    void TearDown() override
    {
        ResetAnalysis();
        XYRatio = savedXY;
    }
    // A dark disc in the image, labelled as detected dot `Hole` (a dot of
    // AllDots when `listed`), its outermost pixels flagged as edge.
    void Disc(double cx, double cy, double r, bool listed = true)
    {
        testsupport::DrawDisc(bmp, cx, cy, r);
        for (int x = 0; x < 1280; ++x)
            for (int y = 0; y < 1024; ++y)
                LabelMap[x][y] = bmp.ScanLine(y)[3 * x] < 128 ? Hole : 0;
        for (int x = 1; x < 1279; ++x)
            for (int y = 1; y < 1023; ++y)
                if (LabelMap[x][y] == Hole &&
                    (!LabelMap[x - 1][y] || !LabelMap[x + 1][y] || !LabelMap[x][y - 1] || !LabelMap[x][y + 1]))
                    LabelMap[x][y] |= LabelDarkEdge;
        CopyWordMap(LabelMap, LabelMap2);
        if (listed) {
            PDot d = dotpool::Alloc();
            d->ID = Hole;
            d->isblack = true;
            d->closed = true;
            d->Outrect = TRect{int(cx - r), int(cy - r), int(cx + r), int(cy + r)};
            AllDots = d;
        }
    }
    double savedXY = 1;
    TBitmap bmp, canvasBmp;
};

TEST_F(HolesTest, ClickOnARoundHoleFitsItsCircle)
{
    // Its outermost pixels lie 40 pixels from pixel (600, 500).
    Disc(600.5, 500.5, 40.5);
    TPoint c;
    const double r = CircleAtPoint(canvasBmp.Canvas(), LabelMap2, 610, 495, c);
    EXPECT_NEAR(r, 40, 0.5);
    EXPECT_NEAR(c.X, 600, 1);
    EXPECT_NEAR(c.Y, 500, 1);
    // The winner is drawn: a fuchsia line runs from the click to a ray end.
    EXPECT_EQ(canvasBmp.Canvas().GetPixel(610, 490), clFuchsia);
}

TEST_F(HolesTest, DragAcrossAHoleFitsFromItsMiddle)
{
    Disc(600.5, 500.5, 50.5);
    TPoint c;
    // Half the drag (30) is short of the radius: the rays walk on to the edge.
    const double r = CircleBetweenPoints(canvasBmp.Canvas(), LabelMap2, 570, 500, 630, 500, c);
    EXPECT_NEAR(r, 50, 0.5);
    EXPECT_NEAR(c.X, 600, 1);
    EXPECT_NEAR(c.Y, 500, 1);
    // A drag from edge to edge: no ray moves, the drag itself is the circle.
    const double r2 = CircleBetweenPoints(canvasBmp.Canvas(), LabelMap2, 550, 500, 650, 500, c);
    EXPECT_EQ(r2, 50);
    EXPECT_EQ(c, (TPoint{600, 500}));
}

TEST_F(HolesTest, RaysNearTheImageBorderStayInsideTheMap)
{
    Disc(1265.5, 1010.5, 40);
    TPoint c;
    EXPECT_NO_THROW(CircleBetweenPoints(canvasBmp.Canvas(), LabelMap2, 1250, 1000, 1270, 1016, c));
    EXPECT_NO_THROW(CircleAtPoint(canvasBmp.Canvas(), LabelMap2, 1270, 1016, c));
}

TEST_F(HolesTest, TinyDotGivesTheAveragedFitOrNone)
{
    Disc(600.5, 500.5, 1.5);
    TPoint c;
    const double r = CircleAtPoint(canvasBmp.Canvas(), LabelMap2, 600, 500, c);
    if (r > 0) {
        EXPECT_LT(r, 3);
        EXPECT_NEAR(c.X, 600, 1);
    } else {
        EXPECT_EQ(c, (TPoint{0, 0}));
    }
}

TEST_F(HolesTest, ClickingAHoleTwiceAddsThenRemovesIt)
{
    Disc(600.5, 500.5, 40.5);
    TCanvas &cv = canvasBmp.Canvas();
    PSortedDotList cls = MeasureHoleAt(cv, nullptr, bmp, LabelMap, LabelMap2, 610, 500, 610, 500, 128, 0, false);
    ASSERT_NE(cls, nullptr);
    ManualClass = cls;
    ASSERT_EQ(cls->Count, 1);
    EXPECT_TRUE(cls->isBlack);
    PDot h = cls->dots->dots;
    EXPECT_EQ(h->ID, 101);
    EXPECT_EQ(LabelMap2[600][500], 101);
    EXPECT_EQ(LabelMap2[600][460] & LabelIDMask, 101); // an edge word keeps its flag
    EXPECT_TRUE(LabelMap2[600][460] & LabelDarkEdge);
    EXPECT_GT(h->area, 4000);
    // Interior and outline together make the disc, pi * 40.5^2 = 5153.
    EXPECT_NEAR(h->fsize + h->fedge, 5153, 60);

    MeasureHoleAt(cv, cls, bmp, LabelMap, LabelMap2, 600, 500, 600, 500, 128, 0, false);
    EXPECT_EQ(cls->Count, 0);
    EXPECT_EQ(cls->dots, nullptr);
    for (int x = 550; x < 650; ++x)
        for (int y = 450; y < 550; ++y)
            ASSERT_EQ(LabelMap2[x][y], LabelMap[x][y]);
}

TEST_F(HolesTest, RectangleCaseUsesTheDetectedDotAndNeedsOne)
{
    Disc(600.5, 500.5, 30);
    TCanvas &cv = canvasBmp.Canvas();
    PSortedDotList cls = MeasureHoleAt(cv, nullptr, bmp, LabelMap, LabelMap2, 600, 500, -1, -1, 128, 0, false);
    ManualClass = cls;
    ASSERT_EQ(cls->Count, 1);
    // Radius: half the diagonal of the dot's rectangle.
    EXPECT_NEAR(cls->dots->dots->radius, std::hypot(60.0, 60.0) / 2, 1e-9);

    // Without a detected dot under the click the class stays as it was.
    ResetAnalysis();
    Disc(300.5, 300.5, 20, false);
    EXPECT_EQ(MeasureHoleAt(cv, nullptr, bmp, LabelMap, LabelMap2, 300, 300, -1, -1, 128, 0, false), nullptr);
    EXPECT_EQ(LabelMap2[300][300], Hole);
}

TEST_F(HolesTest, ThinSizeLeavesOutTwiceTheOutline)
{
    Disc(600.5, 500.5, 40);
    TCanvas &cv = canvasBmp.Canvas();
    PSortedDotList a = MeasureHoleAt(cv, nullptr, bmp, LabelMap, LabelMap2, 600, 500, 600, 500, 128, 0, false);
    TWordMap *fresh = new TWordMap[1];
    CopyWordMap(LabelMap, *fresh);
    PSortedDotList b = MeasureHoleAt(cv, nullptr, bmp, LabelMap, *fresh, 600, 500, 600, 500, 128, 0, true);
    delete[] fresh;
    const TDot &da = *a->dots->dots, &db = *b->dots->dots;
    EXPECT_GT(db.fedge, 0);
    EXPECT_EQ(db.fsize, da.fsize - 2 * da.fedge);
    DisposeDotListWithDots(b->dots);
    delete b;
    ManualClass = a;
}

// Measured again after the clicks, a class of dots clicked with the thin
// rule keeps that rule: its sizes are the clicks' sizes.
TEST_F(HolesTest, RecalculationKeepsTheThinRuleOfTheClicks)
{
    Disc(600.5, 500.5, 40);
    TCanvas &cv = canvasBmp.Canvas();
    PSortedDotList cls = MeasureHoleAt(cv, nullptr, bmp, LabelMap, LabelMap2, 600, 500, 600, 500, 128, 0, true);
    ManualClass = cls;
    const int clicked = cls->dots->dots->fsize, edge = cls->dots->dots->fedge;
    ASSERT_GT(edge, 0);
    RecalcClass(cls, bmp, LabelMap2, 128, 0, true);
    EXPECT_EQ(cls->dots->dots->fsize, clicked);
    EXPECT_EQ(cls->area, clicked);
    // Without the rule the whole size, outline and all.
    RecalcClass(cls, bmp, LabelMap2, 128, 0, false);
    EXPECT_EQ(cls->area, clicked + 2 * edge);
}

// A hand-drawn circle dot touching the image's border rows or columns is a
// border dot: the last usable column is 1277, the last usable row 1021.
TEST_F(HolesTest, CircleDotsAtTheBorderAreBorderDots)
{
    const struct {
        TPoint centre;
        bool border;
    } cases[] = {{{640, 512}, false}, {{640, 1011}, false}, {{640, 1012}, true}, {{640, 1020}, true},
                 {{1267, 512}, false}, {{1268, 512}, true},  {{12, 512}, false},   {{11, 512}, true},
                 {{640, 12}, false},   {{640, 11}, true}};
    for (const auto &c : cases) {
        const PDot d = NewCircleDot(c.centre, true, 10, 314);
        EXPECT_EQ(d->border, c.border) << c.centre.X << "," << c.centre.Y;
    }
}

TEST_F(HolesTest, CircleDotsAndRecalculation)
{
    PSortedDotList cls = CircleDotToClass(nullptr, TPoint{200, 300}, 10, 314);
    cls = CircleDotToClass(cls, TPoint{240, 300}, 12, 452);
    ManualClass = cls;
    ASSERT_EQ(cls->Count, 2);
    const TDot &d = *cls->dots->dots; // the last placed comes first
    EXPECT_EQ(d.ID, 102);
    EXPECT_TRUE(d.isblack);
    EXPECT_FALSE(d.closed);
    EXPECT_EQ(d.fsize, 452);
    EXPECT_EQ(d.Outrect, (TRect{228, 288, 252, 312}));
    EXPECT_EQ(d.swp, (TPoint{240, 300}));

    // Circle dots are not closed, so their sizes stay; the class takes the means.
    RecalcClass(cls, bmp, LabelMap2, 128, 0);
    EXPECT_EQ(cls->area, (314 + 452) / 2);
    EXPECT_EQ(cls->dots->NB1, cls->dots->next->dots);
}

} // namespace
