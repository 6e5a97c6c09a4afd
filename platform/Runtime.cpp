/*
 * Formats and reads numbers and encodes dates for the rest of the program. Both formatters take
 * the same 18 decimal digits from printf's exponent form in SignificantDigits and round them as
 * text with RoundDigits, so rounding happens on decimal digits rather than in binary. ValReal and
 * ValInt scan a prefix by hand and report where they stopped through SetErrorPos. Dates go through
 * a day count since 1.1.1970, shifted by DateDelta1970 into TDateTime, and both decoders first
 * split the value with SplitDateTime. Now answers from an installed function pointer when one is
 * set, else from the local clock.
 */
#include "Runtime.h"
#include "SysUtils.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

namespace plat {

namespace {

// The 18 significant digits of |value| ("d.ddddddddddddddddde+XX" without the
// point): |value| = 0.mant x 10^(exp10 + 1).
void SignificantDigits(long double value, std::string &mant, int &exp10)
{
    char sig[64];
    // %.17Le gives one digit before the point and 17 after, 18 in all; the sign is dropped here
    // and left to the callers. Example: 123.45 gives "1.23450000000000000e+02", so mant is
    // "123450000000000000" and exp10 is 2.
    std::snprintf(sig, sizeof sig, "%.17Le", fabsl(value));
    mant.clear();
    const char *p = sig;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            mant += *p;
    exp10 = *p == 'e' ? std::atoi(p + 1) : 0;
}

// Keeps the first `keep` digits of mant (0 <= keep < mant.size()), a decimal
// half rounded away from zero; true when the rounding carried into a new
// leading digit ("999" -> "1000").
bool RoundDigits(const std::string &mant, int keep, std::string &kept)
{
    kept = mant.substr(0, size_t(keep));
    // A first discarded digit of 5 or more rounds up, whatever follows it; with the sign set aside
    // by the caller this rounds a decimal half away from zero.
    if (mant[size_t(keep)] < '5')
        return false;
    // The carry ripples left: trailing nines become zeros until a digit can be raised. Example:
    // mant "1995" with keep 3 gives "199", then "200", with no carry out.
    int i = int(kept.size()) - 1;
    for (; i >= 0 && kept[size_t(i)] == '9'; --i)
        kept[size_t(i)] = '0';
    if (i >= 0) {
        ++kept[size_t(i)];
        return false;
    }
    // Every kept digit was a nine, or keep was 0 and nothing was kept: the result gains a leading
    // 1. With keep 0 and mant "5...", the result is "1".
    kept.insert(kept.begin(), '1');
    return true;
}

} // namespace

QString FormatFixed(long double value, int width, int decimals)
{
    // Decimals outside 0..18 are clamped, not rejected.
    if (decimals < 0)
        decimals = 0;
    if (decimals > 18)
        decimals = 18;
    // NaN and infinities bypass the digit path but are padded like numbers.
    if (std::isnan(value))
        return QStringLiteral("NAN").rightJustified(width, QLatin1Char(' '));
    if (std::isinf(value))
        return (value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF")).rightJustified(width, QLatin1Char(' '));

    std::string mant;
    int exp10 = 0;
    SignificantDigits(value, mant, exp10);

    // The value is 0.mant x 10^(exp10 + 1); keep the digits down to the last
    // decimal, so that `kept` reads the value times 10^decimals.
    const int keep = exp10 + 1 + decimals;
    std::string kept;
    // More digits are wanted than the 18 available, so zeros are appended: 1e20 at 2 decimals
    // keeps 23 digits, 5 of them padding.
    if (keep >= int(mant.size())) {
        kept = mant + std::string(size_t(keep) - mant.size(), '0');
    } else if (keep >= 0) {
        // The carry flag is not needed here: a carried "100" still reads the value times
        // 10^decimals, only one digit longer. Example: 9.99 at 1 decimal keeps "99", rounds to
        // "100" and is written "10.0".
        RoundDigits(mant, keep, kept);
    }
    // Leading zeros off, but at least one digit before the decimal sign.
    const size_t nz = kept.find_first_not_of('0');
    kept = nz == std::string::npos ? std::string() : kept.substr(nz);
    // isZero covers both an empty kept, when keep was negative and the value lies below a tenth of
    // the last decimal place, and a kept of only zeros.
    const bool isZero = kept.empty();
    // Padding keeps at least one integer digit for the split below. Example: -0.125 at 2 decimals
    // has exp10 -1 and keep 2; "12" rounds to "13", is padded to "013" and written "-0.13".
    if (kept.size() < size_t(decimals) + 1)
        kept.insert(0, size_t(decimals) + 1 - kept.size(), '0');

    std::string out;
    // A value that rounds to zero, such as -0.001 at 2 decimals, is written "0.00" without a sign.
    if (value < 0 && !isZero)
        out += '-';
    out += kept.substr(0, kept.size() - size_t(decimals));
    if (decimals > 0) {
        out += '.';
        out += kept.substr(kept.size() - size_t(decimals));
    }
    // rightJustified pads but does not cut, so a text longer than width is returned whole.
    return QString::fromLatin1(out.c_str()).rightJustified(width, QLatin1Char(' '));
}

namespace {

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

int HexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

int SkipBlanks(const QString &s)
{
    int i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    return i;
}

// stop is the 0-based index where scanning ended. The result is stop + 1, or 0 when something was
// read and the scan reached the end. Example: "  12x" stops at 4 and reports 5, "12" reports 0,
// and "" reports 1.
void SetErrorPos(int *errorPos, const QString &s, int stop, bool any)
{
    if (errorPos)
        *errorPos = (any && stop >= s.size()) ? 0 : stop + 1;
}

} // namespace

long double ValReal(const QString &s, int *errorPos)
{
    int i = SkipBlanks(s);
    bool neg = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        neg = s[i] == QLatin1Char('-');
        ++i;
    }
    // num collects only the accepted characters, without the sign, in the form from_chars expects.
    std::string num;
    int digits = 0;
    while (i < s.size() && IsDigit(s[i])) {
        num += char(s[i].unicode());
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        num += '.';
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            num += char(s[i].unicode());
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        SetErrorPos(errorPos, s, i, false);
        return 0;
    }
    // An exponent counts only when digits follow it.
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        int j = i + 1;
        std::string ex = "e";
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            ex += char(s[j++].unicode());
        const int start = j;
        while (j < s.size() && IsDigit(s[j]))
            ex += char(s[j++].unicode());
        // Without exponent digits, i stays on the 'e', so "1e" reads 1 and reports position 2.
        if (j > start) {
            num += ex;
            i = j;
        }
    }
    long double v = 0;
    const auto res = std::from_chars(num.data(), num.data() + num.size(), v, std::chars_format::general);
    // On overflow or underflow from_chars leaves v unchanged. A negative exponent marks underflow
    // and gives 0; anything else gives HUGE_VALL, and the sign is applied afterwards.
    if (res.ec == std::errc::result_out_of_range)
        v = num.find("e-") != std::string::npos ? 0.0L : HUGE_VALL;
    SetErrorPos(errorPos, s, i, true);
    return neg ? -v : v;
}

int ValInt(const QString &s, int *errorPos)
{
    int i = SkipBlanks(s);
    bool neg = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        neg = s[i] == QLatin1Char('-');
        ++i;
    }
    int64_t v = 0;
    int digits = 0;
    if (i < s.size() && s[i] == QLatin1Char('$')) {
        ++i;
        // Up to eight hexadecimal digits; the 32 bits read as a signed Integer.
        while (i < s.size() && HexDigit(s[i]) >= 0 && digits < 8) {
            v = v * 16 + HexDigit(s[i]);
            ++i;
            ++digits;
        }
        // The digits are taken as 32 raw bits, and a leading sign still applies afterwards:
        // "$FFFFFFFF" gives -1 and "-$10" gives -16.
        v = static_cast<int32_t>(static_cast<uint32_t>(v));
    } else {
        // A minus sign allows one more unit, so "-2147483648" is read whole. "2147483648" stops
        // before its last digit, gives 214748364 and reports position 10.
        const int64_t limit = neg ? 2147483648LL : 2147483647LL;
        while (i < s.size() && IsDigit(s[i])) {
            const int64_t next = v * 10 + (s[i].unicode() - '0');
            if (next > limit)
                break;
            v = next;
            ++i;
            ++digits;
        }
    }
    // A lone sign or "$" counts as no number.
    SetErrorPos(errorPos, s, i, digits > 0);
    return static_cast<int>(neg ? -v : v);
}

QChar DecimalSeparator()
{
    const QString dp = QLocale().decimalPoint();
    // decimalPoint() is a string here; its first character is used, or '.' when the locale gives
    // none.
    return dp.isEmpty() ? QLatin1Char('.') : dp.at(0);
}

namespace {

constexpr int64_t MSecsPerDay = 86400000;
// Days from 1.1.1970 to 30.12.1899, day zero of TDateTime.
constexpr int64_t DateDelta1970 = -25569;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // EncodeDate checks the month before calling this, so the index stays in range.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Civil date <-> days since 1.1.1970 (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, int m, int d)
{
    // Years are counted from March, so the leap day falls at the end of its year. A 400-year era
    // holds 146097 days, and 719468 is the day count from 1.3.0000 to 1.1.1970. Example: 1.1.1970
    // gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 x 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int &year, int &month, int &day)
{
    z += 719468;
    // This is the inverse of DaysFromCivil. Subtracting 146096 first makes the era division round
    // down for negative day counts.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

// Whole days and milliseconds of the day of a date-time (the time counted
// forwards also before day zero).
void SplitDateTime(TDateTime dt, int64_t &days, int64_t &msOfDay)
{
    // Non-finite values and values beyond three million days are refused before they are
    // multiplied into milliseconds.
    if (!std::isfinite(dt) || std::fabs(dt) > 3.0e6)
        throw EConvertError(QStringLiteral("Invalid argument to date decode"));
    const int64_t ms = Round(static_cast<long double>(dt) * MSecsPerDay);
    // The division truncates toward zero, and the remainder is taken of the magnitude, which
    // matches the rule that the fraction counts forwards. Example: -1.25 gives -108000000 ms, day
    // -1 and 21600000 ms, which is 06:00.
    days = ms / MSecsPerDay;
    msOfDay = (ms < 0 ? -ms : ms) % MSecsPerDay;
}

} // namespace

TDateTime EncodeDate(int year, int month, int day)
{
    // Years run from 1 to 9999; DaysInMonth is reached only after the month has passed its check.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    // Subtracting the negative delta moves the epoch, so 1.1.1970 gives 25569.
    return static_cast<TDateTime>(DaysFromCivil(year, month, day) - DateDelta1970);
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60 || msec < 0
        || msec >= 1000)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    // The result is a fraction of a day: 6:00 is 21600000 / 86400000 = 0.25.
    return static_cast<TDateTime>((((hour * 60LL + minute) * 60 + second) * 1000 + msec)) / MSecsPerDay;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    const TDateTime d = EncodeDate(year, month, day);
    const TDateTime t = EncodeTime(hour, minute, second, msec);
    // Before day zero the time is subtracted, so 29.12.1899 06:00 becomes -1 - 0.25 = -1.25, which
    // SplitDateTime decodes back to day -1 at 06:00.
    return d >= 0 ? d + t : d - t;
}

void DecodeDate(TDateTime dt, int &year, int &month, int &day)
{
    int64_t days = 0, ms = 0;
    SplitDateTime(dt, days, ms);
    // The count of days since day zero is turned back into a 1970-based count for CivilFromDays.
    CivilFromDays(days + DateDelta1970, year, month, day);
}

void DecodeTime(TDateTime dt, int &hour, int &minute, int &second, int &msec)
{
    int64_t days = 0, ms = 0;
    SplitDateTime(dt, days, ms);
    msec = int(ms % 1000);
    second = int(ms / 1000 % 60);
    minute = int(ms / 60000 % 60);
    // hour stays within 0..23 because msOfDay is always below one day.
    hour = int(ms / 3600000);
}

namespace {
// A plain function pointer, read and written without a lock.
TDateTime (*nowSource)() = nullptr;
} // namespace

void SetNowSource(TDateTime (*source)())
{
    nowSource = source;
}

TDateTime Now()
{
    if (nowSource)
        return nowSource();
    // The local wall-clock fields are re-encoded, so Now() keeps millisecond resolution.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

} // namespace plat

namespace plat {

// The format argument is ignored; every call writes the fixed form.
QString FloatToStrF(long double value, TFloatFormat, int precision, int digits)
{
    precision = std::clamp(precision, 1, 18);
    digits = std::clamp(digits, 0, 18);
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    std::string mant;
    int exp10 = 0;
    SignificantDigits(value, mant, exp10);
    // One rounding, at whichever limit comes first: the significant digits
    // or the decimals. `kept` then reads 0.kept x 10^(exp10 + 1).
    const int keep = std::min(precision, exp10 + 1 + digits);
    std::string kept;
    // Example: 12.345 at precision 3 and digits 1 has exp10 1 and keep min(3, 3) = 3. "123" is
    // followed by a 4, so there is no carry, and the result is written "12.3".
    if (keep >= int(mant.size())) {
        kept = mant;
    } else if (keep >= 0 && RoundDigits(mant, keep, kept)) {
        // 9.99 -> 10.0: one more integer digit, as many digits kept.
        if (kept.size() > 1)
            kept.pop_back();
        // With keep 0 the carried "1" stays one digit and only the exponent rises: 0.05 at 5 and 1
        // gives "1" with exp10 -1, written "0.1".
        ++exp10;
    }
    // An empty kept, from a negative keep, also counts as zero.
    const bool isZero = kept.find_first_not_of('0') == std::string::npos;
    const QChar sep = DecimalSeparator();
    QString out;
    if (value < 0 && !isZero)
        out += QLatin1Char('-');

    // A zero is never written in scientific form.
    if (!isZero && exp10 + 1 > precision) {
        // Too many integer digits for the precision: d.ddE<exponent>.
        const size_t last = kept.find_last_not_of('0');
        // kept.substr(1, last) takes the digits up to index last and drops trailing zeros: 12345
        // at 3 and 1 keeps "123" and is written "1.23E4".
        out += QLatin1Char(kept[0]);
        if (last > 0) {
            out += sep;
            out += QString::fromLatin1(kept.substr(1, last).c_str());
        }
        return out + QLatin1Char('E') + QString::number(exp10);
    }

    // The value times 10^digits as a digit string, at least digits + 1 long.
    const int len = exp10 + 1 + digits;
    // Positions beyond the precision are written as zeros: 1.23456 at 3 and 4 keeps "123", pads it
    // to "12300" and writes "1.2300".
    std::string scaled = isZero || len <= 0 ? std::string() : kept;
    if (int(scaled.size()) < len)
        scaled.append(size_t(len - int(scaled.size())), '0');
    // Values below 1 get leading zeros, so one integer digit remains.
    if (scaled.size() < size_t(digits) + 1)
        scaled.insert(0, size_t(digits) + 1 - scaled.size(), '0');
    out += QString::fromLatin1(scaled.substr(0, scaled.size() - size_t(digits)).c_str());
    if (digits > 0) {
        out += sep;
        out += QString::fromLatin1(scaled.substr(scaled.size() - size_t(digits)).c_str());
    }
    return out;
}

} // namespace plat
