// Lines that start or end far outside the bitmap: the pixels inside are the
// same as on a bitmap large enough to hold the whole line; and lines drawn
// band by band of rows.
#include "Canvas.h"
#include "Graphics.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

constexpr int W = 40, H = 30, Off = 400; // the small bitmap lies at (Off, Off) in the large one

struct Line {
    int x0, y0, x1, y1;
};

// The line on the small bitmap and on the large one; false where the small
// bitmap's pixels differ from the large one's.
::testing::AssertionResult SameInside(const Line &l, TPenStyle style, TPenMode mode);

TBitmap Patterned(int w, int h)
{
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 3 * w; ++x)
            b.ScanLine(y)[x] = uint8_t(x * 5 + y * 11);
    return b;
}

::testing::AssertionResult SameInside(const Line &l, TPenStyle style, TPenMode mode)
{
    TBitmap small = Patterned(W, H);
    TBitmap large(2 * Off, 2 * Off);
    for (int y = 0; y < H; ++y)
        std::copy_n(small.ScanLine(y), 3 * W, large.ScanLine(Off + y) + 3 * Off);
    for (TBitmap *b : {&small, &large}) {
        const int o = b == &large ? Off : 0;
        TCanvas &c = b->Canvas();
        c.Pen.Color = RGB(250, 20, 90);
        c.Pen.Style = style;
        c.Pen.Mode = mode;
        c.MoveTo(l.x0 + o, l.y0 + o);
        c.LineTo(l.x1 + o, l.y1 + o);
    }
    for (int y = 0; y < H; ++y)
        if (!std::equal(small.ScanLine(y), small.ScanLine(y) + 3 * W, large.ScanLine(Off + y) + 3 * Off))
            return ::testing::AssertionFailure() << l.x0 << "," << l.y0 << "->" << l.x1 << "," << l.y1 << " style "
                                                 << style << " mode " << mode << ": row " << y;
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(CanvasLinesOutside, InsidePartEqualsTheLineOnALargeBitmap)
{
    const Line lines[] = {{-300, -200, 300, 250}, {300, 250, -300, -200}, {-350, 15, 390, 16},  {20, -300, 21, 330},
                 {350, -10, -20, 40},    {10, 10, 390, 300},     {-5, -300, -5, 300},  {60, -300, 60, 300},
                 {-300, 35, 300, 35},    {-300, 29, 300, 29},    {39, 330, 39, -330},  {-40, 70, 80, -50},
                 {-200, -200, 200, 200}, {-200, -199, 200, 200}, {250, -210, -150, 190}, {-300, -7, 300, 40},
                 {-7, -300, 40, 300},    {310, 31, -290, -2},    {33, 310, -1, -290},  {-100, 60, 60, -100},
                 {-390, -20, 390, 60},   {45, -100, -45, 100},   {-60, 12, 5, 13},     {20, -60, 21, 5}};
    for (TPenStyle style : {psSolid, psDash, psDashDot})
        for (TPenMode mode : {pmCopy, pmNot})
            for (const Line &l : lines)
                ASSERT_TRUE(SameInside(l, style, mode));
}

// Many lines of every slope, from and to points around the bitmap.
TEST(CanvasLinesOutside, ManyLinesAroundTheBitmap)
{
    uint32_t seed = 12345;
    const auto next = [&seed](int lo, int hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + int((seed >> 8) % uint32_t(hi - lo + 1));
    };
    for (int i = 0; i < 600; ++i) {
        const Line l{next(-350, 390), next(-350, 380), next(-350, 390), next(-350, 380)};
        ASSERT_TRUE(SameInside(l, i % 3 == 0 ? psDashDot : psSolid, pmCopy));
    }
}

// A line drawn once per band of rows (SetLineRows) leaves the pixels the
// line drawn whole leaves, whatever the bands' height, style and mode; the
// rows outside the band stay as they were.
TEST(CanvasLinesOutside, LinesDrawnBandByBandEqualTheLineDrawnWhole)
{
    uint32_t seed = 777;
    const auto next = [&seed](int lo, int hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + int((seed >> 8) % uint32_t(hi - lo + 1));
    };
    std::vector<Line> lines = {{-300, -200, 300, 250}, {300, 250, -300, -200}, {-350, 15, 390, 16}, {20, -300, 21, 330},
                               {5, 3, 30, 3},          {5, 3, 5, 25},          {39, 29, 0, 0},      {10, 31, 12, -1}};
    for (int i = 0; i < 200; ++i)
        lines.push_back(Line{next(-60, 100), next(-60, 90), next(-60, 100), next(-60, 90)});
    for (TPenStyle style : {psSolid, psDash})
        for (TPenMode mode : {pmCopy, pmNot})
            for (int band : {1, 7, 13, H}) {
                SCOPED_TRACE(testing::Message() << "style " << style << " mode " << mode << " band " << band);
                TBitmap whole = Patterned(W, H), banded = Patterned(W, H);
                for (TBitmap *b : {&whole, &banded}) {
                    b->Canvas().Pen.Style = style;
                    b->Canvas().Pen.Mode = mode;
                    b->Canvas().Pen.Color = RGB(250, 20, 90);
                }
                for (const Line &l : lines) {
                    whole.Canvas().MoveTo(l.x0, l.y0);
                    whole.Canvas().LineTo(l.x1, l.y1);
                }
                TCanvas &c = banded.Canvas();
                for (int top = 0; top < H; top += band) {
                    const TBitmap before = banded;
                    c.SetLineRows(top, top + band);
                    for (const Line &l : lines) {
                        c.MoveTo(l.x0, l.y0);
                        c.LineTo(l.x1, l.y1);
                    }
                    for (int y = 0; y < H; ++y) {
                        if (y >= top && y < top + band)
                            continue;
                        ASSERT_TRUE(std::equal(banded.ScanLine(y), banded.ScanLine(y) + 3 * W, before.ScanLine(y)))
                            << "row " << y << " outside the band from " << top;
                    }
                }
                c.SetLineRows(0, INT_MAX);
                for (int y = 0; y < H; ++y)
                    ASSERT_TRUE(std::equal(whole.ScanLine(y), whole.ScanLine(y) + 3 * W, banded.ScanLine(y))) << "row " << y;
            }
}

// Lines draws what the same segments drawn one after the other with MoveTo
// and LineTo draw, also band by band, with every pen, four or eight lines at
// once; the pen ends at the last segment's end.
TEST(CanvasLinesOutside, LinesDrawsWhatTheSegmentsOneByOneDraw)
{
    // Eight at once needs AVX2.
    std::vector<bool> ways = {false};
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2"))
        ways.push_back(true);
#endif
    uint32_t seed = 4242;
    const auto next = [&seed](int lo, int hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + int((seed >> 8) % uint32_t(hi - lo + 1));
    };
    std::vector<std::pair<TPoint, TPoint>> segments = {{{5, 5}, {5, 5}}, {{-10, 3}, {60, 3}}, {{3, 40}, {3, -9}},
                                                       {{-100, -5}, {-5, 100}}, {{45, -2}, {-3, 33}}};
    for (int i = 0; i < 150; ++i)
        segments.push_back({{next(-60, 100), next(-60, 90)}, {next(-60, 100), next(-60, 90)}});
    struct Pen {
        TPenStyle style;
        TPenMode mode;
        int width;
    };
    for (const Pen pen : {Pen{psSolid, pmCopy, 1}, Pen{psInsideFrame, pmCopy, 3}, Pen{psSolid, pmNot, 1},
                          Pen{psDash, pmCopy, 1}, Pen{psSolid, pmCopy, 3}, Pen{psClear, pmCopy, 1}})
        for (const int band : {H, 9})
            for (const bool eight : ways) {
                SCOPED_TRACE(testing::Message() << "style " << pen.style << " mode " << pen.mode << " width "
                                                << pen.width << " band " << band << " eight " << eight);
                TBitmap one = Patterned(W, H), all = Patterned(W, H);
                for (TBitmap *b : {&one, &all}) {
                    b->Canvas().Pen.Style = pen.style;
                    b->Canvas().Pen.Mode = pen.mode;
                    b->Canvas().Pen.Width = pen.width;
                    b->Canvas().Pen.Color = RGB(250, 20, 90);
                }
                for (int top = 0; top < H; top += band) {
                    one.Canvas().SetLineRows(top, top + band);
                    all.Canvas().SetLineRows(top, top + band);
                    for (const auto &[a, b] : segments) {
                        one.Canvas().MoveTo(a.X, a.Y);
                        one.Canvas().LineTo(b.X, b.Y);
                    }
                    all.Canvas().Lines(segments, eight);
                }
                EXPECT_EQ(all.Canvas().PenPos.X, segments.back().second.X);
                EXPECT_EQ(all.Canvas().PenPos.Y, segments.back().second.Y);
                for (int y = 0; y < H; ++y)
                    ASSERT_TRUE(std::equal(one.ScanLine(y), one.ScanLine(y) + 3 * W, all.ScanLine(y))) << "row " << y;
            }
}
