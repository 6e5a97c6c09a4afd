// Reading a QR code from one stored camera frame, without widgets: the padded
// crop of the code region and the attempts the reader gets, each on a
// different binarisation, until one yields a code.
#pragma once
#include "Graphics.h"
#include "Progress.h"

#include <QStringList>

class TBarcodeReader;

// Dest := Source resized to aRect's size plus 100 white pixels on every side,
// with aRect of Source copied in at (100, 100).
void PadQRCrop(const TBitmap &Source, TRect aRect, TBitmap &Dest);

// Paints white every pixel connected to (X, Y) that is not black; black
// pixels bound the area. A start point outside the bitmap or on black paints nothing.
void FillWhiteToBlack(TBitmap &Bitmap, int X, int Y);

// The attempts on a padded crop in Padded (changed: it serves as the source
// of the binarisations): the crop as it is, three binarisations by local
// count around the crop's own threshold, and the threshold map with the QR
// region found. Each attempt is saved as ScanFile, the reader's picture is
// loaded from that file and scanned. Work receives each attempt's image.
// True as soon as the reader finds a code.
bool ReadQRAttempts(TBitmap &Padded, TBitmap &Work, TBarcodeReader &Reader, const QString &ScanFile,
                    plat::Progress *Bar);

// The codes of a reader's text, one per CR LF ended line, each once (a code
// read twice is one code), in the order read; empty lines are none.
QStringList ScannedCodes(const QString &s);
