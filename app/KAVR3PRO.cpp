// The program's main block: single-instance guard, the long-lived windows,
// the message loop.
#include "main.h"
#include "mutex.h"

#include "Application.h"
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
    FrmMain = new TFrmMain();
    FrmMain->show();
    const int rc = app.exec();
    delete FrmMain;
    FrmMain = nullptr;
    ReleaseSingleInstance();
    return rc;
}
