// The language table: file decoding, marker lookup and the text lookups.
#include "Language.h"
#include "ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder holding an empty LANGUAGE subfolder as the language
// base, plus a newly created table; TearDown frees the table and clears the base, so no test sees
// another's files or table.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir(QStringLiteral("LANGUAGE"));
        plat::SetLanguageBaseDir(dir.path());
        // Freeing before creating drops any table that earlier code left, so every test starts
        // from the same state.
        FreeLanguageTable();
        CreateLanguageTable();
    }
    void TearDown() override
    {
        FreeLanguageTable();
        plat::SetLanguageBaseDir(QString());
    }
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.path() + QStringLiteral("/LANGUAGE/") + name);
        // An ASSERT in this void helper ends only the helper, not the calling test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Loads bytes as language "T" and returns the table.
    QStringList load(const QByteArray &bytes)
    {
        write(QStringLiteral("T.txt"), bytes);
        // EXPECT is used rather than ASSERT because gtest's ASSERT needs a void function and this
        // helper returns the table.
        EXPECT_TRUE(LoadLanguage(QStringLiteral("T")));
        // The table is returned by value, so a test can compare it even after a later load.
        return *LanguageTable;
    }
    QTemporaryDir dir;
};

TEST_F(LanguageTest, DecodesEncodingsAndLineEnds)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        QStringList lines;
    };
    const QString mu = QString(QChar(0xB5)) + QStringLiteral("m");
    // A final line end adds no empty line. In "a\r\r\nb" the first CR ends "a" and the CR LF pair
    // ends an empty line, giving three lines. Without a byte order mark the bytes are read as
    // Windows-1252. The UTF-16 literals pass their length because they contain NUL bytes.
    const Case cases[] = {
        {"CR LF, final line end adds no line", "a\r\nb\r\n", {"a", "b"}},
        {"lone LF and lone CR", "a\nb\rc", {"a", "b", "c"}},
        {"empty lines are kept", "a\r\n\r\n\nb", {"a", "", "", "b"}},
        {"CR CR LF is an empty line", "a\r\r\nb", {"a", "", "b"}},
        {"ANSI is Windows-1252", "\x80 \xB5m \x9C", {QString(QChar(0x20AC)) + " " + mu + " " + QChar(0x153)}},
        {"UTF-8 mark", "\xEF\xBB\xBF\xC2\xB5m\r\nx", {mu, "x"}},
        {"UTF-16 LE mark", QByteArray("\xFF\xFE\xB5\x00m\x00\r\x00\n\x00x\x00", 12), {mu, "x"}},
        {"UTF-16 BE mark", QByteArray("\xFE\xFF\x00\xB5\x00m\x00\n\x00x", 10), {mu, "x"}},
        {"empty file", "", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(load(c.bytes), c.lines) << c.what;
}

TEST_F(LanguageTest, MarkersIgnoreCaseButAreNotTrimmed)
{
    // The lines are 0 "head", 1 " mainpanel", 2 "MainMenu", 3 "first", 4 "MAINMENU". So MAINMENU
    // is found at 2, the first match in any case. Both MAINPANEL lines carry a space and never
    // match.
    load("head\r\n mainpanel\r\nMainMenu\r\nfirst\r\nMAINMENU\r\nsecond\r\nMAINPANEL \r\n");
    EXPECT_EQ(LangSection(QStringLiteral("MAINMENU")), 2); // first occurrence, any case
    EXPECT_EQ(LangSection(QStringLiteral("MAINPANEL")), -1);
    EXPECT_EQ(LangSection(QStringLiteral("head")), 0);
    EXPECT_EQ(LangText(LangSection(QStringLiteral("MAINMENU")) + 1), QStringLiteral("first"));
}

TEST_F(LanguageTest, TextLookupsAtTheTableEnds)
{
    // Indexes 0 to 4 exist, so 5 and -1 give "<n> not found". NoAmp drops a single & but keeps a
    // doubled one.
    load("zero\r\n&Load Bitmap\r\nCopy &Data && More\r\nno amp\r\nlast");
    EXPECT_EQ(LangText(4), QStringLiteral("last"));
    EXPECT_EQ(LangText(5), QStringLiteral("5 not found"));
    EXPECT_EQ(LangText(-1), QStringLiteral("-1 not found"));
    EXPECT_EQ(LangTextNoAmp(1), QStringLiteral("Load Bitmap"));
    EXPECT_EQ(LangTextNoAmp(2), QStringLiteral("Copy Data && More"));
    EXPECT_EQ(LangTextNoAmp(3), QStringLiteral("no amp"));
    EXPECT_EQ(LangTextNoAmp(9), QStringLiteral("9 not found"));
}

TEST_F(LanguageTest, Messages)
{
    // Messages count from the line after MESSAGES: 1 is "one", 2 is "A#B#C", with each # turned
    // into CR.
    load("x\r\nMESSAGES\r\none\r\nA#B#C\r\n");
    EXPECT_EQ(LangMessage(1), QStringLiteral("one"));
    EXPECT_EQ(LangMessage(2), QStringLiteral("A\rB\rC"));
    // A file that ends before the message: missing, as any other text.
    EXPECT_EQ(LangMessage(3), QStringLiteral("3 not found"));

    // This file has no MESSAGES marker, so every message is missing.
    load("x\r\nMAINMENU\r\n");
    EXPECT_EQ(LangMessage(7), QStringLiteral("7 not found"));
}

TEST_F(LanguageTest, FailedLoadKeepsTheTable)
{
    load("x\r\nMAINMENU\r\nFile\r\n");
    // An unknown name, a path through "..", and an empty name each fail and leave the loaded table
    // in place.
    EXPECT_FALSE(LoadLanguage(QStringLiteral("Klingon")));
    EXPECT_FALSE(LoadLanguage(QStringLiteral("../LANGUAGE/T")));
    EXPECT_FALSE(LoadLanguage(QString()));
    EXPECT_EQ(LangText(LangSection(QStringLiteral("MAINMENU")) + 1), QStringLiteral("File"));

    // Letter case of folder and file name on disk do not matter.
    write(QStringLiteral("deutsch.TXT"), "y\r\nMAINMENU\r\nDatei\r\n");
    // "Deutsch" finds deutsch.TXT, whatever the case of the name.
    EXPECT_TRUE(LoadLanguage(QStringLiteral("Deutsch")));
    EXPECT_EQ(LangText(2), QStringLiteral("Datei"));
}

TEST_F(LanguageTest, UnreadableFileIsNamedOnceAndEnglishTakesItsPlace)
{
    testsupport::ScriptedDialogs dialogs;
    // Not text: UTF-16 without its mark reads as NUL characters.
    write(QStringLiteral("Wide.txt"), QByteArray("M\0A\0I\0N\0\r\0\n\0", 12));
    // The load still reports success. The file is named once, with native separators, and the
    // built-in English texts fill the table.
    EXPECT_TRUE(LoadLanguage(QStringLiteral("Wide")));
    const QString file = QDir::toNativeSeparators(dir.path() + QStringLiteral("/LANGUAGE/Wide.txt"));
    EXPECT_EQ(dialogs.messages(),
              std::vector<QString>({QStringLiteral("The language file ") + file +
                                    QStringLiteral(" can not be read!\nThe built-in English texts are used.")}));
    EXPECT_EQ(LangMessage(7), QStringLiteral("not connected"));
    EXPECT_EQ(LangText(LangSection(QStringLiteral("MAINMENU")) + 1), QStringLiteral("&File"));
}

TEST_F(LanguageTest, WithoutFileOrTableEverythingIsMissing)
{
    // The created table with no file loaded has no markers and no texts. Once it is freed, lookups
    // still return "not found" texts.
    EXPECT_EQ(LangSection(QStringLiteral("MAINMENU")), -1);
    EXPECT_EQ(LangText(0), QStringLiteral("0 not found"));
    FreeLanguageTable();
    EXPECT_EQ(LanguageTable, nullptr);
    EXPECT_EQ(LangSection(QStringLiteral("MAINMENU")), -1);
    EXPECT_EQ(LangText(3), QStringLiteral("3 not found"));
    EXPECT_EQ(LangMessage(2), QStringLiteral("2 not found"));
    QDir(dir.path()).rmdir(QStringLiteral("LANGUAGE"));
    EXPECT_FALSE(LoadLanguage(QStringLiteral("English")));
}

} // namespace
