// The start-up check of the settings file on any contents. It never fails or
// runs into undefined behaviour; a file it says nothing of is sound, and a
// file it mends is kept whole beside it and left without damage.
#include "FuzzSupport.h"

#include "SettingsFileCheck.h"
#include "TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureApp();
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QString file = fuzz::WriteScratch(QStringLiteral("KAVR3PRO.ini"), bytes);
    // Each run begins without the copies earlier runs kept, so its own copy
    // takes the first name.
    const QDir folder = QFileInfo(file).dir();
    for (const QString &kept : folder.entryList({QStringLiteral("KAVR3PRO-damaged*")}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(kept));
    const QString copy = ini::DamagedCopyName(file);
    const QString told = ini::CheckSettingsFile(file);
    if (QFileInfo::exists(copy)) {
        QFile f(copy);
        if (told.isEmpty() || !f.open(QIODevice::ReadOnly) || f.readAll() != bytes)
            fuzz::Fail("the kept file is not the file as it was, or nothing was said", told);
    } else if (!told.isEmpty()) {
        fuzz::Fail("something was said, but nothing was kept", told);
    }
    QString text;
    if (QFileInfo::exists(file) &&
        (!plat::ReadTextFile(file, text, plat::DefaultTextBound) || !ini::IniDamage(text).isEmpty()))
        fuzz::Fail("the settings file is left unreadable or damaged", told);
    return 0;
}
