// The main window's first activation as far as the head and gauge go: on the
// built-in device it connects without asking anything.
#include "RSFixture.h"

#include <QSpinBox>

namespace {
class FirstActivation : public RSFixture {
protected:
    void SetUp() override
    {
        RSFixture::SetUp();
        setIni("KAVR3PRO", "COM", QString::number(HeadItem));
        setIni("KAVR3PRO", "COM_M", QString::number(GaugeItem));
        setIni("KAVR3PRO", "M_DELAY", QStringLiteral("180"));
        FrmMain->onstart = true;
    }
};
} // namespace

TEST_F(FirstActivation, ConnectsTheHeadReadsItsSerialAndOpensTheGauge)
{
    FrmMain->FormActivate();
    EXPECT_FALSE(FrmMain->onstart);
    EXPECT_TRUE(FrmRS->DeviceReady);
    EXPECT_EQ(FrmMain->StatusPanel(8), QStringLiteral("connected"));
    EXPECT_EQ(FrmMain->HeadSerialNo, 1234);
    EXPECT_EQ(FrmMain->SerialNo, 1234);
    EXPECT_EQ(FrmMain->windowTitle(), QStringLiteral("KAVR³PRO v6.2.2.0 SN 01234 SIMULATED"));
    EXPECT_EQ(head.LedString(), QStringLiteral("00400000"));
    EXPECT_TRUE(headSim->Commands.contains(QStringLiteral("DR0001")));
    EXPECT_TRUE(headSim->Commands.contains(QStringLiteral("DR0003")));
    EXPECT_EQ(FrmRS->TriggerEdit->value(), 180);
    EXPECT_EQ(FrmRS->ComGrp2->ItemIndex(), GaugeItem);
    EXPECT_TRUE(FrmRS->RS2->Connected());
    EXPECT_EQ(iniInt("KAVR3PRO", "M_DELAY"), 180);
    EXPECT_TRUE(dialogs.shown().empty());

    // Later activations do not repeat it.
    const int sent = headSim->Commands.size();
    FrmMain->FormActivate();
    plat::ProcessMessages();
    EXPECT_EQ(headSim->Commands.size(), sent);
}

TEST_F(FirstActivation, WarnsWhenTheFlapIsNotAtOne)
{
    head.SetFlap('2');
    FrmMain->FormActivate();
    EXPECT_EQ(dialogs.messages(), std::vector<QString>({QStringLiteral("Please set the flap to position 1!")}));
}

TEST_F(FirstActivation, WithoutAHeadTheCaptionKeepsTheIniSerial)
{
    setIni("KAVR3PRO", "COM", QStringLiteral("255"));
    setIni("KAVR3PRO", "COM_M", QStringLiteral("-1"));
    setIni("KAVR3", "SERIAL", QStringLiteral("N.D."));
    setIni("SIMULATOR", "ON", QStringLiteral("0"));
    FrmMain->FormActivate();
    EXPECT_FALSE(FrmRS->DeviceReady);
    EXPECT_EQ(FrmMain->windowTitle(), QStringLiteral("KAVR³PRO v6.2.2.0 SN N.D."));
    EXPECT_EQ(FrmMain->SerialNo, 0);
    EXPECT_FALSE(FrmRS->RS2->Connected());
    EXPECT_TRUE(headSim->Commands.isEmpty());
    EXPECT_TRUE(dialogs.shown().empty());
}
