// Reference standards files: any bytes read as a list of at most 1001
// standards without an error, every record's fields whatever the line held.
#include "FuzzSupport.h"

#include "Reports_Standards.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureApp();
    const QString path = fuzz::WriteScratch(QStringLiteral("Reports/NREFERENCE.TXT"), fuzz::Bytes(data, size));
    static TRepRefList list;
    LoadNStandards(list, path);
    if (list.count < 0 || list.count > MaxRepRefs)
        fuzz::Fail("standards count out of range", QString::number(list.count));
    if (list.isv15new < 0 || list.isv15new > 2)
        fuzz::Fail("unknown version", QString::number(list.isv15new));
    for (int i = 0; i < list.count; ++i)
        if (list.RefList[size_t(i)].Material.isEmpty())
            fuzz::Fail("a standard without a name was kept");
    return 0;
}
