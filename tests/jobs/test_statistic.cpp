// The statistics of a reading list whose last row is the empty entry row.
#include "statistic.h"

#include "Controls.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(CalcStat, ListsAndTheirFigures)
{
    struct Case {
        const char *what;
        QStringList column;
        const char *mean, *range, *sd;
    } cases[] = {
        {"no reading", {QString()}, "", "0.00000", "0.00000"},
        {"one reading shows its own text", {"1.700", ""}, "1.700", "0.00000", "0.00000"},
        {"equal readings deviate by exactly 0", {"1.2", "1.2", "1.2", ""}, "1.20000", "0.00000", "0.00000"},
        {"three readings", {"1", "2", "3", ""}, "2.00000", "2.00000", "1.00000"},
        {"empty cells and texts count as their numeric start", {"", "2.5mm", "abc", ""}, "0.83333", "2.50000",
         "1.44338"},
        {"negative readings", {"-0.010", "0.030", ""}, "0.01000", "0.04000", "0.02828"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TStatTexts t = CalcStatTexts(c.column);
        EXPECT_EQ(t.Mean, QString::fromLatin1(c.mean));
        EXPECT_EQ(t.Range, QString::fromLatin1(c.range));
        EXPECT_EQ(t.StdDev, QString::fromLatin1(c.sd));
    }
}

// Column 0 holds 0.5, 0.7 and 0.6 above empty rows, giving mean 0.6, range 0.2 and deviation
// sqrt((0.01 + 0.01 + 0) / 2) = 0.1. The 99s in column 1 would change all three if they were read.
TEST(CalcStat, FillsTheThreeTextsFromColumnZeroOfTheGrid)
{
    TStringGrid grid(nullptr, QStringLiteral("TRel"), 2, 4);
    const char *values[] = {"0.500", "0.700", "0.600"};
    for (int r = 0; r < 3; ++r) {
        grid.SetCell(0, r, QString::fromLatin1(values[r]));
        grid.SetCell(1, r, QStringLiteral("99")); // other columns do not count
    }
    QLabel mean, range, sd;
    TFrmStatistics::CalcStat(&grid, &mean, &range, &sd);
    EXPECT_EQ(mean.text(), QStringLiteral("0.60000"));
    EXPECT_EQ(range.text(), QStringLiteral("0.20000"));
    EXPECT_EQ(sd.text(), QStringLiteral("0.10000"));
}
