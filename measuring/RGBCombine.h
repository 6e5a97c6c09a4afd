// The combination of a stored RGB series (blue, green, red, each at full and
// at reduced LED power) into one colour image, and the channel flags its
// threshold tag carries.
#pragma once
#include "Graphics.h"

#include <cstdint>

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
