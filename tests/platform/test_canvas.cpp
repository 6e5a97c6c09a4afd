/*
 * Checks the bitmap canvas's pixel rules: colour packing, lines that leave out their end point,
 * rectangles and ellipses that leave out their right and bottom edges, inverting pen modes, shapes
 * far larger or thinner than usual, fills and frames, text, copying and stretching without
 * smoothing, wide pens and polygons. Each test starts from a white bitmap and reads pixels through
 * Canvas().Pixels or counts them with countColour, so any pixel a primitive touches beyond its
 * rule shows up as a wrong count or colour.
 */
#include "Canvas.h"
#include "Graphics.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

namespace {

// Fills the whole bitmap with clWhite, giving the known background that the counts below rely on.
TBitmap white(int w, int h)
{
    TBitmap b(w, h);
    b.Canvas().Brush.Color = clWhite;
    b.Canvas().FillRect(Rect(0, 0, w, h));
    return b;
}

// Counts the pixels equal to c by reading each one through Pixels, row by row.
int countColour(TBitmap &b, TColor c)
{
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            n += b.Canvas().Pixels(x, y) == c;
    return n;
}

} // namespace

TEST(Canvas, PixelsPackRedLowAndStoreBlueFirst)
{
    TBitmap b = white(4, 3);
    TCanvas &c = b.Canvas();
    // Pixel 1 of a row starts at byte 3, at three bytes per pixel, so bytes 3, 4 and 5 hold blue
    // 50, green 100 and red 200.
    c.Pixels(1, 2) = RGB(200, 100, 50);
    EXPECT_EQ(b.ScanLine(2)[3], 50);  // blue byte first
    EXPECT_EQ(b.ScanLine(2)[5], 200); // red last
    EXPECT_EQ(TColor(c.Pixels(1, 2)), RGB(200, 100, 50));
    EXPECT_EQ(TColor(c.Pixels(4, 0)), -1); // outside
    c.Pixels(-1, 0) = clRed;              // ignored
}

TEST(Canvas, LineToLeavesOutTheEndPixel)
{
    struct Case {
        int x0, y0, x1, y1;
    } cases[] = {{1, 1, 8, 1}, {8, 1, 1, 1}, {2, 0, 2, 7}, {0, 0, 7, 7}, {7, 0, 0, 7}, {0, 2, 9, 5}, {3, 3, 3, 3}};
    // The black count is the longer of the two spans, for example 9 for (0,2) to (9,5); the
    // degenerate (3,3) case draws nothing, which is why its start is not checked.
    for (const Case &k : cases) {
        TBitmap b = white(10, 10);
        TCanvas &c = b.Canvas();
        c.Pen.Color = clBlack;
        c.MoveTo(k.x0, k.y0);
        c.LineTo(k.x1, k.y1);
        EXPECT_EQ(countColour(b, clBlack), std::max(std::abs(k.x1 - k.x0), std::abs(k.y1 - k.y0)))
            << k.x0 << "," << k.y0 << "->" << k.x1 << "," << k.y1;
        EXPECT_EQ(TColor(c.Pixels(k.x1, k.y1)), clWhite);
        if (k.x0 != k.x1 || k.y0 != k.y1) {
            EXPECT_EQ(TColor(c.Pixels(k.x0, k.y0)), clBlack);
        }
        EXPECT_EQ(c.PenPos, Point(k.x1, k.y1));
    }
}

TEST(Canvas, InvertingPensRestoreWhenDrawnTwice)
{
    for (TPenMode mode : {pmNot, pmXor, pmNotXor}) {
        TBitmap b(40, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 120; ++x)
                b.ScanLine(y)[x] = uint8_t(x * 7 + y * 13);
        const TBitmap before = b;
        TCanvas &c = b.Canvas();
        c.Pen.Mode = mode;
        c.Pen.Color = mode == pmXor ? clWhite : clBlack; // both invert
        // With a clear brush nothing is filled; a plain brush fill would not be undone by the
        // second pass.
        c.Brush.Style = bsClear;
        c.MoveTo(0, 0);
        c.LineTo(39, 29);
        c.Rectangle(5, 5, 30, 20);
        c.Ellipse(2, 3, 25, 28);
        EXPECT_NE(b.Image(), before.Image());
        const uint8_t *p = b.ScanLine(0), *q = before.ScanLine(0);
        // Inverting a byte gives its complement, and drawing it again gives the first value back.
        EXPECT_EQ(p[0], uint8_t(~q[0])) << mode; // the line's first pixel is inverted
        c.MoveTo(0, 0);
        c.LineTo(39, 29);
        c.Rectangle(5, 5, 30, 20);
        c.Ellipse(2, 3, 25, 28);
        EXPECT_EQ(b.Image(), before.Image()) << mode;
    }
}

TEST(Canvas, RectangleAndEllipseLeaveOutRightAndBottom)
{
    TBitmap b = white(12, 12);
    TCanvas &c = b.Canvas();
    c.Pen.Color = clRed;
    c.Brush.Color = clBlue;
    c.Rectangle(2, 3, 7, 9);
    EXPECT_EQ(TColor(c.Pixels(2, 3)), clRed);
    EXPECT_EQ(TColor(c.Pixels(6, 8)), clRed);  // last column and row inside the box
    EXPECT_EQ(TColor(c.Pixels(7, 5)), clWhite); // right edge excluded
    EXPECT_EQ(TColor(c.Pixels(4, 9)), clWhite); // bottom edge excluded
    EXPECT_EQ(TColor(c.Pixels(4, 5)), clBlue);  // filled with the brush
    // The frame covers columns 2 to 6 and rows 3 to 8: two rows of 5 and, between them, two
    // columns of 4, that is 18 red pixels.
    EXPECT_EQ(countColour(b, clRed), 2 * 5 + 2 * 4);

    TBitmap e = white(12, 12);
    TCanvas &ce = e.Canvas();
    ce.Brush.Color = clLime;
    // The box 0..10 puts the outline on columns and rows 0 to 9, so column 10 and row 10 stay
    // white.
    ce.Ellipse(0, 0, 10, 10);
    EXPECT_EQ(TColor(ce.Pixels(0, 5)), clBlack);
    EXPECT_EQ(TColor(ce.Pixels(9, 5)), clBlack);
    EXPECT_EQ(TColor(ce.Pixels(5, 9)), clBlack);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(TColor(ce.Pixels(10, i)), clWhite);
        EXPECT_EQ(TColor(ce.Pixels(i, 10)), clWhite);
    }
    EXPECT_EQ(TColor(ce.Pixels(5, 5)), clLime);
    EXPECT_EQ(TColor(ce.Pixels(0, 0)), clWhite);
}

// An ellipse far larger than the bitmap (a circle through three nearly
// collinear points) is drawn where it crosses the bitmap, as a small one is:
// its arc on the bitmap, its fill inside.
TEST(Canvas, AnEllipseFarLargerThanTheBitmapDrawsWhereItCrossesIt)
{
    constexpr int R = 30000;
    TBitmap b = white(100, 100);
    TCanvas &c = b.Canvas();
    c.Pen.Color = clRed;
    c.Brush.Color = clBlue;
    // Its top runs through row 50 across the whole bitmap.
    c.Ellipse(50 - R, 50, 50 + R, 50 + 2 * R);
    EXPECT_EQ(TColor(c.Pixels(50, 50)), clRed);
    EXPECT_EQ(TColor(c.Pixels(0, 50)), clRed);
    EXPECT_EQ(TColor(c.Pixels(50, 49)), clWhite);
    EXPECT_EQ(TColor(c.Pixels(50, 80)), clBlue);
    EXPECT_EQ(countColour(b, clWhite), 100 * 50);
    // A circle around the whole bitmap leaves it as it was.
    TBitmap around = white(100, 100);
    around.Canvas().Brush.Style = bsClear;
    // The outline lies far outside the bitmap and the clear brush fills nothing, so no pixel
    // changes.
    around.Canvas().Ellipse(50 - R, 50 - R, 50 + R, 50 + R);
    EXPECT_EQ(countColour(around, clWhite), 100 * 100);
}

// A box thinner than two pen widths is all frame, as the scale bar (two rows) needs.
TEST(Canvas, ThinRectanglesAreAllFrame)
{
    const struct {
        int w, h, pen;
    } cases[] = {{10, 2, 1}, {2, 10, 1}, {10, 3, 2}, {3, 3, 2}, {1, 1, 1}};
    for (const auto &k : cases) {
        TBitmap b = white(16, 16);
        TCanvas &c = b.Canvas();
        c.Pen.Color = clRed;
        c.Pen.Width = k.pen;
        c.Brush.Color = clBlue;
        c.Rectangle(2, 2, 2 + k.w, 2 + k.h);
        EXPECT_EQ(countColour(b, clRed), k.w * k.h) << k.w << "x" << k.h << " pen " << k.pen;
    }
}

TEST(Canvas, FillAndFrame)
{
    TBitmap b = white(10, 10);
    TCanvas &c = b.Canvas();
    c.Brush.Color = clNavy;
    // The right and bottom edges are left out: 3 × 2 = 6 pixels.
    c.FillRect(Rect(1, 1, 4, 3));
    EXPECT_EQ(countColour(b, clNavy), 6);
    c.Brush.Color = clMaroon;
    // A 4 × 4 outline: 16 pixels less the 2 × 2 inside, 12.
    c.FrameRect(Rect(5, 5, 9, 9));
    EXPECT_EQ(countColour(b, clMaroon), 12);
    c.Brush.Style = bsClear;
    c.FillRect(Rect(0, 0, 10, 10)); // clear brush paints nothing
    EXPECT_EQ(countColour(b, clNavy), 6);
}

TEST(Canvas, TextOutFillsItsBackgroundUnlessTheBrushIsClear)
{
    TBitmap b = white(200, 40);
    TCanvas &c = b.Canvas();
    c.Font.Name = "Arial";
    c.Font.SetSize(12);
    // 12 points give a height of -16, as 12 × 96 / 72 = 16, held negative.
    EXPECT_EQ(c.Font.Height(), -16);
    EXPECT_EQ(c.Font.Size(), 12);
    const int w = c.TextWidth("Dot 50.0%"), h = c.TextHeight("Dot 50.0%");
    EXPECT_GT(w, 40);
    EXPECT_GT(h, 12);
    EXPECT_LT(h, 25);
    c.Brush.Color = clYellow;
    c.Font.Color = clBlue;
    c.TextOut(5, 5, "Dot 50.0%");
    // TextOut moves the pen position to the end of the text.
    EXPECT_EQ(c.PenPos, Point(5 + w, 5));
    const int yellow = countColour(b, clYellow), blue = countColour(b, clBlue);
    EXPECT_GT(blue, 20);
    EXPECT_EQ(yellow + blue, w * h); // the box is background or glyph, nothing else (no smoothing)
    TBitmap t = white(200, 40);
    t.Canvas().Brush.Style = bsClear;
    t.Canvas().Font.Color = clBlue;
    t.Canvas().TextOut(5, 5, "Dot 50.0%");
    EXPECT_EQ(countColour(t, clBlue) + countColour(t, clWhite), 200 * 40);
    EXPECT_GT(countColour(t, clBlue), 20);
}

TEST(Canvas, DrawAndStretchWithoutSmoothing)
{
    TBitmap src(2, 2);
    src.Canvas().Pixels(0, 0) = clRed;
    src.Canvas().Pixels(1, 0) = clLime;
    src.Canvas().Pixels(0, 1) = clBlue;
    src.Canvas().Pixels(1, 1) = clWhite;
    TBitmap dst = white(10, 10);
    TCanvas &c = dst.Canvas();
    // Only the source's top-left pixel lands inside the 10 × 10 bitmap, at (9,9).
    c.Draw(9, 9, src); // clipped
    EXPECT_EQ(TColor(c.Pixels(9, 9)), clRed);
    // Each source pixel becomes a 2 × 2 block; the 5 red pixels are 4 from this block and 1 from
    // the Draw above.
    c.StretchDraw(Rect(0, 0, 4, 4), src);
    EXPECT_EQ(TColor(c.Pixels(1, 1)), clRed);
    EXPECT_EQ(TColor(c.Pixels(2, 1)), clLime);
    EXPECT_EQ(TColor(c.Pixels(1, 2)), clBlue);
    EXPECT_EQ(TColor(c.Pixels(3, 3)), clWhite);
    EXPECT_EQ(countColour(dst, clRed), 5);
    // A crop of the same canvas, overlapping itself.
    c.CopyRect(Rect(1, 1, 5, 5), c, Rect(0, 0, 4, 4));
    EXPECT_EQ(TColor(c.Pixels(1, 1)), clRed);
    EXPECT_EQ(TColor(c.Pixels(4, 4)), clWhite);
    EXPECT_EQ(TColor(c.Pixels(3, 2)), clLime);
}

TEST(Canvas, WidePensAndPolygons)
{
    TBitmap b = white(30, 30);
    TCanvas &c = b.Canvas();
    // A width of 5 on row 15 covers rows 13 to 17, so row 10 stays white.
    c.Pen.Width = 5;
    c.MoveTo(5, 15);
    c.LineTo(25, 15);
    EXPECT_EQ(TColor(c.Pixels(15, 13)), clBlack);
    EXPECT_EQ(TColor(c.Pixels(15, 17)), clBlack);
    EXPECT_EQ(TColor(c.Pixels(15, 10)), clWhite);
    TBitmap p = white(30, 30);
    TCanvas &cp = p.Canvas();
    cp.Brush.Color = clRed;
    // The brush fills the inside, and the default black pen draws the closed outline.
    cp.Polygon({Point(2, 2), Point(20, 2), Point(20, 20), Point(2, 20)});
    EXPECT_EQ(TColor(cp.Pixels(10, 10)), clRed);
    EXPECT_EQ(TColor(cp.Pixels(2, 10)), clBlack);
    EXPECT_EQ(TColor(cp.Pixels(20, 10)), clBlack); // closed outline reaches every vertex
    EXPECT_EQ(TColor(cp.Pixels(25, 10)), clWhite);
}
