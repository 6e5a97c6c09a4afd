// The started main window for the settings and customised-plate tests: the
// first activation has run on the built-in device.
#pragma once
#include "MainWindowFixture.h"

#include <QTimer>

#include <functional>

class StartedMainWindow : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        dialogs.clear();
    }
    // Makes tab the active page and fills its plate-type combo.
    void page(QWidget *tab)
    {
        FrmMain->SetActivePage(tab);
        FrmMain->SetPlateTypes(FrmMain->PlateTypeTrans, FrmMain->PlateType3DCombo);
    }
    // Shows the settings dialog through the Settings command and runs what inside it.
    void settings(const std::function<void()> &what)
    {
        QTimer::singleShot(0, FrmSettings, what);
        FrmMain->Settings1Click();
    }
};
