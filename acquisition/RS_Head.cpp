// The head controller link of TFrmRS: commands, replies, waits, LEDs, flap,
// CONNECT and AUTO.
#include "RS.h"
#include "Pump.h"

#include "Dialogs.h"
#include "FrmSearchDevice.h"
#include "IniLayout.h"
#include "Language.h"
#include "Preview.h"
#include "Runtime.h"
#include "main.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProgressBar>
#include <QSpinBox>
#include <QCheckBox>
#include <QTimer>

namespace {

const QString ESC = QStringLiteral("\x1b");
const QString CRLF = QStringLiteral("\r\n");

// Longest time a version reply is awaited; a line with the head's name that
// comes later is not taken as the head's answer.
constexpr uint32_t VersionReplyTime = 5000;
// A flap query without reply is forgotten after the flap wait.
constexpr uint32_t FlapReplyTime = 1000;

// While a wait pumps events, a request to close a window or to quit is not
// carried out (the wait's caller would lose its window under it); it closes
// the interface window instead.
class WaitCloseFilter : public QObject {
public:
    explicit WaitCloseFilter(QWidget *rs) : rs_(rs) { qApp->installEventFilter(this); }
    ~WaitCloseFilter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const bool closing = (e->type() == QEvent::Close && o->isWidgetType() &&
                              static_cast<QWidget *>(o)->isWindow() && o != rs_) ||
                             e->type() == QEvent::Quit;
        if (!closing)
            return false;
        e->ignore();
        if (rs_)
            QTimer::singleShot(0, rs_, [w = rs_] { w->close(); });
        return true;
    }

private:
    QWidget *rs_;
};

QString ledText(unsigned v, unsigned p)
{
    return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper() +
           QStringLiteral("%1").arg(p, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// ---- sending and waiting ------------------------------------------------------

void TFrmRS::RSSendString(const QString &s)
{
    Response.clear();
    RS->Disconnect();
    RS->Connect();
    if (RS->Connected())
        RS->SendString(s);
}

bool TFrmRS::WaitUntil(int TimeOut, const std::function<bool()> &done)
{
    if (TimeOut < 0)
        return done();
    WaitCloseFilter filter(this);
    return plat::WaitUntil(done, TimeOut);
}

void TFrmRS::RSWait(int TimeOut)
{
    WaitUntil(TimeOut, [] { return false; });
}

bool TFrmRS::RSWaitResponse(const QString &s, int TimeOut)
{
    WaitResponse = true;
    WaitUntil(TimeOut, [&] { return Response.contains(s) || !WaitResponse; });
    return Response.contains(s);
}

void TFrmRS::SendVersionQuery(bool reopen)
{
    // Only a reply to this request counts as the head's answer.
    versionPending_ = true;
    versionSent_ = plat::TickCount();
    if (reopen)
        RSSendString(ESC + QStringLiteral("GV") + CRLF);
    else if (RS->Connected())
        RS->SendString(ESC + QStringLiteral("GV") + CRLF);
}

// ---- receiving ------------------------------------------------------------------

void TFrmRS::RSReceiveData(const QByteArray &data)
{
    QString line = RxMemo->CurrentLine();
    for (const char ch : data) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == 8) {
            line.chop(1);
        } else if (b == 10) {
            line += QStringLiteral("[10]");
            RxMemo->FinishLine(line);
            ParseString(line);
            line.clear();
        } else if (b == 13) {
            line += QStringLiteral("[13]");
        } else if (b < 32 || b > 126) {
            line += QLatin1Char('[') + QString::number(b) + QLatin1Char(']');
        } else {
            line += QLatin1Char(ch);
        }
    }
    if (!line.isEmpty())
        RxMemo->SetCurrentLine(line);
    RxMemo->Changed();
}

void TFrmRS::ShowFlap(QChar k)
{
    QString sym = QStringLiteral("x");
    if (k == QLatin1Char('1'))
        sym = QStringLiteral("o");
    else if (k == QLatin1Char('2'))
        sym = QStringLiteral("^");
    else if (k == QLatin1Char('3'))
        sym = QStringLiteral("-");
    SetMainStatus(10, sym);
}

void TFrmRS::ParseString(const QString &s)
{
    Response = s;
    SetStatusText(1, s);
    if (s.contains(QLatin1String("KAVR3PRO"))) {
        // The head's name counts only as the answer to a version request
        // (a stray line, or another device's echo, must not pass for the head).
        if (!versionPending_ || plat::TickCount() - versionSent_ > VersionReplyTime)
            return;
        versionPending_ = false;
        DeviceReady = true;
        SetStatusText(0, QStringLiteral("connected - Device ready"));
        SetMainStatus(8, LangMessage(6));
        ini::KAVR3PRO::COM.Write(IniFile(), Comgrp->ItemIndex());
        return;
    }
    const qsizetype at = s.indexOf(QLatin1String("AGK"));
    if (at >= 0) {
        Klappe = at + 3 < s.size() ? s[at + 3] : QChar();
        FlapQueryBusy = false;
        ShowFlap(Klappe);
        // Flap polls do not fill the log: drop this reply's line.
        QStringList &log = RxMemo->Lines;
        if (log.size() >= 2)
            log.removeAt(log.size() - 2);
        RxMemo->Changed();
    }
}

// ---- LEDs -----------------------------------------------------------------------

QString TFrmRS::GetLEDString(int v, int p)
{
    p = qBound(0, p, 255);
    Light = v == 0 ? QStringLiteral("00000000") : ledText(static_cast<unsigned>(v), static_cast<unsigned>(p));
    return Light;
}

void TFrmRS::SetLED(int v, int p)
{
    GetLEDString(v, p);
    RSSendString(ESC + QStringLiteral("SL") + Light + CRLF);
    RSWaitResponse(QStringLiteral("ASL"), 1000);
}

void TFrmRS::SetLEDString(const QString &s)
{
    Light = s;
    RSSendString(ESC + QStringLiteral("SL") + s + CRLF);
    RSWaitResponse(QStringLiteral("ASL"), 1000);
}

QString TFrmRS::GetLight(int Default, int defpwr)
{
    if (defpwr < 0)
        defpwr = 0;
    unsigned mask = 0;
    const struct {
        QCheckBox *box;
        unsigned bit;
    } bits[] = {{BlueBx, 0x8000}, {GreenBx, 0x4000}, {RedBx, 0x2000}, {IRBx, 0x0800}, {D32Bx, 0x1000},
                {D90aBx, 0x0400}, {D90bBx, 0x0200}, {D90cBx, 0x0100}, {TransBx, 0x0040}};
    for (const auto &b : bits)
        if (b.box->isChecked())
            mask |= b.bit;
    if (mask == 0)
        Light = ledText(static_cast<unsigned>(Default) & 0xFFFF, static_cast<unsigned>(defpwr));
    else if (KavrPwrEdit->value() != 0)
        Light = ledText(mask, static_cast<unsigned>(KavrPwrEdit->value()));
    else
        Light = ledText(mask, static_cast<unsigned>(defpwr));
    return Light;
}

// ---- flap -------------------------------------------------------------------------

QChar TFrmRS::ReadKlappe()
{
    // A query on its way answers with the cached state, unless it has waited
    // longer than a reply can take: then it is lost and a new one goes out.
    if (FlapQueryBusy && plat::TickCount() - flapQuerySent_ < FlapReplyTime)
        return Klappe;
    FlapQueryBusy = true;
    flapQuerySent_ = plat::TickCount();
    RSSendString(ESC + QStringLiteral("GK") + CRLF);
    if (RSWaitResponse(QStringLiteral("AGK"), FlapReplyTime)) {
        const qsizetype at = Response.indexOf(QLatin1String("AGK"));
        if (at + 3 < Response.size())
            Klappe = Response[at + 3];
    }
    ShowFlap(Klappe);
    FlapQueryBusy = false;
    return Klappe;
}

void TFrmRS::CheckKlappe()
{
    if (!DeviceReady)
        return;
    FlapQueryBusy = true;
    flapQuerySent_ = plat::TickCount();
    RSSendString(ESC + QStringLiteral("GK") + CRLF);
}

void TFrmRS::CheckKeyTimerTimer()
{
    if (!RS->Connected() || !FrmPreview || FrmPreview->VideoStatus != 4)
        return;
    FlapQueryBusy = true;
    flapQuerySent_ = plat::TickCount();
    RS->SendString(ESC + QStringLiteral("GK") + CRLF);
}

// ---- CONNECT and AUTO ---------------------------------------------------------------

int TFrmRS::BaudOfItem(const TRadioGroup *g) const
{
    const QString t = g->Items().value(g->ItemIndex());
    if (t == QLatin1String("1Mbit"))
        return 1000000;
    if (t == QLatin1String("1.25Mbit"))
        return 1250000;
    return t.toInt();
}

void TFrmRS::ConnectHead()
{
    RS->Disconnect();
    versionPending_ = false;
    if (Comgrp->ItemIndex() >= 0)
        RS->Port = plat::ComPortPath(Comgrp->ItemIndex(), IniFile());
    if (Baudgrp->ItemIndex() >= 0)
        RS->Settings.BaudRate = BaudOfItem(Baudgrp);
    RS->Settings.DataBits = 8;
    RS->Settings.Parity = plat::SerialParity::None;
    RS->Settings.StopBits = plat::SerialStopBits::One;
    RS->Settings.HwFlow = plat::SerialHandshake::None;
    RS->Connect();
    RS->ToggleRTS(true);
    RS->ToggleDTR(false);
    if (RS->Connected()) {
        SetStatusText(0, QStringLiteral("connected"));
        RSWait(500);
        SendVersionQuery(true);
        // Accepted as the head's answer: the line came and the request was taken as answered.
        if (RSWaitResponse(QStringLiteral("KAVR3PRO"), 500) && !versionPending_) {
            ini::KAVR3PRO::COM.Write(IniFile(), Comgrp->ItemIndex());
            SetStatusText(0, LangMessage(6));
            SetMainStatus(8, LangMessage(6));
            HeadAnswered = true;
        }
        FlapQueryBusy = true;
        flapQuerySent_ = plat::TickCount();
        RS->SendString(ESC + QStringLiteral("GK") + CRLF);
        RSWaitResponse(QStringLiteral("AGK"), 1500);
    } else {
        SetStatusText(0, LangMessage(7));
        SetMainStatus(8, LangMessage(7));
    }
    CheckKeyTimer->start();
}

void TFrmRS::ConnectbtnClick()
{
    if (PageControl1->currentIndex() >= PageControl1->indexOf(MessUhrPage)) {
        ConnectRS2();
        ini::KAVR3PRO::COM_M.Write(IniFile(), ComGrp2->ItemIndex());
        if (RS2->Connected()) {
            SetStatusText(0, QStringLiteral("DI connected"));
            for (int i = 0; i < 6; ++i)
                MessbntClick();
        } else {
            SetStatusText(0, QStringLiteral("DI not connected"));
        }
        CheckKeyTimer->start();
        return;
    }
    ConnectHead();
}

void TFrmRS::AUTOConnectbtnClick()
{
    HeadAnswered = false;
    RxMemo->Clear();
    RSProgressbar->setValue(0);
    RS->Disconnect();
    Baudgrp->SetItemIndex(2); // 56000
    DeviceReady = false;
    SetMainStatus(8, LangMessage(7));

    const int com = ini::KAVR3PRO::COM.Read(IniFile());
    if (com < 0) {
        auto *search = new TFrmSearchDev(this);
        search->show();
        ConnectTimer->start();
        for (int item = 0; item < 8; ++item) {
            RSProgressbar->setValue(plat::RoundInt((item + 1) * 100.0L / 8));
            Response.clear();
            WaitResponse = true;
            Comgrp->SetItemIndex(item);
            ConnectHead();
            plat::ProcessMessages();
            if (RS->Connected() && HeadAnswered)
                break;
        }
        search->close();
        delete search;
        // A port that opened without the head answering is not the head's.
        if (!(RS->Connected() && HeadAnswered)) {
            RS->Disconnect();
            Comgrp->SetItemIndex(-1);
            ShowMessage(QStringLiteral("KAVR³PRO ") + LangMessage(11));
        }
    } else if (com > 254) {
        Comgrp->SetItemIndex(-1);
        for (int i = 0; i < 11; ++i)
            plat::ProcessMessages();
    } else {
        Response.clear();
        WaitResponse = true;
        SelectPortItem(Comgrp, com);
        ConnectHead();
        // Connected means the head answered, not merely that the port opened.
        if (RS->Connected() && HeadAnswered) {
            SetStatusText(0, LangMessage(6));
            SetMainStatus(8, LangMessage(6));
        } else {
            ShowMessage(QStringLiteral("KAVR³PRO ") + LangMessage(7));
            SetStatusText(0, LangMessage(7));
            SetMainStatus(8, LangMessage(7));
        }
    }
    RSProgressbar->setValue(100);
    ConnectTimer->stop();
}
