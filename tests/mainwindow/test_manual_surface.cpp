// Select on the Transmission page with "Surface" ticked: the dots clicked
// are measured without twice their outline, and the class shown when the
// mode ends is measured by the same rule, so both give the same sizes.
#include "MouseFixture.h"

#include "ImageBuilders.h"

#include <QCheckBox>
#include <QPushButton>

using namespace testsupport;

namespace {

class ManualSurface : public MouseFixture {};

TEST_F(ManualSurface, LeavingSelectKeepsTheClicksSizes)
{
    for (bool surface : {true, false}) {
        SCOPED_TRACE(surface);
        switchTo(FrmMain->TransmissionTab);
        TBitmap film = MakeUniform(1280, 1024, clWhite);
        for (int y = 50; y < 1024; y += 100)
            for (int x = 50; x < 1280; x += 100)
                DrawDisc(film, x + 0.5, y + 0.5, 25);
        place(film, transmission, 2540, 0);
        FrmMain->SuSTbx->setChecked(surface);
        FrmMain->CalcManbtn->click();
        ASSERT_EQ(FrmMain->MessMode, MANMODE);
        click(FrmMain->ImgTrans, QPoint(650, 550));
        ASSERT_NE(ManualClass, nullptr);
        ASSERT_NE(ManualClass->dots, nullptr);
        const TDot &clicked = *ManualClass->dots->dots;
        ASSERT_GT(clicked.fedge, 0);
        const int size = clicked.fsize;
        FrmMain->CalcManbtn->click();
        ASSERT_EQ(FrmMain->MessMode, DEFAULTMODE);
        ASSERT_NE(ManualClass, nullptr);
        EXPECT_EQ(ManualClass->dots->dots->fsize, size);
        EXPECT_EQ(ManualClass->area, size);
    }
}

} // namespace
