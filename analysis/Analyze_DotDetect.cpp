// Dot detection, removal of small dots and the inner-dot search.
#include "Analyze_DotDetectKernels.h"
#include "Analyze_DotIndex.h"
#include "Analyze_Dots.h"
#include "Analyze_Pixels.h"
#include "CpuLevel.h"
#include "Myimage_Basic.h"
#include "Runtime.h"
#include "SysUtils.h"
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace {

constexpr int LastMapColumn = WordMapWidth - 1;
constexpr int LastMapRow = WordMapHeight - 1;

using namespace dotkernel;

// Grows an inclusive extent by another one (an extent with Right below Left is empty).
void Extend(TRect &r, const TRect &add)
{
    if (add.Right < add.Left || add.Bottom < add.Top)
        return;
    if (r.Right < r.Left || r.Bottom < r.Top) {
        r = add;
        return;
    }
    r.Left = std::min(r.Left, add.Left);
    r.Top = std::min(r.Top, add.Top);
    r.Right = std::max(r.Right, add.Right);
    r.Bottom = std::max(r.Bottom, add.Bottom);
}

// The label words as the map keeps them: a column's words together.
struct ColumnWords {
    static constexpr bool ColumnMajor = true;
    TWordMap &map;
    uint16_t &operator()(int x, int y) const { return map[x][y]; }
};

// The label words a row's words together, as detection scans them.
// The rows just above the scan are copied in at the start; a scanned row is
// taken over as the scan comes to it. The copy holds a ring of the last Ring
// rows, so that it stays in the cache: a row that falls out of it goes back
// into the map first, and from then on is read and written in the map, as
// are the rows not taken over yet (only the removal of a small dot reaches
// below the scan row), so a row always takes the map's words as they are then.
struct RowWords {
    static constexpr bool ColumnMajor = false;
    static constexpr int Slack = 16; // readable words past the last row
    static constexpr int Ring = 128; // rows the copy holds (whole blocks of 32)
    uint16_t *words;
    TWordMap *map = nullptr;
    const int *copied = nullptr; // rows *first .. *copied - 1 are in words
    const int *flushed = nullptr; // rows *first .. *flushed - 1 are back in the map too
    const int *first = nullptr; // rows above it are only in the map
    uint16_t &operator()(int x, int y) const
    {
        return Copied(y) ? Row(y)[x] : (*map)[x][y];
    }
    // A copied row.
    uint16_t *Row(int y) const { return words + size_t(y % Ring) * WordMapWidth; }
    bool Copied(int y) const { return y >= *first && y < *copied; }
};

// The first index i in from..to where words[i] carries number id, or
// number n with an edge flag; to + 1 where none does. Those are the words a
// removal may change.
int NextCandidatePlain(const uint16_t *words, int from, int to, uint16_t id, uint16_t n)
{
    for (int i = from; i <= to; ++i) {
        const int m = LabelID(words[i]);
        if (m == id || (m == n && IsEdge(words[i])))
            return i;
    }
    return to + 1;
}

// visit(i) for every such index i of from..to, in order. A visit may
// change words[i] itself, never a later word: the vector branch decides
// sixteen words at once and then visits its hits. (words is the start of
// a column or a row: a block that ends at `to` lies within it from 15 on.)
template <class Visit>
inline void EachCandidate(const uint16_t *words, int from, int to, uint16_t id, uint16_t n, Visit &&visit)
{
    int i = from;
#if defined(KAVR_CPU_X86)
    if (cpu::Has(cpu::Level::SSE2)) {
        const __m128i idMask = _mm_set1_epi16(short(LabelIDMask)), edgeMask = _mm_set1_epi16(short(LabelEdgeMask));
        const __m128i ids = _mm_set1_epi16(short(id)), ns = _mm_set1_epi16(short(n)), zero = _mm_setzero_si128();
        auto hits = [&](const uint16_t *p) {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i m = _mm_and_si128(w, idMask);
            const __m128i plain = _mm_cmpeq_epi16(_mm_and_si128(w, edgeMask), zero);
            return _mm_or_si128(_mm_cmpeq_epi16(m, ids), _mm_andnot_si128(plain, _mm_cmpeq_epi16(m, ns)));
        };
        auto block = [&](int start, int skip) {
            unsigned bits = unsigned(_mm_movemask_epi8(_mm_packs_epi16(hits(words + start), hits(words + start + 8))));
            for (bits = bits >> skip << skip; bits != 0; bits &= bits - 1)
                visit(start + __builtin_ctz(bits));
        };
        for (; i + 16 <= to + 1; i += 16)
            block(i, 0);
        // The rest in a block that ends at `to`, the words before i left out
        // (a short row or column of a small dot is mostly all rest).
        if (i <= to && to >= 15) {
            block(to - 15, i - (to - 15));
            return;
        }
    }
#endif
    for (i = NextCandidatePlain(words, i, to, id, n); i <= to; i = NextCandidatePlain(words, i + 1, to, id, n))
        visit(i);
}

// The first index y0..y1 where words (a column of the map, or a copied
// row) hold an edge word of number n; y1 + 1 where none does.
int FirstEdgeRowPlain(const uint16_t *col, int y0, int y1, int n)
{
    for (int y = y0; y <= y1; ++y)
        if (LabelID(col[y]) == n && IsEdge(col[y]))
            return y;
    return y1 + 1;
}

#if defined(KAVR_CPU_X86)
// Eight words per step (a word carries edge bits exactly when it differs from its number).
int FirstEdgeRowSse2(const uint16_t *col, int y0, int y1, int n)
{
    const __m128i idMask = _mm_set1_epi16(short(LabelIDMask)), nv = _mm_set1_epi16(short(n));
    int y = y0;
    for (; y + 8 <= y1 + 1; y += 8) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(col + y));
        const __m128i hit = _mm_andnot_si128(_mm_cmpeq_epi16(w, nv), _mm_cmpeq_epi16(_mm_and_si128(w, idMask), nv));
        if (const int bits = _mm_movemask_epi8(hit))
            return y + __builtin_ctz(unsigned(bits)) / 2;
    }
    return FirstEdgeRowPlain(col, y, y1, n);
}
#endif

inline int FirstEdgeRow(const uint16_t *col, int y0, int y1, int n)
{
#if defined(KAVR_CPU_X86)
    if (cpu::Has(cpu::Level::SSE2))
        return FirstEdgeRowSse2(col, y0, y1, n);
#endif
    return FirstEdgeRowPlain(col, y0, y1, n);
}

// What a pass of removals (a detection, or the removal of small dots) may
// spend on large rectangles. A removal scans the rectangle of the words its
// dot carries; a dot that took over removed neighbours carries their words
// too, so on a frame of thin stripes, where every dot fails the size rule and
// passes everything it holds on to the next one, each removal scans nearly
// the whole frame and a pass scans it hundreds of times. Small rectangles
// are always scanned; normal frames scan at most about one frame in large
// ones in a pass. Once a pass has scanned two frames in large rectangles, a
// dot with a large rectangle is dropped instead: its words lose their number
// in one sweep at the end of the pass, and nothing takes them over.
struct AbsorbBudget {
    static constexpr int64_t PassWords = int64_t(2) * WordMapWidth * WordMapHeight;
    static constexpr int64_t SmallRect = 32 * 32;
    int64_t left = PassWords;
    bool dropped = false;
};

// What a word of each number keeps in the sweep: everything, or only its
// edge bits where the number was dropped in the running pass.
std::vector<uint16_t> &KeptBits()
{
    static std::vector<uint16_t> *kept = new std::vector<uint16_t>(MaxLabelID + 1, uint16_t(0xFFFF));
    return *kept;
}

// The words that carry a dropped number lose it; the table is cleared.
// (Every word is masked and written: which words carry a dropped number
// follows no pattern a branch could predict.)
void SweepDropped(TWordMap &Labels, AbsorbBudget &budget)
{
    if (!budget.dropped)
        return;
    std::vector<uint16_t> &kept = KeptBits();
    const uint16_t *keep = kept.data();
    for (int x = 0; x < WordMapWidth; ++x)
        for (uint16_t &w : Labels[x])
            w = uint16_t(w & keep[LabelID(w)]);
    std::fill(kept.begin(), kept.end(), uint16_t(0xFFFF));
    budget = AbsorbBudget{};
}

// Words scanned by removals since the last detection started (for the tests).
int64_t ScannedWords = 0;

// Absorbs Dot into the region of its first differing neighbour; within a
// pass, its budget may drop the dot instead (nullptr: always absorbed).
template <class Words>
void AbsorbIn(PDot Dot, const Words &Labels, const dotindex::Table &find, AbsorbBudget *budget);

// The extent of the words that carry a dot's number: its runs lie within its
// rectangle (Right included; merged dots' rectangles are joined), and the
// bookkeeping extent adds the words taken over from removed dots.
TRect WordExtent(const TDot &d)
{
    TRect r = d.Outrect;
    Extend(r, d.labels_);
    return r;
}

// WordExtent(d).Top, without building the extent.
int WordTop(const TDot &d)
{
    const TRect &o = d.Outrect, &l = d.labels_;
    if (l.Right < l.Left || l.Bottom < l.Top)
        return o.Top;
    if (o.Right < o.Left || o.Bottom < o.Top)
        return l.Top;
    return std::min(o.Top, l.Top);
}

bool TouchesBorder(int x0, int x1, int y) { return (x0 <= 1) | (y <= 1) | (x1 >= 1278) | (y >= 1021); }

// The size rule of the removal: too small, too few interior pixels or too
// ragged (more than five edge pixels per interior pixel).
bool FailsSizeRule(const TDot &d, int minSize)
{
    // (edgelen / area > 5 without a division: area is at least 3 there)
    return d.area + d.edgelen < minSize || d.area < 3 || int64_t(d.edgelen) > 5 * int64_t(d.area);
}

// Whether a word of row[x0..x1] carries number n (asked only before a merge).
bool NumberWithin(const uint16_t *row, int x0, int x1, int n)
{
    for (int x = x0; x <= x1; ++x)
        if (LabelID(row[x]) == n)
            return true;
    return false;
}

// State of one running detection. The dot list stays in order of creation,
// which is the order of the dot numbers, so "the first dot of the list that
// takes a run" is the lowest number among the dots that take it.
class Detection {
public:
    void Start(RowWords labels, int minSize)
    {
        map_ = labels;
        minSize_ = minSize;
        budget_ = AbsorbBudget{};
        head_ = tail_ = nullptr;
        open_.clear();
        index_.Clear();
        // prev_ needs no clearing: a number's entry is set when its dot is
        // made and read only for dots of this detection.
    }
    PDot Head() const { return head_; }
    // The scan row y's edge bytes, from..scannedTo, before its runs are joined.
    void BeginRow(const uint8_t *edges, int scannedTo, int y)
    {
        edges_ = edges;
        scannedTo_ = scannedTo;
        // (the row's words and the row above them, found once for its runs)
        row_ = map_.Row(y);
        up_ = map_.Row(y - 1);
    }
    // The first row the rest of the detection can write: a row above all
    // open dots' words and the row above them (a removal reaches one row
    // around a dot's words). Only open dots grow, merge or are removed, and
    // a closed dot's words are only written through an open one. Words
    // written above it all the same (removals that take over one another in
    // one row, the map's own words above the scan that carry a merged
    // number) go back into the map as they are written: see WriteBack.
    int FirstWritableRow() const { return openTop_ - 1; }
    // What the removals during the scan have spent, and whether they dropped dots.
    AbsorbBudget &Budget() { return budget_; }

    // (sse2: cpu::Has(cpu::Level::SSE2), asked once for the whole scan;
    // steps(meanStep, maxStep) gives the run's mean and largest step, asked
    // only for a run that makes or grows a dot: many runs, single pixels
    // above all, do neither)
    // (Gapless: both gaps are 0, as they mostly are, and gap is left unread)
    template <bool Gapless = false, class Steps>
    __attribute__((always_inline)) void JoinRun(int x0, int x1, int y, bool dark, const Steps &steps, int gap, bool sse2)
    {
        if constexpr (Gapless)
            gap = 0;
        // The numbers of the row above within the join window, read once:
        // the lowest-numbered dot among them that takes the run grows by it,
        // and the later ones met within the run's own columns are merged.
        const uint16_t *up = up_;
        const int a = std::max(0, x0 - gap), b = std::min(LastMapColumn, x1 + gap);
        // Mostly the window holds one number or two: the lowest-numbered of
        // their dots that may take the run does, and the other one merges
        // into it where it meets the run's own columns.
        WindowNumbers w;
        if (a <= b && TwoNumbersAtMost(up, a, b, w, sse2)) {
            // (0 is no dot's number)
            PDot d1 = w.n[0] != 0 ? index_(w.n[0]) : nullptr, d2 = w.n[1] != 0 ? index_(w.n[1]) : nullptr;
            auto takes = [&](PDot d) { return d && MayTake(*d, x0, x1, y, dark, gap); };
            PDot best = takes(d1) ? d1 : nullptr;
            if (takes(d2) && (!best || d2->ID < best->ID))
                best = d2;
            int meanStep = 0, maxStep = 0;
            if (!best) {
                if (MayMakeDot(x0, x1, y)) {
                    steps(meanStep, maxStep);
                    NewDot(x0, x1, y, dark, meanStep, maxStep);
                }
                return;
            }
            if (!best->closed) {
                steps(meanStep, maxStep);
                Take(*best, x0, x1, y, meanStep, maxStep, sse2);
            }
            // The other number merges where it is met within the run's own
            // columns (looked for last: it is seldom asked).
            PDot e = best == d1 ? d2 : d1;
            if (e && e->ID > best->ID && MayMerge(*best, *e, x0, x1, y) &&
                NumberWithin(up, std::max(a, x0), std::min(b, x1), e->ID))
                Merge(*best, *e, y);
            return;
        }
        int meanStep = 0, maxStep = 0;
        steps(meanStep, maxStep);
        // (the plain level takes every wider window the general way: the
        // tests compare both)
        if (sse2 && a <= b && JoinThreeNumbers(up, a, b, x0, x1, y, dark, meanStep, maxStep, gap))
            return;
        JoinMixedRun(up, a, b, x0, x1, y, dark, meanStep, maxStep, gap);
    }

private:
    // JoinRun for a window of three numbers, as a bright run between two
    // dots that narrow has it: the lowest-numbered dot among them that may
    // take the run does, and the later ones met within the run's own
    // columns merge into it in the order of their numbers. False, with
    // nothing done, for a window of four numbers or more.
    __attribute__((noinline)) bool JoinThreeNumbers(const uint16_t *up, int a, int b, int x0, int x1, int y,
                                                    bool dark, int meanStep, int maxStep, int gap)
    {
        int n[3], count = 0;
        if (!ThreeNumbersAtMost(up, a, b, n, count, true))
            return false;
        PDot d[3] = {nullptr, nullptr, nullptr}, best = nullptr;
        for (int k = 0; k < count; ++k) {
            // (0 is no dot's number)
            PDot e = d[k] = n[k] != 0 ? index_(n[k]) : nullptr;
            if (e && (!best || e->ID < best->ID) && MayTake(*e, x0, x1, y, dark, gap))
                best = e;
        }
        if (!best) {
            NewDot(x0, x1, y, dark, meanStep, maxStep);
            return true;
        }
        if (!best->closed)
            Take(*best, x0, x1, y, meanStep, maxStep);
        PDot later[2] = {nullptr, nullptr};
        int laterCount = 0;
        for (PDot e : d)
            if (e && e->ID > best->ID)
                later[laterCount++] = e;
        if (laterCount == 2 && later[1]->ID < later[0]->ID)
            std::swap(later[0], later[1]);
        for (int k = 0; k < laterCount; ++k)
            if (MayMerge(*best, *later[k], x0, x1, y) &&
                NumberWithin(up, std::max(a, x0), std::min(b, x1), later[k]->ID))
                Merge(*best, *later[k], y);
        return true;
    }

    // The rest of JoinRun: a window with three numbers or more.
    __attribute__((noinline)) void JoinMixedRun(const uint16_t *up, int a, int b, int x0, int x1, int y, bool dark,
                                                int meanStep, int maxStep, int gap)
    {
        met_.clear();
        if (++stamp_ == 0) {
            std::fill(std::begin(seen_), std::end(seen_), 0u);
            stamp_ = 1;
        }
        CollectNumbers(up, a, std::min(x0 - 1, b), false);
        CollectNumbers(up, std::max(a, x0), std::min(x1, b), true);
        CollectNumbers(up, std::max(a, x1 + 1), b, false);
        PDot best = nullptr;
        for (const Met &m : met_) {
            PDot d = index_(m.id);
            if (!d || (best && d->ID >= best->ID))
                continue;
            if (MayTake(*d, x0, x1, y, dark, gap))
                best = d;
        }
        if (best)
            GrowDot(*best, x0, x1, y, meanStep, maxStep);
        else
            NewDot(x0, x1, y, dark, meanStep, maxStep);
    }

public:
    // End of a row: dots without a run in it are closed; small or ragged
    // ones are given to their surroundings (never the first dot of the list).
    // FirstWritableRow is found only where wantTop asks for it (a row after
    // which no block of rows could go back into the map leaves it out).
    void CloseDots(bool wantTop = true)
    {
        size_t keep = 0;
        openTop_ = INT_MAX;
        // The open dots are in the order of their numbers (new dots come
        // last), so the first open dot of a colour met below has the lowest
        // number of that colour. A dot merges only into an open dot of its
        // colour with a lower number, and dots made later get higher ones:
        // that dot is never merged into another, and its words change only
        // inside the words of a dot that merges into it or is given to it.
        // It holds no row back, so the paper around the dots (open from the
        // first row to the last, whether or not it is the first dot of the
        // list) lets the rows go back into the map as the scan passes them.
        // Should it be removed when it closes, the removal writes its words
        // back (see below). The first dot of the list is never removed.
        // (one bit per colour, kept in a register)
        unsigned lowestMet = 0;
        for (PDot d : open_) {
            if (d->freed_)
                continue; // merged into another dot in this row
            d->LastLine = d->ActLine;
            d->ActLine = TLineExtent{};
            if (d->changed) {
                d->changed = false;
                open_[keep++] = d;
                if (wantTop) {
                    const unsigned colour = 1u << unsigned(d->isblack);
                    if (lowestMet & colour)
                        openTop_ = std::min(openTop_, WordTop(*d));
                    lowestMet |= colour;
                }
                continue;
            }
            const int w = d->Outrect.Right - d->Outrect.Left, h = d->Outrect.Bottom - d->Outrect.Top;
            const int m = std::min(w, h);
            double c = (m / 2.0) * (m / 2.0) * 3.14;
            if (c != 0)
                c = d->area / c;
            if (c > 1)
                c = 1 / c;
            d->radius = c * c;
            d->closed = true;
            if (d == head_)
                continue;
            if (FailsSizeRule(*d, minSize_)) {
                const TRect words = WordExtent(*d);
                AbsorbIn(d, map_, index_, &budget_);
                // A dot that took over removed dots' words this row can
                // reach above the rows open dots had: see FirstWritableRow.
                WriteBack(std::max(words.Left - 1, 1), std::min(words.Right + 1, 1278), std::max(words.Top - 1, 1),
                          words.Bottom + 1);
                Unlink(d);
            } else
                ++ClosedDotCount;
        }
        open_.resize(keep);
    }

private:
    // Whether dot d, met in the row above a run x0..x1 of row y, may take
    // the run: it reached that row, has the run's darkness, and its last
    // line lies within the gap of the run's columns.
    static bool MayTake(const TDot &d, int x0, int x1, int y, bool dark, int gap)
    {
        return d.Outrect.Bottom >= y - 1 && d.isblack == dark && x0 <= d.LastLine.x1 + gap && d.LastLine.x0 - gap <= x1;
    }

    // Whether a run that no dot takes makes a new one: not a single pixel,
    // and the dots and numbers not used up.
    static bool MayMakeDot(int x0, int x1, int y)
    {
        if (x0 < 0 || x1 >= ImageWidth || x1 <= x0 || y < 0 || y >= ImageHeight)
            return false;
        if (ClosedDotCount >= MaxClosedDots || NextDotID >= DetectionIDLimit) {
            if (DetectionCutRow < 0 || y < DetectionCutRow)
                DetectionCutRow = y;
            return false;
        }
        return true;
    }

    __attribute__((noinline)) void NewDot(int x0, int x1, int y, bool dark, int meanStep, int maxStep)
    {
        if (!MayMakeDot(x0, x1, y))
            return;
        PDot d = dotpool::Alloc();
        d->ID = ++NextDotID;
        LabelScannedRun(*d, row_, edges_, x0, x1, scannedTo_);
        d->MinGray = static_cast<uint8_t>(std::min(meanStep, 255));
        d->MaxGray = static_cast<uint8_t>(maxStep);
        d->Outrect = TRect{x0, y, x1 + 1, y};
        // (each from the registers: read back at once, the one just
        // written in two halves would wait for both stores)
        d->LastLine = TLineExtent{x0, x1};
        d->ActLine = TLineExtent{x0, x1};
        d->isblack = dark;
        d->changed = true;
        d->border = TouchesBorder(x0, x1, y);
        // New numbers come one after the other: the entries of a number a
        // few lines on in both tables are asked for now, so that storing
        // them later does not wait for their lines (hints only).
        constexpr int Ahead = 32;
        __builtin_prefetch(&prev_[(d->ID + Ahead) & MaxLabelID], 1);
        index_.Prefetch(d->ID + Ahead);
        prev_[d->ID] = tail_;
        (tail_ ? tail_->next : head_) = d;
        tail_ = d;
        index_.Set(d->ID, d);
        open_.push_back(d);
    }

    // An open dot takes the run.
    __attribute__((always_inline)) void Take(TDot &d, int x0, int x1, int y, int meanStep, int maxStep,
                                             bool sse2 = cpu::Has(cpu::Level::SSE2))
    {
        LabelScannedRun(d, row_, edges_, x0, x1, scannedTo_, sse2);
        const int len = x1 - x0;
        // The mean step of the run blends into the dot's mean by pixels;
        // the result is a byte, so it is kept within 0..255.
        const int mean =
            d.area > 0 ? BlendedMean(d.area, len, d.MinGray, meanStep, sse2) : meanStep;
        d.MinGray = plat::ClampByte(mean);
        d.MaxGray = static_cast<uint8_t>(std::max<int>(d.MaxGray, maxStep));
        d.Outrect.Left = std::min(d.Outrect.Left, x0);
        d.Outrect.Right = std::max(d.Outrect.Right, x1);
        d.Outrect.Bottom = std::max(d.Outrect.Bottom, y);
        if (d.ActLine.x0 == 0 || d.ActLine.x0 > x0)
            d.ActLine.x0 = x0;
        if (d.ActLine.x1 == 0 || d.ActLine.x1 < x1)
            d.ActLine.x1 = x1;
        d.border = d.border | TouchesBorder(x0, x1, y);
        d.changed = true;
    }

    void GrowDot(TDot &d, int x0, int x1, int y, int meanStep, int maxStep)
    {
        if (!d.closed)
            Take(d, x0, x1, y, meanStep, maxStep);
        // Dots later in the list that this run touches in the row above
        // become part of this one, in list order.
        if (met_.size() < 2)
            return;
        merge_.clear();
        for (const Met &m : met_)
            if (m.inRun && m.id > d.ID)
                merge_.push_back(m.id);
        std::sort(merge_.begin(), merge_.end());
        for (int n : merge_) {
            PDot e = index_(n);
            if (e && MayMerge(d, *e, x0, x1, y))
                Merge(d, *e, y);
        }
    }

    // Whether an open dot that a run of d met in the row above joins d.
    static bool MayMerge(const TDot &d, const TDot &e, int x0, int x1, int y)
    {
        return !e.closed && e.Outrect.Bottom >= y - 1 && e.isblack == d.isblack && e.LastLine.x1 >= x0 &&
               e.LastLine.x0 <= x1;
    }

    void Merge(TDot &d, TDot &e, int y)
    {
        d.area += e.area;
        d.edgelen += e.edgelen;
        d.Slur += e.Slur;
        d.Outrect.Left = std::min(d.Outrect.Left, e.Outrect.Left);
        d.Outrect.Top = std::min(d.Outrect.Top, e.Outrect.Top);
        d.Outrect.Right = std::max(d.Outrect.Right, e.Outrect.Right);
        d.Outrect.Bottom = std::max(d.Outrect.Bottom, e.Outrect.Bottom);
        d.LastLine.x0 = std::min(d.LastLine.x0, e.LastLine.x0);
        d.LastLine.x1 = std::max(d.LastLine.x1, e.LastLine.x1);
        d.border = d.border || e.border;
        Extend(d.labels_, e.labels_);

        // e's pixels take d's number: first the runs e received earlier in
        // this row, then the rows above until a row holds none of them.
        const TRect words = WordExtent(e);
        const int c0 = std::max(1, words.Left), c1 = std::min(1278, words.Right);
        auto renumberRow = [&](int row) {
            if (map_.Copied(row))
                return Renumber(map_.Row(row), c0, c1, e.ID, d.ID);
            // (a row out of the copy: its words are the map's)
            bool any = false;
            for (int x = c0; x <= c1; ++x) {
                uint16_t &w = (*map_.map)[x][row];
                if (LabelID(w) == e.ID) {
                    w = static_cast<uint16_t>((w & LabelEdgeMask) | d.ID);
                    any = true;
                }
            }
            return any;
        };
        renumberRow(y);
        for (int row = y - 1; row >= 1; --row) {
            if (!renumberRow(row))
                break;
            // Above the scanned rows the map's own words may carry e's
            // number too; a row already back in the map takes the change.
            WriteBack(c0, c1, row, row);
        }
        Unlink(&e);
    }

    // Words x0..x1 of rows y0..y1 written in the copy go back into the map
    // where their row is back there already.
    void WriteBack(int x0, int x1, int y0, int y1)
    {
        // (rows out of the copy were written in the map itself)
        for (int row = std::max(y0, *map_.first); row <= std::min(y1, *map_.flushed - 1); ++row) {
            const uint16_t *words = map_.Row(row);
            for (int x = x0; x <= x1; ++x)
                (*map_.map)[x][row] = words[x];
        }
    }

    void Unlink(PDot e)
    {
        PDot p = prev_[e->ID], n = e->next;
        (p ? p->next : head_) = n;
        if (n)
            prev_[n->ID] = p;
        else
            tail_ = p;
        index_.Set(e->ID, nullptr);
        dotpool::Free(e);
    }

    // Adds the numbers (not 0) of up[from..to] to met_, each once per run;
    // inRun marks those met within the run's own columns.
    void CollectNumbers(const uint16_t *up, int from, int to, bool inRun)
    {
        int last = 0;
        for (int x = SkipLabel(up, from, to, 0); x <= to; x = SkipLabel(up, x + 1, to, last)) {
            const int n = LabelID(up[x]);
            if (n == 0 || n == last)
                continue;
            last = n;
            if (seen_[n] != stamp_) {
                seen_[n] = stamp_;
                where_[n] = static_cast<uint32_t>(met_.size());
                met_.push_back(Met{n, inRun});
            } else if (inRun)
                met_[where_[n]].inRun = true;
        }
    }

    struct Met {
        int id;
        bool inRun;
    };
    std::vector<Met> met_;
    uint32_t stamp_ = 0;
    uint32_t seen_[MaxLabelID + 1] = {};
    uint32_t where_[MaxLabelID + 1] = {};
    RowWords map_{nullptr, nullptr, nullptr, nullptr};
    int minSize_ = 0;
    AbsorbBudget budget_;
    int openTop_ = INT_MAX;
    const uint8_t *edges_ = nullptr;
    int scannedTo_ = -1;
    uint16_t *row_ = nullptr;
    const uint16_t *up_ = nullptr;
    PDot head_ = nullptr;
    PDot tail_ = nullptr;
    std::vector<PDot> open_;
    std::vector<int> merge_;
    dotindex::Table index_;
    PDot prev_[MaxLabelID + 1] = {};
};

Detection &TheDetection()
{
    static Detection *det = new Detection; // lives for the program; large tables
    return *det;
}

dotindex::Table &ScratchIndex()
{
    static dotindex::Table *table = new dotindex::Table;
    return *table;
}

bool CornerInside(const TRect &r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

bool RectInside(const TRect &outer, const TRect &inner)
{
    return CornerInside(outer, inner.Left, inner.Top) && CornerInside(outer, inner.Right, inner.Bottom);
}

// Appends an inner-dot entry at the end of the owner's list unless the list
// already holds that dot. The numbers held are marked in a table with the
// appender's own stamp, so a long list is not searched per entry.
class InnerListAppender {
public:
    explicit InnerListAppender(TDot &owner) : owner_(owner)
    {
        if (++stamp_ == 0) {
            std::fill(held_.begin(), held_.end(), 0u);
            stamp_ = 1;
        }
        for (PSDotList e = owner.InnerDots; e; e = e->next) {
            tail_ = e;
            if (e->aDot)
                held_[e->aDot->ID] = stamp_;
        }
    }
    void Append(PDot d)
    {
        if (held_[d->ID] == stamp_)
            return;
        PSDotList entry = NewSDotListItem(d, nullptr);
        entry->isInner = true;
        (tail_ ? tail_->next : owner_.InnerDots) = entry;
        tail_ = entry;
        held_[d->ID] = stamp_;
    }

private:
    TDot &owner_;
    PSDotList tail_ = nullptr;
    static inline uint32_t stamp_ = 0;
    static inline std::vector<uint32_t> &held_ = *new std::vector<uint32_t>(65536, 0u);
};

// The area of a dot's rectangle whose words and their upper-left neighbours
// lie inside the map.
void ScanBounds(const TDot &dot, int &x0, int &x1, int &y0, int &y1)
{
    x0 = std::max(dot.Outrect.Left, 1);
    x1 = std::min(dot.Outrect.Right, LastMapColumn);
    y0 = std::max(dot.Outrect.Top, 1);
    y1 = std::min(dot.Outrect.Bottom, LastMapRow);
}

void FindInnerDotsWith(TDot &dot, const TWordMap &labels, const dotindex::Table &find)
{
    struct Candidate {
        int id;
        bool enclosed;
    };
    static std::vector<int> slot(MaxLabelID + 1, -1);
    std::vector<Candidate> cands;
    const int own = dot.ID;
    int x0, x1, y0, y1;
    ScanBounds(dot, x0, x1, y0, y1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const uint16_t w = labels[x][y];
            const int n = LabelID(w);
            if (!IsEdge(w) || n == own)
                continue;
            if (slot[n] < 0) {
                slot[n] = static_cast<int>(cands.size());
                cands.push_back({n, true});
            }
            Candidate &c = cands[slot[n]];
            if (!c.enclosed)
                continue;
            for (const uint16_t v : {labels[x - 1][y - 1], labels[x][y - 1], labels[x - 1][y], w}) {
                const int m = LabelID(v);
                if (m != own && m != n) {
                    c.enclosed = false;
                    break;
                }
            }
        }
    InnerListAppender inner(dot);
    for (const Candidate &c : cands) {
        slot[c.id] = -1;
        if (!c.enclosed)
            continue;
        PDot e = find(c.id);
        if (e && RectInside(dot.Outrect, e->Outrect))
            inner.Append(e);
    }
}

} // namespace

namespace {

// The number an edge word (x, y) of number id hands its dot's pixels to:
// its first neighbour (left, above, right, below) that carries another
// number, or 0 where that is no number.
template <class Words>
int NeighbourNumber(const Words &Labels, int x, int y, int id)
{
    int n = id;
    if (x > 2 && LabelID(Labels(x - 1, y)) != id)
        n = LabelID(Labels(x - 1, y));
    else if (y > 2 && LabelID(Labels(x, y - 1)) != id)
        n = LabelID(Labels(x, y - 1));
    else if (x < 1278 && LabelID(Labels(x + 1, y)) != id)
        n = LabelID(Labels(x + 1, y));
    else if (y < ImageHeight - 2 && LabelID(Labels(x, y + 1)) != id)
        n = LabelID(Labels(x, y + 1));
    return n == id ? 0 : n;
}

// The absorbing region of a removed dot: the number its first edge word
// within rectangle r, row by row, hands its pixels to (0: none). Word by
// word along the rows (the tests compare the faster walk below with it).
template <class Words>
int AbsorbingNumberPlain(const Words &Labels, int id, const TRect &r)
{
    for (int y = std::max(r.Top, 0); y <= std::min(r.Bottom, LastMapRow); ++y)
        for (int x = std::max(r.Left, 0); x <= std::min(r.Right, LastMapColumn); ++x) {
            const uint16_t w = Labels(x, y);
            if (LabelID(w) != id || !IsEdge(w))
                continue;
            if (const int n = NeighbourNumber(Labels, x, y, id))
                return n;
        }
    return 0;
}

// The same for rows y0..y1 that lie in the map: a row along a column-ordered
// map reads a cache line per word, and a removed dot's first edge words
// often hand nothing on (their neighbours are its own or no number), so the
// rows are taken in bands of a few, each band column by column, eight words
// at a time. The first edge word of a band along its rows is the one in the
// highest row of any column: a column after a hit is read only above it.
template <class Words>
int AbsorbingNumberInMap(const Words &Labels, const TWordMap &map, int id, int x0, int x1, int y0, int y1)
{
    constexpr int Band = 16;
    for (int top = y0; top <= y1; top += Band) {
        int bound = std::min(top + Band - 1, y1), found = 0;
        for (int x = x0; x <= x1 && bound >= top; ++x) {
            const uint16_t *col = map[x];
            for (int y = FirstEdgeRow(col, top, bound, id); y <= bound; y = FirstEdgeRow(col, y + 1, bound, id))
                if (const int n = NeighbourNumber(Labels, x, y, id)) {
                    found = n;
                    bound = y - 1;
                    break;
                }
        }
        if (found)
            return found;
    }
    return 0;
}

// AbsorbingNumberPlain, the rows in the map by bands of columns and the
// copied rows eight words at a time. (Most removed dots are specks whose
// first word hands its pixels on: their few words are read one by one.)
template <class Words>
int AbsorbingNumber(const Words &Labels, int id, const TRect &r)
{
    constexpr int SmallRect = 16 * 16;
    const int x0 = std::max(r.Left, 0), x1 = std::min(r.Right, LastMapColumn);
    const int y0 = std::max(r.Top, 0), y1 = std::min(r.Bottom, LastMapRow);
    if (!cpu::Has(cpu::Level::SSE2) || (x1 - x0 + 1) * (y1 - y0 + 1) <= SmallRect)
        return AbsorbingNumberPlain(Labels, id, r);
    if (x0 > x1)
        return 0;
    if constexpr (Words::ColumnMajor) {
        return AbsorbingNumberInMap(Labels, Labels.map, id, x0, x1, y0, y1);
    } else {
        // The rows above the copy, the copied rows, the rows below it.
        const int first = *Labels.first, copied = *Labels.copied;
        if (const int n = AbsorbingNumberInMap(Labels, *Labels.map, id, x0, x1, y0, std::min(y1, first - 1)))
            return n;
        for (int y = std::max(y0, first); y <= std::min(y1, copied - 1); ++y) {
            const uint16_t *row = Labels.Row(y);
            for (int x = FirstEdgeRow(row, x0, x1, id); x <= x1; x = FirstEdgeRow(row, x + 1, x1, id))
                if (const int n = NeighbourNumber(Labels, x, y, id))
                    return n;
        }
        return AbsorbingNumberInMap(Labels, *Labels.map, id, x0, x1, std::max(y0, copied), y1);
    }
}

template <class Words>
void AbsorbIn(PDot Dot, const Words &Labels, const dotindex::Table &find, AbsorbBudget *budget)
{
    const int id = Dot->ID;
    const TRect r = Dot->Outrect;

    // The pixels change hands around the rectangle and wherever the dot's
    // number reaches beyond it (pixels it took over from removed dots).
    const TRect scan = WordExtent(*Dot);
    const int xs = std::max(scan.Left - 1, 1), xe = std::min(scan.Right + 1, 1278);
    const int ys = std::max(scan.Top - 1, 1), ye = std::min(scan.Bottom + 1, ImageHeight - 2);
    const int64_t words = int64_t(std::max(xe - xs + 1, 0)) * std::max(ye - ys + 1, 0);
    if (budget && words > AbsorbBudget::SmallRect) {
        if (words > budget->left) {
            KeptBits()[size_t(id)] = LabelEdgeMask;
            budget->dropped = true;
            return;
        }
        budget->left -= words;
    }
    ScannedWords += words;

    const int a = AbsorbingNumber(Labels, id, r);

    PDot A = a ? find(a) : nullptr;
    // Each word below changes by its own number and its neighbours' numbers
    // alone, and a change keeps every number within {a, id}, so the words
    // are visited in the order the map keeps them.
    // Only words carrying id, or a with an edge flag, can change: the others
    // are passed over several at a time. Lines (columns of the map, or
    // copied rows) whose neighbouring lines lie in the same place may be
    // taken whole by lines(lineAt, first, last, from, to) instead.
    auto eachWord = [&](int match, auto &&lines, auto &&visit) {
        const auto n = static_cast<uint16_t>(match);
        if constexpr (Words::ColumnMajor) {
            if (lines([&](int x) { return &Labels(x, 0); }, xs, xe, ys, ye))
                return;
            for (int x = xs; x <= xe; ++x) {
                EachCandidate(&Labels(x, 0), ys, ye, uint16_t(id), n, [&](int y) { visit(x, y); });
            }
        } else {
            // The rows in the map (above the copy and below it) column by
            // column, as the map keeps them; the plain level walks them
            // along the rows, word by word (the tests compare both).
            const bool byColumns = cpu::Has(cpu::Level::SSE2);
            auto mapRows = [&](int y0, int y1) {
                for (int x = xs; x <= xe && y0 <= y1; ++x) {
                    EachCandidate((*Labels.map)[x], y0, y1, uint16_t(id), n, [&](int y) { visit(x, y); });
                }
            };
            if (byColumns) {
                mapRows(ys, std::min(ye, *Labels.first - 1));
                mapRows(std::max(ys, *Labels.copied), ye);
            }
            // (the copied rows whose rows above and below are copied too)
            const int r0 = std::max(ys, *Labels.first + 1), r1 = std::min(ye, *Labels.copied - 2);
            const bool whole = lines([&](int y) { return Labels.Row(y); }, r0, r1, xs, xe);
            for (int y = ys; y <= ye; ++y) {
                if (!Labels.Copied(y)) {
                    if (!byColumns)
                        for (int x = xs; x <= xe; ++x)
                            visit(x, y);
                    continue;
                }
                if (whole && y >= r0 && y <= r1)
                    continue;
                EachCandidate(&Labels(0, y), xs, xe, uint16_t(id), n, [&](int x) { visit(x, y); });
            }
        }
    };
    auto noLines = [](auto &&, int, int, int, int) { return false; };
    if (!A) {
        // Nothing around it to take the pixels: they lose the number, so
        // that no word keeps pointing at the removed dot.
        eachWord(id, noLines, [&](int x, int y) {
            if (LabelID(Labels(x, y)) == id)
                Labels(x, y) &= LabelEdgeMask;
        });
        return;
    }

    auto inside = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int m = LabelID(Labels(x + dx, y + dy));
                if (m != a && m != id)
                    return false;
            }
        return true;
    };
    int gainedArea = 0, gainedEdge = 0;
    const auto aWord = static_cast<uint16_t>(a);
    // (above the plain level, whole lines sixteen words at a time; the plain
    // level visits the words one by one: the tests compare both)
    auto lines = [&](auto &&lineAt, int l0, int l1, int from, int to) {
#if defined(KAVR_CPU_X86)
        return AbsorbLines(lineAt, l0, l1, from, to, id, a, gainedArea, gainedEdge);
#else
        return noLines(lineAt, l0, l1, from, to);
#endif
    };
    eachWord(a, lines, [&](int x, int y) {
        uint16_t &w = Labels(x, y);
        const int n = LabelID(w);
        if (!IsEdge(w)) {
            if (n == id) {
                w = aWord;
                ++gainedArea;
            }
        } else if (n == id) {
            w = inside(x, y) ? aWord : static_cast<uint16_t>(aWord | LabelEdgeMask);
            ++gainedEdge;
        } else if (n == a && inside(x, y)) {
            w = aWord;
            ++gainedArea;
            --gainedEdge;
        }
    });
    A->area += gainedArea;
    A->edgelen += gainedEdge;
    Extend(A->labels_, TRect{xs, ys, xe, ye});
}

} // namespace

namespace dotdetail {

// The two divisions of detection as it makes them (for the tests).
int RunQuotient(int n, int d) { return Quotient(n, d); }
int RoundedQuotient(int n, int d) { return DivideRoundingToEven(n, d); }
int BlendedMeanStep(int area, int len, int mean, int step) { return BlendedMean(area, len, mean, step); }

// A run's step sum and largest step as detection takes them (for the tests).
void RunStepSumAndMax(const uint8_t *v, int from, int to, int &sum, int &largest)
{
    SumAndMax(v, from, to, sum, largest);
}

// The numbers of a join window as detection reads them, and whether each
// is met within the run's own columns (for the tests).
bool NumbersOfWindow(const uint16_t *row, int a, int b, int x0, int x1, int n[2], bool inRun[2])
{
    WindowNumbers w;
    if (!TwoNumbersAtMost(row, a, b, w))
        return false;
    for (int k = 0; k < 2; ++k) {
        n[k] = w.n[k];
        inRun[k] = (k == 0 || w.n[1] != w.n[0]) && NumberWithin(row, std::max(a, x0), std::min(b, x1), w.n[k]);
    }
    return true;
}

// The numbers of a join window that holds three at most, the first word's
// first, as detection reads them past two; how many, or -1 for a window of
// four or more (for the tests).
int NumbersOfWideWindow(const uint16_t *row, int a, int b, int n[3])
{
    int got[3], count = 0;
    if (!ThreeNumbersAtMost(row, a, b, got, count))
        return -1;
    std::copy(got, got + count, n);
    return count;
}

void AbsorbWith(PDot Dot, TWordMap &Labels, const dotindex::Table &find)
{
    AbsorbIn(Dot, ColumnWords{Labels}, find, nullptr);
}

int64_t AbsorbScannedWords() { return ScannedWords; }

} // namespace dotdetail

namespace {

// The checked arguments and the scanned rectangle shared by the scan and the
// later painting of its edges: the rows Top + 1 .. Bottom - 3, the columns
// Left + 1 .. Right - 2 of the result.
TRect ScannedRect(const TBitmap &Bitmap, const TBitmap &Overlay, int Channel, TRect Rect)
{
    // Byte Channel of a pixel; 3 is the byte after it (the next pixel's
    // first byte), which stays inside the row for every scanned column.
    if (Channel < 0 || Channel > 3)
        throw ERangeError::Failed("Channel in 0..3");
    if (Overlay.Width() < Bitmap.Width() || Overlay.Height() < Bitmap.Height())
        throw ERangeError::Failed("the overlay covers the bitmap");
    ClipRectToBitmap(Bitmap, Rect);
    Rect.Right = std::min(Rect.Right, ImageWidth - 1);
    Rect.Bottom = std::min(Rect.Bottom, ImageHeight - 1);
    return Rect;
}

// The threshold map keeps a column's words together; the scan runs along
// rows. Bands of rows are copied out row by row once, so the scan reads
// a column's lines once per band of Band rows instead of once per pixel.
class ThresholdRows {
public:
    static constexpr int Band = 32;
    ThresholdRows(const TWordMap &thresholds, int xFirst, int xLast)
        : thresholds_(thresholds), xFirst_(xFirst), xLast_(xLast), stride_(size_t(std::max(xLast + 2, 1))),
          band_(size_t(Band) * stride_)
    {
    }
    // The entries xFirst..xLast of row y (rows asked in order).
    const uint16_t *Row(int y)
    {
        if (y >= top_ + Band) {
            top_ = y;
            const int x0 = std::max(xFirst_, 0);
            if (x0 <= xLast_)
                Transpose(&thresholds_[x0][y], WordMapHeight, xLast_ - x0 + 1, std::min(Band, WordMapHeight - y),
                          band_.data() + x0, stride_);
        }
        return band_.data() + size_t(y - top_) * stride_;
    }
    // The row of the band in use that y is in.
    int Top() const { return top_; }

private:
    const TWordMap &thresholds_;
    int xFirst_, xLast_;
    size_t stride_;
    std::vector<uint16_t> band_;
    int top_ = -Band;
};

} // namespace

void PaintDetectionEdges(const TBitmap &Bitmap, TBitmap &Overlay, const TWordMap &Thresholds, int Channel, TRect Rect)
{
    Rect = ScannedRect(Bitmap, Overlay, Channel, Rect);
    const int xFirst = Rect.Left + 1, xLast = Rect.Right - 2;
    if (xFirst > xLast)
        return;
    // The scan's own rule, by the scan's row kernel (its words, darkness,
    // steps and changes are left unused).
    const size_t cols = size_t(std::max(Bitmap.Width(), 1)) + 1;
    std::vector<uint8_t> grey[3] = {std::vector<uint8_t>(cols), std::vector<uint8_t>(cols), std::vector<uint8_t>(cols)};
    // (step is read 16 bytes at a time, up to 15 past the last column)
    std::vector<uint8_t> lo(cols), hi(cols), edges(cols), dark(cols + 16), step(cols + 16);
    std::vector<uint16_t> words(cols);
    std::vector<int> changes(cols + 1);
    ThresholdRows thresholdRows(Thresholds, xFirst, xLast);
    auto greyOf = [&](int row) {
        ChannelBytes(Bitmap.ScanLine(row), 3 * Bitmap.Width(), Channel, xFirst - 1, xLast + 1,
                                grey[row % 3].data());
    };
    if (Rect.Top + 1 <= Rect.Bottom - 3) {
        greyOf(Rect.Top);
        greyOf(Rect.Top + 1);
    }
    for (int y = Rect.Top + 1; y <= Rect.Bottom - 3; ++y) {
        greyOf(y + 1);
        const uint8_t *c = grey[y % 3].data();
        ColumnsOfThree(grey[(y - 1) % 3].data(), c, grey[(y + 1) % 3].data(), xFirst - 1, xLast + 1,
                                  lo.data(), hi.data());
        ScanRow(c, lo.data(), hi.data(), thresholdRows.Row(y), words.data(), dark.data(), step.data(), edges.data(),
                changes.data(), xFirst, xLast);
        PaintOverlay(edges.data(), Bitmap.ScanLine(y), Overlay.ScanLine(y), xFirst, xLast);
    }
}

int DetectionCutRow = -1;

PDot FindDots(const TBitmap &Bitmap, TBitmap &Overlay, TWordMap &Labels, const TWordMap &Thresholds, int Channel,
              int MinSize, int GapWhite, int GapDark, TRect Rect, bool PaintEdges, TRect *Rewritten)
{
    Rect = ScannedRect(Bitmap, Overlay, Channel, Rect);
    // The scan writes the words xFirst..xLast of its rows before it reads them.
    if (Rewritten)
        *Rewritten = TRect{Rect.Left + 1, Rect.Top + 1, Rect.Right - 2, Rect.Bottom - 3};
    NextDotID = 1;
    ClosedDotCount = 0;
    ScannedWords = 0;
    dotpool::NewArena();
    // The scan, its joins, merges and removals read and write the words
    // along rows: they work on a copy that keeps a row's words together,
    // which goes back into the map at the end.
    // (16 words more: short runs are read and written back sixteen words at a time)
    static std::vector<uint16_t> &rowWords =
        *new std::vector<uint16_t>(size_t(WordMapWidth) * RowWords::Ring + RowWords::Slack);
    // Rows no later step can write go back into the map while they are
    // still in the cache, in blocks of whole cache lines of a column.
    constexpr int FlushRows = 32;
    static_assert(RowWords::Ring % FlushRows == 0, "a block of rows never wraps round the ring");
    // The rows above the scan are read when runs join and dots merge: the
    // last ones are copied, those above them are read in the map.
    int copied = std::min(std::max(Rect.Top + 1, 0), WordMapHeight);
    int first = std::max(copied - FlushRows, 0) / FlushRows * FlushRows, flushed = first;
    const RowWords rows{rowWords.data(), &Labels, &copied, &flushed, &first};
    // Rows from..to - 1 of the copy to the map, or back, in pieces that do not wrap round the ring.
    auto ringRows = [&](int from, int to, bool toMap) {
        for (int r = from; r < to;) {
            const int n = std::min(to - r, RowWords::Ring - r % RowWords::Ring);
            if (toMap)
                Transpose(rows.Row(r), WordMapWidth, n, WordMapWidth, &Labels[0][r], WordMapHeight);
            else
                Transpose(&Labels[0][r], WordMapHeight, WordMapWidth, n, rows.Row(r), WordMapWidth);
            r += n;
        }
    };
    auto flushUpTo = [&](int end) {
        for (; flushed + FlushRows <= end; flushed += FlushRows)
            ringRows(flushed, flushed + FlushRows, true);
    };
    ringRows(first, copied, false);
    Detection &det = TheDetection();
    det.Start(rows, MinSize);

    const int W = Overlay.Width();
    const int rowEnd = std::min(W - 2, ImageWidth - 1);
    const int xFirst = Rect.Left + 1, xLast = Rect.Right - 2;
    // Per row: the channel's bytes of the rows above, at and below the scan
    // row, the minimum and maximum of each column of three, whether a pixel
    // is dark and the step to its left neighbour where both words are plain.
    const size_t cols = size_t(std::max(Bitmap.Width(), 1)) + 1;
    std::vector<uint8_t> grey[3] = {std::vector<uint8_t>(cols), std::vector<uint8_t>(cols), std::vector<uint8_t>(cols)};
    // (step is read 16 bytes at a time, up to 15 past the last column)
    std::vector<uint8_t> colMin(cols), colMax(cols), dark(cols + 16), step(cols + 16), edgeBytes(cols);
    // (one change at most per column, and the end of the row)
    std::vector<int> changes(cols + 1);
    const int gx0 = xFirst - 1, gx1 = xLast + 1;
    auto greyOf = [&](int row) -> uint8_t * {
        uint8_t *g = grey[row % 3].data();
        ChannelBytes(Bitmap.ScanLine(row), 3 * Bitmap.Width(), Channel, gx0, gx1, g);
        return g;
    };
    if (Rect.Top + 1 <= Rect.Bottom - 3) {
        greyOf(Rect.Top);
        greyOf(Rect.Top + 1);
    }

    ThresholdRows thresholdRows(Thresholds, xFirst, xLast);
    constexpr int Band = ThresholdRows::Band;
    const bool gapless = GapDark == 0 && GapWhite == 0;
    for (int y = Rect.Top + 1; y <= Rect.Bottom - 3; ++y) {
        // The ring is full: its oldest block of rows goes back into the
        // map (unless it is there already) and leaves the copy.
        if (copied - first >= RowWords::Ring) {
            if (flushed == first)
                flushUpTo(flushed + FlushRows);
            first += FlushRows;
        }
        // The scan writes the row's words xFirst..xLast before anything
        // reads them there: only the words beside them come from the map.
        {
            uint16_t *r = rows.Row(y);
            for (int x = 0; x < std::max(xFirst, 0); ++x)
                r[x] = Labels[x][y];
            for (int x = std::max(xLast + 1, 0); x < WordMapWidth; ++x)
                r[x] = Labels[x][y];
            copied = y + 1;
        }
        const uint16_t *thresholdRow = thresholdRows.Row(y);
        const int bandTop = thresholdRows.Top();
        // The next band's entries and the map's words of the next block of
        // rows to go back are asked for a slice of columns per row ahead:
        // read or written in one go they would come in one after another.
        // (into the second-level cache: they are used a band later)
        {
            const int perBand = (WordMapWidth + Band - 1) / Band, from = (y - bandTop) * perBand;
            const int top = std::min(bandTop + Band, LastMapRow), bottom = std::min(top + Band - 1, LastMapRow);
            for (int x = from; x < std::min(from + perBand, WordMapWidth); ++x) {
                __builtin_prefetch(&Thresholds[x][top], 0, 2);
                __builtin_prefetch(&Thresholds[x][bottom], 0, 2);
            }
            const int perBlock = (WordMapWidth + FlushRows - 1) / FlushRows, first = y % FlushRows * perBlock;
            const int f0 = std::min(flushed, LastMapRow), f1 = std::min(flushed + FlushRows - 1, LastMapRow);
            for (int x = first; x < std::min(first + perBlock, WordMapWidth); ++x) {
                __builtin_prefetch(&Labels[x][f0], 1, 2);
                __builtin_prefetch(&Labels[x][f1], 1, 2);
            }
        }
        const uint8_t *g0 = grey[(y - 1) % 3].data(), *g1 = grey[y % 3].data(), *g2 = greyOf(y + 1);
        const uint8_t *src = Bitmap.ScanLine(y);
        uint16_t *labelRow = rows.Row(y);
        ColumnsOfThree(g0, g1, g2, gx0, gx1, colMin.data(), colMax.data());
        // The words of the row: every word the scan reaches is written before
        // any run is joined; joining reads the row above and relabels runs
        // left of the scan, so it sees the same words as pixel by pixel.
        int changeCount = ScanRow(g1, colMin.data(), colMax.data(), thresholdRow, labelRow, dark.data(), step.data(),
                                  edgeBytes.data(), changes.data(), xFirst, xLast);
        // The overlay shows the picture with dark edges red, bright ones yellow;
        // unpainted, its rows are not reached for (a shared one stays shared).
        if (PaintEdges)
            PaintOverlay(edgeBytes.data(), src, Overlay.ScanLine(y), xFirst, xLast);
        // Runs of dark or bright pixels; a run takes the steps from its
        // second pixel to the first pixel of the next run.
        changes[size_t(changeCount++)] = xLast + 1;
        det.BeginRow(edgeBytes.data(), xLast, y);
        int s = xFirst;
        const bool sse2 = cpu::Has(cpu::Level::SSE2);
        // (every change but the last, the row's end, lies within the row)
        for (const int e : std::span(changes.data(), size_t(changeCount - 1))) {
            const uint8_t isDark = dark[s];
            auto steps = [&](int &meanStep, int &maxStep) __attribute__((always_inline)) {
                int stepSum = 0;
                SumAndMax(step.data(), s + 1, e, stepSum, maxStep, sse2);
                meanStep = Quotient(stepSum * 10, e - s, sse2);
            };
            if (gapless)
                det.JoinRun<true>(s, e - 1, y, isDark, steps, 0, sse2);
            else
                det.JoinRun(s, e - 1, y, isDark, steps, isDark ? GapDark : GapWhite, sse2);
            s = e;
        }
        // The row's last run reaches the row's end.
        if (s != W && s <= rowEnd) {
            const uint8_t isDark = dark[s];
            auto steps = [&](int &meanStep, int &maxStep) {
                int stepSum = 0;
                SumAndMax(step.data(), s + 1, xLast, stepSum, maxStep, sse2);
                meanStep = stepSum * 10 / (W - s);
            };
            det.JoinRun(s, rowEnd, y, isDark, steps, isDark ? GapDark : GapWhite, sse2);
        }
        // (a dot started in the next row can be removed with the row above it)
        // (at the plain level all rows go back at the end: the tests compare both)
        const bool mayFlush = sse2 && flushed + FlushRows <= y;
        det.CloseDots(mayFlush);
        if (mayFlush)
            flushUpTo(std::min(det.FirstWritableRow(), y));
    }
    ringRows(flushed, copied, true);
    SweepDropped(Labels, det.Budget());
    return det.Head();
}

bool RowHasID(int ID, int x0, int x1, const TWordMap &Labels, int y)
{
    if (y < 0 || y > LastMapRow)
        return false;
    for (int x = std::max(x0, 0); x <= std::min(x1, LastMapColumn); ++x)
        if (LabelID(Labels[x][y]) == ID)
            return true;
    return false;
}

void AbsorbDot(PDot list, PDot Dot, TWordMap &Labels)
{
    if (!Dot)
        return;
    dotindex::Table &index = ScratchIndex();
    index.Build(list);
    dotdetail::AbsorbWith(Dot, Labels, index);
    index.Clear();
}

PDot RemoveSmallDots(PDot list, TWordMap &Labels, int MinSize)
{
    // Every test sees the counts as the absorptions before it left them, and
    // every absorption sees the whole list: the dots go only at the end.
    dotindex::Table &index = ScratchIndex();
    index.Build(list);
    std::vector<PDot> removed;
    AbsorbBudget budget;
    for (PDot d = list; d; d = d->next)
        if (FailsSizeRule(*d, MinSize)) {
            AbsorbIn(d, ColumnWords{Labels}, index, &budget);
            removed.push_back(d);
        }
    index.Clear();
    SweepDropped(Labels, budget);
    if (removed.empty())
        return list;
    PDot head = nullptr, tail = nullptr;
    size_t k = 0;
    for (PDot d = list; d;) {
        PDot n = d->next;
        if (k < removed.size() && removed[k] == d) {
            ++k;
            dotpool::Free(d);
        } else {
            (tail ? tail->next : head) = d;
            tail = d;
        }
        d = n;
    }
    if (tail)
        tail->next = nullptr;
    return head;
}

void FindInnerDots(PDot list, PDot Dot, const TWordMap &Labels)
{
    if (!Dot)
        return;
    dotindex::Table &index = ScratchIndex();
    index.Build(list);
    FindInnerDotsWith(*Dot, Labels, index);
    index.Clear();
}

namespace {

// MarkInnerDots in one walk over the map instead of a reading of every
// dot's rectangle (a large dot's, the background's, is the whole frame).
// A dot D takes, in the order a reading of its rectangle along the rows
// meets their first edge word, the dots of the list whose rectangles lie
// inside its own and whose every edge word the reading meets (in the map's
// inner part, where a word has neighbours above and to the left) has no
// neighbour up and left, above or to the left that is neither D nor the dot
// itself. A dot's words lie in its own rectangle, and so in every rectangle
// that holds its own: what the readings find then follows from each
// number's edge words alone, their first word along the rows and the other
// numbers beside them (none, one or more). A number can only lie inside the
// one it borders alone, or inside any when it borders none. A dot that has
// taken over pixels beyond its rectangle (from removed dots) is seen only
// in part by a reading: every dot whose rectangle holds its rectangle is
// read as before.
void MarkInnerDotsByOneWalk(PDot list, const TWordMap &Labels, const dotindex::Table &find)
{
    struct Seen {
        uint32_t first;
        int beside; // the one other number next to its edge words; None or Several
        int minX, maxX, minY, maxY;
    };
    constexpr int None = -1, Several = -2;
    static std::vector<Seen> &seen = *new std::vector<Seen>(size_t(MaxLabelID) + 1);
    static std::vector<uint32_t> &stamp = *new std::vector<uint32_t>(size_t(MaxLabelID) + 1, 0u);
    static uint32_t walk = 0;
    if (++walk == 0) {
        std::fill(stamp.begin(), stamp.end(), 0u);
        walk = 1;
    }
    std::vector<int> numbers;
    auto word = [&](int x, int y, uint16_t w) {
        const int n = LabelID(w);
        if (!find(n))
            return; // not a dot of the list: never taken
        Seen &e = seen[size_t(n)];
        const uint32_t at = uint32_t(y) * WordMapWidth + uint32_t(x);
        if (stamp[size_t(n)] != walk) {
            stamp[size_t(n)] = walk;
            e = Seen{at, None, x, x, y, y};
            numbers.push_back(n);
        }
        e.first = std::min(e.first, at);
        e.minX = std::min(e.minX, x);
        e.maxX = std::max(e.maxX, x);
        e.minY = std::min(e.minY, y);
        e.maxY = std::max(e.maxY, y);
        if (e.beside == Several)
            return;
        for (const uint16_t v : {Labels[x - 1][y - 1], Labels[x][y - 1], Labels[x - 1][y]}) {
            const int m = LabelID(v);
            if (m == n || m == e.beside)
                continue;
            e.beside = e.beside == None ? m : Several;
            if (e.beside == Several)
                break;
        }
    };
#if defined(KAVR_CPU_X86)
    const __m128i edges = _mm_set1_epi16(int16_t(LabelEdgeMask)), zero = _mm_setzero_si128();
#endif
    for (int x = 1; x <= LastMapColumn; ++x) {
        const uint16_t *col = Labels[x];
        int y = 1;
#if defined(KAVR_CPU_X86)
        // Eight words at a time pass over the inside of the dots.
        for (; y + 8 <= LastMapRow + 1; y += 8) {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(col + y));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(w, edges), zero)) == 0xFFFF)
                continue;
            for (int j = 0; j < 8; ++j)
                if (IsEdge(col[y + j]))
                    word(x, y + j, col[y + j]);
        }
#endif
        for (; y <= LastMapRow; ++y)
            if (IsEdge(col[y]))
                word(x, y, col[y]);
    }
    // Dots whose words reach beyond their rectangle, and the dots read as before for them.
    std::vector<PDot> beyond;
    for (int n : numbers) {
        const Seen &e = seen[size_t(n)];
        const TRect &r = find(n)->Outrect;
        if (e.minX < r.Left || e.maxX > r.Right || e.minY < r.Top || e.maxY > r.Bottom)
            beyond.push_back(find(n));
    }
    std::vector<char> reread;
    if (!beyond.empty()) {
        reread.assign(size_t(MaxLabelID) + 1, 0);
        for (PDot d = list; d; d = d->next)
            for (PDot e : beyond)
                if (e != d && RectInside(d->Outrect, e->Outrect))
                    reread[size_t(d->ID & LabelIDMask)] = 1;
    }
    // The numbers by the one they border (counting sort), and those that border none.
    static std::vector<int> &start = *new std::vector<int>(size_t(MaxLabelID) + 2, 0);
    std::fill(start.begin(), start.end(), 0);
    std::vector<int> alone;
    for (int n : numbers)
        if (seen[size_t(n)].beside >= 0)
            ++start[size_t(seen[size_t(n)].beside) + 1];
        else if (seen[size_t(n)].beside == None)
            alone.push_back(n);
    for (size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    std::vector<int> byBorder(size_t(start.back()));
    {
        std::vector<int> fill(start.begin(), start.end() - 1);
        for (int n : numbers)
            if (seen[size_t(n)].beside >= 0)
                byBorder[size_t(fill[size_t(seen[size_t(n)].beside)]++)] = n;
    }
    std::vector<PDot> inside;
    for (PDot d = list; d; d = d->next) {
        const int own = d->ID & LabelIDMask;
        if (!reread.empty() && reread[size_t(own)]) {
            FindInnerDotsWith(*d, Labels, find);
            continue;
        }
        inside.clear();
        auto take = [&](int n) {
            PDot e = find(n);
            if (n != own && e && RectInside(d->Outrect, e->Outrect))
                inside.push_back(e);
        };
        for (int i = start[size_t(own)]; i < start[size_t(own) + 1]; ++i)
            take(byBorder[size_t(i)]);
        for (int n : alone)
            take(n);
        if (inside.empty())
            continue;
        std::sort(inside.begin(), inside.end(), [&](PDot a, PDot b) {
            return seen[size_t(a->ID & LabelIDMask)].first < seen[size_t(b->ID & LabelIDMask)].first;
        });
        InnerListAppender inner(*d);
        for (PDot e : inside)
            inner.Append(e);
    }
}

} // namespace

void MarkInnerDots(PDot list, const TWordMap &Labels)
{
    dotindex::Table &index = ScratchIndex();
    index.Build(list);
    // The plain route reads every dot's rectangle; the fast one the map once.
    if (cpu::Has(cpu::Level::SSE2)) {
        MarkInnerDotsByOneWalk(list, Labels, index);
    } else {
        for (PDot d = list; d; d = d->next)
            FindInnerDotsWith(*d, Labels, index);
    }
    index.Clear();
}

namespace {

// Where a number's edge words lie in the map's inner part (columns and rows
// from 1 to the last): the first word along the rows, the columns of the
// first and last words, the first row and a row no word lies below.
struct EdgeExtent {
    // (Unsearched: the extent bounds the words, the first one is not known)
    static constexpr uint32_t Unsearched = UINT32_MAX - 1;
    uint32_t first = UINT32_MAX;
    int minX = 0, maxX = 0, minY = 0, maxYBound = 0;
};

// One walk down every column of the map. The walk reports an edge word
// only where the column's previous report was another number, so every
// number's topmost word of each column is reported, and its words further
// down lie above the column's next report.
void FindEdgeExtents(const TWordMap &Labels, std::vector<EdgeExtent> &extents, std::vector<int> &numbers)
{
    for (int x = 1; x <= LastMapColumn; ++x) {
        int previous = -1;
        auto hit = [&](int y, int n) {
            if (previous >= 0)
                extents[previous].maxYBound = std::max(extents[previous].maxYBound, y - 1);
            previous = n;
            EdgeExtent &e = extents[n];
            const uint32_t key = uint32_t(y) * WordMapWidth + uint32_t(x);
            if (e.first == UINT32_MAX) {
                numbers.push_back(n);
                e = EdgeExtent{key, x, x, y, y};
                return;
            }
            e.first = std::min(e.first, key);
            e.maxX = x;
            e.minY = std::min(e.minY, y);
        };
        // (the column after next is asked for while this one is walked)
        if (x + 2 <= LastMapColumn)
            for (int y = 0; y < WordMapHeight; y += 32)
                __builtin_prefetch(&Labels[x + 2][y]);
        OtherEdges(Labels[x], 1, LastMapRow, -1, hit);
        if (previous >= 0)
            extents[previous].maxYBound = LastMapRow;
    }
}

// The first edge word of number n, along the rows, within columns x0..x1 and
// rows y0..y1 of the map's inner part; UINT32_MAX when there is none. The
// words read are added to `read`; once that passes `limit` the search stops
// short (its answer is then of no use).
uint32_t FirstEdgeIn(const TWordMap &Labels, const EdgeExtent &e, int n, int x0, int x1, int y0, int y1,
                     int64_t &read, int64_t limit)
{
    if (e.minY > y1 || e.maxYBound < y0 || e.maxX < x0 || e.minX > x1)
        return UINT32_MAX;
    // Every word lies there: the number's first word is the first one.
    if (e.first != EdgeExtent::Unsearched && e.minX >= x0 && e.maxX <= x1 && e.minY >= y0)
        return e.first;
    x0 = std::max(x0, e.minX);
    x1 = std::min(x1, e.maxX);
    y0 = std::max(y0, e.minY);
    y1 = std::min(y1, e.maxYBound);
    // (each column's first words lie in a cache line of their own: those of
    // a dot's width are asked for at once rather than waited for one after
    // another)
    for (int x = x0; x <= std::min(x1, x0 + 63); ++x)
        __builtin_prefetch(&Labels[x][y0]);
    uint32_t best = UINT32_MAX;
    for (int x = x0; x <= x1 && y0 <= y1 && read <= limit; ++x) {
        const uint16_t *col = Labels[x];
        // A word further right comes first only in a row above the best one.
        const int y = FirstEdgeRow(col, y0, y1, n);
        if (y <= y1)
            best = uint32_t(y) * WordMapWidth + uint32_t(x);
        read += std::min(y, y1) - y0 + 1;
        y1 = std::min(y1, y - 1);
    }
    return best;
}

// The extents as a detection leaves them, without a walk over the map: in
// the area the detection rewrote, a number of a dot in the list lies only
// within the dot's words' extent; outside it, the words are read. Each
// extent bounds its number's edge words, and the first one is left to be
// searched. The numbers of the list's dots go to `numbers`.
void BoundEdgeExtents(PDot list, const TWordMap &Labels, const TRect &rewritten, const dotindex::Table &index,
                      std::vector<EdgeExtent> &extents, std::vector<int> &numbers)
{
    for (PDot d = list; d; d = d->next) {
        const TRect w = WordExtent(*d);
        EdgeExtent &e = extents[d->ID];
        e.first = EdgeExtent::Unsearched;
        e.minX = std::max(w.Left, 1);
        e.maxX = std::min(w.Right, LastMapColumn);
        e.minY = std::max(w.Top, 1);
        e.maxYBound = std::min(w.Bottom, LastMapRow);
        numbers.push_back(d->ID);
    }
    // The words outside the rewritten area (a few rows and columns at the
    // map's edges when the whole frame was scanned).
    const int rx0 = std::max(rewritten.Left, 1), rx1 = std::min(rewritten.Right, LastMapColumn);
    const int ry0 = std::max(rewritten.Top, 1), ry1 = std::min(rewritten.Bottom, LastMapRow);
    auto readRows = [&](int x, int y0, int y1) {
        for (int y = y0; y <= y1; ++y) {
            const uint16_t w = Labels[x][y];
            if (!IsEdge(w) || !index(LabelID(w)))
                continue;
            EdgeExtent &e = extents[LabelID(w)];
            if (e.minX > e.maxX || e.minY > e.maxYBound)
                e = EdgeExtent{EdgeExtent::Unsearched, x, x, y, y};
            e.minX = std::min(e.minX, x);
            e.maxX = std::max(e.maxX, x);
            e.minY = std::min(e.minY, y);
            e.maxYBound = std::max(e.maxYBound, y);
        }
    };
    for (int x = 1; x <= LastMapColumn; ++x) {
        if (x < rx0 || x > rx1 || ry0 > ry1) {
            readRows(x, 1, LastMapRow);
            continue;
        }
        readRows(x, 1, ry0 - 1);
        readRows(x, ry1 + 1, LastMapRow);
    }
}

// The dots indexed by the cell of their rectangle's upper-left corner, so
// that the dots whose rectangles may lie inside one rectangle are found
// without a look at the others.
class CornerGrid {
public:
    static constexpr int Cell = 32;
    void Build(const std::vector<PDot> &dots)
    {
        start_.assign(size_t(Columns * Rows + 1), 0);
        for (PDot d : dots)
            ++start_[size_t(CellOf(d->Outrect.Left, d->Outrect.Top)) + 1];
        for (size_t i = 1; i < start_.size(); ++i)
            start_[i] += start_[i - 1];
        dots_.resize(dots.size());
        std::vector<int> fill(start_.begin(), start_.end() - 1);
        for (PDot d : dots)
            dots_[size_t(fill[size_t(CellOf(d->Outrect.Left, d->Outrect.Top))]++)] = d;
    }
    // Calls f for every dot whose corner lies in columns x0..x1, rows y0..y1
    // (and maybe a few more).
    template <class F>
    void ForCorners(int x0, int x1, int y0, int y1, F &&f) const
    {
        for (int cy = Clamp(y0, WordMapHeight) / Cell; cy <= Clamp(y1, WordMapHeight) / Cell; ++cy) {
            const int row = cy * Columns;
            const int a = start_[size_t(row + Clamp(x0, WordMapWidth) / Cell)];
            const int b = start_[size_t(row + Clamp(x1, WordMapWidth) / Cell) + 1];
            for (int i = a; i < b; ++i)
                f(dots_[size_t(i)]);
        }
    }

private:
    static constexpr int Columns = (WordMapWidth + Cell - 1) / Cell, Rows = (WordMapHeight + Cell - 1) / Cell;
    static int Clamp(int v, int size) { return std::clamp(v, 0, size - 1); }
    static int CellOf(int x, int y) { return Clamp(y, WordMapHeight) / Cell * Columns + Clamp(x, WordMapWidth) / Cell; }
    std::vector<int> start_;
    std::vector<PDot> dots_;
};

} // namespace

void MarkInnerDotsOpen(PDot list, const TWordMap &Labels, const TRect *Rewritten)
{
    // A dot takes every dot whose rectangle lies inside its own and that
    // shows an edge word within its rectangle, in the order a row-by-row
    // reading meets their first such word. Instead of reading each dot's
    // rectangle (on ragged textures their areas add up to a hundred frames
    // and more), the map is read once: where all of a number's edge words
    // lie inside the rectangle, its first word overall is the one met;
    // only numbers whose words reach beyond their dot's rectangle (pixels
    // taken over from removed dots) are looked up there. Every dot found
    // inside another one is searched as well, so searching the dots in list
    // order gives the same lists as searching the enclosed ones first.
    //
    // Right after a detection (Rewritten given), the extents come from the
    // dots' own rectangles instead, and only the words there are read; a
    // frame where that reads more than a quarter of a map's words (some ten
    // times a halftone's) is walked after all.
    dotindex::Table &index = ScratchIndex();
    index.Build(list);
    static std::vector<EdgeExtent> &extents = *new std::vector<EdgeExtent>(MaxLabelID + 1);
    std::vector<int> numbers;
    // The dots found inside each dot searched, in list order: (first word, dot).
    std::vector<std::pair<uint32_t, PDot>> found;
    std::vector<size_t> ends;
    auto collect = [&](int64_t budget) {
        std::vector<PDot> candidates;
        for (int n : numbers)
            if (PDot e = index(n))
                candidates.push_back(e);
        CornerGrid grid;
        grid.Build(candidates);
        int64_t read = 0;
        for (PDot d = list; d; d = d->next) {
            if (d->IDSearch)
                continue;
            const TRect &r = d->Outrect;
            if (r.Right > r.Left && r.Bottom > r.Top) {
                int x0, x1, y0, y1;
                ScanBounds(*d, x0, x1, y0, y1);
                grid.ForCorners(r.Left, r.Right - 1, r.Top, r.Bottom - 1, [&](PDot e) {
                    if (e->ID == d->ID || !RectInside(r, e->Outrect) || read > budget)
                        return;
                    const uint32_t key = FirstEdgeIn(Labels, extents[e->ID], e->ID, x0, x1, y0, y1, read, budget);
                    if (key != UINT32_MAX)
                        found.emplace_back(key, e);
                });
                if (read > budget)
                    return false;
            }
            ends.push_back(found.size());
        }
        return true;
    };
    auto forget = [&] {
        for (int n : numbers)
            extents[size_t(n)] = EdgeExtent{};
        numbers.clear();
        found.clear();
        ends.clear();
    };
    bool done = false;
    if (Rewritten) {
        BoundEdgeExtents(list, Labels, *Rewritten, index, extents, numbers);
        done = collect(int64_t(WordMapWidth) * WordMapHeight / 4);
        if (!done)
            forget();
    }
    if (!done) {
        FindEdgeExtents(Labels, extents, numbers);
        collect(INT64_MAX);
    }
    size_t k = 0, from = 0;
    for (PDot d = list; d; d = d->next) {
        if (d->IDSearch)
            continue;
        DisposeSDotList(d->InnerDots);
        d->InnerDots = nullptr;
        d->IDSearch = true;
        const auto a = found.begin() + std::ptrdiff_t(from), b = found.begin() + std::ptrdiff_t(ends[k++]);
        std::sort(a, b, [](const auto &p, const auto &q) { return p.first < q.first; });
        InnerListAppender inner(*d);
        for (auto f = a; f != b; ++f)
            inner.Append(f->second);
        from = size_t(b - found.begin());
    }
    forget();
    index.Clear();
}
