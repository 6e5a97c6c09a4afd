// The screen lattice of a dot class: nearest neighbours, screen period and
// angle, removal of members off the lattice and filling of its empty nodes.
#include "Analyze_Classes.h"
#include "Analyze_ClassesGrid.h"
#include "mymath.h"
#include "Runtime.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr double kNoNeighbour = 250000;

// Signed difference a - b of two folded angles, taken the short way round (-45..45].
double Diff90(double a, double b)
{
    double d = Fold90(a - b);
    return d > 45.0 ? d - 90.0 : d;
}

std::vector<PDotList> MemberItems(PDotList members)
{
    std::vector<PDotList> v;
    for (PDotList m = members; m; m = m->next)
        v.push_back(m);
    return v;
}

// Exact distances or directions by centroid offset. The members of a screen
// repeat the same few offsets to their neighbours, so each value is worked
// out in extended precision once per class. Offsets beyond 2^20 pixels, or a
// half-full table, are computed each time. The table holds eight entries per
// point of the class, 16 to 1024 (a cached value is the computed one, so its
// size changes nothing else): the many small candidate classes do not each
// clear a large one.
template <double (*Exact)(TPoint, TPoint, double)> class OffsetCache {
public:
    OffsetCache(double k, size_t points) : k_(k)
    {
        while (bits_ < 10 && (size_t{1} << bits_) < 8 * points)
            ++bits_;
        keys_.assign(size_t{1} << bits_, kEmpty);
        values_.resize(keys_.size());
    }

    double operator()(TPoint p, TPoint q)
    {
        const int64_t dx = int64_t(p.X) - q.X, dy = int64_t(p.Y) - q.Y;
        if (dx <= -kReach || dx >= kReach || dy <= -kReach || dy >= kReach || 2 * used_ >= keys_.size())
            return Exact(p, q, k_);
        const uint64_t key = (uint64_t(dx + kReach) << 21) | uint64_t(dy + kReach);
        size_t h = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
        while (keys_[h] != kEmpty) {
            if (keys_[h] == key)
                return values_[h];
            h = (h + 1) & (keys_.size() - 1);
        }
        keys_[h] = key;
        ++used_;
        return values_[h] = Exact(p, q, k_);
    }

private:
    static constexpr uint64_t kEmpty = ~uint64_t{0};
    static constexpr int64_t kReach = int64_t{1} << 20;

    double k_;
    int bits_ = 4; // the hash keeps the top bits_ bits
    size_t used_ = 0;
    std::vector<uint64_t> keys_;
    std::vector<double> values_;
};

} // namespace

namespace {

// With the pixel aspect 1 a member's scaled distance is the square root of
// a whole number, its squared centroid offset. Below 2^50 the square roots
// of two different whole numbers lie farther apart than the roundings of
// the extended root and of the double can close, so the distances order
// (and tie) exactly as the squares do: offsets below 2^24 along each axis
// keep every square there.
bool WholeSquaresOrderDistances(const std::vector<TPoint> &pts)
{
    constexpr int kMax = 1 << 23; // offsets between two points stay below 2^24
    return std::all_of(pts.begin(), pts.end(),
                       [](TPoint p) { return p.X > -kMax && p.X < kMax && p.Y > -kMax && p.Y < kMax; });
}

// FindNeighbours at the pixel aspect 1: the nearest two by whole squares,
// ties to the first in the list; the distances and directions of the two
// kept are then worked out as the general search gives them.
void NeighboursByWholeSquares(const std::vector<PDotList> &items, const std::vector<int> &ids,
                              const std::vector<TPoint> &pts)
{
    const PointGrid grid(pts);
    OffsetCache<ScaledDistance> distance(1.0, pts.size());
    OffsetCache<ScaledAngleDeg> angle(1.0, pts.size());
    for (size_t a = 0; a < pts.size(); ++a) {
        int best[2] = {-1, -1};
        int64_t bestS[2] = {0, 0};
        const TPoint p = pts[a];
        auto consider = [&](int b) {
            if (b == static_cast<int>(a))
                return;
            const int64_t dx = int64_t(p.X) - pts[size_t(b)].X, dy = int64_t(p.Y) - pts[size_t(b)].Y;
            const int64_t sq = dx * dx + dy * dy;
            if (best[0] < 0 || sq < bestS[0] || (sq == bestS[0] && b < best[0])) {
                best[1] = best[0];
                bestS[1] = bestS[0];
                best[0] = b;
                bestS[0] = sq;
            } else if (best[1] < 0 || sq < bestS[1] || (sq == bestS[1] && b < best[1])) {
                best[1] = b;
                bestS[1] = sq;
            }
        };
        for (int r = 0;; ++r) {
            if (!grid.VisitRing(p, r, consider))
                break; // the ring lies wholly outside the grid: everything was seen
            if (best[1] < 0)
                continue;
            // Every unseen point lies at least `clear` away along an axis, so
            // strictly farther than the second neighbour: it can take no place.
            int64_t cx = 0, cy = 0;
            grid.RingClearance(p, r, cx, cy);
            const int64_t clear = std::min(cx, cy);
            if (bestS[1] < clear * clear)
                break;
        }
        PDotList m = items[size_t(ids[a])];
        for (int i = 0; i < 2; ++i)
            if (best[i] >= 0) {
                const TPoint q = pts[size_t(best[i])];
                (i == 0 ? m->NB1 : m->NB2) = items[size_t(ids[size_t(best[i])])]->dots;
                (i == 0 ? m->NA1 : m->NA2) = distance(p, q);
                (i == 0 ? m->NW1 : m->NW2) = angle(p, q);
            }
    }
}

} // namespace

// The two nearest other members of every member. The lattice of a class can
// hold thousands of dots, so candidates come from a grid of cells instead of
// the whole list. Ties go to the member that comes first in the list, which is
// what a walk of the list in order with strict comparisons gives.
void FindNeighbours(PSortedDotList cls)
{
    if (!cls)
        return;
    const std::vector<PDotList> items = MemberItems(cls->dots);
    std::vector<TPoint> pts;
    std::vector<int> ids;
    pts.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        PDotList m = items[i];
        m->NB1 = m->NB2 = nullptr;
        m->NA1 = m->NA2 = kNoNeighbour;
        m->NW1 = m->NW2 = 0;
        if (m->dots) {
            pts.push_back(m->dots->swp);
            ids.push_back(static_cast<int>(i));
        }
    }
    if (pts.size() < 2)
        return;
    const double k = XYRatio;
    if (k == 1.0 && WholeSquaresOrderDistances(pts)) {
        NeighboursByWholeSquares(items, ids, pts);
        return;
    }
    const PointGrid grid(pts);
    const double reach = std::min(1.0, std::fabs(k)) * grid.Cell();
    OffsetCache<ScaledDistance> distance(k, pts.size());
    OffsetCache<ScaledAngleDeg> angle(k, pts.size());
    // A candidate whose squared distance in double precision exceeds the
    // current second neighbour's by more than a relative 1e-12 is farther by
    // far more than the few ulps that separate the double and the extended
    // computations, so its exact distance would be strictly greater and it
    // could not take either place; only the others get the exact distance.
    const bool prefilter = ApproxUsable(k);

    for (size_t a = 0; a < pts.size(); ++a) {
        PDotList m = items[ids[a]];
        int best[2] = {-1, -1};
        double bestD[2] = {0, 0}, bestQ[2] = {0, 0};
        auto consider = [&](int b) {
            if (b == static_cast<int>(a))
                return;
            const double q = ApproxSquare(pts[a], pts[b], k);
            if (prefilter && best[1] >= 0 && q > bestQ[1] * (1 + kApproxMargin))
                return;
            const double d = distance(pts[a], pts[b]);
            if (best[0] < 0 || d < bestD[0] || (d == bestD[0] && b < best[0])) {
                best[1] = best[0];
                bestD[1] = bestD[0];
                bestQ[1] = bestQ[0];
                best[0] = b;
                bestD[0] = d;
                bestQ[0] = q;
            } else if (best[1] < 0 || d < bestD[1] || (d == bestD[1] && b < best[1])) {
                best[1] = b;
                bestD[1] = d;
                bestQ[1] = q;
            }
        };
        for (int r = 0;; ++r) {
            if (!grid.VisitRing(pts[a], r, consider))
                break; // the ring lies wholly outside the grid: everything was seen
            if (best[1] >= 0 && bestD[1] <= reach * r)
                break; // every unseen point is farther than the second neighbour
            if (prefilter && best[1] >= 0) {
                // The same with the clearance of p itself in the rings: an
                // unseen point is at least min(cx, |k| cy) away; the relative
                // margin covers the rounding of |k| cy, so its exact distance
                // would come out strictly greater.
                int64_t cx = 0, cy = 0;
                grid.RingClearance(pts[a], r, cx, cy);
                const double clear = std::min(static_cast<double>(cx), std::fabs(k) * static_cast<double>(cy));
                if (bestD[1] < clear * (1 - kApproxMargin))
                    break;
            }
        }
        if (best[0] >= 0) {
            m->NB1 = items[ids[best[0]]]->dots;
            m->NA1 = bestD[0];
            m->NW1 = angle(pts[a], pts[best[0]]);
        }
        if (best[1] >= 0) {
            m->NB2 = items[ids[best[1]]]->dots;
            m->NA2 = bestD[1];
            m->NW2 = angle(pts[a], pts[best[1]]);
        }
    }
}

// Screen period from the neighbour distances and screen angle from the
// neighbour directions. Both peaks are found in histograms; the angle
// histogram wraps around at 90 degrees, so a screen at 0 degrees, whose
// directions fold to both 0 and 89, keeps all its neighbours. The angle is
// the mean of the directions that pass the test, as the period is the mean of
// the distances that pass it; a plain peak bin would only give whole degrees.
double ScreenPeriodAndAngle(PDotList members, double &alpha)
{
    int distHist[256] = {};
    int angleHist[90] = {};
    auto distBin = [](double na) { return static_cast<int>(std::min<int64_t>(255, RoundDouble(na / 2))); };
    auto angleBin = [](double nw) {
        const int64_t r = RoundDouble(nw) + 360;
        return static_cast<int>(((r % 90) + 90) % 90);
    };
    for (PDotList m = members; m; m = m->next) {
        ++distHist[std::max(0, distBin(m->NA1))];
        ++distHist[std::max(0, distBin(m->NA2))];
        ++angleHist[angleBin(m->NW1)];
        ++angleHist[angleBin(m->NW2)];
    }

    // Distance peak: centre of the 5-bin window with the largest sum.
    int k = 0;
    long long bestSum = 0;
    for (int c = 2; c <= 253; ++c) {
        long long s = 0;
        for (int b = c - 2; b <= c + 2; ++b)
            s += distHist[b];
        if (s > bestSum) {
            bestSum = s;
            k = c;
        }
    }
    // Angle peak, windows wrapping around 90.
    int c = -1;
    long long bestA = 0;
    for (int cc = 0; cc < 90; ++cc) {
        long long s = 0;
        for (int o = -2; o <= 2; ++o)
            s += angleHist[(cc + o + 90) % 90];
        if (s > bestA) {
            bestA = s;
            c = cc;
        }
    }
    double centre = 0;
    if (c >= 0) {
        long double sw = 0, sn = 0;
        for (int o = -2; o <= 2; ++o) {
            const int n = angleHist[(c + o + 90) % 90];
            sw += static_cast<long double>(c + o) * n;
            sn += n;
        }
        centre = Fold90(static_cast<double>(sw / sn));
    }
    alpha = centre;
    if (k == 0)
        return 0;

    long double sw = 0, sn = 0;
    for (int b = k - 2; b <= k + 2; ++b) {
        sw += static_cast<long double>(b) * distHist[b];
        sn += distHist[b];
    }
    const double t = static_cast<double>(2 * (sw / sn));

    auto fits = [&](double na, double nw) {
        return t / DistTol < na && na < DistTol * t && std::fabs(Diff90(nw, centre)) < AngleTol;
    };
    long double dsum = 0, asum = 0;
    long long cnt = 0;
    for (PDotList m = members; m; m = m->next) {
        if (fits(m->NA2, m->NW2)) {
            dsum += m->NA2;
            asum += Diff90(m->NW2, centre);
            ++cnt;
        } else {
            m->NA2 = 0;
            m->NB2 = nullptr;
        }
        if (fits(m->NA1, m->NW1)) {
            dsum += m->NA1;
            asum += Diff90(m->NW1, centre);
            ++cnt;
        } else {
            m->NA1 = m->NA2;
            m->NB1 = m->NB2;
            m->NA2 = 0;
            m->NB2 = nullptr;
        }
    }
    if (cnt == 0)
        return 0;
    alpha = Fold90(static_cast<double>(centre + asum / cnt));
    return static_cast<double>(dsum / cnt);
}

void RemoveIsolatedMembers(PSortedDotList cls)
{
    if (!cls)
        return;
    PDotList *link = &cls->dots;
    while (*link) {
        PDotList m = *link;
        if (!m->NB1 && !m->NB2) {
            *link = m->next;
            m->next = nullptr;
            DisposeDotList(m);
            --cls->Count;
        } else {
            link = &m->next;
        }
    }
}

namespace {

// The member whose centroid is nearest a point; k scales the y difference.
// The first of equal members wins.
PDotList NearestMemberTo(PDotList members, TPoint p, double k)
{
    PDotList best = nullptr;
    double bestD = 0, bestQ = 0;
    const bool approx = ApproxUsable(k);
    for (PDotList m = members; m; m = m->next) {
        if (!m->dots)
            continue;
        const double q = ApproxSquare(m->dots->swp, p, k);
        if (approx && best && q > bestQ * (1 + kApproxMargin))
            continue; // surely farther: the exact distance would not win
        const double d = ScaledDistance(m->dots->swp, p, k);
        if (!best || d < bestD) {
            best = m;
            bestD = d;
            bestQ = q;
        }
    }
    return best;
}

} // namespace

PDotList NearestCentreDot(PDotList members)
{
    return NearestMemberTo(members, TPoint{640, 512}, XYRatio);
}

namespace {

// Lattice coordinates of the members relative to the member nearest the
// image centre: v counts periods along the screen angle, u along the angle
// plus 90 degrees. The lattice vectors d(cA, sA) and d(cB, sB) have the
// determinant d², so the coordinates come from Cramer's rule.
struct LatticeFrame {
    double d = 0, sA = 0, cA = 0, sB = 0, cB = 0;
    TPoint ref;
    // Where the lattice lies relative to the reference member (0 when that
    // member sits on a node): node numbers are counted from there.
    double ox = 0, oy = 0;

    bool Init(const TSortedDotList &cls)
    {
        const PDotList r = NearestMemberTo(cls.dots, TPoint{640, 512}, 1.0);
        if (!r || !(cls.distance > 0))
            return false;
        ref = r->dots->swp;
        d = cls.distance;
        const double a = cls.alpha * M_PI / 180, b = (cls.alpha + 90) * M_PI / 180;
        sA = std::sin(a), cA = std::cos(a), sB = std::sin(b), cB = std::cos(b);
        return true;
    }
    // Offset from the reference (y scaled by the pixel aspect) and its node.
    void Node(const TDot &dot, double &dx, double &dy, double &u, double &v) const
    {
        dx = dot.swp.X - ref.X;
        dy = (dot.swp.Y - ref.Y) * XYRatio;
        const double det = cA * sB - sA * cB;
        const double sx = dx - ox, sy = dy - oy;
        u = static_cast<double>(RoundDouble((cA * sy - sA * sx) / (d * det)));
        v = static_cast<double>(RoundDouble((sB * sx - cB * sy) / (d * det)));
    }
    // How far the dot lies from its node, along x and y.
    void Miss(const TDot &dot, double &ex, double &ey) const
    {
        double dx, dy, u, v;
        Node(dot, dx, dy, u, v);
        ex = dx - ox - (cA * v * d + d * cB * u);
        ey = dy - oy - (sA * v * d + d * sB * u);
    }
};

} // namespace

// Removes the members that lie more than an eighth of the period away from
// the nearest node of the lattice through the member nearest the image centre.
void RemoveOffGridMembers(PSortedDotList cls)
{
    LatticeFrame f;
    if (!cls || !f.Init(*cls))
        return;
    const int64_t tol = plat::Round(f.d / 8);
    PDotList *link = &cls->dots;
    while (*link) {
        PDotList m = *link;
        bool off = false;
        if (m->dots) {
            double dx, dy, u, v;
            f.Node(*m->dots, dx, dy, u, v);
            const double px = static_cast<double>(RoundDouble(f.cA * v * f.d + f.d * f.cB * u));
            const double py = static_cast<double>(RoundDouble(f.sA * v * f.d + f.d * f.sB * u));
            off = std::fabs(dx - px) > tol || std::fabs(dy - py) > tol;
        }
        if (off) {
            *link = m->next;
            m->next = nullptr;
            DisposeDotList(m);
            --cls->Count;
        } else {
            link = &m->next;
        }
    }
}

// Period and angle from a least-squares fit of the lattice to all members.
// The mean distance to the two nearest of four equally distant neighbours
// comes out about a third of a pixel short when centroids are whole pixels
// (the nearer two are always the ones chosen); a fit over the whole class
// has no such bias and resolves the period to a few hundredths of a pixel.
namespace {

// The least-squares fit over the members that `use` lets through; sets the
// class's period and angle. Returns false when the lattice is not determined.
template <class Use> bool FitLatticeOver(PSortedDotList cls, const LatticeFrame &f, Use use)
{
    // Normal equations of x = x0 + v ax + u bx and y = y0 + v ay + u by.
    // The node numbers u, v and the x offsets are whole numbers, so their
    // sums of products are summed in 64-bit integers: with the bounds below
    // every partial sum stays under 2^63, and the extended sums of the same
    // whole numbers are exact too, so both give the same values. Only the y
    // sums (scaled by the pixel aspect) need the extended precision; past the
    // bounds everything is summed in extended precision.
    long double M[3][3] = {}, rx[3] = {}, ry[3] = {};
    int64_t Mi[3][3] = {}, rxi[3] = {};
    bool whole = true;
    int n = 0;
    for (PDotList m = cls->dots; m; m = m->next) {
        if (!m->dots || !use(*m->dots))
            continue;
        double dx, dy, u, v;
        f.Node(*m->dots, dx, dy, u, v);
        const long double b[3] = {1, v, u};
        if (whole && !(n < (1 << 16) && std::fabs(u) < 65536 && std::fabs(v) < 65536 && std::fabs(dx) < 2147483648.0)) {
            whole = false; // go on in extended precision from the exact sums so far
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j)
                    M[i][j] = static_cast<long double>(Mi[i][j]);
                rx[i] = static_cast<long double>(rxi[i]);
            }
        }
        if (whole) {
            const int64_t bi[3] = {1, static_cast<int64_t>(v), static_cast<int64_t>(u)};
            const int64_t xi = static_cast<int64_t>(dx);
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j)
                    Mi[i][j] += bi[i] * bi[j];
                rxi[i] += bi[i] * xi;
            }
        }
        for (int i = 0; i < 3; ++i) {
            if (!whole) {
                for (int j = 0; j < 3; ++j)
                    M[i][j] += b[i] * b[j];
                rx[i] += b[i] * dx;
            }
            ry[i] += b[i] * dy;
        }
        ++n;
    }
    if (n < 4)
        return false;
    if (whole) {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                M[i][j] = static_cast<long double>(Mi[i][j]);
            rx[i] = static_cast<long double>(rxi[i]);
        }
    }
    auto det3 = [](const long double A[3][3]) {
        return A[0][0] * (A[1][1] * A[2][2] - A[1][2] * A[2][1]) - A[0][1] * (A[1][0] * A[2][2] - A[1][2] * A[2][0]) +
               A[0][2] * (A[1][0] * A[2][1] - A[1][1] * A[2][0]);
    };
    const long double D = det3(M);
    if (std::fabs(static_cast<double>(D)) < 1e-9)
        return false; // members on one line: the lattice is not determined
    auto solve = [&](const long double r[3], int k) {
        long double A[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                A[i][j] = j == k ? r[i] : M[i][j];
        return static_cast<double>(det3(A) / D);
    };
    const double ax = solve(rx, 1), ay = solve(ry, 1), bx = solve(rx, 2), by = solve(ry, 2);
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (!(la > 0) || !(lb > 0))
        return false;
    const double a1 = std::atan2(ay, ax) * 180 / M_PI;
    const double a2 = std::atan2(by, bx) * 180 / M_PI - 90;
    cls->distance = (la + lb) / 2;
    cls->alpha = Fold90(a1 + Diff90(a2, a1) / 2);
    return true;
}

double Median(std::vector<double> &v)
{
    const auto mid = v.begin() + std::ptrdiff_t(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

} // namespace

void FitLattice(PSortedDotList cls)
{
    LatticeFrame f;
    if (cls && f.Init(*cls))
        FitLatticeOver(cls, f, [](const TDot &) { return true; });
}

namespace {

// An offset turned by quarter turns into the quadrant x > 0, y >= 0: a square
// lattice's four neighbour offsets along one axis fall on one point there.
struct Folded {
    double x = 0, y = 0;
};
Folded FoldQuarter(double x, double y)
{
    for (int i = 0; i < 4 && !(x > 0 && y >= 0); ++i) {
        const double t = x;
        x = y;
        y = -t;
    }
    return {x, y};
}

// Offsets between members, counted per whole pixel of the folded quadrant.
// A window reaching past an axis goes on across it: an offset just below the
// x axis is folded to just right of the y axis.
class OffsetVotes {
public:
    static constexpr int kHalf = 3; // window half-width in pixels: centroid scatter
    // Longer offsets are left out: a frame holds no more than a few periods
    // of such a screen.
    static constexpr int64_t kReach = 512;

    explicit OffsetVotes(std::vector<Folded> offsets)
    {
        for (const Folded &o : offsets)
            if (RoundDouble(o.x) < kReach && RoundDouble(o.y) < kReach)
                offsets_.push_back(o);
        for (const Folded &o : offsets_)
            span_ = std::max<int64_t>({span_, RoundDouble(o.x) + 1, RoundDouble(o.y) + 1});
        votes_.assign(size_t(span_ * span_), 0);
        for (const Folded &o : offsets_)
            ++votes_[size_t(RoundDouble(o.y) * span_ + RoundDouble(o.x))];
    }
    const std::vector<Folded> &Offsets() const { return offsets_; }
    int Window(int64_t cx, int64_t cy) const
    {
        int sum = 0;
        for (int64_t j = -kHalf; j <= kHalf; ++j)
            for (int64_t i = -kHalf; i <= kHalf; ++i)
                sum += At(cx + i, cy + j);
        return sum;
    }
    // The mean of the offsets within the window around c, each taken in the
    // quarter turn nearest c; returns how many there are.
    int Mean(Folded c, Folded &mean) const
    {
        long double sx = 0, sy = 0;
        int n = 0;
        for (Folded o : offsets_)
            for (int turn = 0; turn < 4; ++turn, o = Folded{o.y, -o.x})
                if (std::fabs(o.x - c.x) <= kHalf + 0.5 && std::fabs(o.y - c.y) <= kHalf + 0.5) {
                    sx += o.x;
                    sy += o.y;
                    ++n;
                    break;
                }
        if (n)
            mean = {static_cast<double>(sx / n), static_cast<double>(sy / n)};
        return n;
    }

private:
    int At(int64_t x, int64_t y) const
    {
        if (y < 0) { // (x, -e) is (e, x) folded
            const int64_t t = x;
            x = -y;
            y = t;
        }
        if (x < 0) { // (-e, y) is (y, e) folded
            const int64_t t = x;
            x = y;
            y = -t;
        }
        return x < span_ && y < span_ && x >= 0 && y >= 0 ? votes_[size_t(y * span_ + x)] : 0;
    }

    std::vector<Folded> offsets_;
    int64_t span_ = 1;
    std::vector<int> votes_;
};

// Period and angle of the lattice that most members share. Two screens with
// dots of one size make one class, and their dots interleave: a dot's nearest
// neighbours are as often dots of the other screen, so the mean neighbour
// distance falls well short of either period, too far for the fit to find its
// nodes. Only a screen's own lattice repeats one offset, its period along its
// angle, from member after member; offsets to the other screen's dots
// scatter. So the offsets to each member's six nearest others are counted in
// the folded quadrant and the busiest window gives the lattice vector. Where
// a screen has gaps, its diagonal or its double period can be as busy; half
// of either is taken while it still holds half the votes. False when no
// offset repeats for at least half the members.
bool DominantLattice(PDotList members, double &period, double &alpha)
{
    constexpr size_t kNearest = 6;
    std::vector<TPoint> pts;
    for (PDotList m = members; m; m = m->next)
        if (m->dots)
            pts.push_back(m->dots->swp);
    if (pts.size() < 4)
        return false;
    const double k = XYRatio;
    const PointGrid grid(pts);
    const double reach = std::min(1.0, std::fabs(k)) * grid.Cell();
    std::vector<Folded> offsets;
    offsets.reserve(pts.size() * kNearest);
    std::vector<std::pair<double, int>> nearest;
    for (size_t a = 0; a < pts.size(); ++a) {
        nearest.clear();
        auto consider = [&](int b) {
            if (b == static_cast<int>(a))
                return;
            const double dx = double(pts[size_t(b)].X) - pts[a].X, dy = (double(pts[size_t(b)].Y) - pts[a].Y) * k;
            const double q = dx * dx + dy * dy;
            if (!(q > 0) || (nearest.size() == kNearest && q >= nearest.back().first))
                return;
            if (nearest.size() == kNearest)
                nearest.pop_back();
            nearest.insert(std::upper_bound(nearest.begin(), nearest.end(), std::make_pair(q, b)), {q, b});
        };
        for (int r = 0; grid.VisitRing(pts[a], r, consider); ++r)
            if (nearest.size() == kNearest && std::sqrt(nearest.back().first) <= reach * r)
                break; // every unseen point is farther than the sixth nearest
        for (const auto &n : nearest) {
            const TPoint q = pts[size_t(n.second)];
            offsets.push_back(FoldQuarter(double(q.X) - pts[a].X, (double(q.Y) - pts[a].Y) * k));
        }
    }
    const OffsetVotes votes(std::move(offsets));
    Folded peak{};
    int best = 0;
    for (const Folded &o : votes.Offsets())
        if (const int w = votes.Window(RoundDouble(o.x), RoundDouble(o.y)); w > best) {
            best = w;
            peak = o;
        }
    Folded v;
    int held = votes.Mean(Folded{double(RoundDouble(peak.x)), double(RoundDouble(peak.y))}, v);
    if (2 * size_t(held) < pts.size())
        return false;
    for (int step = 0; step < 3; ++step) {
        const double r = 1 / std::sqrt(2.0);
        const Folded shorter[3] = {Folded{v.x / 2, v.y / 2}, FoldQuarter((v.x - v.y) * r * r, (v.x + v.y) * r * r),
                                   FoldQuarter((v.x + v.y) * r * r, (v.y - v.x) * r * r)};
        bool found = false;
        for (const Folded &c : shorter) {
            Folded m;
            const int n = votes.Mean(c, m);
            if (2 * n >= held && (!found || std::hypot(m.x, m.y) < std::hypot(v.x, v.y))) {
                v = m;
                held = std::max(held, n);
                found = true;
            }
        }
        if (!found)
            break;
    }
    period = std::hypot(v.x, v.y);
    alpha = Fold90(std::atan2(v.y, v.x) * 180 / M_PI);
    return period > 0;
}

} // namespace

namespace {

// The frame of the class's lattice placed where most members lie: at the
// median of their misses from the nodes through the reference member.
bool PlacedFrame(const TSortedDotList &cls, LatticeFrame &f)
{
    if (!f.Init(cls))
        return false;
    std::vector<double> ex, ey;
    for (PDotList m = cls.dots; m; m = m->next)
        if (m->dots) {
            double x, y;
            f.Miss(*m->dots, x, y);
            ex.push_back(x);
            ey.push_back(y);
        }
    if (ex.empty())
        return false;
    f.ox = Median(ex);
    f.oy = Median(ey);
    return true;
}

// Within an eighth of a period of a node, along x and y.
bool OnNode(const LatticeFrame &f, const TDot &dot)
{
    const double tol = f.d / 8;
    double x, y;
    f.Miss(dot, x, y);
    return std::fabs(x) <= tol && std::fabs(y) <= tol;
}

// The fit over the members on the nodes, from the class's period and angle
// and once more from its result; returns how many members sit on the nodes
// of the lattice it ends with.
int FitOnNodesFrom(PSortedDotList cls)
{
    for (int round = 0; round < 2; ++round) {
        LatticeFrame f;
        if (!PlacedFrame(*cls, f) || !FitLatticeOver(cls, f, [&f](const TDot &dot) { return OnNode(f, dot); }))
            break;
    }
    LatticeFrame f;
    int n = 0;
    if (PlacedFrame(*cls, f))
        for (PDotList m = cls->dots; m; m = m->next)
            n += m->dots && OnNode(f, *m->dots);
    return n;
}

} // namespace

// A class that keeps off-lattice members (dots of another screen that fell
// into its size band) fits its lattice over the members on the nodes only.
// The fit starts from the neighbours' period and angle and, where the
// members repeat another offset, from that one too; the lattice with more
// members on its nodes is kept (a node's box is a sixteenth of its cell at
// any period, so dots that lie at random fall on either as often).
void FitLatticeOnNodes(PSortedDotList cls)
{
    if (!cls)
        return;
    double period = 0, alpha = 0;
    const bool repeated = DominantLattice(cls->dots, period, alpha);
    const int fromNeighbours = FitOnNodesFrom(cls);
    if (!repeated)
        return;
    const double d = cls->distance, a = cls->alpha;
    cls->distance = period;
    cls->alpha = alpha;
    const int fromRepeat = FitOnNodesFrom(cls);
    if (fromRepeat <= fromNeighbours) {
        cls->distance = d;
        cls->alpha = a;
    }
}

void FitLatticeOnNodesOver(PSortedDotList cls, const std::function<bool(const TDot &)> &use, int least)
{
    if (!cls)
        return;
    PSortedDotList part = NewDotClass(cls->isBlack);
    PDotList *tail = &part->dots;
    for (PDotList m = cls->dots; m; m = m->next)
        if (m->dots && use(*m->dots)) {
            *tail = NewDotListItem(m->dots, nullptr);
            tail = &(*tail)->next;
            ++part->Count;
        }
    double period = 0, alpha = 0;
    if (part->Count >= least && cls->distance > 0 && DominantLattice(part->dots, period, alpha)) {
        // The members taken may lie in bands (where the others are not):
        // the offset they repeat is then a multiple of the period, along the
        // screen's angle or its diagonal. Of the lattice vectors it is a
        // multiple of, the one nearest the class's period is the screen's
        // (the class's own lattice is a few per cent off, not a multiple);
        // the fit over the members taken starts from it.
        double best = std::numeric_limits<double>::infinity();
        for (int k = 1; k <= 4; ++k)
            for (const bool diagonal : {false, true}) {
                const double d = period / (diagonal ? k * std::sqrt(2.0) : k);
                if (const double miss = std::fabs(d - cls->distance); miss < best) {
                    best = miss;
                    part->distance = d;
                    part->alpha = Fold90(alpha + (diagonal ? 45 : 0));
                }
            }
        if (best < 0.1 * cls->distance && 2 * FitOnNodesFrom(part) >= part->Count) {
            cls->distance = part->distance;
            cls->alpha = part->alpha;
        }
    }
    FreeDotClass(part);
}

// Completes a class with the dots of the list that sit on its lattice nodes
// but fell outside its size band.
void FillFromGrid(PDot list, PSortedDotList cls)
{
    if (!cls || !(cls->distance > 0))
        return;
    const double d = cls->distance;
    const double a = cls->alpha * M_PI / 180;
    const double b = (cls->alpha + 90) * M_PI / 180;
    const double sA = std::sin(a), cA = std::cos(a), sB = std::sin(b), cB = std::cos(b);
    const int r = plat::RoundInt(d / 32);
    const int margin = 2 * r + 10;
    const PDotList c = NearestMemberTo(cls->dots, TPoint{640, 512}, 1.0);
    cls->center = c ? c->dots : nullptr;
    if (!cls->center) {
        UpdateClassStats(cls);
        return;
    }
    const TPoint centre = cls->center->swp;

    // Candidates in list order, with a grid over their centroids.
    std::vector<PDot> cand;
    std::vector<TPoint> pts;
    for (PDot p = list; p; p = p->next)
        if (!p->border && p->isblack == cls->isBlack) {
            cand.push_back(p);
            pts.push_back(p->swp);
        }
    PtrSet members(static_cast<size_t>(std::max(0, cls->Count)) + cand.size() / 4);
    for (PDotList m = cls->dots; m; m = m->next)
        members.Insert(m->dots);

    if (!pts.empty()) {
        const PointGrid grid(pts);
        const double k = XYRatio;
        const double near = d / 4, near2 = near * near;
        const bool approx = ApproxUsable(k) && near >= 1e-100 && near <= 1e100;
        const int nj = plat::RoundInt(512 / d), ni = plat::RoundInt(640 / d);
        std::vector<int> hits;
        for (int j = -nj; j <= nj; ++j)
            for (int i = -ni; i <= ni; ++i) {
                const TPoint node{RoundDoubleInt(cA * d * i + cB * d * j + centre.X),
                                  RoundDoubleInt((sA * d * i + sB * d * j) / k + centre.Y)};
                if (node.X < margin || node.Y < margin || node.X >= 1279 - margin || node.Y >= 1023 - margin)
                    continue;
                hits.clear();
                const int rx = static_cast<int>(std::ceil(near)) + 1;
                const int ry = static_cast<int>(std::ceil(near / std::max(std::fabs(k), 1e-9))) + 1;
                grid.VisitBox(node.X - rx, node.Y - ry, node.X + rx, node.Y + ry, [&](int idx) {
                    if (approx) {
                        const double q = ApproxSquare(pts[idx], node, k);
                        if (q > near2 * (1 + kApproxMargin))
                            return; // surely not below d / 4
                        if (q < near2 * (1 - kApproxMargin)) {
                            hits.push_back(idx); // surely below it
                            return;
                        }
                    }
                    if (ScaledDistance(pts[idx], node, k) < near)
                        hits.push_back(idx);
                });
                std::sort(hits.begin(), hits.end());
                for (int idx : hits) {
                    PDot p = cand[idx];
                    if (members.Insert(p)) {
                        cls->dots = NewDotListItem(p, cls->dots);
                        cls->dots->flag = 1;
                    }
                }
            }
    }
    UpdateClassStats(cls);
}
