/*
 * Turns 24-bit BGR rows into opaque 32-bit screen pixels, using an SSSE3 path on x86. Also draws
 * what the measuring pages show: the background, the image or its zoomed centre, the logo, the
 * aqua 100 µm scale bar and the mouse marks. DrawPage2D paints the background only where the image
 * will not land, draws or stretches the image, then calls DrawPageMarks. PageCorner draws the same
 * marks into a copied bottom-right patch, offset by its origin, so they fall where DrawPageMarks
 * would put them on the full picture. The mouse marks draw with an inverting pen, so drawing the
 * same mark again restores the pixels.
 */
#include "main_DisplayDraw.h"

#include "CpuLevel.h"
#include "Myimage_Basic.h"
#include "Runtime.h"

#include <algorithm>
#include <cmath>

#if KAVR_CPU_X86
#include <immintrin.h>
#endif

namespace display {

namespace {

// ScaleBarLength divides pixels per inch by 254, and 25.4 mm / 254 is the 100 µm this caption
// names.
const QString ScaleCaption = QStringLiteral("100µm");

using plat::RoundInt;

// Starts at from, so the SIMD path can hand over its leftover tail.
void ToScreenPlain(const uint8_t *s, uint32_t *d, int from, int n)
{
    // Bytes 3x, 3x+1 and 3x+2 are blue, green and red. For example, bytes 10, 20, 30 become
    // 0xFF1E140A.
    for (int x = from; x < n; ++x)
        d[x] = 0xFF000000u | uint32_t(s[3 * x + 2]) << 16 | uint32_t(s[3 * x + 1]) << 8 | s[3 * x];
}

#if KAVR_CPU_X86
// Sixteen pixels (48 bytes in, four words out per pixel group of four) at a
// time; the rest of the row goes the plain way.
__attribute__((target("ssse3"))) void ToScreenShuffled(const uint8_t *s, uint32_t *d, int n)
{
    // Each group of three source bytes is spread into one word. The -1 entries zero the fourth
    // byte, which opaque then sets to 0xFF.
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    // Only whole blocks of 16 pixels (48 bytes) are loaded, so the three 16-byte loads never read
    // past the row's 3n bytes.
    for (; x + 16 <= n; x += 16) {
        const uint8_t *b = s + 3 * x;
        const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b));
        const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 16));
        const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 32));
        // Each q[k] starts at source byte 12k, the first byte of pixel 4k: bytes 0, 12, 24 and 36
        // of the 48. Only its first 12 bytes are used.
        const __m128i q[4] = {a0, _mm_alignr_epi8(a1, a0, 12), _mm_alignr_epi8(a2, a1, 8), _mm_srli_si128(a2, 4)};
        for (int k = 0; k < 4; ++k)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d + x + 4 * k),
                             _mm_or_si128(_mm_shuffle_epi8(q[k], spread), opaque));
    }
    // For example, n = 1283 converts 1280 pixels here and the last 3 plainly.
    ToScreenPlain(s, d, x, n);
}
#endif

// The pen a 2-D page's picture is drawn with.
void PagePen(TCanvas &c)
{
    c.Pen.Mode = pmCopy;
    c.Pen.Style = psSolid;
    c.Pen.Width = 1;
}

// The pen and brush a page's background is painted with.
void BackgroundColour(TCanvas &c, TColor colour)
{
    c.Pen.Color = colour;
    c.Brush.Color = colour;
    c.Brush.Style = bsSolid;
}

// The whole box in one colour, frame and fill alike, but for the top-left
// coveredW x coveredH pixels, which the page's image overwrites anyway.
void Background(TCanvas &c, TColor colour, int w, int h, int coveredW, int coveredH)
{
    BackgroundColour(c, colour);
    // With no covered area, the whole box gets a pen frame and fill.
    if (coveredW <= 0 || coveredH <= 0) {
        c.Rectangle(0, 0, w, h);
        return;
    }
    // Only two strips are filled. For w = 1280, h = 1024 and a 1000 × 800 image, they are
    // (1000,0)-(1280,800) and (0,800)-(1280,1024).
    if (coveredW < w)
        c.FillRect(Rect(coveredW, 0, w, std::min(coveredH, h)));
    if (coveredH < h)
        c.FillRect(Rect(0, coveredH, w, h));
}

void AquaCaption(TCanvas &c, int x, int y)
{
    c.Font.Color = clAqua;
    c.Font.SetHeight(12);
    c.Font.Name = QStringLiteral("Arial");
    c.Brush.Style = bsClear;
    c.TextOut(x, y, ScaleCaption);
}

void Line(TCanvas &c, int x0, int y0, int x1, int y1)
{
    c.MoveTo(x0, y0);
    c.LineTo(x1, y1);
}

// A point with a zero or negative coordinate counts as not yet placed.
bool Set(const TPoint &p) { return p.X > 0 && p.Y > 0; }

// The inverting pen for one mark; the pen mode goes back to copy afterwards.
class InvertingPen {
public:
    InvertingPen(TCanvas &c, int width) : c_(c)
    {
        c_.Pen.Mode = pmNot;
        c_.Pen.Style = psSolid;
        c_.Pen.Width = width;
        c_.Brush.Style = bsClear;
    }
    ~InvertingPen()
    {
        c_.Pen.Width = 1;
        c_.Pen.Mode = pmCopy;
    }

private:
    TCanvas &c_;
};

} // namespace

void ToScreenRow(const uint8_t *bgr, uint32_t *out, int n)
{
#if KAVR_CPU_X86
    // The CPU is checked at run time, so one build runs on machines with or without SSSE3.
    if (cpu::Has(cpu::Level::SSSE3)) {
        ToScreenShuffled(bgr, out, n);
        return;
    }
#endif
    ToScreenPlain(bgr, out, 0, n);
}

TBitmap MakeLogoPicture()
{
    TBitmap b(LogoWidth, LogoHeight);
    TCanvas &c = b.Canvas();
    c.Brush.Color = RGB(0, 40, 110);
    c.Brush.Style = bsSolid;
    c.FillRect(Rect(0, 0, LogoWidth, LogoHeight));
    c.Font.Name = QStringLiteral("Arial");
    c.Font.SetHeight(12);
    c.Font.Style = fsBold;
    c.Font.Color = clWhite;
    c.Brush.Style = bsClear;
    c.TextOut(4, 1, QStringLiteral("KAVR³PRO"));
    return b;
}

int ScaleBarLength(double pixelPerInch, int zoom)
{
    // Unzoomed, the bar is 100 µm of image pixels. Zoom z magnifies 2z times: ppi 2540 gives 10
    // px, or 20 px at z = 1.
    if (zoom <= 0)
        return RoundInt((long double)pixelPerInch / 254);
    return RoundInt((long double)pixelPerInch / (254.0L / (2 * zoom)));
}

int ScaleBar3DLength(double pixelPerInch3D, int zoom)
{
    // The 3-D views enlarge 1 to 3 times. For example, ppi 5080 at zoom 2 gives 5080 × 3 / 254 =
    // 60 px.
    const int enlargement = std::clamp(zoom, 0, 2) + 1;
    return RoundInt((long double)pixelPerInch3D * enlargement / 254);
}

TRect ZoomSource(int zoom)
{
    if (zoom <= 0)
        return Rect(0, 0, 1280, 1024);
    const int w = 1280 / (2 * zoom), h = 1024 / (2 * zoom);
    const int l = (1280 - w) / 2, t = (1024 - h) / 2;
    return Rect(l, t, l + w, t + h);
}

// 1000, 2000 or 3000 pixels square, for zoom 0, 1 and 2 or more.
int DotShapeSize(int zoom) { return 1000 * (std::clamp(zoom, 0, 2) + 1); }

void DrawPage2D(TBitmap &picture, const TBitmap &abmp, int Page, const TDisplayScale &scale, const TBitmap &logo,
                int qvdWidth, int qvdHeight)
{
    // These pages are always 1280 × 1024, whatever the image's size.
    if (Page == 3 || Page == 4 || Page == 6)
        picture.SetSize(1280, 1024);
    TCanvas &c = picture.Canvas();
    PagePen(c);
    const int z = scale.Zoom;
    // Unzoomed, the image covers its own size from the top-left corner
    // (unless it is the picture itself, which the background paints over first).
    const bool covers = z <= 0 && &abmp != &picture;
    const int coveredW = covers ? abmp.Width() : 0, coveredH = covers ? abmp.Height() : 0;
    switch (Page) {
    case 0:
    case 5:
        Background(c, clSilver, picture.Width(), picture.Height(), coveredW, coveredH);
        break;
    case 1:
        Background(c, clWhite, picture.Width(), picture.Height(), coveredW, coveredH);
        break;
    case 4:
        // The QVD background takes the size passed in, which can differ from the picture's.
        Background(c, clWhite, qvdWidth, qvdHeight, coveredW, coveredH);
        break;
    default:
        break;
    }

    if (z <= 0) {
        c.Draw(0, 0, abmp);
    } else {
        // A plain stretch of the centre: the source is only read.
        TBitmap &source = const_cast<TBitmap &>(abmp);
        c.CopyRect(Rect(0, 0, 1280, 1024), source.Canvas(), ZoomSource(z));
    }
    DrawPageMarks(c, Page, scale, logo, TPoint{0, 0});
}

void DrawPageMarks(TCanvas &c, int Page, const TDisplayScale &scale, const TBitmap &logo, TPoint origin)
{
    const int z = scale.Zoom, ox = origin.X, oy = origin.Y;
    // Positions are taken relative to origin, so a corner patch gets the logo and bar at the same
    // spot as the full picture.
    c.Draw(1145 - ox, 1005 - oy, logo);

    const int L = ScaleBarLength(scale.PixelPerInch, z);
    if (Page == 3) {
        // A white box keeps the bar and its caption readable on the print.
        c.Pen.Color = clWhite;
        c.Brush.Color = clWhite;
        c.Brush.Style = bsSolid;
        if (z <= 0)
            c.Rectangle(1276 - L - ox, 975 - oy, 1278 - ox, 1001 - oy);
        else
            c.Rectangle(1277 - RoundInt((long double)scale.PixelPerInch * 2 * z / 254 - 3) - ox, 975 - oy, 1278 - ox,
                        1001 - oy);
    }
    c.Pen.Color = clAqua;
    // The bar is 2 px high and ends at x = 1277, starting L pixels to its left.
    c.Rectangle(1277 - L - ox, 998 - oy, 1277 - ox, 1000 - oy);
    c.Pen.Color = clBlack;
    AquaCaption(c, 1247 - ox, 985 - oy);
}

bool PageCorner(const TBitmap &abmp, int Page, const TDisplayScale &scale, const TBitmap &logo, TBitmap &corner,
                TPoint &at)
{
    // The QVD page's background may reach beyond the image, and the pages
    // of a fixed size take it only at that size.
    const bool fixedSize = Page == 3 || Page == 6;
    // PageCorner declines (returns false) when the zoom is on, for the dot-shape and QVD pages,
    // for an empty image, or for a fixed-size page whose image is not 1280 × 1024. The caller then
    // draws the page in full.
    if (scale.Zoom > 0 || Page < 0 || Page > 6 || Page == 2 || Page == 4 || abmp.Empty() ||
        (fixedSize && (abmp.Width() != 1280 || abmp.Height() != 1024)))
        return false;
    // Everything the marks draw lies right of the logo, the bar's white box
    // and the caption, and below row 975.
    const int L = ScaleBarLength(scale.PixelPerInch, 0);
    // For example, ppi 2540 gives L = 10, so left = min(1145, 1266) - 1 = 1144. top is one row
    // above the marks' first row.
    const int left = std::max(std::min(1145, 1276 - L) - 1, 0), top = 974;
    if (left >= abmp.Width() || top >= abmp.Height())
        return false;
    at = TPoint{left, top};
    corner.SetImage(abmp.Image().copy(left, top, abmp.Width() - left, abmp.Height() - top));
    TCanvas &c = corner.Canvas();
    PagePen(c);
    // The colours the page's background leaves on the canvas.
    if (Page == 0 || Page == 1 || Page == 5)
        BackgroundColour(c, Page == 1 ? clWhite : clSilver);
    DrawPageMarks(c, Page, scale, logo, at);
    return true;
}

void DrawPageDotShape(TBitmap &picture, const TBitmap &abmp, const TDisplayScale &scale, const TBitmap &logo)
{
    const int z = std::clamp(scale.Zoom, 0, 2);
    const int n = DotShapeSize(z);
    picture.SetSize(n, n);
    TCanvas &c = picture.Canvas();
    // Zoom 1 stretches the top-left 1000 × 1000 to 2000 × 2000, and zoom 2 goes through a 3× copy
    // of the whole image.
    if (z == 0) {
        c.Draw(0, 0, abmp);
    } else if (z == 1) {
        TBitmap &source = const_cast<TBitmap &>(abmp);
        c.CopyRect(Rect(0, 0, 2000, 2000), source.Canvas(), Rect(0, 0, 1000, 1000));
    } else {
        TBitmap big(3 * abmp.Width(), 3 * abmp.Height());
        ZoomImage3x(abmp, big);
        c.Draw(0, 0, big);
    }
    // The logo band sits 140 px from the right and 20 px from the bottom of the square.
    DrawLogoBand(c, n - 140, n - 20, logo, TDisplayScale{scale.PixelPerInch, scale.PixelPerInch3D, scale.XYRatio, z});
}

void DrawLogoBand(TCanvas &c, int llx, int lly, const TBitmap &logo, const TDisplayScale &scale)
{
    c.Draw(llx, lly, logo);
    const int w = ScaleBar3DLength(scale.PixelPerInch3D, scale.Zoom);
    c.Pen.Mode = pmCopy;
    c.Pen.Style = psSolid;
    c.Pen.Width = 1;
    c.Pen.Color = clAqua;
    // The 3-D bar is right-aligned with the logo's right edge, two rows above the logo's top.
    c.Rectangle(llx + LogoWidth - w, lly - 7, llx + LogoWidth, lly - 5);
    c.Pen.Color = clBlack;
    AquaCaption(c, llx + 102, lly - 20);
}

void DrawMark(TCanvas &c, const TMarkAnchors &a, const TDisplayScale &s, int X, int Y, bool Kreis)
{
    if (X <= 0 || Y <= 0)
        return;
    InvertingPen pen(c, 1);
    const int b = RoundInt((long double)s.PixelPerInch / 101.6L); // 250 µm
    if (Set(a.StartPos))
        Line(c, a.StartPos.X, a.StartPos.Y, X, Y);
    if (!Kreis)
        return;
    const long double r = s.XYRatio;
    // The cross spans ±b horizontally, and its vertical arm is scaled by XYRatio.
    Line(c, X - b, Y, X + b, Y);
    Line(c, X, RoundInt(Y - b * r), X, RoundInt(Y + b * r));
    // Six ellipses, each b/5 narrower than the last; at i = 5 the width is zero. Their vertical
    // radii are divided by XYRatio.
    for (int i = 0; i <= 5; ++i) {
        const long double l = (long double)i * b / 5;
        c.Ellipse(RoundInt(X - b + l), RoundInt(Y - (b - l) / r), RoundInt(X + b - l), RoundInt(Y + (b - l) / r));
    }
}

void DrawPercMark(TCanvas &c, const TDisplayScale &s, double radius, int X, int Y)
{
    if (X <= 0 || Y <= 0)
        return;
    InvertingPen pen(c, 2);
    // The radius doubles per zoom step. For example, radius 10 at zoom 2 draws 40 px wide each
    // side and 40/XYRatio tall.
    const long double r = s.Zoom == 0 ? (long double)radius : (long double)radius * 2 * s.Zoom;
    const long double ry = r / s.XYRatio;
    c.Ellipse(RoundInt(X - r), RoundInt(Y - ry), RoundInt(X + r), RoundInt(Y + ry));
}

void DrawRuler(TCanvas &c, const TMarkAnchors &a, const TDisplayScale &s, int X, int Y, bool Ruler)
{
    if (X <= 0 || Y <= 0)
        return;
    InvertingPen pen(c, 1);
    int d = RoundInt((long double)s.PixelPerInch3D * 0.1L / 25.4L); // 100 µm
    const int sx = a.StartPos.X;
    if (Set(a.StartPos)) {
        c.MoveTo(sx, a.StartPos.Y);
        c.LineTo(sx, Y);
        c.LineTo(X, Y);
    }
    if (!Ruler)
        return;
    // Each zoom step lengthens the 100 µm span by one more unit: double at zoom 1.
    d *= s.Zoom + 1;
    Line(c, sx - d, Y, sx + d, Y);
    // Ten ticks each side split the span into tenths. The ticks are 10 px long, and the centre
    // tick is 20 px.
    for (int i = 1; i <= 10; ++i) {
        const int left = RoundInt(sx - (long double)i * d / 10), right = RoundInt(sx + (long double)i * d / 10);
        Line(c, left, Y, left, Y + 10);
        Line(c, right, Y, right, Y + 10);
    }
    Line(c, sx, Y, sx, Y + 20);
    // A circle of radius m seen in the 3-D view.
    const int m = std::abs(sx - X);
    const long double h = m * 0.605651118711501L;
    c.Ellipse(sx - m, RoundInt(Y - h), sx + m, RoundInt(Y + h));
}

void DrawUnderCutRuler(TCanvas &c, const TMarkAnchors &a, int X, int Y)
{
    if (X <= 0 || Y <= 0)
        return;
    InvertingPen pen(c, 1);
    if (!Set(a.StartPos))
        return;
    if (a.StartPos.X == a.EndPos.X) {
        Line(c, a.StartPos.X, a.StartPos.Y, X, Y); // no base line yet
        return;
    }
    Line(c, a.StartPos.X, a.StartPos.Y, a.EndPos.X, a.EndPos.Y);
    // This line is parallel to the base line and ends on the mouse row. For example, start
    // (100,50), end (300,60) and Y = 90 give (100,80) to (300,90).
    Line(c, a.StartPos.X, a.StartPos.Y + Y - a.EndPos.Y, a.EndPos.X, Y);
}

} // namespace display
