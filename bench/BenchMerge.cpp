// Exposure merging of a series into 24-bit merged values beside copying
// each frame of the series once (the least any merge must do: read them).
#include "Frames.h"
#include "Myimage_Merge.h"
#include "Paired.h"

#include <cstring>
#include <string>

namespace kbench {
namespace {

constexpr int SeriesLength = 8;

void Merge24(benchmark::State &state)
{
    const std::vector<TBitmap> &series = ExposureSeries(SeriesLength);
    std::vector<TBitmap *> frames;
    for (const TBitmap &f : series)
        frames.push_back(const_cast<TBitmap *>(&f));
    TBitmap dest, copy(series[0].Width(), series[0].Height());
    const size_t bytes = size_t(copy.ScanLine(copy.Height() - 1) - copy.ScanLine(0)) + size_t(3 * copy.Width());
    uint32_t max = 0, min = 0;
    double slope = 0, intercept = 0;
    RunPaired(
        state,
        [&] {
            for (const TBitmap &f : series)
                std::memcpy(copy.ScanLine(0), f.ScanLine(0), bytes);
        },
        [&] { MergeExposures24(dest, frames, 0, 0, SeriesLength, 0, 0, max, min, slope, intercept); });
    // The reference does N copies, so the budget is per frame.
}

const bool registered = [] {
    AddGoal("merge24",
            {"exposure merge into 24-bit values vs one memcpy per frame",
             std::to_string(SeriesLength) + " frames, 40 px", 4.0},
            Merge24)
        ->Iterations(15);
    return true;
}();

} // namespace
} // namespace kbench
