// Neighbourhood filters of the pixel library: convolution engines with their
// fixed kernels, 3 x 3 minimum and maximum, counting filters, the
// nearest-neighbour smoothing, the edge-preserving Gaussian filter and the
// three-pass multi-scale sharpening.
#pragma once
#include "Graphics.h"
#include "Types.h"

#include <array>
#include <vector>

// Kernels row by row from the top.
using TKernel3 = std::array<double, 9>;
using TKernel5 = std::array<double, 25>;
// Spatial weights of the edge-preserving filter: entry [5 + dy][5 + dx].
using TGaussKernel2D = std::array<std::array<double, 11>, 11>;

extern const TKernel3 SharpenKernel;     // -1 around, 9 in the centre
extern const TKernel3 SoftSharpenKernel; // -0.2 around, 2.6 in the centre (taps 2 apart)
extern const TKernel3 SmoothKernel;      // 0.05 corners, 0.1 edges, 0.4 centre
extern const TKernel3 MeanKernel;        // 0.11 around, 0.12 in the centre
extern const TKernel5 Smooth5x5Kernel;

// All channels, mirrored edges: every pixel of Dest is written.
void Convolve3x3(const TBitmap &Source, TBitmap &Dest, TKernel3 Kernel);
// All channels, taps at -2, 0, +2; writes x 3..W-6, y 3..H-6.
void Convolve3x3Step2(const TBitmap &Source, TBitmap &Dest, TKernel3 Kernel);
// One channel of 1..W-2 x 1..H-2; the other bytes of Dest stay.
void Convolve3x3Channel(const TBitmap &Source, TBitmap &Dest, TKernel3 Kernel, int Channel);
// All channels of 2..W-3 x 2..H-3.
void Convolve5x5(const TBitmap &Source, TBitmap &Dest, const TKernel5 &Kernel);

void Sharpen3x3(const TBitmap &Source, TBitmap &Dest);
void Smooth3x3(const TBitmap &Source, TBitmap &Dest);
void Mean3x3(const TBitmap &Source, TBitmap &Dest);
void SharpenSoft(const TBitmap &Source, TBitmap &Dest);
void SharpenChannel(const TBitmap &Source, TBitmap &Dest, int Channel);
void Smooth5x5(const TBitmap &Source, TBitmap &Dest);

void MinFilter3x3(const TBitmap &Source, TBitmap &Dest);
void MaxFilter3x3(const TBitmap &Source, TBitmap &Dest);

void Contrast5x5ByCount(const TBitmap &Source, TBitmap &Dest, int Level, int Channel, int MinCount);
void BinarizeByCount3x3(const TBitmap &Source, TBitmap &Dest, int Level, int Channel, int MinCount, TRect Rect);
// Levels: one level per channel, blue in bits 0..7, green 8..15, red 16..23.
void SplitMean3x3(const TBitmap &Source, TBitmap &Dest, int MinCount, int Levels);
void SmoothToNearestNeighbour(const TBitmap &Source, TBitmap &Dest);

void GaussKernel2D(TGaussKernel2D &Kernel, int Radius, double Sigma);
// Fills entries 0..N (the vector grows to N + 1 entries when shorter).
void GaussKernel1D(std::vector<double> &Weights, int N, double Sigma);
// Edge-preserving smoothing; Channel 0..2 filters that byte, a larger value all three.
void GaussBlur(const TBitmap &Source, TBitmap &Dest, const TGaussKernel2D &Kernel,
               const std::vector<double> &Weights, int Radius, int Channel);

// Sharpen, sharpen again and smooth in one trailing pass; also changes Source.
void SharpenMultiScale(TBitmap &Source, TBitmap &Dest);
