/*
 * Turns each live camera frame into the page picture without touching widgets. NextPreviewCounter
 * and StepOf decide whether a frame is drawn. FrameIntoPicture then scales the frame through the
 * private Stretch and adds the motion icon and QR aim square as the TLiveFrameView flags ask.
 * LiveArea tells which top-left part now holds the frame, and ToDisplay converts that part into a
 * reused 32-bit QImage. The geometry assumes a 1280 x 1024 frame space. State kept across calls:
 * the icon list built on first use, Stretch's per-thread column map, and TTickExtender's last tick
 * and running total.
 */
#include "main_PreviewView.h"

#include "Canvas.h"
#include "Myimage_Basic.h"
#include "main_DisplayDraw.h"
#include "Runtime.h"
#include "motiondetect.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace live {

// ---- frame counter ------------------------------------------------------------

int NextPreviewCounter(int counter, bool dotShapePage)
{
    // The counter wraps at the cycle, e.g. 6 -> 0 on Dot Shape and 31 -> 0 elsewhere, so each
    // cycle has one flap poll and one skipped frame.
    return (counter + 1) % (dotShapePage ? DotShapeCycle : OtherPagesCycle);
}

FrameStep StepOf(int counter)
{
    if (counter == 0)
        return FrameStep::PollFlap;
    return counter == 1 ? FrameStep::Skip : FrameStep::Draw;
}

// ---- view geometry --------------------------------------------------------------

TViewSize FittedView(int pageControlWidth)
{
    // A page control narrower than its margin shows nothing.
    const int w = std::clamp(pageControlWidth - 20, 0, 1280);
    // Example: a page control 660 wide gives w = 640 and h = round(640 x 1024 / 1280) = 512;
    // widths of 1300 or more give 1280 x 1024.
    return {w, std::min(plat::RoundInt((long double)w * 1024 / 1280), 1024)};
}

TViewSize ProportionalView(int width, int frameW, int frameH)
{
    // A zero or negative width or frame width returns an empty 0 x 0 view instead of dividing by
    // zero.
    if (width <= 0 || frameW <= 0)
        return {};
    // Example: width 640 for a 1280 x 960 frame gives 640 x 480.
    return {width, plat::RoundInt((long double)frameH * width / frameW)};
}

TRect ZoomSource(int Z)
{
    // Callers here pass only a nonzero Z. Z = 1 takes the centre 640 x 512 from (320, 256); Z = 2
    // takes 320 x 256 from (480, 384).
    const int zw = 1280 / (2 * Z), zh = 1024 / (2 * Z);
    const int l = (1280 - zw) / 2, t = (1024 - zh) / 2;
    return Rect(l, t, l + zw, t + zh);
}

// ---- QR aim frame ----------------------------------------------------------------

TAimFrame AimDefaultWindow(double pixelPerInch)
{
    // Half side in picture pixels from the PPI: 508 PPI gives s = 0.75 x 508 / 25.4 = 15, a
    // 30-pixel square at the centre of the 1280 x 1024 frame.
    return {640, 512, plat::RoundInt(0.75L * pixelPerInch / 25.4L)};
}

TAimFrame AimZoomed(double pixelPerInch, int Z)
{
    // The zoomed view enlarges by 2Z, so the rounded half side is multiplied by 2Z: 508 PPI at Z =
    // 1 gives 14 x 2 = 28.
    return {640, 512, plat::RoundInt(0.7L * pixelPerInch / 25.4L) * 2 * Z};
}

TAimFrame AimFitted(double pixelPerInch, TViewSize view)
{
    // Centred on the fitted view and scaled by its width over 1280: 508 PPI in a 640 x 512 view
    // gives centre (320, 256) and s = round(14 x 640 / 1280) = 7.
    return {view.w / 2, view.h / 2, plat::RoundInt((long double)pixelPerInch / 25.4L * 0.7L * view.w / 1280)};
}

void DrawAimFrame(TBitmap &picture, const TAimFrame &a)
{
    TCanvas &c = picture.Canvas();
    c.Pen.Color = clRed;
    c.Pen.Mode = pmCopy;
    c.Pen.Style = psSolid;
    c.Pen.Width = 3;
    c.Brush.Style = bsClear;
    c.Rectangle(a.cx - a.s, a.cy - a.s, a.cx + a.s, a.cy + a.s);
    c.Font.Color = clRed;
    c.Font.SetSize(14);
    c.TextOut(a.cx - a.s + 2, a.cy - a.s + 2, QStringLiteral("QRCODE"));
    // Only the pen width is put back; colour, mode and brush style stay as set here.
    c.Pen.Width = 1;
}

// ---- verdict icons and the motion warning ----------------------------------------

const QVector<TBitmap> &VerdictIcons()
{
    // 30 x 30 pictures whose sign fills the centre 20 x 20 (the report window
    // draws them 5 pixels up and left into its 20 x 20 verdict images); the
    // rim is the window's face colour.
    static const QVector<TBitmap> icons = [] {
        // The lambda runs only on the first call; every later call returns the same list.
        constexpr TColor Face = 0xF0F0F0;
        QVector<TBitmap> list;
        // Index i is the verdict code; index 0 keeps only the face fill.
        for (int i = 0; i < 4; ++i) {
            TBitmap b(30, 30);
            TCanvas &c = b.Canvas();
            c.Brush.Style = bsSolid;
            c.Brush.Color = Face;
            c.FillRect(Rect(0, 0, 30, 30));
            c.Pen.Width = 1;
            switch (i) {
            case 1: // within: a green disc with a white tick
                c.Pen.Color = clGreen;
                c.Brush.Color = clGreen;
                c.Ellipse(5, 5, 25, 25);
                c.Pen.Color = clWhite;
                c.Pen.Width = 2;
                c.MoveTo(9, 15);
                c.LineTo(13, 19);
                c.LineTo(21, 10);
                break;
            case 2: // at the tolerance, and the moving sample: a yellow sign, red rim, black "!"
                c.Pen.Color = clRed;
                c.Brush.Color = clYellow;
                c.Rectangle(5, 5, 25, 25);
                c.Brush.Color = clBlack;
                // A 2 x 10 bar with a 2 x 2 dot below it form the "!" in columns 14..15.
                c.FillRect(Rect(14, 8, 16, 18));
                c.FillRect(Rect(14, 20, 16, 22));
                break;
            case 3: // outside: a red disc with a white cross
                c.Pen.Color = clRed;
                c.Brush.Color = clRed;
                c.Ellipse(5, 5, 25, 25);
                c.Pen.Color = clWhite;
                c.Pen.Width = 2;
                c.MoveTo(10, 10);
                c.LineTo(20, 20);
                c.MoveTo(20, 10);
                c.LineTo(10, 20);
                break;
            default: // no verdict
                break;
            }
            list.push_back(b);
        }
        return list;
    }();
    return icons;
}

const TBitmap &MotionIcon()
{
    // The warning reuses the yellow verdict picture, so index 2 must keep that sign.
    return VerdictIcons()[2];
}

void DrawMotionIcon(TBitmap &picture, int scrollY)
{
    // Adding the scroll position keeps the icon 10 pixels below the visible top of a scrolled
    // page.
    picture.Canvas().Draw(10, scrollY + 10, MotionIcon());
}

void MotionCheck(TMotionDetect_bmp &motion, bool checked, bool &initMotion, TBitmap &frame)
{
    // Switching the check off leaves initMotion as it is; only the caller's setting decides
    // whether the next frame becomes a new reference.
    if (!checked) {
        motion.hasMotion = false;
        return;
    }
    if (initMotion) {
        // The first frame becomes the reference and the tolerance of 2000 is set once; clearing
        // initMotion makes later frames comparisons.
        motion.initialize(frame);
        motion.setTolerance(2000);
        initMotion = false;
    } else {
        motion.feedFrame(frame);
    }
}

int64_t TTickExtender::operator()(uint32_t now)
{
    // The first call returns now itself; afterwards the unsigned step is added, e.g. last
    // 4294967290 and now 6 add 12.
    if (started_)
        total_ += uint32_t(now - last_); // the step is right across a wrap
    else
        total_ = now;
    started_ = true;
    last_ = now;
    return total_;
}

// ---- the frame into a page picture --------------------------------------------------

namespace {

// Nearest-pixel copy of src's sr into dst's dr (right and bottom excluded),
// the pixel choice of the canvas's stretch: source x = left + (x - dl) * sw / dw.
// Rows and columns are mapped once; equal source rows are copied, not rebuilt.
void Stretch(const TBitmap &src, const TRect &sr, TBitmap &dst, const TRect &dr)
{
    const int dw = dr.Right - dr.Left, dh = dr.Bottom - dr.Top;
    const int sw = sr.Right - sr.Left, sh = sr.Bottom - sr.Top;
    // Empty rectangles or an empty source draw nothing, which also keeps dw and dh from being zero
    // in the divisions below.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || src.Empty())
        return;
    // The loop range is clipped to dst, while the mapping keeps dr's own origin, so a partly
    // outside dr still maps pixels correctly.
    const int x0 = std::max(0, dr.Left), x1 = std::min(dst.Width(), dr.Right);
    const int y0 = std::max(0, dr.Top), y1 = std::min(dst.Height(), dr.Bottom);
    if (x0 >= x1 || y0 >= y1)
        return;
    // Source byte offset of each destination pixel; -1 outside the source.
    thread_local std::vector<int> xmap;
    xmap.resize(size_t(x1 - x0));
    // identity holds only when widths match and every column maps straight and inside the source;
    // each row is then one memcpy.
    bool identity = sw == dw;
    for (int x = x0; x < x1; ++x) {
        const int sx = sr.Left + int((long long)(x - dr.Left) * sw / dw);
        xmap[size_t(x - x0)] = sx >= 0 && sx < src.Width() ? 3 * sx : -1;
        identity = identity && xmap[size_t(x - x0)] == 3 * (sr.Left + x - dr.Left);
    }
    int lastSy = -1;
    const uint8_t *lastRow = nullptr;
    for (int y = y0; y < y1; ++y) {
        const int sy = sr.Top + int((long long)(y - dr.Top) * sh / dh);
        // Destination rows whose source row lies outside the source are left untouched.
        if (sy < 0 || sy >= src.Height())
            continue;
        uint8_t *d = dst.ScanLine(y) + 3 * x0;
        // When enlarging, neighbouring rows share a source row, e.g. sh 512 into dh 1024 maps y 0
        // and 1 to row 0; the finished previous row is copied.
        if (sy == lastSy && lastRow) {
            std::memcpy(d, lastRow, size_t(x1 - x0) * 3);
            continue;
        }
        const uint8_t *s = src.ScanLine(sy);
        if (identity) {
            std::memcpy(d, s + 3 * (sr.Left + x0 - dr.Left), size_t(x1 - x0) * 3);
        } else {
            const int *m = xmap.data();
            for (int i = 0, n = x1 - x0; i < n; ++i, d += 3) {
                const int o = m[i];
                if (o >= 0) {
                    d[0] = s[o];
                    d[1] = s[o + 1];
                    d[2] = s[o + 2];
                }
            }
            // d was advanced across the row, so it is reset to the row start before being
            // remembered as lastRow.
            d = dst.ScanLine(y) + 3 * x0;
        }
        lastSy = sy;
        lastRow = d;
    }
}

void DrawAt(const TBitmap &src, TBitmap &dst, int X, int Y)
{
    Stretch(src, Rect(0, 0, src.Width(), src.Height()), dst, Rect(X, Y, X + src.Width(), Y + src.Height()));
}

// Scales the whole frame into the picture's top-left v.w x v.h; a 0 x 0 view draws nothing.
void StretchOnto(const TBitmap &src, TBitmap &dst, TViewSize v)
{
    Stretch(src, Rect(0, 0, src.Width(), src.Height()), dst, Rect(0, 0, v.w, v.h));
}

void ZoomedView(const TBitmap &frame, TBitmap &picture, int Z)
{
    // Enlarges the ZoomSource centre to the full 1280 x 1024, e.g. Z = 1 doubles 640 x 512.
    Stretch(frame, ZoomSource(Z), picture, Rect(0, 0, 1280, 1024));
}

// The zoomed view, else 1:1 in the default window size, else fitted; true when fitted.
bool PlainView(const TBitmap &frame, TBitmap &picture, const TLiveFrameView &v)
{
    if (v.Zoom != 0)
        ZoomedView(frame, picture, v.Zoom);
    else if (v.DefaultWindow)
        DrawAt(frame, picture, 0, 0);
    else
        StretchOnto(frame, picture, v.View);
    // Reporting the fitted case lets the QVD page draw its line only over a fitted view.
    return v.Zoom == 0 && !v.DefaultWindow;
}

} // namespace

void FrameIntoPicture(TLivePage page, const TBitmap &frame, TBitmap &picture, const TLiveFrameView &v)
{
    const int Z = v.Zoom;
    // Both overlays draw only when the view's flags ask; the aim square's geometry depends on the
    // view mode.
    const auto icon = [&] {
        if (v.ShowMotion)
            DrawMotionIcon(picture, v.ScrollY);
    };
    const auto aim = [&](const TAimFrame &a) {
        if (v.AimFrame)
            DrawAimFrame(picture, a);
    };
    switch (page) {
    case TLivePage::Transmission:
        // Transmission checks the default window before zoom, unlike PlainView, and its zoomed
        // view draws no motion icon.
        if (v.DefaultWindow) {
            picture.Assign(frame);
            icon();
            aim(AimDefaultWindow(v.PixelPerInch));
        } else if (Z != 0) {
            ZoomedView(frame, picture, Z);
            aim(AimZoomed(v.PixelPerInch, Z));
        } else {
            StretchOnto(frame, picture, v.View);
            icon();
            aim(AimFitted(v.PixelPerInch, v.View));
        }
        break;
    case TLivePage::ReflectionOr4Color:
        // This page shows the motion icon in every mode but never the aim square.
        PlainView(frame, picture, v);
        icon();
        break;
    case TLivePage::Morvane:
        // DefaultWindow is ignored here: without zoom the view is always fitted, which LiveArea
        // mirrors.
        if (Z != 0) {
            ZoomedView(frame, picture, Z);
            aim(AimZoomed(v.PixelPerInch, Z));
        } else {
            StretchOnto(frame, picture, v.View);
            icon();
        }
        break;
    case TLivePage::QVD:
        // The green line is drawn only in the fitted view, from the top-left corner to (h, h).
        if (PlainView(frame, picture, v)) {
            TCanvas &c = picture.Canvas();
            c.Pen.Color = clGreen;
            c.Pen.Mode = pmCopy;
            c.Pen.Width = 3;
            c.MoveTo(0, 0);
            c.LineTo(v.View.h, v.View.h);
            c.Pen.Width = 1;
        }
        break;
    case TLivePage::Hole:
        // The Hole page gets the plain view with no overlay.
        PlainView(frame, picture, v);
        break;
    }
}

TViewSize LiveArea(TLivePage page, const TLiveFrameView &v, const TBitmap &frame, const TBitmap &picture)
{
    TViewSize a;
    // Morvane counts as fitted even with DefaultWindow set, because FrameIntoPicture stretches it
    // then.
    const bool fitted = v.Zoom == 0 && (!v.DefaultWindow || page == TLivePage::Morvane);
    if (fitted)
        a = v.View;
    else if (v.Zoom != 0)
        a = {1280, 1024};
    else
        a = {frame.Width(), frame.Height()}; // 1:1 (the Transmission page takes the frame's size)
    // Clamped to the picture, so an area larger than the picture reports only the picture's
    // extent.
    return {std::clamp(a.w, 0, picture.Width()), std::clamp(a.h, 0, picture.Height())};
}

void ToDisplay(const TBitmap &picture, QImage &display)
{
    ToDisplay(picture, display, {picture.Width(), picture.Height()});
}

void ToDisplay(const TBitmap &picture, QImage &display, TViewSize area)
{
    const int w = std::clamp(area.w, 0, picture.Width()), h = std::clamp(area.h, 0, picture.Height());
    // The QImage is rebuilt only when size or format differ, so frames of one size reuse its
    // memory; a 0 width or height converts no rows.
    if (display.width() != w || display.height() != h || display.format() != QImage::Format_RGB32)
        display = QImage(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        display::ToScreenRow(picture.ScanLine(y), reinterpret_cast<uint32_t *>(display.scanLine(y)), w);
}

// ---- Dot Shape ----------------------------------------------------------------------

bool DotShapeTopView(int ucFrameX, bool ucCal, QChar klappe)
{
    return (ucFrameX > 0 || ucCal) && klappe == QLatin1Char('1');
}

void TurnTopView(const TBitmap &frame, TBitmap &dest)
{
    const int n = std::min({1000, dest.Width(), dest.Height()});
    for (int y = 0; y < n; ++y) {
        uint8_t *d = dest.ScanLine(y);
        const int sy = 999 - y;
        // A shorter frame blackens whole rows; a narrower frame blackens the columns it lacks,
        // e.g. a 1024-wide frame leaves x 0..115 black.
        if (sy >= frame.Height()) {
            std::memset(d, 0, size_t(n) * 3);
            continue;
        }
        const uint8_t *s = frame.ScanLine(sy);
        for (int x = 0; x < n; ++x, d += 3) {
            const int sx = 1139 - x;
            if (sx < frame.Width()) {
                const uint8_t *p = s + 3 * sx;
                d[0] = p[0];
                d[1] = p[1];
                d[2] = p[2];
            } else {
                d[0] = d[1] = d[2] = 0;
            }
        }
    }
}

void DrawTopViewGuides(TBitmap &picture, TPoint ucFrame, bool noMark)
{
    TCanvas &c = picture.Canvas();
    c.Brush.Style = bsClear;
    c.Pen.Color = clRed;
    c.Pen.Mode = pmCopy;
    c.Pen.Width = 1;
    c.MoveTo(500, 0);
    c.LineTo(500, 1000);
    // The band is drawn only when 0 < X < Y: X 300 and Y 500 give a rectangle from y 300 to 500
    // and a 20-pixel circle around (500, 400) on the centre line.
    if (0 < ucFrame.X && ucFrame.X < ucFrame.Y) {
        c.Rectangle(500, ucFrame.X, 1279, ucFrame.Y);
        if (!noMark) {
            const int m = (ucFrame.X + ucFrame.Y) / 2;
            c.Ellipse(490, m - 10, 510, m + 10);
        }
    }
    // The brush is left solid for later fills.
    c.Brush.Style = bsSolid;
}

TSquare ClipPreviewSquare(int frameW, int frameH, int X0, int Y0, int Count, bool inverted)
{
    TSquare q{X0, Y0, Count, false};
    int n = Count;
    // A negative X0 drops the whole square, not just its left part; frameW - X0 caps the columns,
    // e.g. X0 1100 in a 1280-wide frame keeps 180.
    if (X0 < 0)
        n = 0;
    n = std::min(n, frameW - X0);
    // The inverted transpose needs every row it reads; the plain one skips missing rows.
    if (inverted)
        n = std::min(n, frameH - 1 - Y0);
    // Y0 below -1 drops the whole square as well.
    if (Y0 + 1 < 0)
        n = 0;
    // Clipped is set whenever anything was cut, e.g. Count 500 becoming 180.
    q.Count = std::max(n, 0);
    q.Clipped = q.Count < Count;
    return q;
}

void PreviewSquare(const TBitmap &frame, TBitmap &prev, int X0, int Y0, int Count, bool inverted)
{
    // Count is first limited to the preview's smaller side, so Clipped reports only clipping by
    // the frame.
    const TSquare q = ClipPreviewSquare(frame.Width(), frame.Height(), X0, Y0, std::min(Count, std::min(prev.Width(), prev.Height())), inverted);
    if (q.Clipped) {
        TCanvas &c = prev.Canvas();
        c.Brush.Style = bsSolid;
        c.Brush.Color = clBlack;
        // The requested Count square is blackened before the partial copy, so no earlier preview
        // shows around it.
        c.FillRect(Rect(0, 0, Count, Count));
    }
    if (q.Count <= 0)
        return;
    if (inverted)
        TransposeSquareInverted(frame, prev, q.X0, q.Y0, q.Count, false);
    else
        TransposeSquare(frame, prev, q.X0, q.Y0, q.Count, false);
}

// ---- calibration view ------------------------------------------------------------------

TRect CalibSquareRect(bool fullSize, int offset3D)
{
    // The half-size rectangle halves the full-size one, offset included: offset 100 gives x
    // 680..1180 full and 340..590 half.
    return fullSize ? Rect(780 - offset3D, 250, 1280 - offset3D, 750)
                    : Rect(390 - offset3D / 2, 125, 640 - offset3D / 2, 375);
}

bool CalibBrightnessRect(int mode, int frameW, int frameH, TRect &r)
{
    // Modes 3..5 give 200 x 200 around the centre; 6..9 give 300 x 300 from 150 left and 100 above
    // the centre; mode 10 is fixed. Example: 1280 x 1024 in mode 4 gives (540, 412)..(740, 612).
    if (mode >= 3 && mode <= 5) {
        const int l = frameW / 2 - 100, t = frameH / 2 - 100;
        r = Rect(l, t, l + 200, t + 200);
    } else if (mode >= 6 && mode <= 9) {
        const int l = frameW / 2 - 150, t = frameH / 2 - 100;
        r = Rect(l, t, l + 300, t + 300);
    } else if (mode == 10) {
        r = Rect(800, 400, 1000, 600);
    } else {
        return false;
    }
    return true;
}

QString CalibBrightnessCaption(int mode, int brightness)
{
    const QString b = QString::number(brightness);
    // Modes 10 and 9 add their target range; every other mode shows the value alone.
    if (mode == 10)
        return QStringLiteral("BR 15< ") + b + QStringLiteral(" < 35");
    if (mode == 9)
        return QStringLiteral("Brightness 120 < ") + b + QStringLiteral(" < 130");
    return QStringLiteral("Brightness ") + b;
}

TRect CalibSharpnessMark(bool fullSize)
{
    return fullSize ? Rect(440, 312, 840, 712) : Rect(220, 156, 420, 356);
}

TRect CalibSharpnessWindow(int frameW, int frameH)
{
    // Example: 1280 x 1024 gives (440, 312)..(840, 712), the same window as the full-size
    // sharpness mark.
    const int l = frameW / 2 - 200, t = frameH / 2 - 200;
    return Rect(l, t, l + 400, t + 400);
}

QString SharpnessCaption(double value, const double history[20])
{
    long double sum = 0;
    for (int i = 0; i < 20; ++i)
        sum += history[i];
    return QStringLiteral("Sh: ") + plat::FormatFixed(value, 4, 1) + QStringLiteral("  :  ") +
           plat::FormatFixed(sum / 20, 4, 1);
}

} // namespace live
