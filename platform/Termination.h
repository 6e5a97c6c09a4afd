// The end of a session: the desktop or the system asks the program to end
// with a signal (SIGTERM when the session or the system shuts down, SIGHUP
// when the terminal goes, SIGINT for Ctrl+C, SIGQUIT for Ctrl+\). The program then ends as its
// own exit does, on the GUI thread, instead of dying where it stands.
#pragma once
#include <QObject>
#include <functional>

namespace plat {

// From now on SIGTERM, SIGHUP, SIGINT and SIGQUIT run onSignal on the thread of
// context (from its event loop), for as long as context lives.
void CatchTerminationSignals(QObject *context, std::function<void()> onSignal);
// Back to the default handling of those signals.
void ReleaseTerminationSignals();

} // namespace plat
