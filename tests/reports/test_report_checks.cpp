// The archive's outputs of a check read from the report window, without the
// window: the plate page's reference lines, the XML report's blocks and the
// history lines, each from a check whose every value is its own.
#include "ReportChecks.h"

#include "PdfText.h"
#include "XmlPaths.h"
#include "Reports_Pages.h"
#include "reports_Kit.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::FindWord;
using testsupport::PdfWord;
using testsupport::PdfWords;

// Builds one panel whose time and diameter texts are derived from its type, so "Proc" gives
// "Proc-time" and "Proc-diam". Any text found in an output then names the panel it came from. The
// three labels are the same for every panel.
TReportPanel Patch(const QString &type, const QString &area, const QString &nominal, const QString &ruling)
{
    TReportPanel q;
    q.PlateType = type;
    q.Time = type + QStringLiteral("-time");
    q.Value = area;
    q.Nominal = nominal;
    q.Ruling = ruling;
    q.Diameter = type + QStringLiteral("-diam");
    q.ValueLabel = QStringLiteral("Area");
    q.RulingLabel = QStringLiteral("L/Inch");
    q.DiameterLabel = QStringLiteral("Diameter");
    return q;
}

// Three panels with distinct types, areas, nominals and rulings. The material's PD0, PD1 and PD2
// (48, 33, 12) are the references the plate page uses in place of the nominals. The name MatP is
// set as Text, XmlName and Record, so it appears under every name a writer may read it by.
TPlateCheckReport ThreePatches()
{
    TPlateCheckReport c;
    c.Patches = 3;
    c.Patch = {Patch("Proc", "50.00%", "50%", "150.1"), Patch("Vect", "35.50%", "40%", "120.2"),
               Patch("Test", "10.25%", "10%", "99.3")};
    TReportMaterial m;
    m.Name = QStringLiteral("MatP");
    m.PD0 = 48;
    m.PD1 = 33;
    m.PD2 = 12;
    c.Material.Text = m.Name;
    c.Material.XmlName = m.Name;
    c.Material.Record = m;
    return c;
}

// Element texts by "BLOCK/ELEMENT" as a parser reads the lines.
QMap<QString, QString> Parsed(const QStringList &lines)
{
    // The lines are joined with newlines and parsed as one document. A parse error fails the
    // calling test, but the map read up to that point is still returned.
    QXmlStreamReader x(lines.join(QLatin1Char('\n')));
    const QMap<QString, QString> at = testsupport::XmlTextsByPath(x);
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return at;
}

} // namespace

// Each patch's R: and D: lines carry that patch's own reference: the
// material's target when the page has references, else the patch's nominal.
TEST(ReportChecks, PlatePageReferencesArePerPatch)
{
    QTemporaryDir dir;
    // The font is chosen before any document is written, so the word positions checked below are
    // measured in text drawn with it.
    PDFFontName = PDFFontFor({QStringLiteral("Liberation Sans")}, QStringLiteral("English")).Name;
    struct Line {
        const char *text;
        double y;
    };
    // Each D line is the area minus the material reference: 50.00 − 48 = 2.00, 35.50 − 33 = 2.50,
    // 10.25 − 12 = −1.75. The rows lie 210 units apart (284, 494, 704).
    const Line withMaterial[] = {{"R:48.00%", 284}, {"D:2.00%", 294}, {"R:33.00%", 494},
                                 {"D:2.50%", 504},  {"R:12.00%", 704}, {"D:-1.75%", 714}};
    // Without references the nominal is the reference: 50.00 − 50 = 0.00, 35.50 − 40 = −4.50,
    // 10.25 − 10 = 0.25.
    const Line nominal[] = {{"R:50%", 284}, {"D:0.00%", 294}, {"R:40%", 494},
                            {"D:-4.50%", 504}, {"R:10%", 704}, {"D:0.25%", 714}};
    for (const bool references : {true, false}) {
        SCOPED_TRACE(references ? "references" : "nominal");
        const QString file = dir.filePath(references ? QStringLiteral("ref.pdf") : QStringLiteral("nom.pdf"));
        {
            TPDFDocument pdf;
            pdf.FileName = file;
            pdf.BeginDoc();
            TPageWriter p(pdf);
            PlateReportBody(ThreePatches(), references, p);
            pdf.EndDoc();
        }
        const std::vector<PdfWord> w = PdfWords(file);
        for (const Line &l : references ? withMaterial : nominal) {
            const PdfWord *found = FindWord(w, QString::fromLatin1(l.text));
            ASSERT_TRUE(found) << l.text;
            // Every R: and D: line starts at the same left margin, about 24 units in.
            EXPECT_NEAR(found->xMin, 24, 1.5) << l.text;
            // A word's top may sit from 1 above to 6 below its listed y.
            EXPECT_TRUE(found->yMin >= l.y - 1 && found->yMin <= l.y + 6) << l.text << " at " << found->yMin;
        }
        // Each row's plate type and its own result.
        for (const auto &[type, area, y] : {std::tuple{"Proc", "50.00%", 264.0}, std::tuple{"Vect", "35.50%", 474.0},
                                            std::tuple{"Test", "10.25%", 684.0}}) {
            const PdfWord *t = FindWord(w, QString::fromLatin1(type));
            const PdfWord *a = FindWord(w, QString::fromLatin1(area));
            ASSERT_TRUE(t && a) << type;
            // A row's type and its area must share a baseline to within 0.5. This proves each
            // patch's area is printed on its own patch's row.
            EXPECT_NEAR(t->yMin, a->yMin, 0.5) << type;
            EXPECT_TRUE(t->yMin >= y - 1 && t->yMin <= y + 6) << type;
        }
        // The material name is printed only when the page uses material references.
        EXPECT_EQ(FindWord(w, QStringLiteral("MatP")) != nullptr, references);
    }
}

// Every element of both XML reports is its own check's: texts and flags
// differ from check to check.
TEST(ReportChecks, XmlBlocksCarryTheirOwnChecks)
{
    TLaserCheckReport l;
    l.Material.XmlName = QStringLiteral("MatL");
    l.RulingUnit = QStringLiteral("L/Inch");
    l.ImageSetter = QStringLiteral("CDI");
    l.Power = QStringLiteral("7W");
    l.Speed = QStringLiteral("900");
    l.Info = {QStringLiteral("first"), QStringLiteral("second")};
    l.Stain.Value = QStringLiteral("1.250");
    l.Stain.ValueRef = QStringLiteral("1.000 \u00b10.100");
    // Tolerance flags are written as two digits: 4 becomes "04" here, and 2, 1 and 0 become "02",
    // "01" and "00" below.
    l.Stain.ValueTol = 4;
    l.Linearity = Patch("Lin", "51.00%", QString(), "150.3");
    l.Linearity.ValueRef = QStringLiteral("50.00%");
    l.Linearity.RulingRef = QStringLiteral("150.1");
    l.Linearity.ValueTol = 2;
    l.Linearity.RulingTol = 1;
    l.MinDot = Patch("Min", "2.10%", QString(), "149.7");
    l.MinDot.ValueRef = QStringLiteral("2.00%");
    l.MinDot.RulingRef = QStringLiteral("150.0");
    l.MinDot.ValueTol = 0;
    l.MinDot.RulingTol = 4;
    l.Focus.Value = QStringLiteral("12 \u00b5m");
    l.WSI.Value = QStringLiteral("49.5%");
    l.WSI.Ruling = QStringLiteral("151");
    // The PDF is given with a directory. PDFREPORT holds only its file name, in quotes.
    const QMap<QString, QString> a = Parsed(LaserXmlLines(l, QStringLiteral("/r/LC20240913_081502.pdf")));
    // Both Info lines are written under INFO/L. The map is expected to hold "second", the later of
    // the two.
    const std::pair<const char *, const char *> laser[] = {
        {"LASERCHECKREPORT/MATERIAL", "MatL"},     {"LASERCHECKREPORT/UNITS", "L/Inch"},
        {"INFO/IMAGESETTER", "CDI"},               {"INFO/LASERPOWER", "7W"},
        {"INFO/L", "second"},                      {"FOCUS/FOCUSLINE", "12 \u00b5m"},
        {"LASERPOWER/STAINDENSITY", "1.250"},      {"LASERPOWER/STAINTOL", "04"},
        {"LASERLINEARITY/PLATETYPE", "Lin"},       {"LASERLINEARITY/DOTAREA", "51.00%"},
        {"LASERLINEARITY/DOTAREAREF", "50.00%"},   {"LASERLINEARITY/DOTAREATOL", "02"},
        {"LASERLINEARITY/SCREEN", "150.3"},        {"LASERLINEARITY/SCREENREF", "150.1"},
        {"LASERLINEARITY/SCREENTOL", "01"},        {"LASERMINDOT/PLATETYPE", "Min"},
        {"LASERMINDOT/DOTAREA", "2.10%"},          {"LASERMINDOT/DOTAREAREF", "2.00%"},
        {"LASERMINDOT/DOTAREATOL", "00"},          {"LASERMINDOT/SCREEN", "149.7"},
        {"LASERMINDOT/SCREENREF", "150.0"},        {"LASERMINDOT/SCREENTOL", "04"},
        {"KAVR3HR/WSIAREA", "49.5%"},              {"KAVR3HR/WSISCREEN", "151"},
        {"LASERCHECKREPORT/PDFREPORT", "\"LC20240913_081502.pdf\""}};
    for (const auto &[key, text] : laser)
        EXPECT_EQ(a.value(QString::fromLatin1(key)), QString::fromUtf8(text)) << key;

    TPlateCheckReport c = ThreePatches();
    c.Material.XmlName = QStringLiteral("NONE");
    // Both flags are set so the WORKFLOW and TESTPATCH blocks are written. The last check clears
    // TestShown again.
    c.WorkflowShown = c.TestShown = true;
    // Four distinct flags, so each tolerance element proves it took its own patch's value: PROCESS
    // gives 02 and 04, WORKFLOW gives 01, TESTPATCH gives 00.
    const uint8_t flags[] = {2, 4, 1, 0};
    c.Patch[0].ValueTol = flags[0];
    c.Patch[0].RulingTol = flags[1];
    c.Patch[1].ValueTol = flags[2];
    c.Patch[2].ValueTol = flags[3];
    c.Patch[0].ValueRef = QStringLiteral("48.00%");
    c.Patch[1].ValueRef = QStringLiteral("33.00%");
    c.Patch[2].ValueRef = QStringLiteral("12.00%");
    c.Patch[0].RulingRef = QStringLiteral("150.0");
    c.Thickness = QStringLiteral("1.840");
    c.Relief = QStringLiteral("0.600");
    c.Dot = QStringLiteral("-0.060");
    c.TO = QStringLiteral("-0.340");
    // GearSide is expected as "GEAR" in INFO/STRIPPOSITION.
    c.GearSide = true;
    // No material record is set, so XmlName "NONE" is written as the material.
    const QMap<QString, QString> b = Parsed(PlateXmlLines(c, QStringLiteral("/r/FC3x.pdf")));
    const std::pair<const char *, const char *> plate[] = {
        {"PLATECHECKREPORT/MATERIAL", "NONE"}, {"INFO/STRIPPOSITION", "GEAR"},
        {"PROCESS/PLATETYPE", "Proc"},         {"PROCESS/DOTAREA", "50.00%"},
        {"PROCESS/DOTAREAREF", "48.00%"},      {"PROCESS/DOTAREANOM", "50%"},
        {"PROCESS/DOTAREATOL", "02"},          {"PROCESS/SCREEN", "150.1"},
        {"PROCESS/SCREENREF", "150.0"},        {"PROCESS/SCREENTOL", "04"},
        {"PROCESS/DOTDIAMETER", "Proc-diam"},  {"WORKFLOW/PLATETYPE", "Vect"},
        {"WORKFLOW/DOTAREA", "35.50%"},        {"WORKFLOW/DOTAREAREF", "33.00%"},
        {"WORKFLOW/DOTAREANOM", "40%"},        {"WORKFLOW/DOTAREATOL", "01"},
        {"WORKFLOW/SCREEN", "120.2"},          {"WORKFLOW/DOTDIAMETER", "Vect-diam"},
        {"TESTPATCH/PLATETYPE", "Test"},       {"TESTPATCH/DOTAREA", "10.25%"},
        {"TESTPATCH/DOTAREAREF", "12.00%"},    {"TESTPATCH/DOTAREANOM", "10%"},
        {"TESTPATCH/DOTAREATOL", "00"},        {"TESTPATCH/SCREEN", "99.3"},
        {"SELVO/THICKNESS", "1.840"},          {"SELVO/RELIEF", "0.600"},
        {"SELVO/DOT", "-0.060"},               {"SELVO/TO", "-0.340"},
        {"PLATECHECKREPORT/PDFREPORT", "\"FC3x.pdf\""}};
    for (const auto &[key, text] : plate)
        EXPECT_EQ(b.value(QString::fromLatin1(key)), QString::fromUtf8(text)) << key;
    // Only the process patch has a ruling target; hidden panels have no block.
    EXPECT_FALSE(b.contains(QStringLiteral("WORKFLOW/SCREENTOL")));
    EXPECT_FALSE(b.contains(QStringLiteral("TESTPATCH/SCREENREF")));
    c.TestShown = false;
    EXPECT_FALSE(Parsed(PlateXmlLines(c, QStringLiteral("x.pdf"))).contains(QStringLiteral("TESTPATCH/DOTAREA")));
}

// The history lines take each field from its own panel.
TEST(ReportChecks, HistoryLinesFromTheCheck)
{
    TLaserCheckReport l;
    l.Material.Text = QStringLiteral("MatL");
    l.RulingUnit = QStringLiteral("L/Inch");
    l.ImageSetter = QStringLiteral("CDI");
    l.Power = QStringLiteral("7W");
    l.Speed = QStringLiteral("900");
    l.Stain.Value = QStringLiteral("1.250");
    l.Linearity = Patch("Lin", "51.00%", QString(), "150.3");
    l.MinDot = Patch("Min", "2.10%", QString(), "149.7");
    l.WSI.Value = QStringLiteral("49.5%");
    l.WSI.Ruling = QStringLiteral("151");
    l.WSI.RulingLabel = QStringLiteral("L/Inch");
    // The line is TAB-separated with a TAB after every field, and it takes the material from Text.
    // The imported screen's ruling and its unit are joined without a separator, as in "151L/Inch".
    EXPECT_EQ(history::LaserHistoryLine(LaserHistoryOf(l, QStringLiteral("LC1.pdf"), QStringLiteral("13.09.2024"))),
              QStringLiteral("LC1.pdf\t1.250\t51.00%\t150.3\t2.10%\t149.7\tL/Inch\tCDI\tMatL\t7W\t900\t13.09.2024\t"
                             "49.5%\t151L/Inch\t"));

    TPlateCheckReport c = ThreePatches();
    c.StructureIndex = QStringLiteral("0.42");
    c.Thickness = QStringLiteral("1.840");
    c.Dot = QStringLiteral("-0.060");
    c.TO = QStringLiteral("-0.340");
    c.Relief = QStringLiteral("0.600");
    c.ImageSetter = QStringLiteral("CDI");
    c.JobID = QStringLiteral("AB123");
    c.HasStructure = true;
    c.Structure = QStringLiteral("7");
    // The plate line is split back into fields and checked by the fc3 indices. This catches a
    // field written into a neighbour's slot as well as a wrong count.
    const QStringList f = history::HistoryFields(
        history::Plate3HistoryLine(PlateHistoryOf(c, QStringLiteral("FC3.pdf"), QStringLiteral("now"))));
    namespace fc3 = history::fc3;
    const std::pair<int, const char *> fields[] = {
        {fc3::DLArea, "50.00%"},    {fc3::DLRuling, "150.1"},     {fc3::DLUnit, "L/Inch"},
        {fc3::DLDiameter, "Proc-diam"}, {fc3::VArea, "35.50%"},   {fc3::VRuling, "120.2"},
        {fc3::VDiameter, "Vect-diam"}, {fc3::TArea, "10.25%"},    {fc3::TRuling, "99.3"},
        {fc3::TDiameter, "Test-diam"}, {fc3::StructureIndex, "0.42"}, {fc3::Solid, "1.840"},
        {fc3::D50, "-0.060"},       {fc3::TO, "-0.340"},          {fc3::Depth, "0.600"},
        {fc3::Material, "MatP"},    {fc3::DateTime, "now"},       {fc3::JobID, "AB123"},
        {fc3::Structure, "7"}};
    // The field count must match fc3::Count exactly, or the indexed checks below would read the
    // wrong slots.
    ASSERT_EQ(f.size(), fc3::Count);
    for (const auto &[i, text] : fields)
        EXPECT_EQ(f[i], QString::fromLatin1(text)) << i;
}

// The laser check's files state one ruling unit, the 50 % panel's: the
// minimum dot's ruling and the imported screen, measured under another unit,
// are written converted into it (and their references with them); a ruling
// without a number, or without a unit of its own, is written as shown.
TEST(ReportChecks, LaserRulingsAreWrittenInTheUnitTheFilesState)
{
    // The columns give the unit the files state, then the minimum dot's unit and ruling, then the
    // imported screen's unit and ruling. The last three are the texts expected in the XML.
    struct Case {
        const char *fileUnit, *minDotUnit, *minDot, *wsiUnit, *wsi;
        const char *minDotXml, *minDotRefXml, *wsiXml;
    } cases[] = {
        {"L/cm", "L/Inch", "152.4", "L/Inch", "152", "60.0", "59.1 \u00b11.0", "59.8"},
        {"L/Inch", "L/cm", "60.0", "L/cm", "59.8", "152.4", "150.1 \u00b12.5", "151.9"},
        {"L/Inch", "L/Inch", "149.7", "L/Inch", "151", "149.7", "150.1 \u00b12.5", "151"},
        {"L/cm", "L/Inch", "- - -.-", "", "151", "- - -.-", "59.1 \u00b11.0", "151"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.fileUnit << " " << k.minDotUnit << " " << k.minDot);
        TLaserCheckReport l;
        TReportMaterial m;
        // The material record's rulings are in L/cm (Units 0), while the check shows them in
        // L/Inch (Units 1). The expected SCREENREF always comes from LMScreen, never from the "as
        // shown" text set on the panel.
        m.Units = 0;
        m.LMScreen = 59.1;
        m.LMScreenTol = 1.0;
        l.Material.Record = m;
        l.Material.Units = 1;
        l.RulingUnit = QString::fromLatin1(k.fileUnit);
        l.Linearity = Patch("Lin", "51.00%", QString(), "150.3");
        // The 50 % panel's unit is the file's unit, so its ruling 150.3 is written unchanged in
        // every case.
        l.Linearity.RulingLabel = l.RulingUnit;
        l.MinDot = Patch("Min", "2.10%", QString(), QString::fromLatin1(k.minDot));
        l.MinDot.RulingLabel = QString::fromLatin1(k.minDotUnit);
        l.MinDot.RulingRef = QStringLiteral("as shown");
        l.WSI.Ruling = QString::fromLatin1(k.wsi);
        l.WSI.RulingLabel = QString::fromLatin1(k.wsiUnit);
        const QMap<QString, QString> x = Parsed(LaserXmlLines(l, QStringLiteral("LC1.pdf")));
        EXPECT_EQ(x.value("LASERCHECKREPORT/UNITS"), l.RulingUnit);
        EXPECT_EQ(x.value("LASERMINDOT/SCREEN"), QString::fromLatin1(k.minDotXml));
        EXPECT_EQ(x.value("LASERMINDOT/SCREENREF"), QString::fromUtf8(k.minDotRefXml));
        EXPECT_EQ(x.value("KAVR3HR/WSISCREEN"), QString::fromLatin1(k.wsiXml));
        EXPECT_EQ(x.value("LASERLINEARITY/SCREEN"), QStringLiteral("150.3"));
        const QStringList f =
            history::HistoryFields(history::LaserHistoryLine(LaserHistoryOf(l, QStringLiteral("LC1.pdf"), "now")));
        EXPECT_EQ(f.value(history::lc::RulingUnit), l.RulingUnit);
        // The history line carries the minimum dot's ruling converted exactly as in the XML.
        EXPECT_EQ(f.value(history::lc::MinDotRuling), QString::fromLatin1(k.minDotXml));
        // The imported screen carries its own unit there.
        EXPECT_EQ(f.value(history::lc::WSIRuling), QString::fromLatin1(k.wsi) + QString::fromLatin1(k.wsiUnit));
    }
}
