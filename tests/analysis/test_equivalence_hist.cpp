// Histograms counted the fast way (eight alternating short tables, tile windows
// summed from shared blocks, the peak found after counting) beside the plain
// single scan that tracks the peak as it counts: same bins, same peak, same
// contrast, on the benchmark frames and on a peak that only the scan order
// decides.
#include "FrameDefs.h"
#include "Analyze.h"
#include "Analyze_Pixels.h"
#include "Myimage_Basic.h"
#include "Myimage_Hist.h"
#include "cpu_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

THist PlainHist(const TBitmap &bmp, TRect r, int channel, int limit)
{
    ClipRectToBitmap(bmp, r);
    THist h;
    h.Histsum = (r.Right - r.Left) * (r.Bottom - r.Top);
    for (int y = r.Top; y <= r.Bottom; ++y)
        for (int x = r.Left; x <= r.Right; ++x) {
            const int v = pixrule::ChannelLevel(bmp.ScanLine(y) + 3 * x, channel);
            if (v < limit && ++h.Hist[v] > h.MaxHist) {
                h.MaxHist = h.Hist[v];
                h.MaxPos = static_cast<uint16_t>(v);
            }
        }
    if (h.Histsum <= 100)
        return h;
    if (limit >= 2 && limit <= 256)
        for (int k = 1; k <= limit - 1; ++k)
            if (h.Hist[k] == 0)
                h.Hist[k] = (h.Hist[k - 1] + h.Hist[k + 1]) / 2;
    const unsigned eighth = static_cast<unsigned>(h.Histsum) / 8;
    int i = 0, j = 256;
    unsigned s = 0;
    while (i < h.MaxPos && i < 255 && s < eighth)
        s += h.Hist[i++];
    s = 0;
    while (h.MaxPos < j && j > 1 && s < eighth)
        s += h.Hist[j--];
    h.Contrast = j - i;
    return h;
}

void ExpectSameHist(const THist &a, const THist &b, bool withPeak = true)
{
    EXPECT_TRUE(std::equal(a.Hist, a.Hist + 257, b.Hist));
    EXPECT_EQ(a.MaxHist, b.MaxHist);
    EXPECT_EQ(a.Histsum, b.Histsum);
    EXPECT_EQ(a.Contrast, b.Contrast);
    if (withPeak) {
        EXPECT_EQ(a.MaxPos, b.MaxPos);
    }
}

TBitmap Frame(int period)
{
    return testsupport::MakeHalftone(kbench::FrameWidth, kbench::FrameHeight,
                                     kbench::HalftoneLayoutOf(period, kbench::StandardNoise(period)));
}

// Every test of the suite at every processor level.
class EquivalenceHist : public testlevels::LevelTest {};

TEST_P(EquivalenceHist, RectanglesChannelsAndLimitsOfTheBenchmarkFrames)
{
    TBitmap frame = Frame(40);
    // Colour in the other bytes, so that the channel rules differ.
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x) {
            frame.ScanLine(y)[3 * x + 1] = uint8_t(x * 7 + y);
            frame.ScanLine(y)[3 * x + 2] = uint8_t(frame.ScanLine(y)[3 * x] / 2 + (x & 31));
        }
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> px(-20, 1300), py(-20, 1044);
    for (int round = 0; round < 40; ++round) {
        TRect r{px(rng), py(rng), px(rng), py(rng)};
        if (round % 5 == 0)
            r = TRect{r.Left, r.Top, r.Left + round / 5, r.Top + 3}; // small: no contrast, many equal counts
        for (int channel : {0, 1, 2, 3, 4})
            for (int limit : {256, 255, 170, 1, 0, -3, 300}) {
                SCOPED_TRACE(testing::Message() << "rect " << r.Left << "," << r.Top << "," << r.Right << ","
                                                << r.Bottom << " channel " << channel << " limit " << limit);
                THist fast;
                CalcHist(frame, fast, r, channel, limit);
                ExpectSameHist(fast, PlainHist(frame, r, channel, limit));
            }
    }
}

// One level over most of a large picture: the counts of a level pass what
// the short tables hold many times over, in the whole rectangle and in each
// block of the tile windows, with rows of odd widths.
TEST_P(EquivalenceHist, CountsOfOneLevelBeyondTheShortTables)
{
    for (const auto &[W, H] : std::vector<std::pair<int, int>>{{1280, 1024}, {3001, 407}}) {
        TBitmap bmp(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                bmp.ScanLine(y)[3 * x] = uint8_t((x * 31 + y * 17) % 97 == 0 ? x % 256 : 200);
        SCOPED_TRACE(testing::Message() << W << " x " << H);
        for (const TRect &r : {TRect{0, 0, W - 1, H - 1}, TRect{3, 1, W - 2, H - 1}}) {
            THist fast;
            CalcHist(bmp, fast, r, 0, 256);
            ExpectSameHist(fast, PlainHist(bmp, r, 0, 256));
        }
        int contrast = 0, dark = 0;
        AdaptiveThreshold(bmp, 35, 0, 170, contrast, dark, false, true, 256);
        const int tw = W / 5, th = H / 5;
        for (int tx = 0; tx < 5; ++tx)
            for (int ty = 0; ty < 5; ++ty) {
                const int left = std::max(0, tx * tw - tw / 2), top = std::max(0, ty * th - th / 2);
                const TRect w{left, top, std::min(W - 1, left + 2 * tw - 1), std::min(H - 1, top + 2 * th - 1)};
                ExpectSameHist(TileHists[tx][ty], PlainHist(bmp, w, 0, 256), false);
            }
    }
    ResetAnalysis();
}

// Levels 20 and 10 both end with three pixels; 20 gets there first, so the
// scan's peak is 20 although 10 is the lower level, and the other way round
// when 10 is first.
TEST_P(EquivalenceHist, SharedPeakGoesToTheLevelThatReachesItFirst)
{
    for (const auto &row : {std::vector<int>{20, 10, 20, 10, 20, 10, 5}, std::vector<int>{10, 20, 10, 20, 5, 10, 20}}) {
        TBitmap bmp(int(row.size()), 1);
        for (size_t x = 0; x < row.size(); ++x)
            bmp.ScanLine(0)[3 * x] = uint8_t(row[x]);
        THist fast;
        CalcHist(bmp, fast, TRect{0, 0, int(row.size()) - 1, 0}, 0, 256);
        const THist plain = PlainHist(bmp, TRect{0, 0, int(row.size()) - 1, 0}, 0, 256);
        ExpectSameHist(fast, plain);
        EXPECT_EQ(fast.MaxPos, row[0]);
    }
}

// The tile histograms of the adaptive map are summed from shared blocks;
// each must equal the plain histogram of its window (MaxPos is overwritten
// with the limit afterwards, as the map's callers read it).
TEST_P(EquivalenceHist, AdaptiveMapTilesEqualThePlainWindowHistograms)
{
    const TBitmap frame = Frame(68);
    for (int limit : {256, 170}) {
        int contrast = 0, dark = 0;
        AdaptiveThreshold(frame, 35, 0, 170, contrast, dark, false, true, limit);
        const int W = frame.Width(), H = frame.Height(), tw = W / 5, th = H / 5;
        for (int tx = 0; tx < 5; ++tx)
            for (int ty = 0; ty < 5; ++ty) {
                SCOPED_TRACE(testing::Message() << "limit " << limit << " tile " << tx << "," << ty);
                TRect w;
                w.Left = std::max(0, tx * tw - tw / 2);
                w.Right = std::min(W - 1, w.Left + 2 * tw - 1);
                w.Top = std::max(0, ty * th - th / 2);
                w.Bottom = std::min(H - 1, w.Top + 2 * th - 1);
                ExpectSameHist(TileHists[tx][ty], PlainHist(frame, w, 0, limit), false);
                EXPECT_EQ(TileHists[tx][ty].MaxPos, limit);
            }
        ResetAnalysis();
    }
}

// The blocks of the tile windows are counted band by band across the
// bitmap: every channel rule and limit, and bitmaps whose windows cut it
// into uneven blocks, give each tile the plain histogram of its window.
TEST_P(EquivalenceHist, TileHistogramsOfEveryChannelLimitAndSize)
{
    for (const auto &[W, H] : std::vector<std::pair<int, int>>{{1283, 1001}, {333, 222}, {64, 9}}) {
        TBitmap frame = testsupport::MakeHalftone(W, H, kbench::HalftoneLayoutOf(40, kbench::StandardNoise(40)));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                frame.ScanLine(y)[3 * x + 1] = uint8_t(x * 7 + y);
                frame.ScanLine(y)[3 * x + 2] = uint8_t(frame.ScanLine(y)[3 * x] / 2 + (x & 31));
            }
        for (int channel : {0, 1, 2, 4})
            for (int limit : {256, 100, 1}) {
                int contrast = 0, dark = 0;
                AdaptiveThreshold(frame, 35, channel, 170, contrast, dark, false, true, limit);
                const int tw = W / 5, th = H / 5;
                for (int tx = 0; tx < 5; ++tx)
                    for (int ty = 0; ty < 5; ++ty) {
                        SCOPED_TRACE(testing::Message() << W << " x " << H << " channel " << channel << " limit "
                                                        << limit << " tile " << tx << "," << ty);
                        const int left = std::max(0, tx * tw - tw / 2), top = std::max(0, ty * th - th / 2);
                        const TRect w{left, top, std::min(W - 1, left + 2 * tw - 1), std::min(H - 1, top + 2 * th - 1)};
                        ExpectSameHist(TileHists[tx][ty], PlainHist(frame, w, channel, limit), false);
                    }
            }
    }
    ResetAnalysis();
}

// The interpolated map, stepped along each column in integers, beside the
// plain rounding of BilinearInterpolate at every entry, in the same order of
// writes. Tile thresholds that differ by odd amounts put exact halves
// (decided by the quotient itself) in the middle of the blocks.
void PlainMap(int W, int H, std::vector<uint16_t> &map, long long &sum, long long &count)
{
    const int tw = W / 5, th = H / 5;
    auto thr = [](int i, int j) { return TileThresholds[i][j][0]; };
    auto set = [&](int x, int y, int v) {
        if (x >= 0 && x < WordMapWidth && y >= 0 && y < WordMapHeight)
            map[size_t(x) * WordMapHeight + size_t(y)] = uint16_t(v);
    };
    auto in = [](int w, int h, int q00, int y, int x, int q11, int q01, int q10) {
        return int(std::nearbyintl((long double)BilinearInterpolate(w, h, q00, y, x, q11, q01, q10)));
    };
    for (int x = 0; x <= tw / 2; ++x)
        for (int y = 0; y <= th / 2; ++y) {
            set(x, y, thr(0, 0));
            set(x, H - 4 - y, thr(0, 4));
            set(W - 1 - x, y, thr(4, 0));
            set(W - 1 - x, H - 4 - y, thr(4, 4));
        }
    for (int i = 0; i <= 3; ++i) {
        for (int x = 0; x <= tw - 1; ++x)
            for (int y = 0; y <= th / 2; ++y) {
                set(i * tw + tw / 2 + x, y, in(tw, 0, thr(i, 0), y, x, 0, 0, thr(i + 1, 0)));
                set(i * tw + tw / 2 + x, H - 3 - th / 2 + y, in(tw, 0, thr(i, 4), y, x, 0, 0, thr(i + 1, 4)));
            }
        for (int x = 0; x <= tw / 2; ++x)
            for (int y = 0; y <= th - 1; ++y) {
                set(x, i * th + th / 2 + y, in(0, th, thr(0, i), y, x, 0, 0, thr(0, i + 1)));
                set(W - 1 - tw / 2 + x, i * th + th / 2 + y, in(0, th, thr(4, i), y, x, 0, 0, thr(4, i + 1)));
            }
    }
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 3; ++j)
            for (int x = 0; x <= tw - 1; ++x)
                for (int y = 0; y <= th; ++y) {
                    const int v = in(tw, th, thr(i, j), y, x, thr(i + 1, j + 1), thr(i, j + 1), thr(i + 1, j));
                    set(i * tw + tw / 2 + x, j * th + th / 2 + y, v);
                    sum += v;
                    ++count;
                }
}

// The map as it stood, the interpolation over it (by `interpolate`, which
// may clear the image area first), the plain map over the same start: every
// entry of the whole word map and the mean agree.
template <class F>
void ExpectInterpolationMatchesPlain(int W, int H, bool cleared, F &&interpolate)
{
    SCOPED_TRACE(testing::Message() << "image " << W << " x " << H);
    std::vector<uint16_t> plain(size_t(WordMapWidth) * WordMapHeight, 0);
    for (int x = 0; x < WordMapWidth; ++x)
        for (int y = 0; y < WordMapHeight; ++y)
            if (!cleared || x >= ImageWidth || y >= ImageHeight)
                plain[size_t(x) * WordMapHeight + size_t(y)] = ThresholdMap[x][y];
    const int mean = interpolate();
    long long sum = 0, count = 0;
    PlainMap(W, H, plain, sum, count);
    int differing = 0;
    for (int x = 0; x < WordMapWidth; ++x)
        for (int y = 0; y < WordMapHeight; ++y)
            differing += ThresholdMap[x][y] != plain[size_t(x) * WordMapHeight + size_t(y)];
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(mean, count == 0 ? 0 : int(sum / count));
}

TEST_P(EquivalenceHist, InterpolatedMapEqualsPlainRoundingAtEveryEntry)
{
    TBitmap ramp = testsupport::MakeGradient(kbench::FrameWidth, kbench::FrameHeight, clBlack, clWhite);
    const TBitmap dots = Frame(68);
    for (int y = 0; y < ramp.Height(); ++y)
        for (int x = 0; x < 3 * ramp.Width(); ++x)
            ramp.ScanLine(y)[x] = uint8_t(std::min<int>(ramp.ScanLine(y)[x], dots.ScanLine(y)[x]));
    int odd = 0;
    for (const TBitmap *frame : std::vector<const TBitmap *>{&dots, &ramp}) {
        int contrast = 0, dark = 0;
        // Entries the interpolation does not write keep what the map held before
        // (whatever earlier tests left there), so the plain map starts from it too.
        std::vector<uint16_t> plain(size_t(WordMapWidth) * WordMapHeight, 0);
        for (int x = 0; x < WordMapWidth; ++x)
            for (int y = 0; y < WordMapHeight; ++y)
                plain[size_t(x) * WordMapHeight + size_t(y)] = ThresholdMap[x][y];
        const int mean = AdaptiveThreshold(*frame, 35, 0, 170, contrast, dark, false, true, 256);
        long long sum = 0, count = 0;
        PlainMap(frame->Width(), frame->Height(), plain, sum, count);
        int differing = 0;
        for (int x = 0; x < WordMapWidth; ++x)
            for (int y = 0; y < WordMapHeight; ++y)
                differing += ThresholdMap[x][y] != plain[size_t(x) * WordMapHeight + size_t(y)];
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(mean, int(sum / count));
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 5; ++j)
                odd += (TileThresholds[i][j][0] + TileThresholds[i + 1][j][0]) % 2 != 0;
        ResetAnalysis();
    }
    EXPECT_GT(odd, 0); // neighbouring tiles that differ by odd amounts: exact halves occur
}

// Tile thresholds of every kind (levels, odd neighbours, steep steps,
// negative ones and, where the products stay in range, values beyond the
// map's word, both of which take the quotient itself) on the camera image,
// on random sizes, on images a few pixels small whose blocks meet, and on
// images larger than the map whose blocks are cut. Each set also comes with
// neighbouring tiles alike along x (whole tile rows of one threshold, pairs
// of tiles, one threshold everywhere), whose blocks repeat one column.
TEST_P(EquivalenceHist, InterpolationOfAnyTileThresholdsAndImageSize)
{
    std::mt19937 rng(11);
    const std::vector<std::pair<int, int>> ranges{{0, 255}, {100, 103}, {-40, 40}, {-1000, 1000}, {-70000, 70000}};
    std::vector<std::pair<int, int>> sizes{{1280, 1024}, {1282, 1026}, {1400, 1100}, {1, 1}, {2, 2}, {1, 9},
                                           {9, 3},       {4, 4},       {5, 5},       {7, 6}, {11, 13}, {3, 40}, {500, 400}};
    std::uniform_int_distribution<int> pw(1, 1300), ph(1, 1040);
    for (int k = 0; k < 8; ++k)
        sizes.emplace_back(pw(rng), ph(rng));
    for (const auto &[W, H] : sizes)
        for (const auto &[lo, hi] : ranges) {
            if (hi > 1000 && W * H > 300000)
                continue; // the quotient's integer products would overflow
            SCOPED_TRACE(testing::Message() << "thresholds " << lo << ".." << hi);
            std::uniform_int_distribution<int> level(lo, hi);
            for (int alike = 0; alike < 4; ++alike) {
                SCOPED_TRACE(testing::Message() << "tiles alike along x: " << alike);
                // 0: every tile its own; 1: each tile row one value; 2: tiles
                // 0-1 and 2-3 of a row share theirs; 3: one value everywhere
                for (int j = 0; j < 5; ++j)
                    for (int i = 0; i < 5; ++i) {
                        const int from = alike == 0 ? i : alike == 2 ? (i & ~1) : 0;
                        const bool own = from == i && (alike != 3 || j == 0);
                        TileThresholds[i][j][0] = own ? level(rng) : TileThresholds[from][alike == 3 ? 0 : j][0];
                    }
                // Copies of the size: not every compiler lets a lambda capture a structured binding.
                ExpectInterpolationMatchesPlain(W, H, false, [W = W, H = H] { return InterpolateTileMap(W, H); });
            }
        }
    // Blocks a few rows high whose values fall to zero and below: a run of
    // zeros can end exactly at the block's last row.
    std::uniform_int_distribution<int> small(-3, 3);
    for (int H = 5; H < 20; ++H)
        for (const int W : {5, 6, 11})
            for (int draw = 0; draw < 8; ++draw) {
                for (auto &column : TileThresholds)
                    for (auto &tile : column)
                        tile[0] = small(rng);
                ExpectInterpolationMatchesPlain(W, H, false, [&] { return InterpolateTileMap(W, H); });
            }
}

// The tile maps clear the image area of the map with the interpolation;
// what lies outside it keeps any content, on images of any size.
TEST_P(EquivalenceHist, TileMapsClearTheImageAreaAndInterpolate)
{
    for (const auto &[W, H] : std::vector<std::pair<int, int>>{{1280, 1024}, {1282, 1026}, {333, 222}, {4, 4}, {7, 6}}) {
        const TBitmap bmp = testsupport::MakeHalftone(W, H, kbench::HalftoneLayoutOf(40, kbench::StandardNoise(40)));
        for (bool mottle : {false, true}) {
            SCOPED_TRACE(mottle ? "mottle map" : "adaptive map");
            for (int x = 0; x < WordMapWidth; ++x)
                for (int y = 0; y < WordMapHeight; ++y)
                    ThresholdMap[x][y] = uint16_t(0xBE00 + x + 3 * y);
            ExpectInterpolationMatchesPlain(W, H, true, [&] {
                int contrast = 0, dark = 0;
                return mottle ? AdaptiveThresholdMottle(bmp, 0)
                              : AdaptiveThreshold(bmp, 35, 0, 170, contrast, dark, false, true, 256);
            });
        }
    }
    ResetAnalysis();
}

} // namespace

KAVR_AT_EVERY_LEVEL(EquivalenceHist);
