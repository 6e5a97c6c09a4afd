// The Dot Shape page end to end on the simulated device: the side view of a
// relief dot captured under the flap, a measurement on the dot, its three
// diameters and index, a named 3-D reference stored and listed, and the same dot judged
// against it.
#include "MainWindowFixture.h"

#include "Analyze.h"
#include "Analyze_DotShape.h"
#include "DotShapeLogic.h"
#include "Analyze_Settings.h"
#include "SimCamera.h"
#include "SimScene_DotShape.h"
#include "VCap.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class DotShapeOnDevice : public SimCameraFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The 3-D gain as the head's 3-D calibration leaves it: at this page's
        // shutter the dot's flat top, the brightest thing in the side view,
        // reads well above mid-grey, as on a calibrated head. (The default,
        // the transmission gain, leaves even a white top below 128.)
        setIni("KAVR3", "D3GAIN", "64");
        startOnSimCamera(sim);
    }
    // The side view under the flap, live (started here unless it runs), then captured into ibild3D.
    void captureSideView(bool startLive = true)
    {
        if (startLive) {
            head.SetFlap('2');
            sim->Settings()->scene.kind = SimSceneKind::DotSide;
            FrmMain->SetActivePage(FrmMain->DotShapeTab);
            FrmMain->SetPlateTypes(FrmMain->PlateTypeTrans, FrmMain->PlateType3DCombo);
            FrmMain->PlateType3DCombo->setCurrentIndex(0);
            FrmMain->PreviewbtnClick();
        }
        ASSERT_NO_FATAL_FAILURE(liveByTrigger());
        ASSERT_NO_FATAL_FAILURE(captureByTrigger());
        ASSERT_EQ(FrmMain->ibild3D.Width(), 1000);
    }
    // A click on the dot's top centre.
    void measure(QPoint p)
    {
        QTest::mousePress(FrmMain->Imgshape, Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(FrmMain->Imgshape, Qt::LeftButton, Qt::NoModifier, p);
    }
};

TEST_F(DotShapeOnDevice, CapturedDotIsMeasuredStoredAsReferenceAndJudgedAgainstIt)
{
    ASSERT_NO_FATAL_FAILURE(captureSideView());
    // The side-view capture turns the frame: image column = frame row - 1,
    // image row = frame column - the 3-D offset.
    const SimDotShape dot = SimDotShapeOf(1280, 1024, sim->Settings()->scene.period);
    const QPoint top(int(dot.acrossY) - 1, int(dot.depthX) - Offset3DLed());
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

    // Loading the reference applies its plate type, which starts the live
    // picture again: the same dot is captured once more and measured.
    ASSERT_NO_FATAL_FAILURE(captureSideView(false));
    measure(top);
    // Judged against the stored reference: the same dot is OK.
    EXPECT_EQ(DSIReference, index);
    EXPECT_FALSE(FrmMain->Index3DOK->isHidden());
    EXPECT_TRUE(FrmMain->Index3DWarning->isHidden());
    EXPECT_TRUE(FrmMain->Index3DFail->isHidden());
}

} // namespace
