// Capture completion of the Dot Shape, 4Color, Morvane, QVD and Hole pages,
// and the synchronous metal-plate capture.
#include "Myimage.h"
#include "PlateTables.h"
#include "ProgressBar.h"
#include "RS.h"
#include "main_CaptureSteps.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>

namespace capture {

void DotShapePage(TFrmMain &m, TFrmPreview &p, const TSeries &s)
{
    const TCaptureInputs in = InputsOf(m, p, s, TPageKind::DotShape);
    m.ShapeView = in.Flap != QLatin1Char('1');
    const TCaptureOutcome out = DotShapeCapture(m.State(), in);
    if (!out.LadderStatus.isEmpty())
        m.SetStatusPanel(11, out.LadderStatus);
    m.CenterSB(m.DotShapeScrollbox);
    // A new picture: no dot of it is measured yet, and the cross-section
    // shows the reference in force or nothing.
    m.ForgetDotShapeReading();
}

void ColorPage(TFrmMain &m, TFrmPreview &p, const TSeries &s)
{
    const TCaptureInputs in = InputsOf(m, p, s, TPageKind::Color4);
    m.SetRGBDefaultLED();
    ColorCapture(m.State(), in);
}

void MorvanePage(TFrmMain &m, TFrmPreview &p, const TSeries &s)
{
    const TCaptureOutcome out = MorvaneCapture(m.State(), InputsOf(m, p, s, TPageKind::Morvane));
    if (out.MorvaneLine >= 0) {
        m.MVMeasured[out.MorvaneLine] = true;
        ++m.MVActivePanel;
        m.RedrawMVActivePanel();
    }
    m.CenterSB(m.MVScrollBox);
}

void QVDPage(TFrmMain &m, TFrmPreview &p, const TSeries &s)
{
    QVDCapture(m.State(), InputsOf(m, p, s, TPageKind::QVD));
    m.CenterSB(m.QVDScrollBox);
}

void HolePage(TFrmMain &m, TFrmPreview &p, const TSeries &s)
{
    TCaptureInputs in = InputsOf(m, p, s, TPageKind::Hole);
    plat::ProgressBarAdapter bar(m.MyProgressBar);
    in.Bar = &bar;
    const TCaptureOutcome out = HoleCapture(m.State(), in);
    if (out.Indicator)
        SetIndicator(m, *out.Indicator);
    m.SetHoleValues();
    m.CenterSB(m.HoleScrollBox);
}

} // namespace capture

void TFrmMain::RedrawMVActivePanel()
{
    // The page's six panels are not built: the Morvane page is never shown.
    // What it keeps is the panel state, and the scroll box it hides on panel 5.
    if (MVScrollBox)
        MVScrollBox->setVisible(MVActivePanel != 5);
}

bool TFrmMain::CaptureMetalPlate()
{
    if (!FrmPreview || !FrmRS)
        return false;
    MyProgressBar->setValue(0);
    // The zero is lit at the operator's brightness, not a loaded picture's.
    TakeBackOperatorBrightness();
    const int p = GetPageIndex(ImgPageControl->currentWidget());
    FrmPreview->SetShutterSpeed(ReflShutterTable[9] + 2, ReflGainOffsetTable[9] + RefGain, PageMirror[p], PageFlip[p]);
    const int o = 5 * BRReflBar->Position();
    const struct {
        int mask, power;
    } leds[3] = {{0x0400, LedPwrBlack + o}, {0x0200, LedPwrBlackB + o}, {0x0100, LedPwrBlackC + o}};
    bool whole = true;
    for (int i = 0; i < 3; ++i) {
        FrmRS->SetLED(leds[i].mask, leds[i].power);
        if (!WaitForImage(1000, 1)) {
            whole = false;
            break; // what was gathered so far is combined all the same
        }
        MyProgressBar->setValue(MyProgressBar->value() + 50);
        if (i == 0)
            rBild.Assign(FrmPreview->bmp_cam);
        else
            CopyChannel(FrmPreview->bmp_cam, rBild, i);
    }
    MetalPlateGray(rBild, iBild);
    MyProgressBar->setValue(MyProgressBar->maximum());
    return whole;
}
