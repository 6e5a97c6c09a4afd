#include "Pump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace {

// Counts every event delivered to the GUI thread's objects, so a pump pass
// knows whether it handled anything.
class EventCounter : public QObject {
public:
    quint64 count = 0;
    bool eventFilter(QObject *, QEvent *) override
    {
        ++count;
        return false;
    }
};

EventCounter *counter()
{
    static QPointer<EventCounter> c;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    if (!c || c->parent() != app) {
        c = new EventCounter;
        c->setParent(app);
        app->installEventFilter(c);
    }
    return c;
}

plat::RealClock g_realClock;
plat::Clock *g_clock = nullptr;

} // namespace

namespace plat {

uint32_t RealClock::Now()
{
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return static_cast<uint32_t>(t.elapsed());
}

void RealClock::Idle(uint32_t maxMs)
{
    if (maxMs == 0 || !QCoreApplication::instance())
        return;
    // Sleep in the event loop until an event comes or the time is up.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(static_cast<int>(std::min<uint32_t>(maxMs, 1000000)));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

uint32_t FakeClock::Now()
{
    const uint32_t t = now_;
    now_ += readStep_;
    return t;
}

void FakeClock::Idle(uint32_t maxMs)
{
    now_ += std::max<uint32_t>(1, std::min(maxMs, idleStep_));
}

Clock &PumpClock()
{
    return g_clock ? *g_clock : g_realClock;
}

Clock *SetPumpClock(Clock *clock)
{
    Clock *old = g_clock;
    g_clock = clock;
    return old;
}

namespace {

// One pass over the pending events; true when one was handled.
bool pumpOnce()
{
    EventCounter *c = counter();
    if (!c)
        return false;
    const quint64 before = c->count;
    QCoreApplication::sendPostedEvents();
    if (QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance())
        d->processEvents(QEventLoop::AllEvents);
    return c->count != before;
}

} // namespace

bool ProcessMessages()
{
    const bool handled = pumpOnce();
    if (!handled)
        PumpClock().Idle(0);
    return handled;
}

uint32_t TickCount()
{
    return PumpClock().Now();
}

bool WaitUntil(const std::function<bool()> &cond, int timeoutMs)
{
    const uint32_t start = TickCount();
    for (;;) {
        const bool handled = pumpOnce();
        if (cond())
            return true;
        const uint32_t elapsed = TickCount() - start; // unsigned difference: right across the wrap at 2^32
        if (timeoutMs <= 0 || elapsed >= static_cast<uint32_t>(timeoutMs))
            return false;
        // Short naps, so a condition set without an event (another thread's
        // flag) is still seen promptly.
        if (!handled)
            PumpClock().Idle(std::min<uint32_t>(static_cast<uint32_t>(timeoutMs) - elapsed, 10));
    }
}

void WaitFor(int ms)
{
    if (ms < 0)
        return;
    WaitUntil([] { return false; }, ms);
}

} // namespace plat

uint32_t GetTickCount()
{
    return plat::TickCount();
}
