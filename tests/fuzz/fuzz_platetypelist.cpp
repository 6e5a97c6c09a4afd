// Customised plate-type list files: whatever the bytes, a list loads with at
// most 32 types; saved and loaded again it gives the same records (no name
// altered, whatever its characters), and saving that gives the same bytes.
//
// Input: the list file's bytes.
#include "FuzzSupport.h"

#include "Analyze_Overlays.h"
#include "main.h"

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
    const int gainBase = 32;
    const QString file = fuzz::WriteScratch(QStringLiteral("TRPLATETYPES.txt"), fuzz::Bytes(data, size));
    TPlateTypeList list{};
    int count = -1;
    TFrmMain::LoadPlateTypeList(file, list, count, true, false, gainBase);
    if (count < 0 || count > int(list.size()))
        fuzz::Fail("a list count outside the list", QString::number(count));

    const QString saved = fuzz::ScratchDir() + QStringLiteral("/saved.txt");
    QFile::remove(saved);
    QString why;
    if (!TFrmMain::SavePlateTypeList(saved, list, count, gainBase, &why))
        fuzz::Fail("a loaded list cannot be saved", why);
    TPlateTypeList back{};
    int n = -1;
    TFrmMain::LoadPlateTypeList(saved, back, n, true, false, gainBase);
    if (n != count)
        fuzz::Fail("a saved list loads with another count", QString::number(n));
    for (int i = 0; i < count; ++i)
        if (!PlateTypesEqual(back[i], list[i]))
            fuzz::Fail("a saved plate type loads as another", list[i].Name + QStringLiteral(" / ") + back[i].Name);

    const QByteArray first = ReadAll(saved);
    if (!TFrmMain::SavePlateTypeList(saved, back, n, gainBase, &why))
        fuzz::Fail("a reloaded list cannot be saved", why);
    if (ReadAll(saved) != first)
        fuzz::Fail("saving a reloaded list gives other bytes");
    return 0;
}
