// How far the radial correction moves a pixel: each output pixel is taken
// from the source at (cx - ox, cy - oy) about the picture's middle
// (cx, cy) = ((W - 1) / 2, (H - 1) / 2), with e = d² x Coef,
// ox = (dy² e / cy² + 1) dx and oy = (dx² e / cx² + 1) dy, rounded, and
// mirrored into the other three quadrants. The rows are worked out by hand
// from that formula for the camera's 1280 x 1024 frame.
#include "Myimage_Geometry.h"
#include "test_myimage_util.h"

#include <gtest/gtest.h>

using namespace myimage_test;

namespace {

// Every pixel carries its own position, so the output tells where it came from.
TBitmap Positions(int w, int h)
{
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Set(b, x, y, uint8_t(x & 255), uint8_t(y & 255), uint8_t((x >> 8) | ((y >> 8) << 4)));
    return b;
}

TPoint From(const TBitmap &b, int x, int y)
{
    const int hi = At(b, x, y, 2);
    return Point(At(b, x, y, 0) | ((hi & 15) << 8), At(b, x, y, 1) | ((hi >> 4) << 8));
}

} // namespace

TEST(MyimageDistortion, RadialMovesAPixelByTheFormulasAmount)
{
    const TBitmap src = Positions(1280, 1024);
    struct Row {
        double coef;
        int x, y;   // an output pixel of the upper-left quadrant
        int sx, sy; // the source pixel it takes
    } rows[] = {
        {1e-8, 100, 50, 98, 48},   // the coefficient of every capture: 97.79, 48.34
        {1e-8, 300, 200, 300, 200}, // nearer the middle it stays: 299.73, 199.81
        {1e-7, 200, 100, 190, 93},  // 189.69, 92.95
        {4e-7, 200, 100, 159, 72},  // four times as strong: 158.76, 71.82
        {1e-8, 0, 0, 0, 0},         // -4.29, -3.43: limited to the picture
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.coef << " at " << r.x << "," << r.y);
        TBitmap dst(1280, 1024);
        CorrectRadialDistortion(src, dst, r.coef);
        EXPECT_EQ(From(dst, r.x, r.y), Point(r.sx, r.sy));
        EXPECT_EQ(From(dst, 1279 - r.x, r.y), Point(1279 - r.sx, r.sy));
        EXPECT_EQ(From(dst, r.x, 1023 - r.y), Point(r.sx, 1023 - r.sy));
        EXPECT_EQ(From(dst, 1279 - r.x, 1023 - r.y), Point(1279 - r.sx, 1023 - r.sy));
    }
}
