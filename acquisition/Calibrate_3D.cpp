// The calibration window's 3-D scale and undercut marks: the 3-D target
// image and its three clicks, the 3-D plate and undercut images, and the
// mouse line on the calibration image.
#include "Calibrate.h"

#include "Canvas.h"

#include "Analyze.h"
#include "CalibLogic.h"
#include "CaptureChains.h"
#include "Controls.h"
#include "Dialogs.h"
#include "SettingStore.h"
#include "IniLayout.h"
#include "MeasureHost.h"
#include "Myimage.h"
#include "Preview.h"
#include "Profile.h"
#include "RS.h"
#include "WaitCursor.h"

#include <QCheckBox>
#include <QLabel>

#include <algorithm>

namespace {

bool CameraOpen()
{
    return FrmPreview && (FrmPreview->DriverStatus == 1 || FrmPreview->DriverStatus == 2);
}

// The frame after one more, in bmp_cam; False without a camera or a frame.
bool NextFrame()
{
    return CameraOpen() && MeasureHost() && MeasureHost()->WaitForImage(1000, 1);
}

// The frame in bmp_cam as the Dot Shape page's camera takes it.
TBitmap DotShapeFrame()
{
    return AsDotShapeFrame(FrmPreview->bmp_cam, FrmPreview->myMirror, FrmPreview->myFlip);
}

// Shows a 1000 x 1000 view at half size in the calibration image's top-left
// corner, the rest blank: a point marked on it is half the view's.
void ShowHalfSize(TCalibFrm &f, const TBitmap &view)
{
    TCanvas &c = f.CalibImgPicture.Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = clWhite;
    c.FillRect(Rect(0, 0, f.CalibImgPicture.Width(), f.CalibImgPicture.Height()));
    c.StretchDraw(Rect(0, 0, 500, 500), view);
    f.ShowCalibPicture();
}

} // namespace

void TCalibFrm::Execute3DCalibration()
{
    if (!NextFrame())
        return;
    WaitCursor wait;
    TBitmap &image = MeasureHost()->Image3D();
    image.Assign(FrmPreview->bmp_cam);
    MeasureHost()->Result3D().Assign(image);
    ShowInCalibImg(image);
    PPI3D->setText(QStringLiteral("PPI3D: ") + QString::number(plat::RoundInt(PixelPerInch3D)));
    Click3Dactive = 3;
}

void TCalibFrm::Capture3DCalImg()
{
    if (!NextFrame())
        return;
    TBitmap &image = MeasureHost()->Image3D();
    // The calibration shows, pixel for pixel, the square the Dot Shape
    // capture takes, so the window set here is the one measured.
    capture::DotShapeWindow(DotShapeFrame(), false, image);
    ShowHalfSize(*this, image);
}

void TCalibFrm::CaptureUCImg()
{
    if (!NextFrame())
        return;
    TBitmap &image = MeasureHost()->Image3D();
    // The rows and the angle marked on it are those of the Dot Shape capture's view.
    UCtop = FrmRS && FrmRS->GetKlappe() == QLatin1Char('1');
    capture::DotShapeWindow(DotShapeFrame(), UCtop, image);
    ShowHalfSize(*this, image);
}

void TCalibFrm::DrawMark(TPoint p)
{
    if (StartPos.X <= 0 || StartPos.Y <= 0 || p.X <= 0 || p.Y <= 0)
        return;
    TCanvas &c = CalibImgPicture.Canvas();
    c.Pen.Mode = pmNot;
    c.Pen.Width = 1;
    c.MoveTo(StartPos.X, StartPos.Y);
    c.LineTo(p.X, p.Y);
    c.Pen.Mode = pmCopy;
    ShowCalibPicture();
}

void TCalibFrm::CalibImgMouseDown(TMouseButton Button, TShiftState, int X, int Y)
{
    if (Button != TMouseButton::mbLeft)
        return;
    leftDown_ = true;
    if (Mode() == 1 && Click3Dactive > 0) {
        HandleMouseDown(X, Y);
        return;
    }
    StartPos = EndPos = Point(X, Y);
}

void TCalibFrm::CalibImgMouseMove(TShiftState Shift, int X, int Y)
{
    if (!Shift.Left || !leftDown_)
        return;
    DrawMark(EndPos);
    EndPos = Point(X, Y);
    DrawMark(EndPos);
}

void TCalibFrm::CalibImgMouseUp(TMouseButton Button, TShiftState, int, int)
{
    if (Button != TMouseButton::mbLeft || !leftDown_)
        return;
    leftDown_ = false;
    DrawMark(EndPos);
    TMeasureHost *const host = MeasureHost();
    if (Mode() != 10 || !host)
        return;
    const QString ini = host->IniFile();
    const QString uc = QStringLiteral("UNDERCUT");
    if (UCtop) {
        const int a = std::min(StartPos.Y, EndPos.Y), b = std::max(StartPos.Y, EndPos.Y);
        // The image is shown at half size: the rows of the full image are twice the window's.
        // The two rows are one frame: both stored or neither.
        if (!StoreSettings(ini, uc, {{QStringLiteral("TOPVIEWY1"), 2 * a}, {QStringLiteral("TOPVIEWY2"), 2 * b}}))
            return;
        host->SetUnderCutFrame(Point(2 * a, 2 * b));
        TV1Label->setText(QStringLiteral("TV1:") + QString::number(2 * a));
        TV2Label->setText(QStringLiteral("TV2:") + QString::number(2 * b));
        return;
    }
    double angle = 0;
    int a = 0;
    const bool ok = UndercutAngleMark(StartPos, EndPos, angle, a);
    host->SetUnderCutAngle(angle);
    if (!ok) {
        ShowMessage(QStringLiteral("ERROR: invalid Angle!"));
        return;
    }
    if (!StoreSettings(ini, uc, {{QStringLiteral("TOPVIEWYANGLE"), a}, {QStringLiteral("TOPVIEWPOS"), StartPos.Y + EndPos.Y}}))
        return;
    TVALabel->setText(QStringLiteral("TVA:") + QString::number(a));
}

void TCalibFrm::HandleMouseDown(int X, int Y)
{
    TMeasureHost *const host = MeasureHost();
    if (!host || host->Image3D().Empty())
        return;
    TBitmap &image3D = host->Image3D(), &result3D = host->Result3D();
    const TBitmap &page = host->PageImage();
    const int n = --Click3Dactive;
    const int w = std::max(1, CalibImg->width()), h = std::max(1, CalibImg->height());
    const int x = plat::RoundInt(static_cast<long double>(X) * 1280 / w);
    const int y = plat::RoundInt(static_cast<long double>(Y) * 1024 / h);
    if (result3D.Width() != image3D.Width() || result3D.Height() != image3D.Height())
        result3D.Assign(image3D);
    TBitmap T(image3D);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            TRect r{x - 60 * i, y - 100 * j, x - 60 * i + 60, y - 100 * j + 101};
            ClipRectToBitmap(page.Empty() ? image3D : page, r);
            THist hist;
            CalcHist(image3D, hist, r, 0, 255);
            int dark = 0, bright = 0;
            const int t = (UndercutThreshold(hist, dark, bright) + bright) / 2;
            BinarizeByCount3x3(image3D, T, t, 0, 8, r);
            BinarizeByCount3x3(T, result3D, t, 0, 8, r);
            for (int k = 0; k < 2; ++k) {
                BinarizeByCount3x3(result3D, T, t, 0, 8, r);
                BinarizeByCount3x3(T, result3D, t, 0, 8, r);
            }
            T.Assign(result3D);
        }
    }
    TRect r{x - 60, y - 100, x + 60, y + 100};
    ClipRectToBitmap(result3D, r);
    int count = 0;
    FloodFillCentroid(result3D, x, y, clBlack, clYellow, r, CAL3Ddots[std::clamp(n, 0, 2)], count);
    ShowInCalibImg(result3D);
    if (n > 1)
        return; // the first click
    TPoint S[3];
    if (n == 1) {
        // The third dot is taken one spacing beyond the second, until it is clicked.
        S[0] = Point(2 * CAL3Ddots[1].X - CAL3Ddots[2].X, 2 * CAL3Ddots[1].Y - CAL3Ddots[2].Y);
        S[1] = CAL3Ddots[1];
        S[2] = CAL3Ddots[2];
    } else {
        std::sort(CAL3Ddots, CAL3Ddots + 3, [](TPoint a, TPoint b) { return a.Y < b.Y; });
        std::copy(CAL3Ddots, CAL3Ddots + 3, S);
    }
    std::stable_sort(S, S + 3, [](TPoint a, TPoint b) { return a.Y < b.Y; });
    TCanvas &c = result3D.Canvas();
    c.Pen.Mode = pmCopy;
    c.Pen.Color = clRed;
    c.Pen.Width = 3;
    c.MoveTo(S[0].X, S[0].Y);
    c.LineTo(S[0].X + 100, S[0].Y);
    c.LineTo(S[2].X + 100, S[2].Y);
    c.LineTo(S[2].X, S[2].Y);
    c.MoveTo(S[1].X, S[1].Y);
    c.LineTo(S[1].X + 100, S[1].Y);
    ShowInCalibImg(result3D);
    const double P = Calib3DScale(S[0], S[1], S[2]);
    // The new side-view scale is in force only once it is stored (the
    // operator is told when it cannot be): otherwise every later Dot Shape
    // reading would use a scale the next start no longer knows.
    const ini::IniInt &key = ini::KAVR3::PixelPerInch3D;
    if (!StoreSetting(host->IniFile(), key.Section, key.Key, plat::RoundInt(P)))
        return;
    PPI3D->setText(QStringLiteral("PPI3D: ") + QString::number(plat::RoundInt(PixelPerInch3D)) + QStringLiteral(" -> ") +
                   QString::number(plat::RoundInt(P)));
    PixelPerInch3D = P;
    CurPixelPerInch3D = P;
}
