/*
 * Google Test cases pin down the basic image routines: file loading and PNG saving, rectangle
 * means, channel copy and inversion, resolution scaling, square transposition, rotation and
 * threefold zoom. Each test builds small bitmaps with the shared helpers, runs one routine and
 * compares every byte, read with At, against a plain loop or a worked value. Differences counts
 * differing pixels inside and outside an inclusive rectangle, so a check covers both the written
 * area and what lies beyond it.
 */
#include "Myimage_Basic.h"
#include "SysUtils.h"
#include "test_myimage_util.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace myimage_test;

namespace {

// Red grows by 10 per column and green by 20 per row while blue stays 7, so after a stretch each
// pixel's bytes tell which source column and row it came from; for 4 x 2 the largest values are
// red 30 and green 20.
QImage PngPattern(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(10 * x, 20 * y, 7));
    return img;
}

} // namespace

TEST(MyimageFiles, PngExtensionInAnyCaseIsStretchedIntoTheBitmap)
{
    QTemporaryDir dir;
    for (const char *name : {"a.png", "b.PNG", "c.Png"}) {
        const QString path = dir.filePath(name);
        ASSERT_TRUE(PngPattern(4, 2).save(path, "PNG"));
        // The target already has 8 x 6 pixels, so the 4 x 2 PNG is stretched to fill it instead of
        // replacing its size.
        TBitmap bmp = Gray(8, 6, 0);
        LoadImageFile(bmp, path);
        EXPECT_EQ(bmp.Width(), 8);
        EXPECT_EQ(bmp.Height(), 6);
        // Each source pixel covers a 2 x 3 block; red (byte 2) = 10 x column.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                EXPECT_EQ(At(bmp, x, y, 2), 10 * (x / 2)) << name;
                EXPECT_EQ(At(bmp, x, y, 1), 20 * (y / 3)) << name;
                EXPECT_EQ(At(bmp, x, y, 0), 7) << name;
            }
        // A bitmap without pixels has nothing to stretch into: it takes the PNG as it is.
        TBitmap fresh;
        LoadImageFile(fresh, path);
        ASSERT_EQ(fresh.Width(), 4) << name;
        ASSERT_EQ(fresh.Height(), 2) << name;
        EXPECT_EQ(At(fresh, 3, 1, 2), 30) << name;
        EXPECT_EQ(At(fresh, 3, 1, 1), 20) << name;
    }
}

TEST(MyimageFiles, LastExtensionDecidesSoPngBmpLoadsAsBitmap)
{
    QTemporaryDir dir;
    // The name contains .PNG but ends in .bmp and the file holds a bitmap, so only the final
    // extension may choose the loader.
    const QString path = dir.filePath("frame.PNG.bmp");
    Noise(5, 3, 1).SaveToFile(path);
    TBitmap bmp = Gray(8, 6, 0);
    LoadImageFile(bmp, path);
    EXPECT_EQ(bmp.Width(), 5); // the bitmap's own loader takes the file's size
    EXPECT_EQ(bmp.Height(), 3);
}

TEST(MyimageFiles, BadPngRaisesAndKeepsBitmap)
{
    QTemporaryDir dir;
    TBitmap bmp = Gray(4, 4, 9);
    EXPECT_THROW(LoadPngIntoBitmap(bmp, dir.filePath("missing.png")), EFOpenError);
    QFile f(dir.filePath("bad.png"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A real PNG signature followed by junk makes the file pass as a PNG, so it is the decoding
    // that fails, not the opening.
    f.write("\x89PNG\r\n\x1a\n garbage");
    f.close();
    EXPECT_THROW(LoadImageFile(bmp, f.fileName()), EInvalidGraphic);
    EXPECT_EQ(At(bmp, 3, 3), 9);
}

TEST(MyimageFiles, PngRoundTripsEveryByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.png");
    const TBitmap src = Noise(13, 7, 2);
    SaveBitmapAsPng(src, path);
    TBitmap back(13, 7);
    LoadImageFile(back, path);
    EXPECT_EQ(Differences(src, back, 0, 0, 12, 6).inside, 0);
    EXPECT_THROW(SaveBitmapAsPng(src, dir.filePath("no/such/dir/x.png")), EFCreateError);
}

TEST(MyimageMeans, RectanglesClipAndRoundToEven)
{
    // Row 0 holds grays 1, 2 and 3 and a coloured pixel whose bytes 1 and 2 are 40 and 230; the
    // gray mean counts that pixel as 20, as the last case shows. Rows 1 and 2 stay 0.
    TBitmap bmp = Gray(4, 3, 0);
    SetGray(bmp, 0, 0, 1);
    SetGray(bmp, 1, 0, 2);
    SetGray(bmp, 2, 0, 3);
    Set(bmp, 3, 0, 20, 40, 230);
    struct Case {
        TRect r;
        int expected;
    } cases[] = {
        {Rect(-20, 0, -5, 2), 0},       // wholly left: empty
        {Rect(10, 0, 20, 2), 0},        // wholly right
        {Rect(0, 0, 0, 0), 1},          // one pixel, edges inclusive
        {Rect(0, 0, 1, 0), 2},          // 1.5 -> 2
        {Rect(1, 0, 2, 0), 2},          // 2.5 -> 2 (ties to even)
        {Rect(-5, -5, 100, 0), 6},      // (1 + 2 + 3 + 20) / 4 = 6.5 -> 6
    };
    // Rect takes left, top, right and bottom with both edges inclusive, and a rectangle that clips
    // to nothing gives 0.
    for (const Case &c : cases)
        EXPECT_EQ(MeanGrayInRect(bmp, c.r), c.expected) << c.r.Left << "," << c.r.Right;

    TRect r = Rect(-3, -1, 99, 99);
    ClipRectToBitmap(bmp, r);
    EXPECT_EQ(r, Rect(0, 0, 3, 2));

    EXPECT_EQ(MeanChannelInRect(bmp, Rect(3, 0, 3, 0), 2), 230);
    EXPECT_EQ(MeanChannelInRect(bmp, Rect(3, 0, 3, 0), 1), 40);
    EXPECT_THROW(MeanChannelInRect(bmp, Rect(0, 0, 3, 0), 3), ERangeError);
}

TEST(MyimageMeans, RangeMeanIgnoresTheLimitsThemselves)
{
    TBitmap bmp = Gray(4, 1, 20);
    SetGray(bmp, 1, 0, 230);
    SetGray(bmp, 2, 0, 100);
    SetGray(bmp, 3, 0, 101);
    // Pixels equal to either limit are skipped: of 20, 230, 100 and 101 only the last two count.
    EXPECT_EQ(MeanGrayInRange(bmp, Rect(0, 0, 3, 0), 20, 230), 100); // 100.5 -> 100
    EXPECT_EQ(MeanGrayInRange(bmp, Rect(0, 0, 1, 0), 20, 230), 0);
}

TEST(MyimageChannels, CopyChannelAndInvert)
{
    const TBitmap src = Noise(9, 5, 3);
    TBitmap dst = Noise(9, 5, 4);
    const TBitmap before = dst;
    CopyChannel(src, dst, 1);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(At(dst, x, y, 1), At(src, x, y, 1));
            EXPECT_EQ(At(dst, x, y, 0), At(before, x, y, 0));
            EXPECT_EQ(At(dst, x, y, 2), At(before, x, y, 2));
        }
    EXPECT_THROW(CopyChannel(src, dst, 3), ERangeError);
    EXPECT_THROW(CopyChannel(Gray(4, 4, 0), dst, 0), ERangeError); // source smaller

    TBitmap inv(9, 5);
    InvertImage(src, inv);
    TBitmap again = inv;
    // Inverting the inverted copy in place must give back every source byte, which checks the
    // in-place form against the two-bitmap one.
    InvertImageInPlace(again);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(At(inv, x, y, k), 255 - At(src, x, y, k));
                EXPECT_EQ(At(again, x, y, k), At(src, x, y, k));
            }
}

TEST(MyimageScale, ResolutionScalesBothSidesOrCopies)
{
    const TBitmap src = Noise(10, 6, 5);
    TBitmap half = Gray(20, 20, 1);
    // The 20 x 20 destination is resized to half the source, 5 x 3, by taking every second pixel.
    ScaleToResolution(src, half, 25400);
    ASSERT_EQ(half.Width(), 5);
    ASSERT_EQ(half.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(At(half, x, y, k), At(src, 2 * x, 2 * y, k)); // no smoothing

    TBitmap copy(2, 2);
    ScaleToResolution(src, copy, 0);
    EXPECT_EQ(copy.Width(), 10);
    EXPECT_EQ(Differences(copy, src, 0, 0, 9, 5).inside, 0);

    // A destination smaller than the result: new pixels come from the resize (black).
    TBitmap small = Gray(4, 4, 77);
    ScaleToResolution(src, small, 6350); // doubles to 20 x 12
    ASSERT_EQ(small.Width(), 20);
    ASSERT_EQ(small.Height(), 12);
    EXPECT_TRUE(SamePixel(small, src, 0, 0));
    EXPECT_EQ(At(small, 10, 10), 0);
}

TEST(MyimageTranspose, MatchesPlainDefinitionAndWritesOnlyTheSquare)
{
    const TBitmap src = Noise(12, 12, 6);
    for (bool turn : {false, true})
        for (bool inverted : {false, true}) {
            TBitmap dst = Gray(7, 7, 33);
            const TBitmap before = dst;
            if (inverted)
                TransposeSquareInverted(src, dst, 2, 3, 5, turn);
            else
                TransposeSquare(src, dst, 2, 3, 5, turn);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 5; ++x)
                    for (int k = 0; k < 3; ++k) {
                        // Destination (x, y) takes source column 2 + y and row 3 + 1 + x, so the
                        // rows read start one below the given row; turn reverses the destination
                        // rows, sending y to 4 - y.
                        const int v = At(src, 2 + y, 3 + 1 + x, k);
                        EXPECT_EQ(At(dst, x, turn ? 4 - y : y, k), inverted ? 255 - v : v);
                    }
            EXPECT_EQ(Differences(dst, before, 0, 0, 4, 4).outside, 0);
        }
}

TEST(MyimageTranspose, FullSquareAndMissingSourceRows)
{
    const TBitmap src = Noise(40, 41, 7);
    TBitmap dst = Gray(40, 40, 33);
    TransposeSquare(src, dst, 0, 0, 40, false);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(At(dst, x, y, 2), At(src, y, x + 1, 2));

    // Source rows beyond the bottom: those destination columns keep their content.
    TBitmap part = Gray(10, 10, 33);
    const TBitmap shortSrc = Noise(10, 8, 8);
    // The square reads source rows 3 to 12, but only rows 3 to 7 exist, so destination columns 0
    // to 4 are written and 5 to 9 keep 33.
    TransposeSquare(shortSrc, part, 0, 2, 10, false);
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 10; ++y)
            EXPECT_EQ(At(part, x, y, 1), At(shortSrc, y, 3 + x, 1));
    for (int x = 5; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            EXPECT_EQ(At(part, x, y), 33);
    TBitmap inv = Gray(10, 10, 33);
    // The inverted variant raises on the same short source instead, and leaves the destination
    // unchanged.
    EXPECT_THROW(TransposeSquareInverted(Noise(10, 8, 8), inv, 0, 2, 10, false), ERangeError);
    EXPECT_EQ(At(inv, 0, 0), 33);
    EXPECT_THROW(TransposeSquare(src, dst, 35, 0, 10, false), ERangeError); // columns outside
}

TEST(MyimageRotate, AngleZeroCopiesInnerAreaInsideAFillFrame)
{
    const TBitmap src = Noise(9, 7, 9);
    for (TPoint c : {Point(4, 3), Point(0, 0), Point(100, -50)}) {
        TBitmap dst = Gray(9, 7, 1);
        // The fill colour lands with its low byte in byte 0 and its high byte in byte 2; with
        // angle 0 the centre does not matter, even when it lies outside the image.
        RotateImage(src, dst, c.X, c.Y, 0.0, 0x0A0B0C);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) {
                if (x == 0 || y == 0 || x == 8 || y == 6) {
                    EXPECT_EQ(At(dst, x, y, 0), 0x0C);
                    EXPECT_EQ(At(dst, x, y, 1), 0x0B);
                    EXPECT_EQ(At(dst, x, y, 2), 0x0A);
                } else {
                    EXPECT_TRUE(SamePixel(dst, src, x, y));
                }
            }
    }
}

TEST(MyimageRotate, QuarterTurnTakesRoundedAndClampedSourcePositions)
{
    const TBitmap src = Noise(11, 9, 10);
    TBitmap dst(11, 9);
    const double a = std::acos(-1.0) / 2;
    // Each inner pixel reads the source at its offset from (5, 4), rotated and rounded, clamped to
    // columns 1 to 9 and rows 1 to 7; for (1, 1) that gives sx = 8 and sy = 0, which clamps to 1.
    RotateImage(src, dst, 5, 4, a, 0);
    for (int y = 1; y <= 7; ++y)
        for (int x = 1; x <= 9; ++x) {
            int sx = 5 + int(std::nearbyint((x - 5) * std::cos(a) - (y - 4) * std::sin(a)));
            int sy = 4 + int(std::nearbyint((x - 5) * std::sin(a) + (y - 4) * std::cos(a)));
            sx = std::min(std::max(sx, 1), 9);
            sy = std::min(std::max(sy, 1), 7);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(At(dst, x, y, k), At(src, sx, sy, k));
        }
}

TEST(MyimageZoom, MatchesBlockTableAndKeepsTheFrame)
{
    const TBitmap src = Noise(6, 5, 11);
    TBitmap dst = Gray(18, 15, 3);
    // Source pixel (x, y) becomes the 3 x 3 block centred at (3x, 3y), worked out in integer
    // division: with P = 100 and all neighbours 0, edges give 90 and corners 500 / 8 = 62.
    ZoomImage3x(src, dst);
    auto g = [&](int x, int y) { return int(At(src, x, y)); };
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 4; ++x) {
            const int P = g(x, y);
            const int expect[3][3] = {
                {(5 * P + g(x - 1, y) + g(x - 1, y - 1) + g(x, y - 1)) / 8, (9 * P + g(x, y - 1)) / 10,
                 (5 * P + g(x + 1, y) + g(x + 1, y - 1) + g(x, y - 1)) / 8},
                {(9 * P + g(x - 1, y)) / 10, P, (9 * P + g(x + 1, y)) / 10},
                {(5 * P + g(x - 1, y) + g(x - 1, y + 1) + g(x, y + 1)) / 8, (9 * P + g(x, y + 1)) / 10,
                 (5 * P + g(x + 1, y) + g(x + 1, y + 1) + g(x, y + 1)) / 8}};
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i)
                    for (int k = 0; k < 3; ++k)
                        ASSERT_EQ(At(dst, 3 * x + i, 3 * y + j, k), expect[j + 1][i + 1]);
        }
    // Frame of 2 at top/left and 4 at bottom/right keeps its content.
    const DiffCount d = Differences(dst, Gray(18, 15, 3), 2, 2, 13, 10);
    // Blocks for source columns 1 to 4 reach column 3 * 4 + 1 = 13, and rows 1 to 3 reach row 10,
    // hence the rectangle 2..13 x 2..10.
    EXPECT_EQ(d.outside, 0);

    TBitmap flat(18, 15);
    ZoomImage3x(Gray(6, 5, 90), flat);
    for (int y = 2; y <= 10; ++y)
        for (int x = 2; x <= 13; ++x)
            ASSERT_EQ(At(flat, x, y), 90);
    // The destination must be three times the source, and 17 columns fall one short of 18.
    TBitmap tooSmall(17, 15);
    EXPECT_THROW(ZoomImage3x(src, tooSmall), ERangeError);
}
