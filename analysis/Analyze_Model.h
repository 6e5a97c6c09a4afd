// Analysis data model: the enumerations, plate-type, histogram and dot
// records, the four word maps laid over the camera image, and the
// module-wide settings and results that every analysis step shares.
// GUI thread only; nothing here is reentrant.
#pragma once
#include "Types.h"
#include <QString>
#include <array>
#include <cstdint>

// ---------------------------------------------------------------- enumerations

enum MessModes : uint8_t {
    DEFAULTMODE,
    MANMODE,
    MANMODE2,
    MANMODE3,
    STRIPMODE,
    MULTISTRIPMODE,
    TRANSPLATE3DMODE,
    CALIBMODE,
    INVALID
};

enum TPlateGrp : uint8_t {
    T_TRANSPLATE,
    T_LAMS,
    T_FILM,
    T_STAIN,
    T_REFLPLATE,
    T_OFFSET,
    T_LETTERMASK,
    T_LETTERPLATE,
    T_SHAPEPLATE,
    T_PRINT
};

// ---------------------------------------------------------------- plate types

struct TPlatetype {
    QString Name;
    int page = 0;
    TPlateGrp atype = T_TRANSPLATE;
    bool isPos = false;
    int Shutter = 0;
    int Gain = 0;
    int BRPos = 0;
    bool OVExp = false;
    bool Smooth = false;
    bool Fuzzy = false;
    bool SuST = false;
    bool Mirror = false;
    bool Flip = false;
    int FFTD = 0;
    int Capture = 0;
    int BR = 0;
    int CONT = 0;
    int EDGE = 0;
    int HDRCIc = 0;
    QString Light;
    int LEDPwr = 0;
    int BRCont = 0;
};

using TPlateTypeList = std::array<TPlatetype, 32>;

// ---------------------------------------------------------------- histogram

struct THist {
    int Hist[257] = {};
    int MaxHist = 0;
    int Histsum = 0;
    int Contrast = 0;
    uint16_t MaxPos = 0;
    uint16_t TH = 0;
    uint16_t l = 0;
    uint16_t r = 0;
};

// ---------------------------------------------------------------- dots

struct TSDotList;
struct TDot;
using PDot = TDot *;
using PSDotList = TSDotList *;

namespace dotpool {
struct Arena;
}

struct TLineExtent {
    int x0 = 0;
    int x1 = 0;
};

struct TDot {
    uint16_t ID = 0;
    int area = 0;
    int edgelen = 0;
    int Slur = 0;
    int fsize = 0;
    int fedge = 0;
    int iarea = 0;
    int iedge = 0;
    uint8_t MinGray = 0;
    uint8_t MaxGray = 0;
    uint8_t MeanGray = 0;
    uint8_t StdGray = 0;
    double radius = 0;
    double roundness = 0;
    TPoint swp;
    TPoint Slurp;
    TPoint Slurk;
    TRect Outrect;
    TLineExtent ActLine;
    TLineExtent LastLine;
    bool isblack = false;
    bool changed = false;
    bool closed = false;
    bool border = false;
    PSDotList InnerDots = nullptr;
    bool IDSearch = false;
    PDot next = nullptr;

    // Bookkeeping (not part of the record's meaning): the dot's batch in the
    // pool, whether it was freed, and the extent (edges inclusive) of the
    // label words it took over from removed dots, which can reach beyond
    // Outrect: the words carrying its number lie within the two together.
    dotpool::Arena *arena_ = nullptr;
    bool freed_ = false;
    TRect labels_{0, 0, -1, -1};
};

// One entry of a dot's inner-dot list; the entry is owned, the dot is not.
struct TSDotList {
    PDot aDot = nullptr;
    bool isInner = false;
    PSDotList next = nullptr;
};

// One member of a dot class with its two nearest neighbours.
struct TDotList {
    PDot dots = nullptr;
    PDot NB1 = nullptr;
    PDot NB2 = nullptr;
    double NA1 = 0;
    double NA2 = 0;
    double NW1 = 0;
    double NW2 = 0;
    uint8_t flag = 0;
    TDotList *next = nullptr;
};
using PDotList = TDotList *;

// One dot class: dots of one size group and screen.
struct TSortedDotList {
    int index = 0;
    int FMArea = 0;
    bool FMSelected = false;
    int area = 0;
    int edgelen = 0;
    int slur = 0;
    uint32_t iarea = 0;
    int areatol = 0;
    int edgelentol = 0;
    double distance = 0;
    double alpha = 0;
    double radius = 0;
    double grays = 0;
    bool isBlack = false;
    bool isPos = false;
    int Count = 0;
    PDot center = nullptr;
    PDotList dots = nullptr;
    TSortedDotList *next = nullptr;
    TSortedDotList *prev = nullptr;
};
using PSortedDotList = TSortedDotList *;

// ---------------------------------------------------------------- word maps

// A word map covers the 1280 x 1024 camera image plus two spare columns and
// rows; it is indexed [x][y] (one column of 1026 words per x).
constexpr int WordMapWidth = 1282;
constexpr int WordMapHeight = 1026;
constexpr int ImageWidth = 1280;
constexpr int ImageHeight = 1024;
using TWordMap = uint16_t[WordMapWidth][WordMapHeight];

// Label words: dot number in bits 0-13, edge flags in bits 14 (bright side)
// and 15 (dark side); both flags mark an enclosed edge pixel.
constexpr uint16_t LabelIDMask = 0x3FFF;
constexpr uint16_t LabelBrightEdge = 0x4000;
constexpr uint16_t LabelDarkEdge = 0x8000;
constexpr uint16_t LabelEdgeMask = 0xC000;
// The largest number a label word can hold.
constexpr int MaxLabelID = 16383;

extern TWordMap LabelMap;
extern TWordMap LabelMap2;
extern TWordMap LabelMap3;
extern TWordMap ThresholdMap;

// ---------------------------------------------------------------- settings

extern TRect MeasFrame;
extern double FMX, FMY;
extern double LineLength;
extern double ImgSharpness;
extern double DS10, DS30, DS60;
extern double XYRatio;
extern double PixelPerInch, PixelPerInch3D;
extern double CurPixelPerInch, CurPixelPerInch3D;
extern int Offset3D;
extern int LedPwr3D, LedPwrUC, LedPwrOffset, LedPwrBlack, LedPwrBlackB, LedPwrBlackC, LedPwrR, LedPwrWhite,
    LedPwrWhiteMottle, LedPwrG, LedPwrB, LedPwrRGB, LedPwrW, LedPwrA, LedPwrK;
extern int Gain, RGBGain, RefGain, D3Gain, UCGain;
extern double SurfaceCorrection;
extern int RGBGainOffset[3];
extern double ThOffsetY, ThOffsetM, ThOffsetC, ThOffsetK;
extern int MinObjSize, MinObjSizeSurface;
extern int AngleTol;
extern int GapDark, GapWhite;
extern double DistTol;

// ---------------------------------------------------------------- analysis state

extern uint16_t NextDotID;
extern uint16_t ClosedDotCount;
extern PDot AllDots;
extern PDot ClickedDot;
extern PDot BiggestDot;
extern PSortedDotList DotClasses;
extern PSortedDotList CurrentClass;
extern PSortedDotList ManualClass;
extern PSortedDotList AltClass;
extern bool Analysed;
extern int MeanThreshold;
extern int LastThLimit;

// Histogram state of the tile maps, and the histogram of the whole picture
// that the last threshold fill (one threshold or a tile map) counted, with
// the levels it found: a record of its own, apart from the middle tile.
extern THist TileHists[5][5];
extern THist GlobalHist;
// Per tile: threshold, centre column, centre row of its window.
extern int TileThresholds[5][5][3];
extern int TileMaxLevel;
extern int TileMinLevel;

struct TCalibTargetResult {
    double area = 0;
    double distance = 0;
};
extern TCalibTargetResult CalibTargetResults[4];

extern int DSIReference;

// The values of the class or dot shown in the result panel (all zero when
// the panel is cleared). Lengths in µm or mil by the units choice.
struct TResultBlock {
    bool Dark = false;
    double DotArea = 0;
    double Ruling = 0;
    double Diameter = 0;
    double Area = 0;
    double Perimeter = 0;
    double EdgeFactor = 0;
    double VoidFactor = 0;
};
extern TResultBlock ResultBlock;

extern QString ScannedCodeText;

// ---------------------------------------------------------------- operations

void ResetAnalysis();
void ClearCompareMaps();
void CopyWordMap(const TWordMap &Source, TWordMap &Dest);

void DisposeDots(PDot first);
void DisposeSDotList(PSDotList first);
PSDotList NewSDotListItem(PDot dot, PSDotList next);
PDotList NewDotListItem(PDot dot, PDotList next);
void DisposeDotList(PDotList first);
// Frees a class's members and the one dot each of them holds (never the
// dots linked after it).
void DisposeDotListWithDots(PDotList first);
void DisposeSortedDotList(PSortedDotList first);
PDot FindDotByID(PDot list, int ID);

QString StripQRCodeTail(const QString &s);
QString ExtractQRCodeID(const QString &s);

// The dot pool. Dots keep their addresses while anything may point at them:
// freeing a dot only marks it; the memory of a batch of dots (one detection
// and the dots made by hand after it) is reclaimed once every dot of the
// batch has been freed, at the next detection or reset.
namespace dotpool {
// A fresh, zeroed dot.
PDot Alloc();
// A lone copy of a dot's record (no list link, no inner-dot list). The
// hand-made class holds such copies: freeing the class frees only them,
// while the detected dot and the dots linked after it stay listed.
PDot Copy(const TDot &dot);
// Marks the dot freed and releases its inner-dot entries; nil and a dot
// freed before are ignored.
void Free(PDot dot);
// Starts a new batch; batches whose dots are all freed are reclaimed.
void NewArena();
// Reclaims the batches whose dots are all freed.
void Reclaim();
// Number of batches held (for tests of the reclaiming).
int ArenaCount();
// Frees every dot still live, their inner-dot lists included, and reclaims
// every batch. The pool does this itself when the program ends; afterwards
// no dot of before may be used.
void RetireAll();
} // namespace dotpool
