// The calibration window's LED modes: the mode group with its gain and power
// edits, the LEDs they light, the manual exposure list and the conversion of
// old-style relative gains.
#include "Calibrate.h"

#include "Canvas.h"

#include "CalibLogic.h"
#include "Controls.h"
#include "Dialogs.h"
#include "IniLayout.h"
#include "MeasureHost.h"
#include "SettingStore.h"
#include "PlateTables.h"
#include "Preview.h"
#include "Profile.h"
#include "ProfileWriteMany.h"
#include "RS.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

namespace {

bool HeadReady()
{
    return FrmRS && FrmRS->DeviceReady;
}

// Sets an edit without running its change handler.
void SetQuietly(TSpinEdit *e, int v)
{
    e->blockSignals(true);
    e->SetValue(v);
    e->blockSignals(false);
}

} // namespace

void TCalibFrm::ShowGainEdits(int k)
{
    UCGainEdit->setVisible(k == 10);
    UCGainLabel->setVisible(k == 10);
    for (QWidget *w : std::initializer_list<QWidget *>{RGBGain, RGBGainLabel, RGBOffsetEdit, SaveRGBGainOffset})
        w->setVisible(k > 1);
    RGBGain->setEnabled(k != 9);
    if (k == 2 || k == 10 || k == 11) {
        RGBGainLabel->setText(QStringLiteral("3D-Gain"));
        SetQuietly(RGBGain, D3Gain);
    } else if (k >= 3 && k <= 5) {
        RGBGainLabel->setText(QStringLiteral("REFGain"));
        SetQuietly(RGBGain, RefGain);
    } else {
        RGBGainLabel->setText(QStringLiteral("RGBGain:"));
        SetQuietly(RGBGain, ::RGBGain);
    }
    SetQuietly(RGBOffsetEdit, k == 6 ? RGBGainOffset[1] : (k == 7 ? RGBGainOffset[0] : (k == 8 ? RGBGainOffset[2] : 0)));
    POS3DOffset->setVisible(k == 2);
}

void TCalibFrm::LEDPowerGrpClick()
{
    const int k = Mode();
    CALMANList->setVisible(k == 0 && !CALMANList->isHidden());
    if (FrmPreview)
        FrmPreview->VideoStatus = 4;
    if (TMeasureHost *host = MeasureHost())
        host->SetCameraSelected(false);
    CalibImgPicture.Canvas().Brush.Color = clWhite;
    CalibImgPicture.Canvas().FillRect(Rect(0, 0, CalibImgPicture.Width(), CalibImgPicture.Height()));
    ShowCalibPicture();
    ZeroPaperbtn->setEnabled(k >= 5 && k <= 9);
    LEDPWRb->hide();
    LEDPWRc->hide();
    ZEROTRBtn->setVisible(k == 0);
    RGBOffsetEdit->setEnabled(false);
    ShowGainEdits(k);
    if (k == 10)
        SetQuietly(UCGainEdit, UCGain);
    GainEdit->setEnabled(!(k >= 2 && k <= 5) && k != 9 && k != 10);
    if (k == 0 || k == 1 || k == 11)
        GainEdit->SetMaxValue(k == 0 ? 128 : 255);
    if (k >= 6 && k <= 8) {
        GainEdit->setEnabled(false);
        RGBOffsetEdit->setEnabled(true);
    }
    // The power edit shows the mode's power; setting it lights the LED.
    int power = Power3D->Value();
    switch (k) {
    case 1: power = 100; break;
    case 2: case 11: power = LedPwr3D; break;
    case 3: power = LedPwrBlack; break;
    case 4: case 5: power = LedPwrOffset; break;
    case 6: power = LedPwrG; break;
    case 7: power = LedPwrR; break;
    case 8: power = LedPwrB; break;
    case 9: power = LedPwrWhite; break;
    case 10: power = LedPwrUC; break;
    default: break;
    }
    if (k == 2 || k == 11)
        POS3DOffset->setValue(779 - Offset3D);
    if (k == 3 || k == 10) {
        SetQuietly(LEDPWRb, LedPwrBlackB);
        SetQuietly(LEDPWRc, LedPwrBlackC);
        LEDPWRb->setVisible(k == 3);
        LEDPWRc->setVisible(k == 3);
    }
    if (Power3D->Value() != power)
        Power3D->SetValue(power);
    else
        Power3DChange();
    CALMANList->setCurrentRow(0);
    PPI3D->clear();
    UCPanel->setVisible(k == 10);
    PreviewbtnClick();
}

void TCalibFrm::Power3DChange()
{
    if (!HeadReady())
        return;
    const int k = Mode();
    int v = Power3D->Value();
    const int cap = CalibPowerCap(k);
    if (cap > 0 && v > cap) {
        v = cap;
        SetQuietly(Power3D, v);
    }
    switch (k) {
    case 1: case 2: FrmRS->SetLED(ledmask::Deg32, v); break;
    case 3: FrmRS->SetLED(0x0400, v); break;
    case 4: case 5: case 9: FrmRS->SetLED(ledmask::Ring90, v); break;
    case 6: FrmRS->SetLED(ledmask::Green, v); break;
    case 7: FrmRS->SetLED(ledmask::Red, v); break;
    case 8: FrmRS->SetLED(ledmask::Blue, v); break;
    case 10:
        FrmRS->ReadKlappe();
        FrmRS->SetLED(ledmask::Ring90, Power3D->Value());
        break;
    default: break; // 0 and 11: nothing
    }
}

void TCalibFrm::Power3DClick()
{
    if (Mode() == 3 && HeadReady())
        FrmRS->SetLED(0x0400, Power3D->Value());
}

void TCalibFrm::LEDPWRbChange()
{
    if (HeadReady())
        FrmRS->SetLED(0x0200, LEDPWRb->Value());
}

void TCalibFrm::LEDPWRcChange()
{
    if (HeadReady())
        FrmRS->SetLED(0x0100, LEDPWRc->Value());
}

void TCalibFrm::POS3DOffsetChange()
{
    Offset3D = 779 - POS3DOffset->value();
}

void TCalibFrm::SaveRGBGainOffsetClick()
{
    const int k = Mode();
    if (k < 6 || k > 8)
        return;
    const int ch = k == 6 ? 1 : (k == 7 ? 0 : 2);
    static const char *const keys[3] = {"GRGAINOFFSET", "GGGAINOFFSET", "GBGAINOFFSET"};
    const int v = RGBOffsetEdit->Value();
    if (StoreSetting(HostIniFile(), QStringLiteral("KAVR3"), QString::fromLatin1(keys[ch]), v))
        RGBGainOffset[ch] = v;
}

void TCalibFrm::CALMANListDblClick()
{
    if (!FrmPreview)
        return;
    const int i = CALMANList->currentRow();
    const int shutter = i <= 0 ? TRShutterTable[5] : i - 1;
    FrmPreview->SetShutterSpeed(shutter, GainEdit->Value(), true, true);
}

int TCalibFrm::StoredModeGain(int g) const
{
    const QString ini = HostIniFile();
    return ini::KAVR3::GGAIN.Read(ini) ? g : g - ini::KAVR3::GAIN.Read(ini);
}

void TCalibFrm::ConvertOldToNew(const QString &Inifile)
{
    const QString s = QStringLiteral("KAVR3");
    if (GetPrivateProfileInt(s, QStringLiteral("GGAIN"), 0, Inifile) != 0)
        return;
    const int d3 = GetPrivateProfileInt(s, QStringLiteral("D3GAIN"), 0, Inifile);
    const int ref = GetPrivateProfileInt(s, QStringLiteral("REFGAIN"), 0, Inifile);
    const int rgb = GetPrivateProfileInt(s, QStringLiteral("RGBGAIN"), 0, Inifile);
    // Relative gains of 0 (the settings as installed) are GAIN either way:
    // there is nothing old to ask about, and the file is made absolute
    // without a word. When that cannot be written nothing is lost (the gains
    // stay relative and a mode stores its gain relative), so it is not told:
    // the store the operator asked for tells of the file.
    if (d3 == 0 && ref == 0 && rgb == 0) {
        const QString g = QString::number(ini::KAVR3::GAIN.Read(Inifile));
        WritePrivateProfileStrings(s,
                                   {{QStringLiteral("D3GAIN"), g},
                                    {QStringLiteral("REFGAIN"), g},
                                    {QStringLiteral("RGBGAIN"), g},
                                    {QStringLiteral("GGAIN"), QStringLiteral("1")}},
                                   Inifile);
        return;
    }
    if (MessageBox(QStringLiteral("Convert old style calibration data to new style calibration data?"),
                   QStringLiteral("CALIBRATION"), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        StoreSetting(Inifile, s, QStringLiteral("GGAIN"), 0);
        return;
    }
    // The sums and the mark go in together: a file marked converted holds
    // absolute gains, and one that is not still holds the relative ones, so
    // a retry never adds GAIN twice. The gains in use change only then.
    if (!StoreSettings(Inifile, s,
                       {{QStringLiteral("D3GAIN"), Gain + d3},
                        {QStringLiteral("REFGAIN"), Gain + ref},
                        {QStringLiteral("RGBGAIN"), Gain + rgb},
                        {QStringLiteral("GGAIN"), 1}}))
        return;
    D3Gain = Gain + d3;
    RefGain = Gain + ref;
    ::RGBGain = Gain + rgb;
}
