// TFrmMain: starting the live picture: the Preview button and menu item and
// the camera and LED set-up of the active page before the frames come.
#include "main.h"

#include "Analyze_Model.h"
#include "Analyze_Settings.h"
#include "Application.h"
#include "Canvas.h"
#include "Dialogs.h"
#include "HeadProtocol.h"
#include "Language.h"
#include "PlateTables.h"
#include "Preview.h"
#include "Pump.h"
#include "RS.h"
#include "Runtime.h"
#include "main_PreviewView.h"
#include "motiondetect.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

void TFrmMain::ConnectPreview()
{
    connect(Previewbtn, &QPushButton::clicked, this, [this] { plat::RunHandler([this] { PreviewbtnClick(Previewbtn); }); });
    connect(Preview1, &QAction::triggered, this, [this] { plat::RunHandler([this] { Preview1Click(Preview1); }); });
    connect(SaveBitmap1, &QAction::triggered, this, [this] { SaveBitmap1Click(SaveBitmap1); });
    // The hold time of the motion warning runs on the pump's clock, made
    // monotonic across the tick counter's wrap.
    if (Motion)
        Motion->Now = [ext = live::TTickExtender()]() mutable { return ext(plat::TickCount()); };
}

void TFrmMain::PreviewbtnClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (!FrmRS)
        return;
    if (!FrmRS->RS->Connected()) {
        FrmRS->PageControl1->setCurrentIndex(0);
        FrmRS->ConnectbtnClick();
        plat::WaitFor(1000);
        ImgPageControlChange(nullptr);
    }
    // Without the head the live picture does not start.
    if (!FrmRS->RS->Connected())
        return;
    FlapQueryBusy = false;
    FrmRS->ReadKlappe();
    QWidget *page = ImgPageControl->currentWidget();
    if (page == DotShapeTab) {
        StartPreview(PlateType3DCombo->currentIndex());
        if (FrmRS->GetKlappe() == QLatin1Char('1') && POSRbtn->isChecked()) {
            FrmRS->SetLED(0x0040, 0);
            TCanvas &c = ImgshapePicture.Canvas();
            const int m = (UCFrame.X + UCFrame.Y) / 2;
            c.Brush.Style = bsClear;
            c.Ellipse(490, m - 10, 510, m + 10);
            c.Brush.Style = bsSolid;
            ShowLivePicture(Imgshape, ImgshapePicture);
        } else if (TransCheckBox->isChecked()) {
            FrmRS->SetLED(0x0040, 260);
        } else if (const int t = PlateType3DCombo->currentIndex(); t >= 0 && t < 5) {
            FrmRS->SetLED(0x1000, LedPwr3D + 5 * BR3DTrack->Position());
        }
        // The other types keep the light their set-up gave them as the
        // preview started (32 degrees with the 90 degree LEDs, the undercut
        // type's 90 degree LEDs, a customised type's own light): otherwise a
        // capture after Preview would be lit otherwise than one without.
    } else if (page == Morvanetab) {
        StartPreview(1);
    } else {
        StartPreview(PlateTypeTrans->currentIndex());
    }
    FrmRS->ReadKlappe();
    // The settings read back the LED powers of print type 0; the 4Color page
    // lights its LEDs at the powers of its own print type, which the choice
    // of the type and its zeroing set, so they stay.
    const bool colour = page == ColorTab;
    const int kept[4] = {LedPwrR, LedPwrG, LedPwrB, LedPwrW};
    // Likewise the sharpness the plate type set up; the depths stay those
    // of the 3-D reference in force.
    const double sharpness = ImgSharpness;
    ReloadAnalysisSettings();
    if (colour) {
        LedPwrR = kept[0];
        LedPwrG = kept[1];
        LedPwrB = kept[2];
        LedPwrW = kept[3];
    }
    ImgSharpness = sharpness;
}

void TFrmMain::Preview1Click(QObject *Sender)
{
    if (ImgPageControl->currentWidget() == Selvotab)
        ZeroMessuhrbtnClick(Sender);
    else
        PreviewbtnClick(Sender);
}

void TFrmMain::StartPreview(int Index)
{
    TakeBackOperatorBrightness();
    if (FrmRS)
        FrmRS->CheckKeyTimer->stop();
    SetAltResult(nullptr);
    GDensity = 0;
    InitMotion = true;
    Zeroing = false;
    PreviewCounter = 0;
    if (FrmPreview) {
        FrmPreview->gCap->UseFrameRate = true;
        FrmPreview->gCap->SetFrameRate(15);
    }

    QWidget *page = ImgPageControl->currentWidget();
    DotResPanel->setVisible(page != QVDtab && page != Holepage);
    for (QWidget *w : std::initializer_list<QWidget *>{Mottlepanel, TRBRShape, coldwarmshape, SlurFaktorLabel,
                                                       SlurFaktorRes})
        w->hide();

    // The flap as the head last reported it, without a new query.
    const QChar klappe = FrmRS ? FrmRS->GetKlappe() : QChar();
    const auto flapMessage = [&](QChar expected, int message) {
        if (klappe != expected)
            ShowMessage(LangMessage(message));
    };
    const auto led = [](int mask, int power) {
        if (FrmRS)
            FrmRS->SetLED(mask, power);
    };
    GradientPanel->setEnabled(false);
    try {
        if (page == TransmissionTab) {
            TopSB(TransScrollBox);
            SetTRCamParameters(false, Index);
            flapMessage(QLatin1Char('1'), 9);
        } else if (page == ReflectionTab) {
            TopSB(ReflScrollBox);
            SetReflCamParameters(false, Index);
            flapMessage(QLatin1Char('1'), 9);
        } else if (page == DotShapeTab) {
            TopSB(DotShapeScrollbox);
            // The dot measured goes with its cross-section.
            ForgetDotShapeReading();
            DiamText->setText(QStringLiteral("- - . -"));
            HeightText->setText(QStringLiteral("- - . -"));
            AngleText->setText(QStringLiteral("- - °"));
            TCanvas &c = ImgshapePicture.Canvas();
            c.Brush.Style = bsSolid;
            c.Brush.Color = clGray;
            c.FillRect(Rect(0, 0, ImgshapePicture.Width(), ImgshapePicture.Height()));
            ShowLivePicture(Imgshape, ImgshapePicture);
            TopSB(DotShapeScrollbox);
            Set3DCamParameters(false, Index);
            if (PlateType3DCombo->currentIndex() != 6)
                flapMessage(QLatin1Char('2'), 8);
        } else if (page == ColorTab) {
            TopSB(ColorScrollbox);
            StainRes->hide();
            for (QLabel *l : {CyanRes, MagentaRes, YellowRes, BlackRes})
                l->setText(QStringLiteral("--.-%"));
            TopSB(ColorScrollbox);
            SetColorParameters(true, Index);
            flapMessage(QLatin1Char('1'), 9);
            SlurFaktorLabel->show();
            SlurFaktorRes->show();
        } else if (page == Morvanetab) {
            SetTRCamParameters(false, 1);
            flapMessage(QLatin1Char('1'), 9);
        } else if (page == QVDtab) {
            TopSB(QVDScrollBox);
            const int i = PlateTypeTrans->currentIndex();
            if (i >= 0 && i <= 2 && FrmPreview)
                FrmPreview->Refresh(QVDShutterTable[i], QVDGainOffsetTable[i] + RefGain, PageMirror[4], PageFlip[4],
                                    false);
            led(0x0700, LedPwrOffset + 5 * BRReflBar->Position());
            flapMessage(QLatin1Char('1'), 9);
        } else if (page == Holepage) {
            TopSB(HoleScrollBox);
            if (FrmPreview)
                FrmPreview->Refresh(TRShutterTable[5], Gain, PageMirror[6], PageFlip[6], false);
            led(0x0040, 0);
            flapMessage(QLatin1Char('1'), 9);
        }
        // The relief page sets nothing up.
    } catch (...) {
        GradientPanel->setEnabled(true);
        throw;
    }
    GradientPanel->setEnabled(true);
    if (FrmPreview)
        FrmPreview->VideoStatus = 1;
}

void TFrmMain::SaveBitmap1Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    // The Save button's own action.
    Savebtn->click();
}

