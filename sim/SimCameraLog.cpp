// The simulated camera's frame log: what each delivered frame was taken with.
#include "SimCamera.h"

std::vector<SimFrameRecord> SimCameraSettings::FrameLog()
{
    std::lock_guard<std::mutex> g(lock);
    return {frameLog.begin(), frameLog.end()};
}

void SimCameraSettings::ClearFrameLog()
{
    std::lock_guard<std::mutex> g(lock);
    frameLog.clear();
}

// Called by RenderFrame under the state lock, before the frame number advances.
void SimCamera::NoteRendered(const SimLighting &light)
{
    rendered_ = SimFrameRecord{frameNo_, light.mask, light.power, shutter_, gain_, mirror_, flip_};
}

SimFrameRecord SimCamera::Rendered() const
{
    std::lock_guard<std::mutex> g(stateLock_);
    return rendered_;
}

// Called by DeliverOne under the delivery lock with the delivered frame's record.
void SimCamera::LogDelivered(const SimFrameRecord &r)
{
    std::lock_guard<std::mutex> s(settings_->lock);
    settings_->frameLog.push_back(r);
    while (settings_->frameLog.size() > SimCameraSettings::kFrameLogSize)
        settings_->frameLog.pop_front();
}
