// The job reference list JOBREF.REF: whatever the bytes, loading ends without
// an error escaping, holds at most 100 references with keys of at most 3
// characters, and what it saved once reads back and saves again to the same
// bytes.
#include "FuzzSupport.h"

#include "JobRef.h"

#include <QFile>

namespace {
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureApp();
    const QString file = fuzz::WriteScratch(QStringLiteral("JOBREF.REF"), fuzz::Bytes(data, size));
    static TJobRefList list, again; // large: kept off the stack
    QString why;
    if (!jobref::Load(file, list, &why))
        fuzz::Fail("a readable file was refused", why);
    if (list.count < 0 || list.count > MaxJobRefs)
        fuzz::Fail("the list holds more than 100 references");
    for (int i = 0; i < list.count; ++i)
        if (list.RefList[i].Key.size() > 3)
            fuzz::Fail("a key longer than 3 characters", list.RefList[i].Key);

    if (!jobref::Save(file, list, &why))
        fuzz::Fail("the list could not be saved", why);
    const QByteArray first = ReadAll(file);
    if (!jobref::Load(file, again, &why) || again.count != list.count)
        fuzz::Fail("a saved list reads back with another count", why);
    if (!jobref::Save(file, again, &why))
        fuzz::Fail("the list could not be saved again", why);
    if (ReadAll(file) != first)
        fuzz::Fail("a saved list does not save again to the same bytes");
    return 0;
}
