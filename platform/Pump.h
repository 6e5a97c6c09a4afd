// Waits that pump events (Application.ProcessMessages loops, serial
// replies, frames, captures) go through one pump with a clock. The
// program runs on the real clock; tests install a fake clock, so a 10 s
// time-out costs microseconds. The fake clock advances only when a pump pass
// finds no event to handle (so bytes that have arrived are handled before a
// time-out fires), and reading the tick count advances it a little (so a loop
// that polls the tick count without pumping still ends).
#pragma once
#include <cstdint>
#include <functional>

namespace plat {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on a steady counter that wraps at 2^32.
    virtual uint32_t Now() = 0;
    // A pump pass found nothing to do: let up to maxMs pass (the real clock
    // waits for the next event that long; 0 returns at once).
    virtual void Idle(uint32_t maxMs) = 0;
};

class RealClock : public Clock {
public:
    uint32_t Now() override;
    void Idle(uint32_t maxMs) override;
};

class FakeClock : public Clock {
public:
    explicit FakeClock(uint32_t start = 1000000, uint32_t readStep = 1, uint32_t idleStep = 10)
        : now_(start), readStep_(readStep), idleStep_(idleStep)
    {
    }
    // Each reading returns the time, then moves it on by the read step.
    uint32_t Now() override;
    // Moves the time on by up to the idle step (at least 1 ms).
    void Idle(uint32_t maxMs) override;
    // Test control: the time without advancing it, and explicit moves.
    uint32_t Peek() const { return now_; }
    void Advance(uint32_t ms) { now_ += ms; }

private:
    uint32_t now_;
    uint32_t readStep_;
    uint32_t idleStep_;
};

// The clock of the pump (the real clock unless one is installed).
Clock &PumpClock();
// Installs a clock (not owned); nullptr returns to the real clock. Returns the previous one.
Clock *SetPumpClock(Clock *clock);

// Handles the events that are pending, without waiting (Application.ProcessMessages).
// Returns true when at least one event was handled.
bool ProcessMessages();
// The tick count in milliseconds through the pump's clock.
uint32_t TickCount();
// Pumps messages until cond() holds or timeoutMs have passed; returns cond().
// A negative or zero time-out checks once after one pump pass.
bool WaitUntil(const std::function<bool()> &cond, int timeoutMs);
// Pumps messages for ms milliseconds (negative: returns at once).
void WaitFor(int ms);

// Installs a clock for the life of the object (tests).
class ScopedClock {
public:
    explicit ScopedClock(Clock &clock) : previous_(SetPumpClock(&clock)) {}
    ~ScopedClock() { SetPumpClock(previous_); }
    ScopedClock(const ScopedClock &) = delete;
    ScopedClock &operator=(const ScopedClock &) = delete;

private:
    Clock *previous_;
};

} // namespace plat

// The millisecond tick counter (wraps at 2^32), read through the pump's clock.
uint32_t GetTickCount();
