// The Transmission analysis on frames drawn from the input: whatever the
// picture, thresholding and the dot analysis end without an error escaping
// other than the program's own, and leave the overlay of the frame's size.
//
// Input: two bytes giving the size of a tile (2..65 by 2..65 pixels), then
// the tile's grey levels row by row (repeated when the input is shorter);
// the tile repeats over a whole 1280 x 1024 frame, as a screen does.
#include "FuzzSupport.h"

#include "Analyze.h"
#include "Analyze_Drivers.h"
#include "Graphics.h"
#include "Myimage_Hist.h"
#include "SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureApp();
    if (size < 3)
        return 0;
    const int tw = 2 + data[0] % 64, th = 2 + data[1] % 64;
    const uint8_t *grey = data + 2;
    const size_t n = size - 2;
    constexpr int W = 1280, H = 1024;
    TBitmap frame(W, H);
    for (int y = 0; y < H; ++y) {
        uint8_t *row = frame.ScanLine(y);
        for (int x = 0; x < W; ++x) {
            const uint8_t g = grey[size_t((y % th) * tw + x % tw) % n];
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = g;
        }
    }
    TBitmap overlay(frame);
    try {
        ResetAnalysis();
        int contrast = 0, dark = 0;
        AdaptiveThreshold(frame, 35, 0, 170, contrast, dark, false, false, 256);
        AnalyseDots(frame, overlay, 0, nullptr, 0, false);
    } catch (const Exception &) {
        // the program's own error
    }
    if (overlay.Width() != W || overlay.Height() != H)
        fuzz::Fail("the analysis changed the overlay's size");
    ResetAnalysis();
    return 0;
}
