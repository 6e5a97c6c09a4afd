// The fast FFT band filter beside a plain transform on the capture
// pipeline's full 1024 x 1024 window: the output image agrees within one grey
// level with a plain radix-2 transform (half-angle twiddle recurrence,
// extended-precision buffer), and the filter that leaves out the lines the
// ring zeroes and pairs real lines ends where the full building blocks end.
#include "FrameDefs.h"
#include "cpu_levels.h"
#include "MyFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr int N = 1024;

// The 40 px halftone of the benchmarks, its top-left window.
TBitmap HalftoneWindow()
{
    return testsupport::MakeHalftone(N, N, kbench::HalftoneLayoutOf(40, kbench::StandardNoise(40)));
}

// ---- The plain transform ------------------------------------------------

void PlainFFT1D(bool forward, int M, double *re, double *im)
{
    const int n = 1 << M;
    for (int i = 0, j = 0; i < n - 1; ++i) {
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        int k = n / 2;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    double c1 = -1, c2 = 0;
    for (int l = 0, l2 = 1; l < M; ++l) {
        const int l1 = l2;
        l2 *= 2;
        double u1 = 1, u2 = 0;
        for (int j = 0; j < l1; ++j) {
            for (int p = j; p < n; p += l2) {
                const int q = p + l1;
                const double t1 = u1 * re[q] - u2 * im[q];
                const double t2 = u1 * im[q] + u2 * re[q];
                re[q] = re[p] - t1;
                im[q] = im[p] - t2;
                re[p] += t1;
                im[p] += t2;
            }
            const double z = u1 * c1 - u2 * c2;
            u2 = u1 * c2 + u2 * c1;
            u1 = z;
        }
        c2 = std::sqrt((1 - c1) / 2);
        if (forward)
            c2 = -c2;
        c1 = std::sqrt((1 + c1) / 2);
    }
    if (forward)
        for (int i = 0; i < n; ++i) {
            re[i] /= n;
            im[i] /= n;
        }
}

struct PlainBuffer {
    std::vector<long double> re = std::vector<long double>(size_t(N) * N), im = re;
    long double &Re(int i, int j) { return re[size_t(i) * N + size_t(j)]; }
    long double &Im(int i, int j) { return im[size_t(i) * N + size_t(j)]; }

    void Transform(bool forward)
    {
        std::vector<double> r(N), m(N);
        for (int pass = 0; pass < 2; ++pass)
            for (int line = 0; line < N; ++line) {
                auto at = [&](int k) -> std::pair<long double &, long double &> {
                    return pass == 0 ? std::pair<long double &, long double &>(Re(k, line), Im(k, line))
                                     : std::pair<long double &, long double &>(Re(line, k), Im(line, k));
                };
                for (int k = 0; k < N; ++k) {
                    r[size_t(k)] = double(at(k).first);
                    m[size_t(k)] = double(at(k).second);
                }
                PlainFFT1D(forward, 10, r.data(), m.data());
                for (int k = 0; k < N; ++k) {
                    at(k).first = r[size_t(k)];
                    at(k).second = m[size_t(k)];
                }
            }
    }
};

int Freq(int k) { return (k + N / 2) % N - N / 2; }

// Load, forward, keep the ring, inverse, stretch: the grey of each pixel.
std::vector<int> PlainBandFilter(const TBitmap &src, double inner, double outer, double limit)
{
    PlainBuffer b;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            b.Re(i, j) = src.ScanLine(i)[3 * j];
    b.Transform(true);
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            const double d2 = Freq(i) * Freq(i) + Freq(j) * Freq(j);
            const long double a2 = b.Re(i, j) * b.Re(i, j) + b.Im(i, j) * b.Im(i, j);
            if (!(inner * inner <= d2 && d2 <= outer * outer && (d2 <= 4 || a2 >= limit * limit)))
                b.Re(i, j) = b.Im(i, j) = 0;
        }
    b.Transform(false);
    long double lo = 1e7, hi = -1e7;
    for (long double v : b.re) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    const long double scale = hi > lo ? 255 / (hi - lo) : 1;
    std::vector<int> grey;
    for (long double v : b.re)
        grey.push_back(int(std::clamp<long double>(std::nearbyintl((v - lo) * scale), 0, 255)));
    return grey;
}

TEST(EquivalenceFFT, BandFilterOfTheFullWindowEqualsThePlainTransformWithinOneLevel)
{
    const TBitmap src = HalftoneWindow();
    TBitmap dst;
    FFTBandFilter(src, dst, 1024, 0, 200, 0, 0.0, true); // the capture pipeline's low pass
    const std::vector<int> plain = PlainBandFilter(src, 0, 200, 0);
    int worst = 0;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(dst.ScanLine(i)[3 * j + c] - plain[size_t(i) * N + size_t(j)]));
    EXPECT_LE(worst, 1);
}

// The band filter skips the line transforms whose lines the ring zeroes and
// uses that the picture is real (paired lines, mirrored halves); it must end
// where the full complex building blocks end, up to rounding. The values are
// grey levels (0..255) after some 20 butterfly stages each way, whose
// rounding stays near 1e-12; 1e-9 is far below anything a wrong line or a
// wrong mirror would leave (of the order of a grey level). The filtered
// picture is real, so its imaginary parts are 0; a grey may move by one
// level only where a value lies on a half.
TEST(EquivalenceFFT, BandFilterEndsAsTheFullBuildingBlocksUpToRounding)
{
    const TBitmap src = HalftoneWindow();
    struct Ring {
        int inner, outer;
        double limit;
    };
    for (const Ring r : {Ring{0, 200, 0.0}, Ring{5, 37, 0.25}, Ring{0, 0, 0.0}, Ring{3, -90, 0.0},
                         Ring{0, 511, 0.0}, Ring{0, 512, 0.0}, Ring{0, 2000, 0.1}}) {
        SCOPED_TRACE(testing::Message() << "ring " << r.inner << ".." << r.outer << " limit " << r.limit);
        TBitmap fast;
        FFTBandFilter(src, fast, 1024, r.inner, r.outer, 0, r.limit, true);
        std::vector<TFFTComplex> fastBuffer;
        for (int i = 0; i < N; ++i)
            fastBuffer.insert(fastBuffer.end(), FFTBuffer[i], FFTBuffer[i] + N);

        TBitmap full = src;
        BitmapToFFT(full, FFTBuffer, N, 0);
        FFT2D(FFTBuffer, N, 1);
        FFTKeepRing(FFTBuffer, N, r.inner, r.outer, r.limit);
        FFT2D(FFTBuffer, N, -1);
        FFTToBitmap(full, FFTBuffer, N);

        double worst = 0;
        int imaginary = 0;
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) {
                const TFFTComplex &a = fastBuffer[size_t(i) * N + size_t(j)], &b = FFTBuffer[i][j];
                worst = std::max(worst, std::fabs(a.re - b.re));
                imaginary += a.im != 0;
            }
        EXPECT_LT(worst, 1e-9);
        EXPECT_EQ(imaginary, 0);
        int worstGrey = 0;
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < 3 * N; ++x)
                worstGrey = std::max(worstGrey, std::abs(fast.ScanLine(y)[x] - full.ScanLine(y)[x]));
        EXPECT_LE(worstGrey, 1);
    }
}

// Small transforms take the same way: every size from 1 to 64 against the
// complex building blocks on a window of the halftone.
TEST(EquivalenceFFT, BandFilterOfSmallSizesEqualsTheBuildingBlocks)
{
    const TBitmap src = HalftoneWindow();
    for (const int n : {1, 2, 4, 8, 16, 32, 64}) {
        SCOPED_TRACE(testing::Message() << "n " << n);
        TBitmap fast;
        FFTBandFilter(src, fast, n, 1, n / 3, 0, 0.0, true);
        TBitmap full = src;
        BitmapToFFT(full, FFTBuffer, n, 0);
        FFT2D(FFTBuffer, n, 1);
        FFTKeepRing(FFTBuffer, n, 1, n / 3, 0.0);
        FFT2D(FFTBuffer, n, -1);
        FFTToBitmap(full, FFTBuffer, n);
        int worstGrey = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < 3 * n; ++x)
                worstGrey = std::max(worstGrey, std::abs(fast.ScanLine(y)[x] - full.ScanLine(y)[x]));
        EXPECT_LE(worstGrey, 1);
    }
}

// The stretch to grey at every level against the plain one, byte for byte:
// a spectrum-filtered window, and a buffer whose products land exactly on
// halves (ties go to the even grey), on 0 and 255, with sizes that leave a
// tail beside the sixteen-element steps.
struct FFTToBitmapLevels : testlevels::LevelTest {};

std::vector<uint8_t> Stretched(int n, bool plain)
{
    std::optional<cpu::ScopedLimit> limit;
    if (plain)
        limit.emplace(cpu::Level::Plain);
    TBitmap out(std::max(n, 1), std::max(n, 1));
    FFTToBitmap(out, FFTBuffer, n);
    std::vector<uint8_t> bytes;
    for (int y = 0; y < out.Height(); ++y)
        bytes.insert(bytes.end(), out.ScanLine(y), out.ScanLine(y) + 3 * out.Width());
    return bytes;
}

TEST_P(FFTToBitmapLevels, SameGreysAsThePlainStretch)
{
    // Range 0..510: every odd value stretches to a half (scale 0.5).
    for (const int n : {1, 2, 17, 33, 100, 1025}) {
        SCOPED_TRACE(testing::Message() << "n " << n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                FFTBuffer[i][j] = {double((i * 37 + j * 11) % 511) - 3.0, double(j)};
        EXPECT_TRUE(Stretched(n, false) == Stretched(n, true));
    }
    // All equal: scale 1, every grey 0.
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j)
            FFTBuffer[i][j] = {-2.5, 0};
    EXPECT_TRUE(Stretched(40, false) == Stretched(40, true));

    const TBitmap src = HalftoneWindow();
    TBitmap dst;
    FFTBandFilter(src, dst, 1024, 5, 37, 0, 0.25, true);
    EXPECT_TRUE(Stretched(N, false) == Stretched(N, true));
}

KAVR_AT_EVERY_LEVEL(FFTToBitmapLevels);

// The line transforms at every level leave the bits of the plain level: the
// spectrum after the forward transform and the filtered window after the
// band filter (a ring that skips lines, so short batches run too), and the
// band filter's picture, whose range is taken while the last pass stores.
struct FFTLineLevels : testlevels::LevelTest {};

struct After {
    std::vector<TFFTComplex> buffer;
    std::vector<uint8_t> picture;
};

After BufferAfter(const TBitmap &src, bool plain, bool filter)
{
    std::optional<cpu::ScopedLimit> limit;
    if (plain)
        limit.emplace(cpu::Level::Plain);
    After a;
    if (filter) {
        TBitmap dst;
        FFTBandFilter(src, dst, 1024, 5, 37, 0, 0.25, true);
        for (int y = 0; y < N; ++y)
            a.picture.insert(a.picture.end(), dst.ScanLine(y), dst.ScanLine(y) + 3 * N);
    } else {
        BitmapToFFT(src, FFTBuffer, N, 0);
        FFT2D(FFTBuffer, N, 1);
    }
    for (int i = 0; i < N; ++i)
        a.buffer.insert(a.buffer.end(), FFTBuffer[i], FFTBuffer[i] + N);
    return a;
}

TEST_P(FFTLineLevels, SameBitsAsThePlainLevel)
{
    const TBitmap src = HalftoneWindow();
    for (const bool filter : {false, true}) {
        SCOPED_TRACE(filter ? "band filter" : "forward transform");
        const After here = BufferAfter(src, false, filter), plain = BufferAfter(src, true, filter);
        int differing = 0;
        for (size_t k = 0; k < here.buffer.size(); ++k)
            differing += std::memcmp(&here.buffer[k], &plain.buffer[k], sizeof(TFFTComplex)) != 0;
        EXPECT_EQ(differing, 0);
        EXPECT_TRUE(here.picture == plain.picture);
    }
}

KAVR_AT_EVERY_LEVEL(FFTLineLevels);

} // namespace
