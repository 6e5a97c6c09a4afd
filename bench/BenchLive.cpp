// The live picture's work per frame on the Transmission and 4Color pages:
// the motion check, the frame fitted into the page picture with its aim frame
// and motion icon, and the picture turned into the screen's format, beside
// OpenCV scaling the frame to the view (area interpolation) and converting it
// to the screen's 32-bit format.
#include "CvWrap.h"
#include "Frames.h"
#include "Paired.h"
#include "main_PreviewView.h"
#include "motiondetect.h"

#include "Canvas.h"

#include <cstring>

#include <opencv2/imgproc.hpp>

#include <QGuiApplication>

namespace kbench {
namespace {

// A page control 1020 pixels wide fits the frame into 1000 x 800.
constexpr int PageControlWidth = 1020;

// The aim frame's text needs the font database of a GUI application.
void LiveFrame(benchmark::State &state, live::TLivePage page)
{
    EnsureApplication();
    // Two frames in turn, as a slightly moving sample gives them.
    const TBitmap &a = Halftone(40);
    TBitmap b = a;
    // the second frame: shifted by one row
    for (int y = b.Height() - 1; y > 0; --y)
        std::memcpy(b.ScanLine(y), a.ScanLine(y - 1), size_t(a.Width()) * 3);
    TBitmap frames[2] = {a, b};

    const live::TViewSize view = live::FittedView(PageControlWidth);
    TBitmap picture(1280, 1024);
    QImage display;
    TMotionDetect_bmp motion;
    motion.Now = [] { return int64_t(0); };
    bool initMotion = true;
    live::TLiveFrameView v;
    v.View = view;
    v.AimFrame = page == live::TLivePage::Transmission;
    v.PixelPerInch = 12700;
    int i = 0;

    cv::Mat fitted, shown;
    int j = 0;
    RunPaired(
        state,
        [&] {
            cv::resize(AsMat(frames[j]), fitted, cv::Size(view.w, view.h), 0, 0, cv::INTER_AREA);
            cv::cvtColor(fitted, shown, cv::COLOR_BGR2BGRA);
            j ^= 1;
        },
        [&] {
            TBitmap &f = frames[i];
            live::MotionCheck(motion, true, initMotion, f);
            v.ShowMotion = motion.hasMotion;
            live::FrameIntoPicture(page, f, picture, v);
            live::ToDisplay(picture, display);
            i ^= 1;
        });
}

void LiveTransmission(benchmark::State &state) { LiveFrame(state, live::TLivePage::Transmission); }
void LiveColor(benchmark::State &state) { LiveFrame(state, live::TLivePage::ReflectionOr4Color); }

const char *const LiveTransWhat = "live frame, Transmission page (motion check, fit, aim frame, icon, to screen) "
                                  "vs cv::resize INTER_AREA + cv::cvtColor";
const char *const LiveColorWhat = "live frame, 4Color page (motion check, fit, icon, to screen) "
                                  "vs cv::resize INTER_AREA + cv::cvtColor";
const char *const LiveFrameText = "1280 x 1024 into 1000 x 800";

const bool registered = [] {
    AddGoal("live/transmission", {LiveTransWhat, LiveFrameText, 0.5}, LiveTransmission)->Iterations(41);
    AddGoal("live/4color", {LiveColorWhat, LiveFrameText, 0.5}, LiveColor)->Iterations(41);
    return true;
}();

} // namespace
} // namespace kbench
