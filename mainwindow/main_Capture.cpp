// Completed captures: the page image made from the newest frame or the stored series.
#include "main.h"

#include "Preview.h"

#include "Analyseform.h"
#include "Application.h"
#include "RS.h"
#include "main_CaptureSteps.h"

#include <QProgressBar>
#include <QTimer>

void TFrmMain::CaptureImage(int Count, int von)
{
    if (!FrmPreview)
        return;
    TFrmPreview &p = *FrmPreview;
    // A failing step is reported; the exit always runs, so the flap poll
    // restarts and the capture does not stay busy.
    try {
        if (AnalysisFrm && AnalysisFrm->isVisible()) {
            iBild.Assign(p.bmp_cam);
            const capture::TFrameHistogram h = capture::FrameHistogram(iBild);
            AnalysisFrm->DrawHist(h.Hist, h.Threshold, h.Bright);
        }
        CurPixelPerInch = PixelPerInch;
        iBild.Assign(p.bmp_cam);
        capture::TSeries s = capture::SeriesOf(p, Count, von);
        const TPageKind kind = PageKindOf(ImgPageControl->currentWidget());
        switch (kind) {
        case TPageKind::Transmission:
            capture::TransmissionPage(*this, p, s);
            break;
        case TPageKind::Reflection:
            capture::ReflectionPage(*this, p, s);
            break;
        case TPageKind::DotShape:
            capture::DotShapePage(*this, p, s);
            ClearUnderCut(); // the values measured are not the new picture's
            break;
        case TPageKind::Color4:
            capture::ColorPage(*this, p, s);
            break;
        case TPageKind::Morvane:
            capture::MorvanePage(*this, p, s);
            break;
        case TPageKind::QVD:
            capture::QVDPage(*this, p, s);
            break;
        case TPageKind::Hole:
            capture::HolePage(*this, p, s);
            break;
        case TPageKind::Relief:
            break;
        }
        // The Dot Shape page's map is of its own picture, not of iBild.
        if (kind != TPageKind::DotShape)
            PageThresholds.Keep();
    } catch (const std::exception &e) {
        Application.ShowException(e);
    }
    MyProgressBar->setValue(MyProgressBar->maximum());
    if (FrmRS)
        FrmRS->CheckKeyTimer->start();
    Capturing = false;
}
