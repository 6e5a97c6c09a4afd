// Line quality: the dot analysis of the main window's page over the
// picture, row 512 cut into stretches of one dot or of background, each
// measured in its middle.
#include "OffsetPrintFrm.h"

#include "Analyze.h"
#include "Controls.h"
#include "Myimage.h"
#include "OffsetLogic.h"
#include "Preview.h"
#include "ProgressBar.h"
#include "main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>

namespace {

// The row that is cut into stretches. LabelMap is indexed by column first, then by this row.
constexpr int MeasureRow = 512;

} // namespace

void TFrmOffset::LineWidthbtnClick()
{
    // Held for the whole method, so other guarded commands do nothing until it returns.
    TBusy busy(*this);
    TFrmMain &m = *FrmMain;
    // The threshold state of the picture analysed, whatever filled the map since.
    m.PageThresholds.Restore();
    // The transmission branch keeps the mean threshold; the reflection and four-colour branches
    // replace it.
    int T = MeanThreshold;
    int p = 0;
    m.rBild = m.iBild;
    LineSeries->clear();
    WhiteSeries->clear();
    // Empties every row below the heading; the rows grow again as stretches are measured.
    LWGrid->SetRowCount(25);
    for (int row = 1; row < LWGrid->RowCount(); ++row)
        for (int col = 0; col < LWGrid->ColCount(); ++col)
            LWGrid->SetCell(col, row, QString());
    ShowPicture(LineImg, m.iBild, true);
    LineHeader();
    QWidget *page = m.ImgPageControl->currentWidget();
    // On the dot shape page only the grid is cleared and the picture shown; no analysis runs.
    if (page == m.DotShapeTab)
        return;
    const bool transmission = page == m.TransmissionTab;
    // A fresh analysis of the patch: the classes of the last one are freed
    // first, not overwritten.
    ResetAnalysis();
    TBitmap B(m.iBild);
    plat::ProgressBarAdapter bar(m.MyProgressBar);
    const bool fuzzy = m.fuzzybx->isChecked();
    if (transmission) {
        // Without fuzzy analysis the type is 0. With it, the type is 2 for plate type 4 and 1
        // otherwise.
        const int type = fuzzy ? (m.PlateTypeTrans->currentIndex() == 4 ? 2 : 1) : 0;
        AnalyseDots(B, m.rBild, -1, &bar, type, m.SuSTbx->isChecked());
    } else if (page == m.ReflectionTab) {
        uint8_t R = 0, G = 0, Bl = 0;
        TFrmPreview::GetTHRGB(m.iBild, R, G, Bl);
        // A threshold above 212 would pass 255 once raised: it stays at 255.
        const int r = offset::RaisedThreshold(R), g = offset::RaisedThreshold(G), b = offset::RaisedThreshold(Bl);
        if (m.PlateTypeTrans->currentIndex() < 5) {
            // The three thresholds are packed as r*65536 + g*256 + b, e.g. 200, 180, 150 gives
            // 13153430. Blue becomes T for the dark test on channel 0.
            AnalyseElastomerDots(B, m.rBild, 0, 3, 2, r * 65536 + g * 256 + b, fuzzy, &bar);
            T = b;
        } else {
            double coverage = 0;
            T = AreaCoverage(B, m.rBild, 2, 0, &bar, coverage);
        }
        p = 0;
    } else {
        const int c = m.RGBGroup->currentIndex();
        // Group indices 0, 1 and 2 map to channels 2, 1 and 0; any other index uses 1. For
        // example, R/C (index 0) reads channel 2.
        p = c >= 0 && c <= 2 ? 2 - c : 1;
        double o1 = 0, o2 = 0, o3 = 0;
        const double f = SeparateInkChannel(m.iBild, B, InkGains, p, 2, true, o1, o2, o3);
        int fraction = 0;
        const int g = CalcGlobalThreshold(B, p, fraction);
        const double offsets[4] = {ThOffsetY, ThOffsetM, ThOffsetC, ThOffsetK};
        // The threshold offset of channel p is scaled by the factor returned from
        // SeparateInkChannel.
        T = CalcDensityThreshold(g, p, true, offsets[p] * f, m.DensTHbar->Position());
        Analyse4ColorDots(B, m.rBild, 0, p, T, 255, fraction, &bar, fuzzy);
    }

    const uint8_t *row512 = B.ScanLine(MeasureRow);
    std::vector<int> bounds;
    // Each pixel of the row gives CutRow its label (the low 14 bits of the map) and whether
    // channel p is below T. The stretch boundaries are returned in bounds.
    const std::vector<offset::TStretch> stretches = offset::CutRow(
        [](int x) { return int(LabelMap[x][MeasureRow] & 0x3FFF); },
        [row512, p, T](int x) { return row512[3 * x + p] < T; }, &bounds);
    TCanvas &bc = B.Canvas();
    bc.Font.SetSize(24);
    TCanvas &rc = m.rBild.Canvas();
    const auto boundary = [&rc](int b) {
        rc.Pen.Color = RGB(0, 255, 0);
        rc.Pen.Style = psSolid;
        rc.MoveTo(b, 0);
        rc.LineTo(b, 1024);
    };
    int r = 0;
    size_t next = 0;
    for (const int b : bounds) {
        // Stretches are matched to boundaries in order: all stretches ending at b are measured
        // before the green line at b is drawn.
        for (; next < stretches.size() && stretches[next].End == b; ++next) {
            const offset::TStretch &s = stretches[next];
            double ra = 0, rb = 0, da = 0, db = 0, sa = 0, sb = 0;
            const double w = MeasureLineAtPoint(m.iBild, m.rBild, LabelMap, s.Middle, MeasureRow, LineLength, true, true,
                                                ra, rb, da, db, sa, sb);
            // A stretch with no width is skipped and uses no row number.
            if (w <= 0)
                continue;
            ++r;
            // Every measured stretch has its row, however many there are.
            if (LWGrid->RowCount() <= r)
                LWGrid->SetRowCount(r + 1);
            LWGrid->SetCell(0, r, QString::number(r));
            const double unitsPerInch = m.Units == 1 ? 1000.0 : 25400.0;
            // Pixels become thousandths of an inch when Units is 1 and micrometres otherwise. For
            // example, 10 pixels at 1270 ppi gives 200 µm.
            const double wu = w * unitsPerInch / CurPixelPerInch;
            const bool dark = s.Dark > s.Bright;
            // A mostly dark stretch is a Line, except in transmission, where it is a Space.
            LWGrid->SetCell(1, r, dark == transmission ? QStringLiteral("Space") : QStringLiteral("Line"));
            QLineSeries *series = dark ? LineSeries : WhiteSeries;
            // Two points at r and r+1 with the same width draw each stretch as a flat step.
            series->append(r, wu);
            series->append(r + 1, wu);
            // The stretch's number is written on the analysed picture at its middle, on the
            // measuring row.
            bc.TextOut(s.Middle - 5, MeasureRow, QString::number(r));
            LWGrid->SetCell(2, r, offset::LineWidthText(w, m.Units, CurPixelPerInch));
            LWGrid->SetCell(3, r, offset::RatioText(ra));
            LWGrid->SetCell(4, r, offset::DeviationText(da, CurPixelPerInch));
            LWGrid->SetCell(5, r, offset::RatioText(rb));
            LWGrid->SetCell(6, r, offset::DeviationText(db, CurPixelPerInch));
        }
        boundary(b);
    }
    FitAxes(Linechart);
    ShowPicture(LineImg, B, true);
    m.DrawImg(m.rBild, 3);
}
