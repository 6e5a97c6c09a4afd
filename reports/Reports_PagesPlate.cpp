// TFrmReports: the history summary and the job-statistics page.
#include "Reports.h"

#include "Controls.h"
#include "DateFormats.h"
#include "Reports_Pages.h"
#include "TextFiles.h"
#include "main.h"
#include "main_Peers.h"
#include "mymath.h"
#include "reports_Kit.h"

#include <QChartView>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// A date in the program's date format (the time of day is not printed).
QString DateShown(const QDate &v)
{
    return plat::DateToStr(plat::EncodeDate(v.year(), v.month(), v.day()));
}

// A chart as it is drawn on the screen.
QImage ChartPicture(QWidget *chart)
{
    return chart ? chart->grab().toImage() : QImage();
}

} // namespace

void ReportSummaryBody(TFrmReports &r, TPageWriter &p)
{
    p.Font(fsNormal, 11);
    p.Text(24, 100, r.StatMaterialLabel->text());
    p.Text(24, 114, r.StatJobIDLabel->text());
    p.Text(24, 128, r.Label16->text());
    p.Text(24, 142, r.Label17->text());
    p.Font(fsBold, 11);
    // The filter the chart below was drawn with; the pickers before a Draw.
    const TFrmReports::TDrawnFilter &d = r.DrawnFilter;
    p.Text(150, 100, d.Drawn ? d.Material : r.SMaterialList->currentText());
    p.Text(150, 114, d.Drawn ? d.JobID : r.SJobID->text());
    p.Text(150, 128, DateShown(d.Drawn ? d.From : r.FromDT->date()));
    p.Text(150, 142, DateShown(d.Drawn ? d.To : r.ToDT->date()));
    p.Image(ChartPicture(r.Chart1), 24, 200, 547, SummaryChartHeight(r.Chart1->width(), r.Chart1->height()));
}

void ReportJobStatBody(TPageWriter &p)
{
    const TFrmJobStatView *view = FrmJobStatView;
    if (!view)
        return;
    auto chart = [&](QWidget *c, double y) {
        const QSizeF s = JobStatChartSize(c->width(), c->height());
        p.Image(ChartPicture(c), 24, y, s.width(), s.height());
    };
    chart(view->DotAreaChart, 100);
    chart(view->THChart, 390);
    p.Font(fsNormal, 8);
    auto grid = [&](const TStringGrid *g, int rows, double y) {
        for (int c = 0; c <= 5; ++c)
            for (int row = 0; row < rows; ++row)
                p.Text(24 + 50 * c, y + 9 * row, g->Cell(c, row));
    };
    grid(view->DotGrid, 6, 310);
    grid(view->ReliefGrid, 11, 600);
}
