// A manual click on the 4Color page measures the dot in the chosen ink's own
// channel (cyan in red, magenta in green, yellow in blue), at that ink's
// threshold: a round dot of an ink seen only in its own channel reads its
// true size, outline included.
#include "MouseFixture.h"

#include "ImageBuilders.h"

#include <QComboBox>
#include <QPushButton>

#include <cmath>
#include <numbers>

using namespace testsupport;

namespace {

class ManualDot4Color : public MouseFixture {};

TEST_F(ManualDot4Color, ClickMeasuresTheDotInTheInksChannel)
{
    const struct {
        int item;
        TColor ink; // seen only in the ink's own channel
    } cases[] = {{0, RGB(20, 255, 255)}, {1, RGB(255, 20, 255)}, {2, RGB(255, 255, 20)}};
    constexpr double Radius = 20;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        switchTo(FrmMain->ColorTab);
        FrmMain->PlateTypeTrans->setCurrentIndex(0);
        FrmMain->RGBGroup->setCurrentIndex(c.item);
        TBitmap print = MakeUniform(1280, 1024, clWhite);
        for (int y = 40; y < 1024; y += 80)
            for (int x = 40; x < 1280; x += 80)
                DrawDisc(print, x, y, Radius, c.ink);
        place(print, colorprint, 2540, 3);
        // Select, as its button runs it once a capture of the channel enabled it.
        FrmMain->CalcManbtnClick();
        ASSERT_EQ(FrmMain->MessMode, MANMODE);
        click(FrmMain->Img4Color, QPoint(600, 520));
        ASSERT_NE(ManualClass, nullptr);
        ASSERT_NE(ManualClass->dots, nullptr);
        const PDot d = ManualClass->dots->dots;
        const double area = std::numbers::pi * Radius * Radius;
        EXPECT_NEAR(d->fsize + d->fedge, area, 0.03 * area);
        FrmMain->CalcManbtnClick();
        EXPECT_EQ(FrmMain->MessMode, DEFAULTMODE);
    }
}

} // namespace
