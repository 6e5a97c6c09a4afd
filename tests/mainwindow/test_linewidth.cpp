// The measuring-mode buttons and line widths: the multi-line mean, the near
// test of a click, the single line mode ending after one click, the guard
// while the camera is busy, the typed ruling and dot-size circle, and the
// line width measured end to end on the simulated device.
#include "MouseFixture.h"

#include "ImageBuilders.h"
#include "SimScene.h"
#include "mymath.h"
#include "main_MouseLogic.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

using namespace testsupport;

namespace {

class LineWidth : public MouseFixture {
protected:
    // Three vertical bars near x = 300, 600, 900 (2540 ppi) that measure 10,
    // 11 and 12 pixels: the width runs between the fitted edges through the
    // outermost pixels of the line, so a sharp bar of n pixels measures n - 1.
    void SetUp() override
    {
        MouseFixture::SetUp();
        FrmMain->Units = 0;
        TBitmap img = MakeUniform(1280, 1024, clWhite);
        for (int i = 0; i < 3; ++i) {
            const int n = 11 + i;
            const double c = 300 * (i + 1) + (n % 2 ? 0.5 : 0.0); // edges on pixel borders
            DrawBar(img, c, 100, c, 924, n);
        }
        place(img, transmission, 2540, 0);
    }
    QString result() const { return FrmMain->ResLineWidth->text(); }
};

TEST_F(LineWidth, MultiLineMeanOfThreeBars)
{
    for (int units : {0, 1}) {
        SCOPED_TRACE(units);
        FrmMain->Units = units;
        FrmMain->CalcMultiLinebtn->click();
        ASSERT_EQ(FrmMain->MessMode, MULTISTRIPMODE);
        EXPECT_EQ(FrmMain->GlyphOf(FrmMain->CalcMultiLinebtn), 5);
        EXPECT_TRUE(FrmMain->CalcMultiLinebtn->isEnabled());
        EXPECT_FALSE(FrmMain->Previewbtn->isEnabled());
        EXPECT_FALSE(FrmMain->LineWidthbtn->isEnabled());
        const double widths[] = {10, 11, 12};
        for (int i = 0; i < 3; ++i) {
            click(FrmMain->ImgTrans, QPoint(300 * (i + 1), 512));
            EXPECT_EQ(result(), mouse::LineWidthText(widths[i], units, 2540)) << i;
            EXPECT_EQ(FrmMain->MessMode, MULTISTRIPMODE);
        }
        FrmMain->CalcMultiLinebtn->click();
        EXPECT_EQ(FrmMain->MessMode, DEFAULTMODE);
        EXPECT_EQ(FrmMain->GlyphOf(FrmMain->CalcMultiLinebtn), 4);
        EXPECT_EQ(result(), units == 0 ? QStringLiteral("110.0µm") : QStringLiteral("4.3mil "));
        EXPECT_EQ(FrmMain->LineResRes->text(), result());
        EXPECT_TRUE(FrmMain->Previewbtn->isEnabled());
    }
    // Left without a line: no mean.
    FrmMain->CalcMultiLinebtn->click();
    FrmMain->CalcMultiLinebtn->click();
    EXPECT_EQ(result(), " - - ");
}

// Copy Line after a series pairs the mean width with the mean of the edge
// values of its lines, not with those of the last line measured.
TEST_F(LineWidth, ASeriesEndsWithTheMeanEdgesOfItsLines)
{
    TBitmap img = MakeUniform(1280, 1024, clWhite);
    DrawBar(img, 300.5, 100, 300.5, 924, 11);
    // A ragged bar: its edges step by two pixels every four rows.
    for (int y = 100; y < 924; y += 4)
        DrawBar(img, 900.5 + ((y / 4) % 2 ? 2 : 0), y, 900.5 + ((y / 4) % 2 ? 2 : 0), y + 3, 11);
    place(img, transmission, 2540, 0);
    FrmMain->CalcMultiLinebtn->click();
    ASSERT_EQ(FrmMain->MessMode, MULTISTRIPMODE);
    std::vector<std::array<double, 4>> edges;
    for (const int x : {300, 900}) {
        click(FrmMain->ImgTrans, QPoint(x, 512));
        edges.push_back({FrmMain->Gll, FrmMain->Glr, FrmMain->Gll1, FrmMain->Glr1});
    }
    ASSERT_NE(edges[0], edges[1]) << "the two lines' edges differ";
    FrmMain->CalcMultiLinebtn->click();
    const double means[4] = {FrmMain->Gll, FrmMain->Glr, FrmMain->Gll1, FrmMain->Glr1};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(means[i], (edges[0][i] + edges[1][i]) / 2) << i;
}

TEST_F(LineWidth, SingleLineEndsAfterOneClickAndNearIsBelowTenPixels)
{
    struct Case {
        QPoint from, to;
        bool measures; // a click on the bar measures it; a drag along the bar finds no line between
    };
    // The measuring window lies around the image's middle row (LineLength 1).
    const Case cases[] = {{{600, 512}, {609, 521}, true}, {{600, 512}, {600, 522}, false},
                          {{600, 512}, {590, 512}, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.to.x() * 10000 + k.to.y());
        FrmMain->LineWidthbtn->click();
        ASSERT_EQ(FrmMain->MessMode, STRIPMODE);
        EXPECT_EQ(FrmMain->GlyphOf(FrmMain->LineWidthbtn), 3);
        EXPECT_FALSE(FrmMain->Capturebtn->isEnabled());
        EXPECT_TRUE(FrmMain->ResLineWidth->isVisibleTo(FrmMain));
        drag(FrmMain->ImgTrans, k.from, k.to);
        EXPECT_EQ(FrmMain->MessMode, DEFAULTMODE);
        EXPECT_EQ(FrmMain->GlyphOf(FrmMain->LineWidthbtn), 2);
        EXPECT_TRUE(FrmMain->Capturebtn->isEnabled());
        EXPECT_TRUE(FrmMain->CalcManbtn->isEnabled());
        // A drag of 10 pixels is a line between two regions, not the click's line.
        if (k.measures)
            EXPECT_EQ(result(), "110.0µm");
        else
            EXPECT_NE(result(), "110.0µm");
    }
}

// A horizontal bar of 12 rows across the picture, read with one click in
// either line mode: its height (11 pixels between the fitted edges), never
// its length; the multi-line mean takes that value.
TEST_F(LineWidth, AHorizontalLineIsReadWithOneClick)
{
    TBitmap img = MakeUniform(1280, 1024, clWhite);
    DrawBar(img, 0, 512, 1279, 512, 12);
    place(img, transmission, 2540, 0);
    const QString eleven = mouse::LineWidthText(11, 0, 2540);
    FrmMain->LineWidthbtn->click();
    ASSERT_EQ(FrmMain->MessMode, STRIPMODE);
    click(FrmMain->ImgTrans, QPoint(640, 512));
    EXPECT_EQ(result(), eleven);
    FrmMain->CalcMultiLinebtn->click();
    ASSERT_EQ(FrmMain->MessMode, MULTISTRIPMODE);
    click(FrmMain->ImgTrans, QPoint(640, 512));
    EXPECT_EQ(result(), eleven);
    FrmMain->CalcMultiLinebtn->click();
    EXPECT_EQ(result(), QStringLiteral("110.0µm"));
}

TEST_F(LineWidth, NothingActsWhileTheCameraShowsItsPicture)
{
    FrmMain->LineWidthbtn->click();
    ASSERT_EQ(FrmMain->MessMode, STRIPMODE);
    FrmMain->ResLineWidth->setText("kept");
    FrmPreview->VideoStatus = 2;
    click(FrmMain->ImgTrans, QPoint(600, 512));
    EXPECT_EQ(FrmMain->MessMode, STRIPMODE);
    EXPECT_EQ(result(), "kept");
    FrmPreview->VideoStatus = 4;
    click(FrmMain->ImgTrans, QPoint(600, 512));
    EXPECT_EQ(FrmMain->MessMode, DEFAULTMODE);
    EXPECT_NE(result(), "kept");
}

TEST_F(LineWidth, TypedRuling)
{
    CurPixelPerInch = 15000;
    FrmMain->Units = 0;
    FrmMain->GScreenRuling = 42;
    struct Case {
        const char *text;
        bool taken;
    };
    const Case cases[] = {{"0", false}, {"-3", false}, {"abc", false}, {"", false}, {"60,5", true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.text);
        FrmMain->LcmEdit->show();
        FrmMain->LcmEdit->setText(QString::fromLatin1(k.text));
        FrmMain->LcmResult->setText("before");
        QTest::keyClick(FrmMain->LcmEdit, Qt::Key_Return);
        if (!k.taken) {
            EXPECT_EQ(FrmMain->GScreenRuling, 42);
            EXPECT_EQ(FrmMain->LcmResult->text(), "before");
            EXPECT_FALSE(FrmMain->LcmEdit->isHidden());
        } else {
            EXPECT_EQ(FrmMain->LcmResult->text(), "60.5");
            EXPECT_NEAR(FrmMain->GScreenRuling, 15000 * 10 / 1536.7, 1e-9);
            EXPECT_FALSE(FrmMain->LcmEdit->isHidden()) << "the field stays for the next ruling";
        }
    }
    // Other keys do nothing.
    FrmMain->LcmEdit->show();
    FrmMain->LcmEdit->setText("100");
    QTest::keyClick(FrmMain->LcmEdit, Qt::Key_A);
    EXPECT_NEAR(FrmMain->GScreenRuling, 15000 * 10 / 1536.7, 1e-9);
}

TEST_F(LineWidth, DotSizeCircle)
{
    FrmMain->GScreenRuling = 20;
    FrmMain->PercDotClick();
    EXPECT_FALSE(FrmMain->PercEdit->isHidden());
    FrmMain->PercEdit->setText("30");
    QTest::keyClick(FrmMain->PercEdit, Qt::Key_Return);
    EXPECT_NEAR(FrmMain->GPercRadius, std::sqrt(30 * 400 / 100.0 / std::numbers::pi), 1e-12);
    EXPECT_TRUE(FrmMain->PercEdit->isHidden());
    EXPECT_EQ(FrmMain->PercDot->text(), QStringLiteral("30.00%")) << "the cursor's share";
    // The circle follows the cursor and leaves nothing behind when switched off.
    const QImage before = FrmMain->ImgTransPicture.Image().copy();
    hover(FrmMain->ImgTrans, QPoint(400, 400));
    EXPECT_NE(FrmMain->ImgTransPicture.Image(), before);
    FrmMain->PercDotClick();
    EXPECT_EQ(FrmMain->GPercRadius, -1);
    EXPECT_EQ(FrmMain->ImgTransPicture.Image(), before);
    // 55 % and more, or Esc: no circle.
    for (const char *t : {"55", "0"}) {
        FrmMain->PercDotClick();
        FrmMain->PercEdit->setText(QString::fromLatin1(t));
        QTest::keyClick(FrmMain->PercEdit, Qt::Key_Return);
        EXPECT_EQ(FrmMain->GPercRadius, -1) << t;
    }
    FrmMain->PercDotClick();
    FrmMain->PercEdit->setText("20");
    QTest::keyClick(FrmMain->PercEdit, Qt::Key_Escape);
    EXPECT_EQ(FrmMain->GPercRadius, -1);
    EXPECT_EQ(FrmMain->PercDot->text(), QStringLiteral("%"));
    // Fixed screening before a ruling is typed has no period: no circle.
    FrmMain->GScreenRuling = -1;
    FrmMain->PercDotClick();
    FrmMain->PercEdit->setText("30");
    QTest::keyClick(FrmMain->PercEdit, Qt::Key_Return);
    EXPECT_EQ(FrmMain->GPercRadius, -1);
    EXPECT_EQ(FrmMain->PercDot->text(), QStringLiteral("%"));
}

// A share typed for the cursor is no measurement: the result panel keeps the
// measured dot area, which Add to Statistics and the XML take.
TEST_F(LineWidth, ATypedCursorShareLeavesTheMeasuredDotArea)
{
    FrmMain->DotAreaResult->setText(QStringLiteral("47.20%"));
    for (double period : {20.0, -1.0}) {
        FrmMain->GScreenRuling = period;
        FrmMain->PercDotClick();
        FrmMain->PercEdit->setText("30");
        QTest::keyClick(FrmMain->PercEdit, Qt::Key_Return);
        EXPECT_EQ(FrmMain->DotAreaResult->text(), QStringLiteral("47.20%")) << period;
        if (FrmMain->GPercRadius > 0)
            FrmMain->PercDotClick(); // the circle off
    }
}

// The line width end to end: the Lines scene captured on the Transmission page.
class LinesOnDevice : public DeviceMouseFixture {};

TEST_F(LinesOnDevice, LineWidthOfACapturedLine)
{
    SimSceneParams s;
    s.kind = SimSceneKind::Lines;
    s.dotArea = 0.5;
    s.period = 120;
    s.angleDeg = 0;
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->TransmissionTab, s, -1));
    ASSERT_NO_FATAL_FAILURE(capture());
    FrmMain->Units = 0;
    // The middle of a dark run on row 512 near the image's centre.
    const uint8_t *row = FrmMain->iBild.ScanLine(512);
    int x = 600;
    while (x < 900 && row[3 * x] > 100)
        ++x;
    int e = x;
    while (e < 1000 && row[3 * e] <= 100)
        ++e;
    ASSERT_LT(x, 900);
    FrmMain->LineWidthbtn->click();
    ASSERT_EQ(FrmMain->MessMode, STRIPMODE);
    click(FrmMain->ImgTrans, QPoint((x + e) / 2, 512));
    const double truth = s.dotArea * s.period * 25400 / CurPixelPerInch;
    EXPECT_NEAR(ParseValueText(FrmMain->ResLineWidth->text()), truth, 0.02 * truth)
        << FrmMain->ResLineWidth->text().toStdString();
    EXPECT_TRUE(FrmMain->ResLineWidth->isVisibleTo(FrmMain));
}

} // namespace
