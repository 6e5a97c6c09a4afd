/*
 * Turns a statistics table into spreadsheet output in two ways. SaveStatTableXls copies the table
 * into a temporary grid for the grid exporter, which calls StatXLSCell for each cell to choose
 * between text and number. The other functions build a sheet's record bytes from BOF to EOF, cell
 * by cell, and hand them to SaveXlsSheet. ReliefExportTable shapes the four relief lists into a
 * table for the first way.
 */
#include "statistic_Xls.h"

#include "Controls.h"
#include "GridToXLS.h"
#include "XLSDateiUnit.h"
#include "mymath.h"
#include "statistic_Calc.h"

#include <algorithm>

bool StatXLSCell(const TStatTable &t, int ACol, int ARow, QString &Text, QColor &Color, double &Number)
{
    Color = Qt::white;
    const int row = std::max(ARow, 0);
    Text = t.Cell(ACol, row);
    // Number is read from the untouched text. The cleaned copy below is only checked against it:
    // "12,5" becomes "12.5", and if the panel also reads 12.5, the cell goes out as that number.
    Number = ParseValueText(Text);
    if (row == 0)
        return true;
    QString s = Text;
    // Only the first occurrence of each mark is removed or replaced, so "1,2,3" becomes "1.2,3",
    // which ValReal rejects, and the cell stays text.
    qsizetype p = s.indexOf(QLatin1Char('%'));
    if (p >= 0)
        s.remove(p, 1);
    p = s.indexOf(QStringLiteral("µm"));
    if (p >= 0)
        s.remove(p, 2);
    p = s.indexOf(QLatin1Char(','));
    if (p >= 0)
        s[p] = QLatin1Char('.');
    s = s.trimmed();
    int errorPos = 0;
    const long double v = plat::ValReal(s, &errorPos);
    if (s.isEmpty() || errorPos != 0)
        return true;
    return static_cast<double>(v) != Number;
}

TStatTable ReliefExportTable(const std::array<QStringList, 4> &lists)
{
    qsizetype longest = 0;
    for (const QStringList &l : lists)
        longest = std::max(longest, l.size());
    // A row count of the longest list plus one, with at least 2. Lists of sizes 3, 1, 0 and 2 give
    // 4 rows, and all-empty lists still give the header and one row.
    TStatTable t(4, static_cast<int>(std::max<qsizetype>(2, longest + 1)));
    t.Rows[0] = QStringList{"100%", "50%", "TTO", "Relief"};
    for (int k = 1; k < t.RowCount(); ++k)
        for (int c = 0; c < 4; ++c)
            if (lists[c].size() >= k)
                t.Rows[k][c] = lists[c][k - 1];
    return t;
}

void SaveStatTableXls(const QString &fileName, const QString &sheetName, const TStatTable &t)
{
    // The grid is at least 1 by 1, even for an empty table.
    TStringGrid grid(nullptr, QStringLiteral("StatExport"), std::max(t.ColCount, 1), std::max(t.RowCount(), 1));
    for (int r = 0; r < t.RowCount(); ++r)
        for (int c = 0; c < t.ColCount; ++c)
            grid.SetCell(c, r, t.Cell(c, r));
    TGridToXLS xls;
    xls.WorksheetName = sheetName;
    xls.ExportHeader = true;
    xls.Grid = &grid;
    xls.SaveToFile(fileName, [&t](int ACol, int ARow, QString &Text, QColor &Color, double &Number) {
        return StatXLSCell(t, ACol, ARow, Text, Color, Number);
    });
}

namespace {

QByteArray label(int row, int col, const QString &text)
{
    const QString l = MakeXlsLabelText(text);
    return MakeXlsLabelHeader(row, col, l) + XlsLabelBytes(l);
}

} // namespace

QByteArray StatTableXlsRecords(const QString &fileName, const TStatTable &t, int fixedRows)
{
    // The file name takes sheet cell (0, 0), so table cell (c, i) lands one row lower, at sheet
    // row i + 1.
    QByteArray out = MakeXlsBof() + label(0, 0, fileName);
    for (int c = 0; c < t.ColCount; ++c)
        for (int i = 0; i < t.RowCount(); ++i) {
            const QString cell = t.Cell(c, i);
            // Fixed rows stay labels even when their text is numeric.
            if (i >= fixedRows && XlsCellFromText(cell).IsNumber)
                out += MakeXlsNumber(i + 1, c, LabelTextToFloat(MakeXlsLabelText(cell)));
            else
                out += label(i + 1, c, cell);
        }
    return out + MakeXlsEof();
}

bool StatDatenInXLSDateiUebertragen(const QString &fileName, const TStatTable &t, int fixedRows)
{
    SaveXlsSheet(fileName, StatTableXlsRecords(fileName, t, fixedRows));
    return true;
}

QByteArray ReliefXlsRecords(const QString &fileName, const std::array<QString, 4> &captions,
                            const std::array<QStringList, 4> &lists)
{
    QByteArray out = MakeXlsBof() + label(0, 0, fileName);
    for (int k = 0; k < 4; ++k)
        out += label(1, k, captions[k]);
    // Ends at the first index no list reaches. With lists of sizes 3 and 1, indexes 0 to 2 are
    // written, and index 3 writes nothing and stops.
    for (qsizetype i = 0;; ++i) {
        bool any = false;
        for (int k = 0; k < 4; ++k)
            if (i < lists[k].size()) {
                // Every entry goes out as a number, with no fallback to text as in
                // StatTableXlsRecords.
                out += MakeXlsNumber(static_cast<int>(i + 2), k, LabelTextToFloat(MakeXlsLabelText(lists[k][i])));
                any = true;
            }
        if (!any)
            break;
    }
    return out + MakeXlsEof();
}

void Relief2Excel(const QString &fileName, const std::array<QString, 4> &captions,
                  const std::array<QStringList, 4> &lists)
{
    SaveXlsSheet(fileName, ReliefXlsRecords(fileName, captions, lists));
}
