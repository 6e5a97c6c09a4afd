// The offset-print scene: a solid whose ink film follows a seeded mottle and
// a streak, a tint of known coverage and lines of known width; the patches
// the offset-print window lays on the stage; the scene on the property page.
#include "SampleStage.h"
#include "SimCamera.h"
#include "SimScene.h"
#include "SimScene_Offset.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

constexpr int W = 1280, H = 1024;

SimSceneParams Patch(int patch, int ink)
{
    SimSceneParams p;
    p.kind = SimSceneKind::OffsetPrint;
    p.offset.patch = patch;
    p.offset.ink = ink;
    return p;
}

// Mean and standard deviation of one reflected channel.
std::pair<double, double> Stats(const std::vector<SimScenePixel> &px, int c)
{
    long double s = 0, s2 = 0;
    for (const SimScenePixel &p : px) {
        s += p.r[c];
        s2 += double(p.r[c]) * p.r[c];
    }
    const long double n = px.size(), m = s / n;
    return {double(m), double(std::sqrt(std::max(0.0L, s2 / n - m * m)))};
}

} // namespace

TEST(OffsetScene, KindIsKnown)
{
    EXPECT_EQ(SimSceneParams::KindOf(int(SimSceneKind::OffsetPrint)), SimSceneKind::OffsetPrint);
    EXPECT_EQ(SimSceneParams::KindOf(int(SimSceneKind::Target3D) + 1), SimSceneKind::Halftone);
}

TEST(OffsetScene, SolidAbsorbsItsComplementaryChannel)
{
    // Cyan absorbs red, magenta green, yellow blue; black all three.
    struct Case {
        int ink, channel;
    };
    for (const Case c : {Case{0, 2}, Case{1, 1}, Case{2, 0}, Case{3, 1}}) {
        const std::vector<SimScenePixel> px = RenderSimScene(Patch(0, c.ink), W, H);
        const auto [mean, sd] = Stats(px, c.channel);
        EXPECT_LT(mean, 0.88 * 255 * 0.2) << c.ink;
        EXPECT_EQ(sd, 0) << c.ink; // no mottle asked for: an even film
    }
}

TEST(OffsetScene, MottleRisesWithItsAmplitudeAndIsSeeded)
{
    double last = 0;
    for (double m : {0.02, 0.05, 0.15}) {
        SimSceneParams p = Patch(0, 0);
        p.offset.mottle = m;
        const double sd = Stats(RenderSimScene(p, W, H), 2).second;
        EXPECT_GT(sd, last) << m;
        last = sd;
    }
    SimSceneParams a = Patch(0, 0), b = Patch(0, 0);
    a.offset.mottle = b.offset.mottle = 0.1;
    b.seed = 2;
    const auto pa = RenderSimScene(a, 64, 64), pa2 = RenderSimScene(a, 64, 64), pb = RenderSimScene(b, 64, 64);
    EXPECT_EQ(0, std::memcmp(pa.data(), pa2.data(), pa.size() * sizeof(SimScenePixel)));
    EXPECT_NE(0, std::memcmp(pa.data(), pb.data(), pa.size() * sizeof(SimScenePixel)));
    // The field has about the stated spread.
    long double s = 0, s2 = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const double f = OffsetMottleField(4 * x, 4 * y, 1);
            s += f;
            s2 += f * f;
        }
    EXPECT_NEAR(double(s / 65536), 0, 0.1);
    EXPECT_NEAR(double(std::sqrt(s2 / 65536)), 0.5, 0.15);
}

TEST(OffsetScene, TintCoverageAndLineWidth)
{
    SimSceneParams tint = Patch(1, 0);
    tint.dotArea = 0.40;
    tint.period = 100;
    tint.angleDeg = 15;
    // Red reflectance falls by the covered fraction of the ink's absorption.
    const double red = Stats(RenderSimScene(tint, W, H), 2).first / 255.0;
    EXPECT_NEAR((0.88 - red) / (0.88 * 0.85), 0.40, 0.01);

    SimSceneParams lines = Patch(2, 3);
    lines.offset.lineWidth = 59;
    lines.period = 236;
    lines.angleDeg = 0;
    const std::vector<SimScenePixel> px = RenderSimScene(lines, W, H);
    // Along a row: runs of dark pixels as wide as the lines.
    std::vector<int> runs;
    int run = 0;
    for (int x = 0; x < W; ++x) {
        const bool dark = px[size_t(512) * W + x].r[1] < 0.88 * 255 * 0.55;
        if (dark)
            ++run;
        else if (run) {
            runs.push_back(run);
            run = 0;
        }
    }
    ASSERT_GE(runs.size(), 4u);
    for (size_t i = 1; i < runs.size(); ++i) // the first may be cut by the edge
        EXPECT_NEAR(runs[i], 59, 1) << i;
}

TEST(OffsetScene, WindowPatchesAtTheProgramScale)
{
    const SimSceneParams tint = OffsetPatchScene(1, 1, 15000);
    EXPECT_EQ(tint.kind, SimSceneKind::OffsetPrint);
    EXPECT_EQ(tint.offset.ink, 1);
    EXPECT_EQ(tint.offset.patch, 1);
    EXPECT_DOUBLE_EQ(tint.dotArea, 0.40);
    EXPECT_DOUBLE_EQ(tint.period, 100); // 150 L/inch
    const SimSceneParams lines = OffsetPatchScene(2, 0, 25400);
    EXPECT_DOUBLE_EQ(lines.offset.lineWidth, 100); // 100 µm
    EXPECT_EQ(OffsetPatchScene(0, 2, 15000).offset.patch, 0);

    LayOffsetPatch(2, 2, 15000);
    EXPECT_EQ(TheSampleStage().Scene(), OffsetPatchScene(2, 2, 15000));
    TheSampleStage().SetScene(SimSceneParams{});
}

TEST(OffsetScene, OnThePropertyPage)
{
    auto settings = std::make_shared<SimCameraSettings>();
    SimCameraPropertyPage page(settings);
    const int i = page.SceneCombo->findText(QStringLiteral("Offset print"));
    EXPECT_EQ(i, int(SimSceneKind::OffsetPrint));
    page.SceneCombo->setCurrentIndex(i);
    page.OffsetInkCombo->setCurrentIndex(1);
    page.OffsetPatchCombo->setCurrentIndex(2);
    page.MottleEdit->setValue(5);
    page.LineWidthEdit->setValue(40);
    page.Apply();
    EXPECT_EQ(settings->scene.kind, SimSceneKind::OffsetPrint);
    EXPECT_EQ(settings->scene.offset.ink, 1);
    EXPECT_EQ(settings->scene.offset.patch, 2);
    EXPECT_DOUBLE_EQ(settings->scene.offset.mottle, 0.05);
    EXPECT_DOUBLE_EQ(settings->scene.offset.lineWidth, 40);
}
