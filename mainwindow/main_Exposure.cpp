// TFrmMain: the exposure controls (brightness bar, "Max BR.", "Smooth",
// "HDRC") and the 4Color colour channel with its channel view and hue marker.
#include "main.h"

#include "Controls.h"
#include "HeadProtocol.h"
#include "IniLayout.h"
#include "Myimage_Ink.h"
#include "PlateSetupLogic.h"
#include "PlateTables.h"
#include "Preview.h"
#include "RS.h"
#include "Settings.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>

namespace {

// True for indices 0 to 3 of the plate type list; no selection (-1) and every later entry give
// false. Only these types get a camera shutter from the "Max BR." box.
bool isBuiltInFlexo(int i)
{
    return i >= 0 && i <= 3;
}

// A customised Reflection type lit by an LED string of its own: the bar
// stands for the 90 degree ring, which does not light it.
bool ownReflectionLight(const TFrmMain &m, int i)
{
    return i >= ReflBuiltInCount && HeadProtocol::IsLedString(m.CREFPlate.Light);
}

} // namespace

// Acts only on page 0 with one of the first four plate types; anywhere else a click changes
// nothing here. The gain is Gain plus twice the bar position, as in BRReflBarChange: Gain 10 with
// the bar at -3 gives the preview 4.
void TFrmMain::OverExposeBxClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    const int page = GetPageIndex(ImgPageControl->currentWidget());
    const int i = PlateTypeTrans->currentIndex();
    if (page != 0 || !isBuiltInFlexo(i))
        return;
    // "Max BR." takes three shutter steps off: the longer exposure.
    const bool maxBR = OverExposeBx->isChecked();
    // The operator's brightness, also while the bar shows a loaded picture's.
    const int pos = operatorBrRefl_.value_or(BRReflBar->Position());
    if (FrmPreview)
        FrmPreview->SetShutterSpeed(TRCameraShutter(i, maxBR), Gain + 2 * pos, PageMirror[page], PageFlip[page]);
    // During plate setup the camera follows the box, but the stored position is left as it was.
    if (!plateSetupRunning_)
        ini::KAVR3::WriteBrReflPos(cf_inifile, page, i, {pos, maxBR});
}

// The device is touched only while it is ready and the bar holds the operator's own value. The
// text is updated in every case, and the position is stored only when it is the operator's.
void TFrmMain::BRReflBarChange(QObject *Sender)
{
    Q_UNUSED(Sender);
    const TPageKind kind = PageKindOf(ImgPageControl->currentWidget());
    const int page = PageNumberOf(kind);
    const int i = PlateTypeTrans->currentIndex();
    const int pos = BRReflBar->Position();
    const bool transmission = page == 0;
    if (FrmRS && FrmRS->DeviceReady && !pictureBrightnessShown_) {
        if (transmission) {
            if (isBuiltInFlexo(i) && FrmPreview)
                FrmPreview->SetShutterSpeed(TRCameraShutter(i, OverExposeBx->isChecked()), Gain + 2 * pos,
                                            PageMirror[page], PageFlip[page]);
        } else if (kind == TPageKind::Hole) {
            // The Hole page is lit from below, and its captures take the
            // light as they find it: the ring's light is no brightness of it.
        } else if (kind == TPageKind::Reflection && ownReflectionLight(*this, i)) {
            // The type's own light stays; its captures take it.
        } else if (kind == TPageKind::QVD || i >= 5) {
            // This branch covers the QVD page and plate types from index 5 on. Ring power rises by
            // 5 per step: an offset of 100 with position 4 gives 120.
            FrmRS->SetLED(ledmask::Ring90, LedPwrOffset + 5 * pos);
        } else {
            // Integer mean of the three black powers: 100, 110 and 121 give 110, and position -2
            // then gives 100.
            FrmRS->SetLED(ledmask::Ring90, (LedPwrBlack + LedPwrBlackB + LedPwrBlackC) / 3 + 5 * pos);
        }
    }
    if (transmission) {
        BRREFLValue->setText(QStringLiteral("B=") + QString::number(pos));
    } else {
        const QString sharpness = FrmSettings && FrmSettings->Label6 ? FrmSettings->Label6->text() : QString();
        BRREFLValue->setText(QStringLiteral("C=") + sharpness + QStringLiteral(" B=") + QString::number(pos));
    }
    // pictureBrightnessShown_ is set only while ShowPictureBrightness or
    // TakeBackOperatorBrightness moves a bar. Such a move changes the text but neither clears the
    // kept value nor writes the ini file.
    if (pictureBrightnessShown_)
        return;
    operatorBrRefl_.reset(); // the bar holds a setting again
    if (!plateSetupRunning_)
        ini::KAVR3::WriteBrReflPos(cf_inifile, page, i, {pos, transmission && OverExposeBx->isChecked()});
}

// Repeated calls keep the first kept value: with the operator at 5, picture 12 and then picture 8
// leave the bar at 8 and the kept value at 5.
void TFrmMain::ShowPictureBrightness(bool threeD, int position)
{
    TTrackBar *bar = threeD ? BR3DTrack : BRReflBar;
    std::optional<int> &own = threeD ? operatorBr3D_ : operatorBrRefl_;
    const int kept = own.value_or(bar->Position());
    const QScopedValueRollback<bool> shown(pictureBrightnessShown_, true);
    bar->setValue(position);
    own = kept;
}

// Only a bar with a kept value is moved. The quiet flag keeps the restore out of the ini file, and
// both kept values are cleared afterwards, so later bar changes are stored again.
void TFrmMain::TakeBackOperatorBrightness()
{
    const QScopedValueRollback<bool> quiet(pictureBrightnessShown_, true);
    if (operatorBrRefl_)
        BRReflBar->setValue(*operatorBrRefl_);
    if (operatorBr3D_)
        BR3DTrack->setValue(*operatorBr3D_);
    operatorBrRefl_.reset();
    operatorBr3D_.reset();
}

// The handler is called directly, so device, text and ini follow the reset whether or not the move
// itself raises a change.
void TFrmMain::BRGrayImageDblClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    BRReflBar->SetPosition(0);
    BRReflBarChange(BRGrayImage);
}

void TFrmMain::BRREFLValueDblClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    BRReflBar->SetPosition(0); // its change handler stores the position
}

void TFrmMain::BRSpinChange(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TFrmMain::TRHDRCbxClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    ini::KAVR3::TRHDRC.Write(cf_inifile, TRHDRCbx->isChecked());
}

void TFrmMain::SetRGBDefaultLED()
{
    LightChannel(RGBGroup->currentIndex(), 10);
}

// RGBGroup's indices 0 to 9 are R/C, G/M, B/Y, K, BAL, 4C, TR, WT, WA and WK, and 0 to 3 are the
// ink channels. Panels, results and buttons are reset to fit the choice before the channel is
// drawn.
void TFrmMain::RGBGroupChange(QObject *Sender)
{
    Q_UNUSED(Sender);
    WaitCursor wait;
    const TPageKind kind = PageKindOf(ImgPageControl->currentWidget());
    const int c = RGBGroup->currentIndex();
    DotResPanel->setVisible(kind != TPageKind::QVD && kind != TPageKind::Hole);
    coldwarmshape->hide();
    Mottlepanel->hide();
    SlurFaktorLabel->setVisible(kind == TPageKind::Color4);
    SlurFaktorRes->setVisible(kind == TPageKind::Color4);

    SetColorParameters(false, PlateTypeTrans->currentIndex());
    ResetAnalysis();

    const bool inkChannel = c >= 0 && c <= 3;
    // Leaving manual mode re-enables the main tool buttons, and Mottle is enabled for ink
    // channels, TR and WT. Strip mode only returns to the default mode.
    if (MessMode == MANMODE) {
        MessMode = DEFAULTMODE;
        for (QWidget *w : std::initializer_list<QWidget *>{Previewbtn, Capturebtn, Analysebtn, Alternativebtn,
                                                           AlternativeCBox})
            w->setEnabled(true);
        for (QWidget *w : std::initializer_list<QWidget *>{LineWidthbtn, CalcMultiLinebtn, CalcManbtn})
            w->setEnabled(inkChannel);
        Mottlebtn->setEnabled(inkChannel || c == 6 || c == 7);
    } else if (MessMode == STRIPMODE) {
        MessMode = DEFAULTMODE;
    }

    for (QWidget *w : std::initializer_list<QWidget *>{LineWidthbtn, CalcMultiLinebtn, CalcManbtn})
        w->setEnabled(inkChannel);
    AlternativeCBox->clear();
    SetAltResult(nullptr);
    Analysebtn->show();
    Alternativebtn->show();
    RGBCartoon = false;
    Mottlebtn->setVisible(inkChannel || (c >= 6 && c <= 9));
    ZeroPaperbtn->setVisible(c != 6);

    ShowColorChannel(c);
}

// Nothing happens when the image is empty. The image is drawn unchanged for a channel outside 0 to
// 3, and also while the preview's VideoStatus is 1 or 2.
void TFrmMain::ShowColorChannel(int c)
{
    if (iBild.Empty())
        return;
    const bool live = FrmPreview && (FrmPreview->VideoStatus == 1 || FrmPreview->VideoStatus == 2);
    if (c < 0 || c > 3 || live) {
        DrawImg(iBild, 3);
        return;
    }
    const int printType = PlateTypeTrans->currentIndex();
    TBitmap view(iBild);
    double out1 = 0, out2 = 0, out3 = 0;
    // R/C becomes 2, G/M 1, B/Y 0 and K 3; plate type 2 sets the flag argument.
    GDensity = SeparateInkChannel(iBild, view, InkGains, c < 3 ? 2 - c : 3, InkSubstrateOfPrintType(printType),
                                  printType == 2, out1, out2, out3);
    DrawImg(view, 3);
    LastBmp[3] = &iBild; // the page redraws from the input image, not the passing view
    if (GDensity <= 0)
        return;
    QLabel *shape = nullptr;
    switch (HueMarkerOf(c, out1, out2, out3)) {
    case THueShape::C: shape = CShape; break;
    case THueShape::CB: shape = CBShape; break;
    case THueShape::B: shape = BShape; break;
    case THueShape::M: shape = MShape; break;
    case THueShape::MR: shape = MRShape; break;
    case THueShape::R: shape = RShape; break;
    case THueShape::None: break;
    }
    if (!shape)
        return;
    // The marker is placed 4 pixels right of the hue swatch, level with its top: a swatch at x 40
    // that is 16 wide puts it at x 60.
    coldwarmshape->move(shape->x() + shape->width() + 4, shape->y());
    coldwarmshape->show();
}
