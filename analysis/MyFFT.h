// MyFFT: one global complex buffer, a two-dimensional radix-2 FFT over it,
// and the image operations built on them: ring and peak filters of one
// channel and the false-colour amplitude picture of the spectrum.
// GUI thread only: the buffer is shared state and nothing here is reentrant.
#pragma once
#include "Graphics.h"

#include <memory>

struct TFFTComplex {
    double re;
    double im;
};

constexpr int FFTMaxSize = 1024;
// Row i, column j of the image; a transform of size n uses [0..n-1][0..n-1].
using TFFTBuffer = TFFTComplex[FFTMaxSize + 1][FFTMaxSize + 1];

// Allocated once in static storage, zero at start. It keeps what the last
// operation left: the forward spectrum after FFTAmplitude, the filtered
// spatial data after a filter.
extern TFFTBuffer FFTBuffer;

// A spectrum kept apart from FFTBuffer, which every transform and filter
// overwrites: a spectrum view keeps the one it shows and answers from it
// (the amplitude under the cursor, a redraw at another gain, a click).
class TFFTSpectrum {
public:
    // Takes the forward spectrum of size n now in FFTBuffer, of a picture
    // of PixelPerInch: a period read from it later is in that picture's
    // scale, whatever scale is in force by then.
    void Keep(int n, double PixelPerInch);
    bool Empty() const { return n_ == 0; }
    int Size() const { return n_; }
    double PixelPerInch() const { return ppi_; }
    const TFFTBuffer &Buffer() const { return data_->b; }

private:
    struct Data {
        TFFTBuffer b;
    };
    std::unique_ptr<Data> data_;
    int n_ = 0;
    double ppi_ = 0;
};

// Transform size for a requested size: the power of two nearest to Req in
// the logarithmic sense (724 -> 512, 725 -> 1024), then no larger than the
// source's width and height and 1024. A source smaller than that in a
// dimension that is no power of two gives the largest power of two that fits
// (1000 -> 512). 0 for Req < 1 or an empty source.
int FFTSize(int Req, const TBitmap &Source);

// Dest := Source with its top-left n x n pixels replaced by the channel
// (0..2) filtered in the frequency domain and stretched to grey 0..255.
// Keep: only the ring Inner..Outer passes (and, outside radius 2, only
// amplitudes of at least Limit); otherwise the open ring is cut and
// amplitudes below Limit removed. Source and Dest may be one bitmap.
void FFTBandFilter(const TBitmap &Source, TBitmap &Dest, int Req, int Inner, int Outer, int Channel, double Limit,
                   bool Keep);
// As FFTBandFilter, keeping the components within radius 2 of zero frequency
// and those of amplitude at least Fraction times the largest.
void FFTPeakFilter(const TBitmap &Source, TBitmap &Dest, int Req, int Channel, double Fraction);

// Transforms the channel of Source (above 2 taken as green) into FFTBuffer and
// draws its amplitude picture into Dest, which must hold n x n pixels.
void FFTAmplitude(const TBitmap &Source, TBitmap &Dest, int Req, int Channel, int Gain);
// The same, also giving the figures of the spectrum (see DrawFFTAmplitude).
void FFTAmplitude(const TBitmap &Source, TBitmap &Dest, int Req, double &SummedAmplitude, double &Angle,
                  double &Spread, int Gain, int Channel);
// Draws the amplitude picture of the n x n elements now in FFTBuffer into the
// top-left n x n pixels of Bitmap, zero frequency in the middle; the ramp
// runs black, red, yellow, white (every amplitude above 5 is white).
void DrawFFTAmplitude(TBitmap &Bitmap, int n, int Gain);
// The same for a kept spectrum (nothing when it is empty).
void DrawFFTAmplitude(TBitmap &Bitmap, const TFFTSpectrum &Spectrum, int Gain);
// The same, returning the summed amplitude of all components but zero
// frequency. Angle: orientation in degrees (0 <= a < 180, counter-clockwise
// from the image's x axis as seen on screen) of the strongest component
// outside radius 2; Spread: the amplitude-weighted mean deviation in degrees
// (0..90) of the orientations of all components outside radius 2 from that
// angle. Both 0 when there is no such component.
double DrawFFTAmplitude(TBitmap &Bitmap, TFFTBuffer &Buffer, int n, double &Angle, double &Spread, int Gain);

// The building blocks. Each takes the buffer just before n.
void BitmapToFFT(const TBitmap &Bitmap, TFFTBuffer &Buffer, int n, int Channel);
void FFTToBitmap(TBitmap &Bitmap, TFFTBuffer &Buffer, int n);
// In place over n x n elements, columns then rows: Direction 1 forward
// (kernel exp(-2 pi i kn/N), scaled by 1/N per line, so [0][0] holds the
// mean), -1 inverse (unscaled). Returns 0, or -1 (nothing changed) for n
// outside 1..1024.
int FFT2D(TFFTBuffer &Buffer, int n, int Direction);
// In-place transform of 2^M points (M at most 10), as FFT2D per line.
void FFT1D(int Direction, int M, double *Re, double *Im);
void FFTKeepRing(TFFTBuffer &Buffer, int n, double Inner, double Outer, double Limit);
void FFTCutRing(int Inner, int Outer, TFFTBuffer &Buffer, int n, double Limit);
// The largest amplitude of the n x n elements; -1,000,000 when there is none.
double FFTMaxAmplitude(TFFTBuffer &Buffer, int n);
