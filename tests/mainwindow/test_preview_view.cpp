// The live picture's rules without the window: the frame counter, the view
// geometry, the QR aim frame, the Dot Shape views, the clipped 3-D preview
// square, the calibration view's windows and texts, and the wrap-safe waits.
#include "main_PreviewView.h"

#include "Canvas.h"
#include "ImageBuilders.h"
#include "motiondetect.h"

#include <gtest/gtest.h>

using namespace live;

namespace {

// Each pixel is three bytes in blue, green, red order: blue = x, green = y and red = x ^ y, each
// truncated to a byte. Pixels 256 apart in both x and y therefore share a colour.
TBitmap Gradient(int w, int h)
{
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y) {
        uint8_t *r = b.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            r[3 * x] = uint8_t(x);
            r[3 * x + 1] = uint8_t(y);
            r[3 * x + 2] = uint8_t(x ^ y);
        }
    }
    return b;
}

bool SamePixel(const TBitmap &a, int ax, int ay, const TBitmap &b, int bx, int by)
{
    // This assumes 24-bit rows with 3 bytes per pixel. All three bytes must match.
    const uint8_t *p = a.ScanLine(ay) + 3 * ax, *q = b.ScanLine(by) + 3 * bx;
    return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
}

TColor PixelAt(const TBitmap &b, int x, int y)
{
    const uint8_t *p = b.ScanLine(y) + 3 * x;
    // The bytes are reversed into RGB so the result compares directly with clRed, clBlack and the
    // other colour constants.
    return RGB(p[2], p[1], p[0]);
}

} // namespace

TEST(LiveCounter, FlapPollEveryCycleFirstTwoFramesDrawNothing)
{
    struct Case {
        bool dotShape;
        int cycle;
    };
    // Dot Shape cycles every 7 frames and the other pages every 32. For cycle 7: frame 1 skips,
    // frames 2–6 draw, frame 7 polls, frame 8 skips, frames 9–13 draw and frame 14 polls. That
    // gives 2 polls and 2 × (7 − 2) = 10 draws.
    for (const Case c : {Case{false, 32}, Case{true, 7}}) {
        int counter = 0, polls = 0, draws = 0, firstDraw = -1;
        for (int frame = 1; frame <= 2 * c.cycle; ++frame) {
            counter = NextPreviewCounter(counter, c.dotShape);
            switch (StepOf(counter)) {
            case FrameStep::PollFlap:
                ++polls;
                EXPECT_EQ(frame % c.cycle, 0) << frame;
                break;
            case FrameStep::Skip:
                EXPECT_EQ(frame % c.cycle, 1) << frame;
                break;
            case FrameStep::Draw:
                ++draws;
                if (firstDraw < 0)
                    firstDraw = frame;
                break;
            }
        }
        EXPECT_EQ(firstDraw, 2);
        EXPECT_EQ(polls, 2);
        EXPECT_EQ(draws, 2 * (c.cycle - 2));
    }
}

TEST(LiveGeometry, ViewsZoomAndAimFrames)
{
    // The view loses a 20-pixel margin and keeps the 1280 x 1024 shape. For 1020 that is 1000 wide
    // and 1000 * 1024 / 1280 = 800 high. For 1300, 1280 x 1024 is expected.
    EXPECT_EQ(FittedView(1300).w, 1280);
    EXPECT_EQ(FittedView(1300).h, 1024);
    EXPECT_EQ(FittedView(1020).w, 1000);
    EXPECT_EQ(FittedView(1020).h, 800);
    EXPECT_EQ(FittedView(10).w, 0); // narrower than the margin: nothing
    EXPECT_EQ(ProportionalView(640, 1280, 1024).h, 512);

    // Zoom 2 takes the centred 320 x 256 source: (1280 − 320) / 2 = 480 and (1024 − 256) / 2 =
    // 384.
    const TRect z2 = ZoomSource(2);
    EXPECT_EQ(z2.Left, 480);
    EXPECT_EQ(z2.Top, 384);
    EXPECT_EQ(z2.Right - z2.Left, 320);
    EXPECT_EQ(z2.Bottom - z2.Top, 256);

    // The expected corners put the default aim frame's centre at (640, 512) with a half-side s of
    // 375.
    const TAimFrame d = AimDefaultWindow(12700);
    EXPECT_EQ(d.cx - d.s, 265);
    EXPECT_EQ(d.cy - d.s, 137);
    EXPECT_EQ(d.cx + d.s, 1015);
    EXPECT_EQ(d.cy + d.s, 887);
    EXPECT_EQ(AimZoomed(12700, 2).s, 350 * 4);
    const TAimFrame f = AimFitted(12700, {640, 512});
    EXPECT_EQ(f.cx, 320);
    EXPECT_EQ(f.cy, 256);
    EXPECT_EQ(f.s, 175);
}

TEST(LiveFrame, ZoomedFittedAndOneToOneViews)
{
    const TBitmap frame = Gradient(1280, 1024);
    TLiveFrameView v;

    // Zoom 2: the frame's centre 320 x 256 at (480, 384) over the whole picture.
    TBitmap pic(1280, 1024);
    v.Zoom = 2;
    FrameIntoPicture(TLivePage::ReflectionOr4Color, frame, pic, v);
    // Each source pixel covers 4 x 4 picture pixels. Picture (1279, 1023) maps to (480 + 319, 384
    // + 255) = (799, 639).
    EXPECT_TRUE(SamePixel(pic, 0, 0, frame, 480, 384));
    EXPECT_TRUE(SamePixel(pic, 1279, 1023, frame, 799, 639));
    EXPECT_TRUE(SamePixel(pic, 641, 513, frame, 640, 512));

    // Fitted: the frame stretched onto w x h, the rest untouched.
    TBitmap fitted(1280, 1024);
    fitted.Canvas().Brush.Color = clFuchsia;
    fitted.Canvas().FillRect(Rect(0, 0, 1280, 1024));
    v.Zoom = 0;
    v.View = FittedView(1020);
    FrameIntoPicture(TLivePage::Transmission, frame, fitted, v);
    // Integer scaling maps (999, 799) to (999 * 1280 / 1000, 799 * 1024 / 800) = (1278, 1022).
    EXPECT_TRUE(SamePixel(fitted, 999, 799, frame, 999 * 1280 / 1000, 799 * 1024 / 800));
    EXPECT_EQ(PixelAt(fitted, 1000, 0), clFuchsia);
    EXPECT_EQ(PixelAt(fitted, 0, 800), clFuchsia);
    // The canvas's stretch picks the same pixels.
    TBitmap byCanvas = fitted;
    byCanvas.Canvas().StretchDraw(Rect(0, 0, 1000, 800), frame);
    // The whole image must match byte for byte, the fuchsia area included, not just the sampled
    // pixels.
    EXPECT_EQ(byCanvas.Image(), fitted.Image());

    // Default window on the Transmission page: the picture becomes the frame,
    // even a smaller one; with a QR read armed the aim frame is drawn.
    const TBitmap small = Gradient(640, 480);
    v.DefaultWindow = true;
    v.AimFrame = true;
    v.PixelPerInch = 12700;
    FrameIntoPicture(TLivePage::Transmission, small, pic, v);
    EXPECT_EQ(pic.Width(), 640);
    // The aim frame's top-left corner is at (265, 137), the same as the default window's. Its red
    // edge covers x 265 to 267, and x 268 already shows the frame.
    EXPECT_EQ(PixelAt(pic, 265, 137), clRed);
    EXPECT_EQ(PixelAt(pic, 267, 300), clRed); // 3 pixels wide
    EXPECT_TRUE(SamePixel(pic, 268, 300, small, 268, 300));
}

TEST(LiveFrame, MotionIconOnlyWhileMotionIsReported)
{
    const TBitmap frame = Gradient(1280, 1024);
    TLiveFrameView v;
    v.View = FittedView(1300);
    v.ScrollY = 40;
    TBitmap pic(1280, 1024);
    FrameIntoPicture(TLivePage::ReflectionOr4Color, frame, pic, v);
    // Before ShowMotion is set, the icon's area still shows the frame.
    EXPECT_TRUE(SamePixel(pic, 12, 52, frame, 12, 52));
    v.ShowMotion = true;
    FrameIntoPicture(TLivePage::ReflectionOr4Color, frame, pic, v);
    for (int y = 0; y < MotionIcon().Height(); ++y)
        for (int x = 0; x < MotionIcon().Width(); ++x)
            ASSERT_TRUE(SamePixel(pic, 10 + x, 50 + y, MotionIcon(), x, y)) << x << "," << y;
    // The zoomed Transmission view shows no icon.
    v.Zoom = 1;
    FrameIntoPicture(TLivePage::Transmission, frame, pic, v);
    EXPECT_FALSE(SamePixel(pic, 12, 52, MotionIcon(), 2, 2));
}

TEST(LiveFrame, MotionCheckTakesReferenceThenFeedsAndClearsWhenOff)
{
    TMotionDetect_bmp motion;
    int64_t now = 0;
    // The injected clock lets the test fix the time. It stays at 0 throughout.
    motion.Now = [&now] { return now; };
    TBitmap still = Gradient(64, 64), moved = Gradient(64, 64);
    moved.Canvas().Brush.Color = clWhite;
    moved.Canvas().FillRect(Rect(0, 0, 64, 64));
    bool init = true;
    MotionCheck(motion, true, init, moved); // reference: no motion even for a new frame
    EXPECT_FALSE(init);
    EXPECT_FALSE(motion.hasMotion);
    EXPECT_EQ(motion.tolerance(), 2000u);
    // All 64 × 64 = 4096 pixels differ from the white reference, which is more than the tolerance
    // of 2000.
    MotionCheck(motion, true, init, still); // 4096 pixels changed
    EXPECT_TRUE(motion.hasMotion);
    MotionCheck(motion, false, init, still);
    EXPECT_FALSE(motion.hasMotion);
}

TEST(LiveWait, TickExtenderAndTimeUpAcrossTheWrap)
{
    TTickExtender ext;
    EXPECT_EQ(ext(0xFFFFFF00u), 0xFFFFFF00ll);
    // Going from 0xFFFFFF00 to 0x100 goes backwards in 32 bits, so the extender adds 2^32 to give
    // 0x100000100.
    EXPECT_EQ(ext(0x00000100u), 0x100000100ll);
    // The elapsed time across the wrap is 0x100 + 0x2E7 = 256 + 743 = 999 ms, just under the 1000
    // ms limit. One tick later it is 1000.
    EXPECT_FALSE(TimeUp(0xFFFFFF00u, 0x000002E7u, 1000)); // 999 ms
    EXPECT_TRUE(TimeUp(0xFFFFFF00u, 0x000002E8u, 1000));
}

TEST(DotShapeView, TopViewRuleTurnAndGuides)
{
    // With '1', the cases give a top view when the first argument is nonzero or the flag is set.
    // With '2', the case shown gives none.
    EXPECT_TRUE(DotShapeTopView(300, false, QLatin1Char('1')));
    EXPECT_TRUE(DotShapeTopView(0, true, QLatin1Char('1')));
    EXPECT_FALSE(DotShapeTopView(0, false, QLatin1Char('1')));
    EXPECT_FALSE(DotShapeTopView(300, true, QLatin1Char('2')));

    const TBitmap frame = Gradient(1280, 1024);
    TBitmap top(1024, 1024);
    TurnTopView(frame, top);
    // Both samples fit top(x, y) = frame(1139 − y, 999 − x): turned and mirrored.
    EXPECT_TRUE(SamePixel(top, 0, 0, frame, 1139, 999));
    EXPECT_TRUE(SamePixel(top, 999, 999, frame, 140, 0));
    // A smaller camera mode: what the frame lacks is black.
    TurnTopView(Gradient(640, 480), top);
    // Top (0, 0) maps to frame (1139, 999), which is outside a 640 x 480 frame, so it stays black.
    EXPECT_EQ(PixelAt(top, 0, 0), clBlack);
    EXPECT_TRUE(SamePixel(top, 999, 999, Gradient(640, 480), 140, 0));

    TBitmap pic(1000, 1000);
    DrawTopViewGuides(pic, TPoint{300, 600}, false);
    EXPECT_EQ(PixelAt(pic, 500, 10), clRed);
    EXPECT_EQ(PixelAt(pic, 900, 300), clRed);         // band top edge
    // Red at row 300 and a clear interior at row 450 show a band from the point's X row to below
    // it, drawn with a clear brush.
    EXPECT_EQ(PixelAt(pic, 490, 450), clRed);         // the mark's left edge
    EXPECT_EQ(PixelAt(pic, 900, 450), clBlack);       // clear brush
    TBitmap noBand(1000, 1000);
    DrawTopViewGuides(noBand, TPoint{600, 300}, false); // X not below Y: only the line
    EXPECT_EQ(PixelAt(noBand, 900, 300), clBlack);
}

TEST(DotShapeView, PreviewSquarePastTheFrameIsClipped)
{
    struct Case {
        int w, h, x0, y0, count;
        bool inverted;
        int clipped; // the count actually taken
    };
    const Case cases[] = {
        {1280, 1024, 200, 250, 500, false, 500}, {1280, 1024, 900, 250, 500, false, 380},
        {640, 480, 200, 250, 500, false, 440},   {640, 480, 200, 250, 500, true, 229},
        {1280, 1024, 1400, 0, 1000, false, 0},   {1280, 1024, -5, 0, 500, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.x0);
        EXPECT_EQ(ClipPreviewSquare(c.w, c.h, c.x0, c.y0, c.count, c.inverted).Count, c.clipped);
        const TBitmap frame = Gradient(c.w, c.h);
        TBitmap prev(500, 500);
        prev.Canvas().Brush.Color = clFuchsia;
        prev.Canvas().FillRect(Rect(0, 0, 500, 500));
        EXPECT_NO_THROW(PreviewSquare(frame, prev, c.x0, c.y0, c.count, c.inverted));
        if (c.clipped > 0) { // prev(x, y) = frame(x0 + y, y0 + 1 + x), inverted when asked
            const TColor want = PixelAt(frame, c.x0 + c.clipped - 1, c.y0 + 4);
            // Preview (3, clipped − 1) maps to frame (x0 + clipped − 1, y0 + 4). Inversion flips
            // all 24 colour bits.
            EXPECT_EQ(PixelAt(prev, 3, c.clipped - 1), c.inverted ? (want ^ 0xFFFFFF) : want);
        }
        if (c.clipped < c.count) {
            // Beyond the clipped count the fuchsia fill is replaced by black.
            EXPECT_EQ(PixelAt(prev, 499, 499), clBlack);
        }
    }
}

TEST(CalibView, WindowsAndTexts)
{
    TRect r;
    ASSERT_TRUE(CalibBrightnessRect(9, 1280, 1024, r));
    // For mode 9 the 300-wide window is centred across: (1280 − 300) / 2 = 490.
    EXPECT_EQ(r.Left, 490);
    EXPECT_EQ(r.Top, 412);
    EXPECT_EQ(r.Right - r.Left, 300);
    ASSERT_TRUE(CalibBrightnessRect(4, 640, 480, r));
    EXPECT_EQ(r.Left, 220);
    EXPECT_EQ(r.Top, 140);
    ASSERT_TRUE(CalibBrightnessRect(10, 640, 480, r)); // fixed, whatever the frame
    EXPECT_EQ(r.Left, 800);
    EXPECT_EQ(r.Top, 400);
    EXPECT_FALSE(CalibBrightnessRect(2, 1280, 1024, r));
    // Mode 9 shows 125 within ±5. Mode 10 shows 20 between 15 and 35. Mode 5 shows the value
    // alone.
    EXPECT_EQ(CalibBrightnessCaption(9, 125), QStringLiteral("Brightness 120 < 125 < 130"));
    EXPECT_EQ(CalibBrightnessCaption(5, 80), QStringLiteral("Brightness 80"));
    EXPECT_EQ(CalibBrightnessCaption(10, 20), QStringLiteral("BR 15< 20 < 35"));
    EXPECT_EQ(CalibSquareRect(true, 100).Left, 680);
    EXPECT_EQ(CalibSquareRect(false, 101).Left, 340);

    // The mean always divides by 20; the 21st value overwrites the first.
    double hist[20] = {};
    int at = 0;
    QString caption;
    for (int i = 1; i <= 21; ++i) {
        hist[at] = i;
        at = (at + 1) % 20;
        caption = SharpnessCaption(i, hist);
        if (i == 1) {
            // After the first value, the mean is 1 / 20 = 0.05, printed to one decimal.
            EXPECT_EQ(caption, QStringLiteral("Sh:  1.0  :   0.1"));
        }
    }
    // The ring index has wrapped back to 1 after 21 writes.
    EXPECT_EQ(at, 1);
    EXPECT_EQ(caption, QStringLiteral("Sh: 21.0  :  11.5")); // (21 + 2 + ... + 20) / 20
}
