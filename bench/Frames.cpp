/*
 * Builds and caches the benchmark input frames, and wraps the analysis calls that the benchmarks
 * time. Halftone and ExposureSeries each keep a function-local static map, so each key is built
 * once. Later calls return references into map entries, which std::map never moves. ExposureSeries
 * builds on Halftone(40). EnsureApplication has to run before anything that needs a Qt
 * application.
 */
#include "Frames.h"
#include "Analyze.h"
#include "ImageBuilders.h"
#include "Myimage_Hist.h"

#include <QApplication>

#include <map>
#include <utility>

namespace kbench {

const TBitmap &Halftone(int period, double noise)
{
    if (noise < 0)
        noise = StandardNoise(period);
    static std::map<std::pair<int, double>, TBitmap> frames;
    // The key holds the resolved noise, so passing the standard noise explicitly shares the
    // default's entry.
    const auto key = std::make_pair(period, noise);
    auto it = frames.find(key);
    if (it == frames.end())
        it = frames.emplace(key, testsupport::MakeHalftone(FrameWidth, FrameHeight, HalftoneLayoutOf(period, noise)))
                 .first;
    return it->second;
}

TBitmap Window1024(const TBitmap &frame)
{
    TBitmap w(1024, 1024);
    for (int y = 0; y < 1024; ++y)
        std::copy_n(frame.ScanLine(y), 3 * 1024, w.ScanLine(y));
    return w;
}

const std::vector<TBitmap> &ExposureSeries(int count)
{
    static std::map<int, std::vector<TBitmap>> series;
    auto it = series.find(count);
    if (it == series.end()) {
        const TBitmap &base = Halftone(40);
        std::vector<TBitmap> frames;
        for (int i = 0; i < count; ++i)
            frames.push_back(ExposureFrame(base, i));
        it = series.emplace(count, std::move(frames)).first;
    }
    return it->second;
}

void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kavr_bench";
    static char *argv[] = {name, nullptr};
    // A function-local static, so the application lives until program exit; argc and argv are
    // static too because QApplication keeps references to them.
    static QApplication app(argc, argv);
}

void ThresholdMapOf(const TBitmap &frame)
{
    int contrast = 0, darkFraction = 0;
    AdaptiveThreshold(frame, 35, 0, 170, contrast, darkFraction, false, false, 256);
}

void TransmissionAnalysis(const TBitmap &frame, TBitmap &overlay)
{
    ResetAnalysis();
    ThresholdMapOf(frame);
    AnalyseDots(frame, overlay, 0, nullptr, 0, false, EdgeOverlay::WhenNoClass);
}

} // namespace kbench
