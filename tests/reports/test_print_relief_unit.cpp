// The statistics window's relief page in the PDF names the unit its readings
// are in: readings taken under L/Inch and kept through a change of the units
// choice are brought into the new choice's relief unit with their caption.
#include "PrintFixture.h"

#include "Controls.h"
#include "PdfText.h"
#include "Runtime.h"
#include "statistic.h"
#include "statistic_Calc.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using testsupport::PdfWord;
using testsupport::PdfWords;

namespace {

class ReliefUnitPdf : public PrintFixture {
protected:
    // The words of the line at y (within 2 points), joined.
    static QString line(const std::vector<PdfWord> &words, double y, double fromX = 0, double toX = 1e9)
    {
        QStringList out;
        for (const PdfWord &w : words)
            if (std::abs(w.yMin - y) < 2 && w.xMin >= fromX - 2 && w.xMin < toX)
                out << w.text;
        return out.join(QLatin1Char(' '));
    }
    static QStringList rows(const TStringGrid *g)
    {
        QStringList out;
        for (int r = 0; r < g->RowCount(); ++r)
            out << g->Cell(0, r);
        return out;
    }
    void setUnits(int units)
    {
        // What the settings dialog's close does for the units and this window.
        FrmMain->Units = units;
        FrmMain->SetUnitsText();
        FrmStatistics->SetLanguage();
    }
};

TEST_F(ReliefUnitPdf, StatisticsReliefPagePrintsTheUnitItsValuesAreIn)
{
    TFrmStatistics &s = *FrmStatistics;
    s.StatPageControl->setCurrentWidget(s.ReliefMessPage);
    s.RRelief->setChecked(true);
    const struct Step {
        int units;           // the units choice from here on
        double readMm;       // a reading taken then (0: none)
        const char *caption; // Label1 and the PDF's unit
        QStringList list;    // the relief list afterwards (the empty entry row last)
    } steps[] = {
        {1, 0.620, "Inch", {"0.02441", ""}},
        {1, 0.630, "Inch", {"0.02441", "0.02480", ""}},
        {2, 0, "mm", {"0.620", "0.630", ""}},
        {2, 0.640, "mm", {"0.620", "0.630", "0.640", ""}},
        {0, 0.650, "mm", {"0.620", "0.630", "0.640", "0.650", ""}},
        {1, 0, "Inch", {"0.02441", "0.02480", "0.02520", "0.02559", ""}},
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(QStringLiteral("units %1, %2 mm").arg(st.units).arg(st.readMm).toStdString());
        setUnits(st.units);
        if (st.readMm > 0) {
            gaugeSim->SetMillimetres(st.readMm);
            s.AddMessbtnClick();
        }
        EXPECT_EQ(rows(s.TRelief), st.list);
        EXPECT_EQ(s.Label1->text(), QLatin1String(st.caption));
        const TStatTexts stats = CalcStatTexts(st.list);
        EXPECT_EQ(s.MRelief->text(), stats.Mean);
        EXPECT_EQ(s.RGRelief->text(), stats.Range);
        const auto words = PdfWords(pdfOf(piStatistics));
        EXPECT_TRUE(line(words, 110).endsWith(QStringLiteral("( %1 )").arg(QLatin1String(st.caption))))
            << line(words, 110).toStdString();
        EXPECT_EQ(line(words, 140, 400, 440), stats.Mean);
    }
}

} // namespace
