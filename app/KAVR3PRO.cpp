// The program's main block: single-instance guard, the long-lived windows,
// the message loop.
#include "main.h"
#include "mutex.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!AcquireSingleInstance()) {
        QMessageBox::warning(nullptr, QStringLiteral("WARNING"), QStringLiteral("KAVR3PRO.exe already running..."));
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
