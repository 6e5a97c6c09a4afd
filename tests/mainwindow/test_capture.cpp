// Capture on the simulated device: the real main window, the head simulator
// on a pseudo-terminal and the simulated camera in manual trigger. Each test
// starts the picture, presses Capture and triggers frames until the capture
// completes, then checks the stored frames against the settings the camera
// logged for them, the combined image by a property it must have, its tags,
// and that the window is ready for the next capture.
#include "MainWindowFixture.h"

#include "Analyze_Model.h"
#include "Controls.h"
#include "PlateTables.h"
#include "SimCamera.h"
#include "StoredImage.h"
#include "VCap.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace {

class CaptureOnDevice : public SimCameraFixture {
protected:
    // Per trigger of the last capture: the logged frame, and whether the host stored it.
    std::vector<SimFrameRecord> stored;

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startOnSimCamera(sim);
    }

    SimCamera *cam() const { return sim->ActiveCamera(); }
    // The page's live picture with the scene under the head and plate type `type` chosen.
    void preview(QWidget *page, SimSceneKind scene, int type)
    {
        sim->Settings()->scene.kind = scene;
        FrmMain->SetActivePage(page);
        FrmMain->SetPlateTypes(FrmMain->PlateTypeTrans, FrmMain->PlateType3DCombo);
        QComboBox *combo = page == FrmMain->DotShapeTab ? FrmMain->PlateType3DCombo : FrmMain->PlateTypeTrans;
        if (type >= 0) {
            combo->setCurrentIndex(type);
            ASSERT_EQ(combo->currentIndex(), type);
        }
        FrmMain->PreviewbtnClick();
        for (int i = 0; i < 3; ++i)
            trigger();
        ASSERT_EQ(FrmPreview->VideoStatus, 2);
    }
    // Capture, then frames until the capture has completed.
    void capture()
    {
        stored.clear();
        FrmMain->CapturebtnClick();
        for (int n = 0; n < 300 && FrmMain->Capturing; ++n) {
            const int before = FrmPreview->bmpcount;
            const bool single = FrmPreview->VideoStatus == 3;
            trigger();
            if (single || FrmPreview->bmpcount > before)
                stored.push_back(sim->Settings()->FrameLog().back());
        }
        EXPECT_FALSE(FrmMain->Capturing);
        EXPECT_TRUE(FrmRS->CheckKeyTimer->isActive()); // the flap poll runs again
        for (const auto &d : dialogs.shown())
            ADD_FAILURE() << "box shown: " << d.text.toStdString();
    }
    // Every stored frame was taken with its entry's LEDs, shutter and gain.
    void expectFramesAsEntries()
    {
        ASSERT_EQ(int(stored.size()), FrmPreview->bmpcount);
        for (size_t i = 0; i < stored.size(); ++i) {
            const TCamSetting &e = FrmPreview->scam[i];
            EXPECT_EQ(stored[i].shutter, std::clamp(e.Shutter, 0, 19)) << i;
            EXPECT_EQ(stored[i].gain, std::clamp(e.Gain, 20, 250)) << i;
            if (!e.sLED.isEmpty()) {
                EXPECT_EQ(stored[i].mask, e.sLED.left(4).toUInt(nullptr, 16)) << i;
                EXPECT_EQ(stored[i].power, e.sLED.mid(4, 4).toUInt(nullptr, 16)) << i;
            }
        }
    }
    struct Tags {
        bool ok = false;
        uint16_t ppi = 0;
        uint8_t scs = 0, gain = 0, ptype = 0, gbr = 0, br = 0, ct = 0, sh = 0;
        ImgTypes type = unknown;
        int colour = -1;
    };
    static Tags tagsOf(const TBitmap &b)
    {
        Tags t;
        t.ok = TFrmPreview::GetPPI(b, t.ppi, t.scs, t.gain, t.ptype, t.gbr, t.br, t.ct, t.sh, t.type, t.colour);
        return t;
    }
    // Mean absolute difference of byte 0 over the square of side n up and left
    // of the centre (where the straightening moves no pixel).
    static double centreDifference(const TBitmap &a, const TBitmap &b, int n)
    {
        const int x0 = a.Width() / 2 - 1 - n, y0 = a.Height() / 2 - 1 - n;
        long double sum = 0;
        for (int y = y0; y < y0 + n; ++y)
            for (int x = x0; x < x0 + n; ++x)
                sum += std::abs(int(a.ScanLine(y)[3 * x]) - int(b.ScanLine(y)[3 * x]));
        return double(sum / (n * n));
    }
    // Fraction of byte-0 values below the level halfway between the image's extremes (rows above the tags).
    static double darkFraction(const TBitmap &b, uint8_t &lo, uint8_t &hi)
    {
        lo = 255, hi = 0;
        for (int y = 0; y < b.Height() - 1; ++y)
            for (int x = 0; x < b.Width(); ++x) {
                lo = std::min(lo, b.ScanLine(y)[3 * x]);
                hi = std::max(hi, b.ScanLine(y)[3 * x]);
            }
        const int mid = (lo + hi) / 2;
        long n = 0;
        for (int y = 0; y < b.Height() - 1; ++y)
            for (int x = 0; x < b.Width(); ++x)
                n += b.ScanLine(y)[3 * x] < mid;
        return double(n) / (double(b.Width()) * (b.Height() - 1));
    }
    // Brightness of a over b where a is lit but not clipped, less the sensor's dark level.
    static double exposureRatio(const TBitmap &a, const TBitmap &b)
    {
        long double sa = 0, sb = 0;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if (a.ScanLine(y)[3 * x] > 40 && a.ScanLine(y)[3 * x] < 240) {
                    sa += a.ScanLine(y)[3 * x] - 2;
                    sb += b.ScanLine(y)[3 * x] - 2;
                }
        return sb > 0 ? double(sa / sb) : 0;
    }
};

} // namespace

TEST_F(CaptureOnDevice, TransmissionSingleFrameIsTheNewestFrameStraightenedAndTagged)
{
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->TransmissionTab, SimSceneKind::Halftone, 0));
    capture();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].shutter, FrmPreview->myshutter);
    EXPECT_EQ(FrmMain->iBild.Width(), 1280);
    EXPECT_EQ(FrmMain->iBild.Height(), 1024);
    // The straightening leaves the centre where it was.
    EXPECT_EQ(centreDifference(FrmMain->iBild, FrmPreview->bmp_cam, 100), 0.0);
    EXPECT_GT(centreDifference(FrmMain->iBild, FrmPreview->bmpscan[0], 100), 20.0); // not an older frame
    const Tags t = tagsOf(FrmMain->iBild);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.ppi, 15000);
    EXPECT_EQ(t.scs, 12);
    EXPECT_EQ(t.gain, Gain);
    EXPECT_EQ(t.ptype, 0);
    EXPECT_EQ(t.type, transmission);
    EXPECT_EQ(t.br, 100);
    EXPECT_EQ(t.ct, 30);
    EXPECT_EQ(FrmMain->CapIndex, 0);
}

TEST_F(CaptureOnDevice, SmoothMakesTheTransmissionImageTheSpectrumWindow)
{
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->TransmissionTab, SimSceneKind::Halftone, 0));
    FrmMain->FFTBx->setChecked(true);
    capture();
    EXPECT_EQ(FrmMain->iBild.Width(), 1024);
    EXPECT_EQ(FrmMain->iBild.Height(), 1024);
    EXPECT_EQ(FrmMain->FFTBild.Width(), 1024);
    EXPECT_TRUE(tagsOf(FrmMain->iBild).ok);
}

TEST_F(CaptureOnDevice, MaxBrightnessLadderKeepsDotsAndClearApartWhereTheFirstFrameClips)
{
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->TransmissionTab, SimSceneKind::Halftone, 4));
    FrmMain->OverExposeBx->setChecked(true);
    capture();
    // Ten filled entries at 9..18 and the eleventh frame at the next rung.
    EXPECT_EQ(FrmPreview->bmpcount, 11);
    ASSERT_NO_FATAL_FAILURE(expectFramesAsEntries());
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(FrmPreview->scam[i].Shutter, 9 + i);
    EXPECT_EQ(FrmMain->CapIndex, 1);
    // The first frame's clear film is clipped white ...
    uint8_t lo = 0, hi = 0;
    const double clippedDark = darkFraction(FrmPreview->bmpscan[0], lo, hi);
    EXPECT_EQ(hi, 255);
    // ... the merged film still tells the half-covered screen's dots from the clear.
    const double dark = darkFraction(FrmMain->iBild, lo, hi);
    EXPECT_GT(hi - lo, 100);
    EXPECT_NEAR(dark, 0.5, 0.1);
    EXPECT_NEAR(clippedDark, 0.5, 0.1);
    EXPECT_EQ(tagsOf(FrmMain->iBild).scs, 11);
}

TEST_F(CaptureOnDevice, HdrcSetStoresItsFramesAsScratchFilesNamedByTheirSteps)
{
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->TransmissionTab, SimSceneKind::Halftone, 0));
    FrmMain->TRHDRCbx->setChecked(true);
    QDir(dir.filePath(QStringLiteral("SCANIMG"))).removeRecursively();
    capture();
    EXPECT_EQ(FrmPreview->bmpcount, 8);
    ASSERT_NO_FATAL_FAILURE(expectFramesAsEntries());
    const int steps[8] = {3, 4, 5, 6, 7, 8, 12, 12};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(FrmMain->scam[i], steps[i]) << i;
    QStringList files = QDir(dir.filePath(QStringLiteral("SCANIMG"))).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, (QStringList{QStringLiteral("Img12.bmp"), QStringLiteral("Img3.bmp"), QStringLiteral("Img4.bmp"),
                                  QStringLiteral("Img5.bmp"), QStringLiteral("Img6.bmp"), QStringLiteral("Img7.bmp"),
                                  QStringLiteral("Img8.bmp")}));
    EXPECT_EQ(FrmMain->LastBmp[0], &FrmMain->iBild); // drawn; the merge's copy is rBild
    EXPECT_EQ(FrmMain->iBild.Width(), 1280);
}

TEST_F(CaptureOnDevice, ASecondCaptureDuringASeriesChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->TransmissionTab, SimSceneKind::Halftone, 4));
    FrmMain->OverExposeBx->setChecked(true);
    FrmMain->CapturebtnClick();
    for (int i = 0; i < 5; ++i)
        trigger();
    ASSERT_GE(FrmPreview->VideoStatus, 5);
    // A press now would have started the HDRC set over the running ladder.
    FrmMain->OverExposeBx->setChecked(false);
    FrmMain->TRHDRCbx->setChecked(true);
    FrmMain->CapIndex = 1;
    FrmMain->CapturebtnClick();
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(FrmPreview->scam[i].Shutter, 9 + i) << i;
    EXPECT_EQ(FrmMain->CapIndex, 1);
    EXPECT_EQ(FrmMain->scam[6], 0); // no HDRC list written
    for (int n = 0; n < 100 && FrmMain->Capturing; ++n)
        trigger();
    EXPECT_FALSE(FrmMain->Capturing);
    EXPECT_EQ(FrmPreview->bmpcount, 11);
}

TEST_F(CaptureOnDevice, ReflectionFourLedSeriesLightsRingThenEachLed)
{
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->ReflectionTab, SimSceneKind::Halftone, 1));
    const double sharpness = ImgSharpness;
    ImgSharpness = 0; // with a sharpness the type takes four ring frames instead
    capture();
    ImgSharpness = sharpness;
    EXPECT_EQ(FrmPreview->bmpcount, 5);
    ASSERT_NO_FATAL_FAILURE(expectFramesAsEntries());
    const uint16_t masks[5] = {0x0700, 0x0400, 0x0200, 0x0100, 0x0700};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(stored[size_t(i)].mask, masks[i]) << i;
    EXPECT_EQ(FrmMain->CapIndex, 2);
    const Tags t = tagsOf(FrmMain->iBild);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.type, reflection);
    EXPECT_EQ(t.scs, 2);
    EXPECT_EQ(t.ptype, 1);
}

// Ctrl at Capture on Reflection: one frame, no filter, drawn and tagged with
// its type's exposure, so that Analyse reads it.
TEST_F(CaptureOnDevice, ReflectionWithCtrlIsOnePlainTaggedFrame)
{
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->ReflectionTab, SimSceneKind::Halftone, 9));
    const auto saved = TFrmMain::CtrlKeyHook;
    TFrmMain::CtrlKeyHook = [] { return true; };
    capture();
    TFrmMain::CtrlKeyHook = saved;
    EXPECT_EQ(stored.size(), 1u);
    EXPECT_EQ(FrmMain->CapIndex, 0);
    const Tags t = tagsOf(FrmMain->iBild);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.type, reflection);
    EXPECT_EQ(t.scs, ReflShutterTable[9]);
    EXPECT_EQ(centreDifference(FrmMain->iBild, FrmPreview->bmp_cam, 100), 0.0);
    FrmMain->Analysebtn->click();
    EXPECT_FALSE(IsNotAnalysedText(FrmMain->StatusPanel(8))) << FrmMain->StatusPanel(8).toStdString();
}

TEST_F(CaptureOnDevice, DotShapeTopViewIsTheTurnedCrop)
{
    head.SetFlap('2');
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->DotShapeTab, SimSceneKind::Dots3D, 2));
    head.SetFlap('1'); // the operator opens the flap for the top view
    capture();
    EXPECT_EQ(stored.size(), 1u);
    EXPECT_FALSE(FrmMain->ShapeView);
    const TBitmap &img = FrmMain->ibild3D, &cam = FrmPreview->bmp_cam;
    ASSERT_EQ(img.Width(), 1000);
    ASSERT_EQ(img.Height(), 1000);
    int differ = 0;
    for (int y = 0; y < 999; y += 7)
        for (int x = 0; x < 1000; x += 5)
            differ += std::memcmp(img.ScanLine(y) + 3 * x, cam.ScanLine(999 - y) + 3 * (1139 - x), 3) != 0;
    EXPECT_EQ(differ, 0);
    const Tags t = tagsOf(img);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.type, shapeimg);
    EXPECT_EQ(t.scs, 9);
    EXPECT_EQ(t.ptype, 2);
}

TEST_F(CaptureOnDevice, DotShapeTopViewHdrcMergesItsOwnSeries)
{
    head.SetFlap('2');
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->DotShapeTab, SimSceneKind::Dots3D, 2));
    head.SetFlap('1'); // the operator opens the flap for the top view
    FrmMain->ContrastCBX->setChecked(true);
    capture();
    EXPECT_EQ(FrmPreview->bmpcount, 6);
    ASSERT_NO_FATAL_FAILURE(expectFramesAsEntries());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(stored[size_t(i)].mask, 0x1000) << i;
    // The merge worked on a scratch bitmap: the first two stored frames still
    // differ as their exposures (steps 8 and 9, 1/100 s and 1/120 s).
    EXPECT_NEAR(exposureRatio(FrmPreview->bmpscan[0], FrmPreview->bmpscan[1]), 1.2, 0.06);
    EXPECT_EQ(FrmMain->ibild3D.Width(), 1000);
    EXPECT_TRUE(tagsOf(FrmMain->ibild3D).ok);
}

TEST_F(CaptureOnDevice, FourColorTransmissionChannelMergesItsLadder)
{
    FrmMain->RGBGroup->setCurrentIndex(6);
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->ColorTab, SimSceneKind::CmykPrint, 0));
    capture();
    EXPECT_EQ(FrmPreview->bmpcount, 6);
    ASSERT_NO_FATAL_FAILURE(expectFramesAsEntries());
    const Tags t = tagsOf(FrmMain->iBild);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.type, colorprint);
    EXPECT_EQ(t.colour, 6);
    EXPECT_EQ(t.scs, 2 + 6);
}

TEST_F(CaptureOnDevice, HoleCaptureMeasuresTheBiggestHole)
{
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->Holepage, SimSceneKind::Holes, -1));
    FrmMain->HoleCounter = 0;
    capture();
    EXPECT_EQ(stored.size(), 1u);
    const Tags t = tagsOf(FrmMain->iBild);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.type, hole);
    EXPECT_EQ(FrmMain->HoleCounter, 1);
    EXPECT_FALSE(FrmMain->HoleGrid->Cell(0, 0).trimmed().isEmpty());
}

TEST_F(CaptureOnDevice, ThePageWithoutACaptureClearsCapturing)
{
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->TransmissionTab, SimSceneKind::Halftone, 0));
    FrmMain->SetActivePage(FrmMain->Selvotab);
    FrmMain->CapturebtnClick();
    EXPECT_FALSE(FrmMain->Capturing);
    EXPECT_EQ(FrmPreview->VideoStatus, 2); // still live
}

TEST_F(CaptureOnDevice, AFailingStepIsReportedAndTheCaptureStillCompletes)
{
    // A zero reference that is no image: loading it fails inside the pipeline.
    setIni("KAVR3", "ISKODAKFILM", QStringLiteral("120"));
    QFile bad(dir.filePath(QStringLiteral("1234_TRBKR.bmp")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a bitmap");
    bad.close();
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->TransmissionTab, SimSceneKind::Halftone, 0));
    FrmMain->CapturebtnClick();
    for (int n = 0; n < 10 && FrmMain->Capturing; ++n)
        trigger();
    EXPECT_FALSE(FrmMain->Capturing);
    EXPECT_TRUE(FrmRS->CheckKeyTimer->isActive());
    EXPECT_EQ(FrmMain->MyProgressBar->value(), FrmMain->MyProgressBar->maximum());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(FrmPreview->VideoStatus, 4);
}

TEST_F(CaptureOnDevice, EmptyPlateTypeComboTagsTheWorkingRecordsShutter)
{
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->TransmissionTab, SimSceneKind::Halftone, 0));
    FrmMain->PlateTypeTrans->setCurrentIndex(-1);
    FrmMain->CTRPlate.Shutter = 5;
    FrmMain->CTRPlate.Capture = 0;
    capture();
    EXPECT_EQ(FrmMain->CapIndex, -1);
    const Tags t = tagsOf(FrmMain->iBild);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.scs, 5);
    EXPECT_EQ(t.ptype, 255);
}

TEST_F(CaptureOnDevice, HdrcSkipOfOneStillGivesEveryFrameItsSettings)
{
    setIni("VOZAZUZEV", "HDRCIMGSKIP", QStringLiteral("1"));
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->TransmissionTab, SimSceneKind::Halftone, 0));
    FrmMain->TRHDRCbx->setChecked(true);
    capture();
    EXPECT_EQ(FrmPreview->bmpcount, 8);
    ASSERT_NO_FATAL_FAILURE(expectFramesAsEntries());
    EXPECT_EQ(FrmPreview->myskip, 2);
}

TEST_F(CaptureOnDevice, DotShapeSideViewHdrcMergesTheLadderAtTheThreeDScale)
{
    head.SetFlap('2');
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->DotShapeTab, SimSceneKind::DotSide, 0));
    FrmMain->ContrastCBX->setChecked(true);
    setIni("VOZAZUZEV", "HDRCIMGCOUNT", QStringLiteral("10"));
    capture();
    // Shutters 9..18 and the next rung 19.
    EXPECT_EQ(FrmPreview->bmpcount, 11);
    ASSERT_NO_FATAL_FAILURE(expectFramesAsEntries());
    EXPECT_EQ(FrmPreview->scam[10].Shutter, 19);
    EXPECT_TRUE(FrmMain->ShapeView);
    EXPECT_EQ(CurPixelPerInch3D, PixelPerInch3D);
    EXPECT_EQ(FrmMain->ibild3D.Width(), 1000);
    EXPECT_EQ(FrmMain->ibild3D.Height(), 1000);
    const Tags t = tagsOf(FrmMain->ibild3D);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.type, shapeimg);
    EXPECT_EQ(t.ppi, uint16_t(PixelPerInch3D));
    EXPECT_EQ(t.scs, 13);
}

TEST_F(CaptureOnDevice, UndercutSideViewIsTheRotatedBlendOfItsSixShutters)
{
    head.SetFlap('2');
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->DotShapeTab, SimSceneKind::DotSide, 6));
    FrmMain->UCAngle = 5;
    capture();
    // Shutters 0..5 at the undercut gain, and the next rung.
    EXPECT_EQ(FrmPreview->bmpcount, 7);
    ASSERT_NO_FATAL_FAILURE(expectFramesAsEntries());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(FrmPreview->scam[i].Shutter, i);
    EXPECT_EQ(FrmMain->ibild3D.Width(), 1000);
    const Tags t = tagsOf(FrmMain->ibild3D);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.type, ucimg);
    EXPECT_EQ(t.ptype, 6);
}

TEST_F(CaptureOnDevice, FourColorChannelEightIsOnlyStraightenedAndTagsItsOwnChannelFlags)
{
    FrmMain->RGBGroup->setCurrentIndex(8);
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->ColorTab, SimSceneKind::CmykPrint, 0));
    FrmMain->THr = 1, FrmMain->THg = 1, FrmMain->Thb = 0; // as a "K" capture left them
    capture();
    EXPECT_EQ(stored.size(), 1u);
    EXPECT_EQ(centreDifference(FrmMain->iBild, FrmPreview->bmp_cam, 100), 0.0);
    EXPECT_EQ(centreDifference(FrmMain->mBild, FrmPreview->bmp_cam, 100), 0.0);
    const Tags t = tagsOf(FrmMain->iBild);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.colour, 8);
    // The flags of channel 8 (no colour separation), not those the "K" capture left.
    uint8_t r = 9, g = 9, b = 9;
    EXPECT_EQ(TFrmPreview::GetTHRGB(FrmMain->iBild, r, g, b), 0);
    EXPECT_EQ(r + g + b, 0);
}

TEST_F(CaptureOnDevice, MetalPlateCaptureTakesOneFramePerNinetyDegreeLed)
{
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->ReflectionTab, SimSceneKind::Halftone, 9));
    sim->Settings()->ClearFrameLog();
    // The camera streams while the capture waits: a frame whenever the pump is idle.
    clock.OnIdle.push_back([this] {
        if (SimCamera *c = cam())
            c->Trigger();
    });
    FrmMain->CaptureMetalPlate();
    clock.OnIdle.pop_back();
    EXPECT_EQ(FrmMain->MyProgressBar->value(), FrmMain->MyProgressBar->maximum());
    const std::vector<SimFrameRecord> log = sim->Settings()->FrameLog();
    for (uint16_t mask : {uint16_t(0x0400), uint16_t(0x0200), uint16_t(0x0100)}) {
        const bool seen = std::any_of(log.begin(), log.end(), [mask](const SimFrameRecord &r) {
            return r.mask == mask && r.shutter == 6 + 2;
        });
        EXPECT_TRUE(seen) << mask;
    }
    EXPECT_EQ(FrmMain->iBild.Width(), 1280);
    EXPECT_TRUE(dialogs.shown().empty());
}
