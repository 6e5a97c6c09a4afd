// Hand-made dot lists for the class tests: dots on a lattice of known period
// and angle, without detection, so the grouping is tested on its own.
#pragma once
#include "Analyze.h"
#include "Analyze_Classes.h"

#include <cmath>
#include <deque>
#include <random>
#include <vector>

namespace classtest {

struct LatticeLayout {
    double period = 40;
    double angle = 15;   // in the analysis convention: direction with y growing downwards
    int fsize = 400;
    int fedge = 60;
    bool dark = true;
    double jitter = 0;   // centroid noise in pixels
    unsigned seed = 7;
    int margin = 30;     // keep centroids this far inside the image
};

// Owns its dots; keeps them linked through `next` in creation order.
class DotSet {
public:
    PDot Add(TPoint c, int fsize, int fedge, bool dark)
    {
        TDot &d = pool_.emplace_back();
        d.ID = static_cast<uint16_t>(pool_.size() + 1);
        d.swp = c;
        d.fsize = fsize;
        d.fedge = fedge;
        d.area = fsize;
        d.edgelen = fedge;
        d.isblack = dark;
        d.closed = true;
        d.MeanGray = dark ? 40 : 220;
        d.StdGray = 2;
        d.radius = 0.8;
        d.roundness = 0.3;
        d.Slur = static_cast<int>(std::sqrt(fsize / M_PI));
        const int r = d.Slur + 1;
        d.Outrect = TRect{c.X - r, c.Y - r, c.X + r, c.Y + r};
        if (pool_.size() > 1)
            pool_[pool_.size() - 2].next = &d;
        return &d;
    }
    PDot Head() { return pool_.empty() ? nullptr : &pool_.front(); }
    size_t Size() const { return pool_.size(); }
    TDot &operator[](size_t i) { return pool_[i]; }

    // Dots on the lattice through the image centre that lie inside the image.
    void AddLattice(const LatticeLayout &s)
    {
        std::mt19937 rng(s.seed);
        std::normal_distribution<double> n(0, s.jitter > 0 ? s.jitter : 1);
        const double a = s.angle * M_PI / 180;
        const double ux = std::cos(a), uy = std::sin(a), vx = -uy, vy = ux;
        const int reach = static_cast<int>(1700 / s.period);
        for (int j = -reach; j <= reach; ++j)
            for (int i = -reach; i <= reach; ++i) {
                double x = 640 + s.period * (i * ux + j * vx);
                double y = 512 + s.period * (i * uy + j * vy);
                if (s.jitter > 0) {
                    x += n(rng);
                    y += n(rng);
                }
                if (x < s.margin || y < s.margin || x > 1279 - s.margin || y > 1023 - s.margin)
                    continue;
                Add(TPoint{static_cast<int>(std::nearbyint(x)), static_cast<int>(std::nearbyint(y))}, s.fsize,
                    s.fedge, s.dark);
            }
    }

private:
    std::deque<TDot> pool_;
};

inline int ClassCount(PSortedDotList l)
{
    int n = 0;
    for (; l; l = l->next)
        ++n;
    return n;
}

inline int MemberCount(PSortedDotList c)
{
    int n = 0;
    for (PDotList m = c ? c->dots : nullptr; m; m = m->next)
        ++n;
    return n;
}

// Angle difference modulo 90, the short way round.
inline double AngleDiff90(double a, double b)
{
    double d = std::fmod(a - b, 90.0);
    if (d < -45)
        d += 90;
    if (d > 45)
        d -= 90;
    return d;
}

// Frees a class list returned by a grouping.
struct ClassList {
    PSortedDotList list = nullptr;
    explicit ClassList(PSortedDotList l) : list(l) {}
    ~ClassList() { DisposeSortedDotList(list); }
    ClassList(const ClassList &) = delete;
    ClassList &operator=(const ClassList &) = delete;
};

} // namespace classtest
