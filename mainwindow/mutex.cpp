#include "mutex.h"

#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {
std::unique_ptr<QLockFile> g_lock;

// The system's reason why no file can be made beside the lock: QLockFile
// tells only that it failed. A probe file is made, written and removed.
QString WhyNoFile(const QString &lockFile)
{
    const QByteArray probe = QFile::encodeName(lockFile + QStringLiteral(".probe"));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return plat::SystemReason(errno);
    const int err = plat::WriteAllBytes(fd, QByteArray::number(qint64(::getpid())) + '\n');
    ::close(fd);
    ::unlink(probe.constData());
    return err != 0 ? plat::SystemReason(err) : QStringLiteral("Unknown error");
}
} // namespace

bool AcquireSingleInstance(const QString &name, QString *problem)
{
    if (problem)
        problem->clear();
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".lock");
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0); // a lock left by a crashed instance is freed by its dead PID
    if (lock->tryLock(0)) {
        g_lock = std::move(lock);
        return true;
    }
    // Only a lock another instance holds means "already running"; a lock
    // file that cannot be made is said as such, with what to do about it.
    if (problem && lock->error() != QLockFile::LockFailedError) {
        const QString why = WhyNoFile(path);
        *problem = QStringLiteral("The lock file %1, which keeps a second copy of the program from starting, cannot "
                                  "be made: %2.\nPlease make sure that its folder exists, is writable and has free "
                                  "space (or set XDG_RUNTIME_DIR to such a folder), then start the program again.")
                       .arg(path, why);
    }
    return false;
}

void ReleaseSingleInstance()
{
    g_lock.reset();
}
