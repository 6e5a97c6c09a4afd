// The English language file that ships with the program: every section the
// windows look up exists, and every offset that a built window reads lands on
// a text line of its own section. A new window adds its (section, highest
// offset) to the table below.
#include "Language.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Marker names of the sections the windows look up. isMarker compares a line against each of them
// without regard to case, so a line reading "mainmenu" also counts as a marker.
const char *const kSections[] = {
    "MAINMENU",      "MAINTABS",    "MAINPANEL",  "MAINHINTS",  "MEASRESULT", "PLATETYPES",   "CUSTOMPLATE",
    "FRMREPORTS",    "STATISTICSFRM", "FRMSETTINGS", "OPENPICDLG", "IMGCOMPFRM", "PRINTFRM",   "TINTORRA",
    "RSFORM",        "FRMCALIB",    "FRMOFFSET",  "QRCODEEDITOR", "DRIVERLISTFRM", "MESSAGES",
};

// One window's reads from one section: every line from offset 1 up to highestOffset after the
// section's marker must be text.
struct Use {
    const char *section;
    int highestOffset;
    // Used only in failure messages, to tell which window a failing offset belongs to.
    const char *reader;
};
// A section may appear several times with different highest offsets. Each entry is checked on its
// own, so the largest one covers the smaller ones, and those add only their reader's name to a
// failure.
const Use kUses[] = {
    {"MAINMENU", 31, "device chooser caption"},
    {"MAINMENU", 48, "main window"},
    {"MAINTABS", 6, "main window"},
    {"MAINPANEL", 12, "main window"},
    {"MAINHINTS", 34, "main window"},
    {"MEASRESULT", 15, "main window"},
    {"PLATETYPES", 43, "plate-type combos"},
    {"CUSTOMPLATE", 1, "main window"},
    {"FRMREPORTS", 20, "main window"},
    {"FRMREPORTS", 47, "report window"},
    {"STATISTICSFRM", 24, "report window"},
    {"MEASRESULT", 13, "report window"},
    {"STATISTICSFRM", 26, "main window"},
    {"FRMSETTINGS", 31, "settings dialog"},
    {"RSFORM", 17, "port search window caption"},
    {"RSFORM", 18, "interface control window"},
    {"MESSAGES", 14, "LangMessage"},
    {"MAINMENU", 29, "MATREF"},
    {"MAINTABS", 3, "MATREF"},
    {"MAINHINTS", 32, "MATREF navigator"},
    {"MEASRESULT", 13, "MATREF"},
    {"PLATETYPES", 32, "MATREF"},
    {"FRMREPORTS", 59, "MATREF"},
    {"STATISTICSFRM", 23, "MATREF"},
    {"FRMSETTINGS", 20, "MATREF"},
    {"FRMREPORTS", 26, "JOBREF"},
    {"STATISTICSFRM", 23, "JOBREF"},
    {"PLATETYPES", 1, "JOBREF"},
    {"MAINTABS", 2, "JOBREF"},
    {"STATISTICSFRM", 26, "JOBSTAT"},
    {"MAINPANEL", 7, "JOBSTAT"},
    {"MAINMENU", 13, "JOBSTAT"},
    {"FRMREPORTS", 41, "JOBSTAT"},
    {"STATISTICSFRM", 27, "statistics window"},
    {"MEASRESULT", 8, "statistics window"},
    {"MAINHINTS", 12, "statistics window"},
    {"STATISTICSFRM", 26, "JOBSTATVIEW"},
    {"FRMREPORTS", 43, "REFERENCE update and material import"},
    {"TINTORRA", 13, "work-order windows"},
    {"MAINMENU", 13, "work-order submission window"},
    {"QRCODEEDITOR", 6, "QR-code editor"},
    {"MAINMENU", 46, "QR-code editor caption"},
    {"FRMREPORTS", 56, "QR-code editor"},
    {"IMGCOMPFRM", 3, "image compare window"},
    {"OPENPICDLG", 5, "image compare save dialog"},
};

class EnglishFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The base directory must be set before the table is created and English is loaded.
        // KAVR_DATA_DIR is a macro supplied to the build.
        plat::SetLanguageBaseDir(QStringLiteral(KAVR_DATA_DIR));
        CreateLanguageTable();
        // A fatal failure in SetUp keeps the test body from running, so no test reads the table
        // when English cannot be loaded.
        ASSERT_TRUE(LoadLanguage(QStringLiteral("English")));
    }
    void TearDown() override
    {
        FreeLanguageTable();
        // Resetting to an empty directory keeps later tests from inheriting this path.
        plat::SetLanguageBaseDir(QString());
    }
    // True only when the whole line equals a section name; a text line that merely contains one
    // does not count.
    static bool isMarker(const QString &line)
    {
        for (const char *s : kSections)
            if (line.compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
};

TEST_F(EnglishFile, EverySectionIsPresentAfterTheFirstLine)
{
    // Sections are accepted only at indices above zero, so the first line must not be a marker.
    EXPECT_FALSE(isMarker(LanguageTable->at(0)));
    for (const char *s : kSections)
        EXPECT_GT(LangSection(QLatin1String(s)), 0) << s;
}

TEST_F(EnglishFile, EveryOffsetReadIsATextOfItsSection)
{
    for (const Use &u : kUses) {
        const int m = LangSection(QLatin1String(u.section));
        // A missing section stops the whole test, because m + k would otherwise count from an
        // invalid start.
        ASSERT_GT(m, 0) << u.section;
        // Example: {"MAINTABS", 6} checks table lines m + 1 through m + 6.
        for (int k = 1; k <= u.highestOffset; ++k) {
            // This is checked before at(), whose index must lie inside the table. The ASSERT ends
            // the test at the first offset past the end of the file.
            ASSERT_LT(m + k, LanguageTable->size()) << u.section << " +" << k << " (" << u.reader << ")";
            const QString line = LanguageTable->at(m + k);
            EXPECT_FALSE(line.isEmpty()) << u.section << " +" << k << " (" << u.reader << ")";
            // A line that is another section's name means this section has fewer texts than its
            // reader uses.
            EXPECT_FALSE(isMarker(line)) << u.section << " +" << k << " runs into the next section";
        }
    }
}

TEST_F(EnglishFile, TextsTheWindowsQuote)
{
    const int rs = LangSection(QStringLiteral("RSFORM"));
    // LangText takes the same absolute index that LangSection plus an offset gives.
    EXPECT_EQ(LangText(rs + 1), QStringLiteral("Interface Control"));
    EXPECT_EQ(LangText(rs + 2), QStringLiteral("AUTO"));
    EXPECT_EQ(LangText(rs + 3), QStringLiteral("CONNECT"));
    EXPECT_EQ(LangText(rs + 5), QStringLiteral("EXIT"));
    EXPECT_EQ(LangText(LangSection(QStringLiteral("MAINMENU")) + 31), QStringLiteral("Select &Device"));
    // Captions the windows are designed with, which the language lines replace.
    struct Quote {
        const char *section;
        int offset;
        const char *text;
    };
    // Each caption is found by its offset from the section marker, so a line inserted earlier in a
    // section shifts every later caption and makes these comparisons fail.
    const Quote quotes[] = {
        {"MAINMENU", 2, "&Load Bitmap"},  {"MAINMENU", 3, "&Save Bitmap"},
        {"MAINMENU", 9, "Init Video &Source"}, {"MAINMENU", 10, "Init &Control Interface"},
        {"MAINMENU", 13, "e&Xit"},        {"MAINMENU", 48, "Dot &Intersection Area"},
        {"MAINPANEL", 3, "&Analyse"},     {"MAINPANEL", 5, "&Select"},
        {"MAINPANEL", 6, "&Line width"},  {"MAINPANEL", 7, "&Zero"},
        {"FRMSETTINGS", 28, "Default Window Size"},
    };
    for (const Quote &q : quotes)
        EXPECT_EQ(LangText(LangSection(QLatin1String(q.section)) + q.offset), QString::fromUtf8(q.text))
            << q.section << " +" << q.offset;
    // The range 1 to 14 matches the MESSAGES entry in kUses.
    for (int n = 1; n <= 14; ++n)
        EXPECT_FALSE(LangMessage(n).isEmpty()) << n;
}

} // namespace

// The statistics window's lines say what the window puts there: +6 is the
// Calculate button, +12 and +13 the curve captions, +19 the file label's
// caption, +20 and +21 the time-stamp and free-text headers, +27 the
// production-control tab; MEASRESULT +8 heads the patch column.
TEST_F(EnglishFile, StatisticsWindowLines)
{
    // Each text is compared at the STATISTICSFRM marker plus its offset. fromLatin1 is enough
    // because all these texts are ASCII.
    const int s = LangSection(QStringLiteral("STATISTICSFRM"));
    const struct {
        int offset;
        const char *text;
    } lines[] = {{6, "Calculate"}, {12, "Reference Curve"}, {13, "Sample"},   {19, "Job:"},
                 {20, "Date/Time"}, {21, "Comment"},        {27, "Production Control"}};
    for (const auto &l : lines)
        EXPECT_EQ(LangText(s + l.offset), QString::fromLatin1(l.text)) << l.offset;
    EXPECT_EQ(LangText(LangSection(QStringLiteral("MEASRESULT")) + 8), QStringLiteral("Patch"));
}
