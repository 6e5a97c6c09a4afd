// Small building blocks shared by the pixel library's units: argument checks
// that keep every read inside the bitmaps, row-pointer tables and byte
// rounding. Internal to the Myimage_*.cpp files.
#pragma once
#include "Graphics.h"
#include "Runtime.h"
#include "SysUtils.h"
#include "Types.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace myimage {

// The error every violated precondition of the library raises: it ends the
// operation like the original's range check did, before anything is written.
[[noreturn]] inline void RangeError() { throw ERangeError(); }

// Channel arguments that name one byte of a pixel.
inline void RequireChannel(int channel)
{
    if (channel < 0 || channel > 2)
        RangeError();
}

// Source must cover the area an operation reads (the loop bounds come from Dest).
inline void RequireCovers(const TBitmap &source, int width, int height)
{
    if (source.Width() < width || source.Height() < height)
        RangeError();
}

// Row pointers of a whole bitmap, fetched once per call.
inline std::vector<uint8_t *> Rows(TBitmap &bmp)
{
    std::vector<uint8_t *> rows(static_cast<size_t>(bmp.Height()));
    for (int y = 0; y < bmp.Height(); ++y)
        rows[static_cast<size_t>(y)] = bmp.ScanLine(y);
    return rows;
}
inline std::vector<const uint8_t *> Rows(const TBitmap &bmp)
{
    std::vector<const uint8_t *> rows(static_cast<size_t>(bmp.Height()));
    for (int y = 0; y < bmp.Height(); ++y)
        rows[static_cast<size_t>(y)] = bmp.ScanLine(y);
    return rows;
}

// Rounding to nearest with ties to even, in the default rounding mode. rint
// gives the same value as nearbyint without saving and restoring the
// floating-point environment on every call, which per-pixel loops cannot
// afford. For values well inside the 64-bit range.
inline int64_t RoundL(long double v) { return std::llrintl(v); }
inline int RoundInt(long double v) { return static_cast<int>(std::llrintl(v)); }

// Rounded to nearest (ties to even), then clamped to 0..255; no number at
// all (NaN) gives 0.
inline uint8_t ByteOf(long double v)
{
    if (!(v > 0))
        return 0;
    if (v >= 255)
        return 255;
    // Adding 2^63 leaves no fraction bits in the 64-bit mantissa, so the sum
    // is v rounded to nearest with ties to even; the integral value then
    // converts exactly.
    const long double r = (v + 0x1p63L) - 0x1p63L;
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(r)));
}
inline uint8_t ByteOf(double v) { return ByteOf(static_cast<long double>(v)); }
inline uint8_t ByteOf(int v) { return plat::ClampByte(v); }

inline void PutGray(uint8_t *p, uint8_t g) { p[0] = p[1] = p[2] = g; }

// A colour as the library takes it (blue in bits 0..7) written into a pixel.
inline void PutPixelColour(uint8_t *p, int colour)
{
    p[0] = uint8_t(colour & 0xFF);
    p[1] = uint8_t((colour >> 8) & 0xFF);
    p[2] = uint8_t((colour >> 16) & 0xFF);
}

// Makes Dest a copy of Source (size and pixels) unless they are one bitmap.
inline void CopyInto(const TBitmap &source, TBitmap &dest)
{
    if (&source != &dest)
        dest.Assign(source);
}

} // namespace myimage

#include "Myimage_Filters.h"

namespace myimage {

// Products kernel entry x byte for every entry and byte value. A double
// times a byte needs at most 61 bits, so each product is exact in extended
// precision and a table look-up gives the very value the multiplication
// would; the sums below then add them in the kernel's order.
template <size_t N>
struct TapTable {
    long double p[N][256];
    explicit TapTable(const std::array<double, N> &kernel)
    {
        for (size_t i = 0; i < N; ++i)
            for (int v = 0; v < 256; ++v)
                p[i][v] = static_cast<long double>(kernel[i]) * v;
    }
};
using TapTable3 = TapTable<9>;

// Kernel sum over the bytes at offsets l, c, r of the rows up, mid and dn,
// row by row from the top, in extended precision; clamped and rounded.
inline uint8_t Conv3(const TapTable3 &k, const uint8_t *up, const uint8_t *mid, const uint8_t *dn, size_t l, size_t c,
                     size_t r)
{
    long double s = k.p[0][up[l]];
    s += k.p[1][up[c]];
    s += k.p[2][up[r]];
    s += k.p[3][mid[l]];
    s += k.p[4][mid[c]];
    s += k.p[5][mid[r]];
    s += k.p[6][dn[l]];
    s += k.p[7][dn[c]];
    s += k.p[8][dn[r]];
    return ByteOf(s);
}

// The same over byte 0 of the taps (x + step dx, y + step dy); up, mid and dn
// are the rows y - step, y and y + step.
inline uint8_t Gray3x3(const TapTable3 &k, const uint8_t *up, const uint8_t *mid, const uint8_t *dn, int x, int step)
{
    return Conv3(k, up, mid, dn, size_t(3 * (x - step)), size_t(3 * x), size_t(3 * (x + step)));
}

} // namespace myimage
