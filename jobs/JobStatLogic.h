// The shift log without its window: the column layout of a plate row, where
// a dial-gauge reading goes, the tolerance verdict of a cell, the shift file
// (a TAB-separated text file with one line per plate) and the production-log
// XML of one finished plate. The window reads its controls and calls these.
#pragma once
#include "Runtime.h"
#include "TextFiles.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TMatRecord;

namespace jobstat {

// The most rows a shift holds. A shift holds one row per plate measured, a
// few hundred in a busy one; the shift log begins no plate beyond this many
// rows, so every shift file it writes opens again.
inline constexpr int MaxShiftRows = 30000;
// The largest shift file read: the header and MaxShiftRows rows, and 64 MiB
// leaves over 2 KiB a row. A row costs the window's grid some 9 KiB, so a
// junk file of short lines is refused instead of taking gigabytes.
inline constexpr plat::TTextBound ShiftFileBound{64 << 20, MaxShiftRows + 1};

// The columns of a row: 0 timestamp, 1 operator, 2 reference, 3 ruling,
// 4 .. JR+3 dot areas, JR+4 the dot structure index when D = 1, then T pairs
// of thickness and relief from B(), and the plate identifier last.
struct TLayout {
    int JR = 5; // dot-area columns, 1..5
    int D = 0;  // dot structure column, 0..1
    int T = 0;  // thickness/relief pairs, 0..5
    int ColCount() const { return JR + D + 2 * T + 5; }
    int B() const { return JR + D + 4; } // first gauge column
    int Last() const { return B() + 2 * T; }
    int D3Col() const { return D == 1 ? JR + 4 : -1; }
    bool IsDotCol(int c) const { return c >= 4 && c < JR + 4; }
    bool IsGaugeCol(int c) const { return c >= B() && c < B() + 2 * T; }
    // A layout the shift file may hold: JR 1..5, T 0..5, D 0..1.
    bool Valid() const { return JR >= 1 && JR <= 5 && T >= 0 && T <= 5 && D >= 0 && D <= 1; }
    bool operator==(const TLayout &) const = default;
};

// The column a thickness (Solid) or relief reading is written to when the
// row's current column is `current`: the pair the column belongs to (a
// relief column moves Solid on to the next pair), the first pair before the
// gauge columns, never past the last pair. -1 when there are no pairs.
int SolidColumn(const TLayout &l, int current);
int ReliefColumn(const TLayout &l, int current);

// A cell compared with the reference: its target and tolerance.
struct TTarget {
    bool Compared = false; // false: the column is never compared
    double Target = 0, Tol = 0;
};
TTarget TargetOf(const TLayout &l, int col, const TMatRecord &ref);
// Out of tolerance when the difference exceeds the tolerance; equal is
// within. Values and targets are decimal texts of a few places, whose binary
// difference can lie a hair beyond a tolerance it equals (1.16 - 1.14 >
// 0.02): a difference within a billionth of the tolerance counts as equal.
bool OutOfTolerance(double v, double target, double tol);
// The mask bit of the cell: set when the text is compared and out of tolerance.
bool CellOutOfTolerance(const TLayout &l, int col, const QString &text, const TMatRecord &ref);

// The caption of a ruling's unit under a units choice (a reference's Units
// or the program's): "L/cm" for 0, "L/Inch" for the others.
QString RulingUnitCaption(int units);
// The header texts of columns 3.. without a reference: ruling caption,
// "DOT1".., "3D", "TH1", "REL1".. (the identifier column is left empty).
QStringList GenericHeader(const TLayout &l, const QString &rulingCaption);
// The same from a reference's targets: "L/Inch" or "L/cm", "50.00%", the
// rounded structure index, thickness and relief with 3 decimals.
QStringList ReferenceHeader(const TLayout &l, const TMatRecord &ref, int units);

// The verdict of a finished row: PASS, the condition, or FAIL.
QString Verdict(qint32 mask, const QString &condition);

// A cell text as the shift file holds it: TAB, CR and LF become a blank so
// a cell can never split a line.
QString CleanCell(const QString &text);

// One shift: its layout, the rows' cell texts and their masks (one per row).
struct TShift {
    TLayout Layout;
    QVector<QStringList> Rows;
    QVector<qint32> Masks;
};
// The file's lines (without line ends): "VOZAZUZEV", JR, T, D each followed
// by TAB, then per row every cell followed by TAB and the mask.
QStringList FormatShift(const TShift &s);
QByteArray ShiftFileBytes(const TShift &s); // ANSI, CR LF
// Reads a shift file's lines. False with the reason (nothing in `out`
// changed) when the header is not a shift header or its numbers are out of
// range. Short lines give empty cells and mask 0.
bool ParseShift(const QStringList &lines, TShift &out, QString *error = nullptr);

// "SHIFT yyyy-mm-dd_hh-nn" of the moment.
QString NewShiftName(TDateTime now);
// The name (without ".txt") of a file that keeps rows their shift file could
// not take: the shift's name ("SHIFT" for none), " KEPT " and the moment as
// yyyy-mm-dd_hh-nn-ss. A long shift name is cut so that the name, with
// " (n).txt" after it, fits the longest file name (MaxFileNameBytes).
QString KeptRowsName(const QString &shiftFile, TDateTime now);
inline constexpr int MaxFileNameBytes = 255;

// Where rows kept at a signal are noted for the next start: a file of a
// fixed name beside the settings file ("KAVR3PRO-KEPTROWS.txt" beside
// "KAVR3PRO.ini"), or one of that name in the home folder when the settings
// file's folder takes none, or in the folder of the kept file itself when
// neither does; keptFolders are the folders kept files go to, each with its
// note file after those two. Such a file holds the kept files' paths, one a
// line, in UTF-8: unlike the settings file (Windows-1252, and left as it is
// when it is damaged) it keeps every path whole, whatever its letters.
QStringList KeptRowsNoteFiles(const QString &iniFile, const QStringList &keptFolders = {});
// Adds the path of a kept file to the first note file that takes it (the
// kept file's own folder last); false (with the reason) when none does.
bool NoteKeptRows(const QString &iniFile, const QString &keptFile, QString *why = nullptr);
// The paths noted so far, also in the folders kept files go to, the note
// files then removed.
QStringList TakeKeptRowsNotes(const QString &iniFile, const QStringList &keptFolders = {});

// The production-log XML of a finished plate.
struct TProductionLog {
    QString Shift, Operator;
    QStringList Row; // the grid row
    TLayout Layout;
    QStringList ReferenceBlock; // the REFERENCE lines
    QString Verdict;
};
QStringList ProductionLogLines(const TProductionLog &p);

} // namespace jobstat
