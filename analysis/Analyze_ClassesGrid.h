// A bucket grid over dot centroids, so that neighbour and lattice-node
// searches look at nearby dots only. Indices are the positions in the vector
// the grid was built from; within a cell they keep that order.
#pragma once
#include "Runtime.h"
#include "Types.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

class PointGrid {
public:
    explicit PointGrid(const std::vector<TPoint> &pts)
    {
        if (pts.empty())
            return;
        int x1 = pts[0].X, y1 = pts[0].Y;
        x0_ = x1;
        y0_ = y1;
        for (const TPoint &p : pts) {
            x0_ = std::min(x0_, p.X);
            y0_ = std::min(y0_, p.Y);
            x1 = std::max(x1, p.X);
            y1 = std::max(y1, p.Y);
        }
        const double areaPerPoint = double(x1 - x0_ + 1) * double(y1 - y0_ + 1) / double(pts.size());
        cell_ = std::clamp(static_cast<int>(std::sqrt(areaPerPoint)), 4, 256);
        nx_ = (x1 - x0_) / cell_ + 1;
        ny_ = (y1 - y0_) / cell_ + 1;
        start_.assign(static_cast<size_t>(nx_) * ny_ + 1, 0);
        for (const TPoint &p : pts)
            ++start_[CellIndex(p) + 1];
        for (size_t i = 1; i < start_.size(); ++i)
            start_[i] += start_[i - 1];
        idx_.resize(pts.size());
        std::vector<int> fill(start_.begin(), start_.end() - 1);
        for (size_t i = 0; i < pts.size(); ++i)
            idx_[fill[CellIndex(pts[i])]++] = static_cast<int>(i);
    }

    int Cell() const { return cell_; }

    // Visits the points of the cells at Chebyshev ring r around p's cell.
    // Returns false once the ring encloses the whole grid (nothing is left
    // unseen after it).
    template <class F> bool VisitRing(TPoint p, int r, F &&f) const
    {
        if (idx_.empty())
            return false;
        const int cx = (p.X - x0_) / cell_, cy = (p.Y - y0_) / cell_;
        for (int y = cy - r; y <= cy + r; ++y) {
            if (y < 0 || y >= ny_)
                continue;
            const bool edgeRow = y == cy - r || y == cy + r;
            for (int x = cx - r; x <= cx + r; x += (edgeRow || r == 0) ? 1 : 2 * r) {
                if (x >= 0 && x < nx_)
                    VisitCell(x, y, f);
            }
        }
        return !(cx - r <= 0 && cy - r <= 0 && cx + r >= nx_ - 1 && cy + r >= ny_ - 1);
    }

    // Smallest distance, in pixels along x and along y, from p to a point
    // outside the cells of rings 0..r around p's cell (points there lie
    // at least this far away along one of the axes).
    void RingClearance(TPoint p, int r, int64_t &alongX, int64_t &alongY) const
    {
        const int64_t cx = (p.X - x0_) / cell_, cy = (p.Y - y0_) / cell_;
        const int64_t left = int64_t(p.X) - (x0_ + (cx - r) * cell_ - 1);
        const int64_t right = x0_ + (cx + r + 1) * cell_ - int64_t(p.X);
        const int64_t top = int64_t(p.Y) - (y0_ + (cy - r) * cell_ - 1);
        const int64_t bottom = y0_ + (cy + r + 1) * cell_ - int64_t(p.Y);
        alongX = std::min(left, right);
        alongY = std::min(top, bottom);
    }

    // Visits the points of every cell that meets the box (inclusive pixel bounds).
    template <class F> void VisitBox(int l, int t, int r, int b, F &&f) const
    {
        if (idx_.empty())
            return;
        const int cl = std::max(0, FloorDiv(l - x0_)), ct = std::max(0, FloorDiv(t - y0_));
        const int cr = std::min(nx_ - 1, FloorDiv(r - x0_)), cb = std::min(ny_ - 1, FloorDiv(b - y0_));
        for (int y = ct; y <= cb; ++y)
            for (int x = cl; x <= cr; ++x)
                VisitCell(x, y, f);
    }

private:
    int FloorDiv(int v) const { return v >= 0 ? v / cell_ : -((-v + cell_ - 1) / cell_); }
    size_t CellIndex(TPoint p) const
    {
        return static_cast<size_t>((p.Y - y0_) / cell_) * nx_ + static_cast<size_t>((p.X - x0_) / cell_);
    }
    template <class F> void VisitCell(int x, int y, F &f) const
    {
        const size_t c = static_cast<size_t>(y) * nx_ + x;
        for (int i = start_[c]; i < start_[c + 1]; ++i)
            f(idx_[i]);
    }

    int x0_ = 0, y0_ = 0, cell_ = 1, nx_ = 0, ny_ = 0;
    std::vector<int> start_, idx_;
};

// plat::Round and plat::RoundInt of a double, without the extended-precision
// round trip. A double below 2^51 in magnitude is widened exactly, and adding
// and removing 1.5 x 2^52 in double precision leaves no bits below 1, so the
// processor's ties-to-even rounding gives the very integer the extended
// rounding gives. Larger values (and NaN) take the extended path.
inline int64_t RoundDouble(double v)
{
    constexpr double Magic = 6755399441055744.0; // 1.5 x 2^52
    if (v > -2251799813685248.0 && v < 2251799813685248.0) { // |v| < 2^51
        const double sum = v + Magic; // no fast-math: the pair is never folded away
        return static_cast<int64_t>(sum - Magic);
    }
    return plat::Round(v);
}
inline int RoundDoubleInt(double v)
{
    if (v > -2147483648.0 && v < 2147483648.0)
        return static_cast<int>(RoundDouble(v));
    return plat::RoundInt(v);
}

// Folds an angle in degrees into [0, 90), as fmod(a, 90) raised by 90 where
// negative. fmod is exact: a magnitude below 90 stays as it is (sign and
// all), and from 90 up to 360 the remainder is a less 90, 180 or 270, which
// the subtraction gives exactly there (the two lie within a factor of two).
inline double Fold90(double a)
{
    double f;
    if (a > -90.0 && a < 90.0)
        f = a;
    else if (a >= 90.0 && a < 360.0)
        f = a - (a < 180.0 ? 90.0 : a < 270.0 ? 180.0 : 270.0);
    else
        f = std::fmod(a, 90.0);
    if (f < 0)
        f += 90.0;
    return f >= 90.0 ? 0.0 : f;
}

// A set of pointers in one flat table (open addressing), for the member tests
// of the grouping: no allocation per entry.
class PtrSet {
public:
    explicit PtrSet(size_t expected = 16)
    {
        size_t n = 16;
        while (n < 2 * expected + 2)
            n *= 2;
        slots_.assign(n, nullptr);
    }
    // Adds p; true when it was not there yet.
    bool Insert(const void *p)
    {
        if (!p) {
            const bool added = !nil_;
            nil_ = true;
            return added;
        }
        if (2 * (used_ + 1) > slots_.size())
            Grow();
        const void **s = Find(p);
        if (*s)
            return false;
        *s = p;
        ++used_;
        return true;
    }
    bool Contains(const void *p) const { return p ? *const_cast<PtrSet *>(this)->Find(p) != nullptr : nil_; }

private:
    const void **Find(const void *p)
    {
        const size_t mask = slots_.size() - 1;
        size_t h = static_cast<size_t>((reinterpret_cast<uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull) & mask;
        while (slots_[h] && slots_[h] != p)
            h = (h + 1) & mask;
        return &slots_[h];
    }
    void Grow()
    {
        std::vector<const void *> old(slots_.size() * 2, nullptr);
        old.swap(slots_);
        used_ = 0;
        for (const void *p : old)
            if (p)
                Insert(p);
    }
    std::vector<const void *> slots_;
    size_t used_ = 0;
    bool nil_ = false; // nil is kept apart: it marks the empty slots
};

// The scaled squared distance of two centroids in double precision (y
// difference times k). While k is finite and between 1e-100 and 1e100 in
// magnitude (or 0), it lies within a relative 1e-15 of the exact value
// (no overflow, no subnormal terms for whole-pixel offsets). So when two of
// them differ by a relative kApproxMargin, the exact distances compare the
// same way and do not tie: a test can skip the exact computation then.
inline double ApproxSquare(TPoint p, TPoint q, double k)
{
    const double ex = static_cast<double>(int64_t(p.X) - q.X);
    const double ey = static_cast<double>(int64_t(p.Y) - q.Y) * k;
    return ex * ex + ey * ey;
}
inline bool ApproxUsable(double k)
{
    const double a = std::fabs(k);
    return a == 0 || (a >= 1e-100 && a <= 1e100);
}
constexpr double kApproxMargin = 1e-12;
