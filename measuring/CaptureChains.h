// Each page's capture completion: from the captured frames, the plate type,
// the page's controls and the settings to the page images in the measuring
// state and what the page shows beside them. The window fills the inputs from
// its controls and INI, calls its page's chain and shows the outcome.
#pragma once
#include "CaptureSteps.h"
#include "MeasureState.h"
#include "Types.h"

#include <QChar>
#include <QString>

#include <functional>
#include <optional>

namespace plat {
class Progress;
}

namespace capture {

// The customised plate types of the page's list and its working record.
struct TCustomPlates {
    const TPlateTypeList *List = nullptr;
    int Count = 0;
    TPlatetype Work{};
};

struct TCaptureInputs {
    // The frames: the newest one, the host's 19 stored frames and the series.
    TBitmap *Cam = nullptr;
    TBitmap *Scan = nullptr;
    TSeries Series;

    // The page's controls.
    int PlateType = 0;
    int Brightness = 0, Contrast = 0, Edge = 0; // the Transmission sliders
    int ReflBrightness = 0;                     // the Reflection brightness bar
    int Brightness3D = 0;                       // the Dot Shape brightness bar
    int EdgeFilter = 0;                         // the Reflection edge filter
    int HdrWeight = 0;                          // the HDR weight spin
    bool HDRC = false;                          // HDR capture (Dot Shape: the contrast box)
    bool MaxBR = false;                         // over-exposed capture
    bool FFT = false;                           // the FFT filter box
    bool CentreThreshold = false;               // the centre-threshold box
    int Channel = 0;                            // the 4Color channel group
    QChar Flap = QLatin1Char('1');              // '1': top view, else side view
    double UCAngle = 0;                         // undercut angle, degrees
    int MVActivePanel = 0;                      // the Morvane page's active panel

    // The settings.
    int KodakFilm = 0;       // KAVR3/ISKODAKFILM
    bool UseWhiteLed = false; // KAVR3/USEWHITELED
    int TopViewPos = 550;    // UNDERCUT/TOPVIEWPOS
    bool UseZero = false, UsePrintZero = false;
    double Sharpness = 0;
    int Gain = 0, D3Gain = 0, RGBGain = 0;
    int RGBGainOffset[3] = {0, 0, 0};
    QString ZeroTrans, ZeroRefl; // the zero-reference files (empty: none)
    QString ScanDir;             // where an HDR series keeps its frames
    bool CameraOpen = false;     // tags are written only for a camera's frames
    TCustomPlates Custom;        // the page's customised plate types

    // Draws an image on a page (0..6) at the point the page shows it; unset: nothing is drawn.
    std::function<void(TBitmap &, int)> Draw;
    plat::Progress *Bar = nullptr; // the Hole analysis' progress
};

// What the page shows besides its images.
struct TCaptureOutcome {
    std::optional<TColor> Indicator; // the exposure indicator's colour
    int RedrawFromRBild = -1;        // a page whose redraw source became rBild
    bool SideView = false;           // Dot Shape: the side view was captured
    QString LadderStatus;            // Dot Shape: the merged ladder "step:count[min..max]"
    int MorvaneLine = -1;            // Morvane: the line panel (3 or 4) now measured
};

// The Reflection page's filter chain, chosen by plate type and the recipe's CapIndex.
enum class TReflFilter {
    CtrlPlain,          // Ctrl at the click: the frame straightened, nothing else
    RecipeFrame,        // recipe 0: the frame as it is
    RecipeMerged,       // recipe 0 with HDR: merged, sharpened and smoothed
    RecipeLadder,       // recipe 1: merged ladder, straightened
    RecipeMetal,        // recipe 2: metal plate from four exposures
    RecipeLadderEdges,  // recipe 3: merged ladder, smoothed, edge filter
    RecipeNone,         // another recipe: iBild as it is
    Ladder,             // types 0..4, over-exposed or recipe 1
    Merged,             // types 0..4 with HDR
    ChannelThresholds,  // types 0..4, recipe 2: per-channel thresholds
    MeanOfFour,         // types 0..4 otherwise: the four ring frames' mean
    BandFilter,         // types 5 and 6
    SpectrumSharp,      // type 7
    ZeroSpectrumSmooth, // type 8
    FusedChannels,      // type 9
    LadderEdges,        // type 10
    FlatFieldBlend,     // type 11
};
TReflFilter ReflectionFilterFor(int plateType, int capIndex, bool ctrl, bool maxBR, bool hdrc);

// The Transmission page's indicator: silver without dark or bright pixels,
// white with fewer than 250 dark ones (0..25), black without bright ones
// (L - 25..L), else lime.
TColor TransmissionIndicator(const THist &h, int L);
// The Hole page's indicator: the same with bright 230..255 and white without dark pixels.
TColor HoleIndicator(const THist &h);

// The histogram of the frame's middle 640 x 480 with its threshold and its
// bright level, as the analysis window shows them beside a capture.
struct TFrameHistogram {
    THist Hist;
    int Threshold = 0, Bright = 0;
};
TFrameHistogram FrameHistogram(const TBitmap &frame);

// The threshold map of a Transmission picture: the map of the centre
// threshold when the "Surface" box is ticked, else the adaptive tile map.
// The capture, the loading, the box itself and the QR read make it by this
// one rule.
void TransmissionThresholds(const TBitmap &Image, bool Centre);

// The Dot Shape page's 1000 x 1000 window of a frame its camera took
// (neither mirrored nor flipped), as its capture cuts it. Top view: the
// area x 140..1139, y 0..999 turned by 180 degrees. Side view: the square
// from column Offset3DLed transposed (image column = frame row - 1, image
// row = frame column - Offset3DLed).
void DotShapeWindow(const TBitmap &frame, bool topView, TBitmap &dst);

// The page chains. The state's iBild holds the newest frame on entry.
TCaptureOutcome TransmissionCapture(TMeasureState &m, const TCaptureInputs &in);
TCaptureOutcome ReflectionCapture(TMeasureState &m, const TCaptureInputs &in);
TCaptureOutcome DotShapeCapture(TMeasureState &m, const TCaptureInputs &in);
TCaptureOutcome ColorCapture(TMeasureState &m, const TCaptureInputs &in);
TCaptureOutcome MorvaneCapture(TMeasureState &m, const TCaptureInputs &in);
TCaptureOutcome QVDCapture(TMeasureState &m, const TCaptureInputs &in);
TCaptureOutcome HoleCapture(TMeasureState &m, const TCaptureInputs &in);

// Writes the capture tags into image when the frames came from a camera.
// The PPI tag is Round(ppi); below 0: Round(CurPixelPerInch).
void WriteTags(TMeasureState &m, const TCaptureInputs &in, TBitmap &image, int SCS, int Gain, int ptype, int gbr,
               int br, int ct, ImgTypes aType, int aColor, double ppi = -1);

} // namespace capture
