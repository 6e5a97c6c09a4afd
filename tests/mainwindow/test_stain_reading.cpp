// The STAIN type of the Transmission page on the simulated device: once the
// zero is taken, the stain level of an unchanged sample reads the same
// whatever ran before it (the live picture restarted at the type's own
// exposure, a capture, the inverted view that reuses the zero's picture),
// and F4, whose Analyse button the type replaces with its Stain button,
// takes the stain level instead of a dot analysis that would clear it.
#include "MainWindowFixture.h"

#include "PageTable.h"
#include "PlateTables.h"
#include "SampleStage.h"
#include "SimCamera.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <functional>

namespace {

class StainReading : public SimCameraFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        sim->Settings()->stage = &TheSampleStage();
        startOnLiveSimCamera(sim);
        FrmMain->LaySample = [this](TPageKind kind, int type) {
            TPageSample s;
            if (PageSample(PageNumberOf(kind), type, s))
                LaySample(s, TheSampleStage(), head);
        };
        FrmMain->SetActivePage(FrmMain->TransmissionTab);
        FrmMain->ImgPageControlChange(nullptr);
        FrmMain->PlateTypeTrans->setCurrentIndex(TRStainType);
        FrmMain->PlateTypeTransChange(FrmMain->PlateTypeTrans);
        dialogs.clear();
    }
    void TearDown() override
    {
        TheSampleStage().SetScene(SimSceneParams{});
        SimCameraFixture::TearDown();
    }
    static void live()
    {
        FrmMain->Preview1->trigger();
        ASSERT_TRUE(plat::WaitUntil([] { return FrmPreview->VideoStatus == 2; }, 2000));
    }
    static double level()
    {
        bool ok = false;
        const double d = FrmMain->StainRes->text().toDouble(&ok);
        EXPECT_TRUE(ok) << FrmMain->StainRes->text().toStdString();
        return d;
    }
};

TEST_F(StainReading, TheSameSampleReadsTheSameWhateverRanBefore)
{
    ASSERT_FALSE(FrmMain->Zerobtn->isHidden());
    ASSERT_NO_FATAL_FAILURE(live());
    FrmMain->Zerobtn->click();
    FrmMain->StainLevelBtn->click();
    const double zero = level();
    EXPECT_NEAR(zero, 0, 0.005);

    const struct {
        const char *name;
        std::function<void()> run;
    } before[] = {
        {"F2, F4", [] {
             ASSERT_NO_FATAL_FAILURE(live());
             FrmMain->Analyze1->trigger();
         }},
        {"F2, F3", [] {
             ASSERT_NO_FATAL_FAILURE(live());
             FrmMain->Capture1->trigger();
             ASSERT_TRUE(plat::WaitUntil([] { return !FrmMain->Capturing; }, 20000));
         }},
        {"the inverted view", [] { FrmMain->InvBWBtnClick(); }},
        {"F4 right after the reading", [] {}},
    };
    for (const auto &b : before) {
        SCOPED_TRACE(b.name);
        FrmMain->StainLevelBtn->click();
        ASSERT_NO_FATAL_FAILURE(b.run());
        // F4 takes the stain level as the button in its place does.
        FrmMain->Analyze1->trigger();
        EXPECT_NEAR(level(), zero, 0.003);
        FrmMain->StainLevelBtn->click();
        EXPECT_NEAR(level(), zero, 0.003);
    }
    expectNoBoxShown();
}

} // namespace
