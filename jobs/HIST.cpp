/*
 * Draws the global grey histogram into a 257x202 bitmap and shows it in a dialog.
 * DrawGreyHistogram paints the frame, the bars and the marker lines. THistFrm::Draw calls it with
 * GlobalHist and always shows the bitmap. It updates the three labels only when the histogram
 * could be drawn, so an empty histogram shows a blank box beside the old numbers. Refresh draws on
 * a linear scale, LOG Hist on a logarithmic one.
 */
#include "HIST.h"

#include "Canvas.h"
#include "Controls.h"
#include "Runtime.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <cmath>

THistFrm *HistFrm = nullptr;

bool DrawGreyHistogram(TBitmap &pic, const THist &h, bool logScale)
{
    TCanvas &cv = pic.Canvas();
    cv.Pen.Color = clBlack;
    cv.Pen.Mode = pmCopy;
    cv.Pen.Width = 1;
    cv.Brush.Color = clWhite;
    cv.Brush.Style = bsSolid;
    // The white box with its black frame covers the whole bitmap, so a previous drawing is wiped
    // even when the function returns early.
    cv.Rectangle(0, 0, 257, 202);
    if (h.MaxHist <= 0)
        return false;
    // ln 1 = 0: with a largest count of 1 no bin has a height on the log scale.
    const double logMax = logScale ? std::log(double(h.MaxHist)) : 0.0;
    for (int i = 0; i < 256; ++i) {
        int bar = 0;
        if (!logScale)
            bar = plat::RoundInt(double(h.Hist[i]) * 200 / h.MaxHist);
        else if (h.Hist[i] > 0 && logMax > 0)
            bar = plat::RoundInt(std::log(double(h.Hist[i])) * 200 / logMax);
        // Empty levels, and counts of 1 on the log scale (ln 1 = 0), draw no bar.
        if (bar <= 0)
            continue;
        // Level i sits at x = i + 1, clear of the frame's left edge; each bar rises from the
        // bottom row 201.
        cv.MoveTo(i + 1, 201);
        cv.LineTo(i + 1, 201 - bar);
    }
    const struct {
        int x;
        TColor colour;
    } markers[] = {{h.TH + 1, clRed}, {h.l + 1, clAqua}, {h.r + 1, clAqua}};
    for (const auto &m : markers) {
        cv.Pen.Color = m.colour;
        cv.MoveTo(m.x, 201);
        cv.LineTo(m.x, 0);
    }
    return true;
}

THistFrm::THistFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HistFrm"));
    setWindowTitle(QStringLiteral("HistFrm"));
    auto *grid = new QGridLayout(this);
    Image1 = Named(new QLabel(this), "Image1");
    Image1->setFixedSize(257, 202);
    Label1 = Named(new QLabel(QStringLiteral("Label1"), this), "Label1");
    Label2 = Named(new QLabel(QStringLiteral("Label2"), this), "Label2");
    Label3 = Named(new QLabel(QStringLiteral("Label3"), this), "Label3");
    Refreshbtn = Named(new QPushButton(QStringLiteral("Refresh"), this), "Refreshbtn");
    Button1 = Named(new QPushButton(QStringLiteral("LOG Hist"), this), "Button1");
    grid->addWidget(Image1, 0, 0, 1, 3);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(Label2, 1, 1);
    grid->addWidget(Label3, 1, 2);
    grid->addWidget(Refreshbtn, 2, 0);
    grid->addWidget(Button1, 2, 2);
    connect(Refreshbtn, &QPushButton::clicked, this, [this] { RefreshbtnClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void THistFrm::Draw(bool logScale)
{
    // The labels change only when a histogram was drawn.
    if (DrawGreyHistogram(Image1Picture, GlobalHist, logScale)) {
        Label1->setText(QStringLiteral("TH:") + QString::number(GlobalHist.TH));
        Label2->setText(QStringLiteral("L:") + QString::number(GlobalHist.l));
        Label3->setText(QStringLiteral("R:") + QString::number(GlobalHist.r));
    }
    // The bitmap is shown in every case, so an empty histogram clears the picture.
    Image1->setPixmap(QPixmap::fromImage(Image1Picture.Image()));
}

void THistFrm::RefreshbtnClick()
{
    Draw(false);
}

void THistFrm::Button1Click()
{
    Draw(true);
}
