// The automatic undercut measurement of the Dot Shape page's side view: a
// band of 350 rows around the top-view position holds the plate's surface
// edge at both ends and the dot flanks in between. The surface line is fitted
// from the ends, the flank profile traced across the band, and each stretch
// where the profile comes up towards the surface gives the smallest distance
// between the two.
#pragma once
#include "Graphics.h"

#include <cmath>
#include <vector>

namespace dotshape {

// The band's rows: it starts 100 rows above the top-view position.
constexpr int UnderCutBandRows = 350;
constexpr int UnderCutBandAbove = 100;
// A band narrower than this has no room for its end zones and flanks.
constexpr int UnderCutMinColumns = 201;

// Where the measurement looks across the band. The positions are laid out on
// a band of 1001 columns (0..1000) and scale with the band's last column, so
// the end zones stay at the ends of any band; the sizes of the filters and of
// the stretches stay in pixels, as the camera's scale does not change.
struct TUnderCutColumns {
    int Last = 1000;                     // last profile column
    int EndFrom = 10, EndTo = 80;        // left end zone of the surface search
    int FarFrom = 900, FarTo = 980;      // right end zone (also where a gap's fill stops)
    int EdgeTo = 90, EdgeFarTo = 990;    // ends of the refined edge's fit and search
    int RefineTo = 100;                  // left end of the refined edge's search
    int ProfileFrom = 80, ProfileTo = 900; // the flank profile
    int InnerLeft = 250, InnerRight = 650; // the bounds go no further in
    int FinalLeft = 350;                 // the final left bound goes no further in
    int SmoothFrom = 85, SmoothTo = 895; // the first smoothing
    int SplitLeft = 150, SplitRight = 850; // black-and-white fallback of the end zones
    int Middle = 500;                    // where the mean's label stands
};
// The layout for a band of the given width (at least UnderCutMinColumns).
TUnderCutColumns UnderCutColumns(int width);

struct TUnderCutResult {
    long double m = 0, t = 0;  // surface line in band rows: L(x) = m x + t
    double h = 0;              // offset level
    int a = 0, b = 0;          // column bounds of the profile
    int MeanThreshold = 0;     // the band's mean threshold
    TUnderCutColumns Columns;  // the layout used
    std::vector<int> P;        // profile, band rows, columns 0..Columns.Last
    struct Stretch {
        double d;  // smallest distance, pixels
        double s;  // its column
    };
    std::vector<Stretch> Counted;
    double UCMean = 0;         // mean over the counted stretches; NaN when none counted
};
// Measures rows topViewPos-100 .. topViewPos+249 of the side view (byte 0).
// Raises ERangeError before reading when the band does not fit the image,
// is too narrow, or a row window of the surface search would leave it.
TUnderCutResult MeasureUnderCut(const TBitmap &ibild3D, int topViewPos);
// Mean of the counted stretches' distances; NaN (no value) when none counted.
double UnderCutMean(const std::vector<TUnderCutResult::Stretch> &counted);
// Whether an undercut mean holds a value.
inline bool UnderCutHasValue(double mean) { return !std::isnan(mean); }

} // namespace dotshape
