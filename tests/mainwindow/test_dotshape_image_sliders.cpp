// The Dot Shape page's image brightness and contrast (BRImg, ContImg) belong
// to the picture and the plate type: a built-in type sets them to 0, a
// customised type to its own values, the Customize dialog shows and sets
// them, and a loaded picture starts at 0, so that Apply writes the loaded
// picture back as it was.
#include "SettingsFixture.h"

#include "Analyze_Model.h"
#include "Controls.h"
#include "CustomPlate.h"
#include "ImageBuilders.h"
#include "Preview.h"

#include <QComboBox>
#include <QPushButton>

#include <cstring>

namespace {

class DotShapeImageSliders : public StartedMainWindow {
protected:
    TCustomPlateSetting &dlg() { return *CustomPlateSetting; }
    // The operator's choice of a Dot Shape plate type.
    static void choose(int type)
    {
        FrmMain->PlateType3DCombo->setCurrentIndex(type);
        ASSERT_EQ(FrmMain->PlateType3DCombo->currentIndex(), type);
        FrmMain->PlateTypeTransChange(FrmMain->PlateType3DCombo);
    }
    static void expectSliders(int brightness, int contrast)
    {
        EXPECT_EQ(FrmMain->BRImg->Position(), brightness);
        EXPECT_EQ(FrmMain->ContImg->Position(), contrast);
    }
};

TEST_F(DotShapeImageSliders, FollowThePlateTypeTheDialogAndALoad)
{
    head.SetFlap('2'); // the side window, where the Dot Shape page wants it
    page(FrmMain->DotShapeTab);
    FrmMain->ImgPageControlChange(nullptr);
    ASSERT_NO_FATAL_FAILURE(choose(0));

    // A built-in type starts at 0 whatever was set.
    FrmMain->BRImg->SetPosition(40);
    FrmMain->ContImg->SetPosition(10);
    ASSERT_NO_FATAL_FAILURE(choose(1));
    expectSliders(0, 0);

    // The dialog shows the page's own bars and hands its values back.
    FrmMain->BRImg->SetPosition(25);
    FrmMain->ContImg->SetPosition(-7);
    dlg().GetSettings();
    EXPECT_EQ(dlg().TrBrBar->Position(), 25);
    EXPECT_EQ(dlg().TRContBar->Position(), -7);
    expectSliders(25, -7);
    dlg().TrBrBar->SetPosition(15);
    dlg().TRContBar->SetPosition(4);
    dlg().SetSettings(false);
    expectSliders(15, 4);

    // Stored as a customised type, which sets them when chosen.
    dialogs.InputNext("Dots 15");
    dlg().SavebtnClick();
    const int custom = FrmMain->PlateType3DCombo->findText(QStringLiteral("Dots 15"));
    ASSERT_GE(custom, 7);
    EXPECT_EQ(FrmMain->CDSPlateTypes[size_t(custom - 7)].BR, 15);
    ASSERT_NO_FATAL_FAILURE(choose(0));
    expectSliders(0, 0);
    ASSERT_NO_FATAL_FAILURE(choose(custom));
    expectSliders(15, 4);

    // A loaded picture starts at 0: Apply leaves its pixels and its tags as loaded.
    TBitmap side = testsupport::MakeUniform(1024, 1024, RGB(90, 90, 90));
    for (int y = 400; y < 600; ++y)
        std::memset(side.ScanLine(y) + 3 * 300, 200, 3 * 400);
    TFrmPreview::SetPPI(side, 24000, 7, 32, 0, 20, 100, 30, 0, shapeimg, 0);
    const QString file = dir.filePath(QStringLiteral("side.bmp"));
    side.SaveToFile(file);
    dialogs.FileNext(file);
    FrmMain->FileOpenBtnClick();
    ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages().front().toStdString();
    expectSliders(0, 0);
    const TBitmap loaded = FrmMain->ibild3D;
    FrmMain->uebernehmen->click();
    ASSERT_EQ(FrmMain->ibild3D.Height(), loaded.Height());
    for (int y = 0; y < loaded.Height(); ++y)
        ASSERT_EQ(std::memcmp(FrmMain->ibild3D.ScanLine(y), loaded.ScanLine(y), size_t(3 * loaded.Width())), 0)
            << "row " << y;
}

} // namespace
