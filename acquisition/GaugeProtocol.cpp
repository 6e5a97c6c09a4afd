#include "GaugeProtocol.h"

#include "Pump.h"
#include "Runtime.h"

#include <QRegularExpression>

GaugeProtocol::GaugeProtocol(bool &waitResponse) : waitResponse_(waitResponse)
{
    Port.setObjectName(QStringLiteral("RS2"));
    Port.OnReceiveData = [this](const QByteArray &d) { Receive(d); };
    Wait = [](int timeOut, const std::function<bool()> &done) {
        return timeOut < 0 ? done() : plat::WaitUntil(done, timeOut);
    };
}

void GaugeProtocol::Connect(const QString &path, int baud)
{
    Port.FlushBuffers(true, true);
    Port.ToggleDTR(true);
    // The gauge settles with DTR high; this wait lets no other event run.
    const uint32_t start = GetTickCount();
    while (GetTickCount() - start < 200) {
    }
    Port.Disconnect();
    Log.Clear();
    Port.Port = path;
    Port.Settings.DataBits = 7;
    Port.Settings.StopBits = plat::SerialStopBits::Two;
    Port.Settings.Parity = plat::SerialParity::Even;
    Port.Settings.HwFlow = plat::SerialHandshake::RtsCts;
    if (baud > 0)
        Port.Settings.BaudRate = baud;
    Port.Connect();
    Port.FlushBuffers(true, true);
    Port.ToggleDTR(true);
    Port.ToggleRTS(false);
}

void GaugeProtocol::Trigger(int triggerMs)
{
    // A trigger started while this one waits (a press overtaking a poll)
    // opens its own reply window; this one then closes none.
    const unsigned mine = ++triggers_;
    triggering_ = mine;
    Port.FlushBuffers(true, true);
    Wait(100, [] { return false; });
    Port.ToggleDTR(false);
    Wait(triggerMs, [] { return false; });
    Port.ToggleDTR(true);
    if (triggering_ != mine)
        return;
    // The reply window opens: what was received so far is not part of the reply.
    if (!Log.CurrentLine().isEmpty())
        Log.FinishLine(Log.CurrentLine());
    triggering_ = 0;
}

bool GaugeProtocol::WaitLine(int timeOut)
{
    waitResponse_ = true;
    Wait(timeOut, [this] { return !Response2.isEmpty() || !waitResponse_; });
    return !Response2.isEmpty();
}

void GaugeProtocol::Receive(const QByteArray &data)
{
    Log.Receive(data, 13, false, [this](const QString &line) {
        if (triggering_ == 0)
            ParseString2(line);
    });
}

void GaugeProtocol::ParseString2(const QString &s)
{
    Response2 = s;
    MahrVal = 0;
    valid_ = false;
    // Line length with the "[13]" mark, 1-based position of the point, characters of the reading, unit.
    static const struct {
        int length, point, chars;
        bool mm;
    } formats[] = {{12, 3, 8, false}, {12, 4, 8, false}, {12, 5, 8, true}, {11, 5, 7, true}};
    for (const auto &f : formats) {
        if (s.size() != f.length || s[f.point - 1] != QLatin1Char('.'))
            continue;
        // A garbled reading (a character that is no digit) gives no value.
        static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]*\\.[0-9]*$"));
        const QString text = s.left(f.chars);
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok || !number.match(text).hasMatch())
            return;
        MahrVal = v;
        Mahrmm = f.mm;
        valid_ = true;
        return;
    }
}

QString GaugeProtocol::Reading(double &v, int triggerMs, bool inch, TGaugeAsker asker)
{
    v = 0;
    const bool press = asker == TGaugeAsker::Press;
    // A poll never nests; a press waits for no other press's reply.
    if (!Admits(asker)) {
        Outcome = TGaugeOutcome::Busy;
        return {};
    }
    const unsigned mine = ++serial_;
    ++readings_;
    presses_ += press ? 1 : 0;
    Response2.clear();
    valid_ = false;
    bool line = false;
    try {
        Trigger(triggerMs);
        line = serial_ == mine && WaitLine(1000);
    } catch (...) {
        --readings_;
        presses_ -= press ? 1 : 0;
        throw;
    }
    --readings_;
    presses_ -= press ? 1 : 0;
    // A press that read while this one waited took the line: it was its reply.
    if (serial_ != mine) {
        Outcome = TGaugeOutcome::Overtaken;
        return {};
    }
    Outcome = TGaugeOutcome::NoReply;
    // Only a line that held a reading gives a value; any other line reads as none.
    if (!line || !valid_)
        return {};
    Outcome = TGaugeOutcome::Read;
    long double x = MahrVal;
    if (Mahrmm && inch)
        x = x / 25.4L;
    else if (!Mahrmm && !inch)
        x = x * 25.4L;
    const QString text = plat::FormatFixed(x, 0, inch ? 5 : 3);
    v = text.toDouble(); // the number as the text shows it
    return text;
}
