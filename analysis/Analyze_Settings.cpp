// Reading the analysis settings from the INI file.
#include "Analyze_Settings.h"
#include "Profile.h"
#include "Runtime.h"
#include <algorithm>

namespace {

// Entry 6 of the 3-D gain offset table of the plate-type set-up: the undercut
// capture runs at the 3-D gain plus this offset.
constexpr int UndercutGainOffset = 0;

int ReadInt(const QString &ini, const char *section, const char *key, int def)
{
    return GetPrivateProfileInt(QString::fromLatin1(section), QString::fromLatin1(key), def, ini);
}

// A key that only makes sense as a count or scale: a negative value is not a
// valid setting and gives the default, as a non-number text does.
int ReadCount(const QString &ini, const char *section, const char *key, int def)
{
    const int v = ReadInt(ini, section, key, def);
    return v < 0 ? def : v;
}

} // namespace

void LoadAnalysisSettings(const QString &IniFile)
{
    const QString &ini = IniFile;
    const char *K = "KAVR3";
    const char *D = "DODEROZODO";

    ResetAnalysis();
    NextDotID = 0;
    ClosedDotCount = 0;

    XYRatio = ReadCount(ini, K, "XYRatio", 10000) / 10000.0;
    PixelPerInch = ReadCount(ini, K, "PixelPerInch", 15000);
    CurPixelPerInch = PixelPerInch;
    PixelPerInch3D = ReadCount(ini, K, "PixelPerInch3D", 24000);
    CurPixelPerInch3D = PixelPerInch3D;
    Offset3D = ReadCount(ini, K, "OFFSET3D", 250);
    LedPwr3D = ReadCount(ini, K, "LEDPWR3D", 260);
    LedPwrOffset = ReadCount(ini, K, "LEDPWROFFSET", 260);
    LedPwrBlack = ReadCount(ini, K, "LEDPWRBLACK", 260);
    LedPwrBlackB = ReadCount(ini, K, "LEDPWRBLACKb", LedPwrBlack);
    LedPwrBlackC = ReadCount(ini, K, "LEDPWRBLACKc", LedPwrBlack);
    LedPwrR = ReadCount(ini, K, "LEDPWRRL0", 0);
    if (LedPwrR == 0)
        LedPwrR = ReadCount(ini, K, "LEDPWRR", 60);
    LedPwrG = ReadCount(ini, K, "LEDPWRGL0", 0);
    if (LedPwrG == 0)
        LedPwrG = ReadCount(ini, K, "LEDPWRG", 34);
    LedPwrB = ReadCount(ini, K, "LEDPWRBL0", 0);
    if (LedPwrB == 0)
        LedPwrB = ReadCount(ini, K, "LEDPWRB", 34);
    SurfaceCorrection = ReadCount(ini, K, "SURFACEKORRECTION", 100) / 100.0;
    LedPwrRGB = ReadCount(ini, K, "LEDPWRRGB", 34);
    LedPwrWhite = ReadCount(ini, K, "LEDPWRWHITE", 20);
    LedPwrWhiteMottle = ReadCount(ini, K, "LEDPWRWHITEMOTTLE", LedPwrOffset / 6);
    if (LedPwrWhiteMottle == 0)
        LedPwrWhiteMottle = LedPwrWhite;
    LedPwrW = ReadCount(ini, K, "LEDPWRWL0", 0);
    if (LedPwrW == 0)
        LedPwrW = LedPwrWhiteMottle;
    LedPwrA = ReadCount(ini, K, "LEDPWRAL0", 0);
    if (LedPwrA == 0)
        LedPwrA = LedPwrWhiteMottle;

    Gain = ReadInt(ini, K, "GAIN", 32);
    const bool absoluteGains = ReadInt(ini, K, "GGAIN", 0) != 0;
    const int base = absoluteGains ? 0 : Gain;
    D3Gain = base + ReadInt(ini, K, "D3GAIN", 0);
    RefGain = base + ReadInt(ini, K, "REFGAIN", 0);
    RGBGain = base + ReadInt(ini, K, "RGBGAIN", 0);
    UCGain = ReadCount(ini, "UNDERCUT", "UCGAIN", D3Gain + UndercutGainOffset);
    RGBGainOffset[0] = ReadInt(ini, K, "GRGAINOFFSET", 0);
    RGBGainOffset[1] = ReadInt(ini, K, "GGGAINOFFSET", 0);
    RGBGainOffset[2] = ReadInt(ini, K, "GBGAINOFFSET", 0);

    ThOffsetY = ReadInt(ini, K, "THOY", 500) / 1000.0;
    ThOffsetM = ReadInt(ini, K, "THOM", 100) / 1000.0;
    ThOffsetC = ReadInt(ini, K, "THOC", 500) / 1000.0;
    ThOffsetK = ReadInt(ini, K, "THOK", 0) / 1000.0;

    FMX = std::clamp(ReadCount(ini, K, "FMX", 1400) / 1000.0, 1.1, 1.9);
    FMY = std::clamp(ReadCount(ini, K, "FMY", 1000) / 1000.0, 0.7, 1.5);
    LineLength = ReadCount(ini, K, "LINELENGTH", 10) / 10.0;
    ImgSharpness = ReadCount(ini, K, "IMGSHARPNESS", 10) / 10000.0;
    DS10 = ReadCount(ini, K, "DS10", 10) / 1000.0;
    DS30 = ReadCount(ini, K, "DS30", 30) / 1000.0;
    DS60 = ReadCount(ini, K, "DS60", 60) / 1000.0;

    MinObjSizeSurface = ReadCount(ini, D, "MINOBJSIZESURFACE", 35);
    MinObjSize = ReadCount(ini, D, "MINOBJSIZE", 12);
    AngleTol = ReadCount(ini, D, "WINKELTOL", 5);
    DistTol = ReadCount(ini, D, "ABSTANDTOL", 125) / 100.0;
    GapDark = ReadInt(ini, D, "GDK", 0);
    GapWhite = ReadInt(ini, D, "GDW", 0);

    CalcMeasuringFrame(CurPixelPerInch);
    DSIReference = 0;
}

void CalcMeasuringFrame(double ppi)
{
    const int w = plat::RoundInt(static_cast<long double>(FMX) * ppi / 25.4L);
    const int h = plat::RoundInt(static_cast<long double>(FMY) * ppi / 25.4L);
    MeasFrame.Left = (ImageWidth - w) / 2;
    MeasFrame.Top = (ImageHeight - h) / 2;
    MeasFrame.Right = MeasFrame.Left + w;
    MeasFrame.Bottom = MeasFrame.Top + h;
}

int Offset3DLed()
{
    return std::clamp(Offset3D - 250, 0, 250);
}
