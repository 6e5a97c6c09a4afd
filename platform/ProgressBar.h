// The progress adapter a window hands to the analysis drivers: the Progress
// interface over one of its progress bars.
#pragma once
#include "Progress.h"
#include "WidgetsLayer.h"

class QProgressBar;

namespace plat {

// Over a QProgressBar. Positions outside 0..Max are clamped to it. The bar
// is moved in steps of 2 % of its range and to either end: each move makes the
// bar ask its style for its geometry (and paint, when it shows), which an
// analysis stepping once per dot would otherwise pay hundreds of times.
class ProgressBarAdapter : public Progress {
public:
    explicit ProgressBarAdapter(QProgressBar *bar);
    int Position() const override;
    void SetPosition(int position) override;
    int Max() const override;
    void SetMax(int max) override;

private:
    QProgressBar *bar_;
    int pos_ = 0;   // the position last asked for
    int shown_ = 0; // the bar's value when it was last moved here
};

} // namespace plat
