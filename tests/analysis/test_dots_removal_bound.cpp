// The removal of small dots on a frame where every dot fails the size rule
// and hands what it holds on to its neighbour: the rectangles the removals
// scan stay within a few frames' words, where each removal used to scan
// nearly the whole frame again (about 230 frames on the stripes below).
// Normal frames scan far less in large rectangles than the budget that
// bounds it, so their removals are untouched. At every processor level the
// removals leave the words and dots the plain level leaves.
#include "FrameDefs.h"
#include "Analyze.h"
#include "Analyze_DotIndex.h"
#include "Analyze_Dots.h"
#include "Myimage_Hist.h"
#include "cpu_levels.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <vector>

namespace {

constexpr int64_t FrameWords = int64_t(WordMapWidth) * WordMapHeight;

struct Removal {
    int64_t scanned = 0;
    std::vector<uint16_t> labels;
    std::vector<std::tuple<int, int, int, int, int, int, int>> dots;
};

// Threshold map, detection and removal as the Transmission analysis runs
// them: what they leave, and the words the removals scanned.
Removal Remove(const TBitmap &frame, bool plain = false)
{
    std::optional<cpu::ScopedLimit> limit;
    if (plain)
        limit.emplace(cpu::Level::Plain);
    ResetAnalysis();
    int contrast = 0, dark = 0;
    AdaptiveThreshold(frame, 35, 0, 170, contrast, dark, false, false, 256);
    TBitmap overlay = frame;
    AllDots = FindDots(frame, overlay, LabelMap, ThresholdMap, 0, MinObjSize, 0, 0,
                       TRect{0, 0, frame.Width(), frame.Height()});
    AllDots = RemoveSmallDots(AllDots, LabelMap, MinObjSize);
    Removal r;
    r.scanned = dotdetail::AbsorbScannedWords();
    for (int x = 0; x < WordMapWidth; ++x)
        r.labels.insert(r.labels.end(), LabelMap[x], LabelMap[x] + WordMapHeight);
    for (PDot d = AllDots; d; d = d->next)
        r.dots.emplace_back(d->ID, d->area, d->edgelen, d->Outrect.Left, d->Outrect.Top, d->Outrect.Right,
                            d->Outrect.Bottom);
    ResetAnalysis();
    return r;
}

class DotRemovalBound : public testlevels::LevelTest {};

TEST_P(DotRemovalBound, StripesScanAFewFramesAndEveryDotLeftKeepsItsWords)
{
    const Removal r = Remove(kbench::StripeFrame());
    EXPECT_LE(r.scanned, 6 * FrameWords) << r.scanned << " words scanned";
    // The dropped dots' words lost their number in the sweep, and only
    // theirs: every dot left keeps its words.
    std::vector<int> words(MaxLabelID + 1, 0);
    for (const uint16_t w : r.labels)
        ++words[size_t(w & LabelIDMask)];
    for (const auto &d : r.dots)
        EXPECT_GT(words[size_t(std::get<0>(d))], 0) << "dot " << std::get<0>(d);
    if (cpu::Current() != cpu::Level::Plain) {
        const Removal plain = Remove(kbench::StripeFrame(), true);
        EXPECT_TRUE(r.labels == plain.labels);
        EXPECT_TRUE(r.dots == plain.dots);
    }
}

TEST_P(DotRemovalBound, NormalFramesScanLessThanAFrameAndLeaveThePlainResult)
{
    for (const int period : {10, 68}) {
        SCOPED_TRACE(testing::Message() << "period " << period);
        const TBitmap frame = kbench::BenchFrame(period);
        const Removal r = Remove(frame);
        EXPECT_LT(r.scanned, FrameWords) << r.scanned << " words scanned";
        if (cpu::Current() != cpu::Level::Plain) {
            const Removal plain = Remove(frame, true);
            EXPECT_TRUE(r.labels == plain.labels);
            EXPECT_TRUE(r.dots == plain.dots);
        }
    }
}

KAVR_AT_EVERY_LEVEL(DotRemovalBound);

} // namespace
