// Loading a stored image onto a measuring page, without widgets: the capture
// tags read from the file's own pixels, the picture dialog's folder and title
// per page, the plate type the tags select, the brightness and contrast check
// and the scale caption.
#pragma once
#include "Analyze_Model.h"
#include "Graphics.h"
#include "CaptureTags.h"
#include "PageTable.h"

#include <QString>

// The capture tags of an image. Without tags: PPI 0 (the configured scale
// applies), plate type 255 (chosen by the shutter), brightness and contrast
// as captured with the sliders at zero, no colour channel (-1); the shutter
// and gain stay what they were.
struct TImageTags {
    bool Tagged = false;
    uint16_t PPI = 0;
    int SCS = 0, Gain = 0;
    int ptype = 255;
    int gbr = 20, br = 100, ct = 30, sh = 0;
    ImgTypes aType = unknown;
    int aColor = -1; // 0..15 as tagged
    uint8_t THR = 0, THG = 0, THB = 0;
};

// Reads the tags from an image as it was stored, before any resize or
// stretch moves its last row.
TImageTags ReadImageTags(const TBitmap &Stored, int LastSCS, int LastGain);

// The picture dialog of a page: its start folder under the program folder and
// the line after OPENPICDLG of its title; Keep: the dialog keeps the last ones.
struct TLoadDialogSetup {
    bool Keep = false;
    QString Folder; // HomeDir + this
    int TitleLine = 0;
};
TLoadDialogSetup LoadDialogFor(TPageKind Kind);
inline const QString LoadBMPFilter =
    QStringLiteral("Bitmaps (*.bmp;*.png)|*.bmp;*.png|PNG Bitmap (*.png)|*.png|Bitmaps (*.bmp)|*.bmp");

// The plate type a tagged image selects: its own index when the combo holds
// it, else the one its shutter index suggests.
int TransPlateTypeOfTags(int ptype, int ItemCount, int SCS);
int ReflPlateTypeOfTags(int ptype, int ItemCount, int SCS);
int PrintPlateTypeOfTags(int ptype, int ItemCount, int SCS);

// True when the image's brightness and contrast differ from what its plate
// type captures with: a customised type's (index BuiltIn.. ItemCount - 1)
// stored values, otherwise sliders at zero. A customised index beyond the
// list is not checked.
bool SettingsDiffer(const TImageTags &Tags, int BuiltIn, int ItemCount, const TPlateTypeList &Custom);
// The warning's detail: "<br - 100>/<ct - 30>".
QString SettingsDifference(const TImageTags &Tags);

// "14500 ~ 1.8µm/Pixel".
QString ImgInfoText(int PPI);

// Status texts for a stored image without capture tags: the plate type the
// last shutter value chose for it, and why a page that analyses only its own
// captures (Reflection, 4Color) leaves it unanalysed.
QString UntaggedPlateTypeText(const QString &PlateType, bool Tagged);
QString NotAnalysedText(ImgTypes Needed, ImgTypes Found);
// Status panel 8 when the 4Color page reads no black: the linear separation
// of the foil type takes the darkest ink at each pixel for black, whatever
// its colour, so its black is no reading of the black ink.
QString BlackNotReadText();
// Status panel 8 when black cannot be told from the spots where cyan,
// magenta and yellow overprint on a dense print (black shows no number).
QString BlackHiddenText();
// Status panel 8 when a coloured ink (0 cyan, 1 magenta, 2 yellow) of a
// dense print shows no number: its dots over the other inks' overprint
// cannot be told in its separation.
QString InkHiddenText(int Ink);
// Status panel 8 when the 4Color page reads no value for an ink (0 cyan,
// 1 magenta, 2 yellow, 3 black) of Picture, or empty when it reads one. On
// foil (Linear) black is never read (BlackNotReadText), nor any ink of a
// picture lit by one LED (the channel its tags name: R/C, G/M, B/Y, K, and
// WT without the white LED): that picture shows one colour, while the foil
// separation takes each ink from all three.
QString InkNotReadText(int Ink, bool Linear, const TBitmap &Picture, bool UseWhiteLed);
// Whether a status text is one of these notices (a later image or analysis
// clears it; other texts of the panel stay).
bool IsNotAnalysedText(const QString &Text);
bool IsStoredImageNotice(const QString &Text);
// The PPI a page works with: the tag, or the configured scale rounded.
int ScaleOfTags(const TImageTags &Tags, double Configured);
