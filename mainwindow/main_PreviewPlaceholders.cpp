// placeholder until plates lands: just enough of the camera set-ups to start
// the live picture on the simulated device.
#include "main.h"

#include "Analyze_Model.h"
#include "Preview.h"
#include "Profile.h"
#include "RS.h"
#include "main_PreviewPlaceholders.h"

// Entries are picked by the TR parameter index; an index outside 0..7 falls back to entry 0.
const int TRShutterTable[8] = {12, 10, 7, 4, 11, 12, 12, 14};
const int QVDShutterTable[3] = {6, 3, 2};
const int QVDGainOffsetTable[3] = {0, 0, 0};
// Indexed by the page given to StartCamera, which passes the entry as mirror and flip to the
// preview refresh; the set-ups below use pages 0 to 3.
const int PageMirror[10] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 1};
const int PageFlip[10] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 1};

namespace {
void StartCamera(int shutter, int gain, int page)
{
    // Without a preview window the camera refresh is skipped.
    if (FrmPreview)
        FrmPreview->Refresh(shutter, gain, PageMirror[page], PageFlip[page], false);
}
} // namespace

void TFrmMain::SetTRCamParameters(bool, int Index)
{
    StartCamera(TRShutterTable[Index >= 0 && Index < 8 ? Index : 0], Gain, 0);
}

void TFrmMain::SetReflCamParameters(bool, int)
{
    StartCamera(6, RefGain, 1);
}

void TFrmMain::Set3DCamParameters(bool, int)
{
    UCFrame.X = GetPrivateProfileInt(QStringLiteral("UNDERCUT"), QStringLiteral("TOPVIEWY1"), 0, cf_inifile);
    UCFrame.Y = GetPrivateProfileInt(QStringLiteral("UNDERCUT"), QStringLiteral("TOPVIEWY2"), 0, cf_inifile);
    StartCamera(9, D3Gain, 2);
    // ShapeView changes only when a band or its calibration is set: false while the flap reads
    // '1', true otherwise, including when there is no FrmRS.
    if (UCCal || UCFrame.X > 0)
        ShapeView = !(FrmRS && FrmRS->GetKlappe() == QLatin1Char('1'));
}

void TFrmMain::SetColorParameters(bool, int)
{
    StartCamera(2, RGBGain, 3);
}
