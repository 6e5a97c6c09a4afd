// The grid exporter whose cells the caller supplies: header at sheet row 0,
// detail rows at their grid row, text or number as the callback answers, the
// callback's colour as the cell's background, the sheet under its name.
#include "GridToXLS.h"
#include "XLSDateiUnit.h"
#include "XlsWorkbook.h"

#include "Controls.h"
#include "FileSizeLimit.h"
#include "SysUtils.h"
#include "XlsRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::ReadXls;
using testsupport::XlsBook;

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A small history grid as the statistics export colours it: blue headings,
// one red cell, one cell in a colour the standard palette lacks.
struct History {
    TStringGrid grid{nullptr, QStringLiteral("g"), 3, 3};
    std::vector<std::pair<int, int>> asked;
    TGridToXLS x;
    TGridToXLS::TCellEvent cell = [this](int c, int r, QString &t, QColor &colour, double &n) {
        asked.push_back({c, r});
        colour = Qt::white;
        if (r < 0) {
            t = QStringList{"Material", "Dot area", "Date"}[c];
            colour = QColor(0, 0, 255);
            return true;
        }
        if (c == 1) {
            n = 10.5 * r;
            if (r == 2)
                colour = QColor(255, 0, 0);
            return false;
        }
        t = r == 2 && c == 0 ? QString() : QStringLiteral("r%1 µ²").arg(r);
        if (c == 2 && r == 1)
            colour = QColor(0x12, 0x34, 0x56);
        return true;
    };
    History()
    {
        x.Grid = &grid;
        x.WorksheetName = QStringLiteral("FC20260912_120301.pdf");
    }
};

} // namespace

TEST(GridToXLS, SheetNameCellKindsAndColours)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("history.xls");
    History h;
    h.x.SaveToFile(file, h.cell);
    const std::vector<std::pair<int, int>> order{{0, -1}, {1, -1}, {2, -1}, {0, 1}, {1, 1},
                                                 {2, 1},  {0, 2},  {1, 2},  {2, 2}};
    EXPECT_EQ(h.asked, order);

    const XlsBook book = ReadXls(file);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    EXPECT_EQ(book.streams, QStringList{"Workbook"});
    ASSERT_EQ(book.sheets.size(), 1u);
    const auto &s = book.sheets[0];
    EXPECT_EQ(s.name, "FC20260912_120301.pdf");
    const QColor blue(0, 0, 255), red(255, 0, 0), none;
    const struct {
        int row, col;
        bool number;
        double value;
        const char *text;
        QColor fill;
    } expected[] = {
        {0, 0, false, 0, "Material", blue}, {0, 1, false, 0, "Dot area", blue}, {0, 2, false, 0, "Date", blue},
        {1, 0, false, 0, "r1 µ²", none},     {1, 1, true, 10.5, "", none},        {1, 2, false, 0, "r1 µ²", QColor(0x123456)},
        {2, 1, true, 21, "", red},           {2, 2, false, 0, "r2 µ²", none},
    };
    for (const auto &e : expected) {
        const auto c = s.at(e.row, e.col);
        EXPECT_EQ(c.isNumber, e.number) << e.row << "," << e.col;
        EXPECT_EQ(c.number, e.value) << e.row << "," << e.col;
        EXPECT_EQ(c.text, QString::fromUtf8(e.text)) << e.row << "," << e.col;
        EXPECT_EQ(c.fill, e.fill) << e.row << "," << e.col;
    }
    EXPECT_EQ(s.cells.size(), std::size(expected)); // the empty text of (0, 2) writes no cell

    // Without the header the sheet starts with the first detail row.
    h.x.ExportHeader = false;
    h.x.SaveToFile(file, h.cell);
    const XlsBook plain = ReadXls(file);
    ASSERT_TRUE(plain.error.isEmpty()) << plain.error.toStdString();
    EXPECT_FALSE(plain.sheets.at(0).cells.count({0, 0}));
    EXPECT_EQ(plain.sheets.at(0).at(2, 1).number, 21);
}

// The whole file byte for byte, so that any change of the layout is seen.
// KAVR_WRITE_GOLDEN=1 writes the expected file anew after a deliberate change.
TEST(GridToXLS, GoldenWorkbook)
{
    History h;
    const QByteArray bytes = h.x.Bytes(h.cell);
    // Beside this test in the source tree, which holds the program's data/ too.
    const QString golden = QDir(QStringLiteral(KAVR_DATA_DIR "/../tests/reports/data")).filePath("history.xls");
    if (qEnvironmentVariableIntValue("KAVR_WRITE_GOLDEN") == 1) {
        QFile f(golden);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    EXPECT_EQ(bytes, ReadAll(golden)) << "compare with " << golden.toStdString();
}

// Fills beyond the palette's 56 entries share the nearest colour; up to
// then every colour keeps its own entry, standard ones included.
TEST(GridToXLS, FillsUpToAFullPalette)
{
    TXlsWorkbook book;
    EXPECT_EQ(book.FillXF(Qt::white), XlsDefaultXF);
    EXPECT_EQ(book.FillXF(QColor()), XlsDefaultXF);
    std::vector<QColor> colours{QColor(255, 0, 0)};
    for (int i = 1; i < 56; ++i)
        colours.push_back(QColor(0, 0, 4 * i)); // 0x000080 among them, a standard colour
    QByteArray sheet = MakeXlsBof();
    for (size_t i = 0; i < colours.size(); ++i) {
        const int xf = book.FillXF(colours[i]);
        EXPECT_EQ(xf, XlsDefaultXF + 1 + int(i));
        sheet += MakeXlsNumber(int(i), 0, double(i), xf);
    }
    EXPECT_EQ(book.FillXF(QColor(255, 0, 0)), XlsDefaultXF + 1);
    EXPECT_EQ(book.FillXF(QColor(0, 0, 9)), XlsDefaultXF + 3); // full: the nearest, (0, 0, 8)
    sheet += MakeXlsEof();

    QTemporaryDir dir;
    const QString file = dir.filePath("colours.xls");
    book.SaveToFile(file, sheet);
    const XlsBook read = ReadXls(file);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    for (size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(read.sheets.at(0).at(int(i), 0).fill, colours[i]) << i;
}

TEST(GridToXLS, SheetNames)
{
    const struct {
        const char *name, *file, *expected;
    } cases[] = {
        {"Data", "/x/y.xls", "Data"},
        {"a/b:c\\d?e*f[g]", "", "a_b_c_d_e_f_g_"},
        {"'quoted'", "", "quoted"},
        {"0123456789012345678901234567890123", "", "0123456789012345678901234567890"},
        {"", "/r/HOLE 12.05.2026.xls", "HOLE 12.05.2026"},
        {"''", "/r/x.xls", "x"},
        {"", "", "Sheet1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(XlsSheetName(QString::fromUtf8(c.name), QString::fromUtf8(c.file)), QString::fromUtf8(c.expected))
            << c.name;
}

TEST(GridToXLS, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("holes.xls");
    TStringGrid grid(nullptr, QStringLiteral("g"), 1, 40);
    TGridToXLS x;
    x.Grid = &grid;
    auto cell = [](int, int r, QString &t, QColor &, double &) {
        t = QStringLiteral("row %1").arg(r);
        return true;
    };
    x.SaveToFile(file, cell);
    const QByteArray old = ReadAll(file);
    ASSERT_EQ(old, x.Bytes(cell, file));

    // A disk that fills while the file is written.
    {
        FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.ok());
        try {
            x.SaveToFile(file, cell);
            ADD_FAILURE() << "the write did not fail";
        } catch (const EFCreateError &e) {
            EXPECT_TRUE(e.Message().contains(file)) << e.what();
        }
    }
    EXPECT_EQ(ReadAll(file), old);

    // A grid beyond the sheet's 65536 rows.
    grid.SetRowCount(65537);
    EXPECT_THROW(x.SaveToFile(file, cell), ERangeError);
    EXPECT_EQ(ReadAll(file), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"holes.xls"});
}
