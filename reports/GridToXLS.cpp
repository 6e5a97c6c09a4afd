/*
 * Builds the workbook's one sheet as a run of cell records between BOF and EOF, asking the
 * caller's callback for every cell, and hands those records to a TXlsWorkbook that wraps them into
 * the file. The same book goes first through SheetBytes, where each cell's fill is registered and
 * its format index taken, and then to FileBytes or SaveToFile. The records therefore carry indexes
 * from the book that writes them.
 */
#include "GridToXLS.h"

#include "Controls.h"
#include "XLSDateiUnit.h"
#include "XlsWorkbook.h"

namespace {

// ARow is the grid row given to the callback (-1 for the header) and row is the sheet row written.
// A true answer with empty text writes nothing, while a false answer always writes a number cell,
// even for 0.
void AppendCell(QByteArray &out, TXlsWorkbook &book, int row, int col, const TGridToXLS::TCellEvent &OnCell, int ARow)
{
    QString text;
    QColor colour = Qt::white;
    double number = 0;
    if (OnCell(col, ARow, text, colour, number)) {
        if (!text.isEmpty()) {
            const int xf = book.FillXF(colour);
            out += MakeXlsLabelHeader(row, col, text, xf);
            out += XlsLabelBytes(text);
        }
    } else {
        out += MakeXlsNumber(row, col, number, book.FillXF(colour));
    }
}

} // namespace

QByteArray TGridToXLS::SheetBytes(TXlsWorkbook &Book, const TCellEvent &OnCell) const
{
    QByteArray out = MakeXlsBof();
    // A set Grid takes precedence over ColCount and RowCount.
    const int cols = Grid ? Grid->ColCount() : ColCount, rows = Grid ? Grid->RowCount() : RowCount;
    if (ExportHeader)
        for (int c = 0; c < cols; ++c)
            AppendCell(out, Book, 0, c, OnCell, -1);
    // Grid row 0 is never asked for as data, only as the header (-1), so sheet row 0 stays empty
    // when ExportHeader is false.
    for (int r = 1; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            AppendCell(out, Book, r, c, OnCell, r);
    out += MakeXlsEof();
    return out;
}

QByteArray TGridToXLS::Bytes(const TCellEvent &OnCell, const QString &FileName) const
{
    TXlsWorkbook book;
    book.SheetName = WorksheetName;
    const QByteArray sheet = SheetBytes(book, OnCell);
    return book.FileBytes(sheet, FileName);
}

void TGridToXLS::SaveToFile(const QString &FileName, const TCellEvent &OnCell) const
{
    // Every record is made before the file is touched.
    TXlsWorkbook book;
    book.SheetName = WorksheetName;
    const QByteArray sheet = SheetBytes(book, OnCell);
    book.SaveToFile(FileName, sheet);
}
