/*
 * Checks the exposure-merging routines by rebuilding their expected results independently and
 * comparing them pixel by pixel. Each case builds frames with helpers such as Gray, Noise and
 * Uniform, then wraps them with Series into the pointer vector the routines take. It runs one
 * merge and checks the packed 24-bit pixels, the returned extremes and the fit outputs.
 * RobustReference recomputes the expected maximum and minimum from a histogram of the reference
 * values. Several cases also check that bad counts, steps or weight types throw ERangeError while
 * the destination and outputs stay unchanged.
 */
#include "Myimage_Filters.h"
#include "Myimage_Merge.h"
#include "SysUtils.h"
#include "test_myimage_util.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <gtest/gtest.h>

using namespace myimage_test;

namespace {

// The pointers point into frames, so frames must outlive the result and must not grow while it is
// in use, since a reallocation would leave them dangling.
std::vector<TBitmap *> Series(std::vector<TBitmap> &frames)
{
    std::vector<TBitmap *> p;
    for (TBitmap &f : frames)
        p.push_back(&f);
    return p;
}

// Reads the three bytes of pixel x in row y, at offset 3 × x, as one value through MergedValue.
uint32_t Packed(const TBitmap &b, int x, int y) { return MergedValue(b.ScanLine(y) + 3 * x); }

// Count-weighted mean of the pixels among the 101 largest (smallest) distinct values.
uint32_t RobustReference(const std::map<uint32_t, uint64_t> &hist, bool largest)
{
    // Accumulates value × count over the first 101 distinct keys, so every pixel of a chosen key
    // counts, however many there are.
    long double sum = 0, n = 0;
    int taken = 0;
    // taken counts distinct keys, not pixels, and keeps rising after 101, so later keys are
    // skipped.
    auto take = [&](uint32_t v, uint64_t c) {
        if (taken++ < 101) {
            sum += static_cast<long double>(v) * c;
            n += c;
        }
    };
    // std::map keeps keys ascending, so the reverse walk takes the largest keys first and the
    // forward walk the smallest.
    if (largest)
        for (auto it = hist.rbegin(); it != hist.rend(); ++it)
            take(it->first, it->second);
    else
        for (const auto &[v, c] : hist)
            take(v, c);
    // Example: {100: 2, 200: 1} gives (200 + 200) / 3 = 133.3, which rounds to 133.
    return uint32_t(std::nearbyintl(sum / n));
}

} // namespace

// Merging a single frame from index 1 yields a copy of frames[1], with tag pixels at the start of
// row 0.
TEST(MyimageMerge, SingleFrameCopiesAndTagsStartValues)
{
    std::vector<TBitmap> frames = {Noise(6, 4, 41), Noise(6, 4, 42)};
    const auto s = Series(frames);
    TBitmap dst;
    // Outputs are preset to 9 so the assertions prove that the call overwrote them.
    uint32_t mx = 9, mn = 9;
    double slope = 9, intercept = 9;
    EXPECT_EQ(MergeExposures24(dst, s, 1, 0, 1, 0, 0, mx, mn, slope, intercept), 0u);
    EXPECT_EQ(mx, 0u);
    // (1 << 27) − 1 is 134,217,727.
    EXPECT_EQ(mn, (1u << 27) - 1);
    EXPECT_EQ(Packed(dst, 0, 0), 0u);          // black
    EXPECT_EQ(Packed(dst, 1, 0), 0xFFFFFFu);   // white
    EXPECT_EQ(slope, 0.0);
    EXPECT_EQ(intercept, 0.0);
    // Together the two areas cover all of the 6 × 4 image except the first four pixels of row 0,
    // which hold tags.
    EXPECT_EQ(Differences(dst, frames[1], 4, 0, 5, 3).inside, 0);
    EXPECT_EQ(Differences(dst, frames[1], 0, 1, 5, 3).inside, 0);
}

TEST(MyimageMerge, TwoFramesOfHundredMergeToHundredFifty)
{
    std::vector<TBitmap> frames = {Gray(8, 5, 100), Gray(8, 5, 100)};
    TBitmap dst;
    uint32_t mx, mn;
    double slope, intercept;
    // With weight type 0, the reference in the next case weights frame i by its step ratio. 150 =
    // (100 + 100 × 2) / 2 therefore shows a ratio of 2 between steps 0 and 1.
    EXPECT_EQ(MergeExposures24(dst, Series(frames), 0, 0, 2, 0, 0, mx, mn, slope, intercept), 150u);
    EXPECT_EQ(mn, 150u);
    // Bytes 0 and 1 are zero and byte 2 holds 150, so the low eight bits of a merged value sit in
    // byte 2.
    EXPECT_EQ(At(dst, 5, 3, 0), 0);
    EXPECT_EQ(At(dst, 5, 3, 1), 0);
    EXPECT_EQ(At(dst, 5, 3, 2), 150);
    // Pixels 0 and 1 of row 0 carry the maximum and the minimum. Both equal 150 here because every
    // pixel is equal.
    EXPECT_EQ(Packed(dst, 0, 0), 150u);
    EXPECT_EQ(Packed(dst, 1, 0), 150u);
    // Rows beyond the image count as 0 in the fit over 1,023 rows: the slope falls.
    EXPECT_LT(slope, 0);
    // Pixel 2 holds round(10,000 × slope), as the negative-intercept case checks. A negative slope
    // is stored as 0.
    EXPECT_EQ(Packed(dst, 2, 0), 0u);
}

TEST(MyimageMerge, WeightTypesAndRobustExtremesMatchPlainReference)
{
    std::vector<TBitmap> frames = {Noise(40, 30, 43), Noise(40, 30, 44), Noise(40, 30, 45), Noise(40, 30, 46)};
    const int stepStart = 2; // 7.5, 15, 20, 30
    for (int wt : {-1, 0, 1, 2}) {
        TBitmap dst;
        uint32_t mx, mn;
        double slope, intercept;
        const uint32_t ret = MergeExposures24(dst, Series(frames), 3, stepStart, 4, 1, wt, mx, mn, slope, intercept);
        std::map<uint32_t, uint64_t> hist;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                // Reference: channel 1 of each of the four frames times its weight, averaged and
                // rounded to the nearest integer.
                long double s = 0;
                for (int i = 0; i < 4; ++i) {
                    // The ratio is taken against the first step, so frame 0 always has weight 1.
                    const long double r = static_cast<long double>(ExposureSteps[size_t(stepStart + i)]) /
                                          ExposureSteps[size_t(stepStart)];
                    const long double w = wt == -1 ? r * r : wt == 0 ? r : wt == 1 ? std::sqrt(r) : std::pow(r, 1.0L / 3);
                    s += At(frames[size_t(i)], x, y, 1) * w;
                }
                const uint32_t v = uint32_t(std::nearbyintl(s / 4));
                // The histogram also counts the first four pixels of row 0, whose stored bytes are
                // later replaced by tags.
                ++hist[v];
                // Skips those four tag pixels.
                if (y > 0 || x > 3) {
                    // Only the low 24 bits of a value fit in three bytes.
                    ASSERT_EQ(Packed(dst, x, y), v & 0xFFFFFF) << wt << " " << x << "," << y;
                }
            }
        EXPECT_EQ(mx, RobustReference(hist, true)) << wt;
        EXPECT_EQ(mn, RobustReference(hist, false)) << wt;
        // The return value is the robust maximum.
        EXPECT_EQ(ret, mx);
        EXPECT_EQ(Packed(dst, 0, 0), mx & 0xFFFFFF);
        EXPECT_EQ(Packed(dst, 1, 0), mn & 0xFFFFFF);
    }
}

TEST(MyimageMerge, RobustExtremesWithRunsAndZeros)
{
    // Mostly black with a clear run and a few distinct levels: fewer than 101
    // distinct values, so zeros count in the largest list and every pixel in both.
    TBitmap frame = Gray(30, 20, 0);
    // Row 7 is 250 throughout. The first 12 pixels of row 11 step from 3 to 113 by 10.
    for (int x = 0; x < 30; ++x)
        SetGray(frame, x, 7, 250);
    for (int i = 0; i < 12; ++i)
        SetGray(frame, i, 11, uint8_t(10 * i + 3));
    // Two identical frames give round(1.5 × level), as in the 150 case. For example, 250 becomes
    // 375.
    std::vector<TBitmap> frames = {frame, frame};
    TBitmap dst;
    uint32_t mx, mn;
    double slope, intercept;
    MergeExposures24(dst, Series(frames), 0, 0, 2, 0, 0, mx, mn, slope, intercept);
    std::map<uint32_t, uint64_t> hist;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ++hist[uint32_t(std::nearbyintl(3.0L * At(frame, x, y) / 2))];
    EXPECT_EQ(mx, RobustReference(hist, true));
    EXPECT_EQ(mn, RobustReference(hist, false));
}

TEST(MyimageMerge, NegativeInterceptIsStoredAsZeroWithoutError)
{
    // Dark top half, bright bottom half: the row-brightness line starts below 0.
    TBitmap frame = Gray(4, 1025, 0);
    // Rows 512 to 1024, that is 513 of 1,025 rows, are set to 200.
    for (int y = 512; y < 1025; ++y)
        for (int x = 0; x < 4; ++x)
            SetGray(frame, x, y, 200);
    std::vector<TBitmap> frames = {frame, frame};
    TBitmap dst;
    uint32_t mx = 0, mn = 0;
    double slope = 0, intercept = 0;
    ASSERT_NO_THROW(MergeExposures24(dst, Series(frames), 0, 0, 2, 0, 0, mx, mn, slope, intercept));
    EXPECT_LT(intercept, 0);
    EXPECT_GT(slope, 0);
    // Pixel 2 of row 0 stores the slope scaled by 10,000 and rounded.
    EXPECT_EQ(Packed(dst, 2, 0), uint32_t(std::nearbyint(10000 * slope)));
    // Pixel 3 stores the intercept, and a negative one shows as 0.
    EXPECT_EQ(Packed(dst, 3, 0), 0u);
    // 200 × 1.5 = 300 in the bright half.
    EXPECT_EQ(Packed(dst, 0, 1000), 300u);
}

TEST(MyimageMerge, MissingFramesAreRefusedBeforeWriting)
{
    std::vector<TBitmap> frames = {Gray(4, 4, 10), Gray(4, 4, 20)};
    TBitmap dst = Gray(3, 3, 77);
    uint32_t mx = 5, mn = 5;
    double slope = 5, intercept = 5;
    // Three frames are asked of two.
    EXPECT_THROW(MergeExposures24(dst, Series(frames), 0, 0, 3, 0, 0, mx, mn, slope, intercept), ERangeError);
    EXPECT_THROW(MergeExposures24(dst, Series(frames), 2, 0, 2, 0, 0, mx, mn, slope, intercept), ERangeError);
    // Weight type 3 lies outside the four handled types.
    EXPECT_THROW(MergeExposures24(dst, Series(frames), 0, 0, 2, 0, 3, mx, mn, slope, intercept), ERangeError);
    EXPECT_THROW(SumExposures24(dst, Series(frames), 0, 9, 3, 2, mx, mn), ERangeError);
    EXPECT_THROW(SumExposures24(dst, Series(frames), 0, 19, 2, 2, mx, mn), ERangeError); // step 20
    // After every refusal, dst keeps its 3 × 3 size and its level of 77, and mx keeps 5.
    EXPECT_EQ(dst.Width(), 3);
    EXPECT_EQ(At(dst, 1, 1), 77);
    EXPECT_EQ(mx, 5u);
    std::vector<TBitmap> twenty(20, Gray(2, 2, 1));
    // All twenty frames are present, yet a count of 20 is refused.
    EXPECT_THROW(MergeExposures24(dst, Series(twenty), 0, 0, 20, 0, 0, mx, mn, slope, intercept), ERangeError);
}

TEST(MyimageMerge, SumForCalibration)
{
    // Uniform takes blue, green and red, so only red is 10.
    std::vector<TBitmap> frames = {Uniform(4, 3, 0, 0, 10), Uniform(4, 3, 0, 0, 10)};
    TBitmap dst;
    uint32_t mx, mn;
    // Steps 8 and 9: 100 and 120, ratios 1 and 1.2: 20 x (10 + 12) / 2 = 220.
    EXPECT_EQ(SumExposures24(dst, Series(frames), 0, 8, 2, 2, mx, mn), 220u);
    EXPECT_EQ(mn, 220u);
    EXPECT_EQ(Packed(dst, 3, 2), 220u);
    // Pixel (3, 0) holds the sum like any other pixel, so this routine writes no tag pixels.
    EXPECT_EQ(Packed(dst, 3, 0), 220u); // no regression tags
}

TEST(MyimageMerge, Readers)
{
    TBitmap hdr(3, 1);
    uint8_t *p = hdr.ScanLine(0);
    const uint32_t vals[3] = {100, 1000, 100000};
    for (int i = 0; i < 3; ++i) {
        // Each value is stored high byte first across the three bytes of its pixel.
        p[3 * i] = uint8_t(vals[i] >> 16);
        p[3 * i + 1] = uint8_t(vals[i] >> 8);
        p[3 * i + 2] = uint8_t(vals[i]);
    }
    TBitmap g;
    // 100 maps to 0 and 100,000 to 255. 1,000 lies 900 / 99,900 of the way up, which gives 2.3 and
    // rounds to 2.
    HdrToGray(g, hdr, 255, 100000, 100);
    EXPECT_EQ(At(g, 0, 0), 0);
    EXPECT_EQ(At(g, 2, 0), 255);
    EXPECT_EQ(At(g, 1, 0, 2), int(std::nearbyintl(255.0L * 900 / 99900)));
    HdrToGray(g, hdr, 1000, 100000, 100);
    EXPECT_EQ(At(g, 2, 0), 255); // clamped

    TBitmap d;
    // 1,000 / 100,000 = 0.01 and log10 gives −2, so pixel 1 is 255 / 100 × 98 = 249.9, which
    // rounds to 250.
    HdrToDensityImage(d, hdr, 1, 100000, 0, 1); // Min 0: Dmax 100
    EXPECT_EQ(At(d, 2, 0), 255);
    EXPECT_EQ(At(d, 1, 0), int(std::nearbyintl(255.0L / 100 * (100 + std::log10(0.01L)))));
    HdrToDensityImage(d, hdr, 2, 100000, 1000, 1); // E above 1 gives black
    EXPECT_EQ(At(d, 2, 0), 0);
    // −log10(0.01) = 2, so pixel 1 is 127.5 × (2 + log10 0.02), about 38.4, which rounds to 38.
    const long double dmax = -std::log10(2.0L * 1000 / 200000);
    EXPECT_EQ(At(d, 1, 0), int(std::nearbyintl(255 / dmax * (dmax + std::log10(2.0L * 1000 / 100000)))));
    // Scale 0: no density at all; every pixel black rather than a floating-point fault.
    HdrToDensityImage(d, hdr, 0, 100000, 1000, 1);
    EXPECT_EQ(At(d, 1, 0), 0);

    TBitmap rc;
    HdrToDensityImageRowCorrected(rc, hdr, 1.2, 100000, 1000, 1, 0.01);
    // 100 × −log10(0.006) is about 222.2.
    const long double d100 = 100 * -std::log10(1.2L * 1000 / 200000);
    const long double v2 = 1000 + 2 * static_cast<long double>(0.01) * 1024 * 1000 / 100000;
    const long double e = static_cast<long double>(1.2) * v2 / 100000;
    EXPECT_EQ(At(rc, 1, 0), int(std::nearbyintl(255 / d100 * (d100 - 100 * -std::log10(e)))));
    EXPECT_EQ(At(rc, 0, 0), 0); // far below: negative density view clamps to 0
}

TEST(MyimageMerge, BlendToTargetLevel)
{
    std::vector<TBitmap> frames = {Gray(6, 4, 200), Gray(6, 4, 150), Gray(6, 4, 50), Gray(6, 4, 30)};
    const TRect r = Rect(0, 0, 5, 3);
    TBitmap dst;
    // 150 and 50 straddle 100 equally, so each gets half.
    BlendExposuresToLevel(dst, Series(frames), r, 3, 100);
    EXPECT_EQ(At(dst, 2, 2), 100); // half of 150 and half of 50
    BlendExposuresToLevel(dst, Series(frames), r, 3, 250);
    EXPECT_EQ(At(dst, 2, 2), 200); // the first frame is already at or below
    BlendExposuresToLevel(dst, Series(frames), r, 2, 10);
    // Every frame up to Last is above 10, so frames[1] (150) is taken.
    EXPECT_EQ(At(dst, 2, 2), 150); // every frame above: Images[Last - 1]
    // Last 4 is past the last index of the four frames.
    EXPECT_THROW(BlendExposuresToLevel(dst, Series(frames), r, 4, 100), ERangeError);

    // Frames with no level strictly inside 20..230 score by their plain
    // mean: a blown first frame is brighter than the target, not darker, and
    // the blend falls between it and the next; an all-black frame is darker.
    std::vector<TBitmap> blown = {Gray(6, 4, 250), Gray(6, 4, 50), Gray(6, 4, 10), Gray(6, 4, 5)};
    BlendExposuresToLevel(dst, Series(blown), r, 3, 100);
    // The weight of 250 is (100 − 50) / (250 − 50) = 0.25, giving 62.5 + 37.5 = 100.
    EXPECT_EQ(At(dst, 2, 2), 100); // 250 weighted 0.25, 50 weighted 0.75
    std::vector<TBitmap> black = {Gray(6, 4, 150), Gray(6, 4, 10), Gray(6, 4, 5), Gray(6, 4, 5)};
    BlendExposuresToLevel(dst, Series(black), r, 3, 100);
    // 150 × 90 / 140 + 10 × 50 / 140 = 96.4 + 3.6 = 100.
    EXPECT_EQ(At(dst, 2, 2), int(std::nearbyintl(150 * (90.0L / 140) + 10 * (50.0L / 140))));
}

// The series of a plate's edge: the merge steepens it but puts no ring of
// its own beside it (the sharpening once overshot both sides by far, and a
// plate's dots read an edge factor of 162 % instead of 125 %).
TEST(MyimageMerge, SharpenedHdrMergeAddsNoRingsAtAnEdge)
{
    const int W = 48, H = 40;
    const std::vector<int> steps = {3, 5, 8, 12};
    std::vector<TBitmap> frames;
    // Each frame is dark at bright / 5 on its left half and at bright on its right half.
    for (const int bright : {255, 230, 120, 40}) {
        TBitmap f = Gray(W, H, uint8_t(bright / 5));
        for (int y = 0; y < H; ++y)
            for (int x = W / 2; x < W; ++x)
                SetGray(f, x, y, uint8_t(bright));
        frames.push_back(f);
    }
    TBitmap dst, work;
    MergeExposuresHdr(dst, work, Series(frames), 1, 4, steps);
    const int dark = At(dst, 12, 20), bright = At(dst, 36, 20);
    // The merged edge keeps a step of more than 50 levels. Every pixel at least 12 from the border
    // must then stay between the two plateaus.
    ASSERT_GT(bright, dark + 50);
    for (const TBitmap *b : {&dst, &work})
        for (int y = 12; y < H - 12; ++y)
            for (int x = 12; x < W - 12; ++x)
                ASSERT_TRUE(At(*b, x, y) >= dark && At(*b, x, y) <= bright)
                    << (b == &dst ? "merged " : "work ") << x << "," << y << ": " << int(At(*b, x, y)) << " beside "
                    << dark << " and " << bright;
}

TEST(MyimageMerge, SharpenedHdrMergeMatchesPlainCascade)
{
    const int W = 40, H = 36;
    std::vector<TBitmap> frames = {Noise(W, H, 47, 40, 250), Noise(W, H, 48, 20, 200), Noise(W, H, 49, 0, 120)};
    const std::vector<int> steps = {3, 5, 8};
    TBitmap dst, work;
    MergeExposuresHdr(dst, work, Series(frames), 1, 3, steps);

    long double s = 0;
    long double ratio[3];
    for (int j = 0; j < 3; ++j) {
        // Each ratio is taken against the first step, so ratio[0] is 1.
        ratio[j] = static_cast<long double>(ExposureSteps[size_t(steps[size_t(j)])]) / ExposureSteps[size_t(steps[0])];
        s += ratio[j];
    }
    // dmax = −log10(0.75 / 20), about 1.43, so k is about 179 levels per density unit.
    const long double e = 5 * 3 * s, dmax = -std::log10(0.75L / 20), k = 255 / dmax;
    auto clampRound = [](long double v) { return uint8_t(std::nearbyintl(std::min(255.0L, std::max(0.0L, v)))); };
    std::vector<std::vector<int>> M(H, std::vector<int>(W)), S1 = M, S2 = M, S3 = M;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            long double a = 0;
            for (int j = 0; j < 3; ++j)
                a += At(frames[size_t(j)], x, y) * ratio[j];
            // g is 0.75 times the weighted mean, divided by e.
            const long double g = 0.75L * (a / 3) / e;
            // A zero mean would have no logarithm, so it maps to 0.
            M[y][x] = g > 0 ? clampRound((dmax + std::log10(g)) * k) : 0;
        }
    // A sharpened pixel is held within the range of its nine taps.
    auto filter = [&](const std::vector<std::vector<int>> &in, const TKernel3 &kern, int step, int x, int y,
                      bool held) {
        long double sum = 0;
        int lo = 255, hi = 0;
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) {
                const int v = in[y + step * j][x + step * i];
                lo = std::min(lo, v);
                hi = std::max(hi, v);
                sum += static_cast<long double>(kern[size_t((j + 1) * 3 + i + 1)]) * v;
            }
        const int v = clampRound(sum);
        return held ? std::clamp(v, lo, hi) : v;
    };
    // Each pass shrinks its area so that the taps of the next pass read only cells filled by the
    // previous one. S2 at y = 5 reads S1 rows 3 to 7.
    for (int y = 3; y <= H - 6; ++y)
        for (int x = 3; x <= W - 6; ++x)
            S1[y][x] = filter(M, SoftSharpenKernel, 2, x, y, true);
    for (int y = 5; y <= H - 8; ++y)
        for (int x = 5; x <= W - 8; ++x)
            S2[y][x] = filter(S1, SoftSharpenKernel, 2, x, y, true);
    for (int y = 6; y <= H - 9; ++y)
        for (int x = 6; x <= W - 9; ++x)
            S3[y][x] = filter(S2, SmoothKernel, 1, x, y, false);
    // dst holds the twice-sharpened image, and work holds that image after one further smoothing
    // pass.
    for (int y = 8; y <= H - 10; ++y)
        for (int x = 8; x <= W - 10; ++x)
            ASSERT_EQ(At(dst, x, y), S2[y][x]) << x << "," << y;
    for (int y = 9; y <= H - 11; ++y)
        for (int x = 9; x <= W - 12; ++x)
            ASSERT_EQ(At(work, x, y), S3[y][x]) << x << "," << y;
    // The last two rows and three columns keep the copy of the last frame.
    EXPECT_TRUE(SamePixel(dst, frames[2], W - 1, 5));
    EXPECT_TRUE(SamePixel(dst, frames[2], 5, H - 1));
    // Pixel (0, 0) lies outside every filter area and keeps its unsharpened density M.
    EXPECT_EQ(At(dst, 0, 0), M[0][0]);

    TBitmap one, oneWork;
    MergeExposuresHdr(one, oneWork, Series(frames), 1, 1, steps);
    // A count of 1 copies the first frame unchanged.
    EXPECT_EQ(Differences(one, frames[0], 0, 0, W - 1, H - 1).inside, 0);
    // Four frames are asked of three.
    EXPECT_THROW(MergeExposuresHdr(one, oneWork, Series(frames), 1, 4, std::vector<int>{1, 2, 3, 4}), ERangeError);
    // Step 20 is past the end of ExposureSteps.
    EXPECT_THROW(MergeExposuresHdr(one, oneWork, Series(frames), 1, 2, std::vector<int>{1, 20}), ERangeError);
}
