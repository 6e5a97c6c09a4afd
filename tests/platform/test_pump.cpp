#include "Application.h"
#include "Pump.h"
#include "Progress.h"
#include "ProgressBar.h"

#include <QProgressBar>
#include <QSocketNotifier>
#include <QTimer>
#include <unistd.h>
#include "TestPrinters.h"

#include <gtest/gtest.h>

using plat::FakeClock;
using plat::ScopedClock;

TEST(Pump, FakeClockTimesOutWithoutWaiting)
{
    FakeClock clock;
    ScopedClock use(clock);
    const uint32_t t0 = clock.Peek();
    EXPECT_FALSE(plat::WaitUntil([] { return false; }, 10000));
    const uint32_t spent = clock.Peek() - t0;
    EXPECT_GE(spent, 10000u);
    EXPECT_LT(spent, 10100u);
    plat::WaitFor(-5); // negative: returns at once
    EXPECT_LT(clock.Peek() - t0 - spent, 5u);
}

TEST(Pump, PendingEventsAreHandledBeforeTimeCounts)
{
    FakeClock clock;
    ScopedClock use(clock);
    bool arrived = false;
    QObject target;
    QMetaObject::invokeMethod(&target, [&] { arrived = true; }, Qt::QueuedConnection);
    const uint32_t t0 = clock.Peek();
    EXPECT_TRUE(plat::WaitUntil([&] { return arrived; }, 1));
    EXPECT_LE(clock.Peek() - t0, 2u); // handled in the first pass, no idle step
}

TEST(Pump, BytesThatHaveArrivedAreHandledBeforeATimeOut)
{
    FakeClock clock;
    ScopedClock use(clock);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    QSocketNotifier notifier(fds[0], QSocketNotifier::Read);
    QByteArray got;
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buf[16];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0)
            got.append(buf, n);
    });
    ASSERT_EQ(write(fds[1], "AGK1\r\n", 6), 6);
    // A 1 ms time-out on the fake clock: the bytes are there, so they are handled first.
    EXPECT_TRUE(plat::WaitUntil([&] { return got.endsWith("\r\n"); }, 1));
    EXPECT_EQ(got, QByteArray("AGK1\r\n"));
    close(fds[0]);
    close(fds[1]);
}

TEST(Pump, PollingTheTickCountAloneStillEnds)
{
    FakeClock clock;
    ScopedClock use(clock);
    // A busy wait that only reads the counter until it has moved on.
    const uint32_t start = GetTickCount();
    int reads = 0;
    while (GetTickCount() - start < 500)
        ++reads;
    EXPECT_GT(reads, 0);
    // and the ProcessMessages loop: pumps, time passes when nothing is pending
    const uint32_t s2 = GetTickCount();
    while (GetTickCount() - s2 < 1000)
        Application.ProcessMessages();
    SUCCEED();
}

TEST(Pump, TickCountWaitsAcrossTheWrapAt2To32)
{
    FakeClock clock(0xFFFFFF00u);
    ScopedClock use(clock);
    EXPECT_FALSE(plat::WaitUntil([] { return false; }, 1000)); // across the wrap
    EXPECT_LT(clock.Peek(), 0x1000u);
}

TEST(Pump, RealClockWaitsForAnEvent)
{
    // Real time, but bounded by the event: a zero-time timer ends the wait at once.
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    EXPECT_TRUE(plat::WaitUntil([&] { return fired; }, 5000));
}

TEST(Progress, AdapterFollowsTheBar)
{
    QProgressBar bar;
    plat::ProgressBarAdapter p(&bar);
    EXPECT_EQ(p.Position(), 0); // a fresh bar reads as its minimum
    p.SetMax(1000);
    p.SetPosition(250);
    EXPECT_EQ(bar.value(), 250);
    p.StepBy(50);
    EXPECT_EQ(p.Position(), 300);
    // A step under 2 % of the range leaves the bar, yet the position counts it.
    p.StepBy(12);
    EXPECT_EQ(bar.value(), 300);
    EXPECT_EQ(p.Position(), 312);
    p.StepBy(8);
    EXPECT_EQ(bar.value(), 320);
    // A bar moved by someone else is followed.
    bar.setValue(100);
    EXPECT_EQ(p.Position(), 100);
    p.SetPosition(101);
    EXPECT_EQ(bar.value(), 101);
    p.SetPosition(999);
    p.SetPosition(5000);
    EXPECT_EQ(p.Position(), 1000);
    EXPECT_EQ(bar.value(), 1000);
    plat::ProgressBarAdapter none(nullptr);
    none.SetPosition(3);
    EXPECT_EQ(none.Position(), 0);
}
