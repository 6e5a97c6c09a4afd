// The figures of a measured dot from the sums of its counting pass: centroid,
// mean grey and grey spread, the outline pass (farthest and nearest outline
// points, roundness), and the walk across the dot that finds the nearest
// outline point on the line through the farthest one (slur). The extended
// arithmetic of the plain measurement is kept wherever a double or integer
// shortcut could round otherwise; each shortcut says why it rounds alike.
#include "Analyze_DotMeasurePasses.h"
#include "CpuLevel.h"
#include "Runtime.h"
#include "SysUtils.h"
#include "mymath.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>
#if defined(KAVR_CPU_X86)
#include <immintrin.h>
#endif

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

// Square roots of the small whole numbers, as the processor's extended root
// gives them; the outline distances of all but the largest dots are among them.
constexpr long long SmallRootCount = 4096;
const LD *SmallRoots()
{
    static const std::vector<LD> roots = [] {
        std::vector<LD> t(SmallRootCount);
        for (long long i = 0; i < SmallRootCount; ++i)
            t[i] = std::sqrt(static_cast<LD>(i));
        return t;
    }();
    return roots.data();
}

// The distances of the cross walk for the small squares: ScaledDistance of
// two points d2 apart squared, that is the extended root rounded to double,
// and that distance rounded to even; and the inverse of the double root.
constexpr long long CrossRootCount = 1024;
struct TCrossRoots {
    double dist[CrossRootCount];
    int rounded[CrossRootCount];
    double inverse[CrossRootCount];
};
const TCrossRoots &CrossRoots()
{
    static const TCrossRoots t = [] {
        TCrossRoots r{};
        for (long long i = 0; i < CrossRootCount; ++i) {
            r.dist[i] = static_cast<double>(std::sqrt(static_cast<LD>(i)));
            r.rounded[i] = RoundToInt(r.dist[i]);
            r.inverse[i] = i > 0 ? 1.0 / std::sqrt(static_cast<double>(i)) : 0.0;
        }
        return r;
    }();
    return t;
}

// The square of the distance between two points.
long long DistanceSquared(TPoint p, TPoint c)
{
    const long long dx = static_cast<long long>(p.X) - c.X, dy = static_cast<long long>(p.Y) - c.Y;
    return dx * dx + dy * dy;
}

// The quotient of two sums at least 0, truncated: in 32 bits when both fit,
// which divides several times quicker, else in 64.
long long Quotient(long long a, long long b)
{
    if (a >= 0 && b > 0 && a <= 0xFFFFFFFFLL && b <= 0xFFFFFFFFLL)
        return static_cast<uint32_t>(a) / static_cast<uint32_t>(b);
    return a / b;
}

// The line of the cross walks with the extended arithmetic: the direction a
// of P seen from Q as ScaledAngleDeg gives it, s = -sin or sin of a + 90
// degrees, and the row c.Y -/+ (c.X - x) s of a column rounded to even.
struct ExactLine {
    LD s;
    ExactLine(TPoint P, TPoint Q)
    {
        const LD a = ScaledAngleDeg(P, Q, 1);
        const LD turn = (a + 90) * std::numbers::pi_v<LD> / 180;
        s = a < 180 ? -std::sin(turn) : std::sin(turn);
    }
    int Left(TPoint c, int x) { return RoundToInt(c.Y - (c.X - x) * s); }
    int Right(TPoint c, int x) { return RoundToInt(c.Y + (c.X - x) * s); }
    bool Sure() const { return true; }
};

// The same line in double, without trigonometry: a is the direction of the
// offset (dx, dy) from Q to P, so sin(a + 90 degrees) = cos a = dx / |(dx, dy)|.
// That quotient, or for a short offset dx times the inverse root from the
// table (three roundings of half a unit each, where the quotient has two),
// is within a few units in the last place of the extended sine
// (whose own error, with the angle rounded to double, is below 1e-15), so a
// row, c.Y -/+ a column distance below 2^11 times s, differs from the
// extended one by far less than 1e-10 and rounds alike unless it lies within
// Margin of a half (rows beyond 1e6, where double's own step nears that,
// count as unsure too). The side of 180 degrees follows from the signs: a < 180
// when dx > 0, or when dy > 0; a = 180 exactly when dx < 0 and dy = 0. An
// angle closer to 180 than the offsets of one frame allow (atan(1/1282) is
// 0.04 degrees), or a row near a half, marks the line unsure, and the
// caller redoes the walk with ExactLine.
struct FastLine {
    static constexpr double Margin = 1e-7;
    double s = 0;
    bool sure = true;
    FastLine(TPoint P, TPoint Q)
    {
        const double dx = static_cast<double>(static_cast<long long>(P.X) - Q.X);
        const double dy = static_cast<double>(static_cast<long long>(P.Y) - Q.Y);
        const bool below180 = dx > 0 || dy > 0;
        if (dx < 0 && dy != 0 && std::fabs(dy) < 1e-3 * -dx)
            sure = false;
        const double d2 = dx * dx + dy * dy;
        const double cosA = dx == 0               ? 0.0
                            : d2 < CrossRootCount ? dx * CrossRoots().inverse[static_cast<int>(d2)]
                                                  : dx / std::sqrt(d2);
        s = below180 ? -cosA : cosA;
    }
    // Below 1e6 adding and removing 1.5 x 2^52 rounds to the nearest whole
    // number (ties to even) without a library call, and |v - r| is exact:
    // its distance from a half is that of v's fraction.
    int Rounded(double v)
    {
        if (!(std::fabs(v) < 1e6)) {
            sure = false;
            return 0;
        }
        constexpr double Magic = 6755399441055744.0; // 1.5 x 2^52
        const double r = (v + Magic) - Magic;
        if (std::fabs(std::fabs(v - r) - 0.5) < Margin)
            sure = false;
        return static_cast<int>(r);
    }
    int Left(TPoint c, int x) { return Rounded(c.Y - (c.X - x) * s); }
    int Right(TPoint c, int x) { return Rounded(c.Y + (c.X - x) * s); }
    bool Sure() const { return sure; }
};

// The two walks across the dot: from the left side toward c along Left, from
// the right side along Right, each only when its first row lies in 1..1022.
// Slurk becomes the point the left walk stops at, or the right one's when
// nearer; cross is the rounded distance. own(x, y) tells whether the word at
// x, y carries the dot's number. False when the line was unsure.
template <class Line, class Own>
bool CrossWalk(Own own, TRect r, TPoint c, Line &&line, TPoint &slurk, int &cross)
{
    cross = 0;
    const TCrossRoots &roots = CrossRoots();
    if (const int ys = line.Left(c, r.Left); ys > 0 && ys < 1023) {
        int x = r.Left;
        while (x < c.X && !own(x, line.Left(c, x)))
            ++x;
        slurk = TPoint{x, line.Left(c, x)};
        const long long d2 = DistanceSquared(slurk, c);
        cross = d2 < CrossRootCount ? roots.rounded[d2] : RoundToInt(ScaledDistance(slurk, c, 1));
    }
    if (const int ys = line.Right(c, r.Right); ys > 0 && ys < 1023) {
        int x = r.Right;
        while (x > c.X && !own(x, line.Right(c, x)))
            --x;
        const TPoint p{x, line.Right(c, x)};
        const long long d2 = DistanceSquared(p, c);
        const bool small = d2 < CrossRootCount;
        const double dist = small ? roots.dist[d2] : ScaledDistance(p, c, 1);
        if (dist < cross) {
            slurk = p;
            cross = small ? roots.rounded[d2] : RoundToInt(dist);
        }
    }
    return line.Sure();
}


} // namespace

// The grey spread of a dot from the sum of its n > 1 squared greys, their
// truncated mean and the dot's size (at least n): ((g2sum / n - mean^2) n / (n - 1)) /
// size in extended arithmetic, rounded to even, at most 255.
//
// The exact value is the fraction A / B with A = g2sum - n mean^2 (at least
// 0: n mean^2 <= gsum^2 / n <= g2sum) and B = (n - 1) size. The extended
// steps err from it by less than 2^-45: the first quotient is below 255^2
// and off by at most 2^-48, which the difference keeps and the factor
// n / ((n - 1) size) <= 1 does not enlarge, and each of the four roundings
// adds at most 2^-64 of a value below 2^17. When B < 2^32 the fraction lies
// at least 1 / (2B) > 2^-33 from the nearest half unless it is one, so the
// integer quotient rounded by its remainder is the extended result; a half
// or a larger B takes the extended way.
uint8_t GreySpread(long long g2sum, long long n, long long mean, int size)
{
    const long long a = g2sum - n * mean * mean, b = (n - 1) * size;
    if (size >= n && a >= 0 && a <= 0xFFFFFFFFLL && b <= 0xFFFFFFFFLL) {
        const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
        const uint32_t q = ua / ub;
        const uint64_t twice = 2 * uint64_t(ua - q * ub); // twice the remainder
        if (twice != ub)
            return static_cast<uint8_t>(std::min<uint32_t>(q + (twice > ub), 255));
    }
    const LD v = (static_cast<LD>(g2sum) / n - static_cast<LD>(mean * mean)) * n / (n - 1);
    // v lies in 0 .. 2 x 255^2 (the truncated mean is at most the true one):
    // the rounded quotient passes through double exactly.
    return static_cast<uint8_t>(
        std::min<long long>(static_cast<long long>(static_cast<double>(plat::RoundToIntegral(v / size))), 255));
}

namespace {

using dotmeasure::TCounts;

// The centroid, the mean grey and the grey spread from the sums.
void SetCentreAndGrey(TDot &d, const TCounts &cnt)
{
    const int size = cnt.size;
    d.iarea = cnt.iarea;
    d.iedge = cnt.iedge;
    if (size > 0) {
        d.swp = TPoint{static_cast<int>(Quotient(cnt.sx, size)), static_cast<int>(Quotient(cnt.sy, size))};
        const long long n = cnt.n;
        if (n > 1) {
            const long long mean = Quotient(cnt.gsum, n);
            d.MeanGray = static_cast<uint8_t>(mean);
            d.StdGray = GreySpread(cnt.g2sum, n, mean, size);
        } else {
            d.MeanGray = static_cast<uint8_t>(cnt.gsum);
            d.StdGray = 0;
        }
    }
}

// The outline points of one row: its first and last pixel of the dot (or
// where the scans for them end).
struct RowEnds {
    int left, right;
};

// Rectangles wider than this many columns find their row ends down the
// columns straight away.
constexpr int ColumnsFirstSpan = 256;

std::vector<RowEnds> &RowEndsBuffer()
{
    static std::vector<RowEnds> ends;
    return ends;
}

// The row scans: from column r.Left + 1 right to the first pixel of the dot
// (r.Right when there is none), from r.Right - 1 left to the last one, but
// not past r.Left or the column after the first pixel. False when they
// would read more words than the budget allows.
template <class NumberAt>
bool RowScanEnds(NumberAt numberAt, int id, TRect r, long long budget, std::vector<RowEnds> &ends)
{
    ends.clear();
    for (int y = r.Top; y <= r.Bottom; ++y) {
        int lx = r.Left + 1;
        while (lx < r.Right && numberAt(lx, y) != id)
            ++lx;
        int rx = r.Right - 1;
        while (rx > r.Left && rx > lx + 1 && numberAt(rx, y) != id)
            --rx;
        budget -= (lx - r.Left) + (r.Right - rx);
        if (budget < 0)
            return false;
        ends.push_back(RowEnds{lx, rx});
    }
    return true;
}

// Where a row's scans end, from its first column of the dot lx (where the
// left scan stops) and its last one li (-1 when none): the right scan stops
// at li unless it reaches r.Left or the column after lx first, and ends at
// r.Right - 1 when it starts there.
RowEnds EndsOfRow(TRect r, int lx, int li)
{
    const int bound = std::max(r.Left, lx + 1);
    return RowEnds{lx, r.Right - 1 <= bound ? r.Right - 1 : li > bound ? li : bound};
}

// Whether no entry of e[0..h) is none.
bool EveryRowHasEnd(const int16_t *e, int h, int16_t none)
{
    int i = 0;
#if defined(KAVR_CPU_X86)
    if (cpu::Has(cpu::Level::SSE2)) {
        const __m128i nv = _mm_set1_epi16(none);
        __m128i any = _mm_setzero_si128();
        for (; i + 8 <= h; i += 8)
            any = _mm_or_si128(any, _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(e + i)), nv));
        if (_mm_movemask_epi8(any))
            return false;
    }
#endif
    return std::find(e + i, e + h, none) == e + h;
}

// One walk over columns x = from, from + Step, ... to `to` (inclusive), rows
// top .. top + h - 1. With Step > 0, e becomes the least column where the
// row carries the number (none: INT16_MAX) and, with AlsoLast, last the
// greatest (none: -1); with Step < 0, e becomes the greatest. The walk stops
// once e holds a column for every row, and returns the last column it read
// (from - Step when it read none).
template <int Step, bool AlsoLast>
int WalkToRowEnds(const TWordMap &Labels, int id, int top, int h, int from, int to, int16_t *e, int16_t *last)
{
    constexpr int16_t None = Step > 0 ? INT16_MAX : -1;
    // The walk asks whether every row has its end once per this many columns.
    constexpr int CheckEvery = 16;
    auto take = [](int16_t have, int16_t here) { return Step > 0 ? std::min(have, here) : std::max(have, here); };
    int sinceCheck = 0;
    int x = from;
    for (; Step > 0 ? x <= to : x >= to; x += Step) {
        const uint16_t *const col = Labels[x] + top;
        const auto cx = static_cast<int16_t>(x);
        int i = 0;
#if defined(KAVR_CPU_X86)
        if (cpu::Has(cpu::Level::SSE2)) {
            const __m128i mask = _mm_set1_epi16(static_cast<short>(LabelIDMask));
            const __m128i idv = _mm_set1_epi16(static_cast<short>(id)), cxv = _mm_set1_epi16(cx);
            const __m128i none = _mm_set1_epi16(None), noLast = _mm_set1_epi16(-1);
            for (; i + 8 <= h; i += 8) {
                const __m128i own = _mm_cmpeq_epi16(
                    _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(col + i)), mask), idv);
                __m128i *const ep = reinterpret_cast<__m128i *>(e + i);
                const __m128i here = _mm_or_si128(_mm_and_si128(own, cxv), _mm_andnot_si128(own, none));
                const __m128i have = _mm_loadu_si128(ep);
                _mm_storeu_si128(ep, Step > 0 ? _mm_min_epi16(have, here) : _mm_max_epi16(have, here));
                if constexpr (AlsoLast) {
                    __m128i *const lp = reinterpret_cast<__m128i *>(last + i);
                    _mm_storeu_si128(lp, _mm_max_epi16(_mm_loadu_si128(lp), _mm_or_si128(_mm_and_si128(own, cxv),
                                                                                         _mm_andnot_si128(own, noLast))));
                }
            }
        }
#endif
        for (; i < h; ++i)
            if ((col[i] & LabelIDMask) == id) {
                e[i] = take(e[i], cx);
                if constexpr (AlsoLast)
                    last[i] = std::max(last[i], cx);
            }
        if (++sinceCheck == CheckEvery) {
            sinceCheck = 0;
            if (EveryRowHasEnd(e, h, None))
                return x;
        }
    }
    return x - Step;
}

// The row scans' ends from walks down the columns, which read the map in
// the order of its memory. The walk from the left gives each row its first
// column of the dot and the last one among the columns it passed; it stops
// once every row has its first column. The walk from the right gives the
// last columns beyond those, and stops once every row has one. For a dot
// with pixels near both sides of its rectangle (the background of a frame)
// both stop after a few columns; together they never read a column twice.
void ColumnScanEnds(const TWordMap &Labels, int id, TRect r, std::vector<RowEnds> &ends)
{
    const int h = r.Bottom - r.Top + 1;
    static std::vector<int16_t> first, last, lastBeyond;
    first.assign(size_t(h), INT16_MAX);
    last.assign(size_t(h), -1);
    lastBeyond.assign(size_t(h), -1);
    int16_t *const f = first.data(), *const l = last.data(), *const lb = lastBeyond.data();
    const int passed = WalkToRowEnds<1, true>(Labels, id, r.Top, h, r.Left + 1, r.Right - 1, f, l);
    WalkToRowEnds<-1, false>(Labels, id, r.Top, h, r.Right - 1, passed + 1, lb, nullptr);
    ends.resize(size_t(h));
    for (int i = 0; i < h; ++i)
        ends[size_t(i)] = EndsOfRow(r, f[i] == INT16_MAX ? r.Right : f[i], std::max(l[i], lb[i]));
}

// The row scans' ends from a tile that holds every word they would read:
// the first column of the dot among r.Left + 1 .. r.Right - 1 of each row
// (where the left scan stops, else at r.Left + 1 or r.Right, whichever is
// greater), and the last one, which the right scan stops at when it lies
// beyond both r.Left and the column after the first (else the scan ends at
// the greater of those, or at r.Right - 1 when it starts there). A walk from
// each side takes the rows whose end it has not found yet, so each column
// is a word and each row's end a bit taken once.
void TileScanEnds(const dotmeasure::TOwnTile &t, TRect r, RowEnds *ends)
{
    const int h = r.Bottom - r.Top + 1;
    const int shift = r.Top - t.top;
    const uint64_t rows = (h == 64 ? ~uint64_t(0) : (uint64_t(1) << h) - 1) << shift;
    int16_t first[64], last[64];
    uint64_t pending = rows;
    for (int x = r.Left + 1; x <= r.Right - 1 && pending; ++x) {
        uint64_t hit = t.own[x] & pending;
        pending &= ~hit;
        for (; hit; hit &= hit - 1)
            first[__builtin_ctzll(hit)] = static_cast<int16_t>(x);
    }
    for (uint64_t b = pending; b; b &= b - 1)
        first[__builtin_ctzll(b)] = static_cast<int16_t>(std::max(r.Left + 1, r.Right));
    pending = rows;
    for (int x = r.Right - 1; x >= r.Left + 1 && pending; --x) {
        uint64_t hit = t.own[x] & pending;
        pending &= ~hit;
        for (; hit; hit &= hit - 1)
            last[__builtin_ctzll(hit)] = static_cast<int16_t>(x);
    }
    for (uint64_t b = pending; b; b &= b - 1)
        last[__builtin_ctzll(b)] = -1;
    for (int i = 0; i < h; ++i)
        ends[i] = EndsOfRow(r, first[i + shift], last[i + shift]);
}

// The row scans' ends from the own columns of a wide count, which hold
// every word they would read: as from a tile (above), with a walk from each
// side over the columns' bits.
void OwnColumnScanEnds(const dotmeasure::TOwnColumns &c, TRect r, std::vector<RowEnds> &ends)
{
    const int h = r.Bottom - r.Top + 1, shift = r.Top - c.anchor;
    static std::vector<int16_t> first(64 * dotmeasure::MaxOwnWords), last(64 * dotmeasure::MaxOwnWords);
    dotmeasure::OwnColumnEnds(c, r.Left + 1, r.Right - 1, shift, shift + h - 1, first.data(), last.data());
    const int none = std::max(r.Left + 1, r.Right);
    ends.resize(size_t(h));
    for (int i = 0; i < h; ++i) {
        const int f = first[size_t(i + shift)];
        ends[size_t(i)] = EndsOfRow(r, f == INT16_MAX ? none : f, last[size_t(i + shift)]);
    }
}

// Whether own columns hold every word the row scans of r read.
bool ColumnsHoldScans(const dotmeasure::TOwnColumns *c, TRect r)
{
    return c && r.Top <= r.Bottom && r.Top >= c->top && r.Bottom <= c->bottom &&
           (r.Right - r.Left < 2 || (r.Left + 1 >= c->x0 && r.Right - 1 <= c->x1));
}

// Whether a tile holds every word the row scans of r read.
bool TileHoldsScans(const dotmeasure::TOwnTile *t, TRect r)
{
    return t && r.Top <= r.Bottom && r.Top >= t->top && r.Bottom - t->top < t->rows &&
           (r.Right - r.Left < 2 || (r.Left + 1 >= t->x0 && r.Right - 1 <= t->x1));
}

// The sums of the outline points' distances from the centroid.
struct TOutline {
    LD sum = 0;             // of the distances
    long long sq = 0, k = 0; // of their squares; the number of points
    LD farthest = 0;
};

// Outline pass: the first and the last pixel of the dot in every row. Slurk
// becomes the nearest of them to the centroid, Slurp the farthest.
// Distances are compared by their squares, which sort alike: a square root
// is strictly increasing, and the roots of whole numbers this small lie far
// more than a rounding step apart. Only their sum needs the roots.
TOutline OutlinePass(TDot &d, const TWordMap &Labels, const dotmeasure::TOwnTile *tile,
                     const dotmeasure::TOwnColumns *columns)
{
    const int id = d.ID;
    const TRect r = d.Outrect;
    const TPoint c = d.swp;
    const LD *const roots = SmallRoots();
    long long nearest2 = 1280LL * 1280, farthest2 = 0;
    // Kept in registers and chosen without a branch: which point is nearer
    // or farther than those before follows the outline's shape, which the
    // processor cannot foresee.
    TPoint nearest = d.Slurk, farthest = c;
    TOutline o;
    auto visit = [&](TPoint p) {
        const long long d2 = DistanceSquared(p, c);
        o.sum += d2 < SmallRootCount ? roots[d2] : std::sqrt(static_cast<LD>(d2));
        o.sq += d2;
        ++o.k;
        const bool nearer = d2 < nearest2, farther = d2 > farthest2;
        nearest2 = nearer ? d2 : nearest2;
        nearest.X = nearer ? p.X : nearest.X;
        nearest.Y = nearer ? p.Y : nearest.Y;
        farthest2 = farther ? d2 : farthest2;
        farthest.X = farther ? p.X : farthest.X;
        farthest.Y = farther ? p.Y : farthest.Y;
    };
    // The scans read columns r.Left + 1 .. r.Right - 1 of rows r.Top ..
    // r.Bottom: inside the map (as mostly) without the bounds test per word.
    // A row's scans end at its first and last pixel of the dot, mostly after
    // a few words; a ragged dot (a slanted stripe across the frame) leaves
    // long gaps, which the scans would cross one cache line per word.
    // Such a dot's ends are read down the columns instead, and so are those
    // of a dot whose rectangle spans many columns (the background): its row
    // scans would pass the budget after thousands of scattered reads. The
    // wide count's own columns hold the same words as bits, sixteen times
    // fewer bytes to walk than the map's columns.
    std::vector<RowEnds> &ends = RowEndsBuffer();
    RowEnds tileEnds[64];
    const bool fromTile = TileHoldsScans(tile, r);
    if (fromTile)
        TileScanEnds(*tile, r, tileEnds);
    else if (ColumnsHoldScans(columns, r))
        OwnColumnScanEnds(*columns, r, ends);
    else if (r.Left >= 0 && r.Right <= WordMapWidth && r.Top >= 0 && r.Bottom < WordMapHeight) {
        // A few words per row and column, else the column scan.
        const long long budget = 8LL * (r.Bottom - r.Top + 1) + 2LL * std::max(r.Right - r.Left, 0) + 64;
        if (r.Right - r.Left > ColumnsFirstSpan ||
            !RowScanEnds([&](int x, int y) { return Labels[x][y] & LabelIDMask; }, id, r, budget, ends))
            ColumnScanEnds(Labels, id, r, ends);
    } else
        RowScanEnds([&](int x, int y) { return NumberAt(Labels, x, y); }, id, r, LLONG_MAX, ends);
    const RowEnds *e = fromTile ? tileEnds : ends.data();
    for (int y = r.Top; y <= r.Bottom; ++y, ++e) {
        visit(TPoint{e->left, y});
        visit(TPoint{e->right, y});
    }
    d.Slurk = nearest;
    d.Slurp = farthest;
    o.farthest = farthest2 < SmallRootCount ? roots[farthest2] : std::sqrt(static_cast<LD>(farthest2));
    return o;
}

// The spread of the outline distances.
double Roundness(const TOutline &o)
{
    if (o.k <= 1)
        return 0;
    const LD m = o.sum / o.k;
    const LD v = (static_cast<LD>(o.sq) / o.k - m * m) * o.k / (o.k - 1);
    return v > 0 ? static_cast<double>(std::sqrt(v)) : 0.0;
}

// The nearest outline point across the dot from its farthest one (Slurk),
// first with double trigonometry; when a row of the walk or the side of the
// angle could come out otherwise than with the extended one, again with
// that. Slur is the farthest distance when the walk crossed the dot.
template <class Own>
void CrossAndSlur(TDot &d, Own own, LD farthest)
{
    const TPoint c = d.swp;
    int cross = 0;
    TPoint slurk = d.Slurk;
    FastLine fast(d.Slurp, c);
    if (!CrossWalk(own, d.Outrect, c, fast, slurk, cross)) {
        slurk = d.Slurk;
        CrossWalk(own, d.Outrect, c, ExactLine(d.Slurp, c), slurk, cross);
    }
    d.Slurk = slurk;
    d.Slur = cross > 0 ? RoundToInt(farthest) : 0;
}

} // namespace

namespace dotmeasure {

void OwnColumnEnds(const TOwnColumns &c, int xa, int xb, int ra, int rb, int16_t *first, int16_t *last)
{
    for (int i = ra; i <= rb; ++i) {
        first[i] = INT16_MAX;
        last[i] = -1;
    }
    if (ra > rb)
        return;
    // The rows still without their column, by words; lo .. hi the words
    // that hold any.
    uint64_t start[MaxOwnWords], pending[MaxOwnWords];
    const int wa = ra >> 6, wb = rb >> 6;
    for (int w = wa; w <= wb; ++w) {
        const int from = std::max(ra - 64 * w, 0), to = std::min(rb - 64 * w, 63);
        start[w] = (to == 63 ? ~uint64_t(0) : (uint64_t(2) << to) - 1) & ~((uint64_t(1) << from) - 1);
    }
    auto walk = [&](int x, int step, int end, int16_t *e) {
        int lo = wa, hi = wb;
        std::copy(start + wa, start + wb + 1, pending + wa);
        for (; step > 0 ? x <= end : x >= end; x += step) {
            const uint64_t *const col = c.Column(x);
            // (only the words the column holds bits in, when known)
            const int w0 = c.wordFrom ? std::max(lo, int(c.wordFrom[x - c.x0])) : lo;
            const int w1 = c.wordTo ? std::min(hi, int(c.wordTo[x - c.x0])) : hi;
            for (int w = w0; w <= w1; ++w) {
                uint64_t hit = col[w] & pending[w];
                pending[w] &= ~hit;
                for (; hit; hit &= hit - 1)
                    e[64 * w + __builtin_ctzll(hit)] = static_cast<int16_t>(x);
            }
            while (lo <= hi && !pending[lo])
                ++lo;
            while (hi >= lo && !pending[hi])
                --hi;
            if (lo > hi)
                return;
        }
    };
    walk(xa, 1, xb, first);
    walk(xb, -1, xa, last);
}

void FinishDot(TDot &d, const TWordMap &Labels, const TCounts &cnt, const TOwnTile *tile, const TOwnColumns *columns)
{
    SetCentreAndGrey(d, cnt);
    const TOutline o = OutlinePass(d, Labels, tile, columns);
    // The roundness comes first: its extended divisions and root take long
    // and need nothing of the walk, which can run meanwhile.
    d.roundness = Roundness(o);
    const int id = d.ID;
    if (tile)
        CrossAndSlur(
            d,
            [&](int x, int y) { return tile->Holds(x, y) ? tile->Own(x, y) : NumberAt(Labels, x, y) == id; },
            o.farthest);
    else if (columns)
        CrossAndSlur(
            d,
            [&](int x, int y) {
                return columns->Holds(x, y) ? columns->Own(x, y) : NumberAt(Labels, x, y) == id;
            },
            o.farthest);
    else
        CrossAndSlur(d, [&](int x, int y) { return NumberAt(Labels, x, y) == id; }, o.farthest);
}

} // namespace dotmeasure
