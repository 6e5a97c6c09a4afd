// FM coverage on the 4Color page counts ink under every print type: the
// built-in ones and a customised one marked positive read a 30 % print as
// 30 %; one marked negative reads what its dot classes read, the rest
// (positive and negative mean on the print page what they mean for its
// dot classes and in the Customize Plate dialog that marks them).
#include "MainWindowFixture.h"

#include "Preview.h"
#include "SimCamera.h"
#include "SimScene.h"
#include "SysUtils.h"

#include <QComboBox>
#include <QLabel>

namespace {

double Percent(const QLabel *l)
{
    return plat::ValReal(l->text().trimmed().remove(QLatin1Char('%')));
}

class FourColorFMPrintTypes : public SimCameraFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startOnLiveSimCamera(sim);
        dialogs.clear();
    }
    // The cyan reading of the still picture under a print type and screening.
    static double cyanUnder(int printType, int screening)
    {
        FrmMain->PlateTypeTrans->setCurrentIndex(printType);
        FrmPreview->VideoStatus = 4; // a still picture: Analyse reads it as it is
        while (FrmMain->LockScreenRuling != screening)
            FrmMain->LockScreenRulingImgClick(nullptr);
        FrmMain->Analysebtn->click();
        return Percent(FrmMain->CyanRes);
    }
};

TEST_F(FourColorFMPrintTypes, CoverageCountsInkUnderEveryPrintType)
{
    TPlatetype positive, negative;
    positive.Name = QStringLiteral("MyPositivePrint");
    positive.isPos = true;
    negative.Name = QStringLiteral("MyNegativePrint");
    negative.isPos = false;
    FrmMain->CDPPlateTypes[0] = positive;
    FrmMain->CDPPlateTypes[1] = negative;
    FrmMain->CDPPlateTypesCount = 2;

    SimSceneParams print;
    print.kind = SimSceneKind::CmykPrint;
    print.period = 100;
    const double cyanOnly[4] = {0.30, 0, 0, 0};
    std::copy(std::begin(cyanOnly), std::end(cyanOnly), print.cmyk);
    sim->Settings()->scene = print;
    FrmMain->SetActivePage(FrmMain->ColorTab);
    FrmMain->ImgPageControlChange(nullptr);
    ASSERT_GE(FrmMain->PlateTypeTrans->count(), 6);
    FrmMain->PlateTypeTrans->setCurrentIndex(0);
    FrmMain->RGBGroup->setCurrentIndex(5); // 4C: lit in every colour, as print on foil needs
    ASSERT_NO_FATAL_FAILURE(previewCaptureAnalyse());

    for (int printType = 0; printType < 6; ++printType) {
        SCOPED_TRACE(FrmMain->PlateTypeTrans->itemText(printType).toStdString());
        const double dots = cyanUnder(printType, 0);
        const double fm = cyanUnder(printType, 2);
        EXPECT_NEAR(fm, printType == 5 ? 70 : 30, 2.0);
        EXPECT_NEAR(fm, dots, 2.0);
    }
    expectNoBoxShown();
}

} // namespace
