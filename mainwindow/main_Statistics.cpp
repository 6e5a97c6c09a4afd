// Tools > Statistics shows the statistics window, which then takes each
// result the operator adds with F6.
#include "main.h"

#include "WindowRules.h"
#include "statistic.h"

#include <QAction>

void TFrmMain::ConnectStatistics()
{
    connect(Statistics1, &QAction::triggered, this, [this] { Statistics1Click(); });
}

void TFrmMain::Statistics1Click()
{
    if (!FrmStatistics)
        return;
    const bool shown = FrmStatistics->isVisible();
    FrmStatistics->show();
    if (!shown)
        plat::KeepMenuBarFree(FrmStatistics, this);
    FrmStatistics->raise();
    FrmStatistics->activateWindow();
}
