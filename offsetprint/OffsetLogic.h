// The offset-print window's decisions without widgets: patch file names and
// folder scans, the spreadsheet records of its batch exports, the stretches
// of the line-quality run, the texts of its results and the read-out of a
// click into the mottle spectrum.
#pragma once
#include "MyFFT.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace offset {

// ---- patch files ----
// Patch kinds as the patch-type group numbers them.
constexpr int SolidPatch = 0, TintPatch = 1, LinePatch = 2;
// 'S', 'T' or 'L'.
QChar PatchLetter(int kind);
// A base name the window can put behind a patch prefix: a plain file name
// (no separator, no control character) ending in ".bmp" with something
// before the extension.
bool ValidBaseName(const QString &name);
// The message that refuses a base name ValidBaseName does not take.
QString BaseNameRefusal(const QString &name);
// Letter, channel digit, the index with at least three digits, the base name:
// T0007sample.bmp.
QString PatchFileName(int kind, int channel, int index, const QString &baseName);
// The folder joined with a file name, whether or not the folder ends in a separator.
QString InFolder(const QString &folder, const QString &name);
// The index a patch name carries in its characters 3 to 5; -1 when they do not read as a number.
int PatchIndexOf(const QString &name);
// The channel a patch name carries in its second character: 0..2, else Current.
int ChannelOfEntry(const QString &name, int Current);

struct TPatchFolder {
    QStringList Solid, Tint, Line; // bare names, sorted
    int NextIndex = 0;             // above every index the folder's bitmaps carry
};
// The folder's bitmaps by their first letter (upper case only), and the
// index after the highest one any of them carries (at least StartIndex).
TPatchFolder ScanPatchFolder(const QString &folder, int StartIndex);

// The folder, the letter, the base less its extension and ".xls".
QString BatchFileName(const QString &folder, QChar letter, const QString &baseName);

// ---- batch spreadsheet records ----
// A cell of a grid as the batch exports read it.
using TCellFn = std::function<QString(int ACol, int ARow)>;
// A LABEL for a non-empty text (nothing for an empty one: a LABEL cannot hold it).
QByteArray LabelRecord(int ARow, int ACol, const QString &Text);
// The header row: "Imagefile" at column 0, then the cells at columns 1.., all
// decorated (MakeXlsLabelText) or all plain; empty cells give no record.
QByteArray BatchHeader(const QStringList &cells, bool decorated);
// A grid's result rows 1..RowCount-1 at rows FirstRow.., each non-empty cell
// at its column + 1 as NUMBER or decorated LABEL, and after each row the
// entry's name, plain, at (FirstRow, 0).
QByteArray GridBlock(int FirstRow, int ColCount, int RowCount, const TCellFn &Cell, const QString &EntryName);
// Where the next grid block starts: Step rows after the previous block's
// start, or after its last row when it is longer.
int NextBlockRow(int FirstRow, int RowCount, int Step);
// The mottle entry i: its name decorated at (i + 1, 0), a NUMBER per value at (i + 1, k + 1).
QByteArray MottleRow(int i, const QString &EntryName, const std::vector<double> &values);

// ---- texts ----
// "M: " + the mottle value with two decimals.
QString MottleText(double mottle);
// A width of w pixels: mil with one decimal and "mil " for Units 1, else µm and "µm".
QString LineWidthText(double w, int Units, double ppi);
// Ratio times 100 with one decimal.
QString RatioText(double ratio);
// Twice the deviation in µm with one decimal + "µm".
QString DeviationText(double deviation, double ppi);
// The unit of the line grid's width column.
QString WidthUnit(int Units);

// ---- edge-sharpness sweep ----
// The radius in µm a dot diameter gives (a diameter in mil is taken x 25.4).
int SweepRadius(double diameter, int Units);
// The grey of circle j of the simulated dot; never below 0.
int CircleGrey(int j);
// The screen period in pixels a ruling gives (lines per cm for Units 0, per inch otherwise).
double ScreenPeriodPixels(double ppi, double ruling, int Units);
// A reflection threshold raised by a fifth, held at 255.
int RaisedThreshold(int threshold);

// ---- line quality ----
// One stretch of row 512 the line run measures.
struct TStretch {
    int Begin = 0;  // the boundary before it
    int End = 0;    // the column after it
    int Middle = 0; // where it is measured
    int Dark = 0, Bright = 0;
};
// Cuts the row into stretches of one label: Label(x) is the dot number at
// column x, Dark(x) whether the pixel there lies below the threshold. Every
// boundary is listed in Boundaries (the first stretch only sets the first).
std::vector<TStretch> CutRow(const std::function<int(int)> &Label, const std::function<bool(int)> &Dark,
                             std::vector<int> *Boundaries = nullptr);

// ---- edge sharpness ----
// What the edge-sharpness run says when no step read a dot area: on the tint
// patch chosen (its name), or, with none chosen (empty), on the picture shown.
QString EdgeNothingReadText(const QString &tintChosen);

// ---- spectrum click ----
struct TSpectrumPick {
    double Amplitude = 0;
    int U = 0, V = 0; // signed frequency of the strongest component
    QString AmplitudeText, PeriodText, OrientationText;
    bool HasPeriod = false; // false at the zero frequency ("P: --", orientation kept)
};
// The signed frequency a point of the 400 x 400 spectrum view shows.
inline int ViewFrequency(int p) { return (p < 0 ? 0 : p) / 2 - 100; }
// The buffer index of a signed frequency.
inline int BufferIndex(int f) { return ((f % FFTMaxSize) + FFTMaxSize) % FFTMaxSize; }
// Reads the strongest component within two of the clicked frequency.
TSpectrumPick ReadSpectrum(const TFFTBuffer &Buffer, int X, int Y, double ppi);

// ---- exports ----
// The proposed name of a page export: the date and time with '.', '/', ':',
// '\' and '_' turned into '_', "DOT_" before it on page 2, "LINE_" on page 3.
QString ExportName(const QString &dateTime, int page);

} // namespace offset
