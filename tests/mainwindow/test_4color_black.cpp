// Black on the 4Color page on the simulated device, with the built-in
// 40/30/20/10 print under the head. On paper the picture comes from the RGB
// series whatever the channel, and black reads the same from "4C" and from
// "K". On foil the separation is linear and takes the darkest ink at each
// pixel for black, whatever its colour: there the page shows no black
// reading and says why, instead of a number that is no black at all.
#include "MainWindowFixture.h"

#include "PageTable.h"
#include "SampleStage.h"
#include "SimCamera.h"
#include "StoredImage.h"
#include "SysUtils.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace {

double Percent(const QLabel *l)
{
    int err = 0;
    const double v = plat::ValReal(l->text().trimmed().remove(QLatin1Char('%')), &err);
    EXPECT_EQ(err, 0) << l->objectName().toStdString() << " shows " << l->text().toStdString();
    return v;
}

class FourColorBlack : public SimCameraFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        sim->Settings()->stage = &TheSampleStage();
        sim->Settings()->flapSource = [this] { return head.Flap(); };
        startOnLiveSimCamera(sim);
        FrmMain->LaySample = [this](TPageKind kind, int type) {
            TPageSample s;
            if (PageSample(PageNumberOf(kind), type, s))
                LaySample(s, TheSampleStage(), head);
        };
    }
    void TearDown() override
    {
        TheSampleStage().SetScene(SimSceneParams{});
        SimCameraFixture::TearDown();
    }
    // Print type and channel as the operator picks them, then Preview, Capture, Analyse.
    void measure(int printType, int channel)
    {
        FrmMain->SetActivePage(FrmMain->ColorTab);
        FrmMain->ImgPageControlChange(nullptr);
        FrmMain->PlateTypeTrans->setCurrentIndex(printType);
        FrmMain->PlateTypeTransChange(FrmMain->PlateTypeTrans);
        FrmMain->RGBGroup->setCurrentIndex(channel);
        FrmMain->RGBGroupChange(FrmMain->RGBGroup);
        dialogs.clear();
        ASSERT_NO_FATAL_FAILURE(previewCaptureAnalyse());
        expectNoBoxShown();
    }
};

TEST_F(FourColorBlack, PaperReadsBlackFromEitherChannelFoilSaysItReadsNone)
{
    constexpr int Paper = 0, Foil = 2, K = 3, FourC = 5;
    ASSERT_NO_FATAL_FAILURE(measure(Paper, FourC));
    const QString black = FrmMain->BlackRes->text();
    EXPECT_NEAR(Percent(FrmMain->BlackRes), 10, 2.5);
    ASSERT_NO_FATAL_FAILURE(measure(Paper, K));
    EXPECT_EQ(FrmMain->BlackRes->text(), black);
    EXPECT_EQ(FrmMain->DotAreaResult->text(), black);

    ASSERT_NO_FATAL_FAILURE(measure(Foil, FourC));
    EXPECT_NEAR(Percent(FrmMain->CyanRes), 40, 2.5);
    EXPECT_NEAR(Percent(FrmMain->MagentaRes), 30, 2.5);
    EXPECT_NEAR(Percent(FrmMain->YellowRes), 20, 2.5);
    EXPECT_EQ(FrmMain->BlackRes->text(), QStringLiteral("--.-%"));
    EXPECT_EQ(FrmMain->StatusPanel(8), BlackNotReadText());
    ASSERT_NO_FATAL_FAILURE(measure(Foil, K));
    EXPECT_EQ(FrmMain->BlackRes->text(), QStringLiteral("--.-%"));
    EXPECT_FALSE(FrmMain->DotAreaResult->text().contains(QRegularExpression(QStringLiteral("\\d"))))
        << FrmMain->DotAreaResult->text().toStdString();
    EXPECT_EQ(FrmMain->StatusPanel(8), BlackNotReadText());

    // The next print that reads black takes the notice away.
    ASSERT_NO_FATAL_FAILURE(measure(Paper, FourC));
    EXPECT_EQ(FrmMain->BlackRes->text(), black);
    EXPECT_NE(FrmMain->StatusPanel(8), BlackNotReadText());
}

// The same print under the head reads the same black on every capture,
// whatever the sensor noise: black's dots were read in fragments (black over
// magenta is not neutral and dropped out of the key, black over cyan sat at
// the balance test's edge), and between two captures' noise the class that
// ranked first went from one size band of the fragments to another (K 8.54 %
// at 162.3 L/in, then 7.70 % at 164.9). Its ruling is the print's, as the
// coloured inks read it.
TEST_F(FourColorBlack, SamePrintSameBlackAtThePrintsRuling)
{
    constexpr int Paper = 0, K = 3, FourC = 5;
    QString black, ruling;
    for (const uint32_t seed : {1000u, 1002u, 1004u, 1006u}) {
        SCOPED_TRACE(testing::Message() << "noise seed " << seed);
        sim->Settings()->noiseSeed = seed;
        ASSERT_NO_FATAL_FAILURE(measure(Paper, K));
        if (black.isEmpty()) {
            black = FrmMain->BlackRes->text();
            ruling = FrmMain->LcmResult->text();
        }
        EXPECT_EQ(FrmMain->BlackRes->text(), black);
        EXPECT_EQ(FrmMain->LcmResult->text(), ruling);
        EXPECT_NEAR(Percent(FrmMain->LcmResult), CurPixelPerInch / TheSampleStage().Scene().period, 0.5);
        ASSERT_NO_FATAL_FAILURE(measure(Paper, FourC));
        EXPECT_EQ(FrmMain->BlackRes->text(), black);
    }
    EXPECT_NEAR(Percent(FrmMain->BlackRes), 10, 0.5);
}

} // namespace
