// The Dot Shape page driven by the operator's mouse on Imgshape: read-outs of
// a drag, the automatic dot shape on release, flank profiles and their
// evaluation, the undercut reading and calibration, frozen diameters, the
// spin buttons, the structure index icons and the 3-D reference files.
#include "Analyze.h"
#include "Analyze_DotShape.h"
#include "Canvas.h"
#include "DotShapeLogic.h"
#include "Controls.h"
#include "ImageBuilders.h"
#include "MatRefFrm.h"
#include "MaterialTable.h"
#include "Profile.h"
#include "ResultTexts.h"
#include "Runtime.h"
#include "ScriptedDialogs.h"
#include "SysUtils.h"
#include "TempProgramDir.h"
#include "main.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace dotshape;

namespace {

void Fill(TBitmap &b, int x, int y, int level)
{
    uint8_t *p = b.ScanLine(y) + 3 * x;
    p[0] = p[1] = p[2] = uint8_t(level);
}
// Ellipse of horizontal radius r around (cx, cy) in the side view's compression.
void Ellipse3D(TBitmap &b, double cx, double cy, double r, int level)
{
    for (int y = std::max(0, int(cy - r)); y < std::min(b.Height(), int(cy + r + 1)); ++y)
        for (int x = std::max(0, int(cx - r - 1)); x < std::min(b.Width(), int(cx + r + 2)); ++x) {
            const double dx = (x - cx) / r, dy = (y - cy) / (r * Compress3D);
            if (dx * dx + dy * dy <= 1)
                Fill(b, x, y, level);
        }
}
// A truncated cone: top radius `top` at (cx, cy), widening by `slope` pixels
// per row of depth: a lit floor, a shaded flank and a bright top with a shaded rim.
TBitmap Cone(int w, int h, double cx, double cy, double top = 20, double slope = 0.5)
{
    TBitmap b = testsupport::MakeUniform(w, h, RGB(200, 200, 200));
    for (int z = 90; z >= 1; --z)
        Ellipse3D(b, cx, cy + z, top + slope * z, 60);
    Ellipse3D(b, cx, cy, top + 3, 60);
    Ellipse3D(b, cx, cy, top, 230);
    return b;
}

// The diameter (µm at one pixel per µm) of Cone's dot at a depth (mm): its
// radius is 20 pixels plus half a pixel per row below the top.
double ConeDiameter(double depth) { return 2 * (20 + 0.5 * DepthOffset3D(depth)); }

class DotShapeWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = {CurPixelPerInch3D, DS10, DS30, DS60};
        TFrmMain::ProgramFolder = dir.path();
        main = std::make_unique<TFrmMain>();
        FrmMain = main.get();
        CurPixelPerInch3D = 25400; // one pixel per µm
        DS10 = 0.010;
        DS30 = 0.030;
        DS60 = 0.060;
        DSIReference = 0;
        main->Units = 0;
        main->zoomon = 0;
        main->SetActivePage(main->DotShapeTab);
        main->SetPlateTypes(main->PlateTypeTrans, main->PlateType3DCombo);
        DotShapeCircles = {};
        LeftFlankPoints = {};
        RightFlankPoints = {};
    }
    void TearDown() override
    {
        FrmMain = nullptr;
        main.reset();
        TFrmMain::ProgramFolder.clear();
        CurPixelPerInch3D = saved[0];
        DS10 = saved[1];
        DS30 = saved[2];
        DS60 = saved[3];
    }
    // The 3-D image shown on the page at the given zoom.
    void show(const TBitmap &img, int zoom)
    {
        main->ibild3D = img;
        main->zoomon = zoom;
        main->DrawImg(main->ibild3D, 2);
    }
    TImage *image() const { return main->Imgshape; }
    void send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QMouseEvent e(type, QPointF(p), image()->mapToGlobal(QPointF(p)), button, buttons, keys);
        QCoreApplication::sendEvent(image(), &e);
    }
    void press(QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, keys);
    }
    void drag(QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, keys);
    }
    void release(QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, keys);
    }
    // A right press while the left button is held.
    void rightDuringDrag(QPoint p)
    {
        send(QEvent::MouseButtonPress, p, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
        send(QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::LeftButton);
    }
    QString text(QLabel *l) const { return l->text(); }

    testsupport::TempProgramDir dir;
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<TFrmMain> main;
    std::array<double, 4> saved{};
};

// ---- release: automatic dot shape ----

TEST_F(DotShapeWindow, ClickOnATruncatedConeGivesThreeDiametersAndAnIndex)
{
    for (int zoom : {0, 1}) {
        show(Cone(600, 600, 300, 200), zoom);
        const int z = zoom + 1;
        const QPoint at(300 * z, 200 * z);
        press(at);
        release(at);
        ASSERT_EQ(DotShapeCircles.Count, 4) << zoom;
        for (QLabel *l : {main->ResDiameter10, main->ResDiameter30, main->ResDiameter60}) {
            EXPECT_TRUE(l->text().endsWith(QStringLiteral("µm"))) << l->text().toStdString();
            EXPECT_NE(l->text(), QStringLiteral(" - -"));
        }
        // The radius at each depth: 20 + half a pixel per row below the top.
        const double depths[3] = {DS10, DS30, DS60};
        QLabel *const texts[3] = {main->ResDiameter10, main->ResDiameter30, main->ResDiameter60};
        for (int i = 0; i < 3; ++i) {
            const double r = 20 + 0.5 * DepthOffset3D(depths[i]);
            EXPECT_NEAR(DotShapeCircles.Values[i + 1], r, 3) << i;
            EXPECT_EQ(LengthTextToMicrons(texts[i]->text()), 2 * DotShapeCircles.Values[i + 1]) << i;
        }
        int index = 0;
        EXPECT_TRUE(ReadIndexText(main->ResAlpha3D->text(), index)) << main->ResAlpha3D->text().toStdString();
        EXPECT_GT(index, 0);
        EXPECT_TRUE(main->SetDSRef->isEnabled());
        EXPECT_TRUE(main->SB10->isEnabled());
        EXPECT_EQ(main->MessMode, DEFAULTMODE);
        EXPECT_EQ(main->StartPos, (TPoint{0, 0}));
    }
}

// Circles found on what is no dot's shape make no reading: a shape that
// narrows with depth, and one wider than any dot circle the cross-section
// drawing accepts (60, 70 and 100 µm at the three depths; here 74 µm at DS30).
TEST_F(DotShapeWindow, CirclesOfNoDotShowNoReading)
{
    const struct {
        const char *what;
        double top, slope, pixelPerInch3D;
    } cases[] = {{"narrowing", 40, -0.3, 25400}, {"too wide at DS30", 30, 1.0, 25400}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CurPixelPerInch3D = c.pixelPerInch3D;
        show(Cone(600, 600, 300, 200, c.top, c.slope), 0);
        press(QPoint(300, 200));
        release(QPoint(300, 200));
        ASSERT_EQ(DotShapeCircles.Count, 4);
        for (QLabel *l : {main->ResDiameter10, main->ResDiameter30, main->ResDiameter60, main->ResAlpha3D})
            EXPECT_EQ(l->text(), QStringLiteral(" - -"));
        for (QLabel *l : {main->Index3DOK, main->Index3DWarning, main->Index3DFail})
            EXPECT_TRUE(l->isHidden());
    }
}

TEST_F(DotShapeWindow, ReleaseBesideAnyDotShowsDashesAndThePlainView)
{
    show(testsupport::MakeUniform(600, 600, RGB(90, 90, 90)), 0);
    press(QPoint(300, 300));
    release(QPoint(300, 300));
    EXPECT_EQ(main->ResDiameter10->text(), QStringLiteral(" - -"));
    EXPECT_EQ(main->ResAlpha3D->text(), QStringLiteral(" - -"));
    // The cross-section shows the side view from (200, 250).
    ASSERT_EQ(main->QuerSchnImgPicture.Width(), 200);
    EXPECT_EQ(main->QuerSchnImgPicture.Canvas().GetPixel(10, 10), RGB(90, 90, 90));
}

TEST_F(DotShapeWindow, RightClickAloneOpensTheImageMenuForThisPage)
{
    show(testsupport::MakeUniform(600, 600, RGB(90, 90, 90)), 0);
    main->Img2Save = 1;
    send(QEvent::MouseButtonPress, QPoint(300, 320), Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
    send(QEvent::MouseButtonRelease, QPoint(300, 320), Qt::RightButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_TRUE(main->ImagePopUp->isVisible());
    EXPECT_EQ(main->Img2Save, 3);
    EXPECT_TRUE(main->PopUpShift.Shift);
    EXPECT_EQ(main->StartPos.Y, 320);
    main->ImagePopUp->hide();
}

// ---- drag read-outs ----

TEST_F(DotShapeWindow, DragReadOutsAtZoomZeroAndOne)
{
    const struct {
        int zoom;
        const char *diam, *status, *height;
    } cases[] = {{0, "Ø:60.0µm", "h:61.9µm", "h: 61.9µm"}, {1, "Ø:30.0µm", "h:31.0µm", "h: 31.0µm"}};
    for (const auto &c : cases) {
        show(testsupport::MakeUniform(500, 500, RGB(90, 90, 90)), c.zoom);
        press(QPoint(100, 100));
        drag(QPoint(130, 160));
        EXPECT_EQ(main->DiamText->text(), QString::fromUtf8(c.diam));
        EXPECT_EQ(main->StatusPanel(5), QString::fromUtf8(c.diam));
        EXPECT_EQ(main->StatusPanel(6), QString::fromUtf8(c.status));
        EXPECT_EQ(main->HeightText->text(), QString::fromUtf8(c.height));
        EXPECT_TRUE(main->AngleText->text().endsWith(QStringLiteral("°")));
        release(QPoint(130, 160));
    }
    main->Units = 1;
    show(testsupport::MakeUniform(500, 500, RGB(90, 90, 90)), 0);
    press(QPoint(100, 100));
    drag(QPoint(227, 100));
    EXPECT_EQ(main->DiamText->text(), QStringLiteral("Ø:10.0mil"));
}

// ---- spin buttons and the index icons ----

TEST_F(DotShapeWindow, SpinButtonsStopAtTheirLimits)
{
    main->DSBild3D = testsupport::MakeUniform(200, 200, RGB(50, 50, 50));
    DotShapeCircles.Count = 4;
    main->DotReadingShown = true; // as after a dot found on release
    const struct {
        void (TFrmMain::*click)();
        int depth;
        double from, to;
    } cases[] = {
        {&TFrmMain::SB10UpClick, 1, 59, 60},   {&TFrmMain::SB10UpClick, 1, 60, 60},
        {&TFrmMain::SB10DownClick, 1, 3, 2},   {&TFrmMain::SB10DownClick, 1, 2, 2},
        {&TFrmMain::SB30UpClick, 2, 69, 70},   {&TFrmMain::SB30UpClick, 2, 70, 70},
        {&TFrmMain::SB60UpClick, 3, 99, 100},  {&TFrmMain::SB60UpClick, 3, 100, 100},
        {&TFrmMain::SB60DownClick, 3, 40, 39},
    };
    for (const auto &c : cases) {
        DotShapeCircles.Values[c.depth] = c.from;
        (main.get()->*c.click)();
        EXPECT_EQ(DotShapeCircles.Values[c.depth], c.to) << c.depth << " from " << c.from;
    }
    // The up arrow of DX30 moves the centre of the second depth.
    DotShapeCircles.Points[2].X = 100;
    QTest::mouseClick(main->DX30->findChild<QWidget *>(QStringLiteral("DX30Up")), Qt::LeftButton);
    EXPECT_EQ(DotShapeCircles.Points[2].X, main->DX30->isEnabled() ? 101 : 100);
    main->DX30Click(false);
    main->DX30Click(false);
    EXPECT_EQ(DotShapeCircles.Points[2].X, main->DX30->isEnabled() ? 99 : 98);
}

// The top circle is drawn within 0.9 of the first depth's radius, but its
// measured radius stays: after a spin down and back up the top circle, its
// label and the cross-section picture are what they were.
TEST_F(DotShapeWindow, TheTopCircleComesBackAfterASpinDownAndUp)
{
    main->DSBild3D = testsupport::MakeUniform(200, 200, RGB(50, 50, 50));
    const double ppi = CurPixelPerInch3D;
    CurPixelPerInch3D = 25400; // a pixel is a micron
    DotShapeCircles.Count = 4;
    const double radii[4] = {20, 22, 30, 40};
    for (int i = 0; i < 4; ++i) {
        DotShapeCircles.Values[i] = radii[i];
        DotShapeCircles.Points[i] = TPoint{100, 60 + 15 * i};
    }
    main->DotReadingShown = true;
    // Drawn as measured (twice: the canvas keeps the brush the first drawing
    // leaves, which the depth labels' background follows).
    main->ShiftDepthCentre(0, 0);
    main->ShiftDepthCentre(0, 0);
    const QImage before = main->QuerSchnImgPicture.Image().copy();
    for (int i = 0; i < 3; ++i)
        main->SB10DownClick();
    EXPECT_EQ(DotShapeCircles.Values[1], 19);
    EXPECT_NE(main->QuerSchnImgPicture.Image(), before);
    for (int i = 0; i < 3; ++i)
        main->SB10UpClick();
    EXPECT_EQ(DotShapeCircles.Values[0], 20) << "the measured top radius";
    EXPECT_EQ(main->QuerSchnImgPicture.Image(), before);
    CurPixelPerInch3D = ppi;
}

// A release that finds no dot leaves nothing to adjust: the spin buttons are
// off, and a spin click anyway (its handler run) shows no diameters or index
// built from the circles of the dot measured before.
TEST_F(DotShapeWindow, SpinButtonsAfterAFailedReleaseShowNoReading)
{
    show(Cone(600, 600, 300, 200), 0);
    press(QPoint(300, 200));
    release(QPoint(300, 200));
    ASSERT_NE(main->ResAlpha3D->text(), QStringLiteral(" - -"));
    ASSERT_TRUE(main->SB10->isEnabled());
    // Beside the dot, on the plain floor.
    press(QPoint(40, 560));
    release(QPoint(40, 560));
    ASSERT_EQ(main->ResAlpha3D->text(), QStringLiteral(" - -"));
    for (QWidget *w : {main->SB10, main->SB30, main->SB60, main->DX10, main->DX30, main->DX60})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (auto click : {&TFrmMain::SB10UpClick, &TFrmMain::SB30DownClick, &TFrmMain::SB60UpClick}) {
        (main.get()->*click)();
        for (QLabel *l : {main->ResDiameter10, main->ResDiameter30, main->ResDiameter60, main->ResAlpha3D})
            EXPECT_EQ(l->text(), QStringLiteral(" - -")) << l->objectName().toStdString();
        for (QLabel *l : {main->Index3DOK, main->Index3DWarning, main->Index3DFail})
            EXPECT_TRUE(l->isHidden()) << l->objectName().toStdString();
    }
}

TEST_F(DotShapeWindow, ShowDSIShowsTheVerdictIcon)
{
    const struct {
        double r[3];
        int ref;
        const char *text;
        bool ok, warning, fail;
    } cases[] = {
        {{10, 12, 11}, 0, " -1", false, false, true},
        {{10, 12, 14}, 0, "  0", false, false, false},
    };
    for (const auto &c : cases) {
        for (int i = 0; i < 3; ++i) {
            DotShapeCircles.Values[i + 1] = c.r[i];
            DotShapeCircles.Points[i + 1] = TPoint{100, 60};
        }
        DSIReference = c.ref;
        main->ShowDSI();
        EXPECT_EQ(main->ResAlpha3D->text(), QString::fromLatin1(c.text));
        // Diameters narrowing with depth are no dot's: none are shown.
        EXPECT_EQ(main->ResDiameter10->text(),
                  c.fail ? QStringLiteral(" - -") : QStringLiteral("%1.0µm").arg(2 * c.r[0], 0, 'f', 0));
        EXPECT_EQ(!main->Index3DOK->isHidden(), c.ok);
        EXPECT_EQ(!main->Index3DWarning->isHidden(), c.warning);
        EXPECT_EQ(!main->Index3DFail->isHidden(), c.fail);
    }
}

// ---- flank profiles ----

class FlankProfiles : public DotShapeWindow {
protected:
    // Press, mode chosen, the profiles as the right clicks found them, release.
    void evaluate(MessModes mode, std::initializer_list<TPoint> left, std::initializer_list<TPoint> right,
                  QPoint at = QPoint(100, 50))
    {
        show(testsupport::MakeUniform(400, 400, RGB(90, 90, 90)), 0);
        press(at);
        main->MessMode = mode;
        for (TPoint p : left)
            AddProfilePoint(LeftFlankPoints, p, mode == MANMODE ? 1 : -1, p.Y);
        for (TPoint p : right)
            AddProfilePoint(RightFlankPoints, p, mode == MANMODE ? 1 : -1, p.Y);
        main->AngleText->setText(QStringLiteral("-"));
        main->HeightText->setText(QStringLiteral("-"));
        release(QPoint(100, 90));
    }
};

TEST_F(FlankProfiles, TopDiameterAngleAndHeight)
{
    evaluate(MANMODE, {{90, 60}, {80, 80}}, {{110, 60}, {120, 80}});
    EXPECT_EQ(main->DiamText->text(), QStringLiteral("Ø:20.0µm"));
    EXPECT_EQ(main->HeightText->text(), QStringLiteral("h: 20.6µm"));
    // Both flanks lean out by half a pixel per row.
    const double a = (90 - FlankAngle({90, 60}, {80, 80}) + FlankAngle({110, 60}, {120, 80})) / 2;
    EXPECT_EQ(main->AngleText->text(), plat::FormatFixed(a, 3, 1) + QStringLiteral("°"));
    EXPECT_EQ(main->ResDiameter10->text(), QStringLiteral(" - -"));
    // The cross-section: white, the grid, the left flank in red from the press point.
    TCanvas &q = main->QuerSchnImgPicture.Canvas();
    EXPECT_EQ(q.GetPixel(199, 199), clWhite);
    EXPECT_EQ(q.GetPixel(105, 14), clRed);
}

TEST_F(FlankProfiles, OnePointPerSideGivesOnlyTheTopDiameter)
{
    evaluate(MANMODE, {{85, 60}}, {{115, 60}});
    EXPECT_EQ(main->DiamText->text(), QStringLiteral("Ø:30.0µm"));
    EXPECT_EQ(main->AngleText->text(), QStringLiteral("-"));
    EXPECT_EQ(main->HeightText->text(), QStringLiteral("-"));
}

TEST_F(FlankProfiles, IntersectionAreaOfAKnownOutline)
{
    // Pressed at the bottom of the valley between two dots, the flanks
    // clicked upwards: shoulders 10 rows and tops 30 rows above, 20 and 40 apart.
    evaluate(MANMODE3, {{90, 80}, {80, 60}}, {{110, 80}, {120, 60}}, QPoint(100, 90));
    // As drawn (1 pixel = 1 µm): (105,105) (95,95) (85,74) (125,74) (115,95).
    const auto outline = IntersectionOutline(LeftFlankPoints.Points, 2, RightFlankPoints.Points, 2, 100, 90, 25400);
    EXPECT_EQ(outline, (std::vector<TPoint>{{105, 105}, {95, 95}, {85, 74}, {125, 74}, {115, 95}}));
    EXPECT_EQ(main->ResFlaeche->text(), QStringLiteral("730µm²"));
    EXPECT_EQ(ResultBlock.Area, 730);
    main->Units = 1;
    evaluate(MANMODE3, {{90, 80}, {80, 60}}, {{110, 80}, {120, 60}}, QPoint(100, 90));
    EXPECT_EQ(main->ResFlaeche->text(), QStringLiteral(" 1mil²"));
}

TEST_F(FlankProfiles, RightClickDuringADragOpensTheModeMenuThenAddsFlankPoints)
{
    // Bright dot body between x = 80 and 120.
    TBitmap img = testsupport::MakeUniform(400, 400, RGB(20, 20, 20));
    for (int y = 0; y < 400; ++y)
        for (int x = 80; x <= 120; ++x)
            Fill(img, x, y, 200);
    show(img, 0);
    press(QPoint(100, 50));
    rightDuringDrag(QPoint(90, 70));
    EXPECT_TRUE(main->DotShapePopUp->isVisible());
    main->DrawDotShape1->trigger();
    main->DotShapePopUp->hide();
    EXPECT_EQ(main->MessMode, MANMODE);
    rightDuringDrag(QPoint(82, 70));
    rightDuringDrag(QPoint(118, 70));
    EXPECT_EQ(LeftFlankPoints.Count, 1);
    EXPECT_EQ(RightFlankPoints.Count, 1);
    EXPECT_NEAR(LeftFlankPoints.Points[0].X, 80, 1);
    release(QPoint(100, 60));
    EXPECT_TRUE(main->DiamText->text().startsWith(QStringLiteral("Ø:")));
    EXPECT_EQ(main->MessMode, DEFAULTMODE);
}

// ---- undercut on release ----

TEST_F(DotShapeWindow, UndercutCalibrationWritesTheLineOnlyInCalibration)
{
    ASSERT_GE(main->PlateType3DCombo->count(), 7);
    main->PlateType3DCombo->setCurrentIndex(6);
    show(testsupport::MakeUniform(500, 500, RGB(90, 90, 90)), 1);
    const QString ini = main->cf_inifile;
    auto key = [&](const char *k) { return GetPrivateProfileString("UNDERCUT", k, "?", 32, ini); };

    // A reading in the side view: no INI key, the undercut flagged.
    main->ShapeView = true;
    main->UCCal = false;
    press(QPoint(100, 300), Qt::ShiftModifier);
    rightDuringDrag(QPoint(300, 300));
    release(QPoint(200, 340), Qt::ShiftModifier);
    EXPECT_TRUE(main->UCMess);
    EXPECT_EQ(key("TOPVIEWY1"), QStringLiteral("?"));

    // Calibration: a 45 degree line from (100, 200) to (200, 300) on the doubled view.
    main->ShapeView = false;
    main->UCCal = true;
    press(QPoint(200, 100), Qt::ShiftModifier);
    release(QPoint(100, 200), Qt::ShiftModifier);
    EXPECT_FALSE(main->UCMess);
    EXPECT_EQ(key("TOPVIEWY1"), QStringLiteral("50"));
    EXPECT_EQ(key("TOPVIEWY2"), QStringLiteral("100"));
    EXPECT_EQ(key("TOPVIEWYANGLE"), QString::number(TopViewAngleValue(main->UCAngle)));
    EXPECT_EQ(std::abs(main->UCAngle), 45);
}

// ---- freezing readings ----

TEST_F(DotShapeWindow, FrozenDiametersGiveTheManualDotArea)
{
    for (int zoom : {0, 1}) {
        show(testsupport::MakeUniform(400, 400, RGB(90, 90, 90)), zoom);
        main->ManPtsCount = 0;
        main->DotArea3D->setText(QStringLiteral("--.-%"));
        const int z = zoom + 1;
        // Nothing before a drag.
        const QImage before = main->ImgshapePicture.Image().copy();
        main->DrawDiameter1->trigger();
        EXPECT_EQ(main->ImgshapePicture.Image(), before);
        EXPECT_EQ(main->ManPtsCount, 0);
        // Two diameters of radius 10 whose centres are 40 apart.
        for (int cx : {100, 140}) {
            press(QPoint(cx * z, 100 * z));
            drag(QPoint((cx + 10) * z, 100 * z));
            main->DrawDiameter1->trigger();
            release(QPoint((cx + 10) * z, 100 * z));
        }
        EXPECT_EQ(main->ManPtsCount, 2);
        EXPECT_EQ(main->DotArea3D->text(), QStringLiteral("  9.8%")) << zoom;
    }
    // The 17th diameter is drawn but changes nothing.
    main->ManPtsCount = 16;
    for (int i = 0; i < 16; ++i) {
        main->ManPts[i] = TPoint{40 * i + 20, 100};
        main->ManPtsSize[i] = 10;
    }
    main->DotArea3D->setText(QStringLiteral("kept"));
    press(QPoint(300, 300));
    drag(QPoint(330, 300));
    main->DrawDiameter1->trigger();
    release(QPoint(330, 300));
    EXPECT_EQ(main->ManPtsCount, 16);
    EXPECT_EQ(main->DotArea3D->text(), QStringLiteral("kept"));
}

// A zoom draws the plain picture again: the frozen diameters it wipes off
// leave the estimate, which then counts only diameters frozen at the new
// zoom (frozen at two zooms, points and radii would mix two scales).
TEST_F(DotShapeWindow, AZoomForgetsTheFrozenDiameters)
{
    show(testsupport::MakeUniform(400, 400, RGB(90, 90, 90)), 0);
    const auto freeze = [this](int cx, int z) {
        press(QPoint(cx * z, 100 * z));
        drag(QPoint((cx + 10) * z, 100 * z));
        main->DrawDiameter1->trigger();
        release(QPoint((cx + 10) * z, 100 * z));
    };
    freeze(100, 1);
    freeze(140, 1);
    ASSERT_EQ(main->DotArea3D->text(), QStringLiteral("  9.8%"));
    main->Zoombtn->click();
    ASSERT_EQ(main->zoomon, 1);
    EXPECT_EQ(main->ManPtsCount, 0);
    EXPECT_EQ(main->DotArea3D->text(), QStringLiteral("--.-%"));
    EXPECT_EQ(main->LCM3D->text(), QStringLiteral("---"));
    freeze(180, 2);
    EXPECT_EQ(main->DotArea3D->text(), QStringLiteral("--.-%"));
    freeze(220, 2);
    EXPECT_EQ(main->DotArea3D->text(), QStringLiteral("  9.8%"));
}

// ---- 3-D references ----

class References : public DotShapeWindow {
protected:
    void results(const char *index, const char *d10, const char *d30, const char *d60)
    {
        main->ResAlpha3D->setText(QString::fromUtf8(index));
        main->ResDiameter10->setText(QString::fromUtf8(d10));
        main->ResDiameter30->setText(QString::fromUtf8(d30));
        main->ResDiameter60->setText(QString::fromUtf8(d60));
        main->QuerSchnImgPicture = testsupport::MakeUniform(200, 200, RGB(70, 70, 70));
    }
    QString file(const char *name) const { return dir.filePath(QStringLiteral("DSREF/DSR_%1.bmp").arg(name)); }
};

TEST_F(References, SavedPixelsAsTheTableAndLoadedBack)
{
    ASSERT_FALSE(QFile::exists(dir.filePath("DSREF"))); // the folder is made when missing
    main->PlateType3DCombo->setCurrentIndex(2);
    results(" 42", "25.0µm", "38.1µm", " - -");
    main->DSNameEdit->show();
    main->DSNameEdit->setText(QStringLiteral("T1"));
    QTest::keyClick(main->DSNameEdit, Qt::Key_Return);
    ASSERT_TRUE(QFile::exists(file("T1")));
    EXPECT_TRUE(main->DSNameEdit->isHidden());
    TBitmap b;
    b.LoadFromFile(file("T1"));
    TCanvas &c = b.Canvas();
    EXPECT_EQ(c.GetPixel(0, 0), TColor(42));
    EXPECT_EQ(c.GetPixel(0, 1), TColor(250));
    EXPECT_EQ(c.GetPixel(0, 2), TColor(381));
    EXPECT_EQ(c.GetPixel(0, 3), clWhite);
    EXPECT_EQ(c.GetPixel(0, 4), TColor(2));
    const uint8_t *p = b.ScanLine(0) + 3;
    EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), (std::array<int, 3>{10, 30, 60}));
    EXPECT_EQ(c.GetPixel(150, 150), RGB(70, 70, 70));
    EXPECT_EQ(main->IndexRefList->currentText(), QStringLiteral("T1"));
    EXPECT_EQ(DSIReference, 42);
    EXPECT_EQ(main->DI1Label->text(), QStringLiteral("42"));

    // Loaded in mil: 250 tenths of a µm is 1.0 mil; other depths come with the file.
    main->Units = 1;
    DS10 = 0.02;
    main->DI2Label->setText(QString());
    ASSERT_TRUE(main->Load3DRef(QStringLiteral("T1")));
    EXPECT_EQ(main->DI2Label->text(), QStringLiteral("1.0mil"));
    EXPECT_EQ(main->DI4Label->text(), QStringLiteral(" - -"));
    EXPECT_EQ(DS10, 0.010);
    EXPECT_EQ(main->PlateType3DCombo->currentIndex(), 2);
    main->Units = 0;
    ASSERT_TRUE(main->Load3DRef(QStringLiteral("T1")));
    EXPECT_EQ(main->DI2Label->text(), QStringLiteral("25.0µm"));
    // Nothing measured: the cross-section shows the reference's picture.
    EXPECT_EQ(main->QuerSchnImgPicture.Canvas().GetPixel(150, 150), RGB(70, 70, 70));
    EXPECT_FALSE(main->Load3DRef(QStringLiteral("missing")));
    EXPECT_EQ(DSIReference, 0);
}

// Choosing a reference judges the dot measured against it: the dot's own
// index and diameters stay the results (what Copy Data, Print and the
// report take), the icon is the new verdict, the reference's values are its own.
TEST_F(References, ChoosingAReferenceKeepsTheMeasuredDot)
{
    results("500", "90.0µm", "95.0µm", "99.0µm");
    ASSERT_TRUE(main->SaveDSRef(QStringLiteral("far")));
    DSIReference = 0;
    main->DotReadingShown = false;
    show(Cone(600, 600, 300, 200), 0);
    press(QPoint(300, 200));
    release(QPoint(300, 200));
    const QString index = main->ResAlpha3D->text(), d10 = main->ResDiameter10->text();
    ASSERT_NE(index, QStringLiteral(" - -"));
    ASSERT_TRUE(main->Index3DOK->isHidden() && main->Index3DFail->isHidden()); // no reference yet
    const TColor crossSection = main->QuerSchnImgPicture.Canvas().GetPixel(100, 150);

    main->IndexRefList->setCurrentIndex(main->IndexRefList->findText(QStringLiteral("far")));
    main->IndexRefListChange();
    EXPECT_EQ(main->ResAlpha3D->text(), index);
    EXPECT_EQ(main->ResDiameter10->text(), d10);
    EXPECT_EQ(main->DI1Label->text(), QStringLiteral("500"));
    EXPECT_EQ(main->DI2Label->text(), QStringLiteral("90.0µm"));
    EXPECT_EQ(DSIReference, 500);
    // A cone's index far from 500: the verdict fails.
    EXPECT_FALSE(main->Index3DFail->isHidden());
    EXPECT_EQ(main->QuerSchnImgPicture.Canvas().GetPixel(100, 150), crossSection);
    EXPECT_EQ(main->DSRefPicture.Canvas().GetPixel(150, 150), RGB(70, 70, 70));
}

// A reference measured at other depths: the dot shown is measured again at
// them, so its diameters are those a click at the new depths reads, under
// captions that name them, and a reference saved from it stores both.
TEST_F(References, AReferenceWithOtherDepthsMeasuresTheShownDotAtThem)
{
    TBitmap ref(200, 200);
    TRefValues v;
    v.HasIndex = true;
    v.Index = 3;
    v.Diameter[0] = 50;
    v.Depth[0] = 20;
    v.Depth[1] = 40;
    v.Depth[2] = 80;
    WriteRefPixels(ref, v);
    QDir().mkpath(dir.filePath("DSREF"));
    ref.SaveToFile(file("deep"));
    main->LoadIndexRefList();

    show(Cone(600, 600, 300, 200), 0);
    press(QPoint(300, 200));
    release(QPoint(300, 200));
    const QString shallow = main->ResDiameter60->text();
    ASSERT_NEAR(LengthTextToMicrons(shallow), ConeDiameter(DS60), 6) << shallow.toStdString();
    main->IndexRefList->setCurrentIndex(main->IndexRefList->findText(QStringLiteral("deep")));
    main->IndexRefListChange();
    ASSERT_EQ(DS60, 0.080);
    EXPECT_TRUE(main->Diameter60->text().endsWith(QStringLiteral("-80µm"))) << main->Diameter60->text().toStdString();
    const QString shown[4] = {main->ResDiameter10->text(), main->ResDiameter30->text(), main->ResDiameter60->text(),
                              main->ResAlpha3D->text()};
    EXPECT_NEAR(LengthTextToMicrons(shown[2]), ConeDiameter(0.080), 6) << shown[2].toStdString();
    EXPECT_GT(LengthTextToMicrons(shown[2]), LengthTextToMicrons(shallow));
    EXPECT_FALSE(main->SB10->isHidden() || !main->SB10->isEnabled());
    press(QPoint(300, 200));
    release(QPoint(300, 200));
    EXPECT_EQ(main->ResDiameter10->text(), shown[0]);
    EXPECT_EQ(main->ResDiameter30->text(), shown[1]);
    EXPECT_EQ(main->ResDiameter60->text(), shown[2]);
    EXPECT_EQ(main->ResAlpha3D->text(), shown[3]);
}

// A material's 3-D reference handed to the page (report window, material
// editor) is what the dot is judged against, never a reading: the dot shown
// keeps its own diameters, measured at the material's depths, and the
// material's values go to the reference texts in the page's unit. Without a
// dot nothing reads as measured.
TEST_F(References, AMaterialsReferenceIsNoReading)
{
    TD3Reference r;
    r.Ref = QStringLiteral("mat");
    r.Type = 0;
    r.Structure = 7;
    r.Diameter[0] = 1.0; // mil: the record counts in inches
    r.Diameter[1] = 2.0;
    r.Depth[0] = 20;
    r.Depth[1] = 40;
    r.Depth[2] = 80;
    r.Units = 1;
    TFrmMatRef::SetD3Img(r);
    for (QLabel *l : {main->ResDiameter10, main->ResDiameter30, main->ResDiameter60, main->ResAlpha3D})
        EXPECT_EQ(l->text().trimmed(), QStringLiteral("- -")) << l->objectName().toStdString();
    EXPECT_EQ(main->DI1Label->text(), QStringLiteral("7"));
    EXPECT_EQ(main->DI2Label->text(), QStringLiteral("25.4µm"));
    EXPECT_EQ(main->DI3Label->text(), QStringLiteral("50.8µm"));
    EXPECT_EQ(main->DI4Label->text(), QStringLiteral(" - -"));
    EXPECT_TRUE(main->Diameter30->text().endsWith(QStringLiteral("-40µm"))) << main->Diameter30->text().toStdString();

    DS10 = 0.010;
    DS30 = 0.030;
    DS60 = 0.060;
    main->ShowDepthCaptions();
    DSIReference = 0;
    show(Cone(600, 600, 300, 200), 0);
    press(QPoint(300, 200));
    release(QPoint(300, 200));
    ASSERT_NEAR(LengthTextToMicrons(main->ResDiameter60->text()), ConeDiameter(0.060), 6);
    TFrmMatRef::SetD3Img(r);
    const QString shown[4] = {main->ResDiameter10->text(), main->ResDiameter30->text(), main->ResDiameter60->text(),
                              main->ResAlpha3D->text()};
    EXPECT_EQ(DSIReference, 7);
    // Measured again at the material's depths.
    EXPECT_NEAR(LengthTextToMicrons(shown[2]), ConeDiameter(0.080), 6) << shown[2].toStdString();
    EXPECT_FALSE(main->Index3DFail->isHidden());
    press(QPoint(300, 200));
    release(QPoint(300, 200));
    EXPECT_EQ(main->ResDiameter10->text(), shown[0]);
    EXPECT_EQ(main->ResDiameter60->text(), shown[2]);
    EXPECT_EQ(main->ResAlpha3D->text(), shown[3]);
}

TEST_F(References, ListIsSortedWithoutPrefixAndExtension)
{
    results("  0", "20.0µm", "30.0µm", "40.0µm");
    for (const char *name : {"zeta", "Alpha", "mid"})
        ASSERT_TRUE(main->SaveDSRef(QString::fromLatin1(name)));
    EXPECT_EQ(main->IndexRefList->currentText(), QStringLiteral("mid"));
    QStringList items;
    for (int i = 0; i < main->IndexRefList->count(); ++i)
        items << main->IndexRefList->itemText(i);
    EXPECT_EQ(items, (QStringList{"Alpha", "mid", "zeta"}));
}

TEST_F(References, RefusedInputWritesNothing)
{
    results(" 42", "25.0µm", "38.1µm", "50.0µm");
    // Names that would leave the DSREF folder.
    for (const char *name : {"../escape", "sub/dir", "back\\slash", "tab\tname"}) {
        dialogs.clear();
        EXPECT_FALSE(main->SaveDSRef(QString::fromLatin1(name))) << name;
        EXPECT_EQ(dialogs.messages().size(), 1u) << name;
        EXPECT_FALSE(main->Load3DRef(QString::fromLatin1(name)));
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("escape.bmp")));
    EXPECT_FALSE(QFile::exists(dir.filePath("DSR_escape.bmp")));
    // An index that is no integer: the conversion error, no file, the edit stays.
    main->ResAlpha3D->setText(QStringLiteral("1.5"));
    main->DSNameEdit->show();
    EXPECT_THROW(main->SaveDSRef(QStringLiteral("T2")), EConvertError);
    EXPECT_FALSE(QFile::exists(file("T2")));
    EXPECT_FALSE(main->DSNameEdit->isHidden());
    // A file of the wrong size is refused like an unreadable one.
    dir.writeFile(QStringLiteral("DSREF/DSR_junk.bmp"), "not a bitmap");
    testsupport::MakeUniform(100, 100, clWhite).SaveToFile(file("small"));
    EXPECT_THROW(main->Load3DRef(QStringLiteral("small")), EInvalidGraphic);
    EXPECT_ANY_THROW(main->Load3DRef(QStringLiteral("junk")));
    EXPECT_EQ(DSIReference, 0);
}

// The name box starts with the last name selected, so a name typed replaces
// it; a name already stored is replaced only when the operator says so, and
// No leaves the stored reference and the box open for another name.
TEST_F(References, ANewNameReplacesTheLastAndAStoredNameAsksFirst)
{
    const auto store = [this](const char *name) {
        main->SetDSRefClick();
        QTest::keyClicks(main->DSNameEdit, QString::fromLatin1(name));
        QTest::keyClick(main->DSNameEdit, Qt::Key_Return);
    };
    const auto bytes = [this](const char *name) {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    results(" 66", "25.0µm", "38.1µm", "50.0µm");
    store("REFA");
    ASSERT_TRUE(QFile::exists(file("REFA")));
    store("REFB");
    EXPECT_TRUE(QFile::exists(file("REFB")));
    EXPECT_FALSE(QFile::exists(file("REFAREFB")));
    EXPECT_TRUE(dialogs.shown().empty());

    const QByteArray kept = bytes("REFA");
    results(" 72", "26.0µm", "39.1µm", "51.0µm");
    dialogs.AnswerNext(mrNo);
    store("REFA");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages().front().contains(QStringLiteral("REFA")));
    EXPECT_EQ(bytes("REFA"), kept);
    EXPECT_FALSE(main->DSNameEdit->isHidden());
    EXPECT_EQ(main->DSNameEdit->selectedText(), QStringLiteral("REFA"));
    dialogs.AnswerNext(mrYes);
    QTest::keyClick(main->DSNameEdit, Qt::Key_Return);
    EXPECT_NE(bytes("REFA"), kept);
    EXPECT_TRUE(main->DSNameEdit->isHidden());
    EXPECT_EQ(DSIReference, 72);
}

// ---- Expert tab ----

TEST_F(DotShapeWindow, HdrcBoxIsStoredAtOnceAndTheBrightnessTrackShowsItsOffset)
{
    main->ContrastCBX->setChecked(true);
    EXPECT_EQ(GetPrivateProfileString("KAVR3", "HDRC", "", 8, main->cf_inifile), QStringLiteral("1"));
    main->ContrastCBX->setChecked(false);
    EXPECT_EQ(GetPrivateProfileString("KAVR3", "HDRC", "", 8, main->cf_inifile), QStringLiteral("0"));
    main->BR3DTrack->SetPosition(3);
    EXPECT_EQ(main->BR3DValue->text(), QStringLiteral("B=3"));
    main->BR3DValueDblClick();
    EXPECT_EQ(main->BR3DTrack->Position(), 0);
    // Brightness on the shown side view.
    show(testsupport::MakeUniform(300, 300, RGB(100, 100, 100)), 0);
    main->BRImg->SetPosition(50);
    EXPECT_GT(main->ImgshapePicture.Canvas().GetPixel(10, 10) & 0xFF, 100);
    main->BRLabelClick();
    EXPECT_EQ(main->BRImg->Position(), 0);
    EXPECT_EQ(main->ImgshapePicture.Canvas().GetPixel(10, 10), RGB(100, 100, 100));
}

} // namespace

// ---- automatic undercut ----

namespace {

// A side view whose surface edge lies at row 550 at both ends of the band
// (rows 450..799) and whose flank profile, bright above and dark below, lies
// 60 rows lower in between except where it comes up to 10 rows below the
// surface over the given column ranges.
TBitmap UnderCutView(std::initializer_list<std::pair<int, int>> raised, bool flat = false)
{
    TBitmap b = testsupport::MakeUniform(1001, 1000, RGB(30, 30, 30));
    for (int x = 0; x < b.Width(); ++x) {
        int edge = flat || x < 80 || x > 900 ? 550 : 610;
        for (const auto &[from, to] : raised)
            if (x >= from && x < to)
                edge = 560;
        for (int y = 0; y < edge; ++y)
            Fill(b, x, y, 200);
    }
    return b;
}

} // namespace

TEST_F(DotShapeWindow, AutomaticUndercutLabelsTheRaisedStretchesInOrder)
{
    show(UnderCutView({{200, 280}, {400, 480}, {600, 680}, {750, 780}}), 0);
    main->UnderCutbtnClick();
    EXPECT_EQ(main->MyProgressBar->value(), 1000);
    const TUnderCutResult r = MeasureUnderCut(main->ibild3D, 550);
    ASSERT_EQ(r.Counted.size(), 3u); // the stretch of 30 columns is not counted
    const int starts[3] = {200, 400, 600};
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(r.Counted[k].s, starts[k]) << k;
        EXPECT_LT(r.Counted[k].s, starts[k] + 80) << k;
        EXPECT_GT(main->UCValues[k], 0) << k;
        EXPECT_LT(main->UCValues[k], 15) << k;
        EXPECT_EQ(main->UCValues[k], r.Counted[k].d);
    }
    // The slots after the counted stretches hold no value, not 0.0.
    EXPECT_FALSE(UnderCutHasValue(main->UCValues[3]));
    EXPECT_EQ(main->UCMean, r.UCMean);
}

// An undercut that was not measured reads as no value: before any run, in
// the slots no stretch filled, after a run that failed, and once a new
// picture comes (its values are not those of the picture measured).
TEST_F(DotShapeWindow, UndercutWithoutAMeasurementHasNoValue)
{
    const auto none = [&] {
        bool all = !UnderCutHasValue(main->UCMean);
        for (double v : main->UCValues)
            all = all && !UnderCutHasValue(v);
        return all;
    };
    EXPECT_TRUE(none()) << "before any run";
    main->PlateType3DCombo->setCurrentIndex(6);
    main->CopyAllData1Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("- -\tµm\t- -\t- -\t- -\t- -\r\n"));

    show(UnderCutView({{200, 280}, {400, 480}}), 0);
    main->UnderCutbtnClick();
    ASSERT_TRUE(UnderCutHasValue(main->UCValues[0]));
    main->CopyAllData1Click();
    const QStringList fields = QGuiApplication::clipboard()->text().trimmed().split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 6);
    EXPECT_NE(fields[2], "- -");
    EXPECT_EQ(fields[4], "- -"); // two stretches: the third and fourth slots are empty
    EXPECT_EQ(fields[5], "- -");
    const QStringList xml = XmlUndercutBlock(main->UCMean, main->UCValues, 0, CurPixelPerInch3D);
    EXPECT_EQ(xml[4], QString::fromUtf8("<UCDOT2>- -  </UCDOT2>"));

    // A stored side view loaded: the values measured before are not its own.
    const QString file = dir.path() + QStringLiteral("/side.bmp");
    UnderCutView({}, true).SaveToFile(file);
    dialogs.FileNext(file);
    main->FileOpenBtnClick();
    EXPECT_TRUE(none()) << "after a load";
}

TEST_F(DotShapeWindow, FlatProfileGivesNoStretchAndABandOutsideTheImageARangeError)
{
    show(UnderCutView({}, true), 0);
    main->UnderCutbtnClick();
    const TUnderCutResult r = MeasureUnderCut(main->ibild3D, 550);
    EXPECT_TRUE(r.Counted.empty());
    EXPECT_FALSE(UnderCutHasValue(main->UCMean)); // no stretch: no mean, not 0.0
    for (double v : main->UCValues)
        EXPECT_FALSE(UnderCutHasValue(v));

    // No edge at either end of a band as wide as a captured side view: the
    // black-and-white fallback ends at the image's last column.
    show(testsupport::MakeUniform(1000, 1000, RGB(90, 90, 90)), 0);
    EXPECT_NO_THROW(main->UnderCutbtnClick());

    show(testsupport::MakeUniform(1000, 700, RGB(90, 90, 90)), 0);
    main->UCMean = 5;
    main->UCValues[0] = 5;
    EXPECT_THROW(main->UnderCutbtnClick(), ERangeError);
    EXPECT_FALSE(UnderCutHasValue(main->UCMean)); // the failed run measured nothing
    EXPECT_FALSE(UnderCutHasValue(main->UCValues[0]));
}
