// Dot detection's row scan against a plain one written pixel by pixel: the
// label words and the overlay it leaves, for every channel byte, odd widths
// and rectangles, at each processor level against the plain level.
#include "FrameDefs.h"
#include "Analyze.h"
#include "Analyze_DotIndex.h"
#include "Analyze_Dots.h"
#include "Myimage_Hist.h"
#include "test_dots_images.h"
#include "cpu_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace dotdetail {
int RunQuotient(int n, int d);
int RoundedQuotient(int n, int d);
int BlendedMeanStep(int area, int len, int mean, int step);
void RunStepSumAndMax(const uint8_t *v, int from, int to, int &sum, int &largest);
}

namespace {

// What one detection leaves behind.
struct Scan {
    std::vector<uint16_t> labels;
    std::vector<uint8_t> overlay;
    std::vector<std::tuple<int, int, int, int, int, int, int, int, int, bool, bool>> dots;
    int nextID = 0, closed = 0;
    bool operator==(const Scan &) const = default;
};

uint16_t StaleWord(int x, int y) { return uint16_t((x * 31 + y * 17) % 7 == 0 ? 0x8000 | (x + y) % 50 : 0); }

// Detection at the level in force.
Scan Detect(const TBitmap &img, int channel, TRect rect, int gap)
{
    // A map that is not clear: words outside the scanned rows and columns keep their content.
    for (int x = 0; x < WordMapWidth; ++x)
        for (int y = 0; y < WordMapHeight; ++y)
            LabelMap[x][y] = StaleWord(x, y);
    TBitmap overlay(img.Width(), img.Height());
    PDot list = FindDots(img, overlay, LabelMap, ThresholdMap, channel, MinObjSize, gap, gap, rect);
    Scan s;
    s.nextID = NextDotID;
    s.closed = ClosedDotCount;
    for (PDot d = list; d; d = d->next)
        s.dots.emplace_back(d->ID, d->area, d->edgelen, d->Outrect.Left, d->Outrect.Top, d->Outrect.Right,
                            d->Outrect.Bottom, d->MinGray, d->MaxGray, d->isblack, d->border);
    DisposeDots(list);
    for (int x = 0; x < WordMapWidth; ++x)
        s.labels.insert(s.labels.end(), LabelMap[x], LabelMap[x] + WordMapHeight);
    for (int y = 0; y < img.Height(); ++y)
        s.overlay.insert(s.overlay.end(), overlay.ScanLine(y), overlay.ScanLine(y) + 3 * img.Width());
    // The edges painted after the analysis, for a caller that learns only
    // then that the overlay is shown, are the scan's own.
    TBitmap later(img.Width(), img.Height());
    PaintDetectionEdges(img, later, ThresholdMap, channel, rect);
    int differing = 0;
    for (int y = 0; y < img.Height(); ++y)
        differing += !std::equal(later.ScanLine(y), later.ScanLine(y) + 3 * img.Width(), overlay.ScanLine(y));
    EXPECT_EQ(differing, 0);
    return s;
}

// Detection at the plain level, which also divides and keeps every row in
// the row copy until the end.
Scan DetectPlain(const TBitmap &img, int channel, TRect rect, int gap)
{
    cpu::ScopedLimit plain(cpu::Level::Plain);
    return Detect(img, channel, rect, gap);
}

// The edge rule and the overlay colours, pixel by pixel, over the scanned
// rows and columns (the words' edge bits can change later, when small dots
// are given to their surroundings; the overlay keeps the scan's own).
void ExpectPlainRowScan(const TBitmap &img, int channel, TRect rect, const Scan &scan)
{
    const int W = img.Width();
    auto level = [&](int x, int y) { return int(img.ScanLine(y)[3 * x + channel]); };
    // The rectangle clipped to the picture's last row and column.
    const int bottom = std::min({rect.Bottom, img.Height() - 1, ImageHeight - 1});
    const int right = std::min({rect.Right, W - 1, ImageWidth - 1});
    int wrong = 0, edges = 0;
    for (int y = rect.Top + 1; y <= bottom - 3; ++y)
        for (int x = rect.Left + 1; x <= right - 2; ++x) {
            const int c = level(x, y), T = ThresholdMap[x][y];
            bool anyHigh = false, anyLow = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    anyHigh |= level(x + dx, y + dy) >= T;
                    anyLow |= level(x + dx, y + dy) < T;
                }
            const uint16_t edge = c < T ? (anyHigh ? LabelDarkEdge : 0) : (anyLow ? LabelBrightEdge : 0);
            edges += edge != 0;
            const uint8_t *o = &scan.overlay[(size_t(y) * W + size_t(x)) * 3], *p = img.ScanLine(y) + 3 * x;
            const uint8_t want[3] = {edge ? uint8_t(0) : p[0], edge == LabelBrightEdge ? uint8_t(255) : edge ? uint8_t(0) : p[1],
                                     edge ? uint8_t(255) : p[2]};
            wrong += !std::equal(o, o + 3, want);
        }
    EXPECT_GT(edges, 50);
    EXPECT_EQ(wrong, 0);
}

// No dot reaches the columns left of the rectangle or right of the
// picture's last but one: their words, in every row, are the map's own.
void ExpectColumnsBesideKept(const TBitmap &img, TRect rect, const Scan &scan)
{
    int changed = 0;
    for (int x = 0; x < WordMapWidth; ++x) {
        if (x >= rect.Left && x < img.Width())
            continue;
        for (int y = 0; y < WordMapHeight; ++y)
            changed += scan.labels[size_t(x) * WordMapHeight + size_t(y)] != StaleWord(x, y);
    }
    EXPECT_EQ(changed, 0);
}

TBitmap Noise(int w, int h, std::mt19937 &rng)
{
    TBitmap img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 3 * w; ++x)
            img.ScanLine(y)[x] = uint8_t(rng() % 4 == 0 ? rng() % 256 : (x / 3 / 5 + y / 4) % 2 * 200 + rng() % 50);
    return img;
}

// Every test of the suite at every processor level.
class EquivalenceDetect : public testlevels::LevelTest {};

TEST_P(EquivalenceDetect, BenchmarkFramesBothWays)
{
    // (period 0: the ragged texture, slanted stripes joined into dots of
    // nearly all edge words, thousands of them given to neighbours whose own
    // edge words beside them turn plain)
    for (const int period : {10, 40, 68, 0}) {
        SCOPED_TRACE(period);
        const TBitmap frame =
            period ? testsupport::MakeHalftone(kbench::FrameWidth, kbench::FrameHeight,
                                               kbench::HalftoneLayoutOf(period, kbench::StandardNoise(period)))
                   : kbench::TileFrame(kbench::FrameWidth, kbench::FrameHeight, 29, 47, {32, 123, 96, 166, 36});
        ResetAnalysis();
        int contrast = 0, dark = 0;
        AdaptiveThreshold(frame, 35, 0, 170, contrast, dark, false, false, 256);
        const TRect all{0, 0, frame.Width(), frame.Height()};
        const Scan plain = DetectPlain(frame, 0, all, 0);
        ExpectPlainRowScan(frame, 0, all, plain);
        EXPECT_TRUE(plain == Detect(frame, 0, all, 0));
        ResetAnalysis();
    }
}

// Random pictures with thresholds that vary per entry (some beyond a byte),
// every channel byte, widths that leave a remainder after sixteen pixels and
// rectangles away from the picture's borders.
TEST_P(EquivalenceDetect, RandomPicturesChannelsAndRectangles)
{
    std::mt19937 rng(23);
    const std::tuple<int, int, TRect, int> cases[] = {
        {1280, 1024, TRect{0, 0, 1280, 1024}, 0}, {203, 77, TRect{0, 0, 203, 77}, 1},
        {331, 140, TRect{17, 9, 300, 131}, 2},    {64, 40, TRect{3, 2, 45, 39}, 0},
        {1280, 300, TRect{600, 10, 1280, 290}, 3},
        // rows above the scan that go back into the map early, whose own
        // words can carry the numbers of merged or removed dots
        {700, 400, TRect{0, 70, 690, 390}, 1},    {500, 300, TRect{0, 97, 500, 300}, 0},
    };
    for (const auto &[w, h, rect, gap] : cases) {
        const TBitmap img = Noise(w, h, rng);
        ResetAnalysis();
        for (int x = 0; x < WordMapWidth; ++x)
            for (int y = 0; y < WordMapHeight; ++y)
                ThresholdMap[x][y] = uint16_t((x * 13 + y * 7) % 97 == 0 ? 300 + 37 * x : 60 + (x / 9 + y / 11) % 130);
        for (int channel = 0; channel <= 3; ++channel) {
            SCOPED_TRACE(testing::Message() << w << " x " << h << " channel " << channel);
            const Scan plain = DetectPlain(img, channel, rect, gap);
            if (channel < 3)
                ExpectPlainRowScan(img, channel, rect, plain);
            ExpectColumnsBesideKept(img, rect, plain);
            EXPECT_TRUE(plain == Detect(img, channel, rect, gap));
        }
        ResetAnalysis();
    }
}

// Small pictures whose rows leave every remainder after 16 and 32 pixels,
// rectangles from odd columns and rows, thresholds beyond a byte in places.
TEST_P(EquivalenceDetect, RandomRowsOfEveryRemainder)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 12; ++round) {
        const int w = 40 + int(rng() % 200), h = 12 + int(rng() % 30);
        const int left = round % 4 == 0 ? 0 : int(rng() % 9), top = int(rng() % 3);
        const TRect rect{left, top, w - int(rng() % 4), h};
        const int channel = round % 4;
        SCOPED_TRACE(testing::Message() << w << " x " << h << " from " << left << " channel " << channel);
        TBitmap img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 3 * w; ++x)
                img.ScanLine(y)[x] = uint8_t(rng() % 3 == 0 ? rng() % 256 : (x / 3 / 4 + y / 3) % 2 * 180 + rng() % 60);
        ResetAnalysis();
        for (int x = 0; x < WordMapWidth; ++x)
            for (int y = 0; y < WordMapHeight; ++y)
                ThresholdMap[x][y] = uint16_t(rng() % 23 == 0 ? 256 + rng() % 600 : 40 + rng() % 180);
        const Scan plain = DetectPlain(img, channel, rect, 1);
        if (channel < 3)
            ExpectPlainRowScan(img, channel, rect, plain);
        EXPECT_TRUE(plain == Detect(img, channel, rect, 1));
        ResetAnalysis();
    }
}

// Drawn frames where the rows go back into the map early and are written
// again later: the paper not the first dot (a dark spot in the first
// corner), long thin lines that are the lowest-numbered open dot of their
// colour and are removed, or kept, when they close far below their first
// row; paper split by bars from the top edge that joins further down, both
// ways round; dots cut by every border of the picture and of a rectangle
// inside it; and a grid of dots past the dot limit, whose runs are left
// without a number once it is reached.
TEST_P(EquivalenceDetect, DrawnFramesPaperLinesBordersAndTheDotLimit)
{
    constexpr int Dark = 40, Bright = 210;
    auto rectOf = [](const TBitmap &b) { return TRect{0, 0, b.Width(), b.Height()}; };
    auto fill = [](TBitmap &b, int x0, int y0, int x1, int y1, int v) {
        for (int y = std::max(y0, 0); y <= std::min(y1, b.Height() - 1); ++y)
            for (int x = std::max(x0, 0); x <= std::min(x1, b.Width() - 1); ++x)
                testimg::SetGrey(b, x, y, v);
    };
    auto dots = [&](TBitmap &b, int period, double r, int v) {
        for (int y = period / 2; y < b.Height(); y += period)
            for (int x = period / 2 + (y / period % 2) * period / 3; x < b.Width(); x += period)
                testimg::Disc(b, x, y, r, v);
    };
    auto invert = [](TBitmap b) {
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < 3 * b.Width(); ++x)
                b.ScanLine(y)[x] = uint8_t(255 - b.ScanLine(y)[x]);
        return b;
    };

    TBitmap paperSecond = testimg::Grey(600, 500, Bright);
    testimg::Disc(paperSecond, 3, 3, 7, Dark);
    dots(paperSecond, 37, 9, Dark);
    for (const int x : {20, 300, 451})
        fill(paperSecond, x - 12, 10, x + 12, 499, Bright);
    fill(paperSecond, 300, 12, 301, 430, Dark); // all edge: removed when it closes
    fill(paperSecond, 451, 25, 453, 470, Dark); // kept
    fill(paperSecond, 20, 200, 21, 480, Dark);  // removed, opened below the others

    TBitmap split = testimg::Grey(500, 400, Bright);
    fill(split, 100, 0, 104, 250, Dark);
    fill(split, 300, 0, 304, 330, Dark);
    fill(split, 200, 40, 200, 200, Dark);
    dots(split, 29, 6, Dark);

    TBitmap borders = testimg::Grey(400, 300, Bright);
    for (const auto &[x, y] : {std::pair{0, 150}, {399, 150}, {200, 0}, {200, 299}, {0, 0}, {399, 0}, {0, 299},
                               {399, 299}, {5, 60}, {394, 240}, {120, 4}, {280, 296}})
        testimg::Disc(borders, x, y, 9, Dark);
    dots(borders, 45, 7, Dark);

    TBitmap grid = testimg::Grey(1280, 1024, Bright);
    for (int y = 2; y + 3 < 1024; y += 7)
        for (int x = 2; x + 3 < 1280; x += 7)
            fill(grid, x, y, x + 3, y + 3, Dark);

    const std::tuple<const char *, TBitmap, TRect> cases[] = {
        {"paper second", paperSecond, rectOf(paperSecond)},
        {"paper second, bright dots", invert(paperSecond), rectOf(paperSecond)},
        {"split paper", split, rectOf(split)},
        {"split paper, bright dots", invert(split), rectOf(split)},
        {"split paper, rectangle from row 60", split, TRect{0, 60, 500, 400}},
        {"borders", borders, rectOf(borders)},
        {"borders, rectangle inside", borders, TRect{5, 4, 390, 290}},
        {"dot limit", grid, rectOf(grid)},
    };
    ResetAnalysis();
    for (int x = 0; x < WordMapWidth; ++x)
        std::fill_n(ThresholdMap[x], WordMapHeight, uint16_t(128));
    for (const auto &[name, img, rect] : cases) {
        SCOPED_TRACE(name);
        for (const int gap : {0, 2}) {
            const Scan plain = DetectPlain(img, 0, rect, gap);
            ExpectColumnsBesideKept(img, rect, plain);
            EXPECT_TRUE(plain == Detect(img, 0, rect, gap));
            if (std::string(name) == "dot limit") {
                EXPECT_TRUE(plain.closed >= MaxClosedDots || plain.nextID >= DetectionIDLimit);
            }
        }
    }
    ResetAnalysis();
}

} // namespace

namespace dotdetail {
bool NumbersOfWindow(const uint16_t *row, int a, int b, int x0, int x1, int n[2], bool inRun[2]);
int NumbersOfWideWindow(const uint16_t *row, int a, int b, int n[3]);
}

namespace {

// The numbers a run's join window holds in the row above, against a plain
// reading word by word: windows of every length up to a whole row, runs
// anywhere within them, a second or third number first met in any block of
// sixteen words, edge bits on any word, and words past the window's end
// that must not count. A window of three numbers is read as well, as the
// join reads it past two.
TEST_P(EquivalenceDetect, JoinWindowNumbers)
{
    std::mt19937 rng(41);
    constexpr int LastColumn = WordMapWidth - 1;
    std::vector<uint16_t> row(WordMapWidth + 16);
    int wrong = 0, twoNumbers = 0, more = 0, threeNumbers = 0, four = 0;
    for (int trial = 0; trial < 8000; ++trial) {
        // A few numbers in stretches, so that windows often hold two or three.
        const int ids[4] = {0, 1 + int(rng() % 3), 300 + int(rng() % 3), LabelIDMask};
        for (size_t x = 0; x < row.size();) {
            const size_t len = 1 + rng() % (trial % 2 ? 40 : 6);
            const uint16_t id = uint16_t(ids[rng() % (trial % 3 == 0 ? 2 : 4)]);
            for (size_t k = 0; k < len && x < row.size(); ++k, ++x)
                row[x] = uint16_t(id | (rng() % 3 == 0 ? LabelDarkEdge : rng() % 5 == 0 ? LabelBrightEdge : 0));
        }
        const int gap = int(rng() % 4 == 0 ? rng() % 45 : rng() % 3);
        const int x0 = int(rng() % WordMapWidth), x1 = std::min(LastColumn, x0 + int(rng() % (trial % 5 ? 20 : 400)));
        const int a = std::max(0, x0 - gap), b = std::min(LastColumn, x1 + gap);

        // Plain: the first word's number, then the other one met, in order.
        int want[2] = {row[a] & LabelIDMask, -1};
        bool wantIn[2] = {false, false}, fits = true;
        for (int x = a; x <= b && fits; ++x) {
            const int n = row[x] & LabelIDMask, k = n == want[0] ? 0 : (want[1] < 0 || n == want[1]) ? 1 : 2;
            if (k == 2) {
                fits = false;
                break;
            }
            want[k] = n;
            wantIn[k] |= x >= x0 && x <= x1;
        }
        want[1] = std::max(want[1], 0);
        int got[2] = {-1, -1};
        bool gotIn[2] = {false, false};
        const bool gotFits = dotdetail::NumbersOfWindow(row.data(), a, b, x0, x1, got, gotIn);
        twoNumbers += fits && want[1] != 0;
        more += !fits;
        wrong += gotFits != fits ||
                 (fits && (got[0] != want[0] || got[1] != want[1] || gotIn[0] != wantIn[0] || gotIn[1] != wantIn[1]));

        // Up to three: the numbers in the order first met, up to a fourth.
        std::vector<int> met;
        for (int x = a; x <= b && met.size() <= 3; ++x)
            if (std::find(met.begin(), met.end(), row[x] & LabelIDMask) == met.end())
                met.push_back(row[x] & LabelIDMask);
        int got3[3] = {-1, -1, -1};
        const int count = dotdetail::NumbersOfWideWindow(row.data(), a, b, got3);
        threeNumbers += met.size() == 3;
        four += met.size() > 3;
        wrong += met.size() > 3 ? count != -1 : count != int(met.size()) || !std::equal(met.begin(), met.end(), got3);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(twoNumbers, 500);
    EXPECT_GT(more, 500);
    EXPECT_GT(threeNumbers, 500);
    EXPECT_GT(four, 500);
}

// The two divisions of detection against the processor's and against the
// rounded extended quotient: every divisor up to beyond the multiplication's
// range, numerators at and beside each multiple and half of the divisor up
// to beyond its range (where the reciprocal would first go wrong), negative
// numerators, and random pairs.
TEST_P(EquivalenceDetect, RunDivisions)
{
    auto rounded = [](int n, int d) { return int(std::nearbyintl(static_cast<long double>(n) / d)); };
    int wrong = 0;
    auto check = [&](int n, int d) {
        if (n >= 0)
            wrong += dotdetail::RunQuotient(n, d) != n / d;
        wrong += dotdetail::RoundedQuotient(n, d) != rounded(n, d);
    };
    constexpr int Top = 1 << 24;
    for (int d = 1; d <= 4200; ++d)
        for (const int q : {0, 1, 2, 7, 255, 2550, Top / d - 1, Top / d, Top / d + 1, 2 * Top / d - 1, 1 << 18})
            for (const int r : {0, 1, d / 2 - 1, d / 2, d / 2 + 1, d - 1}) {
                const long long n = (long long)q * d + std::clamp(r, 0, d - 1);
                if (n <= INT_MAX) {
                    check(int(n), d);
                    check(int(-n), d);
                }
            }
    std::mt19937 rng(5);
    for (int k = 0; k < 200000; ++k) {
        const int d = 1 + int(rng() % (k % 2 ? 5000 : 1300));
        check(int(rng() % (k % 3 ? 3264000u : 1u << 31)) * (k % 7 == 0 ? -1 : 1), d);
    }
    // A dot's mean step blended with a run's: areas from a few pixels to the
    // whole frame, runs up to a row, steps up to ten times a byte.
    int blended = 0;
    for (int k = 0; k < 300000; ++k) {
        const int area = 1 + int(k % 3 == 0 ? rng() % 40 : k % 3 == 1 ? rng() % 5000 : rng() % 1310720);
        const int len = int(k % 4 == 0 ? rng() % 1280 : rng() % 20), mean = int(rng() % 256);
        const int near = std::max(mean + int(rng() % 41) - 20, 0);
        const int step = k % 5 == 0 ? int(rng() % 2551) : near;
        const int n = (area - len) * mean + len * step;
        const int got = dotdetail::BlendedMeanStep(area, len, mean, step);
        wrong += got != rounded(n, area);
        blended += got != mean;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(blended, 10000);
}

// A run's step sum and largest step against a plain loop: every start
// within a block and every length from none to beyond two blocks, on steps
// that are mostly small with a few full bytes, the largest one placed at
// each end of the run and just outside it.
TEST_P(EquivalenceDetect, RunStepSums)
{
    std::mt19937 rng(11);
    std::vector<uint8_t> v(256 + 15);
    for (auto &b : v)
        b = uint8_t(rng() % 7 == 0 ? 255 - rng() % 3 : rng() % 12);
    int wrong = 0;
    for (int from = 1; from <= 40; ++from)
        for (int to = from - 1; to <= from + 70; ++to)
            for (const int spike : {from - 1, from, to, to + 1}) {
                std::vector<uint8_t> w = v;
                w[spike] = 254;
                int sum = 0, largest = 0;
                for (int x = from; x <= to; ++x) {
                    sum += w[x];
                    largest = std::max<int>(largest, w[x]);
                }
                int gotSum = -1, gotLargest = -1;
                dotdetail::RunStepSumAndMax(w.data(), from, to, gotSum, gotLargest);
                wrong += gotSum != sum || gotLargest != largest;
            }
    EXPECT_EQ(wrong, 0);
}

// The removal of one dot against the plain level: the region that takes
// its pixels is the first neighbour, row by row, of its edge words that
// carries another number. Rectangles from a word to beyond the whole map,
// the dot's words scattered or in stretches among words of no number, so
// that its first edge words often hand nothing on and the region is met
// far down (or nowhere, when its words lose their number).
TEST_P(EquivalenceDetect, AbsorbedDotsGoWhereThePlainLevelSends)
{
    std::mt19937 rng(61);
    constexpr int Own = 9, Others[3] = {5, 6, 7};
    struct Case {
        TRect rect;
        int ownPercent, othersPerMille; // of the words in and around the rectangle
    };
    const Case cases[] = {
        {{100, 100, 100, 100}, 100, 0},       {{40, 30, 41, 60}, 60, 5},
        {{0, 0, 30, 40}, 70, 2},              {{300, 200, 700, 900}, 20, 1},
        {{-3, -5, 1300, 1040}, 10, 0},        {{-3, -5, 1300, 1040}, 15, 1},
        {{1200, 990, 1281, 1025}, 50, 3},     {{600, 5, 607, 1020}, 40, 2},
        {{10, 500, 1270, 517}, 30, 1},        {{500, 500, 563, 531}, 90, 20},
        // (no word without a number inside: edge words of the region that
        // takes the pixels become plain where all their neighbours join it)
        {{200, 300, 263, 331}, 50, 1000},
    };
    std::vector<uint16_t> before(size_t(WordMapWidth) * WordMapHeight);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.Left << ", " << c.rect.Top << " .. " << c.rect.Right << ", "
                                        << c.rect.Bottom);
        for (int x = 0; x < WordMapWidth; ++x)
            for (int y = 0; y < WordMapHeight; ++y) {
                const bool inside = x >= c.rect.Left - 1 && x <= c.rect.Right + 1 && y >= c.rect.Top - 1 &&
                                    y <= c.rect.Bottom + 1;
                const int n = !inside                                   ? (rng() % 50 == 0 ? Others[rng() % 3] : 0)
                              : int(rng() % 100) < c.ownPercent         ? Own
                              : int(rng() % 1000) < c.othersPerMille ? Others[rng() % 3]
                                                                        : 0;
                const uint16_t edge = rng() % 3 == 0 ? 0 : rng() % 2 ? LabelDarkEdge : LabelBrightEdge;
                before[size_t(x) * WordMapHeight + size_t(y)] = uint16_t(n | edge);
            }
        // The dot and the others, their counts as the removal leaves them.
        auto absorb = [&](bool plain) {
            std::optional<cpu::ScopedLimit> limit;
            if (plain)
                limit.emplace(cpu::Level::Plain);
            for (int x = 0; x < WordMapWidth; ++x)
                std::copy_n(&before[size_t(x) * WordMapHeight], WordMapHeight, LabelMap[x]);
            dotpool::NewArena();
            PDot list = nullptr;
            for (const int id : {Own, Others[2], Others[1], Others[0]}) {
                PDot d = dotpool::Alloc();
                d->ID = id;
                d->Outrect = id == Own ? c.rect : TRect{0, 0, WordMapWidth - 1, WordMapHeight - 1};
                d->area = 1000;
                d->next = list;
                list = d;
            }
            PDot own = list;
            while (own->ID != Own)
                own = own->next;
            AbsorbDot(list, own, LabelMap);
            std::vector<int> left;
            for (PDot d = list; d; d = d->next)
                if (d != own)
                    left.insert(left.end(), {d->area, d->edgelen, d->labels_.Left, d->labels_.Top, d->labels_.Right,
                                             d->labels_.Bottom});
            DisposeDots(list);
            std::vector<uint16_t> words;
            for (int x = 0; x < WordMapWidth; ++x)
                words.insert(words.end(), LabelMap[x], LabelMap[x] + WordMapHeight);
            return std::pair(words, left);
        };
        const auto plain = absorb(true);
        const auto got = absorb(false);
        EXPECT_TRUE(plain.first == got.first);
        EXPECT_EQ(plain.second, got.second);
    }
    ResetAnalysis();
}

// The size rule at its bounds: fewer pixels than the least size, fewer
// than three interior pixels, more than five edge pixels per interior one.
TEST(DetectSizeRule, RemovesAtEachBound)
{
    struct Case {
        int area, edgelen;
        bool removed;
    };
    const Case cases[] = {{10, 5, true},   {10, 6, false},   {2, 20, true},    {3, 15, false},
                          {3, 16, true},   {100, 500, false}, {100, 501, true}, {40000, 200000, false},
                          {40000, 200001, true}};
    ResetAnalysis();
    dotpool::NewArena();
    PDot list = nullptr;
    for (int k = int(std::size(cases)) - 1; k >= 0; --k) {
        PDot d = dotpool::Alloc();
        d->ID = uint16_t(2 + k);
        d->area = cases[k].area;
        d->edgelen = cases[k].edgelen;
        d->Outrect = TRect{10 + 20 * k, 10, 12 + 20 * k, 12};
        d->next = list;
        list = d;
    }
    list = RemoveSmallDots(list, LabelMap, 16);
    std::vector<int> kept, want;
    for (PDot d = list; d; d = d->next)
        kept.push_back(d->ID - 2);
    for (int k = 0; k < int(std::size(cases)); ++k)
        if (!cases[k].removed)
            want.push_back(k);
    EXPECT_EQ(kept, want);
    DisposeDots(list);
    ResetAnalysis();
}

} // namespace

KAVR_AT_EVERY_LEVEL(EquivalenceDetect);
