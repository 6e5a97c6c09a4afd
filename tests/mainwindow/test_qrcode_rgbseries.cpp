// The RGB series of the 4Color page on the simulated device: six frames lit
// blue, green and red at two powers each, and their combination, which puts
// each colour's paper into its own byte. Also the entries' table cases.
#include "MainWindowFixture.h"

#include "Analyze_Model.h"
#include "PlateTables.h"
#include "RGBSeries.h"
#include "SimCameraRig.h"

#include <QComboBox>

namespace {

double MeanByte(const TBitmap &b, int byte, int y0, int y1)
{
    long double sum = 0;
    long n = 0;
    for (int y = y0; y < y1; ++y) {
        const uint8_t *row = b.ScanLine(y);
        for (int x = 440; x < 840; ++x, ++n)
            sum += row[3 * x + byte];
    }
    return double(sum / n);
}

class RGBSeriesTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        FrmMain->SetActivePage(FrmMain->ColorTab);
        FrmMain->ImgPageControlChange(nullptr);
        dialogs.clear();
    }
};

} // namespace

TEST(RGBSeriesEntries, PowersStepDownPerColourAndClampAtZero)
{
    TRGBSeriesInput in;
    in.Shutter = 2;
    in.LedPwrB = 34;
    in.LedPwrG = 300;
    in.LedPwrR = 2;
    in.RGBGain = 40;
    in.RGBGainOffset[0] = 1; // red
    in.RGBGainOffset[2] = 3; // blue
    in.ChannelGainAdd[0] = 10;
    in.ChannelGainAdd[1] = 15;
    in.ChannelGainAdd[2] = 12;
    const auto e = RGBSeriesEntries(in);
    const char *led[6] = {"80000022", "8000001F", "400000FF", "400000FF", "20000002", "20000000"};
    const int gain[6] = {55, 55, 55, 55, 51, 51};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(e[size_t(i)].sLED, QString::fromLatin1(led[i])) << i;
        EXPECT_EQ(e[size_t(i)].Gain, gain[i]) << i;
        EXPECT_EQ(e[size_t(i)].Shutter, 2) << i;
    }
    // Offset prints and customised print types take paper's white level.
    EXPECT_EQ(RGBWhiteLevel(1), 1);
    EXPECT_EQ(RGBWhiteLevel(3), 0);
    EXPECT_EQ(RGBWhiteLevel(7), 0);
}

TEST_F(RGBSeriesTest, BlueGreenAndRedLitPaperLandInTheBlueGreenAndRedBytes)
{
    ASSERT_GE(FrmMain->PlateTypeTrans->count(), 4);
    FrmMain->PlateTypeTrans->setCurrentIndex(0);
    FrmMain->RGBGroup->setCurrentIndex(3); // "K"
    LedPwrB = 120;
    LedPwrG = 110;
    LedPwrR = 100;
    SimCameraRig rig(head, SimSceneKind::Paper);
    FrmMain->StartCaptureRGB();
    ASSERT_GE(FrmPreview->VideoStatus, 5);
    // A second start while the series runs leaves its entries alone.
    LedPwrB = 10;
    FrmMain->StartCaptureRGB();
    EXPECT_EQ(FrmPreview->scam[1].sLED, QStringLiteral("80000075"));
    rig.runSeries();

    const auto stored = rig.stored();
    ASSERT_EQ(stored.size(), 7u);
    const uint16_t masks[6] = {0x8000, 0x8000, 0x4000, 0x4000, 0x2000, 0x2000};
    const uint16_t powers[6] = {120, 117, 110, 107, 100, 97};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(stored[size_t(i)].mask, masks[i]) << i;
        EXPECT_EQ(stored[size_t(i)].power, powers[i]) << i;
        EXPECT_EQ(stored[size_t(i)].shutter, 2) << i; // PrintShutterTable[0] + ChannelShutterAdd[3]
        const int channel = 2 - i / 2; // blue frames take the "B/Y" channel's gain
        EXPECT_EQ(stored[size_t(i)].gain, ChannelGainAdd[channel] + RGBGain + RGBGainOffset[channel]) << i;
    }

    TBitmap white(1280, 1024);
    for (int y = 0; y < 1024; ++y)
        std::fill_n(white.ScanLine(y), 3 * 1280, uint8_t(200));
    CombineRGBSeries(FrmPreview->bmpscan, white, 0, FrmMain->iBild, FrmMain->rBild);
    // Below row 500 each byte is its colour's full-power frame against the white level.
    for (int k = 0; k < 3; ++k) {
        const TBitmap &lit = FrmPreview->bmpscan[2 * k];
        const double own = MeanByte(lit, k, 600, 700);
        EXPECT_GT(own, 20) << k; // the frame is lit by its colour's LED
        EXPECT_NEAR(MeanByte(FrmMain->iBild, k, 600, 700), std::min(255.0, own * 255 / 200), 3.0) << k;
    }
}

TEST_F(RGBSeriesTest, AnEmptyPrintTypeComboTakesTheFirstTypesShutterInsteadOfFailing)
{
    FrmMain->PlateTypeTrans->setCurrentIndex(-1);
    FrmMain->RGBGroup->setCurrentIndex(6); // "TR"
    SimCameraRig rig(head, SimSceneKind::Paper);
    FrmMain->StartCaptureRGB();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(FrmPreview->scam[i].Shutter, 8) << i; // PrintShutterTable[0] + ChannelShutterAdd[6]
    rig.runSeries();
    EXPECT_EQ(rig.stored().size(), 7u);
    EXPECT_TRUE(dialogs.messages().empty());
}
