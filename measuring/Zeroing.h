// Zeroing to paper without the window: the brightness targets, the power
// search of one LED colour, the blend of the two reference frames and the
// white reference's file name.
#pragma once
#include "Graphics.h"

#include <QString>

#include <functional>

// Target paper brightness per print type 0..2 of the main window; print
// type 3 and the customised types aim at the same 200.
inline constexpr int ZeroTargetTable[3] = {200, 200, 200};
// LED power step per channel (0 blue, 1 green, 2 red) between the search's
// power and the two reference frames.
inline constexpr int ZeroPowerStep[3] = {3, 3, 3};
// A colour whose best brightness stays this far from its target (or farther)
// gives no reference.
inline constexpr int ZeroMaxDeviation = 21;

// The brightness target of a zeroing: 210 for the calibration (Index -1),
// 250 for channel "WK" (9), 50 for "WT" and "WA" (7, 8), else 200.
int ZeroTarget(int Index, int Channel);
// Deviation of brightness b from target: 255 when over-exposed (above 254).
int ZeroDeviation(int b, int target);
// "BLUE", "GREEN", "RED" for the masks 8000, 4000, 2000, else "RGB".
QString ZeroColourName(int mask);
// The name the error message gives the colour: "Blue", "Green", "Red", "White".
QString ZeroColourWord(int mask);

// One step of the search: the power tried, the brightness read and the best so far.
struct TZeroStep {
    int Power = 0, Brightness = 0, Best = 0, BestDeviation = 0, Deviation = 0;
};
struct TZeroSearchResult {
    bool FrameLost = false; // a frame did not come: no result
    int Power = 0;          // the power with the smallest deviation
    int Deviation = 255;    // that deviation
};
// Bisection over the LED power 1..power toward target. measure lights the LED
// at a power and reads the brightness (False: no frame); step reports each try.
TZeroSearchResult ZeroSearch(int power, int target, const std::function<bool(int, int &)> &measure,
                             const std::function<void(const TZeroStep &)> &step = {});

// Blends byte channel of rows 0..500 from the darker frame dark (row 0) to
// bright (row 500); rows below keep bright. Both frames the same size.
void BlendZeroRows(TBitmap &bright, const TBitmap &dark, int channel);

// The white reference of print-type index Index with count items in the
// print-type combo whose item Index reads itemText: BKRGB<n>.bmp for the
// built-in types, BKRGB<name>.bmp for a customised one with a plain name,
// BKRGB.bmp for the calibration (-1), an index beyond the items or a name
// that is not a plain file name.
QString ZeroReferenceFile(const QString &HomeDir, int Index, int count, const QString &itemText);
