// The grid exporter whose cells the caller supplies: header at sheet row 0,
// detail rows at their grid row, LABEL or NUMBER as the callback answers.
#include "GridToXLS.h"
#include "XLSDateiUnit.h"

#include "Controls.h"
#include "FileSizeLimit.h"
#include "SysUtils.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>


namespace {

QByteArray Label(int row, int col, const QString &text)
{
    return MakeXlsLabelHeader(row, col, text) + XlsLabelBytes(text);
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

TEST(GridToXLS, HeaderDetailRowsAndCellKinds)
{
    TStringGrid grid(nullptr, QStringLiteral("g"), 2, 3);
    TGridToXLS x;
    x.Grid = &grid;
    std::vector<std::pair<int, int>> asked;
    // Column 0 a text, column 1 a number; the empty text of row 2, col 0 writes nothing.
    auto cell = [&](int c, int r, QString &t, QColor &colour, double &n) {
        asked.push_back({c, r});
        colour = Qt::white;
        if (c == 0) {
            t = r == 2 ? QString() : QStringLiteral("r%1").arg(r);
            return true;
        }
        n = 10.5 * r;
        return false;
    };
    const QByteArray expected = MakeXlsBof() + Label(0, 0, "r-1") + MakeXlsNumber(0, 1, -10.5) + Label(1, 0, "r1") +
                                MakeXlsNumber(1, 1, 10.5) + MakeXlsNumber(2, 1, 21.0) + MakeXlsEof();
    EXPECT_EQ(x.Bytes(cell), expected);
    const std::vector<std::pair<int, int>> order{{0, -1}, {1, -1}, {0, 1}, {1, 1}, {0, 2}, {1, 2}};
    EXPECT_EQ(asked, order);

    // Without the header the sheet starts with the first detail row.
    x.ExportHeader = false;
    EXPECT_EQ(x.Bytes(cell), MakeXlsBof() + Label(1, 0, "r1") + MakeXlsNumber(1, 1, 10.5) +
                                 MakeXlsNumber(2, 1, 21.0) + MakeXlsEof());
}

TEST(GridToXLS, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("holes.xls");
    TStringGrid grid(nullptr, QStringLiteral("g"), 2, 40);
    TGridToXLS x;
    x.Grid = &grid;
    auto cell = [](int, int r, QString &t, QColor &, double &) {
        t = QStringLiteral("row %1").arg(r);
        return true;
    };
    x.SaveToFile(file, cell);
    const QByteArray old = ReadAll(file);
    ASSERT_EQ(old, x.Bytes(cell));

    auto other = [](int, int, QString &, QColor &, double &n) {
        n = 1;
        return false;
    };
    {
        FileSizeLimit limit(40);
        ASSERT_TRUE(limit.ok());
        EXPECT_THROW(x.SaveToFile(file, other), EFCreateError);
    }
    EXPECT_EQ(ReadAll(file), old);
}
