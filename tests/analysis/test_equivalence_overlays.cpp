// The class, outline, FM and zoom overlays painted by the vector path against
// the plain reference path: every byte of the bitmap and every count the
// same. Frames: the benchmark halftones analysed for real, and a hand-made
// label map of many dots of varied shapes, random edge flags, dots inside
// dots and windows at the image's edges (the vector tail at the bottom).
// The class overlay also band by band into a picture that held another
// image, with its copy, at every level.
#include "AnalysedBenchFrame.h"
#include "Analyze.h"
#include "Analyze_Classes.h"
#include "Analyze_Dots.h"
#include "Analyze_Overlays.h"
#include "ImageBuilders.h"
#include "Myimage_Hist.h"
#include "mymath.h"
#include "test_classes_fixture.h"
#include "CpuLevel.h"
#include "cpu_levels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The first differing byte, or -1.
int64_t FirstDifference(const TBitmap &a, const TBitmap &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return 0;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), 3 * static_cast<size_t>(a.Width())) != 0)
            for (int i = 0; i < 3 * a.Width(); ++i)
                if (a.ScanLine(y)[i] != b.ScanLine(y)[i])
                    return static_cast<int64_t>(y) * 3 * a.Width() + i;
    return -1;
}

// One overlay painted at the level in force and at plain: the same bytes
// and the same counts.
template <class Paint> void ExpectSamePainting(const std::string &what, Paint paint)
{
    SCOPED_TRACE(what);
    TBitmap fast, plain;
    const std::vector<int64_t> fastCounts = paint(fast);
    std::vector<int64_t> plainCounts;
    {
        cpu::ScopedLimit limit(cpu::Level::Plain);
        plainCounts = paint(plain);
    }
    EXPECT_EQ(FirstDifference(fast, plain), -1);
    EXPECT_EQ(fastCounts, plainCounts);
}

// Every overlay of the list's first classes, with the counts each writes
// back, and the zooms of the first dots.
void ExpectSameAtPlain(const TBitmap &src, PSortedDotList classes, PDot dots)
{
    int n = 0;
    for (PSortedDotList c = classes; c && n < 4; c = c->next, ++n) {
        const std::string cls = "class " + std::to_string(n);
        for (int channel : {0, 1, 2})
            for (bool all : {true, false})
                ExpectSamePainting(cls + " channel " + std::to_string(channel) + (all ? " all" : " round"),
                                   [&](TBitmap &b) {
                                       DrawDotClass(src, b, LabelMap, c, nullptr, channel == 1, all,
                                                    channel == 2 ? 40 : -1, channel, 1);
                                       return std::vector<int64_t>{c->iarea};
                                   });
        ExpectSamePainting(cls + " outline", [&](TBitmap &b) {
            DrawDotClassOutline(src, b, LabelMap, c, nullptr, true, -1);
            return std::vector<int64_t>{c->iarea};
        });
        ExpectSamePainting(cls + " FM", [&](TBitmap &b) {
            const int fm = DrawFMResult(src, b, LabelMap, c, nullptr);
            return std::vector<int64_t>{fm, c->FMArea, c->edgelen};
        });
    }
    int k = 0;
    for (PDot d = dots; d && k < 60; d = d->next, ++k)
        ExpectSamePainting("zoom " + std::to_string(k), [&](TBitmap &b) {
            PaintDotZoom(src, b, LabelMap, d);
            return std::vector<int64_t>{d->area, d->edgelen};
        });
}

// At the processor's own level (the vector path where it has SSE2) against plain.
class EquivalenceOverlays : public testing::Test {
protected:
    void SetUp() override
    {
        if (!cpu::Has(cpu::Level::SSE2))
            GTEST_SKIP() << "no vector path at " << cpu::Name(cpu::Current());
        ResetAnalysis();
        XYRatio = 1.0;
        CurPixelPerInch = 15000;
        FMX = 1.4;
        FMY = 1.0;
    }
    void TearDown() override
    {
        ResetAnalysis();
    }
};

TEST_F(EquivalenceOverlays, BenchmarkFrames)
{
    for (const int period : {10, 40, 68}) {
        SCOPED_TRACE(period);
        const TBitmap frame = kbench::AnalyseBenchFrame(period);
        ASSERT_TRUE(AllDots);
        const classtest::ClassList classes(GroupDotsBySize(AllDots, 15, 30, 0, 0));
        if (period != 10) { // the fine frame's dots make no class: its zooms only
            ASSERT_TRUE(classes.list);
        }
        ExpectSameAtPlain(frame, classes.list, AllDots);
    }
}

// Many dots of random shapes (rectangles, discs, rings) with random edge
// flags on their words, several cut by the image's edges, over a random
// threshold map; with enclose, some enclosing others. Three classes over
// the dots.
struct HandMadeDots {
    std::deque<TDot> pool;
    std::deque<TSDotList> entries;
    std::vector<TDot *> dots;
    std::unique_ptr<classtest::ClassList> classes;
};

std::unique_ptr<HandMadeDots> MakeHandMadeDots(bool enclose)
{
    auto made = std::make_unique<HandMadeDots>();
    std::mt19937 rng(2112);
    for (int x = 0; x < WordMapWidth; ++x)
        for (int y = 0; y < WordMapHeight; ++y) {
            ThresholdMap[x][y] = static_cast<uint16_t>(rng());
            LabelMap[x][y] = (rng() % 7 == 0) ? static_cast<uint16_t>(9000 + rng() % 50) : 0;
        }
    auto flags = [&] {
        const unsigned r = rng() % 10;
        return r < 5 ? uint16_t{0} : r < 7 ? LabelDarkEdge : r < 9 ? LabelBrightEdge : LabelEdgeMask;
    };
    // A dot over the box: kind 0 a filled rectangle, 1 a disc, 2 a ring.
    auto dot = [&](uint16_t id, int l, int t, int r, int b, int kind) -> TDot & {
        TDot &d = made->pool.emplace_back();
        d.ID = id;
        d.closed = true;
        d.roundness = 1.0;
        d.Outrect = TRect{l, t, r, b};
        d.swp = TPoint{(l + r) / 2, (t + b) / 2};
        const double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0 + 0.5, ry = (b - t) / 2.0 + 0.5;
        for (int x = std::max(l, 0); x <= std::min(r, 1279); ++x)
            for (int y = std::max(t, 0); y <= std::min(b, 1023); ++y) {
                const double q = ((x - cx) / rx) * ((x - cx) / rx) + ((y - cy) / ry) * ((y - cy) / ry);
                if (kind == 0 || (kind == 1 && q <= 1) || (kind == 2 && q <= 1 && q >= 0.3))
                    LabelMap[x][y] = static_cast<uint16_t>(id | flags());
            }
        return d;
    };
    auto encloseIn = [&](TDot &outer, TDot &in) {
        TSDotList &e = made->entries.emplace_back();
        e.aDot = &in;
        e.isInner = true;
        e.next = outer.InnerDots;
        outer.InnerDots = &e;
    };
    uint16_t id = 1;
    for (int i = 0; i < 300; ++i) {
        const int w = 1 + static_cast<int>(rng() % 60), h = 1 + static_cast<int>(rng() % 60);
        int l = static_cast<int>(rng() % 1340) - 30, t = static_cast<int>(rng() % 1084) - 30;
        if (i % 25 == 0)
            t = 1023 - h + static_cast<int>(rng() % 3); // at or past the bottom
        TDot &d = dot(id++, l, t, l + w - 1, t + h - 1, static_cast<int>(rng() % 3));
        made->dots.push_back(&d);
        if (enclose && w > 12 && h > 12 && rng() % 2) {
            for (int k = 0; k < 1 + static_cast<int>(rng() % 3); ++k) {
                const int il = l + 3 + static_cast<int>(rng() % (w - 8)), it = t + 3 + static_cast<int>(rng() % (h - 8));
                TDot &in = dot(id++, il, it, std::min(il + 1 + static_cast<int>(rng() % 6), l + w - 2),
                               std::min(it + 1 + static_cast<int>(rng() % 6), t + h - 2), static_cast<int>(rng() % 2));
                encloseIn(d, in);
            }
        }
    }
    for (size_t i = 1; i < made->pool.size(); ++i)
        made->pool[i - 1].next = &made->pool[i];
    // The list's own entries are freed with it.
    PSortedDotList classes = nullptr, last = nullptr;
    for (int c = 0; c < 3; ++c) {
        auto *cls = new TSortedDotList;
        PDotList tail = nullptr;
        for (size_t i = c; i < made->dots.size(); i += 3) {
            auto *m = new TDotList;
            m->dots = made->dots[i];
            (tail ? tail->next : cls->dots) = m;
            tail = m;
            ++cls->Count;
        }
        cls->prev = last;
        (last ? last->next : classes) = cls;
        last = cls;
    }
    made->classes = std::make_unique<classtest::ClassList>(classes);
    return made;
}

TEST_F(EquivalenceOverlays, HandMadeDots)
{
    const TBitmap src = testsupport::MakeUniform(1280, 1024, RGB(90, 140, 200));
    const auto made = MakeHandMadeDots(true);
    ExpectSameAtPlain(src, made->classes->list, &made->pool[0]);
    // The measuring frame over the whole image for the FM overlay, too.
    MeasFrame = TRect{0, 0, 1280, 1024};
    BiggestDot = made->dots[0];
    ExpectSameAtPlain(src, made->classes->list, &made->pool[0]);
    BiggestDot = nullptr;
}

// ---- the class overlay band by band, at every level ----

// The class overlay at the level in force into a picture that held another
// image of its size, with a copy of that size and one of another size,
// against the plain reference into an empty bitmap: the same bytes in all
// three, the same figures written back. Also with an inverting pen left on
// the pictures' canvas, thin and wide (the lattice then inverts what it
// crosses, and draws wide lines).
void ExpectClassAsPlain(const TBitmap &src, PSortedDotList classes)
{
    int n = 0;
    for (PSortedDotList c = classes; c && n < 4; c = c->next, ++n)
        for (int channel : {0, 1, 2})
            for (bool all : {true, false})
                for (const int penWidth : {0, 1, 3}) {
                    if (penWidth > 0 && (channel != 0 || !all))
                        continue;
                    SCOPED_TRACE("class " + std::to_string(n) + " channel " + std::to_string(channel) +
                                 (all ? " all" : " round") + " pen " + std::to_string(penWidth));
                    // 0: the canvas's own pen; else an inverting one of that width.
                    const auto pen = [penWidth](TBitmap &b) {
                        if (penWidth == 0)
                            return;
                        b.Canvas().Pen.Width = penWidth;
                        b.Canvas().Pen.Style = penWidth > 1 ? psInsideFrame : psSolid;
                        b.Canvas().Pen.Mode = pmNot;
                    };
                    const bool positive = channel == 1;
                    const double period = channel == 2 ? 40 : -1;
                    TBitmap plain;
                    pen(plain);
                    {
                        cpu::ScopedLimit limit(cpu::Level::Plain);
                        DrawDotClass(src, plain, LabelMap, c, nullptr, positive, all, period, channel, 1);
                    }
                    const unsigned iarea = c->iarea;
                    const double alpha = c->alpha;
                    TBitmap held = testsupport::MakeUniform(src.Width(), src.Height(), RGB(1, 2, 3));
                    pen(held);
                    TBitmap copy = testsupport::MakeUniform(src.Width(), src.Height(), RGB(4, 5, 6));
                    TBitmap other(7, 5);
                    DrawDotClass(src, held, LabelMap, c, nullptr, positive, all, period, channel, 1, &copy);
                    EXPECT_EQ(FirstDifference(held, plain), -1);
                    EXPECT_EQ(FirstDifference(copy, plain), -1);
                    EXPECT_EQ(c->iarea, iarea);
                    EXPECT_EQ(c->alpha, alpha);
                    DrawDotClass(src, held, LabelMap, c, nullptr, positive, all, period, channel, 1, &other);
                    EXPECT_EQ(FirstDifference(other, plain), -1);
                }
}

struct EquivalenceClassOverlay : testlevels::LevelTest {
    void SetUp() override
    {
        testlevels::LevelTest::SetUp();
        ResetAnalysis();
        XYRatio = 1.0;
        CurPixelPerInch = 15000;
    }
    void TearDown() override
    {
        ResetAnalysis();
        testlevels::LevelTest::TearDown();
    }
};

// The benchmark halftones (members that enclose nothing, the lattice across
// every band) and the hand-made dots with and without enclosed dots.
TEST_P(EquivalenceClassOverlay, IntoAHeldPictureAndItsCopyAsPlain)
{
    for (const int period : {40, 68}) {
        SCOPED_TRACE(period);
        const TBitmap frame = kbench::AnalyseBenchFrame(period);
        const classtest::ClassList classes(GroupDotsBySize(AllDots, 15, 30, 0, 0));
        ASSERT_TRUE(classes.list);
        ExpectClassAsPlain(frame, classes.list);
    }
    const TBitmap src = testsupport::MakeUniform(1280, 1024, RGB(90, 140, 200));
    for (const bool enclose : {false, true}) {
        SCOPED_TRACE(enclose ? "hand-made, enclosing" : "hand-made");
        const auto made = MakeHandMadeDots(enclose);
        ExpectClassAsPlain(src, made->classes->list);
    }
}

KAVR_AT_EVERY_LEVEL(EquivalenceClassOverlay);

} // namespace
