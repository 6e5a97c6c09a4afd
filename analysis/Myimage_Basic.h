// Basic operations of the pixel library: image files, rectangles, means,
// channel copies, inversion, rescaling, transposing, rotating and the
// three-fold zoom.
//
// Pixel rules of the whole library: byte 0 of a pixel is blue, 1 green,
// 2 red; the grey level is the blue byte and grey is written into all three
// bytes. Loop bounds come from the destination; the source must be at least
// as large. Neighbourhood operations leave the border of the destination
// untouched. Floating results are rounded to nearest with ties to even and
// clamped to 0..255. Rectangles include their right and bottom edge unless an
// operation says it uses PtInRect (right and bottom outside).
#pragma once
#include "Graphics.h"
#include "Types.h"

#include <QString>
#include <cstdint>

// ".PNG" (any letter case) through LoadPngIntoBitmap, anything else through
// the bitmap's own loader.
void LoadImageFile(TBitmap &Bitmap, const QString &FileName);
// Draws the PNG stretched over the whole bitmap; the bitmap keeps its size.
// A bitmap without pixels has nothing to stretch into: it takes the PNG as
// stored, at the PNG's own size.
void LoadPngIntoBitmap(TBitmap &Bitmap, const QString &FileName);
void SaveBitmapAsPng(const TBitmap &Bitmap, const QString &FileName);

void ClipRectToBitmap(const TBitmap &Bitmap, TRect &Rect);
int MeanGrayInRect(const TBitmap &Bitmap, TRect Rect);
int MeanGrayInRange(const TBitmap &Bitmap, TRect Rect, int Lo, int Hi);
int MeanChannelInRect(const TBitmap &Bitmap, TRect Rect, int Channel);

void CopyChannel(const TBitmap &Source, TBitmap &Dest, int Channel);
void InvertImage(const TBitmap &Source, TBitmap &Dest);
void InvertImageInPlace(TBitmap &Bitmap);

// Rescales to 12,700 pixels per inch; 0 copies.
void ScaleToResolution(const TBitmap &Source, TBitmap &Dest, uint16_t PixelsPerInch);

void TransposeSquare(const TBitmap &Source, TBitmap &Dest, int X0, int Y0, int Count, bool Turn);
void TransposeSquareInverted(const TBitmap &Source, TBitmap &Dest, int X0, int Y0, int Count, bool Turn);

// FillColour in pixel order (blue in bits 0..7); Angle in radians.
void RotateImage(const TBitmap &Source, TBitmap &Dest, int CX, int CY, double Angle, int FillColour);

void ZoomImage3x(const TBitmap &Source, TBitmap &Dest);
