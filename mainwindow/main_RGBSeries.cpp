// The RGB series of the 4Color page: blue, green and red light one after
// another, each at two powers; the capture completion combines the frames
// (RGBSeries.h).
#include "main.h"

#include "Analyze_Model.h"
#include "Preview.h"
#include "Pump.h"
#include "RGBSeries.h"
#include "RS.h"
#include "PlateTables.h"

#include <QComboBox>

#include <algorithm>

void TFrmMain::StartCaptureRGB()
{
    // A running series keeps its entries: rewriting them would change the
    // light of the frames it has still to store.
    if (!FrmPreview || FrmPreview->VideoStatus >= 5)
        return;
    const int p = PlateTypeTrans->currentIndex();
    const int c = std::clamp(RGBGroup->currentIndex(), 0, 9);
    TRGBSeriesInput in;
    in.Shutter = PrintTypeShutter(p, CDPPlateTypes, CDPPlateTypesCount) + ChannelShutterAdd[c];
    in.LedPwrB = LedPwrB;
    in.LedPwrG = LedPwrG;
    in.LedPwrR = LedPwrR;
    in.RGBGain = RGBGain;
    for (int k = 0; k < 3; ++k) {
        in.RGBGainOffset[k] = RGBGainOffset[k];
        in.ChannelGainAdd[k] = ChannelGainAdd[k];
    }
    const auto entries = RGBSeriesEntries(in);
    for (int i = 0; i < 6; ++i)
        FrmPreview->scam[i] = entries[size_t(i)];
    // The host stores a seventh frame after the six: it repeats the last
    // entry rather than taking what an earlier series left in entry 6.
    FrmPreview->scam[6] = entries[5];
    FrmPreview->KeepCameraForSeries();
    if (FrmRS)
        FrmRS->SetLED(0x8000, LedPwrB);
    plat::WaitFor(200);
    FrmPreview->StartCapture(0, 6, 2);
}
