// The analysis of each measuring mode: threshold map, dot detection and
// measurement, biggest dot and screen classes, left in the analysis state;
// plus the area coverage, the NTR plate image, the calibration target, the
// hole page's biggest dot and the QR helpers.
#pragma once
#include "Analyze_Model.h"
#include "Graphics.h"
#include "Progress.h"

#include <cstdint>
#include <vector>

// Where the drivers paint the detection's edges (the picture with dark edges
// red, bright ones yellow) into Overlay: always, or only when no class was
// found, for a caller that draws the class over the whole overlay otherwise.
enum class EdgeOverlay { Always, WhenNoClass };

// Transmission page. Type 0, 1, 2 is the grouping type; Ruling the fixed
// screen period (0 = automatic, -1 = FM); Surface the surface-screening mode.
void AnalyseDots(const TBitmap &Source, TBitmap &Overlay, int Ruling, plat::Progress *Bar, int Type, bool Surface,
                 EdgeOverlay Edges = EdgeOverlay::Always);
// Black elastomer and reflective plates. Levels: three packed bytes (blue, green, red).
void AnalyseElastomerDots(const TBitmap &Source, TBitmap &Overlay, int Ruling, int Count, int Channel, int Levels,
                          bool Kind, plat::Progress *Bar, EdgeOverlay Edges = EdgeOverlay::Always);
// Offset plates; returns the mean threshold.
int AnalyseOffsetDots(const TBitmap &Source, TBitmap &Overlay, int Ruling, int Channel, bool Search, plat::Progress *Bar,
                      bool Fine, EdgeOverlay Edges = EdgeOverlay::Always);
// 4-colour prints; Coverage in per mille (written when the threshold is found
// here). Returns the threshold used.
// With a Key (the key separation of the same print), a coloured ink's class
// takes its dot size from the members that no black dot joins (a member with
// black ink in it, Key below KeyLevel, that is not round), when a few are left.
// With DropKeyDots as well (a print lit in all three colours, so that the key
// tells black ink from the others), dark dots lying almost wholly under the
// key are black ink and are left out of a coloured ink's grouping.
int Analyse4ColorDots(const TBitmap &Source, TBitmap &Overlay, int Ruling, int Channel, int Threshold, int Level,
                      int &Coverage, plat::Progress *Bar, bool Colour, const TBitmap *Key = nullptr,
                      bool DropKeyDots = false, EdgeOverlay Edges = EdgeOverlay::Always);
// The key level below which a pixel of the key separation is black ink.
constexpr int KeyLevel = 128;
// The pixels a key separation takes for black ink, held column by column as
// the label map holds its words, so that the two are read together; made
// once for the inks of one print.
class TKeyDark {
public:
    explicit TKeyDark(const TBitmap &Key);
    int Width() const { return w_; }
    int Height() const { return h_; }
    // 1 where the pixel (x, y) is black ink, for y = 0 .. Height() - 1.
    const uint8_t *Column(int x) const { return dark_.data() + size_t(x) * size_t(h_); }

private:
    int w_ = 0, h_ = 0; // the key's size within the label map's
    std::vector<uint8_t> dark_;
};
// As above with the key's black pixels taken once by the caller.
int Analyse4ColorDots(const TBitmap &Source, TBitmap &Overlay, int Ruling, int Channel, int Threshold, int Level,
                      int &Coverage, plat::Progress *Bar, bool Colour, const TKeyDark &Key, bool DropKeyDots,
                      EdgeOverlay Edges);
// Centre-weighted dot area inside the measuring frame, in percent; the dark
// pixels are marked in Result. Returns the threshold used.
int AreaCoverage(const TBitmap &Source, TBitmap &Result, int Channel, int Threshold, plat::Progress *Bar,
                 double &Coverage);
void AnalyseNTRPlate(const TBitmap &Source, TBitmap &Result, plat::Progress *Bar);
// Returns 1 when all four patches were found, else 0.
int AnalyseCalibTarget(const TBitmap &Source, TBitmap &Result, plat::Progress *Bar);
void AnalyseBiggestDot(const TBitmap &Source, TBitmap &Result, plat::Progress *Bar);
void QRTestFill(TBitmap &Result, const TBitmap &Source);
void FindQRRegion(TBitmap &Source, TBitmap &Overlay, plat::Progress *Bar);

// Steps shared by the drivers and the calibration window.
// The byte of a pixel that a 4Color channel reads: 0..2 as given, any other
// channel (3 = black) the grey byte 0.
int ChannelByte(int Channel);
// Measures every dot of AllDots and sets BiggestDot (largest fsize, first of equals).
void MeasureAllDots(const TBitmap &Source, int Level, int Channel, bool SurfaceCorrect);
// Member list of the dots of one colour whose centroid lies in the cell.
PDotList CollectDotsInCell(PDot list, const TRect &cell, bool dark, PDotList items, int64_t &sizeSum,
                           int64_t &edgeSum, int &count);
void PaintSmallWhiteDotsBlack(TBitmap &Source, int MinSize);
