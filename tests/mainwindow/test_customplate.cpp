// The customised plate dialog on the built-in device: the LED string it
// reads and writes, the working record per page, the controls per page and
// Save through the settings dialog's "+".
#include "SettingsFixture.h"

#include "Analyze_Model.h"
#include "Controls.h"
#include "CustomPlate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <QMouseEvent>

namespace {

class CustomPlate : public StartedMainWindow {
protected:
    TCustomPlateSetting &dlg() { return *CustomPlateSetting; }
};

// Light codes map to groups, and an empty string or any code not listed maps to group 0, the
// "White" entry. The last cases show CustomLedString writing the power in hexadecimal at the
// string's end: 50 gives "32", 260 gives "104" and 10 gives "A".
TEST(CustomPlateLed, LightGroupsAndStrings)
{
    struct Case {
        const char *led;
        int group;
    } reads[] = {{"10000120", 1}, {"07000032", 0}, {"00400000", 2}, {"80000010", 5}, {"50000010", 0}, {"99990032", 0}, {"", 0}};
    for (const Case &c : reads)
        EXPECT_EQ(LightGroupOf(QString::fromLatin1(c.led)), c.group) << c.led;
    EXPECT_EQ(CustomLedString(0, 50), "07000032");
    EXPECT_EQ(CustomLedString(2, 260), "00400104");
    EXPECT_EQ(CustomLedString(3, 10), "2000000A");
}

// Each row is the expected TCustomPlateItems for one page. Pages 3, 4 and 6 expect the same set,
// and page 5 is not checked.
TEST(CustomPlateLed, ItemsPerPage)
{
    // LightGrp, Power, Fuzzy, Surface, FFTD, Edge, HDRC, Capture, Smooth, MaxBR, PosNeg, TopView, BRSpin
    struct Case {
        int page;
        TCustomPlateItems items;
    } cases[] = {
        {0, {false, false, true, true, false, true, true, true, true, false, false, false, false}},
        {1, {true, true, true, false, true, true, true, true, true, false, true, false, true}},
        {2, {true, true, false, false, false, true, true, false, false, false, false, true, true}},
        {3, {true, true, false, false, false, true, false, false, false, true, true, false, false}},
        {4, {true, true, false, false, false, true, false, false, false, true, true, false, false}},
        {6, {true, true, false, false, false, true, false, false, false, true, true, false, false}},
    };
    for (const Case &c : cases) {
        const TCustomPlateItems i = CustomPlateItems(c.page);
        // Both arrays follow the order in the comment above the cases, so index k names the same
        // item in each and a failure reports the page and that index.
        const bool got[] = {i.LightGrp, i.Power, i.Fuzzy, i.Surface, i.FFTD,  i.Edge,  i.HDRC,
                            i.Capture,  i.Smooth, i.MaxBR, i.PosNeg, i.TopView, i.BRSpin};
        const bool want[] = {c.items.LightGrp, c.items.Power, c.items.Fuzzy, c.items.Surface, c.items.FFTD,
                             c.items.Edge,     c.items.HDRC,  c.items.Capture, c.items.Smooth, c.items.MaxBR,
                             c.items.PosNeg,   c.items.TopView, c.items.BRSpin};
        for (size_t k = 0; k < std::size(got); ++k)
            EXPECT_EQ(got[k], want[k]) << "page " << c.page << " item " << k;
    }
}

// Each check follows a flag from the ItemsPerPage table. A false flag either disables its control
// or hides it, depending on the control; for example, page 0 disables LightGrp and shows
// Surfacebx.
TEST_F(CustomPlate, EnableItemsAppliesThePageAndTheLight)
{
    dlg().EnableItems(1);
    EXPECT_TRUE(dlg().LightGrp->isEnabled());
    EXPECT_TRUE(dlg().pwrbar->isEnabled());
    EXPECT_FALSE(dlg().POSRbtn->isHidden());
    EXPECT_FALSE(dlg().POSShape->isHidden());
    EXPECT_TRUE(dlg().TopViewTrbtn->isHidden());
    EXPECT_FALSE(dlg().BRSpin->isHidden());
    EXPECT_TRUE(dlg().FFTDbar->isEnabled());
    dlg().EnableItems(2);
    EXPECT_TRUE(dlg().POSRbtn->isHidden());
    EXPECT_FALSE(dlg().D3IllLabel->isHidden());
    EXPECT_FALSE(dlg().CaptureGrp->isEnabled());
    EXPECT_TRUE(dlg().Fuzzybx->isHidden());
    dlg().EnableItems(0);
    EXPECT_FALSE(dlg().LightGrp->isEnabled());
    EXPECT_FALSE(dlg().PWREdit->isEnabled());
    EXPECT_FALSE(dlg().Surfacebx->isHidden());
    EXPECT_TRUE(dlg().MaxBRbx->isHidden());
    // Choosing "Transmission" disables the power controls on a page that has them.
    page(FrmMain->ReflectionTab);
    // Group 2 is the "Transmission" light. It disables the power bar and CopyLDate, and group 4
    // enables them again, but only while the page has power controls.
    dlg().LightGrp->SetItemIndex(2);
    EXPECT_FALSE(dlg().pwrbar->isEnabled());
    EXPECT_FALSE(dlg().CopyLDate->isEnabled());
    dlg().LightGrp->SetItemIndex(4);
    EXPECT_TRUE(dlg().pwrbar->isEnabled());
}

TEST_F(CustomPlate, GetSettingsMirrorsTheMainWindow)
{
    // GetSettings reads the main window's state for the current page. Light "10000120" is group 1
    // with power 0x120 = 288, which the bar clamps to 260. CapIndex -3 gives capture item -(-3) -
    // 1 = 2, and sharpness 0.0012 shows as 12 on the FFT bar.
    page(FrmMain->ReflectionTab);
    FrmRS->Light = QStringLiteral("10000120");
    FrmMain->CapIndex = -3;
    ImgSharpness = 0.0012;
    FrmMain->fuzzybx->setChecked(true);
    FrmMain->TrBrBar->SetPosition(-40);
    dlg().GetSettings();
    EXPECT_EQ(dlg().LightGrp->ItemIndex(), 1); // "3D White"
    EXPECT_EQ(dlg().pwrbar->Position(), 260);  // 288 clamped by the bar
    EXPECT_EQ(dlg().PWREdit->text(), "260");
    EXPECT_EQ(dlg().CaptureGrp->ItemIndex(), 2); // -CapIndex - 1
    EXPECT_EQ(dlg().FFTDbar->Position(), 12);
    EXPECT_TRUE(dlg().MaxBRbx->isChecked()); // the Reflection page: FFT strength above 0
    EXPECT_TRUE(dlg().Fuzzybx->isChecked());
    EXPECT_EQ(dlg().TrBrBar->Position(), -40);
    EXPECT_EQ(dlg().windowTitle(), FrmMain->ImgPageControl->tabText(FrmMain->ImgPageControl->currentIndex()));
    // ... and applies it back into the page's working record.
    EXPECT_EQ(FrmMain->CREFPlate.Light, "10000104");
    EXPECT_EQ(FrmMain->CREFPlate.Name, "TEST");

    FrmRS->Light = QStringLiteral("ABCD0032");
    page(FrmMain->DotShapeTab);
    FrmMain->ContrastCBX->setChecked(true);
    // On the Dot Shape page a checked ContrastCBX shows as capture item 1, and the unknown code
    // "ABCD0032" falls back to group 0.
    dlg().GetSettings();
    EXPECT_EQ(dlg().LightGrp->ItemIndex(), 0); // an unknown code shows "White"
    EXPECT_EQ(dlg().CaptureGrp->ItemIndex(), 1);
}

TEST_F(CustomPlate, SetSettingsFillsTheRecordOfThePage)
{
    page(FrmMain->ReflectionTab);
    dlg().LightGrp->SetItemIndex(0);
    dlg().pwrbar->SetPosition(50);
    dlg().ShutterCombo->setCurrentIndex(11);
    dlg().GainEdit->setText("33.6");
    dlg().FFTDbar->SetPosition(0);
    dlg().MaxBRbx->setChecked(true);
    dlg().Edgebar->SetPosition(6);
    dlg().NEGRBtn->setChecked(true);
    // SetSettings(false) fills CREFPlate from the controls. Gain "33.6" is stored rounded as 34.
    // OVExp stays false although MaxBRbx is checked, because on this page it follows the FFT
    // strength, which is 0. The edge value is also pushed to TREdgeBar.
    dlg().SetSettings(false);
    const TPlatetype &r = FrmMain->CREFPlate;
    EXPECT_EQ(r.Light, "07000032"); // White at 50
    EXPECT_EQ(r.LEDPwr, 50);
    EXPECT_EQ(r.Shutter, 11);
    EXPECT_EQ(r.Gain, 34);
    EXPECT_EQ(r.page, 1);
    EXPECT_EQ(r.atype, T_REFLPLATE);
    EXPECT_TRUE(r.Mirror);
    EXPECT_TRUE(r.Flip);
    EXPECT_FALSE(r.OVExp); // the Reflection page: max brightness follows the FFT strength
    EXPECT_FALSE(FrmMain->OverExposeBx->isChecked());
    EXPECT_EQ(r.EDGE, 6);
    EXPECT_EQ(FrmMain->TREdgeBar->Position(), 6);
    EXPECT_FALSE(r.isPos);

    dlg().GainEdit->setText("high");
    dlg().SetSettings(false);
    // A gain that does not parse as a number is stored as 0.
    EXPECT_EQ(FrmMain->CREFPlate.Gain, 0); // not a number

    // Choosing "Transmission" keeps the bar's power in the string.
    dlg().LightGrp->SetItemIndex(2);
    // The Transmission group keeps the bar's power of 50 (0x32) in the string, although the power
    // controls are disabled.
    dlg().SetSettings(false);
    EXPECT_EQ(FrmMain->CREFPlate.Light, "00400032");

    page(FrmMain->DotShapeTab);
    dlg().CaptureGrp->SetItemIndex(1);
    dlg().TopViewTrbtn->setChecked(true);
    dlg().HDRCicEdit->SetValue(4);
    // The Dot Shape record takes the capture choice back into ContrastCBX, the reverse of
    // GetSettings.
    dlg().SetSettings(false);
    EXPECT_FALSE(FrmMain->CDSPlate.Mirror); // the Dot Shape image is not mirrored
    EXPECT_TRUE(FrmMain->CDSPlate.isPos);
    EXPECT_EQ(FrmMain->CDSPlate.HDRCIc, 4);
    EXPECT_TRUE(FrmMain->ContrastCBX->isChecked());

    // Pages without a working record are left alone.
    const TPlatetype before = FrmMain->CTRPlate;
    page(FrmMain->QVDtab);
    dlg().GainEdit->setText("99");
    dlg().SetSettings(false);
    EXPECT_EQ(FrmMain->CTRPlate.Gain, before.Gain);
    EXPECT_NE(FrmMain->CREFPlate.Gain, 99);
}

TEST_F(CustomPlate, LabelsResetTheirBarsAndTheEditFeedsThePower)
{
    dlg().TrBrBar->SetPosition(30);
    dlg().TRContBar->SetPosition(-9);
    // A press on either label resets its bar to 0.
    for (QLabel *label : {dlg().BRLabel, dlg().ContrastLabel}) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(label, &e);
    }
    EXPECT_EQ(dlg().TrBrBar->Position(), 0);
    EXPECT_EQ(dlg().TRContBar->Position(), 0);
    dlg().PWREdit->setText("120");
    // CopyLDate is enabled by hand because the current light group may have left it disabled. The
    // click copies PWREdit into the bar, and moving the bar writes the value back into PWREdit.
    dlg().CopyLDate->setEnabled(true);
    dlg().CopyLDate->click();
    EXPECT_EQ(dlg().pwrbar->Position(), 120);
    dlg().pwrbar->SetPosition(77);
    EXPECT_EQ(dlg().PWREdit->text(), "77");
}

TEST_F(CustomPlate, SaveStoresANamedTypeAndSelectsIt)
{
    page(FrmMain->TransmissionTab);
    dlg().HDRCicEdit->SetValue(3);
    // Save asks for a name through the input dialog. It stores the type with that name and the
    // dialog's values, selects it in the page's combo box at index 8 and writes it to
    // TRPLATETYPES.txt as a tab-separated line that starts with the name.
    dialogs.InputNext("Film 2");
    dlg().SavebtnClick();
    ASSERT_EQ(FrmMain->CTRPlateTypesCount, 1);
    EXPECT_EQ(FrmMain->CTRPlateTypes[0].Name, "Film 2");
    EXPECT_EQ(FrmMain->CTRPlateTypes[0].HDRCIc, 3);
    EXPECT_EQ(FrmMain->PlateTypeTrans->currentText(), "Film 2");
    EXPECT_EQ(FrmMain->PlateTypeTrans->currentIndex(), 8);
    EXPECT_TRUE(dir.readFile("TRPLATETYPES.txt").startsWith("Film 2\t0\t"));
}

} // namespace
