// Plate types and the camera set-up per page on the built-in head and the
// simulated camera: one table over pages and plate types (built-in and one
// customised per page), what the frames show, the white reference of a print
// type, and the plate-type label, Customize Plate and auto-measurement steps.
#include "PlateSetupFixture.h"

#include "Analyze_Model.h"
#include "Canvas.h"
#include "IniLayout.h"
#include "Controls.h"
#include "HIST.h"
#include "PlateSetupLogic.h"
#include "PlateTables.h"

#include <QAction>
#include <QFile>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <optional>

namespace {

// Adds nothing to its fixture; the tests use the fixture's switchTo, choose, camera,
// lastLedCommand and INI helpers.
class PlateSetup : public PlateSetupFixture {};

TEST_F(PlateSetup, EveryPageAndPlateTypeSetsCameraLightsAndKeys)
{
    // One customised type per page.
    TPlatetype tr = custom("MyFlexo", 9, 77, false, true, "0040007F");
    // This record's capture index 5 is the capIndex expected in the "TR customised" row.
    tr.Capture = 5;
    tr.EDGE = 3;
    // The light string holds a line break and is no LED string, so the row for this type expects
    // the command built from LEDPwr 33 instead: SL00400021, since 0x21 is 33.
    TPlatetype trBadLight = custom("BadLight", 9, 77, true, true, "0040\r\nESCX");
    trBadLight.LEDPwr = 33;
    TPlatetype refl = custom("MyRefl", 5, 66, true, false, "");
    refl.BRPos = 2;
    refl.isPos = true;
    refl.Capture = 4;
    TPlatetype ds = custom("MyDots", 8, 90, false, false, "10000040");
    ds.BRCont = 2;
    TPlatetype dp = custom("MyPrint", 3, 100, false, true, "");
    dp.CONT = 2;
    // Each page keeps its customised records in its own array and count; the table reaches them at
    // index 8 and 9 on Transmission, 12 on Reflection, 7 on Dot Shape and 4 on the colour page.
    FrmMain->CTRPlateTypes[0] = tr;
    FrmMain->CTRPlateTypes[1] = trBadLight;
    FrmMain->CTRPlateTypesCount = 2;
    FrmMain->CREFPlateTypes[0] = refl;
    FrmMain->CREFPlateTypesCount = 1;
    FrmMain->CDSPlateTypes[0] = ds;
    FrmMain->CDSPlateTypesCount = 1;
    FrmMain->CDPPlateTypes[0] = dp;
    FrmMain->CDPPlateTypesCount = 1;

    // One row per page and type: the flap position, an optional channel, the expected camera
    // shutter, gain, mirror and flip, the last LED command ("" when none is sent) and the INI key
    // the choice writes.
    struct Case {
        const char *what;
        QWidget *TFrmMain::*page;
        int type;
        char flap;
        int channel; // RGBGroup, -1: unchanged
        int shutter, gain;
        bool mirror, flip;
        const char *led;
        int capIndex;
        const char *key;     // [KAVR3] key written with the type (nullptr: none checked)
        int keyValue;
    };
    // Gain 40, RefGain 30, D3Gain 50, RGBGain 46 (+3 on red); LED powers:
    // black mean 3C, offset 64, 3-D 50, red 46, green 32. The built-in
    // Transmission and QVD set-ups leave the LEDs to the page switch ("").
    const Case cases[] = {
        {"TR light flexo", &TFrmMain::TransmissionTab, 0, '1', -1, 12, 40, true, true, "", 0, "TRPLATETYPE", 0},
        {"TR dark flexo", &TFrmMain::TransmissionTab, 3, '1', -1, 4, 40, true, true, "", 0, "TRPLATETYPE", 3},
        {"TR LAMS", &TFrmMain::TransmissionTab, 4, '1', -1, 11, 40, true, true, "", 0, "TRPLATETYPE", 4},
        {"TR customised", &TFrmMain::TransmissionTab, 8, '1', -1, 9, 77, false, true, "SL0040007F", 5, "TRPLATETYPE", 8},
        {"TR customised, light no LED string", &TFrmMain::TransmissionTab, 9, '1', -1, 9, 77, true, true,
         "SL00400021", 0, "TRPLATETYPE", 9},
        {"RF black", &TFrmMain::ReflectionTab, 0, '1', -1, 1, 30, true, true, "SL0700003C", -2, "RFPLATETYPE", 0},
        {"RF dark DLE", &TFrmMain::ReflectionTab, 1, '1', -1, 2, 40, true, true, "SL0700003C", -2, "RFPLATETYPE", 1},
        {"RF medium DLE: tables, not the record", &TFrmMain::ReflectionTab, 2, '1', -1, 4, 30, true, true,
         "SL0700003C", -2, "RFPLATETYPE", 2},
        {"RF empty takes offset NEG", &TFrmMain::ReflectionTab, 4, '1', -1, 6, 30, true, true, "SL07000064", 1,
         "RFPLATETYPE", 5},
        {"RF 11", &TFrmMain::ReflectionTab, 11, '1', -1, 3, 40, true, true, "SL07000064", 1, "RFPLATETYPE", 11},
        {"RF customised", &TFrmMain::ReflectionTab, 12, '1', -1, 5, 66, true, false, "SL0700006E", 4, "RFPLATETYPE",
         12},
        {"DS side view", &TFrmMain::DotShapeTab, 0, '2', -1, 13, 50, false, false, "SL10000050", 0, "D3PLATETYPE", 0},
        {"DS top view, positive", &TFrmMain::DotShapeTab, 1, '1', -1, 11, 50, false, false, "SL00400000", 0,
         "D3PLATETYPE", 1},
        {"DS 5: 32 and 90 degrees", &TFrmMain::DotShapeTab, 5, '2', -1, 2, 50, false, false, "SL16000050", 0,
         "D3PLATETYPE", 5},
        {"DS undercut, side view", &TFrmMain::DotShapeTab, 6, '2', -1, 2, 70, false, false, "SL07000050", 0,
         "D3PLATETYPE", 6},
        {"DS customised", &TFrmMain::DotShapeTab, 7, '2', -1, 8, 90, false, false, "SL10000040", 0, "D3PLATETYPE", 7},
        {"4C R/C", &TFrmMain::ColorTab, 0, '1', 0, 2, 59, true, true, "SL20000046", 0, "C4PLATETYPE", 0},
        {"4C TR", &TFrmMain::ColorTab, 2, '1', 6, 7, 61, true, true, "SL00400000", 0, "C4PLATETYPE", 2},
        {"4C WK without its key", &TFrmMain::ColorTab, 1, '1', 9, 5, 61, true, true, "SL07000096", 0, "C4PLATETYPE",
         1},
        {"4C WT without USEWHITELED", &TFrmMain::ColorTab, 0, '1', 7, 2, 61, true, true, "SL40000032", 0,
         "C4PLATETYPE", 0},
        {"4C customised", &TFrmMain::ColorTab, 4, '1', 0, 3, 100, false, true, "SL20000046", 0, "C4PLATETYPE", 4},
        {"QVD 1", &TFrmMain::QVDtab, 1, '1', -1, 3, 30, true, true, "", 0, "QVDPLATETYPE", 1},
        {"Hole", &TFrmMain::Holepage, 0, '1', -1, 12, 40, true, true, "SL00400000", 0, nullptr, 0},
    };
    // This UCGAIN of 70 is the gain that the "DS undercut, side view" row expects.
    setIni("UNDERCUT", "UCGAIN", "70");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        switchTo(FrmMain->*c.page, c.flap);
        if (c.channel >= 0)
            FrmMain->RGBGroup->setCurrentIndex(c.channel);
        // CapIndex is set to 99 so that the check sees the value the choice writes, not one left
        // over from an earlier row.
        FrmMain->CapIndex = 99;
        // Clearing the head's commands and the dialogs makes lastLedCommand and the message check
        // cover this row only.
        headSim->Commands.clear();
        dialogs.clear();
        // The second argument is true only on the Dot Shape page.
        choose(c.type, c.page == &TFrmMain::DotShapeTab);
        SimCamera *cam = camera();
        ASSERT_NE(cam, nullptr);
        EXPECT_EQ(cam->Shutter(), c.shutter);
        EXPECT_EQ(cam->Gain(), c.gain);
        EXPECT_EQ(cam->Mirror(), c.mirror);
        EXPECT_EQ(cam->Flip(), c.flip);
        EXPECT_EQ(lastLedCommand(), c.led);
        // CapIndex is checked only on the Transmission and Reflection pages.
        if (c.page == &TFrmMain::TransmissionTab || c.page == &TFrmMain::ReflectionTab) {
            EXPECT_EQ(FrmMain->CapIndex, c.capIndex);
        }
        if (c.key) {
            EXPECT_EQ(iniInt("KAVR3", c.key), c.keyValue);
        }
        const std::vector<QString> shownTexts = dialogs.messages();
        // gtest builds the streamed message only on failure, so front() is reached only when the
        // list is not empty.
        EXPECT_TRUE(shownTexts.empty()) << shownTexts.front().toStdString();
        EXPECT_EQ(FrmPreview->VideoStatus, 1); // the camera restarted the live picture
    }
    // The customised records became the pages' current types.
    EXPECT_EQ(FrmMain->CTRPlate.Name, QStringLiteral("BadLight"));
    EXPECT_EQ(FrmMain->CREFPlate.Name, QStringLiteral("MyRefl"));
    EXPECT_EQ(FrmMain->CDSPlate.Name, QStringLiteral("MyDots"));
    EXPECT_EQ(FrmMain->CDPPlate.Name, QStringLiteral("MyPrint"));
}

TEST_F(PlateSetup, StainStartsAtItsCorrectionsShowsZeroAndStainAndIsNotStored)
{
    switchTo(FrmMain->TransmissionTab);
    choose(1);
    // The built-in type 1 is stored under TRPLATETYPE, and choosing the stain type later must
    // leave it at 1.
    ASSERT_EQ(iniInt("KAVR3", "TRPLATETYPE"), 1);
    FrmMain->StainOffset = 3;
    FrmMain->StainGOffset = 5;
    choose(TRStainType);
    // A plate-type change starts from no correction: 14 and Gain + 20.
    EXPECT_EQ(camera()->Shutter(), 14);
    EXPECT_EQ(camera()->Gain(), 60);
    EXPECT_EQ(iniInt("KAVR3", "TRPLATETYPE"), 1);
    // The stain type shows the zeroing and stain controls and hides the capture and analysis
    // buttons.
    for (const char *n : {"Zerobtn", "StainLevelBtn", "StainLabel", "StainRes"})
        EXPECT_TRUE(shown(n)) << n;
    for (const char *n : {"Capturebtn", "Analysebtn", "Alternativebtn", "CalcManbtn", "Fokustestbtn"})
        EXPECT_FALSE(shown(n)) << n;
    // The zeroing's corrections apply when the set-up is re-applied.
    FrmMain->StainOffset = 2;
    FrmMain->StainGOffset = 30;
    // Re-applied with offsets 2 and 30, the shutter and gain become 12 and 70, not the 14 and 60
    // of the plate-type change.
    FrmMain->SetTRCamParameters(false, TRStainType);
    EXPECT_EQ(camera()->Shutter(), 12);
    EXPECT_EQ(camera()->Gain(), 70);

    choose(4); // LAMS: Capture back, the focus test shown
    for (const char *n : {"Capturebtn", "Analysebtn", "Fokustestbtn"})
        EXPECT_TRUE(shown(n)) << n;
    EXPECT_FALSE(shown("Zerobtn"));
}

TEST_F(PlateSetup, BrightnessKeyRestoresTheBarAndMaxBR)
{
    struct Case {
        const char *stored;
        int bar;
        bool maxBR;
    } const cases[] = {{"95", -5, true}, {"80", 35, false}, {"-7", -7, false}, {"", 0, false}};
    switchTo(FrmMain->ColorTab);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        setIni("KAVR3", "BRREFLPOSD0", c.stored);
        // Calling the change handler again re-reads the key on each pass.
        FrmMain->PlateTypeTransChange(FrmMain->PlateTypeTrans);
        EXPECT_EQ(FrmMain->BRReflBar->Position(), c.bar);
        EXPECT_EQ(FrmMain->OverExposeBx->isChecked(), c.maxBR);
    }
    // Transmission takes it too, "Max BR." with its three shutter steps.
    setIni("KAVR3", "BRREFLPOSA1", "95");
    switchTo(FrmMain->TransmissionTab);
    choose(1);
    EXPECT_EQ(FrmMain->BRReflBar->Position(), -5);
    EXPECT_TRUE(FrmMain->OverExposeBx->isChecked());
    EXPECT_EQ(camera()->Shutter(), 7);
    EXPECT_EQ(camera()->Gain(), 30);
    EXPECT_EQ(iniInt("KAVR3", "BRREFLPOSA1"), 95);
}

TEST_F(PlateSetup, CustomisedRecordsReachThePageControls)
{
    // A customised transmission record with every filter flag set and non-zero bar values, so each
    // value can be traced to its control.
    TPlatetype tr = custom("Filters", 9, 77, true, true, "");
    tr.OVExp = true;
    tr.Smooth = true;
    tr.Fuzzy = true;
    tr.SuST = true;
    tr.HDRCIc = 2;
    tr.BR = -40;
    tr.CONT = 12;
    tr.EDGE = 7;
    FrmMain->CTRPlateTypes[0] = tr;
    FrmMain->CTRPlateTypesCount = 1;
    switchTo(FrmMain->TransmissionTab);
    choose(8);
    EXPECT_TRUE(FrmMain->OverExposeBx->isChecked());
    EXPECT_TRUE(FrmMain->FFTBx->isChecked());
    EXPECT_TRUE(FrmMain->fuzzybx->isChecked());
    EXPECT_TRUE(FrmMain->SuSTbx->isChecked());
    EXPECT_TRUE(FrmMain->TRHDRCbx->isChecked());
    // HDRCIc 2 both checks the HDRC box and writes TRHDRC as "1".
    EXPECT_EQ(iniText("KAVR3", "TRHDRC"), QStringLiteral("1"));
    EXPECT_EQ(FrmMain->TrBrBar->Position(), -40);
    EXPECT_EQ(FrmMain->TRContBar->Position(), 12);
    EXPECT_EQ(FrmMain->TREdgeBar->Position(), 7);
    // The record's BR reaches TrBrBar, while BRReflBar stays at 0.
    EXPECT_EQ(FrmMain->BRReflBar->Position(), 0);
    // A built-in type clears them again.
    choose(1);
    for (QCheckBox *b : {FrmMain->OverExposeBx, FrmMain->FFTBx, FrmMain->SuSTbx, FrmMain->TRHDRCbx})
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    EXPECT_EQ(FrmMain->TrBrBar->Position(), 0);
    EXPECT_EQ(FrmMain->TREdgeBar->Position(), 0);

    // A negative index re-applies the page's current record without copying a new one.
    FrmMain->CTRPlate = custom("Current", 6, 88, false, false, "00400010");
    headSim->Commands.clear();
    FrmMain->SetTRCamParameters(false, -1);
    EXPECT_EQ(camera()->Shutter(), 6);
    EXPECT_EQ(camera()->Gain(), 88);
    EXPECT_FALSE(camera()->Mirror());
    // The command is "SL" followed by the current record's own LED string.
    EXPECT_EQ(lastLedCommand(), QStringLiteral("SL00400010"));
    EXPECT_EQ(FrmMain->CTRPlate.Name, QStringLiteral("Current"));
}

TEST_F(PlateSetup, HoleWithTheFlapOpenWarnsAndSetsUpAllTheSame)
{
    // Flap '2' on the Hole page makes the plate-type choice show LangMessage(9) exactly once, and
    // the set-up still goes on to shutter 12 and its LED command.
    switchTo(FrmMain->Holepage, '2');
    dialogs.clear();
    headSim->Commands.clear();
    choose(0);
    EXPECT_EQ(dialogs.messages(), std::vector<QString>{LangMessage(9)});
    EXPECT_EQ(camera()->Shutter(), 12);
    EXPECT_EQ(lastLedCommand(), QStringLiteral("SL00400000"));
}

TEST_F(PlateSetup, ReflectionSharpnessAndPolarity)
{
    switchTo(FrmMain->ReflectionTab);
    // Type 6 selects the POS button and sharpness 0, and type 0 selects NEG and sharpness 0.004.
    choose(6); // Offset POS
    EXPECT_TRUE(FrmMain->POSRbtn->isChecked());
    EXPECT_DOUBLE_EQ(ImgSharpness, 0.0);
    choose(0);
    EXPECT_TRUE(FrmMain->NEGRBtn->isChecked());
    EXPECT_DOUBLE_EQ(ImgSharpness, 0.004);
    // The brightness text shows the contrast first and ends in " B=0" for the bar at rest.
    EXPECT_TRUE(FrmMain->BRREFLValue->text().startsWith(QStringLiteral("C=")));
    EXPECT_TRUE(FrmMain->BRREFLValue->text().endsWith(QStringLiteral(" B=0")));
    // QVD types take their sharpness from the INI, the reflection table by default.
    setIni("KAVR3", "QVDSHARP2", "250");
    switchTo(FrmMain->QVDtab);
    choose(1);
    EXPECT_DOUBLE_EQ(ImgSharpness, 0.004);
    choose(2);
    // The stored QVDSHARP2 of 250 reads as a sharpness of 0.025 for QVD type 2.
    EXPECT_DOUBLE_EQ(ImgSharpness, 0.025);
    EXPECT_EQ(camera()->Shutter(), 2);
}

TEST_F(PlateSetup, DotShapeTopViewUndercutAndAngle)
{
    // A top-view band from 400 to 600, and an angle of 1250 that reads as 12.5 degrees.
    setIni("UNDERCUT", "TOPVIEWY1", "400");
    setIni("UNDERCUT", "TOPVIEWY2", "600");
    setIni("UNDERCUT", "TOPVIEWYANGLE", "1250");
    switchTo(FrmMain->DotShapeTab, '1');
    // A white 1000 x 1000 picture, so the circle drawn by the choice can be checked pixel by
    // pixel.
    FrmMain->ImgshapePicture.SetSize(1000, 1000);
    FrmMain->ImgshapePicture.Image().fill(Qt::white);
    choose(1, true);
    EXPECT_EQ(lastLedCommand(), QStringLiteral("SL00400000"));
    EXPECT_DOUBLE_EQ(FrmMain->UCAngle, 12.5);
    EXPECT_EQ(FrmMain->UCFrame.X, 400);
    EXPECT_EQ(FrmMain->UCFrame.Y, 600);
    // The top-view circle around (500, 500), radius 10.
    EXPECT_EQ(FrmMain->ImgshapePicture.Canvas().GetPixel(490, 500), clBlack);
    EXPECT_EQ(FrmMain->ImgshapePicture.Canvas().GetPixel(500, 500), clWhite);
    EXPECT_FALSE(FrmMain->ShapeView); // flap at '1' with a band set

    // The undercut type: shutter 1 when the page shows the top view, else 2.
    struct {
        bool shapeView;
        int shutter;
    } const uc[] = {{true, 1}, {false, 2}};
    // The undercut type's shutter depends only on ShapeView here: 1 with the top view and 2
    // without it.
    for (const auto &u : uc) {
        FrmMain->ShapeView = u.shapeView;
        FrmMain->PlateType3DCombo->setCurrentIndex(D3UndercutType);
        FrmMain->Set3DCamParameters(true, D3UndercutType);
        EXPECT_EQ(camera()->Shutter(), u.shutter) << u.shapeView;
    }

    // "T" checked in the side view: the transmission LED at 260, clamped to FF.
    switchTo(FrmMain->DotShapeTab, '2');
    FrmMain->TransCheckBox->setChecked(true);
    choose(0, true);
    EXPECT_EQ(lastLedCommand(), QStringLiteral("SL004000FF"));
    FrmMain->TransCheckBox->setChecked(false);

    // An angle that is not a number reads 0.
    for (const char *text : {"abc", "12x", ""}) {
        setIni("UNDERCUT", "TOPVIEWYANGLE", text);
        choose(0, true);
        EXPECT_DOUBLE_EQ(FrmMain->UCAngle, 0.0) << text;
    }
    // A negative angle is read as it stands.
    EXPECT_DOUBLE_EQ(TopViewAngleHundredths(QStringLiteral("-350")), -350.0);
    // The customised weight type reaches the spin edit.
    TPlatetype ds = custom("MyDots", 8, 90, false, false, "");
    ds.BRCont = 2;
    FrmMain->CDSPlateTypes[0] = ds;
    FrmMain->CDSPlateTypesCount = 1;
    switchTo(FrmMain->DotShapeTab, '2');
    choose(7, true);
    // The customised record's BRCont of 2 reaches BRSpin.
    EXPECT_EQ(FrmMain->BRSpin->Value(), 2);
}

TEST_F(PlateSetup, ColorLedPowersPerPrintType)
{
    // INI LED powers for red 90, K 33 and white 40, with the white LED in use.
    setIni("KAVR3", "LEDPWRRL1", "90");
    setIni("KAVR3", "LEDPWRKL1", "33");
    setIni("KAVR3", "USEWHITELED", "1");
    setIni("KAVR3", "LEDPWRWL1", "40");
    struct Case {
        int channel;
        const char *led;
    } const cases[] = {{0, "SL2000005A"}, {9, "SL07000021"}, {7, "SL07000028"}, {2, "SL80000022"}};
    for (const Case &c : cases) {
        switchTo(FrmMain->ColorTab);
        FrmMain->RGBGroup->setCurrentIndex(c.channel);
        choose(1);
        EXPECT_EQ(lastLedCommand(), c.led) << c.channel;
    }
    // A customised print type with its own LED string sends that alone.
    TPlatetype dp = custom("Lit", 3, 100, true, true, "80000010");
    FrmMain->CDPPlateTypes[0] = dp;
    FrmMain->CDPPlateTypesCount = 1;
    switchTo(FrmMain->ColorTab);
    FrmMain->RGBGroup->setCurrentIndex(0);
    choose(4);
    // A customised type with its own LED string sends that string prefixed by SL, without the INI
    // powers.
    EXPECT_EQ(lastLedCommand(), QStringLiteral("SL80000010"));
}

TEST_F(PlateSetup, WhiteReferenceOfThePrintType)
{
    // Writes a small bitmap of one colour, so that the first pixel of the loaded reference shows
    // which file was read.
    auto writeBmp = [this](const QString &name, QRgb colour) {
        TBitmap b(8, 4);
        b.Image().fill(colour);
        b.SaveToFile(dir.filePath(name));
    };
    // The customised names: a plain one, and ones that would leave the folder.
    const char *names[] = {"Gloss", "../Gloss", "sub/Gloss", "C:Gloss"};
    for (size_t i = 0; i < 4; ++i)
        FrmMain->CDPPlateTypes[i] = custom(names[i], 3, 100, true, true, "");
    FrmMain->CDPPlateTypesCount = 4;
    writeBmp(QStringLiteral("BKRGB1.bmp"), qRgb(10, 10, 10));
    writeBmp(QStringLiteral("BKRGBGloss.bmp"), qRgb(20, 20, 20));
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    // sub/Gloss.bmp has grey 99, a value that must never appear, which proves that a path-like
    // name is not followed.
    writeBmp(QStringLiteral("sub/Gloss.bmp"), qRgb(99, 99, 99));
    struct Case {
        int type;
        std::optional<int> grey; // nullopt: white, 1280 x 1024
    };
    auto run = [this](const Case &c) {
        switchTo(FrmMain->ColorTab);
        choose(c.type);
        const QColor p = FrmMain->bRGBBild.Image().pixelColor(0, 0);
        if (c.grey) {
            EXPECT_EQ(p.red(), *c.grey) << c.type;
        } else {
            EXPECT_EQ(p, QColor(Qt::white)) << c.type;
        }
    };
    // Type 1 reads BKRGB1.bmp (10); type 0 has no file and no fallback yet, so it gets white at
    // 1280 x 1024; type 4, "Gloss", reads BKRGBGloss.bmp (20).
    for (const Case &c : {Case{1, 10}, Case{0, std::nullopt}, Case{4, 20}})
        run(c);
    // With BKRGB.bmp present it is the fallback, also for names that are paths.
    writeBmp(QStringLiteral("BKRGB.bmp"), qRgb(50, 50, 50));
    // With BKRGB.bmp present, type 0 and the path-like types 5 to 7 all read grey 50, never the 99
    // of sub/Gloss.bmp, while type 4 still reads its own 20.
    for (const Case &c : {Case{0, 50}, Case{5, 50}, Case{6, 50}, Case{7, 50}, Case{4, 20}})
        run(c);
    EXPECT_TRUE(dialogs.shown().empty());
    // A damaged reference is reported; BKRGB.bmp stands in and the print type is set up.
    QFile bad(dir.filePath(QStringLiteral("BKRGB2.bmp")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("BM not a bitmap");
    bad.close();
    // The damaged BKRGB2.bmp gives one dialog and the fallback's 50, and shutter 1 shows that the
    // camera set-up still ran.
    run(Case{2, 50});
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(camera()->Shutter(), 1);
}

TEST(PlateTables, WhiteReferenceNames)
{
    const QString home = QStringLiteral("/prog");
    struct Case {
        int n;
        const char *item;
        const char *file;
    } const cases[] = {
        {0, "Coated", "/prog/BKRGB0.bmp"},    {3, "Offset", "/prog/BKRGB3.bmp"},
        {4, "Gloss", "/prog/BKRGBGloss.bmp"}, {5, "..", ""},
        {5, "a/b", ""},                      {5, "a\\b", ""},
        {5, "C:x", ""},                      {5, "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BKRGBFileName(home, c.n, QString::fromLatin1(c.item)), QString::fromLatin1(c.file)) << c.item;
    EXPECT_EQ(BKRGBDefaultFileName(home), QStringLiteral("/prog/BKRGB.bmp"));
}

TEST(PlateTables, ChannelLeds)
{
    TChannelLedPowers p;
    p.R = 1, p.G = 2, p.B = 3, p.White = 4, p.W = 5, p.A = 6, p.K = 7;
    // Channels 4 and 5 use the White power; 8 and 9 use A and K; channel 6 gets mask 0x0040 with
    // power 0; channels 1, 3 and 7 share green's 0x4000.
    const TLedSetting expected[] = {{0x2000, 1}, {0x4000, 2}, {0x8000, 3}, {0x4000, 2}, {0x0700, 4},
                                    {0x0700, 4}, {0x0040, 0}, {0x4000, 2}, {0x0700, 6}, {0x0700, 7}};
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(ChannelLed(c, p, 99), expected[c]) << c;
    // Outside 0 to 9, as at 10 and -1, the result is mask 0x0700 with the default power passed in.
    EXPECT_EQ(ChannelLed(10, p, 99), (TLedSetting{0x0700, 99}));
    EXPECT_EQ(ChannelLed(-1, p, 10), (TLedSetting{0x0700, 10}));
    p.UseWhiteLed = true;
    // With UseWhiteLed set, channel 7 turns from green's setting to 0x0700 with the W power, 5,
    // rather than White, 4.
    EXPECT_EQ(ChannelLed(7, p, 99), (TLedSetting{0x0700, 5}));
}

TEST(PlateTables, LedStringsAreEightHexDigits)
{
    // Exactly eight hex digits in either case are accepted; a shorter or longer text, control
    // characters, a non-hex letter or a space are refused.
    for (const char *ok : {"00400000", "070000FF", "abcdef09"})
        EXPECT_TRUE(HeadProtocol::IsLedString(QString::fromLatin1(ok))) << ok;
    for (const char *bad : {"", "0040000", "004000000", "0040\r\n00", "0040000G", "00400 00"})
        EXPECT_FALSE(HeadProtocol::IsLedString(QString::fromLatin1(bad))) << bad;
}

TEST_F(PlateSetup, ALightThatIsNoLedStringNeverReachesTheLine)
{
    headSim->Commands.clear();
    // The invalid string sends nothing, and only the valid one reaches the head, prefixed with SL.
    FrmRS->SetLEDString(QStringLiteral("0040\r\n\x1bSL"));
    FrmRS->SetLEDString(QStringLiteral("0700002A"));
    ASSERT_EQ(headSim->Commands.size(), 1);
    EXPECT_EQ(headSim->Commands[0], QStringLiteral("SL0700002A"));
}

// ---- what the frames show --------------------------------------------------------

TEST_F(PlateSetup, FramesFollowThePlateType)
{
    // One film: the dark flexo type exposes longer than the light one.
    sim->Settings()->scene.kind = SimSceneKind::Halftone;
    // A halftone with 70 percent dot area, the same film measured under both types.
    sim->Settings()->scene.dotArea = 0.7;
    switchTo(FrmMain->TransmissionTab);
    choose(0);
    const double light = frameMean();
    choose(3);
    const double dark = frameMean();
    // The dark type's frame mean must be more than 20 above the light type's.
    EXPECT_GT(dark, light + 20);

    // Paper under the ring (light DLE plates: 60 + 5 x bar): brighter as the bar rises.
    sim->Settings()->scene.kind = SimSceneKind::Paper;
    switchTo(FrmMain->ReflectionTab);
    choose(3);
    // Starting at -1 makes the first step pass against any mean of 5 or more; each later step must
    // raise the mean by more than 5.
    double last = -1;
    for (int pos : {-11, -9, -7}) {
        FrmMain->BRReflBar->SetPosition(pos);
        const double m = frameMean();
        EXPECT_GT(m, last + 5) << pos;
        last = m;
    }

    // "R/C" lights only red; the monochrome camera shows it in every byte.
    switchTo(FrmMain->ColorTab);
    FrmMain->RGBGroup->setCurrentIndex(0);
    choose(0);
    const auto m = frameMeans();
    // 0x2000 is channel 0's mask in the ChannelLed table above.
    EXPECT_EQ(head.LedMask(), 0x2000);
    EXPECT_GT(m[2], 40);
    // All three bytes of each pixel lie within 1 of each other, as the mono camera repeats one
    // value.
    EXPECT_NEAR(m[0], m[2], 1);
    EXPECT_NEAR(m[1], m[2], 1);
}

// ---- the label, the menu command and the auto measurement -----------------------------

TEST_F(PlateSetup, PlateTypeLabelOpensTheHistogramOnlyWithTheServiceSwitch)
{
    int opened = 0;
    // Queues a zero-delay timer which, if the histogram window exists, counts it, checks that it
    // is modal and rejects it; with a modal window the timer fires inside that window's event
    // loop.
    auto closeSoon = [&opened] {
        QTimer::singleShot(0, [&opened] {
            if (HistFrm) {
                ++opened;
                EXPECT_TRUE(HistFrm->isModal());
                HistFrm->reject();
            }
        });
    };
    setIni("KAVR3", "CALMANON", "1");
    closeSoon();
    FrmMain->PlateTypeLabelClick(FrmMain->PlateTypeLabel);
    // With CALMANON 1 nothing opens, and processEvents runs the queued timer, which then finds no
    // window.
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 0);
    setIni("KAVR3", "CALMANON", QString::number(ini::ServiceValue));
    closeSoon();
    // With the service value the click opens the window modally and returns only after the timer
    // rejects it, after which HistFrm is back to nullptr.
    FrmMain->PlateTypeLabelClick(FrmMain->SubstrateLabel);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(HistFrm, nullptr);
}

TEST_F(PlateSetup, CustomizePlateShowsTheDialogOnTheFirstThreePages)
{
    int previews = 0;
    QObject::connect(FrmMain->Previewbtn, &QPushButton::clicked, [&previews] { ++previews; });
    struct Case {
        QWidget *TFrmMain::*page;
        bool dialog;
    } const cases[] = {{&TFrmMain::TransmissionTab, true}, {&TFrmMain::DotShapeTab, true},
                       {&TFrmMain::ColorTab, false}};
    for (const Case &c : cases) {
        CustomPlateSetting->hide();
        switchTo(FrmMain->*c.page);
        // Status 4 is not live, so opening the dialog is expected to start the preview by clicking
        // Previewbtn once.
        FrmPreview->VideoStatus = 4;
        previews = 0;
        FrmMain->CustomizePlate1->trigger();
        // A page without the dialog says why and starts nothing.
        EXPECT_EQ(previews, c.dialog ? 1 : 0);
        EXPECT_EQ(!CustomPlateSetting->isHidden(), c.dialog);
    }
    FrmPreview->VideoStatus = 2; // live: no new start
    previews = 0;
    FrmMain->CustomizePlate1Click(nullptr);
    EXPECT_EQ(previews, 0);
}

TEST_F(PlateSetup, AutoMeasurementFirstStepArmsOneFrameAndTheSecondStep)
{
    switchTo(FrmMain->TransmissionTab);
    choose(1);
    FrmMain->GDensity = 0.7;
    FrmMain->DotAreaResult->setText(QStringLiteral("12.3%"));
    // Timer2 is stopped first so that the test can see the first step start it.
    FrmMain->Timer2->stop();
    // The first step clears GDensity and the dot-area text, restarts the picture (status 1),
    // starts Timer2 and leaves Timer1 at 10000 milliseconds.
    FrmMain->Timer1Timer();
    EXPECT_EQ(FrmMain->GDensity, 0);
    EXPECT_EQ(FrmMain->DotAreaResult->text(), QStringLiteral("- -.-%"));
    EXPECT_EQ(FrmPreview->VideoStatus, 1);
    EXPECT_TRUE(FrmMain->Timer2->isActive());
    EXPECT_EQ(FrmMain->Timer1->interval(), 10000);
}

} // namespace
