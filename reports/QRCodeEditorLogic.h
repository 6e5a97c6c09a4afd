// What the QR-code editor computes without its controls: the code of a job
// and material reference text at error correction level L, its module size
// at the platesetter's resolution, the texts of its sizes, its picture at
// module size, and the 10 mm export square with its ring.
#pragma once
#include "Graphics.h"

#include <QImage>
#include <QString>
#include <vector>

// The modes of the editor's encoding list, in its order.
enum TQREncoding { qeAuto, qeNumeric, qeAlphanumeric, qeLatin1, qeUtf8, qeUtf8Bom };

// A symbol with its quiet zone: Rows x Columns modules.
struct TQRSymbol {
    int Rows = 0, Columns = 0;
    std::vector<uint8_t> Modules; // row by row, 1 black
    bool Empty() const { return Rows <= 0 || Columns <= 0; }
    bool IsBlack(int Row, int Column) const { return Modules[size_t(Row) * size_t(Columns) + size_t(Column)] != 0; }
};

// The 17 characters of a code: the job ID (14) and the reference ID (3),
// each filled with blanks.
QString QRCodeText(const QString &JobID, const QString &RefID);

// Encodes Text at level L in the mode Encoding (a mode that cannot hold the
// text, such as Numeric with letters, falls back to Auto) with QuietZone
// blank modules on every side. Empty when the encoder fails.
TQRSymbol EncodeQRCode(const QString &Text, int Encoding, int QuietZone);

// Pixels per module at ppi: the whole symbol at most 1.4 mm wide, at least 1.
int QRZoom(int ppi, int Columns);

// The editor's size texts.
struct TQRSizeTexts {
    QString Pixels, DotMM, DotInch, CodeSize, SizeMM, SizeInch;
};
TQRSizeTexts QRSizeTexts(const TQRSymbol &Symbol, int Zoom, int ppi);

// The symbol at Zoom pixels per module, black on white.
TBitmap QRBitmapOf(const TQRSymbol &Symbol, int Zoom);

// The export picture: a white square of 10 mm at ppi with a black ring
// (4 Zoom pixels wide, its outside 16 Zoom pixels inside the edges) and the
// code in its centre; code pixels past the square are dropped.
void QRExportPicture(TBitmap &abmp, const TBitmap &QRCodeBitmap, int ppi, int Zoom);

// A picture as 1 bit per pixel (black where its blue byte is below 128).
QImage MonochromeOf(const TBitmap &Bitmap);
