// TFrmMain: the camera, LED and control set-up of a plate type on the
// Transmission, Reflection, Dot Shape and 4Color pages. Built-in types take
// the page tables of PlateTables; customised types their own record.
#include "main.h"

#include "Canvas.h"
#include "Controls.h"
#include "IniLayout.h"
#include "Myimage_Ink.h"
#include "PlateSetupLogic.h"
#include "PlateTables.h"
#include "Preview.h"
#include "RS.h"
#include "Runtime.h"
#include "Settings.h"
#include "SysUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Passes shutter, gain, mirror and flip to the preview window, always with false as the last
// argument; without a preview window nothing happens.
void refresh(int shutter, int gain, bool mirror, bool flip)
{
    if (FrmPreview)
        FrmPreview->Refresh(shutter, gain, mirror, flip, false);
}

// A head that does not answer has nothing to light: no LED command waits for it.
bool headReady()
{
    return FrmRS && FrmRS->DeviceReady;
}

// Drops the command when the head is not ready, so callers need no check of their own.
void setLed(int mask, int power)
{
    if (headReady())
        FrmRS->SetLED(mask, power);
}

void setLed(const TLedSetting &l)
{
    setLed(l.Mask, l.Power);
}

// A customised type's light: its own LED string when that is one, else the
// page's default LED.
void setLight(const QString &light, int mask, int power)
{
    // An LED string wins even when the head is down: then nothing is sent at all, and the default
    // mask and power are not used either.
    if (HeadProtocol::IsLedString(light)) {
        if (headReady())
            FrmRS->SetLEDString(light);
    } else {
        setLed(mask, power);
    }
}

// Customised type i of a page's list; an index past the list is a range error.
const TPlatetype &customised(const TPlateTypeList &list, int i)
{
    // Callers subtract the built-in count first, so Index equal to the built-in count plus 2 reads
    // list entry 2; anything outside the list throws instead of reading past it.
    if (i < 0 || size_t(i) >= list.size())
        throw ERangeError::Failed("index within the customised plate types");
    return list[size_t(i)];
}

} // namespace

// ---- Transmission ---------------------------------------------------------------

void TFrmMain::SetTRCamParameters(bool all, int Index)
{
    // Built-in types copy their record from BuiltInPlateTypes, always capture with CapIndex 0 and
    // return early, so none of the record-driven controls below apply to them.
    if (Index >= 0 && Index < TRBuiltInCount) {
        CTRPlate = BuiltInPlateTypes[Index];
        CapIndex = 0;
        if (all) {
            // The brightness the operator last set for this type ("Max BR."
            // belongs to the flexo types 0..3, whose exposure it changes).
            const ini::KAVR3::TBrReflPos br = ini::KAVR3::ReadBrReflPos(cf_inifile, 0, Index);
            BRReflBar->SetPosition(br.Position);
            BRREFLValue->setText(QStringLiteral("B=") + QString::number(BRReflBar->Position()));
            TrBrBar->SetPosition(0);
            TRContBar->SetPosition(0);
            FFTBx->setChecked(false);
            // Max BR. is restored only for indices 0..3, even when a later type has it stored.
            OverExposeBx->setChecked(br.MaxBR && Index <= 3);
            SuSTbx->setChecked(false);
        }
        // The stain type shortens its shutter by StainOffset and raises gain by StainGOffset (0
        // and 20 after PlateTypeTransChange). Other types add twice the bar position to Gain, so a
        // bar at -5 lowers gain by 10.
        if (Index == TRStainType)
            refresh(TRShutterTable[TRStainType] - StainOffset, Gain + StainGOffset, PageMirror[0], PageFlip[0]);
        else // "Max BR." left ticked on the page (a preview start) keeps its longer exposure
            refresh(TRCameraShutter(Index, OverExposeBx->isChecked() &&
                                               PageKindOf(ImgPageControl->currentWidget()) == TPageKind::Transmission),
                    Gain + 2 * BRReflBar->Position(), PageMirror[0], PageFlip[0]);
        TREdgeBar->SetPosition(0);
        return;
    }
    // A negative Index skips the lookup, so the lines below reapply whatever CTRPlate already
    // holds.
    if (Index >= TRBuiltInCount) {
        CTRPlate = customised(CTRPlateTypes, Index - TRBuiltInCount);
        TREdgeBar->SetPosition(CTRPlate.EDGE);
        CapIndex = CTRPlate.Capture;
    }
    OverExposeBx->setChecked(CTRPlate.OVExp);
    // A type chosen takes the brightness last set for it; a preview of the
    // working record keeps the bar as it is.
    if (all)
        BRReflBar->SetPosition(ini::KAVR3::ReadBrReflPos(cf_inifile, 0, PlateTypeTrans->currentIndex()).Position);
    // The text is refreshed even when all is false, so it always matches the bar.
    BRREFLValue->setText(QStringLiteral("B=") + QString::number(BRReflBar->Position()));
    PlateTypeTrans->setToolTip(QString());
    refresh(CTRPlate.Shutter, CTRPlate.Gain, CTRPlate.Mirror, CTRPlate.Flip);
    TrBrBar->SetPosition(CTRPlate.BR);
    TRContBar->SetPosition(CTRPlate.CONT);
    FFTBx->setChecked(CTRPlate.Smooth);
    fuzzybx->setChecked(CTRPlate.Fuzzy);
    SuSTbx->setChecked(CTRPlate.SuST);
    // HDR is ticked only when HDRCIc is above 1; 0 and 1 both leave it off.
    TRHDRCbx->setChecked(CTRPlate.HDRCIc > 1);
    // Must follow the bar and record settings above, because the light comes from the record just
    // loaded.
    setLight(CTRPlate.Light, ledmask::Trans, CTRPlate.LEDPwr);
}

// ---- Reflection -----------------------------------------------------------------

void TFrmMain::ShowSharpness()
{
    // Without a settings window or its bar, text stays empty and the label reads "C= B=n".
    QString text;
    if (FrmSettings && FrmSettings->ImgSharpnessbar) {
        TTrackBar *bar = FrmSettings->ImgSharpnessbar;
        // ImgSharpness is a fraction scaled by 10000: 0.0125 sets position 125.
        bar->SetPosition(plat::RoundInt(ImgSharpness * 10000));
        text = SharpnessText(bar->Position(), bar->Max());
        if (FrmSettings->Label6)
            FrmSettings->Label6->setText(text);
    }
    BRREFLValue->setText(QStringLiteral("C=") + text + QStringLiteral(" B=") + QString::number(BRReflBar->Position()));
}

void TFrmMain::SetReflCamParameters(bool all, int Index)
{
    // The combo index, not Index, picks the table rows; Index only decides between built-in and
    // customised.
    const int i = PlateTypeTrans->currentIndex();
    if (Index >= 0 && Index < ReflBuiltInCount && i >= 0 && i < ReflBuiltInCount) {
        // Reflection built-ins follow the transmission ones in BuiltInPlateTypes, so row i sits at
        // TRBuiltInCount + i.
        CREFPlate = BuiltInPlateTypes[TRBuiltInCount + i];
        // Built-in reflection types store Capture the other way round: CapIndex is 1 minus it, so
        // Capture 0 gives 1.
        CapIndex = 1 - CREFPlate.Capture;
        if (all) {
            TrBrBar->SetPosition(0);
            TRContBar->SetPosition(0);
            BRReflBar->SetPosition(ini::KAVR3::ReadBrReflPos(cf_inifile, 1, i).Position);
        }
        TREdgeBar->SetPosition(0);
        if (ReflPlatePolarity[i])
            POSRbtn->setChecked(true);
        else
            NEGRBtn->setChecked(true);
        refresh(ReflShutterTable[i], ReflGainOffsetTable[i] + RefGain, PageMirror[1], PageFlip[1]);
        // Types below 5 light the ring at the mean of the three black powers, the others at
        // LedPwrOffset. Each bar step adds 5, so a bar at 2 adds 10.
        if (i < 5)
            setLed(ledmask::Ring90, (LedPwrBlack + LedPwrBlackB + LedPwrBlackC) / 3 + 5 * BRReflBar->Position());
        else
            setLed(ledmask::Ring90, LedPwrOffset + 5 * BRReflBar->Position());
        // The sharpness last set in the settings for this type, else the table's.
        ImgSharpness = ini::KAVR3::IMGSHARP(i).Read(cf_inifile, ReflSharpnessTable[i]) / 10000.0;
    } else {
        if (Index >= ReflBuiltInCount) {
            CREFPlate = customised(CREFPlateTypes, Index - ReflBuiltInCount);
            TREdgeBar->SetPosition(CREFPlate.EDGE);
            CapIndex = CREFPlate.Capture;
        }
        if (CREFPlate.isPos)
            POSRbtn->setChecked(true);
        else
            NEGRBtn->setChecked(true);
        refresh(CREFPlate.Shutter, CREFPlate.Gain, CREFPlate.Mirror, CREFPlate.Flip);
        // Customised types read their own sharpness key, falling back to FFTD; the working record
        // uses FFTD directly. FFTD 150 gives 0.015.
        ImgSharpness = (Index >= ReflBuiltInCount ? ini::KAVR3::IMGSHARP(Index).Read(cf_inifile, CREFPlate.FFTD)
                                                  : CREFPlate.FFTD) /
                       10000.0;
        // A type chosen takes the brightness last set for it (its own when
        // none is); a preview of the working record keeps the bar.
        if (all)
            BRReflBar->SetPosition(ini::KAVR3::ReadBrReflPos(cf_inifile, 1, i, CREFPlate.BRPos).Position);
        TrBrBar->SetPosition(CREFPlate.BR);
        TRContBar->SetPosition(CREFPlate.CONT);
        // The power uses the bar position set just above, so the bar must be set first.
        setLight(CREFPlate.Light, ledmask::Ring90, LedPwrOffset + 5 * BRReflBar->Position());
        fuzzybx->setChecked(CREFPlate.Fuzzy);
        OverExposeBx->setChecked(CREFPlate.OVExp);
        FFTBx->setChecked(CREFPlate.Smooth);
        SuSTbx->setChecked(CREFPlate.SuST);
        TRHDRCbx->setChecked(CREFPlate.HDRCIc > 1);
    }
    // Stores the combo index, including customised types and -1, as the page's last type.
    ini::KAVR3::RFPLATETYPE.Write(cf_inifile, i);
    ShowSharpness();
}

// ---- Dot Shape ------------------------------------------------------------------

void TFrmMain::Set3DCamParameters(bool all, int Index)
{
    // The undercut values are reread from the INI file on every call, so a changed service setting
    // takes effect at the next type change.
    const int i = PlateType3DCombo->currentIndex();
    // The default gain is the table's undercut offset plus D3Gain.
    UCGain = ini::UNDERCUT::UCGAIN.Read(cf_inifile, D3GainOffsetTable[D3UndercutType] + D3Gain);
    LedPwrUC = ini::UNDERCUT::LEDPWRUC.Read(cf_inifile, LedPwr3D);
    // Calibration counts as on only when the key holds the service value.
    UCCal = ini::UNDERCUT::CALUCON.Read(cf_inifile) == ini::ServiceValue;
    // X and Y hold the two y limits of the undercut band, not a point.
    UCFrame.X = ini::UNDERCUT::TOPVIEWY1.Read(cf_inifile);
    UCFrame.Y = ini::UNDERCUT::TOPVIEWY2.Read(cf_inifile);
    // UCAngle holds hundredths during this call; the final step divides it by 100.
    UCAngle = TopViewAngleHundredths(ini::UNDERCUT::TOPVIEWYANGLE.Read(cf_inifile));

    // Both Index and the combo index must be built-in; otherwise the customised branch runs.
    const bool builtIn = Index >= 0 && Index < D3BuiltInCount && i >= 0 && i < D3BuiltInCount;
    if (builtIn) {
        if (all) {
            BR3DTrack->SetPosition(0);
            ContImg->SetPosition(0);
            BRImg->SetPosition(0);
            EdgeFilter->SetPosition(0);
            FFTBx->setChecked(false);
            OverExposeBx->setChecked(false);
            // Negative is set first and positive only for types below 4, so types 4 and up start
            // negative.
            NEGRBtn->setChecked(true);
            if (i < 4)
                POSRbtn->setChecked(true);
            if (BRSpin)
                BRSpin->SetValue(0);
        }
        // In the undercut type, the shutter is one step longer while ShapeView is false.
        if (i != D3UndercutType)
            refresh(D3ShutterTable[i], D3GainOffsetTable[i] + D3Gain, PageMirror[2], PageFlip[2]);
        else if (ShapeView)
            refresh(D3ShutterTable[D3UndercutType], UCGain, PageMirror[2], PageFlip[2]);
        else
            refresh(D3ShutterTable[D3UndercutType] + 1, UCGain, PageMirror[2], PageFlip[2]);
    } else {
        // A negative Index keeps the CDSPlate already held.
        if (Index >= D3BuiltInCount)
            CDSPlate = customised(CDSPlateTypes, Index - D3BuiltInCount);
        refresh(CDSPlate.Shutter, CDSPlate.Gain, CDSPlate.Mirror, CDSPlate.Flip);
        ImgSharpness = CDSPlate.FFTD / 10000.0;
        BR3DTrack->SetPosition(CDSPlate.BRPos);
        BRImg->SetPosition(CDSPlate.BR);
        ContImg->SetPosition(CDSPlate.CONT);
        EdgeFilter->SetPosition(CDSPlate.EDGE);
        // Any Capture above 0 ticks the contrast box.
        ContrastCBX->setChecked(CDSPlate.Capture > 0);
        FFTBx->setChecked(CDSPlate.Smooth);
        OverExposeBx->setChecked(CDSPlate.OVExp);
        NEGRBtn->setChecked(true);
        POSRbtn->setChecked(CDSPlate.isPos);
        if (BRSpin)
            BRSpin->SetValue(CDSPlate.BRCont);
    }
    // A type chosen while the top view shows: the side view comes back with
    // this type's polarity, not the one noted for the type before.
    if (all && LastKlappe == 1)
        SideViewPositive = POSRbtn->isChecked();

    // Without an RS window the flap is a null character, so the top-view branch cannot run.
    const QChar flap = FrmRS ? FrmRS->Klappe : QChar();
    // The branches are tried in order: top view with positive, transmission box, undercut type,
    // type 5, customised, then the built-in default.
    if (flap == u'1' && POSRbtn->isChecked()) {
        setLed(ledmask::Trans, 0);
        // The top-view mark: a circle in the middle of the undercut band.
        const int y = (UCFrame.X + UCFrame.Y) / 2;
        // With no shape picture the mark is skipped; the transmission LED is still switched off.
        if (!ImgshapePicture.Empty()) {
            TCanvas &cv = ImgshapePicture.Canvas();
            cv.Pen.Color = clBlack;
            cv.Pen.Mode = pmCopy;
            cv.Pen.Width = 1;
            cv.Brush.Style = bsClear;
            // The bounds 490..510 give a 20-pixel circle around x 500. A band of 100..140 gives y
            // 120 and a box from 110 to 130.
            cv.Ellipse(490, y - 10, 510, y + 10);
            Imgshape->setPixmap(QPixmap::fromImage(ImgshapePicture.Image()));
        }
    } else if (TransCheckBox->isChecked()) {
        // The transmission box uses a fixed power of 260 that ignores the bar.
        setLed(ledmask::Trans, 260);
    } else if (i == D3UndercutType) {
        setLed(ledmask::Ring90, LedPwrUC);
    } else if (i == 5) {
        setLed(ledmask::Deg32Ring, LedPwr3D + 5 * BR3DTrack->Position());
    } else if (Index < 0 || Index >= D3BuiltInCount) {
        setLight(CDSPlate.Light, ledmask::Deg32, LedPwr3D + 5 * BR3DTrack->Position());
    } else {
        setLed(ledmask::Deg32, LedPwr3D + 5 * BR3DTrack->Position());
    }
    // ShapeView is recomputed only when calibration is on or a band start is set. It is true
    // whenever the flap reads anything but '1'.
    if (UCCal || UCFrame.X > 0)
        ShapeView = FrmRS && FrmRS->GetKlappe() != u'1';
    UCAngle = UCAngle / 100;
}

// ---- 4Color ---------------------------------------------------------------------

void TFrmMain::LightChannel(int c, int otherPower)
{
    // Gathers the page's current LED powers so ChannelLed can choose the LED and power for channel
    // c; otherPower is passed straight through.
    TChannelLedPowers p;
    p.R = LedPwrR;
    p.G = LedPwrG;
    p.B = LedPwrB;
    p.White = LedPwrWhite;
    p.W = LedPwrW;
    p.A = LedPwrA;
    p.K = LedPwrK;
    p.UseWhiteLed = ini::KAVR3::USEWHITELED.Read(cf_inifile);
    setLed(ChannelLed(c, p, otherPower));
}

void TFrmMain::ShowInkTypes()
{
    // The chosen ink variant of each row has a black frame, the others a white one.
    QLabel *const rows[2][3] = {{CShape, CBShape, BShape}, {MShape, MRShape, RShape}};
    // The indices match the clamped range 0..2 that SetColorParameters keeps.
    const int chosen[2] = {CyanInkType, MagentaInkType};
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 3; ++k) {
            QString style = rows[r][k]->styleSheet();
            // The old border is removed before the new one is appended, so repeated calls do not
            // pile up border rules.
            style.remove(QRegularExpression(QStringLiteral("\\s*border:[^;]*;?")));
            style += QStringLiteral("; border: 1px solid %1;").arg(k == chosen[r] ? "black" : "white");
            rows[r][k]->setStyleSheet(style);
        }
}

void TFrmMain::SetColorParameters(bool all, int Index)
{
    const int p = PlateTypeTrans->currentIndex();
    const int c = RGBGroup->currentIndex();
    int shutter = 0, gain = 0;
    const bool builtIn = Index >= 0 && Index < PrintBuiltInCount && p >= 0 && p < PrintBuiltInCount;
    if (builtIn) {
        // Clamping keeps the table reads in range: c = -1 uses channel 0's additions.
        const int ch = std::clamp(c, 0, ColorChannelCount - 1);
        shutter = PrintShutterTable[p] + ChannelShutterAdd[ch];
        gain = ChannelGainAdd[ch] + RGBGain;
        // The per-colour offset exists only for channels 0..2; other channels get none.
        if (c >= 0 && c <= 2)
            gain += RGBGainOffset[c];
    } else {
        // The lookup uses p, and only when both p and Index are customised; otherwise the CDPPlate
        // already held is reused.
        if (Index >= PrintBuiltInCount && p >= PrintBuiltInCount)
            CDPPlate = customised(CDPPlateTypes, p - PrintBuiltInCount);
        shutter = CDPPlate.Shutter;
        gain = CDPPlate.Gain;
        DensTHbar->SetPosition(CDPPlate.BR);
        // For print types, CONT and EDGE carry the cyan and magenta ink variants, clamped to 0..2.
        CyanInkType = std::clamp(CDPPlate.CONT, 0, 2);
        MagentaInkType = std::clamp(CDPPlate.EDGE, 0, 2);
        ShowInkTypes();
        fuzzybx->setChecked(CDPPlate.Fuzzy);
    }
    const bool mirror = builtIn ? PageMirror[3] : CDPPlate.Mirror;
    const bool flip = builtIn ? PageFlip[3] : CDPPlate.Flip;
    // A full set-up refreshes the preview; otherwise only shutter and gain are changed.
    if (all)
        refresh(shutter, gain, mirror, flip);
    else if (FrmPreview)
        FrmPreview->SetShutterSpeed(shutter, gain, mirror, flip);

    // An LED string returns here, so LightChannel and LedPwrRGB are not used for that type.
    if (!builtIn && HeadProtocol::IsLedString(CDPPlate.Light)) {
        if (headReady())
            FrmRS->SetLEDString(CDPPlate.Light);
        return;
    }
    LightChannel(c, LedPwrRGB);
}
