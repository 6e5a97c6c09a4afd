// What the measuring pages' images show, worked out without the window: the
// zoom of a page picture, the logo band with its 100 µm scale bar, and the
// measuring marks that the mouse draws with an inverting pen (drawing one a
// second time at the same place erases it). TFrmMain's DrawImg, DrawImgLogo
// and marker methods hand their fields to these.
#pragma once
#include "Canvas.h"
#include "Graphics.h"

namespace display {

// The logo band: 132 x 14 pixels.
constexpr int LogoWidth = 132, LogoHeight = 14;
TBitmap MakeLogoPicture();

// 100 µm in pixels on a 2-D page at zoom 0..2 (the zoom doubles per step).
int ScaleBarLength(double pixelPerInch, int zoom);
// 100 µm in pixels on the Dot Shape page, enlarged 1, 2 or 3 times by zoom 0, 1, 2.
int ScaleBar3DLength(double pixelPerInch3D, int zoom);
// The area of a 1280 x 1024 image that a 2-D page shows at this zoom.
TRect ZoomSource(int zoom);
// Side of the square Dot Shape picture at this zoom: 1000, 2000, 3000.
int DotShapeSize(int zoom);

// What the drawing needs of the window.
struct TDisplayScale {
    double PixelPerInch = 0;   // the 2-D image
    double PixelPerInch3D = 0; // the Dot Shape image
    double XYRatio = 1;        // y / x pixel aspect
    int Zoom = 0;              // zoom of the active page
};

// Draws abmp onto the picture of 2-D page Page (0, 1, 3..6) at the scale's
// zoom, with the logo and the scale bar. qvdSize is the size the QVD page's
// white background covers.
void DrawPage2D(TBitmap &picture, const TBitmap &abmp, int Page, const TDisplayScale &scale, const TBitmap &logo,
                int qvdWidth, int qvdHeight);
// The logo, the scale bar and its caption of 2-D page Page, drawn with every
// coordinate less origin (the canvas's pixel (0, 0) is the picture's origin).
void DrawPageMarks(TCanvas &c, int Page, const TDisplayScale &scale, const TBitmap &logo, TPoint origin);
// What DrawPage2D makes of a picture that abmp covers whole, unzoomed, as
// abmp's pixels and a corner that differs: corner gets the bottom-right
// part of the picture from at on, and its canvas the pens, brush and font
// the picture's would have. False where the page draws more than the
// marks (zoomed, the QVD page's background, a fixed-size page of another size).
bool PageCorner(const TBitmap &abmp, int Page, const TDisplayScale &scale, const TBitmap &logo, TBitmap &corner,
                TPoint &at);
// Draws abmp onto the Dot Shape picture, sized by the zoom, with the logo band.
void DrawPageDotShape(TBitmap &picture, const TBitmap &abmp, const TDisplayScale &scale, const TBitmap &logo);
// The logo at (llx, lly) with the Dot Shape scale bar and its caption above it.
void DrawLogoBand(TCanvas &c, int llx, int lly, const TBitmap &logo, const TDisplayScale &scale);

// One row of a 24-bit picture (blue, green, red bytes) in the screen's
// format: 0xFFRRGGBB words, n pixels.
void ToScreenRow(const uint8_t *bgr, uint32_t *out, int n);

// The anchors of the current mouse measurement; a coordinate of 0 or less is unset.
struct TMarkAnchors {
    TPoint StartPos{0, 0};
    TPoint EndPos{0, 0};
};

// The four marks. Each does nothing at X <= 0 or Y <= 0, draws with the
// inverting pen and a clear brush, and leaves the pen mode at copy.
// Rubber line from the start anchor and, with Kreis, the 250 µm target mark.
void DrawMark(TCanvas &c, const TMarkAnchors &a, const TDisplayScale &s, int X, int Y, bool Kreis);
// The percentage circle of the given radius (image pixels at zoom 0).
void DrawPercMark(TCanvas &c, const TDisplayScale &s, double radius, int X, int Y);
// The angle ruler of the 3-D image with its 10 µm divisions and the outline a
// circle of the measured radius has in the 3-D view.
void DrawRuler(TCanvas &c, const TMarkAnchors &a, const TDisplayScale &s, int X, int Y, bool Ruler);
// The base line of the undercut measurement and its parallel through the mouse.
void DrawUnderCutRuler(TCanvas &c, const TMarkAnchors &a, int X, int Y);

} // namespace display
