// The brightness bar remembered per page and plate type: what the operator
// sets for a type is what the type comes back with, on the Transmission page
// (with "Max BR.") and on the Reflection page, built-in and customised, and
// the camera and LEDs take it.
#include "PlateSetupFixture.h"

#include "Controls.h"

#include <QCheckBox>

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

} // namespace
