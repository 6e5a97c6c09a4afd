// The recurring blocks of the capture completion on the main window's bitmaps.
#include "CaptureRecipes.h"
#include "MyFFT.h"
#include "Myimage.h"
#include "Paths.h"
#include "Profile.h"
#include "Runtime.h"
#include "Settings.h"
#include "main_CaptureSteps.h"

#include <QCheckBox>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace capture {

int TSeries::Ladder() const { return std::max(1, LadderLength(Steps)); }

TSeries SeriesOf(TFrmPreview &p, int Count, int von)
{
    TSeries s;
    s.Von = von;
    s.Count = std::clamp(Count, 0, 19);
    if (s.Count == 0) {
        // A single capture: its frame is the newest one, taken at the camera's shutter.
        s.Frames.push_back(&p.bmp_cam);
        s.Steps.push_back(std::clamp(p.myshutter, 0, 19));
        return s;
    }
    for (int i = 0; i < s.Count; ++i) {
        s.Frames.push_back(&p.bmpscan[i]);
        s.Steps.push_back(std::clamp(p.scam[i].Shutter, 0, 19));
    }
    return s;
}

void CopyArea(const TBitmap &src, int sx, int sy, int w, int h, TBitmap &dst, int dx, int dy)
{
    w = std::min({w, src.Width() - sx, dst.Width() - dx});
    h = std::min({h, src.Height() - sy, dst.Height() - dy});
    if (w <= 0 || h <= 0 || sx < 0 || sy < 0 || dx < 0 || dy < 0)
        return;
    for (int y = 0; y < h; ++y)
        std::memcpy(dst.ScanLine(dy + y) + 3 * dx, src.ScanLine(sy + y) + 3 * sx, size_t(3 * w));
}

void WindowW(TFrmMain &m, TBitmap &T)
{
    T.Assign(m.iBild);
    CopyArea(m.iBild, 128, 0, 1023, 1023, T, 0, 0);
    T.SetSize(1024, 1024);
    m.FFTBild.Assign(T);
}

void ResultR(TFrmMain &m)
{
    CopyArea(m.FFTBild, 0, 0, 1024, 1024, m.rBild, 0, 0);
    m.rBild.SetSize(1024, 1024);
    m.iBild.Assign(m.rBild);
}

void SharpenS(TFrmMain &m, double f)
{
    TBitmap T;
    WindowW(m, T);
    BrightnessContrast(T, T, 30, 1);
    BrightnessContrast(m.FFTBild, m.FFTBild, 35, 15);
    FFTPeakFilter(m.FFTBild, m.FFTBild, 1024, 0, f);
    BrightnessContrast(m.FFTBild, m.FFTBild, 30, 15);
    MultiplyWithFalloff(m.FFTBild, T, m.FFTBild, 4096);
    ResultR(m);
}

void HdrDensityH(TFrmMain &m, const TSeries &s, double scale, int weight)
{
    uint32_t Max = 0, Min = 0;
    double Slope = 0, Intercept = 0;
    // Each frame weighs by the step it was taken at: the merge walks a ladder
    // from frame 0's step, so only the frames that continue it take part.
    MergeExposures24(m.iBild, s.All(), 0, s.Steps[0], s.Ladder(), 0, weight, Max, Min, Slope, Intercept);
    m.rBild.Assign(m.iBild);
    HdrToDensityImage(m.iBild, m.rBild, scale, Max, Min, 1.0);
    m.rBild.Assign(m.iBild);
}

void DistortionD(TFrmMain &m)
{
    CorrectRadialDistortion(m.rBild, m.iBild, 1e-8);
    m.rBild.Assign(m.iBild);
}

void DistortionD2(TFrmMain &m)
{
    CorrectRadialDistortion(m.iBild, m.rBild, 1e-8);
    m.iBild.Assign(m.rBild);
}

QString ZeroFile(const TFrmMain &m, const QString &suffix)
{
    QString serial = GetPrivateProfileString(QStringLiteral("KAVR3"), QStringLiteral("SERIAL"), QStringLiteral("ND"),
                                             16, m.cf_inifile);
    // The serial number comes from a device file: it names a file in the program folder, never a path.
    const QString name = serial.left(15) + suffix;
    return plat::IsPlainName(name) ? m.HomeDir + QLatin1Char('/') + name : QString();
}

void ZeroZ(TFrmMain &m, const QString &file)
{
    if (!QFileInfo::exists(file))
        return;
    m.bBild.LoadFromFile(file);
    FlatFieldByReferenceLinear(m.iBild, m.bBild, m.rBild, 1.0, 0.0, 0.5, 180.0);
    m.iBild.Assign(m.rBild);
}

void SmoothAlternating(TBitmap &a, TBitmap &b, int n)
{
    for (int i = 0; i < n; ++i) {
        if (i % 2 == 0)
            Smooth3x3(a, b);
        else
            Smooth3x3(b, a);
    }
}

// The spectrum filter of Reflection type 7, also used by the QVD page's type 2.
void SpectrumSharpen7(TFrmMain &m, TBitmap &T)
{
    if (ImgSharpness > 0) {
        WindowW(m, T);
        Smooth3x3(m.FFTBild, T);
        Smooth3x3(T, m.FFTBild);
        BrightnessContrast(m.FFTBild, m.FFTBild, 15, 10);
        CopyArea(m.iBild, 128, 0, 1023, 1023, T, 0, 0);
        FFTPeakFilter(m.FFTBild, m.FFTBild, 1024, 0, ImgSharpness);
        BrightnessContrast(m.FFTBild, m.FFTBild, 10, 15);
        BrightnessContrast(T, T, 10, 0);
        MultiplyWithFalloff(m.FFTBild, T, m.FFTBild, 4096);
        T.Assign(m.FFTBild);
        Sharpen3x3(T, m.FFTBild);
        ResultR(m);
    } else {
        m.FFTBild.Assign(m.iBild);
    }
}

void SpectrumSmooth8(TFrmMain &m, TBitmap &T, bool sharpenPlain)
{
    if (ImgSharpness > 0) {
        SmoothAlternating(m.FFTBild, T, 6);
        BrightnessContrast(m.FFTBild, m.FFTBild, 20, 10);
        CopyArea(m.iBild, 128, 0, 1023, 1023, T, 0, 0);
        FFTPeakFilter(m.FFTBild, m.FFTBild, 1024, 0, ImgSharpness);
        BrightnessContrast(m.FFTBild, m.FFTBild, 25, 20);
        BrightnessContrast(T, T, 10, 5);
        MultiplyWithFalloff(m.FFTBild, T, m.FFTBild, 2048);
    } else {
        SmoothAlternating(m.FFTBild, T, 4);
        if (sharpenPlain) {
            Sharpen3x3(m.FFTBild, T);
            m.FFTBild.Assign(T);
        }
    }
}

int TagShutter(int t, const int *table, int builtIn, const TPlateTypeList &list, int count, const TPlatetype &work)
{
    // While the combo is empty (-1) the working record is the plate type.
    if (t >= 0 && t < builtIn)
        return table[t];
    if (t >= builtIn && t - builtIn < count)
        return list[size_t(t - builtIn)].Shutter;
    return work.Shutter;
}

void WriteTags(TFrmMain &m, TFrmPreview &p, TBitmap &image, int SCS, int Gain, int ptype, int gbr, int br, int ct,
               ImgTypes aType, int aColor, double ppi)
{
    if (p.DriverStatus != 1 && p.DriverStatus != 2)
        return;
    m.g_scs = uint8_t(SCS);
    m.g_gain = uint8_t(Gain);
    TFrmPreview::SetPPI(image, uint16_t(plat::RoundInt(ppi < 0 ? CurPixelPerInch : ppi)), m.g_scs, m.g_gain, uint8_t(ptype),
                        uint8_t(gbr), uint8_t(br), uint8_t(ct), 0, aType, aColor);
}

int IniInt(const TFrmMain &m, const char *section, const char *key, int def)
{
    return GetPrivateProfileInt(QLatin1String(section), QLatin1String(key), def, m.cf_inifile);
}

bool SettingsChecked(QCheckBox *TFrmSettings::*box)
{
    return FrmSettings && FrmSettings->*box && (FrmSettings->*box)->isChecked();
}

} // namespace capture
