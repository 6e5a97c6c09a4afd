// Mouse measuring on the page images: the shared steps of a drag (start,
// read-out, end, the diameter label of a hand-drawn dot) and the
// Transmission page's handlers. What is decided without widgets is in
// main_MouseLogic.
#include "Analyze.h"
#include "Myimage.h"
#include "Canvas.h"
#include "Controls.h"
#include "Preview.h"
#include "ProgressBar.h"
#include "Runtime.h"
#include "Settings.h"
#include "main.h"
#include "main_MouseLogic.h"

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QComboBox>
#include <QCheckBox>
#include <QRadioButton>

#include <cmath>
#include <numbers>

using mouse::ImagePoint;

namespace {

// True only for points inside both the bitmap and the global ImageWidth by ImageHeight bounds.
bool InImage(const TBitmap &b, TPoint p)
{
    return p.X >= 0 && p.Y >= 0 && p.X < b.Width() && p.Y < b.Height() && p.X < ImageWidth && p.Y < ImageHeight;
}

// A normalised rectangle between a and (X,Y). For example, a = (50,20) with (10,40) gives
// (10,20,50,40).
TRect Spanned(TPoint a, int X, int Y)
{
    return TRect{std::min(a.X, X), std::min(a.Y, Y), std::max(a.X, X), std::max(a.Y, Y)};
}

// The dot under image point p in a label map (nil: none).
PDot DotAt(const TWordMap &map, TPoint p)
{
    if (p.X < 0 || p.Y < 0 || p.X >= ImageWidth || p.Y >= ImageHeight)
        return nullptr;
    // The label map's bits outside LabelIDMask are dropped. ID 0 means no dot, so no lookup is
    // made.
    const int id = map[p.X][p.Y] & LabelIDMask;
    return id ? FindDotByID(AllDots, id) : nullptr;
}

} // namespace

bool TFrmMain::MouseIdle() const
{
    // Every page handler below checks this. With no preview window, or video status 0 or 4, the
    // mouse measures; otherwise it is ignored.
    return !FrmPreview || FrmPreview->VideoStatus == 0 || FrmPreview->VideoStatus == 4;
}

void TFrmMain::ClearDragState()
{
    OldMark = StartPos = EndPos = TPoint{0, 0};
    xs = ys = 0;
}

// CurrentClass and ClickedDot are cleared when they point into the hand-made class, before its
// dots are disposed, so neither points at freed memory.
void TFrmMain::FreeManualClass()
{
    if (!ManualClass)
        return;
    if (CurrentClass == ManualClass)
        CurrentClass = nullptr;
    for (PDotList m = ManualClass->dots; m; m = m->next)
        if (m->dots == ClickedDot)
            ClickedDot = nullptr;
    DisposeDotListWithDots(ManualClass->dots);
    delete ManualClass;
    ManualClass = nullptr;
}

void TFrmMain::BeginMouseMeasure(TMouseButton, TShiftState Shift, int X, int Y, TCanvas &Canvas)
{
    xs = X;
    ys = Y;
    EndPos = StartPos = TPoint{X, Y};
    // The left button state chooses the circle form of the drag mark, and the right button state
    // sets MerkeWinkel.
    DrawKreis = Shift.Left;
    MerkeWinkel = Shift.Right;
    DrawMark(Canvas, X, Y, DrawKreis);
    OldMark = TPoint{X, Y};
    SetStatusPanel(5, QStringLiteral("0 mm"));
    // The press point becomes the first outline point of a hand-drawn dot. RightPress adds more,
    // and MeasureHandDrawn reads them at the release.
    ManPts[0] = TPoint{X, Y};
    ManPtsCount = 1;
}

void TFrmMain::ShowMouseReadout(TShiftState Shift, int X, int Y, TCanvas &Canvas)
{
    // The colour is read only strictly inside iBild, so column 0 and row 0 leave R, G and B as
    // they were.
    if (X > 0 && X < iBild.Width() && Y > 0 && Y < iBild.Height()) {
        const TColor c = Canvas.GetPixel(X, Y);
        SetStatusPanel(0, QStringLiteral("R:") + QString::number(GetRValue(c)));
        SetStatusPanel(1, QStringLiteral("G:") + QString::number(GetGValue(c)));
        SetStatusPanel(2, QStringLiteral("B:") + QString::number(GetBValue(c)));
    }
    SetStatusPanel(3, QStringLiteral("X:") + QString::number(X));
    SetStatusPanel(4, QStringLiteral("Y:") + QString::number(Y));
    if (!Shift.Left) {
        // The old percentage mark is drawn again before the new one, the same pairing the drag
        // mark uses below.
        if (GPercRadius > 0) {
            DrawPercMark(Canvas, OldMark.X, OldMark.Y);
            DrawPercMark(Canvas, X, Y);
        }
        OldMark = TPoint{X, Y};
        return;
    }
    // Selection follows the drag as the rectangle spanned by the press point and the cursor.
    Selection = Spanned(StartPos, X, Y);
    DrawMark(Canvas, OldMark.X, OldMark.Y, DrawKreis);
    if (zoomon > 0 && Image1 && ImageZoom) {
        // The magnifier: the block around the cursor, its centre enlarged into an ellipse.
        const QImage page = Canvas.Bitmap().Image();
        // The 160x150 block starts 81 left of and 71 above the cursor. Its middle 80x74 part, from
        // (40,32), is scaled about twice into an ellipse clipped inside the zoom view.
        const QImage block = page.copy(X - 81, Y - 71, 160, 150);
        Image1->setPixmap(QPixmap::fromImage(block));
        QPixmap zoom(160, 150);
        zoom.fill(Qt::white);
        QPainter p(&zoom);
        QPainterPath clip;
        clip.addEllipse(QRectF(17, 11, 160 - 17, 150 - 11));
        p.setClipPath(clip);
        p.drawImage(QRect(0, 0, 160, 150), block.copy(40, 32, 80, 74));
        p.end();
        ImageZoom->setPixmap(zoom);
    }
    DrawMark(Canvas, X, Y, DrawKreis);
    OldMark = TPoint{X, Y};
    // Panel 5 shows the distance and panel 6 the angle from the press point, both through XYRatio.
    SetStatusPanel(5, mouse::DistanceText(StartPos, OldMark, Units, zoomon, CurPixelPerInch, XYRatio));
    SetStatusPanel(6, mouse::AngleText(StartPos, OldMark, XYRatio));
}

void TFrmMain::EndMouseMeasure(TMouseButton, TShiftState, int X, int Y, TCanvas &Canvas)
{
    Selection = Spanned(StartPos, X, Y);
    xs = X;
    ys = Y;
    // In the other modes, OldMark keeps the drag's last point, which SelectHoleAt then reads as
    // its second point.
    if (MessMode != DEFAULTMODE && MessMode != STRIPMODE && MessMode != MULTISTRIPMODE)
        return;
    DrawMark(Canvas, OldMark.X, OldMark.Y, DrawKreis);
    OldMark = TPoint{X, Y};
    SetStatusPanel(5, mouse::DistanceText(StartPos, OldMark, Units, zoomon, CurPixelPerInch, XYRatio));
    SetStatusPanel(6, mouse::AngleText(StartPos, OldMark, XYRatio));
    // Cleared so the next drag starts with no old mark to redraw.
    OldMark = StartPos = TPoint{0, 0};
}

void TFrmMain::DrawDiamLabel(TCanvas &Canvas, int X, int Y)
{
    const QString text = QStringLiteral("Ø:") + ResDotSize->text();
    Canvas.Font.SetSize(12);
    Canvas.Font.Style = fsBold;
    Canvas.Brush.Style = bsClear;
    Canvas.Font.Color = clBlack;
    // The black text drawn one pixel lower right of the red text gives the red a shadow that reads
    // on light and dark prints alike.
    Canvas.TextOut(X, Y, text);
    Canvas.Font.Color = clRed;
    Canvas.TextOut(X - 1, Y - 1, text);
    // The style is reset so later text on the canvas is not bold.
    Canvas.Font.Style = 0;
    RefreshPageImage(Canvas.Bitmap());
}

void TFrmMain::MouseLeavePage(TCanvas &Canvas)
{
    if (GPercRadius > 0) {
        DrawPercMark(Canvas, OldMark.X, OldMark.Y);
        OldMark = TPoint{0, 0};
    }
}

double TFrmMain::MeasureLine(const TBitmap &Source, TPoint a, TPoint m, bool click, bool expert, bool centre)
{
    double sa = 0, sb = 0;
    // A click measures at the point and, when that returns a negative width, tries once more by
    // the retry routine. A drag measures between a and m. Either way, the edges come back in Gll,
    // Glr, Gll1 and Glr1.
    if (click) {
        double w = MeasureLineAtPoint(Source, rBild, LabelMap2, a.X, a.Y, LineLength, centre, expert, Gll, Glr, Gll1,
                                      Glr1, sa, sb);
        if (w < 0)
            w = MeasureLineAtPointRetry(Source, rBild, LabelMap2, a.X, a.Y, LineLength, centre, expert, Gll, Glr,
                                        Gll1, Glr1);
        return w;
    }
    return MeasureLineBetween(Source, rBild, LabelMap2, a.X, a.Y, m.X, m.Y, LineLength, centre, expert, Gll, Glr,
                              Gll1, Glr1);
}

void TFrmMain::LineModeClick(int Page, TCanvas &Canvas, bool nearByImageX, bool multiExpert, bool stripCentre)
{
    const TPoint a = ImagePoint(xs, ys, zoomon), m = ImagePoint(OldMark.X, OldMark.Y, zoomon);
    const bool multi = MessMode == MULTISTRIPMODE;
    // Single strip mode ends after one click; multi-line mode stays on for further lines. Either
    // way, nothing is measured before an analysis.
    if (!multi)
        EndStripMode(Page);
    if (!Analysed)
        return;
    // A press and release close together count as a click. With nearByImageX, X is compared in
    // image points but Y in screen points.
    const bool near = nearByImageX ? mouse::Near(a.X - m.X, ys - OldMark.Y) : mouse::Near(xs - OldMark.X, ys - OldMark.Y);
    const bool expert = FrmSettings && FrmSettings->ExpertMode->isChecked() && (!multi || multiExpert);
    // Multi-line mode measures rBild, single strip mode iBild. The line is centred in single strip
    // mode when stripCentre is set, or whenever LineLength is 1.
    const double w = MeasureLine(multi ? rBild : iBild, a, m, near, expert, (stripCentre && !multi) || LineLength == 1);
    DrawImg(rBild, Page);
    DrawMark(Canvas, OldMark.X, OldMark.Y, DrawKreis);
    // Only positive widths join the running sums behind the multi-line average, together with
    // their four edge positions.
    if (multi && w > 0) {
        AVLineWidth += w;
        ++AVLineWidthcount;
        const double edges[4] = {Gll, Glr, Gll1, Glr1};
        for (int i = 0; i < 4; ++i)
            AVLineEdges[i] += edges[i];
    }
    const QString text = mouse::LineWidthText(w, Units, CurPixelPerInch);
    ResLineWidth->setText(text);
    LineResRes->setText(text);
}

void TFrmMain::RightPress(TBitmap &Picture, TShiftState Shift, int X, int Y, int SavePage)
{
    TCanvas &canvas = Picture.Canvas();
    if (Shift.Left) {
        // An outline point of a dot drawn by hand; at most 16 points.
        if (ManPtsCount < 16) {
            ManPts[ManPtsCount++] = TPoint{X, Y};
            canvas.SetPixel(X, Y, clRed);
            RefreshPageImage(Picture);
        }
        return;
    }
    if (GPercRadius > 0) {
        DrawPercMark(canvas, OldMark.X, OldMark.Y);
        OldMark = TPoint{0, 0};
    }
    // Only the page to save is set here; the popup itself opens from the image at the release.
    Img2Save = SavePage; // the popup opens at the release
}

// ---- the handler shape every page image with mouse measuring shares ---------------------

void TFrmMain::PageMouseEnter()
{
    if (MouseIdle())
        ClearDragState();
}

void TFrmMain::PageMouseLeave(TBitmap &Picture)
{
    if (MouseIdle())
        MouseLeavePage(Picture.Canvas());
}

void TFrmMain::PageMouseMove(TBitmap &Picture, TShiftState Shift, int X, int Y)
{
    if (MouseIdle())
        ShowMouseReadout(Shift, X, Y, Picture.Canvas());
}

// Returns true only when a left press began a measurement. A middle press, a right press or a busy
// preview returns false for the page to handle.
bool TFrmMain::PageMouseDown(TImage *Image, TBitmap &Picture, int SavePage, TMouseButton Button, TShiftState Shift,
                             int X, int Y)
{
    // The popup belongs to a right click alone; a right click during a drag adds an outline point.
    Image->PopupMenu = MouseIdle() && !(Button == TMouseButton::mbRight && Shift.Left) ? ImagePopUp : nullptr;
    if (!MouseIdle() || Button == TMouseButton::mbMiddle)
        return false;
    if (Button == TMouseButton::mbRight) {
        RightPress(Picture, Shift, X, Y, SavePage);
        return false;
    }
    BeginMouseMeasure(Button, Shift, X, Y, Picture.Canvas());
    return true;
}

bool TFrmMain::PageClick(TBitmap &Picture, int Page, bool nearByImageX, bool stripCentre, int PointsBelow)
{
    if (!MouseIdle())
        return false;
    // In the strip modes the click measures a line and returns false. Otherwise it returns true
    // only in hand mode, with an analysis, on a point inside iBild, and with fewer than
    // PointsBelow outline points.
    if (MessMode == MULTISTRIPMODE || MessMode == STRIPMODE) {
        LineModeClick(Page, Picture.Canvas(), nearByImageX, false, stripCentre);
        return false;
    }
    return MessMode == MANMODE && Analysed && InImage(iBild, ImagePoint(xs, ys, zoomon)) && ManPtsCount < PointsBelow;
}

bool TFrmMain::SelectHoleAt(TCanvas &Canvas, int Level, int Channel, bool Sust, bool IsPos)
{
    const TPoint a = ImagePoint(xs, ys, zoomon), m = ImagePoint(OldMark.X, OldMark.Y, zoomon);
    // Whether the two label maps agree at the point is read before MeasureHoleAt changes them.
    // Only then is the new class's first dot shown as the result.
    const bool untouched = LabelMap[a.X][a.Y] == LabelMap2[a.X][a.Y];
    ManualClass = MeasureHoleAt(Canvas, ManualClass, iBild, LabelMap, LabelMap2, a.X, a.Y, m.X, m.Y, Level, Channel,
                                Sust);
    if (untouched && ManualClass && ManualClass->dots) {
        ManualClass->isPos = IsPos;
        SetDotResult(ManualClass->dots->dots);
    } else {
        SetDotResult(nullptr);
    }
    // True whenever a hand-made class exists after the call, even if its dot result was cleared.
    return ManualClass != nullptr;
}

bool TFrmMain::PageMouseUp(TBitmap &Picture, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Only a left release ends a measurement.
    if (!MouseIdle() || Button != TMouseButton::mbLeft)
        return false;
    EndMouseMeasure(Button, Shift, X, Y, Picture.Canvas());
    return true;
}

// ---- Transmission page ---------------------------------------------------------------

void TFrmMain::ImgTransMouseEnter() { PageMouseEnter(); }
void TFrmMain::ImgTransMouseLeave() { PageMouseLeave(ImgTransPicture); }
void TFrmMain::ImgTransMouseMove(TShiftState Shift, int X, int Y) { PageMouseMove(ImgTransPicture, Shift, X, Y); }

void TFrmMain::ImgTransMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Save page 1 marks the Transmission picture for the image popup.
    if (!PageMouseDown(ImgTrans, ImgTransPicture, 1, Button, Shift, X, Y)) {
        // The middle button lets go of the shown class and the picked dot.
        if (Button == TMouseButton::mbMiddle && MouseIdle()) {
            CurrentClass = nullptr;
            ClickedDot = nullptr;
        }
        return;
    }
    // Selecting and measuring lines only drag; otherwise the press edits a class.
    if (MessMode == MANMODE || MessMode == STRIPMODE || MessMode == MULTISTRIPMODE)
        return;
    const TPoint p = ImagePoint(X, Y, zoomon);
    // With LockScreenRuling below 2 the press edits the shown dot class. Otherwise it edits the FM
    // class.
    if (LockScreenRuling < 2)
        EditResultClass(Shift, p, 0);
    else
        EditFMClass(Shift, p);
}

void TFrmMain::EditResultClass(TShiftState Shift, TPoint p, int Page)
{
    PSortedDotList cls = CurrentClass;
    // The multi-line mode measures lines: a class shown before it (the
    // hand-made one of a Select session) is not edited, and the widths
    // measured stay shown.
    if (!cls || MessMode == MULTISTRIPMODE)
        return;
    // The Reflection and 4Color pages edit only with Ctrl or Shift held.
    if (Page != 0 && !Shift.Ctrl && !Shift.Shift)
        return;
    // The Transmission page's hand-made class is labelled in LabelMap2, every other class in
    // LabelMap.
    const bool manual = Page == 0 && cls == ManualClass;
    PDot dot = DotAt(manual ? LabelMap2 : LabelMap, p);
    if (!dot)
        return;
    bool added = false;
    // Only a dot of the class's colour joins it (the 4Color page takes any).
    if (Shift.Ctrl && (Page == 3 || dot->isblack == cls->isBlack) && !ClassHasDot(dot->ID, cls)) {
        ClickedDot = dot;
        // The class list keeps its head: the class is one of its members or
        // the hand-made class, and either is freed by its owner. The
        // hand-made class owns (and frees) its dots: it takes a copy of a
        // detected dot, which the analysis still lists.
        AddDotToClass(cls, cls == ManualClass ? dotpool::Copy(*dot) : dot);
        added = true;
    } else if (Shift.Shift && ClassHasDot(dot->ID, cls)) {
        RemoveDotFromClass(cls, dot->ID);
        UpdateClassStats(cls);
    }
    plat::ProgressBarAdapter bar(MyProgressBar);
    const int type = PlateTypeTrans->currentIndex();
    // The redraw depends on the page. Transmission sets the polarity from the plate type.
    // Reflection takes the POS button only when a dot was added. Other pages take the print
    // polarity and map RGBGroup item 0..2 to channel 3..1, or 2 otherwise.
    if (Page == 0) {
        cls->isPos = TransPolarity(type);
        DrawDotClass(AnalysisSource(), rBild, manual ? LabelMap2 : LabelMap, cls, &bar, cls->isPos, true,
                     GScreenRuling, 0, Units);
    } else if (Page == 1) {
        if (added)
            cls->isPos = POSRbtn->isChecked();
        DrawDotClass(invTR ? bBild : iBild, rBild, LabelMap, cls, &bar, cls->isPos, true, GScreenRuling, 0, Units);
    } else {
        cls->isPos = PrintPolarity(type);
        const int ch = RGBGroup->currentIndex();
        DrawDotClass(iBild, rBild, LabelMap, cls, &bar, cls->isPos, true, GScreenRuling,
                     ch >= 0 && ch <= 2 ? 3 - ch : 2, Units);
    }
    DrawImg(rBild, Page);
    SetAltResult(cls);
    TBitmap &picture = Page == 0 ? ImgTransPicture : (Page == 1 ? ImgReflPicture : Img4ColorPicture);
    DrawMark(picture.Canvas(), OldMark.X, OldMark.Y, DrawKreis);
    ClickedDot = nullptr;
    // Page 3 skips the laser and plate checks.
    if (Page != 3) {
        SetLaserCheck();
        SetPlateCheck();
    }
}

void TFrmMain::EditFMClass(TShiftState Shift, TPoint p)
{
    PDot dot = DotAt(LabelMap, p);
    if (!dot)
        return;
    plat::ProgressBarAdapter bar(MyProgressBar);
    TBitmap &source = AnalysisSource();
    // A dot already in AltClass is removed with Shift; without Shift, the FM result is redrawn.
    // Both buttons are then disabled.
    if (AltClass && ClassHasDot(dot->ID, AltClass)) {
        if (Shift.Shift) {
            ClickedDot = dot;
            RemoveDotFMbtnClick();
        } else {
            DrawFMResult(source, rBild, LabelMap, AltClass, &bar);
            DrawImg(rBild, 0);
            SetAltResult(AltClass);
            ClickedDot = nullptr;
        }
        AddAlternativebtn->setEnabled(false);
        RemoveDotFMbtn->setEnabled(false);
    } else {
        AddAlternativebtn->setEnabled(true);
        RemoveDotFMbtn->setEnabled(false);
        if (Shift.Ctrl) {
            CurrentClass = nullptr;
            rBild = source;
            PaintDotZoom(source, rBild, LabelMap, dot);
            DrawImg(rBild, 0);
            ClickedDot = dot;
            // AddDotToClass returns the list's head, so AltClass is set even when it was empty
            // before.
            AltClass = AddDotToClass(AltClass, dot);
            DrawFMResult(source, rBild, LabelMap, AltClass, &bar);
            DrawImg(rBild, 0);
            SetAltResult(AltClass);
            ClickedDot = nullptr;
        } else {
            PSortedDotList holder = nullptr;
            // The loop stops at the first class that holds the dot. That class is shown; a dot in
            // no class is zoomed alone and kept as ClickedDot.
            for (PSortedDotList c = DotClasses; c && !holder; c = c->next)
                if (ClassHasDot(dot->ID, c))
                    holder = c;
            if (holder) {
                CurrentClass = holder;
                holder->isPos = TransPolarity(PlateTypeTrans->currentIndex());
                DrawDotClass(source, rBild, LabelMap, holder, &bar, holder->isPos, true, GScreenRuling, 0, Units);
                DrawImg(rBild, 0);
                SetAltResult(nullptr);
                ClickedDot = nullptr;
            } else {
                CurrentClass = nullptr;
                rBild = source;
                PaintDotZoom(source, rBild, LabelMap, dot);
                DrawImg(rBild, 0);
                ClickedDot = dot;
            }
        }
    }
    // The drag mark is redrawn on the Transmission picture after every branch's redraw.
    DrawMark(ImgTransPicture.Canvas(), OldMark.X, OldMark.Y, DrawKreis);
}

void TFrmMain::EndStripMode(int Page)
{
    unsetCursor();
    // The window's cursor and each page image's cursor are reset, skipping page images that are
    // null.
    for (TImage *img : {ImgTrans, ImgRefl, Img4Color, ImgQVD})
        if (img)
            img->unsetCursor();
    SetGlyph(LineWidthbtn, 2);
    MessMode = DEFAULTMODE;
    Previewbtn->setEnabled(true);
    Capturebtn->setEnabled(true);
    CalcMultiLinebtn->setEnabled(true);
    // Page 4 re-enables only the preview, capture and multi-line buttons.
    if (Page == 4)
        return;
    Analysebtn->setEnabled(true);
    // The class controls are re-enabled only while LockScreenRuling is below 2.
    const bool classes = LockScreenRuling < 2;
    Alternativebtn->setEnabled(classes);
    AlternativeCBox->setEnabled(classes);
    CalcManbtn->setEnabled(classes);
    if (Page == 3) {
        ZeroPaperbtn->setEnabled(true);
        Mottlebtn->setEnabled(true);
        // On page 3 the multi-line button follows the class rule, overriding the true set above.
        CalcMultiLinebtn->setEnabled(classes);
    }
}

void TFrmMain::ImgTransClick()
{
    // The click is taken only with fewer than 3 outline points and a hole found at level 255 in
    // channel 0. The class outline is then drawn from LabelMap2.
    if (!PageClick(ImgTransPicture, 0, MessMode == MULTISTRIPMODE, false, 3) ||
        !SelectHoleAt(ImgTransPicture.Canvas(), 255, 0, SuSTbx->isChecked(),
                      TransPolarity(PlateTypeTrans->currentIndex())))
        return;
    plat::ProgressBarAdapter bar(MyProgressBar);
    DrawDotClassOutline(AnalysisSource(), rBild, LabelMap2, ManualClass, &bar, ManualClass->isPos, GScreenRuling);
    DrawImg(rBild, 0);
}

void TFrmMain::MeasureHandDrawn(TCanvas &Canvas, int X, int Y, int Page)
{
    (void)X;
    (void)Y;
    const int n = ManPtsCount;
    std::optional<mouse::THandDot> dot;
    Canvas.Pen.Color = clRed;
    Canvas.Pen.Mode = pmCopy;
    Canvas.Brush.Style = bsClear;
    // Exactly three points give a circle through them. Any other count is closed by repeating the
    // first point, and a polygon is drawn only when more than three points result, so one or two
    // points draw nothing.
    if (n == 3) {
        dot = mouse::HandDrawnDot(std::span<const TPoint>(ManPts, 3));
        if (dot) {
            const double r = dot->radius;
            const TPoint c = dot->centre;
            Canvas.Ellipse(plat::RoundInt(c.X - r), plat::RoundInt(c.Y - r), plat::RoundInt(c.X + r),
                           plat::RoundInt(c.Y + r));
        }
    } else {
        ManPts[ManPtsCount] = ManPts[0];
        ++ManPtsCount;
        if (ManPtsCount <= 3)
            return;
        Canvas.Polygon(std::vector<TPoint>(ManPts, ManPts + ManPtsCount));
        dot = mouse::HandDrawnDot(std::span<const TPoint>(ManPts, ManPtsCount));
    }
    RefreshPageImage(Canvas.Bitmap());
    // Points on one line or an outline without area measure nothing and keep the analysis.
    if (!dot)
        return;
    // A hand-drawn dot replaces the analysis.
    if (n > 1 && MessMode != MANMODE) {
        ResetAnalysis();
        SetAltResult(nullptr);
    }
    const double f = mouse::ZoomFactor(zoomon);
    const TPoint screenCentre = dot->centre;
    // Screen sizes become image sizes. For example, at a zoom factor of 2, a radius of 20 becomes
    // 10, and an area of 1256 becomes 314.
    const double r = dot->radius / f, area = dot->area / (f * f);
    if (MessMode == MANMODE) {
        DrawMark(Canvas, OldMark.X, OldMark.Y, DrawKreis);
        // The stored centre is in image points when zoomed; the label is still drawn at the screen
        // centre.
        const TPoint c = zoomon > 0 ? ImagePoint(screenCentre.X, screenCentre.Y, zoomon) : screenCentre;
        ManualClass = CircleDotToClass(ManualClass, c, r, area);
        if (ManualClass && ManualClass->dots) {
            // A square of side r centred on c. For example, c = (100,100) with r = 10 gives
            // (95,95,105,105).
            const TRect sq{plat::RoundInt(c.X - r / 2), plat::RoundInt(c.Y - r / 2),
                           plat::RoundInt(c.X - r / 2) + plat::RoundInt(r), plat::RoundInt(c.Y - r / 2) + plat::RoundInt(r)};
            if (Page == 3) {
                // The 4Color page's threshold is that of its ink analysis.
                ManualClass->isBlack = MeanChannelInRect(iBild, sq, MyColor) < GThreshold;
            } else {
                // The colour by the page's own thresholds, as a click on the
                // dot finds it; GThreshold belongs to the print analyses.
                // (The offset plates of the Reflection page are read in red.)
                if (Page == 0)
                    PageThresholds.Restore();
                // On the Reflection page, plate types above index 4 are read in channel 2, the
                // other pages and types in channel 0.
                const int channel = Page == 1 && PlateTypeTrans->currentIndex() > 4 ? 2 : 0;
                ManualClass->isBlack = DarkerThanThresholds(iBild, sq, channel);
            }
            SetDotResult(ManualClass->dots->dots);
            DrawDiamLabel(Canvas, screenCentre.X, screenCentre.Y);
        } else {
            SetDotResult(nullptr);
        }
        return;
    }
    const mouse::THandTexts t = mouse::HandDotTexts(r, area, Units, CurPixelPerInch, LockScreenRuling, GScreenRuling,
                                                    FrmSettings && FrmSettings->DecPtgrp->ItemIndex() == 1);
    // An empty dot-area text leaves the previous DotAreaResult in place.
    if (!t.dotArea.isEmpty())
        DotAreaResult->setText(t.dotArea);
    ResDotSize->setText(t.dotSize);
    ResFlaeche->setText(t.area);
    DrawDiamLabel(Canvas, screenCentre.X, screenCentre.Y);
}

void TFrmMain::ImgTransMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Every left release that ends a measurement on this page also measures the hand-drawn outline
    // gathered so far.
    if (PageMouseUp(ImgTransPicture, Button, Shift, X, Y))
        MeasureHandDrawn(ImgTransPicture.Canvas(), X, Y, 0);
}
