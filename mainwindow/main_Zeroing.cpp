// Zeroing to paper (the 4Color page's Zero button and the calibration
// window's paper zeroing), the STAIN zero of the Transmission page, and the
// factory entry to the calibration window.
#include "main.h"

#include "Analyze.h"
#include "Application.h"
#include "Calibrate.h"

#include "Canvas.h"
#include "Controls.h"
#include "Dialogs.h"
#include "SettingStore.h"
#include "DriverList.h"
#include "IniLayout.h"
#include "Language.h"
#include "Myimage.h"
#include "PlateTables.h"
#include "Preview.h"
#include "Paths.h"
#include "Profile.h"
#include "RGBSeries.h"
#include "Pump.h"
#include "Runtime.h"
#include "RS.h"
#include "Settings.h"
#include "SysUtils.h"
#include "VCap.h"
#include "WaitCursor.h"
#include "Zeroing.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>

#include <cstdlib>

namespace {

void Step(QProgressBar *bar, int by)
{
    if (bar)
        bar->setValue(std::min(bar->maximum(), bar->value() + by));
}

bool CameraPresent()
{
    return FrmPreview && FrmPreview->gCap && FrmPreview->DriverStatus > 0;
}

} // namespace

void TFrmMain::BuildZeroingCommands()
{
    // The factory entry is hidden; its shortcut still works, so it hangs on the window.
    FullCalibration1 = new QAction(QStringLiteral("FullCalibration"), this);
    FullCalibration1->setObjectName(QStringLiteral("FullCalibration1"));
    FullCalibration1->setVisible(false);
    Tools1->addAction(FullCalibration1);
    FullCalibrationKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    FullCalibrationKey->setObjectName(QStringLiteral("FullCalibrationKey"));
    FullCalibrationKey->setContext(Qt::WindowShortcut);
    connect(FullCalibration1, &QAction::triggered, this, [this] { FullCalibration1Click(FullCalibration1); });
    connect(FullCalibrationKey, &QShortcut::activated, this, [this] { FullCalibration1Click(FullCalibration1); });
    connect(ZeroPaperbtn, &QPushButton::clicked, this, [this] { ZeroPaperbtnClick(ZeroPaperbtn); });
    connect(Zerobtn, &QPushButton::clicked, this, [this] { ZeroBtnClick(Zerobtn); });
}

void TFrmMain::ZeroPaperbtnClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    ResetAnalysis();
    // The page shows the paper's reference next: no reading of the print before.
    ForgetShownResults();
    QWidget *page = ImgPageControl->currentWidget();
    DotResPanel->setVisible(page != QVDtab && page != Holepage);
    coldwarmshape->hide();
    Mottlepanel->hide();
    for (QLabel *l : {CyanRes, MagentaRes, YellowRes, BlackRes})
        l->setText(QStringLiteral("--.-%"));
    if (FrmRS && FrmRS->DeviceReady && FrmRS->GetKlappe() != QLatin1Char('1')) {
        MessageBox(LangMessage(9), Application.GetTitle(), MB_OK);
        return;
    }
    if (RGBGroup->currentIndex() != 6) {
        Zeroing = true;
        ZeroPaper(PlateTypeTrans->currentIndex(), MyProgressBar);
    }
    const bool color = page == ColorTab;
    SlurFaktorLabel->setVisible(color);
    SlurFaktorRes->setVisible(color);
}

TZeroCamera TFrmMain::ZeroingCamera(int Index, QProgressBar *aProgressbar)
{
    TZeroCamera cam;
    cam.Expose = [](int shutter, int gain) { FrmPreview->SetShutterSpeed(shutter, gain, PageMirror[3], PageFlip[3]); };
    cam.SetGain = [](int gain) { FrmPreview->SetGain(gain); };
    cam.Grab = [this](int mask, int power, TBitmap &frame) {
        if (FrmRS)
            FrmRS->SetLED(mask, power);
        if (!WaitForImage(3000, 3))
            return false;
        frame.Assign(FrmPreview->bmp_cam);
        return true;
    };
    cam.Status = [this](const QString &text) { SetStatusPanel(10, text); };
    cam.Advance = [aProgressbar](int by) { Step(aProgressbar, by); };
    cam.Captured = [] { FrmPreview->VideoStatus = 4; };
    cam.ColoursDone = [aProgressbar](int done) {
        if (aProgressbar)
            aProgressbar->setValue(aProgressbar->maximum() * done / 3);
    };
    TCalibFrm *cf = Index < 0 ? CalibFrm : nullptr;
    cam.Tried = [this, cf](const TZeroStep &s, TBitmap &frame) {
        if (!cf) {
            DrawImg(frame, 3);
            return;
        }
        cf->PPI3D->setText(QStringLiteral("PWR:") + QString::number(s.Power) + QLatin1Char(':') +
                           QString::number(s.Brightness) + QStringLiteral(" S:") +
                           QString::number(FrmPreview->myshutter) + QStringLiteral(" G:") +
                           QString::number(FrmPreview->myGain));
        if (cf->Memo1)
            cf->Memo1->Lines.Add(cf->PPI3D->text() + QStringLiteral(" - ") + QString::number(s.Best) +
                                 QLatin1Char('/') + QString::number(s.Deviation));
        cf->ShowInCalibImg(frame);
    };
    return cam;
}

bool TFrmMain::ZeroPaper(int Index, QProgressBar *aProgressbar)
{
    WaitCursor wait;
    if (LayCalib)
        LayCalib(-1);
    // On the built-in device the paper leaves the head when the zeroing
    // ends, however it ends, and the page's own sample lies there again.
    // (A zeroing of the calibration window, Index below 0, leaves its sample.)
    struct PageSampleBack {
        TFrmMain *m;
        bool on;
        ~PageSampleBack()
        {
            if (on && m->LaySample)
                m->LaySample(m->PageKindOf(m->ImgPageControl->currentWidget()), m->PlateTypeTrans->currentIndex());
        }
    } sampleBack{this, Index >= 0};
    SetStatusPanel(10, QStringLiteral("Zero to Paper...."));
    const bool flapTimer = FrmRS && FrmRS->CheckKeyTimer->isActive();
    if (FrmRS)
        FrmRS->CheckKeyTimer->stop();
    if (Index < 0 && CalibFrm && CalibFrm->Memo1)
        CalibFrm->Memo1->clear();
    const int print = std::min(std::max(0, PlateTypeTrans->currentIndex()), 3);
    // The reference is taken at the exposure the type's RGB series is
    // divided by it at: a customised type's own shutter.
    const int printShutter = Index < 0 ? PrintShutterTable[print]
                                       : PrintTypeShutter(PlateTypeTrans->currentIndex(), CDPPlateTypes,
                                                          CDPPlateTypesCount);
    int ch = RGBGroup->currentIndex();
    if (FrmPreview) {
        const int c = std::clamp(ch, 0, 9);
        FrmPreview->Refresh(printShutter + ChannelShutterAdd[c], ChannelGainAdd[c] + ::RGBGain, PageMirror[3],
                            PageFlip[3], false);
    }
    if (ch < 6) {
        ch = 4;
        RGBGroup->setCurrentIndex(4);
    }
    const TBitmap before(bRGBBild);
    bRGBBild = ZeroWhiteReference();
    DrawImg(bRGBBild, 3);
    if (FrmPreview) {
        FrmPreview->VideoStatus = 4;
        FrmPreview->gbCaptured = false;
    }
    InvTrans = invTR = inv3D = RGBCartoon = false;
    const QString file = ZeroReferenceFile(HomeDir, Index, PlateTypeTrans->count(), PlateTypeTrans->itemText(Index));
    bool ok = true;
    const bool camera = CameraPresent();
    if (camera) {
        ResetAnalysis();
        AlternativeCBox->clear();
        if (aProgressbar)
            aProgressbar->setValue(5);
        TZeroPaperSetup setup;
        setup.Index = Index;
        setup.Print = print;
        setup.PrintShutter = printShutter;
        setup.Channel = ch;
        setup.RGBGain = ::RGBGain;
        std::copy(std::begin(RGBGainOffset), std::end(RGBGainOffset), setup.GainOffset);
        setup.UseWhiteLed = ini::KAVR3::USEWHITELED.Read(cf_inifile) != 0;
        setup.WhiteUpper = LedPwrG;
        const TZeroPaperResult r =
            ZeroPaperSearch(ZeroingCamera(Index, aProgressbar), setup, {iBild, rBild, mBild, bRGBBild});
        // Ends the zeroing: the reference in memory is the one from before,
        // and a power that cannot be stored leaves the powers in use as they were.
        ok = r.Ok;
        if (!ok)
            MessageBox(r.Error(), Application.GetTitle(), MB_OK);
        // The powers found are one zeroing: stored together or not at all.
        if (ok && !r.Powers.empty()) {
            QList<QPair<QString, int>> powers;
            for (const TZeroPower &p : r.Powers)
                powers.append({p.Key, p.Value});
            ok = StoreSettings(cf_inifile, QStringLiteral("KAVR3"), powers);
        }
        if (!ok)
            bRGBBild.Assign(before);
        for (size_t k = 0; ok && k < r.Powers.size(); ++k) {
            const int v = r.Powers[k].Value;
            switch (r.Powers[k].Led) {
            case TZeroLed::WT: LedPwrW = v; break;
            case TZeroLed::WA: LedPwrA = v; break;
            case TZeroLed::WK: LedPwrK = v; break;
            case TZeroLed::Blue: LedPwrB = v; break;
            case TZeroLed::Green: LedPwrG = v; break;
            case TZeroLed::Red: LedPwrR = v; break;
            }
        }
        if (ok && r.Colours && Index < 0 && CalibFrm)
            CalibFrm->PPI3D->setText(QStringLiteral("B:") + QString::number(r.Found[0]) + QStringLiteral(" G:") +
                                     QString::number(r.Found[1]) + QStringLiteral(" R:") +
                                     QString::number(r.Found[2]));
    } else if (FileExists(file)) {
        // Without a camera the reference on disk stays the one in use.
        bRGBBild.Assign(before);
    }
    // A white channel zeroes its LED power only: the colour captures go on
    // being corrected against the paper's reference, not against plain white.
    if (ch >= 6)
        bRGBBild.Assign(before);
    if (ok && ch < 6 && (camera || !FileExists(file))) {
        try {
            bRGBBild.SaveToFile(file);
        } catch (const Exception &e) {
            MessageBox(e.Message(), Application.GetTitle(), MB_OK);
            ok = false;
        }
    }
    // The search left the head as its last step lit it (one colour or the
    // white ring, a little dark, at gain - 2): the page's camera and light
    // come back, with the powers found, so that a capture without Preview
    // is taken as one after it.
    if (Index >= 0)
        SetColorParameters(false, PlateTypeTrans->currentIndex());
    if (aProgressbar)
        aProgressbar->setValue(aProgressbar->maximum());
    MessageBeep(MB_OK);
    if (FrmRS && flapTimer)
        FrmRS->CheckKeyTimer->start();
    return ok;
}

void TFrmMain::ZeroBtnClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    ResetAnalysis();
    SetAltResult(nullptr);
    if (FrmPreview)
        FrmPreview->VideoStatus = 4;
    MyProgressBar->setRange(0, 1000);
    MyProgressBar->setValue(0);
    if (!CameraPresent())
        return;
    // A frame that does not come ends the zeroing: the operator is told, and
    // the zero, the exposure it was found at, the camera and the page's
    // picture stay as they were.
    struct Before {
        TFrmMain &m;
        int offset = m.StainOffset, gainOffset = m.StainGOffset;
        double ppi = CurPixelPerInch;
        int shutter = FrmPreview->myshutter, gain = FrmPreview->myGain;
        bool mirror = FrmPreview->myMirror, flip = FrmPreview->myFlip;
        TBitmap i = m.iBild, r = m.rBild, b = m.bBild;
        TBitmap *shown = m.LastBmp[0];
        void Restore()
        {
            m.StainOffset = offset;
            m.StainGOffset = gainOffset;
            CurPixelPerInch = ppi;
            FrmPreview->VideoStatus = 4;
            FrmPreview->SetShutterSpeed(shutter, gain, mirror, flip);
            m.iBild = std::move(i);
            m.rBild = std::move(r);
            m.bBild = std::move(b);
            if (shown)
                m.DrawImg(*shown, 0);
            MessageBox(QStringLiteral("Zero not taken: a picture did not come from the camera."),
                       Application.GetTitle(), MB_OK);
        }
    } before{*this};
    FrmPreview->SetShutterSpeed(TRShutterTable[TRStainType], Gain, PageMirror[0], PageFlip[0]);
    if (FrmSettings && FrmSettings->AutoStain && FrmSettings->AutoStain->isChecked()) {
        TStainCamera cam;
        cam.Set = [](int shutter, int gainOffset) {
            FrmPreview->SetShutterSpeed(shutter, Gain + gainOffset, PageMirror[0], PageFlip[0]);
        };
        cam.Pause = [](int ms) { plat::WaitFor(ms); };
        cam.Wait = [this](int skip) { return WaitForImage(1000, skip); };
        cam.Take = [this]() -> const TBitmap & {
            iBild.Assign(FrmPreview->bmp_cam);
            DrawImg(iBild, 0);
            return iBild;
        };
        cam.Status = [this](const QString &text) { SetStatusPanel(5, text); };
        cam.Advance = [this](int by) { MyProgressBar->setValue(MyProgressBar->value() + by); };
        cam.Progress = [this](int to) { MyProgressBar->setValue(to); };
        FrmPreview->VideoStatus = 1;
        const TStainSearch found = StainSearch(cam, StainOffset, StainGOffset);
        if (found == TStainSearch::FrameLost)
            return before.Restore();
        if (found == TStainSearch::GainSet)
            CurPixelPerInch = PixelPerInch;
    } else {
        StainOffset = 0;
    }
    for (int v : {700, 730, 760}) {
        MyProgressBar->setValue(v);
        if (!WaitForImage(1000, 1))
            return before.Restore();
    }
    CurPixelPerInch = PixelPerInch;
    iBild.Assign(FrmPreview->bmp_cam);
    MyProgressBar->setValue(790);
    if (!WaitForImage(1000, 1))
        return before.Restore();
    rBild.Assign(FrmPreview->bmp_cam);
    MyProgressBar->setValue(820);
    AverageImages(iBild, rBild, rBild);
    StainZero.Assign(rBild);
    StainZeroShutter = FrmPreview->myshutter;
    StainZeroGain = FrmPreview->myGain;
    bBild.Assign(rBild);
    DrawImg(bBild, 0);
    StainLevelBtn->show();
    MyProgressBar->setValue(1000);
}

void TFrmMain::FullCalibration1Click(QObject *Sender)
{
    cf_inifile = HomeDir + QStringLiteral("/KAVR3PRO.ini");
    ini::KAVR3::CALON.Write(cf_inifile, QStringLiteral("FRTRN"));
    // Cancel keeps the serial number the INI holds.
    QString sn = QStringLiteral("00000");
    if (InputQuery(QStringLiteral("KAVR³PRO sn:"), QStringLiteral("Enter Serial Number"), sn)) {
        int err = 0;
        int v = plat::ValInt(sn.trimmed(), &err);
        if (err != 0 || v < 0)
            v = 0;
        ini::KAVR3::SERIAL.Write(cf_inifile, QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0')));
    }
    LoadAnalysisSettings(cf_inifile);
    // From here on as the Calibrate command: the window over the live target, modal.
    Calibrate1Click(Sender);
}
