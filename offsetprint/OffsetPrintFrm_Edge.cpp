// Edge sharpness: the main window's analysis swept over its density slider,
// the dot results of each step in a table and a curve, the dot radii as a
// simulated dot.
#include "OffsetPrintFrm.h"

#include "Analyze.h"
#include "Application.h"
#include "Controls.h"
#include "Dialogs.h"
#include "Language.h"
#include "OffsetLogic.h"
#include "Preview.h"
#include "mymath.h"
#include "main.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>

#include <optional>

namespace {

// The screening type, the fixed ruling, the density slider (the operator's
// density offset, or a print type's) and the picture as the sweep found them,
// put back however the sweep ends: the grid the sweep draws into the picture
// is for its own analyses, never part of the capture saved or exported.
class TSweepRestore {
public:
    explicit TSweepRestore(TFrmMain &m)
        : m_(m), lock_(m.LockScreenRuling), ruling_(m.GScreenRuling), density_(m.DensTHbar->Position())
    {
    }
    ~TSweepRestore() { Restore(); }
    void Restore()
    {
        m_.LockScreenRuling = lock_;
        m_.GScreenRuling = lock_ == 0 ? -1.0 : ruling_;
        m_.DensTHbar->SetPosition(density_);
        if (picture_) {
            m_.iBild = std::move(*picture_);
            picture_.reset();
        }
    }
    TSweepRestore(const TSweepRestore &) = delete;
    TSweepRestore &operator=(const TSweepRestore &) = delete;
    // The picture before the sweep draws into it.
    void KeepPicture()
    {
        if (!picture_)
            picture_ = m_.iBild;
    }

private:
    TFrmMain &m_;
    int lock_;
    double ruling_;
    int density_;
    std::optional<TBitmap> picture_;
};

} // namespace

void TFrmOffset::DrawDotSim(const int *r, int steps, bool dark)
{
    TCanvas &c = DotSimPicture.Canvas();
    c.Pen.Style = psSolid;
    c.Pen.Color = dark ? clBlack : clWhite;
    c.Brush.Style = bsSolid;
    c.Brush.Color = dark ? clBlack : clWhite;
    c.FillRect(Rect(0, 0, 201, 201));
    c.Rectangle(0, 0, 200, 200);
    const auto circle = [&](int j) {
        const int g = offset::CircleGrey(j);
        c.Pen.Color = RGB(g, g, g);
        c.Brush.Color = RGB(g, g, g);
        c.Ellipse(200 - 2 * r[j], 200 - 2 * r[j], 200 + 2 * r[j], 200 + 2 * r[j]);
    };
    if (dark)
        for (int j = steps; j >= 1; --j)
            circle(j);
    else
        for (int j = 1; j <= steps; ++j)
            circle(j);
    ShowPicture(DotSimImg, DotSimPicture, false);
}

void TFrmOffset::AnalysebtnClick()
{
    // A batch tells nothing per patch; the operator's own run says when it read nothing.
    const bool alone = !Busy();
    TBusy busy(*this);
    TFrmMain &m = *FrmMain;
    uint16_t PPI = 0;
    uint8_t SCS = 0, Gain = 0, ptype = 0, gbr = 0, br = 0, ct = 0, sh = 0;
    ImgTypes aType = unknown;
    int aColor = -1;
    // The results of the picture before go first: a picture that cannot be
    // swept shows none, and the batch exports none under its name.
    for (int r = 1; r < Resgrid->RowCount(); ++r)
        for (int c = 0; c < Resgrid->ColCount(); ++c)
            Resgrid->SetCell(c, r, QString());
    DotSeries->clear();
    // Without tags there is no channel to sweep: nothing is analysed.
    if (!TFrmPreview::GetPPI(m.iBild, PPI, SCS, Gain, ptype, gbr, br, ct, sh, aType, aColor)) {
        MessageBox(LangMessage(4), Application.GetTitle(), MB_OK | MB_ICONWARNING);
        return;
    }
    // The ruling kept for the end is at the scale of the picture swept.
    m.PictureTagsInForce();
    TSweepRestore restore(m);
    int r[21] = {};
    int i = 0;
    if (aColor >= 0 && aColor < m.RGBGroup->count())
        m.RGBGroup->setCurrentIndex(aColor);
    if (aColor < 0 || aColor >= 4)
        return;

    // Coarse pass: a threshold that finds a screen at all.
    m.DensTHbar->SetPosition(2);
    m.AnalysebtnClick();
    for (int pos : {4, 6}) {
        if (CurrentClass && CurrentClass->distance >= 20)
            break;
        m.DensTHbar->SetPosition(pos);
        m.AnalysebtnClick();
    }
    // A coarse screen of bright dots: the sweep keeps its ruling fixed and
    // the screen grid is drawn into the picture.
    if (CurrentClass && CurrentClass->distance > 20 && !CurrentClass->isBlack) {
        m.LockScreenRuling = 1;
        m.GScreenRuling = offset::ScreenPeriodPixels(CurPixelPerInch, ResultBlock.Ruling, m.Units);
        const PDotList R = NearestCentreDot(CurrentClass->dots);
        if (R && R->dots) {
            ShowPicture(DotImage, m.rBild, false);
            restore.KeepPicture();
            TCanvas &c = m.iBild.Canvas();
            c.Pen.Color = clWhite;
            c.Pen.Style = psSolid;
            DrawScreenGrid(c, R->dots->swp, CurrentClass->distance, CurrentClass->alpha);
            m.DrawImg(m.iBild, 3);
            TFrmPreview::SetPPI(m.iBild, PPI, SCS, Gain, ptype, uint8_t(m.BRReflBar->Position() + 20), 100, 30, sh,
                                aType, m.RGBGroup->currentIndex());
        }
    }

    m.DensTHbar->SetPosition(-2);
    while (m.DensTHbar->Position() < m.DensTHbar->Max() && i < 20) {
        ++i;
        m.AnalysebtnClick();
        m.Img4Color->repaint();
        if (m.DensTHbar->Position() == 0)
            ShowPicture(DotImage, m.rBild, false);
        if (Resgrid->RowCount() <= i)
            Resgrid->SetRowCount(i + 1);
        Resgrid->SetCell(0, i, QString::number(i));
        QLabel *const results[6] = {m.DotAreaResult, m.LcmResult,    m.ResDotSize,
                                    m.ResFlaeche,    m.ResPerimeter, m.ResEdgeFactor};
        for (int col = 0; col < 6; ++col)
            Resgrid->SetCell(col + 1, i, results[col]->text());
        // A step that read no dot area ("- -.-%") has no point: 0 % would look like a reading.
        if (HasValueText(m.DotAreaResult->text()))
            DotSeries->append(i, ParseValueText(m.DotAreaResult->text()));
        r[i] = offset::SweepRadius(ResultBlock.Diameter, m.Units);
        m.DensTHbar->SetPosition(m.DensTHbar->Position() + 2);
        Resgrid->repaint();
    }
    FitAxes(ResChart);
    DrawDotSim(r, i, ResultBlock.Dark);
    // The main page showed the last step's results, 4Color fields and
    // overlay: it shows the operator's reading again, at the operator's
    // density, so that Copy, XML, the report or a print record taken next
    // carry the values beside the slider.
    restore.Restore();
    m.AnalysebtnClick();
    if (alone && i > 0 && DotSeries->count() == 0)
        MessageBox(offset::EdgeNothingReadText(TintList->currentItem() ? TintList->currentItem()->text() : QString()),
                   Application.GetTitle(), MB_OK | MB_ICONWARNING);
}
