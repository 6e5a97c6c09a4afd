// The statistics window in the running program on the simulated device: a
// film lies under the head, the operator analyses it on the Transmission
// page, opens Tools > Statistics and adds the result three times with F6;
// Calculate, Graph and PDF follow. The relief page takes three readings of
// the built-in gauge, the production-control page runs a row through its
// columns into the file, and the copy command hands over the table.
#include "MainWindowFixture.h"

#include "Analyze.h"
#include "Controls.h"
#include "PdfText.h"
#include "Pump.h"
#include "ResStat.h"
#include "ServiceWords.h"
#include "Runtime.h"
#include "SimCamera.h"
#include "VCap.h"
#include "statistic.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

class StatisticsEndToEnd : public SimCameraFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startOnLiveSimCamera(sim);
        FrmSettings->PreviewReport->setChecked(false);
        FrmSettings->UseVOZAZuzevPath->setChecked(false);
        dialogs.clear();
    }
    void analyseFilm()
    {
        SimSceneParams p;
        p.kind = SimSceneKind::Halftone;
        p.dotArea = 0.40;
        p.period = 80;
        p.angleDeg = 15;
        p.opaqueDots = true;
        sim->Settings()->scene = p;
        FrmMain->SetActivePage(FrmMain->TransmissionTab);
        FrmMain->ImgPageControlChange(nullptr);
        FrmMain->PlateTypeTrans->setCurrentIndex(6);
        ASSERT_NO_FATAL_FAILURE(previewCaptureAnalyse());
        ASSERT_NE(CurrentClass, nullptr);
    }
};

TEST_F(StatisticsEndToEnd, SamplePageFromF6ToThePdf)
{
    ASSERT_NO_FATAL_FAILURE(analyseFilm());
    const QString area = FrmMain->DotAreaResult->text();
    const QString ruling = FrmMain->LcmResult->text();
    ASSERT_FALSE(area.isEmpty());
    // The result statistics of the shown class: ten lines, MAX and MIN on 2 and 3.
    FrmResStat->CalcbtnClick();
    ASSERT_EQ(FrmResStat->Memo1->Lines.Count(), 10);
    EXPECT_TRUE(FrmResStat->Memo1->Lines[2].startsWith(QStringLiteral("MAX ")));
    EXPECT_TRUE(FrmResStat->Memo1->Lines[3].startsWith(QStringLiteral("MIN ")));
    EXPECT_TRUE(FrmResStat->Memo1->Lines[9].startsWith(QStringLiteral("POPULATION SIZE: ")));
    EXPECT_GT(FrmResStat->Memo1->Lines[9].mid(17).toInt(), 10);
    const PSortedDotList shown = CurrentClass;
    CurrentClass = nullptr;
    FrmResStat->CalcbtnClick();
    EXPECT_EQ(FrmResStat->Memo1->Lines.Count(), 0);
    CurrentClass = shown;

    FrmMain->Statistics1->trigger();
    TFrmStatistics &s = *FrmStatistics;
    ASSERT_TRUE(s.isVisible());
    EXPECT_EQ(s.StatPageControl->currentWidget(), s.DotMessPage);
    for (int i = 0; i < 2; ++i)
        FrmMain->AddtoStatistics1->trigger(); // F6 in the main window
    // F6 while the statistics window has the focus.
    QApplication::setActiveWindow(&s);
    QTest::keyClick(s.MessTabelle, Qt::Key_F6);
    ASSERT_EQ(s.MessTabelle->RowCount(), 4);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(s.MessTabelle->Cell(1, r), area) << r;
        EXPECT_EQ(s.MessTabelle->Cell(2, r), ruling) << r;
    }
    // No reference curve: the reference editor is open over column 0.
    EXPECT_TRUE(s.RefEdit->isVisible());

    QTest::mouseClick(s.Calcbtn, Qt::LeftButton);
    const QString mean = s.ResMean->text();
    EXPECT_NEAR(plat::ValReal(mean), plat::ValReal(area.trimmed()), 0.006);
    EXPECT_EQ(s.ResRange->text(), QStringLiteral("0.00"));
    EXPECT_EQ(s.ResStdDev->text(), QStringLiteral("0.00"));
    QTest::mouseClick(s.Graphbtn, Qt::LeftButton);
    ASSERT_EQ(s.Series1->count(), 3);
    EXPECT_EQ(s.Series1->pen().color(), QColor(Qt::red));
    EXPECT_LT(s.Series1->at(0).x(), s.Series1->at(2).x());

    // Copy Data while the window shows: its table.
    FrmMain->CopyData1->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), s.GetDataString());
    EXPECT_EQ(s.GetDataString().count(QStringLiteral("\r\n")), 3);

    QTest::mouseClick(s.PDFbtn, Qt::LeftButton);
    ASSERT_FALSE(s.LastPDF.isEmpty());
    EXPECT_TRUE(s.LastPDF.startsWith(dir.filePath(QStringLiteral("Reports/PRINT/"))));
    EXPECT_TRUE(testsupport::PdfText(s.LastPDF).contains(mean));
    EXPECT_TRUE(s.StayOnTop());
}

TEST_F(StatisticsEndToEnd, ReliefPageTakesThreeGaugeReadings)
{
    // Under L/cm the readings are in mm, as the page's caption says.
    FrmMain->Units = 0;
    FrmMain->SetUnitsText();
    FrmMain->Statistics1->trigger();
    TFrmStatistics &s = *FrmStatistics;
    s.SetLanguage();
    EXPECT_EQ(s.Label1->text(), QStringLiteral("mm"));
    s.StatPageControl->setCurrentWidget(s.ReliefMessPage);
    s.RRelief->setChecked(true);
    for (double mm : {0.610, 0.620, 0.630}) {
        gaugeSim->SetMillimetres(mm);
        QTest::mouseClick(s.AddMessbtn, Qt::LeftButton);
    }
    ASSERT_EQ(s.TRelief->RowCount(), 4);
    EXPECT_EQ(s.MRelief->text(), QStringLiteral("0.62000"));
    EXPECT_EQ(s.RGRelief->text(), QStringLiteral("0.02000"));
    EXPECT_EQ(s.T100->RowCount(), 1);
}

TEST_F(StatisticsEndToEnd, ProductionControlRowEndsInItsFile)
{
    ASSERT_NO_FATAL_FAILURE(analyseFilm());
    FrmMain->Statistics1->trigger();
    TFrmStatistics &s = *FrmStatistics;
    s.StatPageControl->setCurrentWidget(s.PCPage);
    testsupport::SetStatWord(dir.iniPath());
    dialogs.InputNext(testsupport::StatWord);
    s.EditRefbx->click();
    ASSERT_TRUE(s.EditRefbx->isChecked());
    dialogs.InputNext(QStringLiteral("40"));
    s.PCGridFixedCellClick(0, 0);
    dialogs.InputNext(QStringLiteral("CNID"));
    s.PCGridFixedCellClick(16, 0);
    FrmSettings->StatPathEdit->setText(dir.filePath(QStringLiteral("SHIFTS")));
    dialogs.InputNext(QStringLiteral("shift1"));
    QTest::mouseClick(s.SaveCloseNewbtn, Qt::LeftButton);
    const QString file = dir.filePath(QStringLiteral("SHIFTS/shift1.txt"));
    ASSERT_EQ(s.PCGridFname, file);

    FrmMain->AddtoStatistics1->trigger(); // F6: dot area, ruling, time stamp
    EXPECT_EQ(s.PCGrid->Cell(0, 2), FrmMain->DotAreaResult->text());
    EXPECT_EQ(s.PCGrid->Cell(5, 2), FrmMain->LcmResult->text());
    ASSERT_TRUE(s.PCEdit->isVisible());
    EXPECT_EQ(s.PCGrid->Col(), 15);
    QTest::keyClicks(s.PCEdit, QStringLiteral("J-17"));
    QTest::keyClick(s.PCEdit, Qt::Key_Return);
    // Column 16 fills itself only from Add; typed here, then the last column.
    EXPECT_EQ(s.PCGrid->Col(), 16);
    QTest::keyClick(s.PCEdit, Qt::Key_Return);
    EXPECT_EQ(s.PCGrid->Col(), 17);
    QTest::keyClicks(s.PCEdit, QStringLiteral("ok"));
    QTest::keyClick(s.PCEdit, Qt::Key_Return);
    const QByteArray bytes = dir.readFile(QStringLiteral("SHIFTS/shift1.txt"));
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("40.0%\t"));
    EXPECT_TRUE(lines[2].contains("J-17\t"));
    EXPECT_TRUE(lines[2].contains("ok\t"));
    EXPECT_EQ(lines[2].count('\t'), 18);
    EXPECT_TRUE(s.AddMessbtn->isEnabled());
}

} // namespace
