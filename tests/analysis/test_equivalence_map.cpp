// The threshold rules with integer sums and quotients beside a plain
// reading of the rules with extended-precision sums and divisions: same
// threshold, levels, fraction and spread, on the tile histograms of the
// benchmark frames and on random, sparse, spiky and empty histograms.
#include "FrameDefs.h"
#include "Analyze.h"
#include "Myimage_Hist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using LD = long double;

// std::nearbyintl rounds in the current rounding mode, by default to nearest with ties to even, so
// 2.5 gives 2 and 3.5 gives 4; every rounding in the plain rules goes through here.
int Round(LD v) { return int(std::nearbyintl(v)); }

// H is indexed from 0 to 256 after clipping, and Dip and Descent read up to three bins past T, so
// the array needs 257 entries.
struct PlainRule {
    const int *H;

    // Lo and Hi clip a range to bins 0..256, so Sum(-5, 300) adds all 257 bins; a range with a > b
    // adds nothing.
    int Lo(int a) const { return std::max(a, 0); }
    int Hi(int b) const { return std::min(b, 256); }
    LD Sum(int a, int b) const
    {
        LD s = 0;
        for (int k = Lo(a); k <= Hi(b); ++k)
            s += H[k];
        return s;
    }
    // The count-weighted mean position over a..b, e.g. H[10] = 1 and H[11] = 3 give 43 / 4 =
    // 10.75, rounded to 11; a range whose counts add to 0, negative bins included, returns keep.
    int Mean(int a, int b, int keep) const
    {
        LD s = 0, sk = 0;
        for (int k = Lo(a); k <= Hi(b); ++k) {
            s += H[k];
            sk += LD(k) * H[k];
        }
        return s == 0 ? keep : Round(sk / s);
    }
    // Pop adds the 20 bins x-10..x+9 but never bin 0 or bin 256; PopSearch clips only to 0..256.
    LD Pop(int x) const { return Sum(std::max(1, x - 10), std::min(255, x + 9)); }
    LD PopSearch(int x) const { return Sum(x - 10, x + 9); }
    // Weighted centre; w(k) gives the weight, weights <= 0 count when `all`.
    template <class W>
    int Centre(int a, int b, W w, bool all, int def) const
    {
        // With all false, weights of zero or less are skipped; with all true they lower s and can
        // cancel it to 0, which then yields def.
        LD s = 0, sk = 0;
        for (int k = Lo(a); k <= Hi(b); ++k) {
            const LD v = w(k);
            if (all || v > 0) {
                s += v;
                sk += LD(k) * v;
            }
        }
        return s == 0 ? def : Round(sk / s);
    }
    bool BrightPeak(int m, int top) const
    {
        // Lever moments: bins 10..m-11 weighted by their distance below m against bins m+10..top
        // weighted by their distance above it; the peak counts as bright when the lower side
        // outweighs the upper.
        LD left = 0, right = 0;
        for (int k = 10; k <= m - 11; ++k)
            left += LD(H[k]) * (m - k);
        for (int k = m + 10; k <= Hi(top); ++k)
            right += LD(H[k]) * (k - m);
        return left > right;
    }
    // True when H[T] lies strictly below each of the next three bins in direction s, which is +1
    // or -1.
    bool Dip(int T, int s) const { return H[T] < H[T + s] && H[T] < H[T + 2 * s] && H[T] < H[T + 3 * s]; }
    // A falling slope that flattens: H[T] = 10, H[T+1] = 6, H[T+2] = 5 passes (drop 4 > drop 1);
    // 10, 6, 2 fails (drop 4 = drop 4).
    bool Descent(int T) const
    {
        return H[T + 1] < H[T] && H[T + 2] <= H[T + 1] && H[T] - H[T + 1] > H[T + 1] - H[T + 2];
    }
    // Rounded 7 / 2 = 3.5 gives 4, truncated gives 3; -7 / 2 gives -4 resp. -3, since truncation
    // goes toward zero.
    int Ramp(int num, int den, bool rounded) const
    {
        const LD q = LD(num) / den;
        return rounded ? Round(q) : int(std::truncl(q));
    }
    int DarkLevel(int from, int T, int D, bool rounded) const
    {
        // Each bin between D and T loses a ramp falling from H[T] just above D to 0 at T; only
        // positive remainders count, and T / 2 is returned when none remain.
        return Centre(from, T - 1, [&](int k) { return LD(H[k] - (k > D ? Ramp(H[T] * (T - k), T - D, rounded) : 0)); },
                      false, T / 2);
    }
    int BrightLevel(int T, int to, int B, bool rounded) const
    {
        // The mirror ramp rises from 0 at T to H[T] at B; 3T / 2 is returned when no bin stays
        // positive.
        return Centre(T + 1, to, [&](int k) { return LD(H[k] - (k < B ? Ramp(H[T] * (k - T), B - T, rounded) : 0)); },
                      false, (3 * T) / 2);
    }
    void Walk(int R, int lower, int upper, int top, int &T, int &D, int &B) const
    {
        // For R >= 128, T moves down until it sits below its three lower neighbours or reaches
        // lower + 10, and B is re-meaned above it; otherwise T moves up to a dip facing upward or
        // to upper - 10, and D is re-meaned below it.
        if (R >= 128) {
            while (T > lower + 10 && !Dip(T, -1))
                --T;
            B = Mean(T + 1, std::min(top, 3 * T - 2 * D), B);
        } else {
            while (T < upper - 10 && !Dip(T, 1))
                ++T;
            D = Mean(10, T - 1, D);
        }
    }

    // HistThreshold (whole = false) and HistThresholdGlobal (whole = true).
    int Rule(int maxPos, int L, int Pin, bool whole, int &F, int &Dark, int &Bright) const
    {
        // maxPos is clipped to 256 so H[peak] stays in range; K, the peak's count, is the ceiling
        // from which valley weights K - H[k] are taken.
        const int peak = std::min(maxPos, 256), K = H[peak];
        int m = Mean(peak - 20, peak + 20, peak);
        // For L = 256, a mean below 64 is a dark peak and above 192 a bright one; between them
        // BrightPeak decides.
        const bool bright = m < L / 4 ? false : m > (3 * L) / 4 ? true : BrightPeak(m, L - 1);
        int D, B, R, lower, upper;
        if (bright) {
            m = std::max(m, L / 4);
            B = m;
            D = 10;
            // D climbs from 10 to the first level whose three bins hold at least 15 counts, but
            // not past 254.
            while (D + 2 <= 256 && H[D] + H[D + 1] + H[D + 2] < 15)
                ++D;
            D = Mean(D, (D + B) / 2 - 1, D);
            // R is D's neighbourhood population as a rounded percentage of B's, e.g. 30 against
            // 120 gives 25; an empty neighbourhood at B gives 0.
            R = Pop(B) == 0 ? 0 : Round(100 * Pop(D) / Pop(B));
            lower = 0;
            upper = m;
        } else {
            m = std::min(m, (3 * L) / 4);
            D = m;
            B = whole ? 256 : 246;
            // B steps down over the sparse bright tail until three bins hold 15 counts, not below
            // 3 (1 for the whole image).
            while (B > (whole ? 1 : 3) && H[B] + H[B - 1] + H[B - 2] < 15)
                --B;
            int t = m + 10;
            // t stops at the first bin not above any of its next three, or at the midpoint of D
            // and B.
            while (t < (D + B) / 2 && (H[t] > H[t + 1] || H[t] > H[t + 2] || H[t] > H[t + 3]))
                ++t;
            B = Mean(t + 1, B, B);
            if (whole)
                B = std::max(B, L / 2);
            // Adding 128 sends Walk into its downward branch unless the rounded percentage is
            // negative.
            R = Pop(D) == 0 ? 128 : 128 + Round(100 * Pop(B) / Pop(D));
            lower = m;
            upper = 246;
        }
        // Deep valleys weigh most; bins above K give negative weights and are skipped, and L / 2
        // is the fallback.
        int T = Centre(D + 1, B - 1, [&](int k) { return LD(K - H[k]); }, false, L / 2);
        Walk(R, lower, upper, 246, T, D, B);
        Dark = D;
        Bright = B;
        const LD total = Sum(0, 255);
        // An empty histogram returns 128 with F = 0, Dark and Bright keeping the walk's levels.
        if (total == 0) {
            F = 0;
            return 128;
        }
        // Above 900 per mille below T, T climbs along a flattening descent, stopping before L and
        // at 254 at most.
        if (Round(1000 * Sum(0, T - 1) / total) > 900)
            while (T < L && T < 254 && Descent(T))
                ++T;
        if (Pin == 1)
            B = 255;
        if (Pin == 2)
            D = 0;
        const int T0 = T;
        // Rounds alternate new D and B against the current T with a new T from the valley less K /
        // 100 (integer, e.g. 250 gives 2); they end when T repeats, is 0, or after 20 rounds.
        for (int round = 0; T != 0 && round < 20; ++round) {
            const int prev = T;
            if (Pin != 2)
                D = DarkLevel(0, T, D, false);
            if (Pin != 1) {
                B = BrightLevel(T, 255, B, false);
                // B is held at least L / 2 (whole) or at least 2*T0 - D, D mirrored about the
                // first T (T0 = 100, D = 40 gives 160), and at most 256.
                B = std::min(whole ? std::max(B, L / 2) : std::max(B, 2 * T0 - D), 256);
            }
            T = Centre(D + 1, B - 1, [&](int k) { return LD(K - H[k] - K / 100); }, false, L / 2);
            if (T == prev)
                break;
        }
        // A peak recorded at 0 scales T by 0.8 with ties to even, e.g. 105 gives 84.
        if (maxPos == 0)
            T = Round(0.8L * T);
        // Per mille of bins 0..T-1 against bins 0..255; bin 256 is left out of the total.
        F = Round(1000 * Sum(0, T - 1) / total);
        Dark = D;
        Bright = B;
        return T;
    }

    int Search(int L, int TopLevel, int &F, int &Dark, int &Bright, int &Spread) const
    {
        int m = 0;
        // The first highest bin up to (TopLevel + L) / 2 wins ties, e.g. L = 255 and TopLevel =
        // 170 search bins 0..212.
        for (int k = 1; k <= std::min((TopLevel + L) / 2, 256); ++k)
            if (H[k] > H[m])
                m = k;
        const int K = H[m];
        int D = m > 20 ? m - 20 : 10;
        int B = m < L - 20 ? m + 20 : L - 10;
        m = Mean(D, B - 1, m);
        // Unlike Rule, the quarters are exact: TopLevel = 170 compares against 42.5 and 127.5.
        const bool bright =
            m < TopLevel / 4.0L ? false : m > 3 * TopLevel / 4.0L ? true : BrightPeak(m, TopLevel - 1);
        int R, lower, upper;
        if (bright) {
            m = std::max(m, TopLevel / 4);
            B = m;
            D = 10;
            // Here D climbs while three bins hold more than 15 counts, up to 2m / 3.
            while (D < (2 * m) / 3 && H[D] + H[D + 1] + H[D + 2] > 15)
                ++D;
            D = Mean(D, (D + B) / 2 - 1, D);
            R = PopSearch(B) == 0 ? 0 : Round(100 * PopSearch(D) / PopSearch(B));
            lower = 0;
            upper = m;
        } else {
            m = std::min(m, (3 * TopLevel) / 4);
            D = m;
            B = L - 10;
            // B descends over a sparse tail from L - 10 but stays above 3m / 2.
            while (B > 3 && H[B] + H[B - 1] + H[B - 2] < 15 && B > (3 * m) / 2)
                --B;
            int t = m + 10;
            while (t < (D + B) / 2.0L && (H[t] > H[t + 1] || H[t] > H[t + 2] || H[t] > H[t + 3]))
                ++t;
            B = Mean(t + 1, B, B);
            D = std::min(std::max(D, 20), 230);
            B = std::max(std::min(B, 240), 30);
            R = PopSearch(D) == 0 ? 128 : 128 + Round(100 * PopSearch(B) / PopSearch(D));
            lower = m;
            upper = L - 10;
        }
        // Every weight counts here, negative ones included, and the result is clipped to 0..256.
        int T = std::clamp(Centre(D, B - 1, [&](int k) { return LD(K - H[k]); }, true, TopLevel / 2), 0, 256);
        Walk(R, lower, upper, L - 10, T, D, B);
        Dark = D; // the levels of the walk; the rounds below give only the spread
        Bright = B;
        const LD below = Sum(2, L - 1);
        // The share ignores bins 0 and 1, caps T at L and is 0 when bins 2..L-1 hold nothing.
        auto share = [&](int t) { return below == 0 ? LD(0) : 1000 * Sum(2, std::min(t, L) - 1) / below; };
        if (share(T) > 900)
            while (T < TopLevel && T + 2 <= 256 && Descent(T))
                ++T;
        const int T0 = T;
        for (int round = 0; T != 0 && round < 20; ++round) {
            const int prev = T;
            D = DarkLevel(10, T, D, true);
            // B stays at least T0 + T0 / 4 (100 gives 125) and at most L - 1.
            B = std::min(std::max(BrightLevel(T, L - 11, B, true), T0 + T0 / 4), L - 1);
            T = Centre(D, B - 1, [&](int k) { return LD(K - H[k] - K / 100); }, false, (B + D) / 2);
            if (T == prev)
                break;
        }
        F = Round(share(T));
        Spread = B - D;
        return T;
    }
};

void ExpectRulesAgree(const THist &h)
{
    // Each histogram is checked for both ranges L, the three pin modes and both HistThreshold
    // variants, comparing the returned and written threshold, fraction and both levels; the search
    // is checked below three top levels with L = 255.
    const PlainRule plain{h.Hist};
    for (int L : {255, 256})
        for (int pin : {0, 1, 2})
            for (bool whole : {false, true}) {
                SCOPED_TRACE(testing::Message() << "L " << L << " pin " << pin << " whole " << whole);
                int f = 0, t = 0, d = 0, b = 0, pf = 0, pd = 0, pb = 0;
                const int r = whole ? HistThresholdGlobal(h, L, f, t, d, b, pin) : HistThreshold(h, L, f, t, d, b, pin);
                const int pt = plain.Rule(h.MaxPos, L, pin, whole, pf, pd, pb);
                EXPECT_EQ(r, pt);
                EXPECT_EQ(t, pt);
                EXPECT_EQ(f, pf);
                EXPECT_EQ(d, pd);
                EXPECT_EQ(b, pb);
            }
    for (int top : {170, 255, 120}) {
        SCOPED_TRACE(testing::Message() << "search below " << top);
        int f = 0, d = 0, b = 0, s = 0, pf = 0, pd = 0, pb = 0, ps = 0;
        EXPECT_EQ(HistThresholdSearch(h, 255, top, f, d, b, s), plain.Search(255, top, pf, pd, pb, ps));
        EXPECT_EQ(f, pf);
        EXPECT_EQ(d, pd);
        EXPECT_EQ(b, pb);
        EXPECT_EQ(s, ps);
    }
}

TEST(EquivalenceThresholdRule, TileHistogramsOfTheBenchmarkFrames)
{
    // Three screen periods, two limits for CalcHist and 5 x 5 tiles whose windows start half a
    // tile early (tx = 1 starts at 128), clipped at 0.
    for (int period : {10, 40, 68}) {
        const TBitmap frame = testsupport::MakeHalftone(kbench::FrameWidth, kbench::FrameHeight,
                                                        kbench::HalftoneLayoutOf(period, kbench::StandardNoise(period)));
        for (int limit : {256, 170}) {
            for (int tx = 0; tx < 5; ++tx)
                for (int ty = 0; ty < 5; ++ty) {
                    SCOPED_TRACE(testing::Message() << period << " px, limit " << limit << ", tile " << tx << "," << ty);
                    THist tile;
                    const TRect w{std::max(0, tx * 256 - 128), std::max(0, ty * 204 - 102), 0, 0};
                    CalcHist(frame, tile, TRect{w.Left, w.Top, w.Left + 511, w.Top + 407}, 0, limit);
                    ExpectRulesAgree(tile);
                }
        }
    }
}

// Random histograms: dense and sparse, two humps, spikes, huge counts,
// negative bins (a caller's own record), a peak at either end, and empty.
TEST(EquivalenceThresholdRule, RandomAndExtremeHistograms)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 300; ++round) {
        THist h;
        // Six shapes in turn: uniform, sparse with huge spikes, two Gaussian humps, every seventh
        // bin huge, bins from -10 to 30, and peaks at both ends, empty when round % 12 is 5.
        const int kind = round % 6;
        std::uniform_int_distribution<int> level(0, 256), small(0, 40), big(0, 2000000);
        const int a = level(rng), b = level(rng);
        for (int k = 0; k <= 256; ++k) {
            switch (kind) {
            case 0: h.Hist[k] = small(rng); break;
            case 1: h.Hist[k] = small(rng) < 3 ? big(rng) : 0; break;
            case 2: h.Hist[k] = int(5000 * std::exp(-(k - a) * (k - a) / 200.0) + 3000 * std::exp(-(k - b) * (k - b) / 90.0)); break;
            case 3: h.Hist[k] = (k % 7 == 0) ? big(rng) : small(rng); break;
            case 4: h.Hist[k] = small(rng) - 10; break;
            default: h.Hist[k] = round % 12 == 5 ? 0 : (k == 0 || k == 256 ? big(rng) : small(rng) / 20); break;
            }
        }
        // MaxPos is the first highest bin, but every fifth round a random level, so the rules must
        // cope with a peak position that isn't the peak.
        h.MaxPos = uint16_t(std::max_element(h.Hist, h.Hist + 257) - h.Hist);
        if (round % 5 == 0)
            h.MaxPos = uint16_t(level(rng));
        SCOPED_TRACE(testing::Message() << "round " << round);
        ExpectRulesAgree(h);
    }
}

} // namespace
