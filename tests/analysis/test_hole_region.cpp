// Which region a click on the hole page may take as a hole: not the plate
// around the holes (far larger than they are), not a hole the picture's
// border cuts.
#include "Analyze_HoleRegion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TDot Region(int pixels, bool black = false, bool border = false)
{
    TDot d;
    d.fsize = pixels - pixels / 10;
    d.fedge = pixels / 10;
    d.isblack = black;
    d.border = border;
    return d;
}

// The regions linked as the analysis lists them.
PDot Link(std::vector<TDot> &regions)
{
    for (size_t i = 0; i + 1 < regions.size(); ++i)
        regions[i].next = &regions[i + 1];
    return regions.empty() ? nullptr : &regions.front();
}

TEST(HoleRegion, TheClickedRegionAgainstTheHoles)
{
    const QString none;
    const struct {
        const char *what;
        TDot clicked;
        std::vector<int> holes; // the other bright regions inside the picture
        const char *says;       // nullptr: a hole
    } cases[] = {
        {"a hole among holes", Region(1100), {1000, 900, 1000, 1050}, nullptr},
        {"ten times the median hole", Region(10000), {1000, 900, 1000, 1050}, nullptr},
        {"eleven times", Region(11000), {1000, 900, 1000, 1050}, "far larger than a hole"},
        {"the dark plate around the holes", Region(150000, true), {1000, 900, 1000}, "far larger than a hole"},
        {"with two holes only the background bound", Region(150000), {1000, 1000}, nullptr},
        {"at the background bound", Region(HoleBackgroundPixels), {}, "far larger than a hole"},
        {"below it, nothing to compare", Region(HoleBackgroundPixels - 10), {}, nullptr},
        {"a hole the border cuts", Region(500, false, true), {1000, 900, 1000}, "touches the picture's border"},
        {"the plate reaching the border", Region(300000, true, true), {1000, 900, 1000}, "far larger than a hole"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TDot> regions;
        for (int h : c.holes)
            regions.push_back(Region(h));
        // Regions that are no holes take no part in the median.
        regions.push_back(Region(50, true));
        regions.push_back(Region(50, false, true));
        regions.push_back(c.clicked);
        const PDot all = Link(regions);
        const QString why = HoleRegionProblem(regions.back(), all);
        if (!c.says)
            EXPECT_EQ(why, none);
        else
            EXPECT_TRUE(why.contains(QLatin1String(c.says))) << why.toStdString();
    }
}

} // namespace
