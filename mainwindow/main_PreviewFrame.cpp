// TFrmMain: one live frame: the flap poll, the motion check and the frame
// drawn into the active page's view, the Dot Shape page's top and side
// views, and the calibration window's view while a calibration runs.
#include "main.h"

#include "Analyze_Model.h"
#include "Calibrate.h"
#include "Canvas.h"
#include "Controls.h"
#include "Myimage_Basic.h"
#include "Myimage_Texture.h"
#include "PlateTables.h"
#include "Preview.h"
#include "Pump.h"
#include "RS.h"
#include "Settings.h"
#include "main_PreviewView.h"
#include "motiondetect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabWidget>

namespace {

// The camera and light of Dot Shape type t for the view the flap has just
// turned to. What the operator set on the page (brightness, image sliders,
// "HDRC", "Smooth", "Max BR.", polarity, weight type) stays: a built-in type
// is set up without its defaults, a customised one from its working record
// as the page shows it, the record itself kept as it is.
void SetUpDotShapeForFlap(TFrmMain &m, int t)
{
    if (t >= 0 && t < D3BuiltInCount) {
        m.Set3DCamParameters(false, t);
        return;
    }
    const TPlatetype record = m.CDSPlate;
    const double sharpness = ImgSharpness;
    TPlatetype shown = record;
    shown.BRPos = m.BR3DTrack->Position();
    if (m.BRImg)
        shown.BR = m.BRImg->Position();
    if (m.ContImg)
        shown.CONT = m.ContImg->Position();
    shown.EDGE = m.EdgeFilter->Position();
    if (m.ContrastCBX->isChecked() != (record.Capture > 0))
        shown.Capture = m.ContrastCBX->isChecked() ? 1 : 0;
    shown.Smooth = m.FFTBx->isChecked();
    shown.OVExp = m.OverExposeBx->isChecked();
    shown.isPos = m.POSRbtn->isChecked();
    if (m.BRSpin)
        shown.BRCont = m.BRSpin->Value();
    m.CDSPlate = shown;
    const auto restore = qScopeGuard([&] {
        m.CDSPlate = record;
        ImgSharpness = sharpness;
    });
    m.Set3DCamParameters(false, -1);
}

// The settings dialog's check box of that name, read on every frame.
bool SettingChecked(const char *name)
{
    if (!FrmSettings)
        return false;
    const auto *box = FrmSettings->findChild<QCheckBox *>(QLatin1String(name));
    return box && box->isChecked();
}

bool ChecksMotion()
{
    // The motion check box is looked up once per settings dialog.
    static QPointer<QCheckBox> box;
    static QPointer<TFrmSettings> of;
    if (of != FrmSettings || !box) {
        of = FrmSettings;
        box = FrmSettings ? FrmSettings->findChild<QCheckBox *>(QStringLiteral("MotionCheckbx")) : nullptr;
    }
    return box && box->isChecked();
}

int ScrollY(const QScrollArea *box)
{
    return box->verticalScrollBar()->value();
}

int VideoStatusNow()
{
    return FrmPreview ? FrmPreview->VideoStatus : 0;
}

} // namespace

void TFrmMain::ShowLivePicture(QLabel *image, const TBitmap &picture)
{
    live::ToDisplay(picture, LiveDisplay);
    image->setPixmap(QPixmap::fromImage(LiveDisplay));
    if (image->size() != LiveDisplay.size())
        image->resize(LiveDisplay.size());
}

void TFrmMain::PreviewImage(TBitmap &abmp)
{
    QWidget *page = ImgPageControl->currentWidget();
    if (page == Selvotab) {
        plat::ProcessMessages();
        return;
    }
    PreviewCounter = live::NextPreviewCounter(PreviewCounter, page == DotShapeTab);
    const live::FrameStep step = live::StepOf(PreviewCounter);
    if (step == live::FrameStep::PollFlap && FrmRS)
        FrmRS->ReadKlappe();
    if (step != live::FrameStep::Draw) {
        plat::ProcessMessages();
        return;
    }
    if (MessMode == CALIBMODE || closing) {
        CalibLiveView(abmp);
        plat::ProcessMessages();
        return;
    }

    // The first live frame over a still picture: what was measured on that
    // picture no longer belongs to the picture shown.
    if (!LivePictureShown) {
        LivePictureShown = true;
        ForgetShownResults();
    }
    if (Motion)
        live::MotionCheck(*Motion, ChecksMotion(), InitMotion, abmp);
    const bool moving = Motion && Motion->hasMotion;

    live::TLiveFrameView v;
    v.Zoom = zoomon;
    v.DefaultWindow = FrmSettings && FrmSettings->DefaultWindow->isChecked();
    v.View = live::FittedView(ImgPageControl->width());
    v.AimFrame = isqrCode;
    v.PixelPerInch = CurPixelPerInch;
    v.ShowMotion = moving;
    // The page image shows the live frame alone: the region of the picture
    // the frame does not cover still holds the last capture or analysis.
    const auto draw = [&](live::TLivePage kind, QLabel *image, TBitmap &picture, QScrollArea *box) {
        v.ScrollY = ScrollY(box);
        live::FrameIntoPicture(kind, abmp, picture, v);
        live::ToDisplay(picture, LiveDisplay, live::LiveArea(kind, v, abmp, picture));
        image->setPixmap(QPixmap::fromImage(LiveDisplay));
        if (image->size() != LiveDisplay.size())
            image->resize(LiveDisplay.size());
    };
    if (page == TransmissionTab) {
        draw(live::TLivePage::Transmission, ImgTrans, ImgTransPicture, TransScrollBox);
    } else if (page == ReflectionTab) {
        draw(live::TLivePage::ReflectionOr4Color, ImgRefl, ImgReflPicture, ReflScrollBox);
    } else if (page == ColorTab) {
        draw(live::TLivePage::ReflectionOr4Color, Img4Color, Img4ColorPicture, ColorScrollbox);
    } else if (page == DotShapeTab) {
        DotShapeLiveView(abmp);
    } else if (page == Morvanetab) {
        draw(live::TLivePage::Morvane, MorvaneImg, MorvaneImgPicture, MVScrollBox);
    } else if (page == QVDtab) {
        v.View = live::ProportionalView(ImgPageControl->width() - 10, abmp.Width(), abmp.Height());
        draw(live::TLivePage::QVD, ImgQVD, ImgQVDPicture, QVDScrollBox);
    } else if (page == Holepage) {
        v.View = live::ProportionalView(std::min(HoleScrollBox->width(), ImgHole->width()), abmp.Width(),
                                        abmp.Height());
        draw(live::TLivePage::Hole, ImgHole, ImgHolePicture, HoleScrollBox);
    }
    plat::ProcessMessages();
}

void TFrmMain::DotShapeLiveView(TBitmap &abmp)
{
    TBitmap &pic = ImgshapePicture;
    // The page image shows the region of the picture the live view covers.
    live::TViewSize area{pic.Width(), pic.Height()};
    const auto show = [&] {
        live::ToDisplay(pic, LiveDisplay, area);
        Imgshape->setPixmap(QPixmap::fromImage(LiveDisplay));
        if (Imgshape->size() != LiveDisplay.size())
            Imgshape->resize(LiveDisplay.size());
    };
    const QChar klappe = FrmRS ? FrmRS->Klappe : QChar();
    if (live::DotShapeTopView(UCFrame.X, UCCal, klappe)) {
        live::TurnTopView(abmp, rBild3D);
        pic.Canvas().Draw(0, 0, rBild3D);
        live::DrawTopViewGuides(pic, UCFrame, PlateType3DCombo->currentIndex() == 6);
        ShowLivePicture(Imgshape, pic);
        ShapeView = false;
        if (LastKlappe == 0) {
            // The flap has just reached the top position.
            LastKlappe = 1;
            const int t = PlateType3DCombo->currentIndex();
            SideViewPositive = POSRbtn->isChecked();
            const bool positive = t < 3 || (t >= 7 && t - 7 < CDSPlateTypesCount && CDSPlateTypes[t - 7].isPos);
            (positive ? POSRbtn : NEGRBtn)->setChecked(true);
            SetUpDotShapeForFlap(*this, t);
            if (POSRbtn->isChecked() && FrmRS)
                FrmRS->SetLED(0x0040, 0);
        }
    } else {
        ShapeView = true;
        if (LastKlappe == 1) {
            // The flap has just left the top position.
            TCanvas &c = pic.Canvas();
            c.Brush.Style = bsSolid;
            c.Brush.Color = clSilver;
            c.FillRect(Rect(0, 0, pic.Width(), pic.Height()));
            LastKlappe = 0;
            // The side view gets back the polarity it had before the top view.
            (SideViewPositive ? POSRbtn : NEGRBtn)->setChecked(true);
            SetUpDotShapeForFlap(*this, PlateType3DCombo->currentIndex());
            if (TransCheckBox->isChecked() && FrmRS)
                FrmRS->SetLED(0x0040, 260);
        }
        const int vs = VideoStatusNow();
        if (SettingChecked("Full3DPreview")) {
            if (Prev3D.Width() < 1000 || Prev3D.Height() < 1000)
                Prev3D.SetSize(1000, 1000);
            live::PreviewSquare(abmp, Prev3D, Offset3D / 2, 0, 1000, inv3D);
            if (vs < 3)
                pic.Canvas().Draw(0, 0, Prev3D);
        } else {
            live::PreviewSquare(abmp, Prev3D, Offset3D, 250, 500, inv3D);
            if (zoomon != 0 && (vs == 1 || vs == 2)) {
                pic.Canvas().CopyRect(Rect(0, 0, 1000, 1000), Prev3D.Canvas(), Rect(0, 0, 500, 500));
            } else if (zoomon == 0 && vs < 3) {
                pic.Canvas().Draw(0, 0, Prev3D);
                area = {Prev3D.Width(), Prev3D.Height()};
            }
        }
        show();
    }
    if (Motion && Motion->hasMotion) {
        live::DrawMotionIcon(pic, ScrollY(DotShapeScrollbox));
        show();
    }
}

void TFrmMain::CalibLiveView(TBitmap &abmp)
{
    // Without a calibration window (the main window closing) there is nothing to draw into.
    if (!CalibFrm || !CalibFrm->CalibImg)
        return;
    TCalibFrm &cf = *CalibFrm;
    TBitmap &pic = cf.CalibImgPicture;
    const int W = cf.CalibImg->width(), H = cf.CalibImg->height();
    if (W <= 0 || H <= 0)
        return;
    if (pic.Width() != W || pic.Height() != H)
        pic.SetSize(W, H);
    TCanvas &c = pic.Canvas();
    c.StretchDraw(Rect(0, 0, W - 1, H - 1), abmp);
    c.Pen.Mode = pmCopy;
    c.Pen.Width = 1;
    c.Pen.Color = clRed;
    c.MoveTo(0, (H - 1) / 2);
    c.LineTo(W - 1, (H - 1) / 2);
    c.MoveTo((W - 1) / 2, 0);
    c.LineTo((W - 1) / 2, H - 1);

    const int m = cf.LEDPowerGrp ? cf.LEDPowerGrp->ItemIndex() : -1;
    const bool fullSize = cf.FullSizePrev && cf.FullSizePrev->isChecked();
    if (m == 2 || m == 10) {
        c.Pen.Color = clYellow;
        c.Brush.Style = bsClear;
        c.Rectangle(live::CalibSquareRect(fullSize, Offset3D));
        c.Brush.Style = bsSolid;
    }
    TRect window;
    if (live::CalibBrightnessRect(m, abmp.Width(), abmp.Height(), window)) {
        const int b = MeanGrayInRect(abmp, window);
        if (cf.PPI3D)
            cf.PPI3D->setText(live::CalibBrightnessCaption(m, b));
        if (m == 10 && cf.UCPanel)
            cf.UCPanel->update();
    }
    if (cf.Sharpnessbx && cf.Sharpnessbx->isChecked()) {
        c.Pen.Color = clLime;
        c.Brush.Style = bsClear;
        c.Rectangle(live::CalibSharpnessMark(fullSize));
        c.Pen.Color = clBlack;
        c.Brush.Style = bsSolid;
        const double v = SharpnessMeasure(abmp, live::CalibSharpnessWindow(abmp.Width(), abmp.Height()), 0);
        cf.CALSharp[cf.CALSharpI] = v;
        cf.CALSharpI = (cf.CALSharpI + 1) % 20;
        cf.Sharpnessbx->setText(live::SharpnessCaption(v, cf.CALSharp));
    }
    ShowLivePicture(cf.CalibImg, pic);
}

void TFrmMain::motionGetImage(TBitmap &bmp)
{
    // The detector paints its mask: say so in words while the sample moves.
    TCanvas &c = bmp.Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = clBlack;
    c.Font.Style = fsBold;
    if (Motion && Motion->hasMotion) {
        c.Font.Color = clRed;
        c.TextOut(5, 5, QStringLiteral("Sample is moving"));
    }
    c.Font.Color = clWhite;
}
