#include "Myimage_Ink.h"
#include "SysUtils.h"
#include "test_myimage_util.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace myimage_test;

namespace {

// The model densities and inks of one pixel, written out from the definitions.
struct Inks {
    long double Y, M, C, db, dg, dr;
};
Inks InksOf(int b, int g, int r, bool linear, double gain = 1.0)
{
    auto model = [&](int v) -> long double {
        if (v == 0)
            return 5.0L;
        const long double t = std::nearbyintl(v * static_cast<long double>(gain));
        const long double d = t <= 280 ? DensityTable[size_t(t)] : 0;
        return linear ? d : (d * 2.2L) * (d * 2.2L) / 2;
    };
    Inks i{};
    i.db = model(b);
    i.dg = model(g);
    i.dr = model(r);
    // The tables' crosstalk holds for squared densities: the linear model
    // takes its square root.
    auto k = [linear](double c) { return linear ? std::sqrt(static_cast<long double>(c)) : static_cast<long double>(c); };
    i.Y = (i.db - k(0.642) * i.dg - k(0.0088) * i.dr) * static_cast<long double>(5.343);
    i.M = (i.dg - k(0.265) * i.dr - k(0.025) * i.db) * static_cast<long double>(1.19);
    i.C = (i.dr - k(0.027) * i.dg) * static_cast<long double>(2.027);
    return i;
}
long double T(long double x) { return x > 0 ? std::pow(10.0L, -x) : 1.0L; }
int TByte(long double x) { return int(std::nearbyintl(255 * T(x))); }

} // namespace

TEST(MyimageInk, DensityTableValues)
{
    EXPECT_EQ(DensityTable[0], 2.5);
    EXPECT_DOUBLE_EQ(DensityTable[1], 2.40654018);
    EXPECT_DOUBLE_EQ(DensityTable[128], 0.299330211);
    EXPECT_DOUBLE_EQ(DensityTable[254], 0.001706464);
    EXPECT_EQ(DensityTable[255], 0.0);
    EXPECT_EQ(DensityTable[280], 0.0);
    EXPECT_EQ(CyanInkType, 1);
    EXPECT_EQ(MagentaInkType, 1);
}

TEST(MyimageInk, DensityImageOfBlackWhiteAndMidGrey)
{
    double mb = -1, mg = -1, mr = -1;
    TBitmap dst(3, 2);
    CMYDensityImage(Gray(3, 2, 0), dst, InkGains, 0, false, mb, mg, mr);
    const Inks black = InksOf(0, 0, 0, false);
    EXPECT_GT(black.Y, 0);
    EXPECT_EQ(At(dst, 1, 1, 0), 0);
    EXPECT_EQ(At(dst, 1, 1, 1), 0);
    EXPECT_EQ(At(dst, 1, 1, 2), 0);
    EXPECT_DOUBLE_EQ(mb, 1.5);

    CMYDensityImage(Gray(3, 2, 255), dst, InkGains, 1, false, mb, mg, mr);
    EXPECT_EQ(At(dst, 2, 0, 1), 255);
    EXPECT_EQ(mr, 0.0);

    CMYDensityImage(Gray(3, 2, 128), dst, InkGains, 2, true, mb, mg, mr);
    EXPECT_DOUBLE_EQ(mb, 0.299330211);
    EXPECT_DOUBLE_EQ(mg, 0.299330211);
    EXPECT_DOUBLE_EQ(mr, 0.299330211);
    const Inks mid = InksOf(128, 128, 128, true);
    EXPECT_EQ(At(dst, 0, 0, 0), TByte(mid.Y));
    EXPECT_EQ(At(dst, 0, 0, 1), TByte(mid.M));
    EXPECT_EQ(At(dst, 0, 0, 2), TByte(mid.C));

    TBitmap keep = Gray(3, 2, 9);
    EXPECT_THROW(CMYDensityImage(Gray(3, 2, 128), keep, InkGains, 3, false, mb, mg, mr), ERangeError);
    EXPECT_EQ(Differences(keep, Gray(3, 2, 9), 0, 0, 2, 1).inside, 0);
}

TEST(MyimageInk, SeparatedInkAndKeyImages)
{
    // Ink image: the ink's byte carries its transmittance, the others white.
    const TBitmap colour = Uniform(5, 5, 60, 140, 200);
    TBitmap dst(5, 5);
    double o1, o2, o3;
    const double sum = SeparateInkChannel(colour, dst, InkGains, 1, 0, false, o1, o2, o3);
    const Inks c = InksOf(60, 140, 200, false);
    EXPECT_EQ(At(dst, 2, 2, 1), TByte(c.M));
    EXPECT_EQ(At(dst, 2, 2, 0), 255);
    EXPECT_EQ(At(dst, 2, 2, 2), 255);
    EXPECT_NEAR(o1, double(c.dr), 1e-12);
    EXPECT_NEAR(o3, double(c.db), 1e-12);
    EXPECT_NEAR(sum, DensityTable[60] + DensityTable[140] + DensityTable[200], 1e-12);

    // Key of a neutral dark grey (all inks above 0.5): the weighted sum.
    const Inks dark = InksOf(50, 50, 50, false);
    ASSERT_GT(dark.M, 0.5);
    SeparateInkChannel(Gray(5, 5, 50), dst, InkGains, 3, 0, false, o1, o2, o3);
    EXPECT_EQ(At(dst, 2, 2),
              int(std::nearbyintl(255 * (0.02L * T(dark.Y) + 0.535L * T(dark.M) + 0.445L * T(dark.C)))));
    EXPECT_NEAR(o2, double(std::min({dark.db, dark.dg, dark.dr})), 1e-12);
    // A light grey is not balanced (yellow far from magenta): white.
    const Inks light = InksOf(100, 100, 100, false);
    ASSERT_LT(light.M, 0.5);
    ASSERT_GT(light.Y, 1.3 * light.M);
    SeparateInkChannel(Gray(5, 5, 100), dst, InkGains, 3, 0, false, o1, o2, o3);
    EXPECT_EQ(At(dst, 2, 2), 255);
    // Linear: the least transmittance.
    SeparateInkChannel(Gray(5, 5, 100), dst, InkGains, 3, 0, true, o1, o2, o3);
    const Inks lin = InksOf(100, 100, 100, true);
    EXPECT_EQ(At(dst, 2, 2), TByte(std::max({lin.Y, lin.M, lin.C})));

    TBitmap mottle(5, 5);
    SeparateInkForMottle(colour, mottle, MottleInkGains, 2, 2, true);
    const Inks m = InksOf(60, 140, 200, true, 2.3);
    EXPECT_EQ(At(mottle, 1, 1, 0), TByte(m.C));
    EXPECT_EQ(At(mottle, 1, 1, 1), TByte(m.C));
    EXPECT_THROW(SeparateInkForMottle(colour, mottle, MottleInkGains, -1, 2, true), ERangeError);
}

TEST(MyimageInk, KeyImageIsErodedTwiceThenSmoothed)
{
    // One dark neutral pixel in a white image grows to 5 x 5 before smoothing.
    TBitmap src = Gray(11, 11, 255);
    SetGray(src, 5, 5, 50);
    TBitmap dst(11, 11);
    double o1, o2, o3;
    SeparateInkChannel(src, dst, InkGains, 3, 0, false, o1, o2, o3);
    EXPECT_LT(At(dst, 5, 5), 60);
    EXPECT_LT(At(dst, 3, 5), 255);
    EXPECT_EQ(At(dst, 0, 0), 255);
}

// Black ink whose noise takes one channel to 0: that channel is the
// densest, so its ink reads at least as dark as on the pixel without the
// zero (a black byte once read lighter than 1, and yellow vanished).
TEST(MyimageInk, BlackByteIsTheDensest)
{
    TBitmap dst(3, 3);
    double o1, o2, o3;
    for (const bool linear : {false, true})
        for (int channel = 0; channel < 3; ++channel)
            for (const int v : {1, 2, 5}) {
                SCOPED_TRACE(testing::Message() << "channel " << channel << " level " << v << (linear ? " linear" : ""));
                TBitmap zero = Uniform(3, 3, v, v, v);
                zero.ScanLine(1)[3 + channel] = 0;
                SeparateInkChannel(zero, dst, InkGains, channel, linear ? 2 : 0, linear, o1, o2, o3);
                const int dark = At(dst, 1, 1, channel);
                SeparateInkChannel(Gray(3, 3, v), dst, InkGains, channel, linear ? 2 : 0, linear, o1, o2, o3);
                EXPECT_LE(dark, At(dst, 1, 1, channel));
            }
}

TEST(MyimageInk, UngrownKeyIsSmoothedNotEroded)
{
    // One dark neutral pixel: the key grows it by two pixels before three
    // smoothings reach three further; the ungrown key reaches three only.
    TBitmap src = Gray(13, 13, 255);
    SetGray(src, 6, 6, 50);
    TBitmap key(13, 13), ungrown(13, 13), alone(13, 13), expected(13, 13);
    TBitmap *const both[4] = {nullptr, nullptr, nullptr, &key};
    SeparateInkChannels(src, both, InkGains, 0, false, &ungrown);
    double o1, o2, o3;
    SeparateInkChannel(src, expected, InkGains, 3, 0, false, o1, o2, o3);
    EXPECT_EQ(Differences(key, expected, 0, 0, -1, -1).outside, 0);
    EXPECT_LT(At(key, 2, 6), 255);
    EXPECT_EQ(At(ungrown, 2, 6), 255);
    EXPECT_LT(At(ungrown, 3, 6), 255);
    EXPECT_LT(At(ungrown, 6, 6), At(ungrown, 5, 6));
    // Without the key itself, the same ungrown image.
    TBitmap *const none[4] = {};
    SeparateInkChannels(src, none, InkGains, 0, false, &alone);
    EXPECT_EQ(Differences(alone, ungrown, 0, 0, -1, -1).outside, 0);
}

// Black ink over an ink cleaner than the separation's ink types assume is
// not neutral (the crosstalk correction drives yellow below 0), yet it is as
// dark as black on paper in every light: black's own key takes it in. A
// pixel counts as black ink up to twice the black ink's level (here 40) in
// its lightest channel: black over cyan at 60 is taken, a dark blue at 100
// and a blue overprint, light in blue, stay out; the grown key of the
// coloured inks is the balance test's alone.
TEST(MyimageInk, UngrownKeyTakesBlackOverAColouredInk)
{
    constexpr int K = 5, KOverMagenta = 15, Blue = 25, KOverCyan = 35, DarkBlue = 45;
    TBitmap src = Gray(50, 10, 40); // black on paper
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 50; ++x) {
            if (x < 20)
                Set(src, x, y, 22, 6, 28);
            else if (x < 30)
                Set(src, x, y, 158, 31, 42);
            else if (x < 40)
                Set(src, x, y, 60, 50, 15); // lightest channel between the level and twice the level
            else
                Set(src, x, y, 100, 70, 20); // lightest channel above twice the level
        }
    TBitmap key(50, 10), ungrown(50, 10);
    TBitmap *const both[4] = {nullptr, nullptr, nullptr, &key};
    SeparateInkChannels(src, both, InkGains, 0, false, &ungrown);
    EXPECT_LT(At(ungrown, K, 5), 128);
    EXPECT_LT(At(ungrown, KOverMagenta, 5), 128);
    EXPECT_EQ(At(ungrown, Blue, 5), 255);
    EXPECT_LT(At(ungrown, KOverCyan, 5), 128);
    EXPECT_EQ(At(ungrown, DarkBlue, 5), 255);
    EXPECT_LT(At(key, K, 5), 128);
    for (const int x : {KOverMagenta, KOverCyan, DarkBlue}) // none of them neutral
        EXPECT_EQ(At(key, x, 5), 255) << x;
    // Without black ink the balance test found, nothing is completed.
    SeparateInkChannels(Uniform(50, 10, 22, 6, 28), both, InkGains, 0, false, &ungrown);
    EXPECT_EQ(At(ungrown, KOverMagenta, 5), 255);
}

// Known-answer rows of the separation for every pair of ink types (cyan C,
// CB, B; magenta M, MR, R), most of them differing per ink: a print of
// yellow, magenta and cyan screens of 30, 50 and 70 % whose inks have the
// side densities of their types, each pixel's levels worked back from its
// inks through the model. Each separated ink reads its own coverage: cyan
// and magenta as a densitometer reads a tint (Murray-Davies, from the mean
// transmittance and the solid's), yellow as the share of pixels past half
// its solid density (the magenta correction multiplies the print's 8-bit
// steps by 5.3 in yellow's density). Cyan's side density in green follows
// cyan's type, magenta's in blue magenta's type: read by the other ink's
// type, magenta read 1.5 to 21 points off and yellow 15 to 35.
TEST(MyimageInk, SeparationReadsEachInkByItsOwnType)
{
    const int cyanType = CyanInkType, magentaType = MagentaInkType;
    constexpr int W = 100, H = 100;
    const long double solid[3] = {1.0L, 1.0L, 2.5L}; // ink densities of yellow, magenta, cyan
    const double truth[3] = {30, 50, 70};
    auto inkAt = [](int ink, int x, int y) {
        return ink == 0 ? (x + 2 * y) % 10 < 3 : (ink == 1 ? y % 10 < 5 : x % 10 < 7);
    };
    for (int ct = 0; ct <= 2; ++ct)
        for (int mt = 0; mt <= 2; ++mt) {
            SCOPED_TRACE(testing::Message() << "cyan type " << ct << ", magenta type " << mt);
            // The model densities of blue, green and red that give the inks:
            // the crosstalk equations solved for them, then each level.
            const long double mb = MagentaInBlue[mt][0], cb = CyanInBlue[0], cg = CyanInGreen[ct][0];
            const long double yg = YellowInGreen[0], mr = MagentaInRed[0];
            auto levels = [&](long double Y, long double M, long double C, uint8_t px[3]) {
                const long double r0 = C / static_cast<long double>(CyanScale);
                const long double g0 = M / static_cast<long double>(MagentaScale);
                const long double b0 = Y / static_cast<long double>(YellowScale);
                // dr = r0 + mr dg; dg = g0 + cg dr + yg db; db = b0 + mb dg + cb dr
                const long double a = 1 - cg * mr - yg * (mb + cb * mr);
                const long double dg = (g0 + cg * r0 + yg * (b0 + cb * r0)) / a;
                const long double dr = r0 + mr * dg, db = b0 + mb * dg + cb * dr;
                const long double d[3] = {db, dg, dr};
                for (int k = 0; k < 3; ++k)
                    px[k] = uint8_t(std::nearbyintl(255 * std::pow(10.0L, -std::sqrt(2 * d[k]) / 2.2L)));
            };
            TBitmap print(W, H);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    levels(inkAt(0, x, y) ? solid[0] : 0, inkAt(1, x, y) ? solid[1] : 0,
                           inkAt(2, x, y) ? solid[2] : 0, print.ScanLine(y) + 3 * x);
            CyanInkType = ct;
            MagentaInkType = mt;
            TBitmap inks[3] = {TBitmap(W, H), TBitmap(W, H), TBitmap(W, H)};
            TBitmap *const dest[4] = {&inks[0], &inks[1], &inks[2], nullptr};
            SeparateInkChannels(print, dest, InkGains, 0, false);
            CyanInkType = cyanType;
            MagentaInkType = magentaType;
            double read[3];
            for (int ink = 0; ink < 3; ++ink) {
                long double t = 0;
                int past = 0;
                const int half = int(255 * std::pow(10.0L, -solid[ink] / 2));
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        t += At(inks[ink], x, y, ink) / 255.0L;
                        past += At(inks[ink], x, y, ink) < half;
                    }
                read[ink] = ink == 0 ? 100.0 * past / (W * H)
                                     : double(100 * (1 - t / (W * H)) / (1 - std::pow(10.0L, -solid[ink])));
            }
            EXPECT_NEAR(read[0], truth[0], 0.5) << "yellow";
            EXPECT_NEAR(read[1], truth[1], 0.75) << "magenta";
            EXPECT_NEAR(read[2], truth[2], 0.75) << "cyan";
        }
}

TEST(MyimageInk, DensityThreshold)
{
    EXPECT_EQ(CalcDensityThreshold(100, 0, false, 0, -2), 255);
    EXPECT_EQ(CalcDensityThreshold(255, 0, true, 0, 0), 255); // g = 0
    EXPECT_EQ(CalcDensityThreshold(1, 0, false, 2, 0), 5);    // very dark
    EXPECT_EQ(CalcDensityThreshold(0, 1, false, 0, 0), 5);    // no finite density: the darkest limit
    EXPECT_EQ(CalcDensityThreshold(-3, 3, false, 0, 0), 5);
    const long double g = (-std::log10(128 / 255.0L) + 0.05L) * 2.2L;
    EXPECT_EQ(CalcDensityThreshold(128, 3, false, 0, 0), int(std::nearbyintl(255 * std::pow(10.0L, -g))));
    const long double q = (-std::log10(128 / 255.0L) + 0.1L + 0.025L * 4 + 0.05L) * 2.2L;
    EXPECT_EQ(CalcDensityThreshold(128, 2, false, 0.1, 4), int(std::nearbyintl(255 * std::pow(10.0L, -q * q / 2))));
    EXPECT_THROW(CalcDensityThreshold(128, 4, false, 0, 0), ERangeError);
}

TEST(MyimageInk, DensityViewsAndVariance)
{
    for (int ch : {0, 1, 2, 3}) {
        TBitmap dst(2, 2);
        DensityGrayImage(Gray(2, 2, 0), dst, ch);
        EXPECT_EQ(At(dst, 1, 1), 250) << ch;
        EXPECT_EQ(At(dst, 1, 1, 2), 250) << ch;
    }
    TBitmap dst(1, 1);
    DensityGrayImage(Gray(1, 1, 128), dst, 0);
    EXPECT_EQ(At(dst, 0, 0), 30);

    double v = -1, m = -1;
    EXPECT_EQ(DensityVariance(Gray(4, 3, 128), 1, v, m), 0.0);
    EXPECT_DOUBLE_EQ(m, 0.299330211);
    double v1 = -1, m1 = -1;
    EXPECT_EQ(DensityVariance(Gray(1, 1, 0), 0, v1, m1), 0.0);
    EXPECT_EQ(v1, -1); // fewer than 2 pixels: outputs untouched
    TBitmap two = Gray(2, 1, 255);
    SetGray(two, 0, 0, 0);
    EXPECT_DOUBLE_EQ(DensityVariance(two, 2, v, m), 3.125);
    EXPECT_DOUBLE_EQ(m, 1.25);
}

TEST(MyimageInk, StainDensities)
{
    TBitmap mask = Uniform(3, 3, 0, 7, 7);
    EXPECT_EQ(StainDensityByRatio(Gray(3, 3, 100), Gray(3, 3, 250), mask, 1, 0, 10), 4.5);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(At(mask, x, y, 0), 255);
            EXPECT_EQ(At(mask, x, y, 1), 7);
        }
    TBitmap m2 = Gray(3, 3, 0);
    EXPECT_DOUBLE_EQ(StainDensityByRatio(Gray(3, 3, 100), Gray(3, 3, 200), m2, 1, 0, 10), -std::log10(0.5));
    EXPECT_EQ(At(m2, 1, 1), 0); // usable pixels stay
    const double byMeans = StainDensityByMeans(Gray(3, 3, 100), Gray(3, 3, 200), m2, 0.01, 0.2, 10);
    EXPECT_NEAR(byMeans, 0.2 - std::log10(0.01 + 100 / 255.0) + std::log10(0.01 + 200 / 255.0), 1e-12);
    // A logarithm without a finite value gives the limit instead of a floating-point fault.
    EXPECT_EQ(StainDensityByRatio(Gray(3, 3, 100), Gray(3, 3, 200), m2, -1, 0, 10), 4.5);
    EXPECT_EQ(StainDensityByMeans(Gray(3, 3, 100), Gray(3, 3, 200), m2, -1, 0, 10), 4.5);
    // Limit: sample levels at or below it are unusable.
    TBitmap m3 = Gray(3, 3, 0);
    EXPECT_EQ(StainDensityByRatio(Gray(3, 3, 10), Gray(3, 3, 200), m3, 1, 0, 10), 4.5);
}
