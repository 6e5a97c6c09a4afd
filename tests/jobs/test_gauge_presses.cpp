// The dial gauge read from several windows: the statistics window's Zero
// takes one zero and leaves the SELVO page alone; a reading is taken from the
// reply to its own request, also when another window's press comes while the
// SELVO page's poll or another press waits for the gauge (pty peer, fake clock).
#include "../mainwindow/MainWindowFixture.h"

#include "Controls.h"
#include "SampleStage.h"
#include "Tintorra.h"
#include "statistic.h"
#include "statistic_Calc.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

class GaugePresses : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        FrmMain->Units = 0; // mm
        FrmMain->SetUnitsText();
        showPage(FrmMain->Selvotab);
        FrmStatistics->show();
        dialogs.clear();
    }
    void TearDown() override
    {
        // The gauge buttons move the built-in stage's tip; the next test starts on the base.
        TheSampleStage().SetGaugeSpot(TGaugeSpot::Base);
        MainWindowFixture::TearDown();
    }
    TFrmStatistics &s() { return *FrmStatistics; }
    void showPage(QWidget *tab)
    {
        FrmMain->SetActivePage(tab);
        FrmMain->ImgPageControlChange(nullptr);
    }
    // The SELVO page's lists and statistic texts, as the operator sees them.
    QStringList selvoPage() const
    {
        const TFrmMain &m = *FrmMain;
        QStringList out;
        for (const TStringGrid *g : {m.T100, m.TRel})
            for (int r = 0; r < g->RowCount(); ++r)
                out << g->Cell(0, r);
        for (const QLabel *l : {m.M100, m.RG100, m.SD100, m.MRel, m.RGRel, m.SDRel})
            out << l->text();
        return out;
    }
    // Calls f once, from the pump, the first time ready() holds while a
    // reading waits for its reply.
    void duringTheWait(std::function<bool()> ready, std::function<void()> f)
    {
        auto done = std::make_shared<bool>(false);
        clock.OnIdle.push_back([=] {
            if (*done || !ready())
                return;
            *done = true;
            f();
        });
        fired = done;
    }
    std::shared_ptr<bool> fired;
};

// Zero pressed once and twice on the production-control page: each press
// takes one zero, which the gauge columns then read against; the SELVO page
// neither starts a live zeroing nor loses its readings.
TEST_F(GaugePresses, StatisticsZeroTakesOneZero)
{
    TFrmMain &m = *FrmMain;
    m.ZeroMessuhrbtn->click();
    selvoTick(0.020);
    m.ZeroMessuhrbtn->click();
    selvoMeasure(m.MeasSolid, 1.720);
    selvoMeasure(m.DIReliefbtn, 0.520);
    showPage(m.TransmissionTab);
    const QStringList page = selvoPage();
    ASSERT_EQ(m.T100->Cell(0, 0), QStringLiteral("1.700"));

    s().StatPageControl->setCurrentWidget(s().PCPage);
    s().PCGrid->SetCell(0, 0, QStringLiteral("50.0%"));
    s().PCGrid->SetCell(6, 0, QStringLiteral("1140"));
    s().PCGrid->SetCell(7, 0, QStringLiteral("600"));
    const struct {
        int presses;
        double zeroMm;
    } cases[] = {{1, 0.200}, {2, 0.300}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.presses);
        s().ZeroLabel->setText(QStringLiteral("?.???"));
        for (int i = 0; i < c.presses; ++i) {
            gaugeSim->SetMillimetres(c.zeroMm - 0.1 * (c.presses - 1 - i)); // the last press's reading counts
            s().ZeroMessuhrbtn->click();
            EXPECT_EQ(m.SelvoMesstype, 0);
            EXPECT_FALSE(m.SelvoTimer->isActive());
            EXPECT_EQ(s().ZeroLabel->text(), QStringLiteral("0.000"));
        }
        EXPECT_NEAR(m.SelvoZero, c.zeroMm, 1e-9);
        EXPECT_EQ(selvoPage(), page);
    }
    // The solid and the floor read against the last zero taken.
    s().PCGrid->setCurrentCell(2, 6);
    for (double above : {1.140, 0.540}) {
        gaugeSim->SetMillimetres(0.300 + above);
        s().AddMessbtnClick();
    }
    EXPECT_EQ(s().PCGrid->Cell(6, 2), QStringLiteral("1140"));
    EXPECT_EQ(s().PCGrid->Cell(7, 2), QStringLiteral("600"));
    EXPECT_EQ(m.SelvoMesstype, 0);
    EXPECT_EQ(selvoPage(), page);
    EXPECT_TRUE(dialogs.shown().empty());
}

// The statistics window's Zero pressed while the SELVO page's poll waits for
// the gauge: the press reads its own reply (the base), the poll's reading is
// dropped instead of showing the base as a thickness, and the next tick reads
// the solid against the new zero.
TEST_F(GaugePresses, APressOvertakesAWaitingPollAndReadsItsOwnReply)
{
    TFrmMain &m = *FrmMain;
    // The page's zero on the base, then the solid's poll.
    m.ZeroMessuhrbtn->click();
    selvoTick(0.0);
    m.ZeroMessuhrbtn->click();
    m.MeasSolid->click();
    selvoTick(1.720);
    ASSERT_EQ(m.Thickness->text(), QStringLiteral("1.720"));
    duringTheWait([&] { return m.SelvoReading; },
                  [&] {
                      gaugeSim->SetMillimetres(0.020); // the gauge back on the base
                      s().ZeroMessuhrbtn->click();
                      gaugeSim->SetMillimetres(1.720);
                  });
    selvoTick(1.720);
    clock.OnIdle.pop_back();
    ASSERT_TRUE(*fired);
    EXPECT_NEAR(m.SelvoZero, 0.020, 1e-9);
    EXPECT_EQ(s().ZeroLabel->text(), QStringLiteral("0.000"));
    EXPECT_EQ(m.Thickness->text(), QStringLiteral("1.720")) << "the overtaken poll shows nothing";
    selvoTick(1.720);
    EXPECT_EQ(m.Thickness->text(), QStringLiteral("1.700"));
    EXPECT_EQ(m.SelvoMesstype, 2);
    EXPECT_TRUE(dialogs.shown().empty());
}

// A work-order gauge button pressed while the statistics window's zero waits
// for its reply takes no reading of its own, changes nothing and says so; the
// waiting zero gets its reply.
TEST_F(GaugePresses, APressWhileAnotherPressWaitsIsRefusedAndSaysSo)
{
    TFrmMain &m = *FrmMain;
    showPage(m.TransmissionTab);
    m.Tintorra1->trigger();
    ASSERT_NE(TintorraFrm, nullptr);
    gaugeSim->SetMillimetres(0.500);
    TintorraFrm->ZeroSelvobtn->click();
    const double depth = TintorraFrm->DepthRef;
    ASSERT_NE(depth, 0);
    dialogs.clear();
    duringTheWait([] { return FrmRS->Gauge.Busy(); }, [] { TintorraFrm->ZeroSelvobtn->click(); });
    gaugeSim->SetMillimetres(0.250);
    s().ZeroMessuhrbtn->click();
    clock.OnIdle.pop_back();
    ASSERT_TRUE(*fired);
    EXPECT_DOUBLE_EQ(TintorraFrm->DepthRef, depth);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0], TFrmRS::GaugeBusyText());
    EXPECT_NEAR(m.SelvoZero, 0.250, 1e-9);
    EXPECT_EQ(s().ZeroLabel->text(), QStringLiteral("0.000"));
    // Once the zero is in, the work-order button reads again.
    gaugeSim->SetMillimetres(0.750);
    TintorraFrm->ZeroSelvobtn->click();
    EXPECT_NE(TintorraFrm->DepthRef, depth);
}

// On the built-in device the gauge reads what lies under it. The statistics
// window's and the work-order window's gauge buttons lay the base, the solid
// or the floor there as the SELVO page's do, so they read the plate's known
// thickness and relief wherever the SELVO page left the gauge's tip.
TEST_F(GaugePresses, TheBuiltInGaugeReadsThePlateForEveryWindowsButtons)
{
    TFrmMain &m = *FrmMain;
    const TGaugePlate before = TheSampleStage().GaugePlate();
    TheSampleStage().SetGaugePlate({1.250, 1.140, 0.620});
    gaugeSim->HeightMm = [] { return TheSampleStage().GaugeReadingMm(); };
    m.DIReliefbtn->click(); // the tip on the floor
    m.SelvoTimerTimer();
    m.DIReliefbtn->click();
    showPage(m.TransmissionTab);

    s().StatPageControl->setCurrentWidget(s().PCPage);
    s().PCGrid->SetCell(6, 0, QStringLiteral("1140"));
    s().PCGrid->SetCell(7, 0, QStringLiteral("620"));
    s().ZeroMessuhrbtn->click();
    EXPECT_NEAR(m.SelvoZero, 1.250, 1e-9);
    s().PCGrid->setCurrentCell(2, 6);
    s().AddMessbtnClick();
    s().AddMessbtnClick();
    EXPECT_EQ(s().PCGrid->Cell(6, 2), QStringLiteral("1140"));
    EXPECT_EQ(s().PCGrid->Cell(7, 2), QStringLiteral("620"));

    m.Tintorra1->trigger();
    ASSERT_NE(TintorraFrm, nullptr);
    TintorraFrm->ZeroSelvobtn->click();
    TintorraFrm->Solidbtn->click();
    TintorraFrm->Reliefbtn->click();
    EXPECT_EQ(TintorraFrm->screengrid->Cell(3, 2).trimmed(), QStringLiteral("1.140"));
    EXPECT_EQ(TintorraFrm->screengrid->Cell(3, 3).trimmed(), QStringLiteral("0.620"));
    EXPECT_TRUE(dialogs.shown().empty());
    TheSampleStage().SetGaugePlate(before);
    TheSampleStage().SetGaugeSpot(TGaugeSpot::Base);
}

} // namespace
