// Lines that start or end far outside the bitmap: the part inside is the
// same as on a bitmap large enough to hold the whole line.
#include "Canvas.h"
#include "Graphics.h"

#include <gtest/gtest.h>

namespace {

TBitmap Patterned(int w, int h)
{
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 3 * w; ++x)
            b.ScanLine(y)[x] = uint8_t(x * 5 + y * 11);
    return b;
}

} // namespace

TEST(CanvasLinesOutside, InsidePartEqualsTheLineOnALargeBitmap)
{
    constexpr int W = 40, H = 30, Off = 400; // the small bitmap lies at (Off, Off) in the large one
    const struct {
        int x0, y0, x1, y1;
    } lines[] = {{-300, -200, 300, 250}, {300, 250, -300, -200}, {-350, 15, 390, 16},  {20, -300, 21, 330},
                 {350, -10, -20, 40},    {10, 10, 390, 300},     {-5, -300, -5, 300},  {60, -300, 60, 300},
                 {-300, 35, 300, 35},    {-300, 29, 300, 29},    {39, 330, 39, -330},  {-40, 70, 80, -50}};
    for (TPenStyle style : {psSolid, psDash, psDashDot})
        for (TPenMode mode : {pmCopy, pmNot})
            for (const auto &l : lines) {
                SCOPED_TRACE(testing::Message() << l.x0 << "," << l.y0 << "->" << l.x1 << "," << l.y1 << " style "
                                                << style << " mode " << mode);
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
                    ASSERT_TRUE(std::equal(small.ScanLine(y), small.ScanLine(y) + 3 * W,
                                           large.ScanLine(Off + y) + 3 * Off))
                        << "row " << y;
            }
}
