// The Dot Shape page image: the ruler while the left button is down, the
// zoom window under Ctrl, the flank points of right clicks during a drag and
// the evaluation on release (automatic dot shape, flank profiles, undercut),
// the structure index with its icon, and the spin buttons of the three radii.
#include "Analyze.h"
#include "Analyze_DotShape.h"
#include "Canvas.h"
#include "DotShapeLogic.h"
#include "HeadProtocol.h"
#include "IniLayout.h"
#include "Myimage_Basic.h"
#include "Myimage_Point.h"
#include "Myimage_Texture.h"
#include "PlateTables.h"
#include "Preview.h"
#include "RS.h"
#include "Runtime.h"
#include "main.h"
#include "main_Peers.h"
#include "mymath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>

#include <cmath>
#include <numbers>

using namespace dotshape;

namespace {

// A null label is skipped, so callers such as the zoom window need not check for one before
// showing a picture.
void ShowBitmap(QLabel *image, const TBitmap &picture)
{
    if (image)
        image->setPixmap(QPixmap::fromImage(picture.Image()));
}

// The 200 x 200 part of the 3-D image from (x, y), clipped to the image.
TBitmap Snapshot(const TBitmap &source, int x, int y)
{
    // Only the part that survives clipping is copied, into out's top-left corner at its own size;
    // when nothing survives, out stays as it was constructed.
    TBitmap out(200, 200);
    TRect r = Rect(x, y, x + 200, y + 200);
    ClipRectToBitmap(source, r);
    // CopyRect takes its source canvas from a non-const bitmap, so the const reference is cast
    // away here.
    TBitmap &src = const_cast<TBitmap &>(source);
    if (r.Right > r.Left && r.Bottom > r.Top)
        out.Canvas().CopyRect(Rect(0, 0, r.Right - r.Left, r.Bottom - r.Top), src.Canvas(), r);
    return out;
}

} // namespace

bool TFrmMain::DotShapeMouseActive() const
{
    // Without a preview window the status counts as 0, so the mouse still works on the page.
    const int status = FrmPreview ? FrmPreview->VideoStatus : 0;
    return status == 0 || status == 4;
}

void TFrmMain::ShowCrossSection()
{
    ShowBitmap(QuerSchnImg, QuerSchnImgPicture);
}

// ---- press and move -----------------------------------------------------------------

void TFrmMain::ImgshapeMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // While the mouse is inactive, presses, moves and releases are all ignored, so no half-drawn
    // mark is left for a later move to erase.
    if (!DotShapeMouseActive())
        return;
    TCanvas &cv = ImgshapePicture.Canvas();
    // The Shift key or MANMODE2 makes a drag an undercut measurement instead of a ruler.
    const bool underCut = Shift.Shift || MessMode == MANMODE2;
    if (Button == TMouseButton::mbLeft) {
        xs = X;
        ys = Y;
        // StartPos and EndPos start at the press point; only a right click during an undercut drag
        // moves EndPos apart from it.
        EndPos = StartPos = TPoint{X, Y};
        if (underCut)
            DrawUnderCutRuler(cv, X, Y, true);
        else {
            DrawRuler(cv, X, Y, true);
            PopUpShift = {};
        }
        // OldMark records where the mark now is, so the first move can draw it again there to take
        // it away (the marks are drawn with the inverting pen).
        OldMark = TPoint{X, Y};
        SetStatusPanel(5, QString());
        // A new press starts a new measurement: the circles of the last dot and the flank points
        // that right clicks gathered during the last drag are dropped.
        DotShapeCircles.Count = 0;
        LeftFlankPoints.Count = 0;
        RightFlankPoints.Count = 0;
        QuerSchnImg->show();
        // Every press starts in the default mode; another mode is picked from the menu that a
        // right click during this drag opens.
        MessMode = DEFAULTMODE;
    } else if (Button == TMouseButton::mbRight && Shift.Left) {
        // The base line runs from StartPos to EndPos, so the mark is taken away with the old
        // EndPos and drawn again with the new one; reversing the order would leave a stale line.
        if (underCut) {
            DrawUnderCutRuler(cv, OldMark.X, OldMark.Y, true);
            EndPos = TPoint{X, Y};
            DrawUnderCutRuler(cv, OldMark.X, OldMark.Y, true);
        } else
            HandleRightMBtn(X, Y);
    } else if (Button == TMouseButton::mbRight) {
        // A right click alone keeps its modifiers and press point for the image menu's commands.
        PopUpShift = Shift;
        Img2Save = 3; // the image popup acts on this page's picture
        StartPos = TPoint{X, Y};
        const int h = DotShapeScrollbox->horizontalScrollBar()->value(),
                  v = DotShapeScrollbox->verticalScrollBar()->value();
        // The press point is in picture coordinates; subtracting the scroll positions turns it
        // into coordinates of the visible area.
        ImagePopUp->popup(mapToGlobal(DotShapeScrollbox->mapTo(this, QPoint(X - h, Y - v + 100))));
    }
}

void TFrmMain::HandleRightMBtn(int X, int Y)
{
    const int h = DotShapeScrollbox->horizontalScrollBar()->value(),
              v = DotShapeScrollbox->verticalScrollBar()->value();
    // Outside MANMODE and MANMODE3 this click only opens the mode menu; it is reached from a right
    // click during a left drag and from the M key.
    if (MessMode != MANMODE && MessMode != MANMODE3) {
        DotShapePopUp->popup(mapToGlobal(DotShapeScrollbox->mapTo(this, QPoint(X - h, Y - v + 100))));
        PopUpShift = {};
        return;
    }
    // The direction handed to ProfileAtRightButton is +1 in MANMODE and -1 in MANMODE3.
    const int dir = MessMode == MANMODE ? 1 : -1;
    const int z = ShapeZoom();
    EndPos = TPoint{X, Y};
    TCanvas &cv = ImgshapePicture.Canvas();
    // Picture coordinates are divided by the zoom factor to get image pixels: with z = 2 a click
    // at X = 300 is image column 150. The profile takes the press column and the click's row.
    ProfileAtRightButton(cv, ibild3D, StartPos.X / z, Y / z, X / z, dir);
    // Redrawing the page picture wipes every mark. The flanks are drawn again in red, and the
    // ruler at OldMark is redrawn so the next move's erase still finds it.
    DrawImg(ibild3D, 2);
    TCanvas &shown = ImgshapePicture.Canvas();
    shown.Pen.Color = clRed;
    shown.Pen.Mode = pmCopy;
    shown.Brush.Style = bsClear;
    // Each flank is a polyline from the press point through its points, multiplied back by z into
    // picture pixels.
    for (const TPointValueList *list : {&LeftFlankPoints, &RightFlankPoints}) {
        std::vector<TPoint> line{StartPos};
        for (int i = 0; i < list->Count; ++i)
            line.push_back(TPoint{list->Points[i].X * z, list->Points[i].Y * z});
        shown.Polyline(line);
    }
    shown.Pen.Color = clBlack;
    DrawRuler(shown, OldMark.X, OldMark.Y, true);
    PopUpShift = {};
}

void TFrmMain::ImgshapeMouseMove(TShiftState Shift, int X, int Y)
{
    if (!DotShapeMouseActive())
        return;
    TCanvas &cv = ImgshapePicture.Canvas();
    // The colour read here comes from the shown picture, marks included. TColor holds red in its
    // low byte and blue in its third byte.
    if (X > 0 && X < iBild.Width() && Y > 0 && Y < iBild.Height()) {
        const TColor c = cv.GetPixel(X, Y);
        SetStatusPanel(0, QStringLiteral("R:") + QString::number(c & 0xFF));
        SetStatusPanel(1, QStringLiteral("G:") + QString::number((c >> 8) & 0xFF));
        SetStatusPanel(2, QStringLiteral("B:") + QString::number((c >> 16) & 0xFF));
        SetStatusPanel(3, QStringLiteral("X:") + QString::number(X));
        SetStatusPanel(4, QStringLiteral("Y:") + QString::number(Y));
    }
    // A left drag erases the mark at OldMark and draws it at the mouse.
    if (Shift.Left) {
        if (Shift.Shift || MessMode == MANMODE2) {
            DrawUnderCutRuler(cv, OldMark.X, OldMark.Y, true);
            DrawUnderCutRuler(cv, X, Y, true);
        } else {
            DrawRuler(cv, OldMark.X, OldMark.Y, true);
            DrawRuler(cv, X, Y, true);
        }
        OldMark = TPoint{X, Y};
        const bool mil = Units == 1;
        const double z = ShapeZoom();
        // The diameter is twice the horizontal distance from the press point: StartPos.X = 400, X
        // = 460 and z = 2 give 2 · 60 / 2 = 60 image pixels, which LengthText converts with the
        // 3-D pixels per inch.
        const QString d = QStringLiteral("Ø:") + LengthText(2.0 * std::abs(StartPos.X - X) / z, CurPixelPerInch3D, mil);
        SetStatusPanel(5, d);
        DiamText->setText(d);
        // The height is further divided by HeightScale, the vertical scale of the 3-D view.
        const QString h = LengthText(std::abs(StartPos.Y - Y) / HeightScale / z, CurPixelPerInch3D, mil);
        SetStatusPanel(6, QStringLiteral("h:") + h);
        HeightText->setText(QStringLiteral("h: ") + h);
        AngleText->setText(plat::FormatFixed(RulerAngle(EndPos, OldMark), 3, 1) + QStringLiteral("°"));
    } else if (Shift.Ctrl && FrmZoom && !ibild3D.Empty()) {
        // The zoom window over the cross-section picture shows the 3-D image around the cursor.
        const int z = ShapeZoom();
        // The 200 x 200 window starts 100 columns left of and 50 rows above the cursor. A cursor
        // at image pixel (300, 200) shows (200, 150) to (400, 350).
        const TBitmap part = Snapshot(ibild3D, X / z - 100, Y / z - 50);
        FrmZoom->move(QuerSchnImg->mapToGlobal(QPoint(0, 0)));
        FrmZoom->resize(200, 200);
        FrmZoom->Image1->resize(200, 200);
        FrmZoom->show();
        ShowBitmap(FrmZoom->Image1, part);
    } else if (FrmZoom) {
        // When neither a left drag nor Ctrl is active, the zoom window is hidden.
        FrmZoom->hide();
    }
}

// ---- release ------------------------------------------------------------------------

void TFrmMain::ImgshapeMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // UCMess is cleared on every release, whatever the button; only a successful undercut reading
    // sets it again.
    UCMess = false;
    if (!DotShapeMouseActive() || Button != TMouseButton::mbLeft)
        return;
    const int z = ShapeZoom();
    // The undercut is evaluated only with entry 6 of the plate type list chosen.
    if (PlateType3DCombo->currentIndex() == 6 && (Shift.Shift || MessMode == MANMODE2)) {
        MeasureUnderCutOnRelease(X, Y);
    } else {
        // The ruler is taken away before anything is evaluated or drawn.
        DrawRuler(ImgshapePicture.Canvas(), OldMark.X, OldMark.Y, true);
        SetDSRef->setEnabled(true);
        for (QLabel *icon : {Index3DOK, Index3DWarning, Index3DFail})
            icon->hide();
        bool shown = false;
        if (MessMode == DEFAULTMODE && !ibild3D.Empty()) {
            // A release less than 2 pixels from the press column counts as a click: X = 401 with
            // StartPos.X = 400 passes the press column as DragX.
            const bool drag = std::abs(X - StartPos.X) >= 2;
            shown = DotShapeReading(StartPos.X / z, Y / z, drag ? X / z : StartPos.X / z, !Shift.Shift);
        }
        if (!shown) {
            // No dot: nothing for the spin buttons to adjust, and the
            // report keeps the dot it has.
            for (QWidget *w : {SB10, SB30, SB60, DX10, DX30, DX60})
                w->setEnabled(false);
            ClearDotShapeReading();
            // Flank profiles need points on both sides; otherwise the cross-section shows the
            // plain image around the release point.
            if (LeftFlankPoints.Count == 0 || RightFlankPoints.Count == 0) {
                // The plain side view around the release point, in this page's mapping.
                if (!ibild3D.Empty()) {
                    QuerSchnImgPicture = Snapshot(ibild3D, X / z - 100, Y / z - 50);
                    ShowCrossSection();
                }
            } else
                EvaluateFlanks();
        }
    }
    // Zeroed anchors mark no measurement in progress; the D, Z, A and M keys then do nothing.
    OldMark = TPoint{0, 0};
    StartPos = TPoint{0, 0};
    MessMode = DEFAULTMODE;
}

bool TFrmMain::DotShapeReading(int X, int Y, int DragX, bool Draw)
{
    if (ibild3D.Empty())
        return false;
    // The cross-section picture is always 200 x 200 before it is drawn.
    if (QuerSchnImgPicture.Width() != 200)
        QuerSchnImgPicture.SetSize(200, 200);
    const bool ok = DotShapeAt(QuerSchnImgPicture.Canvas(), ibild3D, DSBild3D, X, Y, DragX, Draw);
    // Circles the cross-section drawing leaves out, or that narrow with
    // depth, are no circles of a dot: no reading rather than a wrong one.
    const double radii[3] = {DotShapeCircles.Values[1], DotShapeCircles.Values[2], DotShapeCircles.Values[3]};
    // Values 1 to 3 are the radii at the three depths, so a dot needs all four entries.
    if (!ok || DotShapeCircles.Count != 4 || !DepthCirclesDrawable() || !RadiiGrowWithDepth(radii))
        return false;
    // The click is kept so that UseDepths can measure the same dot again when the depths change.
    ShownDotClick = TDotClick{X, Y, DragX, Draw};
    for (QWidget *w : {SB10, SB30, SB60, DX10, DX30, DX60})
        w->setEnabled(true);
    ShowDSI();
    ShowCrossSection();
    // The report takes the dot just measured.
    SetMinDotCheck();
    return true;
}

void TFrmMain::MeasureUnderCutOnRelease(int X, int Y)
{
    TCanvas &cv = ImgshapePicture.Canvas();
    DrawUnderCutRuler(cv, OldMark.X, OldMark.Y, true);
    const int z = ShapeZoom();
    if (ShapeView) {
        UCMess = true;
        // The undercut is the distance of the release point from the line through the two anchors,
        // turned into a length like the ruler's height.
        const double d = DistanceFromLineThrough(TPoint{X, Y}, StartPos, EndPos);
        const QString text = QStringLiteral("UC:") + LengthText(d / HeightScale / z, CurPixelPerInch3D, Units == 1);
        cv.Pen.Width = 1;
        cv.Pen.Color = clRed;
        cv.Pen.Mode = pmCopy;
        cv.Brush.Style = bsClear;
        cv.MoveTo(StartPos.X, StartPos.Y);
        cv.LineTo(EndPos.X, EndPos.Y);
        // The second line is the base line shifted down by Y − EndPos.Y, so it runs parallel to
        // the base line and ends at the release row.
        cv.MoveTo(StartPos.X, StartPos.Y + Y - EndPos.Y);
        cv.LineTo(EndPos.X, Y);
        cv.Font.SetSize(12);
        cv.Font.Color = clRed;
        cv.Font.Style = fsBold;
        // Bottom-centre on the point between the anchors.
        const int tx = (StartPos.X + EndPos.X) / 2, ty = (StartPos.Y + EndPos.Y) / 2 - 8;
        cv.TextOut(tx - cv.TextWidth(text) / 2, ty - cv.TextHeight(text), text);
        cv.Pen.Color = clBlack;
        RefreshPageImage(ImgshapePicture);
    } else if (UCCal) {
        cv.Pen.Width = 1;
        cv.Pen.Color = clRed;
        cv.Pen.Mode = pmCopy;
        cv.MoveTo(StartPos.X, StartPos.Y);
        cv.LineTo(StartPos.X, Y);
        cv.Pen.Color = clBlack;
        RefreshPageImage(ImgshapePicture);
        // The band rows of the top view are rows of the image, whatever the zoom.
        UCFrame = TPoint{StartPos.Y / z, Y / z};
        UCAngle = CalibrationAngle(ScaledAngleDeg(StartPos, TPoint{X, Y}, 1.0));
        ini::UNDERCUT::TOPVIEWY1.Write(cf_inifile, UCFrame.X);
        ini::UNDERCUT::TOPVIEWY2.Write(cf_inifile, UCFrame.Y);
        ini::UNDERCUT::TOPVIEWYANGLE.Write(cf_inifile, QString::number(TopViewAngleValue(UCAngle)));
    }
}

// ---- flank profiles -----------------------------------------------------------------

void TFrmMain::EvaluateFlanks()
{
    const int z = ShapeZoom();
    const bool mil = Units == 1;
    if (QuerSchnImgPicture.Width() != 200)
        QuerSchnImgPicture.SetSize(200, 200);
    TCanvas &q = QuerSchnImgPicture.Canvas();
    q.Pen = TPen{};
    q.Brush.Color = clWhite;
    q.Brush.Style = bsSolid;
    // The rectangle runs to 205, so its right and bottom edges fall outside the picture; only its
    // top and left outline show, the rest is filled white.
    q.Rectangle(0, 0, 205, 205);

    TCanvas &cv = ImgshapePicture.Canvas();
    cv.Pen = TPen{};
    cv.Pen.Color = clRed;
    cv.Brush.Style = bsClear;
    const TPointValueList &Lp = LeftFlankPoints, &Rp = RightFlankPoints;
    for (const TPointValueList *list : {&Lp, &Rp}) {
        std::vector<TPoint> line{StartPos};
        for (int i = 0; i < list->Count; ++i)
            line.push_back(TPoint{list->Points[i].X * z, list->Points[i].Y * z});
        cv.Polyline(line);
    }
    // The caller runs this only when both lists are non-empty, so the first and last points exist.
    const TPoint L0 = Lp.Points[0], Ln = Lp.Points[Lp.Count - 1], R0 = Rp.Points[0], Rn = Rp.Points[Rp.Count - 1];
    // w is half the gap between the first points: L0.X = 100 and R0.X = 160 give w = 30 and a
    // 60-pixel diameter, with the ellipse's half height w · EllipseRatio.
    const int w = (R0.X - L0.X) / 2;
    if (w > 0 && MessMode == MANMODE) {
        const int m = (R0.Y + L0.Y) / 2, e = plat::RoundInt(w * EllipseRatio);
        cv.Ellipse(L0.X * z, (m - e) * z, R0.X * z, (m + e) * z);
        DiamText->setText(QStringLiteral("Ø:") + LengthText(2.0 * w, CurPixelPerInch3D, mil));
    }
    const int c = (Rn.X - Ln.X) / 2;
    if (Lp.Count >= 2 && Rp.Count >= 2 && c >= 1) {
        if (MessMode == MANMODE) {
            // The front half of the base ellipse, from its left end down round to its right end.
            const int m = (Rn.Y + Ln.Y) / 2, e = plat::RoundInt(c * EllipseRatio);
            const double cx = (Ln.X + Rn.X) / 2.0;
            std::vector<TPoint> arc;
            for (int k = 0; k <= 36; ++k) {
                const double t = std::numbers::pi * k / 36;
                arc.push_back(TPoint{plat::RoundInt((cx - c * std::cos(t)) * z), plat::RoundInt((m + e * std::sin(t)) * z)});
            }
            cv.Polyline(arc);
        } else {
            cv.MoveTo(Ln.X * z, Ln.Y * z);
            cv.LineTo(Rn.X * z, Rn.Y * z);
        }
        const double a2 = FlankAngle(R0, Rn), a1 = FlankAngle(L0, Ln);
        // The shown angle is (90 − a1 + a2) / 2; for a1 = 60 and a2 = 40 it is 35.
        AngleText->setText(plat::FormatFixed((90 - a1 + a2) / 2, 3, 1) + QStringLiteral("°"));
        // Both row averages use integer division before they are subtracted; the result is in
        // image pixels over HeightScale.
        const double h = std::abs((Rn.Y + Ln.Y) / 2 - (R0.Y + L0.Y) / 2) / HeightScale;
        HeightText->setText(QStringLiteral("h: ") + LengthText(h, CurPixelPerInch3D, mil));

        if (MessMode == MANMODE || MessMode == MANMODE3) {
            // The cross-section: a 20 µm grid, then the two flanks in red.
            q.Pen.Color = TColor(0xC0C0C0);
            q.Font.Color = clBlack;
            q.Font.SetHeight(12);
            q.Brush.Style = bsClear;
            // Ten grid lines each way, 20 pixels apart, start at row 12 and column 5. Depths are
            // labelled down the right edge and offsets of up to ±80 along the top.
            for (int i = 0; i <= 9; ++i) {
                q.MoveTo(1, 20 * i + 12);
                q.LineTo(185, 20 * i + 12);
                q.MoveTo(20 * i + 5, 12);
                q.LineTo(20 * i + 5, 200);
                const QString s = QString::number(20 * i);
                if (i > 0)
                    q.TextOut(180, 20 * i + 2, QStringLiteral("-") + s);
                if (i > 0 && i < 5) {
                    q.TextOut(102 - 20 * i, 1, QStringLiteral("-") + s);
                    q.TextOut(102 + 20 * i, 1, s);
                }
            }
            q.TextOut(2, 2, QStringLiteral("µm"));
            q.Pen.Color = clBlack;
            q.MoveTo(105, 12);
            q.LineTo(105, 200);
            // The flanks start at row 12 in MANMODE and at row 105 in MANMODE3.
            const int y0 = MessMode == MANMODE ? 12 : 105;
            const double sx = double(StartPos.X / z), sy = double(StartPos.Y / z);
            q.Pen.Color = clRed;
            q.Pen.Width = 2;
            for (const TPointValueList *list : {&Lp, &Rp}) {
                // The left flank starts on the centre column 105 and the right one on column 102,
                // both at row y0.
                std::vector<TPoint> line{TPoint{list == &Lp ? 105 : 102, y0}};
                for (int i = 0; i < list->Count; ++i)
                    line.push_back(CrossSectionPoint(list->Points[i], sx, sy, CurPixelPerInch3D, y0));
                q.Polyline(line);
            }
            if (MessMode == MANMODE3) {
                // The area between the flanks as drawn (1 pixel = 1 µm), the press point its apex.
                const auto outline =
                    IntersectionOutline(Lp.Points, Lp.Count, Rp.Points, Rp.Count, sx, sy, CurPixelPerInch3D);
                const double area = IntersectionArea(outline, mil);
                const QString text = AreaText(area, mil);
                ResultBlock.Area = area;
                ResFlaeche->setText(text);
                cv.Font.SetHeight(16);
                q.Font.SetHeight(16);
                cv.TextOut(Ln.X * z, (Ln.Y - 10) * z, text);
                q.TextOut(plat::RoundInt(105 - q.TextWidth(text) / 2.0), 12, text);
            }
        }
    }
    // Both canvases return to the default pen, so later drawing does not inherit the red width-2
    // pen.
    q.Pen = TPen{};
    cv.Pen = TPen{};
    ShowCrossSection();
    RefreshPageImage(ImgshapePicture);
}

// ---- structure index and spin buttons -------------------------------------------------

void TFrmMain::ShowDSI()
{
    const bool mil = Units == 1;
    double r[3];
    TPoint c[3];
    QLabel *const texts[3] = {ResDiameter10, ResDiameter30, ResDiameter60};
    for (int i = 0; i < 3; ++i) {
        r[i] = DotShapeCircles.Values[i + 1];
        c[i] = DotShapeCircles.Points[i + 1];
    }
    // Diameters that narrow with depth (spun so by hand) are no dot's: the
    // index below fails the shape and no diameters are shown.
    const bool grow = RadiiGrowWithDepth(r);
    // Radii that do not grow with depth show " - -" instead of diameters.
    for (int i = 0; i < 3; ++i)
        texts[i]->setText(grow ? LengthText(2 * r[i], CurPixelPerInch3D, mil) : QStringLiteral(" - -"));
    // The reading still counts as shown when the radii do not grow, so the spin buttons can adjust
    // them.
    DotReadingShown = true;
    // The index is judged against DSIReference, which is 0 when no reference is in force.
    const TStructureIndex s = StructureIndex(r, c, CurPixelPerInch3D, DSIReference);
    ResAlpha3D->setText(s.Text);
    Index3DOK->setVisible(s.Icon == TIndexIcon::OK);
    Index3DWarning->setVisible(s.Icon == TIndexIcon::Warning);
    Index3DFail->setVisible(s.Icon == TIndexIcon::Fail);
}

void TFrmMain::ClearDotShapeReading()
{
    // Clearing the flag makes SpinRadius do nothing and keeps UseDepths from measuring the old dot
    // again.
    DotReadingShown = false;
    for (QLabel *l : {ResDiameter10, ResDiameter30, ResDiameter60, ResAlpha3D})
        l->setText(QStringLiteral(" - -"));
    for (QLabel *icon : {Index3DOK, Index3DWarning, Index3DFail})
        icon->hide();
}

void TFrmMain::SpinRadius(int i, int delta, double limitMicrons)
{
    // Only a dot found at all three depths has radii to adjust.
    if (!DotReadingShown || DotShapeCircles.Count != 4)
        return;
    double &radius = DotShapeCircles.Values[i + 1];
    // The radius is in image pixels. At 12700 pixels per inch a radius of 10 is 20 µm. Each step
    // changes it by one pixel, and a step down is taken only above 2 µm.
    const double microns = radius * 25400 / CurPixelPerInch3D;
    if (delta < 0 && microns > 2)
        radius -= 1;
    else if (delta > 0 && microns < limitMicrons)
        radius += 1;
    if (QuerSchnImgPicture.Width() != 200)
        QuerSchnImgPicture.SetSize(200, 200);
    // The cross-section is drawn again from DSBild3D with the changed circles; a delta of 0 only
    // redraws, which ShiftDepthCentre relies on.
    DrawDotShape(QuerSchnImgPicture.Canvas(), DSBild3D);
    ShowCrossSection();
    ShowDSI();
    SetMinDotCheck();
}

// Each depth is capped by its own entry of MaxDepthRadiusMicrons.
void TFrmMain::SB10UpClick() { SpinRadius(0, +1, MaxDepthRadiusMicrons[0]); }
void TFrmMain::SB10DownClick() { SpinRadius(0, -1, MaxDepthRadiusMicrons[0]); }
void TFrmMain::SB30UpClick() { SpinRadius(1, +1, MaxDepthRadiusMicrons[1]); }
void TFrmMain::SB30DownClick() { SpinRadius(1, -1, MaxDepthRadiusMicrons[1]); }
void TFrmMain::SB60UpClick() { SpinRadius(2, +1, MaxDepthRadiusMicrons[2]); }
void TFrmMain::SB60DownClick() { SpinRadius(2, -1, MaxDepthRadiusMicrons[2]); }

void TFrmMain::ShiftDepthCentre(int i, int dx)
{
    // The up arrow moves the circle centre one pixel toward +X and the down arrow one pixel toward
    // −X, followed by a redraw without a radius step.
    DotShapeCircles.Points[i + 1].X += dx;
    SpinRadius(i, 0, 0);
}

void TFrmMain::DX10Click(bool Up) { ShiftDepthCentre(0, Up ? 1 : -1); }
void TFrmMain::DX30Click(bool Up) { ShiftDepthCentre(1, Up ? 1 : -1); }
void TFrmMain::DX60Click(bool Up) { ShiftDepthCentre(2, Up ? 1 : -1); }

// ---- Expert tab ---------------------------------------------------------------------

void TFrmMain::BRImgChange()
{
    if (ImgPageControl->currentWidget() != DotShapeTab || ibild3D.Empty())
        return;
    // Each change starts again from the unfiltered image, so the two bars never pile up; each
    // label click sets its bar back to 0.
    rBild3D = ibild3D;
    BrightnessContrast(ibild3D, rBild3D, BRImg->Position(), ContImg->Position());
    DrawImg(rBild3D, 2);
}

void TFrmMain::BRLabelClick() { BRImg->SetPosition(0); }
void TFrmMain::ContrastLabelClick() { ContImg->SetPosition(0); }

void TFrmMain::EdgeFilterChange()
{
    if (ImgPageControl->currentWidget() != DotShapeTab || ibild3D.Empty())
        return;
    rBild3D = ibild3D;
    const int p = EdgeFilter->Position();
    // Position 0 shows the plain copy; position 8, for example, filters with strength 8 / 4 + 1 =
    // 3.
    if (p != 0)
        AdaptiveEdgeFilter(ibild3D, rBild3D, 1, p / 4.0 + 1, 0);
    DrawImg(rBild3D, 2);
}

void TFrmMain::BR3DTrackChange()
{
    const int pos = BR3DTrack->Position();
    // Each bar step is 5 LED units: with LedPwr3D = 100 a position of −4 gives 80.
    const int P = LedPwr3D + 5 * pos;
    BR3DValue->setText(QStringLiteral("B=") + QString::number(pos));
    // A loaded picture's brightness lights nothing.
    if (pictureBrightnessShown_)
        return;
    operatorBr3D_.reset();
    const int type = PlateType3DCombo->currentIndex();
    // A customised type lit by an LED string of its own keeps that light:
    // the bar stands for the 32 degree LED, which does not light it.
    if (type >= D3BuiltInCount && HeadProtocol::IsLedString(CDSPlate.Light))
        return;
    if (FrmRS && FrmRS->DeviceReady) {
        // The LED code sent depends on whether the plate type index is 6, 5 or another.
        FrmRS->SetLED(type == 6 ? 0x0700 : type == 5 ? 0x1600 : 0x1000, P);
        BR3DLabel->setText(QString::number(P));
    }
    // The power field follows the bar even when the device is not ready.
    if (FrmRS && FrmRS->KavrPwrEdit)
        FrmRS->KavrPwrEdit->setValue(P);
}

void TFrmMain::BR3DValueDblClick() { BR3DTrack->SetPosition(0); }

void TFrmMain::ContrastCBXClick()
{
    // The check box state is written to the settings file at once.
    ini::KAVR3::HDRC.Write(cf_inifile, ContrastCBX->isChecked());
}
