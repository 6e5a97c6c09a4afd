/*
 * Neighbourhood measures and filters on 3-byte pixels: a mottle score, a gradient sharpness score,
 * edge enhancement and several local-window images. Most window filters first copy Source into
 * Dest with Assign. ForEachWindow then hands each pixel whose square window fits inside the image
 * a pointer array to the window's rows, so only the inner area is rewritten. LevelMarks counts
 * distinct byte levels per window without clearing a 256-entry array for every pixel. Radii are
 * clamped to 0..5 or 1..10 before use, which bounds the window sizes.
 */
#include "Myimage_Texture.h"
#include "Analyze_Model.h"
#include "Myimage_Basic.h"
#include "Myimage_Hist.h"
#include "Myimage_Ink.h"
#include "Myimage_Pixels.h"
#include "mymath.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace myimage;

namespace {

// Compass kernels of the edge enhancement, row by row from the top.
constexpr int Compass[4][9] = {{-1, 1, 1, -1, -2, 1, -1, 1, 1},
                               {1, 1, -1, 1, -2, -1, 1, 1, -1},
                               {1, 1, 1, 1, -2, 1, -1, -1, -1},
                               {-1, -1, -1, 1, -2, 1, 1, 1, 1}};

// For every pixel whose (2r + 1)^2 window lies inside the image (the written
// area, from `area` pixels off the edge), f(window rows, x, centre pointer)
// with the rows y - r..y + r; Dest's row y is handed in as well.
template <class F>
void ForEachWindow(const TBitmap &source, TBitmap &dest, int r, int area, F f)
{
    // area must be at least r so that rows y - r..y + r and columns x - r..x + r stay inside the
    // image. win[0] is row y - r and win[r] the centre row; with area 2 and w 100, x runs 2..97.
    const int w = dest.Width(), h = dest.Height();
    RequireCovers(source, w, h);
    const auto rows = Rows(source);
    for (int y = area; y <= h - area - 1; ++y) {
        const uint8_t *const *win = rows.data() + (y - r);
        uint8_t *d = dest.ScanLine(y);
        for (int x = area; x <= w - area - 1; ++x)
            f(win, x, d + 3 * x);
    }
}

// Writes v into the flagged bytes (1 blue, 2 green, 4 red).
void PutFlagged(uint8_t *d, int flags, uint8_t v)
{
    // Flags 7 writes all three bytes and 0 writes none; bits above the third are ignored.
    for (int k = 0; k < 3; ++k)
        if (flags & (1 << k))
            d[k] = v;
}

// Distinct-level marks that need no clearing between windows.
struct LevelMarks {
    // A level's count is valid only while its stamp equals now, so Next starts a fresh window in
    // one step instead of zeroing 256 counts.
    std::array<uint32_t, 256> stamp{};
    std::array<int, 256> count{};
    // now starts at 0 and every stamp is 0, so Next has to be called before the first Of for the
    // first window to start empty.
    uint32_t now = 0;
    void Next() { ++now; }
    // Count of level v in the current window before this pixel.
    int &Of(int v)
    {
        // The first time v is seen in this window, its count is reset before the reference is
        // handed out, and the caller's ++ then records the pixel.
        if (stamp[size_t(v)] != now) {
            stamp[size_t(v)] = now;
            count[size_t(v)] = 0;
        }
        return count[size_t(v)];
    }
};

} // namespace

double CalcMottle(const TBitmap &Source, TBitmap &Dest, int Channel, TRect Rect, double &Variance)
{
    if (Dest.Width() > WordMapWidth || Dest.Height() > WordMapHeight)
        RangeError("the destination fits the threshold map"); // the threshold map holds no more
    RequireCovers(Source, Dest.Width(), Dest.Height());
    // For Channel 0..2 that byte is separated and its density read later. Any other Channel
    // separates with 3, inverts Dest and reads density from byte 1.
    int densityChannel = Channel;
    if (Channel >= 0 && Channel <= 2) {
        SeparateInkForMottle(Source, Dest, MottleInkGains, Channel, 2, true);
    } else {
        SeparateInkForMottle(Source, Dest, MottleInkGains, 3, 2, true);
        InvertImageInPlace(Dest);
        densityChannel = 1;
    }
    int contrast = 0, dark = 0;
    // R is the offset returned by AdaptiveThreshold. Below, each pixel is measured against
    // ThresholdMap[x][y] shifted by R.
    const int R = AdaptiveThreshold(Dest, 0, 0, 170, contrast, dark, false, true, 256);

    // c[j] counts the pixels with grey >= T + j - R, j = 0..254: a pixel with
    // u = grey - T + R counts for every j <= u, so a histogram of u summed
    // from the top gives every c[j].
    std::array<int64_t, 256> byU{};
    long double sum = 0, squares = 0;
    int64_t n = 0;
    const int w = Dest.Width(), h = Dest.Height();
    for (int y = 0; y < h; ++y) {
        const uint8_t *d = Dest.ScanLine(y), *s = Source.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            // u is the grey minus the local threshold plus R, and it is capped at 254 so that it
            // fits the histogram: grey 120, threshold 100 and R 10 give u 30. Negative u is not
            // counted.
            const int u = d[3 * x] - ThresholdMap[x][y] + R;
            if (u >= 0)
                ++byU[size_t(std::min(u, 254))];
            if (PtInRect(Rect, Point(x, y))) {
                const long double dens = DensityTable[s[3 * x + densityChannel]];
                sum += dens;
                squares += dens * dens;
                ++n;
            }
        }
    }
    std::array<int64_t, 256> c{};
    int64_t above = 0;
    // c[255] is never written and stays 0, so the i = 255 step below adds only its weight.
    for (int j = 254; j >= 0; --j) {
        above += byU[size_t(j)];
        c[size_t(j)] = above;
    }

    Variance = 0;
    // Sample variance of the density values in Rect, n (E[x^2] - m^2) / (n - 1). Rounding can
    // leave tiny or negative results, and the 1e-10 test turns them into 0. One pixel or none in
    // Rect leaves Variance at 0.
    if (n > 1) {
        const long double m = sum / n;
        const long double v = n * (squares / n - m * m) / (n - 1);
        Variance = v < 1e-10L ? 0 : double(v);
    }
    const long double area = static_cast<long double>(w) * h;
    if (area == 0)
        return 0;
    long double weight = 1, S = 0, A = 0;
    // Steps i from 255 down to R + 1 (not below 0) and adds c[i] / area with weight 1 down to 190.
    // From the step at 189 on, the weight shrinks by 0.98 per step, so 188 counts 0.98 and 187
    // counts 0.9604. The score is 100 times the square root of the weighted mean share.
    for (int i = 255; i >= std::max(R + 1, 0); --i) {
        S += weight;
        A += weight * (c[size_t(i)] / area);
        if (i < 190)
            weight *= 0.98L;
    }
    return S > 0 ? double(100 * std::sqrt(A / S)) : 0;
}

double SharpnessMeasure(const TBitmap &Bitmap, TRect Rect, int Channel)
{
    RequireChannel(Channel);
    ClipRectToBitmap(Bitmap, Rect);
    // The sum of squared Sobel responses on Channel is divided by the whole clipped area, border
    // pixels included; an empty or inverted rectangle returns 0.
    const long double area = static_cast<long double>(Rect.Right - Rect.Left) * (Rect.Bottom - Rect.Top);
    if (!(area > 0))
        return 0;
    int64_t sum = 0;
    // Rows whose neighbourhood would leave the image (above row 0) are not read.
    for (int y = std::max(Rect.Top, 1); y <= Rect.Bottom - 1; ++y) {
        const uint8_t *u = Bitmap.ScanLine(y - 1) + Channel, *m = Bitmap.ScanLine(y) + Channel;
        const uint8_t *d = Bitmap.ScanLine(y + 1) + Channel;
        // Columns Left+1..Right-2 keep x - 1 and x + 1 inside the rectangle.
        for (int x = Rect.Left + 1; x <= Rect.Right - 2; ++x) {
            const size_t l = size_t(3 * (x - 1)), c = size_t(3 * x), r = size_t(3 * (x + 1));
            // gx is the right column minus the left column and gy the top row minus the bottom
            // row, with the middle taps weighted 2. A step from 0 to 100 across a vertical edge
            // gives gx 400 and gy 0, and adds 160000.
            const int64_t gx = (u[r] + 2 * m[r] + d[r]) - (u[l] + 2 * m[l] + d[l]);
            const int64_t gy = (u[l] + 2 * u[c] + u[r]) - (d[l] + 2 * d[c] + d[r]);
            sum += gx * gx + gy * gy;
        }
    }
    return double(sum / area);
}

double EnhanceEdges(const TBitmap &Source, TBitmap &Dest, int Strength, int Channel)
{
    RequireChannel(Channel);
    // f is negative whatever the sign of Strength, so each compass response is flipped before
    // ByteOf. Every kernel sums to 0, so a flat area gives a response of 0.
    const long double f = -std::fabs(static_cast<long double>(Strength)) / 255;
    Dest.Assign(Source);
    const int w = Dest.Width(), h = Dest.Height();
    int64_t count = 0;
    long double sum = 0;
    for (int y = 1; y <= h - 2; ++y) {
        const uint8_t *rows[3] = {Source.ScanLine(y - 1), Source.ScanLine(y), Source.ScanLine(y + 1)};
        uint8_t *d = Dest.ScanLine(y);
        for (int x = 1; x <= w - 2; ++x) {
            int taps[9];
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    taps[3 * j + i] = rows[j][3 * (x - 1 + i) + Channel];
            int total = 0;
            for (const auto &k : Compass) {
                int t = 0;
                for (int i = 0; i < 9; ++i)
                    t += taps[i] * k[i];
                total += ByteOf(t * f);
            }
            // e is the sum of the four byte responses, turned into a byte again. Nonzero e values
            // feed M as twice their mean, so edges 40 and 60 give M 100.
            const uint8_t e = ByteOf(total);
            d[3 * x + Channel] = e;
            if (e > 0) {
                ++count;
                sum += 2 * e;
            }
        }
    }
    const int64_t M = count > 0 ? RoundL(sum / count) : 0;
    // P freezes the first-pass edge map, so the neighbour counts below read edge values and not
    // the results being written into Dest.
    const TBitmap P(Dest);
    for (int y = 1; y <= h - 2; ++y) {
        const uint8_t *rows[3] = {P.ScanLine(y - 1), P.ScanLine(y), P.ScanLine(y + 1)};
        const uint8_t *s = Source.ScanLine(y);
        uint8_t *d = Dest.ScanLine(y);
        for (int x = 1; x <= w - 2; ++x) {
            int n = 0;
            for (const uint8_t *row : rows)
                for (int i = x - 1; i <= x + 1; ++i)
                    n += row[3 * i + Channel] > M;
            // n counts the pixels of the 3 x 3 block, centre included, above M (0..9). g =
            // round(edge x (n + 1) / 10 - Strength / 3), so edge 50, n 4 and Strength 30 give 15.
            // g is added to the source for a positive Strength and subtracted otherwise.
            const int64_t g = RoundL(static_cast<long double>(rows[1][3 * x + Channel]) * (n + 1) / 10 -
                                          static_cast<long double>(Strength) / 3);
            const int64_t v = Strength > 0 ? s[3 * x + Channel] + g : s[3 * x + Channel] - g;
            PutGray(d + 3 * x, uint8_t(std::clamp<int64_t>(v, 0, 255)));
        }
    }
    // The first pass's M is returned; it is 0 when no edge byte came out above 0.
    return double(M);
}

void MarkLowVariety(const TBitmap &Source, TBitmap &Dest, int Radius, int Limit)
{
    const int r = std::clamp(Radius, 0, 5);
    const long double N = (2 * r + 1) * (2 * r + 1);
    Dest.Assign(Source);
    LevelMarks marks;
    ForEachWindow(Source, Dest, r, r, [&](const uint8_t *const *win, int x, uint8_t *d) {
        marks.Next();
        int k = 0;
        for (int j = 0; j <= 2 * r; ++j)
            for (int i = x - r; i <= x + r; ++i)
                k += marks.Of(win[j][3 * i])++ == 0;
        // k is the number of distinct byte-0 levels in the window, at least 1, so the log is
        // defined. e = -255 t ln t peaks near t 0.37 and is 0 when every pixel differs; r 1 with k
        // 3 gives about 93. A pixel whose e is below Limit turns black, and the rest keep Source's
        // value.
        const long double t = k / N;
        const long double e = -255 * t * std::log(t);
        if (Limit > e)
            PutGray(d, 0);
    });
}

void AdaptiveEdgeFilter(const TBitmap &Source, TBitmap &Dest, int Radius, double Factor, int Channel)
{
    const int r = std::clamp(Radius, 0, 5);
    // Any Channel outside 0..2 falls back to 0.
    const int c = (Channel >= 0 && Channel <= 2) ? Channel : 0;
    const int n = (2 * r + 1) * (2 * r + 1);
    Dest.Assign(Source);
    // The sharpen reads the 3 x 3 neighbourhood, so the area keeps at least one pixel off the edge.
    ForEachWindow(Source, Dest, r, std::max(r, 1), [&](const uint8_t *const *win, int x, uint8_t *d) {
        int64_t sum = 0, squares = 0;
        for (int j = 0; j <= 2 * r; ++j)
            for (int i = x - r; i <= x + r; ++i) {
                const int v = win[j][3 * i + c];
                sum += v;
                squares += v * v;
            }
        const long double m = static_cast<long double>(sum) / n;
        // w is the window's standard deviation from CalcStdDev times Factor, and it is the mix
        // weight below: at 255 the output is the sharpened value, and at 0 it is the local mean.
        const long double w = CalcStdDev(n, m, static_cast<long double>(squares)) * static_cast<long double>(Factor);
        // win[r - 1] and win[r + 1] are the rows next to the centre; they exist for r 0 as well
        // because the area is at least 1.
        const uint8_t *up = win[r - 1] + c, *mid = win[r] + c, *dn = win[r + 1] + c;
        // s is 9 times the centre minus its eight neighbours, so a flat area keeps its value (100
        // stays 100) and a lone bright pixel grows.
        int s = 9 * mid[3 * x];
        for (int i = x - 1; i <= x + 1; ++i)
            s -= up[3 * i] + dn[3 * i] + (i != x ? mid[3 * i] : 0);
        s = std::clamp(s, 0, 255);
        PutGray(d, ByteOf(s * w / 255 + (255 - w) * m / 255));
    });
}

void BinarizeByLocalCount(const TBitmap &Source, TBitmap &Dest, int Radius, int Level, int Percent)
{
    const int r = std::clamp(Radius, 0, 5);
    const int n = (2 * r + 1) * (2 * r + 1);
    // need is Percent of the window size, rounded: r 1 and Percent 100 require all 9 pixels, while
    // Percent 0 makes every pixel 255.
    const int64_t need = RoundL(static_cast<long double>(Percent) * n / 100);
    // Only the low 8 bits of Level are used, so 256 acts as 0.
    const int level = Level & 0xFF;
    // Dest is not copied from Source first, so its frame outside the window area keeps its
    // previous content.
    ForEachWindow(Source, Dest, r, r, [&](const uint8_t *const *win, int x, uint8_t *d) {
        int bright = 0;
        for (int j = 0; j <= 2 * r; ++j)
            for (int i = x - r; i <= x + r; ++i)
                bright += win[j][3 * i] > level;
        PutGray(d, bright >= need ? 255 : 0);
    });
}

void LocalTextureImage(const TBitmap &Source, TBitmap &Dest, int Radius, int Flags)
{
    const int r = std::clamp(Radius, 1, 10);
    const long double n = (2 * r + 1) * (2 * r + 1);
    Dest.Assign(Source);
    ForEachWindow(Source, Dest, r, r, [&](const uint8_t *const *win, int x, uint8_t *d) {
        int64_t s = 0;
        // Each byte-0 value is weighted by (dy - dx)^2, which is 0 on the main diagonal and
        // reaches (2r)^2 in the two opposite corners. For r 1 the weights total 12, so a flat 100
        // gives 1200 / 9, about 133.
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                s += int64_t(win[dy + r][3 * (x + dx)]) * (dy - dx) * (dy - dx);
        PutFlagged(d, Flags, uint8_t(std::min<int64_t>(255, RoundL(s / n))));
    });
}

void LocalLevelImage(const TBitmap &Source, TBitmap &Dest, int Radius, int Flags)
{
    const int r = std::clamp(Radius, 1, 10);
    const long double n = (2 * r + 1) * (2 * r + 1);
    Dest.Assign(Source);
    LevelMarks marks;
    ForEachWindow(Source, Dest, r, r, [&](const uint8_t *const *win, int x, uint8_t *d) {
        marks.Next();
        int64_t q = 0; // sum of squared counts, grown as each pixel is counted
        for (int j = 0; j <= 2 * r; ++j)
            for (int i = x - r; i <= x + r; ++i)
                q += 2 * (marks.Of(win[j][3 * i])++) + 1;
        // v = centre x q / n, and the output is v^2 / 128 capped at 255. Nine different levels
        // with centre 100 give v 100 and an output of 78, while a uniform 100 saturates at 255.
        const long double v = win[r][3 * x] * static_cast<long double>(q) / n;
        PutFlagged(d, Flags, uint8_t(std::min<int64_t>(255, RoundL(128 * ((v / 128) * (v / 128))))));
    });
}

void LocalPsnrImage(const TBitmap &Source, TBitmap &Dest, int Radius, int Channel)
{
    RequireChannel(Channel);
    const int r = std::clamp(Radius, 1, 10);
    // peak is 20 log10 255, about 48.13.
    const long double peak = 20 * std::log10(255.0L);
    Dest.Assign(Source);
    ForEachWindow(Source, Dest, r, r, [&](const uint8_t *const *win, int x, uint8_t *d) {
        const int p = win[r][3 * x + Channel];
        int64_t D = 0;
        for (int j = 0; j <= 2 * r; ++j)
            for (int i = x - r; i <= x + r; ++i) {
                const int diff = win[j][3 * i + Channel] - p;
                D += diff * diff;
            }
        // D is the sum of squared differences of the window from its centre. hv falls as D grows,
        // so the output 255 - 5 hv is brighter for busier windows: D 0 gives about 14.3 and D 100
        // about 114, before ByteOf.
        const long double hv = D > 0 ? peak - 10 * std::log10(static_cast<long double>(D)) : peak;
        PutGray(d, ByteOf(255 - 5 * hv));
    });
}
