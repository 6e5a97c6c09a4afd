// A stored film analysed end to end, through the calls the Transmission page
// makes for a loaded image: adaptive threshold, reset, AnalyseDots and the
// class overlay. The first class must carry the drawn period, angle and ink.
#include "Analyze.h"
#include "Analyze_Drivers.h"
#include "Analyze_Overlays.h"
#include "ImageBuilders.h"
#include "Myimage_Hist.h"
#include "Progress.h"
#include "test_classes_fixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <tuple>

namespace {

using classtest::AngleDiff90;
using testsupport::HalftoneLayout;

// The builder turns its screens counter-clockwise on screen; the analysis
// measures directions with y growing downwards, folded into 0..90.
double SystemAngle(double drawn)
{
    double a = std::fmod(-drawn, 90.0);
    return a < 0 ? a + 90 : a;
}

// Ink coverage of a class in percent: its dots' share of the screen cell,
// the complement for bright dots (holes in the ink).
double InkCoverage(const TSortedDotList &c)
{
    const double share = (c.area + c.edgelen) * 100.0 / (c.distance * c.distance);
    return c.isBlack ? share : 100 - share;
}

// The film as the page has it after loading: written as a BMP and read back.
TBitmap StoredFilm(const HalftoneLayout &hs)
{
    const TBitmap film = testsupport::MakeHalftone(1280, 1024, hs);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("film.bmp"));
    film.SaveToFile(path);
    TBitmap loaded;
    loaded.LoadFromFile(path);
    loaded.SetSize(1280, 1024);
    return loaded;
}

// Threshold map as a loaded Transmission image gets it, then the analysis
// and the class overlay. Returns the result image.
TBitmap AnalyseLikeTransmissionPage(const TBitmap &iBild, int ruling)
{
    int contrast = 0, fraction = 0;
    AdaptiveThreshold(iBild, 35, 0, 170, contrast, fraction, false, false, 256);
    ResetAnalysis();
    TBitmap rBild(iBild);
    plat::NullProgress bar;
    bar.SetMax(1000);
    AnalyseDots(iBild, rBild, ruling, &bar, 0, false);
    if (DotClasses)
        DrawDotClass(iBild, rBild, LabelMap, DotClasses, &bar, DotClasses->isPos, false, ruling > 0 ? ruling : 0, 0,
                     0);
    EXPECT_EQ(bar.Position(), bar.Max());
    return rBild;
}

struct Film {
    double coverage;
    double period;
    double angle;
    bool noisy;
};

void PrintTo(const Film &f, std::ostream *os)
{
    *os << f.coverage << "% " << f.period << "px " << f.angle << "deg" << (f.noisy ? " noisy" : " clean");
}

class StoredFilmAnalysis : public ::testing::TestWithParam<Film> {};

void ExpectScreen(const Film &f, int ruling)
{
    HalftoneLayout hs;
    hs.area = f.coverage;
    hs.period = f.period;
    hs.angle = f.angle;
    hs.originX = 640.3;
    hs.originY = 511.6;
    if (f.noisy) {
        hs.blur = 0.5;
        hs.noise = 6;
        hs.seed = static_cast<unsigned>(f.period * 10 + f.angle);
    }
    const TBitmap iBild = StoredFilm(hs);
    const TBitmap before(iBild);
    const TBitmap rBild = AnalyseLikeTransmissionPage(iBild, ruling);

    EXPECT_TRUE(Analysed);
    ASSERT_NE(DotClasses, nullptr);
    const TSortedDotList &c = *DotClasses;
    EXPECT_EQ(c.isBlack, f.coverage <= 50);
    EXPECT_NEAR(c.distance, f.period, 0.005 * f.period);
    EXPECT_NEAR(AngleDiff90(c.alpha, SystemAngle(f.angle)), 0, 0.5) << "alpha " << c.alpha;
    EXPECT_NEAR(InkCoverage(c), f.coverage, 1.0);
    EXPECT_GT(c.Count, 0.8 * (1280.0 * 1024) / (f.period * f.period) * 0.7);

    // The overlay goes into the result image; the input stays as loaded.
    EXPECT_TRUE(iBild.Image() == before.Image());
    EXPECT_FALSE(rBild.Image() == iBild.Image());
}

TEST_P(StoredFilmAnalysis, FirstClassCarriesPeriodAngleAndInk)
{
    ExpectScreen(GetParam(), 0);
}

std::vector<Film> AllFilms()
{
    std::vector<Film> v;
    for (bool noisy : {false, true})
        for (double cov : {10.0, 50.0, 90.0})
            for (double period : {100.0, 60.0, 40.0})
                for (double angle : {0.0, 15.0, 37.5, 45.0})
                    v.push_back({cov, period, angle, noisy});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Films, StoredFilmAnalysis, ::testing::ValuesIn(AllFilms()));

// Periods of 30 px and less need the ruling fixed.
TEST(StoredFilmFixedRuling, FinePeriodWithTheRulingFixed)
{
    ExpectScreen(Film{30, 20, 15, false}, 20);
}

TEST(StoredFilmNegatives, RulingThatFitsNoClassGivesNoClass)
{
    HalftoneLayout hs;
    hs.area = 30;
    hs.period = 40;
    hs.angle = 15;
    AnalyseLikeTransmissionPage(StoredFilm(hs), 70);
    EXPECT_TRUE(Analysed);
    EXPECT_EQ(DotClasses, nullptr);
}

TEST(StoredFilmNegatives, FewerThanThreeDotsGiveNoClass)
{
    TBitmap img = testsupport::MakeUniform(1280, 1024, clWhite);
    testsupport::DrawDisc(img, 600, 500, 12);
    testsupport::DrawDisc(img, 650, 500, 12);
    AnalyseLikeTransmissionPage(img, 0);
    EXPECT_TRUE(Analysed);
    EXPECT_EQ(DotClasses, nullptr);
}

TEST(StoredFilmNegatives, ImageWithoutDotsGivesNoClass)
{
    AnalyseLikeTransmissionPage(testsupport::MakeUniform(1280, 1024, RGB(200, 200, 200)), 0);
    EXPECT_TRUE(Analysed);
    EXPECT_EQ(DotClasses, nullptr);
}

} // namespace
