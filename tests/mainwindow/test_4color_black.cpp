// Black on the 4Color page on the simulated device, with the built-in
// 40/30/20/10 print under the head. On paper the picture comes from the RGB
// series whatever the channel, and black reads the same from "4C" and from
// "K". On foil the separation is linear and takes the darkest ink at each
// pixel for black, whatever its colour: there the page shows no black
// reading and says why, instead of a number that is no black at all. The
// foil separation reads every ink from all three colours: a foil print
// under one LED gives no ink reading either (Analyse and Select alike).
#include "SampleStageFixture.h"

#include "PageTable.h"
#include "SampleStage.h"
#include "SimCamera.h"
#include "StoredImage.h"
#include "SysUtils.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

double Percent(const QLabel *l)
{
    int err = 0;
    const double v = plat::ValReal(l->text().trimmed().remove(QLatin1Char('%')), &err);
    EXPECT_EQ(err, 0) << l->objectName().toStdString() << " shows " << l->text().toStdString();
    return v;
}

class FourColorBlack : public SampleStageFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        lookAtTheSampleStage();
        startOnLiveSimCamera(sim);
        laySamplesWhenAsked();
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
    EXPECT_EQ(FrmMain->StatusPanel(8), QString());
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

// A print on foil under the LED of one channel: the picture shows that
// light alone, while the foil separation takes each ink from all three
// colours (yellow read 13.7 % of a 20 % print under the blue LED). No ink
// is read there, by Analyse or by the Select mode, and the page says why;
// the same channels on paper (an RGB series) read as printed.
TEST_F(FourColorBlack, FoilUnderOneLedReadsNoInk)
{
    constexpr int Paper = 0, Foil = 2;
    QLabel *const inks[3] = {FrmMain->CyanRes, FrmMain->MagentaRes, FrmMain->YellowRes};
    const double printed[3] = {40, 30, 20};
    for (int c = 0; c <= 2; ++c) {
        SCOPED_TRACE(c);
        ASSERT_NO_FATAL_FAILURE(measure(Foil, c));
        EXPECT_EQ(inks[c]->text(), QStringLiteral("--.-%"));
        EXPECT_FALSE(FrmMain->DotAreaResult->text().contains(QRegularExpression(QStringLiteral("\\d"))))
            << FrmMain->DotAreaResult->text().toStdString();
        EXPECT_EQ(FrmMain->StatusPanel(8),
                  QStringLiteral("Not analysed: a print on foil under one LED, whose separation needs all three "
                                 "colours"));
        ASSERT_NO_FATAL_FAILURE(measure(Paper, c));
        EXPECT_NEAR(Percent(inks[c]), printed[c], 2.5);
        EXPECT_FALSE(IsNotAnalysedText(FrmMain->StatusPanel(8)));
    }

    // Select on foil: neither a black reading from the key nor a yellow one
    // under the blue LED reaches the ink's field.
    for (int c : {3, 2}) {
        SCOPED_TRACE(c);
        ASSERT_NO_FATAL_FAILURE(measure(Foil, c));
        FrmPreview->VideoStatus = 4;
        FrmMain->CalcManbtn->click();
        ASSERT_EQ(FrmMain->MessMode, MANMODE);
        // The dots around the middle of the picture: a class with a screen.
        std::vector<QPoint> dots;
        for (PDot d = AllDots; d; d = d->next) {
            const QPoint p((d->Outrect.Left + d->Outrect.Right) / 2, (d->Outrect.Top + d->Outrect.Bottom) / 2);
            if (std::abs(p.x() - 640) < 250 && std::abs(p.y() - 512) < 250 && d->area > 100)
                dots.push_back(p);
        }
        ASSERT_GE(dots.size(), 4u);
        for (const QPoint &p : dots) {
            QTest::mousePress(FrmMain->Img4Color, Qt::LeftButton, Qt::NoModifier, p);
            QTest::mouseRelease(FrmMain->Img4Color, Qt::LeftButton, Qt::NoModifier, p);
        }
        FrmMain->CalcManbtn->click();
        ASSERT_EQ(FrmMain->MessMode, DEFAULTMODE);
        QLabel *const field = c == 3 ? FrmMain->BlackRes : FrmMain->YellowRes;
        EXPECT_EQ(field->text(), QStringLiteral("--.-%"));
        EXPECT_TRUE(IsNotAnalysedText(FrmMain->StatusPanel(8))) << FrmMain->StatusPanel(8).toStdString();
    }
}

} // namespace
