// The shift log's gauge buttons on the built-in device: Zero, Solid and
// Relief lay the base, a solid and the relief floor under the simulated
// gauge, so the shift log reads the plate's thickness and relief as the
// other windows' gauge buttons do, wherever the tip was left.
#include "../mainwindow/MainWindowFixture.h"

#include "Controls.h"
#include "JobStat.h"
#include "MatRefFrm.h"
#include "SampleStage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

class ShiftLogGauge : public MainWindowFixture {
protected:
    void TearDown() override
    {
        TPassConditionFrm::Script = nullptr;
        TheSampleStage().SetGaugePlate(plate_);
        TheSampleStage().SetGaugeSpot(TGaugeSpot::Base);
        MainWindowFixture::TearDown();
    }
    TGaugePlate plate_ = TheSampleStage().GaugePlate();
};

TEST_F(ShiftLogGauge, TheBuiltInGaugeReadsThePlatesThicknessAndRelief)
{
    start();
    TFrmMain &m = *FrmMain;
    m.Units = 0; // mm
    m.SetUnitsText();
    TheSampleStage().SetGaugePlate({1.250, 1.140, 0.620});
    gaugeSim->HeightMm = [] { return TheSampleStage().GaugeReadingMm(); };
    TheSampleStage().SetGaugeSpot(TGaugeSpot::Floor); // where another window left the tip

    TMaterialTable &t = *FrmMatRef->MatTable;
    t.Append();
    t.FieldByName("Name").SetAsString("Flexo");
    t.FieldByName("QRCodeID").SetAsString("A17");
    t.FieldByName("Units").SetAsInteger(0);
    t.FieldByName("PTIndex").SetAsInteger(1);
    t.FieldByName("R100").SetAsFloat(1.14);
    t.FieldByName("R100Tol").SetAsFloat(0.02);
    t.FieldByName("Relief").SetAsFloat(0.62);
    t.FieldByName("ReliefTol").SetAsFloat(0.05);
    t.Post();
    FrmSettings->XMLHotFolderOutput->setText(dir.path() + QStringLiteral("/hot"));
    FrmSettings->StatPathEdit->setText(dir.path() + QStringLiteral("/stat"));
    FrmSettings->PDFShowOutputbx->setChecked(false);
    FrmSettings->emptyop->SetItemIndex(1);
    FrmSettings->JRNumber->SetValue(1);
    FrmSettings->JR3DNum->SetValue(0);
    FrmSettings->THNumber->SetValue(1); // DOT1 4, TH1 5, REL1 6, identifier 7

    TJobStatFrm &js = *JobStatFrm;
    js.show();
    dialogs.InputNext(QStringLiteral("day"));
    js.SaveCloseNewbtn->click();
    js.Operatorbox->setEditText(QStringLiteral("Anna"));
    js.Referencebx->setCurrentIndex(js.Referencebx->findText(QStringLiteral("Flexo")));
    js.ReferencebxChange();
    int conditionsAsked = 0;
    TPassConditionFrm::Script = [&conditionsAsked](TPassConditionFrm &) {
        ++conditionsAsked;
        return TPassConditionFrm::mrCancel;
    };
    js.NewPlatebtn->click();
    js.ZeroSelvobtn->click();
    js.Solidbtn->click();
    dialogs.InputNext(QStringLiteral("P1"));
    js.Reliefbtn->click();
    EXPECT_EQ(js.ValGrid->Cell(5, 0), QStringLiteral("1.140"));
    EXPECT_EQ(js.ValGrid->Cell(6, 0), QStringLiteral("0.620"));
    EXPECT_EQ(js.ValGrid->Cell(7, 0), QStringLiteral("P1"));
    EXPECT_EQ(ValGridTolMask.value(0), 0) << "within the reference: no red";
    EXPECT_EQ(conditionsAsked, 0) << "and no FAIL";
}

} // namespace
