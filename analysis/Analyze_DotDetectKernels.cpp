// The vector kernels of dot detection that run once per row, each beside its
// plain twin: the threshold scan of a row, the channel bytes and the
// overlay. Each fast branch asks cpu::Has; the plain branches are the
// reference the equivalence tests compare with. The scan's vector body serves SSE2 here and AVX2 in
// Analyze_DotDetectScanAvx2.cpp, one template for both widths.
#include "Analyze_DotDetectKernels.h"
#include "Analyze_DotDetectScan.h"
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
// 16 bytes in one register, for the scan of a row (Analyze_DotDetectScan.h).
struct Lanes16 {
    using V = __m128i;
    static constexpr int Width = 16;
    static V Load(const void *p) { return _mm_loadu_si128(static_cast<const __m128i *>(p)); }
    static void Store(void *p, V v) { _mm_storeu_si128(static_cast<__m128i *>(p), v); }
    static V Zero() { return _mm_setzero_si128(); }
    static V Bytes(char b) { return _mm_set1_epi8(b); }
    static V Words(short w) { return _mm_set1_epi16(w); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
    static V MaxBytes(V a, V b) { return _mm_max_epu8(a, b); }
    static V MinBytes(V a, V b) { return _mm_min_epu8(a, b); }
    static V EqualBytes(V a, V b) { return _mm_cmpeq_epi8(a, b); }
    static V EqualWords(V a, V b) { return _mm_cmpeq_epi16(a, b); }
    static V SubtractBytesSaturated(V a, V b) { return _mm_subs_epu8(a, b); }
    static V HighBytes(V w) { return _mm_srli_epi16(w, 8); }
    static V PackSigned(V a, V b) { return _mm_packs_epi16(a, b); }
    static V PackUnsigned(V a, V b) { return _mm_packus_epi16(a, b); }
    // words[i] = byte i of b << 8.
    static void StoreAsHighBytes(uint16_t *words, V b)
    {
        Store(words, _mm_unpacklo_epi8(Zero(), b));
        Store(words + 8, _mm_unpackhi_epi8(Zero(), b));
    }
    // Each byte's left neighbour: v moved up one byte, last's top byte coming in.
    static V LeftNeighbours(V v, V last) { return _mm_or_si128(_mm_slli_si128(v, 1), _mm_srli_si128(last, 15)); }
    static unsigned ByteBits(V v) { return unsigned(_mm_movemask_epi8(v)); }
};
#endif

} // namespace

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

int ScanRow(const uint8_t *c, const uint8_t *lo3, const uint8_t *hi3, const uint16_t *thresholds, uint16_t *words,
            uint8_t *dark, uint8_t *step, uint8_t *edgeBytes, int *changes, int from, int to)
{
    int count = 0;
    int x = from;
#if defined(KAVR_CPU_X86)
    if (cpu::Has(cpu::Level::AVX2))
        x = ScanRowAvx2(c, lo3, hi3, thresholds, words, dark, step, edgeBytes, changes, count, from, to);
    // (the plain way is left only short rows)
    if (cpu::Has(cpu::Level::SSE2))
        x = ScanRowLanesToEnd<Lanes16>(c, lo3, hi3, thresholds, words, dark, step, edgeBytes, changes, count, x, from,
                                       to);
#endif
    const int rest = x;
    ScanRowPlain(c, lo3, hi3, thresholds, words, dark, step, edgeBytes, rest, to);
    for (x = std::max(rest, from + 1); x <= to; ++x)
        if (dark[x] != dark[x - 1])
            changes[count++] = x;
    return count;
}

} // namespace dotkernel
