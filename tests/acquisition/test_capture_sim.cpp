// The whole capture chain on the simulated camera: device list, InitCam,
// capture control and the frame machine running an exposure series.
#include "Preview.h"
#include "ScriptedDialogs.h"
#include "SimCamera.h"
#include "VCap.h"
#include "main.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

double meanOf(const TBitmap &b)
{
    long double sum = 0;
    for (int y = 0; y < b.Height(); ++y) {
        const uint8_t *row = b.ScanLine(y);
        for (int x = 0; x < b.Width() * 3; ++x)
            sum += row[x];
    }
    return double(sum / ((long double)b.Width() * b.Height() * 3));
}

// The head as the camera sees it: the last LED string sent.
SimLighting lightingOf(const QString &led)
{
    bool ok1 = false, ok2 = false;
    const uint16_t mask = uint16_t(led.left(4).toUInt(&ok1, 16));
    const uint16_t power = uint16_t(led.mid(4, 4).toUInt(&ok2, 16));
    return ok1 && ok2 ? SimLighting{mask, power} : SimLighting{0, 0};
}

} // namespace

TEST(CaptureChain, SimulatedCameraSeriesFollowsTheShutterIndexOfEachFrame)
{
    auto sim = std::make_shared<SimCameraProvider>();
    sim->Settings()->manualTrigger = true;
    QString led = QStringLiteral("00000000");
    sim->Settings()->lightingSource = [&led] { return lightingOf(led); };
    plat::SetCameraProviders({sim});

    const TPreviewLinks saved = PreviewLinks;
    testsupport::ScriptedDialogs dialogs;
    PreviewLinks.SetLEDString = [&led](const QString &s) { led = s; };
    PreviewLinks.Light = [&led] { return led; };
    {
        TFrmMain mainWin;
        dialogs.clear(); // the test executable's folder holds no INI: "NOT FOUND!"
        FrmMain = &mainWin;
        TFrmPreview preview;
        FrmPreview = &preview;

        const QStringList names = GetVCapDeviceNames(true);
        ASSERT_FALSE(names.isEmpty());
        EXPECT_EQ(names[0], QStringLiteral("Videology USB-C SIMULATED"));
        EXPECT_EQ(preview.InitCam(0, names[0], 0, 12, 32, true, true), 2);
        SimCamera *cam = sim->ActiveCamera();
        ASSERT_NE(cam, nullptr);
        EXPECT_TRUE(cam->Streaming());

        const int shutters[5] = {6, 7, 8, 9, 10};
        // The ring, whose light paper returns only in a small share, at the
        // long exposures of reflection: the transmission light would saturate.
        for (int i = 0; i < 5; ++i)
            preview.scam[i] = TCamSetting{QStringLiteral("07000100"), 32, shutters[i]};
        mainWin.Capturing = true;
        preview.StartCapture(0, 4, 2);
        int frames = 0;
        while (preview.VideoStatus > 0 && frames < 40) {
            ASSERT_TRUE(cam->Trigger());
            QCoreApplication::sendPostedEvents();
            ++frames;
        }
        EXPECT_EQ(frames, 10);
        EXPECT_EQ(preview.bmpcount, 5);
        EXPECT_FALSE(mainWin.Capturing);
        EXPECT_TRUE(cam->Mirror());
        EXPECT_TRUE(cam->Flip());

        double means[5];
        for (int i = 0; i < 5; ++i) {
            ASSERT_EQ(preview.bmpscan[i].Width(), 1280);
            ASSERT_EQ(preview.bmpscan[i].Height(), 1024);
            ASSERT_EQ(preview.bmpscan[i].PixelFormat(), pf24bit);
            means[i] = meanOf(preview.bmpscan[i]) - 2.0; // less the sensor's dark level
            if (i > 0) {
                // Brightness in proportion to the exposure time 1 / ExposureSteps[shutter].
                const double expected = SimCamera::kExposureSteps[shutters[i]] / SimCamera::kExposureSteps[shutters[i - 1]];
                EXPECT_NEAR(means[i - 1] / means[i], expected, 0.05 * expected) << i;
            }
        }
        EXPECT_GT(means[0], 40.0);
        EXPECT_TRUE(dialogs.shown().empty());
        FrmPreview = nullptr;
        FrmMain = nullptr;
    }
    PreviewLinks = saved;
    ClearDeviceLists();
}
