// Point and two-image operations of the pixel library: brightness and
// contrast, thresholds, curves, level stretching, radial gain, grey
// conversions, weighted sums, flat-field corrections and the comparisons of
// the image-compare window. Every pixel of the destination is written unless
// a border is named.
#pragma once
#include "Graphics.h"
#include "Types.h"

// One image in, one out; Source and Dest may be the same bitmap.
void AddBrightness(const TBitmap &Source, TBitmap &Dest, int Offset);
// Contrast in tenths: 10 doubles the distance from 127.
void ApplyContrast(const TBitmap &Source, TBitmap &Dest, int Contrast);
void BrightnessContrast(const TBitmap &Source, TBitmap &Dest, int Offset, int Contrast);
void ContrastToGray(const TBitmap &Source, TBitmap &Dest, int Channel, double Factor);
void ReplaceOutOfRange(const TBitmap &Source, TBitmap &Dest, int Lo, int Hi);
void BinarizeImage(const TBitmap &Source, TBitmap &Dest, int Level);
// Selector 0..2 one byte, 4 the largest byte, any other value the mean of the three.
void BinarizeChannel(const TBitmap &Source, TBitmap &Dest, int Level, int Selector);
void PowerCurve(TBitmap &Bitmap);
void ApplyRadialGain(const TBitmap &Source, TBitmap &Dest, int CX, int CY, double Coef, double Base);
void AutoLevelChannels(const TBitmap &Source, TBitmap &Dest, double Fraction);
void MetalPlateGray(const TBitmap &Source, TBitmap &Dest);
// 0 X, 1 Y, 2 Z, 3 L*, 4 a*, 5 b*, 6 chroma, 7 hue; any other value writes 0.
void ColorComponentImage(const TBitmap &Source, TBitmap &Dest, int Component);
void LChImage(const TBitmap &Source, TBitmap &Dest);

// Two images in; Dest may be A or B (not the Reference of FlatFieldByReference).
void BlendImages(const TBitmap &A, const TBitmap &B, TBitmap &Dest, double WeightA, double WeightB);
void AverageImages(const TBitmap &A, const TBitmap &B, TBitmap &Dest);
void MultiplyWithFalloff(const TBitmap &A, const TBitmap &B, TBitmap &Dest, int D);
void FlatFieldByReference(const TBitmap &Image, const TBitmap &Reference, TBitmap &Dest, double Gain, double Offset);
void FlatFieldByReferenceLinear(const TBitmap &Image, const TBitmap &Reference, TBitmap &Dest, double Gain,
                                double Offset, double RefScale, double RefOffset);
// Reference := Image x 128 div Reference, in place.
void DivideByReference(const TBitmap &Image, TBitmap &Reference);
void BlendTopRows(const TBitmap &A, const TBitmap &B, TBitmap &Dest, int Channel);

// Comparisons of two images over their common area less its last row and column.
void CompareOverlay(const TBitmap &A, const TBitmap &B, TBitmap &Dest, int LowA, int HighA, int LowB, int HighB,
                    int ChannelA, int ChannelB);
void DifferenceImage(const TBitmap &A, const TBitmap &B, TBitmap &Dest, int Limit);
void CompareBinary(const TBitmap &A, const TBitmap &B, TBitmap &Dest, TRect Rect, int ChannelA, int ChannelB,
                   double &OnlyA, double &OnlyB);
