// The "Analysis Info" tool window: the grey-level histogram of the image
// centre with two thresholds marked, a click into it binarises the main
// image at the clicked level on the Transmission page.
#pragma once
#include "Analyze_Model.h"
#include "Graphics.h"

#include <QLabel>
#include <QWidget>
#include <functional>

class QPushButton;
class TStatusBar;

// An image control: its picture shown unscaled, mouse presses and moves
// handed to the window's handlers in picture coordinates.
class TAnalysisImage : public QLabel {
public:
    TAnalysisImage(QWidget *parent, const QString &name, int width, int height);
    TBitmap Picture;
    std::function<void(Qt::MouseButton, int, int)> OnMouseDown;
    std::function<void(int, int)> OnMouseMove;
    // Shows the picture after drawing on it.
    void Repaint();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};

class TAnalysisFrm : public QWidget {
    Q_OBJECT
public:
    explicit TAnalysisFrm(QWidget *parent = nullptr);
    ~TAnalysisFrm() override;

    TAnalysisImage *HistImg1 = nullptr;
    TAnalysisImage *HistImgAvg = nullptr;
    QPushButton *BinImg = nullptr;
    TStatusBar *StatusBar1 = nullptr;
    // The first threshold of the last DrawHist.
    int gth = 0;

    // Draws the histogram (levels and 8-level sums) with th1 red and th2 aqua.
    void DrawHist(THist aHist, int th1, int th2);
    // Shows the main window's input image binarised at th on the Transmission page.
    void DrawTH(int th);

    void HistImg1MouseDown(Qt::MouseButton Button, int X, int Y);
    void HistImg1MouseMove(int X, int Y);
    void BinImgClick();

private:
    // The binarised view; page 0 redraws from it until its next picture.
    TBitmap binView_;
};

extern TAnalysisFrm *AnalysisFrm;
