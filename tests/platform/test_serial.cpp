// The serial component over real pseudo-terminals, the [PORTS] table and the
// in-process fake port.
#include "PtyPeer.h"
#include "Pump.h"
#include "Serial.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace plat;

namespace {

// Handles events until cond holds; bytes on a pty arrive through the event
// loop, so this waits for the kernel, never for a fixed time.
// Bytes on a pty arrive through the event loop: wait for them on the real
// clock (a generous bound that only a fault reaches).
template <class Cond> bool pumpUntil(Cond cond) { return plat::WaitUntil(cond, 5000); }

class EchoPeer : public PtyPeer {
public:
    QByteArray got;
    void BytesReceived(const QByteArray &b) override
    {
        got += b;
        Send("<" + b + ">");
    }
};

void writeIni(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

TEST(PortTable, ItemsMapThroughIniOverridesAndDefaults)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("KAVR3PRO.ini"));
    writeIni(ini, "[ports]\r\ncom1=/dev/ttyS0\r\nCOM3=\r\n");
    ClearComPortOverrides();
    const struct {
        int item;
        const char *path;
    } cases[] = {
        {0, "/dev/ttyUSB0"}, {1, "/dev/ttyS0"}, {3, "/dev/ttyUSB3"}, {7, "/dev/ttyUSB7"}, {-1, ""}, {8, ""}, {255, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ComPortPath(c.item, ini), QString::fromLatin1(c.path)) << c.item;
    SetComPortOverride(1, QStringLiteral("/dev/pts/9"));
    EXPECT_EQ(ComPortPath(1, ini), QStringLiteral("/dev/pts/9"));
    SetComPortOverride(1, QString());
    EXPECT_EQ(ComPortPath(1, ini), QStringLiteral("/dev/ttyS0"));
}

TEST(CommPort, TalksToAPtyAndSurvivesReopening)
{
    EchoPeer peer;
    ASSERT_TRUE(peer.IsOpen());
    CommPort port;
    port.Port = peer.SlavePath();
    port.Settings.DataBits = 7;
    port.Settings.Parity = SerialParity::Even;
    port.Settings.StopBits = SerialStopBits::Two;
    port.Settings.HwFlow = SerialHandshake::RtsCts;
    QByteArray rx;
    port.OnReceiveData = [&](const QByteArray &b) { rx += b; };

    ASSERT_TRUE(port.Connect());
    // A pty has no modem lines: the calls are ignored and the port stays usable.
    port.ToggleDTR(false);
    port.ToggleRTS(true);
    port.FlushBuffers(true, true);
    ASSERT_TRUE(port.Connected());

    for (int round = 0; round < 3; ++round) {
        rx.clear();
        peer.got.clear();
        ASSERT_TRUE(port.SendString(QStringLiteral("\x1bGV\r\n")));
        ASSERT_TRUE(pumpUntil([&] { return rx.size() >= 7; })) << round;
        EXPECT_EQ(peer.got, QByteArray("\x1bGV\r\n"));
        EXPECT_EQ(rx, QByteArray("<\x1bGV\r\n>"));
        // Close and reopen, as the head link does for every command.
        port.Disconnect();
        EXPECT_FALSE(port.Connected());
        EXPECT_FALSE(port.SendString(QStringLiteral("x")));
        ASSERT_TRUE(port.Connect());
    }
}

TEST(CommPort, MissingDeviceDoesNotOpen)
{
    CommPort port;
    QTemporaryDir dir;
    for (const QString &p : {QString(), dir.filePath(QStringLiteral("ttyNone"))}) {
        port.Port = p;
        EXPECT_FALSE(port.Connect());
        EXPECT_FALSE(port.Connected());
        port.ToggleDTR(true); // harmless on a closed port
        EXPECT_FALSE(port.SendData("x"));
    }
}

TEST(FakeSerialPort, RecordsLineChangesAndDeliversWhileOpen)
{
    auto fake = FakeSerialPort::Create(QStringLiteral("fake:test"));
    qint64 now = 100;
    fake->Clock = [&] { return now; };
    CommPort port;
    port.Port = QStringLiteral("fake:test");
    QByteArray rx;
    port.OnReceiveData = [&](const QByteArray &b) { rx += b; };

    fake->Receive("lost"); // nobody listens yet
    ASSERT_TRUE(port.Connect());
    EXPECT_TRUE(fake->Dtr()); // raised when the port opens
    now = 150;
    port.FlushBuffers(true, true);
    port.ToggleDTR(false);
    now = 400;
    port.ToggleDTR(true);
    port.ToggleRTS(true);
    ASSERT_TRUE(port.SendData("abc"));

    using E = FakeSerialPort::Event;
    const std::vector<std::tuple<E::Kind, bool, qint64>> want = {
        {E::Open, false, 100}, {E::Dtr, true, 100},  {E::FlushIn, false, 150}, {E::FlushOut, false, 150},
        {E::Dtr, false, 150},  {E::Dtr, true, 400},  {E::Rts, true, 400},      {E::Write, false, 400},
    };
    ASSERT_EQ(fake->Events.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(fake->Events[i].kind, std::get<0>(want[i])) << i;
        EXPECT_EQ(fake->Events[i].on, std::get<1>(want[i])) << i;
        EXPECT_EQ(fake->Events[i].tick, std::get<2>(want[i])) << i;
    }
    EXPECT_EQ(fake->Written, QByteArray("abc"));

    fake->Receive("12");
    fake->Receive("3");
    EXPECT_TRUE(rx.isEmpty()); // delivered through the event loop, not inside Receive
    QCoreApplication::processEvents();
    EXPECT_EQ(rx, QByteArray("123"));

    port.Disconnect();
    fake->Receive("late");
    QCoreApplication::processEvents();
    EXPECT_EQ(rx, QByteArray("123"));
    FakeSerialPort::Remove(QStringLiteral("fake:test"));
}

// A device that a new port replaces is freed without an event loop turning;
// one replaced inside its own receive handler lives until that handler is over.
TEST(CommPort, AReplacedDeviceIsFreedWithoutAnEventLoop)
{
    auto a = FakeSerialPort::Create(QStringLiteral("fake:a"));
    auto b = FakeSerialPort::Create(QStringLiteral("fake:b"));
    const long unused = a.use_count(); // the registry and this test
    {
        CommPort port;
        port.Port = QStringLiteral("fake:a");
        ASSERT_TRUE(port.Connect());
        EXPECT_EQ(a.use_count(), unused + 1);
        port.Port = QStringLiteral("fake:b");
        ASSERT_TRUE(port.Connect());
        EXPECT_EQ(a.use_count(), unused); // freed at once

        bool stillThere = false;
        port.OnReceiveData = [&](const QByteArray &) {
            port.Port = QStringLiteral("fake:a");
            port.Connect();
            stillThere = b.use_count() > unused; // the handler's own device is not freed under it
        };
        b->Receive("x");
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(stillThere);
        port.OnReceiveData = nullptr;
        port.Connect(); // outside a handler: the retired device goes
        EXPECT_EQ(b.use_count(), unused);
        EXPECT_EQ(a.use_count(), unused + 1);
    }
    EXPECT_EQ(a.use_count(), unused);
    FakeSerialPort::Remove(QStringLiteral("fake:a"));
    FakeSerialPort::Remove(QStringLiteral("fake:b"));
}

// Bytes the line received but nobody read stay in it across a reopen, as on a
// terminal whose far end stays open; flushing the input drops them.
TEST(FakeSerialPort, UnreadBytesSurviveAReopenUntilFlushed)
{
    auto fake = FakeSerialPort::Create(QStringLiteral("fake:line"));
    CommPort port;
    port.Port = QStringLiteral("fake:line");
    QByteArray rx;
    port.OnReceiveData = [&](const QByteArray &b) { rx += b; };
    ASSERT_TRUE(port.Connect());
    fake->Receive("old");
    port.Disconnect();
    ASSERT_TRUE(port.Connect());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(rx, QByteArray("old"));

    rx.clear();
    fake->Receive("stale");
    port.Disconnect();
    ASSERT_TRUE(port.Connect());
    port.FlushBuffers(true, false);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(rx.isEmpty());
    FakeSerialPort::Remove(QStringLiteral("fake:line"));
}
