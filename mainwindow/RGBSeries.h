// The sequential RGB capture of the 4Color page without widgets: the six
// series entries (blue, green, red, each at full and at reduced LED power);
// RGBCombine.h combines the stored frames into one colour image.
#pragma once
#include "Graphics.h"
#include "RGBCombine.h"
#include "Analyze_Model.h"
#include "Preview.h"

#include <array>

// LED power by which the second frame of each colour is darker (0 blue, 1 green, 2 red).
inline constexpr int RGBPowerStep[3] = {3, 3, 3};

struct TRGBSeriesInput {
    int Shutter = 0;               // the shutter of all six frames
    int LedPwrB = 0, LedPwrG = 0, LedPwrR = 0;
    int RGBGain = 0;
    int RGBGainOffset[3] = {0, 0, 0};   // by channel 0 red, 1 green, 2 blue
    int ChannelGainAdd[3] = {0, 0, 0};  // the same channels' gain additions
};

// The shutter of print type p of the 4Color page before the channel's
// addition: a customised type's own (custom holds count of them, from index
// 4), else the built-in table's (the first type's for no type).
int PrintTypeShutter(int p, const TPlateTypeList &custom, int count);

// Entries 0..5 of the series: blue, blue darker, green, green darker, red, red darker.
std::array<TCamSetting, 6> RGBSeriesEntries(const TRGBSeriesInput &in);
