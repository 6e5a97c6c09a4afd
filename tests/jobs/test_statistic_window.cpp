// The statistics window as the operator uses it: typed headers, references
// and tolerances (scripted input boxes), the reference-editing password, the
// in-place editors, Clear and Delete, the pages' Add, the copy text, and the
// files it saves and reloads, with the built-in gauge on a pseudo-terminal.
#include "../mainwindow/MainWindowFixture.h"

#include "AboutDlg.h"
#include "Analyze_Model.h"
#include "Controls.h"
#include "DateFormats.h"
#include "FileSizeLimit.h"
#include "FixedDate.h"
#include "XlsRead.h"
#include "mymath.h"
#include "PdfText.h"
#include "IniLayout.h"
#include "PlateTables.h"
#include "ResStat.h"
#include "ServiceWords.h"
#include "Runtime.h"
#include "statistic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTimer>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QApplication>
#include <QTest>
#include <QValueAxis>

#include <functional>
#include <vector>

namespace {

class StatisticsWindow : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        FrmStatistics->show();
        dialogs.clear();
    }
    TFrmStatistics &w() { return *FrmStatistics; }
    void page(QWidget *p) { w().StatPageControl->setCurrentWidget(p); }
    void result(const QString &area, const QString &ruling = QStringLiteral("150.0"))
    {
        FrmMain->DotAreaResult->setText(area);
        FrmMain->LcmResult->setText(ruling);
    }
    // The key's line as the INI file holds it (reading trims blanks).
    bool iniHolds(const QString &key, const QString &value)
    {
        return QString::fromLatin1(dir.readFile(QStringLiteral("KAVR3PRO.ini")))
            .contains(key + QLatin1Char('=') + value + QStringLiteral("\r\n"));
    }
    QString statIni(const QString &key)
    {
        return GetPrivateProfileString(QStringLiteral("STATISTIC"), key, QStringLiteral("?"), 256, dir.iniPath());
    }
    static QStringList column(const TStringGrid *g, int c)
    {
        QStringList out;
        for (int r = 0; r < g->RowCount(); ++r)
            out << g->Cell(c, r);
        return out;
    }
};

TEST_F(StatisticsWindow, SeriesAndLineHeadersAreTypedAndStored)
{
    struct Case {
        const char *typed;
        bool cancel;
        const char *header;
    };
    const Case series[] = {{"5", false, " 5.0%"}, {"50", false, "50.0%"}, {"12,5", false, "12.5%"}, {"", false, ""}};
    for (const Case &c : series) {
        dialogs.InputNext(QString::fromLatin1(c.typed));
        w().SeriesGridFixedCellClick(0, 0);
        EXPECT_EQ(w().SeriesGrid->Cell(0, 0), QString::fromLatin1(c.header)) << c.typed;
        EXPECT_TRUE(iniHolds(QStringLiteral("PATCH1"), QString::fromLatin1(c.header))) << c.typed;
    }
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().caption, QStringLiteral("Reference"));
    EXPECT_EQ(dialogs.shown().back().text, QStringLiteral("Reference 1:"));
    // A cancelled entry keeps header and key.
    dialogs.InputNext(QStringLiteral("40"));
    w().SeriesGridFixedCellClick(1, 0);
    dialogs.CancelNextInput();
    w().SeriesGridFixedCellClick(1, 0);
    EXPECT_EQ(w().SeriesGrid->Cell(1, 0), QStringLiteral("40.0%"));
    EXPECT_EQ(statIni(QStringLiteral("PATCH2")), QStringLiteral("40.0%"));
    // Line headers carry the unit of the units choice.
    FrmMain->Units = 1;
    dialogs.InputNext(QStringLiteral("2"));
    w().LineGridFixedCellClick(0, 0);
    EXPECT_EQ(w().LineGrid->Cell(0, 0), QStringLiteral(" 2.0mil "));
    FrmMain->Units = 0;
    dialogs.InputNext(QStringLiteral("25"));
    w().LineGridFixedCellClick(1, 0);
    EXPECT_EQ(w().LineGrid->Cell(1, 0), QStringLiteral("25.0\u00B5m"));
    EXPECT_EQ(statIni(QStringLiteral("LINEPATCH2")), QStringLiteral("25.0\u00B5m"));
}

TEST_F(StatisticsWindow, PasswordGuardsTheProductionControlReferences)
{
    page(w().PCPage);
    // Without the box checked a fixed-cell click asks nothing.
    w().PCGridFixedCellClick(0, 0);
    EXPECT_TRUE(dialogs.shown().empty());
    struct Case {
        QString answer;
        bool cancel;
        bool opens;
    };
    testsupport::SetStatWord(dir.iniPath());
    const QString upper = testsupport::StatWord.toUpper();
    const Case cases[] = {{"wrong", false, false},
                          {upper, false, false},
                          {QString(), true, false},
                          {testsupport::StatWord, false, true}};
    for (const Case &c : cases) {
        w().EditRefbx->setChecked(false);
        if (c.cancel)
            dialogs.CancelNextInput();
        else
            dialogs.InputNext(c.answer);
        w().EditRefbx->click();
        EXPECT_EQ(w().EditRefbx->isChecked(), c.opens) << c.answer.toStdString();
        ASSERT_FALSE(dialogs.shown().empty());
        EXPECT_TRUE(dialogs.shown().back().input.masked);
        EXPECT_EQ(dialogs.shown().back().caption, QStringLiteral("Enter Password:"));
    }
    // The clear password is never written; its digest is kept instead.
    const QByteArray ini = dir.readFile(QStringLiteral("KAVR3PRO.ini"));
    EXPECT_FALSE(ini.contains(testsupport::StatWord.toLatin1()));

    dialogs.InputNext(QStringLiteral("180.6"));
    w().PCGridFixedCellClick(6, 0);
    EXPECT_EQ(w().PCGrid->Cell(6, 0), QStringLiteral("180.6"));
    EXPECT_EQ(statIni(QStringLiteral("PATCHPC7")), QStringLiteral("180.6"));
    EXPECT_DOUBLE_EQ(w().PCRef[6], 180.6);
    EXPECT_EQ(dialogs.shown().back().caption, QStringLiteral("Reference mil"));
    // A gauge tolerance below 1 keeps its decimals, and marks what passes it.
    dialogs.InputNext(QStringLiteral("0,5"));
    w().PCGridFixedCellClick(6, 1);
    EXPECT_EQ(w().PCGrid->Cell(6, 1), QStringLiteral("0.5"));
    EXPECT_DOUBLE_EQ(w().PCTol[6], 0.5);
    w().PCGrid->SetCell(6, 2, QStringLiteral("181"));
    EXPECT_FALSE(w().PCCellIsMarked(6, 2));
    w().PCGrid->SetCell(6, 2, QStringLiteral("182"));
    EXPECT_TRUE(w().PCCellIsMarked(6, 2));
    w().PCGrid->SetCell(6, 2, QString());
    dialogs.InputNext(QStringLiteral("12,5"));
    w().PCGridFixedCellClick(0, 0);
    EXPECT_EQ(w().PCGrid->Cell(0, 0), QStringLiteral("12.5%"));
    EXPECT_DOUBLE_EQ(w().PCRef[0], 12.5);
    dialogs.InputNext(QStringLiteral("0,5"));
    w().PCGridFixedCellClick(0, 1);
    EXPECT_EQ(w().PCGrid->Cell(0, 1), QStringLiteral(" 0.5%"));
    EXPECT_TRUE(iniHolds(QStringLiteral("PATCHPCTOL1"), QStringLiteral(" 0.5%")));
    EXPECT_EQ(dialogs.shown().back().caption, QStringLiteral("TOLERANCE %"));
    // Marking: 0.5 away is inside the tolerance, 0.51 outside.
    w().PCGrid->SetCell(0, 2, QStringLiteral("13.0"));
    EXPECT_FALSE(w().PCCellIsMarked(0, 2));
    w().PCGrid->SetCell(0, 2, QStringLiteral("13.01"));
    EXPECT_TRUE(w().PCCellIsMarked(0, 2));
    // A cancelled reference keeps cell, key and value.
    dialogs.CancelNextInput();
    w().PCGridFixedCellClick(0, 0);
    EXPECT_EQ(w().PCGrid->Cell(0, 0), QStringLiteral("12.5%"));
    // A text-column caption; WUID makes the column fill itself.
    dialogs.InputNext(QStringLiteral("WUID"));
    w().PCGridFixedCellClick(15, 0);
    EXPECT_EQ(w().PCGrid->Cell(15, 0), QStringLiteral("WUID"));
    EXPECT_EQ(statIni(QStringLiteral("COL1")), QStringLiteral("WUID"));
}

TEST_F(StatisticsWindow, PositionCaptionsAreTypedAndStored)
{
    EXPECT_EQ(w().Label26->text(), QStringLiteral("Left"));
    EXPECT_EQ(w().Label29->text(), QStringLiteral("Bottom"));
    dialogs.InputNext(QStringLiteral("Edge"));
    QTest::mouseDClick(w().Label27, Qt::LeftButton);
    EXPECT_EQ(w().Label27->text(), QStringLiteral("Edge"));
    EXPECT_EQ(statIni(QStringLiteral("PCTXT2")), QStringLiteral("Edge"));
    EXPECT_EQ(dialogs.shown().back().caption, QStringLiteral("TEXT"));
    dialogs.CancelNextInput();
    w().LabelDblClick(2);
    EXPECT_EQ(w().Label27->text(), QStringLiteral("Edge"));
}

TEST_F(StatisticsWindow, SamplePageInsertsEditsDeletesAndCopies)
{
    page(w().DotMessPage);
    // Two reference points: the first two Adds take their patches, the third
    // opens the reference editor over column 0.
    w().REFTabelle->SetRowCount(4);
    w().REFTabelle->SetCell(0, 1, QStringLiteral("10%"));
    w().REFTabelle->SetCell(1, 1, QStringLiteral("12%"));
    w().REFTabelle->SetCell(0, 2, QStringLiteral("50%"));
    w().REFTabelle->SetCell(1, 2, QStringLiteral("55%"));
    const char *areas[] = {"11.00%", "54,00%", "81.00%"};
    for (const char *a : areas) {
        result(QString::fromLatin1(a));
        w().AddMessbtnClick();
    }
    EXPECT_EQ(column(w().MessTabelle, 1).mid(1), (QStringList{"11.00%", "54,00%", "81.00%"}));
    EXPECT_EQ(column(w().MessTabelle, 0).mid(1), (QStringList{"10%", "50%", ""}));
    ASSERT_TRUE(w().RefEdit->isVisible());
    QTest::keyClicks(w().RefEdit, QStringLiteral(" 9 0,5"));
    QTest::keyClick(w().RefEdit, Qt::Key_Return);
    EXPECT_FALSE(w().RefEdit->isVisible());
    EXPECT_EQ(w().MessTabelle->Cell(0, 3), QStringLiteral("90.5"));
    EXPECT_EQ(w().ResMean->text(), QStringLiteral("48.67"));

    // Copy: all rows from 1, decimal signs localised, TAB between cells.
    QString local;
    LocalizeDecimalSeparator(QStringLiteral("54.00%"), local);
    EXPECT_EQ(w().GetDataString(), QStringLiteral("10%\t11.00%\t150.0\r\n50%\t") + local +
                                       QStringLiteral("\t150.0\r\n90.5\t81.00%\t150.0\r\n"));

    // Graph: points in ascending x, the reference curve from its table.
    w().GraphbtnClick();
    ASSERT_EQ(w().Series1->count(), 3);
    EXPECT_EQ(w().Series1->at(0), QPointF(10, 11));
    EXPECT_EQ(w().Series1->at(2), QPointF(90.5, 81));
    ASSERT_EQ(w().Series2->count(), 2);

    // Delete the middle of five rows: four stay, in order.
    result(QStringLiteral("20.00%"));
    w().AddMessbtnClick();
    result(QStringLiteral("30.00%"));
    w().AddMessbtnClick();
    ASSERT_EQ(w().MessTabelle->RowCount(), 6);
    w().MessTabelle->clearSelection();
    w().MessTabelle->setCurrentCell(3, 0);
    w().DeletebtnClick();
    EXPECT_EQ(column(w().MessTabelle, 1).mid(1), (QStringList{"11.00%", "54,00%", "20.00%", "30.00%"}));

    w().ClearbtnClick();
    EXPECT_EQ(w().MessTabelle->RowCount(), 2);
    EXPECT_EQ(w().MessTabelle->Cell(1, 1), QString());
    EXPECT_EQ(w().ResMean->text(), QStringLiteral("- -.- "));
    EXPECT_EQ(w().Series1->count(), 0);
}

TEST_F(StatisticsWindow, SeriesRowsEndInTheFreeTextAndRoundTripThroughTheFile)
{
    page(w().SeriesPage);
    w().SeriesGrid->SetCell(0, 0, QStringLiteral("50.0%"));
    w().SeriesGrid->SetCell(1, 0, QStringLiteral("80.0%"));
    testsupport::FixedDate date(2024, 9, 13, 8, 5);
    for (const char *a : {"49.50%", "79.00%"}) {
        result(QString::fromLatin1(a));
        w().AddMessbtnClick();
    }
    // The next header is empty: the row goes on in the free-text editor.
    ASSERT_TRUE(w().SeriesEdit->isVisible());
    EXPECT_EQ(w().SeriesGrid->Col(), 6);
    QTest::keyClicks(w().SeriesEdit, QStringLiteral("plate A"));
    QTest::keyClick(w().SeriesEdit, Qt::Key_Return);
    EXPECT_FALSE(w().SeriesEdit->isVisible());
    result(QStringLiteral("51.00%"));
    w().AddMessbtnClick();
    EXPECT_EQ(w().SeriesGrid->Row(), 2);
    EXPECT_EQ(w().SeriesGrid->Cell(0, 2), QStringLiteral("51.00%"));
    EXPECT_EQ(w().SeriesGrid->Rows(1).mid(0, 2), (QStringList{"49.50%", "79.00%"}));
    EXPECT_EQ(w().SeriesGrid->Cell(5, 1), plat::DateTimeToStr(plat::Now()));
    EXPECT_EQ(w().SeriesGrid->Cell(6, 1), QStringLiteral("plate A"));
    EXPECT_EQ(w().Statgrid->Cell(0, 0), QStringLiteral("50.25"));

    const QString file = dir.filePath(QStringLiteral("series.txt"));
    ASSERT_TRUE(w().SaveStatistics(file));
    const QByteArray bytes = dir.readFile(QStringLiteral("series.txt"));
    EXPECT_TRUE(bytes.startsWith("50.0%\t80.0%\t"));
    EXPECT_EQ(bytes.split('\n').first().count('\t'), 7);
    EXPECT_EQ(statIni(QStringLiteral("LASTFILE")), file);
    EXPECT_EQ(w().Jobnamelabel->text(), QStringLiteral("series.txt"));
    const TStatTable before = GridTable(w().SeriesGrid);
    w().ClearbtnClick();
    EXPECT_EQ(statIni(QStringLiteral("LASTFILE")), QString());
    EXPECT_EQ(w().Jobnamelabel->text(), QStringLiteral("any JOB"));
    w().LoadStatFile(file);
    const TStatTable after = GridTable(w().SeriesGrid);
    for (int r = 0; r < before.RowCount() - 1; ++r)
        EXPECT_EQ(after.Rows[r], before.Rows[r]) << r;
}

TEST_F(StatisticsWindow, AFailedSaveKeepsTheOldFileAndNamesIt)
{
    page(w().SeriesPage);
    const QString file = dir.filePath(QStringLiteral("keep.txt"));
    dir.writeFile(QStringLiteral("keep.txt"), "old\r\n");
    w().SeriesGrid->SetCell(6, 1, QString(200, QLatin1Char('x')));
    bool saved = true;
    {
        FileSizeLimit full(16);
        ASSERT_TRUE(full.ok());
        saved = w().SaveStatistics(file);
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages().front().contains(file));
    EXPECT_EQ(dir.readFile(QStringLiteral("keep.txt")), QByteArray("old\r\n"));
    EXPECT_NE(statIni(QStringLiteral("LASTFILE")), file);
}

// The time stamp a page writes shows whole in its column.
TEST_F(StatisticsWindow, TimeStampsShowWhole)
{
    testsupport::FixedDate date(2024, 12, 28, 18, 58);
    result(QStringLiteral("49.50%"));
    FrmMain->ResLineWidth->setText(QStringLiteral("2.10mil"));
    struct Case {
        QWidget *page;
        TStringGrid *grid;
        int fromEnd; // the stamp's column, counted from the last
    } const cases[] = {{w().SeriesPage, w().SeriesGrid, 2}, {w().LinePage, w().LineGrid, 1}, {w().PCPage, w().PCGrid, 4}};
    for (const Case &c : cases) {
        page(c.page);
        const int row = c.grid->FixedRows();
        c.grid->setCurrentCell(row, 0);
        w().AddMessbtnClick();
        const int col = c.grid->ColCount() - c.fromEnd;
        const QString stamp = c.grid->Cell(col, row);
        ASSERT_EQ(stamp, plat::DateTimeToStr(plat::Now())) << c.page->objectName().toStdString();
        EXPECT_GE(c.grid->ColWidths(col), QFontMetrics(c.grid->font()).horizontalAdvance(stamp) + 8)
            << c.page->objectName().toStdString();
    }
}

TEST_F(StatisticsWindow, LinePageCopiesNumbersAndUnitsApart)
{
    page(w().LinePage);
    w().LineGrid->SetCell(0, 0, QStringLiteral(" 2.0mil "));
    w().LineGrid->SetCell(1, 0, QStringLiteral(" 4.0mil "));
    FrmMain->ResLineWidth->setText(QStringLiteral("2.10mil"));
    w().AddMessbtnClick();
    FrmMain->ResLineWidth->setText(QStringLiteral("3.90mil"));
    w().AddMessbtnClick();
    EXPECT_EQ(w().LineGrid->Row(), 2);
    const QString stampText = w().LineGrid->Cell(10, 1);
    EXPECT_FALSE(stampText.isEmpty());
    EXPECT_EQ(w().GetDataString(),
              QStringLiteral("2.10\tmil\t3.90\tmil\t") + stampText + QStringLiteral("\r\n\t\t\t\t\r\n"));
    page(w().SeriesPage);
    EXPECT_EQ(w().GetDataString(), QString());
}

TEST_F(StatisticsWindow, GaugePagesTakeReadingsAndSkipMissingOnes)
{
    TFrmStatistics &s = w();
    // Under L/cm the gauge pages read mm (thousandths: µm), as their captions say.
    FrmMain->Units = 0;
    FrmMain->SetUnitsText();
    s.SetLanguage();
    page(s.ReliefMessPage);
    s.R50->setChecked(true);
    for (double mm : {1.140, 1.150, 1.160}) {
        gaugeSim->SetMillimetres(mm);
        s.AddMessbtnClick();
    }
    EXPECT_EQ(column(s.T50, 0), (QStringList{"1.140", "1.150", "1.160", ""}));
    EXPECT_EQ(s.T100->RowCount(), 1);
    EXPECT_EQ(s.M50->text(), QStringLiteral("1.15000"));
    EXPECT_EQ(s.RG50->text(), QStringLiteral("0.02000"));
    // A second Add while the gauge's reply is awaited takes nothing.
    bool nested = false;
    clock.OnIdle.push_back([&] {
        if (!nested) {
            nested = true;
            s.AddMessbtnClick();
        }
    });
    gaugeSim->SetMillimetres(1.170);
    s.AddMessbtnClick();
    clock.OnIdle.pop_back();
    ASSERT_TRUE(nested);
    EXPECT_EQ(column(s.T50, 0), (QStringList{"1.140", "1.150", "1.160", "1.170", ""}));
    // A silent gauge adds no row.
    gaugeSim->ReplyMode = GaugeSimulator::Mode::Silent;
    s.AddMessbtnClick();
    EXPECT_EQ(s.T50->RowCount(), 5);

    // Production control: a reading in a gauge column, none when silent.
    page(s.PCPage);
    s.PCGrid->SetCell(0, 0, QStringLiteral("50.0%"));
    s.PCGrid->SetCell(6, 0, QStringLiteral("1140"));
    s.PCGrid->SetCell(15, 0, QStringLiteral("WUID"));
    s.PCGrid->SetCell(16, 0, QStringLiteral("CNID"));
    s.PCGrid->setCurrentCell(2, 0);
    result(QStringLiteral("50.20%"), QStringLiteral("60.0"));
    s.AddMessbtnClick();
    EXPECT_EQ(s.PCGrid->Cell(0, 2), QStringLiteral("50.20%"));
    EXPECT_EQ(s.PCGrid->Cell(5, 2), QStringLiteral("60.0"));
    EXPECT_FALSE(s.PCGrid->Cell(14, 2).isEmpty());
    EXPECT_EQ(s.PCGrid->Col(), 6);
    EXPECT_TRUE(s.AddMessbtn->isEnabled());
    s.AddMessbtnClick();
    EXPECT_EQ(s.PCGrid->Cell(6, 2), QString());
    EXPECT_EQ(s.PCGrid->Col(), 6);
    gaugeSim->ReplyMode = GaugeSimulator::Mode::Normal;
    gaugeSim->SetMillimetres(1.142);
    s.AddMessbtnClick();
    EXPECT_EQ(s.PCGrid->Cell(6, 2), QStringLiteral("1142"));
    // The row ends in the first text column that does not fill itself:
    // WUID takes the login name, CNID the computer name.
    EXPECT_EQ(s.PCGrid->Cell(15, 2), UserNameText());
    EXPECT_EQ(s.PCGrid->Cell(16, 2), ComputerNameText());
    EXPECT_EQ(s.PCGrid->Col(), 17);
    EXPECT_TRUE(s.PCEdit->isVisible());
    EXPECT_FALSE(s.AddMessbtn->isEnabled());
    // Delete with one data row does nothing.
    s.DeletebtnClick();
    EXPECT_EQ(s.PCGrid->RowCount(), 3);
    EXPECT_EQ(s.PCGrid->Cell(0, 2), QStringLiteral("50.20%"));
}

// Thickness and relief in thousandths from the gauge's zero and readings: a
// zero at 0.200 mm, the surface at 1.340 mm and the relief's floor at 0.740 mm
// give a plate of 1140 and a relief of 600.
TEST_F(StatisticsWindow, ThicknessAndReliefFromTheGaugesZero)
{
    TFrmStatistics &s = w();
    page(s.PCPage);
    s.PCGrid->SetCell(0, 0, QStringLiteral("50.0%"));
    s.PCGrid->SetCell(6, 0, QStringLiteral("1140"));
    s.PCGrid->SetCell(7, 0, QStringLiteral("600"));
    // Thousandths of a mm under L/cm, the zero kept in mm.
    FrmMain->Units = 0;
    FrmMain->SetUnitsText();
    FrmMain->SelvoZero = 0.200;
    s.PCGrid->setCurrentCell(2, 6);
    for (double mm : {1.340, 0.740}) {
        gaugeSim->SetMillimetres(mm);
        s.AddMessbtnClick();
    }
    EXPECT_EQ(s.PCGrid->Cell(6, 2), QStringLiteral("1140"));
    EXPECT_EQ(s.PCGrid->Cell(7, 2), QStringLiteral("600"));
}

// Add with no result on the main window's panel adds no row and counts nothing.
TEST_F(StatisticsWindow, NoResultAddsNoRow)
{
    TFrmStatistics &s = w();
    result(QStringLiteral("50.20%"));
    s.AddMessbtnClick();
    const QString mean = s.ResMean->text();
    struct Shown {
        const char *area, *line;
    } none[] = {{"- -.-%", "- -  "}, {"", ""}, {"%", "mil"}};
    for (const Shown &n : none) {
        result(QLatin1String(n.area));
        FrmMain->ResLineWidth->setText(QLatin1String(n.line));
        page(s.DotMessPage);
        s.AddMessbtnClick();
        EXPECT_EQ(s.MessTabelle->RowCount(), 2) << n.area;
        EXPECT_EQ(s.ResMean->text(), mean) << n.area;
        page(s.SeriesPage);
        s.AddMessbtnClick();
        EXPECT_EQ(s.SeriesGrid->Cell(0, 1), QString()) << n.area;
        page(s.LinePage);
        s.AddMessbtnClick();
        EXPECT_EQ(s.LineGrid->Cell(0, 1), QString()) << n.line;
        page(s.PCPage);
        s.PCGrid->setCurrentCell(2, 0);
        s.AddMessbtnClick();
        EXPECT_EQ(s.PCGrid->Cell(0, 2), QString()) << n.area;
        EXPECT_EQ(s.PCGrid->Col(), 0);
        EXPECT_TRUE(s.AddMessbtn->isEnabled());
    }
    result(QStringLiteral("0.00%"));
    page(s.DotMessPage);
    s.AddMessbtnClick();
    EXPECT_EQ(s.MessTabelle->RowCount(), 3) << "0.00% is a value";
}

// The result statistics of a known class, line by line, in µm and in mil.
TEST_F(StatisticsWindow, ResultStatisticsOfAKnownClass)
{
    // Two dots of 100 and 140 pixels (fsize + fedge / 2), a class of area
    // 100 + edge 20 at a period of 20 pixels: 30 %.
    TSortedDotList cls;
    cls.area = 100;
    cls.edgelen = 20;
    cls.distance = 20;
    PDot a = dotpool::Alloc(), b = dotpool::Alloc();
    a->fsize = 90;
    a->fedge = 20;
    b->fsize = 130;
    b->fedge = 20;
    cls.dots = NewDotListItem(a, NewDotListItem(b, nullptr));
    const PSortedDotList shown = CurrentClass;
    const double ppi = CurPixelPerInch;
    const int units = FrmMain->Units;
    CurrentClass = &cls;
    // A Transmission plate type whose class area is taken as measured.
    FrmMain->SetActivePage(FrmMain->TransmissionTab);
    FrmMain->PlateTypeTrans->setCurrentIndex(6);
    const QString size = FrmMain->DotSizeLabel->text(), perimeter = FrmMain->DotPerimeterLabel->text(),
                  area = FrmMain->DotAreaLabel->text();
    struct Case {
        int units;
        double ppi;
        const char *unit;
    } cases[] = {{0, 25400, "µm"}, {2, 25400, "µm"}, {1, 1000, "mil"}}; // one pixel: 1 µm, 1 mil
    for (const Case &c : cases) {
        FrmMain->Units = c.units;
        CurPixelPerInch = c.ppi;
        FrmResStat->CalcbtnClick();
        const QString u = QString::fromUtf8(c.unit);
        EXPECT_EQ(FrmResStat->Memo1->Lines.Strings().join(QLatin1Char('|')).toStdString(),
                  QStringList({size + QStringLiteral(" : 12.4") + u + QStringLiteral(" StdDev(1.46)"), QString(),
                               QStringLiteral("MAX ") + size + QStringLiteral(" : 13.4") + u,
                               QStringLiteral("MIN ") + size + QStringLiteral(" : 11.3") + u, QString(),
                               perimeter + QStringLiteral(" : 20.0") + u + QStringLiteral(" StdDev(0.00)"), QString(),
                               area + QStringLiteral(" : 30.0% StdDev(7.07)"), QString(),
                               QStringLiteral("POPULATION SIZE: 2")})
                      .join(QLatin1Char('|'))
                      .toStdString())
            << c.unit;
    }

    // The mean dot area is the one the result panel shows for the class: a
    // positive class is 100 minus its dot share, a fixed ruling's period
    // replaces the class's own; in FM screening the statistics are those of
    // the assembled class the panel shows.
    auto number = [](QString t) {
        t = t.mid(t.indexOf(QStringLiteral(" : ")) + 3);
        return t.left(t.indexOf(QLatin1Char('%'))).trimmed().toDouble();
    };
    const int lock = FrmMain->LockScreenRuling;
    const double fixed = FrmMain->GScreenRuling, fixedScale = FrmMain->GScreenRulingScale;
    struct Shown {
        const char *what;
        bool pos;
        int lock;
        double period;
        double mean, dev; // the memo's dot area and its deviation
    } shownCases[] = {
        {"negative, automatic", false, 0, -1, 30.0, 7.07},
        {"positive, automatic", true, 0, -1, 70.0, 7.07},
        {"negative, fixed at 40 pixels", false, 1, 40, 7.5, 1.77},
        {"positive, fixed at 40 pixels", true, 1, 40, 92.5, 1.77},
    };
    FrmMain->GScreenRulingScale = 0;
    for (const Shown &k : shownCases) {
        SCOPED_TRACE(k.what);
        cls.isPos = k.pos;
        FrmMain->LockScreenRuling = k.lock;
        FrmMain->GScreenRuling = k.period;
        FrmMain->SetAltResult(&cls);
        FrmResStat->CalcbtnClick();
        const QString line = FrmResStat->Memo1->Lines[7];
        EXPECT_DOUBLE_EQ(number(line), k.mean) << line.toStdString();
        EXPECT_NEAR(FrmMain->DotAreaResult->text().remove(QLatin1Char('%')).trimmed().toDouble(), k.mean, 0.05)
            << "the panel: " << FrmMain->DotAreaResult->text().toStdString();
        EXPECT_TRUE(line.endsWith(QStringLiteral("StdDev(") + QString::number(k.dev, 'f', 2) + QLatin1Char(')')))
            << line.toStdString();
    }
    cls.isPos = false;
    // FM screening: the assembled class of three dots, not CurrentClass.
    TSortedDotList fm;
    PDot f = dotpool::Alloc();
    f->fsize = 50;
    f->fedge = 10;
    fm.dots = NewDotListItem(f, NewDotListItem(a, NewDotListItem(b, nullptr)));
    fm.edgelen = 30;
    const PSortedDotList assembled = AltClass;
    AltClass = &fm;
    FrmMain->LockScreenRuling = 2;
    FrmResStat->CalcbtnClick();
    EXPECT_EQ(FrmResStat->Memo1->Lines[9], QStringLiteral("POPULATION SIZE: 3"));
    // MAX and MIN of the three (140 and 55 pixels), scaled as the mean to
    // the assembled class's area the panel shows (one pixel a mil).
    EXPECT_EQ(FrmResStat->Memo1->Lines[2], QStringLiteral("MAX ") + size + QStringLiteral(" : 7.4mil"));
    EXPECT_EQ(FrmResStat->Memo1->Lines[3], QStringLiteral("MIN ") + size + QStringLiteral(" : 4.6mil"));
    FrmMain->LockScreenRuling = 0;
    FrmResStat->CalcbtnClick();
    EXPECT_EQ(FrmResStat->Memo1->Lines[9], QStringLiteral("POPULATION SIZE: 2")) << "outside FM: the shown class";
    AltClass = assembled;
    DisposeDotList(fm.dots);
    dotpool::Free(f);
    FrmMain->LockScreenRuling = lock;
    FrmMain->GScreenRuling = fixed;
    FrmMain->GScreenRulingScale = fixedScale;
    FrmMain->SetAltResult(nullptr);

    CurrentClass = shown;
    CurPixelPerInch = ppi;
    FrmMain->Units = units;
    DisposeDotList(cls.dots);
    dotpool::Free(a);
    dotpool::Free(b);
}

TEST_F(StatisticsWindow, AnUnreadableLastFileStartsThePageFromItsKeys)
{
    FrmStatistics->hide();
    delete FrmStatistics;
    setIni("STATISTIC", "LASTFILE", dir.filePath(QStringLiteral("gone.txt")));
    setIni("STATISTIC", "PATCH1", QStringLiteral("25.0%"));
    setIni("STATISTIC", "LASTFILEPC", dir.filePath(QStringLiteral("garbage.txt")));
    dir.writeFile(QStringLiteral("garbage.txt"), QByteArray("\x01\x02\xff\t\t\t\n\r\n\t", 9));
    setIni("STATISTIC", "PATCHPC1", QStringLiteral("40.0%"));
    FrmStatistics = new TFrmStatistics;
    EXPECT_EQ(w().SeriesGrid->Cell(0, 0), QStringLiteral("25.0%"));
    EXPECT_EQ(w().SeriesGrid->RowCount(), 2);
    // A garbage production-control file loads as text, without harm.
    EXPECT_GE(w().PCGrid->RowCount(), 3);
    EXPECT_EQ(w().PCGridFname, dir.filePath(QStringLiteral("garbage.txt")));
    EXPECT_EQ(w().StatPageControl->currentWidget(), w().DotMessPage);
}

TEST_F(StatisticsWindow, SaveCloseNewStartsTheNextShiftFile)
{
    page(w().PCPage);
    FrmSettings->StatPathEdit->setText(dir.filePath(QStringLiteral("SHIFTS")));
    testsupport::FixedDate date(2024, 9, 13, 8, 5);
    dialogs.InputNext(QStringLiteral("../evil"));
    w().SaveCloseNewbtnClick();
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().front().input.value, QStringLiteral("SHIFT 2024-09-13_08-05"));
    EXPECT_EQ(dialogs.messages().size(), 1u); // the name is no plain file name
    EXPECT_TRUE(w().PCGridFname.isEmpty());
    dialogs.InputNext(QStringLiteral("SHIFT 2024-09-13_08-05"));
    w().SaveCloseNewbtnClick();
    const QString file = dir.filePath(QStringLiteral("SHIFTS/SHIFT 2024-09-13_08-05.txt"));
    EXPECT_EQ(w().PCGridFname, file);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(statIni(QStringLiteral("LASTFILEPC")), file);
    // The same name again: the file exists, nothing changes.
    dialogs.clear();
    dialogs.InputNext(QStringLiteral("SHIFT 2024-09-13_08-05"));
    w().SaveCloseNewbtnClick();
    EXPECT_EQ(dialogs.messages().back(), QStringLiteral("File Exists - please select another file name!"));

    // A shift whose table cannot be saved is not closed: no new name is
    // asked, the rows stay, the message names the file.
    dialogs.clear();
    w().PCGrid->SetCell(17, 2, QString(200, QLatin1Char('x')));
    {
        FileSizeLimit full(16);
        ASSERT_TRUE(full.ok());
        w().SaveCloseNewbtnClick();
    }
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.messages().front().contains(file));
    EXPECT_EQ(w().PCGrid->Cell(17, 2), QString(200, QLatin1Char('x')));
    EXPECT_EQ(w().PCGridFname, file);

    // No folder set: the setting's default, the program folder's JOBSTATISTIC.
    FrmSettings->StatPathEdit->clear();
    w().PCGrid->SetCell(17, 2, QString());
    dialogs.InputNext(QStringLiteral("night"));
    w().SaveCloseNewbtnClick();
    EXPECT_EQ(w().PCGridFname, dir.filePath(QStringLiteral("JOBSTATISTIC/night.txt")));
    EXPECT_TRUE(QFile::exists(w().PCGridFname));
}

TEST_F(StatisticsWindow, HeaderClickTogglesStayOnTop)
{
    EXPECT_TRUE(w().StayOnTop());
    QTest::mouseClick(w().GradientImg, Qt::LeftButton);
    EXPECT_FALSE(w().StayOnTop());
    EXPECT_FALSE(w().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w().isVisible());
    QTest::mouseClick(w().GradientImg, Qt::LeftButton);
    EXPECT_TRUE(w().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

} // namespace

namespace {

// Save with the .xls extension writes the page as a workbook a spreadsheet
// reads, the tab's caption as its sheet; a reference curve loads from its
// text file, a bare "50" TAB giving the point (50, 50).
TEST_F(StatisticsWindow, WorkbookSaveAndReferenceCurveLoad)
{
    page(w().SeriesPage);
    w().SeriesGrid->SetCell(0, 0, QStringLiteral("50.0%"));
    w().SeriesGrid->SetCell(0, 1, QStringLiteral("49.50%"));
    w().SeriesGrid->SetCell(6, 1, QStringLiteral("note"));
    const QString xls = dir.filePath(QStringLiteral("series.xls"));
    dir.writeFile(QStringLiteral("series.xls"), "older");
    dialogs.FileNext(xls);
    w().SavebtnClick();
    const testsupport::XlsBook book = testsupport::ReadXls(xls);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_EQ(book.sheets[0].name, w().StatPageControl->tabText(w().StatPageControl->currentIndex()));
    EXPECT_EQ(book.sheets[0].at(0, 0).text, QStringLiteral("50.0%"));
    EXPECT_TRUE(book.sheets[0].at(1, 0).isNumber);
    EXPECT_DOUBLE_EQ(book.sheets[0].at(1, 0).number, 49.5);
    EXPECT_EQ(book.sheets[0].at(1, 6).text, QStringLiteral("note"));
    EXPECT_EQ(statIni(QStringLiteral("STATISTICPATH")), dir.path() + QLatin1Char('/'));

    // A name without extension: the chosen filter decides the format and the extension.
    struct Typed {
        const char *name;
        int filter;
        const char *file;
        bool workbook;
    } typed[] = {{"plain", 1, "plain.txt", false}, {"book", 2, "book.xls", true}, {"any", 3, "any.txt", false}};
    for (const Typed &t : typed) {
        dialogs.FileNext(dir.filePath(QLatin1String(t.name)), t.filter);
        w().SavebtnClick();
        EXPECT_FALSE(QFile::exists(dir.filePath(QLatin1String(t.name)))) << t.name;
        const QString file = dir.filePath(QLatin1String(t.file));
        ASSERT_TRUE(QFile::exists(file)) << t.file;
        const testsupport::XlsBook b = testsupport::ReadXls(file);
        EXPECT_EQ(b.error.isEmpty(), t.workbook) << t.file;
        if (t.workbook) {
            EXPECT_EQ(b.sheets.at(0).at(1, 6).text, QStringLiteral("note"));
        }
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("book.txt"))));

    page(w().DotMessPage);
    dir.writeFile(QStringLiteral("ref.txt"), "10\t12\t-.-\r\n50\t\r\nno tab\r\n\t7\r\n90%\t88%\t-.-\r\n");
    dialogs.FileNext(dir.filePath(QStringLiteral("ref.txt")));
    w().LoadRefCurveClick();
    EXPECT_EQ(column(w().REFTabelle, 0).mid(1), (QStringList{"10%", "50%", "90%", ""}));
    EXPECT_EQ(column(w().REFTabelle, 1).mid(1), (QStringList{"12%", "50%", "88%", ""}));
    ASSERT_EQ(w().Series2->count(), 3);
    EXPECT_EQ(w().Series2->at(1), QPointF(50, 50));
    // A garbage file loads no point and no row.
    dir.writeFile(QStringLiteral("junk.txt"), QByteArray("\xff\xfe\x00\x01garbage", 12));
    dialogs.FileNext(dir.filePath(QStringLiteral("junk.txt")));
    w().LoadRefCurveClick();
    EXPECT_EQ(w().REFTabelle->RowCount(), 2);
    EXPECT_EQ(w().Series2->count(), 0);
}

} // namespace

namespace {

// The header buttons each page shows, the tabs the settings switch on, and
// the texts of the language file.
TEST_F(StatisticsWindow, PagesButtonsTabsAndTexts)
{
    TFrmStatistics &s = w();
    struct Row {
        QWidget *page;
        bool graph, calc, del, clear, open, save, ref, print, shift;
    };
    const Row rows[] = {
        {s.DotMessPage, true, true, true, true, true, true, true, true, false},
        {s.SeriesPage, false, true, true, true, true, true, false, false, false},
        {s.LinePage, false, true, true, true, true, true, false, false, false},
        {s.PCPage, false, true, true, false, true, true, false, false, true},
        {s.ReliefMessPage, false, false, false, true, false, true, false, true, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.page->objectName().toStdString());
        page(r.page);
        EXPECT_EQ(!s.Graphbtn->isHidden(), r.graph);
        EXPECT_EQ(!s.Calcbtn->isHidden(), r.calc);
        EXPECT_EQ(!s.Deletebtn->isHidden(), r.del);
        EXPECT_EQ(!s.Clearbtn->isHidden(), r.clear);
        EXPECT_EQ(!s.FileOpenbtn->isHidden(), r.open);
        EXPECT_EQ(!s.Savebtn->isHidden(), r.save); // the relief page keeps the state before it
        for (QWidget *b : {s.LoadRefCurve, s.NewREFbtn, s.REFSavebtn})
            EXPECT_EQ(!b->isHidden(), r.ref);
        for (QWidget *b : {s.Printbtn, s.PDFbtn})
            EXPECT_EQ(!b->isHidden(), r.print);
        for (QWidget *b : {s.SaveContinuebtn, s.SaveCloseNewbtn})
            EXPECT_EQ(!b->isHidden(), r.shift);
    }

    // The settings' page switches decide which tabs show.
    s.hide();
    FrmSettings->LinePageActive->setChecked(false);
    FrmSettings->ReliefPageActive->setChecked(true);
    s.show();
    EXPECT_FALSE(s.StatPageControl->isTabVisible(s.StatPageControl->indexOf(s.LinePage)));
    EXPECT_TRUE(s.StatPageControl->isTabVisible(s.StatPageControl->indexOf(s.ReliefMessPage)));

    EXPECT_EQ(s.Calcbtn->text(), QStringLiteral("Calculate"));
    EXPECT_EQ(s.MessTabelle->Cell(0, 0), QStringLiteral("Patch"));
    EXPECT_EQ(s.MessTabelle->Cell(2, 0), FrmMain->ScreenRulingLabel->text());
    EXPECT_EQ(s.SeriesGrid->Cell(5, 0), QStringLiteral("Date/Time"));
    EXPECT_EQ(s.SeriesGrid->Cell(6, 0), QStringLiteral("Comment"));
    EXPECT_EQ(s.PCGrid->Cell(14, 0), QStringLiteral("Date/Time"));
    EXPECT_EQ(s.StatPageControl->tabText(s.StatPageControl->indexOf(s.PCPage)), QStringLiteral("Production Control"));
    EXPECT_EQ(s.Label1->text(), FrmMain->Units == 1 ? QStringLiteral("Inch") : QStringLiteral("mm"));

    // Without auto scale the chart's axis stays 0 to 100.
    s.Series1->replace({{10, 150}, {20, 180}});
    s.AutoScalebx->setChecked(false);
    s.AutoScalebxClick();
    EXPECT_EQ(s.AxisY->min(), 0);
    EXPECT_EQ(s.AxisY->max(), 100);
    s.AutoScalebx->setChecked(true);
    EXPECT_EQ(s.AxisY->max(), 180);
}

} // namespace

namespace {

// The reference-curve grid is typed in place: Enter adds "%", goes from the
// patch to its reference, then to a new row, and redraws the curve.
TEST_F(StatisticsWindow, ReferenceCurveTypedInPlace)
{
    TFrmStatistics &s = w();
    page(s.DotMessPage);
    QApplication::setActiveWindow(&s);
    s.REFTabelle->setFocus();
    // The typing goes to the cell's editor once it is open.
    auto typing = [&s]() -> QWidget * {
        QWidget *f = QApplication::focusWidget();
        return f ? f : s.REFTabelle;
    };
    auto type = [&typing](const char *text) {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(typing(), *c);
    };
    s.REFTabelle->setCurrentCell(1, 0);
    type("20");
    QTest::keyClick(typing(), Qt::Key_Return);
    EXPECT_EQ(s.REFTabelle->Cell(0, 1), QStringLiteral("20%"));
    EXPECT_EQ(s.REFTabelle->Col(), 1);
    type("25");
    QTest::keyClick(typing(), Qt::Key_Return);
    EXPECT_EQ(s.REFTabelle->Cell(1, 1), QStringLiteral("25%"));
    EXPECT_EQ(s.REFTabelle->RowCount(), 3);
    EXPECT_EQ(s.REFTabelle->Row(), 2);
    EXPECT_EQ(s.REFTabelle->Col(), 0);
    ASSERT_EQ(s.Series2->count(), 1);
    EXPECT_EQ(s.Series2->at(0), QPointF(20, 25));
    // Enter outside typing acts the same way.
    s.REFTabelle->SetCell(0, 2, QStringLiteral("40"));
    QTest::keyClick(s.REFTabelle, Qt::Key_Return);
    EXPECT_EQ(s.REFTabelle->Cell(0, 2), QStringLiteral("40%"));
}

} // namespace

namespace {

void ClickCell(TStringGrid *g, int row, int col)
{
    const QModelIndex i = g->model()->index(row, col);
    g->scrollTo(i);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
}

// A measurement goes into the row being measured: a row the operator clicked
// to look at keeps its values and its time stamp.
TEST_F(StatisticsWindow, AddGoesIntoTheRowBeingMeasuredNotARowLookedAt)
{
    page(w().SeriesPage);
    w().SeriesGrid->SetCell(0, 0, QStringLiteral("50.0%"));
    w().SeriesGrid->SetCell(1, 0, QStringLiteral("80.0%"));
    testsupport::FixedDate date(2024, 9, 13, 8, 5);
    for (const char *a : {"49.50%", "79.00%"}) {
        result(QString::fromLatin1(a));
        w().AddMessbtnClick();
    }
    QTest::keyClick(w().SeriesEdit, Qt::Key_Return);
    result(QStringLiteral("51.00%"));
    w().AddMessbtnClick(); // row 2 begins
    const QStringList first = w().SeriesGrid->Rows(1);
    date.Set(2024, 9, 13, 9, 30);
    ClickCell(w().SeriesGrid, 1, 0);
    ASSERT_EQ(w().SeriesGrid->Row(), 1);
    result(QStringLiteral("81.00%"));
    w().AddMessbtnClick();
    EXPECT_EQ(w().SeriesGrid->Rows(1), first);
    EXPECT_EQ(w().SeriesGrid->Rows(2).mid(0, 2), (QStringList{"51.00%", "81.00%"}));

    // The line page alike.
    page(w().LinePage);
    w().LineGrid->SetCell(0, 0, QStringLiteral("100 µm"));
    w().LineGrid->SetCell(1, 0, QStringLiteral("200 µm"));
    w().LineGrid->setCurrentCell(1, 0);
    for (const char *lw : {"101 µm", "201 µm", "102 µm"}) {
        FrmMain->ResLineWidth->setText(QString::fromUtf8(lw));
        w().AddMessbtnClick();
    }
    const QStringList line = w().LineGrid->Rows(1);
    ClickCell(w().LineGrid, 1, 0);
    FrmMain->ResLineWidth->setText(QStringLiteral("202 µm"));
    w().AddMessbtnClick();
    EXPECT_EQ(w().LineGrid->Rows(1), line);
    EXPECT_EQ(w().LineGrid->Rows(2).mid(0, 2), (QStringList{"102 µm", "202 µm"}));
}

// The production-control page keeps one file: Save names it, Save +
// Continue and the row ends write it; a file of another kind is refused.
TEST_F(StatisticsWindow, TheProductionControlPageHasOneFileAndRefusesOthers)
{
    page(w().PCPage);
    ASSERT_TRUE(w().PCGridFname.isEmpty());
    const QString first = dir.filePath(QStringLiteral("pc1.txt"));
    dialogs.FileNext(first);
    w().SaveContinuebtnClick(); // no file yet: asked for one
    EXPECT_EQ(w().PCGridFname, first);
    EXPECT_TRUE(QFile::exists(first));

    const QString second = dir.filePath(QStringLiteral("pc2.txt"));
    dialogs.FileNext(second);
    w().SavebtnClick();
    EXPECT_EQ(w().PCGridFname, second);
    w().PCGrid->SetCell(17, 2, QStringLiteral("after save as"));
    w().SaveContinuebtnClick();
    EXPECT_TRUE(dir.readFile(QStringLiteral("pc2.txt")).contains("after save as"));
    EXPECT_FALSE(dir.readFile(QStringLiteral("pc1.txt")).contains("after save as"));
    EXPECT_EQ(statIni(QStringLiteral("LASTFILEPC")), second);

    // A shift file of the shift log, and a table wider than the page's.
    const QString row21 = QString(QStringLiteral("x\t")).repeated(21) + QStringLiteral("0");
    dir.writeFile(QStringLiteral("shift.txt"), ("VOZAZUZEV\t5\t5\t1\t\r\n" + row21 + "\r\n").toLatin1());
    dir.writeFile(QStringLiteral("wide.txt"), (QString(QStringLiteral("1\t")).repeated(19) + "\r\n").toLatin1());
    for (const char *name : {"shift.txt", "wide.txt"}) {
        SCOPED_TRACE(name);
        dialogs.clear();
        dialogs.FileNext(dir.filePath(QLatin1String(name)));
        w().FileOpenBtnClick();
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("is no production-control file")))
            << dialogs.messages()[0].toStdString();
        EXPECT_EQ(w().PCGridFname, second);
        EXPECT_EQ(w().PCGrid->Cell(17, 2), QStringLiteral("after save as"));
    }
    EXPECT_TRUE(PCFileProblem({QString(QStringLiteral("1\t")).repeated(18)}, 18).isEmpty());
    EXPECT_FALSE(PCFileProblem({QString(QStringLiteral("1\t")).repeated(18) + QStringLiteral("x")}, 18).isEmpty());
}

} // namespace

namespace {

// The statistics a page shows against those its rows give: after every edit
// they must be the same.
void ExpectStatisticsOfRows(TFrmStatistics &s, QWidget *page)
{
    if (page == s.DotMessPage) {
        QStringList cells;
        for (int r = 1; r < s.MessTabelle->RowCount(); ++r)
            cells << s.MessTabelle->Cell(1, r);
        const TStatTexts st = SampleStatistics(cells);
        EXPECT_EQ(s.ResMean->text(), st.Mean);
        EXPECT_EQ(s.ResRange->text(), st.Range);
        EXPECT_EQ(s.ResStdDev->text(), st.StdDev);
        return;
    }
    const bool series = page == s.SeriesPage, line = page == s.LinePage;
    TStringGrid *g = series ? s.SeriesGrid : line ? s.LineGrid : s.PCGrid;
    TStringGrid *st = series ? s.Statgrid : line ? s.LineStatGrid : s.PCStatGrid;
    const int first = series || line ? 1 : 2;
    const int last = series ? g->ColCount() - 3 : line ? g->ColCount() - 2 : 13;
    for (int c = 0; c <= last; ++c) {
        QStringList cells;
        for (int r = first; r < g->RowCount(); ++r)
            cells << g->Cell(c, r);
        TStatTexts want;
        if (ColumnHasStatistics(g->Cell(c, 0), cells))
            want = series ? SeriesColumnStatistics(cells)
                   : line ? LineColumnStatistics(cells, CurPixelPerInch, FrmMain->Units)
                          : PCColumnStatistics(cells, c);
        EXPECT_EQ(st->Cell(c, 0), want.Mean) << c;
        EXPECT_EQ(st->Cell(c, 1), want.Range) << c;
        EXPECT_EQ(st->Cell(c, 2), want.StdDev) << c;
    }
}

// One step of the operator, and after it the first two cells of every row
// the page holds from row 1 (production control: row 2) on, rows with both
// empty left out (none given: not checked at this step).
struct Edit {
    const char *what;
    std::function<void()> act;
    std::vector<QStringList> rows = {};
};

void RunEdits(TFrmStatistics &s, QWidget *page, const std::vector<Edit> &edits)
{
    TStringGrid *g = page == s.SeriesPage ? s.SeriesGrid
                     : page == s.LinePage ? s.LineGrid
                     : page == s.PCPage   ? s.PCGrid
                                          : s.MessTabelle;
    const int first = page == s.PCPage ? 2 : 1;
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.what);
        e.act();
        ExpectStatisticsOfRows(s, page);
        if (e.rows.empty())
            continue;
        std::vector<QStringList> held;
        for (int r = first; r < g->RowCount(); ++r) {
            const QStringList cells = g->Rows(r).mid(0, 2);
            if (cells != QStringList{QString(), QString()})
                held.push_back(cells);
        }
        EXPECT_EQ(held, e.rows);
    }
}

} // namespace

// Add, a click on a bad row and Delete, Add again, Clear: the measurement
// goes on in the row being measured (the one that moved up, not the row
// that took the deleted one's place), and the statistics under the table are
// always those of its rows.
TEST_F(StatisticsWindow, SeriesAndLineRowsAndTheirStatisticsAfterEveryEdit)
{
    TFrmStatistics &s = w();
    auto add = [&](const char *area) {
        return [&s, area, this] {
            result(QString::fromLatin1(area));
            s.AddMessbtnClick();
        };
    };
    auto comment = [&s] { QTest::keyClick(s.SeriesEdit, Qt::Key_Return); };
    page(s.SeriesPage);
    s.SeriesGrid->SetCell(0, 0, QStringLiteral("50.0%"));
    s.SeriesGrid->SetCell(1, 0, QStringLiteral("80.0%"));
    RunEdits(s, s.SeriesPage,
        {{"add", add("49.50%")},
         {"add", add("79.00%")},
         {"comment", comment},
         {"add a bad row", add("10.00%")},
         {"add", add("11.00%")},
         {"comment", comment},
         {"add", add("51.00%"), {{"49.50%", "79.00%"}, {"10.00%", "11.00%"}, {"51.00%", ""}}},
         {"click the bad row", [&] { ClickCell(s.SeriesGrid, 2, 1); }},
         {"delete", [&] { s.DeletebtnClick(); }, {{"49.50%", "79.00%"}, {"51.00%", ""}}},
         {"add", add("81.00%"), {{"49.50%", "79.00%"}, {"51.00%", "81.00%"}}},
         {"comment", comment},
         {"delete the last row", [&] { s.DeletebtnClick(); }, {{"49.50%", "79.00%"}}},
         {"add", add("52.00%"), {{"49.50%", "79.00%"}, {"52.00%", ""}}},
         {"clear", [&] { s.ClearbtnClick(); }, {}}});
    EXPECT_EQ(s.Statgrid->Cell(0, 0), QString()) << "Clear leaves no statistics";

    auto width = [&](const char *w) {
        return [&s, w] {
            FrmMain->ResLineWidth->setText(QString::fromUtf8(w));
            s.AddMessbtnClick();
        };
    };
    page(s.LinePage);
    s.LineGrid->SetCell(0, 0, QStringLiteral("100 µm"));
    s.LineGrid->SetCell(1, 0, QStringLiteral("200 µm"));
    s.LineGrid->setCurrentCell(1, 0);
    RunEdits(s, s.LinePage,
        {{"add", width("101 µm")},
         {"add", width("201 µm")},
         {"add a bad row", width("150 µm")},
         {"add", width("250 µm")},
         {"add", width("102 µm"), {{"101 µm", "201 µm"}, {"150 µm", "250 µm"}, {"102 µm", ""}}},
         {"click the bad row", [&] { ClickCell(s.LineGrid, 2, 0); }},
         {"delete", [&] { s.DeletebtnClick(); }, {{"101 µm", "201 µm"}, {"102 µm", ""}}},
         {"add", width("202 µm"), {{"101 µm", "201 µm"}, {"102 µm", "202 µm"}}},
         {"add", width("103 µm"), {{"101 µm", "201 µm"}, {"102 µm", "202 µm"}, {"103 µm", ""}}},
         {"clear", [&] { s.ClearbtnClick(); }}});
    EXPECT_EQ(s.LineStatGrid->Cell(0, 0), QString()) << "Clear leaves no statistics";
}

// The production-control page alike; a double click clears the cell
// clicked, and the timer adds nothing while Add is disabled.
TEST_F(StatisticsWindow, ProductionControlRowsAndTheirStatisticsAfterEveryEdit)
{
    TFrmStatistics &s = w();
    auto add = [&](const char *area) {
        return [&s, area, this] {
            result(QString::fromLatin1(area));
            s.AddMessbtnClick();
        };
    };
    auto typed = [&s] { QTest::keyClick(s.PCEdit, Qt::Key_Return); };
    page(s.PCPage);
    s.PCGrid->SetCell(0, 0, QStringLiteral("50.0%"));
    s.PCGrid->SetCell(1, 0, QStringLiteral("80.0%"));
    s.PCGrid->SetCell(15, 0, QStringLiteral("WUID"));
    s.PCGrid->SetCell(16, 0, QStringLiteral("CNID"));
    s.PCGrid->setCurrentCell(2, 0);
    RunEdits(s, s.PCPage,
        {{"add", add("50.20%")},
         {"add", add("80.10%")},
         {"the timer while the text is typed",
          [&] {
              ASSERT_FALSE(s.AddMessbtn->isEnabled());
              result(QStringLiteral("99.00%"));
              QMetaObject::invokeMethod(s.Timer1, "timeout");
          },
          {{"50.20%", "80.10%"}}},
         {"typed", typed},
         {"add a bad row", add("40.00%")},
         {"add", add("70.00%")},
         {"typed", typed},
         {"add", add("50.30%"), {{"50.20%", "80.10%"}, {"40.00%", "70.00%"}, {"50.30%", ""}}},
         {"double click an older value",
          [&] {
              // The first press of a double click, then the second.
              ClickCell(s.PCGrid, 2, 0);
              const QModelIndex i = s.PCGrid->model()->index(2, 0);
              QTest::mouseDClick(s.PCGrid->viewport(), Qt::LeftButton, {}, s.PCGrid->visualRect(i).center());
          },
          {{"", "80.10%"}, {"40.00%", "70.00%"}, {"50.30%", ""}}},
         {"click the bad row", [&] { ClickCell(s.PCGrid, 3, 1); }},
         {"delete", [&] { s.DeletebtnClick(); }, {{"", "80.10%"}, {"50.30%", ""}}},
         {"add", add("80.20%"), {{"", "80.10%"}, {"50.30%", "80.20%"}}},
         {"clear", [&] { s.ClearbtnClick(); }}});
    EXPECT_EQ(s.PCStatGrid->Cell(1, 0), QString()) << "Clear leaves no statistics";
}

// The sample page: its statistics, and the PDF that prints them, are those
// of its rows after every Add and Delete; one value has no deviation.
TEST_F(StatisticsWindow, SampleRowsTheirStatisticsAndThePdfAfterEveryEdit)
{
    TFrmStatistics &s = w();
    auto add = [&](const char *area) {
        return [&s, area, this] {
            result(QString::fromLatin1(area));
            s.AddMessbtnClick();
            s.RefEdit->hide();
        };
    };
    auto remove = [&s](int row) {
        return [&s, row] {
            s.MessTabelle->clearSelection();
            s.MessTabelle->setCurrentCell(row, 1);
            s.DeletebtnClick();
        };
    };
    page(s.DotMessPage);
    RunEdits(s, s.DotMessPage,
        {{"add", add("10.00%")},
         {"add", add("12.00%")},
         {"add", add("17.00%"), {{"", "10.00%"}, {"", "12.00%"}, {"", "17.00%"}}},
         {"graph", [&] { s.GraphbtnClick(); }},
         {"delete the middle", remove(2), {{"", "10.00%"}, {"", "17.00%"}}}});
    // The drawn sample follows the rows: the PDF lists what the chart holds.
    EXPECT_EQ(s.Series1->points(), (QList<QPointF>{{0, 10}, {1, 17}}));
    RunEdits(s, s.DotMessPage, {{"delete the first", remove(1), {{"", "17.00%"}}}});
    EXPECT_EQ(s.Series1->points(), (QList<QPointF>{{0, 17}}));
    EXPECT_EQ(s.ResMean->text(), QStringLiteral("17.00"));
    EXPECT_EQ(s.ResStdDev->text(), QStringLiteral("- -.- ")) << "one value has no deviation";
    FrmSettings->PreviewReport->setChecked(false);
    FrmSettings->UseVOZAZuzevPath->setChecked(false);
    s.PDFbtnClick();
    ASSERT_FALSE(s.LastPDF.isEmpty());
    const QString pdf = testsupport::PdfText(s.LastPDF);
    EXPECT_TRUE(pdf.contains(QStringLiteral("17.00"))) << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QStringLiteral("13.00"))) << "the mean of the deleted rows";
    RunEdits(s, s.DotMessPage, {{"delete the last", remove(1), {}}, {"add", add("11.00%"), {{"", "11.00%"}}}});
}

// A page holds no more rows than its file may hold and still open: at that
// bound Add begins no further row and says why, and the page saved there
// opens again whole.
TEST_F(StatisticsWindow, APageAtItsBoundBeginsNoFurtherRowAndSaysWhy)
{
    TFrmStatistics &s = w();
    result(QStringLiteral("50.00%"));
    FrmMain->ResLineWidth->setText(QStringLiteral("101 µm"));
    struct Case {
        QWidget *page;
        TStringGrid *grid;
        int filled;    // rows 0 .. filled - 1 hold a text
        int rows;      // the grid's rows
        int row, col;  // where Add begins the next row
    } cases[] = {
        {s.SeriesPage, s.SeriesGrid, MaxStatRows, MaxStatRows, MaxStatRows - 1, 6},
        {s.LinePage, s.LineGrid, MaxStatRows, MaxStatRows + 1, MaxStatRows, 0},
        {s.PCPage, s.PCGrid, MaxStatRows, MaxStatRows, MaxStatRows - 1, 17},
        {s.DotMessPage, s.MessTabelle, MaxStatRows + 1, MaxStatRows + 1, MaxStatRows, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.page->objectName().toStdString());
        page(k.page);
        TStatTable t(k.grid->ColCount(), k.rows);
        for (int r = 0; r < k.filled; ++r)
            t.SetCell(0, r, QStringLiteral("50.00%"));
        t.SetCell(1, 0, QStringLiteral("80.0%"));
        SetGridTable(k.grid, t);
        k.grid->setCurrentCell(k.row, k.col);
        dialogs.clear();
        s.AddMessbtnClick();
        EXPECT_EQ(k.grid->RowCount(), k.rows);
        EXPECT_TRUE(GridTable(k.grid).Rows == t.Rows) << "no cell changed";
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.messages()[0].contains(QString::number(MaxStatRows))) << dialogs.messages()[0].toStdString();

        // Saved at the bound, the page opens again with the same rows.
        const QString file = dir.filePath(k.page->objectName() + QStringLiteral(".txt"));
        ASSERT_TRUE(s.SaveStatistics(file));
        s.ClearbtnClick();
        dialogs.clear();
        s.LoadStatFile(file);
        EXPECT_EQ(dialogs.messages(), std::vector<QString>());
        for (int r = 1; r < k.filled; r += 997)
            EXPECT_EQ(k.grid->Cell(0, r), QStringLiteral("50.00%")) << r;
        EXPECT_EQ(k.grid->Cell(0, k.filled - 1), QStringLiteral("50.00%"));
        s.ClearbtnClick();
    }
}

// The production-control page as a shift leader uses it: two dots and a
// gauge reading, the three texts each with Enter (the file saved), then the
// next plate. After every step the rows, their count, the file and the
// statistics under the table are those of the rows alone: a finished row is
// never reopened, the next Add begins a new row at column 0 with its date,
// time and ruling, and a re-activation in the middle of a row keeps the row
// being measured where it stood.
TEST_F(StatisticsWindow, ProductionControlRowsAsAShiftLeaderUsesThem)
{
    TFrmStatistics &s = w();
    // Under L/cm the gauge columns read thousandths of a mm (µm).
    FrmMain->Units = 0;
    FrmMain->SetUnitsText();
    s.SetLanguage();
    page(s.PCPage);
    TStringGrid *g = s.PCGrid;
    g->SetCell(0, 0, QStringLiteral("50.0%"));
    g->SetCell(1, 0, QStringLiteral("80.0%"));
    g->SetCell(6, 0, QStringLiteral("1140"));
    g->SetCell(15, 0, QStringLiteral("Comment"));
    g->SetCell(16, 0, QStringLiteral("Job"));
    g->SetCell(17, 0, QStringLiteral("Note"));
    const QString file = dir.filePath(QStringLiteral("shift.txt"));
    ASSERT_TRUE(s.SaveStatistics(file));
    g->setCurrentCell(2, 0);
    testsupport::FixedDate date(2024, 9, 13, 8, 0);
    const QString at8 = plat::DateTimeToStr(plat::Now());
    auto add = [&](const char *area, const char *ruling = "60.0") {
        return [&s, area, ruling, this] {
            result(QString::fromLatin1(area), QString::fromLatin1(ruling));
            s.AddMessbtnClick();
        };
    };
    auto gauge = [&](double mm) {
        return [&s, mm, this] {
            gaugeSim->SetMillimetres(mm);
            s.AddMessbtnClick();
        };
    };
    auto type = [&](const char *text) {
        return [&s, text] {
            ASSERT_TRUE(s.PCEdit->isVisible());
            s.PCEdit->setText(QString::fromLatin1(text));
            QTest::keyClick(s.PCEdit, Qt::Key_Return);
        };
    };
    auto reactivate = [&] {
        s.FormActivate(); // what an activation runs (reopened, or clicked back)
    };
    // A row's cells: 0..13 and the texts 15..17; its time stamp apart.
    using Row = QStringList;
    auto row = [](const char *d1, const char *d2, const char *ruling, const char *th, const char *c, const char *j,
                  const char *n) {
        Row r{QLatin1String(d1), QLatin1String(d2), "", "", "", QLatin1String(ruling), QLatin1String(th)};
        for (int i = 7; i < 14; ++i)
            r << QString();
        r << QString::fromLatin1(c) << QString::fromLatin1(j) << QString::fromLatin1(n);
        return r;
    };
    const Row first = row("50.20%", "80.10%", "60.0", "1140", "c1", "j1", "n1");
    // Label23 counts the rows before the one an Add begins or goes on with.
    struct Step {
        const char *what;
        std::function<void()> act;
        std::vector<Row> rows;       // the data rows, empty ones left out
        std::vector<QString> stamps; // their time stamps
        const char *count;           // Label23
        bool saved = false;          // the file holds the same rows
    } steps[] = {
        {"dot", add("50.20%"), {row("50.20%", "", "60.0", "", "", "", "")}, {at8}, "1"},
        {"dot", add("80.10%"), {row("50.20%", "80.10%", "60.0", "", "", "", "")}, {at8}, "1"},
        {"gauge", gauge(1.140), {row("50.20%", "80.10%", "60.0", "1140", "", "", "")}, {at8}, "1"},
        {"comment", type("c1"), {row("50.20%", "80.10%", "60.0", "1140", "c1", "", "")}, {at8}, "1"},
        {"job", type("j1"), {row("50.20%", "80.10%", "60.0", "1140", "c1", "j1", "")}, {at8}, "1"},
        {"note: the row's end", type("n1"), {first}, {at8}, "1", true},
        {"the next plate's dot", [&] { date.Set(2024, 9, 13, 9, 0); add("50.30%", "61.0")(); },
         {first, row("50.30%", "", "61.0", "", "", "", "")}, {at8, QString()}, "1"},
        {"re-activated mid-row", reactivate, {first, row("50.30%", "", "61.0", "", "", "", "")}, {at8, QString()},
         "1"},
        {"dot after the re-activation", [&] { date.Set(2024, 9, 13, 9, 30); add("80.20%", "62.0")(); },
         {first, row("50.30%", "80.20%", "61.0", "", "", "", "")}, {at8, QString()}, "2"},
        {"gauge", gauge(1.150), {first, row("50.30%", "80.20%", "61.0", "1150", "", "", "")}, {at8, QString()}, "2"},
        {"re-activated at the texts", reactivate, {first, row("50.30%", "80.20%", "61.0", "1150", "", "", "")},
         {at8, QString()}, "2"},
    };
    QString at9;
    for (const Step &st : steps) {
        SCOPED_TRACE(st.what);
        st.act();
        if (at9.isEmpty() && g->RowCount() > 3)
            at9 = g->Cell(14, 3);
        std::vector<Row> held;
        std::vector<QString> stamps;
        for (int r = 2; r < g->RowCount(); ++r) {
            Row cells = g->Rows(r);
            const QString stamp = cells.takeAt(14);
            if (cells.join(QString()).isEmpty())
                continue;
            held.push_back(cells);
            stamps.push_back(stamp);
        }
        EXPECT_EQ(held, st.rows);
        ASSERT_EQ(stamps.size(), st.stamps.size());
        for (size_t i = 0; i < stamps.size(); ++i)
            EXPECT_EQ(stamps[i], st.stamps[i].isEmpty() ? at9 : st.stamps[i]) << i;
        EXPECT_EQ(s.Label23->text(), QString::fromLatin1(st.count));
        ExpectStatisticsOfRows(s, s.PCPage);
        if (st.saved) {
            QStringList lines;
            ASSERT_TRUE(LoadStatLines(file, lines, nullptr));
            ASSERT_GE(lines.size(), 3);
            EXPECT_EQ(lines[2].split(QLatin1Char('\t')).mid(15, 3), (QStringList{"c1", "j1", "n1"}));
        }
    }
    EXPECT_FALSE(at9.isEmpty());
    EXPECT_NE(at9, at8) << "the second row's own time stamp";
    // The texts of the second row, then its end: the first row's stay.
    for (const char *t : {"c2", "j2", "n2"})
        type(t)();
    QStringList lines;
    ASSERT_TRUE(LoadStatLines(file, lines, nullptr));
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[2].split(QLatin1Char('\t')).mid(15, 3), (QStringList{"c1", "j1", "n1"}));
    EXPECT_EQ(lines[3].split(QLatin1Char('\t')).mid(15, 3), (QStringList{"c2", "j2", "n2"}));

    // A row whose last text is confirmed empty has ended as well: the next
    // activation opens no editor over it, Add goes on, and the file keeps
    // every row's texts.
    date.Set(2024, 9, 13, 10, 0);
    add("50.40%", "60.0")();
    add("80.30%", "60.0")();
    gauge(1.130)();
    for (const char *t : {"c3", "j3", ""})
        type(t)();
    const QByteArray saved = dir.readFile(QStringLiteral("shift.txt"));
    reactivate();
    EXPECT_FALSE(s.PCEdit->isVisible());
    EXPECT_TRUE(s.AddMessbtn->isEnabled());
    // The operator's Enter, in the editor if one were open.
    QTest::keyClick(s.PCEdit->isVisible() ? static_cast<QWidget *>(s.PCEdit) : g, Qt::Key_Return);
    EXPECT_EQ(g->Rows(4).mid(15, 3), (QStringList{"c3", "j3", ""}));
    EXPECT_EQ(dir.readFile(QStringLiteral("shift.txt")), saved);
    add("50.50%", "60.0")();
    EXPECT_EQ(g->Cell(0, 5), QStringLiteral("50.50%")) << "the next plate in a row of its own";
    EXPECT_EQ(g->Rows(4).mid(15, 3), (QStringList{"c3", "j3", ""}));
}

// Open recomputes the statistics and redraws the sample's chart from the
// rows the page holds; the auto-add timer on a full page stops and says so
// once; Save + Close + New without a file keeps the rows or asks.
TEST_F(StatisticsWindow, OpenTheTimerAndSaveCloseNewLeaveStatisticsOfTheRows)
{
    TFrmStatistics &s = w();
    // Open on every page: the statistics are those of the rows loaded.
    page(s.DotMessPage);
    result(QStringLiteral("10.00%"));
    s.AddMessbtnClick();
    s.RefEdit->hide();
    s.GraphbtnClick();
    dir.writeFile(QStringLiteral("sample.txt"), "30%\t31.00%\t150\r\n50%\t53.00%\t150\r\n");
    s.LoadStatFile(dir.filePath(QStringLiteral("sample.txt")));
    ExpectStatisticsOfRows(s, s.DotMessPage);
    EXPECT_EQ(s.ResMean->text(), QStringLiteral("31.33"));
    EXPECT_EQ(s.Series1->count(), 3) << "the chart of the rows held";
    page(s.SeriesPage);
    dir.writeFile(QStringLiteral("series.txt"), "50.0%\t\t\t\t\tTime\tText\r\n49.00%\t\t\t\t\tt\tx\r\n51.00%\t\t\t\t\tt\tx\r\n");
    s.LoadStatFile(dir.filePath(QStringLiteral("series.txt")));
    ExpectStatisticsOfRows(s, s.SeriesPage);
    EXPECT_EQ(s.Statgrid->Cell(0, 0), QStringLiteral("50.00"));

    // The series page: a first column measured before its heading is typed.
    s.ClearbtnClick();
    s.SeriesGrid->SetCell(0, 0, QString());
    s.SeriesGrid->setCurrentCell(1, 0);
    result(QStringLiteral("40.00%"));
    s.AddMessbtnClick();
    ExpectStatisticsOfRows(s, s.SeriesPage);
    EXPECT_EQ(s.Statgrid->Cell(0, 0), QStringLiteral("40.00"));

    // The timer on a full page: one message, the timer stopped.
    page(s.SeriesPage);
    TStatTable full(s.SeriesGrid->ColCount(), MaxStatRows);
    for (int r = 0; r < MaxStatRows; ++r)
        full.SetCell(0, r, QStringLiteral("50.00%"));
    SetGridTable(s.SeriesGrid, full);
    s.SeriesGrid->setCurrentCell(MaxStatRows - 1, s.SeriesGrid->ColCount() - 1);
    dialogs.clear();
    s.Button1->click();
    ASSERT_TRUE(s.Timer1->isActive());
    for (int i = 0; i < 3; ++i)
        if (s.Timer1->isActive())
            QMetaObject::invokeMethod(s.Timer1, "timeout");
    EXPECT_FALSE(s.Timer1->isActive());
    EXPECT_EQ(dialogs.messages().size(), 1u);
    s.ClearbtnClick();

    // STAIN on the main window: nothing added, and the operator told why.
    FrmMain->SetActivePage(FrmMain->TransmissionTab);
    FrmMain->PlateTypeTrans->setCurrentIndex(TRStainType);
    FrmMain->PlateTypeTransChange(nullptr);
    dialogs.clear();
    page(s.DotMessPage);
    const int rows = s.MessTabelle->RowCount();
    s.AddMessbtnClick();
    EXPECT_EQ(s.MessTabelle->RowCount(), rows);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("STAIN")));
    FrmMain->PlateTypeTrans->setCurrentIndex(1);
    FrmMain->PlateTypeTransChange(nullptr);

    // Save + Close + New without a file: Cancel changes nothing; Yes saves
    // the rows first; the new table's statistics are empty.
    page(s.PCPage);
    s.PCGrid->SetCell(0, 0, QStringLiteral("50.0%"));
    s.PCGrid->setCurrentCell(2, 0);
    result(QStringLiteral("50.20%"));
    s.AddMessbtnClick();
    ASSERT_TRUE(s.PCGridFname.isEmpty());
    ASSERT_FALSE(s.PCStatGrid->Cell(0, 0).isEmpty());
    dialogs.clear();
    dialogs.AnswerNext(IDCANCEL);
    s.SaveCloseNewbtnClick();
    EXPECT_EQ(s.PCGrid->Cell(0, 2), QStringLiteral("50.20%"));
    EXPECT_TRUE(s.PCGridFname.isEmpty());
    const QString kept = dir.filePath(QStringLiteral("kept.txt"));
    dialogs.AnswerNext(IDYES);
    dialogs.FileNext(kept);
    dialogs.InputNext(QStringLiteral("next"));
    FrmSettings->StatPathEdit->setText(dir.filePath(QStringLiteral("SHIFTS")));
    s.SaveCloseNewbtnClick();
    EXPECT_TRUE(dir.readFile(QStringLiteral("kept.txt")).contains("50.20%"));
    EXPECT_EQ(s.PCGridFname, dir.filePath(QStringLiteral("SHIFTS/next.txt")));
    EXPECT_EQ(s.PCGrid->Cell(0, 2), QString());
    ExpectStatisticsOfRows(s, s.PCPage);
    EXPECT_EQ(s.PCStatGrid->Cell(0, 0), QString());
}
