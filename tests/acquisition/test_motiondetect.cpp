// The motion detector: counting changed pixels, the hold time, the mask.
#include "../analysis/cpu_levels.h"
#include "SimCamera.h"
#include "SimDevice.h"
#include "motiondetect.h"

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

namespace {

// Tests the motion detector by feeding it frames against a fixed clock and counting the begin and
// end callbacks. A frame counts as changed where pixel bytes differ from the stored frame by the
// sensitivity, and motion fires once the count reaches the tolerance and holds for a set time
// after. The helpers build flat grey frames and frames with the first n pixels shifted, so the
// counts can be predicted exactly. One group feeds camera frames, one checks the property clamps,
// and one checks the mask painted by getImage. The last group checks that the vector path and the
// plain path give identical output.
TBitmap grey(int w, int h, uint8_t v)
{
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        std::memset(b.ScanLine(y), v, size_t(w) * 3);
    return b;
}

// Changes the first n pixels (row by row) by +delta in every byte.
TBitmap changed(const TBitmap &src, int n, int delta)
{
    TBitmap b = src;
    for (int i = 0; i < n; ++i) {
        // Pixel i sits in row i / Width at byte 3 * (i % Width); on a 100-wide frame, pixel 999 is
        // row 9, bytes 297..299.
        uint8_t *p = b.ScanLine(i / b.Width()) + 3 * (i % b.Width());
        for (int k = 0; k < 3; ++k)
            p[k] = uint8_t(p[k] + delta);
    }
    return b;
}

struct MotionFixture : ::testing::Test {
    TMotionDetect_bmp md;
    // The fixture's own clock, handed to the detector through Now, so a test moves time by adding
    // to this value.
    int64_t now = 100000;
    int begins = 0, ends = 0;
    MotionFixture()
    {
        // The lambdas capture this, so the detector reads the fixture's current now and bumps its
        // counters. The fixture must outlive md, which it does as md's owner.
        md.Now = [this] { return now; };
        md.onMotionBegin = [this](QObject *) { ++begins; };
        md.onMotionEnd = [this](QObject *) { ++ends; };
    }
};

} // namespace

TEST_F(MotionFixture, FiresOnAMovedSceneAndNotOnSensorNoise)
{
    auto settings = std::make_shared<SimCameraSettings>();
    settings->scene.period = 40;
    SimCamera cam(settings);
    // Mode 1 and shutter 12 give a fixed exposure, so consecutive frames differ only by the
    // simulated noise.
    cam.SetMode(1);
    cam.SetShutter(12);
    TBitmap first = testsupport::FrameBitmap(cam);
    md.initialize(first);
    for (int i = 0; i < 3; ++i) {
        TBitmap next = testsupport::FrameBitmap(cam); // same scene, fresh noise
        ASSERT_TRUE(md.feedFrame(next));
        EXPECT_FALSE(md.hasMotion);
        // Noise alone must stay below the tolerance; a failure here means the sensitivity no
        // longer screens out sensor noise.
        EXPECT_LT(md.value, md.tolerance());
    }
    {
        // The scene settings are shared with the camera under this lock, so the change is made
        // while holding it.
        std::lock_guard<std::mutex> g(settings->lock);
        settings->scene.angleDeg += 7; // the sample moved
    }
    TBitmap moved = testsupport::FrameBitmap(cam);
    ASSERT_TRUE(md.feedFrame(moved));
    EXPECT_TRUE(md.hasMotion);
    EXPECT_EQ(begins, 1);
    // A rotated sample moves edges across pixels, so some bytes jump far more than any noise
    // would.
    EXPECT_GT(md.maxDiff, 100);
}

TEST_F(MotionFixture, ToleranceAndHoldTime)
{
    const TBitmap base = grey(100, 50, 100);
    TBitmap b = base;
    md.initialize(b);
    TBitmap same = base;
    md.feedFrame(same);
    EXPECT_EQ(md.value, 0u);
    EXPECT_EQ(md.maxDiff, 0);
    // lightness reports the frame's grey level, here the fill value 100.
    EXPECT_EQ(md.lightness, 100);

    TBitmap f999 = changed(base, 999, 40);
    md.feedFrame(f999);
    // Each of the 999 pixels moved by 40, above the sensitivity, so each counts once. 999 stays
    // below the threshold, and no begin fires.
    EXPECT_EQ(md.value, 999u);
    EXPECT_EQ(begins, 0);
    // The detector keeps the last fed frame as its reference. Feeding base back restores it, so
    // f1000 is compared with base and counts 1000 rather than the 1 pixel that differs from f999.
    TBitmap back = base;
    md.feedFrame(back);
    TBitmap f1000 = changed(base, 1000, 40);
    md.feedFrame(f1000);
    // 1000 changed pixels reach the threshold: motion begins exactly once.
    EXPECT_EQ(begins, 1);
    EXPECT_TRUE(md.hasMotion);

    TBitmap quiet = f1000;
    // quiet is the stored frame again, so the count drops to 0. Only the hold time keeps hasMotion
    // set 1000 ms later.
    now += 1000;
    md.feedFrame(quiet);
    EXPECT_TRUE(md.hasMotion); // held for detectionSecs
    // 3001 ms after the last motion the hold has run out, and one end callback follows.
    now += 2001;
    md.feedFrame(quiet);
    EXPECT_FALSE(md.hasMotion);
    EXPECT_EQ(ends, 1);
}

TEST_F(MotionFixture, PropertyClampsAndFormats)
{
    md.setSensivity(0);
    // A sensitivity of 0 is raised to 1, a tolerance of 5 to 10, and a hold of 9 s capped at 5.
    EXPECT_EQ(md.sensivity(), 1);
    md.setTolerance(5);
    EXPECT_EQ(md.tolerance(), 10u);
    md.setDetectionSecs(9);
    EXPECT_EQ(md.detectionSecs(), 5);
    md.setPixelFormat(pf15bit);
    // An unsupported format falls back to 24-bit.
    EXPECT_EQ(md.pixelFormat(), pf24bit);
    md.setPixelFormat(pf8bit);
    TBitmap b = grey(10, 10, 1);
    // The 8-bit setting makes a 24-bit frame a mismatch: feedFrame returns false, yet the width is
    // still taken.
    EXPECT_FALSE(md.feedFrame(b)); // another format: not compared, but the size is taken
    EXPECT_EQ(md.width(), 10);
    TBitmap tiny = grey(1, 5, 1);
    md.setPixelFormat(pf24bit);
    // A frame one pixel wide is refused in 24-bit as well.
    EXPECT_FALSE(md.feedFrame(tiny));
}

TEST_F(MotionFixture, MaskMarksChangesAndNewOnlyMode)
{
    const TBitmap base = grey(20, 20, 100);
    TBitmap b = base;
    md.initialize(b);
    // One pixel changes by exactly the sensitivity, one by more.
    TBitmap f = base;
    // Byte 0 of pixel 0 moves by 32, the sensitivity; byte 3, the first byte of pixel 1, moves by
    // 60.
    f.ScanLine(0)[0] = uint8_t(100 + 32);
    f.ScanLine(0)[3] = uint8_t(100 + 60);
    md.feedFrame(f);
    // Both pixels count, so a difference equal to the sensitivity is counted.
    EXPECT_EQ(md.value, 2u);
    TBitmap view = grey(20, 20, 10);
    ASSERT_TRUE(md.getImage(view, false));
    // Byte 2 is the third byte of pixel 0, the one the mask paints (called red here). It keeps the
    // view's 10 because the pixel was counted but not painted.
    EXPECT_EQ(view.ScanLine(0)[2], 10);           // exactly the sensitivity: counted, not painted
    EXPECT_EQ(view.ScanLine(0)[5], 10 + 60);      // painted red
    // The mask zeroes the other bytes of a painted pixel and adds the difference to its third
    // byte.
    EXPECT_EQ(view.ScanLine(0)[3], 0);
    TBitmap repainted = grey(20, 20, 10);
    md.getImage(repainted, true);
    // With rePaint true, the view is first filled from the stored frame, so byte 3 shows 160
    // before any mask.
    EXPECT_EQ(repainted.ScanLine(0)[3], 160);     // the stored frame again

    md.showMask = smMotionNew;
    TBitmap g = f;
    // Byte 3 goes from 160 to 10, a change of 150, so pixel 1 changes in two frames running.
    g.ScanLine(0)[3] = 10; // changes again, by 150
    md.feedFrame(g);
    TBitmap v2 = grey(20, 20, 10);
    md.getImage(v2, false);
    // smMotionNew paints only pixels that did not change in the frame before, so pixel 1 is left
    // at the view's 10.
    EXPECT_EQ(v2.ScanLine(0)[5], 10); // changed in two frames running: cleared
}

// The vector comparison against the plain one: random frames of widths that
// leave a tail beside the 16-pixel steps, in every mask mode, with and
// without lightness, give the same count, maximum, lightness, mask and
// stored frame.
namespace {

// Instantiated once per CPU level by the macro at the end, so the vector path is run at each level
// the machine offers.
struct MotionLevels : testlevels::LevelTest {};

struct MotionRun {
    // One entry per fed frame, four frames in all. views holds two byte images per frame, without
    // and with rePaint.
    std::vector<uint32_t> values;
    std::vector<int> maxima, lightness;
    std::vector<std::vector<uint8_t>> views;
};

MotionRun RunFrames(int w, int h, TShowMask show, bool light, bool plain)
{
    // When plain is set, the scoped limit forces the plain comparison until RunFrames returns.
    // Otherwise the optional stays empty and the best level is used.
    std::optional<cpu::ScopedLimit> limit;
    if (plain)
        limit.emplace(cpu::Level::Plain);
    TMotionDetect_bmp md;
    // The clock is pinned at 0, so the hold time never ends motion between frames and both runs
    // see the same timing.
    md.Now = [] { return int64_t(0); };
    md.showMask = show;
    md.detectLightness = light;
    // The seed depends only on the width, so the plain run and the vector run get identical
    // frames.
    uint32_t seed = 12345u + uint32_t(w);
    // A linear congruential step whose top byte becomes the next random byte; the comma operator
    // stores the new seed, then yields that byte.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, uint8_t(seed >> 24); };
    TBitmap frame(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 3 * w; ++x)
            frame.ScanLine(y)[x] = next();
    md.initialize(frame);
    MotionRun run;
    for (int i = 0; i < 4; ++i) {
        // Some bytes jump, most stay near: differences on both sides of the sensitivity.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 3 * w; ++x) {
                uint8_t &b = frame.ScanLine(y)[x];
                const uint8_t r = next();
                // r < 40 replaces about 16% of bytes with a fresh random value. The rest move by
                // -33..+33, straddling the sensitivity of 32 and clamped to 0..255.
                b = r < 40 ? next() : uint8_t(std::clamp(int(b) + (r % 67) - 33, 0, 255));
            }
        md.feedFrame(frame);
        run.values.push_back(md.value);
        run.maxima.push_back(md.maxDiff);
        run.lightness.push_back(md.lightness);
        for (const bool rePaint : {false, true}) {
            TBitmap view(w, h);
            md.getImage(view, rePaint);
            std::vector<uint8_t> bytes;
            for (int y = 0; y < h; ++y)
                bytes.insert(bytes.end(), view.ScanLine(y), view.ScanLine(y) + 3 * w);
            run.views.push_back(std::move(bytes));
        }
    }
    return run;
}

} // namespace

TEST_P(MotionLevels, SameFiguresMaskAndFrameAsThePlainComparison)
{
    for (const int w : {2, 15, 16, 17, 61, 1280})
        for (const TShowMask show : {smNone, smFullMask, smMotion, smMotionNew})
            for (const bool light : {false, true}) {
                SCOPED_TRACE(testing::Message() << "width " << w << " mask " << int(show) << " lightness " << light);
                // Heights stay small to keep the 192 runs fast. 1280 gets 24 rows to cover a full
                // line of 80 sixteen-pixel steps.
                const int h = w == 1280 ? 24 : 7;
                const MotionRun plain = RunFrames(w, h, show, light, true);
                const MotionRun here = RunFrames(w, h, show, light, false);
                EXPECT_EQ(here.values, plain.values);
                EXPECT_EQ(here.maxima, plain.maxima);
                EXPECT_EQ(here.lightness, plain.lightness);
                // Views are compared as a whole, byte for byte, without printing both images on
                // failure.
                EXPECT_TRUE(here.views == plain.views);
            }
}

KAVR_AT_EVERY_LEVEL(MotionLevels);
