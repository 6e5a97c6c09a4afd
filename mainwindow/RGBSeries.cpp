#include "RGBSeries.h"

#include "HeadProtocol.h"
#include "Myimage_Corrections.h"
#include "Myimage_Geometry.h"
#include "Myimage_Point.h"
#include "SysUtils.h"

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
        const int gain = in.ChannelGainAdd[c.channel] + in.RGBGain + in.RGBGainOffset[c.channel];
        e[2 * k] = TCamSetting{HeadProtocol::LedString(c.mask, c.power), gain, in.Shutter};
        e[2 * k + 1] = TCamSetting{HeadProtocol::LedString(c.mask, c.power - RGBPowerStep[k]), gain, in.Shutter};
    }
    return e;
}

int RGBWhiteLevel(int PrintType)
{
    return PrintType >= 0 && PrintType <= 2 ? PrintType : 0;
}

void CombineRGBSeries(const TBitmap *Frames, const TBitmap &White, int PrintType, TBitmap &iBild, TBitmap &rBild)
{
    for (int i = 0; i < 6; ++i)
        if (Frames[i].Empty())
            throw ERangeError(QStringLiteral("The RGB series is incomplete."));
    iBild.Assign(Frames[0]);
    for (int k = 0; k < 3; ++k)
        BlendTopRows(Frames[2 * k], Frames[2 * k + 1], iBild, k);
    rBild.Assign(iBild);
    const int level = RGBWhiteLevel(PrintType);
    for (int k = 0; k < 3; ++k)
        FlatFieldCorrect(iBild, rBild, White, k, k, 0, level);
    CorrectRadialDistortion(rBild, iBild, 1e-8);
    rBild.Assign(iBild);
    if (PrintType == 1) {
        AutoLevelChannels(rBild, iBild, 0.01);
        rBild.Assign(iBild);
    }
}

void RGBChannelFlags(int c, uint8_t &THr, uint8_t &THg, uint8_t &Thb)
{
    THr = THg = Thb = 0;
    switch (c) {
    case 0: THr = 1; break;
    case 1: THg = 1; break;
    case 2: Thb = 1; break;
    case 3: THr = THg = 1; break;
    case 4: case 5: case 7: THr = THg = Thb = 1; break;
    default: break;
    }
}
