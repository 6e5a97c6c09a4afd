// The Dot Shape page's decisions without widgets: structure index and its
// verdict, length texts, the undercut calibration angle, the manual dot area,
// the intersection outline, the reference file's value pixels and names, and
// the undercut mean.
#include "Canvas.h"
#include "DotShapeLogic.h"
#include "TempProgramDir.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dotshape;

namespace {

TEST(DotShapeIndex, VerdictAgainstTheReference)
{
    const struct {
        double r[3];
        TPoint c[3];
        int ref;
        const char *text;
        TIndexIcon icon;
    } cases[] = {
        // Radii not growing with depth.
        {{10, 12, 11}, {{100, 50}, {100, 60}, {100, 80}}, 0, " -1", TIndexIcon::Fail},
        // The dot leans: centre shift above a third of the middle radius.
        {{10, 12, 14}, {{100, 50}, {105, 60}, {100, 80}}, 0, " -1", TIndexIcon::Fail},
        // No depth difference: index 0, no reference, no icon.
        {{10, 12, 14}, {{100, 50}, {100, 60}, {100, 50}}, 0, "  0", TIndexIcon::None},
        // (r0 + r1 + r2) x (r2 - r0) / dy at 1 pixel = 1 µm: 35 x 4 / 4.
        {{10, 11, 14}, {{100, 50}, {100, 60}, {100, 54}}, 0, " 35", TIndexIcon::None},
    };
    for (const auto &k : cases) {
        const TStructureIndex s = StructureIndex(k.r, k.c, 25400, k.ref);
        EXPECT_EQ(s.Text, QString::fromLatin1(k.text)) << k.text;
        EXPECT_EQ(s.Icon, k.icon) << k.text;
    }
    // Reference 100: |5| < 6 OK, 10 <= 10 Warning, 11 Fail. With r0 = 0, r2 = 10
    // and dy = 1 the index is 10 (10 + r1).
    const struct {
        double r1, S;
        TIndexIcon icon;
    } judged[] = {{0.5, 105, TIndexIcon::OK}, {1, 110, TIndexIcon::Warning}, {1.1, 111, TIndexIcon::Fail}};
    for (const auto &j : judged) {
        const double r[3] = {0, j.r1, 10};
        const TPoint c[3] = {{100, 50}, {100, 60}, {100, 51}};
        const TStructureIndex s = StructureIndex(r, c, 25400, 100);
        EXPECT_NEAR(s.S, j.S, 1e-9);
        EXPECT_EQ(s.Icon, j.icon) << j.S;
    }
}

TEST(DotShapeLengths, TextsAndUnits)
{
    EXPECT_EQ(LengthText(20, 25400, false), QStringLiteral("20.0µm"));
    EXPECT_EQ(LengthText(20, 25400, true), QStringLiteral("0.8mil"));
    EXPECT_EQ(LengthTextToMicrons(QStringLiteral("1.5mil")), 1.5 * 25.4);
    EXPECT_EQ(LengthTextToMicrons(QStringLiteral("12.0µm")), 12);
    EXPECT_EQ(LengthTextToMicrons(QStringLiteral(" - -")), -1);
}

TEST(DotShapeUnderCut, CalibrationAngleAndStoredValue)
{
    const struct {
        double angle, ucAngle;
        int stored;
    } cases[] = {{50, -40, 4000}, {45, 45, -4500}, {-10, 80, -8000}, {170, -10, 1000}};
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(CalibrationAngle(c.angle), c.ucAngle) << c.angle;
        EXPECT_EQ(TopViewAngleValue(CalibrationAngle(c.angle)), c.stored) << c.angle;
    }
}

TEST(DotShapeUnderCut, MeanOverTheCountedStretches)
{
    using S = TUnderCutResult::Stretch;
    // One, two, three and five counted stretches: the mean of their distances,
    // whatever the offset level of the run.
    const struct {
        std::vector<S> counted;
        double mean;
    } cases[] = {{{{7, 300}}, 7},
                 {{{12, 300}, {8, 500}}, 10},
                 {{{12, 300}, {8, 500}, {10, 700}}, 10},
                 {{{1, 100}, {2, 200}, {3, 300}, {4, 400}, {5, 500}}, 3}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(UnderCutMean(c.counted), c.mean) << c.counted.size();
    // None counted: no value, never a 0.
    EXPECT_TRUE(std::isnan(UnderCutMean({})));
}

TEST(DotShapeFreeze, ManualAreaFromFrozenDiameters)
{
    const TPoint pts[3] = {{100, 100}, {140, 100}, {100, 100}};
    const double radius[3] = {10, 10, 10};
    TManualArea a = ManualArea(pts, radius, 2, 25400, 0, 1);
    ASSERT_TRUE(a.Valid);
    EXPECT_EQ(a.AreaText, QStringLiteral("  9.8%"));
    // 40 px = 40 µm: 10 / 0.04 mm = 250 lines per cm.
    EXPECT_EQ(a.RulingText, QStringLiteral("250.0"));
    // The same dots on the doubled view.
    const TPoint big[2] = {{200, 200}, {280, 200}};
    EXPECT_EQ(ManualArea(big, radius, 2, 25400, 0, 2).AreaText, QStringLiteral("  9.8%"));
    // Coincident centres give no distance: nothing to show.
    const TPoint same[2] = {{100, 100}, {100, 100}};
    EXPECT_FALSE(ManualArea(same, radius, 2, 25400, 0, 1).Valid);
    EXPECT_FALSE(ManualArea(pts, radius, 1, 25400, 0, 1).Valid);
}

TEST(DotShapeFlanks, IntersectionOutlineInCrossSectionMicrons)
{
    // Press point (100, 50); the flanks reach 20 px out and 30 rows down.
    const TPoint left[2] = {{90, 60}, {80, 80}}, right[2] = {{110, 60}, {120, 80}};
    const auto outline = IntersectionOutline(left, 2, right, 2, 100, 50, 25400);
    ASSERT_EQ(outline.size(), 5u);
    EXPECT_EQ(outline[0], (TPoint{105, 105}));
    EXPECT_EQ(outline[1], (TPoint{95, 105 + int(std::lround(10 / HeightScale))}));
    EXPECT_EQ(outline[4], (TPoint{115, 105 + int(std::lround(10 / HeightScale))}));
    // A triangle apex (105,105) with the base 40 wide at 31 rows down and
    // the shoulders at 10 rows: the shoelace area of the drawn outline.
    const int y1 = int(std::lround(10 / HeightScale)) , y2 = int(std::lround(30 / HeightScale));
    const double expect = 0.5 * std::abs(/* shoelace of (0,0) (-10,y1) (-20,y2) (20,y2) (10,y1) */
                                         (0 * y1 - (-10) * 0) + (-10 * y2 - (-20) * y1) + (-20 * y2 - 20 * y2) +
                                         (20 * y1 - 10 * y2) + (10 * 0 - 0 * y1));
    EXPECT_DOUBLE_EQ(IntersectionArea(outline, false), expect);
    EXPECT_DOUBLE_EQ(IntersectionArea(outline, true), expect / 645.16);
    EXPECT_EQ(AreaText(1234.4, false), QStringLiteral("1234µm²"));
    EXPECT_EQ(AreaText(1.9, true), QStringLiteral(" 2mil²"));
    // Full profiles: 1 + 32 + 32 points, all kept.
    TPoint many[32];
    for (int i = 0; i < 32; ++i)
        many[i] = TPoint{80 - i, 60 + i};
    EXPECT_EQ(IntersectionOutline(many, 32, many, 32, 100, 50, 25400).size(), 65u);
}

TEST(DotShapeReference, ValuePixelsAsTheTable)
{
    TBitmap b(200, 200);
    TRefValues v;
    v.HasIndex = true;
    v.Index = 88;
    v.Diameter[0] = 25.0;
    v.Diameter[1] = 38.14;
    v.Diameter[2] = -1; // did not read
    v.PlateType = 3;
    v.Depth[0] = 10;
    v.Depth[1] = 30;
    v.Depth[2] = 60;
    WriteRefPixels(b, v);
    TCanvas &c = b.Canvas();
    EXPECT_EQ(c.GetPixel(0, 0), TColor(88));
    EXPECT_EQ(c.GetPixel(0, 1), TColor(250));
    EXPECT_EQ(c.GetPixel(0, 2), TColor(381));
    EXPECT_EQ(c.GetPixel(0, 3), NoValue);
    EXPECT_EQ(c.GetPixel(0, 4), TColor(3));
    const uint8_t *p = b.ScanLine(0) + 3; // pixel (1, 0): blue, green, red
    EXPECT_EQ(p[0], 10);
    EXPECT_EQ(p[1], 30);
    EXPECT_EQ(p[2], 60);

    // Values that do not fit their pixel are white, never spilled into other bytes.
    const struct {
        bool hasIndex;
        int index, depth2;
    } bad[] = {{false, 5, 60}, {true, -1, 60}, {true, 5, 256}, {true, 5, -3}};
    for (const auto &k : bad) {
        TRefValues w = v;
        w.HasIndex = k.hasIndex;
        w.Index = k.index;
        w.Depth[2] = k.depth2;
        TBitmap out(200, 200);
        WriteRefPixels(out, w);
        const bool indexOk = k.hasIndex && k.index >= 0;
        EXPECT_EQ(out.Canvas().GetPixel(0, 0), indexOk ? TColor(k.index) : NoValue);
        const bool depthOk = k.depth2 >= 0 && k.depth2 <= 255;
        EXPECT_EQ(out.Canvas().GetPixel(1, 0), depthOk ? (10 << 16 | 30 << 8 | k.depth2) : NoValue);
    }
}

TEST(DotShapeReference, IndexTextsAndNames)
{
    int v = 0;
    EXPECT_TRUE(ReadIndexText(QStringLiteral("  0"), v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(ReadIndexText(QStringLiteral(" -1"), v));
    EXPECT_EQ(v, -1);
    EXPECT_FALSE(ReadIndexText(QStringLiteral("1.5"), v));
    EXPECT_FALSE(ReadIndexText(QStringLiteral(" - -"), v));

    for (const char *name : {"T1", "Plate 2", "Flexo-A"})
        EXPECT_TRUE(ValidRefName(QString::fromLatin1(name))) << name;
    // The refusal names the name and why; an empty name asks for one.
    for (const char *name : {"../x", "a/b", "a\\b", "tab\there", "line\nbreak"}) {
        QString why;
        EXPECT_FALSE(ValidRefName(QString::fromLatin1(name), &why)) << name;
        EXPECT_EQ(why, QStringLiteral("\"%1\" cannot be used as a reference name: it must not contain / \\ or control "
                                      "characters.")
                           .arg(QString::fromLatin1(name)));
    }
    QString why;
    EXPECT_FALSE(ValidRefName(QString(), &why));
    EXPECT_EQ(why, QStringLiteral("Please enter a name for the reference."));

    testsupport::TempProgramDir dir(false);
    EXPECT_TRUE(RefNames(dir.path()).isEmpty()); // no DSREF folder yet
    for (const char *f : {"DSREF/DSR_zeta.bmp", "DSREF/DSR_Alpha.bmp", "DSREF/other.bmp", "DSREF/DSR_mid.BMP"})
        dir.writeFile(QString::fromLatin1(f), "x");
    EXPECT_EQ(RefNames(dir.path()), (QStringList{"Alpha", "mid", "zeta"}));
}

} // namespace
