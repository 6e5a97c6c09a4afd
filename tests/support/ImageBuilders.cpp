/*
 * Builds synthetic 24-bit test bitmaps, stored as B, G, R bytes per pixel. Each shape is a
 * signed-distance function: paint walks the shape's clipped box, pixelCoverage turns the distance
 * into an area fraction, and blendPixel mixes in the ink. Halftones share one lattice routine,
 * HalftoneShares: MakeHalftone blends its shares directly, while MakeCmykPrint multiplies four
 * screens' shares into a reflectance. Blur and AddNoise run afterwards as post-processing.
 */
#include "ImageBuilders.h"
#include "Runtime.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace testsupport {

namespace {

constexpr int kSub = 8; // sub-samples per axis where an edge crosses a pixel

// A shape is given by its signed distance to the edge (positive inside). It must
// not exceed the true distance, so a pixel whose centre is far from the edge is
// wholly in or out.

// Area fraction of pixel (x, y) inside the shape; `inside` is the cheap point
// test used for the sub-samples of pixels that an edge crosses.
template <class Sdf, class Inside>
double pixelCoverage(const Sdf &sdf, const Inside &inside, int x, int y)
{
    // The farthest point of a pixel lies about 0.707 from its centre. Since the distance never
    // exceeds the true one, |d| of 0.75 or more means the pixel is wholly in or wholly out.
    const double d = sdf(x + 0.5, y + 0.5);
    if (d >= 0.75)
        return 1;
    if (d <= -0.75)
        return 0;
    // Otherwise the 64 sub-sample centres are tested. For example, 32 inside gives a coverage of
    // 0.5.
    int in = 0;
    for (int j = 0; j < kSub; ++j)
        for (int i = 0; i < kSub; ++i)
            in += inside(x + (i + 0.5) / kSub, y + (j + 0.5) / kSub);
    return double(in) / (kSub * kSub);
}

template <class Sdf>
double pixelCoverage(const Sdf &sdf, int x, int y)
{
    // The default point test is a strictly positive distance.
    return pixelCoverage(sdf, [&](double px, double py) { return sdf(px, py) > 0; }, x, y);
}

void blendPixel(uint8_t *p, TColor ink, double a)
{
    if (a <= 0)
        return;
    // TColor channels are reordered into the bitmap's B, G, R byte order.
    const int c[3] = {GetBValue(ink), GetGValue(ink), GetRValue(ink)};
    // Full cover writes the ink exactly, so no rounding can creep in.
    if (a >= 1) {
        for (int k = 0; k < 3; ++k)
            p[k] = uint8_t(c[k]);
        return;
    }
    // A linear mix: for example, white 255 under black ink at a = 0.25 gives 191.25 before
    // ClampByte.
    for (int k = 0; k < 3; ++k)
        p[k] = plat::ClampByte(static_cast<long double>(p[k]) * (1 - a) + static_cast<long double>(c[k]) * a);
}

// Paints the shape with ink over the pixels of the box (clipped to the image).
template <class Sdf>
void paint(TBitmap &bmp, double l, double t, double r, double b, const Sdf &sdf, TColor ink)
{
    // The box is widened by one pixel on each side for anti-aliased edges, then clipped to the
    // image. For example, l = 10.3 gives x0 = 9.
    const int x0 = std::max(0, int(std::floor(l)) - 1), x1 = std::min(bmp.Width(), int(std::ceil(r)) + 1);
    const int y0 = std::max(0, int(std::floor(t)) - 1), y1 = std::min(bmp.Height(), int(std::ceil(b)) + 1);
    for (int y = y0; y < y1; ++y) {
        uint8_t *row = bmp.ScanLine(y);
        for (int x = x0; x < x1; ++x)
            blendPixel(row + 3 * x, ink, pixelCoverage(sdf, x, y));
    }
}

template <class Sdf>
void paintAll(TBitmap &bmp, const Sdf &sdf, TColor ink)
{
    paint(bmp, 0, 0, bmp.Width(), bmp.Height(), sdf, ink);
}

// Nearest integer for lattice arithmetic (ties either way are the same point's distance).
inline double nearestInt(double v)
{
    // Rounds half away from zero by truncation, so 1.5 gives 2 and -1.5 gives -2.
    return static_cast<double>(static_cast<long long>(v < 0 ? v - 0.5 : v + 0.5));
}

double rad(double deg)
{
    return deg * std::numbers::pi / 180.0;
}

} // namespace

double HalftoneRadius(const HalftoneLayout &s)
{
    // The dot area pi r squared equals the covered fraction of a period squared. Above 50 % the
    // holes take 1 - a, so 70 % has the same radius as 30 %. For period 10 at 30 %, r = 10 *
    // sqrt(0.3 / pi), about 3.09.
    const double a = std::clamp(s.area, 0.0, 100.0) / 100.0;
    const double frac = a <= 0.5 ? a : 1 - a;
    return s.period * std::sqrt(frac / std::numbers::pi);
}

namespace {

// Calls share(x, y, a) with the ink's share a (0..1) of every pixel of a halftone.
template <class F>
void HalftoneShares(int width, int height, const HalftoneLayout &s, F share)
{
    const double r = HalftoneRadius(s);
    // Above 50 % the ink lies outside round holes whose centres are shifted half a period along
    // both lattice axes.
    const bool holes = s.area > 50;
    const double c = std::cos(rad(s.angle)), sn = std::sin(rad(s.angle));
    const double shift = holes ? 0.5 : 0.0;
    // Offset from the nearest lattice point (dots) or hole centre, in periods.
    // Lattice axes at the screen angle; y grows downwards, so counter-clockwise on screen is -y.
    const double cp = c / s.period, sp = sn / s.period;
    auto offset2 = [&](double x, double y) {
        const double dx = x - s.originX, dy = y - s.originY;
        // The offset is rotated into lattice coordinates measured in periods. Subtracting the
        // nearest integers gives the offset to the nearest centre.
        const double u = dx * cp - dy * sp - shift, v = dx * sp + dy * cp - shift;
        const double du = u - nearestInt(u), dv = v - nearestInt(v);
        return du * du + dv * dv;
    };
    const double r2 = (r / s.period) * (r / s.period);
    const double sign = holes ? -1 : 1; // holes: ink outside the circles
    // The distance in pixels is the radius minus the distance to the nearest centre, negated for
    // holes.
    auto sdf = [&](double x, double y) { return sign * (r - s.period * std::sqrt(offset2(x, y))); };
    // The point test compares squared lattice offsets with r2 directly, with no square root.
    auto inside = [&](double x, double y) { return holes ? offset2(x, y) >= r2 : offset2(x, y) < r2; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            share(x, y, s.area >= 100 ? 1.0 : s.area > 0 ? pixelCoverage(sdf, inside, x, y) : 0.0);
}

} // namespace

TBitmap MakeHalftone(int width, int height, const HalftoneLayout &s)
{
    // At 100 % the uniform ink image is kept. Otherwise the image is repainted as paper and the
    // ink shares are blended in. Blur and then noise apply in both cases.
    TBitmap bmp = MakeUniform(width, height, s.ink);
    if (s.area < 100) {
        bmp = MakeUniform(width, height, s.paper);
        if (s.area > 0)
            HalftoneShares(width, height, s,
                           [&](int x, int y, double a) { blendPixel(bmp.ScanLine(y) + 3 * x, s.ink, a); });
    }
    if (s.blur > 0)
        Blur(bmp, s.blur);
    if (s.noise > 0)
        AddNoise(bmp, s.noise, s.seed);
    return bmp;
}

TBitmap MakeCmykPrint(int width, int height, const CmykPrintLayout &layout)
{
    // Each ink's share of every pixel, of the dots MakeHalftone paints.
    std::vector<double> share[4];
    for (int i = 0; i < 4; ++i) {
        HalftoneLayout hs;
        hs.area = layout.coverage[i];
        hs.period = layout.period;
        hs.angle = layout.angle[i];
        hs.originX = layout.originX;
        hs.originY = layout.originY;
        share[i].resize(size_t(width) * size_t(height));
        HalftoneShares(width, height, hs,
                       [&](int x, int y, double a) { share[i][size_t(y) * size_t(width) + size_t(x)] = a; });
    }
    // Reflectance per channel is the paper value times (1 - a + a * filter) for each ink. For
    // example, a pixel wholly cyan and free of other inks gives 0.90 * 0.56 = 0.504 in blue, which
    // is 128.52 before clamping.
    std::vector<double> refl(size_t(width) * size_t(height) * 3);
    for (size_t p = 0; p < size_t(width) * size_t(height); ++p)
        for (int c = 0; c < 3; ++c) {
            double r = layout.paper[c];
            for (int i = 0; i < 4; ++i)
                r *= 1 - share[i][p] + share[i][p] * layout.filter[i][c];
            refl[3 * p + c] = 255 * r;
        }
    TBitmap bmp(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t *row = bmp.ScanLine(y);
        for (int x = 0; x < 3 * width; ++x)
            row[x] = plat::ClampByte(static_cast<long double>(refl[size_t(y) * size_t(width) * 3 + size_t(x)]));
    }
    if (layout.blur > 0)
        Blur(bmp, layout.blur);
    if (layout.noise > 0) {
        // One draw per byte, so unlike AddNoise the channels get independent noise.
        std::mt19937 rng(layout.seed);
        std::normal_distribution<double> dist(0.0, layout.noise);
        for (int y = 0; y < height; ++y) {
            uint8_t *row = bmp.ScanLine(y);
            for (int x = 0; x < 3 * width; ++x)
                row[x] = plat::ClampByte(static_cast<long double>(row[x]) + dist(rng));
        }
    }
    return bmp;
}

TBitmap MakeUniform(int width, int height, TColor colour)
{
    TBitmap bmp(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t *row = bmp.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = uint8_t(GetBValue(colour));
            row[3 * x + 1] = uint8_t(GetGValue(colour));
            row[3 * x + 2] = uint8_t(GetRValue(colour));
        }
    }
    return bmp;
}

TBitmap MakeGradient(int width, int height, TColor from, TColor to, bool horizontal)
{
    TBitmap bmp(width, height);
    // n is at least 1, so a single column or row does not divide by zero. t runs from 0 at the
    // first column to 1 at the last. For example, a 256-wide ramp from black to white gives level
    // x in column x.
    const int n = std::max(1, (horizontal ? width : height) - 1);
    const int a[3] = {GetBValue(from), GetGValue(from), GetRValue(from)};
    const int b[3] = {GetBValue(to), GetGValue(to), GetRValue(to)};
    for (int y = 0; y < height; ++y) {
        uint8_t *row = bmp.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const long double t = static_cast<long double>(horizontal ? x : y) / n;
            for (int k = 0; k < 3; ++k)
                row[3 * x + k] = plat::ClampByte(a[k] + (b[k] - a[k]) * t);
        }
    }
    return bmp;
}

TBitmap MakeLines(int width, int height, double lineWidth, double period, double angle, TColor ink, TColor paper)
{
    TBitmap bmp = MakeUniform(width, height, paper);
    const double c = std::cos(rad(angle)), sn = std::sin(rad(angle));
    paintAll(
        bmp,
        [&](double x, double y) {
            // Offset across the lines; line centres at multiples of the period.
            const double across = (x * sn + y * c) / period;
            const double d = std::abs(across - nearestInt(across)) * period;
            return lineWidth / 2 - d;
        },
        ink);
    return bmp;
}

void DrawBar(TBitmap &bmp, double x0, double y0, double x1, double y1, double width, TColor ink)
{
    const double len = std::hypot(x1 - x0, y1 - y0);
    // A zero length or zero width draws nothing.
    if (len <= 0 || width <= 0)
        return;
    const double ux = (x1 - x0) / len, uy = (y1 - y0) / len;
    const double h = width / 2;
    paint(bmp, std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h, std::max(y0, y1) + h,
          [&](double x, double y) {
              const double along = (x - x0) * ux + (y - y0) * uy;
              const double across = std::abs(-(x - x0) * uy + (y - y0) * ux);
              // In the bar's own frame, the smallest of the distances to both ends and to the side
              // gives square ends.
              return std::min({along, len - along, h - across});
          },
          ink);
}

void DrawDisc(TBitmap &bmp, double cx, double cy, double radius, TColor ink)
{
    paint(bmp, cx - radius, cy - radius, cx + radius, cy + radius,
          [&](double x, double y) { return radius - std::hypot(x - cx, y - cy); }, ink);
}

void DrawRing(TBitmap &bmp, double cx, double cy, double innerRadius, double outerRadius, TColor ink)
{
    paint(bmp, cx - outerRadius, cy - outerRadius, cx + outerRadius, cy + outerRadius,
          [&](double x, double y) {
              const double d = std::hypot(x - cx, y - cy);
              // Inside lies between the two radii, so the distance is the smaller of the two
              // margins.
              return std::min(outerRadius - d, d - innerRadius);
          },
          ink);
}

void Blur(TBitmap &bmp, double sigma)
{
    if (sigma <= 0 || bmp.Empty())
        return;
    // The kernel reaches to ceil(3 sigma). For example, sigma 0.7 gives 3, so 7 taps, normalised
    // to sum 1.
    const int rad = int(std::ceil(3 * sigma));
    std::vector<double> k(2 * rad + 1);
    double sum = 0;
    for (int i = -rad; i <= rad; ++i)
        sum += k[i + rad] = std::exp(-0.5 * i * i / (sigma * sigma));
    for (double &v : k)
        v /= sum;
    const int w = bmp.Width(), h = bmp.Height();
    std::vector<double> tmp(size_t(w) * h * 3);
    // The horizontal pass writes doubles and repeats the edge pixels. The vertical pass reads
    // those doubles, so rounding happens only once.
    for (int y = 0; y < h; ++y) {
        const uint8_t *row = bmp.ScanLine(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                double acc = 0;
                for (int i = -rad; i <= rad; ++i)
                    acc += k[i + rad] * row[3 * std::clamp(x + i, 0, w - 1) + c];
                tmp[(size_t(y) * w + x) * 3 + c] = acc;
            }
    }
    for (int y = 0; y < h; ++y) {
        uint8_t *row = bmp.ScanLine(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                long double acc = 0;
                for (int i = -rad; i <= rad; ++i)
                    acc += k[i + rad] * tmp[(size_t(std::clamp(y + i, 0, h - 1)) * w + x) * 3 + c];
                row[3 * x + c] = plat::ClampByte(acc);
            }
    }
}

void AddNoise(TBitmap &bmp, double sigma, unsigned seed)
{
    // The same seed gives the same noise. One draw per pixel is added to all three channels, which
    // keeps grey pixels grey.
    std::mt19937 rng(seed);
    std::normal_distribution<double> dist(0.0, sigma);
    for (int y = 0; y < bmp.Height(); ++y) {
        uint8_t *row = bmp.ScanLine(y);
        for (int x = 0; x < bmp.Width(); ++x) {
            const double n = dist(rng);
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = plat::ClampByte(static_cast<long double>(row[3 * x + c]) + n);
        }
    }
}

double InkCoverage(const TBitmap &bmp, int inkLevel, int paperLevel)
{
    // An empty image, or ink equal to paper, returns 0 instead of dividing by zero.
    if (bmp.Empty() || inkLevel == paperLevel)
        return 0;
    long double sum = 0;
    for (int y = 0; y < bmp.Height(); ++y) {
        const uint8_t *row = bmp.ScanLine(y);
        for (int x = 0; x < bmp.Width(); ++x)
            sum += static_cast<long double>(paperLevel - row[3 * x]) / (paperLevel - inkLevel);
    }
    return double(100 * sum / (static_cast<long double>(bmp.Width()) * bmp.Height()));
}

} // namespace testsupport
