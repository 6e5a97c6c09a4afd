// The calibration window's pictures of the 3-D optics on the simulated
// device: the 3-D plate image and the undercut side view take the frame's
// side-view square where the capture takes it and store their values, and the
// metal-backed plate zero stores a reference only from a whole capture.
#include "CalibFixture.h"

#include "Analyze_Model.h"
#include "Analyze_Settings.h"
#include "Controls.h"
#include "Myimage_Basic.h"
#include "Preview.h"
#include "RS.h"

#include <QFileInfo>
#include <QPushButton>

#include <cstring>

class Calib3DViews : public CalibFixture {
protected:
    void SetUp() override
    {
        CalibFixture::SetUp();
        setIni("KAVR3", "GGAIN", QStringLiteral("1")); // gains already absolute: no conversion question
        setIni("KAVR3", "CALON", QStringLiteral("FRTRN"));
        dialogs.InputNext(testsupport::ServiceWord2);
        openCalib();
        scene(SimSceneKind::DotSide);
        head.SetFlap('2'); // the side view
        ASSERT_EQ(FrmRS->ReadKlappe(), QLatin1Char('2'));
        dialogs.clear();
    }
    // The side-view square of the frame just taken, as the capture cuts it
    // (the calibration shows it turned).
    static bool IsSideViewOfFrame(const TBitmap &image)
    {
        if (image.Width() != 1000 || image.Height() != 1000)
            return false;
        TBitmap expected(1000, 1000);
        TransposeSquare(FrmPreview->bmp_cam, expected, Offset3DLed(), 0, 1000, true);
        for (int y = 0; y < 1000; ++y)
            if (std::memcmp(expected.ScanLine(y), image.ScanLine(y), 3 * 1000) != 0)
                return false;
        return true;
    }
};

TEST_F(Calib3DViews, PlateImageAndUndercutSideViewComplete)
{
    TCalibFrm &cf = *CalibFrm;
    Offset3D = 400; // a window 150 columns in
    for (int mode : {2, 10}) {
        SCOPED_TRACE(mode);
        cf.LEDPowerGrp->SetItemIndex(mode);
        cf.Power3D->SetValue(77);
        cf.UCGainEdit->SetValue(61);
        FrmMain->ibild3D = TBitmap();
        cf.Analysebtn->click();
        EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front().toStdString();
        EXPECT_TRUE(IsSideViewOfFrame(FrmMain->ibild3D));
        dialogs.clear();
    }
    EXPECT_EQ(iniText("KAVR3", "LEDPWR3D"), QStringLiteral("77"));
    EXPECT_FALSE(cf.UCtop);
    EXPECT_EQ(iniText("UNDERCUT", "UCGAIN"), QStringLiteral("61"));
    EXPECT_EQ(iniText("UNDERCUT", "LEDPWRUC"), QStringLiteral("77"));
    EXPECT_EQ(UCGain, 61);
    EXPECT_EQ(LedPwrUC, 77);
}

TEST_F(Calib3DViews, MetalPlateZeroOnlyFromAWholeCapture)
{
    TCalibFrm &cf = *CalibFrm;
    scene(SimSceneKind::Paper);
    setIni("KAVR3", "SERIAL", QStringLiteral("0777"));
    const QString file = dir.filePath(QStringLiteral("0777_MBPBKR.bmp"));
    FrmMain->rBild = TBitmap(1280, 1024); // the page's picture before: black
    feed = false;                          // no frame comes
    cf.ZeroMPClick();
    EXPECT_FALSE(QFileInfo::exists(file));
    feed = true;
    cf.ZeroMPClick();
    ASSERT_TRUE(QFileInfo::exists(file));
    TBitmap stored;
    stored.LoadFromFile(file);
    EXPECT_GT(MeanGrayInRect(stored, TRect{100, 100, 1100, 900}), 20) << "the paper, lit";
}
