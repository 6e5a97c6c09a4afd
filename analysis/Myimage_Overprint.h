// Black ink read beside the spots where the three coloured inks of a print
// overprint, and the share of a picture below a level.
#pragma once
#include "Graphics.h"

#include <array>
#include <cstdint>

// Black ink on a print whose cyan, magenta and yellow screens lie at their
// own angles. Black is read as the ink that is dark in every light, and so
// are the spots where the three coloured inks overprint: they cover
// C x M x Y of the paper (the Demichel relation), of which black covers its
// own share, so the share Dark of dark paper is K + C M Y (1 - K). Black is
// K = (Dark - C M Y) / (1 - C M Y) (all fractions 0..1, K not below 0), and
// Uncertainty is how far K may be off when each coloured coverage is off by
// up to InkTolerance (the worst case of the three).
struct TBlackUnderOverprint {
    double Black = 0;
    double Uncertainty = 0;
};
TBlackUnderOverprint BlackUnderOverprint(double Dark, double C, double M, double Y, double InkTolerance);
// The share of the pixels of Bitmap whose byte Channel (0..2) lies below
// Level, 0 for an empty bitmap.
double ShareBelow(const TBitmap &Bitmap, int Channel, int Level);
// The coloured inks of a print lit in all three colours, read where their
// dots can be seen; index 0 yellow, 1 magenta, 2 cyan. Each ink is seen in
// its own light (yellow blue, magenta green, cyan red), where the other
// inks absorb too: yellow's dots lie on paper, cyan, magenta or both, four
// backgrounds up to 0.8 apart in density, and under both the other lights
// are too dark for the separation to take their share out, and the three
// inks' overprint is as dark in every light as black ink. So cyan is read
// in red light (which magenta and yellow hardly darken), magenta in green
// apart from cyan, and yellow in blue on paper, on cyan alone and on
// magenta alone: on each background the light splits into the
// background's own and the darker light of the ink over it, and a pixel is
// ink where it is darker than halfway between them. The screens lie at
// their own angles, so the ink's share where it is seen is its share
// everywhere. Black ink is dark in red light too, so cyan's share holds
// black's over paper (k (1 - c) more): no more than an upper bound. Not read
// where an ink's light shows no such split (no ink, ink all over, a picture
// lit in one colour).
// Background (yellow's only): the density of cyan and magenta together
// in blue light over paper's, 0 where not told.
struct TInkShare {
    bool Read = false;
    double Share = 0;
    double Background = 0;
};
constexpr int64_t MinPixelsSeen = 2000;
// The lights of the backgrounds the coloured inks lie on, from the same
// splits: red light parts cyan (and black) from the rest at CyanLevel, green
// light magenta from paper and from cyan at MagentaLevel[0] and [1]; the
// lighter part of each split is the background's own light: Red paper's,
// Green[0] paper's and Green[1] cyan's, Blue[] that of paper, cyan, magenta
// and both (0 where not found).
struct TInkBackgrounds {
    double CyanLevel = 0, Red = 0;
    bool Magenta[2] = {};
    double MagentaLevel[2] = {};
    double Green[2] = {};
    double Blue[4] = {};
};
std::array<TInkShare, 3> InkSharesWhereSeen(const TBitmap &Source, TInkBackgrounds *Backgrounds = nullptr);
// Yellow's separation read against the background each pixel lies on:
// its blue light divided by its background's (paper, cyan, magenta or both;
// the densities of inks add), so that a yellow dot reads as on paper
// wherever it lies. Over cyan and magenta together its dots vanish from the
// separation, whose crosstalk correction cannot take them apart there (the
// other lights are too dark), and a 45 % yellow read 27.9 %. Dest gets what
// the separation writes for a pixel of that blue light on paper. False,
// Dest untouched, where more than one background's light is not known.
bool YellowOnPaper(const TBitmap &Source, const TInkBackgrounds &Backgrounds, const std::array<double, 3> &Gains,
                   int Substrate, bool Linear, TBitmap &Dest);
// Whether cyan and magenta (fractions) together lie under so much of
// yellow, and are so dense in blue light (Background, over paper), that its
// separation loses a share of its dots (a quarter of them and more).
bool DenseUnderYellow(double Cyan, double Magenta, double Background);
// The screen period the inks of one print share (the screens differ in angle
// only), from the periods of their classes (0 where an ink has none): the
// mean of the most periods that lie within 1 % of one of them, at least two;
// else 0. A
// class whose dots all join another ink's (magenta's with black's on
// 50/40/30/20) can fit its lattice short of the screen's (97.6 px for
// 100 px: 42.7 % for 40 %).
double PrintRuling(const double (&Periods)[4]);
// With FM screening each coloured ink is its separation's dark share, which
// holds black ink too (dark in every separation): Dark[i] (0 cyan, 1
// magenta, 2 yellow) is x + k - x k, and black's dark share BlackDark is
// k + c m y (1 - k). The two are solved together. Yellow over cyan and
// magenta, too dark in the other lights to be told, is missing from its
// dark share: the overprint takes YellowSeen (its share where its dots can
// be seen, below 0 when not read) in its place, and where the share of
// yellow so hidden (y c m) is beyond Tolerance yellow is not read, nor,
// where black ink (beyond Tolerance) lies under them, cyan and magenta.
struct TInksBesideBlack {
    double Inks[3] = {};
    bool Read[3] = {};
    double Black = 0;
};
TInksBesideBlack InksBesideBlack(const double (&Dark)[3], double BlackDark, double YellowSeen, double Tolerance);
// Whether yellow's reading (Read, percent, or none) is no reading of it:
// its dots over cyan and magenta together vanish from its separation where
// that background is dense in blue light (Background, the density over
// paper's, as process inks are: their overprint with yellow is as dark and
// neutral as black), and they lie on c m of its dots (Cyan, Magenta,
// fractions): beyond a quarter of them its reading falls short; so does a
// reading more than 5 points from Seen, its share where its dots can be
// seen (percent), or none where the picture shows more than that.
bool YellowHidden(const double *Read, double Seen, double Cyan, double Magenta, double Background);
