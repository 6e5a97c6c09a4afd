/*
 * Loads and saves 24-bit pictures and implements TBitmap's pixel storage on a Format_BGR888
 * QImage. LoadImage24 tries the direct BMP reader first and falls back to Qt's decoders, while
 * SaveBmp24 builds a whole bottom-up BMP in memory for SaveBytes. A bitmap may share a base and
 * keep a patch aside; members that hand out, resize or copy pixels call Settle first, which lays
 * the patch in once and drops it.
 */
#include "Graphics.h"
#include "Canvas.h"
#include "SysUtils.h"
#include "AtomicFile.h"
#include "TextFiles.h"

#include <QFile>
#include <QImageReader>
#include <cstring>

namespace {

// A black picture; a zero or negative side gives a null image, which SetSize then copies nothing
// into.
QImage blank(int w, int h)
{
    if (w <= 0 || h <= 0)
        return QImage();
    QImage img(w, h, QImage::Format_BGR888);
    img.fill(0);
    return img;
}

uint32_t le32(const uchar *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const uchar *p) { return uint16_t(p[0] | (p[1] << 8)); }
void put32(uchar *p, uint32_t v)
{
    p[0] = uchar(v);
    p[1] = uchar(v >> 8);
    p[2] = uchar(v >> 16);
    p[3] = uchar(v >> 24);
}
void put16(uchar *p, uint16_t v)
{
    p[0] = uchar(v);
    p[1] = uchar(v >> 8);
}

// Plain uncompressed 24-bit BMP: read directly so every byte comes back as stored.
bool readBmp24(const QByteArray &data, QImage &out)
{
    // Reads the fields at the standard BMP offsets: 10 is the pixel offset, 14 the header size, 18
    // and 22 the width and height, 28 the bits per pixel, 30 the compression. Anything else
    // returns false, so Qt decodes it.
    if (data.size() < 54 || data[0] != 'B' || data[1] != 'M')
        return false;
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const uint32_t offBits = le32(p + 10);
    const uint32_t hdrSize = le32(p + 14);
    if (hdrSize < 40)
        return false;
    const int32_t w = int32_t(le32(p + 18));
    const int32_t hRaw = int32_t(le32(p + 22));
    const uint16_t bpp = le16(p + 28);
    const uint32_t compression = le32(p + 30);
    if (bpp != 24 || compression != 0 || w <= 0 || hRaw == 0 || w > 65535 || hRaw > 65535 || hRaw < -65535)
        return false;
    const bool topDown = hRaw < 0;
    const int h = topDown ? -hRaw : hRaw;
    // Stored rows are padded to 4 bytes, so a width of 5 takes 15 bytes stored as 16. The next
    // check refuses a file too short for every row.
    const qint64 stride = ((qint64(w) * 3 + 3) / 4) * 4;
    if (qint64(offBits) + stride * h > data.size())
        return false;
    QImage img(w, h, QImage::Format_BGR888);
    if (img.isNull())
        return false;
    for (int y = 0; y < h; ++y) {
        const int srcRow = topDown ? y : h - 1 - y;
        std::memcpy(img.scanLine(y), p + offBits + stride * srcRow, size_t(w) * 3);
    }
    out = img;
    return true;
}

} // namespace

namespace plat {

QImage LoadImage24(const QString &fileName)
{
    QByteArray data;
    QString why;
    if (!ReadFileBytes(fileName, MaxPictureFileBytes, data, &why))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, why));
    QImage img;
    if (readBmp24(data, img))
        return img;
    // Other depths, compressed BMPs, PNG and JPEG go through Qt's decoders
    // and are converted to 24 bit.
    img.loadFromData(data);
    if (img.isNull())
        throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid: \"%1\"").arg(fileName));
    // Qt decodes into its own formats, so the result is converted to the layout every TBitmap
    // keeps.
    return img.convertToFormat(QImage::Format_BGR888);
}

void SaveBmp24(const QImage &source, const QString &fileName)
{
    const QImage img = source.format() == QImage::Format_BGR888 ? source : source.convertToFormat(QImage::Format_BGR888);
    const int w = img.width(), h = img.height();
    // Uses the same padding as readBmp24: a 5 x 2 image gives stride 16, imageSize 32 and an
    // 86-byte file. Fields left unwritten, such as compression, stay zero.
    const uint32_t stride = ((uint32_t(w) * 3 + 3) / 4) * 4;
    const uint32_t imageSize = stride * uint32_t(h);
    QByteArray out(int(54 + imageSize), '\0');
    auto *p = reinterpret_cast<uchar *>(out.data());
    p[0] = 'B';
    p[1] = 'M';
    put32(p + 2, 54 + imageSize);
    put32(p + 10, 54);
    put32(p + 14, 40);
    put32(p + 18, uint32_t(w));
    put32(p + 22, uint32_t(h));
    put16(p + 26, 1);
    put16(p + 28, 24);
    put32(p + 34, imageSize);
    put32(p + 38, 3780); // 96 dpi (3780 pixels per metre)
    put32(p + 42, 3780);
    // Image row y goes to stored row h-1-y, which makes the file bottom-up; padding bytes stay
    // zero.
    for (int y = 0; y < h; ++y)
        std::memcpy(p + 54 + stride * uint32_t(h - 1 - y), img.constScanLine(y), size_t(w) * 3);
    SaveBytes(fileName, out);
}

} // namespace plat

TBitmap::TBitmap() = default;
TBitmap::TBitmap(int width, int height) : img_(blank(width, height)) {}
TBitmap::TBitmap(const TBitmap &other) : img_(other.Image().copy()) {}
TBitmap::TBitmap(TBitmap &&other) noexcept : img_(std::move(other.img_)), patch_(std::move(other.patch_)) {}
TBitmap::~TBitmap() = default;

TBitmap &TBitmap::operator=(const TBitmap &other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

TBitmap &TBitmap::operator=(TBitmap &&other) noexcept
{
    if (this != &other) {
        img_ = std::move(other.img_);
        patch_ = std::move(other.patch_);
        other.img_ = QImage();
    }
    return *this;
}

void TBitmap::SetSize(int width, int height)
{
    // An unchanged size keeps even a patch still aside. Otherwise Settle lays the patch in so that
    // its pixels survive the copy.
    if (width == Width() && height == Height())
        return;
    Settle();
    QImage next = blank(width, height);
    if (!next.isNull() && !img_.isNull()) {
        // Only the overlap is copied: shrinking 4 x 3 to 2 x 5 copies 6 bytes of rows 0 to 2, and
        // rows 3 and 4 stay black.
        const int cw = std::min(width, Width()) * 3;
        const int ch = std::min(height, Height());
        for (int y = 0; y < ch; ++y)
            std::memcpy(next.scanLine(y), img_.constScanLine(y), size_t(cw));
    }
    img_ = next;
}

uint8_t *TBitmap::ScanLine(int y)
{
    if (y < 0 || y >= Height())
        throw ERangeError(QStringLiteral("Scan line index out of range"));
    Settle();
    return img_.scanLine(y);
}

const uint8_t *TBitmap::ScanLine(int y) const
{
    if (y < 0 || y >= Height())
        throw ERangeError(QStringLiteral("Scan line index out of range"));
    // Even a const row lays a pending patch in, which is why img_ and patch_ are mutable.
    Settle();
    return img_.constScanLine(y);
}

void TBitmap::Assign(const TBitmap &source)
{
    if (this == &source)
        return;
    source.Settle();
    // The old pixels are replaced whole: a patch kept aside goes with them.
    patch_.reset();
    if (!img_.isNull() && img_.size() == source.img_.size() && img_.format() == source.img_.format()) {
        // The same size: the pixels go into the buffer this bitmap already
        // owns (bits() detaches it first should anything still share it).
        uchar *to = img_.bits();
        const qsizetype bytes = img_.sizeInBytes();
        // When byte count and stride match, one memcpy moves the whole buffer, padding included;
        // otherwise a fresh copy replaces it.
        if (bytes == source.img_.sizeInBytes() && img_.bytesPerLine() == source.img_.bytesPerLine()) {
            std::memcpy(to, source.img_.constBits(), size_t(bytes));
            return;
        }
    }
    img_ = source.img_.copy();
}

void TBitmap::LoadFromFile(const QString &fileName)
{
    // If loading throws, img_ and any kept patch are left as they were.
    img_ = plat::LoadImage24(fileName);
    patch_.reset();
}

void TBitmap::SaveToFile(const QString &fileName) const
{
    plat::SaveBmp24(Image(), fileName);
}

TCanvas &TBitmap::Canvas()
{
    if (!canvas_)
        canvas_ = std::make_unique<TCanvas>(*this);
    return *canvas_;
}

QImage &TBitmap::Image()
{
    Settle();
    return img_;
}

void TBitmap::SetImage(const QImage &image) { SetImage(QImage(image)); }

void TBitmap::SetImage(QImage &&image)
{
    if (image.format() == QImage::Format_BGR888) {
        // Shared with nothing else, the image is this bitmap's own; a shared one is copied.
        img_ = std::move(image);
        // detach copies the pixels only while another QImage still shares them.
        img_.detach();
    } else {
        img_ = image.convertToFormat(QImage::Format_BGR888);
    }
    patch_.reset();
}

void TBitmap::SetLayered(const QImage &Base, const QImage &Patch, QPoint At)
{
    img_ = Base.format() == QImage::Format_BGR888 ? Base : Base.convertToFormat(QImage::Format_BGR888);
    // The patch is clipped to the base. Given a 100 x 100 base and a 20 x 20 patch at (90, 95), a
    // 10 x 5 part is kept at (90, 95); a patch wholly outside leaves none.
    const QRect r = QRect(At, Patch.size()).intersected(img_.rect());
    if (r.isEmpty()) {
        patch_.reset();
        return;
    }
    QImage p = Patch.format() == QImage::Format_BGR888 ? Patch : Patch.convertToFormat(QImage::Format_BGR888);
    if (r != QRect(At, Patch.size()))
        p = p.copy(r.translated(-At));
    patch_ = std::make_unique<Aside>(Aside{std::move(p), r.topLeft()});
}

std::optional<TBitmap::Layers> TBitmap::Layered() const
{
    if (!patch_)
        return std::nullopt;
    // The references point into this bitmap and hold only while the patch stays aside.
    return Layers{img_, patch_->image, patch_->at};
}

void TBitmap::LayIn() const
{
    // Moving the patch out first leaves patch_ empty. The first non-const scanLine then detaches
    // img_ from the shared base, copying it once, before the patch rows are written at their
    // offset.
    const std::unique_ptr<Aside> p = std::move(patch_);
    const int w = p->image.width() * 3;
    for (int y = 0; y < p->image.height(); ++y)
        std::memcpy(img_.scanLine(p->at.y() + y) + 3 * p->at.x(), p->image.constScanLine(y), size_t(w));
}
