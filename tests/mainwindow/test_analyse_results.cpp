// The result panel's numbers and texts, the alternative lines, the hole
// values, the result XML and its file, without the window.
#include "FileSizeLimit.h"
#include "ResultTexts.h"
#include "SysUtils.h"
#include "TempProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds a class with Count fixed at 10; the expected values below treat area plus edge length as
// the counted area, so 300 px with a 60 px edge count as 360 px.
TSortedDotList Class(int area, int edge, bool black, double distance)
{
    TSortedDotList c;
    c.area = area;
    c.edgelen = edge;
    c.isBlack = black;
    c.distance = distance;
    c.Count = 10;
    return c;
}

TEST(AnalyseResults, ClassAreaTable)
{
    struct Case {
        const char *what;
        TSortedDotList c;
        double d;
        bool compensated;
        int shutterDelta;
        bool overExposed;
        double percent, narea;
    };
    // Each expected percent is 100 × narea / d², or the rest of 100 for a black class: 360 / 40² =
    // 0.225 gives 22.5 % white and 77.5 % black, and the white +2 row's 392.34 px gives 24.52 %.
    const Case cases[] = {
        {"plain white", Class(300, 60, false, 40), 40, false, 5, false, 22.5, 360},
        {"plain black: the rest", Class(300, 60, true, 40), 40, false, 5, false, 77.5, 360},
        // At the reference shutter both formulas agree.
        {"compensated at shutter 10", Class(300, 60, false, 40), 40, true, 0, false, 22.5, 360},
        {"compensated black at 10", Class(300, 60, true, 40), 40, true, 0, false, 77.5, 360},
        {"white, longer shutter: clamped to 1.5", Class(300, 60, false, 40), 40, true, 2, false, 24.521085629792353,
         392.33737},
        {"black, longer shutter: sign turned", Class(300, 60, true, 40), 40, true, 2, false, 79.6558246717785,
         325.50680},
        {"white, shorter shutter: clamped to -1.5", Class(300, 60, false, 40), 40, true, -3, false,
         20.47891437020765, 327.66263},
        {"small dot: half the correction", Class(40, 60, false, 40), 40, true, 2, false, 7.260542814896175,
         116.16869},
        {"over-exposed: no correction", Class(300, 60, false, 40), 40, true, 2, true, 22.5, 360},
        {"empty class: at least 0.01", Class(0, 0, false, 40), 40, false, 0, false, 0, 0.01},
        // Every branch of the compensation: the factor of each colour and
        // direction (0.8 and 0.95 for black, 1.95 and 1.8 for white), the
        // clamps (2 and 1.5), the halving for a small dot and for a
        // correction over half the dot, the empty class.
        {"black, longer shutter by 1: 0.8", Class(300, 60, true, 40), 40, true, 1, false, 78.57791233588925,
         342.75340262577197},
        {"black, longer by 3: 0.8, clamped to 2", Class(300, 60, true, 40), 40, true, 3, false, 80.19478083972314,
         316.8835065644299},
        {"black, shorter shutter by 1: 0.95", Class(300, 60, true, 40), 40, true, -1, false, 76.21997910113151,
         380.4803343818958},
        {"black, shorter by 2: 0.95", Class(300, 60, true, 40), 40, true, -2, false, 74.93995820226303,
         400.9606687637916},
        {"black, shorter by 3: 0.95, clamped to 2", Class(300, 60, true, 40), 40, true, -3, false,
         74.80521916027686, 403.1164934355701},
        {"white, longer by 1: 1.95, clamped to 1.5", Class(300, 60, false, 40), 40, true, 1, false,
         24.521085629792353, 392.3373700766776},
        {"white, shorter by 1: 1.8, clamped to -1.5", Class(300, 60, false, 40), 40, true, -1, false,
         20.47891437020765, 327.6626299233224},
        {"black, small dot, shorter: half the correction", Class(40, 60, true, 40), 40, true, -2, false,
         92.46997910113151, 120.4803343818958},
        {"white, correction over half the dot: halved", Class(4, 4, false, 10), 10, true, 1, false,
         10.121320343559642, 10.121320343559642},
        {"black, correction over half the dot: halved", Class(4, 4, true, 10), 10, true, -2, false,
         89.31299423149112, 10.68700576850888},
        {"empty class, compensated: at least 0.01", Class(0, 0, true, 40), 40, true, -2, false, 100, 0.01},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Compensation only shifts narea: white at shutter +2 adds 32.34 px to 360, the 40 px
        // small dot gets half of that (116.17 − 100 = 16.17), and over-exposure leaves 360 as it
        // is.
        TAreaRule rule;
        rule.Compensated = k.compensated;
        rule.ShutterDelta = k.shutterDelta;
        rule.OverExposed = k.overExposed;
        double percent = -1, narea = -1;
        // The empty compensated black class must read exactly 100 % while narea is 0.01, so the
        // 0.01 floor holds for narea alone and not for the percent taken from it.
        ASSERT_TRUE(ClassAreaPercent(k.c, k.d, rule, percent, narea));
        EXPECT_NEAR(percent, k.percent, 1e-9);
        EXPECT_NEAR(narea, k.narea, 1e-4);
    }
}

TEST(AnalyseResults, FMAreaOverTheFrame)
{
    // With d at -1 the percent is measured against the frame, which spans 100 × 100 px: (5000
    // FMArea + 1000 edge) / 10000 = 60 %, and compensation leaves both numbers unchanged.
    TSortedDotList c = Class(0, 1000, false, -1);
    c.FMArea = 5000;
    TAreaRule rule;
    rule.Frame = TRect{100, 100, 200, 200};
    double percent = 0, narea = 0;
    for (bool compensated : {false, true}) {
        rule.Compensated = compensated;
        ASSERT_TRUE(ClassAreaPercent(c, -1, rule, percent, narea));
        EXPECT_DOUBLE_EQ(percent, 60.0);
        EXPECT_DOUBLE_EQ(narea, 6000.0);
    }
    // An empty frame has no area: no division by zero.
    rule.Frame = TRect{100, 100, 100, 200};
    // Left equal to right gives the frame no width, so the call reports failure instead of a
    // percent.
    EXPECT_FALSE(ClassAreaPercent(c, -1, rule, percent, narea));
    TPanelInputs in;
    in.LockScreenRuling = 2;
    in.PixelPerInch = 15000;
    TPanelTexts t;
    // ClassPanel still succeeds with the empty frame left in rule; with LockScreenRuling 2 it
    // shows the FM ruling text and a dashed dot area.
    ASSERT_TRUE(ClassPanel(c, in, rule, t));
    EXPECT_EQ(t.DotArea, "- -.-%");
    EXPECT_EQ(t.Ruling, "FM");
}

TEST(AnalyseResults, CompensationByPageAndType)
{
    // Class compensation depends on page and type together: on page 0 types 0, 4 and 8 compensate
    // while 5 and 7 do not; DotAreaCompensated disagrees at type 8.
    EXPECT_TRUE(ClassAreaCompensated(0, 0));
    EXPECT_TRUE(ClassAreaCompensated(0, 4));
    EXPECT_FALSE(ClassAreaCompensated(0, 5));
    EXPECT_FALSE(ClassAreaCompensated(0, 7));
    EXPECT_TRUE(ClassAreaCompensated(0, 8));
    EXPECT_FALSE(ClassAreaCompensated(1, 0));
    EXPECT_TRUE(DotAreaCompensated(0, 4));
    EXPECT_FALSE(DotAreaCompensated(0, 8));
    EXPECT_FALSE(DotAreaCompensated(3, 0));
}

TEST(AnalyseResults, ClassPanelFormats)
{
    struct Case {
        const char *what;
        int units;
        bool oneDecimal;
        bool pos;
        int edge;
        const char *area, *ruling, *size, *surface, *perimeter, *edgeFactor;
    };
    // At 15000 ppi and a 40 px distance the ruling is 375 L/inch, or 375 / 2.54 = 147.6 L/cm;
    // units 0 pair L/cm with µm, 1 L/inch with mil, 2 L/inch with µm.
    const Case cases[] = {
        {"L/Inch, mil", 1, false, false, 60, "22.50%", "375.0", "1.4mil", " 2mil²", " 4mil", "89.2%"},
        {"L/cm, µm", 0, false, false, 60, "22.50%", "147.6", "36.3µm", "1032µm²", "102µm", "89.2%"},
        {"L/Inch, µm", 2, false, false, 60, "22.50%", "375.0", "36.3µm", "1032µm²", "102µm", "89.2%"},
        {"one decimal", 1, true, false, 60, "22.5%", "375.0", "1.4mil", " 2mil²", " 4mil", "89.2%"},
        {"positive: the rest", 1, false, true, 60, "77.50%", "375.0", "1.4mil", " 2mil²", " 4mil", "89.2%"},
        // 600 px of outline on a dot of 900 px: E = 600 x 100 / (pi D) = 564.
        {"edge factor 500 or more", 1, false, false, 600, "56.25%", "375.0", "2.3mil", " 4mil²", "40mil", "- -.- "},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // With edge 60 the counted 360 px form a circle of diameter 2√(360/π) = 21.41 px, which is
        // 36.3 µm or 1.4 mil at 1.693 µm per pixel; 60 px of edge over π × 21.41 gives the 89.2 %
        // edge factor.
        TSortedDotList c = Class(300, k.edge, false, 40);
        // A positive plate shows the rest of the area: 100 − 22.5 = 77.5 %.
        c.isPos = k.pos;
        TPanelInputs in;
        in.Units = k.units;
        in.OneDecimal = k.oneDecimal;
        in.PixelPerInch = 15000;
        TPanelTexts t;
        ASSERT_TRUE(ClassPanel(c, in, TAreaRule(), t));
        EXPECT_EQ(t.DotArea, k.area);
        EXPECT_EQ(t.Ruling, k.ruling);
        EXPECT_EQ(t.DotSize, k.size);
        EXPECT_EQ(t.Flaeche, k.surface);
        EXPECT_EQ(t.Perimeter, k.perimeter);
        EXPECT_EQ(t.EdgeFactor, k.edgeFactor);
        EXPECT_EQ(t.DotVoid, "- -.- ");
        EXPECT_TRUE(t.Slur.isNull()); // unchanged without a slur
        // Block.Ruling keeps the unrounded value, 15000 / 40 / 2.54 = 147.6377952 for L/cm.
        EXPECT_NEAR(t.Block.Ruling, k.units == 0 ? 147.6377952 : 375.0, 1e-6);
    }
}

TEST(AnalyseResults, PositiveSeventyShowsThirty)
{
    // A white class covering 70 % of its cells, on a positive plate.
    TSortedDotList c = Class(1050, 70, false, 40);
    // 1050 px plus a 70 px edge over 40² is 70 %, and the positive plate turns it into 30 %.
    c.isPos = true;
    // iarea 105 is a tenth of the 1050 px area, which the void field shows as 10.0 %.
    c.iarea = 105;
    c.slur = 37;
    TPanelInputs in;
    in.PixelPerInch = 15000;
    TPanelTexts t;
    ASSERT_TRUE(ClassPanel(c, in, TAreaRule(), t));
    EXPECT_EQ(t.DotArea, "30.00%");
    EXPECT_EQ(t.DotVoid, "10.0%");
    EXPECT_EQ(t.Slur, " 37%");
    EXPECT_FALSE(t.Block.Dark);
    EXPECT_DOUBLE_EQ(t.Block.DotArea, 30.0);
}

TEST(AnalyseResults, RulingTypes)
{
    TPanelInputs in;
    in.PixelPerInch = 15000;
    TPanelTexts t;
    // Automatic without a period: not shown.
    EXPECT_FALSE(ClassPanel(Class(300, 60, false, 0), in, TAreaRule(), t));
    // Fixed without a typed ruling (-1.0) measures as automatic does.
    in.LockScreenRuling = 1;
    in.GScreenRuling = -1.0;
    ASSERT_TRUE(ClassPanel(Class(300, 60, false, 40), in, TAreaRule(), t));
    EXPECT_EQ(t.Ruling, "375.0");
    EXPECT_EQ(t.DotArea, "22.50%");
    // The cleared panel in this fixed mode without a ruling names the FM screen instead of a
    // number.
    EXPECT_EQ(ClearedPanel(in).Ruling, "FM Screen");
    // Fixed with a ruling: that period.
    in.GScreenRuling = 50;
    // GScreenRuling 50 acts as the period in pixels: 15000 / 50 = 300 L/inch, and 360 / 50² = 14.4
    // % replaces the 22.5 % from the measured distance.
    ASSERT_TRUE(ClassPanel(Class(300, 60, false, 40), in, TAreaRule(), t));
    EXPECT_EQ(t.Ruling, "300.0");
    EXPECT_EQ(t.DotArea, "14.40%");
    EXPECT_EQ(ClearedPanel(in).Ruling, "300.0");
    // Automatic mode clears both ruling and area to dashes.
    in.LockScreenRuling = 0;
    EXPECT_EQ(ClearedPanel(in).Ruling, "- -  ");
    EXPECT_EQ(ClearedPanel(in).DotArea, "- -.-%");
}

TEST(AnalyseResults, DotPanel)
{
    TDot d;
    d.area = 300;
    d.edgelen = 60;
    d.isblack = true;
    d.Slur = 3;
    TPanelInputs in;
    in.PixelPerInch = 15000;
    in.Units = 0;
    TAreaRule rule;
    rule.Compensated = true;
    rule.ShutterDelta = 1;
    // A single dot leaves area, edge factor and ruling as dashes; the corrected 316.88 px match
    // the class table's black row clamped to 2.
    const TPanelTexts t = DotPanel(&d, in, rule);
    EXPECT_EQ(t.DotArea, "- -.-%");
    EXPECT_EQ(t.EdgeFactor, "- -  ");
    EXPECT_EQ(t.Ruling, "- -  ");
    // Black: the exposure correction shrinks the dot (316.88 px).
    EXPECT_NEAR(DotAreaPixels(d, rule), 316.8835065644299, 1e-9);
    // The corrected 316.88 px give a diameter of 2√(316.88/π) = 20.09 px, which is 34.0 µm at
    // 1.693 µm per pixel.
    EXPECT_EQ(t.DotSize, "34.0µm");
    EXPECT_TRUE(t.Block.Dark);
    // w = 4 x 360 / (4 x 2 pi); 3 x 200 / w.
    EXPECT_EQ(t.Slur, " 10%");
    d.edgelen = 0;
    EXPECT_EQ(DotPanel(&d, in, TAreaRule()).Perimeter, "- -  ");
    // A null dot is accepted and yields dashes in every size field.
    const TPanelTexts none = DotPanel(nullptr, in, rule);
    EXPECT_EQ(none.DotSize, "- -  ");
    EXPECT_EQ(none.Flaeche, "- -  ");
    EXPECT_EQ(none.Perimeter, "- -  ");
}

TEST(AnalyseResults, AlternativeLines)
{
    // The area is rounded to one decimal and the ruling to a whole number (70.04 → 70.0, 150.04 →
    // 150), with the index padded to two places; units 0 give L/cm and the other tested values
    // LPI.
    EXPECT_EQ(AlternativeLine(1, 70.04, 150.04, 1), " 1: 70.0% 150LPI");
    // 5.25 rounds up to 5.3, and the ruling 59 is padded to three places.
    EXPECT_EQ(AlternativeLine(3, 5.25, 59.1, 0), " 3:  5.3%  59L/cm");
    // Values wider than their fields are not cut: 100.0 and 1200 widen the line.
    EXPECT_EQ(AlternativeLine(12, 100, 1200.4, 2), "12: 100.0% 1200LPI");
}

TEST(AnalyseResults, HoleValues)
{
    // 1000 px at 2540 ppi: 10 µm pixels.
    const THoleValues h = HoleValuesOf(1000, 2540);
    // At 2540 ppi a pixel is 10 µm wide and covers 100 µm²; the diameter is that of a circle of
    // 1000 px, scaled by 10 µm.
    EXPECT_NEAR(h.Area, 100000, 1e-6);
    EXPECT_NEAR(h.Diameter, 2 * std::sqrt(1000 / M_PI) * 10, 1e-9);
    // Zero ppi yields an area of zero.
    EXPECT_EQ(HoleValuesOf(1000, 0).Area, 0);
}

TEST(AnalyseResults, XmlValuesEscapedAndLocalised)
{
    EXPECT_EQ(XmlValue(QStringLiteral("A&B <x> 5µm")), "A&amp;B &lt;x&gt; 5µm");
    // Characters XML forbids are dropped; TAB stays.
    EXPECT_EQ(XmlValue(QStringLiteral("a\x01" "b\tc") + QChar(0xFFFE) + QChar(0xD800)), "ab\tc");
    // The default locale is saved and restored, so the German default set here does not carry into
    // later tests.
    const QLocale keep;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // With true the number follows the default locale and its point becomes a comma; with false
    // the text stays as it is.
    EXPECT_EQ(XmlElement(QStringLiteral("DOTAREA"), QStringLiteral(" 45.30%"), true), "<DOTAREA> 45,30%</DOTAREA>");
    EXPECT_EQ(XmlElement(QStringLiteral("PLATETYPE"), QStringLiteral("Film 1.5"), false),
              "<PLATETYPE>Film 1.5</PLATETYPE>");
    QLocale::setDefault(keep);
    TXmlResultTexts t;
    t.PlateType = QStringLiteral("Film & Co");
    t.DotArea = QStringLiteral(" 70.00%");
    const QStringList block = XmlDotBlock(QStringLiteral("TRANSMISSION"), t);
    // The block is the opening tag, seven elements and the closing tag; element 5 reuses the
    // DOTAREA tag for the surface, empty here because t sets none.
    ASSERT_EQ(block.size(), 9);
    EXPECT_EQ(block[0], "<TRANSMISSION>");
    EXPECT_EQ(block[1], "<PLATETYPE>Film &amp; Co</PLATETYPE>");
    EXPECT_EQ(block[5], "<DOTAREA></DOTAREA>"); // the dot surface under the same tag
    EXPECT_EQ(block[8], "</TRANSMISSION>");
}

TEST(AnalyseResults, XmlUndercutAndHoles)
{
    const double values[4] = {10, 20, std::nan(""), 5}; // the third slot without a stretch
    // With units 0 and 2540 ppi lengths come out in µm at 10 µm per pixel; u[1] holds the mean and
    // u[2] to u[5] the four dots.
    const QStringList u = XmlUndercutBlock(12, values, 0, 2540);
    ASSERT_EQ(u.size(), 7);
    // 12 / 0.969244 px at 10 µm per pixel: 123.8 -> three digits.
    EXPECT_EQ(u[1], "<UNDERCUT>124.0\tµm</UNDERCUT>");
    // Each dot value is divided by 0.969244 and scaled the same way: 10 → 103.2, shown as 103.0.
    EXPECT_EQ(u[2], "<UCDOT0>103.0</UCDOT0>");
    EXPECT_EQ(u[4], "<UCDOT2>- -  </UCDOT2>");
    // No stretch counted: the mean has no value.
    EXPECT_EQ(XmlUndercutBlock(std::nan(""), values, 0, 2540)[1], "<UNDERCUT>- -  \tµm</UNDERCUT>");
    QStringList d, a;
    for (int r = 0; r < 30; ++r) {
        d << (r < 2 ? QStringLiteral("  35.7") : QString());
        a << (r < 2 ? QStringLiteral("1000.0") : QString());
    }
    const QStringList h = XmlHoleBlock(d, a);
    // Each of the 30 holes takes four lines and the block adds one line before and after them, so
    // hole 29 opens at 1 + 29 × 4 = 117.
    ASSERT_EQ(h.size(), 2 + 30 * 4);
    EXPECT_EQ(h[1], "<HOLE0>");
    EXPECT_EQ(h[2], "<DIAM>  35.7</DIAM>");
    EXPECT_EQ(h[117], "<HOLE29>");
    EXPECT_EQ(h[118], "<DIAM></DIAM>");
}

TEST(AnalyseResults, XmlFolderAndFile)
{
    testsupport::TempProgramDir dir(false);
    // An empty setting or a bare separator yields no folder; a relative one with backslashes goes
    // under the program folder, while an absolute one ignores that folder.
    EXPECT_EQ(XmlOutputFolder(QString(), dir.path()), QString());
    EXPECT_EQ(XmlOutputFolder(QStringLiteral("\\"), dir.path()), QString());
    EXPECT_EQ(XmlOutputFolder(QStringLiteral("hot\\out\\"), dir.path()), dir.path() + "/hot/out");
    EXPECT_EQ(XmlOutputFolder(dir.path() + "\\hot", "/elsewhere"), dir.path() + "/hot");

    // The folder is made (one level) and the file is UTF-8 with CR LF.
    const QString folder = dir.path() + "/hot";
    SaveResultXml(folder, {QStringLiteral("<A>5µm</A>")});
    EXPECT_EQ(dir.readFile("hot/KAVR3PRO.xml"), QByteArray("<A>5\xC2\xB5m</A>\r\n"));
    // Besides the result file, no other file stays in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"KAVR3PRO.xml"});

    // Two missing levels: only one is made, the error says so.
    EXPECT_THROW(SaveResultXml(dir.path() + "/a/b", {QStringLiteral("x")}), EFCreateError);
    // A folder nobody may write in, whatever the rights.
    if (QFileInfo(QStringLiteral("/proc")).isDir()) {
        EXPECT_THROW(SaveResultXml(QStringLiteral("/proc"), {QStringLiteral("x")}), EFCreateError);
    }
    // A disk that fills while the file is written (which stops root too):
    // an error, the old file stays whole and no temporary is left.
    bool raised = false;
    {
        // The 8 byte limit lies below the new text's size; the block ends full's lifetime before
        // the checks, which then find the old file whole and nothing else beside it.
        FileSizeLimit full(8);
        ASSERT_TRUE(full.ok());
        try {
            SaveResultXml(folder, {QStringLiteral("<B>a longer text than the disk takes</B>")});
        } catch (const EFCreateError &) {
            raised = true;
        }
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"KAVR3PRO.xml"});
    EXPECT_EQ(dir.readFile("hot/KAVR3PRO.xml"), QByteArray("<A>5\xC2\xB5m</A>\r\n"));
}

} // namespace
