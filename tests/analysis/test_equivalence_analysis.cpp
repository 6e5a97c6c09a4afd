// The Transmission analysis of the benchmark frames gives the same dots,
// classes and numbers however often it runs and whatever ran before it: the
// look-up tables, pools and scratch state that keep it fast must never carry
// anything from one analysis into the next.
#include "../../bench/FrameSpec.h"
#include "Analyze.h"
#include "Analyze_Dots.h"
#include "Analyze_Drivers.h"
#include "Myimage_Hist.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using kbench::FrameHeight;
using kbench::FrameWidth;

TBitmap Frame(int period)
{
    return testsupport::MakeHalftone(FrameWidth, FrameHeight,
                                     kbench::HalftoneSpecOf(period, kbench::StandardNoise(period)));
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

TEST(EquivalenceAnalysis, SameResultsOnEveryRunWhateverRanBefore)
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
TEST(EquivalenceAnalysis, FineFrameStaysBelowTheDotLimit)
{
    const Outcome o = Analyse(Frame(10));
    EXPECT_LT(o.nextID, DetectionIDLimit);
    EXPECT_GT(o.dots.size(), 12000u);
    EXPECT_LT(o.dots.size(), size_t(MaxClosedDots));
}

} // namespace
