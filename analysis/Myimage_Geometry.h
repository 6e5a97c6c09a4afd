// Geometric corrections and region measures of the pixel library: the radial
// and horizontal lens corrections, the centroid of bright pixels, two region
// fills that count a connected region and give its centroid, and the
// channel-distance combination of black elastomer captures.
#pragma once
#include "Graphics.h"
#include "Types.h"

void CorrectRadialDistortion(const TBitmap &Source, TBitmap &Dest, double Coef);
void CorrectHorizontalDistortion(const TBitmap &Source, TBitmap &Dest, double Coef);
// Centroid of the pixels brighter than Limit; returns their mean level.
double BrightCentroid(const TBitmap &Bitmap, int &X, int &Y, int Limit);
// Colours packed as TColor (red in bits 0..7, blue in bits 16..23); a
// negative StopColour or FillColour skips its test. Rect is tested with
// PtInRect (right and bottom outside).
void FloodFillCentroid(TBitmap &Bitmap, int X, int Y, int StopColour, int FillColour, TRect Rect, TPoint &Centroid,
                       int &Count);
// Visits pixels whose red byte lies in Lo..Hi.
void FloodFillRangeCentroid(TBitmap &Bitmap, int X, int Y, int Hi, int Lo, int FillColour, TRect Rect,
                            TPoint &Centroid, int &Count);
// Levels: one level per channel, blue in bits 0..7, green 8..15, red 16..23.
void CombineByChannelDistance(const TBitmap &A, const TBitmap &B, TBitmap &Dest, int Levels);
