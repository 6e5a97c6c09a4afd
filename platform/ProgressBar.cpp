/*
 * Drives one QProgressBar through the Progress interface. It keeps the requested position apart
 * from the value last shown, so the bar is only moved when the change is large enough. Position
 * reports the bar's own value instead once something else has moved the bar.
 */
#include "ProgressBar.h"

#include <QProgressBar>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace plat {

ProgressBarAdapter::ProgressBarAdapter(QProgressBar *bar) : bar_(bar)
{
    if (bar_)
        pos_ = shown_ = bar_->value();
}

int ProgressBarAdapter::Position() const
{
    if (!bar_)
        return 0;
    // Someone else may have moved the bar since.
    const int v = bar_->value();
    // While the bar still shows our last move, the position asked for is reported, which may be
    // ahead of the bar.
    return v == shown_ ? std::max(pos_, bar_->minimum()) : std::max(v, bar_->minimum());
}

void ProgressBarAdapter::SetPosition(int position)
{
    if (!bar_)
        return;
    const int lo = bar_->minimum(), hi = std::max(lo, bar_->maximum());
    pos_ = std::clamp(position, lo, hi);
    // Example: for the range 0..1000 the step is 20, and it is never less than 1.
    const int64_t step = std::max<int64_t>(1, (int64_t(hi) - lo) / 50);
    if (pos_ == lo || pos_ == hi || bar_->value() != shown_ || std::abs(int64_t(pos_) - shown_) >= step) {
        bar_->setValue(pos_);
        // The value is read back so a later comparison uses what the bar actually holds.
        shown_ = bar_->value();
    }
}

int ProgressBarAdapter::Max() const
{
    return bar_ ? bar_->maximum() : 0;
}

void ProgressBarAdapter::SetMax(int max)
{
    if (bar_)
        bar_->setMaximum(max);
}

} // namespace plat
