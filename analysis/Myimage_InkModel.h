// The per-pixel density model of the ink separations (Myimage_Ink.cpp): the
// densities of each byte for one call, the crosstalk correction and the
// bytes one pixel's separation writes. The plain loops use these functions
// for every pixel; the AVX2 separation (Myimage_InkAvx2.cpp) takes them for
// the few pixels whose double-precision result lies too close to a rounding
// or test boundary to decide, so both give the same bytes.
#pragma once
#include "CpuLevel.h"
#include "Myimage_Ink.h"
#include "Myimage_Pixels.h"
#include "mymath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace inkmodel {

// Per-byte densities of the model for one call: the raw density added to a
// channel's sum and the model density of each channel.
struct DensityModel {
    long double raw[256];
    long double model[3][256];
    // Crosstalk coefficients of the selected inks and substrate (in the
    // linear model the square roots of the tables' values).
    long double mb, cb, cg, yg, mr;

    DensityModel(const TInkGains &gains, int substrate, bool linear);

    // Yellow, magenta and cyan densities of a pixel from its model densities.
    void Inks(long double db, long double dg, long double dr, long double &y, long double &m, long double &c) const
    {
        y = (db - mb * dg - cb * dr) * YellowScale;
        m = (dg - cg * dr - yg * db) * MagentaScale;
        c = (dr - mr * dg) * CyanScale;
    }
    // The same for the pixel's bytes (blue, green, red).
    void Inks(const uint8_t *s, long double &y, long double &m, long double &c) const
    {
        Inks(model[0][s[0]], model[1][s[1]], model[2][s[2]], y, m, c);
    }
};

// exp10l gives the power of ten at a fraction of powl's cost.
inline long double Transmittance(long double density) { return density > 0 ? exp10l(-density) : 1.0L; }

// The byte of a transmittance: 255 x 10^-density rounded. The double-precision
// power lies within 2^-38 of the extended one, so unless it falls within
// 1e-9 of a rounding boundary it rounds the same way; only then is the
// extended power taken.
inline uint8_t TransmittanceByte(long double density)
{
    if (!(density > 0))
        return 255;
    const double t = 255 * exp10(-static_cast<double>(density));
    if (std::fabs(t - std::floor(t) - 0.5) > 1e-9)
        return myimage::ByteOf(t);
    return myimage::ByteOf(255 * Transmittance(density));
}

// The byte one ink (0 yellow, 1 magenta, 2 cyan) writes for a pixel.
inline uint8_t InkByte(const DensityModel &dm, const uint8_t *s, int channel)
{
    long double Y, M, C;
    dm.Inks(s, Y, M, C);
    return TransmittanceByte(channel == 0 ? Y : (channel == 1 ? M : C));
}

// The key's grey for a pixel, before the key image's filtering: the darkest
// ink with Linear; otherwise the weighted inks of a neutral pixel, white for
// any other.
inline uint8_t KeyByte(const DensityModel &dm, const uint8_t *s, bool linear, bool neutralAnyway = false)
{
    long double Y, M, C;
    dm.Inks(s, Y, M, C);
    const bool neutral = neutralAnyway || ValuesWithinTolerance(double(Y), double(M), double(C));
    const long double ty = Transmittance(Y), tm = Transmittance(M), tc = Transmittance(C);
    long double k;
    if (linear)
        k = std::min({ty, tm, tc});
    else if (neutral)
        k = KeyWeights[0] * ty + KeyWeights[1] * tm + KeyWeights[2] * tc;
    else
        k = 1;
    return myimage::ByteOf(255 * k);
}

// Sums of one separation pass: the raw densities of all three channels;
// the model densities of red, green and blue (Out1..Out3 of an ink's
// separation, before they are divided by the pixel count); the least model
// density of each pixel (each of Out1..Out3 of the key's).
struct SeparationSums {
    long double raw = 0, ink[3] = {0, 0, 0}, least = 0;
};

#if defined(KAVR_CPU_X86)
// The AVX2 separation of Source into the images of the inks (Dest[0]
// yellow, 1 magenta, 2 cyan) and of the key (Dest[3]) over w x h, each
// where not null, in one pass (Myimage_InkAvx2.cpp): the same bytes as
// InkByte (the other two bytes 255) or KeyByte (all three bytes), before
// the key's filtering; where sums is not null, the sums as the plain loop
// adds them, each row's in double precision. Only where cpu::Has(AVX2).
void SeparateAvx2(const DensityModel &dm, const TBitmap &Source, TBitmap *const (&Dest)[4], int w, int h, bool linear,
                  SeparationSums *sums);
#endif

} // namespace inkmodel
