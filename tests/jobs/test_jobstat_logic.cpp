// The shift log's rules without its window: columns, the gauge's target
// column, the tolerance verdict, the shift file and the production-log XML.
#include "JobStatLogic.h"

#include "MatRefExchange.h"
#include "MaterialTable.h"
#include "Runtime.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace jobstat;

namespace {

TMatRecord Reference()
{
    TMatRecord r;
    auto set = [&r](const char *field, const QVariant &v) { r.SetValue(TMaterialTable::FieldIndex(field), v); };
    set("Name", "Flexo <1.14> & Co");
    set("QRCodeID", "A17");
    set("Units", 0);
    set("PTIndex", 1);
    set("PTName", "Digital");
    set("PD1", 50.0);
    set("PD1Tol", 2.0);
    set("PD2", 10.0);
    set("PD2Tol", 1.0);
    set("D3Structure", 120.0);
    set("D3Tol", 10.0);
    set("R100", 1.14);
    set("R100Tol", 0.02);
    set("Relief", 0.6);
    set("ReliefTol", 0.05);
    return r;
}

// Tag -> text of every element of an XML document; fails the test when it does not parse.
std::vector<std::pair<QString, QString>> Elements(const QStringList &lines)
{
    // Entries come in document order, one per start tag. The text kept is only the Characters
    // token read straight after the tag, so the text is only meaningful for leaf elements.
    std::vector<std::pair<QString, QString>> out;
    QXmlStreamReader x(lines.join(QLatin1Char('\n')).toUtf8());
    while (!x.atEnd()) {
        if (x.readNext() == QXmlStreamReader::StartElement) {
            out.push_back({x.name().toString(), QString()});
            if (x.readNext() == QXmlStreamReader::Characters)
                out.back().second = x.text().toString();
        }
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return out;
}

QString Find(const std::vector<std::pair<QString, QString>> &e, const QString &tag)
{
    for (const auto &p : e)
        if (p.first == tag)
            return p.second;
    return QStringLiteral("<none>");
}

} // namespace

// The numbers fit four leading columns, then JR dots, D 3-D columns, 2T pair columns and an
// identifier. For 5,1,5 that is 4+5+1+10+1 = 21 columns, B = 10, Last = 20 and 3-D at 9; D = 0
// gives -1.
TEST(JobStatLayout, ColumnsByPatchesDotShapeAndPairs)
{
    struct Row {
        int JR, D, T, cols, b, last, d3;
    };
    for (const Row r : {Row{5, 1, 5, 21, 10, 20, 9}, Row{3, 0, 0, 8, 7, 7, -1}, Row{1, 0, 1, 8, 5, 7, -1},
                        Row{3, 0, 2, 12, 7, 11, -1}}) {
        const TLayout l{r.JR, r.D, r.T};
        EXPECT_EQ(l.ColCount(), r.cols) << r.JR << r.D << r.T;
        EXPECT_EQ(l.B(), r.b);
        EXPECT_EQ(l.Last(), r.last);
        EXPECT_EQ(l.D3Col(), r.d3);
    }
    // The generic header starts at the ruling column with the unit label and stops at the last
    // pair, leaving out the identifier: 1 + 5 + 1 + 10 = 17 names.
    EXPECT_EQ(GenericHeader(TLayout{5, 1, 5}, "L/cm").join(','),
              "L/cm,DOT1,DOT2,DOT3,DOT4,DOT5,3D,TH1,REL1,TH2,REL2,TH3,REL3,TH4,REL4,TH5,REL5");
    // Dots have two decimals and a percent sign, the 3-D structure is a whole number, and
    // thickness and relief have three decimals. The label follows the third argument (2 gives
    // L/Inch, 0 gives L/cm), while the record's Units is 0.
    EXPECT_EQ(ReferenceHeader(TLayout{2, 1, 1}, Reference(), 2).join(','), "L/Inch,50.00%,10.00%,120,1.140,0.600");
    EXPECT_EQ(ReferenceHeader(TLayout{1, 0, 0}, Reference(), 0).join(','), "L/cm,50.00%");
}

// The next reading's column follows the current one. A solid stays in TH1 until REL1 (8) is
// current, then goes to TH2. Relief moves to REL2 once TH2 (9) is current. From the identifier
// column (11), both stay on the last pair.
TEST(JobStatLayout, SolidAndReliefPairs)
{
    const TLayout l{3, 0, 2}; // b = 7: TH1 7, REL1 8, TH2 9, REL2 10
    struct Row {
        int current, solid, relief;
    };
    for (const Row r : {Row{3, 7, 8}, Row{4, 7, 8}, Row{7, 7, 8}, Row{8, 9, 8}, Row{9, 9, 10}, Row{10, 9, 10},
                        Row{11, 9, 10}}) {
        EXPECT_EQ(SolidColumn(l, r.current), r.solid) << r.current;
        EXPECT_EQ(ReliefColumn(l, r.current), r.relief) << r.current;
    }
    EXPECT_EQ(SolidColumn(TLayout{3, 0, 0}, 6), -1);
    EXPECT_EQ(ReliefColumn(TLayout{3, 0, 0}, 6), -1);
}

// Boundaries are inclusive: with 50±2, both 52.00% and 48.00% pass and 52.01% fails. A comma reads
// as a decimal point, so 47,99% is 47.99 and out.
TEST(JobStatTolerance, TargetPlusMinusToleranceIsWithin)
{
    const TLayout l{2, 1, 1}; // dots 4, 5; 3-D 6; TH 7, REL 8; id 9
    const TMatRecord ref = Reference();
    struct Row {
        int col;
        const char *text;
        bool out;
    };
    // A cell that does not read as a number, like the placeholder, counts as out, but an empty
    // cell does not. Columns 0, 3 and 9 are not judged, even with x, 999 or 99 in them.
    for (const Row r : {Row{4, "52.00%", false}, Row{4, "48.00%", false}, Row{4, "52.01%", true},
                        Row{4, "47,99%", true}, Row{5, "11.0%", false}, Row{5, "- -.-%", true},
                        Row{6, "110", false}, Row{6, "131", true}, Row{7, "1.160", false}, Row{7, "1.161", true},
                        Row{8, "0.550", false}, Row{8, "0.54", true}, Row{3, "999", false}, Row{0, "x", false},
                        Row{9, "99", false}, Row{4, "", false}})
        EXPECT_EQ(CellOutOfTolerance(l, r.col, r.text, ref), r.out) << r.col << " " << r.text;
}

// A zero mask passes whatever condition was typed. A non-zero mask fails unless a pass condition
// was given, which then stands as the verdict.
TEST(JobStatVerdict, PassConditionOrFail)
{
    EXPECT_EQ(Verdict(0, "typed for another row"), "PASS");
    EXPECT_EQ(Verdict(48, ""), "FAIL");
    EXPECT_EQ(Verdict(16, "customer agreed"), "customer agreed");
}

TEST(ShiftFile, GoldenBytesAndReadBack)
{
    TShift s;
    s.Layout = TLayout{3, 0, 2};
    s.Rows = {{"01.02.2025 08:05:00", "An\tna", "Flexo", "60.0", "50.10%", "20.00%", "80.00%", "1.140", "0.600",
               "1.138", "0.610", "P-1\r\n"},
              QStringList(12)};
    s.Masks = {48, 0};
    // The header lists JR, T and D, in that order. A tab inside a cell and each CR and LF become a
    // space, the mask is appended as a thirteenth field, and every line ends with CR LF, so an
    // all-empty row is twelve tabs and a 0.
    const QByteArray golden = "VOZAZUZEV\t3\t2\t0\t\r\n"
                              "01.02.2025 08:05:00\tAn na\tFlexo\t60.0\t50.10%\t20.00%\t80.00%\t1.140\t0.600\t1.138\t"
                              "0.610\tP-1  \t48\r\n"
                              "\t\t\t\t\t\t\t\t\t\t\t\t0\r\n";
    EXPECT_EQ(ShiftFileBytes(s).toStdString(), golden.toStdString());

    TShift back;
    QString why;
    // Splitting on CR LF leaves an empty string after the last line; the parser must not take it
    // as a row, as the size 2 below checks.
    ASSERT_TRUE(ParseShift(QString::fromLatin1(golden).split("\r\n"), back, &why)) << why.toStdString();
    EXPECT_EQ(back.Layout, s.Layout);
    ASSERT_EQ(back.Rows.size(), 2);
    EXPECT_EQ(back.Rows[0][1], "An na");
    EXPECT_EQ(back.Rows[0][11], "P-1  ");
    EXPECT_EQ(back.Masks, (QVector<qint32>{48, 0}));
    EXPECT_EQ(ShiftFileBytes(back), golden);

    // A row past 30000 keeps its mask.
    s.Rows = QVector<QStringList>(30002, QStringList(12));
    s.Masks = QVector<qint32>(30002, 0);
    s.Masks[30001] = 16;
    ASSERT_TRUE(ParseShift(FormatShift(s), back));
    EXPECT_EQ(back.Masks[30001], 16);
}

TEST(ShiftFile, ShortRowsFillAndBadFilesAreRefused)
{
    TShift s;
    // For layout 1,0,0 a row has 4 + 1 + 1 = 6 columns. A shorter row is padded with empty cells
    // and, having no mask field, gets mask 0.
    ASSERT_TRUE(ParseShift({"VOZAZUZEV\t1\t0\t0\t", "12:00\tAnna"}, s));
    ASSERT_EQ(s.Rows.size(), 1);
    EXPECT_EQ(s.Rows[0], (QStringList{"12:00", "Anna", "", "", "", ""}));
    EXPECT_EQ(s.Masks[0], 0);

    const TShift before = s;
    struct Bad {
        QStringList lines;
        const char *why;
    };
    // The reason names the failure: no lines, a first field other than the exact marker, or a
    // header with a missing or non-numeric count. It also covers counts out of range (JR 0 or 6, T
    // 6 or -1, D 2) and a row whose mask field is not a number.
    for (const Bad &b : {Bad{{}, "empty"}, Bad{{"garbage \x01\x02"}, "no shift"},
                         Bad{{"VOZAZUZEVX\t1\t0\t0\t"}, "no shift"}, Bad{{"VOZAZUZEV\t5\t5"}, "incomplete"},
                         Bad{{"VOZAZUZEV\tfive\t5\t1\t"}, "incomplete"}, Bad{{"VOZAZUZEV\t6\t0\t0\t"}, "allowed"},
                         Bad{{"VOZAZUZEV\t0\t0\t0\t"}, "allowed"}, Bad{{"VOZAZUZEV\t1\t6\t0\t"}, "allowed"},
                         Bad{{"VOZAZUZEV\t1\t0\t2\t"}, "allowed"}, Bad{{"VOZAZUZEV\t1\t-1\t0\t"}, "allowed"},
                         Bad{{"VOZAZUZEV\t1\t0\t0\t", "a\tb\tc\td\te\tf\tmask"}, "no tolerance mask"}}) {
        QString why;
        EXPECT_FALSE(ParseShift(b.lines, s, &why)) << b.lines.join('|').toStdString();
        EXPECT_TRUE(why.contains(QLatin1String(b.why))) << why.toStdString();
        EXPECT_EQ(s.Rows, before.Rows);
    }
}

TEST(ShiftFile, NewShiftName)
{
    EXPECT_EQ(NewShiftName(plat::EncodeDateTime(2025, 2, 3, 8, 5, 59, 0)), "SHIFT 2025-02-03_08-05");
    EXPECT_EQ(NewShiftName(plat::EncodeDateTime(2026, 12, 31, 23, 59, 0, 0)), "SHIFT 2026-12-31_23-59");
}

// Three cases: a zero mask passes and ignores the condition, and mask 16 with a condition holding
// <, > and & makes that condition the verdict. Mask 16 without a condition fails, here on a layout
// with no 3-D column or pairs.
TEST(ProductionLog, ParsesWithVerdictReferenceAndMeasurement)
{
    const TMatRecord ref = Reference();
    struct Case {
        TLayout l;
        qint32 mask;
        QString condition, verdict;
    };
    for (const Case &c : {Case{{2, 1, 1}, 0, "ignored", "PASS"}, Case{{2, 1, 1}, 16, "ok by <QA> & shift lead", ""},
                          Case{{2, 0, 0}, 16, "", "FAIL"}}) {
        TProductionLog p;
        p.Shift = "SHIFT 2025-02-03_08-05.txt";
        p.Operator = "Anna";
        p.Layout = c.l;
        p.Row = QStringList(c.l.ColCount());
        p.Row[0] = "03.02.2025 08:06:00";
        p.Row[3] = "60.0";
        p.Row[4] = "50.10%";
        p.Row[5] = "12.00%";
        if (c.l.D)
            p.Row[6] = "118";
        if (c.l.T) {
            p.Row[c.l.B()] = "1.140";
            p.Row[c.l.B() + 1] = "0.600";
        }
        p.Row[c.l.Last()] = "PLATE-7";
        p.ReferenceBlock = ReferenceXmlBlock(ref, false, 0, c.l.JR, c.l.D);
        p.Verdict = Verdict(c.mask, c.condition);
        const QStringList lines = ProductionLogLines(p);
        EXPECT_EQ(lines[0], R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)");
        const auto e = Elements(lines);
        ASSERT_FALSE(e.empty());
        EXPECT_EQ(e[0].first, "KAVR3PRO_PRODUCTIONLOG");
        EXPECT_EQ(Find(e, "SHIFT"), p.Shift);
        EXPECT_EQ(Find(e, "PLATEID"), "PLATE-7");
        EXPECT_EQ(Find(e, "TIMESTAMP"), "03.02.2025 08:06:00");
        EXPECT_EQ(Find(e, "PLATENAME"), "Flexo <1.14> & Co");
        EXPECT_EQ(Find(e, "DOT1"), "50.10%");
        EXPECT_EQ(Find(e, "DOT2"), "12.00%");
        EXPECT_EQ(Find(e, "DOT3"), "<none>");
        EXPECT_EQ(Find(e, "DOTAREA0"), "<none>");
        EXPECT_EQ(Find(e, "SCREENFIXED"), "<none>");
        EXPECT_EQ(Find(e, "LASER"), "<none>");
        // An empty expected verdict means the condition itself. It and PLATENAME must read back
        // unchanged, which the reader allows only if < and & were escaped.
        EXPECT_EQ(Find(e, "PASSFAIL"), c.verdict.isEmpty() ? c.condition : c.verdict);
        EXPECT_EQ(Find(e, "D3Structure"), c.l.D ? "118" : "<none>");
        EXPECT_EQ(Find(e, "TYPE3D"), c.l.D ? "0" : "<none>");
        EXPECT_EQ(Find(e, "TH1"), c.l.T ? "1.140" : "<none>");
        EXPECT_EQ(Find(e, "REL1"), c.l.T ? "0.600" : "<none>");
    }
}
