#include "Myimage_Geometry.h"
#include "Myimage_Pixels.h"
#include "mymath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace myimage;

namespace {

void CopyPixel(uint8_t *d, const uint8_t *s)
{
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

// Colour of a pixel packed as TColor (red in bits 0..7).
int PlatformColour(const uint8_t *p) { return p[2] | (p[1] << 8) | (p[0] << 16); }

// The 4-connected fill of the region fills. `visit` decides on a pixel's
// own (original) colour; a visited pixel gets the fill colour. A mark per
// pixel keeps every pixel to one visit, so the fill ends even when the fill
// colour cannot tell filled pixels apart.
template <class Visit>
void Fill(TBitmap &bmp, int x0, int y0, int fillColour, const TRect &rect, Visit visit, int64_t &sx, int64_t &sy,
          int &count)
{
    const int w = bmp.Width(), h = bmp.Height();
    sx = sy = 0;
    count = 0;
    if (w == 0 || h == 0)
        return;
    const auto rows = Rows(bmp);
    std::vector<uint8_t> seen(size_t(w) * size_t(h), 0);
    std::vector<TPoint> work;
    work.push_back(Point(x0, y0));
    while (!work.empty()) {
        const TPoint p = work.back();
        work.pop_back();
        if (p.X < 0 || p.Y < 0 || p.X >= w || p.Y >= h || !PtInRect(rect, p))
            continue;
        uint8_t &mark = seen[size_t(p.Y) * size_t(w) + size_t(p.X)];
        uint8_t *px = rows[size_t(p.Y)] + 3 * p.X;
        if (mark || !visit(px))
            continue;
        mark = 1;
        px[0] = uint8_t(fillColour >> 16);
        px[1] = uint8_t(fillColour >> 8);
        px[2] = uint8_t(fillColour);
        sx += p.X;
        sy += p.Y;
        ++count;
        // Pushed in reverse so they are taken left, right, up, down.
        if (p.Y < h - 1)
            work.push_back(Point(p.X, p.Y + 1));
        if (p.Y > 1)
            work.push_back(Point(p.X, p.Y - 1));
        if (p.X < w - 1)
            work.push_back(Point(p.X + 1, p.Y));
        if (p.X > 1)
            work.push_back(Point(p.X - 1, p.Y));
    }
}

TPoint RectCentre(const TRect &r) { return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

} // namespace

// The centre is the picture's true middle, ((W - 1) / 2, (H - 1) / 2): for
// an even size it lies between two pixels, so each quadrant is measured from
// there and the four mirrored pixels come from mirrored source pixels.
// Positions are kept doubled (whole numbers) until the source pixel is
// chosen; without a coefficient every pixel comes from itself.
void CorrectRadialDistortion(const TBitmap &Source, TBitmap &Dest, double Coef)
{
    const int w = Dest.Width(), h = Dest.Height();
    RequireCovers(Source, w, h);
    if (w < 1 || h < 1)
        return;
    const int qx = (w - 1) / 2, qy = (h - 1) / 2; // the last column and row of the upper-left quadrant
    const long double coef = Coef;
    const long double w1 = w - 1, h1 = h - 1; // doubled centre
    for (int y = 0; y <= qy; ++y) {
        const long double dy2 = h1 - 2 * y; // doubled distance to the centre row
        uint8_t *dUp = Dest.ScanLine(y), *dDn = Dest.ScanLine(h - 1 - y);
        for (int x = 0; x <= qx; ++x) {
            const long double dx2 = w1 - 2 * x;
            const long double e = (dx2 * dx2 + dy2 * dy2) / 4 * coef;
            // A picture one pixel wide or high has no distance along that axis to scale.
            const long double fx = h1 > 0 ? dy2 * dy2 / (h1 * h1) * e : 0;
            const long double fy = w1 > 0 ? dx2 * dx2 / (w1 * w1) * e : 0;
            const int sx = int(std::clamp<int64_t>(RoundL((w1 - (fx + 1) * dx2) / 2), 0, qx));
            const int sy = int(std::clamp<int64_t>(RoundL((h1 - (fy + 1) * dy2) / 2), 0, qy));
            const uint8_t *sUp = Source.ScanLine(sy), *sDn = Source.ScanLine(h - 1 - sy);
            CopyPixel(dUp + 3 * x, sUp + 3 * sx);
            CopyPixel(dUp + 3 * (w - 1 - x), sUp + 3 * (w - 1 - sx));
            CopyPixel(dDn + 3 * x, sDn + 3 * sx);
            CopyPixel(dDn + 3 * (w - 1 - x), sDn + 3 * (w - 1 - sx));
        }
    }
}

void CorrectHorizontalDistortion(const TBitmap &Source, TBitmap &Dest, double Coef)
{
    const TBitmap copy(Source); // Source may be Dest
    Dest.Assign(copy);
    const int w = Dest.Width();
    // Measured from the true middle column, (w - 1) / 2, and mirrored, so
    // that both halves are stretched alike (doubled positions stay whole).
    std::vector<int> from(static_cast<size_t>(w));
    const long double w1 = w - 1;
    for (int x = 0; x <= (w - 1) / 2; ++x) {
        const long double d2 = w1 - 2 * x; // doubled distance to the middle
        const long double b = static_cast<long double>(Coef) * d2 * d2 / 4 / 100000;
        const int64_t sx = RoundL(x - b);
        from[size_t(x)] = (sx >= 0 && sx < w) ? int(sx) : -1;
        from[size_t(w - 1 - x)] = from[size_t(x)] >= 0 ? w - 1 - from[size_t(x)] : -1;
    }
    for (int y = 0; y < Dest.Height(); ++y) {
        const uint8_t *s = copy.ScanLine(y);
        uint8_t *d = Dest.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            if (from[size_t(x)] >= 0)
                CopyPixel(d + 3 * x, s + 3 * from[size_t(x)]);
            else
                PutGray(d + 3 * x, 255);
        }
    }
}

double BrightCentroid(const TBitmap &Bitmap, int &X, int &Y, int Limit)
{
    int64_t n = 0, sx = 0, sy = 0, levels = 0;
    for (int y = 1; y < Bitmap.Height(); ++y) {
        const uint8_t *p = Bitmap.ScanLine(y);
        for (int x = 1; x < Bitmap.Width(); ++x)
            if (p[3 * x] > Limit) {
                ++n;
                sx += x;
                sy += y;
                levels += p[3 * x];
            }
    }
    if (levels > 0) {
        X = int(sx / n);
        Y = int(sy / n);
    } else {
        X = Bitmap.Width() / 2;
        Y = Bitmap.Height() / 2;
    }
    return n > 0 ? double(levels / n) : 0;
}

void FloodFillCentroid(TBitmap &Bitmap, int X, int Y, int StopColour, int FillColour, TRect Rect, TPoint &Centroid,
                       int &Count)
{
    int64_t sx, sy;
    Fill(
        Bitmap, X, Y, FillColour, Rect,
        [&](const uint8_t *p) {
            const int c = PlatformColour(p);
            return !(StopColour >= 0 && c == StopColour) && !(FillColour >= 0 && c == FillColour);
        },
        sx, sy, Count);
    Centroid = Count < 1 ? RectCentre(Rect) : Point(int(sx / Count), int(sy / Count));
}

void FloodFillRangeCentroid(TBitmap &Bitmap, int X, int Y, int Hi, int Lo, int FillColour, TRect Rect,
                            TPoint &Centroid, int &Count)
{
    int64_t sx, sy;
    Fill(
        Bitmap, X, Y, FillColour, Rect,
        [&](const uint8_t *p) {
            return p[2] >= Lo && p[2] <= Hi && !(FillColour >= 0 && PlatformColour(p) == FillColour);
        },
        sx, sy, Count);
    Centroid = Count < 1 ? RectCentre(Rect)
                         : Point(RoundInt(static_cast<long double>(sx) / Count),
                                 RoundInt(static_cast<long double>(sy) / Count));
}

void CombineByChannelDistance(const TBitmap &A, const TBitmap &B, TBitmap &Dest, int Levels)
{
    const int w = Dest.Width(), h = Dest.Height();
    RequireCovers(A, w, h);
    RequireCovers(B, w, h);
    const int level[3] = {Levels & 0xFF, (Levels >> 8) & 0xFF, (Levels >> 16) & 0xFF};
    for (int y = 0; y < h; ++y) {
        const uint8_t *a = A.ScanLine(y), *b = B.ScanLine(y);
        uint8_t *d = Dest.ScanLine(y);
        for (int x = 0; x < 3 * w; x += 3) {
            // Which channel is the farthest only decides ties; the distance is the same.
            const int far = std::max({std::abs(level[0] - b[x]), std::abs(level[1] - b[x + 1]),
                                      std::abs(level[2] - b[x + 2])});
            const uint8_t g = a[x], red = a[x + 2];
            d[x] = d[x + 1] = g > far ? g : 0;
            d[x + 2] = red;
        }
    }
}
