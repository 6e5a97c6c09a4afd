// The deterministic input frames of the benchmarks: 1280 x 1024, 24 bit,
// halftones from the test fixtures with mild noise.
#pragma once
#include "FrameDefs.h"
#include "Graphics.h"

#include <vector>

namespace kbench {

// Halftone of the given screen period in pixels (10, 40, 68), 30 % dark
// dots at 15 degrees, slightly blurred, with grey noise of the given sigma
// (negative: the frame's standard noise). Built once per period and noise.
const TBitmap &Halftone(int period, double noise = -1);
// The top-left 1024 x 1024 window of a frame (the FFT's input).
TBitmap Window1024(const TBitmap &frame);
// An exposure series of count frames of the 40 px halftone, darker frames
// first, brighter ones later, as a stepped exposure gives them.
const std::vector<TBitmap> &ExposureSeries(int count);

// Starts an offscreen application once, for the benchmarks that paint or
// drive a window.
void EnsureApplication();

// The capture's threshold map of a frame, as the Transmission page makes it.
void ThresholdMapOf(const TBitmap &frame);

// The whole Transmission analysis as the page runs it (automatic ruling,
// type 0, no surface mode): threshold map, then the page's driver (dots,
// small dots removed, inner dots, measurement, biggest dot, screen classes).
// The common reference of the goals that time a page beside it.
void TransmissionAnalysis(const TBitmap &frame, TBitmap &overlay);

} // namespace kbench
