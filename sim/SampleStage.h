// The sample stage of the built-in device: what lies under the head. The
// simulated camera reads it at every frame, as it reads the head's LEDs, so a
// sample laid here is what the next frame shows. With the simulator switched
// on, each measuring page lays the sample it measures and sets the flap the
// page expects, so the program measures something sensible on every page.
#pragma once
#include "SimScene.h"

#include <mutex>

class VirtualHead;

// The plate under the dial gauge: where its base lies and how thick the
// plate and how deep its relief are, in millimetres.
struct TGaugePlate {
    double BaseMm = 1.250;
    double ThicknessMm = 1.700;
    double ReliefMm = 0.500;
};

// Where the gauge's tip rests: on the base (zeroing), on a solid area of the
// plate (thickness) or on its relief floor (relief).
enum class TGaugeSpot { Base, Solid, Floor };

class SampleStage {
public:
    // The sample laid, at the stage's placement.
    SimSceneParams Scene() const;
    // Lays a sample; it lies at the stage's placement whatever scene says.
    void SetScene(const SimSceneParams &scene);

    // The placement of whatever lies on the stage: moved by dx, dy pixels of
    // the camera's picture and turned by turnDeg degrees (clockwise on the
    // picture) about its centre. It stays when another sample is laid.
    struct TPlacement {
        double dx = 0, dy = 0, turnDeg = 0;
        bool operator==(const TPlacement &) const = default;
    };
    TPlacement Placement() const;
    void SetPlacement(const TPlacement &placement);

    TGaugePlate GaugePlate() const;
    void SetGaugePlate(const TGaugePlate &plate);
    void SetGaugeSpot(TGaugeSpot spot);
    // What the gauge reads where its tip rests, in millimetres.
    double GaugeReadingMm() const;

private:
    mutable std::mutex lock_;
    SimSceneParams scene_;
    TPlacement placement_;
    TGaugePlate gaugePlate_;
    TGaugeSpot gaugeSpot_ = TGaugeSpot::Base;
};

// The built-in device's stage, read by the built-in camera.
SampleStage &TheSampleStage();

// What the camera sees of a scene with the head's flap at flap: a Dot Shape
// sample (relief dots) from above at '1', through the side window otherwise;
// any other sample as it is.
SimSceneParams SceneUnderFlap(SimSceneParams scene, char flap);

// What a measuring page measures: its sample and the flap position its page
// switch checks for.
struct TPageSample {
    SimSceneParams Scene;
    char Flap = '1';
};

// The sample of a page and plate type, numbered as the main window numbers
// its pages: 0 Transmission (and the relief tab, whose LEDs are off),
// 1 Reflection, 2 Dot Shape, 3 4Color, 4 QVD, 6 Hole; PlateType is the item
// index of the page's plate-type list (below 0, or a customised type: the
// page's first built-in type). The Transmission and Reflection pages get the
// material each plate type is for (a film, a flexo plate, a dark laser-engraved
// plate, an offset plate ...), as dense or dark as the head's exposure for
// that type expects. False for a page without a sample.
bool PageSample(int Page, int PlateType, TPageSample &Sample);

// The printing dot area (0..1), ruling period (pixels) and screen angle
// (degrees) of the halftone every Transmission and Reflection sample carries.
struct TSampleScreen {
    double Area, Period, Angle;
};
TSampleScreen PageSampleScreen(int Page);

// Lays the page's sample on the stage and sets the head's flap.
void LaySample(const TPageSample &Sample, SampleStage &Stage, VirtualHead &Head);

// Lays the sample of the page and plate type and the page's flap on the
// built-in device while it runs; does nothing when the simulator is off (real
// hardware) or the page has none. Call it before the page switch reads the flap.
void LayPageSample(int Page, int PlateType = -1);

// The relief page's gauge buttons: mode 1 (zero) puts the base under the
// gauge, 2 (thickness) a solid area of the plate, 3 (relief) its relief floor.
// Only the stage changes, so it does nothing to a real gauge.
void LayGaugeSample(int Mode);

// ---- offset print ----
// The offset-print window's patches in ink channel 0 cyan, 1 magenta, 2
// yellow, at ppi pixels per inch: kind 0 a solid with a little mottle, 1 a
// 40 % tint at 150 L/inch, 2 upright lines 100 µm wide, 400 µm apart.
SimSceneParams OffsetPatchScene(int kind, int channel, double ppi);
// Lays that patch on the built-in device's stage (the caller checks that the
// simulator is switched on).
void LayOffsetPatch(int kind, int channel, double ppi);

// ---- calibration and zeroing ----
// What the calibration window's LED mode measures: the transmission target in
// mode 0, the 3-D target in mode 1 (seen through the side window, flap '2'),
// paper in modes 6 to 9; Mode -1 stands for a zeroing, which measures paper.
// False for a mode with no sample of its own.
bool CalibSample(int Mode, TPageSample &Sample);
// Lays that sample and flap on the built-in device while it runs.
void LayCalibSample(int Mode);
