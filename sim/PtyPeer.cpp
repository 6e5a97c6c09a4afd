/*
 * Opens a pseudo-terminal master, records the slave's path for the program, and keeps a raw-mode
 * slave descriptor of its own. A notifier on the master calls readMaster, which drains what is
 * available into the subclass's BytesReceived, and a 10 ms timer calls Poll. A failure before the
 * notifier exists leaves master_ at -1, so IsOpen is false and Send does nothing.
 */
#include "PtyPeer.h"

#include "Pump.h"
#include "Serial.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

PtyPeer::PtyPeer(QObject *parent) : QObject(parent)
{
    // Non-blocking, so readMaster stops when nothing is left and Send stops when the line is full.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0)
        return;
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        ::close(master_);
        master_ = -1;
        return;
    }
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) {
        ::close(master_);
        master_ = -1;
        return;
    }
    slavePath_ = QString::fromLocal8Bit(name);
    // When this open fails slave_ stays -1, but the peer still runs on the master.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave_ >= 0) {
        termios t{};
        if (::tcgetattr(slave_, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(slave_, TCSANOW, &t);
        }
    }
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    if (slave_ >= 0)
        ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readMaster(); });
    poll_ = new QTimer(this);
    poll_->setInterval(10);
    connect(poll_, &QTimer::timeout, this, [this] { Poll(); });
    poll_->start();
}

PtyPeer::~PtyPeer()
{
    // Disabled before its descriptor closes below.
    if (notifier_)
        notifier_->setEnabled(false);
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

qint64 PtyPeer::Now() const { return Clock ? Clock() : static_cast<qint64>(plat::TickCount()); }

void PtyPeer::Send(const QByteArray &bytes)
{
    if (master_ < 0)
        return;
    plat::NoteSerialActivity();
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A partial write advances done and writes the rest; EINTR retries.
        const ssize_t n = ::write(master_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break; // the line is full: a real device would lose the bytes too
    }
}

void PtyPeer::readMaster()
{
    char buf[512];
    QByteArray got;
    for (;;) {
        // Reads until the master has nothing more, so one BytesReceived call carries everything
        // available now.
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            got.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // EAGAIN: all read
    }
    if (!got.isEmpty())
        BytesReceived(got);
}
