// The customised plate-type list files: the line format written and read
// back, the limits of the reader, and a save that fails.
#include "Analyze_Model.h"
#include "Dialogs.h"
#include "PlateTypeSample.h"
#include "ScriptedDialogs.h"
#include "TempProgramDir.h"
#include "main.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <climits>

#include <gtest/gtest.h>

using testsupport::SampleType;
using testsupport::TempProgramDir;

namespace {

// Compares the two types one field at a time, so a failure names the field that differs; the round
// trip uses it after setting the expected mirror, flip and gain from the load's arguments.
void ExpectSame(const TPlatetype &a, const TPlatetype &b)
{
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.page, b.page);
    EXPECT_EQ(a.atype, b.atype);
    EXPECT_EQ(a.isPos, b.isPos);
    EXPECT_EQ(a.Shutter, b.Shutter);
    EXPECT_EQ(a.Gain, b.Gain);
    EXPECT_EQ(a.BRPos, b.BRPos);
    EXPECT_EQ(a.OVExp, b.OVExp);
    EXPECT_EQ(a.Smooth, b.Smooth);
    EXPECT_EQ(a.Fuzzy, b.Fuzzy);
    EXPECT_EQ(a.SuST, b.SuST);
    EXPECT_EQ(a.Mirror, b.Mirror);
    EXPECT_EQ(a.Flip, b.Flip);
    EXPECT_EQ(a.FFTD, b.FFTD);
    EXPECT_EQ(a.Capture, b.Capture);
    EXPECT_EQ(a.BR, b.BR);
    EXPECT_EQ(a.CONT, b.CONT);
    EXPECT_EQ(a.EDGE, b.EDGE);
    EXPECT_EQ(a.HDRCIc, b.HDRCIc);
    EXPECT_EQ(a.Light, b.Light);
    EXPECT_EQ(a.LEDPwr, b.LEDPwr);
    EXPECT_EQ(a.BRCont, b.BRCont);
}

// Makes a folder unwritable, also for root where the file system allows it;
// false when it cannot be done here.
bool LockFolder(const QString &dir, bool on)
{
    // Locking clears only the owner's write bit and unlocking restores read, write and execute;
    // for root the bits alone may not stop a write, hence the probe below.
    QFile::setPermissions(dir, on ? QFile::ReadOwner | QFile::ExeOwner
                                  : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (on) {
        QFile probe(dir + QStringLiteral("/probe"));
        // If no file can be created any more, the permission bits were enough and nothing else is
        // needed.
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.close();
        probe.remove();
    }
    // Otherwise the immutable attribute is tried through chattr; rc is non-zero where the tool is
    // absent or the file system refuses it, and on unlocking the attribute is cleared whatever the
    // result.
    const int rc = QProcess::execute(QStringLiteral("chattr"), {on ? QStringLiteral("+i") : QStringLiteral("-i"), dir});
    if (!on)
        return true;
    QFile probe(dir + QStringLiteral("/probe"));
    // The folder counts as locked only when chattr succeeded and a write now fails.
    if (rc == 0 && !probe.open(QIODevice::WriteOnly))
        return true;
    // The probe may exist, so it is removed and the folder unlocked again, leaving the temporary
    // directory removable, before reporting that it cannot be locked here.
    probe.remove();
    LockFolder(dir, false);
    return false;
}

} // namespace

TEST(PlateTypeLists, LineFormatAndRoundTrip)
{
    TempProgramDir d(false);
    const QString fn = d.filePath(QStringLiteral("REFPLATETYPES.txt"));
    TPlateTypeList list{};
    list[0] = SampleType(1, QStringLiteral("Flexo 1"));
    list[1] = SampleType(1, QString::fromUtf8("Dünn"));
    list[1].Gain = 32;
    list[1].isPos = false;
    list[1].SuST = true;
    // Two entries are saved with 32 as the gain base; the file holds Gain minus the base, so the
    // second type's gain of 32 is written as 0.
    ASSERT_TRUE(TFrmMain::SavePlateTypeList(fn, list, 2, 32));
    // Twenty fields, each followed by a TAB; the gain relative to the base; CR LF.
    EXPECT_EQ(d.readFile(QStringLiteral("REFPLATETYPES.txt")),
              QByteArray("Flexo 1\t4\t1\t11\t94\t3\t1\t40\t-20\t300\t0\t07000104\t7\t1\t0\t1\t260\t2\t5\t-1\t\r\n"
                         "D\xFCnn\t4\t0\t11\t0\t3\t1\t40\t-20\t300\t0\t07000104\t7\t1\t1\t1\t260\t2\t5\t-1\t\r\n"));

    struct Case {
        bool mirror, flip;
        int gainBase, gainShift;
    } cases[] = {{true, true, 32, 0}, {false, false, 32, 0}, {true, false, 40, 8}};
    for (const Case &c : cases) {
        TPlateTypeList back;
        // The count starts at -1 and entry 5 gets a name, so the test shows the load overwrites
        // both.
        int count = -1;
        back[5].Name = QStringLiteral("stale");
        TFrmMain::LoadPlateTypeList(fn, back, count, c.mirror, c.flip, c.gainBase);
        ASSERT_EQ(count, 2);
        for (int i = 0; i < 2; ++i) {
            TPlatetype expect = list[i];
            expect.Mirror = c.mirror;
            expect.Flip = c.flip;
            expect.Gain += c.gainShift;
            ExpectSame(back[i], expect);
        }
        EXPECT_TRUE(back[5].Name.isEmpty()); // the whole list is zeroed first
    }
}

// A list file keeps its encoding, and no name is ever altered on save: a
// list holding a text ANSI cannot hold (read from a UTF file) is written in
// UTF-8 with its byte-order mark.
TEST(PlateTypeLists, NamesAndEncodingSurviveASave)
{
    TempProgramDir d(false);
    const QString fn = d.filePath(QStringLiteral("TRPLATETYPES.txt"));
    // Unlike the Latin-1 name of the first cases, this one holds characters that a single-byte
    // ANSI file cannot store.
    const QString wide = QString::fromUtf8("Fl\xC3\xA4" "che \xE6\x97\xA5\xE6\x9C\xAC");
    struct Case {
        const char *name;
        QByteArray before; // the file before the save ("" none)
        QString typeName;
        QByteArray start;  // how the saved file starts
    } cases[] = {
        {"ANSI stays ANSI", "Old\t\r\n", QString::fromUtf8("Fl\xC3\xA4" "che"), "Fl\xE4" "che\t"},
        {"UTF-8 stays UTF-8", "\xEF\xBB\xBFOld\t\r\n", QString::fromUtf8("Fl\xC3\xA4" "che"), "\xEF\xBB\xBF" "Fl\xC3\xA4" "che\t"},
        {"UTF-16 stays UTF-16", QByteArray("\xFF\xFEO\0\t\0\r\0\n\0", 10), wide, "\xFF\xFE" "F\0l\0"},
        {"a new file for a wide name", {}, wide, "\xEF\xBB\xBF" "Fl\xC3\xA4" "che \xE6\x97\xA5"},
        {"an ANSI file for a wide name", "Old\t\r\n", wide, "\xEF\xBB\xBF" "Fl\xC3\xA4" "che \xE6\x97\xA5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no file or exactly the given bytes, so the encoding the save keeps
        // comes from this case alone.
        QFile::remove(fn);
        if (!c.before.isEmpty())
            d.writeFile(QStringLiteral("TRPLATETYPES.txt"), c.before);
        TPlateTypeList list{};
        list[0] = SampleType(1, c.typeName);
        ASSERT_TRUE(TFrmMain::SavePlateTypeList(fn, list, 1, 32));
        EXPECT_TRUE(d.readFile(QStringLiteral("TRPLATETYPES.txt")).startsWith(c.start));
        TPlateTypeList back;
        int count = 0;
        TFrmMain::LoadPlateTypeList(fn, back, count, true, true, 32);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(back[0].Name, c.typeName);
    }
}

TEST(PlateTypeLists, EmptyMissingAndLongFiles)
{
    TempProgramDir d(false);
    const QString fn = d.filePath(QStringLiteral("TRPLATETYPES.txt"));
    TPlateTypeList list{};
    // Saving zero types still creates the file, with no bytes in it.
    ASSERT_TRUE(TFrmMain::SavePlateTypeList(fn, list, 0, 32));
    EXPECT_TRUE(QFile::exists(fn));
    EXPECT_TRUE(d.readFile(QStringLiteral("TRPLATETYPES.txt")).isEmpty());
    int count = -1;
    TFrmMain::LoadPlateTypeList(fn, list, count, true, true, 32);
    EXPECT_EQ(count, 0);
    // A missing file also leaves the count at zero, without an error.
    TFrmMain::LoadPlateTypeList(d.filePath(QStringLiteral("none.txt")), list, count, true, true, 32);
    EXPECT_EQ(count, 0);

    QByteArray many;
    for (int i = 0; i < 33; ++i)
        many += "T" + QByteArray::number(i) + "\t0\t0\t1\t0\t\r\n";
    d.writeFile(QStringLiteral("TRPLATETYPES.txt"), many);
    TFrmMain::LoadPlateTypeList(fn, list, count, true, true, 32);
    EXPECT_EQ(count, 32);
    EXPECT_EQ(list[31].Name, "T31");
    EXPECT_EQ(list[0].Shutter, 1);
    EXPECT_EQ(list[0].Gain, 32); // field 5 is 0: the gain base
    EXPECT_TRUE(list[0].Light.isEmpty());
}

TEST(PlateTypeLists, NumbersReadAsTheirLeadingDigits)
{
    TempProgramDir d(false);
    const QString fn = d.filePath(QStringLiteral("D3PLATETYPES.txt"));
    struct Case {
        const char *field;
        int value;
    } cases[] = {{"12x", 12},    {"", 0},          {"x", 0},           {"-7", -7},         {"+3", 3},
                 {"-", 0},       {" 5", 0},        {"2147483647", 2147483647}, {"-2147483648", INT_MIN},
                 {"2147483648", 0}, {"99999999999999999999", 0}, {"-2147483649", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        // The number as the shutter (field 4) and the HDRC count (field 19, also the last but one).
        d.writeFile(QStringLiteral("D3PLATETYPES.txt"), QByteArray("N\t8\t1\t") + c.field +
                                                            "\t0\t0\t0\t0\t0\t0\t0\tL\t0\t0\t0\t2\t0\t0\t" + c.field +
                                                            "\t" + c.field + "\r\n");
        TPlateTypeList list;
        int count = 0;
        TFrmMain::LoadPlateTypeList(fn, list, count, false, false, 32);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(list[0].Shutter, c.value);
        EXPECT_EQ(list[0].HDRCIc, c.value);
        EXPECT_EQ(list[0].BRCont, c.value); // the last field is the rest of the line
        EXPECT_EQ(list[0].page, 2);
        EXPECT_EQ(list[0].Light, "L");
    }
}

TEST(PlateTypeLists, FailedSaveIsReportedAndKeepsTheOldFile)
{
    TempProgramDir d(false);
    // The list lives in a subfolder so that only that folder, not the whole temporary directory,
    // has to be locked.
    d.writeFile(QStringLiteral("lists/PRINTTYPES.txt"), "old\t\r\n");
    const QString folder = d.filePath(QStringLiteral("lists"));
    TPlateTypeList list{};
    list[0] = SampleType(1, QStringLiteral("new"));
    // Where neither the permission bits nor chattr stop writes, the test is skipped rather than
    // failed.
    if (!LockFolder(folder, true))
        GTEST_SKIP() << "the folder cannot be made unwritable here";
    QString why;
    // The reason for the failure is returned through why.
    const bool saved = TFrmMain::SavePlateTypeList(folder + QStringLiteral("/PRINTTYPES.txt"), list, 1, 32, &why);
    // The folder is unlocked before the checks, so the temporary directory can be removed
    // afterwards.
    LockFolder(folder, false);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(why.isEmpty());
    // The old bytes remain, so the failed save did not replace or truncate the existing list.
    EXPECT_EQ(d.readFile(QStringLiteral("lists/PRINTTYPES.txt")), QByteArray("old\t\r\n"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1); // no temporary file left
}
