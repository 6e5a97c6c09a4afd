// The screen grouping against a plain one kept here: every neighbour from a
// walk over all members, every lattice node checked against every dot, member
// tests by walking the list, sums as the rules state them, and every size bin
// worked through in full. The fast grouping must give the same classes, field
// by field and member by member.
#include "AnalysedBenchFrame.h"
#include "Analyze.h"
#include "Analyze_Classes.h"
#include "Analyze_ClassesGrid.h"
#include "Analyze_Dots.h"
#include "Analyze_Drivers.h"
#include "Myimage_Hist.h"
#include "mymath.h"
#include "test_classes_fixture.h"
#include "cpu_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using classtest::ClassList;
using classtest::DotSet;
using classtest::LatticeLayout;

// Finds each member's two nearest neighbours by comparing it with every other member. NB1/NA1/NW1
// hold the nearest neighbour's dot, scaled distance and direction, and NB2/NA2/NW2 the second
// nearest. The cost is quadratic in the member count, which is why FineBenchmarkFrame cuts the dot
// list short.
void PlainFindNeighbours(PSortedDotList cls)
{
    // Resets every member first, including those without a dot, so no slot keeps a neighbour from
    // an earlier run.
    for (PDotList m = cls->dots; m; m = m->next) {
        m->NB1 = m->NB2 = nullptr;
        m->NA1 = m->NA2 = 250000;
        m->NW1 = m->NW2 = 0;
    }
    // Members with a null dot are skipped both as source and as candidate, so they keep the reset
    // values.
    for (PDotList m = cls->dots; m; m = m->next) {
        if (!m->dots)
            continue;
        for (PDotList o = cls->dots; o; o = o->next) {
            if (o == m || !o->dots)
                continue;
            const double d = ScaledDistance(m->dots->swp, o->dots->swp, XYRatio);
            const double w = ScaledAngleDeg(m->dots->swp, o->dots->swp, XYRatio);
            // The first candidate fills NB1 whatever its distance, so NA1's start value of 250000
            // never limits what can be found.
            if (!m->NB1) {
                m->NB1 = o->dots, m->NA1 = d, m->NW1 = w;
            } else if (d < m->NA1) {
                m->NB2 = m->NB1, m->NA2 = m->NA1, m->NW2 = m->NW1;
                m->NB1 = o->dots, m->NA1 = d, m->NW1 = w;
            } else if (!m->NB2 || d < m->NA2) {
                m->NB2 = o->dots, m->NA2 = d, m->NW2 = w;
            }
        }
    }
}

// Membership is decided by dot pointer identity, not by position, so a twin on the same centroid
// is a different dot.
bool PlainIsMember(PDotList members, const TDot *d)
{
    for (PDotList m = members; m; m = m->next)
        if (m->dots == d)
            return true;
    return false;
}

// Picks the member whose centroid lies nearest (640, 512) at aspect 1.0, ignoring XYRatio. On a
// tie the earlier member stays. Returns null when no member has a dot.
PDotList PlainNearestCentre(PDotList members)
{
    PDotList best = nullptr;
    double bestD = 0;
    for (PDotList m = members; m; m = m->next) {
        if (!m->dots)
            continue;
        const double d = ScaledDistance(m->dots->swp, TPoint{640, 512}, 1.0);
        if (!best || d < bestD)
            best = m, bestD = d;
    }
    return best;
}

// Lattice coordinates by Cramer's rule, as the grouping defines them.
struct PlainFrame {
    double d = 0, sA = 0, cA = 0, sB = 0, cB = 0;
    TPoint ref;
    // Fails when no member has a dot or when distance is not positive; the !(>0) form also rejects
    // NaN. The two lattice axes point along alpha and alpha + 90 degrees.
    bool Init(const TSortedDotList &c)
    {
        const PDotList r = PlainNearestCentre(c.dots);
        if (!r || !(c.distance > 0))
            return false;
        ref = r->dots->swp;
        d = c.distance;
        const double a = c.alpha * M_PI / 180, b = (c.alpha + 90) * M_PI / 180;
        sA = std::sin(a), cA = std::cos(a), sB = std::sin(b), cB = std::cos(b);
        return true;
    }
    // Solves dx = d(cA·v + cB·u), dy = d(sA·v + sB·u) for v and u, then rounds both to the nearest
    // node. det is cos² + sin², which is 1 up to rounding. Example: alpha 0, d 40, dx 81, dy -3
    // gives v = 81/40 → 2 and u = -3/40 → 0.
    void Node(const TDot &dot, double &dx, double &dy, double &u, double &v) const
    {
        dx = dot.swp.X - ref.X;
        dy = (dot.swp.Y - ref.Y) * XYRatio;
        const double det = cA * sB - sA * cB;
        u = static_cast<double>(plat::Round((cA * dy - sA * dx) / (d * det)));
        v = static_cast<double>(plat::Round((sB * dx - cB * dy) / (d * det)));
    }
};

// Drops members whose centroid lies more than round(d/8) from their own node on either axis; for d
// = 40 that is 5 px. Members without a dot are kept. Only Count is adjusted here.
void PlainRemoveOffGrid(PSortedDotList cls)
{
    PlainFrame f;
    if (!f.Init(*cls))
        return;
    const int64_t tol = plat::Round(f.d / 8);
    // link holds the address of the pointer to the current member, so removing the head needs no
    // special case.
    PDotList *link = &cls->dots;
    while (*link) {
        PDotList m = *link;
        bool off = false;
        if (m->dots) {
            double dx, dy, u, v;
            f.Node(*m->dots, dx, dy, u, v);
            // Rebuilds the node's offset from the rounded node numbers, using the same axes as
            // Node.
            const double px = static_cast<double>(plat::Round(f.cA * v * f.d + f.d * f.cB * u));
            const double py = static_cast<double>(plat::Round(f.sA * v * f.d + f.d * f.sB * u));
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

// Computes the 3×3 determinant by cofactor expansion along the first row, in long double.
long double Det3(const long double A[3][3])
{
    return A[0][0] * (A[1][1] * A[2][2] - A[1][2] * A[2][1]) - A[0][1] * (A[1][0] * A[2][2] - A[1][2] * A[2][0]) +
           A[0][2] * (A[1][0] * A[2][1] - A[1][1] * A[2][0]);
}

// Folds an angle into [0, 90). fmod keeps the sign of a, so for example -30 becomes -30 + 90 = 60.
// When adding 90 rounds up to exactly 90, as for -1e-300, the result is 0. -0.0 is not below zero
// and comes back as -0.0. NaN and infinities come back as NaN.
double PlainFold90(double a)
{
    double f = std::fmod(a, 90.0);
    if (f < 0)
        f += 90.0;
    return f >= 90.0 ? 0.0 : f;
}

// Least-squares fit of each member's offset as o + v·A + u·B, with node numbers taken from the
// class's current period and angle. M holds the normal equations over the basis (1, v, u), and rx
// and ry hold the right sides for x and y. The period becomes the mean length of A and B. The
// angle lies between A's direction and B's direction turned back by 90 degrees.
void PlainFitLattice(PSortedDotList cls)
{
    PlainFrame f;
    if (!f.Init(*cls))
        return;
    long double M[3][3] = {}, rx[3] = {}, ry[3] = {};
    int n = 0;
    for (PDotList m = cls->dots; m; m = m->next) {
        if (!m->dots)
            continue;
        double dx, dy, u, v;
        f.Node(*m->dots, dx, dy, u, v);
        const long double b[3] = {1, v, u};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                M[i][j] += b[i] * b[j];
            rx[i] += b[i] * dx;
            ry[i] += b[i] * dy;
        }
        ++n;
    }
    // With fewer than four fitted members, or a near-singular M, distance and alpha stay as they
    // came in.
    if (n < 4)
        return;
    const long double D = Det3(M);
    if (std::fabs(static_cast<double>(D)) < 1e-9)
        return;
    // Cramer's rule: column k of M is replaced by the right side. Unknown 1 is the step per v,
    // unknown 2 the step per u, and unknown 0 (the offset) is never solved.
    auto solve = [&](const long double r[3], int k) {
        long double A[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                A[i][j] = j == k ? r[i] : M[i][j];
        return static_cast<double>(Det3(A) / D);
    };
    const double ax = solve(rx, 1), ay = solve(ry, 1), bx = solve(rx, 2), by = solve(ry, 2);
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (!(la > 0) || !(lb > 0))
        return;
    const double a1 = std::atan2(ay, ax) * 180 / M_PI;
    const double a2 = std::atan2(by, bx) * 180 / M_PI - 90;
    // Brings the two axis directions within 45 degrees of each other before averaging. Example: a1
    // = 89 and a2 = 1 give fold(-88) = 2, so alpha = fold(89 + 1) = 0.
    double diff = PlainFold90(a2 - a1);
    if (diff > 45.0)
        diff -= 90.0;
    cls->distance = (la + lb) / 2;
    cls->alpha = PlainFold90(a1 + diff / 2);
}

// Adds to the class every dot of the whole list that lies within d/4 of a lattice node around the
// member nearest the centre. Such a dot must not be a border dot, must have the class colour and
// must not already be a member; its size is not checked. Added members are prepended with flag 1.
// A dot near two nodes joins once, because membership is checked against the growing list.
void PlainFillFromGrid(PDot list, PSortedDotList cls)
{
    if (!(cls->distance > 0))
        return;
    const double d = cls->distance;
    const double a = cls->alpha * M_PI / 180, b = (cls->alpha + 90) * M_PI / 180;
    const double sA = std::sin(a), cA = std::cos(a), sB = std::sin(b), cB = std::cos(b);
    // Nodes closer than 2·round(d/32) + 10 px to the 1280×1024 frame's edges are skipped; d = 40
    // gives a margin of 12.
    const int r = plat::RoundInt(d / 32);
    const int margin = 2 * r + 10;
    const PDotList c = PlainNearestCentre(cls->dots);
    cls->center = c ? c->dots : nullptr;
    if (cls->center) {
        const TPoint centre = cls->center->swp;
        // Node indices span round(640/d) and round(512/d) each way from the centre member; d = 40
        // gives i in -16..16 and j in -13..13. The node's y is divided by XYRatio to return to
        // pixel rows.
        const int nj = plat::RoundInt(512 / d), ni = plat::RoundInt(640 / d);
        for (int j = -nj; j <= nj; ++j)
            for (int i = -ni; i <= ni; ++i) {
                const TPoint node{plat::RoundInt(cA * d * i + cB * d * j + centre.X),
                                  plat::RoundInt((sA * d * i + sB * d * j) / XYRatio + centre.Y)};
                if (node.X < margin || node.Y < margin || node.X >= 1279 - margin || node.Y >= 1023 - margin)
                    continue;
                for (PDot p = list; p; p = p->next)
                    if (!p->border && p->isblack == cls->isBlack && ScaledDistance(p->swp, node, XYRatio) < d / 4 &&
                        !PlainIsMember(cls->dots, p)) {
                        cls->dots = NewDotListItem(p, cls->dots);
                        cls->dots->flag = 1;
                    }
            }
    }
    UpdateClassStats(cls);
}

// Treats the candidate as a repeat when a listed class has an area·Count product within 19 of its
// own and every dot of that class is also a member of the candidate. Example: 300·10 against
// 301·10 differ by 10, so members are compared. A listed class with no members matches any
// candidate with a close product.
bool PlainIsNewClass(PSortedDotList list, PSortedDotList cls)
{
    for (PSortedDotList e = list; e; e = e->next) {
        if (std::llabs(int64_t(e->area) * e->Count - int64_t(cls->area) * cls->Count) >= 20)
            continue;
        bool all = true;
        for (PDotList m = e->dots; m && all; m = m->next)
            all = PlainIsMember(cls->dots, m->dots);
        if (all)
            return false;
    }
    return true;
}

// Runs the steps in order: neighbours, period and angle, removal of isolated and off-grid members,
// and a lattice fit. An accepted class is then filled from the grid, fitted again with the added
// members, and inserted by rank. A rejected or repeated class is freed, so the caller must not
// touch c afterwards.
void PlainPlaceScreen(PSortedDotList &result, PSortedDotList c, PDot list, int Ruling)
{
    PlainFindNeighbours(c);
    c->distance = ScreenPeriodAndAngle(c->dots, c->alpha);
    RemoveIsolatedMembers(c);
    PlainRemoveOffGrid(c);
    PlainFitLattice(c);
    bool accept = c->area > 5 && c->Count > 2;
    if (accept && Ruling > 0)
        accept = 0.8 * Ruling < c->distance && c->distance < 1.2 * Ruling && c->distance > 10;
    else if (accept) {
        const double d = c->distance, half = c->area / 2.0;
        // Without a ruling the period must exceed 30 and 0.4·radius. A period of 250 or more also
        // needs d < (area/2)²·62.8; an area of 6 allows up to about 565.
        accept = d > 30 && d > 0.8 * c->radius / 2 && (d < 250 || d < half * half * 20 * 3.14);
    }
    if (!accept) {
        FreeDotClass(c);
        return;
    }
    PlainFillFromGrid(list, c);
    PlainFitLattice(c);
    if (PlainIsNewClass(result, c))
        result = InsertClassRanked(result, c);
    else
        FreeDotClass(c);
}

// Marks a class with no lattice by setting distance and alpha to -1. The class is kept when it has
// more than two members and is new; otherwise it is freed.
void PlainPlaceFM(PSortedDotList &result, PSortedDotList c)
{
    c->distance = -1;
    c->alpha = -1;
    if (c->Count > 2 && PlainIsNewClass(result, c))
        result = InsertFMClassRanked(result, c);
    else
        FreeDotClass(c);
}

// Bins dots by round(sqrt(fsize)/step), with step 2 for type 0, 2.8 for type 1 and 5 otherwise,
// clamped to bin 255. Dots with negative fsize are skipped.
PSortedDotList PlainGroupDotsBySize(PDot list, int Tol1, int Tol2, int Type, int Ruling)
{
    const double step = Type == 0 ? 2.0 : (Type == 1 ? 2.8 : 5.0);
    std::vector<int> hist(256, 0);
    for (PDot d = list; d; d = d->next)
        if (d->fsize >= 0)
            ++hist[std::min<int64_t>(255, plat::Round(std::sqrt(static_cast<long double>(d->fsize)) / step))];
    PSortedDotList result = nullptr;
    for (int i = 1; i <= 254; ++i) {
        const int n = hist[i];
        // A bin counts when it holds at least five dots, or three or four dots with at least three
        // more in its two neighbours.
        if (!(n >= 5 || ((n == 3 || n == 4) && hist[i - 1] + hist[i + 1] >= 3)))
            continue;
        // Example: step 2 and bin 10 give lo = 20² = 400 and r1 = 23. The width is max(529 - 400,
        // 400·15/100) = 129, and with a negative ruling it becomes 258.
        const int64_t r0 = plat::Round(i * step);
        const int lo = static_cast<int>(r0 * r0);
        const int64_t r1 = plat::Round((i + 1) * step) + 1;
        int width = static_cast<int>(std::max<int64_t>(r1 * r1 - lo, static_cast<int64_t>(lo) * Tol1 / 100));
        if (Ruling < 0)
            width = plat::RoundInt(width * step);
        PSortedDotList cand[2];
        // Collects a dark and a bright candidate for the same range. The one with more members is
        // kept; on a tie cand[0] is kept. If both are empty the bin is skipped.
        for (int dark = 1; dark >= 0; --dark) {
            PSortedDotList c = cand[dark] = NewDotClass(dark);
            c->dots = CollectDotsInRange(list, lo, width, dark, c->area, c->edgelen, c->slur, c->Count, c->radius,
                                         c->grays);
            c->areatol = Tol1;
            c->edgelentol = Tol2;
        }
        if (cand[0]->Count == 0 && cand[1]->Count == 0) {
            FreeDotClass(cand[0]);
            FreeDotClass(cand[1]);
            continue;
        }
        const int take = cand[1]->Count > cand[0]->Count ? 1 : 0;
        PSortedDotList d = cand[take];
        FreeDotClass(cand[1 - take]);
        // Each split is taken from its class before that class is placed, because placing may free
        // it. The chain goes at most three splits deep, the later ones with twice the tolerance.
        if (Ruling < 0) {
            PSortedDotList s1 = d->area > 20 ? SplitClassByEdgeFactor(d, Tol2) : nullptr;
            PlainPlaceFM(result, d);
            if (s1) {
                PSortedDotList s2 = s1->area > 20 ? SplitClassByEdgeFactor(s1, 2 * Tol2) : nullptr;
                PlainPlaceFM(result, s1);
                if (s2) {
                    PSortedDotList s3 = s2->area > 20 ? SplitClassByEdgeFactor(s2, 2 * Tol2) : nullptr;
                    PlainPlaceFM(result, s2);
                    if (s3)
                        PlainPlaceFM(result, s3);
                }
            }
            continue;
        }
        // The grey split is made before trimming, so it works on the untrimmed members.
        PSortedDotList s = (Type == 0 && d->area < 1500) ? SplitClassByGray(d) : nullptr;
        if (Type == 0 && d->area > 20)
            TrimClassByEdgeFactor(d, Tol2);
        PlainPlaceScreen(result, d, list, Ruling);
        if (s)
            PlainPlaceScreen(result, s, list, Ruling);
    }
    // Numbers the classes from 1 in their final ranked order.
    int index = 1;
    for (PSortedDotList c = result; c; c = c->next)
        c->index = index++;
    return result;
}

// Compares the stored bits, so 0.0 and -0.0 differ, as do NaNs with different bits.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every field of every class and of every member, doubles bit for bit.
void ExpectSameClasses(PSortedDotList fast, PSortedDotList plain)
{
    int k = 0;
    for (; fast && plain; fast = fast->next, plain = plain->next, ++k) {
        SCOPED_TRACE("class " + std::to_string(k));
        EXPECT_EQ(fast->index, plain->index);
        EXPECT_EQ(fast->isBlack, plain->isBlack);
        EXPECT_EQ(fast->area, plain->area);
        EXPECT_EQ(fast->edgelen, plain->edgelen);
        EXPECT_EQ(fast->slur, plain->slur);
        EXPECT_EQ(fast->Count, plain->Count);
        EXPECT_EQ(fast->FMArea, plain->FMArea);
        EXPECT_EQ(fast->areatol, plain->areatol);
        EXPECT_EQ(fast->edgelentol, plain->edgelentol);
        // Both groupings run over the same dot list, so the centre must be the very same dot.
        EXPECT_EQ(fast->center, plain->center);
        EXPECT_TRUE(SameBits(fast->radius, plain->radius));
        EXPECT_TRUE(SameBits(fast->grays, plain->grays));
        EXPECT_TRUE(SameBits(fast->distance, plain->distance)) << fast->distance << " " << plain->distance;
        EXPECT_TRUE(SameBits(fast->alpha, plain->alpha)) << fast->alpha << " " << plain->alpha;
        // Only whether prev is null is compared, since the two lists never share class items.
        EXPECT_EQ(fast->prev == nullptr, plain->prev == nullptr);
        PDotList a = fast->dots, b = plain->dots;
        int bad = 0;
        // Reports at most five differing members per class. The check after the loop also fails
        // when either list has members left over.
        for (; a && b && bad < 5; a = a->next, b = b->next) {
            const bool same = a->dots == b->dots && a->NB1 == b->NB1 && a->NB2 == b->NB2 && a->flag == b->flag &&
                              SameBits(a->NA1, b->NA1) && SameBits(a->NA2, b->NA2) && SameBits(a->NW1, b->NW1) &&
                              SameBits(a->NW2, b->NW2);
            if (!same) {
                ++bad;
                ADD_FAILURE() << "member of dot " << (a->dots ? a->dots->ID : -1) << " differs";
            }
        }
        EXPECT_TRUE(bad == 0 && !a && !b) << "member lists differ";
    }
    EXPECT_TRUE(!fast && !plain) << "class lists differ in length";
}

// Groups the list both ways; returns the number of classes found.
int ExpectSameGrouping(PDot list, int Type, int Ruling)
{
    // Both groupings use the area tolerance 15 and edge tolerance 30.
    SCOPED_TRACE("type " + std::to_string(Type) + " ruling " + std::to_string(Ruling));
    const ClassList fast(GroupDotsBySize(list, 15, 30, Type, Ruling));
    const ClassList plain(PlainGroupDotsBySize(list, 15, 30, Type, Ruling));
    ExpectSameClasses(fast.list, plain.list);
    return classtest::ClassCount(plain.list);
}

// Every test of the suite at every processor level.
class EquivalenceClasses : public testlevels::LevelTest {};

TEST_P(EquivalenceClasses, BenchmarkFrames)
{
    // For each frame, types 0 and 1 are grouped with a free ruling, type 0 with the ruling fixed
    // at the period, and type 2 as FM with ruling -1. Type 0 must find a class in both of its
    // runs.
    for (const int period : {40, 68}) {
        SCOPED_TRACE(period);
        kbench::AnalyseBenchFrame(period);
        EXPECT_GE(ExpectSameGrouping(AllDots, 0, 0), 1);
        ExpectSameGrouping(AllDots, 1, 0);
        EXPECT_GE(ExpectSameGrouping(AllDots, 0, period), 1);
        ExpectSameGrouping(AllDots, 2, -1);
    }
    ResetAnalysis();
}

// The fine frame's first few thousand dots (the plain grouping is quadratic).
TEST_P(EquivalenceClasses, FineBenchmarkFrame)
{
    kbench::AnalyseBenchFrame(10);
    PDot last = AllDots;
    for (int i = 1; last && i < 2500; ++i)
        last = last->next;
    ASSERT_TRUE(last);
    // Cuts the list after 2500 dots and restores the link after grouping, so the list is whole
    // again before ResetAnalysis.
    PDot rest = last->next;
    last->next = nullptr;
    ExpectSameGrouping(AllDots, 0, 0);
    ExpectSameGrouping(AllDots, 0, 10);
    last->next = rest;
    ResetAnalysis();
}

// Hand-made screens: jittered lattices in two colours and sizes, several
// size bands per screen, stray dots, border dots, dots on one centroid (equal
// distances everywhere), and a pixel aspect other than 1.
TEST_P(EquivalenceClasses, RandomScreens)
{
    // XYRatio is global and is restored at the end; the rounds cycle through 1.0, 1.0, 0.93 and
    // 1.07.
    const double savedRatio = XYRatio;
    std::mt19937 rng(11);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        XYRatio = round % 4 == 3 ? 1.07 : (round % 4 == 2 ? 0.93 : 1.0);
        DotSet dots;
        LatticeLayout s;
        s.period = 24 + 9 * round;
        s.angle = round * 11.5;
        s.fsize = 150 + 60 * round;
        s.fedge = 40 + 5 * round;
        s.jitter = round % 2 ? 0.6 : 0;
        s.seed = 100 + round;
        dots.AddLattice(s);
        // The second lattice is bright, with 1.5 times the period, turned 30 degrees further and
        // half the size.
        LatticeLayout t = s;
        t.dark = false;
        t.period = s.period * 1.5;
        t.angle = s.angle + 30;
        t.fsize = s.fsize / 2;
        t.seed = 200 + round;
        dots.AddLattice(t);
        const size_t n = dots.Size();
        for (size_t i = 0; i < n; ++i) {
            TDot &d = dots[i];
            const unsigned r = rng() % 100;
            // About 12 % of the dots are resized to 60–139 % and 3 % become border dots. Every dot
            // also gets a grey level of its colour, an edge changed by -3..3 and a radius of
            // 0.60–0.99.
            if (r < 12)
                d.fsize = d.fsize * (60 + rng() % 80) / 100; // other size bands; some come back by the fill
            else if (r < 15)
                d.border = true;
            d.MeanGray = static_cast<uint8_t>(d.isblack ? 30 + rng() % 30 : 200 + rng() % 30);
            d.fedge += static_cast<int>(rng() % 7) - 3;
            d.radius = 0.6 + (rng() % 40) / 100.0;
        }
        // Sixty stray dots of random size and colour, plus six twins (i = 0, 10, …, 50) copying
        // the dot just added.
        for (int i = 0; i < 60; ++i) {
            const TPoint p{static_cast<int>(rng() % 1280), static_cast<int>(rng() % 1024)};
            dots.Add(p, 20 + static_cast<int>(rng() % 2000), 30 + static_cast<int>(rng() % 100), rng() % 2);
            if (i % 10 == 0) // a twin on the same centroid
                dots.Add(p, dots[dots.Size() - 1].fsize, dots[dots.Size() - 1].fedge, dots[dots.Size() - 1].isblack);
        }
        EXPECT_GE(ExpectSameGrouping(dots.Head(), 0, 0) + ExpectSameGrouping(dots.Head(), 1, 0), 1);
        ExpectSameGrouping(dots.Head(), 0, static_cast<int>(s.period));
        // A ruling of -1 with type 0 runs the FM path with step 2.
        ExpectSameGrouping(dots.Head(), 0, -1);
    }
    XYRatio = savedRatio;
}

// A square lattice of whole-pixel period: every member has four neighbours at
// the same distance, so the ties decide which two are kept.
TEST_P(EquivalenceClasses, EqualDistances)
{
    for (const int period : {20, 33, 64}) {
        SCOPED_TRACE(period);
        DotSet dots;
        // For period 20 this is 61 columns by 48 rows, all of one size, so a single class is
        // expected.
        for (int y = 40; y < 1000; y += period)
            for (int x = 40; x < 1250; x += period)
                dots.Add(TPoint{x, y}, 300, 60, true);
        EXPECT_EQ(ExpectSameGrouping(dots.Head(), 0, period), 1);
    }
}

// The neighbours of a jittered lattice with twins and equal spacings, at the
// pixel aspect 1 and beside it, placed in the frame and where centroid
// offsets reach the bounds of whole-square distances (2^23 from the origin)
// and beyond them: same neighbours, distances and directions as the walk
// over all members.
TEST_P(EquivalenceClasses, NeighboursAtAndPastTheWholeSquareRange)
{
    // A 12×15 grid of 17 px spacing; members with (i + j) % 3 ≠ 0 are jittered by -2..2 px, and
    // twins sit where (i·7 + j) % 23 == 0. The generator runs on across origins, so each origin
    // gets its own jitter.
    const double savedRatio = XYRatio;
    constexpr int kEdge = 1 << 23;
    std::mt19937 rng(5);
    for (const double ratio : {1.0, 0.93})
        for (const TPoint origin : {TPoint{40, 30}, TPoint{kEdge - 300, 200}, TPoint{-kEdge + 20, -kEdge + 20},
                                    TPoint{kEdge - 100, kEdge - 100}, TPoint{1 << 28, -(1 << 28)}}) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << " origin " << origin.X << "," << origin.Y);
            XYRatio = ratio;
            DotSet dots;
            for (int j = 0; j < 12; ++j)
                for (int i = 0; i < 15; ++i) {
                    const int jitter = (j + i) % 3 == 0 ? 0 : static_cast<int>(rng() % 5) - 2;
                    dots.Add(TPoint{origin.X + 17 * i + jitter, origin.Y + 17 * j}, 200, 50, true);
                    if ((i * 7 + j) % 23 == 0) // a twin on the same centroid
                        dots.Add(TPoint{origin.X + 17 * i + jitter, origin.Y + 17 * j}, 200, 50, true);
                }
            PSortedDotList fast = NewDotClass(true), plain = NewDotClass(true);
            // Both classes are built by prepending the same dots in the same order, so their
            // member lists match item by item.
            for (PDot d = dots.Head(); d; d = d->next) {
                fast->dots = NewDotListItem(d, fast->dots);
                plain->dots = NewDotListItem(d, plain->dots);
            }
            FindNeighbours(fast);
            PlainFindNeighbours(plain);
            int bad = 0;
            for (PDotList a = fast->dots, b = plain->dots; a && b && bad < 5; a = a->next, b = b->next)
                if (!(a->NB1 == b->NB1 && a->NB2 == b->NB2 && SameBits(a->NA1, b->NA1) && SameBits(a->NA2, b->NA2) &&
                      SameBits(a->NW1, b->NW1) && SameBits(a->NW2, b->NW2))) {
                    ++bad;
                    ADD_FAILURE() << "neighbours of dot " << a->dots->ID << " differ";
                }
            FreeDotClass(fast);
            FreeDotClass(plain);
        }
    XYRatio = savedRatio;
}

// The folding of angles without fmod where a subtraction is exact, beside
// PlainFold90: zeros of both signs, the multiples of 90 and their
// neighbours, the whole circle and beyond it, bit for bit.
TEST_P(EquivalenceClasses, FoldedAnglesMatchTheRemainder)
{
    // Besides the special values, the multiples of 90 from -450 to 540 with their neighbours, and
    // 20,000 uniform values in [-400, 400). NaNs are accepted with any bits.
    std::vector<double> values{0.0, -0.0, 1e-300, -1e-300, 1e300, -1e300, std::nan(""), INFINITY, -INFINITY};
    for (int k = -5; k <= 6; ++k) {
        const double m = 90.0 * k;
        for (double v : {m, std::nextafter(m, 1e9), std::nextafter(m, -1e9), m + 45, m + 89.99999999999999})
            values.push_back(v);
    }
    std::mt19937_64 rng(9);
    std::uniform_real_distribution<double> circle(-400.0, 400.0);
    for (int i = 0; i < 20000; ++i)
        values.push_back(circle(rng));
    for (const double v : values) {
        const double fast = Fold90(v), plain = PlainFold90(v);
        EXPECT_TRUE(SameBits(fast, plain) || (std::isnan(fast) && std::isnan(plain))) << v << ": " << fast << " vs " << plain;
    }
}

} // namespace

namespace {

// The double rounding of the lattice steps against the extended one: ties,
// values next to ties, both signs, and magnitudes at and past the fast range.
TEST_P(EquivalenceClasses, DoubleRoundingMatchesExtended)
{
    // Besides the listed ties and large magnitudes: half-integers within ±100000 with both
    // neighbours, and random 53-bit integers scaled by 2^-k for k in 0..59. RoundDoubleInt is
    // checked only inside the int range.
    std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, -0.5, -1.5, -2.5, 16.5, 0.49999999999999994,
                                  2251799813685247.5, -2251799813685247.5, 2251799813685248.0, 4503599627370497.0,
                                  9.3e18, 2147483647.5, -2147483648.5, 2147483648.0, 1e300};
    std::mt19937_64 rng(3);
    for (int i = 0; i < 2000; ++i) {
        const double half = static_cast<double>(static_cast<int64_t>(rng() % 200000) - 100000) + 0.5;
        values.push_back(half);
        values.push_back(std::nextafter(half, 1e9));
        values.push_back(std::nextafter(half, -1e9));
        values.push_back(std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 60)));
    }
    for (const double v : values) {
        EXPECT_EQ(RoundDouble(v), plat::Round(v)) << v;
        if (std::fabs(v) < 2147483647.0) {
            EXPECT_EQ(RoundDoubleInt(v), plat::RoundInt(v)) << v;
        }
    }
}

} // namespace

namespace {

// The lattice fit alone, from periods that give small node numbers (summed in
// integers) to tiny ones whose node numbers run past the integer bounds
// (summed in extended precision from the member where they do).
TEST_P(EquivalenceClasses, LatticeFitOverAllNodeRanges)
{
    const double savedRatio = XYRatio;
    DotSet dots;
    LatticeLayout s;
    s.period = 30;
    s.angle = 20;
    s.jitter = 0.8;
    dots.AddLattice(s);
    // At the smallest periods a member 600 px from the reference lies on node numbers near 2e8.
    // Their squares, about 4e16, are far past 32-bit range.
    dots.Add(TPoint{641, 513}, 400, 60, true); // next to the centre: tiny periods put it on far nodes
    for (const double ratio : {1.0, 1.07}) {
        XYRatio = ratio;
        for (const double period : {30.0, 29.7, 0.5, 1e-4, 3e-6}) {
            SCOPED_TRACE(std::to_string(ratio) + " " + std::to_string(period));
            PSortedDotList fast = NewDotClass(true), plain = NewDotClass(true);
            for (PDot d = dots.Head(); d; d = d->next) {
                fast->dots = NewDotListItem(d, fast->dots);
                plain->dots = NewDotListItem(d, plain->dots);
            }
            // Both classes start from the same declared period and an angle of 20.3, off the
            // lattice's 20.
            fast->distance = plain->distance = period;
            fast->alpha = plain->alpha = 20.3;
            FitLattice(fast);
            PlainFitLattice(plain);
            EXPECT_TRUE(SameBits(fast->distance, plain->distance)) << fast->distance << " " << plain->distance;
            EXPECT_TRUE(SameBits(fast->alpha, plain->alpha)) << fast->alpha << " " << plain->alpha;
            FreeDotClass(fast);
            FreeDotClass(plain);
        }
    }
    XYRatio = savedRatio;
}

} // namespace

namespace {

// Dots of another size around the lattice nodes, at distances just inside,
// on and just outside a quarter period: the lattice fill takes exactly those
// the plain node test takes.
TEST_P(EquivalenceClasses, LatticeFillAtAQuarterPeriod)
{
    const double savedRatio = XYRatio;
    // Offset lengths straddle 10, a quarter of the 40 px period. (9,4) is about 9.85, (10,0),
    // (0,-10), (6,8) and (-8,6) are 10, (9,5) is about 10.30 and (11,0) is 11. At aspect 1.07 the
    // scaled y component moves them.
    const TPoint offsets[] = {{9, 4}, {10, 0}, {0, -10}, {6, 8}, {-8, 6}, {7, 7}, {9, 5}, {-10, 1}, {3, -9}, {11, 0}};
    for (const double ratio : {1.0, 1.07}) {
        XYRatio = ratio;
        DotSet dots;
        size_t k = 0;
        for (int y = 60; y < 980; y += 40)
            for (int x = 60; x < 1230; x += 40) {
                dots.Add(TPoint{x, y}, 400, 60, true);
                const TPoint o = offsets[k++ % std::size(offsets)];
                dots.Add(TPoint{x + o.X, y + o.Y}, 90, 40, true);
            }
        SCOPED_TRACE(ratio);
        EXPECT_GE(ExpectSameGrouping(dots.Head(), 0, 40), 1);
    }
    XYRatio = savedRatio;
}

} // namespace

namespace {

// The edge factor in integers against the extended quotient: ties of both
// parities, near-ties, large sizes and outlines past the integer bounds.
TEST_P(EquivalenceClasses, EdgeFactorMatchesExtendedQuotient)
{
    // Includes ties of 100·edge/size such as 8/1 → 12.5 and 40/3 → 7.5, plus zero and negative
    // sizes and negative edges. Random cases mix sizes up to 2000 or up to 2e9 with edges up to
    // 5000 or up to 2e7.
    std::vector<std::pair<int, int>> cases = {{1, 0}, {2, 1}, {200, 1}, {200, 3}, {40, 1}, {40, 3}, {8, 1}, {8, 5},
                                              {2147483647, 21474836}, {2147483647, 16777215}, {3, 16777216},
                                              {7, 2000000000}, {9, -5}, {0, 5}, {-4, 3}};
    std::mt19937 rng(9);
    for (int i = 0; i < 20000; ++i)
        cases.emplace_back(1 + static_cast<int>(rng() % (i % 2 ? 2000 : 2000000000)),
                           static_cast<int>(rng() % (i % 3 ? 5000 : 20000000)));
    for (const auto &[size, edge] : cases) {
        TDot d;
        d.fsize = size;
        d.fedge = edge;
        // Sizes below 1 must give a factor of 0.
        const int want = size >= 1 ? plat::RoundInt(100.0L * edge / size) : 0;
        EXPECT_EQ(DotEdgeFactor(d), want) << size << " " << edge;
    }
}

} // namespace

KAVR_AT_EVERY_LEVEL(EquivalenceClasses);
