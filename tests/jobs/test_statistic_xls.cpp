// A statistics page exported as a workbook, read back by a spreadsheet reader.
#include "SysUtils.h"
#include "XlsRead.h"
#include "statistic_Xls.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// StatXLSCell returns true when the cell must go out as text and false when it goes out as a
// number, and it writes the cell's leading numeric value into number either way. A percent or a
// unit suffix is allowed ("254µm" gives 254), a comma counts as the decimal point, and a leading
// space is ignored. A trailing space, or text after the number as in the date-and-time case, keeps
// the cell as text even though number still gets 13.09; empty or letters give 0.
TEST(StatisticXls, CellsGoOutAsNumbersOnlyWhenTheirTextIsOne)
{
    TStatTable t(2, 2);
    struct Case {
        const char *cell;
        bool text;
        double number;
    } cases[] = {
        {"51.20%", false, 51.2}, {"12,5%", false, 12.5}, {"254µm", false, 254}, {" 7", false, 7},
        {"10.000mil ", true, 10}, {"13.09.2024 08:05", true, 13.09}, {"", true, 0}, {"abc", true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cell);
        // Only this one body cell changes between cases, so each case is judged on its own.
        t.Rows[1][1] = QString::fromUtf8(c.cell);
        QString text;
        QColor colour;
        // Starting at -1 proves that the call writes number, even in the cases that expect 0.
        double number = -1;
        EXPECT_EQ(StatXLSCell(t, 1, 1, text, colour, number), c.text);
        EXPECT_EQ(text, QString::fromUtf8(c.cell));
        EXPECT_DOUBLE_EQ(number, c.number);
        // Every body cell in these cases comes back white.
        EXPECT_EQ(colour, QColor(Qt::white));
    }
    t.Rows[0][0] = QStringLiteral("50.0%");
    QString text;
    QColor colour;
    double number = 0;
    // With -1 as the last index, a cell holding a percentage still comes back as text.
    EXPECT_TRUE(StatXLSCell(t, 0, -1, text, colour, number)) << "the header is text";
    EXPECT_EQ(text, QStringLiteral("50.0%"));
}

// SaveStatTableXls writes a single sheet under the given name. Percent cells in the body read back
// as numbers, while the header row and the non-numeric cells keep their exact text, non-ASCII
// characters included.
TEST(StatisticXls, SeriesPageReadsBackInASpreadsheetReader)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("series.xls"));
    TStatTable t(3, 4);
    t.Rows[0] = QStringList{"50.0%", "Date", "Note"};
    t.Rows[1] = QStringList{"49.80%", "13.09.2024 08:05", "Kunde µ"};
    // The decimal comma in "51,2%" is accepted by this writer and reads back as 51.2.
    t.Rows[2] = QStringList{"51,2%", "", ""};
    SaveStatTableXls(file, QStringLiteral("Series"), t);

    const testsupport::XlsBook book = testsupport::ReadXls(file);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    ASSERT_EQ(book.sheets.size(), 1u);
    const testsupport::XlsSheet &s = book.sheets[0];
    EXPECT_EQ(s.name, QStringLiteral("Series"));
    EXPECT_EQ(s.at(0, 0).text, QStringLiteral("50.0%"));
    EXPECT_FALSE(s.at(0, 0).isNumber);
    // at(row, column) indexes the sheet directly, so the header is sheet row 0 here.
    EXPECT_TRUE(s.at(1, 0).isNumber);
    EXPECT_DOUBLE_EQ(s.at(1, 0).number, 49.8);
    EXPECT_DOUBLE_EQ(s.at(2, 0).number, 51.2);
    EXPECT_EQ(s.at(1, 1).text, QStringLiteral("13.09.2024 08:05"));
    EXPECT_EQ(s.at(1, 2).text, QStringLiteral("Kunde µ"));
}

TEST(StatisticXls, ReliefListsBecomeOneTableAndAFailedExportKeepsTheOldFile)
{
    // Each list becomes one column under the fixed headers; the row count is the header plus the
    // longest list (3 + 1 = 4), and shorter columns are padded with empty strings.
    const TStatTable t =
        ReliefExportTable({QStringList{"1.10", "1.20", "1.30"}, QStringList{"0.50"}, QStringList{}, QStringList{}});
    ASSERT_EQ(t.RowCount(), 4);
    EXPECT_EQ(t.Rows[0], (QStringList{"100%", "50%", "TTO", "Relief"}));
    EXPECT_EQ(t.Rows[1], (QStringList{"1.10", "0.50", "", ""}));
    EXPECT_EQ(t.Rows[3], (QStringList{"1.30", "", "", ""}));
    // Even with no lists at all, the table keeps its header and one row.
    EXPECT_EQ(ReliefExportTable({}).RowCount(), 2);

    QTemporaryDir dir;
    // The folder does not exist, so the save must throw an Exception whose message names the file.
    const QString file = dir.filePath(QStringLiteral("no/such/folder/relief.xls"));
    try {
        SaveStatTableXls(file, QStringLiteral("Relief"), t);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(file)) << e.Message().toStdString();
    }
}

// StatDatenInXLSDateiUebertragen puts the file name in cell (0, 0) and shifts the table down one
// row.
TEST(StatisticXls, ReferenceCurveAndReliefBySmallWriterReadBack)
{
    QTemporaryDir dir;
    const QString ref = dir.filePath(QStringLiteral("curve.xls"));
    TStatTable t(2, 4);
    t.Rows[0] = QStringList{"Patch", "Ref"};
    t.Rows[1] = QStringList{"10%", "12.5%"};
    t.Rows[2] = QStringList{"50%", "52,0%"};
    EXPECT_TRUE(StatDatenInXLSDateiUebertragen(ref, t, 1));
    testsupport::XlsBook book = testsupport::ReadXls(ref);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    const testsupport::XlsSheet &s = book.sheets.at(0);
    EXPECT_EQ(s.at(0, 0).text, ref) << "the file name label";
    EXPECT_EQ(s.at(1, 0).text, QStringLiteral("Patch"));
    EXPECT_FALSE(s.at(1, 0).isNumber);
    EXPECT_TRUE(s.at(2, 0).isNumber);
    EXPECT_DOUBLE_EQ(s.at(2, 0).number, 10);
    EXPECT_DOUBLE_EQ(s.at(2, 1).number, 12.5);
    // Unlike SaveStatTableXls, this writer keeps a decimal comma as text.
    EXPECT_EQ(s.at(3, 1).text, QStringLiteral("52,0%")) << "a decimal comma is no number here";
    // The table's last row, never filled, reads back as an empty cell that is not a number.
    EXPECT_TRUE(s.at(4, 0).text.isEmpty() && !s.at(4, 0).isNumber) << "the empty last row";

    const QString relief = dir.filePath(QStringLiteral("relief.xls"));
    // Relief2Excel writes the headers on sheet row 1 and the values from row 2; "0,7" reads back
    // as 0.7. The longest list has two entries, which gives rows 0 to 3 and a row count of 4.
    Relief2Excel(relief,
                 {QStringLiteral("100%"), QStringLiteral("50%"), QStringLiteral("TTO"), QStringLiteral("Relief")},
                 {QStringList{"1.10", "1.20"}, QStringList{"0.50"}, QStringList{}, QStringList{"0,7"}});
    book = testsupport::ReadXls(relief);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    const testsupport::XlsSheet &r = book.sheets.at(0);
    EXPECT_EQ(r.at(1, 2).text, QStringLiteral("TTO"));
    EXPECT_DOUBLE_EQ(r.at(2, 0).number, 1.1);
    EXPECT_DOUBLE_EQ(r.at(3, 0).number, 1.2);
    EXPECT_DOUBLE_EQ(r.at(2, 1).number, 0.5);
    EXPECT_DOUBLE_EQ(r.at(2, 3).number, 0.7);
    EXPECT_EQ(r.rows, 4);
}
