// The sequential RGB capture of the 4Color page without widgets: the six
// series entries (blue, green, red, each at full and at reduced LED power)
// and the combination of the stored frames into one colour image.
#pragma once
#include "Graphics.h"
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

// Entries 0..5 of the series: blue, blue darker, green, green darker, red, red darker.
std::array<TCamSetting, 6> RGBSeriesEntries(const TRGBSeriesInput &in);

// The row of the white reference's gain table a print type uses: 0 paper,
// 1 and 2 as given; offset prints and customised print types use paper's row.
int RGBWhiteLevel(int PrintType);

// Builds the colour image from frames 0..5 of a stored RGB series: each
// colour's full and reduced frame blended into its own byte (blue into byte 0,
// green 1, red 2), flat-field corrected against the white reference, the lens
// distortion removed; print type 1 gets its channels levelled. iBild receives
// the image, rBild is scratch and ends as a copy.
void CombineRGBSeries(const TBitmap *Frames, const TBitmap &White, int PrintType, TBitmap &iBild, TBitmap &rBild);

// The channel flags of the threshold tag for colour channel c (R, G, B).
void RGBChannelFlags(int c, uint8_t &THr, uint8_t &THg, uint8_t &Thb);
