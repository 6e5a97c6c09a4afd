// Capture completion of the Transmission and Reflection pages: the chains
// run on the window's state; the handlers show what they found.
#include "main_CaptureSteps.h"

#include <QLabel>
#include <QPushButton>

namespace capture {

// TColor keeps red in its low byte, so the three pairs are written as red, green, blue. For
// example, c = 0x0000FF gives "#ff0000". The raw value also stays on the BrushColor property.
void SetIndicator(TFrmMain &m, TColor c)
{
    QLabel *shape = m.TRBRShape;
    shape->setProperty("BrushColor", uint(c));
    shape->setStyleSheet(QStringLiteral("background-color: #%1%2%3;")
                             .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
                             .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                             .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0')));
    shape->show();
}

void TransmissionPage(TFrmMain &m, TFrmPreview &p, const TSeries &s)
{
    const TCaptureInputs in = InputsOf(m, p, s, TPageKind::Transmission);
    // A QR-code series skips the transmission chain and the indicator and goes to the window's QR
    // handling.
    if (m.isqrCode) {
        m.QRSeriesCaptured();
    } else {
        const TCaptureOutcome out = TransmissionCapture(m.State(), in);
        if (out.Indicator)
            SetIndicator(m, *out.Indicator);
    }
    m.CenterSB(m.TransScrollBox);
    // The focus test is offered only for plate type 4.
    m.Fokustestbtn->setEnabled(in.PlateType == 4);
}

void ReflectionPage(TFrmMain &m, TFrmPreview &p, const TSeries &s)
{
    const TCaptureOutcome out = ReflectionCapture(m.State(), InputsOf(m, p, s, TPageKind::Reflection));
    // A non-negative index makes that page's last-drawn bitmap the window's rBild.
    if (out.RedrawFromRBild >= 0)
        m.LastBmp[out.RedrawFromRBild] = &m.rBild;
}

} // namespace capture
