// The head controller of the built-in device on a pseudo-terminal. It speaks
// the controller's protocol: commands ESC + two letters + arguments + CR LF,
// replies as text lines ended by CR LF.
//   ESC GV          -> the version line (contains "KAVR3PRO")
//   ESC GK          -> "AGK" + flap character
//   ESC SL xxxxxxxx -> sets the LEDs, "ASL"
//   ESC DR aaaa     -> "ADR" + the EEPROM word as four hex digits
// For tests it can answer late, not at all, or with garbage.
#pragma once
#include "PtyPeer.h"
#include "VirtualHead.h"

#include <QStringList>

#include <deque>

class HeadSimulator : public PtyPeer {
    Q_OBJECT
public:
    explicit HeadSimulator(VirtualHead &head, QObject *parent = nullptr);

    enum class Mode { Normal, Silent, Garbage };
    Mode ReplyMode = Mode::Normal;
    int ReplyDelayMs = 0; // replies leave this long after their command
    // Every command received (without ESC and line end), oldest first.
    QStringList Commands;

    VirtualHead &Head() { return head_; }
    void Poll() override;

protected:
    void BytesReceived(const QByteArray &bytes) override;

private:
    void handleCommand(const QByteArray &cmd);
    void reply(const QByteArray &line);

    VirtualHead &head_;
    QByteArray rx_;
    struct Pending {
        qint64 due;
        QByteArray bytes;
    };
    std::deque<Pending> queue_;
};
