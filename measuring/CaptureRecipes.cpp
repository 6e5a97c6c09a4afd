/*
 * Builds each page's capture recipe: a list of entries, each an LED string, a gain and a shutter
 * step, plus the series' first step (Von), Count and Skip. ChooseRecipe passes the page to its own
 * chooser, which picks a builder from the plate type, the controls and the global tables, and most
 * choosers then stamp a CapIndex with WithCapIndex. Builders start from Series, and several add
 * one entry past Count with AddTrailingEntry or AddRepeatEntry, so Entries may hold Count + 1
 * items.
 */
#include "CaptureRecipes.h"

#include "PlateTables.h"

#include <algorithm>

namespace {

constexpr int kMaxEntries = 19; // the preview host's scam[0..18]

// Entry `count` is the frame the host stores after the last filled one: a
// ladder's next rung (capped at 19), otherwise a repeat of the last entry.
void AddTrailingEntry(TCaptureRecipe &r, int nextShutter)
{
    // Adds nothing to a recipe with no frames or with 19 frames, or when the extra entry is
    // already there.
    if (r.Count < 1 || r.Count >= kMaxEntries || int(r.Entries.size()) > r.Count)
        return;
    // The copy keeps the last entry's LED and gain; only the shutter changes.
    TRecipeEntry e = r.Entries.back();
    e.Shutter = std::min(nextShutter, 19);
    r.Entries.push_back(e);
}

void AddRepeatEntry(TCaptureRecipe &r)
{
    if (!r.Entries.empty())
        AddTrailingEntry(r, r.Entries.back().Shutter);
}

TCaptureRecipe Series(TRecipeKind kind, int von, int count, int skip)
{
    TCaptureRecipe r;
    r.Kind = kind;
    r.Von = von;
    r.Count = count;
    r.Skip = skip;
    return r;
}

// Types 0..count-1 have rows in the tables; any other type, negative included, is a customised
// plate.
bool BuiltIn(int t, int count) { return t >= 0 && t < count; }

TCaptureRecipe WithCapIndex(TCaptureRecipe r, int capIndex)
{
    r.SetsCapIndex = true;
    r.CapIndex = capIndex;
    return r;
}

} // namespace

int ClampSkip(int skip, int count)
{
    // The upper bound shrinks as the frame count grows: 10 frames give min(100, 99) = 99, and 7
    // give 100. The lower bound is 2 even with no frames.
    const int top = count > 0 ? std::min(100, 993 / count) : 100;
    return std::clamp(skip, 2, std::max(2, top));
}

QString RecipeLed(int mask, int power)
{
    // Eight hex digits: the LED mask, then the power (0-255); no LED is all zeros.
    const auto hex4 = [](unsigned v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper(); };
    // The power is clamped first, so RecipeQRTrans' 260 becomes 255 and mask 0x0040 gives
    // "004000FF".
    power = std::clamp(power, 0, 255);
    return mask == 0 ? QStringLiteral("00000000") : hex4(static_cast<unsigned>(mask)) + hex4(static_cast<unsigned>(power));
}

// Integer mean of the three ring LED powers, used for the all-ring 0x0700 entries.
int RingMean() { return (LedPwrBlack + LedPwrBlackB + LedPwrBlackC) / 3; }

TCaptureRecipe RecipeSingle() { return Series(TRecipeKind::Single, 0, 0, 0); }

TCaptureRecipe RecipeDens(int ashutter, int again, int ImgCount, const QString &light)
{
    // The ladder starts two steps below the shutter and is pushed back to end by 19. Shutter 16
    // with 10 images gives 10..19, plus a trailing entry at min(20, 19) = 19. Shutter 3 gives
    // 1..10, plus a trailing 11.
    const int first = std::max(ashutter - 2, 0);
    const int top = std::min(first + ImgCount - 1, 19);
    const int von = std::max(top - ImgCount + 1, 0);
    TCaptureRecipe r = Series(TRecipeKind::Dens, von, top - von + 1, 2);
    for (int i = 0; i <= top - von && i < kMaxEntries; ++i)
        r.Entries.push_back({light, again, von + i});
    r.ApplyFirst = true;
    AddTrailingEntry(r, von + r.Count);
    return r;
}

TCaptureRecipe RecipeQRTrans(int ashutter, int again)
{
    TCaptureRecipe r = Series(TRecipeKind::QRTrans, 0, 6, 3);
    // Seven entries for a Count of 6; the shutter falls by one down to 0 and stays there, so
    // shutter 4 gives 4, 3, 2, 1, 0, 0, 0.
    for (int i = 0; i <= 6; ++i)
        r.Entries.push_back({RecipeLed(0x0040, 260), again, i < ashutter ? ashutter - i : 0});
    r.ApplyFirst = true;
    return r;
}

TCaptureRecipe RecipeShape(int ashutter, int again, int ImgCount, int aInc, int skip, const QString &light)
{
    const int first = std::max(ashutter, 0);
    // Shutter 3, 5 images and aInc 2 give top 13, von 3 and k 5, so shutters 3, 5, 7, 9, 11 plus a
    // trailing 13. k falls below ImgCount only when von is clamped to 0, and aInc 0 gives no
    // frames.
    const int span = aInc * ImgCount;
    const int top = std::min(first + span, 19);
    const int von = std::max(top - span, 0);
    const int k = aInc > 0 ? (top - von) / aInc : 0;
    TCaptureRecipe r = Series(TRecipeKind::Shape, von, k, ClampSkip(skip, k));
    for (int i = 0; i < k && i < kMaxEntries; ++i)
        r.Entries.push_back({light, again, von + aInc * i});
    AddTrailingEntry(r, von + aInc * k);
    return r;
}

TCaptureRecipe RecipeHDRC(int again, int ImgCount, const std::vector<int> &list, int skip, const QString &light)
{
    // Von is the first listed shutter; an empty list gives Count 0 and no entries.
    const int n = std::min({ImgCount, int(list.size()), kMaxEntries});
    TCaptureRecipe r = Series(TRecipeKind::HDRC, n > 0 ? list[0] : 0, n, ClampSkip(skip, n));
    for (int i = 0; i < n; ++i)
        r.Entries.push_back({light, again, list[size_t(i)]});
    AddRepeatEntry(r);
    return r;
}

TCaptureRecipe RecipeHDRCSet(int skip, const QString &light)
{
    // Seven fixed steps at the global Gain, with step 12 repeated, for eight entries.
    const std::vector<int> list{3, 4, 5, 6, 7, 8, 12};
    TCaptureRecipe r = RecipeHDRC(Gain, 7, list, skip, light);
    r.ShutterList = list;
    return r;
}

TCaptureRecipe RecipeMean(int n, int shutter, int gain, int power)
{
    TCaptureRecipe r = Series(TRecipeKind::Mean, 0, n, 2);
    for (int i = 0; i < n && i < kMaxEntries; ++i)
        r.Entries.push_back({RecipeLed(0x0700, power), gain, shutter});
    AddRepeatEntry(r);
    return r;
}

TCaptureRecipe RecipeEPDM(int Shutter, int Gain, int LEDoffset)
{
    const int ring = RingMean();
    TCaptureRecipe r = Series(TRecipeKind::EPDM, 0, 4, 2);
    // Ring, then each single LED, then ring again: five entries for a Count of 4, each power
    // shifted by LEDoffset.
    for (const auto &[mask, power] : {std::pair{0x0700, ring}, {0x0400, LedPwrBlack}, {0x0200, LedPwrBlackB},
                                      {0x0100, LedPwrBlackC}, {0x0700, ring}})
        r.Entries.push_back({RecipeLed(mask, power + LEDoffset), Gain, Shutter});
    return r;
}

TCaptureRecipe RecipeMetalPlate(int bar)
{
    // Each bar step adds 5 power to every LED. The single LEDs run two shutter steps longer than
    // the ring entry, which is then repeated.
    const int o = 5 * bar;
    const int gain = ReflGainOffsetTable[9] + RefGain;
    const int s = ReflShutterTable[9];
    TCaptureRecipe r = Series(TRecipeKind::MetalPlate, 0, 4, 2);
    r.Entries = {{RecipeLed(0x0400, LedPwrBlack + o), gain, s + 2},
                 {RecipeLed(0x0200, LedPwrBlackB + o), gain, s + 2},
                 {RecipeLed(0x0100, LedPwrBlackC + o), gain, s + 2},
                 {RecipeLed(0x0700, RingMean() + o), gain, s}};
    AddRepeatEntry(r);
    return r;
}

TCaptureRecipe RecipeMetalTRPlate(int shutter, int gain, const QString &Ledpower)
{
    TCaptureRecipe r = Series(TRecipeKind::MetalTRPlate, 0, 7, 2);
    // Eight entries, shutter - 2 through shutter + 5, so shutter 10 gives 8..15.
    for (int i = 0; i <= 7; ++i)
        r.Entries.push_back({Ledpower, gain, shutter - 2 + i});
    return r;
}

TCaptureRecipe Recipe3DTopView(const TRecipeInputs &in)
{
    const int t = in.PlateType;
    const bool builtIn = BuiltIn(t, 7);
    // A top view at PosR uses LED 0x0040 at power 0 ("00400000"); otherwise the 3D LED is used,
    // with 5 power per bar step.
    const QString led = in.Flap == QLatin1Char('1') && in.PosR ? RecipeLed(0x0040, 0)
                                                              : RecipeLed(0x1000, LedPwr3D + 5 * in.Bar3D);
    const int gain = builtIn ? D3GainOffsetTable[t] + D3Gain : in.CDSPlate.Gain;
    const int s = builtIn ? D3ShutterTable[t] : in.CDSPlate.Shutter;
    TCaptureRecipe r = Series(TRecipeKind::TopView3D, 0, 5, 2);
    // Six steps starting one below the plate's shutter, each capped at 19: shutter 10 gives 9..14.
    for (int i = 0; i <= 5; ++i)
        r.Entries.push_back({led, gain, std::min(std::max(s - 1, 0) + i, 19)});
    return r;
}

namespace {

TCaptureRecipe TransmissionRecipe(const TRecipeInputs &in)
{
    const int t = in.PlateType;
    // Each bar step adds 2 gain; types 0..7 are the built-in ones here.
    const int g = Gain + 2 * in.Bar;
    if (BuiltIn(t, 8)) {
        if (t == 4 && in.MaxBR)
            return WithCapIndex(RecipeDens(TRShutterTable[4], g, 10, in.Light), 1);
        if (in.HDRC)
            return WithCapIndex(RecipeHDRCSet(in.HdrcImgSkip, in.Light), 0);
        return WithCapIndex(RecipeSingle(), 0);
    }
    if (in.CTRPlate.Capture >= 1)
        return WithCapIndex(RecipeDens(in.CTRPlate.Shutter, in.CTRPlate.Gain + 2 * in.Bar, 10, in.Light), -2);
    if (in.HDRC)
        return WithCapIndex(RecipeShape(3, g, 5, 2, in.HdrcImgSkip, in.Light), 0);
    return WithCapIndex(RecipeSingle(), -1);
}

TCaptureRecipe ReflectionRecipe(const TRecipeInputs &in)
{
    const int t = in.PlateType;
    // Ctrl at the click overrides every plate type and setting.
    if (in.Ctrl)
        return WithCapIndex(RecipeSingle(), 0);
    const int o = 5 * in.Bar;
    // For types 0..4 the checks run in this order: over-exposure, then HDR, then a nonzero
    // sharpness.
    if (BuiltIn(t, 5)) {
        const int s = ReflShutterTable[t], g = ReflGainOffsetTable[t] + RefGain;
        if (in.MaxBR)
            return WithCapIndex(RecipeDens(in.CamShutter, in.CamGain, 19, in.Light), 1);
        if (in.HDRC)
            return WithCapIndex(RecipeShape(3, Gain + 2 * in.Bar, 15, 1, in.HdrcImgSkip, in.Light), 0);
        if (ImgSharpness != 0)
            return WithCapIndex(RecipeMean(4, s, g, RingMean() + o), 3);
        return WithCapIndex(RecipeEPDM(s, g, o), 2);
    }
    if (t == 9)
        return WithCapIndex(RecipeMetalPlate(in.Bar), 3);
    if (t == 10)
        return WithCapIndex(RecipeMetalTRPlate(ReflShutterTable[9], ReflGainOffsetTable[9] + RefGain,
                                               RecipeLed(0x0700, LedPwrBlack + o)),
                            3);
    // Types 5..8 and 11 take a single frame.
    if (BuiltIn(t, 12))
        return WithCapIndex(RecipeSingle(), 0);
    const TPlatetype &p = in.CREFPlate;
    // Each capture mode has a positive and a negative code; codes outside -4..3 take a single
    // frame.
    switch (p.Capture) {
    case 1:
    case -2:
        return WithCapIndex(RecipeDens(p.Shutter, p.Gain, 6, in.Light), -2);
    case 2:
    case -3:
        // Ring entries land exactly on the plate's LEDPwr, since ring + (LEDPwr - ring) = LEDPwr.
        return WithCapIndex(RecipeEPDM(p.Shutter, p.Gain, p.LEDPwr - RingMean()), -3);
    case 3:
    case -4:
        return WithCapIndex(RecipeMetalTRPlate(p.Shutter, p.Gain, p.Light), -4);
    case 0:
    case -1:
        if (in.HDRC)
            return WithCapIndex(RecipeShape(3, Gain + 2 * in.Bar, 15, 1, in.HdrcImgSkip, in.Light), 0);
        return WithCapIndex(RecipeSingle(), -1);
    default:
        return WithCapIndex(RecipeSingle(), -1);
    }
}

TCaptureRecipe DotShapeRecipe(const TRecipeInputs &in)
{
    const int t = in.PlateType;
    // No CapIndex is set on this page; the side-view rules apply only when Flap is not '1'.
    if (in.Flap == QLatin1Char('1'))
        return in.HDRC ? Recipe3DTopView(in) : RecipeSingle();
    if (t == 6)
        return in.UCAngle == 0 ? RecipeSingle() : RecipeDens(D3ShutterTable[6], UCGain, 6, in.Light);
    if (!in.HDRC)
        return RecipeSingle();
    const bool builtIn = BuiltIn(t, 7);
    // Five images or fewer fall back to the fixed seven-step set.
    const int n = builtIn ? in.HdrcImgCount : in.CDSPlate.HDRCIc;
    if (n <= 5)
        return RecipeHDRCSet(in.HdrcImgSkip, in.Light);
    if (builtIn)
        return RecipeShape(D3ShutterTable[t], D3GainOffsetTable[t] + D3Gain, n, 1, in.HdrcImgSkip, in.Light);
    return RecipeShape(in.CDSPlate.Shutter, in.CDSPlate.Gain, n, 1, in.HdrcImgSkip, in.Light);
}

TCaptureRecipe ColorRecipe(const TRecipeInputs &in)
{
    // Channels 0..5 get this entry-less RGB recipe, and so does channel 7 without the white LED.
    TCaptureRecipe rgb;
    rgb.Kind = TRecipeKind::RGB;
    if (in.PlateType == 2)
        return RecipeSingle();
    const int c = in.Channel;
    if (c >= 0 && c <= 5)
        return rgb;
    if (c == 6)
        return RecipeDens(ChannelShutterAdd[6] + PrintShutterTable[1], ChannelGainAdd[6] + RGBGain, 5, in.Light);
    if (c == 7)
        return in.UseWhiteLed ? RecipeSingle() : rgb;
    return RecipeSingle();
}

} // namespace

TCaptureRecipe ChooseRecipe(const TRecipeInputs &in)
{
    switch (in.Page) {
    case TPageKind::Transmission:
        return TransmissionRecipe(in);
    case TPageKind::Reflection:
        return ReflectionRecipe(in);
    case TPageKind::DotShape:
        return DotShapeRecipe(in);
    case TPageKind::Color4:
        return ColorRecipe(in);
    case TPageKind::Morvane:
        // Panels 5 and up get a default recipe.
        if (in.MVActivePanel >= 5)
            return TCaptureRecipe{};
        if (in.MVActivePanel >= 3)
            return WithCapIndex(RecipeHDRCSet(in.HdrcImgSkip, in.Light), 0);
        return WithCapIndex(RecipeSingle(), 0);
    case TPageKind::QVD:
    case TPageKind::Hole:
        return RecipeSingle();
    case TPageKind::Relief:
        break;
    }
    return TCaptureRecipe{};
}

int LadderLength(const std::vector<int> &steps)
{
    // Counts the run of consecutive steps from the first: {3, 4, 5, 7} gives 3, and an empty list
    // gives 0.
    int n = steps.empty() ? 0 : 1;
    while (n < int(steps.size()) && steps[size_t(n)] == steps[0] + n)
        ++n;
    return n;
}
