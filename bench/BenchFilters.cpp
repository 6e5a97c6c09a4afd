// Neighbourhood filters of the pixel library beside cv::filter2D, cv::erode
// and cv::dilate on the same 24-bit frame.
#include "CvWrap.h"
#include "Frames.h"
#include "Myimage_Filters.h"
#include "Paired.h"

#include <opencv2/imgproc.hpp>

namespace kbench {
namespace {

// Frame label shared by all four filter goals, naming the 40 px halftone that FilterPair builds.
const char *const FilterFrame = "40 px";

// Lays a row-major kernel into a square float matrix: 9 taps give side 3, any other count gives
// side 5; e.g. tap 7 of 9 lands at row 7/3 = 2, column 7%3 = 1.
template <size_t N>
cv::Mat KernelMat(const std::array<double, N> &k)
{
    const int side = N == 9 ? 3 : 5;
    cv::Mat m(side, side, CV_32F);
    for (size_t i = 0; i < N; ++i)
        m.at<float>(int(i) / side, int(i) % side) = float(k[i]);
    return m;
}

// Both sides read the same halftone and write their own destination of its size, so neither side's
// output feeds the other's input.
template <class Ours, class Ref>
void FilterPair(benchmark::State &state, Ours ours, Ref ref)
{
    TBitmap src = Halftone(40);
    TBitmap dstOurs(src.Width(), src.Height()), dstRef(src.Width(), src.Height());
    cv::Mat s = AsMat(src), d = AsMat(dstRef);
    RunPaired(state, [&] { ref(s, d); }, [&] { ours(src, dstOurs); });
}

void Conv3(benchmark::State &state)
{
    const cv::Mat k = KernelMat(SmoothKernel);
    // Depth -1 keeps the source's 8-bit channels; the border mode mirrors pixels without repeating
    // the edge pixel.
    FilterPair(
        state, [](const TBitmap &s, TBitmap &d) { Convolve3x3(s, d, SmoothKernel); },
        [&](const cv::Mat &s, cv::Mat &d) { cv::filter2D(s, d, -1, k, cv::Point(-1, -1), 0, cv::BORDER_REFLECT_101); });
}

void Conv5(benchmark::State &state)
{
    const cv::Mat k = KernelMat(Smooth5x5Kernel);
    FilterPair(
        state, [](const TBitmap &s, TBitmap &d) { Convolve5x5(s, d, Smooth5x5Kernel); },
        [&](const cv::Mat &s, cv::Mat &d) { cv::filter2D(s, d, -1, k, cv::Point(-1, -1), 0, cv::BORDER_REFLECT_101); });
}

// One 3 x 3 rectangle serves both erode and dilate, so each takes the minimum or maximum over the
// full square neighbourhood.
const cv::Mat Square3 = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));

void Min3(benchmark::State &state)
{
    FilterPair(
        state, [](const TBitmap &s, TBitmap &d) { MinFilter3x3(s, d); },
        [](const cv::Mat &s, cv::Mat &d) { cv::erode(s, d, Square3); });
}

void Max3(benchmark::State &state)
{
    FilterPair(
        state, [](const TBitmap &s, TBitmap &d) { MaxFilter3x3(s, d); },
        [](const cv::Mat &s, cv::Mat &d) { cv::dilate(s, d, Square3); });
}

const bool registered = [] {
    AddGoal("conv3x3", {"3 x 3 convolution (smoothing kernel) vs cv::filter2D", FilterFrame, 1.0}, Conv3)
        ->Iterations(15);
    AddGoal("conv5x5", {"5 x 5 convolution (smoothing kernel) vs cv::filter2D", FilterFrame, 1.0}, Conv5)
        ->Iterations(15);
    // The minimum and maximum goals run 41 iterations against 15 for the convolutions.
    AddGoal("min3x3", {"3 x 3 minimum vs cv::erode", FilterFrame, 1.5}, Min3)->Iterations(41);
    AddGoal("max3x3", {"3 x 3 maximum vs cv::dilate", FilterFrame, 1.5}, Max3)->Iterations(41);
    return true;
}();

} // namespace
} // namespace kbench
