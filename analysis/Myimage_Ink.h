// Ink and density model of the pixel library: the density table, the
// separation of a four-colour print into yellow, magenta, cyan and key images
// with crosstalk correction, the density threshold of a separated ink image,
// density views, the density variance of a channel and the stain densities.
#pragma once
#include "Graphics.h"

#include <array>
#include <cstdint>

// 0 = 2.5; 1..254 = -log10(i / 255) to 9 decimals; 255..280 = 0.
extern const std::array<double, 281> DensityTable;
using TInkGains = std::array<double, 3>;
extern const TInkGains InkGains;       // 1.0 each: main window, compare and offset windows
extern const TInkGains MottleInkGains; // 1.6, 1.9, 2.3: the mottle separation and channel view
extern const std::array<double, 8> InkDensityFactors; // 0..3 square-law 2.2, 4..7 linear 1.0
extern const double MagentaInBlue[3][3]; // [ink type][substrate]
extern const double CyanInBlue[3];       // [substrate]
extern const double CyanInGreen[3][3];   // [ink type][substrate]
extern const double YellowInGreen[3];
extern const double MagentaInRed[3];
extern const double YellowScale, MagentaScale, CyanScale;
extern const std::array<double, 3> KeyWeights; // yellow, magenta, cyan

// Ink variants 0..2 (cyan C, CB, B; magenta M, MR, R); both 1 at start-up.
extern int CyanInkType;
extern int MagentaInkType;

// Substrate 0..2 selects the gain and the crosstalk column; Linear the linear
// density model. Channel 0 yellow, 1 magenta, 2 cyan, 3 or more the key.
void CMYDensityImage(const TBitmap &Source, TBitmap &Dest, TInkGains Gains, int Substrate, bool Linear,
                     double &MeanBlue, double &MeanGreen, double &MeanRed);
double SeparateInkChannel(const TBitmap &Source, TBitmap &Dest, TInkGains Gains, int Channel, int Substrate,
                          bool Linear, double &Out1, double &Out2, double &Out3);
// Several separations of one print in one pass: Dest[Channel] (0 yellow,
// 1 magenta, 2 cyan, 3 key), where not null, receives what
// SeparateInkChannel writes for that channel. (Its density sum, the same
// for every channel, is InkChannelDensity's for the key.) The images must
// have one size and none may be the source. KeyUngrown, where not null,
// receives the key image smoothed as the key's filtering smooths it but not
// eroded: black ink's dots at their own size (the erosion grows them by two
// pixels); without Linear it holds black ink over the coloured inks too,
// every pixel about as dark in every light as the black ink the key found.
void SeparateInkChannels(const TBitmap &Source, TBitmap *const (&Dest)[4], TInkGains Gains, int Substrate,
                         bool Linear, TBitmap *KeyUngrown = nullptr);
// Mean raw density of the light an ink absorbs: blue for yellow (Channel 0),
// green for magenta (1), red for cyan (2); for the key (3 or more) the sum of
// the three, as SeparateInkChannel returns it. The other inks of a print
// hardly darken that light, so an ink's density threshold does not move with
// how much of the paper they cover.
// The image's count of each level per channel, taken once for the four inks.
struct TInkLevels {
    int64_t counts[3][256] = {};
    int64_t pixels = 0;
};
TInkLevels InkLevelsOf(const TBitmap &Source);
double InkChannelDensity(const TInkLevels &Levels, TInkGains Gains, int Channel, int Substrate);
void SeparateInkForMottle(const TBitmap &Source, TBitmap &Dest, TInkGains Gains, int Channel, int Substrate,
                          bool Linear);
// Grey threshold 5..255 for a separated ink image.
int CalcDensityThreshold(int Level, int Channel, bool Linear, double Offset, double Slider);
void DensityGrayImage(const TBitmap &Source, TBitmap &Dest, int Channel);
double DensityVariance(const TBitmap &Bitmap, int Channel, double &Variance, double &Mean);
double StainDensityByRatio(const TBitmap &Sample, const TBitmap &Reference, TBitmap &Mask, double Gain, double Offset,
                           int Limit);
double StainDensityByMeans(const TBitmap &Sample, const TBitmap &Reference, TBitmap &Mask, double LogOffset,
                           double DensityOffset, int Limit);
