// Mouse measuring on the Reflection and 4Color page images: the Transmission
// page's steps with each page's own image, channel, polarity and limits.
#include "Analyze.h"
#include "Canvas.h"
#include "Controls.h"
#include "Myimage.h"
#include "ProgressBar.h"
#include "Runtime.h"
#include "main.h"
#include "main_MouseLogic.h"
#include "mymath.h"

#include <QComboBox>
#include <QRadioButton>

using mouse::ImagePoint;

namespace {

bool InsideImage(const TBitmap &b, TPoint p)
{
    return p.X >= 0 && p.Y >= 0 && p.X < b.Width() && p.Y < b.Height() && p.X < ImageWidth && p.Y < ImageHeight;
}

} // namespace

// ---- Reflection page -----------------------------------------------------------------

void TFrmMain::ImgReflMouseEnter()
{
    if (MouseIdle())
        ClearDragState();
}

void TFrmMain::ImgReflMouseLeave()
{
    if (MouseIdle())
        MouseLeavePage(ImgReflPicture.Canvas());
}

void TFrmMain::ImgReflMouseMove(TShiftState Shift, int X, int Y)
{
    if (MouseIdle())
        ShowMouseReadout(Shift, X, Y, ImgReflPicture.Canvas());
}

void TFrmMain::ImgReflMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The popup belongs to a right click alone; a right click during a drag adds an outline point.
    ImgRefl->PopupMenu = MouseIdle() && !(Button == TMouseButton::mbRight && Shift.Left) ? ImagePopUp : nullptr;
    if (!MouseIdle() || Button == TMouseButton::mbMiddle)
        return;
    TCanvas &canvas = ImgReflPicture.Canvas();
    if (Button == TMouseButton::mbRight) {
        RightPress(ImgReflPicture, Shift, X, Y, 2);
        return;
    }
    BeginMouseMeasure(Button, Shift, X, Y, canvas);
    EditResultClass(Shift, ImagePoint(X, Y, zoomon), 1);
}

void TFrmMain::ImgReflClick()
{
    if (!MouseIdle())
        return;
    TCanvas &canvas = ImgReflPicture.Canvas();
    if (MessMode == MULTISTRIPMODE || MessMode == STRIPMODE) {
        LineModeClick(1, canvas, true, false, false);
        return;
    }
    const TPoint a = ImagePoint(xs, ys, zoomon), m = ImagePoint(OldMark.X, OldMark.Y, zoomon);
    if (MessMode != MANMODE || !Analysed || !InsideImage(iBild, a) || ManPtsCount > 1)
        return;
    const bool untouched = LabelMap[a.X][a.Y] == LabelMap2[a.X][a.Y];
    ManualClass = MeasureHoleAt(canvas, ManualClass, iBild, LabelMap, LabelMap2, a.X, a.Y, m.X, m.Y, 255, 0, false);
    if (untouched && ManualClass && ManualClass->dots) {
        ManualClass->isPos = POSRbtn->isChecked();
        SetDotResult(ManualClass->dots->dots);
    } else {
        SetDotResult(nullptr);
    }
    if (ManualClass) {
        plat::ProgressBarAdapter bar(MyProgressBar);
        DrawDotClassOutline(invTR ? bBild : iBild, rBild, LabelMap2, ManualClass, &bar, ManualClass->isPos,
                            GScreenRuling);
        DrawImg(rBild, 1);
    }
}

void TFrmMain::ImgReflMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!MouseIdle() || Button != TMouseButton::mbLeft)
        return;
    TCanvas &canvas = ImgReflPicture.Canvas();
    EndMouseMeasure(Button, Shift, X, Y, canvas);
    // A plain drag leaves a ruler line with its length and direction.
    const double d = ScaledDistance(ManPts[0], TPoint{X, Y}, XYRatio);
    if (ManPtsCount == 1 && d > 2) {
        canvas.Pen.Color = clRed;
        canvas.Pen.Mode = pmCopy;
        canvas.MoveTo(ManPts[0].X, ManPts[0].Y);
        canvas.LineTo(X, Y);
        canvas.Font.SetSize(14);
        canvas.Font.Style = fsBold;
        canvas.Font.Color = clRed;
        canvas.Brush.Style = bsClear;
        canvas.TextOut(X, Y, mouse::DistanceText(ManPts[0], TPoint{X, Y}, Units, zoomon, CurPixelPerInch, XYRatio) +
                                 QStringLiteral(" - ") + mouse::AngleText(ManPts[0], TPoint{X, Y}, XYRatio));
        canvas.Font.Style = 0;
        RefreshPageImage(ImgReflPicture);
    }
    MeasureHandDrawn(canvas, X, Y, 1);
    canvas.Pen.Color = clBlack;
}

// ---- 4Color page ---------------------------------------------------------------------

void TFrmMain::Img4ColorMouseEnter()
{
    if (MouseIdle())
        ClearDragState();
}

void TFrmMain::Img4ColorMouseLeave()
{
    if (MouseIdle())
        MouseLeavePage(Img4ColorPicture.Canvas());
}

void TFrmMain::Img4ColorMouseMove(TShiftState Shift, int X, int Y)
{
    if (MouseIdle())
        ShowMouseReadout(Shift, X, Y, Img4ColorPicture.Canvas());
}

void TFrmMain::Img4ColorMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The popup belongs to a right click alone; a right click during a drag adds an outline point.
    Img4Color->PopupMenu = MouseIdle() && !(Button == TMouseButton::mbRight && Shift.Left) ? ImagePopUp : nullptr;
    if (!MouseIdle() || Button == TMouseButton::mbMiddle)
        return;
    TCanvas &canvas = Img4ColorPicture.Canvas();
    if (Button == TMouseButton::mbRight) {
        RightPress(Img4ColorPicture, Shift, X, Y, 4);
        return;
    }
    BeginMouseMeasure(Button, Shift, X, Y, canvas);
    EditResultClass(Shift, ImagePoint(X, Y, zoomon), 3);
}

void TFrmMain::Img4ColorClick()
{
    if (!MouseIdle())
        return;
    TCanvas &canvas = Img4ColorPicture.Canvas();
    if (MessMode == MULTISTRIPMODE || MessMode == STRIPMODE) {
        LineModeClick(3, canvas, MessMode == MULTISTRIPMODE, false, true);
        return;
    }
    const TPoint a = ImagePoint(xs, ys, zoomon), m = ImagePoint(OldMark.X, OldMark.Y, zoomon);
    if (MessMode != MANMODE || !Analysed || !InsideImage(iBild, a) || ManPtsCount > 2 ||
        iBild.Width() != ImageWidth || iBild.Height() != ImageHeight)
        return;
    const int item = RGBGroup->currentIndex();
    const int p = item >= 0 && item <= 2 ? 3 - item : 1;
    const bool untouched = LabelMap[a.X][a.Y] == LabelMap2[a.X][a.Y];
    int fraction = 0;
    const int t = CalcGlobalThreshold(iBild, p, fraction);
    const double offsets[4] = {ThOffsetY, ThOffsetM, ThOffsetC, ThOffsetK};
    const int L = CalcDensityThreshold(t, p, PlateTypeTrans->currentIndex() == 2, offsets[p], DensTHbar->value());
    ManualClass = MeasureHoleAt(canvas, ManualClass, iBild, LabelMap, LabelMap2, a.X, a.Y, m.X, m.Y, L, p, false);
    if (untouched && ManualClass && ManualClass->dots) {
        ManualClass->isPos = PrintPolarity(PlateTypeTrans->currentIndex());
        SetDotResult(ManualClass->dots->dots);
    } else {
        SetDotResult(nullptr);
    }
    if (ManualClass) {
        plat::ProgressBarAdapter bar(MyProgressBar);
        DrawDotClass(iBild, rBild, LabelMap2, ManualClass, &bar, ManualClass->isPos, true, GScreenRuling, p, Units);
        DrawImg(rBild, 3);
    }
}

void TFrmMain::Img4ColorMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!MouseIdle() || Button != TMouseButton::mbLeft)
        return;
    TCanvas &canvas = Img4ColorPicture.Canvas();
    EndMouseMeasure(Button, Shift, X, Y, canvas);
    MeasureHandDrawn(canvas, X, Y, 3);
}
