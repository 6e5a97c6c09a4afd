// The measuring pages' display: DrawImg per page and zoom, ShowImg, the logo
// band, and the inverting measuring marks.
#include "Analyze_Model.h"
#include "Canvas.h"
#include "ImageBuilders.h"
#include "SysUtils.h"
#include "main.h"
#include "main_DisplayDraw.h"
#include "ImageControl.h"

#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

TColor At(TBitmap &b, int x, int y) { return b.Canvas().GetPixel(x, y); }

// Every pixel tells where it came from: blue x, green y, red the high bits.
TBitmap Positions(int w, int h)
{
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y) {
        uint8_t *row = b.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = uint8_t(x);
            row[3 * x + 1] = uint8_t(y);
            row[3 * x + 2] = uint8_t((x >> 8) | ((y >> 8) << 4));
        }
    }
    return b;
}

bool SameBytes(const TBitmap &a, const TBitmap &b) { return a.Image() == b.Image(); }

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = {CurPixelPerInch, CurPixelPerInch3D, XYRatio};
        CurPixelPerInch = 15000;
        CurPixelPerInch3D = 24000;
        XYRatio = 1.0;
        main = std::make_unique<TFrmMain>();
        FrmMain = main.get();
    }
    void TearDown() override
    {
        FrmMain = nullptr;
        main.reset();
        CurPixelPerInch = saved[0];
        CurPixelPerInch3D = saved[1];
        XYRatio = saved[2];
    }
    TBitmap &Picture(int page)
    {
        TBitmap *p[] = {&main->ImgTransPicture, &main->ImgReflPicture, &main->ImgshapePicture,
                        &main->Img4ColorPicture, &main->ImgQVDPicture,  &main->MorvaneImgPicture,
                        &main->ImgHolePicture};
        return *p[page];
    }
    // The logo band sits at (x, y) of the picture.
    void ExpectLogoAt(TBitmap &pic, int x, int y)
    {
        TBitmap &logo = main->KAVR3PROLOGOPicture;
        ASSERT_EQ(logo.Width(), 132);
        ASSERT_EQ(logo.Height(), 14);
        for (int ly = 0; ly < 14; ++ly)
            for (int lx = 0; lx < 132; ++lx)
                ASSERT_EQ(At(pic, x + lx, y + ly), At(logo, lx, ly)) << lx << "," << ly;
    }
    std::array<double, 3> saved{};
    std::unique_ptr<TFrmMain> main;
};

} // namespace

TEST_F(DisplayTest, PagesKeepOrSetTheirSizeAndBackground)
{
    ASSERT_NE(main->KAVR3PROLOGO, nullptr);
    EXPECT_EQ(main->KAVR3PROLOGO->objectName(), "KAVR3PROLOGO");
    EXPECT_TRUE(main->KAVR3PROLOGO->isHidden());
    const TColor kept = RGB(200, 0, 0);
    struct Case {
        int page;
        TColor background; // beside a small image at zoom 0
    } cases[] = {{0, clSilver}, {1, clWhite}, {3, kept}, {4, clWhite}, {5, clSilver}, {6, kept}};
    TBitmap small = testsupport::MakeUniform(200, 200, RGB(10, 20, 30));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        TBitmap &pic = Picture(c.page);
        pic.SetSize(900, 700); // pages 3, 4 and 6 set 1280 x 1024, the others keep theirs
        pic.Canvas().Brush.Color = kept;
        pic.Canvas().FillRect(Rect(0, 0, 900, 700));
        main->DrawImg(small, c.page);
        const bool sets = c.page == 3 || c.page == 4 || c.page == 6;
        EXPECT_EQ(pic.Width(), sets ? 1280 : 900);
        EXPECT_EQ(pic.Height(), sets ? 1024 : 700);
        EXPECT_EQ(At(pic, 100, 100), RGB(10, 20, 30));
        EXPECT_EQ(At(pic, 600, 500), c.background);
        EXPECT_EQ(main->LastBmp[c.page], &small);
    }
    // The page image shows the picture.
    EXPECT_EQ(main->ImgHole->pixmap().size(), QSize(1280, 1024));
}

// The page image shows the picture's own pixels: neither a redraw (which
// takes a second buffer) nor a mark may change what a page image showed
// before, wherever that pixmap is still held.
TEST_F(DisplayTest, RedrawsAndMarksLeaveThePixmapsShownBeforeAsTheyWere)
{
    TBitmap a = testsupport::MakeUniform(1280, 1024, RGB(10, 20, 30));
    TBitmap b = testsupport::MakeUniform(1280, 1024, RGB(200, 100, 50));
    const QColor colourA = a.Image().pixelColor(0, 0), colourB = b.Image().pixelColor(0, 0);
    TBitmap &pic = Picture(0);
    pic.SetSize(1280, 1024);
    // On the mark's horizontal arm.
    const auto shown = [&] { return main->ImgTrans->pixmap().toImage().pixelColor(650, 500); };
    main->DrawImg(a, 0);
    const QPixmap first = main->ImgTrans->pixmap();
    main->DrawImg(b, 0);
    const QPixmap second = main->ImgTrans->pixmap();
    EXPECT_EQ(shown(), colourB);
    // Both earlier pixmaps are still held: the redraw finds no free buffer.
    main->DrawImg(a, 0);
    EXPECT_EQ(shown(), colourA);
    EXPECT_EQ(first.toImage().pixelColor(650, 500), colourA);
    EXPECT_EQ(second.toImage().pixelColor(650, 500), colourB);
    const QPixmap third = main->ImgTrans->pixmap();
    main->StartPos = {0, 0};
    main->DrawMark(pic.Canvas(), 640, 500, true);
    EXPECT_EQ(third.toImage().pixelColor(650, 500), colourA);
    EXPECT_EQ(shown(), pic.Image().pixelColor(650, 500));
    EXPECT_NE(shown(), colourA);
}

TEST_F(DisplayTest, ScaleBarLogoAndCaptionOnEveryTwoDimensionalPageAndZoom)
{
    TBitmap img = testsupport::MakeUniform(1280, 1024, RGB(10, 10, 10));
    for (int page : {0, 1, 3, 4, 5, 6})
        for (int zoom = 0; zoom <= 2; ++zoom) {
            SCOPED_TRACE(testing::Message() << "page " << page << " zoom " << zoom);
            main->zoomon = zoom;
            main->DrawImg(img, page);
            TBitmap &pic = Picture(page);
            const int L = 59 << zoom; // 59, 118, 236 pixels: 100 µm at 15000 ppi
            EXPECT_EQ(display::ScaleBarLength(15000, zoom), L);
            for (int y : {998, 999}) {
                EXPECT_EQ(At(pic, 1277 - L, y), clAqua);
                EXPECT_EQ(At(pic, 1276, y), clAqua);
                EXPECT_EQ(At(pic, 1277, y), page == 3 ? clWhite : RGB(10, 10, 10));
                EXPECT_NE(At(pic, 1276 - L, y), clAqua);
            }
            EXPECT_EQ(At(pic, 1277 - L / 2, 1000), page == 3 ? clWhite : RGB(10, 10, 10));
            ExpectLogoAt(pic, 1145, 1005);
            // The caption "100µm" in aqua above the bar.
            int aqua = 0;
            for (int y = 985; y < 998; ++y)
                for (int x = 1247; x < 1280; ++x)
                    aqua += At(pic, x, y) == clAqua;
            EXPECT_GT(aqua, 10);
            // The 4Color page's white box behind bar and caption.
            if (page == 3) {
                EXPECT_EQ(At(pic, 1278 - L + 2, 976), clWhite);
                EXPECT_EQ(At(pic, 1277, 1000), clWhite);
                EXPECT_EQ(At(pic, 1200 - L, 976), RGB(10, 10, 10));
            } else {
                EXPECT_EQ(At(pic, 1278 - L + 2, 976), RGB(10, 10, 10));
            }
        }
}

// Unzoomed, a picture that the image covers whole shares the image's pixels
// and keeps the corner with the logo and the bar aside: the picture, what
// its page image shows and its canvas's pens are those of the picture drawn
// whole, on every page that takes it and for bars short and long.
TEST_F(DisplayTest, SharedPictureIsThePictureDrawnWhole)
{
    const TBitmap img = Positions(1280, 1024);
    TImage *const images[] = {main->ImgTrans, main->ImgRefl, nullptr, main->Img4Color, nullptr, main->MorvaneImg,
                              main->ImgHole};
    for (int page : {0, 1, 3, 5, 6})
        for (double ppi : {15000.0, 60000.0, 400000.0}) {
            SCOPED_TRACE(testing::Message() << "page " << page << " ppi " << ppi);
            CurPixelPerInch = ppi;
            TBitmap &pic = Picture(page);
            pic.SetSize(1280, 1024);
            TBitmap drawn(1280, 1024);
            display::DrawPage2D(drawn, img, page, display::TDisplayScale{ppi, CurPixelPerInch3D, XYRatio, 0},
                                main->KAVR3PROLOGOPicture, 1280, 1024);
            TBitmap source = img;
            main->DrawImg(source, page);
            const auto layers = std::as_const(pic).Layered();
            ASSERT_TRUE(layers.has_value());
            EXPECT_EQ(layers->Base.constBits(), std::as_const(source).Image().constBits());
            EXPECT_TRUE(images[page]->Shown().convertToFormat(QImage::Format_BGR888) == drawn.Image());
            const TCanvas &a = pic.Canvas(), &b = drawn.Canvas();
            EXPECT_EQ(a.Pen.Color, b.Pen.Color);
            EXPECT_EQ(a.Pen.Width, b.Pen.Width);
            EXPECT_EQ(a.Pen.Style, b.Pen.Style);
            EXPECT_EQ(a.Pen.Mode, b.Pen.Mode);
            EXPECT_EQ(a.Brush.Color, b.Brush.Color);
            EXPECT_EQ(a.Brush.Style, b.Brush.Style);
            EXPECT_EQ(a.Font.Name, b.Font.Name);
            EXPECT_EQ(a.Font.Color, b.Font.Color);
            EXPECT_EQ(a.Font.Style, b.Font.Style);
            EXPECT_EQ(a.Font.Height(), b.Font.Height());
            EXPECT_EQ(a.PenPos, b.PenPos);
            // A mark on the picture changes neither the image nor what the
            // page showed before it.
            const QImage shownBefore = images[page]->Shown();
            pic.Canvas().Pixels(10, 10) = clRed;
            EXPECT_TRUE(pic.Image() != drawn.Image());
            pic.Canvas().Pixels(10, 10) = At(drawn, 10, 10);
            EXPECT_TRUE(pic.Image() == drawn.Image());
            EXPECT_TRUE(source.Image() == img.Image());
            EXPECT_EQ(shownBefore, images[page]->Shown());
        }
}

TEST_F(DisplayTest, ZoomShowsTheCentreOverTheWholePicture)
{
    TBitmap img = Positions(1280, 1024);
    TBitmap ref = Positions(1280, 1024);
    struct Case {
        int zoom, left, top, factor;
    } cases[] = {{0, 0, 0, 1}, {1, 320, 256, 2}, {2, 480, 384, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zoom);
        main->zoomon = c.zoom;
        main->DrawImg(img, 0);
        TBitmap &pic = main->ImgTransPicture;
        for (auto [x, y] : {std::pair{0, 0}, {1, 1}, {639, 511}, {1279, 900}, {700, 3}})
            EXPECT_EQ(At(pic, x, y), At(ref, c.left + x / c.factor, c.top + y / c.factor)) << x << "," << y;
    }
}

TEST_F(DisplayTest, DotShapePictureGrowsWithTheZoomAndCarriesTheLogoBand)
{
    TBitmap img = testsupport::MakeGradient(1024, 1024, RGB(0, 0, 0), RGB(250, 250, 250));
    TBitmap &pic = main->ImgshapePicture;
    const int bars[] = {94, 189, 283}; // 100 µm at 24000 ppi, enlarged 1, 2, 3 times
    for (int zoom = 0; zoom <= 2; ++zoom) {
        SCOPED_TRACE(zoom);
        main->zoomon = zoom;
        main->DrawImg(img, 2);
        const int n = 1000 * (zoom + 1);
        ASSERT_EQ(pic.Width(), n);
        ASSERT_EQ(pic.Height(), n);
        EXPECT_EQ(main->Imgshape->pixmap().size(), QSize(n, n));
        EXPECT_EQ(display::ScaleBar3DLength(24000, zoom), bars[zoom]);
        const int llx = n - 140, lly = n - 20;
        ExpectLogoAt(pic, llx, lly);
        EXPECT_EQ(At(pic, llx + 132 - bars[zoom], lly - 7), clAqua);
        EXPECT_EQ(At(pic, llx + 131, lly - 6), clAqua);
        EXPECT_NE(At(pic, llx + 131 - bars[zoom], lly - 7), clAqua);
        // No 2-D scale bar on this page.
        EXPECT_NE(At(pic, 1276, 998), clAqua);
    }
    // Zoom 1 doubles the top-left 1000 x 1000, zoom 2 enlarges three times.
    main->zoomon = 1;
    main->DrawImg(img, 2);
    EXPECT_EQ(At(pic, 2 * 700 + 1, 2 * 300 + 1), At(img, 700, 300));
    main->zoomon = 2;
    main->DrawImg(img, 2);
    ASSERT_EQ(pic.Width(), 3000);
    EXPECT_EQ(At(pic, 3 * 700, 3 * 300), At(img, 700, 300));
    ExpectLogoAt(pic, 2860, 2980);
}

TEST_F(DisplayTest, PageOutsideTheRangeRaisesBeforeAnythingIsStored)
{
    TBitmap img = testsupport::MakeUniform(1280, 1024, RGB(10, 10, 10));
    main->DrawImg(img, 0);
    const TBitmap before = main->ImgTransPicture;
    TBitmap other = testsupport::MakeUniform(1280, 1024, RGB(90, 90, 90));
    for (int page : {7, -1})
        EXPECT_THROW(main->DrawImg(other, page), ERangeError);
    EXPECT_EQ(main->LastBmp[0], &img);
    for (TBitmap *b : main->LastBmp)
        EXPECT_NE(b, &other);
    EXPECT_TRUE(SameBytes(main->ImgTransPicture, before));
}

TEST_F(DisplayTest, ShowImgDrawsUnscaledOnTheActivePageOnly)
{
    TBitmap img = testsupport::MakeUniform(1280, 1024, RGB(10, 10, 10));
    main->zoomon = 1;
    main->DrawImg(img, 1);
    TBitmap shown = Positions(1280, 1024);
    main->SetActivePage(main->ReflectionTab);
    main->ShowImg(shown);
    EXPECT_EQ(At(main->ImgReflPicture, 5, 7), At(shown, 5, 7));
    EXPECT_EQ(At(main->ImgReflPicture, 1276, 999), At(shown, 1276, 999)); // no scale bar
    EXPECT_EQ(main->LastBmp[1], &img);
    // The hidden page 5 is never drawn on.
    const TBitmap morvane = main->MorvaneImgPicture;
    main->SetActivePage(main->Morvanetab);
    main->ShowImg(shown);
    EXPECT_TRUE(SameBytes(main->MorvaneImgPicture, morvane));
}

TEST_F(DisplayTest, EachMarkDrawnTwiceLeavesThePictureAsItWas)
{
    TBitmap texture = Positions(1280, 1024);
    main->DrawImg(texture, 0); // a textured page
    TBitmap &pic = main->ImgTransPicture;
    main->GPercRadius = 40.5;
    struct Case {
        const char *name;
        int zoom;
        TPoint start, end;
        std::function<void(TCanvas &, int, int)> draw;
    };
    TFrmMain *m = main.get();
    const Case cases[] = {
        {"mark", 0, {100, 120}, {0, 0}, [m](TCanvas &c, int x, int y) { m->DrawMark(c, x, y, true); }},
        {"mark no anchor", 0, {0, 0}, {0, 0}, [m](TCanvas &c, int x, int y) { m->DrawMark(c, x, y, true); }},
        {"rubber line", 0, {100, 120}, {0, 0}, [m](TCanvas &c, int x, int y) { m->DrawMark(c, x, y, false); }},
        {"percent", 0, {0, 0}, {0, 0}, [m](TCanvas &c, int x, int y) { m->DrawPercMark(c, x, y); }},
        {"percent zoom 2", 2, {0, 0}, {0, 0}, [m](TCanvas &c, int x, int y) { m->DrawPercMark(c, x, y); }},
        {"ruler", 1, {300, 200}, {0, 0}, [m](TCanvas &c, int x, int y) { m->DrawRuler(c, x, y, true); }},
        {"ruler lines", 0, {300, 200}, {0, 0}, [m](TCanvas &c, int x, int y) { m->DrawRuler(c, x, y, false); }},
        {"undercut first", 0, {300, 200}, {300, 200},
         [m](TCanvas &c, int x, int y) { m->DrawUnderCutRuler(c, x, y, false); }},
        {"undercut parallel", 0, {300, 200}, {700, 260},
         [m](TCanvas &c, int x, int y) { m->DrawUnderCutRuler(c, x, y, true); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        main->zoomon = c.zoom;
        main->StartPos = c.start;
        main->EndPos = c.end;
        const TBitmap before = pic;
        c.draw(pic.Canvas(), 640, 500);
        EXPECT_FALSE(SameBytes(pic, before));
        EXPECT_EQ(pic.Canvas().Pen.Mode, pmCopy);
        c.draw(pic.Canvas(), 640, 500);
        EXPECT_TRUE(SameBytes(pic, before));
        // Points at or beyond the origin draw nothing.
        for (auto [x, y] : {std::pair{0, 500}, {640, 0}, {-4, 30}, {30, -4}}) {
            c.draw(pic.Canvas(), x, y);
            EXPECT_TRUE(SameBytes(pic, before)) << x << "," << y;
        }
    }
    // What is drawn reaches the page image.
    main->StartPos = {0, 0};
    main->DrawMark(pic.Canvas(), 640, 500, true);
    EXPECT_EQ(main->ImgTrans->pixmap().toImage().pixelColor(640 + 10, 500), QColor(pic.Image().pixelColor(650, 500)));
}

TEST_F(DisplayTest, MarkGeometry)
{
    TBitmap pic = testsupport::MakeUniform(1280, 1024, clBlack);
    TCanvas &c = pic.Canvas();
    const display::TDisplayScale s{15000, 24000, 1.0, 0};
    // The target: a cross of arms b = 148 (250 µm) and circles of radius b .. b/5.
    display::DrawMark(c, {}, s, 640, 500, true);
    EXPECT_EQ(At(pic, 640 - 148 + 15, 500), clWhite);
    EXPECT_EQ(At(pic, 640 - 149, 500), clBlack);
    EXPECT_EQ(At(pic, 640, 500 - 148 + 10), clWhite);
    EXPECT_EQ(At(pic, 640, 500 - 149), clBlack);
    // No rubber line without a start anchor; with one, a line to the point.
    EXPECT_EQ(At(pic, 321, 251), clBlack);
    display::DrawMark(c, {{2, 2}, {}}, s, 640, 500, false);
    EXPECT_TRUE(At(pic, 321, 250) == clWhite || At(pic, 321, 251) == clWhite || At(pic, 321, 252) == clWhite);

    // The undercut parallel runs through the mouse's height from the base line's ends.
    TBitmap uc = testsupport::MakeUniform(1000, 1000, clBlack);
    display::DrawUnderCutRuler(uc.Canvas(), {{100, 200}, {600, 200}}, 999, 450);
    EXPECT_EQ(At(uc, 100, 200), clWhite);
    EXPECT_EQ(At(uc, 100, 450), clWhite);
    EXPECT_EQ(At(uc, 599, 450), clWhite);
    EXPECT_EQ(At(uc, 700, 450), clBlack); // X plays no part
}
