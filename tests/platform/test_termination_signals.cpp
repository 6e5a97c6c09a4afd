// Every signal that asks the program to end is caught and runs the program's
// own end on its event loop: none of them kills it where it stands.
#include "Termination.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>

#include <csignal>

TEST(TerminationSignals, EachEndSignalRunsTheOwnEnd)
{
    const struct {
        const char *name;
        int signal;
    } rows[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}, {"SIGQUIT", SIGQUIT}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        QObject context;
        int ends = 0;
        plat::CatchTerminationSignals(&context, [&ends] { ++ends; });
        std::raise(r.signal);
        // The byte the handler wrote is there already: the loop runs the end.
        for (int i = 0; i < 100 && ends == 0; ++i)
            QCoreApplication::processEvents();
        plat::ReleaseTerminationSignals();
        EXPECT_EQ(ends, 1);
    }
}
