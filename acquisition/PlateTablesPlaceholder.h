// placeholder until plates lands: the per-page camera tables the capture
// recipes and pipelines read (the plates slice provides them in PlateTables.h).
#pragma once

inline constexpr int TRShutterTable[8] = {12, 10, 7, 4, 11, 12, 12, 14};
inline constexpr int ReflShutterTable[12] = {1, 2, 4, 7, 3, 6, 6, 2, 3, 6, 6, 3};
inline constexpr int ReflGainOffsetTable[12] = {0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10};
inline constexpr int QVDShutterTable[3] = {6, 3, 2};
inline constexpr int D3ShutterTable[7] = {13, 11, 9, 7, 5, 2, 1};
inline constexpr int D3GainOffsetTable[7] = {0, 0, 0, 0, 0, 0, 0};
inline constexpr int PrintShutterTable[4] = {2, 2, 1, 2};
inline constexpr int ChannelShutterAdd[10] = {0, 0, 0, 0, 0, 0, 6, 0, 0, 3};
inline constexpr int ChannelGainAdd[10] = {10, 15, 12, 10, 10, 0, 15, 15, 15, 15};
inline constexpr bool PageMirror[10] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 1};
inline constexpr bool PageFlip[10] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 1};
