// The shift log's rows: new plate, measured values from the main window and
// the dial gauge, the tolerance marks, the row's end, QR codes and deletion.
#include "JobStat.h"

#include "Application.h"
#include "Controls.h"
#include "DateFormats.h"
#include "Dialogs.h"
#include "GaugeRelief.h"
#include "IniLayout.h"
#include "MatRefFrm.h"
#include "MeasuringCursor.h"
#include "AtomicFile.h"
#include "Paths.h"
#include "Profile.h"
#include "RS.h"
#include "Settings.h"
#include "Analyze_Model.h"
#include "main.h"
#include "PageTable.h"
#include "main_Peers.h"
#include "mymath.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <algorithm>

QVector<qint32> ValGridTolMask;
std::function<QString(double &)> TJobStatFrm::GaugeReading;

namespace {

// Paints a cell out of tolerance light red.
class TolCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int r = index.row(), c = index.column();
        const bool red = r >= 0 && r < ValGridTolMask.size() && c < 32 && (ValGridTolMask[r] >> c & 1) &&
                         !index.data().toString().isEmpty();
        if (!red) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        painter->fillRect(option.rect, QColor(255, 128, 128));
        painter->setFont(option.font);
        painter->setPen(Qt::black);
        const QFontMetrics fm(option.font);
        painter->drawText(option.rect.topLeft() + QPoint(2, 5 + fm.ascent()), index.data().toString());
        if (option.state & QStyle::State_HasFocus)
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

// Clears the flag when the row's end is over, however it ends.
struct Busy {
    bool &flag;
    explicit Busy(bool &f) : flag(f) { flag = true; }
    ~Busy() { flag = false; }
};

QString JobImgFolder() { return plat::JoinPath(TFrmMatRef::ProgramFolder(), QStringLiteral("JOBIMG")); }

// The folder the value pictures go to, made when missing.
QString JobImgFile(const QString &name)
{
    const QString folder = JobImgFolder();
    if (!DirectoryExists(folder) && !ForceDirectories(folder))
        throw EFCreateError(QStringLiteral("Cannot create folder \"%1\".").arg(folder));
    return plat::JoinPath(folder, name);
}

} // namespace

void TJobStatFrm::InstallValGridPainter() { ValGrid->setItemDelegate(new TolCellDelegate(ValGrid)); }

void TJobStatFrm::EnsureMaskRows()
{
    if (ValGridTolMask.size() < ValGrid->RowCount())
        ValGridTolMask.resize(ValGrid->RowCount());
}

void TJobStatFrm::StampRow(int row)
{
    ValGrid->Cells(0, row) = plat::DateTimeToStr(plat::Now());
    ValGrid->Cells(1, row) = Operatorbox->currentText();
    ValGrid->Cells(2, row) = Referencebx->currentIndex() >= 0 ? Referencebx->currentText() : QString();
}

void TJobStatFrm::SetValGridTol(int ACol, int ARow)
{
    EnsureMaskRows();
    if (ARow < 0 || ARow >= ValGridTolMask.size() || ACol < 0 || ACol > 31)
        return;
    const std::optional<TMatRecord> ref = RowReference(ARow);
    const QString text = ValGrid->Cell(ACol, ARow);
    if (!ref || text.isEmpty())
        return;
    const jobstat::TLayout l = Layout();
    if (!jobstat::TargetOf(l, ACol, *ref).Compared)
        return;
    if (jobstat::CellOutOfTolerance(l, ACol, text, *ref))
        ValGridTolMask[ARow] |= qint32(1u << ACol);
    else
        ValGridTolMask[ARow] &= ~qint32(1u << ACol);
    ValGrid->viewport()->update();
}

// ---- new plate, measured values ----------------------------------------------------------

bool TJobStatFrm::NewPlatebtnClick()
{
    // A failed save has been shown; the plate still starts, and the rows stay
    // in the grid for the next save.
    SaveStatistics(fname);
    const int row = std::max(ValGrid->Row(), 0);
    ValGrid->setCurrentCell(row, 0);
    const int n = ValGrid->RowCount();
    // A finished plate is never begun again, with or without a time stamp.
    const bool newRow = n == 0 || !ValGrid->Cell(0, n - 1).isEmpty() || RowFinished(n - 1);
    if (newRow && n >= jobstat::MaxShiftRows) {
        // A row more and the shift file could not be opened again.
        MessageBox(QStringLiteral("The shift \"%1\" holds %2 plates, the most a shift file takes: please start a new "
                                  "shift with Save + Close + New.")
                       .arg(fname)
                       .arg(n),
                   QStringLiteral("KAVR³PRO"), MB_OK | MB_ICONWARNING);
        return false;
    }
    // A plate is stamped with its reference: none begins without one.
    if (Referencebx->currentIndex() < 0) {
        MessageBox(QStringLiteral("No reference is chosen: choose the plate's reference before New plate."),
                   QStringLiteral("KAVR³PRO"), MB_OK | MB_ICONWARNING);
        return false;
    }
    if (newRow)
        ValGrid->SetRowCount(n + 1);
    finishedRow_ = -1;
    const int last = ValGrid->RowCount() - 1;
    ValGrid->setCurrentCell(last, 0);
    EnsureMaskRows();
    ValGridTolMask[last] = 0;
    SetRefs(); // the plate's reference heads the columns from its start
    const bool ready = Ready();
    AddMessbtn->setEnabled(ready);
    ZeroSelvobtn->setEnabled(ready && Layout().T > 0);
    lineactive = true;
    SetMainPageAndType(false, true);
    if (FrmMain)
        FrmMain->PreviewbtnClick(this);
    QRCodeFound = false;
    return true;
}

QString TJobStatFrm::RowKey(int row) const
{
    return fname + QLatin1Char('\t') + ValGrid->Cell(0, row);
}

void TJobStatFrm::MarkPicture(const QString &file, int row)
{
    plat::SaveBytes(file + QStringLiteral(".row"), RowKey(row).toUtf8());
}

bool TJobStatFrm::PictureOfRow(const QString &file, int row) const
{
    if (row < 0 || row >= ValGrid->RowCount() || ValGrid->Cell(0, row).isEmpty())
        return false;
    QFile f(file + QStringLiteral(".row"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return QString::fromUtf8(f.read(64 * 1024)) == RowKey(row);
}

void TJobStatFrm::ToMeasuredRow()
{
    // Going back to the row is no row's end.
    const bool active = lineactive;
    lineactive = false;
    measuring_->Resume();
    const int last = ValGrid->RowCount() - 1;
    if (ValGrid->Row() != last)
        ValGrid->setCurrentCell(last, std::max(ValGrid->Col(), 0));
    lineactive = active;
}

bool TJobStatFrm::HasIdentifier(int row) const
{
    if (row < 0 || row >= ValGrid->RowCount() || ValGrid->Cell(ValGrid->ColCount() - 1, row).isEmpty())
        return false;
    return !(QRCodeFound && row == ValGrid->RowCount() - 1);
}

bool TJobStatFrm::RowFinished(int row) const
{
    return row >= 0 && (row == finishedRow_ || HasIdentifier(row));
}

bool TJobStatFrm::PlateFinished()
{
    if (!RowFinished(ValGrid->RowCount() - 1))
        return false;
    StatusBar1->showMessage(QStringLiteral("This plate is finished: New plate begins the next one."), 5000);
    return true;
}

void TJobStatFrm::AddMessbtnClick()
{
    AddMessbtn->setEnabled(false);
    ToMeasuredRow();
    // The button comes back whatever the value did, unless the value ended
    // the plate: a finished plate takes no more.
    struct Enable {
        TJobStatFrm *w;
        ~Enable() { w->AddMessbtn->setEnabled(!w->RowFinished(w->ValGrid->RowCount() - 1)); }
    } enable{this};
    if (ValGrid->Col() < Layout().B())
        DoAddmess();
}

void TJobStatFrm::DoAddmess()
{
    if (PlateFinished())
        return;
    // A value goes into the row being measured, the last one, never into a
    // row the operator only looked at.
    ToMeasuredRow();
    lineactive = true;
    const jobstat::TLayout l = Layout();
    const int c = std::max(ValGrid->Col(), 4);
    const int r = ValGrid->RowCount() - 1;
    if (!FrmMain)
        return;
    EnsureMaskRows();
    if (c < l.JR + 4) {
        if (ValGrid->Cell(0, r).isEmpty())
            StampRow(r);
        const QString picture = JobImgFile(QString::number(c - 4) + QStringLiteral(".bmp"));
        FrmMain->rBild.SaveToFile(picture);
        MarkPicture(picture, r);
        ValGrid->Cells(c, r) = FrmMain->DotAreaResult->text();
        SetValGridTol(c, r);
        if (ParseAngleOrPercent(ValGrid->Cell(3, r)) == 0) {
            ValGrid->Cells(3, r) = FrmMain->LcmResult->text();
            SetRefs();
        }
        const int next = c + 1;
        ValGrid->setCurrentCell(r, next);
        SetMainPageAndType(l.D == 1 && next == l.JR + 4, false);
    } else if (c == l.D3Col()) {
        if (ValGrid->Cell(0, r).isEmpty())
            StampRow(r);
        const QString picture = JobImgFile(QStringLiteral("D3.bmp"));
        FrmMain->QuerSchnImgPicture.SaveToFile(picture);
        MarkPicture(picture, r);
        ValGrid->Cells(c, r) = FrmMain->ResAlpha3D->text();
        SetValGridTol(c, r);
        ValGrid->setCurrentCell(r, c + 1);
    } else if (l.IsGaugeCol(c)) {
        if ((c - l.B()) % 2 == 1)
            ReliefbtnClick();
        else
            SolidbtnClick();
    }
}

// ---- dial gauge ------------------------------------------------------------------------------

bool TJobStatFrm::ReadGauge(double &v, int mode)
{
    v = 0;
    QString text;
    if (GaugeReading) {
        text = GaugeReading(v);
    } else if (FrmRS) {
        // On the built-in device the base, a solid or the relief floor of
        // the plate moves under the gauge, as for the other gauge buttons.
        if (FrmMain && FrmMain->LayGauge && FrmRS->Gauge.Admits(TGaugeAsker::Press))
            FrmMain->LayGauge(mode);
        text = FrmRS->GetMessuhr(v, true);
    }
    if (text.isEmpty()) {
        StatusBar1->showMessage(QStringLiteral("The dial gauge gave no reading."), 5000);
        return false;
    }
    // The gauge shows inch when the relief unit is inch (units choice 1);
    // the reference counts its thickness and relief in its own unit.
    const int gaugeUnits = FrmMain && FrmMain->RUnits == 1 ? 1 : 0;
    int units = FrmMain ? FrmMain->Units : 0;
    if (const std::optional<TMatRecord> ref = RowReference(ValGrid->RowCount() - 1))
        units = ref->AsInteger(QStringLiteral("Units"));
    v *= UnitFactor(TUnitQuantity::Length, gaugeUnits, units);
    // A zero or solid read for a plate of the other unit is read against in this one.
    const double f = UnitFactor(TUnitQuantity::Length, gaugeRefUnits_, units);
    DepthRef *= f;
    SolidRef *= f;
    gaugeRefUnits_ = units;
    return true;
}

void TJobStatFrm::GaugeValue(int column, double value)
{
    const int r = ValGrid->RowCount() - 1;
    EnsureMaskRows();
    if (ValGrid->Cell(0, r).isEmpty())
        StampRow(r);
    const std::optional<TMatRecord> ref = RowReference(r);
    const int units = ref ? ref->AsInteger(QStringLiteral("Units")) : (FrmMain ? FrmMain->Units : 0);
    const int decimals = InchUnitsOf(TUnitQuantity::Length, units) ? 5 : 3;
    ValGrid->Cells(column, r) = plat::FormatFixed(value, 0, decimals);
    SetValGridTol(column, r);
    ValGrid->setCurrentCell(r, column + 1);
    // The value may have ended the plate (its identifier column is next).
    Reliefbtn->setEnabled(Ready() && !RowFinished(r));
}

void TJobStatFrm::ZeroSelvobtnClick()
{
    if (Layout().T <= 0)
        return;
    double v = 0;
    if (!ReadGauge(v, 1))
        return;
    DepthRef = v;
    SolidRef = 0;
    Solidbtn->setEnabled(Ready());
}

void TJobStatFrm::SolidbtnClick()
{
    const jobstat::TLayout l = Layout();
    if (l.T <= 0)
        return;
    if (PlateFinished())
        return;
    // The pair is that of the row being measured, not of a cell looked at.
    ToMeasuredRow();
    double v = 0;
    if (!ReadGauge(v, 2))
        return;
    SolidRef = v;
    const int column = jobstat::SolidColumn(l, ValGrid->Col());
    GaugeValue(column, ReliefValue(TReliefReading::Solid, SolidRef, DepthRef, SolidRef));
}

void TJobStatFrm::ReliefbtnClick()
{
    const jobstat::TLayout l = Layout();
    if (l.T <= 0 || PlateFinished())
        return;
    ToMeasuredRow();
    double v = 0;
    if (!ReadGauge(v, 3))
        return;
    const int column = jobstat::ReliefColumn(l, ValGrid->Col());
    // Relief is enabled only after a solid: the floor is read against it
    // whatever it read.
    GaugeValue(column, ReliefValue(TReliefReading::Depth, v, DepthRef, SolidRef, TSolidTaken::Always));
}

// ---- the row's end -------------------------------------------------------------------------

void TJobStatFrm::ValGridSelectCell(int ACol, int ARow)
{
    if (!lineactive || rowEndBusy_ || ACol != ValGrid->ColCount() - 1 || ARow < 0)
        return;
    // A plate that has its identifier has its verdict and its outputs: they
    // are not asked or written again (an identifier left out may be given).
    if (HasIdentifier(ARow)) {
        StatusBar1->showMessage(QStringLiteral("This plate is finished: its identifier and verdict are given."), 5000);
        return;
    }
    Busy busy(rowEndBusy_);
    for (QPushButton *b : {AddMessbtn, ZeroSelvobtn, Solidbtn, Reliefbtn})
        b->setEnabled(false);
    if (ARow == ValGrid->RowCount() - 1)
        finishedRow_ = ARow;
    if (!QRCodeFound) {
        QString id = ValGrid->Cell(ACol, ARow);
        if (InputQuery(QStringLiteral("Plate Identifier"), QStringLiteral("Input the Plate Identifier:"), id))
            ValGrid->Cells(ACol, ARow) = jobstat::CleanCell(id);
    }
    Condition.clear();
    EnsureMaskRows();
    if (ValGridTolMask.value(ARow) != 0 && PassConditionFrm) {
        if (PassConditionFrm->ShowModal() == TPassConditionFrm::mrYes)
            Condition = PassConditionFrm->PassCondEdit->text();
    }
    const QString ini = IniFile();
    const QString id = ValGrid->Cell(ACol, ARow);
    const bool plain = plat::IsPlainName(id);
    if (!plain)
        MessageBox(QStringLiteral("The plate identifier \"%1\" is no plain file name (no folder, no \"..\", no "
                                  "control characters): no XML or PDF was written for it.")
                       .arg(id),
                   QStringLiteral("KAVR³PRO"), MB_OK | MB_ICONWARNING);
    if (plain && GetPrivateProfileInt(ini::VOZAZUZEV::Section, QStringLiteral("XMLQRCODE"), 1, ini) == 1)
        plat::RunHandler([this, ARow] { OutputJobXML(ARow); });
    if (plain && GetPrivateProfileInt(ini::VOZAZUZEV::Section, QStringLiteral("PDFQRCODE"), 1, ini) == 1) {
        const bool show = GetPrivateProfileInt(ini::VOZAZUZEV::Section, QStringLiteral("PDFSHOWQRCODE"), 0, ini) == 1;
        plat::RunHandler([this, ARow, show] { OutputJobPDF(ARow, show); });
    }
    // A finished plate is kept at once (a failed save has been shown).
    SaveStatistics(fname);
    QRCodeFound = false;
    if (FrmSettings && FrmSettings->emptyop->ItemIndex() == 0) {
        Operatorbox->setCurrentIndex(-1);
        Operatorbox->setEditText(QString());
        Referencebx->setCurrentIndex(-1);
    }
    FocusOperatorOrReference();
}

// ---- QR codes ------------------------------------------------------------------------------

void TJobStatFrm::QRCodebtnClick()
{
    if (!FrmMain)
        return;
    TFrmMain &m = *FrmMain;
    if (m.ImgPageControl->currentWidget() != m.TransmissionTab) {
        m.SetActivePage(m.TransmissionTab);
        m.ImgPageControlChange(this);
    }
    m.PlateTypeTrans->setCurrentIndex(m.PlateTypeTrans->count() > 1 ? 1 : -1);
    m.PlateTypeTransChange(this);
    m.isqrCode = true;
    m.QRAsker = TFrmMain::TQRAsker::ShiftLog;
    m.zoomon = 0;
    m.RedrawZoomed();
    m.PreviewbtnClick(this);
}

void TJobStatFrm::HandleQRCode(const QString &s)
{
    TMaterialTable *t = FrmMatRef ? FrmMatRef->MatTable : nullptr;
    if (!isVisible() || !t || !t->Active() || !FrmMain || !FrmMain->QRCodeIsFor(TFrmMain::TQRAsker::ShiftLog))
        return;
    // Rows are kept in a shift file: without one a plate would be measured
    // for nothing.
    if (fname.isEmpty()) {
        MessageBox(QStringLiteral("No shift is open: open a shift or start a new one (Save + Close + New) before "
                                  "scanning a plate."),
                   QStringLiteral("KAVR³PRO"), MB_OK | MB_ICONWARNING);
        return;
    }
    const QString code = ExtractQRCodeID(s);
    // A code names files of the hot folder: only a plain name is looked for.
    if (!plat::IsPlainName(code))
        return;
    FrmMatRef->CheckForUpdate(code);
    if (!t->Locate(QStringLiteral("QRCodeID"), code))
        return;
    const int i = Referencebx->findText(t->FieldByName(QStringLiteral("Name")).AsString(),
                                        Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i < 0)
        return;
    Referencebx->setCurrentIndex(i);
    // A full shift begins no plate: no row of it is named or stamped anew.
    if (!NewPlatebtnClick())
        return;
    QRCodeFound = true;
    ReferencebxChange();
    NewPlatebtn->setEnabled(false);
    AddMessbtn->setEnabled(true);
    const int r = ValGrid->RowCount() - 1;
    ValGrid->Cells(ValGrid->ColCount() - 1, r) = jobstat::CleanCell(StripQRCodeTail(s));
    StampRow(std::max(ValGrid->Row(), 0));
}

// ---- deleting a row -------------------------------------------------------------------------

void TJobStatFrm::DeletebtnClick()
{
    EnsureMaskRows();
    const bool active = lineactive;
    lineactive = false; // rows moving under the cursor are no row's end
    const int n = ValGrid->RowCount();
    const int cols = ValGrid->ColCount();
    const int cur = std::max(ValGrid->Row(), 0);
    if (n >= 2) {
        for (int r = cur; r < n - 1; ++r) {
            for (int c = 0; c < cols; ++c)
                ValGrid->Cells(c, r) = ValGrid->Cell(c, r + 1);
            ValGridTolMask[r] = ValGridTolMask[r + 1];
        }
        for (int c = 0; c < cols; ++c)
            ValGrid->Cells(c, n - 1) = QString();
        ValGridTolMask[n - 1] = 0;
        ValGrid->SetRowCount(n - 1);
        ValGridTolMask.resize(n - 1);
        // The plate being measured went: the last row now is an earlier
        // plate's, finished when it was begun.
        if (cur == n - 1)
            finishedRow_ = ValGrid->Cell(0, n - 2).isEmpty() ? -1 : n - 2;
        else if (cur < finishedRow_)
            --finishedRow_;
        else if (cur == finishedRow_)
            finishedRow_ = -1;
    } else if (n == 1) {
        for (int c = 0; c < cols; ++c)
            ValGrid->Cells(c, 0) = QString();
        ValGridTolMask[0] = 0;
        finishedRow_ = -1;
    }
    ValGrid->viewport()->update();
    lineactive = active;
}

void TJobStatFrm::MessGridSelectCell(int ACol)
{
    ValGrid->setCurrentCell(std::max(ValGrid->Row(), 0), ACol);
}
