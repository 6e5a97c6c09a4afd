// The simulated camera's frame log: one record per delivered frame with the
// LEDs, shutter and gain it was taken with.
#include "SimCamera.h"

#include <gtest/gtest.h>

TEST(SimCameraFrameLog, RecordsEachDeliveredFrameWithItsSettings)
{
    auto settings = std::make_shared<SimCameraSettings>();
    settings->manualTrigger = true;
    settings->scene.kind = SimSceneKind::Paper;
    SimCamera cam(settings);
    cam.SetMode(1);
    int delivered = 0;
    ASSERT_TRUE(cam.Start([&](const uint8_t *, size_t) { ++delivered; }, {}));

    settings->lighting = SimLighting{0x0700, 40};
    cam.SetShutter(7);
    cam.SetGain(90);
    ASSERT_TRUE(cam.Trigger());
    settings->lighting = SimLighting{0x8000, 200};
    cam.SetShutter(12);
    cam.SetGain(30);
    cam.SetMirror(1);
    ASSERT_TRUE(cam.Trigger());
    // A rendering that is not delivered is not logged.
    std::vector<uint8_t> buf;
    cam.RenderFrame(buf);

    const std::vector<SimFrameRecord> log = settings->FrameLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(delivered, 2);
    EXPECT_EQ(log[0].mask, 0x0700);
    EXPECT_EQ(log[0].power, 40);
    EXPECT_EQ(log[0].shutter, 7);
    EXPECT_EQ(log[0].gain, 90);
    EXPECT_FALSE(log[0].mirror);
    EXPECT_EQ(log[1].mask, 0x8000);
    EXPECT_EQ(log[1].power, 200);
    EXPECT_EQ(log[1].shutter, 12);
    EXPECT_EQ(log[1].gain, 30);
    EXPECT_TRUE(log[1].mirror);
    EXPECT_EQ(log[1].frameNo, log[0].frameNo + 1);

    settings->ClearFrameLog();
    EXPECT_TRUE(settings->FrameLog().empty());
    cam.Stop();
    EXPECT_FALSE(cam.Trigger());
    EXPECT_TRUE(settings->FrameLog().empty());
}
