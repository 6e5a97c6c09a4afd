// The grey sums of the pixels the vector walks of the counting pass mark,
// taken along the image rows (the walks themselves go down the label map's
// columns). At the AVX2 level all rows of a dot go in one call, else row by
// row with the plain integer sums; both give the sums of the plain loop.
#include "Analyze_DotMeasurePasses.h"
#if defined(KAVR_CPU_X86)
#include <algorithm>
#include <immintrin.h>

namespace dotmeasure {

namespace {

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

// The 32-pixel step takes four pixels from each 128-bit half of a load
// (from byte 0 of the half, or byte 4): the low eight bytes of the shuffle
// hold the two other channels of the four pixels side by side, the high
// eight their channel `ch` and a zero, so that one product by ones adds the
// pairs and widens the single bytes to 16 bits at once.
struct QuadShuffles {
    alignas(16) uint8_t m[3][2][16]; // [channel][offset 0 or 4][byte]
    constexpr QuadShuffles() : m{}
    {
        for (int ch = 0; ch < 3; ++ch)
            for (int o = 0; o < 2; ++o)
                for (int j = 0; j < 4; ++j) {
                    const int at = 4 * o + 3 * j;
                    m[ch][o][2 * j] = uint8_t(at + (ch == 0 ? 1 : 0));
                    m[ch][o][2 * j + 1] = uint8_t(at + (ch == 2 ? 1 : 2));
                    m[ch][o][8 + 2 * j] = uint8_t(at + ch);
                    m[ch][o][8 + 2 * j + 1] = 0x80;
                }
    }
};
constexpr QuadShuffles Quads;

template <int Ch, bool Above>
__attribute__((target("avx2"))) void MaskedRowsAvx2Body(const uint8_t *p0, std::ptrdiff_t stride, const uint8_t *bits0,
                                                        int n, int rows, const int16_t *from, const int16_t *to,
                                                        int level, uint64_t &gs, uint64_t &g2, uint64_t &above)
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
    // Thirty-two pixels a step in 256 bits, four loads of two 128-bit
    // halves, four pixels each: the 16-bit lanes of the sums hold pixels
    // 0-7 and 16-23 (lo), 8-15 and 24-31 (hi), the order in which the marks
    // widen to 16 bits, so that no mask crosses the halves.
    const __m256i zero2 = _mm256_setzero_si256();
    const __m256i third2 = _mm256_set1_epi16(21846), ones82 = _mm256_set1_epi8(1);
    // A channel byte above the level: its 16-bit value greater than the
    // level (-1 .. 254 here).
    const __m256i level16 = _mm256_set1_epi16(static_cast<short>(std::clamp(level, -1, 255)));
    const __m128i quad0 = _mm_load_si128(reinterpret_cast<const __m128i *>(Quads.m[Ch][0]));
    const __m256i quad = _mm256_broadcastsi128_si256(quad0);
    // The last load of a step starts four bytes early in its upper half, so
    // that it reads no byte past the step's 96.
    const __m256i quadLast = _mm256_inserti128_si256(
        _mm256_castsi128_si256(quad0), _mm_load_si128(reinterpret_cast<const __m128i *>(Quads.m[Ch][1])), 1);
    // Byte i of a step is pixel i: the last step of a row goes back to end
    // at the row's end, its pixels before `from` dropped.
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m256i index2 = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                            21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    // The 16-bit grey lanes: a step adds at most 2 x 255 to a lane, so 128
    // steps fit (128 x 510 < 2^16); a row takes at most n / 32 + 2 steps
    // (40 of 32 and one more; two of 16 below 32), so the lanes go into the
    // 64-bit sums after every rowsPerFold rows, and after the last. The
    // 32-bit square lanes take at most 2 x 2 x 255^2 a step, far below 2^32
    // over 128 steps.
    const int rowsPerFold = 128 / (n / 32 + 2);
    // (the count above the level of the 32-pixel steps in 16-bit lanes too,
    // at most two a step)
    __m128i gAcc = zero, g2Acc = zero, aAcc = zero;
    __m256i gAcc2 = zero2, g2Acc2 = zero2, aAcc2 = zero2;
    __m256i gTotal = zero2, g2Total = zero2, aTotal = zero2;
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
        auto quads = [&](int lo, int hi, __m256i shuffle) __attribute__((target("avx2"))) {
            const __m256i v = _mm256_loadu2_m128i(reinterpret_cast<const __m128i_u *>(q + hi),
                                                  reinterpret_cast<const __m128i_u *>(q + lo));
            return _mm256_maddubs_epi16(_mm256_shuffle_epi8(v, shuffle), ones82);
        };
        // Pixels 0-3 | 16-19, 4-7 | 20-23, 8-11 | 24-27, 12-15 | 28-31.
        const __m256i a = quads(0, 48, quad), b = quads(12, 60, quad);
        const __m256i c = quads(24, 72, quad), d = quads(36, 80, quadLast);
        const __m256i oneLo = _mm256_unpackhi_epi64(a, b), oneHi = _mm256_unpackhi_epi64(c, d);
        const __m256i sLo = _mm256_add_epi16(_mm256_unpacklo_epi64(a, b), oneLo);
        const __m256i sHi = _mm256_add_epi16(_mm256_unpacklo_epi64(c, d), oneHi);
        const __m256i mLo = _mm256_unpacklo_epi8(m8, m8), mHi = _mm256_unpackhi_epi8(m8, m8);
        const __m256i gLo = _mm256_and_si256(_mm256_mulhi_epu16(sLo, third2), mLo);
        const __m256i gHi = _mm256_and_si256(_mm256_mulhi_epu16(sHi, third2), mHi);
        gAcc2 = _mm256_add_epi16(gAcc2, _mm256_add_epi16(gLo, gHi));
        g2Acc2 = _mm256_add_epi32(g2Acc2, _mm256_add_epi32(_mm256_madd_epi16(gLo, gLo), _mm256_madd_epi16(gHi, gHi)));
        if (Above)
            aAcc2 = _mm256_sub_epi16(_mm256_sub_epi16(aAcc2, _mm256_and_si256(_mm256_cmpgt_epi16(oneLo, level16), mLo)),
                                     _mm256_and_si256(_mm256_cmpgt_epi16(oneHi, level16), mHi));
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
        // Steps without a marked pixel add nothing: a ragged dot's long
        // rectangle is mostly such steps, and those outside the row's
        // marked span are not taken. Any step may cover unmarked pixels,
        // as long as it covers no pixel twice.
        int i = from ? from[r] : 0;
        const int end = to ? to[r] : n;
        for (; i + 32 <= n && i < end; i += 32)
            if (const __m256i m = marks2(i); !_mm256_testz_si256(m, m))
                step2(p + 3 * i, m);
        if (i < end) {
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
        if ((r + 1) % rowsPerFold != 0 && r + 1 < rows)
            continue;
        // The lanes into the 64-bit sums.
        const __m256i g16 = _mm256_add_epi16(gAcc2, _mm256_zextsi128_si256(gAcc));
        const __m256i g32 = _mm256_add_epi32(_mm256_unpacklo_epi16(g16, zero2), _mm256_unpackhi_epi16(g16, zero2));
        gTotal = _mm256_add_epi64(gTotal, _mm256_add_epi64(_mm256_unpacklo_epi32(g32, zero2),
                                                           _mm256_unpackhi_epi32(g32, zero2)));
        const __m256i s32 = _mm256_add_epi32(g2Acc2, _mm256_zextsi128_si256(g2Acc));
        g2Total = _mm256_add_epi64(g2Total, _mm256_add_epi64(_mm256_unpacklo_epi32(s32, zero2),
                                                             _mm256_unpackhi_epi32(s32, zero2)));
        const __m256i a32 = _mm256_madd_epi16(aAcc2, _mm256_set1_epi16(1));
        aTotal = _mm256_add_epi64(aTotal, _mm256_add_epi64(_mm256_unpacklo_epi32(a32, zero2),
                                                           _mm256_unpackhi_epi32(a32, zero2)));
        gAcc = g2Acc = zero;
        gAcc2 = g2Acc2 = aAcc2 = zero2;
    }
    alignas(32) uint64_t g64[4], s64[4], a64[4];
    _mm256_store_si256(reinterpret_cast<__m256i *>(g64), gTotal);
    _mm256_store_si256(reinterpret_cast<__m256i *>(s64), g2Total);
    _mm256_store_si256(reinterpret_cast<__m256i *>(a64), _mm256_add_epi64(aTotal, _mm256_zextsi128_si256(aAcc)));
    gs += g64[0] + g64[1] + g64[2] + g64[3];
    g2 += s64[0] + s64[1] + s64[2] + s64[3];
    above += a64[0] + a64[1] + a64[2] + a64[3];
}

// The grey sums of `rows` image rows from p0 (stride apart) over n pixels,
// row r marked by bit r % 8 of the bytes at bits0 + (r / 8) n.
void MaskedRowsAvx2(int ch, const uint8_t *p0, std::ptrdiff_t stride, const uint8_t *bits0, int n, int rows,
                    const int16_t *from, const int16_t *to, int level, uint64_t &gs, uint64_t &g2, uint64_t &above)
{
    // (no byte lies above a level of 255: the steps skip the count)
    const bool counts = level < 255;
    auto body = ch == 0   ? (counts ? MaskedRowsAvx2Body<0, true> : MaskedRowsAvx2Body<0, false>)
                : ch == 1 ? (counts ? MaskedRowsAvx2Body<1, true> : MaskedRowsAvx2Body<1, false>)
                          : (counts ? MaskedRowsAvx2Body<2, true> : MaskedRowsAvx2Body<2, false>);
    body(p0, stride, bits0, n, rows, from, to, level, gs, g2, above);
}


} // namespace

void MarkedRowSums(int channel, const uint8_t *row0, std::ptrdiff_t stride, const uint8_t *bits, int n, int rows,
                   int level, uint64_t &gs, uint64_t &g2, uint64_t &above, const int16_t *from, const int16_t *to)
{
    if (cpu::Has(cpu::Level::AVX2)) {
        MaskedRowsAvx2(channel, row0, stride, bits, n, rows, from, to, level, gs, g2, above);
        return;
    }
    for (int r = 0; r < rows; ++r) {
        const int a = from ? from[r] : 0, b = to ? to[r] : n;
        if (a >= b)
            continue;
        uint32_t rowGs = 0, rowG2 = 0, rowAbove = 0;
        MaskedRowPlain(channel, row0 + r * stride + 3 * a, bits + std::size_t(r / 8) * n + a, b - a, r % 8, level,
                       rowGs, rowG2, rowAbove);
        gs += rowGs;
        g2 += rowG2;
        above += rowAbove;
    }
}

} // namespace dotmeasure

#endif
