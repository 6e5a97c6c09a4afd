// The job statistics view: the statistics of one reference's rows of the
// shift, the two charts' series and axes, the reference choice and the PDF.
#include "../mainwindow/MainWindowFixture.h"

#include "JobStatView.h"
#include "MatRefFrm.h"

#include "Controls.h"
#include "Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTest>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

using jobstatview::ColumnStats;
using jobstatview::ReadTimeStamp;

// Day, month and hour may have one digit, surrounding spaces are ignored and seconds are optional.
// An impossible date or hour, a missing year, an extra field or a five-digit year is refused.
TEST(JobStatViewLogic, TimeStampsInTheProgramsFormat)
{
    TDateTime dt = 0;
    ASSERT_TRUE(ReadTimeStamp(QStringLiteral("14.12.2026 19:05:33"), dt));
    EXPECT_DOUBLE_EQ(dt, plat::EncodeDateTime(2026, 12, 14, 19, 5, 33, 0));
    ASSERT_TRUE(ReadTimeStamp(QStringLiteral(" 1.2.2026 7:05 "), dt));
    EXPECT_DOUBLE_EQ(dt, plat::EncodeDateTime(2026, 2, 1, 7, 5, 0, 0));
    for (const char *bad : {"", "garbage", "31.02.2026 10:00:00", "14.12.2026 25:00:00", "14.12 10:00",
                            "14.12.2026 10:00:00:01", "99999.12.2026 10:00"})
        EXPECT_FALSE(ReadTimeStamp(QLatin1String(bad), dt)) << bad;
}

// Rows count only if their reference matches exactly, case included (so ref a is left out), and
// their timestamp reads. From those rows, column 4 gives values that read as non-zero numbers,
// with or without a percent sign and with a comma as decimal point.
TEST(JobStatViewLogic, OnlyTheReferencesReadableNonZeroValuesArePlottedAndCounted)
{
    const QVector<QStringList> rows = {
        {"14.12.2026 08:00:00", "op", "Ref A", "60", "10%"},
        {"14.12.2026 09:00:00", "op", "Ref B", "60", "99"},
        {"14.12.2026 10:00:00", "op", "Ref A", "60", ""},
        {"14.12.2026 10:30:00", "op", "Ref A", "60", "0.00%"},
        {"14.12.2026 10:45:00", "op", "Ref A", "60", "- - -.-%"},
        {"not a time", "op", "Ref A", "60", "50"},
        {"14.12.2026 11:00:00", "op", "Ref A", "60", "12,0"},
        {"14.12.2026 12:00:00", "op", "ref a", "60", "40"},
    };
    const jobstatview::TColumnStats s = ColumnStats(rows, QStringLiteral("Ref A"), 4);
    // An empty cell, a placeholder and a 0 are no values: no point, not
    // counted; the points are what the statistics are made of.
    ASSERT_EQ(s.Points.size(), 2);
    EXPECT_EQ(s.Points[0].Label, QStringLiteral("14.12.2026 08:00:00"));
    EXPECT_EQ(s.Points[1].Label, QStringLiteral("14.12.2026 11:00:00"));
    EXPECT_EQ(s.N, 2);
    // Only 10% and 12,0 count, for a mean of 11. The deviation divides by n - 1: sqrt(((10-11)² +
    // (12-11)²) / 1) = 1.414, where dividing by n would give 1.
    EXPECT_DOUBLE_EQ(s.Mean(), 11.0);
    EXPECT_DOUBLE_EQ(s.Max, 12.0);
    EXPECT_DOUBLE_EQ(s.Min, 10.0);
    EXPECT_NEAR(s.StdDev(), 1.41421356, 1e-8);
    // A column past a short row reads empty: no point, nothing counted.
    const jobstatview::TColumnStats past = ColumnStats(rows, QStringLiteral("Ref A"), 9);
    EXPECT_EQ(past.Points.size(), 0);
    EXPECT_EQ(past.N, 0);
    // With no values the deviation is 0 rather than a division by zero.
    EXPECT_EQ(past.StdDev(), 0.0);
    // The PDF name is the shift path without its .txt, then an underscore and the reference; with
    // no shift only that suffix is left.
    EXPECT_EQ(jobstatview::PdfFileName(QStringLiteral("/s/SHIFT 2026-12-14_08-00.txt"), QStringLiteral("Ref A")),
              QStringLiteral("/s/SHIFT 2026-12-14_08-00_Ref A.pdf"));
    EXPECT_EQ(jobstatview::PdfFileName(QString(), QStringLiteral("R")), QStringLiteral("_R.pdf"));
}

// Ref A has dot targets 10, 20, 30, 40 and 50 % at ±1.5 plus thickness and relief targets; Ref B
// has every dot at 50±4. The view's list gets both names directly, with Ref A chosen.
class JobStatViewWindow : public MainWindowFixture {
protected:
    TFrmJobStatView *v = nullptr;
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        v = FrmJobStatView;
        TMaterialTable &t = *FrmMatRef->MatTable;
        t.Append();
        t.FieldByName(QStringLiteral("QRCodeID")).SetAsString(QStringLiteral("A1"));
        t.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Ref A"));
        for (int k = 1; k <= 5; ++k) {
            t.FieldByName(QStringLiteral("PD%1").arg(k)).SetAsFloat(10.0 * k);
            t.FieldByName(QStringLiteral("PD%1Tol").arg(k)).SetAsFloat(1.5);
        }
        t.FieldByName(QStringLiteral("R100")).SetAsFloat(1.14);
        t.FieldByName(QStringLiteral("R100Tol")).SetAsFloat(0.02);
        t.FieldByName(QStringLiteral("Relief")).SetAsFloat(0.6);
        t.FieldByName(QStringLiteral("ReliefTol")).SetAsFloat(0.05);
        t.FieldByName(QStringLiteral("Units")).SetAsInteger(0);
        t.Post();
        // A second reference, where the table's cursor stays.
        t.Append();
        t.FieldByName(QStringLiteral("QRCodeID")).SetAsString(QStringLiteral("B1"));
        t.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Ref B"));
        for (int k = 1; k <= 5; ++k) {
            t.FieldByName(QStringLiteral("PD%1").arg(k)).SetAsFloat(50);
            t.FieldByName(QStringLiteral("PD%1Tol").arg(k)).SetAsFloat(4);
        }
        t.Post();
        v->Referencebx->addItems({QStringLiteral("Ref A"), QStringLiteral("Ref B")});
        v->Referencebx->setCurrentIndex(0);
        dialogs.clear();
    }
    // Sets the layout the view reads from the settings: dot patches, 3-D columns and
    // thickness/relief pairs.
    void settings(int JR, int D, int T)
    {
        FrmSettings->JRNumber->setValue(JR);
        FrmSettings->JR3DNum->setValue(D);
        FrmSettings->THNumber->setValue(T);
    }
    // A shift row: time, operator, reference, ruling, JR dot areas, [3-D], T pairs, identifier.
    static QStringList Row(const char *time, const char *ref, const QStringList &values)
    {
        return QStringList{QLatin1String(time), QStringLiteral("op"), QLatin1String(ref), QStringLiteral("60.0")} +
               values;
    }
    // A series counts as shown only if it has a legend marker and the first one is visible.
    bool legendShown(QChartView *c, QLineSeries *s)
    {
        const QList<QLegendMarker *> m = c->chart()->legend()->markers(s);
        return !m.isEmpty() && m.first()->isVisible();
    }
};

TEST_F(JobStatViewWindow, StatisticsPerColumnOfTheChosenReference)
{
    // Ref A's rows are the first, second and fourth; the Ref B row must reach no column.
    settings(3, 1, 1);
    // JR 3, D 1, T 1: dots in 4..6, 3-D in 7, thickness 8, relief 9, identifier 10.
    const TShiftGrid grid{{
                              Row("14.12.2026 08:00:00", "Ref A", {"10", "20", "30", "12", "1.15", "0.61", "P1"}),
                              Row("14.12.2026 09:00:00", "Ref A", {"0", "21", "31", "12", "1.13", "0.59", "P2"}),
                              Row("14.12.2026 10:00:00", "Ref B", {"99", "99", "99", "12", "9", "9", "P3"}),
                              Row("14.12.2026 11:00:00", "Ref A", {"12", "", "32", "12", "1.14", "0.60", "P4"}),
                          },
                          QStringLiteral("/shift/SHIFT 1.txt")};
    v->SetData(grid);
    TStringGrid &d = *v->DotGrid;
    // Row 0 is the heading. Columns 0 to 5 of each patch row hold target, tolerance, average,
    // maximum, minimum and standard deviation.
    EXPECT_EQ(QStringList({d.Cell(0, 0), d.Cell(1, 0), d.Cell(2, 0), d.Cell(3, 0), d.Cell(4, 0), d.Cell(5, 0)}),
              QStringList({"REF", "TOL", "AVG", "MAX", "MIN", "STDEV"}));
    // Dot 1 of Ref A has 10, 0 and 12; with the zero dropped, that gives average 11, max 12, min
    // 10 and deviation 1.41.
    EXPECT_EQ(QStringList({d.Cell(0, 1), d.Cell(1, 1), d.Cell(2, 1), d.Cell(3, 1), d.Cell(4, 1), d.Cell(5, 1)}),
              QStringList({"10.00%", "1.50%", "11.00%", "12.00%", "10.00%", "1.41%"}));
    // Dot 2 has 20, 21 and an empty cell, so 20.50%; dot 3 averages 30, 31 and 32 to 31.00%.
    EXPECT_EQ(d.Cell(2, 2), QStringLiteral("20.50%"));
    EXPECT_EQ(d.Cell(2, 3), QStringLiteral("31.00%"));
    // With three patches, rows 4 and 5 stay empty.
    for (int row = 4; row <= 5; ++row)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(d.Cell(c, row), QString()) << c << " " << row;
    EXPECT_EQ(v->Series[0]->count(), 2) << "the zero is neither counted nor plotted";
    EXPECT_EQ(v->Series[0]->name(), QStringLiteral("10.00%"));
    // The count after the name is Ref A's rows, 3, not the values of one column.
    EXPECT_EQ(v->PlateNum->text(), QStringLiteral("Dot Area % Ref A: 3"));
    // Only the first JR series are visible and in the legend.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(v->Series[k]->isVisible(), k < 3) << k;
        EXPECT_EQ(legendShown(v->DotAreaChart, v->Series[k]), k < 3) << k;
    }
    // The legend's entries tick a series off and on again.
    QLegendMarker *marker = v->DotAreaChart->chart()->legend()->markers(v->Series[1]).first();
    emit marker->clicked();
    EXPECT_FALSE(v->Series[1]->isVisible());
    EXPECT_TRUE(marker->isVisible()) << "the entry stays, unticked";
    emit marker->clicked();
    EXPECT_TRUE(v->Series[1]->isVisible());
    // The first pair: targets, statistics with 3 decimals, the other pairs off.
    TStringGrid &r = *v->ReliefGrid;
    // Thickness 1.15, 1.13 and 1.14 gives average 1.140, max 1.150, min 1.130 and deviation
    // sqrt(0.0002 / 2) = 0.010.
    EXPECT_EQ(QStringList({r.Cell(0, 1), r.Cell(1, 1), r.Cell(2, 1), r.Cell(3, 1), r.Cell(4, 1), r.Cell(5, 1)}),
              QStringList({"1.140", "0.020", "1.140", "1.150", "1.130", "0.010"}));
    EXPECT_EQ(QStringList({r.Cell(0, 2), r.Cell(2, 2)}), QStringList({"0.600", "0.600"}));
    EXPECT_EQ(r.Cell(0, 3), QString());
    // There are ten series, TH and REL for five pairs; with one pair only the first two show.
    for (int s = 0; s < 10; ++s)
        EXPECT_EQ(v->THSeries[s]->isVisible(), s < 2) << s;
    EXPECT_EQ(v->ReliefNum->text(), QStringLiteral("Relief / Thickness Ref A: 3"));
    EXPECT_EQ(v->DotAreaChart->chart()->title(), QStringLiteral("Dot Area % Ref A"));
    EXPECT_EQ(FrmMatRef->MatTable->Current().AsString(QStringLiteral("Name")), "Ref B") << "the cursor stayed";

    // The other reference: its own targets, whichever the cursor is on.
    v->Referencebx->setCurrentIndex(1);
    FrmMatRef->MatTable->Locate(QStringLiteral("Name"), QStringLiteral("Ref A"));
    v->SetData(grid);
    // Ref B's single row gives 99.00% against its 50.00% ± 4.00%, even though the cursor was moved
    // to Ref A.
    EXPECT_EQ(QStringList({d.Cell(0, 1), d.Cell(1, 1), d.Cell(2, 1)}), QStringList({"50.00%", "4.00%", "99.00%"}));
    EXPECT_EQ(v->Series[0]->name(), QStringLiteral("50.00%"));
    // A name the table does not hold shows no targets.
    v->Referencebx->addItem(QStringLiteral("Ref C"));
    v->Referencebx->setCurrentIndex(2);
    v->SetData(grid);
    // Ref C has no record, so there is no target cell and the first series is hidden.
    EXPECT_EQ(d.Cell(0, 1), QString());
    EXPECT_FALSE(v->Series[0]->isVisible());
}

TEST_F(JobStatViewWindow, AxesAutomaticOrFixed)
{
    settings(1, 0, 1);
    // One patch, no 3-D and one pair: the values 150, 7.5 and 0.6, then the identifier.
    v->SetData(TShiftGrid{{Row("14.12.2026 08:00:00", "Ref A", {"150", "7.5", "0.6", "P1"})}, QString()});
    // A single value gives deviation 0, not a division by zero under n - 1.
    EXPECT_EQ(v->DotGrid->Cell(5, 1), QStringLiteral("0.00%")) << "a single row";
    ASSERT_TRUE(v->AUTOScaleDot->isChecked());
    // Automatic scaling widens the axes to take in 150 and 7.5.
    EXPECT_GE(v->DotAxis->max(), 150);
    EXPECT_GE(v->THAxis->max(), 7.5);
    // Unticking fixes the dot axis at 0 to 100 whatever the data, as unticking the other box fixes
    // the thickness axis at max 5.
    v->AUTOScaleDot->setChecked(false);
    EXPECT_EQ(v->DotAxis->min(), 0);
    EXPECT_EQ(v->DotAxis->max(), 100);
    v->AUTOScaleTH->setChecked(false);
    EXPECT_EQ(v->THAxis->max(), 5);
    v->SetData(); // the last grid again, the boxes as they are
    EXPECT_EQ(v->DotAxis->max(), 100);
    // Ticking again rescales to the data.
    v->AUTOScaleDot->setChecked(true);
    EXPECT_GE(v->DotAxis->max(), 150);
}

TEST_F(JobStatViewWindow, ActivationReadsTheShiftAndThePdfNeedsAShiftAndAPlainName)
{
    settings(1, 0, 0);
    int calls = 0;
    // Source supplies the grid the view reads; the counter checks that activation reads it once.
    v->Source = [&] {
        ++calls;
        return TShiftGrid{{Row("14.12.2026 08:00:00", "Ref A", {"10", "P1"}),
                           Row("14.12.2026 09:00:00", "Ref A", {"12", "P2"})},
                          dir.filePath(QStringLiteral("SHIFT 1.txt"))};
    };
    v->FormActivate();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(v->DotGrid->Cell(2, 1), QStringLiteral("11.00%"));
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Job Statistic"));

    QStringList written;
    // WriteJobStatPDF replaces the writer, so the click only records the name it would write.
    WriteJobStatPDF = [&](const QString &fn) { written << fn; };
    QTest::mouseClick(v->PDFbtn, Qt::LeftButton);
    EXPECT_EQ(written, QStringList{dir.filePath(QStringLiteral("SHIFT 1_Ref A.pdf"))});

    // A name holding a path part is refused with a message that quotes it, and nothing is written.
    v->Referencebx->addItem(QStringLiteral("../x"));
    v->Referencebx->setCurrentIndex(2);
    QTest::mouseClick(v->PDFbtn, Qt::LeftButton);
    // An empty grid from Source leaves no shift file, so a later click with a plain name reports
    // that no shift is open instead of writing.
    v->Source = [] { return TShiftGrid{}; };
    v->SetData();
    v->Referencebx->setCurrentIndex(0);
    QTest::mouseClick(v->PDFbtn, Qt::LeftButton);
    // Only the first click wrote; the other two showed one message each.
    EXPECT_EQ(written.size(), 1);
    const std::vector<QString> m = dialogs.messages();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_TRUE(m[0].contains(QStringLiteral("\"../x\""))) << m[0].toStdString();
    EXPECT_TRUE(m[1].contains(QStringLiteral("No shift is open"))) << m[1].toStdString();
    WriteJobStatPDF = nullptr;
}

// Choosing a reference in the view updates it from the hot folder and shows
// its rows at once; the main window stays set up for the shift log's
// reference (its units, page and plate type).
TEST_F(JobStatViewWindow, ChoosingAReferenceUpdatesItAndShowsItsRows)
{
    // A hot-folder file named after Ref B's QRCodeID, B1, holds a new dot-1 target of 45.
    const QString hot = dir.filePath(QStringLiteral("IN"));
    QDir().mkpath(hot);
    FrmSettings->XMLHotFolderInput->setText(hot);
    const QString file = hot + QStringLiteral("/REF_B1.xml");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<REFERENCE><DOTAREA1><TARGET>45</TARGET></DOTAREA1></REFERENCE>");
    }
    settings(1, 0, 0);
    v->Source = [] {
        return TShiftGrid{{Row("14.12.2026 08:00:00", "Ref A", {"10", "P1"}),
                           Row("14.12.2026 09:00:00", "Ref B", {"48", "P2"}),
                           Row("14.12.2026 10:00:00", "Ref B", {"52", "P3"})},
                          QStringLiteral("/shift/SHIFT 1.txt")};
    };
    v->SetData();
    EXPECT_EQ(v->DotGrid->Cell(2, 1), QStringLiteral("10.00%"));
    // Units is set to 1 so that a change made by choosing a reference would show.
    FrmMain->Units = 1;
    QWidget *page = FrmMain->ImgPageControl->currentWidget();
    const int plateType = FrmMain->PlateTypeTrans->currentIndex();
    // setCurrentIndex does not emit activated, which QComboBox sends only on a user's choice, so
    // the test emits it.
    v->Referencebx->setCurrentIndex(1);
    emit v->Referencebx->activated(1);
    // The import wrote 45 into Ref B's record and removed the hot-folder file.
    EXPECT_DOUBLE_EQ(FrmMatRef->MatTable->Lookup(QStringLiteral("Name"), QStringLiteral("Ref B"))->AsFloat("PD1"), 45);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(v->DotGrid->Cell(0, 1), QStringLiteral("45.00%")) << "the updated target";
    // Ref B's rows, 48 and 52, average 50 and count two.
    EXPECT_EQ(v->DotGrid->Cell(2, 1), QStringLiteral("50.00%")) << "Ref B's rows";
    EXPECT_EQ(v->PlateNum->text(), QStringLiteral("Dot Area % Ref B: 2"));
    EXPECT_EQ(v->Series[0]->count(), 2);
    EXPECT_EQ(FrmMain->Units, 1);
    EXPECT_EQ(FrmMain->ImgPageControl->currentWidget(), page);
    EXPECT_EQ(FrmMain->PlateTypeTrans->currentIndex(), plateType);

    // The PDF is named after the reference and shows its rows.
    QStringList written;
    // This check runs while the PDF is being written, so the grid must still show Ref B at that
    // point.
    WriteJobStatPDF = [&](const QString &fn) {
        written << fn;
        EXPECT_EQ(v->DotGrid->Cell(2, 1), QStringLiteral("50.00%"));
    };
    v->PDFbtnClick();
    WriteJobStatPDF = nullptr;
    EXPECT_EQ(written, QStringList{QStringLiteral("/shift/SHIFT 1_Ref B.pdf")});

    // A rename by an update reaches the list.
    v->UpdateReferencebx(QStringLiteral("Ref B"), QStringLiteral("Ref C"));
    EXPECT_EQ(v->Referencebx->itemText(1), QStringLiteral("Ref C"));
    // An old name that is not in the list changes nothing.
    v->UpdateReferencebx(QStringLiteral("missing"), QStringLiteral("x"));
    EXPECT_EQ(v->Referencebx->count(), 2);
}

// A reference's name comes from outside: the chart titles show it as it is,
// on the screen and so in the PDF, which draws the charts as shown.
TEST_F(JobStatViewWindow, ChartTitlesShowTheReferenceNameAsItIs)
{
    // The name holds & and <Test>; a title read as rich text would lose or change them.
    const QString name = QStringLiteral("Flexo Plate A & <Test>");
    v->Referencebx->addItem(name);
    v->Referencebx->setCurrentIndex(2);
    v->resize(991, 682);
    v->show();
    // Even with an empty grid, the titles carry the reference name.
    v->SetData(TShiftGrid{});
    // Drawn as the PDF draws them (the titles are laid out when drawn).
    const auto shownTitle = [](QChartView *c, const QString &start) {
        QCoreApplication::sendPostedEvents();
        c->grab();
        for (QGraphicsItem *i : c->scene()->items())
            if (auto *t = dynamic_cast<QGraphicsTextItem *>(i); t && t->toPlainText().startsWith(start))
                return t->toPlainText();
        return QString();
    };
    EXPECT_EQ(shownTitle(v->DotAreaChart, QStringLiteral("Dot Area")), QStringLiteral("Dot Area % Flexo Plate A & <Test>"));
    EXPECT_EQ(shownTitle(v->THChart, QStringLiteral("Relief")), QStringLiteral("Relief / Thickness Flexo Plate A & <Test>"));
    v->hide();
}

// With five pairs the chart's legend shows all ten entries, R5 included, and
// the grid's rows say which pair's thickness or relief they hold.
TEST_F(JobStatViewWindow, EveryPairIsNamedInTheLegendAndTheGrid)
{
    // Five patches, one 3-D and five pairs: 5 + 1 + 10 values, then the identifier.
    settings(5, 1, 5);
    QStringList values{"10", "20", "30", "40", "50", "12"};
    for (int p = 0; p < 5; ++p)
        values << "1.15" << "0.61";
    values << "P1";
    v->SetData({{Row("14.12.2026 08:00:00", "Ref A", values), Row("14.12.2026 09:00:00", "Ref A", values)},
                QStringLiteral("/shift/SHIFT 1.txt")});
    v->show();
    plat::ProcessMessages();
    QLegend *legend = v->THChart->chart()->legend();
    // Only entries that are visible and lie inside the legend's own rectangle count, so an entry
    // pushed out of the legend's room is missed.
    const QRectF room = legend->mapRectToScene(legend->rect());
    QStringList shown;
    for (QGraphicsItem *item : v->THChart->scene()->items())
        if (auto *t = dynamic_cast<QGraphicsTextItem *>(item); t && legend->isAncestorOf(t) && t->isVisible())
            if (room.contains(t->sceneBoundingRect()))
                shown << t->toPlainText();
    // All ten series names must be among the shown entries.
    for (int s = 0; s < 10; ++s)
        EXPECT_TRUE(shown.contains(v->THSeries[s]->name())) << v->THSeries[s]->name().toStdString();
    QHeaderView *rows = v->ReliefGrid->verticalHeader();
    ASSERT_FALSE(rows->isHidden());
    // Row 0 is the heading; pair p has TH at row 2p - 1 and REL at row 2p, so TH5 is row 9 and
    // REL5 is row 10.
    for (int p = 1; p <= 5; ++p) {
        EXPECT_EQ(v->ReliefGrid->model()->headerData(2 * p - 1, Qt::Vertical).toString(), QStringLiteral("TH%1").arg(p));
        EXPECT_EQ(v->ReliefGrid->model()->headerData(2 * p, Qt::Vertical).toString(), QStringLiteral("REL%1").arg(p));
    }
}
