// The state the measuring chains work on: the page images a capture, a stored
// image or an analysis writes, and the capture values the next steps read
// (the shutter list of the last series, the tag values, the 4Color channel
// flags). The main window owns one and works on it by the same names.
#pragma once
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

    // How the completion combines the series (from the capture recipe); the
    // Ctrl key as read at the last Capture click.
    int CapIndex = 0;
    bool CaptureCtrl = false;
    // The shutter list of the last HDRC set.
    int scam[19] = {};
    // Capture tags: shutter index and gain; 4Color channel flags and channel.
    uint8_t g_scs = 0, g_gain = 0, THr = 0, THg = 0, Thb = 0, MyColor = 0;
};
