// Capture completion of the Dot Shape, 4Color, Morvane, QVD and Hole pages,
// and the synchronous metal-plate capture.
#include "Analyze_Drivers.h"
#include "Analyze_Settings.h"
#include "Controls.h"
#include "MyFFT.h"
#include "Myimage.h"
#include "PlateTables.h"
#include "ProgressBar.h"
#include "RS.h"
#include "Runtime.h"
#include "RGBSeries.h"
#include "Settings.h"
#include "main_CaptureSteps.h"

#include <QComboBox>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>

#include <cmath>
#include <numbers>

namespace capture {

namespace {

// The 1000 x 1000 area x 140..1139, y 0..999 of the frame, turned by 180 degrees.
void TurnedCrop(const TBitmap &src, TBitmap &dst)
{
    dst.SetSize(1000, 1000);
    for (int y = 0; y < 1000; ++y) {
        const int sy = 999 - y;
        if (sy >= src.Height())
            continue;
        const uint8_t *s = src.ScanLine(sy);
        uint8_t *d = dst.ScanLine(y);
        for (int x = 0; x < 1000; ++x) {
            const int sx = 1139 - x;
            if (sx < src.Width())
                std::memcpy(d + 3 * x, s + 3 * sx, 3);
        }
    }
}

TColor HoleIndicator()
{
    long dark = 0, bright = 0;
    for (int i = 0; i <= 25; ++i)
        dark += GlobalHist.Hist[i];
    for (int i = 230; i <= 255; ++i)
        bright += GlobalHist.Hist[i];
    if (dark == 0 && bright == 0)
        return clSilver;
    if (dark == 0)
        return clWhite;
    if (bright == 0)
        return clBlack;
    return clLime;
}

} // namespace

void DotShapePage(TFrmMain &m, TFrmPreview &p, TSeries &s)
{
    const int t = m.PlateType3DCombo->currentIndex();
    const QChar flap = FrmRS ? FrmRS->ReadKlappe() : QLatin1Char('1');
    const bool hdrc = m.ContrastCBX->isChecked();
    bool sideView = false;
    if (flap == QLatin1Char('1')) {
        m.ShapeView = false;
        const TBitmap *src = &p.bmp_cam;
        TBitmap merged, work;
        if (hdrc) {
            // Each frame weighs by the step it was taken at; a scratch bitmap
            // takes the intermediate passes, so no stored frame is overwritten.
            MergeExposuresHdr(merged, work, s.All(), 1, int(s.Frames.size()), s.Steps);
            src = &merged;
        }
        TurnedCrop(*src, m.ibild3D);
        m.rBild3D.Assign(m.ibild3D);
    } else {
        // The side view is the 1000 x 1000 square the transposition fills:
        // no rows of an earlier, larger image stay below it.
        sideView = true;
        m.ShapeView = true;
        CurPixelPerInch3D = PixelPerInch3D;
        if (hdrc && t != 6 && s.Count > 1) {
            int n = s.Ladder();
            if (s.Steps[0] + n > 19)
                n = 19 - s.Steps[0];
            uint32_t Max = 0, Min = 0;
            double Slope = 0, Intercept = 0;
            MergeExposures24(m.rBild, s.All(), 0, s.Steps[0], n, 0, (m.BRSpin ? m.BRSpin->Value() : 0), Max, Min, Slope,
                             Intercept);
            m.SetStatusPanel(11, QString::number(s.Steps[0]) + QLatin1Char(':') + QString::number(n) +
                                     QLatin1Char('[') + QString::number(Min) + QStringLiteral("..") +
                                     QString::number(Max) + QLatin1Char(']'));
            TBitmap T;
            T.Assign(m.rBild);
            HdrToDensityImageRowCorrected(m.rBild, T, 1.2, Max, Min, 1.0, Slope);
            m.ibild3D.SetSize(1000, 1000);
            TransposeSquare(m.rBild, m.ibild3D, Offset3DLed(), 0, 1000, false);
            m.rBild3D.Assign(m.ibild3D);
            SharpenMultiScale(m.rBild3D, m.ibild3D);
            m.rBild3D.Assign(m.ibild3D);
        } else if (t == 6 && m.UCAngle != 0) {
            const int pos = IniInt(m, "UNDERCUT", "TOPVIEWPOS", 550);
            TBitmap *all[19];
            for (int i = 0; i < 19; ++i)
                all[i] = &p.bmpscan[i];
            BlendExposuresToLevel(m.rBild, TBitmapSeries(all, 19), Rect(200, pos - 100, 800, pos + 100), 6, 100);
            m.rBild3D.SetSize(m.rBild.Width(), m.rBild.Height());
            for (int y = 0; y < m.rBild3D.Height(); ++y)
                std::memset(m.rBild3D.ScanLine(y), 0, size_t(3 * m.rBild3D.Width()));
            TransposeSquare(m.rBild, m.rBild3D, Offset3DLed(), 0, 1000, false);
            m.rBild3D.SetSize(1000, 1000);
            m.ibild3D.Assign(m.rBild3D);
            RotateImage(m.rBild3D, m.ibild3D, 500, 500, m.UCAngle * std::numbers::pi / 180, 0);
            m.rBild3D.Assign(m.ibild3D);
        } else {
            m.ibild3D.SetSize(1000, 1000);
            TransposeSquare(p.bmp_cam, m.ibild3D, Offset3DLed(), 0, 1000, false);
            m.rBild3D.Assign(m.ibild3D);
            Smooth5x5(m.ibild3D, m.rBild3D);
            Sharpen3x3(m.rBild3D, m.ibild3D);
            if (t < 5) {
                Smooth5x5(m.ibild3D, m.rBild3D);
                Sharpen3x3(m.rBild3D, m.ibild3D);
            }
            m.rBild3D.Assign(m.ibild3D);
        }
    }
    const bool builtIn = t >= 0 && t <= 6;
    // A side view is at the 3-D scale; its tag carries that scale, so loading it back restores it.
    const double ppi = sideView ? PixelPerInch3D : CurPixelPerInch;
    WriteTags(m, p, m.ibild3D, TagShutter(t, D3ShutterTable, 7, m.CDSPlateTypes, m.CDSPlateTypesCount, m.CDSPlate),
              builtIn ? D3GainOffsetTable[t] + D3Gain : D3Gain, t, m.BR3DTrack->Position() + 20, 100, 30,
              m.UCAngle != 0 && t == 6 ? ucimg : shapeimg, 0, ppi);
    m.DrawImg(m.ibild3D, 2);
    int c = 0, d = 0;
    AdaptiveThreshold(m.ibild3D, 35, 0, 170, c, d, true, false, 256);
    m.CenterSB(m.DotShapeScrollbox);
    if (m.IndexRefList->currentText().isEmpty())
        m.QuerSchnImg->hide();
}

void ColorPage(TFrmMain &m, TFrmPreview &p, const TSeries &s)
{
    const int t = m.PlateTypeTrans->currentIndex();
    const int c = std::clamp(m.RGBGroup->currentIndex(), 0, 9);
    const bool whiteLed = IniInt(m, "KAVR3", "USEWHITELED", 0) != 0;
    m.SetRGBDefaultLED();
    if (t == 2) {
        m.rBild.Assign(p.bmp_cam);
        m.iBild.Assign(m.rBild);
        SharpenSoft(m.iBild, m.rBild);
        Smooth3x3(m.rBild, m.iBild);
        Smooth3x3(m.iBild, m.rBild);
        Smooth3x3(m.rBild, m.iBild);
    } else if (c <= 5 || (c == 7 && !whiteLed)) {
        RGBChannelFlags(c, m.THr, m.THg, m.Thb);
        CombineRGBSeries(p.bmpscan, m.bRGBBild, t, m.iBild, m.rBild);
        m.MyColor = uint8_t(c);
        m.mBild.Assign(m.iBild);
    } else {
        CurPixelPerInch = PixelPerInch;
        CorrectRadialDistortion(p.bmp_cam, m.iBild, 1e-8);
        m.rBild.Assign(m.iBild);
        m.mBild.Assign(m.rBild);
        if (c == 6) {
            if (SettingsChecked(&TFrmSettings::UsePrintZeroBx)) {
                ZeroZ(m, ZeroFile(m, QStringLiteral("_TRBKR.bmp")));
            } else {
                uint32_t Max = 0, Min = 0;
                double Slope = 0, Intercept = 0;
                MergeExposures24(m.iBild, s.All(), 0, s.Steps[0], s.Ladder(), 0, 0, Max, Min, Slope, Intercept);
                m.rBild.Assign(m.iBild);
                HdrToGray(m.iBild, m.rBild, 255.0, Max, Min);
                m.rBild.Assign(m.iBild);
            }
            m.mBild.Assign(m.iBild);
        } else if (c == 7) {
            const QString zero = ZeroFile(m, QStringLiteral("_REFBKR.bmp"));
            if (QFileInfo::exists(zero)) {
                ZeroZ(m, zero);
                m.mBild.Assign(m.iBild);
            }
        }
    }
    m.DrawImg(m.iBild, 3);
    const int scs = t >= 0 && t <= 3 ? PrintShutterTable[t] + ChannelShutterAdd[c]
                                     : TagShutter(t, PrintShutterTable, 4, m.CDPPlateTypes, m.CDPPlateTypesCount,
                                                 m.CDPPlate);
    const int gain = ChannelGainAdd[c] + RGBGain + (c <= 2 ? RGBGainOffset[c] : 0);
    WriteTags(m, p, m.iBild, scs, gain, t, m.BRReflBar->Position() + 20, 100, 30, colorprint, c);
    if (p.DriverStatus == 1 || p.DriverStatus == 2)
        TFrmPreview::SetTHRGB(m.iBild, m.THr, m.THg, m.Thb);
}

void MorvanePage(TFrmMain &m, TFrmPreview &p, const TSeries &s)
{
    const int t = m.PlateTypeTrans->currentIndex();
    const int panel = m.MVActivePanel;
    if (panel <= 2) {
        m.rBild.Assign(p.bmp_cam);
        m.iBild.Assign(m.rBild);
        if (SettingsChecked(&TFrmSettings::UseZeroBx) || IniInt(m, "KAVR3", "ISKODAKFILM", 0) != 0)
            ZeroZ(m, ZeroFile(m, QStringLiteral("_TRBKR.bmp")));
        DistortionD(m);
        WriteTags(m, p, m.iBild, TagShutter(t, TRShutterTable, 8, m.CTRPlateTypes, m.CTRPlateTypesCount, m.CTRPlate),
                  Gain, t, m.BRReflBar->Position() + 20, m.TrBrBar->Position() + 100, m.TRContBar->Position() + 30,
                  transmission, 0);
        m.DrawImg(m.iBild, 5);
        int c = 0, d = 0;
        AdaptiveThreshold(m.iBild, 35, 0, 170, c, d, false, false, 256);
    } else if (panel <= 4) {
        MergeExposuresHdr(m.iBild, m.rBild, s.All(), 1, int(s.Frames.size()), s.Steps);
        m.rBild.Assign(m.iBild);
        m.LastBmp[5] = &m.rBild;
        m.iBild.Assign(m.rBild);
        m.DrawImg(m.iBild, 5);
        (panel == 3 ? m.MVLineH : m.MVLineV).Assign(m.iBild);
        m.MVMeasured[panel] = true;
        ++m.MVActivePanel;
        m.RedrawMVActivePanel();
    }
    m.CenterSB(m.MVScrollBox);
}

void QVDPage(TFrmMain &m, TFrmPreview &p)
{
    const int t = m.PlateTypeTrans->currentIndex();
    m.iBild.Assign(p.bmp_cam);
    TBitmap T;
    if (m.CaptureCtrl) {
        m.rBild.Assign(p.bmp_cam);
        m.iBild.Assign(m.rBild);
        DistortionD(m);
    } else if (t == 0) {
        WindowW(m, T);
        FFTBandFilter(m.FFTBild, m.FFTBild, 1024, 0, 200, 0, 0.0, true);
    } else if (t == 1) {
        WindowW(m, T);
        SpectrumSmooth8(m, T, false);
        ResultR(m);
    } else if (t == 2) {
        SpectrumSharpen7(m, T);
    }
    WriteTags(m, p, m.iBild, t >= 0 && t <= 2 ? QVDShutterTable[t] : 0, Gain, t, m.BRReflBar->Position() + 20, 100,
              30, reflection, 0);
    m.DrawImg(m.iBild, 4);
    m.CenterSB(m.QVDScrollBox);
}

void HolePage(TFrmMain &m, TFrmPreview &p)
{
    const int t = m.PlateTypeTrans->currentIndex();
    m.rBild.Assign(p.bmp_cam);
    m.iBild.Assign(m.rBild);
    DistortionD(m);
    BrightnessAndEdges(m, false);
    WriteTags(m, p, m.iBild, TagShutter(t, TRShutterTable, 8, m.CTRPlateTypes, m.CTRPlateTypesCount, m.CTRPlate),
              Gain, t, m.BRReflBar->Position() + 20, m.TrBrBar->Position() + 100, m.TRContBar->Position() + 30, hole,
              0);
    m.DrawImg(m.iBild, 6);
    int f = 0;
    CalcGlobalThreshold(m.iBild, 0, f);
    FillThresholdMap(GlobalHist.TH);
    SetIndicator(m, HoleIndicator());
    plat::ProgressBarAdapter bar(m.MyProgressBar);
    AnalyseBiggestDot(m.iBild, m.rBild, &bar);
    m.DrawImg(m.rBild, 6);
    m.SetHoleValues();
    m.CenterSB(m.HoleScrollBox);
}

} // namespace capture

void TFrmMain::RedrawMVActivePanel()
{
    // The page's six panels are not built: the Morvane page is never shown.
    // What it keeps is the panel state, and the scroll box it hides on panel 5.
    if (MVScrollBox)
        MVScrollBox->setVisible(MVActivePanel != 5);
}

void TFrmMain::CaptureMetalPlate()
{
    if (!FrmPreview || !FrmRS)
        return;
    MyProgressBar->setValue(0);
    const int p = GetPageIndex(ImgPageControl->currentWidget());
    FrmPreview->SetShutterSpeed(ReflShutterTable[9] + 2, ReflGainOffsetTable[9] + RefGain, PageMirror[p], PageFlip[p]);
    const int o = 5 * BRReflBar->Position();
    const struct {
        int mask, power;
    } leds[3] = {{0x0400, LedPwrBlack + o}, {0x0200, LedPwrBlackB + o}, {0x0100, LedPwrBlackC + o}};
    for (int i = 0; i < 3; ++i) {
        FrmRS->SetLED(leds[i].mask, leds[i].power);
        if (!WaitForImage(1000, 1))
            break; // what was gathered so far is combined all the same
        MyProgressBar->setValue(MyProgressBar->value() + 50);
        if (i == 0)
            rBild.Assign(FrmPreview->bmp_cam);
        else
            CopyChannel(FrmPreview->bmp_cam, rBild, i);
    }
    MetalPlateGray(rBild, iBild);
    MyProgressBar->setValue(MyProgressBar->maximum());
}
