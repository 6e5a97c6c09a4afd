// Result overlays: a picked dot, a class with its screen lattice, an FM
// class inside the measuring frame; and three small helpers (the diameter
// label of a circle dot, the two-level threshold of the undercut views, the
// comparison of two plate types).
#pragma once
#include "Analyze_Model.h"
#include "Canvas.h"
#include "Graphics.h"
#include "Progress.h"

// The progress bar of the drivers and overlays may be absent.
inline void SetProgress(plat::Progress *Bar, int Position)
{
    if (Bar)
        Bar->SetPosition(Position);
}
inline int ProgressMax(plat::Progress *Bar)
{
    return Bar ? Bar->Max() : 0;
}

void PaintDotZoom(const TBitmap &Source, TBitmap &Dest, const TWordMap &Map, PDot Dot);
// Dest := Source with the class's members painted and its lattice drawn.
// Copy, when given, ends with Dest's pixels too: written while they are at
// hand where it has Source's size, else assigned at the end.
void DrawDotClass(const TBitmap &Source, TBitmap &Dest, const TWordMap &Map, PSortedDotList Class, plat::Progress *Bar,
                  bool Positive, bool AllShapes, double Period, int Channel, int Units, TBitmap *Copy = nullptr);
void DrawDotClassOutline(const TBitmap &Source, TBitmap &Dest, const TWordMap &Map, PSortedDotList Class,
                         plat::Progress *Bar, bool Positive, double Period);
int DrawFMResult(const TBitmap &Source, TBitmap &Dest, const TWordMap &Map, PSortedDotList Class, plat::Progress *Bar);

void DrawCellCentred(TCanvas &Canvas, TPoint Centre, double Size, double Angle);
void DrawCellCornered(TCanvas &Canvas, TPoint Centre, double Size, double Angle);
void DrawScreenGrid(TCanvas &Canvas, TPoint Centre, double Period, double Angle);
void DrawScreenGridOnNodes(TCanvas &Canvas, TPoint Centre, double Period, double Angle);
void DrawLatticeNodes(TCanvas &Canvas, TPoint Centre, double Period, double Angle);
void DotDiameterLabel(TCanvas &Canvas, TPoint At, int Units, double Radius);
// The label's text alone: "Ø:" + diameter with one decimal + "mil" or "µm".
QString DotDiameterText(int Units, double Radius);

int HistMeanLevel(THist H, int From, int To);
int HistInverseMeanLevel(THist H, int From, int To);
int UndercutThreshold(THist H, int &Dark, int &Bright);

bool PlateTypesEqual(const TPlatetype &A, const TPlatetype &B);
