// The operator edits the statistics tables: headers, references and
// tolerances through the fixed cells (each stored in the INI at once), the
// password of reference editing, the in-place editors, the position
// captions, Clear and Delete.
#include "statistic.h"
#include "statistic_Calc.h"
#include "MeasuringCursor.h"

#include "Controls.h"
#include "Dialogs.h"
#include "IniLayout.h"
#include "Language.h"
#include "SettingStore.h"
#include "SysUtils.h"
#include "main.h"
#include "mymath.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

QString referenceCaption()
{
    const int s = LangSection(QStringLiteral("STATISTICSFRM"));
    return s > 0 ? LangText(s + 18) : QStringLiteral("REFERENCE");
}

QString prompt(const QString &caption, int c)
{
    return caption + QLatin1Char(' ') + QString::number(c + 1) + QLatin1Char(':');
}

} // namespace

// Stores a [STATISTIC] key; a failed write is told to the operator, naming
// the file, and the caller then keeps what it showed.
bool TFrmStatistics::storeSetting(const QString &key, const QString &value)
{
    return StoreSetting(IniFile(), ini::STATISTIC::Section, key, value);
}

void TFrmStatistics::SeriesGridFixedCellClick(int ACol, int ARow)
{
    if (ARow != 0 || ACol > 4)
        return;
    TDialogParentScope dialogs(this);
    QString answer;
    // Cancel changes nothing.
    if (!InputQuery(referenceCaption(), prompt(referenceCaption(), ACol), answer))
        return;
    const QString head = SeriesHeaderText(answer);
    if (storeSetting(ini::STATISTIC::PATCH(ACol + 1).Key, head)) {
        SeriesGrid->SetCell(ACol, 0, head);
        rowsChanged();
    }
}

void TFrmStatistics::LineGridFixedCellClick(int ACol, int ARow)
{
    if (ARow != 0 || ACol >= LineGrid->ColCount() - 1)
        return;
    TDialogParentScope dialogs(this);
    QString answer;
    if (!InputQuery(referenceCaption(), prompt(referenceCaption(), ACol), answer))
        return;
    const QString head = LineHeaderText(answer, FrmMain ? FrmMain->Units : 0);
    if (storeSetting(ini::STATISTIC::LINEPATCH(ACol + 1).Key, head)) {
        LineGrid->SetCell(ACol, 0, head);
        rowsChanged();
    }
}

void TFrmStatistics::PCGridFixedCellClick(int ACol, int ARow)
{
    if (!EditRefbx->isChecked() || ARow > 1)
        return;
    TDialogParentScope dialogs(this);
    const int cols = PCGrid->ColCount();
    // A value typed is in the unit the page and the settings file's references hold.
    followPCUnit();
    if (ACol <= 13) {
        QString caption = ARow == 0 ? referenceCaption() : QStringLiteral("TOLERANCE");
        if (ACol <= 4)
            caption += QStringLiteral(" %");
        else if (ACol == 5)
            caption += QLatin1Char(' ') + SRLabel->text();
        else
            caption += QLatin1Char(' ') + PCUnitText(pcUnit_);
        QString answer;
        if (!InputQuery(caption, prompt(caption, ACol), answer))
            return;
        // A text the page cannot read would count as 0: it is refused, and
        // the value stays as it was.
        QString why;
        if (!PCReferenceValid(answer, ARow == 1, &why)) {
            ShowMessage(why + QStringLiteral(" The value stays as it was."));
            return;
        }
        const QString text = PCReferenceText(answer, ACol);
        // Nor one that would carry the page's file past what Save writes.
        if (!pageTakesCell(PCGrid, ACol, ARow, text))
            return;
        const ini::IniText key = ARow == 0 ? ini::STATISTIC::PATCHPC(ACol + 1) : ini::STATISTIC::PATCHPCTOL(ACol + 1);
        if (!storeSetting(key.Key, text))
            return;
        PCGrid->SetCell(ACol, ARow, text);
        (ARow == 0 ? PCRef : PCTol)[size_t(ACol)] = text.isEmpty() ? 0 : ParseValueText(text);
        PCGrid->viewport()->update();
    } else if (ARow == 0 && ACol > cols - 4) {
        QString caption = PCGrid->Cell(ACol, 0);
        if (!InputQuery(QStringLiteral("Text"), QStringLiteral("Text:"), caption))
            return;
        if (!pageTakesCell(PCGrid, ACol, 0, caption))
            return;
        if (storeSetting(ini::STATISTIC::COL(ACol - cols + 4).Key, caption))
            PCGrid->SetCell(ACol, 0, caption);
    }
}

void TFrmStatistics::EditRefbxClick()
{
    if (!EditRefbx->isChecked())
        return;
    TDialogParentScope dialogs(this);
    QString answer;
    const bool ok = InputPassword(QStringLiteral("Enter Password:"),
                                  QStringLiteral("Please enter password to get access to change reference values"),
                                  answer);
    bool open = false;
    if (ok) {
        try {
            open = StatPasswordCheck(IniFile(), answer);
        } catch (const Exception &e) {
            // The password was right but its digest could not be stored.
            open = true;
            ShowMessage(e.Message());
        }
    }
    if (!open)
        EditRefbx->setChecked(false);
}

void TFrmStatistics::MessTabelleDblClick()
{
    const int r = std::max(1, MessTabelle->Row());
    placeEditor(RefEdit, MessTabelle, 0, r);
    RefEdit->setText(MessTabelle->Cell(0, r));
}

void TFrmStatistics::RefEditEnter()
{
    const int r = std::max(1, MessTabelle->Row());
    MessTabelle->SetCell(0, r, SampleRefEntryText(RefEdit->text()));
    RefEdit->setText(MessTabelle->Cell(0, r));
    hideEditor(RefEdit, MessTabelle);
}

void TFrmStatistics::REFTabelleEnter()
{
    TStringGrid *g = REFTabelle;
    const int r = g->Row(), c = g->Col();
    if (r > 0 && !g->Cell(c, r).isEmpty() && !g->Cell(c, r).contains(QLatin1Char('%')))
        g->SetCell(c, r, g->Cell(c, r) + QLatin1Char('%'));
    if (c == 1) {
        int next = r;
        if (r == g->RowCount() - 1) {
            g->SetRowCount(g->RowCount() + 1);
            g->SetCell(0, g->RowCount() - 1, QString());
            g->SetCell(1, g->RowCount() - 1, QString());
        }
        ++next;
        g->setCurrentCell(next, 0);
    } else {
        g->setCurrentCell(r, 1);
    }
    CopyTableToChart(g, 1);
}

void TFrmStatistics::hideEditor(QLineEdit *edit, TStringGrid *grid)
{
    // The focus goes back to the grid first: a focused editor that hides
    // hands the focus on as a Tab would, and the grid's Tab moves its cursor
    // to the next cell (from a row's last cell to the first row), where the
    // next Add would then write.
    grid->setFocus();
    edit->hide();
}

void TFrmStatistics::SeriesGridSelectCell(int ACol, int ARow)
{
    if (ARow < 1 || ACol != SeriesGrid->ColCount() - 1)
        return;
    placeEditor(SeriesEdit, SeriesGrid, ACol, ARow);
    SeriesEdit->setText(SeriesGrid->Cell(ACol, ARow));
}

bool TFrmStatistics::editorTextFits(QLineEdit *edit, TStringGrid *g, int c, int r)
{
    const QString typed = edit->text();
    if (pageTakesCell(g, c, r, typed))
        return true;
    // The message took the focus, which hides the editor: it is shown again.
    placeEditor(edit, g, c, r);
    edit->setText(typed);
    return false;
}

void TFrmStatistics::SeriesEditEnter()
{
    const int r = SeriesGrid->Row(), c = SeriesGrid->ColCount() - 1;
    if (!editorTextFits(SeriesEdit, SeriesGrid, c, r))
        return;
    SeriesGrid->SetCell(c, r, SeriesEdit->text());
    hideEditor(SeriesEdit, SeriesGrid);
}

void TFrmStatistics::PCGridSelectCell(int ACol, int ARow)
{
    const int cols = PCGrid->ColCount();
    if (ARow == PCGrid->RowCount() - 1 && PCEdit->isVisible() && ACol < cols - 3) {
        hideEditor(PCEdit, PCGrid);
        return;
    }
    const QString head = PCGrid->Cell(ACol, 0);
    if (ARow >= 2 && ACol > cols - 4 && head != QLatin1String("WUID") && head != QLatin1String("CNID")) {
        placeEditor(PCEdit, PCGrid, ACol, ARow);
        PCEdit->setText(PCGrid->Cell(ACol, ARow));
    }
}

void TFrmStatistics::PCEditEnter()
{
    TStringGrid *g = PCGrid;
    const int c = g->Col(), r = g->Row();
    const bool adding = AddMessbtn->isEnabled();
    if (!editorTextFits(PCEdit, g, c, r)) {
        AddMessbtn->setEnabled(adding);
        return;
    }
    AddMessbtn->setEnabled(true);
    g->SetCell(c, r, PCEdit->text());
    hideEditor(PCEdit, g);
    if (c < g->ColCount() - 1) {
        g->setCurrentCell(r, c + 1);
        placeEditor(PCEdit, g, c + 1, r);
        PCEdit->setText(g->Cell(c + 1, r - 1));
        AddMessbtn->setEnabled(false);
    } else {
        if (r == g->RowCount() - 1)
            pcTextDue_ = false; // the measured row's end
        if (!PCGridFname.isEmpty()) {
            TDialogParentScope dialogs(this);
            SaveStatistics(PCGridFname);
        }
    }
}

void TFrmStatistics::PCGridDblClick(int ARow, int ACol)
{
    // The value double-clicked goes, in whatever row: references and
    // tolerances (rows 0 and 1) have their own entry.
    if (ARow < 2 || ARow >= PCGrid->RowCount() || ACol < 0)
        return;
    PCGrid->SetCell(ACol, ARow, QString());
    rowsChanged();
}

void TFrmStatistics::LabelDblClick(int n)
{
    QLabel *const pos[4] = {Label26, Label27, Label28, Label29};
    if (n < 1 || n > 4)
        return;
    TDialogParentScope dialogs(this);
    QString caption;
    if (!InputQuery(QStringLiteral("TEXT"), QStringLiteral("Text :"), caption))
        return;
    if (storeSetting(ini::STATISTIC::PCTXT(n).Key, caption))
        pos[n - 1]->setText(caption);
}

void TFrmStatistics::ClearbtnClick()
{
    QWidget *page = StatPageControl->currentWidget();
    auto clearFrom = [](TStringGrid *g, int from) {
        for (int r = from; r < g->RowCount(); ++r)
            for (int c = 0; c < g->ColCount(); ++c)
                g->SetCell(c, r, QString());
        g->SetRowCount(from + 1);
        g->setCurrentCell(from, 0);
    };
    if (page == DotMessPage) {
        clearFrom(MessTabelle, 1);
        Series1->clear();
        Series2->clear();
        for (QLabel *l : {ResMean, ResRange, ResStdDev})
            l->setText(QStringLiteral("- -.- "));
        REFTabelle->setCurrentCell(1, 0);
    } else if (page == SeriesPage) {
        clearFrom(SeriesGrid, 1);
        Jobnamelabel->setText(QStringLiteral("any JOB"));
        storeSetting(ini::STATISTIC::LASTFILE.Key, QString());
    } else if (page == LinePage) {
        clearFrom(LineGrid, 1);
        LineJobNameLabel->setText(QStringLiteral("any JOB"));
        storeSetting(ini::STATISTIC::LASTFILELINE.Key, QString());
    } else if (page == PCPage) {
        clearFrom(PCGrid, 2);
        PCJobnameLabel->setText(QStringLiteral("any JOB"));
        storeSetting(ini::STATISTIC::LASTFILEPC.Key, QString());
    } else if (page == ReliefMessPage) {
        TStringGrid *list = nullptr;
        QLabel *mean = nullptr, *range = nullptr, *sd = nullptr;
        reliefList(checkedRelief(), list, mean, range, sd);
        list->SetCell(0, 0, QString());
        for (int r = 1; r < list->RowCount(); ++r)
            list->SetCell(0, r, QString());
        list->SetRowCount(1);
        for (QLabel *l : {mean, range, sd})
            l->clear();
    }
    // No statistic of the cleared rows stays under the table.
    if (page != ReliefMessPage)
        rowsChanged();
}

void TFrmStatistics::DeletebtnClick()
{
    QWidget *page = StatPageControl->currentWidget();
    if (page == DotMessPage)
        DeleteGridRows(MessTabelle, false);
    else if (page == SeriesPage)
        DeleteGridRows(SeriesGrid, true);
    else if (page == LinePage)
        DeleteGridRows(LineGrid, true);
    else if (page == PCPage && PCGrid->RowCount() > 3)
        DeleteGridRows(PCGrid, true);
}

void TFrmStatistics::DeleteGridRows(TStringGrid *grid, bool onlyTop)
{
    int top = grid->Row(), bottom = grid->Row();
    const QList<QTableWidgetSelectionRange> ranges = grid->selectedRanges();
    if (!ranges.isEmpty()) {
        top = ranges.first().topRow();
        bottom = ranges.first().bottomRow();
    }
    if (top < grid->FixedRows())
        return;
    // Where the measurements stand: a row the operator only clicked to
    // delete it is not the row being measured.
    TMeasuringCursor *const cursor = grid == SeriesGrid ? seriesCursor_
                                     : grid == LineGrid ? lineCursor_
                                     : grid == PCGrid   ? pcCursor_
                                                        : nullptr;
    int row = top, col = std::max(0, grid->Col());
    if (cursor)
        cursor->Position(row, col);
    if (row < grid->FixedRows())
        row = top; // no cell current yet
    TStatTable t = GridTable(grid);
    const int n = ::DeleteGridRows(t, top, bottom, onlyTop);
    if (cursor) {
        // Measuring goes on in that row where it moved; the rows that took
        // the deleted ones' place keep their values. A row being measured
        // that went itself leaves the next Add a new row.
        if (row >= top && row < top + n)
            col = 0;
        row = MeasuringRowAfterDelete(t, row, top, n);
    } else {
        row = std::min(top, t.RowCount() - 1);
    }
    // Texts past the new end are cleared, so a grown grid shows no old rows.
    for (int r = t.RowCount(); r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c)
            grid->SetCell(c, r, QString());
    SetGridTable(grid, t);
    grid->setCurrentCell(row, std::max(0, col));
    rowsChanged();
}
