// A black-and-white picture as an uncompressed little-endian baseline TIFF
// with its resolution, so that a platesetter or RIP takes it at its exact
// physical size (the QR-code editor's output).
//
// Layout, all numbers little-endian and nothing padded: the 8-byte header
// ("II", 42, the offset of the directory), the rows top row first, each
// B = (W + 7) / 8 bytes, the leftmost pixel in the highest bit (0 black,
// 1 white); then XResolution and YResolution (numerator resolution x 10
// rounded half to even, denominator 10), the 11 bytes "DARI RAZOZ" with
// the NUL that ends a TIFF ASCII value, and the directory of 14 entries (NewSubfileType,
// ImageWidth, ImageLength, BitsPerSample 1, Compression 1, Photometric 1,
// StripOffsets 8, SamplesPerPixel 1, RowsPerStrip H, StripByteCounts H x B,
// XResolution, YResolution, ResolutionUnit, Software) and a next-directory
// offset of 0. The file is 209 + H x B bytes; the directory starts at
// 35 + H x B, at an odd offset when H x B is even.
#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

// TIFF resolution units.
constexpr int kTiffResInch = 2, kTiffResCentimetre = 3;

// The TIFF bytes of Bitmap, which must be QImage::Format_Mono; its colour
// table decides which index is black (without one, index 0 is black).
// Raises EInvalidGraphic for another format or an empty picture, ERangeError
// for a width or height above 65535 or a resolution outside (0, 6553.5]
// pixels per unit. Nothing is written then.
QByteArray BitmapTiffBytes(const QImage &Bitmap, int ResUnit, double XRes, double YRes);
// Writes the TIFF file FileName in one atomic step. Any failure raises
// EFCreateError naming the file, and an older file stays as it was.
void SaveBitmapAsTiff(const QString &FileName, const QImage &Bitmap, int ResUnit, double XRes, double YRes);
