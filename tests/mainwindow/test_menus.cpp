// The menu commands that open the work-order, shift-log and result-statistics
// windows, and F6 handing a measured result to the work-order window, on the
// simulated device.
#include "MainWindowFixture.h"

#include "Analyze.h"
#include "Controls.h"
#include "Paths.h"
#include "Pump.h"
#include "ResStat.h"
#include "SimCamera.h"
#include "Tintorra.h"
#include "VCap.h"
#include "WOIDList.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
}

// Each test starts with the main window set up and the simulated camera already running live, so
// the menu commands act on a working acquisition.
class MenuOpeners : public SimCameraFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startOnLiveSimCamera(sim);
    }
    // Preview, Capture and Analyse of a halftone film on the Transmission page.
    void analyseFilm(double area)
    {
        // The scene is a halftone of opaque dots covering the given fraction of the film, with a
        // period of 100 and a 15 degree screen angle; an area of 0.30 should read back as about
        // 30%.
        SimSceneParams scene;
        scene.kind = SimSceneKind::Halftone;
        scene.dotArea = area;
        scene.period = 100;
        scene.angleDeg = 15;
        scene.opaqueDots = true;
        sim->Settings()->scene = scene;
        FrmMain->SetActivePage(FrmMain->TransmissionTab);
        FrmMain->ImgPageControlChange(nullptr);
        FrmMain->PlateTypeTrans->setCurrentIndex(6); // film, positive: the area as laid
        ASSERT_NO_FATAL_FAILURE(previewCaptureAnalyse());
        ASSERT_NE(CurrentClass, nullptr);
    }
};

TEST_F(MenuOpeners, JobStatisticMakesJobImgAndShowsTheShiftLog)
{
    const QString folder = dir.filePath(QStringLiteral("JOBIMG"));
    ASSERT_FALSE(QDir(folder).exists());
    FrmMain->Units = 1;
    FrmMain->RUnits = 0;
    EXPECT_EQ(FrmMain->JobStatistic1->text(), "Job Statistic");
    FrmMain->show();
    QApplication::setActiveWindow(FrmMain);
    // The window is shown and made active first so that the F7 key press reaches it as a shortcut
    // for Job Statistic.
    QTest::keyClick(FrmMain, Qt::Key_F7);
    EXPECT_TRUE(QDir(folder).exists());
    // Opening the shift log copies Units into RUnits: 1 here, and 0 on the second run below.
    EXPECT_EQ(FrmMain->RUnits, 1);
    EXPECT_TRUE(JobStatFrm->isVisible());
    // Again, with the folder there and Units 0.
    JobStatFrm->hide();
    FrmMain->Units = 0;
    FrmMain->JobStatistic1->trigger();
    EXPECT_EQ(FrmMain->RUnits, 0);
    EXPECT_TRUE(JobStatFrm->isVisible());
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(MenuOpeners, ResultStatisticsAfterAnalyseShowsItsWindow)
{
    ASSERT_NO_FATAL_FAILURE(analyseFilm(0.30));
    FrmMain->ResultStatistics1->trigger();
    EXPECT_TRUE(FrmResStat->isVisible());
    // The shown class's statistics: its population is its dot count.
    int dots = 0;
    // Only list entries that hold dots are counted, so the expected population matches the dots
    // the class actually holds.
    for (PDotList e = CurrentClass->dots; e; e = e->next)
        dots += e->dots != nullptr;
    ASSERT_GT(dots, 1);
    EXPECT_TRUE(FrmResStat->Memo1->toPlainText().contains(QStringLiteral("POPULATION SIZE: %1").arg(dots)))
        << FrmResStat->Memo1->toPlainText().toStdString();
}

TEST_F(MenuOpeners, TintorraOpensOnePairAndF6AfterAnalyseFillsItsGrid)
{
    EXPECT_EQ(FrmMain->Tintorra1->text(), "Tintorra");
    ASSERT_TRUE(FrmMain->Tintorra1->isEnabled());
    FrmMain->Tintorra1->trigger();
    ASSERT_NE(TintorraFrm, nullptr);
    TTintorraFrm *first = TintorraFrm;
    // A second trigger reuses the open window rather than creating another pair, as the single
    // work-order list child confirms.
    FrmMain->Tintorra1->trigger();
    EXPECT_EQ(TintorraFrm, first);
    EXPECT_EQ(FrmMain->findChildren<TWOIDListFrm *>().size(), 1);
    EXPECT_TRUE(TintorraFrm->isVisible());

    ASSERT_NO_FATAL_FAILURE(analyseFilm(0.30));
    const QString area = FrmMain->DotAreaResult->text();
    ASSERT_TRUE(area.endsWith(QLatin1Char('%'))) << area.toStdString();
    FrmMain->AddtoStatistics1->trigger();
    TStringGrid &dots = *TintorraFrm->DotGrid;
    // F6 writes the area into column 3 of the first data row without its trailing percent sign, so
    // a result of "30.2%" becomes "30.2".
    EXPECT_EQ(dots.Cell(3, 1), area.chopped(1));
    EXPECT_NEAR(dots.Cell(3, 1).toDouble(), 30.0, 1.5);
    EXPECT_EQ(TintorraFrm->screengrid->Cell(3, 1), FrmMain->LcmResult->text()) << "no plate: the first takes the ruling";
    // After the first entry, the grid's current row moves on to row 2, ready for the next result.
    EXPECT_EQ(dots.Row(), 2);
    EXPECT_TRUE(TintorraFrm->Submitbtn->isEnabled());

    // Hidden or with its Add button disabled, the window is left alone.
    TintorraFrm->AddMessbtn->setEnabled(false);
    FrmMain->AddtoStatistics1->trigger();
    // Row 2 stays empty because the disabled Add button blocks the entry.
    EXPECT_EQ(dots.Cell(3, 2), "");
    TintorraFrm->AddMessbtn->setEnabled(true);
    TintorraFrm->hide();
    FrmMain->AddtoStatistics1->trigger();
    EXPECT_EQ(dots.Cell(3, 2), "");
}
