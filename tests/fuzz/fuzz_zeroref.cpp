// Zero references (the transmission and reflection zero files, the 4Color
// white references): whatever file lies where a reference is expected, it
// either loads or raises the program's own error, and the corrections that
// use it on a frame either work or raise the program's own error: nothing
// reads or writes outside the pictures.
//
// Input: two bytes giving the frame's width and height (1..256 pixels), one
// byte choosing the correction's channel and level, then the reference file.
#include "FuzzSupport.h"

#include "Graphics.h"
#include "Myimage_Corrections.h"
#include "Myimage_Point.h"
#include "SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureImageApp();
    if (size < 3)
        return 0;
    const int w = 1 + data[0], h = 1 + data[1];
    const int channel = data[2] % 3, level = (data[2] / 3) % 4, kind = (data[2] / 12) % 3;
    const QString path = fuzz::WriteScratch(QStringLiteral("ND_TRBKR.bmp"), fuzz::Bytes(data + 3, size - 3));
    TBitmap reference;
    try {
        reference.LoadFromFile(path);
    } catch (const Exception &) {
        return 0; // refused with the program's own error
    }
    if (qint64(reference.Width()) * reference.Height() > 1 << 20)
        return 0; // a huge picture costs time, not coverage

    TBitmap frame(w, h), out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 3 * w; ++x)
            frame.ScanLine(y)[x] = uint8_t(x * 7 + y * 13);
    const auto guarded = [](const auto &correction) {
        try {
            correction();
        } catch (const Exception &) {
            // a reference that does not fit the frame: the program's own error
        }
    };
    guarded([&] { FlatFieldByReferenceLinear(frame, reference, out, 1.0, 0.0, 0.5, 180.0); });
    guarded([&] { FlatFieldByReference(frame, reference, out, 0.55, 0.0); });
    guarded([&] { FlatFieldCorrect(frame, out, reference, channel, channel, kind, level == 3 ? 255 : level); });
    if (out.Width() != w || out.Height() != h)
        fuzz::Fail("a correction changed the frame's size");
    return 0;
}
