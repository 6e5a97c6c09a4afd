// mymath: numeric, geometry, colour and text helpers shared by the analysis,
// the measuring windows, the reports and the file readers. Plain stateless
// functions: nothing here reads the INI file, the screen or a window.
#pragma once
#include "Runtime.h"
#include "Types.h"

#include <QString>
#include <algorithm>
#include <array>
#include <span>

// ---- Text and numbers ------------------------------------------------------
// Number readings never fail: the text is read as far as it forms a number
// (leading blanks skipped), the rest is ignored; no number at all gives 0.
// Only the FIRST occurrence of each sign is replaced or removed.

// The number of a result text: first "," made ".", then the first "%", "µm",
// "mil" and TAB removed.
double ParseValueText(const QString &text);
// True when a result text carries a number (not a placeholder such as
// "- - -.-%" or "-----"): after optional blanks and a sign, a digit, or a
// decimal point followed by one (any "," counting as ".").
bool HasValueText(const QString &text);
// As ParseValueText for "%" and "µm": the number text and the unit found
// ("%" or "µm"); both empty when neither is in the text.
double SplitValueUnit(const QString &text, QString &numberText, QString &unitText);
// First "," made ".", the first "°" and "%" removed; an empty text gives 0.
double ParseAngleOrPercent(const QString &text);
// The text of an edit control, its first "," made ".", read as a number,
// stored in `value` and returned.
double EditToFloat(const QString &editText, double &value);
template <class Edit>
    requires requires(const Edit *e) { QString(e->text()); }
double EditToFloat(const Edit *edit, double &value)
{
    return EditToFloat(edit->text(), value);
}
// The field before the first TAB; the line loses it and the TAB. Without a
// TAB the field is the whole line and the line becomes empty.
void PopTabField(QString &line, QString &field);
int PopTabInt(QString &line);
// The field with its first "," made ".", read as an integer (so only the
// integer part counts), as a Double.
double PopTabIntAsFloat(QString &line);
// Hexadecimal text to integer; empty gives 0. A text that is not
// hexadecimal raises EConvertError.
int HexTextToInt(const QString &text);
// The rounded value as hexadecimal, the last four digits (upper case).
QString IntToHex4(double value);
// The first "." and the first "," each become the system's decimal separator.
void LocalizeDecimalSeparator(const QString &text, QString &result);
// The shell's wildcard match: "*" and "?", case-insensitive, several patterns
// separated by ";"; "*.*" matches every name.
bool MatchesWildcard(const QString &fileName, const QString &pattern);

// ---- Date stamps -------------------------------------------------------------
// dd.mm.yyyy, with the flag followed by "-hh:nn:ss" (24-hour clock).
void DateTimeToStampText(bool withTime, QString &text, TDateTime dt);
QString DateTimeToStampText(bool withTime, TDateTime dt);
// Reads dd.mm.yyyy-hh:nn:ss by character positions; missing parts read as 0.
// A text that is no valid date and time raises EConvertError.
TDateTime StampTextToDateTime(const QString &text);

// ---- Statistics and small numerics ----------------------------------------
// The sample standard deviation of n values from their mean and their sum of
// squares: v = n (sumSquares / n - mean²) / (n - 1), and sqrt(v); 0 for
// n <= 1 and for a variance below threshold (the rounding noise of equal
// values, negative noise included). The threshold is where the statistics
// differ: 1e-10 everywhere but the statistics window's page tables, which
// take 1e-13.
long double SampleStdDev(long double n, long double mean, long double sumSquares, long double threshold);
// The same with the threshold 1e-10, as a double. Note the order: mean
// before sum of squares.
double CalcStdDev(int n, long double mean, long double sumSquares);

// Values added one by one, in extended precision: their count, sum, sum of
// squares, smallest and largest, and from these the mean, range and sample
// standard deviation every statistics table shows.
struct TSampleSums {
    int N = 0;
    long double S1 = 0, S2 = 0, Lo = 0, Hi = 0;
    void Add(long double x)
    {
        Lo = N == 0 ? x : std::min(Lo, x);
        Hi = N == 0 ? x : std::max(Hi, x);
        S1 += x;
        S2 += x * x;
        ++N;
    }
    // Only with N above 0.
    long double Mean() const { return S1 / N; }
    long double Range() const { return Hi - Lo; }
    long double StdDev(long double threshold = 1e-10L) const
    {
        return N > 1 ? SampleStdDev(N, S1 / N, S2, threshold) : 0.0L;
    }
};
// Diameter (mm) of a round dot covering `coverage` (0..1) of a screen cell of
// `ruling` lines per cm; 0 for a ruling <= 0.
double DotDiameterFromCoverage(double coverage, double ruling);
bool ValuesWithinTolerance(double a, double b, double c);
// abs(value) brought into (0, abs(modulus)] by whole multiples of the modulus
// when it exceeds it, else abs(value).
double ReduceModulo(double modulus, double value);
// Least squares of y on x over the first n points. False (outputs untouched)
// for fewer than 2 points; False with slope 0 and intercept mean y when all x
// are equal.
bool LinearRegression(long double &slope, long double &intercept, std::span<const double> xs,
                      std::span<const double> ys, int n);

using TMatrix3 = std::array<std::array<long double, 3>, 3>;
// Determinant of the top-left order x order part by cofactor expansion.
long double MatrixDet(const TMatrix3 &m, int order);
// Inverse by Gaussian elimination; False for a zero determinant or pivot.
bool InvertMatrix3(const TMatrix3 &m, TMatrix3 &inverse, int order = 3);

// ---- Geometry (image pixels, y downwards; k is the y/x pixel aspect) ----------
double PointDistance(double x1, double y1, double x2, double y2);
double ScaledDistance(TPoint P, TPoint Q, double k);
// Direction in degrees (-90..270) of the vector from Q to P with its y
// difference times k; 90 or 270 for a vertical vector (270 also for P = Q).
double ScaledAngleDeg(TPoint P, TPoint Q, double k);
// Angle of (x, y) in radians (-pi/2..3pi/2).
double AngleOf(double x, double y);
// For x1 = x2 the horizontal line through the first point.
void LineThroughPoints(double &slope, double &intercept, double x1, double y1, double x2, double y2);
double PointLineDistance(long double x, long double y, long double slope, long double intercept);
double DistanceFromLineThrough(TPoint P, TPoint A, TPoint B);
// Radius of the circle through three points, its centre rounded; radius 0 and
// centre P1 when two points coincide or the three lie on one line.
double CircleThrough3Points(TPoint P1, TPoint P2, TPoint P3, TPoint &centre);
// Gauss-Newton circle fit from the caller's start values over the first n
// (at most 100) points; True when the summed squared error of the last
// candidate lies below the tolerance.
bool FitCircle(double &cx, double &cy, double &r, std::span<const double> xs, std::span<const double> ys, int n,
               double tolerance);
// Shoelace area of the closed polygon of the first n points, and its rounded
// centroid. False for fewer than 3 points or a zero area.
bool PolygonAreaCentroid(std::span<const TPoint> points, int n, double &area, TPoint &centroid);

// ---- Colour --------------------------------------------------------------------
void RGBToXYZ(int R, int G, int B, double &X, double &Y, double &Z);
void XYZToLab(double X, double Y, double Z, double &L, double &a, double &b);
double LabF(double t);
void LabToLCh(double &C, double &h, double a, double b);
