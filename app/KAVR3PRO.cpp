// The program's main block: single-instance guard, the long-lived windows,
// the message loop.
#include "Application.h"
#include "BuiltInDevice.h"
#include "RS.h"
#include "main.h"
#include "mutex.h"

#include <QMessageBox>

int main(int argc, char **argv)
{
    plat::GuiApplication app(argc, argv);
    if (!AcquireSingleInstance()) {
        QMessageBox::warning(nullptr, QStringLiteral("WARNING"), QStringLiteral("KAVR3PRO.exe already running..."));
        return 0;
    }
    QApplication::setApplicationName(QStringLiteral("ORBEN"));
    // The built-in device: simulated head and gauge on the ports the INI names.
    const QString iniFile = QCoreApplication::applicationDirPath() + QStringLiteral("/KAVR3PRO.ini");
    if (SimulatorSwitchedOn(iniFile))
        StartBuiltInDevice(iniFile, &app);
    FrmMain = new TFrmMain();
    FrmRS = new TFrmRS();
    FrmMain->show();
    const int rc = app.exec();
    delete FrmRS;
    FrmRS = nullptr;
    delete FrmMain;
    FrmMain = nullptr;
    ReleaseSingleInstance();
    return rc;
}
