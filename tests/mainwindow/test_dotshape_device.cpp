// The Dot Shape page end to end on the simulated device: the side view of a
// relief dot captured under the flap, a measurement on the dot, its three
// diameters and index, a named 3-D reference stored and listed, and the same dot judged
// against it.
#include "SampleStageFixture.h"

#include "Analyze.h"
#include "BitmapCompare.h"
#include "Analyze_DotShape.h"
#include "DotShapeLogic.h"
#include "Analyze_Settings.h"
#include "PageTable.h"
#include "Reports.h"
#include "SampleStage.h"
#include "SimCamera.h"
#include "SimScene_DotShape.h"
#include "VCap.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTest>

namespace {

class DotShapeOnDevice : public SampleStageFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The head as the built-in device starts: its own 3-D gain, and the
        // sample each plate type of the page lays under the side window.
        lookAtTheSampleStage();
        startOnSimCamera(sim);
        laySamplesWhenAsked();
        FrmMain->Units = 0;
    }
    // The side view of the light plate's sample, live (started here unless
    // it runs), then captured into ibild3D.
    void captureSideView(bool startLive = true)
    {
        if (startLive) {
            FrmMain->SetActivePage(FrmMain->DotShapeTab);
            FrmMain->ImgPageControlChange(nullptr);
            FrmMain->PlateType3DCombo->setCurrentIndex(0);
            FrmMain->PlateTypeTransChange(FrmMain->PlateType3DCombo);
            dialogs.clear();
            FrmMain->PreviewbtnClick();
        }
        ASSERT_NO_FATAL_FAILURE(liveByTrigger());
        ASSERT_NO_FATAL_FAILURE(captureByTrigger());
        ASSERT_EQ(FrmMain->ibild3D.Width(), 1000);
    }
    // The cone the scene draws, and the point of the captured image at the
    // centre of its top: the side-view capture turns the frame, image
    // column = frame row - 1, image row = frame column - the 3-D offset.
    SimDotShape cone() const { return SimDotShapeOf(1280, 1024, TheSampleStage().Scene().period); }
    QPoint topCentre() const
    {
        const SimDotShape dot = cone();
        return QPoint(int(dot.acrossY) - 1, int(dot.depthX) - Offset3DLed());
    }
    // A click.
    void measure(QPoint p)
    {
        QTest::mousePress(FrmMain->Imgshape, Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(FrmMain->Imgshape, Qt::LeftButton, Qt::NoModifier, p);
    }
    // The page shows the scene's cone: its diameters at the three depths
    // within 1.5 pixels of radius.
    void coneShown() const
    {
        const SimDotShape dot = cone();
        const double depths[3] = {DS10, DS30, DS60};
        QLabel *const texts[3] = {FrmMain->ResDiameter10, FrmMain->ResDiameter30, FrmMain->ResDiameter60};
        const double um = 25400 / CurPixelPerInch3D;
        for (int i = 0; i < 3; ++i)
            ASSERT_NEAR(dotshape::LengthTextToMicrons(texts[i]->text()),
                        2 * dot.RadiusAt(DepthOffset3D(depths[i])) * um, 3 * um)
                << i << " " << texts[i]->text().toStdString();
    }
    // The report window open on its plate check, no material chosen (the
    // page set without its own set-up, which would move the main window).
    static void openPlateCheck()
    {
        const QSignalBlocker quiet(FrmReports->Reportspages);
        FrmReports->Reportspages->setCurrentWidget(FrmReports->PlateCheck);
        FrmReports->MaterialCombo2->setCurrentIndex(-1);
        FrmReports->show();
    }
};

// A click anywhere on the dot's flat top of the light plate reads the cone
// the scene draws: the top and the three depths within 1.5 pixels of their
// radii (3.2 µm of diameter at the page's 24000 pixels per inch). (Each
// plate type's exposure is checked against the same top in
// test_platetypes_device.cpp.)
TEST_F(DotShapeOnDevice, ClicksOnTheTopReadTheScenesDiameters)
{
    constexpr double Tolerance = 1.5; // pixels of radius
    ASSERT_NO_FATAL_FAILURE(captureSideView());
    const SimDotShape dot = cone();
    const double truth[3] = {dot.RadiusAt(DepthOffset3D(DS10)), dot.RadiusAt(DepthOffset3D(DS30)),
                             dot.RadiusAt(DepthOffset3D(DS60))};
    QLabel *const texts[3] = {FrmMain->ResDiameter10, FrmMain->ResDiameter30, FrmMain->ResDiameter60};
    const double um = 25400 / CurPixelPerInch3D;
    // The top's ellipse reaches 15 rows above and below its centre.
    for (int dx : {-4, 0, 4})
        for (int dy : {-12, -8, -4, 0, 4, 8, 12}) {
            SCOPED_TRACE(testing::Message() << "click offset " << dx << ", " << dy);
            measure(topCentre() + QPoint(dx, dy));
            ASSERT_EQ(DotShapeCircles.Count, 4);
            EXPECT_NEAR(DotShapeCircles.Values[0], dot.topRadius, Tolerance);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(dotshape::LengthTextToMicrons(texts[i]->text()), 2 * truth[i] * um, 2 * Tolerance * um)
                    << i;
            int index = 0;
            EXPECT_TRUE(dotshape::ReadIndexText(FrmMain->ResAlpha3D->text(), index));
            EXPECT_GT(index, 0);
        }
}

// The reading belongs to the picture it was taken on: the live picture
// started again empties it, and the spin buttons wait for the next dot.
TEST_F(DotShapeOnDevice, TheLivePictureTakesTheReadingWithIt)
{
    ASSERT_NO_FATAL_FAILURE(captureSideView());
    measure(topCentre());
    ASSERT_NO_FATAL_FAILURE(coneShown());
    FrmMain->PreviewbtnClick();
    ASSERT_NO_FATAL_FAILURE(liveByTrigger());
    for (QLabel *l : {FrmMain->ResDiameter10, FrmMain->ResDiameter30, FrmMain->ResDiameter60, FrmMain->ResAlpha3D})
        EXPECT_EQ(l->text(), " - -");
    for (QLabel *l : {FrmMain->Index3DOK, FrmMain->Index3DWarning, FrmMain->Index3DFail})
        EXPECT_TRUE(l->isHidden());
    EXPECT_FALSE(FrmMain->SB10->isEnabled());
    EXPECT_TRUE(FrmMain->QuerSchnImg->isHidden());
}

// A plate type chosen and a new capture after a dot was measured: the
// cross-section of that dot goes with its diameters, with a 3-D reference
// chosen or without (the reference's own picture then shows).
TEST_F(DotShapeOnDevice, ACaptureAfterAPlateTypeChangeTakesTheCrossSectionWithIt)
{
    for (const bool withReference : {false, true}) {
        SCOPED_TRACE(withReference);
        ASSERT_NO_FATAL_FAILURE(captureSideView());
        if (withReference) {
            measure(topCentre());
            FrmMain->SetDSRef->click();
            FrmMain->DSNameEdit->setText(QStringLiteral("R8"));
            QTest::keyClick(FrmMain->DSNameEdit, Qt::Key_Return);
            ASSERT_EQ(FrmMain->IndexRefList->currentText(), QStringLiteral("R8"));
        }
        measure(topCentre());
        ASSERT_NE(FrmMain->ResDiameter10->text(), QStringLiteral(" - -"));
        const QImage crossSection = FrmMain->QuerSchnImg->pixmap().toImage();
        ASSERT_FALSE(FrmMain->QuerSchnImg->isHidden());

        // The type chosen, then Capture straight away (no Preview first).
        FrmMain->PlateType3DCombo->setCurrentIndex(6);
        FrmMain->PlateTypeTransChange(FrmMain->PlateType3DCombo);
        ASSERT_NO_FATAL_FAILURE(captureByTrigger());
        EXPECT_EQ(FrmMain->ResDiameter10->text(), QStringLiteral(" - -"));
        if (FrmMain->QuerSchnImg->isHidden())
            continue;
        const QImage shown = FrmMain->QuerSchnImg->pixmap().toImage();
        EXPECT_FALSE(shown == crossSection) << "the measured dot's cross-section is still shown";
        // What shows is the reference's picture.
        EXPECT_TRUE(withReference);
        EXPECT_TRUE(SamePixels(FrmMain->QuerSchnImgPicture, FrmMain->DSRefPicture));
    }
}

// The report's dot entry is the dot measured last: a release beside the dot
// and the spin buttons after it leave it as it was.
TEST_F(DotShapeOnDevice, AFailedReleaseLeavesTheReportsDot)
{
    ASSERT_NO_FATAL_FAILURE(captureSideView());
    openPlateCheck();
    measure(topCentre());
    const QString index = FrmMain->ResAlpha3D->text();
    ASSERT_NE(index, " - -");
    ASSERT_EQ(FrmReports->DotStructureIndex->text(), index);
    const QString time = FrmReports->DSTime->text();
    const QImage picture = FrmReports->MinDotLeft->Picture.Image();

    measure(QPoint(20, 20)); // the bright plate surface, no dot
    ASSERT_EQ(FrmMain->ResAlpha3D->text(), " - -");
    EXPECT_FALSE(FrmMain->SB10->isEnabled());
    FrmMain->SB10UpClick();
    FrmMain->SB60DownClick();
    EXPECT_EQ(FrmMain->ResAlpha3D->text(), " - -");
    EXPECT_EQ(FrmReports->DotStructureIndex->text(), index);
    EXPECT_EQ(FrmReports->DSTime->text(), time);
    EXPECT_TRUE(FrmReports->MinDotLeft->Picture.Image() == picture);
    FrmReports->hide();
}

// A reference chosen while the plate check shows without a material becomes
// the report's reference picture.
TEST_F(DotShapeOnDevice, ChosenReferenceIsThePlateChecksReferencePicture)
{
    ASSERT_NO_FATAL_FAILURE(captureSideView());
    measure(topCentre());
    FrmMain->SetDSRef->click();
    FrmMain->DSNameEdit->setText(QStringLiteral("R1"));
    QTest::keyClick(FrmMain->DSNameEdit, Qt::Key_Return);
    TBitmap stored;
    stored.LoadFromFile(dir.path() + QStringLiteral("/DSREF/DSR_R1.bmp"));
    ASSERT_EQ(stored.Width(), 200);

    openPlateCheck();
    FrmReports->MinDotRef->Picture = TBitmap(10, 10);
    FrmMain->IndexRefList->setCurrentIndex(FrmMain->IndexRefList->findText(QStringLiteral("R1")));
    FrmMain->IndexRefListChange();
    EXPECT_TRUE(FrmReports->MinDotRef->Picture.Image() == stored.Image());
    // With a material chosen the material's own reference stays.
    FrmReports->MaterialCombo2->addItem(QStringLiteral("Plate A"));
    FrmReports->MaterialCombo2->setCurrentIndex(0);
    FrmReports->MinDotRef->Picture = TBitmap(10, 10);
    FrmMain->IndexRefListChange();
    EXPECT_EQ(FrmReports->MinDotRef->Picture.Width(), 10);
    FrmReports->hide();
}

TEST_F(DotShapeOnDevice, CapturedDotIsMeasuredStoredAsReferenceAndJudgedAgainstIt)
{
    ASSERT_NO_FATAL_FAILURE(captureSideView());
    const SimDotShape dot = cone();
    const QPoint top = topCentre();
    // A click: the bright top is found by its brightness, the three depths
    // on the cone's flank below it.
    measure(top);
    ASSERT_EQ(DotShapeCircles.Count, 4);
    EXPECT_NEAR(DotShapeCircles.Values[0], dot.topRadius, 3);
    EXPECT_NEAR(DotShapeCircles.Values[1], dot.RadiusAt(DepthOffset3D(DS10)), 3);
    EXPECT_NEAR(DotShapeCircles.Values[2], dot.RadiusAt(DepthOffset3D(DS30)), 3);
    EXPECT_NEAR(DotShapeCircles.Values[3], dot.RadiusAt(DepthOffset3D(DS60)), 3);
    int index = 0;
    ASSERT_TRUE(dotshape::ReadIndexText(FrmMain->ResAlpha3D->text(), index));
    EXPECT_GT(index, 0);

    FrmMain->SetDSRef->click();
    ASSERT_TRUE(FrmMain->DSNameEdit->isVisible() || !FrmMain->DSNameEdit->isHidden());
    FrmMain->DSNameEdit->setText(QStringLiteral("T1"));
    QTest::keyClick(FrmMain->DSNameEdit, Qt::Key_Return);
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/DSREF/DSR_T1.bmp")));
    EXPECT_GE(FrmMain->IndexRefList->findText(QStringLiteral("T1")), 0);
    EXPECT_EQ(DSIReference, index);

    // The same dot measured once more: the reference's plate type is the
    // one in use, so the picture stays.
    measure(top);
    // Judged against the stored reference: the same dot is OK.
    EXPECT_EQ(DSIReference, index);
    EXPECT_FALSE(FrmMain->Index3DOK->isHidden());
    EXPECT_TRUE(FrmMain->Index3DWarning->isHidden());
    EXPECT_TRUE(FrmMain->Index3DFail->isHidden());

    // The next plate: Preview (which reads the analysis settings again),
    // Capture and a click. The reference chosen stays the one judged against.
    FrmMain->PreviewbtnClick();
    ASSERT_NO_FATAL_FAILURE(captureSideView(false));
    measure(top);
    EXPECT_EQ(FrmMain->IndexRefList->currentText(), QStringLiteral("T1"));
    EXPECT_EQ(DSIReference, index);
    EXPECT_FALSE(FrmMain->Index3DOK->isHidden());
}

// Set Reference on the scrolled-down panel: the name field opens in view,
// and the reference is set from the reading shown, which stays: the same
// diameters and index, judged OK against itself, beside its cross-section.
TEST_F(DotShapeOnDevice, SettingAReferenceKeepsTheReadingItWasSetFrom)
{
    FrmMain->resize(1366, 600);
    FrmMain->show();
    ASSERT_NO_FATAL_FAILURE(captureSideView());
    measure(topCentre());
    QLabel *const readings[4] = {FrmMain->ResDiameter10, FrmMain->ResDiameter30, FrmMain->ResDiameter60,
                                 FrmMain->ResAlpha3D};
    QString shown[4];
    for (int i = 0; i < 4; ++i)
        shown[i] = readings[i]->text();
    ASSERT_NO_FATAL_FAILURE(coneShown());
    const QImage crossSection = FrmMain->QuerSchnImg->pixmap().toImage();

    auto *box = FrmMain->findChild<QScrollArea *>(QStringLiteral("LeftScrollBox"));
    ASSERT_NE(box, nullptr);
    QCoreApplication::processEvents();
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    ASSERT_TRUE(box->viewport()->rect().contains(FrmMain->SetDSRef->mapTo(box->viewport(), QPoint(0, 0))));
    FrmMain->SetDSRef->click();
    QCoreApplication::processEvents();
    const QRect edit(FrmMain->DSNameEdit->mapTo(box->viewport(), QPoint(0, 0)), FrmMain->DSNameEdit->size());
    EXPECT_TRUE(box->viewport()->rect().contains(edit)) << "the name field opens out of view";
    FrmMain->DSNameEdit->setText(QStringLiteral("R9"));
    QTest::keyClick(FrmMain->DSNameEdit, Qt::Key_Return);
    ASSERT_TRUE(QFile::exists(dir.path() + QStringLiteral("/DSREF/DSR_R9.bmp")));
    // The live picture is not started again: frames that come take no reading away.
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(trigger());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(readings[i]->text(), shown[i]) << i;
    EXPECT_FALSE(FrmMain->Index3DOK->isHidden());
    EXPECT_TRUE(FrmMain->QuerSchnImg->isVisible());
    EXPECT_TRUE(FrmMain->QuerSchnImg->pixmap().toImage() == crossSection);
    FrmMain->hide();
}

// A stored side view loaded over a dot measured on the page: the dot goes,
// so the spin buttons have nothing left to recompute at the loaded scale
// or to hand to the report.
TEST_F(DotShapeOnDevice, ALoadedPictureForgetsTheDotShown)
{
    ASSERT_NO_FATAL_FAILURE(captureSideView());
    const QString file = dir.path() + QStringLiteral("/side.bmp");
    FrmMain->ibild3D.SaveToFile(file);
    measure(topCentre());
    ASSERT_TRUE(FrmMain->SB10->isEnabled());
    ASSERT_NO_FATAL_FAILURE(coneShown());
    dialogs.FileNext(file);
    FrmMain->FileOpenBtnClick();
    EXPECT_FALSE(FrmMain->DotReadingShown);
    EXPECT_FALSE(FrmMain->SB10->isEnabled());
    for (QLabel *l : {FrmMain->ResDiameter10, FrmMain->ResDiameter30, FrmMain->ResDiameter60, FrmMain->ResAlpha3D})
        EXPECT_EQ(l->text(), QStringLiteral(" - -"));
    const TPointValueList before = DotShapeCircles;
    FrmMain->SB10UpClick();
    EXPECT_EQ(DotShapeCircles.Values[1], before.Values[1]);
    EXPECT_EQ(FrmMain->ResDiameter10->text(), QStringLiteral(" - -"));
}

} // namespace
