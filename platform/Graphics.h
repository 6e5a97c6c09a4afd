// TBitmap: a 24-bit device-independent bitmap. A value type: copying it or
// Assign copies the pixels, so a row pointer never writes into two images.
// Pixels are stored as QImage::Format_BGR888 (byte 0 blue), rows top-down.
#pragma once
#include "Types.h"
#include <QImage>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class TCanvas;

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

class TBitmap {
public:
    TBitmap();
    TBitmap(int width, int height);
    TBitmap(const TBitmap &other);
    TBitmap(TBitmap &&other) noexcept;
    TBitmap &operator=(const TBitmap &other);
    TBitmap &operator=(TBitmap &&other) noexcept;
    ~TBitmap();

    int Width() const { return img_.width(); }
    int Height() const { return img_.height(); }
    bool Empty() const { return img_.isNull() || img_.width() == 0 || img_.height() == 0; }

    // Resizing keeps the top-left content; new pixels are black.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }

    // Always 24 bit; other formats are accepted and ignored, as every caller asks for pf24bit.
    TPixelFormat PixelFormat() const { return pf24bit; }
    void SetPixelFormat(TPixelFormat) {}

    // Row y (0 at the top). A row outside the bitmap raises ERangeError.
    uint8_t *ScanLine(int y);
    const uint8_t *ScanLine(int y) const;
    // Bytes from one row to the next (4-byte aligned).
    int RowStride() const { return static_cast<int>(img_.bytesPerLine()); }

    void Assign(const TBitmap &source);

    // BMP (any depth is converted to 24 bit), PNG and JPEG by content.
    // Errors raise EFOpenError (cannot open) or EInvalidGraphic (cannot decode).
    void LoadFromFile(const QString &fileName);
    // Writes a 24-bit BMP. The file is replaced atomically; failure raises EFCreateError.
    void SaveToFile(const QString &fileName) const;

    // The drawing surface. Created on first use, owned by the bitmap.
    TCanvas &Canvas();

    // Interop with Qt: the pixels as a QImage (Format_BGR888).
    const QImage &Image() const
    {
        Settle();
        return img_;
    }
    QImage &Image();
    void SetImage(const QImage &image); // converts to 24 bit and takes the size
    void SetImage(QImage &&image);      // the same, keeping a 24-bit image's pixels without a copy

    // The pixels of Base (24 bit) with Patch's pixels in its place at At,
    // without a copy of Base: the bitmap shares Base's buffer and keeps the
    // patch aside until anything reaches for its pixels (rows, the image,
    // the canvas, a copy, a file), which copies Base once and lays the patch
    // in. Meanwhile a view can show Base and lay the patch over it itself.
    void SetLayered(const QImage &Base, const QImage &Patch, QPoint At);
    // While the patch is aside: the shared base, the patch and where it lies.
    struct Layers {
        const QImage &Base;
        const QImage &Patch;
        QPoint At;
    };
    std::optional<Layers> Layered() const;

private:
    struct Aside {
        QImage image;
        QPoint at;
    };
    // Lays a patch kept aside into a copy of its own.
    void Settle() const
    {
        if (patch_)
            LayIn();
    }
    void LayIn() const;

    mutable QImage img_;
    mutable std::unique_ptr<Aside> patch_;
    std::unique_ptr<TCanvas> canvas_;
};

namespace plat {
// Reads a BMP/PNG/JPEG file into a 24-bit image, throwing as TBitmap::LoadFromFile does.
QImage LoadImage24(const QString &fileName);
// The largest picture file read. The program's own pictures are 1280 x 1024
// at 24 bits (under 4 MiB) and a photo for the material database a few MiB;
// 256 MiB holds an 8192 x 8192 bitmap, so a larger file is refused unread.
inline constexpr qint64 MaxPictureFileBytes = qint64(256) << 20;
// Writes a 24-bit bottom-up BMP of the image, atomically.
void SaveBmp24(const QImage &image, const QString &fileName);
} // namespace plat
