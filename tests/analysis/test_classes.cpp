// Screen classes from hand-made dot lists: period, angle, lattice check and
// fill, acceptance by ruling, the FM path, the variants and the class edits.
#include "test_classes_fixture.h"
#include "mymath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace classtest;

namespace {

class ClassesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = {XYRatio, DistTol, static_cast<double>(AngleTol)};
        XYRatio = 1.0;
        DistTol = 1.25;
        AngleTol = 5;
        BiggestDot = nullptr;
    }
    void TearDown() override
    {
        XYRatio = saved_[0];
        DistTol = saved_[1];
        AngleTol = static_cast<int>(saved_[2]);
        BiggestDot = nullptr;
    }

private:
    std::array<double, 3> saved_{};
};

struct ScreenCase {
    double period;
    double angle;
    double jitter;
};

class ScreenLattice : public ClassesTest, public ::testing::WithParamInterface<ScreenCase> {};

} // namespace

// The first class carries the drawn period and angle, including screens whose
// neighbour directions fold to both sides of 0/90 degrees.
TEST_P(ScreenLattice, PeriodAndAngleOfTheFirstClass)
{
    const ScreenCase c = GetParam();
    DotSet dots;
    LatticeLayout s;
    s.period = c.period;
    s.angle = c.angle;
    s.jitter = c.jitter;
    s.fsize = static_cast<int>(0.3 * c.period * c.period);
    dots.AddLattice(s);
    ClassList classes(GroupDotsBySize(dots.Head(), 15, 30, 0, 0));
    ASSERT_NE(classes.list, nullptr);
    const TSortedDotList &first = *classes.list;
    EXPECT_NEAR(first.distance, c.period, 0.005 * c.period);
    EXPECT_NEAR(AngleDiff90(first.alpha, c.angle), 0, 0.5) << "alpha " << first.alpha;
    EXPECT_GE(first.alpha, 0);
    EXPECT_LT(first.alpha, 90);
    EXPECT_EQ(first.index, 1);
    EXPECT_TRUE(first.isBlack);
    // Every lattice dot belongs to the class (inside the fill margin, all of them).
    EXPECT_GE(first.Count, static_cast<int>(dots.Size()) * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLattice,
                         ::testing::Values(ScreenCase{40, 15, 0}, ScreenCase{40, 0, 0.4}, ScreenCase{60, 0, 0},
                                           ScreenCase{60, 37.5, 0.3}, ScreenCase{100, 45, 0},
                                           ScreenCase{45, 89.6, 0.3}, ScreenCase{35, 1, 0.3}));

// A 0-degree screen keeps all its neighbours: the angle test wraps at 90.
TEST_F(ClassesTest, ZeroDegreeScreenKeepsItsNeighbours)
{
    DotSet dots;
    LatticeLayout s;
    s.angle = 0;
    s.jitter = 0.5;
    dots.AddLattice(s);
    auto *cls = NewDotClass(true);
    for (PDot d = dots.Head(); d; d = d->next)
        cls->dots = NewDotListItem(d, cls->dots);
    cls->Count = static_cast<int>(dots.Size());
    FindNeighbours(cls);
    double alpha = -1;
    const double period = ScreenPeriodAndAngle(cls->dots, alpha);
    EXPECT_NEAR(period, 40, 0.6); // the raw neighbour mean; the lattice fit refines it
    EXPECT_LT(std::fabs(AngleDiff90(alpha, 0)), 0.3);
    int kept = 0;
    for (PDotList m = cls->dots; m; m = m->next)
        kept += (m->NB1 != nullptr) + (m->NB2 != nullptr);
    EXPECT_GE(kept, 2 * cls->Count * 95 / 100);
    FreeDotClass(cls);
}

// Known answers of the period and angle from neighbour lists whose
// directions are uneven: the two neighbours of a member point along and
// across the screen (folding onto one angle) or spread over a few degrees
// unevenly, and the angle is their mean, not the whole-degree peak bin.
TEST_F(ClassesTest, PeriodAndAngleFromUnevenNeighbourDirections)
{
    struct Case {
        const char *what;
        std::vector<std::pair<double, double>> directions; // NW1, NW2 of each member
        double angle;
    } cases[] = {
        {"all at 7.4, across and along", {{7.4, 97.4}, {-82.6, 187.4}, {7.4, 7.4}, {97.4, -172.6}}, 7.4},
        {"6, 7, 7 and 9 degrees", {{6, 96}, {7, 97}, {7, -83}, {9, 99}}, 7.25},
        {"89.6 and 0.2 across the fold", {{89.6, 179.6}, {0.2, 90.2}, {89.6, -0.4}, {0.2, 0.2}}, 89.9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DotSet dots;
        PDotList members = nullptr;
        for (size_t i = 0; i < c.directions.size(); ++i) {
            members = NewDotListItem(dots.Add(TPoint{100 + 50 * int(i), 100}, 400, 60, true), members);
            members->NA1 = 40;
            members->NA2 = 41;
            members->NW1 = c.directions[i].first;
            members->NW2 = c.directions[i].second;
            members->NB1 = members->NB2 = members->dots;
        }
        double alpha = -1;
        EXPECT_DOUBLE_EQ(ScreenPeriodAndAngle(members, alpha), 40.5);
        EXPECT_NEAR(alpha, c.angle, 1e-9);
        DisposeDotList(members);
    }
}

// Lattice dots of another size join the class through the lattice fill.
TEST_F(ClassesTest, LatticeFillAddsOffSizeDotsOnNodes)
{
    DotSet dots;
    LatticeLayout s;
    dots.AddLattice(s);
    // Every seventh dot is much smaller: outside the size band.
    int small = 0;
    for (size_t i = 0; i < dots.Size(); i += 7) {
        TDot &d = dots[i];
        if (d.swp.X > 100 && d.swp.X < 1180 && d.swp.Y > 100 && d.swp.Y < 924) {
            d.fsize = 150;
            ++small;
        }
    }
    ASSERT_GT(small, 10);
    ClassList classes(GroupDotsBySize(dots.Head(), 15, 30, 0, 0));
    ASSERT_NE(classes.list, nullptr);
    int filled = 0;
    for (PDotList m = classes.list->dots; m; m = m->next)
        if (m->dots->fsize == 150) {
            EXPECT_EQ(m->flag, 1);
            ++filled;
        }
    EXPECT_EQ(filled, small);
    ASSERT_NE(classes.list->center, nullptr);
    EXPECT_LE(std::hypot(classes.list->center->swp.X - 640, classes.list->center->swp.Y - 512), 40 * 0.75);
}

// A fixed ruling accepts periods within 20 % only.
TEST_F(ClassesTest, FixedRulingAcceptsPeriodsWithinTwentyPercent)
{
    DotSet dots;
    LatticeLayout s;
    s.period = 39;
    s.angle = 20;
    dots.AddLattice(s);
    {
        ClassList rejected(GroupDotsBySize(dots.Head(), 15, 30, 0, 50));
        EXPECT_EQ(rejected.list, nullptr);
    }
    ClassList accepted(GroupDotsBySize(dots.Head(), 15, 30, 0, 40));
    ASSERT_NE(accepted.list, nullptr);
    EXPECT_NEAR(accepted.list->distance, 39, 0.2);
}

TEST_F(ClassesTest, FewerThanThreeDotsGiveNoClass)
{
    DotSet dots;
    dots.Add({600, 500}, 400, 60, true);
    dots.Add({640, 500}, 400, 60, true);
    for (int ruling : {0, 40, -1}) {
        ClassList classes(GroupDotsBySize(dots.Head(), 15, 30, 0, ruling));
        EXPECT_EQ(classes.list, nullptr) << ruling;
    }
}

// The FM path keeps no lattice: distance and alpha are -1, accepted on count.
TEST_F(ClassesTest, FMClassesHaveNoPeriodOrAngle)
{
    DotSet dots;
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> x(50, 1230), y(50, 970);
    for (int i = 0; i < 200; ++i)
        dots.Add({x(rng), y(rng)}, 100, 30, true);
    ClassList classes(GroupDotsBySize(dots.Head(), 15, 30, 2, -1));
    ASSERT_NE(classes.list, nullptr);
    for (PSortedDotList c = classes.list; c; c = c->next) {
        EXPECT_EQ(c->distance, -1);
        EXPECT_EQ(c->alpha, -1);
        EXPECT_GT(c->Count, 2);
    }
    EXPECT_EQ(classes.list->Count, 200);
}

// A negative size (surface correction of a thin dot) is left out of the grouping.
TEST_F(ClassesTest, NegativeSizeIsLeftOut)
{
    DotSet dots;
    LatticeLayout s;
    dots.AddLattice(s);
    dots[5].fsize = -40;
    ClassList classes(GroupDotsBySize(dots.Head(), 15, 30, 0, 0));
    ASSERT_NE(classes.list, nullptr);
    for (PSortedDotList c = classes.list; c; c = c->next)
        for (PDotList m = c->dots; m; m = m->next)
            EXPECT_GE(m->dots->fsize, 0);
}

// Bins that collect the same dots give one class.
TEST_F(ClassesTest, DuplicateBinsGiveOneClass)
{
    DotSet dots;
    LatticeLayout s;
    s.fsize = 484; // sqrt 22: bin 11; the band of bin 10 reaches it too
    dots.AddLattice(s);
    for (size_t i = 0; i < dots.Size(); i += 2)
        dots[i].fsize = 440; // bin 10 (sqrt 20.98)
    ClassList classes(GroupDotsBySize(dots.Head(), 15, 30, 0, 0));
    ASSERT_NE(classes.list, nullptr);
    EXPECT_EQ(ClassCount(classes.list), 1);
}

// More than 255 dots in one size bin still count (the 4-colour variant).
TEST_F(ClassesTest, FourColourVariantCountsFullBins)
{
    DotSet dots;
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i)
            dots.Add({100 + 60 * i, 40 + 60 * j}, 900, 120, true);
    ASSERT_EQ(dots.Size(), 256u);
    // q = 900 / 3600 = 0.25; coverage 250 per mille fits.
    ClassList classes(GroupDotsBySize3(dots.Head(), 500, 500, 0, false, 250));
    ASSERT_NE(classes.list, nullptr);
    EXPECT_NEAR(classes.list->distance, 60, 0.01);
    EXPECT_EQ(classes.list->Count, 256);
    // A coverage far from the dots' share of the cell rejects the class.
    ClassList none(GroupDotsBySize3(dots.Head(), 500, 500, 0, false, 700));
    EXPECT_EQ(none.list, nullptr);
}

TEST_F(ClassesTest, OffsetVariantAcceptsByRulingOrCoverage)
{
    DotSet dots;
    LatticeLayout s;
    s.period = 50;
    s.angle = 30;
    s.fsize = 500; // q = 0.2
    dots.AddLattice(s);
    ClassList byCoverage(GroupDotsBySize2(dots.Head(), 50, 150, 0, false, 200));
    ASSERT_NE(byCoverage.list, nullptr);
    EXPECT_NEAR(byCoverage.list->distance, 50, 0.5);
    EXPECT_EQ(byCoverage.list->center, nullptr); // no lattice fill in this variant
    ClassList byRuling(GroupDotsBySize2(dots.Head(), 50, 150, 50, false, 900));
    EXPECT_NE(byRuling.list, nullptr);
    ClassList wrongRuling(GroupDotsBySize2(dots.Head(), 50, 150, 30, false, 200));
    EXPECT_EQ(wrongRuling.list, nullptr);
}

// The grey spread of a size band is an integer mean; the offset variant ranks
// its classes by size and count alone, so a noisy but bigger screen comes first.
TEST_F(ClassesTest, GreySpreadOfBandsAndVariantRanking)
{
    DotSet band;
    band.Add({100, 100}, 400, 60, true)->StdGray = 2;
    band.Add({200, 100}, 400, 60, true)->StdGray = 3;
    int size = 0, edge = 0, slur = 0, count = 0;
    double radius = 0, grey = 0;
    PDotList items = CollectDotsInRange(band.Head(), 400, 100, true, size, edge, slur, count, radius, grey);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(grey, 2.0);
    DisposeDotList(items);

    DotSet dots;
    LatticeLayout big;
    big.period = 50;
    big.fsize = 500;
    dots.AddLattice(big);
    const size_t nBig = dots.Size();
    for (size_t i = 0; i < nBig; ++i)
        dots[i].StdGray = 60;
    LatticeLayout small = big;
    small.fsize = 200;
    small.margin = 55;
    DotSet shifted;
    shifted.AddLattice(small);
    for (size_t i = 0; i < shifted.Size(); ++i) {
        const TDot &d = shifted[i];
        dots.Add({d.swp.X + 25, d.swp.Y + 25}, d.fsize, d.fedge, true);
    }
    ClassList classes(GroupDotsBySize2(dots.Head(), 50, 150, 0, false, 150));
    ASSERT_EQ(ClassCount(classes.list), 2);
    EXPECT_EQ(classes.list->area, 500);
    EXPECT_EQ(classes.list->grays, 0);
    EXPECT_EQ(classes.list->next->area, 200);
}

// The grid search gives exactly the neighbours of the plain walk of the list,
// ties included (the earlier member wins).
TEST_F(ClassesTest, NeighbourSearchMatchesThePlainWalk)
{
    for (double ratio : {1.0, 0.93, 1.08}) {
        XYRatio = ratio;
        DotSet dots;
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> x(0, 300), y(0, 200);
        for (int i = 0; i < 400; ++i)
            dots.Add({x(rng) * 4, y(rng) * 5}, 100, 20, true); // coarse positions: many ties
        auto *cls = NewDotClass(true);
        for (PDot d = dots.Head(); d; d = d->next)
            cls->dots = NewDotListItem(d, cls->dots);
        FindNeighbours(cls);
        for (PDotList m = cls->dots; m; m = m->next) {
            PDot nb1 = nullptr, nb2 = nullptr;
            double na1 = 250000, na2 = 250000;
            for (PDotList o = cls->dots; o; o = o->next) {
                if (o == m)
                    continue;
                const double d = ScaledDistance(m->dots->swp, o->dots->swp, XYRatio);
                if (!nb1) {
                    nb1 = o->dots, na1 = d;
                } else if (d < na1) {
                    nb2 = nb1, na2 = na1, nb1 = o->dots, na1 = d;
                } else if (!nb2 || d < na2) {
                    nb2 = o->dots, na2 = d;
                }
            }
            ASSERT_EQ(m->NB1, nb1);
            ASSERT_EQ(m->NB2, nb2);
            ASSERT_EQ(m->NA1, na1);
            ASSERT_EQ(m->NA2, na2);
        }
        FreeDotClass(cls);
    }
}

TEST_F(ClassesTest, OffGridMembersAreRemoved)
{
    DotSet dots;
    LatticeLayout s;
    s.angle = 10;
    dots.AddLattice(s);
    PDot stray = dots.Add({640 + 20, 512 + 20}, 400, 60, true); // half a cell off
    auto *cls = NewDotClass(true);
    for (PDot d = dots.Head(); d; d = d->next)
        cls->dots = NewDotListItem(d, cls->dots);
    cls->Count = static_cast<int>(dots.Size());
    cls->distance = 40;
    cls->alpha = 10;
    RemoveOffGridMembers(cls);
    EXPECT_FALSE(ClassHasDot(stray->ID, cls));
    EXPECT_EQ(cls->Count, static_cast<int>(dots.Size()) - 1);
    EXPECT_EQ(MemberCount(cls), cls->Count);
    FreeDotClass(cls);
}

// Mouse edits: add, duplicates, remove, the biggest dot's own size, forced adds.
TEST_F(ClassesTest, ClassEditing)
{
    DotSet dots;
    PDot a = dots.Add({100, 100}, 400, 40, true);
    PDot b = dots.Add({140, 100}, 600, 60, true);
    PDot c = dots.Add({180, 100}, 800, 80, true);
    c->roundness = 1.5;

    PSortedDotList cls = AddDotToClass(nullptr, a);
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->isBlack);
    cls = AddDotToClass(cls, b);
    cls = AddDotToClass(cls, b);
    EXPECT_EQ(cls->Count, 2);
    EXPECT_EQ(cls->area, 500);
    EXPECT_EQ(cls->edgelen, 50);
    EXPECT_EQ(cls->FMArea, 1000);
    EXPECT_DOUBLE_EQ(cls->radius, 1.6);
    EXPECT_EQ(cls->dots->dots, b); // prepended

    // The biggest dot counts with its own pixels.
    b->area = 200;
    b->edgelen = 20;
    BiggestDot = b;
    UpdateClassStats(cls);
    EXPECT_EQ(cls->FMArea, 600);
    EXPECT_EQ(cls->area, 300);
    BiggestDot = nullptr;

    PSortedDotList src = AddDotToClass(nullptr, c);
    src = AddDotToClass(src, a);
    cls = AddClassDots(cls, src, false); // c is not round enough
    EXPECT_FALSE(ClassHasDot(c->ID, cls));
    EXPECT_EQ(cls->Count, 2);
    cls = AddClassDots(cls, src, true);
    EXPECT_TRUE(ClassHasDot(c->ID, cls));
    EXPECT_EQ(cls->Count, 3);

    EXPECT_TRUE(SelectedDotInClass(src->dots, cls->dots, TRect{0, 0, 1280, 1024}));
    RemoveDotFromClass(cls, a->ID);
    EXPECT_EQ(cls->Count, 2);
    EXPECT_FALSE(ClassHasDot(a->ID, cls));
    EXPECT_FALSE(SelectedDotInClass(src->dots, cls->dots, TRect{0, 0, 1280, 1024}));
    // a's rectangle lies outside this one, so it is not asked for.
    EXPECT_TRUE(SelectedDotInClass(src->dots, cls->dots, TRect{150, 50, 300, 200}));
    EXPECT_FALSE(ClassHasDot(a->ID, nullptr));

    UpdateClassStats(src);
    RemoveDotFromClass(src, a->ID);
    RemoveDotFromClass(src, c->ID);
    UpdateClassStats(src);
    EXPECT_EQ(src->Count, 0);
    EXPECT_EQ(src->area, 0);
    EXPECT_EQ(src->FMArea, 0);
    FreeDotClass(cls);
    FreeDotClass(src);
}

TEST_F(ClassesTest, SlurFactor)
{
    EXPECT_EQ(ClassSlurFactor(nullptr), 0);
    PSortedDotList empty = NewDotClass(true);
    empty->area = 100;
    EXPECT_EQ(ClassSlurFactor(empty), 0);
    FreeDotClass(empty);

    // Round dots of radius 10: area + edge = pi r^2, slur = r, factor near 100.
    DotSet dots;
    PSortedDotList cls = nullptr;
    for (int i = 0; i < 5; ++i) {
        PDot d = dots.Add({100 + 40 * i, 100}, 254, 60, true);
        d->Slur = 10;
        cls = AddDotToClass(cls, d);
    }
    const int f = ClassSlurFactor(cls);
    EXPECT_GE(f, 95);
    EXPECT_LE(f, 120);
    FreeDotClass(cls);
}

TEST_F(ClassesTest, SplitsByGreyAndEdgeFactor)
{
    DotSet dots;
    PSortedDotList cls = nullptr;
    for (int i = 0; i < 6; ++i) {
        PDot d = dots.Add({100 + 40 * i, 100}, 400, 60, true);
        d->MeanGray = i < 4 ? 40 : 90; // two lighter dots
        cls = AddDotToClass(cls, d);
    }
    PSortedDotList light = SplitClassByGray(cls);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(cls->Count, 4);
    EXPECT_EQ(light->Count, 2);
    EXPECT_TRUE(light->isBlack);
    EXPECT_EQ(SplitClassByGray(light), nullptr);

    // Edge factors 15 (x4) and 40: the ragged dot leaves.
    dots[0].fedge = 160;
    TrimClassByEdgeFactor(cls, 30);
    EXPECT_EQ(cls->Count, 3);
    EXPECT_FALSE(ClassHasDot(dots[0].ID, cls));
    FreeDotClass(cls);
    FreeDotClass(light);
}

// A few stray round dots do not set the edge-factor band of a fine screen:
// the bulk of the class stays.
TEST_F(ClassesTest, StrayLowEdgeFactorsDoNotTrimTheBulk)
{
    DotSet dots;
    PSortedDotList cls = nullptr;
    for (int i = 0; i < 100; ++i) {
        PDot d = dots.Add({20 + 12 * (i % 50), 100 + 12 * (i / 50)}, 130, 56 + i % 3, true); // 43..45
        cls = AddDotToClass(cls, d);
    }
    for (int i = 0; i < 2; ++i)
        cls = AddDotToClass(cls, dots.Add({700 + 12 * i, 300}, 130, 42, true)); // 32
    TrimClassByEdgeFactor(cls, 30);
    EXPECT_GE(cls->Count, 100);
    FreeDotClass(cls);
}
