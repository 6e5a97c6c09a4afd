// The FFT band filter of the capture pipeline (forward, ring filter, inverse
// on the 1024 x 1024 window) beside cv::dft forward and inverse of the same
// size in 32-bit float.
#include "Frames.h"
#include "MyFFT.h"
#include "Paired.h"

#include <opencv2/core.hpp>

namespace kbench {
namespace {

void BandFilter(benchmark::State &state)
{
    TBitmap window = Window1024(Halftone(40));
    TBitmap dest = window;
    cv::Mat grey(1024, 1024, CV_32F);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x)
            grey.at<float>(y, x) = window.ScanLine(y)[3 * x];
    cv::Mat spectrum, back;
    RunPaired(
        state,
        [&] {
            cv::dft(grey, spectrum, cv::DFT_COMPLEX_OUTPUT);
            cv::dft(spectrum, back, cv::DFT_INVERSE | cv::DFT_REAL_OUTPUT | cv::DFT_SCALE);
        },
        [&] { FFTBandFilter(window, dest, 1024, 0, 200, 0, 0.0, true); });
}

const bool registered = [] {
    AddGoal("fft_band", {"FFT band filter (forward, ring, inverse) vs cv::dft forward + inverse", "1024 x 1024", 0.8},
            BandFilter)
        ->Iterations(15);
    return true;
}();

} // namespace
} // namespace kbench
