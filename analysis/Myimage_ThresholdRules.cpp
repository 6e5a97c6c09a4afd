// The threshold rules: from a histogram, the dark level, the bright level and
// the threshold between them. The rules weigh bins in extended precision;
// where integer sums give the same result they are used instead, and each
// such shortcut says why it rounds alike.
#include "Myimage_Hist.h"
#include "Runtime.h"
#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

using LD = long double;
constexpr int TopBin = 256;

int RoundLD(LD v) { return plat::RoundInt(v); }

// The sums of the rules are sums of bin counts (ints) and of counts times
// levels or times other ints, less than 2^50 in size: held in 64-bit integers
// they are exactly the extended-precision sums, which represent every
// integer below 2^64.
//
// round(n / d), ties to even, as RoundLD rounds the extended quotient of the
// two integers: while |n| < 2^63, a quotient that is not an exact half lies
// at least 1 / (2|d|) from every half, and the extended quotient is off by at
// most |n / d| * 2^-64, less than that; an exact half is exact in both.
// Results beyond an int keep the extended quotient's own conversion.
int RoundQuotient(long long n, long long d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    long long q = n / d, r = n % d;
    if (r < 0) {
        r += d;
        --q;
    }
    if (2 * r > d || (2 * r == d && (q & 1) != 0))
        ++q;
    if (q < INT_MIN || q > INT_MAX)
        return RoundLD(static_cast<LD>(n) / static_cast<LD>(d));
    return static_cast<int>(q);
}

// trunc(n / d) for d > 0, as plat::Trunc of the extended quotient gives it:
// a quotient that is not whole lies at least 1 / d from every integer, far
// beyond the quotient's error. The ramps' quotients are ints (|n / d| stays
// below the bin count their n is a multiple of).
int TruncQuotient(long long n, long long d) { return static_cast<int>(n / d); }

// round(sum k*H[k] / sum H[k]) over the bins a..b (kept inside the
// histogram); `keep` when those bins hold nothing.
int MeanOver(const int *H, int a, int b, int keep)
{
    a = std::max(a, 0);
    b = std::min(b, TopBin);
    long long s = 0, sk = 0;
    for (int k = a; k <= b; ++k) {
        s += H[k];
        sk += static_cast<long long>(k) * H[k];
    }
    return s == 0 ? keep : RoundQuotient(sk, s);
}

long long SumOver(const int *H, int a, int b)
{
    a = std::max(a, 0);
    b = std::min(b, TopBin);
    long long s = 0;
    for (int k = a; k <= b; ++k)
        s += H[k];
    return s;
}

// Population around a level: the twenty bins x-10 .. x+9.
long long Population(const int *H, int x) { return SumOver(H, std::max(1, x - 10), std::min(255, x + 9)); }
long long PopulationSearch(const int *H, int x) { return SumOver(H, x - 10, x + 9); }

// The weight of a bin in the gap below the peak height K: K - H[k] less
// the margin where that is positive.
long long GapWeight(const int *H, int k, int K, int margin)
{
    const int d = K - H[k];
    return d > margin ? d - margin : 0;
}

// Centre of the gap below the peak height: bins a..b weighted by GapWeight.
int ValleyCentre(const int *H, int a, int b, int K, int margin, int def)
{
    a = std::max(a, 0);
    b = std::min(b, TopBin);
    long long s = 0, sk = 0;
    for (int k = a; k <= b; ++k) {
        const long long w = GapWeight(H, k, K, margin);
        s += w;
        sk += k * w;
    }
    return s == 0 ? def : RoundQuotient(sk, s);
}

// Running sums of a weight of the bins and of the weight times the level,
// so that the rounds of a rule, which ask for the same weights over ranges
// that move with the threshold, get each range's sums at once. Integer
// sums: the same in any order.
class BinSums {
public:
    template <class Weight>
    explicit BinSums(Weight w)
    {
        for (int k = 0; k <= TopBin; ++k) {
            const long long v = w(k);
            s_[k + 1] = s_[k] + v;
            sk_[k + 1] = sk_[k] + k * v;
        }
    }

    // The sums over the bins a..b kept inside the histogram.
    void Over(int a, int b, long long &s, long long &sk) const
    {
        a = std::max(a, 0);
        b = std::min(b, TopBin);
        s = sk = 0;
        if (a <= b) {
            s = s_[b + 1] - s_[a];
            sk = sk_[b + 1] - sk_[a];
        }
    }

    // The weighted centre of the bins a..b; `def` when they weigh nothing.
    int Centre(int a, int b, int def) const
    {
        long long s = 0, sk = 0;
        Over(a, b, s, sk);
        return s == 0 ? def : RoundQuotient(sk, s);
    }

private:
    long long s_[TopBin + 2] = {}, sk_[TopBin + 2] = {};
};

// The positive part of each bin: the mass beyond the ramps.
BinSums PositiveMass(const int *H)
{
    return BinSums([H](int k) { return H[k] > 0 ? static_cast<long long>(H[k]) : 0; });
}

// The ramp terms h * j / d for j = 1, 2, ... (d > 0), truncated or rounded
// as TruncQuotient and RoundQuotient give them. For h >= 0 the quotient and
// remainder step along instead of a division for each term.
class RampSteps {
public:
    RampSteps(int h, int d, bool rounded) : h_(h), d_(d), rounded_(rounded), n_(h)
    {
        q_ = dq_ = h / d;
        r_ = dr_ = h % d;
    }

    int Value() const
    {
        if (h_ < 0)
            return rounded_ ? RoundQuotient(n_, d_) : TruncQuotient(n_, d_);
        const bool up = rounded_ && (2 * r_ > d_ || (2 * r_ == d_ && (q_ & 1) != 0));
        return static_cast<int>(up ? q_ + 1 : q_);
    }

    void Next()
    {
        n_ += h_;
        q_ += dq_;
        r_ += dr_;
        if (r_ >= d_) {
            r_ -= d_;
            ++q_;
        }
    }

private:
    long long h_, d_;
    bool rounded_;
    long long n_, q_, r_, dq_, dr_;
};

// The centre of the weights H[k] - r (those above 0) summed in any order.
struct MassCentre {
    long long s = 0, sk = 0;
    void Add(const int *H, int k, int r)
    {
        const int w = H[k] - r;
        if (w > 0) {
            s += w;
            sk += static_cast<long long>(k) * w;
        }
    }
};

// The dark level as the centre of the mass above a ramp falling from H[T]
// at D to 0 at T; the ramp term is truncated or rounded by the variant. The
// bins are taken from T - 1 down, where the ramp starts; those below the
// ramp count whole (their positive part, from `mass`).
int DarkAboveRamp(const int *H, const BinSums &mass, int from, int T, int D, bool roundRamp)
{
    MassCentre c;
    const int lo = std::max(from, 0);
    int k = T - 1;
    if (k > D && k >= lo)
        for (RampSteps ramp(H[T], T - D, roundRamp); k > D && k >= lo; --k, ramp.Next())
            c.Add(H, k, ramp.Value());
    long long s = 0, sk = 0;
    mass.Over(lo, k, s, sk);
    c.s += s;
    c.sk += sk;
    return c.s == 0 ? T / 2 : RoundQuotient(c.sk, c.s);
}

// The bright level as the centre of the mass above a ramp rising from 0 at
// T to H[T] at B, over the bins T+1..to.
int BrightAboveRamp(const int *H, const BinSums &mass, int T, int to, int B, bool roundRamp)
{
    MassCentre c;
    const int hi = std::min(to, TopBin);
    int k = T + 1;
    if (k < B && k <= hi)
        for (RampSteps ramp(H[T], B - T, roundRamp); k < B && k <= hi; ++k, ramp.Next())
            c.Add(H, k, ramp.Value());
    long long s = 0, sk = 0;
    mass.Over(k, hi, s, sk);
    c.s += s;
    c.sk += sk;
    return c.s == 0 ? (3 * T) / 2 : RoundQuotient(c.sk, c.s);
}

// A peak in the middle range is the bright level when the first moment of
// the levels below it (from 10) outweighs that of the levels above it (to top).
bool MoreMassBelow(const int *H, int m, int top)
{
    long long left = 0, right = 0;
    for (int k = 10; k <= m - 11; ++k)
        left += static_cast<long long>(H[k]) * (m - k);
    for (int k = m + 10; k <= std::min(top, TopBin); ++k)
        right += static_cast<long long>(H[k]) * (k - m);
    return left > right;
}

bool IsLocalDip(const int *H, int T, int step)
{
    return H[T] < H[T + step] && H[T] < H[T + 2 * step] && H[T] < H[T + 3 * step];
}

// The threshold moves to the end of a steep, flattening descent.
bool SteepFlatteningDescent(const int *H, int T)
{
    return H[T + 1] < H[T] && H[T + 2] <= H[T + 1] && H[T] - H[T + 1] > H[T + 1] - H[T + 2];
}

// Walks the first valley estimate towards a local dip: down for a dark-side
// valley (R >= 128), up otherwise, and re-centres the level on the far side.
void ValleyWalk(const int *H, int R, int lower, int upper, int brightTop, int &T, int &D, int &B)
{
    if (R >= 128) {
        while (T > lower + 10 && !IsLocalDip(H, T, -1))
            --T;
        B = MeanOver(H, T + 1, std::min(brightTop, 3 * T - 2 * D), B);
    } else {
        while (T < upper - 10 && !IsLocalDip(H, T, 1))
            ++T;
        D = MeanOver(H, 10, T - 1, D);
    }
}

int HistThresholdRule(const THist &Hist, int L, int &Fraction, int &T, int &Dark, int &Bright, int Pin,
                      bool wholeImage)
{
    const int *H = Hist.Hist;
    const int maxPos = std::min<int>(Hist.MaxPos, TopBin);
    const int K = H[maxPos];

    // Peak level, refined over a 41-bin window kept inside the histogram.
    int m = MeanOver(H, maxPos - 20, maxPos + 20, maxPos);

    bool peakBright;
    if (m < L / 4)
        peakBright = false;
    else if (m > (3 * L) / 4)
        peakBright = true;
    else
        peakBright = MoreMassBelow(H, m, L - 1);

    int D, B, R, lower, upper;
    if (peakBright) {
        m = std::max(m, L / 4);
        B = m;
        D = 10;
        while (D + 2 <= TopBin && H[D] + H[D + 1] + H[D + 2] < 15)
            ++D;
        D = MeanOver(H, D, (D + B) / 2 - 1, D);
        const long long pb = Population(H, B);
        R = pb == 0 ? 0 : RoundQuotient(100 * Population(H, D), pb);
        lower = 0;
        upper = m;
    } else {
        m = std::min(m, (3 * L) / 4);
        D = m;
        B = wholeImage ? 256 : 246;
        const int stop = wholeImage ? 1 : 3;
        while (B > stop && H[B] + H[B - 1] + H[B - 2] < 15)
            --B;
        int t = m + 10;
        while (t < (D + B) / 2 && (H[t] > H[t + 1] || H[t] > H[t + 2] || H[t] > H[t + 3]))
            ++t;
        B = MeanOver(H, t + 1, B, B);
        if (wholeImage)
            B = std::max(B, L / 2);
        const long long pd = Population(H, D);
        R = pd == 0 ? 128 : 128 + RoundQuotient(100 * Population(H, B), pd);
        lower = m;
        upper = 246;
    }

    T = ValleyCentre(H, D + 1, B - 1, K, 0, L / 2);
    ValleyWalk(H, R, lower, upper, 246, T, D, B);
    Dark = D;
    Bright = B;

    const long long total = SumOver(H, 0, 255);
    if (total == 0) {
        T = 128;
        Fraction = 0;
        return 128;
    }
    const int F = RoundQuotient(1000 * SumOver(H, 0, T - 1), total);
    if (F > 900)
        while (T < L && T < 254 && SteepFlatteningDescent(H, T))
            ++T;

    if (Pin == 1)
        B = 255;
    if (Pin == 2)
        D = 0;

    const int T0 = T;
    if (T != 0) {
        const BinSums mass = PositiveMass(H);
        const BinSums gap([&](int k) { return GapWeight(H, k, K, K / 100); });
        for (int round = 0; round < 20; ++round) {
            const int prev = T;
            if (Pin != 2)
                D = DarkAboveRamp(H, mass, 0, T, D, false);
            if (Pin != 1) {
                B = BrightAboveRamp(H, mass, T, 255, B, false);
                B = wholeImage ? std::max(B, L / 2) : std::max(B, 2 * T0 - D);
                B = std::min(B, 256);
            }
            T = gap.Centre(D + 1, B - 1, L / 2);
            if (T == prev)
                break;
        }
    }

    if (Hist.MaxPos == 0)
        T = RoundLD(0.8L * T);
    Fraction = RoundQuotient(1000 * SumOver(H, 0, T - 1), total);
    Dark = D;
    Bright = B;
    return T;
}

} // namespace

int HistThreshold(const THist &Hist, int L, int &Fraction, int &T, int &Dark, int &Bright, int Pin)
{
    return HistThresholdRule(Hist, L, Fraction, T, Dark, Bright, Pin, false);
}

int HistThresholdGlobal(const THist &Hist, int L, int &Fraction, int &T, int &Dark, int &Bright, int Pin)
{
    return HistThresholdRule(Hist, L, Fraction, T, Dark, Bright, Pin, true);
}

int HistThresholdSearch(const THist &Hist, int L, int TopLevel, int &Fraction, int &Dark, int &Bright,
                        int &Spread)
{
    const int *H = Hist.Hist;

    // The peak among the lower levels only.
    int m = 0;
    const int top = std::min((TopLevel + L) / 2, TopBin);
    for (int k = 1; k <= top; ++k)
        if (H[k] > H[m])
            m = k;
    const int K = H[m];
    int D = m > 20 ? m - 20 : 10;
    int B = m < L - 20 ? m + 20 : L - 10;
    Dark = D;
    Bright = B;
    m = MeanOver(H, D, B - 1, m);

    bool peakBright;
    if (m < TopLevel / 4.0L)
        peakBright = false;
    else if (m > 3 * TopLevel / 4.0L)
        peakBright = true;
    else
        peakBright = MoreMassBelow(H, m, TopLevel - 1);

    int R, lower, upper;
    if (peakBright) {
        m = std::max(m, TopLevel / 4);
        B = m;
        D = 10;
        while (D < (2 * m) / 3 && H[D] + H[D + 1] + H[D + 2] > 15)
            ++D;
        D = MeanOver(H, D, (D + B) / 2 - 1, D);
        const LD pb = PopulationSearch(H, B);
        R = pb == 0 ? 0 : RoundLD(100 * PopulationSearch(H, D) / pb);
        lower = 0;
        upper = m;
    } else {
        m = std::min(m, (3 * TopLevel) / 4);
        D = m;
        B = L - 10;
        while (B > 3 && H[B] + H[B - 1] + H[B - 2] < 15 && B > (3 * m) / 2)
            --B;
        int t = m + 10;
        while (t < (D + B) / 2.0L && (H[t] > H[t + 1] || H[t] > H[t + 2] || H[t] > H[t + 3]))
            ++t;
        B = MeanOver(H, t + 1, B, B);
        D = std::max(D, 20);
        B = std::min(B, 240);
        D = std::min(D, 230);
        B = std::max(B, 30);
        const LD pd = PopulationSearch(H, D);
        R = pd == 0 ? 128 : 128 + RoundLD(100 * PopulationSearch(H, B) / pd);
        lower = m;
        upper = L - 10;
    }

    // First valley: every bin weighs K - H[k], negative weights included.
    int T;
    {
        LD s = 0, sk = 0;
        for (int k = std::max(D, 0); k <= std::min(B - 1, TopBin); ++k) {
            s += K - H[k];
            sk += static_cast<LD>(k) * (K - H[k]);
        }
        // With negative weights the centre can fall outside the levels; it is
        // kept inside the histogram so that the walks below stay in it.
        T = s == 0 ? TopLevel / 2 : std::clamp(RoundLD(sk / s), 0, TopBin);
    }
    ValleyWalk(H, R, lower, upper, L - 10, T, D, B);
    Dark = D;
    Bright = B;

    const LD below = SumOver(H, 2, L - 1);
    auto darkShare = [&](int t) { return below == 0 ? LD(0) : 1000 * SumOver(H, 2, std::min(t, L) - 1) / below; };
    if (darkShare(T) > 900)
        while (T < TopLevel && T + 2 <= TopBin && SteepFlatteningDescent(H, T))
            ++T;

    const int T0 = T;
    if (T != 0) {
        const BinSums mass = PositiveMass(H);
        const BinSums gap([&](int k) { return GapWeight(H, k, K, K / 100); });
        for (int round = 0; round < 20; ++round) {
            const int prev = T;
            D = DarkAboveRamp(H, mass, 10, T, D, true);
            B = BrightAboveRamp(H, mass, T, L - 11, B, true);
            B = std::max(B, T0 + T0 / 4);
            B = std::min(B, L - 1);
            T = gap.Centre(D, B - 1, (B + D) / 2);
            if (T == prev)
                break;
        }
    }

    Fraction = RoundLD(darkShare(T));
    Spread = B - D;
    return T;
}
