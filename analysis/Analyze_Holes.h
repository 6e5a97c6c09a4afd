// Holes and circles measured by hand: a click fits a circle to a dot or hole,
// a drag fits one between the two points; the dot found is cut out of the
// working label map as a hand-made dot of a manual class. A second click on a
// hand-made dot removes it again. Circle dots can also be placed directly, and
// a manual class can be measured again after the operator changed it.
#pragma once
#include "Analyze_Model.h"
#include "Graphics.h"

class TCanvas;

// A hand-made dot covering the rectangle x0..x1, y0..y1.
PDot NewRectDot(int x0, int x1, int y0, int y1, double radius, bool dark);
// A hand-made round dot of the given radius and area around the centre.
PDot NewCircleDot(TPoint centre, bool dark, double radius, double area);

// Fits a circle to the region of the working map under (X, Y) by eight rays;
// the candidates and the winner are drawn on the canvas. Returns the radius
// (0 when none) and the centre.
double CircleAtPoint(TCanvas &Canvas, const TWordMap &Map, int X, int Y, TPoint &Centre);
// The same from a drag across the region, the rays starting at the drag's middle.
double CircleBetweenPoints(TCanvas &Canvas, const TWordMap &Map, int X, int Y, int X2, int Y2, TPoint &Centre);

// A click (X2, Y2 both negative: the detected dot's rectangle) or a drag on
// the working map: cuts out a new hand-made dot and adds it to the class, or
// removes the hand-made dot under the click. A nil class is created.
PSortedDotList MeasureHoleAt(TCanvas &Canvas, PSortedDotList cls, const TBitmap &Bitmap, const TWordMap &RefMap,
                             TWordMap &WorkMap, int X, int Y, int X2, int Y2, int Level, int Channel, bool Thin);
// Whether the pixels of Rect (byte Channel) are darker than the threshold
// map there: the page's own thresholds decide the colour of a dot outlined
// by hand as the detection decides that of a dot it finds, and a click takes
// it from that dot. False for a rectangle outside the image.
bool DarkerThanThresholds(const TBitmap &Bitmap, TRect Rect, int Channel);
// Places a circle dot (dark) into the class; a nil class is created.
PSortedDotList CircleDotToClass(PSortedDotList cls, TPoint centre, double radius, double area);
// Measures the class's dots again and recomputes its means, neighbours,
// screen period and angle; Thin as for MeasureHoleAt (size less twice the outline).
PSortedDotList RecalcClass(PSortedDotList cls, const TBitmap &Bitmap, TWordMap &Map, int Level, int Channel,
                           bool Thin = false);
