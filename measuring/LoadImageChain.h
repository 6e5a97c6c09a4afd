// Loading a stored image onto a measuring page as one chain, without widgets:
// the page's input picture from the file, the capture tags it carries, the
// scale, plate type and channel they select, the threshold map the page
// starts with, the band-filtered picture of an Offset POS plate on the
// Reflection and QVD pages, and the biggest hole on the Hole page. The window
// reads its controls into the settings, calls the chain and shows the result.
#pragma once
#include "Analyze_Model.h"
#include "Graphics.h"
#include "PageTable.h"
#include "Progress.h"
#include "StoredImage.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The file as read: Stored is the picture as the file holds it, at its own
// size, BMP or PNG alike; the tags are read from it and it becomes the page's
// input.
struct TStoredFile {
    TBitmap Stored;
};
// Reads a BMP or PNG (by its upper-cased extension); raises the graphics
// error of a file that cannot be read, before anything else changes.
TStoredFile ReadStoredFile(const QString &FileName);

// What the chain reads of the window's controls and settings.
struct TLoadImageSettings {
    TPageKind Kind = TPageKind::Transmission;
    // The items of the page's plate-type combo (PlateType3DCombo on the Dot
    // Shape page, PlateTypeTrans elsewhere).
    QStringList PlateTypes;
    int ChannelCount = 0;      // items of the 4Color channel combo
    int Channel = -1;          // its current item
    int LockScreenRuling = 0;  // 0 auto, 1 fixed, 2 and 3 FM
    bool Surface = false;      // "Surface" ticked: Transmission takes the centre threshold
    bool Histogram = false;    // the analysis window shows: Transmission draws the histogram
    double PixelPerInch = 0;   // the configured scales
    double PixelPerInch3D = 0;
    const TPlateTypeList *CustomTrans = nullptr; // customised Transmission types (none: nullptr)
    const TPlateTypeList *CustomRefl = nullptr;  // customised Reflection types
};

// The state the chain works on: the page pictures, the capture values the
// tags restore (an untagged image keeps shutter and gain) and the Reflection
// channel thresholds.
struct TLoadImageState {
    TBitmap &iBild, &rBild, &ibild3D, &rBild3D, &FFTBild, &mBild;
    uint8_t &g_scs, &g_gain;
    uint8_t &THr, &THg, &Thb;
};

// The histogram the analysis window draws for a Transmission image, with its
// two thresholds.
struct TLoadHistogram {
    THist Hist;
    int T1 = 0, T2 = 0;
};

// The measuring buttons of the 4Color page, by the channel the image chose.
struct TInkButtons {
    bool LineWidth = false, MultiLine = false, Manual = false, Mottle = false;
};

struct TLoadImageResult {
    TImageTags Tags;
    std::optional<int> Scale;      // the page's PPI; none: the page keeps its scale (Morvane)
    std::optional<int> PlateType;  // the item of the page's plate-type combo; none: left as it is
    std::optional<int> Channel;    // 4Color: the channel combo's item
    std::optional<int> Brightness; // the page's brightness bar
    // The detail after the brightness-and-contrast warning (message 12);
    // none: the image was captured with its plate type's settings.
    std::optional<QString> SettingsWarning;
    std::optional<TLoadHistogram> Histogram;
    std::optional<TInkButtons> InkButtons;
    bool BandFiltered = false; // FFTBild holds the band-filtered Offset POS picture
    bool HoleAnalysed = false; // rBild shows the biggest hole, left in the analysis state
    // Status panel 8: what an image without a plate type tag was taken for
    // (empty: nothing to say).
    QString Notice;
};

// Runs the chain on the page of Settings.Kind. The Hole page's analysis
// reports to Bar.
TLoadImageResult LoadStoredImage(TStoredFile File, const TLoadImageSettings &Settings, TLoadImageState &State,
                                 plat::Progress *Bar);
