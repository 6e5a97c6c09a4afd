// The shift file: open, save, a new shift, and the XLS export of the grid.
#include "JobStat.h"

#include "AtomicFile.h"
#include "Controls.h"
#include "MatRefFrm.h"
#include "DateFormats.h"
#include "Dialogs.h"
#include "GridToXLS.h"
#include "IniLayout.h"
#include "Paths.h"
#include "Settings.h"
#include "TextFiles.h"
#include "main.h"
#include "mymath.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

jobstat::TShift TJobStatFrm::CurrentShift() const
{
    jobstat::TShift s;
    s.Layout = Layout();
    for (int r = 0; r < ValGrid->RowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < s.Layout.ColCount(); ++c)
            row << ValGrid->Cell(c, r);
        s.Rows << row;
        s.Masks << ValGridTolMask.value(r);
    }
    return s;
}

bool TJobStatFrm::AnyValue() const
{
    for (int r = 0; r < ValGrid->RowCount(); ++r)
        for (int c = 0; c < ValGrid->ColCount(); ++c)
            if (!ValGrid->Cell(c, r).isEmpty())
                return true;
    return false;
}

bool TJobStatFrm::SaveStatistics(const QString &afile)
{
    if (afile.isEmpty()) {
        if (!AnyValue())
            return true;
        MessageBox(QStringLiteral("No shift is open to keep the rows of the shift log: start a shift with Save + "
                                  "Close + New to keep them."),
                   QStringLiteral("KAVR³PRO"), MB_OK | MB_ICONWARNING);
        return false;
    }
    QString why;
    if (!plat::WriteFileAtomic(afile, jobstat::ShiftFileBytes(CurrentShift()), &why)) {
        MessageBox(QStringLiteral("The shift file \"%1\" cannot be written: %2").arg(afile, why),
                   QStringLiteral("KAVR³PRO"), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

bool TJobStatFrm::CloseShift()
{
    if (!SaveStatistics(fname)) {
        // Its rows are the only copy: the shift stays open, in its columns.
        if (FrmSettings && Layout() != gridLayout_) {
            ShowLayoutInSettings(gridLayout_);
            MessageBox(QStringLiteral("The shift \"%1\" stays open with its columns until its file can be saved.")
                           .arg(fname),
                       QStringLiteral("KAVR³PRO"), MB_OK | MB_ICONWARNING);
        }
        SetRefs();
        return false;
    }
    fname.clear();
    fnamelabel->setText(QStringLiteral("- - -"));
    StatusBar1->clearMessage();
    SetTabs();
    return true;
}

void TJobStatFrm::SaveContinuebtnClick() { SaveStatistics(fname); }

void TJobStatFrm::SetShiftName(const QString &path)
{
    fname = path;
    StatusBar1->showMessage(path);
    fnamelabel->setText(ExtractFileName(path));
    ini::VOZAZUZEV::LASTSHIFT.Write(IniFile(), path);
}

void TJobStatFrm::ShowLayoutInSettings(const jobstat::TLayout &l)
{
    FrmSettings->JRNumber->SetValue(l.JR);
    FrmSettings->THNumber->SetValue(l.T);
    FrmSettings->JR3DNum->SetValue(l.D);
}

void TJobStatFrm::ApplyShift(const jobstat::TShift &s)
{
    if (FrmSettings)
        ShowLayoutInSettings(s.Layout);
    SetTabs();
    lineactive = false;
    const int cols = ValGrid->ColCount();
    ValGrid->SetRowCount(std::max<int>(1, int(s.Rows.size())));
    ValGridTolMask.fill(0);
    ValGridTolMask.resize(ValGrid->RowCount());
    for (int r = 0; r < s.Rows.size(); ++r) {
        for (int c = 0; c < cols; ++c)
            ValGrid->Cells(c, r) = s.Rows[r].value(c);
        ValGridTolMask[r] = s.Masks.value(r);
    }
    SetRefs(); // the ruling heading names the unit of the rows read
    ValGrid->viewport()->update();
}

bool TJobStatFrm::LoadShiftFile(const QString &fileName)
{
    QStringList lines;
    QString why;
    jobstat::TShift s;
    if (!plat::ReadTextLines(fileName, lines, jobstat::ShiftFileBound, nullptr, &why) ||
        !jobstat::ParseShift(lines, s, &why)) {
        MessageBox(QStringLiteral("The shift file \"%1\" cannot be opened: %2").arg(fileName, why),
                   QStringLiteral("KAVR³PRO"), MB_OK | MB_ICONERROR);
        return false;
    }
    ApplyShift(s);
    SetShiftName(fileName);
    return true;
}

void TJobStatFrm::OpenfilebtnClick()
{
    // The shift that is open is kept before another is opened; one that
    // cannot be saved stays open with its rows.
    if (!SaveStatistics(fname))
        return;
    const bool wasActive = lineactive;
    lineactive = false;
    QRCodeFound = false;
    Referencebx->setCurrentIndex(-1);
    ReferencebxChange();
    TOpenDialog dlg(this, QStringLiteral("OpenDialog1"));
    dlg.Filter = QStringLiteral("SHIFT FILES|*.txt");
    dlg.DefaultExt = QStringLiteral("txt");
    dlg.InitialDir = StatFolder();
    if (dlg.Execute() && !dlg.FileName.isEmpty()) {
        if (!LoadShiftFile(dlg.FileName))
            lineactive = wasActive; // the shift that was open stays as it was
    } else {
        lineactive = wasActive;
    }
    QRCodebtn->setEnabled(!Operatorbox->currentText().isEmpty());
    NewPlatebtn->setEnabled(Ready());
    Deletebtn->setEnabled(true);
    Excelbtn->setEnabled(true);
    SaveContinuebtn->setEnabled(true);
    ClearOperatorWhenEditable();
    FocusOperatorOrReference();
    const int last = ValGrid->RowCount() - 1;
    ValGrid->setCurrentCell(last, std::max(ValGrid->Col(), 0));
    lineactive = true;
}

void TJobStatFrm::SaveCloseNewbtnClick()
{
    // A shift whose file could not be saved is not closed: its rows stay.
    if (!SaveStatistics(fname))
        return;
    const QString proposal = jobstat::NewShiftName(plat::Now());
    QString answer = proposal;
    // Cancel keeps the open shift open.
    if (!InputQuery(QStringLiteral("Enter new File name"), QStringLiteral("Save NEW Shift data as: "), answer))
        return;
    const QString folder = StatFolder();
    if (!plat::IsPlainName(answer)) {
        MessageBox(QStringLiteral("\"%1\" is no plain file name: a shift file name holds no folder, no \"..\" and no "
                                  "control characters.")
                       .arg(answer),
                   QStringLiteral("KAVR³PRO"), MB_OK | MB_ICONWARNING);
    } else if (!DirectoryExists(folder) && !ForceDirectories(folder)) {
        MessageBox(QStringLiteral("The statistics folder \"%1\" cannot be created.").arg(folder),
                   QStringLiteral("KAVR³PRO"), MB_OK | MB_ICONERROR);
    } else {
        const QString path = plat::JoinPath(folder, answer + QStringLiteral(".txt"));
        if (FileExists(path)) {
            ShowMessage(QStringLiteral("File Exists - please select another file name!"));
        } else {
            // The new file first: the grid is emptied only when the new shift
            // has its file, so a failure leaves the open shift as it was.
            jobstat::TShift empty;
            empty.Layout = Layout();
            empty.Rows << QStringList();
            empty.Masks << 0;
            QString why;
            if (!plat::WriteFileAtomic(path, jobstat::ShiftFileBytes(empty), &why)) {
                MessageBox(QStringLiteral("The shift file \"%1\" cannot be written: %2").arg(path, why),
                           QStringLiteral("KAVR³PRO"), MB_OK | MB_ICONERROR);
            } else {
                const bool active = lineactive;
                lineactive = false;
                ValGrid->ClearCells();
                ValGrid->SetRowCount(1);
                ValGridTolMask.fill(0);
                ValGridTolMask.resize(1);
                lineactive = active;
                SetShiftName(path);
            }
        }
    }
    Referencebx->setCurrentIndex(-1);
    ReferencebxChange();
    ClearOperatorWhenEditable();
    QRCodebtn->setEnabled(!Operatorbox->currentText().isEmpty());
    NewPlatebtn->setEnabled(Ready());
    Deletebtn->setEnabled(true);
    Excelbtn->setEnabled(true);
    SaveContinuebtn->setEnabled(true);
    ValGrid->setCurrentCell(std::max(ValGrid->Row(), 0), 4);
    FocusOperatorOrReference();
}

// ---- XLS ------------------------------------------------------------------------------------

bool TJobStatFrm::JobStatXLSCell(int ACol, int ARow, QString &text, QColor &colour, double &value)
{
    colour = QColor(255, 255, 255);
    text.clear();
    value = 0;
    if (ARow < 0) {
        text = MessGrid->Cell(ACol, 0);
        return true;
    }
    if (ARow > ValGrid->RowCount())
        return true;
    const int r = ARow - 1;
    text = ValGrid->Cell(ACol, r);
    value = ParseValueText(text);
    const jobstat::TLayout l = Layout();
    // An empty value cell stays empty in the sheet rather than reading 0.
    if (ACol >= 3 && ACol < l.B() + 2 * l.T && !text.isEmpty()) {
        if (r >= 0 && r < ValGridTolMask.size() && ACol < 32 && (ValGridTolMask[r] >> ACol & 1))
            colour = QColor(255, 0, 0);
        return false;
    }
    return true;
}

void TJobStatFrm::ExcelbtnClick()
{
    const QString folder = plat::JoinPath(TFrmMatRef::ProgramFolder(), QStringLiteral("Reports/EXCEL"));
    if (!DirectoryExists(folder))
        ForceDirectories(folder);
    TSaveDialog dlg(this, QStringLiteral("SaveDialog1"));
    dlg.Title = QStringLiteral("VOZAZuzev");
    dlg.Filter = QStringLiteral("EXCEL File|*.xls");
    dlg.DefaultExt = QStringLiteral("xls");
    dlg.Options = ofOverwritePrompt;
    dlg.InitialDir = folder;
    const QString shift = ExtractFileName(fname);
    dlg.FileName = shift.left(std::max<int>(0, int(shift.size()) - 4)) + QStringLiteral(".XLS");
    if (!dlg.Execute() || dlg.FileName.isEmpty())
        return;
    TGridToXLS xls;
    xls.WorksheetName = fnamelabel->text();
    xls.ExportHeader = true;
    xls.Grid = ValGrid;
    // One more row for the export, so the exporter's rows 1..RowCount-1 cover every plate.
    const bool active = lineactive;
    lineactive = false;
    const int rows = ValGrid->RowCount();
    ValGrid->SetRowCount(rows + 1);
    struct Restore {
        TStringGrid *g;
        int rows;
        bool &flag;
        bool active;
        ~Restore()
        {
            g->SetRowCount(rows);
            flag = active;
        }
    } restore{ValGrid, rows, lineactive, active};
    xls.SaveToFile(dlg.FileName, [this](int c, int r, QString &t, QColor &col, double &v) {
        return JobStatXLSCell(c, r, t, col, v);
    });
}
