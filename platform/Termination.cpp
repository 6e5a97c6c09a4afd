#include "Termination.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// SIGQUIT (Ctrl+\ in a terminal) asks for an end as the others do; by
// default it would kill the program at once with the shift log's rows.
const int kSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
int g_pipe[2] = {-1, -1};

// Only what is safe in a signal handler: one byte into the pipe, and the
// interrupted code's errno left as it was (a failing write would change it).
void writeWakeByte(int)
{
    const int saved = errno;
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
    errno = saved;
}

} // namespace

namespace plat {

void CatchTerminationSignals(QObject *context, std::function<void()> onSignal)
{
    if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [run = std::move(onSignal)] {
        char buf[16];
        while (::read(g_pipe[0], buf, sizeof buf) > 0) {
        }
        run();
    });
    struct sigaction sa = {};
    sa.sa_handler = writeWakeByte;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : kSignals)
        ::sigaction(s, &sa, nullptr);
}

void ReleaseTerminationSignals()
{
    for (int s : kSignals)
        std::signal(s, SIG_DFL);
}

} // namespace plat
