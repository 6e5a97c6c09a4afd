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
