#include "XLSDateiUnit.h"

#include "Controls.h"
#include "FileSizeLimit.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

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

// One record as a spreadsheet reader sees it.
struct Rec {
    int type, row = -1, col = -1;
    QString text = {};
    double value = 0;
    bool operator==(const Rec &) const = default;
};

void PrintTo(const Rec &r, std::ostream *os)
{
    *os << "{0x" << std::hex << r.type << std::dec << " r" << r.row << " c" << r.col << " \""
        << r.text.toStdString() << "\" " << r.value << "}";
}

// Walks the records; a LABEL's string-length field and its body length must
// agree, and nothing may follow EOF.
std::vector<Rec> readRecords(const QByteArray &b)
{
    std::vector<Rec> out;
    const auto u16 = [&](qsizetype at) { return int(qFromLittleEndian<quint16>(b.constData() + at)); };
    qsizetype p = 0;
    while (p + 4 <= b.size()) {
        Rec r{u16(p)};
        const int len = u16(p + 2);
        const qsizetype body = p + 4;
        EXPECT_LE(body + len, b.size());
        if (r.type == 0x0203 || r.type == 0x0204) {
            r.row = u16(body);
            r.col = u16(body + 2);
            EXPECT_EQ(u16(body + 4), 0);
        }
        if (r.type == 0x0203) {
            EXPECT_EQ(len, 14);
            const quint64 bits = qFromLittleEndian<quint64>(b.constData() + body + 6);
            std::memcpy(&r.value, &bits, 8);
        } else if (r.type == 0x0204) {
            EXPECT_EQ(u16(body + 6), len - 10);
            QList<char16_t> units;
            for (qsizetype i = body + 8; i < body + len; i += 2)
                units.append(char16_t(u16(i)));
            r.text = QString(reinterpret_cast<const QChar *>(units.constData()), units.size());
        }
        out.push_back(r);
        p = body + len;
        if (r.type == 0x000A)
            break;
    }
    EXPECT_EQ(p, b.size()) << "bytes after EOF or a cut record";
    return out;
}

const QString NUL4(4, QChar(0));

} // namespace

TEST(XlsDatei, RecordsByteForByte)
{
    EXPECT_EQ(MakeXlsBof(), bytes({0x09, 0x08, 0x08, 0x00, 0x00, 0x06, 0x10, 0x00, 0x01, 0x00, 0x00, 0x00}));
    // 12.5 is 0x4029000000000000.
    EXPECT_EQ(MakeXlsNumber(3, 258, 12.5), bytes({0x03, 0x02, 0x0E, 0x00, 0x03, 0x00, 0x02, 0x01, 0x00, 0x00, //
                                                  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x29, 0x40}));
    // A two-character cell: seven units, length 22, string-length field 12.
    const QString text = MakeXlsLabelText("ab");
    EXPECT_EQ(text, NUL4 + "ab\t");
    EXPECT_EQ(MakeXlsLabelHeader(1, 0, text),
              bytes({0x04, 0x02, 0x16, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00}));
    EXPECT_EQ(XlsLabelBytes(text), bytes({0, 0, 0, 0, 0, 0, 0, 0, 0x61, 0x00, 0x62, 0x00, 0x09, 0x00}));
    EXPECT_EQ(XlsLabelBytes("µ"), bytes({0xB5, 0x00}));
    EXPECT_EQ(MakeXlsEof(), bytes({0x0A, 0x00, 0x00, 0x00}));
}

TEST(XlsDatei, SixteenBitFieldsRaiseARangeErrorBeyondTheirLimit)
{
    // 32763 units give the largest length field, 65534.
    EXPECT_EQ(MakeXlsLabelHeader(0, 0, QString(32763, 'x')).mid(2, 2), bytes({0xFE, 0xFF}));
    EXPECT_THROW(MakeXlsLabelHeader(0, 0, QString(32764, 'x')), ERangeError);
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
    };
    for (const auto &c : cases) {
        const TXlsCell x = XlsCellFromText(QString::fromUtf8(c.cell));
        EXPECT_EQ(x.IsNumber, c.number) << c.cell;
        EXPECT_EQ(x.Value, c.value) << c.cell;
        // The label keeps the units.
        EXPECT_EQ(x.Text, NUL4 + QString::fromUtf8(c.cell) + "\t") << c.cell;
    }
}

TEST(XlsDatei, GridIsWrittenCellByCellWithTheFileNameBesideEachRow)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("holes.xls");
    writeAll(file, "an older file, replaced");
    TStringGrid grid(nullptr, "Grid", 3, 3);
    grid.Cells(0, 0) = "No";
    grid.Cells(1, 0) = "Ø";
    grid.Cells(0, 1) = "1";
    grid.Cells(1, 1) = "25µm";
    grid.Cells(2, 1) = "12,5%";
    // row 2 and cell (2, 0) stay empty: no records, only the file name
    EXPECT_EQ(grid.Cell(2, 0), "");
    EXPECT_TRUE(SaveGridToXls(file, grid));

    const QByteArray b = readAll(file);
    ASSERT_TRUE(b.startsWith(MakeXlsBof()));
    const std::vector<Rec> expected = {
        {0x0809},
        {0x0204, 0, 0, NUL4 + "No\t"},
        {0x0204, 0, 1, NUL4 + "Ø\t"},
        {0x0204, 0, 3, file},
        {0x0203, 1, 0, {}, 1},
        {0x0203, 1, 1, {}, 25},
        {0x0204, 1, 2, NUL4 + "12,5%\t"},
        {0x0204, 1, 3, file},
        {0x0204, 2, 3, file},
        {0x000A},
    };
    EXPECT_EQ(readRecords(b), expected);
}

TEST(XlsDatei, FailedWriteKeepsTheOlderFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("grid.xls");
    const QByteArray old = "the older sheet";
    writeAll(file, old);
    TStringGrid grid(nullptr, "Grid", 2, 1);
    grid.Cells(0, 0) = "1";
    grid.Cells(1, 0) = QString(32759, 'x'); // its label is one unit too long

    // A range error in the middle of the grid.
    EXPECT_THROW(SaveGridToXls(file, grid), ERangeError);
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
        FileSizeLimit full(20); // BOF and part of the first record
        ASSERT_TRUE(full.ok());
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
    EXPECT_EQ(readRecords(readAll(file)).size(), 5u);
}
