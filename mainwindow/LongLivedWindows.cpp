#include "LongLivedWindows.h"

#include "Dialogs.h"
#include "IniLayout.h"
#include "JobStat.h"
#include "Preview.h"
#include "RS.h"
#include "SelectDevice.h"
#include "Settings.h"
#include "main.h"
#include "main_Peers.h"
#include "mutex.h"

#include <QApplication>
#include <QTimer>

namespace {
bool g_endWithMain = false;
bool g_endsOnSignal = false;

// Frees a window and clears its global.
template <class T> void Free(T *&w)
{
    delete w;
    w = nullptr;
}
} // namespace

void CreateLongLivedWindows(const std::function<void()> &afterMain)
{
    // The windows write settings while they are made: a settings file that
    // cannot take them must not end the start, and is told of once.
    ini::TStartWrites startWrites;
    g_endsOnSignal = false;
    FrmMain = new TFrmMain();
    if (afterMain)
        afterMain();
    FrmResStat = new TFrmResStat();
    FrmSettings = new TFrmSettings();
    FrmStatistics = new TFrmStatistics();
    JobStatFrm = new TJobStatFrm();
    JobRefFrm = new TJobRefFrm();
    FrmJobStatView = new TFrmJobStatView();
    FrmConnect = new TFrmConnect();
    CustomPlateSetting = new TCustomPlateSetting();
    FrmMatRef = new TFrmMatRef();
    PassConditionFrm = new TPassConditionFrm();
    FrmZoom = new TFrmZoom();
    FrmRS = new TFrmRS();
    FrmRS->ProgramWindow = FrmMain;
    FrmPreview = new TFrmPreview();
    FrmDriverList = new TFrmDriverList();
    FrmHelp = new TFrmHelp();
    FrmReports = new TFrmReports();
    if (const QString failure = startWrites.Failure(); !failure.isEmpty())
        ShowMessage(failure);
}

void FreeLongLivedWindows()
{
    if (FrmMain)
        FrmMain->ShutDownDevices();
    Free(FrmMain);
    Free(FrmResStat);
    Free(FrmSettings);
    Free(FrmStatistics);
    Free(JobStatFrm);
    Free(JobRefFrm);
    Free(FrmJobStatView);
    Free(FrmConnect);
    Free(CustomPlateSetting);
    Free(FrmMatRef);
    Free(PassConditionFrm);
    Free(FrmZoom);
    Free(FrmRS);
    Free(FrmPreview);
    Free(FrmDriverList);
    Free(FrmHelp);
    Free(FrmReports);
}

void EndProgramWithMainWindow(bool on)
{
    g_endWithMain = on;
}

void EndProgramOnSignal()
{
    g_endsOnSignal = true;
    MarkSingleInstanceEnding();
    if (JobStatFrm)
        JobStatFrm->KeepRowsUnasked();
    plat::EndDialogs();
    if (FrmMain && FrmMain->isVisible()) {
        FrmMain->close();
        if (!FrmMain->isVisible() || FrmMain->CloseUnderway())
            return;
    }
    // Nothing is left that would end the program (or the main window would
    // not close): the message loop ends here, the dialogs switched off only
    // for the little that runs after it.
    QCoreApplication::exit(0);
}

bool ProgramEndsOnSignal()
{
    return g_endsOnSignal;
}

void MainWindowClosed()
{
    if (!g_endWithMain)
        return;
    MarkSingleInstanceEnding();
    // Out of the main window's close, so that what closed it finishes first.
    QTimer::singleShot(0, qApp, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != FrmMain && w->isVisible())
                w->close();
        QCoreApplication::exit(0);
    });
}
