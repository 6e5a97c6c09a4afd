// Result overlays on hand-made label maps: colours, counts and write-backs,
// clipping at the image corner and the measuring frame, the pair angle rule,
// and the small helpers of the overlay unit.
#include "Analyze.h"
#include "Analyze_Overlays.h"
#include "ImageBuilders.h"
#include "Myimage_Hist.h"
#include "mymath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <tuple>

namespace {

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAnalysis();
        FillThresholdMap(77);
        XYRatio = 1.0;
        CurPixelPerInch = 15000;
        FMX = 1.4;
        FMY = 1.0;
        src = testsupport::MakeUniform(1280, 1024, RGB(100, 100, 100));
    }
    void TearDown() override { ResetAnalysis(); }

    // A dot of number id over the square l..r (inclusive): outline words
    // with the dark edge bit, interior words the bare number.
    TDot &Square(uint16_t id, int l, int t, int r, int b)
    {
        TDot &d = pool.emplace_back();
        d.ID = id;
        d.closed = true;
        d.Outrect = TRect{l, t, r, b};
        d.swp = TPoint{(l + r) / 2, (t + b) / 2};
        for (int x = l; x <= r; ++x)
            for (int y = t; y <= b; ++y)
                LabelMap[x][y] = (x == l || x == r || y == t || y == b) ? (id | LabelDarkEdge) : id;
        return d;
    }

    static const uint8_t *Px(const TBitmap &b, int x, int y) { return b.ScanLine(y) + 3 * x; }

    TBitmap src;
    std::deque<TDot> pool;
};

// A dot with an enclosed dot and one enclosed edge pixel of its own.
TEST_F(OverlayTest, DotZoomPaintsAndCountsByTheTable)
{
    TDot &a = Square(5, 101, 101, 109, 109);
    TDot &inner = Square(6, 104, 104, 106, 106);
    for (int x = 104; x <= 106; ++x)
        for (int y = 104; y <= 106; ++y)
            if (x != 105 || y != 105)
                LabelMap[x][y] = 6 | LabelBrightEdge;
    LabelMap[103][105] = 5 | LabelEdgeMask;
    TSDotList entry{&inner, true, nullptr};
    a.InnerDots = &entry;

    TBitmap dest;
    PaintDotZoom(src, dest, LabelMap, &a);
    EXPECT_EQ(a.area, 39 + 9);
    EXPECT_EQ(a.edgelen, 32 + 1 - 8);
    auto bgr = [&](int x, int y) {
        const uint8_t *p = Px(dest, x, y);
        return std::make_tuple(int(p[0]), int(p[1]), int(p[2]));
    };
    EXPECT_EQ(bgr(101, 101), std::make_tuple(0, 0, 255));   // own edge: red
    EXPECT_EQ(bgr(103, 105), std::make_tuple(255, 0, 255)); // enclosed edge: magenta
    EXPECT_EQ(bgr(102, 102), std::make_tuple(77, 100, 100)); // interior: threshold in blue
    EXPECT_EQ(bgr(105, 105), std::make_tuple(100, 255, 100)); // enclosed interior: green 255
    EXPECT_EQ(bgr(104, 104), std::make_tuple(255, 0, 0));   // enclosed with an edge bit: blue
    EXPECT_EQ(bgr(99, 99), std::make_tuple(100, 100, 100));
    EXPECT_EQ(bgr(500, 500), std::make_tuple(100, 100, 100));
    EXPECT_EQ(Px(src, 101, 101)[2], 100); // the input stays

    // The biggest dot ignores what it encloses.
    BiggestDot = &a;
    PaintDotZoom(src, dest, LabelMap, &a);
    EXPECT_EQ(a.area, 39);
    EXPECT_EQ(a.edgelen, 33);
    EXPECT_EQ(bgr(105, 105), std::make_tuple(100, 100, 100));
    BiggestDot = nullptr;

    PaintDotZoom(src, dest, LabelMap, nullptr);
    EXPECT_TRUE(dest.Image() == src.Image());
}

TEST_F(OverlayTest, DotZoomAtTheCornerIsClipped)
{
    TDot &a = Square(9, 0, 0, 3, 3);
    TBitmap dest;
    PaintDotZoom(src, dest, LabelMap, &a);
    EXPECT_EQ(a.area, 4);
    EXPECT_EQ(a.edgelen, 12);
}

// Two members at 0.85 of the period take the direction between them as the
// class angle; at 0.75 the class keeps its angle.
TEST_F(OverlayTest, PairOfDotsTakesItsDirectionNearThePeriod)
{
    for (double share : {0.85, 0.75}) {
        pool.clear();
        TDot &a = Square(2, 600, 500, 604, 504);
        const int dx = static_cast<int>(std::lround(share * 40 * std::cos(M_PI / 6)));
        const int dy = static_cast<int>(std::lround(share * 40 * std::sin(M_PI / 6)));
        TDot &b = Square(3, 600 + dx, 500 + dy, 604 + dx, 504 + dy);
        PSortedDotList cls = AddDotToClass(nullptr, &a);
        cls = AddDotToClass(cls, &b);
        cls->alpha = 7;
        TBitmap dest;
        DrawDotClass(src, dest, LabelMap, cls, nullptr, true, true, 40, 0, 0);
        if (share > 0.8)
            EXPECT_DOUBLE_EQ(cls->alpha, ScaledAngleDeg(cls->dots->dots->swp, cls->dots->next->dots->swp, 1.0));
        else
            EXPECT_EQ(cls->alpha, 7);
        FreeDotClass(cls);
    }
}

TEST_F(OverlayTest, ClassOverlayPaintsMembersAndKeepsTheInput)
{
    TDot &round = Square(2, 300, 300, 310, 310);
    TDot &ragged = Square(3, 400, 300, 410, 310);
    round.iarea = 10;
    ragged.iarea = 21;
    ragged.roundness = 1.5;
    PSortedDotList cls = AddDotToClass(nullptr, &round);
    cls = AddDotToClass(cls, &ragged);
    cls->distance = 100;
    cls->isBlack = true;
    const TBitmap before(src);
    TBitmap dest;
    plat::NullProgress bar;
    bar.SetMax(1000);

    DrawDotClass(src, dest, LabelMap, cls, &bar, true, false, 0, 0, 0);
    EXPECT_EQ(Px(dest, 305, 305)[0], 77);
    EXPECT_EQ(Px(dest, 405, 305)[0], 100); // not round enough without AllShapes
    EXPECT_EQ(cls->iarea, 15u);
    EXPECT_EQ(bar.Position(), 1000);
    EXPECT_TRUE(src.Image() == before.Image());
    EXPECT_FALSE(dest.Image() == src.Image()); // the lattice is drawn

    DrawDotClass(src, dest, LabelMap, cls, &bar, true, true, 0, 0, 0);
    EXPECT_EQ(Px(dest, 405, 305)[0], 77);
    DrawDotClassOutline(src, dest, LabelMap, cls, &bar, true, 0);
    EXPECT_EQ(Px(dest, 403, 303)[0], 77); // off the lattice lines through (405, 305)
    EXPECT_EQ(Px(dest, 400, 305)[2], 255);

    // No class: a plain copy and the bar at its end.
    bar.SetPosition(3);
    DrawDotClass(src, dest, LabelMap, nullptr, &bar, true, true, 0, 0, 0);
    EXPECT_TRUE(dest.Image() == src.Image());
    EXPECT_EQ(bar.Position(), 1000);
    FreeDotClass(cls);
}

TEST_F(OverlayTest, FMResultCountsOnlyInsideTheFrame)
{
    // The default frame runs from (226, 216) to (1053, 807), right and bottom outside.
    TDot &d = Square(4, 1050, 300, 1056, 306);
    for (int x = 1050; x <= 1056; ++x)
        for (int y = 300; y <= 306; ++y)
            LabelMap[x][y] = 4;
    PSortedDotList cls = AddDotToClass(nullptr, &d);
    TBitmap dest;
    EXPECT_EQ(DrawFMResult(src, dest, LabelMap, cls, nullptr), 3 * 7);
    EXPECT_EQ(MeasFrame, (TRect{226, 216, 1053, 807}));
    EXPECT_EQ(cls->FMArea, 21);
    EXPECT_EQ(cls->edgelen, 0);
    EXPECT_EQ(Px(dest, 1051, 303)[0], 255);
    EXPECT_EQ(Px(dest, 1054, 303)[0], 100);
    FreeDotClass(cls);
    EXPECT_EQ(DrawFMResult(src, dest, LabelMap, nullptr, nullptr), 0);
}

TEST_F(OverlayTest, DiameterLabelText)
{
    EXPECT_EQ(DotDiameterText(1, 10), QStringLiteral("Ø:1.3mil"));
    EXPECT_EQ(DotDiameterText(0, 10), QStringLiteral("Ø:33.9µm"));
    EXPECT_EQ(DotDiameterText(2, 10), QStringLiteral("Ø:33.9µm"));
}

TEST(OverlayHelpers, UndercutThreshold)
{
    THist h;
    int dark = -1, bright = -1;
    EXPECT_EQ(UndercutThreshold(h, dark, bright), 128);
    EXPECT_EQ(dark, 128);
    EXPECT_EQ(bright, 128);
    h.Hist[60] = 500;
    EXPECT_EQ(UndercutThreshold(h, dark, bright), 60);
    EXPECT_EQ(dark, 60);
    EXPECT_EQ(bright, 60);
    // Two peaks: the threshold falls between them.
    h.Hist[200] = 400;
    h.Hist[61] = 300;
    h.Hist[199] = 300;
    const int t = UndercutThreshold(h, dark, bright);
    EXPECT_GT(t, 61);
    EXPECT_LT(t, 199);
    EXPECT_LT(dark, t);
    EXPECT_GT(bright, t);
}

TEST(OverlayHelpers, PlateTypesEqualIgnoresBrightnessContrast)
{
    TPlatetype a;
    a.Name = QStringLiteral("Film NEG");
    a.Light = QStringLiteral("00FF0040");
    a.Shutter = 7;
    TPlatetype b = a;
    b.BRCont = 5;
    EXPECT_TRUE(PlateTypesEqual(a, b));
    b.Light = QStringLiteral("00ff0040");
    EXPECT_FALSE(PlateTypesEqual(a, b));
    b = a;
    b.LEDPwr = 1;
    EXPECT_FALSE(PlateTypesEqual(a, b));
}

} // namespace
