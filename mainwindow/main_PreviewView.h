// What the live picture decides and draws without its widgets: the frame
// counter's rules (which frame polls the flap, which frames are drawn), the
// view geometry of the pages, the QR aim frame, the motion icon, the Dot
// Shape views, the calibration view's windows and texts, and the wrap-safe
// millisecond arithmetic of the waits. The main window's live picture
// (main_Preview*.cpp) drives these; tests and the benchmark reach them
// without the window.
#pragma once
#include <QVector>
#include "Graphics.h"
#include "Types.h"

#include <QChar>
#include <QImage>
#include <QString>

#include <cstdint>

class TMotionDetect_bmp;

namespace live {

// ---- frame counter ----

// The flap is polled on every 7th live frame on the Dot Shape page, on every
// 32nd elsewhere.
constexpr int DotShapeCycle = 7;
constexpr int OtherPagesCycle = 32;

enum class FrameStep {
    PollFlap, // counter 0: query the flap, draw nothing
    Skip,     // counter 1: draw nothing
    Draw,     // counter 2 and above
};
int NextPreviewCounter(int counter, bool dotShapePage);
FrameStep StepOf(int counter);

// ---- view geometry ----

struct TViewSize {
    int w = 0, h = 0;
};
// A fitted page view: w = min(page control width - 20, 1280), h = w x 1024 / 1280 (at most 1024).
TViewSize FittedView(int pageControlWidth);
// A view of the given width with the frame's proportions (QVD and Hole pages).
TViewSize ProportionalView(int width, int frameW, int frameH);
// The frame's centre shown by zoom Z (1280 div 2Z x 1024 div 2Z around (640, 512)).
TRect ZoomSource(int Z);

// ---- QR aim frame ----

struct TAimFrame {
    int cx = 0, cy = 0, s = 0; // the square (cx - s, cy - s)..(cx + s, cy + s)
};
TAimFrame AimDefaultWindow(double pixelPerInch);
TAimFrame AimZoomed(double pixelPerInch, int Z);
TAimFrame AimFitted(double pixelPerInch, TViewSize view);
// Red square 3 pixels wide with "QRCODE" in its top-left corner.
void DrawAimFrame(TBitmap &picture, const TAimFrame &a);

// ---- motion icon ----

// The four verdict pictures (0 none, 1 within, 2 at the tolerance, 3
// outside), each 30 x 30 with its sign in the centre 20 x 20.
const QVector<TBitmap> &VerdictIcons();
// The warning the live picture shows while the sample moves: verdict icon 2.
const TBitmap &MotionIcon();
// Draws the icon at x 10 and y = scroll position + 10.
void DrawMotionIcon(TBitmap &picture, int scrollY);
// Feeds a frame to the detector when the check is on (the first frame after
// a start becomes its reference); with the check off, motion is cleared.
void MotionCheck(TMotionDetect_bmp &motion, bool checked, bool &initMotion, TBitmap &frame);
// Milliseconds of the 32-bit tick counter made monotonic over its wraps (the
// motion detector's hold time runs on it).
class TTickExtender {
public:
    int64_t operator()(uint32_t now);

private:
    bool started_ = false;
    uint32_t last_ = 0;
    int64_t total_ = 0;
};

// ---- the frame into a page picture ----

enum class TLivePage { Transmission, ReflectionOr4Color, Morvane, QVD, Hole };

struct TLiveFrameView {
    int Zoom = 0;               // zoomon
    bool DefaultWindow = false; // 1:1 instead of fitted
    TViewSize View;             // the fitted (or proportional) size
    bool AimFrame = false;      // a QR read is armed
    double PixelPerInch = 0;
    bool ShowMotion = false; // the detector reports motion
    int ScrollY = 0;         // vertical scroll position of the page's scroll box
};

// Draws one live frame into the page's picture as the page shows it.
void FrameIntoPicture(TLivePage page, const TBitmap &frame, TBitmap &picture, const TLiveFrameView &v);
// The region of the picture (from its top-left corner) that FrameIntoPicture
// has just covered with the frame: the fitted view, the zoomed 1280 x 1024, or
// the frame 1:1 in the default window size. The rest of the picture still
// holds an earlier picture and is not the live frame.
TViewSize LiveArea(TLivePage page, const TLiveFrameView &v, const TBitmap &frame, const TBitmap &picture);
// The picture in the format the screen takes (32-bit RGB); display is reused.
void ToDisplay(const TBitmap &picture, QImage &display);
// Only the picture's top-left area (clipped to the picture).
void ToDisplay(const TBitmap &picture, QImage &display, TViewSize area);

// ---- Dot Shape ----

// Top view while the flap is at the top and an undercut band or its calibration is set.
bool DotShapeTopView(int ucFrameX, bool ucCal, QChar klappe);
// The frame's x 140..1139, y 0..999 turned by 180 degrees into dest's
// 1000 x 1000 (dest(x, y) = frame(1139 - x, 999 - y)); what lies outside a
// smaller frame is black.
void TurnTopView(const TBitmap &frame, TBitmap &dest);
// The red guides of the top view: the centre line, the undercut band with
// its mark (unless noMark).
void DrawTopViewGuides(TBitmap &picture, TPoint ucFrame, bool noMark);
// The 3-D preview square taken from the frame: the columns X0.. and rows
// Y0 + 1.. of a Count square, clipped to the frame so a smaller camera mode
// or a large offset draws what lies inside the frame.
struct TSquare {
    int X0 = 0, Y0 = 0, Count = 0;
    bool Clipped = false;
};
TSquare ClipPreviewSquare(int frameW, int frameH, int X0, int Y0, int Count, bool inverted);
// Transposes the clipped square of the frame into the preview (inverted
// when asked); a clipped square leaves the rest of the preview black.
void PreviewSquare(const TBitmap &frame, TBitmap &prev, int X0, int Y0, int Count, bool inverted);

// ---- calibration view ----

// The 3-D window of LED modes 2 and 10.
TRect CalibSquareRect(bool fullSize, int offset3D);
// The brightness window of LED modes 3..10 (false for the others).
bool CalibBrightnessRect(int mode, int frameW, int frameH, TRect &r);
QString CalibBrightnessCaption(int mode, int brightness);
TRect CalibSharpnessMark(bool fullSize);
TRect CalibSharpnessWindow(int frameW, int frameH);
// "Sh: " + the value + "  :  " + the mean of the 20 kept values (always / 20).
QString SharpnessCaption(double value, const double history[20]);

// ---- waits ----

// True once timeoutMs have passed since start on the wrapping tick counter.
inline bool TimeUp(uint32_t start, uint32_t now, uint32_t timeoutMs) { return uint32_t(now - start) >= timeoutMs; }

} // namespace live
