// Tools, Offset Special: opens the offset-print window over the 4Color page
// with the offset print type, automatic screening and the live picture.
#include "main.h"

#include "OffsetPrintFrm.h"
#include "PlateTables.h"
#include "WindowRules.h"

#include <QComboBox>
#include <QTabWidget>

void TFrmMain::OffsetSpecial1Click()
{
    // One window: a second command brings the open one forward instead of
    // leaving a window behind that nothing refers to any more.
    if (FrmOffset) {
        FrmOffset->show();
        FrmOffset->raise();
        FrmOffset->activateWindow();
        return;
    }
    FrmOffset = new TFrmOffset(this);
    if (ImgPageControl->currentWidget() != ColorTab) {
        SetActivePage(ColorTab);
        ImgPageControlChange();
    }
    PlateTypeTrans->setCurrentIndex(OffsetPrintType);
    PlateTypeTransChange();
    // The screening type steps from FM on to Auto; a mouse measuring mode
    // would keep it at FM, which the offset analyses cannot use.
    const MessModes mode = MessMode;
    MessMode = DEFAULTMODE;
    LockScreenRuling = 2;
    LockScreenRulingImgClick();
    MessMode = mode;
    plat::PlaceWindow(FrmOffset, plat::Placement(this).topLeft() + QPoint(30, 300)); // kept whole on the screen
    plat::KeepMenuBarFree(FrmOffset, this);
    FrmOffset->show();
    PreviewbtnClick();
}
