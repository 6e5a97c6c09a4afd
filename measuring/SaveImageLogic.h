// What a saved or copied page image carries, worked out without the window:
// the result box's lines for the panel state, the file format a chosen name
// asks for, the save dialog's folder and title per page, where the result box
// sits, and the band of the Dot Shape picture a Shift copy takes.
// TFrmMain's DrawValues, SavebtnClick and CopyImage1Click read their controls
// into these and paint or write what comes back.
#pragma once
#include "Graphics.h"
#include "Types.h"
#include "StoredImage.h"
#include "PageTable.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace saveimage {

// One caption of the result panel and its value, and whether its label shows.
struct TBoxPair {
    bool Visible = false;
    QString Label, Value;
};

// The panel state the result box is drawn from (captions as shown).
struct TResultBoxInputs {
    // The plate-type line: the caption of the label that shows (plate type
    // or substrate); Visible false when neither shows.
    TBoxPair PlateType;
    bool ShapePanel = false; // Dot Shape results
    TBoxPair Alpha, Diameter10, Diameter30, Diameter60;
    TBoxPair LineWidth; // Visible: the line-width label shows
    TBoxPair Stain;     // Visible: the stain label shows
    bool MottlePanel = false;
    TBoxPair Mottle;
    bool SpectrumShown = false; // the mottle spectrum view shows
    bool DotPanel = false;
    TBoxPair DotArea, Ruling; // always written with the dot panel
    TBoxPair DotSize, Flaeche, Perimeter, EdgeFactor, DotVoid; // each only when its label shows
    int ColourItem = -1; // the colour selector's item; -1: the selector is hidden
};

// One text of the box: Label at x + 2, Value (may be empty) at x + 160, row Y.
struct TBoxLine {
    int Y = 0;
    QString Label, Value;
    bool operator==(const TBoxLine &) const = default;
};

struct TResultBox {
    std::vector<TBoxLine> Lines;
    bool Spectrum = false; // the spectrum view goes into the top-left corner
};

// The lines of the box whose top is at row y.
TResultBox ResultBoxLines(const TResultBoxInputs &in, int y);
// The word the box writes for a colour-selector item; empty for items without one.
QString ColourWord(int item);

// The box: 320 pixels wide from x, down to two rows above the picture's bottom.
constexpr int BoxWidth = 320, LabelX = 2, ValueX = 160;

// The format a chosen file name asks for (its extension compared upper-cased).
enum class TSaveFormat { Bitmap, Png, Jpeg };
TSaveFormat SaveFormatOf(const QString &fileName);

// The save dialog of a page: the picture dialog's folder and title, the Hole
// page with the Transmission title; the pages without images of their own
// keep the dialog's last folder and title.
TLoadDialogSetup SaveDialogFor(TPageKind kind);

// Rows above the picture's bottom where the result box starts: a saved JPEG
// (page number 0..6) and a copied picture.
int SavedBoxRise(int page);
int CopiedBoxRise(int page);

// The band of the Dot Shape picture (width x height) that a Shift copy takes:
// 300 rows starting 50 rows above the clicked row, 20 more with the undercut
// shown, all scaled by the zoom's enlargement (zoom + 1), kept inside the
// picture, one column narrower than it.
TRect DotShapeBand(int width, int height, int clickedY, int zoom, bool undercut);

// The cross-section picture copied into a saved or copied Dot Shape image.
constexpr int CrossSectionSize = 200, CrossSectionAt = 5;
// The spectrum view copied into the result box's corner.
constexpr int SpectrumSize = 199, SpectrumFrame = 210, SpectrumAt = 5;

// A picture as JPEG at quality 75, the quality of every JPEG that leaves the program.
constexpr int JpegQuality = 75;
QByteArray EncodeJpeg(const TBitmap &picture);
// Writes the JPEG atomically: a failed write raises EFCreateError and leaves
// an older file of that name as it was.
void SaveJpeg(const TBitmap &picture, const QString &fileName);

} // namespace saveimage
