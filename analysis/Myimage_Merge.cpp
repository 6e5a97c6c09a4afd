#include "Myimage_Merge.h"
#include "CpuLevel.h"
#include "Myimage_Basic.h"
#include "Myimage_Filters.h"
#include "Myimage_Pixels.h"
#include "mymath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#if defined(KAVR_CPU_X86)
#include <immintrin.h>
#endif

using namespace myimage;

const std::array<double, 20> ExposureSteps = {2,   4,   7.5, 15,  20,   30,   50,   60,   100,  120,
                                              200, 250, 500, 750, 1000, 2000, 3000, 4000, 5000, 10000};

namespace {

constexpr uint32_t MinStart = (1u << 27) - 1;
constexpr int RobustLength = 101;
// Row sums are kept for rows 0..1024; the regression runs over rows 0..1022
// (the last row of a finished image carries the capture tags).
constexpr int RowSumRows = 1025;
constexpr int RegressionRows = 1023;

// The 101 largest (or smallest) distinct values seen, each with its count.
// Which values end in the list, and with which counts, does not depend on
// the order they come in: a value among the final 101 is never pushed out
// (fewer than 101 better distinct values exist at any time), and a value
// pushed out or rejected never gets back. So the values are counted in a
// small hash table, which is cut back to the 101 best whenever it fills;
// after a cut, everything beyond the 101st is rejected at once.
class RobustList {
public:
    explicit RobustList(bool largest) : largest_(largest) {}

    // Adds count pixels of value v (the same as adding v count times).
    void Add(uint32_t v, uint64_t count = 1)
    {
        if (last_ && v == lastValue_) { // runs of one value (a clear area)
            last_->count += count;
            return;
        }
        if (cut_ && Beyond(v, cutoff_))
            return;
        Slot &s = Find(v);
        if (s.count == 0) {
            s.value = v;
            if (++used_ > MaxUsed) {
                Cut();
                Add(v, count);
                return;
            }
        }
        s.count += count;
        last_ = &s;
        lastValue_ = v;
    }

    // Every value that Add would not reject at once lies at or beyond this
    // bound (at or above it for the largest values, at or below for the smallest).
    uint32_t Bound() const
    {
        if (cut_)
            return cutoff_;
        return largest_ ? 0 : std::numeric_limits<uint32_t>::max();
    }

    // Count-weighted mean of the listed values; false while nothing is counted.
    bool Mean(uint32_t &out) const
    {
        unsigned __int128 sum = 0;
        uint64_t n = 0;
        for (const Slot &e : Best()) {
            sum += static_cast<unsigned __int128>(e.value) * e.count;
            n += e.count;
        }
        if (n == 0)
            return false;
        out = uint32_t(RoundL(static_cast<long double>(sum) / n));
        return true;
    }

private:
    struct Slot {
        uint32_t value = 0;
        uint64_t count = 0; // 0: empty
    };
    // Cut back often enough that the bound soon rejects most values, even in
    // images with only a few hundred distinct values.
    static constexpr int CapacityBits = 9;
    static constexpr size_t Capacity = size_t(1) << CapacityBits;
    static constexpr size_t MaxUsed = Capacity / 2;

    bool Beyond(uint32_t v, uint32_t last) const { return largest_ ? v < last : v > last; }

    Slot &Find(uint32_t v)
    {
        size_t i = (v * 0x9E3779B1u) >> (32 - CapacityBits);
        while (table_[i].count != 0 && table_[i].value != v)
            i = (i + 1) & (Capacity - 1);
        return table_[i];
    }

    // The best counted values, at most 101 of them; when more were counted,
    // the last is the worst of the 101.
    std::vector<Slot> Best() const
    {
        std::vector<Slot> all;
        for (const Slot &s : table_)
            if (s.count != 0)
                all.push_back(s);
        const auto better = [this](const Slot &a, const Slot &b) { return largest_ ? a.value > b.value : a.value < b.value; };
        if (all.size() > size_t(RobustLength)) {
            std::nth_element(all.begin(), all.begin() + (RobustLength - 1), all.end(), better);
            all.resize(size_t(RobustLength));
        }
        return all;
    }

    void Cut()
    {
        const std::vector<Slot> best = Best();
        table_.fill(Slot{});
        used_ = 0;
        for (const Slot &s : best) {
            Find(s.value) = s;
            ++used_;
        }
        last_ = nullptr;
        cut_ = best.size() == size_t(RobustLength);
        if (cut_)
            cutoff_ = best.back().value;
    }

    bool largest_;
    std::array<Slot, Capacity> table_{};
    size_t used_ = 0;
    Slot *last_ = nullptr;
    uint32_t lastValue_ = 0;
    bool cut_ = false;
    uint32_t cutoff_ = 0;
};

void PutMerged(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v >> 16);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v);
}

// A non-negative extended value as an unsigned 32-bit one, saturating at
// both ends instead of failing after the pixels are written.
uint32_t Saturated(long double v)
{
    const long double r = std::rintl(v);
    if (!(r > 0))
        return 0;
    if (r >= 4294967295.0L)
        return std::numeric_limits<uint32_t>::max();
    return uint32_t(r);
}

const TBitmap &Frame(TBitmapSeries images, int i)
{
    if (i < 0 || size_t(i) >= images.size() || images[size_t(i)] == nullptr)
        RangeError("frame index within the series");
    return *images[size_t(i)];
}

// The frames 0..count-1, each checked to exist and to cover width x height.
std::vector<const TBitmap *> Frames(TBitmapSeries images, int count, int width, int height)
{
    if (count > MaxMergeFrames)
        RangeError("count within the series' maximum");
    std::vector<const TBitmap *> frames;
    for (int i = 0; i < count; ++i) {
        frames.push_back(&Frame(images, i));
        RequireCovers(*frames.back(), width, height);
    }
    return frames;
}

// Products byte x weight for each frame, in the precision the merge sums them.
using ProductTable = std::array<long double, 256>;
ProductTable Products(long double weight)
{
    ProductTable t{};
    for (int v = 0; v < 256; ++v)
        t[size_t(v)] = v * weight;
    return t;
}

// The merged value of a weighted byte sum S: Saturated(Factor x S / Divisor),
// taken in extended precision as the merge defines it.
struct MergeValue {
    long double factor;
    int divisor;
    uint32_t operator()(long double s) const { return Saturated(factor * s / divisor); }
};

// The same value from a sum taken in double precision, in any order, when
// that decides it: the double sum and the extended one both lie within a few
// units of 2^-53 of the exact S (all terms are positive), so wherever
// Factor x S / Divisor is farther than Margin from a half, both round to the
// same integer. Returns false for the few pixels that need the extended sum.
inline bool FastMergedValue(double s, double factor, double divisor, uint32_t &v)
{
    const double q = factor * s / divisor;
    if (!(q >= 0) || q >= 4294967294.0)
        return false;
    const double whole = std::floor(q), frac = q - whole;
    const double margin = 1e-10 * (q + 1);
    if (std::abs(frac - 0.5) <= margin)
        return false;
    v = static_cast<uint32_t>(whole) + (frac > 0.5 ? 1u : 0u);
    return true;
}

// The per-frame weights and the merge value, prepared once per merge.
struct MergePlan {
    size_t n;
    std::vector<ProductTable> tables;              // byte x weight, extended
    std::vector<std::array<double, 256>> quick;    // the same products in double
    std::array<double, MaxMergeFrames> scaled{};   // weight x factor / divisor, in double
    MergeValue value;

    // The merged value in extended precision, as the merge defines it.
    uint32_t Extended(const uint8_t *const *rows, size_t o) const
    {
        long double s = tables[0][rows[0][o]];
        for (size_t i = 1; i < n; ++i)
            s += tables[i][rows[i][o]];
        return value(s);
    }
};

// Values of pixels from..w-1 of a row: the fast double sums frame by frame
// along the row (short, independent steps), the extended sum where they do
// not decide.
void RowValuesScalar(const MergePlan &plan, const uint8_t *const *rows, int from, int w, uint32_t *out,
                     std::vector<double> &fastSums)
{
    const double factor = static_cast<double>(plan.value.factor), divisor = plan.value.divisor;
    const double *t = plan.quick[0].data();
    const uint8_t *r = rows[0];
    for (int x = from; x < w; ++x)
        fastSums[size_t(x)] = t[r[3 * x]];
    for (size_t i = 1; i < plan.n; ++i) {
        t = plan.quick[i].data();
        r = rows[i];
        for (int x = from; x < w; ++x)
            fastSums[size_t(x)] += t[r[3 * x]];
    }
    for (int x = from; x < w; ++x)
        if (!FastMergedValue(fastSums[size_t(x)], factor, divisor, out[x]))
            out[x] = plan.Extended(rows, size_t(3 * x));
}

// Values below this are counted in a histogram first and enter the robust
// lists at the end of the merge, at most 101 distinct ones per list: the
// lists keep the same values and counts whatever the order the pixels come
// in, and a value with 101 better distinct values seen can never enter.
constexpr uint32_t DenseValues = 1u << 16;

class DenseCounts {
public:
    DenseCounts() : counts_(Lanes * DenseValues, 0) {}

    // Counts v when it is small enough; false otherwise.
    bool Count(uint32_t v)
    {
        if (v >= DenseValues)
            return false;
        ++counts_[v];
        return true;
    }

    // Counts the small values of v[0 .. n-1]. Neighbouring pixels often have
    // the same value, and increments of one counter wait for each other, so
    // neighbours go to separate tables, added up in Into.
    void CountRow(const uint32_t *v, int n)
    {
        uint32_t *t = counts_.data();
        int x = 0;
        for (; x + Lanes <= n; x += Lanes)
            for (int k = 0; k < Lanes; ++k)
                if (v[x + k] < DenseValues)
                    ++t[size_t(k) * DenseValues + v[x + k]];
        for (; x < n; ++x)
            Count(v[x]);
    }

    // Hands the counted values to the lists; every counted value lies in min..max.
    void Into(RobustList &largest, RobustList &smallest, uint32_t max, uint32_t min) const
    {
        const uint32_t top = std::min(max, DenseValues - 1);
        int added = 0;
        for (uint32_t v = top + 1; v-- > min && added < RobustLength;)
            if (const uint32_t n = Total(v); n != 0) {
                largest.Add(v, n);
                ++added;
            }
        added = 0;
        for (uint32_t v = min; v <= top && added < RobustLength; ++v)
            if (const uint32_t n = Total(v); n != 0) {
                smallest.Add(v, n);
                ++added;
            }
    }

private:
    static constexpr int Lanes = 4;

    uint32_t Total(uint32_t v) const
    {
        uint32_t n = 0;
        for (int k = 0; k < Lanes; ++k)
            n += counts_[size_t(k) * DenseValues + v];
        return n;
    }

    std::vector<uint32_t> counts_;
};

// Max, Min, row sum and the packed pixels of pixels from..w-1; each value
// is counted for the robust lists.
void FinishRowScalar(const uint32_t *v, int from, int w, uint8_t *d, uint32_t &max, uint32_t &min,
                     uint64_t &rowSum, RobustList &largest, RobustList &smallest, DenseCounts &dense)
{
    for (int x = from; x < w; ++x) {
        if (!dense.Count(v[x])) {
            largest.Add(v[x]);
            smallest.Add(v[x]);
        }
        max = std::max(max, v[x]);
        min = std::min(min, v[x]);
        rowSum += v[x];
        PutMerged(d + 3 * x, v[x]);
    }
}

#if defined(KAVR_CPU_X86)
// Sixteen pixels at a time with four-lane double sums. Each sum is S x factor /
// divisor taken as Σ byte x (weight x factor / divisor) in double; all terms
// are positive, so it lies within a few units of 2^-53 (relative) of the
// exact value, far inside the margin of FastMergedValue. Pixels within that
// margin of a half, negative or from 2^31 on are listed in slowAt for the
// extended sum. Reads rows[i][0 .. 3 x + 51] for the pixels it does; returns
// how many pixels it did (a multiple of 16).
__attribute__((target("avx2"))) int RowValuesAvx2(const uint8_t *const *rows, size_t n, const double *scaled,
                                                  int rowBytes, uint32_t *out, int *slowAt, int &slowCount)
{
    const __m128i pick = _mm_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1);
    const __m256d half = _mm256_set1_pd(0.5), one = _mm256_set1_pd(1), tiny = _mm256_set1_pd(1e-10);
    const __m256d top = _mm256_set1_pd(2147483647.0), zero = _mm256_setzero_pd();
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    int x = 0;
    for (; 3 * x + 52 <= rowBytes; x += 16) {
        __m256d acc[4] = {zero, zero, zero, zero};
        for (size_t i = 0; i < n; ++i) {
            const uint8_t *p = rows[i] + 3 * x;
            // Eight or more frames read side by side outrun the hardware's
            // stream detection; ask for each a few lines ahead.
            _mm_prefetch(reinterpret_cast<const char *>(p) + 512, _MM_HINT_T0);
            const __m256d wi = _mm256_set1_pd(scaled[i]);
            for (int j = 0; j < 4; ++j) {
                const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 12 * j)), pick);
                acc[j] = _mm256_add_pd(acc[j], _mm256_mul_pd(_mm256_cvtepi32_pd(b), wi));
            }
        }
        for (int j = 0; j < 4; ++j) {
            const __m256d q = acc[j];
            const __m256d r = _mm256_round_pd(q, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
            const __m256d dist = _mm256_and_pd(_mm256_sub_pd(q, r), magnitude);
            const __m256d margin = _mm256_mul_pd(_mm256_add_pd(q, one), tiny);
            const __m256d good = _mm256_and_pd(_mm256_cmp_pd(_mm256_add_pd(dist, margin), half, _CMP_LT_OQ),
                                               _mm256_and_pd(_mm256_cmp_pd(q, zero, _CMP_GE_OQ),
                                                             _mm256_cmp_pd(q, top, _CMP_LT_OQ)));
            const int at = x + 4 * j;
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + at), _mm256_cvtpd_epi32(r));
            for (unsigned bad = ~unsigned(_mm256_movemask_pd(good)) & 0xFu; bad != 0; bad &= bad - 1)
                slowAt[slowCount++] = at + __builtin_ctz(bad);
        }
    }
    return x;
}

// Max, Min, row sum and packed pixels eight at a time; lists in candidates
// the pixels whose value is too large for the dense counts and may enter a
// robust list (at or above largestBound or at or below smallestBound). Writes d[0 .. 3 x + 27]; returns how many
// pixels it did.
__attribute__((target("avx2"))) int FinishRowAvx2(const uint32_t *v, int w, uint8_t *d, uint32_t &max,
                                                  uint32_t &min, uint64_t &rowSum, uint32_t largestBound,
                                                  uint32_t smallestBound, int *candidates, int &candidateCount)
{
    // Each value as its bytes 2, 1, 0 (most significant first).
    const __m128i pack = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m256i lower = _mm256_set1_epi32(int(largestBound)), upper = _mm256_set1_epi32(int(smallestBound));
    const __m256i dense = _mm256_set1_epi32(int(DenseValues - 1));
    __m256i hi = _mm256_set1_epi32(int(max)), lo = _mm256_set1_epi32(int(min)), sum = _mm256_setzero_si256();
    int x = 0;
    for (; x + 8 <= w && 3 * x + 28 <= 3 * w; x += 8) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(v + x));
        hi = _mm256_max_epu32(hi, a);
        lo = _mm256_min_epu32(lo, a);
        sum = _mm256_add_epi64(sum, _mm256_cvtepu32_epi64(_mm256_castsi256_si128(a)));
        sum = _mm256_add_epi64(sum, _mm256_cvtepu32_epi64(_mm256_extracti128_si256(a, 1)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 3 * x), _mm_shuffle_epi8(_mm256_castsi256_si128(a), pack));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 3 * x + 12),
                         _mm_shuffle_epi8(_mm256_extracti128_si256(a, 1), pack));
        const __m256i wanted = _mm256_andnot_si256(
            _mm256_cmpeq_epi32(_mm256_min_epu32(a, dense), a),
            _mm256_or_si256(_mm256_cmpeq_epi32(_mm256_max_epu32(a, lower), a),
                            _mm256_cmpeq_epi32(_mm256_min_epu32(a, upper), a)));
        for (unsigned m = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(wanted))); m != 0; m &= m - 1)
            candidates[candidateCount++] = x + __builtin_ctz(m);
    }
    alignas(32) uint32_t his[8], los[8];
    alignas(32) uint64_t sums[4];
    _mm256_store_si256(reinterpret_cast<__m256i *>(his), hi);
    _mm256_store_si256(reinterpret_cast<__m256i *>(los), lo);
    _mm256_store_si256(reinterpret_cast<__m256i *>(sums), sum);
    for (int k = 0; k < 8; ++k) {
        max = his[k] > max ? his[k] : max;
        min = los[k] < min ? los[k] : min;
    }
    rowSum += sums[0] + sums[1] + sums[2] + sums[3];
    return x;
}
#endif

// The common core of the two 24-bit merges: per pixel v = value(S) of the
// weighted byte sum S, robust extremes, row sums, tags 0 and 1.
void Merge24(TBitmap &dest, const std::vector<const TBitmap *> &frames, const std::vector<long double> &weights,
             int channel, MergeValue value, uint32_t &max, uint32_t &min, std::vector<long double> *rowSums)
{
    const int w = std::max(dest.Width(), 0), h = dest.Height();
    MergePlan plan{frames.size(), {}, std::vector<std::array<double, 256>>(frames.size()), {}, value};
    for (size_t i = 0; i < plan.n; ++i) {
        plan.tables.push_back(Products(weights[i]));
        for (int b = 0; b < 256; ++b)
            plan.quick[i][size_t(b)] = static_cast<double>(plan.tables[i][size_t(b)]);
        plan.scaled[i] = static_cast<double>(value.factor * weights[i] / value.divisor);
    }
    const bool simd = cpu::Has(cpu::Level::AVX2) && plan.n > 0;
    RobustList largest(true), smallest(false);
    DenseCounts dense;
    const uint8_t *rows[MaxMergeFrames];
    std::vector<double> fastSums(static_cast<size_t>(w));
    std::vector<uint32_t> values(size_t(w) + 8);
    std::vector<int> slowAt(static_cast<size_t>(w)), candidates(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (size_t i = 0; i < plan.n; ++i)
            rows[i] = frames[i]->ScanLine(y) + channel;
        // Every value of the row is taken before the first byte of dest's row
        // is written (dest may be one of the frames).
        int done = 0;
        uint64_t rowSum = 0; // whole numbers below 2^64: the same in any order
        uint8_t *d = dest.ScanLine(y);
#if defined(KAVR_CPU_X86)
        if (simd) {
            int slow = 0;
            done = RowValuesAvx2(rows, plan.n, plan.scaled.data(), 3 * w - channel, values.data(), slowAt.data(),
                                 slow);
            for (int k = 0; k < slow; ++k)
                values[size_t(slowAt[size_t(k)])] = plan.Extended(rows, size_t(3 * slowAt[size_t(k)]));
            RowValuesScalar(plan, rows, done, w, values.data(), fastSums);
            // The robust lists keep the same values whatever the order they
            // come in, and a value beyond a list's bound now is beyond it for
            // good, so only the candidates need to enter them.
            int count = 0;
            done = FinishRowAvx2(values.data(), w, d, max, min, rowSum, largest.Bound(), smallest.Bound(),
                                 candidates.data(), count);
            for (int k = 0; k < count; ++k) {
                largest.Add(values[size_t(candidates[size_t(k)])]);
                smallest.Add(values[size_t(candidates[size_t(k)])]);
            }
            dense.CountRow(values.data(), done);
        }
#endif
        if (!simd)
            RowValuesScalar(plan, rows, 0, w, values.data(), fastSums);
        FinishRowScalar(values.data(), done, w, d, max, min, rowSum, largest, smallest, dense);
        if (rowSums)
            (*rowSums)[size_t(y)] = static_cast<long double>(rowSum);
    }
    dense.Into(largest, smallest, max, min);
    uint32_t robust;
    if (largest.Mean(robust))
        max = robust;
    if (smallest.Mean(robust))
        min = robust;
}

void WriteTag(TBitmap &dest, int pixel, uint32_t v)
{
    if (dest.Height() > 0 && pixel < dest.Width())
        PutMerged(dest.ScanLine(0) + 3 * pixel, v);
}

// The grey value of the 24-bit readers: above 255 gives 255, below 0 (or no
// number at all) gives 0, otherwise rounded.
uint8_t HdrByte(long double g)
{
    if (!(g >= 0))
        return 0;
    if (g > 255)
        return 255;
    return uint8_t(std::rintl(g));
}

// Dest becomes a copy of Source; every pixel gets g(v, y) as grey.
template <class G>
void ReadHdr(TBitmap &dest, const TBitmap &source, G g)
{
    CopyInto(source, dest);
    for (int y = 0; y < dest.Height(); ++y) {
        const uint8_t *s = source.ScanLine(y);
        uint8_t *d = dest.ScanLine(y);
        for (int x = 0; x < dest.Width(); ++x)
            PutGray(d + 3 * x, HdrByte(g(static_cast<long double>(MergedValue(s + 3 * x)), y)));
    }
}

// Max = 0 is taken as 1; Min at or above Max as Max - 1.
void PrepareLimits(long double &max, long double &min)
{
    if (max == 0)
        max = 1;
    if (min >= max)
        min = max - 1;
}

long double NegLog10(long double v) { return -std::log10(v); }

} // namespace

void BlendExposuresToLevel(TBitmap &Dest, TBitmapSeries Images, TRect Rect, int Last, int Target)
{
    if (Last < 1 || Last > MaxMergeFrames)
        RangeError("Last in 1..MaxMergeFrames");
    Frame(Images, Last); // Images must hold index Last
    int m[MaxMergeFrames + 1] = {};
    // A frame with no grey level strictly between 20 and 230 in the
    // rectangle is all blown or all black: its plain mean says which (read
    // as 0, a blown first frame was taken for the darker one).
    for (int k = Last - 1; k >= 0; --k) {
        m[k] = MeanGrayInRange(Frame(Images, k), Rect, 20, 230);
        if (m[k] == 0)
            m[k] = MeanGrayInRect(Frame(Images, k), Rect);
    }
    int i = Last;
    for (int k = 0; k < Last; ++k)
        if (m[k] <= Target) {
            i = k;
            break;
        }
    if (i == Last) {
        Dest.Assign(Frame(Images, Last - 1));
        return;
    }
    const TBitmap &cur = Frame(Images, i);
    Dest.Assign(cur);
    if (i == 0)
        return;
    const TBitmap &prev = Frame(Images, i - 1);
    RequireCovers(prev, Dest.Width(), Dest.Height());
    const long double f = m[i - 1], g = m[i];
    const long double wPrev = 1 - (Target - f) / (g - f), wCur = 1 - (g - Target) / (g - f);
    for (int y = 0; y < Dest.Height(); ++y) {
        const uint8_t *a = prev.ScanLine(y), *b = cur.ScanLine(y);
        uint8_t *d = Dest.ScanLine(y);
        for (int x = 0; x < 3 * Dest.Width(); x += 3)
            PutGray(d + x, uint8_t(std::min<int64_t>(255, RoundL(wPrev * a[x] + wCur * b[x]))));
    }
}

uint32_t MergeExposures24(TBitmap &Dest, TBitmapSeries Images, int Index, int StepStart, int Count, int Channel,
                          int WeightType, uint32_t &Max, uint32_t &Min, double &Slope, double &Intercept)
{
    // Everything is checked before the first pixel is written.
    RequireChannel(Channel);
    const TBitmap &base = Frame(Images, Index);
    if (StepStart < 0 || StepStart > 19 || WeightType < -1 || WeightType > 2 || base.Height() > RowSumRows)
        RangeError("StepStart in 0..19, WeightType in -1..2 and the frame within the row sums");
    const int count = std::min(Count, 20 - StepStart);
    std::vector<const TBitmap *> frames;
    if (Count > 1)
        frames = Frames(Images, count, base.Width(), base.Height());

    Max = 0;
    Min = MinStart;
    Dest.Assign(base);
    std::vector<long double> rowSums(RowSumRows, 0.0L);
    if (Count > 1) {
        std::vector<long double> weights;
        for (int i = 0; i < count; ++i) {
            const long double r = static_cast<long double>(ExposureSteps[size_t(StepStart + i)]) / ExposureSteps[size_t(StepStart)];
            switch (WeightType) {
            case -1: weights.push_back(r * r); break;
            case 0: weights.push_back(r); break;
            case 1: weights.push_back(std::sqrt(r)); break;
            default: weights.push_back(std::pow(r, 1.0L / 3)); break;
            }
        }
        Merge24(Dest, frames, weights, Channel, MergeValue{1, count}, Max, Min,
                &rowSums);
    }
    WriteTag(Dest, 0, Max);
    WriteTag(Dest, 1, Min);

    const long double width = Dest.Width() == 0 ? 1 : Dest.Width();
    std::vector<double> xs(RegressionRows), ys(RegressionRows);
    for (int y = 0; y < RegressionRows; ++y) {
        xs[size_t(y)] = y;
        ys[size_t(y)] = double(rowSums[size_t(y)] / width);
    }
    long double slope = 0, intercept = 0;
    LinearRegression(slope, intercept, xs, ys, RegressionRows);
    Slope = double(slope);
    Intercept = double(intercept);
    WriteTag(Dest, 2, Slope > 0 ? Saturated(10000 * static_cast<long double>(Slope)) : 0);
    // A negative intercept is stored as 0 rather than failing after the image is written.
    WriteTag(Dest, 3, Saturated(Intercept));
    return Max;
}

uint32_t SumExposures24(TBitmap &Dest, TBitmapSeries Images, int Index, int StepStart, int Count, int Channel,
                        uint32_t &Max, uint32_t &Min)
{
    RequireChannel(Channel);
    const TBitmap &base = Frame(Images, Index);
    if (StepStart < 0 || StepStart > 19 || (Count > 1 && StepStart + Count - 1 > 19))
        RangeError("the steps StepStart..StepStart+Count-1 in 0..19");
    std::vector<const TBitmap *> frames;
    if (Count > 1)
        frames = Frames(Images, Count, base.Width(), base.Height());

    Max = 0;
    Min = MinStart;
    Dest.Assign(base);
    if (Count > 1) {
        std::vector<long double> ratios;
        for (int j = 0; j < Count; ++j)
            ratios.push_back(static_cast<long double>(ExposureSteps[size_t(StepStart + j)]) / ExposureSteps[size_t(StepStart)]);
        Merge24(Dest, frames, ratios, Channel, MergeValue{20, Count}, Max, Min,
                nullptr);
    }
    WriteTag(Dest, 0, Max);
    WriteTag(Dest, 1, Min);
    return Max;
}

void HdrToDensityImage(TBitmap &Dest, const TBitmap &Source, double Scale, double Max, double Min, double Gain)
{
    long double max = Max, min = Min;
    PrepareLimits(max, min);
    const long double scale = Scale, gain = Gain;
    const long double dmax = min == 0 ? 100 : NegLog10(scale * std::fabs(min) / (2 * max));
    ReadHdr(Dest, Source, [&](long double v, int) -> long double {
        const long double e = scale * v / max;
        return (e > 0 && e <= 1) ? gain * 255 / dmax * (dmax - NegLog10(e)) : 0;
    });
}

void HdrToDensityImageRowCorrected(TBitmap &Dest, const TBitmap &Source, double Scale, double Max, double Min,
                                   double Gain, double RowSlope)
{
    long double max = Max, min = Min;
    PrepareLimits(max, min);
    const long double scale = Scale, gain = Gain, slope = RowSlope;
    const long double d100 = min == 0 ? 100 : 100 * NegLog10(scale * std::fabs(min) / (2 * max));
    ReadHdr(Dest, Source, [&](long double v, int y) -> long double {
        const long double v2 = v + 2 * slope * (1024 - y) * v / max;
        const long double e = scale * v2 / max;
        return e > 0 ? gain * 255 / d100 * (d100 - 100 * NegLog10(e)) : 0;
    });
}

void HdrToGray(TBitmap &Dest, const TBitmap &Source, double Gain, double Max, double Min)
{
    long double max = Max, min = Min;
    PrepareLimits(max, min);
    const long double gain = Gain;
    ReadHdr(Dest, Source, [&](long double v, int) { return gain * (v - min) / (max - min); });
}

void MergeExposuresHdr(TBitmap &Dest, TBitmap &Work, TBitmapSeries Images, int /*Flag*/, int Count,
                       std::span<const int> Steps)
{
    if (Count < 1 || Count > MaxMergeFrames || Steps.size() < size_t(Count))
        RangeError("Count in 1..MaxMergeFrames with a step for each");
    for (int j = 0; j < Count; ++j)
        if (Steps[size_t(j)] < 0 || Steps[size_t(j)] > 19)
            RangeError("every step in 0..19");
    const TBitmap &last = Frame(Images, Count - 1);
    const std::vector<const TBitmap *> frames = Frames(Images, Count, last.Width(), last.Height());

    std::vector<ProductTable> tables;
    long double s = 0;
    for (int j = 0; j < Count; ++j) {
        const long double r = static_cast<long double>(ExposureSteps[size_t(Steps[size_t(j)])]) / ExposureSteps[size_t(Steps[0])];
        s += r;
        tables.push_back(Products(r));
    }
    const long double e = 5 * Count * s;
    const long double dmax = NegLog10(0.75L / 20);
    const long double k = 255 / dmax;

    Dest.Assign(last);
    Work.Assign(Dest);
    if (Count <= 1)
        return;
    const int w = Dest.Width(), h = Dest.Height();
    // A sharpened pixel stays within the range of the nine pixels it is
    // made of: the soft sharpening, twice over, overshot every edge by far
    // (a bright ring inside each dot and a dark one around it), and the
    // rings, with the noise the sharpening raised, lengthened the dots'
    // outlines (a plate's edge factor of 125 % read 162 %). So the merge
    // steepens an edge without adding edges the sample does not have.
    auto held = [](uint8_t v, const uint8_t *const *in, int x, int step) {
        uint8_t lo = 255, hi = 0;
        for (int r = 0; r < 3; ++r)
            for (const int at : {x - step, x, x + step}) {
                lo = std::min(lo, in[r][3 * at]);
                hi = std::max(hi, in[r][3 * at]);
            }
        return std::clamp(v, lo, hi);
    };
    auto pass = [&](const auto &sharpen, const auto &smooth) {
        const uint8_t *rows[MaxMergeFrames];
        // The three filter steps trail the merge by 2, 6 and 8 pixels, so each
        // reads only values that earlier iterations have produced; the merge
        // of a position comes first, so that the first sharpening reads no
        // unmerged pixel of the last frame.
        for (int hh = 0; hh <= h - 3; ++hh) {
            for (int j = 0; j < Count; ++j)
                rows[j] = frames[size_t(j)]->ScanLine(hh);
            uint8_t *dRow = Dest.ScanLine(hh);
            const bool a = hh > 4, b = hh > 8, c = hh > 10;
            const uint8_t *aIn[3] = {}, *bIn[3] = {}, *cIn[3] = {};
            uint8_t *aOut = nullptr, *bOut = nullptr, *cOut = nullptr;
            if (a) {
                aIn[0] = Dest.ScanLine(hh - 4), aIn[1] = Dest.ScanLine(hh - 2), aIn[2] = dRow;
                aOut = Work.ScanLine(hh - 2);
            }
            if (b) {
                bIn[0] = Work.ScanLine(hh - 8), bIn[1] = Work.ScanLine(hh - 6), bIn[2] = Work.ScanLine(hh - 4);
                bOut = Dest.ScanLine(hh - 6);
            }
            if (c) {
                cIn[0] = Dest.ScanLine(hh - 9), cIn[1] = Dest.ScanLine(hh - 8), cIn[2] = Dest.ScanLine(hh - 7);
                cOut = Work.ScanLine(hh - 8);
            }
            for (int i = 0; i <= w - 4; ++i) {
                const size_t o = size_t(3 * i);
                long double sum = tables[0][rows[0][o]];
                for (int j = 1; j < Count; ++j)
                    sum += tables[size_t(j)][rows[j][o]];
                const long double g = 0.75L * (sum / Count) / e;
                PutGray(dRow + o, g > 0 ? ByteOf((dmax - NegLog10(g)) * k) : 0);
                if (a && i > 4)
                    PutGray(aOut + 3 * (i - 2), held(Gray3x3(sharpen, aIn[0], aIn[1], aIn[2], i - 2, 2), aIn, i - 2, 2));
                if (b && i > 8)
                    PutGray(bOut + 3 * (i - 6), held(Gray3x3(sharpen, bIn[0], bIn[1], bIn[2], i - 6, 2), bIn, i - 6, 2));
                if (c && i > 10)
                    PutGray(cOut + 3 * (i - 8), Gray3x3(smooth, cIn[0], cIn[1], cIn[2], i - 8, 1));
            }
        }
    };
    WithKernel(SoftSharpenKernel, [&](auto sharpen) {
        WithKernel(SmoothKernel, [&](auto smooth) { pass(sharpen, smooth); });
    });
}
