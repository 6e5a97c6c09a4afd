#include "mutex.h"

#include "AtomicFile.h"

#include <QDeadlineTimer>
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
QString g_endingFile; // the mark this instance leaves when it begins to end

QString EndingFileOf(const QString &lockFile) { return lockFile + QStringLiteral(".ending"); }

// The instance holding the lock has marked itself as ending: the mark names
// the process that holds the lock now.
bool HolderIsEnding(const QLockFile &lock, const QString &lockFile)
{
    qint64 pid = 0;
    QString host, app;
    if (!lock.getLockInfo(&pid, &host, &app) || pid <= 0)
        return false;
    QFile mark(EndingFileOf(lockFile));
    if (!mark.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const qint64 markPid = mark.read(32).trimmed().toLongLong(&ok);
    return ok && markPid == pid;
}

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
    bool taken = lock->tryLock(0);
    // Another instance holds it: it may be ending now (a signal, eXit), and
    // the lock is free in a moment. Waits a little for any holder, and for
    // one that has said it is ending until it has ended.
    if (!taken && lock->error() == QLockFile::LockFailedError) {
        const QDeadlineTimer grace(SingleInstanceGraceMs), most(SingleInstanceEndingWaitMs);
        while (!taken && lock->error() == QLockFile::LockFailedError && !most.hasExpired() &&
               (!grace.hasExpired() || HolderIsEnding(*lock, path)))
            taken = lock->tryLock(50);
    }
    if (taken) {
        g_lock = std::move(lock);
        g_endingFile = EndingFileOf(path);
        QFile::remove(g_endingFile); // a mark a crashed instance left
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
    if (!g_lock)
        return;
    if (!g_endingFile.isEmpty())
        QFile::remove(g_endingFile);
    g_endingFile.clear();
    g_lock.reset();
}

void MarkSingleInstanceEnding()
{
    if (!g_lock || g_endingFile.isEmpty())
        return;
    // A mark that cannot be written only means a start meanwhile says that
    // the program is running, as it did before.
    // The folder may be a shared one (the temporary folder): a link put in
    // the mark's place is not followed.
    const QByteArray file = QFile::encodeName(g_endingFile);
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    plat::WriteAllBytes(fd, QByteArray::number(qint64(::getpid())) + '\n');
    ::close(fd);
}
