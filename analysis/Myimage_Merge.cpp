#include "Myimage_Merge.h"
#include "Myimage_Basic.h"
#include "Myimage_Filters.h"
#include "Myimage_Pixels.h"
#include "mymath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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

    void Add(uint32_t v)
    {
        if (last_ && v == lastValue_) { // runs of one value (a clear area)
            ++last_->count;
            return;
        }
        if (cut_ && Beyond(v, cutoff_))
            return;
        Slot &s = Find(v);
        if (s.count == 0) {
            s.value = v;
            if (++used_ > MaxUsed) {
                Cut();
                Add(v);
                return;
            }
        }
        ++s.count;
        last_ = &s;
        lastValue_ = v;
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
    static constexpr size_t Capacity = 1024; // a power of two
    static constexpr size_t MaxUsed = Capacity / 2;

    bool Beyond(uint32_t v, uint32_t last) const { return largest_ ? v < last : v > last; }

    Slot &Find(uint32_t v)
    {
        size_t i = (v * 0x9E3779B1u) >> 22;
        while (table_[i].count != 0 && table_[i].value != v)
            i = (i + 1) & (Capacity - 1);
        return table_[i];
    }

    // The counted values, best first, at most 101 of them.
    std::vector<Slot> Best() const
    {
        std::vector<Slot> all;
        for (const Slot &s : table_)
            if (s.count != 0)
                all.push_back(s);
        const auto better = [this](const Slot &a, const Slot &b) { return largest_ ? a.value > b.value : a.value < b.value; };
        std::sort(all.begin(), all.end(), better);
        if (all.size() > size_t(RobustLength))
            all.resize(size_t(RobustLength));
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
        RangeError();
    return *images[size_t(i)];
}

// The frames 0..count-1, each checked to exist and to cover width x height.
std::vector<const TBitmap *> Frames(TBitmapSeries images, int count, int width, int height)
{
    if (count > MaxMergeFrames)
        RangeError();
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

// The common core of the two 24-bit merges: per pixel v = value(S) of the
// weighted byte sum S, robust extremes, row sums, tags 0 and 1.
void Merge24(TBitmap &dest, const std::vector<const TBitmap *> &frames, const std::vector<long double> &weights,
             int channel, MergeValue value, uint32_t &max, uint32_t &min, std::vector<long double> *rowSums)
{
    const int w = dest.Width(), h = dest.Height();
    const size_t n = frames.size();
    std::vector<ProductTable> tables;
    // The products again in double precision, for the fast sum.
    std::vector<std::array<double, 256>> quick(n);
    for (size_t i = 0; i < n; ++i) {
        tables.push_back(Products(weights[i]));
        for (int b = 0; b < 256; ++b)
            quick[i][size_t(b)] = static_cast<double>(tables[i][size_t(b)]);
    }
    const double factor = static_cast<double>(value.factor), divisor = value.divisor;
    RobustList largest(true), smallest(false);
    const uint8_t *rows[MaxMergeFrames];
    std::vector<double> fastSums(size_t(std::max(w, 0)));
    for (int y = 0; y < h; ++y) {
        for (size_t i = 0; i < n; ++i)
            rows[i] = frames[i]->ScanLine(y) + channel;
        // The fast sums frame by frame along the row: short, independent steps.
        if (n > 0) {
            const double *t = quick[0].data();
            const uint8_t *r = rows[0];
            for (int x = 0; x < w; ++x)
                fastSums[size_t(x)] = t[r[3 * x]];
            for (size_t i = 1; i < n; ++i) {
                t = quick[i].data();
                r = rows[i];
                for (int x = 0; x < w; ++x)
                    fastSums[size_t(x)] += t[r[3 * x]];
            }
        }
        uint8_t *d = dest.ScanLine(y);
        // Whole numbers below 2^64: the sum is the same in any precision.
        uint64_t rowSum = 0;
        for (int x = 0; x < w; ++x) {
            const size_t o = size_t(3 * x);
            uint32_t v;
            if (!FastMergedValue(fastSums[size_t(x)], factor, divisor, v)) {
                long double s = tables[0][rows[0][o]];
                for (size_t i = 1; i < n; ++i)
                    s += tables[i][rows[i][o]];
                v = value(s);
            }
            largest.Add(v);
            smallest.Add(v);
            max = std::max(max, v);
            min = std::min(min, v);
            rowSum += v;
            PutMerged(d + o, v);
        }
        if (rowSums)
            (*rowSums)[size_t(y)] = static_cast<long double>(rowSum);
    }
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
        RangeError();
    Frame(Images, Last); // Images must hold index Last
    int m[MaxMergeFrames + 1] = {};
    for (int k = Last - 1; k >= 0; --k)
        m[k] = MeanGrayInRange(Frame(Images, k), Rect, 20, 230);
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
        RangeError();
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
        RangeError();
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
        RangeError();
    for (int j = 0; j < Count; ++j)
        if (Steps[size_t(j)] < 0 || Steps[size_t(j)] > 19)
            RangeError();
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
    auto pass = [&](const auto &sharpen, const auto &smooth) {
        const uint8_t *rows[MaxMergeFrames];
        // The three filter steps trail the merge by 2, 6 and 8 pixels, so each
        // reads only values that earlier iterations have produced.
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
                if (a && i > 4)
                    PutGray(aOut + 3 * (i - 2), Gray3x3(sharpen, aIn[0], aIn[1], aIn[2], i - 2, 2));
                if (b && i > 8)
                    PutGray(bOut + 3 * (i - 6), Gray3x3(sharpen, bIn[0], bIn[1], bIn[2], i - 6, 2));
                if (c && i > 10)
                    PutGray(cOut + 3 * (i - 8), Gray3x3(smooth, cIn[0], cIn[1], cIn[2], i - 8, 1));
                const size_t o = size_t(3 * i);
                long double sum = tables[0][rows[0][o]];
                for (int j = 1; j < Count; ++j)
                    sum += tables[size_t(j)][rows[j][o]];
                const long double g = 0.75L * (sum / Count) / e;
                PutGray(dRow + o, g > 0 ? ByteOf((dmax - NegLog10(g)) * k) : 0);
            }
        }
    };
    WithKernel(SoftSharpenKernel, [&](auto sharpen) {
        WithKernel(SmoothKernel, [&](auto smooth) { pass(sharpen, smooth); });
    });
}
