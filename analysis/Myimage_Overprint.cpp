#include "Myimage_Overprint.h"
#include "Myimage_Ink.h"
#include "Myimage_Pixels.h"

#include <algorithm>
#include <array>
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

namespace {

// The split of a histogram of light into a darker and a lighter part (the
// split of most variance between the two): the level halfway between the
// two parts' mean light, where the edge of a dot lies (the light of a pixel
// mixes in proportion to what it covers). None when the histogram holds too
// few pixels or the two groups lie less than MinGap apart in density (one of
// them is noise or an edge, not an ink).
struct TLightSplit {
    bool Found = false;
    double Level = 0;
    int64_t Pixels = 0, Darker = 0;
    double LightMean = 0; // the lighter part's mean light
};

double ByteDensity(double b)
{
    return -std::log10(std::max(b, 0.5) / 255.0);
}

TLightSplit SplitLight(const int64_t (&hist)[256])
{
    constexpr double MinGap = 0.4;
    TLightSplit r;
    double sum = 0;
    for (int b = 0; b < 256; ++b) {
        r.Pixels += hist[b];
        sum += double(hist[b]) * b;
    }
    if (r.Pixels < MinPixelsSeen)
        return r;
    double best = -1, darkMean = 0, lightMean = 0;
    int64_t dark = 0;
    double darkSum = 0;
    for (int cut = 0; cut < 255; ++cut) {
        dark += hist[cut];
        darkSum += double(hist[cut]) * cut;
        const int64_t light = r.Pixels - dark;
        if (dark == 0 || light == 0)
            continue;
        const double md = darkSum / double(dark), ml = (sum - darkSum) / double(light);
        const double between = double(dark) * double(light) * (md - ml) * (md - ml);
        if (between > best) {
            best = between;
            darkMean = md;
            lightMean = ml;
        }
    }
    if (best < 0 || ByteDensity(darkMean) - ByteDensity(lightMean) < MinGap)
        return r;
    r.Found = true;
    r.LightMean = lightMean;
    r.Level = (darkMean + lightMean) / 2;
    for (int b = 0; b < 256; ++b)
        if (b < r.Level)
            r.Darker += hist[b];
    return r;
}

} // namespace

std::array<TInkShare, 3> InkSharesWhereSeen(const TBitmap &Source, TInkBackgrounds *Backgrounds)
{
    std::array<TInkShare, 3> r{};
    TInkBackgrounds none;
    TInkBackgrounds &bg = Backgrounds ? *Backgrounds : none;
    bg = TInkBackgrounds{};
    // Every second pixel of every second row: shares of a picture's
    // hundreds of thousands of pixels, at a quarter of the passes' cost.
    constexpr int Step = 2;
    const int w = Source.Width(), h = Source.Height();
    const auto forEach = [&](auto f) {
        for (int y = 0; y < h; y += Step) {
            const uint8_t *s = Source.ScanLine(y);
            for (int x = 0; x < w; x += Step)
                f(s + 3 * x);
        }
    };
    // Cyan in red light, which magenta and yellow hardly darken.
    int64_t red[256] = {};
    forEach([&](const uint8_t *s) { ++red[s[2]]; });
    const TLightSplit cyan = SplitLight(red);
    if (!cyan.Found)
        return r;
    bg.CyanLevel = cyan.Level;
    bg.Red = cyan.LightMean;
    // Magenta in green light, apart from cyan's (the other inks that lie
    // under it); then yellow in blue light on paper, on cyan and on magenta
    // (and on both, for how dark that background is).
    int64_t green[2][256] = {};
    forEach([&](const uint8_t *s) { ++green[s[2] < cyan.Level][s[1]]; });
    const TLightSplit magenta[2] = {SplitLight(green[0]), SplitLight(green[1])};
    for (int k = 0; k < 2; ++k)
        if (magenta[k].Found) {
            bg.Magenta[k] = true;
            bg.MagentaLevel[k] = magenta[k].Level;
            bg.Green[k] = magenta[k].LightMean;
        }
    int64_t blue[4][256] = {};
    forEach([&](const uint8_t *s) {
        const int c = s[2] < cyan.Level;
        const int m = magenta[c].Found && s[1] < magenta[c].Level;
        ++blue[c && m ? 3 : (c ? 1 : (m ? 2 : 0))][s[0]];
    });
    const auto take = [](TInkShare &share, const TLightSplit *splits, int count) {
        int64_t n = 0, ink = 0;
        for (int k = 0; k < count; ++k)
            if (splits[k].Found) {
                n += splits[k].Pixels;
                ink += splits[k].Darker;
            }
        if (n >= MinPixelsSeen) {
            share.Read = true;
            share.Share = double(ink) / double(n);
        }
    };
    const TLightSplit yellow[3] = {SplitLight(blue[0]), SplitLight(blue[1]), SplitLight(blue[2])};
    take(r[0], yellow, 3);
    // How dark cyan and magenta together are in blue light, over paper.
    const TLightSplit both = SplitLight(blue[3]);
    for (int k = 0; k < 4; ++k)
        if (const TLightSplit &b = k < 3 ? yellow[k] : both; b.Found)
            bg.Blue[k] = b.LightMean;
    // Paper's blue light, where paper shows too little of it, is cyan's
    // times magenta's over both's (inks multiply the light).
    if (both.Found && yellow[0].Found)
        r[0].Background = ByteDensity(both.LightMean) - ByteDensity(yellow[0].LightMean);
    else if (both.Found && yellow[1].Found && yellow[2].Found)
        r[0].Background = ByteDensity(both.LightMean) -
                          ByteDensity(yellow[1].LightMean * yellow[2].LightMean / both.LightMean);
    take(r[1], &magenta[0], 1);
    take(r[2], &cyan, 1);
    return r;
}

bool YellowOnPaper(const TBitmap &Source, const TInkBackgrounds &Backgrounds, const std::array<double, 3> &Gains,
                   int Substrate, bool Linear, TBitmap &Dest)
{
    if (Backgrounds.Red < 1 || Backgrounds.Green[0] < 1)
        return false;
    // Inks multiply the light: paper's light times both's is cyan's times
    // magenta's, which gives one of the four where it was not found.
    double blue[4];
    std::copy(std::begin(Backgrounds.Blue), std::end(Backgrounds.Blue), blue);
    int missing = 0, at = 0;
    for (int k = 0; k < 4; ++k)
        if (blue[k] < 1) {
            ++missing;
            at = k;
        }
    if (missing > 1)
        return false;
    if (missing == 1)
        blue[at] = at == 0 || at == 3 ? blue[1] * blue[2] / blue[3 - at] : blue[0] * blue[3] / blue[3 - at];
    double scale[4];
    for (int k = 0; k < 4; ++k) {
        if (!(blue[k] >= 1))
            return false;
        scale[k] = blue[0] / blue[k];
    }
    // What the separation writes for each blue light of yellow over paper.
    TBitmap ramp(256, 1), separated(256, 1);
    uint8_t *rp = ramp.ScanLine(0);
    const auto byte = [](double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); };
    for (int v = 0; v < 256; ++v) {
        rp[3 * v] = uint8_t(v);
        rp[3 * v + 1] = byte(Backgrounds.Green[0]);
        rp[3 * v + 2] = byte(Backgrounds.Red);
    }
    TBitmap *const dest[4] = {&separated, nullptr, nullptr, nullptr};
    SeparateInkChannels(ramp, dest, Gains, Substrate, Linear);
    // One table per background: its blue byte to the byte written.
    uint8_t table[4][256];
    for (int k = 0; k < 4; ++k)
        for (int v = 0; v < 256; ++v)
            table[k][v] = separated.ScanLine(0)[3 * std::min(std::lround(v * scale[k]), 255L)];
    // A pixel is cyan below the red level and magenta below the green
    // level of its own background (none where that split was not found).
    const int cyanLevel = int(std::ceil(Backgrounds.CyanLevel));
    int magentaLevel[2];
    for (int c = 0; c < 2; ++c)
        magentaLevel[c] = Backgrounds.Magenta[c] ? int(std::ceil(Backgrounds.MagentaLevel[c])) : 0;
    const int w = std::min(Source.Width(), Dest.Width()), h = std::min(Source.Height(), Dest.Height());
    for (int y = 0; y < h; ++y) {
        const uint8_t *s = Source.ScanLine(y);
        uint8_t *d = Dest.ScanLine(y);
        for (int x = 0; x < w; ++x, s += 3, d += 3) {
            const int c = s[2] < cyanLevel;
            const int m = s[1] < magentaLevel[c];
            d[0] = table[c + 2 * m][s[0]];
            d[1] = d[2] = 255;
        }
    }
    return true;
}

double PrintRuling(const double (&Periods)[4])
{
    constexpr double Agree = 0.01;
    const auto near = [&](double a, double b) { return a > 0 && b > 0 && std::fabs(a - b) <= Agree * b; };
    double ruling = 0;
    int most = 1;
    for (const double p : Periods) {
        int n = 0;
        double sum = 0;
        for (const double q : Periods)
            if (near(q, p)) {
                ++n;
                sum += q;
            }
        if (n > most) {
            most = n;
            ruling = sum / n;
        }
    }
    return ruling;
}

bool DenseUnderYellow(double Cyan, double Magenta, double Background)
{
    constexpr double MostHidden = 0.24, DenseBackground = 0.45;
    return Background >= DenseBackground && Cyan * Magenta > MostHidden;
}

TInksBesideBlack InksBesideBlack(const double (&Dark)[3], double BlackDark, double YellowSeen, double Tolerance)
{
    TInksBesideBlack r;
    double k = BlackDark;
    const auto yellow = [&] { return YellowSeen >= 0 ? YellowSeen : r.Inks[2]; };
    for (int step = 0; step < 20 && k < 1; ++step) {
        for (int i = 0; i < 3; ++i)
            r.Inks[i] = std::clamp((Dark[i] - k) / (1 - k), 0.0, 1.0);
        k = BlackUnderOverprint(BlackDark, r.Inks[0], r.Inks[1], yellow(), 0).Black;
    }
    r.Black = k;
    // Without yellow, black under the others is not told either.
    const bool yellowHidden = k >= 1 || yellow() * r.Inks[0] * r.Inks[1] > Tolerance;
    for (int i = 0; i < 3; ++i)
        r.Read[i] = !(yellowHidden && (i == 2 || k > Tolerance));
    return r;
}

bool YellowHidden(const double *Read, double Seen, double Cyan, double Magenta, double Background)
{
    constexpr double SeenTolerance = 5;
    if (DenseUnderYellow(Cyan, Magenta, Background))
        return true;
    return Read ? std::fabs(*Read - Seen) > SeenTolerance : Seen > SeenTolerance;
}

