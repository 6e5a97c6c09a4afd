// Mottle, texture and sharpness measures of the pixel library: the mottle
// value of a printed area, the focus measure of the live picture, the edge
// enhancement of the transmission page and the local-window views. A window
// of radius r covers N = (2r + 1)^2 pixels and writes r..W-r-1 x r..H-r-1;
// unless said otherwise its destination first becomes a copy of its source.
#pragma once
#include "Graphics.h"
#include "Types.h"

// Channel 0..2 one ink, any other value the key. Rect is tested with
// PtInRect (right and bottom outside). Leaves ThresholdMap filled for Dest.
double CalcMottle(const TBitmap &Source, TBitmap &Dest, int Channel, TRect Rect, double &Variance);
// Mean squared Sobel gradient over the clipped rectangle.
double SharpnessMeasure(const TBitmap &Bitmap, TRect Rect, int Channel);
// Returns the edge threshold M.
double EnhanceEdges(const TBitmap &Source, TBitmap &Dest, int Strength, int Channel);
void MarkLowVariety(const TBitmap &Source, TBitmap &Dest, int Radius, int Limit);
void AdaptiveEdgeFilter(const TBitmap &Source, TBitmap &Dest, int Radius, double Factor, int Channel);
void BinarizeByLocalCount(const TBitmap &Source, TBitmap &Dest, int Radius, int Level, int Percent);
// Flags: 1 writes blue, 2 green, 4 red.
void LocalTextureImage(const TBitmap &Source, TBitmap &Dest, int Radius, int Flags);
void LocalLevelImage(const TBitmap &Source, TBitmap &Dest, int Radius, int Flags);
void LocalPsnrImage(const TBitmap &Source, TBitmap &Dest, int Radius, int Channel);
