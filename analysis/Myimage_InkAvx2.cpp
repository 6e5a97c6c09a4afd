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
// Densities: a pixel's ink density sums at most three model densities
// (each at most 15, rounded to double from extended precision) times their
// coefficients and a scale below 5.4, so its double lies within 2e-13 of
// the extended one. Powers: Pow10Neg is within 1e-13 of 10^-x, relative, so
// with the density's error 255 x 10^-x (and the key's weighted sum of three
// such) is within 2e-10 of the exact level. The bounds below are far wider
// and still leave only about one pixel in five million undecided.
constexpr double UndecidedLevel = 1e-7;   // of 255 x transmittance from the middle between two bytes
constexpr double UndecidedDensity = 1e-9; // of an ink density from a bound of the neutral test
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
// by its Taylor series to the 11th power (remainder below 7e-15), times 2^n
// through the exponent bits.
inline __m256d Pow10Neg(__m256d x)
{
    const __m256d t = _mm256_mul_pd(x, _mm256_set1_pd(-3.321928094887362347870319429489390175864831393));
    const __m256d n = _mm256_round_pd(t, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d y = _mm256_mul_pd(_mm256_sub_pd(t, n), _mm256_set1_pd(0.6931471805599453094172321214581765680755));
    static constexpr double inverseFactorials[12] = {
        1.0,
        1.0,
        1.0 / 2,
        1.0 / 6,
        1.0 / 24,
        1.0 / 120,
        1.0 / 720,
        1.0 / 5040,
        1.0 / 40320,
        1.0 / 362880,
        1.0 / 3628800,
        1.0 / 39916800,
    };
    __m256d p = _mm256_set1_pd(inverseFactorials[11]);
    for (int k = 10; k >= 0; --k)
        p = _mm256_add_pd(_mm256_mul_pd(p, y), _mm256_set1_pd(inverseFactorials[k]));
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
inline __m256d Near(__m256d a, __m256d b, double bound)
{
    return _mm256_cmp_pd(Abs(_mm256_sub_pd(a, b)), _mm256_set1_pd(bound), _CMP_LT_OQ);
}

// 255 x transmittance rounded to bytes (in the low byte of each 32-bit
// lane), with the lanes whose level lies too near the middle between two
// bytes marked in undecided.
inline __m128i Bytes(__m256d transmittance, __m256d &undecided)
{
    const __m256d level = _mm256_mul_pd(transmittance, _mm256_set1_pd(255));
    const __m256d fraction = _mm256_sub_pd(level, _mm256_floor_pd(level));
    undecided = _mm256_or_pd(undecided, Near(fraction, _mm256_set1_pd(0.5), UndecidedLevel));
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

// Which byte of each of four pixels (12 bytes) goes into each 32-bit lane.
inline __m128i Channel(__m128i pixels, int k)
{
    const __m128i pick = _mm_setr_epi8(char(k), -1, -1, -1, char(k + 3), -1, -1, -1, char(k + 6), -1, -1, -1,
                                       char(k + 9), -1, -1, -1);
    return _mm_shuffle_epi8(pixels, pick);
}

void SeparateRow(const DensityModel &dm, const Tables &tb, const uint8_t *s,
                                                 uint8_t *d, int w, int channel, bool linear, SeparationSums &sums)
{
    const __m256d mb = _mm256_set1_pd(tb.mb), cb = _mm256_set1_pd(tb.cb), cg = _mm256_set1_pd(tb.cg),
                  yg = _mm256_set1_pd(tb.yg), mr = _mm256_set1_pd(tb.mr);
    const __m256d ys = _mm256_set1_pd(YellowScale), ms = _mm256_set1_pd(MagentaScale),
                  cs = _mm256_set1_pd(CyanScale);
    const __m256d half = _mm256_set1_pd(0.5), one = _mm256_set1_pd(1);
    __m256d rawSum = _mm256_setzero_pd(), sum1 = rawSum, sum2 = rawSum, sum3 = rawSum;
    const bool key = channel > 2;
    int x = 0;
    for (; x + 4 <= w; x += 4, s += 12, d += 12) {
        uint64_t lo;
        uint32_t hi;
        std::memcpy(&lo, s, 8);
        std::memcpy(&hi, s + 8, 4);
        const __m128i pixels = _mm_set_epi64x(int64_t(hi), int64_t(lo));
        const __m128i ib = Channel(pixels, 0), ig = Channel(pixels, 1), ir = Channel(pixels, 2);
        const __m256d db = Gather(tb.model[0], ib);
        const __m256d dg = Gather(tb.model[1], ig);
        const __m256d dr = Gather(tb.model[2], ir);
        rawSum = _mm256_add_pd(rawSum, _mm256_add_pd(_mm256_add_pd(Gather(tb.raw, ib),
                                                                    Gather(tb.raw, ig)),
                                                      Gather(tb.raw, ir)));
        // As DensityModel::Inks, in the same order of operations.
        const auto yellow = [&] {
            return _mm256_mul_pd(_mm256_sub_pd(_mm256_sub_pd(db, _mm256_mul_pd(mb, dg)), _mm256_mul_pd(cb, dr)), ys);
        };
        const auto magenta = [&] {
            return _mm256_mul_pd(_mm256_sub_pd(_mm256_sub_pd(dg, _mm256_mul_pd(cg, dr)), _mm256_mul_pd(yg, db)), ms);
        };
        const auto cyan = [&] { return _mm256_mul_pd(_mm256_sub_pd(dr, _mm256_mul_pd(mr, dg)), cs); };
        __m256d undecided = _mm256_setzero_pd();
        __m128i bytes;
        if (!key) {
            const __m256d ink = channel == 0 ? yellow() : (channel == 1 ? magenta() : cyan());
            bytes = Bytes(TransmittanceOf(ink), undecided);
            sum1 = _mm256_add_pd(sum1, dr);
            sum2 = _mm256_add_pd(sum2, dg);
            sum3 = _mm256_add_pd(sum3, db);
        } else {
            const __m256d Y = yellow(), M = magenta(), C = cyan();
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
                undecided = _mm256_or_pd(
                    _mm256_or_pd(_mm256_or_pd(Near(Y, half, UndecidedDensity), Near(M, half, UndecidedDensity)),
                                 _mm256_or_pd(Near(C, half, UndecidedDensity), Near(Y, lo, UndecidedDensity))),
                    _mm256_or_pd(_mm256_or_pd(Near(Y, hi, UndecidedDensity), Near(C, lo, UndecidedDensity)),
                                 Near(C, hi, UndecidedDensity)));
                if (_mm256_movemask_pd(neutral) == 0) {
                    k = one; // white everywhere: no power needed
                } else {
                    const __m256d weighted = _mm256_add_pd(
                        _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(KeyWeights[0]), TransmittanceOf(Y)),
                                      _mm256_mul_pd(_mm256_set1_pd(KeyWeights[1]), TransmittanceOf(M))),
                        _mm256_mul_pd(_mm256_set1_pd(KeyWeights[2]), TransmittanceOf(C)));
                    k = _mm256_blendv_pd(one, weighted, neutral);
                }
            }
            bytes = Bytes(k, undecided);
            const __m256d least = _mm256_min_pd(_mm256_min_pd(db, dg), dr);
            sum1 = _mm256_add_pd(sum1, least);
            sum2 = _mm256_add_pd(sum2, least);
            sum3 = _mm256_add_pd(sum3, least);
        }
        alignas(16) int32_t b[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(b), bytes);
        const int exact = _mm256_movemask_pd(undecided);
        for (int i = 0; i < 4; ++i) {
            uint8_t *p = d + 3 * i;
            uint8_t v = uint8_t(b[i]);
            if (exact & (1 << i))
                v = key ? KeyByte(dm, s + 3 * i, linear) : InkByte(dm, s + 3 * i, channel);
            if (key) {
                myimage::PutGray(p, v);
            } else {
                p[0] = p[1] = p[2] = 255;
                p[channel] = v;
            }
        }
    }
    sums.raw += Total(rawSum);
    sums.o1 += Total(sum1);
    sums.o2 += Total(sum2);
    sums.o3 += Total(sum3);
    // The last pixels of a row whose width is no multiple of four.
    for (; x < w; ++x, s += 3, d += 3) {
        const long double db = dm.model[0][s[0]], dg = dm.model[1][s[1]], dr = dm.model[2][s[2]];
        sums.raw += dm.raw[s[0]];
        sums.raw += dm.raw[s[1]];
        sums.raw += dm.raw[s[2]];
        if (key) {
            myimage::PutGray(d, KeyByte(dm, s, linear));
            const long double least = std::min({db, dg, dr});
            sums.o1 += least;
            sums.o2 += least;
            sums.o3 += least;
        } else {
            const uint8_t v = InkByte(dm, s, channel); // before d is written: Dest may be Source
            d[0] = d[1] = d[2] = 255;
            d[channel] = v;
            sums.o1 += dr;
            sums.o2 += dg;
            sums.o3 += db;
        }
    }
}

} // namespace

void SeparateAvx2(const DensityModel &dm, const TBitmap &Source, TBitmap &Dest, int channel, bool linear,
                  SeparationSums &sums)
{
    const Tables tb(dm);
    for (int y = 0; y < Dest.Height(); ++y)
        SeparateRow(dm, tb, Source.ScanLine(y), Dest.ScanLine(y), Dest.Width(), channel, linear, sums);
}

} // namespace inkmodel

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
