// TFrmMain: the menu commands that open the work-order windows, the shift log
// (F7) and the result statistics.
#include "main.h"

#include "Controls.h"
#include "Paths.h"
#include "Tintorra.h"
#include "WOIDList.h"
#include "main_Peers.h"

#include <QAction>
#include <QShortcut>

void TFrmMain::Tintorra1Click()
{
    // Made once, the pair together; every use relabels and shows the same pair.
    if (!TintorraFrm) {
        TintorraFrm = new TTintorraFrm(this);
        WOIDListFrm = new TWOIDListFrm(TintorraFrm);
        WOIDListFrm->setModal(true);
        // They live as long as the main window; the globals never outlive them.
        connect(TintorraFrm, &QObject::destroyed, [] { TintorraFrm = nullptr; });
        connect(WOIDListFrm, &QObject::destroyed, [] { WOIDListFrm = nullptr; });
    }
    TintorraFrm->SetLanguage();
    TintorraFrm->show();
    TintorraFrm->raise();
}

void TFrmMain::JobStatistic1Click()
{
    const QString folder = HomeDir + QStringLiteral("/JOBIMG");
    if (!DirectoryExists(folder))
        ForceDirectories(folder);
    RUnits = Units != 0 ? 1 : 0;
    if (JobStatFrm)
        JobStatFrm->show();
}

void TFrmMain::ResultStatistics1Click()
{
    if (!FrmResStat)
        return;
    FrmResStat->CalcbtnClick();
    FrmResStat->show();
}

void TFrmMain::ConnectMenuOpeners()
{
    connect(Tintorra1, &QAction::triggered, this, [this] { Tintorra1Click(); });
    connect(JobStatistic1, &QAction::triggered, this, [this] { JobStatistic1Click(); });
    connect(ResultStatistics1, &QAction::triggered, this, [this] { ResultStatistics1Click(); });
    // The Reports menu is hidden until the first activation: F7 belongs to the window.
    JobStatistic1->setShortcut(QKeySequence(Qt::Key_F7));
    JobStatistic1->setShortcutContext(Qt::WidgetShortcut);
    auto *f7 = Named(new QShortcut(QKeySequence(Qt::Key_F7), this), "JobStatistic1Key");
    connect(f7, &QShortcut::activated, JobStatistic1, &QAction::trigger);
}
