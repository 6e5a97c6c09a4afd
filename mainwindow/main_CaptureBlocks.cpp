// The capture completion's inputs from the main window: the stored series,
// the page's controls, the INI and the settings window.
#include "Analyze_Model.h"
#include "Controls.h"
#include "Profile.h"
#include "RS.h"
#include "Settings.h"
#include "main_CaptureSteps.h"

#include <QCheckBox>
#include <QComboBox>

#include <algorithm>

namespace capture {

// Copies the shutter of each of the 19 camera settings into a plain array, then builds the series
// from the newest frame, the current shutter and the scan buffer; Count and von pass through
// unchanged.
TSeries SeriesOf(TFrmPreview &p, int Count, int von)
{
    int shutters[19];
    for (int i = 0; i < 19; ++i)
        shutters[i] = p.scam[i].Shutter;
    return SeriesFrom(p.bmp_cam, p.myshutter, p.bmpscan, shutters, Count, von);
}

QString ZeroFile(const TFrmMain &m, const QString &suffix)
{
    // The serial comes from KAVR3/SERIAL in the window's INI, with "ND" when the key is absent;
    // the overload below joins it with HomeDir and the suffix.
    const QString serial = GetPrivateProfileString(QStringLiteral("KAVR3"), QStringLiteral("SERIAL"),
                                                   QStringLiteral("ND"), 16, m.cf_inifile);
    return ZeroFile(m.HomeDir, serial, suffix);
}

// Takes one snapshot of everything a page's capture needs. The Dot Shape page reads its own plate
// combo and contrast box, and every other page reads the transmission ones.
TCaptureInputs InputsOf(TFrmMain &m, TFrmPreview &p, const TSeries &s, TPageKind kind)
{
    TCaptureInputs in;
    in.Cam = &p.bmp_cam;
    in.Scan = p.bmpscan;
    in.Series = s;
    in.PlateType = (kind == TPageKind::DotShape ? m.PlateType3DCombo : m.PlateTypeTrans)->currentIndex();
    in.Brightness = m.TrBrBar->Position();
    in.Contrast = m.TRContBar->Position();
    in.Edge = m.TREdgeBar->Position();
    in.ReflBrightness = m.BRReflBar->Position();
    in.Brightness3D = m.BR3DTrack->Position();
    in.EdgeFilter = m.EdgeFilter->Position();
    // The spin box may not exist, in which case the weight is 0.
    in.HdrWeight = m.BRSpin ? m.BRSpin->Value() : 0;
    in.HDRC = (kind == TPageKind::DotShape ? m.ContrastCBX : m.TRHDRCbx)->isChecked();
    in.MaxBR = m.OverExposeBx->isChecked();
    in.FFT = m.FFTBx->isChecked();
    in.CentreThreshold = m.SuSTbx->isChecked();
    in.Channel = m.RGBGroup->currentIndex();
    // The flap is read from the head only where the page depends on it.
    if (kind == TPageKind::DotShape)
        in.Flap = FrmRS ? FrmRS->ReadKlappe() : QLatin1Char('1');
    in.UCAngle = m.UCAngle;
    in.MVActivePanel = m.MVActivePanel;

    // Missing INI keys fall back to the defaults given here, e.g. TOPVIEWPOS 550.
    in.KodakFilm = IniInt(m, "KAVR3", "ISKODAKFILM", 0);
    in.UseWhiteLed = IniInt(m, "KAVR3", "USEWHITELED", 0) != 0;
    in.TopViewPos = IniInt(m, "UNDERCUT", "TOPVIEWPOS", 550);
    in.UseZero = SettingsChecked(&TFrmSettings::UseZeroBx);
    in.UsePrintZero = SettingsChecked(&TFrmSettings::UsePrintZeroBx);
    in.Sharpness = ImgSharpness;
    in.Gain = Gain;
    in.D3Gain = D3Gain;
    in.RGBGain = RGBGain;
    std::copy(std::begin(RGBGainOffset), std::end(RGBGainOffset), in.RGBGainOffset);
    in.ZeroTrans = ZeroFile(m, QStringLiteral("_TRBKR.bmp"));
    in.ZeroRefl = ZeroFile(m, QStringLiteral("_REFBKR.bmp"));
    in.ScanDir = m.HomeDir + QStringLiteral("/SCANIMG");
    // Only driver states 1 and 2 count as an open camera.
    in.CameraOpen = p.DriverStatus == 1 || p.DriverStatus == 2;
    // Reflection and QVD share the reflection plate tables; Transmission, Morvane, Hole and Relief
    // all fall to the transmission tables.
    switch (kind) {
    case TPageKind::Reflection:
    case TPageKind::QVD:
        in.Custom = {&m.CREFPlateTypes, m.CREFPlateTypesCount, m.CREFPlate};
        break;
    case TPageKind::DotShape:
        in.Custom = {&m.CDSPlateTypes, m.CDSPlateTypesCount, m.CDSPlate};
        break;
    case TPageKind::Color4:
        in.Custom = {&m.CDPPlateTypes, m.CDPPlateTypesCount, m.CDPPlate};
        break;
    default:
        in.Custom = {&m.CTRPlateTypes, m.CTRPlateTypesCount, m.CTRPlate};
        break;
    }
    // The drawing callback holds the window by reference, so the inputs must not outlive it.
    in.Draw = [&m](TBitmap &image, int page) { m.DrawImg(image, page); };
    return in;
}

int IniInt(const TFrmMain &m, const char *section, const char *key, int def)
{
    return GetPrivateProfileInt(QLatin1String(section), QLatin1String(key), def, m.cf_inifile);
}

bool SettingsChecked(QCheckBox *TFrmSettings::*box)
{
    // False when the settings window is not created or the chosen box pointer is null.
    return FrmSettings && FrmSettings->*box && (FrmSettings->*box)->isChecked();
}

} // namespace capture
