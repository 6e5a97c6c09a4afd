// Helpers of the original runtime that the port needs: its rounding and its
// fixed number formats. Every result text is made through FormatFixed.
#pragma once
#include <QString>
#include <cmath>
#include <cstdint>

namespace plat {

// Round to nearest, ties to even (the processor's default), as the original's Round.
inline int64_t Round(long double v) { return static_cast<int64_t>(std::nearbyintl(v)); }
inline int RoundInt(long double v) { return static_cast<int>(std::nearbyintl(v)); }
// Truncation toward zero.
inline int64_t Trunc(long double v) { return static_cast<int64_t>(v); }
// Clamp to a byte after rounding.
inline uint8_t ClampByte(long double v)
{
    const long double r = std::nearbyintl(v);
    return r <= 0 ? 0 : (r >= 255 ? 255 : static_cast<uint8_t>(r));
}
inline uint8_t ClampByte(int v) { return v <= 0 ? 0 : (v >= 255 ? 255 : static_cast<uint8_t>(v)); }

// Fixed-point text: `decimals` decimals, '.' as decimal sign, left-padded with
// blanks to at least `width` characters. A decimal half is rounded away from
// zero, as the original runtime's float-to-text does.
QString FormatFixed(long double value, int width, int decimals);

} // namespace plat
