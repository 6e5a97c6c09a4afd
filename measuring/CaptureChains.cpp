/*
 * Turns a camera frame or an exposure series into the finished picture of each measuring page:
 * transmission, reflection, dot shape, colour, Morvane, QVD and hole. Each capture function picks
 * a chain of filters by plate type, channel, panel or recipe. The chains pass the picture back and
 * forth between iBild and rBild of the shared TMeasureState, each step reading one and writing the
 * other. The result is then tagged with the shutter, gain and type it was taken at through
 * WriteTags and handed to the host's Draw callback with the page's number. ReflectionFilterFor
 * decides the reflection chain before ReflectionCapture runs it, and some captures return an
 * exposure indicator colour judged from histogram counts.
 */
#include "CaptureChains.h"

#include "Analyze_Drivers.h"
#include "Analyze_Settings.h"
#include "MyFFT.h"
#include "Myimage.h"
#include "PlateTables.h"
#include "RGBCombine.h"
#include "Runtime.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace capture {

namespace {

// Calls the host's callback only when one is set; without it the picture is still processed and
// tagged, just not shown.
void Draw(const TCaptureInputs &in, TBitmap &image, int page)
{
    if (in.Draw)
        in.Draw(image, page);
}

// The page's tag shutter from its built-in table and its customised list.
int PageShutter(const TCaptureInputs &in, const int *table, int builtIn)
{
    // Without a customised list an empty one is passed, while in.Custom.Count is handed on as
    // given.
    static const TPlateTypeList none{};
    return TagShutter(in.PlateType, table, builtIn, in.Custom.List ? *in.Custom.List : none, in.Custom.Count,
                      in.Custom.Work);
}

// An empty folder saves nothing; mkpath makes any missing parents. Each file is named by its step,
// so step 7 gives Img7.bmp, and a later series at the same step overwrites it. Only the first
// s.Count frames are written, not every entry of Frames.
void SaveScanImages(const QString &dir, const TSeries &s)
{
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    // Only the frames the series stored: a scratch file names the step it was taken at.
    for (int i = 0; i < s.Count; ++i)
        s.Frames[size_t(i)]->SaveToFile(dir + QStringLiteral("/Img") + QString::number(s.Steps[size_t(i)]) +
                                        QStringLiteral(".bmp"));
}

// The checks run in order. Both counts zero gives silver before the white test is reached. Few
// dark pixels gives white: below 250 for transmission, none at all for holes. No bright pixels
// gives black, and anything else lime.
TColor IndicatorOf(long dark, long bright, bool whiteBelow250)
{
    if (dark == 0 && bright == 0)
        return clSilver;
    if (whiteBelow250 ? dark < 250 : dark == 0)
        return clWhite;
    if (bright == 0)
        return clBlack;
    return clLime;
}

// Sums the bins from..to inclusive. from is raised to 0 and indices stop below 257, so a negative
// start or a band past the end stays inside the array.
long HistSum(const THist &h, int from, int to)
{
    long n = 0;
    for (int i = std::max(0, from); i <= to && i < 257; ++i)
        n += h.Hist[i];
    return n;
}

// The 2-D kernel is fixed; only the sigma of the 255-entry 1-D kernel varies with the caller (50
// or 20 here).
void GaussSmoothed(const TBitmap &src, TBitmap &dst, double sigma1D)
{
    TGaussKernel2D K;
    std::vector<double> V;
    GaussKernel2D(K, 2, 2.0);
    GaussKernel1D(V, 255, sigma1D);
    GaussBlur(src, dst, K, V, 2, 0);
}

// The four ring frames' mean, grey, into iBild.
void MeanOfFourFrames(TMeasureState &m, const TBitmap *scan)
{
    // Each frame's row index is clamped to its last row, so a shorter frame repeats its bottom
    // line. The width is the smaller of iBild and the first frame. Only the first byte of each
    // pixel is averaged, with truncation (1+1+1+2 = 5, /4 = 1), and the grey goes into all three
    // bytes.
    for (int y = 0; y < m.iBild.Height(); ++y) {
        uint8_t *d = m.iBild.ScanLine(y);
        const uint8_t *f[4];
        for (int i = 0; i < 4; ++i)
            f[i] = scan[i].ScanLine(std::min(y, scan[i].Height() - 1));
        const int w = std::min(m.iBild.Width(), scan[0].Width());
        for (int x = 0; x < w; ++x) {
            const int g = (f[0][3 * x] + f[1][3 * x] + f[2][3 * x] + f[3][3 * x]) / 4;
            d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = uint8_t(g);
        }
    }
}

} // namespace

// Dark counts bins 0..25 and bright the 26 bins up to L. With L = 255 that is 230..255; with L =
// 100 it is 75..100.
TColor TransmissionIndicator(const THist &h, int L)
{
    return IndicatorOf(HistSum(h, 0, 25), HistSum(h, L - 25, L), true);
}

// Holes use a fixed bright band 230..255 and call the exposure white only when not one pixel falls
// in 0..25.
TColor HoleIndicator(const THist &h) { return IndicatorOf(HistSum(h, 0, 25), HistSum(h, 230, 255), false); }

// A closed camera leaves the picture untagged and g_scs/g_gain as the last tag set them. Values
// are cast to bytes, so a shutter or gain above 255 keeps only its low byte. A negative ppi takes
// the current scale, rounded to an integer.
void WriteTags(TMeasureState &m, const TCaptureInputs &in, TBitmap &image, int SCS, int Gain, int ptype, int gbr,
               int br, int ct, ImgTypes aType, int aColor, double ppi)
{
    if (!in.CameraOpen)
        return;
    m.g_scs = uint8_t(SCS);
    m.g_gain = uint8_t(Gain);
    CaptureTags::SetPPI(image, uint16_t(plat::RoundInt(ppi < 0 ? CurPixelPerInch : ppi)), m.g_scs, m.g_gain,
                        uint8_t(ptype), uint8_t(gbr), uint8_t(br), uint8_t(ct), 0, aType, aColor);
}

// Measures a fixed 640 x 480 window from (320, 256). The first HistThreshold run with 255 finds
// the bright level b; the second run is bounded by it and gives the threshold.
TFrameHistogram FrameHistogram(const TBitmap &frame)
{
    TFrameHistogram h;
    CalcHist(frame, h.Hist, Rect(320, 256, 320 + 640, 256 + 480), 0, 256);
    int f = 0, t = 0, d = 0, b = 0;
    HistThreshold(h.Hist, 255, f, t, d, b, 0);
    h.Bright = b;
    h.Threshold = HistThreshold(h.Hist, h.Bright, f, t, d, b, 0);
    return h;
}

// The counts the threshold calls return are dropped; the capture reads the tile histograms they
// leave afterwards.
void TransmissionThresholds(const TBitmap &Image, bool Centre)
{
    int c = 0, d = 0;
    if (Centre)
        CentreThreshold(Image, 35, 0, 170, c, d, false, false, 256);
    else
        AdaptiveThreshold(Image, 35, 0, 170, c, d, false, false, 256);
}

// Three ways to the picture. The ladder merge is used for a recipe capture with frames, or type 4
// with MaxBR at index 0. The HDR merge is used when HDRC is set. Otherwise the single frame is
// taken, flat-fielded when the zero or a Kodak film is used. All three are then straightened,
// optionally sharpened, adjusted, tagged, drawn and thresholded.
TCaptureOutcome TransmissionCapture(TMeasureState &m, const TCaptureInputs &in)
{
    TCaptureOutcome out;
    const int t = in.PlateType;
    const TSeries &s = in.Series;
    if ((m.CapIndex != 0 && s.Count > 0) || (m.CapIndex == 0 && t == 4 && in.MaxBR)) {
        MergeLadderToDensity(m, s, 0.75, 0);
    } else if (in.HDRC) {
        SaveScanImages(in.ScanDir, s);
        // At most 19 steps are kept, the size scam is filled to here.
        for (size_t i = 0; i < s.Steps.size() && i < 19; ++i)
            m.scam[i] = s.Steps[i];
        // After the merge both bitmaps end up holding the merged picture.
        MergeExposuresHdr(m.iBild, m.rBild, s.All(), 1, int(s.Frames.size()), s.Steps);
        m.rBild.Assign(m.iBild);
        m.iBild.Assign(m.rBild);
    } else {
        m.rBild.Assign(*in.Cam);
        m.iBild.Assign(m.rBild);
        if (in.UseZero || in.KodakFilm != 0)
            FlatFieldByZeroFile(m, in.ZeroTrans);
    }
    StraightenFromR(m);
    if (in.FFT) {
        m.rBild.Assign(m.iBild);
        SpectrumPeakSharpen(m, 0.004);
    }
    BrightnessAndEdges(m, in.Brightness, in.Contrast, in.Edge, true);
    // The tag offsets the settings by +20, +100 and +30, the same shape the other pages use.
    WriteTags(m, in, m.iBild, PageShutter(in, TRShutterTable, 8), in.Gain, t, in.ReflBrightness + 20,
              in.Brightness + 100, in.Contrast + 30, transmission, 0);
    Draw(in, m.iBild, 0);
    int L = 255;
    // Type 5 with a Kodak film takes its threshold map from the film setting instead of measuring
    // the picture.
    if (t == 5 && in.KodakFilm != 0) {
        FillThresholdMap(in.KodakFilm);
    } else {
        TransmissionThresholds(m.iBild, in.CentreThreshold);
        // The bright band follows the centre tile's peak but never below 100: a peak at 80 gives L
        // = 100 and a band 75..100.
        if (in.CentreThreshold)
            L = std::max<int>(TileHists[2][2].MaxPos, 100);
    }
    // The exposure indicator judges the middle tile of the map (its counts
    // are set for a tile), not the whole picture the histogram window shows.
    out.Indicator = TransmissionIndicator(TileHists[2][2], L);
    return out;
}

// Always yields a 1000 x 1000 picture. The side view comes from the transposition; the top view
// from the loop below.
void DotShapeWindow(const TBitmap &frame, bool topView, TBitmap &dst)
{
    dst.SetSize(1000, 1000);
    if (!topView) {
        TransposeSquare(frame, dst, Offset3DLed(), 0, 1000, false);
        return;
    }
    // The area x 140..1139, y 0..999 turned by 180 degrees.
    for (int y = 0; y < 1000; ++y) {
        const int sy = 999 - y;
        // Rows and columns beyond the source are skipped and keep whatever dst held. Destination x
        // = 0 reads source column 1139, and x = 999 reads column 140.
        if (sy >= frame.Height())
            continue;
        const uint8_t *s = frame.ScanLine(sy);
        uint8_t *d = dst.ScanLine(y);
        for (int x = 0; x < 1000; ++x) {
            const int sx = 1139 - x;
            if (sx < frame.Width())
                std::memcpy(d + 3 * x, s + 3 * sx, 3);
        }
    }
}

// The control capture wins over everything. A negative capIndex selects a recipe by -capIndex - 1,
// so -1 is recipe 0 and -3 is recipe 2 (metal). Types outside 0..11 also go by the recipe, using
// capIndex as it is.
TReflFilter ReflectionFilterFor(int plateType, int capIndex, bool ctrl, bool maxBR, bool hdrc)
{
    const int t = plateType;
    if (ctrl)
        return TReflFilter::CtrlPlain;
    // A recipe of its own (CapIndex below 0) and the customised types combine
    // the series by the recipe, not by the type.
    if (capIndex < 0 || t >= 12 || t < 0) {
        switch (capIndex < 0 ? -capIndex - 1 : capIndex) {
        case 0: return hdrc ? TReflFilter::RecipeMerged : TReflFilter::RecipeFrame;
        case 1: return TReflFilter::RecipeLadder;
        case 2: return TReflFilter::RecipeMetal;
        case 3: return TReflFilter::RecipeLadderEdges;
        default: return TReflFilter::RecipeNone;
        }
    }
    // For types 0..4 the order matters: MaxBR or index 1 picks the ladder before HDRC is looked
    // at, and HDRC before index 2.
    if (t <= 4) {
        if (maxBR || capIndex == 1)
            return TReflFilter::Ladder;
        if (hdrc)
            return TReflFilter::Merged;
        if (capIndex == 2)
            return TReflFilter::ChannelThresholds;
        return TReflFilter::MeanOfFour;
    }
    // Types 5 to 11; 11 falls to the default.
    switch (t) {
    case 5:
    case 6: return TReflFilter::BandFilter;
    case 7: return TReflFilter::SpectrumSharp;
    case 8: return TReflFilter::ZeroSpectrumSmooth;
    case 9: return TReflFilter::FusedChannels;
    case 10: return TReflFilter::LadderEdges;
    default: return TReflFilter::FlatFieldBlend;
    }
}

TCaptureOutcome ReflectionCapture(TMeasureState &m, const TCaptureInputs &in)
{
    TCaptureOutcome out;
    const int t = in.PlateType;
    const TSeries &s = in.Series;
    const TBitmap *scan = in.Scan;
    // Only the four-LED series finds per-channel thresholds; the tags say
    // so, as the 4Color page's do, instead of leaving picture bytes where the
    // analysis reads its split levels.
    bool thresholds = false;
    TBitmap T;
    const TReflFilter filter = ReflectionFilterFor(t, m.CapIndex, m.CaptureCtrl, in.MaxBR, in.HDRC);
    // The page shows its picture, tagged with the exposure and type it was
    // taken at, so that Analyse reads it as it reads any other.
    const auto drawAndTag = [&] {
        Draw(in, m.iBild, 1);
        WriteTags(m, in, m.iBild, PageShutter(in, ReflShutterTable, 12), in.Gain, t, in.ReflBrightness + 20, 100, 30,
                  reflection, 0);
        if (in.CameraOpen) {
            if (thresholds)
                CaptureTags::SetTHRGB(m.iBild, m.THr, m.THg, m.Thb);
            else
                CaptureTags::SetTHRGB(m.iBild, 0, 0, 0);
        }
    };
    switch (filter) {
    // Returns early, so none of the common tail below runs; rBild is left holding the final
    // picture.
    case TReflFilter::CtrlPlain:
        m.rBild.Assign(*in.Cam);
        m.iBild.Assign(m.rBild);
        StraightenFromR(m);
        // The plain frame: no filters, but drawn and tagged.
        drawAndTag();
        m.rBild.Assign(m.iBild);
        return out;
    case TReflFilter::RecipeFrame:
        m.iBild.Assign(*in.Cam);
        m.rBild.Assign(m.iBild);
        break;
    case TReflFilter::RecipeMerged:
    case TReflFilter::Merged:
        MergeLadderToDensity(m, s, 0.75, 0);
        SharpenThenSmoothMerged(m);
        // The merge leaves the Transmission page's redraw source on rBild.
        out.RedrawFromRBild = 0;
        break;
    case TReflFilter::RecipeLadder:
        MergeLadderToDensity(m, s, 0.75, in.HdrWeight);
        StraightenFromI(m);
        break;
    case TReflFilter::RecipeMetal:
        m.rBild.Assign(scan[0]);
        CombineExposures(scan[1], scan[2], scan[3], m.rBild);
        MetalPlateGray(m.rBild, m.iBild);
        Smooth3x3(m.iBild, m.rBild);
        Smooth3x3(m.rBild, m.iBild);
        Smooth3x3(m.iBild, m.rBild);
        Sharpen3x3(m.rBild, m.iBild);
        break;
    case TReflFilter::RecipeLadderEdges:
        MergeLadderToDensity(m, s, 1.2, in.HdrWeight);
        Smooth3x3(m.iBild, m.rBild);
        Smooth3x3(m.rBild, m.iBild);
        AdaptiveEdgeFilter(m.iBild, m.rBild, 1, 2.0, 0);
        m.iBild.Assign(m.rBild);
        break;
    case TReflFilter::RecipeNone:
        break;
    case TReflFilter::Ladder:
        MergeLadderToDensity(m, s, 0.75, 0);
        StraightenFromI(m);
        break;
    case TReflFilter::ChannelThresholds: {
        // The order b, g, r pairs scan[1] with Thb, scan[2] with THg and scan[3] with THr.
        uint8_t *th[3] = {&m.Thb, &m.THg, &m.THr};
        for (int c = 0; c < 3; ++c) {
            uint8_t mx = 0, mn = 0;
            int contrast = 0;
            Contrast5x5ByCount(scan[c + 1], m.iBild, 128, 0, 1);
            *th[c] = uint8_t(ElastomerCorrect(m.iBild, m.rBild, 0, c, 120, mx, mn, contrast));
        }
        // Packs the levels as r << 16 | g << 8 | b: THr 0x40, THg 0x20, Thb 0x10 give 0x402010.
        CombineByChannelDistance(scan[0], m.rBild, m.iBild, (m.THr << 16) | (m.THg << 8) | m.Thb);
        thresholds = true;
        break;
    }
    case TReflFilter::MeanOfFour:
        MeanOfFourFrames(m, scan);
        m.rBild.Assign(m.iBild);
        // A sharpness of zero or below leaves the mean picture unsharpened.
        if (in.Sharpness > 0)
            SpectrumPeakSharpen(m, in.Sharpness);
        break;
    case TReflFilter::FusedChannels:
        m.rBild.Assign(scan[0]);
        CopyChannel(scan[1], m.rBild, 1);
        CopyChannel(scan[2], m.rBild, 2);
        BlendImages(scan[3], m.rBild, m.iBild, 0.6, 0.6);
        Sharpen3x3(m.iBild, m.rBild);
        Smooth3x3(m.rBild, m.iBild);
        LocalPsnrImage(m.iBild, m.rBild, 1, 0);
        DivideByReference(m.iBild, m.rBild);
        BlendImages(m.iBild, m.rBild, m.iBild, 0.5, 0.5);
        Sharpen3x3(m.iBild, m.rBild);
        GaussSmoothed(m.rBild, m.iBild, 50.0);
        BlendImages(m.iBild, scan[3], m.iBild, 0.6, 0.4);
        break;
    case TReflFilter::LadderEdges:
        MergeLadderToDensity(m, s, 1.2, 0);
        AdaptiveEdgeFilter(m.iBild, m.rBild, 1, 2.0, 0);
        m.iBild.Assign(m.rBild);
        break;
    case TReflFilter::SpectrumSharp:
        SpectrumFilterSharp(m, T, in.Sharpness);
        break;
    case TReflFilter::ZeroSpectrumSmooth:
        // Without a zero file, or when it is missing, the spectrum filter works on the picture
        // without flat-fielding.
        if (!in.ZeroRefl.isEmpty() && QFileInfo::exists(in.ZeroRefl)) {
            T.LoadFromFile(in.ZeroRefl);
            FlatFieldByReference(m.iBild, T, m.iBild, 0.55, 0.0);
        }
        TakeFftWindow(m, T);
        SpectrumFilterSmooth(m, T, in.Sharpness, true);
        FftWindowToPage(m);
        break;
    case TReflFilter::FlatFieldBlend:
        // Resets the current scale to the nominal one before the distortion correction.
        CurPixelPerInch = PixelPerInch;
        m.iBild.Assign(*in.Cam);
        m.rBild.Assign(m.iBild);
        // A scratch bitmap of its own, so the host's frame store stays as captured.
        if (!in.ZeroRefl.isEmpty() && QFileInfo::exists(in.ZeroRefl)) {
            T.LoadFromFile(in.ZeroRefl);
            FlatFieldByReference(m.iBild, T, m.iBild, 0.55, 0.0);
        }
        CorrectRadialDistortion(m.iBild, m.rBild, 1e-8);
        m.iBild.Assign(m.rBild);
        T.Assign(m.iBild);
        BrightnessContrast(m.iBild, m.rBild, -60, 40);
        BlendImages(T, m.rBild, m.iBild, 0.3, 0.7);
        MaxFilter3x3(m.iBild, m.rBild);
        Smooth3x3(m.rBild, m.iBild);
        Smooth3x3(m.iBild, m.rBild);
        Smooth3x3(m.rBild, m.iBild);
        Sharpen3x3(m.iBild, m.rBild);
        m.iBild.Assign(m.rBild);
        BrightnessAndEdges(m, in.Brightness, in.Contrast, in.Edge, false);
        break;
    case TReflFilter::BandFilter:
        TakeFftWindow(m, T);
        FFTBandFilter(m.FFTBild, m.FFTBild, 1024, 0, 200, 0, 0.0, true);
        break;
    }
    // For every recipe chain, the finished picture is also copied into FFTBild.
    switch (filter) {
    case TReflFilter::RecipeFrame:
    case TReflFilter::RecipeMerged:
    case TReflFilter::RecipeLadder:
    case TReflFilter::RecipeMetal:
    case TReflFilter::RecipeLadderEdges:
    case TReflFilter::RecipeNone:
        // The recipes keep the page image as the spectrum window's source.
        m.FFTBild.Assign(m.iBild);
        // Spectrum sharpening in the recipes needs both MaxBR and a positive sharpness.
        if (in.MaxBR && in.Sharpness > 0)
            SpectrumPeakSharpen(m, in.Sharpness);
        break;
    default:
        break;
    }

    // The common tail.
    BrightnessAndEdges(m, in.Brightness, in.Contrast, in.Edge, false);
    // With FFT on, the picture is sharpened, turned into a texture image and smoothed with sigma
    // 20; the result replaces iBild.
    if (in.FFT) {
        T.Assign(m.iBild);
        m.rBild.Assign(m.iBild);
        SharpenChannel(m.rBild, T, 0);
        LocalTextureImage(T, m.rBild, 1, 1);
        GaussSmoothed(m.rBild, T, 20.0);
        m.iBild.Assign(T);
    }
    // in.EdgeFilter only switches the pass on; its strength comes from the customised EDGE setting
    // plus one.
    if (in.EdgeFilter > 0) {
        AdaptiveEdgeFilter(m.iBild, m.rBild, 1, in.Custom.Work.EDGE + 1, 0);
        m.iBild.Assign(m.rBild);
    }
    drawAndTag();
    return out;
}

TCaptureOutcome DotShapeCapture(TMeasureState &m, const TCaptureInputs &in)
{
    TCaptureOutcome out;
    const int t = in.PlateType;
    const TSeries &s = in.Series;
    // Both views are measured at the 3-D scale: a picture loaded before
    // (at its own scale) no longer sets it.
    CurPixelPerInch3D = PixelPerInch3D;
    // A flap reading '1' takes the top view from the live frame, or from the HDR merge when HDRC
    // is set.
    if (in.Flap == QLatin1Char('1')) {
        const TBitmap *src = in.Cam;
        TBitmap merged, work;
        if (in.HDRC) {
            // Each frame weighs by the step it was taken at; a scratch bitmap
            // takes the intermediate passes, so no stored frame is overwritten.
            MergeExposuresHdr(merged, work, s.All(), 1, int(s.Frames.size()), s.Steps);
            src = &merged;
        }
        DotShapeWindow(*src, true, m.ibild3D);
        m.rBild3D.Assign(m.ibild3D);
    } else {
        // The side view is the 1000 x 1000 square the transposition fills:
        // no rows of an earlier, larger image stay below it.
        if (in.HDRC && t != 6 && s.Count > 1) {
            int n = s.Ladder();
            // Keeps the ladder within the 19 steps: a start at 15 with 6 steps is cut to 4.
            if (s.Steps[0] + n > 19)
                n = 19 - s.Steps[0];
            uint32_t Max = 0, Min = 0;
            double Slope = 0, Intercept = 0;
            MergeExposures24(m.rBild, s.All(), 0, s.Steps[0], n, 0, in.HdrWeight, Max, Min, Slope, Intercept);
            // The status reads start:count[min..max], e.g. 15:4[..] with the merge's range.
            out.LadderStatus = QString::number(s.Steps[0]) + QLatin1Char(':') + QString::number(n) +
                               QLatin1Char('[') + QString::number(Min) + QStringLiteral("..") +
                               QString::number(Max) + QLatin1Char(']');
            TBitmap T;
            T.Assign(m.rBild);
            HdrToDensityImageRowCorrected(m.rBild, T, 1.2, Max, Min, 1.0, Slope);
            m.ibild3D.SetSize(1000, 1000);
            TransposeSquare(m.rBild, m.ibild3D, Offset3DLed(), 0, 1000, false);
            m.rBild3D.Assign(m.ibild3D);
            SharpenMultiScale(m.rBild3D, m.ibild3D);
            m.rBild3D.Assign(m.ibild3D);
        } else if (t == 6 && in.UCAngle != 0) {
            const int pos = in.TopViewPos;
            TBitmap *all[19];
            for (int i = 0; i < 19; ++i)
                all[i] = &in.Scan[i];
            BlendExposuresToLevel(m.rBild, TBitmapSeries(all, 19), Rect(200, pos - 100, 800, pos + 100), 6, 100);
            m.rBild3D.SetSize(m.rBild.Width(), m.rBild.Height());
            // Blanks the target first, so the transposition leaves no earlier content outside the
            // square it fills.
            for (int y = 0; y < m.rBild3D.Height(); ++y)
                std::memset(m.rBild3D.ScanLine(y), 0, size_t(3 * m.rBild3D.Width()));
            TransposeSquare(m.rBild, m.rBild3D, Offset3DLed(), 0, 1000, false);
            m.rBild3D.SetSize(1000, 1000);
            m.ibild3D.Assign(m.rBild3D);
            // Rotates about the square's centre; the angle is given in degrees and converted to
            // radians.
            RotateImage(m.rBild3D, m.ibild3D, 500, 500, in.UCAngle * std::numbers::pi / 180, 0);
            m.rBild3D.Assign(m.ibild3D);
        } else {
            DotShapeWindow(*in.Cam, false, m.ibild3D);
            m.rBild3D.Assign(m.ibild3D);
            Smooth5x5(m.ibild3D, m.rBild3D);
            Sharpen3x3(m.rBild3D, m.ibild3D);
            // Types below 5 get a second smoothing and sharpening pass.
            if (t < 5) {
                Smooth5x5(m.ibild3D, m.rBild3D);
                Sharpen3x3(m.rBild3D, m.ibild3D);
            }
            m.rBild3D.Assign(m.ibild3D);
        }
    }
    // Only types 0..6 add their table's gain offset; other types are tagged with the plain 3-D
    // gain.
    const bool builtIn = t >= 0 && t <= 6;
    // The tag carries the scale the picture is measured at, so loading it back restores it.
    const double ppi = PixelPerInch3D;
    WriteTags(m, in, m.ibild3D, PageShutter(in, D3ShutterTable, 7),
              builtIn ? D3GainOffsetTable[t] + in.D3Gain : in.D3Gain, t, in.Brightness3D + 20, 100, 30,
              in.UCAngle != 0 && t == 6 ? ucimg : shapeimg, 0, ppi);
    Draw(in, m.ibild3D, 2);
    int c = 0, d = 0;
    // The 3-D threshold is the only call here passing true in that flag position.
    AdaptiveThreshold(m.ibild3D, 35, 0, 170, c, d, true, false, 256);
    return out;
}

TCaptureOutcome ColorCapture(TMeasureState &m, const TCaptureInputs &in)
{
    TCaptureOutcome out;
    const int t = in.PlateType;
    // The channel is kept within 0..9, the range the channel tables are indexed by.
    const int c = std::clamp(in.Channel, 0, 9);
    const TSeries &s = in.Series;
    // The threshold tag records the channel of this capture, whichever way
    // it was taken, never what an earlier capture left.
    RGBChannelFlags(c, m.THr, m.THg, m.Thb);
    // Type 2 always takes the single frame and smooths it, whatever the channel.
    if (t == 2) {
        m.rBild.Assign(*in.Cam);
        m.iBild.Assign(m.rBild);
        SharpenSoft(m.iBild, m.rBild);
        Smooth3x3(m.rBild, m.iBild);
        Smooth3x3(m.iBild, m.rBild);
        Smooth3x3(m.rBild, m.iBild);
        // The mottle measures this picture, as on the other print types.
        m.mBild.Assign(m.iBild);
    } else if (c <= 5 || (c == 7 && !in.UseWhiteLed)) {
        CombineRGBSeries(in.Scan, m.bRGBBild, t, m.iBild, m.rBild);
        m.MyColor = uint8_t(c);
        m.mBild.Assign(m.iBild);
    } else {
        CurPixelPerInch = PixelPerInch;
        CorrectRadialDistortion(*in.Cam, m.iBild, 1e-8);
        m.rBild.Assign(m.iBild);
        m.mBild.Assign(m.rBild);
        if (c == 6) {
            if (in.UsePrintZero) {
                FlatFieldByZeroFile(m, in.ZeroTrans);
            } else {
                uint32_t Max = 0, Min = 0;
                double Slope = 0, Intercept = 0;
                // Reads s.Steps[0], so the series must hold at least one step.
                MergeExposures24(m.iBild, s.All(), 0, s.Steps[0], s.Ladder(), 0, 0, Max, Min, Slope, Intercept);
                m.rBild.Assign(m.iBild);
                HdrToGray(m.iBild, m.rBild, 255.0, Max, Min);
                m.rBild.Assign(m.iBild);
            }
            m.mBild.Assign(m.iBild);
        } else if (c == 7) {
            if (!in.ZeroRefl.isEmpty() && QFileInfo::exists(in.ZeroRefl)) {
                FlatFieldByZeroFile(m, in.ZeroRefl);
                m.mBild.Assign(m.iBild);
            }
        }
    }
    Draw(in, m.iBild, 3);
    // Types 0..3 take the print table plus the channel's shutter addition; other types take the
    // page shutter with four built-in types.
    const int scs = t >= 0 && t <= 3 ? PrintShutterTable[t] + ChannelShutterAdd[c] : PageShutter(in, PrintShutterTable, 4);
    // Only channels 0..2 add their own gain offset. For channel 1 the gain is ChannelGainAdd[1] +
    // RGBGain + RGBGainOffset[1].
    const int gain = ChannelGainAdd[c] + in.RGBGain + (c <= 2 ? in.RGBGainOffset[c] : 0);
    WriteTags(m, in, m.iBild, scs, gain, t, in.ReflBrightness + 20, 100, 30, colorprint, c);
    // Every tagged colour picture records this capture's channel flags, set at the start.
    if (in.CameraOpen)
        CaptureTags::SetTHRGB(m.iBild, m.THr, m.THg, m.Thb);
    return out;
}

TCaptureOutcome MorvaneCapture(TMeasureState &m, const TCaptureInputs &in)
{
    TCaptureOutcome out;
    const int t = in.PlateType;
    const int panel = in.MVActivePanel;
    const TSeries &s = in.Series;
    // Panels 0..2 are handled as a transmission capture. Panel 3 stores the HDR merge as the
    // horizontal line and panel 4 as the vertical one. Other panels leave everything unchanged and
    // return the default outcome.
    if (panel <= 2) {
        m.rBild.Assign(*in.Cam);
        m.iBild.Assign(m.rBild);
        if (in.UseZero || in.KodakFilm != 0)
            FlatFieldByZeroFile(m, in.ZeroTrans);
        StraightenFromR(m);
        WriteTags(m, in, m.iBild, PageShutter(in, TRShutterTable, 8), in.Gain, t, in.ReflBrightness + 20,
                  in.Brightness + 100, in.Contrast + 30, transmission, 0);
        Draw(in, m.iBild, 5);
        int c = 0, d = 0;
        AdaptiveThreshold(m.iBild, 35, 0, 170, c, d, false, false, 256);
    } else if (panel <= 4) {
        MergeExposuresHdr(m.iBild, m.rBild, s.All(), 1, int(s.Frames.size()), s.Steps);
        m.rBild.Assign(m.iBild);
        m.iBild.Assign(m.rBild);
        Draw(in, m.iBild, 5);
        (panel == 3 ? m.MVLineH : m.MVLineV).Assign(m.iBild);
        out.MorvaneLine = panel;
    }
    return out;
}

TCaptureOutcome QVDCapture(TMeasureState &m, const TCaptureInputs &in)
{
    TCaptureOutcome out;
    const int t = in.PlateType;
    // iBild starts as the frame, so types outside 0..2 without control are tagged as captured.
    m.iBild.Assign(*in.Cam);
    TBitmap T;
    if (m.CaptureCtrl) {
        m.rBild.Assign(*in.Cam);
        m.iBild.Assign(m.rBild);
        StraightenFromR(m);
    } else if (t == 0) {
        TakeFftWindow(m, T);
        FFTBandFilter(m.FFTBild, m.FFTBild, 1024, 0, 200, 0, 0.0, true);
    } else if (t == 1) {
        TakeFftWindow(m, T);
        SpectrumFilterSmooth(m, T, in.Sharpness, false);
        FftWindowToPage(m);
    } else if (t == 2) {
        SpectrumFilterSharp(m, T, in.Sharpness);
    }
    // Types outside 0..2 are tagged with a shutter of 0.
    WriteTags(m, in, m.iBild, t >= 0 && t <= 2 ? QVDShutterTable[t] : 0, in.Gain, t, in.ReflBrightness + 20, 100,
              30, reflection, 0);
    Draw(in, m.iBild, 4);
    return out;
}

TCaptureOutcome HoleCapture(TMeasureState &m, const TCaptureInputs &in)
{
    TCaptureOutcome out;
    const int t = in.PlateType;
    m.rBild.Assign(*in.Cam);
    m.iBild.Assign(m.rBild);
    StraightenFromR(m);
    BrightnessAndEdges(m, in.Brightness, in.Contrast, in.Edge, false);
    WriteTags(m, in, m.iBild, PageShutter(in, TRShutterTable, 8), in.Gain, t, in.ReflBrightness + 20,
              in.Brightness + 100, in.Contrast + 30, hole, 0);
    Draw(in, m.iBild, 6);
    int f = 0;
    // The global threshold fills the map, and its histogram also gives the hole indicator.
    CalcGlobalThreshold(m.iBild, 0, f);
    FillThresholdMap(GlobalHist.TH);
    out.Indicator = HoleIndicator(GlobalHist);
    AnalyseBiggestDot(m.iBild, m.rBild, in.Bar);
    // Draws the biggest-dot result on the same page, replacing the picture drawn just before.
    Draw(in, m.rBild, 6);
    return out;
}

} // namespace capture
