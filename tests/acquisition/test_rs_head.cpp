// The head controller link of the interface window.
#include "RSFixture.h"


#include <QCheckBox>
#include <QDialog>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QSpinBox>
#include <QTableWidget>

using plat::FakeSerialPort;

namespace {

// The head port on an in-process fake, for byte-exact checks.
std::shared_ptr<FakeSerialPort> fakeHead()
{
    auto fake = FakeSerialPort::Create(QStringLiteral("fake:head"));
    FrmRS->RS->Port = QStringLiteral("fake:head");
    return fake;
}

} // namespace

TEST_F(RSFixture, DirectCommandLightFromTheCheckBoxes)
{
    const struct {
        std::vector<QCheckBox *> boxes;
        int edit, def, defpwr;
        const char *light;
    } cases[] = {
        {{}, 0, 0x10040, 7, "00400007"},
        {{}, 5, 0x0100, -3, "01000000"},
        {{FrmRS->BlueBx, FrmRS->D90aBx, FrmRS->D90bBx, FrmRS->D90cBx}, 1023, 0, 9, "870003FF"},
        {{FrmRS->TransBx, FrmRS->IRBx, FrmRS->D32Bx}, 0, 0, 0x20, "18400020"},
        {{FrmRS->GreenBx, FrmRS->RedBx}, 0, 0x8000, -1, "60000000"},
    };
    for (const auto &c : cases) {
        for (QCheckBox *b : FrmRS->IlluminationGrp->findChildren<QCheckBox *>())
            b->setChecked(false);
        for (QCheckBox *b : c.boxes)
            b->setChecked(true);
        FrmRS->KavrPwrEdit->setValue(c.edit);
        EXPECT_EQ(FrmRS->GetLight(c.def, c.defpwr), QString::fromLatin1(c.light));
        EXPECT_EQ(FrmRS->Light, QString::fromLatin1(c.light));
    }
}

TEST_F(RSFixture, ReceivedBytesBuildLogLinesAndFlapReplies)
{
    auto fake = fakeHead();
    ASSERT_TRUE(FrmRS->RS->Connect());
    auto feed = [&](const QByteArray &b) {
        fake->Receive(b);
        plat::ProcessMessages();
    };
    feed(QByteArray("AB\bC\r\n"));
    EXPECT_EQ(FrmRS->RxMemo->Lines(), QStringList({QStringLiteral("AC[13][10]"), QString()}));
    EXPECT_EQ(FrmRS->Response, QStringLiteral("AC[13][10]"));
    EXPECT_EQ(FrmRS->StatusText(1), QStringLiteral("AC[13][10]"));
    feed(QByteArray("x\x01\xff"));
    EXPECT_EQ(FrmRS->RxMemo->Lines().last(), QStringLiteral("x[1][255]"));
    feed(QByteArray("\n"));

    const struct {
        const char *reply;
        char flap;
        const char *symbol;
    } flaps[] = {{"AGK2\r\n", '2', "^"}, {"AGK1\r\n", '1', "o"}, {"AGK3\r\n", '3', "-"}};
    for (const auto &f : flaps) {
        FlapQueryBusy = true;
        const QStringList before = FrmRS->RxMemo->Lines();
        feed(QByteArray(f.reply));
        EXPECT_EQ(FrmRS->Klappe, QLatin1Char(f.flap)) << f.reply;
        EXPECT_EQ(FrmMain->StatusPanel(10), QString::fromLatin1(f.symbol));
        EXPECT_FALSE(FlapQueryBusy);
        EXPECT_EQ(FrmRS->RxMemo->Lines(), before); // flap replies leave no line in the log
    }
    // A flap state outside 1-3 is no reply: the flap stays, the log notes the line.
    FlapQueryBusy = true;
    feed(QByteArray("AGK7\r\n"));
    EXPECT_EQ(FrmRS->Klappe, QLatin1Char('3'));
    EXPECT_EQ(FrmMain->StatusPanel(10), QStringLiteral("-"));
    EXPECT_TRUE(FlapQueryBusy);
    EXPECT_EQ(FrmRS->RxMemo->Lines().mid(FrmRS->RxMemo->Lines().size() - 3),
              QStringList({QStringLiteral("AGK7[13][10]"), HeadProtocol::MalformedNote(), QString()}));
    FlapQueryBusy = false;

    // The window's log shows the log's lines.
    EXPECT_EQ(FrmRS->RxMemo->toPlainText(), FrmRS->RxMemo->Lines().join(QLatin1Char('\n')));
    FakeSerialPort::Remove(QStringLiteral("fake:head"));
}

TEST_F(RSFixture, ConnectToTheSimulatorMakesTheDeviceReady)
{
    setIni("KAVR3PRO", "COM", QStringLiteral("-1"));
    connectHead();
    EXPECT_TRUE(FrmRS->RS->Connected());
    EXPECT_TRUE(FrmRS->DeviceReady);
    EXPECT_TRUE(HeadAnswered);
    EXPECT_EQ(iniInt("KAVR3PRO", "COM"), HeadItem);
    EXPECT_EQ(FrmMain->StatusPanel(8), QStringLiteral("connected"));
    EXPECT_EQ(FrmRS->StatusText(0), QStringLiteral("connected"));
    EXPECT_EQ(FrmRS->Klappe, QLatin1Char('1'));
    EXPECT_EQ(FrmMain->StatusPanel(10), QStringLiteral("o"));
    EXPECT_TRUE(FrmRS->CheckKeyTimer->isActive());
    EXPECT_EQ(headSim->Commands, QStringList({QStringLiteral("GV"), QStringLiteral("GK")}));

    // Over the open link: LEDs and flap.
    FrmRS->SetLED(0x700, 300);
    EXPECT_EQ(head.LedString(), QStringLiteral("070000FF"));
    head.SetFlap('2');
    EXPECT_EQ(FrmRS->ReadKlappe(), QLatin1Char('2'));
    EXPECT_EQ(FrmMain->StatusPanel(10), QStringLiteral("^"));
    EXPECT_FALSE(FlapQueryBusy);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(RSFixture, AutoSearchesThePortsWhenNoneIsStored)
{
    setIni("KAVR3PRO", "COM", QStringLiteral("-1"));
    FrmRS->AUTOConnectbtnClick();
    EXPECT_TRUE(FrmRS->RS->Connected());
    EXPECT_TRUE(FrmRS->DeviceReady);
    EXPECT_EQ(FrmRS->Comgrp->ItemIndex(), HeadItem);
    EXPECT_EQ(iniInt("KAVR3PRO", "COM"), HeadItem);
    EXPECT_EQ(FrmRS->Baudgrp->Items().value(FrmRS->Baudgrp->ItemIndex()), QStringLiteral("56000"));
    EXPECT_EQ(FrmRS->RSProgressbar->value(), 100);
    EXPECT_FALSE(FrmRS->ConnectTimer->isActive());
    EXPECT_EQ(FrmMain->StatusPanel(8), QStringLiteral("connected"));
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(RSFixture, AutoWithAStoredPortOrNoHead)
{
    setIni("KAVR3PRO", "COM", QString::number(HeadItem));
    FrmRS->AUTOConnectbtnClick();
    EXPECT_TRUE(FrmRS->DeviceReady);
    EXPECT_EQ(FrmRS->StatusText(0), QStringLiteral("connected"));
    EXPECT_TRUE(dialogs.shown().empty());

    // Above 254: no head configured; nothing is opened, no port chosen.
    headSim->Commands.clear();
    setIni("KAVR3PRO", "COM", QStringLiteral("255"));
    FrmRS->AUTOConnectbtnClick();
    EXPECT_FALSE(FrmRS->RS->Connected());
    EXPECT_FALSE(FrmRS->DeviceReady);
    EXPECT_EQ(FrmRS->Comgrp->ItemIndex(), -1);
    EXPECT_TRUE(headSim->Commands.isEmpty());
    EXPECT_EQ(FrmMain->StatusPanel(8), QStringLiteral("not connected"));
    EXPECT_TRUE(dialogs.shown().empty());

    // A stored port that does not open.
    setIni("KAVR3PRO", "COM", QStringLiteral("1"));
    FrmRS->AUTOConnectbtnClick();
    EXPECT_FALSE(FrmRS->DeviceReady);
    EXPECT_EQ(dialogs.messages(), std::vector<QString>({QStringLiteral("KAVR³PRO not connected")}));
}

// The head's name counts only as the answer to a version request, and AUTO
// says "connected" only after that answer.
TEST_F(RSFixture, OnlyAVersionReplyMakesTheHeadReady)
{
    headSim->ReplyMode = HeadSimulator::Mode::Silent;
    setIni("KAVR3PRO", "COM", QString::number(HeadItem));
    FrmRS->AUTOConnectbtnClick();
    EXPECT_FALSE(FrmRS->DeviceReady);
    EXPECT_EQ(FrmMain->StatusPanel(8), QStringLiteral("not connected"));
    EXPECT_EQ(FrmRS->StatusText(0), QStringLiteral("not connected"));
    EXPECT_EQ(dialogs.messages(), std::vector<QString>({QStringLiteral("KAVR³PRO not connected")}));

    // A stray line with the head's name, long after any version request.
    setIni("KAVR3PRO", "COM", QStringLiteral("-1"));
    connectHead();
    clock.Advance(10000);
    headSim->Send("KAVR3PRO echo\r\n");
    plat::WaitUntil([&] { return FrmRS->Response.contains(QLatin1String("echo")); }, 1000);
    EXPECT_EQ(FrmRS->Response, QStringLiteral("KAVR3PRO echo[13][10]"));
    EXPECT_FALSE(FrmRS->DeviceReady);
    EXPECT_EQ(iniInt("KAVR3PRO", "COM"), -1);

    // The same line as the answer to "GetID" counts.
    FrmRS->GetIDbtn->click();
    plat::WaitUntil([&] { return headSim->Commands.size() && headSim->Commands.last() == QLatin1String("GV"); }, 1000);
    headSim->Send("KAVR3PRO echo\r\n");
    plat::WaitUntil([&] { return FrmRS->DeviceReady; }, 1000);
    EXPECT_TRUE(FrmRS->DeviceReady);
    EXPECT_EQ(iniInt("KAVR3PRO", "COM"), HeadItem);
}

TEST_F(RSFixture, ASilentHeadEndsEveryWaitAtItsTimeOut)
{
    connectHead();
    ASSERT_TRUE(FrmRS->DeviceReady);
    headSim->ReplyMode = HeadSimulator::Mode::Silent;

    uint32_t t0 = clock.Peek();
    FrmRS->SetLED(0x0040, 10);
    EXPECT_GE(clock.Peek() - t0, 1000u);
    EXPECT_LT(clock.Peek() - t0, 1200u);

    t0 = clock.Peek();
    EXPECT_FALSE(FrmRS->RSWaitResponse(QStringLiteral("ASL"), 700));
    EXPECT_GE(clock.Peek() - t0, 700u);
    t0 = clock.Peek();
    FrmRS->RSWait(-5);
    EXPECT_LT(clock.Peek() - t0, 5u);

    // The flap keeps its last state; a lost query does not block it for ever.
    EXPECT_EQ(FrmRS->ReadKlappe(), QLatin1Char('1'));
    const int before = headSim->Commands.size();
    FrmRS->CheckKlappe();
    EXPECT_TRUE(FlapQueryBusy);
    ASSERT_TRUE(plat::WaitUntil([&] { return headSim->Commands.size() > before; }, 500));
    const int sent = headSim->Commands.size();
    EXPECT_EQ(FrmRS->ReadKlappe(), QLatin1Char('1'));
    plat::ProcessMessages();
    EXPECT_EQ(headSim->Commands.size(), sent); // answered from the cache, nothing sent
    clock.Advance(1000);
    head.SetFlap('3');
    headSim->ReplyMode = HeadSimulator::Mode::Normal;
    EXPECT_EQ(FrmRS->ReadKlappe(), QLatin1Char('3'));
    EXPECT_FALSE(FlapQueryBusy);
    EXPECT_TRUE(dialogs.shown().empty());
}

// A live frame shown while an LED command waits asks for the flap: the
// command still takes its reply at once, and the flap answers from its last
// state without a query on the line.
TEST_F(RSFixture, AFlapQueryDuringAnLedWaitLeavesTheCommandItsReply)
{
    connectHead();
    ASSERT_TRUE(FrmRS->DeviceReady);
    head.SetFlap('2');
    ASSERT_EQ(FrmRS->ReadKlappe(), QLatin1Char('2'));
    head.SetFlap('3');
    headSim->ReplyDelayMs = 100; // the frame comes before the LED reply
    bool asked = false;
    QChar during;
    int sentAfterLed = -1;
    clock.OnIdle.push_back([&] {
        if (asked || headSim->Commands.isEmpty() || !headSim->Commands.last().startsWith(QLatin1String("SL")))
            return;
        asked = true;
        sentAfterLed = headSim->Commands.size();
        during = FrmRS->ReadKlappe();
    });
    const uint32_t t0 = clock.Peek();
    FrmRS->SetLED(0x0040, 10);
    ASSERT_TRUE(asked);
    EXPECT_LT(clock.Peek() - t0, 500u);
    EXPECT_EQ(during, QLatin1Char('2'));
    EXPECT_EQ(headSim->Commands.size(), sentAfterLed);
    EXPECT_TRUE(FrmRS->Response.contains(QLatin1String("ASL")));
    // Afterwards the next query reads the new state.
    clock.OnIdle.pop_back();
    EXPECT_EQ(FrmRS->ReadKlappe(), QLatin1Char('3'));
}

// A wait on the head never keeps a window from closing. While a flap reply
// is pending, a dialog opened meanwhile closes by its Cancel and another
// window by its close button; only the main window's close, which ends the
// program and switches the LEDs off over this link, waits for the reply and
// is carried out after it, as is the freeing of a window freed on closing
// (its code may still be on the stack below the wait).
TEST_F(RSFixture, WindowsCloseWhileAReplyIsPending)
{
    connectHead();
    ASSERT_TRUE(FrmRS->DeviceReady);
    FrmRS->ProgramWindow = FrmMain;
    FrmMain->show();
    QWidget other;
    other.show();
    auto *freed = new QWidget;
    freed->setAttribute(Qt::WA_DeleteOnClose);
    freed->show();
    const QPointer<QWidget> freedGuard = freed;
    headSim->ReplyDelayMs = 300;
    bool dialogClosed = false, otherClosed = false, mainWaited = false, freedWaited = false, ran = false;
    QTimer::singleShot(0, [&] {
        QDialog dialog;
        QTimer::singleShot(0, &dialog, [&] {
            ran = true;
            dialog.reject(); // Cancel, Escape
            dialogClosed = !dialog.isVisible();
            if (!dialogClosed)
                dialog.hide(); // so that a failing test ends
            otherClosed = other.close();
            freed->close();
            freedWaited = freed->isVisible();
            FrmMain->close();
            mainWaited = FrmMain->isVisible();
        });
        dialog.exec();
    });
    const uint32_t t0 = clock.Peek();
    FrmRS->ReadKlappe();
    EXPECT_GE(clock.Peek() - t0, 300u); // it did wait for the reply
    ASSERT_TRUE(ran);
    EXPECT_TRUE(dialogClosed);
    EXPECT_TRUE(otherClosed);
    EXPECT_FALSE(other.isVisible());
    EXPECT_TRUE(mainWaited);
    EXPECT_TRUE(freedWaited);
    plat::ProcessMessages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(FrmMain->isVisible());
    EXPECT_TRUE(freedGuard.isNull());
}

TEST_F(RSFixture, EepromReadFillsAndDecodesTheTable)
{
    FrmRS->Comgrp->SetItemIndex(HeadItem);
    FrmRS->EEREADClick();
    EXPECT_FALSE(FrmRS->RS->Connected());
    const struct {
        int word;
        const char *raw, *shown;
    } rows[] = {{1, "0101", "01.01"},     {3, "04D2", "1234"}, {4, "0003", "3"},
                {5, "3035", "05.03.2024 14:30:15"}, {6, "778F", ""},  {7, "005F", "9.5"},
                {10, "0389", "90.5"},     {12, "38A4", "14500"}, {16, "FFFF", "-1"}, {61, "2710", "10000"}};
    for (const auto &r : rows) {
        EXPECT_EQ(FrmRS->EETable->item(r.word + 1, 2)->text(), QString::fromLatin1(r.raw)) << r.word;
        EXPECT_EQ(FrmRS->EETable->item(r.word + 1, 3)->text(), QString::fromLatin1(r.shown)) << r.word;
    }
    EXPECT_EQ(FrmRS->EETable->item(3, 1)->text(), QString()); // word 2 has no key and is not read
    EXPECT_EQ(iniInt("KAVR3", "SERIAL"), 1234);                // unchanged: the table writes no key
}

// With no head answering, the table keeps its defaults: the default date
// "-1" reads as no date instead of raising a conversion error.
TEST_F(RSFixture, EepromReadWithoutAHeadShowsNoDate)
{
    headSim->ReplyMode = HeadSimulator::Mode::Silent;
    FrmRS->Comgrp->SetItemIndex(HeadItem);
    const uint32_t t0 = clock.Peek();
    EXPECT_NO_THROW(FrmRS->EEREADClick());
    EXPECT_GE(clock.Peek() - t0, 5000u);
    EXPECT_EQ(FrmRS->EETable->item(6, 2)->text(), QStringLiteral("-1"));
    EXPECT_EQ(FrmRS->EETable->item(6, 3)->text(), QString());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(RSFixture, TextsComeFromTheLanguageFile)
{
    FrmRS->SetLanguage();
    EXPECT_EQ(FrmRS->windowTitle(), QStringLiteral("Interface Control"));
    EXPECT_EQ(FrmRS->AUTOConnectbtn->text(), QStringLiteral("AUTO"));
    EXPECT_EQ(FrmRS->Exitbtn->text(), QStringLiteral("EXIT"));
    EXPECT_EQ(FrmRS->PageControl1->tabText(0), QStringLiteral("KAVR³PRO Interface"));
    EXPECT_EQ(FrmRS->PageControl1->tabText(FrmRS->PageControl1->indexOf(FrmRS->MessUhrPage)),
              QStringLiteral("Dial Gauge Interface"));
    EXPECT_EQ(FrmMain->StatusPanel(8), QStringLiteral("not connected"));
    EXPECT_EQ(FrmRS->EETable->item(0, 0)->text(), QStringLiteral("EEPROM"));
    EXPECT_EQ(FrmRS->Comgrp->ItemIndex(), 1);
}
