// A picture with more dots than the detection keeps: the detection stops
// where its dots or numbers run out and the rows below are not read. Analyse
// says that the reading covers part of the picture (it once stopped without
// a word), and the next reading of a whole picture takes the notice away.
#include "MouseFixture.h"

#include "ImageBuilders.h"
#include "ResultTexts.h"

#include <QPushButton>

using namespace testsupport;

namespace {

class DetectionCut : public MouseFixture {};

TEST_F(DetectionCut, AnalyseSaysTheReadingCoversPartOfThePicture)
{
    switchTo(FrmMain->TransmissionTab);
    // Dark specks of 3 x 3 pixels every 5 pixels: 255 a row, 204 rows.
    TBitmap specks = MakeUniform(1280, 1024, clWhite);
    for (int y = 4; y < 1020; y += 5)
        for (int x = 4; x < 1276; x += 5)
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx)
                    std::fill_n(specks.ScanLine(y + dy) + 3 * (x + dx), 3, uint8_t(0));
    place(specks, transmission, 12700, 0);
    FrmMain->Analysebtn->click();
    const QString notice = FrmMain->StatusPanel(8);
    ASSERT_TRUE(IsDetectionCutText(notice)) << notice.toStdString();
    EXPECT_EQ(notice, DetectionCutText(DetectionCutRow, 1024));
    EXPECT_GT(DetectionCutRow, 4);
    EXPECT_LT(DetectionCutRow, 1020);

    // A plain halftone is read whole: the notice goes.
    HalftoneLayout plain;
    plain.area = 30;
    plain.period = 40;
    plain.angle = 15;
    place(MakeHalftone(1280, 1024, plain), transmission, 12700, 0);
    FrmMain->Analysebtn->click();
    EXPECT_EQ(DetectionCutRow, -1);
    EXPECT_FALSE(IsDetectionCutText(FrmMain->StatusPanel(8))) << FrmMain->StatusPanel(8).toStdString();
}

} // namespace
