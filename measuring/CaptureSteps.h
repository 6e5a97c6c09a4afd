// The recurring steps of the capture completion on the measuring state, and
// the series of frames the preview host stored with the shutter steps they
// were taken at.
#pragma once
#include "Analyze_Model.h"
#include "CaptureTags.h"
#include "MeasureState.h"
#include "Myimage_Merge.h"

#include <QString>

#include <vector>

namespace capture {

// The frames of the finished series and what they were taken with.
struct TSeries {
    std::vector<TBitmap *> Frames; // the stored frames (the newest frame for a single capture)
    std::vector<int> Steps;        // the shutter index of each stored frame
    int Von = 0;                   // the first shutter index the series was started with
    int Count = 0;                 // frames stored (0 after a single capture)
    // Frames 0.. that continue frame 0's ladder one step at a time.
    int Ladder() const;
    TBitmapSeries All() const { return TBitmapSeries(Frames.data(), Frames.size()); }
};
// The series from the host's frames: Count stored frames with their shutter
// steps, or for a single capture (Count 0) the newest frame at the camera's shutter.
TSeries SeriesFrom(TBitmap &cam, int camShutter, TBitmap *scan, const int *scanShutters, int Count, int von);

// Why a captured frame of Width x Height is not measured, or empty when it
// is: the scale (pixels per inch) is calibrated on the camera's 1280 x 1024
// pictures, and a frame of another format (640 x 512 after another format
// was applied in Video Source) may be the whole field binned or a part of it
// cropped, so no scale can be known for it.
QString CaptureFormatRefusal(int Width, int Height);
// Whether the capture that completed on Frame (the camera's newest) was
// refused for its format: the page then keeps its picture, which a command
// that captured first must not measure as the new one.
bool CaptureFormatRefused(const TBitmap &Frame);

// The 1023 x 1023 window of iBild from x = 128 as a 1024 x 1024 image in
// FFTBild and in T.
void TakeFftWindow(TMeasureState &m, TBitmap &T);
// FFTBild becomes the page image (iBild and rBild, 1024 x 1024).
void FftWindowToPage(TMeasureState &m);
// The window's spectrum peaks sharpened by f, then made the page image.
void SpectrumPeakSharpen(TMeasureState &m, double f);
// The exposure ladder of the series merged into a density image in iBild and rBild.
void MergeLadderToDensity(TMeasureState &m, const TSeries &s, double scale, int weight);
// The lens distortion straightened from rBild (or from iBild); both end straightened.
void StraightenFromR(TMeasureState &m);
void StraightenFromI(TMeasureState &m);
// Flat field by the zero reference in bBild, when the file exists.
void FlatFieldByZeroFile(TMeasureState &m, const QString &file);
// The zero-reference file homeDir/<serial><suffix>; empty when the serial
// would make it anything but a plain name in the program folder.
QString ZeroFile(const QString &homeDir, const QString &serial, const QString &suffix);
// The copy of a rectangle of one bitmap onto another at (dx, dy), clipped.
void CopyArea(const TBitmap &src, int sx, int sy, int w, int h, TBitmap &dst, int dx, int dy);
// The smoothing runs alternating between two bitmaps, n calls in all.
void SmoothAlternating(TBitmap &a, TBitmap &b, int n);
// Three soft sharpenings, then two smoothings, of the merged density image.
void SharpenThenSmoothMerged(TMeasureState &m);

// The spectrum filters on the FFT window: the sharp one (smoothing, peak
// filter, 3 x 3 sharpening; without sharpness the window is iBild as it is)
// and the smooth one (longer smoothing; without sharpness a plain 3 x 3
// sharpening when sharpenPlain is set).
void SpectrumFilterSharp(TMeasureState &m, TBitmap &T, double sharpness);
void SpectrumFilterSmooth(TMeasureState &m, TBitmap &T, double sharpness, bool sharpenPlain);

// The shutter of plate type t for its tag: the built-in table (builtIn rows),
// the customised list, or the working record.
int TagShutter(int t, const int *table, int builtIn, const TPlateTypeList &list, int count, const TPlatetype &work);

// The brightness and contrast, then the edge enhancement, on iBild
// (softFirst: a soft sharpening before the edges, else a 3 x 3 one after them).
void BrightnessAndEdges(TMeasureState &m, int brightness, int contrast, int edge, bool softFirst);

} // namespace capture
