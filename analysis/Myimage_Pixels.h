// Small building blocks shared by the pixel library's units: argument checks
// that keep every read inside the bitmaps, row-pointer tables and byte
// rounding. Internal to the Myimage_*.cpp files.
#pragma once
#include "Graphics.h"
#include "Runtime.h"
#include "SysUtils.h"
#include "Types.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace myimage {

// The error every violated precondition of the library raises (ERangeError,
// "Range check error"): it ends the operation before anything is written,
// naming the check that failed and where.
[[noreturn]] inline void RangeError(const char *check, const char *function = __builtin_FUNCTION(),
                                    const char *file = __builtin_FILE(), int line = __builtin_LINE())
{
    throw ERangeError::Failed(check, function, file, line);
}

// Channel arguments that name one byte of a pixel.
inline void RequireChannel(int channel, const char *function = __builtin_FUNCTION(),
                           const char *file = __builtin_FILE(), int line = __builtin_LINE())
{
    if (channel < 0 || channel > 2)
        RangeError("channel in 0..2", function, file, line);
}

// Source must cover the area an operation reads (the loop bounds come from Dest).
inline void RequireCovers(const TBitmap &source, int width, int height, const char *function = __builtin_FUNCTION(),
                          const char *file = __builtin_FILE(), int line = __builtin_LINE())
{
    if (source.Width() < width || source.Height() < height)
        RangeError("the source covers the area read", function, file, line);
}

// Row pointers of a whole bitmap, fetched once per call.
inline std::vector<uint8_t *> Rows(TBitmap &bmp)
{
    std::vector<uint8_t *> rows(static_cast<size_t>(bmp.Height()));
    for (int y = 0; y < bmp.Height(); ++y)
        rows[static_cast<size_t>(y)] = bmp.ScanLine(y);
    return rows;
}
inline std::vector<const uint8_t *> Rows(const TBitmap &bmp)
{
    std::vector<const uint8_t *> rows(static_cast<size_t>(bmp.Height()));
    for (int y = 0; y < bmp.Height(); ++y)
        rows[static_cast<size_t>(y)] = bmp.ScanLine(y);
    return rows;
}

// Rounding to nearest with ties to even, in the default rounding mode. rint
// gives the same value as nearbyint without saving and restoring the
// floating-point environment on every call, which per-pixel loops cannot
// afford. For values well inside the 64-bit range.
inline int64_t RoundL(long double v) { return std::llrintl(v); }
inline int RoundInt(long double v) { return static_cast<int>(std::llrintl(v)); }

// Rounded to nearest (ties to even), then clamped to 0..255; no number at
// all (NaN) gives 0.
inline uint8_t ByteOf(long double v)
{
    if (!(v > 0))
        return 0;
    if (v >= 255)
        return 255;
    // Adding 2^63 leaves no fraction bits in the 64-bit mantissa, so the sum
    // is v rounded to nearest with ties to even; the integral value then
    // converts exactly.
    const long double r = (v + 0x1p63L) - 0x1p63L;
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(r)));
}
inline uint8_t ByteOf(double v) { return ByteOf(static_cast<long double>(v)); }
inline uint8_t ByteOf(int v) { return plat::ClampByte(v); }

inline void PutGray(uint8_t *p, uint8_t g) { p[0] = p[1] = p[2] = g; }

// A colour as the library takes it (blue in bits 0..7) written into a pixel.
inline void PutPixelColour(uint8_t *p, int colour)
{
    p[0] = uint8_t(colour & 0xFF);
    p[1] = uint8_t((colour >> 8) & 0xFF);
    p[2] = uint8_t((colour >> 16) & 0xFF);
}

// Makes Dest a copy of Source (size and pixels) unless they are one bitmap.
inline void CopyInto(const TBitmap &source, TBitmap &dest)
{
    if (&source != &dest)
        dest.Assign(source);
}

} // namespace myimage

#include "Myimage_Filters.h"

namespace myimage {

// Products kernel entry x byte for every entry and byte value. A double
// times a byte needs at most 61 bits, so each product is exact in extended
// precision and a table look-up gives the very value the multiplication
// would; the sums below then add them in the kernel's order.
template <size_t N>
struct TapTable {
    long double p[N][256];
    explicit TapTable(const std::array<double, N> &kernel)
    {
        for (size_t i = 0; i < N; ++i)
            for (int v = 0; v < 256; ++v)
                p[i][v] = static_cast<long double>(kernel[i]) * v;
    }
};
using TapTable3 = TapTable<9>;

// Kernel sum over the bytes at offsets l, c, r of the rows up, mid and dn,
// row by row from the top, in extended precision; clamped and rounded.
inline uint8_t Conv3(const TapTable3 &k, const uint8_t *up, const uint8_t *mid, const uint8_t *dn, size_t l, size_t c,
                     size_t r)
{
    long double s = k.p[0][up[l]];
    s += k.p[1][up[c]];
    s += k.p[2][up[r]];
    s += k.p[3][mid[l]];
    s += k.p[4][mid[c]];
    s += k.p[5][mid[r]];
    s += k.p[6][dn[l]];
    s += k.p[7][dn[c]];
    s += k.p[8][dn[r]];
    return ByteOf(s);
}

// A kernel callable k(up, mid, dn, l, c, r) over byte 0 of the taps
// (x + step dx, y + step dy); up, mid and dn are the rows y - step, y and
// y + step.
template <class K>
inline uint8_t Gray3x3(const K &k, const uint8_t *up, const uint8_t *mid, const uint8_t *dn, int x, int step)
{
    return k(up, mid, dn, size_t(3 * (x - step)), size_t(3 * x), size_t(3 * (x + step)));
}

// Integer form of a 3 x 3 kernel. Each entry is an integer multiple of
// q = 2^-shift. When no partial sum, taken in the kernel's order, can reach
// 2^64 q in magnitude, every extended-precision partial sum (64-bit
// mantissa) is exact, so the extended sum equals the integer sum: the kernel
// then runs in integers with the same bytes as a result. Acc is the
// accumulator: 64 bits where every possible sum fits them (smoothing, mean,
// sharpening), else 128 bits (soft sharpening). Kernels whose extended sums
// can round keep the extended-precision sum.
template <class Acc>
class ExactKernel3 {
public:
    explicit ExactKernel3(const TKernel3 &kernel)
    {
        int low[9];
        int64_t mant[9];
        int lowest = 0;
        for (int i = 0; i < 9; ++i) {
            const double k = kernel[size_t(i)];
            if (!std::isfinite(k))
                return;
            int e = 0;
            const double f = std::frexp(k, &e); // k = f 2^e, |f| in [0.5, 1)
            int64_t m = int64_t(std::ldexp(f, 53));
            low[i] = e - 53;
            if (m == 0) {
                mant[i] = 0;
                low[i] = 0;
                continue;
            }
            while ((m & 1) == 0) {
                m /= 2;
                ++low[i];
            }
            mant[i] = m;
            lowest = std::min(lowest, low[i]);
        }
        shift_ = -lowest;
        if (shift_ > 63)
            return;
        const __int128 limit = static_cast<__int128>(1) << 64;
        __int128 lo = 0, hi = 0;
        __int128 m[9];
        for (int i = 0; i < 9; ++i) {
            if (low[i] + shift_ > 62)
                return;
            m[i] = static_cast<__int128>(mant[i]) << (low[i] + shift_);
            (m[i] < 0 ? lo : hi) += m[i] * 255;
            if (-lo >= limit || hi >= limit)
                return; // a partial sum could round in extended precision
        }
        if constexpr (sizeof(Acc) == 8) {
            // Read back unsigned when no entry is negative, else signed.
            const __int128 signedLimit = static_cast<__int128>(1) << 63;
            if (lo < 0 && (-lo > signedLimit || hi >= signedLimit))
                return;
        }
        for (int i = 0; i < 9; ++i)
            for (int v = 0; v < 256; ++v)
                t_[i][v] = static_cast<Acc>(m[i] * v);
        signed_ = lo < 0;
        exact_ = true;
    }

    bool Exact() const { return exact_; }

    uint8_t operator()(const uint8_t *up, const uint8_t *mid, const uint8_t *dn, size_t l, size_t c, size_t r) const
    {
        // Sums wrap modulo the accumulator's width; every possible sum fits the reading.
        const Acc acc = t_[0][up[l]] + t_[1][up[c]] + t_[2][up[r]] + t_[3][mid[l]] + t_[4][mid[c]] + t_[5][mid[r]] +
                        t_[6][dn[l]] + t_[7][dn[c]] + t_[8][dn[r]];
        using Signed = std::conditional_t<sizeof(Acc) == 8, int64_t, __int128>;
        if (signed_ ? static_cast<Signed>(acc) <= 0 : acc == 0)
            return 0;
        Acc q = acc >> shift_;
        if (shift_ > 0) {
            const Acc rem = acc & ((Acc(1) << shift_) - 1), half = Acc(1) << (shift_ - 1);
            if (rem > half || (rem == half && (q & 1)))
                ++q;
        }
        return q >= 255 ? 255 : static_cast<uint8_t>(q);
    }

private:
    bool exact_ = false;
    bool signed_ = false;
    int shift_ = 0;
    Acc t_[9][256] = {};
};

// Hands `run` the kernel as a callable (up, mid, dn, l, c, r) -> byte: in
// integers where that is exact, else in extended precision.
template <class Run>
void WithKernel(const TKernel3 &kernel, Run run)
{
    const auto exact = std::make_unique<ExactKernel3<uint64_t>>(kernel);
    if (exact->Exact()) {
        run(*exact);
        return;
    }
    const auto wide = std::make_unique<ExactKernel3<unsigned __int128>>(kernel);
    if (wide->Exact()) {
        run(*wide);
        return;
    }
    const auto k = std::make_unique<TapTable3>(kernel);
    run([&](const uint8_t *u, const uint8_t *m, const uint8_t *d, size_t l, size_t c, size_t r) {
        return Conv3(*k, u, m, d, l, c, r);
    });
}

} // namespace myimage
