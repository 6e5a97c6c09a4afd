// The program's main block: single-instance guard, the long-lived windows,
// the message loop.
#include "Application.h"
#include "BuiltInDevice.h"
#include "Preview.h"
#include "RS.h"
#include "SelectDevice.h"
#include "Settings.h"
#include "main.h"
#include "main_Peers.h"
#include "mutex.h"

#include "Dialogs.h"

#include <QApplication>

namespace {
// Frees a window and clears its global.
template <class T> void Free(T *&w)
{
    delete w;
    w = nullptr;
}
} // namespace

int main(int argc, char **argv)
{
    // Uncaught errors of event handlers reach this application's default handler.
    plat::GuiApplication app(argc, argv);
    if (!AcquireSingleInstance()) {
        MessageBox(QStringLiteral("KAVR3PRO.exe already running..."), QStringLiteral("WARNING"), MB_OK | MB_ICONWARNING);
        return 0;
    }
    QApplication::setApplicationName(QStringLiteral("ORBEN"));
    // The built-in device: simulated head and gauge on the ports the INI names.
    const QString iniFile = QCoreApplication::applicationDirPath() + QStringLiteral("/KAVR3PRO.ini");
    if (SimulatorSwitchedOn(iniFile))
        StartBuiltInDevice(iniFile, &app);

    // The long-lived windows, in this order; the main window's creation runs
    // before any other exists, its first activation after all of them.
    FrmMain = new TFrmMain();
    // The window opens on the Transmission page without a page switch: its
    // film goes under the head now, not the stage's empty default (the
    // window's hook to the built-in device does nothing while it is off).
    FrmMain->LaySample(TPageKind::Transmission, -1);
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
    FrmPreview = new TFrmPreview();
    FrmDriverList = new TFrmDriverList();
    FrmHelp = new TFrmHelp();
    FrmReports = new TFrmReports();
    FrmMain->show();
    const int rc = app.exec();

    // The picture stops and the LEDs go off while the interface window still exists.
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
    ReleaseSingleInstance();
    return rc;
}
