// What the statistics window computes, without its widgets: the number
// readers of its cells, the statistics under each page's table, the marking of
// production-control values outside their tolerance, row deletion, and the
// password that guards the production-control references.
#pragma once
#include "statistic_Files.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

// ---- number readers (fixed "." parser; no number gives 0) ----
// First "," made "."; the text cut before the first "%".
double PercentToFloat(const QString &text);
// An export label text (four NUL characters, the text, TAB): first "," made
// "."; from the 5th character up to the one before "%", or before the last
// character when there is no "%".
double LabelTextToFloat(const QString &label);
// A length text in pixels at the image scale: "mil" and "µm" convert, a bare
// number is taken as pixels.
double LengthTextToPixels(const QString &text, double pixelPerInch);
// A length in pixels as text: units 1 gives mil with 3 decimals and "mil ",
// otherwise whole µm and "µm". A scale of 0 or less gives a length of 0.
QString PixelsToLengthText(double pixels, double pixelPerInch, int units);

// A result text of the main window that holds a measured value (a digit in
// it); its placeholders ("- -.-%", "- -  ", empty) hold none and add no row.
bool HasMeasuredValue(const QString &resultText);

// ---- page statistics ----
// Mean, range and sample standard deviation of a reading list, as texts.
struct TStatTexts {
    QString Mean, Range, StdDev;
};

// The statistics of column 0 of a list whose last row is the empty entry row
// (the relief lists of this window and of the main window's relief page).
// With fewer than three rows (at most one reading) the mean is the first
// cell's text and range and deviation "0.00000". Otherwise rows 0 .. n-1
// (n = row count - 1) are read with the fixed decimal parser, empty cells as
// 0; every figure has 5 decimals in a field of at least 3 characters, and a
// variance below 1e-10 gives a deviation of 0.
TStatTexts CalcStatTexts(const QStringList &column);
// The same with Decimals decimals (a relief page in mm shows 3, in inch 5).
TStatTexts CalcStatTexts(const QStringList &column, int Decimals);

// Sample page, the column-1 cells of the rows in range: the filled ones
// count, an empty row is no value. Mean, range and deviation
// with 2 decimals; the deviation needs 2 values, and a range without any
// value has no statistic: those show "- -.- ", as a cleared page does.
TStatTexts SampleStatistics(const QStringList &cells);

// Series page, the cells of one column from row 1: the filled ones count.
// Empty texts when none does; the deviation needs 2 values.
TStatTexts SeriesColumnStatistics(const QStringList &cells);
// Line page: as the series page, lengths read and written at the image scale.
TStatTexts LineColumnStatistics(const QStringList &cells, double pixelPerInch, int units);
// Production-control page, column c (0..13), the cells from row 2: 2 decimals
// for c <= 4 (deviation with "%"), 1 decimal beyond. The range shows only when
// the largest value is above 0 and the smallest below 10000.
TStatTexts PCColumnStatistics(const QStringList &cells, int c);
// Whether a column of the series, line or production-control page shows
// statistics: it has a heading, or values (a first column is measured before
// its heading is typed).
bool ColumnHasStatistics(const QString &heading, const QStringList &cells);

// A production-control value is marked when it is filled, its tolerance is
// above 0 and it lies more than the tolerance away from the reference.
bool PCCellMarked(const QString &cell, double ref, double tol);

// Deletes the selected rows top..bottom (only the top one with onlyTop):
// the rows below move up; a table left with fewer than 2 rows keeps 2 with
// row 1 empty. Returns how many rows went (0 when top is outside the table).
int DeleteGridRows(TStatTable &t, int top, int bottom, bool onlyTop);
// The row measuring goes on in after DeleteGridRows took n rows from top:
// the row being measured moves up with the rows below them; when it went
// itself, the first empty row at or after top, or a new empty row at the end.
int MeasuringRowAfterDelete(TStatTable &t, int measuring, int top, int n);

// ---- chart points (ascending x, equal x in table order) ----
// The sample series of the rows in range: y from the measured value, x from
// the reference, or the row's place in the range when it has none.
QList<QPointF> SampleChartPoints(const QStringList &refs, const QStringList &values);
// A reference series: rows 1 to the last whose column 0 is filled,
// x from column 0, y from column 1.
QList<QPointF> TableChartPoints(const TStatTable &t);

// ---- typed entries ----
// A series header from a typed answer: one decimal, at least 4 wide, "%"
// (5 gives " 5.0%"); an empty answer clears it.
QString SeriesHeaderText(const QString &answer);
// A line header: one decimal, at least 4 wide, "mil " (units 1) or "µm".
QString LineHeaderText(const QString &answer, int units);
// A production-control reference or tolerance of column c: dot columns
// (c <= 4) one decimal and "%", the others the number with up to 3 decimals
// and no trailing zeros (180.6 stays 180.6, 0.5 stays 0.5, 181.0 gives 181).
QString PCReferenceText(const QString &answer, int c);
// Whether a typed production-control reference or tolerance is a number the
// page can read ("12,5", "50 %" and "180.6" are; "abc", "0x10", "NaN" are
// not; a tolerance is not below 0); false with the reason in why.
bool PCReferenceValid(const QString &answer, bool tolerance, QString *why);
// The sample reference editor's text on Enter: its first "," made ".", blanks
// removed; a text that reads as 0 (empty or no number) clears the cell.
QString SampleRefEntryText(const QString &text);

// ---- the reference-editing password ----
// The [STATISTIC] key of the password's salted digest.
QString StatPasswordKey();
// The digest that holds while the key is missing: the factory password.
QString StatDefaultPasswordDigest();
// True when answer opens reference editing with the passwords of iniFile.
// A digest under StatPasswordKey decides; without one an older file's clear
// PASSWORD still opens (exactly, case-sensitive), and on that first success
// its digest is written under the new key and the clear key removed; without
// either the factory password opens. A failed INI write raises EFCreateError
// naming the file (the clear key then stays).
bool StatPasswordCheck(const QString &iniFile, const QString &answer);
