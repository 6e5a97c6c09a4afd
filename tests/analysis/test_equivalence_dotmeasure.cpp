// Measuring a dot walks the label map the way its memory lies, in bands of
// rows, takes runs of words whole, compares outline distances by their
// squares and draws the cross line in double unless a row could round
// otherwise; it must give the same numbers and flags as the plain row-by-row
// measurement below, on the benchmark frames as the drivers leave them and on
// random label maps with inner dots, edge flags and rectangles reaching past
// the map's edges.
#include "FrameDefs.h"
#include "Analyze.h"
#include "Analyze_Dots.h"
#include "Analyze_Drivers.h"
#include "Myimage_Hist.h"
#include "Runtime.h"
#include "SysUtils.h"
#include "mymath.h"
#include "cpu_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <tuple>
#include <vector>

// The grey spread the measurement gives a dot (not in a header: only the
// measurement itself calls it).
uint8_t GreySpread(long long g2sum, long long n, long long mean, int size);

namespace {

using LD = long double;

int PlainNumberAt(const TWordMap &labels, int x, int y)
{
    if (x < 0 || x >= WordMapWidth || y < 0 || y >= WordMapHeight)
        return 0;
    return labels[x][y] & LabelIDMask;
}

// The measurement as first written: rows outermost, x87 rounding.
void PlainMeasureDot(PDot Dot, const TBitmap &Bitmap, TWordMap &Labels, int Level, int Channel, int &Size, int &Edge)
{
    Size = 0;
    Edge = 0;
    if (!Dot)
        return;
    if (Channel < 0 || Channel > 2)
        throw ERangeError();
    TDot &d = *Dot;
    const int id = d.ID;
    const TRect r = d.Outrect;

    // Numbers of the enclosed dots.
    static std::vector<char> inner(MaxLabelID + 1, 0);
    std::vector<int> innerIds;
    for (PSDotList e = d.InnerDots; e; e = e->next)
        if (e->aDot && e->aDot->ID <= MaxLabelID && !inner[e->aDot->ID]) {
            inner[e->aDot->ID] = 1;
            innerIds.push_back(e->aDot->ID);
        }
    auto ownOrInner = [&](int n) { return n == id || inner[n]; };

    // Counting pass.
    d.iarea = d.iedge = 0;
    long long sx = 0, sy = 0, gsum = 0, g2sum = 0, n = 0;
    const int x0 = std::max(r.Left, 0), x1 = std::min({r.Right, Bitmap.Width() - 1, WordMapWidth - 1});
    const int y0 = std::max(r.Top, 0), y1 = std::min({r.Bottom, Bitmap.Height() - 1, WordMapHeight - 1});
    for (int y = y0; y <= y1; ++y) {
        const uint8_t *row = Bitmap.ScanLine(y);
        for (int x = x0; x <= x1; ++x) {
            uint16_t &w = Labels[x][y];
            const int num = w & LabelIDMask;
            if (w == id) {
                ++Size;
                sx += x;
                sy += y;
                const uint8_t *p = row + 3 * x;
                const int g = (p[0] + p[1] + p[2]) / 3;
                gsum += g;
                g2sum += g * g;
                ++n;
                if (p[Channel] > Level)
                    ++d.iarea;
            } else if (inner[num]) {
                ++d.iarea;
                ++Size;
                sx += x;
                sy += y;
            } else if (num == id) {
                bool enclosed = true;
                for (int dy = -1; dy <= 1 && enclosed; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || nx >= WordMapWidth || ny < 0 || ny >= WordMapHeight ||
                            !ownOrInner(Labels[nx][ny] & LabelIDMask)) {
                            enclosed = false;
                            break;
                        }
                    }
                if (enclosed) {
                    w |= LabelEdgeMask;
                    ++d.iedge;
                    ++Size;
                    sx += x;
                    sy += y;
                } else
                    ++Edge;
            }
        }
    }
    for (int i : innerIds)
        inner[i] = 0;

    if (Size > 0) {
        d.swp = TPoint{static_cast<int>(sx / Size), static_cast<int>(sy / Size)};
        if (n > 1) {
            const long long mean = gsum / n;
            d.MeanGray = static_cast<uint8_t>(mean);
            const LD v = (static_cast<LD>(g2sum) / n - static_cast<LD>(mean * mean)) * n / (n - 1);
            d.StdGray = static_cast<uint8_t>(std::min<long long>(plat::Round(v / Size), 255));
        } else {
            d.MeanGray = static_cast<uint8_t>(gsum);
            d.StdGray = 0;
        }
    }

    // Outline pass: the first and the last pixel of the dot in every row.
    const TPoint c = d.swp;
    d.Slurp = c;
    LD nearest = 1280, farthest = 0, sum = 0, sq = 0;
    long long k = 0;
    auto visit = [&](TPoint p) {
        const LD d2 = static_cast<LD>(p.X - c.X) * (p.X - c.X) + static_cast<LD>(p.Y - c.Y) * (p.Y - c.Y);
        const LD dist = std::sqrt(d2);
        sum += dist;
        sq += d2;
        ++k;
        if (dist < nearest) {
            nearest = dist;
            d.Slurk = p;
        }
        if (dist > farthest) {
            farthest = dist;
            d.Slurp = p;
        }
    };
    for (int y = r.Top; y <= r.Bottom; ++y) {
        int lx = r.Left + 1;
        while (lx < r.Right && PlainNumberAt(Labels, lx, y) != id)
            ++lx;
        int rx = r.Right - 1;
        while (rx > r.Left && rx > lx + 1 && PlainNumberAt(Labels, rx, y) != id)
            --rx;
        visit(TPoint{lx, y});
        visit(TPoint{rx, y});
    }

    // The nearest outline point across the dot from its farthest one.
    const LD a = ScaledAngleDeg(d.Slurp, c, 1);
    const LD turn = (a + 90) * std::numbers::pi_v<LD> / 180;
    const LD s = a < 180 ? -std::sin(turn) : std::sin(turn);
    int cross = 0;
    auto yLeft = [&](int x) { return plat::RoundInt(c.Y - (c.X - x) * s); };
    auto yRight = [&](int x) { return plat::RoundInt(c.Y + (c.X - x) * s); };
    if (const int ys = yLeft(r.Left); ys > 0 && ys < 1023) {
        int x = r.Left;
        while (x < c.X && PlainNumberAt(Labels, x, yLeft(x)) != id)
            ++x;
        d.Slurk = TPoint{x, yLeft(x)};
        cross = plat::RoundInt(ScaledDistance(d.Slurk, c, 1));
    }
    if (const int ys = yRight(r.Right); ys > 0 && ys < 1023) {
        int x = r.Right;
        while (x > c.X && PlainNumberAt(Labels, x, yRight(x)) != id)
            --x;
        const TPoint p{x, yRight(x)};
        const LD dist = ScaledDistance(p, c, 1);
        if (dist < cross) {
            d.Slurk = p;
            cross = plat::RoundInt(dist);
        }
    }

    if (k > 1) {
        const LD m = sum / k;
        const LD v = (sq / k - m * m) * k / (k - 1);
        d.roundness = v > 0 ? static_cast<double>(std::sqrt(v)) : 0.0;
    } else
        d.roundness = 0;
    d.Slur = cross > 0 ? plat::RoundInt(farthest) : 0;
}

using Result = std::tuple<int, int, int, int, int, int, int, int, int, int, int, int, int, int, int, double>;

Result Measured(PDot d, void (*measure)(PDot, const TBitmap &, TWordMap &, int, int, int &, int &),
                const TBitmap &b, TWordMap &labels, int level, int channel)
{
    int size = -1, edge = -1;
    measure(d, b, labels, level, channel, size, edge);
    return {size, edge, d->iarea, d->iedge, d->swp.X, d->swp.Y, d->MeanGray, d->StdGray, d->Slurp.X, d->Slurp.Y,
            d->Slurk.X, d->Slurk.Y, d->Slur, 0, 0, d->roundness};
}

// A word map on the heap (the map is too big for the stack), all zero when
// made by std::make_unique.
struct HeapMap {
    TWordMap m;
};

std::unique_ptr<HeapMap> CopyOf(const TWordMap &m)
{
    auto copy = std::make_unique<HeapMap>();
    std::memcpy(copy->m, m, sizeof(TWordMap));
    return copy;
}

bool SameMap(const TWordMap &a, const TWordMap &b) { return std::memcmp(a, b, sizeof(TWordMap)) == 0; }

// The plain and the fast side's label maps, all zero.
struct MapPair {
    std::unique_ptr<HeapMap> plainHeap = std::make_unique<HeapMap>(), fastHeap = std::make_unique<HeapMap>();
    TWordMap &plain = plainHeap->m, &fast = fastHeap->m;
};

// An enclosed dot of a number and the list entry naming it.
struct InnerEntry {
    TDot dot;
    TSDotList entry;
    explicit InnerEntry(int id)
    {
        dot.ID = uint16_t(id);
        entry.aDot = &dot;
    }
    InnerEntry(const InnerEntry &) = delete;
    InnerEntry &operator=(const InnerEntry &) = delete;
};

// One dot measured the plain way on plainMap and the fast way (at the level
// in force) on fastMap, both holding word(x, y) in a window margin words
// beyond each side of the dot's rectangle (inside the map) and zero outside
// it; both windows are cleared again for the next round.
struct WindowOutcome {
    Result plain, fast;
    bool sameMap;
};
template <class Word>
WindowOutcome MeasureOnWindow(const TDot &dot, const TBitmap &b, TWordMap &plainMap, TWordMap &fastMap, Word word,
                              int level, int channel, int margin = 2)
{
    const TRect &r = dot.Outrect;
    const int xa = std::max(r.Left - margin, 0), xb = std::min(r.Right + margin, WordMapWidth - 1);
    const int ya = std::max(r.Top - margin, 0), yb = std::min(r.Bottom + margin, WordMapHeight - 1);
    for (int x = xa; x <= xb; ++x)
        for (int y = ya; y <= yb; ++y)
            plainMap[x][y] = word(x, y);
    const std::size_t bytes = sizeof(uint16_t) * std::size_t(yb - ya + 1);
    for (int x = xa; x <= xb; ++x)
        std::memcpy(fastMap[x] + ya, plainMap[x] + ya, bytes);
    TDot plainDot = dot, fastDot = dot;
    WindowOutcome o;
    o.plain = Measured(&plainDot, PlainMeasureDot, b, plainMap, level, channel);
    o.fast = Measured(&fastDot, MeasureDot, b, fastMap, level, channel);
    o.sameMap = SameMap(plainMap, fastMap);
    for (int x = xa; x <= xb; ++x) {
        std::memset(plainMap[x] + ya, 0, bytes);
        std::memset(fastMap[x] + ya, 0, bytes);
    }
    return o;
}

// A frame after the threshold map and the detection of its dots into
// AllDots and LabelMap.
void DetectOn(const TBitmap &frame)
{
    ResetAnalysis();
    int contrast = 0, dark = 0;
    AdaptiveThreshold(frame, 35, 0, 170, contrast, dark, false, false, 256);
    TBitmap overlay = frame;
    AllDots = FindDots(frame, overlay, LabelMap, ThresholdMap, 0, MinObjSize, 0, 0,
                       TRect{0, 0, frame.Width(), frame.Height()});
}

TBitmap DetectOnBenchmarkFrame(int period)
{
    TBitmap frame = testsupport::MakeHalftone(kbench::FrameWidth, kbench::FrameHeight,
                                              kbench::HalftoneLayoutOf(period, kbench::StandardNoise(period)));
    DetectOn(frame);
    return frame;
}

// Every test of the suite at every processor level.
class EquivalenceDotMeasure : public testlevels::LevelTest {};

TEST_P(EquivalenceDotMeasure, BenchmarkFramesGiveTheSameDotsAndFlags)
{
    for (int period : {10, 40, 68}) {
        SCOPED_TRACE(period);
        const TBitmap frame = DetectOnBenchmarkFrame(period);
        MarkInnerDots(AllDots, LabelMap);
        auto plainCopy = CopyOf(LabelMap);
        TWordMap &plainMap = plainCopy->m;
        int dots = 0, withInner = 0;
        for (PDot d = AllDots; d; d = d->next, ++dots) {
            TDot copy = *d;
            const Result plain = Measured(&copy, PlainMeasureDot, frame, plainMap, 128, 0);
            ASSERT_EQ(plain, Measured(d, MeasureDot, frame, LabelMap, 128, 0)) << "dot " << d->ID;
            withInner += d->InnerDots != nullptr;
        }
        EXPECT_GT(dots, 100);
        if (period == 68) {
            EXPECT_GT(withInner, 0);
        }
        EXPECT_TRUE(SameMap(plainMap, LabelMap));
        ResetAnalysis();
    }
}

// An image of random bytes.
TBitmap RandomImage(std::mt19937 &rng, int w, int h)
{
    TBitmap b;
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y) {
        uint8_t *row = b.ScanLine(y);
        for (int x = 0; x < 3 * w; ++x)
            row[x] = uint8_t(rng());
    }
    return b;
}

TEST_P(EquivalenceDotMeasure, RandomMapsAndRectsAtTheEdges)
{
    std::mt19937 rng(20261213);
    MapPair maps;
    TWordMap &plainMap = maps.plain, &fastMap = maps.fast;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const bool full = round % 25 == 0;
        const int w = full ? ImageWidth : 20 + int(rng() % 60), h = full ? ImageHeight : 20 + int(rng() % 60);
        const TBitmap b = RandomImage(rng, w, h);
        // A dot somewhere, often against a border of the map or the image.
        const int id = 1 + int(rng() % 30), innerId = id + 1, otherId = id + 2;
        const int cx = int(rng() % 3) == 0 ? 0 : int(rng() % 3) == 0 ? WordMapWidth - 1 : int(rng() % WordMapWidth);
        const int cy = int(rng() % 3) == 0 ? 0 : int(rng() % 3) == 0 ? WordMapHeight - 1 : int(rng() % WordMapHeight);
        const int rw = 1 + int(rng() % 40), rh = 1 + int(rng() % 40);
        const TRect r{cx - rw / 2, cy - rh / 2, cx + rw / 2, cy + rh / 2};
        std::memset(plainMap, 0, sizeof(TWordMap));
        for (int x = std::max(r.Left - 2, 0); x <= std::min(r.Right + 2, WordMapWidth - 1); ++x)
            for (int y = std::max(r.Top - 2, 0); y <= std::min(r.Bottom + 2, WordMapHeight - 1); ++y) {
                const unsigned pick = rng() % 10;
                uint16_t v = pick < 5 ? id : pick < 7 ? innerId : pick < 8 ? otherId : 0;
                if (v && rng() % 4 == 0)
                    v |= uint16_t(rng() % 4) << 14;
                (plainMap)[x][y] = v;
            }
        std::memcpy(fastMap, plainMap, sizeof(TWordMap));
        InnerEntry inner(innerId);
        TDot plainDot;
        plainDot.ID = uint16_t(id);
        plainDot.Outrect = r;
        plainDot.InnerDots = rng() % 2 ? &inner.entry : nullptr;
        TDot fastDot = plainDot;
        const int level = int(rng() % 256), channel = int(rng() % 3);
        const Result plain = Measured(&plainDot, PlainMeasureDot, b, plainMap, level, channel);
        ASSERT_EQ(plain, Measured(&fastDot, MeasureDot, b, fastMap, level, channel));
        ASSERT_TRUE(SameMap(plainMap, fastMap));
    }
}


// Dots without inner dots of one column up to the width of a wide dot, on
// both sides of the heights the column bit masks hold (62 rows and the two
// beside them), at the map's top and bottom rows and against its sides:
// round dots with holes, flagged words and other numbers inside and around.
TEST_P(EquivalenceDotMeasure, TallNarrowDotsAroundTheColumnMaskLimit)
{
    std::mt19937 rng(20261214);
    MapPair maps;
    TWordMap &plainMap = maps.plain, &fastMap = maps.fast;
    const TBitmap b = RandomImage(rng, ImageWidth, ImageHeight);
    const int id = 77, otherId = 78;
    for (int h : {29, 30, 31, 32, 33, 40, 47, 55, 61, 62, 63, 64, 70}) {
        for (int w : {1, 3, 11, 12, 20, 33}) {
            // Top row 1 (the lowest the masks take), 0, the middle, the last
            // top whose masks still fit the map and the first that does not,
            // and the bottom rows.
            const int loads = (h + 9) / 8;
            for (int top : {1, 0, 400, WordMapHeight + 1 - 8 * loads, WordMapHeight + 2 - 8 * loads,
                            WordMapHeight - h, ImageHeight - h}) {
                for (int left : {0, 600, WordMapWidth - w}) {
                    SCOPED_TRACE(::testing::Message() << "h " << h << " w " << w << " top " << top << " left " << left);
                    TDot dot;
                    dot.ID = uint16_t(id);
                    dot.Outrect = TRect{left, top, left + w - 1, top + h - 1};
                    const double cx = left + (w - 1) / 2.0, cy = top + (h - 1) / 2.0;
                    auto word = [&](int x, int y) {
                        const double ex = (x - cx) / (w / 2.0 + 0.5), ey = (y - cy) / (h / 2.0 + 0.5);
                        const bool in = ex * ex + ey * ey <= 1.0;
                        const unsigned pick = rng() % 100;
                        uint16_t v = in ? (pick < 88 ? id : pick < 94 ? otherId : 0)
                                        : (pick < 20 ? id : pick < 30 ? otherId : 0);
                        if (v && rng() % 3 == 0)
                            v |= uint16_t(rng() % 4) << 14;
                        return v;
                    };
                    const int level = int(rng() % 256), channel = int(rng() % 3);
                    const WindowOutcome o = MeasureOnWindow(dot, b, plainMap, fastMap, word, level, channel);
                    ASSERT_EQ(o.plain, o.fast);
                    ASSERT_TRUE(o.sameMap);
                }
            }
        }
    }
}


// Wide dots, walked column by column over their whole height with a bit per
// row: heights on both sides of the 64-row words those bits fill (with the
// eight rows above the rectangle and the row below), the whole map, against
// each side of the map; noisy words of the own, an inner and another number
// with flags, so that edge words are enclosed across the words' seams too.
TEST_P(EquivalenceDotMeasure, WideDotsAroundTheColumnWordSeams)
{
    std::mt19937 rng(20261215);
    MapPair maps;
    TWordMap &plainMap = maps.plain, &fastMap = maps.fast;
    const TBitmap b = RandomImage(rng, ImageWidth, ImageHeight);
    const int id = 501, innerId = 502, otherId = 503;
    InnerEntry inner(innerId);
    TSDotList &entry = inner.entry;
    int round = 0;
    for (int h : {8, 9, 17, 54, 55, 56, 118, 119, 120, WordMapHeight})
        for (int w : {33, 97, WordMapWidth})
            for (int top : {0, 1, 300, WordMapHeight - h})
                for (int left : {0, 1, 600, WordMapWidth - w}) {
                    if ((h == WordMapHeight && top != 0) || (w == WordMapWidth && left != 0))
                        continue;
                    ++round;
                    SCOPED_TRACE(::testing::Message() << "h " << h << " w " << w << " top " << top << " left " << left);
                    TDot dot;
                    dot.ID = uint16_t(id);
                    dot.Outrect = TRect{left, top, left + w - 1, top + h - 1};
                    dot.InnerDots = round % 2 == 0 ? &entry : nullptr;
                    auto word = [&](int, int) {
                        const unsigned pick = rng() % 100;
                        uint16_t v = pick < 80 ? id : pick < 92 ? innerId : pick < 96 ? otherId : 0;
                        if (v && rng() % 3 == 0)
                            v |= uint16_t(rng() % 4) << 14;
                        return v;
                    };
                    const int level = int(rng() % 256), channel = int(rng() % 3);
                    const WindowOutcome o = MeasureOnWindow(dot, b, plainMap, fastMap, word, level, channel);
                    ASSERT_EQ(o.plain, o.fast);
                    ASSERT_TRUE(o.sameMap);
                }
}


// Dots whose rectangles span many columns find each row's first and last
// pixel by walks down the columns from both sides, which stop once every row
// has its ends: the background touching all four borders with dots inside
// its holes, rows of the rectangle without a pixel of the dot, slanted
// stripes whose ends lie far inside, and pixels only near one side.
TEST_P(EquivalenceDotMeasure, RowEndsOfWideDotsFromBothSides)
{
    std::mt19937 rng(20261216);
    MapPair maps;
    TWordMap &plainMap = maps.plain, &fastMap = maps.fast;
    const TBitmap b = RandomImage(rng, ImageWidth, ImageHeight);
    const int id = 900, innerId = 901, otherId = 902;
    InnerEntry inner(innerId);
    TSDotList &entry = inner.entry;
    // Inside a disc of a 68-pixel lattice: a hole of the background holding
    // an inner dot, or (every third) a dot of no list.
    auto inDisc = [](int x, int y, int r) {
        const int dx = (x % 68) - 34, dy = (y % 68) - 34;
        return dx * dx + dy * dy <= r * r;
    };
    struct Case {
        const char *what;
        TRect rect;
        std::function<uint16_t(int, int)> word;
    };
    const Case cases[] = {
        {"background of the whole map with dots in its holes", TRect{0, 0, WordMapWidth - 1, WordMapHeight - 1},
         [&](int x, int y) -> uint16_t {
             if (inDisc(x, y, 20))
                 return (x / 68 + y / 68) % 3 == 0 ? otherId : innerId;
             return inDisc(x, y, 21) ? uint16_t(id | LabelEdgeMask) : uint16_t(id);
         }},
        {"background of the camera frame", TRect{1, 1, 1279, 1020},
         [&](int x, int y) -> uint16_t { return inDisc(x, y, 30) ? innerId : id; }},
        {"rows without a pixel", TRect{10, 100, 700, 300},
         [&](int x, int y) -> uint16_t { return (y / 20) % 3 == 1 ? otherId : (x * 7 + y) % 11 == 0 ? id : 0; }},
        {"slanted stripe", TRect{0, 200, 1100, 700},
         [&](int x, int y) -> uint16_t { return std::abs(x - 2 * (y - 200)) < 6 ? id : (x + y) % 5 == 0 ? otherId : 0; }},
        {"pixels near the right side only", TRect{50, 0, 1281, 90},
         [&](int x, int y) -> uint16_t { return x >= 1270 - y % 7 ? (rng() % 4 == 0 ? uint16_t(id | 0x4000) : id) : 0; }},
        {"pixels near the left side only", TRect{300, 900, 900, 1025},
         [&](int x, int y) -> uint16_t { return x <= 310 + y % 5 ? id : innerId; }},
    };
    for (const Case &c : cases)
        for (bool withInner : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (withInner ? " with inner dots" : ""));
            TDot dot;
            dot.ID = uint16_t(id);
            dot.Outrect = c.rect;
            dot.InnerDots = withInner ? &entry : nullptr;
            const WindowOutcome o = MeasureOnWindow(dot, b, plainMap, fastMap, c.word, 255, 0);
            ASSERT_EQ(o.plain, o.fast);
            ASSERT_TRUE(o.sameMap);
        }
}

// The grey sums of white pixels, the largest a step can add, over rows of
// every width class the vector sums take (a padded copy, steps of 16, of 32
// and the step back at the row's end) and over as many rows as the narrow
// lanes hold between their folds into the wide sums, and more: a lane that
// overflowed would lose whole multiples of 2^16. Narrow dots, whose pixels
// are summed one by one, too; the levels lie on both sides of the brightest
// byte (at 255 and beyond no pixel lies above).
TEST_P(EquivalenceDotMeasure, GreySumsOfWhiteDotsUpToTheLaneLimits)
{
    MapPair maps;
    TWordMap &plainMap = maps.plain, &fastMap = maps.fast;
    TBitmap white;
    white.SetSize(ImageWidth, ImageHeight);
    for (int y = 0; y < ImageHeight; ++y)
        std::memset(white.ScanLine(y), 255, std::size_t(3 * ImageWidth));
    const int id = 300;
    struct Case {
        int w, h, left, top;
    };
    const Case cases[] = {
        {1, 1, 50, 50},   {3, 5, 70, 400},     {11, 62, 3, 9},       {11, 61, 1200, 962},
        {12, 60, 5, 1},   {15, 61, 100, 3},    {16, 40, 7, 900},     {31, 61, 0, 500},        {33, 61, 40, 2},
        {63, 58, 1, 700}, {64, 61, 300, 1},    {65, 60, 900, 960},   {200, 61, 1000, 100},    {1280, 61, 0, 1},
        {40, 700, 20, 0}, {97, 1024, 600, 0},  {1280, 1024, 0, 0},   {WordMapWidth, WordMapHeight, 0, 0},
    };
    for (const Case &c : cases)
        for (int level : {-1, 254, 255, 300}) {
            SCOPED_TRACE(testing::Message() << "w " << c.w << " h " << c.h << " level " << level);
            TDot dot;
            dot.ID = uint16_t(id);
            dot.Outrect = TRect{c.left, c.top, c.left + c.w - 1, c.top + c.h - 1};
            const WindowOutcome o =
                MeasureOnWindow(dot, white, plainMap, fastMap, [&](int, int) { return uint16_t(id); }, level, 1);
            ASSERT_EQ(o.plain, o.fast);
            ASSERT_TRUE(o.sameMap);
        }
}

// The row sums of a wide dot take each pixel's three bytes apart and
// compare one of them with the level: random pixels under mostly interior
// words, every channel, with levels at both ends and in between (a byte equal
// to the level is not above it), over widths that end on a whole step of 32
// pixels and not.
TEST_P(EquivalenceDotMeasure, GreySumsOfRandomPixelsForEveryChannelAndLevel)
{
    std::mt19937 rng(20261216);
    MapPair maps;
    TWordMap &plainMap = maps.plain, &fastMap = maps.fast;
    const TBitmap b = RandomImage(rng, ImageWidth, ImageHeight);
    const int id = 700;
    auto word = [&](int, int) { return uint16_t(rng() % 8 ? id : 0); };
    for (const TRect r : {TRect{0, 0, 32, 40}, TRect{5, 100, 100, 171}, TRect{17, 300, 17 + 191, 363},
                          TRect{0, 0, ImageWidth - 1, ImageHeight - 1}})
        for (int channel = 0; channel < 3; ++channel)
            for (int level : {-1, 0, 127, 254, 255}) {
                SCOPED_TRACE(testing::Message() << "w " << r.Right - r.Left + 1 << " channel " << channel << " level "
                                                << level);
                TDot dot;
                dot.ID = uint16_t(id);
                dot.Outrect = r;
                const WindowOutcome o = MeasureOnWindow(dot, b, plainMap, fastMap, word, level, channel);
                ASSERT_EQ(o.plain, o.fast);
                ASSERT_TRUE(o.sameMap);
            }
}

// The grey spread takes the integer quotient where it is provably the
// extended one: every fraction of small dots, halves among them, exact
// squares, sizes beyond the interior count, and sums whose divisor or
// numerator passes 32 bits.
TEST_P(EquivalenceDotMeasure, GreySpreadMatchesTheExtendedFormula)
{
    auto plain = [](long long g2sum, long long n, long long mean, int size) {
        const LD v = (static_cast<LD>(g2sum) / n - static_cast<LD>(mean * mean)) * n / (n - 1);
        return static_cast<uint8_t>(std::min<long long>(plat::Round(v / size), 255));
    };
    for (long long n = 2; n <= 24; ++n)
        for (int size : {int(n), int(n) + 1, int(n) + 5, 3 * int(n)})
            for (long long mean : {0LL, 1LL, 100LL, 254LL, 255LL}) {
                const long long b = (n - 1) * size;
                // Every numerator up to four times the divisor, and some
                // giving spreads near and past 255.
                for (long long a = 0; a <= 4 * b + 1; ++a)
                    ASSERT_EQ(plain(n * mean * mean + a, n, mean, size), GreySpread(n * mean * mean + a, n, mean, size))
                        << n << ' ' << size << ' ' << mean << ' ' << a;
                for (long long a = 254 * b; a <= 257 * b; a += 1 + b / 16)
                    ASSERT_EQ(plain(n * mean * mean + a, n, mean, size), GreySpread(n * mean * mean + a, n, mean, size))
                        << n << ' ' << size << ' ' << mean << ' ' << a;
            }
    std::mt19937 rng(5);
    for (int i = 0; i < 20000; ++i) {
        const long long n = 2 + static_cast<long long>(rng() % 1300000);
        const int size = int(n + rng() % 4000);
        const long long mean = rng() % 256;
        const long long g2sum = n * mean * mean + static_cast<long long>(rng() % 1000) * (n - 1) * size / 500 + rng() % 7;
        ASSERT_EQ(plain(g2sum, n, mean, size), GreySpread(g2sum, n, mean, size)) << n << ' ' << size << ' ' << g2sum;
    }
}

// Every field the measurement writes, and the sizes the driver derives.
using DotFields = std::tuple<int, int, int, int, int, int, int, int, int, int, int, int, double, int, int>;

DotFields FieldsOf(const TDot &d)
{
    return {d.iarea, d.iedge, d.swp.X, d.swp.Y, d.MeanGray, d.StdGray, d.Slurp.X, d.Slurp.Y, d.Slurk.X,
            d.Slurk.Y, d.Slur, d.ID, d.roundness, d.fsize, d.fedge};
}

// The measurement of a list, one dot after the other and as one list
// (MeasureDots), against the plain measurement on a copy of the list and the
// map: counts, every field, the biggest dot the driver picks and the whole
// label map.
void ExpectListMatchesPlain(PDot list, const TBitmap &b, TWordMap &labels, int level, int channel)
{
    std::vector<PDot> dots;
    for (PDot d = list; d; d = d->next)
        dots.push_back(d);
    std::vector<TDot> copies;
    for (PDot d : dots)
        copies.push_back(*d);
    const std::vector<TDot> before = copies;
    auto plainCopy = CopyOf(labels);
    auto original = CopyOf(labels);
    std::vector<std::pair<int, int>> plainCounts;
    int plainBiggest = -1;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        int size = -1, edge = -1;
        PlainMeasureDot(&copies[i], b, plainCopy->m, level, channel, size, edge);
        SetMeasuredSize(&copies[i], size, edge, false);
        plainCounts.emplace_back(size, edge);
        if (plainBiggest < 0 || copies[i].fsize > copies[plainBiggest].fsize)
            plainBiggest = int(i);
    }
    for (std::size_t i = 0; i < dots.size(); ++i) {
        int size = -1, edge = -1;
        MeasureDot(dots[i], b, labels, level, channel, size, edge);
        SetMeasuredSize(dots[i], size, edge, false);
        ASSERT_EQ(plainCounts[i], std::make_pair(size, edge)) << "dot " << dots[i]->ID;
        ASSERT_EQ(FieldsOf(copies[i]), FieldsOf(*dots[i])) << "dot " << dots[i]->ID;
    }
    ASSERT_TRUE(SameMap(plainCopy->m, labels));
    std::memcpy(labels, original->m, sizeof(TWordMap));
    for (std::size_t i = 0; i < dots.size(); ++i)
        *dots[i] = before[i];
    std::size_t at = 0;
    MeasureDots(list, b, labels, level, channel, [&](PDot d, int size, int edge) {
        SetMeasuredSize(d, size, edge, false);
        ASSERT_EQ(d, dots[at]);
        EXPECT_EQ(plainCounts[at], std::make_pair(size, edge)) << "dot " << d->ID;
        EXPECT_EQ(FieldsOf(copies[at]), FieldsOf(*d)) << "dot " << d->ID;
        ++at;
    });
    ASSERT_EQ(at, dots.size());
    ASSERT_TRUE(SameMap(plainCopy->m, labels));
    // The driver's pass over the same list measures alike and picks the same biggest dot.
    if (&labels == &LabelMap && list == AllDots && level == 255 && channel == 0) {
        std::memcpy(LabelMap, plainCopy->m, sizeof(TWordMap));
        MeasureAllDots(b, 255, 0, false);
        ASSERT_TRUE(SameMap(plainCopy->m, LabelMap));
        ASSERT_EQ(BiggestDot, dots.empty() ? nullptr : dots[plainBiggest]);
        for (std::size_t i = 0; i < dots.size(); ++i)
            ASSERT_EQ(FieldsOf(copies[i]), FieldsOf(*dots[i])) << "dot " << dots[i]->ID;
    }
}

TEST_P(EquivalenceDotMeasure, ListsOfBenchmarkFramesAsInTheDrivers)
{
    // Detection with the enclosed dots of the closed search, and the
    // transmission driver's steps, where the background encloses every dot.
    for (bool open : {false, true})
        for (int period : {10, 40, 68}) {
            SCOPED_TRACE(testing::Message() << "period " << period << (open ? " open" : " closed"));
            const TBitmap frame = DetectOnBenchmarkFrame(period);
            if (open) {
                AllDots = RemoveSmallDots(AllDots, LabelMap, MinObjSize);
                MarkInnerDotsOpen(AllDots, LabelMap);
            } else
                MarkInnerDots(AllDots, LabelMap);
            ExpectListMatchesPlain(AllDots, frame, LabelMap, 255, 0);
            ExpectListMatchesPlain(AllDots, frame, LabelMap, 128, 2);
            ResetAnalysis();
        }
}

// Slanted stripes joined into ragged dots across the frame, with the long
// gaps in their rows that the outline scans cross, and the small dots the
// removal gave to them beyond their rectangles.
TEST_P(EquivalenceDotMeasure, ListsOfRaggedFramesAsInTheDrivers)
{
    struct Texture {
        int tw, th;
        std::vector<uint8_t> levels;
    };
    const Texture textures[] = {{29, 47, {32, 123, 96, 166, 36}},
                                {18, 16, {174, 170, 98, 24, 46, 184, 114, 107, 158, 146}}};
    for (const Texture &t : textures) {
        SCOPED_TRACE(t.tw);
        const TBitmap frame = kbench::TileFrame(640, 512, t.tw, t.th, t.levels);
        DetectOn(frame);
        AllDots = RemoveSmallDots(AllDots, LabelMap, MinObjSize);
        MarkInnerDotsOpen(AllDots, LabelMap);
        ExpectListMatchesPlain(AllDots, frame, LabelMap, 255, 0);
        ResetAnalysis();
    }
}

// Lists of ragged dots without inner dots, which a list's measurement walks
// only where their words lie: slanted and zig-zag stripes of several numbers
// across the map, against its sides, its first and last rows; thick ones
// with flagged words inside (enclosed edge words); words of a number far
// above, below and beside its rectangle; rectangles cut short by an image
// that ends inside them.
TEST_P(EquivalenceDotMeasure, ListsOfRaggedDotsWithoutInnerDots)
{
    std::mt19937 rng(20261217);
    auto heap = std::make_unique<HeapMap>();
    TWordMap &map = heap->m;
    const TBitmap full = RandomImage(rng, ImageWidth, ImageHeight);
    TBitmap cut = RandomImage(rng, 700, 600);
    struct Case {
        const char *what;
        int stripes, slope, thick, zigzag; // slope: columns per row, in eighths
        bool flags, strays, cutImage;
    };
    const Case cases[] = {
        {"thin slanted stripes", 40, 9, 2, 0, false, false, false},
        {"steep stripes with flags", 30, 3, 3, 0, true, false, false},
        {"thick stripes with flagged words inside", 12, 12, 9, 0, true, false, false},
        {"zig-zag stripes", 20, 10, 3, 300, true, false, false},
        {"words beyond the rectangles", 25, 9, 3, 0, true, true, false},
        {"an image ending inside the rectangles", 25, 9, 4, 120, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(map, 0, sizeof(TWordMap));
        std::vector<TDot> dots(std::size_t(c.stripes));
        const int base = 100 + int(rng() % 1000);
        for (int i = 0; i < c.stripes; ++i) {
            TDot &d = dots[std::size_t(i)];
            d.ID = uint16_t(base + i);
            d.Outrect = TRect{WordMapWidth, WordMapHeight, -1, -1};
            const int offset = -600 + i * (WordMapWidth + 600) / c.stripes;
            for (int y = 0; y < WordMapHeight; ++y) {
                const int bend = c.zigzag ? std::abs((y % (2 * c.zigzag)) - c.zigzag) : 0;
                const int xc = offset + y * c.slope / 8 + bend;
                for (int x = std::max(xc, 0); x < std::min(xc + c.thick, WordMapWidth); ++x) {
                    const bool rim = x == xc || x == xc + c.thick - 1 || rng() % 9 == 0;
                    map[x][y] = uint16_t(d.ID | (c.flags && rim ? uint16_t(1 + rng() % 3) << 14 : 0));
                    d.Outrect = TRect{std::min(d.Outrect.Left, x), std::min(d.Outrect.Top, y),
                                      std::max(d.Outrect.Right, x), std::max(d.Outrect.Bottom, y)};
                }
            }
        }
        if (c.strays)
            for (int k = 0; k < 400; ++k) {
                const TDot &d = dots[rng() % dots.size()];
                const int x = int(rng() % WordMapWidth), y = int(rng() % WordMapHeight);
                map[x][y] = uint16_t(d.ID | (rng() % 2 ? LabelEdgeMask : 0));
            }
        // Rectangles a little off their words now and then.
        for (TDot &d : dots)
            if (rng() % 4 == 0) {
                const int grow = int(rng() % 5) - 2;
                d.Outrect = TRect{d.Outrect.Left - grow, d.Outrect.Top - grow, d.Outrect.Right + grow,
                                  d.Outrect.Bottom + grow};
            }
        std::vector<TDot *> listed;
        for (TDot &d : dots)
            if (d.Outrect.Left <= d.Outrect.Right)
                listed.push_back(&d);
        for (std::size_t i = 0; i < listed.size(); ++i)
            listed[i]->next = i + 1 < listed.size() ? listed[i + 1] : nullptr;
        ASSERT_FALSE(listed.empty());
        const int level = int(rng() % 256), channel = int(rng() % 3);
        ExpectListMatchesPlain(listed[0], c.cutImage ? cut : full, map, level, channel);
    }
}

// Random maps of several dots: blocks of dot numbers over a background
// number, edge flags sprinkled, inner dots nested or shared by several dots,
// inner numbers of no listed dot, pixels outside their dot's rectangle,
// rectangles past the map and the image, images smaller than the map,
// repeated or zero numbers, a dot inside itself.
TEST_P(EquivalenceDotMeasure, ListsOnRandomMapsWithInnerDots)
{
    std::mt19937 rng(1213);
    // Images of the camera's size, and one beyond the map on both sides.
    TBitmap noise, large;
    noise.SetSize(ImageWidth, ImageHeight);
    large.SetSize(WordMapWidth + 5, WordMapHeight + 5);
    for (TBitmap *b : {&noise, &large})
        for (int y = 0; y < b->Height(); ++y) {
            uint8_t *row = b->ScanLine(y);
            for (int x = 0; x < 3 * b->Width(); ++x)
                row[x] = uint8_t(rng());
        }
    auto heap = std::make_unique<HeapMap>();
    TWordMap &map = heap->m;
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        std::memset(map, 0, sizeof(TWordMap));
        // The area the dots live in, often against a side of the map.
        const int aw = 8 + pick(round % 3 == 0 ? 200 : 70), ah = 8 + pick(70);
        const int ax = pick(3) == 0 ? 0 : pick(3) == 0 ? WordMapWidth - aw : pick(WordMapWidth - aw);
        const int ay = pick(3) == 0 ? 0 : pick(3) == 0 ? WordMapHeight - ah : pick(WordMapHeight - ah);
        const int count = 1 + pick(8);
        const int base = 1 + pick(MaxLabelID - 100);
        std::vector<TDot> dots(count + 2); // the last two are inner dots of no list
        for (int i = 0; i < count + 2; ++i)
            dots[i].ID = uint16_t(base + 2 * i);
        const int special = pick(12);
        if (special == 0)
            dots[pick(count)].ID = dots[pick(count)].ID; // maybe a repeated number
        if (special == 1)
            dots[pick(count)].ID = 0;
        // Background, then blocks of the numbers, then stray words.
        const uint16_t background = dots[0].ID;
        for (int x = ax; x < ax + aw; ++x)
            for (int y = ay; y < ay + ah; ++y)
                map[x][y] = background;
        std::vector<TRect> extent(count + 2, TRect{ax, ay, ax + aw - 1, ay + ah - 1});
        for (int i = 1; i < count + 2; ++i) {
            const int w = 1 + pick(aw), h = 1 + pick(ah);
            const int x0 = ax + pick(aw - w + 1), y0 = ay + pick(ah - h + 1);
            for (int x = x0; x < x0 + w; ++x)
                for (int y = y0; y < y0 + h; ++y)
                    map[x][y] = dots[i].ID;
            extent[i] = TRect{x0, y0, x0 + w - 1, y0 + h - 1};
        }
        for (int k = pick(20); k > 0; --k)
            map[ax + pick(aw)][ay + pick(ah)] = dots[pick(count + 2)].ID;
        for (int x = ax; x < ax + aw; ++x)
            for (int y = ay; y < ay + ah; ++y)
                if (pick(3) == 0)
                    map[x][y] |= uint16_t(1 + pick(3)) << 14;
        // Rectangles around the painted extent, sometimes cut short or past the map.
        for (int i = 0; i < count; ++i) {
            TRect r = extent[i];
            const int grow = pick(4) - 1;
            r = TRect{r.Left - grow, r.Top - grow, r.Right + grow, r.Bottom + grow};
            if (pick(4) == 0)
                r.Right = r.Left + pick(std::max(1, r.Right - r.Left + 1));
            if (pick(6) == 0)
                r = TRect{r.Left - 5, r.Top - 5, r.Right + 5, r.Bottom + 5};
            dots[i].Outrect = r;
        }
        // Inner dots: any of the later dots, the strays, shared and nested.
        std::vector<std::unique_ptr<TSDotList>> entries;
        for (int i = 0; i < count; ++i)
            for (int j = i + 1; j < count + 2; ++j)
                if (pick(i == 0 ? 2 : 4) == 0) {
                    entries.push_back(std::make_unique<TSDotList>());
                    entries.back()->aDot = &dots[j];
                    entries.back()->next = dots[i].InnerDots;
                    dots[i].InnerDots = entries.back().get();
                    if (pick(5) == 0) { // the same inner dot twice
                        entries.push_back(std::make_unique<TSDotList>(*entries.back()));
                        entries.back()->next = dots[i].InnerDots;
                        dots[i].InnerDots = entries.back().get();
                    }
                }
        if (special == 2) {
            entries.push_back(std::make_unique<TSDotList>());
            entries.back()->aDot = &dots[0];
            entries.back()->next = dots[0].InnerDots;
            dots[0].InnerDots = entries.back().get();
        }
        for (int i = 0; i + 1 < count; ++i)
            dots[i].next = &dots[i + 1];
        dots[count - 1].next = nullptr;
        // An image over the map, or ending inside the dots' area.
        const bool small = pick(3) == 0;
        TBitmap cut;
        if (small) {
            cut.SetSize(std::min(ax + pick(aw + 1), noise.Width()), std::min(ay + pick(ah + 1), noise.Height()));
            for (int y = 0; y < cut.Height(); ++y)
                std::memcpy(cut.ScanLine(y), noise.ScanLine(y), 3 * std::size_t(cut.Width()));
        }
        const TBitmap &b = small ? cut : pick(4) == 0 ? large : noise;
        const int levels[] = {255, -1, 300, pick(256), pick(256)};
        const int level = levels[pick(5)], channel = pick(3);
        ExpectListMatchesPlain(&dots[0], b, map, level, channel);
    }
}

// Small dots whose outline scans and cross walks read the words their
// counting pass read, and beyond them: flat, tall and one-word rectangles,
// words of the dot's number far outside its rectangle (where a steep or
// flat cross line runs), at the map's top rows, its sides and bottom, and
// images that end inside the rectangle.
TEST_P(EquivalenceDotMeasure, SmallDotsWalkedBeyondTheWordsTheyCounted)
{
    std::mt19937 rng(20261215);
    MapPair maps;
    TWordMap &plainMap = maps.plain, &fastMap = maps.fast;
    const TBitmap full = RandomImage(rng, ImageWidth, ImageHeight);
    const int id = 901, otherId = 902;
    struct Shape {
        int w, h;
    };
    for (const Shape s : {Shape{1, 1}, Shape{2, 1}, Shape{1, 2}, Shape{3, 2}, Shape{31, 1}, Shape{31, 3},
                          Shape{2, 30}, Shape{7, 7}, Shape{12, 5}, Shape{20, 61}})
        for (int top : {1, 2, 500, WordMapHeight - s.h - 1})
            for (int left : {0, 1, 640, WordMapWidth - s.w})
                for (int stray : {0, 5, 25}) {
                    SCOPED_TRACE(::testing::Message() << "w " << s.w << " h " << s.h << " top " << top << " left "
                                                      << left << " stray " << stray);
                    TDot dot;
                    dot.ID = uint16_t(id);
                    dot.Outrect = TRect{left, top, left + s.w - 1, top + s.h - 1};
                    auto word = [&](int x, int y) {
                        const bool in = x >= left && x < left + s.w && y >= top && y < top + s.h;
                        const unsigned pick = rng() % 100;
                        uint16_t v = in ? (pick < 75 ? id : pick < 90 ? otherId : 0)
                                        : (pick < unsigned(stray) ? id : pick < 40 ? otherId : 0);
                        if (v && rng() % 3 == 0)
                            v |= uint16_t(rng() % 4) << 14;
                        return v;
                    };
                    // Now and then an image that ends inside the rectangle.
                    const bool cut = rng() % 4 == 0;
                    const TBitmap b = cut ? RandomImage(rng, left + (s.w + 1) / 2, ImageHeight) : TBitmap();
                    const int level = int(rng() % 256), channel = int(rng() % 3);
                    const WindowOutcome o =
                        MeasureOnWindow(dot, cut ? b : full, plainMap, fastMap, word, level, channel, 40);
                    ASSERT_EQ(o.plain, o.fast);
                    ASSERT_TRUE(o.sameMap);
                }
}

} // namespace

KAVR_AT_EVERY_LEVEL(EquivalenceDotMeasure);
