#include "Myimage_Overprint.h"
#include "Myimage_Pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

TBlackUnderOverprint BlackUnderOverprint(double Dark, double C, double M, double Y, double InkTolerance)
{
    TBlackUnderOverprint r;
    const long double o = static_cast<long double>(C) * M * Y;
    if (o >= 1)
        return TBlackUnderOverprint{0, 1};
    r.Black = static_cast<double>(std::max<long double>(0, (Dark - o) / (1 - o)));
    // dK/do = -(1 - Dark) / (1 - o)^2, and o moves by o x t / x for each ink x.
    long double rel = 0;
    for (const double x : {C, M, Y})
        if (x > 0)
            rel += InkTolerance / x;
    r.Uncertainty = static_cast<double>(o * rel * std::fabs(1 - static_cast<long double>(Dark)) / ((1 - o) * (1 - o)));
    return r;
}

double ShareBelow(const TBitmap &Bitmap, int Channel, int Level)
{
    myimage::RequireChannel(Channel);
    int64_t n = 0, below = 0;
    for (int y = 0; y < Bitmap.Height(); ++y) {
        const uint8_t *p = Bitmap.ScanLine(y) + Channel;
        for (int x = 0; x < Bitmap.Width(); ++x, p += 3) {
            ++n;
            below += *p < Level;
        }
    }
    return n > 0 ? static_cast<double>(below) / static_cast<double>(n) : 0;
}
