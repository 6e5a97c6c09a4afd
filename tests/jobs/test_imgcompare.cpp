// The image comparison without its window: two-level synthetic films tagged
// at 12700 pixels per inch (image 2 shifted, a dot missing, inverted as a
// plate), untagged pictures, clicks off the label map, the move and turn
// steps, the read-out of a drag, and two captures of the simulated film
// with the stage moved and turned between them.
#include "ImgCompareLogic.h"
#include "ImgCompare.h"

#include "Analyze_Dots.h"
#include "Analyze_Model.h"
#include "Analyze_Settings.h"
#include "Myimage_Basic.h"
#include "Myimage_Point.h"
#include "Preview.h"
#include "Runtime.h"
#include "SampleStage.h"
#include "SimCamera.h"
#include "SimDevice.h"
#include "SysUtils.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

constexpr uint8_t kClear = 220, kDot = 20;

struct Disc {
    int cx, cy, r;
};

// A film: clear ground, dark round dots on an 80-pixel grid (radius 12),
// drawn pixel by pixel so that a whole-pixel shift moves it exactly.
TBitmap Film(int dx, int dy, const std::function<bool(int, int)> &keep = {}, int w = ImageWidth,
             int h = ImageHeight)
{
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        std::memset(b.ScanLine(y), kClear, size_t(w) * 3);
    for (int gy = 0; gy < h / 80 + 1; ++gy)
        for (int gx = 0; gx < w / 80 + 1; ++gx) {
            if (keep && !keep(gx, gy))
                continue;
            const int cx = 40 + 80 * gx + dx, cy = 40 + 80 * gy + dy;
            for (int y = cy - 12; y <= cy + 12; ++y)
                for (int x = cx - 12; x <= cx + 12; ++x)
                    if (x >= 0 && y >= 0 && x < w && y < h && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 144)
                        std::memset(b.ScanLine(y) + 3 * x, kDot, 3);
        }
    return b;
}

void Tag(TBitmap &b, uint16_t ppi, ImgTypes type)
{
    TFrmPreview::SetPPI(b, ppi, 10, 32, 1, 20, 100, 30, 0, type, 0);
}

struct ImgCompareTest : ::testing::Test {
    QTemporaryDir dir;
    TImgCompareModel m;
    TImgCompareModel *use = &m; // the model the helpers below work on
    double fmx = FMX, fmy = FMY;

    void SetUp() override
    {
        FMX = 1.5; // a 750 x 500 pixel frame at 12700 pixels per inch
        FMY = 1.0;
        m.Start();
    }
    void TearDown() override
    {
        m.Finish();
        FMX = fmx;
        FMY = fmy;
    }
    QString save(const TBitmap &b, const char *name)
    {
        const QString f = dir.filePath(QString::fromLatin1(name));
        b.SaveToFile(f);
        return f;
    }
    // Thumbnail position of a picture position at zoom 1.
    static TPoint thumb(int x, int y) { return Point(100 + (x - ImageWidth / 2) / 2, 100 + (y - ImageHeight / 2) / 2); }
    // A click (press and release) on thumbnail n at the picture position.
    void click(int n, int x, int y)
    {
        const TPoint t = thumb(x, y);
        use->ThumbLeftDown(n, t.X, t.Y);
        use->ThumbLeftUp(n);
    }
    // Points A and B on image n: the dots under two picture positions.
    void pick(int n, TPoint a, TPoint b)
    {
        click(n, a.X, a.Y);
        click(n, b.X, b.Y);
    }
    void openPair(const TBitmap &one, const TBitmap &two)
    {
        ASSERT_EQ(use->OpenImage(1, save(one, "one.bmp"), 0), QStringLiteral("12700PPI -> 12700PPI"));
        ASSERT_EQ(use->OpenImage(2, save(two, "two.bmp"), 0), QStringLiteral("12700PPI -> 12700PPI"));
    }
};

} // namespace

TEST_F(ImgCompareTest, AWholePixelShiftComparesEqualAndAMissingDotShowsItsShareInYellow)
{
    TBitmap one = Film(0, 0), two = Film(7, 5);
    Tag(one, 12700, transmission);
    Tag(two, 12700, transmission);
    openPair(one, two);
    ASSERT_NE(m.MyDotList1, nullptr);
    ASSERT_NE(m.MyDotList2, nullptr);
    pick(1, Point(600, 520), Point(840, 360));
    pick(2, Point(607, 525), Point(847, 365));
    ASSERT_TRUE(m.AllPoints());

    TBitmap result;
    m.Lastcmp = true;
    ASSERT_TRUE(m.CMPBitmaps(true, result));
    // The picked dots are measured: their centroids are the discs' centres.
    EXPECT_EQ(m.MyDot1->swp, Point(600, 520));
    EXPECT_EQ(m.MyDot2a->swp, Point(847, 365));
    EXPECT_DOUBLE_EQ(m.MyDot1Winkel, m.MyDot2Winkel);
    EXPECT_EQ(m.BlueShare, 0.0);
    EXPECT_EQ(m.YellowShare, 0.0);
    EXPECT_EQ(result.Width(), ImageWidth);

    // One dot inside the measuring frame missing from image 2: only image 1
    // is dark there.
    TBitmap three = Film(7, 5, [](int gx, int gy) { return !(gx == 8 && gy == 6); });
    Tag(three, 12700, transmission);
    ASSERT_EQ(m.OpenImage(2, save(three, "three.bmp"), 0), QStringLiteral("12700PPI -> 12700PPI"));
    EXPECT_EQ(m.MyDot2, nullptr) << "opening clears the image's points";
    pick(2, Point(607, 525), Point(847, 365));
    ASSERT_TRUE(m.CMPBitmaps(true, result));
    int dotPixels = 0;
    for (int y = -12; y <= 12; ++y)
        for (int x = -12; x <= 12; ++x)
            dotPixels += x * x + y * y <= 144;
    const double frame = double(MeasFrame.Width()) * MeasFrame.Height();
    EXPECT_EQ(m.BlueShare, 0.0);
    EXPECT_NEAR(m.YellowShare, dotPixels / frame, 1e-12);
    // The missing dot shows yellow (blue byte 0, green and red 255) in the result.
    const uint8_t *p = result.ScanLine(40 + 80 * 6) + 3 * (40 + 80 * 8);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 255);
    EXPECT_EQ(p[2], 255);
}

TEST_F(ImgCompareTest, AFilmAgainstItsPlateSeenFromAboveIsInvertedFirst)
{
    TBitmap one = Film(0, 0), plate = Film(-4, 8);
    for (int y = 0; y < plate.Height(); ++y)
        for (int x = 0; x < plate.Width() * 3; ++x)
            plate.ScanLine(y)[x] = uint8_t(255 - plate.ScanLine(y)[x]);
    Tag(one, 12700, transmission);
    Tag(plate, 12700, reflection);
    openPair(one, plate);
    // The plate's dots are bright: its picture is compared as the film it was exposed from.
    pick(1, Point(600, 520), Point(840, 360));
    TBitmap result;
    // Points marked by hand on the plate: two points, A and B.
    m.ManPts[0] = thumb(596, 528);
    m.ManPts[1] = thumb(836, 368);
    m.ManPtsCount = 2;
    EXPECT_EQ(m.ThumbLeftUp(2), nullptr);
    EXPECT_EQ(m.MyDot2->ID, 0);
    EXPECT_EQ(m.MyDot2->swp, Point(596, 528));
    ASSERT_TRUE(m.CMPBitmaps(true, result));
    EXPECT_EQ(m.BlueShare, 0.0);
    EXPECT_EQ(m.YellowShare, 0.0);
}

TEST_F(ImgCompareTest, ATurnedImageIsTurnedBackAboutItsPointA)
{
    // Image 2 is image 1 turned by 90 degrees clockwise about (640, 512).
    TBitmap one = Film(0, 0), two(ImageWidth, ImageHeight);
    for (int y = 0; y < ImageHeight; ++y)
        std::memset(two.ScanLine(y), kClear, size_t(ImageWidth) * 3);
    for (int y = 0; y < ImageHeight; ++y)
        for (int x = 0; x < ImageWidth; ++x) {
            const int sx = 640 + (y - 512), sy = 512 - (x - 640);
            if (sx >= 0 && sy >= 0 && sx < ImageWidth && sy < ImageHeight)
                std::memcpy(two.ScanLine(y) + 3 * x, one.ScanLine(sy) + 3 * sx, 3);
        }
    Tag(one, 12700, transmission);
    Tag(two, 12700, transmission);
    openPair(one, two);
    pick(1, Point(680, 520), Point(840, 360));
    // (680, 520) turns to (632, 552), (840, 360) to (792, 712).
    pick(2, Point(632, 552), Point(792, 712));
    ASSERT_TRUE(m.AllPoints());
    TBitmap result;
    ASSERT_TRUE(m.CMPBitmaps(true, result));
    EXPECT_NEAR(m.MyDot2Winkel - m.MyDot1Winkel, 90, 1e-9);
    EXPECT_EQ(m.BlueShare, 0.0);
    EXPECT_EQ(m.YellowShare, 0.0);
}

TEST_F(ImgCompareTest, UntaggedAndOverScaledPicturesHaveNoDotsAndResetTheirSide)
{
    // A colour print first, then a picture without tags on the same side.
    TBitmap print = Film(0, 0);
    Tag(print, 12700, colorprint);
    TFrmPreview::SetTHRGB(print, 100, 100, 100);
    EXPECT_EQ(m.OpenImage(1, save(print, "print.bmp"), 0), QStringLiteral("12700PPI -> 12700PPI"));
    EXPECT_EQ(m.ImgType1, colorprint);
    EXPECT_EQ(m.MyColor1, 1);
    EXPECT_EQ(m.THml1, 100);

    const TBitmap plain = Film(0, 0);
    EXPECT_EQ(m.OpenImage(1, save(plain, "plain.bmp"), 0), QStringLiteral("unknown"));
    EXPECT_EQ(m.MyDotList1, nullptr);
    EXPECT_EQ(m.ImgType1, unknown);
    EXPECT_EQ(m.MyColor1, 0);
    EXPECT_EQ(m.TH1, 0);
    EXPECT_EQ(m.THml1, 0);
    EXPECT_EQ(m.THmr1, 255);
    EXPECT_EQ(LabelMap2[600][520], 0) << "no labels of the picture before";
    // A click picks nothing; two points marked by hand still work.
    click(1, 600, 520);
    EXPECT_EQ(m.MyDot1, nullptr);
    m.ThumbLeftDown(1, 100, 100);
    EXPECT_TRUE(m.ThumbRightDown(120, 90));
    m.ThumbLeftUp(1);
    EXPECT_EQ(m.MyDot1, &m.GDot1);
    EXPECT_EQ(m.MyDot1a->swp, Point(680, 492));

    // A resolution that would make the picture more than twice the frame is no capture tag.
    TBitmap coarse = Film(0, 0);
    Tag(coarse, 6000, transmission);
    EXPECT_EQ(m.OpenImage(2, save(coarse, "coarse.bmp"), 0), QStringLiteral("unknown"));
    EXPECT_EQ(m.bmp2.Width(), ImageWidth);
    TBitmap fine = Film(0, 0);
    Tag(fine, 6350, transmission);
    EXPECT_EQ(m.OpenImage(2, save(fine, "fine.bmp"), 0), QStringLiteral("6350PPI -> 12700PPI"));
    EXPECT_EQ(m.bmp2.Width(), 2 * ImageWidth);

    // A file that is no picture leaves the side as it was.
    const QString junk = dir.filePath(QStringLiteral("junk.bmp"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    EXPECT_THROW(m.OpenImage(2, junk, 0), Exception);
    EXPECT_EQ(m.bmp2.Width(), 2 * ImageWidth);
    EXPECT_NE(m.MyDotList2, nullptr);
}

TEST_F(ImgCompareTest, AClickOffTheLabelMapIsRefusedAndChoosesNoPoint)
{
    TBitmap big = Film(0, 0);
    Tag(big, 6350, transmission); // 2560 x 2048 at the compare scale
    m.OpenImage(1, save(big, "big.bmp"), 0);
    // At zoom 1 the thumbnail's centre is the picture's (1280, 1024), inside the map.
    m.ThumbLeftDown(1, 100, 100);
    EXPECT_NO_THROW(m.ThumbLeftUp(1));
    const PDot before = m.MyDot1;
    m.ThumbLeftDown(1, 199, 100);
    EXPECT_THROW(m.ThumbLeftUp(1), ERangeError);
    EXPECT_EQ(m.MyDot1, before);
    EXPECT_EQ(m.MyDot1a, nullptr);
    EXPECT_EQ(TImgCompareModel::GetPosX(m.bmp1, 199, 1), 1478);
    EXPECT_EQ(TImgCompareModel::GetPosY(m.bmp1, 0, 2), 624);
}

// The shares of the pair a binary comparison shows, computed from the pair alone.
static void SharesOf(const TImgCompareModel &m, double &blue, double &yellow)
{
    TBitmap c(m.bmp0);
    CompareBinary(m.bmp0, m.bmpr, c, MeasFrame, m.MyColor1, m.MyColor2, blue, yellow);
}

TEST_F(ImgCompareTest, MovingAndTurningImageTwoRecomputeTheSharesAndStepItsPoints)
{
    TBitmap one = Film(0, 0), two = Film(7, 5, [](int gx, int gy) { return !(gx == 8 && gy == 6); });
    Tag(one, 12700, transmission);
    Tag(two, 12700, transmission);
    openPair(one, two);
    TBitmap result;
    EXPECT_FALSE(m.MoveImage2(0, 1, result)) << "nothing moves before all four points are set";
    pick(1, Point(600, 520), Point(840, 360));
    pick(2, Point(607, 525), Point(847, 365));
    m.Lastcmp = true;
    ASSERT_TRUE(m.CMPBitmaps(true, result));
    const double blue = m.BlueShare, yellow = m.YellowShare;
    const TBitmap before(m.bmpr);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(m.MoveImage2(0, 1, result)); // MUp
    EXPECT_EQ(m.MyDot2->swp, Point(607, 528));
    EXPECT_EQ(m.MyDot2a->swp, Point(847, 368));
    EXPECT_EQ(m.MyDot2->ID, 0);
    EXPECT_EQ(0, std::memcmp(m.bmpr.ScanLine(400), before.ScanLine(403), size_t(ImageWidth) * 3));
    // The shares are those of the moved pair: three pixels off, every dot
    // shows a rim in both colours.
    double movedBlue = 0, movedYellow = 0;
    SharesOf(m, movedBlue, movedYellow);
    EXPECT_EQ(m.BlueShare, movedBlue);
    EXPECT_EQ(m.YellowShare, movedYellow);
    EXPECT_GT(m.BlueShare + m.YellowShare, blue + yellow + 0.001);
    // Left: content one pixel to the left.
    const TBitmap up(m.bmpr);
    ASSERT_TRUE(m.MoveImage2(1, 0, result));
    EXPECT_EQ(0, std::memcmp(m.bmpr.ScanLine(400), up.ScanLine(400) + 3, size_t(ImageWidth - 1) * 3));

    // A clockwise step moves point B to the next pixel on its circle about A.
    const TPoint a = m.MyDot2->swp, b = m.MyDot2a->swp;
    ASSERT_TRUE(m.TurnImage2(true, result));
    EXPECT_FALSE(m.MyDot2a->swp == b);
    EXPECT_EQ(m.MyDot2->swp, a);
    EXPECT_NEAR(std::hypot(m.MyDot2a->swp.X - a.X, m.MyDot2a->swp.Y - a.Y), std::hypot(b.X - a.X, b.Y - a.Y), 1.0);

    // Points of image 2 one pixel apart: no step of 0.25 degrees reaches another pixel.
    m.MyDot2a->swp = Point(a.X + 1, a.Y);
    ASSERT_TRUE(m.TurnImage2(false, result));
    EXPECT_EQ(m.MyDot2a->swp, Point(a.X + 1, a.Y));
}

// The window shows the shares of the picture it shows: each move button
// brings the blue and yellow texts to those of the moved pair.
TEST_F(ImgCompareTest, TheWindowsSharesFollowTheMoveButtons)
{
    m.Finish();
    TFrmImgCompare w;
    w.Start();
    use = &w;
    TBitmap one = Film(0, 0), two = Film(7, 5, [](int gx, int gy) { return !(gx == 8 && gy == 6); });
    Tag(one, 12700, transmission);
    Tag(two, 12700, transmission);
    openPair(one, two);
    pick(1, Point(600, 520), Point(840, 360));
    pick(2, Point(607, 525), Point(847, 365));
    w.CMPBinbtn->click();
    const QString aligned = w.DIFFResBlue->text() + w.DiffResYellow->text();
    auto shown = [](double share) { return plat::FormatFixed(static_cast<long double>(share) * 100, 5, 2) + "%"; };
    for (QToolButton *b : {w.MUp, w.MLinks, w.MDown, w.MRechts}) {
        SCOPED_TRACE(b->objectName().toStdString());
        b->click();
        double blue = 0, yellow = 0;
        SharesOf(w, blue, yellow);
        EXPECT_EQ(w.DIFFResBlue->text(), shown(blue));
        EXPECT_EQ(w.DiffResYellow->text(), shown(yellow));
    }
    // Back where the comparison put it, the pair shows its first shares again.
    EXPECT_EQ(w.DIFFResBlue->text() + w.DiffResYellow->text(), aligned);
    // The overlay names no shares, moved or not.
    w.Comparebtn->click();
    w.MUp->click();
    EXPECT_EQ(w.DIFFResBlue->text(), QStringLiteral(" - -"));
    use = &m;
    w.Finish();
    m.Start();
}

TEST(ImgCompareReadOut, ADragIsMeasuredAtTheCompareScale)
{
    const struct {
        TPoint from, to;
        int units;
        const char *distance, *angle;
    } rows[] = {
        {{100, 100}, {200, 100}, 1, "  7.9mil", "  0.0°"},
        {{100, 100}, {200, 100}, 0, "  200.0µm", "  0.0°"},
        {{100, 100}, {200, 100}, 2, "  200.0µm", "  0.0°"},
        {{100, 200}, {100, 100}, 0, "  200.0µm", "  90.0°"},
        {{100, 100}, {100, 100}, 1, "  0.0mil", "  90.0°"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.distance);
        EXPECT_EQ(TImgCompareModel::DistanceText(r.from, r.to, 1.0, r.units), QString::fromUtf8(r.distance));
        EXPECT_EQ(TImgCompareModel::AngleText(r.from, r.to, 1.0), QString::fromUtf8(r.angle));
    }
}

// Two captures of the simulated film, the stage moved and turned between
// them: with corresponding dots as points the shares are several times
// smaller than with point B on a neighbouring dot.
TEST_F(ImgCompareTest, TwoCapturesOfTheMovedAndTurnedFilmLineUp)
{
    SampleStage stage;
    SimSceneParams film;
    film.kind = SimSceneKind::Halftone;
    film.dotArea = 0.3;
    film.period = 100;
    film.angleDeg = 15;
    stage.SetScene(film);
    auto settings = std::make_shared<SimCameraSettings>();
    settings->stage = &stage;
    settings->lighting = SimLighting{0x0040, 255};
    SimCamera cam(settings);
    cam.SetGain(32);
    cam.SetShutter(9);
    auto capture = [&] {
        TBitmap b = testsupport::FrameBitmap(cam);
        Tag(b, 12700, transmission);
        return b;
    };
    const TBitmap one = capture();
    const SampleStage::TPlacement moved{23, -11, 3};
    stage.SetPlacement(moved);
    const TBitmap two = capture();
    openPair(one, two);
    // The dots' centroids (the comparison measures only its four points).
    for (int n = 1; n <= 2; ++n)
        for (PDot d = n == 1 ? m.MyDotList1 : m.MyDotList2; d; d = d->next) {
            int size = 0, edge = 0;
            MeasureDot(d, n == 1 ? m.bmp1 : m.bmp2, n == 1 ? LabelMap2 : LabelMap3, 255, 0, size, edge);
            d->fsize = size;
        }

    // Where a point of capture 1 lies in capture 2.
    const double t = moved.turnDeg * M_PI / 180, cx = ImageWidth / 2.0, cy = ImageHeight / 2.0;
    auto where = [&](TPoint p) {
        const double x = p.X + 0.5 - cx, y = p.Y + 0.5 - cy;
        return Point(int(std::lround(x * std::cos(t) - y * std::sin(t) + cx + moved.dx - 0.5)),
                     int(std::lround(x * std::sin(t) + y * std::cos(t) + cy + moved.dy - 0.5)));
    };
    auto nearest = [](PDot list, TPoint p) {
        PDot best = nullptr;
        double d = 1e9;
        for (PDot q = list; q; q = q->next) {
            const double e = std::hypot(q->swp.X - p.X, q->swp.Y - p.Y);
            if (q->fsize > 200 && q->fsize < 20000 && e < d) {
                d = e;
                best = q;
            }
        }
        return best;
    };
    PDot a1 = nearest(m.MyDotList1, Point(620, 500)), b1 = nearest(m.MyDotList1, Point(900, 420));
    ASSERT_TRUE(a1 && b1);
    PDot a2 = nearest(m.MyDotList2, where(a1->swp)), b2 = nearest(m.MyDotList2, where(b1->swp));
    ASSERT_TRUE(a2 && b2);
    EXPECT_LT(std::hypot(a2->swp.X - where(a1->swp).X, a2->swp.Y - where(a1->swp).Y), 3);
    TBitmap result;
    m.MyDot1 = a1;
    m.MyDot1a = b1;
    m.MyDot2 = a2;
    m.MyDot2a = b2;
    ASSERT_TRUE(m.CMPBitmaps(true, result));
    EXPECT_NEAR(m.MyDot2Winkel - m.MyDot1Winkel, 3, 1.0);
    const double good = m.BlueShare + m.YellowShare;

    // Point B of capture 2 on the dot next to the corresponding one.
    PDot wrong = nearest(m.MyDotList2, Point(b2->swp.X + 100, b2->swp.Y - 10));
    ASSERT_TRUE(wrong && wrong != b2);
    m.MyDot2 = nearest(m.MyDotList2, where(a1->swp));
    m.MyDot2a = wrong;
    m.MyDot1 = a1;
    m.MyDot1a = b1;
    ASSERT_TRUE(m.CMPBitmaps(true, result));
    const double bad = m.BlueShare + m.YellowShare;
    EXPECT_LT(good * 4, bad) << good << " " << bad;
    EXPECT_GT(bad, 0.05) << good << " " << bad;
}

// Three points marked by hand give a circle: its centre is point A (then B),
// its radius in picture pixels, and the circle is drawn red on the marked copy.
TEST_F(ImgCompareTest, ThreeMarkedPointsGiveACircleAndOtherCountsClearThePoints)
{
    TBitmap one = Film(0, 0);
    Tag(one, 12700, transmission);
    ASSERT_EQ(m.OpenImage(1, save(one, "one.bmp"), 0), QStringLiteral("12700PPI -> 12700PPI"));
    auto mark = [&](std::initializer_list<TPoint> pts) {
        auto it = pts.begin();
        m.ThumbLeftDown(1, it->X, it->Y);
        for (++it; it != pts.end(); ++it)
            m.ThumbRightDown(it->X, it->Y);
        return m.ThumbLeftUp(1);
    };
    // A circle of radius 10 thumbnail pixels about (100, 100): 20 picture pixels at zoom 1.
    EXPECT_EQ(mark({Point(90, 100), Point(110, 100), Point(100, 110)}), &m.rbmp1);
    ASSERT_EQ(m.MyDot1, &m.GDot1);
    EXPECT_EQ(m.MyDot1a, nullptr);
    EXPECT_EQ(m.GDot1.swp, Point(640, 512));
    EXPECT_DOUBLE_EQ(m.GDot1.radius, 20);
    // The circle's box is the centroid plus and minus the radius.
    const uint8_t *p = m.rbmp1.ScanLine(512) + 3 * (640 - 20);
    EXPECT_EQ(p[2], 255) << "red circle";
    EXPECT_LT(p[0], 64);
    // The next circle is point B and keeps A's circle on the marked copy.
    mark({Point(80, 80), Point(100, 80), Point(90, 90)});
    EXPECT_EQ(m.MyDot1, &m.GDot1);
    EXPECT_EQ(m.MyDot1a, &m.GDot1a);
    EXPECT_EQ(m.GDot1a.swp, Point(620, 472));
    EXPECT_EQ(m.rbmp1.ScanLine(512)[3 * (640 - 20) + 2], 255);
    // A fourth point is refused: three at most.
    m.ThumbLeftDown(1, 10, 10);
    EXPECT_TRUE(m.ThumbRightDown(20, 10));
    EXPECT_TRUE(m.ThumbRightDown(10, 20));
    EXPECT_FALSE(m.ThumbRightDown(20, 20));
    EXPECT_EQ(m.ManPtsCount, 3);
    // A count of none clears both points.
    m.ManPtsCount = 0;
    EXPECT_EQ(m.ThumbLeftUp(1), nullptr);
    EXPECT_EQ(m.MyDot1, nullptr);
    EXPECT_EQ(m.MyDot1a, nullptr);
}

// Two colour prints: image 2 is taken first, so blue and yellow swap their
// meaning; a dot image 2 lacks shows blue.
TEST_F(ImgCompareTest, TwoColourPrintsSwapBlueAndYellow)
{
    auto print = [&](const std::function<bool(int, int)> &keep) {
        TBitmap b = Film(0, 0, keep);
        Tag(b, 12700, colorprint);
        TFrmPreview::SetTHRGB(b, 100, 100, 100);
        return b;
    };
    const TBitmap one = print({}), two = print([](int gx, int gy) { return !(gx == 8 && gy == 6); });
    openPair(one, two);
    pick(1, Point(600, 520), Point(840, 360));
    pick(2, Point(600, 520), Point(840, 360));
    TBitmap result;
    ASSERT_TRUE(m.CMPBitmaps(true, result));
    EXPECT_GT(m.BlueShare, 0.0);
    EXPECT_EQ(m.YellowShare, 0.0);
    // The overlay names no shares and keeps image 1's marked copy as its first input.
    ASSERT_TRUE(m.CMPBitmaps(false, result));
    EXPECT_EQ(m.bmp0.Width(), m.rbmp1.Width());
    EXPECT_EQ(0, std::memcmp(m.bmp0.ScanLine(300), m.rbmp1.ScanLine(300), size_t(ImageWidth) * 3));
}

// The program stores its captures as PNG as well: a PNG opens at its own size
// with its tags and its dots, as the same picture stored as a bitmap does; a
// file that is no PNG says so and leaves the side as it was.
TEST_F(ImgCompareTest, PngPicturesOpenLikeBitmaps)
{
    TBitmap film = Film(0, 0);
    Tag(film, 12700, transmission);
    const QString png = dir.filePath(QStringLiteral("film.png"));
    SaveBitmapAsPng(film, png);
    ASSERT_EQ(m.OpenImage(1, save(film, "film.bmp"), 0), QStringLiteral("12700PPI -> 12700PPI"));
    int dots = 0;
    for (PDot d = m.MyDotList1; d; d = d->next)
        ++dots;
    ASSERT_GT(dots, 0);
    EXPECT_EQ(m.OpenImage(2, png, 0), QStringLiteral("12700PPI -> 12700PPI"));
    EXPECT_EQ(m.ImgType2, transmission);
    ASSERT_EQ(m.bmp2.Width(), m.bmp1.Width());
    ASSERT_EQ(m.bmp2.Height(), m.bmp1.Height());
    for (int y : {0, 300, m.bmp1.Height() - 1})
        EXPECT_EQ(0, std::memcmp(m.bmp1.ScanLine(y), m.bmp2.ScanLine(y), size_t(m.bmp1.Width()) * 3)) << y;
    int dots2 = 0;
    for (PDot d = m.MyDotList2; d; d = d->next)
        ++dots2;
    EXPECT_EQ(dots2, dots);

    const QString fake = dir.filePath(QStringLiteral("fake.png"));
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("film.bmp")), fake));
    EXPECT_THROW(m.OpenImage(2, fake, 0), Exception);
    EXPECT_EQ(m.bmp2.Width(), m.bmp1.Width());
    EXPECT_NE(m.MyDotList2, nullptr);
}
