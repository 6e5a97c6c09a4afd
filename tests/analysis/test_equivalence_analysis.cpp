// The Transmission analysis of the benchmark frames gives the same dots,
// classes and numbers however often it runs and whatever ran before it: the
// look-up tables, pools and scratch state that keep it fast must never carry
// anything from one analysis into the next.
#include "FrameDefs.h"
#include "Analyze.h"
#include "Analyze_Dots.h"
#include "Analyze_Drivers.h"
#include "Myimage_Hist.h"
#include "cpu_levels.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using kbench::FrameHeight;
using kbench::FrameWidth;

TBitmap Frame(int period)
{
    return testsupport::MakeHalftone(FrameWidth, FrameHeight,
                                     kbench::HalftoneLayoutOf(period, kbench::StandardNoise(period)));
}

// Everything an analysis leaves that a result is made of.
struct Outcome {
    int meanThreshold = 0;
    uint16_t nextID = 0;
    std::vector<std::tuple<int, int, int, int, int, int, int, int, int, int, int, bool, int, int, double, double>> dots;
    std::vector<std::tuple<int, int, int, int, double, double, double, bool, int>> classes;
    std::vector<uint16_t> labels, thresholds;
    int biggest = -1;

    bool operator==(const Outcome &) const = default;
};

Outcome Analyse(const TBitmap &frame)
{
    ResetAnalysis();
    int contrast = 0, dark = 0;
    AdaptiveThreshold(frame, 35, 0, 170, contrast, dark, false, false, 256);
    TBitmap overlay = frame;
    AnalyseDots(frame, overlay, 0, nullptr, 0, false);
    Outcome o;
    o.meanThreshold = MeanThreshold;
    o.nextID = NextDotID;
    for (PDot d = AllDots; d; d = d->next)
        o.dots.emplace_back(d->ID, d->area, d->edgelen, d->fsize, d->fedge, d->Slur, d->swp.X, d->swp.Y,
                            d->Outrect.Left, d->Outrect.Top, d->Outrect.Right * 10000 + d->Outrect.Bottom,
                            d->isblack, d->MeanGray, d->StdGray, d->radius, d->roundness);
    for (PSortedDotList c = DotClasses; c; c = c->next)
        o.classes.emplace_back(c->Count, c->area, c->edgelen, c->slur, c->distance, c->alpha, c->radius, c->isBlack,
                               c->center ? c->center->ID : -1);
    o.biggest = BiggestDot ? BiggestDot->ID : -1;
    for (int x = 0; x < WordMapWidth; ++x) {
        o.labels.insert(o.labels.end(), LabelMap[x], LabelMap[x] + WordMapHeight);
        o.thresholds.insert(o.thresholds.end(), ThresholdMap[x], ThresholdMap[x] + WordMapHeight);
    }
    ResetAnalysis();
    return o;
}

// Every test of the suite at every processor level.
class EquivalenceAnalysis : public testlevels::LevelTest {};

TEST_P(EquivalenceAnalysis, SameResultsOnEveryRunWhateverRanBefore)
{
    const TBitmap coarse = Frame(40), fine = Frame(10), wide = Frame(68);
    const Outcome first = Analyse(coarse);
    ASSERT_FALSE(first.dots.empty());
    ASSERT_FALSE(first.classes.empty()); // the 40 px screen yields a class
    EXPECT_TRUE(first == Analyse(coarse));

    const Outcome fineFirst = Analyse(fine);
    const Outcome wideFirst = Analyse(wide);
    EXPECT_TRUE(first == Analyse(coarse)) << "after the fine and the wide frame";
    EXPECT_TRUE(wideFirst == Analyse(wide)) << "after the coarse frame";
    EXPECT_TRUE(fineFirst == Analyse(fine)) << "after the wide frame";
}

// The fine frame of the benchmarks carries about 13,000 dots: detection must
// finish it without reaching the dot limit, or the benchmark times less work.
TEST_P(EquivalenceAnalysis, FineFrameStaysBelowTheDotLimit)
{
    const Outcome o = Analyse(Frame(10));
    EXPECT_LT(o.nextID, DetectionIDLimit);
    EXPECT_GT(o.dots.size(), 12000u);
    EXPECT_LT(o.dots.size(), size_t(MaxClosedDots));
}

// Detection reads the threshold map in bands of rows copied out of it; the
// edge pixels it paints into the overlay as it scans must follow the edge
// rule with the threshold of their own entry, for a map that differs from
// entry to entry.
TEST_P(EquivalenceAnalysis, ScanReadsEveryPixelsOwnThreshold)
{
    const TBitmap frame = Frame(40);
    ResetAnalysis();
    for (int x = 0; x < WordMapWidth; ++x)
        for (int y = 0; y < WordMapHeight; ++y)
            ThresholdMap[x][y] = uint16_t(90 + (x * 7 + y * 13) % 80);
    TBitmap overlay(frame.Width(), frame.Height());
    AllDots = FindDots(frame, overlay, LabelMap, ThresholdMap, 0, MinObjSize, 0, 0,
                       TRect{0, 0, frame.Width(), frame.Height()});
    auto level = [&](int x, int y) { return int(frame.ScanLine(y)[3 * x]); };
    int differing = 0, edges = 0;
    const int bottom = std::min(frame.Height() - 1, ImageHeight - 1), right = std::min(frame.Width() - 1, ImageWidth - 1);
    for (int y = 1; y <= bottom - 3; ++y)
        for (int x = 1; x <= right - 2; ++x) {
            const int c = level(x, y), T = ThresholdMap[x][y];
            int hi = 0, lo = 255;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    hi = std::max(hi, level(x + dx, y + dy));
                    lo = std::min(lo, level(x + dx, y + dy));
                }
            const uint8_t *o = overlay.ScanLine(y) + 3 * x, *src = frame.ScanLine(y) + 3 * x;
            if (c < T && hi >= T) {
                ++edges;
                differing += !(o[0] == 0 && o[1] == 0 && o[2] == 255);
            } else if (c >= T && lo < T) {
                ++edges;
                differing += !(o[0] == 0 && o[1] == 255 && o[2] == 255);
            } else
                differing += !std::equal(o, o + 3, src);
        }
    EXPECT_GT(edges, 100000);
    EXPECT_EQ(differing, 0);
    ResetAnalysis();
}

} // namespace

KAVR_AT_EVERY_LEVEL(EquivalenceAnalysis);
