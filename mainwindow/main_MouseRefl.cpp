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

// ---- Reflection page -----------------------------------------------------------------

void TFrmMain::ImgReflMouseEnter() { PageMouseEnter(); }
void TFrmMain::ImgReflMouseLeave() { PageMouseLeave(ImgReflPicture); }
void TFrmMain::ImgReflMouseMove(TShiftState Shift, int X, int Y) { PageMouseMove(ImgReflPicture, Shift, X, Y); }

void TFrmMain::ImgReflMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Only when PageMouseDown accepts the press is the class edited, at the image point under the
    // current zoom and with class argument 1.
    if (PageMouseDown(ImgRefl, ImgReflPicture, 2, Button, Shift, X, Y))
        EditResultClass(Shift, mouse::ImagePoint(X, Y, zoomon), 1);
}

void TFrmMain::ImgReflClick()
{
    // A hole is searched only after PageClick accepts the click. It is searched at level 255 in
    // channel 0, with the polarity taken from the POS radio button.
    if (!PageClick(ImgReflPicture, 1, true, false, 2) ||
        !SelectHoleAt(ImgReflPicture.Canvas(), 255, 0, false, POSRbtn->isChecked()))
        return;
    plat::ProgressBarAdapter bar(MyProgressBar);
    // With invTR set, the outline is taken from bBild instead of iBild. It is drawn into rBild,
    // which DrawImg then shows on page 1.
    DrawDotClassOutline(invTR ? bBild : iBild, rBild, LabelMap2, ManualClass, &bar, ManualClass->isPos, GScreenRuling);
    DrawImg(rBild, 1);
}

void TFrmMain::ImgReflMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!PageMouseUp(ImgReflPicture, Button, Shift, X, Y))
        return;
    TCanvas &canvas = ImgReflPicture.Canvas();
    // A plain drag leaves a ruler line with its length and direction.
    const double d = ScaledDistance(ManPts[0], TPoint{X, Y}, XYRatio);
    // The ruler is drawn only for a drag from a single start point that is longer than 2
    // aspect-scaled pixels.
    if (ManPtsCount == 1 && d > 2) {
        canvas.Pen.Color = clRed;
        canvas.Pen.Mode = pmCopy;
        canvas.MoveTo(ManPts[0].X, ManPts[0].Y);
        canvas.LineTo(X, Y);
        canvas.Font.SetSize(14);
        canvas.Font.Style = fsBold;
        canvas.Font.Color = clRed;
        canvas.Brush.Style = bsClear;
        // The label is written at the release point, with the distance and the angle joined by " -
        // ".
        canvas.TextOut(X, Y, mouse::DistanceText(ManPts[0], TPoint{X, Y}, Units, zoomon, CurPixelPerInch, XYRatio) +
                                 QStringLiteral(" - ") + mouse::AngleText(ManPts[0], TPoint{X, Y}, XYRatio));
        // Only the style is reset; the size and colour set above stay on the canvas.
        canvas.Font.Style = 0;
        RefreshPageImage(ImgReflPicture);
    }
    // The hand-drawn measuring runs whether or not a ruler was drawn.
    MeasureHandDrawn(canvas, X, Y, 1);
    // The pen goes back to black after the red ruler.
    canvas.Pen.Color = clBlack;
}

// ---- 4Color page ---------------------------------------------------------------------

void TFrmMain::Img4ColorMouseEnter() { PageMouseEnter(); }
void TFrmMain::Img4ColorMouseLeave() { PageMouseLeave(Img4ColorPicture); }
void TFrmMain::Img4ColorMouseMove(TShiftState Shift, int X, int Y) { PageMouseMove(Img4ColorPicture, Shift, X, Y); }

void TFrmMain::Img4ColorMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (PageMouseDown(Img4Color, Img4ColorPicture, 4, Button, Shift, X, Y))
        EditResultClass(Shift, mouse::ImagePoint(X, Y, zoomon), 3);
}

void TFrmMain::Img4ColorClick()
{
    // The hole search requires iBild at the full image size; any other size ends the click.
    if (!PageClick(Img4ColorPicture, 3, MessMode == MULTISTRIPMODE, true, 3) || iBild.Width() != ImageWidth ||
        iBild.Height() != ImageHeight)
        return;
    // The hole is searched in the chosen ink's own channel (cyan in red,
    // magenta in green, yellow in blue) at its density threshold.
    const int item = RGBGroup->currentIndex();
    // Items 0, 1 and 2 read channels 2, 1 and 0, and any other index reads channel 1. This means p
    // stays within 0..2.
    const int p = item >= 0 && item <= 2 ? 2 - item : 1;
    int fraction = 0;
    const int t = CalcGlobalThreshold(iBild, p, fraction);
    // The offset is picked by channel p, so channels 0, 1 and 2 take the Y, M and C offsets.
    const double offsets[4] = {ThOffsetY, ThOffsetM, ThOffsetC, ThOffsetK};
    // Plate type 2 is passed as a flag, together with the density slider's value.
    const int L = CalcDensityThreshold(t, p, PlateTypeTrans->currentIndex() == 2, offsets[p], DensTHbar->value());
    if (!SelectHoleAt(Img4ColorPicture.Canvas(), L, p, false, PrintPolarity(PlateTypeTrans->currentIndex())))
        return;
    plat::ProgressBarAdapter bar(MyProgressBar);
    // The overlay's colours by the channel box as the class drawing picks them.
    const int overlay = item >= 0 && item <= 2 ? 3 - item : 1;
    DrawDotClass(iBild, rBild, LabelMap2, ManualClass, &bar, ManualClass->isPos, true, GScreenRuling, overlay, Units);
    DrawImg(rBild, 3);
}

void TFrmMain::Img4ColorMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (PageMouseUp(Img4ColorPicture, Button, Shift, X, Y))
        MeasureHandDrawn(Img4ColorPicture.Canvas(), X, Y, 3);
}
