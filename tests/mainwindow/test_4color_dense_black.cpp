// Four-colour prints from light to as dark as a shadow, on the simulated
// device whose inks absorb as process inks do in each of the head's lights:
// every ink reads within 2 points of its coverage, or its field shows
// "--.-%" and the status bar says why; never a number further off. Each
// print is read under "4C", under each ink's own channel and with FM
// screening, at two rulings (about 100 and 150 px per period).
// Black is read as the ink that is dark in every light; the screens lie at
// their own angles, so the three coloured inks overprint on c x m x y of the
// paper, of which black covers its own share, and the black read is
// corrected by that share. Yellow's dots over dense cyan and magenta are as
// dark in every light as black and vanish from its separation (70/60/45/20
// read yellow 27.9 %); black with a coloured ink not read kept its raw dark
// share (85/80/70/40 read 70.3 %), as it did under "K" alone (37.4 %) and
// with FM screening.
#include "MainWindowFixture.h"

#include "SimCamera.h"
#include "SimScene.h"
#include "StoredImage.h"
#include "SysUtils.h"

#include <QComboBox>
#include <QLabel>

namespace {

constexpr int C4 = 5; // the "4C" channel: every ink

double Percent(const QString &text)
{
    return plat::ValReal(text.trimmed().remove(QLatin1Char('%')));
}

class FourColorDenseBlack : public SimCameraFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startOnLiveSimCamera(sim);
        dialogs.clear();
    }
    // Captures the print and analyses it under the channel (0 cyan .. 3
    // black, 5 "4C") with dots found (Auto) or FM screening.
    void measure(const double (&cmyk)[4], double period, int channel, bool fm)
    {
        SimSceneParams print;
        print.kind = SimSceneKind::CmykPrint;
        print.period = period;
        std::copy(std::begin(cmyk), std::end(cmyk), print.cmyk);
        sim->Settings()->scene = print;
        FrmMain->SetActivePage(FrmMain->ColorTab);
        FrmMain->ImgPageControlChange(nullptr);
        FrmMain->PlateTypeTrans->setCurrentIndex(0); // paper
        FrmMain->RGBGroup->setCurrentIndex(channel);
        while (FrmMain->LockScreenRuling != (fm ? 2 : 0))
            FrmMain->LockScreenRulingImgClick(nullptr);
        ASSERT_NO_FATAL_FAILURE(previewCaptureAnalyse());
        expectNoBoxShown();
    }
    static QLabel *label(int ink)
    {
        QLabel *const labels[4] = {FrmMain->CyanRes, FrmMain->MagentaRes, FrmMain->YellowRes, FrmMain->BlackRes};
        return labels[ink];
    }
    // The ink's field: within 2 points of its coverage, or "--.-%" with a
    // notice saying why (an ink that is not there may show "--.-%" alone).
    static void expectInk(int ink, double truth)
    {
        const QString text = label(ink)->text();
        SCOPED_TRACE(label(ink)->objectName().toStdString() + " " + text.toStdString());
        if (QString(text).remove(QLatin1Char(' ')) == QStringLiteral("--.-%")) {
            if (truth > 0) {
                EXPECT_TRUE(IsNotAnalysedText(FrmMain->StatusPanel(8))) << FrmMain->StatusPanel(8).toStdString();
            }
            return;
        }
        EXPECT_NEAR(Percent(text), 100 * truth, 2.0);
    }
};

struct Print {
    double cmyk[4];
};
const Print prints[] = {
    {{0.15, 0.15, 0.15, 0.15}}, {{0.40, 0.30, 0.20, 0.10}}, {{0.50, 0.40, 0.30, 0.20}}, {{0.70, 0.60, 0.45, 0.20}},
    {{0.85, 0.80, 0.70, 0.40}}, {{0.95, 0.90, 0.85, 0.60}}, {{0.00, 0.00, 0.00, 0.30}}, {{0.40, 0.30, 0.20, 0.00}},
};
const double rulings[] = {100, 150};

std::string Name(const Print &p, double period)
{
    return testing::PrintToString(p.cmyk[0]) + "/" + testing::PrintToString(p.cmyk[1]) + "/" +
           testing::PrintToString(p.cmyk[2]) + "/" + testing::PrintToString(p.cmyk[3]) + " at " +
           testing::PrintToString(period) + " px";
}

TEST_F(FourColorDenseBlack, EveryInkUnder4CWithinTwoPointsOrSaysItCannotTell)
{
    for (const double period : rulings)
        for (const Print &p : prints) {
            SCOPED_TRACE(Name(p, period));
            ASSERT_NO_FATAL_FAILURE(measure(p.cmyk, period, C4, false));
            for (int ink = 0; ink < 4; ++ink)
                expectInk(ink, p.cmyk[ink]);
        }
}

TEST_F(FourColorDenseBlack, EachInkUnderItsOwnChannelWithinTwoPointsOrSaysItCannotTell)
{
    for (const double period : rulings)
        for (const Print &p : prints)
            for (int ink = 0; ink < 4; ++ink) {
                SCOPED_TRACE(Name(p, period) + " channel " + std::to_string(ink));
                ASSERT_NO_FATAL_FAILURE(measure(p.cmyk, period, ink, false));
                expectInk(ink, p.cmyk[ink]);
            }
}

TEST_F(FourColorDenseBlack, EveryInkWithFMScreeningWithinTwoPointsOrSaysItCannotTell)
{
    for (const double period : rulings)
        for (const Print &p : prints) {
            SCOPED_TRACE(Name(p, period));
            ASSERT_NO_FATAL_FAILURE(measure(p.cmyk, period, C4, true));
            for (int ink = 0; ink < 4; ++ink)
                expectInk(ink, p.cmyk[ink]);
        }
}

// Each magenta dot of 50/40/30/20 joins a black one, and the lattice fitted
// over them came out short of the screen (97.6 px for 100 px): 42.73 % and
// 42.46 %, under "4C" and under "M". The inks share the print's ruling.
TEST_F(FourColorDenseBlack, MagentaOnFiftyFortyThirtyTwenty)
{
    const Print print = {{0.50, 0.40, 0.30, 0.20}};
    for (const double period : rulings)
        for (const int channel : {C4, 1}) {
            SCOPED_TRACE(Name(print, period) + " channel " + std::to_string(channel));
            ASSERT_NO_FATAL_FAILURE(measure(print.cmyk, period, channel, false));
            expectInk(1, print.cmyk[1]);
        }
}

// Yellow over dense cyan and magenta, read against the background its dots
// lie on, is a number within 2 points where the picture tells it, under
// "4C" and under "Y" (it showed "--.-%"; before that 27.92 % for 45 %), and
// black follows from it on 70/60/45/20 under "4C" (it showed "--.-%").
// 85/80/70/40 at 150 px is left out: its yellow holes fill with black dots
// and it says so.
TEST_F(FourColorDenseBlack, YellowOverDenseCyanAndMagentaIsANumber)
{
    const struct {
        Print print;
        double period;
        bool black;
    } cases[] = {
        {{{0.70, 0.60, 0.45, 0.20}}, 100, true}, {{{0.70, 0.60, 0.45, 0.20}}, 150, true},
        {{{0.85, 0.80, 0.70, 0.40}}, 100, false}, {{{0.95, 0.90, 0.85, 0.60}}, 100, false},
        {{{0.95, 0.90, 0.85, 0.60}}, 150, false},
    };
    for (const auto &t : cases)
        for (const int channel : {C4, 2}) {
            SCOPED_TRACE(Name(t.print, t.period) + " channel " + std::to_string(channel));
            ASSERT_NO_FATAL_FAILURE(measure(t.print.cmyk, t.period, channel, false));
            for (int ink = 2; ink <= (t.black && channel == C4 ? 3 : 2); ++ink) {
                SCOPED_TRACE(label(ink)->objectName().toStdString() + " " + label(ink)->text().toStdString());
                EXPECT_NEAR(Percent(label(ink)->text()), 100 * t.print.cmyk[ink], 2.0);
            }
        }
}

// Under "K" alone the coloured inks' dots are found as well and black is
// corrected from them as under "4C" (it showed "--.-%": the estimates of the
// coloured inks from where they are seen did not agree with it).
TEST_F(FourColorDenseBlack, BlackUnderKAloneFollowsFromTheColouredInksDots)
{
    const Print cases[] = {{{0.70, 0.60, 0.45, 0.20}}, {{0.40, 0.30, 0.20, 0.00}}};
    for (const double period : rulings)
        for (const Print &p : cases) {
            SCOPED_TRACE(Name(p, period) + " " + label(3)->text().toStdString());
            ASSERT_NO_FATAL_FAILURE(measure(p.cmyk, period, 3, false));
            EXPECT_FALSE(label(3)->text().contains(QLatin1Char('-')));
            EXPECT_NEAR(Percent(label(3)->text()), 100 * p.cmyk[3], 2.0);
        }
}

} // namespace
