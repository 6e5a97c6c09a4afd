// Deleting a customised plate type in the settings ("-"): the INI keys named
// by a type's place in its page's combo (brightness memory, the reflection
// sharpness, a print type's LED powers) go with the deleted type, every other
// type keeps its own, and the page keeps the type that was chosen.
#include "SettingsFixture.h"

#include "Analyze_Model.h"
#include "Controls.h"
#include "PlateTypeKeys.h"
#include "Profile.h"
#include "TempProgramDir.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

namespace {

class DeleteType : public StartedMainWindow {
protected:
    void choose(int index)
    {
        FrmMain->PlateTypeTrans->setCurrentIndex(index);
        FrmMain->PlateTypeTransChange(FrmMain->PlateTypeTrans);
    }
    // Settings, "-" on row `row` of the list, OK.
    void deleteRow(int list, int row)
    {
        settings([list, row] {
            QListWidget *box = FrmSettings->CustomListBox(list);
            box->setCurrentRow(row);
            QPushButton *minus[4] = {FrmSettings->TRMinusbtn, FrmSettings->REFMinusbtn, FrmSettings->D3Minusbtn,
                                     FrmSettings->PrintMinusbtn};
            minus[list]->click();
            FrmSettings->okbtn->click();
        });
    }
    QString key(const QString &name) { return iniText("KAVR3", qPrintable(name)); }
};

TEST_F(DeleteType, TheDeletedTypeTakesItsKeysAndTheOthersKeepTheirs)
{
    struct Row {
        const char *what;
        QWidget *TFrmMain::*page;
        int list, first;             // the list and the combo index of its first customised type
        QStringList families;        // the keys named by the combo index
        const char *remembered;      // the page's remembered choice
    };
    const Row rows[] = {
        {"Transmission", &TFrmMain::TransmissionTab, 0, 8, {"BRREFLPOSA"}, "TRPLATETYPE"},
        {"Reflection", &TFrmMain::ReflectionTab, 1, 12, {"BRREFLPOSB", "IMGSHARP"}, "RFPLATETYPE"},
        {"4Color", &TFrmMain::ColorTab, 3, 4,
         {"BRREFLPOSD", "LEDPWRRL", "LEDPWRGL", "LEDPWRBL", "LEDPWRWL", "LEDPWRKL"}, "C4PLATETYPE"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        TFrmMain &m = *FrmMain;
        TPlateTypeList *lists[4] = {&m.CTRPlateTypes, &m.CREFPlateTypes, &m.CDSPlateTypes, &m.CDPPlateTypes};
        int *counts[4] = {&m.CTRPlateTypesCount, &m.CREFPlateTypesCount, &m.CDSPlateTypesCount,
                          &m.CDPPlateTypesCount};
        for (int t = 0; t < 3; ++t) {
            TPlatetype p;
            p.Name = QString(QChar(u'A' + t));
            p.page = r.list;
            p.Shutter = 5 + t;
            p.Gain = 60;
            (*lists[r.list])[t] = p;
        }
        *counts[r.list] = 3;
        m.SaveCustomizedPT();
        // Type t's keys hold 10 * (family + 1) + t + 1: 11, 12, 13 for the first family ...
        for (int f = 0; f < r.families.size(); ++f)
            for (int t = 0; t < 3; ++t)
                setIni("KAVR3", qPrintable(r.families[f] + QString::number(r.first + t)),
                       QString::number(10 * (f + 1) + t + 1));
        page(m.*r.page);
        choose(r.first + 2); // C is chosen and remembered
        ASSERT_EQ(m.PlateTypeTrans->currentText(), "C");
        ASSERT_EQ(iniInt("KAVR3", r.remembered), r.first + 2);

        deleteRow(r.list, 1); // B
        ASSERT_EQ(*counts[r.list], 2);
        EXPECT_EQ((*lists[r.list])[1].Name, "C");
        for (int f = 0; f < r.families.size(); ++f) {
            const QString family = r.families[f];
            EXPECT_EQ(key(family + QString::number(r.first)), QString::number(10 * (f + 1) + 1)) << family.toStdString();
            EXPECT_EQ(key(family + QString::number(r.first + 1)), QString::number(10 * (f + 1) + 3))
                << family.toStdString();
            EXPECT_EQ(key(family + QString::number(r.first + 2)), "?") << family.toStdString();
        }
        EXPECT_EQ(iniInt("KAVR3", r.remembered), r.first + 1);
        // The page still shows C, with C's brightness (and LED powers).
        EXPECT_EQ(m.PlateTypeTrans->currentText(), "C");
        EXPECT_EQ(m.PlateTypeTrans->currentIndex(), r.first + 1);
        EXPECT_EQ(m.BRReflBar->Position(), 13);
        if (r.list == 1) {
            EXPECT_DOUBLE_EQ(ImgSharpness, 0.0023);
        }
        if (r.list == 3) {
            EXPECT_EQ(LedPwrR, 23);
            EXPECT_EQ(LedPwrK, 63);
        }

        // Deleting the chosen type: the page falls back to its default type,
        // and no key of the deleted one is left for a type added later.
        deleteRow(r.list, 1); // C
        EXPECT_EQ(iniInt("KAVR3", r.remembered), r.list == 0 ? 1 : 0);
        EXPECT_EQ(m.PlateTypeTrans->currentIndex(), r.list == 0 ? 1 : 0);
        for (const QString &family : r.families)
            EXPECT_EQ(key(family + QString::number(r.first + 1)), "?") << family.toStdString();
        deleteRow(r.list, 0);
    }
}

// The remembered choice of a page, at each place relative to the deleted type.
TEST(PlateTypeKeys, TheRememberedChoiceFollowsItsType)
{
    struct Case {
        const char *what;
        const char *stored; // TRPLATETYPE before; nullptr: none stored
        const char *after;
    } const cases[] = {
        {"a built-in type", "3", "3"},
        {"a type before the deleted one", "8", "8"},
        {"the deleted type: the page's default", "9", "1"},
        {"a type after it moves up", "11", "10"},
        {"none stored stays none", nullptr, "?"},
    };
    testsupport::TempProgramDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WritePrivateProfileString(QStringLiteral("KAVR3"), QStringLiteral("TRPLATETYPE"), c.stored ? QString::fromLatin1(c.stored) : QString(),
                                  dir.iniPath());
        ASSERT_TRUE(platekeys::RemoveTypeKeys(dir.iniPath(), 0, 1, 4));
        EXPECT_EQ(GetPrivateProfileString(QStringLiteral("KAVR3"), QStringLiteral("TRPLATETYPE"), QStringLiteral("?"), 16,
                                          dir.iniPath()), c.after);
    }
}

} // namespace
