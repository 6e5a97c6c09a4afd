// Black on light, medium and dense four-colour prints on the simulated
// device ("4C" on paper): every ink reads within 2 points of its coverage,
// or, where the picture cannot tell black ink from the spots where cyan,
// magenta and yellow overprint, black's field says so instead of a number.
// Black is read as the ink that is dark in every light; the screens lie at
// their own angles, so the three coloured inks overprint on c x m x y of the
// paper, of which black covers its own share, and the black read is
// corrected by that share (70/60/45/20 once read black 36.5 %).
#include "MainWindowFixture.h"

#include "SimCamera.h"
#include "SimScene.h"
#include "StoredImage.h"
#include "SysUtils.h"

#include <QComboBox>
#include <QLabel>

namespace {

double Percent(const QLabel *l)
{
    return plat::ValReal(l->text().trimmed().remove(QLatin1Char('%')));
}

class FourColorDenseBlack : public SimCameraFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startOnLiveSimCamera(sim);
        dialogs.clear();
    }
    void measure(const double (&cmyk)[4])
    {
        SimSceneParams print;
        print.kind = SimSceneKind::CmykPrint;
        print.period = 96;
        std::copy(std::begin(cmyk), std::end(cmyk), print.cmyk);
        sim->Settings()->scene = print;
        FrmMain->SetActivePage(FrmMain->ColorTab);
        FrmMain->ImgPageControlChange(nullptr);
        FrmMain->PlateTypeTrans->setCurrentIndex(0); // paper
        FrmMain->RGBGroup->setCurrentIndex(5);        // 4C: every ink
        ASSERT_NO_FATAL_FAILURE(previewCaptureAnalyse());
        expectNoBoxShown();
    }
};

TEST_F(FourColorDenseBlack, EveryInkWithinTwoPointsOrBlackSaysItCannotTell)
{
    struct Print {
        double cmyk[4];
        bool blackTold; // whether the picture tells black from the overprint
    };
    const Print prints[] = {
        {{0.15, 0.15, 0.15, 0.15}, true}, {{0.40, 0.30, 0.20, 0.10}, true}, {{0.70, 0.60, 0.45, 0.20}, false},
        {{0.90, 0.80, 0.70, 0.40}, false}, {{0.00, 0.00, 0.00, 0.30}, true}, {{0.40, 0.30, 0.20, 0.00}, true},
    };
    QLabel *const labels[4] = {FrmMain->CyanRes, FrmMain->MagentaRes, FrmMain->YellowRes, FrmMain->BlackRes};
    for (const Print &p : prints) {
        SCOPED_TRACE(testing::Message() << p.cmyk[0] << "/" << p.cmyk[1] << "/" << p.cmyk[2] << "/" << p.cmyk[3]);
        ASSERT_NO_FATAL_FAILURE(measure(p.cmyk));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(Percent(labels[i]), 100 * p.cmyk[i], 2.0) << labels[i]->objectName().toStdString();
        if (p.blackTold) {
            EXPECT_NEAR(Percent(FrmMain->BlackRes), 100 * p.cmyk[3], 2.0) << FrmMain->BlackRes->text().toStdString();
        } else {
            EXPECT_EQ(FrmMain->BlackRes->text(), QStringLiteral("--.-%"));
            EXPECT_EQ(FrmMain->StatusPanel(8), BlackHiddenText());
        }
    }
}

} // namespace
