// TFrmReports: the Statistics and Data pages. The history files of the
// archived reports are read back (Reports_HistoryLogic), filtered by the
// panel's material, job ID and dates, drawn over time in Chart1 and listed in
// ChartGrid; a chart point names its report's PDF, a click on the name shows
// it, and the Excel button writes the grid as a workbook.
#include "Reports.h"

#include "Controls.h"
#include "Dialogs.h"
#include "GridToXLS.h"
#include "HelpFrm.h"
#include "HistoryGrid.h"
#include "Language.h"
#include "Paths.h"
#include "Reports_Pages.h"
#include "SysUtils.h"
#include "main.h"
#include "mymath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimeZone>
#include <QTabWidget>
#include <QToolTip>
#include <QCursor>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The series' colours: red, blue, lime, fuchsia, maroon.
const QColor SeriesColour[HistorySeriesCount] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 255, 0),
                                                 QColor(255, 0, 255), QColor(128, 0, 0)};

// A label that answers a click.
class TLabelClick : public QObject {
public:
    TLabelClick(QWidget *w, std::function<void()> f) : QObject(w), f_(std::move(f)) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
            f_();
            return true;
        }
        return false;
    }

private:
    std::function<void()> f_;
};

QString Caption(const QLabel *l) { return l ? l->text() : QString(); }

// A left press on a chart's view, handed to f with its place in the view;
// f returns whether it took the press.
class TChartPress : public QObject {
public:
    TChartPress(QChartView *v, std::function<bool(const QPointF &)> f) : QObject(v), f_(std::move(f))
    {
        v->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::MouseButtonPress)
            return false;
        const auto *m = static_cast<QMouseEvent *>(e);
        return m->button() == Qt::LeftButton && f_(m->position());
    }

private:
    std::function<bool(const QPointF &)> f_;
};

// The point of a series nearest on the screen to p (-1: none).
int NearestPoint(QChart *c, QLineSeries *s, const QPointF &p)
{
    const QPointF at = c->mapToPosition(p, s);
    int best = -1;
    double dist = 0;
    const QList<QPointF> pts = s->points();
    for (qsizetype k = 0; k < pts.size(); ++k) {
        const QPointF q = c->mapToPosition(pts[k], s) - at;
        const double d2 = q.x() * q.x() + q.y() * q.y();
        if (best < 0 || d2 < dist) {
            best = static_cast<int>(k);
            dist = d2;
        }
    }
    return best;
}

// Series with more points than this are drawn without markers.
constexpr qsizetype MarkedPoints = 1000;


} // namespace

// ---- the pages ----------------------------------------------------------------------------

void TFrmReports::BuildHistoryPages()
{
    StatTab = Named(new QWidget, "StatTab");
    Reportspages->addTab(StatTab, QStringLiteral("Statistics"));
    auto *v = new QVBoxLayout(StatTab);
    auto *filter = new QGridLayout;
    v->addLayout(filter);
    CheckType = new TRadioGroup(StatTab, QStringLiteral("CheckType"));
    CheckType->SetItems({QStringLiteral("Laser Check"), QStringLiteral("Plate Check")});
    CheckType->SetItemIndex(0);
    NLaserCheck = Named(new QCheckBox(QStringLiteral("> v1.1.0"), StatTab), "NLaserCheck");
    NLaserCheck->setChecked(true);
    StatMaterialLabel = Named(new QLabel(QStringLiteral("Material"), StatTab), "StatMaterialLabel");
    SMaterialList = Named(new QComboBox(StatTab), "SMaterialList");
    SMaterialList->setEditable(true);
    SMaterialList->setInsertPolicy(QComboBox::NoInsert);
    SMaterialList->setMinimumWidth(200);
    StatJobIDLabel = Named(new QLabel(QStringLiteral("Job ID"), StatTab), "StatJobIDLabel");
    SJobID = Named(new QLineEdit(StatTab), "SJobID");
    auto picker = [this](const char *name) {
        auto *p = Named(new QDateTimeEdit(StatTab), name);
        // The range is of whole days: a time shown would be one not used.
        p->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        p->setCalendarPopup(true);
        return p;
    };
    Label16 = Named(new QLabel(QStringLiteral("From:"), StatTab), "Label16");
    Label17 = Named(new QLabel(QStringLiteral("To:"), StatTab), "Label17");
    FromDT = picker("FromDT");
    FromDT->setDateTime(QDateTime(QDate(2011, 1, 1), QTime(12, 3, 11)));
    ToDT = picker("ToDT");
    ToDT->setDateTime(HistoryQDateTime(plat::Now()));
    Drawbtn = Named(new QPushButton(QStringLiteral("Draw"), StatTab), "Drawbtn");
    Fnamelabel = Named(new QLabel(QStringLiteral("-"), StatTab), "Fnamelabel");
    Fnamelabel->setCursor(Qt::PointingHandCursor);
    filter->addWidget(CheckType, 0, 0, 2, 1);
    filter->addWidget(NLaserCheck, 0, 1);
    filter->addWidget(StatMaterialLabel, 0, 2);
    filter->addWidget(SMaterialList, 0, 3);
    filter->addWidget(StatJobIDLabel, 1, 2);
    filter->addWidget(SJobID, 1, 3);
    filter->addWidget(Label16, 0, 4);
    filter->addWidget(FromDT, 0, 5);
    filter->addWidget(Label17, 1, 4);
    filter->addWidget(ToDT, 1, 5);
    filter->addWidget(Drawbtn, 0, 6);
    filter->addWidget(Fnamelabel, 1, 6, 1, 2);
    filter->setColumnStretch(7, 1);
    BuildHistoryChart(StatTab);
    v->addWidget(Chart1, 1);

    DataTAb = Named(new QWidget, "DataTAb");
    Reportspages->addTab(DataTAb, QStringLiteral("Data"));
    auto *d = new QVBoxLayout(DataTAb);
    ChartGrid = new THistoryGrid(DataTAb, QStringLiteral("ChartGrid"));
    d->addWidget(ChartGrid);
    CheckTypeClick();
}

void TFrmReports::BuildHistoryChart(QWidget *page)
{
    auto *chart = new QChart;
    Chart1 = Named(new QChartView(chart, page), "Chart1");
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart1->setMinimumHeight(300);
    QLineSeries **series[HistorySeriesCount] = {&Series1, &Series2, &Series3, &Series4, &Series5};
    static const char *names[HistorySeriesCount] = {"Series1", "Series2", "Series3", "Series4", "Series5"};
    auto *bottom = new QDateTimeAxis(chart);
    bottom->setObjectName(QStringLiteral("BottomAxis"));
    bottom->setFormat(QStringLiteral("dd:MM"));
    // The labels are dates written day:month, which alone read as times.
    bottom->setTitleText(QStringLiteral("Date (day:month)"));
    auto *left = new QValueAxis(chart);
    left->setObjectName(QStringLiteral("LeftAxis"));
    auto *right = new QValueAxis(chart);
    right->setObjectName(QStringLiteral("RightAxis"));
    chart->addAxis(bottom, Qt::AlignBottom);
    chart->addAxis(left, Qt::AlignLeft);
    chart->addAxis(right, Qt::AlignRight);
    for (int i = 0; i < HistorySeriesCount; ++i) {
        auto *s = new QLineSeries(chart);
        s->setObjectName(QString::fromLatin1(names[i]));
        s->setColor(SeriesColour[i]);
        s->setPointsVisible(true);
        s->setMarkerSize(7);
        chart->addSeries(s);
        s->attachAxis(bottom);
        s->attachAxis(i == 4 ? right : left);
        *series[i] = s;
        connect(s, &QLineSeries::clicked, this, [this, s](const QPointF &p) {
            const int k = NearestPoint(Chart1->chart(), s, p);
            if (k >= 0)
                Chart1ClickSeries(s, k);
        });
        // A point's label is its date, shown while the mouse rests on it.
        connect(s, &QLineSeries::hovered, this, [this, s, i](const QPointF &p, bool on) {
            const int k = on ? NearestPoint(Chart1->chart(), s, p) : -1;
            if (k >= 0 && k < static_cast<int>(SeriesRows[i].size()))
                QToolTip::showText(QCursor::pos(), HistoryRows[SeriesRows[i][k]].DateText, Chart1);
            else
                QToolTip::hideText();
        });
    }
    // A press on a point's marker answers for that point. The chart's own hit
    // test knows only the drawn line, which a lone point has none of: such a
    // point answered only to a press on its exact centre. A press beside
    // every marker goes on to the lines as before.
    new TChartPress(Chart1, [this, series](const QPointF &at) {
        QChart *c = Chart1->chart();
        const QPointF pressed = c->mapFromScene(Chart1->mapToScene(at.toPoint()));
        QLineSeries *best = nullptr;
        int bestIndex = -1;
        double bestDistance = 0;
        for (QLineSeries **slot : series) {
            QLineSeries *s = *slot;
            if (!s->isVisible() || s->count() == 0)
                continue;
            const int k = NearestPoint(c, s, c->mapToValue(pressed, s));
            const QPointF d = c->mapToPosition(s->at(k), s) - pressed;
            const double distance = std::hypot(d.x(), d.y());
            if (distance <= s->markerSize() / 2 + 2 && (!best || distance < bestDistance)) {
                best = s;
                bestIndex = k;
                bestDistance = distance;
            }
        }
        if (!best)
            return false;
        Chart1ClickSeries(best, bestIndex);
        return true;
    });
    chart->legend()->setAlignment(Qt::AlignBottom);
    // A legend entry switches its series on and off.
    for (QLegendMarker *m : chart->legend()->markers()) {
        connect(m, &QLegendMarker::clicked, this, [m] {
            QAbstractSeries *s = m->series();
            s->setVisible(!s->isVisible());
            m->setVisible(true);
            QColor c = m->labelBrush().color();
            c.setAlphaF(s->isVisible() ? 1.0 : 0.4);
            m->setLabelBrush(c);
        });
    }
}

void TFrmReports::ConnectHistory()
{
    connect(Drawbtn, &QPushButton::clicked, this, [this] { DrawbtnClick(); });
    connect(ToDT, &QDateTimeEdit::dateTimeChanged, this, [this] { toDTIsNow_ = false; });
    connect(CheckType, &TRadioGroup::Click, this, [this] { CheckTypeClick(); });
    connect(Excelbtn, &QPushButton::clicked, this, [this] { ExcelbtnClick(); });
    new TLabelClick(Fnamelabel, [this] { FnamelabelClick(); });
}

void TFrmReports::SetHistoryLanguage()
{
    const int index = CheckType->ItemIndex();
    CheckType->SetItems({Reportspages->tabText(Reportspages->indexOf(LaserCheck)),
                         Reportspages->tabText(Reportspages->indexOf(PlateCheck))});
    // Relabelling keeps the choice and is no choice of the operator's.
    const QSignalBlocker quiet(CheckType);
    CheckType->SetItemIndex(index);
}

QLineSeries *TFrmReports::ChartSeries(int index) const
{
    QLineSeries *const s[HistorySeriesCount] = {Series1, Series2, Series3, Series4, Series5};
    return index >= 0 && index < HistorySeriesCount ? s[index] : nullptr;
}

// ---- the handlers -------------------------------------------------------------------------

void TFrmReports::ResetSeries()
{
    for (int i = 0; i < HistorySeriesCount; ++i) {
        QLineSeries *s = ChartSeries(i);
        s->clear();
        // A highlighted point of the last draw is no point of the next one.
        s->clearPointsConfiguration();
        SeriesRows[i].clear();
    }
    OldSeries = nullptr;
    OldIndex = -1;
}

void TFrmReports::CheckTypeClick()
{
    ResetSeries();
    DrawnFilter = {};
    for (int i = 0; i < HistorySeriesCount; ++i) {
        QLineSeries *s = ChartSeries(i);
        s->setName(QString());
        s->setVisible(false);
        for (QLegendMarker *m : Chart1->chart()->legend()->markers(s))
            m->setVisible(false);
    }
    Chart1->chart()->legend()->setVisible(false);
}

void TFrmReports::DrawbtnClick()
{
    Fnamelabel->setText(QStringLiteral("-"));
    // An end the operator left as the window set it moves on to now, so a
    // report archived since then is drawn too.
    FollowClock();
    if (CheckType->ItemIndex() == 1)
        PlateChart(NLaserCheck->isChecked());
    else if (NLaserCheck->isChecked())
        NLaserChart();
    else
        LaserChart();
    DrawnFilter = {true, SMaterialList->currentText(), SJobID->text(), FromDT->date(), ToDT->date()};
    OldIndex = -1;
    OldSeries = nullptr;
    PDFbtn->setEnabled(true);
}

THistoryFilter TFrmReports::HistoryFilter(bool plate) const
{
    THistoryFilter f;
    // The material filter is off for an empty text and for the closing entry;
    // a typed text that names no entry still filters (and keeps nothing).
    const QString text = SMaterialList->currentText();
    const int selected = SMaterialList->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    f.MaterialOn = !text.isEmpty() && selected != SMaterialList->count() - 1;
    f.Material = text;
    if (plate)
        f.JobID = SJobID->text();
    f.From = HistoryDateTime(FromDT->dateTime());
    f.To = HistoryDateTime(ToDT->dateTime());
    return f;
}

void TFrmReports::PrepareHistory(THistoryLayout layout, const std::array<QString, HistorySeriesCount> &titles)
{
    HistoryLayout = layout;
    ResetSeries();
    THistoryCaptions k;
    k.StatMaterial = Caption(StatMaterialLabel);
    k.Stain = Caption(StainLabel);
    k.DotArea = Caption(DotAreaLabel);
    k.DotSize = FrmMain ? Caption(FrmMain->DotSizeLabel) : QString();
    k.ScreenRuling = FrmMain ? Caption(FrmMain->ScreenRulingLabel) : QString();
    k.Device = Caption(DeviceLabel);
    k.Watt = Caption(WattLabel);
    k.RPM = Caption(RPMLabel);
    k.DotAreaShadow = Caption(DotAreaShadowlabel);
    k.LcmShadow = Caption(LcmShadowLabel);
    k.DotStructureIndex = Caption(DotStructureIndexLabel);
    k.Solid = Caption(SolidLabel);
    k.D50 = Caption(D50Label);
    k.TO = Caption(TOLabel);
    k.ReliefDepth = Caption(ReliefDepthLabel);
    k.Structure = Caption(StructureLabel);
    // Every run starts from an empty grid of the layout's headings.
    ChartGrid->ShowRows(HistoryHeadings(layout, k), nullptr);
    HistoryRows.clear();

    QChart *chart = Chart1->chart();
    for (int i = 0; i < HistorySeriesCount; ++i) {
        QLineSeries *s = ChartSeries(i);
        const bool used = !titles[i].isEmpty();
        s->setName(titles[i]);
        s->setVisible(used);
        for (QLegendMarker *m : chart->legend()->markers(s)) {
            m->setVisible(used);
            QColor c = m->labelBrush().color();
            c.setAlphaF(1.0);
            m->setLabelBrush(c);
        }
    }
    chart->legend()->setVisible(true);
    for (QAbstractAxis *a : chart->axes(Qt::Vertical))
        if (a->alignment() == Qt::AlignRight)
            a->setVisible(!IsPlateLayout(layout));
}

void TFrmReports::ReadHistory(const std::vector<std::pair<QString, THistoryLayout>> &files, bool plate)
{
    const THistoryFilter f = HistoryFilter(plate);
    const QString home = FrmMain ? FrmMain->HomeDir : QString();
    QStringList problems;
    for (const auto &[name, layout] : files) {
        // A history and the full files the archive kept of it, each within
        // the bound one file is read with.
        const QString file = home + name;
        THistoryRead read;
        ReadHistoryFiles(file, layout, f, HistoryFileBound.MaxLines, read, problems);
        if (read.LeftOut)
            problems << QStringLiteral("%1: only the newest %2 reports are shown; choose a shorter period (From, To) "
                                       "to see older ones.")
                            .arg(QDir::toNativeSeparators(file))
                            .arg(HistoryFileBound.MaxLines);
        std::move(read.Rows.begin(), read.Rows.end(), std::back_inserter(HistoryRows));
    }
    ShowHistory();
    if (!problems.isEmpty())
        ShowMessage(problems.join(QLatin1Char('\n')));
}

void TFrmReports::ShowHistory()
{
    // Grid: the heading row, every kept line, the empty working row.
    QStringList headings = ChartGrid->Rows(0);
    HistoryUnitHeadings(HistoryLayout, HistoryRows, headings);
    ChartGrid->ShowRows(headings, &HistoryRows);
    ChartGrid->resizeColumnsToContents();

    // The chart's x of each row, worked out once for all its series, in the
    // system's time zone read once (the C library's local time looks at the
    // zone file again for every point).
    std::vector<double> xs(HistoryRows.size());
    const QTimeZone zone = QTimeZone::systemTimeZone();
    for (size_t r = 0; r < HistoryRows.size(); ++r)
        xs[r] = static_cast<double>(HistoryQDateTime(HistoryRows[r].X, zone).toMSecsSinceEpoch());

    double xMin = 0, xMax = 0, yMin = 0, yMax = 0, rMin = 0, rMax = 0;
    bool anyX = false, anyY = false, anyR = false;
    for (int i = 0; i < HistorySeriesCount; ++i) {
        QLineSeries *s = ChartSeries(i);
        if (s->name().isEmpty())
            continue;
        QList<QPointF> pts;
        for (size_t r = 0; r < HistoryRows.size(); ++r) {
            const THistoryRow &row = HistoryRows[r];
            if (!row.Has[i])
                continue;
            const double x = xs[r];
            const double y = row.Value[i];
            pts << QPointF(x, y);
            SeriesRows[i].push_back(static_cast<int>(r));
            xMin = anyX ? std::min(xMin, x) : x;
            xMax = anyX ? std::max(xMax, x) : x;
            anyX = true;
            double &lo = i == 4 ? rMin : yMin, &hi = i == 4 ? rMax : yMax;
            bool &any = i == 4 ? anyR : anyY;
            lo = any ? std::min(lo, y) : y;
            hi = any ? std::max(hi, y) : y;
            any = true;
        }
        // A marker at every point while they can be told apart; a long
        // history is drawn as its line (each marker is painted at every
        // repaint), and a highlighted point shows its own marker.
        s->setPointsVisible(pts.size() <= MarkedPoints);
        s->replace(pts);
    }
    QChart *chart = Chart1->chart();
    constexpr double Day = 86400000.0;
    for (QAbstractAxis *a : chart->axes()) {
        if (auto *t = qobject_cast<QDateTimeAxis *>(a)) {
            const double lo = anyX ? xMin - Day / 2 : static_cast<double>(QDateTime::currentMSecsSinceEpoch()) - Day;
            const double hi = anyX ? xMax + Day / 2 : lo + 2 * Day;
            t->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(lo)),
                        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(hi)));
            // One label a day, as far as the width allows.
            t->setTickCount(std::clamp(static_cast<int>(std::ceil((hi - lo) / Day)) + 1, 2, 12));
        } else if (auto *v = qobject_cast<QValueAxis *>(a)) {
            const bool rightSide = v->alignment() == Qt::AlignRight;
            const bool any = rightSide ? anyR : anyY;
            double lo = rightSide ? rMin : yMin, hi = rightSide ? rMax : yMax;
            if (!any) {
                lo = 0;
                hi = 1;
            }
            const double pad = hi > lo ? (hi - lo) * 0.1 : std::max(1.0, std::fabs(hi) * 0.1);
            v->setRange(lo - pad, hi + pad);
        }
    }
}

void TFrmReports::NLaserChart()
{
    PrepareHistory(THistoryLayout::NewLaser, {Caption(DotAreaLabel), LaserMinDotGrp->title(), QString(), QString(),
                                              Caption(StainLabel)});
    ReadHistory({{QStringLiteral("/Reports/NLASERCHECK/LC.txt"), THistoryLayout::NewLaser}}, false);
}

void TFrmReports::LaserChart()
{
    PrepareHistory(THistoryLayout::OldLaser, {Caption(DotAreaLabel), QString(), QString(), QString(),
                                              Caption(StainLabel)});
    ReadHistory({{QStringLiteral("/Reports/LASERCHECK/LC.txt"), THistoryLayout::OldLaser}}, false);
}

void TFrmReports::PlateChart(bool np)
{
    const QString area = Caption(DotAreaShadowlabel);
    const THistoryLayout two = np ? THistoryLayout::PlateFC : THistoryLayout::PlateFCOld;
    PrepareHistory(two, {area, use3patches > 1 ? area + QStringLiteral("-V") : QString(),
                         use3patches > 2 ? area + QStringLiteral("-T") : QString(),
                         !StructureLabel->isHidden() ? Caption(StructureLabel) : QString(), QString()});
    std::vector<std::pair<QString, THistoryLayout>> files;
    // Three-patch lines always carry the stamp, whichever folders are read.
    if (use3patches > 2)
        files.emplace_back(QStringLiteral("/Reports/N3PLATECHECK/FC3.txt"), THistoryLayout::PlateFC3);
    files.emplace_back(np ? QStringLiteral("/Reports/NPLATECHECK/FC.txt") : QStringLiteral("/Reports/PLATECHECK/FC.txt"),
                       two);
    ReadHistory(files, true);
}

void TFrmReports::Chart1ClickSeries(QLineSeries *s, int index)
{
    int si = -1;
    for (int i = 0; i < HistorySeriesCount; ++i)
        if (ChartSeries(i) == s)
            si = i;
    if (si < 0 || index < 0 || index >= static_cast<int>(SeriesRows[si].size()))
        return;
    if (OldIndex != -1 && OldSeries && OldIndex < OldSeries->count())
        OldSeries->clearPointConfiguration(OldIndex);
    s->setPointConfiguration(index, {{QXYSeries::PointConfiguration::Color, QColor(Qt::white)},
                                     {QXYSeries::PointConfiguration::Visibility, true}});
    OldIndex = index;
    OldSeries = s;
    // The point names the report its line was written for, as the line has it.
    Fnamelabel->setText(HistoryRows[SeriesRows[si][index]].File);
}

void TFrmReports::FnamelabelClick()
{
    if (Fnamelabel->text() == QLatin1String("-") || !OldSeries || OldIndex < 0)
        return;
    int si = -1;
    for (int i = 0; i < HistorySeriesCount; ++i)
        if (ChartSeries(i) == OldSeries)
            si = i;
    if (si < 0 || OldIndex >= static_cast<int>(SeriesRows[si].size()))
        return;
    const QString path = HistoryReportPath(HistoryRows[SeriesRows[si][OldIndex]]);
    if (path.isEmpty()) {
        ShowMessage(QStringLiteral("\"%1\" is no file name of a report.").arg(Fnamelabel->text()));
        return;
    }
    ShowPDFFile(path, QStringLiteral("KAVR\u00B3PRO REPORT"));
}

void TFrmReports::ExcelbtnClick()
{
    const bool plate = CheckType->ItemIndex() == 1;
    const QString folder = (FrmMain ? FrmMain->HomeDir : QString()) + QStringLiteral("/Reports/EXCEL");
    if (!DirectoryExists(folder) && !ForceDirectories(folder)) {
        ShowMessage(QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    TSaveDialog exelsavedlg(this, QStringLiteral("exelsavedlg"));
    exelsavedlg.DefaultExt = QStringLiteral("xls");
    exelsavedlg.Filter = QStringLiteral("EXCEL |*.xls");
    exelsavedlg.InitialDir = plat::FindFileCaseless(folder);
    exelsavedlg.FileName = HistoryExcelName(plate, plat::Now());
    if (!exelsavedlg.Execute())
        return;
    TGridToXLS x;
    x.ColCount = ChartGrid->ColCount();
    x.RowCount = ChartGrid->RowCount();
    x.WorksheetName = Fnamelabel->text();
    const THistoryLayout layout = HistoryLayout;
    const int last = ChartGrid->RowCount() - 1;
    const TGridToXLS::TCellEvent cell = [this, layout, last](int c, int r, QString &text, QColor &colour,
                                                              double &number) {
        if (r < 0) {
            text = ChartGrid->Cell(c, 0);
            colour = QColor(0, 0, 255);
            return true;
        }
        colour = Qt::white;
        text = r == last ? QString() : ChartGrid->Cell(c, r);
        if (text.isEmpty() || HistoryColumnIsText(layout, c))
            return true;
        // A placeholder is no number: its cell stays empty.
        if (!HasValueText(text)) {
            text.clear();
            return true;
        }
        number = ParseValueText(text);
        return false;
    };
    try {
        x.SaveToFile(exelsavedlg.FileName, cell);
    } catch (const Exception &e) {
        ShowMessage(e.Message());
    }
}
