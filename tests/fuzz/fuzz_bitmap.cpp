// The bitmap reader and the capture tags: any file that reaches the image
// loader (BMP of any depth, PNG, JPEG, or garbage) either loads or raises
// the program's own error. A loaded image reads its tags without touching
// memory outside the rows, and saving and reloading it gives back every byte.
#include "FuzzSupport.h"

#include "Graphics.h"
#include "Preview.h"
#include "SysUtils.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureImageApp();
    const QString path = fuzz::WriteScratch(QStringLiteral("input.bmp"), fuzz::Bytes(data, size));
    TBitmap bmp;
    try {
        bmp.LoadFromFile(path);
    } catch (const Exception &) {
        return 0; // refused with the program's own error
    }

    uint16_t ppi = 0;
    uint8_t scs = 0, gain = 0, ptype = 0, gbr = 0, br = 0, ct = 0, sh = 0;
    ImgTypes type{};
    int color = 0;
    if (TFrmPreview::GetPPI(bmp, ppi, scs, gain, ptype, gbr, br, ct, sh, type, color) && sh > 20)
        fuzz::Fail("sharpness tag outside 0..20");
    uint8_t r = 0, g = 0, b = 0;
    const int th = TFrmPreview::GetTHRGB(bmp, r, g, b);
    if (th < 0 || th > 4)
        fuzz::Fail("threshold channel outside 0..4");
    TFrmPreview::GetContrastRGB(bmp, r, g, b);

    // A saved bitmap comes back byte for byte, the tag row included. Huge
    // images (a small PNG can declare them) are skipped to keep runs fast.
    if (bmp.Empty() || qint64(bmp.Width()) * bmp.Height() > 1 << 16)
        return 0;
    const QString saved = fuzz::ScratchDir() + QStringLiteral("/saved.bmp");
    bmp.SaveToFile(saved);
    TBitmap again;
    again.LoadFromFile(saved);
    if (again.Width() != bmp.Width() || again.Height() != bmp.Height())
        fuzz::Fail("saved bitmap reloads with another size");
    for (int y = 0; y < bmp.Height(); ++y)
        if (std::memcmp(bmp.ScanLine(y), again.ScanLine(y), size_t(bmp.Width()) * 3) != 0)
            fuzz::Fail("saved bitmap reloads with other pixels in row", QString::number(y));
    return 0;
}
