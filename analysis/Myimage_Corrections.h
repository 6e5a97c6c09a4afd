// Corrections of freshly captured frames (geometric mean of three exposures,
// flat-field division, density of a black elastomer capture) and views of
// the segmentation (edge flags, one dot painted).
#pragma once
#include "Analyze_Model.h"
#include "Graphics.h"
#include <cstdint>

// Dest := A, then every pixel := the cube root of the product of the three grey levels.
void CombineExposures(const TBitmap &A, const TBitmap &B, const TBitmap &C, TBitmap &Dest);
// Byte Index of Dest := byte Pos of Source divided by the same byte of White,
// scaled to the target level (255, or the white reference's level at row 255
// times the gain of row Level). Kind 1 sets the other two bytes to 255, Kind 2
// to the value, any other Kind keeps them.
void FlatFieldCorrect(const TBitmap &Source, TBitmap &Dest, const TBitmap &White, int Pos, int Index, int Kind,
                      int Level);
// Fills ThresholdMap from Source and writes the levelled density of byte
// Channel into Dest; returns the mean threshold plus the adjusted offset.
int ElastomerCorrect(const TBitmap &Source, TBitmap &Dest, int Channel, int OutChannel, int Offset, uint8_t &MaxOut,
                     uint8_t &MinOut, int &Contrast);
// Dest := Source with dark-side edges red, bright-side edges green, both yellow.
void ShowEdgeFlags(const TBitmap &Source, TBitmap &Dest, const TWordMap &Labels);
// Paints the pixels of the dot (nil paints nothing).
void PaintDotPixels(TBitmap &Bitmap, PDot Dot, const TWordMap &Labels, uint8_t Red, uint8_t Green, uint8_t Blue);
// Paints the dot's pixels and marks its edge pixels: enclosed magenta, others red.
void PaintDotWithEdges(TBitmap &Bitmap, PDot Dot, const TWordMap &Labels, uint8_t Red, uint8_t Green, uint8_t Blue);
