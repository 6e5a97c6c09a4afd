// The capture recipes without a camera: page, plate type, boxes and bar give
// the StartCapture arguments, every scam entry the series applies and CapIndex.
#include "CaptureRecipes.h"

#include <gtest/gtest.h>

namespace {

// SavedSettings records every global camera setting the tests change when it is constructed and
// writes them back in its destructor. As a fixture member it is built before SetUp, so it keeps
// the values from before SetUp's overrides. That way SetUp's values and a test's own change, such
// as ImgSharpness = 0.004, do not reach later tests.
struct SavedSettings {
    int gain = Gain, ref = RefGain, d3 = D3Gain, uc = UCGain, rgb = RGBGain, p3d = LedPwr3D, a = LedPwrBlack,
        b = LedPwrBlackB, c = LedPwrBlackC;
    double sharp = ImgSharpness;
    // Runs when the fixture is destroyed, after the test body, so the globals are restored even
    // when an ASSERT ends the test early.
    ~SavedSettings()
    {
        Gain = gain, RefGain = ref, D3Gain = d3, UCGain = uc, RGBGain = rgb, LedPwr3D = p3d;
        LedPwrBlack = a, LedPwrBlackB = b, LedPwrBlackC = c, ImgSharpness = sharp;
    }
};

// Fixes the global gains and LED powers, so that expected values such as Gain + 6, RefGain,
// D3Gain, UCGain and 15 + RGBGain compare against known numbers.
class Recipes : public ::testing::Test {
protected:
    SavedSettings saved;
    // Default LED string for every input built by inputs(). Tests compare an entry's sLED with it
    // to tell entries using the page's light from those using a computed string.
    const QString light = QStringLiteral("00400000");
    void SetUp() override
    {
        // With these values, Gain + 6 is 46 and 15 + RGBGain is 65.
        Gain = 40, RefGain = 60, D3Gain = 70, UCGain = 80, RGBGain = 50, LedPwr3D = 100;
        LedPwrBlack = 90, LedPwrBlackB = 100, LedPwrBlackC = 110, ImgSharpness = 0;
    }
    // Only page, plate type and light are set here. Every other input keeps the default of
    // TRecipeInputs, so each test sets just the fields that choose its branch.
    TRecipeInputs inputs(TPageKind page, int type)
    {
        TRecipeInputs in;
        in.Page = page;
        in.PlateType = type;
        in.Light = light;
        return in;
    }
    // Lists the shutter of every stored entry in order, including any entry beyond Count. Tests
    // can then check the extra rung a series stores after its last counted frame.
    static std::vector<int> shutters(const TCaptureRecipe &r)
    {
        std::vector<int> s;
        for (const auto &e : r.Entries)
            s.push_back(e.Shutter);
        return s;
    }
    // Checks the three values a recipe passes to StartCapture: first shutter index (Von), number
    // of frames and skip.
    static void expectCall(const TCaptureRecipe &r, int von, int count, int skip)
    {
        EXPECT_EQ(r.Von, von);
        EXPECT_EQ(r.Count, count);
        EXPECT_EQ(r.Skip, skip);
    }
};

// Inclusive at both ends: range(9, 19) holds 11 values. It is empty when a > b.
std::vector<int> range(int a, int b)
{
    std::vector<int> v;
    for (int i = a; i <= b; ++i)
        v.push_back(i);
    return v;
}

} // namespace

// MaxBR on a type-4 transmission plate gives a Dens ladder starting at 9 with Count 10. It stores
// 11 entries, the last being the rung after the counted ten.
TEST_F(Recipes, TransmissionTypeFourMaxBrIsATenRungLadderWithItsNextRung)
{
    TRecipeInputs in = inputs(TPageKind::Transmission, 4);
    in.MaxBR = true;
    in.Bar = 3;
    const TCaptureRecipe r = ChooseRecipe(in);
    EXPECT_EQ(r.Kind, TRecipeKind::Dens);
    expectCall(r, 9, 10, 2);
    // Entries 0..9 at 9..18, and entry 10 (the eleventh stored frame) the next rung.
    EXPECT_EQ(shutters(r), range(9, 19));
    // Every entry, the extra rung included, carries Gain + 6 (46 here) and the fixture's light.
    for (const auto &e : r.Entries) {
        EXPECT_EQ(e.Gain, Gain + 6);
        EXPECT_EQ(e.sLED, light);
    }
    EXPECT_TRUE(r.ApplyFirst);
    EXPECT_TRUE(r.SetsCapIndex);
    EXPECT_EQ(r.CapIndex, 1);
}

// Type 9 appears in three rows, so the type streamed on failure does not alone identify the row.
// The case is told apart by hdrc and capture.
TEST_F(Recipes, TransmissionBranches)
{
    struct Case {
        int type;
        bool maxBR, hdrc;
        int capture; // CTRPlate.Capture
        TRecipeKind kind;
        int capIndex;
    } cases[] = {
        {0, false, false, 0, TRecipeKind::Single, 0},  {4, false, false, 0, TRecipeKind::Single, 0},
        {3, true, false, 0, TRecipeKind::Single, 0},   {2, false, true, 0, TRecipeKind::HDRC, 0},
        {9, false, false, 1, TRecipeKind::Dens, -2},   {9, false, true, 0, TRecipeKind::Shape, 0},
        {9, false, false, 0, TRecipeKind::Single, -1}, {-1, false, false, 0, TRecipeKind::Single, -1},
    };
    for (const Case &c : cases) {
        TRecipeInputs in = inputs(TPageKind::Transmission, c.type);
        in.MaxBR = c.maxBR;
        in.HDRC = c.hdrc;
        // For type 9, CTRPlate.Capture 1 gives Dens with CapIndex -2. Capture 0 with HDRC gives
        // Shape. Capture 0 without HDRC gives Single with CapIndex -1, as type -1 does.
        in.CTRPlate.Capture = c.capture;
        in.CTRPlate.Shutter = 6;
        in.CTRPlate.Gain = 33;
        const TCaptureRecipe r = ChooseRecipe(in);
        EXPECT_EQ(r.Kind, c.kind) << c.type;
        EXPECT_EQ(r.CapIndex, c.capIndex) << c.type;
        // A one-frame recipe must pass 0, 0, 0 to StartCapture.
        if (r.Kind == TRecipeKind::Single)
            expectCall(r, 0, 0, 0);
    }
    // The customised HDRC: shutters 3, 5, 7, 9, 11 then 13.
    TRecipeInputs in = inputs(TPageKind::Transmission, 9);
    // Type 9 with HDRC and a default CTRPlate steps the shutter by 2 from 3. Count is 5, and a
    // sixth entry holds the next rung.
    in.HDRC = true;
    const TCaptureRecipe shape = ChooseRecipe(in);
    EXPECT_EQ(shutters(shape), (std::vector<int>{3, 5, 7, 9, 11, 13}));
    expectCall(shape, 3, 5, 2);
    // The HDRC set: the list 3..8, 12, its last entry repeated; the window keeps the list.
    in = inputs(TPageKind::Transmission, 0);
    in.HDRC = true;
    const TCaptureRecipe set = ChooseRecipe(in);
    // Eight entries with Count 7: the seven-value list plus a copy of its last value, while
    // ShutterList keeps the list unchanged.
    EXPECT_EQ(shutters(set), (std::vector<int>{3, 4, 5, 6, 7, 8, 12, 12}));
    EXPECT_EQ(set.ShutterList, (std::vector<int>{3, 4, 5, 6, 7, 8, 12}));
    expectCall(set, 3, 7, 2);
    // This set uses the global Gain unchanged (40), not a raised value.
    EXPECT_EQ(set.Entries[0].Gain, Gain);
}

TEST_F(Recipes, ReflectionBranches)
{
    // "Max BR." at the camera's shutter 5: capped at 19, all 19 frames filled, no entry beyond.
    TRecipeInputs in = inputs(TPageKind::Reflection, 2);
    in.MaxBR = true;
    // The ladder starts from 1 regardless of CamShutter 5 and stops at 19. That gives 19 entries
    // with Count 19, so no entry follows the last counted frame.
    in.CamShutter = 5;
    in.CamGain = 77;
    TCaptureRecipe r = ChooseRecipe(in);
    EXPECT_EQ(shutters(r), range(1, 19));
    expectCall(r, 1, 19, 2);
    // The gain comes from CamGain, not from the global Gain.
    EXPECT_EQ(r.Entries[0].Gain, 77);
    EXPECT_EQ(r.CapIndex, 1);

    // Four-LED series: ring, a, b, c, ring with the bar's offset.
    in = inputs(TPageKind::Reflection, 1);
    // Bar 2 sets every EPDM entry's shutter to 2. Count is 4 while five entries are stored, the
    // fifth repeating the first LED string.
    in.Bar = 2;
    r = ChooseRecipe(in);
    EXPECT_EQ(r.Kind, TRecipeKind::EPDM);
    expectCall(r, 0, 4, 2);
    // ringmean (90 + 100 + 110) div 3 = 100, offset 5 x 2.
    const QStringList leds{QStringLiteral("0700006E"), QStringLiteral("04000064"), QStringLiteral("0200006E"),
                           QStringLiteral("01000078"), QStringLiteral("0700006E")};
    // ASSERT, not EXPECT, so the loop never indexes entries that are not there.
    ASSERT_EQ(r.Entries.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r.Entries[size_t(i)].sLED, leds[i]) << i;
        EXPECT_EQ(r.Entries[size_t(i)].Shutter, 2);
        EXPECT_EQ(r.Entries[size_t(i)].Gain, 70);
    }
    EXPECT_EQ(r.CapIndex, 2);

    // Sharpness set: four ring frames at one setting, the fifth a repeat.
    ImgSharpness = 0.004;
    r = ChooseRecipe(inputs(TPageKind::Reflection, 0));
    EXPECT_EQ(r.Kind, TRecipeKind::Mean);
    EXPECT_EQ(r.Entries.size(), 5u);
    EXPECT_EQ(r.Entries[4], r.Entries[3]);
    EXPECT_EQ(r.Entries[0].sLED, QStringLiteral("07000064"));
    EXPECT_EQ(r.CapIndex, 3);
    ImgSharpness = 0;

    // Metal plate: the three 90 degree LEDs two steps shorter, then the ring.
    in = inputs(TPageKind::Reflection, 9);
    // Bar -1 gives shutters 8 for the three entries and 6 for the last two, all at RefGain.
    in.Bar = -1;
    r = ChooseRecipe(in);
    EXPECT_EQ(shutters(r), (std::vector<int>{8, 8, 8, 6, 6}));
    EXPECT_EQ(r.Entries[0].sLED, QStringLiteral("04000055"));
    EXPECT_EQ(r.Entries[3].sLED, QStringLiteral("0700005F"));
    EXPECT_EQ(r.Entries[0].Gain, RefGain);
    EXPECT_EQ(r.CapIndex, 3);

    // Metal in transmission light: shutters 4..11 of one LED string.
    r = ChooseRecipe(inputs(TPageKind::Reflection, 10));
    EXPECT_EQ(shutters(r), range(4, 11));
    expectCall(r, 0, 7, 2);
    EXPECT_EQ(r.Entries[7].sLED, QStringLiteral("0700005A"));

    // Ctrl held: one frame and CapIndex 0 even for a metal type.
    in = inputs(TPageKind::Reflection, 9);
    // Ctrl overrides the metal branch that type 9 would otherwise take.
    in.Ctrl = true;
    r = ChooseRecipe(in);
    EXPECT_EQ(r.Kind, TRecipeKind::Single);
    EXPECT_EQ(r.CapIndex, 0);

    // These reflection types give CapIndex 0, unlike the -1 of the Single fallbacks in
    // transmission.
    for (int t : {5, 6, 7, 8, 11}) {
        r = ChooseRecipe(inputs(TPageKind::Reflection, t));
        EXPECT_EQ(r.Kind, TRecipeKind::Single) << t;
        EXPECT_EQ(r.CapIndex, 0) << t;
    }
}

// Each capture code and a negative code map to the same kind: 1 and -2 give Dens, 2 and -3 EPDM, 3
// and -4 MetalTRPlate, with CapIndex -2, -3 and -4. Code 0 with HDRC gives Shape, while -1, and 7
// even with HDRC, fall back to Single with -1.
TEST_F(Recipes, ReflectionCustomisedByCaptureCode)
{
    struct Case {
        int code;
        bool hdrc;
        TRecipeKind kind;
        int capIndex;
    } cases[] = {{1, false, TRecipeKind::Dens, -2},         {-2, false, TRecipeKind::Dens, -2},
                 {2, false, TRecipeKind::EPDM, -3},         {-3, false, TRecipeKind::EPDM, -3},
                 {3, false, TRecipeKind::MetalTRPlate, -4}, {-4, false, TRecipeKind::MetalTRPlate, -4},
                 {0, true, TRecipeKind::Shape, 0},          {-1, false, TRecipeKind::Single, -1},
                 {7, true, TRecipeKind::Single, -1}};
    for (const Case &c : cases) {
        TRecipeInputs in = inputs(TPageKind::Reflection, 12);
        in.HDRC = c.hdrc;
        in.CREFPlate.Capture = c.code;
        // With plate shutter 8, Dens stores 6..12 with Von 6 and Count 6, the seventh entry being
        // the next rung.
        in.CREFPlate.Shutter = 8;
        in.CREFPlate.Gain = 44;
        in.CREFPlate.LEDPwr = 120;
        in.CREFPlate.Light = QStringLiteral("0700001E");
        const TCaptureRecipe r = ChooseRecipe(in);
        EXPECT_EQ(r.Kind, c.kind) << c.code;
        EXPECT_EQ(r.CapIndex, c.capIndex) << c.code;
        if (r.Kind == TRecipeKind::Dens) {
            EXPECT_EQ(shutters(r), range(6, 12));
            expectCall(r, 6, 6, 2);
        }
        if (r.Kind == TRecipeKind::EPDM) {
            EXPECT_EQ(r.Entries[1].sLED, QStringLiteral("0400006E")); // 90 + (120 - 100)
        }
        if (r.Kind == TRecipeKind::MetalTRPlate) {
            // MetalTRPlate takes its first LED string from CREFPlate.Light, not from the fixture's
            // light.
            EXPECT_EQ(r.Entries[0].sLED, QStringLiteral("0700001E"));
        }
        if (r.Kind == TRecipeKind::Shape) {
            // Shape uses the global Gain, not CREFPlate.Gain 44.
            EXPECT_EQ(shutters(r), range(3, 18)); // 3..17 and the next rung
            EXPECT_EQ(r.Entries[0].Gain, Gain);
        }
    }
}

TEST_F(Recipes, DotShapeBranches)
{
    // Top view with HDRC: six frames of the 3-D LED, one step below the table's shutter.
    TRecipeInputs in = inputs(TPageKind::DotShape, 2);
    in.HDRC = true;
    // Bar3D -4 gives six stored entries 8..13 with Count 5, at D3Gain.
    in.Bar3D = -4;
    TCaptureRecipe r = ChooseRecipe(in);
    EXPECT_EQ(r.Kind, TRecipeKind::TopView3D);
    EXPECT_EQ(shutters(r), range(8, 13));
    expectCall(r, 0, 5, 2);
    EXPECT_EQ(r.Entries[0].sLED, QStringLiteral("10000050"));
    EXPECT_EQ(r.Entries[0].Gain, D3Gain);
    // TopView3D leaves CapIndex as it is.
    EXPECT_FALSE(r.SetsCapIndex);
    // PosR swaps the first entry's LED string for the page's light.
    in.PosR = true;
    EXPECT_EQ(ChooseRecipe(in).Entries[0].sLED, QStringLiteral("00400000"));
    in.HDRC = false;
    EXPECT_EQ(ChooseRecipe(in).Kind, TRecipeKind::Single);

    // Side view, undercut: UCAngle 0 one frame, otherwise shutters 0..5 at UCGain.
    in = inputs(TPageKind::DotShape, 6);
    // With UCAngle left at its default the undercut view is one frame. Setting UCAngle to 12 gives
    // seven entries 0..6 with Count 6.
    in.Flap = QLatin1Char('2');
    EXPECT_EQ(ChooseRecipe(in).Kind, TRecipeKind::Single);
    in.UCAngle = 12;
    r = ChooseRecipe(in);
    EXPECT_EQ(shutters(r), range(0, 6));
    expectCall(r, 0, 6, 2);
    EXPECT_EQ(r.Entries[0].Gain, UCGain);

    // Side view HDRC: a ladder from the table's shutter, capped at 19.
    in = inputs(TPageKind::DotShape, 0);
    in.Flap = QLatin1Char('2');
    in.HDRC = true;
    // HdrcImgCount 10 gives a ladder from 9 with Count 10, its extra rung being 19. With 5, the
    // page falls back to the HDRC set.
    in.HdrcImgCount = 10;
    r = ChooseRecipe(in);
    EXPECT_EQ(shutters(r), range(9, 19));
    expectCall(r, 9, 10, 2);
    in.HdrcImgCount = 5;
    EXPECT_EQ(ChooseRecipe(in).Kind, TRecipeKind::HDRC);
    // Type 7 takes shutter 4, count 8 and gain 99 from CDSPlate, giving nine entries 4..12.
    in.PlateType = 7; // customised: its own count, shutter and gain
    in.CDSPlate.HDRCIc = 8;
    in.CDSPlate.Shutter = 4;
    in.CDSPlate.Gain = 99;
    r = ChooseRecipe(in);
    EXPECT_EQ(shutters(r), range(4, 12));
    EXPECT_EQ(r.Entries[0].Gain, 99);
}

TEST_F(Recipes, ColorMorvaneAndSinglePages)
{
    TRecipeInputs in = inputs(TPageKind::Color4, 0);
    for (int c = 0; c <= 5; ++c) {
        in.Channel = c;
        EXPECT_EQ(ChooseRecipe(in).Kind, TRecipeKind::RGB) << c;
    }
    // Channel 6 is a five-frame ladder from 6 at 15 + RGBGain (65). Channels 0..5 and 7 are RGB
    // series.
    in.Channel = 6;
    TCaptureRecipe r = ChooseRecipe(in);
    EXPECT_EQ(shutters(r), range(6, 11));
    expectCall(r, 6, 5, 2);
    EXPECT_EQ(r.Entries[0].Gain, 15 + RGBGain);
    in.Channel = 7;
    EXPECT_EQ(ChooseRecipe(in).Kind, TRecipeKind::RGB);
    // UseWhiteLed stays set for channels 8 and 9 below.
    in.UseWhiteLed = true;
    EXPECT_EQ(ChooseRecipe(in).Kind, TRecipeKind::Single);
    for (int c : {8, 9}) {
        in.Channel = c;
        EXPECT_EQ(ChooseRecipe(in).Kind, TRecipeKind::Single);
    }
    // Print type 2: one frame whatever the channel.
    in = inputs(TPageKind::Color4, 2);
    for (int c = 0; c <= 9; ++c) {
        in.Channel = c;
        EXPECT_EQ(ChooseRecipe(in).Kind, TRecipeKind::Single) << c;
    }

    in = inputs(TPageKind::Morvane, 0);
    // Panel 2 gives one frame, panel 4 an HDRC set and panel 5 no capture.
    in.MVActivePanel = 2;
    EXPECT_EQ(ChooseRecipe(in).Kind, TRecipeKind::Single);
    in.MVActivePanel = 4;
    EXPECT_EQ(ChooseRecipe(in).Kind, TRecipeKind::HDRC);
    in.MVActivePanel = 5;
    EXPECT_EQ(ChooseRecipe(in).Kind, TRecipeKind::None);
    EXPECT_EQ(ChooseRecipe(inputs(TPageKind::QVD, 1)).Kind, TRecipeKind::Single);
    EXPECT_EQ(ChooseRecipe(inputs(TPageKind::Hole, 0)).Kind, TRecipeKind::Single);
    EXPECT_EQ(ChooseRecipe(inputs(TPageKind::Relief, 0)).Kind, TRecipeKind::None);
}

TEST_F(Recipes, StartersOfTheEdgeCases)
{
    // Calling the builders directly: these arguments give the ladder 9..19 with Von 9.
    EXPECT_EQ(shutters(RecipeShape(13, 1, 10, 1, 2, light)), range(9, 19));
    EXPECT_EQ(RecipeShape(13, 1, 10, 1, 2, light).Von, 9);
    const TCaptureRecipe qr = RecipeQRTrans(12, 50);
    // The QR series runs downward from the given shutter. It stores seven entries with Count 6 and
    // skip 3.
    EXPECT_EQ(shutters(qr), (std::vector<int>{12, 11, 10, 9, 8, 7, 6}));
    expectCall(qr, 0, 6, 3);
    EXPECT_EQ(qr.Entries[0].sLED, QStringLiteral("004000FF")); // power 260 clamped
    // Starting at 3, the descending shutters stop at 0 and repeat it.
    EXPECT_EQ(shutters(RecipeQRTrans(3, 50)), (std::vector<int>{3, 2, 1, 0, 0, 0, 0}));
    EXPECT_EQ(shutters(RecipeMetalTRPlate(6, 1, light)), range(4, 11));
}

TEST_F(Recipes, SkipIsClampedSoEveryFrameGetsItsSettingsAndNoDelayStateIsReached)
{
    // ClampSkip raises 0 and 1 to 2 and keeps 5. With 5 frames it caps 150 at 100. With 19 frames
    // it caps 99 at 52, because 19 x 53 + 6 = 1013 would reach 1000.
    EXPECT_EQ(ClampSkip(0, 10), 2);   // 0 divided by zero
    EXPECT_EQ(ClampSkip(1, 10), 2);   // 1 applied no per-frame settings
    EXPECT_EQ(ClampSkip(5, 10), 5);
    EXPECT_EQ(ClampSkip(150, 5), 100);
    EXPECT_EQ(ClampSkip(99, 19), 52); // 19 x 52 + 6 < 1000
    EXPECT_LT(19 * ClampSkip(1000, 19) + 6, 1000);
    // The builders report the clamped skip: both of these calls yield 2.
    EXPECT_EQ(RecipeShape(3, 1, 15, 1, 0, light).Skip, 2);
    EXPECT_EQ(RecipeHDRC(1, 7, {3, 4, 5, 6, 7, 8, 12}, 1, light).Skip, 2);
}

TEST_F(Recipes, LadderLengthFollowsFrameZerosSteps)
{
    // Counts entries from entry 0 while each is one above the one before. In {3..8, 12, 12} the
    // jump to 12 stops the count at 6, and {6, 6, 6} stops after the first.
    EXPECT_EQ(LadderLength({9, 10, 11, 12}), 4);
    EXPECT_EQ(LadderLength({3, 4, 5, 6, 7, 8, 12, 12}), 6);
    EXPECT_EQ(LadderLength({6, 6, 6}), 1);
    EXPECT_EQ(LadderLength({}), 0);
}
