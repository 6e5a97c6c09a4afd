/*
 * Shows job statistics for the reference chosen in the combo box. Two line charts plot every
 * dot-area column and every thickness/relief column of the shift's rows over time. Two small grids
 * list each column's target, tolerance, mean, maximum, minimum and standard deviation. Rows come
 * from the Source callback, or from the grid last passed to SetData, and are kept only when column
 * 2 names the reference. Their time stamps become the x values, read in the program's short date
 * format. Each window activation reapplies the banner and language and rebuilds everything, and so
 * does a change of reference. The PDF button hands a name built from the shift file and the
 * reference to WriteJobStatPDF.
 */
#include "JobStatView.h"

#include "Application.h"
#include "Controls.h"
#include "DateFormats.h"
#include "Dialogs.h"
#include "Language.h"
#include "MatRefFrm.h"
#include "Paths.h"
#include "Settings.h"
#include "SysUtils.h"
#include "main.h"
#include "mymath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QHeaderView>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <QMap>

#include <optional>
#include <algorithm>
#include <cmath>

TFrmJobStatView *FrmJobStatView = nullptr;
// Stays empty until set; PDFbtnClick reports its absence instead of calling it.
std::function<void(const QString &fileName)> WriteJobStatPDF;

// ---- statistics ------------------------------------------------------------------------

namespace jobstatview {

namespace {

// The numbers of a date or time text: runs of digits, anything else separating them.
bool Numbers(const QString &text, QVector<int> &out)
{
    // Example: "9:05:30" gives {9, 5, 30}, and a text with no digits gives an empty list.
    out.clear();
    QString run;
    const auto flush = [&] {
        if (run.isEmpty())
            return true;
        // A run longer than four digits fails the whole text, so toInt never sees a number too big
        // for a year.
        if (run.size() > 4)
            return false;
        out.append(run.toInt());
        run.clear();
        return true;
    };
    for (const QChar c : text) {
        // Only ASCII 0-9 join a run; any other character ends it, digits of other scripts
        // included.
        if (c.isDigit() && c.unicode() < 128) {
            run += c;
        } else if (!flush()) {
            return false;
        }
    }
    // The last run has no separator after it and is flushed here.
    return flush();
}

} // namespace

bool ReadTimeStamp(const QString &text, TDateTime &dt)
{
    const QString t = text.trimmed();
    // Splits at the first blank: everything before it is the date, everything after it the time.
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    const QString datePart = blank < 0 ? t : t.left(blank);
    const QString timePart = blank < 0 ? QString() : t.mid(blank + 1).trimmed();
    QVector<int> d, h;
    // The date must give exactly three numbers and the time at most three; an empty time part
    // gives none.
    if (!Numbers(datePart, d) || d.size() != 3 || !Numbers(timePart, h) || h.size() > 3)
        return false;
    // The order of day, month and year follows the program's date format.
    const QString f = plat::FormatSettings().ShortDateFormat.toLower();
    struct Pos {
        qsizetype at;
        int part;
    };
    // The order of day, month and year follows where d, m and y first appear in the lowered short
    // date format. For "yyyy-mm-dd" the sorted order is y, m, d, so the first number is the year.
    // If any letter is missing, day-month-year is assumed.
    QVector<Pos> order = {{f.indexOf(QLatin1Char('d')), 0}, {f.indexOf(QLatin1Char('m')), 1},
                          {f.indexOf(QLatin1Char('y')), 2}};
    if (order[0].at < 0 || order[1].at < 0 || order[2].at < 0)
        order = {{0, 0}, {1, 1}, {2, 2}};
    std::sort(order.begin(), order.end(), [](const Pos &a, const Pos &b) { return a.at < b.at; });
    int parts[3] = {};
    for (int i = 0; i < 3; ++i)
        parts[order[i].part] = d[i];
    int year = parts[2];
    // Two-digit years are taken as 2000 onward.
    if (year < 100)
        year += 2000;
    // Missing hour, minute or second are filled with 0, so a date alone gives midnight.
    h.resize(3);
    try {
        dt = plat::EncodeDateTime(year, parts[1], parts[0], h[0], h[1], h[2], 0);
    } catch (const EConvertError &) {
        // A date or time EncodeDateTime rejects, such as month 13, makes the stamp unreadable
        // instead of raising.
        return false;
    }
    return true;
}

TColumnStats ColumnStats(const QVector<QStringList> &rows, const QString &reference, int col)
{
    TColumnStats s;
    for (const QStringList &row : rows) {
        // The reference is matched exactly, case included, against column 2.
        if (row.value(2) != reference)
            continue;
        TValuePoint p;
        // A row whose stamp cannot be read has no x position, so its value is left out of the
        // statistics too.
        if (!ReadTimeStamp(row.value(0), p.X))
            continue;
        // An empty or unreadable cell is no value, and neither is a 0 (the
        // statistics leave it out): no point either, so that the chart shows
        // what the grid's figures and counts are made of.
        if (!HasValueText(row.value(col)))
            continue;
        p.Y = ParseValueText(row.value(col));
        // A non-finite value is also skipped, so one bad cell cannot spoil the mean or the axis
        // range.
        if (!std::isfinite(p.Y) || p.Y == 0)
            continue;
        p.Label = row.value(0);
        s.Points.append(p);
        s.Add(p.Y);
        s.Max = std::max(s.Max, p.Y);
        s.Min = std::min(s.Min, p.Y);
    }
    return s;
}

QString PdfFileName(const QString &shiftFile, const QString &reference)
{
    // Drops the last four characters, the shift file's ".txt". For example "SHIFT A.txt" and
    // reference "R1" give "SHIFT A_R1.pdf". A name shorter than four characters loses all of
    // itself.
    return shiftFile.left(std::max<qsizetype>(0, shiftFile.size() - 4)) + QLatin1Char('_') + reference +
           QStringLiteral(".pdf");
}

} // namespace jobstatview

// ---- the window --------------------------------------------------------------------------

namespace {

// The dot chart's five series take one colour each. The thickness chart's ten series take colour
// i/2, so TH and REL of one pair share a colour.
const QColor PairColours[5] = {QColor(68, 102, 163), QColor(Qt::red), QColor(0, 128, 128), QColor(128, 0, 255),
                               QColor(128, 0, 0)};

QString LangLine(const char *section, int k)
{
    // A missing section gives an empty text, which the callers treat as keeping the built-in
    // caption.
    const int m = LangSection(QLatin1String(section));
    return m < 0 ? QString() : LangText(m + k);
}

QString Fixed(double v, int decimals) { return plat::FloatToStrF(v, plat::ffFixed, 5, decimals); }
// Same format as Fixed, but with precision 15 instead of 5 for the computed statistics.
QString Stat(double v, int decimals) { return plat::FloatToStrF(v, plat::ffFixed, 15, decimals); }

QLegendMarker *MarkerOf(QChart *chart, QLineSeries *s)
{
    const QList<QLegendMarker *> m = chart->legend()->markers(s);
    // The series' first legend marker, or null when the legend has none for it.
    return m.isEmpty() ? nullptr : m.first();
}

// A series switched on or off, its legend entry shown with it.
void Switch(QChart *chart, QLineSeries *s, bool on)
{
    s->setVisible(on);
    if (QLegendMarker *m = MarkerOf(chart, s)) {
        m->setVisible(on);
        QFont f = m->font();
        f.setStrikeOut(false); // ticked again
        m->setFont(f);
    }
}

QChartView *MakeChart(QWidget *parent, const char *name, const QString &title, QLineSeries **series, int count,
                      QValueAxis *&left, QCategoryAxis *&bottom, double fixedMax)
{
    // The left axis starts at 0..fixedMax. The bottom category axis holds a placeholder 0..1 until
    // SetData sets the time labels. The axes and series are created with the chart as their
    // parent.
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignRight);
    left = new QValueAxis(chart);
    left->setRange(0, fixedMax);
    bottom = new QCategoryAxis(chart);
    bottom->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    bottom->setRange(0, 1);
    bottom->setTruncateLabels(false);
    QFont small = bottom->labelsFont();
    small.setPointSizeF(7);
    bottom->setLabelsFont(small);
    chart->addAxis(left, Qt::AlignLeft);
    chart->addAxis(bottom, Qt::AlignBottom);
    for (int i = 0; i < count; ++i) {
        series[i] = new QLineSeries(chart);
        QPen pen(PairColours[(count == 5 ? i : i / 2) % 5]);
        pen.setWidth(2);
        series[i]->setPen(pen);
        chart->addSeries(series[i]);
        series[i]->attachAxis(left);
        series[i]->attachAxis(bottom);
    }
    auto *view = Named(new QChartView(chart, parent), name);
    view->setMinimumSize(650, 280);
    view->setRenderHint(QPainter::Antialiasing);
    // The legend's entries work as check boxes: a click shows or hides the series.
    for (int i = 0; i < count; ++i) {
        QLineSeries *s = series[i];
        if (QLegendMarker *m = MarkerOf(chart, s))
            QObject::connect(m, &QLegendMarker::clicked, view, [s, m] {
                s->setVisible(!s->isVisible());
                m->setVisible(true);
                QFont f = m->font();
                f.setStrikeOut(!s->isVisible());
                m->setFont(f);
            });
    }
    return view;
}

TStringGrid *MakeGrid(QWidget *parent, const char *name, int rows)
{
    // Six columns: REF, TOL, AVG, MAX, MIN and STDEV. The rows are the header row plus one per
    // value, 6 for the dots and 11 for the five thickness/relief pairs.
    auto *g = new TStringGrid(parent, QString::fromLatin1(name), 6, rows);
    g->SetFixedCols(0);
    g->SetFixedRows(0);
    g->SetDefaultColWidth(50);
    g->SetDefaultRowHeight(20);
    // Small type, so "100.00%" fits the 50-pixel columns the report page prints at.
    QFont f = g->font();
    f.setPointSizeF(7.5);
    g->setFont(f);
    g->setTextElideMode(Qt::ElideNone);
    return g;
}

} // namespace

TFrmJobStatView::TFrmJobStatView(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmJobStatView"));
    setWindowTitle(QStringLiteral("Job Statistic"));
    resize(991, 682);
    BuildForm();
}

TFrmJobStatView::~TFrmJobStatView() = default;

void TFrmJobStatView::BuildForm()
{
    auto *outer = new QVBoxLayout(this);
    GradientPanel = Named(new QWidget(this), "GradientPanel");
    GradientPanel->setMinimumHeight(50);
    // The banner image is a child of the panel; FormActivate sizes it to the panel and lowers it
    // behind the buttons.
    GradientImg = Named(new QLabel(GradientPanel), "GradientImg");
    GradientImg->setScaledContents(true);
    auto *banner = new QHBoxLayout(GradientPanel);
    banner->addStretch(1);
    PDFbtn = Named(new QPushButton(QStringLiteral("PDF"), GradientPanel), "PDFbtn");
    exitbtn = Named(new QPushButton(QStringLiteral("Exit"), GradientPanel), "exitbtn");
    banner->addWidget(PDFbtn);
    banner->addWidget(exitbtn);
    outer->addWidget(GradientPanel);

    PageControl1 = Named(new QTabWidget, "PageControl1");
    Statistic = Named(new QWidget(PageControl1), "Statistic");
    PageControl1->addTab(Statistic, QStringLiteral("Statistic"));
    outer->addWidget(new TPagesBox(this, QStringLiteral("StatisticScrollBox"), PageControl1), 1);

    auto *g = new QGridLayout(Statistic);
    PlateNameLabel = Named(new QLabel(QStringLiteral("Plate Name:"), Statistic), "PlateNameLabel");
    Referencebx = Named(new QComboBox(Statistic), "Referencebx");
    Referencebx->setMinimumWidth(250);
    auto *top = new QHBoxLayout;
    top->addWidget(PlateNameLabel);
    top->addWidget(Referencebx);
    top->addStretch(1);
    g->addLayout(top, 0, 0, 1, 2);

    // A dot area is a percentage, hence the fixed maximum of 100; the placeholder names are
    // replaced by the targets in SetData.
    DotAreaChart = MakeChart(Statistic, "DotAreaChart", QStringLiteral("Dot Area"), Series, 5, DotAxis, DotTimeAxis, 100);
    for (int i = 0; i < 5; ++i) {
        Series[i]->setObjectName(QStringLiteral("Series%1").arg(i + 1));
        Series[i]->setName(QStringLiteral("Series%1").arg(i + 1));
    }
    // Even series are thicknesses and odd series reliefs, in the same order as the shift log's
    // gauge columns.
    THChart = MakeChart(Statistic, "THChart", QStringLiteral("Thickness and Relief"), THSeries, 10, THAxis, THTimeAxis, 5);
    for (int p = 0; p < 5; ++p) {
        THSeries[2 * p]->setName(QStringLiteral("TH%1").arg(p + 1));
        THSeries[2 * p + 1]->setName(QStringLiteral("R%1").arg(p + 1));
    }
    // Ten entries do not fit beside the chart's height: they go below it.
    THChart->chart()->legend()->setAlignment(Qt::AlignBottom);
    AUTOScaleDot = Named(new QCheckBox(QStringLiteral("AUTO"), Statistic), "AUTOScaleDot");
    AUTOScaleTH = Named(new QCheckBox(QStringLiteral("AUTO"), Statistic), "AUTOScaleTH");
    AUTOScaleDot->setChecked(true);
    AUTOScaleTH->setChecked(true);
    PlateNum = Named(new QLabel(Statistic), "PlateNum");
    ReliefNum = Named(new QLabel(Statistic), "ReliefNum");
    // They name the reference, a name from outside: shown as it is.
    PlateNum->setTextFormat(Qt::PlainText);
    ReliefNum->setTextFormat(Qt::PlainText);
    DotGrid = MakeGrid(Statistic, "DotGrid", 6);
    ReliefGrid = MakeGrid(Statistic, "ReliefGrid", 11);
    // The relief rows are named as the shift log's columns are.
    QStringList pairs{QString()};
    for (int p = 1; p <= 5; ++p)
        pairs << QStringLiteral("TH%1").arg(p) << QStringLiteral("REL%1").arg(p);
    ReliefGrid->setVerticalHeaderLabels(pairs);
    ReliefGrid->verticalHeader()->show();
    // Six 50-pixel columns and 20-pixel rows plus a small margin, so every cell shows without
    // scrolling; the relief grid also needs room for its row labels.
    DotGrid->setMinimumSize(6 * 50 + 4, 6 * 20 + 4);
    ReliefGrid->setMinimumSize(6 * 50 + 4 + ReliefGrid->verticalHeader()->sizeHint().width(), 11 * 20 + 4);

    g->addWidget(DotAreaChart, 1, 0);
    auto *dotSide = new QVBoxLayout;
    dotSide->addWidget(AUTOScaleDot);
    dotSide->addWidget(PlateNum);
    dotSide->addWidget(DotGrid, 1);
    g->addLayout(dotSide, 1, 1);
    g->addWidget(THChart, 2, 0);
    auto *thSide = new QVBoxLayout;
    thSide->addWidget(AUTOScaleTH);
    thSide->addWidget(ReliefNum);
    thSide->addWidget(ReliefGrid, 1);
    g->addLayout(thSide, 2, 1);

    // activated fires only on a choice made by the user, not when the item list or text is changed
    // by code.
    connect(Referencebx, &QComboBox::activated, this, [this] { plat::RunHandler([this] { ReferencebxChange(); }); });
    connect(AUTOScaleDot, &QCheckBox::toggled, this, [this] { plat::RunHandler([this] { AUTOScaleDotClick(); }); });
    connect(AUTOScaleTH, &QCheckBox::toggled, this, [this] { plat::RunHandler([this] { AUTOScaleTHClick(); }); });
    connect(PDFbtn, &QPushButton::clicked, this, [this] { plat::RunHandler([this] { PDFbtnClick(); }); });
    connect(exitbtn, &QPushButton::clicked, this, [this] { plat::RunHandler([this] { exitbtnClick(); }); });
}

bool TFrmJobStatView::event(QEvent *e)
{
    // Every activation rebuilds the view, so returning to the window picks up rows the shift log
    // added in the meantime.
    if (e->type() == QEvent::WindowActivate)
        plat::RunHandler([this] { FormActivate(); });
    return QDialog::event(e);
}

void TFrmJobStatView::FormActivate()
{
    // The brand index is checked against the image list before it is used.
    if (FrmMain && FrmMain->brand >= 0 && FrmMain->brand < FrmMain->GradientImgs.size()) {
        GradientImg->setPixmap(QPixmap::fromImage(FrmMain->GradientImgs[FrmMain->brand]));
        GradientImg->setGeometry(GradientPanel->rect());
        GradientImg->lower();
    }
    SetLanguage();
    SetData();
}

void TFrmJobStatView::SetLanguage()
{
    // Empty language texts leave the built-in captions as they are.
    const QString caption = LangLine("STATISTICSFRM", 26);
    if (!caption.isEmpty())
        setWindowTitle(caption);
    const QString exit = LangLine("MAINMENU", 13);
    if (!exit.isEmpty())
        exitbtn->setText(exit);
}

void TFrmJobStatView::UpdateReferencebx(const QString &oldName, const QString &newName)
{
    // Only an exact, case-sensitive match is renamed; with no match nothing changes.
    const int i = Referencebx->findText(oldName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0)
        Referencebx->setItemText(i, newName);
}

void TFrmJobStatView::SetData()
{
    // Without a Source, the grid last passed in is shown again.
    if (Source)
        grid_ = Source();
    SetData(grid_);
}

void TFrmJobStatView::ScaleAxis(QValueAxis *axis, bool automatic, double fixedMax, const QVector<QLineSeries *> &series)
{
    // Manual scale: 0 to the fixed maximum with six ticks.
    if (!automatic) {
        axis->setRange(0, fixedMax);
        axis->setTickCount(6);
        return;
    }
    double lo = 0, hi = 0;
    bool any = false;
    // Hidden series are left out of the automatic range, so it fits only the curves that are
    // shown.
    for (QLineSeries *s : series) {
        if (!s->isVisible())
            continue;
        for (const QPointF &p : s->points()) {
            lo = any ? std::min(lo, p.y()) : p.y();
            hi = any ? std::max(hi, p.y()) : p.y();
            any = true;
        }
    }
    // With no visible points, the axis falls back to the fixed range.
    if (!any) {
        axis->setRange(0, fixedMax);
        return;
    }
    if (hi - lo < 1e-9) {
        // Equal values are padded by 5% of their size, and by at least 0.01. All values at 2.0
        // give 1.9 to 2.1 before applyNiceNumbers rounds the range.
        const double pad = std::max(std::abs(hi) * 0.05, 0.01);
        lo -= pad;
        hi += pad;
    }
    axis->setRange(lo, hi);
    axis->applyNiceNumbers();
}

void TFrmJobStatView::Plot(QLineSeries *s, QCategoryAxis *, const jobstatview::TColumnStats &c)
{
    QList<QPointF> pts;
    pts.reserve(c.Points.size());
    for (const jobstatview::TValuePoint &p : c.Points)
        pts.append(QPointF(p.X, p.Y));
    // replace swaps all of the series' points in one call.
    s->replace(pts);
}

void TFrmJobStatView::SetData(const TShiftGrid &grid)
{
    using namespace jobstatview;
    grid_ = grid;
    static const char *const heads[6] = {"REF", "TOL", "AVG", "MAX", "MIN", "STDEV"};
    // Every cell below the headers is cleared, so figures of a previous reference never remain.
    for (TStringGrid *g : {DotGrid, ReliefGrid}) {
        for (int r = 0; r < g->RowCount(); ++r)
            for (int c = 0; c < 6; ++c)
                g->SetCell(c, r, r == 0 ? QString::fromLatin1(heads[c]) : QString());
    }
    const QString ref = Referencebx->currentText();
    QChart *dc = DotAreaChart->chart(), *tc = THChart->chart();
    // A chart title is rich text: the reference's name, from outside, is shown as it is.
    const QString dotTitle = LangLine("MEASRESULT", 1) + QLatin1Char(' ') + ref;
    const QString thTitle = LangLine("STATISTICSFRM", 23) + QStringLiteral(" / ") + LangLine("STATISTICSFRM", 22) +
                            QLatin1Char(' ') + ref;
    // The titles are escaped because a chart title is read as rich text.
    dc->setTitle(dotTitle.toHtmlEscaped());
    tc->setTitle(thTitle.toHtmlEscaped());
    // All series are emptied and hidden; only those the layout's columns need are switched on
    // again below.
    for (QLineSeries *s : Series) {
        s->clear();
        Switch(dc, s, false);
    }
    for (QLineSeries *s : THSeries) {
        s->clear();
        Switch(tc, s, false);
    }
    PlateNum->clear();
    ReliefNum->clear();

    // Keyed by x: equal time stamps in several columns give one label, and the map's order
    // supplies the first and last time.
    QMap<double, QString> dotLabels, thLabels;
    const auto addLabels = [](QMap<double, QString> &labels, const TColumnStats &c) {
        for (const TValuePoint &p : c.Points)
            labels.insert(p.X, p.Label);
    };
    // The targets are the view's reference's, wherever another window left
    // the table's cursor.
    TMaterialTable *t = FrmMatRef ? FrmMatRef->MatTable : nullptr;
    // Lookup reads the record without moving the table's cursor. With no table, or no record of
    // that name, the grids keep only their headers and the charts stay empty.
    const std::optional<TMatRecord> chosen =
        t && t->Active() ? t->Lookup(QStringLiteral("Name"), ref) : std::optional<TMatRecord>();
    if (chosen) {
        const TMatRecord &r = *chosen;
        // The column counts come from the settings dialog, clamped into the layout's ranges, and
        // default to 5, 0 and 0 when it is absent.
        const int JR = FrmSettings && FrmSettings->JRNumber ? std::clamp(FrmSettings->JRNumber->value(), 1, 5) : 5;
        const int D = FrmSettings && FrmSettings->JR3DNum ? std::clamp(FrmSettings->JR3DNum->value(), 0, 1) : 0;
        const int T = FrmSettings && FrmSettings->THNumber ? std::clamp(FrmSettings->THNumber->value(), 0, 5) : 0;
        int largest = 0;
        for (int k = 1; k <= JR; ++k) {
            const QString pd = QStringLiteral("PD") + QString::number(k);
            const QString target = Fixed(r.AsFloat(pd), 2) + QLatin1Char('%');
            QLineSeries *s = Series[k - 1];
            s->setName(target);
            DotGrid->SetCell(0, k, target);
            DotGrid->SetCell(1, k, Fixed(r.AsFloat(pd + QStringLiteral("Tol")), 2) + QLatin1Char('%'));
            Switch(dc, s, true);
            // Dot area k is column 3+k, so column 4 holds PD1.
            const TColumnStats c = ColumnStats(grid_.Rows, ref, 3 + k);
            Plot(s, DotTimeAxis, c);
            addLabels(dotLabels, c);
            if (c.N > 0) {
                DotGrid->SetCell(2, k, Stat(c.Mean(), 2) + QLatin1Char('%'));
                DotGrid->SetCell(3, k, Stat(c.Max, 2) + QLatin1Char('%'));
                DotGrid->SetCell(4, k, Stat(c.Min, 2) + QLatin1Char('%'));
                DotGrid->SetCell(5, k, Stat(c.StdDev(), 2) + QLatin1Char('%'));
                // PlateNum shows the most values any dot column has.
                largest = std::max(largest, c.N);
            }
        }
        PlateNum->setText(dotTitle + QStringLiteral(": ") + QString::number(largest));
        const int b = FirstGaugeColumn(JR, D);
        for (int p = 1; p <= T; ++p) {
            int count = 0;
            // Pair p uses grid rows 2p-1 (thickness) and 2p (relief), and every pair shows the
            // reference's single R100 and Relief targets.
            ReliefGrid->SetCell(0, 2 * p - 1, Fixed(r.AsFloat(QStringLiteral("R100")), 3));
            ReliefGrid->SetCell(1, 2 * p - 1, Fixed(r.AsFloat(QStringLiteral("R100Tol")), 3));
            ReliefGrid->SetCell(0, 2 * p, Fixed(r.AsFloat(QStringLiteral("Relief")), 3));
            ReliefGrid->SetCell(1, 2 * p, Fixed(r.AsFloat(QStringLiteral("ReliefTol")), 3));
            for (int j = 0; j < 2; ++j) {
                QLineSeries *s = THSeries[2 * (p - 1) + j];
                Switch(tc, s, true);
                // j 0 reads the pair's thickness column and j 1 the relief column next to it.
                const TColumnStats c = ColumnStats(grid_.Rows, ref, b + 2 * (p - 1) + j);
                Plot(s, THTimeAxis, c);
                addLabels(thLabels, c);
                const int row = 2 * p - 1 + j;
                if (c.N > 0) {
                    ReliefGrid->SetCell(2, row, Stat(c.Mean(), 3));
                    ReliefGrid->SetCell(3, row, Stat(c.Max, 3));
                    ReliefGrid->SetCell(4, row, Stat(c.Min, 3));
                    ReliefGrid->SetCell(5, row, Stat(c.StdDev(), 3));
                }
                count = std::max(count, c.N);
            }
            ReliefNum->setText(thTitle + QStringLiteral(": ") + QString::number(count));
        }
    }

    // The bottom axes show each point's time stamp, date above time.
    const auto setTimes = [](QCategoryAxis *axis, const QMap<double, QString> &labels) {
        // The old categories are removed first, so labels from a previous reference or shift never
        // remain.
        for (const QString &l : axis->categoriesLabels())
            axis->remove(l);
        if (labels.isEmpty()) {
            axis->setRange(0, 1);
            return;
        }
        for (auto it = labels.constBegin(); it != labels.constEnd(); ++it)
            axis->append(it.value().toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("<br>")), it.key());
        const double lo = labels.firstKey(), hi = labels.lastKey();
        // The margin is 2% of the time span, or 1/24 when all points share one time, so no point
        // sits on the axis edge.
        const double pad = hi > lo ? (hi - lo) * 0.02 : 1.0 / 24;
        // The start value makes the first category's span begin at the padded edge.
        axis->setStartValue(lo - pad);
        axis->setRange(lo - pad, hi + pad);
    };
    setTimes(DotTimeAxis, dotLabels);
    setTimes(THTimeAxis, thLabels);
    // The value axes are scaled only after every series holds its new points.
    AUTOScaleDotClick();
    AUTOScaleTHClick();
}

void TFrmJobStatView::AUTOScaleDotClick()
{
    ScaleAxis(DotAxis, AUTOScaleDot->isChecked(), 100, QVector<QLineSeries *>(std::begin(Series), std::end(Series)));
}

void TFrmJobStatView::AUTOScaleTHClick()
{
    ScaleAxis(THAxis, AUTOScaleTH->isChecked(), 5, QVector<QLineSeries *>(std::begin(THSeries), std::end(THSeries)));
}

void TFrmJobStatView::ReferencebxChange()
{
    // The view shows the chosen reference's rows at once. Looking at them
    // leaves the main window alone: it stays set up for the reference the
    // shift log measures.
    if (FrmMatRef && FrmMatRef->MatTable->Active()) {
        TMaterialTable &t = *FrmMatRef->MatTable;
        if (t.Locate(QStringLiteral("Name"), Referencebx->currentText()))
            FrmMatRef->CheckForUpdate(t.FieldByName(QStringLiteral("QRCodeID")).AsString());
    }
    // Runs whether or not the reference was found in the table.
    SetData();
}

void TFrmJobStatView::PDFbtnClick()
{
    const QString ref = Referencebx->currentText();
    // The page is named after the shift and the reference.
    if (grid_.FileName.isEmpty()) {
        ShowMessage(QStringLiteral("No shift is open: open or start a shift before writing its job statistics."));
        return;
    }
    // The reference becomes part of the file name through PdfFileName, so it is checked before
    // anything is written.
    if (!plat::IsPlainName(ref)) {
        ShowMessage(QStringLiteral("The reference name \"%1\" cannot be part of a file name.").arg(ref));
        return;
    }
    if (!WriteJobStatPDF) {
        Application.ShowException(QStringLiteral("The job-statistics report cannot be written: no report writer"));
        return;
    }
    // The file lands beside the shift file, named after the shift and the reference.
    WriteJobStatPDF(jobstatview::PdfFileName(grid_.FileName, ref));
}

void TFrmJobStatView::exitbtnClick() { close(); }
