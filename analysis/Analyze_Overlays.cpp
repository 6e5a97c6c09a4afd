// Result overlays painted from the label map and the threshold map.
#include "Analyze_Overlays.h"
#include "Analyze_Classes.h"
#include "Analyze_DotDetectKernels.h"
#include "Analyze_Settings.h"
#include "CpuLevel.h"
#include "mymath.h"
#include "Runtime.h"

#include <algorithm>
#include <bitset>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#if KAVR_CPU_X86
#include <immintrin.h>
#endif

namespace {

constexpr uint16_t kIdMask = 0x3FFF;
constexpr uint16_t kEdgeBits = 0xC000;
constexpr int kStripColumns = 8;
constexpr int kPrefetchColumns = kStripColumns;
constexpr int kWordsPerLine = 32; // map words in one cache line

enum class Overlay { Zoom, Class, Outline, FM };

// Numbers of the dots that a dot encloses, for the per-pixel test.
class InnerSet {
public:
    void Load(const TDot &d)
    {
        Clear();
        for (PSDotList e = d.InnerDots; e; e = e->next)
            if (e->aDot) {
                const uint16_t id = e->aDot->ID & kIdMask;
                bits_.set(id);
                ids_.push_back(id);
            }
    }
    void Clear()
    {
        for (uint16_t id : ids_)
            bits_.reset(id);
        ids_.clear();
    }
    bool Has(uint16_t id) const { return bits_.test(id); }
    bool Empty() const { return ids_.empty(); }

private:
    std::bitset<16384> bits_;
    std::vector<uint16_t> ids_;
};

struct PaintCounts {
    int interior = 0;
    int edge = 0;
};

// The maps hold one column after the other, and a window's columns lie too
// far apart for the processor to fetch ahead by itself: the painting asks
// for the words of a column (label and threshold) a few columns ahead.
void PrefetchColumn(const TWordMap &Map, int x, int top, int bottom)
{
    for (int y = top; y < bottom + kWordsPerLine; y += kWordsPerLine) {
        const int yy = std::min(y, bottom);
        __builtin_prefetch(&Map[x][yy]);
        __builtin_prefetch(&ThresholdMap[x][yy]);
    }
}

// Paints one pixel p of map word w at (x, y) by the overlay's colour table
// and counts it: the dot's own pixels, and the pixels of the dots it encloses.
inline __attribute__((always_inline)) void PaintPixel(uint8_t *p, uint16_t w, uint16_t own, const InnerSet *inner,
                                                      Overlay kind, int channel, int x, int y, int &interior,
                                                      int &edges)
{
    const uint16_t id = w & kIdMask;
    if (id == own) {
        const uint16_t e = w & kEdgeBits;
        if (e == kEdgeBits) {
            p[0] = 255, p[1] = 0, p[2] = 255;
            ++edges;
        } else if (e) {
            if (kind == Overlay::FM)
                p[0] = 0, p[1] = 255, p[2] = 0;
            else
                p[0] = 0, p[1] = 0, p[2] = 255;
            ++edges;
        } else {
            const uint8_t th = static_cast<uint8_t>(ThresholdMap[x][y] & 0xFF);
            if (kind == Overlay::FM)
                p[0] = 255, p[1] = th;
            else if (kind != Overlay::Class || channel < 1)
                p[0] = th;
            ++interior;
        }
    } else if (inner && id != 0 && inner->Has(id)) {
        const bool edge = (w & kEdgeBits) != 0;
        switch (kind) {
        case Overlay::Zoom:
            if (edge) {
                p[0] = 255, p[1] = 0, p[2] = 0;
                --edges;
            } else {
                p[1] = 255;
            }
            break;
        case Overlay::Class:
            if (channel == 1)
                p[0] = 128, p[2] = 128;
            else if (channel == 2)
                p[1] = 128, p[0] = 128;
            else
                p[0] = 128, p[1] = 128;
            break;
        case Overlay::Outline:
            p[0] = 128;
            break;
        case Overlay::FM:
            p[1] = 128;
            break;
        }
        ++interior;
    }
}

// Paints the pixels of one dot inside the window (inclusive bounds, already
// clipped) by the overlay's colour table and counts them. The plain
// reference: the window is walked in strips a few columns wide, row by row
// within a strip: the maps hold one column after the other, and a whole row
// of a wide window would touch one cache line per pixel in each map.
void PaintDotPixelsPlain(TBitmap &Dest, const TWordMap &Map, const TDot &d, const InnerSet *inner, Overlay kind,
                         int channel, TRect win, PaintCounts &n)
{
    const uint16_t own = d.ID & kIdMask;
    const ptrdiff_t stride = Dest.RowStride();
    uint8_t *const top = Dest.ScanLine(win.Top);
    // Counted here and added at the end: the pixel stores could otherwise
    // reach the counts, so each count would go through memory.
    int interior = 0, edges = 0;
    for (int x0 = win.Left; x0 <= win.Right; x0 += kStripColumns) {
        const int x1 = std::min(x0 + kStripColumns - 1, win.Right);
        for (int x = x1 + 1; x <= std::min(x1 + kStripColumns, win.Right); ++x)
            PrefetchColumn(Map, x, win.Top, win.Bottom);
        uint8_t *row = top;
        for (int y = win.Top; y <= win.Bottom; ++y, row += stride)
            for (int x = x0; x <= x1; ++x)
                PaintPixel(row + 3 * x, Map[x][y], own, inner, kind, channel, x, y, interior, edges);
    }
    n.interior += interior;
    n.edge += edges;
}

#if KAVR_CPU_X86
// The same pixels and counts, a column at a time: the column's words lie
// one after the other, so eight rows are compared with the dot's number at
// once. Eight rows that hold nothing to paint are passed over whole, eight
// plain interior pixels of the dot are painted without a test each; the
// rest go through the table pixel by pixel. The rows below the last eight
// are taken one by one, so no load reaches past the window's bottom.
void PaintDotPixelsSse2(TBitmap &Dest, const TWordMap &Map, const TDot &d, const InnerSet *inner, Overlay kind,
                        int channel, TRect win, PaintCounts &n)
{
    const uint16_t own = d.ID & kIdMask;
    const ptrdiff_t stride = Dest.RowStride();
    uint8_t *const top = Dest.ScanLine(win.Top);
    if (inner && inner->Empty())
        inner = nullptr;
    const bool paintsInterior = kind != Overlay::Class || channel < 1;
    const __m128i idMask = _mm_set1_epi16(static_cast<short>(kIdMask));
    const __m128i edgeMask = _mm_set1_epi16(static_cast<short>(kEdgeBits));
    const __m128i ownV = _mm_set1_epi16(static_cast<short>(own));
    const __m128i zero = _mm_setzero_si128();
    int interior = 0, edges = 0;
    // The lanes of eight words v that hold a pixel to paint, as bits.
    const auto hits = [&](__m128i v) {
        const __m128i id = _mm_and_si128(v, idMask);
        __m128i hit = _mm_cmpeq_epi16(id, ownV);
        if (inner)
            hit = _mm_or_si128(hit, _mm_andnot_si128(_mm_cmpeq_epi16(id, zero), _mm_cmpeq_epi16(zero, zero)));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(hit, zero))) & 0xFFu;
    };
    // The lanes m of the column's rows from y, pixel by pixel; p is row y's pixel.
    const auto paintLanes = [&](uint8_t *p, const uint16_t *col, int x, int y, unsigned m) {
        while (m) {
            const int i = __builtin_ctz(m);
            m &= m - 1;
            PaintPixel(p + i * stride, col[y + i], own, inner, kind, channel, x, y + i, interior, edges);
        }
    };
    for (int x = win.Left; x <= win.Right; ++x) {
        if ((x - win.Left) % kStripColumns == 0)
            for (int xp = x + kStripColumns; xp <= std::min(x + 2 * kStripColumns - 1, win.Right); ++xp)
                PrefetchColumn(Map, xp, win.Top, win.Bottom);
        const uint16_t *col = &Map[x][0];
        const uint16_t *th = &ThresholdMap[x][0];
        uint8_t *const colTop = top + 3 * x;
        int y = win.Top;
        for (; y + 7 <= win.Bottom; y += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(col + y));
            const unsigned m = hits(v);
            if (!m)
                continue;
            uint8_t *p = colTop + (y - win.Top) * stride;
            const __m128i mine = _mm_cmpeq_epi16(_mm_and_si128(v, idMask), ownV);
            const __m128i plain = _mm_and_si128(mine, _mm_cmpeq_epi16(_mm_and_si128(v, edgeMask), zero));
            if (_mm_movemask_epi8(plain) == 0xFFFF) {
                interior += 8;
                if (kind == Overlay::FM)
                    for (int i = 0; i < 8; ++i, p += stride)
                        p[0] = 255, p[1] = static_cast<uint8_t>(th[y + i] & 0xFF);
                else if (paintsInterior)
                    for (int i = 0; i < 8; ++i, p += stride)
                        p[0] = static_cast<uint8_t>(th[y + i] & 0xFF);
                continue;
            }
            paintLanes(p, col, x, y, m);
        }
        if (y <= win.Bottom && win.Bottom - win.Top >= 7) {
            // The last rows: the eight ending at the bottom, without the
            // lanes already painted above.
            const int yb = win.Bottom - 7;
            const unsigned m = hits(_mm_loadu_si128(reinterpret_cast<const __m128i *>(col + yb))) & (0xFFu << (y - yb));
            paintLanes(colTop + (yb - win.Top) * stride, col, x, yb, m & 0xFFu);
            continue;
        }
        for (uint8_t *p = colTop + (y - win.Top) * stride; y <= win.Bottom; ++y, p += stride)
            PaintPixel(p, col[y], own, inner, kind, channel, x, y, interior, edges);
    }
    n.interior += interior;
    n.edge += edges;
}

// The class and outline overlays of a dot that encloses no other dot, eight
// columns by eight rows at a time, without a test per pixel. The tile's words
// are read a column at a time, as the maps hold them, and each is reduced to
// one word: what the pixel becomes (code 0 not the dot's, 1 interior, 2 and
// 3 one edge, 4 both edges) above its threshold byte. The eight columns are
// then turned into eight rows, and each row's 24 bytes are blended into the
// bitmap at once through tables indexed by the code. Tiles at the window's
// right and bottom edges are moved back inside it and overlap their
// neighbours, which is harmless: painting a pixel again writes what it
// already holds. The window must be at least eight pixels wide and high.
__attribute__((target("ssse3"))) void PaintDotTilesSsse3(TBitmap &Dest, const TWordMap &Map, uint16_t own,
                                                         bool paintsInterior, TRect win)
{
    const ptrdiff_t stride = Dest.RowStride();
    uint8_t *const bits = Dest.ScanLine(0);
    const __m128i ownV = _mm_set1_epi16(static_cast<short>(own));
    const __m128i idMask = _mm_set1_epi16(static_cast<short>(kIdMask));
    const __m128i one16 = _mm_set1_epi16(1);
    const __m128i lowByte = _mm_set1_epi16(0xFF);
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi8(-1);
    const char F = -1, Z = -128; // a set byte; a table index that yields 0
    // Blue by code (interior takes the threshold byte instead).
    const __m128i blueOfCode = _mm_setr_epi8(0, 0, 0, 0, F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // Bytes 0..4: whether blue is written, by code; bytes 8..12: green and red.
    const char ib = paintsInterior ? F : 0;
    const __m128i maskOfCode = _mm_setr_epi8(0, ib, F, F, F, 0, 0, 0, 0, 0, F, F, F, 0, 0, 0);
    const __m128i interiorCode = _mm_set1_epi8(1);
    const __m128i thresholdsThenCodes = _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
    const __m128i codesTwice = _mm_setr_epi8(1, 3, 5, 7, 9, 11, 13, 15, 1, 3, 5, 7, 9, 11, 13, 15);
    const __m128i redHalf = _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, 8);
    // From [blue 0..7 | red 0..7] to the row's bytes B G R B G R ..., green 0.
    const __m128i spreadLo = _mm_setr_epi8(0, Z, 8, 1, Z, 9, 2, Z, 10, 3, Z, 11, 4, Z, 12, 5);
    const __m128i spreadHi = _mm_setr_epi8(Z, 13, 6, Z, 14, 7, Z, 15, Z, Z, Z, Z, Z, Z, Z, Z);
    // The masks likewise, green written where red is.
    const __m128i maskLo = _mm_setr_epi8(0, 8, 8, 1, 9, 9, 2, 10, 10, 3, 11, 11, 4, 12, 12, 5);
    const __m128i maskHi = _mm_setr_epi8(13, 13, 6, 14, 14, 7, 15, 15, Z, Z, Z, Z, Z, Z, Z, Z);

    for (int x0 = win.Left; x0 <= win.Right; x0 += kStripColumns) {
        const int x = std::min(x0, win.Right - 7);
        for (int xp = x + 8; xp <= std::min(x + 15, win.Right); ++xp)
            PrefetchColumn(Map, xp, win.Top, win.Bottom);
        for (int y0 = win.Top; y0 <= win.Bottom; y0 += 8) {
            const int y = std::min(y0, win.Bottom - 7);
            __m128i c[8];
            __m128i any = zero;
            for (int k = 0; k < 8; ++k) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(&Map[x + k][y]));
                const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i *>(&ThresholdMap[x + k][y]));
                const __m128i mine = _mm_cmpeq_epi16(_mm_and_si128(v, idMask), ownV);
                const __m128i code = _mm_and_si128(_mm_add_epi16(_mm_srli_epi16(v, 14), one16), mine);
                any = _mm_or_si128(any, code);
                c[k] = _mm_or_si128(_mm_slli_epi16(code, 8), _mm_and_si128(t, lowByte));
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(any, zero)) == 0xFFFF)
                continue;
            __m128i rows[8]; // the columns turned into rows
            dotkernel::Transpose8x8Words(c, rows);
            uint8_t *p = bits + y * stride + 3 * x;
            for (int r = 0; r < 8; ++r, p += stride) {
                // The row's bytes two tiles on: the next cache line of the row.
                _mm_prefetch(reinterpret_cast<const char *>(p + 48), _MM_HINT_T0);
                const __m128i th = _mm_shuffle_epi8(rows[r], thresholdsThenCodes);
                const __m128i codes = _mm_shuffle_epi8(rows[r], codesTwice);
                const __m128i interior = _mm_cmpeq_epi8(codes, interiorCode);
                const __m128i blue = _mm_or_si128(_mm_and_si128(interior, th),
                                                  _mm_andnot_si128(interior, _mm_shuffle_epi8(blueOfCode, codes)));
                const __m128i colour = _mm_unpacklo_epi64(blue, ones);
                const __m128i mask = _mm_shuffle_epi8(maskOfCode, _mm_add_epi8(codes, redHalf));
                const __m128i mLo = _mm_shuffle_epi8(mask, maskLo), mHi = _mm_shuffle_epi8(mask, maskHi);
                const __m128i oldLo = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                const __m128i oldHi = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + 16));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(p),
                                 _mm_or_si128(_mm_and_si128(mLo, _mm_shuffle_epi8(colour, spreadLo)),
                                              _mm_andnot_si128(mLo, oldLo)));
                _mm_storel_epi64(reinterpret_cast<__m128i *>(p + 16),
                                 _mm_or_si128(_mm_and_si128(mHi, _mm_shuffle_epi8(colour, spreadHi)),
                                              _mm_andnot_si128(mHi, oldHi)));
            }
        }
    }
}

// The same sixteen bytes in both lanes.
__attribute__((target("avx2"))) inline __m256i BothLanes(__m128i a)
{
    return _mm256_broadcastsi128_si256(a);
}

// PaintDotTilesSsse3's tiles sixteen rows high: a column's sixteen words
// are read at once, and the upper and lower eight rows go through the
// tile's steps side by side, one in each half of the registers. The window
// must be at least eight pixels wide and sixteen high.
__attribute__((target("avx2"))) void PaintDotTilesAvx2(TBitmap &Dest, const TWordMap &Map, uint16_t own,
                                                       bool paintsInterior, TRect win)
{
    const ptrdiff_t stride = Dest.RowStride(), half = 8 * stride;
    uint8_t *const bits = Dest.ScanLine(0);
    const __m256i ownV = _mm256_set1_epi16(static_cast<short>(own));
    const __m256i idMask = _mm256_set1_epi16(static_cast<short>(kIdMask));
    const __m256i one16 = _mm256_set1_epi16(1);
    const __m256i lowByte = _mm256_set1_epi16(0xFF);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ones = _mm256_set1_epi8(-1);
    const char F = -1, Z = -128;
    const __m256i blueOfCode = BothLanes(_mm_setr_epi8(0, 0, 0, 0, F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    const char ib = paintsInterior ? F : 0;
    const __m256i maskOfCode = BothLanes(_mm_setr_epi8(0, ib, F, F, F, 0, 0, 0, 0, 0, F, F, F, 0, 0, 0));
    const __m256i interiorCode = _mm256_set1_epi8(1);
    const __m256i thresholdsThenCodes =
        BothLanes(_mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15));
    const __m256i codesTwice = BothLanes(_mm_setr_epi8(1, 3, 5, 7, 9, 11, 13, 15, 1, 3, 5, 7, 9, 11, 13, 15));
    const __m256i redHalf = BothLanes(_mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, 8));
    const __m256i spreadLo = BothLanes(_mm_setr_epi8(0, Z, 8, 1, Z, 9, 2, Z, 10, 3, Z, 11, 4, Z, 12, 5));
    const __m256i spreadHi = BothLanes(_mm_setr_epi8(Z, 13, 6, Z, 14, 7, Z, 15, Z, Z, Z, Z, Z, Z, Z, Z));
    const __m256i maskLo = BothLanes(_mm_setr_epi8(0, 8, 8, 1, 9, 9, 2, 10, 10, 3, 11, 11, 4, 12, 12, 5));
    const __m256i maskHi = BothLanes(_mm_setr_epi8(13, 13, 6, 14, 14, 7, 15, 15, Z, Z, Z, Z, Z, Z, Z, Z));

    for (int x0 = win.Left; x0 <= win.Right; x0 += kStripColumns) {
        const int x = std::min(x0, win.Right - 7);
        for (int xp = x + 8; xp <= std::min(x + 15, win.Right); ++xp)
            PrefetchColumn(Map, xp, win.Top, win.Bottom);
        for (int y0 = win.Top; y0 <= win.Bottom; y0 += 16) {
            const int y = std::min(y0, win.Bottom - 15);
            __m256i c[8];
            __m256i any = zero;
            for (int k = 0; k < 8; ++k) {
                const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(&Map[x + k][y]));
                const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(&ThresholdMap[x + k][y]));
                const __m256i mine = _mm256_cmpeq_epi16(_mm256_and_si256(v, idMask), ownV);
                const __m256i code = _mm256_and_si256(_mm256_add_epi16(_mm256_srli_epi16(v, 14), one16), mine);
                any = _mm256_or_si256(any, code);
                c[k] = _mm256_or_si256(_mm256_slli_epi16(code, 8), _mm256_and_si256(t, lowByte));
            }
            if (_mm256_testz_si256(any, any))
                continue;
            // The columns turned into rows: lane 0 row y + r, lane 1 row y + 8 + r.
            const __m256i t0 = _mm256_unpacklo_epi16(c[0], c[1]), t1 = _mm256_unpackhi_epi16(c[0], c[1]);
            const __m256i t2 = _mm256_unpacklo_epi16(c[2], c[3]), t3 = _mm256_unpackhi_epi16(c[2], c[3]);
            const __m256i t4 = _mm256_unpacklo_epi16(c[4], c[5]), t5 = _mm256_unpackhi_epi16(c[4], c[5]);
            const __m256i t6 = _mm256_unpacklo_epi16(c[6], c[7]), t7 = _mm256_unpackhi_epi16(c[6], c[7]);
            const __m256i u0 = _mm256_unpacklo_epi32(t0, t2), u1 = _mm256_unpackhi_epi32(t0, t2);
            const __m256i u2 = _mm256_unpacklo_epi32(t1, t3), u3 = _mm256_unpackhi_epi32(t1, t3);
            const __m256i u4 = _mm256_unpacklo_epi32(t4, t6), u5 = _mm256_unpackhi_epi32(t4, t6);
            const __m256i u6 = _mm256_unpacklo_epi32(t5, t7), u7 = _mm256_unpackhi_epi32(t5, t7);
            const __m256i rows[8] = {_mm256_unpacklo_epi64(u0, u4), _mm256_unpackhi_epi64(u0, u4),
                                     _mm256_unpacklo_epi64(u1, u5), _mm256_unpackhi_epi64(u1, u5),
                                     _mm256_unpacklo_epi64(u2, u6), _mm256_unpackhi_epi64(u2, u6),
                                     _mm256_unpacklo_epi64(u3, u7), _mm256_unpackhi_epi64(u3, u7)};
            uint8_t *p = bits + y * stride + 3 * x;
            for (int r = 0; r < 8; ++r, p += stride) {
                const __m256i th = _mm256_shuffle_epi8(rows[r], thresholdsThenCodes);
                const __m256i codes = _mm256_shuffle_epi8(rows[r], codesTwice);
                const __m256i interior = _mm256_cmpeq_epi8(codes, interiorCode);
                const __m256i blue = _mm256_blendv_epi8(_mm256_shuffle_epi8(blueOfCode, codes), th, interior);
                const __m256i colour = _mm256_unpacklo_epi64(blue, ones);
                const __m256i mask = _mm256_shuffle_epi8(maskOfCode, _mm256_add_epi8(codes, redHalf));
                const __m256i mLo = _mm256_shuffle_epi8(mask, maskLo), mHi = _mm256_shuffle_epi8(mask, maskHi);
                const __m256i oldLo = _mm256_inserti128_si256(
                    _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))),
                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + half)), 1);
                const __m256i oldHi = _mm256_inserti128_si256(
                    _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + 16))),
                    _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + half + 16)), 1);
                const __m256i lo = _mm256_blendv_epi8(oldLo, _mm256_shuffle_epi8(colour, spreadLo), mLo);
                const __m256i hi = _mm256_blendv_epi8(oldHi, _mm256_shuffle_epi8(colour, spreadHi), mHi);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(p), _mm256_castsi256_si128(lo));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(p + half), _mm256_extracti128_si256(lo, 1));
                _mm_storel_epi64(reinterpret_cast<__m128i *>(p + 16), _mm256_castsi256_si128(hi));
                _mm_storel_epi64(reinterpret_cast<__m128i *>(p + half + 16), _mm256_extracti128_si256(hi, 1));
            }
        }
    }
}
#endif

void PaintDotPixels(TBitmap &Dest, const TWordMap &Map, const TDot &d, const InnerSet *inner, Overlay kind,
                    int channel, TRect win, PaintCounts &n)
{
#if KAVR_CPU_X86
    // The tiles serve the overlays whose counts nobody reads.
    if ((kind == Overlay::Class || kind == Overlay::Outline) && (!inner || inner->Empty()) &&
        win.Right - win.Left >= 7 && win.Bottom - win.Top >= 15 && cpu::Has(cpu::Level::AVX2)) {
        PaintDotTilesAvx2(Dest, Map, d.ID & kIdMask, kind != Overlay::Class || channel < 1, win);
        return;
    }
    if ((kind == Overlay::Class || kind == Overlay::Outline) && (!inner || inner->Empty()) &&
        win.Right - win.Left >= 7 && win.Bottom - win.Top >= 7 && cpu::Has(cpu::Level::SSSE3)) {
        PaintDotTilesSsse3(Dest, Map, d.ID & kIdMask, kind != Overlay::Class || channel < 1, win);
        return;
    }
    if (cpu::Has(cpu::Level::SSE2)) {
        PaintDotPixelsSse2(Dest, Map, d, inner, kind, channel, win, n);
        return;
    }
#endif
    PaintDotPixelsPlain(Dest, Map, d, inner, kind, channel, win, n);
}

// The rectangle clipped to the bitmap and to the maps (inclusive bounds);
// false when nothing is left.
bool ClipWindow(const TBitmap &b, TRect &r)
{
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min({r.Right, b.Width() - 1, 1279});
    r.Bottom = std::min({r.Bottom, b.Height() - 1, 1023});
    return r.Left <= r.Right && r.Top <= r.Bottom;
}

// The first columns of the next member's window, fetched while this member
// is painted: the maps' words and the bitmap's bytes of each row.
void PrefetchWindowStart(const TBitmap &b, const TWordMap &Map, const TDot *next)
{
    if (!next)
        return;
    TRect win = next->Outrect;
    if (!ClipWindow(b, win))
        return;
    for (int x = win.Left; x < std::min(win.Left + kPrefetchColumns, win.Right + 1); ++x)
        PrefetchColumn(Map, x, win.Top, win.Bottom);
    const ptrdiff_t stride = b.RowStride();
    const uint8_t *row = b.ScanLine(win.Top) + 3 * win.Left;
    for (int y = win.Top; y <= win.Bottom; ++y, row += stride) {
        __builtin_prefetch(row, 1);
        __builtin_prefetch(row + 24, 1);
    }
}

void SetMemberProgress(plat::Progress *Bar, int j, int count)
{
    if (Bar && count > 0)
        SetProgress(Bar, plat::RoundInt(static_cast<long double>(ProgressMax(Bar)) * j / count));
}

// Offset in the lattice figures: y shrinks by the pixel aspect.
TPoint LatticePoint(TPoint c, double dx, double dy)
{
    return TPoint{plat::RoundInt(c.X + dx), c.Y + plat::RoundInt(dy / XYRatio)};
}

constexpr double kDeg = M_PI / 180;

// Grid lines parallel to both lattice directions at offsets f = first, first + m, ...
// The banded class overlay draws the same grid once per band of rows: the
// segments of the last grid are kept and drawn again while its figures stay.
void GridLines(TCanvas &cv, TPoint C, double m, double a, double first)
{
    if (!(m > 0))
        return;
    struct Grid {
        TPoint C;
        double m, a, first, ratio;
        bool operator==(const Grid &) const = default;
    };
    static std::optional<Grid> last;
    static std::vector<std::pair<TPoint, TPoint>> lastLines;
    const Grid grid{C, m, a, first, XYRatio};
    const bool eight = cpu::Has(cpu::Level::AVX2);
    if (last == grid) {
        cv.Lines(lastLines, eight);
        return;
    }
    last.reset();
    const double ux = std::cos(a * kDeg), uy = std::sin(a * kDeg);
    const double vx = std::cos((a + 90) * kDeg), vy = std::sin((a + 90) * kDeg);
    std::vector<std::pair<TPoint, TPoint>> lines;
    for (double f = first; f < 1280; f += m) {
        lines.emplace_back(LatticePoint(C, f * ux + 1280 * vx, f * uy + 1280 * vy),
                           LatticePoint(C, f * ux - 1280 * vx, f * uy - 1280 * vy));
        lines.emplace_back(LatticePoint(C, -f * ux + 1280 * vx, -f * uy + 1280 * vy),
                           LatticePoint(C, -f * ux - 1280 * vx, -f * uy - 1280 * vy));
        lines.emplace_back(LatticePoint(C, f * vx + 1280 * ux, f * vy + 1280 * uy),
                           LatticePoint(C, f * vx - 1280 * ux, f * vy - 1280 * uy));
        lines.emplace_back(LatticePoint(C, -f * vx + 1280 * ux, -f * vy + 1280 * uy),
                           LatticePoint(C, -f * vx - 1280 * ux, -f * vy - 1280 * uy));
    }
    cv.Lines(lines, eight);
    lastLines = std::move(lines);
    last = grid;
}

// Whether a closed member's pixels are painted: always on the outline, else
// round dots unless every shape is asked for.
bool PaintsMember(const TDot &d, bool AllShapes, bool outline)
{
    return outline || AllShapes || d.roundness < 1.5;
}

// The class's lattice (its cell and the screen grid through the dot nearest
// the centre), drawn over the painted members; on the outline also the
// lattice nodes.
// R is the class's member nearest the centre.
void DrawLattice(TCanvas &cv, PSortedDotList Class, PDotList R, bool Positive, double Period, bool outline)
{
    if (!R || !R->dots)
        return;
    cv.Pen.Color = clRed;
    cv.Pen.Style = psSolid;
    double period = Class->distance;
    if (Period > 0) {
        const PDotList first = Class->dots;
        const PDotList second = first ? first->next : nullptr;
        if (Class->Count == 2 && first && second && first->dots && second->dots) {
            const double D = ScaledDistance(first->dots->swp, second->dots->swp, XYRatio);
            if (0.2 * Period > std::fabs(D - Period))
                Class->alpha = ScaledAngleDeg(first->dots->swp, second->dots->swp, XYRatio);
        }
        if (outline && Class->Count > 1 && first && first->dots)
            DrawLatticeNodes(cv, first->dots->swp, Period, Class->alpha);
        period = Period;
    }
    if (period > 0) {
        const double s = std::sqrt(2.0) * period / 2;
        const TPoint C = R->dots->swp;
        const bool centred = outline ? !Positive : Positive == Class->isBlack;
        cv.Pen.Color = clRed;
        if (centred) {
            DrawCellCentred(cv, C, s, Class->alpha);
            DrawScreenGrid(cv, C, period, Class->alpha);
        } else {
            DrawCellCornered(cv, C, s, Class->alpha);
            DrawScreenGridOnNodes(cv, C, period, Class->alpha);
        }
    }
    cv.Pen.Color = clYellow;
}

// Whether the class overlay can be made band by band instead of painting
// the members one after the other over the whole copy and drawing the
// lattice over the whole bitmap after them. Each pixel of a member is then
// painted by its own number's rule alone, which depends only on the
// pixel's words, so the order of the members does not matter as long as
// every row is copied before a member paints it, and the lattice's thin
// lines drawn band by band give the lines drawn whole. That holds when no
// painted member encloses another (the enclosed dots' pixels are painted by
// the encloser, which another member may paint again) and no open member
// draws its circle (which later members paint over). The plain level keeps
// the whole-bitmap order as the reference.
bool DrawsByBands(const TBitmap &Source, TBitmap &Dest, PSortedDotList Class, bool AllShapes)
{
    if (!cpu::Has(cpu::Level::SSE2) || &Source == &Dest || Source.Empty() || Dest.Width() != Source.Width() ||
        Dest.Height() != Source.Height() || Dest.RowStride() != Source.RowStride())
        return false;
    // The lattice is drawn with a solid pen: only a thin one keeps to the band.
    if (Dest.Canvas().Pen.Width > 1)
        return false;
    for (PDotList m = Class->dots; m; m = m->next) {
        const PDot d = m->dots;
        if (!d)
            continue;
        if (!d->closed) {
            if (d->radius != 0)
                return false;
        } else if (PaintsMember(*d, AllShapes, false)) {
            for (PSDotList e = d->InnerDots; e; e = e->next)
                if (e->aDot)
                    return false;
        }
    }
    return true;
}

// Copies n bytes that nothing reads soon: on x86 the stores go past the
// cache, so the destination's old bytes are not fetched first.
void CopyPast(uint8_t *to, const uint8_t *from, size_t n)
{
#if KAVR_CPU_X86
    size_t i = 0;
    for (; i < n && (reinterpret_cast<uintptr_t>(to + i) & 15) != 0; ++i)
        to[i] = from[i];
    for (; i + 64 <= n; i += 64)
        for (size_t k = 0; k < 64; k += 16)
            _mm_stream_si128(reinterpret_cast<__m128i *>(to + i + k),
                             _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i + k)));
    _mm_sfence();
    std::memcpy(to + i, from + i, n - i);
#else
    std::memcpy(to, from, n);
#endif
}

// Rows copied and painted together: a band of the bitmap stays in the
// cache while the members that end in it are painted.
constexpr int kBandRows = 32;
// Rows finished together (lattice and copy): each finishing draws every
// lattice line again, clipped to the rows.
constexpr int kFinishRows = 128;

// Dest := Source with the painted members' pixels and the lattice, band by
// band: the rows of a band are copied, then the members whose window ends in
// the band are painted (their upper rows were copied with the bands before).
// Rows that no member still to come reaches are finished: the lattice is
// drawn over them, and they are copied to Copy when one is given.
template <class Lattice>
void DrawClassByBands(const TBitmap &Source, TBitmap &Dest, TBitmap *Copy, const TWordMap &Map,
                      PSortedDotList Class, plat::Progress *Bar, bool AllShapes, int Channel, Lattice lattice)
{
    const int H = Dest.Height();
    const int bands = (H + kBandRows - 1) / kBandRows;
    // The windows to paint, sorted by the band of their bottom row.
    struct Job {
        const TDot *dot;
        TRect win;
    };
    std::vector<Job> jobs;
    std::vector<int> first(size_t(bands) + 1, 0);
    int j = 0;
    for (PDotList m = Class->dots; m; m = m->next, ++j) {
        SetMemberProgress(Bar, j, Class->Count);
        const PDot d = m->dots;
        if (!d || !d->closed || !PaintsMember(*d, AllShapes, false))
            continue;
        TRect win = d->Outrect;
        if (!ClipWindow(Dest, win))
            continue;
        jobs.push_back(Job{d, win});
        ++first[size_t(win.Bottom / kBandRows) + 1];
    }
    for (int b = 0; b < bands; ++b)
        first[size_t(b) + 1] += first[size_t(b)];
    std::vector<Job> sorted(jobs.size());
    // The highest row a window of a later band reaches, by band.
    std::vector<int> reachAfter(size_t(bands) + 1, H);
    {
        std::vector<int> at(first.begin(), first.end() - 1);
        for (const Job &job : jobs) {
            const size_t band = size_t(job.win.Bottom / kBandRows);
            sorted[size_t(at[band]++)] = job;
            reachAfter[band] = std::min(reachAfter[band], job.win.Top);
        }
        for (int b = bands - 1; b >= 0; --b)
            reachAfter[size_t(b)] = std::min(reachAfter[size_t(b)], reachAfter[size_t(b) + 1]);
    }
    const ptrdiff_t stride = Dest.RowStride();
    uint8_t *const to = Dest.ScanLine(0);
    const uint8_t *const from = Source.ScanLine(0);
    uint8_t *const copy = Copy ? Copy->ScanLine(0) : nullptr;
    TCanvas &cv = Dest.Canvas();
    int finished = 0;
    const auto finish = [&](int upTo) {
        cv.SetLineRows(finished, upTo);
        lattice(cv);
        cv.SetLineRows(0, INT_MAX);
        if (copy)
            CopyPast(copy + finished * stride, to + finished * stride, size_t(upTo - finished) * size_t(stride));
        finished = upTo;
    };
    try {
        for (int b = 0; b < bands; ++b) {
            const int top = b * kBandRows, rows = std::min(kBandRows, H - top);
            std::memcpy(to + top * stride, from + top * stride, size_t(rows) * size_t(stride));
            for (int k = first[size_t(b)]; k < first[size_t(b) + 1]; ++k) {
                const Job &job = sorted[size_t(k)];
                if (k + 1 < first[size_t(b) + 1])
                    PrefetchWindowStart(Dest, Map, sorted[size_t(k) + 1].dot);
                PaintCounts n;
                PaintDotPixels(Dest, Map, *job.dot, nullptr, Overlay::Class, Channel, job.win, n);
            }
            // Rows above the next band's windows are final.
            const int done = std::min(top + rows, reachAfter[size_t(b) + 1]);
            if (done - finished >= kFinishRows)
                finish(done);
        }
        if (finished < H)
            finish(H);
    } catch (...) {
        cv.SetLineRows(0, INT_MAX);
        throw;
    }
}

// The class's inner area: the mean over its members.
unsigned MeanInnerArea(PSortedDotList Class)
{
    int64_t sum = 0;
    int counted = 0;
    for (PDotList m = Class->dots; m; m = m->next)
        if (m->dots) {
            sum += m->dots->iarea;
            ++counted;
        }
    return counted ? static_cast<unsigned>(sum / counted) : 0;
}

// Steps 1 to 7 shared by DrawDotClass and DrawDotClassOutline.
void DrawClass(const TBitmap &Source, TBitmap &Dest, TBitmap *Copy, const TWordMap &Map, PSortedDotList Class,
               plat::Progress *Bar, bool Positive, bool AllShapes, double Period, int Channel, int Units, bool outline)
{
    // A copy written band by band has the source's rows; any other is assigned at the end.
    const bool copyByBands = Copy && Copy != &Dest && Copy != &Source && Copy->Width() == Source.Width() &&
                             Copy->Height() == Source.Height() && Copy->RowStride() == Source.RowStride();
    const bool members = Class && Class->Count > 0;
    if (members && !outline && DrawsByBands(Source, Dest, Class, AllShapes)) {
        SetProgress(Bar, 0);
        // The lattice is drawn again for every block of finished rows: its centre is found once.
        const PDotList centre = NearestCentreDot(Class->dots);
        DrawClassByBands(Source, Dest, copyByBands ? Copy : nullptr, Map, Class, Bar, AllShapes, Channel, [&](TCanvas &cv) {
            DrawLattice(cv, Class, centre, Positive, Period, false);
        });
        Class->iarea = MeanInnerArea(Class);
        if (Copy && !copyByBands)
            Copy->Assign(Dest);
        SetProgress(Bar, ProgressMax(Bar) - 1);
        SetProgress(Bar, ProgressMax(Bar));
        return;
    }
    Dest = Source;
    SetProgress(Bar, 0);
    if (!members) {
        if (Copy)
            Copy->Assign(Dest);
        SetProgress(Bar, ProgressMax(Bar));
        return;
    }
    TCanvas &cv = Dest.Canvas();
    auto inner = std::make_unique<InnerSet>();
    int j = 0;
    for (PDotList m = Class->dots; m; m = m->next, ++j) {
        SetMemberProgress(Bar, j, Class->Count);
        const PDot d = m->dots;
        if (!d)
            continue;
        if (!d->closed) {
            if (outline || d->radius != 0) {
                cv.Pen.Color = clRed;
                cv.Brush.Style = bsClear;
                cv.Ellipse(d->Outrect.Left, d->Outrect.Top, d->Outrect.Right, d->Outrect.Bottom);
                cv.Pen.Color = clBlack;
                DotDiameterLabel(cv, d->swp, outline ? 0 : Units, d->radius);
            }
        } else if (PaintsMember(*d, AllShapes, outline)) {
            TRect win = d->Outrect;
            if (ClipWindow(Dest, win)) {
                PrefetchWindowStart(Dest, Map, m->next ? m->next->dots : nullptr);
                inner->Load(*d);
                PaintCounts n;
                PaintDotPixels(Dest, Map, *d, inner.get(), outline ? Overlay::Outline : Overlay::Class, Channel, win,
                               n);
            }
        }
    }
    SetProgress(Bar, ProgressMax(Bar) - 1);
    DrawLattice(cv, Class, NearestCentreDot(Class->dots), Positive, Period, outline);
    Class->iarea = MeanInnerArea(Class);
    if (Copy)
        Copy->Assign(Dest);
    SetProgress(Bar, ProgressMax(Bar));
}

} // namespace

void PaintDotZoom(const TBitmap &Source, TBitmap &Dest, const TWordMap &Map, PDot Dot)
{
    Dest = Source;
    if (!Dot)
        return;
    TRect win{Dot->Outrect.Left - 2, Dot->Outrect.Top - 2, Dot->Outrect.Right + 2, Dot->Outrect.Bottom + 2};
    if (!ClipWindow(Dest, win)) {
        Dot->area = 0;
        Dot->edgelen = 0;
        return;
    }
    std::unique_ptr<InnerSet> inner;
    if (Dot != BiggestDot) {
        inner = std::make_unique<InnerSet>();
        inner->Load(*Dot);
    }
    PaintCounts n;
    PaintDotPixels(Dest, Map, *Dot, inner.get(), Overlay::Zoom, 0, win, n);
    Dot->area = n.interior;
    Dot->edgelen = n.edge;
}

void DrawDotClass(const TBitmap &Source, TBitmap &Dest, const TWordMap &Map, PSortedDotList Class, plat::Progress *Bar,
                  bool Positive, bool AllShapes, double Period, int Channel, int Units, TBitmap *Copy)
{
    DrawClass(Source, Dest, Copy, Map, Class, Bar, Positive, AllShapes, Period, Channel, Units, false);
}

void DrawDotClassOutline(const TBitmap &Source, TBitmap &Dest, const TWordMap &Map, PSortedDotList Class,
                         plat::Progress *Bar, bool Positive, double Period)
{
    DrawClass(Source, Dest, nullptr, Map, Class, Bar, Positive, true, Period, 0, 0, true);
}

int DrawFMResult(const TBitmap &Source, TBitmap &Dest, const TWordMap &Map, PSortedDotList Class, plat::Progress *Bar)
{
    CalcMeasuringFrame(CurPixelPerInch);
    Dest = Source;
    SetProgress(Bar, 0);
    PaintCounts n;
    const TRect f = MeasFrame;
    if (Class && Class->Count > 0) {
        auto inner = std::make_unique<InnerSet>();
        int j = 0;
        for (PDotList m = Class->dots; m; m = m->next, ++j) {
            SetMemberProgress(Bar, j, Class->Count);
            const PDot d = m->dots;
            if (!d)
                continue;
            // Only the pixels inside the frame: its right and bottom edges are outside.
            TRect win{std::max(d->Outrect.Left, f.Left), std::max(d->Outrect.Top, f.Top),
                      std::min(d->Outrect.Right, f.Right - 1), std::min(d->Outrect.Bottom, f.Bottom - 1)};
            if (!ClipWindow(Dest, win))
                continue;
            const InnerSet *in = nullptr;
            if (d != BiggestDot) {
                inner->Load(*d);
                in = inner.get();
            }
            PaintDotPixels(Dest, Map, *d, in, Overlay::FM, 0, win, n);
        }
        SetProgress(Bar, ProgressMax(Bar) - 1);
        Class->FMArea = n.interior;
        Class->edgelen = n.edge;
    }
    TCanvas &cv = Dest.Canvas();
    cv.Pen.Color = clLime;
    cv.Brush.Style = bsClear;
    cv.Rectangle(f.Left, f.Top, f.Right, f.Bottom);
    SetProgress(Bar, ProgressMax(Bar));
    return n.interior;
}

void DrawCellCentred(TCanvas &Canvas, TPoint Centre, double Size, double Angle)
{
    auto corner = [&](double t) {
        return LatticePoint(Centre, Size * std::cos((Angle + t) * kDeg), Size * std::sin((Angle + t) * kDeg));
    };
    const TPoint start = corner(45);
    Canvas.MoveTo(start.X, start.Y);
    for (double t : {135.0, 225.0, 315.0, 405.0}) {
        const TPoint p = corner(t);
        Canvas.LineTo(p.X, p.Y);
    }
}

void DrawCellCornered(TCanvas &Canvas, TPoint Centre, double Size, double Angle)
{
    const TPoint c{plat::RoundInt(Centre.X + Size * std::cos((Angle + 45) * kDeg)),
                   plat::RoundInt(Centre.Y + Size * std::sin((Angle + 45) * kDeg) / XYRatio)};
    DrawCellCentred(Canvas, c, Size, Angle);
}

void DrawScreenGrid(TCanvas &Canvas, TPoint Centre, double Period, double Angle)
{
    GridLines(Canvas, Centre, Period, Angle, Period / 2);
}

void DrawScreenGridOnNodes(TCanvas &Canvas, TPoint Centre, double Period, double Angle)
{
    GridLines(Canvas, Centre, Period, Angle, 0);
}

void DrawLatticeNodes(TCanvas &Canvas, TPoint Centre, double Period, double Angle)
{
    if (Period == 0)
        return;
    Canvas.Brush.Style = bsClear;
    const int r = plat::RoundInt(Period / 4);
    const int n = plat::RoundInt(1000 / Period);
    const int h = r / 2;
    Canvas.Pen.Color = clLime;
    Canvas.Ellipse(Centre.X - h, Centre.Y - h, Centre.X + h, Centre.Y + h);
    const double ca = std::cos(Angle * kDeg), sa = std::sin(Angle * kDeg);
    const double cb = std::cos((Angle + 90) * kDeg), sb = std::sin((Angle + 90) * kDeg);
    for (int i = -n; i <= n; ++i) {
        const TPoint S{plat::RoundInt(Centre.X + Period * i * cb), plat::RoundInt(Centre.Y + Period * i * sb)};
        for (int j = -n; j <= n; ++j) {
            const TPoint N{plat::RoundInt(S.X + j * Period * ca), plat::RoundInt(S.Y + j * Period * sa)};
            Canvas.Pen.Color = clRed;
            Canvas.Ellipse(N.X - r, N.Y - r, N.X + r, N.Y + r);
        }
    }
    Canvas.Brush.Style = bsClear;
}

QString DotDiameterText(int Units, double Radius)
{
    if (Units == 1)
        return QStringLiteral("Ø:") + plat::FormatFixed(Radius * 200 * 10 / CurPixelPerInch, 0, 1) +
               QStringLiteral("mil");
    return QStringLiteral("Ø:") + plat::FormatFixed(Radius * 2000 * 25.4 / CurPixelPerInch, 0, 1) +
           QStringLiteral("µm");
}

void DotDiameterLabel(TCanvas &Canvas, TPoint At, int Units, double Radius)
{
    const QString text = DotDiameterText(Units, Radius);
    Canvas.Font.Name = QStringLiteral("Arial");
    Canvas.Font.SetSize(12);
    Canvas.Font.Style = fsBold;
    Canvas.Font.Color = clBlack;
    Canvas.TextOut(At.X, At.Y, text);
    Canvas.Font.Color = clRed;
    Canvas.TextOut(At.X - 1, At.Y - 1, text);
    Canvas.Font.Style = 0;
}

int HistMeanLevel(THist H, int From, int To)
{
    long double s = 0, n = 0;
    for (int i = std::max(From, 0); i <= std::min(To, 256); ++i) {
        s += static_cast<long double>(i) * H.Hist[i];
        n += H.Hist[i];
    }
    return n == 0 ? 128 : plat::RoundInt(s / n);
}

// Rare levels weigh most, so the level lies in the valley between two peaks.
int HistInverseMeanLevel(THist H, int From, int To)
{
    long double s = 0, n = 0;
    for (int i = std::max(From, 0); i <= std::min(To, 256); ++i) {
        const int c = H.Hist[i];
        if (c > 0) {
            s += static_cast<long double>(i) / c;
            n += 1.0L / c;
        }
    }
    return n == 0 ? 128 : plat::RoundInt(s / n);
}

int UndercutThreshold(THist H, int &Dark, int &Bright)
{
    int T = HistMeanLevel(H, 0, 255);
    int prev = 0;
    for (int k = 0; k < 10 && T != prev; ++k) {
        prev = T;
        Dark = HistMeanLevel(H, 0, T);
        Bright = HistMeanLevel(H, T, 255);
        T = HistInverseMeanLevel(H, Dark, Bright);
    }
    Dark = HistMeanLevel(H, 0, T);
    Bright = HistMeanLevel(H, T, 255);
    return T;
}

bool PlateTypesEqual(const TPlatetype &A, const TPlatetype &B)
{
    return A.Name == B.Name && A.page == B.page && A.atype == B.atype && A.isPos == B.isPos &&
           A.Shutter == B.Shutter && A.Gain == B.Gain && A.BRPos == B.BRPos && A.OVExp == B.OVExp &&
           A.Smooth == B.Smooth && A.Fuzzy == B.Fuzzy && A.SuST == B.SuST && A.Mirror == B.Mirror &&
           A.Flip == B.Flip && A.FFTD == B.FFTD && A.Capture == B.Capture && A.BR == B.BR && A.CONT == B.CONT &&
           A.EDGE == B.EDGE && A.HDRCIc == B.HDRCIc && A.Light == B.Light && A.LEDPwr == B.LEDPwr;
}
