// An .xls file as python3-xlrd reads it (with its formatting) and as
// python3-olefile lists its container, for tests that check what a written
// workbook holds in a spreadsheet reader's eyes.
#pragma once
#include <QColor>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

namespace testsupport {

struct XlsCell {
    bool isNumber = false; // a number cell, else a text cell
    QString text;          // the text of a text cell
    double number = 0;     // the value of a number cell
    QColor fill;           // the solid background, invalid when the cell has none
};

struct XlsSheet {
    QString name;
    int rows = 0, cols = 0;
    std::map<std::pair<int, int>, XlsCell> cells; // (row, column); blank cells left out
    // The cell at (row, column); a default cell (empty text) when there is none.
    XlsCell at(int row, int col) const;
};

struct XlsBook {
    QString error;       // what xlrd or olefile said when it refused the file; empty when read
    QStringList streams; // the container's streams, paths joined with '/'
    std::vector<XlsSheet> sheets;
};

// Reads File with /usr/bin/python3 (xlrd, formatting_info=True; olefile).
XlsBook ReadXls(const QString &File);

} // namespace testsupport
