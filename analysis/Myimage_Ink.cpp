#include "Myimage_Ink.h"
#include "CpuLevel.h"
#include "Myimage_Filters.h"
#include "Myimage_InkModel.h"
#include "Myimage_Pixels.h"
#include "mymath.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace myimage;
using namespace inkmodel;

inkmodel::DensityModel::DensityModel(const TInkGains &gains, int substrate, bool linear)
{
    if (substrate < 0 || substrate > 2 || CyanInkType < 0 || CyanInkType > 2 || MagentaInkType < 0 ||
        MagentaInkType > 2)
        RangeError("substrate and ink types in 0..2");
    const long double g = gains[size_t(substrate)];
    raw[0] = 1.5L;
    for (int v = 1; v < 256; ++v) {
        const int64_t t = RoundL(v * g);
        const long double d = (t >= 0 && t <= 280) ? DensityTable[size_t(t)] : 0.0L;
        raw[v] = d;
        for (int k = 0; k < 3; ++k) {
            if (linear) {
                model[k][v] = d * InkDensityFactors[size_t(4 + k)];
            } else {
                const long double q = d * InkDensityFactors[size_t(k)];
                model[k][v] = q * q / 2;
            }
        }
    }
    // A black byte is the densest: 5.0, and never less than the table's
    // densest level (2.5) in the model. In the square-law model that
    // level's is 15.1, and a black byte at 5.0 read lighter than its
    // neighbour 1 (14.0): where noise took one channel of black ink to 0 and
    // left another at 1 or 2, the crosstalk correction made the ink vanish
    // (yellow under black ink turned white in spots).
    for (int k = 0; k < 3; ++k) {
        const long double q = DensityTable[0] * InkDensityFactors[size_t(linear ? 4 + k : k)];
        model[k][0] = std::max(5.0L, linear ? q : q * q / 2);
    }
    mb = MagentaInBlue[MagentaInkType][substrate];
    cb = CyanInBlue[substrate];
    cg = CyanInGreen[CyanInkType][substrate];
    yg = YellowInGreen[substrate];
    mr = MagentaInRed[substrate];
    // The crosstalk tables hold what one ink's density in another light
    // gives in the square-law model, where a density enters squared: an ink
    // whose density in green is r times its density in red shows r² of its
    // red model density in green. The linear model takes the densities as
    // they are, so the same inks show the square roots. Taken as they
    // stand, the foil separation left most of cyan in magenta's image
    // (process cyan's green density is 0.39 of its red, the table's 0.265)
    // and the threshold took cyan's dots for light magenta: magenta of a
    // 40/30/20/10 print on foil found no dots.
    if (linear)
        for (long double *k : {&mb, &cb, &cg, &yg, &mr})
            *k = std::sqrt(*k);
}

const std::array<double, 281> DensityTable = {
    2.5, 2.406540180, 2.105510185, 1.929418926, 1.804480189, 1.707570176, 1.628388930, 1.561442140,
    1.503450193, 1.452297671, 1.406540180, 1.365147495, 1.327358934, 1.292596828, 1.260412145, 1.230448921,
    1.202420198, 1.176091259, 1.151267675, 1.127786579, 1.105510185, 1.084320886, 1.064117500, 1.044812344,
    1.026328939, 1.008600172, 0.991566832, 0.975176416, 0.959382149, 0.944142183, 0.929418926, 0.915178487,
    0.901390202, 0.888026241, 0.875061263, 0.862472136, 0.850237680, 0.838338456, 0.826756584, 0.815475573,
    0.804480189, 0.793756324, 0.783290890, 0.773071725, 0.763087504, 0.753327667, 0.743782349, 0.734442322,
    0.725298943, 0.716344100, 0.707570176, 0.698970004, 0.690536837, 0.682264311, 0.674146421, 0.666177491,
    0.658352153, 0.650665325, 0.643112187, 0.635688169, 0.628388930, 0.621210345, 0.614148491, 0.607199631,
    0.600360206, 0.593626824, 0.586996245, 0.580465378, 0.574031268, 0.567691090, 0.561442140, 0.555281832,
    0.549207684, 0.543217320, 0.537308461, 0.531478917, 0.525726588, 0.520049455, 0.514445578, 0.508913089,
    0.503450193, 0.498055162, 0.492726328, 0.487462088, 0.482260894, 0.477121255, 0.472041729, 0.467020928,
    0.462057508, 0.457150174, 0.452297671, 0.447498788, 0.442752353, 0.438057232, 0.433412327, 0.428816575,
    0.424268947, 0.419768446, 0.415314105, 0.410904986, 0.406540180, 0.402218807, 0.397940009, 0.393702956,
    0.389506841, 0.385350881, 0.381234315, 0.377156403, 0.373116425, 0.369113682, 0.365147495, 0.361217202,
    0.357322158, 0.353461737, 0.349635329, 0.345842340, 0.342082191, 0.338354319, 0.334658173, 0.330993219,
    0.327358934, 0.323754810, 0.320180350, 0.316635069, 0.313118495, 0.309630167, 0.306169635, 0.302736459,
    0.299330211, 0.295950470, 0.292596828, 0.289268885, 0.285966249, 0.282688539, 0.279435382, 0.276206412,
    0.273001272, 0.269819613, 0.266661094, 0.263525380, 0.260412145, 0.257321068, 0.254251836, 0.251204143,
    0.248177688, 0.245172178, 0.242187325, 0.239222846, 0.236278465, 0.233353912, 0.230448921, 0.227563233,
    0.224696592, 0.221848750, 0.219019460, 0.216208482, 0.213415582, 0.210640528, 0.207883093, 0.205143056,
    0.202420198, 0.199714304, 0.197025166, 0.194352576, 0.191696332, 0.189056236, 0.186432092, 0.183823709,
    0.181230899, 0.178653476, 0.176091259, 0.173544070, 0.171011734, 0.168494077, 0.165990932, 0.163502132,
    0.161027513, 0.158566914, 0.156120178, 0.153687149, 0.151267675, 0.148861606, 0.146468792, 0.144089091,
    0.141722357, 0.139368452, 0.137027236, 0.134698574, 0.132382331, 0.130078376, 0.127786579, 0.125506813,
    0.123238952, 0.120982871, 0.118738451, 0.116505569, 0.114284109, 0.112073954, 0.109874990, 0.107687104,
    0.105510185, 0.103344123, 0.101188811, 0.099044143, 0.096910013, 0.094786319, 0.092672960, 0.090569835,
    0.088476845, 0.086393894, 0.084320886, 0.082257725, 0.080204320, 0.078160577, 0.076126407, 0.074101721,
    0.072086429, 0.070080447, 0.068083687, 0.066096066, 0.064117500, 0.062147907, 0.060187206, 0.058235317,
    0.056292162, 0.054357662, 0.052431741, 0.050514323, 0.048605333, 0.046704698, 0.044812344, 0.042928201,
    0.041052196, 0.039184259, 0.037324323, 0.035472318, 0.033628177, 0.031791834, 0.029963223, 0.028142279,
    0.026328939, 0.024523138, 0.022724814, 0.020933907, 0.019150354, 0.017374096, 0.015605073, 0.013843227,
    0.012088500, 0.010340833, 0.008600172, 0.006866459, 0.005139640, 0.003419659, 0.001706464, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0,
};
const TInkGains InkGains = {1.0, 1.0, 1.0};
const TInkGains MottleInkGains = {1.6, 1.9, 2.3};
const std::array<double, 8> InkDensityFactors = {2.2, 2.2, 2.2, 2.2, 1.0, 1.0, 1.0, 1.0};
const double MagentaInBlue[3][3] = {{0.321, 0.321, 0.321}, {0.642, 0.642, 0.642}, {0.78, 0.78, 0.78}};
const double CyanInBlue[3] = {0.0088, 0.0088, 0.0088};
const double CyanInGreen[3][3] = {{0.165, 0.165, 0.165}, {0.265, 0.265, 0.265}, {0.365, 0.365, 0.365}};
const double YellowInGreen[3] = {0.025, 0.025, 0.025};
const double MagentaInRed[3] = {0.027, 0.027, 0.027};
const double YellowScale = 5.343, MagentaScale = 1.19, CyanScale = 2.027;
const std::array<double, 3> KeyWeights = {0.02, 0.535, 0.445};

int CyanInkType = 1;
int MagentaInkType = 1;

namespace {

// Density of a stain or threshold whose logarithm has no finite value.
constexpr double StainLimit = 4.5;
constexpr int DarkestThreshold = 5;

void RequireInkChannel(int channel)
{
    if (channel < 0)
        RangeError("ink channel >= 0");
}

// Loops of the separations over Dest's size with the model densities of each pixel.
template <class F>
void ForEachInkPixel(const TBitmap &source, TBitmap &dest, const DensityModel &dm, F f)
{
    const int w = dest.Width(), h = dest.Height();
    RequireCovers(source, w, h);
    for (int y = 0; y < h; ++y) {
        const uint8_t *s = source.ScanLine(y);
        uint8_t *d = dest.ScanLine(y);
        for (int x = 0; x < w; ++x, s += 3, d += 3) {
            const long double db = dm.model[0][s[0]], dg = dm.model[1][s[1]], dr = dm.model[2][s[2]];
            long double Y, M, C;
            dm.Inks(db, dg, dr, Y, M, C);
            f(s, d, db, dg, dr, Y, M, C);
        }
    }
}

// The stain measures' pass: marks unusable pixels in the mask and hands the
// usable sample and reference levels to `take`; returns the usable count.
template <class F>
int64_t ForEachUsable(const TBitmap &sample, const TBitmap &reference, TBitmap &mask, int limit, F take)
{
    const int w = reference.Width(), h = reference.Height();
    RequireCovers(sample, w, h);
    RequireCovers(mask, w, h);
    int64_t n = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t *s = sample.ScanLine(y), *r = reference.ScanLine(y);
        uint8_t *m = mask.ScanLine(y);
        for (int x = 0; x < 3 * w; x += 3) {
            if (r[x] < 250 && r[x] > limit && s[x] > limit) {
                take(s[x], r[x]);
                ++n;
            } else {
                m[x] = 255;
            }
        }
    }
    return n;
}

// -log10(v), or nothing finite for v <= 0.
bool NegLog10(long double v, long double &out)
{
    if (!(v > 0))
        return false;
    out = -std::log10(v);
    return true;
}

} // namespace

void CMYDensityImage(const TBitmap &Source, TBitmap &Dest, TInkGains Gains, int Substrate, bool Linear,
                     double &MeanBlue, double &MeanGreen, double &MeanRed)
{
    const DensityModel dm(Gains, Substrate, Linear);
    long double sum[3] = {0, 0, 0};
    ForEachInkPixel(Source, Dest, dm,
                    [&](const uint8_t *s, uint8_t *d, long double, long double, long double, long double Y,
                        long double M, long double C) {
                        for (int k = 0; k < 3; ++k)
                            sum[k] += dm.raw[s[k]];
                        d[0] = TransmittanceByte(Y);
                        d[1] = TransmittanceByte(M);
                        d[2] = TransmittanceByte(C);
                    });
    const long double n = static_cast<long double>(Dest.Width()) * Dest.Height();
    MeanBlue = n > 0 ? double(sum[0] / n) : 0;
    MeanGreen = n > 0 ? double(sum[1] / n) : 0;
    MeanRed = n > 0 ? double(sum[2] / n) : 0;
}

namespace {

bool SeparationHasAvx2()
{
#if defined(KAVR_CPU_X86)
    return cpu::Has(cpu::Level::AVX2);
#else
    return false;
#endif
}

// The plain separation of one ink (0..2) or of the key (3) over w x h, before the key's filtering.
void SeparatePlain(const DensityModel &dm, const TBitmap &Source, TBitmap &Dest, int w, int h, int channel,
                   bool linear, SeparationSums &sums)
{
    const bool key = channel > 2;
    for (int y = 0; y < h; ++y) {
        const uint8_t *s = Source.ScanLine(y);
        uint8_t *d = Dest.ScanLine(y);
        for (int x = 0; x < w; ++x, s += 3, d += 3) {
            const long double db = dm.model[0][s[0]], dg = dm.model[1][s[1]], dr = dm.model[2][s[2]];
            sums.raw += dm.raw[s[0]];
            sums.raw += dm.raw[s[1]];
            sums.raw += dm.raw[s[2]];
            if (!key) {
                const uint8_t v = InkByte(dm, s, channel); // before d is written: Dest may be Source
                d[0] = d[1] = d[2] = 255;
                d[channel] = v;
                sums.ink[0] += dr;
                sums.ink[1] += dg;
                sums.ink[2] += db;
                continue;
            }
            PutGray(d, KeyByte(dm, s, linear));
            sums.least += std::min({db, dg, dr});
        }
    }
}

// Black ink over a coloured ink is not neutral where that ink is cleaner, or
// the black weaker, than the separation's ink types assume: the crosstalk
// correction then drives one ink's density below 0. Black over magenta
// dropped out of the key, and black over cyan sat at the balance test's edge
// (the sensor noise took each pixel in or out), so black's dots came apart
// into fragments whose sizes changed from capture to capture. Black ink
// darkens every light at least as much as on bare paper, and no overprint of
// the coloured inks alone (apart from all three) is that dark in every light:
// a pixel whose lightest channel is no lighter than twice the level of the
// black ink the balance test found (a density 0.3 below it) is black ink too,
// and takes the key's grey of a neutral pixel. The black ink's level is the
// median lightest channel of the key's black pixels (the key below mid-grey);
// a black whose level reaches a quarter of the full level (a density below
// 0.6) is no black ink to complete from.
void CompleteBlackInk(const DensityModel &dm, const TBitmap &Source, TBitmap &Key, int w, int h)
{
    constexpr int BlackKey = 128;
    std::array<int64_t, 256> lightest{};
    int64_t n = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t *s = Source.ScanLine(y), *k = Key.ScanLine(y);
        for (int x = 0; x < w; ++x, s += 3, k += 3)
            if (k[0] < BlackKey) {
                ++lightest[std::max({s[0], s[1], s[2]})];
                ++n;
            }
    }
    if (n == 0)
        return;
    int level = 0;
    for (int64_t seen = lightest[0]; 2 * seen < n; seen += lightest[size_t(++level)]) {
    }
    const int limit = 2 * level;
    if (limit >= BlackKey)
        return;
    for (int y = 0; y < h; ++y) {
        const uint8_t *s = Source.ScanLine(y);
        uint8_t *k = Key.ScanLine(y);
        for (int x = 0; x < w; ++x, s += 3, k += 3)
            if (k[0] == 255 && std::max({s[0], s[1], s[2]}) <= limit) // not neutral, yet dark in every light
                PutGray(k, KeyByte(dm, s, false, true));
    }
}

// Three smoothings of t into dest (t is used as the work image).
void SmoothThrice(TBitmap &t, TBitmap &dest)
{
    Smooth3x3(t, dest);
    Smooth3x3(dest, t);
    Smooth3x3(t, dest);
}

// The key image's filtering: eroded twice (dark areas grow) and smoothed three times.
void FilterKey(TBitmap &key)
{
    TBitmap t(key);
    MinFilter3x3(t, key);
    MinFilter3x3(key, t);
    SmoothThrice(t, key);
}

// The function result of a separation: the mean raw density summed over the three channels.
double MeanDensitySum(const SeparationSums &sums, int64_t count)
{
    const long double n = static_cast<long double>(count);
    return (n > 0 && sums.raw > 0) ? double(sums.raw / n) : 0;
}

} // namespace

double SeparateInkChannel(const TBitmap &Source, TBitmap &Dest, TInkGains Gains, int Channel, int Substrate,
                          bool Linear, double &Out1, double &Out2, double &Out3)
{
    RequireInkChannel(Channel);
    const DensityModel dm(Gains, Substrate, Linear);
    const bool key = Channel > 2;
    const int w = Dest.Width(), h = Dest.Height();
    RequireCovers(Source, w, h);
    SeparationSums sums;
    const int64_t count = int64_t(w) * h;
    if (SeparationHasAvx2()) {
#if defined(KAVR_CPU_X86)
        TBitmap *const dest[4] = {Channel == 0 ? &Dest : nullptr, Channel == 1 ? &Dest : nullptr,
                                  Channel == 2 ? &Dest : nullptr, key ? &Dest : nullptr};
        SeparateAvx2(dm, Source, dest, w, h, Linear, &sums);
#endif
    } else {
        SeparatePlain(dm, Source, Dest, w, h, key ? 3 : Channel, Linear, sums);
    }
    if (key)
        FilterKey(Dest);
    long double out[3] = {sums.ink[0], sums.ink[1], sums.ink[2]};
    if (key)
        out[0] = out[1] = out[2] = sums.least;
    if (count > 0)
        for (long double &o : out)
            o /= count;
    Out1 = double(out[0]);
    Out2 = double(out[1]);
    Out3 = double(out[2]);
    return MeanDensitySum(sums, count);
}

void SeparateInkChannels(const TBitmap &Source, TBitmap *const (&Dest)[4], TInkGains Gains, int Substrate,
                         bool Linear, TBitmap *KeyUngrown)
{
    // The key before its filtering goes to Dest[3], or to KeyUngrown alone.
    TBitmap *const out[4] = {Dest[0], Dest[1], Dest[2], Dest[3] ? Dest[3] : KeyUngrown};
    const TBitmap *first = nullptr;
    for (TBitmap *d : {out[0], out[1], out[2], out[3], Dest[3] ? KeyUngrown : nullptr})
        if (d) {
            if ((first && (d->Width() != first->Width() || d->Height() != first->Height())) || d == &Source ||
                (d == KeyUngrown && d == Dest[3]))
                RangeError("separated images of one size, apart from the source and from each other");
            first = first ? first : d;
        }
    if (!first)
        return;
    const DensityModel dm(Gains, Substrate, Linear);
    const int w = first->Width(), h = first->Height();
    RequireCovers(Source, w, h);
    if (SeparationHasAvx2()) {
#if defined(KAVR_CPU_X86)
        SeparateAvx2(dm, Source, out, w, h, Linear, nullptr);
#endif
    } else {
        // The plain branch: one separation after the other.
        SeparationSums sums;
        for (int k = 0; k < 4; ++k)
            if (out[k])
                SeparatePlain(dm, Source, *out[k], w, h, k, Linear, sums);
    }
    if (KeyUngrown) {
        // Smoothed three times as the key's filtering smooths it, not eroded.
        TBitmap t(*out[3]);
        if (!Linear)
            CompleteBlackInk(dm, Source, t, w, h);
        SmoothThrice(t, *KeyUngrown);
    }
    if (Dest[3])
        FilterKey(*Dest[3]);
}

TInkLevels InkLevelsOf(const TBitmap &Source)
{
    TInkLevels levels;
    for (int y = 0; y < Source.Height(); ++y) {
        const uint8_t *s = Source.ScanLine(y);
        for (int x = 0; x < Source.Width(); ++x, s += 3)
            for (int k = 0; k < 3; ++k)
                ++levels.counts[k][s[k]];
    }
    levels.pixels = int64_t(Source.Width()) * Source.Height();
    return levels;
}

double InkChannelDensity(const TInkLevels &Levels, TInkGains Gains, int Channel, int Substrate)
{
    RequireInkChannel(Channel);
    const DensityModel dm(Gains, Substrate, false);
    // Counts per level, then one weighted sum: the same mean as summing the
    // table's densities pixel by pixel.
    long double sum = 0;
    for (int k = 0; k < 3; ++k) {
        if (Channel <= 2 && k != Channel)
            continue;
        for (int v = 0; v < 256; ++v)
            sum += dm.raw[v] * Levels.counts[k][v];
    }
    const long double n = static_cast<long double>(Levels.pixels);
    return n > 0 ? double(sum / n) : 0;
}

void SeparateInkForMottle(const TBitmap &Source, TBitmap &Dest, TInkGains Gains, int Channel, int Substrate,
                          bool Linear)
{
    RequireInkChannel(Channel);
    const DensityModel dm(Gains, Substrate, Linear);
    ForEachInkPixel(Source, Dest, dm,
                    [&](const uint8_t *, uint8_t *d, long double, long double, long double, long double Y,
                        long double M, long double C) {
                        if (Channel <= 2)
                            PutGray(d, TransmittanceByte(Channel == 0 ? Y : (Channel == 1 ? M : C)));
                        else
                            PutGray(d, ByteOf(255 * std::min({Transmittance(Y), Transmittance(M), Transmittance(C)})));
                    });
}

int CalcDensityThreshold(int Level, int Channel, bool Linear, double Offset, double Slider)
{
    if (Slider == -2)
        return 255;
    // A level of 0 (or below) is the darkest possible one: its density has no
    // finite value and the threshold takes its lower limit.
    long double d;
    const bool finite = NegLog10(Level / 255.0L, d);
    if (Channel < 0 || Channel > 3)
        RangeError("Channel in 0..3");
    if (!finite)
        return DarkestThreshold;
    d += Offset + 0.025L * Slider;
    long double g;
    if (Channel == 3) {
        g = (d + 0.05L) * InkDensityFactors[3];
    } else if (Linear) {
        g = d * InkDensityFactors[size_t(4 + Channel)];
    } else {
        const long double q = (d + 0.05L) * InkDensityFactors[size_t(Channel)];
        g = q * q / 2;
    }
    if (g <= 0)
        return 255;
    return int(std::max<int64_t>(DarkestThreshold, RoundL(255 * std::pow(10.0L, -g))));
}

void DensityGrayImage(const TBitmap &Source, TBitmap &Dest, int Channel)
{
    RequireInkChannel(Channel);
    const int w = Dest.Width(), h = Dest.Height();
    RequireCovers(Source, w, h);
    uint8_t single[256];
    for (int v = 0; v < 256; ++v)
        single[v] = ByteOf(100 * static_cast<long double>(DensityTable[size_t(v)]));
    for (int y = 0; y < h; ++y) {
        const uint8_t *s = Source.ScanLine(y);
        uint8_t *d = Dest.ScanLine(y);
        for (int x = 0; x < w; ++x, s += 3, d += 3) {
            if (Channel <= 2) {
                PutGray(d, single[s[Channel]]);
            } else {
                const long double v = 24 * static_cast<long double>(DensityTable[s[2]]) +
                                      75 * static_cast<long double>(DensityTable[s[1]]) + DensityTable[s[0]];
                PutGray(d, ByteOf(v));
            }
        }
    }
}

double DensityVariance(const TBitmap &Bitmap, int Channel, double &Variance, double &Mean)
{
    RequireChannel(Channel);
    const int64_t n = int64_t(Bitmap.Width()) * Bitmap.Height();
    if (n < 2)
        return 0;
    long double sum = 0, squares = 0;
    for (int y = 0; y < Bitmap.Height(); ++y) {
        const uint8_t *p = Bitmap.ScanLine(y) + Channel;
        for (int x = 0; x < Bitmap.Width(); ++x) {
            const long double d = DensityTable[p[3 * x]];
            sum += d;
            squares += d * d;
        }
    }
    const long double m = sum / n;
    long double v = n * (squares / n - m * m) / (n - 1);
    if (v < 1e-10L)
        v = 0;
    Variance = double(v);
    Mean = double(m);
    return Variance;
}

double StainDensityByRatio(const TBitmap &Sample, const TBitmap &Reference, TBitmap &Mask, double Gain, double Offset,
                           int Limit)
{
    long double ratios = 0;
    const int64_t n = ForEachUsable(Sample, Reference, Mask, Limit,
                                    [&](int s, int w) { ratios += static_cast<long double>(s) / w; });
    long double d;
    if (n == 0 || !NegLog10(Offset + Gain * (ratios / n), d))
        return StainLimit;
    return double(d);
}

double StainDensityByMeans(const TBitmap &Sample, const TBitmap &Reference, TBitmap &Mask, double LogOffset,
                           double DensityOffset, int Limit)
{
    int64_t sampleSum = 0, referenceSum = 0;
    const int64_t n = ForEachUsable(Sample, Reference, Mask, Limit, [&](int s, int w) {
        sampleSum += s;
        referenceSum += w;
    });
    long double ds, dw;
    if (n == 0 || !NegLog10(LogOffset + static_cast<long double>(sampleSum) / n / 255, ds) ||
        !NegLog10(LogOffset + static_cast<long double>(referenceSum) / n / 255, dw))
        return StainLimit;
    return double(DensityOffset + ds - dw);
}
