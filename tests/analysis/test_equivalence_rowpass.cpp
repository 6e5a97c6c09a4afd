// Dot detection's row pass with the wide instructions the processor offers
// against the narrow and plain ways, and the words and overlay it writes
// against a pixel-by-pixel reading of the edge rule: rows whose length
// leaves every remainder after 16 and 32 pixels, rectangles starting at odd
// columns, thresholds beyond a byte, every channel byte.
#include "../../bench/FrameDefs.h"
#include "Analyze.h"
#include "Analyze_DotIndex.h"
#include "Analyze_Dots.h"
#include "Myimage_Hist.h"
#include "test_dots_images.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

namespace {

// Everything one detection leaves behind, compared whole by the defaulted ==, so a single
// differing word, overlay byte or dot figure fails the comparison.
struct Result {
    std::vector<uint16_t> labels;
    std::vector<uint8_t> overlay;
    // Per dot in list order: ID, area, edge length, the four sides of Outrect, minimum and maximum
    // grey, and isblack.
    std::vector<std::tuple<int, int, int, int, int, int, int, int, int, bool>> dots;
    bool operator==(const Result &) const = default;
};

Result Detect(const TBitmap &img, int channel, TRect rect, bool wide)
{
    // Switched back on right after FindDots, so the choice never outlasts this call.
    dotdetail::AllowShuffleInstructions(wide);
    // Both runs start from the same words: 0x8000 | 7 in every fifth column, 0 elsewhere. A word
    // one path rewrites and the other leaves stale then shows in labels.
    for (int x = 0; x < WordMapWidth; ++x)
        std::fill(LabelMap[x], LabelMap[x] + WordMapHeight, uint16_t(x % 5 == 0 ? 0x8000 | 7 : 0));
    TBitmap overlay(img.Width(), img.Height());
    PDot list = FindDots(img, overlay, LabelMap, ThresholdMap, channel, MinObjSize, 1, 2, rect);
    dotdetail::AllowShuffleInstructions(true);
    Result r;
    for (PDot d = list; d; d = d->next)
        r.dots.emplace_back(d->ID, d->area, d->edgelen, d->Outrect.Left, d->Outrect.Top, d->Outrect.Right,
                            d->Outrect.Bottom, d->MinGray, d->MaxGray, d->isblack);
    // The dots' figures are copied first, because the list is freed here.
    DisposeDots(list);
    // Flattened column by column, in LabelMap's own [x][y] order.
    for (int x = 0; x < WordMapWidth; ++x)
        r.labels.insert(r.labels.end(), LabelMap[x], LabelMap[x] + WordMapHeight);
    for (int y = 0; y < img.Height(); ++y)
        r.overlay.insert(r.overlay.end(), overlay.ScanLine(y), overlay.ScanLine(y) + 3 * img.Width());
    return r;
}

// The overlay pixel by pixel: dark pixels with a 3 x 3 neighbour at least
// the threshold red, bright ones with a neighbour below it yellow, the rest
// the picture's own.
int WrongOverlayPixels(const TBitmap &img, int channel, TRect rect, const Result &r)
{
    // level reads one byte of pixel (x, y): the given channel's byte.
    const int W = img.Width();
    auto level = [&](int x, int y) { return int(img.ScanLine(y)[3 * x + channel]); };
    // The reference checks the window from Top + 1 to bottom - 3 and from Left + 1 to right - 2.
    // For a full 100 x 50 rectangle that is rows 1 to 46 and columns 1 to 97.
    const int bottom = std::min(rect.Bottom, img.Height() - 1), right = std::min(rect.Right, W - 1);
    int wrong = 0;
    for (int y = rect.Top + 1; y <= bottom - 3; ++y)
        for (int x = rect.Left + 1; x <= right - 2; ++x) {
            // A threshold above 255 makes every pixel of the neighbourhood dark, so such a pixel
            // never counts as an edge.
            const int T = ThresholdMap[x][y];
            const bool dark = level(x, y) < T;
            bool other = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    other |= (level(x + dx, y + dy) < T) != dark;
            const uint8_t *p = img.ScanLine(y) + 3 * x, *o = &r.overlay[(size_t(y) * W + size_t(x)) * 3];
            // An edge pixel must hold bytes 0, 0, 255 when dark and 0, 255, 255 when bright. Any
            // other pixel keeps the picture's bytes.
            const uint8_t want[3] = {other ? uint8_t(0) : p[0], other ? uint8_t(dark ? 0 : 255) : p[1],
                                     other ? uint8_t(255) : p[2]};
            wrong += !std::equal(o, o + 3, want);
        }
    return wrong;
}

TEST(EquivalenceRowPass, BenchmarkFrames)
{
    for (const int period : {10, 40, 68}) {
        SCOPED_TRACE(period);
        const TBitmap frame = testsupport::MakeHalftone(kbench::FrameWidth, kbench::FrameHeight,
                                                        kbench::HalftoneSpecOf(period, kbench::StandardNoise(period)));
        ResetAnalysis();
        int contrast = 0, dark = 0;
        // Fills ThresholdMap for the frame; both detections below read the same map.
        AdaptiveThreshold(frame, 35, 0, 170, contrast, dark, false, false, 256);
        const TRect all{0, 0, frame.Width(), frame.Height()};
        const Result wide = Detect(frame, 0, all, true);
        EXPECT_EQ(WrongOverlayPixels(frame, 0, all, wide), 0);
        EXPECT_TRUE(wide == Detect(frame, 0, all, false));
        ResetAnalysis();
    }
}

TEST(EquivalenceRowPass, RandomRowsOfEveryRemainder)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 12; ++round) {
        // Widths 40 to 239, so the rows' lengths leave many remainders after 16 and 32 pixels.
        const int w = 40 + int(rng() % 200), h = 12 + int(rng() % 30);
        // Left is 0 on every fourth round and 0 to 8 otherwise, giving odd starting columns.
        const int left = round % 4 == 0 ? 0 : int(rng() % 9), top = int(rng() % 3);
        // The right side falls up to 3 pixels short of the image's width.
        const TRect rect{left, top, w - int(rng() % 4), h};
        const int channel = round % 4;
        SCOPED_TRACE(testing::Message() << w << " x " << h << " from " << left << " channel " << channel);
        TBitmap img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 3 * w; ++x)
                img.ScanLine(y)[x] = uint8_t(rng() % 3 == 0 ? rng() % 256 : (x / 3 / 4 + y / 3) % 2 * 180 + rng() % 60);
        ResetAnalysis();
        for (int x = 0; x < WordMapWidth; ++x)
            for (int y = 0; y < WordMapHeight; ++y)
                ThresholdMap[x][y] = uint16_t(rng() % 23 == 0 ? 256 + rng() % 600 : 40 + rng() % 180);
        const Result wide = Detect(img, channel, rect, true);
        // Channel 3 is checked only for agreement between the wide and narrow paths, not against
        // the pixel reference.
        if (channel < 3) {
            EXPECT_EQ(WrongOverlayPixels(img, channel, rect, wide), 0);
        }
        EXPECT_TRUE(wide == Detect(img, channel, rect, false));
        ResetAnalysis();
    }
}

} // namespace
