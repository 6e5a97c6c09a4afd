// The Hole page (holes of a micro-perforation entered one by one into the
// hole table, its new job and XLS export, deleting the last hole) and the
// QVD page's line measuring with the mouse.
#include "Analyze.h"
#include "Analyze_Drivers.h"
#include "Analyze_HoleRegion.h"
#include "Canvas.h"
#include "Controls.h"
#include "Dialogs.h"
#include "GridToXLS.h"
#include "Myimage.h"
#include "ProgressBar.h"
#include "ResultTexts.h"
#include "Runtime.h"
#include "SysUtils.h"
#include "main.h"
#include "main_HolePage.h"
#include "main_MouseLogic.h"
#include "mymath.h"

#include <QDir>
#include <QLabel>

#include <algorithm>

using mouse::ImagePoint;

namespace {

constexpr int MaxHoles = 30;

// The hole a Ctrl press goes on with: the hand-made class of the last hole
// clicked, while the table still holds its row.
bool HoleHeld(const TFrmMain &f)
{
    return ManualClass && ManualClass == f.HoleClass && f.HoleClassRow >= 0 && f.HoleClassRow < f.HoleCounter;
}

} // namespace

void TFrmMain::ShowHoleSums()
{
    // The sums are those of the rows as they show, so that SUM and AVG, and
    // the sheet that exports them, agree with the rows above them.
    const int n = HoleCounter;
    HoleSum[0] = HoleSum[1] = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < 2; ++c)
            HoleSum[c] += ParseValueText(HoleGrid->Cell(c, r));
    HolesumGrid->SetCell(1, 0, n > 0 ? plat::FormatFixed(HoleSum[0], 5, 1) : QString());
    HolesumGrid->SetCell(2, 0, n > 0 ? plat::FormatFixed(HoleSum[1], 6, 1) : QString());
    HolesumGrid->SetCell(1, 1, n > 0 ? plat::FormatFixed(HoleSum[0] / n, 5, 1) : QString());
    HolesumGrid->SetCell(2, 1, n > 0 ? plat::FormatFixed(HoleSum[1] / n, 6, 1) : QString());
    HoleCount->setText(QString::number(n) + QLatin1Char('/') + QString::number(HoleGrid->RowCount()));
}

// ---- Hole page -------------------------------------------------------------------------

void TFrmMain::ImgHoleMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!MouseIdle() || Button != TMouseButton::mbLeft)
        return;
    // A Ctrl press goes on with the hole whose row the table holds; nothing
    // changes before the click measures. Without such a hole (after a capture,
    // an image load, a new job or its row deleted) it starts a hole like a
    // plain press.
    HoleGoesOn = Shift.Ctrl && HoleHeld(*this);
    if (!HoleGoesOn) {
        // A new hole: the pieces of the last one and their marks go, and the
        // class they made is no current hole any more (a class made later
        // may take its address).
        HoleClass = nullptr;
        HoleClassRow = -1;
        FreeManualClass();
        CopyWordMap(LabelMap, LabelMap2);
    }
    xs = X;
    ys = Y;
    EndPos = TPoint{X, Y};
    BeginMouseMeasure(Button, Shift, X, Y, ImgHolePicture.Canvas());
}

void TFrmMain::ImgHoleClick()
{
    if (!MouseIdle())
        return;
    const bool goesOn = HoleGoesOn && HoleHeld(*this);
    HoleGoesOn = false;
    const TPoint a = ImagePoint(xs, ys, zoomon);
    TCanvas &canvas = ImgHolePicture.Canvas();
    const bool measures = Analysed && a.X >= 0 && a.Y >= 0 && a.X < iBild.Width() && a.Y < iBild.Height() &&
                          a.X < ImageWidth && a.Y < ImageHeight;
    // The plate around the holes, or a hole the border cuts, is no hole: the
    // table, its sums and the picture shown stay as they are.
    if (measures) {
        const QString problem = HoleClickProblem(LabelMap, LabelMap2, a.X, a.Y);
        if (!problem.isEmpty()) {
            MessageDlg(problem, mtWarning, mbOK);
            return;
        }
    }
    rBild = iBild;
    if (measures)
        ManualClass = MeasureHoleAt(canvas, ManualClass, iBild, LabelMap, LabelMap2, a.X, a.Y, -1, -1, 255, 0, false);
    if (ManualClass) {
        int S = 0, E = 0;
        for (PDotList m = ManualClass->dots; m; m = m->next)
            if (m->dots) {
                PaintDotWithEdges(rBild, m->dots, LabelMap2, 0, 255, 255);
                S += m->dots->fsize;
                E += m->dots->fedge;
            }
        DrawImg(rBild, 6);
        if (goesOn)
            RewriteHoleRow(S + E);
        else if (S + E > 0) { // a hole whose last piece was taken away writes no row
            HoleDot = TDot{};
            HoleDot.fsize = S;
            HoleDot.fedge = E;
            BiggestDot = &HoleDot;
            const int before = HoleCounter;
            SetHoleValues();
            if (HoleCounter > before) {
                HoleClass = ManualClass;
                HoleClassRow = before;
            }
        }
    }
    DrawMark(canvas, xs, ys, DrawKreis);
}

// The current hole measured again with its pieces (pixels, outlines
// included): its own row is written anew and the sums follow; a hole
// without pieces leaves the table.
void TFrmMain::RewriteHoleRow(int pixels)
{
    const int r = HoleClassRow;
    if (pixels > 0) {
        const THoleValues h = HoleValuesOf(pixels, CurPixelPerInch);
        HoleGrid->SetCell(0, r, plat::FormatFixed(h.Diameter, 5, 1));
        HoleGrid->SetCell(1, r, plat::FormatFixed(h.Area, 6, 1));
    } else {
        for (int k = r; k < HoleCounter; ++k)
            for (int c = 0; c < 2; ++c)
                HoleGrid->SetCell(c, k, k + 1 < HoleCounter ? HoleGrid->Cell(c, k + 1) : QString());
        if (r < HoleRowPictures.size())
            HoleRowPictures.removeAt(r);
        --HoleCounter;
        HoleClass = nullptr;
        HoleClassRow = -1;
        HoleGrid->SetRow(std::min(HoleCounter, HoleGrid->RowCount() - 1));
    }
    ShowHoleSums();
}

void holepage::Analyse(TFrmMain &m)
{
    // A Ctrl click after it starts a hole of its own, as after a capture.
    m.HoleClass = nullptr;
    m.HoleClassRow = -1;
    // Against the picture's own map, as its capture or load found its holes;
    // the hole they entered is in the table already.
    m.PageThresholds.Restore();
    plat::ProgressBarAdapter bar(m.MyProgressBar);
    AnalyseBiggestDot(m.iBild, m.rBild, &bar);
    m.DrawImg(m.rBild, 6);
}

void TFrmMain::ImgHoleMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (MouseIdle() && Button == TMouseButton::mbLeft)
        EndMouseMeasure(Button, Shift, X, Y, ImgHolePicture.Canvas());
}

void TFrmMain::ImgHoleMouseEnter()
{
    if (MouseIdle())
        ClearDragState();
}

void TFrmMain::ImgHoleMouseMove(TShiftState Shift, int X, int Y)
{
    if (MouseIdle())
        ShowMouseReadout(Shift, X, Y, ImgHolePicture.Canvas());
}

void TFrmMain::ClearHoleTableClick()
{
    // The measured holes live only in the table: Cancel keeps them.
    QString answer = QString::number(HoleGrid->RowCount());
    if (!InputQuery(QStringLiteral("NEW JOB"), QStringLiteral("Number of holes to measure: "), answer))
        return;
    ClearHoleGrid(mouse::PlannedHoles(answer));
}

void TFrmMain::ClearHoleGrid(int r)
{
    HoleGrid->SetRowCount(MaxHoles);
    for (int row = 0; row < MaxHoles; ++row) {
        HoleGrid->SetCell(0, row, QString());
        HoleGrid->SetCell(1, row, QString());
    }
    if (r > 0 && r <= MaxHoles)
        HoleGrid->SetRowCount(r);
    HoleGrid->SetRow(0);
    HoleCounter = 0;
    HoleSum[0] = HoleSum[1] = 0;
    HoleRowPictures.clear();
    HoleClass = nullptr; // a Ctrl click of the new job starts its own hole
    HoleClassRow = -1;
    HoleCount->setText(QStringLiteral("0/") + QString::number(HoleGrid->RowCount()));
    HolesumGrid->SetCell(0, 0, QStringLiteral("SUM"));
    HolesumGrid->SetCell(0, 1, QStringLiteral("AVG"));
    for (int c = 1; c <= 2; ++c)
        for (int row = 0; row <= 1; ++row)
            HolesumGrid->SetCell(c, row, QString());
}

bool TFrmMain::HoleXLSCell(int ACol, int ARow, QString &Text, QColor &Color, double &Number)
{
    Color = Qt::white;
    Number = 0;
    Text.clear();
    const int N = HoleGrid->RowCount() - 4;
    if (ARow < 0) {
        Text = ACol == 0 ? QStringLiteral("Ø µm") : (ACol == 1 ? QStringLiteral("µm²") : QString());
        return true;
    }
    if (ARow >= 1 && ARow <= N) {
        Text = HoleGrid->Cell(ACol, ARow - 1);
        Number = ParseValueText(Text);
        return false;
    }
    if (ARow == N + 2 || ARow == N + 3) {
        Text = HolesumGrid->Cell(ACol + 1, ARow - N - 2);
        Number = ParseValueText(Text);
        return false;
    }
    return true; // the empty row before the sums
}

bool TFrmMain::SaveHoleTable(const QString &FileName, QString *Error)
{
    TGridToXLS exporter;
    exporter.ExportHeader = true;
    exporter.Grid = HoleGrid;
    const int rows = HoleGrid->RowCount();
    // The sums follow the holes: four rows more while the sheet is made.
    HoleGrid->SetRowCount(rows + 4);
    struct Restore {
        TStringGrid *g;
        int rows;
        ~Restore() { g->SetRowCount(rows); }
    } restore{HoleGrid, rows};
    try {
        exporter.SaveToFile(FileName, [this](int c, int r, QString &t, QColor &col, double &n) {
            return HoleXLSCell(c, r, t, col, n);
        });
    } catch (const Exception &e) {
        if (Error)
            *Error = e.Message();
        return false;
    }
    return true;
}

void TFrmMain::SaveTableClick()
{
    const QString folder = HomeDir + QStringLiteral("/HoleReports/EXCEL");
    if (!QDir().mkpath(folder)) {
        ShowMessage(QStringLiteral("Cannot create folder \"%1\".").arg(folder));
        return;
    }
    SaveDialog1->DefaultExt = QStringLiteral("xls");
    SaveDialog1->Filter = QStringLiteral("EXCEL File|*.xls");
    SaveDialog1->Options = ofOverwritePrompt;
    SaveDialog1->InitialDir = folder;
    SaveDialog1->FileName = QStringLiteral(".XLS");
    if (!SaveDialog1->Execute())
        return;
    QString why;
    if (!SaveHoleTable(SaveDialog1->FileName, &why))
        ShowMessage(why);
}

void TFrmMain::DelLastHoleClick()
{
    if (HoleCounter <= 1) {
        ClearHoleGrid(HoleGrid->RowCount());
        return;
    }
    // The last hole entered, as the button says, whatever row the operator
    // has selected: a good hole selected above it stays.
    const int r = HoleCounter - 1;
    if (HoleClassRow == r) {
        HoleClass = nullptr;
        HoleClassRow = -1;
    }
    HoleGrid->SetCell(0, r, QString());
    HoleGrid->SetCell(1, r, QString());
    if (r < HoleRowPictures.size())
        HoleRowPictures.removeAt(r);
    --HoleCounter;
    HoleGrid->SetRow(HoleCounter);
    ShowHoleSums();
}

// ---- QVD page --------------------------------------------------------------------------

void TFrmMain::ImgQVDMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (MouseIdle() && Button == TMouseButton::mbLeft)
        BeginMouseMeasure(Button, Shift, X, Y, ImgQVDPicture.Canvas());
}

void TFrmMain::ImgQVDClick()
{
    if (MouseIdle() && (MessMode == STRIPMODE || MessMode == MULTISTRIPMODE))
        LineModeClick(4, ImgQVDPicture.Canvas(), true, true, false);
}

void TFrmMain::ImgQVDMouseEnter()
{
    if (MouseIdle())
        ClearDragState();
}

void TFrmMain::ImgQVDMouseMove(TShiftState Shift, int X, int Y)
{
    if (MouseIdle())
        ShowMouseReadout(Shift, X, Y, ImgQVDPicture.Canvas());
}

void TFrmMain::ImgQVDMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (MouseIdle() && Button == TMouseButton::mbLeft)
        EndMouseMeasure(Button, Shift, X, Y, ImgQVDPicture.Canvas());
}
