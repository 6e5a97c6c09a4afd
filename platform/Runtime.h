// The program's number and date conventions: rounding half to even, fixed
// number formats that round a decimal half away from zero, lenient number
// reading and day-count date arithmetic. Every result text is made through
// FormatFixed.
#pragma once
#include <QChar>
#include <QString>
#include <cmath>
#include <cstdint>

// Date and time as one number: whole days since
// 30.12.1899, the fraction of a day as the time. For days before that date the
// fraction still counts forwards (-1.25 is 29.12.1899 06:00).
using TDateTime = double;

namespace plat {

// Round to nearest, ties to even (the processor's default rounding mode).
// Pixel loops call these per pixel, so the common range is rounded by adding
// and removing 1.5 x 2^63: the extended sum has no bits below 1 there, so the
// processor's own ties-to-even rounding does the work without a library call.
inline long double RoundToIntegral(long double v)
{
    constexpr long double Magic = 13835058055282163712.0L; // 1.5 x 2^63
    if (v > -4611686018427387904.0L && v < 4611686018427387904.0L) { // |v| < 2^62
        const long double sum = v + Magic; // no fast-math: the pair is never folded away
        return sum - Magic;
    }
    return std::nearbyintl(v);
}
inline int64_t Round(long double v) { return static_cast<int64_t>(RoundToIntegral(v)); }
inline int RoundInt(long double v) { return static_cast<int>(RoundToIntegral(v)); }
// Truncation toward zero.
inline int64_t Trunc(long double v) { return static_cast<int64_t>(v); }
// Clamp to a byte after rounding.
inline uint8_t ClampByte(long double v)
{
    const long double r = RoundToIntegral(v);
    return r <= 0 ? 0 : (r >= 255 ? 255 : static_cast<uint8_t>(r));
}
inline uint8_t ClampByte(double v) { return ClampByte(static_cast<long double>(v)); }
inline uint8_t ClampByte(int v) { return v <= 0 ? 0 : (v >= 255 ? 255 : static_cast<uint8_t>(v)); }

// Fixed-point text: `decimals` decimals (0..18), '.' as decimal sign,
// left-padded with blanks to at least `width` characters. The value is first
// taken to 18 significant decimal digits, then a decimal half is rounded away
// from zero (2.5 -> "3", -0.125 at 2 decimals -> "-0.13"). A value that
// rounds to zero carries no minus sign.
QString FormatFixed(long double value, int width, int decimals);

// FloatToStrF's formats; the program formats with the fixed one only.
enum TFloatFormat { ffFixed };
// Fixed-point text with the system's decimal separator: the value is rounded
// once, a decimal half away from zero, at the stricter of `precision`
// significant digits (1..18) and `digits` decimals (0..18), then written with
// exactly `digits` decimals (12.345 at 3, 1 -> "12.3"; 1.2 at 3, 4 ->
// "1.2000"). A value with more integer digits than `precision` is written in
// scientific form instead: the significant digits without trailing zeros, "E"
// and the exponent (12345 at 3, 1 -> "1.23E4"). No minus sign on a zero.
QString FloatToStrF(long double value, TFloatFormat format, int precision, int digits);

// Lenient number reading: leading blanks are skipped,
// then the longest prefix that forms a number is read; the rest is ignored.
// `errorPos` (optional) receives 0 when the whole text was a number, else the
// 1-based position of the first character that was not. No prefix gives 0.
// Real numbers: sign, digits, '.', digits, exponent ('E' sign digits).
long double ValReal(const QString &text, int *errorPos = nullptr);
// Integers: sign and decimal digits, or '$' and hexadecimal digits (up to 32
// bits, a signed 32-bit integer). Reading stops before a digit that would
// leave the 32-bit range.
int ValInt(const QString &text, int *errorPos = nullptr);

// The system's decimal separator (the current locale's), used where texts go
// to the clipboard or to other programs.
QChar DecimalSeparator();

// Date arithmetic on the day count. Invalid arguments raise EConvertError
// with the program's texts ("Invalid argument to date encode" ...).
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
// Date plus time, the time counted forwards also before 30.12.1899.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec);
void DecodeDate(TDateTime dt, int &year, int &month, int &day);
void DecodeTime(TDateTime dt, int &hour, int &minute, int &second, int &msec);
// The local clock.
TDateTime Now();
// Makes Now() answer from source instead of the clock (tests fix the date);
// an empty source returns to the clock.
void SetNowSource(TDateTime (*source)());

} // namespace plat
