// The exposure-compensated area of a class: a shutter off the reference
// moves its rim by a per-step factor held within a limit, in proportion to
// edgelen^0.75. Worked out by hand for a class of area 400 and rim 81
// (81^0.75 = 27) at a period of 30 pixels (900 pixels per cell):
// dark class  +1 step: s = -0.8,   n = 481 - 21.6 = 459.4, 100 - 51.044 %
//             -1 step: s = +0.95,  n = 481 + 25.65,        100 - 56.294 %
//             +3 steps: 2.4 held to 2 (s = -2), n = 427,    100 - 47.444 %
//             -3 steps: 2.85 held to 2 (s = +2), n = 535,   100 - 59.444 %
// white class +1 step: 1.95 held to 1.5, n = 521.5,        57.944 %
//             -1 step: -1.8 held to -1.5, n = 440.5,       48.944 %
#include "ResultTexts.h"

#include "Analyze_Model.h"

#include <gtest/gtest.h>

TEST(ClassAreaPercent, RimFactorsAndLimitsOfDarkAndWhiteClasses)
{
    const struct {
        bool black;
        int steps;
        double percent, narea;
    } rows[] = {
        {true, 0, 100 - 481 / 9.0, 481},       {true, 1, 100 - 459.4 / 9, 459.4},
        {true, -1, 100 - 506.65 / 9, 506.65},  {true, 3, 100 - 427 / 9.0, 427},
        {true, -3, 100 - 535 / 9.0, 535},      {false, 1, 521.5 / 9, 521.5},
        {false, -1, 440.5 / 9, 440.5},         {false, 0, 481 / 9.0, 481},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << (r.black ? "dark" : "white") << " class, " << r.steps << " steps");
        TSortedDotList c;
        c.area = 400;
        c.edgelen = 81;
        c.isBlack = r.black;
        TAreaRule rule;
        rule.Compensated = true;
        rule.ShutterDelta = r.steps;
        double percent = -1, narea = -1;
        ASSERT_TRUE(ClassAreaPercent(c, 30, rule, percent, narea));
        EXPECT_NEAR(percent, r.percent, 1e-9);
        EXPECT_NEAR(narea, r.narea, 1e-9);
    }
}
