// The PNG loader: any file opened as a PNG either loads into the bitmap,
// stretched to its size, or raises the program's own error and leaves the
// bitmap's size as it was; into a bitmap without pixels it loads at its own
// size, never as an empty picture; a bitmap saved as PNG loads back pixel for
// pixel.
//
// Input: two bytes giving the bitmap's width and height (1..64 pixels), then the file.
#include "FuzzSupport.h"

#include "Graphics.h"
#include "Myimage_Basic.h"
#include "SysUtils.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureImageApp();
    if (size < 2)
        return 0;
    const int w = 1 + data[0] % 64, h = 1 + data[1] % 64;
    const QString path = fuzz::WriteScratch(QStringLiteral("input.png"), fuzz::Bytes(data + 2, size - 2));
    try {
        TBitmap fresh;
        LoadPngIntoBitmap(fresh, path);
        if (fresh.Empty())
            fuzz::Fail("a PNG loaded as an empty picture");
    } catch (const Exception &) {
    }
    TBitmap bmp(w, h);
    try {
        LoadPngIntoBitmap(bmp, path);
    } catch (const Exception &) {
        if (bmp.Width() != w || bmp.Height() != h)
            fuzz::Fail("a refused PNG changed the bitmap's size");
        return 0;
    }
    if (bmp.Width() != w || bmp.Height() != h)
        fuzz::Fail("a PNG loaded into another size");

    const QString saved = fuzz::ScratchDir() + QStringLiteral("/saved.png");
    SaveBitmapAsPng(bmp, saved);
    TBitmap again(w, h);
    LoadPngIntoBitmap(again, saved);
    for (int y = 0; y < h; ++y)
        if (std::memcmp(bmp.ScanLine(y), again.ScanLine(y), size_t(w) * 3) != 0)
            fuzz::Fail("a saved PNG reloads with other pixels in row", QString::number(y));
    return 0;
}
