#include "MyFFT.h"
#include "Runtime.h"
#include "SysUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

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
template <int B>
inline void Butterfly(double *__restrict pr, double *__restrict pi, double *__restrict qr, double *__restrict qi,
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
inline void ButterflyOne(double *__restrict pr, double *__restrict pi, double *__restrict qr, double *__restrict qi)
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
void TransformLines(double *re, double *im, int M, bool forward)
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
void TransformBatch(TFFTComplex *base, int laneStep, int indexStep, int lanes, int count, int M, bool forward)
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

// Signed frequency of index k in a transform of size n (zero in the middle).
inline int Frequency(int k, int n, int h) { return (k + h) % n - h; }

void CheckArea(const TBitmap &bitmap, int n)
{
    if (n < 0 || n > FFTMaxSize + 1 || n > bitmap.Width() || n > bitmap.Height())
        throw ERangeError();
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
        throw ERangeError();
    for (int i = 0; i < n; ++i) {
        const uint8_t *row = Bitmap.ScanLine(i);
        TFFTComplex *e = Buffer[i];
        for (int j = 0; j < n; ++j) {
            e[j].re = row[j * 3 + Channel];
            e[j].im = 0;
        }
    }
}

void FFTToBitmap(TBitmap &Bitmap, TFFTBuffer &Buffer, int n)
{
    CheckArea(Bitmap, n);
    double lo = 10000000.0, hi = -10000000.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            lo = std::min(lo, Buffer[i][j].re);
            hi = std::max(hi, Buffer[i][j].re);
        }
    const double scale = hi > lo ? 255.0 / (hi - lo) : 1.0;
    for (int i = 0; i < n; ++i) {
        uint8_t *row = Bitmap.ScanLine(i);
        for (int j = 0; j < n; ++j) {
            const uint8_t v = plat::ClampByte((Buffer[i][j].re - lo) * scale);
            row[j * 3] = row[j * 3 + 1] = row[j * 3 + 2] = v;
        }
    }
}

void FFT1D(int Direction, int M, double *Re, double *Im)
{
    if (M < 0 || M > 10)
        throw ERangeError();
    // Interleaving of one line is the line itself.
    TransformLines<1>(Re, Im, M, Direction == 1);
}

int FFT2D(TFFTBuffer &Buffer, int n, int Direction)
{
    if (n < 1 || n > FFTMaxSize)
        return -1;
    const int M = static_cast<int>(std::nearbyint(std::log2(static_cast<double>(n))));
    const bool forward = Direction == 1;
    // Columns in blocks of neighbouring columns: each buffer row is read and
    // written a block at a time, never one element per cache line.
    constexpr int RowStep = FFTMaxSize + 1;
    for (int j0 = 0; j0 < n; j0 += Batch)
        TransformBatch(&Buffer[0][j0], 1, RowStep, std::min(Batch, n - j0), n, M, forward);
    for (int i0 = 0; i0 < n; i0 += Batch)
        TransformBatch(&Buffer[i0][0], RowStep, 1, std::min(Batch, n - i0), n, M, forward);
    return 0;
}

void FFTKeepRing(TFFTBuffer &Buffer, int n, double Inner, double Outer, double Limit)
{
    const double in2 = Inner * Inner, out2 = Outer * Outer, lim2 = Limit * Limit;
    const int h = n / 2;
    for (int i = 0; i < n; ++i) {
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

void FFTBandFilter(const TBitmap &Source, TBitmap &Dest, int Req, int Inner, int Outer, int Channel, double Limit,
                   bool Keep)
{
    FilterChannel(Source, Dest, Req, Channel, [&](int n) {
        if (Keep)
            FFTKeepRing(FFTBuffer, n, Inner, Outer, Limit);
        else
            FFTCutRing(Inner, Outer, FFTBuffer, n, Limit);
    });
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
