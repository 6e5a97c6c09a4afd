#include "SampleStage.h"

#include "BuiltInDevice.h"
#include "VirtualHead.h"

SimSceneParams SampleStage::Scene() const
{
    std::lock_guard<std::mutex> g(lock_);
    return scene_;
}

void SampleStage::SetScene(const SimSceneParams &scene)
{
    std::lock_guard<std::mutex> g(lock_);
    scene_ = scene;
}

SampleStage &TheSampleStage()
{
    static SampleStage stage;
    return stage;
}

SimSceneParams SceneUnderFlap(SimSceneParams scene, char flap)
{
    if (scene.kind == SimSceneKind::Dots3D || scene.kind == SimSceneKind::DotSide)
        scene.kind = flap == '1' ? SimSceneKind::Dots3D : SimSceneKind::DotSide;
    return scene;
}

namespace {

SimSceneParams sceneOf(SimSceneKind kind, double area, double period, double angle)
{
    SimSceneParams p;
    p.kind = kind;
    p.dotArea = area;
    p.period = period;
    p.angleDeg = angle;
    return p;
}

} // namespace

bool PageSample(int Page, TPageSample &Sample)
{
    switch (Page) {
    case 0: // a film: 30 % opaque dots, 100 pixels apart, at 15 degrees
        Sample = {sceneOf(SimSceneKind::Halftone, 0.30, 100, 15), '1'};
        return true;
    case 1: // a plate seen from above: dark dots on a bright floor
        Sample = {sceneOf(SimSceneKind::Halftone, 0.40, 100, 45), '1'};
        return true;
    case 2: // one relief dot in profile, seen through the side window
        Sample = {sceneOf(SimSceneKind::DotSide, 0.5, 100, 0), '2'};
        return true;
    case 3: // a four-colour print
        Sample = {sceneOf(SimSceneKind::CmykPrint, 0.5, 96, 0), '1'};
        return true;
    case 4: // upright lines a quarter of their pitch wide
        Sample = {sceneOf(SimSceneKind::Lines, 0.25, 100, 0), '1'};
        return true;
    case 6: // a micro-perforated plate: round holes opening 15 % of it
        Sample = {sceneOf(SimSceneKind::Holes, 0.15, 100, 0), '1'};
        return true;
    default:
        return false;
    }
}

void LaySample(const TPageSample &Sample, SampleStage &Stage, VirtualHead &Head)
{
    Stage.SetScene(Sample.Scene);
    Head.SetFlap(Sample.Flap);
}

void LayPageSample(int Page)
{
    TPageSample sample;
    if (BuiltInDevice().Running && PageSample(Page, sample))
        LaySample(sample, TheSampleStage(), TheVirtualHead());
}

// ---- offset print ----
SimSceneParams OffsetPatchScene(int kind, int channel, double ppi)
{
    static const double screenAngle[3] = {15, 75, 0};
    const int ink = channel >= 0 && channel <= 2 ? channel : 0;
    SimSceneParams p;
    p.kind = SimSceneKind::OffsetPrint;
    p.offset.ink = ink;
    p.offset.patch = kind >= 0 && kind <= 2 ? kind : 0;
    p.offset.mottle = 0.05;
    if (p.offset.patch == 1) {
        p.dotArea = 0.40;
        p.period = ppi / 150.0;
        p.angleDeg = screenAngle[ink];
    } else if (p.offset.patch == 2) {
        p.offset.lineWidth = ppi * 100.0 / 25400.0;
        p.period = 4 * p.offset.lineWidth;
        p.angleDeg = 0;
    }
    return p;
}

void LayOffsetPatch(int kind, int channel, double ppi)
{
    TheSampleStage().SetScene(OffsetPatchScene(kind, channel, ppi));
}

// ---- calibration and zeroing ----

bool CalibSample(int Mode, TPageSample &Sample)
{
    switch (Mode) {
    case 0:
        Sample = {sceneOf(SimSceneKind::CalibrationTarget, 0, 0, 0), '1'};
        return true;
    case 1:
        Sample = {sceneOf(SimSceneKind::Target3D, 0, 0, 0), '2'};
        return true;
    case -1:
    case 6:
    case 7:
    case 8:
    case 9:
        Sample = {sceneOf(SimSceneKind::Paper, 0, 0, 0), '1'};
        return true;
    default:
        return false;
    }
}

void LayCalibSample(int Mode)
{
    TPageSample sample;
    if (BuiltInDevice().Running && CalibSample(Mode, sample))
        LaySample(sample, TheSampleStage(), TheVirtualHead());
}
