// The foil separation (the linear density model) of process inks' solids
// and overprints on a substrate that reads 224 in every light: each ink's
// image shows that ink and leaves the others white. Process cyan's density
// in green is 0.39 of its density in red, magenta's in red 0.09 of its
// density in green; with the square-law model's crosstalk taken as it
// stands, cyan's solid read 141 in magenta's image and magenta's 135 in
// cyan's, so a threshold took the other ink's dots for a light tint.
#include "Myimage_Ink.h"
#include "test_myimage_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace myimage_test;

namespace {

// Densities of the solids in blue, green and red light.
constexpr double Cyan[3] = {0.15, 0.55, 1.40}, Magenta[3] = {0.65, 1.40, 0.12}, Yellow[3] = {1.00, 0.10, 0.03};

TBitmap Print(std::initializer_list<const double *> inks)
{
    uint8_t v[3];
    for (int k = 0; k < 3; ++k) {
        double d = 0;
        for (const double *ink : inks)
            d += ink[k];
        v[k] = uint8_t(std::lround(224 * std::pow(10.0, -d)));
    }
    return Uniform(3, 3, v[0], v[1], v[2]);
}

TEST(FoilSeparation, EachProcessInkShowsInItsOwnImageOnly)
{
    const struct {
        const char *name;
        TBitmap print;
        bool yellow, magenta, cyan; // which inks are printed there
    } rows[] = {
        {"cyan", Print({Cyan}), false, false, true},
        {"magenta", Print({Magenta}), false, true, false},
        {"yellow", Print({Yellow}), true, false, false},
        {"cyan + magenta", Print({Cyan, Magenta}), false, true, true},
        {"magenta + yellow", Print({Magenta, Yellow}), true, true, false},
        {"cyan + yellow", Print({Cyan, Yellow}), true, false, true},
    };
    const auto separated = [](const TBitmap &print, int ink) {
        TBitmap image(3, 3);
        double o1, o2, o3;
        SeparateInkChannel(print, image, InkGains, ink, 2, true, o1, o2, o3);
        return int(At(image, 1, 1, ink));
    };
    for (const auto &row : rows) {
        const bool printed[3] = {row.yellow, row.magenta, row.cyan};
        for (int ink = 0; ink < 3; ++ink) {
            SCOPED_TRACE(std::string(row.name) + ", image of ink " + std::to_string(ink));
            const int bare = separated(Print({}), ink);
            if (printed[ink])
                EXPECT_LE(separated(row.print, ink), 60);
            else
                EXPECT_GE(separated(row.print, ink), bare - 15) << "the bare substrate reads " << bare;
        }
    }
}

} // namespace
