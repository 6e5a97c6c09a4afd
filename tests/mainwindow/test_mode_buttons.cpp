// What a measuring mode takes from the page it gives back when it is left:
// the single line-width mode on the 4Color page and the paper zero and
// mottle buttons, in and out of expert mode.
#include "MouseFixture.h"

#include "ImageBuilders.h"
#include "Settings.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

class ModeButtons : public MouseFixture {};

TEST_F(ModeButtons, LeavingLineWidthOnTheFourColourPageGivesBackZeroAndMottle)
{
    FrmMain->RGBGroup->setCurrentIndex(0); // a colour channel: its page measures line widths
    switchTo(FrmMain->ColorTab);
    place(testsupport::MakeUniform(1280, 1024, clWhite), colorprint, 15000, 3);
    for (const bool expert : {false, true}) {
        SCOPED_TRACE(expert ? "expert" : "operator");
        FrmSettings->ExpertMode->setChecked(expert);
        FrmMain->SlurFaktorRes->hide();
        ASSERT_TRUE(FrmMain->ZeroPaperbtn->isEnabled());
        ASSERT_TRUE(FrmMain->Mottlebtn->isEnabled());
        ASSERT_TRUE(FrmMain->LineWidthbtn->isEnabled());
        FrmMain->LineWidthbtn->click();
        ASSERT_EQ(FrmMain->MessMode, STRIPMODE);
        EXPECT_FALSE(FrmMain->ZeroPaperbtn->isEnabled());
        EXPECT_FALSE(FrmMain->Mottlebtn->isEnabled());
        FrmMain->LineWidthbtn->click();
        ASSERT_EQ(FrmMain->MessMode, DEFAULTMODE);
        EXPECT_TRUE(FrmMain->ZeroPaperbtn->isEnabled());
        EXPECT_TRUE(FrmMain->Mottlebtn->isEnabled());
        EXPECT_EQ(FrmMain->SlurFaktorRes->isHidden(), !expert) << "the slur factor only for the expert";
    }
}

} // namespace
