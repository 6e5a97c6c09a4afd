// Dot detection: one pass over the rows that labels edge pixels, cuts every
// row into dark and bright runs and joins them into dots; the removal of
// small dots, the search for enclosed dots, and the measurement of each dot.
#pragma once
#include "Analyze_Model.h"
#include "Graphics.h"
#include <functional>

// Detection hands out dot numbers up to this value only, so that the dots
// made by hand and the line markers that take the next numbers still fit the
// 14 bits of a label word.
constexpr int DetectionIDLimit = 16000;
// A detection keeps at most this many closed dots.
constexpr int MaxClosedDots = 15000;
// The first row at which a detection refused a new dot because the dots or
// numbers above were used up, so that the picture from there down was not
// segmented; -1 when none was. Detection only sets it (to the lowest such
// row); whoever reports a reading sets it to -1 before the analysis.
extern int DetectionCutRow;

// Segments Rect (clipped to the bitmap) of Bitmap against Thresholds in byte
// Channel (0..3): labels edge pixels and dot numbers in Labels, paints the
// edge pixels into Overlay (as large as Bitmap; its width bounds the last
// run of a row) and returns the dot list in order of creation (nil when
// nothing was found). Without PaintEdges Overlay is left as it was.
PDot FindDots(const TBitmap &Bitmap, TBitmap &Overlay, TWordMap &Labels, const TWordMap &Thresholds, int Channel,
              int MinSize, int GapWhite, int GapDark, TRect Rect, bool PaintEdges = true,
              TRect *Rewritten = nullptr);
// (Rewritten, when given, receives the words the detection wrote anew,
// inclusive: there a word carries no number, or one this detection gave,
// and the number of a dot of its list only within the dot's rectangle or
// the words it took over from removed dots. RemoveSmallDots and AbsorbDot
// keep that.)
// Paints the edges FindDots with the same arguments paints, afterwards: for
// callers that know only after the analysis whether the overlay is shown.
void PaintDetectionEdges(const TBitmap &Bitmap, TBitmap &Overlay, const TWordMap &Thresholds, int Channel, TRect Rect);

// True when a word of row y between columns x0 and x1 (inclusive, kept
// inside the map) carries the number.
bool RowHasID(int ID, int x0, int x1, const TWordMap &Labels, int y);

// Gives the pixels of a dot that is being removed to the region around it.
void AbsorbDot(PDot list, PDot Dot, TWordMap &Labels);
// Removes (absorbs and frees) the dots that fail the size rule; the first
// dot may go too. Returns the new head of the list.
PDot RemoveSmallDots(PDot list, TWordMap &Labels, int MinSize);

// Fills InnerDots of every dot with the dots it encloses.
void MarkInnerDots(PDot list, const TWordMap &Labels);
// Fills InnerDots of every dot not searched yet with every dot whose
// rectangle lies inside its own and that shows an edge pixel there.
// Rewritten: the area FindDots reported for this list and map, when nothing
// but RemoveSmallDots and AbsorbDot has written the map since; the search
// then reads the dots' rectangles instead of the whole map.
void MarkInnerDotsOpen(PDot list, const TWordMap &Labels, const TRect *Rewritten = nullptr);
// The single-dot step of MarkInnerDots.
void FindInnerDots(PDot list, PDot Dot, const TWordMap &Labels);

// Measures one dot: Size (its pixels, its enclosed dots and enclosed edge),
// Edge (outline pixels), centroid, grey statistics, slur and roundness.
// Enclosed edge words get both edge flags.
void MeasureDot(PDot Dot, const TBitmap &Bitmap, TWordMap &Labels, int Level, int Channel, int &Size, int &Edge);
// MeasureDot of every dot of a list in its order, each dot handed to done
// with its Size and Edge. Nothing may change the numbers on Labels
// meanwhile (the measurement sets edge flags only).
void MeasureDots(PDot list, const TBitmap &Bitmap, TWordMap &Labels, int Level, int Channel,
                 const std::function<void(PDot, int, int)> &done);
// fsize and fedge from the counts of MeasureDot; in surface mode the size
// loses the share SurfaceCorrection of the outline, weighted by the
// histogram limit of the last adaptive threshold.
void SetMeasuredSize(PDot Dot, int Size, int Edge, bool Surface);
