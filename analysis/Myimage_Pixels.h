// Small building blocks shared by the pixel library's units: argument checks
// that keep every read inside the bitmaps, row-pointer tables and byte
// rounding. Internal to the Myimage_*.cpp files.
#pragma once
#include "Graphics.h"
#include "Runtime.h"
#include "SysUtils.h"
#include "Types.h"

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

// Rounded to nearest (ties to even), then clamped to 0..255.
inline uint8_t ByteOf(long double v) { return plat::ClampByte(v); }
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
