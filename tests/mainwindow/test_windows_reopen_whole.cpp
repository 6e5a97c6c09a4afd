// The statistics and report windows on a 1366 x 768 screen as a shift uses
// them: the statistics window reopens whole (its close box on the screen)
// whatever page it was left on, and the report window opens whole and in
// front of an open statistics window, which stays on top again once the
// report window has gone.
#include "MainWindowFixture.h"

#include "Reports.h"
#include "Settings.h"
#include "statistic.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QWindow>

namespace {

QString RectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class WindowsReopenWhole : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        createWindows();
        FrmMain->show();
        FrmMain->FormActivate();
        ASSERT_FALSE(FrmMain->onstart);
        // Every statistics page offered.
        for (QCheckBox *b : {FrmSettings->ReliefPageActive, FrmSettings->JobPageActive, FrmSettings->DotPageActive,
                             FrmSettings->SeriesPageActive, FrmSettings->LinePageActive})
            b->setChecked(true);
        dialogs.clear();
    }
    void TearDown() override
    {
        EndProgramWithMainWindow(false);
        MainWindowFixture::TearDown();
    }
    static void expectWhole(const QWidget *w, const std::string &what)
    {
        const QRect area = w->screen()->availableGeometry();
        EXPECT_TRUE(area.contains(w->frameGeometry()))
            << what << ": frame " << RectText(w->frameGeometry()).toStdString() << " on " << RectText(area).toStdString();
    }
};

TEST_F(WindowsReopenWhole, TheStatisticsWindowReopensWholeAfterEveryPage)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
    TFrmStatistics &s = *FrmStatistics;
    QTabWidget *pages = s.StatPageControl;
    FrmMain->Statistics1->trigger();
    plat::ProcessMessages();
    ASSERT_TRUE(s.isVisible());
    // Each page left open, the window closed and opened again, then every
    // page shown in turn: the window stays whole all the while.
    for (int left = 0; left < pages->count(); ++left) {
        if (!pages->isTabVisible(left))
            continue;
        const std::string leftOn = pages->tabText(left).toStdString();
        pages->setCurrentIndex(left);
        plat::ProcessMessages();
        expectWhole(&s, "on " + leftOn);
        s.exitbtn->click();
        plat::ProcessMessages();
        ASSERT_FALSE(s.isVisible());
        FrmMain->Statistics1->trigger();
        plat::ProcessMessages();
        expectWhole(&s, "reopened after " + leftOn);
        for (int p = 0; p < pages->count(); ++p) {
            if (!pages->isTabVisible(p))
                continue;
            pages->setCurrentIndex(p);
            plat::ProcessMessages();
            expectWhole(&s, "reopened after " + leftOn + ", then " + pages->tabText(p).toStdString());
        }
    }
}

TEST_F(WindowsReopenWhole, TheReportWindowOpensWholeInFrontOfTheStatistics)
{
    FrmMain->Statistics1->trigger();
    plat::ProcessMessages();
    TFrmStatistics &s = *FrmStatistics;
    ASSERT_TRUE(s.isVisible());
    ASSERT_TRUE(s.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    struct Opener {
        const char *what;
        QAction *TFrmMain::*item;
    } openers[] = {{"Plate check report", &TFrmMain::Platecheckreport1},
                   {"Report Statistic", &TFrmMain::ReportStatistic1},
                   {"Laser check report", &TFrmMain::LaserCheckReport1}};
    for (const Opener &o : openers) {
        SCOPED_TRACE(o.what);
        (FrmMain->*o.item)->trigger();
        plat::ProcessMessages();
        TFrmReports &r = *FrmReports;
        ASSERT_TRUE(r.isVisible());
        expectWhole(&r, o.what);
        // In front: the statistics window no longer holds the top while the
        // report window is up, and the report window is the active one.
        EXPECT_FALSE(s.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(QGuiApplication::focusWindow(), r.windowHandle());
        r.exitbtn->click();
        plat::ProcessMessages();
        ASSERT_FALSE(r.isVisible());
        EXPECT_TRUE(s.windowHandle()->flags() & Qt::WindowStaysOnTopHint) << "on top again";
        EXPECT_TRUE(s.isVisible());
    }
}

} // namespace
