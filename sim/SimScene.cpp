#include "SimScene.h"
#include "SimScene_DotShape.h"
#include "SimScene_Offset.h"

#include <qrencode.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

uint8_t toByte(double v)
{
    return uint8_t(std::clamp(std::nearbyint(v * 255.0), 0.0, 255.0));
}

// Integer hash for the lattice of the paper texture.
uint32_t hash2(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

double lattice(int x, int y, uint32_t seed)
{
    return double(hash2(uint32_t(x), uint32_t(y), seed) & 0xFFFF) / 65535.0;
}

// Smooth value noise in 0..1 with the given cell size in pixels.
double valueNoise(double x, double y, double cell, uint32_t seed)
{
    const double fx = x / cell, fy = y / cell;
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    double tx = fx - ix, ty = fy - iy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    const double c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

struct Screen {
    double c, s, period, area;
    double Coverage(double x, double y) const
    {
        const double u = (x * c + y * s) / period;
        const double v = (-x * s + y * c) / period;
        return HalftoneCoverage(u, v, area, 1.0 / period);
    }
};

Screen makeScreen(double area, double period, double angleDeg)
{
    const double a = angleDeg * std::numbers::pi / 180.0;
    return Screen{std::cos(a), std::sin(a), std::max(period, 2.0), std::clamp(area, 0.0, 1.0)};
}

void setGrey(SimScenePixel &p, double t, double r)
{
    const uint8_t tb = toByte(t), rb = toByte(r);
    for (int c = 0; c < 3; ++c) {
        p.t[c] = tb;
        p.r[c] = rb;
    }
}

// Film or plate: opaque dots (or opaque background) on a clear base.
void setHalftone(SimScenePixel &p, double coverage, bool opaqueDots, const SimSceneParams &m)
{
    const double opaque = opaqueDots ? coverage : 1.0 - coverage;
    const double t = m.clearT * (1 - opaque) + m.opaqueT * opaque;
    const double r = m.clearR * (1 - opaque) + m.opaqueR * opaque;
    setGrey(p, t, r);
}

// Paper surface: a coarse fibre cloud and a fine grain, both -0.5..0.5.
struct PaperGrain {
    double fibre, fine;
    double Reflectance() const { return 0.86 + 0.05 * fibre + 0.02 * fine; }
};

PaperGrain paperGrain(int x, int y, uint32_t seed)
{
    return PaperGrain{valueNoise(x, y, 24, seed) - 0.5, valueNoise(x, y, 5, seed + 7) - 0.5};
}

// A QR symbol laid out on the frame: n x n modules of `module` pixels whose
// top-left corner is at (x0, y0). Empty when the text cannot be encoded.
struct QrLayout {
    int n = 0, module = 0, x0 = 0, y0 = 0;
    std::vector<uint8_t> dark; // row-major, 1 = black module
};

// Modules of the printed code, in pixels on a 1280 x 1024 frame. Smaller when
// the symbol and its quiet zone would not fit three quarters of the frame, so
// that the reader's crop (1000 x 800 at (100, 100)) always holds the whole code.
constexpr int kQrModulePixels = 16;
constexpr int kQrQuietModules = 4;
// Printed edges are not razor-sharp: each edge spreads over this many pixels.
constexpr double kQrEdgeBlur = 1.0;

QrLayout layoutQr(const std::string &text, int width, int height)
{
    QrLayout l;
    // The editor's encoder picks its modes automatically at the lowest error
    // correction level; a text with a NUL byte can only go as 8-bit data.
    std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        text.find('\0') == std::string::npos
            ? QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1)
            : QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char *>(text.data()), 0,
                                QR_ECLEVEL_L),
        QRcode_free);
    if (!code || code->width <= 0)
        return l; // empty or too long for any symbol: a blank label
    const int n = code->width;
    const int fit = std::min(width, height) * 3 / 4 / (n + 2 * kQrQuietModules);
    l.module = std::clamp(fit, 1, kQrModulePixels);
    l.n = n;
    l.x0 = (width - n * l.module) / 2;
    l.y0 = (height - n * l.module) / 2;
    l.dark.resize(size_t(n) * size_t(n));
    for (size_t i = 0; i < l.dark.size(); ++i)
        l.dark[i] = code->data[i] & 1;
    return l;
}

// Overlap of the blurred pixel footprint starting at `lo` (width 1 + blur)
// with each module along one axis; calls add(module index, weight), weights
// summing to 1. Positions outside the symbol belong to no module.
template <typename F>
void moduleWeights(double lo, int origin, int module, int n, F add)
{
    const double width = 1.0 + kQrEdgeBlur;
    const double hi = lo + width;
    const int first = int(std::floor((lo - origin) / module));
    const int last = int(std::floor((hi - origin) / module));
    for (int j = std::max(first, 0); j <= std::min(last, n - 1); ++j) {
        const double a = std::max(lo, double(origin + j * module));
        const double b = std::min(hi, double(origin + (j + 1) * module));
        if (b > a)
            add(j, (b - a) / width);
    }
}

// Fraction of pixel (x, y) covered by black modules.
double qrInk(const QrLayout &l, int x, int y)
{
    if (l.n == 0)
        return 0;
    const double lo = -kQrEdgeBlur / 2;
    double ink = 0;
    moduleWeights(y + lo, l.y0, l.module, l.n, [&](int row, double wy) {
        moduleWeights(x + lo, l.x0, l.module, l.n, [&](int col, double wx) {
            if (l.dark[size_t(row) * size_t(l.n) + size_t(col)])
                ink += wx * wy;
        });
    });
    return ink;
}

} // namespace

double HalftoneCoverage(double u, double v, double dotArea, double pixelInCells)
{
    if (dotArea <= 0)
        return 0;
    if (dotArea >= 1)
        return 1;
    // Up to half cover: a round dot in the cell centre; above: round holes on
    // the cell corners, so the covered fraction is exact on both sides.
    double fu = u - std::floor(u) - 0.5, fv = v - std::floor(v) - 0.5;
    const bool holes = dotArea > 0.5;
    if (holes) {
        fu = fu < 0 ? fu + 0.5 : fu - 0.5;
        fv = fv < 0 ? fv + 0.5 : fv - 0.5;
    }
    const double radius = std::sqrt((holes ? 1 - dotArea : dotArea) / std::numbers::pi);
    const double d = std::sqrt(fu * fu + fv * fv);
    const double inside = std::clamp(0.5 + (radius - d) / pixelInCells, 0.0, 1.0);
    return holes ? 1 - inside : inside;
}

namespace {

std::vector<SimScenePixel> renderSample(const SimSceneParams &p, int width, int height)
{
    if (p.kind == SimSceneKind::OffsetPrint)
        return RenderOffsetPrint(p, width, height);
    if (p.kind == SimSceneKind::CalibrationTarget || p.kind == SimSceneKind::Target3D)
        return RenderCalibScene(p, width, height);
    std::vector<SimScenePixel> out(size_t(std::max(width, 0)) * size_t(std::max(height, 0)));
    const double cx = width / 2.0, cy = height / 2.0;
    const Screen screen = makeScreen(p.dotArea, p.period, p.angleDeg);
    // What the camera sees of relief dots with a shoulder: tops narrower by it.
    Screen visible = screen;
    if (p.shoulderPx > 0 && !p.opaqueDots && screen.area <= 0.5) {
        const double r = std::max(std::sqrt(screen.area / std::numbers::pi) * screen.period - p.shoulderPx, 0.0);
        visible.area = std::numbers::pi * r * r / (screen.period * screen.period);
    }
    const Screen inks[4] = {makeScreen(p.cmyk[0], p.period, 15), makeScreen(p.cmyk[1], p.period, 75),
                            makeScreen(p.cmyk[2], p.period, 0), makeScreen(p.cmyk[3], p.period, 45)};
    const QrLayout qr = p.kind == SimSceneKind::QrLabel ? layoutQr(p.qrText, width, height) : QrLayout{};
    const std::vector<double> dotSide =
        p.kind == SimSceneKind::DotSide ? DotShapeImage(SimDotShapeOf(width, height, p.period), width, height)
                                        : std::vector<double>{};
    // A sample moved and turned under the head: the pixel sees the point of
    // the sample that the inverse placement brings under it.
    const double turn = p.turnDeg * std::numbers::pi / 180;
    const double tc = std::cos(turn), ts = std::sin(turn);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            SimScenePixel &px = out[size_t(y) * size_t(width) + size_t(x)];
            const double px0 = x + 0.5 - cx - p.shiftX, py0 = y + 0.5 - cy - p.shiftY;
            const double X = px0 * tc + py0 * ts, Y = -px0 * ts + py0 * tc;
            switch (p.kind) {
            case SimSceneKind::Halftone:
                setHalftone(px, visible.Coverage(X, Y), p.opaqueDots, p);
                break;
            case SimSceneKind::Paper: {
                const PaperGrain g = paperGrain(x, y, p.seed);
                setGrey(px, 0.25 + 0.05 * g.fibre, g.Reflectance());
                break;
            }
            case SimSceneKind::QrLabel: {
                // Label stock is thicker than plain paper and the ink is nearly
                // opaque, so little light comes through from below; from above the
                // black modules stand out against the white label.
                const PaperGrain g = paperGrain(x, y, p.seed);
                const double ink = qrInk(qr, x, y);
                const double mottle = valueNoise(x, y, 9, p.seed + 13) - 0.5;
                const double paperT = 0.12 + 0.04 * g.fibre, paperR = g.Reflectance();
                const double inkT = 0.01, inkR = 0.07 + 0.03 * mottle;
                setGrey(px, paperT * (1 - ink) + inkT * ink, paperR * (1 - ink) + inkR * ink);
                break;
            }
            case SimSceneKind::CmykPrint: {
                // Process inks, as a densitometer reads their solids in the
                // head's blue, green and red light: each absorbs its
                // complementary light most (cyan red, magenta green, yellow
                // blue) and the others' too, magenta's blue and cyan's green
                // strongly; black absorbs all. Overprints multiply on paper.
                // Densities of the solids in blue, green and red light.
                double refl[3] = {0.88, 0.88, 0.88};
                static const double density[4][3] = {
                    {0.15, 0.55, 1.40}, {0.65, 1.40, 0.12}, {1.00, 0.10, 0.03}, {1.60, 1.65, 1.60}};
                const double strength =
                    p.cmykMottle != 0 ? std::max(0.0, 1 + p.cmykMottle * OffsetMottleField(x, y, p.seed)) : 1.0;
                static const auto solid = [] {
                    std::array<std::array<double, 3>, 4> r{};
                    for (int ink = 0; ink < 4; ++ink)
                        for (int c = 0; c < 3; ++c)
                            r[size_t(ink)][size_t(c)] = std::pow(10.0, -density[ink][c]);
                    return r;
                }();
                for (int ink = 0; ink < 4; ++ink) {
                    const double cov = inks[ink].Coverage(X, Y);
                    if (cov <= 0)
                        continue;
                    for (int c = 0; c < 3; ++c) {
                        const double keep = strength == 1.0 ? solid[size_t(ink)][size_t(c)]
                                                            : std::pow(solid[size_t(ink)][size_t(c)], strength);
                        refl[c] *= 1 - cov * (1 - keep);
                    }
                }
                for (int c = 0; c < 3; ++c) {
                    px.r[c] = toByte(refl[c]);
                    px.t[c] = toByte(0.25 * refl[c]);
                }
                break;
            }
            case SimSceneKind::Lines: {
                const double u = (X * screen.c + Y * screen.s) / screen.period;
                const double f = std::abs(u - std::floor(u) - 0.5); // 0 at the line centre
                const double half = 0.5 * screen.area;
                const double cov = std::clamp(0.5 + (half - f) * screen.period, 0.0, 1.0);
                setHalftone(px, cov, p.opaqueDots, p);
                break;
            }
            case SimSceneKind::Holes:
                setHalftone(px, screen.Coverage(X, Y), !p.opaqueDots, p);
                break;
            case SimSceneKind::Dots3D: {
                // Height of a conical dot: slope lit from the left brightens, away darkens.
                const double u = (X * screen.c + Y * screen.s) / screen.period;
                const double v = (-X * screen.s + Y * screen.c) / screen.period;
                const double fu = u - std::floor(u) - 0.5, fv = v - std::floor(v) - 0.5;
                const double d = std::sqrt(fu * fu + fv * fv);
                const double top = std::sqrt(screen.area / std::numbers::pi), foot = std::min(0.5, top * 1.6);
                double r = 0.35; // floor
                if (d <= top)
                    r = 0.75; // dot top
                else if (d < foot)
                    r = 0.45 + 0.35 * (-(fu * screen.c - fv * screen.s) / std::max(d, 1e-9));
                setGrey(px, 0.05, r);
                break;
            }
            case SimSceneKind::DotSide:
                setGrey(px, 0.02, dotSide[size_t(y) * size_t(width) + size_t(x)]);
                break;
            case SimSceneKind::OffsetPrint: // rendered above
                break;
            case SimSceneKind::CalibrationTarget:
            case SimSceneKind::Target3D:
                break; // RenderCalibScene
            }
        }
    }
    return out;
}

} // namespace

std::vector<SimScenePixel> RenderSimScene(const SimSceneParams &p, int width, int height)
{
    std::vector<SimScenePixel> out = renderSample(p, width, height);
    for (const SimSceneParams::Mark &m : p.marks)
        for (int y = std::max(m.y, 0); y < std::min(m.y + m.size, height); ++y)
            for (int x = std::max(m.x, 0); x < std::min(m.x + m.size, width); ++x)
                out[size_t(y) * size_t(width) + size_t(x)] = SimScenePixel{};
    return out;
}
