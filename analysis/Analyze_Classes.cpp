// Grouping of the dot list into size classes and the acceptance, ranking and
// numbering of the classes that look like a screen.
#include "Analyze_Classes.h"
#include "Analyze_ClassesGrid.h"
#include "Runtime.h"

#include <cmath>
#include <vector>

PSortedDotList NewDotClass(bool isBlack)
{
    auto *c = new TSortedDotList{};
    c->isBlack = isBlack;
    return c;
}

void FreeDotClass(PSortedDotList cls)
{
    if (!cls)
        return;
    cls->next = nullptr;
    cls->prev = nullptr;
    DisposeSortedDotList(cls);
}

namespace {

// The dots of one colour that may join a class (border dots never do), in
// list order, with their sizes side by side so that a size band is found
// without touching the dots outside it.
struct BandCandidates {
    std::vector<PDot> dots;
    std::vector<int> sizes;

    BandCandidates(PDot list, bool dark)
    {
        for (PDot d = list; d; d = d->next)
            if (!d->border && d->isblack == dark) {
                dots.push_back(d);
                sizes.push_back(d->fsize);
            }
    }
};

PDotList CollectBand(const BandCandidates &cand, int Lo, int Width, int &meanSize, int &meanEdge, int &meanSlur,
                     int &count, double &meanRadius, double &meanStdGray)
{
    const int64_t lo = Lo;
    const long double lol = static_cast<long double>(lo);
    const int64_t v = plat::Round(lol - lol * lol / (lol + Width));
    const int64_t below = lo - v, above = lo + Width;
    int64_t sSize = 0, sEdge = 0, sSlur = 0, sGray = 0;
    long double sRadius = 0;
    int n = 0;
    PDotList items = nullptr;
    for (size_t i = 0; i < cand.sizes.size(); ++i) {
        if (!(below < cand.sizes[i] && cand.sizes[i] < above))
            continue;
        const PDot d = cand.dots[i];
        sSize += d->fsize;
        sEdge += d->fedge;
        sSlur += d->Slur;
        sRadius += d->radius;
        sGray += d->StdGray;
        ++n;
        items = NewDotListItem(d, items);
    }
    count = n;
    if (n >= 2) {
        meanSize = static_cast<int>(sSize / n);
        meanEdge = static_cast<int>(sEdge / n);
        meanSlur = static_cast<int>(sSlur / n);
        meanRadius = static_cast<double>(sRadius / n);
        meanStdGray = static_cast<double>(sGray / n);
    } else {
        meanSize = static_cast<int>(sSize);
        meanEdge = static_cast<int>(sEdge);
        meanSlur = static_cast<int>(sSlur);
        meanRadius = static_cast<double>(sRadius);
        meanStdGray = 255;
    }
    return items;
}

} // namespace

PDotList CollectDotsInRange(PDot list, int Lo, int Width, bool Dark, int &meanSize, int &meanEdge,
                            int &meanSlur, int &count, double &meanRadius, double &meanStdGray)
{
    return CollectBand(BandCandidates(list, Dark), Lo, Width, meanSize, meanEdge, meanSlur, count, meanRadius,
                       meanStdGray);
}

namespace {

// One collection of CollectDotsInRange with its means.
struct Collection {
    PDotList items = nullptr;
    int size = 0, edge = 0, slur = 0, count = 0;
    double radius = 0, grays = 0;

    void Collect(PDot list, int lo, int width, bool dark)
    {
        items = CollectDotsInRange(list, lo, width, dark, size, edge, slur, count, radius, grays);
    }
    void Collect(const BandCandidates &cand, int lo, int width)
    {
        items = CollectBand(cand, lo, width, size, edge, slur, count, radius, grays);
    }
};

// A size bin starts a class when it holds five dots, or three or four with
// at least three in the two bins beside it.
bool BinCounts(const std::vector<int> &hist, int i)
{
    const int n = hist[i];
    return n >= 5 || ((n == 3 || n == 4) && hist[i - 1] + hist[i + 1] >= 3);
}

// Size histogram of 256 bins; dots whose size has no square root (a negative
// size after the surface correction) take no part in the grouping.
template <class Bin> std::vector<int> SizeHistogram(PDot list, Bin bin)
{
    std::vector<int> hist(256, 0);
    for (PDot d = list; d; d = d->next) {
        if (d->fsize < 0)
            continue;
        ++hist[std::min<int64_t>(255, bin(static_cast<long double>(d->fsize)))];
    }
    return hist;
}

// Screen acceptance without a fixed ruling: period above 30 px, not tiny for
// the dot and not absurd for its size.
bool PeriodPlausible(const TSortedDotList &c)
{
    const double d = c.distance;
    const double half = c.area / 2.0;
    return d > 30 && d > 0.8 * c.radius / 2 && (d < 250 || d < half * half * 20 * 3.14);
}

bool PeriodFitsRuling(double d, int Ruling)
{
    return 0.8 * Ruling < d && d < 1.2 * Ruling;
}

void NumberClasses(PSortedDotList list)
{
    int i = 1;
    for (PSortedDotList c = list; c; c = c->next)
        c->index = i++;
}

PSortedDotList ClassFromCollection(Collection &col, bool dark, int Tol1, int Tol2)
{
    PSortedDotList c = NewDotClass(dark);
    c->area = col.size;
    c->edgelen = col.edge;
    c->slur = col.slur;
    c->Count = col.count;
    c->radius = col.radius;
    c->grays = col.grays;
    c->dots = col.items;
    c->areatol = Tol1;
    c->edgelentol = Tol2;
    col.items = nullptr;
    return c;
}

// Neighbouring size bins of one screen often end up, after the split and the
// trim, with exactly the same candidate classes. Everything that follows
// depends only on what a class holds (members in order, colour, mean size and
// outline, count, radius), on the dot list and on the classes placed so far,
// which only ever grow. So a candidate equal to the one of the bin processed
// before is a copy of it: a copy of a rejected class is rejected, and a copy
// of a placed class or of a duplicate is a duplicate. Such a pair of
// candidates is freed without the lattice work.
class RepeatedCandidates {
public:
    // True when d and s equal the last pair seen; otherwise remembers them.
    bool Repeats(const TSortedDotList *d, const TSortedDotList *s)
    {
        if (seen_ && key_[0].Equals(d) && key_[1].Equals(s))
            return true;
        seen_ = true;
        key_[0].Take(d);
        key_[1].Take(s);
        return false;
    }

private:
    struct Key {
        bool present = false, isBlack = false;
        int area = 0, edgelen = 0, count = 0;
        double radius = 0;
        std::vector<const TDot *> dots;

        bool Equals(const TSortedDotList *c) const
        {
            if (!c || !present)
                return !c && !present;
            if (c->isBlack != isBlack || c->area != area || c->edgelen != edgelen || c->Count != count ||
                !(c->radius == radius))
                return false;
            size_t n = 0;
            for (PDotList m = c->dots; m; m = m->next, ++n)
                if (n >= dots.size() || dots[n] != m->dots)
                    return false;
            return n == dots.size();
        }
        void Take(const TSortedDotList *c)
        {
            present = c != nullptr;
            dots.clear();
            if (!c)
                return;
            isBlack = c->isBlack;
            area = c->area;
            edgelen = c->edgelen;
            count = c->Count;
            radius = c->radius;
            for (PDotList m = c->dots; m; m = m->next)
                dots.push_back(m->dots);
        }
    };
    bool seen_ = false;
    Key key_[2];
};

// Lattice steps, acceptance and ranking of one screen class candidate.
void PlaceScreenClass(PSortedDotList &result, PSortedDotList c, PDot list, int Ruling)
{
    FindNeighbours(c);
    c->distance = ScreenPeriodAndAngle(c->dots, c->alpha);
    RemoveIsolatedMembers(c);
    RemoveOffGridMembers(c);
    FitLattice(c);
    bool accept = c->area > 5 && c->Count > 2;
    if (accept) {
        if (Ruling > 0)
            accept = PeriodFitsRuling(c->distance, Ruling) && c->distance > 10;
        else
            accept = PeriodPlausible(*c);
    }
    if (!accept) {
        FreeDotClass(c);
        return;
    }
    FillFromGrid(list, c);
    FitLattice(c);
    if (IsNewClass(result, c))
        result = InsertClassRanked(result, c);
    else
        FreeDotClass(c);
}

void PlaceFMClass(PSortedDotList &result, PSortedDotList c)
{
    c->distance = -1;
    c->alpha = -1;
    if (c->Count > 2 && IsNewClass(result, c))
        result = InsertFMClassRanked(result, c);
    else
        FreeDotClass(c);
}

} // namespace

PSortedDotList GroupDotsBySize(PDot list, int Tol1, int Tol2, int Type, int Ruling)
{
    const double step = Type == 0 ? 2.0 : (Type == 1 ? 2.8 : 5.0);
    const std::vector<int> hist =
        SizeHistogram(list, [step](long double s) { return plat::Round(std::sqrt(s) / step); });
    PSortedDotList result = nullptr;
    RepeatedCandidates lastScreen;
    const BandCandidates darkDots(list, true), brightDots(list, false);

    for (int i = 1; i <= 254; ++i) {
        if (!BinCounts(hist, i))
            continue;
        const int64_t r0 = plat::Round(i * step);
        const int lo = static_cast<int>(r0 * r0);
        const int64_t r1 = plat::Round((i + 1) * step) + 1;
        int width = static_cast<int>(std::max<int64_t>(r1 * r1 - lo, static_cast<int64_t>(lo) * Tol1 / 100));
        if (Ruling < 0)
            width = plat::RoundInt(width * step);

        Collection dark, bright;
        dark.Collect(darkDots, lo, width);
        bright.Collect(brightDots, lo, width);
        if (dark.count == 0 && bright.count == 0)
            continue;
        const bool takeDark = dark.count > bright.count;
        PSortedDotList d = takeDark ? ClassFromCollection(dark, true, Tol1, Tol2)
                                    : ClassFromCollection(bright, false, Tol1, Tol2);
        DisposeDotList(dark.items);
        DisposeDotList(bright.items);

        if (Ruling < 0) {
            PSortedDotList s1 = d->area > 20 ? SplitClassByEdgeFactor(d, Tol2) : nullptr;
            PlaceFMClass(result, d);
            if (s1) {
                PSortedDotList s2 = s1->area > 20 ? SplitClassByEdgeFactor(s1, 2 * Tol2) : nullptr;
                PlaceFMClass(result, s1);
                if (s2) {
                    PSortedDotList s3 = s2->area > 20 ? SplitClassByEdgeFactor(s2, 2 * Tol2) : nullptr;
                    PlaceFMClass(result, s2);
                    if (s3)
                        PlaceFMClass(result, s3);
                }
            }
            continue;
        }
        PSortedDotList s = (Type == 0 && d->area < 1500) ? SplitClassByGray(d) : nullptr;
        if (Type == 0 && d->area > 20)
            TrimClassByEdgeFactor(d, Tol2);
        if (lastScreen.Repeats(d, s)) {
            FreeDotClass(d);
            FreeDotClass(s);
            continue;
        }
        PlaceScreenClass(result, d, list, Ruling);
        if (s)
            PlaceScreenClass(result, s, list, Ruling);
    }
    NumberClasses(result);
    return result;
}

namespace {

// The offset and 4-colour acceptance: a screen whose dot size fits the
// measured coverage. No lattice check or fill here: the members stay as
// collected. Period and angle come from the lattice fit over the members,
// as for the Transmission classes: the mean of the kept neighbour distances
// between whole-pixel centroids reads several per cent short, and the area
// (dot size over the period squared) twice that too high.
void MakeSizeClass(PSortedDotList &result, Collection &col, int Coverage, bool dark, int Ruling, int Tol2,
                   int Tol1)
{
    PSortedDotList c = ClassFromCollection(col, dark, Tol1, Tol2);
    c->grays = 0; // this variant ranks without the grey spread
    FindNeighbours(c);
    c->distance = ScreenPeriodAndAngle(c->dots, c->alpha);
    FitLatticeOnNodes(c);
    bool accept = c->area > 5 && c->Count > 2;
    if (accept) {
        if (Ruling != 0) {
            accept = PeriodFitsRuling(c->distance, Ruling);
        } else {
            const double d2 = c->distance * c->distance;
            accept = PeriodPlausible(*c) && c->area < d2;
            if (accept) {
                const double q = c->area / d2;
                const double want = dark ? Coverage / 1000.0 : 1 - Coverage / 1000.0;
                accept = std::fabs(q - want) < 0.25;
            }
        }
    }
    if (accept && IsNewClass(result, c))
        result = InsertClassRanked(result, c);
    else
        FreeDotClass(c);
}

// Shared body of the two variants: bin function and band edges per bin.
template <class Bin, class Edges>
PSortedDotList GroupWithCoverage(PDot list, int Tol1, int Tol2, int Ruling, int Coverage, Bin bin, Edges edges)
{
    const std::vector<int> hist = SizeHistogram(list, bin);
    PSortedDotList result = nullptr;
    for (int i = 1; i <= 254; ++i) {
        if (!BinCounts(hist, i))
            continue;
        int64_t lo = 0, up = 0;
        edges(i, lo, up);
        int64_t width = std::max<int64_t>(up - lo, lo * Tol1 / 100);
        if (Ruling < 0)
            width *= 2;
        const int loI = static_cast<int>(std::min<int64_t>(lo, INT32_MAX));
        const int wI = static_cast<int>(std::min<int64_t>(width, INT32_MAX - int64_t(loI)));
        for (bool dark : {true, false}) {
            Collection col;
            col.Collect(list, loI, wI, dark);
            if (col.count > 3)
                MakeSizeClass(result, col, Coverage, dark, Ruling, Tol2, Tol1);
            else
                DisposeDotList(col.items);
        }
    }
    NumberClasses(result);
    return result;
}

} // namespace

PSortedDotList GroupDotsBySize2(PDot list, int Tol1, int Tol2, int Ruling, bool Fine, int Coverage)
{
    const double step = Fine ? 4.0 : 2.0;
    return GroupWithCoverage(
        list, Tol1, Tol2, Ruling, Coverage, [step](long double s) { return plat::Round(std::sqrt(s) / step); },
        [Fine](int i, int64_t &lo, int64_t &up) {
            const int64_t a = Fine ? 4 * i : 2 * i, b = Fine ? 4 * i + 5 : 2 * i + 3;
            lo = a * a;
            up = b * b;
        });
}

PSortedDotList GroupDotsBySize3(PDot list, int Tol1, int Tol2, int Ruling, bool Colour, int Coverage)
{
    return GroupWithCoverage(
        list, Tol1, Tol2, Ruling, Coverage,
        [Colour](long double s) {
            return Colour ? plat::Round(std::sqrt(std::sqrt(s)) / 4) : plat::Round(std::sqrt(s) / 2);
        },
        [Colour](int i, int64_t &lo, int64_t &up) {
            if (Colour) {
                const int64_t a = 4 * int64_t(i), b = 4 * int64_t(i) + 5;
                lo = a * a * a * a;
                up = b * b * b * b;
            } else {
                const int64_t a = 2 * i, b = 2 * i + 3;
                lo = a * a;
                up = b * b;
            }
        });
}

bool IsNewClass(PSortedDotList list, PSortedDotList cls)
{
    if (!cls)
        return true;
    PtrSet mine(static_cast<size_t>(std::max(0, cls->Count)));
    for (PDotList m = cls->dots; m; m = m->next)
        mine.Insert(m->dots);
    const int64_t total = int64_t(cls->area) * cls->Count;
    for (PSortedDotList e = list; e; e = e->next) {
        if (std::llabs(int64_t(e->area) * e->Count - total) >= 20)
            continue;
        bool all = true;
        for (PDotList m = e->dots; m && all; m = m->next)
            all = mine.Contains(m->dots);
        if (all)
            return false;
    }
    return true;
}

namespace {

template <class Key> PSortedDotList InsertRanked(PSortedDotList list, PSortedDotList cls, Key key)
{
    const long double k = key(*cls);
    PSortedDotList prev = nullptr;
    for (PSortedDotList e = list; e; prev = e, e = e->next) {
        if (key(*e) < k) {
            cls->next = e;
            cls->prev = prev;
            e->prev = cls;
            if (prev) {
                prev->next = cls;
                return list;
            }
            return cls;
        }
    }
    cls->next = nullptr;
    cls->prev = prev;
    if (prev) {
        prev->next = cls;
        return list;
    }
    return cls;
}

} // namespace

// Best first: many, large, round dots of even grey.
PSortedDotList InsertClassRanked(PSortedDotList list, PSortedDotList cls)
{
    return InsertRanked(list, cls, [](const TSortedDotList &x) {
        const long double base = std::sqrt(static_cast<long double>(x.area)) *
                                 std::pow(static_cast<long double>(x.Count), 2.5L);
        return std::pow(base, static_cast<long double>(x.radius)) / (1 + static_cast<long double>(x.grays));
    });
}

PSortedDotList InsertFMClassRanked(PSortedDotList list, PSortedDotList cls)
{
    return InsertRanked(list, cls, [](const TSortedDotList &x) {
        const long double n = x.Count;
        return std::pow(n * n * static_cast<long double>(x.area), static_cast<long double>(x.radius));
    });
}
