/*
 * Checks the platform runtime helpers against fixed tables. The helpers covered are fixed-point
 * text, prefix parsing of reals and integers with an error position, day-count dates, the locale's
 * decimal separator and the rounding helpers. Each test runs its rows through one helper and
 * compares the result with the expected text or value. On failure it streams the row's inputs, so
 * the failing row is named.
 */
#include "Runtime.h"
#include "SysUtils.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// One row: the value, the minimum field width, the digits after the point and the exact text
// expected, where a width of 0 adds no padding.
struct FixedCase {
    long double value;
    int width;
    int decimals;
    const char *text;
};

// The rows show that text is padded on the left up to the width but never cut. Negative decimals
// count as zero (7, width 3, -1 gives "  7"). A result that rounds to zero has no minus sign
// (-0.001 gives 0.00). Digits past the eighteenth significant one print as zeros
// (123456789012345678901 gives 123456789012345679000.0).
TEST(FormatFixed, RoundsTheDecimalHalfAwayFromZero)
{
    const FixedCase cases[] = {
        {0, 0, 2, "0.00"},
        {12.5, 6, 2, " 12.50"},
        {3.14159, 8, 3, "   3.142"},
        {1234.5, 2, 1, "1234.5"}, // never cut to the width
        {2.5, 0, 0, "3"},
        {3.5, 0, 0, "4"},
        {-2.5, 0, 0, "-3"},
        {0.5, 0, 0, "1"},
        {0.125, 0, 2, "0.13"},
        {-0.125, 7, 2, "  -0.13"},
        {999.5, 0, 0, "1000"},
        {9.995L, 0, 2, "10.00"},
        {1.005L, 0, 2, "1.01"},
        // A double just below the decimal half stays below it.
        {1.005, 0, 2, "1.00"},
        {2.675, 0, 2, "2.67"},
        // Two extended steps below the half: the 18-digit expansion reads it
        // as the half itself.
        {0.125L - std::ldexp(1.0L, -66), 0, 2, "0.13"},
        {-0.001, 0, 2, "0.00"},
        {1e-30, 0, 3, "0.000"},
        {0.0004, 0, 3, "0.000"},
        {0.0005, 0, 3, "0.001"},
        {1e20L, 0, 0, "100000000000000000000"},
        {123456789012345678901.0L, 0, 1, "123456789012345679000.0"},
        {7, 3, -1, "  7"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(plat::FormatFixed(c.value, c.width, c.decimals), QLatin1String(c.text))
            << double(c.value) << " w" << c.width << " d" << c.decimals;
    // NaN and infinities come out as NAN and INF, the negative one signed, and still take the
    // width.
    EXPECT_EQ(plat::FormatFixed(NAN, 5, 2), QStringLiteral("  NAN"));
    EXPECT_EQ(plat::FormatFixed(-INFINITY, 0, 2), QStringLiteral("-INF"));
}

// The position is 0 when the whole text is a number. Otherwise it is the 1-based index of the
// first character not taken, and the value is that of the prefix before it. In "  -3.25e2x" the x
// at index 10 stops it after -325. "1e" stops at the e since no exponent digit follows. An empty
// text reports 1. Leading blanks are skipped, trailing ones are not.
TEST(ValReal, ReadsTheLongestNumberPrefix)
{
    struct C {
        const char *text;
        long double value;
        int errorPos;
    };
    const C cases[] = {
        {"12.5", 12.5L, 0},       {"  -3.25e2x", -325, 10}, {"- -.-", 0, 2}, {"", 0, 1},
        {"1e", 1, 2},             {".5", 0.5L, 0},          {"1.", 1, 0},    {"+7", 7, 0},
        {"12.5 ", 12.5L, 5},      {"1E-2", 0.01L, 0},       {"abc", 0, 1},
    };
    for (const auto &c : cases) {
        // Seeded with -1 so a call that leaves the position untouched fails the check.
        int pos = -1;
        EXPECT_DOUBLE_EQ(double(plat::ValReal(QString::fromLatin1(c.text), &pos)), double(c.value)) << c.text;
        EXPECT_EQ(pos, c.errorPos) << c.text;
    }
}

// A $ prefix reads hex into 32 bits, so $ffffffff wraps to -1. A digit that would overflow stops
// the read there: "2147483648" keeps 214748364 with position 10, and the ninth hex digit of
// $123456789 is refused the same way. -2147483648 itself is accepted.
TEST(ValInt, ReadsDigitsUpToTheFirstBadCharacter)
{
    struct C {
        const char *text;
        int value;
        int errorPos;
    };
    const C cases[] = {
        {"12.7", 12, 3},         {" 42", 42, 0},          {"$FF", 255, 0},
        {"$ffffffff", -1, 0},    {"$123456789", 0x12345678, 10},
        {"-2147483648", -2147483647 - 1, 0},              {"2147483648", 214748364, 10},
        {"", 0, 1},              {"x1", 0, 1},            {"-", 0, 2},
    };
    for (const auto &c : cases) {
        int pos = -1;
        EXPECT_EQ(plat::ValInt(QString::fromLatin1(c.text), &pos), c.value) << c.text;
        EXPECT_EQ(pos, c.errorPos) << c.text;
    }
}

// Day 0 is 30 December 1899, so 1 January 1900 is day 2 and 1 January 2000 is day 36526. The
// fraction is the part of the day, 0.75 being 18:00.
TEST(DateTime, EncodesAndDecodesDaysSince30December1899)
{
    EXPECT_EQ(plat::EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(plat::EncodeDate(2000, 1, 1), 36526.0);
    EXPECT_EQ(plat::EncodeDate(1900, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(plat::EncodeDateTime(2000, 1, 1, 18, 0, 0, 0), 36526.75);
    // Before day zero the time still counts forwards.
    EXPECT_DOUBLE_EQ(plat::EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);

    int y, m, d, h, n, s, ms;
    // -1.25 splits into day -1, 29 December 1899, and a quarter day, 06:00: the size of the
    // fraction is the time, not a step back from the day.
    plat::DecodeDate(-1.25, y, m, d);
    plat::DecodeTime(-1.25, h, n, s, ms);
    EXPECT_EQ((std::array{y, m, d, h, n, s, ms}), (std::array{1899, 12, 29, 6, 0, 0, 0}));

    const TDateTime t = plat::EncodeDateTime(2024, 2, 29, 23, 59, 58, 999);
    plat::DecodeDate(t, y, m, d);
    plat::DecodeTime(t, h, n, s, ms);
    EXPECT_EQ((std::array{y, m, d, h, n, s, ms}), (std::array{2024, 2, 29, 23, 59, 58, 999}));

    // A time that rounds to the next midnight belongs to the next day.
    plat::DecodeDate(36526.9999999999, y, m, d);
    // 36526.9999999999 is less than a millisecond before midnight, so the time rounds to 00:00:00
    // and the date moves on to 2 January with it.
    plat::DecodeTime(36526.9999999999, h, n, s, ms);
    EXPECT_EQ((std::array{y, m, d, h, n, s}), (std::array{2000, 1, 2, 0, 0, 0}));

    // Impossible dates and times, year 0 and a NaN day all throw EConvertError instead of
    // returning a value.
    EXPECT_THROW(plat::EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(plat::EncodeDate(2023, 0, 1), EConvertError);
    EXPECT_THROW(plat::EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(plat::EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(plat::EncodeTime(1, 60, 0, 0), EConvertError);
    EXPECT_THROW(plat::DecodeDate(NAN, y, m, d), EConvertError);
}

TEST(DecimalSeparator, FollowsTheLocale)
{
    // A default-built QLocale copies the current default, put back at the end so later tests keep
    // their locale.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(plat::DecimalSeparator(), QLatin1Char(','));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(plat::DecimalSeparator(), QLatin1Char('.'));
    QLocale::setDefault(saved);
}

} // namespace

namespace {

// Round is compared with std::nearbyintl in the default to-nearest mode, so each half goes to its
// even neighbour, for both signs, large magnitudes and signed zeros.
TEST(Round, TiesToEvenAcrossTheWholeRange)
{
    const long double cases[] = {0.5L,  1.5L,  2.5L,  -0.5L, -1.5L, -2.5L, 0.49999999999999999L, 2.4L, -2.6L,
                                 1e15L + 0.5L, 4611686018427387903.5L, -4611686018427387903.5L,
                                 4611686018427387904.5L, 9.2e18L, -9.2e18L, 0.0L, -0.0L, 255.5L, 254.5L};
    for (long double v : cases) {
        EXPECT_EQ(plat::Round(v), static_cast<int64_t>(std::nearbyintl(v))) << double(v);
    }
    // A run of volatile inputs, so the compiler cannot fold them.
    for (int i = -2000; i <= 2000; ++i) {
        // i / 4 steps from -500 to 500 in quarters, so every half and the quarters beside it are
        // covered.
        volatile long double v = i / 4.0L;
        EXPECT_EQ(plat::Round(v), static_cast<int64_t>(std::nearbyintl(v))) << i;
        EXPECT_EQ(plat::RoundInt(v), static_cast<int>(std::nearbyintl(v))) << i;
    }
    // ClampByte rounds halves to even and keeps the result in 0..255: 254.5 gives 254, 1.5 gives
    // 2, and 0.5 and -0.5 give 0.
    EXPECT_EQ(plat::ClampByte(254.5L), 254);
    EXPECT_EQ(plat::ClampByte(255.5L), 255);
    EXPECT_EQ(plat::ClampByte(-0.5L), 0);
    EXPECT_EQ(plat::ClampByte(0.5L), 0);
    EXPECT_EQ(plat::ClampByte(1.5L), 2);
}

} // namespace
