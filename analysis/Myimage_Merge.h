// Exposure merging of the pixel library: a series of frames at stepped
// exposure times becomes one target-level frame, one image of 24-bit merged
// values with its robust extremes and row regression in row 0, a viewable grey
// image of such values, or a sharpened density image.
//
// A merged pixel stores a 24-bit value v with byte 0 as its most significant
// byte (v = byte0 x 65536 + byte1 x 256 + byte2). Pixels 0..3 of row 0 carry
// the robust maximum, the robust minimum, round(10000 x slope) of the row
// brightness and round(intercept) in the same packing.
#pragma once
#include "Graphics.h"
#include "Types.h"

#include <array>
#include <cstdint>
#include <span>

// Relative exposure of each step of the camera's exposure ladder.
extern const std::array<double, 20> ExposureSteps;

// A series of frames, index 0 first (the capture control's frame store).
using TBitmapSeries = std::span<TBitmap *const>;

// At most this many frames take part in one merge.
constexpr int MaxMergeFrames = 19;

void BlendExposuresToLevel(TBitmap &Dest, TBitmapSeries Images, TRect Rect, int Last, int Target);
uint32_t MergeExposures24(TBitmap &Dest, TBitmapSeries Images, int Index, int StepStart, int Count, int Channel,
                          int WeightType, uint32_t &Max, uint32_t &Min, double &Slope, double &Intercept);
uint32_t SumExposures24(TBitmap &Dest, TBitmapSeries Images, int Index, int StepStart, int Count, int Channel,
                        uint32_t &Max, uint32_t &Min);
void HdrToDensityImage(TBitmap &Dest, const TBitmap &Source, double Scale, double Max, double Min, double Gain);
void HdrToDensityImageRowCorrected(TBitmap &Dest, const TBitmap &Source, double Scale, double Max, double Min,
                                   double Gain, double RowSlope);
void HdrToGray(TBitmap &Dest, const TBitmap &Source, double Gain, double Max, double Min);
// Flag is not read (the capture pipeline passes 1). Steps: the exposure step of each frame.
void MergeExposuresHdr(TBitmap &Dest, TBitmap &Work, TBitmapSeries Images, int Flag, int Count,
                       std::span<const int> Steps);

// The 24-bit value of a merged pixel.
inline uint32_t MergedValue(const uint8_t *pixel) { return (uint32_t(pixel[0]) << 16) | (uint32_t(pixel[1]) << 8) | pixel[2]; }
