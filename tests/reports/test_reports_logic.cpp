// The report window's decisions without its widgets: verdicts at and around
// the tolerance, the unit factors and target texts, the page and plate type
// a material is measured on, the gauge arithmetic and the job picture.
#include "Reports_Logic.h"
#include "Reports_Material.h"

#include <gtest/gtest.h>

namespace {

// Tests the report window's pure decision functions by running tables of inputs and comparing
// whole results, each failing row traced with its input. A verdict pairs an icon number (0 none, 1
// within, 2 at the tolerance, 3 outside) with a tolerance byte, and a row of such bytes reduces to
// a single icon. Unit factors convert rulings and relief thicknesses between a material's units
// and the window's units, and the same conversions shape the target texts. Further tables cover
// the page and entry a material is measured on, the gauge arithmetic and the job picture's canvas.
TEST(ReportVerdicts, AreaAgainstTargetAndTolerance)
{
    // The target is 50 ±2, so 48.00 and 52.00 lie on the edge, a hundredth beyond is outside and a
    // leading space is ignored. Texts without a number give the empty verdict.
    const struct {
        const char *result;
        int icon;
        uint8_t bit;
    } rows[] = {
        {"52.00%", 2, TolAt},      {"51.99%", 1, TolWithin}, {"52.01%", 3, TolOutside}, {"48.00%", 2, TolAt},
        {"47.99%", 3, TolOutside}, {" 50.00%", 1, TolWithin}, {"- - -.-%", 0, 0},       {" --.-", 0, 0},
        {"abc", 0, 0},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.result);
        EXPECT_EQ(ToleranceVerdict(QString::fromUtf8(r.result), 50, 2), (TVerdict{r.icon, r.bit}));
    }
    // A measured 0 is a result like any other: a minimum dot of 0.00 % against 0.50 % +-0.50 %.
    EXPECT_EQ(ToleranceVerdict(QStringLiteral("0.00%"), 0.5, 0.5), (TVerdict{2, TolAt}));
    EXPECT_EQ(ToleranceVerdict(QStringLiteral(" 0.00%"), 2.0, 0.5), (TVerdict{3, TolOutside}));
    // "0" against 0.2 ±0.5 is inside, since the range reaches down to -0.3; no percent sign is
    // needed.
    EXPECT_EQ(ToleranceVerdict(QStringLiteral("0"), 0.2, 0.5), (TVerdict{1, TolWithin}));
}

// A ruling's unit text gives the units choice it was measured under.
TEST(ReportVerdicts, RulingUnitsOfTheUnitText)
{
    // "L/cm" gives 0 and "L/Inch" gives 1, except under units 2, which stays 2. Surrounding spaces
    // are trimmed, and an empty text returns the units passed in.
    const struct {
        const char *text;
        int units, want;
    } rows[] = {{"L/cm", 1, 0}, {"L/cm", 0, 0}, {"L/Inch", 0, 1}, {"L/Inch", 1, 1}, {"L/Inch", 2, 2},
                {" L/Inch ", 0, 1}, {"", 0, 0}, {"", 2, 2}};
    for (const auto &r : rows)
        EXPECT_EQ(RulingUnitsOfText(QString::fromLatin1(r.text), r.units), r.want) << r.text << " " << r.units;
}

TEST(ReportVerdicts, RulingOfAnLcmMaterialUnderLInch)
{
    TReportMaterial m;
    m.Units = 0;
    m.LScreen = 60;
    m.LScreenTol = 2;
    const double g = RulingFactor(m.Units, 1);
    EXPECT_DOUBLE_EQ(g, 2.54);
    // 60 ×2.54 = 152.4 and 2 ×2.54 = 5.08, shown rounded as 5.1. Verdicts below use the unrounded
    // 5.08.
    EXPECT_EQ(LaserTargets(m, 1).Lcm, QStringLiteral("152.4 \u00b15.1"));
    EXPECT_EQ(ToleranceVerdict(QStringLiteral("157.47"), 60, 2, g).Icon, 1); // 5.07 below 5.08
    EXPECT_EQ(ToleranceVerdict(QStringLiteral("147.33"), 60, 2, g).Icon, 1);
    // 157.49 lies 5.09 above 152.4, just beyond 5.08.
    EXPECT_EQ(ToleranceVerdict(QStringLiteral("157.49"), 60, 2, g).Icon, 3);
    // The factor for each pair of units, and the relief factor beside it.
    const struct {
        int rec, units;
        double g, h;
    } f[] = {{0, 0, 1, 1},        {1, 1, 1, 1},           {2, 2, 1, 1},     {0, 1, 2.54, 1 / 25.4},
             {0, 2, 2.54, 1},     {1, 0, 1 / 2.54, 25.4}, {2, 0, 1 / 2.54, 1}, {1, 2, 1, 25.4},
             {2, 1, 1, 1 / 25.4}};
    for (const auto &r : f) {
        EXPECT_DOUBLE_EQ(RulingFactor(r.rec, r.units), r.g) << r.rec << " " << r.units;
        EXPECT_DOUBLE_EQ(ReliefFactor(r.rec, r.units), r.h) << r.rec << " " << r.units;
    }
}

// Only the upper bound counts: 0.000 and 0.100 are far below 1.0 yet still within, and 1.250 is
// exactly 1.0 + 0.25.
TEST(ReportVerdicts, StainIsOneSided)
{
    // 1.0 + 0.25: the at-the-tolerance case without a rounding in between.
    EXPECT_EQ(StainVerdict(QStringLiteral("0.100"), 1.0, 0.25), (TVerdict{1, TolWithin}));
    EXPECT_EQ(StainVerdict(QStringLiteral("1.249"), 1.0, 0.25), (TVerdict{1, TolWithin}));
    EXPECT_EQ(StainVerdict(QStringLiteral("1.250"), 1.0, 0.25), (TVerdict{2, TolAt}));
    EXPECT_EQ(StainVerdict(QStringLiteral("1.251"), 1.0, 0.25), (TVerdict{3, TolOutside}));
    EXPECT_EQ(StainVerdict(QStringLiteral("0.000"), 1.0, 0.25), (TVerdict{1, TolWithin}));
    // No number, no verdict (the no-result text, a placeholder, nothing).
    for (const char *t : {"-.---", "- -.- ", "", "n/a"})
        EXPECT_EQ(StainVerdict(QString::fromLatin1(t), 1.0, 0.25), TVerdict{}) << t;
}

TEST(ReportVerdicts, CheckIconOfTheBytes)
{
    // The largest byte present decides the icon: bytes up to 1 give 1, a 2 gives 2 and a 4 gives
    // 3.
    const uint8_t none[4] = {0, 0, 0, 0}, within[4] = {1, 0, 1, 0}, at[4] = {1, 2, 0, 1}, out[4] = {1, 2, 4, 0};
    EXPECT_EQ(CheckIcon(none, 4), 0);
    EXPECT_EQ(CheckIcon(within, 4), 1);
    EXPECT_EQ(CheckIcon(at, 4), 2);
    EXPECT_EQ(CheckIcon(out, 4), 3);
}

// Under units 0 percentages have two decimals, rulings one and relief three. Under units 1 the
// ruling is multiplied by 2.54 and the relief divided by 25.4: 1.14/25.4 = 0.0449 → 0.045 and
// 0.025/25.4 = 0.00098 → 0.001.
TEST(ReportTargets, PlateTargetsInTheWindowsUnits)
{
    TReportMaterial m;
    m.Units = 0;
    m.PD0 = 48;
    m.PD0Tol = 3;
    m.PD0Patch = 50;
    m.PScreen = 60;
    m.PScreenTol = 2;
    m.R100 = 1.14;
    m.R100Tol = 0.025;
    m.Relief = 0.7;
    m.ReliefTol = 0.05;
    m.R50 = 1.12;
    m.RTO = 1.11;
    const TPlateTargets mm = PlateTargets(m, 0);
    EXPECT_EQ(mm.DA, QStringLiteral("48.00% \u00b13.00%"));
    EXPECT_EQ(mm.DAN, QStringLiteral("50.00%"));
    EXPECT_EQ(mm.LCM, QStringLiteral("60.0 \u00b12.0"));
    EXPECT_EQ(mm.RL100, QStringLiteral("1.140 \u00b10.025"));
    EXPECT_EQ(mm.RLRelief, QStringLiteral("0.700 \u00b10.050"));
    EXPECT_EQ(mm.RL50, QStringLiteral("1.120"));
    const TPlateTargets inch = PlateTargets(m, 1);
    EXPECT_EQ(inch.LCM, QStringLiteral("152.4 \u00b15.1"));
    EXPECT_EQ(inch.RL100, QStringLiteral("0.045 \u00b10.001"));

    // Each ruling with its own tolerance.
    TReportMaterial two;
    two.Units = 1;
    two.PScreen = 133;
    two.PScreenTol = 2;
    two.PScreen2 = 150;
    two.PScreenTol2 = 5;
    EXPECT_EQ(PlateTargets(two, 1).LCM, QStringLiteral("133.0 \u00b12.0"));
    EXPECT_EQ(PlateTargets(two, 1).VLCM, QStringLiteral("150.0 \u00b15.0"));
    // 150/2.54 = 59.06 → 59.1 and 5/2.54 = 1.97 → 2.0.
    EXPECT_EQ(PlateTargets(two, 0).VLCM, QStringLiteral("59.1 \u00b12.0"));
}

// Each row passes the list it expects the result to come from. An index of 128 or more gives a
// reflection entry (133 → 5, 128 → 0), and opaque indexes 4 and 5 map to entries 8 and 9. An index
// beyond the list gives -1. A name found in the list wins over the index, and an unknown name
// falls back to the index.
TEST(ReportPlateChoice, PageAndEntryOfAMaterial)
{
    QStringList trans, refl;
    for (int i = 0; i < 10; ++i)
        trans << QStringLiteral("T%1").arg(i);
    for (int i = 0; i < 13; ++i)
        refl << QStringLiteral("R%1").arg(i);
    const struct {
        bool transparent;
        int ptIndex;
        const char *ptName;
        bool reflection;
        int entry;
    } rows[] = {
        {false, 1, "", false, 1},    {false, 3, "", false, 3},    {false, 4, "", false, 8},
        {false, 5, "", false, 9},    {false, 6, "", false, -1},   {false, 133, "", true, 5},
        {true, 2, "", true, 2},      {true, 12, "", true, 12},    {true, 13, "", true, -1},
        {false, 128, "", true, 0},   {false, 5, "T2", false, 2},  {true, 1, "R7", true, 7},
        {false, 2, "nowhere", false, 2},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r.transparent << " " << r.ptIndex << " " << r.ptName);
        const TPlateChoice c = PlateChoice(r.transparent, r.ptIndex, QString::fromLatin1(r.ptName),
                                           r.reflection ? refl : trans);
        EXPECT_EQ(c, (TPlateChoice{r.reflection, r.entry}));
    }
}

TEST(ReportRelief, GaugeReadingsAgainstZeroAndSolid)
{
    // Zero at 1.000, solid at 2.840, the relief floor at 1.000 and a 50 % dot at 2.780 mm.
    const double zero = 1.0;
    const double solid = 2.84;
    // The solid reads 2.84 − 1.0, depth is solid minus reading, and the 50 % dot is reading minus
    // solid: 2.78 − 2.84 = −0.060.
    EXPECT_EQ(ReliefEditText(ReliefValue(TReliefReading::Solid, solid, zero, 0), 0), QStringLiteral("1.840"));
    EXPECT_EQ(ReliefEditText(ReliefValue(TReliefReading::Depth, 1.0, zero, solid), 0), QStringLiteral("1.840"));
    EXPECT_EQ(ReliefEditText(ReliefValue(TReliefReading::Dot50, 2.78, zero, solid), 0), QStringLiteral("-0.060"));
    // Without a solid reading the zero is the reference.
    EXPECT_EQ(ReliefEditText(ReliefValue(TReliefReading::Dot50, 2.78, zero, 0), 0), QStringLiteral("1.780"));
    EXPECT_EQ(ReliefEditText(ReliefValue(TReliefReading::TO, 0.5, zero, 0), 0), QStringLiteral("0.500"));
    EXPECT_EQ(ReliefEditText(ReliefValue(TReliefReading::Depth, 1.7, zero, 0), 0), QStringLiteral("0.700"));
    // Units: a reading in inch shown in mm and back; five decimals in inch.
    EXPECT_DOUBLE_EQ(GaugeToReport(0.1, 1, 0), 2.54);
    EXPECT_DOUBLE_EQ(GaugeToReport(2.54, 0, 1), 0.1);
    EXPECT_DOUBLE_EQ(GaugeToReport(0.07244, 1, 1), 0.07244);
    EXPECT_DOUBLE_EQ(GaugeToReport(1.5, 0, 2), 1.5);
    EXPECT_EQ(ReliefEditText(0.07244, 1), QStringLiteral("0.07244"));
    // The relief targets: R50 and TO take the relief tolerance.
    TReportMaterial m;
    m.R100 = 1.14, m.R100Tol = 0.02, m.Relief = 0.7, m.ReliefTol = 0.05, m.R50 = 1.12, m.RTO = 1.1;
    // The solid target is 1.14 ±0.02, so 1.159 is inside and 1.161 outside. The 50 % dot (1.12)
    // and TO (1.1) both use the relief tolerance 0.05, putting 1.06 outside the first and inside
    // the second.
    EXPECT_FALSE(ReliefOutside(1.159, ReliefTargetOf(TReliefReading::Solid, m, 0)));
    EXPECT_TRUE(ReliefOutside(1.161, ReliefTargetOf(TReliefReading::Solid, m, 0)));
    EXPECT_TRUE(ReliefOutside(1.06, ReliefTargetOf(TReliefReading::Dot50, m, 0)));
    EXPECT_FALSE(ReliefOutside(1.06, ReliefTargetOf(TReliefReading::TO, m, 0)));
    EXPECT_TRUE(ReliefOutside(0.6, ReliefTargetOf(TReliefReading::Depth, m, 0)));
    // A target of 0 is no target: no reading is outside it, whatever the tolerance.
    const TReportMaterial none;
    for (const TReliefReading k : {TReliefReading::Solid, TReliefReading::Dot50, TReliefReading::TO,
                                   TReliefReading::Depth})
        for (const double shown : {-0.06, 0.0, 1.84}) {
            EXPECT_FALSE(ReliefOutside(shown, ReliefTargetOf(k, none, 0))) << int(k) << " " << shown;
            EXPECT_FALSE(ReliefOutside(shown, ReliefTargetOf(k, none, 1))) << int(k) << " " << shown;
        }
}

// The canvas grows in one direction only, rounding up to reach 5:4. 101x80 needs a height of 80.8,
// so it becomes 81, and 3x7 needs a width of 8.75, so it becomes 9; 125x100 is already 5:4 and
// stays.
TEST(ReportJobPicture, CanvasGrowsToFiveByFour)
{
    const struct {
        int w, h, nw, nh;
    } rows[] = {{100, 100, 125, 100}, {200, 100, 200, 160}, {125, 100, 125, 100}, {101, 80, 101, 81},
                {3, 7, 9, 7}};
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r.w << "x" << r.h);
        // Three bytes per pixel. Only the middle byte carries x + y, so the first byte is 0
        // throughout the picture, and 255 there can only come from new white canvas.
        TBitmap b(r.w, r.h);
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x)
                b.ScanLine(y)[3 * x + 1] = uint8_t(x + y);
        JobPictureAspect(b);
        ASSERT_EQ(b.Width(), r.nw);
        ASSERT_EQ(b.Height(), r.nh);
        // The picture in its place, the new canvas white.
        EXPECT_EQ(b.ScanLine(r.h - 1)[3 * (r.w - 1) + 1], uint8_t(r.w - 1 + r.h - 1));
        EXPECT_EQ(b.ScanLine(r.nh - 1)[3 * (r.nw - 1)], r.nw > r.w || r.nh > r.h ? 255 : 0);
    }
}

} // namespace
