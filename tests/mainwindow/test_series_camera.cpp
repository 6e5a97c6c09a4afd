// What an exposure series leaves behind, on the simulated device: every kind
// of series gives the camera and the light back as it found them, so that a
// capture made next without a Preview is exposed as one made after a fresh
// Preview (the settings the camera logged for its frame, the frame's
// brightness, its tags). Also the seventh frame of the RGB series, and
// "Max BR." on the Transmission flexo types across a Preview.
#include "MainWindowFixture.h"

#include "Analyze_Model.h"
#include "Controls.h"
#include "PlateTables.h"
#include "SimCamera.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>

#include <functional>

namespace {

class SeriesCamera : public SimCameraFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startOnSimCamera(sim);
    }
    void TearDown() override
    {
        TFrmMain::CtrlKeyHook = savedCtrl_;
        ImgSharpness = savedSharpness_;
        SimCameraFixture::TearDown();
    }

    SimCamera *cam() const { return sim->ActiveCamera(); }

    // The page's live picture with plate type `type` chosen.
    void preview(QWidget *page, SimSceneKind scene, int type)
    {
        sim->Settings()->scene.kind = scene;
        FrmMain->SetActivePage(page);
        FrmMain->SetPlateTypes(FrmMain->PlateTypeTrans, FrmMain->PlateType3DCombo);
        QComboBox *combo = page == FrmMain->DotShapeTab ? FrmMain->PlateType3DCombo : FrmMain->PlateTypeTrans;
        combo->setCurrentIndex(type);
        ASSERT_EQ(combo->currentIndex(), type);
        FrmMain->PreviewbtnClick();
        for (int i = 0; i < 3; ++i)
            trigger();
        ASSERT_EQ(FrmPreview->VideoStatus, 2);
    }

    // One captured frame: what the camera logged for it, its mean level over
    // the middle of the picture, and the capture tags of the page's image.
    struct Shot {
        SimFrameRecord log{};
        double mean = 0;
        bool tagged = false;
        uint8_t scs = 0, gain = 0;
    };
    // Capture; frames until it completes. For a single frame, that frame.
    Shot capture(bool dotShape = false)
    {
        Shot shot;
        FrmMain->CapturebtnClick();
        // A QR read runs its series without raising Capturing.
        const auto running = [] {
            return FrmMain->Capturing || FrmPreview->VideoStatus == 3 || FrmPreview->VideoStatus >= 5;
        };
        for (int n = 0; n < 300 && running(); ++n) {
            const bool single = FrmPreview->VideoStatus == 3;
            trigger();
            if (single) {
                shot.log = sim->Settings()->FrameLog().back();
                shot.mean = meanLevel(FrmPreview->bmp_cam);
            }
        }
        EXPECT_FALSE(FrmMain->Capturing);
        uint16_t ppi = 0;
        uint8_t ptype = 0, gbr = 0, br = 0, ct = 0, sh = 0;
        ImgTypes type = unknown;
        int colour = 0;
        shot.tagged = TFrmPreview::GetPPI(dotShape ? FrmMain->ibild3D : FrmMain->iBild, ppi, shot.scs, shot.gain, ptype,
                                          gbr, br, ct, sh, type, colour);
        return shot;
    }
    static double meanLevel(const TBitmap &b)
    {
        long double sum = 0;
        long n = 0;
        for (int y = b.Height() / 4; y < 3 * b.Height() / 4; y += 3)
            for (int x = b.Width() / 4; x < 3 * b.Width() / 4; x += 3, ++n)
                sum += b.ScanLine(y)[3 * x];
        return n ? double(sum / n) : 0;
    }
    // The camera's shutter and gain and the head's light, as they are now.
    struct CameraState {
        int shutter, gain;
        QString light;
        bool operator==(const CameraState &) const = default;
    };
    CameraState cameraState() const { return {cam()->Shutter(), cam()->Gain(), FrmRS->Light}; }

    void holdCtrl(bool held)
    {
        TFrmMain::CtrlKeyHook = [held] { return held; };
    }

private:
    std::function<bool()> savedCtrl_ = TFrmMain::CtrlKeyHook;
    double savedSharpness_ = ImgSharpness;
};

} // namespace

TEST_F(SeriesCamera, AfterEachKindOfSeriesTheNextCaptureIsExposedAsAfterAFreshPreview)
{
    // seriesOn(true) makes the next Capture a series; seriesOn(false) a single
    // frame without a set-up (on the Reflection page the Ctrl key; empty: the
    // page has no single frame without a set-up, the camera itself is compared).
    using Switch = std::function<void(bool)>;
    struct Row {
        const char *name;
        QWidget *TFrmMain::*page;
        SimSceneKind scene;
        int type;
        char flap;
        Switch seriesOn;
    };
    const auto box = [](QCheckBox *TFrmMain::*b) { return [b](bool on) { (FrmMain->*b)->setChecked(on); }; };
    const Row rows[] = {
        {"Transmission, HDRC set", &TFrmMain::TransmissionTab, SimSceneKind::Halftone, 3, '1',
         box(&TFrmMain::TRHDRCbx)},
        {"Transmission LAMS, Max BR. ladder", &TFrmMain::TransmissionTab, SimSceneKind::Halftone, 4, '1',
         box(&TFrmMain::OverExposeBx)},
        {"Transmission, QR series", &TFrmMain::TransmissionTab, SimSceneKind::QrLabel, 0, '1',
         [](bool on) { FrmMain->isqrCode = on; }},
        {"Reflection, Max BR. ladder", &TFrmMain::ReflectionTab, SimSceneKind::Halftone, 1, '1',
         [this](bool on) {
             FrmMain->OverExposeBx->setChecked(on);
             holdCtrl(!on);
         }},
        {"Reflection, HDRC ladder", &TFrmMain::ReflectionTab, SimSceneKind::Halftone, 1, '1',
         [this](bool on) {
             FrmMain->TRHDRCbx->setChecked(on);
             holdCtrl(!on);
         }},
        {"Reflection, mean of four", &TFrmMain::ReflectionTab, SimSceneKind::Halftone, 1, '1',
         [this](bool on) { holdCtrl(!on); }},
        {"Reflection, four LEDs", &TFrmMain::ReflectionTab, SimSceneKind::Halftone, 1, '1',
         [this](bool on) {
             ImgSharpness = 0;
             holdCtrl(!on);
         }},
        {"Reflection, metal plate", &TFrmMain::ReflectionTab, SimSceneKind::Halftone, 9, '1',
         [this](bool on) { holdCtrl(!on); }},
        {"Reflection, metal plate in transmission light", &TFrmMain::ReflectionTab, SimSceneKind::Halftone, 10, '1',
         [this](bool on) { holdCtrl(!on); }},
        {"Dot Shape side view, HDRC ladder", &TFrmMain::DotShapeTab, SimSceneKind::DotSide, 0, '2',
         box(&TFrmMain::ContrastCBX)},
        {"Dot Shape top view, HDRC ladder", &TFrmMain::DotShapeTab, SimSceneKind::Dots3D, 2, '1',
         box(&TFrmMain::ContrastCBX)},
        {"Dot Shape undercut ladder", &TFrmMain::DotShapeTab, SimSceneKind::DotSide, 6, '2',
         [](bool on) { FrmMain->UCAngle = on ? 5 : 0; }},
        {"4Color, RGB series", &TFrmMain::ColorTab, SimSceneKind::CmykPrint, 0, '1', {}},
        {"4Color, TR ladder", &TFrmMain::ColorTab, SimSceneKind::CmykPrint, 0, '1', {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const bool dotShape = r.page == &TFrmMain::DotShapeTab;
        FrmMain->RGBGroup->setCurrentIndex(std::string(r.name).find("TR ladder") != std::string::npos ? 6 : 3);
        head.SetFlap(dotShape ? '2' : '1');
        ASSERT_NO_FATAL_FAILURE(preview(FrmMain->*r.page, r.scene, r.type));
        head.SetFlap(r.flap); // the top view: the operator opens the flap after the Preview
        Shot fresh;
        if (r.seriesOn) {
            r.seriesOn(false);
            fresh = capture(dotShape);
            ASSERT_GT(fresh.log.frameNo, 0u);
        }
        const CameraState before = cameraState();
        if (r.seriesOn)
            r.seriesOn(true);
        const int stored = (capture(dotShape), FrmPreview->bmpcount);
        EXPECT_GE(stored, 5);
        EXPECT_EQ(cameraState(), before) << "shutter " << cam()->Shutter() << " gain " << cam()->Gain() << " light "
                                         << FrmRS->Light.toStdString();
        if (!r.seriesOn)
            continue;
        r.seriesOn(false);
        const Shot next = capture(dotShape);
        EXPECT_EQ(next.log.shutter, fresh.log.shutter);
        EXPECT_EQ(next.log.gain, fresh.log.gain);
        EXPECT_EQ(next.log.mask, fresh.log.mask);
        EXPECT_EQ(next.log.power, fresh.log.power);
        EXPECT_NEAR(next.mean, fresh.mean, 0.5);
        EXPECT_EQ(next.tagged, fresh.tagged);
        EXPECT_EQ(next.scs, fresh.scs);
        EXPECT_EQ(next.gain, fresh.gain);
        // On the Transmission page a single frame's tag names the shutter it was taken at.
        if (r.page == &TFrmMain::TransmissionTab) {
            EXPECT_EQ(next.scs, next.log.shutter);
        }
        FrmMain->OverExposeBx->setChecked(false);
        FrmMain->TRHDRCbx->setChecked(false);
        FrmMain->ContrastCBX->setChecked(false);
        holdCtrl(false);
    }
}

TEST_F(SeriesCamera, TheRgbSeriesSeventhFrameRepeatsTheSixthNotAnEarlierSeries)
{
    FrmMain->RGBGroup->setCurrentIndex(3); // "K"
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->ColorTab, SimSceneKind::CmykPrint, 0));
    // What an earlier series of another kind left in the host's entry 6.
    FrmPreview->scam[6] = TCamSetting{QStringLiteral("00400000"), 200, 19};
    std::vector<SimFrameRecord> stored;
    FrmMain->CapturebtnClick();
    for (int n = 0; n < 100 && FrmMain->Capturing; ++n) {
        const int before = FrmPreview->bmpcount;
        trigger();
        if (FrmPreview->bmpcount > before)
            stored.push_back(sim->Settings()->FrameLog().back());
    }
    ASSERT_EQ(stored.size(), 7u);
    EXPECT_EQ(stored[6].shutter, stored[5].shutter);
    EXPECT_EQ(stored[6].gain, stored[5].gain);
    EXPECT_EQ(stored[6].mask, stored[5].mask);
    EXPECT_EQ(stored[6].power, stored[5].power);
}

TEST_F(SeriesCamera, MaxBrightnessTickedStaysTheCamerasExposureAcrossAPreview)
{
    // "Max BR." takes three shutter steps off the flexo plate types 0..3; the
    // other types keep their table shutter whatever the box shows.
    for (int t = 0; t <= 5; ++t) {
        SCOPED_TRACE(t);
        ASSERT_NO_FATAL_FAILURE(preview(FrmMain->TransmissionTab, SimSceneKind::Halftone, t));
        FrmMain->OverExposeBx->setChecked(true);
        const int expected = TRShutterTable[t] - (t <= 3 ? 3 : 0);
        FrmMain->PreviewbtnClick();
        for (int i = 0; i < 3; ++i)
            trigger();
        ASSERT_EQ(FrmMain->PlateTypeTrans->currentIndex(), t);
        EXPECT_TRUE(FrmMain->OverExposeBx->isChecked());
        EXPECT_EQ(cam()->Shutter(), expected);
        if (t != 4) { // LAMS with "Max BR." captures its ladder
            const Shot s = capture();
            EXPECT_EQ(s.log.shutter, expected);
        }
        FrmMain->OverExposeBx->setChecked(false);
        EXPECT_EQ(cam()->Shutter(), TRShutterTable[t]);
    }
}
