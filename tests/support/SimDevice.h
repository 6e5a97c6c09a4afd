// The simulated device as the tests wire it: a scene or a camera frame as a
// bitmap, and the simulated camera lit (and its flap moved) by a virtual head.
#pragma once
#include "Graphics.h"
#include "SimCamera.h"
#include "SimScene.h"
#include "VirtualHead.h"

#include <memory>

namespace testsupport {

// The scene as the camera sees it, in reflected or transmitted light, at
// the frame's size unless another is given.
TBitmap SceneBitmap(const SimSceneParams &scene, bool reflected = true, int width = 1280, int height = 1024);

// A halftone film or plate of round dots (opaque, dark in reflection) of the
// given dot area (0..1), period (pixels) and screen angle (degrees).
SimSceneParams HalftoneScene(double area, double period, double angle);

// One frame the camera renders now, as a bitmap of the camera's size.
TBitmap FrameBitmap(SimCamera &cam);

// The camera in manual trigger, lit by the head's LEDs (so the program's own
// LED commands light what it sees); with flap, the head's flap is the
// camera's too.
void LightByHead(SimCameraSettings &settings, VirtualHead &head, bool flap = false);

// As LightByHead, the provider then the only camera the program finds.
void UseSimCamera(const std::shared_ptr<SimCameraProvider> &sim, VirtualHead &head, bool flap = false);

} // namespace testsupport
