// The program's main block: single-instance guard, the long-lived windows,
// the message loop.
#include "Application.h"
#include "BuiltInDevice.h"
#include "LongLivedWindows.h"
#include "main.h"
#include "mutex.h"

#include "Dialogs.h"
#include "Termination.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Uncaught errors of event handlers reach this application's default handler.
    plat::GuiApplication app(argc, argv);
    QString lockProblem;
    if (!AcquireSingleInstance(QStringLiteral("KAVR3PRO.exe"), &lockProblem)) {
        if (!lockProblem.isEmpty()) {
            MessageBox(lockProblem, QStringLiteral("WARNING"), MB_OK | MB_ICONERROR);
            return 1;
        }
        MessageBox(QStringLiteral("KAVR3PRO.exe already running..."), QStringLiteral("WARNING"), MB_OK | MB_ICONWARNING);
        return 0;
    }
    QApplication::setApplicationName(QStringLiteral("ORBEN"));
    // The built-in device: simulated head and gauge on the ports the INI names.
    const QString iniFile = QCoreApplication::applicationDirPath() + QStringLiteral("/KAVR3PRO.ini");
    if (SimulatorSwitchedOn(iniFile))
        StartBuiltInDevice(iniFile, &app);

    // The long-lived windows, in their order; the main window's creation runs
    // before any other exists, its first activation after all of them.
    CreateLongLivedWindows([] {
        // The window opens on the Transmission page without a page switch: its
        // film goes under the head now, not the stage's empty default (the
        // window's hook to the built-in device does nothing while it is off).
        FrmMain->LaySample(TPageKind::Transmission, -1);
    });
    // The program ends with its main window, however that closes: its menu,
    // the window manager, the session's end or a signal.
    EndProgramWithMainWindow();
    plat::CatchTerminationSignals(&app, EndProgramOnSignal);
    FrmMain->show();
    const int rc = app.exec();
    // A start from now on waits for this instance to end.
    MarkSingleInstanceEnding();

    // The picture stops and the LEDs go off while the interface window still exists.
    FreeLongLivedWindows();
    ReleaseSingleInstance();
    return rc;
}
