// Receiving the camera's frames: the live picture and completed captures.
#include "main.h"

#include "Preview.h"

void TFrmMain::CaptureImage(int Count, int von)
{
    Q_UNUSED(von);
    if (!FrmPreview)
        return;
    // A single capture brings its frame in bmp_cam, a series its stored frames.
    iBild.Assign(Count <= 0 ? FrmPreview->bmp_cam : FrmPreview->bmpscan[std::min(Count, 19) - 1]);
    Capturing = false;
}
