/*
 * Shows two histogram plots, one of the 256 levels and one of the same counts summed in bins of
 * eight. A click on the first plot previews a threshold of the main window's image. TAnalysisImage
 * is a label that shows its own bitmap and forwards mouse presses and moves to callbacks, which
 * the form connects to its handlers. DrawHist repaints both plots and remembers th1 in gth, which
 * BinImg reuses. DrawTH writes the binary image into binView_ and hands it to the main window's
 * page 0; the destructor clears that pointer.
 */
#include "Analyseform.h"

#include "Canvas.h"
#include "Controls.h"
#include "Runtime.h"
#include "main.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

TAnalysisFrm *AnalysisFrm = nullptr;

namespace {
// Columns 1 to 256 hold levels 0 to 255; bars of up to 300 pixels end at row 304.
constexpr int HistW = 258, HistH = 305;
}

TAnalysisImage::TAnalysisImage(QWidget *parent, const QString &name, int width, int height)
    : QLabel(parent), Picture(width, height)
{
    setObjectName(name);
    setFixedSize(width, height);
    setMouseTracking(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Shows the blank picture before the first draw.
    Repaint();
}

void TAnalysisImage::Repaint() { setPixmap(QPixmap::fromImage(Picture.Image())); }

void TAnalysisImage::mousePressEvent(QMouseEvent *event)
{
    // Label coordinates match the bitmap's, because the label has the bitmap's size and aligns it
    // top-left.
    const QPoint p = event->position().toPoint();
    if (OnMouseDown)
        OnMouseDown(event->button(), p.x(), p.y());
}

void TAnalysisImage::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (OnMouseMove)
        OnMouseMove(p.x(), p.y());
}

TAnalysisFrm::TAnalysisFrm(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("AnalysisFrm"));
    setWindowTitle(QStringLiteral("Analysis Info"));
    setFixedSize(624, 461);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);

    HistImg1 = new TAnalysisImage(this, QStringLiteral("HistImg1"), HistW, HistH);
    HistImg1->move(24, 32);
    HistImg1->OnMouseDown = [this](Qt::MouseButton b, int x, int y) { HistImg1MouseDown(b, x, y); };
    HistImg1->OnMouseMove = [this](int x, int y) { HistImg1MouseMove(x, y); };
    HistImgAvg = new TAnalysisImage(this, QStringLiteral("HistImgAvg"), HistW, HistH);
    HistImgAvg->move(296, 32);
    // The bin plot only reports the position; it sets no threshold.
    HistImgAvg->OnMouseMove = [this](int x, int y) { HistImg1MouseMove(x, y); };

    BinImg = new QPushButton(QStringLiteral("BinImg"), this);
    BinImg->setObjectName(QStringLiteral("BinImg"));
    BinImg->setGeometry(24, 343, 75, 25);
    connect(BinImg, &QPushButton::clicked, this, [this] { BinImgClick(); });

    StatusBar1 = new TStatusBar(this, QStringLiteral("StatusBar1"), 3, 50);
    StatusBar1->setGeometry(0, 461 - 19, 624, 19);
}

TAnalysisFrm::~TAnalysisFrm()
{
    // Page 0 must not redraw from a view that is gone.
    if (FrmMain && FrmMain->LastBmp[0] == &binView_)
        FrmMain->LastBmp[0] = nullptr;
    if (AnalysisFrm == this)
        AnalysisFrm = nullptr;
}

void TAnalysisFrm::DrawHist(THist aHist, int th1, int th2)
{
    TCanvas &c1 = HistImg1->Picture.Canvas();
    TCanvas &ca = HistImgAvg->Picture.Canvas();
    for (TCanvas *c : {&c1, &ca}) {
        c->Brush.Color = clWhite;
        c->Brush.Style = bsSolid;
        c->Rectangle(0, 0, HistW, HistH);
    }
    // Without a counted pixel there is no scale: the frame stays empty.
    const long double scale = aHist.MaxHist > 0 ? 300.0L / aHist.MaxHist : 0;
    c1.Pen.Color = clBlack;
    long double sum = 0;
    for (int k = 0; k <= 255; ++k) {
        if (scale > 0) {
            const int v = plat::RoundInt(aHist.Hist[k] * scale);
            c1.MoveTo(k + 1, 304 - v);
            c1.LineTo(k + 1, 304);
        }
        sum += aHist.Hist[k];
        // After each eighth level the summed bin is drawn at column k / 8 + 1 (levels 0 to 7 go to
        // column 1), using the single levels' scale.
        if (k % 8 == 7) {
            if (scale > 0) {
                const int s = plat::RoundInt(sum * scale);
                ca.Pen.Color = clLime;
                ca.MoveTo(k / 8 + 1, 304 - s);
                ca.LineTo(k / 8 + 1, 304);
                ca.Pen.Color = clBlack;
            }
            sum = 0;
        }
    }
    c1.Pen.Color = clRed;
    // th1 is drawn as a red line and th2 as an aqua line, each at column th + 1.
    c1.MoveTo(th1 + 1, 0);
    c1.LineTo(th1 + 1, HistH);
    c1.Pen.Color = clAqua;
    c1.MoveTo(th2 + 1, 0);
    c1.LineTo(th2 + 1, HistH);
    c1.Pen.Color = clBlack;
    HistImg1->Repaint();
    HistImgAvg->Repaint();
    // Only th1 is kept, for BinImg.
    gth = th1;
}

void TAnalysisFrm::DrawTH(int th)
{
    if (!FrmMain)
        return;
    const TBitmap &src = FrmMain->iBild;
    binView_.Assign(src);
    for (int y = 0; y < src.Height(); ++y) {
        const uint8_t *s = src.ScanLine(y);
        uint8_t *d = binView_.ScanLine(y);
        for (int x = 0; x < src.Width(); ++x) {
            // Only the first byte of each pixel is compared: with th 128, a value of 127 becomes
            // black and 128 becomes white.
            const uint8_t v = s[3 * x] < th ? 0 : 255;
            d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = v;
        }
    }
    // Page 0 may keep pointing at binView_, hence the check in the destructor.
    FrmMain->DrawImg(binView_, 0);
}

// The click's x is taken directly as the threshold; y is ignored.
void TAnalysisFrm::HistImg1MouseDown(Qt::MouseButton, int X, int) { DrawTH(X); }

void TAnalysisFrm::HistImg1MouseMove(int X, int) { StatusBar1->Panels[0].Text = plat::FormatFixed(X, 0, 0); }

void TAnalysisFrm::BinImgClick() { DrawTH(gth); }
