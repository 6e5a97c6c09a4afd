// The state the measuring chains work on: the page images a capture, a stored
// image or an analysis writes, and the capture values the next steps read
// (the shutter list of the last series, the tag values, the 4Color channel
// flags). The main window owns one and works on it by the same names.
#pragma once
#include "Analyze_ThresholdState.h"
#include "Graphics.h"

#include <cstdint>

struct TMeasureState {
    // The page images: iBild is the page image the analyses read, rBild its
    // working copy and result image, mBild the 4Color master, bBild the zero
    // reference or the inverted source, bRGBBild the 4Color white reference,
    // PrevBild the last live picture; the Dot Shape page's ibild3D, rBild3D,
    // Prev3D and DSBild3D; FFTBild the spectrum window.
    TBitmap PrevBild, iBild, rBild, mBild, bBild, bRGBBild;
    TBitmap ibild3D, rBild3D, Prev3D, DSBild3D, FFTBild;
    // The Morvane page's horizontal and vertical line captures.
    TBitmap MVLineH, MVLineV;
    // The STAIN type's zero: its image (shown through bBild, which other
    // views reuse) and the shutter index and gain it was taken at (-1: not
    // known). The stain reading takes its sample at that exposure and
    // compares it with this image.
    TBitmap StainZero;
    int StainZeroShutter = -1, StainZeroGain = 0;
    // The threshold map made for iBild by its capture, its loading or the
    // "Surface" box: the map is global, so the analyses of iBild put this
    // back before they read it.
    TThresholdState PageThresholds;

    // How the completion combines the series (from the capture recipe); the
    // Ctrl key as read at the last Capture click.
    int CapIndex = 0;
    bool CaptureCtrl = false;
    // The shutter list of the last HDRC set.
    int scam[19] = {};
    // Capture tags: shutter index and gain; 4Color channel flags and channel.
    uint8_t g_scs = 0, g_gain = 0, THr = 0, THg = 0, Thb = 0, MyColor = 0;
};
