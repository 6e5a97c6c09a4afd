#include "GaugeRelief.h"

#include <gtest/gtest.h>

// Every reading against a zero of 1.0 and a solid of 2.84, and against no
// solid: the report and work-order windows then read against the zero, the
// shift log and the statistics window, whose relief always follows a solid,
// against whatever the solid read (here 0 or a reading below the zero).
TEST(GaugeRelief, ReadingsAgainstZeroAndSolid)
{
    using K = TReliefReading;
    using S = TSolidTaken;
    struct Case {
        K kind;
        double v, zero, solid;
        S taken;
        double shown;
    } cases[] = {
        {K::Solid, 2.84, 1.0, 0.0, S::WhenAboveZero, 1.84},
        {K::Solid, 2.84, 1.0, 0.0, S::Always, 1.84},
        {K::Dot50, 2.78, 1.0, 2.84, S::WhenAboveZero, -0.06},
        {K::Dot50, 2.78, 1.0, 0.0, S::WhenAboveZero, 1.78},
        {K::Dot50, 2.78, 1.0, 0.0, S::Always, 2.78},
        {K::TO, 2.5, 1.0, 2.84, S::WhenAboveZero, -0.34},
        {K::TO, 0.5, 1.0, 0.0, S::WhenAboveZero, 0.5},
        {K::TO, 0.5, 1.0, -0.25, S::Always, 0.75},
        {K::Depth, 1.0, 1.0, 2.84, S::WhenAboveZero, 1.84},
        {K::Depth, 1.7, 1.0, 0.0, S::WhenAboveZero, 0.7},
        {K::Depth, 0.4, 1.0, 0.0, S::Always, -0.4},
        {K::Depth, -0.6, 1.0, -0.25, S::Always, 0.35},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(ReliefValue(c.kind, c.v, c.zero, c.solid, c.taken), c.shown, 1e-12)
            << int(c.kind) << " v " << c.v << " solid " << c.solid << " always " << (c.taken == S::Always);
}

