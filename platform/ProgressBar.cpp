#include "ProgressBar.h"

#include <QProgressBar>
#include <algorithm>

namespace plat {

int ProgressBarAdapter::Position() const
{
    return bar_ ? std::max(bar_->value(), bar_->minimum()) : 0;
}

void ProgressBarAdapter::SetPosition(int position)
{
    if (bar_)
        bar_->setValue(std::clamp(position, bar_->minimum(), std::max(bar_->minimum(), bar_->maximum())));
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
