// Zeroing to paper without the window: the brightness targets, the power
// search of one LED colour with its two reference frames, the zeroing of a
// print type (three colours into the white reference, or the power of a
// white channel) with the settings it stores, and the white reference's file
// name; and the STAIN zero's search for the exposure and gain at which a
// plate is just short of saturation. The window gives the camera and the
// head as a few callbacks.
#pragma once
#include "Graphics.h"

#include <QString>

#include <functional>
#include <vector>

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

// The brightness of the paper: the mean of byte channel in the 300 x 200
// pixels at the image's centre. The measuring camera is monochrome (every
// byte the same), so the colour's own byte is its grey level.
int ZeroBrightness(const TBitmap &frame, int channel);

// What a zeroing asks of the camera and the head, and what it tells on the way.
struct TZeroCamera {
    // Shutter index and gain of a colour's search.
    std::function<void(int shutter, int gain)> Expose;
    // The gain alone (the second reference frame).
    std::function<void(int gain)> SetGain;
    // Lights the LEDs of mask at power and takes the next frame into frame;
    // False when none came in time.
    std::function<bool(int mask, int power, TBitmap &frame)> Grab;
    // Optional: the status text, progress steps, each try of a search (the
    // frame it read), the two reference frames taken, the colours finished (1, 2).
    std::function<void(const QString &)> Status;
    std::function<void(int by)> Advance;
    std::function<void(const TZeroStep &, TBitmap &frame)> Tried;
    std::function<void()> Captured;
    std::function<void(int done)> ColoursDone;
};

// One LED colour: its mask, the upper power of the search, the camera's
// shutter and gain and the byte of the image that carries it.
struct TZeroColour {
    int Mask = 0, Power = 0, Shutter = 0, Gain = 0, Byte = 0;
};
struct TZeroChannelResult {
    bool FrameLost = false; // a frame did not come: no power
    int Power = 0;          // the power found
    int Brightness = 0;     // the paper at the first reference frame's power
    int Deviation = 255;    // the search's best deviation
};
// Searches the power toward target, then takes the two reference frames a
// little darker (the calibration, Index < 0: at the power found and one step
// below; a print type: one and two steps below, the second at gain - 2) and
// blends them into frame; darker keeps the second frame.
TZeroChannelResult ZeroChannel(const TZeroCamera &cam, const TZeroColour &c, int Index, int target, TBitmap &frame,
                               TBitmap &darker);

// The LED a stored power belongs to.
enum class TZeroLed { WT, WA, WK, Blue, Green, Red };
struct TZeroPower {
    QString Key; // in [KAVR3]
    TZeroLed Led;
    int Value;
};
struct TZeroPaperSetup {
    int Index = 0;       // print type, -1 for the calibration window
    int Print = 0;       // the print type's row of the shutter table (0..3)
    // The print type's own shutter before the channel's addition (a
    // customised type's), -1: the table's row Print. The reference is taken
    // at the exposure the type's captures are divided by it at.
    int PrintShutter = -1;
    int Channel = 4;     // 4 (the three colours) or the white channels 7 "WT", 8 "WA", 9 "WK"
    int RGBGain = 0;
    int GainOffset[3] = {0, 0, 0}; // added per gain channel (0 red, 1 green, 2 blue)
    bool UseWhiteLed = false;      // "WT" searches up to 200, else up to WhiteUpper
    int WhiteUpper = 0;            // the green LED's power in use
};
// The images a zeroing works in: the page's frame, the result, the darker
// reference frame and the white reference it replaces.
struct TZeroImages {
    TBitmap &Frame, &Result, &Darker, &Reference;
};
struct TZeroPaperResult {
    bool Ok = false;
    int FailedMask = 0, FailedDeviation = 0; // the colour that failed (deviation 255: no frame)
    std::vector<TZeroPower> Powers;          // to store, in this order
    bool Colours = false;                    // the white reference was made (Reference)
    int Found[3] = {0, 0, 0};                // blue, green, red paper brightness
    // "ERROR: Invalid Blue Brightness -30" for a failed zeroing.
    QString Error() const;
};
// The shutter index of channel ch for a print type's row.
int ZeroShutter(int print, int ch);
// The reference before a zeroing: 1280 x 1024, white.
TBitmap ZeroWhiteReference();
// Zeroes the print type: the power of a white channel, or the three colours
// into Reference (smoothed, its pixel (0, 255) carrying the three paper
// brightnesses). A lost frame or a colour that stays 21 or more off its
// target ends it: Ok false, Reference untouched.
TZeroPaperResult ZeroPaperSearch(const TZeroCamera &cam, const TZeroPaperSetup &setup, const TZeroImages &img);

// ---- STAIN zero ----
// Pixels at level 250 or above in the 640 x 512 rectangle at (320, 255) of
// byte 0, divided by 255.
int StainSaturation(const TBitmap &frame);
// A frame with more than this saturation is too bright.
inline constexpr int StainSaturationLimit = 20;
struct TStainCamera {
    // Shutter index and gain offset (added to the page's gain).
    std::function<void(int shutter, int gainOffset)> Set;
    std::function<void(int ms)> Pause;     // waits, the messages pumped
    std::function<bool(int skip)> Wait;    // skips frames, then up to 1000 ms for one; False: none came
    std::function<const TBitmap &()> Take; // takes the frame and shows it
    // Optional: status panel 5, progress steps, the progress set.
    std::function<void(const QString &)> Status;
    std::function<void(int by)> Advance;
    std::function<void(int to)> Progress;
};
enum class TStainSearch {
    FrameLost, // a wait failed: the zeroing ends there
    Exposed,   // short of saturation up to the longest exposure tried
    GainSet    // an exposure saturated the plate: the gain was lowered until it did not (or ran out)
};
// From offset -3 and gain offset 20: the exposure made longer, shutter
// 14 - Offset for Offset -2..3, until a frame is too bright; then, while it
// is, the gain offset lowered down to -10 (from 30 and one shutter step back
// when it is far too bright). Offset and GainOffset hold each setting as it
// is tried.
TStainSearch StainSearch(const TStainCamera &cam, int &Offset, int &GainOffset);
