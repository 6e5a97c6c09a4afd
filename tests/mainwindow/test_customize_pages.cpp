// Customize Plate on every page: the customised plate-type dialog opens on the
// Transmission, Reflection and Dot Shape pages; on the others the command says
// why it has nothing to set up, and the dialog neither stays open there nor
// stores a type from values it does not show.
#include "SettingsFixture.h"

#include "CustomPlate.h"
#include "Controls.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace {

class CustomizePlate : public StartedMainWindow {
protected:
    void show(QWidget *tab)
    {
        QTabWidget *tabs = FrmMain->ImgPageControl;
        tabs->setTabVisible(tabs->indexOf(tab), true);
        FrmMain->SetActivePage(tab);
        FrmMain->ImgPageControlChange(nullptr);
    }
};

TEST_F(CustomizePlate, ThePlatePagesOpenTheDialogTheOthersSayWhy)
{
    struct Row {
        const char *what;
        QWidget *TFrmMain::*page;
        bool opens;
        const char *says; // part of the message ("" when none)
    };
    const Row rows[] = {
        {"Transmission", &TFrmMain::TransmissionTab, true, ""},
        {"Reflection", &TFrmMain::ReflectionTab, true, ""},
        {"Dot Shape", &TFrmMain::DotShapeTab, true, ""},
        {"4Color: print types come from the settings", &TFrmMain::ColorTab, false, "of the Print list"},
        {"QVD", &TFrmMain::QVDtab, false, "has no customised plate types"},
        {"Hole", &TFrmMain::Holepage, false, "page has no customised plate types"},
        {"SELVO", &TFrmMain::Selvotab, false, "The SELVO page has no customised plate types"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        CustomPlateSetting->hide();
        show(FrmMain->*r.page);
        dialogs.clear();
        FrmMain->CustomizePlate1->trigger();
        EXPECT_EQ(CustomPlateSetting->isVisible(), r.opens);
        if (*r.says) {
            ASSERT_EQ(dialogs.messages().size(), 1u);
            EXPECT_TRUE(dialogs.messages()[0].contains(QString::fromLatin1(r.says)))
                << dialogs.messages()[0].toStdString();
        } else {
            for (const QString &text : dialogs.messages()) // the flap may be asked for, nothing else
                EXPECT_FALSE(text.contains(QStringLiteral("Customize Plate"))) << text.toStdString();
        }
    }

    // Open on the Transmission page, the dialog closes as the SELVO page shows.
    show(FrmMain->TransmissionTab);
    FrmMain->CustomizePlate1->trigger();
    ASSERT_TRUE(CustomPlateSetting->isVisible());
    show(FrmMain->Selvotab);
    EXPECT_FALSE(CustomPlateSetting->isVisible());
}

TEST_F(CustomizePlate, SaveStoresNoTypeThatHoldsOtherValuesThanShown)
{
    show(FrmMain->ColorTab);
    CustomPlateSetting->show(); // as if it had stayed open
    CustomPlateSetting->ShutterCombo->setCurrentIndex(9);
    dialogs.InputNext(QStringLiteral("Mine"));
    CustomPlateSetting->Savebtn->click();
    EXPECT_EQ(FrmMain->CDPPlateTypesCount, 0);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("of the Print list")));

    // On a plate page Save stores what the dialog shows.
    show(FrmMain->TransmissionTab);
    FrmMain->CustomizePlate1->trigger();
    CustomPlateSetting->ShutterCombo->setCurrentIndex(9);
    CustomPlateSetting->GainEdit->setText(QStringLiteral("77"));
    dialogs.InputNext(QStringLiteral("Mine"));
    CustomPlateSetting->Savebtn->click();
    ASSERT_EQ(FrmMain->CTRPlateTypesCount, 1);
    EXPECT_EQ(FrmMain->CTRPlateTypes[0].Shutter, 9);
    EXPECT_EQ(FrmMain->CTRPlateTypes[0].Gain, 77);
}

} // namespace
