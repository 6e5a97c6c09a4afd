// The ink separation at every processor level beside its plain branch, the
// reference: every pixel's density and power of ten in extended precision.
// The AVX2 branch works in doubles and hands every pixel whose double result
// lies near a rounding or test boundary to the plain branch's own pixel
// function, so the images must be equal byte for byte. Its density sums are
// each row's in double precision: the plain branch adds all 3 x W x H terms
// one after another in extended precision (64-bit mantissa), so either sum
// lies within N x 2^-64 (N terms, below 2.2e-13 here) resp. a row's 3 x W x
// 2^-53 (below 4.3e-13) of the exact sum, relative to it (every term is
// positive). The returned means may therefore differ by rounding, never by
// more than 1e-12 of their value.
#include "ImageBuilders.h"
#include "Myimage_Ink.h"
#include "cpu_levels.h"
#include "test_dots_images.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

struct Separation {
    TBitmap image;
    double density = 0, out[3] = {0, 0, 0};
};

Separation Separate(const TBitmap &src, int channel, int substrate, bool linear)
{
    Separation s;
    s.image = TBitmap(src.Width(), src.Height());
    s.density = SeparateInkChannel(src, s.image, InkGains, channel, substrate, linear, s.out[0], s.out[1], s.out[2]);
    return s;
}

using testimg::Differing;
using testimg::RandomImage;

// Within the rounding of the two summations (see the top of the file).
void ExpectSameSum(double fast, double plain, const char *what)
{
    EXPECT_LE(std::fabs(fast - plain), 1e-12 * std::fabs(plain)) << what << ": " << fast << " vs " << plain;
}

void ExpectAsPlain(const TBitmap &src, int channel, int substrate, bool linear)
{
    SCOPED_TRACE(testing::Message() << src.Width() << " x " << src.Height() << " channel " << channel
                                    << " substrate " << substrate << (linear ? " linear" : " square law"));
    const Separation fast = Separate(src, channel, substrate, linear);
    Separation plain;
    {
        cpu::ScopedLimit limit(cpu::Level::Plain);
        plain = Separate(src, channel, substrate, linear);
    }
    EXPECT_EQ(Differing(fast.image, plain.image), 0u);
    ExpectSameSum(fast.density, plain.density, "density");
    for (int k = 0; k < 3; ++k)
        ExpectSameSum(fast.out[k], plain.out[k], "out");
}

class EquivalenceInk : public testlevels::LevelTest {};

// Four-colour prints as the 4Color page separates them, light and dense,
// every ink and the key in both density models.
TEST_P(EquivalenceInk, PrintsEqualPlainSeparation)
{
    static const std::vector<TBitmap> prints = [] {
        std::vector<TBitmap> p;
        for (const auto &cmyk : {std::array<double, 4>{40, 30, 20, 10}, std::array<double, 4>{70, 60, 45, 20}}) {
            testsupport::CmykPrintLayout layout;
            std::copy(cmyk.begin(), cmyk.end(), layout.coverage);
            layout.blur = 1;
            layout.noise = 3;
            // A few of the print's screen cells: every overprint of the four inks.
            p.push_back(testsupport::MakeCmykPrint(256, 192, layout));
        }
        return p;
    }();
    for (const TBitmap &print : prints) {
        for (int channel = 0; channel <= 3; ++channel)
            for (bool linear : {false, true})
                ExpectAsPlain(print, channel, linear ? 2 : 0, linear);
    }
}

// Random colours reach every byte of the tables, every side of the neutral
// test and levels all over 0..255; narrow images leave rows of one to three
// pixels beyond the last group of four; the ink types select other
// crosstalk rows.
TEST_P(EquivalenceInk, RandomImagesEqualPlainSeparation)
{
    std::mt19937 rng(11);
    struct Case {
        int w, h, lo, hi;
    };
    const Case cases[] = {{5, 5, 0, 255}, {6, 4, 0, 255}, {7, 9, 0, 255}, {161, 100, 0, 255}, {97, 31, 0, 6},
                          {97, 31, 200, 255}};
    const int cyan = CyanInkType, magenta = MagentaInkType;
    for (const Case &c : cases) {
        const TBitmap src = RandomImage(c.w, c.h, rng, c.lo, c.hi);
        for (int types = 0; types < 3; ++types) {
            CyanInkType = types;
            MagentaInkType = 2 - types;
            for (int channel = 0; channel <= 3; ++channel)
                for (int substrate = 0; substrate <= 2; ++substrate)
                    ExpectAsPlain(src, channel, substrate, substrate == 2);
        }
    }
    CyanInkType = cyan;
    MagentaInkType = magenta;
}

// The colours whose level lies nearest the middle between two bytes, from a
// search over all 2^24 colours (ink types 1; square law on substrate 0,
// linear on substrate 2): within 4e-9 to 4e-7 of it, where the AVX2 branch
// leaves the byte to the plain pixel function; and white, whose densities
// are all 0, on the bounds of the key's neutral test.
TEST_P(EquivalenceInk, ColoursNearestATieEqualPlainSeparation)
{
    struct Case {
        uint8_t b, g, r;
        int channel;
        bool linear;
    };
    const Case cases[] = {{97, 127, 137, 1, false}, {147, 202, 220, 0, false}, {84, 159, 152, 0, true},
                          {7, 88, 192, 1, true},    {84, 159, 152, 3, true},   {255, 255, 255, 3, false}};
    for (const Case &c : cases) {
        TBitmap src(9, 3); // one group of four and a tail, every pixel the colour
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 9; ++x) {
                uint8_t *p = src.ScanLine(y) + 3 * x;
                p[0] = c.b;
                p[1] = c.g;
                p[2] = c.r;
            }
        ExpectAsPlain(src, c.channel, c.linear ? 2 : 0, c.linear);
    }
}

// Several separations in one pass give each channel's image as one
// separation after the other does, for any choice of them.
TEST_P(EquivalenceInk, SeveralInksInOnePassAsOneByOne)
{
    std::mt19937 rng(3);
    testsupport::CmykPrintLayout layout;
    layout.coverage[0] = 65;
    layout.coverage[1] = 55;
    layout.coverage[2] = 35;
    layout.coverage[3] = 15;
    layout.noise = 4;
    const TBitmap sources[] = {testsupport::MakeCmykPrint(203, 150, layout), RandomImage(61, 20, rng, 0, 255)};
    for (const TBitmap &src : sources)
        for (const unsigned wanted : {0xFu, 0x8u, 0x9u, 0x7u, 0x2u})
            for (const bool linear : {false, true}) {
                SCOPED_TRACE(testing::Message() << "channels " << wanted << (linear ? " linear" : ""));
                TBitmap images[4];
                TBitmap *dest[4] = {};
                for (int k = 0; k < 4; ++k)
                    if (wanted & (1u << k)) {
                        images[k] = TBitmap(src.Width(), src.Height());
                        dest[k] = &images[k];
                    }
                SeparateInkChannels(src, dest, InkGains, linear ? 2 : 1, linear);
                for (int k = 0; k < 4; ++k) {
                    if (dest[k]) {
                        EXPECT_EQ(Differing(images[k], Separate(src, k, linear ? 2 : 1, linear).image), 0u) << k;
                    }
                }
            }
}

// The separation may write into its own source, as the plain loop allows.
TEST_P(EquivalenceInk, InPlaceEqualsPlainSeparation)
{
    std::mt19937 rng(5);
    const TBitmap src = RandomImage(67, 13, rng, 0, 255);
    for (int channel = 0; channel <= 3; ++channel) {
        TBitmap inPlace = src;
        double o[3];
        SeparateInkChannel(inPlace, inPlace, InkGains, channel, 0, false, o[0], o[1], o[2]);
        cpu::ScopedLimit limit(cpu::Level::Plain);
        EXPECT_EQ(Differing(inPlace, Separate(src, channel, 0, false).image), 0u) << channel;
    }
}

} // namespace

KAVR_AT_EVERY_LEVEL(EquivalenceInk);
