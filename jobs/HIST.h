// THistFrm: the grey histogram service view. It draws the whole-image
// histogram of the last threshold computation (GlobalHist) with its threshold
// and the two limits, on a linear or a logarithmic scale. The main window
// creates it modally from its plate-type label while the service switch is on.
#pragma once
#include "Analyze_Model.h"
#include "Graphics.h"

#include <QDialog>

class QLabel;
class QPushButton;

// Draws the histogram h into pic (257 x 202): a white box with a black frame,
// one black bar per grey level 0..255 at x = level + 1, bars 200 high at the
// largest count, and the markers (red TH, aqua l and r). Nothing but the box
// while MaxHist is 0 or less. On the logarithmic scale only counts above 1
// draw a bar, and a largest count of 1 draws none. False when only the box
// was drawn.
bool DrawGreyHistogram(TBitmap &pic, const THist &h, bool logScale);

class THistFrm : public QDialog {
public:
    explicit THistFrm(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    QPushButton *Refreshbtn = nullptr, *Button1 = nullptr;
    TBitmap Image1Picture{257, 202};

    void RefreshbtnClick(); // linear scale
    void Button1Click();    // logarithmic scale

private:
    void Draw(bool logScale);
};

extern THistFrm *HistFrm;
