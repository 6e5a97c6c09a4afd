// placeholder until plates and display land: the camera tables and the video
// driver name that the RGB series, the QR read, the calibration entry and the
// image loading read. The merge deletes this file and its includes.
#pragma once
#include <QString>

namespace qrload_pending {
inline constexpr int TRShutterTable[8] = {12, 10, 7, 4, 11, 12, 12, 14};
inline constexpr int ReflShutterTable[12] = {1, 2, 4, 7, 3, 6, 6, 2, 3, 6, 6, 3};
inline constexpr int PrintShutterTable[4] = {2, 2, 1, 2};
inline constexpr int ChannelShutterAdd[10] = {0, 0, 0, 0, 0, 0, 6, 0, 0, 3};
inline constexpr int ChannelGainAdd[10] = {10, 15, 12, 10, 10, 0, 15, 15, 15, 15};
inline constexpr bool PageMirror[10] = {true, true, false, true, true, true, true, true, true, true};
inline constexpr bool PageFlip[10] = {true, true, false, true, true, true, true, true, true, true};
inline QString VideoDriverName;
} // namespace qrload_pending
using namespace qrload_pending;
