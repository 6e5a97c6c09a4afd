// Line-width measurement: fits a straight line to each edge of a printed or
// imaged line in a segmented image and reports the width between the two
// fitted edges, how ragged each edge is (polyline length over its straight
// length) and how far its points stray from the fit. The label map passed in
// is changed: the visited region carries a marker number afterwards, so the
// same line is not measured twice in one copy of the map.
#pragma once
#include "Analyze_Model.h"
#include "Graphics.h"

#include <QString>

// One click on the line; edges as functions of the row (a steep line).
// Returns the width in pixels or -1.
double MeasureLineAtPoint(const TBitmap &Bitmap, TBitmap &Overlay, TWordMap &LabelMap, int X, int Y, double Length,
                          bool Centre, bool Labels, double &RatioA, double &RatioB, double &DeviationA,
                          double &DeviationB, double &SlopeA, double &SlopeB);
// The same click measured as a flat line (edges as functions of the column).
double MeasureLineAtPointRetry(const TBitmap &Bitmap, TBitmap &Overlay, TWordMap &LabelMap, int X, int Y,
                               double Length, bool Centre, bool Labels, double &RatioA, double &RatioB,
                               double &DeviationA, double &DeviationB);
// Two clicks on the regions that border the line: MeasureLineSteep when the
// points lie farther apart in x than in y, else MeasureLineFlat.
double MeasureLineBetween(const TBitmap &Bitmap, TBitmap &Overlay, TWordMap &LabelMap, int X1, int Y1, int X2,
                          int Y2, double Length, bool Centre, bool Labels, double &RatioA, double &RatioB,
                          double &DeviationA, double &DeviationB);
// Width, -1 when the fits fail, 0 when the clicks are refused.
double MeasureLineSteep(const TBitmap &Bitmap, TBitmap &Overlay, TWordMap &LabelMap, int X1, int Y1, int X2, int Y2,
                        double Length, bool Centre, bool Labels, double &RatioA, double &RatioB, double &DeviationA,
                        double &DeviationB);
double MeasureLineFlat(const TBitmap &Bitmap, TBitmap &Overlay, TWordMap &LabelMap, int X1, int Y1, int X2, int Y2,
                       double Length, bool Centre, bool Labels, double &RatioA, double &RatioB, double &DeviationA,
                       double &DeviationB);
// The value written beside an edge: its ratio in percent, then the spread of
// its points across the fitted line in µm (twice the mean deviation: how far
// the edge wanders to both sides of the fit), "222.5%:20.0µm".
QString EdgeLabel(double Ratio, double Deviation);
