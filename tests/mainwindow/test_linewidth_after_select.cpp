// The multi-line width after a Select session: the class the Select session
// left shown is no reason to hide the widths the operator measures next; they
// stay shown while measuring, after leaving the mode, and Copy Line copies them.
#include "MouseFixture.h"

#include "ImageBuilders.h"
#include "main_MouseLogic.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

using namespace testsupport;

namespace {

class LineWidthAfterSelect : public MouseFixture {
protected:
    // Two vertical bars of 11 and 12 pixels (10 and 11 between the fitted edges) at 2540 ppi.
    void SetUp() override
    {
        MouseFixture::SetUp();
        FrmMain->Units = 0;
        TBitmap img = MakeUniform(1280, 1024, clWhite);
        DrawBar(img, 300.5, 100, 300.5, 924, 11);
        DrawBar(img, 600, 100, 600, 924, 12);
        place(img, transmission, 2540, 0);
        FrmMain->AnalysebtnClick();
        ASSERT_TRUE(Analysed);
    }
    bool rowShown() const
    {
        return FrmMain->ResLineWidth->isVisibleTo(FrmMain) && FrmMain->LineWidthLabel->isVisibleTo(FrmMain);
    }
};

TEST_F(LineWidthAfterSelect, TheMeasuredWidthsStayShownAndCopyable)
{
    // Select, pick a bar, leave Select: the hand-made class is the one shown.
    FrmMain->CalcManbtn->click();
    ASSERT_EQ(FrmMain->MessMode, MANMODE);
    click(FrmMain->ImgTrans, QPoint(300, 512));
    FrmMain->CalcManbtn->click();
    ASSERT_EQ(FrmMain->MessMode, DEFAULTMODE);
    ASSERT_NE(CurrentClass, nullptr);

    FrmMain->CalcMultiLinebtn->click();
    ASSERT_EQ(FrmMain->MessMode, MULTISTRIPMODE);
    click(FrmMain->ImgTrans, QPoint(300, 512));
    EXPECT_TRUE(rowShown());
    EXPECT_EQ(FrmMain->ResLineWidth->text(), mouse::LineWidthText(10, 0, 2540));
    click(FrmMain->ImgTrans, QPoint(600, 512));
    EXPECT_TRUE(rowShown());
    EXPECT_EQ(FrmMain->ResLineWidth->text(), mouse::LineWidthText(11, 0, 2540));

    FrmMain->CalcMultiLinebtn->click();
    ASSERT_EQ(FrmMain->MessMode, DEFAULTMODE);
    EXPECT_TRUE(rowShown());
    EXPECT_EQ(FrmMain->ResLineWidth->text(), QStringLiteral("105.0µm"));

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    FrmMain->CopyLine1->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("105.0"))) << QGuiApplication::clipboard()->text().toStdString();
}

} // namespace
