// Dot detection, removal, inner dots and measurement on synthetic images
// whose answer is known.
#include "Analyze.h"
#include "Myimage_Hist.h"
#include "SysUtils.h"
#include "test_dots_images.h"
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <vector>

using namespace testimg;

namespace {

double ScaledDist(TPoint a, TPoint b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

std::vector<PDot> Dots(PDot list, int dark = -1)
{
    std::vector<PDot> v;
    for (PDot d = list; d; d = d->next)
        if (dark < 0 || d->isblack == (dark == 1))
            v.push_back(d);
    return v;
}

// Every label word carries no number or the number of a dot of the list.
void ExpectLabelsPointAtLiveDots(PDot list, const TBitmap &img)
{
    std::set<int> ids;
    for (PDot d = list; d; d = d->next) {
        ASSERT_FALSE(d->freed_);
        ids.insert(d->ID);
    }
    int bad = 0;
    for (int x = 0; x < img.Width(); ++x)
        for (int y = 0; y < img.Height(); ++y) {
            const int n = LabelMap[x][y] & LabelIDMask;
            if (n != 0 && !ids.count(n) && bad++ < 5)
                ADD_FAILURE() << "word at (" << x << ", " << y << ") carries " << n;
        }
    EXPECT_EQ(bad, 0);
}

class DotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAnalysis();
        FillThresholdMap(128);
    }
    PDot Detect(const TBitmap &img, int minSize = 12, int gapWhite = 0, int gapDark = 0)
    {
        overlay = img;
        AllDots = FindDots(img, overlay, LabelMap, ThresholdMap, 0, minSize, gapWhite, gapDark,
                           TRect{0, 0, img.Width(), img.Height()});
        return AllDots; // freed by the reset after the test
    }
    void TearDown() override { ResetAnalysis(); }
    int Label(int x, int y) const { return LabelMap[x][y]; }
    int Number(int x, int y) const { return LabelMap[x][y] & LabelIDMask; }
    void Block(TBitmap &b, int x0, int y0, int x1, int y1, int v = 0)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                SetGrey(b, x, y, v);
    }
    TBitmap overlay;
};

TEST_F(DotsTest, LoneDarkPixelMakesNoDotAndTheFirstDotIsNumberTwo)
{
    TBitmap img = Grey(64, 64, 255);
    SetGrey(img, 20, 20, 0);
    PDot list = Detect(img);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ID, 2);
    EXPECT_FALSE(list->isblack);
    EXPECT_TRUE(Dots(list, 1).empty());
    EXPECT_EQ(Label(20, 20), LabelDarkEdge); // edge flag only, no number
    EXPECT_EQ(Label(21, 20), LabelBrightEdge | 2);
    // The overlay shows the edges: dark side red, bright side yellow.
    const uint8_t *p = overlay.ScanLine(20) + 3 * 20;
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 255);
    p = overlay.ScanLine(20) + 3 * 21;
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 255);
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(overlay.ScanLine(40)[3 * 40], 255);
    ExpectLabelsPointAtLiveDots(list, img);
}

TEST_F(DotsTest, ChannelThreeReadsTheNextPixelsFirstByte)
{
    TBitmap img = Grey(64, 64, 255);
    Block(img, 20, 20, 24, 24);
    overlay = img;
    AllDots = FindDots(img, overlay, LabelMap, ThresholdMap, 3, 12, 0, 0, TRect{0, 0, 64, 64});
    const auto dark = Dots(AllDots, 1);
    ASSERT_EQ(dark.size(), 1u);
    EXPECT_EQ(dark[0]->Outrect.Left, 19);
    EXPECT_THROW(FindDots(img, overlay, LabelMap, ThresholdMap, 4, 12, 0, 0, TRect{0, 0, 64, 64}), ERangeError);
}

TEST_F(DotsTest, NoDarkPixelGivesBrightDotsOnly)
{
    const TBitmap img = Grey(64, 64, 200);
    PDot list = Detect(img);
    ASSERT_EQ(Dots(list).size(), 1u);
    EXPECT_FALSE(list->isblack);
    EXPECT_EQ(list->edgelen, 0);
    EXPECT_EQ(list->area, 60 * 62); // rows 1..60, columns 1..62 (the row end)
}

TEST_F(DotsTest, SinglePixelRunJoinsTheDotAbove)
{
    TBitmap img = Grey(64, 64, 255);
    Block(img, 10, 10, 14, 14);
    SetGrey(img, 12, 15, 0);
    PDot list = Detect(img);
    const auto dark = Dots(list, 1);
    ASSERT_EQ(dark.size(), 1u);
    EXPECT_EQ(Number(12, 15), dark[0]->ID);
    EXPECT_EQ(dark[0]->area + dark[0]->edgelen, 26);
    EXPECT_EQ(dark[0]->Outrect, (TRect{10, 10, 15, 15}));
}

TEST_F(DotsTest, DiagonalContactJoinsOnlyWithAGap)
{
    TBitmap img = Grey(64, 64, 255);
    Block(img, 10, 10, 14, 14);
    Block(img, 15, 15, 19, 19);
    EXPECT_EQ(Dots(Detect(img), 1).size(), 2u);
    ResetAnalysis();
    EXPECT_EQ(Dots(Detect(img, 12, 0, 1), 1).size(), 1u);
}

// A U whose arms meet in one row: the right arm starts higher (lower
// number), the left arm takes a run of the meeting row first and is then
// merged into the right one. No word may keep the merged arm's number.
TEST_F(DotsTest, ArmsMergeIntoOneDotWithOneNumber)
{
    TBitmap img = Grey(100, 60, 255);
    Block(img, 40, 5, 50, 30);  // right arm
    Block(img, 10, 8, 30, 30);  // left arm
    Block(img, 10, 31, 12, 31); // meeting row: a short run under the left arm,
    Block(img, 15, 31, 60, 31); // then one under both arms
    PDot list = Detect(img);
    const auto dark = Dots(list, 1);
    ASSERT_EQ(dark.size(), 1u);
    const int id = dark[0]->ID;
    EXPECT_EQ(Number(11, 31), id);
    EXPECT_EQ(Number(20, 20), id);
    EXPECT_EQ(Number(45, 20), id);
    EXPECT_EQ(dark[0]->area + dark[0]->edgelen, 11 * 26 + 21 * 23 + 3 + 46);
    ExpectLabelsPointAtLiveDots(list, img);
}

TEST_F(DotsTest, SmallDotIsGivenToItsSurroundings)
{
    TBitmap img = Grey(64, 64, 255);
    Block(img, 20, 20, 24, 24); // 25 pixels
    PDot list = Detect(img, 30);
    EXPECT_TRUE(Dots(list, 1).empty());
    for (int y = 20; y <= 24; ++y)
        for (int x = 20; x <= 24; ++x)
            ASSERT_EQ(Number(x, y), 2);
    // Wholly surrounded, its pixels and the edge around it become interior.
    EXPECT_EQ(Label(22, 22), 2);
    EXPECT_EQ(Label(20, 20), 2);
    EXPECT_EQ(Label(19, 19), 2);
    ExpectLabelsPointAtLiveDots(list, img);
}

TEST_F(DotsTest, RemoveSmallDotsMayRemoveTheFirstDot)
{
    TBitmap img = Grey(64, 64, 255);
    Block(img, 1, 1, 5, 5);       // first run of the first row: dot 2, kept by detection
    Block(img, 30, 30, 36, 36);   // 49 pixels
    PDot list = Detect(img);
    ASSERT_EQ(list->ID, 2);
    ASSERT_TRUE(list->isblack);
    list = RemoveSmallDots(list, LabelMap, 30);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ID, 3);
    EXPECT_EQ(Dots(list, 1).size(), 1u);
    EXPECT_EQ(Number(3, 3), 3);
    ExpectLabelsPointAtLiveDots(list, img);
}

TEST_F(DotsTest, AbsorbedDotWithoutNeighbourLosesItsNumber)
{
    dotpool::NewArena();
    PDot d = dotpool::Alloc();
    d->ID = 9;
    d->Outrect = TRect{100, 100, 102, 101};
    for (int x = 100; x <= 102; ++x)
        for (int y = 100; y <= 101; ++y)
            LabelMap[x][y] = static_cast<uint16_t>(9 | (x == 101 ? 0 : LabelDarkEdge));
    AbsorbDot(d, d, LabelMap);
    EXPECT_EQ(Label(100, 100), LabelDarkEdge);
    EXPECT_EQ(Label(101, 100), 0);
    dotpool::Free(d);
}

// A dark ring around a bright square hole: the hole is the ring's inner
// dot, and the ring measures as the whole disc.
TEST_F(DotsTest, RingEnclosesItsInnerDot)
{
    TBitmap img = Grey(120, 120, 255);
    Disc(img, 60, 60, 20, 0);
    Block(img, 55, 55, 64, 64, 255);
    const TBitmap full = [] {
        TBitmap b = Grey(120, 120, 255);
        Disc(b, 60, 60, 20, 0);
        return b;
    }();
    int discPixels = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            discPixels += GreyAt(full, x, y) == 0;

    PDot list = Detect(img);
    const auto dark = Dots(list, 1), bright = Dots(list, 0);
    ASSERT_EQ(dark.size(), 1u);
    ASSERT_EQ(bright.size(), 2u);
    PDot ring = dark[0], hole = bright[1], ground = bright[0];
    MarkInnerDots(list, LabelMap);
    ASSERT_NE(ring->InnerDots, nullptr);
    EXPECT_EQ(ring->InnerDots->aDot, hole);
    EXPECT_TRUE(ring->InnerDots->isInner);
    EXPECT_EQ(ring->InnerDots->next, nullptr);
    EXPECT_EQ(ground->InnerDots, nullptr); // the ring touches the hole
    MarkInnerDotsOpen(list, LabelMap);
    int groundInner = 0;
    for (PSDotList e = ground->InnerDots; e; e = e->next)
        ++groundInner;
    EXPECT_EQ(groundInner, 2);

    int size = 0, edge = 0;
    MeasureDot(ring, img, LabelMap, 255, 0, size, edge);
    EXPECT_EQ(size + edge, discPixels - 1); // the lone top pixel makes no run
    EXPECT_EQ(ring->iedge, 4 * 10 + 4); // the ring's edge around the hole is enclosed
    EXPECT_EQ(ring->iarea, hole->area + hole->edgelen); // level 255: only the hole counts
    EXPECT_EQ(ring->swp, (TPoint{60, 60}));
    EXPECT_EQ(Label(65, 60), LabelEdgeMask | ring->ID);
    EXPECT_EQ(Label(60, 40), LabelDarkEdge);
}

TEST_F(DotsTest, DiscGivesOneDotOfItsSizeAndCentre)
{
    TBitmap img = Grey(200, 160, 230);
    Disc(img, 100, 80, 12, 40);
    int pixels = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 200; ++x)
            pixels += GreyAt(img, x, y) == 40;
    PDot list = Detect(img);
    list = RemoveSmallDots(list, LabelMap, 12);
    MarkInnerDotsOpen(list, LabelMap);
    const auto dark = Dots(list, 1);
    ASSERT_EQ(dark.size(), 1u);
    int size = 0, edge = 0;
    MeasureDot(dark[0], img, LabelMap, 255, 0, size, edge);
    EXPECT_EQ(size + edge, pixels - 1); // the lone top pixel makes no run of two
    EXPECT_EQ(Label(100, 68), LabelDarkEdge);
    EXPECT_EQ(dark[0]->swp, (TPoint{100, 80}));
    EXPECT_EQ(dark[0]->MeanGray, 40);
    EXPECT_EQ(dark[0]->StdGray, 0);
    EXPECT_NEAR(dark[0]->Slur, 12, 1);
    EXPECT_LT(dark[0]->roundness, 0.6);
    EXPECT_NEAR(ScaledDist(dark[0]->Slurk, dark[0]->swp), 12, 1.5);
    EXPECT_GT(dark[0]->radius, 0.5); // squared fill of the inscribed circle
    EXPECT_LE(dark[0]->radius, 1.0);
}

TEST_F(DotsTest, MeasureCountsInteriorAndOutline)
{
    TBitmap img = Grey(64, 64, 255);
    Block(img, 20, 20, 24, 24, 10);
    PDot list = Detect(img);
    const auto dark = Dots(list, 1);
    ASSERT_EQ(dark.size(), 1u);
    int size = 0, edge = 0;
    MeasureDot(dark[0], img, LabelMap, 255, 0, size, edge);
    EXPECT_EQ(size, 9);
    EXPECT_EQ(edge, 16);
    EXPECT_EQ(dark[0]->iarea, 0);
    EXPECT_EQ(dark[0]->MeanGray, 10);
    MeasureDot(dark[0], img, LabelMap, 5, 0, size, edge);
    EXPECT_EQ(dark[0]->iarea, 9);
    MeasureDot(nullptr, img, LabelMap, 5, 0, size, edge);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(edge, 0);

    LastThLimit = 128;
    SurfaceCorrection = 1.0;
    SetMeasuredSize(dark[0], 9, 16, true);
    EXPECT_EQ(dark[0]->fsize, 1); // 9 - 16 x 128 / 256
    EXPECT_EQ(dark[0]->fedge, 16);
    SetMeasuredSize(dark[0], 9, 16, false);
    EXPECT_EQ(dark[0]->fsize, 9);
    LastThLimit = 256;
}

TEST_F(DotsTest, OneInteriorPixelGivesItsGreyAndNoSpread)
{
    TBitmap img = Grey(20, 20, 90);
    dotpool::NewArena();
    PDot d = dotpool::Alloc();
    d->ID = 5;
    d->Outrect = TRect{4, 4, 6, 6};
    for (int x = 4; x <= 6; ++x)
        for (int y = 4; y <= 6; ++y)
            LabelMap[x][y] = 5 | LabelDarkEdge;
    LabelMap[5][5] = 5;
    int size = 0, edge = 0;
    MeasureDot(d, img, LabelMap, 255, 0, size, edge);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(edge, 8);
    EXPECT_EQ(d->MeanGray, 90);
    EXPECT_EQ(d->StdGray, 0);
    EXPECT_EQ(d->swp, (TPoint{5, 5}));
    dotpool::Free(d);
}

TEST_F(DotsTest, NumbersStopBelowTheLimitAndLeaveRoomForMarkers)
{
    // 2 x 2 specks: every one takes a number and is removed at once.
    TBitmap img = Grey(1280, 1024, 255);
    for (int y = 2; y < 1018; y += 4)
        for (int x = 2; x < 1274; x += 4)
            Block(img, x, y, x + 1, y + 1);
    DetectionCutRow = -1;
    PDot list = Detect(img);
    EXPECT_EQ(NextDotID, DetectionIDLimit);
    // The numbers 2..16000 go to 50 rows of 318 specks and 99 of the next
    // row: the first one refused is on row 202, which the reading is told.
    EXPECT_EQ(DetectionCutRow, 202);
    int maxNumber = 0;
    for (int x = 0; x < 1280; ++x)
        for (int y = 0; y < 1024; ++y)
            maxNumber = std::max(maxNumber, Number(x, y));
    EXPECT_LE(maxNumber, DetectionIDLimit);
    ExpectLabelsPointAtLiveDots(list, img);
    // A picture within the limits leaves the row as it was.
    ResetAnalysis();
    DetectionCutRow = -1;
    Detect(Grey(1280, 1024, 255));
    EXPECT_EQ(DetectionCutRow, -1);
}

TEST_F(DotsTest, NoisyImageKeepsEveryLabelOnALiveDot)
{
    std::mt19937 rng(7);
    TBitmap img(400, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            SetGrey(img, x, y, (rng() % 100 < 45) ? 0 : 255);
    PDot list = Detect(img, 12, 1, 1);
    ExpectLabelsPointAtLiveDots(list, img);
    list = RemoveSmallDots(list, LabelMap, 40);
    ExpectLabelsPointAtLiveDots(list, img);
    MarkInnerDots(list, LabelMap);
    MarkInnerDotsOpen(list, LabelMap);
    for (PDot d = list; d; d = d->next) {
        int size = 0, edge = 0;
        MeasureDot(d, img, LabelMap, 255, 0, size, edge);
    }
}

// A full frame of about 13,000 dots: detected in one pass, each dot once.
TEST_F(DotsTest, ThirteenThousandDotsAtPeriodTen)
{
    TBitmap img = Grey(1280, 1024, 255);
    int inside = 0;
    for (int y = 0; y < 1024; y += 10)
        for (int x = 0; x < 1280; x += 10) {
            Disc(img, x + 4.5, y + 4.5, 3.2, 0);
            inside += x >= 10 && y >= 10 && x + 10 <= 1270 && y + 10 <= 1010;
        }
    PDot list = Detect(img);
    list = RemoveSmallDots(list, LabelMap, 12);
    MarkInnerDotsOpen(list, LabelMap);
    int whole = 0, dark = 0;
    for (PDot d = list; d; d = d->next) {
        if (!d->isblack)
            continue;
        ++dark;
        int size = 0, edge = 0;
        MeasureDot(d, img, LabelMap, 255, 0, size, edge);
        whole += !d->border && size + edge == 32;
    }
    EXPECT_GE(dark, 12900);
    EXPECT_LE(dark, 13107);
    EXPECT_GE(whole, inside);
    EXPECT_EQ(ClosedDotCount, dark - (list->isblack ? 1 : 0));
    ExpectLabelsPointAtLiveDots(list, img);
}

// A 50 % halftone at period 40 and 15 degrees: the dark dots cover the drawn
// dot area within one percentage point.
TEST_F(DotsTest, HalftoneCoverageMatchesTheDrawnArea)
{
    const TBitmap img = Halftone(1280, 1024, 40, 15, 0.5);
    long drawn = 0;
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1280; ++x)
            drawn += GreyAt(img, x, y) == 0;
    PDot list = Detect(img);
    list = RemoveSmallDots(list, LabelMap, 12);
    MarkInnerDotsOpen(list, LabelMap);
    long measured = 0;
    int dark = 0;
    for (PDot d = list; d; d = d->next) {
        int size = 0, edge = 0;
        MeasureDot(d, img, LabelMap, 255, 0, size, edge);
        if (d->isblack) {
            measured += size + edge;
            ++dark;
        }
    }
    const double area = 1280.0 * 1024.0;
    EXPECT_NEAR(drawn / area, 0.5, 0.01);
    EXPECT_NEAR(measured / area, drawn / area, 0.01);
    EXPECT_GT(dark, 1280 * 1024 / 1600 - 60);
}

} // namespace
