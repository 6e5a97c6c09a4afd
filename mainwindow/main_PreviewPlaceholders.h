// placeholder until plates lands: the per-page camera tables the live picture reads.
#pragma once

extern const int TRShutterTable[8];
extern const int QVDShutterTable[3];
extern const int QVDGainOffsetTable[3];
extern const int PageMirror[10];
extern const int PageFlip[10];
