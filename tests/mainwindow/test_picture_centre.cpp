// What the operator centres under the head reads as anywhere else: a line
// of known width captured on the simulated device at the picture's middle
// and away from it gives the same width. The lens correction of every
// capture once took the middle one pixel up and left of the true one and
// gave its column twice, so a line on the middle read one pixel wider.
#include "MouseFixture.h"

#include "SimScene.h"
#include "main_MouseLogic.h"

#include <QLabel>
#include <QPushButton>

namespace {

class PictureCentre : public DeviceMouseFixture {
protected:
    // The width of the dark line through (x, 512) of a capture of the Lines
    // scene moved by shiftX, read in the single line-width mode.
    double lineWidthAt(double shiftX, int &left, int &right)
    {
        SimSceneParams s;
        s.kind = SimSceneKind::Lines;
        s.dotArea = 0.25; // 30 pixels of each 120
        s.period = 120;
        s.angleDeg = 0;
        s.shiftX = shiftX;
        EXPECT_NO_FATAL_FAILURE(preview(FrmMain->TransmissionTab, s, -1));
        EXPECT_NO_FATAL_FAILURE(capture());
        FrmMain->Units = 0;
        const uint8_t *row = FrmMain->iBild.ScanLine(512);
        int x = 560;
        while (x < 760 && row[3 * x] > 100)
            ++x;
        int e = x;
        while (e < 800 && row[3 * e] <= 100)
            ++e;
        left = x;
        right = e;
        EXPECT_LT(x, 760);
        FrmMain->LineWidthbtn->click();
        EXPECT_EQ(FrmMain->MessMode, STRIPMODE);
        click(FrmMain->ImgTrans, QPoint((x + e) / 2, 512));
        const double width = ParseValueText(FrmMain->ResLineWidth->text());
        FrmMain->LineWidthbtn->click(); // leave the mode
        return width;
    }
};

TEST_F(PictureCentre, ALineOnTheMiddleReadsAsOneBesideIt)
{
    const double truth = 0.25 * 120 * 25400 / CurPixelPerInch;
    int l0 = 0, r0 = 0, l1 = 0, r1 = 0;
    // The scene's lines are centred half a period from its origin: moved
    // back by that, a line lies on the picture's middle (between columns
    // 639 and 640); unmoved, the middle falls between two lines.
    // (left: the first dark column, right: the first light one after it)
    const double onMiddle = lineWidthAt(-60, l0, r0);
    EXPECT_EQ(l0 + r0 - 1, 1279) << l0 << ".." << r0; // symmetric about 639.5
    const double beside = lineWidthAt(0, l1, r1);
    EXPECT_NE(l1 + r1 - 1, 1279);
    EXPECT_EQ(r0 - l0, 30);
    EXPECT_EQ(r1 - l1, 30);
    EXPECT_NEAR(onMiddle, beside, 0.01 * truth);
    // The width runs between the fitted edges through the outermost pixels
    // of the line: 29 of its 30 pixels.
    EXPECT_NEAR(onMiddle, truth * 29 / 30, 0.01 * truth);
}

} // namespace
