// The focus test: the widths of up to 50 clear lines exposed at different
// laser focus settings, a curve through them, the line of best focus and the
// range around it, written into the image and handed to the report window.
#include "Analyze.h"
#include "Canvas.h"
#include "CaptureSteps.h"
#include "Controls.h"
#include "Preview.h"
#include "ProgressBar.h"
#include "Pump.h"
#include "Runtime.h"
#include "main.h"
#include "main_MouseLogic.h"
#include "mymath.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <vector>
#include <cmath>

namespace {
constexpr int MaxFocusLines = 50;
constexpr int ScanTop = 500, ScanRows = 51;
} // namespace

void TFrmMain::FokustestbtnClick()
{
    if (FrmPreview && FrmPreview->VideoStatus == 2) {
        // The lines are measured on the image this capture brings, not the one before it.
        CapturebtnClick(Fokustestbtn);
        plat::WaitUntil([this] { return !Capturing; }, LineWidthCaptureWaitMs);
        if (capture::CaptureFormatRefused(FrmPreview->bmp_cam))
            return; // the capture said why
    }
    plat::ProgressBarAdapter bar(MyProgressBar);
    rBild = iBild;
    PageThresholds.Restore();
    // A detection of its own: the earlier one, its classes and picks go first.
    ResetAnalysis();
    AnalyseDots(iBild, rBild, 0, &bar, 0, false);
    rBild = iBild;
    FocusCentres.clear();
    FocusWidths.clear();
    FocusBest = FocusLo = FocusHi = -1;
    // The edge values of each accepted line: the result is the best line,
    // and Copy Line pairs its width with its own edges, not with those of
    // the last line measured (which may have been refused).
    const std::array<double, 4> before{Gll, Glr, Gll1, Glr1};
    std::vector<std::array<double, 4>> edges;

    const int w = std::min(iBild.Width(), ImageWidth), h = std::min(iBild.Height(), ImageHeight);
    if (w >= 1280 && h >= ScanTop + ScanRows) {
        std::array<const uint8_t *, ScanRows> rows{};
        for (int i = 0; i < ScanRows; ++i)
            rows[size_t(i)] = iBild.ScanLine(ScanTop + i);
        auto dark = [&](int x) {
            int n = 0;
            for (int i = 0; i < ScanRows; ++i)
                if (rows[size_t(i)][3 * x] < ThresholdMap[x][ScanTop + i])
                    ++n;
            return n;
        };
        const double maxWidth = CurPixelPerInch * 50 / 25400;
        int x = 10;
        while (x < 1270 && int(FocusWidths.size()) < MaxFocusLines) {
            if (dark(x) >= 10) {
                ++x;
                continue;
            }
            int e = x + 1;
            while (e <= 1270 && dark(e) <= 10)
                ++e;
            ++e; // one past the column that ended the run
            const int c = (x + e) / 2;
            double width = -1, sa = 0, sb = 0;
            for (int y : {512, 450, 650}) {
                TBitmap overlay(rBild);
                width = MeasureLineAtPoint(rBild, overlay, LabelMap, c, y, LineLength, LineLength == 1, false, Gll, Glr,
                                           Gll1, Glr1, sa, sb);
                if (width >= 0) {
                    if (width > 4 && width < maxWidth && std::fabs(sa - sb) < 0.03) {
                        FocusCentres.push_back(c);
                        FocusWidths.push_back(width);
                        edges.push_back({Gll, Glr, Gll1, Glr1});
                        rBild = overlay;
                    }
                    break;
                }
            }
            x = e + 1;
        }
    }

    const int n = int(FocusWidths.size());
    double cx = 0, cy = 0, r = 0;
    bool fitted = false;
    if (n > 2) {
        cx = (FocusCentres.front() + FocusCentres.back()) / 2;
        cy = FocusWidths[size_t(n / 2)] + (FocusCentres.back() - FocusCentres.front());
        r = FocusCentres.back() - FocusCentres.front();
        FitCircle(cx, cy, r, FocusCentres, FocusWidths, n, 0.1);
        // A fit that ran away has no place to draw or to pick a line from.
        fitted = std::isfinite(cx) && std::isfinite(cy) && std::isfinite(r);
    }
    if (fitted) {
        TCanvas &cv = rBild.Canvas();
        cv.Pen.Color = clTeal;
        cv.Pen.Width = 2;
        cv.Pen.Mode = pmCopy;
        cv.Brush.Style = bsClear;
        // The fitted circle, widths plotted upwards from row 512 at ten times
        // scale: an ellipse that may be far larger than the image, so only its
        // arcs across the image's columns are drawn.
        const double ex = cx, ey = 512 - cy * 10, rx = r, ry = r * 10;
        std::vector<TPoint> upper, lower;
        for (int x = std::max(0, int(std::ceil(ex - rx))); x <= std::min(rBild.Width() - 1, int(ex + rx)); ++x) {
            const double t = (x - ex) / rx, dy = ry * std::sqrt(std::max(0.0, 1 - t * t));
            upper.push_back(TPoint{x, int(std::clamp(ey - dy, -1e6, 1e6))});
            lower.push_back(TPoint{x, int(std::clamp(ey + dy, -1e6, 1e6))});
        }
        if (upper.size() > 1) {
            cv.Polyline(upper);
            cv.Polyline(lower);
        }
        int b = 0;
        for (int k = 1; k < n; ++k)
            if (std::fabs(FocusCentres[size_t(k)] - cx) < std::fabs(FocusCentres[size_t(b)] - cx))
                b = k;
        const double p = CurPixelPerInch / 25400;
        int lo = b, hi = b;
        while (lo > 0 && FocusWidths[size_t(lo - 1)] > FocusWidths[size_t(lo)] - p)
            --lo;
        while (hi < n - 1 && FocusWidths[size_t(hi + 1)] > FocusWidths[size_t(hi)] - p)
            ++hi;
        FocusBest = b;
        FocusLo = lo;
        FocusHi = hi;
        cv.Pen.Color = clMaroon;
        cv.Rectangle(plat::RoundInt(cx), 412, plat::RoundInt(FocusCentres[size_t(b)]), 612);
        for (int j = lo; j <= hi; ++j) {
            const bool best = j == b;
            const QString text = QString::number(j - lo + 1) + QLatin1Char(':') +
                                 plat::FormatFixed(FocusWidths[size_t(j)] * 1000 * 25.4 / CurPixelPerInch, 3, 1) +
                                 QStringLiteral("µm");
            cv.Font.Color = best ? clMaroon : clBlack;
            cv.Font.SetSize(best ? 20 : 9);
            cv.Font.Style = best ? fsBold : 0;
            const int s = best ? 8 : 0;
            const int y = 512 + 30 * j - 30 * (n / 2) - s;
            cv.TextOut(plat::RoundInt(FocusCentres[size_t(j)]) - cv.TextWidth(text) / 2, y, text);
        }
        cv.Font.Style = 0;
        cv.Pen.Width = 1;
    }
    // The result is the best line's width as a line measurement shows it
    // (the image's label numbers it in the range); without a best line there
    // is none, and the edge values are given back.
    const std::array<double, 4> &e = FocusBest >= 0 ? edges[size_t(FocusBest)] : before;
    Gll = e[0];
    Glr = e[1];
    Gll1 = e[2];
    Glr1 = e[3];
    ResLineWidth->setText(
        mouse::LineWidthText(FocusBest >= 0 ? FocusWidths[size_t(FocusBest)] : 0, Units, CurPixelPerInch));
    if (FocusBest >= 0) {
        ResLineWidth->show();
        LineWidthLabel->show();
    }
    DrawImg(rBild, 0);
    SetFocusTestCheck();
}
