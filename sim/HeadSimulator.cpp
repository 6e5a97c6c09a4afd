/*
 * Parses the controller's ESC-framed commands arriving on the pty and answers them from the
 * VirtualHead. BytesReceived gathers bytes in rx_, cuts out each command between an ESC and the
 * next CR, LF or ESC, and passes it to handleCommand, which logs it and replies for four
 * operations. reply sends at once or queues with a due time, and Poll sends queued replies once
 * due.
 */
#include "HeadSimulator.h"

namespace {

constexpr char ESC = 0x1B;

bool parseHex(const QByteArray &s, int digits, uint32_t &out)
{
    // Exactly digits characters, each a hex digit: 00A0 gives 160, 0A0 fails.
    if (s.size() != digits)
        return false;
    bool ok = false;
    out = s.toUInt(&ok, 16);
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return ok;
}

} // namespace

HeadSimulator::HeadSimulator(VirtualHead &head, QObject *parent) : PtyPeer(parent), head_(head) {}

void HeadSimulator::BytesReceived(const QByteArray &bytes)
{
    rx_ += bytes;
    for (;;) {
        const qsizetype esc = rx_.indexOf(ESC);
        if (esc < 0) {
            rx_.clear(); // noise between commands
            return;
        }
        if (esc > 0)
            rx_.remove(0, esc);
        qsizetype end = -1;
        for (qsizetype i = 1; i < rx_.size(); ++i)
            if (rx_[i] == '\r' || rx_[i] == '\n' || rx_[i] == ESC) {
                end = i;
                break;
            }
        // An unfinished command waits in rx_ for the next read.
        if (end < 0) {
            if (rx_.size() > 64)
                rx_.clear(); // a command never runs that long
            return;
        }
        const QByteArray cmd = rx_.mid(1, end - 1);
        // The terminator stays; the next pass drops a CR or LF as noise or starts the next command
        // at an ESC.
        rx_.remove(0, end);
        if (!cmd.isEmpty())
            handleCommand(cmd);
    }
}

void HeadSimulator::handleCommand(const QByteArray &cmd)
{
    Commands.append(QString::fromLatin1(cmd));
    // Letters match in either case: dr 0010 gives op DR and arg 0010.
    const QByteArray op = cmd.left(2).toUpper();
    const QByteArray arg = cmd.mid(2).trimmed();
    if (op == "GV") {
        reply(head_.VersionText().toLatin1());
    } else if (op == "GK") {
        reply(QByteArray("AGK") + head_.Flap());
    } else if (op == "SL") {
        if (head_.SetLedString(QString::fromLatin1(arg)))
            reply("ASL");
    } else if (op == "DR") {
        uint32_t addr = 0;
        if (parseHex(arg, 4, addr))
            reply("ADR" + QByteArray::number(head_.ReadWord(static_cast<int>(addr)), 16).toUpper().rightJustified(4, '0'));
    }
    // Anything else: the controller stays quiet.
}

void HeadSimulator::reply(const QByteArray &line)
{
    if (ReplyMode == Mode::Silent)
        return;
    QByteArray out = ReplyMode == Mode::Garbage ? QByteArray("\x02\xFFZ?#\x7F") : line;
    out += "\r\n";
    // Sending directly only when nothing is queued keeps replies in the order of their commands.
    if (ReplyDelayMs <= 0 && queue_.empty()) {
        Send(out);
        return;
    }
    queue_.push_back(Pending{Now() + ReplyDelayMs, out});
}

void HeadSimulator::Poll()
{
    const qint64 now = Now();
    while (!queue_.empty() && queue_.front().due <= now) {
        Send(queue_.front().bytes);
        queue_.pop_front();
    }
}
