#include "Analyze_LineWidth.h"

#include "Canvas.h"
#include "Runtime.h"
#include "mymath.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// All four operations share one engine written along and across the line:
// "along" is the row for a steep line and the column for a flat one, "across"
// the other coordinate. The edges are fitted as across = slope x along + t.

namespace {

constexpr long double DegToRad = 3.14159265358979323846264338327950288L / 180;

struct Frame {
    bool flat = false;
    int alongSize = ImageHeight;  // image extent along the line
    int acrossSize = ImageWidth; // and across it
    double k = 1;                 // scale of the along coordinate in the fits
    int X(int along, int across) const { return flat ? along : across; }
    int Y(int along, int across) const { return flat ? across : along; }
    uint16_t &word(TWordMap &m, int along, int across) const { return m[X(along, across)][Y(along, across)]; }
};

// The measuring area: the ellipse inscribed in a box (right and bottom
// outside, the box rule of TCanvas::Ellipse), tested at the pixel centres,
// and cut to a rectangle (edges inside).
struct Area {
    double cx = 0, cy = 0, rx = 0, ry = 0;
    int l = 0, t = 0, r = 0, b = 0;
    bool contains(int x, int y) const
    {
        if (x < l || x > r || y < t || y > b || rx <= 0 || ry <= 0)
            return false;
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    }
};

Area EllipseIn(int x1, int y1, int x2, int y2, int cutL, int cutT, int cutR, int cutB)
{
    Area a;
    a.cx = (x1 + x2) / 2.0;
    a.cy = (y1 + y2) / 2.0;
    a.rx = (x2 - x1) / 2.0;
    a.ry = (y2 - y1) / 2.0;
    a.l = cutL;
    a.t = cutT;
    a.r = cutR;
    a.b = cutB;
    return a;
}

// Smallest and largest across value reached per along index of the window.
struct Reach {
    int top = 0;
    int start = 0; // the smallest value's start (nothing reached yet)
    std::vector<int> lo, hi;
    Reach(int top_, int bottom, int start_) : top(top_), start(start_), lo(bottom - top_ + 1, start_), hi(bottom - top_ + 1, 0)
    {
    }
    int size() const { return static_cast<int>(lo.size()); }
    bool reached(int i) const { return lo[i] < start && hi[i] > 0; }
};

struct FillShape {
    int region = 0;
    uint16_t marker = 0;
    int top = 0, bottom = 0; // along window, inclusive
    const Area *area = nullptr;
    bool clipExtend = false;    // every extended pixel must lie in the area
    bool paintInterior = false; // interior pixels get their threshold as blue byte
};

// A scan-line fill over the pixels of one region (edge flags ignored): each
// visited pixel is relabelled with the marker (edge flags kept), extends its
// row's reach and is painted into the overlay. Seeds wait on an explicit
// stack, so a large region cannot exhaust the call stack.
void FillRegion(const Frame &f, TWordMap &map, int along0, int across0, const FillShape &s, TBitmap &overlay, Reach &reach)
{
    const int bMin = 3, bMax = f.acrossSize - 3;
    auto belongs = [&](int a, int b) { return (f.word(map, a, b) & LabelIDMask) == s.region; };
    auto inArea = [&](int a, int b) { return s.area->contains(f.X(a, b), f.Y(a, b)); };
    const int ow = overlay.Width(), oh = overlay.Height();

    std::vector<std::pair<int, int>> stack;
    stack.emplace_back(along0, across0);
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        if (a < s.top || a > s.bottom || b < bMin || b > bMax || !belongs(a, b) || !inArea(a, b))
            continue;
        int l = b, r = b;
        while (l - 1 >= bMin && belongs(a, l - 1) && (!s.clipExtend || inArea(a, l - 1)))
            --l;
        while (r + 1 <= bMax && belongs(a, r + 1) && (!s.clipExtend || inArea(a, r + 1)))
            ++r;
        const int i = a - reach.top;
        for (int c = l; c <= r; ++c) {
            uint16_t &w = f.word(map, a, c);
            w = static_cast<uint16_t>((w & LabelEdgeMask) | s.marker);
            reach.lo[i] = std::min(reach.lo[i], c);
            reach.hi[i] = std::max(reach.hi[i], c);
            const int x = f.X(a, c), y = f.Y(a, c);
            if (x >= ow || y >= oh)
                continue;
            uint8_t *p = overlay.ScanLine(y) + 3 * x;
            if (w & LabelEdgeMask) {
                p[0] = 0;
                p[1] = 0;
                p[2] = 255;
            } else if (s.paintInterior) {
                p[0] = plat::ClampByte(static_cast<int>(ThresholdMap[x][y]));
            }
        }
        for (int c = l; c <= r; ++c) {
            if (a > s.top && belongs(a - 1, c))
                stack.emplace_back(a - 1, c);
            if (a < s.bottom && belongs(a + 1, c))
                stack.emplace_back(a + 1, c);
        }
    }
}

// The points of one edge: fit coordinate (the scaled along value), edge value
// (across) and the along index in the window.
struct Edge {
    std::vector<double> s, v;
    std::vector<int> idx;
    long double slope = 0, intercept = 0;
    void add(double fitCoord, int value, int index)
    {
        s.push_back(fitCoord);
        v.push_back(value);
        idx.push_back(index);
    }
    int size() const { return static_cast<int>(s.size()); }
    bool fit() { return LinearRegression(slope, intercept, s, v, size()); }
    // Length of the polyline over consecutive fitted points.
    double polyline() const
    {
        long double sum = 0;
        for (int i = 0; i + 1 < size(); ++i)
            if (idx[i + 1] - idx[i] == 1)
                sum += PointDistance(v[i], idx[i], v[i + 1], idx[i + 1]);
        return static_cast<double>(sum);
    }
    double deviation() const
    {
        long double sum = 0;
        for (int i = 0; i < size(); ++i)
            sum += PointLineDistance(s[i], v[i], slope, intercept);
        return static_cast<double>(sum);
    }
    int at(long double along) const { return plat::RoundInt(along * slope + intercept); }
};

// Mean distance of the left fit's points at the window's ends from the right fit.
double WidthBetween(const Edge &A, const Edge &B, int top, int bottom)
{
    auto at = [&](int row) {
        const long double va = A.slope * row + A.intercept;
        return static_cast<long double>(PointLineDistance(row, va, B.slope, B.intercept));
    };
    return static_cast<double>((at(top + 5) + at(bottom - 5)) / 2);
}

struct Results {
    double ratioA = 0, ratioB = 0, devA = 0, devB = 0;
};

// The width line, the two fits and the labels on the overlay.
void DrawResult(const Frame &f, TBitmap &Overlay, const Edge &A, const Edge &B, int top, int bottom, double width,
                bool recentre, long double lp, bool labels, const Results &res)
{
    TCanvas &cv = Overlay.Canvas();
    auto xy = [&](int along, int across) { return TPoint{f.X(along, across), f.Y(along, across)}; };
    auto mark = [&](TPoint p) { cv.Ellipse(p.X - 2, p.Y - 2, p.X + 3, p.Y + 3); };
    cv.Pen.Color = clYellow;
    cv.Pen.Width = 5;
    cv.Pen.Mode = pmCopy;
    cv.Brush.Style = bsClear;

    TPoint start, end; // along/across pairs as (across, along)
    if (A.slope == 0) {
        const int mid = (top + bottom) / 2;
        start = TPoint{plat::RoundInt(A.intercept), mid};
        end = TPoint{plat::RoundInt(A.intercept + width), mid};
    } else {
        const double ang =
            ScaledAngleDeg(TPoint{A.at(top), top}, TPoint{A.at(bottom), bottom}, f.k);
        if (recentre) {
            const long double mid = (top + bottom) / 2.0L;
            const long double d = sinl(-ang * DegToRad) * lp / 2;
            top = plat::RoundInt(mid - d);
            bottom = plat::RoundInt(mid + d);
            mark(xy(top, A.at(top)));
            mark(xy(bottom, A.at(bottom)));
        }
        start = TPoint{plat::RoundInt((top + bottom) * A.slope / 2 + A.intercept), plat::RoundInt((top + bottom) / 2.0L)};
        end = TPoint{plat::RoundInt(start.X + width * cosl((ang + 90) * DegToRad)),
                     plat::RoundInt(start.Y + width * sinl((ang + 90) * DegToRad))};
        mark(xy(start.Y, start.X));
        mark(xy(end.Y, end.X));
    }
    const TPoint s = xy(start.Y, start.X), e = xy(end.Y, end.X);
    cv.MoveTo(s.X, s.Y);
    cv.LineTo(e.X, e.Y);

    cv.Pen.Width = 1;
    for (const Edge *edge : {&A, &B}) {
        const TPoint p = xy(top, edge->at(top)), q = xy(bottom, edge->at(bottom));
        cv.MoveTo(p.X, p.Y);
        cv.LineTo(q.X, q.Y);
    }
    if (labels) {
        const QString left = EdgeLabel(res.ratioA, res.devA), right = EdgeLabel(res.ratioB, res.devB);
        if (!f.flat) {
            cv.TextOut(s.X - 2 - cv.TextWidth(left), s.Y, left);
            cv.TextOut(e.X + 2, e.Y, right);
        } else {
            cv.TextOut(s.X + 2, s.Y - 2 - cv.TextHeight(left), left);
            cv.TextOut(e.X + 2, e.Y + 2, right);
        }
    }
}

void ZeroResults(double &RatioA, double &RatioB, double &DeviationA, double &DeviationB)
{
    RatioA = RatioB = DeviationA = DeviationB = 0;
}

// The window along the line: 2u + 1 values around `centre`, kept inside
// lo..hi. u is clamped so that the window always fits there.
void Window(int centre, int u, int lo, int hi, bool pinned, int &top, int &bottom)
{
    if (pinned) {
        top = centre - u;
        bottom = centre + u;
        return;
    }
    top = std::max(centre - u, lo);
    bottom = top + 2 * u;
    if (bottom > hi) {
        bottom = hi;
        top = hi - 2 * u;
    }
}

int HalfWindow(double Length, double k, int lo, int hi)
{
    const long double n = static_cast<long double>(Length) * k * CurPixelPerInch / 25.4L;
    int64_t u = (std::isfinite(static_cast<double>(n)) ? plat::Round(n) : 0) / 2;
    return static_cast<int>(std::clamp<int64_t>(u, 0, (hi - lo) / 2));
}

bool InImage(int x, int y) { return x >= 0 && x < ImageWidth && y >= 0 && y < ImageHeight; }

// MeasureLineAtPoint (steep) and its retry (flat).
double MeasureOneRegion(bool flat, const TBitmap &Bitmap, TBitmap &Overlay, TWordMap &Map, int X, int Y,
                        double Length, bool Centre, bool Labels, double &RatioA, double &RatioB, double &DeviationA,
                        double &DeviationB, double *SlopeA, double *SlopeB)
{
    Frame f;
    f.flat = flat;
    f.alongSize = flat ? ImageWidth : ImageHeight;
    f.acrossSize = flat ? ImageHeight : ImageWidth;
    f.k = flat ? 1.0 : XYRatio;
    if (!InImage(X, Y))
        return -1;
    const uint16_t marker = static_cast<uint16_t>((NextDotID + (flat ? 2 : 1)) & LabelIDMask);
    const int region = Map[X][Y] & LabelIDMask;
    if (region == 0 || region == marker)
        return -1;
    if (&Overlay != &Bitmap)
        Overlay.Assign(Bitmap);

    const int along = flat ? X : Y, across = flat ? Y : X;
    const int lo = 10, hi = f.alongSize - 10;
    const int u = HalfWindow(Length, f.k, lo, hi);
    int top = 0, bottom = 0;
    Window(Centre ? f.alongSize / 2 : along, u, lo, hi, Centre, top, bottom);

    // The ellipse inscribed in the window around the click.
    const Area area = flat ? EllipseIn(top, across - u, bottom, across + u, 0, 0, ImageWidth - 1, ImageHeight - 1)
                           : EllipseIn(across - u, top, across + u, bottom, 0, 0, ImageWidth - 1, ImageHeight - 1);
    Reach reach(top, bottom, f.acrossSize);
    if (top < along && along < bottom) {
        FillShape s;
        s.region = region;
        s.marker = marker;
        s.top = top;
        s.bottom = bottom;
        s.area = &area;
        // The steep measurement reads a row within the measuring area only:
        // a row of a flat line then ends at the area, not at an edge.
        s.clipExtend = !flat;
        s.paintInterior = true;
        FillRegion(f, Map, along, across, s, Overlay, reach);
    }

    Edge A, B;
    ZeroResults(RatioA, RatioB, DeviationA, DeviationB);
    long double L = 0;
    if (!flat) {
        // A row the area cut off on a side holds no edge of the line there:
        // it counts as unreached, so a flat line fails here and the retry reads it.
        const auto edged = [&](int i) {
            const int row = top + i;
            return reach.reached(i) && (Map[reach.lo[i] - 1][row] & LabelIDMask) != region &&
                   (Map[reach.hi[i] + 1][row] & LabelIDMask) != region;
        };
        // Leading unreached rows are skipped, then the consecutive reached rows count.
        const int h = bottom - top - 1;
        int k = 0;
        while (k < reach.size() && k < 0.714 * h && !edged(k))
            ++k;
        for (int i = k; i < reach.size() && edged(i); ++i) {
            const double sc = (top + i) * f.k;
            A.add(sc, reach.lo[i], i - k);
            B.add(sc, reach.hi[i], i - k);
        }
        if (A.size() < 2 || !A.fit() || !B.fit())
            return -1;
        L = 1 + static_cast<long double>(PointDistance(A.v.front(), A.idx.front(), A.v.back(), A.idx.back()));
    } else {
        // Every column of the window but its last must be reached.
        const int n = bottom - top;
        for (int i = 0; i < n; ++i) {
            if (!reach.reached(i))
                return -1;
            A.add(top + i, reach.lo[i], i);
            B.add(top + i, reach.hi[i], i);
        }
        if (n < 2 || !A.fit() || !B.fit())
            return -1;
        L = 1 + static_cast<long double>(PointDistance(A.v[0], A.idx[0], A.v[n - 2], A.idx[n - 2]));
    }
    if (SlopeA)
        *SlopeA = static_cast<double>(A.slope);
    if (SlopeB)
        *SlopeB = static_cast<double>(B.slope);
    Results res;
    res.ratioA = A.polyline();
    res.ratioB = B.polyline();
    res.devA = A.deviation();
    res.devB = B.deviation();
    if (L > 0) {
        res.ratioA = static_cast<double>(res.ratioA / L);
        res.ratioB = static_cast<double>(res.ratioB / L);
        res.devA = static_cast<double>(res.devA / L);
        res.devB = static_cast<double>(res.devB / L);
    }
    RatioA = res.ratioA;
    RatioB = res.ratioB;
    DeviationA = res.devA;
    DeviationB = res.devB;

    const double width = WidthBetween(A, B, top, bottom);
    const long double lp = plat::Round(static_cast<long double>(Length) * f.k * CurPixelPerInch / 25.4L);
    DrawResult(f, Overlay, A, B, top, bottom, width, true, lp, Labels, res);
    return width;
}

// MeasureLineSteep and MeasureLineFlat: the facing edges of two regions.
double MeasureTwoRegions(bool flat, const TBitmap &Bitmap, TBitmap &Overlay, TWordMap &Map, int X1, int Y1, int X2,
                         int Y2, double Length, bool Centre, bool Labels, double &RatioA, double &RatioB,
                         double &DeviationA, double &DeviationB)
{
    Frame f;
    f.flat = flat;
    const int W = std::min(Bitmap.Width(), ImageWidth), H = std::min(Bitmap.Height(), ImageHeight);
    f.alongSize = flat ? W : H;
    f.acrossSize = flat ? H : W;
    f.k = flat ? 1.0 : XYRatio;
    // Sorted so that the first click lies left of (above) the second.
    if (flat ? Y1 > Y2 : X1 > X2) {
        std::swap(X1, X2);
        std::swap(Y1, Y2);
    }
    const int sx1 = flat ? X1 : X1 + 1, sy1 = flat ? Y1 + 1 : Y1;
    const int sx2 = flat ? X2 : X2 - 1, sy2 = flat ? Y2 - 1 : Y2;
    if (!InImage(sx1, sy1) || !InImage(sx2, sy2) || sx1 >= W || sx2 >= W || sy1 >= H || sy2 >= H)
        return 0;
    const uint16_t marker1 = static_cast<uint16_t>((NextDotID + 1) & LabelIDMask);
    const uint16_t marker2 = static_cast<uint16_t>((NextDotID + 2) & LabelIDMask);
    const int r1 = Map[sx1][sy1] & LabelIDMask, r2 = Map[sx2][sy2] & LabelIDMask;
    if (r1 == 0 || r2 == 0 || r1 == marker1 || r2 == marker2)
        return 0;

    if (&Overlay != &Bitmap) {
        if (flat)
            Overlay.Assign(Bitmap);
        else
            Overlay.Canvas().Draw(0, 0, Bitmap);
    }
    const int alongMid = flat ? (X1 + X2) / 2 : (Y1 + Y2) / 2;
    const int acrossMid = flat ? (Y1 + Y2) / 2 : (X1 + X2) / 2;
    const int lo = 10, hi = f.alongSize - 10;
    const int u = HalfWindow(Length, f.k, lo, hi);
    int top = 0, bottom = 0;
    Window(Centre ? f.alongSize / 2 : alongMid, u, lo, hi, Centre, top, bottom);
    const Area area = flat ? EllipseIn(top, acrossMid - u, bottom, acrossMid + u, 10, 10, W - 11, H - 11)
                           : EllipseIn(acrossMid - u, top, acrossMid + u, bottom, 10, 10, W - 11, H - 11);

    FillShape s;
    s.top = top;
    s.bottom = bottom;
    s.area = &area;
    s.clipExtend = true;
    Reach first(top, bottom, f.acrossSize), second(top, bottom, f.acrossSize);
    s.region = r1;
    s.marker = marker1;
    FillRegion(f, Map, flat ? sx1 : sy1, flat ? sy1 : sx1, s, Overlay, first);
    s.region = r2;
    s.marker = marker2;
    FillRegion(f, Map, flat ? sx2 : sy2, flat ? sy2 : sx2, s, Overlay, second);

    ZeroResults(RatioA, RatioB, DeviationA, DeviationB);
    Edge A, B;
    for (int i = 0; i < first.size(); ++i) {
        if (first.hi[i] > 0)
            A.add((top + i) * f.k, first.hi[i], i);
        if (second.lo[i] < second.start)
            B.add((top + i) * f.k, second.lo[i], i);
    }
    const int rows = bottom - top + 1;
    if (2 * A.size() <= rows || 2 * B.size() <= rows || !A.fit() || !B.fit())
        return -1;
    Results res;
    res.ratioA = A.polyline() / A.size();
    res.ratioB = B.polyline() / B.size();
    res.devA = A.deviation() / A.size();
    res.devB = B.deviation() / B.size();
    RatioA = res.ratioA;
    RatioB = res.ratioB;
    DeviationA = res.devA;
    DeviationB = res.devB;
    const double width = WidthBetween(A, B, top, bottom);
    DrawResult(f, Overlay, A, B, top, bottom, width, false, 0, Labels, res);
    return width;
}

} // namespace

QString EdgeLabel(double Ratio, double Deviation)
{
    return plat::FormatFixed(static_cast<long double>(Ratio) * 100, 3, 1) + QStringLiteral("%:") +
           plat::FormatFixed(static_cast<long double>(Deviation) * 2 * 1000 * 25.4L / CurPixelPerInch, 3, 1) +
           QStringLiteral("µm");
}

double MeasureLineAtPoint(const TBitmap &Bitmap, TBitmap &Overlay, TWordMap &LabelMap, int X, int Y, double Length,
                          bool Centre, bool Labels, double &RatioA, double &RatioB, double &DeviationA,
                          double &DeviationB, double &SlopeA, double &SlopeB)
{
    return MeasureOneRegion(false, Bitmap, Overlay, LabelMap, X, Y, Length, Centre, Labels, RatioA, RatioB,
                            DeviationA, DeviationB, &SlopeA, &SlopeB);
}

double MeasureLineAtPointRetry(const TBitmap &Bitmap, TBitmap &Overlay, TWordMap &LabelMap, int X, int Y,
                               double Length, bool Centre, bool Labels, double &RatioA, double &RatioB,
                               double &DeviationA, double &DeviationB)
{
    return MeasureOneRegion(true, Bitmap, Overlay, LabelMap, X, Y, Length, Centre, Labels, RatioA, RatioB,
                            DeviationA, DeviationB, nullptr, nullptr);
}

double MeasureLineSteep(const TBitmap &Bitmap, TBitmap &Overlay, TWordMap &LabelMap, int X1, int Y1, int X2, int Y2,
                        double Length, bool Centre, bool Labels, double &RatioA, double &RatioB, double &DeviationA,
                        double &DeviationB)
{
    return MeasureTwoRegions(false, Bitmap, Overlay, LabelMap, X1, Y1, X2, Y2, Length, Centre, Labels, RatioA, RatioB,
                             DeviationA, DeviationB);
}

double MeasureLineFlat(const TBitmap &Bitmap, TBitmap &Overlay, TWordMap &LabelMap, int X1, int Y1, int X2, int Y2,
                       double Length, bool Centre, bool Labels, double &RatioA, double &RatioB, double &DeviationA,
                       double &DeviationB)
{
    return MeasureTwoRegions(true, Bitmap, Overlay, LabelMap, X1, Y1, X2, Y2, Length, Centre, Labels, RatioA, RatioB,
                             DeviationA, DeviationB);
}

double MeasureLineBetween(const TBitmap &Bitmap, TBitmap &Overlay, TWordMap &LabelMap, int X1, int Y1, int X2,
                          int Y2, double Length, bool Centre, bool Labels, double &RatioA, double &RatioB,
                          double &DeviationA, double &DeviationB)
{
    if (std::abs(X2 - X1) > std::abs(Y2 - Y1))
        return MeasureLineSteep(Bitmap, Overlay, LabelMap, X1, Y1, X2, Y2, Length, Centre, Labels, RatioA, RatioB,
                                DeviationA, DeviationB);
    return MeasureLineFlat(Bitmap, Overlay, LabelMap, X1, Y1, X2, Y2, Length, Centre, Labels, RatioA, RatioB,
                           DeviationA, DeviationB);
}
