// The calibration window's zero references: transmission (Zero TR), paper
// and reflection (Zero paper), metal-backed plates (Zero MbP).
#include "Calibrate.h"

#include "Canvas.h"

#include "CalibLogic.h"
#include "Controls.h"
#include "Dialogs.h"
#include "SettingStore.h"
#include "IniLayout.h"
#include "MeasureHost.h"
#include "Myimage.h"
#include "PlateTables.h"
#include "Preview.h"
#include "Profile.h"
#include "RS.h"
#include "SysUtils.h"
#include "VCap.h"
#include "WaitCursor.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTabWidget>

#include <array>

namespace {

QString ZeroFile(const QString &Suffix)
{
    const QString ini = MeasureHost()->IniFile();
    const QString serial = ini::KAVR3::SERIAL.Read(ini, QStringLiteral("ND"));
    return CalibZeroFile(MeasureHost()->HomeDir(), serial, Suffix);
}

// Saves a zero reference; a name that is not a file's or a failing write says so.
void SaveZero(const TBitmap &bmp, const QString &Suffix)
{
    const QString file = ZeroFile(Suffix);
    if (file.isEmpty()) {
        ShowMessage(QStringLiteral("Invalid serial number for the zero reference."));
        return;
    }
    try {
        bmp.SaveToFile(file);
    } catch (const Exception &e) {
        ShowMessage(e.Message());
    }
}

void StartPreviewIfStopped()
{
    if (FrmPreview && FrmPreview->gCap && !FrmPreview->gCap->Previewing())
        FrmPreview->gCap->StartPreview(true);
}

bool CameraOpen()
{
    return MeasureHost() && FrmPreview && (FrmPreview->DriverStatus == 1 || FrmPreview->DriverStatus == 2);
}

// A zero borrows the camera and the head's light: the guard gives back the
// shutter, gain, mirror and flip, the light and a live picture that ran when
// the zero ends, however it ends, so the next picture is taken as before.
auto BorrowCamera()
{
    const TFrmPreview &p = *FrmPreview;
    const int shutter = p.myshutter, gain = p.myGain;
    const bool mirror = p.myMirror, flip = p.myFlip;
    const bool live = p.VideoStatus == 1 || p.VideoStatus == 2;
    const QString light = FrmRS ? FrmRS->Light : QString();
    return qScopeGuard([=] {
        if (!FrmPreview)
            return;
        if (FrmRS && !light.isEmpty() && FrmRS->Light != light)
            FrmRS->SetLEDString(light);
        FrmPreview->SetShutterSpeed(shutter, gain, mirror, flip);
        if (live) {
            FrmPreview->VideoStatus = 1;
            FrmPreview->gCap->CaptureFrame();
        }
    });
}

} // namespace

void TCalibFrm::ZEROTRBtnClick()
{
    if (!CameraOpen())
        return;
    WaitCursor wait;
    StartPreviewIfStopped();
    const auto giveBack = BorrowCamera();
    // The picture the window showed: the series' raw frames are no zero.
    const TBitmap shown(CalibImgPicture);
    std::array<TBitmap, 8> frames;
    std::array<TBitmap *, 8> series{};
    for (int i = 0; i < 8; ++i) {
        FrmPreview->SetShutterSpeed(9 + i, Gain, PageMirror[0], PageFlip[0]);
        if (!MeasureHost()->WaitForImage(1000, 2)) {
            // An incomplete series gives no reference: the one stored stays.
            CalibImgPicture.Assign(shown);
            ShowCalibPicture();
            ShowMessage(QStringLiteral("Zero TR not taken: a picture did not come from the camera."));
            return;
        }
        frames[size_t(i)].Assign(FrmPreview->bmp_cam);
        series[size_t(i)] = &frames[size_t(i)];
        ShowInCalibImg(frames[size_t(i)]);
    }
    TBitmap R(frames[0]);
    uint32_t mx = 0, mn = 0;
    SumExposures24(R, TBitmapSeries(series.data(), series.size()), 0, 9, 8, 2, mx, mn);
    for (int y = 0; y < R.Height(); ++y) {
        uint8_t *p = R.ScanLine(y);
        for (int x = 0; x < R.Width(); ++x, p += 3) {
            const long long h = (long long)p[0] * 65536 + p[1] * 256 + p[2];
            p[0] = p[1] = p[2] = ZeroTRLevel(h);
        }
    }
    ShowInCalibImg(R);
    int X = 0, Y = 0;
    const double b = BrightCentroid(R, X, Y, 80);
    TCanvas &c = CalibImgPicture.Canvas();
    c.Font.Color = clRed;
    c.Brush.Style = bsClear;
    c.TextOut(10, 10, QStringLiteral("X:%1 Y:%2 B:%3").arg(X).arg(Y).arg(plat::RoundInt(b)));
    c.Brush.Style = bsSolid;
    ShowCalibPicture();
    SaveZero(R, QStringLiteral("_TRBKR.bmp"));
}

void TCalibFrm::ZeroPaperbtnClick()
{
    TMeasureHost *const host = MeasureHost();
    if (!host)
        return;
    TMeasureHost &m = *host;
    MyProgressBar->show();
    Sharpnessbx->setChecked(false);
    const int type = m.TransPlateType();
    if (GainEdit->Value() != Gain) {
        ShowMessage(QStringLiteral("Gain has been changed from ") + QString::number(Gain) + QStringLiteral("in INI file to ") +
                    QString::number(GainEdit->Value()) + QLatin1Char('!'));
        GainEdit->SetValue(Gain);
        return;
    }
    const int k = Mode();
    if (k == 5) {
        m.SetTransPlateType(std::min(5, m.TransPlateTypeCount() - 1));
        WaitCursor wait;
        if (CameraOpen() && !m.WaitForImage(1000, 1)) {
            // No reference of the paper: the one stored and the picture shown stay.
            ShowMessage(QStringLiteral("Zero paper not taken: a picture did not come from the camera."));
        } else if (CameraOpen()) {
            TBitmap A(FrmPreview->bmp_cam), B(A);
            MyProgressBar->setValue(200);
            ReplaceOutOfRange(B, A, 90, 190);
            MyProgressBar->setValue(400);
            for (int i = 0; i < 4; ++i) {
                Smooth3x3(A, B);
                Smooth3x3(B, A);
                MyProgressBar->setValue(400 + 200 * i);
            }
            SaveZero(A, QStringLiteral("_REFBKR.bmp"));
            ShowInCalibImg(A);
        }
        MyProgressBar->hide();
    } else if (k >= 6 && k <= 9) {
        m.SetTransPlateType(0);
        if (!StoreSetting(m.IniFile(), QStringLiteral("KAVR3"), QStringLiteral("RGBGain"),
                          StoredModeGain(RGBGain->Value()))) {
            MyProgressBar->hide();
            m.SetTransPlateType(type);
            return;
        }
        ::RGBGain = RGBGain->Value();
        ShowInCalibImg(m.ZeroColourPaper(MyProgressBar));
        MyProgressBar->hide();
        const auto caption = [](const char *c, int p, int cap, const char *nominal) {
            return QString::fromLatin1(c) + QString::number(p) + QLatin1Char('~') + QString::fromLatin1(nominal) +
                   QLatin1Char('<') + QString::number(cap);
        };
        LEDPowerGrp->Button(6)->setText(caption("G:", LedPwrG, 34, "25"));
        LEDPowerGrp->Button(7)->setText(caption("R:", LedPwrR, 60, "45"));
        LEDPowerGrp->Button(8)->setText(caption("B:", LedPwrB, 34, "25"));
    }
    m.SetTransPlateType(type);
}

void TCalibFrm::ZeroMPClick()
{
    if (!CameraOpen())
        return;
    StartPreviewIfStopped();
    const auto giveBack = BorrowCamera();
    FrmPreview->VideoStatus = 4;
    FrmPreview->gbCaptured = false;
    FrmPreview->SetShutterSpeed(ReflShutterTable[9], ReflGainOffsetTable[9] + RefGain, PageMirror[1], PageFlip[1]);
    // A capture that missed a frame holds the picture before in part: it is
    // no reference of this plate, and the one stored stays.
    if (!MeasureHost()->CaptureMetalPlate()) {
        ShowMessage(QStringLiteral("Zero MbP not taken: a picture did not come from the camera."));
        return;
    }
    SaveZero(MeasureHost()->ResultImage(), QStringLiteral("_MBPBKR.bmp"));
    ShowInCalibImg(MeasureHost()->PageImage());
}
