/*
 * Byte-wise point operations on 3-byte pixels, and pixel-wise combinations of two images. Most
 * single-image operations build a 256-entry table with MakeTable and run it through ApplyTable, or
 * hand each pixel to a lambda through ForEachPixel. The loop bounds come from one bitmap, usually
 * Dest, and RequireCovers checks the others first. Two-image operations go through
 * ForEachInnerPair, which writes inner pixels only, or ForEachCompared, which uses Dest's
 * rectangle clipped to all three bitmaps. The two flat-field corrections share the FlatField core
 * and differ only in their divisor lambda. No state is kept between calls.
 */
#include "Myimage_Point.h"
#include "Myimage_Basic.h"
#include "Myimage_Hist.h"
#include "Myimage_Pixels.h"
#include "mymath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

using namespace myimage;

namespace {

using Table = std::array<uint8_t, 256>;

// Evaluates f once per byte value 0..255, so the work per pixel drops to one lookup; each result
// is stored as uint8_t, so f has to return values already inside 0..255.
template <class F>
Table MakeTable(F f)
{
    Table t{};
    for (int v = 0; v < 256; ++v)
        t[size_t(v)] = f(v);
    return t;
}

// Every byte of Dest from the same byte of Source through a table.
void ApplyTable(const TBitmap &source, TBitmap &dest, const Table &t)
{
    // A row has 3 * w bytes, and all three bytes of a pixel go through the same table. Each byte
    // is read before the same index is written, so Source and Dest may be one bitmap.
    const int w = dest.Width(), h = dest.Height();
    RequireCovers(source, w, h);
    for (int y = 0; y < h; ++y) {
        const uint8_t *s = source.ScanLine(y);
        uint8_t *d = dest.ScanLine(y);
        for (int i = 0; i < 3 * w; ++i)
            d[i] = t[s[i]];
    }
}

// v + round(Contrast x 0.1 x (v - 127)), unclamped.
long double Stretched(int64_t v, long double factor) { return v + RoundL(factor * 0.1L * (v - 127)); }

// Per pixel of Dest (loop bounds from Dest, Source checked to cover them).
template <class F>
void ForEachPixel(const TBitmap &source, TBitmap &dest, F f)
{
    // f gets a pointer to the pixel's first byte in each bitmap plus x and y; it reads bytes 0..2
    // of Source and writes bytes 0..2 of Dest.
    const int w = dest.Width(), h = dest.Height();
    RequireCovers(source, w, h);
    for (int y = 0; y < h; ++y) {
        const uint8_t *s = source.ScanLine(y);
        uint8_t *d = dest.ScanLine(y);
        for (int x = 0; x < w; ++x)
            f(s + 3 * x, d + 3 * x, x, y);
    }
}

// Two images, pixels 1..W-2 x 1..H-2 of Dest.
template <class F>
void ForEachInnerPair(const TBitmap &a, const TBitmap &b, TBitmap &dest, F f)
{
    const int w = dest.Width(), h = dest.Height();
    RequireCovers(a, w, h);
    RequireCovers(b, w, h);
    // y runs 1..h-2 and bytes 3 .. 3(w-1)-1 cover pixels 1..w-2, so Dest's one-pixel frame keeps
    // whatever it held; a width or height below 3 writes nothing.
    for (int y = 1; y <= h - 2; ++y) {
        const uint8_t *pa = a.ScanLine(y), *pb = b.ScanLine(y);
        uint8_t *d = dest.ScanLine(y);
        for (int i = 3; i < 3 * (w - 1); ++i)
            d[i] = f(pa[i], pb[i]);
    }
}

// The common area of the image-compare operations: rows 0..Bottom-1 and
// columns 0..Right-1 of Dest's rectangle clipped to all three bitmaps.
template <class F>
void ForEachCompared(const TBitmap &a, const TBitmap &b, TBitmap &dest, F f)
{
    // Only Right and Bottom of the clipped rectangle bound the loops, and the start stays at 0, 0.
    TRect r = Rect(0, 0, dest.Width(), dest.Height());
    ClipRectToBitmap(a, r);
    ClipRectToBitmap(b, r);
    ClipRectToBitmap(dest, r);
    for (int y = 0; y < r.Bottom; ++y) {
        const uint8_t *pa = a.ScanLine(y), *pb = b.ScanLine(y);
        uint8_t *d = dest.ScanLine(y);
        for (int x = 0; x < r.Right; ++x)
            f(pa + 3 * x, pb + 3 * x, d + 3 * x, x, y);
    }
}

// The colour values of one pixel (XYZ, L*a*b*, LCh) for the colour views.
struct Lab {
    double X, Y, Z, L, a, b, C, h;
};

// Callers pass bytes 2, 1, 0 as red, green and blue, so each pixel's byte 0 is taken as blue.
Lab LabOf(int red, int green, int blue)
{
    Lab c{};
    RGBToXYZ(red, green, blue, c.X, c.Y, c.Z);
    XYZToLab(c.X, c.Y, c.Z, c.L, c.a, c.b);
    LabToLCh(c.C, c.h, c.a, c.b);
    return c;
}

} // namespace

void AddBrightness(const TBitmap &Source, TBitmap &Dest, int Offset)
{
    // The sum is formed in int64_t so that an Offset near the int limits cannot overflow before
    // the clamp. For example, Offset 50 maps 10 to 60 and maps 230 (280) to 255.
    ApplyTable(Source, Dest, MakeTable([=](int v) {
        const int64_t s = int64_t(v) + Offset;
        return uint8_t(s < 0 ? 0 : (s > 255 ? 255 : s));
    }));
}

void ApplyContrast(const TBitmap &Source, TBitmap &Dest, int Contrast)
{
    // Contrast 10 gives v + round(v - 127): 200 becomes 273 and 100 becomes 73, and ByteOf then
    // turns each into a byte.
    ApplyTable(Source, Dest, MakeTable([=](int v) { return ByteOf(Stretched(v, Contrast)); }));
}

void BrightnessContrast(const TBitmap &Source, TBitmap &Dest, int Offset, int Contrast)
{
    // Offset is added before the stretch, so the stretch pivots on 127 of the shifted value:
    // Offset 20, Contrast 10 and v 100 give 120 + round(-7) = 113.
    ApplyTable(Source, Dest, MakeTable([=](int v) { return ByteOf(Stretched(int64_t(v) + Offset, Contrast)); }));
}

void ContrastToGray(const TBitmap &Source, TBitmap &Dest, int Channel, double Factor)
{
    RequireChannel(Channel);
    // Only byte Channel of each source pixel is looked up, and its value goes to PutGray. Factor
    // is a double here, so 2.5 stretches by 0.25 x (v - 127).
    const Table t = MakeTable([=](int v) { return ByteOf(Stretched(v, Factor)); });
    ForEachPixel(Source, Dest, [&](const uint8_t *s, uint8_t *d, int, int) { PutGray(d, t[s[Channel]]); });
}

void ReplaceOutOfRange(const TBitmap &Source, TBitmap &Dest, int Lo, int Hi)
{
    // The replacement value is the midpoint of the kept range by integer division: Lo 50 and Hi
    // 200 give 125. Bytes equal to Lo or Hi are kept; only bytes strictly outside the range become
    // 125.
    const uint8_t m = ByteOf((Lo + Hi) / 2);
    ApplyTable(Source, Dest, MakeTable([=](int v) { return (v < Lo || v > Hi) ? m : uint8_t(v); }));
}

void BinarizeImage(const TBitmap &Source, TBitmap &Dest, int Level)
{
    // Level 0 makes every byte 255, and any Level above 255 makes every byte 0.
    const Table t = MakeTable([=](int v) { return uint8_t(v < Level ? 0 : 255); });
    const int w = Dest.Width(), h = Dest.Height();
    RequireCovers(Source, w, h);
    // Only pixels 1..w-2 of rows 1..h-2 are written, so Dest's one-pixel frame is left as it was.
    for (int y = 1; y <= h - 2; ++y) {
        const uint8_t *s = Source.ScanLine(y);
        uint8_t *d = Dest.ScanLine(y);
        for (int i = 3; i < 3 * (w - 1); ++i)
            d[i] = t[s[i]];
    }
}

void BinarizeChannel(const TBitmap &Source, TBitmap &Dest, int Level, int Selector)
{
    ForEachPixel(Source, Dest, [&](const uint8_t *s, uint8_t *d, int, int) {
        int v;
        if (Selector >= 0 && Selector <= 2)
            v = s[Selector];
        else if (Selector == 4)
            v = std::max({s[0], s[1], s[2]});
        else // 3, 5 and above, and anything else: the mean, never a byte beyond the pixel
            v = (s[0] + s[1] + s[2]) / 3;
        // Level 0 gives 255 for every pixel, and a Level above 255 gives 0 for every pixel.
        PutGray(d, v >= Level ? 255 : 0);
    });
}

void PowerCurve(TBitmap &Bitmap)
{
    // The curve is 255 x (1.25 v / 255)^4: v 102 gives q 0.5 and a result of 16, and v 204 gives q
    // 1 and 255, so every v from 204 up saturates.
    const Table t = MakeTable([](int v) {
        const long double q = 1.25L * v / 255;
        return uint8_t(std::min<int64_t>(255, RoundL(255 * (q * q * q * q))));
    });
    // Only byte 0 of each pixel is changed, in place; bytes 1 and 2 keep their values.
    for (int y = 0; y < Bitmap.Height(); ++y) {
        uint8_t *p = Bitmap.ScanLine(y);
        for (int x = 0; x < Bitmap.Width(); ++x)
            p[3 * x] = t[p[3 * x]];
    }
}

void ApplyRadialGain(const TBitmap &Source, TBitmap &Dest, int CX, int CY, double Coef, double Base)
{
    ForEachPixel(Source, Dest, [&](const uint8_t *s, uint8_t *d, int x, int y) {
        const long double dx = x - CX, dy = y - CY;
        // The gain grows with the squared distance from (CX, CY): Base 1, Coef 0.0001 and a pixel
        // 100 away give g = 2, so byte 60 becomes 120.
        const long double g = Base + Coef * (dx * dx + dy * dy);
        for (int k = 0; k < 3; ++k)
            d[k] = ByteOf(s[k] * g);
    });
}

void AutoLevelChannels(const TBitmap &Source, TBitmap &Dest, double Fraction)
{
    const int w = Dest.Width(), h = Dest.Height();
    RequireCovers(Source, w, h);
    // Per channel the level L below which the brightest Fraction of the
    // central area lies (counted from the top, never below 50).
    const long double wanted = static_cast<long double>(Fraction) * 1260000;
    Table tables[3];
    for (int k = 0; k < 3; ++k) {
        THist hist;
        // wanted uses 1260000, the pixel count of this 1260 x 1000 rectangle, so Fraction is a
        // share of that area.
        CalcHist(Source, hist, Rect(10, 10, 1270, 1010), k, 255);
        int level = 255;
        long double sum = 0;
        // Counts down from the top bin until wanted pixels are reached or level gets to 50. level
        // is decremented after its bin is added, so it ends one below the last bin counted.
        // Fraction 0 leaves level at 255, and the table is then the identity.
        while (wanted > sum && level > 50) {
            sum += hist.Hist[level];
            --level;
        }
        // level maps to 255 and every value above it stays at 255. level is at least 50 here, so
        // there is no division by zero; with level 200, v 100 gives 25500 / 200 = 127.
        tables[k] = MakeTable([level](int v) { return uint8_t(std::min(v, level) * 255 / level); });
    }
    ForEachPixel(Source, Dest, [&](const uint8_t *s, uint8_t *d, int, int) {
        for (int k = 0; k < 3; ++k)
            d[k] = tables[k][s[k]];
    });
}

void MetalPlateGray(const TBitmap &Source, TBitmap &Dest)
{
    CopyInto(Source, Dest);
    ForEachPixel(Source, Dest, [](const uint8_t *s, uint8_t *d, int, int) {
        // s[0] weighs three times as much as s[1] and s[2]. Very dark results (q of 4 or less)
        // fall back to the largest byte, so bytes 0, 10, 10 give q 4 and a grey of 10.
        const int q = (s[2] + s[1] + 3 * s[0]) / 5;
        PutGray(d, uint8_t(q > 4 ? q : std::max({s[0], s[1], s[2]})));
    });
}

void ColorComponentImage(const TBitmap &Source, TBitmap &Dest, int Component)
{
    ForEachPixel(Source, Dest, [&](const uint8_t *s, uint8_t *d, int, int) {
        // The range test sits inside the lambda, so an unknown Component still walks every pixel
        // and writes 0.
        if (Component < 0 || Component > 7) {
            PutGray(d, 0);
            return;
        }
        const Lab c = LabOf(s[2], s[1], s[0]);
        long double v = 0;
        // X, Y, Z, L* and chroma are scaled by 2.5 (L* 100 gives 250). a* and b* are shifted by
        // 128 so that 0 lands on 128, and hue in degrees is scaled from 360 to 255.
        switch (Component) {
        case 0: v = c.X * 2.5L; break;
        case 1: v = c.Y * 2.5L; break;
        case 2: v = c.Z * 2.5L; break;
        case 3: v = c.L * 2.5L; break;
        case 4: v = c.a + 128; break;
        case 5: v = c.b + 128; break;
        case 6: v = c.C * 2.5L; break;
        default: v = c.h * 255 / 360; break;
        }
        PutGray(d, ByteOf(v));
    });
}

void LChImage(const TBitmap &Source, TBitmap &Dest)
{
    ForEachPixel(Source, Dest, [](const uint8_t *s, uint8_t *d, int, int) {
        const Lab c = LabOf(s[2], s[1], s[0]);
        // One colour image instead of three grey ones: byte 0 holds L*, byte 1 chroma and byte 2
        // hue, with the same scales as ColorComponentImage.
        d[0] = ByteOf(c.L * 2.5L);
        d[1] = ByteOf(c.C * 2.5L);
        d[2] = ByteOf(c.h * 255 / 360);
    });
}

void BlendImages(const TBitmap &A, const TBitmap &B, TBitmap &Dest, double WeightA, double WeightB)
{
    const long double wa = WeightA, wb = WeightB;
    // The weights are not normalised: 0.5 and 0.5 average the two images, while 1 and 1 add them
    // and pass sums up to 510 to ByteOf.
    ForEachInnerPair(A, B, Dest, [=](uint8_t a, uint8_t b) { return ByteOf(wa * a + wb * b); });
}

void AverageImages(const TBitmap &A, const TBitmap &B, TBitmap &Dest)
{
    // Integer halving rounds down, so 3 and 4 give 3.
    ForEachInnerPair(A, B, Dest, [](uint8_t a, uint8_t b) { return uint8_t((a + b) / 2); });
}

void MultiplyWithFalloff(const TBitmap &A, const TBitmap &B, TBitmap &Dest, int D)
{
    // The sizes come from B, and A and Dest must cover them.
    const int w = B.Width(), h = B.Height();
    RequireCovers(A, w, h);
    RequireCovers(Dest, w, h);
    const int half = w / 2;
    // A D below 2 x half changes nothing, so each weight lies between 0.5 at the outer columns and
    // 1 at column half. With w 1000 and D 0, dd is 1000 and x 0 gets 0.5; D 2000 flattens the
    // curve to 0.75 there.
    const int64_t dd = std::max<int64_t>(D, 2 * int64_t(half));
    if (dd == 0)
        return; // an empty image: no column to weigh
    std::vector<long double> fall(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
        fall[size_t(x)] = 1 - static_cast<long double>(std::abs(x - half)) / dd;
    for (int y = 0; y < h; ++y) {
        const uint8_t *pa = A.ScanLine(y), *pb = B.ScanLine(y);
        uint8_t *d = Dest.ScanLine(y);
        // pa x pb / 255 is the normalised product, with 255 x 255 staying 255, and the column's
        // weight is applied to it.
        for (int x = 0; x < w; ++x)
            for (int k = 3 * x; k < 3 * x + 3; ++k)
                d[k] = uint8_t(std::min<int64_t>(255, RoundL(static_cast<long double>(pa[k] * pb[k]) / 255 * fall[size_t(x)])));
    }
}

namespace {

// Flat-field core over the reference's size. Where the reference byte is 0,
// the image byte is 255 or the divisor comes out as 0, the byte becomes 255.
template <class Div>
void FlatField(const TBitmap &image, const TBitmap &reference, TBitmap &dest, long double gain, long double offset,
               Div divisor)
{
    const int w = reference.Width(), h = reference.Height();
    RequireCovers(image, w, h);
    RequireCovers(dest, w, h);
    // The result is offset + gain x 255 x image / divisor: gain 1, offset 0, image 100 and divisor
    // 200 give 127.5 before ByteOf.
    const long double g255 = gain * 255;
    for (int y = 0; y < h; ++y) {
        const uint8_t *pi = image.ScanLine(y), *pr = reference.ScanLine(y);
        uint8_t *d = dest.ScanLine(y);
        for (int i = 0; i < 3 * w; ++i) {
            // pr[i] and pi[i] are read before d[i] is written, so dest may be the image bitmap.
            const long double div = divisor(pr[i]);
            if (pr[i] != 0 && pi[i] != 255 && div != 0)
                d[i] = ByteOf(offset + g255 * pi[i] / div);
            else
                d[i] = 255;
        }
    }
}

} // namespace

void FlatFieldByReference(const TBitmap &Image, const TBitmap &Reference, TBitmap &Dest, double Gain, double Offset)
{
    if (&Dest == &Reference)
        RangeError("Dest is not Reference"); // Dest first becomes a copy of Image: the divisor would be lost
    // FlatField then rewrites only the reference's width x height of Dest.
    CopyInto(Image, Dest);
    FlatField(Image, Reference, Dest, Gain, Offset, [](uint8_t r) { return static_cast<long double>(r); });
}

void FlatFieldByReferenceLinear(const TBitmap &Image, const TBitmap &Reference, TBitmap &Dest, double Gain,
                                double Offset, double RefScale, double RefOffset)
{
    const long double rs = RefScale, ro = RefOffset;
    // The divisor is RefOffset + RefScale x the reference byte; any combination that gives 0, such
    // as RefOffset -100, RefScale 1 and byte 100, yields 255. Image is not copied into Dest first,
    // so Dest outside the reference's area is left as it was.
    FlatField(Image, Reference, Dest, Gain, Offset, [=](uint8_t r) { return ro + rs * r; });
}

void DivideByReference(const TBitmap &Image, TBitmap &Reference)
{
    const int w = Reference.Width(), h = Reference.Height();
    RequireCovers(Image, w, h);
    for (int y = 0; y < h; ++y) {
        const uint8_t *pi = Image.ScanLine(y);
        uint8_t *pr = Reference.ScanLine(y);
        // A reference byte of 0 takes the image byte unchanged; otherwise the quotient is capped
        // at 255. Image 100 over 64 gives 200, and image 200 over 64 gives 400, which becomes 255.
        for (int i = 0; i < 3 * w; ++i)
            pr[i] = pr[i] == 0 ? pi[i] : uint8_t(std::min(255, pi[i] * 128 / pr[i]));
    }
}

void BlendTopRows(const TBitmap &A, const TBitmap &B, TBitmap &Dest, int Channel)
{
    RequireChannel(Channel);
    // The width comes from B and the height from Dest; B only has to cover the first 501 rows, the
    // only rows it is read on.
    const int w = B.Width(), h = Dest.Height();
    RequireCovers(Dest, w, h);
    RequireCovers(A, w, h);
    RequireCovers(B, w, std::min(h, 501));
    for (int y = 0; y < h; ++y) {
        const uint8_t *pa = A.ScanLine(y) + Channel;
        uint8_t *d = Dest.ScanLine(y) + Channel;
        // Rows past 500 copy A's byte. Rows 0..500 fade linearly from B at row 0 to A at row 500,
        // and row 250 takes half of each. Only byte Channel of each pixel is touched.
        if (y > 500) {
            for (int x = 0; x < w; ++x)
                d[3 * x] = pa[3 * x];
            continue;
        }
        const uint8_t *pb = B.ScanLine(y) + Channel;
        for (int x = 0; x < w; ++x)
            d[3 * x] = ByteOf(static_cast<long double>((500 - y) * pb[3 * x] + y * pa[3 * x]) / 500);
    }
}

void CompareOverlay(const TBitmap &A, const TBitmap &B, TBitmap &Dest, int LowA, int HighA, int LowB, int HighB,
                    int ChannelA, int ChannelB)
{
    RequireChannel(ChannelA);
    RequireChannel(ChannelB);
    // A zero-width range gives factor 0 and is handled by a branch below instead of a division.
    // Otherwise LowA..HighA is spread over 0..255, so 50..100 gives 5.1 and 75 maps to 127.5.
    const long double fa = LowA == HighA ? 0 : 255.0L / (HighA - LowA);
    const long double fb = LowB == HighB ? 0 : 255.0L / (HighB - LowB);
    ForEachCompared(A, B, Dest, [&](const uint8_t *pa, const uint8_t *pb, uint8_t *d, int, int) {
        const int a = pa[ChannelA], b = pb[ChannelB];
        // A 255 in the selected channel of either image copies the whole pixel of the other image;
        // when both are 255, the pixel comes from B.
        if (a == 255 || b == 255) {
            const uint8_t *from = a == 255 ? pb : pa;
            d[0] = from[0];
            d[1] = from[1];
            d[2] = from[2];
            return;
        }
        if (LowA == HighA) {
            d[0] = pa[0];
        } else {
            d[0] = ByteOf(fa * (a - LowA));
            d[1] = uint8_t(a);
        }
        if (LowB == HighB) {
            d[1] = uint8_t(b);
        } else {
            d[1] = ByteOf(fb * (b - LowB));
            d[0] = uint8_t(a);
        }
        // Byte 2 always holds B's raw channel value.
        d[2] = uint8_t(b);
    });
}

void DifferenceImage(const TBitmap &A, const TBitmap &B, TBitmap &Dest, int Limit)
{
    ForEachCompared(A, B, Dest, [=](const uint8_t *pa, const uint8_t *pb, uint8_t *d, int, int) {
        const int a = pa[0], b = pb[0];
        // Only byte 0 of each image is compared, and both values must lie strictly between Limit
        // and 250. Equal values then give 255 in bytes 0 and 1, a difference of 40 gives 215, and
        // byte 2 is 255.
        if (a > Limit && a < 250 && b > Limit && b < 250) {
            d[0] = d[1] = uint8_t(255 - std::abs(a - b));
            d[2] = 255;
        } else {
            PutGray(d, 0);
        }
    });
}

void CompareBinary(const TBitmap &A, const TBitmap &B, TBitmap &Dest, TRect Rect, int ChannelA, int ChannelB,
                   double &OnlyA, double &OnlyB)
{
    RequireChannel(ChannelA);
    RequireChannel(ChannelB);
    int64_t countA = 0, countB = 0, total = 0;
    ForEachCompared(A, B, Dest, [&](const uint8_t *pa, const uint8_t *pb, uint8_t *d, int x, int y) {
        const uint8_t a = pa[ChannelA], b = pb[ChannelB];
        // Different bytes put A in byte 0 and B in byte 1, and byte 2 is set to 255 where A is the
        // smaller.
        if (a == b) {
            PutGray(d, a);
        } else {
            d[0] = a;
            d[1] = b;
            d[2] = a < b ? 255 : 0;
        }
        // Inside Rect, a different pixel (255, 0, 0) means A 255 and B 0 and counts for OnlyA,
        // while (0, 255, 255) means A 0 and B 255 and counts for OnlyB; total counts every
        // compared pixel in Rect. Outside Rect each byte is dimmed to d / 4 x 3 + 16 in integer
        // arithmetic, so 255 becomes 205 and 0 becomes 16.
        if (PtInRect(Rect, Point(x, y))) {
            countA += d[0] == 255 && d[1] == 0 && d[2] == 0;
            countB += d[0] == 0 && d[1] == 255 && d[2] == 255;
            ++total;
        } else {
            for (int k = 0; k < 3; ++k)
                d[k] = uint8_t(d[k] / 4 * 3 + 16);
        }
    });
    // Both results are shares of the compared pixels inside Rect; when no pixel falls in Rect they
    // are 0 and nothing is divided.
    OnlyA = total > 0 ? double(static_cast<long double>(countA) / total) : 0;
    OnlyB = total > 0 ? double(static_cast<long double>(countB) / total) : 0;
}
