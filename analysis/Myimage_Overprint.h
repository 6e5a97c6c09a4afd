// Black ink read beside the spots where the three coloured inks of a print
// overprint, and the share of a picture below a level.
#pragma once
#include "Graphics.h"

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
