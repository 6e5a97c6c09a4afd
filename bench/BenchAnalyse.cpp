// Analyse on the Transmission page through the main window, from the
// captured frame to the result panel's texts, beside the analysis alone
// (threshold map, dots and classes) on the same frame: what the window adds
// (drawing the class, the page image, the panel and the alternatives).
#include "Analyze.h"
#include "BenchWindow.h"
#include "Frames.h"
#include "Myimage_Hist.h"
#include "Paired.h"
#include "Runtime.h"
#include "main.h"

#include <QApplication>
#include <QLabel>

#include <chrono>
#include <vector>

namespace kbench {
namespace {

void AnalyseGoal(benchmark::State &state)
{
    BenchWindow bench(state);
    TFrmMain *const window = bench.Window();
    if (!window)
        return;
    const TBitmap frame = Halftone(int(state.range(0)));
    TBitmap overlay = frame;
    // The frame lies where the capture leaves it (the analysis only reads it).
    window->iBild = frame;
    window->rBild = frame;
    RunPaired(
        state,
        [&] {
            ResetAnalysis();
            ThresholdMapOf(frame);
            AnalyseDots(frame, overlay, 0, nullptr, 0, false, EdgeOverlay::WhenNoClass);
        },
        [&] {
            // The capture's threshold map, then the command.
            ThresholdMapOf(window->iBild);
            window->AnalysebtnClick(nullptr);
        });
    // Where the window's time goes: the page image and the class overlay (medians of a few runs).
    const auto ms = [](auto &&f) {
        std::vector<double> t;
        for (int i = 0; i < 15; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            f();
            t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        return Median(t);
    };
    const double page = ms([&] { window->DrawImg(window->rBild, 0); });
    const double overlay2 = ms([&] {
        DrawDotClass(window->iBild, window->rBild, LabelMap, DotClasses, nullptr, false, true, -1, 0, 1);
    });
    Note(state, "panel " + window->DotAreaResult->text().toStdString() + " / " +
                    window->LcmResult->text().toStdString() + "; page image " +
                    plat::FormatFixed(page, 0, 1).toStdString() + " ms, class overlay " +
                    plat::FormatFixed(overlay2, 0, 1).toStdString() + " ms");
}

const bool registered = [] {
    AddGoal("analyse/68", {"Analyse on the Transmission page to the panel texts vs the analysis alone", "68 px", 1.1},
            AnalyseGoal)
        ->Arg(68)
        ->Iterations(11);
    return true;
}();

} // namespace
} // namespace kbench
