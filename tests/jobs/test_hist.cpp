// The grey histogram window: the drawing on both scales, its markers and
// labels, and the histogram that has nothing to show.
#include "HIST.h"

#include "Canvas.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The height of the bar at x (0 when none). A bar h high runs from row 201
// (the frame's bottom row) up to row 202 - h: its black pixels above the
// frame, plus the frame row it starts on.
int barAt(TBitmap &pic, int x)
{
    int h = 0;
    while (200 - h >= 1 && pic.Canvas().GetPixel(x, 200 - h) == clBlack)
        ++h;
    return h == 0 ? 0 : h + 1;
}

THist sample()
{
    THist h;
    h.Hist[0] = 1;
    h.Hist[10] = 50;
    h.Hist[100] = 1000;
    h.Hist[255] = 7;
    h.MaxHist = 1000;
    h.TH = 120;
    h.l = 0;
    h.r = 255;
    return h;
}

TEST(HistDraw, LinearAndLogBarsAndMarkers)
{
    const THist h = sample();
    TBitmap pic(257, 202);
    ASSERT_TRUE(DrawGreyHistogram(pic, h, false));
    // Bars are round(count x 200 / max) high; the line leaves out its end pixel.
    EXPECT_EQ(barAt(pic, 101), 200);
    EXPECT_EQ(barAt(pic, 11), 10);
    EXPECT_EQ(barAt(pic, 1 + 255), 0); // the aqua marker stands there
    EXPECT_EQ(barAt(pic, 2), 0);       // empty bin: white
    EXPECT_EQ(pic.Canvas().GetPixel(2, 200), clWhite);
    EXPECT_EQ(pic.Canvas().GetPixel(121, 1), clRed);
    EXPECT_EQ(pic.Canvas().GetPixel(1, 1), clAqua);   // limit 0 at x 1
    EXPECT_EQ(pic.Canvas().GetPixel(256, 1), clAqua); // limit 255 at x 256
    EXPECT_EQ(pic.Canvas().GetPixel(0, 100), clBlack); // the frame
    EXPECT_EQ(pic.Canvas().GetPixel(121, 0), clBlack);  // a marker leaves out its end pixel

    ASSERT_TRUE(DrawGreyHistogram(pic, h, true));
    EXPECT_EQ(barAt(pic, 101), 200);
    EXPECT_EQ(barAt(pic, 11), 113); // round(ln 50 x 200 / ln 1000)
    EXPECT_EQ(pic.Canvas().GetPixel(41, 200), clWhite);
}

TEST(HistDraw, NothingToShow)
{
    TBitmap pic(257, 202);
    THist empty;
    EXPECT_FALSE(DrawGreyHistogram(pic, empty, false));
    EXPECT_EQ(pic.Canvas().GetPixel(121, 100), clWhite);

    // Log view with a largest count of 1: ln 1 = 0, no bars, no error.
    THist ones;
    ones.Hist[5] = 1;
    ones.Hist[6] = 1;
    ones.MaxHist = 1;
    ones.TH = 50;
    EXPECT_TRUE(DrawGreyHistogram(pic, ones, true));
    EXPECT_EQ(barAt(pic, 6), 0);
    EXPECT_EQ(barAt(pic, 7), 0);
    EXPECT_EQ(pic.Canvas().GetPixel(51, 1), clRed);
    // The linear view draws them full height.
    EXPECT_TRUE(DrawGreyHistogram(pic, ones, false));
    EXPECT_EQ(barAt(pic, 6), 200);
}

TEST(HistFrm, ButtonsDrawAndLabel)
{
    const THist saved = GlobalHist;
    THistFrm frm;
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("HistFrm"));
    GlobalHist = THist();
    frm.Refreshbtn->click();
    EXPECT_EQ(frm.Label1->text(), QStringLiteral("Label1")); // nothing analysed: labels unchanged
    GlobalHist = sample();
    frm.Button1->click();
    EXPECT_EQ(frm.Label1->text(), QStringLiteral("TH:120"));
    EXPECT_EQ(frm.Label2->text(), QStringLiteral("L:0"));
    EXPECT_EQ(frm.Label3->text(), QStringLiteral("R:255"));
    EXPECT_EQ(frm.Image1->pixmap().size(), QSize(257, 202));
    GlobalHist = saved;
}

} // namespace
