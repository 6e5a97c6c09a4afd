/*
 * Tests for the numeric and text helpers of mymath: value-with-unit parsing, tab-separated fields,
 * hexadecimal text, decimal separators, wildcard matching, date stamps, small statistics, geometry
 * fits and colour conversions. Each test calls the helpers directly and checks worked values,
 * including the edge cases where a helper returns a fallback, leaves its outputs alone or throws.
 * Only the decimal-separator test changes shared state (the default QLocale), and it restores it
 * before returning.
 */
#include "mymath.h"
#include "SysUtils.h"

#include <QLineEdit>
#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace {

// The micro sign, U+00B5, is used to build "µm" unit texts, so the parser sees exactly that code
// point.
const QString Mu = QStringLiteral("\u00B5");

TEST(ValueTexts, ParseValueTextRemovesTheFirstUnitAndComma)
{
    struct C {
        QString text;
        double value;
    };
    // The cases show that surrounding whitespace is trimmed, a space before the unit is allowed,
    // and text that does not parse as a number gives 0 rather than an error.
    const C cases[] = {
        {QStringLiteral("12,5%"), 12.5},
        {QStringLiteral("3,5") + Mu + QStringLiteral("m"), 3.5},
        {QStringLiteral("0,8mil"), 0.8},
        {QStringLiteral("  45.25%\t"), 45.25},
        {QStringLiteral("1,234,5"), 1.234}, // only the first comma becomes a point
        {QStringLiteral("- -.-%"), 0},
        {QString(), 0},
        {QStringLiteral("7,5 ") + Mu + QStringLiteral("m"), 7.5},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(ParseValueText(c.text), c.value) << c.text.toStdString();
    // ParseAngleOrPercent also accepts a trailing degree sign; empty text gives 0.
    EXPECT_DOUBLE_EQ(ParseAngleOrPercent(QStringLiteral("45\u00B0")), 45);
    EXPECT_DOUBLE_EQ(ParseAngleOrPercent(QStringLiteral("12,5%")), 12.5);
    EXPECT_DOUBLE_EQ(ParseAngleOrPercent(QString()), 0);
}

TEST(ValueTexts, SplitValueUnitNamesTheUnitFound)
{
    // Both outputs start as "old", so the checks below show that each call overwrites them, down
    // to clearing both when the text has no unit.
    QString num = QStringLiteral("old"), unit = QStringLiteral("old");
    EXPECT_DOUBLE_EQ(SplitValueUnit(QStringLiteral("7,25%"), num, unit), 7.25);
    EXPECT_EQ(num, QStringLiteral("7.25"));
    EXPECT_EQ(unit, QStringLiteral("%"));
    EXPECT_DOUBLE_EQ(SplitValueUnit(QStringLiteral("3,5") + Mu + QStringLiteral("m"), num, unit), 3.5);
    EXPECT_EQ(num, QStringLiteral("3.5"));
    EXPECT_EQ(unit, Mu + QStringLiteral("m"));
    EXPECT_DOUBLE_EQ(SplitValueUnit(QStringLiteral("1,25mil"), num, unit), 1.25);
    EXPECT_EQ(num, QStringLiteral("1.25"));
    EXPECT_EQ(unit, QStringLiteral("mil"));
    EXPECT_DOUBLE_EQ(SplitValueUnit(QStringLiteral("12"), num, unit), 12);
    EXPECT_TRUE(num.isEmpty());
    EXPECT_TRUE(unit.isEmpty());
}

TEST(ValueTexts, EditToFloatStoresAndReturns)
{
    QLineEdit edit;
    edit.setText(QStringLiteral("2,75"));
    double v = 0;
    // EditToFloat both returns the parsed value and writes it into its reference argument.
    EXPECT_DOUBLE_EQ(EditToFloat(&edit, v), 2.75);
    EXPECT_DOUBLE_EQ(v, 2.75);
}

TEST(ValueTexts, TabFields)
{
    QString line = QStringLiteral("12,7\trest");
    // "12,7" yields 12: the integer reading keeps the digits before the comma, and the field and
    // its tab leave the line.
    EXPECT_DOUBLE_EQ(PopTabIntAsFloat(line), 12);
    EXPECT_EQ(line, QStringLiteral("rest"));

    line = QStringLiteral("42\t\tx");
    EXPECT_EQ(PopTabInt(line), 42);
    // Two tabs in a row give an empty field, which reads as 0.
    EXPECT_EQ(PopTabInt(line), 0); // empty field
    QString field;
    // The last field has no tab after it; popping it empties the line, and popping again from an
    // empty line gives an empty field.
    PopTabField(line, field);
    EXPECT_EQ(field, QStringLiteral("x"));
    EXPECT_TRUE(line.isEmpty());
    PopTabField(line, field);
    EXPECT_TRUE(field.isEmpty());

    line = QStringLiteral("3x\t");
    EXPECT_EQ(PopTabInt(line), 3); // the digits before a bad character count
}

TEST(ValueTexts, Hexadecimal)
{
    // Eight hex digits wrap into a signed 32-bit value, so FFFFFFFF is -1; a ninth digit, a sign
    // or a trailing space throws EConvertError.
    EXPECT_EQ(HexTextToInt(QString()), 0);
    EXPECT_EQ(HexTextToInt(QStringLiteral("ff")), 255);
    EXPECT_EQ(HexTextToInt(QStringLiteral("7FFFFFFF")), 0x7FFFFFFF);
    EXPECT_EQ(HexTextToInt(QStringLiteral("FFFFFFFF")), -1);
    for (const char *bad : {"xyz", "12 ", "-1", "123456789"})
        EXPECT_THROW(HexTextToInt(QString::fromLatin1(bad)), EConvertError) << bad;

    // IntToHex4 rounds to nearest with ties to even and keeps the low 16 bits: 70000 is 0x11170,
    // shown as "1170", and -1 becomes "FFFF".
    EXPECT_EQ(IntToHex4(255.4), QStringLiteral("00FF"));
    EXPECT_EQ(IntToHex4(70000), QStringLiteral("1170"));
    EXPECT_EQ(IntToHex4(-1), QStringLiteral("FFFF"));
    EXPECT_EQ(IntToHex4(2.5), QStringLiteral("0002")); // ties to even
    EXPECT_THROW(IntToHex4(NAN), Exception);
}

TEST(ValueTexts, LocalizeDecimalSeparator)
{
    // Only EXPECT checks follow, so a failure does not skip the restore of the default locale at
    // the end.
    const QLocale saved;
    QString out;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LocalizeDecimalSeparator(QStringLiteral("1.5"), out);
    EXPECT_EQ(out, QStringLiteral("1,5"));
    // Only the first point is replaced by the German comma; with the C locale only the first comma
    // becomes a point.
    LocalizeDecimalSeparator(QStringLiteral("1.2.3"), out);
    EXPECT_EQ(out, QStringLiteral("1,2.3"));
    QLocale::setDefault(QLocale::c());
    LocalizeDecimalSeparator(QStringLiteral("1,5;2,5"), out);
    EXPECT_EQ(out, QStringLiteral("1.5;2,5"));
    QLocale::setDefault(saved);
}

TEST(ValueTexts, MatchesWildcard)
{
    struct C {
        const char *name, *pattern;
        bool match;
    };
    // Matching ignores case, accepts semicolon-separated alternatives with spaces after the
    // semicolon, lets "*" cover a path prefix, and lets "*.*" match a name with no dot; an empty
    // pattern matches nothing.
    const C cases[] = {
        {"Test.TXT", "*.txt", true},       {"a.b", "?.b", true},
        {"ab.b", "?.b", false},            {"README", "*.*", true},
        {"x.pdf", "*.txt;*.pdf", true},    {"x.pdf", "*.txt; *.PDF", true},
        {"abc", "a*c*", true},             {"abd", "a*c", false},
        {"LC.txt", "LC.txt", true},        {"LC.txt", "LC", false},
        {"Reports/FC.txt", "*fc.TXT", true}, {"", "*", true},
        {"aXbXc", "a*b*c", true},          {"abc", "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchesWildcard(QString::fromLatin1(c.name), QString::fromLatin1(c.pattern)), c.match)
            << c.name << " ~ " << c.pattern;
}

TEST(DateStamps, WriteAndRead)
{
    const TDateTime t = plat::EncodeDateTime(2024, 3, 7, 9, 5, 3, 0);
    // Stamps are day.month.year-hour:minute:second; with false only the date is written, and the
    // year is not padded to four digits.
    EXPECT_EQ(DateTimeToStampText(true, t), QStringLiteral("07.03.2024-09:05:03"));
    QString text;
    DateTimeToStampText(false, text, t);
    EXPECT_EQ(text, QStringLiteral("07.03.2024"));
    EXPECT_EQ(DateTimeToStampText(false, plat::EncodeDate(999, 1, 2)), QStringLiteral("02.01.999"));

    EXPECT_DOUBLE_EQ(StampTextToDateTime(QStringLiteral("07.03.2024-09:05:03")), t);
    EXPECT_DOUBLE_EQ(StampTextToDateTime(QStringLiteral("07.03.2024")), plat::EncodeDate(2024, 3, 7));
    // An impossible date or hour, empty text and the short form without padding all throw
    // EConvertError.
    for (const char *bad : {"", "31.02.2024-10:00:00", "07.03.2024-25:00:00", "7.3.24"})
        EXPECT_THROW(StampTextToDateTime(QString::fromLatin1(bad)), EConvertError) << bad;
}

TEST(SmallNumerics, StdDevDiameterToleranceModulo)
{
    // The arguments are count, mean and sum of squares; by the worked case the result is sqrt((232
    // - 8 x 25) / 7), the sample deviation, and a count of 1 gives 0.
    EXPECT_EQ(CalcStdDev(1, 5, 25), 0);
    EXPECT_EQ(CalcStdDev(4, 3, 4 * 9.0), 0);          // identical values
    EXPECT_EQ(CalcStdDev(4, 3, 4 * 9.0 - 1e-12), 0); // negative rounding noise
    // 2, 4, 4, 4, 5, 5, 7, 9: sum of squares 232, mean 5.
    EXPECT_NEAR(CalcStdDev(8, 5, 232), std::sqrt(32.0 / 7), 1e-12);

    // For 60 the expected diameter is 2 x sqrt(0.5 / 36 / pi), about 0.133; a zero or negative
    // second argument gives 0 instead of dividing by it.
    EXPECT_NEAR(DotDiameterFromCoverage(0.5, 60), 2 * std::sqrt(1.0 / 36 * 0.5 / std::numbers::pi), 1e-15);
    EXPECT_NEAR(DotDiameterFromCoverage(0.5, 60), 0.133, 5e-4);
    EXPECT_EQ(DotDiameterFromCoverage(0.5, 0), 0);
    EXPECT_EQ(DotDiameterFromCoverage(0.5, -1), 0);

    EXPECT_TRUE(ValuesWithinTolerance(0.6, 0.6, 0.6));
    EXPECT_TRUE(ValuesWithinTolerance(0.3, 0.4, 0.5));
    EXPECT_FALSE(ValuesWithinTolerance(0.2, 0.4, 0.5));
    EXPECT_FALSE(ValuesWithinTolerance(0.3, 0.4, 0.6));
    EXPECT_FALSE(ValuesWithinTolerance(0.1, 0.4, 0.4));

    // As the table expects, an exact multiple maps to the modulus itself (720 by 360 gives 360,
    // not 0), a zero modulus returns the value unchanged, and negative signs of either argument
    // give the same result as their positive forms here.
    const double mod[][3] = {{360, 370, 10}, {360, -370, 10}, {360, 720, 360}, {-90, 200, 20},
                             {360, 100, 100}, {0, 5, 5},      {1, 2.5e7, 1}};
    for (const auto &c : mod)
        EXPECT_NEAR(ReduceModulo(c[0], c[1]), c[2], 1e-9) << c[0] << " " << c[1];
}

TEST(SmallNumerics, LinearRegression)
{
    // The points lie on y = 2x + 1.
    const std::vector<double> xs{0, 1, 2, 3, 4}, ys{1, 3, 5, 7, 9};
    long double m = -7, t = -7;
    EXPECT_TRUE(LinearRegression(m, t, xs, ys, 5));
    EXPECT_NEAR(double(m), 2, 1e-15);
    EXPECT_NEAR(double(t), 1, 1e-15);

    m = t = -7;
    // With a count of 1 the fit fails before writing either output.
    EXPECT_FALSE(LinearRegression(m, t, xs, ys, 1));
    EXPECT_EQ(m, -7); // untouched
    const std::vector<double> same{2, 2, 2};
    // Equal x values fail but still write m = 0 and t = the mean of the first three ys, (1 + 3 +
    // 5) / 3 = 3.
    EXPECT_FALSE(LinearRegression(m, t, same, ys, 3));
    EXPECT_EQ(m, 0);
    EXPECT_NEAR(double(t), 3, 1e-15);
    // A count beyond the arrays reads only what is there.
    EXPECT_TRUE(LinearRegression(m, t, xs, ys, 1000));
    EXPECT_NEAR(double(m), 2, 1e-15);
}

TEST(SmallNumerics, MatrixDeterminantAndInverse)
{
    const TMatrix3 a{{{2, 1, 0}, {1, 3, 1}, {0, 1, 4}}};
    // The second argument picks the leading block: 3 x 3 gives 2 x 11 - 1 x 4 = 18, 2 x 2 gives 6
    // - 1 = 5, 1 x 1 gives 2, and 0 gives 0.
    EXPECT_NEAR(double(MatrixDet(a, 3)), 18, 1e-15);
    EXPECT_NEAR(double(MatrixDet(a, 2)), 5, 1e-15);
    EXPECT_EQ(MatrixDet(a, 1), 2);
    EXPECT_EQ(MatrixDet(a, 0), 0);

    TMatrix3 inv{};
    ASSERT_TRUE(InvertMatrix3(a, inv));
    // Checks that a times the computed inverse is the identity.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            long double s = 0;
            for (int k = 0; k < 3; ++k)
                s += a[r][k] * inv[k][c];
            EXPECT_NEAR(double(s), r == c ? 1 : 0, 1e-15);
        }
    // The second row is twice the first; on failure the output matrix keeps its old contents.
    const TMatrix3 singular{{{1, 2, 3}, {2, 4, 6}, {0, 1, 1}}};
    TMatrix3 untouched{};
    untouched[0][0] = 9;
    EXPECT_FALSE(InvertMatrix3(singular, untouched));
    EXPECT_EQ(untouched[0][0], 9);
    // No row exchanges: a zero first pivot ends the elimination.
    const TMatrix3 swapped{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
    EXPECT_FALSE(InvertMatrix3(swapped, inv));
}

TEST(Geometry, DistancesAndAngles)
{
    EXPECT_DOUBLE_EQ(PointDistance(1, 1, 4, 5), 5);
    // Only the y difference is scaled: dx = 3, dy = 2 x 2 = 4, so the distance is 5.
    EXPECT_DOUBLE_EQ(ScaledDistance({3, 2}, {0, 0}, 2), 5);

    struct A {
        TPoint p, q;
        double k, deg;
    };
    // The angle of p - q with dy scaled by k: points right and above give 0..180, left and below
    // 180..270, right and below negative values, and coincident points give 270; (11,11) from
    // (1,1) with k = 2 gives atan(20 / 10).
    const A angles[] = {
        {{10, 0}, {0, 0}, 1, 0},      {{0, 10}, {0, 0}, 1, 90},    {{-10, 0}, {0, 0}, 1, 180},
        {{0, -10}, {0, 0}, 1, 270},   {{5, 5}, {5, 5}, 1, 270},    {{-10, -10}, {0, 0}, 1, 225},
        {{10, -10}, {0, 0}, 1, -45},  {{11, 11}, {1, 1}, 2, std::atan(2.0) * 180 / std::numbers::pi},
    };
    for (const auto &c : angles)
        EXPECT_NEAR(ScaledAngleDeg(c.p, c.q, c.k), c.deg, 1e-12) << c.p.X << "," << c.p.Y;

    const double pi = std::numbers::pi;
    EXPECT_NEAR(AngleOf(1, 1), pi / 4, 1e-15);
    EXPECT_NEAR(AngleOf(-1, 0), pi, 1e-15);
    EXPECT_NEAR(AngleOf(0, -1), 3 * pi / 2, 1e-15);
    // With x = 0 the result comes from the sign of y alone, so (0,0) gives pi/2 like a positive y,
    // while (1,-1) comes out negative.
    EXPECT_NEAR(AngleOf(0, 0), pi / 2, 1e-15);
    EXPECT_NEAR(AngleOf(1, -1), -pi / 4, 1e-15);
}

TEST(Geometry, LinesAndPointDistances)
{
    double m = 0, t = 0;
    LineThroughPoints(m, t, 1, 3, 3, 7);
    EXPECT_DOUBLE_EQ(m, 2);
    EXPECT_DOUBLE_EQ(t, 1);
    // Two points with the same x give m = 0 and t = the first y, the horizontal line y = 10.
    LineThroughPoints(m, t, 2, 10, 2, 20);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(t, 10);

    EXPECT_NEAR(PointLineDistance(0, 10, 1, 0), 10 / std::sqrt(2.0), 1e-15);
    // Equal points fall into that same case, so the distance from (7,3) is taken to the line y =
    // 10, which gives 7.
    EXPECT_DOUBLE_EQ(DistanceFromLineThrough({7, 3}, {2, 10}, {2, 10}), 7);
    EXPECT_NEAR(DistanceFromLineThrough({0, 10}, {0, 0}, {10, 10}), 10 / std::sqrt(2.0), 1e-15);
}

TEST(Geometry, CircleThroughThreePoints)
{
    struct C {
        TPoint a, b, c, centre;
        double r;
    };
    // Collinear or coincident points give radius 0 and the first point as centre; centres are
    // rounded to whole pixels.
    const C cases[] = {
        {{0, 0}, {10, 0}, {0, 10}, {5, 5}, std::sqrt(50.0)},
        {{0, 0}, {0, 10}, {0, 20}, {0, 0}, 0},    // on one vertical line
        {{0, 0}, {0, 10}, {6, 0}, {3, 5}, std::sqrt(34.0)},
        {{0, 0}, {10, 10}, {20, 20}, {0, 0}, 0},  // on one sloped line
        {{3, 4}, {3, 4}, {9, 9}, {3, 4}, 0},      // two points coincide
        {{1, 1}, {5, 1}, {5, 1}, {1, 1}, 0},
        {{-5, 0}, {5, 0}, {0, 5}, {0, 0}, 5},
        {{10, 0}, {0, 10}, {-10, 0}, {0, 0}, 10}, // general case
        {{0, 0}, {4, 0}, {1, 1}, {2, -1}, std::sqrt(5.0)}, // centre (2, -1) exactly
    };
    for (const auto &c : cases) {
        TPoint centre{-99, -99};
        EXPECT_NEAR(CircleThrough3Points(c.a, c.b, c.c, centre), c.r, 1e-12);
        EXPECT_EQ(centre, c.centre) << c.a.X << "," << c.a.Y << " " << c.b.X << "," << c.b.Y;
    }
    // A centre at a half pixel rounds to even: (0,0), (1,0), (0,1) -> (0.5, 0.5).
    TPoint centre;
    EXPECT_NEAR(CircleThrough3Points({0, 0}, {1, 0}, {0, 1}, centre), std::sqrt(0.5), 1e-15);
    EXPECT_EQ(centre, (TPoint{0, 0}));
}

TEST(Geometry, FitCircleConvergesFromAStartNearby)
{
    // 24 points around centre (50,40) with radii 19.95, 20 and 20.05 in turn; the fit starts from
    // (46,44) and radius 15.
    std::vector<double> xs, ys;
    for (int i = 0; i < 24; ++i) {
        const double a = i * 2 * std::numbers::pi / 24;
        // A little deterministic noise, so the fit has something to do.
        const double rr = 20 + ((i % 3) - 1) * 0.05;
        xs.push_back(50 + rr * std::cos(a));
        ys.push_back(40 + rr * std::sin(a));
    }
    double cx = 46, cy = 44, r = 15;
    EXPECT_TRUE(FitCircle(cx, cy, r, xs, ys, 24, 0.1));
    EXPECT_NEAR(cx, 50, 0.05);
    EXPECT_NEAR(cy, 40, 0.05);
    EXPECT_NEAR(r, 20, 0.05);

    // Below the noise floor the tolerance cannot be reached.
    cx = 46, cy = 44, r = 15;
    // Even when the tolerance is missed, the outputs already hold the estimate found.
    EXPECT_FALSE(FitCircle(cx, cy, r, xs, ys, 24, 1e-6));
    EXPECT_NEAR(r, 20, 0.05);

    // A count beyond the arrays reads only what is there.
    cx = 46, cy = 44, r = 15;
    // A count of 500 is capped at the 24 points available.
    EXPECT_TRUE(FitCircle(cx, cy, r, xs, ys, 500, 0.1));
}

TEST(Geometry, FitCircleStopsWhenARoundDoesNotLowerTheError)
{
    // Exact points and an exact start: the first candidate is no better, so
    // the fit stops and reports whether that candidate met the tolerance.
    std::vector<double> xs{10, 0, -10, 0}, ys{0, 10, 0, -10};
    // The start already fits exactly, so the outputs stay as they are whatever the tolerance.
    double cx = 0, cy = 0, r = 10;
    EXPECT_FALSE(FitCircle(cx, cy, r, xs, ys, 4, 0.0));
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(r, 10);
    EXPECT_TRUE(FitCircle(cx, cy, r, xs, ys, 4, 1e-9));
}

TEST(Geometry, PolygonAreaCentroid)
{
    const std::vector<TPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    double area = -1;
    TPoint c{-1, -1};
    EXPECT_TRUE(PolygonAreaCentroid(square, 4, area, c));
    EXPECT_DOUBLE_EQ(area, 100);
    EXPECT_EQ(c, (TPoint{5, 5}));

    // The clockwise triangle still gets a positive area, and its centroid (2,2) is the mean of the
    // vertices.
    const std::vector<TPoint> tri{{0, 0}, {0, 6}, {6, 0}}; // clockwise on screen
    EXPECT_TRUE(PolygonAreaCentroid(tri, 3, area, c));
    EXPECT_DOUBLE_EQ(area, 18);
    EXPECT_EQ(c, (TPoint{2, 2}));

    area = -1;
    // A count below 3 fails without writing the area; collinear points fail with area 0.
    EXPECT_FALSE(PolygonAreaCentroid(square, 2, area, c));
    EXPECT_EQ(area, -1);
    const std::vector<TPoint> line{{0, 0}, {5, 5}, {10, 10}};
    EXPECT_FALSE(PolygonAreaCentroid(line, 3, area, c));
    EXPECT_EQ(area, 0);
    EXPECT_TRUE(PolygonAreaCentroid(square, 99, area, c)); // count capped at the array
}

TEST(Colour, LabAndLCh)
{
    double X, Y, Z, L, a, b;
    RGBToXYZ(0, 0, 0, X, Y, Z);
    XYZToLab(X, Y, Z, L, a, b);
    EXPECT_NEAR(L, 0, 1e-12);
    EXPECT_NEAR(a, 0, 1e-12);
    EXPECT_NEAR(b, 0, 1e-12);

    // White gives the sRGB D65 values, while the Lab step divides by the D50 white (96.42, 100,
    // 82.53), so a and b are not zero.
    RGBToXYZ(255, 255, 255, X, Y, Z);
    EXPECT_NEAR(X, 95.05, 1e-9);
    EXPECT_NEAR(Y, 100.0, 1e-9);
    EXPECT_NEAR(Z, 108.9, 1e-9);
    XYZToLab(X, Y, Z, L, a, b);
    EXPECT_NEAR(L, 100, 1e-9);
    // The sRGB white against the D50 white point is not neutral.
    EXPECT_NEAR(a, 500 * (std::cbrt(95.05 / 96.42) - 1), 1e-9);
    EXPECT_NEAR(b, 200 * (1 - std::cbrt(108.9 / 82.53)), 1e-9);

    RGBToXYZ(10, 10, 10, X, Y, Z); // below the linear knee: 10/255/12.92
    EXPECT_NEAR(Y, 100 * 10 / 255.0 / 12.92, 1e-12);

    // Below the knee LabF is linear, 7.7867 t + 16/116; above it is the cube root, so 0.125 gives
    // 0.5.
    EXPECT_NEAR(LabF(0.008), 7.7867 * 0.008 + 16.0 / 116, 1e-15);
    EXPECT_NEAR(LabF(0.125), 0.5, 1e-15);

    double C, h;
    // Each row is a, b, expected chroma and hue; the hue runs 0..360 degrees, (0,-5) gives 270,
    // and zero chroma gives hue 0.
    const double lch[][4] = {{0, -5, 5, 270}, {3, 4, 5, 53.13010235415598}, {-1, 0, 1, 180},
                             {1, -1, std::sqrt(2.0), 315}, {0, 0, 0, 0}};
    for (const auto &c : lch) {
        LabToLCh(C, h, c[0], c[1]);
        EXPECT_NEAR(C, c[2], 1e-12);
        EXPECT_NEAR(h, c[3], 1e-9) << c[0] << "," << c[1];
    }
}

} // namespace
