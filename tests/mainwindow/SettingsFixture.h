// The started main window for the settings and customised-plate tests: the
// first activation has run on the built-in device.
#pragma once
#include "MainWindowFixture.h"

#include <QTabWidget>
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
    // Shows tab as the operator's tab click does (the page change runs).
    void showPage(QWidget *tab)
    {
        QTabWidget *tabs = FrmMain->ImgPageControl;
        tabs->setTabVisible(tabs->indexOf(tab), true);
        FrmMain->SetActivePage(tab);
        FrmMain->ImgPageControlChange(nullptr);
    }
    // Shows the settings dialog through the Settings command and runs what inside it.
    void settings(const std::function<void()> &what)
    {
        QTimer::singleShot(0, FrmSettings, what);
        FrmMain->Settings1Click();
    }
};
