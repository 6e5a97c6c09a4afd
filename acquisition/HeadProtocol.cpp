#include "HeadProtocol.h"

#include "CaptureRecipes.h"

#include "Pump.h"
#include "Runtime.h"

#include <QDate>
#include <QScopedValueRollback>
#include <QTime>

bool FlapQueryBusy = false;
bool HeadAnswered = false;

namespace {

const QString ESC = QStringLiteral("\x1b");
const QString CRLF = QStringLiteral("\r\n");

// Longest time a version reply is awaited; a line with the head's name that
// comes later is not taken as the head's answer.
constexpr uint32_t VersionReplyTime = 5000;
// A flap query without reply is forgotten after the flap wait.
constexpr uint32_t FlapReplyTime = 1000;

QString hex4(unsigned v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper(); }

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// The reply without the line-end marks the log adds ("[13][10]", or "[10]").
QString replyBody(const QString &line)
{
    QString body = line;
    if (body.endsWith(QLatin1String("[10]")))
        body.chop(4);
    if (body.endsWith(QLatin1String("[13]")))
        body.chop(4);
    return body;
}

// The commands whose replies have a fixed form.
constexpr const char *FormedReplies[] = {"ASL", "AGK", "ADR"};

} // namespace

bool HeadProtocol::IsReplyTo(const QString &command, const QString &line)
{
    if (command == QLatin1String("GV"))
        return line.contains(QLatin1String("KAVR3PRO"));
    const QString body = replyBody(line);
    if (command == QLatin1String("SL"))
        return body == QLatin1String("ASL");
    if (command == QLatin1String("GK"))
        return body.size() == 4 && body.startsWith(QLatin1String("AGK")) && body[3] >= u'1' && body[3] <= u'3';
    if (command == QLatin1String("DR"))
        return body.size() == 7 && body.startsWith(QLatin1String("ADR")) && isHexDigit(body[3]) &&
               isHexDigit(body[4]) && isHexDigit(body[5]) && isHexDigit(body[6]);
    return line.contains(QLatin1Char('A') + command);
}

QString HeadProtocol::MalformedNote()
{
    return QStringLiteral("[malformed reply ignored]");
}

int HexStrToInt(const QString &s)
{
    unsigned v = 0;
    for (QChar c : s) {
        unsigned d = 0;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d = c.unicode() - '0';
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            d = c.unicode() - 'a' + 10;
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            d = c.unicode() - 'A' + 10;
        v = (v << 4) + d;
    }
    return static_cast<int>(v);
}

HeadProtocol::HeadProtocol()
{
    Port.setObjectName(QStringLiteral("RS"));
    Port.OnReceiveData = [this](const QByteArray &d) { Receive(d); };
    Wait = [](int timeOut, const std::function<bool()> &done) {
        return timeOut < 0 ? done() : plat::WaitUntil(done, timeOut);
    };
}

// ---- sending and waiting ------------------------------------------------------

bool HeadProtocol::OpenLine(const QString &path, int baud)
{
    Port.Disconnect();
    versionPending_ = false;
    if (!path.isEmpty())
        Port.Port = path;
    if (baud > 0)
        Port.Settings.BaudRate = baud;
    Port.Settings.DataBits = 8;
    Port.Settings.Parity = plat::SerialParity::None;
    Port.Settings.StopBits = plat::SerialStopBits::One;
    Port.Settings.HwFlow = plat::SerialHandshake::None;
    Port.Connect();
    Port.ToggleRTS(true);
    Port.ToggleDTR(false);
    return Port.Connected();
}

void HeadProtocol::noteSent(const QString &s)
{
    command_ = s.startsWith(ESC) ? s.mid(1, 2) : QString();
    replied_ = false;
}

bool HeadProtocol::replies(const QString &line) const
{
    return IsReplyTo(command_, line);
}

void HeadProtocol::SendCommand(const QString &s)
{
    Response.clear();
    Port.Disconnect();
    Port.Connect();
    noteSent(s);
    if (!Port.Connected())
        return;
    // What the line still holds belongs to an earlier command (a reply that
    // came after its wait): drop it, and do not let a half line of it join
    // this command's reply in the log.
    Port.FlushBuffers(true, false);
    // A flap query still waiting for its reply (the flap timer's) lost that
    // reply with the input just dropped: the next ReadKlappe asks afresh
    // instead of answering from a state the head may since have left.
    FlapQueryBusy = false;
    if (!Log.CurrentLine().isEmpty())
        Log.FinishLine(Log.CurrentLine());
    Port.SendString(s);
}

void HeadProtocol::SendOnOpenPort(const QString &s, bool awaited)
{
    if (awaited)
        noteSent(s);
    if (Port.Connected())
        Port.SendString(s);
}

void HeadProtocol::Pause(int timeOut)
{
    Wait(timeOut, [] { return false; });
}

bool HeadProtocol::WaitReply(const QString &s, int timeOut)
{
    WaitResponse = true;
    auto answered = [&] { return replied_ && Response.contains(s); };
    const QScopedValueRollback<int> waiting(replyWaits_, replyWaits_ + 1);
    Wait(timeOut, [&] { return answered() || !WaitResponse; });
    return answered();
}

void HeadProtocol::SendVersionQuery(bool reopen)
{
    // Only a reply to this request counts as the head's answer.
    versionPending_ = true;
    versionSent_ = plat::TickCount();
    if (reopen)
        SendCommand(ESC + QStringLiteral("GV") + CRLF);
    else
        SendOnOpenPort(ESC + QStringLiteral("GV") + CRLF, true);
}

// ---- receiving ------------------------------------------------------------------

void HeadProtocol::Receive(const QByteArray &data)
{
    Log.Receive(data, 10, true, [this](const QString &line) { ParseString(line); });
}

void HeadProtocol::ParseString(const QString &s)
{
    Response = s;
    replied_ = command_.isEmpty() || replies(s);
    if (OnLine)
        OnLine(s);
    if (s.contains(QLatin1String("KAVR3PRO"))) {
        // The head's name counts only as the answer to a version request
        // (a stray line, or another device's echo, must not pass for the head).
        if (!versionPending_ || plat::TickCount() - versionSent_ > VersionReplyTime)
            return;
        versionPending_ = false;
        DeviceReady = true;
        if (OnReady)
            OnReady();
        return;
    }
    // A line that names a reply but is not of its form answers nothing; the
    // log keeps it with a note (a flap query left open expires on its own).
    for (const char *reply : FormedReplies) {
        if (!s.contains(QLatin1String(reply)) || IsReplyTo(QString::fromLatin1(reply + 1, 2), s))
            continue;
        replied_ = false;
        Log.FinishLine(MalformedNote());
        return;
    }
    if (IsReplyTo(QStringLiteral("GK"), s)) {
        Klappe = replyBody(s)[3];
        FlapQueryBusy = false;
        if (OnFlap)
            OnFlap(Klappe);
        // Flap polls do not fill the log: drop this reply's line.
        Log.RemoveLine(Log.Lines().size() - 2);
    }
}

// ---- LEDs -----------------------------------------------------------------------

QString HeadProtocol::LedString(int v, int p)
{
    return RecipeLed(v, p);
}

QString HeadProtocol::CheckBoxLight(unsigned mask, int edit, int def, int defpwr)
{
    if (defpwr < 0)
        defpwr = 0;
    if (mask == 0)
        return hex4(static_cast<unsigned>(def) & 0xFFFF) + hex4(static_cast<unsigned>(defpwr));
    return hex4(mask) + hex4(static_cast<unsigned>(edit != 0 ? edit : defpwr));
}

void HeadProtocol::SetLED(int v, int p)
{
    sendLight(LedString(v, p));
}

bool HeadProtocol::IsLedString(const QString &s)
{
    if (s.size() != 8)
        return false;
    for (QChar c : s)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

void HeadProtocol::SetLEDString(const QString &s)
{
    if (IsLedString(s))
        sendLight(s);
}

void HeadProtocol::sendLight(const QString &s)
{
    Light = s;
    SendCommand(ESC + QStringLiteral("SL") + s + CRLF);
    WaitReply(QStringLiteral("ASL"), 1000);
}

// ---- flap -------------------------------------------------------------------------

void HeadProtocol::flapQuerySent()
{
    FlapQueryBusy = true;
    flapQuerySent_ = plat::TickCount();
}

QChar HeadProtocol::ReadKlappe()
{
    // A query on its way answers with the cached state, unless it has waited
    // longer than a reply can take: then it is lost and a new one goes out.
    if (FlapQueryBusy && plat::TickCount() - flapQuerySent_ < FlapReplyTime)
        return Klappe;
    // Asked while another command waits for its reply (a live frame shown
    // during that wait): a query now would reopen the line, drop that reply
    // and leave the command waiting to its time-out. The last state serves;
    // the next query refreshes it.
    if (replyWaits_ > 0)
        return Klappe;
    SendCommand(ESC + QStringLiteral("GK") + CRLF);
    flapQuerySent();
    if (WaitReply(QStringLiteral("AGK"), FlapReplyTime) && IsReplyTo(QStringLiteral("GK"), Response))
        Klappe = replyBody(Response)[3];
    if (OnFlap)
        OnFlap(Klappe);
    FlapQueryBusy = false;
    return Klappe;
}

void HeadProtocol::CheckKlappe()
{
    if (!DeviceReady)
        return;
    SendCommand(ESC + QStringLiteral("GK") + CRLF);
    flapQuerySent();
}

void HeadProtocol::PollFlap(bool awaited)
{
    flapQuerySent();
    SendOnOpenPort(ESC + QStringLiteral("GK") + CRLF, awaited);
}

// ---- EEPROM -------------------------------------------------------------------------

QString HeadProtocol::ReadWord(int word, bool *answered)
{
    SendCommand(ESC + QStringLiteral("DR") + hex4(static_cast<unsigned>(word)) + CRLF);
    const bool ok = WaitReply(QStringLiteral("ADR"), 1500);
    if (answered)
        *answered = ok;
    const qsizetype at = Response.indexOf(QStringLiteral("ADR"));
    return ok && at >= 0 ? Response.mid(at + 3, 4) : QStringLiteral("????");
}

const std::vector<EEKey> EEKeys = {
    {1, "HW", "01.01"},         {3, "SERIAL", "N.D."},        {4, "BRAND", "3"},
    {5, "CALDATE", "-1"},       {6, "CALTIME", ""},           {7, "CALREF1", "9,5"},
    {8, "CALREF2", "28"},       {9, "CALREF3", "72"},         {10, "CALREF4", "90,5"},
    {12, "PixelPerInch", "14500"}, {13, "PixelPerInch3D", "22000"}, {15, "GAIN", "32"},
    {16, "CALX0", "-1"},        {17, "CALY0", "-1"},          {18, "OFFL", "650"},
    {19, "OFFD", "0"},          {22, "D3Gain", "0"},          {23, "LEDPWR3D", "260"},
    {24, "OFFSET3D", "250"},    {26, "REFGain", "0"},         {27, "LEDPWRBLACK", "260"},
    {28, "LEDPWROFFSET", "260"}, {29, "LEDPWRBLACKb", "260"}, {30, "LEDPWRBLACKc", "260"},
    {33, "RGBGain", "0"},       {34, "LEDPWRG", "34"},        {35, "LEDPWRR", "60"},
    {36, "LEDPWRB", "34"},      {54, "MinObjSize", "12"},     {55, "Winkeltol", "5"},
    {56, "Abstandtol", "125"},  {61, "XYRatio", "10000"},
};

namespace {

// Four hexadecimal digits, as a word read from the head; anything else (the
// table's default texts, "????" of a word that did not answer) is no word.
bool isWord(const QString &v)
{
    if (v.size() != 4)
        return false;
    for (QChar c : v)
        if (!c.isDigit() && !(c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F')))
            return false;
    return true;
}

// The calibration date word with the time word after it as the program's
// date-time text (midnight shows the date alone); no date gives "".
QString calibrationText(const QString &dateWord, const QString &timeWord)
{
    if (!isWord(dateWord))
        return {};
    const int d = HexStrToInt(dateWord);
    const QDate date(2000 + ((d >> 9) & 0x7F), (d >> 4) & 0x1F, d & 0x0F);
    if (!date.isValid())
        return {};
    QString text = date.toString(QStringLiteral("dd.MM.yyyy"));
    if (!isWord(timeWord))
        return text;
    const int t = HexStrToInt(timeWord);
    const QTime time((t >> 11) & 0x1F, (t >> 6) & 0x1F, t & 0x3F);
    if (time.isValid() && time != QTime(0, 0))
        text += QLatin1Char(' ') + time.toString(QStringLiteral("hh:mm:ss"));
    return text;
}

} // namespace

void DecodeEEPROM(std::vector<EERow> &rows)
{
    for (size_t r = 0; r < rows.size(); ++r) {
        EERow &row = rows[r];
        const QString &key = row.key;
        const QString &v = row.value;
        if (key.isEmpty()) {
            row.shown.clear();
        } else if (v == QLatin1String("FFFF")) {
            row.shown = QStringLiteral("-1");
        } else if (key == QLatin1String("CALTIME")) {
            // filled by the date row
        } else if (key == QLatin1String("HW")) {
            row.shown = v.left(2) + QLatin1Char('.') + v.mid(2, 2);
        } else if (key.contains(QLatin1String("CALREF"))) {
            row.shown = plat::FormatFixed(HexStrToInt(v) / 10.0L, 0, 1);
        } else if (key == QLatin1String("CALDATE")) {
            const bool hasNext = r + 1 < rows.size();
            row.shown = calibrationText(v, hasNext ? rows[r + 1].value : QString());
            if (hasNext)
                rows[r + 1].shown.clear();
        } else {
            row.shown = QString::number(HexStrToInt(v));
        }
    }
}
