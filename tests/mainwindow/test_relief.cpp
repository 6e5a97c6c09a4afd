// The relief gauge page on the built-in dial gauge: zero, thickness and relief
// readings, the press rule, the two lists and the unit switch.
#include "MainWindowFixture.h"

#include "Controls.h"
#include "Pump.h"
#include "Runtime.h"
#include "SampleStage.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// Every test starts in mm on the SELVO page with a zero of 0.000 already read, so a thickness
// reading equals the gauge value and the Thickness button can be used from the first press.
class Relief : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        FrmMain->Units = 0; // mm
        showPage();
        // A zero read on the base: a thickness is read against it.
        selvoMeasure(FrmMain->ZeroMessuhrbtn, 0.0);
    }
    // ImgPageControlChange is called after SetActivePage so the page's change handling runs as it
    // does on a tab switch.
    void showPage()
    {
        FrmMain->SetActivePage(FrmMain->Selvotab);
        FrmMain->ImgPageControlChange(nullptr);
    }
    QString text(QLabel *l) const { return l->text(); }
    // Colour is read from the label's style sheet: a negative or missing value is styled red, a
    // valid one black.
    static bool red(QLabel *l) { return l->styleSheet().contains(QStringLiteral("red")); }
    static bool black(QLabel *l) { return l->styleSheet().contains(QStringLiteral("black")); }
};

TEST_F(Relief, ZeroThicknessReliefThroughF2F4F6)
{
    TFrmMain &m = *FrmMain;
    // Each F key toggles its state: the first press starts the timer-driven reading (SelvoMesstype
    // 1, 2 or 3), and the second press stops it and keeps the last value.
    m.Preview1->trigger(); // F2: zero
    EXPECT_EQ(m.SelvoMesstype, 1);
    EXPECT_TRUE(m.SelvoTimer->isActive());
    selvoTick(0.020);
    EXPECT_EQ(text(m.ZeroSelvo), QStringLiteral("0.020"));
    m.Preview1->trigger();
    EXPECT_EQ(m.SelvoMesstype, 0);
    // The stop keeps 0.020 as the zero in use, replacing the 0.000 read in SetUp.
    EXPECT_EQ(text(m.ZeroSelvo), QStringLiteral("0.020")) << "the zero in use";

    m.Analyze1->trigger(); // F4: thickness
    EXPECT_EQ(m.SelvoMesstype, 2);
    selvoTick(1.720);
    // Thickness is the reading minus the zero: 1.720 - 0.020 = 1.700.
    EXPECT_EQ(text(m.Thickness), QStringLiteral("1.700"));
    EXPECT_FALSE(red(m.Thickness));
    m.Analyze1->trigger();
    // A list holds its readings plus one empty row, so one recorded reading gives two rows.
    EXPECT_EQ(m.T100->RowCount(), 2);
    EXPECT_EQ(m.T100->Cell(0, 0), QStringLiteral("1.700"));
    EXPECT_EQ(text(m.M100), QStringLiteral("1.700"));

    m.AddtoStatistics1->trigger(); // F6: relief
    EXPECT_EQ(m.SelvoMesstype, 3);
    selvoTick(0.520);
    // Relief is zero minus reading plus thickness: 0.020 - 0.520 + 1.700 = 1.200, which is the
    // solid reading 1.720 less the floor reading 0.520.
    EXPECT_EQ(text(m.Relief), QStringLiteral("1.200"));
    m.AddtoStatistics1->trigger();
    EXPECT_EQ(m.SelvoMesstype, 0);
    EXPECT_FALSE(m.SelvoTimer->isActive());
    EXPECT_EQ(m.TRel->Cell(0, 0), QStringLiteral("1.200"));
    EXPECT_EQ(text(m.MRel), QStringLiteral("1.200"));
    // A single reading has no spread, so the range is 0.000.
    EXPECT_EQ(text(m.RGRel), QStringLiteral("0.000"));
    for (QLabel *l : {m.ZeroSelvo, m.Thickness, m.Relief})
        EXPECT_TRUE(black(l));
}

TEST_F(Relief, NegativeValuesTurnRed)
{
    TFrmMain &m = *FrmMain;
    m.ZeroMessuhrbtn->click();
    selvoTick(1.000);
    m.ZeroMessuhrbtn->click();
    m.MeasSolid->click();
    // The zero is 1.000, so a reading of 0.900 gives 0.900 - 1.000 = -0.100.
    selvoTick(0.900); // below the zero
    EXPECT_EQ(text(m.Thickness), QStringLiteral("-0.100"));
    EXPECT_TRUE(red(m.Thickness));
    // A thickness of exactly 0.000 is shown red too, not only a negative one.
    selvoTick(1.000); // exactly the zero: no thickness
    EXPECT_TRUE(red(m.Thickness));
    // 2.000 - 1.000 = 1.000 is a valid thickness, and it is the one the relief below is read
    // against.
    selvoTick(2.000);
    EXPECT_FALSE(red(m.Thickness));
    m.MeasSolid->click();
    m.DIReliefbtn->click();
    selvoTick(2.500); // relief = 1.000 - 2.500 + 1.000
    EXPECT_EQ(text(m.Relief), QStringLiteral("-0.500"));
    EXPECT_TRUE(red(m.Relief));
    // 1.000 - 1.500 + 1.000 = 0.500, a positive relief shown black.
    selvoTick(1.500);
    EXPECT_EQ(text(m.Relief), QStringLiteral("0.500"));
    EXPECT_FALSE(red(m.Relief));
}

TEST_F(Relief, FootPanelDropsPressesWithinTwoSeconds)
{
    TFrmMain &m = *FrmMain;
    selvoMeasure(m.MeasSolid, 1.0); // the solid the relief is read against
    FrmSettings->Footpanel->setChecked(true);
    // The clock is moved on first so that this press lies well over two seconds after the press
    // that stopped the solid reading.
    clock.Advance(5000);
    m.DIReliefbtn->click();
    EXPECT_EQ(m.SelvoMesstype, 3);
    selvoTick(0.500);
    // This press comes 1.5 s after the start press, under two seconds, so it is dropped and
    // nothing is recorded.
    clock.Advance(1500);
    m.DIReliefbtn->click();
    EXPECT_EQ(m.SelvoMesstype, 3) << "a bounce 1.5 s later";
    EXPECT_EQ(m.TRel->RowCount(), 1);
    // This press comes 2.5 s after the start press but only 1.0 s after the dropped one, so the
    // two seconds are counted from the last accepted press.
    clock.Advance(1000);
    m.DIReliefbtn->click();
    EXPECT_EQ(m.SelvoMesstype, 0) << "a press 2.5 s after the first stops";
    EXPECT_EQ(m.TRel->RowCount(), 2);

    FrmSettings->Footpanel->setChecked(false);
    // With the foot panel off, the start and stop presses are not dropped, and the reading lands
    // as a third row.
    selvoMeasure(m.DIReliefbtn, 0.600);
    EXPECT_EQ(m.TRel->RowCount(), 3) << "without the foot panel every press counts";
}

TEST_F(Relief, AListKeepsFifteenReadings)
{
    TFrmMain &m = *FrmMain;
    // Sixteen thickness readings from 1.000 to 1.150 are taken against the zero of 0.000; the list
    // keeps the first fifteen and refuses the sixteenth.
    for (int i = 0; i < 16; ++i)
        selvoMeasure(m.MeasSolid, 1.0 + 0.01 * i);
    // Fifteen readings plus the empty row: row 14 holds 1.140 and row 15 stays empty.
    EXPECT_EQ(m.T100->RowCount(), 16);
    EXPECT_EQ(m.T100->Cell(0, 14), QStringLiteral("1.140"));
    EXPECT_EQ(m.T100->Cell(0, 15), QString());
    // The mean of 1.000 to 1.140 is 1.070; the range is 1.140 - 1.000 = 0.140.
    EXPECT_EQ(text(m.M100), QStringLiteral("1.070"));
    EXPECT_EQ(text(m.RG100), QStringLiteral("0.140"));
    EXPECT_EQ(m.SelvoMesstype, 0) << "the refused reading still stops";
}

TEST_F(Relief, ZeroPressClearsBothListsAndStatistics)
{
    TFrmMain &m = *FrmMain;
    selvoMeasure(m.MeasSolid, 1.5);
    selvoMeasure(m.MeasSolid, 1.6);
    selvoMeasure(m.DIReliefbtn, 0.5);
    selvoMeasure(m.DIReliefbtn, 0.4);
    // (1.5 + 1.6) / 2 = 1.550 confirms the lists were filled before the zero press.
    ASSERT_EQ(text(m.M100), QStringLiteral("1.550"));
    m.ZeroMessuhrbtn->click(); // starts zeroing and clears
    EXPECT_EQ(m.SelvoMesstype, 1);
    EXPECT_EQ(m.T100->RowCount(), 1);
    EXPECT_EQ(m.TRel->RowCount(), 1);
    EXPECT_EQ(m.T100->Cell(0, 0), QString());
    EXPECT_EQ(m.TRel->Cell(0, 0), QString());
    for (QLabel *l : {m.M100, m.RG100, m.SD100, m.MRel, m.RGRel, m.SDRel})
        EXPECT_EQ(text(l), QStringLiteral("--"));
}

TEST_F(Relief, UnitSwitchConvertsOnceAndShowingAgainKeepsTheValues)
{
    TFrmMain &m = *FrmMain;
    selvoMeasure(m.MeasSolid, 1.700);
    ASSERT_EQ(text(m.Thickness), QStringLiteral("1.700"));
    // 1.700 mm / 25.4 = 0.066929 inch, shown with five decimals as 0.06693.
    m.InchCmbtn->click();
    EXPECT_EQ(m.RUnits, 1);
    EXPECT_EQ(text(m.Thickness), QStringLiteral("0.06693"));
    EXPECT_EQ(m.InchCmbtn->text(), QStringLiteral("->mm"));
    EXPECT_EQ(text(m.Selvomm2), QStringLiteral("Inch"));
    EXPECT_EQ(m.T100->Cell(0, 0), QStringLiteral("0.06693")) << "the list follows its unit";
    // Showing the page again must not convert a second time, which would divide by 25.4 once more.
    m.SelvotabShow(); // shown again, no unit change
    EXPECT_EQ(text(m.Thickness), QStringLiteral("0.06693"));
    EXPECT_EQ(m.T100->Cell(0, 0), QStringLiteral("0.06693"));
    m.InchCmbtn->click();
    EXPECT_EQ(text(m.Thickness), QStringLiteral("1.700"));
    EXPECT_EQ(text(m.Selvomm1), QStringLiteral("mm"));

    // The values and the lists survive a page change.
    FrmMain->SetActivePage(FrmMain->TransmissionTab);
    FrmMain->ImgPageControlChange(nullptr);
    showPage();
    EXPECT_EQ(text(m.Thickness), QStringLiteral("1.700"));
    EXPECT_EQ(m.T100->RowCount(), 2);
}

TEST_F(Relief, SilentGaugeRecordsNothing)
{
    TFrmMain &m = *FrmMain;
    selvoMeasure(m.MeasSolid, 1.250);
    ASSERT_EQ(text(m.Thickness), QStringLiteral("1.250"));
    selvoMeasure(m.DIReliefbtn, 0.250);
    ASSERT_EQ(m.T100->RowCount(), 2);
    ASSERT_EQ(m.TRel->RowCount(), 2);
    // In Silent mode the simulated gauge gives no reply, so the timer ticks below get no reading.
    gaugeSim->ReplyMode = GaugeSimulator::Mode::Silent;
    for (QPushButton *button : {m.MeasSolid, m.DIReliefbtn}) {
        QLabel *value = button == m.MeasSolid ? m.Thickness : m.Relief;
        const QString before = text(value);
        button->click();
        for (int i = 0; i < 3; ++i)
            FrmMain->SelvoTimerTimer();
        // The value shown is the earlier reading, not a live one.
        EXPECT_EQ(text(value), before);
        EXPECT_TRUE(black(value)) << value->styleSheet().toStdString();
        // The stop press records no reading the gauge never gave.
        button->click();
    }
    // SelvoSolid keeps the 1.25 of the last real reading, because the silent run left the
    // thickness a relief is read against as it was.
    EXPECT_DOUBLE_EQ(m.SelvoSolid, 1.25);
    EXPECT_EQ(m.T100->RowCount(), 2);
    EXPECT_EQ(m.TRel->RowCount(), 2);
    // Row 1 is still the empty row, so the silent runs added no row.
    EXPECT_EQ(m.T100->Cell(0, 1), QString());
    // The gauge answers again: the next run records as before.
    gaugeSim->ReplyMode = GaugeSimulator::Mode::Normal;
    selvoMeasure(m.MeasSolid, 1.300);
    EXPECT_EQ(m.T100->RowCount(), 3);
    // The new reading takes row 1, right after the 1.250.
    EXPECT_EQ(m.T100->Cell(0, 1), QStringLiteral("1.300"));
}

TEST_F(Relief, AReadingOvertakenByAPressIsDroppedAndTicksDoNotNest)
{
    TFrmMain &m = *FrmMain;
    m.MeasSolid->click();
    selvoTick(1.000);
    ASSERT_EQ(text(m.Thickness), QStringLiteral("1.000"));
    bool pressed = false;
    // The hook runs while the clock idles, and it acts once only, while a gauge reading is
    // outstanding (SelvoReading), that is, while the 1.400 is being fetched.
    clock.OnIdle.push_back([&] {
        if (pressed || !m.SelvoReading)
            return;
        pressed = true;
        m.SelvoTimerTimer(); // a tick during the wait starts no second reading
        m.MeasSolid->click(); // the operator stops while the gauge answers
    });
    selvoTick(1.400);
    // The hook is removed so later idle waits do not run it again.
    clock.OnIdle.pop_back();
    ASSERT_TRUE(pressed);
    EXPECT_EQ(m.SelvoMesstype, 0);
    // The stop came before 1.400 arrived, so it recorded 1.000, and the late answer changes
    // neither the label nor the list.
    EXPECT_EQ(text(m.Thickness), QStringLiteral("1.000")) << "the late reading belongs to no state";
    EXPECT_EQ(m.T100->Cell(0, 0), QStringLiteral("1.000"));
}

// The built-in gauge reads what lies under it: the base while zeroing, the
// plate's solid for the thickness, its floor for the relief, so the page
// shows the simulated plate's known thickness and relief.
TEST_F(Relief, TheBuiltInGaugeReadsThePlateUnderIt)
{
    TFrmMain &m = *FrmMain;
    const TGaugePlate before = TheSampleStage().GaugePlate();
    // The stage's plate is set so the gauge reads 1.250 on the base, 1.140 as the thickness and
    // 0.620 as the relief, as the checks below show.
    TheSampleStage().SetGaugePlate({1.250, 1.140, 0.620});
    // The simulator answers with what the stage reports under the gauge, not with a value the test
    // feeds it.
    gaugeSim->HeightMm = [] { return TheSampleStage().GaugeReadingMm(); };
    m.ZeroMessuhrbtn->click();
    m.SelvoTimerTimer();
    // The zero is compared as a number rather than as text.
    EXPECT_EQ(plat::ValReal(text(m.ZeroSelvo)), 1.25L);
    m.ZeroMessuhrbtn->click();
    m.MeasSolid->click();
    m.SelvoTimerTimer();
    EXPECT_EQ(text(m.Thickness), QStringLiteral("1.140"));
    m.MeasSolid->click();
    m.DIReliefbtn->click();
    m.SelvoTimerTimer();
    EXPECT_EQ(text(m.Relief), QStringLiteral("0.620"));
    m.DIReliefbtn->click();
    EXPECT_EQ(m.T100->Cell(0, 0), QStringLiteral("1.140"));
    EXPECT_EQ(m.TRel->Cell(0, 0), QStringLiteral("0.620"));
    // The plate and the base spot are put back so later tests find the stage as they left it.
    TheSampleStage().SetGaugePlate(before);
    TheSampleStage().SetGaugeSpot(TGaugeSpot::Base);
}

} // namespace
