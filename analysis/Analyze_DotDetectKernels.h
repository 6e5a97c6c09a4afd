// The vector kernels of dot detection that run once per run of a row or per
// column walk, and the small ones per row, each beside its plain twin: they
// are inline so that the detection loop keeps them in its registers (and
// specialises them for its constant sizes). The larger kernels once per row
// are in Analyze_DotDetectKernels.cpp. Each fast branch asks cpu::Has;
// the plain branches are the reference the equivalence tests compare with.
#pragma once
#include "Analyze_Model.h"
#include "CpuLevel.h"
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>
#if defined(KAVR_CPU_X86)
#include <immintrin.h>
#endif

namespace dotkernel {

inline int LabelID(uint16_t w) { return w & LabelIDMask; }
inline bool IsEdge(uint16_t w) { return (w & LabelEdgeMask) != 0; }

// The walk of one column of a rectangle for other numbers' edges:
// hit(y, n) for each word y..y1 that is an edge word whose number n is
// neither own nor the number of the hit before it in the column (the same
// number further down a column is met later), in order. Vectors decide a
// whole block at once, and after a hit the rest of the same block again
// with the new number; a word carries edge bits exactly when it differs
// from its number. The 31 words before col[y] must be readable (a column
// of the map after the first).
#if defined(KAVR_CPU_X86)
// Bit i: word p[i] (i < 16) is an edge word with a number other than own and last.
inline unsigned OtherEdgeBits(const uint16_t *p, __m128i ownv, int last)
{
    const __m128i idMask = _mm_set1_epi16(static_cast<short>(LabelIDMask));
    const __m128i lastv = _mm_set1_epi16(static_cast<short>(last));
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 8));
    const __m128i id0 = _mm_and_si128(v0, idMask), id1 = _mm_and_si128(v1, idMask);
    const __m128i pass0 = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(id0, ownv), _mm_cmpeq_epi16(id0, v0)),
                                       _mm_cmpeq_epi16(id0, lastv));
    const __m128i pass1 = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(id1, ownv), _mm_cmpeq_epi16(id1, v1)),
                                       _mm_cmpeq_epi16(id1, lastv));
    return ~unsigned(_mm_movemask_epi8(_mm_packs_epi16(pass0, pass1))) & 0xFFFFu;
}

// The words start + i for the lanes i >= skip of a block of sixteen.
template <class Hit>
inline void OtherEdgesOfBlock(const uint16_t *col, int start, int skip, __m128i ownv, int &last, Hit &hit)
{
    for (unsigned m = OtherEdgeBits(col + start, ownv, last) >> skip << skip; m != 0;) {
        const int i = __builtin_ctz(m);
        last = LabelID(col[start + i]);
        hit(start + i, last);
        m = OtherEdgeBits(col + start, ownv, last) >> (i + 1) << (i + 1);
    }
}

template <class Hit>
inline void OtherEdgesSse2(const uint16_t *col, int y, int y1, int own, int last, Hit &hit)
{
    const __m128i ownv = _mm_set1_epi16(static_cast<short>(own));
    for (; y + 15 <= y1; y += 16)
        OtherEdgesOfBlock(col, y, 0, ownv, last, hit);
    // The last words in a window of sixteen that ends at y1, the words
    // before y left out.
    if (y <= y1)
        OtherEdgesOfBlock(col, y1 - 15, y - (y1 - 15), ownv, last, hit);
}
#endif

template <class Hit>
inline void OtherEdgesPlain(const uint16_t *col, int y, int y1, int own, int last, Hit &hit)
{
    for (; y <= y1; ++y) {
        const uint16_t w = col[y];
        if (IsEdge(w) && LabelID(w) != own && LabelID(w) != last) {
            last = LabelID(w);
            hit(y, last);
        }
    }
}

#if defined(KAVR_CPU_X86)
// Two bits per word of the 32 (both set or both clear): the word neither
// passes (p: plain or own) nor carries the number last.
__attribute__((target("avx2"))) inline uint64_t OtherEdgeBits(__m256i p0, __m256i p1, __m256i id0, __m256i id1,
                                                              int last)
{
    const __m256i lastv = _mm256_set1_epi16(static_cast<short>(last));
    const uint64_t passed =
        uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_or_si256(p0, _mm256_cmpeq_epi16(id0, lastv))))) |
        uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_or_si256(p1, _mm256_cmpeq_epi16(id1, lastv))))) << 32;
    return ~passed;
}

// The words start + i for the lanes i >= skip of a block of 32.
template <class Hit>
__attribute__((target("avx2"))) inline void OtherEdgesOfBlock32(const uint16_t *col, int start, int skip,
                                                                __m256i ownv, int &last, Hit &hit)
{
    const __m256i idMask = _mm256_set1_epi16(static_cast<short>(LabelIDMask));
    const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(col + start));
    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(col + start + 16));
    const __m256i id0 = _mm256_and_si256(v0, idMask), id1 = _mm256_and_si256(v1, idMask);
    // Plain words and own ones pass whatever the last number is.
    const __m256i p0 = _mm256_or_si256(_mm256_cmpeq_epi16(id0, ownv), _mm256_cmpeq_epi16(id0, v0));
    const __m256i p1 = _mm256_or_si256(_mm256_cmpeq_epi16(id1, ownv), _mm256_cmpeq_epi16(id1, v1));
    for (uint64_t m = OtherEdgeBits(p0, p1, id0, id1, last) >> (2 * skip) << (2 * skip); m != 0;) {
        const int i = __builtin_ctzll(m) / 2;
        last = LabelID(col[start + i]);
        hit(start + i, last);
        m = i == 31 ? 0 : OtherEdgeBits(p0, p1, id0, id1, last) >> (2 * i + 2) << (2 * i + 2);
    }
}

// Blocks of 32, the rest in a window of 32 that ends at y1 (31 words
// before col[y] readable).
template <class Hit>
__attribute__((target("avx2"))) void OtherEdgesAvx2(const uint16_t *col, int y, int y1, int own, Hit &hit)
{
    const __m256i ownv = _mm256_set1_epi16(static_cast<short>(own));
    int last = own;
    for (; y + 31 <= y1; y += 32)
        OtherEdgesOfBlock32(col, y, 0, ownv, last, hit);
    if (y <= y1)
        OtherEdgesOfBlock32(col, y1 - 31, y - (y1 - 31), ownv, last, hit);
}
#endif

// The column walk as the level in force allows.
template <class Hit>
inline void OtherEdges(const uint16_t *col, int y, int y1, int own, Hit &hit)
{
#if defined(KAVR_CPU_X86)
    if (cpu::Has(cpu::Level::AVX2))
        return OtherEdgesAvx2(col, y, y1, own, hit);
    if (cpu::Has(cpu::Level::SSE2))
        return OtherEdgesSse2(col, y, y1, own, own, hit);
#endif
    OtherEdgesPlain(col, y, y1, own, own, hit);
}

// Quotients by a multiplication instead of a division (a division waits
// some twenty cycles, and detection takes two for nearly every run). With
// m = ceil(2^36 / d), m d = 2^36 + e where 0 <= e < d. For n = q d + r
// (0 <= r < d): n m / 2^36 = q + (r + n e / 2^36) / d, and where
// 0 <= n < 2^24 and 1 <= d <= 4096 = 2^12, n e < 2^36, so the fraction
// stays below (r + 1) / d <= 1 and the product's top bits are exactly q
// (n m < 2^24 * 2^36 fits 64 bits). Outside those ranges the processor
// divides. Run lengths, and the areas of all but large dots, lie within
// them, as do the mean step sums (at most 2550 per pixel).
constexpr int ReciprocalShift = 36;
constexpr int ReciprocalLimit = 4096;
constexpr int ReciprocalNumerators = 1 << 24;

struct ReciprocalTable {
    uint64_t m[ReciprocalLimit + 1] = {};
    constexpr ReciprocalTable()
    {
        for (int d = 1; d <= ReciprocalLimit; ++d)
            m[d] = ((uint64_t(1) << ReciprocalShift) + uint64_t(d) - 1) / uint64_t(d);
    }
};
inline constexpr ReciprocalTable reciprocals{};

// The plain level divides (the tests compare both).
inline bool ReciprocalAllowed() { return cpu::Has(cpu::Level::SSE2); }

// (allowed: ReciprocalAllowed(), which a caller in a loop may ask once and
// pass on; so do the kernels below with sse2, cpu::Has(cpu::Level::SSE2))
inline bool ReciprocalExact(int n, int d, bool allowed = ReciprocalAllowed())
{
    return allowed & (unsigned(n) < unsigned(ReciprocalNumerators)) &
           (unsigned(d - 1) < unsigned(ReciprocalLimit));
}

// n / d where ReciprocalExact(n, d).
inline int ReciprocalQuotient(int n, int d) { return int((uint64_t(n) * reciprocals.m[d]) >> ReciprocalShift); }

// n / d truncated, for n >= 0 and d > 0.
inline int Quotient(int n, int d, bool allowed = ReciprocalAllowed())
{
    if (ReciprocalExact(n, d, allowed)) [[likely]]
        return ReciprocalQuotient(n, d);
    return n / d;
}

// n / d (d > 0) rounded to the nearest integer, ties to even: the same as
// rounding the extended quotient, whose error is far below the 1 / 2d that
// separates any other quotient from a half.
inline int DivideRoundingToEven(int n, int d, bool allowed = ReciprocalAllowed())
{
    // Rounding to the nearest, ties to even, is the same on both sides of
    // 0: a negative n rounds as its magnitude does, the sign put back (the
    // least int's magnitude stays out of range and is divided).
    const unsigned sign = unsigned(n >> 31), magnitude = (unsigned(n) ^ sign) - sign;
    if (ReciprocalExact(int(magnitude), d, allowed)) [[likely]] {
        const int a = int(magnitude), q = ReciprocalQuotient(a, d), r = a - q * d;
        const unsigned rounded = unsigned(q + ((2 * r > d) | ((2 * r == d) & (q & 1))));
        return int((rounded ^ sign) - sign);
    }
    // Without branches: the remainders are as good as random.
    int q = n / d, r = n % d;
    const int negative = r < 0;
    r += d & -negative;
    q -= negative;
    return q + ((2 * r > d) | ((2 * r == d) & (q & 1)));
}

// A dot's mean step after a run of len + 1 pixels whose mean step is step:
// ((area - len) mean + len step) / area rounded as DivideRoundingToEven
// does. That is mean + len (step - mean) / area; where the second term lies
// strictly within -1/2 .. 1/2, as for nearly every run of a large dot (the
// background), the nearest integer is mean itself, no tie possible, and
// the division is left out.
inline int BlendedMean(int area, int len, int mean, int step, bool allowed = ReciprocalAllowed())
{
    const long long t = static_cast<long long>(len) * (step - mean);
    if (allowed & (2 * std::llabs(t) < area)) [[likely]]
        return mean;
    return DivideRoundingToEven((area - len) * mean + len * step, area, allowed);
}

// The sum and the largest of v[from..to] (both 0 when to < from); v must
// be readable for 15 bytes past to.
inline __attribute__((always_inline)) void SumAndMax(const uint8_t *v, int from, int to, int &sum, int &largest,
                      bool sse2 = cpu::Has(cpu::Level::SSE2))
{
    int n = to - from + 1;
    (void)sse2;
#if defined(KAVR_CPU_X86)
    if (sse2) {
        // The first n bytes of sixteen kept: sixteen ones then sixteen zeros,
        // read from 16 - n on.
        alignas(32) static constexpr uint8_t keepFirst[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        const __m128i zero = _mm_setzero_si128();
        const uint8_t *p = v + from;
        __m128i sums, most;
        if (unsigned(n - 1) < 16u) [[likely]] {
            // Most runs are short: one masked block, no loop.
            const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i *>(keepFirst + 16 - n)));
            sums = _mm_sad_epu8(b, zero);
            most = b;
        } else {
            sums = most = zero;
            for (; n >= 16; n -= 16, p += 16) {
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                sums = _mm_add_epi64(sums, _mm_sad_epu8(b, zero));
                most = _mm_max_epu8(most, b);
            }
            if (n > 0) {
                const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)),
                                                _mm_loadu_si128(reinterpret_cast<const __m128i *>(keepFirst + 16 - n)));
                sums = _mm_add_epi64(sums, _mm_sad_epu8(b, zero));
                most = _mm_max_epu8(most, b);
            }
        }
        sum = _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
        most = _mm_max_epu8(most, _mm_srli_si128(most, 8));
        most = _mm_max_epu8(most, _mm_srli_si128(most, 4));
        most = _mm_max_epu8(most, _mm_srli_si128(most, 2));
        most = _mm_max_epu8(most, _mm_srli_si128(most, 1));
        largest = _mm_cvtsi128_si32(most) & 0xFF;
        return;
    }
#endif
    sum = largest = 0;
    for (int x = from; x <= from + n - 1; ++x) {
        sum += v[x];
        largest = std::max<int>(largest, v[x]);
    }
}

// Labels the run x0..x1 of a row with the dot's number, counting its edge
// and interior pixels. The number replaces whatever number the word held.
// The run lies within the dot's rectangle (Right included), which with the
// bookkeeping extent covers every word of the dot: see WordExtent.
inline __attribute__((always_inline)) void LabelRun(TDot &d, uint16_t *row, int x0, int x1,
                                                    bool sse2 = cpu::Has(cpu::Level::SSE2))
{
    int edges = 0;
    (void)sse2;
#if defined(KAVR_CPU_X86)
    if (sse2) {
        // Sixteen words at a time; the words past the run's end are written
        // back as they were read (the rows carry slack words past the last one).
        const __m128i lanes0 = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
        const __m128i lanes1 = _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15);
        const __m128i edgeMask = _mm_set1_epi16(static_cast<short>(LabelEdgeMask));
        const __m128i id = _mm_set1_epi16(static_cast<short>(d.ID)), zero = _mm_setzero_si128();
        int x = x0;
        // Whole blocks of sixteen: the plain words counted per byte lane (at
        // most 81 blocks in a row, far below a byte's 255), summed at the end.
        // (most runs are shorter: they go straight to the last block)
        if (x + 15 <= x1) {
            __m128i plainCount = zero;
            do {
                __m128i *p = reinterpret_cast<__m128i *>(row + x);
                const __m128i e0 = _mm_and_si128(_mm_loadu_si128(p), edgeMask);
                const __m128i e1 = _mm_and_si128(_mm_loadu_si128(p + 1), edgeMask);
                plainCount =
                    _mm_sub_epi8(plainCount, _mm_packs_epi16(_mm_cmpeq_epi16(e0, zero), _mm_cmpeq_epi16(e1, zero)));
                _mm_storeu_si128(p, _mm_or_si128(e0, id));
                _mm_storeu_si128(p + 1, _mm_or_si128(e1, id));
                x += 16;
            } while (x + 15 <= x1);
            const __m128i plains = _mm_sad_epu8(plainCount, zero);
            edges = (x - x0) - (_mm_cvtsi128_si32(plains) + _mm_cvtsi128_si32(_mm_srli_si128(plains, 8)));
        }
        if (x <= x1) {
            const __m128i len = _mm_set1_epi16(static_cast<short>(std::min(x1 - x + 1, 16)));
            const __m128i in0 = _mm_cmpgt_epi16(len, lanes0), in1 = _mm_cmpgt_epi16(len, lanes1);
            __m128i *p = reinterpret_cast<__m128i *>(row + x);
            const __m128i v0 = _mm_loadu_si128(p), v1 = _mm_loadu_si128(p + 1);
            const __m128i e0 = _mm_and_si128(v0, edgeMask), e1 = _mm_and_si128(v1, edgeMask);
            const __m128i plain = _mm_packs_epi16(_mm_cmpeq_epi16(e0, zero), _mm_cmpeq_epi16(e1, zero));
            // (the edge words counted as bytes of 1, summed)
            const __m128i counted = _mm_sad_epu8(
                _mm_andnot_si128(plain, _mm_and_si128(_mm_packs_epi16(in0, in1), _mm_set1_epi8(1))), zero);
            edges += _mm_cvtsi128_si32(counted) + _mm_cvtsi128_si32(_mm_srli_si128(counted, 8));
            _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(in0, _mm_or_si128(e0, id)), _mm_andnot_si128(in0, v0)));
            _mm_storeu_si128(p + 1, _mm_or_si128(_mm_and_si128(in1, _mm_or_si128(e1, id)), _mm_andnot_si128(in1, v1)));
        }
    } else
#endif
    for (int x = x0; x <= x1; ++x) {
        const uint16_t w = row[x];
        edges += (w & LabelEdgeMask) != 0;
        row[x] = static_cast<uint16_t>((w & LabelEdgeMask) | d.ID);
    }
    d.edgelen += edges;
    d.area += std::max(x1 - x0 + 1, 0) - edges;
}

// LabelRun for a run of the scan row whose words hold only what the scan
// wrote (its edge bits, no number): the row's words from..scannedTo are
// edgeBytes[x] << 8 until a run labels them. The words come from the edge
// bytes rather than from the row, so a run does not read the words the run
// before it has just written (a load that overlaps an earlier store only in
// part waits for that store); the words past the run's end within its last
// block of sixteen are written as the scan left them. Runs whose last block
// reaches past scannedTo are labelled by LabelRun.
inline __attribute__((always_inline)) void LabelScannedRun(TDot &d, uint16_t *row, const uint8_t *edgeBytes, int x0,
                                                           int x1, int scannedTo,
                                                           bool sse2 = cpu::Has(cpu::Level::SSE2))
{
#if defined(KAVR_CPU_X86)
    if (sse2 && x0 <= x1 && x0 + ((x1 - x0) | 15) <= scannedTo) {
        const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi8(1);
        const __m128i id = _mm_set1_epi16(static_cast<short>(d.ID));
        const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        __m128i counted = zero; // edge words as bytes of 1 per lane (at most 81 blocks)
        int x = x0;
        for (; x + 15 <= x1; x += 16) {
            const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i *>(edgeBytes + x));
            __m128i *p = reinterpret_cast<__m128i *>(row + x);
            _mm_storeu_si128(p, _mm_or_si128(_mm_unpacklo_epi8(zero, e), id));
            _mm_storeu_si128(p + 1, _mm_or_si128(_mm_unpackhi_epi8(zero, e), id));
            counted = _mm_add_epi8(counted, _mm_andnot_si128(_mm_cmpeq_epi8(e, zero), one));
        }
        if (x <= x1) {
            const __m128i in = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(x1 - x + 1)), lanes);
            const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i *>(edgeBytes + x));
            __m128i *p = reinterpret_cast<__m128i *>(row + x);
            _mm_storeu_si128(p, _mm_or_si128(_mm_unpacklo_epi8(zero, e), _mm_and_si128(_mm_unpacklo_epi8(in, in), id)));
            _mm_storeu_si128(p + 1,
                             _mm_or_si128(_mm_unpackhi_epi8(zero, e), _mm_and_si128(_mm_unpackhi_epi8(in, in), id)));
            counted = _mm_add_epi8(counted, _mm_and_si128(in, _mm_andnot_si128(_mm_cmpeq_epi8(e, zero), one)));
        }
        const __m128i sums = _mm_sad_epu8(counted, zero);
        const int edges = _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
        d.edgelen += edges;
        d.area += (x1 - x0 + 1) - edges;
        return;
    }
#endif
    (void)edgeBytes;
    (void)scannedTo;
    LabelRun(d, row, x0, x1, sse2);
}

// The first x from x up to end whose word, within mask, differs from
// label, or end + 1: a dot's run of words passes eight at a time.
inline int SkipLabel(const uint16_t *row, int x, int end, int label, uint16_t mask16 = LabelIDMask)
{
#if defined(KAVR_CPU_X86)
    const bool sse2 = cpu::Has(cpu::Level::SSE2);
    const __m128i mask = _mm_set1_epi16(static_cast<short>(mask16));
    const __m128i want = _mm_set1_epi16(static_cast<short>(label));
    for (; sse2 && x + 7 <= end; x += 8) {
        const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x)), mask);
        const int same = _mm_movemask_epi8(_mm_cmpeq_epi16(v, want));
        if (same != 0xFFFF)
            return x + __builtin_ctz(~same & 0xFFFF) / 2;
    }
#endif
    while (x <= end && (row[x] & mask16) == label)
        ++x;
    return x;
}

#if defined(KAVR_CPU_X86)
// Sixteen-bit v in every lane, through a register: the compiler may
// otherwise store v's two bytes and load the register from four, which
// waits for the store to retire.
inline __m128i Broadcast16(int v)
{
    return _mm_shuffle_epi32(_mm_shufflelo_epi16(_mm_cvtsi32_si128(v), 0), 0);
}
#endif

// The numbers of a join window that holds two at most (0 among them or
// not): the first word's and the other one (0 where there is none).
struct WindowNumbers {
    int n[2] = {0, 0};
};

// Fills w for the window row[a..b] (a <= b); false, with w undefined, where
// the window holds a third number. Sixteen words at a time; the words past
// b are read, not used (the rows carry slack words past the last one).
inline __attribute__((always_inline)) bool TwoNumbersAtMost(const uint16_t *row, int a, int b, WindowNumbers &w,
                                                            bool sse2 = cpu::Has(cpu::Level::SSE2))
{
    const int n1 = LabelID(row[a]);
    int n2 = -1;
    (void)sse2;
#if defined(KAVR_CPU_X86)
    if (sse2) {
        const __m128i idMask = _mm_set1_epi16(static_cast<short>(LabelIDMask));
        // (one bit per word)
        auto bits = [](__m128i m0, __m128i m1) { return unsigned(_mm_movemask_epi8(_mm_packs_epi16(m0, m1))); };
        const __m128i want1 = Broadcast16(n1);
        // The last word's number, where it differs from the first, is the
        // second one (a third makes the answer false whichever is second):
        // read along with the first, it spares most windows of two numbers
        // the wait for a word found in the loop. Otherwise no word's number
        // is all ones until the second number is met.
        const int nb = LabelID(row[b]);
        const __m128i last = Broadcast16(nb);
        __m128i want2 = _mm_or_si128(last, _mm_cmpeq_epi16(last, want1));
        n2 = nb != n1 ? nb : -1;
        // The words of the window among those of a block whose bits
        // bitsOf(want) gives, wordBits bits per word from word c on: false
        // where they hold a third number.
        auto decide = [&](auto bitsOf, unsigned window, int c, int wordBits) __attribute__((always_inline)) {
            const unsigned first = bitsOf(want1) & window;
            unsigned second = bitsOf(want2) & window;
            if (const unsigned rest = window & ~first & ~second) {
                if (n2 >= 0)
                    return false;
                n2 = LabelID(row[c + __builtin_ctz(rest) / wordBits]);
                want2 = Broadcast16(n2);
                second = bitsOf(want2) & window;
                if ((first | second) != window)
                    return false;
            }
            return true;
        };
        if (b - a < 8) {
            // A window of eight words at most, as most runs of a fine
            // screen have: one register, two bits per word.
            const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(row + a)), idMask);
            auto bitsOf = [&](__m128i want) { return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, want))); };
            if (!decide(bitsOf, 0xFFFFu >> (2 * (7 - (b - a))), a, 2))
                return false;
        } else
            for (int c = a; c <= b; c += 16) {
                const __m128i *p = reinterpret_cast<const __m128i *>(row + c);
                const __m128i v0 = _mm_and_si128(_mm_loadu_si128(p), idMask);
                const __m128i v1 = _mm_and_si128(_mm_loadu_si128(p + 1), idMask);
                auto bitsOf = [&](__m128i want) { return bits(_mm_cmpeq_epi16(v0, want), _mm_cmpeq_epi16(v1, want)); };
                if (!decide(bitsOf, 0xFFFFu >> (16 - std::min(b - c + 1, 16)), c, 1)) // the window's lanes
                    return false;
            }
    } else
#endif
    for (int x = a; x <= b; ++x) {
        const int n = LabelID(row[x]);
        if (n != n1 && n != n2 && n2 >= 0)
            return false;
        if (n != n1)
            n2 = n;
    }
    w.n[0] = n1;
    w.n[1] = std::max(n2, 0);
    return true;
}

// The numbers of a join window row[a..b] (a <= b) that holds three at most:
// n[0] the first word's, then the others (0 among them or not), count in
// all; false, with n undefined, where it holds a fourth. The words past b
// within the last block of eight are read, not used (the rows carry slack
// words past the last one).
inline bool ThreeNumbersAtMostPlain(const uint16_t *row, int a, int b, int (&n)[3], int &count)
{
    count = 0;
    for (int x = a; x <= b; ++x) {
        const int m = LabelID(row[x]);
        if (std::find(n, n + count, m) != n + count)
            continue;
        if (count == 3)
            return false;
        n[count++] = m;
    }
    return true;
}

inline bool ThreeNumbersAtMost(const uint16_t *row, int a, int b, int (&n)[3], int &count,
                               bool sse2 = cpu::Has(cpu::Level::SSE2))
{
    (void)sse2;
#if defined(KAVR_CPU_X86)
    if (sse2) {
        const __m128i idMask = _mm_set1_epi16(static_cast<short>(LabelIDMask));
        // (numbers not met yet stay all ones, which no word's number is)
        __m128i want[3] = {Broadcast16(LabelID(row[a])), _mm_set1_epi16(-1), _mm_set1_epi16(-1)};
        n[0] = LabelID(row[a]);
        count = 1;
        for (int c = a; c <= b; c += 8) {
            const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(row + c)), idMask);
            const unsigned window = 0xFFFFu >> (2 * (7 - std::min(b - c, 7)));
            auto met = [&] {
                return unsigned(_mm_movemask_epi8(_mm_or_si128(
                    _mm_or_si128(_mm_cmpeq_epi16(v, want[0]), _mm_cmpeq_epi16(v, want[1])), _mm_cmpeq_epi16(v, want[2]))));
            };
            // (a number first met here is taken in column order)
            for (unsigned rest = window & ~met(); rest != 0; rest = window & ~met()) {
                if (count == 3)
                    return false;
                n[count] = LabelID(row[c + __builtin_ctz(rest) / 2]);
                want[count] = Broadcast16(n[count]);
                ++count;
            }
        }
        return true;
    }
#endif
    return ThreeNumbersAtMostPlain(row, a, b, n, count);
}

// Words c0..c1 of a row that carry number fromId take toId, their edge bits
// kept; whether any did.
inline bool Renumber(uint16_t *words, int c0, int c1, int fromId, int toId)
{
    bool any = false;
    int x = c0;
#if defined(KAVR_CPU_X86)
    if (cpu::Has(cpu::Level::SSE2)) {
        // Eight words at a time, each as the plain loop below leaves it.
        static_assert((LabelIDMask | LabelEdgeMask) == 0xFFFF, "a word is its number and its edge bits");
        const __m128i idMask = _mm_set1_epi16(static_cast<short>(LabelIDMask));
        const __m128i from = Broadcast16(fromId), to = Broadcast16(toId);
        __m128i met = _mm_setzero_si128();
        for (; x + 7 <= c1; x += 8) {
            __m128i *p = reinterpret_cast<__m128i *>(words + x);
            const __m128i v = _mm_loadu_si128(p);
            const __m128i hit = _mm_cmpeq_epi16(_mm_and_si128(v, idMask), from);
            _mm_storeu_si128(
                p, _mm_or_si128(_mm_andnot_si128(_mm_and_si128(hit, idMask), v), _mm_and_si128(hit, to)));
            met = _mm_or_si128(met, hit);
        }
        any = _mm_movemask_epi8(met) != 0;
    }
#endif
    for (; x <= c1; ++x) {
        uint16_t &w = words[x];
        if (LabelID(w) == fromId) {
            w = static_cast<uint16_t>((w & LabelEdgeMask) | toId);
            any = true;
        }
    }
    return any;
}

#if defined(KAVR_CPU_X86)
// Eight registers of eight words each, as rows, turned into columns:
// out[k] word i = in[i] word k.
inline void Transpose8x8Words(const __m128i (&in)[8], __m128i (&out)[8])
{
    const __m128i t0 = _mm_unpacklo_epi16(in[0], in[1]), t1 = _mm_unpackhi_epi16(in[0], in[1]);
    const __m128i t2 = _mm_unpacklo_epi16(in[2], in[3]), t3 = _mm_unpackhi_epi16(in[2], in[3]);
    const __m128i t4 = _mm_unpacklo_epi16(in[4], in[5]), t5 = _mm_unpackhi_epi16(in[4], in[5]);
    const __m128i t6 = _mm_unpacklo_epi16(in[6], in[7]), t7 = _mm_unpackhi_epi16(in[6], in[7]);
    const __m128i u0 = _mm_unpacklo_epi32(t0, t2), u1 = _mm_unpackhi_epi32(t0, t2);
    const __m128i u2 = _mm_unpacklo_epi32(t1, t3), u3 = _mm_unpackhi_epi32(t1, t3);
    const __m128i u4 = _mm_unpacklo_epi32(t4, t6), u5 = _mm_unpackhi_epi32(t4, t6);
    const __m128i u6 = _mm_unpacklo_epi32(t5, t7), u7 = _mm_unpackhi_epi32(t5, t7);
    out[0] = _mm_unpacklo_epi64(u0, u4), out[1] = _mm_unpackhi_epi64(u0, u4);
    out[2] = _mm_unpacklo_epi64(u1, u5), out[3] = _mm_unpackhi_epi64(u1, u5);
    out[4] = _mm_unpacklo_epi64(u2, u6), out[5] = _mm_unpackhi_epi64(u2, u6);
    out[6] = _mm_unpacklo_epi64(u3, u7), out[7] = _mm_unpackhi_epi64(u3, u7);
}
#endif

// dst[c * dstStride + r] = src[r * srcStride + c] for r < rows, c < cols.
// (Inline: the detection calls it with constant sizes.)
inline void Transpose(const uint16_t *src, size_t srcStride, int rows, int cols, uint16_t *dst, size_t dstStride)
{
    int r = 0;
#if defined(KAVR_CPU_X86)
    const bool sse2 = cpu::Has(cpu::Level::SSE2);
    for (; sse2 && r + 8 <= rows; r += 8) {
        const uint16_t *s = src + size_t(r) * srcStride;
        int c = 0;
        for (; c + 8 <= cols; c += 8) {
            __m128i a[8];
            for (int k = 0; k < 8; ++k)
                a[k] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + size_t(k) * srcStride + size_t(c)));
            __m128i o[8];
            Transpose8x8Words(a, o);
            for (int k = 0; k < 8; ++k)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + size_t(c + k) * dstStride + size_t(r)), o[k]);
        }
        for (; c < cols; ++c)
            for (int k = 0; k < 8; ++k)
                dst[size_t(c) * dstStride + size_t(r + k)] = s[size_t(k) * srcStride + size_t(c)];
    }
#endif
    for (; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            dst[size_t(c) * dstStride + size_t(r)] = src[size_t(r) * srcStride + size_t(c)];
}

// The least and the largest of each column of three rows, from..to.
inline void ColumnsOfThree(const uint8_t *g0, const uint8_t *g1, const uint8_t *g2, int from, int to, uint8_t *lo,
                    uint8_t *hi)
{
    int x = from;
#if defined(KAVR_CPU_X86)
    const bool sse2 = cpu::Has(cpu::Level::SSE2);
    auto load = [](const uint8_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); };
    for (; sse2 && x + 15 <= to; x += 16) {
        const __m128i a = load(g0 + x), b = load(g1 + x), c = load(g2 + x);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(lo + x), _mm_min_epu8(_mm_min_epu8(a, b), c));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(hi + x), _mm_max_epu8(_mm_max_epu8(a, b), c));
    }
#endif
    for (; x <= to; ++x) {
        lo[x] = std::min({g0[x], g1[x], g2[x]});
        hi[x] = std::max({g0[x], g1[x], g2[x]});
    }
}

// The kernels once per row (Analyze_DotDetectKernels.cpp).

// Byte Channel (0..3, 3 being the next pixel's first byte) of the pixels
// from..to of a 24-bit row of rowBytes bytes.
void ChannelBytes(const uint8_t *row, int rowBytes, int channel, int from, int to, uint8_t *out);
// The overlay's pixels from..to: the picture's where the word is plain, red
// on a dark edge, yellow on a bright one; edges holds the high bytes of the
// scan row's words.
void PaintOverlay(const uint8_t *edges, const uint8_t *src, uint8_t *ov, int from, int to);
// One scan row from..to: edge bits, darkness and steps of each pixel, and
// the columns where the darkness changes (see the plain twin ScanRowPlain),
// written to changes (room for one per column) in order; returns how many.
int ScanRow(const uint8_t *c, const uint8_t *lo3, const uint8_t *hi3, const uint16_t *thresholds, uint16_t *words,
            uint8_t *dark, uint8_t *step, uint8_t *edgeBytes, int *changes, int from, int to);
#if defined(KAVR_CPU_X86)
// ScanRow 32 pixels at a time, for processors with AVX2
// (Analyze_DotDetectScanAvx2.cpp); returns the first column it left.
int ScanRowAvx2(const uint8_t *c, const uint8_t *lo3, const uint8_t *hi3, const uint16_t *thresholds, uint16_t *words,
                uint8_t *dark, uint8_t *step, uint8_t *edgeBytes, int *changes, int &count, int from, int to);
#endif

// The removal of number id into number a along one line of words (a row of
// the row copy or a column of the map; prev and next are the lines on either
// side, in the same layout), words from..to: a word of id takes a, plain
// where it is plain or where all eight neighbours carry a or id, else with
// both edge bits; an edge word of a whose neighbours all carry a or id
// becomes plain. area and edge gain what a gains. Every number stays within
// {a, id} or keeps what it was, so whether a neighbour carries a or id is
// the same before and after any change: sixteen words are decided at once.
// Returns false, with nothing changed, for a line it leaves to the caller
// (the word before from and the one after to are read, and a block ends at
// to: from >= 1 and to >= 16).
#if defined(KAVR_CPU_X86)
inline bool AbsorbLineSse2(const uint16_t *prev, uint16_t *cur, const uint16_t *next, int from, int to, int id, int a,
                           int &area, int &edge)
{
    if (from < 1 || to < 16 || from > to)
        return false;
    const __m128i idMask = _mm_set1_epi16(short(LabelIDMask)), edgeMask = _mm_set1_epi16(short(LabelEdgeMask));
    const __m128i ids = Broadcast16(id), as = Broadcast16(a), zero = _mm_setzero_si128();
    const __m128i aWord = as, aEdge = _mm_or_si128(as, edgeMask);
    const __m128i lanes0 = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), lanes1 = _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15);
    auto load = [](const uint16_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); };
    auto ours = [&](const uint16_t *p) {
        const __m128i m = _mm_and_si128(load(p), idMask);
        return _mm_or_si128(_mm_cmpeq_epi16(m, ids), _mm_cmpeq_epi16(m, as));
    };
    // (lane counts: at most 81 blocks a line, far below a lane's range)
    __m128i areaCount = zero, edgeCount = zero;
    // Words start + skip .. start + 7 of a half block.
    auto half = [&](int start, __m128i in) __attribute__((always_inline)) {
        __m128i *p = reinterpret_cast<__m128i *>(cur + start);
        const __m128i w = _mm_loadu_si128(p), m = _mm_and_si128(w, idMask);
        const __m128i isEdge = _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(w, edgeMask), zero), in);
        const __m128i isId = _mm_and_si128(_mm_cmpeq_epi16(m, ids), in);
        const __m128i edgeOfA = _mm_and_si128(_mm_cmpeq_epi16(m, as), isEdge);
        if (_mm_movemask_epi8(_mm_or_si128(isId, edgeOfA)) == 0)
            return;
        __m128i around = _mm_and_si128(ours(prev + start - 1), ours(prev + start));
        around = _mm_and_si128(around, ours(prev + start + 1));
        around = _mm_and_si128(around, _mm_and_si128(ours(cur + start - 1), ours(cur + start + 1)));
        around = _mm_and_si128(around, _mm_and_si128(ours(next + start - 1), ours(next + start)));
        around = _mm_and_si128(around, ours(next + start + 1));
        const __m128i idEdge = _mm_and_si128(isId, isEdge), idPlain = _mm_andnot_si128(isEdge, isId);
        const __m128i aInside = _mm_and_si128(edgeOfA, around);
        const __m128i toEdge = _mm_andnot_si128(around, idEdge);
        const __m128i toPlain = _mm_or_si128(_mm_andnot_si128(toEdge, isId), aInside);
        _mm_storeu_si128(p, _mm_or_si128(_mm_andnot_si128(_mm_or_si128(toPlain, toEdge), w),
                                         _mm_or_si128(_mm_and_si128(toPlain, aWord), _mm_and_si128(toEdge, aEdge))));
        areaCount = _mm_sub_epi16(areaCount, _mm_or_si128(idPlain, aInside));
        edgeCount = _mm_add_epi16(_mm_sub_epi16(edgeCount, idEdge), aInside);
    };
    // The lanes skip..7 of a half block.
    auto lanesFrom = [](__m128i lanes, int skip) { return _mm_cmpgt_epi16(lanes, _mm_set1_epi16(short(skip - 1))); };
    int x = from;
    for (; x + 16 <= to + 1; x += 16) {
        half(x, _mm_cmpeq_epi16(zero, zero));
        half(x + 8, _mm_cmpeq_epi16(zero, zero));
    }
    // The rest in a block that ends at to, the words before x left out.
    if (x <= to) {
        const int start = to - 15, skip = x - start;
        half(start, lanesFrom(lanes0, skip));
        half(start + 8, lanesFrom(lanes1, skip));
    }
    const __m128i ones = _mm_set1_epi16(1);
    auto sum = [&](__m128i v) {
        v = _mm_madd_epi16(v, ones);
        v = _mm_add_epi32(v, _mm_srli_si128(v, 8));
        v = _mm_add_epi32(v, _mm_srli_si128(v, 4));
        return _mm_cvtsi128_si32(v);
    };
    area += sum(areaCount);
    edge += sum(edgeCount);
    return true;
}
#endif

#if defined(KAVR_CPU_X86)
// The lanes whose word carries id or a.
__attribute__((target("avx2"), always_inline)) inline __m256i EitherNumberAvx2(const uint16_t *p, __m256i ids, __m256i as)
{
    const __m256i m = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)),
                                       _mm256_set1_epi16(short(LabelIDMask)));
    return _mm256_or_si256(_mm256_cmpeq_epi16(m, ids), _mm256_cmpeq_epi16(m, as));
}

// The lanes whose words p[-1], p[0] and p[1] all carry id or a.
__attribute__((target("avx2"), always_inline)) inline __m256i EitherNumberAround(const uint16_t *p, __m256i ids,
                                                                               __m256i as)
{
    return _mm256_and_si256(_mm256_and_si256(EitherNumberAvx2(p - 1, ids, as), EitherNumberAvx2(p, ids, as)),
                            EitherNumberAvx2(p + 1, ids, as));
}

// Sixteen words, their numbers and whether each carries id or a.
struct LineNumbersAvx2 {
    __m256i words, numbers, isId, isA;
};
__attribute__((target("avx2"), always_inline)) inline LineNumbersAvx2 LineNumbersAt(const uint16_t *p, __m256i ids,
                                                                                  __m256i as)
{
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    const __m256i m = _mm256_and_si256(w, _mm256_set1_epi16(short(LabelIDMask)));
    return LineNumbersAvx2{w, m, _mm256_cmpeq_epi16(m, ids), _mm256_cmpeq_epi16(m, as)};
}

// EitherNumberAround for the words at p known already.
__attribute__((target("avx2"), always_inline)) inline __m256i EitherNumberBeside(const uint16_t *p,
                                                                               const LineNumbersAvx2 &at, __m256i ids,
                                                                               __m256i as)
{
    return _mm256_and_si256(_mm256_and_si256(EitherNumberAvx2(p - 1, ids, as), EitherNumberAvx2(p + 1, ids, as)),
                            _mm256_or_si256(at.isId, at.isA));
}

// AbsorbLineSse2 for processors with AVX2, over lines l0..l1 at once
// (lineAt(l): line l; lines l0 - 1 and l1 + 1 are read): a block of sixteen
// words in one register, every block decided and written without a branch.
// The blocks are taken a column of them at a time, down the lines, so that
// whether the words beside a block carry id or a is found once per line
// and kept for the next two. A line's last block reaches past to: its words
// there are written as they were read (the lines are rows of the copy,
// which carries slack words past the last one, or columns of the map,
// followed by the next one).
template <class LineAt>
__attribute__((target("avx2"))) inline void AbsorbLinesAvx2(const LineAt &lineAt, int l0, int l1, int from, int to,
                                                            int id, int a, int &area, int &edge)
{
    constexpr int MaxLines = (WordMapWidth > WordMapHeight ? WordMapWidth : WordMapHeight) + 2;
    uint16_t *line[MaxLines];
    for (int l = l0 - 1; l <= l1 + 1; ++l)
        line[l - l0 + 1] = lineAt(l);
    const int lines = l1 - l0 + 1;
    const __m256i ids = _mm256_set1_epi16(short(id)), as = _mm256_set1_epi16(short(a));
    const __m256i edgeMask = _mm256_set1_epi16(short(LabelEdgeMask)), zero = _mm256_setzero_si256();
    const __m256i ones = _mm256_set1_epi16(1);
    // The lanes of the last block that lie within the lines.
    const int lastStart = from + (to - from) / 16 * 16;
    const __m256i lastIn = _mm256_cmpgt_epi16(_mm256_set1_epi16(short(to - lastStart + 1)),
                                              _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    // (counts per lane down a column of blocks, at most one per line; per
    // pair of lanes over the columns)
    __m256i idSum = zero, edgeSum = zero;
    // A line's words and whether they carry id or a are read once, as the
    // line below the one in hand, and kept for when it comes in hand itself
    // (no word of it changes in between).
    for (int s = from; s <= to; s += 16) {
        const __m256i in = s == lastStart ? lastIn : _mm256_cmpeq_epi16(zero, zero);
        LineNumbersAvx2 cur = LineNumbersAt(line[1] + s, ids, as);
        __m256i above = EitherNumberAround(line[0] + s, ids, as), here = EitherNumberBeside(line[1] + s, cur, ids, as);
        // (a's area gains the plain words of id and the edge words of a that
        // go plain, its edge the edge words of id less those: together the
        // words of id, so those are counted, and what the edge gains)
        __m256i idCount = zero, edgeCount = zero;
        for (int k = 1; k <= lines; ++k) {
            const LineNumbersAvx2 next = LineNumbersAt(line[k + 1] + s, ids, as);
            const __m256i below = EitherNumberBeside(line[k + 1] + s, next, ids, as);
            const __m256i around = _mm256_and_si256(_mm256_and_si256(above, here), below);
            __m256i *p = reinterpret_cast<__m256i *>(line[k] + s);
            const __m256i w = cur.words;
            // (a word carries edge bits exactly where it differs from its number)
            const __m256i isEdge = _mm256_andnot_si256(_mm256_cmpeq_epi16(cur.numbers, w), in);
            const __m256i isId = _mm256_and_si256(cur.isId, in);
            const __m256i edgeOfA = _mm256_and_si256(cur.isA, isEdge);
            const __m256i idEdge = _mm256_and_si256(isId, isEdge);
            const __m256i aInside = _mm256_and_si256(edgeOfA, around);
            const __m256i toEdge = _mm256_andnot_si256(around, idEdge);
            // (every word of id changes, to a plain or an edge word of a, and
            // so does an edge word of a that goes plain)
            const __m256i changes = _mm256_or_si256(isId, aInside);
            const __m256i into = _mm256_or_si256(as, _mm256_and_si256(toEdge, edgeMask));
            _mm256_storeu_si256(p, _mm256_blendv_epi8(w, into, changes));
            idCount = _mm256_sub_epi16(idCount, isId);
            edgeCount = _mm256_add_epi16(_mm256_sub_epi16(edgeCount, idEdge), aInside);
            above = here;
            here = below;
            cur = next;
        }
        idSum = _mm256_add_epi32(idSum, _mm256_madd_epi16(idCount, ones));
        edgeSum = _mm256_add_epi32(edgeSum, _mm256_madd_epi16(edgeCount, ones));
    }
    // (the two counts side by side, each summed over its lanes)
    const __m256i counts = _mm256_hadd_epi32(idSum, edgeSum);
    __m128i h = _mm_add_epi32(_mm256_castsi256_si128(counts), _mm256_extracti128_si256(counts, 1));
    h = _mm_hadd_epi32(h, h);
    area += _mm_cvtsi128_si32(h) - _mm_extract_epi32(h, 1);
    edge += _mm_extract_epi32(h, 1);
}

// Lines l0..l1 by the line kernel the level in force allows (false: they
// are left to the caller, nothing changed).
template <class LineAt>
inline bool AbsorbLines(const LineAt &lineAt, int l0, int l1, int from, int to, int id, int a, int &area, int &edge)
{
    if (from < 1 || from > to || l0 > l1)
        return false;
    if (cpu::Has(cpu::Level::AVX2)) {
        AbsorbLinesAvx2(lineAt, l0, l1, from, to, id, a, area, edge);
        return true;
    }
    if (!cpu::Has(cpu::Level::SSE2) || to < 16)
        return false;
    for (int l = l0; l <= l1; ++l)
        AbsorbLineSse2(lineAt(l - 1), lineAt(l), lineAt(l + 1), from, to, id, a, area, edge);
    return true;
}
#endif

} // namespace dotkernel
