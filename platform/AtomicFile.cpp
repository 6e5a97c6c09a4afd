#include "AtomicFile.h"

#include "Paths.h"
#include "SysUtils.h"
#include "TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace plat {

QString AtomicTempName(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.path() + QStringLiteral("/.") + info.fileName() + QLatin1String(AtomicTempSuffix);
}

int RemoveStaleTemps(const QString &folder)
{
    int removed = 0;
    QStringList folders{folder};
    for (const QString &sub : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders << QDir(folder).filePath(sub);
    const QStringList mask{QStringLiteral(".*") + QLatin1String(AtomicTempSuffix)};
    for (const QString &f : folders)
        for (const QString &name : QDir(f).entryList(mask, QDir::Files | QDir::Hidden | QDir::System))
            removed += QFile::remove(QDir(f).filePath(name)) ? 1 : 0;
    return removed;
}

namespace {

bool writeAtomic(const QString &fileName, const QByteArray &bytes, std::optional<QFileDevice::Permissions> permissions,
                 QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QString target = FindFileCaseless(fileName);
    QFileInfo info(target);
    // A link is followed: the file it names is replaced, the link stays.
    if (info.isSymLink() && !info.symLinkTarget().isEmpty()) {
        target = info.symLinkTarget();
        info = QFileInfo(target);
    }
    if (info.isDir())
        return fail(QStringLiteral("\"%1\" is a folder").arg(target));
    if (info.exists() && !info.isWritable())
        return fail(QStringLiteral("Existing file %1 is not writable").arg(target));

    // The bytes go to a temporary file beside the target, which replaces the
    // target only when every byte is on the disk: a full disk or a crash
    // leaves the old file whole (and at worst the temporary, which the next
    // start removes).
    const QString temp = AtomicTempName(target);
    QFile::remove(temp); // left by a write that was cut off
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(f.errorString());
    bool ok = true;
    if (permissions)
        ok = f.setPermissions(*permissions);
    else if (info.exists())
        ok = f.setPermissions(info.permissions());
    QString why;
    if (ok && (f.write(bytes) != bytes.size() || !f.flush()))
        ok = false;
    if (ok && ::fsync(f.handle()) != 0) {
        ok = false;
        why = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!ok && why.isEmpty())
        why = f.errorString();
    f.close();
    if (ok && f.error() != QFileDevice::NoError) {
        ok = false;
        why = f.errorString();
    }
    if (ok && ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        ok = false;
        why = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!ok) {
        QFile::remove(temp);
        return fail(why);
    }
    return true;
}

} // namespace

bool WriteFileAtomic(const QString &fileName, const QByteArray &bytes, QString *error)
{
    return writeAtomic(fileName, bytes, std::nullopt, error);
}

bool WriteFileAtomic(const QString &fileName, const QByteArray &bytes, QFileDevice::Permissions permissions,
                     QString *error)
{
    return writeAtomic(fileName, bytes, permissions, error);
}

void SaveBytes(const QString &fileName, const QByteArray &bytes)
{
    QString why;
    if (!WriteFileAtomic(fileName, bytes, &why))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, why));
}

} // namespace plat
