#include "Canvas.h"
#include "Graphics.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr int kPixelsPerInch = 96;

// a * b / c rounded half away from zero.
int mulDiv(int a, int b, int c)
{
    const long long p = static_cast<long long>(a) * b;
    const long long q = (std::llabs(p) * 2 + std::llabs(c)) / (2 * std::llabs(static_cast<long long>(c)));
    return static_cast<int>((p < 0) != (c < 0) ? -q : q);
}

// Bytes of a colour in pixel order (blue, green, red).
struct Bgr {
    uint8_t b, g, r;
};
Bgr bgr(TColor c)
{
    return Bgr{uint8_t(GetBValue(c)), uint8_t(GetGValue(c)), uint8_t(GetRValue(c))};
}

// One byte through the pen mode: d the pixel, s the pen.
inline uint8_t rop(TPenMode mode, uint8_t d, uint8_t s)
{
    switch (mode) {
    case pmBlack: return 0;
    case pmWhite: return 255;
    case pmNop: return d;
    case pmNot: return uint8_t(~d);
    case pmCopy: return s;
    case pmNotCopy: return uint8_t(~s);
    case pmMergePenNot: return uint8_t(s | ~d);
    case pmMaskPenNot: return uint8_t(s & ~d);
    case pmMergeNotPen: return uint8_t(~s | d);
    case pmMaskNotPen: return uint8_t(~s & d);
    case pmMerge: return uint8_t(s | d);
    case pmNotMerge: return uint8_t(~(s | d));
    case pmMask: return uint8_t(s & d);
    case pmNotMask: return uint8_t(~(s & d));
    case pmXor: return uint8_t(s ^ d);
    case pmNotXor: return uint8_t(~(s ^ d));
    }
    return s;
}

inline void plot(uint8_t *p, const Bgr &c, TPenMode mode)
{
    if (mode == pmCopy) {
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
    } else {
        p[0] = rop(mode, p[0], c.b);
        p[1] = rop(mode, p[1], c.g);
        p[2] = rop(mode, p[2], c.r);
    }
}

// On/off runs of the cosmetic pen styles, in pixels.
std::vector<int> dashPattern(TPenStyle s)
{
    switch (s) {
    case psDash: return {18, 6};
    case psDot: return {3, 3};
    case psDashDot: return {9, 6, 3, 6};
    case psDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

Qt::BrushStyle hatchOf(TBrushStyle s)
{
    switch (s) {
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    case bsClear: return Qt::NoBrush;
    default: return Qt::SolidPattern;
    }
}

// An aliased white-on-black mask of a box; drawn with QPainter, read as 0 / non-0.
struct Mask {
    QImage img;
    int x0, y0;
    Mask(int l, int t, int r, int b) : img(std::max(0, r - l), std::max(0, b - t), QImage::Format_RGB32), x0(l), y0(t)
    {
        img.fill(0);
    }
    bool empty() const { return img.isNull() || img.width() == 0 || img.height() == 0; }
};

QFont makeQFont(const TFont &f)
{
    QFont q(f.Name);
    q.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    q.setHintingPreference(QFont::PreferFullHinting);
    q.setBold(f.Style & fsBold);
    q.setItalic(f.Style & fsItalic);
    q.setUnderline(f.Style & fsUnderline);
    q.setStrikeOut(f.Style & fsStrikeOut);
    const int h = f.Height();
    if (h < 0) {
        q.setPixelSize(-h);
    } else if (h > 0) {
        // A positive height is the character cell (with internal leading).
        q.setPixelSize(100);
        const int cell = QFontMetrics(q).height();
        q.setPixelSize(std::max(1, cell > 0 ? h * 100 / cell : h));
    } else {
        q.setPixelSize(mulDiv(8, kPixelsPerInch, 72)); // default: 8 points
    }
    return q;
}

// Masks of outlines and texts are the same wherever they are drawn: the ones
// made last are kept, so the many equal circles and labels of an overlay are
// painted by QPainter once and then only stamped.
template <class Key>
class MaskCache {
public:
    const QImage *Find(const Key &k) const
    {
        for (const auto &e : entries_)
            if (e.first == k)
                return &e.second;
        return nullptr;
    }
    const QImage &Add(const Key &k, QImage mask)
    {
        if (entries_.size() >= 256)
            entries_.clear();
        entries_.emplace_back(k, std::move(mask));
        return entries_.back().second;
    }

private:
    std::vector<std::pair<Key, QImage>> entries_;
};

struct OutlineKey {
    int w, h, width, style;
    bool operator==(const OutlineKey &) const = default;
};

struct TextKey {
    QString name;
    int height;
    unsigned style;
    QString text;
    bool operator==(const TextKey &) const = default;
};

// Resolving a font (and measuring its cell for a positive height) costs far
// more than drawing a short label, and overlays draw many labels in the same
// few fonts: the fonts made last are kept, with their metrics.
struct FontEntry {
    QString name;
    int height;
    unsigned style;
    QFont font;
    QFontMetrics metrics;
    int cell; // the metrics' height, asked for by every text drawn
};

const FontEntry &fontOf(const TFont &f)
{
    static std::vector<FontEntry> cache;
    for (const FontEntry &e : cache)
        if (e.height == f.Height() && e.style == f.Style && e.name == f.Name)
            return e;
    if (cache.size() >= 16)
        cache.erase(cache.begin());
    const QFont q = makeQFont(f);
    const QFontMetrics m(q);
    cache.push_back(FontEntry{f.Name, f.Height(), f.Style, q, m, m.height()});
    return cache.back();
}


} // namespace

int TFont::Size() const
{
    return -mulDiv(height_, 72, kPixelsPerInch);
}

void TFont::SetSize(int points)
{
    height_ = -mulDiv(points, kPixelsPerInch, 72);
}

// ---- pixels -------------------------------------------------------------

TColor TCanvas::GetPixel(int X, int Y) const
{
    if (X < 0 || Y < 0 || X >= bmp_.Width() || Y >= bmp_.Height())
        return -1;
    const uint8_t *p = static_cast<const TBitmap &>(bmp_).ScanLine(Y) + 3 * X;
    return RGB(p[2], p[1], p[0]);
}

void TCanvas::SetPixel(int X, int Y, TColor Colour)
{
    if (X < 0 || Y < 0 || X >= bmp_.Width() || Y >= bmp_.Height())
        return;
    plot(bmp_.ScanLine(Y) + 3 * X, bgr(Colour), pmCopy);
}

void TCanvas::applyMask(const QImage &mask, int x0, int y0, TColor colour, TPenMode mode)
{
    const Bgr c = bgr(colour);
    const int w = bmp_.Width(), h = bmp_.Height();
    for (int my = 0; my < mask.height(); ++my) {
        const int y = y0 + my;
        if (y < 0 || y >= h)
            continue;
        const auto *m = reinterpret_cast<const QRgb *>(mask.constScanLine(my));
        uint8_t *row = bmp_.ScanLine(y);
        for (int mx = 0; mx < mask.width(); ++mx) {
            const int x = x0 + mx;
            if (x >= 0 && x < w && (m[mx] & 0xFFFFFF))
                plot(row + 3 * x, c, mode);
        }
    }
}

void TCanvas::fillBox(int l, int t, int r, int b, TColor colour, TPenMode mode)
{
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, bmp_.Width());
    b = std::min(b, bmp_.Height());
    const Bgr c = bgr(colour);
    if (mode == pmCopy && r > l && b > t) {
        // A solid box: the first row is painted, the others copy it.
        uint8_t *first = bmp_.ScanLine(t) + 3 * l;
        for (int x = 0; x < r - l; ++x)
            plot(first + 3 * x, c, pmCopy);
        for (int y = t + 1; y < b; ++y)
            std::memcpy(bmp_.ScanLine(y) + 3 * l, first, size_t(r - l) * 3);
        return;
    }
    for (int y = t; y < b; ++y) {
        uint8_t *row = bmp_.ScanLine(y);
        for (int x = l; x < r; ++x)
            plot(row + 3 * x, c, mode);
    }
}

void TCanvas::brushBox(int l, int t, int r, int b)
{
    if (Brush.Style == bsClear || r <= l || b <= t)
        return;
    if (Brush.Style == bsSolid) {
        fillBox(l, t, r, b, Brush.Color, pmCopy);
        return;
    }
    Mask m(l, t, r, b);
    if (m.empty())
        return;
    QPainter p(&m.img);
    // Hatches line up with the bitmap's origin, not with the box.
    p.setBrushOrigin(-l, -t);
    p.fillRect(m.img.rect(), QBrush(Qt::white, hatchOf(Brush.Style)));
    p.end();
    applyMask(m.img, l, t, Brush.Color, pmCopy);
}

// ---- lines --------------------------------------------------------------

namespace {

long long FloorDiv(long long a, long long b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

long long CeilDiv(long long a, long long b)
{
    return -FloorDiv(-a, b);
}

// Where the line's steps have got to after k of them. The major coordinate
// moves every step; the error term stays within a window one major length
// wide, which fixes how often the minor coordinate has moved.
struct BresenhamState {
    long long dx, dy; // steps taken along x and y
    int err;
};

BresenhamState BresenhamAfter(int dx, int ady, long long k)
{
    const long long X = dx, D = ady;
    if (X >= D) {
        const long long m = FloorDiv(2 * k * D - X, 2 * X) + 1;
        return BresenhamState{k, m, static_cast<int>(X - D - k * D + m * X)};
    }
    const long long m = FloorDiv(2 * k * X + D, 2 * D);
    return BresenhamState{m, k, static_cast<int>(X - D + k * X - m * D)};
}

// The first step of a line at which it has moved needX columns and needY
// rows; LLONG_MAX when it never does. The major count is the step itself;
// the minor one reaches a count c at the first step k whose error window has
// moved c times (BresenhamAfter).
long long StepsToMove(int dx, int ady, long long needX, long long needY)
{
    const long long X = dx, D = ady;
    long long k = 0;
    if (X >= D) {
        // y after k steps: floor((2kD - X) / 2X) + 1 >= needY
        k = needX;
        if (needY > 0) {
            if (D == 0)
                return LLONG_MAX;
            k = std::max(k, CeilDiv(X * (2 * needY - 1), 2 * D));
        }
    } else {
        // x after k steps: floor((2kX + D) / 2D) >= needX
        k = needY;
        if (needX > 0) {
            if (X == 0)
                return LLONG_MAX;
            k = std::max(k, CeilDiv(D * (2 * needX - 1), 2 * X));
        }
    }
    return k;
}

// The steps of a line from (x0, y0) before both coordinates have reached the
// bitmap's range in their direction of travel; -1 when the line never gets there.
int StepsBeforeBitmap(int x0, int y0, int dx, int ady, int sx, int sy, int w, int h)
{
    const long long needX = sx > 0 ? std::max(0, -x0) : std::max(0, x0 - (w - 1));
    const long long needY = sy > 0 ? std::max(0, -y0) : std::max(0, y0 - (h - 1));
    const long long k = StepsToMove(dx, ady, needX, needY);
    return k > std::max(dx, ady) ? -1 : static_cast<int>(k);
}

// A thin line's walk from its first step inside the drawn area to where it
// ends or leaves: both coordinates only move towards the end point, so once
// the line has left the area in its direction of travel it cannot come back.
struct LineWalk {
    int x, y, err, first; // the state at step `first`
    int last;             // the step at which it ends or leaves
    int dx, dy, sx, sy;   // dy negative
    int x1, y1, xEnd, yEnd;
    // One step, without branches: on a slanted line which coordinate moves
    // changes from pixel to pixel and defeats prediction; returns the byte
    // offset. Walks counted by their steps need no coordinates.
    ptrdiff_t Step(ptrdiff_t stepX, ptrdiff_t stepY)
    {
        const int e2 = 2 * err;
        const bool mx = e2 >= dy, my = e2 <= dx;
        err += (mx ? dy : 0) + (my ? dx : 0);
        return (mx ? stepX : 0) + (my ? stepY : 0);
    }
};

// The walk of the line from (x0, y0) to (x1, y1) over columns 0..w-1 and
// rows top..bottom-1; false when it has no pixel there.
bool StartLine(int x0, int y0, int x1, int y1, int w, int top, int bottom, LineWalk &s)
{
    if (w <= 0 || top >= bottom)
        return false;
    s.dx = std::abs(x1 - x0);
    s.dy = -std::abs(y1 - y0);
    s.sx = x0 < x1 ? 1 : -1;
    s.sy = y0 < y1 ? 1 : -1;
    if (std::max(x0, x1) < 0 || std::min(x0, x1) >= w || std::max(y0, y1) < top || std::min(y0, y1) >= bottom)
        return false;
    s.x1 = x1;
    s.y1 = y1;
    s.xEnd = s.sx > 0 ? w : -1;
    s.yEnd = s.sy > 0 ? bottom : top - 1;
    s.err = s.dx + s.dy;
    s.x = x0;
    s.y = y0;
    s.first = StepsBeforeBitmap(x0, y0 - top, s.dx, -s.dy, s.sx, s.sy, w, bottom - top);
    if (s.first < 0)
        return false;
    // The end point, or the far column or row of the area, whichever comes first.
    s.last = int(std::min({(long long)std::max(s.dx, -s.dy), StepsToMove(s.dx, -s.dy, std::abs(s.xEnd - x0), 0),
                           StepsToMove(s.dx, -s.dy, 0, std::abs(s.yEnd - y0))}));
    if (s.first > 0) {
        // The state after `first` steps, as the steps would leave it.
        const BresenhamState at = BresenhamAfter(s.dx, -s.dy, s.first);
        s.x = x0 + s.sx * int(at.dx);
        s.y = y0 + s.sy * int(at.dy);
        s.err = at.err;
    }
    return true;
}

} // namespace

void TCanvas::line(int x0, int y0, int x1, int y1)
{
    if (Pen.Style == psClear || (x0 == x1 && y0 == y1))
        return;
    if (Pen.Width > 1 && Pen.Style != psInsideFrame) {
        // Wide pens: round caps and joins.
        const int hw = Pen.Width / 2 + 1;
        Mask m(std::min(x0, x1) - hw, std::min(y0, y1) - hw, std::max(x0, x1) + hw + 1, std::max(y0, y1) + hw + 1);
        QPainter p(&m.img);
        p.setPen(QPen(Qt::white, Pen.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPoint(x0 - m.x0, y0 - m.y0), QPoint(x1 - m.x0, y1 - m.y0));
        p.end();
        applyMask(m.img, m.x0, m.y0, Pen.Color, Pen.Mode);
        return;
    }
    // Cosmetic pen: Bresenham, every pixel but the last one, written straight into the rows.
    const Bgr c = bgr(Pen.Color);
    const std::vector<int> dash = dashPattern(Pen.Style);
    int period = 0;
    for (int d : dash)
        period += d;
    const int w = bmp_.Width(), h = bmp_.Height();
    // The rows drawn: the bitmap's, or the band SetLineRows chose.
    const int top = std::max(0, lineTop_), bottom = std::min(h, lineBottom_);
    LineWalk s;
    if (!StartLine(x0, y0, x1, y1, w, top, bottom, s))
        return;
    uint8_t *const bits = bmp_.ScanLine(0);
    const ptrdiff_t stride = bmp_.RowStride();
    if (period == 0 && Pen.Mode == pmCopy && s.x >= 0 && s.y >= top && s.x < w && s.y < bottom) {
        // A solid pen copying its colour, as the overlays' long lines draw:
        // once inside, the line stays inside until it reaches the far edge,
        // so each pixel needs neither a bounds test nor a dash.
        uint8_t *p = bits + stride * s.y + 3 * s.x;
        const ptrdiff_t stepX = 3 * s.sx, stepY = stride * s.sy;
        // A long line over a large bitmap meets a row that is not in the
        // cache at nearly every pixel: the pixel some steps on is fetched
        // ahead, by the line's mean step through memory.
        const int steps = std::max(s.dx, -s.dy);
        const ptrdiff_t ahead = 16 * (stepX * ptrdiff_t(s.dx) + stepY * ptrdiff_t(-s.dy)) / std::max(1, steps);
        const uintptr_t lo = reinterpret_cast<uintptr_t>(bits), span = uintptr_t(stride) * uintptr_t(h);
        for (int k = s.first; k < s.last; ++k) {
            const uintptr_t next = reinterpret_cast<uintptr_t>(p) + uintptr_t(ahead) - lo;
            if (next < span)
                __builtin_prefetch(bits + next, 1);
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
            p += s.Step(stepX, stepY);
        }
        return;
    }
    for (int i = s.first; !(s.x == x1 && s.y == y1); ++i) {
        if (s.x == s.xEnd || s.y == s.yEnd)
            break;
        bool on = true;
        if (period > 0) {
            int k = i % period, seg = 0;
            while (k >= dash[seg])
                k -= dash[seg++];
            on = seg % 2 == 0;
        }
        if (on && s.x >= 0 && s.y >= top && s.x < w && s.y < bottom)
            plot(bits + stride * s.y + 3 * s.x, c, Pen.Mode);
        const int e2 = 2 * s.err;
        if (e2 >= s.dy) {
            s.err += s.dy;
            s.x += s.sx;
        }
        if (e2 <= s.dx) {
            s.err += s.dx;
            s.y += s.sy;
        }
    }
}

namespace {

// A thin solid line copying one colour, as Lines walks it: the byte offset
// of its first pixel and its steps on from the walk's state.
struct LineLane {
    LineWalk s;
    ptrdiff_t at;
    ptrdiff_t stepX, stepY;
};

// Four lanes at once, each one's steps between the others' (a single walk
// waits on its own error term at every pixel).
void WalkFour(std::vector<LineLane> &lanes, uint8_t *bits, Bgr c)
{
    const auto walk = [bits, &c](LineLane &l) {
        if (l.s.first >= l.s.last)
            return false;
        uint8_t *p = bits + l.at;
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
        l.at += l.s.Step(l.stepX, l.stepY);
        ++l.s.first;
        return true;
    };
    for (size_t i = 0; i < lanes.size(); i += 4) {
        LineLane idle = lanes[i];
        idle.s.first = idle.s.last;
        LineLane l0 = lanes[i];
        LineLane l1 = i + 1 < lanes.size() ? lanes[i + 1] : idle;
        LineLane l2 = i + 2 < lanes.size() ? lanes[i + 2] : idle;
        LineLane l3 = i + 3 < lanes.size() ? lanes[i + 3] : idle;
        bool more = true;
        while (more) {
            const bool a = walk(l0), b = walk(l1), d = walk(l2), e = walk(l3);
            more = a || b || d || e;
        }
    }
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) inline __m256i Load8(const int32_t *a)
{
    return _mm256_load_si256(reinterpret_cast<const __m256i *>(a));
}

// Eight lanes in the words of one register: the error terms and offsets of
// all eight step together, and each step writes the pixels of the lanes
// still walking. Lanes of about the same length go together, so few idle.
// Offsets must fit in 32 bits.
__attribute__((target("avx2"))) void WalkEight(std::vector<LineLane> &lanes, uint8_t *bits, Bgr c)
{
    std::sort(lanes.begin(), lanes.end(),
              [](const LineLane &a, const LineLane &b) { return a.s.last - a.s.first > b.s.last - b.s.first; });
    const uint16_t low = uint16_t(c.b | c.g << 8);
    for (size_t i = 0; i < lanes.size(); i += 8) {
        alignas(32) int32_t err[8] = {}, dx[8] = {}, dy[8] = {}, stepX[8] = {}, stepY[8] = {}, off[8] = {},
                            left[8] = {};
        for (size_t k = 0; k < 8 && i + k < lanes.size(); ++k) {
            const LineLane &l = lanes[i + k];
            err[k] = l.s.err;
            dx[k] = l.s.dx;
            dy[k] = l.s.dy;
            stepX[k] = int32_t(l.stepX);
            stepY[k] = int32_t(l.stepY);
            off[k] = int32_t(l.at);
            left[k] = l.s.last - l.s.first;
        }
        __m256i e = Load8(err), o = Load8(off), k = _mm256_setzero_si256();
        const __m256i vdx = Load8(dx), vdy = Load8(dy), vsx = Load8(stepX), vsy = Load8(stepY), vleft = Load8(left);
        const __m256i one = _mm256_set1_epi32(1), ones = _mm256_set1_epi32(-1);
        const __m256i belowDy = _mm256_sub_epi32(vdy, one); // e2 >= dy as e2 > dy - 1
        for (int n = left[0]; n > 0; --n) {
            const unsigned walking =
                unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(vleft, k))));
            _mm256_store_si256(reinterpret_cast<__m256i *>(off), o);
            const auto put = [&](int j) {
                uint8_t *p = bits + off[j];
                std::memcpy(p, &low, 2);
                p[2] = c.r;
            };
            if (walking == 0xFFu) {
                for (int j = 0; j < 8; ++j)
                    put(j);
            } else {
                for (unsigned m = walking; m; m &= m - 1)
                    put(__builtin_ctz(m));
            }
            const __m256i e2 = _mm256_add_epi32(e, e);
            const __m256i mx = _mm256_cmpgt_epi32(e2, belowDy);
            const __m256i my = _mm256_andnot_si256(_mm256_cmpgt_epi32(e2, vdx), ones);
            e = _mm256_add_epi32(e, _mm256_add_epi32(_mm256_and_si256(mx, vdy), _mm256_and_si256(my, vdx)));
            o = _mm256_add_epi32(o, _mm256_add_epi32(_mm256_and_si256(mx, vsx), _mm256_and_si256(my, vsy)));
            k = _mm256_add_epi32(k, one);
        }
    }
}
#endif

} // namespace

void TCanvas::Lines(const std::vector<std::pair<TPoint, TPoint>> &Segments, bool EightAtOnce)
{
    const bool thin = Pen.Width <= 1 || Pen.Style == psInsideFrame;
    const int w = bmp_.Width(), h = bmp_.Height();
    const int top = std::max(0, lineTop_), bottom = std::min(h, lineBottom_);
    if (!thin || Pen.Mode != pmCopy || !dashPattern(Pen.Style).empty() || Pen.Style == psClear || w <= 0 ||
        top >= bottom) {
        for (const auto &[a, b] : Segments) {
            MoveTo(a.X, a.Y);
            LineTo(b.X, b.Y);
        }
        return;
    }
    // One colour copied: the lines' order does not matter, so several walk at once.
    const Bgr c = bgr(Pen.Color);
    uint8_t *const bits = bmp_.ScanLine(0);
    const ptrdiff_t stride = bmp_.RowStride();
    std::vector<LineLane> lanes;
    lanes.reserve(Segments.size());
    for (const auto &[a, b] : Segments) {
        LineLane l;
        if (a.X == b.X && a.Y == b.Y)
            continue;
        if (!StartLine(a.X, a.Y, b.X, b.Y, w, top, bottom, l.s))
            continue;
        // A line that passes the area by is past it at its first step.
        if (l.s.x < 0 || l.s.x >= w || l.s.y < top || l.s.y >= bottom)
            continue;
        l.at = stride * l.s.y + 3 * l.s.x;
        l.stepX = 3 * l.s.sx;
        l.stepY = stride * l.s.sy;
        lanes.push_back(l);
    }
#if defined(__x86_64__)
    if (EightAtOnce && stride * h <= INT32_MAX)
        WalkEight(lanes, bits, c);
    else
        WalkFour(lanes, bits, c);
#else
    WalkFour(lanes, bits, c);
#endif
    if (!Segments.empty())
        PenPos = Segments.back().second;
}

void TCanvas::SetLineRows(int Top, int Bottom)
{
    lineTop_ = Top;
    lineBottom_ = Bottom;
}

void TCanvas::LineTo(int X, int Y)
{
    line(PenPos.X, PenPos.Y, X, Y);
    PenPos = TPoint{X, Y};
}

void TCanvas::Polyline(const std::vector<TPoint> &Points)
{
    for (size_t i = 1; i < Points.size(); ++i)
        line(Points[i - 1].X, Points[i - 1].Y, Points[i].X, Points[i].Y);
}

void TCanvas::Polygon(const std::vector<TPoint> &Points)
{
    if (Points.size() < 2)
        return;
    if (Brush.Style != bsClear && Points.size() >= 3) {
        int l = Points[0].X, t = Points[0].Y, r = l, b = t;
        QPolygon poly;
        for (const TPoint &p : Points) {
            l = std::min(l, p.X);
            t = std::min(t, p.Y);
            r = std::max(r, p.X);
            b = std::max(b, p.Y);
        }
        Mask m(l, t, r + 1, b + 1);
        for (const TPoint &p : Points)
            poly << QPoint(p.X - l, p.Y - t);
        QPainter p(&m.img);
        p.setPen(Qt::NoPen);
        p.setBrushOrigin(-l, -t);
        p.setBrush(QBrush(Qt::white, hatchOf(Brush.Style)));
        p.drawPolygon(poly, Qt::OddEvenFill);
        p.end();
        applyMask(m.img, l, t, Brush.Color, pmCopy);
    }
    for (size_t i = 0; i < Points.size(); ++i) {
        const TPoint &a = Points[i], &b = Points[(i + 1) % Points.size()];
        line(a.X, a.Y, b.X, b.Y);
    }
}

// ---- boxes ---------------------------------------------------------------

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2)
{
    const int l = std::min(X1, X2), r = std::max(X1, X2), t = std::min(Y1, Y2), b = std::max(Y1, Y2);
    if (r <= l || b <= t)
        return;
    const int pw = Pen.Style == psClear ? 0 : std::max(1, Pen.Width);
    brushBox(l + pw, t + pw, r - pw, b - pw);
    if (pw == 0)
        return;
    // The frame lies inside the box, so the right and bottom edge stay untouched;
    // each pixel is touched once, so an inverting frame drawn twice restores the image.
    // Bands that would overlap (a box thinner than two pen widths) are cut so
    // that the frame covers the whole box: a thin box comes out filled.
    const int pw2x = std::min(pw, (r - l + 1) / 2), pw2y = std::min(pw, (b - t + 1) / 2);
    const int bottomTop = std::max(b - pw, t + pw2y), rightLeft = std::max(r - pw, l + pw2x);
    fillBox(l, t, r, t + pw2y, Pen.Color, Pen.Mode);
    if (bottomTop < b)
        fillBox(l, bottomTop, r, b, Pen.Color, Pen.Mode);
    fillBox(l, t + pw2y, l + pw2x, bottomTop, Pen.Color, Pen.Mode);
    if (rightLeft < r)
        fillBox(rightLeft, t + pw2y, r, bottomTop, Pen.Color, Pen.Mode);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
    const int l = std::min(X1, X2), r = std::max(X1, X2), t = std::min(Y1, Y2), b = std::max(Y1, Y2);
    if (r <= l || b <= t)
        return;
    const QRect box(0, 0, r - l - 1, b - t - 1); // QPainter's ellipse covers one more pixel than its size
    // An ellipse far larger than the bitmap (a circle through three nearly
    // collinear points) is painted only where it meets the bitmap, and its
    // outline is not kept: whole masks of such ellipses ran out of memory.
    const bool huge = int64_t(r - l) * (b - t) > std::max<int64_t>(int64_t(bmp_.Width()) * bmp_.Height(), 1 << 20);
    const int ml = huge ? std::max(l, 0) : l, mt = huge ? std::max(t, 0) : t;
    const int mr = huge ? std::min(r, bmp_.Width()) : r, mb = huge ? std::min(b, bmp_.Height()) : b;
    if (mr <= ml || mb <= mt)
        return;
    if (Brush.Style != bsClear) {
        Mask fill(ml, mt, mr, mb);
        QPainter p(&fill.img);
        if (huge)
            p.translate(l - ml, t - mt);
        p.setPen(Qt::NoPen);
        p.setBrushOrigin(-l, -t);
        p.setBrush(QBrush(Qt::white, hatchOf(Brush.Style)));
        p.drawEllipse(QRectF(0, 0, r - l, b - t));
        p.end();
        applyMask(fill.img, ml, mt, Brush.Color, pmCopy);
    }
    if (Pen.Style != psClear) {
        static MaskCache<OutlineKey> outlines;
        const OutlineKey key{r - l, b - t, Pen.Width, int(Pen.Style)};
        if (const QImage *kept = huge ? nullptr : outlines.Find(key)) {
            applyMask(*kept, l, t, Pen.Color, Pen.Mode);
            return;
        }
        Mask outline(ml, mt, mr, mb);
        QPainter p(&outline.img);
        if (huge)
            p.translate(l - ml, t - mt);
        QPen pen(Qt::white, std::max(1, Pen.Width) > 1 ? Pen.Width : 0);
        const std::vector<int> dash = dashPattern(Pen.Style);
        if (!dash.empty()) {
            QList<qreal> d;
            for (int v : dash)
                d << v;
            pen.setDashPattern(d);
        }
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const int inset = Pen.Width > 1 ? Pen.Width / 2 : 0;
        p.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
        p.end();
        applyMask(huge ? outline.img : outlines.Add(key, outline.img), ml, mt, Pen.Color, Pen.Mode);
    }
}

void TCanvas::FillRect(const TRect &R)
{
    brushBox(std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
             std::max(R.Top, R.Bottom));
}

void TCanvas::FrameRect(const TRect &R)
{
    const int l = R.Left, t = R.Top, r = R.Right, b = R.Bottom;
    if (r <= l || b <= t)
        return;
    fillBox(l, t, r, t + 1, Brush.Color, pmCopy);
    fillBox(l, b - 1, r, b, Brush.Color, pmCopy);
    fillBox(l, t, l + 1, b, Brush.Color, pmCopy);
    fillBox(r - 1, t, r, b, Brush.Color, pmCopy);
}

// ---- text ---------------------------------------------------------------

int TCanvas::TextWidth(const QString &Text) const
{
    return fontOf(Font).metrics.horizontalAdvance(Text);
}

int TCanvas::TextHeight(const QString &) const
{
    return fontOf(Font).cell;
}

void TCanvas::TextOut(int X, int Y, const QString &Text)
{
    const FontEntry &entry = fontOf(Font);
    const QFont &f = entry.font;
    const QFontMetrics &fm = entry.metrics;
    // Italic glyphs may lean out of the advance box: masks leave room on both sides.
    const int h = entry.cell, pad = h;
    static MaskCache<TextKey> texts;
    const TextKey key{Font.Name, Font.Height(), Font.Style, Text};
    const QImage *mask = texts.Find(key);
    // A kept mask is the advance plus the room on both sides: measuring the text costs more.
    const int w = mask ? mask->width() - 2 * pad : fm.horizontalAdvance(Text);
    if (Brush.Style != bsClear)
        fillBox(X, Y, X + w, Y + h, Brush.Color, pmCopy);
    if (w > 0 && X < bmp_.Width() && Y < bmp_.Height() && X + w > 0 && Y + h > 0) {
        if (!mask) {
            Mask m(0, 0, w + 2 * pad, h);
            QPainter p(&m.img);
            p.setRenderHint(QPainter::TextAntialiasing, false);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(pad, fm.ascent(), Text);
            p.end();
            mask = &texts.Add(key, m.img);
        }
        applyMask(*mask, X - pad, Y, Font.Color, pmCopy);
    }
    PenPos = TPoint{X + w, Y};
}

// ---- copies -------------------------------------------------------------

namespace {

// Nearest-pixel copy of src's sr into dst's dr (right and bottom excluded).
void stretchCopy(const QImage &src, const TRect &sr, TBitmap &dst, const TRect &dr)
{
    const int dw = dr.Right - dr.Left, dh = dr.Bottom - dr.Top;
    const int sw = sr.Right - sr.Left, sh = sr.Bottom - sr.Top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || src.isNull())
        return;
    if (dw == sw && dh == sh) {
        // One to one: each row is one span, copied whole.
        const int x0 = std::max({0, dr.Left, dr.Left - sr.Left});
        const int x1 = std::min({dst.Width(), dr.Right, dr.Left + src.width() - sr.Left});
        if (x1 <= x0)
            return;
        for (int y = std::max(0, dr.Top); y < std::min(dst.Height(), dr.Bottom); ++y) {
            const int syy = sr.Top + y - dr.Top;
            if (syy < 0 || syy >= src.height())
                continue;
            std::memcpy(dst.ScanLine(y) + 3 * x0, src.constScanLine(syy) + 3 * (x0 - dr.Left + sr.Left),
                        size_t(x1 - x0) * 3);
        }
        return;
    }
    for (int y = std::max(0, dr.Top); y < std::min(dst.Height(), dr.Bottom); ++y) {
        const int syy = sr.Top + static_cast<int>(static_cast<long long>(y - dr.Top) * sh / dh);
        if (syy < 0 || syy >= src.height())
            continue;
        const uint8_t *srow = src.constScanLine(syy);
        uint8_t *drow = dst.ScanLine(y);
        for (int x = std::max(0, dr.Left); x < std::min(dst.Width(), dr.Right); ++x) {
            const int sxx = sr.Left + static_cast<int>(static_cast<long long>(x - dr.Left) * sw / dw);
            if (sxx < 0 || sxx >= src.width())
                continue;
            std::memcpy(drow + 3 * x, srow + 3 * sxx, 3);
        }
    }
}

} // namespace

void TCanvas::Draw(int X, int Y, const TBitmap &Graphic)
{
    const QImage src = &Graphic == &bmp_ ? Graphic.Image().copy() : Graphic.Image();
    stretchCopy(src, Rect(0, 0, Graphic.Width(), Graphic.Height()), bmp_,
                Rect(X, Y, X + Graphic.Width(), Y + Graphic.Height()));
}

void TCanvas::StretchDraw(const TRect &R, const TBitmap &Graphic)
{
    const QImage src = &Graphic == &bmp_ ? Graphic.Image().copy() : Graphic.Image();
    stretchCopy(src, Rect(0, 0, Graphic.Width(), Graphic.Height()), bmp_, R);
}

void TCanvas::CopyRect(const TRect &Dest, TCanvas &Source, const TRect &SrcRect)
{
    const QImage src = &Source.bmp_ == &bmp_ ? bmp_.Image().copy() : Source.bmp_.Image();
    stretchCopy(src, SrcRect, bmp_, Dest);
}
