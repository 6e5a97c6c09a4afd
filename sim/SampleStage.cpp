#include "SampleStage.h"

#include "BuiltInDevice.h"
#include "VirtualHead.h"

SimSceneParams SampleStage::Scene() const
{
    std::lock_guard<std::mutex> g(lock_);
    SimSceneParams s = scene_;
    s.shiftX = placement_.dx;
    s.shiftY = placement_.dy;
    s.turnDeg = placement_.turnDeg;
    return s;
}

SampleStage::TPlacement SampleStage::Placement() const
{
    std::lock_guard<std::mutex> g(lock_);
    return placement_;
}

void SampleStage::SetPlacement(const TPlacement &placement)
{
    std::lock_guard<std::mutex> g(lock_);
    placement_ = placement;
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

// A halftone of the page's screen: the printing dots are the clear (bright)
// parts when dotsClear, else the opaque (dark) parts. transmit and reflect
// scale the light the material passes and sends back (SimSceneParams).
SimSceneParams plateOf(int page, bool dotsClear, double clearT, double opaqueT, double transmit, double reflect)
{
    const TSampleScreen s = PageSampleScreen(page);
    SimSceneParams p = sceneOf(SimSceneKind::Halftone, s.Area, s.Period, s.Angle);
    p.opaqueDots = !dotsClear;
    p.clearT = clearT;
    p.opaqueT = opaqueT;
    p.transmitScale = transmit;
    p.reflectScale = reflect;
    return p;
}

// What lies under the head on the Transmission page. The program reads a
// negative type's dot area from the bright parts of the picture and a
// positive type's from the dark parts, so the printing dots of a negative film
// and of the flexo plates let the light through, those of a positive film
// block it. The darker a plate type, the longer its exposure: its material
// passes as much less light as its shutter exposes longer than the film's
// (1/500 s), so each type's picture reads as bright as a film's.
SimSceneParams transmissionSample(int type)
{
    switch (type) {
    case 1: // medium flexo plate, 1/200 s
        return plateOf(0, true, 0.85, 0.20, 0.4, 1);
    case 2: // medium dark flexo plate, 1/60 s
        return plateOf(0, true, 0.85, 0.20, 0.12, 1);
    case 3: // dark flexo plate, 1/20 s
        return plateOf(0, true, 0.85, 0.20, 0.04, 1);
    case 4: // LAMS: a black mask ablated where the dots will be, 1/250 s
        return plateOf(0, true, 0.92, 0.01, 0.5, 1);
    case 5: // film negative: clear dots in black
        return plateOf(0, true, 0.92, 0.01, 1, 1);
    case 6: // film positive: black dots on clear film
        return plateOf(0, false, 0.92, 0.01, 1, 1);
    case 0: // light flexo plate, 1/500 s
    case 7: // a stained light plate
    default:
        return plateOf(0, true, 0.85, 0.20, 1, 1);
    }
}

// What lies under the head on the Reflection page, lit from above by the
// 90 degree ring. Relief dots of flexo and letterpress plates reflect the
// ring's light from their flat tops and read bright on a dark floor; on an
// offset plate the positive type's image is the dark coating; on steel the
// transparent polymer dots read darker than the bare steel. Each material
// sends back as much less light as its type exposes longer than the offset
// types (1/50 s), with the gain each type adds.
SimSceneParams reflectionSample(int type)
{
    switch (type) {
    case 0: // black photopolymer plate, 1/4 s
        return plateOf(1, true, 0.01, 0.01, 1, 0.08);
    case 1: // dark laser-engraved plate, 1/7.5 s and 10 more gain
        return plateOf(1, true, 0.01, 0.01, 1, 0.135);
    case 2: // medium laser-engraved plate, 1/20 s
        return plateOf(1, true, 0.01, 0.01, 1, 0.4);
    case 3: // light laser-engraved plate, 1/60 s
        return plateOf(1, true, 0.01, 0.01, 1, 1.2);
    case 6: // offset plate, positive: dark image on the bright aluminium
        return plateOf(1, false, 0.01, 0.01, 1, 1);
    case 7: // letterpress mask, 1/7.5 s
        return plateOf(1, true, 0.01, 0.01, 1, 0.15);
    case 8: // letterpress plate, 1/15 s
        return plateOf(1, true, 0.01, 0.01, 1, 0.3);
    case 10: // transparent polymer dots on bright steel, 1/50 s
        return plateOf(1, false, 0.01, 0.01, 1, 1);
    case 11: { // Lüsher plate, 1/15 s and 10 more gain
        // Its dots' tops show a pixel narrower than they print, the shoulder
        // dark under the ring; the type's capture widens them by that pixel.
        SimSceneParams p = plateOf(1, true, 0.01, 0.01, 1, 0.27);
        p.shoulderPx = 1;
        return p;
    }
    case 9: // photopolymer on a metal back, 1/50 s
    case 4: // "empty" measures as the offset negative
    case 5: // offset plate, negative: bright image on the dark coating
    default:
        return plateOf(1, true, 0.01, 0.01, 1, 1);
    }
}

// One relief dot seen through the side window. The darker Dot Shape types
// expose longer, from 1/750 s for the light plates down to 1/4 s for the
// undercut type's side view: the plate sends back as much less light.
// Under the type's exposure and the head's own 3-D gain (the built-in head
// carries 0) the dot's flat top reads about 200, well above mid-grey, as on
// a calibrated head: the measurement finds a bright top by its brightness,
// and a top read below mid-grey would be searched for as a dark one.
SimSceneParams dotShapeSample(int type)
{
    constexpr double TopBright = 2;
    static const double reflect[7] = {1, 0.333, 0.16, 0.08, 0.04, 0.01, 0.00533};
    // Types 0 to 4 are lit by the 32 degree LED. Type 5 adds two LEDs of
    // the 90 degree ring (0.68 of the 32 degree LED's light into the lens
    // instead of 0.6), the undercut type 6 takes the ring alone (0.12): the
    // plate sends back as much more as it is lit less.
    static const double light[7] = {1, 1, 1, 1, 1, 0.6 / 0.68, 0.6 / 0.12};
    SimSceneParams p = sceneOf(SimSceneKind::DotSide, 0.5, 100, 0);
    p.reflectScale = TopBright * (type >= 0 && type < 7 ? reflect[type] * light[type] : 1);
    return p;
}

// Upright lines a quarter of their pitch wide, for the QVD types' exposures
// (1/50 s light, 1/15 s medium, 1/7.5 s dark).
SimSceneParams qvdSample(int type)
{
    static const double reflect[3] = {1, 0.3, 0.15};
    SimSceneParams p = sceneOf(SimSceneKind::Lines, 0.25, 100, 0);
    p.reflectScale = type >= 0 && type < 3 ? reflect[type] : 1;
    return p;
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
        Sample = {dotShapeSample(PlateType), '2'};
        return true;
    case 3: // a four-colour print
        Sample = {sceneOf(SimSceneKind::CmykPrint, 0.5, 96, 0), '1'};
        return true;
    case 4:
        Sample = {qvdSample(PlateType), '1'};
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
