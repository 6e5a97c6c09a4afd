// What the dial gauge's readings give: a reading in the unit a window shows,
// and the plate thickness and relief depths read against the zero (the gauge
// on the plate's base) and the solid (the gauge on a solid area).
#pragma once

// A reading in the gauge's unit (inch when readingInch, else mm) in the unit
// a window shows (inch when shownInch, else mm). Which units choice shows inch
// is the window's: most windows show inch only under choice 1, the work-order
// grids under every choice but 0.
double GaugeInUnit(double reading, bool readingInch, bool shownInch);

// The reading a value comes from: the solid (the thickness), the 50 % patch,
// the TO patch, or the relief floor (the relief depth).
enum class TReliefReading { Solid, Dot50, TO, Depth };

// How a window knows that a solid was read. The report and work-order windows
// keep 0 for "none yet" and then read the patches and the floor against the
// zero instead; the shift log, the statistics window and the relief page
// always read the relief against the solid they hold.
enum class TSolidTaken { WhenAboveZero, Always };

// What a reading v shows, against the zero depthRef and the solid solidRef:
// the solid over the zero; a patch over the solid (no solid: over the zero,
// the TO patch below it); the floor below the solid (no solid: over the zero).
double ReliefValue(TReliefReading kind, double v, double depthRef, double solidRef,
                   TSolidTaken solid = TSolidTaken::WhenAboveZero);
