// The pieces of the four-colour readings on dense prints: the share below a
// level, black under the overprint of the three coloured inks, and yellow
// read where its dots can be seen.
#include "Myimage_Overprint.h"

#include "Myimage_Ink.h"

#include "SimDevice.h"
#include "SimScene.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Yellow's separation read against its backgrounds holds its dots over
// cyan and magenta together, which the separation of the picture's three
// lights loses; paper, cyan and magenta without yellow or black stay light.
TEST(Overprint, YellowReadAgainstItsBackgroundsKeepsItsDotsOverCyanAndMagenta)
{
    const auto scene = [](double c, double m, double y, double k) {
        SimSceneParams p;
        p.kind = SimSceneKind::CmykPrint;
        p.period = 100;
        const double cmyk[4] = {c, m, y, k};
        std::copy(std::begin(cmyk), std::end(cmyk), p.cmyk);
        return testsupport::SceneBitmap(p);
    };
    // A camera's noise of up to 2 levels: the other lights over cyan and
    // magenta lie within a few levels of black there.
    TBitmap print = scene(0.70, 0.60, 0.45, 0.20);
    uint32_t seed = 12345;
    for (int y = 0; y < print.Height(); ++y) {
        uint8_t *p = print.ScanLine(y);
        for (int i = 0; i < 3 * print.Width(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            p[i] = uint8_t(std::clamp(int(p[i]) + int(seed >> 29) - 3, 0, 255));
        }
    }
    // Where each ink lies, from a print of that ink alone.
    const TBitmap yellow = scene(0, 0, 0.45, 0), cyan = scene(0.70, 0, 0, 0), magenta = scene(0, 0.60, 0, 0),
                  black = scene(0, 0, 0, 0.20);
    TInkBackgrounds backgrounds;
    InkSharesWhereSeen(print, &backgrounds);
    TBitmap onPaper(print.Width(), print.Height()), separated(print.Width(), print.Height());
    ASSERT_TRUE(YellowOnPaper(print, backgrounds, InkGains, 0, false, onPaper));
    TBitmap *const dest[4] = {&separated, nullptr, nullptr, nullptr};
    SeparateInkChannels(print, dest, InkGains, 0, false);
    // The mean yellow byte of the pixels wholly of a kind, in either separation.
    struct Mean {
        int64_t n = 0;
        double sum[2] = {};
        double Of(int i) const { return n ? sum[i] / double(n) : -1; }
    } overBoth, onPaperAlone, noYellowNorBlack;
    for (int y = 0; y < print.Height(); ++y)
        for (int x = 0; x < print.Width(); ++x) {
            const auto inked = [&](const TBitmap &b, int ch) { return b.ScanLine(y)[3 * x + ch] < 40; };
            const auto clear = [&](const TBitmap &b, int ch) { return b.ScanLine(y)[3 * x + ch] > 200; };
            if (!clear(black, 1))
                continue;
            Mean *m = nullptr;
            if (inked(yellow, 0) && inked(cyan, 2) && inked(magenta, 1))
                m = &overBoth;
            else if (inked(yellow, 0) && clear(cyan, 2) && clear(magenta, 1))
                m = &onPaperAlone;
            else if (clear(yellow, 0))
                m = &noYellowNorBlack;
            if (!m)
                continue;
            ++m->n;
            m->sum[0] += onPaper.ScanLine(y)[3 * x];
            m->sum[1] += separated.ScanLine(y)[3 * x];
        }
    ASSERT_GT(overBoth.n, 10000);
    ASSERT_GT(onPaperAlone.n, 10000);
    EXPECT_NEAR(overBoth.Of(0), onPaperAlone.Of(0), 2);
    EXPECT_GT(overBoth.Of(1), onPaperAlone.Of(1) + 60); // the three lights' separation loses them
    EXPECT_GT(noYellowNorBlack.Of(0), 240);
    // A picture lit in blue alone shows no backgrounds to read against.
    TBitmap blueOnly = print;
    for (int y = 0; y < blueOnly.Height(); ++y) {
        uint8_t *p = blueOnly.ScanLine(y);
        for (int x = 0; x < blueOnly.Width(); ++x)
            p[3 * x + 1] = p[3 * x + 2] = 0;
    }
    InkSharesWhereSeen(blueOnly, &backgrounds);
    EXPECT_FALSE(YellowOnPaper(blueOnly, backgrounds, InkGains, 0, false, onPaper));
}

TEST(Overprint, DenseUnderYellowTakesCyanAndMagentaDenseInBlueLight)
{
    EXPECT_TRUE(DenseUnderYellow(0.70, 0.60, 0.80));  // 70/60: c m 0.42, process inks
    EXPECT_FALSE(DenseUnderYellow(0.70, 0.60, 0.30)); // the same under inks light in blue
    EXPECT_FALSE(DenseUnderYellow(0.60, 0.40, 0.80)); // c m exactly 0.24
    EXPECT_FALSE(DenseUnderYellow(0.50, 0.40, 0.80));
}

// The print's ruling: the periods most inks agree on within 1 %, at least
// two of them; an ink's class fitted off it does not move it.
TEST(Overprint, PrintRulingIsThePeriodTheInksAgreeOn)
{
    const struct {
        double periods[4];
        double ruling;
    } cases[] = {
        {{99.7, 97.6, 99.9, 100.0}, (99.7 + 99.9 + 100.0) / 3}, // magenta's lattice short of the screen
        {{149.8, 149.8, 335.1, 140.0}, 149.8},                  // yellow and black off, cyan and magenta agree
        {{99.7, 0, 99.9, 0}, 99.8},                             // two inks read
        {{99.7, 0, 0, 0}, 0},                                   // one
        {{100, 105, 110, 0}, 0},                                // none agree
        {{100, 101, 0, 0}, 100.5},                              // exactly 1 % apart
        {{100, 101.2, 0, 0}, 0},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(testing::Message() << t.periods[0] << " " << t.periods[1] << " " << t.periods[2] << " "
                                        << t.periods[3]);
        EXPECT_NEAR(PrintRuling(t.periods), t.ruling, 1e-9);
    }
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
