// The progress adapter a window hands to the analysis drivers: the Progress
// interface over one of its progress bars.
#pragma once
#include "Progress.h"
#include "WidgetsLayer.h"

class QProgressBar;

namespace plat {

// Over a QProgressBar. Positions outside 0..Max are clamped to it.
class ProgressBarAdapter : public Progress {
public:
    explicit ProgressBarAdapter(QProgressBar *bar) : bar_(bar) {}
    int Position() const override;
    void SetPosition(int position) override;
    int Max() const override;
    void SetMax(int max) override;

private:
    QProgressBar *bar_;
};

} // namespace plat
