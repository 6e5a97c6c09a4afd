// TFrmMain: the menu commands that open the work-order windows, the shift log
// (F7) and the result statistics.
#include "main.h"

#include "Controls.h"
#include "Paths.h"
#include "Tintorra.h"
#include "WOIDList.h"
#include "WindowRules.h"
#include "main_Peers.h"

#include <QAction>
#include <QMenu>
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
    const bool shown = TintorraFrm->isVisible();
    TintorraFrm->show();
    if (!shown)
        plat::KeepMenuBarFree(TintorraFrm, this);
    TintorraFrm->raise();
}

void TFrmMain::JobStatistic1Click()
{
    const QString folder = HomeDir + QStringLiteral("/JOBIMG");
    if (!DirectoryExists(folder))
        ForceDirectories(folder);
    ApplyReliefUnits(ReliefUnitsOf(Units));
    if (JobStatFrm) {
        const bool shown = JobStatFrm->isVisible();
        JobStatFrm->show();
        // Placed as it shows itself, it still leaves the main window's menus within reach.
        if (!shown)
            plat::KeepMenuBarFree(JobStatFrm, this);
    }
}

void TFrmMain::ResultStatistics1Click()
{
    if (!FrmResStat)
        return;
    FrmResStat->CalcbtnClick();
    const bool shown = FrmResStat->isVisible();
    FrmResStat->show();
    if (!shown)
        plat::KeepMenuBarFree(FrmResStat, this);
}

void TFrmMain::ConnectMenuOpeners()
{
    connect(Tintorra1, &QAction::triggered, this, [this] { Tintorra1Click(); });
    connect(JobStatistic1, &QAction::triggered, this, [this] { JobStatistic1Click(); });
    connect(ResultStatistics1, &QAction::triggered, this, [this] { ResultStatistics1Click(); });
    // The Reports menu is hidden until the first activation.
    MenuKey(JobStatistic1, Reports1, QKeySequence(Qt::Key_F7), "JobStatistic1Key");
}

void TFrmMain::MenuKey(QAction *item, QMenu *menu, const QKeySequence &key, const char *name)
{
    item->setShortcut(key);
    auto *windowKey = Named(new QShortcut(key, this), name);
    connect(windowKey, &QShortcut::activated, item, &QAction::trigger);
    QAction *shown = menu->menuAction();
    auto follow = [windowKey, shown] { windowKey->setEnabled(!shown->isVisible()); };
    connect(shown, &QAction::changed, windowKey, follow);
    follow();
}
