// Capture completion of the Transmission and Reflection pages.
#include "Application.h"
#include "Controls.h"
#include "MyFFT.h"
#include "Myimage.h"
#include "PlateTables.h"
#include "Profile.h"
#include "Settings.h"
#include "main_CaptureSteps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>

namespace capture {

namespace {

// The Transmission page's exposure indicator: dark and bright ends of the
// whole-image histogram.
TColor IndicatorColour(int L)
{
    long dark = 0, bright = 0;
    for (int i = 0; i <= 25; ++i)
        dark += GlobalHist.Hist[i];
    for (int i = std::max(0, L - 25); i <= L && i < 257; ++i)
        bright += GlobalHist.Hist[i];
    if (dark == 0 && bright == 0)
        return clSilver;
    if (dark < 250)
        return clWhite;
    if (bright == 0)
        return clBlack;
    return clLime;
}

void SaveScanImages(TFrmMain &m, const TSeries &s)
{
    const QString dir = m.HomeDir + QStringLiteral("/SCANIMG");
    QDir().mkpath(dir);
    // Only the frames the series stored: a scratch file names the step it was taken at.
    for (int i = 0; i < s.Count; ++i)
        s.Frames[size_t(i)]->SaveToFile(dir + QStringLiteral("/Img") + QString::number(s.Steps[size_t(i)]) +
                                        QStringLiteral(".bmp"));
}

void HdrSharpened(TFrmMain &m)
{
    SharpenSoft(m.iBild, m.rBild);
    SharpenSoft(m.rBild, m.iBild);
    SharpenSoft(m.iBild, m.rBild);
    m.rBild.Assign(m.iBild);
    Smooth3x3(m.rBild, m.iBild);
    Smooth3x3(m.iBild, m.rBild);
    m.LastBmp[0] = &m.rBild;
    m.iBild.Assign(m.rBild);
}

void SetShapeColour(QLabel *shape, TColor c)
{
    shape->setProperty("BrushColor", uint(c));
    shape->setStyleSheet(QStringLiteral("background-color: #%1%2%3;")
                             .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
                             .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                             .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0')));
    shape->show();
}

} // namespace

void BrightnessAndEdges(TFrmMain &m, bool softFirst)
{
    const int br = m.TrBrBar->Position(), ct = m.TRContBar->Position(), edge = m.TREdgeBar->Position();
    if (br != 0 || ct != 0) {
        BrightnessContrast(m.iBild, m.rBild, br, ct);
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

void SetIndicator(TFrmMain &m, TColor c) { SetShapeColour(m.TRBRShape, c); }

void TransmissionPage(TFrmMain &m, TFrmPreview &p, const TSeries &s)
{
    const int t = m.PlateTypeTrans->currentIndex();
    const int kodak = IniInt(m, "KAVR3", "ISKODAKFILM", 0);
    const bool qr = m.isqrCode;
    if (qr) {
        m.QRSeriesCaptured();
    } else {
        if ((m.CapIndex != 0 && s.Count > 0) || (m.CapIndex == 0 && t == 4 && m.OverExposeBx->isChecked())) {
            HdrDensityH(m, s, 0.75, 0);
        } else if (m.TRHDRCbx->isChecked()) {
            SaveScanImages(m, s);
            for (size_t i = 0; i < s.Steps.size(); ++i)
                m.scam[i] = s.Steps[i];
            MergeExposuresHdr(m.iBild, m.rBild, s.All(), 1, int(s.Frames.size()), s.Steps);
            m.rBild.Assign(m.iBild);
            m.LastBmp[0] = &m.rBild;
            m.iBild.Assign(m.rBild);
        } else {
            m.rBild.Assign(p.bmp_cam);
            m.iBild.Assign(m.rBild);
            if (SettingsChecked(&TFrmSettings::UseZeroBx) || kodak != 0)
                ZeroZ(m, ZeroFile(m, QStringLiteral("_TRBKR.bmp")));
        }
        DistortionD(m);
        if (m.FFTBx->isChecked()) {
            m.rBild.Assign(m.iBild);
            SharpenS(m, 0.004);
        }
        BrightnessAndEdges(m, true);
        WriteTags(m, p, m.iBild,
                  TagShutter(t, TRShutterTable, 8, m.CTRPlateTypes, m.CTRPlateTypesCount, m.CTRPlate), Gain, t,
                  m.BRReflBar->Position() + 20, m.TrBrBar->Position() + 100, m.TRContBar->Position() + 30,
                  transmission, 0);
        m.DrawImg(m.iBild, 0);
        int L = 255, c = 0, d = 0;
        if (t == 5 && kodak != 0) {
            FillThresholdMap(kodak);
        } else if (m.SuSTbx->isChecked()) {
            CentreThreshold(m.iBild, 35, 0, 170, c, d, false, false, 256);
            L = std::max<int>(GlobalHist.MaxPos, 100);
        } else {
            AdaptiveThreshold(m.iBild, 35, 0, 170, c, d, false, false, 256);
        }
        SetIndicator(m, IndicatorColour(L));
    }
    m.CenterSB(m.TransScrollBox);
    m.Fokustestbtn->setEnabled(t == 4);
}

void ReflectionPage(TFrmMain &m, TFrmPreview &p, const TSeries &s)
{
    const int t = m.PlateTypeTrans->currentIndex();
    if (m.CaptureCtrl) {
        m.rBild.Assign(p.bmp_cam);
        m.iBild.Assign(m.rBild);
        DistortionD(m);
        return; // no filters, no tags, no drawing
    }
    const int weight = (m.BRSpin ? m.BRSpin->Value() : 0);
    const bool hdrc = m.TRHDRCbx->isChecked(), maxBR = m.OverExposeBx->isChecked();
    // Only the four-LED series finds per-channel thresholds; the tags say
    // so, as the 4Color page's do, instead of leaving picture bytes where the
    // analysis reads its split levels.
    bool thresholds = false;
    TBitmap T;
    if (m.CapIndex < 0 || t >= 12 || t < 0) {
        const int k = m.CapIndex < 0 ? -m.CapIndex - 1 : m.CapIndex;
        switch (k) {
        case 0:
            if (hdrc) {
                HdrDensityH(m, s, 0.75, 0);
                HdrSharpened(m);
            } else {
                m.iBild.Assign(p.bmp_cam);
                m.rBild.Assign(m.iBild);
            }
            break;
        case 1:
            HdrDensityH(m, s, 0.75, weight);
            DistortionD2(m);
            break;
        case 2:
            m.rBild.Assign(p.bmpscan[0]);
            CombineExposures(p.bmpscan[1], p.bmpscan[2], p.bmpscan[3], m.rBild);
            MetalPlateGray(m.rBild, m.iBild);
            Smooth3x3(m.iBild, m.rBild);
            Smooth3x3(m.rBild, m.iBild);
            Smooth3x3(m.iBild, m.rBild);
            Sharpen3x3(m.rBild, m.iBild);
            break;
        case 3:
            HdrDensityH(m, s, 1.2, weight);
            Smooth3x3(m.iBild, m.rBild);
            Smooth3x3(m.rBild, m.iBild);
            AdaptiveEdgeFilter(m.iBild, m.rBild, 1, 2.0, 0);
            m.iBild.Assign(m.rBild);
            break;
        default:
            break;
        }
        m.FFTBild.Assign(m.iBild);
        if (maxBR && ImgSharpness > 0)
            SharpenS(m, ImgSharpness);
    } else if (t <= 4) {
        if (maxBR || m.CapIndex == 1) {
            HdrDensityH(m, s, 0.75, 0);
            DistortionD2(m);
        } else if (hdrc) {
            HdrDensityH(m, s, 0.75, 0);
            HdrSharpened(m);
        } else if (m.CapIndex == 2) {
            uint8_t *th[3] = {&m.Thb, &m.THg, &m.THr};
            for (int c = 0; c < 3; ++c) {
                uint8_t mx = 0, mn = 0;
                int contrast = 0;
                Contrast5x5ByCount(p.bmpscan[c + 1], m.iBild, 128, 0, 1);
                *th[c] = uint8_t(ElastomerCorrect(m.iBild, m.rBild, 0, c, 120, mx, mn, contrast));
            }
            CombineByChannelDistance(p.bmpscan[0], m.rBild, m.iBild, (m.THr << 16) | (m.THg << 8) | m.Thb);
            thresholds = true;
        } else {
            // Mean of the four ring frames, grey.
            for (int y = 0; y < m.iBild.Height(); ++y) {
                uint8_t *d = m.iBild.ScanLine(y);
                const uint8_t *f[4];
                for (int i = 0; i < 4; ++i)
                    f[i] = p.bmpscan[i].ScanLine(std::min(y, p.bmpscan[i].Height() - 1));
                const int w = std::min(m.iBild.Width(), p.bmpscan[0].Width());
                for (int x = 0; x < w; ++x) {
                    const int g = (f[0][3 * x] + f[1][3 * x] + f[2][3 * x] + f[3][3 * x]) / 4;
                    d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = uint8_t(g);
                }
            }
            m.rBild.Assign(m.iBild);
            if (ImgSharpness > 0)
                SharpenS(m, ImgSharpness);
        }
    } else if (t == 9) {
        m.rBild.Assign(p.bmpscan[0]);
        CopyChannel(p.bmpscan[1], m.rBild, 1);
        CopyChannel(p.bmpscan[2], m.rBild, 2);
        BlendImages(p.bmpscan[3], m.rBild, m.iBild, 0.6, 0.6);
        Sharpen3x3(m.iBild, m.rBild);
        Smooth3x3(m.rBild, m.iBild);
        LocalPsnrImage(m.iBild, m.rBild, 1, 0);
        DivideByReference(m.iBild, m.rBild);
        BlendImages(m.iBild, m.rBild, m.iBild, 0.5, 0.5);
        Sharpen3x3(m.iBild, m.rBild);
        TGaussKernel2D K;
        std::vector<double> V;
        GaussKernel2D(K, 2, 2.0);
        GaussKernel1D(V, 255, 50.0);
        GaussBlur(m.rBild, m.iBild, K, V, 2, 0);
        BlendImages(m.iBild, p.bmpscan[3], m.iBild, 0.6, 0.4);
    } else if (t == 10) {
        HdrDensityH(m, s, 1.2, 0);
        AdaptiveEdgeFilter(m.iBild, m.rBild, 1, 2.0, 0);
        m.iBild.Assign(m.rBild);
    } else if (t == 7) {
        SpectrumSharpen7(m, T);
    } else if (t == 8) {
        const QString zero = ZeroFile(m, QStringLiteral("_REFBKR.bmp"));
        if (QFileInfo::exists(zero)) {
            T.LoadFromFile(zero);
            FlatFieldByReference(m.iBild, T, m.iBild, 0.55, 0.0);
        }
        WindowW(m, T);
        SpectrumSmooth8(m, T, true);
        ResultR(m);
    } else if (t == 11) {
        CurPixelPerInch = PixelPerInch;
        m.iBild.Assign(p.bmp_cam);
        m.rBild.Assign(m.iBild);
        const QString zero = ZeroFile(m, QStringLiteral("_REFBKR.bmp"));
        // A scratch bitmap of its own, so the host's frame store stays as captured.
        if (QFileInfo::exists(zero)) {
            T.LoadFromFile(zero);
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
        BrightnessAndEdges(m, false);
    } else if (t == 5 || t == 6) {
        WindowW(m, T);
        FFTBandFilter(m.FFTBild, m.FFTBild, 1024, 0, 200, 0, 0.0, true);
    }

    // The common tail.
    BrightnessAndEdges(m, false);
    if (m.FFTBx->isChecked()) {
        T.Assign(m.iBild);
        m.rBild.Assign(m.iBild);
        SharpenChannel(m.rBild, T, 0);
        LocalTextureImage(T, m.rBild, 1, 1);
        TGaussKernel2D K;
        std::vector<double> V;
        GaussKernel2D(K, 2, 2.0);
        GaussKernel1D(V, 255, 20.0);
        GaussBlur(m.rBild, T, K, V, 2, 0);
        m.iBild.Assign(T);
    }
    if (m.EdgeFilter->Position() > 0) {
        AdaptiveEdgeFilter(m.iBild, m.rBild, 1, m.CREFPlate.EDGE + 1, 0);
        m.iBild.Assign(m.rBild);
    }
    m.DrawImg(m.iBild, 1);
    WriteTags(m, p, m.iBild,
              TagShutter(t, ReflShutterTable, 12, m.CREFPlateTypes, m.CREFPlateTypesCount, m.CREFPlate), Gain, t,
              m.BRReflBar->Position() + 20, 100, 30, reflection, 0);
    if (p.DriverStatus == 1 || p.DriverStatus == 2) {
        if (thresholds)
            TFrmPreview::SetTHRGB(m.iBild, m.THr, m.THg, m.Thb);
        else
            TFrmPreview::SetTHRGB(m.iBild, 0, 0, 0);
    }
}

} // namespace capture
