// The parts of the four-colour readings on dense prints: the share below a
// level, black under the overprint of the three coloured inks, and yellow
// read where its dots can be seen.
#include "Myimage_Overprint.h"

#include "SimDevice.h"
#include "SimScene.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A pixel exactly at the level is not below it.
TEST(Overprint, ShareBelowCountsOnlyPixelsUnderTheLevel)
{
    constexpr int Level = 100;
    TBitmap b(3, 1);
    uint8_t *p = b.ScanLine(0);
    std::memset(p, 255, 9);
    for (int x = 0; x < 3; ++x)
        p[3 * x + 1] = uint8_t(Level - 1 + x); // level - 1, level, level + 1 in the green byte
    EXPECT_DOUBLE_EQ(ShareBelow(b, 1, Level), 1.0 / 3);
    EXPECT_DOUBLE_EQ(ShareBelow(b, 0, Level), 0);
    EXPECT_DOUBLE_EQ(ShareBelow(TBitmap(), 1, Level), 0);
}

TEST(Overprint, BlackIsTheDarkShareLessTheOverprint)
{
    struct Case {
        double dark, c, m, y;
        double black, uncertainty;
    } cases[] = {
        // 70/60/45/20: the overprint 0.189 of the paper, black over a fifth.
        {0.20 + 0.189 * 0.80, 0.70, 0.60, 0.45, 0.20, 0.0198},
        {0.30, 0, 0, 0, 0.30, 0},            // no coloured ink: the dark share
        {0.10, 0.70, 0.60, 0.45, 0, 0.0275}, // less dark than the overprint: no black
        {0.90, 1, 1, 1, 0, 1},               // all three solid: nothing left to tell black by
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dark << " " << c.c << "/" << c.m << "/" << c.y);
        const TBlackUnderOverprint k = BlackUnderOverprint(c.dark, c.c, c.m, c.y, 0.02);
        EXPECT_NEAR(k.Black, c.black, 1e-9);
        EXPECT_NEAR(k.Uncertainty, c.uncertainty, 5e-4);
    }
}

// Yellow on the simulated 70/60/45/20 print, whose separation loses its dots
// over cyan and magenta, is read where it can be seen; in a picture lit in
// one colour it is not read at all.
TEST(Overprint, YellowIsReadWhereItsDotsCanBeSeen)
{
    SimSceneParams p;
    p.kind = SimSceneKind::CmykPrint;
    p.period = 100;
    const double cmyk[4] = {0.70, 0.60, 0.45, 0.20};
    std::copy(std::begin(cmyk), std::end(cmyk), p.cmyk);
    TBitmap print = testsupport::SceneBitmap(p);
    const std::array<TInkShare, 3> seen = InkSharesWhereSeen(print);
    ASSERT_TRUE(seen[0].Read);
    EXPECT_NEAR(seen[0].Share, 0.45, 0.03);

    for (int y = 0; y < print.Height(); ++y) {
        uint8_t *s = print.ScanLine(y);
        for (int x = 0; x < print.Width(); ++x)
            s[3 * x + 1] = s[3 * x + 2] = 0; // blue light only
    }
    EXPECT_FALSE(InkSharesWhereSeen(print)[0].Read);
}

} // namespace
