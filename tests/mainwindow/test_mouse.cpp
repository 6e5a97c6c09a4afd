// Mouse measuring on the page images: the ruler read-out of drags, the dot
// outlined by hand (circle, polygon, limits), the guard while the camera is
// busy, and the class edits by Ctrl and Shift clicks.
#include "MouseFixture.h"

#include "ImageBuilders.h"
#include "Settings.h"
#include "SimDevice.h"
#include "main_MouseLogic.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

using namespace testsupport;

// Units 0 are µm and 1 are mil; the scale is pixels per inch. At 25400 one pixel is 1 µm, so 100
// pixels read 100.0 µm, or 100 / 25.4 = 3.9 mil, and zoom 1 halves this to 50.0 µm. At 2540 one
// pixel is 10 µm, so a diagonal of 141.42 pixels reads 1414.2 µm.
TEST(MouseLogic, ReadoutOfDrags)
{
    struct Case {
        TPoint a, b;
        int units, zoom;
        double ppi;
        const char *distance, *angle;
    };
    const Case cases[] = {
        {{100, 100}, {200, 100}, 0, 0, 25400, "100.0µm", "0.0"},
        {{100, 100}, {200, 100}, 1, 0, 25400, "3.9mil", "0.0"},
        {{100, 100}, {200, 100}, 0, 1, 25400, "50.0µm", "0.0"},
        {{100, 100}, {100, 200}, 0, 0, 2540, "1000.0µm", "270.0"},
        {{100, 100}, {100, 0}, 1, 2, 2540, "9.8mil", "90.0"},
        {{100, 100}, {0, 0}, 0, 0, 2540, "1414.2µm", "135.0"},
    };
    for (const Case &c : cases) {
        // Zoom 2 magnifies four times, so its case reads 1000 µm / 4 / 25.4 = 9.8 mil.
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(mouse::DistanceText(c.a, c.b, c.units, c.zoom, c.ppi, 1.0), QString::fromUtf8(c.distance));
        // Angles count with y growing downwards: straight down reads 270, straight up 90 and
        // up-left 135.
        EXPECT_EQ(mouse::AngleText(c.a, c.b, 1.0), QString::fromLatin1(c.angle) + QStringLiteral("°"));
    }
    // Zoom: the centre of the image magnified by 2 x step.
    EXPECT_EQ(mouse::ImagePoint(0, 0, 1), (TPoint{320, 256}));
    // Step 1 doubles around the centre (640, 512), so x / 2 + 320 and y / 2 + 256 give (960, 768).
    // Step 2 magnifies four times, so 100 / 4 + 480 = 505 and 80 / 4 + 384 = 404. Step 0 leaves
    // the point as it is.
    EXPECT_EQ(mouse::ImagePoint(1280, 1024, 1), (TPoint{960, 768}));
    EXPECT_EQ(mouse::ImagePoint(100, 80, 2), (TPoint{505, 404}));
    EXPECT_EQ(mouse::ImagePoint(100, 80, 0), (TPoint{100, 80}));
}

TEST(MouseLogic, HandDrawnDots)
{
    // Three points on a circle of radius 50 around (300, 300).
    const TPoint circle[] = {{350, 300}, {300, 350}, {250, 300}};
    // Three points give a circle. Radius 50 at 1 µm a pixel reads as a 100 µm dot size (the
    // diameter) and an area of pi x 50² = 7854 µm².
    auto d = mouse::HandDrawnDot(circle);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->centre, (TPoint{300, 300}));
    EXPECT_DOUBLE_EQ(d->radius, 50);
    // With a locked period of 200 pixels the dot area is 7854 / 200² = 19.63 %. A true last
    // argument gives one decimal instead of two.
    const mouse::THandTexts t = mouse::HandDotTexts(d->radius, d->area, 0, 25400, 1, 200, false);
    EXPECT_EQ(t.dotSize, "100.0µm");
    EXPECT_EQ(t.area, "7854µm²");
    EXPECT_EQ(t.dotArea, "19.63%");
    EXPECT_EQ(mouse::HandDotTexts(d->radius, d->area, 0, 25400, 1, 200, true).dotArea, "19.6%");
    // The dot area only with a fixed period.
    EXPECT_TRUE(mouse::HandDotTexts(50, 7854, 0, 25400, 0, 200, false).dotArea.isEmpty());
    // A period of 0 also leaves the dot area empty, even when the period is locked.
    EXPECT_TRUE(mouse::HandDotTexts(50, 7854, 0, 25400, 1, 0, false).dotArea.isEmpty());
    // In mil the area is 7854 / 645.16 µm² per mil², about 12 mil².
    EXPECT_EQ(mouse::HandDotTexts(50, 7854, 1, 25400, 0, 0, false).area, "12mil²");

    // A closed square outline of 100 x 100 pixels.
    const TPoint square[] = {{200, 200}, {300, 200}, {300, 300}, {200, 300}, {200, 200}};
    // Five points with the first one repeated are measured as a polygon. The area is exactly
    // 10000, not the area of a circle through the first three points.
    d = mouse::HandDrawnDot(square);
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(d->area, 10000);
    EXPECT_EQ(d->centre, (TPoint{250, 250}));

    // Points on one line or an outline without area measure nothing.
    const TPoint line[] = {{0, 0}, {10, 10}, {20, 20}};
    // Collinear points, a closed outline along one line, and a repeated point all give an empty
    // result.
    EXPECT_FALSE(mouse::HandDrawnDot(line));
    const TPoint flat[] = {{0, 0}, {10, 0}, {20, 0}, {0, 0}};
    EXPECT_FALSE(mouse::HandDrawnDot(flat));
    const TPoint same[] = {{5, 5}, {5, 5}, {9, 9}};
    EXPECT_FALSE(mouse::HandDrawnDot(same));
}

TEST(MouseLogic, TypedNumbersAndHoleCounts)
{
    // A decimal comma and surrounding spaces are accepted. Letters, empty text and trailing
    // characters are rejected.
    EXPECT_EQ(mouse::TypedNumber("60,5"), 60.5);
    EXPECT_EQ(mouse::TypedNumber(" 12.25 "), 12.25);
    EXPECT_FALSE(mouse::TypedNumber("abc"));
    EXPECT_FALSE(mouse::TypedNumber(""));
    EXPECT_FALSE(mouse::TypedNumber("12x"));
    // Unit 0 reads lines per cm: 15000 / 25.4 x 10 is about 5906 pixels per cm, and over 60.5
    // lines that is about 97.6 pixels. Unit 1 reads lines per inch: 15000 / 150 = 100. Zero,
    // negative and non-numeric text give nothing.
    EXPECT_DOUBLE_EQ(*mouse::RulingPeriod("60,5", 0, 15000), 15000 * 10 / (60.5 * 25.4));
    EXPECT_DOUBLE_EQ(*mouse::RulingPeriod("150", 1, 15000), 100);
    for (const char *bad : {"0", "-3", "abc", ""})
        EXPECT_FALSE(mouse::RulingPeriod(bad, 0, 15000)) << bad;
    // Whole numbers from 1 to 30 are kept. Anything else, including 31, 0, fractions and empty
    // text, gives 30.
    const std::pair<const char *, int> holes[] = {{"5", 5}, {"1", 1}, {"30", 30}, {"31", 30}, {"0", 30},
                                                  {"-4", 30}, {"abc", 30}, {"7.5", 30}, {"", 30}};
    for (const auto &[text, n] : holes)
        EXPECT_EQ(mouse::PlannedHoles(text), n) << text;
}

class Mouse : public MouseFixture {
protected:
    // Every test starts with µm units and a white 1280 x 1024 transmission picture at 25400 pixels
    // per inch, one µm a pixel.
    void SetUp() override
    {
        MouseFixture::SetUp();
        FrmMain->Units = 0;
        TBitmap white = MakeUniform(1280, 1024, clWhite);
        place(white, transmission, 25400, 0);
    }
    // Panels 0 to 4 show colour and position, panel 5 the ruler length and panel 6 its angle.
    QString panel(int i) const { return FrmMain->StatusPanel(i); }
};

TEST_F(Mouse, StatusBarShowsColourPositionAndTheRulerWhileDragging)
{
    TBitmap img = MakeUniform(1280, 1024, clWhite);
    img.Canvas().SetPixel(400, 300, RGB(10, 20, 30));
    place(img, transmission, 25400, 0);
    TImage *image = FrmMain->ImgTrans;
    hover(image, QPoint(400, 300));
    EXPECT_EQ(panel(0), "R:10");
    EXPECT_EQ(panel(1), "G:20");
    EXPECT_EQ(panel(2), "B:30");
    EXPECT_EQ(panel(3), "X:400");
    EXPECT_EQ(panel(4), "Y:300");

    // A press alone reads 0. Moving 60 pixels down reads 60.0 µm at 270 degrees, and 80 pixels
    // right reads 80.0 µm at 0 degrees.
    press(image, Qt::LeftButton, QPoint(100, 100));
    EXPECT_EQ(panel(5), "0 mm");
    QTest::mouseMove(image, QPoint(100, 160));
    EXPECT_EQ(panel(5), "60.0µm");
    EXPECT_EQ(panel(6), "270.0°");
    QTest::mouseMove(image, QPoint(180, 100));
    EXPECT_EQ(panel(5), "80.0µm");
    EXPECT_EQ(panel(6), "0.0°");
    release(image, Qt::LeftButton, QPoint(180, 100));
    // The drag's end leaves no mark state behind.
    EXPECT_EQ(FrmMain->StartPos, (TPoint{0, 0}));
    EXPECT_EQ(FrmMain->OldMark, (TPoint{0, 0}));

    // With zoom the screen length is divided by the magnification.
    FrmMain->zoomon = 1;
    // With zoom 1 the 80 screen pixels are 40 picture pixels, so 40.0 µm.
    press(image, Qt::LeftButton, QPoint(100, 100));
    QTest::mouseMove(image, QPoint(180, 100));
    EXPECT_EQ(panel(5), "40.0µm");
    release(image, Qt::LeftButton, QPoint(180, 100));
    FrmMain->zoomon = 0;
    // In mil, 254 pixels are 254 µm, which is 10.0 mil.
    FrmMain->Units = 1;
    drag(image, QPoint(100, 100), QPoint(100, 354));
    EXPECT_EQ(panel(5), "10.0mil");
}

TEST_F(Mouse, MarksAreErasedAtTheRelease)
{
    // The copy is taken before the drag because the marks drawn during it must be gone after the
    // release.
    const QImage before = FrmMain->ImgTransPicture.Image().copy();
    drag(FrmMain->ImgTrans, QPoint(300, 300), QPoint(420, 380));
    EXPECT_EQ(FrmMain->ImgTransPicture.Image(), before);
}

TEST_F(Mouse, HandDrawnCircleAndPolygon)
{
    // The locked ruling of 200 pixels is the period the dot area divides by, and decimal item 0
    // gives two decimals.
    FrmMain->LockScreenRuling = 1;
    FrmMain->GScreenRuling = 200;
    FrmSettings->DecPtgrp->SetItemIndex(0);
    outline(FrmMain->ImgTrans, {{350, 300}, {300, 350}, {250, 300}});
    EXPECT_EQ(FrmMain->ResDotSize->text(), "100.0µm");
    EXPECT_EQ(FrmMain->ResFlaeche->text(), "7854µm²");
    EXPECT_EQ(FrmMain->DotAreaResult->text(), "19.63%");

    // Press point and three right clicks: a square of 100 x 100 pixels.
    outline(FrmMain->ImgTrans, {{200, 200}, {300, 200}, {300, 300}, {200, 300}});
    // The square's 10000 µm² give a dot size of 2 x sqrt(10000 / pi) = 112.8 µm, the diameter of a
    // circle of equal area, and a dot area of 10000 / 200² = 25.00 %.
    EXPECT_EQ(FrmMain->ResFlaeche->text(), "10000µm²");
    EXPECT_EQ(FrmMain->ResDotSize->text(), "112.8µm");
    EXPECT_EQ(FrmMain->DotAreaResult->text(), "25.00%");

    // Three points on a line measure nothing and keep the analysis.
    FrmMain->ResDotSize->setText("kept");
    // Analysed is set so that it can be checked the failed outline does not clear it.
    Analysed = true;
    outline(FrmMain->ImgTrans, {{100, 100}, {150, 150}, {200, 200}});
    EXPECT_EQ(FrmMain->ResDotSize->text(), "kept");
    EXPECT_TRUE(Analysed);
    // No popup from the right clicks of an outline.
    EXPECT_FALSE(FrmMain->ImagePopUp->isVisible());
}

TEST_F(Mouse, SeventeenthOutlinePointIsIgnored)
{
    TImage *image = FrmMain->ImgTrans;
    // The press gives ManPts[0], so 16 right clicks would make 17 points. The sixteenth click is
    // dropped, leaving ManPts[15] at the fifteenth, and the release then closes the outline at 17.
    press(image, Qt::LeftButton, QPoint(500, 300));
    for (int i = 1; i <= 16; ++i)
        rightDuringDrag(image, QPoint(500 + int(100 * std::sin(i * 0.39)), 300 + int(100 * std::cos(i * 0.39))));
    EXPECT_EQ(FrmMain->ManPtsCount, 16);
    const TPoint last = FrmMain->ManPts[15];
    EXPECT_EQ(last, (TPoint{500 + int(100 * std::sin(15 * 0.39)), 300 + int(100 * std::cos(15 * 0.39))}));
    release(image, Qt::LeftButton, QPoint(500, 300));
    EXPECT_EQ(FrmMain->ManPtsCount, 17); // closed
}

TEST_F(Mouse, NothingActsWhileTheCameraIsBusy)
{
    // Video statuses 1, 2 and 5 all block drags, outlines and the popup. Status 4 is restored at
    // the end.
    for (int status : {1, 2, 5}) {
        SCOPED_TRACE(status);
        FrmPreview->VideoStatus = status;
        FrmMain->SetStatusPanel(5, "none");
        FrmMain->ResDotSize->setText("kept");
        drag(FrmMain->ImgTrans, QPoint(100, 100), QPoint(200, 100));
        outline(FrmMain->ImgTrans, {{350, 300}, {300, 350}, {250, 300}});
        EXPECT_EQ(panel(5), "none");
        EXPECT_EQ(FrmMain->ResDotSize->text(), "kept");
        EXPECT_FALSE(FrmMain->ImagePopUp->isVisible());
    }
    FrmPreview->VideoStatus = 4;
}

TEST_F(Mouse, RightClickOpensTheImagePopupForThePage)
{
    // Only the transmission image carries the image popup. A right click there sets Img2Save to 1
    // and shows the popup.
    ASSERT_EQ(FrmMain->ImgTrans->PopupMenu, FrmMain->ImagePopUp);
    press(FrmMain->ImgTrans, Qt::RightButton, QPoint(50, 50));
    release(FrmMain->ImgTrans, Qt::RightButton, QPoint(50, 50));
    EXPECT_EQ(FrmMain->Img2Save, 1);
    EXPECT_TRUE(FrmMain->ImagePopUp->isVisible());
    FrmMain->ImagePopUp->hide();
    EXPECT_EQ(FrmMain->ImgQVD->PopupMenu, nullptr);
    EXPECT_EQ(FrmMain->ImgHole->PopupMenu, nullptr);
}

// Class edits on an analysed film.
class MouseClasses : public MouseFixture {
protected:
    void SetUp() override
    {
        MouseFixture::SetUp();
        FrmMain->Units = 0;
        // Plate type 6 and a 30 % halftone of period 60 pixels at 15 degrees, analysed at once,
        // leave a current class of dots to edit.
        FrmMain->PlateTypeTrans->setCurrentIndex(6);
        SimSceneParams s;
        s.kind = SimSceneKind::Halftone;
        s.dotArea = 0.3;
        s.period = 60;
        s.angleDeg = 15;
        place(testsupport::SceneBitmap(s, false), transmission, 15000, 0);
        FrmMain->AnalysebtnClick(nullptr);
    }
    // A dot of the class away from the border.
    static PDot memberDot(PSortedDotList c)
    {
        // Returns the first dot of the class whose centre lies inside x 200..1000 and y 200..800,
        // or null if there is none.
        for (PDotList m = c->dots; m; m = m->next)
            if (m->dots && m->dots->swp.X > 200 && m->dots->swp.X < 1000 && m->dots->swp.Y > 200 &&
                m->dots->swp.Y < 800)
                return m->dots;
        return nullptr;
    }
    static QPoint at(PDot d) { return QPoint(d->swp.X, d->swp.Y); }
};

TEST_F(MouseClasses, CtrlAddsShiftRemovesAndTheClassListStays)
{
    PSortedDotList cls = CurrentClass;
    ASSERT_NE(cls, nullptr);
    PSortedDotList head = DotClasses;
    PDot d = memberDot(cls);
    ASSERT_NE(d, nullptr);
    // The label map must hold the dot's own ID at its centre, or a click there would act on
    // another dot.
    ASSERT_EQ(LabelMap[d->swp.X][d->swp.Y] & LabelIDMask, d->ID);

    // Shift takes the dot out of the class and Ctrl puts it back. Neither click replaces the class
    // list head or the current class, and neither leaves a clicked dot recorded.
    click(FrmMain->ImgTrans, at(d), Qt::ShiftModifier);
    EXPECT_FALSE(ClassHasDot(d->ID, cls));
    click(FrmMain->ImgTrans, at(d), Qt::ControlModifier);
    EXPECT_TRUE(ClassHasDot(d->ID, cls));
    EXPECT_EQ(DotClasses, head);
    EXPECT_EQ(CurrentClass, cls);
    EXPECT_EQ(ClickedDot, nullptr);

    // A dot of the other colour does not join.
    for (PDot o = AllDots; o; o = o->next) {
        if (o->isblack == cls->isBlack || o->swp.X < 100 || o->swp.X > 1180 || o->swp.Y < 100 || o->swp.Y > 900 ||
            (LabelMap[o->swp.X][o->swp.Y] & LabelIDMask) != o->ID)
            continue;
        click(FrmMain->ImgTrans, QPoint(o->swp.X, o->swp.Y), Qt::ControlModifier);
        EXPECT_FALSE(ClassHasDot(o->ID, cls));
        break;
    }

    // After a reset the clicks meet no class.
    ResetAnalysis();
    EXPECT_EQ(CurrentClass, nullptr);
    click(FrmMain->ImgTrans, at(d), Qt::ControlModifier);
    click(FrmMain->ImgTrans, at(d), Qt::ShiftModifier);
    EXPECT_EQ(CurrentClass, nullptr);
}

TEST_F(MouseClasses, SelectFreesTheHandMadeClassAndWhatPointsAtIt)
{
    PDot d = memberDot(CurrentClass);
    ASSERT_NE(d, nullptr);
    // Each CalcManbtnClick toggles between MANMODE and DEFAULTMODE. Entering and clicking a dot
    // makes ManualClass, and leaving shows it as the current class. Entering again frees it and
    // clears both pointers.
    FrmMain->CalcManbtnClick();
    ASSERT_EQ(FrmMain->MessMode, MANMODE);
    click(FrmMain->ImgTrans, at(d));
    ASSERT_NE(ManualClass, nullptr);
    FrmMain->CalcManbtnClick(); // leaving: the hand-made class is shown
    ASSERT_EQ(FrmMain->MessMode, DEFAULTMODE);
    ASSERT_EQ(CurrentClass, ManualClass);
    FrmMain->CalcManbtnClick(); // entering again frees it
    EXPECT_EQ(ManualClass, nullptr);
    EXPECT_EQ(CurrentClass, nullptr);
    FrmMain->CalcManbtnClick();
    // A Ctrl click now finds no class to change.
    click(FrmMain->ImgTrans, at(d), Qt::ControlModifier);
    EXPECT_EQ(CurrentClass, nullptr);
}

// While Select is on, Preview, Capture and Analyse are off as buttons, and
// their keys F2, F3 and F4 do nothing either: the hand-made class stays.
// Leaving Select gives the keys back with the buttons.
TEST_F(MouseClasses, SelectTakesTheMeasuringKeysWithItsButtons)
{
    PDot d = memberDot(CurrentClass);
    ASSERT_NE(d, nullptr);
    // The window is shown and made active so that the key clicks reach it.
    FrmMain->show();
    QApplication::setActiveWindow(FrmMain);
    FrmMain->CalcManbtnClick();
    ASSERT_EQ(FrmMain->MessMode, MANMODE);
    click(FrmMain->ImgTrans, at(d));
    ASSERT_NE(ManualClass, nullptr);
    const PSortedDotList made = ManualClass;
    const QString area = FrmMain->DotAreaResult->text();
    // Focus goes to the page control, where the key clicks are sent.
    FrmMain->ImgPageControl->setFocus(Qt::OtherFocusReason);
    for (QWidget *b : std::initializer_list<QWidget *>{FrmMain->Previewbtn, FrmMain->Capturebtn, FrmMain->Analysebtn})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Each key must leave the mode, video status 4, the capture flag, the hand-made class and its
    // area text unchanged.
    for (const Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        QTest::keyClick(FrmMain->ImgPageControl, key);
        EXPECT_EQ(FrmMain->MessMode, MANMODE);
        EXPECT_EQ(FrmPreview->VideoStatus, 4);
        EXPECT_FALSE(FrmMain->Capturing);
        EXPECT_EQ(ManualClass, made);
        EXPECT_EQ(FrmMain->DotAreaResult->text(), area);
    }
    FrmMain->CalcManbtnClick();
    ASSERT_EQ(FrmMain->MessMode, DEFAULTMODE);
    // After Select is left, F2 starts the live picture, so the status leaves 4.
    QTest::keyClick(FrmMain->ImgPageControl, Qt::Key_F2);
    EXPECT_NE(FrmPreview->VideoStatus, 4); // the live picture runs again
}

TEST_F(Mouse, ReflectionRulerLineFromThreePixelsAndTheQvdPageIgnoresRightClicks)
{
    switchTo(FrmMain->ReflectionTab);
    place(MakeUniform(1280, 1024, clWhite), reflection, 25400, 1);
    const QImage before = FrmMain->ImgReflPicture.Image().copy();
    // A 2-pixel drag draws nothing, while a 3-pixel drag draws a red ruler line that covers pixel
    // (301, 300).
    drag(FrmMain->ImgRefl, QPoint(300, 300), QPoint(302, 300));
    EXPECT_EQ(FrmMain->ImgReflPicture.Image(), before);
    drag(FrmMain->ImgRefl, QPoint(300, 300), QPoint(303, 300));
    EXPECT_NE(FrmMain->ImgReflPicture.Image(), before);
    EXPECT_EQ(FrmMain->ImgReflPicture.Image().pixelColor(301, 300), QColor(Qt::red));

    switchTo(FrmMain->QVDtab);
    // Img2Save is preset to 0 so that any change by the right click would show.
    FrmMain->Img2Save = 0;
    press(FrmMain->ImgQVD, Qt::RightButton, QPoint(50, 50));
    release(FrmMain->ImgQVD, Qt::RightButton, QPoint(50, 50));
    EXPECT_EQ(FrmMain->Img2Save, 0);
    EXPECT_FALSE(FrmMain->ImagePopUp->isVisible());
}
