// The head and gauge simulators on real pseudo-terminals, seen through the
// program's serial component.
#include "BuiltInDevice.h"
#include "GaugeSimulator.h"
#include "HeadSimulator.h"
#include "Pump.h"
#include "Serial.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using plat::CommPort;

namespace {

// Bytes on a pty arrive through the event loop: wait for them on the real
// clock (a generous bound that only a fault reaches).
template <class Cond> bool pumpUntil(Cond cond) { return plat::WaitUntil(cond, 5000); }

// Fixture: a virtual head behind a simulator whose slave pseudo-terminal the program's CommPort
// opens. The simulator's clock reads `now`, so delayed replies are released only when the test
// moves `now`, never by real time passing. `rx` collects every byte the port receives.
struct HeadLink : ::testing::Test {
    VirtualHead head;
    HeadSimulator sim{head};
    CommPort port;
    QByteArray rx;
    qint64 now = 0;

    void SetUp() override
    {
        ASSERT_TRUE(sim.IsOpen());
        sim.Clock = [this] { return now; };
        port.Port = sim.SlavePath();
        port.OnReceiveData = [this](const QByteArray &b) { rx += b; };
        // The port is pointed at the slave path before Connect, and both the simulator and the
        // connection are asserted, so no test runs on a dead line.
        ASSERT_TRUE(port.Connect());
    }
    // Sends one command and returns what came back before the answer to a
    // flap query sent right behind it (the line keeps its order, so this
    // also shows that no reply came).
    QByteArray ask(const QByteArray &cmd)
    {
        rx.clear();
        // The simulator's command count shows when the first command has been taken, even when it
        // sends no reply at all.
        const int before = sim.Commands.size();
        port.SendData("\x1b" + cmd + "\r\n");
        if (!pumpUntil([&] { return sim.Commands.size() > before; }))
            return "no command";
        // The probe must be answered whatever the test set, so the reply mode is switched to
        // Normal for the probe alone and then restored. Silent and Garbage therefore apply only to
        // the command under test.
        const auto mode = sim.ReplyMode;
        sim.ReplyMode = HeadSimulator::Mode::Normal;
        port.SendData("\x1bGK\r\n");
        const bool probed = pumpUntil([&] { return sim.Commands.size() > before + 1; });
        sim.ReplyMode = mode;
        // A flap reply such as "AGK1\r\n" is six bytes. Because the line keeps its order,
        // everything before those six bytes is the command's own reply. "no command" and "no
        // probe" can never equal an expected reply, so a timeout fails the comparison.
        if (!probed || !pumpUntil([&] { return rx.endsWith("\r\n") && rx.size() >= 6 && rx.right(6).startsWith("AGK"); }))
            return "no probe";
        return rx.left(rx.size() - 6);
    }
};

} // namespace

// Each command goes through ask. Lower-case "gk" is answered like "GK". The version case has no
// fixed reply, so only its text and line end are checked.
TEST_F(HeadLink, AnswersTheControllerCommands)
{
    const struct {
        const char *cmd;
        const char *reply;
    } cases[] = {
        {"GV", nullptr}, // checked below: contains KAVR3PRO
        {"GK", "AGK1\r\n"},
        {"gk", "AGK1\r\n"},
        {"SL070000FF", "ASL\r\n"},
        {"DR0003", "ADR04D2\r\n"},
        {"DR0001", "ADR0101\r\n"},
        {"DR0005", "ADR3035\r\n"},
        {"DR0040", "ADRFFFF\r\n"},
    };
    for (const auto &c : cases) {
        const QByteArray r = ask(c.cmd);
        if (c.reply)
            EXPECT_EQ(r, QByteArray(c.reply)) << c.cmd;
        else
            EXPECT_TRUE(r.contains("KAVR3PRO") && r.endsWith("\r\n")) << r.constData();
    }
    // The SL case earlier in the table set the LEDs: its first four hex digits became the mask and
    // its last four the power.
    EXPECT_EQ(head.LedMask(), 0x0700);
    EXPECT_EQ(head.LedPower(), 0x00FF);
    // The flap is changed on the head itself, behind the simulator's back. The probe that follows
    // GV then reports '2', which shows the simulator answers from the head's current state.
    head.SetFlap('2');
    EXPECT_EQ(ask("GV").right(2), QByteArray("\r\n"));
    EXPECT_TRUE(rx.endsWith("AGK2\r\n"));
}

TEST_F(HeadLink, IgnoresMalformedCommands)
{
    // Wrong length, non-hex digits and an unknown command each get no reply. The LEDs stay off, so
    // the short SL was not applied.
    for (const char *cmd : {"SL0700", "SLXYZ00000", "DR12", "QQ", "DRzz00"})
        EXPECT_EQ(ask(cmd), QByteArray()) << cmd;
    EXPECT_EQ(head.LedString(), QStringLiteral("00000000"));
    // Noise before the ESC and a command split over two writes.
    rx.clear();
    // The bytes before ESC must be skipped. The first write ends mid-command, so the simulator has
    // to keep the partial input until the second write completes it.
    port.SendData("garbage\x1bG");
    port.SendData("K\r\n");
    ASSERT_TRUE(pumpUntil([&] { return rx.endsWith('\n'); }));
    EXPECT_EQ(rx, QByteArray("AGK1\r\n"));
}

TEST_F(HeadLink, SilentGarbageAndDelayedReplies)
{
    sim.ReplyMode = HeadSimulator::Mode::Silent;
    EXPECT_EQ(ask("GV"), QByteArray());
    // In Garbage mode a reply still ends in CR LF but carries no version text.
    sim.ReplyMode = HeadSimulator::Mode::Garbage;
    const QByteArray g = ask("GV");
    EXPECT_FALSE(g.contains("KAVR3PRO"));
    EXPECT_TRUE(g.endsWith("\r\n"));

    sim.ReplyMode = HeadSimulator::Mode::Normal;
    // The command is taken while `now` is 0. With a 300 ms delay, Poll at 299 must write nothing
    // and Poll at 300 releases the reply. An early write would leave extra bytes in `rx` and fail
    // the exact comparison.
    sim.ReplyDelayMs = 300;
    rx.clear();
    const int before = sim.Commands.size();
    port.SendData("\x1bGK\r\n");
    ASSERT_TRUE(pumpUntil([&] { return sim.Commands.size() > before; }));
    now = 299;
    sim.Poll(); // not due: nothing has been written to the line
    now = 300;
    sim.Poll();
    ASSERT_TRUE(pumpUntil([&] { return rx.endsWith('\n'); }));
    EXPECT_EQ(rx, QByteArray("AGK1\r\n"));
}

// The simulated clock starts at 1000 and the first Poll sends at once. At +199 a Poll must send
// nothing: if it did, `rx` would hold two readings and not equal the single expected one. At +200
// the next reading goes out, carrying the value set just before that Poll.
TEST(GaugeSimulator, SendsItsReadingEveryPeriodEndedByCR)
{
    GaugeSimulator sim;
    qint64 now = 1000;
    sim.Clock = [&] { return now; };
    CommPort port;
    port.Port = sim.SlavePath();
    QByteArray rx;
    port.OnReceiveData = [&](const QByteArray &b) { rx += b; };
    ASSERT_TRUE(port.Connect());

    sim.Poll(); // the first reading goes at once
    ASSERT_TRUE(pumpUntil([&] { return rx.endsWith('\r'); }));
    EXPECT_EQ(rx, QByteArray("+001.250\r"));
    rx.clear();
    now += 199;
    sim.Poll();
    now += 1;
    sim.SetInches(0.12345);
    sim.Poll();
    ASSERT_TRUE(pumpUntil([&] { return rx.endsWith('\r'); }));
    EXPECT_EQ(rx, QByteArray("+0.12345\r"));

    // Millimetres are shown as a sign, three integer digits and three decimals; inches as a sign,
    // one digit and five decimals. These are read from Reading directly, without the line.
    const struct {
        double v;
        bool mm;
        const char *text;
    } formats[] = {{1.25, true, "+001.250"}, {-12.5, true, "-012.500"}, {0.04921, false, "+0.04921"}};
    for (const auto &f : formats) {
        f.mm ? sim.SetMillimetres(f.v) : sim.SetInches(f.v);
        EXPECT_EQ(sim.Reading, QString::fromLatin1(f.text));
    }

    sim.ReplyMode = GaugeSimulator::Mode::Silent;
    rx.clear();
    now += 1000;
    // In Silent mode a whole period passes and Poll writes nothing. One processEvents pass gives
    // any stray bytes the chance to arrive before the check.
    sim.Poll();
    QCoreApplication::processEvents();
    EXPECT_TRUE(rx.isEmpty());
}

// Each case rewrites the INI, then reads it through SimulatorSwitchedOn and StartBuiltInDevice. A
// missing COM_M gives gauge item 7; COM=-1 gives head item 0; COM=255 gives -1. With ON=0 the
// items are 0 and 7.
TEST(BuiltInDevice, TakesThePortItemsTheIniNames)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("KAVR3PRO.ini"));
    const struct {
        const char *text;
        bool on;
        int head, gauge;
    } cases[] = {
        {"[SIMULATOR]\r\nON=1\r\n[KAVR3PRO]\r\nCOM=2\r\nCOM_M=5\r\n", true, 2, 5},
        {"[SIMULATOR]\r\nON=1\r\n[KAVR3PRO]\r\nCOM=-1\r\n", true, 0, 7},
        {"[SIMULATOR]\r\nON=1\r\n[KAVR3PRO]\r\nCOM=255\r\nCOM_M=0\r\n", true, -1, 0},
        {"[SIMULATOR]\r\nON=0\r\n", false, 0, 7},
    };
    for (const auto &c : cases) {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        f.close();
        EXPECT_EQ(SimulatorSwitchedOn(ini), c.on) << c.text;
        // Overrides are cleared before every start, so port paths left by the previous case cannot
        // leak into this one.
        plat::ClearComPortOverrides();
        QObject owner;
        const TBuiltInDevice d = StartBuiltInDevice(ini, &owner);
        EXPECT_EQ(d.HeadItem, c.head) << c.text;
        EXPECT_EQ(d.GaugeItem, c.gauge) << c.text;
        // For each simulator that was started, the path the program resolves for its item must be
        // that simulator's slave pseudo-terminal.
        if (d.Head) {
            EXPECT_EQ(plat::ComPortPath(d.HeadItem, ini), d.Head->SlavePath());
        }
        if (d.Gauge) {
            EXPECT_EQ(plat::ComPortPath(d.GaugeItem, ini), d.Gauge->SlavePath());
        }
    }
    // Overrides are cleared once more, so later tests see none.
    plat::ClearComPortOverrides();
}
