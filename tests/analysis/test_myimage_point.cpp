/*
 * Checks per-pixel and two-image operations on tiny bitmaps against hand-worked values. OnePixel
 * runs an operation on a 1 × 1 image of given blue, green and red and reads back one byte. This
 * lets most single-image cases be a table of an input level and the expected output on each byte.
 * The two-image cases check which pixels are written, leaving the border or other bytes unchanged,
 * and that bad arguments throw ERangeError.
 */
#include "Myimage_Point.h"
#include "SysUtils.h"
#include "test_myimage_util.h"

#include <functional>
#include <gtest/gtest.h>

using namespace myimage_test;

namespace {

// Runs a one-image operation on a 1 x 1 grey image of level v and returns byte k.
int OnePixel(const std::function<void(const TBitmap &, TBitmap &)> &op, uint8_t b, uint8_t g, uint8_t r, int k = 0)
{
    const TBitmap src = Uniform(1, 1, b, g, r);
    // dst is sized 1 × 1 beforehand.
    TBitmap dst(1, 1);
    op(src, dst);
    return At(dst, 0, 0, k);
}

} // namespace

TEST(MyimagePoint, WorkedValuesPerByte)
{
    using namespace std::placeholders;
    // in is written to all three bytes, and out is expected on each of them.
    struct Case {
        const char *name;
        std::function<void(const TBitmap &, TBitmap &)> op;
        int in, out;
    } cases[] = {
        {"contrast 10 at 127", [](auto &s, auto &d) { ApplyContrast(s, d, 10); }, 127, 127},
        {"contrast 10 at 200", [](auto &s, auto &d) { ApplyContrast(s, d, 10); }, 200, 255},
        {"contrast 10 at 27", [](auto &s, auto &d) { ApplyContrast(s, d, 10); }, 27, 0},
        {"contrast 5 at 128 (0.5 ties to even)", [](auto &s, auto &d) { ApplyContrast(s, d, 5); }, 128, 128},
        {"contrast 5 at 130 (1.5 to 2)", [](auto &s, auto &d) { ApplyContrast(s, d, 5); }, 130, 132},
        {"contrast 0", [](auto &s, auto &d) { ApplyContrast(s, d, 0); }, 77, 77},
        {"brightness-contrast 0 0", [](auto &s, auto &d) { BrightnessContrast(s, d, 0, 0); }, 201, 201},
        {"brightness-contrast 10 10", [](auto &s, auto &d) { BrightnessContrast(s, d, 10, 10); }, 100, 93},
        {"brightness +300", [](auto &s, auto &d) { AddBrightness(s, d, 300); }, 1, 255},
        {"brightness -20", [](auto &s, auto &d) { AddBrightness(s, d, -20); }, 10, 0},
        {"out of range low", [](auto &s, auto &d) { ReplaceOutOfRange(s, d, 50, 200); }, 30, 125},
        {"out of range high", [](auto &s, auto &d) { ReplaceOutOfRange(s, d, 50, 200); }, 230, 125},
        {"in range", [](auto &s, auto &d) { ReplaceOutOfRange(s, d, 50, 200); }, 100, 100},
        {"radial gain base 0.9", [](auto &s, auto &d) { ApplyRadialGain(s, d, 3, 4, 0.000002, 0.9); }, 100, 90},
        {"radial gain coef", [](auto &s, auto &d) { ApplyRadialGain(s, d, 3, 4, 0.01, 1.0); }, 100, 125},
    };
    // The input is grey, so every byte must give the same output.
    for (const Case &c : cases)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(OnePixel(c.op, uint8_t(c.in), uint8_t(c.in), uint8_t(c.in), k), c.out) << c.name;
}

TEST(MyimagePoint, PowerCurveChangesBlueOnly)
{
    // 203 gives 250 and 204 already reaches 255, while green and red keep 9 and 8.
    const int in[] = {0, 128, 203, 204, 255}, out[] = {0, 40, 250, 255, 255};
    for (int i = 0; i < 5; ++i) {
        TBitmap b = Uniform(2, 1, uint8_t(in[i]), 9, 8);
        PowerCurve(b);
        EXPECT_EQ(At(b, 1, 0, 0), out[i]) << in[i];
        EXPECT_EQ(At(b, 1, 0, 1), 9);
        EXPECT_EQ(At(b, 1, 0, 2), 8);
    }
}

TEST(MyimagePoint, GreyConversions)
{
    auto metal = [](auto &s, auto &d) { MetalPlateGray(s, d); };
    EXPECT_EQ(OnePixel(metal, 2, 10, 10), 5);
    EXPECT_EQ(OnePixel(metal, 1, 3, 7), 7);
    EXPECT_EQ(OnePixel(metal, 1, 3, 7, 2), 7);

    auto toGray = [](auto &s, auto &d) { ContrastToGray(s, d, 2, 10); };
    // Red 137 gives 147 in both byte 0 and byte 1.
    EXPECT_EQ(OnePixel(toGray, 0, 0, 137), 147);
    EXPECT_EQ(OnePixel(toGray, 0, 0, 137, 1), 147);
    TBitmap d(1, 1);
    // A third argument of 3 is refused.
    EXPECT_THROW(ContrastToGray(Gray(1, 1, 0), d, 3, 1), ERangeError);

    // Selector: pixel (b 10, g 200, r 90), level 100.
    struct Sel {
        // Expected green byte for each selector on the pixel (10, 200, 90) at level 100.
        int selector, out;
    } sels[] = {{0, 0}, {1, 255}, {2, 0}, {4, 255}, {5, 255}, {3, 255}, {-1, 255}, {170, 255}};
    for (const Sel &s : sels)
        EXPECT_EQ(OnePixel([&](auto &a, auto &b) { BinarizeChannel(a, b, 100, s.selector); }, 10, 200, 90, 1), s.out)
            << s.selector;
    // The mean of 10, 200 and 90 is 100, which is below 101, so the result is black.
    EXPECT_EQ(OnePixel([](auto &a, auto &b) { BinarizeChannel(a, b, 101, 5); }, 10, 200, 90), 0); // mean 100

    TBitmap bin = Gray(4, 4, 7);
    // Only the inner 2 × 2 area turns white, and the border keeps 7.
    BinarizeImage(Gray(4, 4, 100), bin, 100);
    EXPECT_EQ(Differences(bin, Gray(4, 4, 255), 1, 1, 2, 2).inside, 0);
    EXPECT_EQ(Differences(bin, Gray(4, 4, 7), 1, 1, 2, 2).outside, 0);
}

TEST(MyimagePoint, ColourComponents)
{
    auto comp = [](int c) { return [c](auto &s, auto &d) { ColorComponentImage(s, d, c); }; };
    EXPECT_EQ(OnePixel(comp(1), 255, 255, 255), 250); // Y = 100
    EXPECT_EQ(OnePixel(comp(3), 255, 255, 255), 250); // L* = 100
    EXPECT_EQ(OnePixel(comp(3), 0, 0, 0), 0);
    EXPECT_EQ(OnePixel(comp(4), 0, 0, 0), 128);
    EXPECT_EQ(OnePixel(comp(6), 0, 0, 0), 0);
    EXPECT_EQ(OnePixel(comp(8), 255, 255, 255), 0);
    EXPECT_EQ(OnePixel(comp(-1), 255, 255, 255), 0);
    // Pure blue: hue between 270 and 360 degrees; LCh puts L*, chroma, hue in blue, green, red.
    TBitmap lch(1, 1);
    LChImage(Uniform(1, 1, 255, 0, 0), lch);
    EXPECT_EQ(At(lch, 0, 0, 0), OnePixel(comp(3), 255, 0, 0));
    EXPECT_EQ(At(lch, 0, 0, 1), std::min(255, OnePixel(comp(6), 255, 0, 0)));
    EXPECT_EQ(At(lch, 0, 0, 2), OnePixel(comp(7), 255, 0, 0));
    // 270 × 255 / 360 = 191.
    EXPECT_GT(At(lch, 0, 0, 2), 270 * 255 / 360);
}

TEST(MyimageTwoImages, WorkedValues)
{
    TBitmap img = Gray(3, 1, 100), ref = Gray(3, 1, 100), dst(3, 1);
    SetGray(ref, 1, 0, 0);
    SetGray(img, 2, 0, 255);
    FlatFieldByReference(img, ref, dst, 0.55, 0);
    // 255 × 0.55 × 100 / 100 = 140.25.
    EXPECT_EQ(At(dst, 0, 0), 140); // round(140.25)
    EXPECT_EQ(At(dst, 1, 0), 255); // reference 0
    EXPECT_EQ(At(dst, 2, 0), 255); // image 255
    FlatFieldByReferenceLinear(img, ref, dst, 1, 0, 2, 0);
    EXPECT_EQ(At(dst, 0, 0), 128); // 255 x 100 / 200 = 127.5 -> 128
    FlatFieldByReferenceLinear(img, Gray(3, 1, 10), dst, 1, 0, 1, -10); // divisor 0
    EXPECT_EQ(At(dst, 0, 0), 255);
    // The destination may not be the reference.
    EXPECT_THROW(FlatFieldByReference(img, ref, ref, 1, 0), ERangeError);

    TBitmap r = Gray(3, 1, 64);
    SetGray(r, 1, 0, 0);
    SetGray(r, 2, 0, 10);
    // The results fit 128 × source / reference clamped to 255: 100 × 128 / 64 = 200, and 1,280
    // clamps to 255. A zero reference keeps the source value of 100.
    DivideByReference(Gray(3, 1, 100), r);
    EXPECT_EQ(At(r, 0, 0), 200);
    EXPECT_EQ(At(r, 1, 0), 100);
    EXPECT_EQ(At(r, 2, 0), 255);

    TBitmap mul(10, 1);
    MultiplyWithFalloff(Gray(10, 1, 255), Gray(10, 1, 255), mul, 0);
    EXPECT_EQ(At(mul, 5, 0), 255);
    // The edge columns are scaled down to 0.5 at the left and 0.6 at the right.
    EXPECT_EQ(At(mul, 0, 0), 128); // 255 x 0.5 = 127.5 -> 128
    EXPECT_EQ(At(mul, 9, 0), 153); // 255 x 0.6
}

TEST(MyimageTwoImages, BlendsWriteInnerAreaOnly)
{
    const TBitmap a = Noise(6, 5, 31), b = Noise(6, 5, 32);
    TBitmap blend = Gray(6, 5, 9), avg = Gray(6, 5, 9);
    BlendImages(a, b, blend, 0.3, 0.9);
    AverageImages(a, b, avg);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            for (int k = 0; k < 3; ++k) {
                // Only x 1 to 4 and y 1 to 3 are written, and the border keeps 9.
                const bool inner = x >= 1 && x <= 4 && y >= 1 && y <= 3;
                const long double s = static_cast<long double>(0.3) * At(a, x, y, k) + static_cast<long double>(0.9) * At(b, x, y, k);
                EXPECT_EQ(At(blend, x, y, k), inner ? std::min(255, int(std::nearbyintl(s))) : 9);
                // The average truncates: (3 + 4) / 2 gives 3.
                EXPECT_EQ(At(avg, x, y, k), inner ? (At(a, x, y, k) + At(b, x, y, k)) / 2 : 9);
            }
    // Average written into one of its inputs.
    TBitmap inPlace = a;
    // The output may alias an input.
    AverageImages(inPlace, b, inPlace);
    EXPECT_EQ(At(inPlace, 2, 2, 1), (At(a, 2, 2, 1) + At(b, 2, 2, 1)) / 2);
}

TEST(MyimageTwoImages, BlendTopRowsFadesFromBToA)
{
    const TBitmap a = Gray(4, 600, 200), b = Gray(4, 600, 100);
    TBitmap dst = Gray(4, 600, 7);
    // Byte 1 fades from b at row 0 to a by row 500: 150 at row 250 is midway.
    BlendTopRows(a, b, dst, 1);
    EXPECT_EQ(At(dst, 0, 0, 1), 100);
    EXPECT_EQ(At(dst, 3, 250, 1), 150);
    EXPECT_EQ(At(dst, 1, 500, 1), 200);
    EXPECT_EQ(At(dst, 1, 599, 1), 200);
    EXPECT_EQ(At(dst, 1, 599, 0), 7); // other bytes stay
    // 5 is not an accepted byte index.
    EXPECT_THROW(BlendTopRows(a, b, dst, 5), ERangeError);
}

TEST(MyimageCompare, OverlayDifferenceAndBinary)
{
    TBitmap a = Gray(4, 3, 100), b = Gray(4, 3, 60), dst = Gray(4, 3, 1);
    Set(a, 0, 0, 255, 255, 255);
    Set(b, 0, 0, 1, 2, 3);
    CompareOverlay(a, b, dst, 0, 200, 50, 100, 0, 0);
    EXPECT_EQ(At(dst, 0, 0, 0), 1); // A white: B's pixel
    EXPECT_EQ(At(dst, 0, 0, 2), 3);
    EXPECT_EQ(At(dst, 1, 1, 0), 100); // (a, stretched b, b)
    // B's 60 is stretched over 50 to 100: 255 / 50 × 10 = 51.
    EXPECT_EQ(At(dst, 1, 1, 1), 51);  // 255 / 50 x 10
    EXPECT_EQ(At(dst, 1, 1, 2), 60);
    EXPECT_EQ(At(dst, 3, 1, 0), 1); // last column stays
    EXPECT_EQ(At(dst, 1, 2, 0), 1); // last row stays
    CompareOverlay(a, b, dst, 0, 200, 50, 50, 0, 0);
    EXPECT_EQ(At(dst, 1, 1, 0), 128); // A's stretch shows when B's range is empty
    EXPECT_EQ(At(dst, 1, 1, 1), 60);

    DifferenceImage(Gray(4, 3, 100), Gray(4, 3, 90), dst, 50);
    EXPECT_EQ(At(dst, 1, 1, 0), 245);
    EXPECT_EQ(At(dst, 1, 1, 2), 255);
    DifferenceImage(Gray(4, 3, 100), Gray(4, 3, 250), dst, 50);
    EXPECT_EQ(At(dst, 1, 1, 2), 0);

    double onlyA = -1, onlyB = -1;
    const TBitmap bin = Noise(8, 8, 33);
    TBitmap out(8, 8);
    // Identical images leave both fractions at 0.
    CompareBinary(bin, bin, out, Rect(0, 0, 8, 8), 0, 0, onlyA, onlyB);
    EXPECT_EQ(onlyA, 0);
    EXPECT_EQ(onlyB, 0);

    TBitmap first = Gray(5, 5, 0), second = Gray(5, 5, 0);
    SetGray(first, 0, 0, 255);  // only A white: (255, 0, 0)
    SetGray(second, 1, 0, 255); // only B white: (0, 255, 255)
    SetGray(first, 2, 2, 255);  // outside the rectangle: counted nowhere, dimmed
    TBitmap res(5, 5);
    // Within the 2 × 2 rectangle, one pixel of four is only-A and one is only-B.
    CompareBinary(first, second, res, Rect(0, 0, 2, 2), 0, 0, onlyA, onlyB);
    EXPECT_DOUBLE_EQ(onlyA, 0.25);
    EXPECT_DOUBLE_EQ(onlyB, 0.25);
    // Integer division: 63 × 3 + 16 = 205. The other bytes are 16.
    EXPECT_EQ(At(res, 2, 2, 0), 255 / 4 * 3 + 16);
    EXPECT_EQ(At(res, 2, 2, 1), 16);
    EXPECT_EQ(At(res, 2, 2, 2), 16);
    // A last argument of 3 is refused.
    EXPECT_THROW(CompareBinary(first, second, res, Rect(0, 0, 2, 2), 0, 3, onlyA, onlyB), ERangeError);
}
