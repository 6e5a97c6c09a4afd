// The dial gauge link of the interface window.
#include "RSFixture.h"

#include <QSpinBox>

using plat::FakeSerialPort;

TEST_F(RSFixture, GaugeReadingsInTheReliefUnit)
{
    // Each case resets the gauge reading, the relief unit and the mm flag, so no case depends on
    // the one before it.
    FrmRS->ComGrp2->SetItemIndex(GaugeItem);
    const struct {
        const char *reading;
        int runits;
        bool valid;
        double mahr;
        bool mm;
        const char *text;
        double v;
    } cases[] = {
        {"+0.12345", 0, true, 0.12345, false, "3.136", 3.136},
        {"+0.12345", 1, true, 0.12345, false, "0.12345", 0.12345},
        {"+001.250", 1, true, 1.25, true, "0.04921", 0.04921},
        {"+001.250", 0, true, 1.25, true, "1.250", 1.25},
        {"-00.1250", 0, true, -0.125, false, "-3.175", -3.175},
        {"+012.50", 0, true, 12.5, true, "12.500", 12.5},
        {"+01.250", 0, false, 0, true, "", 0},
        {"+0x12345", 0, false, 0, true, "", 0},
    };
    // Worked examples: with RUnits 0, the inch reading 0.12345 becomes 0.12345 × 25.4 = 3.1356,
    // shown as "3.136". With RUnits 1, the mm reading 1.25 becomes 1.25 / 25.4 = 0.04921.
    // Five-decimal readings clear Mahrmm and three-decimal readings set it.
    for (const auto &c : cases) {
        gaugeSim->Reading = QString::fromLatin1(c.reading);
        FrmMain->RUnits = c.runits;
        FrmRS->Mahrmm = true;
        // v starts at 99, so a result of 0 for a rejected reading shows that GetMessuhr wrote it.
        double v = 99;
        const QString text = FrmRS->GetMessuhr(v, false);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.reading;
        EXPECT_DOUBLE_EQ(v, c.v) << c.reading;
        // Response2 keeps the raw reply with its carriage return shown as [13], even when the
        // reading is rejected.
        EXPECT_EQ(FrmRS->Response2, QString::fromLatin1(c.reading) + QStringLiteral("[13]"));
        EXPECT_DOUBLE_EQ(FrmRS->MahrVal, c.mahr) << c.reading;
        EXPECT_EQ(FrmRS->Mahrmm, c.mm) << c.reading;
    }
    // After reading, the gauge link stays open at 4800 baud with 7 data bits, even parity and two
    // stop bits.
    EXPECT_TRUE(FrmRS->RS2->Connected());
    EXPECT_EQ(FrmRS->RS2->Settings.DataBits, 7);
    EXPECT_EQ(FrmRS->RS2->Settings.Parity, plat::SerialParity::Even);
    EXPECT_EQ(FrmRS->RS2->Settings.StopBits, plat::SerialStopBits::Two);
    EXPECT_EQ(FrmRS->RS2->Settings.BaudRate, 4800);
}

TEST_F(RSFixture, NoGaugeGivesNoValue)
{
    FrmRS->ComGrp2->SetItemIndex(GaugeItem);
    gaugeSim->ReplyMode = GaugeSimulator::Mode::Silent;
    double v = 5;
    const uint32_t t0 = clock.Peek();
    EXPECT_EQ(FrmRS->GetMessuhr(v, true), QString());
    EXPECT_EQ(v, 0);
    // The upper bound keeps a silent gauge from stalling the caller much beyond its waits.
    EXPECT_GE(clock.Peek() - t0, 1000u + 100 + 100); // settle, trigger and the reply wait
    EXPECT_LT(clock.Peek() - t0, 1700u);

    gaugeSim->ReplyMode = GaugeSimulator::Mode::Garbage;
    EXPECT_EQ(FrmRS->GetMessuhr(v, false), QString());
    EXPECT_EQ(v, 0);

    FrmRS->ComGrp2->SetItemIndex(GaugeItem + 1); // leads nowhere
    EXPECT_EQ(FrmRS->GetMessuhr(v, true), QString());
    // An item with no port opens nothing and shows no dialog.
    EXPECT_FALSE(FrmRS->RS2->Connected());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(RSFixture, TriggerDropsDtrForTheTriggerTime)
{
    auto fake = FakeSerialPort::Create(QStringLiteral("fake:gauge"));
    // The override maps item 6 to the fake port, so every flush and DTR change is recorded with
    // its tick.
    plat::SetComPortOverride(6, QStringLiteral("fake:gauge"));
    FrmRS->ComGrp2->SetItemIndex(6);
    FrmRS->TriggerEdit->setValue(150);
    FrmRS->ConnectRS2();
    ASSERT_TRUE(fake->IsOpen());
    EXPECT_TRUE(fake->Dtr());
    // The events from connecting are cleared, so only the trigger's own events are counted.
    fake->Events.clear();

    FrmRS->MessbntClick();
    using E = FakeSerialPort::Event;
    ASSERT_EQ(fake->Events.size(), 4u);
    EXPECT_EQ(fake->Events[0].kind, E::FlushIn);
    EXPECT_EQ(fake->Events[1].kind, E::FlushOut);
    EXPECT_EQ(fake->Events[2].kind, E::Dtr);
    EXPECT_FALSE(fake->Events[2].on);
    EXPECT_EQ(fake->Events[3].kind, E::Dtr);
    EXPECT_TRUE(fake->Events[3].on);
    // The line settles for at least 100 ms between the flush and the trigger.
    EXPECT_GE(fake->Events[2].tick - fake->Events[1].tick, 100);
    const qint64 low = fake->Events[3].tick - fake->Events[2].tick;
    // DTR stays low for the 150 ms set in TriggerEdit, with at most 20 ms of slack.
    EXPECT_GE(low, 150);
    EXPECT_LT(low, 170);

    // CONNECT on the gauge page stores the port and triggers six times.
    fake->Events.clear();
    FrmRS->PageControl1->setCurrentWidget(FrmRS->MessUhrPage);
    FrmRS->ConnectbtnClick();
    EXPECT_EQ(iniInt("KAVR3PRO", "COM_M"), 6);
    EXPECT_EQ(FrmRS->StatusText(0), QStringLiteral("DI connected"));
    int pulses = 0;
    for (const auto &e : fake->Events)
        pulses += e.kind == E::Dtr && !e.on;
    EXPECT_EQ(pulses, 6);
    FakeSerialPort::Remove(QStringLiteral("fake:gauge"));
}

TEST_F(RSFixture, TriggerTimeIsStored)
{
    // With onstart cleared, changing the edit writes M_DELAY at once.
    FrmMain->onstart = false;
    FrmRS->TriggerEdit->setValue(250);
    EXPECT_EQ(iniInt("KAVR3PRO", "M_DELAY"), 250);
}
