// FloatToStrF in fixed format: one rounding at the stricter of the significant
// digits and the decimals, exactly `digits` decimals, the scientific form when
// the integer part has more digits than the precision, and the system's
// decimal separator.
#include "Runtime.h"

#include "LocaleGuard.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>

TEST(FloatToStrF, FixedRoundsOnceAtTheStricterLimit)
{
    const testsupport::LocaleGuard c(QLocale::c());
    struct Case {
        long double value;
        int precision, digits;
        const char *text;
    };
    const Case cases[] = {
        {12.345L, 3, 1, "12.3"},     // both limits agree
        {12.36L, 5, 1, "12.4"},      // the decimals are stricter
        {123.456L, 3, 1, "123.0"},   // the significant digits are stricter: zeros after them
        {1.2L, 3, 4, "1.2000"},      // padded to the decimals
        {2.5L, 5, 0, "3"},           // a decimal half away from zero, no separator at 0 decimals
        {-2.5L, 5, 0, "-3"},
        {0.05L, 3, 1, "0.1"},        // rounding up from below the last decimal
        {0.04L, 3, 1, "0.0"},
        {-0.04L, 3, 1, "0.0"},       // a zero carries no sign
        {0.0L, 3, 1, "0.0"},
        {99.96L, 3, 1, "100.0"},     // the carry adds an integer digit within the precision
        {0.0012345L, 3, 6, "0.001230"},
        {7.3125L, 5, 1, "7.3"},      // the copy-line format
        {-17.25L, 5, 1, "-17.3"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(plat::FloatToStrF(k.value, plat::ffFixed, k.precision, k.digits), QLatin1String(k.text))
            << double(k.value) << " " << k.precision << " " << k.digits;
}

TEST(FloatToStrF, TooManyIntegerDigitsGiveTheScientificForm)
{
    const testsupport::LocaleGuard c(QLocale::c());
    EXPECT_EQ(plat::FloatToStrF(12345.0L, plat::ffFixed, 3, 1), QStringLiteral("1.23E4"));
    EXPECT_EQ(plat::FloatToStrF(999.6L, plat::ffFixed, 3, 1), QStringLiteral("1E3")); // the carry crosses the limit
    EXPECT_EQ(plat::FloatToStrF(-1500.0L, plat::ffFixed, 2, 0), QStringLiteral("-1.5E3"));
    EXPECT_EQ(plat::FloatToStrF(999.0L, plat::ffFixed, 3, 1), QStringLiteral("999.0")); // exactly the precision: fixed
    EXPECT_EQ(plat::FloatToStrF(NAN, plat::ffFixed, 3, 1), QStringLiteral("NAN"));
    EXPECT_EQ(plat::FloatToStrF(-INFINITY, plat::ffFixed, 3, 1), QStringLiteral("-INF"));
}

TEST(FloatToStrF, WritesTheSystemsDecimalSeparator)
{
    const testsupport::LocaleGuard de(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(plat::FloatToStrF(12.345L, plat::ffFixed, 3, 1), QStringLiteral("12,3"));
    EXPECT_EQ(plat::FloatToStrF(12345.0L, plat::ffFixed, 3, 1), QStringLiteral("1,23E4"));
}
