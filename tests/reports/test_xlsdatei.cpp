// The XLS record builders, the cell preparation and the whole-grid writer,
// its files read back as spreadsheet readers see them (xlrd, olefile).
#include "XLSDateiUnit.h"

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

QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeAll(const QString &path, const QByteArray &b)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

const QString NUL4(4, QChar(0));

} // namespace

TEST(XlsDatei, RecordsByteForByte)
{
    // BIFF8 worksheet BOF: version, sheet, build, year, history, lowest version.
    EXPECT_EQ(MakeXlsBof(), bytes({0x09, 0x08, 0x10, 0x00, 0x00, 0x06, 0x10, 0x00, 0xBB, 0x0D, 0xCC, 0x07, //
                                   0, 0, 0, 0, 0x06, 0, 0, 0}));
    // 12.5 is 0x4029000000000000; plain cells take the default format 15.
    EXPECT_EQ(MakeXlsNumber(3, 258, 12.5), bytes({0x03, 0x02, 0x0E, 0x00, 0x03, 0x00, 0x02, 0x01, 0x0F, 0x00, //
                                                  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x29, 0x40}));
    EXPECT_EQ(MakeXlsNumber(0, 0, 0, 17).mid(8, 2), bytes({0x11, 0x00}));
    // The export label text of a two-character cell: the cell holds the two
    // characters only, as a 16-bit string (count 2, option byte 1).
    const QString text = MakeXlsLabelText("ab");
    EXPECT_EQ(text, NUL4 + "ab\t");
    EXPECT_EQ(MakeXlsLabelHeader(1, 0, text),
              bytes({0x04, 0x02, 0x0D, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x02, 0x00}));
    EXPECT_EQ(XlsLabelBytes(text), bytes({0x01, 0x61, 0x00, 0x62, 0x00}));
    // A text without the export decoration goes in as it is.
    EXPECT_EQ(MakeXlsLabelHeader(0, 1, "\tµ", 16),
              bytes({0x04, 0x02, 0x0D, 0x00, 0x00, 0x00, 0x01, 0x00, 0x10, 0x00, 0x02, 0x00}));
    EXPECT_EQ(XlsLabelBytes("\tµ"), bytes({0x01, 0x09, 0x00, 0xB5, 0x00}));
    EXPECT_EQ(MakeXlsEof(), bytes({0x0A, 0x00, 0x00, 0x00}));
}

TEST(XlsDatei, FieldsAndRecordsRaiseARangeErrorBeyondTheirLimit)
{
    // One record holds 4107 characters; the export decoration does not count.
    EXPECT_EQ(MakeXlsLabelHeader(0, 0, MakeXlsLabelText(QString(XlsMaxLabelChars, 'x'))).mid(2, 2),
              bytes({0x1F, 0x20})); // 8223
    EXPECT_THROW(MakeXlsLabelHeader(0, 0, QString(XlsMaxLabelChars + 1, 'x')), ERangeError);
    EXPECT_NO_THROW(MakeXlsNumber(65535, 65535, 0));
    EXPECT_THROW(MakeXlsNumber(65536, 0, 0), ERangeError);
    EXPECT_THROW(MakeXlsNumber(0, 65536, 0), ERangeError);
    EXPECT_THROW(MakeXlsNumber(-1, 0, 0), ERangeError);
    EXPECT_THROW(MakeXlsLabelHeader(0, 65536, "a"), ERangeError);
}

TEST(XlsDatei, CellsLoseOneOfEachUnitAndAreNumbersOnlyWhenAllOfTheRestIs)
{
    const struct {
        const char *cell;
        bool number;
        double value;
    } cases[] = {
        {"12.5%", true, 12.5},  {"12,5%", false, 0}, {"25µm", true, 25},    {"1.5mil", true, 1.5},
        {"100 mm²", false, 0},  {"5%%", false, 0},   {"7µm²", true, 7},     {"-3e2", true, -300},
        {"%", false, 0},        {"abc", false, 0},   {"12.5 %", false, 0},
        // A length in mil is shown with the unit's trailing blank ("12.3mil "):
        // the unit goes with its blank, so the length is still a number.
        {"12.3mil ", true, 12.3}, {" 4.3mil ", true, 4.3}, {"12.3 mil", false, 0},
    };
    for (const auto &c : cases) {
        const TXlsCell x = XlsCellFromText(QString::fromUtf8(c.cell));
        EXPECT_EQ(x.IsNumber, c.number) << c.cell;
        EXPECT_EQ(x.Value, c.value) << c.cell;
        // The label keeps the units; the cell gets the text alone.
        EXPECT_EQ(x.Text, NUL4 + QString::fromUtf8(c.cell) + "\t") << c.cell;
        EXPECT_EQ(XlsCellTextOf(x.Text), QString::fromUtf8(c.cell)) << c.cell;
    }
}

// What a spreadsheet reader finds in a grid written by SaveGridToXls: the
// numbers without their units, the other texts as they are, the file's name
// beside every row, the sheet named after the file.
TEST(XlsDatei, GridReadsBackInASpreadsheetReader)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("holes.xls");
    writeAll(file, "an older file, replaced");
    const char *const texts[] = {"12.5%", "12,5%", "25µm", "1.5mil", "100 mm²", "5%%", "Ä µ ² 日本", "No"};
    TStringGrid grid(nullptr, "Grid", 4, 3);
    for (int i = 0; i < 8; ++i)
        grid.Cells(i % 4, i / 4) = QString::fromUtf8(texts[i]);
    // row 2 stays empty: no cells, only the file name
    EXPECT_TRUE(SaveGridToXls(file, grid));

    const XlsBook book = ReadXls(file);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    EXPECT_EQ(book.streams, QStringList{"Workbook"});
    ASSERT_EQ(book.sheets.size(), 1u);
    const auto &sheet = book.sheets[0];
    EXPECT_EQ(sheet.name, "holes");
    EXPECT_EQ(sheet.rows, 3);
    EXPECT_EQ(sheet.cols, 5);
    const struct {
        int row, col;
        bool number;
        double value;
        const char *text;
    } expected[] = {
        {0, 0, true, 12.5, ""},     {0, 1, false, 0, "12,5%"}, {0, 2, true, 25, ""},
        {0, 3, true, 1.5, ""},      {1, 0, false, 0, "100 mm²"}, {1, 1, false, 0, "5%%"},
        {1, 2, false, 0, "Ä µ ² 日本"}, {1, 3, false, 0, "No"},
    };
    for (const auto &e : expected) {
        const auto c = sheet.at(e.row, e.col);
        EXPECT_EQ(c.isNumber, e.number) << e.row << "," << e.col;
        EXPECT_EQ(c.number, e.value) << e.row << "," << e.col;
        EXPECT_EQ(c.text, QString::fromUtf8(e.text)) << e.row << "," << e.col;
        EXPECT_FALSE(c.fill.isValid());
    }
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(sheet.at(r, 4).text, file) << r;
    EXPECT_EQ(sheet.cells.size(), 8u + 3u); // row 2 holds the file name only
}

TEST(XlsDatei, FailedWriteKeepsTheOlderFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("grid.xls");
    const QByteArray old = "the older sheet";
    writeAll(file, old);
    TStringGrid grid(nullptr, "Grid", 2, 1);
    grid.Cells(0, 0) = "1";
    grid.Cells(1, 0) = QString(XlsMaxLabelChars + 1, 'x'); // one character beyond a record

    // A range error in the middle of the grid.
    EXPECT_THROW(SaveGridToXls(file, grid), ERangeError);
    EXPECT_EQ(readAll(file), old);

    // Sheets composed by a caller must be whole: BOF first, EOF last, no cut record.
    const QByteArray cell = MakeXlsNumber(0, 0, 1);
    for (const QByteArray &bad : {cell + MakeXlsEof(), MakeXlsBof() + cell, MakeXlsBof() + cell.left(10) + MakeXlsEof(),
                                  MakeXlsBof() + MakeXlsEof() + cell})
        EXPECT_THROW(SaveXlsSheet(file, bad), EInOutError) << bad.toHex().toStdString();
    // A column a worksheet does not have.
    EXPECT_THROW(SaveXlsSheet(file, MakeXlsBof() + MakeXlsNumber(0, 256, 1) + MakeXlsEof()), ERangeError);
    EXPECT_EQ(readAll(file), old);

    grid.Cells(1, 0) = "2";
    // A folder that takes no new files (root ignores the permission).
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    if (!QFileInfo(dir.path()).isWritable()) {
        EXPECT_THROW(SaveGridToXls(file, grid), EFCreateError);
        EXPECT_EQ(readAll(file), old);
    }
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A disk that fills while the file is written, which stops root too.
    {
        FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.ok());
        try {
            SaveGridToXls(file, grid);
            ADD_FAILURE() << "the write did not fail";
        } catch (const EFCreateError &e) {
            EXPECT_TRUE(e.Message().startsWith("Cannot create file \"" + file + "\".")) << e.what();
        }
    }
    EXPECT_EQ(readAll(file), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"grid.xls"}); // no temporary left

    EXPECT_TRUE(SaveGridToXls(file, grid));
    const XlsBook book = ReadXls(file);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    EXPECT_EQ(book.sheets.at(0).at(0, 1).number, 2);
}
