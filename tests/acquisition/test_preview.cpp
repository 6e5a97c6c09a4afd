// The preview host: capture tags, camera settings and the frame machine.
#include "FakeCamera.h"
#include "Preview.h"
#include "ScriptedDialogs.h"
#include "Videology.h"
#include "main.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Tests the preview host around a fake camera provider. The static tag helpers are checked first:
// SetPPI and GetPPI write and read a tag block in the bottom row's bytes, and the threshold and
// contrast helpers pack three bytes the same way. The fixture then builds the main window and the
// preview, records every LED string sent, and drives frames by delivering them from the fake
// camera and flushing posted events. Other tests check that camera settings are clamped and sent
// in a fixed order, the countdown in VideoStatus that steps a capture series through its frame
// table, single captures and frame delays, and how losing or finding a camera is handled.
TBitmap taggedImage()
{
    TBitmap b(64, 8);
    for (int y = 0; y < b.Height(); ++y)
        std::memset(b.ScanLine(y), 0x33, size_t(b.Width()) * 3);
    return b;
}

struct PreviewFixture : ::testing::Test {
    std::shared_ptr<FakeProvider> provider;
    // Every LED string sent through PreviewLinks, oldest first; Light reports the last one.
    QStringList leds;
    testsupport::ScriptedDialogs dialogs;
    QStringList messages() const
    {
        QStringList out;
        for (const auto &s : dialogs.messages())
            out << s;
        return out;
    }
    std::unique_ptr<TFrmMain> mainWin;
    std::unique_ptr<TFrmPreview> preview;
    TPreviewLinks savedLinks;

    void SetUp() override
    {
        provider = std::make_shared<FakeProvider>(QStringList{QStringLiteral("Videology USB-C")});
        plat::SetCameraProviders({provider});
        // PreviewLinks is global, so it is saved here and restored in TearDown, and the test's
        // hooks never outlive the fixture.
        savedLinks = PreviewLinks;
        PreviewLinks.SetLEDString = [this](const QString &s) { leds << s; };
        PreviewLinks.Light = [this] { return leds.isEmpty() ? QString() : leds.back(); };
        mainWin = std::make_unique<TFrmMain>();
        dialogs.clear(); // the test executable's folder holds no INI: "NOT FOUND!"
        FrmMain = mainWin.get();
        // The main window is made and published first, since the preview is built after it and
        // TearDown nulls FrmMain.
        preview = std::make_unique<TFrmPreview>();
        FrmPreview = preview.get();
    }
    void TearDown() override
    {
        // The preview goes first, while FrmMain still points at a live window; device lists are
        // cleared last, so the next test's provider starts from nothing.
        preview.reset();
        FrmMain = nullptr;
        mainWin.reset();
        PreviewLinks = savedLinks;
        ClearDeviceLists();
    }
    FakeCamera *open()
    {
        // InitCam returns 2 for the measuring camera. provider->last is the fake camera that call
        // opened.
        EXPECT_EQ(preview->InitCam(0, QStringLiteral("Videology USB-C"), 0, 12, 32, true, true), 2);
        return provider->last;
    }
    // One frame through the streaming side and the GUI thread's messages.
    void frame(FakeCamera *cam, uint8_t grey)
    {
        cam->Deliver(grey);
        // Delivery hands the frame over through posted events. Flushing them runs the GUI-thread
        // side before the test looks at any state.
        QCoreApplication::sendPostedEvents();
    }
};

} // namespace

TEST(CaptureTags, PpiLandsInItsBytesAndSurvivesABmpFile)
{
    TBitmap b = taggedImage();
    TFrmPreview::SetPPI(b, 14500, 19, 250, 3, 25, 110, 35, 7, colorprint, 2);
    // The tag block lives at the start of the bottom row, which is the last scan line.
    const uint8_t *row = b.ScanLine(b.Height() - 1);
    // Each tagged value is written three times in a row. ppi 14500 is 0x38A4, so its low byte 0xA4
    // comes first and 0x38 second.
    const uint8_t expect[37] = {'P', 'P', 'P', 'P', 'P', 'P', 'I', 'I', 'I', 0xA4, 0xA4, 0xA4, 0x38, 0x38, 0x38, 19, 19,
                                19, 250, 250, 250, 0x24, 0x24, 0x24, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 'T', 3, 'B',
                                25, 110, 35, 7};
    EXPECT_EQ(0, std::memcmp(row, expect, 37));
    // Byte 37 is past the block and keeps the fill 0x33.
    EXPECT_EQ(row[37], 0x33);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tagged.bmp"));
    // A round trip through a BMP file shows that the tag bytes survive saving and loading
    // unchanged.
    b.SaveToFile(file);
    TBitmap loaded;
    loaded.LoadFromFile(file);
    uint16_t ppi = 0;
    uint8_t scs = 0, gain = 0, ptype = 0, gbr = 0, br = 0, ct = 0, sh = 0;
    ImgTypes t = unknown;
    int color = 0;
    ASSERT_TRUE(TFrmPreview::GetPPI(loaded, ppi, scs, gain, ptype, gbr, br, ct, sh, t, color));
    EXPECT_EQ(ppi, 14500);
    EXPECT_EQ(scs, 19);
    EXPECT_EQ(gain, 250);
    EXPECT_EQ(ptype, 3);
    EXPECT_EQ(gbr, 25);
    EXPECT_EQ(br, 110);
    EXPECT_EQ(ct, 35);
    EXPECT_EQ(sh, 7);
    EXPECT_EQ(t, colorprint);
    EXPECT_EQ(color, 2);
}

TEST(CaptureTags, UntaggedImageReadsFalseAndLeavesTheOutputs)
{
    TBitmap b = taggedImage();
    uint16_t ppi = 1;
    uint8_t scs = 2, gain = 3, ptype = 4, gbr = 5, br = 6, ct = 7, sh = 8;
    ImgTypes t = hole;
    int color = 9;
    // No markers in the bottom row, so GetPPI returns false and writes none of its outputs.
    EXPECT_FALSE(TFrmPreview::GetPPI(b, ppi, scs, gain, ptype, gbr, br, ct, sh, t, color));
    EXPECT_EQ(ppi, 1);
    EXPECT_EQ(scs, 2);
    EXPECT_EQ(sh, 8);
    EXPECT_EQ(t, hole);
    EXPECT_EQ(color, 9);
    // Too narrow to carry tags: nothing written, nothing read.
    TBitmap narrow(12, 4);
    TFrmPreview::SetPPI(narrow, 1, 1, 1, 1, 1, 1, 1, 1, transmission, 0);
    EXPECT_FALSE(TFrmPreview::GetPPI(narrow, ppi, scs, gain, ptype, gbr, br, ct, sh, t, color));
}

TEST(CaptureTags, MarkersOnlyAndOptionalBlocks)
{
    TBitmap b = taggedImage();
    uint8_t *row = b.ScanLine(b.Height() - 1);
    // Only the markers at bytes 0, 3 and 6, byte 21 and two 'x' bytes are set, so the optional 'T'
    // and 'B' blocks are absent.
    row[0] = row[3] = 'P';
    row[6] = 'I';
    row[21] = 0x2A;
    row[30] = 'x';
    row[32] = 'x';
    uint16_t ppi = 0;
    uint8_t scs = 0, gain = 0, ptype = 0, gbr = 0, br = 0, ct = 0, sh = 13;
    ImgTypes t = colorprint;
    int color = 0;
    // Without those blocks, GetPPI still succeeds and fills in defaults: unknown type, color 2,
    // ptype 255, gbr 20, br 100, ct 30. sh is left at 13.
    ASSERT_TRUE(TFrmPreview::GetPPI(b, ppi, scs, gain, ptype, gbr, br, ct, sh, t, color));
    EXPECT_EQ(t, unknown);
    EXPECT_EQ(color, 2);
    EXPECT_EQ(ptype, 255);
    EXPECT_EQ(gbr, 20);
    EXPECT_EQ(br, 100);
    EXPECT_EQ(ct, 30);
    EXPECT_EQ(sh, 13);
    row[32] = 'B';
    row[36] = 25;
    // With the 'B' marker present, sh is read from the block and comes out 0.
    ASSERT_TRUE(TFrmPreview::GetPPI(b, ppi, scs, gain, ptype, gbr, br, ct, sh, t, color));
    EXPECT_EQ(sh, 0);
}

TEST(CaptureTags, ThresholdCodesAndContrasts)
{
    TBitmap b = taggedImage();
    struct Case {
        uint8_t r, g, bl;
        int code;
    };
    // Each case lists r, g and b with the code GetTHRGB should return. Blue always reads back as
    // written.
    for (const Case c : {Case{1, 2, 3, 4}, Case{1, 2, 0, 3}, Case{1, 0, 3, 0}, Case{0, 5, 7, 1}, Case{0, 0, 7, 2},
                         Case{0, 0, 0, 0}}) {
        TFrmPreview::SetTHRGB(b, c.r, c.g, c.bl);
        uint8_t r = 0, g = 0, bl = 0;
        EXPECT_EQ(TFrmPreview::GetTHRGB(b, r, g, bl), c.code) << int(c.r) << int(c.g) << int(c.bl);
        EXPECT_EQ(bl, c.bl);
    }
    TFrmPreview::SetContrastRGB(b, 9, 8, 7);
    uint8_t r = 0, g = 0, bl = 0;
    TFrmPreview::GetContrastRGB(b, r, g, bl);
    // The three bytes are combined into one number, so a mismatch shows as a single differing
    // value.
    EXPECT_EQ(r + g * 256 + bl * 65536, 9 + 8 * 256 + 7 * 65536);
}

TEST_F(PreviewFixture, CameraSettingsAreClampedAndSentInOrder)
{
    preview->SetShutterSpeed(5, 50, true, true);
    // With no camera open, the call returns and the camera stays idle.
    EXPECT_TRUE(CameraIdle); // no camera chosen yet: nothing happens

    FakeCamera *cam = open();
    ASSERT_NE(cam, nullptr);
    cam->calls.clear();
    preview->SetShutterSpeed(25, 300, true, true);
    // Settings are sent in the order mirror, flip, gain, shutter. Gain 300 is clamped to 250 and
    // shutter 25 to 19, and the frame rate becomes 15.
    EXPECT_EQ(cam->calls, (QStringList{QStringLiteral("mirror 1"), QStringLiteral("flip 1"),
                                       QStringLiteral("gain 250"), QStringLiteral("shutter 19")}));
    EXPECT_EQ(preview->gCap->FrameRate(), 15);
    EXPECT_EQ(preview->myshutter, 19);
    EXPECT_EQ(preview->myGain, 250);
    EXPECT_TRUE(CameraIdle);

    cam->calls.clear();
    preview->SetShutterSpeed(-3, 5, false, false);
    EXPECT_EQ(cam->calls, (QStringList{QStringLiteral("mirror 0"), QStringLiteral("flip 0"),
                                       QStringLiteral("gain 20"), QStringLiteral("shutter 0")}));
    EXPECT_EQ(preview->gCap->FrameRate(), 2);

    // A gain outside the camera's range is clamped before it is sent.
    cam->calls.clear();
    preview->SetGain(-7);
    preview->SetGain(999);
    preview->ResetCam();
    // SetGain clamps each value before sending it. ResetCam then re-sends the values of the last
    // SetShutterSpeed, gain 20, not the 250 just sent.
    EXPECT_EQ(cam->calls, (QStringList{QStringLiteral("gain 20"), QStringLiteral("gain 250"), QStringLiteral("reset"),
                                       QStringLiteral("mirror 0"), QStringLiteral("flip 0"), QStringLiteral("gain 20"),
                                       QStringLiteral("shutter 0")}));
}

TEST_F(PreviewFixture, InitCamOpensOtherCamerasWithoutTheControlInterface)
{
    provider = std::make_shared<FakeProvider>(QStringList{QStringLiteral("Webcam")});
    plat::SetCameraProviders({provider});
    EXPECT_EQ(preview->InitCam(0, QStringLiteral("Webcam"), 0, 3, 40, false, false), 0);
    EXPECT_TRUE(preview->gCap->Previewing());
    // A camera other than the measuring one is opened for preview only: it has no control filter,
    // InitCam returns 0, and VideoStatus stays 0.
    EXPECT_EQ(preview->gCap->MCMOSFilter(), nullptr);
    EXPECT_EQ(preview->VideoStatus, 0);
}

TEST_F(PreviewFixture, SeriesOfFourWithSkipTwoFollowsTheFrameTable)
{
    FakeCamera *cam = open();
    // Entry i gets shutter i, so each shutter call names its entry. It gets gain 30 + i and LEDs
    // "0040" followed by i in four hex digits, e.g. entry 10 gives "0040000A".
    for (int i = 0; i < 19; ++i) {
        preview->scam[i].Shutter = i;
        preview->scam[i].Gain = 30 + i;
        preview->scam[i].sLED = QStringLiteral("0040%1").arg(i, 4, 16, QLatin1Char('0')).toUpper();
    }
    FrmMain->Capturing = true;
    cam->calls.clear();
    const int home = preview->myshutter;
    preview->StartCapture(7, 4, 2);
    // Four frames with skip 2 start the countdown at 14. The start already sends entry 0's LEDs
    // and shutter.
    EXPECT_EQ(preview->VideoStatus, 14);
    EXPECT_EQ(SeriesFrameCount, 4);
    EXPECT_EQ(CaptureVon, 7);
    EXPECT_EQ(leds, QStringList{QStringLiteral("00400000")});
    EXPECT_TRUE(cam->calls.contains(QStringLiteral("shutter 0")));

    // s on entry -> what the frame does: 'A' apply the entry's settings, 'S' store.
    struct Step {
        int s;
        char what;
        int entry;
    };
    // From 14 down to 5, even counts apply the entry's settings and odd counts store a frame, so
    // entries 0..4 are stored in ten frames.
    const Step table[] = {{14, 'A', 0}, {13, 'S', 0}, {12, 'A', 1}, {11, 'S', 1}, {10, 'A', 2},
                          {9, 'S', 2},  {8, 'A', 3},  {7, 'S', 3},  {6, 'A', 4},  {5, 'S', 4}};
    for (const Step &st : table) {
        ASSERT_EQ(preview->VideoStatus, st.s);
        EXPECT_TRUE(FrmMain->Capturing) << "captured before the last frame";
        cam->calls.clear();
        const int before = preview->bmpcount;
        // The grey value is 10 times the count on entry, so each stored frame can be traced to its
        // step.
        frame(cam, uint8_t(st.s * 10));
        if (st.what == 'S') {
            EXPECT_EQ(preview->bmpcount, before + 1) << st.s;
            EXPECT_EQ(preview->bmpscan[st.entry].ScanLine(0)[0], st.s * 10);
            // After the last frame the camera gets back the shutter it had.
            if (st.s == 5) {
                ASSERT_FALSE(cam->calls.isEmpty());
                EXPECT_EQ(cam->calls.back(), QStringLiteral("shutter %1").arg(home));
            } else {
                EXPECT_TRUE(cam->calls.isEmpty()) << st.s;
            }
        } else {
            EXPECT_EQ(preview->bmpcount, before) << st.s;
            EXPECT_EQ(cam->calls.back(), QStringLiteral("shutter %1").arg(st.entry)) << st.s;
        }
        EXPECT_TRUE(preview->gbCaptured);
    }
    EXPECT_EQ(preview->bmpcount, 5);
    EXPECT_EQ(preview->VideoStatus, 0);
    EXPECT_FALSE(FrmMain->Capturing);
    // The last store happens at count 5 with grey 50, and that frame is what the main window
    // receives.
    EXPECT_EQ(FrmMain->iBild.ScanLine(0)[0], 50); // the last stored frame
    // Entry 0's LEDs were sent by the start; entries 1..4 each once when they changed.
    EXPECT_EQ(leds.size(), 5);

    // Stopped: a further frame changes nothing and is not re-armed.
    frame(cam, 1);
    EXPECT_EQ(preview->VideoStatus, 0);
    EXPECT_FALSE(preview->gCap->GrabberCallback()->GrabbingEnabled());
}

TEST_F(PreviewFixture, LiveSingleCaptureAndFrameDelay)
{
    FakeCamera *cam = open();
    preview->VideoStatus = 1;
    // Status 1 with a capture request drops the first frame and moves to 2. The next frame becomes
    // bmp_cam and goes on to the main window.
    preview->gCap->CaptureFrame();
    frame(cam, 10); // dropped
    EXPECT_EQ(preview->VideoStatus, 2);
    frame(cam, 20);
    EXPECT_EQ(preview->bmp_cam.ScanLine(0)[0], 20);
    EXPECT_EQ(FrmMain->PreviewCounter, 1); // the live frame reached the main window

    // A series cannot start while live? It can: a single capture starts at once.
    CaptureVon = 3;
    FrmMain->Capturing = true;
    // A single-frame start goes to status 3, and one frame moves it to 4. CaptureVon keeps its 3;
    // the 9 passed here does not change it.
    preview->StartCapture(9, 1, 2);
    EXPECT_EQ(preview->VideoStatus, 3);
    frame(cam, 30);
    EXPECT_EQ(preview->VideoStatus, 4);
    EXPECT_TRUE(preview->gbCaptured);
    EXPECT_FALSE(FrmMain->Capturing);
    EXPECT_EQ(FrmMain->iBild.ScanLine(0)[0], 30);
    EXPECT_EQ(CaptureVon, 3);
    frame(cam, 40); // idle keeps the newest frame
    EXPECT_EQ(preview->bmp_cam.ScanLine(0)[0], 40);

    // A status above 1000 delays the capture. Frames 50 and 51 pass uncaptured, and 52 is taken,
    // so 1002 waits two frames.
    preview->StartCapture(0, 0, 1002);
    EXPECT_EQ(preview->VideoStatus, 1002);
    preview->StartCapture(0, 4, 2); // ignored while the delay runs
    EXPECT_EQ(preview->VideoStatus, 1002);
    frame(cam, 50);
    frame(cam, 51);
    EXPECT_FALSE(preview->gbCaptured);
    frame(cam, 52);
    EXPECT_TRUE(preview->gbCaptured);
    EXPECT_EQ(preview->VideoStatus, 4);
    EXPECT_EQ(preview->bmp_cam.ScanLine(0)[0], 52);
}

TEST_F(PreviewFixture, LongSeriesStoresAtMost19Frames)
{
    FakeCamera *cam = open();
    preview->StartCapture(0, 25, 1);
    // 25 requested frames are capped at 19, which starts the countdown at 31. It then takes 27
    // frames to reach 0.
    EXPECT_EQ(SeriesFrameCount, 19);
    EXPECT_EQ(preview->VideoStatus, 31);
    int frames = 0;
    while (preview->VideoStatus > 0 && frames < 100) {
        frame(cam, 1);
        ++frames;
    }
    EXPECT_EQ(frames, 27);
    EXPECT_EQ(preview->bmpcount, 19);
}

TEST_F(PreviewFixture, DeviceLossForgetsTheCameraAndRefreshFindsNone)
{
    FakeCamera *cam = open();
    preview->camera = QStringLiteral("Videology USB-C");
    // Lose posts the loss event, and flushing runs its handler. The camera is forgotten, the
    // preview stops, and one message is shown.
    cam->Lose();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(preview->camera.isEmpty());
    EXPECT_EQ(preview->MyDrvIndex, -1);
    EXPECT_EQ(preview->DriverStatus, 0);
    EXPECT_FALSE(preview->gCap->Previewing());
    EXPECT_EQ(messages().size(), 1);

    plat::SetCameraProviders({});
    // With no providers left, Refresh finds nothing, shows a second message and leaves
    // DriverStatus at 0.
    preview->Refresh(12, 32, true, true, false);
    EXPECT_EQ(messages().size(), 2);
    EXPECT_EQ(preview->DriverStatus, 0);
}

TEST_F(PreviewFixture, RefreshFindsTheMeasuringCameraAndStartsTheLivePicture)
{
    provider = std::make_shared<FakeProvider>(QStringList{QStringLiteral("Webcam"), QStringLiteral("Videology USB-C")});
    plat::SetCameraProviders({provider});
    // Refresh picks the measuring camera at index 1, even though it is listed second, and starts
    // live grabbing without any message.
    preview->Refresh(12, 32, true, true, true);
    EXPECT_EQ(preview->camera, QStringLiteral("Videology USB-C"));
    EXPECT_EQ(preview->MyDrvIndex, 1);
    EXPECT_EQ(preview->DriverStatus, 2);
    EXPECT_EQ(preview->VideoStatus, 1);
    EXPECT_TRUE(preview->gCap->GrabberCallback()->GrabbingEnabled());
    EXPECT_TRUE(messages().isEmpty());

    // Without the measuring camera the check lists the drivers.
    preview->camera.clear();
    preview->MyDrvIndex = -1;
    plat::SetCameraProviders({std::make_shared<FakeProvider>(QStringList{QStringLiteral("Webcam")})});
    preview->Refresh(12, 32, true, true, true);
    ASSERT_EQ(messages().size(), 1);
    // The driver list joins each name with CRLF after a heading and a blank line.
    EXPECT_EQ(messages()[0], QStringLiteral("Video Drivers:\r\n\r\nWebcam\r\n"));
}
