// Head-controller replies and dial-gauge lines through the in-process fake
// serial port: whatever the head answers to CONNECT, the flap query, an LED
// command or the EEPROM read, and whatever lines the gauge sends on its
// trigger, the interface window takes them without an error escaping and
// without touching memory it does not own. Waits run on a fake clock.
//
// Input: one byte choosing the operation, then the replies, separated by the
// byte 0xFE. The head answers each command it receives with the next reply;
// the gauge sends all of its replies when its trigger line goes up again.
#include "FuzzSupport.h"

#include "IniLayout.h"
#include "Language.h"
#include "Pump.h"
#include "RS.h"
#include "Serial.h"
#include "SysUtils.h"
#include "main.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QTimer>
#include <QFile>
#include <QRegularExpression>

#include <deque>
#include <memory>

namespace {

const QString HeadPort = QStringLiteral("fake:head");
const QString GaugePort = QStringLiteral("fake:gauge");
constexpr int HeadItem = 3;
constexpr int GaugeItem = 5;

std::deque<QByteArray> headReplies;
QByteArray gaugeLines;

// The fake clock moves on whenever nothing is pending; then the gauge, once
// its trigger has dropped and risen again, sends its lines.
class GaugeClock : public plat::FakeClock {
public:
    // Idle passes move on 100 ms: replies still come first (time moves only
    // when no event is pending), and a run's waits take a tenth of the passes.
    GaugeClock() : plat::FakeClock(1000000, 1, 100) {}
    std::shared_ptr<plat::FakeSerialPort> gauge;
    bool armed = false;
    void Idle(uint32_t maxMs) override
    {
        plat::FakeClock::Idle(maxMs);
        if (!gauge->Dtr())
            armed = true;
        else if (armed && !gaugeLines.isEmpty()) {
            armed = false;
            gauge->Receive(gaugeLines);
            gaugeLines.clear();
        }
    }
};

struct World {
    GaugeClock clock;
    std::unique_ptr<plat::ScopedClock> scoped;
    std::shared_ptr<plat::FakeSerialPort> head, gauge;
};

World &world()
{
    static World *w = [] {
        auto *w = new World;
        w->scoped = std::make_unique<plat::ScopedClock>(w->clock);
        const QString dir = fuzz::ScratchDir();
        QFile ini(QStringLiteral(KAVR_DATA_DIR "/KAVR3PRO.ini"));
        QFile lang(QStringLiteral(KAVR_DATA_DIR "/LANGUAGE/English.txt"));
        if (!ini.open(QIODevice::ReadOnly) || !lang.open(QIODevice::ReadOnly))
            fuzz::Fail("the data folder is missing", QStringLiteral(KAVR_DATA_DIR));
        fuzz::WriteScratch(QStringLiteral("KAVR3PRO.ini"), ini.readAll());
        fuzz::WriteScratch(QStringLiteral("LANGUAGE/English.txt"), lang.readAll());
        plat::SetLanguageBaseDir(dir);
        LoadLanguage(QStringLiteral("English"));
        FrmMain = new TFrmMain;
        FrmMain->HomeDir = dir;
        FrmMain->cf_inifile = dir + QStringLiteral("/KAVR3PRO.ini");
        w->head = plat::FakeSerialPort::Create(HeadPort);
        w->gauge = plat::FakeSerialPort::Create(GaugePort);
        w->clock.gauge = w->gauge;
        plat::ClearComPortOverrides();
        for (int i = 0; i < 8; ++i)
            plat::SetComPortOverride(i, dir + QStringLiteral("/noport") + QString::number(i));
        plat::SetComPortOverride(HeadItem, HeadPort);
        plat::SetComPortOverride(GaugeItem, GaugePort);
        w->head->OnWrite = [h = w->head.get()](const QByteArray &) {
            if (headReplies.empty())
                return; // the head stays silent
            const QByteArray reply = headReplies.front();
            headReplies.pop_front();
            h->Receive(reply);
        };
        return w;
    }();
    return *w;
}

void run(uint8_t op)
{
    switch (op % 6) {
    case 0:
        FrmRS->ConnectbtnClick();
        break;
    case 1:
        FrmRS->ConnectbtnClick();
        FrmRS->ReadKlappe();
        FrmRS->SetLED(op >> 3, 128);
        FrmRS->RSWaitResponse(QStringLiteral("ASL"), 1000);
        break;
    case 2:
        FrmRS->EEREADClick();
        break;
    case 3:
        FrmRS->AUTOConnectbtnClick();
        break;
    case 4: {
        double v = 0;
        FrmMain->RUnits = op >> 7;
        const QString text = FrmRS->GetMessuhr(v, true);
        // A reading is a plain number with the unit's decimals, never a
        // garbled line passed on.
        static const QRegularExpression reading(QStringLiteral("^-?[0-9]+\\.[0-9]{3}([0-9]{2})?$"));
        if (!text.isEmpty() && !reading.match(text).hasMatch())
            fuzz::Fail("the gauge reading is no number", text);
        break;
    }
    default:
        // Bytes that nobody asked for, on both lines at once.
        FrmRS->ConnectRS2();
        FrmRS->RS->Port = HeadPort;
        FrmRS->RS->Connect();
        for (const QByteArray &r : headReplies)
            world().head->Receive(r);
        world().gauge->Receive(gaugeLines);
        headReplies.clear();
        gaugeLines.clear();
        plat::ProcessMessages();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureApp();
    World &w = world();
    if (size < 1)
        return 0;
    const uint8_t op = data[0];
    headReplies.clear();
    gaugeLines.clear();
    const QList<QByteArray> parts = fuzz::Bytes(data + 1, size - 1).split('\xFE');
    for (const QByteArray &p : parts) {
        headReplies.push_back(p);
        gaugeLines += p;
    }
    w.clock.armed = false;
    ini::KAVR3PRO::COM.Write(FrmMain->cf_inifile, op & 8 ? -1 : HeadItem);

    // One window for every run (building it costs more than a run), put back
    // to its state after start-up, so one input hardly depends on the last.
    if (!FrmRS)
        FrmRS = new TFrmRS;
    FrmRS->CheckKeyTimer->stop();
    FrmRS->ConnectTimer->stop();
    FrmRS->RS->Disconnect();
    FrmRS->RS2->Disconnect();
    FrmRS->Head.Log.Clear();
    FrmRS->Gauge.Log.Clear();
    FrmRS->Response.clear();
    FrmRS->Response2.clear();
    FrmRS->WaitResponse = false;
    FrmRS->DeviceReady = false;
    FrmRS->Klappe = QLatin1Char('a');
    FrmRS->PageControl1->setCurrentIndex(0);
    FlapQueryBusy = false;
    HeadAnswered = false;
    FrmRS->Comgrp->SetItemIndex(HeadItem);
    FrmRS->ComGrp2->SetItemIndex(GaugeItem);
    if (op % 6 == 4 || op & 16)
        FrmRS->PageControl1->setCurrentIndex(FrmRS->PageControl1->indexOf(FrmRS->MessUhrPage));
    try {
        run(op);
    } catch (const Exception &e) {
        fuzz::Fail("an error escaped the interface window", e.Message());
    }
    return 0;
}
