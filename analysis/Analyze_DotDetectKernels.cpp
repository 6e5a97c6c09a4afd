// The vector kernels of dot detection that run once per row, each beside its
// plain twin: the threshold scan of a row, the channel bytes, the overlay,
// the columns of three and the transposition of label rows. Each fast branch
// asks cpu::Has; the plain branches are the reference the equivalence tests
// compare with.
#include "Analyze_DotDetectKernels.h"
#include <cstring>

namespace dotkernel {

namespace {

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


} // namespace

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

} // namespace dotkernel
