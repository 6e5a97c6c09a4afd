// The threshold scan of a row 32 pixels at a time, for processors with AVX2.
// The width-generic body (Analyze_DotDetectScan.h) is compiled here for AVX2
// by the target pragma; everything included before the pragma keeps the
// baseline instruction set, so no inline function of another header is
// built with instructions the baseline lacks. ScanRow calls this only where
// cpu::Has(AVX2).
#include "Analyze_DotDetectKernels.h"
#if defined(KAVR_CPU_X86)
#include <cstdint>
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "Analyze_DotDetectScan.h"

namespace dotkernel {

namespace {

// 32 bytes in one register. Packs and byte moves work within each 128-bit
// half, so packed results are put back in column order and the left
// neighbour of a half's first byte comes from the half before it.
struct Lanes32 {
    using V = __m256i;
    static constexpr int Width = 32;
    static V Load(const void *p) { return _mm256_loadu_si256(static_cast<const __m256i *>(p)); }
    static void Store(void *p, V v) { _mm256_storeu_si256(static_cast<__m256i *>(p), v); }
    static V Zero() { return _mm256_setzero_si256(); }
    static V Bytes(char b) { return _mm256_set1_epi8(b); }
    static V Words(short w) { return _mm256_set1_epi16(w); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
    static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
    static V MaxBytes(V a, V b) { return _mm256_max_epu8(a, b); }
    static V MinBytes(V a, V b) { return _mm256_min_epu8(a, b); }
    static V EqualBytes(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
    static V EqualWords(V a, V b) { return _mm256_cmpeq_epi16(a, b); }
    static V SubtractBytesSaturated(V a, V b) { return _mm256_subs_epu8(a, b); }
    static V HighBytes(V w) { return _mm256_srli_epi16(w, 8); }
    static V PackSigned(V a, V b) { return _mm256_permute4x64_epi64(_mm256_packs_epi16(a, b), 0xD8); }
    static V PackUnsigned(V a, V b) { return _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8); }
    // words[i] = byte i of b << 8.
    static void StoreAsHighBytes(uint16_t *words, V b)
    {
        Store(words, _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(b)), 8));
        Store(words + 16, _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(b, 1)), 8));
    }
    // Each byte's left neighbour: v moved up one byte, last's top byte coming in.
    static V LeftNeighbours(V v, V last) { return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(last, v, 0x21), 15); }
    static unsigned ByteBits(V v) { return unsigned(_mm256_movemask_epi8(v)); }
};

} // namespace

int ScanRowAvx2(const uint8_t *c, const uint8_t *lo3, const uint8_t *hi3, const uint16_t *thresholds, uint16_t *words,
                uint8_t *dark, uint8_t *step, uint8_t *edgeBytes, int *changes, int &count, int from, int to)
{
    // (no narrower way is left to do, but for short rows)
    return ScanRowLanesToEnd<Lanes32>(c, lo3, hi3, thresholds, words, dark, step, edgeBytes, changes, count, from, from,
                                      to);
}

} // namespace dotkernel

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
