// The relief gauge page takes no reading against a zero or a solid that was
// never read, shows on each button what its next press does, shows the zero
// in use in the unit shown, and gives the statistics the unit's decimals.
#include "MainWindowFixture.h"

#include "Controls.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

class ReliefBase : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        FrmMain->Units = 0; // mm
        FrmMain->SetActivePage(FrmMain->Selvotab);
        FrmMain->ImgPageControlChange(nullptr);
    }
};

} // namespace

// Zero, Thickness and Relief pressed once each: the Thickness press only
// stops the zeroing (its button says so), and Relief without a thickness
// starts nothing, by its button or by F6, and records nothing.
TEST_F(ReliefBase, NoReadingAgainstASolidOrZeroNeverRead)
{
    TFrmMain &m = *FrmMain;
    // A fresh page: no zero yet, so no thickness and no relief is offered.
    EXPECT_TRUE(m.ZeroMessuhrbtn->isEnabled());
    EXPECT_FALSE(m.MeasSolid->isEnabled());
    EXPECT_FALSE(m.DIReliefbtn->isEnabled());
    EXPECT_EQ(m.MeasSolid->text(), QStringLiteral("Thickness\n(zero first)"));
    m.Analyze1->trigger(); // F4
    EXPECT_EQ(m.SelvoMesstype, 0);

    m.ZeroMessuhrbtn->click();
    EXPECT_EQ(m.ZeroMessuhrbtn->text(), QStringLiteral("Set zero"));
    EXPECT_EQ(m.MeasSolid->text(), QStringLiteral("Stop"));
    EXPECT_EQ(m.DIReliefbtn->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(m.MeasSolid->isEnabled());
    selvoTick(1.250);
    m.MeasSolid->click(); // only stops the zeroing
    EXPECT_EQ(m.SelvoMesstype, 0);
    EXPECT_EQ(m.MeasSolid->text(), QStringLiteral("Thickness"));
    EXPECT_TRUE(m.MeasSolid->isEnabled());
    EXPECT_FALSE(m.DIReliefbtn->isEnabled());
    EXPECT_EQ(m.DIReliefbtn->text(), QStringLiteral("Relief\n(thickness first)"));
    for (int i = 0; i < 2; ++i) {
        m.AddtoStatistics1->trigger(); // F6, twice: neither starts nor records
        EXPECT_EQ(m.SelvoMesstype, 0);
    }
    EXPECT_EQ(m.TRel->RowCount(), 1);
    EXPECT_EQ(m.Relief->text(), QStringLiteral("0.000"));

    // With the zero read, the thickness; with the thickness, the relief.
    m.MeasSolid->click();
    EXPECT_EQ(m.MeasSolid->text(), QStringLiteral("Record\nthickness"));
    selvoTick(2.950);
    m.MeasSolid->click();
    EXPECT_EQ(m.Thickness->text(), QStringLiteral("1.700"));
    ASSERT_TRUE(m.DIReliefbtn->isEnabled());
    selvoMeasure(m.DIReliefbtn, 1.750);
    EXPECT_EQ(m.TRel->Cell(0, 0), QStringLiteral("1.200"));

    // A new zero asks for a new thickness before the next relief.
    selvoMeasure(m.ZeroMessuhrbtn, 1.260);
    EXPECT_TRUE(m.MeasSolid->isEnabled());
    EXPECT_FALSE(m.DIReliefbtn->isEnabled());
}

// The zero label shows the zero in use in the unit shown, and the statistics
// show 3 decimals in mm and 5 in inch, all three alike.
TEST_F(ReliefBase, ZeroAndStatisticsInTheUnitShown)
{
    TFrmMain &m = *FrmMain;
    selvoMeasure(m.ZeroMessuhrbtn, 1.250);
    EXPECT_EQ(m.ZeroSelvo->text(), QStringLiteral("1.250"));
    selvoMeasure(m.MeasSolid, 2.950);
    selvoMeasure(m.MeasSolid, 2.960);
    EXPECT_EQ(m.M100->text(), QStringLiteral("1.705"));
    EXPECT_EQ(m.RG100->text(), QStringLiteral("0.010"));
    EXPECT_EQ(m.SD100->text(), QStringLiteral("0.007"));
    m.InchCmbtn->click(); // ->Inch
    EXPECT_EQ(m.ZeroSelvo->text(), QStringLiteral("0.04921"));
    EXPECT_EQ(m.M100->text(), QStringLiteral("0.06713"));
    EXPECT_EQ(m.RG100->text(), QStringLiteral("0.00039"));
    EXPECT_EQ(m.SD100->text(), QStringLiteral("0.00028"));
    // A thickness read in inch is read against that zero.
    selvoMeasure(m.MeasSolid, 2.950);
    EXPECT_EQ(m.Thickness->text(), QStringLiteral("0.06693"));
    m.InchCmbtn->click(); // ->mm
    EXPECT_EQ(m.ZeroSelvo->text(), QStringLiteral("1.250"));
    EXPECT_EQ(m.Thickness->text(), QStringLiteral("1.700"));
}
