// Reading the analysis settings from the INI file.
#include "Analyze_Settings.h"
#include "IniLayout.h"
#include "Runtime.h"
#include <algorithm>

namespace {

// Entry 6 of the 3-D gain offset table of the plate-type set-up: the undercut
// capture runs at the 3-D gain plus this offset.
constexpr int UndercutGainOffset = 0;

} // namespace

// Keys that only make sense as a count or scale are read with ReadCount: a
// negative value is not a valid setting and gives the default, as a non-number
// text does. Gains, gain offsets, threshold offsets and gaps are signed. The
// layout clamps every number to its key's range before anything adds to it.
void LoadAnalysisSettings(const QString &IniFile)
{
    namespace K = ini::KAVR3;
    namespace D = ini::DODEROZODO;
    const QString &ini = IniFile;

    ResetAnalysis();
    NextDotID = 0;
    ClosedDotCount = 0;

    XYRatio = K::XYRatio.ReadCount(ini);
    PixelPerInch = K::PixelPerInch.ReadCount(ini);
    CurPixelPerInch = PixelPerInch;
    PixelPerInch3D = K::PixelPerInch3D.ReadCount(ini);
    CurPixelPerInch3D = PixelPerInch3D;
    Offset3D = K::OFFSET3D.ReadCount(ini);
    LedPwr3D = K::LEDPWR3D.ReadCount(ini);
    LedPwrOffset = K::LEDPWROFFSET.ReadCount(ini);
    LedPwrBlack = K::LEDPWRBLACK.ReadCount(ini);
    LedPwrBlackB = K::LEDPWRBLACKb.ReadCount(ini, LedPwrBlack);
    LedPwrBlackC = K::LEDPWRBLACKc.ReadCount(ini, LedPwrBlack);
    LedPwrR = K::LEDPWRRL0.ReadCount(ini);
    if (LedPwrR == 0)
        LedPwrR = K::LEDPWRR.ReadCount(ini);
    LedPwrG = K::LEDPWRGL0.ReadCount(ini);
    if (LedPwrG == 0)
        LedPwrG = K::LEDPWRG.ReadCount(ini);
    LedPwrB = K::LEDPWRBL0.ReadCount(ini);
    if (LedPwrB == 0)
        LedPwrB = K::LEDPWRB.ReadCount(ini);
    SurfaceCorrection = K::SURFACEKORRECTION.ReadCount(ini);
    LedPwrRGB = K::LEDPWRRGB.ReadCount(ini);
    LedPwrWhite = K::LEDPWRWHITE.ReadCount(ini);
    LedPwrWhiteMottle = K::LEDPWRWHITEMOTTLE.ReadCount(ini, LedPwrOffset / 6);
    if (LedPwrWhiteMottle == 0)
        LedPwrWhiteMottle = LedPwrWhite;
    LedPwrW = K::LEDPWRWL0.ReadCount(ini);
    if (LedPwrW == 0)
        LedPwrW = LedPwrWhiteMottle;
    LedPwrA = K::LEDPWRAL0.ReadCount(ini);
    if (LedPwrA == 0)
        LedPwrA = LedPwrWhiteMottle;

    // Each gain is clamped to the camera's gain range as it is read, so the
    // sums below (and the offsets the captures add later) stay far inside int.
    Gain = K::GAIN.Read(ini);
    const bool absoluteGains = K::GGAIN.Read(ini);
    const int base = absoluteGains ? 0 : Gain;
    D3Gain = base + K::D3GAIN.Read(ini);
    RefGain = base + K::REFGAIN.Read(ini);
    RGBGain = base + K::RGBGAIN.Read(ini);
    UCGain = ini::UNDERCUT::UCGAIN.ReadCount(ini, D3Gain + UndercutGainOffset);
    RGBGainOffset[0] = K::GRGAINOFFSET.Read(ini);
    RGBGainOffset[1] = K::GGGAINOFFSET.Read(ini);
    RGBGainOffset[2] = K::GBGAINOFFSET.Read(ini);

    ThOffsetY = K::THOY.Read(ini);
    ThOffsetM = K::THOM.Read(ini);
    ThOffsetC = K::THOC.Read(ini);
    ThOffsetK = K::THOK.Read(ini);

    FMX = std::clamp(K::FMX.ReadCount(ini), 1.1, 1.9);
    FMY = std::clamp(K::FMY.ReadCount(ini), 0.7, 1.5);
    LineLength = K::LINELENGTH.ReadCount(ini);
    ImgSharpness = K::IMGSHARPNESS.ReadCount(ini);
    DS10 = K::DS10.ReadCount(ini);
    DS30 = K::DS30.ReadCount(ini);
    DS60 = K::DS60.ReadCount(ini);

    MinObjSizeSurface = D::MINOBJSIZESURFACE.ReadCount(ini);
    MinObjSize = D::MINOBJSIZE.ReadCount(ini);
    AngleTol = D::WINKELTOL.ReadCount(ini);
    DistTol = D::ABSTANDTOL.ReadCount(ini);
    GapDark = D::GDK.Read(ini);
    GapWhite = D::GDW.Read(ini);

    CalcMeasuringFrame(CurPixelPerInch);
    // DSIReference is the index of the 3-D reference chosen, no setting of
    // the file: it stays as chosen (every Preview reads the settings again,
    // and the dots of the next plate are judged against the same reference).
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
