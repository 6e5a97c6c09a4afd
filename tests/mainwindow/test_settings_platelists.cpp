// The settings dialog's customised plate-type lists on the built-in device:
// "+" and "-", names that cannot become file names, the list files the main
// window loads and saves, and a type added, listed after a restart and removed.
#include "SettingsFixture.h"

#include "Analyze_Model.h"
#include "Controls.h"
#include "CustomPlate.h"
#include "IniLayout.h"
#include "PlateTypeKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

class PlateLists : public StartedMainWindow {
protected:
    void add(int list, const QString &name)
    {
        dialogs.InputNext(name);
        FrmSettings->AddCustomPlateType(list);
    }
};

TEST_F(PlateLists, PlusStoresReplacesAndRefuses)
{
    page(FrmMain->TransmissionTab);
    add(0, "Film A");
    ASSERT_EQ(FrmMain->CTRPlateTypesCount, 1);
    EXPECT_EQ(FrmSettings->CTrPlateTypes->item(0)->text(), "Film A");
    EXPECT_EQ(dialogs.shown().front().caption, "New Plate Type");
    EXPECT_EQ(dialogs.shown().front().text, "Plate Type");
    EXPECT_TRUE(dir.readFile("TRPLATETYPES.txt").startsWith("Film A\t"));
    // Not yet in the combo, which the Settings command refills: nothing selected.
    EXPECT_EQ(FrmMain->PlateTypeTrans->currentIndex(), -1);

    // The same name again: No keeps the stored type, Yes replaces it in place.
    CustomPlateSetting->HDRCicEdit->SetValue(7);
    dialogs.AnswerNext(IDNO);
    add(0, "Film A");
    EXPECT_EQ(FrmMain->CTRPlateTypes[0].HDRCIc, 1);
    dialogs.AnswerNext(IDYES);
    add(0, "Film A");
    EXPECT_EQ(FrmMain->CTRPlateTypesCount, 1);
    EXPECT_EQ(FrmMain->CTRPlateTypes[0].HDRCIc, 7);
    EXPECT_EQ(dialogs.messages().back(), "This plate type exists already. Replace it?");

    // A name becomes a file name and a list line.
    dialogs.clear();
    // A name the list files' code page can not hold would be stored altered.
    for (const char *bad : {"", "a/b", "a\\b", "..", "x..y", "tab\there", "line\nbreak", "C:x",
                            "Fl\xC3\xA4" "che \xE6\x97\xA5\xE6\x9C\xAC"}) {
        add(0, QString::fromUtf8(bad));
        EXPECT_EQ(FrmMain->CTRPlateTypesCount, 1) << bad;
    }
    EXPECT_EQ(dialogs.messages().size(), 9u);
    EXPECT_TRUE(dialogs.messages().back().endsWith("holds characters the plate-type lists can not store."));
    dialogs.CancelNextInput();
    FrmSettings->AddCustomPlateType(0);
    EXPECT_EQ(FrmMain->CTRPlateTypesCount, 1);
    EXPECT_TRUE(dialogs.allScriptUsed());
}

TEST_F(PlateLists, FullListsAndTheReflectionCamera)
{
    for (int i = 0; i < 32; ++i)
        FrmMain->CTRPlateTypes[i].Name = QStringLiteral("T%1").arg(i);
    FrmMain->CTRPlateTypesCount = 32;
    dialogs.InputNext("one more");
    FrmSettings->AddCustomPlateType(0);
    EXPECT_EQ(FrmMain->CTRPlateTypesCount, 32);
    EXPECT_FALSE(dialogs.allScriptUsed()); // not even asked

    dialogs.clear();
    page(FrmMain->ReflectionTab);
    FrmPreview->DriverStatus = 0; // no running camera: nothing to take the type from
    EXPECT_FALSE(FrmSettings->AddCustomPlateType(1));
    // Not asked for a name, but told why.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.messages().size(), 1u);
    FrmPreview->DriverStatus = 2;
    dialogs.InputNext("Refl");
    FrmSettings->AddCustomPlateType(1);
    EXPECT_EQ(FrmMain->CREFPlateTypesCount, 1);
    EXPECT_EQ(FrmMain->CREFPlateTypes[0].page, 1);
}

TEST_F(PlateLists, PrintTypesTakeThe4ColorState)
{
    page(FrmMain->ColorTab);
    FrmMain->RGBGroup->setCurrentIndex(2);
    FrmMain->DensTHbar->SetPosition(6);
    FrmMain->fuzzybx->setChecked(true);
    FrmRS->Light = QStringLiteral("20000040");
    add(3, "Coated");
    ASSERT_EQ(FrmMain->CDPPlateTypesCount, 1);
    const TPlatetype &p = FrmMain->CDPPlateTypes[0];
    EXPECT_EQ(dialogs.shown().front().caption, "New Print Type");
    EXPECT_EQ(p.page, 3);
    EXPECT_EQ(p.Capture, 2);
    EXPECT_EQ(p.BR, 6);
    EXPECT_TRUE(p.Fuzzy);
    EXPECT_EQ(p.Light, "20000040");
    EXPECT_EQ(p.LEDPwr, 0x40); // the light's own power
    EXPECT_EQ(p.HDRCIc, 1);
    EXPECT_TRUE(p.Mirror);
    EXPECT_FALSE(p.Smooth || p.OVExp || p.SuST || p.isPos);
}

TEST_F(PlateLists, ListsLoadWithTheirPagesMirrorAndAFailedSaveIsReported)
{
    const QByteArray line = "Name\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t\t0\t0\t0\t0\t0\t0\t0\t0\t\r\n";
    for (const char *f : {"TRPLATETYPES.txt", "REFPLATETYPES.txt", "D3PLATETYPES.txt", "PRINTTYPES.txt"})
        dir.writeFile(QString::fromLatin1(f), line);
    FrmMain->LoadCustomizedPT();
    EXPECT_TRUE(FrmMain->CTRPlateTypes[0].Mirror && FrmMain->CTRPlateTypes[0].Flip);
    EXPECT_TRUE(FrmMain->CREFPlateTypes[0].Mirror && FrmMain->CREFPlateTypes[0].Flip);
    EXPECT_FALSE(FrmMain->CDSPlateTypes[0].Mirror || FrmMain->CDSPlateTypes[0].Flip);
    // Print types: the 4Color page and its white reference are mirrored.
    EXPECT_TRUE(FrmMain->CDPPlateTypes[0].Mirror && FrmMain->CDPPlateTypes[0].Flip);

    QFile::remove(dir.filePath("TRPLATETYPES.txt"));
    QDir().mkpath(dir.filePath("TRPLATETYPES.txt")); // cannot be written
    FrmMain->CREFPlateTypesCount = 0;
    FrmMain->SaveCustomizedPT();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages().front().contains("TRPLATETYPES.txt"));
    EXPECT_TRUE(dir.readFile("REFPLATETYPES.txt").isEmpty()); // the others are still saved
}

TEST_F(PlateLists, EditedOnlyOnTheirPage)
{
    page(FrmMain->DotShapeTab);
    FrmSettings->FormActivate();
    EXPECT_TRUE(FrmSettings->CDSPlateTypes->isEnabled());
    EXPECT_TRUE(FrmSettings->D3Plusbtn->isEnabled());
    EXPECT_FALSE(FrmSettings->CTrPlateTypes->isEnabled());
    EXPECT_FALSE(FrmSettings->TRMinusbtn->isEnabled());
    EXPECT_FALSE(FrmSettings->PrintPlusbtn->isEnabled());
}

TEST_F(PlateLists, AddedTypeIsListedAfterARestartAndRemoved)
{
    FrmMain->SetActivePage(FrmMain->TransmissionTab);
    FrmMain->ImgPageControlChange(nullptr);
    settings([this] {
        dialogs.InputNext("Kodak NX");
        FrmSettings->TRPlusbtn->click();
        FrmSettings->okbtn->click();
    });
    EXPECT_GE(FrmMain->PlateTypeTrans->findText("Kodak NX"), 8);
    EXPECT_EQ(FrmMain->PlateTypeTrans->count(), 9);

    // A new main window on the same folder lists it.
    freeWindows();
    start();
    EXPECT_EQ(FrmMain->CTRPlateTypesCount, 1);
    EXPECT_EQ(FrmMain->PlateTypeTrans->itemText(8), "Kodak NX");
    EXPECT_TRUE(FrmMain->CTRPlateTypes[0].Mirror);

    settings([] {
        FrmSettings->CTrPlateTypes->setCurrentRow(0);
        FrmSettings->TRMinusbtn->click();
        EXPECT_EQ(FrmSettings->CTrPlateTypes->count(), 0);
        FrmSettings->okbtn->click();
    });
    EXPECT_EQ(FrmMain->PlateTypeTrans->findText("Kodak NX"), -1);
    EXPECT_TRUE(dir.readFile("TRPLATETYPES.txt").isEmpty());
}


// A type stored again under its name keeps the brightness and LED powers
// kept for its place; a new one starts without them. The first customised
// type of a list (place 0) and a later one, on the Transmission list and the
// print-type list (which keeps LED powers too).
TEST_F(PlateLists, ReplacingATypeKeepsItsBrightnessAndPowers)
{
    struct Row {
        QWidget *TFrmMain::*page;
        int list;
        int place; // 0: the first customised type
    } rows[] = {{&TFrmMain::TransmissionTab, 0, 0},
                {&TFrmMain::TransmissionTab, 0, 1},
                {&TFrmMain::ColorTab, 3, 0},
                {&TFrmMain::ColorTab, 3, 1}};
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << "list " << r.list << " place " << r.place);
        page(FrmMain->*r.page);
        for (int k = 0; k <= r.place; ++k)
            add(r.list, QStringLiteral("T%1").arg(k));
        const int n = platekeys::FirstCustomIndex(r.list) + r.place;
        QStringList keys{ini::KAVR3::BRREFLPOS(r.list, n).Key};
        if (r.list == 3)
            for (char led : {'R', 'G', 'B', 'W', 'K'})
                keys << ini::KAVR3::LEDPWRL(led, n).Key;
        for (const QString &k : keys)
            setIni("KAVR3", k.toLatin1().constData(), QStringLiteral("17"));
        int &count = r.list == 0 ? FrmMain->CTRPlateTypesCount : FrmMain->CDPPlateTypesCount;
        dialogs.AnswerNext(IDYES);
        add(r.list, QStringLiteral("T%1").arg(r.place));
        // Replaced in its place, not added.
        EXPECT_EQ(count, r.place + 1);
        for (const QString &k : keys)
            EXPECT_EQ(iniText("KAVR3", k.toLatin1().constData()), QStringLiteral("17")) << k.toStdString();
        // A new type in the next place starts without what the INI held there.
        const int next = n + 1;
        setIni("KAVR3", ini::KAVR3::BRREFLPOS(r.list, next).Key.toLatin1().constData(), QStringLiteral("9"));
        add(r.list, QStringLiteral("New%1").arg(r.place));
        EXPECT_EQ(iniText("KAVR3", ini::KAVR3::BRREFLPOS(r.list, next).Key.toLatin1().constData()), QStringLiteral("?"));
        // Empty lists for the next row.
        FrmMain->CTRPlateTypesCount = FrmMain->CDPPlateTypesCount = 0;
        dialogs.clear();
    }
}

// A stored calibration gain re-bases the customised types of all four lists
// (the print types as well) by the gain's change.
TEST_F(PlateLists, AStoredGainReBasesEveryList)
{
    TPlateTypeList *lists[4] = {&FrmMain->CTRPlateTypes, &FrmMain->CREFPlateTypes, &FrmMain->CDSPlateTypes,
                                &FrmMain->CDPPlateTypes};
    int *counts[4] = {&FrmMain->CTRPlateTypesCount, &FrmMain->CREFPlateTypesCount, &FrmMain->CDSPlateTypesCount,
                      &FrmMain->CDPPlateTypesCount};
    for (int l = 0; l < 4; ++l) {
        *counts[l] = 2;
        (*lists[l])[0].Gain = 40 + l;
        (*lists[l])[1].Gain = 20 + l;
        (*lists[l])[2].Gain = 99; // beyond the count: no type
    }
    Gain = 32;
    FrmMain->SetGainBase(37);
    EXPECT_EQ(Gain, 37);
    for (int l = 0; l < 4; ++l) {
        SCOPED_TRACE(l);
        EXPECT_EQ((*lists[l])[0].Gain, 45 + l);
        EXPECT_EQ((*lists[l])[1].Gain, 25 + l);
        EXPECT_EQ((*lists[l])[2].Gain, 99);
    }
}

} // namespace
