// The calibration window's target runs: Preview per LED mode, Check and
// Analyse of the transmission target, and the copy commands.
#include "Calibrate.h"

#include "Canvas.h"

#include "Analyze.h"
#include "Application.h"
#include "CalibLogic.h"
#include "Controls.h"
#include "DateFormats.h"
#include "Dialogs.h"
#include "SettingStore.h"
#include "DriverList.h"
#include "IniLayout.h"
#include "Language.h"
#include "MeasureHost.h"
#include "Myimage.h"
#include "PlateTables.h"
#include "Preview.h"
#include "ProgressBar.h"
#include "Profile.h"
#include "RS.h"
#include "SysUtils.h"
#include "VCap.h"
#include "WaitCursor.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QCheckBox>
#include <QLabel>
#include <QMimeData>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>

namespace {

// A reference text as a number; a text that is not one raises the conversion error.
double RefValue(const QString &text)
{
    int err = 0;
    const long double v = plat::ValReal(text, &err);
    if (err != 0 || text.trimmed().isEmpty())
        throw EConvertError(QLatin1Char('\'') + text + QStringLiteral("' is not a valid floating point value"));
    return double(v);
}

bool CameraOpen()
{
    return FrmPreview && (FrmPreview->DriverStatus == 1 || FrmPreview->DriverStatus == 2);
}

// The camera and light of LED mode k with the window's edits.
TCalibModeSetup ModeSetupOf(const TCalibFrm &f, int k)
{
    TCalibModeInputs in;
    in.GainEdit = f.GainEdit->Value();
    in.RGBGainEdit = f.RGBGain->Value();
    in.RGBOffsetEdit = f.RGBOffsetEdit->Value();
    in.UCGainEdit = f.UCGainEdit->Value();
    in.Power3D = f.Power3D->Value();
    return CalibModeSetup(k, in);
}

} // namespace

void TCalibFrm::PreviewbtnClick()
{
    TMeasureHost *const host = MeasureHost();
    if (host)
        host->SetMeasureMode(CALIBMODE);
    WaitCursor wait;
    ClearResults();
    if (!FrmPreview || !FrmPreview->gCap)
        return;
    const int k = Mode();
    if (host)
        host->LayCalibSample(k);
    const TCalibModeSetup s = ModeSetupOf(*this, k);
    if (FrmDriverList)
        FrmDriverList->SelectItem(VideoDriverName, QStringLiteral("1280x1024"), s.Shutter, s.Gain, s.Mirror, s.Flip);
    FrmPreview->SetShutterSpeed(s.Shutter, s.Gain, s.Mirror, s.Flip);
    if (FrmRS && FrmRS->DeviceReady) {
        // The flap as it is now: the state last reported may be from before
        // the sample of this mode was laid.
        if (!s.Flap.isNull() && FrmRS->ReadKlappe() != s.Flap)
            MessageBox(LangMessage(s.Message), Application.GetTitle(), MB_OK);
        FrmRS->SetLED(s.LedMask, s.LedPower);
    }
    if (TMeasureHost *host = MeasureHost())
        host->SetCameraSelected(FrmPreview->DriverStatus > 0);
    if (FrmPreview->DriverStatus > 0) {
        FrmPreview->VideoStatus = 1;
        if (!FrmPreview->gCap->Previewing())
            FrmPreview->gCap->StartPreview(true);
        FrmPreview->gCap->CaptureFrame();
    }
}

void TCalibFrm::CheckbtnClick()
{
    if (Mode() == 0)
        ExecuteCalibration(false);
}

void TCalibFrm::AnalysebtnClick()
{
    ConvertOldToNew(HostIniFile());
    const int k = Mode();
    if (k == 0) {
        // The run measures at the edit's gain; it becomes the gain base only once stored.
        ExecuteCalibration(true);
        return;
    }
    const QString ini = HostIniFile();
    // A mode's settings (its powers and its gain) are one calibration: they
    // take effect only once stored, all of them or none. A store that fails
    // tells the operator and ends the step; the values in use stay as they were.
    auto store = [&ini](const char *section, const QList<QPair<QString, int>> &values) {
        return StoreSettings(ini, QString::fromLatin1(section), values);
    };
    const int p = Power3D->Value();
    const int g = RGBGain->Value();
    switch (k) {
    case 1:
        Execute3DCalibration();
        break;
    case 2:
        if (!store("KAVR3", {{QStringLiteral("LEDPWR3D"), p},
                             {QStringLiteral("OFFSET3D"), Offset3D},
                             {QStringLiteral("D3Gain"), StoredModeGain(g)}}))
            break;
        LedPwr3D = p;
        D3Gain = g;
        Capture3DCalImg();
        break;
    case 3:
        if (!store("KAVR3", {{QStringLiteral("LEDPWRBLACK"), p},
                             {QStringLiteral("LEDPWRBLACKb"), LEDPWRb->Value()},
                             {QStringLiteral("LEDPWRBLACKc"), LEDPWRc->Value()},
                             {QStringLiteral("REFGain"), StoredModeGain(g)}}))
            break;
        LedPwrBlack = p;
        LedPwrBlackB = LEDPWRb->Value();
        LedPwrBlackC = LEDPWRc->Value();
        RefGain = g;
        break;
    case 4:
    case 5:
        if (!store("KAVR3", {{QStringLiteral("LEDPWROFFSET"), p}, {QStringLiteral("REFGain"), StoredModeGain(g)}}))
            break;
        LedPwrOffset = p;
        RefGain = g;
        break;
    case 6:
    case 7:
    case 8: {
        const int v = std::min(p, CalibPowerCap(k));
        if (!store("KAVR3", {{QString::fromLatin1(k == 6 ? "LEDPWRG" : (k == 7 ? "LEDPWRR" : "LEDPWRB")), v},
                             {QStringLiteral("RGBGain"), StoredModeGain(g)}}))
            break;
        (k == 6 ? LedPwrG : (k == 7 ? LedPwrR : LedPwrB)) = v;
        ::RGBGain = g;
        break;
    }
    case 9:
        if (StoreSetting(ini, QStringLiteral("KAVR3"), QStringLiteral("LEDPWRWHITE"), p))
            LedPwrWhite = p;
        break;
    case 10:
        CaptureUCImg();
        if (!store("UNDERCUT", {{QStringLiteral("UCGAIN"), UCGainEdit->Value()}, {QStringLiteral("LEDPWRUC"), p}}))
            break;
        UCGain = UCGainEdit->Value();
        LedPwrUC = p;
        break;
    default: // 11 stores nothing
        break;
    }
}

void TCalibFrm::ExecuteCalibration(bool save)
{
    WaitCursor wait;
    TBitmap A, B;
    if (FrmPreview)
        FrmPreview->VideoStatus = 4;
    ClearResults();
    ResetAnalysis();
    CurPixelPerInch = PixelPerInch;
    if (TMeasureHost *host = MeasureHost(); CameraOpen() && host) {
        // The target is measured at the transmission mode's shutter and the
        // gain in the edit, whatever ran before (Zero TR, the manual exposure
        // list, another mode): a nudged gain edit is what the next run uses.
        const TCalibModeSetup s = ModeSetupOf(*this, 0);
        FrmPreview->SetShutterSpeed(s.Shutter, s.Gain, s.Mirror, s.Flip);
        bool got = false;
        for (int i = 0; i < 4; ++i)
            got = host->WaitForImage(1000, 1);
        // A run needs a frame of its own: without one nothing is measured.
        if (got && !FrmPreview->bmp_cam.Empty()) {
            A.Assign(FrmPreview->bmp_cam);
            CalcCalibration(A, B, save);
            Calibbmp.Assign(CalibImgPicture);
        }
        ResetAnalysis();
    }
}

void TCalibFrm::CalcCalibration(TBitmap &abmp, TBitmap &rbmp, bool save)
{
    RunPassed = false;
    int X0 = 0, Y0 = 0;
    const double b = BrightCentroid(abmp, X0, Y0, 180);
    rbmp.Assign(abmp);
    CorrectRadialDistortion(rbmp, abmp, 1e-8);
    ShowInCalibImg(rbmp);
    int gain = GainEdit->Value();
    QString text;
    const bool inRange = CheckCalibBrightness(b, save, gain, text);
    BSLabel->setText(text);
    if (!inRange) {
        GainEdit->SetValue(gain);
        ImgFail->show();
        return;
    }
    ApplyRadialGain(abmp, rbmp, X0, Y0, 2e-6, 0.9);
    std::unique_ptr<plat::ProgressBarAdapter> bar;
    if (QProgressBar *own = MeasureHost() ? MeasureHost()->ProgressBar() : nullptr)
        bar = std::make_unique<plat::ProgressBarAdapter>(own);
    if (!AnalyseCalibTarget(rbmp, abmp, bar.get()))
        return;
    ShowInCalibImg(abmp);
    TCalibTargetReading r;
    for (int p = 0; p < 4; ++p) {
        r.Area[p] = CalibTargetResults[p].area;
        r.Distance[p] = CalibTargetResults[p].distance;
    }
    QLineEdit *refs[4] = {DotRef1, DotRef2, DotRef3, DotRef4};
    double ref[4];
    for (int i = 0; i < 4; ++i)
        ref[i] = RefValue(refs[i]->text());
    const TCalibEvaluation e = EvaluateCalibTarget(r, ref, PixelPerInch);
    if (!e.Measured)
        return;
    QLabel *results[4] = {DotAreaResult1, DotAreaResult2, DotAreaResult3, DotAreaResult4};
    for (int i = 0; i < 4; ++i)
        results[i]->setText(plat::FormatFixed(e.Dot[i], 0, 2) + QLatin1Char('%'));
    const int units = MeasureHost() ? MeasureHost()->Units() : 1;
    LcmResult->setText(plat::FormatFixed(units != 0 ? e.Lpi : e.Lcm, 0, 1));
    PPILabel->setText(QStringLiteral("PPI: ") + QString::number(plat::RoundInt(PixelPerInch)));
    const QString ini = HostIniFile();
    switch (e.Verdict) {
    case TCalibVerdict::Pass: {
        ImgOK->show();
        RunPassed = true;
        const QString today = plat::DateToStr(plat::Now());
        const QString section = QStringLiteral("KAVR3");
        if (!save) {
            // A check leaves the scale every later reading uses, and the
            // certificate prints, as it was: it only dates the last pass.
            if (StoreSetting(ini, section, QStringLiteral("VERDATE"), today))
                LastVeryDate->setText(today);
            break;
        }
        // A calibration run is one calibration: the new scale, its date, the
        // references, the light spot and the gain are in force only once all
        // of them are stored, and none of them when the file cannot take them.
        QList<QPair<QString, QString>> values;
        if (e.NewScale)
            values.append({QStringLiteral("PixelPerInch"), QString::number(e.PixelPerInch)});
        values.append({QStringLiteral("CALDATE"), today});
        for (int i = 0; i < 4; ++i)
            values.append({ini::KAVR3::CALREF(i + 1).Key, refs[i]->text()});
        values.append({QStringLiteral("CALX0"), QString::number(X0)});
        values.append({QStringLiteral("CALY0"), QString::number(Y0)});
        values.append({QStringLiteral("GAIN"), QString::number(GainEdit->Value())});
        values.append({QStringLiteral("VERDATE"), today});
        // Gains stored relative to GAIN (GGAIN not set) follow it: the ones
        // in use move with it as reading the settings again moves them.
        const int shift = GainEdit->Value() - ini::KAVR3::GAIN.Read(ini);
        const bool relative = !ini::KAVR3::GGAIN.Read(ini);
        if (!StoreSettingTexts(ini, section, values))
            break;
        if (e.NewScale) {
            PixelPerInch = e.PixelPerInch;
            CurPixelPerInch = PixelPerInch;
            PPILabel->setText(PPILabel->text() + QStringLiteral(" -> ") + QString::number(e.PixelPerInch));
            LcmResult->setText(units != 0 ? QStringLiteral("127.0") : QStringLiteral("50.0"));
        }
        if (relative) {
            D3Gain += shift;
            RefGain += shift;
            ::RGBGain += shift;
        }
        if (TMeasureHost *host = MeasureHost())
            host->SetGainBase(GainEdit->Value());
        else
            Gain = GainEdit->Value();
        LastCalDate->setText(today);
        LastVeryDate->setText(today);
        break;
    }
    case TCalibVerdict::Warning:
        ImgWarning->show();
        break;
    default:
        ImgFail->show();
        break;
    }
}

void TCalibFrm::CopyData1Click()
{
    const QString tab(QLatin1Char('\t'));
    const QString text = DotAreaResult1->text() + tab + DotRef1->text() + tab + DotAreaResult3->text() + tab +
                         DotRef3->text() + tab + DotAreaResult4->text() + tab + DotRef4->text() + tab +
                         DotAreaResult2->text() + tab + DotRef2->text() + tab + QStringLiteral("\r\n");
    QGuiApplication::clipboard()->setText(text);
}

void TCalibFrm::CopyImage1Click()
{
    TBitmap pic(640, 512);
    pic.Canvas().StretchDraw(Rect(0, 0, 640, 512), CalibImgPicture);
    TCanvas &c = pic.Canvas();
    c.Brush.Style = bsClear;
    c.Font.Name = QStringLiteral("Arial");
    c.Font.SetSize(12);
    c.Font.SetHeight(14);
    c.Font.Color = clRed;
    auto pair = [](QLabel *r, QLineEdit *ref) { return r->text() + QStringLiteral(" (") + ref->text() + QLatin1Char(')'); };
    const QString t1 = pair(DotAreaResult1, DotRef1), t2 = pair(DotAreaResult2, DotRef2),
                  t3 = pair(DotAreaResult3, DotRef3), t4 = pair(DotAreaResult4, DotRef4);
    c.TextOut(10, 10, t1);
    c.TextOut(10, pic.Height() - 30, t4);
    c.TextOut(pic.Width() - 10 - c.TextWidth(t3), 10, t3);
    c.TextOut(pic.Width() - 10 - c.TextWidth(t2), pic.Height() - 30, t2);
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "jpeg");
    w.setQuality(75);
    w.setOptimizedWrite(true);
    w.write(pic.Image());
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("image/jpeg"), jpeg);
    mime->setImageData(pic.Image());
    QGuiApplication::clipboard()->setMimeData(mime);
}

void TCalibFrm::FullSizePrevClick()
{
    const bool full = FullSizePrev->isChecked();
    CalibImgPicture.SetSize(full ? 1280 : 640, full ? 1024 : 512);
    CalibImg->resize(CalibImgPicture.Width(), CalibImgPicture.Height());
    CalibImg->move(0, 0);
}

void TCalibFrm::SharpnessbxClick()
{
    CALSharpI = 0;
}

void TCalibFrm::exitbtnClick()
{
    if (FrmPreview)
        FrmPreview->VideoStatus = 4;
    close();
}

void TCalibFrm::loadimgClick()
{
    QString file;
    if (!MeasureHost() || !MeasureHost()->AskImageFile(file))
        return;
    TBitmap A, B;
    try {
        A.LoadFromFile(file);
    } catch (const Exception &e) {
        ShowMessage(e.Message());
        return;
    }
    CalcCalibration(A, B, false);
}
