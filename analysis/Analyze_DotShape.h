// Edge profiles and the three-dimensional dot shape of the Dot Shape page.
// The 3-D optics see the plate at an angle: a round dot shows as an ellipse
// whose vertical half-axis is 0.605651118711501 of its horizontal one, and a
// point deeper in the relief shows lower in the image. One mouse action on
// such an image gives the dot's top circle and its circles at the depths DS10,
// DS30 and DS60; right-button drags mark flank points. Also the inset
// histogram of one threshold tile. Grey levels are byte 0 of a pixel.
#pragma once
#include "Analyze_Model.h"
#include "Graphics.h"

class TCanvas;

// Vertical compression of the 3-D view and its inverse; the area of an
// ellipse of horizontal radius r is AreaFactor3D * r^2.
constexpr double Compress3D = 0.605651118711501;
constexpr double Expand3D = 1.6511155830562334;
constexpr double AreaFactor3D = 1.9027091051824913;

// At most 32 points with one value each; entries at and above Count are left
// over from earlier use.
struct TPointValueList {
    TPoint Points[33] = {};
    double Values[33] = {};
    int Count = 0;
};

// Entry 0 the top circle, entries 1..3 the circles at DS10, DS30, DS60:
// centres in the 200 x 200 crop, horizontal radii in pixels.
extern TPointValueList DotShapeCircles;
// Flank points of right-button drags to the left and to the right; value = row.
extern TPointValueList LeftFlankPoints;
extern TPointValueList RightFlankPoints;

// Rows by which a circle at `depth` mm lies below the top circle.
double DepthOffset3D(double depth);

// (sqrt(4a) - sqrt(4b))^2: a step on a square-root scale.
double RootStepStrength(int a, int b);
// The column of X0..X1 with the strongest step towards its neighbour in
// direction Dir (same row or the row above). Positions whose neighbours lie
// outside the bitmap are not candidates.
int StrongestEdgeInRow(const TBitmap &Bitmap, int X0, int X1, int Dir, int &Strength, int Row);
// The strongest row edge over a fan of whole angles on an ellipse around (X, Row).
void StrongestEdgeOnArc(TCanvas &Canvas, const TBitmap &Bitmap, int X, int Row, int AngleFrom, int AngleTo,
                        int HalfWidth, double XRadius, double YRadius, int &Strength, TPoint &Point);
// The strongest signed step of the colour number along a ray; (-1, -1) when none.
void StrongestStepOnRay(const TBitmap &Bitmap, int X, int Y, int Start, int End, int Angle, int Sign, int &Strength,
                        TPoint &Point);

// Inserts sorted ascending by Sign x value; points beyond the 32nd are ignored.
void AddProfilePoint(TPointValueList &List, TPoint Point, int Sign, double Value);
// Marks the flank edge near the end of a horizontal right-button drag.
void ProfileAtRightButton(TCanvas &Canvas, const TBitmap &Bitmap, int X1, int Row, int X2, int Sign);

// The circle at one depth from the circle above it at (X, Y).
void FindDepthCircle(TCanvas &Canvas, const TBitmap &Bitmap, const TBitmap &Grey, int X, int Y, int R, int Z,
                     double &Radius, int &LevelA, int &LevelB, TPoint &Centre);
// Follows a flank downwards in a black-and-white image. False (nothing
// counted for the rows not reached) when the track would leave the image.
bool TrackFlankEdge(TCanvas &Canvas, const TBitmap &Binary, const TBitmap &Grey, int StartX, int StartRow, int EndRow,
                    int Dir, int &Level, int &Tracked, TPoint &EndPoint);

// The largest radius in µm a circle at DS10, DS30 and DS60 may have: a wider
// one is no circle of the dot. The cross-section drawing leaves such circles
// out, and the spin buttons stop there.
constexpr double MaxDepthRadiusMicrons[3] = {60, 70, 100};
// The circles at the three depths of DotShapeCircles lie within those
// limits at the 3-D scale CurPixelPerInch3D.
bool DepthCirclesDrawable();

// Measures the dot at (X, Y) of the 3-D image into DotShapeCircles; Crop
// receives the 200 x 200 crop. True when it drew the shape.
bool DotShapeAt(TCanvas &Canvas, const TBitmap &Bitmap, TBitmap &Crop, int X, int Y, int DragX, bool Draw);
// Draws the crop and the circles of DotShapeCircles.
void DrawDotShape(TCanvas &Canvas, const TBitmap &Bitmap);
// The histogram of tile (TX, TY) of TileHists stretched into Rect, with its threshold.
void DrawTileHistogram(TCanvas &Canvas, int TX, int TY, TRect Rect);
