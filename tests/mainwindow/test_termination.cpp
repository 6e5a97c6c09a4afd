// The end of a session while the program waits for an operator: the
// termination signal ends it from an open modal box as from the main window.
#include "MainWindowFixture.h"

#include "Dialogs.h"
#include "Language.h"
#include "LongLivedWindows.h"
#include "Termination.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <csignal>

namespace {

class Termination : public MainWindowFixture {};

// Start-up finds no head and says so in a box; the session ends while the
// box waits: the box closes, start-up finishes asking nothing more, and the
// message loop ends as by eXit.
TEST_F(Termination, TheSignalEndsTheProgramFromAStartUpBox)
{
    setIni("KAVR3PRO", "COM", QStringLiteral("0")); // a port item where no head answers
    createWindows();
    dialogs.clear();
    EndProgramWithMainWindow();
    plat::DialogProvider *scripted = plat::SetDialogProvider(nullptr); // the real boxes
    QObject signalContext;
    plat::CatchTerminationSignals(&signalContext, EndProgramOnSignal);
    QString boxText;
    QTimer watch; // the session ends once start-up's box is up
    QObject::connect(&watch, &QTimer::timeout, [&boxText] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && boxText.isEmpty()) {
            boxText = box->text();
            std::raise(SIGTERM);
        }
    });
    watch.start(1);
    // A loop that does not end is ended here, so the test fails instead of hanging.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    stuck.start(5000);
    FrmMain->show();
    const int rc = QApplication::exec();
    watch.stop();
    plat::ReleaseTerminationSignals();
    plat::EndDialogs(false);
    plat::SetDialogProvider(scripted);
    EndProgramWithMainWindow(false);
    EXPECT_EQ(boxText, QStringLiteral("KAVR³PRO ") + LangMessage(7));
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(FrmMain->isVisible());
    EXPECT_FALSE(FrmMain->onstart);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
