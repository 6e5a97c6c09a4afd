// What the image compare window decides and computes, without its controls:
// opening a stored measurement image (resampled to 12700 pixels per inch, its
// dots found), the reference points picked or marked on a thumbnail, the
// binary and overlay comparisons, moving and turning image 2 by a step, and
// the read-out of a measurement on the result picture.
//
// Image 1 fields end in 1, image 2 fields in 2. Image 1 keeps its labels in
// LabelMap2, image 2 in LabelMap3 (FindDots writes LabelMap, which every
// open overwrites).
#pragma once
#include "Analyze_Model.h"
#include "Graphics.h"
#include "PlateTables.h"
#include "Preview.h"
#include "Types.h"

#include <QString>

// The scale every compared picture is brought to: about 2 µm per pixel.
constexpr int CompareResolution = 12700;

// The thumbnails' size and centre.
constexpr int ThumbSize = 200;

class TImgCompareModel {
public:
    TImgCompareModel() = default;
    TImgCompareModel(const TImgCompareModel &) = delete;
    TImgCompareModel &operator=(const TImgCompareModel &) = delete;
    virtual ~TImgCompareModel();

    TBitmap bmp1, bmp2;   // the opened images, resampled when they carry capture tags
    TBitmap rbmp1, rbmp2; // marked copies
    TBitmap bmp0, bmpr;   // the two inputs of the last comparison
    PDot MyDotList1 = nullptr, MyDotList2 = nullptr;
    PDot MyDot1 = nullptr, MyDot1a = nullptr, MyDot2 = nullptr, MyDot2a = nullptr;
    TDot GDot1, GDot1a, GDot2, GDot2a; // points marked by hand
    double MyDot1Winkel = 0, MyDot2Winkel = 0;
    uint16_t ppi1 = 0, ppi2 = 0;
    ImgTypes ImgType1 = unknown, ImgType2 = unknown;
    int MyColor1 = 0, MyColor2 = 0;
    // The print type a colour print's tags name (its inks are separated with
    // that type's table and density model), and how many print types the
    // main window's list holds (the built-in ones and the customised).
    int PrintType1 = 0, PrintType2 = 0;
    int PrintTypeCount = PrintBuiltInCount;
    int TH1 = 0, TH2 = 0;
    int THml1 = 0, THmr1 = 255, THml2 = 0, THmr2 = 255;
    TPoint ManPts[17] = {};
    int ManPtsCount = 0;
    int Zoom1 = 1, Zoom2 = 1;
    bool Lastcmp = false;
    // The blue and yellow fractions of the last binary comparison.
    double BlueShare = 0, YellowShare = 0;
    // Lowest level of the plain difference picture (INI [KAVR3] OFFB).
    int Offb = 30;

    // The window is shown: new 1280 x 1024 pictures, no points, the
    // analysis state and both compare maps cleared.
    void Start();
    // The window is hidden: pictures, dot lists and points freed.
    void Finish();

    // Opens image side (1 or 2) from FileName: loads it, reads its capture
    // tags, resamples it, finds its dots with the density slider's position
    // DensSlider (colour prints) and keeps its labels. Returns the text of
    // its resolution label ("unknown" without usable tags). A file that does
    // not load raises, and the side keeps its previous picture.
    QString OpenImage(int side, const QString &FileName, int DensSlider);

    // Thumbnail position to picture position and back.
    static int GetPosX(const TBitmap &abmp, int X, int Zoomed);
    static int GetPosY(const TBitmap &abmp, int Y, int Zoomed);
    // Draws abmp on a thumbnail canvas at 1 / (2 Zoomed), centred.
    static void RedrawImg(TCanvas &Canvas, const TBitmap &abmp, int Zoomed);

    // Thumbnail mouse: the left button pressed at (X, Y) starts a marking;
    // returns the picture the thumbnail is redrawn from.
    const TBitmap &ThumbLeftDown(int side, int X, int Y);
    // The right button pressed while the left is held: one more point, when
    // there is room (true: the thumbnail pixel turns red).
    bool ThumbRightDown(int X, int Y);
    // The left button released: takes the marking as a click (a detected
    // dot; ERangeError when the click maps outside the label map, no point
    // chosen), two points (A and B) or three (a circle); returns the picture
    // the thumbnail is redrawn from (nil: no redraw). The line of two points
    // on the thumbnail is drawn by the caller from ManPts.
    const TBitmap *ThumbLeftUp(int side);

    bool AllPoints() const { return MyDot1 && MyDot1a && MyDot2 && MyDot2a; }
    // The comparison; Result is what the result picture shows. Binary
    // comparisons set BlueShare and YellowShare. Returns true when all four
    // points were set (a registered comparison), false for the plain
    // difference picture.
    bool CMPBitmaps(bool isbin, TBitmap &Result);
    // The last comparison again on bmp0 and bmpr (after a move); a binary
    // one sets BlueShare and YellowShare anew.
    void BmpRedraw(TBitmap &Result);
    // Moves image 2 by one pixel: dx, dy the change of both image-2
    // centroids (MUp: 0, +1; MDown 0, -1; MLinks +1, 0; MRechts -1, 0).
    // False (nothing done) without all four points.
    bool MoveImage2(int dx, int dy, TBitmap &Result);
    // Turns image 2's direction by the smallest step of 0.25 degrees (up to
    // 11) that moves its point B to another pixel, then compares again.
    bool TurnImage2(bool clockwise, TBitmap &Result);

    // Texts of the distance and angle of a drag on the result picture.
    static QString DistanceText(TPoint StartPos, TPoint EndPos, double XYRatio, int Units);
    static QString AngleText(TPoint StartPos, TPoint EndPos, double XYRatio);

private:
    struct Side;
    Side side(int n);
};
