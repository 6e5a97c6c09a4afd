// The focus test on a film of clear lines whose widths follow a parabola,
// with one line too wide and one whose edges are not parallel.
#include "MouseFixture.h"

#include "ImageBuilders.h"
#include "Runtime.h"
#include "mymath.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include <cmath>

using namespace testsupport;

namespace {

class Focus : public MouseFixture {
protected:
    // Clear lines on a dark film at 15000 ppi (50 µm = 29.5 px), one every
    // 70 pixels from x = 80; widths of the regular lines in `widths`.
    void film(const std::vector<double> &widths, bool extras)
    {
        TBitmap img = MakeUniform(1280, 1024, clBlack);
        double x = 80;
        // Sharp lines of whole pixels one wider than they measure (the width
        // runs between the fitted edges through the outermost pixels).
        for (double w : widths) {
            const int n = int(w) + 1;
            DrawBar(img, x + (n % 2 ? 0.5 : 0.0), 0, x + (n % 2 ? 0.5 : 0.0), 1024, n, clWhite);
            x += 70;
        }
        if (extras) {
            DrawBar(img, x, 0, x, 1024, 36, clWhite); // 61 µm: too wide
            x += 70;
            // A wedge: one edge upright, the other leaning 0.1 px per row.
            for (int y = 0; y < 1024; ++y) {
                const double right = x + 6 + 0.1 * (y - 512);
                for (int c = int(x) - 6; c < int(right); ++c)
                    if (c >= 0 && c < 1280)
                        img.Canvas().SetPixel(c, y, clWhite);
            }
        }
        place(img, transmission, 15000, 0);
    }
};

TEST_F(Focus, BestLineRangeAndLabels)
{
    std::vector<double> widths;
    for (int k = 0; k < 13; ++k)
        widths.push_back(8 + std::round(0.3 * (k - 5) * (k - 5)));
    film(widths, true);
    FrmMain->Units = 0;
    FrmMain->ResLineWidth->hide();
    FrmMain->FokustestbtnClick();
    // The wide line and the wedge are not taken.
    ASSERT_EQ(FrmMain->FocusWidths.size(), widths.size());
    for (size_t k = 0; k < widths.size(); ++k) {
        EXPECT_NEAR(FrmMain->FocusWidths[k], widths[k], 0.01) << k;
        EXPECT_NEAR(FrmMain->FocusCentres[k], 80 + 70 * double(k), 1.5) << k;
    }
    EXPECT_EQ(FrmMain->FocusBest, 5);
    // The widths rise away from the best line: the range is every line.
    EXPECT_EQ(FrmMain->FocusLo, 0);
    EXPECT_EQ(FrmMain->FocusHi, 12);
    // The result is the best line's width as a line measurement writes it
    // (the image's label "6:…" numbers it in the range), with its own edges
    // (not those of the wedge measured last), so Copy Line copies the number.
    const QString text = FrmMain->ResLineWidth->text();
    EXPECT_EQ(text, plat::FormatFixed(FrmMain->FocusWidths[5] * 25400 / 15000, 3, 1) + "µm");
    EXPECT_TRUE(FrmMain->ResLineWidth->isVisibleTo(FrmMain));
    // The best line is a sharp upright bar: both its edges are straight
    // (no deviation) and found along their whole length; the wedge measured
    // after it has a leaning edge.
    EXPECT_GT(FrmMain->Gll, 0.95);
    EXPECT_GT(FrmMain->Glr, 0.95);
    EXPECT_NEAR(FrmMain->Gll1, 0, 1e-3);
    EXPECT_NEAR(FrmMain->Glr1, 0, 1e-3);
    FrmMain->CopyLine1Click();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(plat::FormatFixed(FrmMain->FocusWidths[5] * 25400 / 15000, 3, 1) + "\tµm\t"))
        << copied.toStdString();
    // The curve, range frame and labels are drawn in the shown result.
    EXPECT_EQ(FrmMain->LastBmp[0], &FrmMain->rBild);
}

TEST_F(Focus, RangeStopsWhereTheNextLineIsAMicrometreNarrower)
{
    // Narrowing by 2 px (3.4 µm) beyond line 9: the range ends at line 9.
    std::vector<double> widths;
    for (int k = 0; k < 10; ++k)
        widths.push_back(8 + std::round(0.3 * (k - 4) * (k - 4)));
    widths.push_back(widths.back() - 2);
    film(widths, false);
    FrmMain->FokustestbtnClick();
    ASSERT_EQ(FrmMain->FocusWidths.size(), widths.size());
    EXPECT_EQ(FrmMain->FocusBest, 4);
    EXPECT_EQ(FrmMain->FocusLo, 0);
    EXPECT_EQ(FrmMain->FocusHi, 9);
}

TEST_F(Focus, TwoLinesDrawNoCurveAndGiveNoResult)
{
    film({10, 12}, false);
    // An earlier line measurement's result and edges.
    FrmMain->ResLineWidth->setText("12.0µm");
    FrmMain->Gll = 0.25;
    FrmMain->Glr1 = 3;
    FrmMain->FokustestbtnClick();
    EXPECT_EQ(FrmMain->FocusWidths.size(), 2u);
    EXPECT_EQ(FrmMain->FocusBest, -1);
    // No best line: no result of this test, and none of the earlier one.
    EXPECT_EQ(FrmMain->ResLineWidth->text(), " - - ");
    EXPECT_EQ(FrmMain->Gll, 0.25);
    EXPECT_EQ(FrmMain->Glr1, 3);
    EXPECT_EQ(FrmMain->LastBmp[0], &FrmMain->rBild);
}

} // namespace
