// The steps of the capture completion, shared by its page branches: the
// recurring blocks on the main window's working bitmaps, and the series the
// preview host stored with the steps its frames were taken at.
#pragma once
#include "Myimage_Merge.h"
#include "Settings.h"
#include "main.h"

#include <vector>

#include "Preview.h"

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
TSeries SeriesOf(TFrmPreview &p, int Count, int von);

// W: the 1023 x 1023 window of iBild from x = 128 as a 1024 x 1024 image in
// FFTBild and in T.
void WindowW(TFrmMain &m, TBitmap &T);
// R: FFTBild becomes the page image (iBild and rBild, 1024 x 1024).
void ResultR(TFrmMain &m);
// S(f): spectrum sharpening of the window, then R.
void SharpenS(TFrmMain &m, double f);
// H(s, w): exposure merge of the ladder into a density image.
void HdrDensityH(TFrmMain &m, const TSeries &s, double scale, int weight);
// D and D': lens distortion straightened (rBild -> iBild, or iBild -> rBild).
void DistortionD(TFrmMain &m);
void DistortionD2(TFrmMain &m);
// Z(file): flat field by the zero reference when the file exists.
void ZeroZ(TFrmMain &m, const QString &file);
// The zero-reference file HomeDir/<SERIAL><suffix>.
QString ZeroFile(const TFrmMain &m, const QString &suffix);
// The copy of a rectangle of one bitmap onto another at (dx, dy), clipped.
void CopyArea(const TBitmap &src, int sx, int sy, int w, int h, TBitmap &dst, int dx, int dy);
// The smoothing runs alternating between two bitmaps, n calls in all.
void SmoothAlternating(TBitmap &a, TBitmap &b, int n);

// The spectrum filters of Reflection types 7 and 8 on the window W (type 8
// and the QVD page's type 1 differ in a plain sharpening without sharpness).
void SpectrumSharpen7(TFrmMain &m, TBitmap &T);
void SpectrumSmooth8(TFrmMain &m, TBitmap &T, bool sharpenPlain);
// The shutter of plate type t for its tag: the built-in table, the
// customised list, or the working record.
int TagShutter(int t, const int *table, int builtIn, const TPlateTypeList &list, int count, const TPlatetype &work);

// The page branches.
void TransmissionPage(TFrmMain &m, TFrmPreview &p, const TSeries &s);
void ReflectionPage(TFrmMain &m, TFrmPreview &p, const TSeries &s);
void DotShapePage(TFrmMain &m, TFrmPreview &p, TSeries &s);
void ColorPage(TFrmMain &m, TFrmPreview &p, const TSeries &s);
void MorvanePage(TFrmMain &m, TFrmPreview &p, const TSeries &s);
void QVDPage(TFrmMain &m, TFrmPreview &p);
void HolePage(TFrmMain &m, TFrmPreview &p);

// Writes the capture tags when a camera is open.
// The PPI tag is Round(ppi); below 0: Round(CurPixelPerInch).
void WriteTags(TFrmMain &m, TFrmPreview &p, TBitmap &image, int SCS, int Gain, int ptype, int gbr, int br, int ct,
               ImgTypes aType, int aColor, double ppi = -1);
// The brightness, contrast and edge sliders on iBild (softFirst: the
// Transmission page's order, a soft sharpening before the edges).
void BrightnessAndEdges(TFrmMain &m, bool softFirst);
// The exposure indicator TRBRShape in a colour (its BrushColor property).
void SetIndicator(TFrmMain &m, TColor c);

// INI integer of the program INI.
int IniInt(const TFrmMain &m, const char *section, const char *key, int def);
// A check box of the settings window (unchecked when it does not exist).
bool SettingsChecked(QCheckBox *TFrmSettings::*box);

} // namespace capture
