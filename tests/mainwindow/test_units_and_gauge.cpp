// Values that stay true across a change of the units or of the page: the
// ruling and the class's results shown follow a units change (as the shift
// log and the job statistics make it), and the gauge zero taken on the SELVO
// page is the one the statistics' gauge columns read on any other page.
#include "SettingsFixture.h"

#include "Analyze_Model.h"

#include <QLabel>
#include <QRegularExpression>

namespace {

class PageValues : public StartedMainWindow {
protected:
    void showPage(QWidget *tab)
    {
        FrmMain->SetActivePage(tab);
        FrmMain->ImgPageControlChange(nullptr);
    }
    static double number(const QLabel *l) { return l->text().remove(QRegularExpression("[^0-9.]")).toDouble(); }
};

TEST_F(PageValues, TheShownRulingFollowsAUnitsChange)
{
    TFrmMain &m = *FrmMain;
    showPage(m.TransmissionTab);
    ASSERT_EQ(m.Units, 1); // L/Inch

    // A fixed ruling (screening type 1).
    m.LockScreenRuling = 1;
    m.GScreenRuling = 20;
    m.SetAltResult(nullptr);
    const double lpi = number(m.LcmResult);
    ASSERT_GT(lpi, 0);
    m.Units = 0;
    m.SetUnitsText();
    EXPECT_EQ(m.ScreenRulingLabel->text(), "L/cm");
    EXPECT_NEAR(number(m.LcmResult) * 2.54, lpi, 0.2) << m.LcmResult->text().toStdString();

    // A measured class: its ruling and sizes.
    m.LockScreenRuling = 0;
    TSortedDotList c;
    c.area = 300;
    c.edgelen = 60;
    c.distance = 40;
    c.Count = 10;
    CurrentClass = &c;
    m.Units = 1;
    m.SetUnitsText();
    m.SetAltResult(CurrentClass);
    const double classLpi = number(m.LcmResult);
    EXPECT_TRUE(m.ResDotSize->text().endsWith(QStringLiteral("mil"))) << m.ResDotSize->text().toStdString();
    m.Units = 0;
    m.SetUnitsText();
    EXPECT_NEAR(number(m.LcmResult) * 2.54, classLpi, 0.2) << m.LcmResult->text().toStdString();
    EXPECT_TRUE(m.ResDotSize->text().endsWith(QStringLiteral("µm"))) << m.ResDotSize->text().toStdString();
    CurrentClass = nullptr;
}

TEST_F(PageValues, TheGaugeZeroSurvivesAPageChange)
{
    TFrmMain &m = *FrmMain;
    m.Units = 0; // mm
    showPage(m.Selvotab);
    m.ZeroMessuhrbtnClick(nullptr);
    gaugeSim->SetMillimetres(0.020);
    m.SelvoTimerTimer();
    m.ZeroMessuhrbtnClick(nullptr);
    m.MeasSolidClick(nullptr);
    gaugeSim->SetMillimetres(1.720);
    m.SelvoTimerTimer();
    m.MeasSolidClick(nullptr);
    ASSERT_DOUBLE_EQ(m.SelvoZero, 0.020);
    ASSERT_NEAR(m.SelvoSolid, 1.700, 1e-9);

    showPage(m.TransmissionTab);
    EXPECT_DOUBLE_EQ(m.SelvoZero, 0.020);
    EXPECT_NEAR(m.SelvoSolid, 1.700, 1e-9);
    // Read in inch, as a gauge showing inch gives it.
    EXPECT_DOUBLE_EQ(m.SelvoZeroIn(1), 0.020 / 25.4);
    EXPECT_DOUBLE_EQ(m.SelvoZeroIn(0), 0.020);
}

} // namespace
