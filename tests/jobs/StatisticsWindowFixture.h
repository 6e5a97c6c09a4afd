// The running program with the statistics window shown, no dialog yet.
#pragma once
#include "../mainwindow/MainWindowFixture.h"

#include "statistic.h"

class StatisticsWindowShown : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        FrmStatistics->show();
        dialogs.clear();
    }
};

// The same, the units choice changed as the settings command changes it:
// the main window's choice, then the statistics window's texts.
class StatisticsUnitsShown : public StatisticsWindowShown {
protected:
    TFrmStatistics &w() { return *FrmStatistics; }
    void units(int u)
    {
        FrmMain->Units = u;
        FrmMain->SetUnitsText();
        w().SetLanguage();
    }
};
