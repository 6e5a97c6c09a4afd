// Plate-type XML files: whatever the bytes, the reader ends without an error
// escaping; a refused file leaves the record as it was; an accepted one has a
// name that can name a file, and written out and read back it gives the same
// record.
//
// Input: one byte choosing the mode (list), then the file's bytes.
#include "FuzzSupport.h"

#include "Analyze_Overlays.h"
#include "Paths.h"
#include "PlateTypeXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureApp();
    if (size < 1)
        return 0;
    const int mode = data[0] % ptxml::ModeCount;
    const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
    const int gain = 128;

    TPlatetype t;
    t.Name = QStringLiteral("sentinel");
    t.Shutter = 77;
    const TPlatetype before = t;
    const ptxml::ReadResult r = ptxml::ReadPlateTypeXml(bytes, mode, gain, t);
    const bool filled = r.status == ptxml::ReadStatus::Ok || r.status == ptxml::ReadStatus::OtherPage;
    if (!filled) {
        if (!PlateTypesEqual(t, before))
            fuzz::Fail("a refused file changed the record");
        if (r.error.isEmpty())
            fuzz::Fail("a refusal without a reason");
        return 0;
    }
    if (!plat::IsPlainName(t.Name))
        fuzz::Fail("an accepted name cannot name a file", t.Name);
    if (t.atype > T_PRINT)
        fuzz::Fail("a plate group outside the enumeration");

    const QByteArray again = ptxml::PlateTypeXmlBytes(ptxml::PlateTypeXmlLines(t, gain));
    TPlatetype back;
    const ptxml::ReadResult r2 = ptxml::ReadPlateTypeXml(again, mode, gain, back);
    if (r2.status != r.status)
        fuzz::Fail("a written record reads back differently", r2.error);
    if (!PlateTypesEqual(back, t))
        fuzz::Fail("a written record reads back as another record", t.Name);
    return 0;
}
