// Mottle, graininess and the colour views of the 4Color page, and what they
// compute without the window.
#include "MainWindowFixture.h"

#include "Analyze.h"
#include "Controls.h"
#include "ImageBuilders.h"
#include "MottleLogic.h"
#include "MyFFT.h"
#include "Runtime.h"
#include "SimCameraRig.h"
#include "SimDevice.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>

namespace {

TEST(MottleLogic, SquareCellsAndChannels)
{
    // MottleHalfSide gives half the side, in pixels, of the measured square for a scale and a
    // picture size. At 15000 pixels per inch on 1280 x 1024 it gives 375. That is half of the
    // 750-pixel square that IsoFiguresFilesAndTheEyeView reads back from Mottle1.bmp.
    EXPECT_EQ(MottleHalfSide(15000, 1280, 1024), 375);
    EXPECT_EQ(MottleHalfSide(2540, 1280, 1024), 64);
    // A scale no camera has cannot push the square out of the picture.
    EXPECT_EQ(MottleHalfSide(60000, 1280, 1024), 512);
    // The same scale gives 88 on 800 x 600 but 0 on 600 x 600, so the result depends on the
    // picture's shape and not only on its shorter side.
    EXPECT_EQ(MottleHalfSide(15000, 800, 600), 88);
    EXPECT_EQ(MottleHalfSide(15000, 600, 600), 0);
    // A scale of zero gives no square at all.
    EXPECT_EQ(MottleHalfSide(0, 1280, 1024), 0);
    // EyeCells turns a viewing-distance position into the cell count passed to EyeResolution. The
    // count falls as the distance grows: 4 gives 30, 20 gives 6 and 50 gives 2.
    EXPECT_EQ(EyeCells(4), 30);
    EXPECT_EQ(EyeCells(20), 6);
    EXPECT_EQ(EyeCells(50), 2);
    // For each of the ten colour-group items, the tables give the channel the plain mottle reads
    // and the channel the ISO mottle reads. They differ only at items 3, 7 and 8.
    const int mottle[] = {2, 1, 0, 1, 1, 1, 1, 4, 4, 1};
    const int iso[] = {2, 1, 0, 3, 1, 1, 1, 1, 1, 1};
    for (int item = 0; item < 10; ++item) {
        EXPECT_EQ(MottleChannel(item), mottle[item]) << item;
        EXPECT_EQ(MottleIsoChannel(item), iso[item]) << item;
    }
}

TEST(MottleLogic, Coverage)
{
    // The three dots are chained through next into one list, and MottleCoverage walks it from its
    // head. Only small and large are marked black.
    TDot small, large, bright;
    small.area = 400;
    small.isblack = true;
    large.area = 12000;
    large.isblack = true;
    bright.area = 900;
    small.next = &large;
    large.next = &bright;
    // Item 0 with a limit of 10 is pinned at exactly 2800/401.
    EXPECT_NEAR(MottleCoverage(&small, 0, 10), 2800.0 / 401, 1e-12); // 6.98
    EXPECT_DOUBLE_EQ(MottleCoverage(&small, 3, 500), 100.0) << "limited to 100";
    EXPECT_DOUBLE_EQ(MottleCoverage(&small, 7, 10), 9.0) << "WT counts the bright dots";
    EXPECT_DOUBLE_EQ(MottleCoverage(&small, 0, 20000), 0.0) << "no dot above the limit";
    // An empty list gives 0.
    EXPECT_DOUBLE_EQ(MottleCoverage(nullptr, 0, 0), 0.0);
}

TEST(MottleLogic, SpectrumReadOuts)
{
    // SpectrumPeriodText reads a click in the 200-pixel spectrum view, whose zero frequency sits
    // at (100, 100). The period is 1024 pixels over the distance from that centre. A click 10
    // pixels right gives 102.4 pixels, which is 1024.0 µm at 2540 pixels per inch (10 µm a pixel).
    // Zoomed, the same 10 pixels are only 5 frequency steps, giving 2048.0 µm, and the centre
    // itself reads 0.
    EXPECT_EQ(SpectrumPeriodText(100, 100, false, 2540), QString::fromUtf8("0.0µm"));
    EXPECT_EQ(SpectrumPeriodText(110, 100, false, 2540), QString::fromUtf8("1024.0µm"));
    EXPECT_EQ(SpectrumPeriodText(100, 90, true, 2540), QString::fromUtf8("2048.0µm"));
    // PeriodeCircleRadius is pinned at 17 plain and 35 zoomed for 100 at 15000 pixels per inch.
    // Either argument at 0 gives 0.
    EXPECT_EQ(PeriodeCircleRadius(100, 15000, false), 17);
    EXPECT_EQ(PeriodeCircleRadius(100, 15000, true), 35);
    EXPECT_EQ(PeriodeCircleRadius(0, 15000, false), 0);
    EXPECT_EQ(PeriodeCircleRadius(100, 0, false), 0);
    // Unzoomed, fx = X - 100 and fy = Y - 100. Zoomed, the offset is halved and truncated, so
    // (199, 101) gives 49 and 0. Coordinates 0..199 are inside the view; for 200 or -1 the
    // function returns false and fx and fy go unchecked.
    const struct {
        int X, Y;
        bool zoom, inside;
        int fx, fy;
    } cases[] = {{100, 100, false, true, 0, 0},  {0, 199, false, true, -100, 99}, {98, 103, false, true, -2, 3},
                 {0, 0, true, true, -50, -50},   {199, 101, true, true, 49, 0},   {200, 10, false, false, 0, 0},
                 {10, -1, true, false, 0, 0}};
    for (const auto &c : cases) {
        int fx = 0, fy = 0;
        ASSERT_EQ(SpectrumFrequencyAt(c.X, c.Y, c.zoom, fx, fy), c.inside) << c.X << "," << c.Y;
        if (c.inside) {
            EXPECT_EQ(fx, c.fx);
            EXPECT_EQ(fy, c.fy);
        }
    }
}

// The CMYK print as the camera sees it in reflected light.
TBitmap CmykPrint()
{
    SimSceneParams s;
    s.kind = SimSceneKind::CmykPrint;
    return testsupport::SceneBitmap(s);
}

// Opens the main window on the colour page with the camera idle and no dialog messages recorded,
// so each test starts from the picture it places.
class Mottle : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        FrmMain->SetActivePage(FrmMain->ColorTab);
        FrmMain->ImgPageControlChange(nullptr);
        // Video status 4 is the idle state that the busy-camera mouse test restores after trying
        // 1, 2 and 5, under which the page does not react to the mouse.
        FrmPreview->VideoStatus = 4;
        dialogs.clear();
    }
    void place(const TBitmap &img)
    {
        // The captured picture and mBild get the same bitmap. The scale is 15000 pixels per inch,
        // the one the 375-pixel half side and the 173.4 µm period are worked out for.
        FrmMain->iBild = img;
        FrmMain->mBild = img;
        CurPixelPerInch = 15000;
    }
    // Looks for a file that a measurement wrote into the fixture's folder dir.
    bool exists(const char *name) const { return QFile::exists(dir.path() + QLatin1Char('/') + name); }
};

TEST_F(Mottle, WithoutIsoOnlyTheMottleValueAndNoFiles)
{
    TFrmMain &m = *FrmMain;
    setIni("KAVR3", "ISOMOTTLE", "0");
    place(CmykPrint());
    m.RGBGroup->setCurrentIndex(1);
    m.Mottlebtn->click();
    EXPECT_NE(m.MottleRes->text(), QStringLiteral("-- . -"));
    EXPECT_FALSE(m.Mottlepanel->isHidden());
    EXPECT_TRUE(m.DotResPanel->isHidden());
    EXPECT_TRUE(m.MottleDensRes->isHidden());
    EXPECT_TRUE(m.MottleHueRes->isHidden());
    // Without ISO mottle, none of the three square pictures is written.
    for (const char *f : {"Mottle1.bmp", "Mottle2.bmp", "Mottle3.bmp"})
        EXPECT_FALSE(exists(f)) << f;
    // A finished run leaves the progress bar at 1000.
    EXPECT_EQ(m.MyProgressBar->value(), 1000);

    // The analysis picture and back; the eye view is switched off.
    m.ShowEyeRes->setChecked(true);
    // Each press toggles MottleContrastDisplay and switches slot 3 of LastBmp between rBild and
    // the captured iBild.
    m.MottleContrastbtn->click();
    EXPECT_FALSE(m.ShowEyeRes->isChecked());
    EXPECT_TRUE(m.MottleContrastDisplay);
    EXPECT_EQ(m.LastBmp[3], &m.rBild);
    m.MottleContrastbtn->click();
    EXPECT_FALSE(m.MottleContrastDisplay);
    EXPECT_EQ(m.LastBmp[3], &m.iBild);
}

TEST_F(Mottle, IsoFiguresFilesAndTheEyeView)
{
    TFrmMain &m = *FrmMain;
    setIni("KAVR3", "ISOMOTTLE", "1");
    place(CmykPrint());
    m.RGBGroup->setCurrentIndex(1);
    m.Mottlebtn->click();
    EXPECT_FALSE(m.MottleDensRes->isHidden());
    // With ISO mottle the density field is relabelled for coverage, and the hue field carries the
    // graininess.
    EXPECT_EQ(m.MottleDensLabel->text(), QStringLiteral("Coverage:"));
    EXPECT_FALSE(m.MottleHueRes->isHidden());
    EXPECT_FALSE(m.Distancebar->isHidden());
    TBitmap one, three;
    ASSERT_TRUE(exists("Mottle1.bmp") && exists("Mottle2.bmp") && exists("Mottle3.bmp"));
    one.LoadFromFile(dir.path() + QStringLiteral("/Mottle1.bmp"));
    three.LoadFromFile(dir.path() + QStringLiteral("/Mottle3.bmp"));
    // 750 is twice the 375-pixel half side at 15000 pixels per inch.
    EXPECT_EQ(one.Width(), 750);
    EXPECT_EQ(one.Height(), 750);
    // The measured square as captured: the centre of the page picture.
    EXPECT_EQ(one.Image().pixel(0, 0), m.iBild.Image().pixel(640 - 375, 512 - 375));
    EXPECT_EQ(three.Image().pixel(0, 0), three.Image().pixel(749, 749)) << "one reduced colour";

    // The eye view draws the simulation over the square; unticked the plain picture.
    m.ShowEyeRes->setChecked(true);
    TBitmap sim;
    // The expected eye view is rebuilt from Mottle1.bmp with the cell count for the bar's current
    // position. The square's centre (375, 375) lands on the page's centre (640, 512).
    EyeResolution(one, sim, EyeCells(m.Distancebar->Position()));
    EXPECT_EQ(m.Img4ColorPicture.Image().pixel(640, 512), sim.Image().pixel(375, 375));
    m.ShowEyeRes->setChecked(false);
    EXPECT_EQ(m.Img4ColorPicture.Image().pixel(640, 512), one.Image().pixel(375, 375));
}

// Moving the viewing-distance bar after a measurement shows the figures of
// that measurement at the new distance, as measuring there gives them, and
// Copy All Data copies those.
TEST_F(Mottle, ANewViewingDistanceGivesItsOwnFigures)
{
    TFrmMain &m = *FrmMain;
    setIni("KAVR3", "ISOMOTTLE", "1");
    place(CmykPrint());
    m.RGBGroup->setCurrentIndex(1);
    struct Figures {
        QString coverage, graininess;
    };
    // Each call moves the bar, measures afresh and returns the coverage and graininess texts of
    // that run.
    auto measureAt = [&](int position) {
        m.Distancebar->SetPosition(position);
        m.Mottlebtn->click();
        return Figures{m.MottleDensRes->text(), m.MottleHueRes->text()};
    };
    const Figures near = measureAt(4), far = measureAt(20);
    ASSERT_NE(near.graininess, far.graininess) << "the distance changes the figures";
    // Position 4 is set before measuring so that the later move to 20 is a real change of the bar.
    m.Distancebar->SetPosition(4);
    measureAt(4);
    // Only the bar moves, with no new click. The figures shown must then equal those measured at
    // 20.
    m.Distancebar->SetPosition(20);
    EXPECT_EQ(m.MottleDensRes->text(), far.coverage);
    EXPECT_EQ(m.MottleHueRes->text(), far.graininess);
    m.CopyAllData1->trigger();
    // The clipboard holds tab-separated fields, and the third of them is the graininess.
    const QStringList fields = QGuiApplication::clipboard()->text().trimmed().split(QLatin1Char('\t'));
    ASSERT_GE(fields.size(), 3);
    EXPECT_EQ(fields[2].trimmed(), far.graininess.trimmed());
}

TEST_F(Mottle, SpectrumViewInExpertMode)
{
    TFrmMain &m = *FrmMain;
    FrmSettings->ExpertMode->setChecked(true);
    place(CmykPrint());
    // In expert mode, item 3 makes the run show the spectrum view and its zoom button.
    m.RGBGroup->setCurrentIndex(3);
    m.Mottlebtn->click();
    EXPECT_FALSE(m.MottleImg->isHidden());
    EXPECT_FALSE(m.ZoomFFTbt->isHidden());
    EXPECT_TRUE(m.fuzzybx->isHidden());

    // Click read-out and mouse read-out. The period is in the scale of the
    // picture transformed (15000 pixels per inch), whatever scale is in
    // force at the click (another picture's; the click once took that).
    CurPixelPerInch = 2540;
    // FFTZoom 0 is the plain view, where one view pixel is one frequency step.
    m.FFTZoom = 0;
    auto send = [&](QEvent::Type t, int x, int y, Qt::MouseButton b) {
        const QPointF at(x, y);
        QMouseEvent e(t, at, m.MottleImg->mapToGlobal(at), b, t == QEvent::MouseMove ? Qt::NoButton : b,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(m.MottleImg, &e);
    };
    send(QEvent::MouseButtonPress, 110, 100, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 110, 100, Qt::LeftButton);
    EXPECT_EQ(m.Periode->text(), QString::fromUtf8("173.4µm")); // 102.4 pixels at 15000 per inch
    // The move to (98, 103) is frequency (-2, 3). Negative frequencies wrap to the end of the
    // 1024-wide buffer, so the row is 3 and the column is 1024 - 2 = 1022.
    const TFFTComplex &e = m.MottleSpectrum.Buffer()[3][1022];
    const QString amplitude = plat::FormatFixed(std::hypot(e.re, e.im), 0, 2);
    send(QEvent::MouseMove, 98, 103, Qt::NoButton);
    EXPECT_EQ(m.StatusPanel(0), QStringLiteral("-2"));
    EXPECT_EQ(m.StatusPanel(1), QStringLiteral("3"));
    EXPECT_EQ(m.StatusPanel(2), amplitude);
    // Another transform (a capture's filter) leaves the view's spectrum: the
    // read-out and a redraw answer from the spectrum shown.
    const QImage view = m.MottleImgPicture.Image();
    TBitmap other = testsupport::MakeGradient(1024, 1024, clBlack, clWhite);
    // FFTBandFilter runs a transform of its own on an unrelated gradient. The read-out and the
    // redraw must still come from MottleSpectrum.
    FFTBandFilter(other, other, 1024, 0, 200, 0, 0.0, true);
    send(QEvent::MouseMove, 98, 103, Qt::NoButton);
    EXPECT_EQ(m.StatusPanel(2), amplitude);
    // Stepping the gain up and back forces a redraw at the same gain, which must reproduce the
    // kept picture.
    m.FFTamplitude->SetPosition(m.FFTamplitude->Position() + 1);
    m.FFTamplitude->SetPosition(m.FFTamplitude->Position() - 1);
    EXPECT_EQ(m.MottleImgPicture.Image(), view);
    // x = 250 lies outside the 200-pixel view, so the panels keep the last read-out.
    send(QEvent::MouseMove, 250, 103, Qt::NoButton);
    EXPECT_EQ(m.StatusPanel(0), QStringLiteral("-2")) << "outside the view nothing changes";

    // The image menu opened on the spectrum view acts on the spectrum view.
    m.Img2Save = 1;
    send(QEvent::MouseButtonPress, 110, 100, Qt::RightButton);
    send(QEvent::MouseButtonRelease, 110, 100, Qt::RightButton);
    EXPECT_EQ(m.Img2Save, 5);
    m.ImagePopUp->hide();

    // Zoom shows the middle 100 x 100 pixels twice as large.
    const QRgb centre = m.MottleImgPicture.Image().pixel(100, 100);
    // One press sets FFTZoom to 1. The centre pixel and its diagonal neighbour then show the same
    // value, because each spectrum cell is drawn two pixels wide.
    m.ZoomFFTbt->click();
    EXPECT_EQ(m.FFTZoom, 1);
    EXPECT_EQ(m.MottleImgPicture.Image().pixel(100, 100), centre);
    EXPECT_EQ(m.MottleImgPicture.Image().pixel(101, 101), centre);
}

TEST_F(Mottle, ContrastViews)
{
    TFrmMain &m = *FrmMain;
    place(CmykPrint());
    // Print type 3 and customised print types read the last substrate row.
    for (int type : {3, 2, 0}) {
        SCOPED_TRACE(type);
        ASSERT_LT(type, m.PlateTypeTrans->count());
        // Each print type is tried with the service switch CALMANON at 0, then at 887, the value
        // under which the button fills the cyan density. Of each pair of presses, the first turns
        // the cartoon view on and the second turns it off.
        m.PlateTypeTrans->setCurrentIndex(type);
        m.RGBGroup->setCurrentIndex(4);
        // The "x" marks the cyan field, so a press that writes no density can be told apart.
        m.CyanRes->setText(QStringLiteral("x"));
        setIni("KAVR3", "CALMANON", "0");
        m.CMYKbtn->click();
        EXPECT_TRUE(m.RGBCartoon);
        EXPECT_EQ(m.CyanRes->text(), QStringLiteral("x")) << "no densities without the service switch";
        EXPECT_EQ(m.LastBmp[3], &m.iBild);
        m.CMYKbtn->click();
        EXPECT_FALSE(m.RGBCartoon);
        setIni("KAVR3", "CALMANON", "887");
        m.CMYKbtn->click();
        EXPECT_NE(m.CyanRes->text(), QStringLiteral("x"));
        m.CMYKbtn->click();
    }
    // Item 0 gives a cartoon picture whose pixels have equal red, green and blue.
    m.RGBGroup->setCurrentIndex(0);
    m.CMYKbtn->click();
    EXPECT_TRUE(m.RGBCartoon);
    const QRgb grey = m.CartoonBild.Image().pixel(10, 10);
    EXPECT_EQ(qRed(grey), qGreen(grey));
    EXPECT_EQ(qGreen(grey), qBlue(grey));
}

} // namespace
