// A capture right after a set-up waits for a frame exposed wholly under the
// new settings. The simulated camera here delivers every frame one frame
// late, as a sensor that reads one frame out while it exposes the next: the
// first frame after a change was exposed before it.
#include "SampleStageFixture.h"

#include "HeadProtocol.h"
#include "PageTable.h"
#include "PlateTables.h"
#include "SampleStage.h"
#include "SimCamera.h"

#include <QComboBox>

#include <algorithm>
#include <functional>

namespace {

class CaptureSettled : public SampleStageFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The sample each Dot Shape plate type lays under the side window.
        lookAtTheSampleStage();
        sim->Settings()->oneFrameLate = true;
        startOnSimCamera(sim);
        laySamplesWhenAsked();
    }
    void TearDown() override
    {
        SampleStageFixture::TearDown();
        // The provider stays listed for the next test: it renders without this test's head.
        std::lock_guard<std::mutex> g(sim->Settings()->lock);
        sim->Settings()->stage = nullptr;
        sim->Settings()->flapSource = nullptr;
        sim->Settings()->oneFrameLate = false;
    }
    // A Dot Shape plate type chosen as the operator chooses it.
    void chooseType(int t)
    {
        FrmMain->PlateType3DCombo->setCurrentIndex(t);
        FrmMain->PlateTypeTransChange(FrmMain->PlateType3DCombo);
        dialogs.clear();
    }
    struct Shot {
        SimFrameRecord log{};
        double mean = 0;
    };
    // Capture, frames until it completes: what the camera logged for the
    // captured frame and its mean level.
    Shot capture()
    {
        Shot s;
        FrmMain->CapturebtnClick();
        for (int n = 0; n < 20 && FrmMain->Capturing; ++n) {
            trigger();
            if (!FrmMain->Capturing) {
                s.log = sim->Settings()->FrameLog().back();
                s.mean = meanLevel(FrmPreview->bmp_cam);
            }
        }
        EXPECT_FALSE(FrmMain->Capturing);
        return s;
    }
    static double meanLevel(const TBitmap &b)
    {
        long double sum = 0;
        long n = 0;
        for (int y = 0; y < b.Height(); y += 4)
            for (int x = 0; x < b.Width(); x += 4, ++n)
                sum += b.ScanLine(y)[3 * x];
        return n ? double(sum / n) : 0;
    }
};

} // namespace

TEST_F(CaptureSettled, ACaptureRightAfterAChangeTakesAFrameExposedUnderIt)
{
    struct Row {
        const char *name;
        std::function<void()> change;
    } rows[] = {
        {"plate type Light -> Medium", [this] { chooseType(1); }},
        {"plate type Medium -> Light", [this] { chooseType(0); }},
        {"3-D brightness", [] { FrmMain->BR3DTrack->SetPosition(FrmMain->BR3DTrack->Position() + 6); }},
    };
    head.SetFlap('2');
    FrmMain->SetActivePage(FrmMain->DotShapeTab);
    FrmMain->ImgPageControlChange(nullptr);
    chooseType(0);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        FrmMain->PreviewbtnClick();
        ASSERT_NO_FATAL_FAILURE(liveByTrigger());
        r.change();
        const Shot first = capture();
        // The same capture once the head has run a while at the new settings.
        for (int i = 0; i < 3; ++i)
            trigger();
        const Shot later = capture();
        EXPECT_EQ(first.log.shutter, later.log.shutter);
        EXPECT_EQ(first.log.gain, later.log.gain);
        EXPECT_EQ(first.log.mask, later.log.mask);
        EXPECT_EQ(first.log.power, later.log.power);
        EXPECT_NEAR(first.mean, later.mean, 0.5);
        const int t = FrmMain->PlateType3DCombo->currentIndex();
        EXPECT_EQ(first.log.shutter, D3ShutterTable[t]);
        EXPECT_EQ(first.log.power, std::min(255, LedPwr3D + 5 * FrmMain->BR3DTrack->Position()));
    }
}
