// The passes of measuring one dot (MeasureDot in Analyze_DotMeasure.cpp),
// shared by the files that hold them: the counting pass walks the label map
// and sums what each pixel adds, the grey sums of the rows it marks follow in
// Analyze_DotGreySums.cpp, and Analyze_DotOutline.cpp turns the sums into the
// dot's figures and walks its outline and the line across it.
#pragma once
#include "Analyze_Model.h"
#include "CpuLevel.h"
#include <cstddef>
#include <cstdint>

namespace dotmeasure {

// The sums of a dot's counting pass.
struct TCounts {
    int size = 0, edge = 0, iarea = 0, iedge = 0;
    long long sx = 0, sy = 0, gsum = 0, g2sum = 0, n = 0;
};

// Which words of a small dot's neighbourhood carry its number, as its
// counting pass read them: bit i of own[x] for row top + i (rows <= 64) and
// columns x0 .. x1; own[x] is 0 for a column outside the map.
struct TOwnTile {
    const uint64_t *own = nullptr;
    int x0 = 0, x1 = -1, top = 0, rows = 0;
    bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= top && y - top < rows; }
    bool Own(int x, int y) const { return (own[x] >> (y - top)) & 1; }
};

// The most words a column of own bits takes: the rows of the map and the
// eight above them.
constexpr int MaxOwnWords = (WordMapHeight + 8 + 63) / 64;

// Which words of a wide rectangle carry its dot's number, as its counting
// pass read them: bit i of word w of column x for row anchor + 64 w + i,
// `words` words a column, exact for columns x0 .. x1 and rows top ..
// bottom. With word ranges (else nil), column x holds bits only in words
// wordFrom[x - x0] .. wordTo[x - x0].
struct TOwnColumns {
    const uint64_t *bits = nullptr;
    int x0 = 0, x1 = -1, top = 0, bottom = -1, anchor = 0, words = 0;
    const int16_t *wordFrom = nullptr, *wordTo = nullptr;
    const uint64_t *Column(int x) const { return bits + std::ptrdiff_t(x - x0) * words; }
    bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= top && y <= bottom; }
    bool Own(int x, int y) const { return (Column(x)[(y - anchor) >> 6] >> ((y - anchor) & 63)) & 1; }
};

// The least (first) and the greatest (last) column among xa .. xb whose bit
// of row anchor + i is set, for i in ra .. rb (first[i], last[i]; none: first
// stays INT16_MAX, last -1). The walks from both sides stop once every row
// has its column, so each row's end is a bit taken once.
void OwnColumnEnds(const TOwnColumns &c, int xa, int xb, int ra, int rb, int16_t *first, int16_t *last);

// Everything after the counting pass: the counts into the dot, centroid and
// grey statistics, the outline pass, roundness, the nearest point across
// the dot and slur. With a tile or own columns (else nil) the outline and
// cross walks read the words they hold from them instead of the map.
void FinishDot(TDot &d, const TWordMap &Labels, const TCounts &cnt, const TOwnTile *tile = nullptr,
               const TOwnColumns *columns = nullptr);

#if defined(KAVR_CPU_X86)
// The grey sums of the pixels the vector walks mark: `rows` image rows from
// row0 (stride apart), n pixels each, row r marked by bit r % 8 of the bytes
// at bits + (r / 8) n. Adds the greys, their squares and the pixels whose
// byte `channel` lies above level (-1..255) to gs, g2 and above. With from
// and to (else nil), row r marks no pixel before from[r] nor from to[r] on.
void MarkedRowSums(int channel, const uint8_t *row0, std::ptrdiff_t stride, const uint8_t *bits, int n, int rows,
                   int level, uint64_t &gs, uint64_t &g2, uint64_t &above, const int16_t *from = nullptr,
                   const int16_t *to = nullptr);
#endif

} // namespace dotmeasure
