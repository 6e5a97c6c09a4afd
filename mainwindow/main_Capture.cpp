// Completed captures: the page image made from the newest frame or the stored series.
#include "main.h"

#include "Preview.h"

#include "Analyseform.h"
#include "Application.h"
#include "Dialogs.h"
#include "RS.h"
#include "main_CaptureSteps.h"

#include <QProgressBar>
#include <QTimer>

namespace {

// The page picture made from the newest frame or the stored series.
void CaptureFrame(TFrmMain &m, TFrmPreview &p, int Count, int von)
{
    if (AnalysisFrm && AnalysisFrm->isVisible()) {
        m.iBild.Assign(p.bmp_cam);
        const capture::TFrameHistogram h = capture::FrameHistogram(m.iBild);
        AnalysisFrm->DrawHist(h.Hist, h.Threshold, h.Bright);
    }
    CurPixelPerInch = PixelPerInch;
    m.iBild.Assign(p.bmp_cam);
    capture::TSeries s = capture::SeriesOf(p, Count, von);
    const TPageKind kind = m.PageKindOf(m.ImgPageControl->currentWidget());
    switch (kind) {
    case TPageKind::Transmission:
        capture::TransmissionPage(m, p, s);
        break;
    case TPageKind::Reflection:
        capture::ReflectionPage(m, p, s);
        break;
    case TPageKind::DotShape:
        capture::DotShapePage(m, p, s);
        m.ClearUnderCut(); // the values measured are not the new picture's
        break;
    case TPageKind::Color4:
        capture::ColorPage(m, p, s);
        break;
    case TPageKind::Morvane:
        capture::MorvanePage(m, p, s);
        break;
    case TPageKind::QVD:
        capture::QVDPage(m, p, s);
        break;
    case TPageKind::Hole:
        capture::HolePage(m, p, s);
        break;
    case TPageKind::Relief:
        break;
    }
    // The Dot Shape page's map is of its own picture, not of iBild.
    if (kind != TPageKind::DotShape)
        m.PageThresholds.Keep();
}

} // namespace

void TFrmMain::CaptureImage(int Count, int von)
{
    if (!FrmPreview)
        return;
    TFrmPreview &p = *FrmPreview;
    // A failing step is reported; the exit always runs, so the flap poll
    // restarts and the capture does not stay busy.
    try {
        // A frame of another format than the calibrated one has no known
        // scale: the page keeps its picture, and the operator is told how to
        // measure again.
        if (const QString why = capture::CaptureFormatRefusal(p.bmp_cam.Width(), p.bmp_cam.Height());
            !why.isEmpty()) {
            ShowMessage(why);
        } else {
            CaptureFrame(*this, p, Count, von);
        }
    } catch (const std::exception &e) {
        Application.ShowException(e);
    }
    MyProgressBar->setValue(MyProgressBar->maximum());
    if (FrmRS)
        FrmRS->CheckKeyTimer->start();
    Capturing = false;
}
