/*
 * Reads an .xls file by running an embedded Python script under the system python3, which lists
 * the OLE container's streams with olefile and the sheets' text and number cells with xlrd, then
 * prints one JSON object. ReadXls parses that JSON into an XlsBook. A failed process puts its
 * standard error in error; a Python exception arrives in the error field, with whatever was read
 * before it.
 */
#include "XlsRead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace testsupport {

namespace {

// The system python, whose xlrd and olefile the setup script installs;
// another python3 may come first on PATH.
const char *const Python = "/usr/bin/python3";

// Cells other than text and numbers are skipped, so at() returns a default cell for them. A fill
// is reported only for a solid pattern (fill_pattern 1), as the colour map's RGB triple for its
// pattern colour, or null when the map has no entry.
const char *const Script = R"PY(
import json, sys
import olefile, xlrd
out = {}
try:
    ole = olefile.OleFileIO(sys.argv[1])
    out['streams'] = ['/'.join(e) for e in ole.listdir()]
    ole.close()
    book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
    sheets = []
    for sh in book.sheets():
        cells = []
        for r in range(sh.nrows):
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                if cell.ctype not in (xlrd.XL_CELL_TEXT, xlrd.XL_CELL_NUMBER):
                    continue
                bg = book.xf_list[cell.xf_index].background
                fill = None
                if bg.fill_pattern == 1:
                    fill = book.colour_map.get(bg.pattern_colour_index)
                cells.append({'r': r, 'c': c, 'n': cell.ctype == xlrd.XL_CELL_NUMBER,
                              'v': cell.value, 'fill': fill})
        sheets.append({'name': sh.name, 'rows': sh.nrows, 'cols': sh.ncols, 'cells': cells})
    out['sheets'] = sheets
except Exception as e:
    out['error'] = '%s: %s' % (type(e).__name__, e)
sys.stdout.write(json.dumps(out))
)PY";

} // namespace

XlsCell XlsSheet::at(int row, int col) const
{
    const auto it = cells.find({row, col});
    // A cell missing from the map comes back default: not a number, empty text, invalid fill.
    return it == cells.end() ? XlsCell{} : it->second;
}

XlsBook ReadXls(const QString &File)
{
    XlsBook book;
    QProcess p;
    p.start(QString::fromLatin1(Python), {QStringLiteral("-c"), QString::fromLatin1(Script), File});
    // Sixty seconds; a timeout, crash or nonzero exit leaves the book with only error set.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        book.error = QStringLiteral("python3 failed: ") + QString::fromUtf8(p.readAllStandardError());
        return book;
    }
    // Output that is not a JSON object parses to an empty object, giving an empty book with no
    // error.
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    book.error = o.value(QStringLiteral("error")).toString();
    for (const QJsonValue &s : o.value(QStringLiteral("streams")).toArray())
        book.streams << s.toString();
    for (const QJsonValue &sv : o.value(QStringLiteral("sheets")).toArray()) {
        const QJsonObject so = sv.toObject();
        XlsSheet sheet;
        sheet.name = so.value(QStringLiteral("name")).toString();
        sheet.rows = so.value(QStringLiteral("rows")).toInt();
        sheet.cols = so.value(QStringLiteral("cols")).toInt();
        for (const QJsonValue &cv : so.value(QStringLiteral("cells")).toArray()) {
            const QJsonObject co = cv.toObject();
            XlsCell cell;
            cell.isNumber = co.value(QStringLiteral("n")).toBool();
            if (cell.isNumber)
                cell.number = co.value(QStringLiteral("v")).toDouble();
            else
                cell.text = co.value(QStringLiteral("v")).toString();
            // A null fill turns into an empty array, so fill stays an invalid QColor.
            const QJsonArray fill = co.value(QStringLiteral("fill")).toArray();
            if (fill.size() == 3)
                cell.fill = QColor(fill[0].toInt(), fill[1].toInt(), fill[2].toInt());
            // Cells are keyed by xlrd's zero-based row and column.
            sheet.cells[{co.value(QStringLiteral("r")).toInt(), co.value(QStringLiteral("c")).toInt()}] = cell;
        }
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

} // namespace testsupport
