// 3-D reference files: any file offered as a reference is either taken, as a
// picture of the reference size with plausible values, or refused saying
// why; the values taken, written into a picture, read back the same.
//
// Input: one byte choosing how the rest is used: even, the rest is the file
// itself; odd, the rest gives the value pixels (three bytes each, column 0
// rows 0..4, then column 1 row 0) of a reference picture stored as a bitmap.
#include "FuzzSupport.h"

#include "DotShapeLogic.h"
#include "Graphics.h"
#include "SysUtils.h"

using namespace dotshape;

namespace {

bool Same(const TRefPixels &a, const TRefPixels &b)
{
    if (a.HasIndex != b.HasIndex || (a.HasIndex && a.Index != b.Index) || a.PlateType != b.PlateType ||
        a.HasDepths != b.HasDepths)
        return false;
    for (int i = 0; i < 3; ++i)
        if (a.DiameterTenths[i] != b.DiameterTenths[i] || (a.HasDepths && a.Depth[i] != b.Depth[i]))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureImageApp();
    if (size < 1)
        return 0;
    const QByteArray rest = fuzz::Bytes(data + 1, size - 1);
    QString path;
    if (data[0] % 2 == 0) {
        path = fuzz::WriteScratch(QStringLiteral("DSREF/DSR_input.bmp"), rest);
    } else {
        TBitmap picture(RefPictureSize, RefPictureSize);
        const int at[6][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}};
        for (int i = 0; i < 6; ++i)
            for (int c = 0; c < 3; ++c)
                picture.ScanLine(at[i][1])[3 * at[i][0] + c] = uint8_t(3 * i + c < rest.size() ? rest[3 * i + c] : char(0xFF));
        path = fuzz::WriteScratch(QStringLiteral("DSREF/DSR_drawn.bmp"), QByteArray());
        picture.SaveToFile(path);
    }
    TBitmap ref;
    TRefPixels r;
    QString why;
    if (!ReadRefFile(path, ref, r, &why)) {
        if (why.isEmpty())
            fuzz::Fail("a file refused without a word");
        return 0; // refused, saying why
    }
    if (ref.Width() != RefPictureSize || ref.Height() != RefPictureSize)
        fuzz::Fail("a picture of another size taken as a reference");
    if (r.Index < 0 || r.PlateType < 0)
        fuzz::Fail("a 24-bit value read as negative");
    for (int d : r.DiameterTenths)
        if (d < -1)
            fuzz::Fail("a diameter below none");
    if (r.HasDepths && !(r.Depth[0] < r.Depth[1] && r.Depth[1] < r.Depth[2]))
        fuzz::Fail("depths taken that do not rise");

    TRefValues v;
    v.HasIndex = r.HasIndex;
    v.Index = r.Index;
    for (int i = 0; i < 3; ++i)
        v.Diameter[i] = r.DiameterTenths[i] < 0 ? -1.0 : r.DiameterTenths[i] / 10.0;
    v.PlateType = r.PlateType;
    if (r.HasDepths)
        for (int i = 0; i < 3; ++i)
            v.Depth[i] = r.Depth[i];
    TBitmap again(ref);
    WriteRefPixels(again, v);
    TRefPixels back;
    if (!ReadRefPixels(again, back))
        fuzz::Fail("a written reference is not read");
    if (!r.HasDepths)
        back.HasDepths = false; // the default depths were written: the file had none
    if (!Same(r, back))
        fuzz::Fail("reference values written and read back differ");
    return 0;
}
