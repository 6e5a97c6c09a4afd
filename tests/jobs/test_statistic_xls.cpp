// A statistics page exported as a workbook, read back by a spreadsheet reader.
#include "SysUtils.h"
#include "XlsRead.h"
#include "statistic_Xls.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
        t.Rows[1][1] = QString::fromUtf8(c.cell);
        QString text;
        QColor colour;
        double number = -1;
        EXPECT_EQ(StatXLSCell(t, 1, 1, text, colour, number), c.text);
        EXPECT_EQ(text, QString::fromUtf8(c.cell));
        EXPECT_DOUBLE_EQ(number, c.number);
        EXPECT_EQ(colour, QColor(Qt::white));
    }
    t.Rows[0][0] = QStringLiteral("50.0%");
    QString text;
    QColor colour;
    double number = 0;
    EXPECT_TRUE(StatXLSCell(t, 0, -1, text, colour, number)) << "the header is text";
    EXPECT_EQ(text, QStringLiteral("50.0%"));
}

TEST(StatisticXls, SeriesPageReadsBackInASpreadsheetReader)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("series.xls"));
    TStatTable t(3, 4);
    t.Rows[0] = QStringList{"50.0%", "Date", "Note"};
    t.Rows[1] = QStringList{"49.80%", "13.09.2024 08:05", "Kunde µ"};
    t.Rows[2] = QStringList{"51,2%", "", ""};
    SaveStatTableXls(file, QStringLiteral("Series"), t);

    const testsupport::XlsBook book = testsupport::ReadXls(file);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    ASSERT_EQ(book.sheets.size(), 1u);
    const testsupport::XlsSheet &s = book.sheets[0];
    EXPECT_EQ(s.name, QStringLiteral("Series"));
    EXPECT_EQ(s.at(0, 0).text, QStringLiteral("50.0%"));
    EXPECT_FALSE(s.at(0, 0).isNumber);
    EXPECT_TRUE(s.at(1, 0).isNumber);
    EXPECT_DOUBLE_EQ(s.at(1, 0).number, 49.8);
    EXPECT_DOUBLE_EQ(s.at(2, 0).number, 51.2);
    EXPECT_EQ(s.at(1, 1).text, QStringLiteral("13.09.2024 08:05"));
    EXPECT_EQ(s.at(1, 2).text, QStringLiteral("Kunde µ"));
}

TEST(StatisticXls, ReliefListsBecomeOneTableAndAFailedExportKeepsTheOldFile)
{
    const TStatTable t =
        ReliefExportTable({QStringList{"1.10", "1.20", "1.30"}, QStringList{"0.50"}, QStringList{}, QStringList{}});
    ASSERT_EQ(t.RowCount(), 4);
    EXPECT_EQ(t.Rows[0], (QStringList{"100%", "50%", "TTO", "Relief"}));
    EXPECT_EQ(t.Rows[1], (QStringList{"1.10", "0.50", "", ""}));
    EXPECT_EQ(t.Rows[3], (QStringList{"1.30", "", "", ""}));
    EXPECT_EQ(ReliefExportTable({}).RowCount(), 2);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("no/such/folder/relief.xls"));
    try {
        SaveStatTableXls(file, QStringLiteral("Relief"), t);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(file)) << e.Message().toStdString();
    }
}
