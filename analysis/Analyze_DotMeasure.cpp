// Measurement of one detected dot from the label map and the source image.
// Every dot of a frame is measured, the background with the whole frame in
// its rectangle among them, so the passes follow the memory: columns of the
// label map in bands of rows, SSE2 for eight words of a column at a time,
// grey sums along the image rows, and double arithmetic wherever it provably
// gives the extended result.
#include "Analyze_Dots.h"
#include "CpuLevel.h"
#include "Runtime.h"
#include "SysUtils.h"
#include "mymath.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// The sum of the whole numbers a..b.
long long SumOfRange(int a, int b) { return (static_cast<long long>(a) + b) * (b - a + 1) / 2; }

// Rows of a band of the counting passes.
constexpr int BandRows = 32;
#if defined(KAVR_CPU_X86)
// Columns from which a low dot sums its grey along the rows.
constexpr int LowRowSpan = 12;
#endif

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
// nearer; cross is the rounded distance. False when the line was unsure.
template <class Line>
bool CrossWalk(const TWordMap &Labels, int id, TRect r, TPoint c, Line &&line, TPoint &slurk, int &cross)
{
    cross = 0;
    const TCrossRoots &roots = CrossRoots();
    if (const int ys = line.Left(c, r.Left); ys > 0 && ys < 1023) {
        int x = r.Left;
        while (x < c.X && NumberAt(Labels, x, line.Left(c, x)) != id)
            ++x;
        slurk = TPoint{x, line.Left(c, x)};
        const long long d2 = DistanceSquared(slurk, c);
        cross = d2 < CrossRootCount ? roots.rounded[d2] : RoundToInt(ScaledDistance(slurk, c, 1));
    }
    if (const int ys = line.Right(c, r.Right); ys > 0 && ys < 1023) {
        int x = r.Right;
        while (x > c.X && NumberAt(Labels, x, line.Right(c, x)) != id)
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

#if defined(KAVR_CPU_X86)
// Grey sums of the interior words of one row of a wide rectangle: bit j of
// bits[i] marks pixel i (three bytes at p + 3 i). The pixel's grey and its
// square fit 16 bits, so the compiler can work on 16-bit lanes; a third is
// a multiplication and a shift (exact for sums up to 765, checked below). A
// row holds at most 1282 pixels, so the 32-bit sums cannot overflow
// (1282 x 255^2 < 2^32). Level is taken to -1..255 by the caller.
constexpr bool ThirdByProduct()
{
    for (unsigned v = 0; v <= 765; ++v)
        if (((v * 21846u) >> 16) != v / 3)
            return false;
    return true;
}
static_assert(ThirdByProduct());

template <int Ch>
__attribute__((always_inline)) inline void MaskedRowBody(const uint8_t *__restrict p, const uint8_t *__restrict bits,
                                                         int n, int j, int level, uint32_t &gs, uint32_t &g2,
                                                         uint32_t &above)
{
    const uint8_t limit = static_cast<uint8_t>(std::max(level, 0));
    const uint16_t every = level < 0;
    uint32_t s = 0, s2 = 0, a = 0;
    for (int i = 0; i < n; ++i) {
        const uint16_t m = static_cast<uint16_t>(-((bits[i] >> j) & 1));
        const uint16_t sum3 = static_cast<uint16_t>(p[3 * i] + p[3 * i + 1] + p[3 * i + 2]);
        const uint16_t g = static_cast<uint16_t>((uint32_t(sum3) * 21846u) >> 16) & m;
        s += g;
        s2 += static_cast<uint16_t>(g * g);
        a += (static_cast<uint16_t>(p[3 * i + Ch] > limit) | every) & m & 1u;
    }
    gs += s;
    g2 += s2;
    above += a;
}

#define KAVR_MASKED_ROW(name)                                                                                     \
    void name(int ch, const uint8_t *p, const uint8_t *bits, int n, int j, int level, uint32_t &gs, uint32_t &g2,   \
              uint32_t &above)                                                                                    \
    {                                                                                                             \
        if (ch == 0)                                                                                              \
            MaskedRowBody<0>(p, bits, n, j, level, gs, g2, above);                                                \
        else if (ch == 1)                                                                                         \
            MaskedRowBody<1>(p, bits, n, j, level, gs, g2, above);                                                \
        else                                                                                                      \
            MaskedRowBody<2>(p, bits, n, j, level, gs, g2, above);                                                \
    }
// The same integer sums without AVX2 (the vector walks that mark the rows
// need SSE2 themselves).
KAVR_MASKED_ROW(MaskedRowPlain)
#undef KAVR_MASKED_ROW

// The same sums for processors with AVX2, all rows of a dot in one call,
// sixteen or 32 pixels a step: the three bytes of each pixel gathered by
// byte shuffles, the grey a high product by 21846 (the same third as above),
// the squares summed in pairs into 32 bits.
struct PixelShuffles {
    alignas(16) uint8_t m[3][3][16]; // [channel][source block][byte]
    constexpr PixelShuffles() : m{}
    {
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < 16; ++i) {
                const int s = 3 * i + ch;
                for (int blk = 0; blk < 3; ++blk)
                    m[ch][blk][i] = s / 16 == blk ? uint8_t(s % 16) : uint8_t(0x80);
            }
    }
};
constexpr PixelShuffles Shuffles;

template <int Ch>
__attribute__((target("avx2"))) void MaskedRowsAvx2Body(const uint8_t *p0, std::ptrdiff_t stride, const uint8_t *bits0,
                                                        int n, int rows, int level, uint64_t &gs, uint64_t &g2,
                                                        uint64_t &above)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i third = _mm_set1_epi16(21846), one8 = _mm_set1_epi8(1);
    // A channel byte above the level: at least level + 1 (none when the
    // level is 255, every one when it is negative).
    const __m128i floor8 = _mm_set1_epi8(static_cast<char>(std::clamp(level + 1, 0, 255)));
    const bool none = level >= 255, every = level < 0;
    __m128i sh[3][3];
    for (int ch = 0; ch < 3; ++ch)
        for (int blk = 0; blk < 3; ++blk)
            sh[ch][blk] = _mm_load_si128(reinterpret_cast<const __m128i *>(Shuffles.m[ch][blk]));
    // Thirty-two pixels a step in 256 bits: each 128-bit half holds the
    // bytes of sixteen pixels, so that the same in-lane shuffles gather their
    // channels, and the bits of the 32 pixels lie in order. The lanes mix
    // pixels of both halves, which the sums do not mind.
    const __m256i zero2 = _mm256_setzero_si256();
    const __m256i third2 = _mm256_set1_epi16(21846), one82 = _mm256_set1_epi8(1);
    const __m256i floor82 = _mm256_set1_epi8(static_cast<char>(std::clamp(level + 1, 0, 255)));
    __m256i sh2[3][3];
    for (int ch = 0; ch < 3; ++ch)
        for (int blk = 0; blk < 3; ++blk)
            sh2[ch][blk] = _mm256_broadcastsi128_si256(sh[ch][blk]);
    // Byte i of a step is pixel i: the last step of a row goes back to end
    // at the row's end, its pixels before `from` dropped.
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m256i index2 = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                            21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    // The 16-bit grey lanes of a row: at most 40 steps of 32 and one more,
    // 41 x 2 x 255 < 2^16; the 32-bit square lanes of a row: at most 1282 x
    // 255^2 < 2^32. Both go into 64-bit sums after every row.
    __m128i gAcc, g2Acc, aAcc = zero;
    __m256i gAcc2, g2Acc2, aAcc2 = zero2;
    __m256i gTotal = zero2, g2Total = zero2;
    auto step = [&](const uint8_t *q, __m128i m8) __attribute__((target("avx2"))) {
        const __m128i A = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
        const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q + 16));
        const __m128i C = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q + 32));
        __m128i c[3];
        for (int ch = 0; ch < 3; ++ch)
            c[ch] = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(A, sh[ch][0]), _mm_shuffle_epi8(B, sh[ch][1])),
                                 _mm_shuffle_epi8(C, sh[ch][2]));
        const __m128i sLo = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(c[0], zero), _mm_unpacklo_epi8(c[1], zero)),
                                          _mm_unpacklo_epi8(c[2], zero));
        const __m128i sHi = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(c[0], zero), _mm_unpackhi_epi8(c[1], zero)),
                                          _mm_unpackhi_epi8(c[2], zero));
        const __m128i gLo = _mm_and_si128(_mm_mulhi_epu16(sLo, third), _mm_unpacklo_epi8(m8, m8));
        const __m128i gHi = _mm_and_si128(_mm_mulhi_epu16(sHi, third), _mm_unpackhi_epi8(m8, m8));
        gAcc = _mm_add_epi16(gAcc, _mm_add_epi16(gLo, gHi));
        g2Acc = _mm_add_epi32(g2Acc, _mm_add_epi32(_mm_madd_epi16(gLo, gLo), _mm_madd_epi16(gHi, gHi)));
        __m128i up = every ? m8 : _mm_and_si128(m8, _mm_cmpeq_epi8(_mm_max_epu8(c[Ch], floor8), c[Ch]));
        if (none)
            up = zero;
        aAcc = _mm_add_epi64(aAcc, _mm_sad_epu8(_mm_and_si128(up, one8), zero));
    };
    auto step2 = [&](const uint8_t *q, __m256i m8) __attribute__((target("avx2"))) {
        const auto *const v = reinterpret_cast<const __m128i_u *>(q); // 16 bytes each
        const __m256i A = _mm256_loadu2_m128i(v + 3, v), B = _mm256_loadu2_m128i(v + 4, v + 1),
                      C = _mm256_loadu2_m128i(v + 5, v + 2);
        __m256i c[3];
        for (int ch = 0; ch < 3; ++ch)
            c[ch] = _mm256_or_si256(
                _mm256_or_si256(_mm256_shuffle_epi8(A, sh2[ch][0]), _mm256_shuffle_epi8(B, sh2[ch][1])),
                _mm256_shuffle_epi8(C, sh2[ch][2]));
        const __m256i sLo = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_unpacklo_epi8(c[0], zero2), _mm256_unpacklo_epi8(c[1], zero2)),
            _mm256_unpacklo_epi8(c[2], zero2));
        const __m256i sHi = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_unpackhi_epi8(c[0], zero2), _mm256_unpackhi_epi8(c[1], zero2)),
            _mm256_unpackhi_epi8(c[2], zero2));
        const __m256i gLo = _mm256_and_si256(_mm256_mulhi_epu16(sLo, third2), _mm256_unpacklo_epi8(m8, m8));
        const __m256i gHi = _mm256_and_si256(_mm256_mulhi_epu16(sHi, third2), _mm256_unpackhi_epi8(m8, m8));
        gAcc2 = _mm256_add_epi16(gAcc2, _mm256_add_epi16(gLo, gHi));
        g2Acc2 = _mm256_add_epi32(g2Acc2, _mm256_add_epi32(_mm256_madd_epi16(gLo, gLo), _mm256_madd_epi16(gHi, gHi)));
        __m256i up =
            every ? m8 : _mm256_and_si256(m8, _mm256_cmpeq_epi8(_mm256_max_epu8(c[Ch], floor82), c[Ch]));
        if (none)
            up = zero2;
        aAcc2 = _mm256_add_epi64(aAcc2, _mm256_sad_epu8(_mm256_and_si256(up, one82), zero2));
    };
    for (int r = 0; r < rows; ++r) {
        const uint8_t *const p = p0 + r * stride;
        const uint8_t *const bits = bits0 + std::size_t(r / 8) * std::size_t(n);
        const __m128i bit = _mm_set1_epi8(static_cast<char>(1u << (r % 8)));
        const __m256i bit2 = _mm256_set1_epi8(static_cast<char>(1u << (r % 8)));
        auto marks = [&](int i) __attribute__((target("avx2"))) {
            return _mm_cmpeq_epi8(_mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(bits + i)), bit), bit);
        };
        auto marks2 = [&](int i) __attribute__((target("avx2"))) {
            return _mm256_cmpeq_epi8(
                _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(bits + i)), bit2), bit2);
        };
        gAcc = g2Acc = zero;
        gAcc2 = g2Acc2 = zero2;
        int i = 0;
        for (; i + 32 <= n; i += 32)
            step2(p + 3 * i, marks2(i));
        if (i < n) {
            if (n >= 32) {
                // The last 32 pixels, those before i dropped.
                const int back = n - 32;
                step2(p + 3 * back,
                      _mm256_and_si256(marks2(back),
                                       _mm256_cmpgt_epi8(index2, _mm256_set1_epi8(static_cast<char>(i - back - 1)))));
            } else {
                if (i + 16 <= n) {
                    step(p + 3 * i, marks(i));
                    i += 16;
                }
                if (i < n) {
                    if (n >= 16) {
                        const int back = n - 16;
                        step(p + 3 * back,
                             _mm_and_si128(marks(back),
                                           _mm_cmpgt_epi8(index, _mm_set1_epi8(static_cast<char>(i - back - 1)))));
                    } else {
                        // A row shorter than a step through a padded copy: no
                        // read past the row, no bit set past it.
                        alignas(16) uint8_t q[48] = {}, b[16] = {};
                        std::memcpy(q, p, std::size_t(3 * n));
                        std::memcpy(b, bits, std::size_t(n));
                        step(q, _mm_cmpeq_epi8(_mm_and_si128(_mm_load_si128(reinterpret_cast<const __m128i *>(b)), bit),
                                               bit));
                    }
                }
            }
        }
        // The row's lanes into the 64-bit sums.
        const __m256i g16 = _mm256_add_epi16(gAcc2, _mm256_zextsi128_si256(gAcc)); // at most 2 steps of 16 in gAcc
        const __m256i g32 = _mm256_add_epi32(_mm256_unpacklo_epi16(g16, zero2), _mm256_unpackhi_epi16(g16, zero2));
        gTotal = _mm256_add_epi64(gTotal, _mm256_add_epi64(_mm256_unpacklo_epi32(g32, zero2),
                                                           _mm256_unpackhi_epi32(g32, zero2)));
        const __m256i s32 = _mm256_add_epi32(g2Acc2, _mm256_zextsi128_si256(g2Acc));
        g2Total = _mm256_add_epi64(g2Total, _mm256_add_epi64(_mm256_unpacklo_epi32(s32, zero2),
                                                             _mm256_unpackhi_epi32(s32, zero2)));
    }
    alignas(32) uint64_t g64[4], s64[4], a64[4];
    _mm256_store_si256(reinterpret_cast<__m256i *>(g64), gTotal);
    _mm256_store_si256(reinterpret_cast<__m256i *>(s64), g2Total);
    _mm256_store_si256(reinterpret_cast<__m256i *>(a64), _mm256_add_epi64(aAcc2, _mm256_zextsi128_si256(aAcc)));
    gs += g64[0] + g64[1] + g64[2] + g64[3];
    g2 += s64[0] + s64[1] + s64[2] + s64[3];
    above += a64[0] + a64[1] + a64[2] + a64[3];
}

// The grey sums of `rows` image rows from p0 (stride apart) over n pixels,
// row r marked by bit r % 8 of the bytes at bits0 + (r / 8) n.
void MaskedRowsAvx2(int ch, const uint8_t *p0, std::ptrdiff_t stride, const uint8_t *bits0, int n, int rows, int level,
                    uint64_t &gs, uint64_t &g2, uint64_t &above)
{
    if (ch == 0)
        MaskedRowsAvx2Body<0>(p0, stride, bits0, n, rows, level, gs, g2, above);
    else if (ch == 1)
        MaskedRowsAvx2Body<1>(p0, stride, bits0, n, rows, level, gs, g2, above);
    else
        MaskedRowsAvx2Body<2>(p0, stride, bits0, n, rows, level, gs, g2, above);
}

// The lanes of a 16-bit compare as 8 bits.
inline unsigned LaneBits(__m128i m) { return unsigned(_mm_movemask_epi8(_mm_packs_epi16(m, _mm_setzero_si128()))); }

// The number and the sum of the positions of the set bits of a byte (the
// baseline processor has no population count instruction).
const std::array<uint8_t, 256> LaneCount = [] {
    std::array<uint8_t, 256> t{};
    for (int m = 0; m < 256; ++m)
        for (int j = 0; j < 8; ++j)
            t[m] = uint8_t(t[m] + ((m >> j) & 1));
    return t;
}();
const std::array<uint8_t, 256> LaneIndexSum = [] {
    std::array<uint8_t, 256> t{};
    for (int m = 0; m < 256; ++m)
        for (int j = 0; j < 8; ++j)
            if (m & (1 << j))
                t[m] = uint8_t(t[m] + j);
    return t;
}();

// The number of set bits of a word without a population count instruction
// (which the baseline processor lacks) and without a branch: sums of
// neighbouring bits, pairs, nibbles, then all bytes by one product.
inline int BitCount(uint64_t v)
{
    v = v - ((v >> 1) & 0x5555555555555555ULL);
    v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((v * 0x0101010101010101ULL) >> 56);
}
#endif

// The walk over a wide rectangle goes across the rows' memory, which the
// hardware does not foresee: at column x it asks for column x + 4 of the band
// and for bytes from..to of the next band's image rows (next, nil after the
// last band), so that the whole next band arrives over this band's columns.
void FetchAhead(const TWordMap &Labels, int x, int band, int bandEnd, const uint8_t *next, std::size_t from,
                std::size_t to)
{
    if (x + 4 < WordMapWidth) {
        __builtin_prefetch(Labels[x + 4] + band);
        __builtin_prefetch(Labels[x + 4] + bandEnd);
    }
    if (next)
        for (std::size_t o = from & ~std::size_t(63); o < to; o += 64)
            __builtin_prefetch(next + o);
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

// The sums of a dot's counting pass.
struct TCounts {
    int size = 0, edge = 0, iarea = 0, iedge = 0;
    long long sx = 0, sy = 0, gsum = 0, g2sum = 0, n = 0;
};

// Everything after the counting pass: the counts into the dot, centroid and
// grey statistics, the outline pass, the nearest point across the dot,
// roundness and slur.
void FinishDot(TDot &d, const TWordMap &Labels, const TCounts &cnt)
{
    const int id = d.ID;
    const TRect r = d.Outrect;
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

    // Outline pass: the first and the last pixel of the dot in every row.
    // Distances are compared by their squares, which sort alike: a square
    // root is strictly increasing, and the roots of whole numbers this small
    // lie far more than a rounding step apart. Only their sum needs the roots.
    const TPoint c = d.swp;
    d.Slurp = c;
    const LD *const roots = SmallRoots();
    long long nearest2 = 1280LL * 1280, farthest2 = 0, sq = 0, k = 0;
    LD sum = 0;
    auto visit = [&](TPoint p) {
        const long long d2 = DistanceSquared(p, c);
        sum += d2 < SmallRootCount ? roots[d2] : std::sqrt(static_cast<LD>(d2));
        sq += d2;
        ++k;
        if (d2 < nearest2) {
            nearest2 = d2;
            d.Slurk = p;
        }
        if (d2 > farthest2) {
            farthest2 = d2;
            d.Slurp = p;
        }
    };
    // The scans read columns r.Left + 1 .. r.Right - 1 of rows r.Top ..
    // r.Bottom: inside the map (as mostly) without the bounds test per word.
    auto outline = [&](auto numberAt) {
        for (int y = r.Top; y <= r.Bottom; ++y) {
            int lx = r.Left + 1;
            while (lx < r.Right && numberAt(lx, y) != id)
                ++lx;
            int rx = r.Right - 1;
            while (rx > r.Left && rx > lx + 1 && numberAt(rx, y) != id)
                --rx;
            visit(TPoint{lx, y});
            visit(TPoint{rx, y});
        }
    };
    if (r.Left >= 0 && r.Right <= WordMapWidth && r.Top >= 0 && r.Bottom < WordMapHeight)
        outline([&](int x, int y) { return Labels[x][y] & LabelIDMask; });
    else
        outline([&](int x, int y) { return NumberAt(Labels, x, y); });
    const LD farthest = farthest2 < SmallRootCount ? roots[farthest2] : std::sqrt(static_cast<LD>(farthest2));

    // The roundness comes first: its extended divisions and root take long
    // and need nothing of the walk, which can run meanwhile.
    if (k > 1) {
        const LD m = sum / k;
        const LD v = (static_cast<LD>(sq) / k - m * m) * k / (k - 1);
        d.roundness = v > 0 ? static_cast<double>(std::sqrt(v)) : 0.0;
    } else
        d.roundness = 0;

    // The nearest outline point across the dot from its farthest one, first
    // with double trigonometry; when a row of the walk or the side of the
    // angle could come out otherwise than with the extended one, again with
    // that.
    int cross = 0;
    TPoint slurk = d.Slurk;
    FastLine fast(d.Slurp, c);
    if (!CrossWalk(Labels, id, r, c, fast, slurk, cross)) {
        slurk = d.Slurk;
        CrossWalk(Labels, id, r, c, ExactLine(d.Slurp, c), slurk, cross);
    }
    d.Slurk = slurk;
    d.Slur = cross > 0 ? RoundToInt(farthest) : 0;
}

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
    static std::vector<int> innerIds;
    innerIds.clear();
    for (PSDotList e = d.InnerDots; e; e = e->next)
        if (e->aDot && e->aDot->ID <= MaxLabelID && !inner[e->aDot->ID]) {
            inner[e->aDot->ID] = 1;
            innerIds.push_back(e->aDot->ID);
        }
    const bool hasInner = !innerIds.empty();
    auto ownOrInner = [&](int n) { return n == id || inner[n]; };
    // Each word of the 3 x 3 block, all inside the map, carries the own
    // number or an inner one.
    auto surrounded = [&](int x, int y) {
        if (x <= 0 || x + 1 >= WordMapWidth || y <= 0 || y + 1 >= WordMapHeight)
            return false;
        for (int nx = x - 1; nx <= x + 1; ++nx)
            for (int ny = y - 1; ny <= y + 1; ++ny)
                if (!ownOrInner(Labels[nx][ny] & LabelIDMask))
                    return false;
        return true;
    };

    // Counting pass. The label map holds one column per x, so the pass walks
    // down the columns: a column of the dot is a few cache lines, where a walk
    // along the rows would touch one line per pixel. A tall rectangle is
    // walked in bands of rows, so that the image rows a column meets stay in
    // the cache for the next columns. Runs of interior words and of one inner
    // number are taken whole, with their sums in registers. Every sum and
    // count here is order-free, and a pixel's edge flag is read by no other
    // pixel.
    int size = 0, edge = 0, iarea = 0, iedge = 0;
    long long sx = 0, sy = 0, gsum = 0, g2sum = 0, n = 0;
    const int x0 = std::max(r.Left, 0), x1 = std::min({r.Right, Bitmap.Width() - 1, WordMapWidth - 1});
    const int y0 = std::max(r.Top, 0), y1 = std::min({r.Bottom, Bitmap.Height() - 1, WordMapHeight - 1});
    const std::ptrdiff_t stride = Bitmap.RowStride();
    // An edge word of the dot: an enclosed one gets both edge flags and counts
    // into the size, any other is outline.
    auto countEdge = [&](uint16_t *col, int x, int y, bool enclosed) {
        if (enclosed) {
            col[y] |= LabelEdgeMask;
            ++iedge;
            ++size;
            sx += x;
            sy += y;
        } else
            ++edge;
    };
#if defined(KAVR_CPU_X86)
    // The vector walks below need SSE2; at the plain level (and on other
    // processors) the band walk after them measures every dot.

    // One pixel the long way, for the rows the vector walk leaves.
    auto onePixel = [&](int x, int y) {
        uint16_t *const col = Labels[x];
        const uint16_t w = col[y];
        const int num = w & LabelIDMask;
        if (w == id) {
            ++size;
            ++n;
            sx += x;
            sy += y;
            const uint8_t *const p = Bitmap.ScanLine(y) + 3 * x;
            const int g = (p[0] + p[1] + p[2]) / 3;
            gsum += g;
            g2sum += g * g;
            if (p[Channel] > Level)
                ++iarea;
        } else if (inner[num]) {
            ++size;
            ++iarea;
            sx += x;
            sy += y;
        } else if (num == id)
            countEdge(col, x, y, surrounded(x, y));
    };
    // The grey sums of the interior pixels of one image row, marked by bit j
    // of the bytes at bits.
    const int level = std::clamp(Level, -1, 255);
    const bool vectorRows = cpu::Has(cpu::Level::AVX2);
    // The rows are rows image rows from row0, row r marked by bit r % 8 of
    // the bytes at bits + (r / 8) span.
    auto sumRows = [&](const uint8_t *row0, const uint8_t *bits, int span, int rows) {
        uint64_t gs = 0, g2 = 0, above = 0;
#if defined(KAVR_CPU_X86)
        if (vectorRows)
            MaskedRowsAvx2(Channel, row0, stride, bits, span, rows, level, gs, g2, above);
        else
#endif
            for (int r = 0; r < rows; ++r) {
                uint32_t rowGs = 0, rowG2 = 0, rowAbove = 0;
                MaskedRowPlain(Channel, row0 + r * stride, bits + std::size_t(r / 8) * span, span, r % 8, level, rowGs,
                               rowG2, rowAbove);
                gs += rowGs;
                g2 += rowG2;
                above += rowAbove;
            }
        gsum += static_cast<long long>(gs);
        g2sum += static_cast<long long>(g2);
        iarea += static_cast<int>(above);
    };
    // A wide rectangle (the background of a frame) is walked column by
    // column over its whole height, which reads the label map in the order
    // of its memory, eight words at a time in vector registers. Interior
    // words only set a bit per row here; their grey sums follow afterwards
    // row by row along the image's memory. A column's cover and edge bits
    // lie one byte per eight rows: bit b of byte j for row y0 - 8 + 8 j + b,
    // so that byte k + 1 is the vector chunk k and the rows beside the
    // rectangle fit too; one zero word follows for the enclosure test.
    auto CountWide = [&](int x0, int x1, int y0, int y1) {
        const int span = x1 - x0 + 1;
        const int chunks = (y1 - y0 + 1) / 8;
        const int words = (y1 - y0 + 10 + 63) / 64, stride = words + 1;
        constexpr int MaxStride = (WordMapHeight + 10 + 63) / 64 + 1;
        static std::vector<uint8_t> laneBits(WordMapHeight / 8 * WordMapWidth);
        // Per column: bit for a row when its word carries the own or an inner
        // number (0 outside the map), and the edge words the column pass left
        // for the enclosure test. cover(x) for x0 - 1 .. x1 + 1.
        static std::vector<uint64_t> coverBuf((WordMapWidth + 2) * MaxStride), edgeBuf(WordMapWidth * MaxStride);
        auto cover = [&](int x) { return coverBuf.data() + std::size_t(x - x0 + 1) * stride; };
        auto edgesOf = [&](int x) { return edgeBuf.data() + std::size_t(x - x0) * stride; };
        const __m128i idv = _mm_set1_epi16(static_cast<short>(id)), maskv = _mm_set1_epi16(LabelIDMask);
        auto covered = [&](const uint16_t *c, int y) -> uint64_t {
            const int q = c[y] & LabelIDMask;
            return q == id || inner[q];
        };
        auto setCover = [&](uint64_t *cov, const uint16_t *c, int y) {
            const int i = y - (y0 - 8);
            cov[i >> 6] |= covered(c, y) << (i & 63);
        };
        // The cover bits of a column's rows from..to (inside the map), the
        // scalar way.
        auto coverRows = [&](uint64_t *cov, const uint16_t *c, int from, int to) {
            for (int y = from; y <= to; ++y)
                setCover(cov, c, y);
        };
        const int ya = std::max(y0 - 1, 0), yb = std::min(y1 + 1, WordMapHeight - 1);
        // The columns beside the rectangle only cover.
        std::memset(cover(x0 - 1), 0, sizeof(uint64_t) * std::size_t(stride));
        std::memset(cover(x1 + 1), 0, sizeof(uint64_t) * std::size_t(stride));
        if (x0 > 0)
            coverRows(cover(x0 - 1), Labels[x0 - 1], ya, yb);
        if (x1 + 1 < WordMapWidth)
            coverRows(cover(x1 + 1), Labels[x1 + 1], ya, yb);
        const __m128i lane = _mm_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128);
        // An edge word is enclosed when its row and the rows above and below
        // are covered in its column and in both neighbours.
        auto enclose = [&](int x) {
            const uint64_t *const L = cover(x - 1), *const C = cover(x), *const R = cover(x + 1);
            const uint64_t *const E = edgesOf(x);
            uint16_t *const col = Labels[x];
            uint64_t above = 0, s = L[0] & C[0] & R[0];
            for (int w = 0; w < words; ++w) {
                const uint64_t below = L[w + 1] & C[w + 1] & R[w + 1];
                if (const uint64_t edges = E[w]) {
                    const uint64_t enc = edges & s & ((s << 1) | (above >> 63)) & ((s >> 1) | (below << 63));
                    edge += BitCount(edges & ~enc);
                    // Enclosed words lie in the vector rows: both flags set
                    // on eight words at once.
                    for (int q = 0; q < 8; ++q)
                        if (const unsigned b = unsigned(enc >> (8 * q)) & 0xFFu) {
                            const int y = y0 - 8 + 64 * w + 8 * q;
                            const int cnt = LaneCount[b];
                            iedge += cnt;
                            size += cnt;
                            sx += static_cast<long long>(x) * cnt;
                            sy += static_cast<long long>(y) * cnt + LaneIndexSum[b];
                            const __m128i sel = _mm_cmpeq_epi16(_mm_and_si128(_mm_set1_epi16(short(b)), lane), lane);
                            __m128i *const at = reinterpret_cast<__m128i *>(col + y);
                            _mm_storeu_si128(at, _mm_or_si128(_mm_loadu_si128(at),
                                                              _mm_and_si128(sel, _mm_set1_epi16(short(LabelEdgeMask)))));
                        }
                }
                above = s;
                s = below;
            }
        };
        // The interior words of a column's vector chunks are counted in
        // 16-bit lanes, one per row of a chunk: lane j counts the chunks whose
        // row j is interior and sums their chunk numbers k, so that the
        // column's count and row sum (rows y0 + 8 k + j) follow once per
        // column. At most 128 chunks: the sums of k stay below 2^13.
        const __m128i ones = _mm_set1_epi16(1), rowInChunk = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
        auto horizontalSum = [](__m128i v) {
            v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
            v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1));
            return _mm_cvtsi128_si32(v);
        };
        // The bytes of chunks 0 .. chunks - 1 are written for every column;
        // the words around them start at zero: word 0 and the words from
        // firstTail on, at most three (64 (words - firstTail) < h + 73 -
        // (8 chunks - 56) < 137 for a height h of 8 chunks and up to seven rows),
        // written one by one rather than by a call.
        const int firstTail = (chunks + 1) / 8;
        // Short columns lie a few cache lines apart, which the hardware does
        // not foresee: they are asked for four columns ahead.
        const bool fetchColumns = y1 - y0 < 64;
        for (int x = x0; x <= x1; ++x) {
            uint16_t *const col = Labels[x];
            uint64_t *const cov = cover(x);
            uint64_t *const edg = edgesOf(x);
            uint8_t *const covBytes = reinterpret_cast<uint8_t *>(cov);
            uint8_t *const edgeBytes = reinterpret_cast<uint8_t *>(edg);
            if (fetchColumns && x + 4 < WordMapWidth) {
                __builtin_prefetch(Labels[x + 4] + ya);
                __builtin_prefetch(Labels[x + 4] + yb);
            }
            cov[0] = edg[0] = 0;
            cov[firstTail] = edg[firstTail] = 0;
            if (firstTail + 1 < stride)
                cov[firstTail + 1] = edg[firstTail + 1] = 0;
            if (firstTail + 2 < stride)
                cov[firstTail + 2] = edg[firstTail + 2] = 0;
            const bool inside = x > 0 && x + 1 < WordMapWidth;
            if (y0 > 0)
                setCover(cov, col, y0 - 1);
            __m128i counts = _mm_setzero_si128(), chunkSums = _mm_setzero_si128(), k16 = _mm_setzero_si128();
            __m128i innerCounts = _mm_setzero_si128(), innerChunkSums = _mm_setzero_si128();
            for (int k = 0; k < chunks; ++k, k16 = _mm_add_epi16(k16, ones)) {
                const int y = y0 + 8 * k;
                uint8_t &bits = laneBits[std::size_t(k) * span + (x - x0)];
                // Words next to the map's border take the long way.
                if (!inside || y < 1 || y + 8 >= WordMapHeight) {
                    for (int j = 0; j < 8; ++j)
                        onePixel(x, y + j);
                    covBytes[k + 1] = 0;
                    coverRows(cov, col, y, y + 7);
                    edgeBytes[k + 1] = 0;
                    bits = 0;
                    continue;
                }
                const __m128i W = _mm_loadu_si128(reinterpret_cast<const __m128i *>(col + y));
                const __m128i N = _mm_and_si128(W, maskv);
                const __m128i interior = _mm_cmpeq_epi16(W, idv);
                const unsigned both = unsigned(_mm_movemask_epi8(_mm_packs_epi16(interior, _mm_cmpeq_epi16(N, idv))));
                const unsigned mInt = both & 0xFFu, mOwn = both >> 8;
                bits = static_cast<uint8_t>(mInt);
                counts = _mm_sub_epi16(counts, interior);
                chunkSums = _mm_add_epi16(chunkSums, _mm_and_si128(interior, k16));
                unsigned mInner = 0;
                // The other words: one look-up when they all carry one
                // number (mostly a single inner dot beside the own words),
                // else eight without a branch. Their counts go into lanes
                // as the interior ones do.
                if (const unsigned mOther = ~mOwn & 0xFFu; hasInner && mOther) {
                    alignas(16) uint16_t numbers[8];
                    _mm_store_si128(reinterpret_cast<__m128i *>(numbers), N);
                    const uint16_t first = numbers[__builtin_ctz(mOther)];
                    const __m128i same = _mm_cmpeq_epi16(N, _mm_set1_epi16(static_cast<short>(first)));
                    if ((LaneBits(same) | mOwn) == 0xFFu)
                        mInner = inner[first] ? mOther : 0;
                    else
                        for (int j = 0; j < 8; ++j)
                            mInner |= unsigned(inner[numbers[j]] != 0) << j;
                    mInner &= mOther;
                    if (mInner) {
                        const __m128i in = _mm_cmpeq_epi16(
                            _mm_and_si128(_mm_set1_epi16(static_cast<short>(mInner)), lane), lane);
                        innerCounts = _mm_sub_epi16(innerCounts, in);
                        innerChunkSums = _mm_add_epi16(innerChunkSums, _mm_and_si128(in, k16));
                    }
                }
                covBytes[k + 1] = static_cast<uint8_t>(mOwn | mInner);
                edgeBytes[k + 1] = static_cast<uint8_t>(mOwn & ~mInt);
            }
            // The count and the row sum of the words of lanes counts and
            // chunkSums.
            auto laneSums = [&](__m128i counts, __m128i chunkSums, int &cnt) {
                cnt = horizontalSum(_mm_madd_epi16(counts, ones));
                const int rowSum = horizontalSum(_mm_add_epi32(_mm_madd_epi16(counts, rowInChunk),
                                                               _mm_slli_epi32(_mm_madd_epi16(chunkSums, ones), 3)));
                size += cnt;
                sx += static_cast<long long>(x) * cnt;
                sy += static_cast<long long>(y0) * cnt + rowSum;
            };
            int cnt = 0;
            laneSums(counts, chunkSums, cnt);
            n += cnt;
            if (hasInner) {
                laneSums(innerCounts, innerChunkSums, cnt);
                iarea += cnt;
            }
            for (int y = y0 + 8 * chunks; y <= y1; ++y) {
                onePixel(x, y);
                setCover(cov, col, y);
            }
            if (y1 + 1 < WordMapHeight)
                setCover(cov, col, y1 + 1);
            // The column before has both neighbours now.
            if (x > x0)
                enclose(x - 1);
        }
        enclose(x1);
        if (chunks > 0)
            sumRows(Bitmap.ScanLine(y0) + 3 * x0, laneBits.data(), span, 8 * chunks);
    };
    // A low dot without inner dots whose rows and the rows above and below
    // lie inside the map: its columns are read in up to eight vector loads
    // each, and an edge word is enclosed when its own number covers the
    // three rows around it in its column and in both neighbours.
    auto CountLow = [&](int x0, int x1, int y0, int y1, int loads) {
        static std::vector<uint64_t> ownBits(WordMapWidth + 2), edgeBits(WordMapWidth);
        uint64_t *const own = ownBits.data() + 1; // own[-1] and own[WordMapWidth] stay 0
        const __m128i idv = _mm_set1_epi16(static_cast<short>(id)), maskv = _mm_set1_epi16(LabelIDMask);
        const int top = y0 - 1;
        // Bit i is row top + i; at most 62 rows and the two beside them.
        const uint64_t rows = ((uint64_t(1) << (y1 - y0 + 1)) - 1) << 1;
        const uint8_t *const row0 = Bitmap.ScanLine(y0);
        // Rows of many columns sum their grey along the image's memory.
        const int span = x1 - x0 + 1;
        const bool alongRows = span >= LowRowSpan;
        static std::vector<uint8_t> lowBits(8 * WordMapWidth);
        auto load = [&](int x, uint64_t &mOwn, uint64_t &mInt) {
            const uint16_t *const col = Labels[x];
            mOwn = mInt = 0;
            for (int k = 0; k < loads; ++k) {
                const __m128i W = _mm_loadu_si128(reinterpret_cast<const __m128i *>(col + top + 8 * k));
                mOwn |= uint64_t(LaneBits(_mm_cmpeq_epi16(_mm_and_si128(W, maskv), idv))) << (8 * k);
                mInt |= uint64_t(LaneBits(_mm_cmpeq_epi16(W, idv))) << (8 * k);
            }
        };
        uint64_t unused = 0;
        if (x0 > 0)
            load(x0 - 1, own[x0 - 1], unused);
        if (x1 + 1 < WordMapWidth)
            load(x1 + 1, own[x1 + 1], unused);
        for (int x = x0; x <= x1; ++x) {
            uint64_t mOwn = 0, mInt = 0;
            load(x, mOwn, mInt);
            own[x] = mOwn;
            edgeBits[x] = mOwn & ~mInt & rows;
            if (alongRows) {
                // Bit j of byte k for row y0 + 8 k + j; the grey follows row by row.
                const uint64_t v = (mInt & rows) >> 1;
                for (int k = 0; k < loads; ++k) {
                    const unsigned b = (v >> (8 * k)) & 0xFFu;
                    lowBits[std::size_t(k) * span + (x - x0)] = static_cast<uint8_t>(b);
                    const int cnt = LaneCount[b];
                    size += cnt;
                    n += cnt;
                    sx += static_cast<long long>(x) * cnt;
                    sy += static_cast<long long>(y0 + 8 * k) * cnt + LaneIndexSum[b];
                }
                continue;
            }
            // At most 62 pixels: the unsigned sums cannot overflow.
            unsigned gs = 0, g2 = 0, above = 0, ys = 0, cnt = 0;
            for (uint64_t b = mInt & rows; b; b &= b - 1) {
                const int y = top + __builtin_ctzll(b);
                const uint8_t *const p = row0 + (y - y0) * stride + 3 * x;
                const unsigned g = (p[0] + p[1] + p[2]) / 3u;
                gs += g;
                g2 += g * g;
                above += p[Channel] > Level;
                ys += unsigned(y);
                ++cnt;
            }
            size += int(cnt);
            n += cnt;
            sx += static_cast<long long>(x) * cnt;
            sy += ys;
            gsum += gs;
            g2sum += g2;
            iarea += int(above);
        }
        if (alongRows)
            sumRows(row0 + 3 * x0, lowBits.data(), span, y1 - y0 + 1);
        for (int x = x0; x <= x1; ++x) {
            const uint64_t edges = edgeBits[x];
            if (!edges)
                continue;
            const uint64_t s = own[x - 1] & own[x] & own[x + 1];
            const uint64_t enc = edges & s & (s << 1) & (s >> 1);
            edge += BitCount(edges & ~enc);
            for (uint64_t b = enc; b; b &= b - 1) {
                const int y = top + __builtin_ctzll(b);
                countEdge(Labels[x], x, y, true);
            }
        }
    };
#endif
    if (x0 <= x1 && y0 <= y1) {
        const bool wide = x1 - x0 >= 32 && y1 - y0 >= 7;
        if (!wide && y1 - y0 < 64) {
            // A small dot: ask for all its columns and image rows at once, so
            // that their fetches overlap instead of following the walk.
            const int ya = std::max(y0 - 1, 0), yb = std::min(y1 + 1, WordMapHeight - 1);
            for (int x = std::max(x0 - 1, 0); x <= std::min(x1 + 1, WordMapWidth - 1); ++x) {
                __builtin_prefetch(Labels[x] + ya);
                __builtin_prefetch(Labels[x] + yb);
            }
            for (int y = y0; y <= y1; ++y) {
                const uint8_t *const row = Bitmap.ScanLine(y);
                __builtin_prefetch(row + 3 * x0);
                __builtin_prefetch(row + 3 * x1 + 2);
            }
        }
#if defined(KAVR_CPU_X86)
        const int loads = (y1 - y0 + 10) / 8; // rows y0 - 1 .. y1 + 1
        const bool sse2 = cpu::Has(cpu::Level::SSE2);
        if (sse2 && wide && id <= MaxLabelID && !inner[id]) {
            CountWide(x0, x1, y0, y1);
        } else if (sse2 && !wide && !hasInner && id <= MaxLabelID && y1 - y0 < 62 && y0 > 0 &&
                   y0 - 1 + 8 * loads <= WordMapHeight) {
            CountLow(x0, x1, y0, y1, loads);
        } else
#endif
        for (int band = y0; band <= y1; band += BandRows) {
            const int bandEnd = std::min(band + BandRows - 1, y1);
            const uint8_t *const top = Bitmap.ScanLine(band);
            // Rows of the next band, fetched a little per column.
            const uint8_t *const next = bandEnd < y1 ? Bitmap.ScanLine(bandEnd + 1) + 3 * x0 : nullptr;
            const std::size_t nextBytes = next ? std::size_t(std::min(BandRows, y1 - bandEnd)) * stride : 0;
            for (int x = x0; x <= x1; ++x) {
                uint16_t *const col = Labels[x];
                const uint16_t *const left = x > 0 ? Labels[x - 1] : nullptr;
                const uint16_t *const right = x + 1 < WordMapWidth ? Labels[x + 1] : nullptr;
                if (wide)
                    FetchAhead(Labels, x, band, bandEnd, next, nextBytes * (x - x0) / (x1 - x0 + 1),
                               nextBytes * (x - x0 + 1) / (x1 - x0 + 1));
                const uint8_t *p = top + 3 * x;
                for (int y = band; y <= bandEnd;) {
                    const uint16_t w = col[y];
                    const int num = w & LabelIDMask;
                    if (w == id) {
                        // A band holds at most BandRows pixels: the unsigned
                        // sums cannot overflow.
                        const int from = y;
                        unsigned gs = 0, g2 = 0, above = 0;
                        do {
                            const unsigned g = (p[0] + p[1] + p[2]) / 3u;
                            gs += g;
                            g2 += g * g;
                            above += p[Channel] > Level;
                            ++y;
                            p += stride;
                        } while (y <= bandEnd && col[y] == w);
                        const int len = y - from;
                        size += len;
                        n += len;
                        sx += static_cast<long long>(x) * len;
                        sy += SumOfRange(from, y - 1);
                        gsum += gs;
                        g2sum += g2;
                        iarea += static_cast<int>(above);
                        continue;
                    }
                    if (inner[num]) {
                        const int from = y;
                        do {
                            ++y;
                            p += stride;
                        } while (y <= bandEnd && col[y] == w);
                        const int len = y - from;
                        size += len;
                        iarea += len;
                        sx += static_cast<long long>(x) * len;
                        sy += SumOfRange(from, y - 1);
                        continue;
                    }
                    if (num == id) {
                        // Mostly all nine words carry the own number; without
                        // inner dots nothing else can enclose the pixel.
                        bool enclosed = left && right && y > 0 && y + 1 < WordMapHeight;
                        if (enclosed) {
                            const unsigned other = (left[y - 1] ^ w) | (left[y] ^ w) | (left[y + 1] ^ w) |
                                                   (col[y - 1] ^ w) | (col[y + 1] ^ w) | (right[y - 1] ^ w) |
                                                   (right[y] ^ w) | (right[y + 1] ^ w);
                            if (other & LabelIDMask)
                                enclosed = hasInner && surrounded(x, y);
                        }
                        countEdge(col, x, y, enclosed);
                    }
                    ++y;
                    p += stride;
                }
            }
        }
    }
    TCounts cnt{size, edge, iarea, iedge, sx, sy, gsum, g2sum, n};
    Size = size;
    Edge = edge;
    for (int i : innerIds)
        inner[i] = 0;

    FinishDot(d, Labels, cnt);
}

void SetMeasuredSize(PDot Dot, int Size, int Edge, bool Surface)
{
    if (!Dot)
        return;
    Dot->fedge = Edge;
    Dot->fsize = Surface ? plat::RoundInt(Size - static_cast<LD>(Edge * (256 - LastThLimit)) / 256 * SurfaceCorrection)
                         : Size;
}

