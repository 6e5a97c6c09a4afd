// What the mottle panel computes, without the window: the measured square,
// the eye-resolution simulation, the ISO 13660 coverage, the spectrum view's
// period circle and its mouse read-out.
#pragma once
#include "Analyze_Model.h"
#include "Graphics.h"
#include "MyFFT.h"

#include <QString>

#include <vector>

// Half the side in pixels of the 1.27 mm square centred at (640, 512) of a
// picture of w x h pixels: rounded ppi x 1.27 / 25.4 / 2, limited so the
// square stays inside the picture whatever scale a tag claims (at most 512 on
// 1280 x 1024); 0 when no square fits.
int MottleHalfSide(double ppi, int w, int h);

// The cells the eye resolves across 1.27 mm at viewing-distance position p
// (tenths of a metre): 120 / p rounded; at least 1.
int EyeCells(int position);

// The mottle channel of the colour selector item: 2 - item for R/C, G/M, B/Y,
// 4 for WT and WA, else 1. The ISO channel: 2 - item for R/C, G/M, B/Y, 3 for
// K, else 1.
int MottleChannel(int item);
int MottleIsoChannel(int item);

// The eye-resolution simulation of a picture for n cells: reduced to n x n,
// smoothed twice, stretched back, averaged twice. Variance (optional)
// receives the density variance of the n x n reduction in Channel.
void EyeResolution(const TBitmap &Source, TBitmap &Dest, int n, int Channel = 1, double *Variance = nullptr);

// ISO 13660 coverage over a dot list: dark dots for items 0..6 and 9, bright
// ones for 7 and 8, only those larger than Limit pixels; a dot of area A
// below 10000 adds A x A / 100 to the sum and A to the weight, a larger one
// A / 10 and 1. Sum / weight, 0 without weight, at most 100.
double MottleCoverage(PDot Dots, int item, double Limit);

// What the ISO figures of one mottle measurement rest on, kept so that a new
// viewing distance gives that measurement's figures at the new distance: the
// spots found over the picture (area in pixels, dark or bright), the measured
// square as captured, the colour selector item and the scale.
struct TMottleSpot {
    double Area = 0;
    bool Dark = false;
};
struct TMottleIsoBasis {
    std::vector<TMottleSpot> Spots;
    TBitmap Square;
    int Item = 0;
    double PixelPerInch = 0;
};
std::vector<TMottleSpot> MottleSpots(PDot Dots);
double MottleCoverage(const std::vector<TMottleSpot> &Spots, int item, double Limit);
// The figures at viewing-distance position p: the coverage over the spots
// larger than a third of the smallest detail the eye resolves there, the
// graininess (density variance of the eye's cells) with the eye-resolution
// simulation of the square, and that simulation reduced to its one colour.
struct TMottleIsoFigures {
    double Coverage = 0, Graininess = 0;
    TBitmap Simulation, Reduced;
};
TMottleIsoFigures MottleIsoFigures(const TMottleIsoBasis &Basis, int position);

// Radius in view pixels of the circle for a period of um micrometres at ppi:
// round(1024 / a), a the period in pixels (halved zoomed). 0 when the period
// or the scale is not a positive number.
int PeriodeCircleRadius(double um, double ppi, bool zoomed);

// The period text of a click at (X, Y) on the 200 x 200 spectrum view.
QString SpectrumPeriodText(int X, int Y, bool zoomed, double ppi);

// The signed frequency steps under view pixel (X, Y): one view pixel per step,
// two zoomed. False outside the view.
bool SpectrumFrequencyAt(int X, int Y, bool zoomed, int &fx, int &fy);
// The amplitude of frequency (fx, fy) of a kept n x n spectrum (index
// wrapped into 0..n-1); 0 when none is kept.
double SpectrumAmplitude(const TFFTSpectrum &Spectrum, int fx, int fy);
