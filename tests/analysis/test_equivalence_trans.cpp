// The Transmission analysis' inner-dot search against a plain one that
// reads each dot's rectangle row by row, as the rule is written: the faster
// reading must give every dot the same inner dots in the same order.
#include "../../bench/FrameDefs.h"
#include "Analyze.h"
#include "Analyze_DotIndex.h"
#include "Analyze_Dots.h"
#include "Myimage_Hist.h"
#include "test_dots_images.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace dotdetail {
void AllowShuffleInstructions(bool allow);
}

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

using InnerLists = std::vector<std::vector<int>>;

InnerLists ListsOf(PDot list)
{
    InnerLists lists;
    for (PDot d = list; d; d = d->next) {
        lists.emplace_back();
        for (PSDotList e = d->InnerDots; e; e = e->next)
            lists.back().push_back(e->aDot ? e->aDot->ID : -1);
    }
    return lists;
}

void ForgetSearch(PDot list)
{
    for (PDot d = list; d; d = d->next) {
        DisposeSDotList(d->InnerDots);
        d->InnerDots = nullptr;
        d->IDSearch = false;
    }
}

// The search with and without the instructions chosen at run time against
// the plain one; the plain lists hold at least minInner entries.
void ExpectSameSearch(PDot list, size_t minInner)
{
    ForgetSearch(list);
    PlainMarkInnerDotsOpen(list, LabelMap);
    const InnerLists plain = ListsOf(list);
    size_t inner = 0;
    for (const auto &l : plain)
        inner += l.size();
    EXPECT_GE(inner, minInner);
    for (const bool chosen : {true, false}) {
        SCOPED_TRACE(chosen);
        dotdetail::AllowShuffleInstructions(chosen);
        ForgetSearch(list);
        MarkInnerDotsOpen(list, LabelMap);
        EXPECT_TRUE(ListsOf(list) == plain);
    }
    dotdetail::AllowShuffleInstructions(true);
}

// Detects and removes small dots in a frame, then compares both searches.
void ExpectSameInnerDots(const TBitmap &frame, bool adaptive, size_t minInner)
{
    ResetAnalysis();
    if (adaptive) {
        int contrast = 0, dark = 0;
        AdaptiveThreshold(frame, 35, 0, 170, contrast, dark, false, false, 256);
    } else
        FillThresholdMap(128);
    TBitmap overlay = frame;
    AllDots = FindDots(frame, overlay, LabelMap, ThresholdMap, 0, MinObjSize, 0, 0,
                       TRect{0, 0, frame.Width(), frame.Height()});
    AllDots = RemoveSmallDots(AllDots, LabelMap, MinObjSize);
    ExpectSameSearch(AllDots, minInner);
    ResetAnalysis();
}

TEST(EquivalenceTransmission, InnerDotsOfTheBenchmarkFrames)
{
    for (const int period : {10, 40, 68}) {
        SCOPED_TRACE(period);
        ExpectSameInnerDots(testsupport::MakeHalftone(kbench::FrameWidth, kbench::FrameHeight,
                                                      kbench::HalftoneSpecOf(period, kbench::StandardNoise(period))),
                            true, 200);
    }
}

// Rings, dots in holes and random specks: inner dots nested several deep,
// numbers met in many columns before their first row, rectangles at the map's
// borders.
TEST(EquivalenceTransmission, InnerDotsOfNestedAndRandomShapes)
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
}

// Random words in random rectangles: each number in a few short runs of
// edge and plain words (the same number again further down a column), some
// numbers without a dot, columns of every length up to a few vectors and
// rectangles reaching the map's last row and column.
TEST(EquivalenceTransmission, InnerDotsOfRandomWords)
{
    std::mt19937 rng(11);
    ResetAnalysis();
    std::vector<std::unique_ptr<TDot>> dots;
    PDot head = nullptr, tail = nullptr;
    const uint16_t edges[] = {0, LabelBrightEdge, LabelDarkEdge, LabelEdgeMask};
    for (int i = 0; i < 600; ++i) {
        auto d = std::make_unique<TDot>();
        d->ID = static_cast<uint16_t>(2 + i);
        const bool whole = i == 0 || i == 300;
        const int w = whole ? WordMapWidth : 1 + int(rng() % (i < 30 ? 400 : 40));
        const int h = whole ? WordMapHeight : int(rng() % (i < 30 ? 300 : 70));
        const int x = whole ? 0 : int(rng() % (WordMapWidth - w + 1)), y = whole ? 0 : int(rng() % (WordMapHeight - h));
        d->Outrect = TRect{x, y, x + w, y + h};
        // (the numbers 2..601 have dots, up to 700 occur)
        for (int k = int(rng() % 4); k > 0; --k) {
            const int px = x + int(rng() % w), py = y + int(rng() % std::max(h, 1));
            const int n = rng() % 8 ? d->ID : 2 + int(rng() % 700);
            for (int j = int(rng() % 3); j >= 0 && py + j < WordMapHeight; --j)
                LabelMap[px][py + j] = static_cast<uint16_t>(n | edges[rng() % 4]);
        }
        (tail ? tail->next : head) = d.get();
        tail = d.get();
        dots.push_back(std::move(d));
    }
    ExpectSameSearch(head, 500);
    ForgetSearch(head);
    ResetAnalysis();
}

// The enclosed search appends to the lists a dot already has: running it a
// second time, or once more for one dot, adds no entry twice.
TEST(EquivalenceTransmission, RepeatedInnerSearchAddsNothingTwice)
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
    const InnerLists once = ListsOf(AllDots);
    size_t inner = 0;
    for (const auto &l : once)
        inner += l.size();
    EXPECT_GE(inner, 10u);
    MarkInnerDots(AllDots, LabelMap);
    for (PDot d = AllDots; d; d = d->next)
        FindInnerDots(AllDots, d, LabelMap);
    EXPECT_TRUE(ListsOf(AllDots) == once);
    ResetAnalysis();
}

} // namespace
