// The shift file reader: whatever the bytes, reading ends without an error
// escaping; a file it accepts has a layout in range and rows of exactly the
// layout's columns, and what it accepted writes and reads back unchanged.
#include "FuzzSupport.h"

#include "JobStatLogic.h"
#include "TextFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureApp();
    const QStringList lines = plat::SplitLines(plat::DecodeText(fuzz::Bytes(data, size)));
    jobstat::TShift shift;
    QString why;
    if (!jobstat::ParseShift(lines, shift, &why))
        return 0;
    if (!shift.Layout.Valid())
        fuzz::Fail("a header out of range was accepted");
    if (shift.Rows.size() != shift.Masks.size())
        fuzz::Fail("rows and masks differ in number");
    for (const QStringList &row : shift.Rows)
        if (row.size() != shift.Layout.ColCount())
            fuzz::Fail("a row with another number of cells than the layout has columns");
    const QByteArray bytes = jobstat::ShiftFileBytes(shift);
    jobstat::TShift again;
    if (!jobstat::ParseShift(plat::SplitLines(plat::DecodeText(bytes)), again, &why))
        fuzz::Fail("a written shift file was refused", why);
    if (jobstat::ShiftFileBytes(again) != bytes)
        fuzz::Fail("a written shift file reads back to other bytes");
    return 0;
}
