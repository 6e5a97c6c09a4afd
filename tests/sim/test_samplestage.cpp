// The sample stage of the built-in device: each measuring page lays its
// sample and flap, and a frame of the built-in camera under the LEDs the page
// switch sends shows that sample.
#include "BuiltInDevice.h"
#include "SampleStage.h"
#include "SimCamera.h"
#include "SimScene_DotShape.h"
#include "VirtualHead.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A frame of the built-in camera (1280 x 1024, BGR).
struct Frame {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    const uint8_t *at(int x, int y) const { return px.data() + (size_t(y) * size_t(w) + size_t(x)) * 3; }
    int grey(int x, int y) const { return (at(x, y)[0] + at(x, y)[1] + at(x, y)[2]) / 3; }
    // Share of pixels for which test(blue, green, red) holds.
    double share(const std::function<bool(int, int, int)> &test) const
    {
        size_t n = 0;
        for (size_t i = 0; i < px.size(); i += 3)
            n += test(px[i], px[i + 1], px[i + 2]);
        return double(n) / double(px.size() / 3);
    }
    double darkShare(int below) const
    {
        return share([below](int b, int g, int r) { return (b + g + r) / 3 < below; });
    }
};

// The built-in device started without serial ports (its head and gauge items
// are off the port list), so only the stage, the head state and the camera run.
struct SampleStageTest : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    std::shared_ptr<SimCameraProvider> provider = MakeBuiltInCameraProvider();
    std::unique_ptr<plat::CameraDevice> device;
    SimCamera *cam = nullptr;
    SimSceneParams sceneBefore = TheSampleStage().Scene();
    QString ledsBefore = TheVirtualHead().LedString();
    char flapBefore = TheVirtualHead().Flap();

    void SetUp() override
    {
        const QString ini = dir.filePath(QStringLiteral("KAVR3PRO.ini"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[SIMULATOR]\r\nON=1\r\n[KAVR3PRO]\r\nCOM=255\r\nCOM_M=255\r\n");
        f.close();
        ASSERT_TRUE(StartBuiltInDevice(ini, owner.get()).Running);
        device = provider->Open(provider->Enumerate().at(0).id);
        cam = provider->ActiveCamera();
        ASSERT_NE(cam, nullptr);
        cam->SetGain(32);
    }
    void TearDown() override
    {
        TheSampleStage().SetScene(sceneBefore);
        TheSampleStage().SetPlacement({});
        TheVirtualHead().SetLedString(ledsBefore);
        TheVirtualHead().SetFlap(flapBefore);
    }
    Frame capture(const char *leds, int shutter)
    {
        EXPECT_TRUE(TheVirtualHead().SetLedString(QString::fromLatin1(leds)));
        cam->SetShutter(uint32_t(shutter));
        Frame f;
        cam->RenderFrame(f.px);
        f.w = cam->Format().width;
        f.h = cam->Format().height;
        return f;
    }
};

} // namespace

// Each page's LEDs as its switch sends them with the default LED powers
// (260 = 0104 for the ring and the 32 degree LEDs, 20 = 0014 for the white
// balance of 4Color), and a shutter index that exposes the sample well.
TEST_F(SampleStageTest, EachPageLaysItsSampleAndFlapAndTheCameraShowsIt)
{
    struct Case {
        int page;
        int plateType;
        char flap;
        const char *leds;
        int shutter;
        std::function<void(const Frame &)> check;
    };
    const Case cases[] = {
        {0, 6, '1', "00400000", 12,
         [](const Frame &f) {
             // A positive film of 30 % opaque dots under the transmission light.
             EXPECT_NEAR(f.darkShare(100), 0.30, 0.015);
             EXPECT_GT(f.share([](int b, int, int) { return b > 180; }), 0.65);
         }},
        {1, 6, '1', "07000104", 6,
         [](const Frame &f) {
             // A positive offset plate lit from above: dark dots on a bright floor.
             EXPECT_NEAR(f.darkShare(100), 0.40, 0.015);
             EXPECT_GT(f.share([](int b, int, int) { return b > 150; }), 0.55);
         }},
        {2, 0, '2', "10000104", 12,
         [](const Frame &f) {
             // One dot seen from the side: a bright top, its shaded flank
             // widening along the depth (the frame's columns), the lit floor around.
             const SimDotShape d = SimDotShapeOf(f.w, f.h, 100);
             const int flank = f.grey(int(d.depthX + 40), int(d.acrossY));
             EXPECT_GT(f.grey(int(d.depthX), int(d.acrossY)), flank + 30);
             EXPECT_GT(f.grey(40, 40), flank + 30);
             EXPECT_GT(f.grey(int(d.depthX + 40), int(d.acrossY + d.RadiusAt(40) + 5)), flank + 30);
         }},
        {3, 0, '1', "07000014", 6,
         [](const Frame &f) {
             // A four-colour print: areas of each single ink show its colour.
             const double cyan = f.share([](int b, int g, int r) { return r < 0.5 * b && r < 0.8 * g; });
             const double magenta = f.share([](int b, int g, int r) { return g < 0.5 * r && g < 0.5 * b; });
             const double yellow = f.share([](int b, int g, int r) { return b < 0.5 * r && b < 0.5 * g; });
             EXPECT_GT(cyan, 0.08);
             EXPECT_GT(magenta, 0.05);
             EXPECT_GT(yellow, 0.03);
         }},
        {4, 0, '1', "07000104", 6,
         [](const Frame &f) {
             // Upright lines a quarter of their pitch wide: over whole pitches (the
             // 1200 columns about the centre) they cover a quarter, and every row
             // crosses them alike.
             double sum = 0, open = 0, line = 0;
             int nOpen = 0, nLine = 0;
             for (int x = f.w / 2 - 600; x < f.w / 2 + 600; ++x) {
                 const int g = f.grey(x, f.h / 2);
                 sum += g;
                 if (g > 150)
                     open += g, ++nOpen;
                 else if (g < 60)
                     line += g, ++nLine;
             }
             ASSERT_TRUE(nOpen > 0 && nLine > 0);
             open /= nOpen;
             line /= nLine;
             EXPECT_NEAR((open - sum / 1200) / (open - line), 0.25, 0.01);
             int same = 0;
             for (int x = 0; x < f.w; ++x)
                 same += (f.grey(x, 50) < 100) == (f.grey(x, f.h - 50) < 100);
             EXPECT_GT(same, f.w * 97 / 100);
         }},
        {6, -1, '1', "00400000", 12,
         [](const Frame &f) {
             // Holes opening 15 % of an opaque plate under the transmission light.
             EXPECT_NEAR(1.0 - f.darkShare(100), 0.15, 0.015);
             EXPECT_LT(f.grey(f.w / 2, f.h / 2), 20);       // between the holes: opaque
             EXPECT_GT(f.grey(f.w / 2 + 50, f.h / 2 + 50), 180); // a hole
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        TheVirtualHead().SetFlap('3');
        LayPageSample(c.page, c.plateType);
        EXPECT_EQ(TheVirtualHead().Flap(), c.flap);
        TPageSample expected;
        ASSERT_TRUE(PageSample(c.page, c.plateType, expected));
        EXPECT_EQ(TheSampleStage().Scene(), expected.Scene);
        c.check(capture(c.leds, c.shutter));
    }
}

TEST_F(SampleStageTest, FilmSampleIsTheTransmissionPagesAndOtherPagesLayNothing)
{
    TPageSample film;
    ASSERT_TRUE(PageSample(0, 6, film));
    EXPECT_EQ(film.Scene.kind, SimSceneKind::Halftone);
    EXPECT_DOUBLE_EQ(film.Scene.dotArea, 0.30);
    EXPECT_DOUBLE_EQ(film.Scene.period, 100);
    EXPECT_DOUBLE_EQ(film.Scene.angleDeg, 15);
    EXPECT_TRUE(film.Scene.opaqueDots);

    LayPageSample(0, 6);
    for (int page : {5, 7, -1}) {
        TheVirtualHead().SetFlap('3');
        LayPageSample(page);
        EXPECT_EQ(TheVirtualHead().Flap(), '3') << page;
        EXPECT_EQ(TheSampleStage().Scene(), film.Scene) << page;
    }
}

TEST_F(SampleStageTest, NothingIsLaidOnceTheBuiltInDeviceIsGone)
{
    LayPageSample(0);
    owner.reset(); // the program shuts down: the simulators go with their owner
    EXPECT_FALSE(BuiltInDevice().Running);
    TheVirtualHead().SetFlap('1');
    LayPageSample(2);
    EXPECT_EQ(TheVirtualHead().Flap(), '1');
    EXPECT_EQ(TheSampleStage().Scene().kind, SimSceneKind::Halftone);
}

TEST_F(SampleStageTest, TheCamerasPropertyPageLaysItsChoiceOnTheStage)
{
    SimCameraPropertyPage page(provider->Settings());
    page.SceneCombo->setCurrentIndex(int(SimSceneKind::Paper));
    page.Apply();
    EXPECT_EQ(TheSampleStage().Scene().kind, SimSceneKind::Paper);
    LayPageSample(3);
    SimCameraPropertyPage next(provider->Settings());
    EXPECT_EQ(next.SceneCombo->currentIndex(), int(SimSceneKind::CmykPrint));
}

// The stage's placement moves and turns the sample under the head: a whole
// pixel shift moves the picture by exactly that, a half turn about the centre
// mirrors it through the centre, and laying another sample keeps the placement.
TEST_F(SampleStageTest, APlacementShiftsAndTurnsTheSampleUnderTheHead)
{
    SimSceneParams film;
    film.kind = SimSceneKind::Halftone;
    film.dotArea = 0.3;
    film.period = 40;
    film.angleDeg = 15;
    TheSampleStage().SetScene(film);
    TheSampleStage().SetPlacement({});
    const std::vector<SimScenePixel> still = RenderSimScene(TheSampleStage().Scene(), 200, 160);

    TheSampleStage().SetPlacement({7, -3, 0});
    TheSampleStage().SetScene(film); // a sample laid again lies at the same placement
    EXPECT_EQ(TheSampleStage().Placement(), (SampleStage::TPlacement{7, -3, 0}));
    const std::vector<SimScenePixel> moved = RenderSimScene(TheSampleStage().Scene(), 200, 160);
    int differ = 0;
    for (int y = 10; y < 150; ++y)
        for (int x = 10; x < 190; ++x)
            differ += moved[size_t(y) * 200 + size_t(x)].t[0] != still[size_t(y + 3) * 200 + size_t(x - 7)].t[0];
    EXPECT_EQ(differ, 0);

    TheSampleStage().SetPlacement({0, 0, 180});
    const std::vector<SimScenePixel> turned = RenderSimScene(TheSampleStage().Scene(), 200, 160);
    int far = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 200; ++x)
            far += std::abs(turned[size_t(y) * 200 + size_t(x)].t[0] -
                            still[size_t(159 - y) * 200 + size_t(199 - x)].t[0]) > 2;
    EXPECT_EQ(far, 0);
    TheSampleStage().SetPlacement({});
    EXPECT_EQ(TheSampleStage().Scene(), film);
}
