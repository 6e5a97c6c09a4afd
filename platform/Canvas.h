// TCanvas: drawing on a TBitmap with these conventions: colours packed with
// red in bits 0..7, MoveTo/LineTo leave out the end pixel, Rectangle and
// Ellipse leave out the right and bottom edge of their box, a pen mode can
// invert or combine the pixels it touches (an inverting line drawn twice
// restores them), TextOut fills its background unless the brush is clear,
// and nothing is smoothed.
// Lines and fills write the 24-bit rows directly; curves and text are
// rasterised by QPainter into a small 8-bit mask first (QPainter is slow on
// 24-bit images), then laid on the rows.
#pragma once
#include "Types.h"

#include <QString>
#include <climits>
#include <utility>
#include <vector>

class TBitmap;
class QImage;

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
// Font styles, combined with |.
constexpr unsigned fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

class TFont {
public:
    QString Name = QStringLiteral("Arial");
    TColor Color = clBlack;
    unsigned Style = 0;
    // Size in points (at 96 pixels per inch) and Height in pixels (negative:
    // the character height without the internal leading; positive: the cell
    // height); setting one sets the other.
    int Size() const;
    void SetSize(int points);
    int Height() const { return height_; }
    void SetHeight(int pixels) { height_ = pixels; }

private:
    int height_ = -11; // 8 points
};

struct TSize {
    int cx = 0;
    int cy = 0;
};

class TCanvas {
public:
    explicit TCanvas(TBitmap &bitmap) : bmp_(bitmap) {}

    TPen Pen;
    TBrush Brush;
    TFont Font;
    TPoint PenPos;

    void MoveTo(int X, int Y) { PenPos = TPoint{X, Y}; }
    // Thin lines draw only rows Top..Bottom-1 from now on (all rows again
    // with SetLineRows(0, INT_MAX)): a figure drawn once per band of rows
    // gives the pixels of the figure drawn whole.
    void SetLineRows(int Top, int Bottom);
    // From the pen position to (X, Y), without the end pixel; the pen moves there.
    void LineTo(int X, int Y);
    void Polyline(const std::vector<TPoint> &Points);
    // Each segment as MoveTo(first) and LineTo(second) would draw it; the
    // pen ends at the last segment's end. EightAtOnce walks eight thin solid
    // lines in one register: the caller vouches that the processor has AVX2.
    void Lines(const std::vector<std::pair<TPoint, TPoint>> &Segments, bool EightAtOnce = false);
    // Filled with the brush, outlined with the pen, closed.
    void Polygon(const std::vector<TPoint> &Points);
    // The box covers X1..X2-1, Y1..Y2-1: outlined with the pen, filled with the brush.
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void Rectangle(const TRect &R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
    void Ellipse(int X1, int Y1, int X2, int Y2);
    void Ellipse(const TRect &R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
    // The brush over Left..Right-1, Top..Bottom-1 (no pen).
    void FillRect(const TRect &R);
    // A one-pixel frame in the brush colour.
    void FrameRect(const TRect &R);

    // Text with its top-left at (X, Y); the box behind it is filled with the
    // brush unless the brush is clear. The pen moves to the end of the text.
    void TextOut(int X, int Y, const QString &Text);
    int TextWidth(const QString &Text) const;
    int TextHeight(const QString &Text) const;
    TSize TextExtent(const QString &Text) const { return TSize{TextWidth(Text), TextHeight(Text)}; }

    // Copies the bitmap with its top-left at (X, Y).
    void Draw(int X, int Y, const TBitmap &Graphic);
    // Scales the bitmap into Rect (right and bottom excluded), nearest pixel, no smoothing.
    void StretchDraw(const TRect &Rect, const TBitmap &Graphic);
    // Copies (scaling as needed) Source's SrcRect into Dest.
    void CopyRect(const TRect &Dest, TCanvas &Source, const TRect &SrcRect);

    // Pixels(x, y): reads the colour (-1 outside the bitmap) or, assigned, writes it.
    class PixelRef {
    public:
        PixelRef(TCanvas &c, int x, int y) : c_(c), x_(x), y_(y) {}
        operator TColor() const { return c_.GetPixel(x_, y_); }
        PixelRef &operator=(TColor colour)
        {
            c_.SetPixel(x_, y_, colour);
            return *this;
        }

    private:
        TCanvas &c_;
        int x_, y_;
    };
    PixelRef Pixels(int X, int Y) { return PixelRef(*this, X, Y); }
    TColor GetPixel(int X, int Y) const;
    void SetPixel(int X, int Y, TColor Colour);

    TBitmap &Bitmap() { return bmp_; }

private:
    void line(int x0, int y0, int x1, int y1);
    void applyMask(const QImage &mask, int x0, int y0, TColor colour, TPenMode mode);
    void fillBox(int l, int t, int r, int b, TColor colour, TPenMode mode); // r, b exclusive
    void brushBox(int l, int t, int r, int b);

    TBitmap &bmp_;
    int lineTop_ = 0, lineBottom_ = INT_MAX;
};
