// The statistics window takes measurements: the main window's result or a
// gauge reading goes to the active page, then the page's statistics and chart.
#include "statistic.h"
#include "statistic_Calc.h"
#include "MeasuringCursor.h"

#include "AboutDlg.h"
#include "Analyze_Model.h"
#include "Controls.h"
#include "DateFormats.h"
#include "Dialogs.h"
#include "GaugeRelief.h"
#include "PlateTables.h"
#include "RS.h"
#include "Runtime.h"
#include "main.h"
#include "mymath.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

QString resultText(QLabel *TFrmMain::*field)
{
    return FrmMain && FrmMain->*field ? (FrmMain->*field)->text() : QString();
}

QString stamp()
{
    return plat::DateTimeToStr(plat::Now());
}

void clearRow(TStringGrid *g, int r)
{
    for (int c = 0; c < g->ColCount(); ++c)
        g->SetCell(c, r, QString());
}

void addRow(TStringGrid *g)
{
    g->SetRowCount(g->RowCount() + 1);
    clearRow(g, g->RowCount() - 1);
}

bool blankRow(const TStringGrid *g, int r)
{
    for (int c = 0; c < g->ColCount(); ++c)
        if (!g->Cell(c, r).isEmpty())
            return false;
    return true;
}

// Whether a measurement may go into row r of a page's grid: a row that
// holds nothing yet is begun only while the page's file stays within the
// bound its reader takes (rows 0 .. r, the rows after it being empty).
bool roomFor(const TStringGrid *g, int r)
{
    return r < MaxStatRows || !blankRow(g, r);
}

// The rows a command works on: the selected ones when more than one is
// selected, otherwise every row from 1.
void rowRange(const TStringGrid *g, int &top, int &bottom)
{
    top = 1;
    bottom = g->RowCount() - 1;
    const QList<QTableWidgetSelectionRange> ranges = g->selectedRanges();
    if (!ranges.isEmpty() && ranges.first().rowCount() > 1) {
        top = std::max(1, ranges.first().topRow());
        bottom = ranges.first().bottomRow();
    }
}

// The main window measures a stain density (the STAIN plate type), which
// has no dot area for the pages that take one.
bool mainShowsStain()
{
    return FrmMain && FrmMain->ImgPageControl && FrmMain->PlateTypeTrans &&
           FrmMain->ImgPageControl->currentWidget() == FrmMain->TransmissionTab &&
           FrmMain->PlateTypeTrans->currentIndex() == TRStainType;
}

} // namespace

bool TFrmStatistics::noDotArea()
{
    // Under STAIN the panel holds no dot area of this sample: the operator
    // learns why nothing is added, once (the timer stops with it).
    if (mainShowsStain()) {
        Timer1->stop();
        TDialogParentScope dialogs(this);
        ShowMessage(QStringLiteral("The main window measures a stain density (STAIN), not a dot area: this page takes "
                                   "dot areas. Choose another plate type and analyse before Add."));
        return true;
    }
    // Without a result nothing is counted.
    return !HasMeasuredValue(resultText(&TFrmMain::DotAreaResult));
}

bool TFrmStatistics::newDataRow(TStringGrid *g)
{
    // The first row below the current one whose column 0 is empty; past the
    // last row, a new one.
    int r = g->Row() + 1;
    while (r < g->RowCount() && !g->Cell(0, r).isEmpty())
        ++r;
    if (r >= MaxStatRows) {
        pageFull();
        return false;
    }
    // Nor a row past the bytes its file opens with (long typed texts).
    if (!StatPageTakesRow(GridFileLines(GridTable(g)))) {
        pageFull(StatPageBytesFullMessage());
        return false;
    }
    if (r == g->RowCount())
        addRow(g);
    g->setCurrentCell(r, 0);
    return true;
}

void TFrmStatistics::pageFull(const QString &why)
{
    const QString full = why.isEmpty() ? StatPageFullMessage() : why;
    // The timer's next tick would find the page as full: it stops before the
    // message, which is then shown once, and Stop stays within reach.
    const bool timed = Timer1->isActive();
    Timer1->stop();
    TDialogParentScope dialogs(this);
    ShowMessage(timed ? full + QStringLiteral(" Adding every 2 seconds has stopped.") : full);
}

void TFrmStatistics::rowsChanged(bool draw)
{
    CalcbtnClick();
    if (StatPageControl->currentWidget() != DotMessPage || (Series1->count() == 0 && !draw))
        return;
    // A drawn sample follows its rows; a page without values draws none.
    bool any = false;
    for (int r = 1; r < MessTabelle->RowCount() && !any; ++r)
        any = !MessTabelle->Cell(1, r).isEmpty();
    if (any)
        GraphbtnClick();
    else
        Series1->clear();
}

bool TFrmStatistics::putValue(TStringGrid *g, int c, int r, const QString &value, int stampCol)
{
    const QString when = stamp();
    TStatTable after = GridTable(g);
    after.SetCell(c, r, value);
    if (c == 0)
        after.SetCell(stampCol, r, when);
    if (!pageTakes(g, after))
        return false;
    g->SetCell(c, r, value);
    if (c == 0)
        g->SetCell(stampCol, r, when);
    return true;
}

void TFrmStatistics::AddMessbtnClick()
{
    // A reading that waits for the gauge's reply takes no second one.
    if (reading_)
        return;
    QWidget *page = StatPageControl->currentWidget();
    // No result on the main window's panel: no row, nothing counted.
    if (((page == DotMessPage || page == SeriesPage) && noDotArea()) ||
        (page == LinePage && !HasMeasuredValue(resultText(&TFrmMain::ResLineWidth))))
        return;
    if (page == DotMessPage) {
        if (!InsertMess(QString(), resultText(&TFrmMain::DotAreaResult), resultText(&TFrmMain::LcmResult))) {
            pageFull();
            return;
        }
        const int r = MessTabelle->Row();
        if (r < REFTabelle->RowCount() - 1) {
            MessTabelle->SetCell(0, r, REFTabelle->Cell(0, r));
            REFTabelle->setCurrentCell(r + 1, REFTabelle->Col() < 0 ? 0 : REFTabelle->Col());
        } else {
            REFTabelle->setCurrentCell(1, 0);
            placeEditor(RefEdit, MessTabelle, 0, r);
            RefEdit->setText(MessTabelle->Cell(0, r));
        }
    } else if (page == SeriesPage) {
        TStringGrid *g = SeriesGrid;
        // The value goes into the row being measured, not a row only looked at.
        seriesCursor_->Resume();
        if (g->Col() == g->ColCount() - 1 && !newDataRow(g))
            return;
        const int c = std::max(0, g->Col()), r = std::max(1, g->Row());
        if (!roomFor(g, r)) {
            pageFull();
            return;
        }
        if (!putValue(g, c, r, resultText(&TFrmMain::DotAreaResult), g->ColCount() - 2))
            return;
        if (c < g->ColCount() - 3 && !g->Cell(c + 1, 0).isEmpty()) {
            g->setCurrentCell(r, c + 1);
        } else {
            g->setCurrentCell(r, g->ColCount() - 1);
            placeEditor(SeriesEdit, g, g->ColCount() - 1, r);
            SeriesEdit->setText(g->Cell(g->ColCount() - 1, r));
        }
    } else if (page == LinePage) {
        TStringGrid *g = LineGrid;
        lineCursor_->Resume();
        const int c = std::max(0, g->Col()), r = std::max(1, g->Row());
        if (!roomFor(g, r)) {
            pageFull();
            return;
        }
        if (!putValue(g, c, r, resultText(&TFrmMain::ResLineWidth), g->ColCount() - 1))
            return;
        if (c < g->ColCount() - 2 && !g->Cell(c + 1, 0).isEmpty()) {
            g->setCurrentCell(r, c + 1);
        } else {
            if (r == g->RowCount() - 1)
                addRow(g);
            g->setCurrentCell(r + 1, 0);
        }
    } else if (page == PCPage) {
        addPCMeasurement();
    } else if (page == ReliefMessPage) {
        addReliefMeasurement();
    }
    rowsChanged();
}

void TFrmStatistics::layGauge(int mode)
{
    if (FrmMain && FrmMain->LayGauge && FrmRS && FrmRS->Gauge.Admits(TGaugeAsker::Press))
        FrmMain->LayGauge(mode);
}

bool TFrmStatistics::readGauge(double &v, QString &text, int unit)
{
    v = 0;
    text.clear();
    if (!FrmRS)
        return false;
    reading_ = true;
    try {
        text = FrmRS->GetMessuhr(v, true);
    } catch (...) {
        reading_ = false;
        throw;
    }
    reading_ = false;
    if (text.isEmpty()) {
        if (FrmRS->GaugeRefused()) {
            TDialogParentScope dialogs(this);
            ShowMessage(TFrmRS::GaugeBusyText());
        }
        return false;
    }
    // The gauge reads in the main window's relief unit; this window keeps its own.
    const bool inch = unit == 1;
    if (FrmMain && (FrmMain->RUnits == 1) != inch) {
        text = plat::FormatFixed(GaugeInUnit(v, FrmMain->RUnits == 1, inch), 0, inch ? 5 : 3);
        v = text.toDouble();
    }
    return true;
}

void TFrmStatistics::addPCMeasurement()
{
    TStringGrid *g = PCGrid;
    const int last = g->ColCount() - 1;
    followPCUnit(); // a reading joins rows of its own unit
    pcCursor_->Resume();
    // A dot-area column without a result on the panel takes nothing.
    if ((g->Col() == last || g->Col() < 5) && noDotArea())
        return;
    // What the page was: an Add whose values would carry its file past what
    // Save writes leaves it so.
    const TStatTable before = GridTable(g);
    const int row0 = g->Row(), col0 = g->Col();
    const QString count0 = Label23->text(), zero0 = ZeroLabel->text();
    const QString count = QString::number(g->RowCount() - 2);
    if (g->Col() == last) {
        if (!newDataRow(g))
            return;
        ZeroLabel->setText(QStringLiteral("?.???"));
    } else if (!roomFor(g, std::max(2, g->Row()))) {
        pageFull();
        return;
    }
    AddMessbtn->setEnabled(false);
    Label23->setText(count);
    int c = std::max(0, g->Col());
    const int r = std::max(2, g->Row());
    if (c >= 6 && c <= 13) {
        double v = 0;
        QString text;
        // The grid keeps whole thousandths of the units choice's relief unit:
        // µm with mm, mil with inch.
        const int unit = ReliefUnitsOf(FrmMain ? FrmMain->Units : 0);
        // On the built-in device the plate's solid or floor moves under the gauge.
        layGauge(c % 2 == 0 ? 2 : 3);
        // Without a reading the cell stays as it is and the column stays current.
        if (!readGauge(v, text, unit)) {
            AddMessbtn->setEnabled(true);
            return;
        }
        const double w = 1000 * v;
        const double zero = FrmMain ? 1000 * FrmMain->SelvoZeroIn(unit) : 0;
        // A relief column reads against the solid of the thickness beside it.
        const double value = c % 2 == 0 ? ReliefValue(TReliefReading::Solid, w, zero, 0)
                                        : ReliefValue(TReliefReading::Depth, w, zero,
                                                      ParseValueText(g->Cell(c - 1, r)) + zero, TSolidTaken::Always);
        g->SetCell(c, r, QString::number(plat::RoundInt(value)));
    }
    if (c < 5)
        g->SetCell(c, r, resultText(&TFrmMain::DotAreaResult));
    if (c == 0) {
        g->SetCell(g->ColCount() - 4, r, stamp());
        g->SetCell(5, r, resultText(&TFrmMain::LcmResult));
    }
    AddMessbtn->setEnabled(true);
    ++c;
    while ((c < g->ColCount() - 3 && g->Cell(c, 0).isEmpty()) || c == 5 || c == g->ColCount() - 4)
        ++c;
    // A text column ends the row's measurements: the self-filling ones take
    // the login and computer names, the first typed one opens its editor.
    const bool text = c > g->ColCount() - 4;
    if (text) {
        while (c < last && (g->Cell(c, 0) == QLatin1String("WUID") || g->Cell(c, 0) == QLatin1String("CNID"))) {
            g->SetCell(c, r, g->Cell(c, 0) == QLatin1String("WUID") ? UserNameText() : ComputerNameText());
            ++c;
        }
    }
    if (!pageTakes(g, GridTable(g))) {
        SetGridTable(g, before);
        g->setCurrentCell(row0, col0);
        Label23->setText(count0);
        ZeroLabel->setText(zero0);
        return;
    }
    g->setCurrentCell(r, std::min(c, last));
    pcTextDue_ = text && c <= last;
    if (pcTextDue_) {
        AddMessbtn->setEnabled(false);
        placeEditor(PCEdit, g, c, r);
        PCEdit->setText(g->Cell(c, r - 1));
    }
}

void TFrmStatistics::addReliefMeasurement()
{
    followReliefUnit();
    // The built-in device has a solid and a floor to lay under the gauge.
    if (RRelief->isChecked())
        layGauge(3);
    else if (R100->isChecked())
        layGauge(2);
    double v = 0;
    QString text;
    // Without a reading nothing is added: an empty row would count as 0.
    if (!readGauge(v, text, reliefUnit_))
        return;
    TStringGrid *list = nullptr;
    QLabel *mean = nullptr, *range = nullptr, *sd = nullptr;
    reliefList(checkedRelief(), list, mean, range, sd);
    list->SetCell(0, list->RowCount() - 1, text);
    addRow(list);
    list->setCurrentCell(list->RowCount() - 1, 0);
    CalcStat(list, mean, range, sd);
}

int TFrmStatistics::checkedRelief() const
{
    if (R50->isChecked())
        return 1;
    if (RTO->isChecked())
        return 2;
    if (RRelief->isChecked())
        return 3;
    return 0;
}

void TFrmStatistics::reliefList(int k, TStringGrid *&g, QLabel *&mean, QLabel *&range, QLabel *&sd) const
{
    switch (k) {
    case 1: g = T50, mean = M50, range = RG50, sd = SD50; break;
    case 2: g = TTO, mean = MTO, range = RGTO, sd = SDTO; break;
    case 3: g = TRelief, mean = MRelief, range = RGRelief, sd = SDRelief; break;
    default: g = T100, mean = M100, range = RG100, sd = SD100; break;
    }
}

std::array<QStringList, 4> TFrmStatistics::reliefLists() const
{
    std::array<QStringList, 4> out;
    const TStringGrid *lists[4] = {T100, T50, TTO, TRelief};
    for (int k = 0; k < 4; ++k)
        for (int r = 0; r < lists[k]->RowCount(); ++r)
            out[size_t(k)] << lists[k]->Cell(0, r);
    return out;
}

bool TFrmStatistics::InsertMess(const QString &ref, const QString &mess, const QString &lines)
{
    return insertSampleRows({TSampleFileRow{ref, mess, lines}}) == 1;
}

int TFrmStatistics::insertSampleRows(const QList<TSampleFileRow> &rows)
{
    // The grid is filled once: a file of many rows loads in one pass.
    TStatTable t = GridTable(MessTabelle);
    int r = MessTabelle->Row();
    const int taken = InsertSampleRows(t, r, rows, MaxStatRows);
    SetGridTable(MessTabelle, t);
    MessTabelle->setCurrentCell(r, 0);
    return taken;
}

QString TFrmStatistics::GetDataString() const
{
    QWidget *page = StatPageControl->currentWidget();
    if (page != DotMessPage && page != LinePage)
        return QString();
    const TStringGrid *g = page == DotMessPage ? MessTabelle : LineGrid;
    int top = 1, bottom = g->RowCount() - 1;
    rowRange(g, top, bottom);
    QString out;
    for (int r = top; r <= bottom; ++r) {
        if (page == DotMessPage) {
            QStringList cells;
            for (int c = 0; c < 3; ++c) {
                QString local;
                LocalizeDecimalSeparator(g->Cell(c, r), local);
                cells << local;
            }
            out += cells.join(QLatin1Char('\t'));
        } else {
            for (int c = 0; c < g->ColCount() - 1; ++c) {
                if (g->Cell(c, 0).isEmpty())
                    continue;
                QString number, unit;
                SplitValueUnit(g->Cell(c, r), number, unit);
                out += number + QLatin1Char('\t') + unit + QLatin1Char('\t');
            }
            out += g->Cell(g->ColCount() - 1, r);
        }
        out += QStringLiteral("\r\n");
    }
    return out;
}

// ---- statistics and chart --------------------------------------------------------

void TFrmStatistics::CalcbtnClick()
{
    QWidget *page = StatPageControl->currentWidget();
    if (page == DotMessPage) {
        int top = 1, bottom = MessTabelle->RowCount() - 1;
        rowRange(MessTabelle, top, bottom);
        QStringList cells;
        for (int r = top; r <= bottom; ++r)
            cells << MessTabelle->Cell(1, r);
        const TStatTexts st = SampleStatistics(cells);
        ResMean->setText(st.Mean);
        ResRange->setText(st.Range);
        ResStdDev->setText(st.StdDev);
    } else if (page == SeriesPage || page == LinePage) {
        const bool series = page == SeriesPage;
        TStringGrid *g = series ? SeriesGrid : LineGrid;
        TStringGrid *st = series ? Statgrid : LineStatGrid;
        const int lastCol = series ? g->ColCount() - 3 : g->ColCount() - 2;
        const double ppi = CurPixelPerInch;
        const int units = FrmMain ? FrmMain->Units : 0;
        for (int c = 0; c <= lastCol && c < st->ColCount(); ++c) {
            for (int r = 0; r < 3; ++r)
                st->SetCell(c, r, QString());
            QStringList cells;
            for (int r = 1; r < g->RowCount(); ++r)
                cells << g->Cell(c, r);
            if (!ColumnHasStatistics(g->Cell(c, 0), cells))
                continue;
            const TStatTexts t =
                series ? SeriesColumnStatistics(cells) : LineColumnStatistics(cells, ppi, units);
            st->SetCell(c, 0, t.Mean);
            st->SetCell(c, 1, t.Range);
            st->SetCell(c, 2, t.StdDev);
        }
    } else if (page == PCPage) {
        for (int c = 0; c < PCStatGrid->ColCount(); ++c) {
            for (int r = 0; r < 3; ++r)
                PCStatGrid->SetCell(c, r, QString());
            QStringList cells;
            for (int r = 2; r < PCGrid->RowCount(); ++r)
                cells << PCGrid->Cell(c, r);
            if (!ColumnHasStatistics(PCGrid->Cell(c, 0), cells))
                continue;
            const TStatTexts t = PCColumnStatistics(cells, c);
            PCStatGrid->SetCell(c, 0, t.Mean);
            PCStatGrid->SetCell(c, 1, t.Range);
            PCStatGrid->SetCell(c, 2, t.StdDev);
        }
        PCGrid->viewport()->update();
    }
}

void TFrmStatistics::GraphbtnClick()
{
    if (StatPageControl->currentWidget() != DotMessPage)
        return;
    Series1->clear();
    int top = 1, bottom = MessTabelle->RowCount() - 1;
    rowRange(MessTabelle, top, bottom);
    QStringList refs, values;
    for (int r = top; r <= bottom; ++r) {
        refs << MessTabelle->Cell(0, r);
        values << MessTabelle->Cell(1, r);
    }
    Series1->replace(SampleChartPoints(refs, values));
    CopyTableToChart(REFTabelle, 1);
}

void TFrmStatistics::CopyTableToChart(TStringGrid *atab, int aseries)
{
    QLineSeries *s = aseries == 0 ? Series1 : Series2;
    s->replace(TableChartPoints(GridTable(atab)));
    AutoScalebxClick();
}

void TFrmStatistics::AutoScalebxClick()
{
    if (AutoScalebx->isChecked()) {
        double lo = 0, hi = 0, xhi = 100;
        bool any = false;
        for (QLineSeries *s : {Series1, Series2})
            for (const QPointF &p : s->points()) {
                lo = any ? std::min(lo, p.y()) : p.y();
                hi = any ? std::max(hi, p.y()) : p.y();
                xhi = std::max(xhi, p.x());
                any = true;
            }
        if (!any || hi <= lo)
            AxisY->setRange(any ? lo - 1 : 0, any ? hi + 1 : 100);
        else
            AxisY->setRange(lo, hi);
        AxisX->setRange(0, xhi);
    } else {
        AxisY->setRange(0, 100);
        double xhi = 100;
        for (QLineSeries *s : {Series1, Series2})
            for (const QPointF &p : s->points())
                xhi = std::max(xhi, p.x());
        AxisX->setRange(0, xhi);
    }
    Messchart->update();
}

bool TFrmStatistics::PCCellIsMarked(int ACol, int ARow) const
{
    if (ARow < 2 || ACol < 0 || ACol >= 14)
        return false;
    return PCCellMarked(PCGrid->Cell(ACol, ARow), PCRef[size_t(ACol)], PCTol[size_t(ACol)]);
}
