// OpenCV views over our bitmaps, without copying pixels.
#pragma once
#include "Graphics.h"

#include <opencv2/core.hpp>

namespace kbench {

inline cv::Mat AsMat(TBitmap &b)
{
    const size_t step = b.Height() > 1 ? size_t(b.ScanLine(1) - b.ScanLine(0)) : size_t(3 * b.Width());
    return cv::Mat(b.Height(), b.Width(), CV_8UC3, b.ScanLine(0), step);
}

} // namespace kbench
