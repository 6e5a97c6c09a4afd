/*
 * Keeps one process-wide provider list behind a mutex and turns each provider's entries into
 * monikers that open their device only when bound.
 */
#include "Camera.h"

#include <mutex>

namespace plat {

bool CameraDevice::ShowPropertyDialog(QWidget *)
{
    return false;
}

namespace {
std::mutex providersLock;
std::vector<std::shared_ptr<CameraProvider>> providers;
// Tells a list that was never set apart from one set empty.
bool providersSet = false;
} // namespace

void SetCameraProviders(std::vector<std::shared_ptr<CameraProvider>> list)
{
    std::lock_guard<std::mutex> g(providersLock);
    providers = std::move(list);
    providersSet = true;
}

std::vector<std::shared_ptr<CameraProvider>> CameraProviders()
{
    std::lock_guard<std::mutex> g(providersLock);
    // A copy is returned, so EnumerateCameras asks the providers without holding the lock.
    return providers;
}

bool CameraProvidersSet()
{
    std::lock_guard<std::mutex> g(providersLock);
    return providersSet;
}

std::vector<CameraMonikerPtr> EnumerateCameras()
{
    std::vector<CameraMonikerPtr> out;
    for (const auto &p : CameraProviders()) {
        // Null providers in the list are skipped.
        if (!p)
            continue;
        for (const auto &e : p->Enumerate()) {
            auto m = std::make_shared<CameraMoniker>();
            m->provider = p;
            m->id = e.id;
            m->friendlyName = e.friendlyName;
            out.push_back(std::move(m));
        }
    }
    return out;
}

} // namespace plat
