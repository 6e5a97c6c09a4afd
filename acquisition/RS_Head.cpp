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

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QProgressBar>
#include <QSpinBox>
#include <QCheckBox>
#include <QTimer>

namespace {

// While a wait on a reply pumps events, the operator may close any dialog or
// window: a modal dialog opened inside the wait ends its own loop, which the
// wait needs to go on. Two closes wait until the outermost wait has ended:
// the main window's, which ends the program and switches the LEDs off over
// this very link, and that of a window freed on closing, whose handler may be
// the one waiting. Both are carried out then.
class WaitCloseFilter : public QObject {
public:
    static void Enter(QWidget *programWindow)
    {
        if (depth_++ == 0) {
            instance_ = new WaitCloseFilter(programWindow);
            qApp->installEventFilter(instance_);
        }
    }
    static void Leave()
    {
        if (depth_ == 0 || --depth_ > 0)
            return;
        WaitCloseFilter *f = instance_;
        instance_ = nullptr;
        qApp->removeEventFilter(f);
        for (const QPointer<QWidget> &w : f->deferred_)
            if (w)
                QTimer::singleShot(0, w, [w] { w->close(); });
        delete f;
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Close || !o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        const bool defer = w->isWindow() && ((programWindow_ && w == programWindow_) ||
                                             (w->testAttribute(Qt::WA_DeleteOnClose) && !w->isModal()));
        if (!defer)
            return false;
        e->ignore();
        if (!deferred_.contains(w))
            deferred_.append(w);
        return true;
    }

private:
    explicit WaitCloseFilter(QWidget *programWindow) : programWindow_(programWindow) {}

    static inline int depth_ = 0;
    static inline WaitCloseFilter *instance_ = nullptr;
    QPointer<QWidget> programWindow_;
    QList<QPointer<QWidget>> deferred_;
};

} // namespace

// ---- sending and waiting ------------------------------------------------------

void TFrmRS::RSSendString(const QString &s) { Head.SendCommand(s); }

bool TFrmRS::WaitUntil(int TimeOut, const std::function<bool()> &done)
{
    if (TimeOut < 0)
        return done();
    WaitCloseFilter::Enter(ProgramWindow);
    struct Leave {
        ~Leave() { WaitCloseFilter::Leave(); }
    } leave;
    return plat::WaitUntil(done, TimeOut);
}

void TFrmRS::RSWait(int TimeOut) { Head.Pause(TimeOut); }

bool TFrmRS::RSWaitResponse(const QString &s, int TimeOut) { return Head.WaitReply(s, TimeOut); }

// ---- receiving ------------------------------------------------------------------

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

// ---- LEDs -----------------------------------------------------------------------

namespace {

// A new light on the sample: a capture waits for a frame exposed under it.
void LightChanged(const QString &before, const QString &after)
{
    if (before != after && FrmPreview)
        FrmPreview->SettingsChanged();
}

} // namespace

void TFrmRS::SetLED(int v, int p)
{
    const QString before = Light;
    Head.SetLED(v, p);
    LightChanged(before, Light);
}

void TFrmRS::SetLEDString(const QString &s)
{
    const QString before = Light;
    Head.SetLEDString(s);
    LightChanged(before, Light);
}

QString TFrmRS::GetLight(int Default, int defpwr)
{
    unsigned mask = 0;
    const struct {
        QCheckBox *box;
        unsigned bit;
    } bits[] = {{BlueBx, 0x8000}, {GreenBx, 0x4000}, {RedBx, 0x2000}, {IRBx, 0x0800}, {D32Bx, 0x1000},
                {D90aBx, 0x0400}, {D90bBx, 0x0200}, {D90cBx, 0x0100}, {TransBx, 0x0040}};
    for (const auto &b : bits)
        if (b.box->isChecked())
            mask |= b.bit;
    Light = HeadProtocol::CheckBoxLight(mask, KavrPwrEdit->value(), Default, defpwr);
    return Light;
}

// ---- flap -------------------------------------------------------------------------

QChar TFrmRS::ReadKlappe() { return Head.ReadKlappe(); }

void TFrmRS::CheckKlappe() { Head.CheckKlappe(); }

void TFrmRS::CheckKeyTimerTimer()
{
    if (!RS->Connected() || !FrmPreview || FrmPreview->VideoStatus != 4)
        return;
    Head.PollFlap();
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
    const QString path = Comgrp->ItemIndex() >= 0 ? plat::ComPortPath(Comgrp->ItemIndex(), IniFile()) : QString();
    const int baud = Baudgrp->ItemIndex() >= 0 ? BaudOfItem(Baudgrp) : 0;
    if (Head.OpenLine(path, baud)) {
        SetStatusText(0, QStringLiteral("connected"));
        RSWait(500);
        Head.SendVersionQuery(true);
        // Accepted as the head's answer: the line came and the request was taken as answered.
        if (RSWaitResponse(QStringLiteral("KAVR3PRO"), 500) && !Head.VersionPending()) {
            ini::KAVR3PRO::COM.Write(IniFile(), Comgrp->ItemIndex());
            SetStatusText(0, LangMessage(6));
            SetMainStatus(8, LangMessage(6));
            HeadAnswered = true;
        }
        Head.PollFlap(true);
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
    Head.Log.Clear();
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
