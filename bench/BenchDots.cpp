// The dot analysis of a 1280 x 1024 frame beside a thresholding and
// connected-component labelling in OpenCV: Otsu's threshold and 8-connected
// components with their statistics, 16-bit labels, from the same 24-bit
// frame (its blue byte, the grey level our analysis reads).
#include "Analyze.h"
#include "Analyze_Dots.h"
#include "Analyze_Drivers.h"
#include "CvWrap.h"
#include "Frames.h"
#include "Myimage_Hist.h"
#include "Paired.h"
#include "Runtime.h"

#include <opencv2/imgproc.hpp>

#include <string>

namespace kbench {
namespace {

struct Reference {
    cv::Mat grey, binary, labels, stats, centroids;
    int components = 0;
    void Run(const cv::Mat &frame)
    {
        cv::extractChannel(frame, grey, 0);
        cv::threshold(grey, binary, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
        components = cv::connectedComponentsWithStats(binary, labels, stats, centroids, 8, CV_16U);
    }
};

// The Transmission page's threshold map: the adaptive tile map.
// (the halftone gives a class, which the page draws over the whole overlay:
// the page leaves the detection's edges unpainted)
PDot Detect(const TBitmap &frame, TBitmap &overlay)
{
    return FindDots(frame, overlay, LabelMap, ThresholdMap, 0, MinObjSize, 0, 0,
                    TRect{0, 0, frame.Width(), frame.Height()}, false);
}

// Threshold map, detection and the measurement of every dot.
void DetectAndMeasure(const TBitmap &frame, TBitmap &overlay)
{
    ResetAnalysis();
    ThresholdMapOf(frame);
    AllDots = Detect(frame, overlay);
    int size = 0, edge = 0;
    for (PDot d = AllDots; d; d = d->next)
        MeasureDot(d, frame, LabelMap, 255, 0, size, edge);
}

bool StoppedAtDotLimit() { return NextDotID >= DetectionIDLimit || ClosedDotCount >= MaxClosedDots; }

// What the last analysis found, for the table's notes.
std::string Findings(const Reference &ref)
{
    int dots = 0, classes = 0;
    for (PDot d = AllDots; d; d = d->next)
        ++dots;
    for (PSortedDotList c = DotClasses; c; c = c->next)
        ++classes;
    std::string s = std::to_string(dots) + " dots (reference " + std::to_string(ref.components - 1) + " components)";
    if (DotClasses)
        s += ", " + std::to_string(classes) + " class(es), first: period " +
             plat::FormatFixed(DotClasses->distance, 0, 1).toStdString() + " px, angle " +
             plat::FormatFixed(DotClasses->alpha, 0, 1).toStdString();
    else if (Analysed)
        s += ", no class";
    if (StoppedAtDotLimit())
        s += "; detection stopped at the dot limit (lower the frame's noise)";
    return s;
}

template <void (*Ours)(const TBitmap &, TBitmap &)>
void DotGoal(benchmark::State &state)
{
    TBitmap frame = Halftone(int(state.range(0)));
    TBitmap overlay = frame;
    cv::Mat mat = AsMat(frame);
    Reference ref;
    RunPaired(state, [&] { ref.Run(mat); }, [&] { Ours(frame, overlay); });
    Note(state, Findings(ref));
    if (StoppedAtDotLimit())
        state.SkipWithError(Findings(ref).c_str()); // the ratio would time less work
    ResetAnalysis();
}

// The worst frame found for the removal of small dots (thin stripes, every
// dot too ragged to stay) beside the same analysis of a normal frame.
void StripeGoal(benchmark::State &state)
{
    const TBitmap &normal = Halftone(40);
    TBitmap normalOverlay = normal;
    static const TBitmap stripes = StripeFrame();
    TBitmap overlay = stripes;
    RunPaired(state, [&] { TransmissionAnalysis(normal, normalOverlay); },
              [&] { TransmissionAnalysis(stripes, overlay); });
    ResetAnalysis();
}

// The frame found slowest for the search of inner dots and the measurement:
// a short cycle of grey levels over a 29 x 47 tile, slanted stripes joined
// into a few hundred ragged dots whose rectangles add up to some 150
// frames, beside the same analysis of a normal frame.
void RaggedGoal(benchmark::State &state)
{
    const TBitmap &normal = Halftone(40);
    TBitmap normalOverlay = normal;
    static const TBitmap ragged = TileFrame(FrameWidth, FrameHeight, 29, 47, {32, 123, 96, 166, 36});
    TBitmap overlay = ragged;
    RunPaired(state, [&] { TransmissionAnalysis(normal, normalOverlay); },
              [&] { TransmissionAnalysis(ragged, overlay); });
    ResetAnalysis();
}

const bool registered = [] {
    const char *const dotsWhat = "threshold map + FindDots + MeasureDot of every dot vs Otsu + connected components";
    const char *const transWhat = "Transmission analysis (map, dots, classes) vs Otsu + connected components";
    for (int period : {10, 68})
        AddGoal("dots/" + std::to_string(period), {dotsWhat, std::to_string(period) + " px", period == 10 ? 1.5 : 0.8},
                DotGoal<DetectAndMeasure>)
            ->Arg(period)
            ->Iterations(11);
    for (int period : {40, 68})
        AddGoal("transmission/" + std::to_string(period),
                {transWhat, std::to_string(period) + " px", period == 40 ? 1.2 : 1.0},
                DotGoal<TransmissionAnalysis>)
            ->Arg(period)
            ->Iterations(11);
    AddGoal("transmission/stripes",
            {"Transmission analysis of the worst frame for small-dot removal vs the same analysis of the 40 px halftone",
             "diagonal stripes, period 8", 3.0},
            StripeGoal)
        ->Iterations(11);
    AddGoal("transmission/ragged",
            {"Transmission analysis of the worst frame for the inner-dot search vs the same analysis of the 40 px "
             "halftone",
             "29 x 47 tile, 5 grey levels", 3.0},
            RaggedGoal)
        ->Iterations(11);
    return true;
}();

} // namespace
} // namespace kbench
