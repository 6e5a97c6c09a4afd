// A start while the running instance is ending waits for it instead of
// saying that the program is running: no moment without a program.
#include "mutex.h"

#include "SecondInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

QString LockPath(const QString &name)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QLatin1Char('/') + name + QStringLiteral(".lock");
}

// Starts this test program as a second instance that tries the lock (the case
// test_mutex.cpp registers for it), lets it try for longer than a start tries
// a running instance's lock, then frees the lock: the instance's exit code, 0
// when it had the outcome expected.
int secondInstanceWhileEnding(const QString &name, bool expectLock)
{
    QProcess p;
    StartSecondInstance(p, name, expectLock);
    if (!p.waitForStarted(60000))
        return -1;
    p.waitForFinished(SingleInstanceGraceMs * 5 / 2); // the instance tries, and may give up
    ReleaseSingleInstance();
    if (p.state() != QProcess::NotRunning && !p.waitForFinished(60000))
        return -1;
    return SecondInstanceOutcome(p);
}

} // namespace

TEST(SingleInstance, AStartWaitsForAnInstanceThatIsEnding)
{
    const QString name = QStringLiteral("KAVR3PRO-ending-%1.exe").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(AcquireSingleInstance(name));
    MarkSingleInstanceEnding();
    EXPECT_EQ(secondInstanceWhileEnding(name, true), 0) << "the start took the lock once it was free";
    EXPECT_FALSE(QFile::exists(LockPath(name) + QStringLiteral(".ending"))) << "the mark goes with the lock";
}

// A mark that names no holder of the lock (one a crashed instance left, or
// a running instance that has not begun to end) keeps nobody waiting.
TEST(SingleInstance, ARunningInstanceRefusesAStartAfterAMoment)
{
    const QString name = QStringLiteral("KAVR3PRO-running-%1.exe").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(AcquireSingleInstance(name));
    QFile mark(LockPath(name) + QStringLiteral(".ending"));
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.write("1\n");
    mark.close();
    EXPECT_EQ(secondInstanceWhileEnding(name, false), 0) << "refused while the instance runs";
    QFile::remove(mark.fileName());
}
