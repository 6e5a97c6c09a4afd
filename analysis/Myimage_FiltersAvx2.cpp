// The split mean of 3 x 3 neighbourhoods sixteen bytes at a time for
// processors with AVX2. The sums and counts are the plain loop's integers;
// the quotient of a sum (at most 9 x 255) by a count (1 to 9) is taken in
// single precision, which gives the whole part exactly: a quotient that is
// a whole number comes out exact, and any other lies at least 1/9 from the
// next whole numbers, far beyond the division's rounding.
#include "Myimage_FiltersKernels.h"

#if defined(KAVR_CPU_X86)
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace filterkernel {

namespace {

// floor(num / den) of eight 32-bit lanes, 0 where den is 0.
__m256i Quotient(__m256i num, __m256i den)
{
    const __m256 q = _mm256_div_ps(_mm256_cvtepi32_ps(num), _mm256_cvtepi32_ps(den));
    return _mm256_and_si256(_mm256_cvttps_epi32(q), _mm256_cmpgt_epi32(den, _mm256_setzero_si256()));
}

} // namespace

size_t SplitMeanRowAvx2(const uint8_t *const rows[3], uint8_t *d, size_t p, size_t end, const int level[3],
                        int minCount)
{
    // The level of each byte's channel, for a start at each of the three.
    __m256i levels[3];
    for (int phase = 0; phase < 3; ++phase) {
        alignas(32) int16_t l[16];
        for (int j = 0; j < 16; ++j)
            l[j] = int16_t(level[(phase + j) % 3]);
        levels[phase] = _mm256_load_si256(reinterpret_cast<const __m256i *>(l));
    }
    const __m256i fewest = _mm256_set1_epi16(int16_t(std::clamp(minCount, -1, 10)));
    const __m256i nine = _mm256_set1_epi16(9);
    for (; p + 16 <= end; p += 16) {
        const __m256i l = levels[p % 3];
        __m256i n = _mm256_setzero_si256(), bright = n, dark = n;
        for (int j = 0; j < 3; ++j)
            for (const ptrdiff_t o : {-3, 0, 3}) {
                const __m256i v = _mm256_cvtepu8_epi16(
                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[j] + ptrdiff_t(p) + o)));
                const __m256i above = _mm256_cmpgt_epi16(v, l);
                n = _mm256_sub_epi16(n, above);
                bright = _mm256_add_epi16(bright, _mm256_and_si256(above, v));
                dark = _mm256_add_epi16(dark, _mm256_andnot_si256(above, v));
            }
        // Fewer than minCount bright pixels: the mean of the dark ones, else of the bright ones.
        const __m256i useDark = _mm256_cmpgt_epi16(fewest, n);
        const __m256i num = _mm256_blendv_epi8(bright, dark, useDark);
        const __m256i den = _mm256_blendv_epi8(n, _mm256_sub_epi16(nine, n), useDark);
        const __m256i qlo = Quotient(_mm256_cvtepi16_epi32(_mm256_castsi256_si128(num)),
                                     _mm256_cvtepi16_epi32(_mm256_castsi256_si128(den)));
        const __m256i qhi = Quotient(_mm256_cvtepi16_epi32(_mm256_extracti128_si256(num, 1)),
                                     _mm256_cvtepi16_epi32(_mm256_extracti128_si256(den, 1)));
        const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(qlo, qhi), 0xD8);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + p),
                         _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1)));
    }
    return p;
}

} // namespace filterkernel

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
