// TFrmMain: waiting for a fresh camera frame (calibration, zeroing, the focus
// test and the multi-step captures take the frame that comes after the wait's
// start, never one that was under way).
#include "main.h"

#include "Preview.h"
#include "Pump.h"
#include "RS.h"

#include <QTimer>

#include <climits>

bool TFrmMain::WaitForImage(unsigned TimeOut, int count)
{
    const bool flapTimer = FrmRS && FrmRS->CheckKeyTimer->isActive();
    if (FrmRS)
        FrmRS->CheckKeyTimer->stop();
    bool captured = false;
    if (FrmPreview) {
        FrmPreview->VideoStatus = 4;
        FrmPreview->StartCapture(0, 0, count + 1000);
        // The pump measures the time-out across the tick counter's wrap.
        plat::WaitUntil([] { return FrmPreview && FrmPreview->gbCaptured; },
                        int(std::min<unsigned>(TimeOut, INT_MAX)));
    }
    if (FrmRS && flapTimer)
        FrmRS->CheckKeyTimer->start();
    if (FrmPreview) {
        // Frames after the wait are not handled until the next start; a late one sets nothing.
        FrmPreview->VideoStatus = 0;
        captured = FrmPreview->gbCaptured;
    }
    return captured;
}
