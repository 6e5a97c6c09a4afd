// Small bitmap builders and pixel accessors for the pixel-library tests.
#pragma once
#include "Graphics.h"

#include <cstdint>
#include <random>

namespace myimage_test {

inline TBitmap Uniform(int w, int h, uint8_t b, uint8_t g, uint8_t r)
{
    TBitmap bmp(w, h);
    for (int y = 0; y < h; ++y) {
        uint8_t *p = bmp.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            p[3 * x] = b;
            p[3 * x + 1] = g;
            p[3 * x + 2] = r;
        }
    }
    return bmp;
}
inline TBitmap Gray(int w, int h, uint8_t v) { return Uniform(w, h, v, v, v); }

// Every byte random (seeded), so channel mix-ups show.
inline TBitmap Noise(int w, int h, unsigned seed, int lo = 0, int hi = 255)
{
    TBitmap bmp(w, h);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> dist(lo, hi);
    for (int y = 0; y < h; ++y) {
        uint8_t *p = bmp.ScanLine(y);
        for (int i = 0; i < 3 * w; ++i)
            p[i] = uint8_t(dist(rng));
    }
    return bmp;
}

inline uint8_t At(const TBitmap &b, int x, int y, int k = 0) { return b.ScanLine(y)[3 * x + k]; }
inline void Set(TBitmap &b, int x, int y, uint8_t bl, uint8_t g, uint8_t r)
{
    uint8_t *p = b.ScanLine(y) + 3 * x;
    p[0] = bl;
    p[1] = g;
    p[2] = r;
}
inline void SetGray(TBitmap &b, int x, int y, uint8_t v) { Set(b, x, y, v, v, v); }

inline bool SamePixel(const TBitmap &a, const TBitmap &b, int x, int y)
{
    const uint8_t *p = a.ScanLine(y) + 3 * x, *q = b.ScanLine(y) + 3 * x;
    return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
}

// Count of pixels that differ between a and b inside / outside the inclusive
// rectangle [x0..x1] x [y0..y1].
struct DiffCount {
    int inside = 0;
    int outside = 0;
};
inline DiffCount Differences(const TBitmap &a, const TBitmap &b, int x0, int y0, int x1, int y1)
{
    DiffCount d;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!SamePixel(a, b, x, y))
                ++((x >= x0 && x <= x1 && y >= y0 && y <= y1) ? d.inside : d.outside);
    return d;
}

} // namespace myimage_test
