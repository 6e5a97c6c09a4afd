// The statistics window's text files, both ways, on plain tables.
#include "FileSizeLimit.h"
#include "FixedDate.h"
#include "StatFolders.h"
#include "statistic_Files.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives the whole file, or an empty array when it cannot be opened, so a check on a missing file
// fails by comparison instead of aborting the test.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TStatTable seriesTable()
{
    // Seven columns and four rows: the header row 0, two filled rows and row 3 left empty as the
    // entry row kept below the data.
    TStatTable t(7, 4);
    const QStringList header = {" 5.0%", "50.0%", "95.0%", "", "", "Date", "Note"};
    t.Rows[0] = header;
    t.Rows[1] = QStringList{"5.20%", "49.80%", "94.90%", "", "", "13.09.2024 08:05", "Kunde A"};
    // The last cell holds characters outside ASCII, so the saved bytes show which encoding the
    // writer used; the empty third cell checks that a gap inside a row is kept.
    t.Rows[2] = QStringList{"5.10%", "50.10%", "", "", "", "13.09.2024 08:07", "µ ä"};
    return t; // row 3 is the empty entry row
}

} // namespace

TEST(StatisticFiles, SeriesRoundTripKeepsHeaderCellsAndUnitsInAnsiCrLf)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("series.txt"));
    const TStatTable saved = seriesTable();
    QString error;
    ASSERT_TRUE(SaveStatLines(file, GridFileLines(saved), &error)) << error.toStdString();

    const QByteArray bytes = readBytes(file);
    // Every cell, the empty ones too, is followed by a tab, and each line ends in CR LF.
    EXPECT_TRUE(bytes.startsWith(" 5.0%\t50.0%\t95.0%\t\t\tDate\tNote\t\r\n"));
    EXPECT_TRUE(bytes.contains("\xB5 \xE4\t\r\n")) << "ANSI, not UTF-8";
    // Each of the three written lines has seven cells and so seven tabs; writing the empty row 3
    // would add seven more.
    EXPECT_EQ(bytes.count('\t'), 3 * 7) << "no empty row after the last one that holds a text";
    EXPECT_TRUE(bytes.endsWith("\xB5 \xE4\t\r\n"));

    QStringList lines;
    ASSERT_TRUE(LoadStatLines(file, lines, &error));
    // Row 7 of this nine-row table holds text, so the row count after filling shows that the table
    // is cut to the lines read plus one.
    TStatTable loaded(7, 9); // a longer table: nothing of it stays below
    loaded.Rows[7][0] = QStringLiteral("old");
    // Read back, the table has its entry row again: opened and saved, a
    // page keeps its length.
    const int current = FillTableFromLines(loaded, lines);
    // The three lines fill rows 0 to 2, and the returned current row is the fresh empty row 3.
    EXPECT_EQ(current, 3);
    EXPECT_EQ(loaded.RowCount(), 4);
    EXPECT_TRUE(loaded.Rows == saved.Rows);
    EXPECT_EQ(GridFileLines(loaded), GridFileLines(saved));
    EXPECT_EQ(StatFileLabel(file), QStringLiteral("series.txt"));
    // The label is the part after the last separator, a backslash as well as a slash.
    EXPECT_EQ(StatFileLabel(QStringLiteral("C:\\STATISTIC\\job 1.txt")), QStringLiteral("job 1.txt"));
}

TEST(StatisticFiles, ShortLinesFillTheRestOfTheRowWithTheirLastField)
{
    TStatTable t(4, 2);
    // The first line has two fields for four columns, so "b" repeats into columns 2 and 3; the
    // empty line clears its row; the third line's fifth field and what follows its trailing tab
    // find no column and are dropped. The table starts with two rows, yet the third line still
    // lands in row 2.
    FillTableFromLines(t, {QStringLiteral("a\tb"), QStringLiteral(""), QStringLiteral("x\ty\tz\tw\textra\t")});
    EXPECT_EQ(t.Rows[0], (QStringList{"a", "b", "b", "b"}));
    EXPECT_EQ(t.Rows[1], (QStringList{"", "", "", ""}));
    EXPECT_EQ(t.Rows[2], (QStringList{"x", "y", "z", "w"}));
}

TEST(StatisticFiles, SampleFileIsThreeFieldsFromRowOneAndReadsBackLinesWithTwoTabs)
{
    TStatTable t(3, 3);
    t.Rows[0] = QStringList{"REF", "DOT", "SR"};
    t.Rows[1] = QStringList{"50%", "51.20%", "60 L/cm"};
    // Row 0 is left out: each row from 1 on gives one line of its first three cells joined by
    // tabs, and the empty row 2 still gives a line of two tabs.
    EXPECT_EQ(SampleFileLines(t), (QStringList{"50%\t51.20%\t60 L/cm", "\t\t"}));

    // A line is taken only when it holds at least two tabs: the first two fields go to Ref and
    // Value, and the rest of the line, later tabs included, to Ruling. "only\tone" and "no tab"
    // are skipped, while "\t\t" gives a row of three empty fields.
    const QList<TSampleFileRow> rows = ReadSampleLines(
        {QStringLiteral("50%\t51.20%\t60 L/cm\tmore"), QStringLiteral("only\tone"), QStringLiteral("\t\t"),
         QStringLiteral("no tab")});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].Ref, QStringLiteral("50%"));
    EXPECT_EQ(rows[0].Value, QStringLiteral("51.20%"));
    EXPECT_EQ(rows[0].Ruling, QStringLiteral("60 L/cm\tmore"));
    EXPECT_TRUE(rows[1].Ref.isEmpty() && rows[1].Value.isEmpty() && rows[1].Ruling.isEmpty());
}

TEST(StatisticFiles, ProductionControlLoadTakesReferencesAndClearsOldRows)
{
    TStatTable t(18, 8);
    for (int r = 0; r < 8; ++r)
        t.Rows[r][0] = QStringLiteral("old %1").arg(r);
    QVector<double> ref, tol;
    // The first line gives the references, the second the tolerances and the third a data row; the
    // leading space and percent sign of " 5.0%" do not reach the value 5.0.
    const int last = LoadPCTable(t, {QStringLiteral(" 5.0%\t181\t"), QStringLiteral(" 0.5%\t3\t"),
                                     QStringLiteral("5.30%\t180\t")},
                                 ref, tol);
    // The eight old rows are gone: rows 0 and 1 hold the fixed lines, row 2 the data, and row 3 is
    // the empty entry row that the returned index points to.
    EXPECT_EQ(t.RowCount(), 4);
    EXPECT_EQ(last, 3);
    EXPECT_EQ(t.Rows[3], QStringList(18, QString()));
    // One reference for each of 14 columns; a column with no field in the line reads as 0, as
    // ref[13] shows.
    ASSERT_EQ(ref.size(), 14);
    EXPECT_DOUBLE_EQ(ref[0], 5.0);
    EXPECT_DOUBLE_EQ(ref[1], 181);
    EXPECT_DOUBLE_EQ(tol[0], 0.5);
    EXPECT_DOUBLE_EQ(tol[1], 3);
    EXPECT_DOUBLE_EQ(ref[13], 0);

    TStatTable empty(18, 5); // an empty file still leaves the two fixed rows and one entry row
    EXPECT_EQ(LoadPCTable(empty, {}, ref, tol), 2);
    EXPECT_EQ(empty.RowCount(), 3);
}

TEST(StatisticFiles, ReliefListsOfThreeOneNoneAndTwo)
{
    const std::array<QStringList, 4> lists = {QStringList{"1.10", "1.20", "1.30"}, QStringList{"0.50"},
                                              QStringList{}, QStringList{"0.70", "0.80"}};
    // Each list becomes a column, giving as many lines as the longest list has items plus one line
    // of four bare tabs; where a list runs out its cells stay empty.
    EXPECT_EQ(ReliefFileLines(lists), (QStringList{"1.10\t0.50\t\t0.70\t", "1.20\t\t\t0.80\t", "1.30\t\t\t\t",
                                                   "\t\t\t\t"}));
    // With no lists, only the closing line of empty cells is written.
    EXPECT_EQ(ReliefFileLines({}), QStringList{QStringLiteral("\t\t\t\t")});
}

TEST(StatisticFiles, ReferenceCurveLines)
{
    // Each case gives a line, whether it yields a point, the two strings kept and the two numbers
    // read. A missing second field copies the first, a percent sign is added when absent, "12,5%"
    // reads with a comma as decimal point, an empty first field or no tab drops the line, and
    // fields that read as no number still give a point at 0.
    struct Case {
        const char *line;
        bool taken;
        const char *patch, *ref;
        double x, y;
    } cases[] = {
        {"50\t", true, "50%", "50%", 50, 50},
        {"50\t52", true, "50%", "52%", 50, 52},
        {"10%\t12,5%\t-.-", true, "10%", "12,5%", 10, 12.5},
        {"\t40\t-.-", false, "", "", 0, 0},
        {"no tab", false, "", "", 0, 0},
        {"garbage\t\x01zz", true, "garbage%", "\x01zz%", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // Each line is read alone, so it yields at most one point.
        const QList<TRefCurvePoint> p = ReadRefCurveLines({QString::fromLatin1(c.line)});
        ASSERT_EQ(p.size(), c.taken ? 1 : 0);
        if (!c.taken)
            continue;
        EXPECT_EQ(p[0].Patch, QString::fromLatin1(c.patch));
        EXPECT_EQ(p[0].Ref, QString::fromLatin1(c.ref));
        EXPECT_DOUBLE_EQ(p[0].X, c.x);
        EXPECT_DOUBLE_EQ(p[0].Y, c.y);
    }
    TStatTable t(2, 3);
    t.Rows[1] = QStringList{"50%", "52%"};
    // Written back, each row from 1 on becomes its two cells and a third field "-.-", the empty
    // row included.
    EXPECT_EQ(RefCurveFileLines(t), (QStringList{"50%\t52%\t-.-", "\t\t-.-"}));
}

// A file of far more rows than a page or curve holds is refused unread,
// naming the file and the bound.
TEST(StatisticFiles, AFileFarBeyondAnyTableIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("series.txt"));
    QByteArray junk;
    // The loop runs MaxLines + 1 times, so the file holds one line more than the bound, each line
    // a lone empty cell.
    for (qsizetype i = 0; i <= StatFileBound.MaxLines; ++i)
        junk += "\t\r\n";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(junk);
    f.close();
    QStringList lines;
    QString error;
    // The refused load leaves the list empty, and its error names both the file and the bound.
    EXPECT_FALSE(LoadStatLines(path, lines, &error));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot open file \"%1\". The file holds more than 30000 lines").arg(path)))
        << error.toStdString();
    // One line fewer is a table the window takes.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Opening WriteOnly again truncates the file; dropping the last three bytes removes one
    // "\t\r\n" line, leaving exactly MaxLines lines.
    f.write(junk.left(junk.size() - 3));
    f.close();
    EXPECT_TRUE(LoadStatLines(path, lines, &error));
    EXPECT_EQ(lines.size(), StatFileBound.MaxLines);
}

TEST(StatisticFiles, AFailedSaveKeepsTheOldFileAndNamesIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pc.txt"));
    QString error;
    ASSERT_TRUE(SaveStatLines(file, {QStringLiteral("old")}, &error));
    {
        // Within this scope the save of 50 longer lines fails, and the file still holds its
        // earlier bytes afterwards, as checked below.
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(SaveStatLines(file, QStringList(50, QStringLiteral("a longer line than before")), &error));
    }
    EXPECT_EQ(readBytes(file), QByteArray("old\r\n"));
    EXPECT_TRUE(error.contains(file)) << error.toStdString();

    // A save into a folder that does not exist fails rather than making the folder, and the error
    // names the path.
    EXPECT_FALSE(SaveStatLines(dir.filePath(QStringLiteral("missing/x.txt")), {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing/x.txt")));
    QStringList lines{QStringLiteral("kept")};
    EXPECT_FALSE(LoadStatLines(dir.filePath(QStringLiteral("none.txt")), lines, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("none.txt")));
    // An empty path is refused as well.
    EXPECT_FALSE(LoadStatLines(QString(), lines, &error));
}

// Save writes only what Open takes back: a page of more lines (counted as
// the reader counts them) or more bytes than the bound is refused, naming the
// file, and the file saved before stays.
TEST(StatisticFiles, SaveRefusesWhatOpenWouldNotTake)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("series.txt"));
    const int most = StatFileBound.MaxLines;
    // MaxLines - 1 plain lines plus one cell holding a line break make MaxLines entries for the
    // writer but MaxLines + 1 lines for the reader.
    QStringList withBreak(most - 1, QStringLiteral("5.0%\t"));
    withBreak << QStringLiteral("a\nb\t"); // one cell, two lines for the reader
    // Each case checks one edge of the bound: exactly MaxLines lines are taken, one more is
    // refused, a cell with a line break counts as two lines, and three lines of MaxBytes/2
    // characters each, about one and a half times the byte bound, are refused.
    const struct {
        const char *what;
        QStringList lines;
        bool saved;
    } cases[] = {
        {"the most lines", QStringList(most, QStringLiteral("5.0%\t")), true},
        {"one line more", QStringList(most + 1, QStringLiteral("5.0%\t")), false},
        {"a line break in a cell", withBreak, false},
        {"more bytes", QStringList(3, QString(int(StatFileBound.MaxBytes / 2), QLatin1Char('x'))), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        // The file is reset to "old" before each case, so a refused save can be checked against
        // those bytes.
        ASSERT_TRUE(SaveStatLines(file, {QStringLiteral("old")}, &error));
        EXPECT_EQ(SaveStatLines(file, c.lines, &error), c.saved);
        QStringList read;
        if (c.saved) {
            EXPECT_TRUE(LoadStatLines(file, read, &error)) << error.toStdString();
            EXPECT_EQ(read.size(), c.lines.size());
        } else {
            EXPECT_EQ(readBytes(file), QByteArray("old\r\n"));
            // A refusal's message begins with the file's name and goes on to say what the page
            // makes.
            EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot create file \"%1\". The page makes ").arg(file)))
                << error.toStdString();
        }
    }
}

TEST(StatisticFiles, ShiftNameOnTheSettableClock)
{
    testsupport::FixedDate date(2024, 9, 13, 8, 5);
    // The proposal is "SHIFT " followed by the given moment as year-month-day_hour-minute, each
    // part zero-padded.
    EXPECT_EQ(ShiftFileProposal(plat::Now()), QStringLiteral("SHIFT 2024-09-13_08-05"));
    // The name follows the moment passed in, here the fixed clock moved to another day and time.
    date.Set(2025, 12, 31, 23, 59);
    EXPECT_EQ(ShiftFileProposal(plat::Now()), QStringLiteral("SHIFT 2025-12-31_23-59"));
}

TEST(StatisticFiles, FolderSettingsResolveInTheProgramFolder)
{
    // Per case: a blank setting gives the default folder; a relative one is taken under the
    // program folder; backslashes become slashes; trailing separators and "." or ".." steps are
    // removed; an absolute or network path keeps its own root.
    struct Case {
        const char *setting, *folder;
    } cases[] = {
        {"", "/prog/JOBSTATISTIC"},
        {"  ", "/prog/JOBSTATISTIC"},
        {"stat", "/prog/stat"},
        {"stat\\shift\\", "/prog/stat/shift"},
        {".\\", "/prog"},
        {"./a/../b", "/prog/b"},
        {"/data/stat/", "/data/stat"},
        {"\\\\server\\share\\stat", "//server/share/stat"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ResolveStatFolder(QString::fromUtf8(c.setting), QStringLiteral("/prog"),
                                    QStringLiteral("/prog/JOBSTATISTIC")),
                  QString::fromUtf8(c.folder))
            << c.setting;
}

TEST(StatisticFiles, ShiftFileGoesIntoTheStatisticsFolderOnlyAsAPlainNewName)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("stat/shift"));
    QString path, message;
    // The proposal gets ".txt" appended, and the folder is made although its parent "stat" did not
    // exist before.
    ASSERT_TRUE(ShiftFilePath(folder, QStringLiteral("SHIFT 2024-09-13_08-05"), path, message))
        << message.toStdString();
    EXPECT_EQ(path, folder + QStringLiteral("/SHIFT 2024-09-13_08-05.txt"));
    EXPECT_TRUE(QFileInfo(folder).isDir()) << "the folder is made";

    ASSERT_TRUE(SaveStatLines(path, {QStringLiteral("x")}, &message));
    // The new name differs from the saved file only in letter case, yet it is refused as existing,
    // and the path is cleared.
    EXPECT_FALSE(ShiftFilePath(folder, QStringLiteral("shift 2024-09-13_08-05"), path, message));
    EXPECT_EQ(message, QStringLiteral("File Exists - please select another file name!"));
    EXPECT_TRUE(path.isEmpty());

    // A name with a parent step, a separator, no characters or a tab is refused with a message
    // calling it invalid.
    for (const char *bad : {"../up", "a/b", "", "x\ty"}) {
        EXPECT_FALSE(ShiftFilePath(folder, QString::fromLatin1(bad), path, message)) << bad;
        EXPECT_TRUE(message.contains(QStringLiteral("not a valid file name"))) << bad;
    }
}
