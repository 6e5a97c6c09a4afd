// What the print window decides without its controls: the numbering of the
// print items, which of them a page offers and ticks, which builder draws
// the body, the PDF's file name, and the sizes of the printed page.
#pragma once
#include "Runtime.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Print items: entries of the print window's list. 0..15 make one
// single-measurement output together; 16 and up select whole outputs of
// their own; the calibration report is always the last entry (19 without
// the QVD entry, 20 with it).
enum TPrintItem {
    piTransImage = 0,
    piReflImage = 1,
    piShapeImage = 2,
    pi4ColorImage = 3,
    piDotArea = 4,
    piScreenRuling = 5,
    piDotSize = 6,
    piSurface = 7,
    piPerimeter = 8,
    piEdgeFactor = 9,
    piLineWidth = 10,
    piStain = 11,
    piDotVoid = 12,
    piMottle = 13,
    piSlur = 14,
    piDotStructure = 15,
    piStatistics = 16,
    piImageCompare = 17,
    piSelvo = 18,
    piQVD = 19,
};

// The body the ticks select; the first match of this order wins.
enum class TPrintBody { Calibration, Statistics, ImageCompare, Selvo, QVD, Single };
// ticked[i]: entry i ticked; the last entry is the calibration report.
TPrintBody ChoosePrintBody(const std::vector<bool> &ticked);

// What the main window's opener reads of the active page.
struct TPrintPage {
    int page = 0;                 // 0 Transmission, 1 Reflection, 2 Dot Shape, 3 4Color, 4 QVD, 5, 6 Hole
    bool analysed = false;        // an analysis result exists
    bool lineWidthShown = false;  // ResLineWidth visible
    bool stainShown = false;      // StainRes visible
    int lockScreenRuling = 0;
    bool mottleShown = false;     // the mottle panel is shown
    bool slurShown = false;       // SlurFaktorRes visible
    QString dotStructure;         // caption of ResAlpha3D
    bool underCutShown = false;   // the undercut button is shown
    bool selvoActive = false;     // the relief page is active
    bool qvdActive = false;       // the QVD page is active
};
struct TPrintItemState {
    bool enabled = false;
    bool ticked = false;
    friend bool operator==(const TPrintItemState &, const TPrintItemState &) = default;
};
// The state of each of count entries for the page.
std::vector<TPrintItemState> PrintItemsForPage(const TPrintPage &p, int count);

// "yyyymmdd_hhmmss" of a moment.
QString PrintStamp(TDateTime now);
// A text broken at its blanks into lines no wider than width as measure
// gives it (a word wider than that alone on its line): a line that would
// run off the page's edge goes on under the one before.
QStringList FitLines(const QString &text, double width, const std::function<double(const QString &)> &measure);
// "00042V_" for the calibration report of serial number 42, else empty.
QString PrintFilePrefix(bool calibration, int serialNo);

// The main picture on a printed page of breite x hoehe millimetres, in
// 0.1 mm, in the camera's 1280 : 1024 aspect: a third of the height on a
// landscape page, two thirds of the width otherwise.
struct TPrintImageSize {
    int width = 0, height = 0;
    friend bool operator==(const TPrintImageSize &, const TPrintImageSize &) = default;
};
TPrintImageSize PrintImageSize(int breite, int hoehe);
// Width of the printed logo, 20 mm high, in 0.1 mm (0 for an empty picture).
int PrintLogoWidth(int pictureWidth, int pictureHeight);
