// The main window's creation as far as the program folder, the INI file and
// the working bitmaps go.
#include "Analyze.h"
#include "Language.h"
#include "RS.h"
#include "ScriptedDialogs.h"
#include "TempProgramDir.h"
#include "TextFiles.h"
#include "main.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(MainWindowCreation, WarnsOfAMissingIniAndGoesOn)
{
    const QString ini = QCoreApplication::applicationDirPath() + QStringLiteral("/KAVR3PRO.ini");
    if (QFileInfo::exists(ini))
        GTEST_SKIP() << "the test folder holds an INI file";
    testsupport::ScriptedDialogs dialogs;
    PixelPerInch = CurPixelPerInch = 1;
    TFrmMain main;
    EXPECT_EQ(dialogs.messages(), std::vector<QString>({ini + QStringLiteral("\\n NOT FOUND!")}));
    // The analysis settings take their defaults.
    EXPECT_EQ(PixelPerInch, 15000);
    EXPECT_EQ(CurPixelPerInch, 15000);
    EXPECT_EQ(MeasFrame, (TRect{226, 216, 1053, 807}));
    EXPECT_EQ(main.cf_inifile, ini);
    EXPECT_EQ(main.HomeDir, QCoreApplication::applicationDirPath());
    EXPECT_TRUE(main.onstart);
}

// The analysis reads whole 1280 x 1024 frames into fixed-size maps.
TEST(MainWindowCreation, WorkingBitmapsOfTheFrameSizeTheAnalysisExpects)
{
    testsupport::ScriptedDialogs dialogs;
    TFrmMain main;
    for (TBitmap *b : {&main.PrevBild, &main.iBild, &main.rBild, &main.mBild, &main.bBild, &main.bRGBBild}) {
        EXPECT_EQ(b->Width(), 1280);
        EXPECT_EQ(b->Height(), 1024);
    }
    EXPECT_EQ(main.FFTBild.Width(), 1024);
    EXPECT_EQ(main.DSBild3D.Width(), 200);
    // The 3-D preview starts as a white rectangle with a black outline, the
    // last row and column left out.
    ASSERT_EQ(main.Prev3D.Width(), 500);
    const uint8_t *top = main.Prev3D.ScanLine(0);
    const uint8_t *mid = main.Prev3D.ScanLine(250);
    EXPECT_EQ(top[3 * 250], 0);
    EXPECT_EQ(mid[0], 0);
    EXPECT_EQ(mid[3 * 1], 255);
    EXPECT_EQ(mid[3 * 497], 255);
    EXPECT_EQ(mid[3 * 498], 0);
    EXPECT_EQ(mid[3 * 499], 0);
    EXPECT_EQ(main.Prev3D.ScanLine(498)[3 * 250], 0);
}

// Start-up as the main block runs it (main window, then the interface window,
// which shows message 7 in the status bar) on a program folder whose English
// language file is replaced by the given bytes. Returns the boxes shown
// besides the missing-INI warning, and the status bar's head text.
struct LanguageStart {
    std::vector<QString> boxes;
    QString headStatus;
};
LanguageStart startWithEnglishFile(const QByteArray &bytes)
{
    testsupport::TempProgramDir dir;
    dir.writeFile(QStringLiteral("LANGUAGE/English.txt"), bytes);
    plat::SetLanguageBaseDir(dir.path());
    testsupport::ScriptedDialogs dialogs;
    LanguageStart result;
    {
        TFrmMain main;
        FrmMain = &main;
        TFrmRS rs;
        result.headStatus = main.StatusPanel(8);
        FrmMain = nullptr;
    }
    FreeLanguageTable();
    plat::SetLanguageBaseDir(QString());
    for (const QString &m : dialogs.messages())
        if (!m.endsWith(QStringLiteral("NOT FOUND!")))
            result.boxes.push_back(m);
    return result;
}

TEST(MainWindowCreation, LanguageFileThatEndsEarlyShowsMissingTexts)
{
    QStringList lines = plat::LoadStrings(QStringLiteral(KAVR_DATA_DIR "/LANGUAGE/English.txt"));
    lines = lines.mid(0, lines.indexOf(QStringLiteral("MESSAGES")) + 3);
    const LanguageStart start = startWithEnglishFile(plat::EncodeText(plat::JoinLines(lines), plat::TextEncoding::Utf8Bom));
    EXPECT_EQ(start.headStatus, QStringLiteral("7 not found"));
    EXPECT_TRUE(start.boxes.empty());
}

TEST(MainWindowCreation, UnusableLanguageFileFallsBackToEnglish)
{
    const LanguageStart start = startWithEnglishFile(QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11));
    ASSERT_EQ(start.boxes.size(), 1u);
    EXPECT_TRUE(start.boxes[0].contains(QStringLiteral("English.txt"))) << start.boxes[0].toStdString();
    EXPECT_EQ(start.headStatus, QStringLiteral("not connected"));
}

} // namespace
