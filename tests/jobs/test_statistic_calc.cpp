// The statistics window's numbers on plain data: cell readers, the figures
// under each page, tolerance marking, row deletion and the reference password.
#include "CalibLogic.h"
#include "FileSizeLimit.h"
#include "SysUtils.h"
#include "Profile.h"
#include "ServiceWords.h"
#include "statistic_Calc.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// LabelTextToFloat reads past a four-character prefix, built from NULs here so only the number
// after it matters; shorter text reads as 0. LengthTextToPixels converts at the given pixels per
// inch: 2.5 mil is 0.0025 inch, times 2000 gives 5, and 254 µm is 0.01 inch, times 1000 gives 10.
// A bare number is taken as pixels.
TEST(StatisticNumbers, CellReaders)
{
    const QString nul4(4, QChar(0));
    struct Case {
        const char *what;
        double got, want;
    } cases[] = {
        {"percent with comma", PercentToFloat(QStringLiteral("12,5%")), 12.5},
        {"percent with blank", PercentToFloat(QStringLiteral(" 5.0%")), 5},
        {"percent cut at %", PercentToFloat(QStringLiteral("50%7")), 50},
        {"percent empty", PercentToFloat(QString()), 0},
        {"percent garbage", PercentToFloat(QStringLiteral("abc")), 0},
        {"label with %", LabelTextToFloat(nul4 + QStringLiteral("12,5%\t")), 12.5},
        {"label without %", LabelTextToFloat(nul4 + QStringLiteral("17.3\t")), 17.3},
        {"label too short", LabelTextToFloat(QStringLiteral("ab")), 0},
        {"length mil", LengthTextToPixels(QStringLiteral("2,5mil "), 2000), 5},
        {"length µm", LengthTextToPixels(QStringLiteral("254µm"), 1000), 10},
        {"length pixels", LengthTextToPixels(QStringLiteral("150"), 1000), 150},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(c.got, c.want) << c.what;

    // Back to text: 10 pixels at 1000 per inch is 0.01 inch. Units 1 print 10.000mil with a
    // trailing blank, units 0 print 254µm as a whole number, and a resolution of 0 prints 0µm.
    EXPECT_EQ(PixelsToLengthText(10, 1000, 1), QStringLiteral("10.000mil "));
    EXPECT_EQ(PixelsToLengthText(10, 1000, 0), QStringLiteral("254µm"));
    EXPECT_EQ(PixelsToLengthText(10, 0, 0), QStringLiteral("0µm"));
}

// Unlike CalcStat, empty cells are skipped, not counted as 0, and a missing figure prints as '-
// -.- '. The deviation divides by n - 1, so one value has none, while 10% and 30% give sqrt((100 +
// 100) / 1) = 14.14.
TEST(StatisticNumbers, SamplePage)
{
    struct Case {
        const char *what;
        QStringList cells;
        const char *mean, *range, *sd;
    } cases[] = {
        {"one value has no deviation", {"50%"}, "50.00", "0.00", "- -.- "},
        {"an empty first row is no value", {"", "50%", ""}, "50.00", "0.00", "- -.- "},
        {"empty rows between values", {"", "10%", "", "30%"}, "20.00", "20.00", "14.14"},
        {"three values", {"10%", "12%", "14%"}, "12.00", "4.00", "2.00"},
        {"two equal values deviate by 0", {"50,5%", "50.5%"}, "50.50", "0.00", "0.00"},
        {"no value in an empty row", {""}, "- -.- ", "- -.- ", "- -.- "},
        {"no row at all", {}, "- -.- ", "- -.- ", "- -.- "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TStatTexts s = SampleStatistics(c.cells);
        EXPECT_EQ(s.Mean, QString::fromLatin1(c.mean));
        EXPECT_EQ(s.Range, QString::fromLatin1(c.range));
        EXPECT_EQ(s.StdDev, QString::fromLatin1(c.sd));
    }
}

// Series columns print an empty string where the sample page prints the placeholder. Line columns
// compute in pixels: 254µm and 508µm at 1000 per inch are 10 and 20 pixels, so a deviation of
// 7.071 pixels prints as 180µm. PCColumnStatistics formats by its last argument: 0 gives two
// decimals and a % on the deviation, 6 gives one decimal, and all-negative values leave the range
// empty.
TEST(StatisticNumbers, SeriesLineAndProductionControlColumns)
{
    struct Case {
        const char *what;
        TStatTexts got;
        const char *mean, *range, *sd;
    } cases[] = {
        {"series: empty cells skipped", SeriesColumnStatistics({"", "10%", "20%", "30%", ""}), "20.00", "20.00",
         "10.00"},
        {"series: one value, no deviation", SeriesColumnStatistics({"50%"}), "50.00", "0.00", ""},
        {"series: nothing", SeriesColumnStatistics({"", ""}), "", "", ""},
        {"series: values above 100", SeriesColumnStatistics({"150", "170"}), "160.00", "20.00", "14.14"},
        {"line µm", LineColumnStatistics({"254µm", "508µm"}, 1000, 0), "381µm", "254µm", "180µm"},
        {"line mil", LineColumnStatistics({"10.000mil ", "20mil"}, 1000, 1), "15.000mil ", "10.000mil ",
         "7.071mil "},
        {"line widths above 100 pixels", LineColumnStatistics({"150", "180"}, 25400, 0), "165µm", "30µm", "21µm"},
        {"pc dot column", PCColumnStatistics({"5.30%", "5.10%"}, 0), "5.20", "0.20", "0.14%"},
        {"pc dot column, one value", PCColumnStatistics({"5%", ""}, 4), "5.00", "0.00", ""},
        {"pc gauge column", PCColumnStatistics({"180", "183"}, 6), "181.5", "3.0", "2.1"},
        {"pc all negative: no range", PCColumnStatistics({"-2", "-4"}, 5), "-3.0", "", "1.4"},
        {"pc nothing", PCColumnStatistics({}, 0), "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got.Mean, QString::fromUtf8(c.mean));
        EXPECT_EQ(c.got.Range, QString::fromUtf8(c.range));
        EXPECT_EQ(c.got.StdDev, QString::fromUtf8(c.sd));
    }
}

TEST(StatisticNumbers, ToleranceMarking)
{
    struct Case {
        const char *cell;
        double ref, tol;
        bool marked;
    } cases[] = {
        {"13.0%", 12.5, 0.5, false}, {"13.01%", 12.5, 0.5, true}, {"11.99%", 12.5, 0.5, true},
        {"12,0", 12.5, 0.5, false},  {"", 12.5, 0.5, false},      {"99", 12.5, 0, false},
        {"99", 12.5, -1, false},     {"182", 181, 0.5, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PCCellMarked(QString::fromLatin1(c.cell), c.ref, c.tol), c.marked)
            << c.cell << " ref " << c.ref << " tol " << c.tol;
}

namespace {
// Each row's first cell is its own index and its second is 'x', so the rows left after a deletion
// read straight off column 0.
TStatTable numbered(int rows)
{
    TStatTable t(2, rows);
    for (int r = 0; r < rows; ++r)
        t.Rows[r] = QStringList{QString::number(r), QStringLiteral("x")};
    return t;
}
QStringList firstColumn(const TStatTable &t) { return t.Column(0); }
} // namespace

// Row 0 stays in every case, and with onlyTop only the selection's top row goes. Deleting every
// row below it leaves one empty row, and a range outside the table changes nothing.
TEST(StatisticNumbers, DeleteGridRows)
{
    struct Case {
        const char *what;
        int rows, top, bottom;
        bool onlyTop;
        QStringList left;
    } cases[] = {
        {"the middle of five data rows", 6, 3, 3, false, {"0", "1", "2", "4", "5"}},
        {"a selected block", 6, 1, 2, false, {"0", "3", "4", "5"}},
        {"only the top of a block", 6, 1, 4, true, {"0", "2", "3", "4", "5"}},
        {"the last row", 4, 3, 3, false, {"0", "1", "2"}},
        {"the only data row leaves it empty", 2, 1, 1, false, {"0", ""}},
        {"all data rows leave one empty", 3, 1, 2, false, {"0", ""}},
        {"a row outside does nothing", 3, 5, 5, false, {"0", "1", "2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TStatTable t = numbered(c.rows);
        DeleteGridRows(t, c.top, c.bottom, c.onlyTop);
        EXPECT_EQ(firstColumn(t), c.left);
        // An emptied or shifted row must still hold both columns, so later cell reads stay inside
        // it.
        for (const QStringList &row : t.Rows)
            EXPECT_EQ(row.size(), 2);
    }
}

namespace {
// A file that cannot be opened reads as empty, so the contains checks below just fail.
QByteArray fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(StatisticPassword, FactoryDigestOlderClearKeyAndItsReplacement)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("KAVR3PRO.ini"));

    // Without keys the built-in digest decides: the tests' words open nothing.
    for (const QString &word : {testsupport::StatWord, testsupport::ServiceWord1, QString()})
        EXPECT_FALSE(StatPasswordCheck(ini, word)) << word.toStdString();
    EXPECT_FALSE(fileText(ini).contains("PASSWORD")) << "checking writes nothing";

    // A digest of its own opens, exactly.
    testsupport::SetStatWord(ini);
    // Once SetStatWord has written a digest, only the exact word passes: a changed case, a
    // trailing blank or an empty word fails.
    EXPECT_TRUE(StatPasswordCheck(ini, testsupport::StatWord));
    for (const QString &word : {testsupport::StatWord.toUpper(), testsupport::StatWord + u' ', QString()})
        EXPECT_FALSE(StatPasswordCheck(ini, word)) << word.toStdString();
    // Blanking the digest key leaves the clear PASSWORD key as the only one for the steps below.
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("STATISTIC"), StatPasswordKey(), QString(), ini));

    // An older file's clear password still opens; a wrong answer changes nothing.
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("STATISTIC"), QStringLiteral("PASSWORD"),
                                          QStringLiteral("geheim"), ini));
    // The clear key now decides, comparing case-sensitively.
    EXPECT_FALSE(StatPasswordCheck(ini, testsupport::StatWord));
    EXPECT_FALSE(StatPasswordCheck(ini, QStringLiteral("Geheim")));
    EXPECT_TRUE(fileText(ini).contains("PASSWORD=geheim"));

    // Its first success writes the digest and removes the clear text.
    EXPECT_TRUE(StatPasswordCheck(ini, QStringLiteral("geheim")));
    // After the first success the file holds the digest under StatPasswordKey in the pbkdf2-sha256
    // form and no clear text, and the same word still opens through the digest.
    const QByteArray after = fileText(ini);
    EXPECT_FALSE(after.contains("geheim"));
    EXPECT_TRUE(after.contains(StatPasswordKey().toLatin1() + "=pbkdf2-sha256$"));
    EXPECT_TRUE(StatPasswordCheck(ini, QStringLiteral("geheim")));
    EXPECT_FALSE(StatPasswordCheck(ini, testsupport::StatWord));

    // A digest key decides alone.
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("STATISTIC"), StatPasswordKey(),
                                          CalibPasswordDigest(QStringLiteral("neu"), "0123456789ab", 1000), ini));
    // A digest written straight to the key replaces the migrated one, so 'neu' opens and the older
    // word no longer does.
    EXPECT_TRUE(StatPasswordCheck(ini, QStringLiteral("neu")));
    EXPECT_FALSE(StatPasswordCheck(ini, QStringLiteral("geheim")));
}

// Typed entries become fixed-width texts: a comma becomes a point, a single digit gets a leading
// blank, and empty input stays empty. PCReferenceText formats by its second argument: 0 and 4 add
// one decimal and %, while 5, 6, 13 and 7 keep the digits as typed. SampleRefEntryText strips
// blanks and %, and gives empty for 0 or for text that is no number.
TEST(StatisticEntry, TypedHeadersReferencesAndSampleReferences)
{
    struct Case {
        const char *what;
        QString got;
        const char *want;
    } cases[] = {
        {"series 50", SeriesHeaderText(QStringLiteral("50")), "50.0%"},
        {"series 5", SeriesHeaderText(QStringLiteral("5")), " 5.0%"},
        {"series comma", SeriesHeaderText(QStringLiteral("12,5")), "12.5%"},
        {"series empty", SeriesHeaderText(QString()), ""},
        {"line mil", LineHeaderText(QStringLiteral("2"), 1), " 2.0mil "},
        {"line µm", LineHeaderText(QStringLiteral("50"), 0), "50.0µm"},
        {"pc dot 12,5", PCReferenceText(QStringLiteral("12,5"), 0), "12.5%"},
        {"pc dot last", PCReferenceText(QStringLiteral("5"), 4), " 5.0%"},
        {"pc ruling first", PCReferenceText(QStringLiteral("60.4"), 5), "60.4"},
        {"pc gauge 180.6", PCReferenceText(QStringLiteral("180.6"), 6), "180.6"},
        {"pc gauge 180.4", PCReferenceText(QStringLiteral("180.4"), 13), "180.4"},
        {"pc gauge whole", PCReferenceText(QStringLiteral("181"), 6), "181"},
        {"pc gauge tolerance 0,5", PCReferenceText(QStringLiteral("0,5"), 7), "0.5"},
        {"pc gauge tolerance 0.25", PCReferenceText(QStringLiteral("0.25"), 7), "0.25"},
        {"pc empty", PCReferenceText(QString(), 6), ""},
        {"sample ref", SampleRefEntryText(QStringLiteral(" 12,5 %")), "12.5%"},
        {"sample ref zero", SampleRefEntryText(QStringLiteral("0")), ""},
        {"sample ref no number", SampleRefEntryText(QStringLiteral("abc")), ""},
        {"sample ref empty", SampleRefEntryText(QString()), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, QString::fromUtf8(c.want)) << c.what;
}

// Points are sorted by x, and equal x keep their input order. In the sample lists an empty x cell,
// or no x list at all, takes the row index as x. In a table, row 0 and rows without an x value
// give no point.
TEST(StatisticChart, PointsInAscendingX)
{
    EXPECT_EQ(SampleChartPoints({"50%", "", "10%", "50%"}, {"52%", "3%", "11,5%", "53%"}),
              (QList<QPointF>{{1, 3}, {10, 11.5}, {50, 52}, {50, 53}}));
    EXPECT_EQ(SampleChartPoints({}, {"7%", "8%"}), (QList<QPointF>{{0, 7}, {1, 8}}));
    TStatTable t(2, 5);
    t.Rows[0] = QStringList{"90%", "90%"}; // the header row is no point
    t.Rows[1] = QStringList{"50%", "52%"};
    t.Rows[2] = QStringList{"10%", "12%"};
    t.Rows[3] = QStringList{"", "30%"}; // no patch: no point
    EXPECT_EQ(TableChartPoints(t), (QList<QPointF>{{10, 12}, {50, 52}}));
}

// With the FileSizeLimit of 64 in scope the digest cannot be written, and the check must throw an
// Exception whose message names the ini file.
TEST(StatisticPassword, AFailedDigestWriteKeepsTheClearKeyAndNamesTheFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("KAVR3PRO.ini"));
    ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("STATISTIC"), QStringLiteral("PASSWORD"),
                                          QStringLiteral("geheim"), ini));
    {
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.ok());
        try {
            StatPasswordCheck(ini, QStringLiteral("geheim"));
            // Reached only if the check returned instead of throwing.
            ADD_FAILURE() << "no error";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().contains(ini)) << e.Message().toStdString();
        }
    }
    // The failed migration leaves the clear key untouched, and once the limit is gone the same
    // word still opens.
    EXPECT_TRUE(fileText(ini).contains("PASSWORD=geheim"));
    EXPECT_TRUE(StatPasswordCheck(ini, QStringLiteral("geheim")));
}
