// The whole-page outputs drawn from other windows: the statistics window's
// sample or relief page, the image comparison's result, and the main
// window's relief gauge page. They only read those windows' controls.
#include "PrintFrm.h"

#include "Controls.h"
#include "ImageControl.h"
#include "ImgCompare.h"
#include "PrintFrm_Canvas.h"
#include "Runtime.h"
#include "main.h"
#include "reports_Kit.h"
#include "statistic.h"

#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QPixmap>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace {

// Null-tolerant readers: a missing label or grid prints as empty, and a missing grid counts 0
// rows.
QString text(const QLabel *l)
{
    return l ? l->text() : QString();
}

QString cell(const TStringGrid *g, int c, int r)
{
    return g ? g->Cell(c, r) : QString();
}

int rows(const TStringGrid *g)
{
    return g ? g->RowCount() : 0;
}

// A chart value: 2 decimals, at least 3 characters, "%".
QString chartValue(double v)
{
    return plat::FormatFixed(v, 3, 2) + QLatin1Char('%');
}

QString tabCaption(const QTabWidget *tabs, QWidget *page)
{
    // The caption of page in tabs; empty when either is missing.
    return tabs && page ? tabs->tabText(tabs->indexOf(page)) : QString();
}

int heightFor(const QImage &pic, double width)
{
    // Height keeping the aspect at width: 800 x 600 at 400 gives 300; a zero-width picture gives
    // 0.
    return pic.width() > 0 ? int(std::nearbyint(pic.height() * width / pic.width())) : 0;
}

// The picture a label shows (none: a null image).
QImage labelPicture(const QLabel *l)
{
    return l && !l->pixmap().isNull() ? l->pixmap().toImage() : QImage();
}

QImage selvoExplanation()
{
    // Found by object name among the main window's children; when no such label exists or it shows
    // no pixmap, the image is null.
    return FrmMain ? labelPicture(FrmMain->findChild<QLabel *>(QStringLiteral("SelvoExplanationImg"))) : QImage();
}

// The reference curve's point at a sample's patch (-1: the curve has none
// there): a measured value is printed beside the nominal of its own patch.
qsizetype refPointAt(const QList<QPointF> &ref, double x)
{
    // Exact match within 1e-9; the first matching point wins, and every call scans the whole
    // curve.
    for (qsizetype i = 0; i < ref.size(); ++i)
        if (std::fabs(ref[i].x() - x) < 1e-9)
            return i;
    return -1;
}

bool reliefLayout(const TFrmStatistics &s)
{
    // Every tab except the dot measurement page uses the relief layout.
    return s.StatPageControl->currentWidget() != s.DotMessPage;
}

} // namespace

void TFrmPrint::StatistikPDF(TPDFDocument &HPDF, TBitmap &abmp)
{
    if (!FrmStatistics)
        return;
    const TFrmStatistics &s = *FrmStatistics;
    HPDF.SetRGBColor(Qt::black);
    // Relief layout: a 12 pt title of the tab caption with Label1 in parentheses, row names at x
    // 25 and one column per category, 75 apart from x 175.
    if (reliefLayout(s)) {
        HPDF.SetFont(PDFFontName, fsBold, 12);
        HPDF.UnicodeTextOut(25, 110,
                            tabCaption(s.StatPageControl, s.ReliefMessPage) + QStringLiteral(" ( ") + text(s.Label1) +
                                QStringLiteral(" )"));
        HPDF.SetFont(PDFFontName, fsBold, 9);
        HPDF.UnicodeTextOut(25, 140, text(s.MLabel));
        HPDF.UnicodeTextOut(25, 150, text(s.RGlabel));
        HPDF.UnicodeTextOut(25, 160, text(s.SDLabel));
        const QAbstractButton *heads[4] = {s.R100, s.R50, s.RTO, s.RRelief};
        const QLabel *stats[4][3] = {{s.M100, s.RG100, s.SD100},
                                     {s.M50, s.RG50, s.SD50},
                                     {s.MTO, s.RGTO, s.SDTO},
                                     {s.MRelief, s.RGRelief, s.SDRelief}};
        for (int k = 0; k < 4; ++k) {
            const double x = 175 + 75 * k;
            // Heading at y 130; the three values at 140, 150 and 160 line up with the mean, range
            // and deviation names.
            HPDF.UnicodeTextOut(x, 130, heads[k]->text());
            for (int i = 0; i < 3; ++i)
                HPDF.UnicodeTextOut(x, 140 + 10 * i, text(stats[k][i]));
        }
        // The relief layout has no chart or point table.
        return;
    }
    HPDF.SetFont(PDFFontName, fsBold, 9);
    HPDF.UnicodeTextOut(25, 110, text(s.MeanLabel));
    HPDF.UnicodeTextOut(25, 120, text(s.RangeLabel));
    HPDF.UnicodeTextOut(25, 130, text(s.StdLabel));
    HPDF.UnicodeTextOut(200, 110, text(s.ResMean));
    HPDF.UnicodeTextOut(200, 120, text(s.ResRange));
    HPDF.UnicodeTextOut(200, 130, text(s.ResStdDev));
    // The chart as the operator sees it; a chart of no width has no picture.
    const QImage chart = s.Messchart->grab().toImage();
    if (chart.width() > 0 && chart.height() > 0) {
        abmp.SetImage(chart);
        // Chart at (24, 150), 400 wide, height kept in aspect.
        HPDF.ShowImage(HPDF.AddImage(abmp.Image()), 24, 150, 400, heightFor(chart, 400));
    }
    // Column headings from row 0 of the measuring table.
    HPDF.UnicodeTextOut(450, 110, cell(s.MessTabelle, 0, 0));
    HPDF.UnicodeTextOut(500, 110, cell(s.MessTabelle, 1, 0));
    const QList<QPointF> sample = s.Series1->points(), ref = s.Series2->points();
    // One line per sample point, from y 125 in steps of 10, so the fourth point lands at 155: the
    // patch at 450, the reference curve's value at that patch at 490 when it has one, and the
    // measured value at 530.
    for (int i = 0; i < sample.size(); ++i) {
        const double y = 125 + 10 * i;
        HPDF.UnicodeTextOut(450, y, chartValue(sample[i].x()));
        if (const qsizetype k = refPointAt(ref, sample[i].x()); k >= 0)
            HPDF.UnicodeTextOut(490, y, chartValue(ref[k].y()));
        HPDF.UnicodeTextOut(530, y, chartValue(sample[i].y()));
    }
}

void TFrmPrint::StatistikAusgabe(TPrintCanvas &Ziel, int, int, int hh, double)
{
    if (!FrmStatistics)
        return;
    const TFrmStatistics &s = *FrmStatistics;
    if (reliefLayout(s)) {
        // Title in a 6 mm bold font; the rows below use 4 mm.
        Ziel.SetFont(QStringLiteral("Arial"), 60, true);
        Ziel.TextOut(250, -400,
                     tabCaption(s.StatPageControl, s.ReliefMessPage) + QStringLiteral(" ( ") + text(s.Label1) +
                         QStringLiteral(" )"));
        Ziel.SetFontHeight(40);
        Ziel.TextOut(250, -550, text(s.MLabel));
        Ziel.TextOut(250, -600, text(s.RGlabel));
        Ziel.TextOut(250, -650, text(s.SDLabel));
        Ziel.TextOut(250, -700, QStringLiteral("#"));
        // Right alignment makes each column end at x = 750 + 250k, so numbers of different length
        // line up.
        Ziel.SetRightAligned(true);
        const QAbstractButton *heads[4] = {s.R100, s.R50, s.RTO, s.RRelief};
        const QLabel *stats[4][3] = {{s.M100, s.RG100, s.SD100},
                                     {s.M50, s.RG50, s.SD50},
                                     {s.MTO, s.RGTO, s.SDTO},
                                     {s.MRelief, s.RGRelief, s.SDRelief}};
        const TStringGrid *lists[4] = {s.T100, s.T50, s.TTO, s.TRelief};
        for (int k = 0; k < 4; ++k)
            Ziel.TextOut(750 + 250 * k, -500, heads[k]->text());
        // Headings stay bold; the values below are set in the regular font.
        Ziel.SetBold(false);
        for (int k = 0; k < 4; ++k) {
            const int x = 750 + 250 * k;
            for (int i = 0; i < 3; ++i)
                Ziel.TextOut(x, -550 - 50 * i, text(stats[k][i]));
            // The count is the list's rows less one: a list of 11 rows prints 10.
            Ziel.TextOut(x, -700, QString::number(rows(lists[k]) - 1));
        }
        Ziel.SetRightAligned(false);
    } else {
        // Sample layout: the three names at 250 and their values right-aligned to end at 750, 160
        // to 170 mm down, below the chart or table.
        Ziel.SetFont(QStringLiteral("Arial"), 40, false);
        Ziel.TextOut(250, -1600, text(s.MeanLabel));
        Ziel.TextOut(250, -1650, text(s.RangeLabel));
        Ziel.TextOut(250, -1700, text(s.StdLabel));
        Ziel.SetRightAligned(true);
        Ziel.TextOut(750, -1600, text(s.ResMean));
        Ziel.TextOut(750, -1650, text(s.ResRange));
        Ziel.TextOut(750, -1700, text(s.ResStdDev));
        const QList<QPointF> sample = s.Series1->points(), ref = s.Series2->points();
        double maxX = 0;
        for (const QPointF &p : sample)
            maxX = std::max(maxX, p.x());
        // Without points, or without an x above 0 to scale by, the table.
        if (sample.isEmpty() || maxX <= 0) {
            Ziel.SetRightAligned(false);
            Ziel.SetFontHeight(30);
            // Three columns at 1000, 1350 and 1700; row 0 at -400, then row r at -450 - 40r, so
            // row 1 is at -490.
            const int xs[3] = {1000, 1350, 1700};
            for (int c = 0; c < 3; ++c)
                Ziel.TextOut(xs[c], -400, cell(s.MessTabelle, c, 0));
            for (int r = 1; r < rows(s.MessTabelle); ++r) {
                const int y = -450 - 40 * r;
                // Rows stop near the page's bottom: with hh 2870 nothing is drawn at or below y
                // -2540.
                if (y <= 330 - hh)
                    break;
                for (int c = 0; c < 3; ++c)
                    Ziel.TextOut(xs[c], y, cell(s.MessTabelle, c, r));
            }
        } else {
            // Axes: a 100 mm vertical axis at x 300 from -400 to -1400 and a 100 mm horizontal
            // axis from there to x 1300.
            Ziel.SetFontHeight(20);
            Ziel.SetPenColor(Qt::black);
            Ziel.SetPenWidth(1);
            Ziel.MoveTo(300, -400);
            Ziel.LineTo(300, -1400);
            Ziel.LineTo(1300, -1400);
            // Eleven ticks every 10 mm, labelled 100% at the top down to 0%; right alignment from
            // the value column is still on, so the labels end at x 250.
            for (int i = 0; i <= 10; ++i) {
                const int y = -400 - 100 * i;
                Ziel.TextOut(250, y, QString::number(100 - 10 * i) + QLatin1Char('%'));
                Ziel.MoveTo(290, y);
                Ziel.LineTo(300, y);
            }
            Ziel.SetFontHeight(30);
            Ziel.SetPenWidth(3);
            Ziel.TextOut(1500, -400, cell(s.MessTabelle, 0, 0));
            Ziel.TextOut(1900, -400, cell(s.MessTabelle, 1, 0));
            // x scales so the largest sample x reaches 1300; y maps 0..100 % onto -1400..-400 at
            // 10 units per percent. Example: with maxX 100 the point (50, 80) goes to (800, -600).
            const double scale = 1000 / maxX;
            auto point = [scale](const QPointF &p, int &x, int &y) {
                x = plat::RoundInt(scale * p.x() + 300);
                y = plat::RoundInt(10 * p.y() - 1400);
            };
            Ziel.SetPenColor(Qt::blue);
            // Each curve starts at the origin, as LineTo draws from the pen position.
            Ziel.MoveTo(300, -1400);
            for (const QPointF &p : sample) {
                int x = 0, y = 0;
                point(p, x, y);
                Ziel.LineTo(x, y);
            }
            Ziel.SetPenColor(QColor(0, 128, 0));
            Ziel.MoveTo(300, -1400);
            for (const QPointF &p : ref) {
                // Reference points beyond the largest sample x are skipped, which keeps the curve
                // within the axis.
                if (p.x() > maxX)
                    continue;
                int x = 0, y = 0;
                point(p, x, y);
                Ziel.LineTo(x, y);
            }
            // The point table at x 1500, 1700 and 1900, rows 45 apart from -450, still
            // right-aligned; the colours follow the curves: green for patch and nominal, blue for
            // the measured value.
            for (int i = 0; i < sample.size(); ++i) {
                const int y = -450 - 45 * i;
                if (y <= 330 - hh)
                    break;
                Ziel.SetFontColor(QColor(0, 128, 0));
                Ziel.TextOut(1500, y, chartValue(sample[i].x()));
                if (const qsizetype k = refPointAt(ref, sample[i].x()); k >= 0)
                    Ziel.TextOut(1700, y, chartValue(ref[k].y()));
                Ziel.SetFontColor(Qt::blue);
                Ziel.TextOut(1900, y, chartValue(sample[i].y()));
            }
        }
        Ziel.SetRightAligned(false);
    }
    // The canvas keeps its colours between calls, so they go back to black for whatever is drawn
    // next.
    Ziel.SetPenColor(Qt::black);
    Ziel.SetFontColor(Qt::black);
}

void TFrmPrint::SelvoPDF(TPDFDocument &HPDF, TBitmap &abmp)
{
    if (!FrmMain)
        return;
    const TFrmMain &m = *FrmMain;
    const QImage pic = selvoExplanation();
    // The explanation picture at (24, 150), 250 wide.
    if (!pic.isNull() && pic.width() > 0) {
        abmp.SetImage(pic);
        HPDF.ShowImage(HPDF.AddImage(abmp.Image()), 24, 150, 250, heightFor(pic, 250));
    }
    HPDF.SetRGBColor(Qt::black);
    const QString caption = tabCaption(m.ImgPageControl, m.Selvotab);
    // The longer of the two lists decides the layout.
    const int n = std::max(rows(m.TRel), rows(m.T100));
    // Fewer than 3 rows: only the single thickness and relief values with their units under the
    // caption.
    if (n < 3) {
        HPDF.SetFont(PDFFontName, fsBold, 12);
        HPDF.UnicodeTextOut(24, 280, caption);
        HPDF.SetFont(PDFFontName, fsNormal, 12);
        HPDF.UnicodeTextOut(24, 300, text(m.SelvoThicknessLabel));
        HPDF.UnicodeTextOut(124, 300, text(m.Thickness));
        HPDF.UnicodeTextOut(224, 300, text(m.Selvomm2));
        HPDF.UnicodeTextOut(24, 315, text(m.SelvoReliefLabel));
        HPDF.UnicodeTextOut(124, 315, text(m.Relief));
        HPDF.UnicodeTextOut(224, 315, text(m.Selvomm3));
        return;
    }
    HPDF.SetFont(PDFFontName, fsBold, 12);
    HPDF.UnicodeTextOut(350, 110, caption);
    HPDF.SetFont(PDFFontName, fsNormal, 9);
    HPDF.UnicodeTextOut(350, 125, text(m.SelvoThicknessLabel));
    HPDF.UnicodeTextOut(450, 125, text(m.SelvoReliefLabel) + QLatin1Char(' ') + text(m.Selvomm3));
    // A shorter list prints empty cells past its end.
    for (int r = 0; r <= n - 2; ++r) {
        const double y = 140 + 10 * r;
        HPDF.UnicodeTextOut(350, y, r < rows(m.T100) ? cell(m.T100, 0, r) : QString());
        HPDF.UnicodeTextOut(450, y, r < rows(m.TRel) ? cell(m.TRel, 0, r) : QString());
    }
    HPDF.SetFont(PDFFontName, fsBold, 9);
    // The summary: names at x 24, thickness and relief statistics with the unit at 124 and 224,
    // from y 300.
    HPDF.UnicodeTextOut(124, 280, text(m.SelvoThicknessLabel));
    HPDF.UnicodeTextOut(224, 280, text(m.SelvoReliefLabel));
    const QString unit = QLatin1Char(' ') + text(m.Selvomm1);
    const QLabel *names[3] = {m.MLabel, m.RGlabel, m.SDLabel};
    const QLabel *thick[3] = {m.M100, m.RG100, m.SD100};
    const QLabel *rel[3] = {m.MRel, m.RGRel, m.SDRel};
    for (int i = 0; i < 3; ++i) {
        const double y = 300 + 10 * i;
        HPDF.UnicodeTextOut(24, y, text(names[i]));
        HPDF.UnicodeTextOut(124, y, text(thick[i]) + unit);
        HPDF.UnicodeTextOut(224, y, text(rel[i]) + unit);
    }
}

void TFrmPrint::SelvoAusgabe(TPrintCanvas &Ziel, int, int ImgHeight)
{
    if (!FrmMain)
        return;
    const TFrmMain &m = *FrmMain;
    const QImage pic = selvoExplanation();
    // The picture is a third of ImgHeight tall and 564 : 501 of ImgHeight wide: ImgHeight 1200
    // gives 400 by 1350.
    if (!pic.isNull())
        PrintBmp(Ziel, TRect{250, -400, 250 + ImgHeight * 564 / 501, -400 - ImgHeight / 3},
                 pic);
    // Text starts at the picture's bottom edge, the caption at x 1000.
    int y = -400 - ImgHeight / 3;
    Ziel.SetFont(QStringLiteral("Arial"), 40, true);
    Ziel.TextOut(1000, y, tabCaption(m.ImgPageControl, m.Selvotab));
    Ziel.SetFont(QStringLiteral("Arial"), 35, false);
    y -= 60;
    const int n = std::max(rows(m.TRel), rows(m.T100));
    // At most one row: only the single thickness and relief values, 5 mm apart.
    if (n <= 1) {
        Ziel.TextOut(250, y, text(m.SelvoThicknessLabel));
        Ziel.TextOut(750, y, text(m.Thickness));
        Ziel.TextOut(1250, y, text(m.Selvomm2));
        Ziel.TextOut(250, y - 50, text(m.SelvoReliefLabel));
        Ziel.TextOut(750, y - 50, text(m.Relief));
        Ziel.TextOut(1250, y - 50, text(m.Selvomm3));
        return;
    }
    Ziel.TextOut(750, y, text(m.SelvoThicknessLabel));
    Ziel.TextOut(1100, y, text(m.SelvoReliefLabel));
    y -= 50;
    // Every row of the longer list, 38 units apart; the shorter list prints empty cells past its
    // end.
    for (int r = 0; r < n; ++r) {
        Ziel.TextOut(750, y, r < rows(m.T100) ? cell(m.T100, 0, r) : QString());
        Ziel.TextOut(1100, y, r < rows(m.TRel) ? cell(m.TRel, 0, r) : QString());
        y -= 38;
    }
    // The summary in bold, rows 45 apart, starting where the list ended.
    Ziel.SetBold(true);
    const QString unit = QLatin1Char(' ') + text(m.Selvomm1);
    const QLabel *names[3] = {m.MLabel, m.RGlabel, m.SDLabel};
    const QLabel *thick[3] = {m.M100, m.RG100, m.SD100};
    const QLabel *rel[3] = {m.MRel, m.RGRel, m.SDRel};
    for (int i = 0; i < 3; ++i) {
        const int yy = y - 45 * i;
        Ziel.TextOut(250, yy, text(names[i]));
        Ziel.TextOut(750, yy, text(thick[i]) + unit);
        Ziel.TextOut(1100, yy, text(rel[i]) + unit);
    }
}
