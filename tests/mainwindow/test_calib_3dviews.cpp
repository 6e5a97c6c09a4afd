// The calibration window's pictures of the 3-D optics on the simulated
// device: the 3-D plate image and the undercut views show, pixel for pixel,
// the window the Dot Shape capture takes, and store the rows and the angle
// the capture measures at; the metal-backed plate zero stores a reference
// only from a whole capture.
#include "CalibFixture.h"

#include "Analyze_Model.h"
#include "Analyze_Settings.h"
#include "CalibLogic.h"
#include "CaptureChains.h"
#include "Controls.h"
#include "Myimage_Basic.h"
#include "PlateTables.h"
#include "Preview.h"
#include "RS.h"

#include <QComboBox>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <limits>

class Calib3DViews : public CalibFixture {
protected:
    void SetUp() override
    {
        CalibFixture::SetUp();
        setIni("KAVR3", "CALON", QStringLiteral("FRTRN"));
        openService();
        scene(SimSceneKind::DotSide);
        head.SetFlap('2'); // the side view
        ASSERT_EQ(FrmRS->ReadKlappe(), QLatin1Char('2'));
        dialogs.clear();
    }
    // The calibration window in its service view.
    TCalibFrm &openService()
    {
        dialogs.InputNext(testsupport::ServiceWord2);
        return openCalib();
    }
    // The side-view square of the frame just taken, as the Dot Shape capture cuts it.
    static bool IsSideViewOfFrame(const TBitmap &image)
    {
        if (image.Width() != 1000 || image.Height() != 1000)
            return false;
        TBitmap expected;
        capture::DotShapeWindow(AsDotShapeFrame(FrmPreview->bmp_cam, FrmPreview->myMirror, FrmPreview->myFlip),
                                false, expected);
        for (int y = 0; y < 1000; ++y)
            if (std::memcmp(expected.ScanLine(y), image.ScanLine(y), 3 * 1000) != 0)
                return false;
        return true;
    }

    // ---- black marks on the sample ----
    static constexpr int MarkSize = 12;
    void marks(std::vector<SimSceneParams::Mark> m)
    {
        std::lock_guard<std::mutex> g(sim->Settings()->lock);
        sim->Settings()->scene.marks = std::move(m);
    }
    // The top-left corner of the darkest size x size block of the image (byte 0) within the area.
    static QPoint FindMark(const TBitmap &image, QRect area, int size = MarkSize)
    {
        area &= QRect(0, 0, image.Width(), image.Height());
        const int w = area.width() + 1;
        std::vector<long> sum(size_t(w) * size_t(area.height() + 1), 0);
        for (int y = 0; y < area.height(); ++y) {
            const uint8_t *row = image.ScanLine(area.top() + y);
            for (int x = 0; x < area.width(); ++x)
                sum[size_t(y + 1) * w + x + 1] = row[3 * (area.left() + x)] + sum[size_t(y) * w + x + 1] +
                                                 sum[size_t(y + 1) * w + x] - sum[size_t(y) * w + x];
        }
        long best = std::numeric_limits<long>::max();
        QPoint at(-1, -1);
        for (int y = 0; y + size <= area.height(); ++y)
            for (int x = 0; x + size <= area.width(); ++x) {
                const long v = sum[size_t(y + size) * w + x + size] - sum[size_t(y) * w + x + size] -
                               sum[size_t(y + size) * w + x] + sum[size_t(y) * w + x];
                if (v < best) {
                    best = v;
                    at = QPoint(area.left() + x, area.top() + y);
                }
            }
        return at;
    }

    // ---- the Dot Shape capture ----
    void trigger()
    {
        ASSERT_NE(cam(), nullptr);
        ASSERT_TRUE(cam()->Trigger());
        QCoreApplication::sendPostedEvents();
    }
    // The calibration window closed, a capture of plate type t on the Dot Shape page.
    void dotShapeCapture(int t)
    {
        delete CalibFrm;
        CalibFrm = nullptr;
        FrmMain->MessMode = DEFAULTMODE;
        FrmMain->SetActivePage(FrmMain->DotShapeTab);
        FrmMain->ImgPageControlChange(nullptr);
        FrmMain->PlateType3DCombo->setCurrentIndex(t);
        FrmMain->PlateTypeTransChange(FrmMain->PlateType3DCombo);
        dialogs.clear();
        FrmMain->PreviewbtnClick();
        for (int i = 0; i < 3; ++i)
            ASSERT_NO_FATAL_FAILURE(trigger());
        FrmMain->CapturebtnClick();
        for (int n = 0; n < 300 && FrmMain->Capturing; ++n)
            ASSERT_NO_FATAL_FAILURE(trigger());
        ASSERT_FALSE(FrmMain->Capturing);
        ASSERT_EQ(FrmMain->ibild3D.Width(), 1000);
    }
    // A line drawn with the mouse on the calibration image.
    static void line(QPoint a, QPoint b)
    {
        QWidget *img = CalibFrm->CalibImg;
        QTest::mousePress(img, Qt::LeftButton, Qt::NoModifier, a);
        QMouseEvent move(QEvent::MouseMove, QPointF(b), img->mapToGlobal(QPointF(b)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(img, &move);
        QTest::mouseRelease(img, Qt::LeftButton, Qt::NoModifier, b);
    }
};

// Each mode's picture is taken at its own gain, the three gain edits set
// apart (the plain gain, the 3-D gain, the undercut gain), and stores it.
TEST_F(Calib3DViews, PlateImageAndUndercutSideViewComplete)
{
    TCalibFrm &cf = *CalibFrm;
    Offset3D = 400; // a window 150 columns in
    const struct {
        int mode;
        int gain; // the gain the picture is taken at
    } rows[] = {{2, 50 + D3GainOffsetTable[1]}, {10, 61}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.mode);
        cf.LEDPowerGrp->SetItemIndex(r.mode);
        cf.Power3D->SetValue(77);
        cf.GainEdit->SetValue(45);
        cf.RGBGain->SetValue(50);
        cf.UCGainEdit->SetValue(61);
        cf.Previewbtn->click();
        FrmMain->ibild3D = TBitmap();
        sim->Settings()->ClearFrameLog();
        cf.Analysebtn->click();
        EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front().toStdString();
        EXPECT_TRUE(IsSideViewOfFrame(FrmMain->ibild3D));
        const std::vector<SimFrameRecord> log = sim->Settings()->FrameLog();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().gain, r.gain);
        dialogs.clear();
    }
    EXPECT_EQ(iniText("KAVR3", "LEDPWR3D"), QStringLiteral("77"));
    EXPECT_EQ(iniText("KAVR3", "D3Gain"), QStringLiteral("50"));
    EXPECT_EQ(D3Gain, 50);
    EXPECT_FALSE(cf.UCtop);
    EXPECT_EQ(iniText("UNDERCUT", "UCGAIN"), QStringLiteral("61"));
    EXPECT_EQ(iniText("UNDERCUT", "LEDPWRUC"), QStringLiteral("77"));
    EXPECT_EQ(UCGain, 61);
    EXPECT_EQ(LedPwrUC, 77);
}

// The metal-backed plate zero stores a reference only from a whole capture;
// one that missed a frame says so and shows nothing as taken. Either way the
// camera and the light go back to what the live picture ran with, and the
// live picture goes on.
TEST_F(Calib3DViews, MetalPlateZeroOnlyFromAWholeCapture)
{
    TCalibFrm &cf = *CalibFrm;
    scene(SimSceneKind::Paper);
    head.SetFlap('1');
    setIni("KAVR3", "SERIAL", QStringLiteral("0777"));
    const QString file = dir.filePath(QStringLiteral("0777_MBPBKR.bmp"));
    cf.Previewbtn->click();
    ASSERT_NO_FATAL_FAILURE(trigger());
    const int shutter = cam()->Shutter(), gain = cam()->Gain();
    const QString light = FrmRS->Light;
    const TBitmap shownBefore(cf.CalibImgPicture);
    dialogs.clear();
    auto expectGivenBack = [&] {
        EXPECT_EQ(cam()->Shutter(), shutter);
        EXPECT_EQ(cam()->Gain(), gain);
        EXPECT_EQ(FrmRS->Light, light);
        EXPECT_EQ(FrmPreview->VideoStatus, 1);
    };

    FrmMain->rBild = TBitmap(1280, 1024); // the page's picture before: black
    feed = false;                          // no frame comes
    cf.ZeroMPClick();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(dialogs.messages(),
              std::vector<QString>{QStringLiteral("Zero MbP not taken: a picture did not come from the camera.")});
    EXPECT_TRUE(cf.CalibImgPicture.Image() == shownBefore.Image()) << "the partial picture shown";
    expectGivenBack();

    dialogs.clear();
    feed = true;
    cf.ZeroMPClick();
    EXPECT_TRUE(dialogs.messages().empty());
    ASSERT_TRUE(QFileInfo::exists(file));
    TBitmap stored;
    stored.LoadFromFile(file);
    EXPECT_GT(MeanGrayInRect(stored, TRect{100, 100, 1100, 900}), 20) << "the paper, lit";
    expectGivenBack();
}

// A mark on the sample lies in the 3-D plate picture where the Dot Shape
// capture finds it, for any window position: what the picture shows is the
// window the measurement takes. It is shown at half size.
TEST_F(Calib3DViews, PlatePictureIsTheCapturesWindow)
{
    // Side view: image column = frame row - 1, image row = frame column - Offset3DLed.
    marks({{400, 201, MarkSize}});
    for (int offset : {250, 400}) {
        SCOPED_TRACE(offset);
        TCalibFrm &cf = *CalibFrm;
        Offset3D = offset;
        cf.LEDPowerGrp->SetItemIndex(2);
        cf.Analysebtn->click();
        ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages().front().toStdString();
        const QPoint shown = FindMark(FrmMain->ibild3D, QRect(0, 0, 1000, 1000));
        EXPECT_EQ(shown, QPoint(200, 400 - Offset3DLed()));
        EXPECT_EQ(FindMark(cf.CalibImgPicture, QRect(0, 0, 500, 500), MarkSize / 2), shown / 2);
        ASSERT_NO_FATAL_FAILURE(dotShapeCapture(0));
        EXPECT_EQ(FindMark(FrmMain->ibild3D, QRect(0, 0, 1000, 1000)), shown);
        openService();
    }
}

// The undercut marks drawn on the calibration's pictures are where the Dot
// Shape capture measures: the top-view band around a mark of the top view,
// and the side view's angle line through two marks of a sloping surface,
// which the undercut capture turns level on the stored row.
TEST_F(Calib3DViews, UndercutMarksAreWhereTheCaptureMeasures)
{
    TCalibFrm *cf = CalibFrm;
    cf->LEDPowerGrp->SetItemIndex(10);
    // Top view: image x = 1139 - frame x, image y = 999 - frame y.
    head.SetFlap('1');
    ASSERT_EQ(FrmRS->ReadKlappe(), QLatin1Char('1'));
    marks({{600, 300, MarkSize}});
    cf->Analysebtn->click();
    ASSERT_TRUE(cf->UCtop);
    const QPoint top = FindMark(FrmMain->ibild3D, QRect(0, 0, 1000, 1000));
    EXPECT_EQ(top, QPoint(528, 688));
    const int x = (top.x() + MarkSize / 2) / 2;
    line(QPoint(x, top.y() / 2 - 10), QPoint(x, (top.y() + MarkSize) / 2 + 10));
    const int y1 = iniText("UNDERCUT", "TOPVIEWY1").toInt(), y2 = iniText("UNDERCUT", "TOPVIEWY2").toInt();
    ASSERT_NO_FATAL_FAILURE(dotShapeCapture(0));
    const QPoint captured = FindMark(FrmMain->ibild3D, QRect(0, 0, 1000, 1000));
    EXPECT_EQ(captured, top);
    EXPECT_EQ((y1 + y2) / 2, captured.y() + MarkSize / 2) << y1 << ".." << y2;

    // Side view at the window's first position: the surface falls 20 rows
    // from the left mark to the right one, 600 columns on.
    cf = &openService();
    Offset3D = 250;
    head.SetFlap('2');
    ASSERT_EQ(FrmRS->ReadKlappe(), QLatin1Char('2'));
    marks({{400, 201, MarkSize}, {420, 801, MarkSize}});
    cf->LEDPowerGrp->SetItemIndex(10);
    cf->Analysebtn->click();
    ASSERT_FALSE(cf->UCtop);
    const QPoint a = FindMark(FrmMain->ibild3D, QRect(0, 0, 500, 1000));
    const QPoint b = FindMark(FrmMain->ibild3D, QRect(500, 0, 500, 1000));
    EXPECT_EQ(a, QPoint(200, 400));
    EXPECT_EQ(b, QPoint(800, 420));
    const QPoint centre(MarkSize / 2, MarkSize / 2);
    dialogs.clear();
    line((a + centre) / 2, (b + centre) / 2);
    ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages().front().toStdString();
    const int pos = iniText("UNDERCUT", "TOPVIEWPOS").toInt();
    EXPECT_EQ(pos, (a.y() + b.y()) / 2 + MarkSize / 2);
    ASSERT_NE(iniText("UNDERCUT", "TOPVIEWYANGLE"), QStringLiteral("0"));
    ASSERT_NO_FATAL_FAILURE(dotShapeCapture(6));
    const QPoint ca = FindMark(FrmMain->ibild3D, QRect(0, 0, 500, 1000));
    const QPoint cb = FindMark(FrmMain->ibild3D, QRect(500, 0, 500, 1000));
    EXPECT_LE(std::abs(ca.y() - cb.y()), 1) << "left " << ca.y() << ", right " << cb.y();
    EXPECT_LE(std::abs((ca.y() + cb.y()) / 2 + MarkSize / 2 - pos), 1) << "stored row " << pos;
}
