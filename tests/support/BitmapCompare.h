// Byte comparison of two bitmaps.
#pragma once
#include "Graphics.h"

#include <cstring>

// The same width and the same bytes in the first rows (all rows when -1; then the heights must match too).
inline bool SamePixels(const TBitmap &a, const TBitmap &b, int rows = -1)
{
    if (a.Width() != b.Width() || (rows < 0 && a.Height() != b.Height()))
        return false;
    const int n = rows < 0 ? a.Height() : rows;
    if (a.Height() < n || b.Height() < n)
        return false;
    for (int y = 0; y < n; ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), size_t(a.Width()) * 3) != 0)
            return false;
    return true;
}
