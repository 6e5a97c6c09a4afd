// The pieces of the four-colour readings on dense prints: the share below a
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
    EXPECT_NEAR(seen[0].Background, 0.80, 0.1); // cyan 0.15 and magenta 0.65 in blue light

    for (int y = 0; y < print.Height(); ++y) {
        uint8_t *s = print.ScanLine(y);
        for (int x = 0; x < print.Width(); ++x)
            s[3 * x + 1] = s[3 * x + 2] = 0; // blue light only
    }
    EXPECT_FALSE(InkSharesWhereSeen(print)[0].Read);
}

// FM coverage: each coloured ink's dark share holds black's dots, black's
// the overprint of the three; solved together, yellow taken where it is
// seen. Where yellow over cyan and magenta hides beyond the tolerance it
// is not read, nor cyan and magenta where black lies under them.
TEST(Overprint, InksBesideBlackUnderFMScreening)
{
    struct Case {
        double c, m, y, k;
        bool yellowSeen;
        bool read[3];
    } cases[] = {
        {0.15, 0.15, 0.15, 0.15, true, {true, true, true}},
        {0.15, 0.15, 0.15, 0.15, false, {true, true, true}},
        {0.00, 0.00, 0.00, 0.30, false, {true, true, true}},
        {0.40, 0.30, 0.20, 0.00, true, {true, true, false}}, // y c m 0.024, no black under cyan and magenta
        {0.40, 0.30, 0.20, 0.10, true, {false, false, false}},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(testing::Message() << t.c << "/" << t.m << "/" << t.y << "/" << t.k << " seen " << t.yellowSeen);
        const double x[3] = {t.c, t.m, t.y};
        double dark[3];
        for (int i = 0; i < 3; ++i)
            dark[i] = x[i] + t.k - x[i] * t.k;
        const double blackDark = t.k + t.c * t.m * t.y * (1 - t.k);
        const TInksBesideBlack r = InksBesideBlack(dark, blackDark, t.yellowSeen ? t.y : -1, 0.02);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(r.Read[i], t.read[i]) << i;
            EXPECT_NEAR(r.Inks[i], x[i], 1e-6) << i;
        }
        EXPECT_NEAR(r.Black, t.k, 1e-6);
    }
}

TEST(Overprint, YellowHiddenUnderDenseCyanAndMagentaOrFarFromWhereItIsSeen)
{
    struct Case {
        bool read;
        double reading, seen, cyan, magenta, background;
        bool hidden;
    } cases[] = {
        {true, 27.92, 43.0, 0.70, 0.60, 0.6, true},  // a quarter of its dots under both (c m 0.42)
        {true, 37.07, 38.0, 0.60, 0.45, 0.6, true},  // c m 0.27
        {true, 45.00, 44.0, 0.70, 0.60, 0.3, false}, // the same share under a background light in blue
        {true, 29.26, 27.8, 0.50, 0.40, 0.6, false}, // c m 0.20, close to where it is seen
        {true, 19.53, 25.0, 0.40, 0.30, 0.6, true},  // 5.5 points from where it is seen
        {false, 0, 69.6, 0.30, 0.30, 0.6, true},     // no dots found where the picture shows yellow
        {false, 0, 3.0, 0.10, 0.10, 0.6, false},     // no dots, hardly any yellow seen
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(testing::Message() << t.reading << " seen " << t.seen << " under " << t.cyan << "/" << t.magenta
                                        << " of " << t.background);
        EXPECT_EQ(YellowHidden(t.read ? &t.reading : nullptr, t.seen, t.cyan, t.magenta, t.background), t.hidden);
    }
}

} // namespace
