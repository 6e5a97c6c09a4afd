// The shared test fixtures: image builders whose pictures carry the asked-for
// ink, the temporary program folder, and the scripted dialogs.
#include "Dialogs.h"
#include "ImageBuilders.h"
#include "ScriptedDialogs.h"
#include "TempProgramDir.h"

#include <QFileInfo>
#include <cmath>
#include <functional>
#include "TestPrinters.h"

#include <gtest/gtest.h>

using namespace testsupport;

// InkCoverage reports percent of ink. Each layout must cover the asked area within 0.2 points at
// any period and angle, including areas above 50.
TEST(ImageBuilders, HalftoneCarriesTheRequestedDotArea)
{
    struct Case {
        double area, period, angle;
    } cases[] = {{2, 8, 0},   {10, 6, 15}, {25, 10, 45}, {50, 12.5, 7.5}, {62, 9, 30},
                 {80, 7, 75}, {97, 16, 0}, {40, 4.2, 22.5}};
    for (const Case &c : cases) {
        HalftoneLayout s;
        s.area = c.area;
        s.period = c.period;
        s.angle = c.angle;
        const TBitmap b = MakeHalftone(480, 400, s);
        EXPECT_NEAR(InkCoverage(b), c.area, 0.2) << InkCoverage(b) << " for " << c.area << "% period " << c.period << " angle " << c.angle;
    }
}

TEST(ImageBuilders, HalftoneGeometry)
{
    HalftoneLayout s;
    s.area = 20;
    s.period = 20;
    s.angle = 30;
    s.originX = 100;
    s.originY = 100;
    const TBitmap b = MakeHalftone(200, 200, s);
    // A pixel is three bytes, and its first byte is the level read here: 0 is ink, 255 paper.
    auto level = [&](double x, double y) { return b.ScanLine(int(y))[3 * int(x)]; };
    EXPECT_EQ(level(100, 100), 0); // dot centres: origin and one period along the rotated axes
    const double a = 30 * 3.14159265358979 / 180;
    // Dot centres lie one period from the origin along the axes turned by the angle. Rows grow
    // downward, so the first axis subtracts the sine.
    EXPECT_EQ(level(100 + 20 * std::cos(a), 100 - 20 * std::sin(a)), 0);
    EXPECT_EQ(level(100 + 20 * std::sin(a), 100 + 20 * std::cos(a)), 0);
    EXPECT_EQ(level(110, 110), 255); // between dots: paper
    s.area = 80; // above 50 %: paper shows as round holes between the dot centres
    const TBitmap h = MakeHalftone(200, 200, s);
    // Row 100, byte 300 is pixel 100 at the origin, a dot centre, which stays ink at 80 percent.
    EXPECT_EQ(h.ScanLine(100)[300], 0);
    // With area now 80, the radius is that of the paper holes, the same as for a 20 percent dot:
    // period times the root of 0.2 over pi, about 5.05.
    EXPECT_NEAR(HalftoneRadius(s), 20 * std::sqrt(0.2 / 3.14159265358979), 1e-9);
}

TEST(ImageBuilders, NoiseIsSeededAndBlurKeepsTheMean)
{
    HalftoneLayout s;
    s.area = 30;
    s.noise = 8;
    s.seed = 7;
    // Equal seeds give byte-equal images, and a different seed changes the noise.
    const TBitmap a = MakeHalftone(120, 100, s), b = MakeHalftone(120, 100, s);
    s.seed = 8;
    const TBitmap c = MakeHalftone(120, 100, s);
    EXPECT_EQ(a.Image(), b.Image());
    EXPECT_NE(a.Image(), c.Image());
    s.noise = 0;
    s.blur = 1.5;
    const TBitmap d = MakeHalftone(240, 200, s);
    // Blur spreads ink into grey edges but keeps the mean at 30 percent within 0.4.
    EXPECT_NEAR(InkCoverage(d), 30, 0.4);
    int grey = 0; // blur makes grey edges
    for (int x = 0; x < 240; ++x)
        grey += d.ScanLine(50)[3 * x] > 20 && d.ScanLine(50)[3 * x] < 235;
    EXPECT_GT(grey, 10);
}

TEST(ImageBuilders, ShapesCarryTheirArea)
{
    // Expected ink in pixels: pi r² for the disc, pi(20²-10²) = 300 pi for the ring, and the bar's
    // length from (10,10) to (80,60) times its width.
    struct Case {
        const char *name;
        std::function<void(TBitmap &)> draw;
        double area; // in pixels
    } cases[] = {
        {"disc", [](TBitmap &b) { DrawDisc(b, 50.3, 40.7, 12.5); }, 3.14159265358979 * 12.5 * 12.5},
        {"ring", [](TBitmap &b) { DrawRing(b, 50, 50, 10, 20); }, 3.14159265358979 * 300},
        {"bar", [](TBitmap &b) { DrawBar(b, 10, 10, 80, 60, 3.5); }, std::hypot(70, 50) * 3.5},
    };
    for (const Case &c : cases) {
        TBitmap b = MakeUniform(100, 100, clWhite);
        c.draw(b);
        // Coverage is a percent of 10000 pixels, so times 100 it is a pixel count, allowed 0.3
        // percent plus one pixel.
        EXPECT_NEAR(InkCoverage(b) * 100, c.area, c.area * 0.003 + 1) << c.name; // percent of 10000 px
    }
    const TBitmap lines = MakeLines(200, 200, 4, 10, 0);
    EXPECT_NEAR(InkCoverage(lines), 40, 0.01);
    EXPECT_EQ(lines.ScanLine(0)[0], 0);   // line centred on row 0
    EXPECT_EQ(lines.ScanLine(5)[0], 255); // paper between
    // A 256-wide black-to-white gradient has level x at column x.
    const TBitmap g = MakeGradient(256, 3, clBlack, clWhite);
    EXPECT_EQ(g.ScanLine(1)[3 * 255], 255);
    EXPECT_EQ(g.ScanLine(1)[3 * 51], 51);
    const TBitmap u = MakeUniform(4, 4, RGB(10, 20, 30));
    EXPECT_EQ(u.ScanLine(3)[9], 30); // blue byte first
    EXPECT_EQ(u.ScanLine(3)[11], 10);
}

TEST(TempProgramDir, IsAFreshFolderWithTheDataFiles)
{
    QString kept;
    {
        // The folder is removed when d leaves this block, which is checked after it.
        TempProgramDir d;
        ASSERT_TRUE(d.isValid());
        kept = d.path();
        EXPECT_FALSE(kept.endsWith('/'));
        d.writeFile("Images/TRANS/a.txt", "x");
        // The lookup ignores case in every part of the path.
        EXPECT_EQ(d.readFile("images/trans/A.TXT"), QByteArray("x"));
#ifdef KAVR_DATA_DIR
        if (QFileInfo(KAVR_DATA_DIR "/KAVR3PRO.ini").exists()) {
            EXPECT_TRUE(QFileInfo(d.iniPath()).exists());
        }
#endif
    }
    EXPECT_FALSE(QFileInfo(kept).exists());
}

TEST(ScriptedDialogs, AnswersFromTheScriptAndRecords)
{
    ScriptedDialogs dlg;
    // Each scripted answer serves one dialog, and dialogs after the script runs out take their
    // default.
    dlg.AnswerNext(IDNO);
    EXPECT_EQ(MessageBox("Convert?", "CALIBRATION", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBox("Sure?", "Q", MB_YESNO | MB_DEFBUTTON2), IDNO); // unscripted: the default button
    // Unscripted, this confirmation gives mrYes and is recorded with the caption Confirm.
    EXPECT_EQ(MessageDlg("Save?", mtConfirmation, mbYes | mbNo | mbCancel), mrYes);
    dlg.InputNext("42");
    EXPECT_EQ(InputBox("NEW JOB", "Number of holes to measure: ", "10"), "42");
    EXPECT_EQ(InputBox("NEW JOB", "Number of holes to measure: ", "10"), "10"); // cancel gives the default
    QString v = "old";
    // Unscripted, InputQuery reports a cancel and leaves the value as it was.
    EXPECT_FALSE(InputQuery("c", "p", v));
    EXPECT_EQ(v, "old");
    // All six calls are recorded in order, scripted or not, with caption, text and icon.
    ASSERT_EQ(dlg.shown().size(), 6u);
    EXPECT_EQ(dlg.shown()[0].caption, "CALIBRATION");
    EXPECT_EQ(dlg.shown()[0].message.icon, plat::MsgIcon::Question);
    EXPECT_EQ(dlg.shown()[2].caption, "Confirm");
    EXPECT_EQ(dlg.shown()[3].text, "Number of holes to measure: ");
    // Both scripted answers were consumed.
    EXPECT_TRUE(dlg.allScriptUsed());
}
