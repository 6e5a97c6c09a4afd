// The calibration samples of the built-in device: what the stage lays per
// calibration mode, and the coloured LEDs' light on paper.
#include "SampleStage.h"
#include "SimColourLeds.h"

#include <gtest/gtest.h>

// Each row gives a calibration mode, whether CalibSample lays a sample for it, and the scene kind
// and flap expected. Kind and flap are checked only when a sample exists.
TEST(CalibScenes, SamplePerCalibrationMode)
{
    struct Case {
        int mode;
        bool has;
        SimSceneKind kind;
        char flap;
    } cases[] = {
        {0, true, SimSceneKind::CalibrationTarget, '1'}, {1, true, SimSceneKind::Target3D, '2'},
        {6, true, SimSceneKind::Paper, '1'},             {9, true, SimSceneKind::Paper, '1'},
        {-1, true, SimSceneKind::Paper, '1'},            {3, false, SimSceneKind::Halftone, '1'},
        {10, false, SimSceneKind::Halftone, '1'},
    };
    for (const Case &c : cases) {
        TPageSample s;
        ASSERT_EQ(CalibSample(c.mode, s), c.has) << c.mode;
        if (c.has) {
            EXPECT_EQ(s.Scene.kind, c.kind) << c.mode;
            EXPECT_EQ(s.Flap, c.flap) << c.mode;
        }
    }
}

TEST(CalibScenes, ColouredLedsLightOnlyTheirColourAndRiseWithPower)
{
    double l[3];
    // At zero power this code leaves channel 0 dark.
    SimColouredLight(0x8000, 0, l);
    EXPECT_EQ(l[0], 0.0);
    double prev = 0;
    // Each step up in power must raise channel 0 above its last value, while channels 1 and 2 stay
    // at zero.
    for (int p : {1, 10, 34, 60, 255}) {
        SimColouredLight(0x8000, uint16_t(p), l);
        EXPECT_GT(l[0], prev) << p;
        EXPECT_EQ(l[1], 0.0);
        EXPECT_EQ(l[2], 0.0);
        prev = l[0];
    }
    // This code lights channels 1 and 2 but not channel 0.
    SimColouredLight(0x6000, 30, l);
    EXPECT_EQ(l[0], 0.0);
    EXPECT_GT(l[1], 0.0);
    EXPECT_GT(l[2], 0.0);
    // This code lights none of the three channels, even at power 200.
    SimColouredLight(0x0740, 200, l);
    EXPECT_EQ(l[0] + l[1] + l[2], 0.0);
}
