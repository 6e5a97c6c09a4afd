// The split mean of 3 x 3 neighbourhoods (the elastomer analysis smooths
// with it twice) at every processor level beside its plain branch: integer
// sums and counts, divided with the remainder dropped. Same bytes on random
// images at every level split, every minimum count from below 0 to above 9
// (where the counts can never or always reach it), on narrow images with
// only tails, and where the destination's border keeps what it held.
#include "Myimage_Filters.h"
#include "cpu_levels.h"
#include "test_dots_images.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using testimg::Differing;
using testimg::RandomImage;

class EquivalenceSplitMean : public testlevels::LevelTest {};

TEST_P(EquivalenceSplitMean, RandomImagesEqualPlainSplit)
{
    std::mt19937 rng(13);
    struct Case {
        int w, h, lo, hi;
    };
    const Case cases[] = {{3, 3, 0, 255}, {6, 4, 0, 255}, {7, 5, 0, 255}, {8, 6, 0, 255}, {131, 40, 0, 255},
                          {97, 31, 100, 140}, {64, 17, 250, 255}, {64, 17, 0, 5}};
    for (const Case &c : cases) {
        const TBitmap src = RandomImage(c.w, c.h, rng, c.lo, c.hi);
        const TBitmap border = RandomImage(c.w, c.h, rng, 0, 255); // what Dest held
        for (const int minCount : {-3, 0, 1, 4, 5, 6, 9, 10, 12})
            for (const int levels : {0x000000, 0x807060, 0xFFFFFF, 0x78FF00, 0x7D7D7D}) {
                SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " count " << minCount << " levels "
                                                << levels);
                TBitmap fast = border, plain = border;
                SplitMean3x3(src, fast, minCount, levels);
                {
                    cpu::ScopedLimit limit(cpu::Level::Plain);
                    SplitMean3x3(src, plain, minCount, levels);
                }
                EXPECT_EQ(Differing(fast, plain), 0u);
            }
    }
}

} // namespace

KAVR_AT_EVERY_LEVEL(EquivalenceSplitMean);
