// Synthetic test images with a known true answer: halftones of given dot
// area, period and angle, lines and bars, discs and rings, gradients and
// uniform fields. Shapes are anti-aliased from their exact area inside each
// pixel, so the ink a picture carries is what was asked for. Pixel (x, y)
// covers [x, x + 1) x [y, y + 1); all images are 24 bit, grey unless coloured.
#pragma once
#include "Graphics.h"
#include "Types.h"

namespace testsupport {

struct HalftoneLayout {
    double area = 50;     // ink coverage in percent, 0..100
    double period = 10;   // screen period in pixels (lattice spacing)
    double angle = 0;     // screen angle in degrees, counter-clockwise on screen
    TColor ink = clBlack;
    TColor paper = clWhite;
    double originX = 0;   // a dot centre (or, above 50 %, a hole's corner cell) lies here
    double originY = 0;
    double blur = 0;      // Gaussian blur sigma in pixels (0 = sharp)
    double noise = 0;     // Gaussian grey noise sigma in levels (0 = none)
    unsigned seed = 1;    // of the noise
};

// Dark round dots on a square lattice; above 50 % the paper shows as round
// holes on a lattice shifted by half a period, so dots never touch.
TBitmap MakeHalftone(int width, int height, const HalftoneLayout &hs);
// Radius in pixels of the dots (up to 50 %) or of the holes (above 50 %).
double HalftoneRadius(const HalftoneLayout &hs);

// A four-colour print: cyan, magenta, yellow and black screens of one period
// at their own angles on paper. Each ink is a filter over the paper: a pixel
// reflects paper x the product over the inks of (1 - a + a x filter), a the
// ink's share of the pixel (exact where an edge crosses it), per channel.
// Each screen is MakeHalftone's round dots (holes above 50 %), so every
// ink's area over whole cells is its coverage exactly.
struct CmykPrintLayout {
    double coverage[4] = {40, 30, 20, 10}; // percent: cyan, magenta, yellow, black
    double period = 100;                    // pixels, the same for every ink
    double angle[4] = {15, 75, 0, 45};     // degrees, per ink
    // Paper and the inks' filters per channel (blue, green, red), 0..1:
    // process inks with densities of about 1.45 (cyan in red), 1.45
    // (magenta in green), 1.0 (yellow in blue) and 1.75 (black), and the
    // side densities such inks have in the other two lights.
    double paper[3] = {0.90, 0.91, 0.92};
    double filter[4][3] = {{0.56, 0.25, 0.035}, {0.20, 0.035, 0.76}, {0.10, 0.79, 0.93}, {0.018, 0.018, 0.018}};
    double originX = 3.3, originY = 2.7; // a dot centre of every screen
    double blur = 0;                     // Gaussian blur sigma in pixels
    double noise = 0;                    // Gaussian noise sigma in levels, each channel its own
    unsigned seed = 1;
};
TBitmap MakeCmykPrint(int width, int height, const CmykPrintLayout &layout);

TBitmap MakeUniform(int width, int height, TColor colour);
// Linear ramp from `from` at the first column (row) to `to` at the last.
TBitmap MakeGradient(int width, int height, TColor from, TColor to, bool horizontal = true);
// Parallel lines of `lineWidth` pixels, `period` apart, at `angle` degrees (0 = horizontal lines).
TBitmap MakeLines(int width, int height, double lineWidth, double period, double angle, TColor ink = clBlack,
                  TColor paper = clWhite);

// Shapes painted into an existing image.
// A straight bar from (x0, y0) to (x1, y1) with square ends.
void DrawBar(TBitmap &bmp, double x0, double y0, double x1, double y1, double width, TColor ink = clBlack);
void DrawDisc(TBitmap &bmp, double cx, double cy, double radius, TColor ink = clBlack);
void DrawRing(TBitmap &bmp, double cx, double cy, double innerRadius, double outerRadius, TColor ink = clBlack);

// Gaussian blur (separable, edges repeated) and seeded Gaussian grey noise.
void Blur(TBitmap &bmp, double sigma);
void AddNoise(TBitmap &bmp, double sigma, unsigned seed);

// Mean ink coverage in percent of an ink-on-paper image, read from the blue
// byte: (paper - level) / (paper - ink) averaged over all pixels.
double InkCoverage(const TBitmap &bmp, int inkLevel = 0, int paperLevel = 255);

} // namespace testsupport
