#include "mutex.h"

#include "FileSizeLimit.h"
#include "SecondInstance.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <cerrno>
#include <cstring>
#include <optional>
#include <gtest/gtest.h>

namespace {

// The second instance's side: this test program, started again by the test
// below with KAVR_LOCK_NAME set, tries the lock and reports through its exit
// code. The case exists only in that process, so a test run never lists it.
class SecondInstance : public ::testing::Test {
public:
    void TestBody() override
    {
        EXPECT_EQ(AcquireSingleInstance(qEnvironmentVariable("KAVR_LOCK_NAME")),
                  qgetenv("KAVR_LOCK_EXPECT") == "1");
        ReleaseSingleInstance();
    }
};

[[maybe_unused]] const bool secondInstanceRegistered = [] {
    if (qEnvironmentVariableIsEmpty("KAVR_LOCK_NAME"))
        return false;
    ::testing::RegisterTest("SecondInstance", "TriesTheLock", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test * { return new SecondInstance; });
    return true;
}();

// Runs this test program again as a second instance that tries the lock: 0
// when its one case ran and passed.
int secondInstanceTries(const QString &name, bool expectLock)
{
    QProcess p;
    StartSecondInstance(p, name, expectLock);
    if (!p.waitForFinished(60000))
        return -1;
    return SecondInstanceOutcome(p);
}

} // namespace

TEST(SingleInstance, ASecondInstanceIsRefusedWhileTheFirstHoldsTheLock)
{
    const QString name = QStringLiteral("KAVR3PRO-test-%1.exe").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(AcquireSingleInstance(name));
    QString problem = QStringLiteral("none yet");
    EXPECT_FALSE(AcquireSingleInstance(name, &problem)); // in this process
    EXPECT_EQ(problem, QString()) << "held by an instance: no problem of the lock file";
    EXPECT_EQ(secondInstanceTries(name, false), 0);       // and in another one
    ReleaseSingleInstance();
    EXPECT_EQ(secondInstanceTries(name, true), 0);        // free once released
    EXPECT_TRUE(AcquireSingleInstance(name));
    ReleaseSingleInstance();
}

// A lock file that cannot be made is no instance running: the reason is the
// system's, with the lock file and what to do named, and nothing is held.
TEST(SingleInstance, ALockFileThatCannotBeMadeSaysWhy)
{
    const QString name = QStringLiteral("KAVR3PRO-test-%1.exe").arg(QCoreApplication::applicationPid());
    const struct {
        const char *what;
        QString name;
        rlim_t limit; // the most a file may grow (RLIM_INFINITY: no limit)
        int err;
    } cases[] = {
        {"a full disk", name, 0, EFBIG},
        {"a folder that is not there", QStringLiteral("no-such-folder/") + name, RLIM_INFINITY, ENOENT},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString problem;
        {
            std::optional<FileSizeLimit> full;
            if (c.limit != RLIM_INFINITY) {
                ASSERT_TRUE(full.emplace(c.limit).ok());
            }
            EXPECT_FALSE(AcquireSingleInstance(c.name, &problem));
        }
        EXPECT_TRUE(problem.contains(c.name + QStringLiteral(".lock"))) << problem.toStdString();
        EXPECT_TRUE(problem.contains(QStringLiteral(": %1.").arg(QString::fromLocal8Bit(std::strerror(c.err)))))
            << problem.toStdString();
        EXPECT_TRUE(problem.contains(QStringLiteral("start the program again"))) << problem.toStdString();
        EXPECT_FALSE(problem.contains(QStringLiteral("already running")));
    }
    // Nothing was left behind: the lock is free.
    EXPECT_TRUE(AcquireSingleInstance(name));
    ReleaseSingleInstance();
}
