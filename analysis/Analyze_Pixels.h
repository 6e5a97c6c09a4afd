// Small pixel rules shared by the histogram, detection and correction code.
#pragma once
#include "Graphics.h"
#include "Types.h"
#include <algorithm>
#include <cstdint>

namespace pixrule {

// The level of a pixel by the channel argument of the histogram and
// threshold operations: 0, 1, 2 that byte, 4 the largest byte, any other
// value the integer mean of the three.
inline int ChannelLevel(const uint8_t *px, int channel)
{
    switch (channel) {
    case 0:
    case 1:
    case 2:
        return px[channel];
    case 4:
        return std::max({px[0], px[1], px[2]});
    default:
        return (px[0] + px[1] + px[2]) / 3;
    }
}

// Calls f(level) for every pixel of columns x0..x1 of one row, with the
// channel rule chosen once per row.
template <class F>
inline void ForEachLevel(const uint8_t *row, int x0, int x1, int channel, F &&f)
{
    const uint8_t *p = row + 3 * x0;
    switch (channel) {
    case 0:
    case 1:
    case 2:
        for (int x = x0; x <= x1; ++x, p += 3)
            f(p[channel]);
        break;
    case 4:
        for (int x = x0; x <= x1; ++x, p += 3)
            f(std::max({p[0], p[1], p[2]}));
        break;
    default:
        for (int x = x0; x <= x1; ++x, p += 3)
            f((p[0] + p[1] + p[2]) / 3);
        break;
    }
}

} // namespace pixrule
