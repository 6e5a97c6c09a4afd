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
#include "Pump.h"
#include "Runtime.h"
#include "RS.h"
#include "SampleStage.h"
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

// The measuring window of the paper brightness: 300 x 200 in the image's centre.
TRect ZeroWindow(const TBitmap &b)
{
    const int l = b.Width() / 2 - 150, t = b.Height() / 2 - 100;
    return Rect(l, t, l + 300, t + 200);
}

// The paper's brightness under the colour's LED. The measuring camera is
// monochrome (every byte the same), so the colour's own byte is its grey
// level; a camera that shows the colours in their bytes reads the same.
int ZeroBrightness(const TBitmap &b, int channel)
{
    return MeanChannelInRect(b, ZeroWindow(b), channel);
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

int TFrmMain::ZeroChannel(int mask, int power, int shutter, int gain, int channel, int &Brightness, int &Deviation,
                          int Index, QProgressBar *aProgressbar, bool &Lost)
{
    const QString name = ZeroColourName(mask);
    TCalibFrm *cf = Index < 0 ? CalibFrm : nullptr;
    FrmPreview->SetShutterSpeed(shutter, gain, PageMirror[3], PageFlip[3]);
    const int target = ZeroTarget(Index, RGBGroup->currentIndex());
    bool first = true;
    auto measure = [&](int p, int &b) {
        if (FrmRS)
            FrmRS->SetLED(mask, p);
        SetStatusPanel(10, QStringLiteral("Zero ") + name + QStringLiteral(" to Paper...."));
        if (!WaitForImage(3000, 3))
            return false;
        Step(aProgressbar, first ? 10 : 5);
        first = false;
        iBild.Assign(FrmPreview->bmp_cam);
        b = ZeroBrightness(iBild, channel);
        return true;
    };
    auto step = [&](const TZeroStep &s) {
        SetStatusPanel(10, name + QStringLiteral(" PWR:") + QString::number(s.Best) + QLatin1Char('/') +
                               QString::number(s.Deviation));
        const QString memo = QStringLiteral(" - ") + QString::number(s.Best) + QLatin1Char('/') +
                             QString::number(s.Deviation);
        if (cf) {
            cf->PPI3D->setText(QStringLiteral("PWR:") + QString::number(s.Power) + QLatin1Char(':') +
                               QString::number(s.Brightness) + QStringLiteral(" S:") +
                               QString::number(FrmPreview->myshutter) + QStringLiteral(" G:") +
                               QString::number(FrmPreview->myGain));
            if (cf->Memo1)
                cf->Memo1->Lines.Add(cf->PPI3D->text() + memo);
            cf->ShowInCalibImg(iBild);
        } else {
            DrawImg(iBild, 3);
        }
    };
    const TZeroSearchResult r = ZeroSearch(power, target, measure, step);
    Lost = r.FrameLost;
    Deviation = r.Deviation;
    if (Lost)
        return 0;
    const int q = r.Power;
    // Two reference frames a little darker than the search's best.
    if (FrmRS)
        FrmRS->SetLED(mask, Index < 0 ? q : q - ZeroPowerStep[channel]);
    if (!WaitForImage(3000, 3)) {
        Lost = true;
        return 0;
    }
    iBild.Assign(FrmPreview->bmp_cam);
    Brightness = ZeroBrightness(iBild, channel);
    SetStatusPanel(10, name + QStringLiteral(" PWR:") + QString::number(q) + QLatin1Char('/') +
                           QString::number(Brightness));
    if (Index < 0) {
        if (FrmRS)
            FrmRS->SetLED(mask, q - ZeroPowerStep[channel]);
    } else {
        FrmPreview->SetGain(gain - 2);
        if (FrmRS)
            FrmRS->SetLED(mask, q - 2 * ZeroPowerStep[channel]);
    }
    if (!WaitForImage(3000, 3)) {
        Lost = true;
        return 0;
    }
    mBild.Assign(FrmPreview->bmp_cam);
    FrmPreview->VideoStatus = 4;
    BlendZeroRows(iBild, mBild, channel);
    SetStatusPanel(10, name + QStringLiteral(" Zero Image captured."));
    Step(aProgressbar, 10);
    return q;
}

bool TFrmMain::ZeroPaper(int Index, QProgressBar *aProgressbar)
{
    WaitCursor wait;
    LayCalibSample(-1);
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
    const int p = std::max(0, PlateTypeTrans->currentIndex());
    const int print = std::min(p, 3);
    auto shutterOf = [print](int ch) { return PrintShutterTable[print] + ChannelShutterAdd[ch]; };
    int ch = RGBGroup->currentIndex();
    if (FrmPreview)
        FrmPreview->Refresh(shutterOf(std::clamp(ch, 0, 9)), ChannelGainAdd[std::clamp(ch, 0, 9)] + ::RGBGain,
                            PageMirror[3], PageFlip[3], false);
    if (ch < 6) {
        ch = 4;
        RGBGroup->setCurrentIndex(4);
    }
    const TBitmap before(bRGBBild);
    bRGBBild.SetSize(1280, 1024);
    bRGBBild.Canvas().Brush.Color = clWhite;
    bRGBBild.Canvas().FillRect(Rect(0, 0, 1280, 1024));
    DrawImg(bRGBBild, 3);
    if (FrmPreview) {
        FrmPreview->VideoStatus = 4;
        FrmPreview->gbCaptured = false;
    }
    InvTrans = invTR = inv3D = RGBCartoon = false;
    const QString file = ZeroReferenceFile(HomeDir, Index, PlateTypeTrans->count(), PlateTypeTrans->itemText(Index));
    const QString n = QString::number(Index);
    bool ok = true;
    // A power that cannot be stored ends the zeroing as failed (the operator
    // is told): the reference and powers in use stay the ones from before.
    auto writeKey = [&](const QString &key, int v) {
        if (StoreSetting(cf_inifile, QStringLiteral("KAVR3"), key, v))
            return true;
        bRGBBild.Assign(before);
        ok = false;
        return false;
    };
    // Ends the zeroing: the reference in memory is the one from before, nothing is written.
    auto fail = [&](int mask, int deviation) {
        bRGBBild.Assign(before);
        MessageBox(QStringLiteral("ERROR: Invalid ") + ZeroColourWord(mask) + QStringLiteral(" Brightness ") +
                       QString::number(deviation),
                   Application.GetTitle(), MB_OK);
        ok = false;
    };
    const bool camera = CameraPresent();
    if (camera) {
        ResetAnalysis();
        AlternativeCBox->clear();
        if (aProgressbar)
            aProgressbar->setValue(5);
        int brightness = 0, deviation = 0;
        bool lost = false;
        // A lost frame or a colour that stays off its target gives no reference.
        auto checked = [&](int mask) {
            if (lost || std::abs(deviation) >= ZeroMaxDeviation) {
                fail(mask, lost ? 255 : deviation);
                return false;
            }
            return true;
        };
        if (ch == 7) {
            const int upper = ini::KAVR3::USEWHITELED.Read(cf_inifile) ? 200 : LedPwrG;
            const int v = ZeroChannel(0x0700, upper, shutterOf(7), ChannelGainAdd[7] + ::RGBGain, 2, brightness,
                                      deviation, Index, aProgressbar, lost);
            if (checked(0x0700) && writeKey(QStringLiteral("LEDPWRWL") + n, v))
                LedPwrW = v;
        } else if (ch == 8) {
            const int v = ZeroChannel(0x0700, 200, shutterOf(8), ChannelGainAdd[8] + ::RGBGain, 2, brightness,
                                      deviation, Index, aProgressbar, lost);
            if (checked(0x0700) && writeKey(QStringLiteral("LEDPWRAL0"), v))
                LedPwrA = v;
        } else if (ch == 9) {
            const int v = ZeroChannel(0x0700, 260, shutterOf(9) + 2, ChannelGainAdd[9] + ::RGBGain, 2, brightness,
                                      deviation, Index, aProgressbar, lost);
            if (checked(0x0700) && writeKey(QStringLiteral("LEDPWRKL") + n, v))
                LedPwrK = v;
        } else {
            // Blue, green and red in turn, each into its own byte of rBild.
            struct Colour {
                int mask, power, gainChannel, byte;
            };
            const Colour colours[3] = {{0x8000, 34, 2, 0}, {0x4000, 34, 1, 1}, {0x2000, 60, 0, 2}};
            int powers[3] = {}, found[3] = {};
            for (int k = 0; k < 3 && ok; ++k) {
                const Colour &c = colours[k];
                powers[k] = ZeroChannel(c.mask, c.power, shutterOf(4),
                                        ChannelGainAdd[c.gainChannel] + ::RGBGain + RGBGainOffset[c.gainChannel],
                                        c.byte, found[k], deviation, Index, aProgressbar, lost);
                if (!checked(c.mask))
                    break;
                if (k == 0)
                    rBild.Assign(iBild);
                FlatFieldCorrect(iBild, rBild, bRGBBild, c.byte, c.byte, 0, 255);
                if (k == 0)
                    SetStatusPanel(10, QStringLiteral("BLUE zeroing finished."));
                if (aProgressbar && k < 2)
                    aProgressbar->setValue(aProgressbar->maximum() * (k + 1) / 3);
            }
            if (ok) {
                SetStatusPanel(10, QStringLiteral("Save Zero Settings...."));
                if (Index == 2) {
                    TBitmap small(320, 256);
                    small.Canvas().StretchDraw(Rect(0, 0, 320, 256), rBild);
                    rBild.Canvas().StretchDraw(Rect(0, 0, rBild.Width(), rBild.Height()), small);
                    iBild.Assign(rBild);
                } else {
                    Smooth5x5(rBild, iBild);
                    Smooth5x5(iBild, rBild);
                }
                bRGBBild.Assign(iBild);
                if (bRGBBild.Height() > 255 && bRGBBild.Width() > 0) {
                    uint8_t *px = bRGBBild.ScanLine(255);
                    px[0] = plat::ClampByte(found[0]);
                    px[1] = plat::ClampByte(found[1]);
                    px[2] = plat::ClampByte(found[2]);
                }
                const QString suffix = Index < 0 ? QString() : QStringLiteral("L") + n;
                if (writeKey(QStringLiteral("LEDPWRB") + suffix, powers[0]) &&
                    writeKey(QStringLiteral("LEDPWRG") + suffix, powers[1]) &&
                    writeKey(QStringLiteral("LEDPWRR") + suffix, powers[2])) {
                    LedPwrB = powers[0];
                    LedPwrG = powers[1];
                    LedPwrR = powers[2];
                }
                if (ok && Index < 0 && CalibFrm)
                    CalibFrm->PPI3D->setText(QStringLiteral("B:") + QString::number(found[0]) + QStringLiteral(" G:") +
                                             QString::number(found[1]) + QStringLiteral(" R:") +
                                             QString::number(found[2]));
            }
        }
    } else if (FileExists(file)) {
        // Without a camera the reference on disk stays the one in use.
        bRGBBild.Assign(before);
    }
    if (ok && ch < 6 && (camera || !FileExists(file))) {
        try {
            bRGBBild.SaveToFile(file);
        } catch (const Exception &e) {
            MessageBox(e.Message(), Application.GetTitle(), MB_OK);
            ok = false;
        }
    }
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
    FrmPreview->SetShutterSpeed(TRShutterTable[7], Gain, PageMirror[0], PageFlip[0]);
    const TRect window = Rect(320, 255, 320 + 640, 255 + 512);
    auto saturated = [this, &window] {
        THist h;
        CalcHist(iBild, h, window, 0, 256);
        long long s = 0;
        for (int l = 250; l <= 255; ++l)
            s += h.Hist[l];
        return int(s / 255);
    };
    auto take = [this] {
        iBild.Assign(FrmPreview->bmp_cam);
        DrawImg(iBild, 0);
    };
    auto set = [this] { FrmPreview->SetShutterSpeed(14 - StainOffset, Gain + StainGOffset, PageMirror[0], PageFlip[0]); };
    if (FrmSettings && FrmSettings->AutoStain && FrmSettings->AutoStain->isChecked()) {
        StainOffset = -3;
        StainGOffset = 20;
        FrmPreview->VideoStatus = 1;
        FrmPreview->SetShutterSpeed(TRShutterTable[7] - StainOffset, Gain + StainGOffset, PageMirror[0], PageFlip[0]);
        plat::WaitFor(200);
        if (!WaitForImage(1000, 1))
            return;
        int s = 0;
        do {
            ++StainOffset;
            set();
            if (!WaitForImage(1000, 5))
                return;
            take();
            s = saturated();
            SetStatusPanel(5, QStringLiteral("SH:") + QString::number(StainOffset) + QLatin1Char('/') + QString::number(s));
            MyProgressBar->setValue(MyProgressBar->value() + 50);
        } while (StainOffset <= 2 && s <= 20);
        MyProgressBar->setValue(100);
        if (s > 20) {
            if (s > 8160) {
                --StainOffset;
                StainGOffset = 30;
            }
            auto status = [this, &s] {
                SetStatusPanel(5, QStringLiteral("SHG:") + QString::number(StainOffset) + QLatin1Char('/') +
                                      QString::number(StainGOffset) + QLatin1Char('/') + QString::number(s));
            };
            do {
                --StainGOffset;
                set();
                if (!WaitForImage(1000, 5))
                    return;
                take();
                s = saturated();
                status();
                MyProgressBar->setValue(MyProgressBar->value() + 50);
            } while (StainGOffset >= -10 && s > 20);
            set();
            take();
            status();
            if (!WaitForImage(1000, 1))
                return;
            CurPixelPerInch = PixelPerInch;
        }
    } else {
        StainOffset = 0;
    }
    for (int v : {700, 730, 760}) {
        MyProgressBar->setValue(v);
        if (!WaitForImage(1000, 1))
            return;
    }
    CurPixelPerInch = PixelPerInch;
    iBild.Assign(FrmPreview->bmp_cam);
    MyProgressBar->setValue(790);
    if (!WaitForImage(1000, 1))
        return;
    rBild.Assign(FrmPreview->bmp_cam);
    MyProgressBar->setValue(820);
    AverageImages(iBild, rBild, rBild);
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
