// Undercut on the Dot Shape page: the automatic measurement of the band
// around the top-view position (surface line, flank profile, stretches that
// come up towards the surface) and the manual mode of the page's menu.
#include "Analyze.h"
#include "Canvas.h"
#include "DotShapeLogic.h"
#include "IniLayout.h"
#include "Runtime.h"
#include "main.h"

#include <QProgressBar>

#include <algorithm>
#include <limits>

using namespace dotshape;

namespace {

// Text aligned bottom-centre on (x, y).
void TextBottomCentre(TCanvas &c, int x, int y, const QString &text)
{
    c.TextOut(x - c.TextWidth(text) / 2, y - c.TextHeight(text), text);
}

} // namespace

void TFrmMain::UnderCutbtnClick()
{
    MyProgressBar->setValue(0);
    zoomon = 0;
    RedrawZoomed();
    ClearUnderCut();

    const int topViewPos = ini::UNDERCUT::TOPVIEWPOS.Read(cf_inifile);
    const int y1 = topViewPos - UnderCutBandAbove;
    // A band outside the image raises the range error before anything is read.
    const TUnderCutResult r = MeasureUnderCut(ibild3D, topViewPos);
    MeanThreshold = r.MeanThreshold;

    TCanvas &c = ImgshapePicture.Canvas();
    c.Pen = TPen{};
    c.Pen.Color = clRed;
    c.Pen.Width = 3;
    c.MoveTo(0, y1);
    c.LineTo(0, y1 + UnderCutBandRows);
    c.Pen.Color = clLime;
    c.Pen.Width = 1;
    c.MoveTo(0, plat::RoundInt(r.t + y1));
    const int last = r.Columns.Last, middle = r.Columns.Middle;
    c.LineTo(last, plat::RoundInt(last * r.m + r.t + y1));
    c.Pen.Color = clAqua;
    for (int x = r.a; x <= r.b && x + 1 < int(r.P.size()); ++x) {
        c.MoveTo(x, r.P[x] + y1);
        c.LineTo(x + 1, r.P[x + 1] + y1);
    }

    const bool mil = Units == 1;
    auto label = [&](double d) {
        return QStringLiteral("UC:") +
               (UnderCutHasValue(d) ? LengthText(d / HeightScale, CurPixelPerInch3D, mil) : QStringLiteral(" - -"));
    };
    c.Font.Name = QStringLiteral("Arial");
    c.Font.SetHeight(20);
    c.Font.Style = fsBold;
    c.Font.Color = clAqua;
    c.Brush.Style = bsClear;
    for (size_t k = 0; k < r.Counted.size(); ++k) {
        const auto &s = r.Counted[k];
        if (k < 5)
            UCValues[k] = s.d;
        TextBottomCentre(c, plat::RoundInt(s.s), plat::RoundInt(r.m * s.s + r.t - 20 + y1), label(s.d));
    }
    UCMean = r.UCMean;
    c.Font.SetHeight(42);
    TextBottomCentre(c, middle, plat::RoundInt(middle * r.m + r.t - 100 + y1), label(UCMean));
    c.Pen = TPen{};
    RefreshPageImage(ImgshapePicture);
    MyProgressBar->setValue(1000);
}

void TFrmMain::ClearUnderCut()
{
    // No value, not 0.0: a slot no stretch filled, a run that failed and a
    // picture not measured read as no value in the copies and the XML.
    std::fill(std::begin(UCValues), std::end(UCValues), std::numeric_limits<double>::quiet_NaN());
    UCMean = std::numeric_limits<double>::quiet_NaN();
}

void TFrmMain::UnderCut1Click()
{
    DrawImg(ibild3D, 2);
    MessMode = MANMODE2;
}
