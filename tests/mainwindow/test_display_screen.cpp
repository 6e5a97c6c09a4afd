// The page picture in the screen's format: every processor level gives each
// pixel as 0xFFRRGGBB, whatever the row's length; and the background of a
// page beside an image smaller than its picture.
#include "CpuLevel.h"
#include "Graphics.h"
#include "main_DisplayDraw.h"

#include <gtest/gtest.h>

#include <vector>

TEST(DisplayScreen, RowsInTheScreenFormatAtEveryLevel)
{
    // Each level from cpu::Available() runs under a ScopedLimit, with row lengths beside 16 and 32
    // as well as short and odd ones.
    for (cpu::Level level : cpu::Available()) {
        cpu::ScopedLimit limit(level);
        for (int n : {1, 3, 15, 16, 17, 31, 32, 33, 47, 64, 100}) {
            SCOPED_TRACE(testing::Message() << cpu::Name(level) << " n " << n);
            std::vector<uint8_t> bgr(size_t(3 * n));
            // The pattern i * 37 + 11 wraps modulo 256, so neighbouring channel bytes differ (the
            // first pixel is 11, 48, 85) and a swapped channel shows.
            for (size_t i = 0; i < bgr.size(); ++i)
                bgr[i] = uint8_t(i * 37 + 11);
            // The extra slot past n holds a marker that must survive the call.
            std::vector<uint32_t> out(size_t(n) + 1, 0x12345678u);
            display::ToScreenRow(bgr.data(), out.data(), n);
            // Byte 2 of each triple goes to bits 16-23 and byte 0 to bits 0-7: the first pixel 11,
            // 48, 85 gives 0xFF55300B.
            for (int x = 0; x < n; ++x)
                ASSERT_EQ(out[size_t(x)], 0xFF000000u | uint32_t(bgr[size_t(3 * x + 2)]) << 16 |
                                              uint32_t(bgr[size_t(3 * x + 1)]) << 8 | bgr[size_t(3 * x)])
                    << "pixel " << x;
            EXPECT_EQ(out[size_t(n)], 0x12345678u); // nothing written past the row
        }
    }
}

TEST(DisplayScreen, BackgroundBesideAndBelowASmallImage)
{
    const TBitmap logo = display::MakeLogoPicture();
    TBitmap img(300, 200);
    img.Canvas().Brush.Color = RGB(10, 20, 30);
    img.Canvas().FillRect(Rect(0, 0, 300, 200));
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        TBitmap picture(1280, 1024);
        picture.Canvas().Brush.Color = RGB(200, 0, 0);
        // The red fill shows any pixel DrawPage2D leaves undrawn.
        picture.Canvas().FillRect(Rect(0, 0, 1280, 1024));
        display::DrawPage2D(picture, img, page, display::TDisplayScale{1000, 1000, 1, 0}, logo, 1280, 1024);
        const TColor bg = page == 0 ? clSilver : clWhite;
        const TColor image = RGB(10, 20, 30);
        const struct {
            int x, y;
            TColor want;
        } points[] = {{0, 0, image}, {299, 199, image}, {300, 0, bg}, {1279, 199, bg},
                      {0, 200, bg},  {299, 200, bg},    {700, 900, bg}};
        for (const auto &p : points)
            EXPECT_EQ(TColor(picture.Canvas().Pixels(p.x, p.y)), p.want) << p.x << "," << p.y;
    }
}
