// The Transmission analysis' inner-dot search against a plain one that
// reads each dot's rectangle row by row, as the rule is written: the faster
// reading must give every dot the same inner dots in the same order.
#include "FrameDefs.h"
#include "Analyze.h"
#include "Analyze_DotIndex.h"
#include "Analyze_Dots.h"
#include "Myimage_Hist.h"
#include "Analyze_Drivers.h"
#include "HandDots.h"
#include "test_dots_images.h"
#include "cpu_levels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Row by row over the rectangle: every edge word with another number, the
// first time that number is met, adds its dot if the dot lies inside.
void PlainMarkInnerDotsOpen(PDot list, const TWordMap &labels)
{
    dotindex::Table index;
    index.Build(list);
    for (PDot d = list; d; d = d->next) {
        if (d->IDSearch)
            continue;
        DisposeSDotList(d->InnerDots);
        d->InnerDots = nullptr;
        d->IDSearch = true;
        std::vector<bool> seen(MaxLabelID + 1, false);
        PSDotList tail = nullptr;
        const int x0 = std::max(d->Outrect.Left, 1), x1 = std::min(d->Outrect.Right, WordMapWidth - 1);
        const int y0 = std::max(d->Outrect.Top, 1), y1 = std::min(d->Outrect.Bottom, WordMapHeight - 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const uint16_t w = labels[x][y];
                const int n = w & LabelIDMask;
                if (!(w & LabelEdgeMask) || n == d->ID || seen[n])
                    continue;
                seen[n] = true;
                PDot e = index(n);
                if (!e)
                    continue;
                const TRect &o = d->Outrect, &i = e->Outrect;
                auto in = [&](int px, int py) { return px >= o.Left && px < o.Right && py >= o.Top && py < o.Bottom; };
                if (!in(i.Left, i.Top) || !in(i.Right, i.Bottom))
                    continue;
                PSDotList entry = NewSDotListItem(e, nullptr);
                entry->isInner = true;
                (tail ? tail->next : d->InnerDots) = entry;
                tail = entry;
            }
    }
}

using testimg::ForgetInnerDots;
using testimg::InnerLists;
using testimg::InnerListsOf;

// The search at the level in force against the plain one; the plain lists
// hold at least minInner entries. With the area a detection rewrote, the
// search that reads only the dots' rectangles there gives them too.
void ExpectSameSearch(PDot list, size_t minInner, const TRect *rewritten = nullptr)
{
    ForgetInnerDots(list);
    PlainMarkInnerDotsOpen(list, LabelMap);
    const InnerLists plain = InnerListsOf(list);
    size_t inner = 0;
    for (const auto &l : plain)
        inner += l.size();
    EXPECT_GE(inner, minInner);
    ForgetInnerDots(list);
    MarkInnerDotsOpen(list, LabelMap);
    EXPECT_TRUE(InnerListsOf(list) == plain);
    if (rewritten) {
        ForgetInnerDots(list);
        MarkInnerDotsOpen(list, LabelMap, rewritten);
        EXPECT_TRUE(InnerListsOf(list) == plain) << "after the detection";
    }
}

// Detects and removes small dots in a frame (runs joined across gaps of
// gapWhite and gapDark pixels), then compares the searches. Without a reset
// the map keeps the words of the detection before outside the frame,
// numbers the new dots carry too.
void ExpectSameInnerDots(const TBitmap &frame, bool adaptive, size_t minInner, bool reset = true, int gapWhite = 0,
                         int gapDark = 0)
{
    if (reset)
        ResetAnalysis();
    if (adaptive) {
        int contrast = 0, dark = 0;
        AdaptiveThreshold(frame, 35, 0, 170, contrast, dark, false, false, 256);
    } else
        FillThresholdMap(128);
    TBitmap overlay = frame;
    TRect rewritten;
    AllDots = FindDots(frame, overlay, LabelMap, ThresholdMap, 0, MinObjSize, gapWhite, gapDark,
                       TRect{0, 0, frame.Width(), frame.Height()}, true, &rewritten);
    AllDots = RemoveSmallDots(AllDots, LabelMap, MinObjSize);
    // What the search after a detection relies on: in the rewritten area a
    // dot's number lies only within its rectangle and the words it took over.
    dotindex::Table index;
    index.Build(AllDots);
    int outside = 0;
    for (int x = rewritten.Left; x <= rewritten.Right; ++x)
        for (int y = rewritten.Top; y <= rewritten.Bottom; ++y)
            if (const PDot d = index(LabelMap[x][y] & LabelIDMask)) {
                const TRect &o = d->Outrect, &l = d->labels_;
                outside += !(x >= o.Left && x <= o.Right && y >= o.Top && y <= o.Bottom) &&
                           !(x >= l.Left && x <= l.Right && y >= l.Top && y <= l.Bottom);
            }
    EXPECT_EQ(outside, 0);
    ExpectSameSearch(AllDots, minInner, &rewritten);
}

// Every test of the suite at every processor level.
class EquivalenceTransmission : public testlevels::LevelTest {};

TEST_P(EquivalenceTransmission, InnerDotsOfTheBenchmarkFrames)
{
    for (const int period : {10, 40, 68}) {
        SCOPED_TRACE(period);
        ExpectSameInnerDots(testsupport::MakeHalftone(kbench::FrameWidth, kbench::FrameHeight,
                                                      kbench::HalftoneLayoutOf(period, kbench::StandardNoise(period))),
                            true, 200);
    }
    // Runs joined across gaps, as the surface mode joins them.
    SCOPED_TRACE("gaps");
    ExpectSameInnerDots(testsupport::MakeHalftone(kbench::FrameWidth, kbench::FrameHeight,
                                                  kbench::HalftoneLayoutOf(40, kbench::StandardNoise(40))),
                        true, 200, true, 3, 2);
    ResetAnalysis();
}

// Rings, dots in holes and random specks: inner dots nested several deep,
// numbers met in many columns before their first row, rectangles at the map's
// borders.
TEST_P(EquivalenceTransmission, InnerDotsOfNestedAndRandomShapes)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const int w = round == 3 ? ImageWidth : 200 + 40 * round, h = round == 3 ? ImageHeight : 150 + 30 * round;
        TBitmap img = testimg::Grey(w, h, 230);
        for (int i = 0; i < 25; ++i) {
            const int cx = rng() % w, cy = rng() % h, r = 6 + rng() % 30;
            for (int k = r, v = 20; k > 2; k -= 4, v = 250 - v)
                testimg::Disc(img, cx, cy, k, v);
        }
        for (int i = 0; i < w * h / 40; ++i)
            testimg::SetGrey(img, rng() % w, rng() % h, rng() % 2 ? 10 : 250);
        ExpectSameInnerDots(img, false, 20);
    }
    ResetAnalysis();
}

// A map that holds other words around the frame a detection scans (words
// left from before, carrying the numbers of the new dots too): the search
// after the detection reads them where the detection did not write.
TEST_P(EquivalenceTransmission, InnerDotsWithOtherWordsAroundTheFrame)
{
    std::mt19937 rng(7);
    const uint16_t edges[] = {0, LabelBrightEdge, LabelDarkEdge, LabelEdgeMask};
    ResetAnalysis();
    for (int x = 0; x < WordMapWidth; ++x)
        for (int y = 0; y < WordMapHeight; ++y)
            if ((x < 3 || y < 3 || x > ImageWidth - 5 || y > ImageHeight - 6) && rng() % 3 == 0)
                LabelMap[x][y] = static_cast<uint16_t>((2 + rng() % 900) | edges[rng() % 4]);
    ExpectSameInnerDots(testsupport::MakeHalftone(kbench::FrameWidth, kbench::FrameHeight,
                                                  kbench::HalftoneLayoutOf(40, kbench::StandardNoise(40))),
                        true, 200, false);
    // A smaller frame over the words of the whole one.
    TBitmap img = testimg::Grey(300, 200, 230);
    for (int i = 0; i < 20; ++i)
        for (int k = 6 + int(rng() % 30), v = 20; k > 2; k -= 4, v = 250 - v)
            testimg::Disc(img, int(rng() % 300), int(rng() % 200), k, v);
    ExpectSameInnerDots(img, false, 10, false);
    ResetAnalysis();
}

// Tiles repeated with a short cycle of grey levels: slanted stripes that
// join into ragged dots whose rectangles overlap many times over, dots that
// took over the pixels of removed ones beyond their rectangles, and small
// dots inside many rectangles.
TEST_P(EquivalenceTransmission, InnerDotsOfRaggedTextures)
{
    struct Texture {
        int tw, th;
        std::vector<uint8_t> levels;
        size_t minInner;
    };
    const Texture textures[] = {{29, 47, {32, 123, 96, 166, 36}, 0},
                                {10, 29, {152, 153, 176, 66, 242, 235, 28, 130, 151}, 1000},
                                {18, 16, {174, 170, 98, 24, 46, 184, 114, 107, 158, 146}, 200}};
    for (const Texture &t : textures) {
        SCOPED_TRACE(t.tw);
        ExpectSameInnerDots(kbench::TileFrame(640, 512, t.tw, t.th, t.levels), true, t.minInner);
    }
    ResetAnalysis();
}

// Random words in random rectangles: owners of every height up to a few
// vectors (columns of every length, some reaching the map's last row and
// column) hold small dots whose number is met at one word only, others in a
// few runs of edge and plain words (the same number again further down a
// column), and words of numbers without a dot.
TEST_P(EquivalenceTransmission, InnerDotsOfRandomWords)
{
    std::mt19937 rng(11);
    ResetAnalysis();
    testimg::HandDots dots;
    const auto add = [&](TRect r) { return dots.Add(r); };
    const uint16_t edges[] = {0, LabelBrightEdge, LabelDarkEdge, LabelEdgeMask};
    add(TRect{0, 0, WordMapWidth, WordMapHeight});
    for (int i = 0; i < 60; ++i) {
        const int w = 2 + int(rng() % 200), h = 2 + int(rng() % (i < 30 ? 40 : 120));
        const int x = i % 7 == 0 ? WordMapWidth - w : int(rng() % (WordMapWidth - w + 1));
        const int y = i % 5 == 0 ? WordMapHeight - h : int(rng() % (WordMapHeight - h + 1));
        const PDot owner = add(TRect{x, y, x + w, y + h});
        for (int k = 0; k < 12; ++k) {
            // one word, or a few runs, inside the owner
            const int px = x + 1 + int(rng() % (w - 1)), py = y + 1 + int(rng() % (h - 1));
            const PDot inner = add(TRect{px, py, std::min(px + 1, x + w - 1), std::min(py + 1, y + h - 1)});
            if (k % 2 == 0) {
                LabelMap[px][py] = static_cast<uint16_t>(inner->ID | edges[1 + rng() % 3]);
                continue;
            }
            for (int runs = 1 + int(rng() % 3); runs > 0; --runs) {
                const int rx = x + int(rng() % w), ry = y + int(rng() % h);
                const int n = rng() % 6 == 0 ? 2 + int(rng() % 2000) : rng() % 2 ? inner->ID : owner->ID;
                for (int j = int(rng() % 4); j >= 0 && ry + j < WordMapHeight; --j)
                    LabelMap[rx][ry + j] = static_cast<uint16_t>(n | edges[rng() % 4]);
            }
        }
    }
    ExpectSameSearch(dots.Head(), 500);
    // As a detection leaves them, the words a dot's number carries outside
    // its rectangle are words it took over, within the extent it keeps of
    // them: the search that trusts those extents gives the same lists.
    for (int x = 0; x < WordMapWidth; ++x)
        for (int y = 0; y < WordMapHeight; ++y) {
            const size_t n = LabelMap[x][y] & LabelIDMask;
            if (n < 2 || n >= 2 + dots.Size())
                continue;
            TDot &d = dots.Numbered(n);
            TRect &l = d.labels_;
            if (x >= d.Outrect.Left && x <= d.Outrect.Right && y >= d.Outrect.Top && y <= d.Outrect.Bottom)
                continue;
            l = l.Right < l.Left ? TRect{x, y, x, y}
                                 : TRect{std::min(l.Left, x), std::min(l.Top, y), std::max(l.Right, x), std::max(l.Bottom, y)};
        }
    const TRect whole{0, 0, WordMapWidth - 1, WordMapHeight - 1};
    ExpectSameSearch(dots.Head(), 500, &whole);
    ResetAnalysis();
}

// The enclosed search appends to the lists a dot already has: running it a
// second time, or once more for one dot, adds no entry twice.
TEST_P(EquivalenceTransmission, RepeatedInnerSearchAddsNothingTwice)
{
    TBitmap img = testimg::Grey(400, 300, 230);
    for (int cy = 50; cy < 300; cy += 100)
        for (int cx = 50; cx < 400; cx += 100)
            for (int y = cy - 30; y <= cy + 30; ++y) // square rings with a square hole
                for (int x = cx - 30; x <= cx + 30; ++x)
                    testimg::SetGrey(img, x, y, std::max(std::abs(x - cx), std::abs(y - cy)) < 12 ? 230 : 20);
    ResetAnalysis();
    FillThresholdMap(128);
    TBitmap overlay = img;
    AllDots = FindDots(img, overlay, LabelMap, ThresholdMap, 0, MinObjSize, 0, 0, TRect{0, 0, img.Width(), img.Height()});
    MarkInnerDots(AllDots, LabelMap);
    const InnerLists once = InnerListsOf(AllDots);
    size_t inner = 0;
    for (const auto &l : once)
        inner += l.size();
    EXPECT_GE(inner, 10u);
    MarkInnerDots(AllDots, LabelMap);
    for (PDot d = AllDots; d; d = d->next)
        FindInnerDots(AllDots, d, LabelMap);
    EXPECT_TRUE(InnerListsOf(AllDots) == once);
    ResetAnalysis();
}

} // namespace

KAVR_AT_EVERY_LEVEL(EquivalenceTransmission);
