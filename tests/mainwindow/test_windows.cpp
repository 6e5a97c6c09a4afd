// The program's windows as an operator meets them on a 1366 x 768 laptop
// screen: each opens whole on the screen, the main window comes back where it
// was left, the tool row fits on every page, the report keys answer wherever
// the focus is, and eXit ends the program with every other window open.
#include "MainWindowFixture.h"

#include "Controls.h"
#include "FullScreen.h"
#include "HIST.h"
#include "ImgCompare.h"
#include "JobRef.h"
#include "JobStat.h"
#include "JobStatView.h"
#include "MatRefFrm.h"
#include "NoteEditor.h"
#include "OffsetPrintFrm.h"
#include "Reports.h"
#include "ResStat.h"
#include "Settings.h"
#include "Termination.h"
#include "WindowRules.h"
#include "statistic.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <csignal>
#include <functional>

namespace {

QString RectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A window lies whole on the available area of its screen, and could with
// the frame of a desktop's window manager too (a title bar up to 40 pixels
// high and borders up to 5 wide, where this platform's frame is 2 a side)
// beside a desktop panel up to 40 pixels high: its smallest size leaves that
// room.
void ExpectWhole(const QWidget *w, const QString &what)
{
    ASSERT_NE(w->screen(), nullptr) << what.toStdString();
    const QRect area = w->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(w->frameGeometry()))
        << what.toStdString() << ": frame " << RectText(w->frameGeometry()).toStdString() << " on "
        << RectText(area).toStdString();
    if (w->windowState() & Qt::WindowFullScreen)
        return;
    const QSize least = w->minimumSize();
    EXPECT_LE(least.width() + 10, area.width()) << what.toStdString();
    EXPECT_LE(least.height() + 45 + 40, area.height())
        << what.toStdString() << ": at least " << least.height() << " high";
}

// Every window shown now.
std::vector<QWidget *> ShownWindows()
{
    std::vector<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
            shown.push_back(w);
    return shown;
}

QString Name(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Runs a command that shows a modal window: while it is up, every shown
// window is checked and whileUp runs, then the modal one is closed.
void CheckModal(const QString &what, const std::function<void()> &command,
                const std::function<void(QWidget *)> &whileUp = {})
{
    bool seen = false;
    int tries = 0;
    QObject lookOut; // a look still pending when the command returns goes with it
    // The command may pump events before its window comes up: look again until it has.
    std::function<void()> look = [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            if (++tries < 1000)
                QTimer::singleShot(0, &lookOut, look);
            return;
        }
        seen = true;
        for (QWidget *w : ShownWindows())
            ExpectWhole(w, what + QStringLiteral(" / ") + Name(w));
        if (whileUp)
            whileUp(modal);
        modal->close();
    };
    QTimer::singleShot(0, &lookOut, look);
    command();
    EXPECT_TRUE(seen) << what.toStdString() << ": no modal window came up";
}

class Windows : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The window as it opens by default.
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
    void startShown()
    {
        createWindows();
        FrmMain->show();
        FrmMain->FormActivate();
        ASSERT_FALSE(FrmMain->onstart);
        dialogs.clear();
    }
    int menuBottom() const
    {
        QMenuBar *bar = FrmMain->menuBar();
        return bar->mapToGlobal(QPoint(0, bar->height())).y();
    }
    void expectBelowTheMenu(const QWidget *w, const char *what) const
    {
        const QRect area = w->screen()->availableGeometry();
        EXPECT_GE(w->frameGeometry().top(), menuBottom()) << what;
        EXPECT_TRUE(area.contains(w->frameGeometry())) << what;
    }
};

// ---- whole on the screen ------------------------------------------------------------

TEST_F(Windows, EveryWindowOpensWholeOnALaptopScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
    ASSERT_NO_FATAL_FAILURE(startShown());
    ExpectWhole(FrmMain, QStringLiteral("main window"));

    struct Command {
        const char *what;
        QAction *TFrmMain::*item;
    };
    // The windows the menus show beside the main window.
    const Command commands[] = {
        {"Statistics", &TFrmMain::Statistics1},
        {"Result Statistics", &TFrmMain::ResultStatistics1},
        {"Job Statistic", &TFrmMain::JobStatistic1},
        {"Report Reference", &TFrmMain::ReportReference1},
        {"Plate check report", &TFrmMain::Platecheckreport1},
        {"Report Statistic", &TFrmMain::ReportStatistic1},
        {"Laser check report", &TFrmMain::LaserCheckReport1},
        {"Offset Special", &TFrmMain::OffsetSpecial1},
        {"Tintorra", &TFrmMain::Tintorra1},
        {"AnalyseWindow", &TFrmMain::AnalyseWindow1},
        {"Init Control Interface", &TFrmMain::InitControlInterface1},
        {"Init Video Source", &TFrmMain::InitVideoSource1},
        {"Help", &TFrmMain::Help2},
        {"Customize Plate", &TFrmMain::CustomizePlate1},
    };
    for (const auto &c : commands) {
        (FrmMain->*c.item)->trigger();
        plat::ProcessMessages();
        for (QWidget *w : ShownWindows())
            ExpectWhole(w, QString::fromLatin1(c.what) + QStringLiteral(" / ") + Name(w));
    }
    // The shift log's own windows.
    for (QWidget *w : std::initializer_list<QWidget *>{JobRefFrm, FrmJobStatView, PassConditionFrm}) {
        w->show();
        ExpectWhole(w, Name(w));
        w->hide();
    }
    for (QWidget *w : ShownWindows())
        if (w != FrmMain)
            w->hide();

    // The windows the menus show modally.
    const Command modal[] = {
        {"Settings", &TFrmMain::Settings1},         {"Image Compare", &TFrmMain::ImageCompare1},
        {"About", &TFrmMain::About1},               {"Create QR Code TIFF", &TFrmMain::CreateQRCodeTIFF1},
        {"Print", &TFrmMain::Print1},               {"Calibrate", &TFrmMain::Calibrate1},
        {"Select Device", &TFrmMain::Connect},
    };
    for (const auto &c : modal)
        CheckModal(QString::fromLatin1(c.what), [&] { (FrmMain->*c.item)->trigger(); });
    for (QWidget *w : std::initializer_list<QWidget *>{new THistFrm, new TNoteEditor}) {
        w->show();
        ExpectWhole(w, Name(w));
        delete w;
    }
}

// ---- the main window's menus stay free ----------------------------------------------

// The windows the menus open over the main window on a 1366 x 768 screen
// leave its menu bar free: File > eXit and the other menus stay within reach
// without moving a window first. Each still opens whole on the screen.
TEST_F(Windows, ChildWindowsOpenBelowTheMainWindowsMenus)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
    ASSERT_NO_FATAL_FAILURE(startShown());
    ASSERT_GT(menuBottom(), 0);

    struct Command {
        const char *what;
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
        const QList<QWidget *> before = QApplication::topLevelWidgets();
        std::vector<QWidget *> wereShown;
        for (QWidget *w : before)
            if (w->isVisible())
                wereShown.push_back(w);
        (FrmMain->*c.item)->trigger();
        plat::ProcessMessages();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != FrmMain && w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip &&
                std::find(wereShown.begin(), wereShown.end(), w) == wereShown.end()) {
                expectBelowTheMenu(w, c.what);
                w->hide();
            }
    }

    // Image Compare, modal.
    bool seen = false;
    QTimer::singleShot(0, FrmMain, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        seen = true;
        expectBelowTheMenu(modal, "Image Compare");
        modal->close();
    });
    FrmMain->ImageCompare1->trigger();
    EXPECT_TRUE(seen);
}

// ---- a small screen ----------------------------------------------------------------

// Every control of a window's pages can be brought into view: scrolled to,
// it lies whole within the scroll box (or, larger than the box, covers it),
// the pages never squeezed below the room they need.
void ExpectPagesReachable(QWidget *window, const char *boxName, QTabWidget *pages, const QStringList &named)
{
    auto *box = window->findChild<QScrollArea *>(QString::fromLatin1(boxName));
    ASSERT_NE(box, nullptr) << boxName;
    for (int t = 0; t < pages->count(); ++t) {
        if (!pages->isTabVisible(t))
            continue;
        pages->setCurrentIndex(t);
        QCoreApplication::processEvents();
        SCOPED_TRACE(pages->tabText(t).toStdString());
        QWidget *inner = box->widget();
        EXPECT_GE(inner->width(), inner->minimumSizeHint().width()) << "not squeezed";
        EXPECT_GE(inner->height(), inner->minimumSizeHint().height()) << "not squeezed";
        // The page's rightmost and lowest controls, and those named.
        QList<QWidget *> targets;
        QWidget *right = nullptr, *low = nullptr;
        const auto edge = [inner](QWidget *w, bool across) {
            const QRect r(w->mapTo(inner, QPoint(0, 0)), w->size());
            return across ? r.right() : r.bottom();
        };
        for (QWidget *w : pages->currentWidget()->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(pages->currentWidget()) || w->width() <= 0)
                continue;
            if (!right || edge(w, true) > edge(right, true))
                right = w;
            if (!low || edge(w, false) > edge(low, false))
                low = w;
            if (named.contains(w->objectName()))
                targets << w;
        }
        targets << right << low;
        for (QWidget *w : targets) {
            if (!w)
                continue;
            // Scrolled as far as needed to show its far edge, no further than its near one.
            const QRect r(w->mapTo(inner, QPoint(0, 0)), w->size());
            const QSize room = box->viewport()->size();
            QScrollBar *across = box->horizontalScrollBar(), *down = box->verticalScrollBar();
            across->setValue(std::min(r.left(), std::max(0, r.right() + 1 - room.width())));
            down->setValue(std::min(r.top(), std::max(0, r.bottom() + 1 - room.height())));
            QCoreApplication::processEvents();
            const QRect inView(w->mapTo(box->viewport(), QPoint(0, 0)), w->size());
            const QRect view = box->viewport()->rect();
            // Within the view where it fits, covering it where it is larger.
            const auto fits = [](int start, int size, int room) {
                return size <= room ? start >= 0 && start + size <= room : start <= 0 && start + size >= room;
            };
            EXPECT_TRUE(fits(inView.x(), inView.width(), view.width()) && fits(inView.y(), inView.height(), view.height()))
                << Name(w).toStdString() << " at " << RectText(inView).toStdString() << " in "
                << RectText(view).toStdString() << "; pages " << RectText(inner->geometry()).toStdString()
                << ", bars " << box->horizontalScrollBar()->maximum() << " " << box->verticalScrollBar()->maximum();
        }
    }
}

// The child's side of the test below: the windows that hold pages, on the
// screen the parent names.
class SmallScreenWindows : public Windows {
public:
    void TestBody() override
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        ASSERT_NO_FATAL_FAILURE(startShown());
        FrmMain->LaserCheckReport1->trigger();
        plat::ProcessMessages();
        ASSERT_TRUE(FrmReports->isVisible());
        EXPECT_TRUE(screen.contains(FrmReports->frameGeometry())) << RectText(FrmReports->frameGeometry()).toStdString();
        ExpectPagesReachable(FrmReports, "ReportsScrollBox", FrmReports->Reportspages,
                             {"LaserLinearity", "LaserFocusGrp", "MaterialCombo", "DeviceEdit", "WattEdit", "RPMEdit"});
        FrmReports->hide();
        FrmJobStatView->show();
        plat::ProcessMessages();
        EXPECT_TRUE(screen.contains(FrmJobStatView->frameGeometry()))
            << RectText(FrmJobStatView->frameGeometry()).toStdString();
        ExpectPagesReachable(FrmJobStatView, "StatisticScrollBox", FrmJobStatView->PageControl1, {});
        FrmJobStatView->hide();
        // The settings, modal: looked at once they are up, then closed.
        bool seen = false;
        QObject lookOut;
        std::function<void()> look = [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) {
                QTimer::singleShot(0, &lookOut, look);
                return;
            }
            seen = true;
            EXPECT_EQ(modal, FrmSettings);
            EXPECT_TRUE(screen.contains(modal->frameGeometry())) << RectText(modal->frameGeometry()).toStdString();
            ExpectPagesReachable(modal, "SettingsScrollBox", FrmSettings->PageControl1, {});
            modal->close();
        };
        QTimer::singleShot(0, &lookOut, look);
        FrmMain->Settings1->trigger();
        EXPECT_TRUE(seen);
    }
};

[[maybe_unused]] const bool smallScreenRegistered = [] {
    if (qEnvironmentVariableIsEmpty("KAVR_TEST_SCREEN"))
        return false;
    ::testing::RegisterTest("SmallScreenWindows", "OpenWholeAndScroll", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test * { return new SmallScreenWindows; });
    return true;
}();

// On each screen size (the laptop's, and 800 x 600) the windows that hold
// pages (Reports, Settings, the job statistics view) open within the screen,
// and what does not fit scrolls both ways: every control can be reached.
TEST(SmallScreens, WindowsOpenWithinTheScreenAndScrollBothWays)
{
    for (const char *size : {"1366x768", "800x600"}) {
        SCOPED_TRACE(size);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KAVR_TEST_SCREEN", QString::fromLatin1(size));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SmallScreenWindows.OpenWholeAndScroll"});
        ASSERT_TRUE(child.waitForStarted(60000));
        ASSERT_TRUE(child.waitForFinished(240000));
        const QByteArray out = child.readAll();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test.")) << out.toStdString();
    }
}

// ---- the main window keeps its place --------------------------------------------

// What the main window stores when it closes is where it opens the next time:
// the frame's corner and the inside's size, round after round, also for a
// window that first had to be fitted onto the screen.
TEST_F(Windows, TheMainWindowOpensWhereItWasLeft)
{
    const struct {
        const char *what;
        QRect moveTo; // after opening, as the operator leaves it (empty: as it opened)
    } cases[] = {
        {"as it opened", QRect()},
        {"moved and made smaller", QRect(100, 100, 900, 600)},
        {"against the right edge", QRect(1366 - 700 - 4, 40, 700, 500)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setIni("MAIN", "LEFT", QStringLiteral("0"));
        setIni("MAIN", "TOP", QStringLiteral("0"));
        setIni("MAIN", "WIDTH", QStringLiteral("1075"));
        setIni("MAIN", "HEIGHT", QStringLiteral("788"));
        QRect left;
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            ASSERT_NO_FATAL_FAILURE(startShown());
            ExpectWhole(FrmMain, QStringLiteral("main window"));
            if (round == 0 && !c.moveTo.isNull()) {
                plat::SetPlacement(FrmMain, c.moveTo);
                plat::ProcessMessages();
            }
            const QRect opened = plat::Placement(FrmMain);
            EXPECT_EQ(FrmMain->frameGeometry().topLeft(), opened.topLeft());
            if (round > 0) {
                EXPECT_EQ(opened, left);
            }
            FrmMain->Exit1Click();
            left = QRect(iniText("MAIN", "LEFT").toInt(), iniText("MAIN", "TOP").toInt(),
                         iniText("MAIN", "WIDTH").toInt(), iniText("MAIN", "HEIGHT").toInt());
            EXPECT_EQ(left, opened);
            freeWindows();
        }
    }
}

// ---- the tool row ---------------------------------------------------------------------

// At the main window's default size every button, box and check box the tool
// row shows lies inside its view, on every page, plate type and colour
// channel, in expert mode too. The two "HDRC" boxes show only on the pages
// that read them: the Dot Shape page's (expert mode only) and the
// Transmission and Reflection pages' own.
TEST_F(Windows, TheToolRowFitsOnEveryPageAndChannel)
{
    ASSERT_NO_FATAL_FAILURE(startShown());
    FrmMain->resize(1075, FrmMain->height());
    plat::ProcessMessages();
    auto *box = FrmMain->findChild<QScrollArea *>(QStringLiteral("ToolScrollBox"));
    ASSERT_NE(box, nullptr);
    bool expert = false;
    auto check = [&](const QString &where) {
        plat::ProcessMessages();
        const std::string trace = where.toStdString() + (expert ? " (expert)" : "");
        for (QWidget *w : box->widget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (w->isHidden())
                continue;
            const QRect r(w->mapTo(box->viewport(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(box->viewport()->rect().contains(r))
                << trace << ": " << Name(w).toStdString() << " at " << RectText(r).toStdString() << " in "
                << RectText(box->viewport()->rect()).toStdString();
        }
        QWidget *page = FrmMain->ImgPageControl->currentWidget();
        EXPECT_EQ(!FrmMain->ContrastCBX->isHidden(), expert && page == FrmMain->DotShapeTab) << trace;
        EXPECT_EQ(!FrmMain->TRHDRCbx->isHidden(), page == FrmMain->TransmissionTab || page == FrmMain->ReflectionTab)
            << trace;
    };
    QTabWidget *tabs = FrmMain->ImgPageControl;
    for (const bool on : {false, true}) {
        expert = on;
        // Expert mode switched where its boxes do not belong: they stay away.
        switchToStill(FrmMain->ColorTab);
        FrmSettings->ExpertMode->setChecked(on);
        check(QStringLiteral("expert mode switched on the 4Color page"));
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget *page = tabs->widget(i);
            switchToStill(page);
            const QString name = page->objectName();
            if (page == FrmMain->ColorTab) {
                for (int c = 0; c < FrmMain->RGBGroup->count(); ++c) {
                    FrmMain->RGBGroup->setCurrentIndex(c);
                    FrmMain->RGBGroupChange(FrmMain->RGBGroup);
                    check(name + QStringLiteral(" channel ") + FrmMain->RGBGroup->currentText());
                }
            } else if (page == FrmMain->DotShapeTab) {
                for (int t = 0; t < FrmMain->PlateType3DCombo->count(); ++t) {
                    FrmMain->PlateType3DCombo->setCurrentIndex(t);
                    FrmMain->PlateTypeTransChange(FrmMain->PlateType3DCombo);
                    check(name + QStringLiteral(" type ") + QString::number(t));
                }
            } else if (page == FrmMain->TransmissionTab || page == FrmMain->ReflectionTab) {
                for (int t = 0; t < FrmMain->PlateTypeTrans->count(); ++t) {
                    FrmMain->PlateTypeTrans->setCurrentIndex(t);
                    FrmMain->PlateTypeTransChange(FrmMain->PlateTypeTrans);
                    check(name + QStringLiteral(" type ") + QString::number(t));
                }
            } else {
                check(name);
            }
        }
    }
}

// ---- the report keys ------------------------------------------------------------------

// F7, F8, F10 and F11 answer wherever the focus is in the main window, the
// menu bar included (where a menu's own key and the window's key would be
// two claims on one key, and neither would answer).
TEST_F(Windows, TheReportKeysAnswerWhereverTheFocusIs)
{
    // Before the first activation the Reports menu is hidden: the keys work all the same.
    createWindows();
    FrmMain->show();
    QApplication::setActiveWindow(FrmMain);
    ASSERT_FALSE(FrmMain->Reports1->menuAction()->isVisible());
    QTest::keyClick(FrmMain, Qt::Key_F7);
    EXPECT_TRUE(JobStatFrm->isVisible());
    JobStatFrm->hide();
    FrmMain->FormActivate();
    ASSERT_TRUE(FrmMain->Reports1->menuAction()->isVisible());
    dialogs.clear();
    const struct {
        Qt::Key key;
        QWidget *(*window)();
    } keys[] = {
        {Qt::Key_F7, [] { return static_cast<QWidget *>(JobStatFrm); }},
        {Qt::Key_F8, [] { return static_cast<QWidget *>(FrmMatRef); }},
        {Qt::Key_F10, [] { return static_cast<QWidget *>(FrmReports); }},
        {Qt::Key_F11, [] { return static_cast<QWidget *>(FrmReports); }},
    };
    for (QWidget *focus : std::initializer_list<QWidget *>{FrmMain->PlateTypeTrans, FrmMain->menuBar()}) {
        for (const auto &k : keys) {
            SCOPED_TRACE(Name(focus).toStdString() + " " + QKeySequence(k.key).toString().toStdString());
            k.window()->hide();
            QApplication::setActiveWindow(FrmMain);
            focus->setFocus(Qt::OtherFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), focus);
            QTest::keyClick(focus, k.key);
            EXPECT_TRUE(k.window()->isVisible());
        }
    }
}

// ---- leaving the program ----------------------------------------------------------------

// Every way out of the main window ends the message loop, with the other
// windows closed: the loop returns, so the main block frees the windows and
// releases the single-instance lock.
TEST_F(Windows, LeavingTheMainWindowEndsTheProgramWithEveryWindowOpen)
{
    const struct {
        const char *how;
        std::function<void()> leave;
    } ways[] = {
        {"File > eXit", [] { FrmMain->eXit2->trigger(); }},
        {"the title bar's close", [] { FrmMain->close(); }},
        {"the session's end", [] { QCoreApplication::quit(); }},
        {"a termination signal", [] { std::raise(SIGTERM); }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.how);
        ASSERT_NO_FATAL_FAILURE(startShown());
        EndProgramWithMainWindow();
        QObject signalContext;
        plat::CatchTerminationSignals(&signalContext, [] { FrmMain->close(); });
        for (QWidget *o : std::initializer_list<QWidget *>{JobStatFrm, FrmMatRef, FrmReports, FrmStatistics, FrmRS})
            o->show();
        QTimer::singleShot(0, w.leave);
        // A loop that does not end is ended here, so the test fails instead of hanging.
        QTimer stuck;
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        stuck.start(5000);
        EXPECT_EQ(QApplication::exec(), 0);
        plat::ReleaseTerminationSignals();
        EXPECT_EQ(ShownWindows(), std::vector<QWidget *>());
        EXPECT_EQ(head.LedString(), "00000000");
        EndProgramWithMainWindow(false);
        freeWindows();
    }
}

// ---- the full-screen view -----------------------------------------------------------------

// Maximize covers the whole screen, with or without a window manager, and
// the picture the page shows fills it, centred with its proportions kept:
// of the live picture, the part of the page's bitmap the live view covers.
class LiveWindows : public SimCameraFixture {};

TEST_F(LiveWindows, MaximizeCoversTheScreenWithThePicture)
{
    startOnSimCamera(sim);
    FrmMain->show();
    FrmMain->Previewbtn->click();
    ASSERT_NO_FATAL_FAILURE(liveByTrigger());
    const QImage shown = FrmMain->ImgTrans->pixmap().toImage();
    ASSERT_LT(shown.width(), FrmMain->ImgTransPicture.Width()); // the fitted live view
    QRect view, image, picture;
    QImage copied;
    CheckModal(
        QStringLiteral("Maximize"), [] { FrmMain->Maximize1->trigger(); },
        [&](QWidget *) {
            ASSERT_NE(FrmFullScreen, nullptr);
            view = FrmFullScreen->frameGeometry();
            image = FrmFullScreen->Image1->geometry();
            copied = FrmFullScreen->Image1->Picture();
            picture = FitPictureRect(copied.size(), FrmFullScreen->Image1->size());
        });
    EXPECT_EQ(view, QRect(0, 0, 1366, 768));
    EXPECT_EQ(image, QRect(0, 0, 1366, 768));
    EXPECT_EQ(copied, shown);
    // Full height, centred across (the live view is 5 : 4).
    EXPECT_EQ(picture, QRect(203, 0, 960, 768));
}

// ---- a window that stays on top ----------------------------------------------------------

// The statistics window stays on top, but not over a dialog or viewer opened
// from it: while the print window of its PDF button is up it is a normal
// window, and it stays on top again once that has closed.
TEST_F(Windows, TheStatisticsWindowStepsBackForItsDialogs)
{
    ASSERT_NO_FATAL_FAILURE(startShown());
    FrmStatistics->show();
    ASSERT_NE(FrmStatistics->windowHandle(), nullptr);
    auto onTop = [] { return bool(FrmStatistics->windowHandle()->flags() & Qt::WindowStaysOnTopHint); };
    ASSERT_TRUE(onTop());
    bool onTopWhileUp = true;
    CheckModal(
        QStringLiteral("Statistics PDF"), [] { FrmStatistics->PDFbtn->click(); },
        [&](QWidget *) { onTopWhileUp = onTop(); });
    EXPECT_FALSE(onTopWhileUp);
    EXPECT_TRUE(onTop());
    EXPECT_TRUE(FrmStatistics->StayOnTop());
}

} // namespace
