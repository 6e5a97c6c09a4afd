// The reference standards file: its three versions, damaged and skipped
// lines, the 1001-standard limit and files that are no standards at all.
#include "Reports_Standards.h"

#include "TempProgramDir.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

namespace {

class Standards : public ::testing::Test {
protected:
    testsupport::TempProgramDir dir{false};
    TRepRefList list;
    QString write(const QStringList &lines)
    {
        const QString path = dir.path() + QStringLiteral("/Reports/NREFERENCE.TXT");
        dir.writeFile(QStringLiteral("Reports/NREFERENCE.TXT"), plat::EncodeText(plat::JoinLines(lines), plat::TextEncoding::Ansi));
        return path;
    }
    static QString fields(const QStringList &f) { return f.join(QLatin1Char('\t')) + QLatin1Char('\t'); }
};

const QStringList kVersion3 = {"Mat A", "1",    "150",  "20",   "5000", "200",  "200",  "50",   "591", "20",
                               "Plate X", "133", "4800", "300", "4700", "300",  "1000", "200",  "591", "20",
                               "1140", "1120", "1110", "700",  "25",   "REF1", "40",   "120"};

TEST_F(Standards, VersionThreeLine)
{
    LoadNStandards(list, write({"v3.0.1.0", fields(kVersion3)}));
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.isv15new, 2);
    const TRepRef &r = list.RefList[0];
    EXPECT_EQ(r.Material, "Mat A");
    EXPECT_EQ(r.PTName, "Plate X");
    EXPECT_EQ(r.PType & 127, 5);
    EXPECT_TRUE(r.PType & 128);
    EXPECT_EQ(r.PType >> 8, 0);
    EXPECT_EQ(r.Lscreen, 591);
    EXPECT_NEAR(r.Lscreen / 10.0 * 2.54, 150.1, 0.05);
    EXPECT_EQ(r.Dot2, 4700);
    EXPECT_EQ(r.DotTol3, 200);
    EXPECT_EQ(r.R100, 1140);
    EXPECT_EQ(r.RTol, 25);
    EXPECT_EQ(r.MDotRef, "REF1");
    EXPECT_EQ(r.WattRef, "40");
    EXPECT_EQ(r.RPMRef, "120");
}

TEST_F(Standards, OlderVersionsLostFieldsAndSkippedLines)
{
    // No version line: no plate-type name, no second and third patch.
    QStringList old = kVersion3;
    old.remove(14, 4);
    old.remove(10);
    const QString noTab = old.join(QLatin1Char('\t')); // the last field lost its TAB
    LoadNStandards(list, write({fields(old), "", "\tnameless", "no tab at all", noTab}));
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.isv15new, 0);
    EXPECT_EQ(list.RefList[0].PTName, "");
    EXPECT_EQ(list.RefList[0].PType, 133);
    EXPECT_EQ(list.RefList[0].Dot2, 0);
    EXPECT_EQ(list.RefList[0].Screen, 591);
    EXPECT_EQ(list.RefList[0].RPMRef, "120");
    EXPECT_EQ(list.RefList[1].WattRef, "40");
    EXPECT_EQ(list.RefList[1].RPMRef, "");

    // Version 1.5 over the list just read: every record starts empty.
    QStringList v15 = kVersion3;
    v15.remove(14, 4);
    v15[1] = "x7"; // not a number
    LoadNStandards(list, write({"v1.5.0.0", fields(v15)}));
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.isv15new, 1);
    EXPECT_EQ(list.RefList[0].Units, 0);
    EXPECT_EQ(list.RefList[0].PTName, "Plate X");
    EXPECT_EQ(list.RefList[0].Dot2, 0);
    EXPECT_EQ(list.RefList[0].R100, 1140);
}

TEST_F(Standards, AtMostThousandAndOne)
{
    QStringList lines{"v3.0.1.0"};
    for (int i = 0; i < 1002; ++i) {
        QStringList f = kVersion3;
        f[0] = QStringLiteral("M%1").arg(i);
        lines << fields(f);
    }
    LoadNStandards(list, write(lines));
    EXPECT_EQ(list.count, 1001);
    EXPECT_EQ(list.RefList[1000].Material, "M1000");
}

TEST_F(Standards, MissingFileAndGarbage)
{
    LoadNStandards(list, write({"v3.0.1.0", fields(kVersion3)}));
    ASSERT_EQ(list.count, 1);
    LoadNStandards(list, dir.path() + QStringLiteral("/Reports/none.txt"));
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.isv15new, 0);

    // Bytes that are no standards file: what has a name before a TAB is read, numbers that are none read 0.
    dir.writeFile(QStringLiteral("Reports/NREFERENCE.TXT"), QByteArray("\x00\x01\xff\tq\t\t\t\r\n\r\n\t\t\xfe\xfe", 17));
    LoadNStandards(list, dir.path() + QStringLiteral("/Reports/NREFERENCE.TXT"));
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.RefList[0].Units, 0);
    EXPECT_EQ(list.RefList[0].R100, 0);
}

} // namespace
