// Measurement of one detected dot from the label map and the source image.
#include "Analyze_Dots.h"
#include "Runtime.h"
#include "SysUtils.h"
#include "mymath.h"
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using LD = long double;

// The number of a label word, 0 outside the map.
int NumberAt(const TWordMap &labels, int x, int y)
{
    if (x < 0 || x >= WordMapWidth || y < 0 || y >= WordMapHeight)
        return 0;
    return labels[x][y] & LabelIDMask;
}

// Ties-to-even rounding to int. The rounded value is whole, so it passes
// through double exactly; that conversion needs no switch of the x87
// rounding mode, which a long double to int conversion costs twice.
int RoundToInt(LD v) { return static_cast<int>(static_cast<double>(plat::RoundToIntegral(v))); }

} // namespace

void MeasureDot(PDot Dot, const TBitmap &Bitmap, TWordMap &Labels, int Level, int Channel, int &Size, int &Edge)
{
    Size = 0;
    Edge = 0;
    if (!Dot)
        return;
    if (Channel < 0 || Channel > 2)
        throw ERangeError();
    TDot &d = *Dot;
    const int id = d.ID;
    const TRect r = d.Outrect;

    // Numbers of the enclosed dots.
    static std::vector<char> inner(MaxLabelID + 1, 0);
    std::vector<int> innerIds;
    for (PSDotList e = d.InnerDots; e; e = e->next)
        if (e->aDot && e->aDot->ID <= MaxLabelID && !inner[e->aDot->ID]) {
            inner[e->aDot->ID] = 1;
            innerIds.push_back(e->aDot->ID);
        }
    auto ownOrInner = [&](int n) { return n == id || inner[n]; };

    // Counting pass. The label map holds one column per x, so the pass walks
    // down the columns: a column of the dot is a few cache lines, where a walk
    // along the rows would touch one line per pixel. Every sum and count here
    // is order-free, and a pixel's edge flag is read by no other pixel. On the
    // way it notes, per row, the first and the last pixel of the dot strictly
    // inside the rectangle's sides, which the outline pass needs.
    int size = 0, edge = 0, iarea = 0, iedge = 0;
    long long sx = 0, sy = 0, gsum = 0, g2sum = 0, n = 0;
    const int x0 = std::max(r.Left, 0), x1 = std::min({r.Right, Bitmap.Width() - 1, WordMapWidth - 1});
    const int y0 = std::max(r.Top, 0), y1 = std::min({r.Bottom, Bitmap.Height() - 1, WordMapHeight - 1});
    static std::vector<int> firstX(WordMapHeight), lastX(WordMapHeight);
    if (x0 <= x1 && y0 <= y1) {
        std::fill(firstX.begin() + y0, firstX.begin() + y1 + 1, -1);
        const uint8_t *const top = Bitmap.ScanLine(y0);
        const std::ptrdiff_t stride = Bitmap.RowStride();
        for (int x = x0; x <= x1; ++x) {
            uint16_t *const col = Labels[x];
            const uint16_t *const left = x > 0 ? Labels[x - 1] : nullptr;
            const uint16_t *const right = x + 1 < WordMapWidth ? Labels[x + 1] : nullptr;
            const bool inside = x > r.Left && x < r.Right;
            const uint8_t *p = top + 3 * x;
            for (int y = y0; y <= y1; ++y, p += stride) {
                uint16_t &w = col[y];
                const int num = w & LabelIDMask;
                if (num == id && inside) {
                    if (firstX[y] < 0)
                        firstX[y] = x;
                    lastX[y] = x;
                }
                if (w == id) {
                    ++size;
                    sx += x;
                    sy += y;
                    const int g = (p[0] + p[1] + p[2]) / 3;
                    gsum += g;
                    g2sum += g * g;
                    ++n;
                    if (p[Channel] > Level)
                        ++iarea;
                } else if (inner[num]) {
                    ++iarea;
                    ++size;
                    sx += x;
                    sy += y;
                } else if (num == id) {
                    bool enclosed = left && right && y > 0 && y + 1 < WordMapHeight;
                    for (int ny = y - 1; ny <= y + 1 && enclosed; ++ny)
                        enclosed = ownOrInner(left[ny] & LabelIDMask) && ownOrInner(col[ny] & LabelIDMask) &&
                                   ownOrInner(right[ny] & LabelIDMask);
                    if (enclosed) {
                        w |= LabelEdgeMask;
                        ++iedge;
                        ++size;
                        sx += x;
                        sy += y;
                    } else
                        ++edge;
                }
            }
        }
    }
    Size = size;
    Edge = edge;
    d.iarea = iarea;
    d.iedge = iedge;
    for (int i : innerIds)
        inner[i] = 0;

    if (size > 0) {
        d.swp = TPoint{static_cast<int>(sx / size), static_cast<int>(sy / size)};
        if (n > 1) {
            const long long mean = gsum / n;
            d.MeanGray = static_cast<uint8_t>(mean);
            const LD v = (static_cast<LD>(g2sum) / n - static_cast<LD>(mean * mean)) * n / (n - 1);
            d.StdGray = static_cast<uint8_t>(std::min<long long>(plat::Round(v / size), 255));
        } else {
            d.MeanGray = static_cast<uint8_t>(gsum);
            d.StdGray = 0;
        }
    }

    // Outline pass: the first and the last pixel of the dot in every row.
    const TPoint c = d.swp;
    d.Slurp = c;
    LD nearest = 1280, farthest = 0, sum = 0, sq = 0;
    long long k = 0;
    auto visit = [&](TPoint p) {
        const LD d2 = static_cast<LD>(p.X - c.X) * (p.X - c.X) + static_cast<LD>(p.Y - c.Y) * (p.Y - c.Y);
        const LD dist = std::sqrt(d2);
        sum += dist;
        sq += d2;
        ++k;
        if (dist < nearest) {
            nearest = dist;
            d.Slurk = p;
        }
        if (dist > farthest) {
            farthest = dist;
            d.Slurp = p;
        }
    };
    // The counting pass saw every row between y0 and y1 across the whole
    // inside of the rectangle, unless the image ends before the map does.
    const bool counted = x0 <= x1 && std::min(r.Right - 1, WordMapWidth - 1) <= x1;
    for (int y = r.Top; y <= r.Bottom; ++y) {
        int lx, rx;
        if (counted && y >= y0 && y <= y1) {
            // The walk from the left stops at the first pixel, or at the right
            // side; the walk from the right at the last pixel beyond lx + 1,
            // or where it may go no further.
            lx = firstX[y] >= 0 ? firstX[y] : std::max(r.Left + 1, r.Right);
            const int stop = std::max(r.Left, lx + 1);
            rx = r.Right - 1 <= stop ? r.Right - 1 : (firstX[y] >= 0 && lastX[y] > stop ? lastX[y] : stop);
        } else {
            lx = r.Left + 1;
            while (lx < r.Right && NumberAt(Labels, lx, y) != id)
                ++lx;
            rx = r.Right - 1;
            while (rx > r.Left && rx > lx + 1 && NumberAt(Labels, rx, y) != id)
                --rx;
        }
        visit(TPoint{lx, y});
        visit(TPoint{rx, y});
    }

    // The nearest outline point across the dot from its farthest one.
    const LD a = ScaledAngleDeg(d.Slurp, c, 1);
    const LD turn = (a + 90) * std::numbers::pi_v<LD> / 180;
    const LD s = a < 180 ? -std::sin(turn) : std::sin(turn);
    int cross = 0;
    auto yLeft = [&](int x) { return RoundToInt(c.Y - (c.X - x) * s); };
    auto yRight = [&](int x) { return RoundToInt(c.Y + (c.X - x) * s); };
    if (const int ys = yLeft(r.Left); ys > 0 && ys < 1023) {
        int x = r.Left;
        while (x < c.X && NumberAt(Labels, x, yLeft(x)) != id)
            ++x;
        d.Slurk = TPoint{x, yLeft(x)};
        cross = RoundToInt(ScaledDistance(d.Slurk, c, 1));
    }
    if (const int ys = yRight(r.Right); ys > 0 && ys < 1023) {
        int x = r.Right;
        while (x > c.X && NumberAt(Labels, x, yRight(x)) != id)
            --x;
        const TPoint p{x, yRight(x)};
        const LD dist = ScaledDistance(p, c, 1);
        if (dist < cross) {
            d.Slurk = p;
            cross = RoundToInt(dist);
        }
    }

    if (k > 1) {
        const LD m = sum / k;
        const LD v = (sq / k - m * m) * k / (k - 1);
        d.roundness = v > 0 ? static_cast<double>(std::sqrt(v)) : 0.0;
    } else
        d.roundness = 0;
    d.Slur = cross > 0 ? RoundToInt(farthest) : 0;
}

void SetMeasuredSize(PDot Dot, int Size, int Edge, bool Surface)
{
    if (!Dot)
        return;
    Dot->fedge = Edge;
    Dot->fsize = Surface ? plat::RoundInt(Size - static_cast<LD>(Edge * (256 - LastThLimit)) / 256 * SurfaceCorrection)
                         : Size;
}
