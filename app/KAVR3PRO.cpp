// The program's main block: single-instance guard, the long-lived windows,
// the message loop.
#include "Application.h"
#include "BuiltInDevice.h"
#include "Preview.h"
#include "RS.h"
#include "SelectDevice.h"
#include "main.h"
#include "mutex.h"

#include "Dialogs.h"

#include <QApplication>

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
    FrmMain = new TFrmMain();
    FrmConnect = new TFrmConnect();
    FrmRS = new TFrmRS();
    FrmPreview = new TFrmPreview();
    FrmMain->show();
    const int rc = app.exec();
    delete FrmPreview;
    FrmPreview = nullptr;
    delete FrmRS;
    FrmRS = nullptr;
    delete FrmConnect;
    FrmConnect = nullptr;
    delete FrmMain;
    FrmMain = nullptr;
    ReleaseSingleInstance();
    return rc;
}
