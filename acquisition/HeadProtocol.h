// HeadProtocol: the head controller's serial protocol, without a window.
//
// How a window and its logic divide the work (the interface window shows it
// first; every window that talks to a device or decides something follows):
// - The logic class owns the link and the state the window's callers read
//   (Response, Light, Klappe, DeviceReady), the line parsing, the commands and
//   their waits with time-outs, and the formats (LED strings, EEPROM words).
//   It includes no widget header; tests drive it on a fake or pty port.
// - The window owns the controls. It hands the logic the user's choices as
//   plain values (port path, speed, the LED mask of its check boxes), reacts to
//   the logic's events (a line came, the head answered, the flap moved) by
//   filling panels and the INI, and keeps its method names as short calls into
//   the logic, so callers and tests of the window keep working.
// - The window lends the logic its wait (Wait), so a rule about windows
//   during a wait (a close request closes the interface window instead) stays
//   in the window.
//
// Commands are ESC, two letters, arguments, CR LF; the head answers with a
// line: "A" and the command's letters ("ASL", "AGK" + flap, "ADR" + 4 hex
// digits), or the version line (contains "KAVR3PRO"). A reply that comes after
// its wait gave up must not answer the next command: each command opens the
// line afresh and drops unread input first, and a wait accepts only a reply
// to the command last sent. A reply is taken only in its exact form (the
// flap one of '1'..'3', a word four hex digits, the LED acknowledgement the
// line "ASL" itself); a malformed one counts as no reply and is noted in the
// receive log.
#pragma once
#include "RxLog.h"
#include "Serial.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// A flap query has been sent and its reply not yet parsed (it expires after
// the flap time-out, so a lost reply does not block the flap for ever, and
// ends when a command reopens the line, which drops that reply).
extern bool FlapQueryBusy;
// CONNECT got the version reply; cleared by AUTO before its port scan.
extern bool HeadAnswered;

// Reads a text as hexadecimal digit by digit; other characters count as 0.
int HexStrToInt(const QString &s);

class HeadProtocol {
public:
    HeadProtocol();

    plat::CommPort Port;
    RxLog Log;

    bool WaitResponse = false; // a wait runs; clearing it ends the wait
    bool DeviceReady = false;  // the head answered a version query
    QString Response;          // the last complete line
    QString Light;             // the LED string last sent or prepared
    QChar Klappe = QLatin1Char('a');

    // Pumps messages until done() or timeOut ms passed; returns done().
    std::function<bool(int timeOut, const std::function<bool()> &done)> Wait;
    // Every complete line from the head.
    std::function<void(const QString &line)> OnLine;
    // The head answered a version query.
    std::function<void()> OnReady;
    // A flap state came (or ReadKlappe ended): show it.
    std::function<void(QChar flap)> OnFlap;

    // Opens the line as CONNECT does: 8N1, no handshake, RTS raised, DTR dropped.
    bool OpenLine(const QString &path, int baud);
    // Response := empty; close and reopen the port, drop unread input and
    // start a fresh log line; send s when the port is open.
    void SendCommand(const QString &s);
    // Sends s on the open port without reopening it. An awaited command is
    // the one the next wait takes replies for; a query sent without a wait
    // (the flap timer) leaves that as it was.
    void SendOnOpenPort(const QString &s, bool awaited);
    // Pumps messages for timeOut ms (negative: returns at once).
    void Pause(int timeOut);
    // Waits up to timeOut ms for a reply to the command last sent that
    // contains s; true when it came.
    bool WaitReply(const QString &s, int timeOut);

    // Version query: only a reply to it (within 5 s) makes the head ready.
    void SendVersionQuery(bool reopen);
    void ForgetVersionQuery() { versionPending_ = false; }
    bool VersionPending() const { return versionPending_; }

    // LED strings: mask v as 4 hex digits (more when v exceeds FFFF) and the
    // power p (clamped to 0..255) as 4; v = 0 switches all off.
    static QString LedString(int v, int p);
    // The direct-command light: the checked boxes' mask with the power edit's
    // value (or defpwr when the edit is 0); no box: def and defpwr.
    static QString CheckBoxLight(unsigned mask, int edit, int def, int defpwr);
    void SetLED(int v, int p);
    // Sends s only when it is an LED string: eight hex digits. Anything else
    // (a malformed light from a plate-type file) is not sent.
    void SetLEDString(const QString &s);
    static bool IsLedString(const QString &s);

    // Whether line (as logged, with its "[13]" and "[10]" marks) is a reply of
    // the head's form to command (its two letters): "ASL" alone, "AGK" and a
    // flap state 1-3, "ADR" and four hex digits, any "A" + letters reply of
    // other commands, a line with "KAVR3PRO" for "GV".
    static bool IsReplyTo(const QString &command, const QString &line);
    // The note the receive log shows after a malformed reply.
    static QString MalformedNote();

    // Flap: asks the head and waits (it answers from the cache while a query
    // is on its way, until that expires, and while another command waits for
    // its reply); CheckKlappe asks without waiting; PollFlap
    // asks on the open port (the timer's query; awaited: CONNECT waits for it).
    QChar ReadKlappe();
    void CheckKlappe();
    void PollFlap(bool awaited = false);

    // Reads one EEPROM word: its 4 hex digits, "????" when no reply came.
    QString ReadWord(int word, bool *answered);

    // Handles received bytes / one complete line.
    void Receive(const QByteArray &data);
    void ParseString(const QString &s);

private:
    void noteSent(const QString &s);
    void sendLight(const QString &s);
    bool replies(const QString &line) const;
    void flapQuerySent();

    QString command_;           // letters of the command the waits take replies for
    bool replied_ = false;      // Response is a reply to that command
    bool versionPending_ = false;
    uint32_t versionSent_ = 0;
    uint32_t flapQuerySent_ = 0;
    int replyWaits_ = 0; // replies being waited for (waits nest while messages are pumped)
};

// ---- EEPROM ---------------------------------------------------------------------

// The EEPROM words the interface window lists: word, key, default text.
struct EEKey {
    int word;
    const char *key;
    const char *def;
};
extern const std::vector<EEKey> EEKeys;

// One row of the EEPROM table: the key, the word's hex digits (or the
// default text while unread) and the decoded text.
struct EERow {
    QString key;
    QString value;
    QString shown;
};
// Decodes rows 0..63 (one per word) for display: FFFF reads -1, HW as "01.01",
// CALREF in tenths, CALDATE with the next word as date and time, others in
// decimal. A missing or invalid calibration date reads as no date (an empty
// text), an invalid time as the date alone.
void DecodeEEPROM(std::vector<EERow> &rows);
