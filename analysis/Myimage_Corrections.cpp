// Capture corrections and edge views.
#include "Myimage_Corrections.h"
#include "Myimage_Hist.h"
#include "Runtime.h"
#include "SysUtils.h"
#include <algorithm>
#include <cmath>

namespace {

using LD = long double;

// Rows are selected by Level (0..2), columns by the byte Index written; the target is the white
// reference at row 255 times this gain.
constexpr double FlatFieldGain[3][3] = {{1.7, 1.35, 1.35}, {1.8, 1.6, 1.4}, {2.1, 1.8, 1.65}};
// Indexed by Channel; the row factor g * y / H + 0.9 runs from 0.9 at the top towards 0.9 + g at
// the bottom. Example: green, g = 0.5, H = 100, y = 50 gives 1.15.
constexpr double ElastomerRowGain[4] = {0.8, 0.5, 0.8, 0.0};

// The sources must cover the destination (a smaller one is a range error,
// as a row or byte index beyond it would be).
void RequireCovers(const TBitmap &source, const TBitmap &dest)
{
    if (source.Width() < dest.Width() || source.Height() < dest.Height())
        throw ERangeError::Failed("the source covers the destination");
}

void RequireByteIndex(int i)
{
    if (i < 0 || i > 2)
        throw ERangeError::Failed("byte index in 0..2");
}

void PaintDot(TBitmap &Bitmap, PDot Dot, const TWordMap &Labels, uint8_t Red, uint8_t Green, uint8_t Blue,
              bool markEdges)
{
    if (!Dot)
        return;
    const TRect r = Dot->Outrect;
    // Only the dot's outer rectangle is scanned, clipped to the bitmap and to the label map, which
    // is indexed [x][y].
    const int x0 = std::max(r.Left, 0), x1 = std::min({r.Right, Bitmap.Width() - 1, WordMapWidth - 1});
    const int y0 = std::max(r.Top, 0), y1 = std::min({r.Bottom, Bitmap.Height() - 1, WordMapHeight - 1});
    for (int y = y0; y <= y1; ++y) {
        uint8_t *row = Bitmap.ScanLine(y);
        for (int x = x0; x <= x1; ++x) {
            const uint16_t w = Labels[x][y];
            // Only the ID bits are compared, so a pixel of the dot matches whatever edge flags it
            // carries.
            if ((w & LabelIDMask) != Dot->ID)
                continue;
            uint8_t *p = row + 3 * x;
            p[0] = Blue;
            p[1] = Green;
            p[2] = Red;
            if (!markEdges || !(w & LabelEdgeMask))
                continue;
            p[0] = w >= LabelEdgeMask ? 255 : 0; // both flags magenta, one flag red
            p[1] = 0;
            p[2] = 255;
        }
    }
}

} // namespace

void CombineExposures(const TBitmap &A, const TBitmap &B, const TBitmap &C, TBitmap &Dest)
{
    // B and C must cover A; Dest takes A's size and content before its pixels are overwritten.
    RequireCovers(B, A);
    RequireCovers(C, A);
    Dest.Assign(A);
    for (int y = 0; y < Dest.Height(); ++y) {
        uint8_t *d = Dest.ScanLine(y);
        const uint8_t *a = A.ScanLine(y), *b = B.ScanLine(y), *c = C.ScanLine(y);
        for (int x = 0; x < Dest.Width(); ++x) {
            // Only byte 0, the grey level, of each exposure is used. The product reaches at most
            // 255 cubed, and equal levels give themselves back: 64 in all three gives 64.
            const LD p = static_cast<LD>(c[3 * x]) * b[3 * x] * a[3 * x];
            const uint8_t v = plat::ClampByte(std::cbrt(p));
            d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = v;
        }
    }
}

void FlatFieldCorrect(const TBitmap &Source, TBitmap &Dest, const TBitmap &White, int Pos, int Index, int Kind,
                      int Level)
{
    RequireByteIndex(Pos);
    RequireByteIndex(Index);
    RequireCovers(Source, Dest);
    RequireCovers(White, Dest);
    LD target = 255;
    // A Level of 255 or more keeps the target at 255; below that only 0..2 are accepted, with a
    // white table of at least 256 rows.
    if (Level < 255) {
        if (Level < 0 || Level > 2 || White.Height() <= 255)
            throw ERangeError::Failed("Level in 0..2 and a white table of 256 rows");
        target = White.ScanLine(255)[Pos] * static_cast<LD>(FlatFieldGain[Level][Index]);
    }
    for (int y = 0; y < Dest.Height(); ++y) {
        uint8_t *d = Dest.ScanLine(y);
        const uint8_t *s = Source.ScanLine(y), *w = White.ScanLine(y);
        for (int x = 0; x < Dest.Width(); ++x) {
            const int e = s[3 * x + Pos], f = w[3 * x + Pos];
            // A white byte of 0 keeps the source byte rather than dividing by zero. Example:
            // target 255, e = 100, f = 200 gives half of 255.
            const uint8_t v = f == 0 ? static_cast<uint8_t>(e) : plat::ClampByte(target * e / f);
            uint8_t *p = d + 3 * x;
            p[Index] = v;
            if (Kind == 1)
                p[(Index + 1) % 3] = p[(Index + 2) % 3] = 255;
            else if (Kind == 2)
                p[(Index + 1) % 3] = p[(Index + 2) % 3] = v;
        }
    }
}

int ElastomerCorrect(const TBitmap &Source, TBitmap &Dest, int Channel, int OutChannel, int Offset, uint8_t &MaxOut,
                     uint8_t &MinOut, int &Contrast)
{
    RequireByteIndex(Channel);
    RequireCovers(Source, Dest);
    MaxOut = 0;
    MinOut = 255;
    int darkFraction = 0;
    const int M = AdaptiveThreshold(Source, 70, 170, Channel, Contrast, darkFraction, false, false, 256);
    // A positive offset is made relative to the mean threshold M; zero or negative offsets are
    // used as given.
    if (Offset > 0)
        Offset -= M;
    const int H = Dest.Height();
    const double g = ElastomerRowGain[Channel];
    for (int y = 0; y < H; ++y) {
        const uint8_t *s = Source.ScanLine(y);
        uint8_t *d = Dest.ScanLine(y);
        for (int x = 0; x < Dest.Width(); ++x) {
            int v = s[3 * x + Channel];
            v = plat::RoundInt((static_cast<LD>(g) * y / H + 0.9L) * v) - 20;
            // Pixels outside the threshold map are compared with 0.
            const int t = x < WordMapWidth && y < WordMapHeight ? ThresholdMap[x][y] : 0;
            v = M - t + v + Offset;
            LD density = v / 256.0L;
            // The floor keeps the logarithm finite: 1e-7 gives -log10 = 7, times 255 well above
            // 255, so clamped to 255. v = 256 gives 0, v = 128 gives about 77.
            if (density < 1e-6L)
                density = 1e-7L;
            const uint8_t out = plat::ClampByte(-std::log10(density) * 255);
            // An OutChannel outside 0..2 writes the density as grey into all three bytes.
            if (OutChannel < 3 && OutChannel >= 0)
                d[3 * x + OutChannel] = out;
            else
                d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = out;
            MaxOut = std::max(MaxOut, out);
            MinOut = std::min(MinOut, out);
        }
    }
    return M + Offset;
}

void ShowEdgeFlags(const TBitmap &Source, TBitmap &Dest, const TWordMap &Labels)
{
    Dest.Assign(Source);
    // Only pixels inside the label map can be flagged; the rest of Dest stays a plain copy of
    // Source.
    const int W = std::min(Dest.Width(), WordMapWidth), H = std::min(Dest.Height(), WordMapHeight);
    for (int y = 0; y < H; ++y) {
        uint8_t *row = Dest.ScanLine(y);
        for (int x = 0; x < W; ++x) {
            const uint16_t w = Labels[x][y];
            if (!(w & LabelEdgeMask))
                continue;
            uint8_t *p = row + 3 * x;
            // Cleared to black first, so red (byte 2) and green (byte 1) combine to yellow when
            // both flags are set.
            p[0] = p[1] = p[2] = 0;
            if (w & LabelDarkEdge)
                p[2] = 255;
            if (w & LabelBrightEdge)
                p[1] = 255;
        }
    }
}

void PaintDotPixels(TBitmap &Bitmap, PDot Dot, const TWordMap &Labels, uint8_t Red, uint8_t Green, uint8_t Blue)
{
    PaintDot(Bitmap, Dot, Labels, Red, Green, Blue, false);
}

void PaintDotWithEdges(TBitmap &Bitmap, PDot Dot, const TWordMap &Labels, uint8_t Red, uint8_t Green, uint8_t Blue)
{
    PaintDot(Bitmap, Dot, Labels, Red, Green, Blue, true);
}
