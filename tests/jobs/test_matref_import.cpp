// Material imports: the reference standards and the job references copied
// into the material table by the editor's "Import from File" button, with
// their unit conversions and fresh codes.
#include "MaterialWindowFixture.h"

#include "Analyze_Model.h"
#include "DotShapeLogic.h"
#include "JobRef.h"
#include "MatRefFrm.h"
#include "MatRefImport.h"

#include "Dialogs.h"
#include "Paths.h"
#include "TextFiles.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTest>

// Each row feeds one raw integer through both converters. Rulings are tenths of lines per cm:
// units 0 gives 600 → 60.0, and units 1 or 2 give 60.0 × 2.54 = 152.4, rounded to one decimal.
// Lengths are thousandths of a mm: units 0 or 2 give 0.6 mm, and units 1 give 0.6 / 25.4 = 0.0236,
// rounded to three decimals as 0.024.
TEST(MaterialImportUnits, RulingsAndLengthsFromTheStandardsIntegers)
{
    // One expected pair per raw value and units code. The zero and negative rows show that the
    // sign passes straight through the scaling and rounding.
    struct Case {
        int value, units;
        double ruling, length;
    } cases[] = {
        {600, 1, 152.4, 0.024},  // 1524 L/inch tenths; 600 µm is 23.6 thousandths of an inch -> 24
        {600, 0, 60.0, 0.6},     {600, 2, 152.4, 0.6},  // MIXED: rulings in L/inch, lengths in mm
        {591, 2, 150.1, 0.591},  // a standard's 150.1 L/inch, stored as 59.1 L/cm tenths
        {1700, 1, 431.8, 0.067}, {1700, 0, 170.0, 1.7}, {0, 1, 0.0, 0.0},
        {-600, 1, -152.4, -0.024},
    };
    for (const Case &c : cases) {
        // Streaming the value and units into the failure message names the row that broke, since
        // the loop otherwise looks the same for every row.
        EXPECT_DOUBLE_EQ(RulingFromTenths(c.value, c.units), c.ruling) << c.value << " " << c.units;
        EXPECT_DOUBLE_EQ(LengthFromThousandths(c.value, c.units), c.length) << c.value << " " << c.units;
    }
}

// NextFreeCode advances the counter it is given before formatting it. It then skips any code
// listed in used, so starting from 0 it gives 001, skips the listed 002, and goes on to 003 and
// 004.
TEST(MaterialImportCodes, UpperCaseHexOfAtLeastThreeDigitsNoRecordUses)
{
    int counter = 0;
    const QStringList used = {"002", "00A", "00a"};
    QStringList got;
    for (int i = 0; i < 3; ++i)
        got << matimport::NextFreeCode(counter, used);
    EXPECT_EQ(got, QStringList({"001", "003", "004"}));
    // Jumping the counter to 8 gives 009, then steps over the listed 00A to 00B.
    counter = 8;
    EXPECT_EQ(matimport::NextFreeCode(counter, used), QStringLiteral("009"));
    EXPECT_EQ(matimport::NextFreeCode(counter, used), QStringLiteral("00B")) << "00A is taken; case counts";
    // The three-digit width is only a minimum: 0xFFF formats as FFF, and the next value widens to
    // 1000 rather than wrapping.
    counter = 0xFFE;
    EXPECT_EQ(matimport::NextFreeCode(counter, used), QStringLiteral("FFF"));
    EXPECT_EQ(matimport::NextFreeCode(counter, used), QStringLiteral("1000"));
}

// Helpers that seed the fixture's material table and read it back, and that write the three inputs
// the Import button reads: the standards text file, the job reference list and 3-D reference
// bitmaps.
class MatImport : public MaterialWindowFixture {
protected:
    // Each extra value is a "Field=Value" string. It is split at the first '=', and the rest of
    // the string, including any later '=', becomes the value.
    void addRecord(const QString &code, const QString &name, const QStringList &values = {})
    {
        table().Append();
        table().FieldByName(QStringLiteral("QRCodeID")).SetAsString(code);
        table().FieldByName(QStringLiteral("Name")).SetAsString(name);
        for (const QString &v : values)
            table().FieldByName(v.section(QLatin1Char('='), 0, 0)).SetAsString(v.section(QLatin1Char('='), 1));
        table().Post();
    }
    // Looks a record up by Name and reads a field as text. A missing record fails the expectation
    // and yields an empty string.
    QString field(const QString &name, const char *f)
    {
        const std::optional<TMatRecord> r = table().Lookup(QStringLiteral("Name"), name);
        EXPECT_TRUE(r.has_value()) << name.toStdString();
        return r ? r->AsString(QLatin1String(f)) : QString();
    }
    // Unlike field, a missing record does not fail here but yields -1, so the mismatch shows up in
    // the caller's comparison.
    double number(const QString &name, const char *f)
    {
        const std::optional<TMatRecord> r = table().Lookup(QStringLiteral("Name"), name);
        return r ? r->AsFloat(QLatin1String(f)) : -1;
    }
    // The standards file is Reports/NREFERENCE.TXT under the fixture's directory. The folder is
    // created first so the write can succeed.
    void writeStandards(const QStringList &lines)
    {
        QDir().mkpath(dir.filePath(QStringLiteral("Reports")));
        ASSERT_TRUE(plat::WriteTextLines(dir.filePath(QStringLiteral("Reports/NREFERENCE.TXT")), lines));
    }
    // Fills RefList in the given order and sets count to match, then saves to the file name
    // JobRefFrm uses. On failure, why carries the reason into the assertion message.
    void writeJobRefs(const QVector<TJobRef> &refs)
    {
        auto list = std::make_unique<TJobRefList>();
        for (const TJobRef &r : refs)
            list->RefList[list->count++] = r;
        QString why;
        ASSERT_TRUE(jobref::Save(JobRefFrm->JobRefFileName(), *list, &why)) << why.toStdString();
    }
    // Encodes the reference values into the pixels of a 200×200 bitmap saved as
    // DSREF/DSR_<name>.bmp. A standard whose MDotRef column holds <name> then finds this file.
    void writeReference(const QString &name, int structure, int d1, int d2, int d3)
    {
        TBitmap bmp(200, 200);
        dotshape::TRefValues v;
        v.HasIndex = true;
        v.Index = structure;
        v.Diameter[0] = 40;
        v.Diameter[1] = 80;
        // A third diameter of -1 leaves that depth without a diameter, which the last test reads
        // back as 0 in D3_60.
        v.Diameter[2] = -1;
        v.Depth[0] = d1;
        v.Depth[1] = d2;
        v.Depth[2] = d3;
        dotshape::WriteRefPixels(bmp, v);
        const QString path = dir.filePath(QStringLiteral("DSREF/DSR_") + name + QStringLiteral(".bmp"));
        QDir().mkpath(ExtractFileDir(path));
        bmp.SaveToFile(path);
    }
};

// Existing rows and names checked here are Taken (code 002), BETA (no code), the standards Alpha
// and beta, and the job references ALPHA, Gamma and taken.
TEST_F(MatImport, StandardsThenJobReferencesWithQuestionsAndFreshCodes)
{
    addRecord(QStringLiteral("002"), QStringLiteral("Taken"), {"PTIndex=3"});
    // BETA has no code and a PD3 that no imported column writes. Both are checked after the
    // import.
    addRecord(QString(), QStringLiteral("BETA"), {"PD3=33"});
    writeReference(QStringLiteral("D1"), 12, 10, 30, 60);
    // v3 layout: Material, Units, LStain, LStainTol, LDot, LDottol, LMin, LMinTol, Lscreen, LScreenTol,
    // PTName, PType, Dot, DotTol, Dot2, DotTol2, Dot3, DotTol3, Screen, ScreenTol, R100, R50, RTO,
    // Rdepth, RTol, MDotRef, WattRef, RPMRef.
    writeStandards({"v3.0.1.0",
                    "Alpha\t1\t1500\t100\t5012\t200\t250\t50\t600\t20\tPT A\t645\t4800\t300\t1000\t100\t2000\t150\t480\t"
                    "10\t1700\t800\t100\t600\t50\tD1\t12\t300\t",
                    "beta\t0\t0\t0\t0\t0\t0\t0\t600\t20\tPT B\t1282\t0\t0\t0\t0\t0\t0\t480\t10\t1700\t0\t0\t600\t50\t"
                    "Nope\t\t\t"});
    TJobRef alpha;
    alpha.Key = QStringLiteral("001");
    alpha.Material = QStringLiteral("ALPHA");
    alpha.Ptype = 129;
    alpha.PTName = QStringLiteral("Job PT");
    alpha.Units = 1;
    alpha.Lcm = 150;
    alpha.Lcmtol = 3;
    for (int k = 0; k < 5; ++k) {
        alpha.DotArea[k] = 10.0 * (k + 1);
        alpha.DotTol[k] = k + 0.5;
    }
    alpha.Thickness = 1.14;
    alpha.THTol = 0.02;
    alpha.Relief = 0.5;
    alpha.ReliefTol = 0.04;
    TJobRef gamma;
    gamma.Key = QStringLiteral("002");
    gamma.Material = QStringLiteral("Gamma");
    gamma.Ptype = 1;
    TJobRef taken;
    taken.Key = QStringLiteral("003");
    taken.Material = QStringLiteral("taken");
    taken.Ptype = 7;
    writeJobRefs({alpha, gamma, taken});
    // Answers are consumed in the order the questions come: beta's standard meets BETA first, then
    // job ALPHA meets the Alpha record the standard just made, and job taken meets Taken. Gamma is
    // new and asks nothing.
    dialogs.AnswerNext(IDYES); // beta
    dialogs.AnswerNext(IDYES); // ALPHA
    dialogs.AnswerNext(IDNO);  // taken
    QTest::mouseClick(FrmMatRef->ImportRef, Qt::LeftButton);
    EXPECT_TRUE(dialogs.allScriptUsed());
    const std::vector<QString> m = dialogs.messages();
    // Exactly three questions; the first quotes the standard's spelling of the name and uses the
    // window's title as its caption.
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0], QStringLiteral("This material exists already. Update its QR code: beta"));
    EXPECT_EQ(dialogs.shown()[0].caption, FrmMatRef->windowTitle());
    // Four records: Taken, beta, ALPHA and Gamma. The updates add no rows.
    EXPECT_EQ(table().RecordCount(), 4);

    // Alpha: the standard's fields, then the job reference's over them (its letter case too).
    const QString a = QStringLiteral("ALPHA");
    // Fresh codes come from NextFreeCode with Taken's 002 counted as used: ALPHA gets 001, beta
    // 003 and Gamma 004. The job references' own keys are not used.
    EXPECT_EQ(field(a, "QRCodeID"), QStringLiteral("001"));
    EXPECT_DOUBLE_EQ(number(a, "LStain"), 1.5);
    EXPECT_DOUBLE_EQ(number(a, "LD50"), 50.12);
    // Lscreen is 600 in an inch standard, so 60 L/cm × 2.54 = 152.4.
    EXPECT_DOUBLE_EQ(number(a, "LScreen"), 152.4);
    EXPECT_DOUBLE_EQ(number(a, "LMScreenTol"), 5.1);
    // PType 645 is 0x285. Bits 8-15 give laser type 2, bit 7 is set and bits 0-6 give plate type
    // 5.
    EXPECT_EQ(field(a, "LPType"), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(number(a, "PD0"), 48);
    EXPECT_DOUBLE_EQ(number(a, "PD0Patch"), 50);
    // Screen 480 in inch: 48 × 2.54 = 121.92, rounded to 121.9. R50 800 gives 0.8 mm / 25.4 =
    // 0.0315, rounded to 0.031.
    EXPECT_DOUBLE_EQ(number(a, "PScreen"), 121.9);
    EXPECT_DOUBLE_EQ(number(a, "R50"), 0.031);
    EXPECT_EQ(field(a, "WATT"), QStringLiteral("12"));
    EXPECT_EQ(field(a, "D3Ref"), QStringLiteral("D1"));
    EXPECT_EQ(field(a, "D3Type"), QStringLiteral("1"));
    EXPECT_EQ(field(a, "D3L2"), QStringLiteral("30"));
    EXPECT_FALSE(table().Lookup(QStringLiteral("Name"), a)->AsBytes(QStringLiteral("D3Img")).isEmpty());
    // The job reference's Ptype replaces the plate index whole: 129 stays 129 and is not split as
    // the standard's 645 was.
    EXPECT_EQ(field(a, "PTIndex"), QStringLiteral("129"));
    EXPECT_EQ(field(a, "Transparent"), QStringLiteral("1"));
    EXPECT_EQ(field(a, "PTName"), QStringLiteral("Job PT"));
    // Alpha's Lcm of 150 lands in PScreen2. The job's fifth dot area of 50 lands in PD5 and
    // PD5Patch, with tolerance 4 + 0.5.
    EXPECT_DOUBLE_EQ(number(a, "PScreen2"), 150);
    EXPECT_DOUBLE_EQ(number(a, "PD5"), 50);
    EXPECT_DOUBLE_EQ(number(a, "PD5Patch"), 50);
    EXPECT_DOUBLE_EQ(number(a, "PD5Tol"), 4.5);
    EXPECT_DOUBLE_EQ(number(a, "ReliefTol"), 0.04);

    // beta: the record named BETA, a code after the ones handed out, laser type 5 is none.
    const QString b = QStringLiteral("beta");
    EXPECT_EQ(field(b, "QRCodeID"), QStringLiteral("003"));
    // PType 1282 is 0x502: laser type 5, which maps to LPType 0, bit 7 clear, and plate type 2.
    EXPECT_EQ(field(b, "LPType"), QStringLiteral("0"));
    EXPECT_EQ(field(b, "PTIndex"), QStringLiteral("2"));
    EXPECT_EQ(field(b, "Transparent"), QStringLiteral("0"));
    // R100 is 1700 thousandths of a mm in an mm standard, so 1.7.
    EXPECT_DOUBLE_EQ(number(b, "R100"), 1.7);
    EXPECT_DOUBLE_EQ(number(b, "PD1"), 0);
    EXPECT_DOUBLE_EQ(number(b, "PD3"), 33) << "fields the import does not write stay";
    EXPECT_EQ(field(b, "D3Type"), QStringLiteral("1"));
    // MDotRef names Nope, for which no DSR_ bitmap exists, so the record keeps no reference name.
    // The type and the name, taken from D3Box entry 1, are still written.
    EXPECT_EQ(field(b, "D3Ref"), QString()) << "a 3-D reference that cannot be loaded";
    EXPECT_EQ(field(b, "D3Name"), FrmMatRef->D3Box->itemText(1));

    EXPECT_EQ(field(QStringLiteral("Gamma"), "QRCodeID"), QStringLiteral("004"));
    EXPECT_EQ(field(QStringLiteral("Gamma"), "PTIndex"), QStringLiteral("1"));
    EXPECT_EQ(field(QStringLiteral("Taken"), "PTIndex"), QStringLiteral("3")) << "No keeps the record";
}

// A standards file with no version line is read in the oldest column order. That order has no
// PTName and no Dot2 or Dot3 columns, so those record fields keep their earlier values.
TEST_F(MatImport, TheOldestLayoutLeavesPlateNameAndPatchesTwoAndThree)
{
    addRecord(QStringLiteral("X01"), QStringLiteral("Old"), {"PTName=keep", "PD1=7", "PD2Tol=2"});
    // Columns: name, units 0, six laser lengths, Lscreen 600, tolerance 20, PType 3, Dot 4800,
    // DotTol 300, Screen 480, ScreenTol 10, R100 1700, R50, RTO, Rdepth 600, RTol 50.
    writeStandards({"Old\t0\t0\t0\t0\t0\t0\t0\t600\t20\t3\t4800\t300\t480\t10\t1700\t0\t0\t600\t50\t\t\t\t"});
    dialogs.AnswerNext(IDYES);
    QTest::mouseClick(FrmMatRef->ImportRef, Qt::LeftButton);
    const QString o = QStringLiteral("Old");
    // The existing code X01 survives the Yes answer, while BETA above, which had none, was given
    // one.
    EXPECT_EQ(field(o, "QRCodeID"), QStringLiteral("X01"));
    EXPECT_EQ(field(o, "PTName"), QStringLiteral("keep"));
    EXPECT_DOUBLE_EQ(number(o, "PD1"), 7);
    EXPECT_DOUBLE_EQ(number(o, "PD2Tol"), 2);
    EXPECT_DOUBLE_EQ(number(o, "PD0"), 48);
    EXPECT_EQ(field(o, "PTIndex"), QStringLiteral("3"));
    // The name matched, so the Yes updates the one record instead of adding another.
    EXPECT_EQ(table().RecordCount(), 1);
}

// A reflection standard with no job reference after it: the plate type keeps
// bits 0-6 of PType, bit 7 becomes Transparent, bits 8-15 the laser type.
TEST_F(MatImport, AReflectionStandardAloneSplitsItsPlateType)
{
    writeStandards({"v3.0.1.0", "Shiny\t0\t0\t0\t0\t0\t0\t0\t600\t20\tPT R\t645\t4800\t300\t0\t0\t0\t0\t480\t10\t"
                                "1700\t0\t0\t600\t50\t\t\t\t"});
    QTest::mouseClick(FrmMatRef->ImportRef, Qt::LeftButton);
    const QString r = QStringLiteral("Shiny");
    // With no job reference to override it, 645 is split into plate 5, Transparent 1 and laser 2.
    // A new record raises no question, so no answers are scripted.
    EXPECT_EQ(field(r, "PTIndex"), QStringLiteral("5"));
    EXPECT_EQ(field(r, "Transparent"), QStringLiteral("1"));
    EXPECT_EQ(field(r, "LPType"), QStringLiteral("2"));
    EXPECT_EQ(field(r, "PTName"), QStringLiteral("PT R"));
}

// Every field the import scales, from integers whose every power of ten shows:
// a standard in inch and one in mm, and a job reference list as its file
// holds it (hundredths and thousandths).
TEST_F(MatImport, EveryScaledFieldHasItsKnownValue)
{
    // v3 layout: Material, Units, LStain, LStainTol, LDot, LDottol, LMin, LMinTol, Lscreen, LScreenTol,
    // PTName, PType, Dot, DotTol, Dot2, DotTol2, Dot3, DotTol3, Screen, ScreenTol, R100, R50, RTO,
    // Rdepth, RTol, MDotRef, WattRef, RPMRef.
    const QString values = QStringLiteral("1234\t56\t5012\t215\t250\t35\t600\t20\tPT\t1\t4800\t125\t1000\t75\t2000\t150\t"
                                          "480\t10\t1700\t800\t100\t600\t50\t\t12\t300\t");
    // Identical integers under units 1 and units 0 isolate the unit conversion. Only rulings and
    // depths differ between the Inch and Metric rows, and LStain or LD50 scale alike.
    writeStandards({QStringLiteral("v3.0.1.0"), QStringLiteral("Inch\t1\t") + values,
                    QStringLiteral("Metric\t0\t") + values});
    // The job reference file is written as raw text rather than through jobref::Save, so its
    // hundredths and thousandths are parsed by the import path itself.
    QDir().mkpath(ExtractFileDir(JobRefFrm->JobRefFileName()));
    ASSERT_TRUE(plat::WriteTextLines(JobRefFrm->JobRefFileName(),
                                     {QStringLiteral("Job\t0\t2\tJPT\t15025\t310\t1050\t75\t1140\t600\t2000\t125\t1140\t"
                                                     "600\t3000\t150\t1140\t600\t4000\t175\t1140\t600\t5000\t200\t1140\t"
                                                     "600\t20\t40\tK01\t")}));
    QTest::mouseClick(FrmMatRef->ImportRef, Qt::LeftButton);
    // Two standards plus one job reference, all with new names, give three records.
    ASSERT_EQ(table().RecordCount(), 3);

    // For each field, the value expected from the inch standard and the one from the mm standard.
    // For example, RTol 50 gives 0.05 mm metric and 0.05 / 25.4 = 0.00197, rounded to 0.002, in
    // inch.
    struct Field {
        const char *field;
        double inch, metric;
    } standards[] = {
        {"LStain", 1.234, 1.234},   {"LStainTol", 0.056, 0.056},   {"LD50", 50.12, 50.12},
        {"LD50Tol", 2.15, 2.15},    {"LDMin", 2.5, 2.5},           {"LDMinTol", 0.35, 0.35},
        {"LScreen", 152.4, 60.0},   {"LMScreen", 152.4, 60.0},     {"LScreenTol", 5.1, 2.0},
        {"LMScreenTol", 5.1, 2.0},  {"PD0", 48, 48},               {"PD0Tol", 1.25, 1.25},
        {"PD1", 10, 10},            {"PD1Tol", 0.75, 0.75},        {"PD2", 20, 20},
        {"PD2Tol", 1.5, 1.5},       {"PScreen", 121.9, 48.0},      {"PScreen2", 121.9, 48.0},
        {"PScreenTol", 2.5, 1.0},   {"PScreenTol2", 2.5, 1.0},     {"R100", 0.067, 1.7},
        {"R100Tol", 0.002, 0.05},   {"Relief", 0.024, 0.6},        {"ReliefTol", 0.002, 0.05},
        {"R50", 0.031, 0.8},        {"RTO", 0.004, 0.1},
    };
    for (const Field &f : standards) {
        // The tight 1e-9 tolerance holds because the import rounds each value to the decimals
        // shown, for example 5.08 to 5.1.
        EXPECT_NEAR(number(QStringLiteral("Inch"), f.field), f.inch, 1e-9) << f.field;
        EXPECT_NEAR(number(QStringLiteral("Metric"), f.field), f.metric, 1e-9) << f.field;
    }
    // Expected values from the job file line: Lcm 15025 becomes 150.25, tolerance 310 becomes 3.1
    // and dot 1050 becomes 10.5. The thickness 1140 and relief 600 are thousandths, giving 1.14
    // and 0.6.
    struct JobField {
        const char *field;
        double value;
    } job[] = {
        {"PScreen2", 150.25}, {"PScreenTol2", 3.1}, {"PD1", 10.5},    {"PD1Patch", 10.5}, {"PD1Tol", 0.75},
        {"PD2", 20},          {"PD2Tol", 1.25},     {"PD3", 30},      {"PD3Tol", 1.5},    {"PD4", 40},
        {"PD4Tol", 1.75},     {"PD5", 50},          {"PD5Patch", 50}, {"PD5Tol", 2},      {"R100", 1.14},
        {"R100Tol", 0.02},    {"Relief", 0.6},      {"ReliefTol", 0.04},
    };
    for (const JobField &f : job)
        EXPECT_NEAR(number(QStringLiteral("Job"), f.field), f.value, 1e-9) << f.field;
}

// A standard's 3-D reference goes into its record in the record's units,
// whatever the main window shows, and the import leaves the main window's
// Dot Shape results, picture and the analysis depths as they were.
TEST_F(MatImport, ThreeDReferencesInTheRecordsUnitsAndTheDotShapePageUntouched)
{
    // Structure indexes 12 and 7 and the depths are the values read back from the records below.
    writeReference(QStringLiteral("D1"), 12, 10, 30, 60); // diameters 40 µm, 80 µm, none
    writeReference(QStringLiteral("D2"), 7, 5, 15, 25);
    // v3 layout up to MDotRef (see above): one standard in inch, one in mm.
    const QString values = QStringLiteral("0\t0\t0\t0\t0\t0\t600\t20\tPT\t1\t4800\t125\t0\t0\t0\t0\t480\t10\t1700\t800\t"
                                          "100\t600\t50\t");
    writeStandards({QStringLiteral("v3.0.1.0"), QStringLiteral("Inch\t1\t") + values + QStringLiteral("D1\t\t\t"),
                    QStringLiteral("Metric\t0\t") + values + QStringLiteral("D2\t\t\t")});
    TFrmMain &m = *FrmMain;
    // Runs the import under both main-window unit settings. It clears the table and resets the
    // sentinels each time, so each pass is checked on its own.
    for (const int units : {0, 1}) {
        SCOPED_TRACE(units);
        table().First();
        while (!table().IsEmpty())
            table().Delete();
        m.Units = units;
        // Sentinel values on the main window's results, the DS depths and the picture size. They
        // must come back unchanged after the import reads the 3-D references.
        m.ResAlpha3D->setText(QStringLiteral("77"));
        m.ResDiameter10->setText(QStringLiteral("9.9"));
        DS10 = 0.004;
        DS30 = 0.008;
        DS60 = 0.016;
        m.QuerSchnImgPicture.SetSize(3, 3);
        QTest::mouseClick(FrmMatRef->ImportRef, Qt::LeftButton);
        ASSERT_EQ(table().RecordCount(), 2);
        // The Inch record stores diameters in mil whatever the window's units are: 40 µm / 25.4 =
        // 1.5748, unrounded. The Metric record keeps 40 µm.
        EXPECT_NEAR(number(QStringLiteral("Inch"), "D3_10"), 400 / 254.0, 1e-9) << "mil";
        EXPECT_NEAR(number(QStringLiteral("Inch"), "D3_30"), 800 / 254.0, 1e-9);
        EXPECT_EQ(number(QStringLiteral("Inch"), "D3_60"), 0) << "none";
        EXPECT_NEAR(number(QStringLiteral("Metric"), "D3_10"), 40, 1e-9) << "µm";
        EXPECT_EQ(number(QStringLiteral("Inch"), "D3Structure"), 12);
        EXPECT_EQ(number(QStringLiteral("Metric"), "D3Structure"), 7);
        // D3L3 is the third depth written into DSR_D2, 25.
        EXPECT_EQ(field(QStringLiteral("Metric"), "D3L3"), QStringLiteral("25"));
        EXPECT_FALSE(table().Lookup(QStringLiteral("Name"), QStringLiteral("Inch"))->AsBytes("D3Img").isEmpty());
        // The main window as it was.
        EXPECT_EQ(m.ResAlpha3D->text(), QStringLiteral("77"));
        EXPECT_EQ(m.ResDiameter10->text(), QStringLiteral("9.9"));
        EXPECT_DOUBLE_EQ(DS10, 0.004);
        EXPECT_DOUBLE_EQ(DS60, 0.016);
        // The 3×3 picture set before the click is still 3 wide, so loading the reference bitmap
        // did not reuse the main window's picture.
        EXPECT_EQ(m.QuerSchnImgPicture.Width(), 3);
    }
}
