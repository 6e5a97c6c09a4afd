// The main window's decisions without its widgets: the LEDs and flap of each
// page, which controls a page shows, the screening-type cycle, units,
// placement rules.
#include "PageTable.h"

#include <gtest/gtest.h>

namespace {

// Scans every pair without breaking, so the last entry for a name wins: a control shown and later
// hidden reads hidden. A name that never appears reads false, so a hidden check also needs found
// to tell "hidden" from "never set".
bool visibleAfter(const TPageSetup &s, const QString &name, bool *found = nullptr)
{
    bool v = false, seen = false;
    for (const auto &[n, on] : s.Visible)
        if (n == name) {
            v = on;
            seen = true;
        }
    if (found)
        *found = seen;
    return v;
}

TPageLedPowers Powers()
{
    // Each field gets a distinct value so that an expected power in the LED table shows which
    // field PageSetup picked.
    TPageLedPowers p;
    p.Pwr3D = 260;
    p.Offset = 200;
    p.Black = 100;
    p.BlackB = 110;
    p.BlackC = 121; // (100 + 110 + 121) div 3 = 110
    p.R = 60;
    p.G = 34;
    p.B = 35;
    p.W = 40;
    p.A = 41;
    p.RGB = 42;
    p.White = 20;
    return p;
}

TEST(PageTable, LedAndFlapPerPage)
{
    struct Case {
        TPageKind kind;
        int plateType, channel, brPos, br3D;
        bool whiteLed;
        int mask, power;
        char flap;
        int message;
    };
    // The powers are the picked field plus 5 per brightness-bar step. Reflection type 4 at bar 2
    // gives the black average 110 + 10. Type 5 uses Offset instead: 200 + 10. QVD at bar -1 gives
    // 200 - 5. Dot Shape takes its step from Br3DPos, so bar 4 gives 260 + 20. Color4 channel 7
    // uses the green LED unless UseWhiteLed is set, which switches it to W at 40.
    const Case cases[] = {
        {TPageKind::Transmission, 1, -1, 3, 0, false, 0x0040, 0, '1', 9},
        {TPageKind::Reflection, 4, -1, 2, 0, false, 0x0700, 110 + 10, '1', 9},
        {TPageKind::Reflection, 5, -1, 2, 0, false, 0x0700, 200 + 10, '1', 9},
        {TPageKind::QVD, 0, -1, -1, 0, false, 0x0700, 200 - 5, '1', 9},
        {TPageKind::DotShape, 0, -1, 0, 4, false, 0x1000, 260 + 20, '2', 8},
        {TPageKind::Color4, 0, 0, 0, 0, false, 0x2000, 60, '1', 9},
        {TPageKind::Color4, 0, 1, 0, 0, false, 0x4000, 34, '1', 9},
        {TPageKind::Color4, 0, 2, 0, 0, false, 0x8000, 35, '1', 9},
        {TPageKind::Color4, 0, 3, 0, 0, false, 0x4000, 34, '1', 9}, // black under the green LED
        {TPageKind::Color4, 0, 4, 0, 0, false, 0x0700, 20, '1', 9},
        {TPageKind::Color4, 0, 5, 0, 0, false, 0x0700, 42, '1', 9},
        {TPageKind::Color4, 0, 6, 0, 0, false, 0x0040, 0, '1', 9},
        {TPageKind::Color4, 0, 7, 0, 0, false, 0x4000, 34, '1', 9},
        {TPageKind::Color4, 0, 7, 0, 0, true, 0x0700, 40, '1', 9},
        {TPageKind::Color4, 0, 8, 0, 0, false, 0x0700, 41, '1', 9},
        {TPageKind::Color4, 0, 9, 0, 0, false, 0x0700, 42, '1', 9},
        {TPageKind::Color4, 0, -1, 0, 0, false, 0x0700, 42, '1', 9},
        {TPageKind::Hole, 0, -1, 5, 0, false, 0x0040, 0, '1', 9},
        {TPageKind::Relief, 0, -1, 5, 0, false, 0x0000, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // A fresh TPageInputs per case keeps one case's fields from leaking into the next; any
        // field a case does not set keeps its default.
        TPageInputs in;
        in.Kind = c.kind;
        in.PlateType = c.plateType;
        in.Channel = c.channel;
        in.BrReflPos = c.brPos;
        in.Br3DPos = c.br3D;
        in.UseWhiteLed = c.whiteLed;
        const TPageSetup s = PageSetup(in, Powers());
        SCOPED_TRACE(::testing::Message() << int(c.kind) << " type " << c.plateType << " channel " << c.channel);
        // Every page sends an LED command, even Relief with mask 0 and power 0.
        EXPECT_TRUE(s.SendLed);
        EXPECT_EQ(s.LedMask, c.mask);
        EXPECT_EQ(s.LedPower, c.power);
        // A flap of 0 in the table stands for no flap, compared as a default QChar.
        EXPECT_EQ(s.Flap, c.flap ? QChar(QLatin1Char(c.flap)) : QChar());
        EXPECT_EQ(s.FlapMessage, c.message);
        // Only Relief skips the plate-type setup.
        EXPECT_EQ(s.PlateTypeSetup, c.kind != TPageKind::Relief);
    }
}

TEST(PageTable, ControlsPerPage)
{
    struct Case {
        TPageKind kind;
        int plateType, lock, channel;
        bool expert;
        std::vector<const char *> shown, hidden;
    };
    // Each case also fixes the plate type, the ruling lock, the channel and the expert flag,
    // because one page shows different controls by these. Transmission type 7 (stain density)
    // hides the capture and analysis buttons that type 1 shows.
    const Case cases[] = {
        {TPageKind::Transmission, 1, 0, -1, false,
         {"TransResPanel", "Capturebtn", "Analysebtn", "CalcMultiLinebtn", "AlternativeCBox", "fuzzybx",
          "DotResPanel", "PlateTypePanel"},
         {"ShapeResPanel", "Denspanel", "Zerobtn", "StainRes", "Fokustestbtn", "FMResultOK", "RGBGroup", "HolePanel",
          "BRReflBar", "SuSTbx", "SelvoResPanel"}},
        {TPageKind::Transmission, 4, 2, -1, true,
         {"Fokustestbtn", "FMResultOK", "BRReflBar", "BRREFLValue", "SuSTbx", "FFTBx", "TrBrBar"},
         {"AlternativeCBox", "fuzzybx"}},
        // Stain density: only the zero and stain controls measure.
        {TPageKind::Transmission, 7, 0, -1, false,
         {"Zerobtn", "StainLabel", "StainRes"},
         {"Capturebtn", "Analysebtn", "Alternativebtn", "CalcManbtn", "LineWidthbtn", "CalcMultiLinebtn",
          "Fokustestbtn", "fuzzybx", "InvBWBtn"}},
        {TPageKind::Reflection, 0, 0, -1, false, {"InvBWBtn", "TransResPanel", "AlternativeCBox", "fuzzybx"},
         {"Fokustestbtn", "SuSTbx", "FFTBx", "Denspanel"}},
        {TPageKind::QVD, 0, 0, -1, false, {"LineResPanel", "LineWidthbtn", "CalcMultiLinebtn", "InvBWBtn"},
         {"DotResPanel", "Bevel1", "Analysebtn", "AlternativeCBox", "fuzzybx"}},
        {TPageKind::DotShape, 0, 0, -1, true, {"ShapeResPanel", "InvBWBtn"},
         {"TransResPanel", "Analysebtn", "RGBGroup", "BRReflBar", "ImageZoom", "PlateTypePanel"}},
        {TPageKind::Color4, 0, 3, 3, true,
         {"Denspanel", "RGBGroup", "DotVoidRes", "CMYKbtn", "ZeroPaperbtn", "SubstrateLabel", "SlurFaktorRes",
          "FMResultOK", "Mottlebtn"},
         {"PlateTypeLabel", "InvBWBtn", "fuzzybx", "BRReflBar"}},
        {TPageKind::Color4, 0, 0, 4, false, {"fuzzybx"}, {"Mottlebtn", "SlurFaktorRes"}},
        {TPageKind::Hole, 0, 0, -1, false, {"HolePanel", "Capturebtn"},
         {"DotResPanel", "TransResPanel", "Analysebtn", "StainRes"}},
        {TPageKind::Relief, 0, 0, -1, false, {"SelvoResPanel"},
         {"Previewbtn", "Capturebtn", "DotResPanel", "PlateTypePanel", "Zoombtn", "Savebtn", "QuerSchnImg"}},
    };
    for (const Case &c : cases) {
        TPageInputs in;
        in.Kind = c.kind;
        in.PlateType = c.plateType;
        in.LockScreenRuling = c.lock;
        in.Channel = c.channel;
        in.SettingsExpert = c.expert;
        const TPageSetup s = PageSetup(in, Powers());
        for (const char *n : c.shown)
            EXPECT_TRUE(visibleAfter(s, QString::fromLatin1(n))) << int(c.kind) << " " << n;
        // A hidden name must be set explicitly to false by PageSetup; leaving it out of Visible
        // fails the found check.
        for (const char *n : c.hidden) {
            bool found = false;
            EXPECT_FALSE(visibleAfter(s, QString::fromLatin1(n), &found)) << int(c.kind) << " " << n;
            EXPECT_TRUE(found) << int(c.kind) << " " << n << " is never set";
        }
    }
    // The 4Color line buttons work on the four inks only.
    TPageInputs in;
    in.Kind = TPageKind::Color4;
    in.Channel = 5;
    const TPageSetup s = PageSetup(in, Powers());
    // Only the last Enabled entry is checked, so CalcManbtn being disabled for channel 5 must be
    // the final enable decision PageSetup records.
    EXPECT_EQ(s.Enabled.last(), qMakePair(QStringLiteral("CalcManbtn"), false));
}

TEST(PageTable, NumbersAndScreeningCycle)
{
    EXPECT_EQ(PageNumberOf(TPageKind::Relief), 0);
    EXPECT_EQ(PageNumberOf(TPageKind::Hole), 6);
    EXPECT_EQ(PageNumberOf(TPageKind::QVD), 4);
    struct Case {
        TPageKind kind;
        int plateType, modulus;
    };
    const Case cases[] = {{TPageKind::Transmission, 1, 4}, {TPageKind::Reflection, 0, 2},
                          {TPageKind::Reflection, 7, 2},   {TPageKind::Reflection, 5, 3},
                          {TPageKind::Reflection, 6, 3},   {TPageKind::Color4, 0, 3},
                          {TPageKind::DotShape, 0, 3},     {TPageKind::Hole, 0, 3}};
    // Starting from 0, each call should advance by one and wrap to 0 after modulus steps.
    // Transmission type 1 runs 1, 2, 3, 0. Reflection types 0 and 7 alternate between 1 and 0,
    // while types 5 and 6 cycle through three.
    for (const Case &c : cases) {
        int t = 0;
        for (int step = 1; step <= c.modulus; ++step) {
            t = NextScreeningType(t, c.kind, c.plateType);
            EXPECT_EQ(t, step % c.modulus) << int(c.kind) << " type " << c.plateType;
        }
    }
}

TEST(PageTable, UnitsAndDensityLabel)
{
    // The unit choice is 0, 1 or 2; 2 is the mixed setting with a ruling in L/Inch.
    EXPECT_EQ(UnitsText(0).Ini, "L/cm");
    EXPECT_EQ(UnitsText(0).Relief, "mm");
    EXPECT_EQ(UnitsText(1).Relief, "Inch");
    EXPECT_EQ(UnitsText(2).Ini, "MIXED");
    EXPECT_EQ(UnitsText(2).Ruling, "L/Inch");
    EXPECT_EQ(UnitsText(2).Relief, "mm");
    // The relief unit of every choice is the one its relief caption names:
    // the mixed choice reads relief in mm.
    for (int units = 0; units <= 2; ++units)
        EXPECT_EQ(ReliefUnitsOf(units), UnitsText(units).Relief == "Inch" ? 1 : 0) << units;
    EXPECT_EQ(ReliefUnitsOf(2), 0);
    // The label always carries a plus sign and three decimals, also for a negative step.
    EXPECT_EQ(DensLabelText(0), "D +0.050");
    EXPECT_EQ(DensLabelText(4), "D +0.150");
    EXPECT_EQ(DensLabelText(-2), "D +0.030");
}

TEST(PageTable, PlacementIsCorrectedBeforeUse)
{
    TPlacementRules one;
    one.Screens = {QRect(0, 0, 1920, 1080)};
    TPlacementRules two;
    two.Screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    struct Case {
        const char *what;
        // Held by reference; one and two are locals that outlive the case array.
        const TPlacementRules &rules;
        QRect stored, expected;
    };
    // Beyond the right edge, the window is pushed back to end at the screen edge: 1920 - 1075 =
    // 845 and 1080 - 788 = 292. A size below 400 x 300, or negative, is raised to that minimum per
    // dimension. On no screen at all, it is moved to end at the first screen's far edges: 1920 -
    // 1000 = 920 and 1080 - 700 = 380.
    const Case cases[] = {
        {"kept", one, QRect(100, 50, 1075, 788), QRect(100, 50, 1075, 788)},
        {"LEFT 0 becomes 1", one, QRect(0, 0, 1075, 788), QRect(1, 1, 1075, 788)},
        {"beyond the right edge", one, QRect(1500, 500, 1075, 788), QRect(845, 292, 1075, 788)},
        {"too small", one, QRect(100, 100, 50, 20), QRect(100, 100, 400, 300)},
        {"negative size", one, QRect(100, 100, -300, 788), QRect(100, 100, 400, 788)},
        {"second screen kept", two, QRect(2000, 100, 1000, 700), QRect(2000, 100, 1000, 700)},
        {"on no screen", two, QRect(5000, 3000, 1000, 700), QRect(920, 380, 1000, 700)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CorrectPlacement(c.stored, c.rules), c.expected) << c.what;

    // What a resize or a close stores.
    EXPECT_EQ(PlacementToStore(QRect(120, 80, 1075, 788)), QRect(120, 80, 1075, 788));
    // Only the part left of 0 is cut away: 1075 - 200 = 875 wide, at x 0.
    EXPECT_EQ(PlacementToStore(QRect(-200, 10, 1075, 788)), QRect(0, 10, 875, 788));
    // Moved past its own width: the stored size never falls below the minimum.
    EXPECT_EQ(PlacementToStore(QRect(-1200, -900, 1075, 788)), QRect(0, 0, 400, 300));
}

TEST(PageTable, PlateTypeLists)
{
    // Each page has its own offset list, ini key and default item. Transmission's eight items and
    // default 1 match its plate-type combo.
    const TPlateTypeItems tr = PlateTypeListOf(TPageKind::Transmission);
    EXPECT_EQ(tr.Offsets, QVector<int>({2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(tr.IniKey, "TRPLATETYPE");
    EXPECT_EQ(tr.IniDefault, 1);
    EXPECT_EQ(PlateTypeListOf(TPageKind::Reflection).Offsets,
              QVector<int>({12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}));
    EXPECT_EQ(PlateTypeListOf(TPageKind::Reflection).IniKey, "RFPLATETYPE");
    EXPECT_EQ(PlateTypeListOf(TPageKind::Reflection).IniDefault, 0);
    // Reflection has twelve items with a separator at item 4. Dot Shape fills its 3D combo instead
    // of the usual one.
    EXPECT_EQ(PlateTypeListOf(TPageKind::Reflection).SeparatorItem, 4);
    EXPECT_TRUE(PlateTypeListOf(TPageKind::DotShape).Uses3DCombo);
    EXPECT_EQ(PlateTypeListOf(TPageKind::Color4).Offsets, QVector<int>({36, 37, 38, 39}));
    EXPECT_EQ(PlateTypeListOf(TPageKind::QVD).Offsets, QVector<int>({41, 42, 43}));
    EXPECT_EQ(PlateTypeListOf(TPageKind::Hole).Offsets, QVector<int>({7}));
    // Relief has no plate-type list, matching PlateTypeSetup being false for that page.
    EXPECT_TRUE(PlateTypeListOf(TPageKind::Relief).Offsets.isEmpty());
}

} // namespace
