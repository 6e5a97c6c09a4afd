// The 4-colour classes on a simulated CMYK print: period and angle of the
// ink's screen from the lattice fit, so the dot area (dot size over the
// period squared) is not inflated by a short period.
#include "Analyze.h"
#include "Myimage.h"
#include "SimDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The dot analysis of one ink's separation (3 the key) with the window's
// thresholds at the slider's rest position and no density offset.
void AnalyseInk(const TBitmap &print, int channel, const TBitmap *key = nullptr, bool dropKeyDots = false)
{
    ResetAnalysis();
    TBitmap sep(print), smooth(print);
    double o1 = 0, o2 = 0, o3 = 0;
    SeparateInkChannel(print, sep, InkGains, channel, 0, false, o1, o2, o3);
    Smooth3x3(sep, smooth);
    int coverage = 0;
    const int t = CalcGlobalThreshold(smooth, ChannelByte(channel), coverage);
    TBitmap overlay = smooth;
    Analyse4ColorDots(smooth, overlay, 0, channel, std::min(180, CalcDensityThreshold(t, channel, false, 0, 0)),
                      CalcDensityThreshold(t, channel, false, 0, 4), coverage, nullptr, false, key, dropKeyDots);
}

// The dot area of a class in percent, as the result panel reads a dark class.
double ClassArea(const TSortedDotList &c)
{
    return 100.0 * (c.area + c.edgelen) / (c.distance * c.distance);
}

double AngleDiff(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 90.0);
    return std::min(d, 90 - d);
}

// Cyan (channel 2) is screened at 15 degrees: the mean of the kept neighbour
// distances between whole-pixel centroids read it 1.5 % short and 3.4
// degrees off. The key separation (channel 3) holds the black dots and, where
// cyan, magenta and yellow overlap, a few dark spots off black's lattice that
// fall into its size band: the lattice is fitted over the members on its
// nodes (with the spots in the fit the period read 91.7 pixels for 96).
TEST(Classes4Color, ScreensFromTheLatticeFitOverItsNodes)
{
    const struct {
        int channel;
        double period, angle, angleTolerance;
    } cases[] = {{2, 100, 15, 0.5}, {3, 96, 45, 1.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.channel);
        SimSceneParams p;
        p.kind = SimSceneKind::CmykPrint;
        p.period = c.period;
        AnalyseInk(testsupport::SceneBitmap(p), c.channel);
        ASSERT_NE(DotClasses, nullptr);
        EXPECT_NEAR(DotClasses->distance, p.period, 0.01 * p.period);
        EXPECT_LT(AngleDiff(DotClasses->alpha, c.angle), c.angleTolerance) << DotClasses->alpha;
        ResetAnalysis();
    }
}

// Black ink darkens every ink's separation, so a black dot that touches a
// magenta dot makes one dot with it. With the key image the magenta class
// takes its size from the members no black dot joins, and its period and
// angle too: a joined dot's centroid moves towards the black dot, by a shift
// that turns from node to node as the screens' angles differ (process inks
// read 31.7 % for 30 %: period 94.3 pixels for 96, angle 68.9 for 75).
TEST(Classes4Color, MagentaSizeFromTheDotsNoBlackDotJoins)
{
    SimSceneParams p;
    p.kind = SimSceneKind::CmykPrint;
    p.period = 96;
    const TBitmap print = testsupport::SceneBitmap(p);
    TBitmap key(print);
    double o1 = 0, o2 = 0, o3 = 0;
    SeparateInkChannel(print, key, InkGains, 3, 0, false, o1, o2, o3);
    AnalyseInk(print, 1);
    ASSERT_NE(DotClasses, nullptr);
    const double joined = ClassArea(*DotClasses);
    AnalyseInk(print, 1, &key);
    ASSERT_NE(DotClasses, nullptr);
    EXPECT_NEAR(ClassArea(*DotClasses), 100 * p.cmyk[1], 1.5);
    EXPECT_GT(joined, 100 * p.cmyk[1] + 3) << "the joined dots no longer inflate the class: the test shows nothing";
    ResetAnalysis();
}

// Black dots of cyan's size that the key misses (on inks whose black over
// magenta is not neutral the key lost most of them) join cyan's class, and
// the two screens' dots interleave: the mean neighbour distance read cyan's
// period 62 pixels for 96, so 5 % read 12.2. The lattice is the offset that
// member after member repeats. Here the key misses the black dots over nine
// tenths of the picture.
TEST(Classes4Color, PeriodOfTheScreenThatMostMembersShare)
{
    SimSceneParams p;
    p.kind = SimSceneKind::CmykPrint;
    p.period = 96;
    const double cmyk[4] = {0.05, 0.70, 0.20, 0.05};
    std::copy(std::begin(cmyk), std::end(cmyk), p.cmyk);
    const TBitmap print = testsupport::SceneBitmap(p);
    TBitmap key(print);
    double o1 = 0, o2 = 0, o3 = 0;
    SeparateInkChannel(print, key, InkGains, 3, 0, false, o1, o2, o3);
    for (int y = 0; y < key.Height(); ++y)
        std::fill_n(key.ScanLine(y), 3 * (9 * key.Width() / 10), uint8_t{255});
    AnalyseInk(print, 2, &key, true);
    ASSERT_NE(DotClasses, nullptr);
    EXPECT_GT(DotClasses->Count, 200) << "no black dots in cyan's class: the test shows nothing";
    EXPECT_NEAR(DotClasses->distance, 96, 0.5);
    EXPECT_LT(AngleDiff(DotClasses->alpha, 15), 0.5) << DotClasses->alpha;
    EXPECT_NEAR(ClassArea(*DotClasses), 5, 1.0);
    ResetAnalysis();
}

} // namespace
