// What the plate-type set-up and the exposure and colour-channel controls
// decide without widgets: the sharpness caption, the undercut angle read
// from the INI, the 4Color channel view's substrate and the hue marker.
#pragma once
#include <QString>

// The sharpness text of the settings dialog: position / max in the default
// number format ("0.4"); a bar without range gives "0".
QString SharpnessText(int position, int max);

// [UNDERCUT] TOPVIEWYANGLE holds the angle in hundredths of a degree. A text
// that is not a number reads 0, as an INI number that is not one does.
double TopViewAngleHundredths(const QString &text);

// The Transmission camera's shutter index for built-in type t (0..7, the STAIN
// type aside): "Max BR." exposes the flexo plate types 0..3 three shutter
// steps longer; the other types keep their table shutter.
int TRCameraShutter(int t, bool maxBR);

// The substrate the ink model takes for print type n (0..2: 0 paper); the
// offset print (3) and customised types count as paper.
int InkSubstrateOfPrintType(int n);

// The hue shapes the marker can stand beside.
enum class THueShape { None, C, CB, B, M, MR, R };
// Where the hue marker goes for channel c ("R/C" 0, "G/M" 1) from the three
// mean densities of the separation: "R/C" by Out2 / Out1, "G/M" by Out3 / Out2.
// A zero denominator gives a ratio of 0 (the plain hue); other channels: None.
THueShape HueMarkerOf(int c, double Out1, double Out2, double Out3);
