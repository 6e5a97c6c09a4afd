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

TGaugePlate SampleStage::GaugePlate() const
{
    std::lock_guard<std::mutex> g(lock_);
    return gaugePlate_;
}

void SampleStage::SetGaugePlate(const TGaugePlate &plate)
{
    std::lock_guard<std::mutex> g(lock_);
    gaugePlate_ = plate;
}

void SampleStage::SetGaugeSpot(TGaugeSpot spot)
{
    std::lock_guard<std::mutex> g(lock_);
    gaugeSpot_ = spot;
}

double SampleStage::GaugeReadingMm() const
{
    std::lock_guard<std::mutex> g(lock_);
    switch (gaugeSpot_) {
    case TGaugeSpot::Solid:
        return gaugePlate_.BaseMm + gaugePlate_.ThicknessMm;
    case TGaugeSpot::Floor:
        return gaugePlate_.BaseMm + gaugePlate_.ThicknessMm - gaugePlate_.ReliefMm;
    case TGaugeSpot::Base:
        break;
    }
    return gaugePlate_.BaseMm;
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

TSampleScreen PageSampleScreen(int Page)
{
    return Page == 1 ? TSampleScreen{0.40, 100, 45} : TSampleScreen{0.30, 100, 15};
}

namespace {

// A halftone of the page's screen in a material: the printing dots are the
// clear (bright) parts when dotsClear, else the opaque (dark) parts.
SimSceneParams plateOf(int page, bool dotsClear, double clearT, double opaqueT, double clearR, double opaqueR)
{
    const TSampleScreen s = PageSampleScreen(page);
    SimSceneParams p = sceneOf(SimSceneKind::Halftone, s.Area, s.Period, s.Angle);
    p.opaqueDots = !dotsClear;
    p.clearT = clearT;
    p.opaqueT = opaqueT;
    p.clearR = clearR;
    p.opaqueR = opaqueR;
    return p;
}

// What lies under the head on the Transmission page. The program reads a
// negative type's dot area from the bright parts of the picture and a
// positive type's from the dark parts, so the printing dots of a negative film
// and of the flexo plates let the light through, those of a positive film
// block it. The darker a plate type, the longer its exposure: its material
// lets through as much less light as its shutter index exposes longer than
// the film's (1/500 s), so each type's picture reads as bright as a film's.
SimSceneParams transmissionSample(int type)
{
    switch (type) {
    case 1: // medium flexo plate, 1/200 s
        return plateOf(0, true, 0.34, 0.08, 0.5, 0.4);
    case 2: // medium dark flexo plate, 1/60 s
        return plateOf(0, true, 0.10, 0.024, 0.4, 0.3);
    case 3: // dark flexo plate, 1/20 s
        return plateOf(0, true, 0.034, 0.008, 0.3, 0.2);
    case 4: // LAMS: a black mask ablated where the dots will be, 1/250 s
        return plateOf(0, true, 0.46, 0.005, 0.3, 0.05);
    case 5: // film negative: clear dots in black
        return plateOf(0, true, 0.92, 0.01, 0.80, 0.08);
    case 6: // film positive: black dots on clear film
        return plateOf(0, false, 0.92, 0.01, 0.80, 0.08);
    case 0: // light flexo plate, 1/500 s
    case 7: // a stained light plate
    default:
        return plateOf(0, true, 0.85, 0.20, 0.6, 0.5);
    }
}

// What lies under the head on the Reflection page, lit from above by the
// 90 degree ring. Relief dots of flexo and letterpress plates reflect the
// ring's light from their flat tops and read bright on a dark floor; on an
// offset plate the positive type's image is the dark coating. The reflectance
// of each material is as much lower as its type exposes longer than the offset
// types (1/50 s), with the gain each type adds.
SimSceneParams reflectionSample(int type)
{
    switch (type) {
    case 0: // black photopolymer plate, 1/4 s
        return plateOf(1, true, 0.02, 0.01, 0.066, 0.0066);
    case 1: // dark laser-engraved plate, 1/7.5 s and 10 more gain
        return plateOf(1, true, 0.02, 0.01, 0.11, 0.011);
    case 2: // medium laser-engraved plate, 1/20 s
        return plateOf(1, true, 0.05, 0.02, 0.32, 0.032);
    case 3: // light laser-engraved plate, 1/60 s
        return plateOf(1, true, 0.10, 0.05, 0.94, 0.094);
    case 6: // offset plate, positive: dark image on the bright aluminium
        return plateOf(1, false, 0.01, 0.01, 0.80, 0.08);
    case 7: // letterpress mask, 1/7.5 s
        return plateOf(1, true, 0.3, 0.01, 0.12, 0.012);
    case 8: // letterpress plate, 1/15 s
    case 11: // Lüsher plate, 1/15 s and 10 more gain (reads a little brighter)
        return plateOf(1, true, 0.02, 0.01, 0.24, 0.024);
    case 9: // photopolymer on a metal back, 1/50 s
    case 10: // transparent polymer on steel, 1/50 s
    case 4: // "empty" measures as the offset negative
    case 5: // offset plate, negative: bright image on the dark coating
    default:
        return plateOf(1, true, 0.01, 0.01, 0.80, 0.08);
    }
}

} // namespace

bool PageSample(int Page, int PlateType, TPageSample &Sample)
{
    switch (Page) {
    case 0:
        Sample = {transmissionSample(PlateType), '1'};
        return true;
    case 1:
        Sample = {reflectionSample(PlateType), '1'};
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

void LayPageSample(int Page, int PlateType)
{
    TPageSample sample;
    if (BuiltInDevice().Running && PageSample(Page, PlateType, sample))
        LaySample(sample, TheSampleStage(), TheVirtualHead());
}

void LayGaugeSample(int Mode)
{
    if (Mode >= 1 && Mode <= 3)
        TheSampleStage().SetGaugeSpot(Mode == 1 ? TGaugeSpot::Base : Mode == 2 ? TGaugeSpot::Solid : TGaugeSpot::Floor);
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
