// The relief unit and the values kept in it: whichever window sets the
// relief unit (the SELVO page's unit button, a page change, F7, F8, Report
// Statistic, F11, the report window's activation, a units choice from the
// settings), the SELVO page's zero, thickness, relief, reading lists, their
// statistics and captions are all in that one unit, and the next reading is
// set against a zero in the same unit.
#include "MainWindowFixture.h"

#include "Controls.h"
#include "Runtime.h"
#include "Reports.h"
#include "statistic_Calc.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

namespace {

class ReliefUnits : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
    }
    void showPage(QWidget *tab)
    {
        FrmMain->SetActivePage(tab);
        FrmMain->ImgPageControlChange(nullptr);
    }
    // The gauge on the base at 0.020 mm, on the solid at 1.720 and on the
    // floor at 0.520: a plate of 1.700 mm with a relief of 1.200 mm.
    void zero()
    {
        FrmMain->ZeroMessuhrbtn->click();
        selvoTick(0.020);
        FrmMain->ZeroMessuhrbtn->click();
    }
    void plate()
    {
        selvoMeasure(FrmMain->MeasSolid, 1.720);
        selvoMeasure(FrmMain->DIReliefbtn, 0.520);
    }
    static QStringList rows(const TStringGrid *g)
    {
        QStringList out;
        for (int r = 0; r < g->RowCount(); ++r)
            out << g->Cell(0, r);
        return out;
    }
    // A value shown in the unit: its decimals (5 in inch, 3 in mm) and the
    // plate's value within the gauge's own rounding (5 decimals of an inch).
    static void expectValue(const QString &text, double mm, bool inch)
    {
        const QRegularExpression form(inch ? QStringLiteral("^-?[0-9]+\\.[0-9]{5}$")
                                           : QStringLiteral("^-?[0-9]+\\.[0-9]{3}$"));
        EXPECT_TRUE(form.match(text).hasMatch()) << text.toStdString();
        EXPECT_NEAR(text.toDouble(), inch ? mm / 25.4 : mm, inch ? 2e-5 : 5e-4) << text.toStdString();
    }
    // Every value the page keeps or shows is the plate's, in the relief
    // unit, under its caption; the statistics are those of the rows.
    void expectPlateInTheReliefUnit(int readings)
    {
        TFrmMain &m = *FrmMain;
        const bool inch = m.RUnits == 1;
        const QString unit = inch ? QStringLiteral("Inch") : QStringLiteral("mm");
        for (QLabel *l : {m.Selvomm1, m.Selvomm2, m.Selvomm3})
            EXPECT_EQ(l->text(), unit);
        EXPECT_EQ(m.InchCmbtn->text(), inch ? QStringLiteral("->mm") : QStringLiteral("->Inch"));
        EXPECT_NEAR(m.SelvoZero, inch ? 0.020 / 25.4 : 0.020, inch ? 1e-5 : 5e-4);
        expectValue(m.Thickness->text(), 1.700, inch);
        expectValue(m.Relief->text(), 1.200, inch);
        const struct {
            TStringGrid *list;
            double mm;
            QLabel *mean, *range, *sd;
        } lists[] = {{m.T100, 1.700, m.M100, m.RG100, m.SD100}, {m.TRel, 1.200, m.MRel, m.RGRel, m.SDRel}};
        for (const auto &l : lists) {
            const QStringList cells = rows(l.list);
            ASSERT_EQ(cells.size(), readings + 1);
            for (int r = 0; r < readings; ++r)
                expectValue(cells[r], l.mm, inch);
            EXPECT_EQ(cells.last(), QString());
            const TStatTexts stats = CalcStatTexts(cells, inch ? 5 : 3);
            EXPECT_EQ(l.mean->text(), stats.Mean);
            EXPECT_EQ(l.range->text(), stats.Range);
            EXPECT_EQ(l.sd->text(), stats.StdDev);
        }
    }
};

// A plate measured, the relief unit set by another window, the next plate
// measured against the same zero: both plates read 1.700 / 1.200 mm in the
// unit the page then shows.
TEST_F(ReliefUnits, AUnitSetByAnotherWindowConvertsWhatThePageKeeps)
{
    TFrmMain &m = *FrmMain;
    const struct Case {
        const char *name;
        int units;      // the units choice
        bool unitButton; // the operator switched the page's unit first
        std::function<void()> act;
    } cases[] = {
        {"F7 after the unit button", 1, true, [&] { m.JobStatistic1->trigger(); }},
        {"F8 after the unit button", 1, true, [&] { m.ReportReference1->trigger(); }},
        {"Report Statistic after the unit button", 1, true, [&] { m.ReportStatistic1->trigger(); }},
        {"report window activated under MIXED", 2, false, [] { FrmReports->FormActivate(); }},
        {"F7 under MIXED", 2, false, [&] { m.JobStatistic1->trigger(); }},
        {"L/cm after the unit button, report window activated", 0, true, [] { FrmReports->FormActivate(); }},
        {"units choice changed to L/cm in the settings", 1, false,
         [&] {
             m.Units = 0;
             m.SetUnitsText();
         }},
        {"units choice changed to MIXED in the settings", 0, true,
         [&] {
             m.Units = 2;
             m.SetUnitsText();
         }},
        {"F11 leaves the page", 1, true, [&] { m.Platecheckreport1->trigger(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m.Units = c.units;
        m.SetUnitsText();
        showPage(m.Selvotab);
        zero();
        if (c.unitButton)
            m.InchCmbtn->click();
        plate();
        ASSERT_NO_FATAL_FAILURE(expectPlateInTheReliefUnit(1));
        c.act();
        // Whoever set it, the relief unit is the units choice's.
        EXPECT_EQ(m.RUnits, ReliefUnitsOf(m.Units));
        if (FrmReports)
            FrmReports->hide();
        if (m.ImgPageControl->currentWidget() != m.Selvotab)
            showPage(m.Selvotab);
        ASSERT_NO_FATAL_FAILURE(expectPlateInTheReliefUnit(1));
        plate();
        ASSERT_NO_FATAL_FAILURE(expectPlateInTheReliefUnit(2));
        // The next plate's zero clears the lists for the next case.
        zero();
    }
}

// The relief unit of each units choice: inch under L/Inch only; L/cm and
// the mixed choice (L/Inch with mm and µm) read relief in mm. A page change
// and the report window agree.
TEST_F(ReliefUnits, OneRuleForEveryUnitsChoice)
{
    TFrmMain &m = *FrmMain;
    const struct {
        int units, relief;
        const char *caption;
    } cases[] = {{0, 0, "mm"}, {1, 1, "Inch"}, {2, 0, "mm"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.units);
        m.Units = c.units;
        m.SetUnitsText();
        showPage(m.Selvotab);
        EXPECT_EQ(m.RUnits, c.relief);
        EXPECT_EQ(m.Selvomm2->text(), QLatin1String(c.caption));
        FrmReports->FormActivate();
        EXPECT_EQ(m.RUnits, c.relief);
        m.ReportReference1->trigger();
        EXPECT_EQ(m.RUnits, c.relief);
        EXPECT_EQ(m.Selvomm2->text(), QLatin1String(c.caption));
    }
}

} // namespace
