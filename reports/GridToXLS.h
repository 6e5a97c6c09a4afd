// A string grid exported as a bare XLS sheet whose cells the caller supplies:
// the header (asked for with ARow = -1) goes to sheet row 0, every further
// grid row ARow (1 .. RowCount - 1) to sheet row ARow. The cell callback
// fills the text, colour and number of a cell and answers True for a text
// cell (LABEL) or False for a number (NUMBER). An empty text writes no cell.
#pragma once
#include <QByteArray>
#include <QColor>
#include <QString>

#include <functional>

class TStringGrid;

class TGridToXLS {
public:
    using TCellEvent = std::function<bool(int ACol, int ARow, QString &Text, QColor &Color, double &Number)>;

    QString WorksheetName;    // kept for the caller; the bare sheet has no name record
    bool ExportHeader = true; // ask for and write the header row
    const TStringGrid *Grid = nullptr;

    // The sheet's records, BOF first and EOF last.
    QByteArray Bytes(const TCellEvent &OnCell) const;
    // Writes the sheet; an older file is replaced only once the whole sheet
    // is written. Failures raise EFCreateError (or ERangeError for a grid
    // beyond the sheet's limits) and leave the older file as it was.
    void SaveToFile(const QString &FileName, const TCellEvent &OnCell) const;
};
