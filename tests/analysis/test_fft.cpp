/*
 * Checks the FFT module against a plain O(N²) long-double DFT that uses the same scaling. The
 * reference helpers run whole filters on it, and their stretched results must match the module's
 * images to within one level. The tests share the global FFTBuffer: most fill it, run module calls
 * on it in a fixed order and read it back. BitmapToFFT loads it, FFT2D transforms it, the ring and
 * cut functions zero some entries, and FFTToBitmap stretches the real parts into a picture. The
 * amplitude tests also depend on the spectrum that the previous call left there, so a redraw works
 * without the source.
 */
#include "MyFFT.h"
#include "SysUtils.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace {

using Cx = std::complex<long double>;
// Long double keeps the reference's phase error well below the 1e-9 to 1e-12 tolerances the module
// is held to.
constexpr long double Pi = std::numbers::pi_v<long double>;

// ---- A plain reference: O(N^2) DFT per line, same scaling as the module ----

void Dft1D(std::vector<Cx> &line, bool forward)
{
    const size_t N = line.size();
    std::vector<Cx> out(N);
    for (size_t k = 0; k < N; ++k) {
        Cx s = 0;
        for (size_t t = 0; t < N; ++t)
            s += line[t] * std::polar(1.0L, (forward ? -2 : 2) * Pi * (long double)(k * t % N) / N);
        // Only the forward pass divides by N, so forward followed by inverse gives back the input,
        // and a flat 77 transforms to 77 at k = 0.
        out[k] = forward ? s / (long double)N : s;
    }
    // The result is built in a separate vector because every output reads all the original inputs;
    // writing in place would corrupt later sums.
    line = out;
}

// a[i * n + j]: row i, column j.
void Dft2D(std::vector<Cx> &a, int n, bool forward)
{
    // One scratch line serves rows and then columns; the 2-D transform is separable, so each
    // element ends up divided by n² going forward.
    std::vector<Cx> line(n);
    for (int i = 0; i < n; ++i) {
        std::copy(a.begin() + i * n, a.begin() + (i + 1) * n, line.begin());
        Dft1D(line, forward);
        std::copy(line.begin(), line.end(), a.begin() + i * n);
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i)
            line[i] = a[i * n + j];
        Dft1D(line, forward);
        for (int i = 0; i < n; ++i)
            a[i * n + j] = line[i];
    }
}

// Maps a buffer index to a signed frequency; for n = 8, index 3 gives 3, index 4 gives (8 % 8) − 4
// = −4 and index 7 gives −1, so n/2 lands on the negative side.
int Freq(int k, int n) { return (k + n / 2) % n - n / 2; }

// The filtered channel as the module's operations define it, on the reference DFT.
std::vector<int> ReferenceFilter(const TBitmap &src, int n, int channel,
                                 const std::function<bool(int u, int v, long double amp)> &keep)
{
    std::vector<Cx> a(n * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a[i * n + j] = src.ScanLine(i)[j * 3 + channel];
    Dft2D(a, n, true);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (!keep(Freq(j, n), Freq(i, n), std::abs(a[i * n + j])))
                a[i * n + j] = 0;
    Dft2D(a, n, false);
    // Both bounds start far outside any real part an 8-bit channel can produce, so the first
    // element replaces them.
    long double lo = 1e7, hi = -1e7;
    for (const Cx &c : a) {
        lo = std::min(lo, c.real());
        hi = std::max(hi, c.real());
    }
    // Stretches min..max onto 0..255; if every value is equal, the scale is 1 and all outputs
    // become 0. For example, lo 10 and hi 60 give a scale of 5.1, and 35 maps to 127.5, which
    // rounds to 128.
    const long double scale = hi > lo ? 255 / (hi - lo) : 1;
    std::vector<int> out;
    for (const Cx &c : a)
        out.push_back(std::clamp((int)std::nearbyintl((c.real() - lo) * scale), 0, 255));
    return out;
}

// Deterministic test picture: a screen-like pattern plus noise, different per channel.
TBitmap TestPicture(int w, int h, uint32_t seed = 1)
{
    TBitmap b(w, h);
    uint32_t s = seed;
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
            for (int c = 0; c < 3; ++c) {
                // The generator advances once per byte, so each channel gets its own noise and the
                // picture depends only on seed and size.
                s = s * 1664525u + 1013904223u;
                // A cosine of period 32 whose column step is 3 + c, so its direction differs for
                // each channel.
                const double pat = 60 * std::cos(2 * std::numbers::pi * ((3 + c) * j + 5 * i) / 32.0);
                // s >> 27 is 0..31, which gives noise of −16..15; with the ±60 wave, values stay
                // in 52..203.
                b.ScanLine(i)[j * 3 + c] = (uint8_t)std::clamp(128 + pat + (int)(s >> 27) - 16, 0.0, 255.0);
            }
    return b;
}

// Every channel of got is compared with the same single-channel want, so the filters must write
// their result into all three bytes.
void ExpectWithinOneLevel(const TBitmap &got, const std::vector<int> &want, int n)
{
    int worst = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(got.ScanLine(i)[j * 3 + c] - want[i * n + j]));
    // One level of tolerance covers rounding differences between the module's double arithmetic
    // and the long-double reference.
    EXPECT_LE(worst, 1);
}

// Only the top-left n × n of FFTBuffer is written; the rest keeps whatever earlier tests left.
void FillBuffer(int n, double re, double im)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            FFTBuffer[i][j] = {re, im};
}

// ---- Size rule and transforms ----------------------------------------------

TEST(FFTSize, NearestPowerOfTwoCappedBySourceAnd1024)
{
    const TBitmap big(1024, 1024), wide(1280, 1024), odd(1000, 1000), small(40, 36);
    EXPECT_EQ(FFTSize(600, big), 512);
    // The switch from 512 to 1024 lies between 724 and 725, around 512·√2 ≈ 724.08, so nearness is
    // judged by ratio rather than by difference.
    EXPECT_EQ(FFTSize(724, big), 512);
    EXPECT_EQ(FFTSize(725, big), 1024);
    EXPECT_EQ(FFTSize(1024, big), 1024);
    EXPECT_EQ(FFTSize(2000, big), 1024);
    EXPECT_EQ(FFTSize(2000, wide), 1024);
    EXPECT_EQ(FFTSize(1024, odd), 512); // cropped to a power of two
    EXPECT_EQ(FFTSize(32, small), 32);
    EXPECT_EQ(FFTSize(64, small), 32);
    EXPECT_EQ(FFTSize(1, big), 1);
    EXPECT_EQ(FFTSize(0, big), 0);
    // An empty bitmap caps the size at 0.
    EXPECT_EQ(FFTSize(1024, TBitmap()), 0);
}

TEST(FFT1D, EqualsThePlainDft)
{
    // Odd and even stage counts: the stages run in pairs, an odd one alone.
    for (int M : {0, 1, 2, 3, 4, 5, 6, 9}) {
        // M is the base-2 logarithm of the length; M = 0 is the one-point transform.
        const int N = 1 << M;
        std::vector<double> re(N), im(N);
        std::vector<Cx> ref(N);
        for (int k = 0; k < N; ++k) {
            re[k] = std::sin(k * 1.7) * 50 + k;
            im[k] = std::cos(k * 0.3) * 20;
            ref[k] = Cx(re[k], im[k]);
        }
        for (int dir : {1, -1}) {
            // Both sides are transformed in place in turn, so the inverse pass runs on each side's
            // own forward output and also checks the round trip.
            Dft1D(ref, dir == 1);
            FFT1D(dir, M, re.data(), im.data());
            for (int k = 0; k < N; ++k) {
                EXPECT_NEAR(re[k], (double)ref[k].real(), 1e-9) << "M " << M << " dir " << dir;
                EXPECT_NEAR(im[k], (double)ref[k].imag(), 1e-9) << "M " << M << " dir " << dir;
            }
        }
    }
}

TEST(FFT2D, UniformImageGivesItsLevelAtZeroFrequency)
{
    TBitmap b(64, 64);
    b.Image().fill(QColor(77, 77, 77));
    BitmapToFFT(b, FFTBuffer, 64, 0);
    // FFT2D returns 0 on success and −1 for a size it refuses.
    ASSERT_EQ(FFT2D(FFTBuffer, 64, 1), 0);
    EXPECT_NEAR(FFTBuffer[0][0].re, 77, 1e-12);
    double rest = 0;
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j)
            if (i || j)
                rest = std::max(rest, std::hypot(FFTBuffer[i][j].re, FFTBuffer[i][j].im));
    EXPECT_LT(rest, 1e-12);
}

TEST(FFT2D, ForwardThenInverseReturnsTheInput)
{
    // Sizes 1 and 1024 are the extremes; 1025 is refused further down.
    for (int n : {1, 2, 256, 1024}) {
        const TBitmap b = TestPicture(n, n, 7);
        BitmapToFFT(b, FFTBuffer, n, 2);
        ASSERT_EQ(FFT2D(FFTBuffer, n, 1), 0);
        ASSERT_EQ(FFT2D(FFTBuffer, n, -1), 0);
        double worst = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                worst = std::max({worst, std::abs(FFTBuffer[i][j].re - b.ScanLine(i)[j * 3 + 2]),
                                  std::abs(FFTBuffer[i][j].im)});
        EXPECT_LT(worst, 1e-9) << n;
    }
}

TEST(FFT2D, EqualsThePlainDftAndRefusesOversizes)
{
    const int n = 32;
    const TBitmap b = TestPicture(n, n);
    std::vector<Cx> ref(n * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            ref[i * n + j] = b.ScanLine(i)[j * 3];
    Dft2D(ref, n, true);
    BitmapToFFT(b, FFTBuffer, n, 0);
    FFT2D(FFTBuffer, n, 1);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            ASSERT_NEAR(FFTBuffer[i][j].re, (double)ref[i * n + j].real(), 1e-10);
            ASSERT_NEAR(FFTBuffer[i][j].im, (double)ref[i * n + j].imag(), 1e-10);
        }

    // This element is saved so the test can show that a refused call leaves the buffer untouched.
    const TFFTComplex before = FFTBuffer[3][5];
    EXPECT_EQ(FFT2D(FFTBuffer, 1025, 1), -1);
    EXPECT_EQ(FFT2D(FFTBuffer, 0, 1), -1);
    EXPECT_EQ(FFTBuffer[3][5].re, before.re);
    // A size of 33 exceeds the 32-pixel picture, and channel 3 lies outside 0..2; both throw.
    EXPECT_THROW(BitmapToFFT(b, FFTBuffer, 33, 0), ERangeError);
    EXPECT_THROW(BitmapToFFT(b, FFTBuffer, 8, 3), ERangeError);
}

// ---- Rings, writing back ------------------------------------------------------

TEST(FFTRings, KeepRingAndCutRing)
{
    const int n = 8;
    FillBuffer(n, 1, 0);
    // Keeps 3 ≤ d ≤ 10, so (0, 0) with d = 0 is dropped.
    FFTKeepRing(FFTBuffer, n, 3, 10, 0);
    EXPECT_EQ(FFTBuffer[0][0].re, 0); // the ring test comes first, even at zero frequency
    EXPECT_EQ(FFTBuffer[0][2].re, 0); // d = 2
    EXPECT_EQ(FFTBuffer[0][3].re, 1); // d = 3
    // Index 4 maps to −4, so d = √32 ≈ 5.66, which lies inside the ring.
    EXPECT_EQ(FFTBuffer[4][4].re, 1); // (u, v) = (-4, -4)

    FillBuffer(n, 0.6, 0.8); // amplitude 1
    // Here, as in the band-filter reference, entries with d² ≤ 4 skip the amplitude test; every
    // other entry needs at least the limit.
    FFTKeepRing(FFTBuffer, n, 0, 10, 2.0);
    EXPECT_EQ(FFTBuffer[0][0].re, 0.6);  // within radius 2 the amplitude test is passed
    // Row 7 is v = −1 and column 6 is u = −2, so d² = 5 is the first value past the exemption.
    EXPECT_EQ(FFTBuffer[7][6].re, 0);    // (u, v) = (-2, -1): d^2 = 5, amplitude 1 < 2
    EXPECT_EQ(FFTBuffer[1][1].im, 0.8);  // d^2 = 2
    EXPECT_EQ(FFTBuffer[0][3].re, 0);    // d^2 = 9, amplitude 1 < 2

    FillBuffer(n, 1, 0);
    FFTBuffer[0][4] = {0.1, 0}; // (u, v) = (-4, 0), weak
    // The radii come first here; the ring is zeroed strictly inside 0 < d < 3, and everything
    // weaker than 0.5 is zeroed anywhere.
    FFTCutRing(0, 3, FFTBuffer, n, 0.5);
    EXPECT_EQ(FFTBuffer[0][0].re, 1); // d = 0 is not strictly inside
    EXPECT_EQ(FFTBuffer[0][1].re, 0);
    EXPECT_EQ(FFTBuffer[2][2].re, 0); // d = 2.83
    EXPECT_EQ(FFTBuffer[0][3].re, 1); // d = 3 is not strictly inside
    EXPECT_EQ(FFTBuffer[0][4].re, 0); // below the limit

    EXPECT_DOUBLE_EQ(FFTMaxAmplitude(FFTBuffer, n), 1);
    // With n = 0 no element is scanned, and the initial value −1000000 comes back.
    EXPECT_EQ(FFTMaxAmplitude(FFTBuffer, 0), -1000000);
}

TEST(FFTToBitmap, StretchesAnyDifferenceAndLeavesTheRest)
{
    TBitmap b(6, 5);
    b.Image().fill(QColor(9, 9, 9));
    FillBuffer(4, 3.25, 0);
    // The n × n real parts are stretched and written into all three bytes of each pixel; the rest
    // of the bitmap keeps its old bytes.
    FFTToBitmap(b, FFTBuffer, 4);
    EXPECT_EQ(b.ScanLine(0)[0], 0); // equal real parts: scale 1, all black
    EXPECT_EQ(b.ScanLine(3)[11], 0);
    EXPECT_EQ(b.ScanLine(0)[12], 9); // outside n x n
    EXPECT_EQ(b.ScanLine(4)[0], 9);

    // A difference of 1e-9 makes the scale about 2.55e11, so this one element goes to 255 (pixel
    // column 1, bytes 3..5) and every other element goes to 0.
    FFTBuffer[2][1].re = 3.25 + 1e-9;
    FFTToBitmap(b, FFTBuffer, 4);
    EXPECT_EQ(b.ScanLine(2)[3], 255);
    EXPECT_EQ(b.ScanLine(2)[4], 255);
    EXPECT_EQ(b.ScanLine(1)[3], 0);
}

// ---- The image operations against the reference ------------------------------

TEST(FFTFilters, BandAndPeakFiltersEqualTheReferenceWithinOneLevel)
{
    const int n = 32;
    const TBitmap src = TestPicture(n, n, 3);
    TBitmap dst;

    // The kept ring reads its channel straight from the picture.
    for (const int channel : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "channel " << channel);
        // The final argument true keeps the ring 2..8 with an amplitude limit of 1.0; the lambda
        // below restates that rule.
        FFTBandFilter(src, dst, n, 2, 8, channel, 1.0, true);
        ExpectWithinOneLevel(dst, ReferenceFilter(src, n, channel, [](int u, int v, long double a) {
            const int d2 = u * u + v * v;
            return 4 <= d2 && d2 <= 64 && (d2 <= 4 || a >= 1.0);
        }), n);
    }

    // With false, the ring 3 < d < 10 is cut and any amplitude below 0.5 is also dropped.
    FFTBandFilter(src, dst, n, 3, 10, 1, 0.5, false);
    ExpectWithinOneLevel(dst, ReferenceFilter(src, n, 1, [](int u, int v, long double a) {
        const long double d = std::sqrt((long double)(u * u + v * v));
        return !(3 < d && d < 10) && a >= 0.5;
    }), n);

    // top is the strongest amplitude of channel 2's spectrum, which the peak filter's fraction of
    // 0.02 is measured against.
    long double top = 0;
    {
        std::vector<Cx> a(n * n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                a[i * n + j] = src.ScanLine(i)[j * 3 + 2];
        Dft2D(a, n, true);
        for (const Cx &c : a)
            top = std::max(top, std::abs(c));
    }
    FFTPeakFilter(src, dst, n, 2, 0.02);
    ExpectWithinOneLevel(dst, ReferenceFilter(src, n, 2, [&](int u, int v, long double a) {
        return u * u + v * v <= 4 || a >= top * 0.02L;
    }), n);
}

TEST(FFTFilters, PeakFilterWithFractionZeroRemovesNothing)
{
    // Levels 0..255 present: the stretch is the identity.
    TBitmap src = TestPicture(64, 64, 5);
    // These two pixels force the stretch's minimum and maximum to 0 and 255, so the unfiltered
    // round trip maps each level to itself.
    src.ScanLine(0)[0] = 0;
    src.ScanLine(1)[0] = 255;
    TBitmap dst;
    FFTPeakFilter(src, dst, 64, 0, 0.0);
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j)
            ASSERT_EQ(dst.ScanLine(i)[j * 3 + 1], src.ScanLine(i)[j * 3]) << i << "," << j;
}

TEST(FFTFilters, SourceMayBeDestAndPixelsBeyondTheWindowStay)
{
    const TBitmap src = TestPicture(40, 36, 11);
    TBitmap separate;
    FFTBandFilter(src, separate, 32, 0, 6, 0, 0.0, true);
    TBitmap same = src;
    // Using one bitmap as both source and destination must give the same image as separate
    // bitmaps.
    FFTBandFilter(same, same, 32, 0, 6, 0, 0.0, true);
    EXPECT_EQ(same.Image(), separate.Image());
    EXPECT_EQ(separate.Width(), 40);
    for (int i = 0; i < 36; ++i)
        for (int j = 0; j < 40; ++j)
            if (i >= 32 || j >= 32) {
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(separate.ScanLine(i)[j * 3 + c], src.ScanLine(i)[j * 3 + c]);
            }
}

TEST(FFTFilters, CallersLowPassOnAFullWindowKeepsTheCoarsePattern)
{
    // A coarse wave (period 64, radius 16) plus a fine one (period 4,
    // radius 256): the low pass of radius 200 keeps only the first.
    const int n = 1024;
    TBitmap src(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Period 64 along x puts the coarse wave at u = 1024/64 = 16.
            const double coarse = 80 * std::cos(2 * std::numbers::pi * j / 64);
            // Period 4 along y puts the fine wave at v = 256, beyond the radius of 200, so it is
            // removed.
            const double fine = 30 * std::cos(2 * std::numbers::pi * i / 4);
            src.ScanLine(i)[j * 3] = (uint8_t)std::nearbyint(128 + coarse + fine);
        }
    TBitmap dst = src;
    FFTBandFilter(dst, dst, 1024, 0, 200, 0, 0.0, true);
    int worst = 0;
    // Only every seventh row is sampled, which limits the work on a 1024 × 1024 image.
    for (int i = 0; i < n; i += 7)
        for (int j = 0; j < n; ++j) {
            // After removal, the stretch maps the coarse wave's −80..80 onto the full 0..255
            // range.
            const double want = 127.5 + 127.5 * std::cos(2 * std::numbers::pi * j / 64);
            worst = std::max(worst, (int)std::abs(dst.ScanLine(i)[j * 3] - want));
        }
    EXPECT_LE(worst, 2); // the bytes of the source were rounded
}

// ---- Amplitude picture ---------------------------------------------------------

TEST(FFTAmplitude, ColourRampAndCentring)
{
    const int n = 8;
    FillBuffer(n, 0, 0);
    FFTBuffer[0][0] = {3, 4};          // F = 5: v = round(10^4 / 4) = 2500
    FFTBuffer[0][1] = {5.01, 0};       // white
    FFTBuffer[1][0] = {0, 4};          // v = round(8^4 / 4) = 1024 -> green 4
    FFTBuffer[2][0] = {std::sqrt(2.0), 0}; // v = round((2 * 1.414)^4 / 4) = 16 -> red 16
    TBitmap b(10, 10);
    DrawFFTAmplitude(b, n, 2);
    auto px = [&](int x, int y) {
        const uint8_t *p = b.ScanLine(y) + x * 3;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // The picture is shifted by n/2, so buffer index (0, 0) is drawn at (4, 4); bytes are listed
    // in the order 0, 1, 2.
    EXPECT_EQ(px(4, 4), (std::array<int, 3>{0, 9, 255})); // zero frequency in the middle
    EXPECT_EQ(px(5, 4), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(px(4, 5), (std::array<int, 3>{0, 4, 255}));
    EXPECT_EQ(px(4, 6), (std::array<int, 3>{0, 0, 16}));
    // Pixel (0, 0) shows index (4, 4), which is zero, so it stays black.
    EXPECT_EQ(px(0, 0), (std::array<int, 3>{0, 0, 0}));
    // A huge gain darkens everything up to 5 and never overflows.
    DrawFFTAmplitude(b, n, 1 << 17);
    EXPECT_EQ(px(4, 4), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(px(5, 4), (std::array<int, 3>{255, 255, 255}));
}

TEST(FFTAmplitude, EqualsTheReferencePictureAndChannelAbove2IsGreen)
{
    const int n = 32;
    const TBitmap src = TestPicture(n, n, 9);
    std::vector<Cx> a(n * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a[i * n + j] = src.ScanLine(i)[j * 3 + 1];
    Dft2D(a, n, true);

    TBitmap got(n, n), green(n, n), blue(n, n);
    FFTAmplitude(src, blue, n, 0, 1);
    FFTAmplitude(src, green, n, 1, 1);
    FFTAmplitude(src, got, n, 3, 1);
    // Channel 3 gives the same picture as channel 1, and it differs from channel 0.
    EXPECT_EQ(got.Image(), green.Image());
    EXPECT_NE(got.Image(), blue.Image());
    // The spectrum stays in the buffer for a redraw.
    EXPECT_NEAR(FFTBuffer[0][0].re, (double)a[0].real(), 1e-9);

    int worst = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const long double F = std::abs(a[i * n + j]);
            // An amplitude above 5 is drawn white; otherwise v = round(F⁴/2) at gain 1. Byte 2
            // ramps first, then byte 1 from v ≥ 256, then byte 0 from v > 65535.
            const int64_t v = F > 5 ? 16777215 : (int64_t)std::nearbyintl(std::pow(F, 4.0L) / 2);
            const int want[3] = {v > 65535 ? int((v >> 16) & 255) : 0,
                                 v > 65535 ? 255 : (v >= 256 ? int((v >> 8) & 255) : 0),
                                 v >= 256 ? 255 : int(v)};
            // The same n/2 shift as the drawing is used to find each frequency's pixel.
            const uint8_t *p = got.ScanLine((i + n / 2) % n) + ((j + n / 2) % n) * 3;
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(p[c] - want[c]));
        }
    EXPECT_LE(worst, 1);

    TBitmap tooSmall(16, 16);
    // A destination smaller than n × n throws.
    EXPECT_THROW(FFTAmplitude(src, tooSmall, n, 0, 1), ERangeError);
}

TEST(FFTAmplitude, SummedAmplitudeAngleAndSpread)
{
    const int n = 64;
    auto stripes = [&](int kx, int ky) {
        TBitmap b(n, n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                b.ScanLine(i)[j * 3] =
                    (uint8_t)std::nearbyint(128 + 100 * std::cos(2 * std::numbers::pi * (kx * j + ky * i) / n));
        return b;
    };
    TBitmap dst(n, n);
    double sum, angle, spread;
    struct C {
        int kx, ky;
        double angle;
    };
    for (const C &c : {C{8, 0, 0}, C{0, 8, 90}, C{8, 8, 135}, C{8, -8, 45}}) {
        FFTAmplitude(stripes(c.kx, c.ky), dst, n, sum, angle, spread, 4, 0);
        EXPECT_NEAR(angle, c.angle, 1e-9) << c.kx << "," << c.ky;
        EXPECT_LT(spread, 1.0);
        EXPECT_NEAR(sum, 100, 1.0); // two components of 50 each, plus rounding noise
    }
    TBitmap flat(n, n);
    flat.Image().fill(QColor(200, 200, 200));
    FFTAmplitude(flat, dst, n, sum, angle, spread, 4, 0);
    EXPECT_NEAR(sum, 0, 1e-9);
    // The redraw gives the same figures from the kept spectrum.
    FFTAmplitude(stripes(0, 8), dst, n, sum, angle, spread, 4, 0);
    double angle2, spread2;
    // The redraw reads only FFTBuffer, and with a last argument of 8 instead of 4 it still gives
    // the same sum and angle.
    EXPECT_DOUBLE_EQ(DrawFFTAmplitude(dst, FFTBuffer, n, angle2, spread2, 8), sum);
    EXPECT_DOUBLE_EQ(angle2, angle);
}

// Stripes at 2 and 178 degrees lie 4 degrees apart across the fold at 180:
// of two equal components, the weaker deviates 4 degrees from the stronger,
// so the spread is half that (read as 176 degrees apart it was near 88). The
// spectrum holds the two stripes' components and nothing else.
TEST(FFTAmplitude, SpreadFoldsOrientationsAt180Degrees)
{
    const int n = 64;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            FFTBuffer[i][j] = TFFTComplex{0, 0};
    // (u, v) = (29, -1) and (29, 1) with their mirrors: 1.97 and 178.03 degrees.
    for (const auto &[v, u] : {std::pair{1, 29}, {n - 1, n - 29}, {n - 1, 29}, {1, n - 29}})
        FFTBuffer[v][u] = TFFTComplex{30, 0};
    TBitmap dst(n, n);
    double angle, spread;
    DrawFFTAmplitude(dst, FFTBuffer, n, angle, spread, 4);
    const double apart = 2 * std::atan(1.0 / 29) * 180 / std::numbers::pi; // 3.95 degrees
    // The reported angle may lie near 0 or near 180, so the test measures its distance from the
    // fold.
    EXPECT_NEAR(std::min(angle, 180 - angle), apart / 2, 1e-9);
    EXPECT_NEAR(spread, apart / 2, 1e-9);
}

} // namespace
