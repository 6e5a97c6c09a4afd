// The simulated camera: exposure response, determinism, mirror and flip,
// manual triggering, and the halftone scenes' known dot area.
#include "SimCamera.h"
#include "VirtualHead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <future>
#include <numeric>

namespace {

// Averages every byte, so for a BGR frame it is the mean over all three channels of all pixels; an
// empty buffer gives 0.0 / 0.0.
double meanOf(const std::vector<uint8_t> &b)
{
    return std::accumulate(b.begin(), b.end(), 0.0) / double(b.size());
}

// Each test gets its own settings object, shared by every camera it builds; the tests below change
// lighting and scene after construction and expect later frames to follow.
struct SimFixture : ::testing::Test {
    std::shared_ptr<SimCameraSettings> settings = std::make_shared<SimCameraSettings>();
    // Every fixture test starts on the Paper scene; tests that need another scene overwrite
    // settings->scene themselves.
    SimFixture() { settings->scene.kind = SimSceneKind::Paper; }
    // The shutter and gain stay set on the camera after the call, so each call overrides the last
    // and a bare RenderFrame afterwards uses them.
    double meanAt(SimCamera &cam, int shutter, int gain)
    {
        cam.SetShutter(uint32_t(shutter));
        cam.SetGain(uint32_t(gain));
        std::vector<uint8_t> buf;
        cam.RenderFrame(buf);
        return meanOf(buf);
    }
};

} // namespace

TEST_F(SimFixture, BrightnessFollowsExposureTimeAndGainAndSaturates)
{
    SimCamera cam(settings);
    cam.SetMode(1); // 640 x 512 keeps the test quick
    settings->lighting = SimLighting{0x0700, 128}; // the 90 degree ring on paper
    // A higher shutter index is a shorter exposure.
    double prev = 1e9;
    // Paper sends back only a small share of the ring's light: reflection
    // needs the long exposures.
    for (int s : {4, 5, 6, 8, 10}) {
        // A higher index must give a strictly lower mean; prev starts at 1e9, so the first index
        // always passes.
        const double m = meanAt(cam, s, 32);
        EXPECT_LT(m, prev) << s;
        prev = m;
    }
    const double at5 = meanAt(cam, 5, 32), at6 = meanAt(cam, 6, 32);
    // The ratio must lie within 0.05 of 50 / 30 ≈ 1.667, i.e. between about 1.617 and 1.717.
    EXPECT_NEAR(at5 / at6, 50.0 / 30.0, 0.05); // linear in exposure time while unsaturated
    EXPECT_LT(at6, meanAt(cam, 6, 96));        // more gain, brighter
    EXPECT_GT(meanAt(cam, 6, 96), meanAt(cam, 6, 64));
    // A mean of exactly 255.0 is only reached if every byte of the frame is 255.
    EXPECT_EQ(meanAt(cam, 0, 250), 255.0);         // saturates
    settings->lighting = SimLighting{0, 0};
    // A zero mask at zero power must stay under a mean of 4, leaving room only for a small floor
    // and noise.
    EXPECT_LT(meanAt(cam, 0, 250), 4.0);           // all LEDs off: dark
}

TEST_F(SimFixture, ColourLedsShowInEveryByteOfTheMonochromeCamera)
{
    // A cyan solid: it absorbs red and sends blue back.
    settings->scene = SimSceneParams{};
    settings->scene.kind = SimSceneKind::OffsetPrint;
    settings->scene.offset.patch = 0;
    settings->scene.offset.ink = 0;
    settings->noiseAmplitude = 0;
    SimCamera cam(settings);
    cam.SetMode(1);
    cam.SetShutter(2); // the 4Color set-ups' long exposure
    std::vector<uint8_t> red, blue;
    settings->lighting = SimLighting{0x2000, 200};
    cam.RenderFrame(red);
    settings->lighting = SimLighting{0x8000, 200};
    cam.RenderFrame(blue);
    // Byte offset of column 320, row 256 in the 640-wide mode 1 frame: 3 * (320 * 256 + 320), the
    // centre pixel.
    const size_t px = 3 * (320 * 256 + 320);
    for (int c = 0; c < 3; ++c) {
        // All three bytes of that pixel must be equal in both frames: red is checked against byte
        // 2, blue against byte 0.
        EXPECT_EQ(red[px + c], red[px + 2]) << c;
        EXPECT_EQ(blue[px + c], blue[px]) << c;
    }
    // The cyan solid must return over three times as much under mask 0x8000 as under 0x2000, and
    // the red reading must exceed 10, so a dark zero cannot pass the ratio.
    EXPECT_GT(blue[px], 3 * red[px]);
    EXPECT_GT(red[px], 10);
}

TEST_F(SimFixture, TransmissionLightShinesFullyAtAnyPower)
{
    // The pages send the transmission LED with power 0; it has no dimmer.
    settings->scene = SimSceneParams{};
    settings->scene.kind = SimSceneKind::Halftone;
    // A dot area of 0 leaves the whole film clear, so the frame is uniform open film.
    settings->scene.dotArea = 0;
    SimCamera cam(settings);
    cam.SetMode(1);
    settings->lighting = SimLighting{0x0040, 0};
    const double atZero = meanAt(cam, 12, 32);
    settings->lighting = SimLighting{0x0040, 0xFF};
    EXPECT_NEAR(atZero, meanAt(cam, 12, 32), 0.1);
    // Worked value: 0.92 * 255 = 234.6, times 475 / 500 gives 222.87, plus 2 is about 224.9, with
    // 1.5 allowed either way.
    EXPECT_NEAR(atZero, 2 + 0.92 * 255 * 475.0 / 500, 1.5); // clear film at the reference exposure
    settings->lighting = SimLighting{0x0700, 0};
    // Mask 0x0700 at power 0 must stay under a mean of 4, unlike mask 0x0040, which shone the same
    // at powers 0 and 0xFF.
    EXPECT_LT(meanAt(cam, 12, 32), 4.0); // the ring above still dims to dark
}

TEST_F(SimFixture, FramesAreDeterministicAndNoiseChangesPerFrame)
{
    // Two cameras on the same settings must yield byte-identical first frames, while one camera's
    // second frame differs from its first; the noise shifts the mean by under 0.05.
    SimCamera a(settings), b(settings);
    a.SetMode(1);
    b.SetMode(1);
    std::vector<uint8_t> a1, a2, b1;
    a.RenderFrame(a1);
    a.RenderFrame(a2);
    b.RenderFrame(b1);
    EXPECT_EQ(a1, b1);
    EXPECT_NE(a1, a2);
    EXPECT_NEAR(meanOf(a1), meanOf(a2), 0.05);
}

TEST_F(SimFixture, MirrorAndFlipReverseColumnsAndRows)
{
    settings->noiseAmplitude = 0;
    settings->scene = SimSceneParams{};
    settings->scene.kind = SimSceneKind::CalibrationTarget;
    SimCamera cam(settings);
    cam.SetMode(1);
    // Stride() is the row length in bytes; four rows and four columns, both edges included,
    // compare byte 0 of each pixel with the pixel mirrored through the centre.
    const plat::FrameFormat f = cam.Format();
    std::vector<uint8_t> plain, turned;
    cam.RenderFrame(plain);
    cam.SetMirror(1);
    cam.SetFlip(1);
    cam.RenderFrame(turned);
    for (int y : {0, 100, 300, f.height - 1})
        for (int x : {0, 7, 333, f.width - 1})
            EXPECT_EQ(plain[size_t(y) * f.Stride() + 3 * x],
                      turned[size_t(f.height - 1 - y) * f.Stride() + 3 * (f.width - 1 - x)]);
}

TEST_F(SimFixture, ManualTriggerDeliversOneFramePerTriggerWhileStreaming)
{
    SimCameraProvider provider;
    // With manual triggering, frames arrive only through Trigger while the device is streaming.
    provider.Settings()->manualTrigger = true;
    auto dev = provider.Open(QStringLiteral("sim:0"));
    ASSERT_TRUE(dev);
    EXPECT_EQ(provider.ActiveCamera(), dev.get());
    EXPECT_EQ(dev->Modes()[dev->CurrentMode()].width, 1280);
    int frames = 0;
    size_t len = 0;
    // Before Start, Trigger returns false.
    EXPECT_FALSE(provider.ActiveCamera()->Trigger());
    // The callback counts frames and keeps the last length; the count is checked right after the
    // two Trigger calls, with no waiting.
    dev->Start([&](const uint8_t *, size_t n) { ++frames, len = n; }, [] {});
    EXPECT_TRUE(provider.ActiveCamera()->Trigger());
    EXPECT_TRUE(provider.ActiveCamera()->Trigger());
    EXPECT_EQ(frames, 2);
    // 1280 * 3 * 1024 = 3 932 160 bytes, one full 1280 x 1024 BGR frame.
    EXPECT_EQ(len, size_t(1280 * 3 * 1024));
    dev->Stop();
    EXPECT_FALSE(provider.ActiveCamera()->Trigger());
    // Destroying the device must clear the provider's active camera.
    dev.reset();
    EXPECT_EQ(provider.ActiveCamera(), nullptr);
}

TEST(SimScene, HalftoneCellsCoverTheirDotArea)
{
    // For each area from 2 % to 98 %, a 200 x 200 grid samples one unit cell at the centres (i +
    // 0.5) / n, each sample 1 / n wide; the mean coverage must match the area within 0.003.
    for (double area : {0.02, 0.1, 0.3, 0.5, 0.7, 0.9, 0.98}) {
        const int n = 200;
        double sum = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                sum += HalftoneCoverage((i + 0.5) / n, (j + 0.5) / n, area, 1.0 / n);
        EXPECT_NEAR(sum / (n * n), area, 0.003) << area;
    }
}

TEST(SimScene, RenderedHalftoneTransmitsByItsOpenArea)
{
    SimSceneParams p;
    p.dotArea = 0.3;
    p.period = 32;
    p.angleDeg = 15;
    const auto px = RenderSimScene(p, 512, 512);
    double t = 0;
    for (const auto &q : px)
        t += q.t[0] / 255.0;
    // Worked value: 0.644 + 0.003 = 0.647, with 0.01 allowed.
    t /= double(px.size());
    // Open area 70 % at 0.92, dots 30 % at 0.01.
    EXPECT_NEAR(t, 0.7 * 0.92 + 0.3 * 0.01, 0.01);
}

TEST_F(SimFixture, FreeRunningStreamStopsDeliveringWhenStopped)
{
    SimCamera cam(settings);
    cam.SetMode(1);
    // At 60 frames per second three frames come quickly; the 20 second wait only bounds a stalled
    // stream.
    cam.SetFrameRate(60);
    std::atomic<int> frames{0};
    std::promise<void> three;
    cam.Start(
        [&](const uint8_t *, size_t) {
            // The equality holds exactly once, so set_value is called only for the third frame
            // even if more frames follow.
            if (++frames == 3)
                three.set_value();
        },
        [] {});
    ASSERT_EQ(three.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    cam.Stop();
    const int atStop = frames.load();
    EXPECT_FALSE(cam.Streaming());
    EXPECT_FALSE(cam.Trigger());
    // The count is read again right after Stop without waiting; a callback arriving later would
    // not be seen here.
    EXPECT_EQ(frames.load(), atStop);
}

TEST(BuiltInCamera, IsLitByTheBuiltInHeadsLeds)
{
    // This provider takes its light from the LED string of TheVirtualHead() rather than from a
    // settings object the test fills.
    auto provider = MakeBuiltInCameraProvider();
    auto dev = provider->Open(provider->Enumerate().at(0).id);
    ASSERT_TRUE(dev);
    SimCamera *cam = provider->ActiveCamera();
    cam->SetMode(1);
    cam->SetShutter(12);
    const QString before = TheVirtualHead().LedString();
    std::vector<uint8_t> dark, lit;
    ASSERT_TRUE(TheVirtualHead().SetLedString(QStringLiteral("00000000")));
    cam->RenderFrame(dark);
    ASSERT_TRUE(TheVirtualHead().SetLedString(QStringLiteral("00400080")));
    cam->RenderFrame(lit);
    // The string is put back before the checks, so a failed expectation still leaves the head as
    // it was for other tests.
    TheVirtualHead().SetLedString(before);
    EXPECT_LT(meanOf(dark), 4.0);
    EXPECT_GT(meanOf(lit), 30.0);
}

namespace {
// Mean transmittance and reflectance per channel of a rendered scene.
struct SceneMeans {
    double t[3] = {0, 0, 0}, r[3] = {0, 0, 0};
};
// Each pixel's byte over 255 and over the pixel count is added, so every sum ends as a mean in
// 0..1.
SceneMeans meansOf(const SimSceneParams &p, int w = 384, int h = 384)
{
    const auto px = RenderSimScene(p, w, h);
    SceneMeans m;
    for (const auto &q : px)
        for (int c = 0; c < 3; ++c) {
            m.t[c] += q.t[c] / 255.0 / double(px.size());
            m.r[c] += q.r[c] / 255.0 / double(px.size());
        }
    return m;
}
} // namespace

TEST(SimScene, LinesAndHolesOpenTheirShareOfTheArea)
{
    struct Case {
        SimSceneKind kind;
        double area, open;
    };
    // For Lines the area is the inked share, so open is 1 - area; for Holes the area is the open
    // share. Lines at 0.25: 0.75 * 0.92 + 0.25 * 0.01 = 0.6925.
    for (const Case c : {Case{SimSceneKind::Lines, 0.25, 0.75}, Case{SimSceneKind::Lines, 0.6, 0.4},
                         Case{SimSceneKind::Holes, 0.2, 0.2}, Case{SimSceneKind::Holes, 0.05, 0.05}}) {
        SimSceneParams p;
        p.kind = c.kind;
        p.dotArea = c.area;
        p.period = 24;
        p.angleDeg = 30;
        const double t = meansOf(p).t[0];
        EXPECT_NEAR(t, c.open * 0.92 + (1 - c.open) * 0.01, 0.015) << int(c.kind) << " " << c.area;
    }
}

// The simulated print's inks read as process inks do under a densitometer
// in blue, green and red light (each solid's density over paper), and
// overprints add their densities: a dense cyan and magenta darken the blue
// light that yellow is seen in by 0.8.
TEST(SimScene, CmykInksHaveTheDensitiesOfProcessInks)
{
    SimSceneParams p;
    p.kind = SimSceneKind::CmykPrint;
    p.period = 24;
    const double none[4] = {0, 0, 0, 0};
    std::copy(none, none + 4, p.cmyk);
    // All inks at 0 render bare paper, the reference each density below is measured against.
    const SceneMeans paper = meansOf(p);
    struct Case {
        double cmyk[4];
        double blue, green, red;
    } cases[] = {
        {{1, 0, 0, 0}, 0.15, 0.55, 1.40}, {{0, 1, 0, 0}, 0.65, 1.40, 0.12}, {{0, 0, 1, 0}, 1.00, 0.10, 0.03},
        {{0, 0, 0, 1}, 1.60, 1.65, 1.60}, {{1, 1, 0, 0}, 0.80, -1, 1.52}, // green too dark for a byte
    };
    for (const Case &c : cases) {
        std::copy(std::begin(c.cmyk), std::end(c.cmyk), p.cmyk);
        const SceneMeans m = meansOf(p);
        const double wanted[3] = {c.blue, c.green, c.red};
        for (int ch = 0; ch < 3; ++ch) {
            // A negative wanted value skips that channel.
            if (wanted[ch] < 0)
                continue;
            // Density is log10(paper / ink) in reflection: 1.40 means the ink sends back 10^-1.4 ≈
            // 4 % of the paper's light; densities above 1.5 get 0.06 leeway, others 0.03.
            EXPECT_NEAR(std::log10(paper.r[ch] / m.r[ch]), wanted[ch], wanted[ch] > 1.5 ? 0.06 : 0.03)
                << c.cmyk[0] << c.cmyk[1] << c.cmyk[2] << c.cmyk[3] << " channel " << ch;
        }
    }
}

TEST(SimScene, EverySceneRendersDeterministicallyAndDistinctly)
{
    std::vector<std::vector<SimScenePixel>> all;
    // Every kind from 0 through QrLabel is made via KindOf; two renders must match byte for byte,
    // and each must differ from every kind before it.
    for (int k = 0; k <= int(SimSceneKind::QrLabel); ++k) {
        SimSceneParams p;
        p.kind = SimSceneParams::KindOf(k);
        const auto a = RenderSimScene(p, 160, 128);
        const auto b = RenderSimScene(p, 160, 128);
        ASSERT_EQ(a.size(), b.size());
        EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(SimScenePixel))) << k;
        for (const auto &other : all)
            EXPECT_NE(0, std::memcmp(a.data(), other.data(), a.size() * sizeof(SimScenePixel))) << k;
        all.push_back(a);
    }
}

TEST(SimCameraPage, ChoosesTheSceneUnderTheHead)
{
    auto settings = std::make_shared<SimCameraSettings>();
    SimCamera cam(settings);
    EXPECT_TRUE(cam.HasPropertyDialog());
    SimCameraPropertyPage page(settings);
    EXPECT_EQ(page.SceneCombo->currentIndex(), int(SimSceneKind::Halftone));
    // The page shows dot area in percent while the settings hold a fraction, so 12.5 below is
    // stored as 0.125.
    EXPECT_DOUBLE_EQ(page.DotAreaEdit->value(), 50.0);
    page.SceneCombo->setCurrentIndex(int(SimSceneKind::Lines));
    page.DotAreaEdit->setValue(12.5);
    page.PeriodEdit->setValue(30);
    page.AngleEdit->setValue(-15);
    page.OpaqueBox->setChecked(false);
    page.Apply();
    EXPECT_EQ(settings->scene.kind, SimSceneKind::Lines);
    EXPECT_DOUBLE_EQ(settings->scene.dotArea, 0.125);
    EXPECT_DOUBLE_EQ(settings->scene.period, 30);
    EXPECT_DOUBLE_EQ(settings->scene.angleDeg, -15);
    EXPECT_FALSE(settings->scene.opaqueDots);
}
