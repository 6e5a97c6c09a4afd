#include "mutex.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

namespace {
std::unique_ptr<QLockFile> g_lock;
}

bool AcquireSingleInstance(const QString &name)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    auto lock = std::make_unique<QLockFile>(dir + QLatin1Char('/') + name + QStringLiteral(".lock"));
    lock->setStaleLockTime(0); // a lock left by a crashed instance is freed by its dead PID
    if (!lock->tryLock(0))
        return false;
    g_lock = std::move(lock);
    return true;
}

void ReleaseSingleInstance()
{
    g_lock.reset();
}
