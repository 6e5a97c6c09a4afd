// The main window's creation as far as the program folder, the INI file and
// the working bitmaps go.
#include "Analyze.h"
#include "ScriptedDialogs.h"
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

} // namespace
