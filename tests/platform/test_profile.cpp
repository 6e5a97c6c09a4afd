/*
 * Exercises the private profile calls on real files in a temporary folder, one fresh folder per
 * test. Reads are checked against kSample, a file whose lines each carry one edge case: blanks,
 * quotes, duplicate keys, signs, junk, mixed line endings and a second section of the same name in
 * other case. Writes are checked byte for byte, so their line endings, spelling and insertion
 * point are fixed by these tests. Further cases cover deletion through null values, line breaks in
 * values, failed writes that must leave the file untouched, letter case of the file name, and a
 * UTF-16 file keeping its encoding.
 */
#include "Profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "TestPrinters.h"

#include <gtest/gtest.h>

namespace {

// Returns an empty array when the file cannot be opened, so a comparison fails instead of the test
// stopping.
QByteArray readAll(const QString &fn)
{
    QFile f(fn);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An ASSERT here ends only this helper; the calling test goes on.
void writeAll(const QString &fn, const QByteArray &b)
{
    QFile f(fn);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

class ProfileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString ini = dir.filePath("KAVR3PRO.ini");
};

// Carries both line endings, a header ended by LF, a line ended by CR alone and a second [kavr3]
// section, so reads can be checked for first-match and caseless section rules.
const QByteArray kSample = "; kept comment\r\n"
                           "[KAVR3]\r\n"
                           "Language = German \r\n"
                           "Units=\"L/cm\"\r\n"
                           "Quoted='x y'\r\n"
                           "Half=\"open\r\n"
                           "Empty=\r\n"
                           "language=Second\r\n"
                           "GAIN=32\r\n"
                           "Neg=-15\r\n"
                           "Plus=+7\r\n"
                           "Junk=12abc\r\n"
                           "Hex=0x10\r\n"
                           "Blank= 42 \r\n"
                           "Huge=99999999999\r\n"
                           "Min=-2147483648\r\n"
                           "Spaced=1 2\r\n"
                           "Sign=-\r\n"
                           "Euro=\x80\xE4\r\n"
                           "  [ Main ]  \n"
                           "width=1075\r"
                           "[kavr3]\r\n"
                           "OnlyInSecond=1\r\n";

} // namespace

TEST_F(ProfileTest, ReadsStringsTrimmedCaselessFirstMatchAndCut)
{
    writeAll(ini, kSample);
    struct Case {
        const char *section, *key, *def;
        int size;
        QString expect;
    } cases[] = {
        {"KAVR3", "Language", "English", 30, "German"},   // blanks trimmed
        {"kavr3", "LANGUAGE", "English", 30, "German"},   // case-insensitive, first match wins
        {"KAVR3", "Units", "", 15, "L/cm"},               // quotes trimmed
        {"KAVR3", "Quoted", "", 15, "x y"},
        {"KAVR3", "Half", "", 15, "\"open"},               // unmatched quote stays
        {"KAVR3", "Empty", "dflt", 15, ""},                // present but empty
        {"KAVR3", "Missing", "  dflt ", 15, "dflt"},       // default, trimmed
        {"KAVR3", "Language", "", 4, "Ger"},               // buffer of 4 holds 3
        {"KAVR3", "Missing", "English", 3, "En"},          // the default is cut too
        {"KAVR3", "Language", "", 0, ""},
        {"MAIN", "WIDTH", "", 10, "1075"},                 // header with blanks, LF and CR endings
        {"KAVR3", "OnlyInSecond", "no", 10, "no"},         // only the first section counts
        {"NOSUCH", "Language", "English", 30, "English"},
        {"KAVR3", "Euro", "", 10, QString::fromUtf8("€ä")}, // Windows-1252
    };
    // At most size less one characters come back, so size 0 gives an empty string.
    for (const Case &c : cases)
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.def, c.size, ini), c.expect)
            << c.section << "/" << c.key << " size " << c.size;
}

TEST_F(ProfileTest, ReadsIntegersAsWholeDecimalNumbers)
{
    writeAll(ini, kSample);
    struct Case {
        const char *key;
        int expect;
    } cases[] = {
        {"GAIN", 32}, {"Neg", -15}, {"Plus", 7}, {"Blank", 42}, {"Min", -2147483647 - 1}, {"Junk", -1},
        {"Hex", -1},  {"Huge", -1}, {"Spaced", -1}, {"Sign", -1}, {"Empty", -1},  {"Missing", -1},
        {"Units", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetPrivateProfileInt("KAVR3", c.key, -1, ini), c.expect) << c.key;
    // A missing file gives the default.
    EXPECT_EQ(GetPrivateProfileInt("KAVR3", "GAIN", 5, dir.filePath("none.ini")), 5);
}

TEST_F(ProfileTest, WriteCreatesFileAndSectionsInCrLf)
{
    EXPECT_TRUE(WritePrivateProfileString("KAVR3", "Language", "Deutsch", ini));
    EXPECT_TRUE(WritePrivateProfileString("MAIN", "WIDTH", "1075", ini));
    EXPECT_TRUE(WritePrivateProfileString("kavr3", "GAIN", "32", ini));
    EXPECT_TRUE(WritePrivateProfileString("KAVR3", "LANGUAGE", QString::fromUtf8("Français"), ini));
    EXPECT_TRUE(WritePrivateProfileString("KAVR3", "Empty", "", ini));
    // Sections and keys match without case and keep the spelling they were first written with. New
    // sections go at the end, lines end in CRLF, and non-ASCII text is stored as one byte per
    // character (\xE7 here) and read back the same.
    EXPECT_EQ(readAll(ini), QByteArray("[KAVR3]\r\nLanguage=Fran\xE7" "ais\r\nGAIN=32\r\nEmpty=\r\n"
                                       "[MAIN]\r\nWIDTH=1075\r\n"));
    EXPECT_EQ(GetPrivateProfileString("KAVR3", "Language", "", 30, ini), QString::fromUtf8("Français"));
}

TEST_F(ProfileTest, WriteKeepsUnknownLinesAndDeletesOnNull)
{
    writeAll(ini, "; comment\r\n[A]\r\nx=1\r\nnot a key\r\n\r\n[B]\r\ny=2\r\n[A]\r\nx=9\r\n");
    EXPECT_TRUE(WritePrivateProfileString("a", "X", "5", ini));   // first match, spelling kept
    EXPECT_TRUE(WritePrivateProfileString("A", "z", "3", ini));   // after the last non-blank line
    // x changed in place in the first [A], z went in before the blank line, and the second [A] was
    // left alone.
    EXPECT_EQ(readAll(ini), QByteArray("; comment\r\n[A]\r\nx=5\r\nnot a key\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[A]\r\nx=9\r\n"));
    EXPECT_TRUE(WritePrivateProfileString("A", "x", QString(), ini)); // null value: key deleted
    EXPECT_TRUE(WritePrivateProfileString("B", QString(), QString(), ini)); // null key: section deleted
    // Deleting B removed its header and its key; the second [A] kept x=9 because deletion, like
    // writing, touches only the first match.
    EXPECT_EQ(readAll(ini), QByteArray("; comment\r\n[A]\r\nnot a key\r\nz=3\r\n\r\n[A]\r\nx=9\r\n"));
    EXPECT_TRUE(WritePrivateProfileString("Q", "k", QString(), ini)); // nothing to delete
}

TEST_F(ProfileTest, LineBreaksCannotInjectSettings)
{
    // CR and LF in a value become spaces, so the rest stays part of Name and no [STATISTIC]
    // section appears.
    EXPECT_TRUE(WritePrivateProfileString("S", "Name", "a\r\n[STATISTIC]\r\nPASSWORD=x", ini));
    EXPECT_EQ(GetPrivateProfileString("STATISTIC", "PASSWORD", "none", 20, ini), "none");
    EXPECT_EQ(GetPrivateProfileString("S", "Name", "", 100, ini), "a [STATISTIC] PASSWORD=x");
    // A key with '=' or a line break, or a section with ']', is refused with false and nothing is
    // written.
    EXPECT_FALSE(WritePrivateProfileString("S", "a=b", "1", ini));
    EXPECT_FALSE(WritePrivateProfileString("S]x", "a", "1", ini));
    EXPECT_FALSE(WritePrivateProfileString("S", "a\nb", "1", ini));
}

TEST_F(ProfileTest, FailedWriteReportsAndLeavesFileAsItWas)
{
    writeAll(ini, "[A]\r\nx=1\r\n");
    // With the folder read-only, the write must fail and leave the old bytes.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner); // no new files in the folder
    const bool writable = QFileInfo(dir.path()).isWritable();
    if (!writable) { // (root ignores permissions)
        EXPECT_FALSE(WritePrivateProfileString("A", "x", "2", ini));
        EXPECT_EQ(readAll(ini), QByteArray("[A]\r\nx=1\r\n"));
    }
    // Write permission comes back before the remaining cases so that later writes in the folder
    // can succeed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A missing parent folder makes the write return false.
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "2", dir.filePath("no/such/folder.ini")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini")); // exists but cannot be read as a file
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "2", dir.filePath("folder.ini")));
    // The failed write leaves the directory in place.
    EXPECT_TRUE(QFileInfo(dir.filePath("folder.ini")).isDir());
}

TEST_F(ProfileTest, FindsFileWhateverItsLetterCase)
{
    writeAll(dir.filePath("kavr3pro.INI"), "[A]\r\nx=7\r\n");
    // A file whose name differs only in letter case is found under the requested name.
    EXPECT_EQ(GetPrivateProfileInt("A", "x", 0, ini), 7);
    EXPECT_TRUE(WritePrivateProfileString("A", "x", "8", ini));
    EXPECT_FALSE(QFile::exists(ini)); // no second file beside it
    EXPECT_EQ(readAll(dir.filePath("kavr3pro.INI")), QByteArray("[A]\r\nx=8\r\n"));
}

TEST_F(ProfileTest, Utf16FileKeepsItsEncoding)
{
    // Builds a UTF-16 little-endian file by hand: the byte order mark, then each ASCII byte
    // followed by a zero byte.
    QByteArray b("\xFF\xFE");
    for (char c : QByteArray("[A]\r\nx=1\r\n"))
        b.append(c).append('\0');
    writeAll(ini, b);
    EXPECT_EQ(GetPrivateProfileInt("A", "x", 0, ini), 1);
    EXPECT_TRUE(WritePrivateProfileString("A", "y", QString::fromUtf8("Ω"), ini));
    // A character beyond one byte reads back whole, so the file was kept as UTF-16.
    EXPECT_EQ(GetPrivateProfileString("A", "y", "", 5, ini), QString::fromUtf8("Ω"));
    EXPECT_TRUE(readAll(ini).startsWith("\xFF\xFE"));
}
