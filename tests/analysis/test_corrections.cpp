// Capture corrections and edge views.
#include "Analyze.h"
#include "BitmapCompare.h"
#include "Myimage_Corrections.h"
#include "SysUtils.h"
#include "test_dots_images.h"
#include <gtest/gtest.h>
#include <array>
#include <cstring>

using namespace testimg;

namespace {

// Equal inputs must come back as the same grey, and a zero in any one exposure must force the
// result to zero.
TEST(CombineExposures, EqualImagesGiveTheSameGreyAndZeroWins)
{
    TBitmap a(256, 2);
    for (int x = 0; x < 256; ++x) {
        SetPixel(a, x, 0, x, 7, 9); // only byte 0 counts
        SetGrey(a, x, 1, x);
    }
    TBitmap dest;
    CombineExposures(a, a, a, dest);
    for (int x = 0; x < 256; ++x) {
        ASSERT_EQ(GreyAt(dest, x, 0), x);
        // Byte 2 carries the same value even though the source's bytes 1 and 2 held 7 and 9 on
        // this row.
        ASSERT_EQ(dest.ScanLine(0)[3 * x + 2], x);
    }
    TBitmap b = Grey(2, 1, 27), c = Grey(2, 1, 64), d = Grey(2, 1, 8);
    // Only pixel 1 of c is zeroed, so pixel 0 still combines 8, 27 and 64.
    SetGrey(c, 1, 0, 0);
    CombineExposures(d, b, c, dest);
    EXPECT_EQ(GreyAt(dest, 0, 0), 24); // cube root of 8 x 27 x 64
    EXPECT_EQ(GreyAt(dest, 1, 0), 0);
}

TEST(FlatFieldCorrect, ScalesByTheWhiteReference)
{
    TBitmap src = Grey(4, 300, 100), white = Grey(4, 300, 100), dest = Grey(4, 300, 50);
    // Pixel 1 doubles the white so the source is scaled by one half, and pixel 2 tests a white of
    // zero.
    SetPixel(white, 1, 0, 200, 200, 200);
    SetPixel(white, 2, 0, 0, 0, 0);
    FlatFieldCorrect(src, dest, white, 0, 1, 0, 255);
    const uint8_t *p = dest.ScanLine(0);
    EXPECT_EQ(p[1], 255);          // source equal to white
    EXPECT_EQ(p[3 + 1], 128);      // 255 x 100 / 200 = 127.5, ties to even
    EXPECT_EQ(p[6 + 1], 100);      // white 0 keeps the source
    EXPECT_EQ(p[0], 50);           // Kind 0 keeps the other bytes
    // With these arguments all three bytes of pixel 0 are written, where the first call changed
    // only byte 1.
    FlatFieldCorrect(src, dest, white, 0, 2, 1, 255);
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 255);
    FlatFieldCorrect(src, dest, white, 0, 0, 2, 255);
    EXPECT_EQ(p[3 + 0], 128);
    EXPECT_EQ(p[3 + 1], 128);
    // Gain row 1, channel 2: target = white at row 255 (100) x 1.4.
    FlatFieldCorrect(src, dest, white, 0, 2, 0, 1);
    EXPECT_EQ(p[2], 140);
    // A first argument of 3 lies outside the accepted range.
    EXPECT_THROW(FlatFieldCorrect(src, dest, white, 3, 0, 0, 255), ERangeError);
}

TEST(ElastomerCorrect, DensityOfTheLevelledValue)
{
    const TBitmap bright = Grey(200, 100, 255), black = Grey(200, 100, 0);
    TBitmap dest = Grey(200, 100, 9);
    uint8_t maxOut = 0, minOut = 0;
    int contrast = 0;
    const int r = ElastomerCorrect(bright, dest, 1, 1, 0, maxOut, minOut, contrast);
    EXPECT_EQ(r, MeanThreshold);
    // Row 0: round(0.9 x 255) - 20 = 210, density -log10(210 / 256) x 255.
    EXPECT_EQ(dest.ScanLine(0)[1], 22);
    EXPECT_EQ(dest.ScanLine(0)[0], 9);
    // Row 50: round(1.15 x 255) - 20 = 273, above 256: density 0.
    EXPECT_EQ(dest.ScanLine(50)[1], 0);
    // minOut comes from the clipped rows near row 50, and maxOut from row 0, which no other row
    // exceeds.
    EXPECT_EQ(minOut, 0);
    EXPECT_EQ(maxOut, 22);
    // A positive offset is taken relative to the mean threshold.
    EXPECT_EQ(ElastomerCorrect(black, dest, 1, 3, 120, maxOut, minOut, contrast), 120);
    // With the fourth argument 3, every byte of the pixel is written, where argument 1 wrote only
    // byte 1 and left byte 0 at 9.
    ElastomerCorrect(black, dest, 1, 3, 0, maxOut, minOut, contrast);
    const uint8_t *p = dest.ScanLine(10);
    EXPECT_EQ(p[0], 255); // at most 255 for a level at or below 0
    EXPECT_EQ(p[2], 255);
}

TEST(EdgeViews, EdgeFlagsAndPaintedDots)
{
    ResetAnalysis();
    TBitmap src = Grey(20, 20, 100), dest;
    // With no edge flags in LabelMap, the view is a plain copy of the source.
    ShowEdgeFlags(src, dest, LabelMap);
    EXPECT_TRUE(SamePixels(src, dest));

    // Each flag on dot 5 picks a colour (bytes in blue, green, red order), while a bare number, as
    // at column 4, keeps the grey.
    LabelMap[1][1] = LabelDarkEdge | 5;
    LabelMap[2][1] = LabelBrightEdge | 5;
    LabelMap[3][1] = LabelEdgeMask | 5;
    LabelMap[4][1] = 5;
    LabelMap[5][1] = 6;
    ShowEdgeFlags(src, dest, LabelMap);
    const uint8_t *p = dest.ScanLine(1);
    EXPECT_EQ((std::array<int, 3>{p[3], p[4], p[5]}), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ((std::array<int, 3>{p[6], p[7], p[8]}), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ((std::array<int, 3>{p[9], p[10], p[11]}), (std::array<int, 3>{0, 255, 255}));
    EXPECT_EQ(p[12], 100);

    TDot dot;
    dot.ID = 5;
    dot.Outrect = TRect{0, 0, 6, 2};
    TBitmap img = src;
    // A null dot leaves the image untouched.
    PaintDotWithEdges(img, nullptr, LabelMap, 1, 2, 3);
    EXPECT_TRUE(SamePixels(img, src));
    // The colour arguments land in reverse byte order, and column 5, which holds dot 6's number
    // inside dot 5's rectangle, stays grey.
    PaintDotPixels(img, &dot, LabelMap, 10, 20, 30);
    p = img.ScanLine(1);
    EXPECT_EQ((std::array<int, 3>{p[3], p[4], p[5]}), (std::array<int, 3>{30, 20, 10}));
    EXPECT_EQ((std::array<int, 3>{p[15], p[16], p[17]}), (std::array<int, 3>{100, 100, 100}));
    PaintDotWithEdges(img, &dot, LabelMap, 10, 20, 30);
    EXPECT_EQ((std::array<int, 3>{p[3], p[4], p[5]}), (std::array<int, 3>{0, 0, 255}));    // one flag: red
    EXPECT_EQ((std::array<int, 3>{p[9], p[10], p[11]}), (std::array<int, 3>{255, 0, 255})); // both: magenta
    EXPECT_EQ((std::array<int, 3>{p[12], p[13], p[14]}), (std::array<int, 3>{30, 20, 10})); // interior
    // The reset clears LabelMap, so later tests start without these flags, as this test's first
    // check relied on.
    ResetAnalysis();
}

} // namespace
