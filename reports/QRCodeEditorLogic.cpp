/*
 * Wraps libqrencode to turn the editor's text into a TQRSymbol, a square grid of modules with a
 * quiet zone around it. From that symbol it derives the zoom, the size texts, the preview bitmap
 * and the export picture. A requested mode that rejects the text falls back to the encoder's own
 * segmentation. A symbol that still fails comes back empty, and every later step treats an empty
 * symbol as nothing to show.
 */
#include "QRCodeEditorLogic.h"

#include "Runtime.h"

#include <qrencode.h>

#include <cstring>
#include <memory>

namespace {

// These deleters let unique_ptr free libqrencode's input and code on every return path.
struct InputDeleter {
    void operator()(QRinput *p) const { QRinput_free(p); }
};
struct CodeDeleter {
    void operator()(QRcode *p) const { QRcode_free(p); }
};
using CodePtr = std::unique_ptr<QRcode, CodeDeleter>;

// One segment in the given mode; nil when the mode cannot hold the bytes.
CodePtr encodeAs(QRencodeMode mode, const QByteArray &bytes)
{
    // Version 0 lets the library pick the smallest version that holds the data at level L.
    std::unique_ptr<QRinput, InputDeleter> input(QRinput_new2(0, QR_ECLEVEL_L));
    if (!input || bytes.isEmpty())
        return nullptr;
    // The append fails when the bytes are not valid for the mode, such as letters in numeric mode
    // or lowercase in alphanumeric mode; the caller then falls back to Auto.
    if (QRinput_append(input.get(), mode, int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData())) != 0)
        return nullptr;
    return CodePtr(QRcode_encodeInput(input.get()));
}

// The encoder's own choice of segments.
CodePtr encodeAuto(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // QRcode_encodeString reads a C string and would stop at a NUL, so such text goes through an
    // explicit-length byte segment; empty text gives nullptr there.
    if (utf8.isEmpty() || utf8.contains('\0'))
        return encodeAs(QR_MODE_8, utf8);
    // The last argument makes the encoding case-sensitive, so lowercase letters are kept as typed,
    // not uppercased.
    return CodePtr(QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1));
}

bool latin1Only(const QString &text)
{
    // Any character above U+00FF cannot be written in ISO-8859-1, and that mode is then not tried.
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

QString fixed(long double v, int decimals)
{
    return plat::FloatToStrF(v, plat::ffFixed, 5, decimals);
}

} // namespace

QString QRCodeText(const QString &JobID, const QString &RefID)
{
    // Each part is cut and padded to its width, so the result is always 17 characters: "AB12" and
    // "X" give "AB12" plus 10 blanks, then "X" plus 2 blanks.
    return JobID.left(14).leftJustified(14, QLatin1Char(' ')) + RefID.left(3).leftJustified(3, QLatin1Char(' '));
}

TQRSymbol EncodeQRCode(const QString &Text, int Encoding, int QuietZone)
{
    CodePtr code;
    switch (Encoding) {
    case qeNumeric: code = encodeAs(QR_MODE_NUM, Text.toLatin1()); break;
    case qeAlphanumeric: code = encodeAs(QR_MODE_AN, Text.toLatin1()); break;
    case qeLatin1:
        if (latin1Only(Text))
            code = encodeAs(QR_MODE_8, Text.toLatin1());
        break;
    case qeUtf8: code = encodeAs(QR_MODE_8, Text.toUtf8()); break;
    case qeUtf8Bom: code = encodeAs(QR_MODE_8, QByteArray("\xEF\xBB\xBF") + Text.toUtf8()); break;
    default: break;
    }
    // A mode that cannot hold the text: the encoder chooses.
    if (!code)
        code = encodeAuto(Text);
    TQRSymbol s;
    if (!code || code->width <= 0)
        return s;
    const int q = std::max(QuietZone, 0);
    // A 21-module code with QuietZone 3 gives 27 rows and columns; its module (0,0) lands at
    // (3,3), and the border stays 0, white.
    s.Rows = s.Columns = code->width + 2 * q;
    s.Modules.assign(size_t(s.Rows) * size_t(s.Columns), 0);
    for (int r = 0; r < code->width; ++r)
        for (int c = 0; c < code->width; ++c)
            s.Modules[size_t(r + q) * size_t(s.Columns) + size_t(c + q)] =
                code->data[size_t(r) * size_t(code->width) + size_t(c)] & 1;
    return s;
}

int QRZoom(int ppi, int Columns)
{
    if (Columns <= 0)
        return 1;
    // Zoom is the largest whole number of pixels per module that keeps the symbol within 1.4 mm:
    // at 4000 ppi and 27 columns, 5600 / 685.8 = 8.17 gives 8, a width of 216 pixels or 1.37 mm;
    // at 2400 ppi it is 4.
    const long double z = static_cast<long double>(ppi) * 1.4L / (static_cast<long double>(Columns) * 25.4L);
    const int zoom = z >= 1 ? static_cast<int>(z) : 0;
    // Below one pixel per module the symbol would exceed 1.4 mm, and 1 is returned anyway.
    return zoom <= 0 ? 1 : zoom;
}

TQRSizeTexts QRSizeTexts(const TQRSymbol &Symbol, int Zoom, int ppi)
{
    TQRSizeTexts t;
    // Without a positive resolution every text stays empty.
    if (ppi <= 0)
        return t;
    const long double p = ppi;
    t.Pixels = QString::number(Zoom) + QStringLiteral(" x ") + QString::number(Zoom);
    // At zoom 8 and 4000 ppi a dot is 8 × 25.4 / 4000 = 0.0508 mm, and 27 columns make 1.3716 mm.
    t.DotMM = fixed(Zoom * 25.4L / p, 3) + QStringLiteral(" mm");
    t.DotInch = fixed(Zoom / p, 3) + QStringLiteral(" Inch");
    // Subtracts a quiet zone of 3 on each side, the one UpdateCode requests, so 27 shows as 21 x
    // 21.
    t.CodeSize = QString::number(Symbol.Rows - 2 * 3) + QStringLiteral(" x ") + QString::number(Symbol.Columns - 2 * 3);
    t.SizeMM = fixed(Symbol.Columns * Zoom * 25.4L / p, 2) + QStringLiteral(" x ") +
               fixed(Symbol.Rows * Zoom * 25.4L / p, 2) + QStringLiteral(" mm ");
    t.SizeInch = fixed(Symbol.Columns * Zoom / p, 3) + QStringLiteral(" x ") + fixed(Symbol.Rows * Zoom / p, 3) +
                 QStringLiteral(" Inch");
    return t;
}

TBitmap QRBitmapOf(const TQRSymbol &Symbol, int Zoom)
{
    if (Symbol.Empty() || Zoom <= 0)
        return TBitmap();
    TBitmap b(Zoom * Symbol.Rows, Symbol.Columns * Zoom);
    for (int y = 0; y < b.Height(); ++y) {
        uint8_t *row = b.ScanLine(y);
        const int r = y / Zoom;
        for (int x = 0; x < b.Width(); ++x) {
            // Each output pixel takes the module at its row and column divided by Zoom, and that
            // value is written to all three bytes.
            const uint8_t v = Symbol.IsBlack(r, x / Zoom) ? 0 : 255;
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
        }
    }
    return b;
}

void QRExportPicture(TBitmap &abmp, const TBitmap &QRCodeBitmap, int ppi, int Zoom)
{
    // The picture is 10 mm wide at ppi: 4000 ppi gives 1575 pixels.
    const int size = plat::RoundInt(static_cast<long double>(ppi) * 10 / 25.4L);
    abmp = TBitmap(std::max(size, 1), std::max(size, 1));
    const int pen = 4 * Zoom, inset = 4 * pen;
    // The ring lies inside the inset square: its outer edge touches it.
    const double centre = size / 2.0;
    // At 4000 ppi and zoom 8: pen 32, inset 128, outer radius 659.5 and inner 627.5 around centre
    // 787.5; a pen wider than the radius makes inner negative, it is clamped to 0, and the ring
    // becomes a solid disc.
    const double outer = (size - 2.0 * inset) / 2, inner = outer - pen;
    for (int y = 0; y < abmp.Height(); ++y) {
        uint8_t *row = abmp.ScanLine(y);
        // Distances run from pixel centres, hence the half pixel.
        const double dy = y + 0.5 - centre;
        for (int x = 0; x < abmp.Width(); ++x) {
            const double dx = x + 0.5 - centre;
            const double d2 = dx * dx + dy * dy;
            const bool ring = outer > 0 && d2 < outer * outer && d2 >= std::max(inner, 0.0) * std::max(inner, 0.0);
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = ring ? 0 : 255;
        }
    }
    // The code is centred by its width, since the symbol is square: 787 - 108 = 679 with the
    // numbers above.
    const int offset = size / 2 - QRCodeBitmap.Width() / 2;
    for (int y = 0; y < QRCodeBitmap.Height(); ++y) {
        const int ty = y + offset;
        if (ty < 0 || ty >= abmp.Height())
            continue;
        const uint8_t *src = QRCodeBitmap.ScanLine(y);
        uint8_t *dst = abmp.ScanLine(ty);
        for (int x = 0; x < QRCodeBitmap.Width(); ++x) {
            const int tx = x + offset;
            if (tx < 0 || tx >= abmp.Width())
                continue;
            // The code's pixels replace the ring's wherever they overlap, thresholded to pure
            // black or white.
            const uint8_t v = src[3 * x] < 128 ? 0 : 255;
            dst[3 * tx] = dst[3 * tx + 1] = dst[3 * tx + 2] = v;
        }
    }
}

QImage MonochromeOf(const TBitmap &Bitmap)
{
    QImage mono(Bitmap.Width(), Bitmap.Height(), QImage::Format_Mono);
    // A zero-sized bitmap yields a null image, which is returned as is.
    if (mono.isNull())
        return mono;
    // Index 0 is black and 1 is white, so a source byte below 128 writes 0.
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < Bitmap.Height(); ++y) {
        const uint8_t *src = Bitmap.ScanLine(y);
        for (int x = 0; x < Bitmap.Width(); ++x)
            mono.setPixel(x, y, src[3 * x] < 128 ? 0 : 1);
    }
    return mono;
}
