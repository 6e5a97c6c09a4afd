// Histograms and threshold maps.
#include "Myimage_Hist.h"
#include "Analyze_Pixels.h"
#include "CpuLevel.h"
#include "Myimage_Basic.h"
#include "Runtime.h"
#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <vector>
#if defined(KAVR_CPU_X86)
#include <emmintrin.h>
#endif

namespace {

using LD = long double;
constexpr int TopBin = 256;

int RoundLD(LD v) { return plat::RoundInt(v); }

// The sums of the rules are sums of bin counts (ints) and of counts times
// levels or times other ints, less than 2^50 in size: held in 64-bit integers
// they are exactly the extended-precision sums, which represent every
// integer below 2^64.
//
// round(n / d), ties to even, as RoundLD rounds the extended quotient of the
// two integers: while |n| < 2^63, a quotient that is not an exact half lies
// at least 1 / (2|d|) from every half, and the extended quotient is off by at
// most |n / d| * 2^-64, less than that; an exact half is exact in both.
// Results beyond an int keep the extended quotient's own conversion.
int RoundQuotient(long long n, long long d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    long long q = n / d, r = n % d;
    if (r < 0) {
        r += d;
        --q;
    }
    if (2 * r > d || (2 * r == d && (q & 1) != 0))
        ++q;
    if (q < INT_MIN || q > INT_MAX)
        return RoundLD(static_cast<LD>(n) / static_cast<LD>(d));
    return static_cast<int>(q);
}

// trunc(n / d) for d > 0, as plat::Trunc of the extended quotient gives it:
// a quotient that is not whole lies at least 1 / d from every integer, far
// beyond the quotient's error. The ramps' quotients are ints (|n / d| stays
// below the bin count their n is a multiple of).
int TruncQuotient(long long n, long long d) { return static_cast<int>(n / d); }

// round(sum k*H[k] / sum H[k]) over the bins a..b (kept inside the
// histogram); `keep` when those bins hold nothing.
int MeanOver(const int *H, int a, int b, int keep)
{
    a = std::max(a, 0);
    b = std::min(b, TopBin);
    long long s = 0, sk = 0;
    for (int k = a; k <= b; ++k) {
        s += H[k];
        sk += static_cast<long long>(k) * H[k];
    }
    return s == 0 ? keep : RoundQuotient(sk, s);
}

long long SumOver(const int *H, int a, int b)
{
    a = std::max(a, 0);
    b = std::min(b, TopBin);
    long long s = 0;
    for (int k = a; k <= b; ++k)
        s += H[k];
    return s;
}

// Population around a level: the twenty bins x-10 .. x+9.
long long Population(const int *H, int x) { return SumOver(H, std::max(1, x - 10), std::min(255, x + 9)); }
long long PopulationSearch(const int *H, int x) { return SumOver(H, x - 10, x + 9); }

// The weight of a bin in the gap below the peak height K: K - H[k] less
// the margin where that is positive.
long long GapWeight(const int *H, int k, int K, int margin)
{
    const int d = K - H[k];
    return d > margin ? d - margin : 0;
}

// Centre of the gap below the peak height: bins a..b weighted by GapWeight.
int ValleyCentre(const int *H, int a, int b, int K, int margin, int def)
{
    a = std::max(a, 0);
    b = std::min(b, TopBin);
    long long s = 0, sk = 0;
    for (int k = a; k <= b; ++k) {
        const long long w = GapWeight(H, k, K, margin);
        s += w;
        sk += k * w;
    }
    return s == 0 ? def : RoundQuotient(sk, s);
}

// Running sums of a weight of the bins and of the weight times the level,
// so that the rounds of a rule, which ask for the same weights over ranges
// that move with the threshold, get each range's sums at once. Integer
// sums: the same in any order.
class BinSums {
public:
    template <class Weight>
    explicit BinSums(Weight w)
    {
        for (int k = 0; k <= TopBin; ++k) {
            const long long v = w(k);
            s_[k + 1] = s_[k] + v;
            sk_[k + 1] = sk_[k] + k * v;
        }
    }

    // The sums over the bins a..b kept inside the histogram.
    void Over(int a, int b, long long &s, long long &sk) const
    {
        a = std::max(a, 0);
        b = std::min(b, TopBin);
        s = sk = 0;
        if (a <= b) {
            s = s_[b + 1] - s_[a];
            sk = sk_[b + 1] - sk_[a];
        }
    }

    // The weighted centre of the bins a..b; `def` when they weigh nothing.
    int Centre(int a, int b, int def) const
    {
        long long s = 0, sk = 0;
        Over(a, b, s, sk);
        return s == 0 ? def : RoundQuotient(sk, s);
    }

private:
    long long s_[TopBin + 2] = {}, sk_[TopBin + 2] = {};
};

// The positive part of each bin: the mass beyond the ramps.
BinSums PositiveMass(const int *H)
{
    return BinSums([H](int k) { return H[k] > 0 ? static_cast<long long>(H[k]) : 0; });
}

// The ramp terms h * j / d for j = 1, 2, ... (d > 0), truncated or rounded
// as TruncQuotient and RoundQuotient give them. For h >= 0 the quotient and
// remainder step along instead of a division for each term.
class RampSteps {
public:
    RampSteps(int h, int d, bool rounded) : h_(h), d_(d), rounded_(rounded), n_(h)
    {
        q_ = dq_ = h / d;
        r_ = dr_ = h % d;
    }

    int Value() const
    {
        if (h_ < 0)
            return rounded_ ? RoundQuotient(n_, d_) : TruncQuotient(n_, d_);
        const bool up = rounded_ && (2 * r_ > d_ || (2 * r_ == d_ && (q_ & 1) != 0));
        return static_cast<int>(up ? q_ + 1 : q_);
    }

    void Next()
    {
        n_ += h_;
        q_ += dq_;
        r_ += dr_;
        if (r_ >= d_) {
            r_ -= d_;
            ++q_;
        }
    }

private:
    long long h_, d_;
    bool rounded_;
    long long n_, q_, r_, dq_, dr_;
};

// The centre of the weights H[k] - r (those above 0) summed in any order.
struct MassCentre {
    long long s = 0, sk = 0;
    void Add(const int *H, int k, int r)
    {
        const int w = H[k] - r;
        if (w > 0) {
            s += w;
            sk += static_cast<long long>(k) * w;
        }
    }
};

// The dark level as the centre of the mass above a ramp falling from H[T]
// at D to 0 at T; the ramp term is truncated or rounded by the variant. The
// bins are taken from T - 1 down, where the ramp starts; those below the
// ramp count whole (their positive part, from `mass`).
int DarkAboveRamp(const int *H, const BinSums &mass, int from, int T, int D, bool roundRamp)
{
    MassCentre c;
    const int lo = std::max(from, 0);
    int k = T - 1;
    if (k > D && k >= lo)
        for (RampSteps ramp(H[T], T - D, roundRamp); k > D && k >= lo; --k, ramp.Next())
            c.Add(H, k, ramp.Value());
    long long s = 0, sk = 0;
    mass.Over(lo, k, s, sk);
    c.s += s;
    c.sk += sk;
    return c.s == 0 ? T / 2 : RoundQuotient(c.sk, c.s);
}

// The bright level as the centre of the mass above a ramp rising from 0 at
// T to H[T] at B, over the bins T+1..to.
int BrightAboveRamp(const int *H, const BinSums &mass, int T, int to, int B, bool roundRamp)
{
    MassCentre c;
    const int hi = std::min(to, TopBin);
    int k = T + 1;
    if (k < B && k <= hi)
        for (RampSteps ramp(H[T], B - T, roundRamp); k < B && k <= hi; ++k, ramp.Next())
            c.Add(H, k, ramp.Value());
    long long s = 0, sk = 0;
    mass.Over(k, hi, s, sk);
    c.s += s;
    c.sk += sk;
    return c.s == 0 ? (3 * T) / 2 : RoundQuotient(c.sk, c.s);
}

// A peak in the middle range is the bright level when the first moment of
// the levels below it (from 10) outweighs that of the levels above it (to top).
bool MoreMassBelow(const int *H, int m, int top)
{
    long long left = 0, right = 0;
    for (int k = 10; k <= m - 11; ++k)
        left += static_cast<long long>(H[k]) * (m - k);
    for (int k = m + 10; k <= std::min(top, TopBin); ++k)
        right += static_cast<long long>(H[k]) * (k - m);
    return left > right;
}

bool IsLocalDip(const int *H, int T, int step)
{
    return H[T] < H[T + step] && H[T] < H[T + 2 * step] && H[T] < H[T + 3 * step];
}

// The threshold moves to the end of a steep, flattening descent.
bool SteepFlatteningDescent(const int *H, int T)
{
    return H[T + 1] < H[T] && H[T + 2] <= H[T + 1] && H[T] - H[T + 1] > H[T + 1] - H[T + 2];
}

// Walks the first valley estimate towards a local dip: down for a dark-side
// valley (R >= 128), up otherwise, and re-centres the level on the far side.
void ValleyWalk(const int *H, int R, int lower, int upper, int brightTop, int &T, int &D, int &B)
{
    if (R >= 128) {
        while (T > lower + 10 && !IsLocalDip(H, T, -1))
            --T;
        B = MeanOver(H, T + 1, std::min(brightTop, 3 * T - 2 * D), B);
    } else {
        while (T < upper - 10 && !IsLocalDip(H, T, 1))
            ++T;
        D = MeanOver(H, 10, T - 1, D);
    }
}

int HistThresholdRule(const THist &Hist, int L, int &Fraction, int &T, int &Dark, int &Bright, int Pin,
                      bool wholeImage)
{
    const int *H = Hist.Hist;
    const int maxPos = std::min<int>(Hist.MaxPos, TopBin);
    const int K = H[maxPos];

    // Peak level, refined over a 41-bin window kept inside the histogram.
    int m = MeanOver(H, maxPos - 20, maxPos + 20, maxPos);

    bool peakBright;
    if (m < L / 4)
        peakBright = false;
    else if (m > (3 * L) / 4)
        peakBright = true;
    else
        peakBright = MoreMassBelow(H, m, L - 1);

    int D, B, R, lower, upper;
    if (peakBright) {
        m = std::max(m, L / 4);
        B = m;
        D = 10;
        while (D + 2 <= TopBin && H[D] + H[D + 1] + H[D + 2] < 15)
            ++D;
        D = MeanOver(H, D, (D + B) / 2 - 1, D);
        const long long pb = Population(H, B);
        R = pb == 0 ? 0 : RoundQuotient(100 * Population(H, D), pb);
        lower = 0;
        upper = m;
    } else {
        m = std::min(m, (3 * L) / 4);
        D = m;
        B = wholeImage ? 256 : 246;
        const int stop = wholeImage ? 1 : 3;
        while (B > stop && H[B] + H[B - 1] + H[B - 2] < 15)
            --B;
        int t = m + 10;
        while (t < (D + B) / 2 && (H[t] > H[t + 1] || H[t] > H[t + 2] || H[t] > H[t + 3]))
            ++t;
        B = MeanOver(H, t + 1, B, B);
        if (wholeImage)
            B = std::max(B, L / 2);
        const long long pd = Population(H, D);
        R = pd == 0 ? 128 : 128 + RoundQuotient(100 * Population(H, B), pd);
        lower = m;
        upper = 246;
    }

    T = ValleyCentre(H, D + 1, B - 1, K, 0, L / 2);
    ValleyWalk(H, R, lower, upper, 246, T, D, B);
    Dark = D;
    Bright = B;

    const long long total = SumOver(H, 0, 255);
    if (total == 0) {
        T = 128;
        Fraction = 0;
        return 128;
    }
    const int F = RoundQuotient(1000 * SumOver(H, 0, T - 1), total);
    if (F > 900)
        while (T < L && T < 254 && SteepFlatteningDescent(H, T))
            ++T;

    if (Pin == 1)
        B = 255;
    if (Pin == 2)
        D = 0;

    const int T0 = T;
    if (T != 0) {
        const BinSums mass = PositiveMass(H);
        const BinSums gap([&](int k) { return GapWeight(H, k, K, K / 100); });
        for (int round = 0; round < 20; ++round) {
            const int prev = T;
            if (Pin != 2)
                D = DarkAboveRamp(H, mass, 0, T, D, false);
            if (Pin != 1) {
                B = BrightAboveRamp(H, mass, T, 255, B, false);
                B = wholeImage ? std::max(B, L / 2) : std::max(B, 2 * T0 - D);
                B = std::min(B, 256);
            }
            T = gap.Centre(D + 1, B - 1, L / 2);
            if (T == prev)
                break;
        }
    }

    if (Hist.MaxPos == 0)
        T = RoundLD(0.8L * T);
    Fraction = RoundQuotient(1000 * SumOver(H, 0, T - 1), total);
    Dark = D;
    Bright = B;
    return T;
}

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
                long long k = left; // rows until the value changes or meets a half
                if (s_ > 0)
                    k = (d2 - r + 2 * s_ - 1) / (2 * s_);
                else if (s_ < 0)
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
// every one of its columns: its column is worked out once, then copied.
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
                    b->w == 0 ? same[size_t(b - blocks.data())].Put(col, *b)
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

namespace {

// Calls f(level) for every pixel of the rectangle (edges inclusive, inside
// the bitmap), row by row from the top, each row from the left.
template <class F>
void ForEachLevelIn(const TBitmap &Bitmap, const TRect &R, int Channel, F &&f)
{
    for (int y = R.Top; y <= R.Bottom; ++y)
        pixrule::ForEachLevel(Bitmap.ScanLine(y), R.Left, R.Right, Channel, f);
}

// Level counts of pixels. The bytes of a channel go round eight tables of
// 16-bit counts, so that a run of one level never waits for its own last
// increment and the tables of a band of blocks stay in the first-level
// cache; before a table could reach 65536 the tables are moved into 32-bit
// totals. The counts are the totals and the tables together.
class LevelTables {
public:
    // Counts the levels of pixels x0..x1 of one row of a channel 0..2 (its byte).
    void CountRow(const uint8_t *row, int x0, int x1, int Channel)
    {
        const uint8_t *p = row + 3 * static_cast<ptrdiff_t>(x0) + Channel;
        for (int left = x1 - x0 + 1; left > 0;) {
            const int n = std::min(left, Room);
            if (pending_ + n > Room)
                Flush();
            pending_ += n; // no table gets more than the pixels counted
            int x = 0;
            for (; x + 8 <= n; x += 8, p += 24)
                for (int t = 0; t < 8; ++t)
                    ++part_[size_t(t)][p[3 * t]];
            for (; x < n; ++x, p += 3)
                ++part_[0][*p];
            left -= n;
        }
    }

    void Count(int level) { ++total_[size_t(level)]; }

    // Adds the counts below `top` to H.
    void AddTo(int top, int *H) const
    {
        for (int v = 0; v < top; ++v) {
            int c = total_[size_t(v)];
            for (const auto &t : part_)
                c += t[size_t(v)];
            H[v] += c;
        }
    }

    void Clear()
    {
        for (auto &t : part_)
            t.fill(0);
        total_.fill(0);
        pending_ = 0;
    }

private:
    static constexpr int Room = 65535;

    void Flush()
    {
        for (auto &t : part_)
            for (int v = 0; v < 256; ++v)
                total_[size_t(v)] += t[size_t(v)];
        for (auto &t : part_)
            t.fill(0);
        pending_ = 0;
    }

    std::array<std::array<uint16_t, 256>, 8> part_{};
    std::array<int, 256> total_{};
    int pending_ = 0;
};

// Adds the counts of the levels below Limit in the rectangle to H.
void CountLevels(const TBitmap &Bitmap, const TRect &R, int Channel, int Limit, int *H)
{
    const int top = std::min(Limit, 256);
    if (top <= 0 || R.Right < R.Left || R.Bottom < R.Top)
        return;
    LevelTables part;
    if (Channel >= 0 && Channel <= 2)
        for (int y = R.Top; y <= R.Bottom; ++y)
            part.CountRow(Bitmap.ScanLine(y), R.Left, R.Right, Channel);
    else
        ForEachLevelIn(Bitmap, R, Channel, [&](int v) { part.Count(v); });
    part.AddTo(top, H);
}

// MaxHist and MaxPos as counting in scan order leaves them: the record rises
// whenever a count passes it, so MaxPos is the level that first reaches the
// largest count. Only when several levels share that count does the order
// decide, and the rectangle is scanned again for the first to get there.
void PeakInScanOrder(const TBitmap &Bitmap, const TRect &R, int Channel, int Limit, THist &Hist)
{
    const int top = std::min(Limit, 256);
    const int *H = Hist.Hist;
    int most = 0, first = 0, sharing = 0;
    for (int v = 0; v < top; ++v)
        if (H[v] > most) {
            most = H[v];
            first = v;
            sharing = 1;
        } else if (H[v] == most && most > 0)
            ++sharing;
    if (most == 0)
        return;
    Hist.MaxHist = most;
    Hist.MaxPos = static_cast<uint16_t>(first);
    if (sharing == 1)
        return;
    int seen[256] = {};
    bool found = false;
    for (int y = R.Top; y <= R.Bottom && !found; ++y)
        pixrule::ForEachLevel(Bitmap.ScanLine(y), R.Left, R.Right, Channel, [&](int v) {
            if (!found && v < top && H[v] == most && ++seen[v] == most) {
                Hist.MaxPos = static_cast<uint16_t>(v);
                found = true;
            }
        });
}

// The histogram of a rectangle (clipped) from its level counts: the peak,
// the empty bins below Limit filled from their neighbours, the contrast.
void FinishHist(const TBitmap &Bitmap, THist &Hist, const TRect &Rect, int Channel, int Limit)
{
    PeakInScanOrder(Bitmap, Rect, Channel, Limit, Hist);
    int *H = Hist.Hist;
    if (Hist.Histsum <= 100) {
        Hist.Contrast = 0;
        return;
    }
    if (Limit >= 2 && Limit <= 256)
        for (int k = 1; k <= Limit - 1; ++k)
            if (H[k] == 0)
                H[k] = (H[k - 1] + H[k + 1]) / 2;
    const unsigned eighth = static_cast<unsigned>(Hist.Histsum) / 8;
    int i = 0;
    unsigned s = 0;
    while (i < Hist.MaxPos && i < 255 && s < eighth)
        s += H[i++];
    int j = 256;
    s = 0;
    while (Hist.MaxPos < j && j > 1 && s < eighth)
        s += H[j--];
    Hist.Contrast = j - i;
}

void StartHist(THist &Hist, const TRect &Rect)
{
    Hist = THist{};
    Hist.Histsum = (Rect.Right - Rect.Left) * (Rect.Bottom - Rect.Top);
}

// The 25 tile windows overlap by half a tile, so their edges cut the image
// into blocks: each block's levels are counted once and every tile sums the
// blocks it covers, instead of counting each pixel up to four times.
class TileBlocks {
public:
    TileBlocks(const TBitmap &Bitmap, const TRect (&windows)[5][5], int Channel, int Limit)
    {
        for (const auto &column : windows)
            for (const TRect &w : column) {
                xs_.push_back(w.Left);
                xs_.push_back(w.Right + 1);
                ys_.push_back(w.Top);
                ys_.push_back(w.Bottom + 1);
            }
        Unique(xs_);
        Unique(ys_);
        counts_.resize((xs_.size() - 1) * (ys_.size() - 1));
        for (auto &c : counts_)
            c.fill(0);
        const int top = std::min(Limit, 256);
        if (Channel < 0 || Channel > 2 || top <= 0) {
            for (size_t i = 0; i + 1 < xs_.size(); ++i)
                for (size_t j = 0; j + 1 < ys_.size(); ++j)
                    CountLevels(Bitmap, TRect{xs_[i], ys_[j], xs_[i + 1] - 1, ys_[j + 1] - 1}, Channel, Limit,
                                counts_[Index(i, j)].data());
            return;
        }
        // One band of blocks at a time, each of its rows across all the
        // blocks, so that the bitmap is read in order.
        std::vector<LevelTables> part(xs_.size() - 1);
        for (size_t j = 0; j + 1 < ys_.size(); ++j) {
            for (LevelTables &p : part)
                p.Clear();
            for (int y = ys_[j]; y < ys_[j + 1]; ++y) {
                const uint8_t *row = Bitmap.ScanLine(y);
                for (size_t i = 0; i + 1 < xs_.size(); ++i)
                    if (xs_[i] < xs_[i + 1])
                        part[i].CountRow(row, xs_[i], xs_[i + 1] - 1, Channel);
            }
            for (size_t i = 0; i + 1 < xs_.size(); ++i)
                part[i].AddTo(top, counts_[Index(i, j)].data());
        }
    }

    // Adds the counts of the blocks that make up the window.
    void AddTo(const TRect &w, int *H) const
    {
        for (size_t i = 0; i + 1 < xs_.size(); ++i)
            for (size_t j = 0; j + 1 < ys_.size(); ++j)
                if (xs_[i] >= w.Left && xs_[i + 1] - 1 <= w.Right && ys_[j] >= w.Top && ys_[j + 1] - 1 <= w.Bottom) {
                    const auto &c = counts_[Index(i, j)];
                    for (int v = 0; v < 256; ++v)
                        H[v] += c[size_t(v)];
                }
    }

private:
    static void Unique(std::vector<int> &v)
    {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    }
    size_t Index(size_t i, size_t j) const { return i * (ys_.size() - 1) + j; }

    std::vector<int> xs_, ys_;
    std::vector<std::array<int, 256>> counts_;
};

} // namespace

void CalcHist(const TBitmap &Bitmap, THist &Hist, TRect Rect, int Channel, int Limit)
{
    ClipRectToBitmap(Bitmap, Rect);
    StartHist(Hist, Rect);
    CountLevels(Bitmap, Rect, Channel, Limit, Hist.Hist);
    FinishHist(Bitmap, Hist, Rect, Channel, Limit);
}

int HistThreshold(const THist &Hist, int L, int &Fraction, int &T, int &Dark, int &Bright, int Pin)
{
    return HistThresholdRule(Hist, L, Fraction, T, Dark, Bright, Pin, false);
}

int HistThresholdGlobal(const THist &Hist, int L, int &Fraction, int &T, int &Dark, int &Bright, int Pin)
{
    return HistThresholdRule(Hist, L, Fraction, T, Dark, Bright, Pin, true);
}

int HistThresholdSearch(const THist &Hist, int L, int TopLevel, int &Fraction, int &Dark, int &Bright,
                        int &Spread)
{
    const int *H = Hist.Hist;

    // The peak among the lower levels only.
    int m = 0;
    const int top = std::min((TopLevel + L) / 2, TopBin);
    for (int k = 1; k <= top; ++k)
        if (H[k] > H[m])
            m = k;
    const int K = H[m];
    int D = m > 20 ? m - 20 : 10;
    int B = m < L - 20 ? m + 20 : L - 10;
    Dark = D;
    Bright = B;
    m = MeanOver(H, D, B - 1, m);

    bool peakBright;
    if (m < TopLevel / 4.0L)
        peakBright = false;
    else if (m > 3 * TopLevel / 4.0L)
        peakBright = true;
    else
        peakBright = MoreMassBelow(H, m, TopLevel - 1);

    int R, lower, upper;
    if (peakBright) {
        m = std::max(m, TopLevel / 4);
        B = m;
        D = 10;
        while (D < (2 * m) / 3 && H[D] + H[D + 1] + H[D + 2] > 15)
            ++D;
        D = MeanOver(H, D, (D + B) / 2 - 1, D);
        const LD pb = PopulationSearch(H, B);
        R = pb == 0 ? 0 : RoundLD(100 * PopulationSearch(H, D) / pb);
        lower = 0;
        upper = m;
    } else {
        m = std::min(m, (3 * TopLevel) / 4);
        D = m;
        B = L - 10;
        while (B > 3 && H[B] + H[B - 1] + H[B - 2] < 15 && B > (3 * m) / 2)
            --B;
        int t = m + 10;
        while (t < (D + B) / 2.0L && (H[t] > H[t + 1] || H[t] > H[t + 2] || H[t] > H[t + 3]))
            ++t;
        B = MeanOver(H, t + 1, B, B);
        D = std::max(D, 20);
        B = std::min(B, 240);
        D = std::min(D, 230);
        B = std::max(B, 30);
        const LD pd = PopulationSearch(H, D);
        R = pd == 0 ? 128 : 128 + RoundLD(100 * PopulationSearch(H, B) / pd);
        lower = m;
        upper = L - 10;
    }

    // First valley: every bin weighs K - H[k], negative weights included.
    int T;
    {
        LD s = 0, sk = 0;
        for (int k = std::max(D, 0); k <= std::min(B - 1, TopBin); ++k) {
            s += K - H[k];
            sk += static_cast<LD>(k) * (K - H[k]);
        }
        // With negative weights the centre can fall outside the levels; it is
        // kept inside the histogram so that the walks below stay in it.
        T = s == 0 ? TopLevel / 2 : std::clamp(RoundLD(sk / s), 0, TopBin);
    }
    ValleyWalk(H, R, lower, upper, L - 10, T, D, B);
    Dark = D;
    Bright = B;

    const LD below = SumOver(H, 2, L - 1);
    auto darkShare = [&](int t) { return below == 0 ? LD(0) : 1000 * SumOver(H, 2, std::min(t, L) - 1) / below; };
    if (darkShare(T) > 900)
        while (T < TopLevel && T + 2 <= TopBin && SteepFlatteningDescent(H, T))
            ++T;

    const int T0 = T;
    if (T != 0) {
        const BinSums mass = PositiveMass(H);
        const BinSums gap([&](int k) { return GapWeight(H, k, K, K / 100); });
        for (int round = 0; round < 20; ++round) {
            const int prev = T;
            D = DarkAboveRamp(H, mass, 10, T, D, true);
            B = BrightAboveRamp(H, mass, T, L - 11, B, true);
            B = std::max(B, T0 + T0 / 4);
            B = std::min(B, L - 1);
            T = gap.Centre(D, B - 1, (B + D) / 2);
            if (T == prev)
                break;
        }
    }

    Fraction = RoundLD(darkShare(T));
    Spread = B - D;
    return T;
}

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

    // Each tile as CalcHist of its window gives it, from the shared blocks.
    TRect windows[5][5];
    bool blocks = true;
    for (int tx = 0; tx < 5; ++tx)
        for (int ty = 0; ty < 5; ++ty) {
            TRect &w = windows[tx][ty];
            w = TileWindow(W, H, tx, ty);
            ClipRectToBitmap(Bitmap, w);
            blocks = blocks && w.Left <= w.Right && w.Top <= w.Bottom;
        }
    std::optional<TileBlocks> shared;
    if (blocks)
        shared.emplace(Bitmap, windows, Channel, Limit);

    for (int tx = 0; tx < 5; ++tx)
        for (int ty = 0; ty < 5; ++ty) {
            THist &tile = TileHists[tx][ty];
            const TRect &w = windows[tx][ty];
            if (shared) {
                StartHist(tile, w);
                if (Limit > 0)
                    shared->AddTo(w, tile.Hist);
                FinishHist(Bitmap, tile, w, Channel, Limit);
            } else
                CalcHist(Bitmap, tile, w, Channel, Limit);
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
        return T;
    }

    MeanThreshold = InterpolateMap(W, H, true);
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
    return InterpolateMap(W, H, true);
}
