// Dot detection, removal of small dots and the inner-dot search.
#include "Analyze_DotIndex.h"
#include "Analyze_Dots.h"
#include "Analyze_Pixels.h"
#include "CpuLevel.h"
#include "Myimage_Basic.h"
#include "Runtime.h"
#include "SysUtils.h"
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>
#if defined(KAVR_CPU_X86)
#include <immintrin.h>
#endif

namespace {

constexpr int LastMapColumn = WordMapWidth - 1;
constexpr int LastMapRow = WordMapHeight - 1;

inline int LabelID(uint16_t w) { return w & LabelIDMask; }
inline bool IsEdge(uint16_t w) { return (w & LabelEdgeMask) != 0; }

// Grows an inclusive extent by another one (an extent with Right below Left is empty).
void Extend(TRect &r, const TRect &add)
{
    if (add.Right < add.Left || add.Bottom < add.Top)
        return;
    if (r.Right < r.Left || r.Bottom < r.Top) {
        r = add;
        return;
    }
    r.Left = std::min(r.Left, add.Left);
    r.Top = std::min(r.Top, add.Top);
    r.Right = std::max(r.Right, add.Right);
    r.Bottom = std::max(r.Bottom, add.Bottom);
}

// The label words as the map keeps them: a column's words together.
struct ColumnWords {
    TWordMap &map;
    uint16_t &operator()(int x, int y) const { return map[x][y]; }
};

// The label words a row's words together, as detection scans them.
// The rows above the scan are copied in at the start; a scanned row is
// taken over as the scan comes to it. Rows not taken over yet are read and
// written in the map itself (only the removal of a small dot reaches below
// the scan row), so a row always takes the map's words as they are then.
struct RowWords {
    static constexpr int Slack = 16; // readable words past the last row
    uint16_t *words;
    TWordMap *map = nullptr;
    const int *copied = nullptr; // rows 0 .. *copied - 1 are in words
    const int *flushed = nullptr; // rows 0 .. *flushed - 1 are back in the map too
    uint16_t &operator()(int x, int y) const
    {
        return y < *copied ? words[size_t(y) * WordMapWidth + size_t(x)] : (*map)[x][y];
    }
    // A copied row.
    uint16_t *Row(int y) const { return words + size_t(y) * WordMapWidth; }
};

// dst[c * dstStride + r] = src[r * srcStride + c] for r < rows, c < cols.
void Transpose(const uint16_t *src, size_t srcStride, int rows, int cols, uint16_t *dst, size_t dstStride)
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
            const __m128i t0 = _mm_unpacklo_epi16(a[0], a[1]), t1 = _mm_unpackhi_epi16(a[0], a[1]);
            const __m128i t2 = _mm_unpacklo_epi16(a[2], a[3]), t3 = _mm_unpackhi_epi16(a[2], a[3]);
            const __m128i t4 = _mm_unpacklo_epi16(a[4], a[5]), t5 = _mm_unpackhi_epi16(a[4], a[5]);
            const __m128i t6 = _mm_unpacklo_epi16(a[6], a[7]), t7 = _mm_unpackhi_epi16(a[6], a[7]);
            const __m128i u0 = _mm_unpacklo_epi32(t0, t2), u1 = _mm_unpackhi_epi32(t0, t2);
            const __m128i u2 = _mm_unpacklo_epi32(t1, t3), u3 = _mm_unpackhi_epi32(t1, t3);
            const __m128i u4 = _mm_unpacklo_epi32(t4, t6), u5 = _mm_unpackhi_epi32(t4, t6);
            const __m128i u6 = _mm_unpacklo_epi32(t5, t7), u7 = _mm_unpackhi_epi32(t5, t7);
            const __m128i o[8] = {_mm_unpacklo_epi64(u0, u4), _mm_unpackhi_epi64(u0, u4), _mm_unpacklo_epi64(u1, u5),
                                  _mm_unpackhi_epi64(u1, u5), _mm_unpacklo_epi64(u2, u6), _mm_unpackhi_epi64(u2, u6),
                                  _mm_unpacklo_epi64(u3, u7), _mm_unpackhi_epi64(u3, u7)};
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

// Absorbs Dot into the region of its first differing neighbour.
template <class Words>
void AbsorbIn(PDot Dot, const Words &Labels, const dotindex::Table &find);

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
void OtherEdgesSse2(const uint16_t *col, int y, int y1, int own, int last, Hit &hit)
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
void OtherEdgesPlain(const uint16_t *col, int y, int y1, int own, int last, Hit &hit)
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
constexpr ReciprocalTable reciprocals{};

// The plain level divides (the tests compare both).
inline bool ReciprocalAllowed() { return cpu::Has(cpu::Level::SSE2); }

inline bool ReciprocalExact(int n, int d)
{
    return ReciprocalAllowed() & (unsigned(n) < unsigned(ReciprocalNumerators)) &
           (unsigned(d - 1) < unsigned(ReciprocalLimit));
}

// n / d where ReciprocalExact(n, d).
inline int ReciprocalQuotient(int n, int d) { return int((uint64_t(n) * reciprocals.m[d]) >> ReciprocalShift); }

// n / d truncated, for n >= 0 and d > 0.
inline int Quotient(int n, int d)
{
    if (ReciprocalExact(n, d)) [[likely]]
        return ReciprocalQuotient(n, d);
    return n / d;
}

// n / d (d > 0) rounded to the nearest integer, ties to even: the same as
// rounding the extended quotient, whose error is far below the 1 / 2d that
// separates any other quotient from a half.
int DivideRoundingToEven(int n, int d)
{
    // Rounding to the nearest, ties to even, is the same on both sides of
    // 0: a negative n rounds as its magnitude does, the sign put back (the
    // least int's magnitude stays out of range and is divided).
    const unsigned sign = unsigned(n >> 31), magnitude = (unsigned(n) ^ sign) - sign;
    if (ReciprocalExact(int(magnitude), d)) [[likely]] {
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
inline int BlendedMean(int area, int len, int mean, int step)
{
    const long long t = static_cast<long long>(len) * (step - mean);
    if (ReciprocalAllowed() & (2 * std::llabs(t) < area)) [[likely]]
        return mean;
    return DivideRoundingToEven((area - len) * mean + len * step, area);
}

// The sum and the largest of v[from..to] (both 0 when to < from); v must
// be readable for 15 bytes past to.
void SumAndMax(const uint8_t *v, int from, int to, int &sum, int &largest)
{
    int n = to - from + 1;
#if defined(KAVR_CPU_X86)
    if (cpu::Has(cpu::Level::SSE2)) {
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

// Byte Channel (0..3, 3 being the next pixel's first byte) of the pixels
// from..to of a 24-bit row.
void ChannelBytesPlain(const uint8_t *row, int channel, int from, int to, uint8_t *out)
{
    const uint8_t *r = row + channel;
    for (int x = from; x <= to; ++x)
        out[x] = r[3 * x];
}

// The overlay's pixels from..to: the picture's where the word is plain, red
// on a dark edge, yellow on a bright one. The edges come as the high bytes
// of the scan row's words (0 plain, else the edge bits).
constexpr uint8_t BrightEdgeByte = LabelBrightEdge >> 8;
static_assert((LabelEdgeMask & 0xFF) == 0, "the edge bits fill the high byte");

void PaintOverlayPlain(const uint8_t *edges, const uint8_t *src, uint8_t *ov, int from, int to)
{
    for (int x = from; x <= to; ++x) {
        const uint8_t w = edges[x];
        const uint8_t edge = w != 0 ? 0xFF : 0, bright = (w & BrightEdgeByte) != 0 ? 0xFF : 0;
        const uint8_t *s = src + 3 * x;
        uint8_t *o = ov + 3 * x;
        const uint8_t b = s[0], g = s[1], r = s[2];
        o[0] = uint8_t(b & ~edge);
        o[1] = uint8_t((g & ~edge) | bright);
        o[2] = uint8_t(r | edge);
    }
}

#if defined(KAVR_CPU_X86)
// The shuffle patterns over 16 pixels (48 bytes, three loads), made once.
struct ShuffleTables {
    // Byte c of pixel i from load k (-1: not in that load), for c = 0..2.
    alignas(16) int8_t pick[3][3][16];
    // Byte j of the 48 takes the flag of pixel j / 3; green sits at j % 3 == 1, red at 2.
    alignas(16) int8_t spread[3][16];
    alignas(16) uint8_t green[3][16], red[3][16];

    static const ShuffleTables &Get()
    {
        static const ShuffleTables tables;
        return tables;
    }

private:
    ShuffleTables()
    {
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 16; ++i) {
                for (int c = 0; c < 3; ++c) {
                    const int j = 3 * i + c - 16 * k; // byte of pixel i within load k
                    pick[c][k][i] = static_cast<int8_t>(j >= 0 && j < 16 ? j : -1);
                }
                const int j = 16 * k + i;
                spread[k][i] = static_cast<int8_t>(j / 3);
                green[k][i] = j % 3 == 1 ? 0xFF : 0;
                red[k][i] = j % 3 == 2 ? 0xFF : 0;
            }
    }
};

// The same two with byte shuffles, sixteen pixels (48 bytes) at a time; the
// rest of a row goes the plain way. Only integer moves: the bytes are the
// plain functions' own.
__attribute__((target("ssse3"))) void ChannelBytesShuffled(const uint8_t *row, int rowBytes, int channel, int from,
                                                           int to, uint8_t *out)
{
    // Loads start at the pixel's first byte, or one later for the byte
    // after the pixel, so that the wanted bytes lie at 0..2 within it.
    const int lift = channel == 3 ? 1 : 0, c = channel - lift;
    const auto &pick = ShuffleTables::Get().pick[c];
    const __m128i p0 = _mm_load_si128(reinterpret_cast<const __m128i *>(pick[0]));
    const __m128i p1 = _mm_load_si128(reinterpret_cast<const __m128i *>(pick[1]));
    const __m128i p2 = _mm_load_si128(reinterpret_cast<const __m128i *>(pick[2]));
    int x = from;
    for (; x + 15 <= to && 3 * x + lift + 48 <= rowBytes; x += 16) {
        const uint8_t *b = row + 3 * x + lift;
        const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b));
        const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 16));
        const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 32));
        const __m128i v = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a0, p0), _mm_shuffle_epi8(a1, p1)),
                                       _mm_shuffle_epi8(a2, p2));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), v);
    }
    ChannelBytesPlain(row, channel, x, to, out);
}

__attribute__((target("ssse3"))) void PaintOverlayShuffled(const uint8_t *edgeBytes, const uint8_t *src, uint8_t *ov,
                                                           int from, int to)
{
    const ShuffleTables &t = ShuffleTables::Get();
    __m128i sp[3], gr[3], rd[3];
    for (int k = 0; k < 3; ++k) {
        sp[k] = _mm_load_si128(reinterpret_cast<const __m128i *>(t.spread[k]));
        gr[k] = _mm_load_si128(reinterpret_cast<const __m128i *>(t.green[k]));
        rd[k] = _mm_load_si128(reinterpret_cast<const __m128i *>(t.red[k]));
    }
    const __m128i zero = _mm_setzero_si128(), brightBit = _mm_set1_epi8(static_cast<char>(BrightEdgeByte));
    int x = from;
    for (; x + 15 <= to; x += 16) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(edgeBytes + x));
        const __m128i edge = _mm_xor_si128(_mm_cmpeq_epi8(w, zero), _mm_set1_epi8(-1));
        const __m128i bright = _mm_cmpeq_epi8(_mm_and_si128(w, brightBit), brightBit);
        const uint8_t *s = src + 3 * x;
        uint8_t *o = ov + 3 * x;
        for (int k = 0; k < 3; ++k) {
            const __m128i e = _mm_shuffle_epi8(edge, sp[k]), b = _mm_shuffle_epi8(bright, sp[k]);
            const __m128i pic = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 16 * k));
            const __m128i v = _mm_or_si128(_mm_andnot_si128(e, pic),
                                           _mm_or_si128(_mm_and_si128(e, rd[k]), _mm_and_si128(b, gr[k])));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 16 * k), v);
        }
    }
    PaintOverlayPlain(edgeBytes, src, ov, x, to);
}
#endif

// The column walk as the level in force allows.
template <class Hit>
void OtherEdges(const uint16_t *col, int y, int y1, int own, Hit &hit)
{
#if defined(KAVR_CPU_X86)
    if (cpu::Has(cpu::Level::AVX2))
        return OtherEdgesAvx2(col, y, y1, own, hit);
    if (cpu::Has(cpu::Level::SSE2))
        return OtherEdgesSse2(col, y, y1, own, own, hit);
#endif
    OtherEdgesPlain(col, y, y1, own, own, hit);
}

void ChannelBytes(const uint8_t *row, int rowBytes, int channel, int from, int to, uint8_t *out)
{
#if defined(KAVR_CPU_X86)
    if (cpu::Has(cpu::Level::SSSE3))
        return ChannelBytesShuffled(row, rowBytes, channel, from, to, out);
#endif
    (void)rowBytes;
    ChannelBytesPlain(row, channel, from, to, out);
}

void PaintOverlay(const uint8_t *edges, const uint8_t *src, uint8_t *ov, int from, int to)
{
#if defined(KAVR_CPU_X86)
    if (cpu::Has(cpu::Level::SSSE3))
        return PaintOverlayShuffled(edges, src, ov, from, to);
#endif
    PaintOverlayPlain(edges, src, ov, from, to);
}

// The least and the largest of each column of three rows, from..to.
void ColumnsOfThree(const uint8_t *g0, const uint8_t *g1, const uint8_t *g2, int from, int to, uint8_t *lo,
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

// One scan row from..to: the edge bits of each word (dark edge: dark with
// some pixel of the 3 x 3 block at least the threshold; bright edge: the
// other way round), whether the pixel is dark (0 or 1), and the step to its
// left neighbour where both words are plain (0 elsewhere). lo3 and hi3 hold
// the least and the largest of each column of three, c the pixels; edges
// gets the words' high bytes. ScanRow also lists, in order, the columns
// after from where the pixel's darkness differs from its left neighbour's.
void ScanRowPlain(const uint8_t *c, const uint8_t *lo3, const uint8_t *hi3, const uint16_t *thresholds,
                  uint16_t *words, uint8_t *dark, uint8_t *step, uint8_t *edges, int from, int to)
{
    for (int x = from; x <= to; ++x) {
        const int v = c[x], T = thresholds[x];
        const int hi = std::max({hi3[x - 1], hi3[x], hi3[x + 1]});
        const int lo = std::min({lo3[x - 1], lo3[x], lo3[x + 1]});
        dark[x] = v < T;
        words[x] = v < T ? (hi >= T ? LabelDarkEdge : 0) : (lo < T ? LabelBrightEdge : 0);
        edges[x] = static_cast<uint8_t>(words[x] >> 8);
    }
    for (int x = from; x <= to; ++x) {
        const int d = std::abs(int(c[x]) - int(c[x - 1]));
        step[x] = (words[x] | words[x - 1]) == 0 ? uint8_t(d) : uint8_t(0);
    }
}

#if defined(KAVR_CPU_X86)
// The vector part of ScanRow (below) with 32 pixels at a time; returns the
// first column it left to the narrower ways. The bytes of a 256-bit pack
// come lane by lane, so packed results are put back in column order.
__attribute__((target("avx2"))) int ScanRowAvx2(const uint8_t *c, const uint8_t *lo3, const uint8_t *hi3,
                                                const uint16_t *thresholds, uint16_t *words, uint8_t *dark,
                                                uint8_t *step, uint8_t *edgeBytes, std::vector<int> &changes,
                                                int from, int to)
{
    const __m256i zero = _mm256_setzero_si256(), ones = _mm256_set1_epi8(-1), lowByte = _mm256_set1_epi16(0xFF);
    __m256i lastEdges = _mm256_set1_epi8(static_cast<char>(from > 0 && words[from - 1] != 0 ? 0x80 : 0));
    __m256i lastDark = zero;
    unsigned firstBlock = ~1u; // the first column has no change to list
    int x = from;
    for (; x + 31 <= to; x += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(c + x));
        const __m256i left = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(c + x - 1));
        const __m256i hi =
            _mm256_max_epu8(_mm256_max_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(hi3 + x - 1)),
                                            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(hi3 + x))),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(hi3 + x + 1)));
        const __m256i lo =
            _mm256_min_epu8(_mm256_min_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(lo3 + x - 1)),
                                            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(lo3 + x))),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(lo3 + x + 1)));
        const __m256i t0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(thresholds + x));
        const __m256i t1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(thresholds + x + 16));
        const __m256i small = _mm256_permute4x64_epi64(
            _mm256_packs_epi16(_mm256_cmpeq_epi16(_mm256_srli_epi16(t0, 8), zero),
                               _mm256_cmpeq_epi16(_mm256_srli_epi16(t1, 8), zero)),
            0xD8);
        const __m256i t = _mm256_permute4x64_epi64(
            _mm256_packus_epi16(_mm256_and_si256(t0, lowByte), _mm256_and_si256(t1, lowByte)), 0xD8);
        const __m256i large = _mm256_xor_si256(small, ones);
        // (a below b: max(a, b) is not a)
        const __m256i vBelow = _mm256_xor_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(v, t), v), ones);
        const __m256i loBelowT = _mm256_xor_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(lo, t), lo), ones);
        const __m256i isDark = _mm256_or_si256(large, vBelow);
        const __m256i hiReaches = _mm256_and_si256(small, _mm256_cmpeq_epi8(_mm256_max_epu8(hi, t), hi));
        const __m256i loBelow = _mm256_or_si256(large, loBelowT);
        const __m256i edges =
            _mm256_or_si256(_mm256_and_si256(_mm256_and_si256(isDark, hiReaches), _mm256_set1_epi8(char(0x80))),
                            _mm256_and_si256(_mm256_andnot_si256(isDark, loBelow), _mm256_set1_epi8(0x40)));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(words + x),
                            _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(edges)), 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(words + x + 16),
                            _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(edges, 1)), 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dark + x), _mm256_and_si256(isDark, _mm256_set1_epi8(1)));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(edgeBytes + x), edges);
        // Each byte's left neighbour: the vector moved up one byte, the
        // last block's top byte coming in.
        const __m256i leftDark = _mm256_alignr_epi8(isDark, _mm256_permute2x128_si256(lastDark, isDark, 0x21), 15);
        lastDark = isDark;
        for (unsigned m = unsigned(_mm256_movemask_epi8(_mm256_xor_si256(isDark, leftDark))) & firstBlock; m != 0;
             m &= m - 1)
            changes.push_back(x + __builtin_ctz(m));
        firstBlock = ~0u;
        const __m256i leftEdges = _mm256_alignr_epi8(edges, _mm256_permute2x128_si256(lastEdges, edges, 0x21), 15);
        lastEdges = edges;
        const __m256i plain = _mm256_cmpeq_epi8(_mm256_or_si256(edges, leftEdges), zero);
        const __m256i d = _mm256_or_si256(_mm256_subs_epu8(v, left), _mm256_subs_epu8(left, v));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(step + x), _mm256_and_si256(d, plain));
    }
    return x;
}
#endif

void ScanRow(const uint8_t *c, const uint8_t *lo3, const uint8_t *hi3, const uint16_t *thresholds, uint16_t *words,
             uint8_t *dark, uint8_t *step, uint8_t *edgeBytes, std::vector<int> &changes, int from, int to)
{
    changes.clear();
    int x = from;
#if defined(KAVR_CPU_X86)
    if (cpu::Has(cpu::Level::AVX2))
        x = ScanRowAvx2(c, lo3, hi3, thresholds, words, dark, step, edgeBytes, changes, from, to);
    const bool sse2 = cpu::Has(cpu::Level::SSE2);
    // Sixteen pixels at a time in bytes: a threshold above 255 makes every
    // pixel dark and no pixel reach it; below, the comparisons are the
    // bytes' own. The left neighbours of the first column come from the
    // words and darkness before it.
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi8(-1), lowByte = _mm_set1_epi16(0xFF);
    __m128i lastEdges = _mm_set1_epi8(static_cast<char>(x > 0 && words[x - 1] != 0 ? 0x80 : 0));
    __m128i lastDark = x > from && dark[x - 1] ? ones : zero;
    unsigned firstBlock = x > from ? ~0u : ~1u; // the first column has no change to list
    auto load = [](const uint8_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); };
    auto below = [&](__m128i a, __m128i b) { return _mm_xor_si128(_mm_cmpeq_epi8(_mm_max_epu8(a, b), a), ones); };
    for (; sse2 && x + 15 <= to; x += 16) {
        const __m128i v = load(c + x), left = load(c + x - 1);
        const __m128i hi = _mm_max_epu8(_mm_max_epu8(load(hi3 + x - 1), load(hi3 + x)), load(hi3 + x + 1));
        const __m128i lo = _mm_min_epu8(_mm_min_epu8(load(lo3 + x - 1), load(lo3 + x)), load(lo3 + x + 1));
        const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(thresholds + x));
        const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(thresholds + x + 8));
        const __m128i small = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_srli_epi16(t0, 8), zero),
                                              _mm_cmpeq_epi16(_mm_srli_epi16(t1, 8), zero));
        const __m128i t = _mm_packus_epi16(_mm_and_si128(t0, lowByte), _mm_and_si128(t1, lowByte));
        const __m128i isDark = _mm_or_si128(_mm_xor_si128(small, ones), below(v, t));
        const __m128i hiReaches = _mm_and_si128(small, _mm_cmpeq_epi8(_mm_max_epu8(hi, t), hi));
        const __m128i loBelow = _mm_or_si128(_mm_xor_si128(small, ones), below(lo, t));
        const __m128i edges = _mm_or_si128(_mm_and_si128(_mm_and_si128(isDark, hiReaches), _mm_set1_epi8(char(0x80))),
                                           _mm_and_si128(_mm_andnot_si128(isDark, loBelow), _mm_set1_epi8(0x40)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(words + x), _mm_unpacklo_epi8(zero, edges));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(words + x + 8), _mm_unpackhi_epi8(zero, edges));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dark + x), _mm_and_si128(isDark, _mm_set1_epi8(1)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(edgeBytes + x), edges);
        const __m128i leftDark = _mm_or_si128(_mm_slli_si128(isDark, 1), _mm_srli_si128(lastDark, 15));
        lastDark = isDark;
        for (unsigned m = unsigned(_mm_movemask_epi8(_mm_xor_si128(isDark, leftDark))) & firstBlock; m != 0; m &= m - 1)
            changes.push_back(x + __builtin_ctz(m));
        firstBlock = ~0u;
        const __m128i leftEdges = _mm_or_si128(_mm_slli_si128(edges, 1), _mm_srli_si128(lastEdges, 15));
        lastEdges = edges;
        const __m128i plain = _mm_cmpeq_epi8(_mm_or_si128(edges, leftEdges), zero);
        const __m128i d = _mm_or_si128(_mm_subs_epu8(v, left), _mm_subs_epu8(left, v));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(step + x), _mm_and_si128(d, plain));
    }
#endif
    const int rest = x;
    ScanRowPlain(c, lo3, hi3, thresholds, words, dark, step, edgeBytes, rest, to);
    for (x = std::max(rest, from + 1); x <= to; ++x)
        if (dark[x] != dark[x - 1])
            changes.push_back(x);
}

// The extent of the words that carry a dot's number: its runs lie within its
// rectangle (Right included; merged dots' rectangles are joined), and the
// bookkeeping extent adds the words taken over from removed dots.
TRect WordExtent(const TDot &d)
{
    TRect r = d.Outrect;
    Extend(r, d.labels_);
    return r;
}

bool TouchesBorder(int x0, int x1, int y) { return (x0 <= 1) | (y <= 1) | (x1 >= 1278) | (y >= 1021); }

// The size rule of the removal: too small, too few interior pixels or too
// ragged (more than five edge pixels per interior pixel).
bool FailsSizeRule(const TDot &d, int minSize)
{
    return d.area + d.edgelen < minSize || d.area < 3 || static_cast<double>(d.edgelen) / d.area > 5;
}

// Labels the run x0..x1 of row y with the dot's number, counting its edge
// and interior pixels. The number replaces whatever number the word held.
// The run lies within the dot's rectangle (Right included), which with the
// bookkeeping extent covers every word of the dot: see WordExtent.
inline __attribute__((always_inline)) void LabelRun(TDot &d, const RowWords &labels, int x0, int x1, int y)
{
    uint16_t *row = labels.Row(y);
    int edges = 0;
#if defined(KAVR_CPU_X86)
    if (cpu::Has(cpu::Level::SSE2)) {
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

// The first x from x up to end whose word, within mask, differs from
// label, or end + 1: a dot's run of words passes eight at a time.
int SkipLabel(const uint16_t *row, int x, int end, int label, uint16_t mask16 = LabelIDMask)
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
inline __attribute__((always_inline)) bool TwoNumbersAtMost(const uint16_t *row, int a, int b, WindowNumbers &w)
{
    const int n1 = LabelID(row[a]);
    int n2 = -1;
#if defined(KAVR_CPU_X86)
    if (cpu::Has(cpu::Level::SSE2)) {
        const __m128i idMask = _mm_set1_epi16(static_cast<short>(LabelIDMask));
        // (one bit per word)
        auto bits = [](__m128i m0, __m128i m1) { return unsigned(_mm_movemask_epi8(_mm_packs_epi16(m0, m1))); };
        const __m128i want1 = Broadcast16(n1);
        // No word's number is all ones until the second number is met.
        __m128i want2 = _mm_set1_epi16(-1);
        for (int c = a; c <= b; c += 16) {
            const __m128i *p = reinterpret_cast<const __m128i *>(row + c);
            const __m128i v0 = _mm_and_si128(_mm_loadu_si128(p), idMask);
            const __m128i v1 = _mm_and_si128(_mm_loadu_si128(p + 1), idMask);
            const unsigned window = 0xFFFFu >> (16 - std::min(b - c + 1, 16)); // the window's lanes
            const unsigned first = bits(_mm_cmpeq_epi16(v0, want1), _mm_cmpeq_epi16(v1, want1)) & window;
            unsigned second = bits(_mm_cmpeq_epi16(v0, want2), _mm_cmpeq_epi16(v1, want2)) & window;
            if (const unsigned rest = window & ~first & ~second) {
                if (n2 >= 0)
                    return false;
                n2 = LabelID(row[c + __builtin_ctz(rest)]);
                want2 = Broadcast16(n2);
                second = bits(_mm_cmpeq_epi16(v0, want2), _mm_cmpeq_epi16(v1, want2)) & window;
                if ((first | second) != window)
                    return false;
            }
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

// Whether a word of row[x0..x1] carries number n (asked only before a merge).
bool NumberWithin(const uint16_t *row, int x0, int x1, int n)
{
    for (int x = x0; x <= x1; ++x)
        if (LabelID(row[x]) == n)
            return true;
    return false;
}

// State of one running detection. The dot list stays in order of creation,
// which is the order of the dot numbers, so "the first dot of the list that
// takes a run" is the lowest number among the dots that take it.
class Detection {
public:
    void Start(RowWords labels, int minSize)
    {
        map_ = labels;
        minSize_ = minSize;
        head_ = tail_ = nullptr;
        open_.clear();
        index_.Clear();
        // prev_ needs no clearing: a number's entry is set when its dot is
        // made and read only for dots of this detection.
    }
    PDot Head() const { return head_; }
    // The first row the rest of the detection can write: a row above all
    // open dots' words and the row above them (a removal reaches one row
    // around a dot's words). Only open dots grow, merge or are removed, and
    // a closed dot's words are only written through an open one. Words
    // written above it all the same (removals that take over one another in
    // one row, the map's own words above the scan that carry a merged
    // number) go back into the map as they are written: see WriteBack.
    int FirstWritableRow() const { return openTop_ - 1; }

    __attribute__((always_inline)) void JoinRun(int x0, int x1, int y, bool dark, int meanStep, int maxStep, int gap)
    {
        // The numbers of the row above within the join window, read once:
        // the lowest-numbered dot among them that takes the run grows by it,
        // and the later ones met within the run's own columns are merged.
        const uint16_t *up = map_.Row(y - 1);
        const int a = std::max(0, x0 - gap), b = std::min(LastMapColumn, x1 + gap);
        // Mostly the window holds one number or two: the lowest-numbered of
        // their dots that may take the run does, and the other one merges
        // into it where it meets the run's own columns.
        WindowNumbers w;
        if (a <= b && TwoNumbersAtMost(up, a, b, w)) {
            // (0 is no dot's number)
            PDot d1 = w.n[0] != 0 ? index_(w.n[0]) : nullptr, d2 = w.n[1] != 0 ? index_(w.n[1]) : nullptr;
            auto takes = [&](PDot d) {
                return d && d->Outrect.Bottom >= y - 1 && d->isblack == dark && x0 <= d->LastLine.x1 + gap &&
                       d->LastLine.x0 - gap <= x1;
            };
            PDot best = takes(d1) ? d1 : nullptr;
            if (takes(d2) && (!best || d2->ID < best->ID))
                best = d2;
            if (!best) {
                NewDot(x0, x1, y, dark, meanStep, maxStep);
                return;
            }
            if (!best->closed)
                Take(*best, x0, x1, y, meanStep, maxStep);
            // The other number merges where it is met within the run's own
            // columns (looked for last: it is seldom asked).
            PDot e = best == d1 ? d2 : d1;
            if (e && e->ID > best->ID && MayMerge(*best, *e, x0, x1, y) &&
                NumberWithin(up, std::max(a, x0), std::min(b, x1), e->ID))
                Merge(*best, *e, y);
            return;
        }
        JoinMixedRun(up, a, b, x0, x1, y, dark, meanStep, maxStep, gap);
    }

private:
    // The rest of JoinRun: a window with three numbers or more.
    __attribute__((noinline)) void JoinMixedRun(const uint16_t *up, int a, int b, int x0, int x1, int y, bool dark,
                                                int meanStep, int maxStep, int gap)
    {
        met_.clear();
        if (++stamp_ == 0) {
            std::fill(std::begin(seen_), std::end(seen_), 0u);
            stamp_ = 1;
        }
        CollectNumbers(up, a, std::min(x0 - 1, b), false);
        CollectNumbers(up, std::max(a, x0), std::min(x1, b), true);
        CollectNumbers(up, std::max(a, x1 + 1), b, false);
        PDot best = nullptr;
        for (const Met &m : met_) {
            PDot d = index_(m.id);
            if (!d || (best && d->ID >= best->ID))
                continue;
            if (d->Outrect.Bottom >= y - 1 && d->isblack == dark && x0 <= d->LastLine.x1 + gap &&
                d->LastLine.x0 - gap <= x1)
                best = d;
        }
        if (best)
            GrowDot(*best, x0, x1, y, meanStep, maxStep);
        else
            NewDot(x0, x1, y, dark, meanStep, maxStep);
    }

public:
    // End of a row: dots without a run in it are closed; small or ragged
    // ones are given to their surroundings (never the first dot of the list).
    void CloseDots()
    {
        size_t keep = 0;
        openTop_ = INT_MAX;
        for (PDot d : open_) {
            if (d->freed_)
                continue; // merged into another dot in this row
            d->LastLine = d->ActLine;
            d->ActLine = TLineExtent{};
            if (d->changed) {
                d->changed = false;
                open_[keep++] = d;
                openTop_ = std::min(openTop_, WordExtent(*d).Top);
                continue;
            }
            const int w = d->Outrect.Right - d->Outrect.Left, h = d->Outrect.Bottom - d->Outrect.Top;
            const int m = std::min(w, h);
            double c = (m / 2.0) * (m / 2.0) * 3.14;
            if (c != 0)
                c = d->area / c;
            if (c > 1)
                c = 1 / c;
            d->radius = c * c;
            d->closed = true;
            if (d == head_)
                continue;
            if (FailsSizeRule(*d, minSize_)) {
                const TRect words = WordExtent(*d);
                AbsorbIn(d, map_, index_);
                // A dot that took over removed dots' words this row can
                // reach above the rows open dots had: see FirstWritableRow.
                WriteBack(std::max(words.Left - 1, 1), std::min(words.Right + 1, 1278), std::max(words.Top - 1, 1),
                          words.Bottom + 1);
                Unlink(d);
            } else
                ++ClosedDotCount;
        }
        open_.resize(keep);
    }

private:
    __attribute__((noinline)) void NewDot(int x0, int x1, int y, bool dark, int meanStep, int maxStep)
    {
        if (ClosedDotCount >= MaxClosedDots || NextDotID >= DetectionIDLimit || x0 < 0 || x1 >= ImageWidth ||
            x1 <= x0 || y < 0 || y >= ImageHeight)
            return;
        PDot d = dotpool::Alloc();
        d->ID = ++NextDotID;
        LabelRun(*d, map_, x0, x1, y);
        d->MinGray = static_cast<uint8_t>(std::min(meanStep, 255));
        d->MaxGray = static_cast<uint8_t>(maxStep);
        d->Outrect = TRect{x0, y, x1 + 1, y};
        d->ActLine = d->LastLine = TLineExtent{x0, x1};
        d->isblack = dark;
        d->changed = true;
        d->border = TouchesBorder(x0, x1, y);
        prev_[d->ID] = tail_;
        (tail_ ? tail_->next : head_) = d;
        tail_ = d;
        index_.Set(d->ID, d);
        open_.push_back(d);
    }

    // An open dot takes the run.
    __attribute__((always_inline)) void Take(TDot &d, int x0, int x1, int y, int meanStep, int maxStep)
    {
        LabelRun(d, map_, x0, x1, y);
        const int len = x1 - x0;
        // The mean step of the run blends into the dot's mean by pixels;
        // the result is a byte, so it is kept within 0..255.
        const int mean =
            d.area > 0 ? BlendedMean(d.area, len, d.MinGray, meanStep) : meanStep;
        d.MinGray = plat::ClampByte(mean);
        d.MaxGray = static_cast<uint8_t>(std::max<int>(d.MaxGray, maxStep));
        d.Outrect.Left = std::min(d.Outrect.Left, x0);
        d.Outrect.Right = std::max(d.Outrect.Right, x1);
        d.Outrect.Bottom = std::max(d.Outrect.Bottom, y);
        if (d.ActLine.x0 == 0 || d.ActLine.x0 > x0)
            d.ActLine.x0 = x0;
        if (d.ActLine.x1 == 0 || d.ActLine.x1 < x1)
            d.ActLine.x1 = x1;
        d.border = d.border | TouchesBorder(x0, x1, y);
        d.changed = true;
    }

    void GrowDot(TDot &d, int x0, int x1, int y, int meanStep, int maxStep)
    {
        if (!d.closed)
            Take(d, x0, x1, y, meanStep, maxStep);
        // Dots later in the list that this run touches in the row above
        // become part of this one, in list order.
        if (met_.size() < 2)
            return;
        merge_.clear();
        for (const Met &m : met_)
            if (m.inRun && m.id > d.ID)
                merge_.push_back(m.id);
        std::sort(merge_.begin(), merge_.end());
        for (int n : merge_) {
            PDot e = index_(n);
            if (e && MayMerge(d, *e, x0, x1, y))
                Merge(d, *e, y);
        }
    }

    // Whether an open dot that a run of d met in the row above joins d.
    static bool MayMerge(const TDot &d, const TDot &e, int x0, int x1, int y)
    {
        return !e.closed && e.Outrect.Bottom >= y - 1 && e.isblack == d.isblack && e.LastLine.x1 >= x0 &&
               e.LastLine.x0 <= x1;
    }

    void Merge(TDot &d, TDot &e, int y)
    {
        d.area += e.area;
        d.edgelen += e.edgelen;
        d.Slur += e.Slur;
        d.Outrect.Left = std::min(d.Outrect.Left, e.Outrect.Left);
        d.Outrect.Top = std::min(d.Outrect.Top, e.Outrect.Top);
        d.Outrect.Right = std::max(d.Outrect.Right, e.Outrect.Right);
        d.Outrect.Bottom = std::max(d.Outrect.Bottom, e.Outrect.Bottom);
        d.LastLine.x0 = std::min(d.LastLine.x0, e.LastLine.x0);
        d.LastLine.x1 = std::max(d.LastLine.x1, e.LastLine.x1);
        d.border = d.border || e.border;
        Extend(d.labels_, e.labels_);

        // e's pixels take d's number: first the runs e received earlier in
        // this row, then the rows above until a row holds none of them.
        const TRect words = WordExtent(e);
        const int c0 = std::max(1, words.Left), c1 = std::min(1278, words.Right);
        auto renumberRow = [&](int row) {
            bool any = false;
            uint16_t *words = map_.Row(row);
            int x = c0;
#if defined(KAVR_CPU_X86)
            if (cpu::Has(cpu::Level::SSE2)) {
                // Eight words at a time, each as the plain loop below leaves it.
                static_assert((LabelIDMask | LabelEdgeMask) == 0xFFFF, "a word is its number and its edge bits");
                const __m128i idMask = _mm_set1_epi16(static_cast<short>(LabelIDMask));
                const __m128i from = Broadcast16(e.ID), to = Broadcast16(d.ID);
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
                if (LabelID(w) == e.ID) {
                    w = static_cast<uint16_t>((w & LabelEdgeMask) | d.ID);
                    any = true;
                }
            }
            return any;
        };
        renumberRow(y);
        for (int row = y - 1; row >= 1; --row) {
            if (!renumberRow(row))
                break;
            // Above the scanned rows the map's own words may carry e's
            // number too; a row already back in the map takes the change.
            WriteBack(c0, c1, row, row);
        }
        Unlink(&e);
    }

    // Words x0..x1 of rows y0..y1 written in the copy go back into the map
    // where their row is back there already.
    void WriteBack(int x0, int x1, int y0, int y1)
    {
        for (int row = y0; row <= std::min(y1, *map_.flushed - 1); ++row) {
            const uint16_t *words = map_.Row(row);
            for (int x = x0; x <= x1; ++x)
                (*map_.map)[x][row] = words[x];
        }
    }

    void Unlink(PDot e)
    {
        PDot p = prev_[e->ID], n = e->next;
        (p ? p->next : head_) = n;
        if (n)
            prev_[n->ID] = p;
        else
            tail_ = p;
        index_.Set(e->ID, nullptr);
        dotpool::Free(e);
    }

    // Adds the numbers (not 0) of up[from..to] to met_, each once per run;
    // inRun marks those met within the run's own columns.
    void CollectNumbers(const uint16_t *up, int from, int to, bool inRun)
    {
        int last = 0;
        for (int x = SkipLabel(up, from, to, 0); x <= to; x = SkipLabel(up, x + 1, to, last)) {
            const int n = LabelID(up[x]);
            if (n == 0 || n == last)
                continue;
            last = n;
            if (seen_[n] != stamp_) {
                seen_[n] = stamp_;
                where_[n] = static_cast<uint32_t>(met_.size());
                met_.push_back(Met{n, inRun});
            } else if (inRun)
                met_[where_[n]].inRun = true;
        }
    }

    struct Met {
        int id;
        bool inRun;
    };
    std::vector<Met> met_;
    uint32_t stamp_ = 0;
    uint32_t seen_[MaxLabelID + 1] = {};
    uint32_t where_[MaxLabelID + 1] = {};
    RowWords map_{nullptr, nullptr, nullptr, nullptr};
    int minSize_ = 0;
    int openTop_ = INT_MAX;
    PDot head_ = nullptr;
    PDot tail_ = nullptr;
    std::vector<PDot> open_;
    std::vector<int> merge_;
    dotindex::Table index_;
    PDot prev_[MaxLabelID + 1] = {};
};

Detection &TheDetection()
{
    static Detection *det = new Detection; // lives for the program; large tables
    return *det;
}

dotindex::Table &ScratchIndex()
{
    static dotindex::Table *table = new dotindex::Table;
    return *table;
}

bool CornerInside(const TRect &r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

bool RectInside(const TRect &outer, const TRect &inner)
{
    return CornerInside(outer, inner.Left, inner.Top) && CornerInside(outer, inner.Right, inner.Bottom);
}

// Appends an inner-dot entry at the end of the owner's list unless the list
// already holds that dot. The numbers held are marked in a table with the
// appender's own stamp, so a long list is not searched per entry.
class InnerListAppender {
public:
    explicit InnerListAppender(TDot &owner) : owner_(owner)
    {
        if (++stamp_ == 0) {
            std::fill(held_.begin(), held_.end(), 0u);
            stamp_ = 1;
        }
        for (PSDotList e = owner.InnerDots; e; e = e->next) {
            tail_ = e;
            if (e->aDot)
                held_[e->aDot->ID] = stamp_;
        }
    }
    void Append(PDot d)
    {
        if (held_[d->ID] == stamp_)
            return;
        PSDotList entry = NewSDotListItem(d, nullptr);
        entry->isInner = true;
        (tail_ ? tail_->next : owner_.InnerDots) = entry;
        tail_ = entry;
        held_[d->ID] = stamp_;
    }

private:
    TDot &owner_;
    PSDotList tail_ = nullptr;
    static inline uint32_t stamp_ = 0;
    static inline std::vector<uint32_t> &held_ = *new std::vector<uint32_t>(65536, 0u);
};

// The area of a dot's rectangle whose words and their upper-left neighbours
// lie inside the map.
void ScanBounds(const TDot &dot, int &x0, int &x1, int &y0, int &y1)
{
    x0 = std::max(dot.Outrect.Left, 1);
    x1 = std::min(dot.Outrect.Right, LastMapColumn);
    y0 = std::max(dot.Outrect.Top, 1);
    y1 = std::min(dot.Outrect.Bottom, LastMapRow);
}

void FindInnerDotsWith(TDot &dot, const TWordMap &labels, const dotindex::Table &find)
{
    struct Candidate {
        int id;
        bool enclosed;
    };
    static std::vector<int> slot(MaxLabelID + 1, -1);
    std::vector<Candidate> cands;
    const int own = dot.ID;
    int x0, x1, y0, y1;
    ScanBounds(dot, x0, x1, y0, y1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const uint16_t w = labels[x][y];
            const int n = LabelID(w);
            if (!IsEdge(w) || n == own)
                continue;
            if (slot[n] < 0) {
                slot[n] = static_cast<int>(cands.size());
                cands.push_back({n, true});
            }
            Candidate &c = cands[slot[n]];
            if (!c.enclosed)
                continue;
            for (const uint16_t v : {labels[x - 1][y - 1], labels[x][y - 1], labels[x - 1][y], w}) {
                const int m = LabelID(v);
                if (m != own && m != n) {
                    c.enclosed = false;
                    break;
                }
            }
        }
    InnerListAppender inner(dot);
    for (const Candidate &c : cands) {
        slot[c.id] = -1;
        if (!c.enclosed)
            continue;
        PDot e = find(c.id);
        if (e && RectInside(dot.Outrect, e->Outrect))
            inner.Append(e);
    }
}

} // namespace

namespace {

template <class Words>
void AbsorbIn(PDot Dot, const Words &Labels, const dotindex::Table &find)
{
    const int id = Dot->ID;
    const TRect r = Dot->Outrect;

    // The absorbing region: the first neighbour of an edge pixel (left,
    // above, right, below) that carries another number.
    int a = 0;
    for (int y = std::max(r.Top, 0); y <= std::min(r.Bottom, LastMapRow) && a == 0; ++y)
        for (int x = std::max(r.Left, 0); x <= std::min(r.Right, LastMapColumn); ++x) {
            const uint16_t w = Labels(x, y);
            if (LabelID(w) != id || !IsEdge(w))
                continue;
            int n = id;
            if (x > 2 && LabelID(Labels(x - 1, y)) != id)
                n = LabelID(Labels(x - 1, y));
            else if (y > 2 && LabelID(Labels(x, y - 1)) != id)
                n = LabelID(Labels(x, y - 1));
            else if (x < 1278 && LabelID(Labels(x + 1, y)) != id)
                n = LabelID(Labels(x + 1, y));
            else if (y < ImageHeight - 2 && LabelID(Labels(x, y + 1)) != id)
                n = LabelID(Labels(x, y + 1));
            if (n != id && n != 0) {
                a = n;
                break;
            }
        }

    // The pixels change hands around the rectangle and wherever the dot's
    // number reaches beyond it (pixels it took over from removed dots).
    const TRect scan = WordExtent(*Dot);
    const int xs = std::max(scan.Left - 1, 1), xe = std::min(scan.Right + 1, 1278);
    const int ys = std::max(scan.Top - 1, 1), ye = std::min(scan.Bottom + 1, ImageHeight - 2);
    PDot A = a ? find(a) : nullptr;
    if (!A) {
        // Nothing around it to take the pixels: they lose the number, so
        // that no word keeps pointing at the removed dot.
        for (int y = ys; y <= ye; ++y)
            for (int x = xs; x <= xe; ++x)
                if (LabelID(Labels(x, y)) == id)
                    Labels(x, y) &= LabelEdgeMask;
        return;
    }

    auto inside = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int m = LabelID(Labels(x + dx, y + dy));
                if (m != a && m != id)
                    return false;
            }
        return true;
    };
    int gainedArea = 0, gainedEdge = 0;
    const auto aWord = static_cast<uint16_t>(a);
    for (int y = ys; y <= ye; ++y)
        for (int x = xs; x <= xe; ++x) {
            uint16_t &w = Labels(x, y);
            const int n = LabelID(w);
            if (!IsEdge(w)) {
                if (n == id) {
                    w = aWord;
                    ++gainedArea;
                }
            } else if (n == id) {
                w = inside(x, y) ? aWord : static_cast<uint16_t>(aWord | LabelEdgeMask);
                ++gainedEdge;
            } else if (n == a && inside(x, y)) {
                w = aWord;
                ++gainedArea;
                --gainedEdge;
            }
        }
    A->area += gainedArea;
    A->edgelen += gainedEdge;
    Extend(A->labels_, TRect{xs, ys, xe, ye});
}

} // namespace

namespace dotdetail {

// The two divisions of detection as it makes them (for the tests).
int RunQuotient(int n, int d) { return Quotient(n, d); }
int RoundedQuotient(int n, int d) { return DivideRoundingToEven(n, d); }
int BlendedMeanStep(int area, int len, int mean, int step) { return BlendedMean(area, len, mean, step); }

// A run's step sum and largest step as detection takes them (for the tests).
void RunStepSumAndMax(const uint8_t *v, int from, int to, int &sum, int &largest)
{
    SumAndMax(v, from, to, sum, largest);
}

// The numbers of a join window as detection reads them, and whether each
// is met within the run's own columns (for the tests).
bool NumbersOfWindow(const uint16_t *row, int a, int b, int x0, int x1, int n[2], bool inRun[2])
{
    WindowNumbers w;
    if (!TwoNumbersAtMost(row, a, b, w))
        return false;
    for (int k = 0; k < 2; ++k) {
        n[k] = w.n[k];
        inRun[k] = (k == 0 || w.n[1] != w.n[0]) && NumberWithin(row, std::max(a, x0), std::min(b, x1), w.n[k]);
    }
    return true;
}

void AbsorbWith(PDot Dot, TWordMap &Labels, const dotindex::Table &find)
{
    AbsorbIn(Dot, ColumnWords{Labels}, find);
}

} // namespace dotdetail

PDot FindDots(const TBitmap &Bitmap, TBitmap &Overlay, TWordMap &Labels, const TWordMap &Thresholds, int Channel,
              int MinSize, int GapWhite, int GapDark, TRect Rect)
{
    // Byte Channel of a pixel; 3 is the byte after it (the next pixel's
    // first byte), which stays inside the row for every scanned column.
    if (Channel < 0 || Channel > 3)
        throw ERangeError();
    if (Overlay.Width() < Bitmap.Width() || Overlay.Height() < Bitmap.Height())
        throw ERangeError();
    ClipRectToBitmap(Bitmap, Rect);
    Rect.Right = std::min(Rect.Right, ImageWidth - 1);
    Rect.Bottom = std::min(Rect.Bottom, ImageHeight - 1);
    NextDotID = 1;
    ClosedDotCount = 0;
    dotpool::NewArena();
    // The scan, its joins, merges and removals read and write the words
    // along rows: they work on a copy that keeps a row's words together,
    // which goes back into the map at the end.
    // (16 words more: short runs are read and written back sixteen words at a time)
    static std::vector<uint16_t> &rowWords =
        *new std::vector<uint16_t>(size_t(WordMapWidth) * WordMapHeight + RowWords::Slack);
    int copied = 0, flushed = 0;
    const RowWords rows{rowWords.data(), &Labels, &copied, &flushed};
    // Rows no later step can write go back into the map while they are
    // still in the cache, in blocks of whole cache lines of a column.
    constexpr int FlushRows = 32;
    auto flushUpTo = [&](int end) {
        for (; flushed + FlushRows <= end; flushed += FlushRows)
            Transpose(rows.Row(flushed), WordMapWidth, FlushRows, WordMapWidth, &Labels[0][flushed], WordMapHeight);
    };
    // The rows above the scan are read when runs join and dots merge.
    copied = std::min(std::max(Rect.Top + 1, 0), WordMapHeight);
    Transpose(&Labels[0][0], WordMapHeight, WordMapWidth, copied, rows.words, WordMapWidth);
    Detection &det = TheDetection();
    det.Start(rows, MinSize);

    const int W = Overlay.Width();
    const int rowEnd = std::min(W - 2, ImageWidth - 1);
    const int xFirst = Rect.Left + 1, xLast = Rect.Right - 2;
    // Per row: the channel's bytes of the rows above, at and below the scan
    // row, the minimum and maximum of each column of three, whether a pixel
    // is dark and the step to its left neighbour where both words are plain.
    const size_t cols = size_t(std::max(Bitmap.Width(), 1)) + 1;
    std::vector<uint8_t> grey[3] = {std::vector<uint8_t>(cols), std::vector<uint8_t>(cols), std::vector<uint8_t>(cols)};
    // (step is read 16 bytes at a time, up to 15 past the last column)
    std::vector<uint8_t> colMin(cols), colMax(cols), dark(cols + 16), step(cols + 16), edgeBytes(cols);
    std::vector<int> changes;
    const int gx0 = xFirst - 1, gx1 = xLast + 1;
    auto greyOf = [&](int row) -> uint8_t * {
        uint8_t *g = grey[row % 3].data();
        ChannelBytes(Bitmap.ScanLine(row), 3 * Bitmap.Width(), Channel, gx0, gx1, g);
        return g;
    };
    if (Rect.Top + 1 <= Rect.Bottom - 3) {
        greyOf(Rect.Top);
        greyOf(Rect.Top + 1);
    }

    // The threshold map keeps a column's words together; the scan runs along
    // rows. Bands of rows are copied out row by row once, so the scan reads
    // one cache line per 16 rows of a column instead of one per pixel.
    constexpr int Band = 16;
    std::vector<uint16_t> band(size_t(Band) * size_t(std::max(xLast + 2, 1)));
    int bandTop = -Band;
    for (int y = Rect.Top + 1; y <= Rect.Bottom - 3; ++y) {
        // The scan writes the row's words xFirst..xLast before anything
        // reads them there: only the words beside them come from the map.
        {
            uint16_t *r = rows.Row(y);
            for (int x = 0; x < std::max(xFirst, 0); ++x)
                r[x] = Labels[x][y];
            for (int x = std::max(xLast + 1, 0); x < WordMapWidth; ++x)
                r[x] = Labels[x][y];
            copied = y + 1;
        }
        if (y >= bandTop + Band) {
            bandTop = y;
            const int x0 = std::max(xFirst, 0);
            if (x0 <= xLast)
                Transpose(&Thresholds[x0][y], WordMapHeight, xLast - x0 + 1, std::min(Band, WordMapHeight - y),
                          band.data() + x0, size_t(xLast + 2));
        }
        const uint16_t *thresholdRow = band.data() + size_t(y - bandTop) * size_t(xLast + 2);
        const uint8_t *g0 = grey[(y - 1) % 3].data(), *g1 = grey[y % 3].data(), *g2 = greyOf(y + 1);
        uint8_t *ov = Overlay.ScanLine(y);
        const uint8_t *src = Bitmap.ScanLine(y);
        uint16_t *labelRow = rows.Row(y);
        ColumnsOfThree(g0, g1, g2, gx0, gx1, colMin.data(), colMax.data());
        // The words of the row: every word the scan reaches is written before
        // any run is joined; joining reads the row above and relabels runs
        // left of the scan, so it sees the same words as pixel by pixel.
        ScanRow(g1, colMin.data(), colMax.data(), thresholdRow, labelRow, dark.data(), step.data(), edgeBytes.data(),
                changes, xFirst, xLast);
        // The overlay shows the picture with dark edges red, bright ones yellow.
        PaintOverlay(edgeBytes.data(), src, ov, xFirst, xLast);
        // Runs of dark or bright pixels; a run takes the steps from its
        // second pixel to the first pixel of the next run.
        changes.push_back(xLast + 1);
        int s = xFirst;
        for (const int e : changes) {
            const uint8_t isDark = dark[s];
            int stepSum = 0, stepMax = 0;
            SumAndMax(step.data(), s + 1, std::min(e, xLast), stepSum, stepMax);
            stepSum *= 10;
            if (e <= xLast)
                det.JoinRun(s, e - 1, y, isDark, Quotient(stepSum, e - s), stepMax, isDark ? GapDark : GapWhite);
            else if (s != W && s <= rowEnd)
                det.JoinRun(s, rowEnd, y, isDark, stepSum / (W - s), stepMax, isDark ? GapDark : GapWhite);
            s = e;
        }
        det.CloseDots();
        // (a dot started in the next row can be removed with the row above it)
        // (at the plain level all rows go back at the end: the tests compare both)
        if (cpu::Has(cpu::Level::SSE2))
            flushUpTo(std::min(det.FirstWritableRow(), y));
    }
    Transpose(rows.Row(flushed), WordMapWidth, copied - flushed, WordMapWidth, &Labels[0][flushed], WordMapHeight);
    return det.Head();
}

bool RowHasID(int ID, int x0, int x1, const TWordMap &Labels, int y)
{
    if (y < 0 || y > LastMapRow)
        return false;
    for (int x = std::max(x0, 0); x <= std::min(x1, LastMapColumn); ++x)
        if (LabelID(Labels[x][y]) == ID)
            return true;
    return false;
}

void AbsorbDot(PDot list, PDot Dot, TWordMap &Labels)
{
    if (!Dot)
        return;
    dotindex::Table &index = ScratchIndex();
    index.Build(list);
    dotdetail::AbsorbWith(Dot, Labels, index);
    index.Clear();
}

PDot RemoveSmallDots(PDot list, TWordMap &Labels, int MinSize)
{
    // Every test sees the counts as the absorptions before it left them, and
    // every absorption sees the whole list: the dots go only at the end.
    dotindex::Table &index = ScratchIndex();
    index.Build(list);
    std::vector<PDot> removed;
    for (PDot d = list; d; d = d->next)
        if (FailsSizeRule(*d, MinSize)) {
            dotdetail::AbsorbWith(d, Labels, index);
            removed.push_back(d);
        }
    index.Clear();
    if (removed.empty())
        return list;
    PDot head = nullptr, tail = nullptr;
    size_t k = 0;
    for (PDot d = list; d;) {
        PDot n = d->next;
        if (k < removed.size() && removed[k] == d) {
            ++k;
            dotpool::Free(d);
        } else {
            (tail ? tail->next : head) = d;
            tail = d;
        }
        d = n;
    }
    if (tail)
        tail->next = nullptr;
    return head;
}

void FindInnerDots(PDot list, PDot Dot, const TWordMap &Labels)
{
    if (!Dot)
        return;
    dotindex::Table &index = ScratchIndex();
    index.Build(list);
    FindInnerDotsWith(*Dot, Labels, index);
    index.Clear();
}

void MarkInnerDots(PDot list, const TWordMap &Labels)
{
    dotindex::Table &index = ScratchIndex();
    index.Build(list);
    for (PDot d = list; d; d = d->next)
        FindInnerDotsWith(*d, Labels, index);
    index.Clear();
}

void MarkInnerDotsOpen(PDot list, const TWordMap &Labels)
{
    // Every dot found inside another one is searched as well, so searching
    // the dots in list order gives the same lists as searching the enclosed
    // ones first. A dot's rectangle is read column by column, as the map
    // lies in memory; each number keeps the first place it has along the
    // rows, and the numbers are taken in that order, as a row-by-row reading
    // meets them.
    dotindex::Table &index = ScratchIndex();
    index.Build(list);
    static std::vector<uint32_t> first(MaxLabelID + 1, UINT32_MAX);
    std::vector<int> found;
    for (PDot d = list; d; d = d->next) {
        if (d->IDSearch)
            continue;
        DisposeSDotList(d->InnerDots);
        d->InnerDots = nullptr;
        d->IDSearch = true;
        int x0, x1, y0, y1;
        ScanBounds(*d, x0, x1, y0, y1);
        const int own = d->ID;
        for (int x = x0; x <= x1; ++x) {
            const uint16_t *col = Labels[x];
            auto hit = [&](int y, int n) {
                const uint32_t key = uint32_t(y) * WordMapWidth + uint32_t(x);
                if (first[n] == UINT32_MAX)
                    found.push_back(n);
                if (key < first[n])
                    first[n] = key;
            };
            OtherEdges(col, y0, y1, own, hit);
        }
        std::sort(found.begin(), found.end(), [](int a, int b) { return first[a] < first[b]; });
        InnerListAppender inner(*d);
        for (int n : found) {
            first[n] = UINT32_MAX;
            PDot e = index(n);
            if (e && RectInside(d->Outrect, e->Outrect))
                inner.Append(e);
        }
        found.clear();
    }
    index.Clear();
}
