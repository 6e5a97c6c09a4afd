/*
 * Measures one dot of a 3-D view image. A 200 x 200 crop around the click is copied, and the top
 * circle is found in one of three ways: from the drag distance, from a flood-filled bright region,
 * or from colour steps along short rays for a dark top. The first-depth circle comes from edge
 * searches on arcs, and the two deeper circles from tracking both flanks down a binarised crop.
 * All circles go into the shared DotShapeCircles entries 0..3, which DepthCirclesDrawable and
 * DrawDotShape read afterwards, so DotShapeAt has to run first. Right-button drags add sorted
 * flank points to LeftFlankPoints or RightFlankPoints.
 */
#include "Analyze_DotShape.h"

#include "Canvas.h"
#include "Myimage_Geometry.h"
#include "Myimage_Hist.h"
#include "Myimage_Point.h"
#include "Runtime.h"
#include "SysUtils.h"
#include "mymath.h"

#include <algorithm>
#include <cmath>

TPointValueList DotShapeCircles;
TPointValueList LeftFlankPoints;
TPointValueList RightFlankPoints;

namespace {

constexpr long double DegToRad = 3.14159265358979323846264338327950288L / 180;
constexpr int CropSize = 200;

// Lv and ColourNumber do not call this, so their callers test the coordinates first.
bool Inside(const TBitmap &b, int x, int y) { return x >= 0 && y >= 0 && x < b.Width() && y < b.Height(); }
int Lv(const TBitmap &b, int x, int y) { return b.ScanLine(y)[3 * x]; }
int Red(const TBitmap &b, TPoint p) { return Inside(b, p.X, p.Y) ? b.ScanLine(p.Y)[3 * p.X + 2] : 0; }
// The pixel as the canvas reports it: blue x 65536 + green x 256 + red.
int ColourNumber(const TBitmap &b, TPoint p)
{
    const uint8_t *q = b.ScanLine(p.Y) + 3 * p.X;
    // Example: bytes 1, 2, 3 give 65536 + 512 + 3 = 66051, so byte 0 outweighs the other two in
    // any step.
    return q[0] * 65536 + q[1] * 256 + q[2];
}

// Centre and horizontal radius; the drawn vertical half-axis is Compress3D times r.
struct Circle {
    TPoint c;
    double r = 0;
};
// Reads entry i without looking at Count, so it can return an entry left over from an earlier
// measurement.
Circle Entry(int i) { return Circle{DotShapeCircles.Points[i], DotShapeCircles.Values[i]}; }
void SetEntry(int i, TPoint c, double r)
{
    DotShapeCircles.Points[i] = c;
    DotShapeCircles.Values[i] = r;
}

// The working binary image of a depth step: the left part (columns before
// `split`) binarised at the left flank's level, the rest at the right's.
TBitmap CombinedBinary(const TBitmap &B, int levelA, int levelB, int split)
{
    TBitmap left = B, right = B;
    BinarizeImage(B, left, levelA);
    BinarizeImage(B, right, levelB);
    // With a width of 200, a split of 250 becomes 200 and nothing is copied, so the whole image
    // stays at levelA; a split of -5 becomes 0, so the whole image takes levelB.
    split = std::clamp(split, 0, B.Width());
    for (int y = 0; y < B.Height(); ++y)
        std::copy_n(right.ScanLine(y) + 3 * split, 3 * (B.Width() - split), left.ScanLine(y) + 3 * split);
    return left;
}

// Tracks both flanks of `above` down by `rows` and decides the next circle;
// False when neither side could be tracked.
bool NextDepthCircle(TCanvas &cv, const TBitmap &binary, const TBitmap &B, int entry, double dz, double factor,
                     int &levelA, int &levelB)
{
    const Circle above = Entry(entry - 1);
    // The new centre lies dz rows below the centre above, rounded to a whole row.
    const int endRow = plat::RoundInt(above.c.Y + static_cast<long double>(dz));
    TPoint EL, ER;
    int nL = 0, nR = 0, lA = 0, lB = 0;
    // Each side starts on the previous circle's edge. A failed track zeroes that side's count and
    // level, so the other side decides alone.
    if (!TrackFlankEdge(cv, binary, B, plat::RoundInt(above.c.X - above.r), above.c.Y, endRow, -1, lA, nL, EL))
        nL = lA = 0;
    if (!TrackFlankEdge(cv, binary, B, plat::RoundInt(above.c.X + above.r), above.c.Y, endRow, 1, lB, nR, ER))
        nR = lB = 0;
    levelA = lA;
    levelB = lB;
    // One side wins when its tracked rows exceed factor times the other's. With factor 1.5, nL 9
    // and nR 5 gives 9 > 7.5, so the radius is the left distance only and levelB copies levelA for
    // the next binarisation. With nL 6 and nR 5, both sides are used: the midpoint becomes the
    // centre and half the span the radius.
    if (nL > factor * nR) {
        SetEntry(entry, TPoint{above.c.X, endRow}, std::abs(above.c.X - EL.X));
        levelB = levelA;
    } else if (nR > factor * nL) {
        SetEntry(entry, TPoint{above.c.X, endRow}, std::abs(above.c.X - ER.X));
        levelA = levelB;
    } else if (nL > 0 && nR > 0) {
        SetEntry(entry, TPoint{plat::RoundInt((EL.X + ER.X) / 2.0L), endRow}, std::abs(ER.X - EL.X) / 2.0);
    } else {
        return false;
    }
    // Count grows only on success; on false the entry may still have been left unchanged and the
    // count stays as it was.
    DotShapeCircles.Count = entry + 1;
    return true;
}

// The lower half of the ellipse in the box, from its left to its right end.
void LowerArc(TCanvas &cv, int l, int t, int r, int b)
{
    const long double cx = (l + r) / 2.0L, cy = (t + b) / 2.0L, a = (r - l) / 2.0L, h = (b - t) / 2.0L;
    cv.MoveTo(l, plat::RoundInt(cy));
    // Starts at 179 degrees, next to the left end, and ends at 0 degrees, the right end. The
    // positive sine puts every point at or below the centre row in screen coordinates.
    for (int deg = 179; deg >= 0; --deg) {
        const long double th = deg * DegToRad;
        cv.LineTo(plat::RoundInt(cx + a * cosl(th)), plat::RoundInt(cy + h * sinl(th)));
    }
}

} // namespace

double DepthOffset3D(double depth) { return CurPixelPerInch3D / 24.5 * depth * 0.969244397826356; }

double RootStepStrength(int a, int b)
{
    // Example: a = 16, b = 4 gives sqrt 64 - sqrt 16 = 4, squared 16. Squaring drops the step's
    // direction.
    const double d = std::sqrt(4.0 * a) - std::sqrt(4.0 * b);
    return d * d;
}

int StrongestEdgeInRow(const TBitmap &Bitmap, int X0, int X1, int Dir, int &Strength, int Row)
{
    // A column counts only if it, its neighbour in direction Dir and the neighbour's pixel in the
    // row above are all inside. Row 0 therefore never yields a candidate.
    auto v = [&](int x, double &out) {
        if (!Inside(Bitmap, x, Row) || !Inside(Bitmap, x + Dir, Row) || !Inside(Bitmap, x + Dir, Row - 1))
            return false;
        const int g = Lv(Bitmap, x, Row);
        out = std::max(RootStepStrength(Lv(Bitmap, x + Dir, Row), g), RootStepStrength(Lv(Bitmap, x + Dir, Row - 1), g));
        return true;
    };
    double s = 0;
    // The seed is X0's own strength, and the comparison is strict, so ties keep the earliest
    // column. If no column is readable, the result is X0 with strength 0.
    Strength = v(X0, s) ? plat::RoundInt(s) : 0;
    int result = X0;
    for (int x = X0; x <= X1; ++x)
        if (v(x, s) && s > Strength) {
            Strength = plat::RoundInt(s);
            result = x;
        }
    return result;
}

void StrongestEdgeOnArc(TCanvas &, const TBitmap &Bitmap, int X, int Row, int AngleFrom, int AngleTo, int HalfWidth,
                        double XRadius, double YRadius, int &Strength, TPoint &Point)
{
    Strength = 0;
    // Returned unchanged when no sample beats strength 0.
    TPoint best{plat::RoundInt(X - static_cast<long double>(XRadius)), Row};
    const int dir = XRadius < 0 ? -1 : 1;
    for (int th = AngleFrom; th <= AngleTo; ++th) {
        // Example: XRadius -20, YRadius 20, 5 degrees gives u = X - 19.92, rounded to X - 20, and
        // w = Row + 20 x 0.6057 x 0.0872, about Row + 1.
        const int u = plat::RoundInt(XRadius * cosl(th * DegToRad) + X);
        const int w = plat::RoundInt(YRadius * Compress3D * sinl(th * DegToRad) + Row);
        int s = 0;
        const int x = StrongestEdgeInRow(Bitmap, u - HalfWidth, u + HalfWidth, dir, s, w);
        if (s > Strength) {
            Strength = s;
            best = TPoint{x, w};
        }
    }
    Point = best;
}

void StrongestStepOnRay(const TBitmap &Bitmap, int X, int Y, int Start, int End, int Angle, int Sign, int &Strength,
                        TPoint &Point)
{
    Strength = 0;
    Point = TPoint{-1, -1};
    const long double th = Angle * DegToRad;
    // Sample k of the ray; its vertical component is compressed like the 3-D view.
    auto at = [&](int k) { return TPoint{plat::RoundInt(X + k * cosl(th)), plat::RoundInt(Y + k * Compress3D * sinl(th))}; };
    for (int k = Start; k < End; ++k) {
        const TPoint p = at(k), q = at(k + 1);
        if (!Inside(Bitmap, p.X, p.Y) || !Inside(Bitmap, q.X, q.Y))
            continue;
        // Only a positive signed step can replace the result, so Point stays (-1, -1) when every
        // step has the wrong sign.
        const int step = Sign * (ColourNumber(Bitmap, q) - ColourNumber(Bitmap, p));
        if (step > Strength) {
            Strength = step;
            Point = p;
        }
    }
}

void AddProfilePoint(TPointValueList &List, TPoint Point, int Sign, double Value)
{
    // A list holding 32 entries, or one with a negative count, is left unchanged.
    if (List.Count >= 32 || List.Count < 0)
        return;
    int i = List.Count;
    List.Points[i] = Point;
    List.Values[i] = Value;
    // Moves the new entry down while it sorts before its predecessor. With Sign 1 and values 3, 7,
    // adding 5 swaps once, giving 3, 5, 7; Sign -1 sorts descending.
    while (i > 0 && Sign * List.Values[i] < Sign * List.Values[i - 1]) {
        std::swap(List.Points[i], List.Points[i - 1]);
        std::swap(List.Values[i], List.Values[i - 1]);
        --i;
    }
    ++List.Count;
}

void ProfileAtRightButton(TCanvas &Canvas, const TBitmap &Bitmap, int X1, int Row, int X2, int Sign)
{
    const int d = std::abs(X2 - X1);
    const bool toLeft = X1 > X2;
    TPointValueList &list = toLeft ? LeftFlankPoints : RightFlankPoints;
    int s = 0;
    TPoint P;
    // With YRadius 0, every sample lies on Row, and the -15..15 degree fan only shifts the column
    // by the cosine. For d = 40, the centres span X1 + 39 to X1 + 40, each searched 6 columns
    // either way.
    StrongestEdgeOnArc(Canvas, Bitmap, X1, Row, -15, 15, 6, toLeft ? -d : d, 0, s, P);
    // Strength 20 or less falls back to the drag end itself. Either way the row is the sort value.
    if (s > 20)
        AddProfilePoint(list, P, Sign, P.Y);
    else
        AddProfilePoint(list, TPoint{X2, Row}, Sign, Row);
}

void FindDepthCircle(TCanvas &Canvas, const TBitmap &Bitmap, const TBitmap &Grey, int X, int Y, int R, int Z,
                     double &Radius, int &LevelA, int &LevelB, TPoint &Centre)
{
    LevelA = 0;
    LevelB = 0;
    TPoint PL, PR;
    int sL = 0, sR = 0;
    // Both arcs lie on row Y + Z, R columns to the left and to the right, within 5 degrees.
    StrongestEdgeOnArc(Canvas, Bitmap, X, Y + Z, -5, 5, 10, -R, R, sL, PL);
    StrongestEdgeOnArc(Canvas, Bitmap, X, Y + Z, -5, 5, 10, R, R, sR, PR);
    // A side is used alone when the other's strength is under a quarter of it: sL 100 against sR
    // 20 gives 80 < 100, so the left wins.
    if (4 * sR < sL) {
        Centre = TPoint{X, Y + Z};
        Radius = ScaledDistance(PL, Centre, Expand3D);
        LevelA = Red(Grey, PL) + sL / 3;
        LevelB = LevelA;
    } else if (4 * sL < sR) {
        Centre = TPoint{X, Y + Z};
        Radius = ScaledDistance(PR, Centre, Expand3D);
        LevelB = Red(Grey, PR) + sR / 3;
    } else {
        // The integer division truncates the midpoint column.
        Centre = TPoint{(PL.X + PR.X) / 2, Y + Z};
        Radius = ScaledDistance(PL, PR, Expand3D) / 2;
        LevelA = Red(Grey, PL) + sL / 3;
        LevelB = Red(Grey, PR) + sR / 3;
    }
}

bool TrackFlankEdge(TCanvas &Canvas, const TBitmap &Binary, const TBitmap &Grey, int StartX, int StartRow, int EndRow,
                    int Dir, int &Level, int &Tracked, TPoint &EndPoint)
{
    // Starts two columns inward, on the side opposite Dir, from the given edge.
    int x = StartX - 2 * Dir;
    Level = 0;
    Tracked = 0;
    auto readable = [&](int px, int row) {
        return Inside(Binary, px, row) && Inside(Grey, px, row) && Inside(Grey, px - Dir, row);
    };
    bool ok = true;
    for (int row = StartRow; row < EndRow && ok; ++row) {
        // Walks outward over at most four zero (black) pixels per row, marking them green.
        for (int n = 0; n < 4 && readable(x, row) && Lv(Binary, x, row) == 0; ++n) {
            Canvas.SetPixel(x, row, clGreen);
            x += Dir;
        }
        if (!readable(x, row)) {
            ok = false;
            break;
        }
        if (Lv(Binary, x, row) != 0) {
            Canvas.SetPixel(x, row, clYellow);
            // Weights the inward neighbour twice: grey 90 here and 120 inward gives (90 + 240) / 3
            // = 110.
            Level += (Lv(Grey, x, row) + 2 * Lv(Grey, x - Dir, row)) / 3;
            ++Tracked;
            // After an edge pixel the next row starts one column inward; after four black steps
            // without one, it moves two columns inward.
            x -= Dir;
        } else {
            x -= 2 * Dir;
        }
    }
    if (Tracked > 0)
        Level /= Tracked;
    // The end row is EndRow even when tracking stopped early.
    EndPoint = TPoint{x, EndRow};
    return ok;
}

bool DotShapeAt(TCanvas &Canvas, const TBitmap &Bitmap, TBitmap &Crop, int X, int Y, int DragX, bool Draw)
{
    // Resetting first means every early false return leaves the list empty or partly filled.
    DotShapeCircles.Count = 0;
    const int d = std::abs(DragX - X);
    if (d >= 100)
        return false;

    // The crop window, kept two pixels inside the image.
    int left = std::max(X - 100, 2), top = std::max(Y - 50, 2);
    // When X is at least 102 and Y at least 52, the click lands at crop pixel (100, 50), which the
    // code below uses as the click.
    TBitmap B(CropSize, CropSize);
    for (int y = 0; y < CropSize - 1; ++y) {
        const int sy = top + y;
        if (sy < 0 || sy >= Bitmap.Height())
            continue;
        const int x0 = std::max(left, 0), x1 = std::min(left + CropSize - 1, Bitmap.Width());
        if (x1 > x0)
            std::copy_n(Bitmap.ScanLine(sy) + 3 * x0, 3 * (x1 - x0), B.ScanLine(y) + 3 * (x0 - left));
    }
    // Crop holds the plain crop; the flood fill below marks it, and it is restored from B
    // afterwards.
    Crop.Assign(B);
    Canvas.Brush.Style = bsClear;
    Canvas.Pen.Color = clRed;
    Canvas.Pen.Mode = pmCopy;
    Canvas.Draw(0, 0, B);

    // The top circle.
    if (d >= 5) {
        SetEntry(0, TPoint{100, 50}, d);
        DotShapeCircles.Count = 1;
    } else if ((Lv(B, 99, 50) + Lv(B, 100, 50) + Lv(B, 101, 50)) / 3 > 128) {
        // A bright top: the region of levels T..255 around the click.
        // A histogram of its own: the tile records belong to the page's threshold map.
        const TRect r = Rect(50, 20, 150, 90);
        THist top;
        CalcHist(Crop, top, r, 0, 256);
        int fraction = 0, T = 0, dark = 0, bright = 0;
        HistThreshold(top, 255, fraction, T, dark, bright, 0);
        TPoint centroid;
        int count = 0;
        FloodFillRangeCentroid(Crop, 100, 50, 255, T, 255, r, centroid, count);
        Crop.Assign(B);
        // Inverts the area formula: 761 filled pixels / 1.9027 is about 400, which gives a radius
        // of 20.
        SetEntry(0, centroid, std::sqrt(count / AreaFactor3D));
    } else {
        // A dark top: the strongest steps above and beside the click.
        TPoint P1{-1, -1}, P2{-1, -1}, p;
        int s1 = 0, s2 = 0, s = 0;
        for (int i = -6; i <= 0; ++i) {
            // The angles are -88..-70 and -116..-98 degrees, that is, up and slightly right, and
            // up and slightly left, sampled 1..14 steps out.
            StrongestStepOnRay(B, 100, 50, 1, 15, 3 * i - 70, 1, s, p);
            if (s > s1) {
                s1 = s;
                P1 = p;
            }
            StrongestStepOnRay(B, 100, 50, 1, 15, 3 * i - 98, 1, s, p);
            if (s > s2) {
                s2 = s;
                P2 = p;
            }
        }
        Canvas.SetPixel(P1.X, P1.Y, clLime);
        Canvas.SetPixel(P2.X, P2.Y, clLime);
        // As with the circles, one side is used when the other is under a quarter of its strength;
        // otherwise the average row is used.
        const int row = 4 * s2 < s1 ? P1.Y : 4 * s1 < s2 ? P2.Y : plat::RoundInt((P1.Y + P2.Y) / 2.0L);
        P1 = P2 = TPoint{-1, -1};
        s1 = s2 = 0;
        for (int i = 5; i <= 10; ++i) {
            // Horizontal rays to the right (0 degrees) and left (180 degrees), taken 5..10 rows
            // below the found row.
            StrongestStepOnRay(B, 100, row + i, 1, 20, 0, 1, s, p);
            if (s > s1) {
                s1 = s;
                P1 = p;
            }
            StrongestStepOnRay(B, 100, row + i, 1, 20, 180, 1, s, p);
            if (s > s2) {
                s2 = s;
                P2 = p;
            }
        }
        Canvas.SetPixel(P1.X, P1.Y, clLime);
        Canvas.SetPixel(P2.X, P2.Y, clLime);
        // The radius is half the distance to the side found; with both sides, P1.X 120 and P2.X 84
        // give centre 102 and radius 36 / 4 = 9, using integer division.
        if (4 * s2 < s1)
            SetEntry(0, TPoint{100, row}, std::abs(P1.X - 100) / 2);
        else if (4 * s1 < s2)
            SetEntry(0, TPoint{100, row}, std::abs(P2.X - 100) / 2);
        else
            SetEntry(0, TPoint{plat::RoundInt((P1.X + P2.X) / 2.0L), row}, (P1.X - P2.X) / 4);
        DotShapeCircles.Count = 1;
    }

    // The DS10 circle and the two flank levels.
    const double z10 = DepthOffset3D(DS10), z30 = DepthOffset3D(DS30), z60 = DepthOffset3D(DS60);
    const Circle c0 = Entry(0);
    double r1 = 0;
    TPoint c1;
    int levelA = 0, levelB = 0;
    // The search radius and row offset both grow by the first depth's row offset; the crop serves
    // as both the edge image and the grey image.
    FindDepthCircle(Canvas, B, B, c0.c.X, c0.c.Y, plat::RoundInt(c0.r + z10), plat::RoundInt(z10), r1, levelA, levelB,
                    c1);
    SetEntry(1, c1, r1);
    DotShapeCircles.Count = 2;
    if (levelA == 0)
        levelA = levelB;
    if (levelB == 0)
        levelB = levelA;
    // With no level from either side, the level falls back to midway between the whole crop's
    // histogram threshold and its dark value.
    if (levelA == 0 && levelB == 0) {
        THist crop;
        CalcHist(Crop, crop, Rect(0, 0, CropSize, CropSize), 0, 256);
        int fraction = 0, T = 0, dark = 0, bright = 0;
        HistThreshold(crop, 256, fraction, T, dark, bright, 0);
        levelA = levelB = (T + dark) / 2;
    }
    // Returns false with Count at 2.
    if (levelA >= 255 && levelB >= 255)
        return false;

    // The DS30 circle: the top region blackened, then the flanks tracked down.
    TBitmap work = CombinedBinary(B, plat::RoundInt(1.2L * levelA), plat::RoundInt(1.2L * levelB), c1.X);
    for (int row = 60; row <= 160; ++row) {
        TPoint centroid;
        int count = 0;
        FloodFillCentroid(work, 100, row, 0, 0, Rect(50, 60, 150, 120), centroid, count);
    }
    // A false result leaves Count at 2 and draws nothing more.
    if (!NextDepthCircle(Canvas, work, B, 2, z30 - z10, 1.5, levelA, levelB))
        return false;

    // The DS60 circle.
    work = CombinedBinary(B, levelA, levelB, DotShapeCircles.Points[2].X);
    // The result is ignored: a failure leaves Count at 3, and DrawDotShape then skips the fourth
    // circle.
    NextDepthCircle(Canvas, work, B, 3, z60 - z30, 1.3, levelA, levelB);

    if (Draw) {
        DrawDotShape(Canvas, B);
        return true;
    }
    // Without Draw, only the crop is shown and the result is false even after a full measurement.
    Canvas.Draw(0, 0, B);
    return false;
}

bool DepthCirclesDrawable()
{
    // k is microns per pixel: at 2540 pixels per inch it is 10, so a 7-pixel radius is 70 µm and
    // exceeds the 60 µm limit of the first depth.
    const double k = 25400 / CurPixelPerInch3D;
    for (int i = 0; i < 3; ++i)
        if (!(k * Entry(i + 1).r < MaxDepthRadiusMicrons[i]))
            return false;
    return true;
}

void DrawDotShape(TCanvas &Canvas, const TBitmap &Bitmap)
{
    Canvas.Draw(0, 0, Bitmap);
    const double depths[4] = {0, DS10, DS30, DS60};
    if (DepthCirclesDrawable()) {
        Canvas.Pen.Color = clRed;
        Canvas.Font.Color = clRed;
        Canvas.Font.SetHeight(12);
        for (int i = 1; i <= 3; ++i) {
            // The fourth circle is drawn only when the deepest measurement succeeded.
            if (i == 3 && DotShapeCircles.Count != 4)
                break;
            const Circle e = Entry(i);
            const int l = plat::RoundInt(e.c.X - e.r), r = plat::RoundInt(e.c.X + e.r);
            LowerArc(Canvas, l, plat::RoundInt(e.c.Y - Compress3D * e.r), r, plat::RoundInt(e.c.Y + Compress3D * e.r));
            Canvas.MoveTo(r, e.c.Y);
            // A leader line runs to column 170 and is labelled with the depth times 1000, rounded,
            // in µm.
            Canvas.LineTo(170, e.c.Y);
            Canvas.TextOut(170, e.c.Y,
                           plat::FormatFixed(plat::Round(static_cast<long double>(depths[i]) * 1000), 0, 0) +
                               QStringLiteral("µm"));
        }
    }
    // The top is drawn no wider than 0.9 of the first depth's circle; the
    // measured top stays in the list, so a depth spun down and back up draws
    // the same top again.
    Circle top = Entry(0);
    // Example: a first-depth radius of 30 caps a top radius of 35 at 27.
    if (DepthCirclesDrawable() && top.r > 0.9 * Entry(1).r)
        top.r = 0.9 * Entry(1).r;
    Canvas.Brush.Style = bsClear;
    Canvas.Pen.Color = clAqua;
    Canvas.Ellipse(plat::RoundInt(top.c.X - top.r), plat::RoundInt(top.c.Y - Compress3D * top.r),
                   plat::RoundInt(top.c.X + top.r), plat::RoundInt(top.c.Y + Compress3D * top.r));
    if (top.r > 0) {
        Canvas.Font.Color = clAqua;
        Canvas.TextOut(130, 5,
                       plat::FormatFixed(2 * top.r * 25.4L / CurPixelPerInch3D * 1000, 3, 0) + QStringLiteral("µm"));
    }
}

void DrawTileHistogram(TCanvas &Canvas, int TX, int TY, TRect Rect)
{
    // The tile indices must lie in 0..4; anything else throws.
    if (TX < 0 || TY < 0 || TX > 4 || TY > 4)
        throw ERangeError::Failed("tile TX, TY in 0..4");
    const THist &h = TileHists[TX][TY];
    TBitmap inset(258, 105);
    TCanvas &c = inset.Canvas();
    c.Brush.Color = clWhite;
    c.Brush.Style = bsSolid;
    c.Pen.Color = clBlack;
    c.Rectangle(0, 0, 257, 104);
    // An empty tile has no scale: the frame stays without bars.
    if (h.MaxHist > 0) {
        // The tallest bin is 100 pixels above the baseline at row 102: with MaxHist 500, a count
        // of 250 is 50 pixels.
        const long double s = 100.0L / h.MaxHist;
        for (int i = 0; i <= 256; ++i) {
            c.MoveTo(i + 1, 102);
            c.LineTo(i + 1, 102 - plat::RoundInt(h.Hist[i] * s));
        }
    }
    Canvas.StretchDraw(Rect, inset);
    // Converts the threshold from the 258 inset columns to Rect's width: a threshold of 129 in a
    // 516-wide rectangle lands at 258.
    const int u = plat::RoundInt(static_cast<long double>(TileThresholds[TX][TY][0]) * (Rect.Right - Rect.Left) / 258);
    Canvas.Pen.Color = clRed;
    Canvas.MoveTo(Rect.Left + u, Rect.Top);
    Canvas.LineTo(Rect.Left + u, Rect.Bottom);
}
