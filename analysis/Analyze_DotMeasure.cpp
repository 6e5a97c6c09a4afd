// Measurement of one detected dot from the label map and the source image.
//
// The reference is the plain measurement the equivalence tests keep
// (PlainMeasureDot in tests/analysis/test_equivalence_dotmeasure.cpp): rows
// outermost, every word of the rectangle looked at alone, extended
// arithmetic throughout. Every pass here must give its numbers and flags
// exactly, at every processor level.
//
// Every dot of a frame is measured, the background with the whole frame in
// its rectangle among them, so the passes follow the memory:
// - counting (DotCount): down the columns of the label map, the size, the
//   centroid sums, the interior and inner-dot areas and the outline words.
//   The band walk (CountBands) serves every dot at the plain level; with
//   SSE2, wide rectangles (CountWide) and low dots (CountLow) read eight
//   words of a column at a time, and with AVX2 tall wide rectangles 64
//   (WideChunkOctetsAvx2) and sixteen (WideChunkPairsAvx2);
// - enclosure (EncloseWideColumn, EncloseLow): which edge words the own and
//   inner numbers surround, from bits per row;
// - grey sums (Analyze_DotGreySums.cpp): the pixels the vector walks mark,
//   along the image rows;
// - outline and cross walk (Analyze_DotOutline.cpp): the figures from the
//   sums, the outline points, roundness and slur.
#include "Analyze_DotMeasurePasses.h"
#include "Analyze_Dots.h"
#include "CpuLevel.h"
#include "Runtime.h"
#include "SysUtils.h"
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>
#if defined(KAVR_CPU_X86)
#include <immintrin.h>
#endif

using dotmeasure::TCounts;

namespace {

// The sum of the whole numbers a..b.
long long SumOfRange(int a, int b) { return (static_cast<long long>(a) + b) * (b - a + 1) / 2; }

// Rows of a band of the counting passes.
constexpr int BandRows = 32;
// Columns from which a low dot sums its grey along the rows.
constexpr int LowRowSpan = 12;

// The number and the sum of the positions of the set bits of a byte (the
// baseline processor has no population count instruction).
const std::array<uint8_t, 256> LaneCount = [] {
    std::array<uint8_t, 256> t{};
    for (int m = 0; m < 256; ++m)
        for (int j = 0; j < 8; ++j)
            t[m] = uint8_t(t[m] + ((m >> j) & 1));
    return t;
}();
const std::array<uint8_t, 256> LaneIndexSum = [] {
    std::array<uint8_t, 256> t{};
    for (int m = 0; m < 256; ++m)
        for (int j = 0; j < 8; ++j)
            if (m & (1 << j))
                t[m] = uint8_t(t[m] + j);
    return t;
}();

// The number of set bits of a word without a population count instruction
// (which the baseline processor lacks) and without a branch: sums of
// neighbouring bits, pairs, nibbles, then all bytes by one product.
inline int BitCount(uint64_t v)
{
    v = v - ((v >> 1) & 0x5555555555555555ULL);
    v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((v * 0x0101010101010101ULL) >> 56);
}

// The walk over a wide rectangle goes across the rows' memory, which the
// hardware does not foresee: at column x it asks for column x + 4 of the band
// and for bytes from..to of the next band's image rows (next, nil after the
// last band), so that the whole next band arrives over this band's columns.
void FetchAhead(const TWordMap &Labels, int x, int band, int bandEnd, const uint8_t *next, std::size_t from,
                std::size_t to)
{
    if (x + 4 < WordMapWidth) {
        __builtin_prefetch(Labels[x + 4] + band);
        __builtin_prefetch(Labels[x + 4] + bandEnd);
    }
    if (next)
        for (std::size_t o = from & ~std::size_t(63); o < to; o += 64)
            __builtin_prefetch(next + o);
}

#if defined(KAVR_CPU_X86)
// The lanes of a 16-bit compare as 8 bits.
inline unsigned LaneBits(__m128i m) { return unsigned(_mm_movemask_epi8(_mm_packs_epi16(m, _mm_setzero_si128()))); }

inline int HorizontalSum(__m128i v)
{
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1));
    return _mm_cvtsi128_si32(v);
}

// The cover and edge bits of the columns of a wide rectangle, and of the
// columns beside it. A column's bits lie one byte per eight rows: bit b of
// byte j for row y0 - 8 + 8 j + b, so that byte k + 1 is the vector chunk k
// and the rows beside the rectangle fit too; one zero word follows for the
// enclosure test. Cover: the row's word carries the own or an inner number
// (0 outside the map); edges: the edge words the column walk left for the
// enclosure test. Cover(x) for x0 - 1 .. x1 + 1, Edges(x) for x0 .. x1. The
// enclosure of column x, which reads the bits of x - 1 .. x + 1, follows the
// walk of x + 1: a ring of four columns holds every bit still to be read and
// stays in the first-level cache.
class WideColumns {
public:
    static constexpr int MaxStride = (WordMapHeight + 10 + 63) / 64 + 1;

    WideColumns(int x0, int y0, int y1)
        : x0_(x0), y0_(y0), words_((y1 - y0 + 10 + 63) / 64), stride_(words_ + 1)
    {
    }
    int Words() const { return words_; }
    int Stride() const { return stride_; }
    uint64_t *Cover(int x) const { return CoverBuf().data() + std::size_t((x - x0_ + 1) % Ring) * stride_; }
    uint64_t *Edges(int x) const { return EdgeBuf().data() + std::size_t((x - x0_) % Ring) * stride_; }
    // Sets the cover bit of row y from whether it is covered.
    void SetCover(uint64_t *cov, int y, uint64_t covered) const
    {
        const int i = y - (y0_ - 8);
        cov[i >> 6] |= covered << (i & 63);
    }

private:
    static constexpr int Ring = 4;
    static std::vector<uint64_t> &CoverBuf()
    {
        static std::vector<uint64_t> buf(Ring * MaxStride);
        return buf;
    }
    static std::vector<uint64_t> &EdgeBuf()
    {
        static std::vector<uint64_t> buf(Ring * MaxStride);
        return buf;
    }

    int x0_, y0_, words_, stride_;
};
#endif

#if defined(KAVR_CPU_X86)
// The bits of the thin walk (DotCount::CountThin), all zero between dots:
// each dot clears what it set. Own and interior bits of the columns x0 - 1
// .. x1 + 1 (MaxOwnWords words each, bit i of word w for row y0 - 8 + 64 w
// + i), and the words each column set.
struct ThinBits {
    std::vector<uint64_t> own = std::vector<uint64_t>(std::size_t(WordMapWidth + 2) * dotmeasure::MaxOwnWords);
    std::vector<uint64_t> interior = own;
    std::vector<int16_t> wordFrom = std::vector<int16_t>(WordMapWidth + 2);
    std::vector<int16_t> wordTo = wordFrom;
};
ThinBits &Thin()
{
    static ThinBits t;
    return t;
}
#endif

// The columns and rows of a dot's rectangle inside the map and the bitmap.
struct TSpan {
    int x0, x1, y0, y1;
    bool Empty() const { return x0 > x1 || y0 > y1; }
    // Wide rectangles (the background of a frame) take the wide walk.
    bool Wide() const { return x1 - x0 >= 32 && y1 - y0 >= 7; }
    bool Small() const { return !Empty() && !Wide() && y1 - y0 < 64; }
};
// (of a bitmap width x height)
TSpan SpanOf(const TRect &r, int width, int height)
{
    return TSpan{std::max(r.Left, 0), std::min({r.Right, width - 1, WordMapWidth - 1}), std::max(r.Top, 0),
                 std::min({r.Bottom, height - 1, WordMapHeight - 1})};
}

// Asks for a small dot's columns and image rows (below).
void FetchSmallDot(const uint8_t *pixels, std::ptrdiff_t stride, const TWordMap &Labels, const TSpan &s);

#if defined(KAVR_CPU_X86)
// Whether a dot's rectangle takes the low walk (CountLow) when it has no
// inner dots.
bool LowFits(const TSpan &s)
{
    return s.y1 - s.y0 < 62 && s.y0 > 0 && s.y0 - 1 + 8 * ((s.y1 - s.y0 + 10) / 8) <= WordMapHeight;
}

// Where the words of the dots MeasureDots measures lie: for the numbers of
// its wide dots without inner dots (those the wide walk would read whole),
// the least and the greatest row of each column of the map holding a word
// of the number. Read from the map once for all of them, as the walks along
// its columns would read it for each.
struct TOwnRows {
    const TWordMap *labels = nullptr; // the map they were read from; nil: none
    std::vector<int16_t> slot = std::vector<int16_t>(MaxLabelID + 1, -1);
    std::vector<int> numbers;
    std::vector<int16_t> lo, hi; // [slot * WordMapWidth + x]
    // The rows of number id on Labels, or false.
    bool Of(const TWordMap &Labels, int id, const int16_t *&l, const int16_t *&h) const
    {
        if (labels != &Labels || id > MaxLabelID || slot[std::size_t(id)] < 0)
            return false;
        l = lo.data() + std::size_t(slot[std::size_t(id)]) * WordMapWidth;
        h = hi.data() + std::size_t(slot[std::size_t(id)]) * WordMapWidth;
        return true;
    }
};
TOwnRows &OwnRows()
{
    static TOwnRows t;
    return t;
}
// The most numbers noted at once (each takes 5 KB).
constexpr std::size_t MaxNotedNumbers = 2048;
// The least area of the noted dots' rectangles, in maps, for which they are
// noted.
constexpr long long MapsWorthNoting = 2;

void NoteOwnRows(PDot list, const TWordMap &Labels, int width, int height)
{
    TOwnRows &t = OwnRows();
    t.labels = nullptr;
    for (int num : t.numbers)
        t.slot[std::size_t(num)] = -1;
    t.numbers.clear();
    long long area = 0; // of the noted dots' rectangles
    for (PDot d = list; d && t.numbers.size() < MaxNotedNumbers; d = d->next) {
        const int id = d->ID;
        if (d->InnerDots || id == 0 || id > MaxLabelID || t.slot[std::size_t(id)] >= 0)
            continue;
        const TSpan s = SpanOf(d->Outrect, width, height);
        if (s.Empty() || !s.Wide() || LowFits(s))
            continue;
        t.slot[std::size_t(id)] = static_cast<int16_t>(t.numbers.size());
        t.numbers.push_back(id);
        area += static_cast<long long>(s.x1 - s.x0 + 1) * (s.y1 - s.y0 + 1);
    }
    // The rows are read from the whole map: that pays only where the wide
    // walks would read it several times over.
    if (area < MapsWorthNoting * WordMapWidth * WordMapHeight)
        return;
    const std::size_t cells = t.numbers.size() * WordMapWidth;
    t.lo.assign(cells, INT16_MAX);
    t.hi.assign(cells, -1);
    const int16_t *const slot = t.slot.data();
    const __m128i maskv = _mm_set1_epi16(LabelIDMask);
    // Each run of one number down a column sets its rows once; eight words
    // at a time tell where runs begin.
    for (int x = 0; x < WordMapWidth; ++x) {
        const uint16_t *const col = Labels[x];
        int prev = col[0] & LabelIDMask, from = 0;
        // The run of prev ends before row y, the next begins there.
        auto runEnds = [&](int y) {
            if (const int sl = slot[prev]; sl >= 0) {
                const std::size_t at = std::size_t(sl) * WordMapWidth + std::size_t(x);
                t.lo[at] = std::min(t.lo[at], static_cast<int16_t>(from));
                t.hi[at] = static_cast<int16_t>(y - 1);
            }
            prev = y < WordMapHeight ? col[y] & LabelIDMask : 0;
            from = y;
        };
        int y = 1;
        for (; y + 8 <= WordMapHeight; y += 8) {
            const __m128i here = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(col + y)), maskv);
            const __m128i before =
                _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(col + y - 1)), maskv);
            for (unsigned begins = ~LaneBits(_mm_cmpeq_epi16(here, before)) & 0xFFu; begins; begins &= begins - 1)
                runEnds(y + __builtin_ctz(begins));
        }
        for (; y < WordMapHeight; ++y)
            if ((col[y] & LabelIDMask) != prev)
                runEnds(y);
        runEnds(WordMapHeight);
    }
    t.labels = &Labels;
}
#endif

// The counting pass of one dot. The label map holds one column per x, so the
// pass walks down the columns: a column of the dot is a few cache lines,
// where a walk along the rows would touch one line per pixel. Every sum and
// count here is order-free, and a pixel's edge flag is read by no other
// pixel, so the walks may take the words in any grouping.
//
// The passes are members of one object that MeasureDot keeps on its stack;
// they inline into it, so that the sums stay in registers as in one loop.
// The walks of a low and of a thin dot stay out of line: each keeps its
// own registers for its loops, which the whole measurement would spill.
struct DotCount {
    TWordMap &Labels;
    const uint8_t *const pixels; // image row 0; row y at pixels + y stride
    const int id, Level, Channel;
    // inner[n]: n is the number of an enclosed dot.
    const std::vector<char> &inner;
    const bool hasInner;
    const int innerCount; // of distinct inner numbers
    // The rectangle within the map and the bitmap.
    const int x0, x1, y0, y1;
    const std::ptrdiff_t stride; // of the image rows

    const uint8_t *Row(int y) const { return pixels + y * stride; }

    // (a constructor rather than an aggregate: the members go in one store
    // each, where the aggregate was cleared whole by a string store first,
    // whose start-up costs more than the stores it replaces, once per dot)
    DotCount(TWordMap &labels, const uint8_t *pixels_, int id_, int level, int channel, const std::vector<char> &inner_,
             bool hasInner_, int innerCount_, const TSpan &s, std::ptrdiff_t stride_)
        : Labels(labels), pixels(pixels_), id(id_), Level(level), Channel(channel), inner(inner_),
          hasInner(hasInner_), innerCount(innerCount_), x0(s.x0), x1(s.x1), y0(s.y0), y1(s.y1), stride(stride_)
    {
    }

    int size = 0, edge = 0, iarea = 0, iedge = 0;
    long long sx = 0, sy = 0, gsum = 0, g2sum = 0, n = 0;
    // The own-number bits a low dot's count read, for the outline and cross
    // walks (own nil when the count read none).
    dotmeasure::TOwnTile tile = {};
    // The own-number bits of a wide count's columns (bits nil when it read
    // none), for the same walks.
    dotmeasure::TOwnColumns columns = {};

    TCounts Counts() const { return TCounts{size, edge, iarea, iedge, sx, sy, gsum, g2sum, n}; }

    bool OwnOrInner(int num) const { return num == id || inner[num]; }

    // The interior pixels of one column, summed in unsigned: a column holds
    // at most the map's rows, and 1026 x 255^2 < 2^32.
    struct ColumnSums {
        unsigned gs = 0, g2 = 0, above = 0, ys = 0, cnt = 0;
    };
    void AddPixel(ColumnSums &c, const uint8_t *p, int y) const
    {
        const unsigned g = (p[0] + p[1] + p[2]) / 3u;
        c.gs += g;
        c.g2 += g * g;
        c.above += p[Channel] > Level;
        c.ys += unsigned(y);
        ++c.cnt;
    }
    void AddColumn(int x, const ColumnSums &c)
    {
        size += int(c.cnt);
        n += c.cnt;
        sx += static_cast<long long>(x) * c.cnt;
        sy += c.ys;
        gsum += c.gs;
        g2sum += c.g2;
        iarea += int(c.above);
    }

    // The sums of a low dot's interior pixels, kept apart from the members
    // so that they stay in registers over its columns.
    struct LowSums {
        unsigned cnt = 0, gs = 0, g2 = 0, above = 0;
        long long sx = 0, sy = 0;
    };
    // The interior pixels of a low dot's column x: bit i of m for row
    // y0 - 1 + i, its pixel at base + i stride + 3 x (at most 64 of them).
    // The row sum is that of the bit positions, taken once per column. The
    // pixels go one by one only for fewer than LowRowSpan columns of at most
    // 62 rows: the unsigned sums cannot overflow (744 x 255^2 < 2^32).
    template <bool Above>
    [[gnu::always_inline]] void LowColumnPixels(LowSums &s, int x, uint64_t m, const uint8_t *base) const
    {
        unsigned is = 0, cnt = 0;
        base += 3 * x;
        for (; m; m &= m - 1) {
            const unsigned i = unsigned(__builtin_ctzll(m));
            const uint8_t *const p = base + std::ptrdiff_t(i) * stride;
            const unsigned g = (p[0] + p[1] + p[2]) / 3u;
            s.gs += g;
            s.g2 += g * g;
            is += i;
            ++cnt;
            if constexpr (Above)
                s.above += p[Channel] > Level;
        }
        s.cnt += cnt;
        s.sx += static_cast<long long>(x) * cnt;
        s.sy += static_cast<long long>(y0 - 1) * cnt + is;
    }

    // Each word of the 3 x 3 block, all inside the map, carries the own
    // number or an inner one.
    bool Surrounded(int x, int y) const
    {
        if (x <= 0 || x + 1 >= WordMapWidth || y <= 0 || y + 1 >= WordMapHeight)
            return false;
        for (int nx = x - 1; nx <= x + 1; ++nx)
            for (int ny = y - 1; ny <= y + 1; ++ny)
                if (!OwnOrInner(Labels[nx][ny] & LabelIDMask))
                    return false;
        return true;
    }

    // An edge word of the dot: an enclosed one gets both edge flags and counts
    // into the size, any other is outline.
    [[gnu::always_inline]] void CountEdge(uint16_t *col, int x, int y, bool enclosed)
    {
        if (enclosed) {
            col[y] |= LabelEdgeMask;
            ++iedge;
            ++size;
            sx += x;
            sy += y;
        } else
            ++edge;
    }

    // The plain walk, which measures every dot at the plain level and the
    // dots the vector walks leave. A tall rectangle is walked in bands of
    // rows, so that the image rows a column meets stay in the cache for the
    // next columns. Runs of interior words and of one inner number are taken
    // whole, with their sums in registers.
    [[gnu::always_inline]] inline void CountBands(bool wide);

#if defined(KAVR_CPU_X86)
    // One pixel the long way, for the rows the vector walks leave.
    [[gnu::always_inline]] inline void OnePixel(int x, int y);
    // The grey sums of interior pixels marked in bytes of bits, row r of
    // `rows` image rows from row0 by bit r % 8 of the bytes at bits + (r / 8) span
    // (row r marked only in from[r] .. to[r] - 1 when they are given).
    [[gnu::always_inline]] inline void SumRows(const uint8_t *row0, const uint8_t *bits, int span, int rows,
                                               const int16_t *from = nullptr, const int16_t *to = nullptr);
    // A wide rectangle (the background of a frame).
    [[gnu::always_inline]] inline void CountWide();
    // The enclosure of column x's edge words from the cover bits.
    [[gnu::always_inline]] inline void Enclose(const WideColumns &cols, int x, bool popcnt);
    // The count and the row sum of a column's words counted in lanes.
    [[gnu::always_inline]] inline int LaneSums(int x, __m128i counts, __m128i chunkSums);
    // A low dot without inner dots, its columns read in `loads` vector loads.
    [[gnu::noinline]] void CountLow(int loads);
    // The enclosure of the edge words of a low dot.
    [[gnu::always_inline]] inline void EncloseLow(const uint64_t *own, const uint64_t *edgeBits);
    // A wide dot without inner dots whose words lie in rows lo[x] .. hi[x]
    // of each column x of the map; ClearThin after its outline and cross
    // walks.
    [[gnu::noinline]] void CountThin(const int16_t *lo, const int16_t *hi);
    void ClearThin();
#endif
};

void DotCount::CountBands(bool wide)
{
    for (int band = y0; band <= y1; band += BandRows) {
        const int bandEnd = std::min(band + BandRows - 1, y1);
        const uint8_t *const top = Row(band);
        // Rows of the next band, fetched a little per column.
        const uint8_t *const next = bandEnd < y1 ? Row(bandEnd + 1) + 3 * x0 : nullptr;
        const std::size_t nextBytes = next ? std::size_t(std::min(BandRows, y1 - bandEnd)) * stride : 0;
        for (int x = x0; x <= x1; ++x) {
            uint16_t *const col = Labels[x];
            const uint16_t *const left = x > 0 ? Labels[x - 1] : nullptr;
            const uint16_t *const right = x + 1 < WordMapWidth ? Labels[x + 1] : nullptr;
            if (wide)
                FetchAhead(Labels, x, band, bandEnd, next, nextBytes * (x - x0) / (x1 - x0 + 1),
                           nextBytes * (x - x0 + 1) / (x1 - x0 + 1));
            const uint8_t *p = top + 3 * x;
            for (int y = band; y <= bandEnd;) {
                const uint16_t w = col[y];
                const int num = w & LabelIDMask;
                if (w == id) {
                    // A band holds at most BandRows pixels: the unsigned
                    // sums cannot overflow.
                    const int from = y;
                    unsigned gs = 0, g2 = 0, above = 0;
                    do {
                        const unsigned g = (p[0] + p[1] + p[2]) / 3u;
                        gs += g;
                        g2 += g * g;
                        above += p[Channel] > Level;
                        ++y;
                        p += stride;
                    } while (y <= bandEnd && col[y] == w);
                    const int len = y - from;
                    size += len;
                    n += len;
                    sx += static_cast<long long>(x) * len;
                    sy += SumOfRange(from, y - 1);
                    gsum += gs;
                    g2sum += g2;
                    iarea += static_cast<int>(above);
                    continue;
                }
                if (inner[num]) {
                    const int from = y;
                    do {
                        ++y;
                        p += stride;
                    } while (y <= bandEnd && col[y] == w);
                    const int len = y - from;
                    size += len;
                    iarea += len;
                    sx += static_cast<long long>(x) * len;
                    sy += SumOfRange(from, y - 1);
                    continue;
                }
                if (num == id) {
                    // Mostly all nine words carry the own number; without
                    // inner dots nothing else can enclose the pixel.
                    bool enclosed = left && right && y > 0 && y + 1 < WordMapHeight;
                    if (enclosed) {
                        const unsigned other = (left[y - 1] ^ w) | (left[y] ^ w) | (left[y + 1] ^ w) |
                                               (col[y - 1] ^ w) | (col[y + 1] ^ w) | (right[y - 1] ^ w) |
                                               (right[y] ^ w) | (right[y + 1] ^ w);
                        if (other & LabelIDMask)
                            enclosed = hasInner && Surrounded(x, y);
                    }
                    CountEdge(col, x, y, enclosed);
                }
                ++y;
                p += stride;
            }
        }
    }
}

#if defined(KAVR_CPU_X86)
void DotCount::OnePixel(int x, int y)
{
    uint16_t *const col = Labels[x];
    const uint16_t w = col[y];
    const int num = w & LabelIDMask;
    if (w == id) {
        ++size;
        ++n;
        sx += x;
        sy += y;
        const uint8_t *const p = Row(y) + 3 * x;
        const int g = (p[0] + p[1] + p[2]) / 3;
        gsum += g;
        g2sum += g * g;
        if (p[Channel] > Level)
            ++iarea;
    } else if (inner[num]) {
        ++size;
        ++iarea;
        sx += x;
        sy += y;
    } else if (num == id)
        CountEdge(col, x, y, Surrounded(x, y));
}

void DotCount::SumRows(const uint8_t *row0, const uint8_t *bits, int span, int rows, const int16_t *from,
                       const int16_t *to)
{
    uint64_t gs = 0, g2 = 0, above = 0;
    dotmeasure::MarkedRowSums(Channel, row0, stride, bits, span, rows, std::clamp(Level, -1, 255), gs, g2, above,
                              from, to);
    gsum += static_cast<long long>(gs);
    g2sum += static_cast<long long>(g2);
    iarea += static_cast<int>(above);
}

// What the enclosure of a column adds to the sums: the outline words, the
// enclosed words (which count into the size too) and their coordinates.
struct TEnclosure {
    int edge = 0, iedge = 0;
    long long sx = 0, sy = 0;
};

// An edge word is enclosed when its row and the rows above and below are
// covered in its column and in both neighbours. Enclosed words lie in the
// vector rows: both flags are set on eight words at once. Once per column,
// so it stays out of line: the column walk keeps its registers. The outline
// words are counted by the population count instruction where the
// processor has it (Popcnt), else by BitCount.
template <bool Popcnt>
[[gnu::always_inline]] inline TEnclosure EncloseWideColumnBody(const WideColumns &cols, uint16_t *col, int x, int y0)
{
    const __m128i lane = _mm_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128);
    const uint64_t *const L = cols.Cover(x - 1), *const C = cols.Cover(x), *const R = cols.Cover(x + 1);
    const uint64_t *const E = cols.Edges(x);
    TEnclosure e;
    uint64_t above = 0, s = L[0] & C[0] & R[0];
    for (int w = 0; w < cols.Words(); ++w) {
        const uint64_t below = L[w + 1] & C[w + 1] & R[w + 1];
        if (const uint64_t edges = E[w]) {
            const uint64_t enc = edges & s & ((s << 1) | (above >> 63)) & ((s >> 1) | (below << 63));
            if constexpr (Popcnt)
                e.edge += __builtin_popcountll(edges & ~enc);
            else
                e.edge += BitCount(edges & ~enc);
            // Only the bytes holding enclosed words, found by their first
            // bit: around inner dots most words hold a few, in no order a
            // branch per byte could foresee.
            for (uint64_t rest = enc; rest;) {
                const int q = __builtin_ctzll(rest) >> 3;
                const unsigned b = unsigned(enc >> (8 * q)) & 0xFFu;
                rest &= ~(uint64_t(0xFF) << (8 * q));
                const int y = y0 - 8 + 64 * w + 8 * q;
                const int cnt = LaneCount[b];
                e.iedge += cnt;
                e.sy += static_cast<long long>(y) * cnt + LaneIndexSum[b];
                const __m128i sel = _mm_cmpeq_epi16(_mm_and_si128(_mm_set1_epi16(short(b)), lane), lane);
                __m128i *const at = reinterpret_cast<__m128i *>(col + y);
                _mm_storeu_si128(at, _mm_or_si128(_mm_loadu_si128(at),
                                                  _mm_and_si128(sel, _mm_set1_epi16(short(LabelEdgeMask)))));
            }
        }
        above = s;
        s = below;
    }
    e.sx = static_cast<long long>(x) * e.iedge;
    return e;
}
[[gnu::noinline]] TEnclosure EncloseWideColumn(const WideColumns &cols, uint16_t *col, int x, int y0)
{
    return EncloseWideColumnBody<false>(cols, col, x, y0);
}
[[gnu::noinline]] __attribute__((target("popcnt"))) TEnclosure EncloseWideColumnPopcnt(const WideColumns &cols,
                                                                                       uint16_t *col, int x, int y0)
{
    return EncloseWideColumnBody<true>(cols, col, x, y0);
}

void DotCount::Enclose(const WideColumns &cols, int x, bool popcnt)
{
    const TEnclosure e = popcnt ? EncloseWideColumnPopcnt(cols, Labels[x], x, y0)
                                : EncloseWideColumn(cols, Labels[x], x, y0);
    edge += e.edge;
    iedge += e.iedge;
    size += e.iedge;
    sx += e.sx;
    sy += e.sy;
}

// The interior words of a column's vector chunks are counted in 16-bit
// lanes, one per row of a chunk: lane j counts the chunks whose row j is
// interior and sums their chunk numbers k, so that the column's count and
// row sum (rows y0 + 8 k + j) follow once per column. At most 128 chunks:
// the sums of k stay below 2^13.
int DotCount::LaneSums(int x, __m128i counts, __m128i chunkSums)
{
    const __m128i ones = _mm_set1_epi16(1), rowInChunk = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    const int cnt = HorizontalSum(_mm_madd_epi16(counts, ones));
    const int rowSum = HorizontalSum(
        _mm_add_epi32(_mm_madd_epi16(counts, rowInChunk), _mm_slli_epi32(_mm_madd_epi16(chunkSums, ones), 3)));
    size += cnt;
    sx += static_cast<long long>(x) * cnt;
    sy += static_cast<long long>(y0) * cnt + rowSum;
    return cnt;
}

// The fewest chunks of a column the wide walk takes in pairs.
constexpr int PairedChunks = 8;
// The least area per inner dot at which it does.
constexpr long long SparseInnerArea = 512;

// The lanes of a column's chunks as the wide walk sums them (see LaneSums).
struct ColumnLanes {
    __m128i counts, chunkSums, innerCounts, innerChunkSums;
};

// The sixteen lanes of a compare whose bits are set in m.
__attribute__((target("avx2"))) inline __m256i LanesOf(unsigned m)
{
    const __m256i lane = _mm256_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384,
                                           static_cast<short>(0x8000));
    return _mm256_cmpeq_epi16(_mm256_and_si256(_mm256_set1_epi16(static_cast<short>(m)), lane), lane);
}

// Which of sixteen words, their numbers N, carry an inner number, among
// those whose bit in own (the own number) is clear: one look-up when they
// all carry one number (mostly a single inner dot beside the own words),
// else sixteen.
__attribute__((target("avx2"))) inline unsigned InnerLanes16(__m256i N, unsigned own, const char *inner)
{
    const unsigned other = ~own & 0xFFFFu;
    alignas(32) uint16_t numbers[16];
    _mm256_store_si256(reinterpret_cast<__m256i *>(numbers), N);
    const uint16_t first = numbers[__builtin_ctz(other)];
    const __m256i same = _mm256_cmpeq_epi16(N, _mm256_set1_epi16(static_cast<short>(first)));
    const unsigned b = unsigned(_mm256_movemask_epi8(_mm256_packs_epi16(same, _mm256_setzero_si256())));
    if (((b & 0xFFu) | ((b >> 8) & 0xFF00u) | own) == 0xFFFFu)
        return inner[first] ? other : 0;
    unsigned m = 0;
    for (int j = 0; j < 16; ++j)
        m |= unsigned(inner[numbers[j]] != 0) << j;
    return m & other;
}

// Chunks k0 .. k1 - 1 (an even number of them, whose rows and the row after
// them lie inside the map) of the column col of a wide rectangle from row y0,
// sixteen rows a step with AVX2: what the chunk steps of CountWide give
// them, lane by lane (lane j of both chunks of a step goes to lane j), the
// bits of their interior words at bits + k span, their cover and edge bytes
// at k + 1, the bits of their own words at ownBytes + k.
template <bool HasInner>
__attribute__((target("avx2"))) void WideChunkPairsAvx2(const uint16_t *col, int y0, int k0, int k1, int id,
                                                       const char *inner, uint8_t *bits, int span, uint8_t *covBytes,
                                                       uint8_t *edgeBytes, uint8_t *ownBytes, ColumnLanes &acc)
{
    const __m256i idv = _mm256_set1_epi16(static_cast<short>(id)), maskv = _mm256_set1_epi16(LabelIDMask);
    const __m256i two = _mm256_set1_epi16(2);
    __m256i counts = _mm256_setzero_si256(), chunkSums = _mm256_setzero_si256();
    __m256i innerCounts = _mm256_setzero_si256(), innerChunkSums = _mm256_setzero_si256();
    // Lanes 0-7 hold chunk k, lanes 8-15 chunk k + 1.
    __m256i kv = _mm256_setr_epi16(short(k0), short(k0), short(k0), short(k0), short(k0), short(k0), short(k0),
                                   short(k0), short(k0 + 1), short(k0 + 1), short(k0 + 1), short(k0 + 1),
                                   short(k0 + 1), short(k0 + 1), short(k0 + 1), short(k0 + 1));
    for (int k = k0; k < k1; k += 2, kv = _mm256_add_epi16(kv, two)) {
        const __m256i W = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(col + y0 + 8 * k));
        const __m256i N = _mm256_and_si256(W, maskv);
        const __m256i interior = _mm256_cmpeq_epi16(W, idv), ownv = _mm256_cmpeq_epi16(N, idv);
        // Bytes: interior of chunk k, own of k, interior of k + 1, own of k + 1.
        const unsigned both = unsigned(_mm256_movemask_epi8(_mm256_packs_epi16(interior, ownv)));
        const unsigned mInt = (both & 0xFFu) | ((both >> 8) & 0xFF00u);
        const unsigned mOwn = ((both >> 8) & 0xFFu) | ((both >> 16) & 0xFF00u);
        bits[std::size_t(k) * span] = static_cast<uint8_t>(both);
        bits[std::size_t(k + 1) * span] = static_cast<uint8_t>(both >> 16);
        counts = _mm256_sub_epi16(counts, interior);
        chunkSums = _mm256_add_epi16(chunkSums, _mm256_and_si256(interior, kv));
        unsigned mInner = 0;
        if (HasInner && mOwn != 0xFFFFu) {
            mInner = InnerLanes16(N, mOwn, inner);
            if (mInner) {
                const __m256i in = LanesOf(mInner);
                innerCounts = _mm256_sub_epi16(innerCounts, in);
                innerChunkSums = _mm256_add_epi16(innerChunkSums, _mm256_and_si256(in, kv));
            }
        }
        covBytes[k + 1] = static_cast<uint8_t>(mOwn | mInner);
        covBytes[k + 2] = static_cast<uint8_t>((mOwn | mInner) >> 8);
        edgeBytes[k + 1] = static_cast<uint8_t>(mOwn & ~mInt);
        edgeBytes[k + 2] = static_cast<uint8_t>((mOwn & ~mInt) >> 8);
        ownBytes[k] = static_cast<uint8_t>(mOwn);
        ownBytes[k + 1] = static_cast<uint8_t>(mOwn >> 8);
    }
    auto fold = [](__m128i a, __m256i v) __attribute__((target("avx2"))) {
        return _mm_add_epi16(a, _mm_add_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
    };
    acc.counts = fold(acc.counts, counts);
    acc.chunkSums = fold(acc.chunkSums, chunkSums);
    acc.innerCounts = fold(acc.innerCounts, innerCounts);
    acc.innerChunkSums = fold(acc.innerChunkSums, innerChunkSums);
}

// Chunks k0 .. k1 - 1 (a multiple of eight of them, as WideChunkPairsAvx2
// takes them) 64 rows a step: the bits of the step's rows in one word each
// for the interior and the own words, eight bytes of cover, edge and own
// bits written at once. Lane j of load i of step s holds row j % 8 of chunk
// k0 + 8 s + 2 i + j / 8; the lanes count per load and sum their step
// numbers, and fold into the chunk lanes once at the end.
template <bool HasInner>
__attribute__((target("avx2"))) void WideChunkOctetsAvx2(const uint16_t *col, int y0, int k0, int k1, int id,
                                                        const char *inner, uint8_t *bits, int span, uint8_t *covBytes,
                                                        uint8_t *edgeBytes, uint8_t *ownBytes, ColumnLanes &acc)
{
    const __m256i idv = _mm256_set1_epi16(static_cast<short>(id)), maskv = _mm256_set1_epi16(LabelIDMask);
    const __m256i one = _mm256_set1_epi16(1), zero = _mm256_setzero_si256();
    __m256i counts[4] = {zero, zero, zero, zero}, innerCounts[4] = {zero, zero, zero, zero};
    __m256i steps = zero, innerSteps = zero, sv = zero;
    // The 64 bits of four compares, in row order.
    auto rowBits = [](const __m256i m[4]) __attribute__((target("avx2"))) {
        auto half = [](__m256i a, __m256i b) __attribute__((target("avx2"))) {
            return unsigned(_mm256_movemask_epi8(_mm256_permute4x64_epi64(_mm256_packs_epi16(a, b), 0xD8)));
        };
        return uint64_t(half(m[0], m[1])) | uint64_t(half(m[2], m[3])) << 32;
    };
    for (int k = k0; k < k1; k += 8, sv = _mm256_add_epi16(sv, one)) {
        const uint16_t *const p = col + y0 + 8 * k;
        __m256i N[4], interior[4], own[4];
        for (int i = 0; i < 4; ++i) {
            const __m256i W = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 16 * i));
            N[i] = _mm256_and_si256(W, maskv);
            interior[i] = _mm256_cmpeq_epi16(W, idv);
            own[i] = _mm256_cmpeq_epi16(N[i], idv);
            counts[i] = _mm256_sub_epi16(counts[i], interior[i]);
            steps = _mm256_add_epi16(steps, _mm256_and_si256(interior[i], sv));
        }
        const uint64_t mInt = rowBits(interior), mOwn = rowBits(own);
        uint64_t mInner = 0;
        if (HasInner && ~mOwn) {
            // Mostly the other words of the 64 rows all carry one number
            // (the inner dot the column crosses): one look-up for them,
            // and no branch per sixteen rows, whose pattern follows the
            // dots and could not be foreseen. Else sixteen rows at a time.
            const uint16_t first = p[__builtin_ctzll(~mOwn)] & LabelIDMask;
            const __m256i fv = _mm256_set1_epi16(static_cast<short>(first));
            __m256i same[4];
            for (int i = 0; i < 4; ++i)
                same[i] = _mm256_cmpeq_epi16(N[i], fv);
            if ((rowBits(same) | mOwn) == ~uint64_t(0)) {
                if (inner[first]) {
                    // (the own number is not `first`: no own word is among them)
                    mInner = ~mOwn;
                    for (int i = 0; i < 4; ++i) {
                        innerCounts[i] = _mm256_sub_epi16(innerCounts[i], same[i]);
                        innerSteps = _mm256_add_epi16(innerSteps, _mm256_and_si256(same[i], sv));
                    }
                }
            } else
                for (int i = 0; i < 4; ++i)
                    if (const unsigned own16 = unsigned(mOwn >> (16 * i)) & 0xFFFFu; own16 != 0xFFFFu)
                        if (const unsigned m = InnerLanes16(N[i], own16, inner)) {
                            const __m256i in = LanesOf(m);
                            innerCounts[i] = _mm256_sub_epi16(innerCounts[i], in);
                            innerSteps = _mm256_add_epi16(innerSteps, _mm256_and_si256(in, sv));
                            mInner |= uint64_t(m) << (16 * i);
                        }
        }
        for (int b = 0; b < 8; ++b)
            bits[std::size_t(k + b) * span] = static_cast<uint8_t>(mInt >> (8 * b));
        const uint64_t cover = mOwn | mInner, edges = mOwn & ~mInt;
        std::memcpy(covBytes + k + 1, &cover, sizeof cover);
        std::memcpy(edgeBytes + k + 1, &edges, sizeof edges);
        std::memcpy(ownBytes + k, &mOwn, sizeof mOwn);
    }
    // Into the chunk lanes: row j % 8 of chunk k0 + 2 i + j / 8 + 8 s. The
    // counts and the sums of the chunk numbers stay below those of a
    // column's lanes (see LaneSums), so no product overflows.
    auto fold = [&](const __m256i c[4], __m256i s, __m128i &laneCounts, __m128i &chunkSums)
                    __attribute__((target("avx2"))) {
        const __m256i all = _mm256_add_epi16(_mm256_add_epi16(c[0], c[1]), _mm256_add_epi16(c[2], c[3]));
        // 2 i per load, one more for the upper eight lanes, k0 and 8 s for all.
        const __m256i byLoad = _mm256_add_epi16(_mm256_add_epi16(c[1], _mm256_slli_epi16(c[2], 1)),
                                                _mm256_add_epi16(c[3], _mm256_slli_epi16(c[3], 1)));
        const __m256i upper = _mm256_setr_epi16(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
        const __m256i first = _mm256_add_epi16(_mm256_set1_epi16(static_cast<short>(k0)), upper);
        const __m256i sums = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(all, first), _mm256_slli_epi16(byLoad, 1)), _mm256_slli_epi16(s, 3));
        auto halves = [](__m256i v) __attribute__((target("avx2"))) {
            return _mm_add_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        };
        laneCounts = _mm_add_epi16(laneCounts, halves(all));
        chunkSums = _mm_add_epi16(chunkSums, halves(sums));
    };
    fold(counts, steps, acc.counts, acc.chunkSums);
    fold(innerCounts, innerSteps, acc.innerCounts, acc.innerChunkSums);
}

// The wide rectangle is walked column by column over its whole height, which
// reads the label map in the order of its memory, eight words at a time in
// vector registers. Interior words only set a bit per row here; their grey
// sums follow afterwards row by row along the image's memory.
void DotCount::CountWide()
{
    // A low rectangle without inner dots (a dot of a coarse screen) fits the
    // column masks of the low walk whole: no cover and edge words, and no
    // rows left over below its last chunk to be taken one pixel at a time.
    // Its columns and image rows are asked for first, as a small dot's are.
    if (const int loads = (y1 - y0 + 10) / 8;
        !hasInner && y1 - y0 < 62 && y0 > 0 && y0 - 1 + 8 * loads <= WordMapHeight) {
        FetchSmallDot(pixels, stride, Labels, TSpan{x0, x1, y0, y1});
        CountLow(loads);
        return;
    }
    const int span = x1 - x0 + 1;
    const int chunks = (y1 - y0 + 1) / 8;
    static std::vector<uint8_t> laneBits(WordMapHeight / 8 * WordMapWidth);
    // Chunk k's own bits are byte k of the column's words; the rows after
    // the last chunk go into the byte after it.
    static std::vector<uint64_t> ownWords(std::size_t(dotmeasure::MaxOwnWords) * WordMapWidth);
    const int words = (y1 - y0 + 64) / 64;
    const WideColumns cols(x0, y0, y1);
    const int coverStride = cols.Stride();
    const __m128i idv = _mm_set1_epi16(static_cast<short>(id)), maskv = _mm_set1_epi16(LabelIDMask);
    auto setCover = [&](uint64_t *cov, const uint16_t *c, int y) {
        const int q = c[y] & LabelIDMask;
        cols.SetCover(cov, y, OwnOrInner(q));
    };
    // The cover bits of a column's rows from..to (inside the map), the
    // scalar way.
    auto coverRows = [&](uint64_t *cov, const uint16_t *c, int from, int to) {
        for (int y = from; y <= to; ++y)
            setCover(cov, c, y);
    };
    const int ya = std::max(y0 - 1, 0), yb = std::min(y1 + 1, WordMapHeight - 1);
    // The columns beside the rectangle only cover (the right one is made
    // when its place in the ring is free, after the walk).
    auto besideColumn = [&](int x) {
        std::memset(cols.Cover(x), 0, sizeof(uint64_t) * std::size_t(coverStride));
        if (x >= 0 && x < WordMapWidth)
            coverRows(cols.Cover(x), Labels[x], ya, yb);
    };
    besideColumn(x0 - 1);
    const __m128i lane = _mm_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128);
    const __m128i ones = _mm_set1_epi16(1);
    // The bytes of chunks 0 .. chunks - 1 are written for every column;
    // the words around them start at zero: word 0 and the words from
    // firstTail on, at most three (64 (words - firstTail) < h + 73 -
    // (8 chunks - 56) < 137 for a height h of 8 chunks and up to seven rows),
    // written one by one rather than by a call.
    const int firstTail = (chunks + 1) / 8;
    // Short columns lie a few cache lines apart, which the hardware does
    // not foresee: they are asked for four columns ahead.
    const bool fetchColumns = y1 - y0 < 64;
    // The chunks the AVX2 steps take: from the first, an even number of
    // them whose rows and the row after them lie inside the map, by eights
    // and the last of them in pairs.
    const int lastInside = y0 <= WordMapHeight - 9 ? std::min(chunks - 1, (WordMapHeight - 9 - y0) / 8) : -1;
    const int pairTo = std::max(0, lastInside + 1) / 2 * 2, octetTo = pairTo / 8 * 8;
    // A short column would spend more on the call than the pairs save, and
    // where the inner dots lie closer than about 22 pixels (a fine screen
    // under its background) sixteen rows hold more numbers than eight and
    // need more look-ups: the chunks go one at a time there.
    const long long area = static_cast<long long>(span) * (y1 - y0 + 1);
    // (the AVX2 level includes the population count instruction)
    const bool popcnt = cpu::Has(cpu::Level::AVX2);
    const bool pairs = pairTo >= PairedChunks && cpu::Has(cpu::Level::AVX2) &&
                       static_cast<long long>(innerCount) * SparseInnerArea <= area;
    // Each column writes a byte into every chunk's row of interior bits, so
    // the first columns alone write to every line of them, lines far apart
    // whose fetches would each hold the walk up: they are asked for in
    // order at once, and arrive while the first columns are walked.
    {
        const std::size_t bytes = std::size_t(chunks) * std::size_t(span);
        for (std::size_t o = 0; o < bytes; o += 64)
            __builtin_prefetch(laneBits.data() + o, 1);
        if (bytes)
            __builtin_prefetch(laneBits.data() + bytes - 1, 1);
    }
    for (int x = x0; x <= x1; ++x) {
        uint16_t *const col = Labels[x];
        uint64_t *const cov = cols.Cover(x);
        uint64_t *const edg = cols.Edges(x);
        uint8_t *const covBytes = reinterpret_cast<uint8_t *>(cov);
        uint8_t *const edgeBytes = reinterpret_cast<uint8_t *>(edg);
        uint64_t *const ownCol = ownWords.data() + std::size_t(x - x0) * words;
        uint8_t *const ownBytes = reinterpret_cast<uint8_t *>(ownCol);
        // (the word of the last chunks and the rows after them, which the
        // chunks write bytewise)
        if (chunks / 8 < words)
            ownCol[chunks / 8] = 0;
        if (fetchColumns && x + 4 < WordMapWidth) {
            __builtin_prefetch(Labels[x + 4] + ya);
            __builtin_prefetch(Labels[x + 4] + yb);
        }
        cov[0] = edg[0] = 0;
        cov[firstTail] = edg[firstTail] = 0;
        if (firstTail + 1 < coverStride)
            cov[firstTail + 1] = edg[firstTail + 1] = 0;
        if (firstTail + 2 < coverStride)
            cov[firstTail + 2] = edg[firstTail + 2] = 0;
        if (y0 > 0)
            setCover(cov, col, y0 - 1);
        __m128i counts = _mm_setzero_si128(), chunkSums = _mm_setzero_si128();
        __m128i innerCounts = _mm_setzero_si128(), innerChunkSums = _mm_setzero_si128();
        // The chunks from..to - 1 one at a time.
        auto chunkRange = [&](int from, int to) __attribute__((always_inline)) {
            __m128i k16 = _mm_set1_epi16(static_cast<short>(from));
            for (int k = from; k < to; ++k, k16 = _mm_add_epi16(k16, ones)) {
                const int y = y0 + 8 * k;
                uint8_t &bits = laneBits[std::size_t(k) * span + (x - x0)];
                // A chunk holding the map's last row takes the long way. (The
                // rows and columns beyond the map's other sides cover
                // nothing: no edge word beside them is enclosed.)
                if (y + 8 >= WordMapHeight) {
                    unsigned own = 0;
                    for (int j = 0; j < 8; ++j) {
                        OnePixel(x, y + j);
                        own |= unsigned((col[y + j] & LabelIDMask) == id) << j;
                    }
                    ownBytes[k] = static_cast<uint8_t>(own);
                    covBytes[k + 1] = 0;
                    coverRows(cov, col, y, y + 7);
                    edgeBytes[k + 1] = 0;
                    bits = 0;
                    continue;
                }
                const __m128i W = _mm_loadu_si128(reinterpret_cast<const __m128i *>(col + y));
                const __m128i N = _mm_and_si128(W, maskv);
                const __m128i interior = _mm_cmpeq_epi16(W, idv);
                const unsigned both = unsigned(_mm_movemask_epi8(_mm_packs_epi16(interior, _mm_cmpeq_epi16(N, idv))));
                const unsigned mInt = both & 0xFFu, mOwn = both >> 8;
                bits = static_cast<uint8_t>(mInt);
                counts = _mm_sub_epi16(counts, interior);
                chunkSums = _mm_add_epi16(chunkSums, _mm_and_si128(interior, k16));
                unsigned mInner = 0;
                // The other words: one look-up when they all carry one
                // number (mostly a single inner dot beside the own words),
                // else eight without a branch. Their counts go into lanes
                // as the interior ones do.
                if (const unsigned mOther = ~mOwn & 0xFFu; hasInner && mOther) {
                    alignas(16) uint16_t numbers[8];
                    _mm_store_si128(reinterpret_cast<__m128i *>(numbers), N);
                    const uint16_t first = numbers[__builtin_ctz(mOther)];
                    const __m128i same = _mm_cmpeq_epi16(N, _mm_set1_epi16(static_cast<short>(first)));
                    if ((LaneBits(same) | mOwn) == 0xFFu)
                        mInner = inner[first] ? mOther : 0;
                    else
                        for (int j = 0; j < 8; ++j)
                            mInner |= unsigned(inner[numbers[j]] != 0) << j;
                    mInner &= mOther;
                    if (mInner) {
                        const __m128i in =
                            _mm_cmpeq_epi16(_mm_and_si128(_mm_set1_epi16(static_cast<short>(mInner)), lane), lane);
                        innerCounts = _mm_sub_epi16(innerCounts, in);
                        innerChunkSums = _mm_add_epi16(innerChunkSums, _mm_and_si128(in, k16));
                    }
                }
                covBytes[k + 1] = static_cast<uint8_t>(mOwn | mInner);
                edgeBytes[k + 1] = static_cast<uint8_t>(mOwn & ~mInt);
                ownBytes[k] = static_cast<uint8_t>(mOwn);
            }
        };
        // With AVX2 the chunks inside the map go eight or two at a time
        // (out of the chunk loops, whose sums stay in registers).
        if (pairs) {
            ColumnLanes acc{counts, chunkSums, innerCounts, innerChunkSums};
            uint8_t *const bits = laneBits.data() + (x - x0);
            // (each in two forms: without inner dots the chunks keep no
            // numbers for their look-ups, and their sums stay in registers)
            (hasInner ? WideChunkOctetsAvx2<true> : WideChunkOctetsAvx2<false>)(
                col, y0, 0, octetTo, id, inner.data(), bits, span, covBytes, edgeBytes, ownBytes, acc);
            if (octetTo < pairTo)
                (hasInner ? WideChunkPairsAvx2<true> : WideChunkPairsAvx2<false>)(
                    col, y0, octetTo, pairTo, id, inner.data(), bits, span, covBytes, edgeBytes, ownBytes, acc);
            counts = acc.counts;
            chunkSums = acc.chunkSums;
            innerCounts = acc.innerCounts;
            innerChunkSums = acc.innerChunkSums;
            chunkRange(pairTo, chunks);
        } else
            chunkRange(0, chunks);
        n += LaneSums(x, counts, chunkSums);
        if (hasInner)
            iarea += LaneSums(x, innerCounts, innerChunkSums);
        for (int y = y0 + 8 * chunks; y <= y1; ++y) {
            OnePixel(x, y);
            setCover(cov, col, y);
            ownBytes[chunks] = static_cast<uint8_t>(ownBytes[chunks] |
                                                    unsigned((col[y] & LabelIDMask) == id) << (y - y0 - 8 * chunks));
        }
        if (y1 + 1 < WordMapHeight)
            setCover(cov, col, y1 + 1);
        // The column before has both neighbours now.
        if (x > x0)
            Enclose(cols, x - 1, popcnt);
    }
    besideColumn(x1 + 1);
    Enclose(cols, x1, popcnt);
    columns = dotmeasure::TOwnColumns{ownWords.data(), x0, x1, y0, y1, y0, words};
    if (chunks > 0) {
        // A row's marked (interior) pixels lie within its own words: the
        // sums along a ragged dot's rows take only the span between its
        // first and last one.
        static std::vector<int16_t> from(WordMapHeight), to(WordMapHeight);
        const int rows = 8 * chunks;
        dotmeasure::OwnColumnEnds(columns, x0, x1, 0, rows - 1, from.data(), to.data());
        for (int r = 0; r < rows; ++r) {
            const bool any = to[std::size_t(r)] >= 0;
            from[std::size_t(r)] = static_cast<int16_t>(any ? from[std::size_t(r)] - x0 : 0);
            to[std::size_t(r)] = static_cast<int16_t>(any ? to[std::size_t(r)] + 1 - x0 : 0);
        }
        SumRows(Row(y0) + 3 * x0, laneBits.data(), span, rows, from.data(), to.data());
    }
}

// Bits of the words of a low dot's column from row top on: own for the own
// number, interior for the words without edge flags.
inline void LowColumnBits(const uint16_t *col, int top, int loads, __m128i idv, __m128i maskv, uint64_t &mOwn,
                          uint64_t &mInt)
{
    mOwn = mInt = 0;
    for (int k = 0; k < loads; ++k) {
        const __m128i W = _mm_loadu_si128(reinterpret_cast<const __m128i *>(col + top + 8 * k));
        mOwn |= uint64_t(LaneBits(_mm_cmpeq_epi16(_mm_and_si128(W, maskv), idv))) << (8 * k);
        mInt |= uint64_t(LaneBits(_mm_cmpeq_epi16(W, idv))) << (8 * k);
    }
}

// A low dot's rows and the rows above and below lie inside the map: its
// columns are read in up to eight vector loads each. Bit i of a column's
// bits is row y0 - 1 + i (at most 62 rows and the two beside them).
void DotCount::CountLow(int loads)
{
    static std::vector<uint64_t> ownBits(WordMapWidth + 2), edgeBits(WordMapWidth);
    uint64_t *const own = ownBits.data() + 1; // own[-1] and own[WordMapWidth] stay 0
    const __m128i idv = _mm_set1_epi16(static_cast<short>(id)), maskv = _mm_set1_epi16(LabelIDMask);
    const int top = y0 - 1;
    const uint64_t rows = ((uint64_t(1) << (y1 - y0 + 1)) - 1) << 1;
    const uint8_t *const row0 = Row(y0);
    // Rows of many columns sum their grey along the image's memory.
    const int span = x1 - x0 + 1;
    const bool alongRows = span >= LowRowSpan;
    static std::vector<uint8_t> lowBits(8 * WordMapWidth);
    uint64_t unused = 0;
    if (x0 > 0)
        LowColumnBits(Labels[x0 - 1], top, loads, idv, maskv, own[x0 - 1], unused);
    if (x1 + 1 < WordMapWidth)
        LowColumnBits(Labels[x1 + 1], top, loads, idv, maskv, own[x1 + 1], unused);
    // The column walk in three forms, so that each keeps its sums in
    // registers: along the rows, or pixel by pixel with or without the
    // count above the level (none lies above a level of 255 or more).
    auto walk = [&](auto pixels) __attribute__((always_inline)) {
        for (int x = x0; x <= x1; ++x) {
            uint64_t mOwn = 0, mInt = 0;
            LowColumnBits(Labels[x], top, loads, idv, maskv, mOwn, mInt);
            own[x] = mOwn;
            edgeBits[x] = mOwn & ~mInt & rows;
            pixels(x, mInt & rows);
        }
    };
    if (alongRows)
        walk([&](int x, uint64_t m) __attribute__((always_inline)) {
            // Bit j of byte k for row y0 + 8 k + j; the grey follows row by row.
            const uint64_t v = m >> 1;
            for (int k = 0; k < loads; ++k) {
                const unsigned b = (v >> (8 * k)) & 0xFFu;
                lowBits[std::size_t(k) * span + (x - x0)] = static_cast<uint8_t>(b);
                const int cnt = LaneCount[b];
                size += cnt;
                n += cnt;
                sx += static_cast<long long>(x) * cnt;
                sy += static_cast<long long>(y0 + 8 * k) * cnt + LaneIndexSum[b];
            }
        });
    else {
        LowSums sums;
        if (Level >= 255)
            walk([&](int x, uint64_t m)
                     __attribute__((always_inline)) { LowColumnPixels<false>(sums, x, m, row0 - stride); });
        else
            walk([&](int x, uint64_t m)
                     __attribute__((always_inline)) { LowColumnPixels<true>(sums, x, m, row0 - stride); });
        size += int(sums.cnt);
        n += sums.cnt;
        sx += sums.sx;
        sy += sums.sy;
        gsum += sums.gs;
        g2sum += sums.g2;
        iarea += int(sums.above);
    }
    if (alongRows)
        SumRows(row0 + 3 * x0, lowBits.data(), span, y1 - y0 + 1);
    EncloseLow(own, edgeBits.data());
    tile = dotmeasure::TOwnTile{own, x0 - 1, x1 + 1, top, 8 * loads};
}

// An edge word of a low dot is enclosed when its own number covers the three
// rows around it in its column and in both neighbours.
void DotCount::EncloseLow(const uint64_t *own, const uint64_t *edgeBits)
{
    const int top = y0 - 1;
    for (int x = x0; x <= x1; ++x) {
        const uint64_t edges = edgeBits[x];
        if (!edges)
            continue;
        const uint64_t s = own[x - 1] & own[x] & own[x + 1];
        const uint64_t enc = edges & s & (s << 1) & (s >> 1);
        edge += BitCount(edges & ~enc);
        for (uint64_t b = enc; b; b &= b - 1) {
            const int y = top + __builtin_ctzll(b);
            CountEdge(Labels[x], x, y, true);
        }
    }
}

// The rows y0 .. y1 among bits 64 w .. 64 w + 63 of a thin walk's column.
inline uint64_t ThinRectRows(int w, int y0, int y1)
{
    const int from = std::max(8 - 64 * w, 0), to = std::min(y1 - y0 + 8 - 64 * w, 63);
    if (from > to)
        return 0;
    return (to == 63 ? ~uint64_t(0) : (uint64_t(2) << to) - 1) & ~((uint64_t(1) << from) - 1);
}

// The thin walk reads only the rows of each column where the dot has words
// (and the rows above and below the rectangle where they lie there), so a
// ragged dot whose rectangle spans the frame costs what its words cost.
// With no inner dots, a word's cover is its own bit: the enclosure and
// the outline read the own bits the walk keeps for all columns.
void DotCount::CountThin(const int16_t *lo, const int16_t *hi)
{
    ThinBits &tb = Thin();
    const int anchor = y0 - 8, words = (y1 - y0 + 73) / 64;
    // Column x at (x - x0) words: x0 - 1 at the buffers' start.
    uint64_t *const own = tb.own.data() + words, *const in = tb.interior.data() + words;
    int16_t *const wf = tb.wordFrom.data() + 1, *const wt = tb.wordTo.data() + 1;
    const __m128i idv = _mm_set1_epi16(static_cast<short>(id)), maskv = _mm_set1_epi16(LabelIDMask);
    auto put = [](uint64_t *bits, int pos, unsigned m) {
        bits[pos >> 6] |= uint64_t(m) << (pos & 63);
        if ((pos & 63) > 56 && (uint64_t(m) >> (64 - (pos & 63))))
            bits[(pos >> 6) + 1] |= uint64_t(m) >> (64 - (pos & 63));
    };
    // The own and interior bits of column x in rows a .. b (inside the map).
    auto load = [&](int x) {
        const int i = x - x0;
        wf[i] = 1;
        wt[i] = 0;
        if (x < 0 || x >= WordMapWidth)
            return;
        const int a = std::max({int(lo[x]), y0 - 1, 0}), b = std::min({int(hi[x]), y1 + 1, WordMapHeight - 1});
        if (a > b)
            return;
        wf[i] = static_cast<int16_t>((a - anchor) >> 6);
        wt[i] = static_cast<int16_t>((b - anchor) >> 6);
        uint64_t *const o = own + std::ptrdiff_t(i) * words, *const t = in + std::ptrdiff_t(i) * words;
        const uint16_t *const col = Labels[x];
        int y = a;
        for (; y <= b && y + 8 <= WordMapHeight; y += 8) {
            const __m128i W = _mm_loadu_si128(reinterpret_cast<const __m128i *>(col + y));
            const unsigned keep = b - y >= 7 ? 0xFFu : (1u << (b - y + 1)) - 1;
            put(o, y - anchor, LaneBits(_mm_cmpeq_epi16(_mm_and_si128(W, maskv), idv)) & keep);
            put(t, y - anchor, LaneBits(_mm_cmpeq_epi16(W, idv)) & keep);
        }
        for (; y <= b; ++y) {
            put(o, y - anchor, (col[y] & LabelIDMask) == id);
            put(t, y - anchor, col[y] == id);
        }
    };
    // The interior words of column x with their greys. A ragged dot's
    // pixels in neighbouring columns lie in neighbouring rows, so the image
    // lines they read mostly serve the next columns too.
    const uint8_t *const row0 = Row(y0);
    auto count = [&](int x) {
        const int i = x - x0;
        const uint64_t *const t = in + std::ptrdiff_t(i) * words;
        ColumnSums c;
        for (int w = wf[i]; w <= wt[i]; ++w)
            for (uint64_t m = t[w] & ThinRectRows(w, y0, y1); m; m &= m - 1) {
                const int y = anchor + 64 * w + __builtin_ctzll(m);
                AddPixel(c, row0 + (y - y0) * stride + 3 * x, y);
            }
        AddColumn(x, c);
    };
    // The edge words of column x, enclosed when the own bits cover the three
    // rows around them in the column and both neighbours.
    auto enclose = [&](int x) {
        const int i = x - x0;
        const uint64_t *const L = own + std::ptrdiff_t(i - 1) * words, *const C = own + std::ptrdiff_t(i) * words,
                              *const R = own + std::ptrdiff_t(i + 1) * words;
        const uint64_t *const t = in + std::ptrdiff_t(i) * words;
        for (int w = wf[i]; w <= wt[i]; ++w) {
            const uint64_t edges = C[w] & ~t[w] & ThinRectRows(w, y0, y1);
            if (!edges)
                continue;
            const uint64_t s = L[w] & C[w] & R[w];
            const uint64_t above = w > 0 ? L[w - 1] & C[w - 1] & R[w - 1] : 0;
            const uint64_t below = w + 1 < words ? L[w + 1] & C[w + 1] & R[w + 1] : 0;
            const uint64_t enc = edges & s & ((s << 1) | (above >> 63)) & ((s >> 1) | (below << 63));
            edge += BitCount(edges & ~enc);
            for (uint64_t b = enc; b; b &= b - 1)
                CountEdge(Labels[x], x, anchor + 64 * w + __builtin_ctzll(b), true);
        }
    };
    load(x0 - 1);
    load(x0);
    for (int x = x0; x <= x1; ++x) {
        load(x + 1);
        count(x);
        enclose(x);
    }
    columns = dotmeasure::TOwnColumns{own, x0, x1, y0, y1, anchor, words, wf, wt};
}

void DotCount::ClearThin()
{
    ThinBits &tb = Thin();
    const int words = columns.words;
    for (int x = x0 - 1; x <= x1 + 1; ++x) {
        const int i = x - x0;
        uint64_t *const o = tb.own.data() + std::ptrdiff_t(i + 1) * words;
        uint64_t *const t = tb.interior.data() + std::ptrdiff_t(i + 1) * words;
        for (int w = columns.wordFrom[i]; w <= columns.wordTo[i]; ++w)
            o[w] = t[w] = 0;
    }
}
#endif

// A small dot: its columns and image rows are asked for at once, so that
// their fetches overlap instead of following the walk. (Out of line, and
// marked as having an effect: a call that only asks for memory counts as
// none to the compiler, which would drop it.)
[[gnu::noinline]] void FetchSmallDot(const uint8_t *pixels, std::ptrdiff_t stride, const TWordMap &Labels,
                                     const TSpan &s)
{
    asm volatile("");
    const int ya = std::max(s.y0 - 1, 0), yb = std::min(s.y1 + 1, WordMapHeight - 1);
    for (int x = std::max(s.x0 - 1, 0); x <= std::min(s.x1 + 1, WordMapWidth - 1); ++x) {
        __builtin_prefetch(Labels[x] + ya);
        __builtin_prefetch(Labels[x] + yb);
    }
    const uint8_t *row = pixels + s.y0 * stride;
    for (int y = s.y0; y <= s.y1; ++y, row += stride) {
        __builtin_prefetch(row + 3 * s.x0);
        __builtin_prefetch(row + 3 * s.x1 + 2);
    }
}

} // namespace

void MeasureDot(PDot Dot, const TBitmap &Bitmap, TWordMap &Labels, int Level, int Channel, int &Size, int &Edge)
{
    Size = 0;
    Edge = 0;
    if (!Dot)
        return;
    if (Channel < 0 || Channel > 2)
        throw ERangeError::Failed("Channel in 0..2");
    TDot &d = *Dot;
    const int id = d.ID;
    const TRect r = d.Outrect;

    // Numbers of the enclosed dots, marked for the passes and unmarked after.
    static std::vector<char> inner(MaxLabelID + 1, 0);
    static std::vector<int> innerIds;
    innerIds.clear();
    for (PSDotList e = d.InnerDots; e; e = e->next)
        if (e->aDot && e->aDot->ID <= MaxLabelID && !inner[e->aDot->ID]) {
            inner[e->aDot->ID] = 1;
            innerIds.push_back(e->aDot->ID);
        }
    const bool hasInner = !innerIds.empty();

    const int width = Bitmap.Width(), height = Bitmap.Height();
    const TSpan span = SpanOf(r, width, height);
    const int y0 = span.y0, y1 = span.y1;
    // The image rows lie stride apart from row 0: one call into the image
    // for all the rows the passes read, which each row asked for alone
    // would cost again.
    const std::ptrdiff_t stride = Bitmap.RowStride();
    const uint8_t *const pixels = span.Empty() ? nullptr : Bitmap.ScanLine(0);
    DotCount count(Labels, pixels, id, Level, Channel, inner, hasInner, static_cast<int>(innerIds.size()), span,
                   stride);
    bool thin = false;
    if (!span.Empty()) {
        const bool wide = span.Wide();
        // The drivers measure a list in its order: the next dot's words and
        // rows are asked for now, so that they arrive while this one is
        // measured, and so is the dot after it.
        if (const PDot next = d.next) {
            if (const PDot after = next->next) {
                __builtin_prefetch(&after->Outrect);
                __builtin_prefetch(&after->next);
            }
            if (const TSpan s = SpanOf(next->Outrect, width, height); s.Small())
                FetchSmallDot(pixels, stride, Labels, s);
        }
#if defined(KAVR_CPU_X86)
        // The vector walks need SSE2; at the plain level (and on other
        // processors) the band walk measures every dot.
        const int loads = (y1 - y0 + 10) / 8; // rows y0 - 1 .. y1 + 1
        const bool sse2 = cpu::Has(cpu::Level::SSE2);
        const int16_t *lo = nullptr, *hi = nullptr;
        if (sse2 && wide && id <= MaxLabelID && !inner[id]) {
            thin = !hasInner && !LowFits(span) && OwnRows().Of(Labels, id, lo, hi);
            if (thin)
                count.CountThin(lo, hi);
            else
                count.CountWide();
        } else if (sse2 && !wide && !hasInner && id <= MaxLabelID && y1 - y0 < 62 && y0 > 0 &&
                   y0 - 1 + 8 * loads <= WordMapHeight) {
            count.CountLow(loads);
        } else
#endif
            count.CountBands(wide);
    }
    const TCounts cnt = count.Counts();
    Size = cnt.size;
    Edge = cnt.edge;
    for (int i : innerIds)
        inner[i] = 0;

    // (a copy: the count's address stays unknown to the call, so that its
    // sums stay in registers)
    const dotmeasure::TOwnTile tile = count.tile;
    const dotmeasure::TOwnColumns columns = count.columns;
    dotmeasure::FinishDot(d, Labels, cnt, tile.own ? &tile : nullptr, columns.bits ? &columns : nullptr);
#if defined(KAVR_CPU_X86)
    if (thin)
        count.ClearThin();
#endif
}

void MeasureDots(PDot list, const TBitmap &Bitmap, TWordMap &Labels, int Level, int Channel,
                 const std::function<void(PDot, int, int)> &done)
{
#if defined(KAVR_CPU_X86)
    // (forgotten however the loop ends: the map may change afterwards)
    struct Forget {
        ~Forget() { OwnRows().labels = nullptr; }
    } forget;
    if (cpu::Has(cpu::Level::SSE2))
        NoteOwnRows(list, Labels, Bitmap.Width(), Bitmap.Height());
#endif
    for (PDot d = list; d; d = d->next) {
        int size = 0, edge = 0;
        MeasureDot(d, Bitmap, Labels, Level, Channel, size, edge);
        done(d, size, edge);
    }
}

void SetMeasuredSize(PDot Dot, int Size, int Edge, bool Surface)
{
    if (!Dot)
        return;
    Dot->fedge = Edge;
    Dot->fsize = Surface ? plat::RoundInt(Size - static_cast<long double>(Edge * (256 - LastThLimit)) / 256 * SurfaceCorrection)
                         : Size;
}
