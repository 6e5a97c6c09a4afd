// Mottle: the mottle value of one ink or colour component, its picture and
// the middle of its amplitude spectrum; the spectrum's gain and the read-out
// of a click into it.
#include "OffsetPrintFrm.h"

#include "Analyze.h"
#include "Controls.h"
#include "Myimage.h"
#include "OffsetLogic.h"
#include "WaitCursor.h"
#include "main.h"

#include <QLabel>

namespace {

// The spectrum view shows frequencies -100..99 around zero, 2 pixels each:
// the square (412, 412)-(612, 612) of the 1024 x 1024 amplitude picture.
void SpectrumSquare(const TBitmap &S, TBitmap &view)
{
    view.SetSize(400, 400);
    for (int y = 0; y < 400; ++y) {
        const uint8_t *src = S.ScanLine(412 + y / 2);
        uint8_t *dst = view.ScanLine(y);
        for (int x = 0; x < 400; ++x)
            for (int c = 0; c < 3; ++c)
                dst[3 * x + c] = src[3 * (412 + x / 2) + c];
    }
}

} // namespace

void TFrmOffset::ShowSpectrum()
{
    MottleImg->setPixmap(QPixmap::fromImage(MottleImgPicture.Image()));
}

void TFrmOffset::MottlebtnClick()
{
    TBusy busy(*this);
    WaitCursor wait;
    TFrmMain &m = *FrmMain;
    mybit = m.iBild;
    const TRect Q = Rect(0, 0, 10, 10);
    const int k = ImgGrp->ItemIndex();
    double variance = 0;
    if (k <= 2) {
        myMottle = CalcMottle(m.iBild, mybit, k, Q, variance);
    } else {
        ColorComponentImage(m.iBild, mybit, k);
        myMottle = CalcMottle(mybit, mybit, -1, Q, variance);
    }
    MottleRes->setText(offset::MottleText(myMottle));
    ShowPicture(MImage, mybit, true);
    mybit.SetSize(1024, 1024);
    TBitmap S(mybit);
    FFTAmplitude(mybit, S, 1024, 0, 1 << FFTamplitude->Position());
    Spectrum.Keep(1024, CurPixelPerInch);
    SpectrumSquare(S, MottleImgPicture);
    ShowSpectrum();
}

void TFrmOffset::FFTamplitudeChange()
{
    if (mybit.Empty() || Spectrum.Size() != 1024)
        return;
    TBitmap S(mybit);
    S.SetSize(1024, 1024);
    DrawFFTAmplitude(S, Spectrum, 1 << FFTamplitude->Position());
    SpectrumSquare(S, MottleImgPicture);
    ShowSpectrum();
}

void TFrmOffset::MottleImgMouseDown(int X, int Y)
{
    if (Spectrum.Empty())
        return;
    const offset::TSpectrumPick p = offset::ReadSpectrum(Spectrum.Buffer(), X, Y, Spectrum.PixelPerInch());
    Amplitude->setText(p.AmplitudeText);
    Periode->setText(p.PeriodText);
    if (p.HasPeriod)
        OrientationLabel->setText(p.OrientationText);
}
