// The head and gauge protocols and the receive log, without the window: on
// in-process fake ports and the pump's fake clock.
#include "GaugeProtocol.h"
#include "HeadProtocol.h"
#include "Pump.h"
#include "RS.h"
#include "RxLog.h"
#include "Serial.h"

#include <gtest/gtest.h>

#include <functional>

using plat::FakeSerialPort;

namespace {

// A fake clock that lets a peer send while fake time passes.
class FeedClock : public plat::FakeClock {
public:
    std::function<void(uint32_t ms)> OnIdle;
    void Idle(uint32_t maxMs) override
    {
        const uint32_t before = Peek();
        plat::FakeClock::Idle(maxMs);
        if (OnIdle)
            OnIdle(Peek() - before);
    }
};

// A protocol on a registered fake port, with the fake clock installed.
class ProtocolTest : public ::testing::Test {
protected:
    FeedClock clock;
    plat::ScopedClock scoped{clock};
    std::shared_ptr<FakeSerialPort> fake = FakeSerialPort::Create(QStringLiteral("fake:link"));
    HeadProtocol head;
    bool gaugeWait = false;
    GaugeProtocol gauge{gaugeWait};

    void SetUp() override
    {
        head.Port.Port = QStringLiteral("fake:link");
        FlapQueryBusy = false;
    }
    void TearDown() override { FakeSerialPort::Remove(QStringLiteral("fake:link")); }

    // The head answers each command it gets with reply (nothing when empty).
    void answerWith(const std::function<QByteArray(const QByteArray &command)> &reply)
    {
        fake->OnWrite = [this, reply](const QByteArray &cmd) {
            const QByteArray r = reply(cmd);
            if (!r.isEmpty())
                fake->Receive(r);
        };
    }
    // A peer that sends bytes without a line end at 56000 baud (5.6 bytes per ms).
    void flood()
    {
        clock.OnIdle = [this, carry = 0.0](uint32_t ms) mutable {
            carry += ms * 5.6;
            QByteArray bytes(static_cast<int>(carry), 'x');
            carry -= bytes.size();
            if (!bytes.isEmpty())
                bytes[0] = '\xff';
            fake->Receive(bytes);
        };
    }
};

} // namespace

TEST_F(ProtocolTest, LedStringsGoOutByteExact)
{
    const struct {
        int v, p;
        const char *light;
    } cases[] = {{0x700, 300, "070000FF"}, {0, 99, "00000000"}, {0x8000, -5, "80000000"}, {0x0040, 0, "00400000"},
                 {0x12345, 16, "123450010"}};
    answerWith([](const QByteArray &) { return QByteArray("ASL\r\n"); });
    for (const auto &c : cases) {
        fake->Written.clear();
        const uint32_t t0 = clock.Peek();
        head.SetLED(c.v, c.p);
        EXPECT_EQ(fake->Written, QByteArray("\x1bSL") + c.light + "\r\n") << c.v;
        EXPECT_EQ(head.Light, QString::fromLatin1(c.light));
        EXPECT_EQ(HeadProtocol::LedString(c.v, c.p), QString::fromLatin1(c.light));
        EXPECT_LT(clock.Peek() - t0, 100u); // the reply ended the wait
    }
}

// A reply that comes after its command's wait gave up does not answer the
// next command, and a wait takes only a reply to the command it waits for.
TEST_F(ProtocolTest, ALateOrForeignReplyAnswersNoCommand)
{
    uint32_t t0 = clock.Peek();
    head.SetLED(0x0040, 10); // the head is slow: no reply within the wait
    EXPECT_GE(clock.Peek() - t0, 1000u);
    fake->Receive("AS"); // its reply arrives while nobody reads the line
    fake->Receive("L\r\n");

    t0 = clock.Peek();
    head.SetLED(0x0040, 10); // the head does not answer this one at all
    EXPECT_FALSE(head.Response.contains(QLatin1String("ASL")));
    EXPECT_GE(clock.Peek() - t0, 1000u);

    // A reply to another command, during the wait for ASL.
    answerWith([](const QByteArray &cmd) {
        return cmd.contains("SL") ? QByteArray("ADR1234\r\n") : QByteArray();
    });
    t0 = clock.Peek();
    head.SendCommand(QStringLiteral("\x1bSL00400010\r\n"));
    EXPECT_FALSE(head.WaitReply(QStringLiteral("ADR"), 500));
    EXPECT_EQ(head.Response, QStringLiteral("ADR1234[13][10]"));
    EXPECT_GE(clock.Peek() - t0, 500u);

    // The reply to the command sent is taken at once.
    answerWith([](const QByteArray &cmd) { return cmd.contains("DR") ? QByteArray("ADR04D2\r\n") : QByteArray(); });
    bool answered = false;
    EXPECT_EQ(head.ReadWord(3, &answered), QStringLiteral("04D2"));
    EXPECT_TRUE(answered);
    answerWith([](const QByteArray &) { return QByteArray(); });
    EXPECT_EQ(head.ReadWord(3, &answered), QStringLiteral("????"));
    EXPECT_FALSE(answered);
}

// A head or gauge that sends without line ends: the line being received stays
// short, the log notes each dropped line, and every wait ends at its time-out.
TEST_F(ProtocolTest, AFloodWithoutLineEndsKeepsLinesShortAndWaitsOnTime)
{
    head.Port.Connect();
    flood();
    uint32_t t0 = clock.Peek();
    EXPECT_FALSE(head.WaitReply(QStringLiteral("ASL"), 1000));
    EXPECT_LE(clock.Peek() - t0, 1100u);
    EXPECT_GE(clock.Peek() - t0, 1000u);

    t0 = clock.Peek();
    head.Pause(60000);
    EXPECT_LE(clock.Peek() - t0, 66000u);
    EXPECT_LE(head.Log.CurrentLine().size(), RxLog::MaxLineChars);
    // About 5.6 kB a second in 4 kB lines: some 80 dropped lines, each a note.
    const QStringList &lines = head.Log.Lines();
    EXPECT_GT(lines.size(), 60);
    EXPECT_LT(lines.size(), 120);
    for (int i = 0; i + 1 < lines.size(); ++i)
        ASSERT_EQ(lines[i], RxLog::DroppedNote()) << i;
    EXPECT_TRUE(head.Response.isEmpty()); // a dropped line is no reply

    gauge.Port.Port = QStringLiteral("fake:link");
    head.Port.Disconnect();
    gauge.Port.Connect();
    t0 = clock.Peek();
    EXPECT_FALSE(gauge.WaitLine(1000));
    EXPECT_LE(clock.Peek() - t0, 1100u);
    double v = 1;
    t0 = clock.Peek();
    EXPECT_EQ(gauge.Reading(v, 150, false), QString());
    EXPECT_EQ(v, 0);
    EXPECT_LE(clock.Peek() - t0, 1.1 * (100 + 150 + 1000));
    EXPECT_LE(gauge.Log.CurrentLine().size(), RxLog::MaxLineChars);
}

// A gauge reading belongs to its own trigger: a reply that comes after its
// wait, or the remains of bytes without a line end, never pass for the next
// trigger's reading.
TEST_F(ProtocolTest, AGaugeReadingBelongsToItsTrigger)
{
    gauge.Port.Port = QStringLiteral("fake:link");
    gauge.Port.Connect();
    struct Case {
        const char *name;
        QByteArray before; // received before the reading starts
        int lateAt;        // ms into the reading an earlier trigger's reply comes (-1: none)
    } cases[] = {
        {"a late reply while the line settles", {}, 50},
        {"a late reply during the trigger pulse", {}, 150},
        {"9,000 bytes without a line end", QByteArray(9000, 'x'), -1},
        {"half a reading", QByteArray("+001.2"), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.before.isEmpty()) {
            fake->Receive(c.before);
            gauge.Wait(10, [] { return false; });
        }
        fake->Events.clear();
        const uint32_t t0 = clock.Peek();
        bool lateSent = false, replySent = false;
        // The gauge answers its trigger once DTR has risen again.
        clock.OnIdle = [&](uint32_t) {
            if (!lateSent && c.lateAt >= 0 && clock.Peek() - t0 >= uint32_t(c.lateAt)) {
                fake->Receive("+001.250\r");
                lateSent = true;
            }
            bool low = false, rose = false;
            for (const auto &e : fake->Events) {
                if (e.kind != FakeSerialPort::Event::Dtr)
                    continue;
                if (!e.on)
                    low = true;
                else if (low)
                    rose = true;
            }
            if (!replySent && rose) {
                fake->Receive("+002.000\r");
                replySent = true;
            }
        };
        double v = 0;
        EXPECT_EQ(gauge.Reading(v, 150, false), QStringLiteral("2.000"));
        EXPECT_EQ(v, 2.0);
        EXPECT_EQ(gauge.Response2, QStringLiteral("+002.000[13]"));
        EXPECT_TRUE(c.lateAt < 0 || lateSent);
        clock.OnIdle = nullptr;
    }
    // The log still shows every line that came.
    EXPECT_TRUE(gauge.Log.Lines().contains(QStringLiteral("+001.250[13]")));
}

// Head replies are taken only in their form; a malformed one is no reply: the
// wait runs to its time-out and the log notes it.
TEST_F(ProtocolTest, MalformedHeadRepliesCountAsNoReply)
{
    struct Case {
        const char *reply;
        bool taken;
        const char *word; // ReadWord's result
    } words[] = {
        {"ADR04D2\r\n", true, "04D2"}, {"ADRbeef\r\n", true, "beef"}, {"ADR12\r\n", false, "????"},
        {"ADRWXYZ\r\n", false, "????"}, {"ADR\r\n", false, "????"},  {"ADR12345\r\n", false, "????"},
    };
    for (const Case &c : words) {
        SCOPED_TRACE(c.reply);
        answerWith([&](const QByteArray &cmd) { return cmd.contains("DR") ? QByteArray(c.reply) : QByteArray(); });
        const uint32_t t0 = clock.Peek();
        bool answered = false;
        EXPECT_EQ(head.ReadWord(1, &answered), QString::fromLatin1(c.word));
        EXPECT_EQ(answered, c.taken);
        if (c.taken) {
            EXPECT_LT(clock.Peek() - t0, 100u);
        } else {
            EXPECT_GE(clock.Peek() - t0, 1500u);
            EXPECT_EQ(head.Log.Lines().value(head.Log.Lines().size() - 2), HeadProtocol::MalformedNote());
        }
    }

    struct Flap {
        const char *reply;
        char flap; // Klappe after the query
    } flaps[] = {{"AGK2\r\n", '2'}, {"AGK[\r\n", '2'}, {"AGKx\r\n", '2'}, {"AGK9\r\n", '2'},
                 {"AGK\r\n", '2'},  {"AGK31\r\n", '2'}, {"AGK3\r\n", '3'}};
    for (const Flap &f : flaps) {
        SCOPED_TRACE(f.reply);
        answerWith([&](const QByteArray &cmd) { return cmd.contains("GK") ? QByteArray(f.reply) : QByteArray(); });
        FlapQueryBusy = false;
        EXPECT_EQ(head.ReadKlappe(), QLatin1Char(f.flap));
        // An unasked reply (the flap timer's) follows the same rule.
        FlapQueryBusy = true;
        fake->Receive(f.reply);
        head.Pause(10);
        EXPECT_EQ(head.Klappe, QLatin1Char(f.flap));
        EXPECT_EQ(FlapQueryBusy, f.reply != QByteArrayLiteral("AGK2\r\n") && f.reply != QByteArrayLiteral("AGK3\r\n"));
    }

    // The LED command: only the line "ASL" itself acknowledges it.
    for (const char *reply : {"ASL\r\n", "xASL\r\n", "ASLOK\r\n", "ADR0001 ASL\r\n"}) {
        SCOPED_TRACE(reply);
        answerWith([&](const QByteArray &) { return QByteArray(reply); });
        const uint32_t t0 = clock.Peek();
        head.SetLED(0x0040, 10);
        if (QByteArray(reply) == "ASL\r\n")
            EXPECT_LT(clock.Peek() - t0, 100u);
        else
            EXPECT_GE(clock.Peek() - t0, 1000u);
    }
}

// The flap timer's query goes out on the open line; before its reply is
// read, an LED command reopens the line and drops it. The flap then moves:
// the next read asks the head, not the state the lost reply would have
// refreshed.
TEST_F(ProtocolTest, AFlapPollWhoseReplyACommandDroppedLeavesNoStaleFlap)
{
    char flap = '1';
    answerWith([&](const QByteArray &cmd) {
        if (cmd.contains("GK"))
            return QByteArray("AGK") + flap + "\r\n";
        return cmd.contains("SL") ? QByteArray("ASL\r\n") : QByteArray();
    });
    ASSERT_EQ(head.ReadKlappe(), QLatin1Char('1'));
    head.PollFlap();
    EXPECT_TRUE(FlapQueryBusy);
    head.SetLED(0x0040, 10); // its reopen drops the unread "AGK1"
    EXPECT_EQ(head.Response, QStringLiteral("ASL[13][10]"));
    flap = '2';
    const qsizetype sent = fake->Written.count("GK");
    EXPECT_EQ(head.ReadKlappe(), QLatin1Char('2'));
    EXPECT_EQ(fake->Written.count("GK"), sent + 1);
    EXPECT_FALSE(FlapQueryBusy);

    // A query whose reply is still on its way answers from the last state.
    head.PollFlap();
    EXPECT_EQ(head.ReadKlappe(), QLatin1Char('2'));
    EXPECT_EQ(fake->Written.count("GK"), sent + 2);
}

// The log keeps 10,000 complete lines; its view follows it line by line.
TEST(RxLog, KeepsTheNewestLinesAndItsViewFollows)
{
    RxLog log;
    TRxMemo view(QStringLiteral("RxMemo"), nullptr, log);
    auto shows = [&] { return view.toPlainText() == log.Lines().join(QLatin1Char('\n')); };
    log.Receive("AB\bC\r\nx\x01\xff", 10, true, nullptr);
    EXPECT_EQ(log.Lines(), QStringList({QStringLiteral("AC[13][10]"), QStringLiteral("x[1][255]")}));
    EXPECT_TRUE(shows());

    QStringList got;
    log.Receive("\n", 10, true, [&](const QString &l) { got << l; });
    EXPECT_EQ(got, QStringList({QStringLiteral("x[1][255][10]")}));
    log.RemoveLine(0);
    EXPECT_TRUE(shows());
    log.RemoveLine(log.Lines().size() - 1);
    EXPECT_TRUE(shows());

    for (int i = 0; i < RxLog::MaxLines + 5; ++i)
        log.FinishLine(QStringLiteral("L%1").arg(i));
    ASSERT_EQ(log.Lines().size(), RxLog::MaxLines + 1);
    EXPECT_EQ(log.Lines().first(), QStringLiteral("L5"));
    EXPECT_EQ(log.Lines()[RxLog::MaxLines - 1], QStringLiteral("L10004"));
    EXPECT_TRUE(shows());
    log.Receive(QByteArray(RxLog::MaxLineChars + 10, 'z'), 13, false, nullptr);
    EXPECT_EQ(log.Lines()[RxLog::MaxLines - 1], RxLog::DroppedNote());
    EXPECT_EQ(log.CurrentLine(), QString(9, QLatin1Char('z')));
    EXPECT_TRUE(shows());
    log.Clear();
    EXPECT_TRUE(log.Lines().isEmpty());
    EXPECT_TRUE(shows());
}

// EEPROM words for display. The default calibration date "-1" of a table that
// no head answered, and a date outside the calendar, read as no date.
TEST(EEPROM, WordsDecodeForDisplay)
{
    const struct {
        const char *date, *time, *shownDate, *shownTime;
    } dates[] = {
        {"3035", "778F", "05.03.2024 14:30:15", ""},
        {"3035", "0000", "05.03.2024", ""},
        {"3035", "", "05.03.2024", ""},
        {"3035", "F800", "05.03.2024", ""}, // hour 31: the date alone
        {"30F5", "778F", "", ""},           // month 15
        {"-1", "", "", ""},                 // never read
        {"????", "????", "", ""},
        {"FFFF", "FFFF", "-1", "-1"},       // erased
    };
    for (const auto &d : dates) {
        std::vector<EERow> rows(64);
        for (const EEKey &k : EEKeys)
            rows[k.word] = {QString::fromLatin1(k.key), QString::fromLatin1(k.def), QStringLiteral("stale")};
        rows[5].value = QString::fromLatin1(d.date);
        rows[6].value = QString::fromLatin1(d.time);
        rows[1].value = QStringLiteral("0101");
        rows[7].value = QStringLiteral("005F");
        rows[3].value = QStringLiteral("04D2");
        DecodeEEPROM(rows);
        EXPECT_EQ(rows[5].shown, QString::fromLatin1(d.shownDate)) << d.date;
        EXPECT_EQ(rows[6].shown, QString::fromLatin1(d.shownTime)) << d.date;
        EXPECT_EQ(rows[1].shown, QStringLiteral("01.01"));
        EXPECT_EQ(rows[7].shown, QStringLiteral("9.5"));
        EXPECT_EQ(rows[3].shown, QStringLiteral("1234"));
        EXPECT_EQ(rows[2].shown, QString());             // no key
    }

    const struct {
        const char *text;
        int value;
    } hex[] = {{"04D2", 1234}, {"ffff", 65535}, {"0x1G", 16}, {"", 0}, {"zz", 0}};
    for (const auto &h : hex)
        EXPECT_EQ(HexStrToInt(QString::fromLatin1(h.text)), h.value) << h.text;
}
