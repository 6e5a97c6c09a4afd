// The windows the menus open over the main window on a 1366 x 768 screen
// leave its menu bar free: File > eXit and the other menus stay within reach
// without moving a window first. Each still opens whole on the screen.
#include "MainWindowFixture.h"

#include "Pump.h"
#include "Termination.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

namespace {

// Opens the main window from a saved place at the screen's top-left corner, 788 pixels tall, which
// is more than the 768-pixel screen.
class WindowsLeaveTheMenuBar : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Written before the test calls createWindows.
        setIni("MAIN", "LEFT", QStringLiteral("0"));
        setIni("MAIN", "TOP", QStringLiteral("0"));
        setIni("MAIN", "WIDTH", QStringLiteral("1075"));
        setIni("MAIN", "HEIGHT", QStringLiteral("788"));
    }
    void TearDown() override
    {
        EndProgramWithMainWindow(false);
        MainWindowFixture::TearDown();
    }
    // Global y of the first row below the menu bar. For example, a bar 22 high at global y 30
    // gives 52.
    int menuBottom() const
    {
        QMenuBar *bar = FrmMain->menuBar();
        return bar->mapToGlobal(QPoint(0, bar->height())).y();
    }
    // The frame, title bar included, must start no higher than the menu's bottom and lie inside
    // the available area, which excludes docked panels.
    void expectBelowTheMenu(const QWidget *w, const char *what) const
    {
        const QRect area = w->screen()->availableGeometry();
        EXPECT_GE(w->frameGeometry().top(), menuBottom()) << what;
        EXPECT_TRUE(area.contains(w->frameGeometry())) << what;
    }
};

TEST_F(WindowsLeaveTheMenuBar, ChildWindowsOpenBelowTheMainWindowsMenus)
{
    // Every expected position depends on this screen size.
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
    createWindows();
    FrmMain->show();
    FrmMain->FormActivate();
    dialogs.clear();
    // A bottom of zero would make every later top check pass trivially.
    ASSERT_GT(menuBottom(), 0);

    struct Command {
        const char *what;
        // Member pointer, so one loop can trigger each item through FrmMain->*item.
        QAction *TFrmMain::*item;
    };
    const Command commands[] = {
        {"Plate check report", &TFrmMain::Platecheckreport1},
        {"Report Statistic", &TFrmMain::ReportStatistic1},
        {"Statistics", &TFrmMain::Statistics1},
        {"Result Statistics", &TFrmMain::ResultStatistics1},
        {"Job Statistic", &TFrmMain::JobStatistic1},
        {"Report Reference", &TFrmMain::ReportReference1},
        {"Tintorra", &TFrmMain::Tintorra1},
    };
    for (const auto &c : commands) {
        // Already visible windows are remembered so that only those the command opens are checked.
        const QList<QWidget *> before = QApplication::topLevelWidgets();
        std::vector<QWidget *> wereShown;
        for (QWidget *w : before)
            if (w->isVisible())
                wereShown.push_back(w);
        (FrmMain->*c.item)->trigger();
        // Lets queued events run so new windows are placed before they are measured.
        plat::ProcessMessages();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != FrmMain && w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip &&
                std::find(wereShown.begin(), wereShown.end(), w) == wereShown.end()) {
                expectBelowTheMenu(w, c.what);
                // Once hidden, a later command that reuses this window sees it as new and checks
                // it again.
                w->hide();
            }
    }

    // Image Compare, modal.
    bool seen = false;
    // The modal trigger returns only when the dialog closes, so the check runs from a timer inside
    // its event loop.
    QTimer::singleShot(0, FrmMain, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        seen = true;
        expectBelowTheMenu(modal, "Image Compare");
        modal->close();
    });
    FrmMain->ImageCompare1->trigger();
    // Stays false if no modal widget was active when the timer fired.
    EXPECT_TRUE(seen);
}

} // namespace
