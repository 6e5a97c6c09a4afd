// The Dot Shape live view across flap changes on the simulated device: the
// camera and the light follow the view, while what the operator set on the
// page (3-D brightness, "Smooth", "Max BR.", the weight type, the side view's
// polarity) stays; the top view shows the polarity of its plate type.
#include "MainWindowFixture.h"

#include "Analyze_Model.h"
#include "Controls.h"
#include "HeadProtocol.h"
#include "PlateTables.h"
#include "SimCamera.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

namespace {

class DotShapeFlap : public SimCameraFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // An undercut band is set: the flap's top position shows the top view.
        setIni("UNDERCUT", "TOPVIEWY1", QStringLiteral("300"));
        setIni("UNDERCUT", "TOPVIEWY2", QStringLiteral("600"));
        startOnSimCamera(sim);
        sim->Settings()->scene.kind = SimSceneKind::DotSide;
    }
    SimCamera *cam() const { return sim->ActiveCamera(); }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            ASSERT_NO_FATAL_FAILURE(trigger());
    }
    // The operator's settings on the page.
    struct PageSettings {
        int brightness;
        bool smooth, maxBR;
        int weight;
        bool positive;
        bool operator==(const PageSettings &) const = default;
    };
    static PageSettings pageSettings()
    {
        return {FrmMain->BR3DTrack->Position(), FrmMain->FFTBx->isChecked(), FrmMain->OverExposeBx->isChecked(),
                FrmMain->BRSpin->Value(), FrmMain->POSRbtn->isChecked()};
    }
    static void setPageSettings(const PageSettings &s)
    {
        FrmMain->BR3DTrack->SetPosition(s.brightness);
        FrmMain->FFTBx->setChecked(s.smooth);
        FrmMain->OverExposeBx->setChecked(s.maxBR);
        FrmMain->BRSpin->SetValue(s.weight);
        (s.positive ? FrmMain->POSRbtn : FrmMain->NEGRBtn)->setChecked(true);
    }
};

} // namespace

TEST_F(DotShapeFlap, TheOperatorsSettingsSurviveTheFlapGoingUpAndDown)
{
    // A customised type after the built-in ones: its own shutter and gain,
    // positive, no LED string of its own.
    TPlatetype custom;
    custom.Name = QStringLiteral("Own 3D");
    custom.atype = T_SHAPEPLATE;
    custom.Shutter = 8;
    custom.Gain = 40;
    custom.isPos = true;
    custom.BRPos = -4;
    custom.BRCont = -1;
    FrmMain->CDSPlateTypes[0] = custom;
    FrmMain->CDSPlateTypesCount = 1;

    struct Row {
        int type;
        bool topPositive; // the top view's polarity of the type
        int sideShutter;
    } rows[] = {{0, true, D3ShutterTable[0]}, {2, true, D3ShutterTable[2]}, {3, false, D3ShutterTable[3]},
                {D3BuiltInCount, true, 8}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.type);
        head.SetFlap('2');
        FrmMain->SetActivePage(FrmMain->DotShapeTab);
        FrmMain->SetPlateTypes(FrmMain->PlateTypeTrans, FrmMain->PlateType3DCombo);
        FrmMain->PlateType3DCombo->setCurrentIndex(r.type);
        ASSERT_EQ(FrmMain->PlateType3DCombo->currentIndex(), r.type);
        FrmMain->PreviewbtnClick();
        ASSERT_NO_FATAL_FAILURE(frames(7));
        ASSERT_EQ(FrmMain->LastKlappe, 0);
        const PageSettings own{7, true, true, 2, !r.topPositive};
        setPageSettings(own);
        const QString sideLight = HeadProtocol::LedString(0x1000, LedPwr3D + 5 * own.brightness);

        // The flap goes up: the top view's set-up.
        head.SetFlap('1');
        ASSERT_NO_FATAL_FAILURE(frames(7 + 2));
        ASSERT_EQ(FrmMain->LastKlappe, 1);
        PageSettings top = own;
        top.positive = r.topPositive;
        EXPECT_EQ(pageSettings(), top) << "brightness " << FrmMain->BR3DTrack->Position();
        EXPECT_EQ(FrmRS->Light, r.topPositive ? HeadProtocol::LedString(0x0040, 0) : sideLight);

        // Down again: the side view with everything the operator set.
        head.SetFlap('2');
        ASSERT_NO_FATAL_FAILURE(frames(7 + 3));
        ASSERT_EQ(FrmMain->LastKlappe, 0);
        EXPECT_EQ(pageSettings(), own) << "brightness " << FrmMain->BR3DTrack->Position();
        EXPECT_EQ(FrmRS->Light, sideLight);
        EXPECT_EQ(cam()->Shutter(), r.sideShutter);
    }
    // The customised type's record is as it was made.
    EXPECT_EQ(FrmMain->CDSPlateTypes[0].BRPos, -4);
    EXPECT_EQ(FrmMain->CDSPlateTypes[0].BRCont, -1);
    EXPECT_EQ(FrmMain->CDSPlate.BRPos, -4);
}

// A plate type chosen while the flap is up is the type the side view comes
// back with: its own polarity, not the one noted for the type before.
TEST_F(DotShapeFlap, ATypeChosenAtTheTopViewGivesTheSideViewItsPolarity)
{
    TPlatetype negative;
    negative.Name = QStringLiteral("Own negative");
    negative.atype = T_SHAPEPLATE;
    negative.Shutter = 8;
    negative.Gain = 40;
    negative.isPos = false;
    FrmMain->CDSPlateTypes[0] = negative;
    FrmMain->CDSPlateTypesCount = 1;

    struct Row {
        int from, to;
        bool positive; // the side-view polarity of type `to`
    } rows[] = {{0, 4, false}, {4, 1, true}, {0, D3BuiltInCount, false}};
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.from << " -> " << r.to);
        head.SetFlap('2');
        FrmMain->SetActivePage(FrmMain->DotShapeTab);
        FrmMain->SetPlateTypes(FrmMain->PlateTypeTrans, FrmMain->PlateType3DCombo);
        FrmMain->PlateType3DCombo->setCurrentIndex(r.from);
        FrmMain->PlateTypeTransChange(FrmMain->PlateType3DCombo);
        FrmMain->PreviewbtnClick();
        ASSERT_NO_FATAL_FAILURE(frames(7));
        ASSERT_EQ(FrmMain->LastKlappe, 0);

        head.SetFlap('1');
        ASSERT_NO_FATAL_FAILURE(frames(7 + 2));
        ASSERT_EQ(FrmMain->LastKlappe, 1);
        FrmMain->PlateType3DCombo->setCurrentIndex(r.to);
        FrmMain->PlateTypeTransChange(FrmMain->PlateType3DCombo);

        head.SetFlap('2');
        ASSERT_NO_FATAL_FAILURE(frames(7 + 3));
        ASSERT_EQ(FrmMain->LastKlappe, 0);
        EXPECT_EQ(FrmMain->POSRbtn->isChecked(), r.positive);
    }
}
