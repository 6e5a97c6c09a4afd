// Whether a click on the hole page may take the region under it as a hole:
// the holes of a micro-perforation are small bright regions inside the
// picture, the plate around them one large region reaching its border.
#pragma once
#include "Analyze_Model.h"

#include <QString>

// A bright region of this many pixels or more is the background around the
// holes, never a hole (the capture's biggest hole is the largest below it).
inline constexpr int HoleBackgroundPixels = 200000;
// A region this many times the median size of the analysis's holes is far
// larger than a hole.
inline constexpr int HoleSizeFactor = 10;

// Why the detected region D is no hole to enter, or an empty text: it is far
// larger than a hole (HoleBackgroundPixels, or HoleSizeFactor times the
// median of the other bright regions inside the picture when there are at
// least three), or it touches the picture's border (a hole cut by it).
QString HoleRegionProblem(const TDot &D, PDot all);

// The same for a click at (X, Y) of the working map: a hand-made piece there
// (one the click takes away again) and a point without a detected region are
// no problem.
QString HoleClickProblem(const TWordMap &RefMap, const TWordMap &WorkMap, int X, int Y);
