/*
 * Stateless helpers for reading result texts and tab-separated lines, date stamps, statistics,
 * small matrices, pixel geometry and colour conversion. The text readers share one path:
 * CommaToPoint and RemoveFirst normalise the text, then ReadReal reads it. Computations run in
 * long double and return double. Several functions build on others: SampleStdDev feeds CalcStdDev
 * and TSampleSums, MatrixDet guards InvertMatrix3, which drives each FitCircle step, and AngleOf
 * feeds LabToLCh. No function keeps state between calls.
 */
#include "mymath.h"
#include "Paths.h"
#include "SysUtils.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Extended-precision pi, shared by the dot, geometry and colour code so their angles and areas
// stay in long double.
constexpr long double Pi = std::numbers::pi_v<long double>;

// Unit text built from the micro sign U+00B5 and "m"; comparisons are exact, so a text using the
// Greek letter mu would not match.
const QString MicroMetre = QStringLiteral("\u00B5m");

// Changes only the first occurrence; a text without `what` is left as it is.
void ReplaceFirst(QString &s, QChar what, QChar with)
{
    const qsizetype i = s.indexOf(what);
    if (i >= 0)
        s[i] = with;
}

// Removes the first occurrence; true when there was one.
bool RemoveFirst(QString &s, const QString &what)
{
    const qsizetype i = s.indexOf(what);
    if (i < 0)
        return false;
    s.remove(i, what.size());
    return true;
}

// Takes its argument by value so callers keep their text; "1,5,2" becomes "1.5,2".
QString CommaToPoint(QString s)
{
    ReplaceFirst(s, QLatin1Char(','), QLatin1Char('.'));
    return s;
}

// Every number reading in this file goes through here, so all of them share plat::ValReal's rules
// for trailing text.
double ReadReal(const QString &s) { return static_cast<double>(plat::ValReal(s)); }

} // namespace

// ---- Text and numbers ------------------------------------------------------

double ParseValueText(const QString &text)
{
    // Example: "12,5 %" becomes "12.5 %", then "12.5 ", which reads as 12.5.
    QString s = CommaToPoint(text);
    RemoveFirst(s, QStringLiteral("%"));
    RemoveFirst(s, MicroMetre);
    RemoveFirst(s, QStringLiteral("mil"));
    RemoveFirst(s, QStringLiteral("\t"));
    return ReadReal(s);
}

bool HasValueText(const QString &text)
{
    QString s = text;
    // Unlike the readers, this replaces every comma, because the pattern below only inspects the
    // start of the text.
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    // Anchored at the start: " -.5x" and "3" match, while "- - -.-%" fails because no digit
    // follows the first sign.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    return number.match(s).hasMatch();
}

// The units are checked in order "%", "µm", "mil", and a later find overwrites the earlier
// outputs. numberText is the text left after the removals so far, so any blanks it holds are kept.
double SplitValueUnit(const QString &text, QString &numberText, QString &unitText)
{
    numberText.clear();
    unitText.clear();
    QString s = CommaToPoint(text);
    if (RemoveFirst(s, QStringLiteral("%"))) {
        numberText = s;
        unitText = QStringLiteral("%");
    }
    if (RemoveFirst(s, MicroMetre)) {
        numberText = s;
        unitText = MicroMetre;
    }
    // Line widths in inch units read "mil" (the line page's copy needs the
    // unit split off as for "%" and "µm").
    if (RemoveFirst(s, QStringLiteral("mil"))) {
        numberText = s;
        unitText = QStringLiteral("mil");
    }
    // Reads the text with every unit found removed, whether or not any was found.
    return ReadReal(s);
}

double ParseAngleOrPercent(const QString &text)
{
    QString s = CommaToPoint(text);
    RemoveFirst(s, QStringLiteral("\u00B0"));
    RemoveFirst(s, QStringLiteral("%"));
    // Checking for an empty text first makes a bare "°" or "%" give 0 without calling the reader.
    return s.isEmpty() ? 0.0 : ReadReal(s);
}

double EditToFloat(const QString &editText, double &value)
{
    // The same number is stored and returned, so callers may use either.
    value = ReadReal(CommaToPoint(editText));
    return value;
}

void PopTabField(QString &line, QString &field)
{
    // Only the first TAB splits. "a\tb\tc" gives field "a" and line "b\tc", and an empty line
    // gives an empty field and line.
    const qsizetype i = line.indexOf(QLatin1Char('\t'));
    if (i < 0) {
        field = line;
        line.clear();
    } else {
        field = line.left(i);
        line.remove(0, i + 1);
    }
}

int PopTabInt(QString &line)
{
    QString field;
    PopTabField(line, field);
    return plat::ValInt(field);
}

double PopTabIntAsFloat(QString &line)
{
    QString field;
    PopTabField(line, field);
    // The comma is made a point before the integer reading, so "3,7" and "3.7" are read alike.
    return plat::ValInt(CommaToPoint(field));
}

int HexTextToInt(const QString &text)
{
    if (text.isEmpty())
        return 0;
    // The '$' prefix asks plat::ValInt for hexadecimal reading, and a nonzero error position
    // raises EConvertError with the prefixed text.
    const QString s = QLatin1Char('$') + text;
    int errorPos = 0;
    const int v = plat::ValInt(s, &errorPos);
    if (errorPos != 0)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
    return v;
}

QString IntToHex4(double value)
{
    // Rejects NaN, infinities and magnitudes near the signed 64-bit limit, so rounding and the
    // cast below stay in range.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        throw Exception(QStringLiteral("Invalid floating point operation"));
    // The low four hexadecimal digits, two's complement for negative values.
    const auto low = static_cast<uint16_t>(static_cast<uint64_t>(plat::Round(value)) & 0xFFFFu);
    // 4660.4 rounds to 4660 (0x1234), giving "1234". -1 keeps 0xFFFF, giving "FFFF". 70000
    // (0x11170) keeps only "1170".
    return QStringLiteral("%1").arg(low, 4, 16, QLatin1Char('0')).toUpper();
}

void LocalizeDecimalSeparator(const QString &text, QString &result)
{
    const QChar sep = plat::DecimalSeparator();
    QString s = text;
    // The comma step sees the result of the point step. With separator ',', "3.2,1" becomes
    // "3,2,1" and is left unchanged, because the first comma is now the one just placed.
    ReplaceFirst(s, QLatin1Char('.'), sep);
    ReplaceFirst(s, QLatin1Char(','), sep);
    result = s;
}

bool MatchesWildcard(const QString &fileName, const QString &pattern)
{
    // Each ';'-separated part is tried in order, and the first match returns true.
    const QStringList parts = pattern.split(QLatin1Char(';'));
    for (QString part : parts) {
        qsizetype lead = 0;
        while (lead < part.size() && part[lead] == QLatin1Char(' '))
            ++lead;
        part.remove(0, lead);
        // An empty part is skipped only when there are several parts, so a pattern that is wholly
        // empty still goes to plat::MatchesMask.
        if (part.isEmpty() && parts.size() > 1)
            continue;
        if (plat::MatchesMask(fileName, part))
            return true;
    }
    return false;
}

// ---- Date stamps -------------------------------------------------------------

void DateTimeToStampText(bool withTime, QString &text, TDateTime dt)
{
    int y = 0, m = 0, d = 0;
    plat::DecodeDate(dt, y, m, d);
    const QLatin1Char zero('0');
    // Day and month are padded to two digits, and the year is written as it is. Hours, minutes and
    // seconds follow the same way when requested, and milliseconds are dropped.
    text = QStringLiteral("%1.%2.%3").arg(d, 2, 10, zero).arg(m, 2, 10, zero).arg(y);
    if (withTime) {
        int h = 0, n = 0, s = 0, ms = 0;
        plat::DecodeTime(dt, h, n, s, ms);
        text += QStringLiteral("-%1:%2:%3").arg(h, 2, 10, zero).arg(n, 2, 10, zero).arg(s, 2, 10, zero);
    }
}

QString DateTimeToStampText(bool withTime, TDateTime dt)
{
    QString text;
    DateTimeToStampText(withTime, text, dt);
    return text;
}

TDateTime StampTextToDateTime(const QString &text)
{
    // Positions are 1-based as in the stamp layout: day 1–2, month 4–5, year 7–10, hour 12–13,
    // minute 15–16, second 18–19.
    auto part = [&](int pos1, int len) { return plat::ValInt(text.mid(pos1 - 1, len)); };
    return plat::EncodeDateTime(part(7, 4), part(4, 2), part(1, 2), part(12, 2), part(15, 2), part(18, 2), 0);
}

// ---- Statistics and small numerics ----------------------------------------

long double SampleStdDev(long double n, long double mean, long double sumSquares, long double threshold)
{
    if (n <= 1)
        return 0;
    // Example: the values 1, 2, 3 have n 3, mean 2 and sumSquares 14. 14/3 − 4 = 0.667, times 3
    // gives 2, divided by 2 gives variance 1, so the deviation is 1.
    const long double v = n * (sumSquares / n - mean * mean) / (n - 1);
    return v < threshold ? 0.0L : sqrtl(v);
}

double CalcStdDev(int n, long double mean, long double sumSquares)
{
    return static_cast<double>(SampleStdDev(n, mean, sumSquares, 1e-10L));
}

double DotDiameterFromCoverage(double coverage, double ruling)
{
    if (ruling <= 0)
        return 0;
    // Cell side in mm: a ruling of 60 lines per cm gives 0.1667 mm. With coverage 0.5 the dot area
    // is 0.01389 mm², and d = 2·sqrt(area/π) ≈ 0.133 mm.
    const long double cell = 10.0L / ruling;
    return static_cast<double>(2 * sqrtl(cell * cell * coverage / Pi));
}

bool ValuesWithinTolerance(double a, double b, double c)
{
    // All three above 0.5 passes at once. Otherwise a and c must lie strictly within ±30 % of b: b
    // = 0.2 allows (0.14, 0.26). A b at or below 0 gives an empty band, so the result is false.
    if (a > 0.5 && b > 0.5 && c > 0.5)
        return true;
    const double lo = 0.7 * b, hi = 1.3 * b;
    return a > lo && a < hi && c > lo && c < hi;
}

double ReduceModulo(double modulus, double value)
{
    const double m = std::fabs(modulus);
    double v = std::fabs(value);
    // A zero modulus cannot reduce anything (repeated subtraction would never end).
    if (m == 0 || !std::isfinite(v) || !std::isfinite(m))
        return v;
    // Huge quotients use fmod, which bounds the loop. A zero remainder is mapped to m so both
    // branches return values in (0, m]. Example: m 10, v 25 gives 5, and v 30 gives 10.
    if (v / m > 1.0e6) {
        const double r = std::fmod(v, m);
        return r == 0 ? m : r;
    }
    while (v > m)
        v -= m;
    return v;
}

bool LinearRegression(long double &slope, long double &intercept, std::span<const double> xs,
                      std::span<const double> ys, int n)
{
    // n is clamped to 0 and to both span lengths, so indexing stays in bounds.
    n = static_cast<int>(std::min<size_t>({size_t(std::max(n, 0)), xs.size(), ys.size()}));
    if (n < 2)
        return false;
    long double mx = 0, my = 0;
    for (int i = 0; i < n; ++i) {
        mx += xs[i];
        my += ys[i];
    }
    mx /= n;
    my /= n;
    long double sxx = 0, sxy = 0;
    // Centred sums avoid the cancellation of Σx² − n·mean². Example: x 0, 1, 2 and y 1, 3, 5 give
    // sxx 2 and sxy 4, so slope 2 and intercept 1.
    for (int i = 0; i < n; ++i) {
        const long double dx = xs[i] - mx;
        sxx += dx * dx;
        sxy += dx * (ys[i] - my);
    }
    if (sxx == 0) {
        slope = 0;
        intercept = my;
        return false;
    }
    slope = sxy / sxx;
    intercept = my - mx * slope;
    return true;
}

long double MatrixDet(const TMatrix3 &m, int order)
{
    if (order <= 0)
        return 0;
    if (order == 1)
        return m[0][0];
    if (order == 2)
        return m[0][0] * m[1][1] - m[0][1] * m[1][0];
    // Orders above 3 are treated as 3, because TMatrix3 holds no more.
    order = std::min(order, 3);
    long double det = 0;
    long double sign = 1;
    for (int c = 0; c < order; ++c) {
        // Zero-initialised so that the unused entries of each minor stay 0 during recursion.
        TMatrix3 minor{};
        for (int r = 1; r < order; ++r)
            for (int cc = 0, mc = 0; cc < order; ++cc)
                if (cc != c)
                    minor[r - 1][mc++] = m[r][cc];
        // First-row cofactor expansion, with signs alternating +, −, +.
        det += sign * m[0][c] * MatrixDet(minor, order - 1);
        sign = -sign;
    }
    return det;
}

bool InvertMatrix3(const TMatrix3 &m, TMatrix3 &inverse, int order)
{
    order = std::clamp(order, 1, 3);
    // The determinant check catches singular matrices before elimination. Rows are never swapped,
    // so a zero pivot later still ends with false.
    if (MatrixDet(m, order) == 0)
        return false;
    // A X = I: forward elimination on [A | I], then back substitution.
    TMatrix3 a = m;
    TMatrix3 b{};
    for (int i = 0; i < order; ++i)
        b[i][i] = 1;
    for (int k = 0; k < order; ++k) {
        if (a[k][k] == 0)
            return false;
        for (int r = k + 1; r < order; ++r) {
            const long double f = a[r][k] / a[k][k];
            for (int c = k; c < order; ++c)
                a[r][c] -= f * a[k][c];
            for (int c = 0; c < order; ++c)
                b[r][c] -= f * b[k][c];
        }
    }
    TMatrix3 x{};
    // Each column of the eliminated identity is solved separately, giving one column of the
    // inverse per pass.
    for (int col = 0; col < order; ++col)
        for (int r = order - 1; r >= 0; --r) {
            long double s = b[r][col];
            for (int c = r + 1; c < order; ++c)
                s -= a[r][c] * x[c][col];
            x[r][col] = s / a[r][r];
        }
    inverse = x;
    return true;
}

// ---- Geometry ----------------------------------------------------------------

double PointDistance(double x1, double y1, double x2, double y2)
{
    const long double dx = static_cast<long double>(x1) - x2, dy = static_cast<long double>(y1) - y2;
    return static_cast<double>(sqrtl(dx * dx + dy * dy));
}

double ScaledDistance(TPoint P, TPoint Q, double k)
{
    // The subtraction is widened to 64 bits first, so large coordinates cannot overflow int. Only
    // dy is scaled by k: P (3,4), Q (0,0), k 1 gives 5.
    const long double dx = static_cast<long double>(int64_t(P.X) - Q.X);
    const long double dy = static_cast<long double>(int64_t(P.Y) - Q.Y) * k;
    return static_cast<double>(sqrtl(dx * dx + dy * dy));
}

double ScaledAngleDeg(TPoint P, TPoint Q, double k)
{
    const long double dx = static_cast<long double>(int64_t(P.X) - Q.X);
    const long double dy = static_cast<long double>(int64_t(P.Y) - Q.Y) * k;
    if (dx == 0)
        return dy > 0 ? 90.0 : 270.0;
    // atan covers −90..90. Adding 180 for negative dx maps the left half-plane to 90..270: dx −1,
    // dy 1 gives −45 + 180 = 135.
    long double a = atanl(dy / dx) * 180 / Pi;
    if (dx < 0)
        a += 180;
    return static_cast<double>(a);
}

double AngleOf(double x, double y)
{
    // The origin (0,0) gives π/2, because only a negative y selects 3π/2.
    if (x == 0)
        return static_cast<double>(y < 0 ? 3 * Pi / 2 : Pi / 2);
    long double a = atanl(static_cast<long double>(y) / x);
    if (x < 0)
        a += Pi;
    return static_cast<double>(a);
}

void LineThroughPoints(double &slope, double &intercept, double x1, double y1, double x2, double y2)
{
    // Coincident or vertically aligned points yield the horizontal line y = y1, not a vertical
    // one. Example: (0,1) and (2,5) otherwise give slope 2 and intercept 1.
    if (x1 == x2) {
        slope = 0;
        intercept = y1;
        return;
    }
    const long double m = (static_cast<long double>(y2) - y1) / (static_cast<long double>(x2) - x1);
    slope = static_cast<double>(m);
    intercept = static_cast<double>(y1 - m * x1);
}

double PointLineDistance(long double x, long double y, long double slope, long double intercept)
{
    // Uses the distance from y = m·x + t: the point (0,0) and the line y = x + 1 give 1/√2 ≈
    // 0.707.
    return static_cast<double>(fabsl(slope * x - y + intercept) / sqrtl(slope * slope + 1));
}

double DistanceFromLineThrough(TPoint P, TPoint A, TPoint B)
{
    double m = 0, t = 0;
    LineThroughPoints(m, t, A.X, A.Y, B.X, B.Y);
    return PointLineDistance(P.X, P.Y, m, t);
}

double CircleThrough3Points(TPoint P1, TPoint P2, TPoint P3, TPoint &centre)
{
    const long double x1 = P1.X, y1 = P1.Y, x2 = P2.X, y2 = P2.Y, x3 = P3.X, y3 = P3.Y;
    const bool vertical = P1.X == P2.X;
    bool degenerate = P1 == P2 || P3 == P1 || P3 == P2;
    if (!degenerate) {
        if (vertical) {
            degenerate = P3.X == P1.X;
        } else {
            const long double m = (y1 - y2) / (x1 - x2);
            const long double t = y1 - m * x1;
            // Collinearity is tested as P3's vertical offset from the line through P1 and P2, with
            // a tolerance of 0.01 pixel.
            degenerate = fabsl(t + m * x3 - y3) < 0.01L;
        }
    }
    if (degenerate) {
        centre = P1;
        return 0;
    }
    // Solves s_i = C·x_i + D·y_i − E for the circle x² + y² − Cx − Dy + E = 0. The centre is (C/2,
    // D/2), and differences of the equations eliminate E.
    const long double s1 = x1 * x1 + y1 * y1, s2 = x2 * x2 + y2 * y2, s3 = x3 * x3 + y3 * y3;
    const long double dy12 = y1 - y2, dx12 = x1 - x2, dy13 = y1 - y3, dx13 = x1 - x3;
    long double C = 0, D = 0;
    // The branches avoid dividing by a zero dx. Example: (0,0), (2,0), (0,2) takes the P3.X ==
    // P1.X branch: D = 2, C = 2, E = 0, giving r² = 2, radius 1.414 and centre (1,1).
    if (vertical) {
        D = (s1 - s2) / dy12;
        C = (s1 - s3 - D * dy13) / dx13;
    } else if (P3.X == P1.X) {
        D = (s1 - s3) / dy13;
        C = (s1 - s2 - dy12 * D) / dx12;
    } else {
        D = ((s1 - s3) / dx13 - (s1 - s2) / dx12) / (dy13 / dx13 - dy12 / dx12);
        C = (s1 - s2 - dy12 * D) / dx12;
    }
    const long double E = x1 * C - s1 + y1 * D;
    const long double r2 = (C / 2) * (C / 2) + (D / 2) * (D / 2) - E;
    centre = TPoint{plat::RoundInt(C / 2), plat::RoundInt(D / 2)};
    return r2 > 0 ? static_cast<double>(sqrtl(r2)) : 0.0;
}

namespace {

// Sum of squared radial residuals |point − centre| − r, the quantity FitCircle minimises.
long double CircleError(long double cx, long double cy, long double r, std::span<const double> xs,
                        std::span<const double> ys, int n)
{
    long double e = 0;
    for (int i = 0; i < n; ++i) {
        const long double dx = cx - xs[i], dy = cy - ys[i];
        const long double d = sqrtl(dx * dx + dy * dy) - r;
        e += d * d;
    }
    return e;
}

} // namespace

bool FitCircle(double &cx, double &cy, double &r, std::span<const double> xs, std::span<const double> ys, int n,
               double tolerance)
{
    // n is clamped to 0..100 and to both span lengths.
    n = static_cast<int>(std::min<size_t>({size_t(std::clamp(n, 0, 100)), xs.size(), ys.size()}));
    long double E = CircleError(cx, cy, r, xs, ys, n);
    long double candE = E;
    for (int round = 1;; ++round) {
        // Normal equations of the Gauss-Newton step: J^T J s = J^T e.
        TMatrix3 jtj{};
        long double jte[3] = {0, 0, 0};
        for (int i = 0; i < n; ++i) {
            const long double dx = cx - xs[i], dy = cy - ys[i];
            const long double d = sqrtl(dx * dx + dy * dy);
            const long double e = d - r;
            // These are the residual's derivatives with respect to cx, cy and r. A point lying
            // exactly on the centre gives d 0 here.
            const long double j[3] = {dx / d, dy / d, -1};
            for (int a = 0; a < 3; ++a) {
                jte[a] += j[a] * e;
                for (int b = 0; b < 3; ++b)
                    jtj[a][b] += j[a] * j[b];
            }
        }
        // If the normal matrix is singular, a tiny fixed step is tried instead.
        long double step[3] = {1e-6L, 1e-6L, 1e-6L};
        TMatrix3 inv{};
        if (InvertMatrix3(jtj, inv, 3))
            for (int a = 0; a < 3; ++a)
                step[a] = inv[a][0] * jte[0] + inv[a][1] * jte[1] + inv[a][2] * jte[2];
        const long double ncx = cx - step[0], ncy = cy - step[1], nr = r - step[2];
        candE = CircleError(ncx, ncy, nr, xs, ys, n);
        // A candidate is kept only if it lowers the error. Iteration stops once the error is below
        // tolerance, when a step fails to improve, or after the 11th round.
        const bool better = candE < E;
        if (better) {
            cx = static_cast<double>(ncx);
            cy = static_cast<double>(ncy);
            r = static_cast<double>(nr);
        }
        if (!(candE >= tolerance && better && round < 11))
            break;
        E = candE;
    }
    return candE < tolerance;
}

bool PolygonAreaCentroid(std::span<const TPoint> points, int n, double &area, TPoint &centroid)
{
    n = static_cast<int>(std::min<size_t>(size_t(std::max(n, 0)), points.size()));
    if (n < 3)
        return false;
    long double a2 = 0, sx = 0, sy = 0;
    // j trails i and starts at the last point, which closes the polygon. a2 is twice the signed
    // area, and its sign cancels in the centroid.
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const long double xi = points[i].X, yi = points[i].Y, xj = points[j].X, yj = points[j].Y;
        const long double cross = xj * yi - xi * yj;
        a2 += cross;
        sx += cross * (xi + xj);
        sy += cross * (yi + yj);
    }
    // The area is written even when the function then returns false. Example: the square (0,0),
    // (2,0), (2,2), (0,2) gives a2 8, area 4 and centroid (1,1).
    area = static_cast<double>(fabsl(a2 / 2));
    if (a2 == 0)
        return false;
    centroid = TPoint{plat::RoundInt(sx / (3 * a2)), plat::RoundInt(sy / (3 * a2))};
    return true;
}

// ---- Colour --------------------------------------------------------------------

void RGBToXYZ(int R, int G, int B, double &X, double &Y, double &Z)
{
    auto lin = [](int v) {
        const long double c = v / 255.0L;
        // sRGB gamma removal, scaled to 0..100. Then the sRGB matrix: white 255, 255, 255 gives X
        // 95.05, Y 100 and Z 108.9.
        return 100 * (c > 0.04045L ? powl((c + 0.055L) / 1.055L, 2.4L) : c / 12.92L);
    };
    const long double r = lin(R), g = lin(G), b = lin(B);
    X = static_cast<double>(0.4124L * r + 0.3576L * g + 0.1805L * b);
    Y = static_cast<double>(0.2126L * r + 0.7152L * g + 0.0722L * b);
    Z = static_cast<double>(0.0193L * r + 0.1192L * g + 0.9505L * b);
}

double LabF(double t)
{
    if (t > 0.008856)
        return static_cast<double>(expl(logl(t) / 3));
    return static_cast<double>(7.7867L * t + 16.0L / 116);
}

void XYZToLab(double X, double Y, double Z, double &L, double &a, double &b)
{
    const long double fx = LabF(X / 96.42), fy = LabF(Y / 100.0), fz = LabF(Z / 82.53);
    L = static_cast<double>(116 * fy - 16);
    a = static_cast<double>(500 * (fx - fy));
    b = static_cast<double>(200 * (fy - fz));
}

void LabToLCh(double &C, double &h, double a, double b)
{
    if (a == 0 && b == 0) {
        C = 0;
        h = 0;
        return;
    }
    C = static_cast<double>(sqrtl(static_cast<long double>(a) * a + static_cast<long double>(b) * b));
    // AngleOf returns −π/2..3π/2, and only a > 0 with b < 0 gives a negative angle. a 1, b −1
    // becomes −45 + 360 = 315, and a 0, b −5 gives 270.
    long double deg = AngleOf(a, b) * 180 / Pi;
    if (deg < 0)
        deg += 360;
    h = static_cast<double>(deg);
}
