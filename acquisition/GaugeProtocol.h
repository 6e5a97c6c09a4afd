// GaugeProtocol: the dial gauge's serial protocol, without a window. The
// interface window divides the work with it as with the head link (see
// HeadProtocol.h): this class owns the line, the trigger, the reply lines and
// their parsing, and the reading in the relief unit; the window keeps the
// controls (port, speed, trigger time) and hands their values in.
//
// The gauge answers a trigger (DTR off for the trigger time, then on) with a
// line ended by CR; the line's length and the position of its decimal point
// give the reading and its unit (inch or mm). A reading belongs to its
// trigger: lines that end while the trigger runs (a late reply to an earlier
// one) are logged but not read, and the trigger drops a half line, so that no
// remains of earlier bytes join its reply.
//
// The reply wait pumps messages, so another window may ask for a reading
// while one waits. Readings never share a reply: a periodic poll yields to a
// press (the poll that is overtaken reads nothing and is repeated at its next
// tick) and starts no reading while another waits; a press while another
// press's reading waits is refused, and its caller says so.
#pragma once
#include "RxLog.h"
#include "Serial.h"

#include <QString>

#include <functional>

// Who asks for a reading: an operator's press, or a periodic poll that
// gives way to a press.
enum class TGaugeAsker { Press, Poll };
// What became of a reading: a value; no reply (or a line without a reading);
// refused because another reading waits; overtaken by a press while waiting.
enum class TGaugeOutcome { Read, NoReply, Busy, Overtaken };

class GaugeProtocol {
public:
    // waitResponse is the flag the head link shares: clearing it ends either wait.
    explicit GaugeProtocol(bool &waitResponse);

    plat::CommPort Port;
    RxLog Log;

    QString Response2;  // the last complete line, "" before a triggered reading's reply
    double MahrVal = 0; // the last value read, in the gauge's unit
    bool Mahrmm = true; // that value is in millimetres

    // Pumps messages until done() or timeOut ms passed; returns done().
    std::function<bool(int timeOut, const std::function<bool()> &done)> Wait;

    // (Re)opens the line: settles 200 ms with DTR high without handling
    // events, then 7E2 with RTS/CTS at baud (0 keeps the speed), DTR high, RTS low.
    void Connect(const QString &path, int baud);
    // One trigger pulse: DTR low for triggerMs.
    void Trigger(int triggerMs);
    // Waits up to timeOut ms for a line; true when one came.
    bool WaitLine(int timeOut);
    // Triggers and reads one value on the open line, converted to the relief
    // unit (inch: 5 decimals, else mm with 3): the text, and v as the text
    // shows it; "" and 0 when no line with a reading came.
    QString Reading(double &v, int triggerMs, bool inch, TGaugeAsker asker = TGaugeAsker::Press);
    // What became of the last Reading.
    TGaugeOutcome Outcome = TGaugeOutcome::Read;
    // A reading waits for its reply.
    bool Busy() const { return readings_ > 0; }
    // Whether a reading the asker asks for may start now.
    bool Admits(TGaugeAsker asker) const { return readings_ == 0 || (asker == TGaugeAsker::Press && presses_ == 0); }

    void Receive(const QByteArray &data);
    void ParseString2(const QString &s);

private:
    bool &waitResponse_;
    bool valid_ = false;         // the last line held a reading
    unsigned triggers_ = 0;      // counts triggers
    unsigned triggering_ = 0;    // the trigger running (its waits pump), 0 when none: no reply window open yet
    unsigned serial_ = 0;        // counts readings; a reading that finds another serial was overtaken
    int readings_ = 0;           // readings waiting (nested through the pump)
    int presses_ = 0;            // of them, readings a press asked for
};
