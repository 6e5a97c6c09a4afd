// Splitting and trimming of classes by grey and edge factor, and the class
// operations of the main window's mouse editing.
#include "Analyze_Classes.h"
#include "Runtime.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace {

// area, edgelen (integer means of fsize, fedge), radius (mean) and Count from the members.
void RecountSizes(PSortedDotList c)
{
    int64_t s = 0, e = 0;
    long double r = 0;
    int n = 0;
    for (PDotList m = c->dots; m; m = m->next) {
        if (!m->dots)
            continue;
        s += m->dots->fsize;
        e += m->dots->fedge;
        r += m->dots->radius;
        ++n;
    }
    c->Count = n;
    c->area = n ? static_cast<int>(s / n) : 0;
    c->edgelen = n ? static_cast<int>(e / n) : 0;
    c->radius = n ? static_cast<double>(r / n) : 0;
}

int ClassEdgeFactor(const TSortedDotList &c)
{
    return c.area != 0 ? plat::RoundInt(100.0L * c.edgelen / c.area) : 0;
}

// Grey limit of the splits: 20 levels from the darkest (dark class) or the
// brightest (bright class) member.
int GreyLimit(const TSortedDotList &c)
{
    int mn = 255, mx = 0;
    for (PDotList m = c.dots; m; m = m->next)
        if (m->dots) {
            mn = std::min<int>(mn, m->dots->MeanGray);
            mx = std::max<int>(mx, m->dots->MeanGray);
        }
    return c.isBlack ? mn + 20 : mx - 20;
}

// Lower end of the edge-factor band: the class's edge factor or, when lower,
// the edge factor that the roundest twentieth of the members reach. (The
// very lowest member alone would let a few stray dots of a fine screen set
// the band and trim the bulk of its dots away.) Width of the band above it.
void EdgeBand(const TSortedDotList &c, int Tol, int &h, int &w)
{
    h = ClassEdgeFactor(c);
    std::vector<int> ef;
    for (PDotList m = c.dots; m; m = m->next)
        if (m->dots && m->dots->fsize >= 1)
            ef.push_back(DotEdgeFactor(*m->dots));
    if (!ef.empty()) {
        const size_t k = ef.size() / 20;
        std::nth_element(ef.begin(), ef.begin() + k, ef.end());
        h = std::min(h, ef[k]);
    }
    w = std::max(5, plat::RoundInt(Tol * 0.01L * h));
}

// Moves the members that fail `stays` to a new class of the same colour (in
// list order, each prepended there); both classes are recounted. Returns the
// new class, nil when nothing moved.
template <class Stays> PSortedDotList MoveMembers(PSortedDotList c, Stays stays)
{
    PSortedDotList moved = nullptr;
    PDotList *link = &c->dots;
    while (*link) {
        PDotList m = *link;
        if (!m->dots || stays(*m->dots)) {
            link = &m->next;
            continue;
        }
        *link = m->next;
        if (!moved)
            moved = NewDotClass(c->isBlack);
        m->next = moved->dots;
        moved->dots = m;
    }
    RecountSizes(c);
    if (moved)
        RecountSizes(moved);
    return moved;
}

bool IsMember(PDotList members, const TDot *d)
{
    for (PDotList m = members; m; m = m->next)
        if (m->dots == d)
            return true;
    return false;
}

} // namespace

// round(100 fedge / fsize) in integers. The extended quotient is off by at
// most 2^-33 below 2^31, while a quotient that is not a tie lies at least
// 1 / (2 fsize) >= 2^-32 from one, so both round alike; ties are exact in
// both. Outside those bounds the extended quotient is taken.
int DotEdgeFactor(const TDot &d)
{
    if (d.fsize < 1)
        return 0;
    if (d.fedge >= 0 && d.fedge < (1 << 24)) {
        const int64_t num = 100 * int64_t(d.fedge), den = d.fsize;
        const int64_t m = num / den, twice = 2 * (num % den);
        return static_cast<int>(twice > den || (twice == den && (m & 1)) ? m + 1 : m);
    }
    return plat::RoundInt(100.0L * d.fedge / d.fsize);
}

PSortedDotList SplitClassByGray(PSortedDotList cls)
{
    if (!cls)
        return nullptr;
    const int f = GreyLimit(*cls);
    const bool dark = cls->isBlack;
    return MoveMembers(cls, [f, dark](const TDot &d) { return dark ? d.MeanGray <= f : d.MeanGray >= f; });
}

void TrimClassByEdgeFactor(PSortedDotList cls, int Tol)
{
    if (!cls)
        return;
    int h = 0, w = 0;
    EdgeBand(*cls, Tol, h, w);
    PDotList *link = &cls->dots;
    while (*link) {
        PDotList m = *link;
        const int ef = m->dots ? DotEdgeFactor(*m->dots) : 0;
        if (ef == 0 || ef < h || ef > h + w) {
            *link = m->next;
            m->next = nullptr;
            DisposeDotList(m);
        } else {
            link = &m->next;
        }
    }
    RecountSizes(cls);
}

PSortedDotList SplitClassByEdgeFactor(PSortedDotList cls, int Tol)
{
    if (!cls)
        return nullptr;
    int h = 0, w = 0;
    EdgeBand(*cls, Tol, h, w);
    const int f = GreyLimit(*cls);
    const bool dark = cls->isBlack;
    return MoveMembers(cls, [=](const TDot &d) {
        const int ef = DotEdgeFactor(d);
        const bool grey = dark ? d.MeanGray <= f : d.MeanGray >= f;
        return ef != 0 && ef >= h && ef <= h + w && grey;
    });
}

void RemoveDotFromClass(PSortedDotList cls, int dotID)
{
    if (!cls)
        return;
    PDotList *link = &cls->dots;
    while (*link) {
        PDotList m = *link;
        if (m->dots && m->dots->ID == dotID) {
            *link = m->next;
            m->next = nullptr;
            DisposeDotList(m);
            --cls->Count;
        } else {
            link = &m->next;
        }
    }
}

bool SelectedDotInClass(PDotList A, PDotList B, const TRect &r)
{
    std::unordered_set<const TDot *> inB;
    for (PDotList m = B; m; m = m->next)
        inB.insert(m->dots);
    for (PDotList m = A; m; m = m->next) {
        const TDot *d = m->dots;
        if (!d)
            continue;
        const TRect &o = d->Outrect;
        if (PtInRect(r, TPoint{o.Left, o.Top}) && PtInRect(r, TPoint{o.Right, o.Bottom}) && !inB.count(d))
            return false;
    }
    return true;
}

bool ClassHasDot(int dotID, PSortedDotList cls)
{
    if (!cls)
        return false;
    for (PDotList m = cls->dots; m; m = m->next)
        if (m->dots && m->dots->ID == dotID)
            return true;
    return false;
}

void UpdateClassStats(PSortedDotList cls)
{
    if (!cls)
        return;
    int64_t s = 0, e = 0;
    int n = 0;
    for (PDotList m = cls->dots; m; m = m->next) {
        const TDot *d = m->dots;
        if (!d)
            continue;
        // The biggest dot's measured size holds its enclosed dots; its own
        // pixels are what it adds to a class.
        if (d == BiggestDot) {
            s += d->area;
            e += d->edgelen;
        } else {
            s += d->fsize;
            e += d->fedge;
        }
        ++n;
    }
    cls->FMArea = static_cast<int>(s);
    cls->Count = n;
    cls->area = n ? static_cast<int>(s / n) : 0;
    cls->edgelen = n ? static_cast<int>(e / n) : 0;
}

PSortedDotList AddDotToClass(PSortedDotList cls, PDot dot)
{
    if (!dot)
        return cls;
    if (!cls)
        cls = NewDotClass(dot->isblack);
    if (!IsMember(cls->dots, dot)) {
        cls->dots = NewDotListItem(dot, cls->dots);
        cls->radius += dot->radius;
    }
    UpdateClassStats(cls);
    return cls;
}

PSortedDotList AddClassDots(PSortedDotList dest, PSortedDotList src, bool Force)
{
    if (!src)
        return dest;
    if (!dest)
        dest = NewDotClass(src->isBlack);
    std::unordered_set<const TDot *> present;
    for (PDotList m = dest->dots; m; m = m->next)
        present.insert(m->dots);
    for (PDotList m = src->dots; m; m = m->next) {
        PDot d = m->dots;
        if (!d || (!Force && !(d->roundness < 1.5)))
            continue;
        if (present.insert(d).second)
            dest->dots = NewDotListItem(d, dest->dots);
    }
    UpdateClassStats(dest);
    return dest;
}

// Slur of the class's typical dot against the radius of a round dot of the
// class's mean size, in percent; about 100 for round dots.
int ClassSlurFactor(PSortedDotList cls)
{
    if (!cls || !cls->dots || cls->area <= 0)
        return 0;
    std::vector<int64_t> n(500, 0);
    for (PDotList m = cls->dots; m; m = m->next)
        if (m->dots && m->dots->Slur >= 1 && m->dots->Slur <= 499)
            ++n[m->dots->Slur];
    long double num = 0, den = 0;
    for (int s = 1; s <= 499; ++s) {
        num += static_cast<long double>(s) * n[s] * n[s];
        den += static_cast<long double>(n[s]) * n[s];
    }
    const int64_t v = den > 0 ? plat::Round(num / den) : 0;
    const long double e = 4.0L * (cls->area + cls->edgelen) / ((2.0L * v + 2) * M_PI);
    if (e <= 0)
        return 0;
    return plat::RoundInt(200.0L * v / e);
}
