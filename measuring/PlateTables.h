// The plate-type tables: the built-in plate types and the camera settings of
// each measuring page (shutter index, gain offset, mirror, flip, sharpness),
// defined once here. The plate-type set-up of the main window, the capture
// recipes, the zeroing and the calibration all read them.
//
// Shutter values are shutter indexes 0..19 of the camera: a lower index is a
// longer exposure. Gain offsets are added to the page's base gain (RefGain,
// D3Gain, RGBGain).
#pragma once
#include "Analyze_Model.h"

#include <QString>

// The 20 built-in plate types: 0..7 Transmission, 8..19 Reflection.
inline constexpr int BuiltInPlateTypeCount = 20;
extern const TPlatetype BuiltInPlateTypes[BuiltInPlateTypeCount];

// Built-in types of each page's combo: the first customised item follows them.
inline constexpr int TRBuiltInCount = 8;    // Transmission 0..7
inline constexpr int ReflBuiltInCount = 12; // Reflection 0..11 (BuiltInPlateTypes[8 + i])
inline constexpr int D3BuiltInCount = 7;    // Dot Shape 0..6
inline constexpr int PrintBuiltInCount = 4; // 4Color 0..3
inline constexpr int QVDBuiltInCount = 3;   // QVD page 0..2
// The STAIN type of the Transmission page and the undercut type of Dot Shape.
inline constexpr int TRStainType = 7;
inline constexpr int D3UndercutType = 6;
// The offset print type of the 4Color page ("Offset Print").
inline constexpr int OffsetPrintType = 3;

extern const int TRShutterTable[8];       // Transmission type 0..7
extern const int ReflShutterTable[12];    // Reflection type 0..11
extern const int ReflGainOffsetTable[12]; // added to RefGain
// Positive flag of the reflection types 0..12 (only Offset POS is positive).
extern const bool ReflPlatePolarity[13];
// Sharpness times 10000 of the reflection types 0..12 (also read by the QVD types).
extern const int ReflSharpnessTable[13];
extern const int QVDShutterTable[3];
extern const int QVDGainOffsetTable[3]; // added to RefGain
extern const int D3ShutterTable[7];
extern const int D3GainOffsetTable[7]; // added to D3Gain
extern const int PrintShutterTable[4];
// 4Color channel 0..9 ("R/C", "G/M", "B/Y", "K", "BAL", "4C", "TR", "WT", "WA", "WK").
inline constexpr int ColorChannelCount = 10;
extern const int ChannelShutterAdd[ColorChannelCount];
extern const int ChannelGainAdd[ColorChannelCount]; // added to RGBGain
// Camera mirror and flip of page index 0..9: only the Dot Shape image is
// neither mirrored nor flipped.
extern const bool PageMirror[10];
extern const bool PageFlip[10];

// LED masks of the head (four hex digits on the line).
namespace ledmask {
inline constexpr int Trans = 0x0040;      // transmission light from below
inline constexpr int Ring90 = 0x0700;     // the three 90 degree LEDs
inline constexpr int Deg32 = 0x1000;      // 32 degree
inline constexpr int Deg32Ring = 0x1600;  // 32 degree plus 90 degree a and b
inline constexpr int Red = 0x2000;
inline constexpr int Green = 0x4000;
inline constexpr int Blue = 0x8000;
} // namespace ledmask

// An LED setting: mask and power as SetLED takes them.
struct TLedSetting {
    int Mask = 0;
    int Power = 0;
    bool operator==(const TLedSetting &) const = default;
};

// LED powers of the 4Color channels.
struct TChannelLedPowers {
    int R = 0, G = 0, B = 0, White = 0, W = 0, A = 0, K = 0;
    bool UseWhiteLed = false; // [KAVR3] USEWHITELED: "WT" lights the ring, else as "G/M"
};
// The LED that lights channel c; an index outside 0..9 lights the ring at otherPower.
TLedSetting ChannelLed(int c, const TChannelLedPowers &p, int otherPower);

// The white reference of 4Color print type n whose combo item reads itemText:
// homeDir + "/BKRGB" + n + ".bmp" for the built-in types (n < 4), else
// homeDir + "/BKRGB" + itemText + ".bmp". A customised name that is not a
// plain file name (a separator, "..", ':') names no file: the result is then
// empty and the caller falls back to BKRGB.bmp.
QString BKRGBFileName(const QString &homeDir, int n, const QString &itemText);
// homeDir + "/BKRGB.bmp": the white reference shared by every print type.
QString BKRGBDefaultFileName(const QString &homeDir);
