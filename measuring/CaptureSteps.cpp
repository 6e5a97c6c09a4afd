#include "CaptureSteps.h"

#include "CaptureRecipes.h"
#include "MyFFT.h"
#include "Myimage.h"
#include "Paths.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace capture {

int TSeries::Ladder() const { return std::max(1, LadderLength(Steps)); }

TSeries SeriesFrom(TBitmap &cam, int camShutter, TBitmap *scan, const int *scanShutters, int Count, int von)
{
    TSeries s;
    s.Von = von;
    s.Count = std::clamp(Count, 0, 19);
    if (s.Count == 0) {
        // A single capture: its frame is the newest one, taken at the camera's shutter.
        s.Frames.push_back(&cam);
        s.Steps.push_back(std::clamp(camShutter, 0, 19));
        return s;
    }
    for (int i = 0; i < s.Count; ++i) {
        s.Frames.push_back(&scan[i]);
        s.Steps.push_back(std::clamp(scanShutters[i], 0, 19));
    }
    return s;
}

QString CaptureFormatRefusal(int Width, int Height)
{
    if (Width == 1280 && Height == 1024)
        return QString();
    return QStringLiteral("Not measured: the camera delivers pictures of %1 x %2 pixels, and the scale is "
                          "calibrated on pictures of 1280 x 1024.\nChoose the format 1280x1024 under Init Video "
                          "Source and capture again.")
        .arg(Width)
        .arg(Height);
}

bool CaptureFormatRefused(const TBitmap &Frame)
{
    return !CaptureFormatRefusal(Frame.Width(), Frame.Height()).isEmpty();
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

void TakeFftWindow(TMeasureState &m, TBitmap &T)
{
    T.Assign(m.iBild);
    CopyArea(m.iBild, 128, 0, 1023, 1023, T, 0, 0);
    T.SetSize(1024, 1024);
    m.FFTBild.Assign(T);
}

void FftWindowToPage(TMeasureState &m)
{
    CopyArea(m.FFTBild, 0, 0, 1024, 1024, m.rBild, 0, 0);
    m.rBild.SetSize(1024, 1024);
    m.iBild.Assign(m.rBild);
}

void SpectrumPeakSharpen(TMeasureState &m, double f)
{
    TBitmap T;
    TakeFftWindow(m, T);
    BrightnessContrast(T, T, 30, 1);
    BrightnessContrast(m.FFTBild, m.FFTBild, 35, 15);
    FFTPeakFilter(m.FFTBild, m.FFTBild, 1024, 0, f);
    BrightnessContrast(m.FFTBild, m.FFTBild, 30, 15);
    MultiplyWithFalloff(m.FFTBild, T, m.FFTBild, 4096);
    FftWindowToPage(m);
}

void MergeLadderToDensity(TMeasureState &m, const TSeries &s, double scale, int weight)
{
    uint32_t Max = 0, Min = 0;
    double Slope = 0, Intercept = 0;
    // Each frame weighs by the step it was taken at: the merge walks a ladder
    // from frame 0's step, so only the frames that continue it take part.
    const int n = s.Ladder();
    MergeExposures24(m.iBild, s.All(), 0, s.Steps[0], n, 0, weight, Max, Min, Slope, Intercept);
    m.rBild.Assign(m.iBild);
    HdrToDensityImage(m.iBild, m.rBild, scale, Max, Min, 1.0);
    // A pixel blown in every frame of the ladder, the shortest exposure
    // included, saw more light than any frame could hold: it is the
    // brightest there is, not the darkest (as a value beyond the scaled
    // maximum reads otherwise).
    if (n >= 1) {
        const int w = m.iBild.Width(), h = m.iBild.Height();
        for (int y = 0; y < h; ++y) {
            uint8_t *d = m.iBild.ScanLine(y);
            for (int x = 0; x < w; ++x) {
                bool blown = true;
                for (int i = 0; i < n && i < int(s.Frames.size()) && blown; ++i) {
                    const TBitmap &f = *s.Frames[size_t(i)];
                    blown = x < f.Width() && y < f.Height() && f.ScanLine(y)[3 * x] == 255;
                }
                if (blown)
                    d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = 255;
            }
        }
    }
    m.rBild.Assign(m.iBild);
}

void StraightenFromR(TMeasureState &m)
{
    CorrectRadialDistortion(m.rBild, m.iBild, 1e-8);
    m.rBild.Assign(m.iBild);
}

void StraightenFromI(TMeasureState &m)
{
    CorrectRadialDistortion(m.iBild, m.rBild, 1e-8);
    m.iBild.Assign(m.rBild);
}

QString ZeroFile(const QString &homeDir, const QString &serial, const QString &suffix)
{
    // The serial number comes from a device file: it names a file in the program folder, never a path.
    const QString name = serial.left(15) + suffix;
    return plat::IsPlainName(name) ? homeDir + QLatin1Char('/') + name : QString();
}

void FlatFieldByZeroFile(TMeasureState &m, const QString &file)
{
    if (file.isEmpty() || !QFileInfo::exists(file))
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

void SharpenThenSmoothMerged(TMeasureState &m)
{
    SharpenSoft(m.iBild, m.rBild);
    SharpenSoft(m.rBild, m.iBild);
    SharpenSoft(m.iBild, m.rBild);
    m.rBild.Assign(m.iBild);
    Smooth3x3(m.rBild, m.iBild);
    Smooth3x3(m.iBild, m.rBild);
    m.iBild.Assign(m.rBild);
}

namespace {

// The brightness and contrast of each pass of the peak filter, and the falloff.
struct TPeakPass {
    int before[2], after[2], window[2];
    int falloff;
};

// The smoothed window's spectrum peaks filtered by sharpness, multiplied
// back onto the window of iBild in T.
void PeakFilterOnWindow(TMeasureState &m, TBitmap &T, double sharpness, const TPeakPass &p)
{
    BrightnessContrast(m.FFTBild, m.FFTBild, p.before[0], p.before[1]);
    CopyArea(m.iBild, 128, 0, 1023, 1023, T, 0, 0);
    FFTPeakFilter(m.FFTBild, m.FFTBild, 1024, 0, sharpness);
    BrightnessContrast(m.FFTBild, m.FFTBild, p.after[0], p.after[1]);
    BrightnessContrast(T, T, p.window[0], p.window[1]);
    MultiplyWithFalloff(m.FFTBild, T, m.FFTBild, p.falloff);
}

} // namespace

void SpectrumFilterSharp(TMeasureState &m, TBitmap &T, double sharpness)
{
    if (sharpness > 0) {
        TakeFftWindow(m, T);
        Smooth3x3(m.FFTBild, T);
        Smooth3x3(T, m.FFTBild);
        PeakFilterOnWindow(m, T, sharpness, {{15, 10}, {10, 15}, {10, 0}, 4096});
        T.Assign(m.FFTBild);
        Sharpen3x3(T, m.FFTBild);
        FftWindowToPage(m);
    } else {
        m.FFTBild.Assign(m.iBild);
    }
}

void SpectrumFilterSmooth(TMeasureState &m, TBitmap &T, double sharpness, bool sharpenPlain)
{
    if (sharpness > 0) {
        SmoothAlternating(m.FFTBild, T, 6);
        PeakFilterOnWindow(m, T, sharpness, {{20, 10}, {25, 20}, {10, 5}, 2048});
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

void BrightnessAndEdges(TMeasureState &m, int brightness, int contrast, int edge, bool softFirst)
{
    if (brightness != 0 || contrast != 0) {
        BrightnessContrast(m.iBild, m.rBild, brightness, contrast);
        m.iBild.Assign(m.rBild);
    }
    if (edge > 0) {
        if (softFirst) {
            SharpenSoft(m.rBild, m.iBild);
            m.rBild.Assign(m.iBild);
            EnhanceEdges(m.iBild, m.rBild, edge, 0);
            m.iBild.Assign(m.rBild);
        } else {
            EnhanceEdges(m.iBild, m.rBild, edge, 0);
            Sharpen3x3(m.rBild, m.iBild);
        }
    }
}

} // namespace capture
