// Small spreadsheet files (.xls) written as a bare sequence of BIFF records:
// BOF, NUMBER and LABEL records, EOF. No container, no workbook globals, no
// formatting. All fields are little-endian.
//
// Callers that compose their own sheets write MakeXlsBof, then NUMBER records
// and LABEL heads each followed by its text (XlsLabelBytes), then MakeXlsEof.
// Row, column and length fields are 16-bit: a value outside 0..65535 raises
// ERangeError.
#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

class TStringGrid;

// The 12-byte BOF record of a worksheet.
QByteArray MakeXlsBof();
// The 18-byte NUMBER record.
QByteArray MakeXlsNumber(int ARow, int ACol, double Value);
// The 12-byte head of a LABEL record for Text; the caller writes
// XlsLabelBytes(Text) directly after it.
QByteArray MakeXlsLabelHeader(int ARow, int ACol, const QString &Text);
// The 4-byte EOF record.
QByteArray MakeXlsEof();
// The text a grid cell carries in its LABEL: four U+0000, the text, TAB.
QString MakeXlsLabelText(const QString &Text);
// A LABEL's text as it follows the head: UTF-16LE, no terminator.
QByteArray XlsLabelBytes(const QString &Text);

// One grid cell prepared for export.
struct TXlsCell {
    QString Text;          // the label text (MakeXlsLabelText of the cell as it is)
    double Value = 0;      // the number, once the units are taken off
    bool IsNumber = false; // the whole text without its units was a number
};
// Prepares a cell text: "%", "µm", "mil" and "²" are each taken off once (the
// first occurrence), and what is left is a number only when all of it reads
// as one with '.' as the decimal point.
TXlsCell XlsCellFromText(const QString &CellText);
// The cell at (ACol, ARow) of Grid, prepared for export.
TXlsCell GetXlsCell(int ARow, int ACol, const TStringGrid &Grid);

// The records of a whole grid of ColCount x RowCount cells, fixed ones
// included: every non-empty cell as NUMBER or LABEL, and after each row a
// LABEL at (row, ColCount) holding FileName as it is. BOF first, EOF last.
QByteArray XlsGridBytes(const QString &FileName, int ColCount, int RowCount,
                        const std::function<QString(int ACol, int ARow)> &Cell);
// Writes Grid to FileName, replacing an older file only once the whole file is
// written. Returns true; failures raise (ERangeError, EFCreateError), and the
// older file is then kept as it was.
bool SaveGridToXls(const QString &FileName, const TStringGrid &Grid);
