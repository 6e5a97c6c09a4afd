// Small spreadsheet files (.xls) that Excel, LibreOffice Calc, Gnumeric and
// xlrd open: a BIFF8 workbook of one worksheet in a compound file.
//
// Callers that compose their own sheets write MakeXlsBof, then NUMBER records
// and LABEL heads each followed by its text (XlsLabelBytes), then MakeXlsEof,
// and hand the records to SaveXlsSheet, which puts the workbook around them
// (TXlsWorkbook). All fields are little-endian. Row, column and length fields
// are 16-bit: a value outside 0..65535 raises ERangeError.
#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

class TStringGrid;

// The cell format (XF) of a plain cell: the workbook's default cell format.
constexpr int XlsDefaultXF = 15;
// The longest cell text one LABEL record holds.
constexpr int XlsMaxLabelChars = 4107;

// The 20-byte BOF record of a worksheet.
QByteArray MakeXlsBof();
// The 18-byte NUMBER record.
QByteArray MakeXlsNumber(int ARow, int ACol, double Value, int XF = XlsDefaultXF);
// The 12-byte head of a LABEL record for Text (row, column, format and the
// character count of the cell text); the caller writes XlsLabelBytes(Text)
// directly after it. A text beyond XlsMaxLabelChars raises ERangeError.
QByteArray MakeXlsLabelHeader(int ARow, int ACol, const QString &Text, int XF = XlsDefaultXF);
// The 4-byte EOF record.
QByteArray MakeXlsEof();
// The export label text of a cell, as the statistics code reads it back:
// four U+0000, the text, TAB.
QString MakeXlsLabelText(const QString &Text);
// The text a LABEL puts into its cell: an export label text without its four
// U+0000 and its TAB, any other text as it is.
QString XlsCellTextOf(const QString &Text);
// A LABEL's text as it follows the head: the option byte of a UTF-16 string,
// then the cell text (XlsCellTextOf) as UTF-16LE, no terminator.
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

// The records of a whole grid of ColCount x RowCount cells, fixed ones
// included: every non-empty cell as NUMBER or LABEL, and after each row a
// LABEL at (row, ColCount) holding FileName as it is. BOF first, EOF last.
QByteArray XlsGridBytes(const QString &FileName, int ColCount, int RowCount,
                        const std::function<QString(int ACol, int ARow)> &Cell);
// Writes the sheet that Sheet's records compose (MakeXlsBof .. MakeXlsEof) as
// a workbook to FileName; the sheet takes SheetName, or the file's name when
// that is empty. An older file is replaced only once the whole file is
// written. Failures raise (ERangeError, EFCreateError naming the file) and
// leave the older file as it was.
void SaveXlsSheet(const QString &FileName, const QByteArray &Sheet, const QString &SheetName = QString());
// Writes Grid to FileName (XlsGridBytes, SaveXlsSheet). Returns true;
// failures raise as SaveXlsSheet does.
bool SaveGridToXls(const QString &FileName, const TStringGrid &Grid);
