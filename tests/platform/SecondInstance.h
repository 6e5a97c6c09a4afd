// This test program started again as a second instance that tries the
// single-instance lock (test_mutex.cpp registers the case it runs there).
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// Starts the second instance: it expects to get the lock or to be refused.
inline void StartSecondInstance(QProcess &p, const QString &name, bool expectLock)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KAVR_LOCK_NAME", name);
    env.insert("KAVR_LOCK_EXPECT", expectLock ? "1" : "0");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SecondInstance.TriesTheLock"});
}

// The ended instance's outcome: 0 when its one case ran and passed.
inline int SecondInstanceOutcome(QProcess &p)
{
    if (!p.readAllStandardOutput().contains("[  PASSED  ] 1 test."))
        return -2;
    return p.exitCode();
}
