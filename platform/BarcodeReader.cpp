/*
 * Turns the loaded picture into 8-bit grey, hands it to zbar and keeps each decoded symbol's bytes
 * and symbology name in symbols_, which the index accessors read until the next Scan or until the
 * reader is switched off. The picture must be loaded and the reader active before Scan finds
 * anything.
 */
#include "BarcodeReader.h"

#include <zbar.h>

#include <memory>
#include <vector>

using namespace zbar; // zbar's C interface lives in this namespace under C++

void TBarcodeReader::TPicture::LoadFromFile(const QString &fileName)
{
    // The picture is emptied first, so a loader that throws leaves it empty instead of holding the
    // previous bitmap.
    bitmap_ = TBitmap();
    TBitmap loaded;
    loaded.LoadFromFile(fileName);
    bitmap_ = std::move(loaded);
}

TBarcodeReader::TBarcodeReader() = default;
TBarcodeReader::~TBarcodeReader() = default;

void TBarcodeReader::SetActive(bool on)
{
    active_ = on;
    if (!on)
        symbols_.clear();
}

QByteArray TBarcodeReader::BarcodeData(int i) const
{
    // An index outside the last scan's symbols gives empty bytes rather than failing.
    return i >= 0 && i < symbols_.size() ? symbols_[i].data : QByteArray();
}

QString TBarcodeReader::BarcodeType(int i) const
{
    return i >= 0 && i < symbols_.size() ? symbols_[i].type : QString();
}

int TBarcodeReader::Scan()
{
    symbols_.clear();
    const TBitmap &pic = Picture.Bitmap();
    if (!active_ || pic.Empty())
        return 0;
    // zbar reads grey: the luminance of each pixel (byte 0 blue, 1 green, 2 red).
    const int w = pic.Width(), h = pic.Height();
    // Declared before scanner and image, so the buffer zbar reads (set with no cleanup handler) is
    // destroyed after both of them.
    std::vector<uint8_t> grey(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uint8_t *p = pic.ScanLine(y);
        uint8_t *g = grey.data() + size_t(y) * size_t(w);
        // Three bytes per pixel are read; the weights sum to 256, so white (255, 255, 255) gives
        // (65280 + 128) >> 8 = 255.
        for (int x = 0; x < w; ++x, p += 3)
            g[x] = uint8_t((29 * p[0] + 150 * p[1] + 77 * p[2] + 128) >> 8);
    }
    // The deleters free the zbar objects on every return, including the one that follows when
    // either creation failed.
    std::unique_ptr<zbar_image_scanner_t, void (*)(zbar_image_scanner_t *)> scanner(zbar_image_scanner_create(),
                                                                                  zbar_image_scanner_destroy);
    std::unique_ptr<zbar_image_t, void (*)(zbar_image_t *)> image(zbar_image_create(), zbar_image_destroy);
    if (!scanner || !image)
        return 0;
    // ZBAR_NONE applies the setting to every symbology.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image.get(), unsigned(w), unsigned(h));
    zbar_image_set_data(image.get(), grey.data(), grey.size(), nullptr);
    if (zbar_scan_image(scanner.get(), image.get()) > 0)
        for (const zbar_symbol_t *s = zbar_image_first_symbol(image.get()); s; s = zbar_symbol_next(s))
            symbols_.push_back({QByteArray(zbar_symbol_get_data(s), int(zbar_symbol_get_data_length(s))),
                                QString::fromLatin1(zbar_get_symbol_name(zbar_symbol_get_type(s)))});
    // The event runs only when symbols were found, inside Scan.
    if (!symbols_.isEmpty() && OnBarcodeDetected)
        OnBarcodeDetected(this);
    return BarcodeCount();
}
