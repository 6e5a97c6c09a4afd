// The image compare window's opening of stored pictures: any file either
// loads or raises the program's own error; whatever its capture tags claim
// (resolution, image kind, thresholds), the picture is resampled, its dots
// found and its labels kept without touching memory outside the pictures
// and maps, and clicks, marked points and both comparisons stay inside them.
#include "FuzzSupport.h"

#include "Graphics.h"
#include "ImgCompareLogic.h"
#include "SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureImageApp();
    const QString path = fuzz::WriteScratch(QStringLiteral("compare.bmp"), fuzz::Bytes(data, size));
    static TImgCompareModel m;
    static bool started = false;
    if (!started) {
        m.Start();
        started = true;
    }
    try {
        m.OpenImage(1, path, 0);
        m.OpenImage(2, path, size % 7);
    } catch (const Exception &) {
        return 0; // refused with the program's own error
    }
    const TPoint clicks[] = {{100, 100}, {0, 0}, {199, 199}, {37, 161}};
    for (int n = 1; n <= 2; ++n)
        for (const TPoint &p : clicks) {
            m.ThumbLeftDown(n, p.X, p.Y);
            try {
                m.ThumbLeftUp(n);
            } catch (const ERangeError &) {
                // a click off the label map is refused
            }
        }
    TBitmap result;
    m.CMPBitmaps(false, result);
    // Points marked by hand on both pictures, then both comparisons.
    for (int n = 1; n <= 2; ++n) {
        m.ThumbLeftDown(n, 90, 95);
        m.ThumbRightDown(120, 110);
        m.ThumbLeftUp(n);
    }
    m.CMPBitmaps(true, result);
    m.Lastcmp = true;
    m.MoveImage2(1, 0, result);
    m.TurnImage2(true, result);
    m.CMPBitmaps(false, result);
    return 0;
}
