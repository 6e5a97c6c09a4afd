/*
 * Builds the whole TIFF in memory and only then writes it. BitmapTiffBytes checks the format, the
 * size and both resolutions before it appends anything, so an error leaves no bytes behind. It
 * then appends the header, the rows, the two resolution rationals, the Software text and the
 * directory, in that order, and works out every offset from the size of the row data.
 * SaveBitmapAsTiff turns any failure into EFCreateError naming the file.
 */
#include "Bmp2Tiff.h"

#include "SysUtils.h"
#include "TextFiles.h"

#include <cmath>
#include <cstring>

namespace {

void put16(QByteArray &b, uint16_t v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

void put32(QByteArray &b, uint32_t v)
{
    // Lowest byte first: 0x12345678 appends 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// One directory entry; a SHORT value fills the first two bytes of the field.
void entry(QByteArray &b, uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
{
    put16(b, tag);
    put16(b, type);
    put32(b, count);
    // A SHORT sits in the first two bytes of the 4-byte value field and is padded with zeros, so
    // every entry is 12 bytes whatever its type.
    if (type == 3) {
        put16(b, uint16_t(value));
        put16(b, 0);
    } else {
        put32(b, value);
    }
}

constexpr uint16_t SHORT = 3, LONG = 4, RATIONAL = 5, ASCII = 2;

// The Software text; a TIFF ASCII value ends with a NUL that its count includes
// (readers such as libtiff warn about one without it).
constexpr char Software[] = "DARI RAZOZ";
constexpr uint32_t SoftwareCount = sizeof(Software);

uint32_t numerator(double res)
{
    // The rational keeps one decimal: at most 6553.5 pixels per unit.
    if (!(res > 0) || res > 6553.5)
        throw ERangeError(QStringLiteral("The resolution %1 is outside 0 to 6553.5 pixels per unit.").arg(res));
    return uint32_t(std::nearbyint(res * 10));
}

// True when index 1 of the picture's colour table is darker than index 0.
bool blackIsOne(const QImage &img)
{
    const QList<QRgb> t = img.colorTable();
    if (t.size() < 2)
        return false;
    // Compares by luminance. TIFF Photometric 1 makes 0 black, so a table whose index 1 is the
    // darker one needs every bit flipped.
    return qGray(t[1]) < qGray(t[0]);
}

} // namespace

QByteArray BitmapTiffBytes(const QImage &Bitmap, int ResUnit, double XRes, double YRes)
{
    if (Bitmap.format() != QImage::Format_Mono)
        throw EInvalidGraphic(QStringLiteral("Only black-and-white pictures are written as TIFF."));
    const int w = Bitmap.width(), h = Bitmap.height();
    if (w <= 0 || h <= 0)
        throw EInvalidGraphic(QStringLiteral("The picture is empty."));
    if (w > 65535 || h > 65535)
        throw ERangeError(QStringLiteral("The picture of %1 x %2 pixels is larger than a TIFF row count allows.")
                              .arg(w)
                              .arg(h));
    const uint32_t xn = numerator(XRes), yn = numerator(YRes);
    // Rows are rounded up to whole bytes. For w = 10 and h = 4, B is 2 and data is 8.
    const uint32_t B = uint32_t(w + 7) / 8, data = B * uint32_t(h);
    const bool invert = blackIsOne(Bitmap);

    QByteArray b;
    // 209 = 8 header + 16 rationals + 11 Software + 2 entry count + 14 × 12 entries + 4 next
    // offset.
    b.reserve(int(209 + data));
    b.append("II", 2);
    put16(b, 42);
    // The directory offset is 8 + 16 + SoftwareCount + data, which is 35 + data.
    put32(b, 24 + SoftwareCount + data);
    for (int y = 0; y < h; ++y) {
        // QImage scan lines can be padded, so only the first B bytes of each row are copied.
        const uchar *row = Bitmap.constScanLine(y);
        if (!invert) {
            b.append(reinterpret_cast<const char *>(row), int(B));
        } else {
            for (uint32_t i = 0; i < B; ++i)
                b.append(char(~row[i]));
        }
    }
    // X and Y rationals sit at 8 + data and 16 + data, the offsets that entries 282 and 283 give.
    put32(b, xn);
    put32(b, 10);
    put32(b, yn);
    put32(b, 10);
    b.append(Software, SoftwareCount); // with its terminating NUL, as TIFF's ASCII type requires
    // TIFF requires the entries in ascending tag order. The count must match the 14 entries that
    // follow.
    put16(b, 14);
    entry(b, 254, LONG, 1, 0);
    entry(b, 256, SHORT, 1, uint32_t(w));
    entry(b, 257, SHORT, 1, uint32_t(h));
    entry(b, 258, SHORT, 1, 1);
    entry(b, 259, SHORT, 1, 1);
    entry(b, 262, SHORT, 1, 1);
    // One strip, beginning right after the 8-byte header and holding every row (RowsPerStrip h).
    entry(b, 273, LONG, 1, 8);
    entry(b, 277, SHORT, 1, 1);
    entry(b, 278, LONG, 1, uint32_t(h));
    entry(b, 279, LONG, 1, data);
    entry(b, 282, RATIONAL, 1, 8 + data);
    entry(b, 283, RATIONAL, 1, 16 + data);
    entry(b, 296, SHORT, 1, uint32_t(ResUnit));
    // The Software text starts at 24 + data, just after the rationals.
    entry(b, 305, ASCII, SoftwareCount, 24 + data);
    // A next-directory offset of 0 ends the chain of directories.
    put32(b, 0);
    return b;
}

void SaveBitmapAsTiff(const QString &FileName, const QImage &Bitmap, int ResUnit, double XRes, double YRes)
{
    QByteArray b;
    try {
        b = BitmapTiffBytes(Bitmap, ResUnit, XRes, YRes);
    } catch (const Exception &e) {
        // Errors from building the bytes get the same message form as write errors, so callers
        // only catch EFCreateError.
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, e.Message()));
    }
    QString error;
    if (!plat::WriteFileAtomic(FileName, b, &error))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, error));
}
