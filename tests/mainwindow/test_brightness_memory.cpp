// The brightness bar remembered per page and plate type: what the operator
// sets for a type is what the type comes back with, on the Transmission page
// (with "Max BR.") and on the Reflection page, built-in and customised, and
// the camera and LEDs take it.
#include "PlateSetupFixture.h"

#include "Controls.h"
#include "IniLayout.h"
#include "ImageBuilders.h"
#include "Preview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

class BrightnessMemory : public PlateSetupFixture {};

TEST_F(BrightnessMemory, ATypeComesBackWithTheBrightnessSetForIt)
{
    TPlatetype refl;
    refl.Name = QStringLiteral("Own");
    refl.Shutter = 5;
    refl.Gain = 66;
    refl.BRPos = 2;
    FrmMain->CREFPlateTypes[0] = refl;
    FrmMain->CREFPlateTypesCount = 1;

    struct Row {
        const char *what;
        QWidget *TFrmMain::*page;
        int type, other; // the type set, and one chosen in between
        int bar;
        bool maxBR;
        int shutter, gain; // the camera with the type chosen again
        const char *led;   // the last LED command ("": none checked)
    };
    // Gain 40, RefGain 30; LED powers: black mean 60, offset 100.
    const Row rows[] = {
        {"Transmission type 2 with Max BR.", &TFrmMain::TransmissionTab, 2, 1, 5, true, 4, 50, ""},
        {"Transmission type 0", &TFrmMain::TransmissionTab, 0, 3, -6, false, 12, 28, ""},
        {"Reflection type 1", &TFrmMain::ReflectionTab, 1, 5, -3, false, 2, 40, "SL0700002D"},
        {"Reflection, customised", &TFrmMain::ReflectionTab, 12, 1, 4, false, 5, 66, "SL07000078"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        switchTo(FrmMain->*r.page);
        choose(r.type);
        FrmMain->BRReflBar->SetPosition(r.bar);
        FrmMain->OverExposeBx->setChecked(r.maxBR);
        choose(r.other);
        choose(r.type);
        EXPECT_EQ(FrmMain->BRReflBar->Position(), r.bar);
        EXPECT_EQ(FrmMain->OverExposeBx->isChecked(), r.maxBR);
        EXPECT_EQ(camera()->Shutter(), r.shutter);
        EXPECT_EQ(camera()->Gain(), r.gain);
        if (*r.led) {
            EXPECT_EQ(lastLedCommand(), r.led);
        }
        // The page switch away and back keeps it as well.
        switchTo(FrmMain->DotShapeTab);
        switchTo(FrmMain->*r.page);
        choose(r.type);
        EXPECT_EQ(FrmMain->BRReflBar->Position(), r.bar);
    }
}

// A stored picture shows the brightness it was captured with on the bar,
// but a load is no setting of the operator's: the type's remembered
// brightness and the camera stay, and the live picture takes the operator's
// brightness back. A picture saved without tags reads as neutral.
TEST_F(BrightnessMemory, ALoadedPictureChangesNoBrightnessSetting)
{
    switchTo(FrmMain->TransmissionTab);
    choose(2);
    FrmMain->BRReflBar->SetPosition(5);
    const int gain = camera()->Gain();
    ASSERT_EQ(ini::KAVR3::ReadBrReflPos(dir.iniPath(), 0, 2).Position, 5);

    struct Row {
        const char *what;
        bool tagged;
        int bar; // shown after the load
    };
    const Row rows[] = {{"captured 20 below the middle", true, -20}, {"saved without tags", false, 0}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        TBitmap picture = testsupport::MakeUniform(1280, 1024, RGB(128, 128, 128));
        if (r.tagged)
            TFrmPreview::SetPPI(picture, 15000, 12, 40, 2, 0, 100, 30, 0, transmission, 0);
        FrmMain->iBild = picture;
        FrmPreview->VideoStatus = 4;
        const QString file = dir.filePath(QStringLiteral("stored.bmp"));
        dialogs.FileNext(file);
        FrmMain->Savebtn->click();
        dialogs.FileNext(file);
        FrmMain->FileOpenBtnClick();
        ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages().front().toStdString();
        EXPECT_EQ(FrmMain->PlateTypeTrans->currentIndex(), 2);
        EXPECT_EQ(FrmMain->BRReflBar->Position(), r.bar);
        EXPECT_EQ(ini::KAVR3::ReadBrReflPos(dir.iniPath(), 0, 2).Position, 5);
        EXPECT_EQ(camera()->Gain(), gain);
        FrmMain->PreviewbtnClick();
        EXPECT_EQ(FrmMain->BRReflBar->Position(), 5);
        EXPECT_EQ(camera()->Gain(), gain);
        dialogs.clear();
    }

    // A type chosen while the bar shows the picture's brightness comes with
    // its own, also when that equals the picture's: the next live picture
    // keeps it instead of the type shown before.
    choose(1);
    FrmMain->BRReflBar->SetPosition(-20);
    choose(2);
    TBitmap picture = testsupport::MakeUniform(1280, 1024, RGB(128, 128, 128));
    TFrmPreview::SetPPI(picture, 15000, 12, 40, 2, 0, 100, 30, 0, transmission, 0);
    FrmMain->iBild = picture;
    FrmPreview->VideoStatus = 4;
    const QString file = dir.filePath(QStringLiteral("stored.bmp"));
    dialogs.FileNext(file);
    FrmMain->Savebtn->click();
    dialogs.FileNext(file);
    FrmMain->FileOpenBtnClick();
    ASSERT_EQ(FrmMain->BRReflBar->Position(), -20);
    choose(1);
    FrmMain->PreviewbtnClick();
    EXPECT_EQ(FrmMain->BRReflBar->Position(), -20);
    EXPECT_EQ(ini::KAVR3::ReadBrReflPos(dir.iniPath(), 0, 2).Position, 5);
}

} // namespace
