/*
 * Wires the simulated device into tests: renders a scene or a camera frame into a bitmap of three
 * bytes a pixel, and hands the camera's lighting and flap to a VirtualHead through callbacks. The
 * callbacks capture the head by reference, so the head must outlive the camera settings that hold
 * them.
 */
#include "SimDevice.h"

#include "Camera.h"

#include <cstring>

namespace testsupport {

TBitmap SceneBitmap(const SimSceneParams &scene, bool reflected, int width, int height)
{
    const std::vector<SimScenePixel> px = RenderSimScene(scene, width, height);
    TBitmap b(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t *row = b.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const SimScenePixel &s = px[size_t(y) * size_t(width) + size_t(x)];
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = reflected ? s.r[c] : s.t[c];
        }
    }
    return b;
}

SimSceneParams HalftoneScene(double area, double period, double angle)
{
    SimSceneParams s;
    s.kind = SimSceneKind::Halftone;
    s.dotArea = area;
    s.period = period;
    s.angleDeg = angle;
    s.opaqueDots = true;
    return s;
}

TBitmap FrameBitmap(SimCamera &cam)
{
    std::vector<uint8_t> px;
    cam.RenderFrame(px);
    const plat::FrameFormat f = cam.Format();
    TBitmap b(f.width, f.height);
    for (int y = 0; y < f.height; ++y)
        std::memcpy(b.ScanLine(y), px.data() + size_t(y) * size_t(f.Stride()), size_t(f.width) * 3);
    return b;
}

void LightByHead(SimCameraSettings &settings, VirtualHead &head, bool flap)
{
    settings.manualTrigger = true;
    // Each call asks the head for its current LED mask and power, so the program's LED commands
    // change what the camera sees.
    settings.lightingSource = [&head] {
        const THeadLight l = head.Light();
        return SimLighting{l.Mask, l.Power};
    };
    if (flap) {
        settings.flapSource = [&head] { return head.Flap(); };
        settings.setFlap = [&head](char c) { head.SetFlap(c); };
    }
}

void UseSimCamera(const std::shared_ptr<SimCameraProvider> &sim, VirtualHead &head, bool flap)
{
    LightByHead(*sim->Settings(), head, flap);
    // Replaces every installed camera provider, so the program finds only this one.
    plat::SetCameraProviders({sim});
}

} // namespace testsupport
