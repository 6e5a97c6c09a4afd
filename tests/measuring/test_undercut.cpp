// The automatic undercut measurement on synthetic side views: the surface
// line, the stretches that come up towards it and their distances, on a band
// of the usual width and on bands of other widths, and the bands it refuses.
#include "UnderCut.h"

#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace dotshape;

namespace {

// A side view `width` wide and 1000 rows high, bright (200) above its edge and
// dark (30) below. The edge lies at row 550 (the surface) in the end zones and
// 60 rows lower in between, except over the raised column ranges, where it
// comes up to 10 rows below the surface. Ranges are given on the 1001-column
// layout and scale with the band like the measurement's own columns.
TBitmap SideView(int width, const std::vector<std::pair<int, int>> &raised, bool flat = false)
{
    const double k = (width - 1) / 1000.0;
    TBitmap b(width, 1000);
    for (int x = 0; x < width; ++x) {
        int edge = flat || x < 80 * k || x > 900 * k ? 550 : 610;
        for (const auto &[from, to] : raised)
            if (x >= from * k && x < to * k)
                edge = 560;
        for (int y = 0; y < 1000; ++y) {
            uint8_t *p = b.ScanLine(y) + 3 * x;
            p[0] = p[1] = p[2] = y < edge ? 200 : 30;
        }
    }
    return b;
}

} // namespace

TEST(UnderCut, ColumnsOfTheUsualBandAreTheReferenceLayout)
{
    const TUnderCutColumns usual = UnderCutColumns(1001);
    const int got[] = {usual.Last,       usual.EndFrom,    usual.EndTo,     usual.FarFrom,    usual.FarTo,
                       usual.EdgeTo,     usual.EdgeFarTo,  usual.RefineTo,  usual.ProfileFrom, usual.ProfileTo,
                       usual.InnerLeft,  usual.InnerRight, usual.FinalLeft, usual.SmoothFrom, usual.SmoothTo,
                       usual.SplitLeft,  usual.SplitRight, usual.Middle};
    const int want[] = {1000, 10, 80, 900, 980, 90, 990, 100, 80, 900, 250, 650, 350, 85, 895, 150, 850, 500};
    EXPECT_TRUE(std::equal(std::begin(got), std::end(got), std::begin(want), std::end(want)));
    // A wider band keeps its end zones at its ends.
    const TUnderCutColumns wide = UnderCutColumns(1281);
    EXPECT_EQ(wide.Last, 1280);
    EXPECT_EQ(wide.FarTo, 1254);
    EXPECT_EQ(wide.Middle, 640);
}

TEST(UnderCut, RaisedStretchesOnBandsOfSeveralWidths)
{
    for (int width : {1001, 1000, 641, 1281}) {
        SCOPED_TRACE(width);
        const double k = (width - 1) / 1000.0;
        const TUnderCutResult r =
            MeasureUnderCut(SideView(width, {{200, 280}, {400, 480}, {600, 680}, {750, 780}}), 550);
        // The surface lies at band row 100 across the band; the dark side's
        // widening in the band's preparation moves the strongest step two
        // rows up.
        EXPECT_NEAR(double(r.m), 0, 1e-3);
        EXPECT_NEAR(double(r.t), 98, 0.5);
        ASSERT_EQ(r.P.size(), size_t(width));
        // The short raised range (30 columns on the usual band) is no stretch
        // there; scaled up it is long enough to count.
        const std::vector<int> starts = width > 1100 ? std::vector<int>{200, 400, 600, 750}
                                                     : std::vector<int>{200, 400, 600};
        ASSERT_EQ(r.Counted.size(), starts.size());
        for (size_t i = 0; i < starts.size(); ++i) {
            EXPECT_GE(r.Counted[i].s, starts[i] * k) << i;
            EXPECT_LT(r.Counted[i].s, (starts[i] + 80) * k) << i;
            // The raised flank lies 10 rows below the drawn surface; measured
            // from the fitted line (two rows up) through the smoothed
            // profile it reads 7 to 8 rows on every width.
            EXPECT_NEAR(r.Counted[i].d, 7.75, 0.9) << i;
        }
        EXPECT_NEAR(r.UCMean, 7.75, 0.9);
    }
}

TEST(UnderCut, MeanOfOneOrTwoCountedStretchesIsTheirOwn)
{
    // One stretch: the mean is its distance (not 0 from the empty slots);
    // two: the mean of both (not half of it).
    for (const auto &raised : {std::vector<std::pair<int, int>>{{400, 480}},
                               std::vector<std::pair<int, int>>{{300, 380}, {550, 630}}}) {
        const TUnderCutResult r = MeasureUnderCut(SideView(1001, raised), 550);
        ASSERT_EQ(r.Counted.size(), raised.size());
        double sum = 0;
        for (const auto &s : r.Counted)
            sum += s.d;
        EXPECT_DOUBLE_EQ(r.UCMean, sum / r.Counted.size());
        EXPECT_NEAR(r.UCMean, 7.75, 0.9);
    }
}

TEST(UnderCut, FlatProfileAndRefusedBands)
{
    // A profile that never comes up towards the surface: no stretch, mean 0.
    const TUnderCutResult flat = MeasureUnderCut(SideView(641, {}, true), 550);
    EXPECT_TRUE(flat.Counted.empty());
    EXPECT_TRUE(std::isnan(flat.UCMean)); // no value, not 0
    // Too narrow for its end zones, or reaching below the image: refused before reading.
    EXPECT_THROW(MeasureUnderCut(SideView(UnderCutMinColumns - 1, {}), 550), ERangeError);
    EXPECT_THROW(MeasureUnderCut(SideView(1001, {}), 751), ERangeError); // rows 651..1000 of 1000
    EXPECT_NO_THROW(MeasureUnderCut(SideView(UnderCutMinColumns, {}), 550));
}
