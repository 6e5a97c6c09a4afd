// The exposure merge with its fast double-precision sums beside the plain
// merge in extended precision, pixel by pixel, on full benchmark frames: the
// same merged values (exact halves included, which only the extended sum
// decides), the same robust extremes, the same row regression.
#include "FrameDefs.h"
#include "Myimage_Merge.h"
#include "mymath.h"
#include "cpu_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <random>
#include <vector>

namespace {

struct Plain {
    std::vector<uint32_t> values; // row by row
    // min starts at 2^27 - 1 so any merged value can lower it.
    uint32_t max = 0, min = (1u << 27) - 1;
    long double slope = 0, intercept = 0;
    int halves = 0; // pixels whose S / Count is an exact half
};

uint32_t Saturate(long double v)
{
    const long double r = std::nearbyintl(v);
    // !(r > 0) also sends NaN to 0; results from 2^32 - 1 up saturate there.
    if (!(r > 0))
        return 0;
    return r >= 4294967295.0L ? 4294967295u : uint32_t(r);
}

// Mean of the 101 best distinct values with all their counts; sorted best first.
bool RobustMean(const std::vector<uint32_t> &sorted, uint32_t &out)
{
    // Values are added with all their copies until a 102nd distinct value appears, e.g. {9, 9, 8}
    // gives 26 / 3, rounded to 9; an empty list returns false and leaves out unchanged.
    unsigned __int128 sum = 0;
    uint64_t n = 0;
    int distinct = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i == 0 || sorted[i] != sorted[i - 1])
            if (++distinct > 101)
                break;
        sum += sorted[i];
        ++n;
    }
    if (n == 0)
        return false;
    out = uint32_t(std::nearbyintl(static_cast<long double>(sum) / n));
    return true;
}

Plain PlainMerge(const std::vector<TBitmap> &frames, int stepStart, int weightType, long double factor,
                 int channel = 0)
{
    const int count = int(frames.size()), w = frames[0].Width(), h = frames[0].Height();
    std::vector<long double> weights;
    for (int i = 0; i < count; ++i) {
        // Each frame's weight derives from its exposure step over the first one: for a ratio of 4,
        // type -1 gives 16, type 0 gives 4, type 1 gives 2 and any other type its cube root, about
        // 1.587.
        const long double r = static_cast<long double>(ExposureSteps[size_t(stepStart + i)]) / ExposureSteps[size_t(stepStart)];
        weights.push_back(weightType == -1 ? r * r
                          : weightType == 0 ? r
                          : weightType == 1 ? std::sqrt(r)
                                            : std::pow(r, 1.0L / 3));
    }
    Plain p;
    std::vector<long double> rowSums(1025, 0.0L);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            long double s = 0;
            for (int i = 0; i < count; ++i)
                s += static_cast<long double>(frames[size_t(i)].ScanLine(y)[3 * x + channel]) * weights[size_t(i)];
            const long double q = factor * s / count;
            // Only the extended sum can land exactly on a half, which the fast path must then
            // round the same way.
            p.halves += q - std::floor(q) == 0.5L;
            const uint32_t v = Saturate(q);
            p.values.push_back(v);
            p.max = std::max(p.max, v);
            p.min = std::min(p.min, v);
            rowSums[size_t(y)] += v;
        }
    // The running extremes are replaced by robust means of the lowest and highest 101 distinct
    // values.
    std::vector<uint32_t> sorted = p.values;
    std::sort(sorted.begin(), sorted.end());
    RobustMean(sorted, p.min);
    std::reverse(sorted.begin(), sorted.end());
    RobustMean(sorted, p.max);
    std::vector<double> xs(1023), ys(1023);
    // The regression always covers rows 0..1022 of per-row mean values.
    for (int y = 0; y < 1023; ++y) {
        xs[size_t(y)] = y;
        ys[size_t(y)] = double(rowSums[size_t(y)] / w);
    }
    LinearRegression(p.slope, p.intercept, xs, ys, 1023);
    return p;
}

int DifferingPixels(const TBitmap &dest, const Plain &p)
{
    int differing = 0;
    for (int y = 0; y < dest.Height(); ++y)
        for (int x = y == 0 ? 4 : 0; x < dest.Width(); ++x) // row 0 carries the tags
            differing += MergedValue(dest.ScanLine(y) + 3 * x) != (p.values[size_t(y) * dest.Width() + x] & 0xFFFFFF);
    return differing;
}

// The merge at every processor level: the vector path and the plain scalar one.
class EquivalenceMerge : public testlevels::LevelTest {};

KAVR_AT_EVERY_LEVEL(EquivalenceMerge);

TEST_P(EquivalenceMerge, MergedValuesExtremesAndRegressionEqualThePlainMerge)
{
    const TBitmap base = testsupport::MakeHalftone(kbench::FrameWidth, kbench::FrameHeight,
                                                   kbench::HalftoneLayoutOf(40, kbench::StandardNoise(40)));
    std::vector<TBitmap> frames;
    for (int i = 0; i < 8; ++i)
        frames.push_back(kbench::ExposureFrame(base, i));
    std::vector<TBitmap *> series;
    for (TBitmap &f : frames)
        series.push_back(&f);

    int halves = 0;
    for (const auto &[stepStart, weightType] : {std::pair{0, 0}, std::pair{3, -1}, std::pair{2, 1}, std::pair{9, 2}}) {
        SCOPED_TRACE(testing::Message() << "step start " << stepStart << " weight type " << weightType);
        // At most 20 - stepStart frames are used, e.g. stepStart 9 keeps all 8.
        const std::vector<TBitmap> used(frames.begin(), frames.begin() + std::min(8, 20 - stepStart));
        const Plain plain = PlainMerge(used, stepStart, weightType, 1);
        halves += plain.halves;
        TBitmap dest;
        uint32_t max = 0, min = 0;
        double slope = 0, intercept = 0;
        EXPECT_EQ(MergeExposures24(dest, series, 0, stepStart, 8, 0, weightType, max, min, slope, intercept),
                  plain.max);
        EXPECT_EQ(DifferingPixels(dest, plain), 0);
        EXPECT_EQ(min, plain.min);
        EXPECT_EQ(slope, double(plain.slope));
        EXPECT_EQ(intercept, double(plain.intercept));
    }
    {
        SCOPED_TRACE("calibration sum");
        // Weight type 0, steps from 9 and a factor of 20, checked against SumExposures24.
        const Plain plain = PlainMerge(frames, 9, 0, 20);
        TBitmap dest;
        uint32_t max = 0, min = 0;
        EXPECT_EQ(SumExposures24(dest, series, 0, 9, 8, 0, max, min), plain.max);
        EXPECT_EQ(DifferingPixels(dest, plain), 0);
        EXPECT_EQ(min, plain.min);
    }
    EXPECT_GT(halves, 0); // the extended sum decided some pixels
}

// Random bytes in every channel: many distinct values (the robust lists cut
// back again and again), values beyond the dense counts with squared weights,
// odd widths (the row tails), and the other channels.
TEST_P(EquivalenceMerge, RandomFramesOfOddSizesEqualThePlainMerge)
{
    std::mt19937 rng(7);
    struct Case {
        int width, height, frames, stepStart, weightType, channel;
    };
    for (const Case &c : {Case{37, 23, 8, 0, 0, 0}, Case{61, 40, 12, 0, -1, 1}, Case{203, 97, 19, 0, -1, 2},
                          Case{9, 5, 3, 17, 2, 0}, Case{1, 3, 2, 4, 1, 1}, Case{100, 30, 5, 10, -1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.frames << " frames, step start "
                                        << c.stepStart << ", weight type " << c.weightType << ", channel " << c.channel);
        std::vector<TBitmap> frames;
        for (int i = 0; i < c.frames; ++i) {
            TBitmap f(c.width, c.height);
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < 3 * c.width; ++x)
                    f.ScanLine(y)[x] = uint8_t(rng() % 4 == 0 ? 255 : rng()); // some saturated runs
            frames.push_back(f);
        }
        std::vector<TBitmap *> series;
        for (TBitmap &f : frames)
            series.push_back(&f);
        const std::vector<TBitmap> used(frames.begin(), frames.begin() + std::min(c.frames, 20 - c.stepStart));
        const Plain plain = PlainMerge(used, c.stepStart, c.weightType, 1, c.channel);
        TBitmap dest;
        uint32_t max = 0, min = 0;
        double slope = 0, intercept = 0;
        EXPECT_EQ(MergeExposures24(dest, series, 0, c.stepStart, c.frames, c.channel, c.weightType, max, min, slope,
                                   intercept),
                  plain.max);
        EXPECT_EQ(DifferingPixels(dest, plain), 0);
        EXPECT_EQ(min, plain.min);
        EXPECT_EQ(slope, double(plain.slope));
        EXPECT_EQ(intercept, double(plain.intercept));
    }
}

} // namespace
