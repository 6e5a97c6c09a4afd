// The material reference editor from the Reports menu (F8).
#include "MatRefFrm.h"
#include "main.h"

#include "Application.h"
#include "WindowRules.h"

#include <QAction>

void TFrmMain::ConnectMatRef()
{
    // F8 goes both on the menu item and on a window-wide shortcut. MenuKey enables the shortcut
    // only while the Reports menu's action is not visible, so the key fires once either way.
    MenuKey(ReportReference1, Reports1, QKeySequence(Qt::Key_F8), "ReportReference1Key");
    connect(ReportReference1, &QAction::triggered, this, [this] { plat::RunHandler([this] { ReportReference1Click(); }); });
}

void TFrmMain::ReportReference1Click()
{
    // The relief units are applied even when FrmMatRef is null.
    ApplyReliefUnits(ReliefUnitsOf(Units));
    if (!FrmMatRef)
        return;
    FrmMatRef->SetPlateTypes();
    const bool shown = FrmMatRef->isVisible();
    FrmMatRef->show();
    // Placed only when it was hidden, so an editor that is already open is only brought forward.
    if (!shown)
        plat::KeepMenuBarFree(FrmMatRef, this);
    FrmMatRef->raise();
    FrmMatRef->activateWindow();
}
