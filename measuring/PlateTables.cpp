/*
 * Defines the built-in plate-type rows and the per-page camera tables declared with them, chooses
 * a 4Color channel's LED, and builds the white-reference bitmap names. builtIn sets only the name,
 * page, group, polarity, camera fields and capture of a row, and always turns mirror and flip on.
 */
#include "PlateTables.h"

#include "Paths.h"

namespace {

// A built-in row: every filter, brightness and LED field is 0 or empty, the
// image is mirrored and flipped.
TPlatetype builtIn(const char *name, int page, TPlateGrp atype, bool isPos, int shutter, int gain, bool smooth,
                   int capture)
{
    TPlatetype t;
    t.Name = QString::fromUtf8(name);
    t.page = page;
    t.atype = atype;
    t.isPos = isPos;
    t.Shutter = shutter;
    t.Gain = gain;
    t.Smooth = smooth;
    t.Capture = capture;
    t.Mirror = true;
    t.Flip = true;
    return t;
}

} // namespace

// The record's Shutter and Gain are only the starting point of a customised
// type made from a built-in one; the camera of a built-in type is set from
// the page tables below.
const TPlatetype BuiltInPlateTypes[BuiltInPlateTypeCount] = {
    builtIn("Light Flexo Plates", 0, T_TRANSPLATE, false, 12, 0, false, 0),
    builtIn("Medium Flexo Plates", 0, T_TRANSPLATE, false, 10, 0, false, 0),
    builtIn("Medium Dark Flexo Plates", 0, T_TRANSPLATE, false, 7, 0, false, 0),
    builtIn("Dark Flexo Plates", 0, T_TRANSPLATE, false, 4, 0, false, 0),
    builtIn("LAMS", 0, T_LAMS, false, 11, 0, false, 0),
    builtIn("FILM NEG", 0, T_FILM, false, 12, 0, false, 0),
    builtIn("FILM POS", 0, T_FILM, true, 12, 0, false, 0),
    builtIn("STAIN", 0, T_STAIN, false, 14, 0, false, 0),
    builtIn("Black Flexo Plates", 1, T_REFLPLATE, false, 1, 0, false, 3),
    builtIn("Dark DLE Plates", 1, T_REFLPLATE, false, 2, 10, false, 3),
    builtIn("Medium DLE Plates", 1, T_REFLPLATE, false, 5, 20, false, 3),
    builtIn("Light DLE Plates", 1, T_REFLPLATE, false, 7, 0, false, 3),
    builtIn("empty", 1, T_REFLPLATE, false, 7, 0, false, 0),
    builtIn("Offset NEG", 1, T_OFFSET, false, 6, 0, false, 0),
    builtIn("Offset POS", 1, T_OFFSET, true, 6, 0, false, 0),
    builtIn("Letterpress Mask", 1, T_LETTERMASK, true, 2, 0, false, 0),
    builtIn("Letterpress Plate", 1, T_LETTERPLATE, true, 3, 0, false, 0),
    builtIn("Metal backed plate", 1, T_LETTERPLATE, true, 7, 30, true, 0),
    builtIn("Transparent on Steel", 1, T_LETTERPLATE, true, 7, 30, true, 0),
    builtIn("L\u00fcsher plate", 1, T_LETTERPLATE, true, 3, 80, true, 0),
};

// These equal the Shutter values of BuiltInPlateTypes rows 0..7.
const int TRShutterTable[8] = {12, 10, 7, 4, 11, 12, 12, 14};
const int ReflShutterTable[12] = {1, 2, 4, 7, 3, 6, 6, 2, 3, 6, 6, 3};
const int ReflGainOffsetTable[12] = {0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10};
// Index 6 is Offset POS, row 14 of BuiltInPlateTypes. The thirteenth entry is one past the twelve
// built-in Reflection types.
const bool ReflPlatePolarity[13] = {false, false, false, false, false, false, true,
                                    false, false, false, false, false, false};
const int ReflSharpnessTable[13] = {40, 40, 40, 40, 0, 0, 0, 0, 40, 0, 0, 0, 0};
const int QVDShutterTable[3] = {6, 3, 2};
const int QVDGainOffsetTable[3] = {0, 0, 0};
const int D3ShutterTable[7] = {13, 11, 9, 7, 5, 2, 1};
const int D3GainOffsetTable[7] = {0, 0, 0, 0, 0, 0, 0};
const int PrintShutterTable[4] = {2, 2, 1, 2};
// Only channel 6 (TR) and channel 9 (WK) lengthen the shutter index.
const int ChannelShutterAdd[ColorChannelCount] = {0, 0, 0, 0, 0, 0, 6, 0, 0, 3};
const int ChannelGainAdd[ColorChannelCount] = {10, 15, 12, 10, 10, 0, 15, 15, 15, 15};
// Index 2 is the Dot Shape page, the only page left unmirrored and unflipped.
const bool PageMirror[10] = {true, true, false, true, true, true, true, true, true, true};
const bool PageFlip[10] = {true, true, false, true, true, true, true, true, true, true};

TLedSetting ChannelLed(int c, const TChannelLedPowers &p, int otherPower)
{
    // Channels 4 and 5 both light the ring at the White power. Channel 6 lights from below at
    // power 0.
    switch (c) {
    case 0:
        return {ledmask::Red, p.R};
    case 1:
    case 3:
        return {ledmask::Green, p.G};
    case 2:
        return {ledmask::Blue, p.B};
    case 4:
    case 5:
        return {ledmask::Ring90, p.White};
    case 6:
        return {ledmask::Trans, 0};
    case 7:
        return p.UseWhiteLed ? TLedSetting{ledmask::Ring90, p.W} : TLedSetting{ledmask::Green, p.G};
    case 8:
        return {ledmask::Ring90, p.A};
    case 9:
        return {ledmask::Ring90, p.K};
    default:
        return {ledmask::Ring90, otherPower};
    }
}

QString BKRGBFileName(const QString &homeDir, int n, const QString &itemText)
{
    // Built-in types are numbered, so n 2 gives homeDir/BKRGB2.bmp. A customised type named
    // "Coated" gives homeDir/BKRGBCoated.bmp.
    if (n < PrintBuiltInCount)
        return homeDir + QStringLiteral("/BKRGB") + QString::number(n) + QStringLiteral(".bmp");
    if (!plat::IsPlainName(itemText))
        return QString();
    return homeDir + QStringLiteral("/BKRGB") + itemText + QStringLiteral(".bmp");
}

QString BKRGBDefaultFileName(const QString &homeDir)
{
    return homeDir + QStringLiteral("/BKRGB.bmp");
}
