// The end of a session while the program waits for an operator: the
// termination signal ends it from an open modal box as from the main window.
#include "MainWindowFixture.h"

#include "Controls.h"
#include "Dialogs.h"
#include "JobStat.h"
#include "Language.h"
#include "LongLivedWindows.h"
#include "Termination.h"
#include "TextFiles.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <signal.h>

namespace {

class Termination : public MainWindowFixture {
protected:
    // Runs the program in a process of its own until the signal ends it.
    void signalledRun(int signal);
};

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

// Runs the message loop as the main block does, until the program ends or
// (a failure) 5 s have passed: the loop's return code, 7 for the latter.
int RunProgramLoop()
{
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    stuck.start(5000);
    return QApplication::exec();
}

// A main window that does not take the signal's close (whatever the reason):
// the program ends all the same, and no dialog is left switched off in a
// program that runs on.
TEST_F(Termination, ASignalEndsTheProgramWhateverTheMainWindowAnswers)
{
    start();
    FrmMain->show();
    struct RefuseClose : QObject {
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() != QEvent::Close)
                return false;
            e->ignore();
            return true;
        }
    } refuse;
    FrmMain->installEventFilter(&refuse);
    EndProgramWithMainWindow();
    QTimer::singleShot(0, [] { EndProgramOnSignal(); });
    const int rc = RunProgramLoop();
    FrmMain->removeEventFilter(&refuse);
    plat::EndDialogs(false);
    EndProgramWithMainWindow(false);
    EXPECT_EQ(rc, 0);
}

// The child's side of the test below: the program as its main block runs it,
// in the program folder the parent names, a plate identifier typed into the
// shift log with no shift open, until a termination signal from outside ends
// it. The case exists only in that process, so a test run never lists it.
class SignalledProgram : public MainWindowFixture {
public:
    void TestBody() override
    {
        TFrmMain::ProgramFolder = qEnvironmentVariable("KAVR_SIGNAL_HOME");
        createWindows();
        EndProgramWithMainWindow();
        QObject signalContext;
        plat::CatchTerminationSignals(&signalContext, EndProgramOnSignal);
        FrmMain->show();
        QTimer ready; // once start-up has finished, the row is typed and the parent told
        QObject::connect(&ready, &QTimer::timeout, [&ready] {
            if (FrmMain->onstart)
                return;
            ready.stop();
            JobStatFrm->show();
            JobStatFrm->ValGrid->Cells(JobStatFrm->ValGrid->ColCount() - 1, 0) = QStringLiteral("PL-SIGNAL");
            std::printf("READY\n");
            std::fflush(stdout);
        });
        ready.start(1);
        const int rc = QApplication::exec();
        plat::ReleaseTerminationSignals();
        plat::EndDialogs(false);
        EndProgramWithMainWindow(false);
        EXPECT_EQ(rc, 0);
        EXPECT_FALSE(FrmMain->isVisible());
    }
};

[[maybe_unused]] const bool signalledProgramRegistered = [] {
    if (qEnvironmentVariableIsEmpty("KAVR_SIGNAL_HOME"))
        return false;
    ::testing::RegisterTest("SignalledProgram", "RunsUntilTheSignal", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test * { return new SignalledProgram; });
    return true;
}();

// SIGTERM or SIGQUIT sent to a running program whose shift log holds a row no
// shift keeps: the program ends, the row is in a file of its own, and the next
// start names that file in a box that is shown (once).
TEST_F(Termination, ASignalKeepsRowsNoShiftTakesAndTheNextStartSaysWhere)
{
    for (const int signal : {SIGTERM, SIGQUIT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGQUIT");
        signalledRun(signal);
        if (HasFatalFailure())
            return;
    }
}

void Termination::signalledRun(int signal)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KAVR_SIGNAL_HOME", dir.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SignalledProgram.RunsUntilTheSignal"});
    ASSERT_TRUE(child.waitForStarted(60000));
    QByteArray out;
    while (!out.contains("READY\n") && child.waitForReadyRead(60000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("READY\n")) << out.toStdString();
    ASSERT_EQ(::kill(pid_t(child.processId()), signal), 0);
    ASSERT_TRUE(child.waitForFinished(60000));
    out += child.readAllStandardOutput();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test.")) << out.toStdString();

    QStringList noted;
    ASSERT_TRUE(plat::ReadTextLines(dir.filePath(QStringLiteral("KAVR3PRO-KEPTROWS.txt")), noted));
    ASSERT_EQ(noted.size(), 1);
    const QString kept = noted[0];
    ASSERT_TRUE(kept.startsWith(dir.path() + QStringLiteral("/"))) << kept.toStdString();
    QStringList lines;
    ASSERT_TRUE(plat::ReadTextLines(kept, lines)) << kept.toStdString();
    EXPECT_TRUE(lines.value(0).startsWith(QStringLiteral("VOZAZUZEV\t"))) << "a shift file the log opens";
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("\tPL-SIGNAL\t0")));

    start();
    const std::vector<QString> told = dialogs.messages();
    ASSERT_EQ(std::count_if(told.begin(), told.end(), [&](const QString &m) { return m.contains(kept); }), 1);
    freeWindows();
    dialogs.clear();
    start();
    for (const QString &m : dialogs.messages())
        EXPECT_FALSE(m.contains(kept)) << "told once";
    freeWindows();
    ASSERT_TRUE(QFile::remove(kept));
}

} // namespace
