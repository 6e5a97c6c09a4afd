// A benchmark frame analysed as the Transmission page does, up to its dot
// list (AllDots), for the equivalence tests that start from detected dots.
#pragma once
#include "Analyze.h"
#include "Analyze_Drivers.h"
#include "FrameDefs.h"
#include "Myimage_Hist.h"

namespace kbench {

inline TBitmap AnalyseBenchFrame(int period)
{
    TBitmap frame = BenchFrame(period);
    TBitmap overlay = frame;
    ResetAnalysis();
    int contrast = 0, dark = 0;
    AdaptiveThreshold(frame, 35, 0, 170, contrast, dark, false, false, 256);
    AnalyseDots(frame, overlay, 0, nullptr, 0, false);
    return frame;
}

} // namespace kbench
