#include "UnderCut.h"

#include "Analyze_Model.h"
#include "Analyze_Overlays.h"
#include "Myimage_Filters.h"
#include "Myimage_Hist.h"
#include "Myimage_Point.h"
#include "Myimage_Texture.h"
#include "Runtime.h"
#include "SysUtils.h"
#include "mymath.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace dotshape {

namespace {

constexpr int BandRows = UnderCutBandRows;
// The surface search at the ends reads these rows of the band.
constexpr int SurfaceRowFrom = 10, SurfaceRowTo = 175;
// The row window of an edge step: three rows above against three below.
constexpr int StepReach = 3;
// How far around the fitted line the refined edge is searched, and the
// highest the line may lie there.
constexpr int RefineReach = 15, RefineTopRow = 30;
// An edge counts only below the line less this many rows.
constexpr int AboveLine = 5;
// Half the moving mean's width, the columns skipped at a stretch's start and
// at the bounds, and the columns a stretch needs beyond this many to count.
constexpr int MeanReach = 5, StretchSkip = 5, StretchMinColumns = 30;

// Byte 0 at (x, y); a position outside the bitmap is a range error, raised before reading.
int Px(const TBitmap &b, int x, int y)
{
    if (x < 0 || y < 0 || x >= b.Width() || y >= b.Height())
        throw ERangeError::Failed("undercut pixel inside the bitmap");
    return b.ScanLine(y)[3 * x];
}

// Brightness of the three rows above row r minus the three below (rows shifted by dy).
int EdgeStep(const TBitmap &b, int x, int r, int dy)
{
    return (Px(b, x, r + dy - 3) + Px(b, x, r + dy - 2) + Px(b, x, r + dy - 1)) -
           (Px(b, x, r + dy + 1) + Px(b, x, r + dy + 2) + Px(b, x, r + dy + 3));
}

struct Line {
    long double m = 0, t = 0;
    long double operator()(int x) const { return m * x + t; }
    void Fit(const std::vector<double> &xs, const std::vector<double> &ys)
    {
        LinearRegression(m, t, xs, ys, int(xs.size()));
    }
};

// The columns of the two end zones [from1, to1] and [from2, to2], left first.
void BothEnds(int from1, int to1, int from2, int to2, const std::function<void(int)> &f)
{
    for (int x = from1; x <= to1; ++x)
        f(x);
    for (int x = from2; x <= to2; ++x)
        f(x);
}

// The line through the edge rows found in the two end zones.
void FitEdgePoints(Line &L, const std::vector<int> &E, int from1, int to1, int from2, int to2)
{
    std::vector<double> xs, ys;
    BothEnds(from1, to1, from2, to2, [&](int x) {
        if (E[x] != 0) {
            xs.push_back(x);
            ys.push_back(E[x]);
        }
    });
    L.Fit(xs, ys);
}

// The profile's bounds: from either end of the profile inwards while the
// profile lies above the offset level.
void ProfileBounds(const TUnderCutColumns &c, const std::vector<int> &P, const Line &L, double h, int &a, int &b)
{
    a = c.ProfileFrom;
    while (a < c.InnerLeft && P[a] < L(a) + h)
        ++a;
    b = c.ProfileTo;
    while (b > c.InnerRight && P[b] < L(b) + h)
        --b;
}

// One pass of the 11-column moving mean over columns from..to.
void MovingMean(std::vector<int> &P, int from, int to)
{
    const std::vector<int> C = P;
    const int last = int(P.size()) - 1;
    for (int x = std::max(from, MeanReach); x <= std::min(to, last - MeanReach); ++x) {
        long double s = 0;
        for (int k = -MeanReach; k <= MeanReach; ++k)
            s += C[x + k];
        P[x] = plat::RoundInt(s / (2 * MeanReach + 1));
    }
}

// The band, contrast-raised, levelled, smoothed and with its dark flanks widened.
TBitmap PreparedBand(const TBitmap &I, int y1)
{
    const int width = I.Width();
    TBitmap W(width, BandRows), A(width, BandRows);
    for (int y = 0; y < BandRows; ++y)
        std::copy_n(I.ScanLine(y1 + y), 3 * width, W.ScanLine(y));
    PowerCurve(W);
    LocalLevelImage(W, A, 4, 7);
    Smooth5x5(A, W);
    MinFilter3x3(W, A);
    Smooth5x5(A, W);
    return W;
}

int Threshold(int x, int y)
{
    if (x < 0 || y < 0 || x >= WordMapWidth || y >= WordMapHeight)
        throw ERangeError::Failed("undercut column and row inside the threshold map");
    return ThresholdMap[x][y];
}

// The surface line from the first dark row under the local threshold in the
// end zones, five rounds each starting below the last line. When the first
// round finds too few points, the end zones of W are made black and white by
// each end's undercut threshold instead, and the next rounds search those.
Line SurfaceFromEnds(const TUnderCutColumns &c, TBitmap &W, const TBitmap &I, int y1)
{
    Line L;
    std::vector<int> E(c.Last + 1, 0);
    for (int round = 0; round < 5; ++round) {
        std::fill(E.begin(), E.end(), 0);
        for (int y = SurfaceRowFrom; y <= SurfaceRowTo; ++y)
            BothEnds(c.EndFrom, c.EndTo, c.FarFrom, c.FarTo, [&](int x) {
                if (y > L(x) - AboveLine && E[x] == 0 && Px(W, x, y) < Threshold(x, y))
                    E[x] = y;
            });
        int points = 0;
        BothEnds(c.EndFrom, c.EndTo, c.FarFrom, c.FarTo, [&](int x) { points += E[x] != 0; });
        if (round == 0 && points < 20) {
            THist H;
            int d = 0, b = 0;
            CalcHist(I, H, Rect(c.EndFrom, y1 + 10, c.SplitLeft, y1 + 185), 0, 255);
            const int TL = UndercutThreshold(H, d, b);
            CalcHist(I, H, Rect(c.SplitRight, y1 + 10, c.EdgeFarTo, y1 + 185), 0, 255);
            const int TR = UndercutThreshold(H, d, b);
            for (int y = SurfaceRowFrom; y <= SurfaceRowTo; ++y) {
                uint8_t *row = W.ScanLine(y);
                BothEnds(0, c.SplitLeft, c.SplitRight, c.Last, [&](int x) {
                    const uint8_t v = Px(I, x, y + y1) < (x <= c.SplitLeft ? TL : TR) ? 255 : 0;
                    row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
                });
            }
        } else {
            FitEdgePoints(L, E, c.EndFrom, c.EndTo, c.FarFrom, c.FarTo);
        }
    }
    return L;
}

// The surface line refitted through the strongest bright-to-dark step near
// the first line in each end column; returns those edge rows, which the flank
// edge keeps where it has them. Every row window is checked before any is read.
std::vector<int> RefineSurface(const TUnderCutColumns &c, const TBitmap &W, Line &L)
{
    std::vector<int> E(c.Last + 1, 0), J(c.Last + 1, 0);
    BothEnds(c.EndFrom, c.RefineTo, c.FarFrom, c.EdgeFarTo, [&](int x) {
        J[x] = std::max(RefineTopRow, plat::RoundInt(L(x)));
        if (J[x] + RefineReach + StepReach >= BandRows)
            throw ERangeError::Failed("surface line inside the band at the edge columns");
    });
    int prev = 0;
    BothEnds(c.EndFrom, c.RefineTo, c.FarFrom, c.EdgeFarTo, [&](int x) {
        int best = 0, row = prev;
        for (int r = J[x] - RefineReach; r <= J[x] + RefineReach; ++r) {
            const int g = EdgeStep(W, x, r, 0);
            if (g > best) {
                best = g;
                row = r;
            }
        }
        E[x] = row;
        prev = row;
    });
    FitEdgePoints(L, E, c.EndFrom, c.EdgeTo, c.FarFrom, c.FarTo);
    return E;
}

// The flank edge: the first row below the line whose band pixel is darker
// than G, per column still without an edge (the surface edge rows stay);
// the ends of the band follow the line. The middle columns are traced again
// after the dark flanks are narrowed by dilation.
std::vector<int> FlankEdge(const TUnderCutColumns &c, TBitmap &W, const Line &L, int G, std::vector<int> E)
{
    for (int x = 0; x <= c.EndFrom; ++x)
        E[x] = plat::RoundInt(L(x));
    for (int x = c.FarTo; x <= c.Last; ++x)
        E[x] = plat::RoundInt(L(x));
    auto firstHit = [&](int from, int to) {
        for (int y = 0; y < BandRows; ++y)
            for (int x = from; x <= to; ++x)
                if (E[x] == 0 && y > L(x) - AboveLine && Px(W, x, y) < G)
                    E[x] = y;
    };
    firstHit(c.ProfileFrom, c.ProfileTo);
    TBitmap A(W.Width(), BandRows);
    MaxFilter3x3(W, A);
    MaxFilter3x3(A, W);
    for (int x = c.InnerLeft; x <= c.InnerRight; ++x)
        E[x] = 0;
    firstHit(c.InnerLeft, c.InnerRight);
    return E;
}

// Fills the columns whose edge lies above the line by interpolating towards
// the next column below it; returns the mean distance of the edge from the line.
double FillGapsAndLevel(const TUnderCutColumns &c, std::vector<int> &E, const Line &L)
{
    long double sum = 0;
    for (int x = c.ProfileFrom; x <= c.ProfileTo; ++x) {
        if (E[x] < L(x)) {
            int k = x + 1;
            while (k < c.FarTo && E[k] < L(x))
                ++k;
            const int d = k - x;
            E[x] = (d * E[x - 1] + E[k]) / (d + 1);
        }
        sum += PointLineDistance(x, E[x], L.m, L.t);
    }
    return double(sum / (c.ProfileTo - c.ProfileFrom + 1));
}

// The negative and positive sums of P over a..b.
void DeviationSums(const std::vector<int> &P, int a, int b, long double &neg, long double &pos)
{
    neg = pos = 0;
    for (int x = a; x <= b; ++x)
        (P[x] < 0 ? neg : pos) += P[x];
}

// The profile relative to the level smoothed 21 times, its deviations scaled
// back to their sums over the bounds, then made absolute again.
void SmoothKeepingSums(const TUnderCutColumns &c, std::vector<int> &P, const Line &L, double h, int &a, int &b)
{
    ProfileBounds(c, P, L, h, a, b);
    long double N1, S1, N2, S2;
    DeviationSums(P, a, b, N1, S1);
    for (int pass = 0; pass < 21; ++pass)
        MovingMean(P, c.SmoothFrom, c.SmoothTo);
    DeviationSums(P, a, b, N2, S2);
    const long double fN = N2 != 0 ? N1 / N2 : 0, fS = S2 != 0 ? S1 / S2 : 0;
    for (int &p : P)
        p = plat::RoundInt(p * (p < 0 ? fN : fS) + h + L.t);
}

// Per column below the level, the strongest step of the raw image near the
// smoothed profile, strictly rising over the column's best so far.
std::vector<int> ProfileOnRawImage(const std::vector<int> &P, const TBitmap &I, int y1, const Line &L, double h,
                                   int a, int b)
{
    std::vector<int> E = P, M(P.size(), 0);
    for (int x = a; x <= b; ++x) {
        if (!(P[x] < L(x) + h && P[x] > 15 && P[x] < 324))
            continue;
        for (int r = P[x] - 15; r <= P[x] + 25; ++r) {
            const int g = EdgeStep(I, x, r, y1);
            if (g > M[x]) {
                M[x] = g;
                E[x] = r;
            }
        }
    }
    return E;
}

// The traced profile smoothed twice and stretched by a tenth about the level;
// it never lies above the surface line.
std::vector<int> FinalProfile(const std::vector<int> &E, int base, const Line &L, double h, int a, int b)
{
    std::vector<int> P(E.size());
    for (size_t x = 0; x < E.size(); ++x)
        P[x] = E[x] - base;
    MovingMean(P, a + MeanReach, b - MeanReach);
    MovingMean(P, a + MeanReach, b - MeanReach);
    for (int &p : P)
        p = plat::RoundInt(1.1L * p + h + L.t);
    for (int x = 1; x < int(P.size()); ++x)
        if (P[x] < L(x))
            P[x] = plat::RoundInt(L(x));
    return P;
}

// The bounds moved in to the first local maximum of the profile from each side.
void PeakBounds(const TUnderCutColumns &c, const std::vector<int> &P, int &a, int &b)
{
    while (a < c.FinalLeft && !(P[a] >= P[a + 1] && P[a] >= P[a + 2] && P[a] >= P[a + 3]))
        ++a;
    while (b > c.InnerRight && !(P[b] >= P[b - 1] && P[b] >= P[b - 2] && P[b] >= P[b - 3]))
        --b;
}

// The stretches where the profile comes up above the offset level, each
// with its smallest mean distance to the surface line and where it lies.
void FindStretches(TUnderCutResult &res, const std::vector<int> &P, const Line &L, double h, int a, int b)
{
    constexpr size_t MaxStretches = 201;
    int x = a + StretchSkip;
    while (x < b - StretchSkip && res.Counted.size() < MaxStretches) {
        while (x < b && P[x] > L(x) + h)
            ++x;
        x += StretchSkip;
        // The stretch's point nearest the line.
        TUnderCutResult::Stretch best{2 * h, double(x)};
        int n = 0;
        while (x < b - StretchSkip && P[x] < L(x) + h) {
            const double e = (PointLineDistance(x, P[x - 1], L.m, L.t) + PointLineDistance(x, P[x], L.m, L.t) +
                              PointLineDistance(x, P[x + 1], L.m, L.t)) /
                             3;
            if (e < best.d)
                best = {e, double(x)};
            ++x;
            ++n;
        }
        if (n > StretchMinColumns)
            res.Counted.push_back(best);
    }
}

} // namespace

TUnderCutColumns UnderCutColumns(int width)
{
    if (width < UnderCutMinColumns)
        throw ERangeError::Failed("undercut band at least UnderCutMinColumns wide");
    TUnderCutColumns c;
    const int last = width - 1;
    auto at = [last](int x) { return plat::RoundInt(x * (last / 1000.0)); };
    for (int *x : {&c.EndFrom, &c.EndTo, &c.FarFrom, &c.FarTo, &c.EdgeTo, &c.EdgeFarTo, &c.RefineTo, &c.ProfileFrom,
                   &c.ProfileTo, &c.InnerLeft, &c.InnerRight, &c.FinalLeft, &c.SmoothFrom, &c.SmoothTo,
                   &c.SplitLeft, &c.SplitRight, &c.Middle})
        *x = at(*x);
    c.Last = last;
    return c;
}

double UnderCutMean(const std::vector<TUnderCutResult::Stretch> &counted)
{
    // Only stretches long enough to count take part: a begun one or an empty
    // slot would pull the mean towards 0 or the offset level.
    if (counted.empty())
        return std::numeric_limits<double>::quiet_NaN();
    long double sum = 0;
    for (const auto &s : counted)
        sum += s.d;
    return double(sum / counted.size());
}

TUnderCutResult MeasureUnderCut(const TBitmap &I, int topViewPos)
{
    const int y1 = topViewPos - UnderCutBandAbove;
    if (y1 < 0 || y1 + BandRows > I.Height())
        throw ERangeError::Failed("undercut band inside the side view");
    TUnderCutResult res;
    const TUnderCutColumns c = UnderCutColumns(I.Width());
    res.Columns = c;

    TBitmap W = PreparedBand(I, y1);
    int contrast = 0, dark = 0;
    const int G = AdaptiveThreshold(W, 255, 0, 255, contrast, dark, false, false, 256);
    res.MeanThreshold = G;

    Line L = SurfaceFromEnds(c, W, I, y1);
    std::vector<int> surfaceEdge = RefineSurface(c, W, L);
    std::vector<int> E = FlankEdge(c, W, L, G, std::move(surfaceEdge));
    const double h = FillGapsAndLevel(c, E, L);

    const int base = plat::RoundInt(L.t + h);
    std::vector<int> P(E.size());
    for (size_t x = 0; x < E.size(); ++x)
        P[x] = E[x] - base;
    int a = 0, b = 0;
    SmoothKeepingSums(c, P, L, h, a, b);
    ProfileBounds(c, P, L, h, a, b);
    E = ProfileOnRawImage(P, I, y1, L, h, a, b);
    P = FinalProfile(E, base, L, h, a, b);
    PeakBounds(c, P, a, b);
    FindStretches(res, P, L, h, a, b);

    res.UCMean = UnderCutMean(res.Counted);
    res.m = L.m;
    res.t = L.t;
    res.h = h;
    res.a = a;
    res.b = b;
    res.P = std::move(P);
    return res;
}

} // namespace dotshape
