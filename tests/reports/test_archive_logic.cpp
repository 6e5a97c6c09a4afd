// The archive's history lines, the report pages' decisions and the XML
// report's small texts, without the window.
#include "ReportHistoryLines.h"
#include "Reports_Logic.h"
#include "Reports_Pages.h"
#include "Reports_Xml.h"

#include <gtest/gtest.h>

namespace {

using namespace history;

// Each field is followed by a tab, the last one too. HistoryFields does not count an empty piece
// after the final tab, so it gives back the fourteen values, indexed by the lc names.
TEST(HistoryLines, LaserLineHasFourteenFieldsEachEndedByTab)
{
    TLaserHistory h{"LC20240913_081502.pdf", "1.234", "50.12%", "150.3", "- - -.-%", "- - -.-", "L/Inch",
                    "Setter A", "Film L", "12 W", "300 rpm", "13.09.2024-08:15:02", "49.80%", "151L/Inch"};
    EXPECT_EQ(LaserHistoryLine(h), QString::fromUtf8("LC20240913_081502.pdf\t1.234\t50.12%\t150.3\t- - -.-%\t- - -.-\t"
                                                     "L/Inch\tSetter A\tFilm L\t12 W\t300 rpm\t13.09.2024-08:15:02\t"
                                                     "49.80%\t151L/Inch\t"));
    EXPECT_EQ(HistoryFields(LaserHistoryLine(h)).size(), lc::Count);
    EXPECT_EQ(HistoryFields(LaserHistoryLine(h))[lc::WSIRuling], QStringLiteral("151L/Inch"));
}

TEST(HistoryLines, PlateLinesWithAndWithoutStructure)
{
    TPlateHistory h;
    h.File = "FC20240913_081502.pdf";
    h.DLArea = "48.00%";
    h.DLRuling = "150.0";
    h.DLDiameter = "40µm";
    h.VArea = "49.00%";
    h.VRuling = "151.0";
    h.VDiameter = "41µm";
    h.TArea = "10.00%";
    h.TRuling = "152.0";
    h.TDiameter = "20µm";
    h.RulingUnit = "L/Inch";
    h.StructureIndex = "0.91";
    h.Solid = "1.840";
    h.D50 = "-0.060";
    h.TO = "0.500";
    h.Depth = "1.840";
    h.ImageSetter = "CDI";
    h.Material = "Plate Q";
    h.DateTime = "13.09.2024-08:15:02";
    h.JobID = "AB123";
    h.Structure = "7";
    // The plain plate line leaves out the diameters and the T block. It holds the file, two
    // area-ruling pairs each followed by the ruling unit, then structure index, solid, D50, TO,
    // depth, setter, material, time and job: 16 fields.
    const QString fc = QString::fromUtf8("FC20240913_081502.pdf\t48.00%\t150.0\tL/Inch\t49.00%\t151.0\tL/Inch\t0.91\t"
                                         "1.840\t-0.060\t0.500\t1.840\tCDI\tPlate Q\t13.09.2024-08:15:02\tAB123\t");
    EXPECT_EQ(PlateHistoryLine(h), fc);
    // The three-block line adds a diameter after each unit and the T block between V and the
    // structure index, 22 fields.
    const QString fc3 = QString::fromUtf8(
        "FC20240913_081502.pdf\t48.00%\t150.0\tL/Inch\t40µm\t49.00%\t151.0\tL/Inch\t41µm\t10.00%\t152.0\tL/Inch\t"
        "20µm\t0.91\t1.840\t-0.060\t0.500\t1.840\tCDI\tPlate Q\t13.09.2024-08:15:02\tAB123\t");
    EXPECT_EQ(Plate3HistoryLine(h), fc3);
    EXPECT_EQ(HistoryFields(PlateHistoryLine(h)).size(), 16);
    EXPECT_EQ(HistoryFields(Plate3HistoryLine(h)).size(), 22);
    // Only with HasStructure is the structure value added, as one more field. The Count constants
    // are the lengths that include it.
    h.HasStructure = true;
    EXPECT_EQ(PlateHistoryLine(h), fc + "7\t");
    EXPECT_EQ(Plate3HistoryLine(h), fc3 + "7\t");
    EXPECT_EQ(HistoryFields(PlateHistoryLine(h)).size(), fc::Count);
    EXPECT_EQ(HistoryFields(Plate3HistoryLine(h)).size(), fc3::Count);
    EXPECT_EQ(HistoryFields(Plate3HistoryLine(h))[fc3::JobID], QStringLiteral("AB123"));
}

// A TAB, CR or LF in a value would split the line or start another one.
TEST(HistoryLines, LineBreaksAndTabsInFieldsBecomeBlanks)
{
    TLaserHistory h;
    h.File = "LC.pdf";
    // Tab, CR and LF each become one blank, so CRLF turns into two.
    h.ImageSetter = "a\tb\r\nc";
    const QStringList f = HistoryFields(LaserHistoryLine(h));
    ASSERT_EQ(f.size(), lc::Count);
    EXPECT_EQ(f[lc::ImageSetter], QStringLiteral("a b  c"));
    EXPECT_FALSE(LaserHistoryLine(h).contains(QLatin1Char('\n')));
}

TEST(HistoryLines, StampAndNames)
{
    // The stamp is yyyyMMdd_hhmmss of the time. One second past the year's last second rolls every
    // field over.
    const TDateTime t = plat::EncodeDateTime(2024, 9, 13, 8, 15, 2, 0);
    EXPECT_EQ(ArchiveStamp(t), QStringLiteral("20240913_081502"));
    EXPECT_EQ(ArchiveStamp(t + 1 / 86400.0), QStringLiteral("20240913_081503"));
    EXPECT_EQ(ArchiveStamp(plat::EncodeDateTime(2024, 12, 31, 23, 59, 59, 0) + 1 / 86400.0),
              QStringLiteral("20250101_000000"));
    // A name is the prefix LC, FC or FC3, then the stamp, then .pdf.
    EXPECT_EQ(LaserPdfName("S"), QStringLiteral("LCS.pdf"));
    EXPECT_EQ(PlatePdfName("S"), QStringLiteral("FCS.pdf"));
    EXPECT_EQ(Plate3PdfName("S"), QStringLiteral("FC3S.pdf"));
}

// The icon from the flag bytes: laser 0..4, plate 5..8; without the verdict none.
TEST(ReportPages, IconFromFlagBytes)
{
    // Flag bytes 0 to 4 belong to index 0 and bytes 5 to 8 to index 1. The rows give an icon from
    // the largest of the page's own flags (1 gives 1, 2 gives 2, 4 gives 3) and 0 without the
    // verdict.
    struct Row {
        int index;
        std::array<uint8_t, 9> tol;
        bool withVerdict;
        int icon;
    } rows[] = {
        {0, {}, true, 0},
        {0, {1, 0, 0, 0, 0, 0, 0, 0, 0}, true, 1},
        {0, {1, 2, 0, 0, 0, 0, 0, 0, 0}, true, 2},
        {0, {1, 2, 0, 0, 4, 0, 0, 0, 0}, true, 3},
        {0, {1, 2, 0, 0, 4, 0, 0, 0, 0}, false, 0},
        {0, {0, 0, 0, 0, 0, 4, 4, 4, 4}, true, 0}, // plate bytes do not count
        {1, {4, 4, 4, 4, 4, 1, 0, 0, 0}, true, 1}, // laser bytes do not count
        {1, {0, 0, 0, 0, 0, 1, 2, 0, 0}, true, 2},
        {1, {0, 0, 0, 0, 0, 0, 0, 0, 4}, true, 3},
        {1, {0, 0, 0, 0, 0, 0, 0, 0, 4}, false, 0},
    };
    for (const Row &r : rows) {
        // Ten bytes, the tenth left zero, since only nine are copied.
        uint8_t b[10] = {};
        std::copy(r.tol.begin(), r.tol.end(), b);
        EXPECT_EQ(ReportIcon(r.withVerdict, b, r.index), r.icon) << r.index << " " << r.withVerdict;
    }
}

// A placeholder is no measurement: no deviation of minus the reference.
TEST(ReportPages, DeviationOfTextsAndPlaceholders)
{
    // The text is read with a point or a comma and a trailing percent sign, less the reference,
    // formatted to the given digits: 47,25% less 50 is -2.75.
    EXPECT_EQ(DeviationText("52.50%", 50, 2), QStringLiteral("2.50"));
    EXPECT_EQ(DeviationText("47,25%", 50, 2), QStringLiteral("-2.75"));
    EXPECT_EQ(DeviationText("150.3", 150.114, 1), QStringLiteral("0.2"));
    // Placeholders and an empty text give - - instead of a number.
    EXPECT_EQ(DeviationText("- - -.-%", 50, 2), QStringLiteral("- -"));
    EXPECT_EQ(DeviationText("-.---", 1.2, 3), QStringLiteral("- -"));
    EXPECT_EQ(DeviationText("", 1.2, 3), QStringLiteral("- -"));
    // The deviation follows the text in brackets, the last argument closing them, so a percent
    // suffix reads 51.00% (1.00%).
    EXPECT_EQ(ResultWithDeviation("1.250", 1, 3, ")"), QStringLiteral("1.250 (0.250)"));
    EXPECT_EQ(ResultWithDeviation("51.00%", 50, 2, "%)"), QStringLiteral("51.00% (1.00%)"));
    // A reference in L/cm under L/Inch: 59.1 x 2.54.
    EXPECT_EQ(ResultWithDeviation("150.3", 59.1 * RulingFactor(0, 1), 1, ")"), QStringLiteral("150.3 (0.2)"));
    // Both inch choices keep L/Inch.
    EXPECT_EQ(RulingFactor(1, 2), 1);
    EXPECT_EQ(RulingFactor(2, 1), 1);
}

TEST(ReportPages, ReliefColourAndChartSizes)
{
    // The colour is red only when the style names a red background; white and empty both give
    // black.
    EXPECT_EQ(ReliefTextColor("background: red"), QColor(Qt::red));
    EXPECT_EQ(ReliefTextColor("background: white"), QColor(Qt::black));
    EXPECT_EQ(ReliefTextColor(""), QColor(Qt::black));
    EXPECT_EQ(SummaryChartHeight(721, 397), 301);
    // Charts up to 540 wide keep their size. 1094 by 200 is scaled by half to 547 by 100.
    EXPECT_EQ(JobStatChartSize(400, 200), QSizeF(400, 200));
    EXPECT_EQ(JobStatChartSize(540, 200), QSizeF(540, 200));
    // Wider than the page: fitted to 547 points, aspect kept.
    EXPECT_EQ(JobStatChartSize(1094, 200), QSizeF(547, 100));
}

TEST(XmlReport, FlagsMaterialAndNames)
{
    // Flags are two upper-case hex digits, zero-padded.
    EXPECT_EQ(XmlFlag(0), QStringLiteral("00"));
    EXPECT_EQ(XmlFlag(1), QStringLiteral("01"));
    EXPECT_EQ(XmlFlag(4), QStringLiteral("04"));
    EXPECT_EQ(XmlFlag(0xAB), QStringLiteral("AB"));
    // A name whose index is in range is kept. The name None at index 2 and an empty name at index
    // -1 both give NONE.
    EXPECT_EQ(XmlMaterialName("Film L", 0, 3), QStringLiteral("Film L"));
    EXPECT_EQ(XmlMaterialName("None", 2, 3), QStringLiteral("NONE"));
    EXPECT_EQ(XmlMaterialName("", -1, 0), QStringLiteral("NONE"));
    // The XML file sits beside the PDF with the extension swapped. The PDF reference is the bare
    // file name in double quotes.
    EXPECT_EQ(XmlFileFor("/r/FC20240913_081502.pdf"), QStringLiteral("/r/FC20240913_081502.xml"));
    EXPECT_EQ(XmlPdfReport("/r/FC20240913_081502.pdf"), QStringLiteral("\"FC20240913_081502.pdf\""));
}

} // namespace
