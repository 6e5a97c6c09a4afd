// A string grid exported as an XLS workbook of one sheet whose cells the
// caller supplies: the header (asked for with ARow = -1) goes to sheet row 0,
// every further grid row ARow (1 .. RowCount - 1) to sheet row ARow. The cell
// callback fills the text, colour and number of a cell and answers True for a
// text cell (LABEL) or False for a number (NUMBER). An empty text writes no
// text cell. The colour is the cell's background; white writes no fill.
#pragma once
#include <QByteArray>
#include <QColor>
#include <QString>

#include <functional>

class TStringGrid;
class TXlsWorkbook;

class TGridToXLS {
public:
    using TCellEvent = std::function<bool(int ACol, int ARow, QString &Text, QColor &Color, double &Number)>;

    QString WorksheetName;    // the sheet's name; empty names it after its file
    bool ExportHeader = true; // ask for and write the header row
    const TStringGrid *Grid = nullptr;
    // Without a Grid: the size of the grid the cells come from.
    int ColCount = 0, RowCount = 0;

    // The sheet's cell records (BOF first, EOF last), their fills registered
    // in Book.
    QByteArray SheetBytes(TXlsWorkbook &Book, const TCellEvent &OnCell) const;
    // The whole .xls file, as SaveToFile writes it to FileName.
    QByteArray Bytes(const TCellEvent &OnCell, const QString &FileName = QString()) const;
    // Writes the workbook; an older file is replaced only once the whole file
    // is written. Failures raise EFCreateError naming the file (or
    // ERangeError for a grid beyond the sheet's limits) and leave the older
    // file as it was.
    void SaveToFile(const QString &FileName, const TCellEvent &OnCell) const;
};
