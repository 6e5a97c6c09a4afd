// Analyse on the 4Color and Reflection pages through the main window, from
// the captured frame to the result texts, beside the Transmission analysis
// of the 40 px halftone (the page most measurements take, and the one the
// other goals are built around).
#include "Analyze.h"
#include "BenchWindow.h"
#include "Controls.h"
#include "Frames.h"
#include "ImageBuilders.h"
#include "Paired.h"
#include "Preview.h"
#include "main.h"

#include <QComboBox>
#include <QLabel>

namespace kbench {
namespace {

// A print of the four process inks, 40/30/20/10 % at 150 L/inch on a
// 15000 ppi camera, slightly blurred and noisy.
const TBitmap &CmykFrame()
{
    static const TBitmap frame = [] {
        testsupport::CmykPrintLayout s;
        s.blur = 1;
        s.noise = 3;
        return testsupport::MakeCmykPrint(FrameWidth, FrameHeight, s);
    }();
    return frame;
}

void OnPage(TFrmMain &w, QWidget *page, int plateType)
{
    w.SetActivePage(page);
    w.ImgPageControlChange(nullptr);
    w.PlateTypeTrans->setCurrentIndex(plateType);
}

// The frame with the tags its capture leaves.
void Captured(TFrmMain &w, const TBitmap &frame, ImgTypes type, int colour)
{
    w.iBild = frame;
    TFrmPreview::SetPPI(w.iBild, 15000, 10, 32, 0, 20, 100, 30, 0, type, colour);
    w.rBild = w.iBild;
}

// Page goal: Analyse on the page with the frame as its capture left it,
// beside the Transmission analysis of the 40 px halftone.
template <class Setup, class Result>
void PageGoal(benchmark::State &state, Setup &&setup, Result &&result)
{
    BenchWindow bench(state);
    TFrmMain *const w = bench.Window();
    if (!w)
        return;
    const TBitmap &normal = Halftone(40);
    TBitmap overlay = normal;
    setup(*w);
    RunPaired(state, [&] { TransmissionAnalysis(normal, overlay); }, [&] { w->AnalysebtnClick(nullptr); });
    Note(state, result(*w));
}

std::string Text(QLabel *l) { return l->text().toStdString(); }

void ColorGoal(benchmark::State &state)
{
    PageGoal(
        state,
        [](TFrmMain &w) {
            OnPage(w, w.ColorTab, 0);
            w.RGBGroup->setCurrentIndex(5); // 4C: every ink
            Captured(w, CmykFrame(), colorprint, 5);
        },
        [](TFrmMain &w) {
            return "C " + Text(w.CyanRes) + ", M " + Text(w.MagentaRes) + ", Y " + Text(w.YellowRes) + ", K " +
                   Text(w.BlackRes) + " (print 40/30/20/10)";
        });
}

void ReflectionGoal(benchmark::State &state)
{
    PageGoal(
        state,
        [](TFrmMain &w) {
            OnPage(w, w.ReflectionTab, 0); // Black Flexo Plates
            Captured(w, Halftone(40), reflection, 0);
        },
        [](TFrmMain &w) { return "panel " + Text(w.DotAreaResult) + " / " + Text(w.LcmResult); });
}

const bool registered = [] {
    AddGoal("page/4color",
            {"Analyse on the 4Color page, every ink (4C), to the ink labels vs the Transmission analysis of the "
             "40 px halftone",
             "CMYK print, 100 px", 6.0},
            ColorGoal)
        ->Iterations(11);
    AddGoal("page/reflection",
            {"Analyse on the Reflection page (Black Flexo Plates) to the panel texts vs the Transmission analysis of "
             "the 40 px halftone",
             "40 px", 3.0},
            ReflectionGoal)
        ->Iterations(11);
    return true;
}();

} // namespace
} // namespace kbench
