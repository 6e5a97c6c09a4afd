/*
 * Turns a stored six-frame RGB series into one colour image, then corrects it in place with iBild
 * and rBild alternating as source and target. After each correction rBild receives a copy, so the
 * next step reads the latest result.
 */
#include "RGBCombine.h"

#include "Myimage_Corrections.h"
#include "Myimage_Geometry.h"
#include "Myimage_Point.h"
#include "SysUtils.h"

int RGBWhiteLevel(int PrintType)
{
    return PrintType >= 0 && PrintType <= 2 ? PrintType : 0;
}

void CombineRGBSeries(const TBitmap *Frames, const TBitmap &White, int PrintType, TBitmap &iBild, TBitmap &rBild)
{
    // All six frames must be present; a gap throws before either output image is touched.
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
    // Channels 4, 5 and 7 flag all three colours; 6 and any other value flag none.
    case 4: case 5: case 7: THr = THg = Thb = 1; break;
    default: break;
    }
}
