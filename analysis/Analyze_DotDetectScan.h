// The vector body of the threshold scan of a row (ScanRow), one for every
// width: L is a set of lanes (16 bytes for SSE2, 32 for AVX2) that gives the
// few operations whose form depends on the width. Only templates here: each
// width is instantiated in the file compiled for its instruction set
// (Analyze_DotDetectKernels.cpp, Analyze_DotDetectScanAvx2.cpp).
#pragma once
#include <cstdint>

namespace dotkernel {

// Pixels x.. of the row, L::Width at a time while a whole step fits before
// `to`; returns the first column left to the narrower ways. The left
// neighbours of the first column come from the words and darkness before
// it (none before `from`). The columns where the darkness changes are
// written from changes[count] on, count raised past them. What each pixel gets is what ScanRowPlain gives
// it: a threshold above 255 makes every pixel dark and no pixel reach it;
// below, the comparisons are the bytes' own. (listFrom: only the changes
// from that column on are listed, for a block that goes over columns
// scanned before; a column comes out the same again, since it depends on
// the picture and on its left neighbour alone.)
template <class L>
[[gnu::always_inline]] inline int ScanRowLanes(const uint8_t *c, const uint8_t *lo3, const uint8_t *hi3,
                                               const uint16_t *thresholds, uint16_t *words, uint8_t *dark,
                                               uint8_t *step, uint8_t *edgeBytes, int *changes, int &count, int x,
                                               int from, int to, int listFrom = 0)
{
    int n = count;
    using V = typename L::V;
    const V zero = L::Zero(), ones = L::Bytes(-1), lowByte = L::Words(0xFF);
    V lastEdges = L::Bytes(static_cast<char>(x > 0 && words[x - 1] != 0 ? 0x80 : 0));
    V lastDark = x > from && dark[x - 1] ? ones : zero;
    unsigned firstBlock = x > from ? ~0u : ~1u; // the first column has no change to list
    if (listFrom > x)
        firstBlock &= ~0u << (listFrom - x);
    // (a below b: max(a, b) is not a)
    auto below = [&](V a, V b) { return L::Xor(L::EqualBytes(L::MaxBytes(a, b), a), ones); };
    for (; x + L::Width - 1 <= to; x += L::Width) {
        const V v = L::Load(c + x), left = L::Load(c + x - 1);
        const V hi = L::MaxBytes(L::MaxBytes(L::Load(hi3 + x - 1), L::Load(hi3 + x)), L::Load(hi3 + x + 1));
        const V lo = L::MinBytes(L::MinBytes(L::Load(lo3 + x - 1), L::Load(lo3 + x)), L::Load(lo3 + x + 1));
        const V t0 = L::Load(thresholds + x), t1 = L::Load(thresholds + x + L::Width / 2);
        const V small = L::PackSigned(L::EqualWords(L::HighBytes(t0), zero), L::EqualWords(L::HighBytes(t1), zero));
        const V t = L::PackUnsigned(L::And(t0, lowByte), L::And(t1, lowByte));
        const V large = L::Xor(small, ones);
        const V isDark = L::Or(large, below(v, t));
        const V hiReaches = L::And(small, L::EqualBytes(L::MaxBytes(hi, t), hi));
        const V loBelow = L::Or(large, below(lo, t));
        const V edges = L::Or(L::And(L::And(isDark, hiReaches), L::Bytes(char(0x80))),
                              L::And(L::AndNot(isDark, loBelow), L::Bytes(0x40)));
        L::StoreAsHighBytes(words + x, edges);
        L::Store(dark + x, L::And(isDark, L::Bytes(1)));
        L::Store(edgeBytes + x, edges);
        const V leftDark = L::LeftNeighbours(isDark, lastDark);
        lastDark = isDark;
        for (unsigned m = L::ByteBits(L::Xor(isDark, leftDark)) & firstBlock; m != 0; m &= m - 1)
            changes[n++] = x + __builtin_ctz(m);
        firstBlock = ~0u;
        const V leftEdges = L::LeftNeighbours(edges, lastEdges);
        lastEdges = edges;
        const V plain = L::EqualBytes(L::Or(edges, leftEdges), zero);
        const V d = L::Or(L::SubtractBytesSaturated(v, left), L::SubtractBytesSaturated(left, v));
        L::Store(step + x, L::And(d, plain));
    }
    count = n;
    return x;
}

// ScanRowLanes from x, then the columns left in one more block that ends at
// `to`, over columns scanned before (short rows keep what is left).
template <class L>
[[gnu::always_inline]] inline int ScanRowLanesToEnd(const uint8_t *c, const uint8_t *lo3, const uint8_t *hi3,
                                                    const uint16_t *thresholds, uint16_t *words, uint8_t *dark,
                                                    uint8_t *step, uint8_t *edgeBytes, int *changes, int &count,
                                                    int x, int from, int to)
{
    x = ScanRowLanes<L>(c, lo3, hi3, thresholds, words, dark, step, edgeBytes, changes, count, x, from, to);
    if (const int start = to - (L::Width - 1); x <= to && start >= from)
        x = ScanRowLanes<L>(c, lo3, hi3, thresholds, words, dark, step, edgeBytes, changes, count, start, from, to, x);
    return x;
}

} // namespace dotkernel
