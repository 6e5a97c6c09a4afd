/*
 * Basic procedures on 24-bit bitmaps: loading and saving image files, clipping rectangles, means
 * of one byte, channel copies, inversion, rescaling, transposing squares, rotation and a
 * three-fold zoom. A nearest-pixel stretch serves both PNG loading and rescaling, one transpose
 * routine serves the plain and the inverted square copy, and one summing template serves the three
 * means. Several procedures take their loop bounds from the destination and check that the source
 * covers it, so the destination's size decides how much is done.
 */
#include "Myimage_Basic.h"
#include "Myimage_Pixels.h"
#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QBuffer>
#include <algorithm>
#include <cmath>
#include <cstring>

using namespace myimage;

namespace {

// Draws Source stretched into the rectangle (0, 0, W, H) of Dest without
// smoothing (nearest pixel), clipped to Dest's current size.
void StretchInto(const QImage &source, TBitmap &dest, int w, int h)
{
    // A zero or negative size on either side draws nothing and leaves Dest as it was.
    const int sw = source.width(), sh = source.height();
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return;
    // Clipping is done after the scale is fixed by w and h, so pixels that fall outside Dest are
    // dropped rather than squeezed in.
    const int cw = std::min(w, dest.Width()), ch = std::min(h, dest.Height());
    std::vector<int> srcX(static_cast<size_t>(cw));
    // Source column per destination column, as a byte offset, rounded down: with sw = 100 and w =
    // 50, x = 10 reads source pixel 20, offset 60. The 64-bit product keeps x * sw from
    // overflowing.
    for (int x = 0; x < cw; ++x)
        srcX[size_t(x)] = int(int64_t(x) * sw / w) * 3;
    for (int y = 0; y < ch; ++y) {
        const uint8_t *s = source.constScanLine(int(int64_t(y) * sh / h));
        uint8_t *d = dest.ScanLine(y);
        for (int x = 0; x < cw; ++x, d += 3) {
            const uint8_t *p = s + srcX[size_t(x)];
            d[0] = p[0];
            d[1] = p[1];
            d[2] = p[2];
        }
    }
}

// Copies source pixel (X0 + y, Y0 + 1 + x) to destination (x, y), or to
// (x, Count - 1 - y) with Turn; bytes inverted on request. Destination
// columns whose source row is missing are skipped.
void Transpose(const TBitmap &source, TBitmap &dest, int x0, int y0, int count, bool turn, bool invert)
{
    // A zero or negative count copies nothing.
    if (count <= 0)
        return;
    // Source columns x0 .. x0 + count - 1 are read, and the destination must hold count x count
    // pixels.
    if (x0 < 0 || int64_t(x0) + count > source.Width() || dest.Width() < count || dest.Height() < count)
        RangeError("the columns read lie in the source and the destination holds them");
    // Only the inverted copy demands that every source row y0 + 1 .. y0 + count exists; the plain
    // copy skips the missing ones below.
    if (invert && (int64_t(y0) + 1 < 0 || int64_t(y0) + count >= source.Height()))
        RangeError("the rows read lie in the source");
    std::vector<uint8_t *> drow(static_cast<size_t>(count));
    // With turn the row pointers are reversed, so source row y0 + 1 + x lands in column x read
    // bottom-up. Example: x0 = 10, y0 = 4, count = 3 without turn: destination (2, 1) takes source
    // (11, 7).
    for (int y = 0; y < count; ++y)
        drow[size_t(y)] = dest.ScanLine(turn ? count - 1 - y : y);
    // XOR with 255 equals 255 - v; XOR with 0 leaves the byte as it is.
    const uint8_t mask = invert ? 255 : 0;
    for (int x = 0; x < count; ++x) {
        const int64_t sy = int64_t(y0) + 1 + x;
        if (sy < 0 || sy >= source.Height())
            continue;
        const uint8_t *s = source.ScanLine(int(sy)) + size_t(x0) * 3;
        for (int y = 0; y < count; ++y, s += 3) {
            uint8_t *d = drow[size_t(y)] + size_t(x) * 3;
            d[0] = s[0] ^ mask;
            d[1] = s[1] ^ mask;
            d[2] = s[2] ^ mask;
        }
    }
}

// Sum of one byte over the clipped rectangle, with the number of pixels taken.
template <class Take>
int MeanOverRect(const TBitmap &bitmap, TRect rect, int channel, Take take)
{
    // Clipping only moves edges inward; a rectangle with Left above Right or lying wholly outside
    // stays empty, takes no pixel and gives 0.
    ClipRectToBitmap(bitmap, rect);
    int64_t sum = 0, n = 0;
    for (int y = rect.Top; y <= rect.Bottom; ++y) {
        const uint8_t *p = bitmap.ScanLine(y) + size_t(rect.Left) * 3 + channel;
        for (int x = rect.Left; x <= rect.Right; ++x, p += 3)
            if (take(*p)) {
                sum += *p;
                ++n;
            }
    }
    // The mean of the taken bytes, rounded to an integer; 0 when no pixel was taken.
    return n == 0 ? 0 : RoundInt(static_cast<long double>(sum) / n);
}

} // namespace

void LoadImageFile(TBitmap &Bitmap, const QString &FileName)
{
    // The suffix is compared upper-cased, so "png", "Png" and "PNG" all go the PNG way.
    if (QFileInfo(FileName).suffix().toUpper() == QLatin1String("PNG"))
        LoadPngIntoBitmap(Bitmap, FileName);
    else
        Bitmap.LoadFromFile(FileName);
}

void LoadPngIntoBitmap(TBitmap &Bitmap, const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    QImageReader reader(&file, "png");
    QImage png = reader.read();
    if (png.isNull())
        throw EInvalidGraphic(QStringLiteral("PNG image is not valid: \"%1\"").arg(FileName));
    // Converted to three bytes per pixel in blue, green, red order, the layout StretchInto and the
    // rest of the library copy byte by byte.
    png = png.convertToFormat(QImage::Format_BGR888);
    // A bitmap without pixels takes the decoded image whole at its own size.
    if (Bitmap.Empty()) {
        Bitmap.SetImage(std::move(png));
        return;
    }
    StretchInto(png, Bitmap, Bitmap.Width(), Bitmap.Height());
}

void SaveBitmapAsPng(const TBitmap &Bitmap, const QString &FileName)
{
    // Encoded in memory first, then stored whole or not at all.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // An empty bitmap or a failed encoding throws before anything is written to the file.
    if (Bitmap.Empty() || !Bitmap.Image().save(&buffer, "PNG"))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". The image cannot be stored as PNG.").arg(FileName));
    plat::SaveBytes(FileName, png);
}

// Edges are only pulled into the bitmap, never swapped. Example: Left = -5, Right = -2 becomes
// Left = 0, Right = -2, still empty.
void ClipRectToBitmap(const TBitmap &Bitmap, TRect &Rect)
{
    if (Rect.Left < 0)
        Rect.Left = 0;
    if (Rect.Right > Bitmap.Width() - 1)
        Rect.Right = Bitmap.Width() - 1;
    if (Rect.Top < 0)
        Rect.Top = 0;
    if (Rect.Bottom > Bitmap.Height() - 1)
        Rect.Bottom = Bitmap.Height() - 1;
}

int MeanGrayInRect(const TBitmap &Bitmap, TRect Rect)
{
    return MeanOverRect(Bitmap, Rect, 0, [](uint8_t) { return true; });
}

int MeanGrayInRange(const TBitmap &Bitmap, TRect Rect, int Lo, int Hi)
{
    // Both bounds are exclusive: Lo = 10, Hi = 20 takes only grey levels 11 to 19.
    return MeanOverRect(Bitmap, Rect, 0, [Lo, Hi](uint8_t v) { return v > Lo && v < Hi; });
}

int MeanChannelInRect(const TBitmap &Bitmap, TRect Rect, int Channel)
{
    RequireChannel(Channel);
    return MeanOverRect(Bitmap, Rect, Channel, [](uint8_t) { return true; });
}

void CopyChannel(const TBitmap &Source, TBitmap &Dest, int Channel)
{
    RequireChannel(Channel);
    const int w = Dest.Width(), h = Dest.Height();
    RequireCovers(Source, w, h);
    for (int y = 0; y < h; ++y) {
        const uint8_t *s = Source.ScanLine(y) + Channel;
        uint8_t *d = Dest.ScanLine(y) + Channel;
        for (int x = 0; x < w; ++x)
            d[3 * x] = s[3 * x];
    }
}

void InvertImage(const TBitmap &Source, TBitmap &Dest)
{
    const int w = Dest.Width(), h = Dest.Height();
    RequireCovers(Source, w, h);
    for (int y = 0; y < h; ++y) {
        const uint8_t *s = Source.ScanLine(y);
        uint8_t *d = Dest.ScanLine(y);
        // Each byte is read before the same byte is written, which is what lets InvertImageInPlace
        // pass one bitmap as both.
        for (int i = 0; i < 3 * w; ++i)
            d[i] = uint8_t(255 - s[i]);
    }
}

void InvertImageInPlace(TBitmap &Bitmap)
{
    InvertImage(Bitmap, Bitmap);
}

void ScaleToResolution(const TBitmap &Source, TBitmap &Dest, uint16_t PixelsPerInch)
{
    if (PixelsPerInch == 0) {
        CopyInto(Source, Dest);
        return;
    }
    // Scale factor 12700 / ppi: at 254 pixels per inch f = 50, so a 100 x 80 source becomes 5000 x
    // 4000.
    const long double f = 12700.0L / PixelsPerInch;
    const int w = RoundInt(Source.Width() * f);
    const int h = RoundInt(Source.Height() * f);
    // The white background drawn first is wholly covered by the stretched
    // source within the area of the destination that survives the resize, so
    // only the stretch and the resize (new pixels black) remain visible.
    if (&Source == &Dest) {
        const TBitmap copy(Source);
        StretchInto(copy.Image(), Dest, w, h);
    } else {
        StretchInto(Source.Image(), Dest, w, h);
    }
    // The stretch was clipped to Dest's size before this resize, so any part of w x h beyond that
    // size shows only what the resize itself puts there.
    Dest.SetSize(w, h);
}

void TransposeSquare(const TBitmap &Source, TBitmap &Dest, int X0, int Y0, int Count, bool Turn)
{
    Transpose(Source, Dest, X0, Y0, Count, Turn, false);
}

void TransposeSquareInverted(const TBitmap &Source, TBitmap &Dest, int X0, int Y0, int Count, bool Turn)
{
    Transpose(Source, Dest, X0, Y0, Count, Turn, true);
}

void RotateImage(const TBitmap &Source, TBitmap &Dest, int CX, int CY, double Angle, int FillColour)
{
    const int w = Dest.Width(), h = Dest.Height();
    const int sw = Source.Width(), sh = Source.Height();
    // Without a 2 x 2 source the clamping below would have no row or column to fall back on.
    if (w > 2 && h > 2 && (sw < 2 || sh < 2))
        RangeError("a source of at least 2 x 2 pixels"); // no source pixel to take
    // The whole destination is filled first; its outermost rows and columns keep the fill, since
    // the loop below covers 1 .. w - 2 and 1 .. h - 2 only.
    for (int y = 0; y < h; ++y) {
        uint8_t *d = Dest.ScanLine(y);
        for (int x = 0; x < w; ++x)
            PutPixelColour(d + 3 * x, FillColour);
    }
    // Each inner destination pixel is mapped back by rotating its offset from (CX, CY) through
    // Angle. Example: Angle = pi / 2, CX = CY = 10, destination (12, 10) gives dx = 2, dy = 0 and
    // reads source (10, 12).
    const long double c = std::cos(static_cast<long double>(Angle));
    const long double s = std::sin(static_cast<long double>(Angle));
    const auto srcRows = Rows(Source);
    for (int y = 1; y <= h - 2; ++y) {
        uint8_t *d = Dest.ScanLine(y);
        const long double dy = y - CY;
        for (int x = 1; x <= w - 2; ++x) {
            const long double dx = x - CX;
            int64_t sx = CX + RoundL(dx * c - dy * s);
            int64_t sy = CY + RoundL(dx * s + dy * c);
            // Positions outside the source are clamped to its inner pixels rather than filled, so
            // they repeat pixels next to the source border.
            sx = std::max<int64_t>(sx, 1);
            sx = std::min<int64_t>(sx, sw - 2);
            sy = std::max<int64_t>(sy, 1);
            sy = std::min<int64_t>(sy, sh - 2);
            const uint8_t *p = srcRows[size_t(sy)] + sx * 3;
            uint8_t *q = d + 3 * x;
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
        }
    }
}

void ZoomImage3x(const TBitmap &Source, TBitmap &Dest)
{
    const int w = Source.Width(), h = Source.Height();
    // Bounds come from the source here: Dest must hold three times its width and height.
    if (int64_t(Dest.Width()) < 3 * int64_t(w) || int64_t(Dest.Height()) < 3 * int64_t(h))
        RangeError("the destination holds three times the source");
    // Border pixels of the source produce nothing, so the matching 3 x 3 blocks and Dest's first
    // rows and columns stay untouched.
    for (int y = 1; y <= h - 2; ++y) {
        const uint8_t *up = Source.ScanLine(y - 1);
        const uint8_t *mid = Source.ScanLine(y);
        const uint8_t *dn = Source.ScanLine(y + 1);
        uint8_t *d0 = Dest.ScanLine(3 * y - 1);
        uint8_t *d1 = Dest.ScanLine(3 * y);
        uint8_t *d2 = Dest.ScanLine(3 * y + 1);
        for (int x = 1; x <= w - 2; ++x) {
            // Only byte 0 of the source, its grey level, is read; each inner source pixel becomes
            // the 3 x 3 block centred at (3x, 3y).
            const int l = 3 * (x - 1), c = 3 * x, r = 3 * (x + 1);
            const int P = mid[c], U = up[c], D = dn[c], L = mid[l], R = mid[r];
            const int UL = up[l], UR = up[r], DL = dn[l], DR = dn[r];
            // 9x bytes is pixel 3x in Dest. The centre keeps P, side cells weigh P 9 to 1 against
            // that neighbour, corners take (5P + two sides + diagonal) / 8. Example: P = 100, U =
            // 200 gives the top middle (900 + 200) / 10 = 110.
            const size_t b = size_t(9 * x);
            PutGray(d0 + b - 3, uint8_t((5 * P + L + UL + U) / 8));
            PutGray(d0 + b, uint8_t((9 * P + U) / 10));
            PutGray(d0 + b + 3, uint8_t((5 * P + R + UR + U) / 8));
            PutGray(d1 + b - 3, uint8_t((9 * P + L) / 10));
            PutGray(d1 + b, uint8_t(P));
            PutGray(d1 + b + 3, uint8_t((9 * P + R) / 10));
            PutGray(d2 + b - 3, uint8_t((5 * P + L + DL + D) / 8));
            PutGray(d2 + b, uint8_t((9 * P + D) / 10));
            PutGray(d2 + b + 3, uint8_t((5 * P + R + DR + D) / 8));
        }
    }
}
