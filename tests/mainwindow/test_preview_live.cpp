// The live picture end to end: the main window with its windows, the head
// simulator on a pseudo-terminal and the simulated camera in manual trigger,
// on the fake clock. Preview on each page, the flap checks and polls, the
// Dot Shape views following the flap, the motion warning, the waits for a
// fresh frame and the calibration view.
#include "MainWindowFixture.h"

#include "Analyze_Model.h"
#include "Calibrate.h"
#include "Canvas.h"
#include "Controls.h"
#include "Myimage_Basic.h"
#include "SampleStage.h"
#include "SimCamera.h"
#include "VirtualHead.h"
#include "main_PreviewView.h"
#include "motiondetect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

// The simulated camera, counting how often the camera is (re)started.
class CountingProvider : public SimCameraProvider {
public:
    // Counts Open calls; the Dot Shape test reads it to see the camera opened again when the view
    // changes.
    int opens = 0;
    std::unique_ptr<plat::CameraDevice> Open(const QString &id) override
    {
        ++opens;
        return SimCameraProvider::Open(id);
    }
};

// Reads a pixel of a 24-bit bitmap stored blue, green, red, and packs it with RGB so it compares
// with constants such as clFuchsia.
TColor PixelAt(const TBitmap &b, int x, int y)
{
    const uint8_t *p = b.ScanLine(y) + 3 * x;
    return RGB(p[2], p[1], p[0]);
}

class LivePicture : public MainWindowFixture {
protected:
    std::shared_ptr<CountingProvider> sim;

    // The counting provider is installed before the base set-up and start. The shown window is
    // sized to 1300 by 1000, and start-up messages are cleared so they do not count.
    void SetUp() override
    {
        sim = std::make_shared<CountingProvider>();
        testsupport::UseSimCamera(sim, head, true);
        MainWindowFixture::SetUp();
        start();
        FrmMain->resize(1300, 1000);
        FrmMain->show();
        dialogs.clear();
    }
    // CalibFrm, created only by the calibration test, is deleted and nulled; camera providers are
    // emptied after the base tear-down.
    void TearDown() override
    {
        delete CalibFrm;
        CalibFrm = nullptr;
        MainWindowFixture::TearDown();
        plat::SetCameraProviders({});
    }

    SimCamera *cam() const { return sim->ActiveCamera(); }
    // One camera frame, handled as the GUI thread handles it.
    void frame()
    {
        ASSERT_NE(cam(), nullptr);
        ASSERT_TRUE(cam()->Trigger());
        QCoreApplication::sendPostedEvents();
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // Calls the page-change handler by hand, as a tab switch would, and drops that switch's
    // messages.
    void switchTo(QWidget *page)
    {
        FrmMain->SetActivePage(page);
        FrmMain->ImgPageControlChange(nullptr);
        dialogs.clear();
    }
    // Head commands beginning "GK" are the flap queries.
    int flapQueries() const
    {
        int n = 0;
        for (const QString &c : headSim->Commands)
            n += c.startsWith(QStringLiteral("GK"));
        return n;
    }
    // A pixel still fuchsia later means nothing was drawn there.
    static void mark(TBitmap &picture)
    {
        picture.Canvas().Brush.Style = bsSolid;
        picture.Canvas().Brush.Color = clFuchsia;
        picture.Canvas().FillRect(Rect(0, 0, picture.Width(), picture.Height()));
    }
    // The settings dialog's Motion Check box.
    QCheckBox *motionCheck()
    {
        return FrmSettings->MotionCheckbx;
    }
    bool iconShown(const TBitmap &picture, int scrollY = 0) const
    {
        const TBitmap &icon = live::MotionIcon();
        for (int y = 0; y < icon.Height(); ++y)
            for (int x = 0; x < icon.Width(); ++x)
                if (PixelAt(picture, 10 + x, scrollY + 10 + y) != PixelAt(icon, x, y))
                    return false;
        return true;
    }
};

// The first frame after the start is dropped. Then the counter rises by one per frame: at 1
// nothing is drawn, at 2 the frame is drawn. After cycle counted frames the counter wraps to 0 and
// the flap is polled. Worked for 32: frames 2 to 32 count 1 to 31 without a query, and frame 33
// brings 0 and one GK. Dot Shape uses a 7-frame cycle.
TEST_F(LivePicture, PreviewOnEachPageDrawsFramesAndPollsTheFlap)
{
    struct Case {
        const char *what;
        QWidget *TFrmMain::*page;
        TBitmap TFrmMain::*picture;
        char flap;
        int cycle;
    };
    const Case cases[] = {
        {"transmission", &TFrmMain::TransmissionTab, &TFrmMain::ImgTransPicture, '1', 32},
        {"reflection", &TFrmMain::ReflectionTab, &TFrmMain::ImgReflPicture, '1', 32},
        {"dot shape", &TFrmMain::DotShapeTab, &TFrmMain::ImgshapePicture, '2', 7},
        {"4Color", &TFrmMain::ColorTab, &TFrmMain::Img4ColorPicture, '1', 32},
        {"hole", &TFrmMain::Holepage, &TFrmMain::ImgHolePicture, '1', 32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        head.SetFlap(c.flap);
        switchTo(FrmMain->*c.page);
        FrmMain->PreviewbtnClick(FrmMain->Previewbtn);
        EXPECT_TRUE(dialogs.messages().empty());
        ASSERT_EQ(FrmPreview->VideoStatus, 1);
        EXPECT_FALSE(FrmRS->CheckKeyTimer->isActive());
        TBitmap &picture = FrmMain->*c.picture;
        mark(picture);
        const int polls = flapQueries();
        frame(); // dropped by the preview host
        frame(); // counter 1: nothing drawn
        EXPECT_EQ(PixelAt(picture, 5, 5), clFuchsia);
        frame(); // counter 2: drawn
        EXPECT_NE(PixelAt(picture, 5, 5), clFuchsia);
        frames(c.cycle - 3);
        EXPECT_EQ(flapQueries(), polls);
        frame(); // counter 0 again: the flap is polled
        EXPECT_EQ(flapQueries(), polls + 1);
        EXPECT_EQ(FrmMain->PreviewCounter, 0);
    }
}

// The Preview menu item starts nothing on the relief page. The button restarts the picture even
// from VideoStatus 4.
TEST_F(LivePicture, ButtonAndMenuStartThePictureExceptOnTheReliefPage)
{
    switchTo(FrmMain->Selvotab);
    FrmMain->Preview1->trigger(); // the relief gauge zero instead
    EXPECT_NE(FrmPreview->VideoStatus, 1);
    switchTo(FrmMain->TransmissionTab);
    FrmMain->Preview1->trigger();
    EXPECT_EQ(FrmPreview->VideoStatus, 1);
    FrmPreview->VideoStatus = 4;
    FrmMain->Previewbtn->click();
    EXPECT_EQ(FrmPreview->VideoStatus, 1);
}

// A flap that does not suit the page gives one message: 9 for transmission with flap '2', 8 for
// Dot Shape with flap '1'. The picture runs anyway, and after three frames the counter is 2, the
// first frame being dropped.
TEST_F(LivePicture, WrongFlapWarnsAndThePictureStartsAnyway)
{
    struct Case {
        const char *what;
        QWidget *TFrmMain::*page;
        char flap;
        int message;
    };
    const Case cases[] = {
        {"transmission open", &TFrmMain::TransmissionTab, '2', 9},
        {"dot shape at the top", &TFrmMain::DotShapeTab, '1', 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        switchTo(FrmMain->*c.page);
        head.SetFlap(c.flap);
        FrmMain->PreviewbtnClick(FrmMain->Previewbtn);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0], LangMessage(c.message));
        EXPECT_EQ(FrmPreview->VideoStatus, 1);
        frames(3);
        EXPECT_EQ(FrmMain->PreviewCounter, 2);
    }
}

// The port is closed and pointed at a path that does not exist, so reconnecting fails.
// PreviewCounter keeps 5, the key timer keeps running and no flap query is sent.
TEST_F(LivePicture, ClosedHeadPortStartsNothing)
{
    switchTo(FrmMain->TransmissionTab);
    FrmRS->RS->Disconnect();
    plat::SetComPortOverride(HeadItem, dir.filePath(QStringLiteral("gone")));
    FrmRS->CheckKeyTimer->start();
    FrmMain->PreviewCounter = 5;
    const int polls = flapQueries();
    FrmMain->PreviewbtnClick(FrmMain->Previewbtn);
    EXPECT_FALSE(FrmRS->RS->Connected());
    EXPECT_EQ(FrmMain->PreviewCounter, 5); // no start
    EXPECT_TRUE(FrmRS->CheckKeyTimer->isActive());
    EXPECT_EQ(flapQueries(), polls);
}

// Flap '2' shows the side view: ShapeView true, LastKlappe 0, no red guide. After flap '1' the
// next poll switches to the top view with red guides and reopens the camera once. Seven more
// frames open nothing. Back at '2' the side view returns with one more open.
TEST_F(LivePicture, DotShapeViewFollowsTheFlapWithAnUndercutBand)
{
    setIni("UNDERCUT", "TOPVIEWY1", QStringLiteral("300"));
    setIni("UNDERCUT", "TOPVIEWY2", QStringLiteral("600"));
    sim->Settings()->scene.kind = SimSceneKind::DotSide;
    head.SetFlap('2');
    switchTo(FrmMain->DotShapeTab);
    FrmMain->PreviewbtnClick(FrmMain->Previewbtn);
    frames(7); // side view
    EXPECT_TRUE(FrmMain->ShapeView);
    EXPECT_EQ(FrmMain->LastKlappe, 0);
    EXPECT_NE(PixelAt(FrmMain->ImgshapePicture, 500, 100), clRed);

    // The flap goes up: the next poll sees it, the next drawn frame shows the
    // top view with its guides, and the set-up is applied once.
    head.SetFlap('1');
    const int opens = sim->opens;
    frames(7 + 2);
    EXPECT_FALSE(FrmMain->ShapeView);
    EXPECT_EQ(FrmMain->LastKlappe, 1);
    EXPECT_EQ(PixelAt(FrmMain->ImgshapePicture, 500, 100), clRed);
    EXPECT_EQ(PixelAt(FrmMain->ImgshapePicture, 900, 300), clRed);
    EXPECT_EQ(sim->opens, opens + 1);
    frames(7);
    EXPECT_EQ(sim->opens, opens + 1);

    // Down again: the side view, set up once more.
    head.SetFlap('2');
    frames(7 + 3);
    EXPECT_TRUE(FrmMain->ShapeView);
    EXPECT_EQ(FrmMain->LastKlappe, 0);
    EXPECT_EQ(sim->opens, opens + 2);
    EXPECT_NE(PixelAt(FrmMain->ImgshapePicture, 500, 100), clRed);
}

// Each case restarts the preview and runs eight frames; a moving scene swings between 45 and 15
// degrees every frame.
TEST_F(LivePicture, MotionIconOnlyWithMotionCheckOnAMovingScene)
{
    struct Case {
        const char *what;
        bool check, moving, icon;
    };
    const Case cases[] = {
        {"check, moving", true, true, true},
        {"check, still", true, false, false},
        {"no check, moving", false, true, false},
    };
    switchTo(FrmMain->TransmissionTab);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        motionCheck()->setChecked(c.check);
        FrmMain->PreviewbtnClick(FrmMain->Previewbtn);
        for (int i = 0; i < 8; ++i) {
            if (c.moving)
                sim->Settings()->scene.angleDeg = i % 2 ? 15 : 45;
            frame();
        }
        EXPECT_EQ(iconShown(FrmMain->ImgTransPicture), c.icon);
    }
}

// An idle hook triggers a frame on each idle call while feed is true. WaitForImage with count 0, 1
// or 5 consumes count + 1 frames and returns true. It leaves VideoStatus 0 and the key timer
// running.
TEST_F(LivePicture, WaitForImageTakesTheFrameAfterCountFrames)
{
    FrmMain->PreviewbtnClick(FrmMain->Previewbtn);
    frames(3);
    int triggered = 0;
    bool feed = true;
    clock.OnIdle.push_back([&] {
        if (feed && cam() && cam()->Trigger())
            ++triggered;
    });
    for (const int count : {0, 1, 5}) {
        SCOPED_TRACE(count);
        FrmRS->CheckKeyTimer->start();
        triggered = 0;
        EXPECT_TRUE(FrmMain->WaitForImage(1000, count));
        EXPECT_EQ(triggered, count + 1);
        EXPECT_EQ(FrmPreview->VideoStatus, 0);
        EXPECT_TRUE(FrmRS->CheckKeyTimer->isActive());
    }

    // No frames: False after the time-out, also across the tick counter's wrap.
    feed = false;
    // The second start is 256 ms below the 32-bit wrap, so the timeout passes zero; the unsigned
    // difference still measures about 1000.
    for (const uint32_t startAt : {clock.Peek(), 0xFFFFFF00u}) {
        clock.Advance(startAt - clock.Peek());
        const uint32_t t0 = clock.Peek();
        EXPECT_FALSE(FrmMain->WaitForImage(1000, 1));
        const uint32_t waited = clock.Peek() - t0;
        EXPECT_GE(waited, 1000u);
        EXPECT_LT(waited, 1100u);
        EXPECT_EQ(FrmPreview->VideoStatus, 0);
        frames(2); // late frames set nothing
        EXPECT_FALSE(FrmPreview->gbCaptured);
    }
}

// While closing with no calibration window, PreviewImage draws nothing. With a minimal TCalibFrm
// in CALIBMODE, 21 frames forced to draw by PreviewCounter 1 fill the brightness text, set
// CALSharpI to 1 and label sharpness. They draw into the calibration picture, never the
// transmission one.
TEST_F(LivePicture, CalibrationViewAndClosingWithoutCalibrationWindow)
{
    TBitmap frame(1280, 1024);
    frame.Canvas().Brush.Color = RGB(100, 100, 100);
    frame.Canvas().FillRect(Rect(0, 0, 1280, 1024));
    frame.Canvas().Brush.Color = RGB(200, 200, 200);
    frame.Canvas().FillRect(Rect(490, 412, 791, 713)); // the brightness window, edges included
    switchTo(FrmMain->TransmissionTab);
    mark(FrmMain->ImgTransPicture);

    // Closing without a calibration window: nothing is drawn, nothing fails.
    FrmMain->closing = true;
    FrmMain->PreviewCounter = 1;
    EXPECT_NO_THROW(FrmMain->PreviewImage(frame));
    EXPECT_EQ(PixelAt(FrmMain->ImgTransPicture, 5, 5), clFuchsia);
    FrmMain->closing = false;

    CalibFrm = new TCalibFrm;
    CalibFrm->CalibImg = new QLabel(CalibFrm);
    CalibFrm->CalibImg->resize(640, 512);
    CalibFrm->LEDPowerGrp = new TRadioGroup(CalibFrm, QStringLiteral("LEDPowerGrp"));
    for (int i = 0; i < 12; ++i)
        CalibFrm->LEDPowerGrp->AddItem(QString::number(i));
    CalibFrm->LEDPowerGrp->SetItemIndex(9);
    CalibFrm->PPI3D = new QLabel(CalibFrm);
    CalibFrm->Sharpnessbx = new QCheckBox(CalibFrm);
    CalibFrm->Sharpnessbx->setChecked(true);
    CalibFrm->FullSizePrev = new QCheckBox(CalibFrm);
    FrmMain->MessMode = CALIBMODE;
    for (int i = 0; i < 21; ++i) {
        FrmMain->PreviewCounter = 1;
        FrmMain->PreviewImage(frame);
    }
    EXPECT_EQ(CalibFrm->PPI3D->text(), QStringLiteral("Brightness 120 < 200 < 130"));
    EXPECT_EQ(CalibFrm->CALSharpI, 1);
    EXPECT_TRUE(CalibFrm->Sharpnessbx->text().startsWith(QStringLiteral("Sh: ")));
    const TBitmap &pic = CalibFrm->CalibImgPicture;
    // In the 640 by 512 picture the cross is red at (10, 255) and the sharpness window lime at
    // (220, 156).
    EXPECT_EQ(PixelAt(pic, 10, 255), clRed);  // the cross
    EXPECT_EQ(PixelAt(pic, 220, 156), clLime); // the sharpness window
    EXPECT_EQ(PixelAt(FrmMain->ImgTransPicture, 5, 5), clFuchsia);
}

// A 640 by 480 frame is drawn on the Dot Shape page at Offset3D 200 and 900, each plain and
// inverted, with no throw and no message. The global Offset3D is reset to 0.
TEST_F(LivePicture, ThreeDPreviewPastTheFrameIsClippedWithoutError)
{
    switchTo(FrmMain->DotShapeTab);
    TBitmap small(640, 480);
    small.Canvas().Brush.Color = clWhite;
    small.Canvas().FillRect(Rect(0, 0, 640, 480));
    FrmPreview->VideoStatus = 2;
    for (const int offset : {200, 900}) {
        SCOPED_TRACE(offset);
        Offset3D = offset;
        dialogs.clear();
        for (const bool inverted : {false, true}) {
            FrmMain->inv3D = inverted;
            FrmMain->PreviewCounter = 1;
            EXPECT_NO_THROW(FrmMain->PreviewImage(small));
        }
        EXPECT_TRUE(dialogs.messages().empty());
    }
    Offset3D = 0;
}

} // namespace

namespace {

// The simulated camera's property page moves the flap; a Dot Shape sample
// is seen from above only with the flap at '1'.
TEST(SimulatedFlap, PropertyPageMovesTheFlapAndTheDotShapeSceneFollows)
{
    const auto scene = [](SimSceneKind kind) {
        SimSceneParams p;
        p.kind = kind;
        return p;
    };
    EXPECT_EQ(SceneUnderFlap(scene(SimSceneKind::DotSide), '1').kind, SimSceneKind::Dots3D);
    EXPECT_EQ(SceneUnderFlap(scene(SimSceneKind::Dots3D), '2').kind, SimSceneKind::DotSide);
    EXPECT_EQ(SceneUnderFlap(scene(SimSceneKind::Halftone), '2').kind, SimSceneKind::Halftone);

    VirtualHead head;
    head.SetFlap('2');
    auto settings = std::make_shared<SimCameraSettings>();
    settings->scene.kind = SimSceneKind::DotSide;
    // The page reads and sets the flap through the virtual head, so it shows '2', and index 0
    // applied moves the head to '1'.
    settings->flapSource = [&head] { return head.Flap(); };
    settings->setFlap = [&head](char c) { head.SetFlap(c); };
    SimCameraPropertyPage page(settings);
    ASSERT_NE(page.FlapCombo, nullptr);
    EXPECT_EQ(page.FlapCombo->currentText(), QStringLiteral("2"));
    page.FlapCombo->setCurrentIndex(0);
    page.Apply();
    EXPECT_EQ(head.Flap(), '1');

    // Top view and side view of one sample differ in the frame.
    settings->noiseAmplitude = 0;
    // With noise at 0, two renders of one view are equal, so the difference after flap '2' comes
    // from the view alone.
    SimCamera camera(settings);
    std::vector<uint8_t> top, top2, side;
    camera.RenderFrame(top);
    camera.RenderFrame(top2);
    EXPECT_EQ(top, top2);
    head.SetFlap('2');
    camera.RenderFrame(side);
    EXPECT_NE(top, side);

    // Without a flap the page offers none.
    SimCameraPropertyPage plain(std::make_shared<SimCameraSettings>());
    EXPECT_EQ(plain.FlapCombo, nullptr);
}

} // namespace
