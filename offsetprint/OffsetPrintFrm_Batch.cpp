// Batch exports of a whole folder of patches into one spreadsheet per patch
// kind, the export of the page on view and the colour view.
#include "OffsetPrintFrm.h"

#include "Application.h"
#include "Canvas.h"
#include "Controls.h"
#include "DateFormats.h"
#include "Dialogs.h"
#include "SettingStore.h"
#include "Myimage.h"
#include "OffsetLogic.h"
#include "Paths.h"
#include "Preview.h"
#include "Profile.h"
#include "Runtime.h"
#include "SysUtils.h"
#include "TextFiles.h"
#include "XLSDateiUnit.h"
#include "main.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTabWidget>

void TFrmOffset::RunBatch(QListWidget *list, QChar letter, int GaugeMax, const QByteArray &header,
                          const std::function<QByteArray(int i, const QString &entry)> &block)
{
    // TBusy keeps the window's commands off for the whole batch, so the analysis handlers called
    // per entry see Busy() true; AnalysebtnClick, for one, then skips its own warning when a step
    // read nothing.
    TBusy busy(*this);
    if (FrmPreview)
        FrmPreview->VideoStatus = 4;
    Gauge1->setValue(0);
    // An empty list returns before the name is checked: no file is written and the gauge stays at
    // 0.
    if (list->count() == 0)
        return;
    // The sheet's name is made from the typed base name, as the patches' are.
    if (!offset::ValidBaseName(FileName->text())) {
        MessageBox(offset::BaseNameRefusal(FileName->text()), Application.GetTitle(), MB_OK | MB_ICONWARNING);
        return;
    }
    // GaugeMax comes from the caller and matches the values its block sets: the list count for
    // tint and line, eight per entry for solid.
    Gauge1->setRange(0, GaugeMax);
    const QString file = offset::BatchFileName(DirEdit->text(), letter, FileName->text());
    // The sheet is made in memory and replaces an older file only when every
    // patch went through: a patch that cannot be read leaves the old sheet.
    try {
        // The header goes first, then each entry's block in list order, then the end-of-file
        // record.
        QByteArray out = header;
        for (int i = 0; i < list->count(); ++i) {
            const QString entry = list->item(i)->text();
            LoadPatch(entry);
            ShowThumbnail(FrmMain->iBild);
            out += block(i, entry);
        }
        out += MakeXlsEof();
        SaveXlsSheet(file, out);
    } catch (const Exception &e) {
        // The gauge is filled on failure too, so it never stays half-way after the message.
        Gauge1->setValue(Gauge1->maximum());
        MessageBox(e.Message(), Application.GetTitle(), MB_OK | MB_ICONERROR);
        return;
    }
    Gauge1->setValue(Gauge1->maximum());
}

namespace {

// The first seven cells of row 0; BatchHeader puts them at columns 1..7, behind "Imagefile".
QStringList HeaderCells(const TStringGrid &grid)
{
    QStringList cells;
    for (int c = 0; c < 7; ++c)
        cells << grid.Cell(c, 0);
    return cells;
}

} // namespace

void TFrmOffset::AnalyzeAllbtnClick()
{
    const auto perEntry = [this](int i, const QString &entry) {
        SelectEntryChannel(entry);
        FrmMain->DrawImg(FrmMain->iBild, 3);
        AnalysebtnClick();
        Gauge1->setValue(i);
        // Each tint entry gets a block 16 rows apart: entry 0 starts at row 1, entry 2 at row 33.
        return offset::GridBlock(16 * i + 1, Resgrid->ColCount(), Resgrid->RowCount(),
                                 [this](int c, int r) { return Resgrid->Cell(c, r); }, entry);
    };
    RunBatch(TintList, u'T', TintList->count(), offset::BatchHeader(HeaderCells(*Resgrid), true), perEntry);
}

void TFrmOffset::LineAllbtnClick()
{
    // LineHeader runs before HeaderCells reads LWGrid's row 0, so the header is read after it.
    LineHeader();
    // `first` is captured by reference and moved on after each block, because line grids differ in
    // length: a 10-row grid at row 1 puts the next block at row 26.
    int first = 1;
    const auto perEntry = [this, &first](int i, const QString &entry) {
        SelectEntryChannel(entry);
        FrmMain->DrawImg(FrmMain->iBild, 3);
        LineWidthbtnClick();
        Gauge1->setValue(i);
        const int rows = LWGrid->RowCount();
        QByteArray b = offset::GridBlock(first, LWGrid->ColCount(), rows,
                                         [this](int c, int r) { return LWGrid->Cell(c, r); }, entry);
        first = offset::NextBlockRow(first, rows, 25);
        return b;
    };
    RunBatch(LineList, u'L', LineList->count(), offset::BatchHeader(HeaderCells(*LWGrid), false), perEntry);
}

void TFrmOffset::MottleAllbtnClick()
{
    const auto perEntry = [this](int i, const QString &entry) {
        std::vector<double> values;
        // Each solid patch is measured under all eight ImgGrp settings. The blocker keeps the
        // group's own change handler from running, so only MottlebtnClick measures. The gauge runs
        // from 0 to 8n-1 under a maximum of 8n.
        for (int k = 0; k < 8; ++k) {
            {
                const QSignalBlocker quiet(ImgGrp);
                ImgGrp->SetItemIndex(k);
            }
            MottlebtnClick();
            values.push_back(myMottle);
            Gauge1->setValue(k + 8 * i);
        }
        return offset::MottleRow(i, entry, values);
    };
    // ImgGrp's item texts give one header column for each value MottleRow writes.
    RunBatch(SolidList, u'S', 8 * SolidList->count(), offset::BatchHeader(ImgGrp->Items(), true), perEntry);
}

void TFrmOffset::ExcelbtnClick()
{
    TBusy busy(*this);
    // The folder of the last successful export is where the dialog starts; without one,
    // OFFSETReports under the home folder is used and created if missing.
    const QString fn = GetPrivateProfileString(QStringLiteral("KAVR3PRINT"), QStringLiteral("FN"), QString(), 255,
                                               FrmMain->cf_inifile);
    if (!fn.isEmpty()) {
        exelsavedlg->InitialDir = plat::FromIniPath(fn);
    } else {
        exelsavedlg->InitialDir = FrmMain->HomeDir + QStringLiteral("/OFFSETReports");
        if (!DirectoryExists(exelsavedlg->InitialDir))
            ForceDirectories(exelsavedlg->InitialDir);
    }
    const int page = Offsetpages->currentIndex();
    exelsavedlg->FileName = offset::ExportName(plat::DateTimeToStr(plat::Now()), page);
    if (!exelsavedlg->Execute())
        return;
    const QString file = exelsavedlg->FileName;
    // Pages 2 and 3 export their grid; every page also saves the input picture as a PNG beside it.
    try {
        if (page == 2)
            SaveGridToXls(file, *Resgrid);
        else if (page == 3)
            SaveGridToXls(file, *LWGrid);
        // The PNG name is the chosen name minus its last four characters (an extension such as
        // ".xls"), plus ".png".
        SaveBitmapAsPng(FrmMain->iBild, file.left(std::max<qsizetype>(0, file.size() - 4)) + QStringLiteral(".png"));
    } catch (const Exception &e) {
        MessageBox(e.Message(), Application.GetTitle(), MB_OK | MB_ICONERROR);
        return;
    }
    // The folder is stored only after both files were written, so a failed export keeps the
    // earlier folder.
    StoreSetting(FrmMain->cf_inifile, QStringLiteral("KAVR3PRINT"), QStringLiteral("FN"), ExtractFilePath(file));
}

void TFrmOffset::SpeedButton1Click()
{
    LChImage(FrmMain->iBild, FrmMain->rBild);
    // The result in rBild is drawn at the origin of the 4Color page picture, which the main window
    // then shows again.
    FrmMain->Img4ColorPicture.Canvas().Draw(0, 0, FrmMain->rBild);
    FrmMain->RefreshPageImage(FrmMain->Img4ColorPicture);
}
