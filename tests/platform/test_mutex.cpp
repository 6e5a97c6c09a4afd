#include "mutex.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// Runs this test program again as a second instance that tries the lock.
int secondInstanceTries(const QString &name, bool expectLock)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KAVR_LOCK_NAME", name);
    env.insert("KAVR_LOCK_EXPECT", expectLock ? "1" : "0");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SingleInstanceChild.*"});
    if (!p.waitForFinished(60000))
        return -1;
    return p.exitCode();
}

} // namespace

TEST(SingleInstance, ASecondInstanceIsRefusedWhileTheFirstHoldsTheLock)
{
    const QString name = QStringLiteral("KAVR3PRO-test-%1.exe").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(AcquireSingleInstance(name));
    EXPECT_FALSE(AcquireSingleInstance(name));            // in this process
    EXPECT_EQ(secondInstanceTries(name, false), 0);       // and in another one
    ReleaseSingleInstance();
    EXPECT_EQ(secondInstanceTries(name, true), 0);        // free once released
    EXPECT_TRUE(AcquireSingleInstance(name));
    ReleaseSingleInstance();
}

// The second instance's side; runs only when started by the test above.
TEST(SingleInstanceChild, TriesTheLock)
{
    const QByteArray name = qgetenv("KAVR_LOCK_NAME");
    if (name.isEmpty())
        GTEST_SKIP() << "runs as the second instance only";
    EXPECT_EQ(AcquireSingleInstance(QString::fromUtf8(name)), qgetenv("KAVR_LOCK_EXPECT") == "1");
    ReleaseSingleInstance();
}
