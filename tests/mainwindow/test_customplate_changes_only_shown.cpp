// Customize Plate changes only what it shows: opening it keeps the page's
// HDRC box, the Dot Shape brightness and the head's light; its "Blue" is the
// blue LED; Save that cannot store says why and leaves the dialog open; the
// Init Video Source window keeps a gain the camera runs at above 127.
#include "SettingsFixture.h"

#include "Controls.h"
#include "CustomPlate.h"
#include "DriverList.h"
#include "IniLayout.h"
#include "PlateTables.h"
#include "Preview.h"
#include "RS.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

namespace {

class CustomPlateShown : public StartedMainWindow {
protected:
    void open()
    {
        CustomPlateSetting->hide();
        FrmMain->CustomizePlate1->trigger();
        ASSERT_TRUE(CustomPlateSetting->isVisible());
    }
};

TEST_F(CustomPlateShown, OpeningKeepsThePagesHdrcBrightnessAndLight)
{
    TFrmMain &m = *FrmMain;
    struct Row {
        const char *what;
        QWidget *TFrmMain::*page;
        bool hdrc;       // the page's "HDRC" box (Transmission, Reflection)
        int shapeFrames; // the Dot Shape record's HDRC count
    } rows[] = {
        {"Transmission, HDRC set on", &TFrmMain::TransmissionTab, true, 1},
        {"Transmission, HDRC set off", &TFrmMain::TransmissionTab, false, 7},
        {"Reflection, HDRC set on", &TFrmMain::ReflectionTab, true, 1},
        {"Reflection, HDRC set off", &TFrmMain::ReflectionTab, false, 7},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        showPage(m.*r.page);
        m.TRHDRCbx->setChecked(r.hdrc);
        m.CDSPlate.HDRCIc = r.shapeFrames;
        open();
        EXPECT_EQ(m.TRHDRCbx->isChecked(), r.hdrc);
        EXPECT_EQ(ini::KAVR3::TRHDRC.Read(m.cf_inifile), r.hdrc);
        EXPECT_EQ(m.CDSPlate.HDRCIc, r.shapeFrames); // another page's record is not this dialog's
        CustomPlateSetting->Closebtn->click();
    }

    // The Dot Shape page, side view: the brightness bar and the light stay as
    // they were.
    head.SetFlap('2');
    showPage(m.DotShapeTab);
    m.BR3DTrack->SetPosition(6);
    const QString light = FrmRS->Light;
    ASSERT_FALSE(light.isEmpty());
    open();
    EXPECT_EQ(m.BR3DTrack->Position(), 6);
    EXPECT_EQ(m.CDSPlate.BRPos, 6);
    EXPECT_EQ(FrmRS->Light, light);
    CustomPlateSetting->Closebtn->click();
}

TEST_F(CustomPlateShown, BlueIsTheBlueLedBothWays)
{
    showPage(FrmMain->ReflectionTab);
    FrmRS->SetLED(ledmask::Blue, 0x50);
    ASSERT_TRUE(FrmRS->Light.startsWith(QStringLiteral("8000"))) << FrmRS->Light.toStdString();
    open();
    EXPECT_EQ(CustomPlateSetting->LightGrp->ItemIndex(), 5); // "Blue"
    EXPECT_TRUE(FrmMain->CREFPlate.Light.startsWith(QStringLiteral("8000")));
    EXPECT_TRUE(FrmRS->Light.startsWith(QStringLiteral("8000")));
    // Chosen in the dialog, "Blue" lights the blue LED (not green with the 32 degree LED).
    CustomPlateSetting->LightGrp->SetItemIndex(4);
    CustomPlateSetting->LightGrp->SetItemIndex(5);
    CustomPlateSetting->SetSettings(false);
    EXPECT_EQ(FrmMain->CREFPlate.Light, QStringLiteral("80000050"));
    CustomPlateSetting->Closebtn->click();
}

TEST_F(CustomPlateShown, SaveThatCannotStoreSaysWhyAndStaysOpen)
{
    TFrmMain &m = *FrmMain;
    // A full list.
    showPage(m.TransmissionTab);
    for (int i = 0; i < 32; ++i) {
        m.CTRPlateTypes[size_t(i)] = TPlatetype{};
        m.CTRPlateTypes[size_t(i)].Name = QStringLiteral("T%1").arg(i);
    }
    m.CTRPlateTypesCount = 32;
    open();
    dialogs.clear();
    CustomPlateSetting->Savebtn->click(); // no name is asked for
    EXPECT_TRUE(CustomPlateSetting->isVisible());
    EXPECT_EQ(m.CTRPlateTypesCount, 32);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("32"))) << dialogs.messages()[0].toStdString();
    CustomPlateSetting->Closebtn->click();
    m.CTRPlateTypesCount = 0;

    // A Reflection type without the camera's control interface.
    showPage(m.ReflectionTab);
    open();
    const int status = FrmPreview->DriverStatus;
    FrmPreview->DriverStatus = 1;
    dialogs.clear();
    CustomPlateSetting->Savebtn->click();
    FrmPreview->DriverStatus = status;
    EXPECT_TRUE(CustomPlateSetting->isVisible());
    EXPECT_EQ(m.CREFPlateTypesCount, 0);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("control interface")))
        << dialogs.messages()[0].toStdString();

    // A name not given: nothing stored, nothing said, the dialog stays.
    dialogs.clear();
    dialogs.CancelNextInput();
    CustomPlateSetting->Savebtn->click();
    EXPECT_TRUE(CustomPlateSetting->isVisible());
    EXPECT_EQ(m.CREFPlateTypesCount, 0);
    EXPECT_TRUE(dialogs.allScriptUsed());
    EXPECT_TRUE(dialogs.messages().empty());
    CustomPlateSetting->Closebtn->click();
    EXPECT_FALSE(CustomPlateSetting->isVisible());
}

TEST_F(CustomPlateShown, InitVideoSourceKeepsAGainAbove127)
{
    ASSERT_GT(FrmPreview->DriverStatus, 0);
    FrmPreview->SetShutterSpeed(5, 200, true, true);
    ASSERT_EQ(FrmPreview->myGain, 200);
    FrmMain->InitVideoSource1->trigger();
    EXPECT_EQ(FrmDriverList->GainEdit->Value(), 200);
    FrmDriverList->ApplybtnClick();
    EXPECT_EQ(FrmPreview->myGain, 200);
    FrmDriverList->close();
}

} // namespace
