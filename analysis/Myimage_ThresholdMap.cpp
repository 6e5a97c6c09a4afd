// ThresholdMap: filled with one value, or interpolated between the centres
// of the 5 x 5 tile thresholds (adaptive and mottle maps). The tile
// histograms come from the counting in Myimage_Hist.cpp, their thresholds
// from the rules in Myimage_ThresholdRules.cpp.
#include "Myimage_Hist.h"
#include "CpuLevel.h"
#include "Myimage_Basic.h"
#include "Runtime.h"
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <vector>
#if defined(KAVR_CPU_X86)
#include <emmintrin.h>
#endif

namespace {

using LD = long double;

int RoundLD(LD v) { return plat::RoundInt(v); }

void SetMapEntry(int x, int y, int v)
{
    if (x >= 0 && x < WordMapWidth && y >= 0 && y < WordMapHeight)
        ThresholdMap[x][y] = static_cast<uint16_t>(v);
}

void ClearThresholdMap()
{
    for (int x = 0; x < ImageWidth; ++x)
        std::fill_n(ThresholdMap[x], ImageHeight, uint16_t(0));
}

TRect TileWindow(int W, int H, int tx, int ty)
{
    const int tw = W / 5, th = H / 5;
    TRect r;
    r.Left = std::max(0, tx * tw - tw / 2);
    r.Right = std::min(W - 1, r.Left + 2 * tw - 1);
    r.Top = std::max(0, ty * th - th / 2);
    r.Bottom = std::min(H - 1, r.Top + 2 * th - 1);
    return r;
}

void SetTileCentre(int tx, int ty, int threshold, const TRect &w)
{
    TileThresholds[tx][ty][0] = threshold;
    TileThresholds[tx][ty][1] = (w.Left + w.Right) / 2;
    TileThresholds[tx][ty][2] = (w.Top + w.Bottom) / 2;
}

// round(BilinearInterpolate(w, h, q00, y, x, q11, q01, q10)) along one
// column x for rising rows y, handed out as runs of one value. The value is
// a ratio N / D of integers with N = N0 + S·y, so it is the integer part of
// M / 2D with M = 2N + D; a run lasts until M reaches the next multiple of
// 2D, which one division finds. The rounded extended-precision quotient is
// that integer part, because a ratio that is not an exact half lies at least
// 1 / (2D) from every half, far beyond the quotient's error. Exact halves
// (M a multiple of 2D), negative ratios and sizes outside the map's take the
// quotient itself, one row at a time (or all rows at once where the height,
// and so the row, plays no part in it).
class BilinearRuns {
public:
    BilinearRuns(int w, int h, int q00, int x, int q11, int q01, int q10)
        : w_(w), h_(h), q00_(q00), x_(x), q11_(q11), q01_(q01), q10_(q10)
    {
        long long a = q00, b = q00, wd = 1, hd = 1;
        if (w > 0 && h > 0) {
            a = (long long)(w - x) * q00 + (long long)x * q10;
            b = (long long)(w - x) * q01 + (long long)x * q11;
            wd = w;
            hd = h;
        } else if (w > 0) { // h == 0: along the row only
            a = b = (long long)(w - x) * q00 + (long long)x * q10;
            wd = w;
        } else if (h > 0) { // w == 0: along the column only
            a = q00;
            b = q10;
            hd = h;
        }
        exact_ = w >= 0 && h >= 0 && w <= WordMapWidth && h <= WordMapHeight && std::abs(q00) < 65536 &&
                 std::abs(q01) < 65536 && std::abs(q10) < 65536 && std::abs(q11) < 65536 && std::abs(x) < 65536;
        d_ = wd * hd;
        n_ = a * hd;
        s_ = b - a;
    }

    // The value of the current row and how many rows from it, at most
    // `left` (at least 1), keep that value; moves past them.
    int Take(long long left, long long &len)
    {
        if (exact_ && n_ >= 0) {
            const long long d2 = 2 * d_, m = 2 * n_ + d_;
            const long long v = m / d2, r = m - v * d2;
            if (r != 0) {
                // Rows until the value changes or meets a half; where that is
                // at least `left` (the product test, mostly so: the values
                // change little over a block), the division is left out.
                long long k = left;
                if (s_ > 0 && d2 - r <= 2 * s_ * (left - 1))
                    k = (d2 - r + 2 * s_ - 1) / (2 * s_);
                else if (s_ < 0 && (v == 0 ? n_ < -s_ * (left - 1) : r <= -2 * s_ * (left - 1)))
                    k = v == 0 ? n_ / -s_ + 1 : (r - 2 * s_ - 1) / (-2 * s_);
                len = std::min(k, left);
                Advance(len);
                return static_cast<int>(v);
            }
        }
        // Without height the quotient does not depend on the row: one for all.
        len = h_ == 0 ? left : 1;
        const int v = RoundLD(BilinearInterpolate(w_, h_, q00_, y_, x_, q11_, q01_, q10_));
        Advance(len);
        return v;
    }

    int Take()
    {
        long long len = 0;
        return Take(1, len);
    }

private:
    void Advance(long long k)
    {
        y_ += static_cast<int>(k);
        n_ += s_ * k;
    }

    int w_, h_, q00_, x_, q11_, q01_, q10_, y_ = 0;
    bool exact_ = false;
    long long d_ = 1, n_ = 0, s_ = 0;
};

// Sets p[0 .. n - 1] to v: eight words a store, the last eight stored over
// the end of the run (the runs of a map column are mostly a few dozen to a
// few hundred words, where a loop's edges would cost more than its middle).
void FillWords(uint16_t *p, size_t n, uint16_t v)
{
#if defined(KAVR_CPU_X86)
    if (n >= 8 && cpu::Has(cpu::Level::SSE2)) {
        const __m128i w = _mm_set1_epi16(static_cast<short>(v));
        for (size_t i = 0; i + 8 < n; i += 8)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(p + i), w);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p + n - 8), w);
        return;
    }
#endif
    for (size_t i = 0; i < n; ++i)
        p[i] = v;
}

// Rows row .. row + count - 1 of map column col from the runs (entries
// outside the map are left out); returns the sum of all count values.
long long FillColumn(int col, int row, int count, BilinearRuns runs)
{
    long long sum = 0;
    const bool inside = col >= 0 && col < WordMapWidth;
    for (int y = 0; y < count;) {
        long long len = 0;
        const int v = runs.Take(count - y, len);
        sum += v * len;
        const int from = std::max(row + y, 0);
        const int to = static_cast<int>(std::min<long long>(row + y + len, WordMapHeight));
        if (inside && from < to)
            FillWords(ThresholdMap[col] + from, size_t(to - from), static_cast<uint16_t>(v));
        y += static_cast<int>(len);
    }
    return sum;
}

int Thr(int i, int j) { return TileThresholds[i][j][0]; }

// The map entry by entry in the order of the blocks (corners, strips,
// interior), the pairs of blocks interleaved entry by entry. Only images a
// few pixels small need it: there the blocks of a pair meet, and the last
// write decides the entry.
long long InterpolateEntryByEntry(int W, int H, long long &count)
{
    const int tw = W / 5, th = H / 5;
    for (int x = 0; x <= tw / 2; ++x)
        for (int y = 0; y <= th / 2; ++y) {
            SetMapEntry(x, y, Thr(0, 0));
            SetMapEntry(x, H - 4 - y, Thr(0, 4));
            SetMapEntry(W - 1 - x, y, Thr(4, 0));
            SetMapEntry(W - 1 - x, H - 4 - y, Thr(4, 4));
        }
    for (int i = 0; i <= 3; ++i) {
        for (int x = 0; x <= tw - 1; ++x) {
            BilinearRuns top(tw, 0, Thr(i, 0), x, 0, 0, Thr(i + 1, 0));
            BilinearRuns bottom(tw, 0, Thr(i, 4), x, 0, 0, Thr(i + 1, 4));
            for (int y = 0; y <= th / 2; ++y) {
                SetMapEntry(i * tw + tw / 2 + x, y, top.Take());
                SetMapEntry(i * tw + tw / 2 + x, H - 3 - th / 2 + y, bottom.Take());
            }
        }
        for (int x = 0; x <= tw / 2; ++x) {
            BilinearRuns left(0, th, Thr(0, i), x, 0, 0, Thr(0, i + 1));
            BilinearRuns right(0, th, Thr(4, i), x, 0, 0, Thr(4, i + 1));
            for (int y = 0; y <= th - 1; ++y) {
                SetMapEntry(x, i * th + th / 2 + y, left.Take());
                SetMapEntry(W - 1 - tw / 2 + x, i * th + th / 2 + y, right.Take());
            }
        }
    }
    long long sum = 0;
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 3; ++j)
            for (int x = 0; x <= tw - 1; ++x) {
                BilinearRuns cell(tw, th, Thr(i, j), x, Thr(i + 1, j + 1), Thr(i, j + 1), Thr(i + 1, j));
                for (int y = 0; y <= th; ++y) {
                    const int v = cell.Take();
                    SetMapEntry(i * tw + tw / 2 + x, j * th + th / 2 + y, v);
                    sum += v;
                    ++count;
                }
            }
    return sum;
}

// One block of the interpolation: columns x0 .. x0 + width - 1, rows row ..
// row + count - 1, its column x0 + x interpolated as BilinearRuns(w, h, q00,
// x, q11, q01, q10) gives it.
struct MapBlock {
    int x0, width, row, count;
    int w, h, q00, q11, q01, q10;
    bool interior;
};

// The blocks in the order of their writes: corners (constants), then for
// each i the top, bottom, left and right strips, then the interior.
constexpr int MapBlockCount = 4 + 4 * 4 + 4 * 4;

std::array<MapBlock, MapBlockCount> MapBlocks(int W, int H)
{
    const int tw = W / 5, th = H / 5;
    std::array<MapBlock, MapBlockCount> blocks;
    MapBlock *b = blocks.data();
    auto corner = [&](int x0, int row, int v) { *b++ = {x0, tw / 2 + 1, row, th / 2 + 1, 0, 0, v, 0, 0, 0, false}; };
    corner(0, 0, Thr(0, 0));
    corner(0, H - 4 - th / 2, Thr(0, 4));
    corner(W - 1 - tw / 2, 0, Thr(4, 0));
    corner(W - 1 - tw / 2, H - 4 - th / 2, Thr(4, 4));
    for (int i = 0; i <= 3; ++i) {
        *b++ = {i * tw + tw / 2, tw, 0, th / 2 + 1, tw, 0, Thr(i, 0), 0, 0, Thr(i + 1, 0), false};
        *b++ = {i * tw + tw / 2, tw, H - 3 - th / 2, th / 2 + 1, tw, 0, Thr(i, 4), 0, 0, Thr(i + 1, 4), false};
        *b++ = {0, tw / 2 + 1, i * th + th / 2, th, 0, th, Thr(0, i), 0, 0, Thr(0, i + 1), false};
        *b++ = {W - 1 - tw / 2, tw / 2 + 1, i * th + th / 2, th, 0, th, Thr(4, i), 0, 0, Thr(4, i + 1), false};
    }
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 3; ++j)
            *b++ = {i * tw + tw / 2, tw, j * th + th / 2, th + 1, tw, th, Thr(i, j), Thr(i + 1, j + 1),
                    Thr(i, j + 1), Thr(i + 1, j), true};
    return blocks;
}

// A block without width (a left or right strip, a corner) is the same in
// every one of its columns, and so is a block whose corners are equal along
// x (q10 = q00 and q11 = q01, as where neighbouring tiles share a
// threshold): x then drops out of the interpolation, integer and extended
// alike. Its column is worked out once, then copied.
bool ColumnsAlike(const MapBlock &b)
{
    return b.w == 0 || (b.q10 == b.q00 && b.q11 == b.q01 && b.width < 65536);
}

class SameColumns {
public:
    long long Put(int col, const MapBlock &b)
    {
        if (!made_) {
            values_.resize(size_t(std::max(b.count, 0)));
            BilinearRuns runs(b.w, b.h, b.q00, 0, b.q11, b.q01, b.q10);
            for (int y = 0; y < b.count;) {
                long long len = 0;
                const int v = runs.Take(b.count - y, len);
                sum_ += v * len;
                std::fill_n(values_.begin() + y, len, static_cast<uint16_t>(v));
                y += static_cast<int>(len);
            }
            made_ = true;
        }
        const int from = std::max(b.row, 0);
        const int to = static_cast<int>(std::min<long long>(static_cast<long long>(b.row) + b.count, WordMapHeight));
        if (col >= 0 && col < WordMapWidth && from < to)
            std::copy(values_.begin() + (from - b.row), values_.begin() + (to - b.row), ThresholdMap[col] + from);
        return sum_;
    }

private:
    std::vector<uint16_t> values_;
    long long sum_ = 0;
    bool made_ = false;
};

// The rows of a map column that no block writes, below `height`: the gaps
// between the blocks' row ranges (clipped to the map), in rising order.
std::vector<std::pair<int, int>> UnwrittenRows(const std::vector<const MapBlock *> &active, int height)
{
    std::vector<std::pair<int, int>> written, gaps;
    for (const MapBlock *b : active)
        written.emplace_back(std::max(b->row, 0), std::min(b->row + b->count, WordMapHeight));
    std::sort(written.begin(), written.end());
    int from = 0;
    for (const auto &[a, e] : written) {
        if (a > from)
            gaps.emplace_back(from, std::min(a, height));
        from = std::max(from, e);
        if (from >= height)
            break;
    }
    if (from < height)
        gaps.emplace_back(from, height);
    std::erase_if(gaps, [](const std::pair<int, int> &g) { return g.first >= g.second; });
    return gaps;
}

// The interpolation, optionally after clearing the entries of the image
// area (ClearThresholdMap). Where the blocks of the corners and of each
// strip pair lie apart, an entry's value is that of the last block in write
// order that covers it, so the map is built one column at a time (every
// block that crosses it in order, in runs of one value): each column is
// written while it sits in the cache. The block edges cut the columns into
// spans that the same blocks cross; of the clearing only the rows that no
// block of the span writes are left to do.
int InterpolateMap(int W, int H, bool clearFirst)
{
    const int tw = W / 5, th = H / 5;
    long long sum = 0, count = 0;
    if (2 * (tw / 2) >= W - 1 || 2 * (th / 2) >= H - 4) {
        if (clearFirst)
            ClearThresholdMap();
        sum = InterpolateEntryByEntry(W, H, count);
        return count == 0 ? 0 : static_cast<int>(sum / count);
    }
    const auto blocks = MapBlocks(W, H);
    int last = clearFirst ? ImageWidth - 1 : 0;
    std::vector<int> edges{0};
    for (const MapBlock &b : blocks) {
        last = std::max(last, b.x0 + b.width - 1);
        edges.push_back(b.x0);
        edges.push_back(b.x0 + b.width);
    }
    edges.push_back(last + 1);
    std::erase_if(edges, [&](int e) { return e < 0 || e > last + 1; });
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    std::array<SameColumns, MapBlockCount> same;
    std::vector<const MapBlock *> active;
    for (size_t k = 0; k + 1 < edges.size(); ++k) {
        const int first = edges[k], end = edges[k + 1];
        active.clear();
        for (const MapBlock &b : blocks)
            if (b.x0 <= first && first < b.x0 + b.width)
                active.push_back(&b);
        const auto gaps = UnwrittenRows(active, ImageHeight);
        for (int col = first; col < end; ++col) {
            if (clearFirst && col < ImageWidth)
                for (const auto &[a, e] : gaps)
                    std::fill(ThresholdMap[col] + a, ThresholdMap[col] + e, uint16_t(0));
            for (const MapBlock *b : active) {
                const long long s =
                    ColumnsAlike(*b) ? same[size_t(b - blocks.data())].Put(col, *b)
                              : FillColumn(col, b->row, b->count,
                                           BilinearRuns(b->w, b->h, b->q00, col - b->x0, b->q11, b->q01, b->q10));
                if (b->interior) {
                    sum += s;
                    count += b->count;
                }
            }
        }
    }
    return count == 0 ? 0 : static_cast<int>(sum / count);
}

} // namespace

int InterpolateTileMap(int W, int H) { return InterpolateMap(W, H, false); }

namespace {

// The levels the grey-histogram window marks on the whole image's histogram.
void SetWholeLevels(int threshold, int dark, int bright)
{
    GlobalHist.TH = static_cast<uint16_t>(threshold);
    GlobalHist.l = static_cast<uint16_t>(dark);
    GlobalHist.r = static_cast<uint16_t>(bright);
}

bool TilesUneven(int tolerance)
{
    for (int tx = 0; tx <= 3; ++tx)
        for (int ty = 0; ty <= 3; ++ty) {
            const int t = Thr(tx, ty);
            if (std::abs(t - Thr(tx + 1, ty)) > tolerance || std::abs(t - Thr(tx, ty + 1)) > tolerance ||
                std::abs(t - Thr(tx + 1, ty + 1)) > tolerance)
                return true;
        }
    return false;
}

} // namespace

double BilinearInterpolate(int W, int H, int Q00, int Y, int X, int Q11, int Q01, int Q10)
{
    if (W == 0 && H == 0)
        return Q00;
    if (H == 0)
        return static_cast<double>(static_cast<LD>((W - X) * Q00 + X * Q10) / W);
    if (W == 0)
        return static_cast<double>(static_cast<LD>((H - Y) * Q00 + Y * Q10) / H);
    const LD top = static_cast<LD>(((W - X) * Q00 + X * Q10) * (H - Y)) / W;
    const LD bottom = static_cast<LD>(((W - X) * Q01 + X * Q11) * Y) / W;
    return static_cast<double>((top + bottom) / H);
}

void FillThresholdMap(int Value)
{
    const auto v = static_cast<uint16_t>(Value);
    for (int x = 0; x < ImageWidth; ++x)
        std::fill_n(ThresholdMap[x], ImageHeight, v);
}

int CalcGlobalThreshold(const TBitmap &Bitmap, int Channel, int &Fraction)
{
    CalcHist(Bitmap, GlobalHist, TRect{0, 0, Bitmap.Width() - 1, Bitmap.Height() - 1}, Channel, 256);
    int T = 0, D = 0, B = 0;
    HistThresholdGlobal(GlobalHist, 256, Fraction, T, D, B, 0);
    GlobalHist.TH = static_cast<uint16_t>(T);
    GlobalHist.l = static_cast<uint16_t>(D);
    GlobalHist.r = static_cast<uint16_t>(B);
    return Channel == 0 ? B - 1 : (T + 3 * B) / 4;
}

int AdaptiveThreshold(const TBitmap &Bitmap, int Tolerance, int Channel, int TopLevel, int &Contrast,
                      int &DarkFraction, bool Search, bool SkipCheck, int Limit)
{
    const int W = Bitmap.Width(), H = Bitmap.Height();
    LastThLimit = Limit;
    DarkFraction = 0;
    Contrast = 0;
    // The map is cleared with its interpolation, or filled whole below.
    TileMaxLevel = 0;
    TileMinLevel = 255;

    TRect windows[5][5];
    for (int tx = 0; tx < 5; ++tx)
        for (int ty = 0; ty < 5; ++ty) {
            windows[tx][ty] = TileWindow(W, H, tx, ty);
            ClipRectToBitmap(Bitmap, windows[tx][ty]);
        }
    CalcTileHists(Bitmap, windows, Channel, Limit, TileHists, &GlobalHist);

    for (int tx = 0; tx < 5; ++tx)
        for (int ty = 0; ty < 5; ++ty) {
            THist &tile = TileHists[tx][ty];
            const TRect &w = windows[tx][ty];
            Contrast += tile.Contrast;
            int fraction = 0, threshold = 0, D = 0, B = 0, spread = 0;
            if (Search)
                threshold = HistThresholdSearch(tile, 255, TopLevel, fraction, D, B, spread);
            else
                HistThreshold(tile, 255, fraction, threshold, D, B, 0);
            DarkFraction += fraction;
            SetTileCentre(tx, ty, threshold, w);
            TileMaxLevel = std::max(TileMaxLevel, B);
            TileMinLevel = std::min(TileMinLevel, D);
            tile.r = static_cast<uint16_t>(B);
            tile.l = static_cast<uint16_t>(D);
            tile.TH = static_cast<uint16_t>(threshold);
            tile.MaxPos = static_cast<uint16_t>(Limit);
        }
    DarkFraction /= 25;
    Contrast /= 25;

    if (!SkipCheck && TilesUneven(Tolerance)) {
        // One threshold for the whole image, from the despiked histogram of
        // the channel the map will be compared in.
        THist &whole = TileHists[0][0];
        CalcHist(Bitmap, whole, TRect{0, 0, W - 1, H - 1}, Channel, Limit);
        Contrast = whole.Contrast;
        THist &despiked = TileHists[1][0];
        despiked = whole;
        const int *h = whole.Hist;
        for (int k = 1; k <= 254; ++k) {
            const int across = std::abs(h[k + 1] - h[k - 1]);
            if (across < std::abs(h[k] - h[k - 1]) && across < std::abs(h[k] - h[k + 1]))
                despiked.Hist[k] = (h[k - 1] + h[k + 1]) / 2;
        }
        int fraction = 0, T = 0, D = 0, B = 0;
        HistThreshold(despiked, 255, fraction, T, D, B, 0);
        FillThresholdMap(T);
        MeanThreshold = T;
        DarkFraction = fraction;
        SetWholeLevels(T, D, B);
        return T;
    }

    MeanThreshold = InterpolateMap(W, H, true);
    SetWholeLevels(MeanThreshold, TileMinLevel, TileMaxLevel);
    return MeanThreshold;
}

int CentreThreshold(const TBitmap &Bitmap, int, int, int, int &Contrast, int &DarkFraction, bool, bool, int)
{
    THist centre;
    CalcHist(Bitmap, centre, TRect{320, 256, 960, 736}, 0, 256);
    int fraction = 0, D = 0, B = 0, spread = 0;
    const int c = HistThresholdSearch(centre, 255, 170, fraction, D, B, spread);
    return AdaptiveThreshold(Bitmap, 50, 0, 170, Contrast, DarkFraction, false, false, c);
}

int AdaptiveThresholdMottle(const TBitmap &Bitmap, int Channel)
{
    const int W = Bitmap.Width(), H = Bitmap.Height();
    // The map is cleared with its interpolation.
    TileMaxLevel = 0;
    TileMinLevel = 255;
    for (int tx = 0; tx < 5; ++tx)
        for (int ty = 0; ty < 5; ++ty) {
            THist &tile = TileHists[tx][ty];
            const TRect w = TileWindow(W, H, tx, ty);
            CalcHist(Bitmap, tile, w, Channel, 255);
            int fraction = 0, T = 0, D = 0, B = 0;
            HistThreshold(tile, 256, fraction, T, D, B, 0);
            TileMaxLevel = std::max(TileMaxLevel, B);
            TileMinLevel = std::min(TileMinLevel, D);
            SetTileCentre(tx, ty, std::max({(2 * D) / 3, B / 4, 60}), w);
        }
    CalcHist(Bitmap, GlobalHist, TRect{0, 0, W - 1, H - 1}, Channel, 255);
    const int mean = InterpolateMap(W, H, true);
    SetWholeLevels(mean, TileMinLevel, TileMaxLevel);
    return mean;
}
