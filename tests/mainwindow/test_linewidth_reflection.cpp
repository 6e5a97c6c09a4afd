// The multi-line mode on the Reflection plate types 8 and above measures the
// picture just captured, whatever the spectrum window still holds from an
// earlier capture (the captures of types 9 to 11, and any taken with Ctrl
// held, leave it as it was).
#include "MouseFixture.h"

#include "ImageBuilders.h"
#include "main_MouseLogic.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace testsupport;

namespace {

class ReflectionMultiLine : public MouseFixture {
protected:
    void SetUp() override
    {
        MouseFixture::SetUp();
        FrmMain->Units = 0;
        switchTo(FrmMain->ReflectionTab);
    }
};

TEST_F(ReflectionMultiLine, TypesEightAndAboveMeasureThePictureJustCaptured)
{
    for (int type : {8, 9, 10, 11}) {
        SCOPED_TRACE(type);
        ASSERT_GT(FrmMain->PlateTypeTrans->count(), type);
        FrmMain->PlateTypeTrans->setCurrentIndex(type);
        // Bars that measure 10 and 12 pixels (a sharp bar of n pixels measures n - 1).
        TBitmap img = MakeUniform(type == 8 ? 1024 : 1280, 1024, clWhite);
        DrawBar(img, 300.5, 100, 300.5, 924, 11);
        DrawBar(img, 600.5, 100, 600.5, 924, 13);
        place(img, reflection, 2540, 1);
        // The spectrum window of an earlier picture: plain paper.
        FrmMain->FFTBild = MakeUniform(1024, 1024, clWhite);
        FrmMain->CalcMultiLinebtn->click();
        ASSERT_EQ(FrmMain->MessMode, MULTISTRIPMODE);
        click(FrmMain->ImgRefl, QPoint(300, 512));
        EXPECT_EQ(FrmMain->ResLineWidth->text(), mouse::LineWidthText(10, 0, 2540));
        click(FrmMain->ImgRefl, QPoint(600, 512));
        EXPECT_EQ(FrmMain->ResLineWidth->text(), mouse::LineWidthText(12, 0, 2540));
        FrmMain->CalcMultiLinebtn->click();
        EXPECT_EQ(FrmMain->MessMode, DEFAULTMODE);
        EXPECT_EQ(FrmMain->ResLineWidth->text(), mouse::LineWidthText(11, 0, 2540));
    }
}

} // namespace
