// A fake pump clock for tests that talk over pseudo-terminals. Bytes written
// to a pty reach the other end through the kernel a moment later; while a
// serial line has just been busy, the clock lets a little real time pass for
// them before it moves fake time on, so a reply is never outrun by a time-out.
// A silent line costs no real time. Idle hooks drive time-based simulators.
#pragma once
#include "Pump.h"
#include "Serial.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <vector>

class PtyClock : public plat::FakeClock {
public:
    std::vector<std::function<void()>> OnIdle;

    void Idle(uint32_t maxMs) override
    {
        const uint64_t a = plat::SerialActivity();
        if (a != seen_) {
            seen_ = a;
            grace_ = 3;
        }
        if (grace_ > 0) {
            --grace_;
            QTimer wake;
            wake.setSingleShot(true);
            wake.start(2);
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        plat::FakeClock::Idle(maxMs);
        for (auto &f : OnIdle)
            f();
    }

private:
    uint64_t seen_ = 0;
    int grace_ = 0;
};
