// The "Analysis Info" window and the Transmission page display it draws on.
#include "Analyseform.h"
#include "Analyze.h"
#include "Canvas.h"
#include "Controls.h"
#include "ImageBuilders.h"
#include "Myimage_Hist.h"
#include "SysUtils.h"
#include "main.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <memory>

namespace {

TColor At(TBitmap &b, int x, int y) { return b.Canvas().GetPixel(x, y); }

class AnalyseFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedPpi = CurPixelPerInch;
        CurPixelPerInch = 15000;
        main = std::make_unique<TFrmMain>();
        FrmMain = main.get();
        // Left half dark (level 60), right half bright (level 200).
        main->iBild = testsupport::MakeUniform(1280, 1024, RGB(200, 200, 200));
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 640; ++x) {
                uint8_t *p = main->iBild.ScanLine(y) + 3 * x;
                p[0] = p[1] = p[2] = 60;
            }
        AnalysisFrm = new TAnalysisFrm;
        form = AnalysisFrm;
    }
    void TearDown() override
    {
        delete AnalysisFrm;
        FrmMain = nullptr;
        main.reset();
        CurPixelPerInch = savedPpi;
    }
    static void Press(QWidget *w, int x, int y)
    {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, y), QPointF(x, y), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void Move(QWidget *w, int x, int y)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, y), QPointF(x, y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    double savedPpi = 0;
    std::unique_ptr<TFrmMain> main;
    TAnalysisFrm *form = nullptr;
};

// The names other code and the tests find the controls by, and the caption.
TEST_F(AnalyseFormTest, CaptionAndControlNames)
{
    EXPECT_EQ(form->windowTitle(), "Analysis Info");
    EXPECT_NE(form->findChild<TAnalysisImage *>("HistImg1"), nullptr);
    EXPECT_NE(form->findChild<TAnalysisImage *>("HistImgAvg"), nullptr);
    auto *bin = form->findChild<QPushButton *>("BinImg");
    ASSERT_NE(bin, nullptr);
    EXPECT_EQ(bin->text(), "BinImg");
    EXPECT_EQ(form->StatusBar1->Panels.Count(), 3);
}

TEST_F(AnalyseFormTest, HistogramBarsGroupsAndThresholds)
{
    THist h;
    h.Hist[100] = 600;
    h.Hist[50] = 1; // 0.5 rounds to no bar
    h.Hist[60] = 3; // 1.5 rounds to 2
    h.MaxHist = 600;
    form->DrawHist(h, 150, 20);
    TBitmap &p = form->HistImg1->Picture;
    EXPECT_EQ(At(p, 101, 3), clWhite);
    EXPECT_EQ(At(p, 101, 4), clBlack);
    EXPECT_EQ(At(p, 101, 303), clBlack);
    EXPECT_EQ(At(p, 51, 303), clWhite);
    EXPECT_EQ(At(p, 61, 302), clBlack);
    EXPECT_EQ(At(p, 61, 301), clWhite);
    EXPECT_EQ(At(p, 151, 0), clRed);
    EXPECT_EQ(At(p, 151, 200), clRed);
    EXPECT_EQ(At(p, 21, 100), clAqua);
    EXPECT_EQ(At(p, 0, 100), clBlack); // the frame
    EXPECT_EQ(form->gth, 150);
    // Group 96..103 stands at x = 13 on the same scale (clipped at the top).
    TBitmap &a = form->HistImgAvg->Picture;
    EXPECT_EQ(At(a, 13, 5), clLime);
    EXPECT_EQ(At(a, 14, 303), clWhite);
    EXPECT_EQ(At(a, 7, 303), clWhite); // group 48..55: a count of 1 rounds to no bar
    EXPECT_EQ(At(a, 8, 302), clLime);  // group 56..63: 3 counts give two pixels
    EXPECT_EQ(At(a, 8, 301), clWhite);
    // Equal thresholds: the aqua line lies over the red one.
    form->DrawHist(h, 30, 30);
    EXPECT_EQ(At(p, 31, 50), clAqua);
}

TEST_F(AnalyseFormTest, EmptyHistogramDrawsTheFrameOnly)
{
    form->DrawHist(THist{}, 10, 20);
    EXPECT_EQ(At(form->HistImg1->Picture, 101, 303), clWhite);
    EXPECT_EQ(At(form->HistImg1->Picture, 11, 100), clRed);
    EXPECT_EQ(form->gth, 10);
}

TEST_F(AnalyseFormTest, ClickOnTheHistogramBinarisesThePage)
{
    form->show();
    CalcHist(main->iBild, GlobalHist, Rect(320, 256, 960, 736), 0, 256);
    form->DrawHist(GlobalHist, 128, 128);
    Press(form->HistImg1, 128, 150);
    ASSERT_NE(main->ImgTrans, nullptr);
    EXPECT_EQ(main->ImgTrans->objectName(), "ImgTrans");
    TBitmap &pic = main->ImgTransPicture;
    EXPECT_EQ(At(pic, 100, 100), clBlack); // level 60 < 128
    EXPECT_EQ(At(pic, 900, 100), clWhite);
    EXPECT_FALSE(main->ImgTrans->pixmap().isNull());
    ASSERT_NE(main->LastBmp[0], nullptr);
    EXPECT_EQ(main->LastBmp[0]->Canvas().GetPixel(100, 100), clBlack);
    // The input image itself is untouched.
    EXPECT_EQ(main->iBild.ScanLine(100)[300], 60);

    // A threshold at or below 0 binarises to all white (BinImg before any
    // DrawHist uses gth 0).
    form->DrawHist(GlobalHist, 0, 0);
    form->BinImg->click();
    EXPECT_EQ(At(pic, 100, 100), clWhite);

    Move(form->HistImgAvg, 17, 40);
    EXPECT_EQ(form->StatusBar1->Panels[0].Text.str(), "17");
}

TEST_F(AnalyseFormTest, DrawImgStampsScaleBarAndChecksThePage)
{
    TBitmap img = testsupport::MakeUniform(1280, 1024, RGB(10, 10, 10));
    EXPECT_THROW(main->DrawImg(img, 7), ERangeError);
    EXPECT_EQ(main->LastBmp[0], nullptr);
    main->DrawImg(img, 0);
    EXPECT_EQ(main->LastBmp[0], &img);
    TBitmap &pic = main->ImgTransPicture;
    // 100 µm at 15000 pixels per inch: 59 pixels, ending at 1277.
    EXPECT_EQ(At(pic, 1277 - 59, 998), clAqua);
    EXPECT_EQ(At(pic, 1276, 998), clAqua);
    EXPECT_EQ(At(pic, 1277 - 60, 998), RGB(10, 10, 10));
    EXPECT_EQ(At(pic, 500, 500), RGB(10, 10, 10));
    // Zoom 1 shows the centre 640 x 512 over the whole picture.
    img.Canvas().SetPixel(320, 256, clRed);
    main->zoomon = 1;
    main->DrawImg(img, 0);
    EXPECT_EQ(At(pic, 0, 0), clRed);
    EXPECT_EQ(At(pic, 1, 1), clRed);
    EXPECT_EQ(At(pic, 2, 2), RGB(10, 10, 10));
}

} // namespace
