// The capture control: device lists, settings record, formats and the
// one-frame-per-arming hand-over from the streaming thread.
#include "FakeCamera.h"
#include "ScriptedDialogs.h"
#include "VCap.h"

#include <QBuffer>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Each test gets one fake camera provider and scripted dialogs; TearDown clears the global device
// lists so that no later test sees this test's devices.
struct CaptureFixture : ::testing::Test {
    std::shared_ptr<FakeProvider> provider;
    testsupport::ScriptedDialogs dialogs;
    void SetUp() override
    {
        // The provider offers a single camera; tests reach the device that the control opened
        // through provider->last.
        provider = std::make_shared<FakeProvider>(QStringList{QStringLiteral("Videology USB-C")});
        plat::SetCameraProviders({provider});
    }
    // Collects the texts of all dialogs shown so far, in order, and checks that every one carries
    // the capture caption.
    QStringList errors() const
    {
        QStringList out;
        for (const auto &s : dialogs.shown()) {
            EXPECT_EQ(s.caption, QStringLiteral("DirectShow - Capture"));
            out << s.text;
        }
        return out;
    }
    void TearDown() override { ClearDeviceLists(); }

    // A control previewing the fake camera with bitmaps wanted, as the preview host builds it.
    std::unique_ptr<TVideoCapture> openCapture()
    {
        auto cap = std::make_unique<TVideoCapture>();
        TGraphConfig cfg;
        // SaveGraph first copies the control's own settings into cfg, so the restored record
        // differs only in the fields set below.
        cap->SaveGraph(&cfg);
        cfg.VCapSource = QStringLiteral("Videology USB-C");
        cfg.WantAudio = cfg.WantCapture = cfg.WantDVAudio = cfg.WantAudioPreview = false;
        cfg.WantBitmaps = cfg.WantPreview = true;
        // Restoring the record picks the device and builds the graph; the tests expect it to be
        // previewing afterwards.
        cap->RestoreGraph(&cfg);
        return cap;
    }
};

} // namespace

TEST_F(CaptureFixture, DeviceListNamesNumberDuplicatesAndSkipBlankNames)
{
    // Five names: "X" three times, one name of blanks and a tab, and "Y".
    plat::SetCameraProviders({std::make_shared<FakeProvider>(
        QStringList{QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("  \t"), QStringLiteral("Y"),
                    QStringLiteral("X")})});
    // Repeats get " (2)", " (3)" in order of appearance, counted over the whole list, so the third
    // "X" is "X (3)" even after "Y". The blank name is dropped.
    EXPECT_EQ(GetVCapDeviceNames(true),
              (QStringList{QStringLiteral("X"), QStringLiteral("X (2)"), QStringLiteral("Y"), QStringLiteral("X (3)")}));
    ASSERT_EQ(VCapDevices.size(), 4u);
    // The device record keeps the raw name; only the listed name is numbered.
    EXPECT_EQ(VCapDevices[1]->DeviceName, QStringLiteral("X"));
    EXPECT_EQ(MonikerByName(VCapDevices, QStringLiteral("X (3)")), VCapDevices[3]->Moniker);
    // Name lookup is case-sensitive: "x (3)" finds nothing.
    EXPECT_EQ(MonikerByName(VCapDevices, QStringLiteral("x (3)")), nullptr);
    EXPECT_EQ(FindDeviceByMoniker(VCapDevices, VCapDevices[2]->Moniker), 2);

    // With no providers, the list is empty.
    plat::SetCameraProviders({});
    EXPECT_TRUE(GetVCapDeviceNames(true).isEmpty());
}

TEST(GraphConfig, EmptyAndOutOfRangeTextsGiveDefaults)
{
    TGraphConfig c;
    c.RestoreGraph(QString());
    EXPECT_TRUE(c.WantBitmaps && c.WantCapture && c.WantPreview && c.WantDVAudio && c.WantAudio &&
                c.WantAudioPreview && c.DoPreallocFile && c.UseTempFile);
    EXPECT_EQ(c.PreallocFileSize, 0u);
    EXPECT_EQ(c.CaptureFileName, QStringLiteral("capture.avi"));
    EXPECT_EQ(c.TempCaptureFileName, QStringLiteral("captemp.avi"));
    EXPECT_EQ(c.DVResolution, dvrFull);
    EXPECT_EQ(c.PixelFormat, pf24bit);

    // Out-of-range enum values fall back to their defaults, while a valid key in the same text
    // still applies.
    c.RestoreGraph(QStringLiteral("DVResolution=7,PixelFormat=9,WantAudio=0"));
    EXPECT_EQ(c.DVResolution, dvrFull);
    EXPECT_EQ(c.PixelFormat, pf24bit);
    EXPECT_FALSE(c.WantAudio);
}

TEST(GraphConfig, TextAndStreamFormsRoundTrip)
{
    TGraphConfig a;
    a.VCapSource = QStringLiteral("Videology USB-C (2)");
    a.ACapSource = QStringLiteral("Say \"hi\", ok");
    a.WantPreview = a.WantBitmaps = true;
    a.PreallocFileSize = 7;
    a.DVResolution = dvrHalf;
    a.VCapMode.MediaSubType = MediaSubTypeOf(QStringLiteral("RGB24"));
    a.VCapMode.Width = 1280;
    a.VCapMode.Height = 1024;
    a.VCapMode.BitCount = 24;
    a.VCompState = QByteArray("\x00\x01\xFF", 3);
    const QString text = a.SaveGraph();
    // False flags appear first in the text, the source name is written as one quoted pair, and the
    // compressor state ends it as upper-case hex (00 01 FF gives "0001FF").
    EXPECT_TRUE(text.startsWith(QStringLiteral("WantCapture=0,WantDVAudio=0,WantAudio=0,DoPreallocFile=0,UseTempFile=0,")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"VCapSource=Videology USB-C (2)\""))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("VCompState=0001FF")));

    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    ASSERT_TRUE(a.SaveGraphToStream(&buf));
    // Rewinds to the start so that the second record reads what the first one wrote.
    buf.seek(0);
    TGraphConfig b;
    ASSERT_TRUE(b.RestoreGraphFromStream(&buf));
    EXPECT_EQ(b.SaveGraph(), text);
    EXPECT_EQ(b.ACapSource, a.ACapSource);
    EXPECT_EQ(b.VCapMode.MediaSubType, a.VCapMode.MediaSubType);
    EXPECT_EQ(b.VCompState, a.VCompState);
    EXPECT_FALSE(b.WantCapture);
    EXPECT_TRUE(b.WantPreview);

    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    // An empty stream and a null device both make the restore fail.
    EXPECT_FALSE(b.RestoreGraphFromStream(&empty));
    EXPECT_FALSE(b.RestoreGraphFromStream(nullptr));
}

TEST(CaptureUtils, HexAndGuidTexts)
{
    // An odd-length text gets a leading zero nibble: "ABC" gives 0A BC.
    EXPECT_EQ(HexStrToBin(QStringLiteral("ABC")), QByteArray("\x0A\xBC", 2));
    // The first bad digit ends the conversion. The output keeps half the text's length and the
    // bytes after that point stay zero: "4142zz43" gives 41 42 00 00.
    EXPECT_EQ(HexStrToBin(QStringLiteral("1G23")), QByteArray(2, '\0'));
    EXPECT_EQ(HexStrToBin(QStringLiteral("4142zz43")), QByteArray("AB\0\0", 4));
    EXPECT_EQ(BinToHexStr(QByteArray("\x0A\xBC", 2)), QStringLiteral("0ABC"));
    EXPECT_EQ(HexCharValue(QLatin1Char('f')), 15);
    // A non-hex character gives 255.
    EXPECT_EQ(HexCharValue(QLatin1Char('g')), 255);
    const TGUID g{0x926DDB19, 0x3C8E, 0x476C, {0x90, 0x68, 0xEB, 0x45, 0x55, 0xA9, 0x92, 0x31}};
    // The first three fields come out in little-endian byte order (926DDB19 gives 19DB6D92) and
    // the last eight bytes as they are.
    EXPECT_EQ(GUIDToHexStr(g), QStringLiteral("19DB6D928E3C6C479068EB4555A99231"));
    EXPECT_EQ(HexStrToGUID(GUIDToHexStr(g)), g);
}

TEST_F(CaptureFixture, FrameRateOutsideOneToFiftyStores25)
{
    TVideoCapture cap;
    // Rates from 1 to 50 inclusive are kept; 0.5 and 60 store 25.
    for (auto [in, out] : {std::pair{0.5, 25.0}, {60.0, 25.0}, {1.0, 1.0}, {50.0, 50.0}, {15.0, 15.0}}) {
        cap.SetFrameRate(in);
        EXPECT_EQ(cap.FrameRate(), out) << in;
    }
}

TEST_F(CaptureFixture, TwoArmsBeforeOneFrameDeliverOneFrameAndUnarmedFramesNone)
{
    auto cap = openCapture();
    ASSERT_TRUE(cap->Previewing());
    FakeCamera *cam = provider->last;
    ASSERT_NE(cam, nullptr);
    int grabbed = 0, rendered = 0, lastGrey = -1, w = 0, h = 0;
    cap->OnBitmapGrabbed = [&](TCapturedBitmap &b) {
        ++grabbed;
        lastGrey = b.ScanLine(100)[5];
        w = b.Width();
        h = b.Height();
    };
    cap->OnFrameRendered = [&](QObject *) { ++rendered; };

    // Arming is a flag, not a counter: two arms before a frame still give one grab.
    EXPECT_TRUE(cap->CaptureFrame());
    EXPECT_TRUE(cap->CaptureFrame());
    // Only the first armed frame is grabbed, but each delivered frame counts as rendered. The grab
    // reaches OnBitmapGrabbed through a posted event, so the posted events must be sent before
    // checking.
    cam->Deliver(77);
    cam->Deliver(78); // not armed any more
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(grabbed, 1);
    EXPECT_EQ(lastGrey, 77);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 1024);
    EXPECT_EQ(rendered, 2);

    cam->Deliver(79);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(grabbed, 1);
    EXPECT_EQ(rendered, 3);

    // A frame message of somebody else's grabber is ignored.
    cap->CaptureFrame();
    cam->Deliver(80);
    // A grab message carrying a pointer that is not this control's grabber adds nothing: grabbed
    // stays at 2 from frame 80.
    cap->PostMessage(TVideoCapture::WM_FRAMEGRABBED, &grabbed);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(grabbed, 2);
    EXPECT_EQ(lastGrey, 80);
}

TEST_F(CaptureFixture, CaptureFrameArmsNothingWhenNotPreviewingOrWithoutBitmaps)
{
    TVideoCapture idle;
    // A control with no graph cannot arm.
    EXPECT_FALSE(idle.CaptureFrame());
    auto cap = openCapture();
    cap->StopPreview();
    // After StopPreview, arming fails and grabbing stays disabled.
    EXPECT_FALSE(cap->CaptureFrame());
    EXPECT_FALSE(cap->GrabberCallback()->GrabbingEnabled());
    cap->WantBitmaps = false;
    cap->StartPreview(true);
    // Without WantBitmaps, a restarted preview still refuses to arm.
    EXPECT_FALSE(cap->CaptureFrame());
}

TEST_F(CaptureFixture, FormatsListSetAndMatch)
{
    auto cap = openCapture();
    ASSERT_EQ(cap->VCapModeCount(), 2);
    EXPECT_EQ(TVideoCapture::VCapModeText(cap->GetVCapModes(0)), QStringLiteral("1280x1024x24b (RGB24)"));
    EXPECT_EQ(TVideoCapture::VCapModeText(cap->GetVCapModes(1)), QStringLiteral("640x480x16b (YUY2)"));
    EXPECT_EQ(cap->GetVCapModes(0).MaxFrameRate, 30);
    // An index past the two modes gives an empty mode of width 0.
    EXPECT_EQ(cap->GetVCapModes(2).Width, 0);
    EXPECT_EQ(cap->VCapModeIdx(), 0);
    EXPECT_EQ(cap->VCapName(), QStringLiteral("Videology USB-C"));
    EXPECT_EQ(cap->VCapIndex(), 0);

    TVCapMode unknownMode = cap->GetVCapModes(0);
    unknownMode.Width = 800;
    // A mode that matches no listed mode is refused and the index stays put.
    EXPECT_FALSE(cap->SetVCapMode(unknownMode));
    EXPECT_EQ(cap->VCapModeIdx(), 0);
    // A listed mode is matched and chosen; choosing it tears down the graph.
    EXPECT_TRUE(cap->SetVCapMode(cap->GetVCapModes(1)));
    EXPECT_EQ(cap->VCapModeIdx(), 1);
    EXPECT_FALSE(cap->Previewing()); // the graph was torn down

    // Saved settings bring the same device and format back on another control.
    TGraphConfig cfg;
    cap->SaveGraph(&cfg);
    EXPECT_EQ(cfg.VCapMode.Width, 640);
    TVideoCapture other;
    // The saved record carries the 640-wide mode, so another control selects mode 1 and builds its
    // preview.
    other.RestoreGraph(&cfg);
    EXPECT_EQ(other.VCapModeIdx(), 1);
    EXPECT_TRUE(other.Previewing());
}

TEST_F(CaptureFixture, DialogsAndFileCapture)
{
    auto cap = openCapture();
    // The fake device offers no crossbar dialog, and capture fails because openCapture turned
    // WantCapture off.
    EXPECT_FALSE(cap->ShowDialog(cdVCROSSBAR)); // not offered
    EXPECT_FALSE(cap->StartCapture(false));
    EXPECT_FALSE(cap->Capturing());
}

TEST_F(CaptureFixture, FrameRateRefusedByTheDeviceShowsBothBoxesAndStillBuilds)
{
    auto cap = std::make_unique<TVideoCapture>();
    cap->UseFrameRate = true;
    TGraphConfig cfg;
    cap->SaveGraph(&cfg);
    cfg.VCapSource = QStringLiteral("Videology USB-C");
    cfg.WantAudio = cfg.WantCapture = false;
    cfg.WantPreview = false;
    cap->RestoreGraph(&cfg);
    // The device opened by RestoreGraph is set to refuse frame rates only after it has been
    // opened.
    provider->last->acceptFrameRate = false;
    // The teardown makes the next build apply the frame rate.
    cap->SetVCapMode(0); // tears down; the next build applies the rate
    dialogs.clear();
    EXPECT_TRUE(cap->StartPreview(true));
    // The refused rate shows two boxes, preview then capture, yet the preview still starts.
    EXPECT_EQ(errors(), (QStringList{QStringLiteral("80004005: can't set preview frame rate!"),
                                   QStringLiteral("Cannot set frame rate for capture!")}));
}

TEST_F(CaptureFixture, UnknownDeviceShowsTheCaptureFilterError)
{
    TVideoCapture cap;
    cap.Init();
    // An unknown device name gives exactly one error box, naming the capture filter, and leaves no
    // preview.
    cap.ChooseDevices(QStringLiteral("No such camera"), QString(), true);
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].contains(QStringLiteral("Can't create video capture filter")));
    EXPECT_FALSE(cap.Previewing());
}

TEST_F(CaptureFixture, DeviceLostStopsThePreviewAndRestartsItOnlyWhenStillWanted)
{
    auto cap = openCapture();
    int lost = 0;
    // The handler clears WantPreview while running, so the control must not restart the preview
    // afterwards.
    cap->OnDeviceLost = [&](QObject *) {
        ++lost;
        cap->WantPreview = false;
    };
    provider->last->Lose();
    // Loss is reported through the event loop: the preview stops and the filter is released.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(cap->Previewing());
    EXPECT_EQ(cap->MCMOSFilter(), nullptr);

    cap->WantPreview = true;
    cap->StartPreview(true);
    cap->OnDeviceLost = [&](QObject *) { ++lost; };
    // This time WantPreview stays set, so once the posted events run the preview is built again.
    provider->last->Lose();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(lost, 2);
    EXPECT_TRUE(cap->Previewing()); // restarted after the event loop
}
