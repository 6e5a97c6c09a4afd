/*
 * Fits circles to regions of the label map and turns them into hand-made dots of a manual class.
 * CircleAtPoint casts eight rays from a click and CircleBetweenPoints casts them from a drag's
 * middle. Both hand the ray ends to BestCircle, though a small region in CircleAtPoint goes to
 * AverageRays instead. MeasureHoleAt relabels the region's pixels near the fitted circle to a new
 * dot and measures it, or it unlinks a hand-made dot under the click and restores its pixels from
 * the reference map. RecalcClass measures a class again and recomputes its means.
 */
#include "Analyze_Holes.h"

#include "Analyze_Classes.h"
#include "Analyze_Dots.h"
#include "Canvas.h"
#include "Runtime.h"
#include "mymath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Margin around a fitted circle by the dot's colour: bright 5, dark 15.
int Margin(bool dark) { return dark ? 15 : 5; }

// The eight rays: up, up-right, right, down-right, down, down-left, left, up-left.
constexpr std::array<int, 8> RayDX{0, 1, 1, 1, 0, -1, -1, -1};
constexpr std::array<int, 8> RayDY{-1, -1, 0, 1, 1, 1, 0, -1};

// The ray's direction as a unit vector: a diagonal is divided by sqrt 2, so UnitX(1) is about
// 0.707.
long double UnitX(int k) { return RayDX[k] / std::hypot(static_cast<long double>(RayDX[k]), RayDY[k]); }
long double UnitY(int k) { return RayDY[k] / std::hypot(static_cast<long double>(RayDX[k]), RayDY[k]); }

// Column 0 and row 0 count as outside the image.
bool InImage(int x, int y) { return x > 0 && y > 0 && x < ImageWidth && y < ImageHeight; }

// Only the label bits are compared, so an edge flag on a pixel does not end a ray.
bool Carries(const TWordMap &map, int x, int y, int n) { return (map[x][y] & LabelIDMask) == n; }

// len[k] is the last step at which ray k still lay in the region, and end[k] is that pixel. Both
// keep their start values when the first step already leaves the region.
struct Rays {
    std::array<int, 8> len{};
    std::array<TPoint, 8> end{};
};

// The averaged fit of a small dot: the rays shorter than `limit` give the
// mean end point and the mean length when at least six of them do.
double AverageRays(const Rays &rays, int limit, TPoint &Centre)
{
    long double sx = 0, sy = 0, sl = 0;
    int n = 0;
    for (int k = 0; k < 8; ++k)
        if (rays.len[k] < limit) {
            sx += rays.end[k].X;
            sy += rays.end[k].Y;
            sl += rays.len[k];
            ++n;
        }
    // With three rays of 15 or more, only five rays are left, which is too few for a fit, so the
    // radius is 0.
    if (n < 6) {
        Centre = TPoint{0, 0};
        return 0;
    }
    // The centre is the mean of the ray ends, not the start point, and the mean ray length is the
    // radius.
    Centre = TPoint{plat::RoundInt(sx / n), plat::RoundInt(sy / n)};
    return static_cast<double>(sl / n);
}

// Every triple of ray ends gives a candidate circle (y scaled by XYRatio);
// the one that fits the eight ends best wins. Candidates are drawn red, the
// winner with its y scaled back, then fuchsia lines from `from` to the ends.
double BestCircle(TCanvas &cv, const Rays &rays, TPoint from, TPoint &Centre)
{
    std::array<TPoint, 8> p;
    for (int k = 0; k < 8; ++k)
        p[k] = TPoint{rays.end[k].X, plat::RoundInt(static_cast<long double>(rays.end[k].Y) * XYRatio)};
    cv.Pen.Color = clRed;
    cv.Pen.Mode = pmCopy;
    cv.Brush.Style = bsClear;
    bool found = false;
    long double bestErr = 0;
    double bestR = 0;
    TPoint bestC{};
    // Tries all 56 triples of the eight ends.
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j)
            for (int k = j + 1; k < 8; ++k) {
                TPoint c;
                const double r = CircleThrough3Points(p[i], p[j], p[k], c);
                // A radius of 0 is skipped as no circle.
                if (r == 0)
                    continue;
                cv.Ellipse(plat::RoundInt(c.X - r), plat::RoundInt(c.Y - r), plat::RoundInt(c.X + r),
                           plat::RoundInt(c.Y + r));
                // Sum over the ends of sqrt|r^2 - d^2|: zero for ends on the circle.
                long double err = 0;
                for (const TPoint &q : p) {
                    const long double dx = q.X - c.X, dy = q.Y - c.Y;
                    err += sqrtl(fabsl(static_cast<long double>(r) * r - (dx * dx + dy * dy)));
                }
                // A tie keeps the earlier triple.
                if (!found || err < bestErr) {
                    found = true;
                    bestErr = err;
                    bestR = r;
                    bestC = c;
                }
            }
    // All triples gave radius 0, for example when every end still lies at the start point.
    if (!found) {
        Centre = TPoint{0, 0};
        return 0;
    }
    bestC.Y = plat::RoundInt(bestC.Y / static_cast<long double>(XYRatio));
    cv.Ellipse(plat::RoundInt(bestC.X - bestR), plat::RoundInt(bestC.Y - bestR / XYRatio),
               plat::RoundInt(bestC.X + bestR), plat::RoundInt(bestC.Y + bestR / XYRatio));
    cv.Pen.Color = clFuchsia;
    for (const TPoint &e : rays.end) {
        cv.MoveTo(from.X, from.Y);
        cv.LineTo(e.X, e.Y);
    }
    Centre = bestC;
    return bestR;
}

// Restores each pixel of the rectangle that carries label `from` to its value in restore. The
// rectangle is clipped to the image, with right and bottom inclusive. This undoes the cut-out of a
// hand-made dot.
void RelabelRect(TWordMap &map, const TRect &r, int from, const TWordMap *restore)
{
    for (int x = std::max(r.Left, 0); x <= std::min(r.Right, ImageWidth - 1); ++x)
        for (int y = std::max(r.Top, 0); y <= std::min(r.Bottom, ImageHeight - 1); ++y)
            if (Carries(map, x, y, from))
                map[x][y] = (*restore)[x][y];
}

} // namespace

// NextDotID is incremented first, so the new ID is one past the old counter. Outrect's right and
// bottom are one past x1 and y1.
PDot NewRectDot(int x0, int x1, int y0, int y1, double radius, bool dark)
{
    PDot d = dotpool::Alloc();
    d->ID = ++NextDotID;
    d->radius = radius;
    d->Outrect = TRect{x0, y0, x1 + 1, y1 + 1};
    d->swp = TPoint{(x0 + x1) / 2, (y0 + y1) / 2};
    d->isblack = dark;
    d->closed = true;
    d->changed = false;
    d->border = x0 == 1 || y0 == 1 || x1 == 1278;
    return d;
}

// The rounded area goes into both area and fsize. closed stays false, so RecalcClass keeps these
// values instead of measuring again.
PDot NewCircleDot(TPoint centre, bool dark, double radius, double area)
{
    PDot d = dotpool::Alloc();
    d->ID = ++NextDotID;
    d->area = d->fsize = plat::RoundInt(area);
    d->radius = radius;
    d->Outrect = TRect{plat::RoundInt(centre.X - radius), plat::RoundInt(centre.Y - radius),
                       plat::RoundInt(centre.X + radius), plat::RoundInt(centre.Y + radius)};
    d->swp = centre;
    d->isblack = dark;
    d->closed = false;
    d->changed = false;
    const TRect &o = d->Outrect;
    // A circle reaching column or row 1, column 1278 or row 1022 (ImageWidth - 2,
    // ImageHeight - 2) touches the border.
    d->border = !(o.Left > 1 && o.Top > 1 && o.Right < ImageWidth - 2 && o.Bottom < ImageHeight - 2);
    return d;
}

double CircleAtPoint(TCanvas &Canvas, const TWordMap &Map, int X, int Y, TPoint &Centre)
{
    Centre = TPoint{0, 0};
    if (!InImage(X, Y))
        return 0;
    // The rays follow the label of the clicked pixel, its edge flag ignored.
    const int n = Map[X][Y] & LabelIDMask;
    Rays rays;
    rays.end.fill(TPoint{X, Y});
    std::array<bool, 8> going;
    going.fill(true);
    // Each step moves every running ray one pixel further. A ray stops for good at its first pixel
    // outside the image or the region, and the loop ends once no ray moved, or after 1023 steps.
    for (int s = 1; s < 1024; ++s) {
        bool any = false;
        for (int k = 0; k < 8; ++k) {
            if (!going[k])
                continue;
            const int x = X + s * RayDX[k], y = Y + s * RayDY[k];
            going[k] = InImage(x, y) && Carries(Map, x, y, n);
            if (going[k]) {
                rays.len[k] = s;
                rays.end[k] = TPoint{x, y};
                any = true;
            }
        }
        if (!any)
            break;
    }
    // Three or more rays shorter than 5 mark a small or narrow region. The averaged fit then uses
    // only the rays shorter than 15.
    if (std::count_if(rays.len.begin(), rays.len.end(), [](int l) { return l < 5; }) >= 3)
        return AverageRays(rays, 15, Centre);
    return BestCircle(Canvas, rays, TPoint{X, Y}, Centre);
}

double CircleBetweenPoints(TCanvas &Canvas, const TWordMap &Map, int X, int Y, int X2, int Y2, TPoint &Centre)
{
    Centre = TPoint{0, 0};
    if (!InImage(X, Y) || !InImage(X2, Y2))
        return 0;
    const int n = Map[X][Y] & LabelIDMask;
    // A drag from (100,100) to (140,130) gives M = (120,115) and a half length g of 25.
    const TPoint M{(X + X2) / 2, (Y + Y2) / 2};
    const int g = plat::RoundInt(PointDistance(X, Y, X2, Y2) / 2);
    Rays rays;
    // Each ray starts at length g without checking the pixels up to it. It grows only while the
    // pixel at step j carries the region, and its end stays at M until then.
    rays.len.fill(g);
    rays.end.fill(M);
    std::array<bool, 8> moved{};
    for (int k = 0; k < 8; ++k) {
        // Bounded by the image as well, so a ray never leaves the map.
        for (int j = g + 1; j < 1280 && j < M.X && j < M.Y; ++j) {
            const int x = M.X + j * RayDX[k], y = M.Y + j * RayDY[k];
            if (!InImage(x, y) || !Carries(Map, x, y, n))
                break;
            rays.len[k] = j;
            rays.end[k] = TPoint{x, y};
            moved[k] = true;
        }
    }
    const int nMoved = static_cast<int>(std::count(moved.begin(), moved.end(), true));
    // When no ray got past g, the drag's midpoint and half length are the circle.
    if (nMoved == 0) {
        Centre = M;
        return g;
    }
    // A ray that did not move takes the mean length of the moved rays along its own direction:
    // moved lengths 30 and 34 give 32, so BestCircle gets eight ends.
    if (nMoved < 8) {
        long double mean = 0;
        for (int k = 0; k < 8; ++k)
            if (moved[k])
                mean += rays.len[k];
        mean /= nMoved;
        for (int k = 0; k < 8; ++k)
            if (!moved[k]) {
                rays.len[k] = plat::RoundInt(mean);
                rays.end[k] = TPoint{M.X + plat::RoundInt(mean * UnitX(k)), M.Y + plat::RoundInt(mean * UnitY(k))};
            }
    }
    return BestCircle(Canvas, rays, M, Centre);
}

PSortedDotList MeasureHoleAt(TCanvas &Canvas, PSortedDotList cls, const TBitmap &Bitmap, const TWordMap &RefMap,
                             TWordMap &WorkMap, int X, int Y, int X2, int Y2, int Level, int Channel, bool Thin)
{
    if (!InImage(X, Y))
        return cls;
    // A label that differs from the reference was written by an earlier call, so a click there
    // removes that dot.
    const bool handMade = WorkMap[X][Y] != RefMap[X][Y];
    const int n = WorkMap[X][Y] & LabelIDMask;
    PDot D = handMade ? nullptr : FindDotByID(AllDots, n);
    // The rectangle case takes its size from the detected dot; without one
    // there is nothing to measure.
    if (!handMade && X2 < 0 && Y2 < 0 && !D)
        return cls;
    if (!cls)
        cls = NewDotClass(false);

    if (handMade) {
        PDotList prev = nullptr;
        // Finds the first entry whose dot carries the clicked label and restores its pixels from
        // RefMap. It then unlinks the entry from the head or after prev, frees the dot and the
        // list item, and decrements Count.
        for (PDotList m = cls->dots; m; prev = m, m = m->next) {
            if (!m->dots || m->dots->ID != n)
                continue;
            RelabelRect(WorkMap, m->dots->Outrect, n, &RefMap);
            (prev ? prev->next : cls->dots) = m->next;
            dotpool::Free(m->dots);
            delete m;
            --cls->Count;
            break;
        }
        return cls;
    }

    const bool dark = D ? D->isblack : false;
    cls->isBlack = dark;
    double r = 0;
    TPoint c;
    // For a plain click the radius is half the diagonal of the detected dot's rectangle: a 30 by
    // 40 rectangle gives 25, centred on its middle.
    if (X2 < 0 && Y2 < 0) {
        const TRect &o = D->Outrect;
        r = std::hypot(static_cast<double>(o.Right - o.Left), static_cast<double>(o.Bottom - o.Top)) / 2;
        c = TPoint{(o.Left + o.Right) / 2, (o.Top + o.Bottom) / 2};
    } else if (PointDistance(X, Y, X2, Y2) < 10) {
        r = CircleAtPoint(Canvas, WorkMap, X, Y, c);
    } else {
        r = CircleBetweenPoints(Canvas, WorkMap, X, Y, X2, Y2, c);
    }
    if (r <= 0)
        return cls;

    // For r below 75 the cut-out margin is the colour's margin plus 3, which is 8 bright or 18
    // dark; otherwise it is 1.25 r. So r = 20 bright gives e = 28, and r = 80 gives e = 180.
    const double m = r < 75 ? Margin(dark) + 3 : 1.25 * r;
    const int e = plat::RoundInt(r + m);
    // The rectangle is clamped to columns 1..1278 and rows 1..1022.
    const int x0 = std::max(1, c.X - e), x1 = std::min(1278, c.X + e);
    const int y0 = std::max(1, c.Y - e), y1 = std::min(1022, c.Y + e);
    PDot H = NewRectDot(x0, x1, y0, y1, r, dark);
    // A pixel of the region takes the new ID when its distance from the centre, scaled by XYRatio,
    // is below r plus the colour's margin. The pixel keeps its edge flag: edge pixels count into
    // edgelen, all others into area.
    const double reach = Margin(dark) + r;
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y) {
            uint16_t &w = WorkMap[x][y];
            if ((w & LabelIDMask) != n || ScaledDistance(TPoint{x, y}, c, XYRatio) >= reach)
                continue;
            w = static_cast<uint16_t>((w & LabelEdgeMask) | (H->ID & LabelIDMask));
            if (w & LabelEdgeMask)
                ++H->edgelen;
            else
                ++H->area;
        }
    int size = 0, edge = 0;
    MeasureDot(H, Bitmap, WorkMap, Level, Channel, size, edge);
    // With Thin the outline is taken off twice, so size 500 with edge 60 gives fsize 380.
    H->fsize = Thin ? size - 2 * edge : size;
    H->fedge = edge;
    // The new dot is put at the head of the class list.
    cls->dots = NewDotListItem(H, cls->dots);
    ++cls->Count;
    return cls;
}

bool DarkerThanThresholds(const TBitmap &Bitmap, TRect Rect, int Channel)
{
    const int x0 = std::max(Rect.Left, 0), y0 = std::max(Rect.Top, 0);
    const int x1 = std::min({Rect.Right, Bitmap.Width(), ImageWidth});
    const int y1 = std::min({Rect.Bottom, Bitmap.Height(), ImageHeight});
    // A channel outside 0..2 falls back to byte 0, and each pixel takes three bytes of the scan
    // line.
    const int c = (Channel >= 0 && Channel <= 2) ? Channel : 0;
    int64_t pixels = 0, thresholds = 0;
    for (int y = y0; y < y1; ++y) {
        const uint8_t *row = Bitmap.ScanLine(y);
        for (int x = x0; x < x1; ++x) {
            pixels += row[3 * x + c];
            thresholds += ThresholdMap[x][y];
        }
    }
    // Both sums cover the same pixels, so this compares the mean pixel value with the mean
    // threshold. An empty rectangle gives 0 < 0, which is false.
    return pixels < thresholds;
}

PSortedDotList CircleDotToClass(PSortedDotList cls, TPoint centre, double radius, double area)
{
    if (!cls)
        cls = NewDotClass(false);
    // A circle dot placed here is always dark.
    cls->dots = NewDotListItem(NewCircleDot(centre, true, radius, area), cls->dots);
    ++cls->Count;
    return cls;
}

PSortedDotList RecalcClass(PSortedDotList cls, const TBitmap &Bitmap, TWordMap &Map, int Level, int Channel,
                           bool Thin)
{
    if (!cls)
        return cls;
    int64_t sumSize = 0, sumEdge = 0, sumInner = 0;
    int n = 0;
    for (PDotList m = cls->dots; m; m = m->next) {
        PDot d = m->dots;
        if (!d)
            continue;
        // Only closed dots, the rectangle dots from MeasureHoleAt, are measured again. Inner dots
        // are looked up before each measurement.
        if (d->closed) {
            FindInnerDots(AllDots, d, Map);
            MeasureDot(d, Bitmap, Map, Level, Channel, d->fsize, d->fedge);
            // The rule the click measured the dot by: without the outline on a surface.
            if (Thin)
                d->fsize -= 2 * d->fedge;
        }
        sumSize += d->fsize;
        sumEdge += d->fedge;
        sumInner += d->iarea;
        ++n;
    }
    // Means are taken only for two or more dots. One dot's values pass through as they are, and an
    // empty class gets zeros.
    if (n >= 2) {
        sumSize /= n;
        sumEdge /= n;
        sumInner /= n;
    }
    cls->area = static_cast<int>(sumSize);
    cls->edgelen = static_cast<int>(sumEdge);
    cls->iarea = static_cast<uint32_t>(sumInner);
    // Neighbours are found before the screen period and angle are computed from the class's dots.
    FindNeighbours(cls);
    cls->distance = ScreenPeriodAndAngle(cls->dots, cls->alpha);
    return cls;
}
