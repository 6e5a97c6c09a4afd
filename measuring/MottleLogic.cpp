/*
 * Computes the mottle panel's figures from a captured square and its dot list. The spots of a dot
 * list feed the ISO coverage. The viewing-distance position sets both the spot size limit and the
 * number of eye cells. The eye cells drive the eye-resolution simulation and its graininess. The
 * spectrum helpers map the 200 x 200 view's pixels to periods, frequency steps and kept spectrum
 * amplitudes.
 */
#include "MottleLogic.h"

#include "Canvas.h"
#include "MyFFT.h"
#include "Myimage_Filters.h"
#include "Myimage_Ink.h"
#include "Runtime.h"

#include <algorithm>
#include <cmath>

int MottleHalfSide(double ppi, int w, int h)
{
    if (!(ppi > 0))
        return 0;
    const int half = plat::RoundInt(ppi * 1.27L / 25.4L / 2);
    // For 1280 x 1024 the room is min(640, 512, 640, 512) = 512, so 1270 ppi gives round(31.75) =
    // 32. A picture narrower than 640 makes the room negative, and the result 0.
    const int room = std::min({640, 512, w - 640, h - 512});
    return std::max(0, std::min(half, room));
}

int EyeCells(int position)
{
    if (position <= 0)
        return 1;
    // This reduces to 120 / position: position 4 gives 12000 / 400 = 30 cells.
    return std::max(1, plat::RoundInt(1.27L / (position * 100 * 1.27L / 12000)));
}

int MottleChannel(int item)
{
    if (item >= 0 && item <= 2)
        return 2 - item;
    return item == 7 || item == 8 ? 4 : 1;
}

int MottleIsoChannel(int item)
{
    if (item >= 0 && item <= 2)
        return 2 - item;
    return item == 3 ? 3 : 1;
}

void EyeResolution(const TBitmap &Source, TBitmap &Dest, int n, int Channel, double *Variance)
{
    n = std::max(1, n);
    TBitmap small(n, n), work(n, n);
    small.Canvas().StretchDraw(TRect{0, 0, n, n}, Source);
    if (Variance) {
        double v = 0, mean = 0;
        // The variance is taken on the raw n x n reduction, before any smoothing changes it.
        DensityVariance(small, Channel, v, mean);
        *Variance = v;
    }
    Smooth3x3(small, work);
    Smooth3x3(work, small);
    const int w = Source.Width(), h = Source.Height();
    TBitmap big(w, h), big2(w, h);
    big.Canvas().StretchDraw(TRect{0, 0, w, h}, small);
    Mean3x3(big, big2);
    Mean3x3(big2, big);
    // Dest is a copy at the source's size, so Source may be of any size; n of 0 or less is treated
    // as 1.
    Dest = big;
}

double MottleCoverage(PDot Dots, int item, double Limit)
{
    return MottleCoverage(MottleSpots(Dots), item, Limit);
}

std::vector<TMottleSpot> MottleSpots(PDot Dots)
{
    std::vector<TMottleSpot> spots;
    for (PDot d = Dots; d; d = d->next)
        spots.push_back({double(d->area), d->isblack});
    return spots;
}

double MottleCoverage(const std::vector<TMottleSpot> &Spots, int item, double Limit)
{
    const bool bright = item == 7 || item == 8;
    long double sum = 0, weight = 0;
    for (const TMottleSpot &d : Spots) {
        // Items 7 and 8 skip the dark spots and every other item the bright ones. The negated
        // comparison also drops a NaN area.
        if (d.Dark == bright || !(d.Area > Limit))
            continue;
        const long double a = d.Area;
        if (a < 10000) {
            // Below 10000 pixels a spot weighs by its area: A = 100 adds 100 to the sum and 100 to
            // the weight, which alone gives 1.
            sum += a * a / 100;
            weight += a;
        } else {
            sum += a / 10;
            weight += 1;
        }
    }
    if (weight <= 0)
        return 0;
    return double(std::min<long double>(100, sum / weight));
}

TMottleIsoFigures MottleIsoFigures(const TMottleIsoBasis &Basis, int position)
{
    TMottleIsoFigures f;
    // Spots count from a third of the smallest detail the eye resolves at
    // the viewing distance: 1.2 arc minutes (3.49066e-4 rad) at the bar's
    // distance (tenths of a metre, so position x 100 mm), in pixels.
    const double limit = position * 100 * 3.49066e-4 * Basis.PixelPerInch / 25.4 / 3;
    f.Coverage = MottleCoverage(Basis.Spots, Basis.Item, limit);
    // Without a square only the coverage is filled; the graininess stays 0 and both pictures stay
    // empty.
    if (Basis.Square.Empty())
        return f;
    EyeResolution(Basis.Square, f.Simulation, EyeCells(position), MottleIsoChannel(Basis.Item), &f.Graininess);
    const int w = Basis.Square.Width(), h = Basis.Square.Height();
    TBitmap one(1, 1);
    one.Canvas().StretchDraw(TRect{0, 0, 1, 1}, f.Simulation);
    f.Reduced = TBitmap(w, h);
    // Shrinking to one pixel averages the simulation into one colour, which is then stretched over
    // the square's size.
    f.Reduced.Canvas().StretchDraw(TRect{0, 0, w, h}, one);
    return f;
}

int PeriodeCircleRadius(double um, double ppi, bool zoomed)
{
    if (!(um > 0) || !(ppi > 0) || !std::isfinite(um))
        return 0;
    long double a = um * static_cast<long double>(ppi) / 25400;
    if (zoomed)
        a /= 2;
    const long double r = 1024 / a;
    // For 100 µm at 2540 ppi, a = 10 pixels and r = 102.4, which rounds to 102; zoomed, a = 5 and
    // r = 205. A radius over 100000 gives 0.
    return r > 100000 ? 0 : plat::RoundInt(r);
}

QString SpectrumPeriodText(int X, int Y, bool zoomed, double ppi)
{
    const long double r = std::sqrt(static_cast<long double>(X - 100) * (X - 100) + (Y - 100) * (Y - 100));
    // A click 10 pixels from the view centre gives a period of 102.4 pixels, which at 2540 ppi is
    // 1024 µm. The centre itself gives 0.
    long double period = r == 0 ? 0 : 1024 / r;
    if (zoomed)
        period *= 2;
    const long double um = ppi > 0 ? period * 1000 * 25.4L / ppi : 0;
    return plat::FormatFixed(um, 3, 1) + QStringLiteral("µm");
}

bool SpectrumFrequencyAt(int X, int Y, bool zoomed, int &fx, int &fy)
{
    if (X < 0 || Y < 0 || X >= 200 || Y >= 200)
        return false;
    // The view shows picture pixels 412.. (zoomed: 462.., each twice); zero
    // frequency is picture pixel 512.
    fx = zoomed ? X / 2 - 50 : X - 100;
    fy = zoomed ? Y / 2 - 50 : Y - 100;
    return true;
}

double SpectrumAmplitude(const TFFTSpectrum &Spectrum, int fx, int fy)
{
    const int n = Spectrum.Size();
    if (n <= 0)
        return 0;
    // Negative steps wrap to the far end: fy = -3 with n = 1024 reads row 1021. Rows are fy and
    // columns fx.
    const int i = ((fy % n) + n) % n, j = ((fx % n) + n) % n;
    const TFFTComplex &c = Spectrum.Buffer()[i][j];
    return std::sqrt(c.re * c.re + c.im * c.im);
}
