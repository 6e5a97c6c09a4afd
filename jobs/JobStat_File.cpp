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
#include "Profile.h"
#include "Settings.h"
#include "TextFiles.h"
#include "main.h"
#include "mymath.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include <cstdio>

jobstat::TShift TJobStatFrm::CurrentShift() const
{
    jobstat::TShift s;
    // The columns the rows are in, even while the settings already name others.
    s.Layout = gridLayout_;
    for (int r = 0; r < ValGrid->RowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < s.Layout.ColCount(); ++c)
            row << ValGrid->Cell(c, r);
        s.Rows << row;
        s.Masks << ValGridTolMask.value(r);
    }
    return s;
}

bool TJobStatFrm::WriteShift(const QString &file, QString *why) const
{
    // A folder removed or renamed during the shift is made again, as a new
    // shift makes it: the grid holds every row of the shift.
    const QString folder = ExtractFileDir(file);
    if (!folder.isEmpty() && !DirectoryExists(folder) && !ForceDirectories(folder)) {
        if (why)
            *why = QStringLiteral("its folder \"%1\" cannot be made").arg(folder);
        return false;
    }
    return plat::WriteFileAtomic(file, jobstat::ShiftFileBytes(CurrentShift()), why);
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
    if (!WriteShift(afile, &why)) {
        // Told once: the next save of the same rows (a new plate after a
        // row's end) fails for the same reason and would say it again.
        const QByteArray failure = afile.toUtf8() + '\n' + why.toUtf8() + '\n' +
                                   jobstat::ShiftFileBytes(CurrentShift());
        if (failure == saveFailureShown_)
            return false;
        saveFailureShown_ = failure;
        MessageBox(QStringLiteral("The shift file \"%1\" cannot be written: %2").arg(afile, why),
                   QStringLiteral("KAVR³PRO"), MB_OK | MB_ICONERROR);
        return false;
    }
    saveFailureShown_.clear();
    return true;
}

TJobStatFrm::TRowsKept TJobStatFrm::KeepRows()
{
    QString question;
    if (!fname.isEmpty()) {
        QString why;
        if (WriteShift(fname, &why))
            return TRowsKept::Saved;
        question = QStringLiteral("The shift file \"%1\" cannot be written: %2\n\nYes: keep its rows in a new shift.\n"
                                  "No: leave the rows it could not save.\nCancel: keep the shift open.")
                       .arg(fname, why);
    } else if (AnyValue()) {
        question = QStringLiteral("The shift log holds rows, but no shift is open to keep them.\n\nYes: start a shift "
                                  "with them.\nNo: leave them.\nCancel: go back to them.");
    } else {
        return TRowsKept::Saved; // nothing to keep
    }
    switch (MessageBox(question, QStringLiteral("KAVR³PRO"), MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES: return StartShift(true) == TNewShift::Started ? TRowsKept::NewShift : TRowsKept::Stay;
    case IDNO: return TRowsKept::Left;
    default: return TRowsKept::Stay;
    }
}

void TJobStatFrm::KeepRowsUnasked()
{
    QString why;
    const QByteArray bytes = jobstat::ShiftFileBytes(CurrentShift());
    if (!fname.isEmpty()) {
        if (WriteShift(fname, &why))
            return;
        std::fprintf(stderr, "KAVR3PRO: the shift file \"%s\" cannot be written: %s\n", qUtf8Printable(fname),
                     qUtf8Printable(why));
    } else if (!AnyValue()) {
        return;
    }
    const QString name = jobstat::KeptRowsName(fname, plat::Now());
    for (const QString &folder : KeptRowsFolders()) {
        QString path = plat::JoinPath(folder, name + QStringLiteral(".txt"));
        for (int i = 2; FileExists(path); ++i)
            path = plat::JoinPath(folder, name + QStringLiteral(" (%1).txt").arg(i));
        if ((!DirectoryExists(folder) && !ForceDirectories(folder)) || !plat::WriteFileAtomic(path, bytes, &why))
            continue;
        std::fprintf(stderr, "KAVR3PRO: the shift log's rows are kept in \"%s\"\n", qUtf8Printable(path));
        // Noted for the next start beside the settings file, not in it (its
        // code page would lose letters of the path, and a damaged one is
        // left as it is), else in the home folder, else beside the kept
        // file, where the start looks too.
        if (!jobstat::NoteKeptRows(IniFile(), path, &why))
            std::fprintf(stderr, "KAVR3PRO: the next start cannot be told where (%s); the rows were:\n%s\n",
                         qUtf8Printable(why), bytes.constData());
        return;
    }
    // Nowhere to keep them: the system's log is the last place they go to.
    std::fprintf(stderr, "KAVR3PRO: the shift log's rows cannot be kept in any file (%s); they were:\n%s\n",
                 qUtf8Printable(why), bytes.constData());
}

QStringList TJobStatFrm::KeptRowsFolders() const
{
    // Where the operator looks for shift files first, then folders that are
    // there whatever the settings say.
    QStringList folders{StatFolder(), TFrmMatRef::ProgramFolder(), QDir::homePath(), QDir::tempPath()};
    folders.removeDuplicates();
    return folders;
}

void TJobStatFrm::TellKeptRows()
{
    const QString ini = IniFile();
    // The notes are beside the settings file or in the home folder, or, when
    // neither took one, beside the kept file.
    QStringList kept = jobstat::TakeKeptRowsNotes(ini, KeptRowsFolders());
    // Where an earlier run noted them, in the settings file.
    if (const QString old = ini::VOZAZUZEV::KEPTROWS.Read(ini); !old.isEmpty()) {
        if (!kept.contains(old))
            kept << old;
        WritePrivateProfileString(ini::VOZAZUZEV::Section, ini::VOZAZUZEV::KEPTROWS.Key, QString(), ini);
    }
    for (const QString &file : kept) {
        if (FileExists(file))
            MessageBox(QStringLiteral("When the program was last ended, the shift log held rows that no shift file "
                                      "could take. They are kept in \"%1\": open that file with Open in the shift "
                                      "log.")
                           .arg(file),
                       QStringLiteral("KAVR³PRO"), MB_OK | MB_ICONWARNING);
        else
            MessageBox(QStringLiteral("When the program was last ended, the shift log held rows that no shift file "
                                      "could take. They were kept in \"%1\", but that file is no longer there (a "
                                      "temporary folder may have been emptied since).")
                           .arg(file),
                       QStringLiteral("KAVR³PRO"), MB_OK | MB_ICONWARNING);
    }
}

bool TJobStatFrm::CloseShift()
{
    if (KeepRows() == TRowsKept::Stay) {
        // The rows stay, in their columns.
        if (FrmSettings && Layout() != gridLayout_) {
            ShowLayoutInSettings(gridLayout_);
            MessageBox(fname.isEmpty()
                           ? QStringLiteral("The rows of the shift log stay with their columns until a shift keeps "
                                            "them or they are left.")
                           : QStringLiteral("The shift \"%1\" stays open with its columns until its file can be "
                                            "saved.")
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
    // Nothing writes into a shift that is closed.
    for (QPushButton *b : {AddMessbtn, NewPlatebtn, ZeroSelvobtn, Solidbtn, Reliefbtn, SaveContinuebtn})
        b->setEnabled(false);
    return true;
}

void TJobStatFrm::SaveContinuebtnClick()
{
    // Asked for: a failure is told, even one told before.
    saveFailureShown_.clear();
    SaveStatistics(fname);
}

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
    // The shift that is open is kept before another is opened; rows no file
    // takes are kept in a new shift or left, as the operator chooses.
    if (KeepRows() == TRowsKept::Stay)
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
    SaveContinuebtn->setEnabled(!fname.isEmpty());
    ClearOperatorWhenEditable();
    FocusOperatorOrReference();
    const int last = ValGrid->RowCount() - 1;
    ValGrid->setCurrentCell(last, std::max(ValGrid->Col(), 0));
    lineactive = true;
}

TJobStatFrm::TNewShift TJobStatFrm::StartShift(bool withRows)
{
    QString answer = jobstat::NewShiftName(plat::Now());
    if (!InputQuery(QStringLiteral("Enter new File name"), QStringLiteral("Save NEW Shift data as: "), answer))
        return TNewShift::Cancelled;
    const QString folder = StatFolder();
    if (!plat::IsPlainName(answer)) {
        MessageBox(QStringLiteral("\"%1\" is no plain file name: a shift file name holds no folder, no \"..\" and no "
                                  "control characters.")
                       .arg(answer),
                   QStringLiteral("KAVR³PRO"), MB_OK | MB_ICONWARNING);
        return TNewShift::Refused;
    }
    if (!DirectoryExists(folder) && !ForceDirectories(folder)) {
        MessageBox(QStringLiteral("The statistics folder \"%1\" cannot be created.").arg(folder),
                   QStringLiteral("KAVR³PRO"), MB_OK | MB_ICONERROR);
        return TNewShift::Refused;
    }
    const QString path = plat::JoinPath(folder, answer + QStringLiteral(".txt"));
    if (FileExists(path)) {
        ShowMessage(QStringLiteral("File Exists - please select another file name!"));
        return TNewShift::Refused;
    }
    // The new file first: the grid changes only when the new shift has its
    // file, so a failure leaves everything as it was.
    jobstat::TShift shift;
    if (withRows) {
        shift = CurrentShift();
    } else {
        shift.Layout = Layout();
        shift.Rows << QStringList();
        shift.Masks << 0;
    }
    QString why;
    if (!plat::WriteFileAtomic(path, jobstat::ShiftFileBytes(shift), &why)) {
        MessageBox(QStringLiteral("The shift file \"%1\" cannot be written: %2").arg(path, why),
                   QStringLiteral("KAVR³PRO"), MB_OK | MB_ICONERROR);
        return TNewShift::Refused;
    }
    if (!withRows) {
        const bool active = lineactive;
        lineactive = false;
        ValGrid->ClearCells();
        ValGrid->SetRowCount(1);
        ValGridTolMask.fill(0);
        ValGridTolMask.resize(1);
        lineactive = active;
    }
    SetShiftName(path);
    return TNewShift::Started;
}

void TJobStatFrm::SaveCloseNewbtnClick()
{
    // The open shift is kept first; rows no file takes go into the new shift
    // or are left, as the operator chooses, and Cancel keeps all as it was.
    const TRowsKept kept = KeepRows();
    if (kept == TRowsKept::Stay)
        return;
    if (kept != TRowsKept::NewShift && StartShift(false) == TNewShift::Cancelled)
        return; // the shift that is open stays open
    Referencebx->setCurrentIndex(-1);
    ReferencebxChange();
    ClearOperatorWhenEditable();
    QRCodebtn->setEnabled(!Operatorbox->currentText().isEmpty());
    NewPlatebtn->setEnabled(Ready());
    Deletebtn->setEnabled(true);
    Excelbtn->setEnabled(true);
    SaveContinuebtn->setEnabled(!fname.isEmpty());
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
