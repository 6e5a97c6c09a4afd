// The ink separation four pixels at a time for processors with AVX2. The
// plain loop works in extended precision and takes a power of ten per
// pixel; here the densities and powers are doubles, and a byte is written
// only where the double result decides it: where it lies within a bound
// far above the double's possible error from a rounding or test boundary,
// the pixel is taken by the plain loop's own function, so every byte equals
// the plain loop's. The density sums are each row's in double precision,
// added in extended precision: they differ from the plain loop's running
// sums by rounding alone.
#include "Myimage_InkModel.h"
#include "CpuLevel.h"

#if defined(KAVR_CPU_X86)
#include <cstring>
#include <immintrin.h>

// Everything included above keeps the baseline instruction set; the
// functions below are built for AVX2 (SeparateInkChannel calls them only
// where cpu::Has(AVX2)).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace inkmodel {
namespace {

// How near a boundary a double result is left to the exact functions.
// Densities: a pixel's ink density sums three model densities (each rounded
// to double from extended precision) times coefficients below 1 and a scale
// below 5.4, in three roundings, so its double lies within 5e-15 of the
// pixel's summed model densities (their sum being at most 45) from the
// extended one; the neutral test's bounds, 0.7 and 1.3 times magenta, add
// one rounding more. Powers: Pow10Neg is within 1e-13 of 10^-x, relative,
// so with the density's error 255 x 10^-x (and the key's weighted sum of
// three such) is within 2e-10 of the exact level. The bounds below are far
// wider and still leave only about one pixel in five million undecided.
constexpr double UndecidedLevel = 1e-7;         // of 255 x transmittance from the middle between two bytes
constexpr double UndecidedDensityShare = 1e-12; // of the summed model densities, from a bound of the neutral test
// Beyond this density every transmittance is below 1e-40: no byte and no
// weighted sum of three changes, and 2^-133 stays a normal double.
constexpr double DensityCeiling = 40;

// The model's tables and coefficients in double precision.
struct Tables {
    alignas(32) double model[3][256];
    alignas(32) double raw[256];
    double mb, cb, cg, yg, mr;
    explicit Tables(const DensityModel &dm)
    {
        for (int v = 0; v < 256; ++v) {
            for (int k = 0; k < 3; ++k)
                model[k][v] = double(dm.model[k][v]);
            raw[v] = double(dm.raw[v]);
        }
        mb = double(dm.mb);
        cb = double(dm.cb);
        cg = double(dm.cg);
        yg = double(dm.yg);
        mr = double(dm.mr);
    }
};

// 10^-x for 0 <= x <= DensityCeiling, within 1e-13 relative: 2^t with
// t = -x log2(10) split into a whole n and a fraction |f| <= 1/2, e^(f ln 2)
// by its Taylor series to the 11th power (remainder below 7e-15, summed in
// pairs so that the terms do not wait for each other), times 2^n through the
// exponent bits.
inline __m256d Pow10Neg(__m256d x)
{
    const __m256d t = _mm256_mul_pd(x, _mm256_set1_pd(-3.321928094887362347870319429489390175864831393));
    const __m256d n = _mm256_round_pd(t, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d y = _mm256_mul_pd(_mm256_sub_pd(t, n), _mm256_set1_pd(0.6931471805599453094172321214581765680755));
    const auto pair = [&](double a, double b) { return _mm256_add_pd(_mm256_set1_pd(a), _mm256_mul_pd(_mm256_set1_pd(b), y)); };
    const __m256d y2 = _mm256_mul_pd(y, y), y4 = _mm256_mul_pd(y2, y2), y8 = _mm256_mul_pd(y4, y4);
    // 1/k! for k = 0..11, as pairs, quads and the rest.
    const __m256d p01 = pair(1.0, 1.0), p23 = pair(1.0 / 2, 1.0 / 6), p45 = pair(1.0 / 24, 1.0 / 120),
                  p67 = pair(1.0 / 720, 1.0 / 5040), p89 = pair(1.0 / 40320, 1.0 / 362880),
                  p1011 = pair(1.0 / 3628800, 1.0 / 39916800);
    const __m256d q0 = _mm256_add_pd(p01, _mm256_mul_pd(p23, y2)), q1 = _mm256_add_pd(p45, _mm256_mul_pd(p67, y2)),
                  q2 = _mm256_add_pd(p89, _mm256_mul_pd(p1011, y2));
    const __m256d p = _mm256_add_pd(_mm256_add_pd(q0, _mm256_mul_pd(q1, y4)), _mm256_mul_pd(q2, y8));
    const __m256i e = _mm256_slli_epi64(
        _mm256_add_epi64(_mm256_cvtepi32_epi64(_mm256_cvtpd_epi32(n)), _mm256_set1_epi64x(1023)), 52);
    return _mm256_mul_pd(p, _mm256_castsi256_pd(e));
}

// The transmittance of densities: 1 at and below 0.
inline __m256d TransmittanceOf(__m256d density)
{
    const __m256d x = _mm256_min_pd(_mm256_max_pd(density, _mm256_setzero_pd()), _mm256_set1_pd(DensityCeiling));
    return Pow10Neg(x);
}

inline __m256d Abs(__m256d v)
{
    return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v);
}

// Whether |a - b| < bound, per lane.
inline __m256d Near(__m256d a, __m256d b, __m256d bound)
{
    return _mm256_cmp_pd(Abs(_mm256_sub_pd(a, b)), bound, _CMP_LT_OQ);
}

// 255 x transmittance rounded to bytes (in the low byte of each 32-bit
// lane), with the lanes whose level lies too near the middle between two
// bytes marked in undecided.
inline __m128i Bytes(__m256d transmittance, __m256d &undecided)
{
    const __m256d level = _mm256_mul_pd(transmittance, _mm256_set1_pd(255));
    const __m256d fraction = _mm256_sub_pd(level, _mm256_floor_pd(level));
    undecided = _mm256_or_pd(undecided, Near(fraction, _mm256_set1_pd(0.5), _mm256_set1_pd(UndecidedLevel)));
    return _mm256_cvtpd_epi32(_mm256_round_pd(level, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
}

inline double Total(__m256d v)
{
    alignas(32) double lanes[4];
    _mm256_store_pd(lanes, v);
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

// table[index] per lane. (The masked form: the plain one leaves its source
// register unset, which GCC 12 warns about.)
inline __m256d Gather(const double *table, __m128i index)
{
    return _mm256_mask_i32gather_pd(_mm256_setzero_pd(), table, index, _mm256_castsi256_pd(_mm256_set1_epi64x(-1)), 8);
}

// The first twelve bytes of v at p.
inline void StorePixels(uint8_t *p, __m128i v)
{
    _mm_storel_epi64(reinterpret_cast<__m128i *>(p), v);
    const uint32_t last = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
    std::memcpy(p + 8, &last, 4);
}

// Which byte of each of four pixels (12 bytes) goes into each 32-bit lane.
inline __m128i Channel(__m128i pixels, int k)
{
    const __m128i pick = _mm_setr_epi8(char(k), -1, -1, -1, char(k + 3), -1, -1, -1, char(k + 6), -1, -1, -1,
                                       char(k + 9), -1, -1, -1);
    return _mm_shuffle_epi8(pixels, pick);
}

// The outputs of one row: the image rows of the inks (0 yellow, 1 magenta,
// 2 cyan) and of the key (3), null where not wanted.
struct RowOut {
    uint8_t *d[4];
};

template <bool Sums>
void SeparateRow(const DensityModel &dm, const Tables &tb, const uint8_t *s, RowOut out, int w, bool linear,
                 SeparationSums &sums)
{
    const __m256d mb = _mm256_set1_pd(tb.mb), cb = _mm256_set1_pd(tb.cb), cg = _mm256_set1_pd(tb.cg),
                  yg = _mm256_set1_pd(tb.yg), mr = _mm256_set1_pd(tb.mr);
    const __m256d ys = _mm256_set1_pd(YellowScale), ms = _mm256_set1_pd(MagentaScale),
                  cs = _mm256_set1_pd(CyanScale);
    const __m256d half = _mm256_set1_pd(0.5), one = _mm256_set1_pd(1);
    // Four bytes into the twelve of four pixels: an ink's byte into its own
    // channel with 255 in the two others, the key's into all three.
    __m128i spread[4], white[4];
    for (int k = 0; k < 4; ++k) {
        alignas(16) int8_t index[16], fill[16];
        for (int j = 0; j < 16; ++j) {
            const bool own = j < 12 && (k == 3 || j % 3 == k);
            index[j] = own ? int8_t(j / 3) : int8_t(-1);
            fill[j] = own || j >= 12 ? 0 : int8_t(-1);
        }
        spread[k] = _mm_load_si128(reinterpret_cast<const __m128i *>(index));
        white[k] = _mm_load_si128(reinterpret_cast<const __m128i *>(fill));
    }
    __m256d rawSum = _mm256_setzero_pd(), inkSum[3] = {rawSum, rawSum, rawSum}, leastSum = rawSum;
    const bool key = out.d[3] != nullptr;
    bool ink[3];
    for (int k = 0; k < 3; ++k)
        ink[k] = out.d[k] != nullptr;
    // Which inks' transmittances the pixels need: their own images' and,
    // without Linear, the key's (for its neutral pixels only).
    const bool anyInk = ink[0] || ink[1] || ink[2];
    int x = 0;
    for (; x + 4 <= w; x += 4, s += 12) {
        uint64_t lo;
        uint32_t hi;
        std::memcpy(&lo, s, 8);
        std::memcpy(&hi, s + 8, 4);
        const __m128i pixels = _mm_set_epi64x(int64_t(hi), int64_t(lo));
        const __m128i ib = Channel(pixels, 0), ig = Channel(pixels, 1), ir = Channel(pixels, 2);
        const __m256d db = Gather(tb.model[0], ib);
        const __m256d dg = Gather(tb.model[1], ig);
        const __m256d dr = Gather(tb.model[2], ir);
        if (Sums)
            rawSum = _mm256_add_pd(rawSum, _mm256_add_pd(_mm256_add_pd(Gather(tb.raw, ib), Gather(tb.raw, ig)),
                                                          Gather(tb.raw, ir)));
        // As DensityModel::Inks, in the same order of operations.
        const __m256d inks[3] = {
            _mm256_mul_pd(_mm256_sub_pd(_mm256_sub_pd(db, _mm256_mul_pd(mb, dg)), _mm256_mul_pd(cb, dr)), ys),
            _mm256_mul_pd(_mm256_sub_pd(_mm256_sub_pd(dg, _mm256_mul_pd(cg, dr)), _mm256_mul_pd(yg, db)), ms),
            _mm256_mul_pd(_mm256_sub_pd(dr, _mm256_mul_pd(mr, dg)), cs)};
        __m256d t[3];
        bool haveT[3] = {false, false, false};
        const auto transmittance = [&](int k) {
            if (!haveT[k]) {
                t[k] = TransmittanceOf(inks[k]);
                haveT[k] = true;
            }
            return t[k];
        };
        // Bytes and undecided lanes of each output.
        __m128i bytes[4];
        int exact[4] = {0, 0, 0, 0};
        if (anyInk) {
            for (int k = 0; k < 3; ++k)
                if (ink[k]) {
                    __m256d undecided = _mm256_setzero_pd();
                    bytes[k] = Bytes(transmittance(k), undecided);
                    exact[k] = _mm256_movemask_pd(undecided);
                }
            if (Sums) {
                inkSum[0] = _mm256_add_pd(inkSum[0], dr);
                inkSum[1] = _mm256_add_pd(inkSum[1], dg);
                inkSum[2] = _mm256_add_pd(inkSum[2], db);
            }
        }
        if (key) {
            const __m256d Y = inks[0], M = inks[1], C = inks[2];
            __m256d undecided = _mm256_setzero_pd();
            __m256d k;
            if (linear) {
                k = TransmittanceOf(_mm256_max_pd(_mm256_max_pd(Y, M), C));
            } else {
                // ValuesWithinTolerance: all three above 0.5, or yellow and
                // cyan strictly within 0.7 and 1.3 times magenta.
                const __m256d lo = _mm256_mul_pd(_mm256_set1_pd(0.7), M), hi = _mm256_mul_pd(_mm256_set1_pd(1.3), M);
                const __m256d dense = _mm256_and_pd(
                    _mm256_and_pd(_mm256_cmp_pd(Y, half, _CMP_GT_OQ), _mm256_cmp_pd(M, half, _CMP_GT_OQ)),
                    _mm256_cmp_pd(C, half, _CMP_GT_OQ));
                const __m256d within = _mm256_and_pd(
                    _mm256_and_pd(_mm256_cmp_pd(Y, lo, _CMP_GT_OQ), _mm256_cmp_pd(Y, hi, _CMP_LT_OQ)),
                    _mm256_and_pd(_mm256_cmp_pd(C, lo, _CMP_GT_OQ), _mm256_cmp_pd(C, hi, _CMP_LT_OQ)));
                const __m256d neutral = _mm256_or_pd(dense, within);
                // (A pixel of white paper, all densities 0, is decided exactly.)
                const __m256d e = _mm256_mul_pd(_mm256_add_pd(_mm256_add_pd(db, dg), dr),
                                                _mm256_set1_pd(UndecidedDensityShare));
                undecided = _mm256_or_pd(_mm256_or_pd(_mm256_or_pd(Near(Y, half, e), Near(M, half, e)),
                                                      _mm256_or_pd(Near(C, half, e), Near(Y, lo, e))),
                                         _mm256_or_pd(_mm256_or_pd(Near(Y, hi, e), Near(C, lo, e)), Near(C, hi, e)));
                if (_mm256_movemask_pd(neutral) == 0) {
                    k = one; // white everywhere: no power needed
                } else {
                    const __m256d weighted = _mm256_add_pd(
                        _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(KeyWeights[0]), transmittance(0)),
                                      _mm256_mul_pd(_mm256_set1_pd(KeyWeights[1]), transmittance(1))),
                        _mm256_mul_pd(_mm256_set1_pd(KeyWeights[2]), transmittance(2)));
                    k = _mm256_blendv_pd(one, weighted, neutral);
                }
            }
            bytes[3] = Bytes(k, undecided);
            exact[3] = _mm256_movemask_pd(undecided);
            if (Sums)
                leastSum = _mm256_add_pd(leastSum, _mm256_min_pd(_mm256_min_pd(db, dg), dr));
        }
        // Every byte is worked out before any is written: an output may be the source.
        for (int k = 0; k < 4; ++k)
            if (out.d[k] && exact[k]) {
                alignas(16) int32_t b[4];
                _mm_store_si128(reinterpret_cast<__m128i *>(b), bytes[k]);
                for (int i = 0; i < 4; ++i)
                    if (exact[k] & (1 << i))
                        b[i] = k < 3 ? InkByte(dm, s + 3 * i, k) : KeyByte(dm, s + 3 * i, linear);
                bytes[k] = _mm_load_si128(reinterpret_cast<const __m128i *>(b));
            }
        for (int k = 0; k < 4; ++k) {
            if (!out.d[k])
                continue;
            const __m128i four = _mm_packus_epi16(_mm_packs_epi32(bytes[k], bytes[k]), bytes[k]); // bytes 0..3
            const __m128i pixels12 = _mm_or_si128(_mm_shuffle_epi8(four, spread[k]), white[k]);
            StorePixels(out.d[k], pixels12);
            out.d[k] += 12;
        }
    }
    sums.raw += Total(rawSum);
    for (int k = 0; k < 3; ++k)
        sums.ink[k] += Total(inkSum[k]);
    sums.least += Total(leastSum);
    // The last pixels of a row whose width is no multiple of four.
    for (; x < w; ++x, s += 3) {
        const long double db = dm.model[0][s[0]], dg = dm.model[1][s[1]], dr = dm.model[2][s[2]];
        sums.raw += dm.raw[s[0]];
        sums.raw += dm.raw[s[1]];
        sums.raw += dm.raw[s[2]];
        uint8_t v[4];
        for (int k = 0; k < 4; ++k)
            if (out.d[k])
                v[k] = k < 3 ? InkByte(dm, s, k) : KeyByte(dm, s, linear);
        for (int k = 0; k < 4; ++k) {
            if (!out.d[k])
                continue;
            if (k == 3) {
                myimage::PutGray(out.d[k], v[k]);
            } else {
                out.d[k][0] = out.d[k][1] = out.d[k][2] = 255;
                out.d[k][k] = v[k];
            }
            out.d[k] += 3;
        }
        if (anyInk) {
            sums.ink[0] += dr;
            sums.ink[1] += dg;
            sums.ink[2] += db;
        }
        if (key)
            sums.least += std::min({db, dg, dr});
    }
}

} // namespace

void SeparateAvx2(const DensityModel &dm, const TBitmap &Source, TBitmap *const (&Dest)[4], int w, int h, bool linear,
                  SeparationSums *sums)
{
    const Tables tb(dm);
    SeparationSums none;
    for (int y = 0; y < h; ++y) {
        RowOut out;
        for (int k = 0; k < 4; ++k)
            out.d[k] = Dest[k] ? Dest[k]->ScanLine(y) : nullptr;
        if (sums)
            SeparateRow<true>(dm, tb, Source.ScanLine(y), out, w, linear, *sums);
        else
            SeparateRow<false>(dm, tb, Source.ScanLine(y), out, w, linear, none);
    }
}

} // namespace inkmodel

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
