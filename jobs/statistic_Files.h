// The statistics window's files without its widgets: the text layouts of the
// sample, series, line, production-control and relief pages and of the
// reference curve, both ways. A page's table travels as plain rows of cell
// texts; the window copies its grid into them and back.
#pragma once
#include "Runtime.h"
#include "TextFiles.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

// A page's table: Rows[r][c], row 0 first, every row ColCount cells wide.
struct TStatTable {
    int ColCount = 0;
    QList<QStringList> Rows;

    TStatTable() = default;
    TStatTable(int colCount, int rowCount) : ColCount(colCount) { SetRowCount(rowCount); }
    int RowCount() const { return static_cast<int>(Rows.size()); }
    // A cell outside the table reads "".
    QString Cell(int c, int r) const;
    // Grows the table as needed.
    void SetCell(int c, int r, const QString &text);
    // New rows are empty; rows past n are dropped.
    void SetRowCount(int n);
    void ClearRow(int r);
    // Every cell of row r is "" (a row outside the table is empty too).
    bool RowEmpty(int r) const;
    // Column c from row `from` to the last row.
    QStringList Column(int c, int from = 0) const;
};

// ---- writing ----
// Sample page: rows 1 to the last, "reference TAB value TAB ruling".
QStringList SampleFileLines(const TStatTable &t);
// Series, line and production-control pages: every row from 0 up to the last
// that holds a text, each cell followed by one TAB. The empty entry rows
// after it are left out: reading gives the table one again, so a page opened
// and saved keeps its length.
QStringList GridFileLines(const TStatTable &t);
// Relief page: line r holds row r of the four lists (100 %, 50 %, TTO,
// relief), each followed by TAB, empty past a list's end; the lines go up to
// and including the first r at which no list has a row.
QStringList ReliefFileLines(const std::array<QStringList, 4> &lists);
// Reference curve: rows 1 to the last, "patch TAB reference TAB -.-".
QStringList RefCurveFileLines(const TStatTable &t);

// ---- reading ----
struct TSampleFileRow {
    QString Ref, Value, Ruling;
};
// The lines holding at least two TABs: the text before the first, between the
// first two, and the rest of the line. Other lines are skipped.
QList<TSampleFileRow> ReadSampleLines(const QStringList &lines);

// Puts sample rows into the sample table one after the other, as Add puts
// measurements, from the row current: into it while it is empty, else into
// a new row below it (the rows below move down). A row that would take the
// file (rows 1 to the last) past maxRows lines is not put, nor any after it.
// Returns the rows put; current is then the row of the last one.
int InsertSampleRows(TStatTable &t, int &current, const QList<TSampleFileRow> &rows, int maxRows);

// Fills the table from row 0, one line per row: each column takes the text up
// to the next TAB; once no TAB is left the cell, and every later cell of that
// row, takes the rest of the line. Returns the row after the loaded lines,
// which is empty; the table ends there (nothing of an older table stays below).
int FillTableFromLines(TStatTable &t, const QStringList &lines);

// A production-control file: the table as FillTableFromLines, at least 3
// rows; Ref and Tol (ColCount - 4 entries) from rows 0 and 1. Returns the
// row after the loaded lines (the last row), where entry continues.
int LoadPCTable(TStatTable &t, const QStringList &lines, QVector<double> &Ref, QVector<double> &Tol);

// The references (row 0) and tolerances (row 1) of columns 0 to 13 that the
// page cannot read (they would count as 0): "column 7 reference \"NaN\"".
QStringList PCReferenceProblems(const TStatTable &t);
// What the operator is told of them, read from source (a quoted file name,
// and the section for the settings file).
QString PCReferenceProblemsMessage(const QString &source, const QStringList &problems);

// The production-control gauge columns (6 to 13: references, tolerances and
// rows) are whole thousandths of one length unit, 0 µm or 1 mil. The page
// names it in row 1 of column 14, which holds no tolerance: "µm" or "mil".
inline constexpr int PCUnitCol = 14;
QString PCUnitText(int unit);
// The unit a table names; `fallback` when it names none (a file of before).
int PCUnitOf(const TStatTable &t, int fallback);
// Turns the gauge columns' numbers of every row from one unit into the
// other (rows whole numbers again, references and tolerances with up to 3
// decimals); texts that are no number are left as they are.
void ConvertPCUnit(TStatTable &t, int from, int to);
// Why the lines are no production-control file of colCount columns (empty
// when they may be one): a shift file of the shift log, or a line with more
// cells than the table has columns, whose cells a save would drop.
QString PCFileProblem(const QStringList &lines, int colCount);

// One point of a reference curve: the cells as the grid shows them (with
// "%") and the point the chart draws.
struct TRefCurvePoint {
    QString Patch, Ref;
    double X = 0, Y = 0;
};
// A line without TAB or with an empty patch is skipped; the reference is the
// text up to the second TAB (or the rest), an empty one taking the patch.
QList<TRefCurvePoint> ReadRefCurveLines(const QStringList &lines);

// ---- files ----
// The largest statistics file read (a page's table or a reference curve).
// A page holds one row per sample or plate of a job, tens to hundreds, a
// curve one row per patch: 30000 rows is far beyond, and 16 MiB leaves over
// 500 bytes a row of at most 19 short cells. A row costs the window's grid
// several KiB, so a junk file of short lines is refused instead of taking
// gigabytes. The window begins no row that would take a page's file past
// MaxStatRows lines, so every page it saves opens again.
inline constexpr int MaxStatRows = 30000;
inline constexpr plat::TTextBound StatFileBound{16 << 20, MaxStatRows};
// What the operator is told when a page at that bound begins no further row.
QString StatPageFullMessage();
// The room a new row keeps for itself in the page's file (its cells, typed
// texts included, and TABs).
inline constexpr int StatRowRoom = 4096;
// Whether a page whose file would hold these lines takes one more row and
// still opens (within StatFileBound's bytes); the message when it does not.
bool StatPageTakesRow(const QStringList &lines);
// Whether a page's file of these lines is one Save writes and Open takes.
bool StatPageFits(const QStringList &lines);
QString StatPageBytesFullMessage();
// Reads a text file (ANSI unless it carries a byte-order mark). False with a
// message naming the file when it cannot be read or passes StatFileBound.
bool LoadStatLines(const QString &fileName, QStringList &lines, QString *error);
// Writes ANSI lines ended by CR LF, replacing an older file atomically. False
// with a message naming the file; the old file is then untouched. Lines that
// would pass StatFileBound are refused unwritten, so every saved page opens.
bool SaveStatLines(const QString &fileName, const QStringList &lines, QString *error);

// The file label of a page: the name without its folder ('/' or '\').
QString StatFileLabel(const QString &fileName);
// The name Save+Close+New proposes: "SHIFT yyyy-mm-dd_hh-nn".
QString ShiftFileProposal(TDateTime now);
// The file Save+Close+New starts: the job statistics folder (as
// JobStatisticsFolder resolves it), created when missing, + the answer +
// ".txt". False with the message for the operator when the answer is no plain
// file name, the folder cannot be made, or the file exists.
bool ShiftFilePath(const QString &folder, const QString &answer, QString &path, QString &message);
