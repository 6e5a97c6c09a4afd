// The drivers of the measuring modes on synthetic images: coverage, the
// 4-colour threshold rules and its black channel, the surface correction,
// the hole page's biggest dot, the calibration target and the QR helpers.
#include "Analyze.h"
#include "Analyze_Drivers.h"
#include "ImageBuilders.h"
#include "Myimage_Hist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace testsupport;

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAnalysis();
        CurPixelPerInch = 15000;
        FMX = 1.4;
        FMY = 1.0;
        XYRatio = 1.0;
        bar.SetMax(1000);
    }
    void TearDown() override { ResetAnalysis(); }

    static const uint8_t *Px(const TBitmap &b, int x, int y) { return b.ScanLine(y) + 3 * x; }

    std::vector<int> Sizes() const
    {
        std::vector<int> v;
        for (PDot d = AllDots; d; d = d->next)
            v.push_back(d->fsize);
        return v;
    }

    plat::NullProgress bar;
};

// Dark dots of 30 % on a 40 px screen.
TBitmap Film30()
{
    HalftoneLayout s;
    s.area = 30;
    s.period = 40;
    return MakeHalftone(1280, 1024, s);
}

TEST_F(DriverTest, AreaCoverageOfBlackAndWhiteFrames)
{
    TBitmap result;
    double cov = -1;
    EXPECT_EQ(AreaCoverage(MakeUniform(1280, 1024, clBlack), result, 0, 128, &bar, cov), 128);
    EXPECT_DOUBLE_EQ(cov, 100);
    EXPECT_EQ(bar.Position(), 1000);
    AreaCoverage(MakeUniform(1280, 1024, clWhite), result, 0, 128, &bar, cov);
    EXPECT_DOUBLE_EQ(cov, 0);
    EXPECT_EQ(MeasFrame, (TRect{226, 216, 1053, 807}));
}

// The coverage rule written out plainly: every pixel of the frame (right and
// bottom outside) weighs (1000 - its distance from (640, 512))^2, and the
// pixels whose byte 0 lies below the threshold count.
double WeightedCoverage(const TBitmap &img, const TRect &frame, int threshold)
{
    long double covered = 0, weights = 0;
    for (int y = frame.Top; y < frame.Bottom; ++y)
        for (int x = frame.Left; x < frame.Right; ++x) {
            const long double dx = 640 - x, dy = 512 - y;
            const long double r = 1000 - std::sqrt(dx * dx + dy * dy);
            weights += r * r;
            if (img.ScanLine(y)[3 * x] < threshold)
                covered += r * r;
        }
    return double(covered * 100 / weights);
}

// A dark disc weighs more at the centre than near a corner of the frame; a
// disc across a corner counts only inside the frame, and only the counted
// pixels are cleared in the result.
TEST_F(DriverTest, AreaCoverageWeighsADiscByItsDistanceFromTheCentre)
{
    const TRect frame{226, 216, 1053, 807};
    const TColor ink = RGB(60, 60, 60);
    // The disc covers about 4.1 % of the frame's pixels; weighted, a little
    // less than its geometry gives (an edge pixel counts from about 65 % ink).
    const struct {
        const char *where;
        int x, y;
        double expect; // percent, or -1
        int inX, inY, outX, outY; // a dark pixel inside the frame and one outside (-1: none)
    } cases[] = {
        {"centre", 640, 512, 6.82, 640, 512, -1, -1},
        {"near a corner", 300, 290, 2.62, 300, 290, -1, -1},
        {"across the top-left corner", 226, 216, -1, 230, 220, 222, 212},
        {"across the bottom-right corner", 1053, 807, -1, 1049, 803, 1056, 810},
    };
    for (const auto &c : cases) {
        TBitmap img = MakeUniform(1280, 1024, clWhite);
        DrawDisc(img, c.x, c.y, 80, ink);
        TBitmap result;
        double cov = -1;
        EXPECT_EQ(AreaCoverage(img, result, 0, 128, &bar, cov), 128) << c.where;
        ASSERT_EQ(MeasFrame, frame);
        EXPECT_NEAR(cov, WeightedCoverage(img, frame, 128), 1e-9) << c.where;
        if (c.expect >= 0) {
            EXPECT_NEAR(cov, c.expect, 0.03) << c.where;
        }
        EXPECT_EQ(Px(result, c.inX, c.inY)[0], 0) << c.where;
        EXPECT_EQ(Px(result, c.inX, c.inY)[1], 60) << c.where;
        if (c.outX >= 0) {
            EXPECT_EQ(Px(result, c.outX, c.outY)[0], 60) << c.where;
        }
    }
}

// The black channel reads the grey byte: it never reaches into the next pixel.
TEST_F(DriverTest, BlackChannelReadsTheGreyByte)
{
    // Grey byte dark, the other bytes bright: channel 3 must count the ink.
    TBitmap img = MakeUniform(1280, 1024, RGB(250, 250, 20));
    TBitmap result;
    double cov = -1;
    AreaCoverage(img, result, 3, 128, &bar, cov);
    EXPECT_DOUBLE_EQ(cov, 100);
    const uint8_t *p = Px(result, 640, 512);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 250);
    EXPECT_EQ(p[2], 250);

    // The 4-colour analysis of channel 3 equals that of channel 0.
    const TBitmap film = Film30();
    TBitmap overlay(film);
    int coverage = 300;
    Analyse4ColorDots(film, overlay, 0, 0, 120, 255, coverage, &bar, false);
    const std::vector<int> grey = Sizes();
    ResetAnalysis();
    Analyse4ColorDots(film, overlay, 0, 3, 120, 255, coverage, &bar, false);
    EXPECT_EQ(Sizes(), grey);
}

TEST_F(DriverTest, FourColourThresholdRules)
{
    const TBitmap film = Film30();
    TBitmap overlay(film);
    int coverage = 123;
    EXPECT_EQ(Analyse4ColorDots(film, overlay, 0, 0, 90, 255, coverage, &bar, false), 90);
    EXPECT_EQ(coverage, 123);
    EXPECT_TRUE(Analysed);
    ResetAnalysis();
    const int t = Analyse4ColorDots(film, overlay, 0, 0, 0, 255, coverage, &bar, false);
    EXPECT_EQ(t, MeanThreshold);
    EXPECT_NEAR(coverage, 300, 10); // per mille: the film's 30 % within a point
    EXPECT_EQ(bar.Position(), 1000);
}

TEST_F(DriverTest, SurfaceModeWithFullLimitKeepsTheSizes)
{
    HalftoneLayout s;
    s.area = 20;
    s.period = 50;
    const TBitmap film = MakeHalftone(1280, 1024, s);
    int contrast = 0, fraction = 0;
    AdaptiveThreshold(film, 35, 0, 170, contrast, fraction, false, false, 256);
    ASSERT_EQ(LastThLimit, 256);
    const int saveMin = MinObjSizeSurface;
    MinObjSizeSurface = MinObjSize; // same detection, only the correction differs
    TBitmap overlay(film);
    ResetAnalysis();
    AnalyseDots(film, overlay, 0, &bar, 0, false);
    const std::vector<int> plain = Sizes();
    ResetAnalysis();
    AnalyseDots(film, overlay, 0, &bar, 0, true);
    EXPECT_EQ(Sizes(), plain);
    MinObjSizeSurface = saveMin;
}

// Bright relief dots on a black floor, analysed without capture thresholds
// (levels 0): the dots keep their size. Split at level 0, every lit pixel
// counted as bright and the dots grew by a pixel each smoothing round.
TEST_F(DriverTest, ElastomerDotsWithoutCaptureThresholdsKeepTheirSize)
{
    HalftoneLayout s;
    s.area = 40;
    s.period = 60;
    s.ink = RGB(210, 210, 210);
    s.paper = clBlack;
    s.blur = 0.7;
    const TBitmap plate = MakeHalftone(1280, 1024, s);
    const double r = HalftoneRadius(s);
    TBitmap overlay(plate);
    for (const int levels : {0, 0x787878}) {
        SCOPED_TRACE(levels);
        ResetAnalysis();
        AnalyseElastomerDots(plate, overlay, 0, 5, 2, levels, false, &bar);
        ASSERT_NE(DotClasses, nullptr);
        long double sum = 0;
        int n = 0;
        for (PDotList m = DotClasses->dots; m; m = m->next, ++n)
            sum += m->dots->fsize + m->dots->fedge;
        ASSERT_GT(n, 100);
        EXPECT_NEAR(double(sum / n), std::numbers::pi * r * r, 0.02 * std::numbers::pi * r * r);
    }
}

TEST_F(DriverTest, BiggestDotIsTheHoleNotTheBackground)
{
    TBitmap img = MakeUniform(1280, 1024, clBlack);
    DrawDisc(img, 900, 500, 60, clWhite); // the hole; the black around it is a larger dark dot
    DrawBar(img, 50, 400, 550, 400, 460, clWhite); // a bright field of 500 x 460 px
    TBitmap result(img);
    FillThresholdMap(128); // the hole page fills the map from the whole-image threshold first
    AnalyseBiggestDot(img, result, &bar);
    ASSERT_NE(BiggestDot, nullptr);
    EXPECT_FALSE(BiggestDot->isblack);
    EXPECT_LT(BiggestDot->fsize, 200000);
    EXPECT_NEAR(BiggestDot->fsize + BiggestDot->fedge, M_PI * 60 * 60, 400);
    const uint8_t *p = Px(result, 900, 500);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 255);
    EXPECT_EQ(p[2], 0);
    EXPECT_TRUE(Analysed);
}

// Seven dots per patch at the cell centres; the fourth patch can be left out.
TBitmap CalibTarget(bool withLastPatch)
{
    TBitmap img = MakeUniform(1280, 1024, clWhite);
    const int cw = 1280 / 11, ch = 1024 / 9;
    const int cells[4][7][2] = {
        {{3, 1}, {4, 1}, {2, 2}, {3, 2}, {4, 2}, {2, 3}, {3, 3}},
        {{7, 7}, {6, 7}, {8, 6}, {7, 6}, {6, 6}, {8, 5}, {7, 5}},
        {{7, 1}, {6, 1}, {8, 2}, {7, 2}, {6, 2}, {8, 3}, {7, 3}},
        {{3, 7}, {4, 7}, {2, 6}, {3, 6}, {4, 6}, {2, 5}, {3, 5}},
    };
    for (int p = 0; p < (withLastPatch ? 4 : 3); ++p)
        for (const auto &c : cells[p]) {
            const double x = c[0] * cw + cw / 2.0, y = c[1] * ch + ch / 2.0;
            if (p < 2) {
                DrawDisc(img, x, y, 20);
            } else {
                DrawBar(img, c[0] * cw, y, c[0] * cw + cw, y, ch);
                DrawDisc(img, x, y, 20, clWhite);
            }
        }
    return img;
}

TEST_F(DriverTest, CalibrationTarget)
{
    TBitmap result(1280, 1024);
    EXPECT_EQ(AnalyseCalibTarget(CalibTarget(true), result, &bar), 1);
    for (int p = 0; p < 4; ++p) {
        EXPECT_NEAR(CalibTargetResults[p].area, M_PI * 400, 80) << p;
        // Four of the eight pairs lie a cell width (116 px) apart, four a
        // cell height (113 px): 114.5 on the 1:1 scale.
        EXPECT_NEAR(CalibTargetResults[p].distance, 114.5, 0.5) << p;
    }
    for (auto &r : CalibTargetResults)
        r = {};
    ResetAnalysis();
    EXPECT_EQ(AnalyseCalibTarget(CalibTarget(false), result, &bar), 0);
    EXPECT_GT(CalibTargetResults[0].area, 0);
    EXPECT_GT(CalibTargetResults[2].distance, 0);
    EXPECT_EQ(CalibTargetResults[3].area, 0);
    EXPECT_EQ(bar.Position(), 1000);
}

TEST_F(DriverTest, QRFillStopsAtBlack)
{
    TBitmap img = MakeUniform(1280, 1024, RGB(200, 200, 200));
    DrawBar(img, 50, 50, 150, 50, 3);
    DrawBar(img, 50, 150, 150, 150, 3);
    DrawBar(img, 50, 50, 50, 150, 3);
    DrawBar(img, 150, 50, 150, 150, 3);
    TBitmap result;
    QRTestFill(result, img);
    const uint8_t *in = Px(result, 100, 100);
    EXPECT_EQ(in[0], 255);
    EXPECT_EQ(in[1], 0);
    EXPECT_EQ(in[2], 0);
    const uint8_t *out = Px(result, 300, 300);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 255);
    EXPECT_EQ(out[2], 255);
}

TEST_F(DriverTest, NTRPlateBinaryInBlueByte)
{
    HalftoneLayout s;
    s.area = 30;
    s.period = 40;
    s.ink = RGB(20, 20, 20);
    s.paper = RGB(230, 230, 230);
    const TBitmap film = MakeHalftone(1280, 1024, s);
    TBitmap result(film);
    AnalyseNTRPlate(film, result, &bar);
    int ones = 0;
    for (int y = 0; y < 1024; y += 7)
        for (int x = 0; x < 1280; x += 7) {
            const uint8_t *p = Px(result, x, y);
            ASSERT_TRUE(p[0] == 0 || p[0] == 255);
            EXPECT_EQ(p[1], Px(film, x, y)[1]);
            ones += p[0] == 255;
        }
    // The inverted paper lies below the threshold: about 70 % of the pixels.
    EXPECT_NEAR(ones / double((1024 / 7 + 1) * (1280 / 7 + 1)), 0.70, 0.05);
}

} // namespace

namespace {

bool SameBytes(const TBitmap &a, const TBitmap &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        if (!std::equal(a.ScanLine(y), a.ScanLine(y) + 3 * a.Width(), b.ScanLine(y)))
            return false;
    return true;
}

} // namespace

// A driver told that the caller draws a found class over the whole overlay
// leaves the overlay alone when a class is found and paints the detection's
// edges, byte for byte, when none is; each driver, a halftone (classes) and
// a few scattered discs (none).
TEST_F(DriverTest, EdgesPaintedOnlyWhenNoClassIsDrawnOverThem)
{
    using Driver = void (*)(const TBitmap &, TBitmap &, plat::Progress *, EdgeOverlay);
    const std::pair<const char *, Driver> drivers[] = {
        {"transmission", [](const TBitmap &s, TBitmap &o, plat::Progress *b,
                            EdgeOverlay e) { AnalyseDots(s, o, 0, b, 0, false, e); }},
        {"elastomer", [](const TBitmap &s, TBitmap &o, plat::Progress *b,
                         EdgeOverlay e) { AnalyseElastomerDots(s, o, 0, 5, 2, 0x787878, false, b, e); }},
        {"offset", [](const TBitmap &s, TBitmap &o, plat::Progress *b,
                      EdgeOverlay e) { AnalyseOffsetDots(s, o, 0, 2, true, b, false, e); }},
        {"4color", [](const TBitmap &s, TBitmap &o, plat::Progress *b, EdgeOverlay e) {
             int coverage = 0;
             Analyse4ColorDots(s, o, 0, 0, 120, 255, coverage, b, false, nullptr, false, e);
         }},
    };
    TBitmap scattered = MakeUniform(1280, 1024, RGB(200, 200, 200));
    DrawDisc(scattered, 300, 300, 40, clBlack);
    DrawDisc(scattered, 900, 650, 25, clBlack);
    AddNoise(scattered, 4, 5);
    const TBitmap pictures[] = {Film30(), scattered};
    bool sawClass = false, sawNone = false;
    for (const auto &[name, analyse] : drivers)
        for (const TBitmap &picture : pictures) {
            SCOPED_TRACE(name);
            // An overlay that is not the picture, as the elastomer split leaves it.
            TBitmap always = MakeGradient(1280, 1024, clWhite, clBlue), unpainted = always;
            const TBitmap before = always;
            ResetAnalysis();
            analyse(picture, always, &bar, EdgeOverlay::Always);
            const bool classed = DotClasses != nullptr;
            ResetAnalysis();
            analyse(picture, unpainted, &bar, EdgeOverlay::WhenNoClass);
            ASSERT_EQ(DotClasses != nullptr, classed);
            // (the elastomer split works in the overlay: only the edges are left out)
            if (classed) {
                EXPECT_FALSE(SameBytes(always, unpainted));
            }
            if (!classed || std::string_view(name) != "elastomer") {
                EXPECT_TRUE(SameBytes(unpainted, classed ? before : always));
            }
            (classed ? sawClass : sawNone) = true;
        }
    EXPECT_TRUE(sawClass && sawNone);
}
