// Histograms of bitmap rectangles (Myimage_Hist.cpp), the threshold rules
// that find the dark level, the bright level and the threshold between them
// (Myimage_ThresholdRules.cpp), and the ways to fill ThresholdMap: constant,
// whole image, adaptive tile map, mottle map (Myimage_ThresholdMap.cpp).
#pragma once
#include "Analyze_Model.h"
#include "Graphics.h"

// Histogram of a rectangle (edges inclusive, clipped to the bitmap). Only
// levels below Limit are counted; Histsum is the area of the rectangle.
void CalcHist(const TBitmap &Bitmap, THist &Hist, TRect Rect, int Channel, int Limit);
// The histograms of the 25 tile windows (each clipped to the bitmap), each as
// CalcHist gives it; pixels shared by overlapping windows are counted once.
// With Whole, also the histogram of the whole bitmap as CalcHist gives it.
void CalcTileHists(const TBitmap &Bitmap, const TRect (&Windows)[5][5], int Channel, int Limit, THist (&Tiles)[5][5],
                   THist *Whole = nullptr);

// The general threshold rule. L is the top of the level range (255 or 256);
// Pin 1 fixes the bright level at 255, Pin 2 the dark level at 0. Returns T.
int HistThreshold(const THist &Hist, int L, int &Fraction, int &T, int &Dark, int &Bright, int Pin);
// The rule with the whole-image differences.
int HistThresholdGlobal(const THist &Hist, int L, int &Fraction, int &T, int &Dark, int &Bright, int Pin);
// The rule that looks for the peak only below about TopLevel.
int HistThresholdSearch(const THist &Hist, int L, int TopLevel, int &Fraction, int &Dark, int &Bright,
                        int &Spread);

double BilinearInterpolate(int W, int H, int Q00, int Y, int X, int Q11, int Q01, int Q10);

void FillThresholdMap(int Value);
// ThresholdMap of a W x H image interpolated between the centres of the tile
// thresholds in TileThresholds (the last step of the tile maps); returns the
// mean of the interior entries.
int InterpolateTileMap(int W, int H);
// One threshold for the whole image; keeps the histogram in GlobalHist. The
// tile maps below keep the whole image's histogram there too, with the map's
// mean threshold and its darkest and brightest tile levels.
int CalcGlobalThreshold(const TBitmap &Bitmap, int Channel, int &Fraction);
// ThresholdMap from 5 x 5 overlapping tiles, interpolated between the tile
// centres, or one threshold when neighbouring tiles differ by more than
// Tolerance. Returns MeanThreshold.
int AdaptiveThreshold(const TBitmap &Bitmap, int Tolerance, int Channel, int TopLevel, int &Contrast,
                      int &DarkFraction, bool Search, bool SkipCheck, int Limit);
// The tile map limited to the levels below the threshold of the image centre.
int CentreThreshold(const TBitmap &Bitmap, int Tolerance, int Channel, int TopLevel, int &Contrast,
                    int &DarkFraction, bool Search, bool SkipCheck, int Limit);
// The tile map of the mottle measurement; returns the mean of its interior.
int AdaptiveThresholdMottle(const TBitmap &Bitmap, int Channel);
