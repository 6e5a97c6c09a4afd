#include "MyFFT.h"
#include "CpuLevel.h"
#include "Runtime.h"
#include "SysUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>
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

template <int B>
KAVR_FFT_INLINE void Butterfly(double *__restrict pr, double *__restrict pi, double *__restrict qr, double *__restrict qi,
                      double wr, double wi)
{
    for (int b = 0; b < B; ++b) {
        const double tr = wr * qr[b] - wi * qi[b];
        const double ti = wr * qi[b] + wi * qr[b];
        qr[b] = pr[b] - tr;
        qi[b] = pi[b] - ti;
        pr[b] += tr;
        pi[b] += ti;
    }
}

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

// Radix-2 transform of B interleaved lines at once: entry k of line b is at
// [k * B + b]. The innermost loop runs over the B lines, so it streams and
// vectorises; B = 1 is a single line.
template <int B>
KAVR_FFT_INLINE void TransformLines(double *re, double *im, int M, bool forward)
{
    const int N = 1 << M;
    for (int i = 0, j = 0; i < N - 1; ++i) {
        if (i < j)
            for (int b = 0; b < B; ++b) {
                std::swap(re[i * B + b], re[j * B + b]);
                std::swap(im[i * B + b], im[j * B + b]);
            }
        int k = N >> 1;
        while (k <= j) {
            j -= k;
            k >>= 1;
        }
        j += k;
    }
    const TwiddleTable &tw = Twiddles();
    const double sign = forward ? -1.0 : 1.0;
    // First stage: the only twiddle factor is 1.
    if (N >= 2)
        for (int p = 0; p < N; p += 2)
            ButterflyOne<B>(re + p * B, im + p * B, re + (p + 1) * B, im + (p + 1) * B);
    for (int l1 = 2; l1 < N; l1 <<= 1) {
        const int l2 = l1 << 1;
        const int stride = FFTMaxSize / l2;
        for (int k = 0; k < l1; ++k) {
            const double wr = tw.c[k * stride];
            const double wi = sign * tw.s[k * stride];
            for (int p = k; p < N; p += l2)
                Butterfly<B>(re + p * B, im + p * B, re + (p + l1) * B, im + (p + l1) * B, wr, wi);
        }
    }
    if (forward) {
        const double scale = 1.0 / N;
        for (int k = 0; k < N * B; ++k) {
            re[k] *= scale;
            im[k] *= scale;
        }
    }
}

// Lines transformed together. Scratch is static: nothing is allocated per call.
constexpr int Batch = 16;
double ScratchRe[(FFTMaxSize + 1) * Batch];
double ScratchIm[(FFTMaxSize + 1) * Batch];

// Transforms `lanes` lines of the buffer together: element k of line b is
// base[b * laneStep + k * indexStep]. Each line's first `count` values are
// loaded (zero beyond, up to the transform length) and written back.
KAVR_FFT_INLINE void TransformBatchBody(TFFTComplex *base, int laneStep, int indexStep, int lanes, int count, int M,
                                        bool forward)
{
    const int N = 1 << M;
    if (lanes < Batch || count < N) {
        std::fill_n(ScratchRe, std::max(count, N) * Batch, 0.0);
        std::fill_n(ScratchIm, std::max(count, N) * Batch, 0.0);
    }
    // Walk the buffer in memory order: along a row, whichever step that is.
    if (laneStep == 1) {
        for (int k = 0; k < count; ++k) {
            const TFFTComplex *e = base + k * indexStep;
            for (int b = 0; b < lanes; ++b) {
                ScratchRe[k * Batch + b] = e[b].re;
                ScratchIm[k * Batch + b] = e[b].im;
            }
        }
    } else {
        for (int b = 0; b < lanes; ++b) {
            const TFFTComplex *e = base + b * laneStep;
            for (int k = 0; k < count; ++k) {
                ScratchRe[k * Batch + b] = e[k].re;
                ScratchIm[k * Batch + b] = e[k].im;
            }
        }
    }
    TransformLines<Batch>(ScratchRe, ScratchIm, M, forward);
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

#if defined(KAVR_CPU_X86)
__attribute__((target("avx2"))) void TransformBatchAvx2(TFFTComplex *base, int laneStep, int indexStep, int lanes,
                                                       int count, int M, bool forward)
{
    TransformBatchBody(base, laneStep, indexStep, lanes, count, M, forward);
}
#endif

void TransformBatch(TFFTComplex *base, int laneStep, int indexStep, int lanes, int count, int M, bool forward)
{
#if defined(KAVR_CPU_X86)
    if (cpu::Has(cpu::Level::AVX2))
        return TransformBatchAvx2(base, laneStep, indexStep, lanes, count, M, forward);
#endif
    TransformBatchBody(base, laneStep, indexStep, lanes, count, M, forward);
}

// The scratch lines alone, at the best level: for the passes that load and
// store the buffer their own way (the real-input passes below).
KAVR_FFT_INLINE void TransformScratchBody(int M, bool forward) { TransformLines<Batch>(ScratchRe, ScratchIm, M, forward); }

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

// Lanes of a short batch are zeroed, so they never hold stale values that
// could slow the arithmetic down; the lanes never mix.
void ClearScratch(int lanes, int n)
{
    if (lanes < Batch) {
        std::fill_n(ScratchRe, n * Batch, 0.0);
        std::fill_n(ScratchIm, n * Batch, 0.0);
    }
}

// Forward transform of the n columns of a real picture (the imaginary
// parts are not read): two columns ride in one complex transform, column
// 2b as its real and 2b + 1 as its imaginary part, and are parted again by
// the symmetry of a real line's spectrum, X[k] = conj X[n - k]. The parted
// spectra hold that symmetry exactly, not only to rounding. n >= 2.
void ForwardRealColumns(TFFTBuffer &Buffer, int n, int M)
{
    for (int j0 = 0; j0 < n; j0 += 2 * Batch) {
        const int lanes = std::min(Batch, (n - j0) / 2);
        ClearScratch(lanes, n);
        for (int k = 0; k < n; ++k) {
            const TFFTComplex *e = Buffer[k] + j0;
            for (int b = 0; b < lanes; ++b) {
                ScratchRe[k * Batch + b] = e[2 * b].re;
                ScratchIm[k * Batch + b] = e[2 * b + 1].re;
            }
        }
        TransformScratch(M, true);
        for (int k = 0; k < n; ++k) {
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

// Inverse transform of the n rows of a spectrum whose rows each belong to
// a real line: rows 2b and 2b + 1 ride in one complex transform as
// X + iY, whose result is x + iy. Each row ends real (imaginary part 0).
void InverseRealRows(TFFTBuffer &Buffer, int n, int M)
{
    for (int i0 = 0; i0 < n; i0 += 2 * Batch) {
        const int lanes = std::min(Batch, (n - i0) / 2);
        ClearScratch(lanes, n);
        for (int b = 0; b < lanes; ++b) {
            const TFFTComplex *x = Buffer[i0 + 2 * b], *y = Buffer[i0 + 2 * b + 1];
            for (int k = 0; k < n; ++k) {
                ScratchRe[k * Batch + b] = x[k].re - y[k].im;
                ScratchIm[k * Batch + b] = x[k].im + y[k].re;
            }
        }
        TransformScratch(M, false);
        for (int b = 0; b < lanes; ++b) {
            TFFTComplex *x = Buffer[i0 + 2 * b], *y = Buffer[i0 + 2 * b + 1];
            for (int k = 0; k < n; ++k) {
                x[k] = {ScratchRe[k * Batch + b], 0.0};
                y[k] = {ScratchIm[k * Batch + b], 0.0};
            }
        }
    }
}

// Signed frequency of index k in a transform of size n (zero in the middle).
inline int Frequency(int k, int n, int h) { return (k + h) % n - h; }

void CheckArea(const TBitmap &bitmap, int n)
{
    if (n < 0 || n > FFTMaxSize + 1 || n > bitmap.Width() || n > bitmap.Height())
        throw ERangeError::Failed("FFT size within the maximum and the bitmap");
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
    CheckArea(Bitmap, n);
    if (Channel < 0 || Channel > 2)
        throw ERangeError::Failed("Channel in 0..2");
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

void FFTToBitmap(TBitmap &Bitmap, TFFTBuffer &Buffer, int n)
{
    CheckArea(Bitmap, n);
    double lo = 10000000.0, hi = -10000000.0;
#if defined(KAVR_CPU_X86)
    const bool sse2 = cpu::Has(cpu::Level::SSE2), ssse3 = cpu::Has(cpu::Level::SSSE3);
    if (sse2)
        RealRangeSse2(Buffer, n, lo, hi);
    else
#endif
        RealRangePlain(Buffer, n, lo, hi);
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
// ring's reach are transformed (the others are their mirror images), and the
// rows pair up on the way out, where the picture is real again. About half
// the line transforms of the complex passes; the result differs from them
// only by rounding, and the mirrored halves make the spectrum's symmetry
// exact, so the ring keeps or drops each pair of mirror elements together
// and the picture that comes back is real.
void RealBandPass(TFFTBuffer &Buffer, int n, int reach, double Inner, double Outer, double Limit)
{
    const int M = static_cast<int>(std::nearbyint(std::log2(static_cast<double>(n))));
    constexpr int RowStep = FFTMaxSize + 1;
    const int h = n / 2, top = std::min(reach, h);
    ForwardRealColumns(Buffer, n, M);
    for (int i0 = 0; i0 <= top; i0 += Batch)
        TransformBatch(&Buffer[i0][0], RowStep, 1, std::min(Batch, top + 1 - i0), n, M, true);
    for (int i = std::max(h + 1, n - reach); i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const TFFTComplex &m = Buffer[n - i][(n - j) & (n - 1)];
            Buffer[i][j] = {m.re, -m.im};
        }
    // Rows 0 and n / 2 are their own mirror images: their right halves
    // follow from their left ones, and their ends are real.
    for (const int i : {0, h})
        if (i <= top) {
            for (int j = h + 1; j < n; ++j)
                Buffer[i][j] = {Buffer[i][n - j].re, -Buffer[i][n - j].im};
            Buffer[i][0].im = Buffer[i][h].im = 0;
        }
    // A row beyond the ring's reach lies wholly outside it.
    for (int i = 0; i < n; ++i)
        if (i <= top || i >= n - reach)
            KeepRingRow(Buffer, i, n, Inner, Outer, Limit);
        else
            std::fill_n(Buffer[i], n, TFFTComplex{0.0, 0.0});
    for (int j0 = 0; j0 <= top; j0 += Batch)
        TransformBatch(&Buffer[0][j0], 1, RowStep, std::min(Batch, top + 1 - j0), n, M, false);
    const int from = std::max(h + 1, n - reach);
    for (int i = 0; i < n; ++i)
        for (int j = from; j < n; ++j)
            Buffer[i][j] = {Buffer[i][n - j].re, -Buffer[i][n - j].im};
    InverseRealRows(Buffer, n, M);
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
    BitmapToFFT(Dest, FFTBuffer, n, Channel);
    if (n < 2) {
        TransformPasses(FFTBuffer, n, true, AllLines, reach);
        FFTKeepRing(FFTBuffer, n, Inner, Outer, Limit);
        TransformPasses(FFTBuffer, n, false, reach, AllLines);
    } else {
        RealBandPass(FFTBuffer, n, reach, Inner, Outer, Limit);
    }
    FFTToBitmap(Dest, FFTBuffer, n);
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

void DrawPicture(TBitmap &Bitmap, TFFTBuffer &Buffer, int n, int Gain)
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
