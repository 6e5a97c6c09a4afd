// The capture recipes of the main window, without a camera: from the active
// page, its plate type and a few check boxes, how many frames the preview
// host grabs, with which LED string, gain and shutter index each, how many
// frames apart, and how the completion step combines them (CapIndex). The
// window fills the inputs from its controls and settings, hands the recipe to
// the preview host and keeps the shutter list where the recipe gives one.
#pragma once
#include "Analyze_Model.h"
#include "PageTable.h"

#include <QChar>
#include <QString>

#include <vector>

// One frame's settings, as the preview host's series applies them.
struct TRecipeEntry {
    QString sLED; // eight hex digits; empty leaves the LEDs as they are
    int Gain = 0;
    int Shutter = 0;
    bool operator==(const TRecipeEntry &o) const = default;
};

enum class TRecipeKind {
    None,        // no capture is started
    Single,      // one frame: StartCapture(0, 0, 0)
    Dens,        // exposure ladder, step 1
    QRTrans,     // QR read in transmission light, shutters falling
    Shape,       // exposure ladder, step d
    HDRC,        // a shutter list
    Mean,        // n frames of the ring at one setting
    EPDM,        // ring, the three 90 degree LEDs, ring
    MetalPlate,  // the three 90 degree LEDs, then the ring
    MetalTRPlate,// one LED string, shutters s - 2 ..
    TopView3D,   // the Dot Shape top view ladder
    RGB,         // the red, green, blue series of the 4Color page (its own starter)
};

struct TCaptureRecipe {
    TRecipeKind Kind = TRecipeKind::None;
    // The preview host's scam entries 0.. the recipe writes, including entry
    // Count: the frame the host stores after the last one the recipe fills.
    std::vector<TRecipeEntry> Entries;
    int Von = 0, Count = 0, Skip = 0; // StartCapture arguments
    // Dens and QRTrans set LEDs and camera to entry 0 before the series starts.
    bool ApplyFirst = false;
    // The shutter list of an HDRC set (the main window keeps it).
    std::vector<int> ShutterList;
    bool SetsCapIndex = false;
    int CapIndex = 0;
};

// What a recipe depends on besides the analysis settings (Gain, RefGain,
// D3Gain, UCGain, RGBGain, LedPwr3D, LedPwrBlack.., ImgSharpness), which it
// reads from the settings module.
struct TRecipeInputs {
    TPageKind Page = TPageKind::Transmission;
    int PlateType = 0;       // item index of the page's plate-type combo (-1: empty)
    bool Ctrl = false;       // the Ctrl key at the click
    bool MaxBR = false;      // "Max BR." (OverExposeBx)
    bool HDRC = false;       // "HDRC" (TRHDRCbx; ContrastCBX on the Dot Shape page)
    int Bar = 0;             // BRReflBar position, -35..35
    int Bar3D = 0;           // BR3DTrack position, -50..50
    int CamShutter = 0;      // the camera's current shutter index and gain
    int CamGain = 0;
    QString Light;           // the head's current LED string
    QChar Flap = QLatin1Char('1');
    bool PosR = false;       // POSRbtn checked
    double UCAngle = 0;      // undercut angle
    int HdrcImgCount = 10;   // [VOZAZUZEV] HDRCIMGCOUNT
    int HdrcImgSkip = 2;     // [VOZAZUZEV] HDRCIMGSKIP
    bool UseWhiteLed = false;// [KAVR3] USEWHITELED
    int Channel = 0;         // 4Color colour channel (RGBGroup item index)
    int MVActivePanel = 0;   // Morvane page panel
    // The page's working plate record (the customised type in use).
    TPlatetype CTRPlate, CREFPlate, CDSPlate;
};

// Frames apart in a ladder: the HDRCIMGSKIP setting clamped so that every
// frame gets its own settings (at least 2) and the series stays below the
// frame-delay states (count x skip + 6 < 1000, at most 100).
int ClampSkip(int skip, int count);

// (mask 0..FFFF, power clamped to 0..255) as eight hex digits.
QString RecipeLed(int mask, int power);

// ringmean of the three 90 degree LED powers.
int RingMean();

TCaptureRecipe RecipeSingle();
TCaptureRecipe RecipeDens(int ashutter, int again, int ImgCount, const QString &light);
TCaptureRecipe RecipeQRTrans(int ashutter, int again);
TCaptureRecipe RecipeShape(int ashutter, int again, int ImgCount, int aInc, int skip, const QString &light);
TCaptureRecipe RecipeHDRC(int again, int ImgCount, const std::vector<int> &list, int skip, const QString &light);
TCaptureRecipe RecipeMean(int n, int shutter, int gain, int power);
TCaptureRecipe RecipeEPDM(int Shutter, int Gain, int LEDoffset);
TCaptureRecipe RecipeMetalPlate(int bar);
TCaptureRecipe RecipeMetalTRPlate(int shutter, int gain, const QString &Ledpower);
TCaptureRecipe Recipe3DTopView(const TRecipeInputs &in);
// The HDRC set: shutters 3, 4, 5, 6, 7, 8, 12 at the global gain.
TCaptureRecipe RecipeHDRCSet(int skip, const QString &light);

// The recipe of a Capture on the page of the inputs.
TCaptureRecipe ChooseRecipe(const TRecipeInputs &in);

// How many of the steps of a finished series (the shutter of each stored
// frame's entry) continue frame 0's ladder one step at a time: what an
// exposure merge may weigh as a ladder.
int LadderLength(const std::vector<int> &steps);
