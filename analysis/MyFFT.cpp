#include "MyFFT.h"
#include "CpuLevel.h"
#include "Runtime.h"
#include "SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>
#include <utility>

#if defined(KAVR_CPU_X86)
#include <immintrin.h>
#endif

TFFTBuffer FFTBuffer;

namespace {

constexpr long double Pi = std::numbers::pi_v<long double>;

// Twiddle factors exp(2 pi i k / 1024), k < 512, computed once; a transform
// of N points takes every (1024 / N)-th of them, so no butterfly calls a
// trigonometric function.
struct TwiddleTable {
    double c[FFTMaxSize / 2];
    double s[FFTMaxSize / 2];
    TwiddleTable()
    {
        for (int k = 0; k < FFTMaxSize / 2; ++k) {
            const long double a = 2 * Pi * k / FFTMaxSize;
            c[k] = static_cast<double>(cosl(a));
            s[k] = static_cast<double>(sinl(a));
        }
        c[FFTMaxSize / 4] = 0; // exactly a quarter turn
        s[FFTMaxSize / 4] = 1;
    }
};

const TwiddleTable &Twiddles()
{
    static const TwiddleTable table;
    return table;
}

// One butterfly on B lines: t = w q; q = p - t; p = p + t. The four rows never
// overlap, which lets the compiler run the B lines in vector registers.
// The line transforms are written once and compiled twice: at the base
// level and, behind the processor switch, for AVX2. Every element goes
// through the same multiplications and additions in the same order in both
// (no contraction), so both leave the same bits; only the vector width differs.
#define KAVR_FFT_INLINE inline __attribute__((always_inline))

// The butterfly with w = 1.
template <int B>
KAVR_FFT_INLINE void ButterflyOne(double *__restrict pr, double *__restrict pi, double *__restrict qr, double *__restrict qi)
{
    for (int b = 0; b < B; ++b) {
        const double tr = qr[b], ti = qi[b];
        qr[b] = pr[b] - tr;
        qi[b] = pi[b] - ti;
        pr[b] += tr;
        pi[b] += ti;
    }
}

// One twiddle factor.
struct Twiddle {
    double r, i;
};

// Two radix-2 stages in one pass over four rows 0..3 of B lines (rows l1
// apart): the first stage pairs 0 with 1 and 2 with 3 by w, the second 0
// with 2 by v0 and 1 with 3 by v1; the results are scaled by `scale` when
// Scaled. Each element goes through exactly the operations of the two
// stages run one after the other (t = w q; q = p - t; p = p + t), so the
// pass leaves the bits they leave, with half the loads and stores; w = 1
// (One) skips the multiplication, as the first stage always did.
template <int B, bool One, bool Scaled>
KAVR_FFT_INLINE void Butterfly4(double *__restrict r0, double *__restrict i0, double *__restrict r1,
                                double *__restrict i1, double *__restrict r2, double *__restrict i2,
                                double *__restrict r3, double *__restrict i3, Twiddle w, Twiddle v0, Twiddle v1,
                                double scale)
{
    for (int b = 0; b < B; ++b) {
        double t1r = r1[b], t1i = i1[b], t3r = r3[b], t3i = i3[b];
        if constexpr (!One) {
            const double ar = w.r * t1r - w.i * t1i, ai = w.r * t1i + w.i * t1r;
            const double cr = w.r * t3r - w.i * t3i, ci = w.r * t3i + w.i * t3r;
            t1r = ar;
            t1i = ai;
            t3r = cr;
            t3i = ci;
        }
        const double x0r = r0[b] + t1r, x0i = i0[b] + t1i, x1r = r0[b] - t1r, x1i = i0[b] - t1i;
        const double x2r = r2[b] + t3r, x2i = i2[b] + t3i, x3r = r2[b] - t3r, x3i = i2[b] - t3i;
        const double u2r = v0.r * x2r - v0.i * x2i, u2i = v0.r * x2i + v0.i * x2r;
        const double u3r = v1.r * x3r - v1.i * x3i, u3i = v1.r * x3i + v1.i * x3r;
        double o[8] = {x0r + u2r, x0i + u2i, x1r + u3r, x1i + u3i, x0r - u2r, x0i - u2i, x1r - u3r, x1i - u3i};
        if constexpr (Scaled)
            for (double &e : o)
                e *= scale;
        r0[b] = o[0];
        i0[b] = o[1];
        r1[b] = o[2];
        i1[b] = o[3];
        r2[b] = o[4];
        i2[b] = o[5];
        r3[b] = o[6];
        i3[b] = o[7];
    }
}

// The stages l1 and 2 l1 of a transform of N points on B interleaved lines.
template <int B, bool One, bool Scaled>
KAVR_FFT_INLINE void FusedStage(double *re, double *im, int N, int l1, double sign, double scale)
{
    const TwiddleTable &tw = Twiddles();
    const int l4 = 4 * l1, strideA = FFTMaxSize / (2 * l1), strideB = FFTMaxSize / l4;
    for (int k = 0; k < l1; ++k) {
        const Twiddle w{tw.c[k * strideA], sign * tw.s[k * strideA]};
        const Twiddle v0{tw.c[k * strideB], sign * tw.s[k * strideB]};
        const Twiddle v1{tw.c[(k + l1) * strideB], sign * tw.s[(k + l1) * strideB]};
        for (int p = k; p < N; p += l4) {
            double *r = re + p * B, *i = im + p * B;
            const int s = l1 * B;
            Butterfly4<B, One, Scaled>(r, i, r + s, i + s, r + 2 * s, i + 2 * s, r + 3 * s, i + 3 * s, w, v0, v1,
                                       scale);
        }
    }
}

// The butterfly stages of a radix-2 transform of 2^M points on B interleaved
// lines whose input is already in bit-reversed order: entry k of line b is
// at [k * B + b]. The innermost loop runs over the B lines, so it streams
// and vectorises; B = 1 is a single line. The stages run two at a time
// (an odd first stage alone); the forward scaling by 1/N rides on the last.
template <int B>
KAVR_FFT_INLINE void TransformStages(double *re, double *im, int M, bool forward)
{
    const int N = 1 << M;
    const double sign = forward ? -1.0 : 1.0;
    const double scale = 1.0 / N;
    int l1 = 1;
    if (M % 2 == 1) {
        // First stage: the only twiddle factor is 1.
        for (int p = 0; p < N; p += 2)
            ButterflyOne<B>(re + p * B, im + p * B, re + (p + 1) * B, im + (p + 1) * B);
        if (M == 1 && forward)
            for (int k = 0; k < N * B; ++k) {
                re[k] *= scale;
                im[k] *= scale;
            }
        l1 = 2;
    }
    for (; l1 < N; l1 *= 4) {
        const bool last = 4 * l1 == N;
        if (l1 == 1)
            last && forward ? FusedStage<B, true, true>(re, im, N, l1, sign, scale)
                            : FusedStage<B, true, false>(re, im, N, l1, sign, scale);
        else
            last && forward ? FusedStage<B, false, true>(re, im, N, l1, sign, scale)
                            : FusedStage<B, false, false>(re, im, N, l1, sign, scale);
    }
}

// Where element k of a line of 2^M points goes before the stages: k with its
// M bits reversed (elements beyond 2^M stay where they are).
struct BitReversal {
    uint16_t r[FFTMaxSize];
    BitReversal()
    {
        for (int k = 0; k < FFTMaxSize; ++k) {
            int v = 0;
            for (int b = 0; b < 10; ++b)
                v |= ((k >> b) & 1) << (9 - b);
            r[k] = static_cast<uint16_t>(v);
        }
    }
};

const BitReversal &Reversal()
{
    static const BitReversal table;
    return table;
}

// The bit-reversed places of a transform of 2^M points (M at most 10).
struct Places {
    const uint16_t *r;
    int shift, N;
    explicit Places(int M) : r(Reversal().r), shift(10 - M), N(1 << M) {}
    int operator()(int k) const { return k < N ? r[k] >> shift : k; }
};

// The whole radix-2 transform of B interleaved lines in place.
template <int B>
KAVR_FFT_INLINE void TransformLines(double *re, double *im, int M, bool forward)
{
    const int N = 1 << M;
    const Places place(M);
    for (int i = 0; i < N; ++i) {
        const int j = place(i);
        if (i < j)
            for (int b = 0; b < B; ++b) {
                std::swap(re[i * B + b], re[j * B + b]);
                std::swap(im[i * B + b], im[j * B + b]);
            }
    }
    TransformStages<B>(re, im, M, forward);
}

// Lines transformed together. Scratch is static: nothing is allocated per call.
constexpr int Batch = 16;
alignas(64) double ScratchRe[(FFTMaxSize + 1) * Batch];
alignas(64) double ScratchIm[(FFTMaxSize + 1) * Batch];

// The scratch lines, loaded in bit-reversed order, transformed at the best
// level.
KAVR_FFT_INLINE void TransformScratchBody(int M, bool forward)
{
    TransformStages<Batch>(ScratchRe, ScratchIm, M, forward);
}

#if defined(KAVR_CPU_X86)
__attribute__((target("avx2"))) void TransformScratchAvx2(int M, bool forward) { TransformScratchBody(M, forward); }
#endif

void TransformScratch(int M, bool forward)
{
#if defined(KAVR_CPU_X86)
    if (cpu::Has(cpu::Level::AVX2))
        return TransformScratchAvx2(M, forward);
#endif
    TransformScratchBody(M, forward);
}

// Transforms `lanes` lines of the buffer together: element k of line b is
// base[b * laneStep + k * indexStep]. Each line's first `count` values are
// loaded (zero beyond, up to the transform length) and written back.
void TransformBatch(TFFTComplex *base, int laneStep, int indexStep, int lanes, int count, int M, bool forward)
{
    const int N = 1 << M;
    if (lanes < Batch || count < N) {
        std::fill_n(ScratchRe, std::max(count, N) * Batch, 0.0);
        std::fill_n(ScratchIm, std::max(count, N) * Batch, 0.0);
    }
    const Places place(M);
    // Walk the buffer in memory order: along a row, whichever step that is.
    if (laneStep == 1) {
        for (int k = 0; k < count; ++k) {
            const TFFTComplex *e = base + k * indexStep;
            const int q = place(k) * Batch;
            for (int b = 0; b < lanes; ++b) {
                ScratchRe[q + b] = e[b].re;
                ScratchIm[q + b] = e[b].im;
            }
        }
    } else {
        // Across the lines element by element: each scratch line is filled
        // while it is in the cache.
        for (int k = 0; k < count; ++k) {
            const TFFTComplex *e = base + k * indexStep;
            const int q = place(k) * Batch;
            for (int b = 0; b < lanes; ++b) {
                ScratchRe[q + b] = e[b * laneStep].re;
                ScratchIm[q + b] = e[b * laneStep].im;
            }
        }
    }
    TransformScratch(M, forward);
    if (laneStep == 1) {
        for (int k = 0; k < count; ++k) {
            TFFTComplex *e = base + k * indexStep;
            for (int b = 0; b < lanes; ++b)
                e[b] = {ScratchRe[k * Batch + b], ScratchIm[k * Batch + b]};
        }
    } else {
        for (int b = 0; b < lanes; ++b) {
            TFFTComplex *e = base + b * laneStep;
            for (int k = 0; k < count; ++k)
                e[k] = {ScratchRe[k * Batch + b], ScratchIm[k * Batch + b]};
        }
    }
}

// Lanes of a short batch are zeroed, so they never hold stale values that
// could slow the arithmetic down; the lanes never mix.
void ClearScratch(int lanes, int n)
{
    if (lanes < Batch) {
        std::fill_n(ScratchRe, n * Batch, 0.0);
        std::fill_n(ScratchIm, n * Batch, 0.0);
    }
}

// Forward transform of the n columns of the channel of a real picture, read
// straight from the bitmap: two columns ride in one complex transform,
// column 2b as its real and 2b + 1 as its imaginary part, and are parted
// again by the symmetry of a real line's spectrum, X[k] = conj X[n - k].
// The parted spectra hold that symmetry exactly, not only to rounding. Only
// the frequencies 0 .. rows - 1 are written back. n >= 2.
void ForwardRealColumns(const TBitmap &Bitmap, int Channel, TFFTBuffer &Buffer, int n, int M, int rows)
{
    const Places place(M);
    // Bytes to doubles by a table: no conversion (and its dependency on
    // the register's old contents) per element.
    static const struct Levels {
        double v[256];
        Levels() { std::iota(v, v + 256, 0.0); }
    } level;
    for (int j0 = 0; j0 < n; j0 += 2 * Batch) {
        const int lanes = std::min(Batch, (n - j0) / 2);
        ClearScratch(lanes, n);
        for (int k = 0; k < n; ++k) {
            const uint8_t *px = Bitmap.ScanLine(k) + 3 * j0 + Channel;
            // The rows are far apart: ask for them well ahead.
            if (k + 16 < n) {
                const uint8_t *ahead = Bitmap.ScanLine(k + 16) + 3 * j0;
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 6 * lanes - 1);
            }
            const int q = place(k) * Batch;
            for (int b = 0; b < lanes; ++b) {
                ScratchRe[q + b] = level.v[px[6 * b]];
                ScratchIm[q + b] = level.v[px[6 * b + 3]];
            }
        }
        TransformScratch(M, true);
        for (int k = 0; k < rows; ++k) {
            const int m = (n - k) & (n - 1);
            TFFTComplex *e = Buffer[k] + j0;
            for (int b = 0; b < lanes; ++b) {
                const double zr = ScratchRe[k * Batch + b], zi = ScratchIm[k * Batch + b];
                const double wr = ScratchRe[m * Batch + b], wi = ScratchIm[m * Batch + b];
                e[2 * b] = {(zr + wr) * 0.5, (zi - wi) * 0.5};
                e[2 * b + 1] = {(zi + wi) * 0.5, (wr - zr) * 0.5};
            }
        }
    }
}

// The spectrum of a real picture kept in the buffer's rows 0 .. top only:
// a row of frequency -v (v <= reach) is the mirror image of row v,
// F[-v][-u] = conj F[v][u], and the rows between (beyond the reach) are 0.
struct HalfSpectrum {
    int n, top, reach;
    bool Stored(int i) const { return i <= top; }
    bool Mirrored(int i) const { return i > n / 2 && i >= n - reach; }
};

// Inverse transform of the columns 0 .. top of a half spectrum, over all n
// rows: the mirrored rows are read from their images, the rest loaded as 0.
void InverseHalfColumns(TFFTBuffer &Buffer, const HalfSpectrum &s, int M)
{
    const int n = s.n;
    const Places place(M);
    for (int j0 = 0; j0 <= s.top; j0 += Batch) {
        const int lanes = std::min(Batch, s.top + 1 - j0);
        ClearScratch(lanes, n);
        for (int k = 0; k < n; ++k) {
            double *re = ScratchRe + place(k) * Batch, *im = ScratchIm + place(k) * Batch;
            if (s.Stored(k)) {
                const TFFTComplex *e = Buffer[k] + j0;
                for (int b = 0; b < lanes; ++b) {
                    re[b] = e[b].re;
                    im[b] = e[b].im;
                }
            } else if (s.Mirrored(k)) {
                const TFFTComplex *e = Buffer[n - k];
                for (int b = 0; b < lanes; ++b) {
                    const TFFTComplex &m = e[(n - j0 - b) & (n - 1)];
                    re[b] = m.re;
                    im[b] = -m.im;
                }
            } else {
                std::fill_n(re, Batch, 0.0);
                std::fill_n(im, Batch, 0.0);
            }
        }
        TransformScratch(M, false);
        for (int k = 0; k < n; ++k) {
            TFFTComplex *e = Buffer[k] + j0;
            for (int b = 0; b < lanes; ++b)
                e[b] = {ScratchRe[k * Batch + b], ScratchIm[k * Batch + b]};
        }
    }
}

// The rows of a batch of paired real lines written back from the scratch:
// lane b's real parts are row i0 + 2b, its imaginary parts row i0 + 2b + 1,
// each with imaginary parts 0; lo and hi take in their range.
void StoreRealRowsPlain(TFFTBuffer &Buffer, int i0, int lanes, int n, double &lo, double &hi)
{
    for (int b = 0; b < lanes; ++b) {
        TFFTComplex *x = Buffer[i0 + 2 * b], *y = Buffer[i0 + 2 * b + 1];
        for (int k = 0; k < n; ++k) {
            const double re = ScratchRe[k * Batch + b], im = ScratchIm[k * Batch + b];
            lo = std::min({lo, re, im});
            hi = std::max({hi, re, im});
            x[k] = {re, 0.0};
            y[k] = {im, 0.0};
        }
    }
}

#if defined(KAVR_CPU_X86)
// The same for a full batch, two lanes at a time; the range is the same
// whichever lane holds which element.
void StoreRealRowsSse2(TFFTBuffer &Buffer, int i0, int n, double &lo, double &hi)
{
    __m128d l = _mm_set1_pd(lo), h = _mm_set1_pd(hi);
    const __m128d zero = _mm_setzero_pd();
    for (int k = 0; k < n; ++k) {
        for (int b = 0; b < Batch; b += 2) {
            const __m128d re = _mm_load_pd(ScratchRe + k * Batch + b), im = _mm_load_pd(ScratchIm + k * Batch + b);
            l = _mm_min_pd(l, _mm_min_pd(re, im));
            h = _mm_max_pd(h, _mm_max_pd(re, im));
            _mm_storeu_pd(&Buffer[i0 + 2 * b][k].re, _mm_unpacklo_pd(re, zero));
            _mm_storeu_pd(&Buffer[i0 + 2 * b + 1][k].re, _mm_unpacklo_pd(im, zero));
            _mm_storeu_pd(&Buffer[i0 + 2 * b + 2][k].re, _mm_unpackhi_pd(re, zero));
            _mm_storeu_pd(&Buffer[i0 + 2 * b + 3][k].re, _mm_unpackhi_pd(im, zero));
        }
    }
    alignas(16) double a[2], c[2];
    _mm_store_pd(a, l);
    _mm_store_pd(c, h);
    lo = std::min(a[0], a[1]);
    hi = std::max(c[0], c[1]);
}
#endif

void StoreRealRows(TFFTBuffer &Buffer, int i0, int lanes, int n, double &lo, double &hi)
{
#if defined(KAVR_CPU_X86)
    if (lanes == Batch && cpu::Has(cpu::Level::SSE2))
        return StoreRealRowsSse2(Buffer, i0, n, lo, hi);
#endif
    StoreRealRowsPlain(Buffer, i0, lanes, n, lo, hi);
}

// Inverse transform of the n rows of a spectrum whose rows each belong to
// a real line and hold only the columns 0 .. top and, from `from` on, their
// mirror images (X[u] = conj X[n - u]; 0 between): rows 2b and 2b + 1 ride in
// one complex transform as X + iY, whose result is x + iy. Each row ends
// real (imaginary part 0); lo and hi take in the range of the results.
void InverseRealRows(TFFTBuffer &Buffer, int n, int M, int top, int from, double &lo, double &hi)
{
    const Places place(M);
    for (int i0 = 0; i0 < n; i0 += 2 * Batch) {
        const int lanes = std::min(Batch, (n - i0) / 2);
        ClearScratch(lanes, n);
        for (int k = top + 1; k < from; ++k) {
            std::fill_n(ScratchRe + place(k) * Batch, Batch, 0.0);
            std::fill_n(ScratchIm + place(k) * Batch, Batch, 0.0);
        }
        // Element by element across the rows: each scratch line is filled
        // while it is in the cache.
        const TFFTComplex *rows[2 * Batch];
        for (int r = 0; r < 2 * lanes; ++r)
            rows[r] = Buffer[i0 + r];
        for (int k = 0; k <= top; ++k) {
            double *re = ScratchRe + place(k) * Batch, *im = ScratchIm + place(k) * Batch;
            for (int b = 0; b < lanes; ++b) {
                const TFFTComplex &x = rows[2 * b][k], &y = rows[2 * b + 1][k];
                re[b] = x.re - y.im;
                im[b] = x.im + y.re;
            }
        }
        for (int k = from; k < n; ++k) {
            double *re = ScratchRe + place(k) * Batch, *im = ScratchIm + place(k) * Batch;
            for (int b = 0; b < lanes; ++b) {
                const TFFTComplex &x = rows[2 * b][n - k], &y = rows[2 * b + 1][n - k];
                const TFFTComplex xm{x.re, -x.im}, ym{y.re, -y.im};
                re[b] = xm.re - ym.im;
                im[b] = xm.im + ym.re;
            }
        }
        TransformScratch(M, false);
        StoreRealRows(Buffer, i0, lanes, n, lo, hi);
    }
}

// Signed frequency of index k in a transform of size n (zero in the middle).
inline int Frequency(int k, int n, int h) { return (k + h) % n - h; }

void CheckArea(const TBitmap &bitmap, int n)
{
    if (n < 0 || n > FFTMaxSize + 1 || n > bitmap.Width() || n > bitmap.Height())
        throw ERangeError::Failed("FFT size within the maximum and the bitmap");
}

// What reading a channel of the bitmap's n x n corner needs.
void CheckChannelArea(const TBitmap &bitmap, int n, int Channel)
{
    CheckArea(bitmap, n);
    if (Channel < 0 || Channel > 2)
        throw ERangeError::Failed("Channel in 0..2");
}

void CopyInto(const TBitmap &Source, TBitmap &Dest)
{
    if (&Source != &Dest)
        Dest.Assign(Source);
}

// The picture's colour of one amplitude F: black, red, yellow, white.
// v = round((Gain x F)^4 / 2^Gain), computed as ((Gain^2 x F^2)^2) x 2^-Gain.
inline void RampColour(uint8_t *px, double F, double F2, double gain2, long double scale)
{
    int64_t v = 16777215;
    if (!(F > 5.0)) {
        const double g = gain2 * F2;
        v = std::min<int64_t>(plat::Round(static_cast<long double>(g * g) * scale), 16777215);
    }
    if (v > 65535) {
        px[0] = static_cast<uint8_t>(v >> 16);
        px[1] = 255;
        px[2] = 255;
    } else if (v >= 256) {
        px[0] = 0;
        px[1] = static_cast<uint8_t>(v >> 8);
        px[2] = 255;
    } else {
        px[0] = 0;
        px[1] = 0;
        px[2] = static_cast<uint8_t>(v);
    }
}

inline double Amplitude2(const TFFTComplex &e) { return e.re * e.re + e.im * e.im; }

// Orientation in degrees (0 <= a < 180) of the frequency (u, v), y up on screen.
inline double Orientation(int u, int v)
{
    double a = std::atan2(-static_cast<double>(v), static_cast<double>(u)) * (180 / std::numbers::pi);
    if (a < 0)
        a += 180;
    if (a >= 180)
        a -= 180;
    return a;
}

} // namespace

int FFTSize(int Req, const TBitmap &Source)
{
    if (Req < 1 || Source.Empty())
        return 0;
    const long double k = std::nearbyintl(logl(Req) / logl(2.0L));
    int n = k >= 10 ? FFTMaxSize : 1 << static_cast<int>(k);
    n = std::min({n, Source.Width(), Source.Height(), FFTMaxSize});
    // The transform covers powers of two only: crop to the largest that fits.
    int p = 1;
    while (p * 2 <= n)
        p *= 2;
    return p;
}

void BitmapToFFT(const TBitmap &Bitmap, TFFTBuffer &Buffer, int n, int Channel)
{
    CheckChannelArea(Bitmap, n, Channel);
    for (int i = 0; i < n; ++i) {
        const uint8_t *row = Bitmap.ScanLine(i);
        TFFTComplex *e = Buffer[i];
        for (int j = 0; j < n; ++j) {
            e[j].re = row[j * 3 + Channel];
            e[j].im = 0;
        }
    }
}

namespace {

// The real parts' range and each real part stretched to a byte, one element
// at a time: the reference of the vector bodies below.
void RealRangePlain(const TFFTBuffer &Buffer, int n, double &lo, double &hi)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            lo = std::min(lo, Buffer[i][j].re);
            hi = std::max(hi, Buffer[i][j].re);
        }
}

void StretchRowPlain(const TFFTComplex *e, int from, int n, double lo, double scale, uint8_t *row)
{
    for (int j = from; j < n; ++j) {
        const uint8_t v = plat::ClampByte((e[j].re - lo) * scale);
        row[j * 3] = row[j * 3 + 1] = row[j * 3 + 2] = v;
    }
}

#if defined(KAVR_CPU_X86)
// Two elements' real parts in one register.
inline __m128d RealPair(const TFFTComplex *e) { return _mm_unpacklo_pd(_mm_loadu_pd(&e[0].re), _mm_loadu_pd(&e[1].re)); }

// Minimum and maximum in two lanes each; a range of equal values is the
// same whichever lane holds which element.
void RealRangeSse2(const TFFTBuffer &Buffer, int n, double &lo, double &hi)
{
    __m128d l = _mm_set1_pd(lo), h = _mm_set1_pd(hi);
    for (int i = 0; i < n; ++i) {
        const TFFTComplex *e = Buffer[i];
        int j = 0;
        for (; j + 2 <= n; j += 2) {
            const __m128d r = RealPair(e + j);
            l = _mm_min_pd(r, l); // (a value that compares false keeps the range, as in the plain loop)
            h = _mm_max_pd(r, h);
        }
        for (; j < n; ++j) {
            const __m128d r = _mm_set_sd(e[j].re);
            l = _mm_move_sd(l, _mm_min_sd(r, l));
            h = _mm_move_sd(h, _mm_max_sd(r, h));
        }
    }
    alignas(16) double a[2], b[2];
    _mm_store_pd(a, l);
    _mm_store_pd(b, h);
    lo = std::min(a[0], a[1]);
    hi = std::max(b[0], b[1]);
}

// Sixteen elements to sixteen bytes. The products are the plain ones (one
// subtraction, one multiplication, no contraction); the conversion rounds to
// nearest with ties to even, as the plain rounding does, and a product
// outside 0..255 is held to it before the conversion, so it saturates alike.
inline __m128i StretchSixteen(const TFFTComplex *e, __m128d lo, __m128d scale)
{
    const __m128d below = _mm_set1_pd(-1.0), above = _mm_set1_pd(256.0);
    __m128i q[4];
    for (int k = 0; k < 4; ++k) {
        __m128d a = _mm_mul_pd(_mm_sub_pd(RealPair(e + 4 * k), lo), scale);
        __m128d b = _mm_mul_pd(_mm_sub_pd(RealPair(e + 4 * k + 2), lo), scale);
        a = _mm_min_pd(_mm_max_pd(a, below), above);
        b = _mm_min_pd(_mm_max_pd(b, below), above);
        q[k] = _mm_unpacklo_epi64(_mm_cvtpd_epi32(a), _mm_cvtpd_epi32(b));
    }
    return _mm_packus_epi16(_mm_packs_epi32(q[0], q[1]), _mm_packs_epi32(q[2], q[3]));
}

// Returns the elements done; the caller stretches the rest.
int StretchRowSse2(const TFFTComplex *e, int n, double lo, double scale, uint8_t *row)
{
    const __m128d l = _mm_set1_pd(lo), s = _mm_set1_pd(scale);
    int j = 0;
    for (; j + 16 <= n; j += 16) {
        alignas(16) uint8_t v[16];
        _mm_store_si128(reinterpret_cast<__m128i *>(v), StretchSixteen(e + j, l, s));
        for (int k = 0; k < 16; ++k)
            row[3 * (j + k)] = row[3 * (j + k) + 1] = row[3 * (j + k) + 2] = v[k];
    }
    return j;
}

// As above, each byte spread to a grey pixel's three bytes by shuffles.
__attribute__((target("ssse3"))) int StretchRowSsse3(const TFFTComplex *e, int n, double lo, double scale,
                                                     uint8_t *row)
{
    const __m128d l = _mm_set1_pd(lo), s = _mm_set1_pd(scale);
    // Byte b of the 48 is pixel b / 3's grey.
    const __m128i spread0 = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
    const __m128i spread1 = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
    const __m128i spread2 = _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
    int j = 0;
    for (; j + 16 <= n; j += 16) {
        const __m128i v = StretchSixteen(e + j, l, s);
        __m128i *out = reinterpret_cast<__m128i *>(row + 3 * j);
        _mm_storeu_si128(out, _mm_shuffle_epi8(v, spread0));
        _mm_storeu_si128(out + 1, _mm_shuffle_epi8(v, spread1));
        _mm_storeu_si128(out + 2, _mm_shuffle_epi8(v, spread2));
    }
    return j;
}
#endif

} // namespace

namespace {

// Each real part stretched from lo .. hi to a grey byte.
void StretchToBitmap(TBitmap &Bitmap, const TFFTBuffer &Buffer, int n, double lo, double hi)
{
#if defined(KAVR_CPU_X86)
    const bool sse2 = cpu::Has(cpu::Level::SSE2), ssse3 = cpu::Has(cpu::Level::SSSE3);
#endif
    const double scale = hi > lo ? 255.0 / (hi - lo) : 1.0;
    for (int i = 0; i < n; ++i) {
        uint8_t *row = Bitmap.ScanLine(i);
        int done = 0;
#if defined(KAVR_CPU_X86)
        if (ssse3)
            done = StretchRowSsse3(Buffer[i], n, lo, scale, row);
        else if (sse2)
            done = StretchRowSse2(Buffer[i], n, lo, scale, row);
#endif
        StretchRowPlain(Buffer[i], done, n, lo, scale, row);
    }
}

// The range the stretch starts from, before any element is seen.
constexpr double NoLow = 10000000.0, NoHigh = -10000000.0;

} // namespace

void FFTToBitmap(TBitmap &Bitmap, TFFTBuffer &Buffer, int n)
{
    CheckArea(Bitmap, n);
    double lo = NoLow, hi = NoHigh;
#if defined(KAVR_CPU_X86)
    if (cpu::Has(cpu::Level::SSE2))
        RealRangeSse2(Buffer, n, lo, hi);
    else
#endif
        RealRangePlain(Buffer, n, lo, hi);
    StretchToBitmap(Bitmap, Buffer, n, lo, hi);
}

void FFT1D(int Direction, int M, double *Re, double *Im)
{
    if (M < 0 || M > 10)
        throw ERangeError::Failed("M in 0..10");
    // Interleaving of one line is the line itself.
    TransformLines<1>(Re, Im, M, Direction == 1);
}

namespace {

// Which lines of a pass need transforming: those whose signed frequency f
// (index k, f = Frequency(k)) has |f| <= MaxFreq. The others are either
// zero already (a transform would leave them zero) or about to be zeroed.
constexpr int AllLines = FFTMaxSize;

// Whether the batch of lines k0 .. k0 + count - 1 holds a line that matters.
bool BatchMatters(int k0, int count, int n, int maxFreq)
{
    if (maxFreq >= n / 2)
        return true;
    // Frequencies 0..maxFreq sit at the start, -maxFreq..-1 at the end.
    return k0 <= maxFreq || k0 + count - 1 >= n - maxFreq;
}

void TransformPasses(TFFTBuffer &Buffer, int n, bool forward, int columnFreq, int rowFreq)
{
    const int M = static_cast<int>(std::nearbyint(std::log2(static_cast<double>(n))));
    // Columns in blocks of neighbouring columns: each buffer row is read and
    // written a block at a time, never one element per cache line.
    constexpr int RowStep = FFTMaxSize + 1;
    for (int j0 = 0; j0 < n; j0 += Batch)
        if (BatchMatters(j0, std::min(Batch, n - j0), n, columnFreq))
            TransformBatch(&Buffer[0][j0], 1, RowStep, std::min(Batch, n - j0), n, M, forward);
    for (int i0 = 0; i0 < n; i0 += Batch)
        if (BatchMatters(i0, std::min(Batch, n - i0), n, rowFreq))
            TransformBatch(&Buffer[i0][0], RowStep, 1, std::min(Batch, n - i0), n, M, forward);
}

} // namespace

int FFT2D(TFFTBuffer &Buffer, int n, int Direction)
{
    if (n < 1 || n > FFTMaxSize)
        return -1;
    TransformPasses(Buffer, n, Direction == 1, AllLines, AllLines);
    return 0;
}

namespace {

// The ring kept on row i of the spectrum.
void KeepRingRow(TFFTBuffer &Buffer, int i, int n, double Inner, double Outer, double Limit)
{
    const double in2 = Inner * Inner, out2 = Outer * Outer, lim2 = Limit * Limit;
    const int h = n / 2;
    const int v = Frequency(i, n, h);
    for (int j = 0; j < n; ++j) {
        const int u = Frequency(j, n, h);
        const double d2 = u * u + v * v;
        TFFTComplex &e = Buffer[i][j];
        const double a2 = Amplitude2(e);
        const bool keep = in2 <= d2 && d2 <= out2 && (d2 <= 4 || a2 >= lim2);
        if (!keep)
            e.re = e.im = 0;
    }
}

} // namespace

void FFTKeepRing(TFFTBuffer &Buffer, int n, double Inner, double Outer, double Limit)
{
    for (int i = 0; i < n; ++i)
        KeepRingRow(Buffer, i, n, Inner, Outer, Limit);
}

void FFTCutRing(int Inner, int Outer, TFFTBuffer &Buffer, int n, double Limit)
{
    const int h = n / 2;
    for (int i = 0; i < n; ++i) {
        const int v = Frequency(i, n, h);
        for (int j = 0; j < n; ++j) {
            const int u = Frequency(j, n, h);
            const double d = std::sqrt(static_cast<double>(u * u + v * v));
            TFFTComplex &e = Buffer[i][j];
            const bool cut = (Inner < d && d < Outer) || std::sqrt(Amplitude2(e)) < Limit;
            if (cut)
                e.re = e.im = 0;
        }
    }
}

double FFTMaxAmplitude(TFFTBuffer &Buffer, int n)
{
    double best = -1000000.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            best = std::max(best, std::sqrt(Amplitude2(Buffer[i][j])));
    return best;
}

namespace {

// Dest := Source; its channel transformed, filtered in the frequency domain by
// `filter`(n), transformed back and written as grey into the n x n window.
template <class Filter>
void FilterChannel(const TBitmap &Source, TBitmap &Dest, int Req, int Channel, Filter filter)
{
    const int n = FFTSize(Req, Source);
    CopyInto(Source, Dest);
    if (n == 0)
        return;
    BitmapToFFT(Dest, FFTBuffer, n, Channel);
    FFT2D(FFTBuffer, n, 1);
    filter(n);
    FFT2D(FFTBuffer, n, -1);
    FFTToBitmap(Dest, FFTBuffer, n);
}

} // namespace

namespace {

// The largest |f| with f^2 <= Outer^2, at most n / 2: no element of a row or
// column of a larger frequency lies inside the ring.
int RingReach(double Outer, int n)
{
    const double out2 = Outer * Outer;
    if (!(out2 < double(n) * n))
        return n / 2;
    int f = static_cast<int>(std::sqrt(out2));
    while (f > 0 && double(f) * f > out2)
        --f;
    while (double(f + 1) * (f + 1) <= out2)
        ++f;
    return std::min(f, n / 2);
}

// The kept ring of a real picture's spectrum, using that a real picture's
// spectrum is symmetric, F[v][u] = conj F[-v][-u]: real columns pair up on
// the way in, only the rows and columns of non-negative frequency within the
// ring's reach are transformed (the others are their mirror images, read
// from them as the next pass loads its lines), and the rows pair up on the
// way out, where the picture is real again. About half the line transforms
// of the complex passes; the result differs from them only by rounding, and
// the mirrored halves make the spectrum's symmetry exact, so the ring keeps
// or drops each pair of mirror elements together and the picture that comes
// back is real. The picture's channel is read straight from Bitmap, and lo
// and hi take in the range of the filtered picture left in the buffer.
void RealBandPass(const TBitmap &Bitmap, int Channel, TFFTBuffer &Buffer, int n, int reach, double Inner,
                  double Outer, double Limit, double &lo, double &hi)
{
    const int M = static_cast<int>(std::nearbyint(std::log2(static_cast<double>(n))));
    constexpr int RowStep = FFTMaxSize + 1;
    const int h = n / 2, top = std::min(reach, h);
    ForwardRealColumns(Bitmap, Channel, Buffer, n, M, top + 1);
    for (int i0 = 0; i0 <= top; i0 += Batch)
        TransformBatch(&Buffer[i0][0], RowStep, 1, std::min(Batch, top + 1 - i0), n, M, true);
    // Rows 0 and n / 2 are their own mirror images: their right halves
    // follow from their left ones, and their ends are real.
    for (const int i : {0, h})
        if (i <= top) {
            for (int j = h + 1; j < n; ++j)
                Buffer[i][j] = {Buffer[i][n - j].re, -Buffer[i][n - j].im};
            Buffer[i][0].im = Buffer[i][h].im = 0;
        }
    // The ring keeps or drops mirror elements alike (same distance, same
    // amplitude), so the mirrored rows need no filtering of their own.
    for (int i = 0; i <= top; ++i)
        KeepRingRow(Buffer, i, n, Inner, Outer, Limit);
    InverseHalfColumns(Buffer, HalfSpectrum{n, top, reach}, M);
    InverseRealRows(Buffer, n, M, top, std::max(h + 1, n - reach), lo, hi);
}

} // namespace

void FFTBandFilter(const TBitmap &Source, TBitmap &Dest, int Req, int Inner, int Outer, int Channel, double Limit,
                   bool Keep)
{
    if (!Keep) {
        FilterChannel(Source, Dest, Req, Channel,
                      [&](int n) { FFTCutRing(Inner, Outer, FFTBuffer, n, Limit); });
        return;
    }
    // The kept ring ends at Outer: after the column pass, the rows beyond it
    // are zeroed by the ring, so they need no row transform; on the way
    // back, the columns beyond it are all zero and stay zero. The buffer
    // ends as the full transforms would leave it.
    const int n = FFTSize(Req, Source);
    CopyInto(Source, Dest);
    if (n == 0)
        return;
    const int reach = RingReach(Outer, n);
    if (n < 2) {
        BitmapToFFT(Dest, FFTBuffer, n, Channel);
        TransformPasses(FFTBuffer, n, true, AllLines, reach);
        FFTKeepRing(FFTBuffer, n, Inner, Outer, Limit);
        TransformPasses(FFTBuffer, n, false, reach, AllLines);
        FFTToBitmap(Dest, FFTBuffer, n);
        return;
    }
    CheckChannelArea(Dest, n, Channel);
    double lo = NoLow, hi = NoHigh;
    RealBandPass(Dest, Channel, FFTBuffer, n, reach, Inner, Outer, Limit, lo, hi);
    StretchToBitmap(Dest, FFTBuffer, n, lo, hi);
}

void FFTPeakFilter(const TBitmap &Source, TBitmap &Dest, int Req, int Channel, double Fraction)
{
    FilterChannel(Source, Dest, Req, Channel, [&](int n) {
        // The ring 0..n holds every element (the largest radius is n / sqrt 2).
        FFTKeepRing(FFTBuffer, n, 0, n, FFTMaxAmplitude(FFTBuffer, n) * Fraction);
    });
}

namespace {

// Loads and transforms the channel; 0 when there is nothing to transform.
int ForwardSpectrum(const TBitmap &Source, const TBitmap &Dest, int Req, int Channel)
{
    if (Channel > 2)
        Channel = 1;
    const int n = FFTSize(Req, Source);
    if (n == 0)
        return 0;
    CheckArea(Dest, n);
    BitmapToFFT(Source, FFTBuffer, n, Channel);
    FFT2D(FFTBuffer, n, 1);
    return n;
}

} // namespace

void FFTAmplitude(const TBitmap &Source, TBitmap &Dest, int Req, int Channel, int Gain)
{
    const int n = ForwardSpectrum(Source, Dest, Req, Channel);
    if (n > 0)
        DrawFFTAmplitude(Dest, n, Gain);
}

void FFTAmplitude(const TBitmap &Source, TBitmap &Dest, int Req, double &SummedAmplitude, double &Angle,
                  double &Spread, int Gain, int Channel)
{
    SummedAmplitude = Angle = Spread = 0;
    const int n = ForwardSpectrum(Source, Dest, Req, Channel);
    if (n > 0)
        SummedAmplitude = DrawFFTAmplitude(Dest, FFTBuffer, n, Angle, Spread, Gain);
}

namespace {

void DrawPicture(TBitmap &Bitmap, const TFFTBuffer &Buffer, int n, int Gain)
{
    CheckArea(Bitmap, n);
    const int h = n / 2;
    const double gain2 = static_cast<double>(Gain) * Gain;
    const long double scale = ldexpl(1.0L, -Gain); // 1 / 2^Gain
    for (int i = 0; i < n; ++i) {
        uint8_t *row = Bitmap.ScanLine((i + h) % n);
        const TFFTComplex *e = Buffer[i];
        for (int j = 0; j < n; ++j) {
            const double F2 = Amplitude2(e[j]);
            const int x = j + h < n ? j + h : j + h - n;
            RampColour(row + x * 3, std::sqrt(F2), F2, gain2, scale);
        }
    }
}

} // namespace

void DrawFFTAmplitude(TBitmap &Bitmap, int n, int Gain) { DrawPicture(Bitmap, FFTBuffer, n, Gain); }

void DrawFFTAmplitude(TBitmap &Bitmap, const TFFTSpectrum &Spectrum, int Gain)
{
    if (!Spectrum.Empty())
        DrawPicture(Bitmap, Spectrum.Buffer(), Spectrum.Size(), Gain);
}

void TFFTSpectrum::Keep(int n, double PixelPerInch)
{
    ppi_ = PixelPerInch;
    if (!data_)
        data_ = std::make_unique<Data>();
    std::memcpy(data_->b, FFTBuffer, sizeof(TFFTBuffer));
    n_ = n;
}

double DrawFFTAmplitude(TBitmap &Bitmap, TFFTBuffer &Buffer, int n, double &Angle, double &Spread, int Gain)
{
    Angle = Spread = 0;
    DrawPicture(Bitmap, Buffer, n, Gain);
    const int h = n / 2;
    long double sum = 0, best = -1;
    int bestU = 0, bestV = 0;
    for (int i = 0; i < n; ++i) {
        const int v = Frequency(i, n, h);
        for (int j = 0; j < n; ++j) {
            const int u = Frequency(j, n, h);
            const double F = std::sqrt(Amplitude2(Buffer[i][j]));
            if (u == 0 && v == 0)
                continue;
            sum += F;
            if (u * u + v * v > 4 && F > best) {
                best = F;
                bestU = u;
                bestV = v;
            }
        }
    }
    if (best < 0)
        return static_cast<double>(sum);
    const double angle = Orientation(bestU, bestV);
    long double dev = 0, weight = 0;
    for (int i = 0; i < n; ++i) {
        const int v = Frequency(i, n, h);
        for (int j = 0; j < n; ++j) {
            const int u = Frequency(j, n, h);
            if (u * u + v * v <= 4)
                continue;
            const double F = std::sqrt(Amplitude2(Buffer[i][j]));
            if (F == 0)
                continue;
            double d = std::fabs(Orientation(u, v) - angle);
            if (d > 90)
                d = 180 - d;
            dev += F * d;
            weight += F;
        }
    }
    Angle = static_cast<double>(angle);
    Spread = weight > 0 ? static_cast<double>(dev / weight) : 0.0;
    return static_cast<double>(sum);
}
