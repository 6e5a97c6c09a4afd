// Small synthetic images for the analysis tests.
#pragma once
#include "Graphics.h"
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>

namespace testimg {

inline void SetPixel(TBitmap &b, int x, int y, int blue, int green, int red)
{
    uint8_t *p = b.ScanLine(y) + 3 * x;
    p[0] = static_cast<uint8_t>(blue);
    p[1] = static_cast<uint8_t>(green);
    p[2] = static_cast<uint8_t>(red);
}
inline void SetGrey(TBitmap &b, int x, int y, int v) { SetPixel(b, x, y, v, v, v); }
inline int GreyAt(const TBitmap &b, int x, int y) { return b.ScanLine(y)[3 * x]; }

inline TBitmap Grey(int w, int h, int v)
{
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            SetGrey(b, x, y, v);
    return b;
}

// Paints a filled disc (pixel centres within radius r of (cx, cy)).
inline void Disc(TBitmap &b, double cx, double cy, double r, int v)
{
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - r))), y1 = std::min(b.Height() - 1, static_cast<int>(std::ceil(cy + r)));
    const int x0 = std::max(0, static_cast<int>(std::floor(cx - r))), x1 = std::min(b.Width() - 1, static_cast<int>(std::ceil(cx + r)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                SetGrey(b, x, y, v);
}

// A binary halftone: round dark dots (0) on white (255) at the given period
// and screen angle, with the given coverage (0..1). Returns the image; the
// dark pixel count of a rectangle is counted by the caller.
inline TBitmap Halftone(int w, int h, double period, double angleDeg, double coverage)
{
    TBitmap b = Grey(w, h, 255);
    const double a = angleDeg * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double r = period * std::sqrt(coverage / M_PI);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double u = (x + 0.5) * c + (y + 0.5) * s;
            const double v = -(x + 0.5) * s + (y + 0.5) * c;
            const double du = u - period * std::floor(u / period + 0.5);
            const double dv = v - period * std::floor(v / period + 0.5);
            if (du * du + dv * dv <= r * r)
                SetGrey(b, x, y, 0);
        }
    return b;
}

// An image of bytes drawn evenly from lo to hi, every channel its own.
inline TBitmap RandomImage(int w, int h, std::mt19937 &rng, int lo = 0, int hi = 255)
{
    TBitmap bmp(w, h);
    std::uniform_int_distribution<int> byte(lo, hi);
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < 3 * w; ++i)
            bmp.ScanLine(y)[i] = uint8_t(byte(rng));
    return bmp;
}

// How many bytes two images of one size differ in.
inline size_t Differing(const TBitmap &a, const TBitmap &b)
{
    size_t n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int i = 0; i < 3 * a.Width(); ++i)
            n += a.ScanLine(y)[i] != b.ScanLine(y)[i];
    return n;
}

} // namespace testimg
