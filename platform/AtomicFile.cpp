#include "AtomicFile.h"

#include "Paths.h"
#include "SysUtils.h"
#include "TextFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

QString SystemReason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

QString LinkRefusal(const QString &fileName)
{
    return QStringLiteral("\"%1\" is a symbolic link: the program does not write through it.").arg(fileName);
}

int WriteAllBytes(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n == 0)
            return ENOSPC;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

namespace {

// The bytes one name may have in folder (NAME_MAX where the file system does not say).
qsizetype NameLimit(const QString &folder)
{
    const long n = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return n > 0 ? qsizetype(n) : qsizetype(NAME_MAX);
}

mode_t ModeOf(QFileDevice::Permissions p)
{
    mode_t m = 0;
    const std::pair<QFileDevice::Permissions, mode_t> bits[] = {
        {QFileDevice::ReadOwner | QFileDevice::ReadUser, S_IRUSR},
        {QFileDevice::WriteOwner | QFileDevice::WriteUser, S_IWUSR},
        {QFileDevice::ExeOwner | QFileDevice::ExeUser, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP},
        {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},
        {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH},
    };
    for (const auto &[flags, bit] : bits)
        if (p & flags)
            m |= bit;
    return m;
}

} // namespace

QString AtomicTempName(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString folder = info.path(), name = info.fileName();
    const QString suffix = QLatin1String(AtomicTempSuffix);
    const qsizetype limit = NameLimit(folder);
    QString temp = QStringLiteral(".") + name + suffix;
    if (QFile::encodeName(temp).size() > limit) {
        // A name near the file system's limit: its start, cut to fit, and a
        // digest of the whole name, so that two long names with one start
        // still write through temporaries of their own.
        const QString tag =
            QStringLiteral("~") +
            QString::fromLatin1(QCryptographicHash::hash(QFile::encodeName(name), QCryptographicHash::Sha1)
                                    .toHex()
                                    .left(16));
        QString head = name;
        while (!head.isEmpty() && QFile::encodeName(QStringLiteral(".") + head + tag + suffix).size() > limit)
            head.chop(head.size() >= 2 && head.back().isLowSurrogate() ? 2 : 1);
        temp = QStringLiteral(".") + head + tag + suffix;
    }
    return folder + QLatin1Char('/') + temp;
}

int RemoveStaleTemps(const QString &folder, int depth)
{
    // Only regular files with the temporaries' form are ours: a link or a
    // folder of that name, and the operator's own hidden files, stay.
    const QDir dir(folder);
    int removed = 0;
    const QStringList mask{QStringLiteral(".*") + QLatin1String(AtomicTempSuffix)};
    for (const QFileInfo &f : dir.entryInfoList(mask, QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        removed += QFile::remove(f.filePath()) ? 1 : 0;
    // A linked folder inside leads elsewhere: its files are not ours to remove.
    if (depth > 0)
        for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
            removed += RemoveStaleTemps(dir.filePath(sub), depth - 1);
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
    const QString target = FindFileCaseless(fileName);
    const QFileInfo info(target);
    // The final name is never written through: a link planted in a shared
    // folder would send the bytes into whatever file it names (a dangling
    // one would create a file there). Folders on the way may be links, as a
    // linked folder chosen in the settings is.
    if (info.isSymLink())
        return fail(LinkRefusal(target));
    if (info.isDir())
        return fail(QStringLiteral("\"%1\" is a folder").arg(target));
    if (info.exists() && !info.isWritable())
        return fail(QStringLiteral("Existing file %1 is not writable").arg(target));

    // The bytes go to a temporary file beside the target, which replaces the
    // target only when every byte is on the disk: a full disk or a crash
    // leaves the old file whole (and at worst the temporary, which the next
    // start removes). Each failing call's reason is taken at once, before
    // anything else can change errno.
    const QByteArray temp = QFile::encodeName(AtomicTempName(target));
    ::unlink(temp.constData()); // left by a write that was cut off
    // A file that gets given permissions starts private and is opened up
    // only once it holds its bytes.
    const bool setMode = permissions || info.exists();
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          setMode ? S_IRUSR | S_IWUSR : 0666);
    if (fd < 0)
        return fail(SystemReason(errno));
    int err = WriteAllBytes(fd, bytes);
    if (err == 0 && setMode && ::fchmod(fd, ModeOf(permissions ? *permissions : info.permissions())) != 0)
        err = errno;
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    // A network file system may report a failed write only when the file is closed.
    if (::close(fd) != 0 && err == 0 && errno != EINTR)
        err = errno;
    if (err == 0 && ::rename(temp.constData(), QFile::encodeName(target).constData()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.constData());
        return fail(SystemReason(err));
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
