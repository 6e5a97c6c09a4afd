/*
 * Builds the six capture settings of the RGB series from the LED powers and gains, and picks a
 * print type's shutter from the custom list or the built-in table.
 */
#include "RGBSeries.h"

#include "PlateTables.h"

#include "HeadProtocol.h"

std::array<TCamSetting, 6> RGBSeriesEntries(const TRGBSeriesInput &in)
{
    // Blue first; the gain of each colour comes from its channel (2 blue, 1 green, 0 red).
    struct Colour {
        int mask, power, channel;
    };
    const Colour colours[3] = {{0x8000, in.LedPwrB, 2}, {0x4000, in.LedPwrG, 1}, {0x2000, in.LedPwrR, 0}};
    std::array<TCamSetting, 6> e;
    for (int k = 0; k < 3; ++k) {
        const Colour &c = colours[k];
        // For example, blue with RGBGain 10, ChannelGainAdd[2] 2 and RGBGainOffset[2] 1 gets gain
        // 13 for both of its frames.
        const int gain = in.ChannelGainAdd[c.channel] + in.RGBGain + in.RGBGainOffset[c.channel];
        e[2 * k] = TCamSetting{HeadProtocol::LedString(c.mask, c.power), gain, in.Shutter};
        e[2 * k + 1] = TCamSetting{HeadProtocol::LedString(c.mask, c.power - RGBPowerStep[k]), gain, in.Shutter};
    }
    return e;
}

int PrintTypeShutter(int p, const TPlateTypeList &custom, int count)
{
    // A custom type is used only when its index is within both count and custom's size. Any other
    // p falls back to the built-in table, and a p outside 0..3 uses entry 0.
    if (p >= 4 && p - 4 < count && p - 4 < int(custom.size()))
        return custom[size_t(p - 4)].Shutter;
    return PrintShutterTable[p >= 0 && p <= 3 ? p : 0];
}
