#include "Myimage_Filters.h"
#include "CpuLevel.h"
#include "Myimage_FiltersKernels.h"
#include "Myimage_Basic.h"
#include "Myimage_Pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <type_traits>
#if defined(KAVR_CPU_X86)
#include <emmintrin.h>
#endif

using namespace myimage;

const TKernel3 SharpenKernel = {-1, -1, -1, -1, 9, -1, -1, -1, -1};
const TKernel3 SoftSharpenKernel = {-0.2, -0.2, -0.2, -0.2, 2.6, -0.2, -0.2, -0.2, -0.2};
const TKernel3 SmoothKernel = {0.05, 0.1, 0.05, 0.1, 0.4, 0.1, 0.05, 0.1, 0.05};
const TKernel3 MeanKernel = {0.11, 0.11, 0.11, 0.11, 0.12, 0.11, 0.11, 0.11, 0.11};
const TKernel5 Smooth5x5Kernel = {0.01, 0.02, 0.04, 0.02, 0.01, //
                                  0.02, 0.04, 0.08, 0.04, 0.02, //
                                  0.04, 0.08, 0.16, 0.08, 0.04, //
                                  0.02, 0.04, 0.08, 0.04, 0.02, //
                                  0.01, 0.02, 0.04, 0.02, 0.01};

namespace {

// Destination size with the source checked to cover it.
struct Area {
    int w, h;
};
Area DestArea(const TBitmap &source, const TBitmap &dest)
{
    RequireCovers(source, dest.Width(), dest.Height());
    return {dest.Width(), dest.Height()};
}

// 3 x 3 minimum or maximum per byte: the vertical extreme of three rows
// first, then the horizontal one of three pixels; 16 bytes at a time where
// the level allows SSE2, the rest byte by byte.
struct PickMin {
    static uint8_t Of(uint8_t a, uint8_t b) { return std::min(a, b); }
#if defined(KAVR_CPU_X86)
    static __m128i Of(__m128i a, __m128i b) { return _mm_min_epu8(a, b); }
#endif
};
struct PickMax {
    static uint8_t Of(uint8_t a, uint8_t b) { return std::max(a, b); }
#if defined(KAVR_CPU_X86)
    static __m128i Of(__m128i a, __m128i b) { return _mm_max_epu8(a, b); }
#endif
};

template <class Pick>
void RankFilter3x3(const TBitmap &source, TBitmap &dest)
{
    const Area a = DestArea(source, dest);
    if (a.w < 3 || a.h < 3)
        return;
    const size_t n = size_t(a.w) * 3;
    std::vector<uint8_t> column(n);
    [[maybe_unused]] const bool sse2 = cpu::Has(cpu::Level::SSE2);
    for (int y = 1; y <= a.h - 2; ++y) {
        const uint8_t *up = source.ScanLine(y - 1), *mid = source.ScanLine(y), *dn = source.ScanLine(y + 1);
        uint8_t *col = column.data();
        size_t i = 0;
#if defined(KAVR_CPU_X86)
        for (; sse2 && i + 16 <= n; i += 16) {
            const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i *>(up + i));
            const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i *>(mid + i));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dn + i));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(col + i), Pick::Of(Pick::Of(u, m), d));
        }
#endif
        for (; i < n; ++i)
            col[i] = Pick::Of(Pick::Of(up[i], mid[i]), dn[i]);
        uint8_t *out = dest.ScanLine(y);
        i = 3;
#if defined(KAVR_CPU_X86)
        for (; sse2 && i + 16 + 3 <= n; i += 16) {
            const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i *>(col + i - 3));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(col + i));
            const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i *>(col + i + 3));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), Pick::Of(Pick::Of(l, c), r));
        }
#endif
        for (; i < n - 3; ++i)
            out[i] = Pick::Of(Pick::Of(col[i - 3], col[i]), col[i + 3]);
    }
}

} // namespace

namespace {

// A kernel whose entries are small-integer fractions w / D up to a tiny
// representation error (0.05 = 1/20, 0.16 = 16/100, ...). The extended sum
// then lies within a provable distance of the rational S / D, S = sum w x
// byte, which sits at least 1 / 2D away from every rounding boundary unless
// it is one exactly; at such a tie the sign of the representation error
// decides when every entry errs the same way by more than the extended sum
// can round, and the extended sum itself decides otherwise. The byte thus
// follows from the integer S, summed 16 bits wide 8 or 16 bytes at a time:
// t = 2S + bias is divided by 2D with a multiply-high and one correction.
template <size_t N>
class RationalKernel {
    static constexpr size_t N3 = N == 9 ? 3 : 5; // side of the square

public:
    explicit RationalKernel(const std::array<double, N> &kernel)
    {
        long double absSum = 0;
        for (double k : kernel) {
            if (!std::isfinite(k) || std::fabs(k) > 1000)
                return;
            absSum += std::fabs(static_cast<long double>(k));
        }
        for (int d = 1; d <= 1000 && !ok_; ++d)
            Try(kernel, d, absSum);
    }

    bool Ok() const { return ok_; }

    // Bytes p0..p1 - 1 of out from the taps rows[j][p + 3 (i - side / 2)], 16
    // bytes at a time; returns where it stopped (p0 when the range is shorter
    // than 16 bytes or the level has no SSE2). tie(p) gives the
    // byte at p where the sum alone cannot decide.
    template <class Tie>
    size_t Run(const uint8_t *const *rows, uint8_t *out, size_t p0, size_t p1, Tie tie) const
    {
        size_t p = p0;
#if defined(KAVR_CPU_X86)
        if (!cpu::Has(cpu::Level::SSE2))
            return p;
        const __m128i zero = _mm_setzero_si128();
        const __m128i bias = _mm_set1_epi16(int16_t(bias_)), d2 = _mm_set1_epi16(int16_t(d2_));
        const __m128i d2m1 = _mm_set1_epi16(int16_t(d2_ - 1)), magic = _mm_set1_epi16(int16_t(magic_));
        const __m128i off = _mm_set1_epi16(int16_t(m_));
        // Taps in group order, tap k of byte p at tap[k][p - p0]; the group's
        // weight goes with its last tap (0 on the others).
        const uint8_t *tap[N];
        __m128i weight[N];
        size_t taps = 0;
        for (int g = 0; g < groups_; ++g)
            for (int t = 0; t < group_[g].count; ++t, ++taps) {
                const int i = group_[g].tap[t];
                tap[taps] = rows[i / int(N3)] + (ptrdiff_t(p0) + 3 * (i % int(N3) - int(N3 / 2)));
                weight[taps] = _mm_set1_epi16(int16_t(t == group_[g].count - 1 ? group_[g].weight : 0));
            }
        // The last bytes as one more chunk ending at p1; the bytes it repeats come out the same.
        for (size_t next = p; p < p1; p = next) {
            if (p + 16 > p1) {
                if (p1 - p0 < 16)
                    break;
                p = p1 - 16;
            }
            next = p + 16;
            __m128i lo = bias, hi = bias, glo = zero, ghi = zero;
#pragma GCC unroll 25
            for (size_t k = 0; k < N; ++k) {
                if (k == taps)
                    break;
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(tap[k] + (p - p0)));
                glo = _mm_add_epi16(glo, _mm_unpacklo_epi8(v, zero));
                ghi = _mm_add_epi16(ghi, _mm_unpackhi_epi8(v, zero));
                if (groupEnd_[k]) {
                    lo = _mm_add_epi16(lo, _mm_mullo_epi16(glo, weight[k]));
                    hi = _mm_add_epi16(hi, _mm_mullo_epi16(ghi, weight[k]));
                    glo = ghi = zero;
                }
            }
            __m128i tieMask;
            const __m128i qlo = Divide(lo, d2, d2m1, magic, off, tieMask);
            __m128i tieHi;
            const __m128i qhi = Divide(hi, d2, d2m1, magic, off, tieHi);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + p), _mm_packus_epi16(qlo, qhi));
            if (!tieKnown_) {
                int bits = _mm_movemask_epi8(_mm_packs_epi16(tieMask, tieHi));
                while (bits) {
                    const int b = __builtin_ctz(unsigned(bits));
                    out[p + size_t(b)] = tie(p + size_t(b));
                    bits &= bits - 1;
                }
            }
        }
#else
        (void)rows, (void)out, (void)p1, (void)tie;
#endif
        return p;
    }

private:
    struct Group {
        int weight = 0; // 2w, modulo 2^16
        int count = 0;
        uint8_t tap[N] = {};
    };

#if defined(KAVR_CPU_X86)
    // floor(t / 2D) - m for the sums t of eight lanes; ties flagged.
    static __m128i Divide(__m128i t, __m128i d2, __m128i d2m1, __m128i magic, __m128i off, __m128i &tie)
    {
        __m128i q = _mm_mulhi_epu16(t, magic); // floor(t / 2D) or one less
        __m128i r = _mm_sub_epi16(t, _mm_mullo_epi16(q, d2));
        const __m128i more = _mm_cmpgt_epi16(r, d2m1);
        q = _mm_sub_epi16(q, more);
        r = _mm_sub_epi16(r, _mm_and_si128(more, d2));
        tie = _mm_cmpeq_epi16(r, _mm_setzero_si128());
        return _mm_sub_epi16(q, off);
    }
#endif

    void Try(const std::array<double, N> &kernel, int d, long double absSum)
    {
        int w[N];
        long double err = 0, minRatio = 1;
        long sumPos = 0, sumNeg = 0;
        int sign = 0;
        bool sameSign = true;
        for (size_t i = 0; i < N; ++i) {
            const long double k = kernel[i];
            const long double wl = std::nearbyint(k * d);
            if (std::fabs(k * d - wl) > 1e-9L)
                return;
            w[i] = int(wl);
            if (w[i] == 0 && k != 0)
                return;
            (w[i] > 0 ? sumPos : sumNeg) += std::abs(w[i]);
            if (w[i] == 0)
                continue;
            // The representation error of the entry, enlarged to cover the
            // division's own rounding.
            const long double delta = k - wl / d;
            const long double bound = std::fabs(delta) * (1 + 1e-6L) + std::fabs(k) * 0x1p-62L;
            err += 255 * bound;
            const int s = delta > 0 ? 1 : delta < 0 ? -1 : 0;
            if (s == 0 || (sign != 0 && s != sign))
                sameSign = false;
            sign = s;
            minRatio = std::min(minRatio, (std::fabs(delta) * (1 - 1e-6L) - std::fabs(k) * 0x1p-62L) / std::fabs(k));
        }
        // The extended sum rounds each of its N - 1 additions by at most 2^-64 of the partial sum.
        const long double rounding = N * 0x1p-64L * 255 * absSum;
        if (!(2 * (err + rounding) < 1.0L / (2 * d)))
            return;
        const long m = (255 * sumNeg + d - 1) / d;
        if (2 * (255 * sumPos + d * m) + d > 65535 || 2 * d > 32767)
            return;
        // With an odd D no sum is a tie; otherwise ties go the way every entry errs.
        tieKnown_ = d % 2 == 1 || (sameSign && minRatio > 2 * N * 0x1p-64L);
        const bool tieDown = d % 2 == 0 && tieKnown_ && sign < 0;
        bias_ = uint16_t(2 * d * m + d - (tieDown ? 1 : 0));
        d2_ = uint16_t(2 * d);
        magic_ = uint16_t(65536 / (2 * d) > 65535 ? 65535 : 65536 / (2 * d));
        m_ = uint16_t(m);
        groups_ = 0;
        for (size_t i = 0; i < N; ++i) {
            if (w[i] == 0)
                continue;
            int g = 0;
            while (g < groups_ && group_[g].weight != (2 * w[i] & 0xFFFF))
                ++g;
            if (g == groups_)
                group_[groups_++].weight = 2 * w[i] & 0xFFFF;
            group_[g].tap[group_[g].count++] = uint8_t(i);
        }
        for (int g = 0, k = 0; g < groups_; ++g) {
            k += group_[g].count;
            groupEnd_[k - 1] = true;
        }
        ok_ = true;
    }

    bool ok_ = false, tieKnown_ = false;
    uint16_t bias_ = 0, d2_ = 2, magic_ = 0, m_ = 0;
    int groups_ = 0;
    Group group_[N];
    bool groupEnd_[N] = {};
};

} // namespace

void Convolve3x3(const TBitmap &Source, TBitmap &Dest, TKernel3 Kernel)
{
    const Area a = DestArea(Source, Dest);
    if (a.w == 0 || a.h == 0)
        return;
    if (a.w < 2 || a.h < 2)
        RangeError("an area of at least 2 x 2 pixels to mirror"); // no row or column to mirror
    const auto fast = std::make_unique<RationalKernel<9>>(Kernel);
    auto run = [&](auto conv) {
        for (int y = 0; y < a.h; ++y) {
            const uint8_t *up = Source.ScanLine(y == 0 ? 1 : y - 1);
            const uint8_t *mid = Source.ScanLine(y);
            const uint8_t *dn = Source.ScanLine(y == a.h - 1 ? a.h - 2 : y + 1);
            uint8_t *d = Dest.ScanLine(y);
            auto pixel = [&](int x) {
                const size_t l = size_t(3 * (x == 0 ? 1 : x - 1)), c = size_t(3 * x);
                const size_t r = size_t(3 * (x == a.w - 1 ? a.w - 2 : x + 1));
                for (int ch = 0; ch < 3; ++ch)
                    d[c + size_t(ch)] = conv(up + ch, mid + ch, dn + ch, l, c, r);
            };
            // The inner columns in integers where the kernel allows, the rest as defined.
            auto exact = [&](size_t p) { return conv(up, mid, dn, p - 3, p, p + 3); };
            const size_t end = size_t(3 * (a.w - 1));
            size_t p = 3;
            if (fast->Ok()) {
                const uint8_t *const rows[3] = {up, mid, dn};
                p = fast->Run(rows, d, p, end, exact);
            }
            pixel(0);
            for (; p < end; ++p)
                d[p] = exact(p);
            pixel(a.w - 1);
        }
    };
    WithKernel(Kernel, run);
}

void Convolve3x3Step2(const TBitmap &Source, TBitmap &Dest, TKernel3 Kernel)
{
    const Area a = DestArea(Source, Dest);
    WithKernel(Kernel, [&](auto conv) {
        for (int y = 3; y <= a.h - 6; ++y) {
            const uint8_t *up = Source.ScanLine(y - 2), *mid = Source.ScanLine(y), *dn = Source.ScanLine(y + 2);
            uint8_t *d = Dest.ScanLine(y);
            for (int x = 3; x <= a.w - 6; ++x)
                for (int ch = 0; ch < 3; ++ch)
                    d[3 * x + ch] = conv(up + ch, mid + ch, dn + ch, size_t(3 * (x - 2)), size_t(3 * x),
                                         size_t(3 * (x + 2)));
        }
    });
}

void Convolve3x3Channel(const TBitmap &Source, TBitmap &Dest, TKernel3 Kernel, int Channel)
{
    RequireChannel(Channel);
    const Area a = DestArea(Source, Dest);
    auto run = [&](auto conv) {
        for (int y = 1; y <= a.h - 2; ++y) {
            const uint8_t *up = Source.ScanLine(y - 1) + Channel, *mid = Source.ScanLine(y) + Channel;
            const uint8_t *dn = Source.ScanLine(y + 1) + Channel;
            uint8_t *d = Dest.ScanLine(y) + Channel;
            for (int x = 1; x <= a.w - 2; ++x)
                d[3 * x] = conv(up, mid, dn, size_t(3 * (x - 1)), size_t(3 * x), size_t(3 * (x + 1)));
        }
    };
    WithKernel(Kernel, run);
}

namespace {

// Fixed-point form of a kernel without negative entries, for deciding the
// rounded extended-precision sum without computing it. Each entry is cut
// down to a multiple of 2^-48, so the fixed-point sum A lies at most 255 units
// per tap below the exact sum, and the extended sum lies within half a unit
// per addition of the exact one. When no rounding boundary (an integer plus
// one half) lies in that margin around A, the byte follows from A alone;
// otherwise (near ties, about one byte in a hundred for decimal kernels)
// the extended sum is computed and decides.
template <size_t N>
class FixedKernel {
public:
    explicit FixedKernel(const std::array<double, N> &kernel)
    {
        long double total = 0;
        for (size_t i = 0; i < N; ++i) {
            if (!(kernel[i] >= 0) || !std::isfinite(kernel[i]))
                return;
            total += kernel[i];
        }
        if (!(total * 255 < 32768))
            return; // the sums must stay below 2^63 units
        for (size_t i = 0; i < N; ++i) {
            const uint64_t w = static_cast<uint64_t>(std::ldexp(kernel[i], Bits)); // exact scaling, cut down
            for (int v = 0; v < 256; ++v)
                t_[i][v] = w * uint64_t(v);
        }
        ok_ = true;
    }

    bool Ok() const { return ok_; }

    // The byte of a fixed-point sum, or -1 when it lies too near a boundary.
    int Decide(uint64_t a) const
    {
        const uint64_t f = a & (Unit - 1), n = a >> Bits;
        uint64_t r;
        if (f + Margin < Half)
            r = n;
        else if (f > Half + Margin)
            r = n + 1;
        else
            return -1;
        return r >= 255 ? 255 : int(r);
    }

    const uint64_t (&Row(size_t i) const)[256] { return t_[i]; }

private:
    static constexpr int Bits = 48;
    static constexpr uint64_t Unit = uint64_t(1) << Bits, Half = Unit / 2;
    static constexpr uint64_t Margin = 256 * N + N;
    bool ok_ = false;
    uint64_t t_[N][256] = {};
};

} // namespace

void Convolve5x5(const TBitmap &Source, TBitmap &Dest, const TKernel5 &Kernel)
{
    const Area a = DestArea(Source, Dest);
    const auto k = std::make_unique<TapTable<25>>(Kernel);
    const auto fixed = std::make_unique<FixedKernel<25>>(Kernel);
    // The extended-precision sum, row by row from the top.
    auto extended = [&](const uint8_t *const *rows, size_t o) {
        long double s = 0;
        for (int j = 0; j < 5; ++j) {
            const uint8_t *p = rows[j] + o;
            const auto *kr = k->p + 5 * j;
            s += kr[0][p[0]];
            s += kr[1][p[3]];
            s += kr[2][p[6]];
            s += kr[3][p[9]];
            s += kr[4][p[12]];
        }
        return ByteOf(s);
    };
    const auto fast = std::make_unique<RationalKernel<25>>(Kernel);
    for (int y = 2; y <= a.h - 3; ++y) {
        const uint8_t *rows[5];
        for (int j = 0; j < 5; ++j)
            rows[j] = Source.ScanLine(y - 2 + j);
        uint8_t *d = Dest.ScanLine(y);
        // Byte p of the row, its taps from p - 6 on.
        auto one = [&](size_t p) {
            const size_t o = p - 6;
            int v = -1;
            if (fixed->Ok()) {
                uint64_t sum = 0;
                for (int j = 0; j < 5; ++j) {
                    const uint8_t *q = rows[j] + o;
                    const size_t i = size_t(5 * j);
                    sum += fixed->Row(i)[q[0]] + fixed->Row(i + 1)[q[3]] + fixed->Row(i + 2)[q[6]] +
                           fixed->Row(i + 3)[q[9]] + fixed->Row(i + 4)[q[12]];
                }
                v = fixed->Decide(sum);
            }
            return v >= 0 ? uint8_t(v) : extended(rows, o);
        };
        const size_t end = a.w >= 5 ? size_t(3 * (a.w - 2)) : 6;
        size_t p = 6;
        if (fast->Ok())
            p = fast->Run(rows, d, p, end, one);
        for (; p < end; ++p)
            d[p] = one(p);
    }
}

void Sharpen3x3(const TBitmap &Source, TBitmap &Dest) { Convolve3x3(Source, Dest, SharpenKernel); }
void Smooth3x3(const TBitmap &Source, TBitmap &Dest) { Convolve3x3(Source, Dest, SmoothKernel); }
void Mean3x3(const TBitmap &Source, TBitmap &Dest) { Convolve3x3(Source, Dest, MeanKernel); }
void SharpenSoft(const TBitmap &Source, TBitmap &Dest) { Convolve3x3Step2(Source, Dest, SoftSharpenKernel); }
void SharpenChannel(const TBitmap &Source, TBitmap &Dest, int Channel)
{
    Convolve3x3Channel(Source, Dest, SharpenKernel, Channel);
}
void Smooth5x5(const TBitmap &Source, TBitmap &Dest) { Convolve5x5(Source, Dest, Smooth5x5Kernel); }

void MinFilter3x3(const TBitmap &Source, TBitmap &Dest)
{
    RankFilter3x3<PickMin>(Source, Dest);
}

void MaxFilter3x3(const TBitmap &Source, TBitmap &Dest)
{
    RankFilter3x3<PickMax>(Source, Dest);
}

void Contrast5x5ByCount(const TBitmap &Source, TBitmap &Dest, int Level, int Channel, int MinCount)
{
    RequireChannel(Channel);
    const Area a = DestArea(Source, Dest);
    for (int y = 2; y <= a.h - 3; ++y) {
        const uint8_t *rows[5];
        for (int j = 0; j < 5; ++j)
            rows[j] = Source.ScanLine(y - 2 + j) + Channel;
        uint8_t *d = Dest.ScanLine(y) + Channel;
        for (int x = 2; x <= a.w - 3; ++x) {
            int n = 0, sum = 0;
            for (int j = 0; j < 5; ++j)
                for (int i = x - 2; i <= x + 2; ++i) {
                    const int v = rows[j][3 * i];
                    sum += v;
                    n += v > Level;
                }
            d[3 * x] = uint8_t(n < MinCount ? sum / 50 : (sum / 25 + 255) / 2);
        }
    }
}

void BinarizeByCount3x3(const TBitmap &Source, TBitmap &Dest, int Level, int Channel, int MinCount, TRect Rect)
{
    RequireChannel(Channel);
    ClipRectToBitmap(Source, Rect);
    if (Rect.Right - 2 < Rect.Left + 1 || Rect.Bottom - 2 < Rect.Top + 1)
        return;
    if (Dest.Width() < Rect.Right - 1 || Dest.Height() < Rect.Bottom - 1)
        RangeError("the destination covers the rectangle");
    for (int y = Rect.Top + 1; y <= Rect.Bottom - 2; ++y) {
        const uint8_t *up = Source.ScanLine(y - 1) + Channel, *mid = Source.ScanLine(y) + Channel;
        const uint8_t *dn = Source.ScanLine(y + 1) + Channel;
        uint8_t *d = Dest.ScanLine(y);
        for (int x = Rect.Left + 1; x <= Rect.Right - 2; ++x) {
            int n = 0;
            for (int i = x - 1; i <= x + 1; ++i)
                n += (up[3 * i] > Level) + (mid[3 * i] > Level) + (dn[3 * i] > Level);
            PutGray(d + 3 * x, n >= MinCount ? 255 : 0);
        }
    }
}

void SplitMean3x3(const TBitmap &Source, TBitmap &Dest, int MinCount, int Levels)
{
    const Area a = DestArea(Source, Dest);
    const int level[3] = {Levels & 0xFF, (Levels >> 8) & 0xFF, (Levels >> 16) & 0xFF};
#if defined(KAVR_CPU_X86)
    const bool avx2 = cpu::Has(cpu::Level::AVX2) && &Source != &Dest;
#endif
    for (int y = 1; y <= a.h - 2; ++y) {
        const uint8_t *rows[3] = {Source.ScanLine(y - 1), Source.ScanLine(y), Source.ScanLine(y + 1)};
        uint8_t *d = Dest.ScanLine(y);
        int x = 1;
#if defined(KAVR_CPU_X86)
        // The inner pixels' bytes sixteen at a time, the rest below.
        if (avx2 && a.w > 2)
            x = int(filterkernel::SplitMeanRowAvx2(rows, d, 3, size_t(3 * (a.w - 1)), level, MinCount) / 3);
#endif
        for (; x <= a.w - 2; ++x)
            for (int c = 0; c < 3; ++c) {
                int n = 0, bright = 0, dark = 0;
                for (const uint8_t *row : rows)
                    for (int i = x - 1; i <= x + 1; ++i) {
                        const int v = row[3 * i + c];
                        if (v > level[c]) {
                            ++n;
                            bright += v;
                        } else {
                            dark += v;
                        }
                    }
                int v;
                if (n < MinCount)
                    v = n < 9 ? dark / (9 - n) : 0;
                else
                    v = n > 0 ? bright / n : 0;
                d[3 * x + c] = uint8_t(v);
            }
    }
}

void SmoothToNearestNeighbour(const TBitmap &Source, TBitmap &Dest)
{
    Dest.Assign(Source);
    const int w = Dest.Width(), h = Dest.Height();
    for (int y = 1; y <= h - 2; ++y) {
        const uint8_t *rows[3] = {Source.ScanLine(y - 1), Source.ScanLine(y), Source.ScanLine(y + 1)};
        uint8_t *d = Dest.ScanLine(y);
        for (int x = 1; x <= w - 2; ++x) {
            const int p = rows[1][3 * x];
            int dist = 255;
            for (int j = 0; j < 3; ++j)
                for (int i = x - 1; i <= x + 1; ++i) {
                    if (j == 1 && i == x)
                        continue;
                    const int diff = rows[j][3 * i] - p;
                    if (std::abs(diff) < std::abs(dist))
                        dist = diff;
                }
            PutGray(d + 3 * x, ByteOf(p + dist / 2));
        }
    }
}

void GaussKernel2D(TGaussKernel2D &Kernel, int Radius, double Sigma)
{
    const int r = std::min(Radius, 5);
    const long double s2 = static_cast<long double>(Sigma) * Sigma;
    const long double norm = 2 * 3.14159265358979323846264338327950288L * s2;
    for (int dy = -5; dy <= 5; ++dy)
        for (int dx = -5; dx <= 5; ++dx)
            Kernel[size_t(5 + dy)][size_t(5 + dx)] =
                (std::abs(dx) <= r && std::abs(dy) <= r)
                    ? static_cast<double>(1000 * std::exp(-(dx * dx + dy * dy) / (2 * s2)) / norm)
                    : 0.0;
}

void GaussKernel1D(std::vector<double> &Weights, int N, double Sigma)
{
    if (N < 0)
        return;
    if (Weights.size() < size_t(N) + 1)
        Weights.resize(size_t(N) + 1);
    const long double s2 = static_cast<long double>(Sigma) * Sigma;
    const long double norm = 2 * 3.14159265358979323846264338327950288L * s2;
    for (int i = 0; i <= N; ++i)
        Weights[size_t(i)] = static_cast<double>(40000 * std::exp(-(long double)(i) * i / (2 * s2)) / norm);
}

void GaussBlur(const TBitmap &Source, TBitmap &Dest, const TGaussKernel2D &Kernel, const std::vector<double> &Weights,
               int Radius, int Channel)
{
    if (Channel < 0)
        RangeError("Channel >= 0");
    const Area a = DestArea(Source, Dest);
    const int r = std::clamp(Radius, 0, 5);
    const int c0 = Channel <= 2 ? Channel : 0, c1 = Channel <= 2 ? Channel : 2;
    const auto rows = Rows(Source);
    for (int y = r; y <= a.h - r - 1; ++y) {
        uint8_t *d = Dest.ScanLine(y);
        for (int x = r; x <= a.w - r - 1; ++x)
            for (int c = c0; c <= c1; ++c) {
                const int vc = rows[size_t(y)][3 * x + c];
                long double U = 0, V = 0;
                for (int dy = -r; dy <= r; ++dy) {
                    const uint8_t *row = rows[size_t(y + dy)] + c;
                    const auto &kr = Kernel[size_t(5 + dy)];
                    for (int dx = -r; dx <= r; ++dx) {
                        const int v = row[3 * (x + dx)];
                        const size_t idx = size_t(std::abs(v - vc));
                        if (idx >= Weights.size())
                            RangeError("grey difference within the weight table");
                        const long double u = static_cast<long double>(kr[size_t(5 + dx)]) * Weights[idx];
                        U += u;
                        V += u * v;
                    }
                }
                // The centre always weighs in; a table of zeros keeps the pixel.
                d[3 * x + c] = U > 0 ? ByteOf(V / U) : uint8_t(vc);
            }
    }
}

namespace {

template <class Sharpen, class Smooth>
void MultiScalePass(TBitmap &Source, TBitmap &Dest, const Sharpen &sharpen, const Smooth &smooth)
{
    const int w = Dest.Width(), h = Dest.Height();
    // Each step trails the previous one, so it reads only finished values:
    // Dest = sharpen(Source) two pixels behind, Source = sharpen(Dest) six
    // behind, Dest = smooth(Source) eight behind.
    for (int hh = 4; hh <= h - 12; ++hh) {
        const uint8_t *s1[3] = {Source.ScanLine(hh - 4), Source.ScanLine(hh - 2), Source.ScanLine(hh)};
        uint8_t *d1 = Dest.ScanLine(hh - 2);
        const bool do2 = hh > 8, do3 = hh > 10;
        const uint8_t *s2[3] = {};
        uint8_t *d2 = nullptr, *d3 = nullptr;
        const uint8_t *s3[3] = {};
        if (do2) {
            s2[0] = Dest.ScanLine(hh - 8);
            s2[1] = Dest.ScanLine(hh - 6);
            s2[2] = Dest.ScanLine(hh - 4);
            d2 = Source.ScanLine(hh - 6);
        }
        if (do3) {
            s3[0] = Source.ScanLine(hh - 9);
            s3[1] = Source.ScanLine(hh - 8);
            s3[2] = Source.ScanLine(hh - 7);
            d3 = Dest.ScanLine(hh - 8);
        }
        for (int i = 4; i <= w - 12; ++i) {
            PutGray(d1 + 3 * (i - 2), Gray3x3(sharpen, s1[0], s1[1], s1[2], i - 2, 2));
            if (do2 && i > 8)
                PutGray(d2 + 3 * (i - 6), Gray3x3(sharpen, s2[0], s2[1], s2[2], i - 6, 2));
            if (do3 && i > 10)
                PutGray(d3 + 3 * (i - 8), Gray3x3(smooth, s3[0], s3[1], s3[2], i - 8, 1));
        }
    }
}

} // namespace

void SharpenMultiScale(TBitmap &Source, TBitmap &Dest)
{
    Dest.Assign(Source);
    WithKernel(SoftSharpenKernel, [&](auto sharpen) {
        WithKernel(SmoothKernel, [&](auto smooth) { MultiScalePass(Source, Dest, sharpen, smooth); });
    });
}
