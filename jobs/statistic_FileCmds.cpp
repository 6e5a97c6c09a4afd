// The statistics window's file commands: open and save a page, its XLS
// export, the reference curve, and the production-control shift files.
#include "statistic.h"
#include "statistic_Calc.h"
#include "statistic_Xls.h"

#include "Controls.h"
#include "Dialogs.h"
#include "IniLayout.h"
#include "PageTable.h"
#include "Paths.h"
#include "SettingStore.h"
#include "Settings.h"
#include "StatFolders.h"
#include "SysUtils.h"
#include "main.h"
#include "mymath.h"

#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QTabWidget>

namespace {

const QString kTextFilter = QStringLiteral("Textfile (*.txt)|*.txt");
const QString kSaveFilter = QStringLiteral("Textfile (*.txt)|*.txt|EXCEL (*.XLS)|*.xls|All (*.*)|*.*");

QString folderOf(const QString &file)
{
    return QFileInfo(file).absolutePath() + QLatin1Char('/');
}

bool isXls(const QString &file)
{
    return QFileInfo(file).suffix().toUpper() == QLatin1String("XLS");
}

// Runs a save dialog of kSaveFilter. A name typed without an extension takes
// the chosen filter's ("EXCEL (*.XLS)" gives ".xls", so the workbook is what
// is written) or, for "All", ".txt".
bool executeSave(TSaveDialog &dlg)
{
    dlg.Filter = kSaveFilter;
    dlg.DefaultExt.clear();
    if (!dlg.Execute())
        return false;
    if (QFileInfo(dlg.FileName).suffix().isEmpty()) {
        const QString mask = plat::MasksOfFilter(dlg.Filter, dlg.FilterIndex).value(0);
        const bool concrete = mask.startsWith(QStringLiteral("*.")) && !mask.mid(2).contains(QLatin1Char('*')) &&
                              !mask.mid(2).contains(QLatin1Char('?'));
        dlg.FileName += concrete ? mask.mid(1) : QStringLiteral(".txt");
    }
    return true;
}

} // namespace

void TFrmStatistics::FileOpenBtnClick()
{
    TDialogParentScope dialogs(this);
    TOpenDialog dlg(this, QStringLiteral("OpenDialog1"));
    dlg.Filter = kTextFilter;
    dlg.InitialDir = StatisticDialogFolder(ini::STATISTIC::STATISTICPATH.Read(IniFile()));
    if (!dlg.Execute())
        return;
    storeSetting(ini::STATISTIC::STATISTICPATH.Key, folderOf(dlg.FileName));
    LoadStatFile(dlg.FileName);
}

void TFrmStatistics::SavebtnClick()
{
    TDialogParentScope dialogs(this);
    TSaveDialog dlg(this, QStringLiteral("SaveDialog1"));
    dlg.InitialDir = StatisticDialogFolder(ini::STATISTIC::STATISTICPATH.Read(IniFile()));
    if (!executeSave(dlg))
        return;
    storeSetting(ini::STATISTIC::STATISTICPATH.Key, folderOf(dlg.FileName));
    // The workbook replaces an older file only once it is whole.
    if (isXls(dlg.FileName))
        SaveToExcel(dlg.FileName);
    else
        SaveStatistics(dlg.FileName);
}

void TFrmStatistics::SaveContinuebtnClick()
{
    // A table without a file yet is saved under a name the operator chooses.
    if (PCGridFname.isEmpty()) {
        SavebtnClick();
        return;
    }
    TDialogParentScope dialogs(this);
    SaveStatistics(PCGridFname);
}

void TFrmStatistics::LoadStatFile(const QString &fname)
{
    QStringList lines;
    if (fname.isEmpty())
        return;
    QString error;
    if (!LoadStatLines(fname, lines, &error)) {
        ShowMessage(error);
        return;
    }
    QWidget *page = StatPageControl->currentWidget();
    if (page == DotMessPage) {
        // The rows up to the page's bound are taken; the operator is told
        // when the page takes no more.
        const QList<TSampleFileRow> rows = ReadSampleLines(lines);
        if (insertSampleRows(rows) < rows.size())
            pageFull();
    } else if (page == SeriesPage || page == LinePage) {
        TStringGrid *g = page == SeriesPage ? SeriesGrid : LineGrid;
        (page == SeriesPage ? Jobnamelabel : LineJobNameLabel)->setText(StatFileLabel(fname));
        TStatTable t = GridTable(g);
        const int next = FillTableFromLines(t, lines);
        for (int r = t.RowCount(); r < g->RowCount(); ++r)
            for (int c = 0; c < g->ColCount(); ++c)
                g->SetCell(c, r, QString());
        SetGridTable(g, t);
        g->setCurrentCell(std::min(next, g->RowCount() - 1), 0);
    } else if (page == PCPage) {
        // A file of another kind would lose its columns at the next row's end.
        const QString problem = PCFileProblem(lines, PCGrid->ColCount());
        if (!problem.isEmpty()) {
            ShowMessage(QStringLiteral("\"%1\" is no production-control file: %2").arg(fname, problem));
            return;
        }
        PCGridFname = fname;
        PCJobnameLabel->setText(StatFileLabel(fname));
        TStatTable t(PCGrid->ColCount(), 0);
        QVector<double> ref, tol;
        const int next = LoadPCTable(t, lines, ref, tol);
        for (int c = 0; c < int(PCRef.size()); ++c) {
            PCRef[size_t(c)] = c < ref.size() ? ref[c] : 0;
            PCTol[size_t(c)] = c < tol.size() ? tol[c] : 0;
        }
        for (int r = t.RowCount(); r < PCGrid->RowCount(); ++r)
            for (int c = 0; c < PCGrid->ColCount(); ++c)
                PCGrid->SetCell(c, r, QString());
        SetGridTable(PCGrid, t);
        PCGrid->setCurrentCell(std::min(next, PCGrid->RowCount() - 1), 0);
        // References that are no number count as none: the operator is told which.
        if (const QStringList bad = PCReferenceProblems(t); !bad.isEmpty())
            ShowMessage(PCReferenceProblemsMessage(QLatin1Char('"') + fname + QLatin1Char('"'), bad));
        // A page saved in the other unit is shown in this one; a file that
        // names no unit (one of before) is taken in the unit shown.
        pcUnit_ = PCUnitOf(t, ReliefUnitsOf(FrmMain ? FrmMain->Units : 0));
        PCGrid->SetCell(PCUnitCol, 1, QString());
        followPCUnit();
    }
    // The statistics under the table, and the sample's chart, are those of
    // the rows the page holds now.
    rowsChanged(true);
}

bool TFrmStatistics::SaveStatistics(const QString &fname)
{
    QWidget *page = StatPageControl->currentWidget();
    QStringList lines;
    if (page == DotMessPage)
        lines = SampleFileLines(GridTable(MessTabelle));
    else if (page == ReliefMessPage)
        lines = ReliefFileLines(reliefLists());
    else if (page == PCPage) {
        // The file names the unit of its gauge columns.
        followPCUnit();
        lines = pcFileLines(GridTable(PCGrid));
    } else if (TStringGrid *g = activeGrid())
        lines = GridFileLines(GridTable(g));
    else
        return false;
    QString error;
    if (!SaveStatLines(fname, lines, &error)) {
        ShowMessage(error);
        return false;
    }
    namespace S = ini::STATISTIC;
    if (page == SeriesPage) {
        storeSetting(S::LASTFILE.Key, fname);
        Jobnamelabel->setText(StatFileLabel(fname));
    } else if (page == LinePage) {
        storeSetting(S::LASTFILELINE.Key, fname);
        LineJobNameLabel->setText(StatFileLabel(fname));
    } else if (page == PCPage) {
        // The page has one file: the row ends and Save + Continue write the one saved last.
        PCGridFname = fname;
        storeSetting(S::LASTFILEPC.Key, fname);
        PCJobnameLabel->setText(StatFileLabel(fname));
    }
    return true;
}

bool TFrmStatistics::SaveToExcel(const QString &fname)
{
    QWidget *page = StatPageControl->currentWidget();
    TStatTable t;
    if (page == ReliefMessPage) {
        t = ReliefExportTable(reliefLists());
        SetGridTable(SelvoGrid, t);
    } else if (TStringGrid *g = activeGrid()) {
        t = GridTable(g);
    } else {
        return false;
    }
    try {
        SaveStatTableXls(fname, StatPageControl->tabText(StatPageControl->currentIndex()), t);
    } catch (const Exception &e) {
        ShowMessage(e.Message());
        return false;
    }
    return true;
}

void TFrmStatistics::LoadRefCurveClick()
{
    TDialogParentScope dialogs(this);
    TOpenDialog dlg(this, QStringLiteral("OpenDialog2"));
    dlg.Filter = kTextFilter;
    dlg.InitialDir = StatisticDialogFolder(ini::STATISTIC::STATREFPATH.Read(IniFile()));
    if (!dlg.Execute())
        return;
    storeSetting(ini::STATISTIC::STATREFPATH.Key, folderOf(dlg.FileName));
    QStringList lines;
    QString error;
    if (!LoadStatLines(dlg.FileName, lines, &error)) {
        ShowMessage(error);
        return;
    }
    Series2->clear();
    for (int r = 1; r < REFTabelle->RowCount(); ++r) {
        REFTabelle->SetCell(0, r, QString());
        REFTabelle->SetCell(1, r, QString());
    }
    REFTabelle->SetRowCount(2);
    for (const TRefCurvePoint &p : ReadRefCurveLines(lines)) {
        Series2->append(p.X, p.Y);
        const int r = REFTabelle->RowCount() - 1;
        REFTabelle->SetCell(0, r, p.Patch);
        REFTabelle->SetCell(1, r, p.Ref);
        REFTabelle->SetRowCount(r + 2);
        REFTabelle->SetCell(0, r + 1, QString());
        REFTabelle->SetCell(1, r + 1, QString());
    }
    // The chart keeps its points in ascending x.
    CopyTableToChart(REFTabelle, 1);
    REFTabelle->setCurrentCell(1, 0);
}

void TFrmStatistics::REFSavebtnClick()
{
    TDialogParentScope dialogs(this);
    TSaveDialog dlg(this, QStringLiteral("SaveDialog2"));
    dlg.InitialDir = StatisticDialogFolder(ini::STATISTIC::STATREFPATH.Read(IniFile()));
    if (executeSave(dlg)) {
        storeSetting(ini::STATISTIC::STATREFPATH.Key, folderOf(dlg.FileName));
        const TStatTable t = GridTable(REFTabelle);
        if (isXls(dlg.FileName)) {
            try {
                StatDatenInXLSDateiUebertragen(dlg.FileName, t, REFTabelle->FixedRows());
            } catch (const Exception &e) {
                ShowMessage(e.Message());
            }
        } else {
            QString error;
            if (!SaveStatLines(dlg.FileName, RefCurveFileLines(t), &error))
                ShowMessage(error);
        }
    }
    CopyTableToChart(REFTabelle, 1);
}

void TFrmStatistics::NewREFbtnClick()
{
    Series2->clear();
    for (int r = 1; r < REFTabelle->RowCount(); ++r) {
        REFTabelle->SetCell(0, r, QString());
        REFTabelle->SetCell(1, r, QString());
    }
    REFTabelle->SetRowCount(2);
    REFTabelle->SetFixedRows(1);
    REFTabelle->setCurrentCell(1, 0);
    Messchart->update();
}

void TFrmStatistics::SaveCloseNewbtnClick()
{
    TDialogParentScope dialogs(this);
    // A shift whose table could not be saved is not closed: nothing is cleared.
    if (!PCGridFname.isEmpty() && !SaveStatistics(PCGridFname))
        return;
    // Rows no file keeps are the operator's to choose: Yes saves them under
    // a name of their own, No leaves them, Cancel (or a save not made) stays.
    if (PCGridFname.isEmpty() && PCRowsHeld() > 0) {
        const int answer =
            MessageBox(QStringLiteral("The production-control table holds %1 measured rows that no file keeps.\n\nYes: "
                                      "save them first. No: start the new file without them. Cancel: nothing changes.")
                           .arg(PCRowsHeld()),
                       QStringLiteral("KAVR³PRO"), MB_YESNOCANCEL | MB_ICONWARNING);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES) {
            SavebtnClick();
            if (PCGridFname.isEmpty())
                return;
        }
    }
    const QString answer = InputBox(QStringLiteral("Enter new File name"), QStringLiteral("Save Shift data as: "),
                                    ShiftFileProposal(plat::Now()));
    QString path, message;
    if (!ShiftFilePath(JobStatisticsFolder(), answer, path, message)) {
        ShowMessage(message);
        return;
    }
    PCGridFname = path;
    PCJobnameLabel->setText(StatFileLabel(path));
    for (int r = 2; r < PCGrid->RowCount(); ++r)
        for (int c = 0; c < PCGrid->ColCount(); ++c)
            PCGrid->SetCell(c, r, QString());
    PCGrid->SetRowCount(3);
    PCGrid->setCurrentCell(2, 0);
    storeSetting(ini::STATISTIC::LASTFILEPC.Key, path);
    SaveStatistics(path);
    rowsChanged(); // no statistic of the closed shift stays under the empty table
}

QStringList TFrmStatistics::pcFileLines(TStatTable t) const
{
    t.SetCell(PCUnitCol, 1, PCUnitText(pcUnit_ >= 0 ? pcUnit_ : ReliefUnitsOf(FrmMain ? FrmMain->Units : 0)));
    return GridFileLines(t);
}

bool TFrmStatistics::pageTakes(const TStringGrid *g, const TStatTable &t)
{
    if (StatPageFits(g == PCGrid ? pcFileLines(t) : GridFileLines(t)))
        return true;
    pageFull(StatPageBytesFullMessage());
    return false;
}

bool TFrmStatistics::pageTakesCell(const TStringGrid *g, int c, int r, const QString &text)
{
    TStatTable after = GridTable(g);
    after.SetCell(c, r, text);
    return pageTakes(g, after);
}

int TFrmStatistics::PCRowsHeld() const
{
    int n = 0;
    for (int r = 2; r < PCGrid->RowCount(); ++r)
        for (int c = 0; c < PCGrid->ColCount(); ++c)
            if (!PCGrid->Cell(c, r).isEmpty()) {
                ++n;
                break;
            }
    return n;
}
