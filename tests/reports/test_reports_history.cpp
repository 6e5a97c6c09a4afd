// The history of archived reports read back: the readers of the laser and
// plate history files on their own (layouts, dates, filters, diameters), and
// the Statistics and Data pages driven as the operator drives them: Draw, a
// click on a chart point, a click on its name, and the Excel export read back
// by python3-xlrd.
#include "ReportFixture.h"

#include "Controls.h"
#include "FixedDate.h"
#include "HelpFrm.h"
#include "HistoryGrid.h"
#include "PdfText.h"
#include "Profile.h"
#include "Settings.h"
#include "Reports_HistoryLogic.h"
#include "TextFiles.h"
#include "XlsRead.h"
#include "mymath.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// A history line as the archive writes it: every field followed by a TAB.
QString Line(const QStringList &fields) { return fields.join(QLatin1Char('\t')) + QLatin1Char('\t'); }
// The bytes of a whole history file: every line, the last one too, ends in CR LF, and the text
// goes through plat::ToAnsi before it is written.
QByteArray File(const QStringList &lines) { return plat::ToAnsi(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")); }

// New laser (14 fields).
QString LC(const QString &stamp, const QString &material, const QString &area = QStringLiteral("50.3%"),
           const QString &pdf = QString())
{
    // Without a given name, the report name is built from the stamp "dd.mm.yyyy-hh:nn:ss". So
    // "12.09.2026-13:05:00" gives "LC" + "2026" + "09" + "12" + "_" + "130500" + ".pdf", that is
    // LC20260912_130500.pdf, the name the grid's last column expects.
    const QString name = pdf.isEmpty() ? QStringLiteral("LC") + stamp.mid(6, 4) + stamp.mid(3, 2) + stamp.left(2) +
                                             QLatin1Char('_') + stamp.mid(11, 2) + stamp.mid(14, 2) + stamp.mid(17, 2) +
                                             QStringLiteral(".pdf")
                                       : pdf;
    // Field order: report name, the value read back as Value[4], first area, its ruling, second
    // area, its ruling, the unit, setter, material, two numbers, the stamp, and two trailing
    // placeholders that no cell of the read row shows.
    return Line({name, QStringLiteral("1.12"), area, QStringLiteral("59.8"), QStringLiteral("3.1%"),
                 QStringLiteral("59.8"), QStringLiteral("L/cm"), QStringLiteral("Setter A"), material,
                 QStringLiteral("30"), QStringLiteral("800"), stamp, QStringLiteral("- - -.-%"),
                 QStringLiteral("- -  L/Inch")});
}
// Two-patch plate line (16 fields, 17 with the structure value).
QString FC(const QString &stamp, const QString &job, const QString &material = QStringLiteral("Plate Q"),
           const QString &pdf = QStringLiteral("FC20260912_130500.pdf"))
{
    // The seventeen fields are: report name, two patches of area, ruling and unit each, five
    // numbers, setter, material, stamp, job ID, and the structure value last. Chopping that final
    // field gives the sixteen-field form.
    return Line({pdf, QStringLiteral("48.2%"), QStringLiteral("152.4"), QStringLiteral("L/Inch"),
                 QStringLiteral("50.1%"), QStringLiteral("152.4"), QStringLiteral("L/Inch"), QStringLiteral("0.91"),
                 QStringLiteral("1.840"), QStringLiteral("-0.060"), QStringLiteral("0.500"), QStringLiteral("1.840"),
                 QStringLiteral("Setter B"), material, stamp, job, QStringLiteral("0.85")});
}
// Three-patch plate line (23 fields).
QString FC3(const QString &stamp, const QString &job, const QString &pdf = QStringLiteral("FC320260913_081502.pdf"))
{
    // Three patches of area, ruling, unit and written diameter, then five numbers, setter,
    // material, stamp, job ID and the structure value; the reader keeps the written diameters as
    // they stand.
    return Line({pdf,
                 QStringLiteral("47.0%"), QStringLiteral("59.8"), QStringLiteral("L/cm"), QStringLiteral("113.5\u00B5m"),
                 QStringLiteral("49.0%"), QStringLiteral("59.9"), QStringLiteral("L/cm"), QStringLiteral("116.0\u00B5m"),
                 QStringLiteral("9.5%"), QStringLiteral("60.0"), QStringLiteral("L/cm"), QStringLiteral("51.9\u00B5m"),
                 QStringLiteral("0.91"), QStringLiteral("1.840"), QStringLiteral("-0.060"), QStringLiteral("0.500"),
                 QStringLiteral("1.840"), QStringLiteral("Setter C"), QStringLiteral("Plate Q"), stamp, job,
                 QStringLiteral("0.85")});
}

// A TDateTime with zero milliseconds, so it compares exactly with what the reader decodes from a
// stamp; hour, minute and second default to midnight.
TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0) { return plat::EncodeDateTime(y, m, d, h, n, s, 0); }

// Filter for the table tests. From and To left at zero leave the date range open, as the "none"
// case shows by keeping all four lines.
THistoryFilter Filt(bool materialOn = false, const QString &material = {}, const QString &job = {},
                    TDateTime from = 0, TDateTime to = 0)
{
    THistoryFilter f;
    f.MaterialOn = materialOn;
    f.Material = material;
    f.JobID = job;
    f.From = from;
    f.To = to;
    return f;
}

// Reads lines held in memory as if from the folder "/h", which each row then carries in Folder.
THistoryRead Read(const QStringList &lines, THistoryLayout layout, const THistoryFilter &f = {})
{
    THistoryRead out;
    ReadHistoryLines(lines, layout, f, QStringLiteral("/h"), out);
    return out;
}

double DiameterUm(double areaPercent, double lcm)
{
    return 1000 * 2 * std::sqrt((10 / lcm) * (10 / lcm) * areaPercent / 100 / 3.14159265358979);
}

// ---- the readers ---------------------------------------------------------------------------

TEST(HistoryReaders, NewLaserLineFillsItsFifteenColumns)
{
    const THistoryRead r = Read({LC(QStringLiteral("12.09.2026-13:05:00"), QStringLiteral("Film L"))},
                                THistoryLayout::NewLaser);
    ASSERT_EQ(r.Rows.size(), 1u);
    const THistoryRow &row = r.Rows[0];
    // The reader reorders the line: material first, each area followed by its diameter worked out
    // from area and ruling, the stamp split into date and time, and the report name last. The two
    // trailing placeholders are dropped, leaving fifteen cells.
    const QStringList want = {QStringLiteral("Film L"), QStringLiteral("1.12"), QStringLiteral("50.3%"),
                              HistoryDiameterText(QStringLiteral("50.3%"), QStringLiteral("59.8"), QStringLiteral("L/cm")),
                              QStringLiteral("59.8"), QStringLiteral("3.1%"),
                              HistoryDiameterText(QStringLiteral("3.1%"), QStringLiteral("59.8"), QStringLiteral("L/cm")),
                              QStringLiteral("59.8"), QStringLiteral("L/cm"), QStringLiteral("Setter A"),
                              QStringLiteral("30"), QStringLiteral("800"), QStringLiteral("12.09.2026"),
                              QStringLiteral("13:05:00"), QStringLiteral("LC20260912_130500.pdf")};
    EXPECT_EQ(row.Cells, want);
    // X holds the full stamp; Date holds the same day at midnight.
    EXPECT_EQ(row.X, At(2026, 9, 12, 13, 5, 0));
    EXPECT_EQ(row.Date, At(2026, 9, 12));
    EXPECT_EQ(row.Folder, QStringLiteral("/h"));
    // Value slots by meaning: 0 and 1 are the two areas, 4 is the first numeric field after the
    // name. Slots 2 and 3 belong to the plate test patch and structure value, which a laser line
    // lacks, so Has leaves them unset.
    EXPECT_DOUBLE_EQ(row.Value[0], 50.3);
    EXPECT_DOUBLE_EQ(row.Value[1], 3.1);
    EXPECT_DOUBLE_EQ(row.Value[4], 1.12);
    EXPECT_TRUE(row.Has[0] && row.Has[1] && row.Has[4]);
    EXPECT_FALSE(row.Has[2] || row.Has[3]);
}

// A placeholder ("- - -.-%", "-.---") or an empty field is no value: its
// series gets no point, whatever the layout.
TEST(HistoryReaders, PlaceholdersAreNoValues)
{
    // The area argument puts the placeholder into the first area; the replace then turns the 1.12
    // field into the numeric placeholder "-.---".
    QString lc = LC(QStringLiteral("12.09.2026-13:05:00"), QStringLiteral("Film L"), QStringLiteral("- - -.-%"));
    lc.replace(QStringLiteral("\t1.12\t"), QStringLiteral("\t-.---\t"));
    const THistoryRead laser = Read({lc}, THistoryLayout::NewLaser);
    ASSERT_EQ(laser.Rows.size(), 1u);
    EXPECT_FALSE(laser.Rows[0].Has[0]);
    EXPECT_TRUE(laser.Rows[0].Has[1]); // 3.1%
    EXPECT_FALSE(laser.Rows[0].Has[4]);

    QString fc3 = FC3(QStringLiteral("13.09.2026-08:15:02"), QStringLiteral("1204"));
    fc3.replace(QStringLiteral("\t9.5%\t"), QStringLiteral("\t- - -.-%\t"));
    // "--.-" is a third placeholder form, and it too reads as no value.
    fc3.replace(QStringLiteral("\t49.0%\t"), QStringLiteral("\t--.-\t"));
    fc3.chop(QStringLiteral("0.85\t").size()); // no structure value
    const THistoryRead three = Read({fc3}, THistoryLayout::PlateFC3);
    ASSERT_EQ(three.Rows.size(), 1u);
    // Has[0] stays set: only the second and third patches and the chopped structure value lost
    // their values.
    EXPECT_TRUE(three.Rows[0].Has[0]);
    EXPECT_FALSE(three.Rows[0].Has[1]);
    EXPECT_FALSE(three.Rows[0].Has[2]);
    EXPECT_FALSE(three.Rows[0].Has[3]);

    QString fc = FC(QStringLiteral("12.09.2026-13:05:00"), QStringLiteral("1234"));
    fc.replace(QStringLiteral("\t48.2%\t"), QStringLiteral("\t0.00%\t")); // a measured 0 is a value
    fc.replace(QStringLiteral("\t50.1%\t"), QStringLiteral("\t- - -.-%\t"));
    const THistoryRead two = Read({fc}, THistoryLayout::PlateFC);
    ASSERT_EQ(two.Rows.size(), 1u);
    EXPECT_TRUE(two.Rows[0].Has[0]);
    // Value[0] holds exactly 0 and Has[0] is set, so a zero reading is charted where a placeholder
    // is not.
    EXPECT_DOUBLE_EQ(two.Rows[0].Value[0], 0.0);
    EXPECT_FALSE(two.Rows[0].Has[1]);
}

TEST(HistoryReaders, OldLaserDateWithAndWithoutItsTab)
{
    // Old laser layout: report name, value, one area, ruling, unit, setter, material and two
    // numbers, each followed by its TAB; the time and date come in the tail.
    const QString head = Line({QStringLiteral("LC1.pdf"), QStringLiteral("1.10"), QStringLiteral("50.0%"),
                               QStringLiteral("59.8"), QStringLiteral("L/cm"), QStringLiteral("Setter"),
                               QStringLiteral("Film"), QStringLiteral("30"), QStringLiteral("800")});
    // The second tail runs the time into the date with no TAB between them and none after. Both
    // tails must decode to the same row with nothing counted as undecodable.
    for (const QString &tail : {QStringLiteral("13:05:00\t12.09.2011\t"), QStringLiteral("13:05:0012.09.2011")}) {
        const THistoryRead r = Read({head + tail}, THistoryLayout::OldLaser);
        ASSERT_EQ(r.Rows.size(), 1u) << tail.toStdString();
        // Eleven cells, reordered as in the new layout with material first and report name last,
        // but with no diameter columns.
        const QStringList want = {QStringLiteral("Film"), QStringLiteral("1.10"), QStringLiteral("50.0%"),
                                  QStringLiteral("59.8"), QStringLiteral("L/cm"), QStringLiteral("Setter"),
                                  QStringLiteral("30"), QStringLiteral("800"), QStringLiteral("12.09.2011"),
                                  QStringLiteral("13:05:00"), QStringLiteral("LC1.pdf")};
        EXPECT_EQ(r.Rows[0].Cells, want);
        EXPECT_EQ(r.Rows[0].X, At(2011, 9, 12, 13, 5, 0));
        EXPECT_EQ(r.Rows[0].Date, At(2011, 9, 12));
        EXPECT_EQ(r.Undecodable, 0);
    }
}

TEST(HistoryReaders, PlateLayoutsThreeAndTwoPatches)
{
    const THistoryRead three = Read({FC3(QStringLiteral("13.09.2026-08:15:02"), QStringLiteral("AB12"))},
                                    THistoryLayout::PlateFC3);
    ASSERT_EQ(three.Rows.size(), 1u);
    const QStringList c3 = three.Rows[0].Cells;
    // Plate rows have twenty-three cells in both the three- and the two-patch layout, the last one
    // holding the patch count.
    ASSERT_EQ(c3.size(), 23);
    const QStringList want3 = {QStringLiteral("Plate Q"), QStringLiteral("47.0%"), QStringLiteral("113.5\u00B5m"),
                               QStringLiteral("59.8"), QStringLiteral("49.0%"), QStringLiteral("116.0\u00B5m"),
                               QStringLiteral("59.9"), QStringLiteral("9.5%"), QStringLiteral("51.9\u00B5m"),
                               QStringLiteral("60.0"), QStringLiteral("L/cm"), QStringLiteral("0.91"),
                               QStringLiteral("1.840"), QStringLiteral("-0.060"), QStringLiteral("0.500"),
                               QStringLiteral("1.840"), QStringLiteral("0.85"), QStringLiteral("Setter C"),
                               QStringLiteral("13.09.2026"), QStringLiteral("08:15:02"), QStringLiteral("AB12"),
                               QStringLiteral("FC320260913_081502.pdf"), QStringLiteral("3")};
    // Read order: material, three groups of area, diameter and ruling, the single unit, the five
    // numbers, the structure value, setter, date, time, job ID, report name, and "3".
    EXPECT_EQ(c3, want3);
    EXPECT_DOUBLE_EQ(three.Rows[0].Value[2], 9.5);
    EXPECT_DOUBLE_EQ(three.Rows[0].Value[3], 0.85);
    EXPECT_TRUE(three.Rows[0].Has[2] && three.Rows[0].Has[3]);

    // Two patches: the job ID ends at its TAB, the structure value after it is
    // neither shown nor charted; the diameters are worked out from area and
    // ruling (L/Inch divided by 2.54).
    const THistoryRead two = Read({FC(QStringLiteral("12.09.2026-13:05:00"), QStringLiteral("1204"))},
                                  THistoryLayout::PlateFC);
    ASSERT_EQ(two.Rows.size(), 1u);
    const QStringList c2 = two.Rows[0].Cells;
    EXPECT_EQ(c2[0], QStringLiteral("Plate Q"));
    // 152.4 L/Inch is 60 L/cm, so the expected text is the 60 L/cm diameter, formatted five wide
    // with two decimals and followed by the µm sign.
    EXPECT_EQ(c2[2], plat::FormatFixed(DiameterUm(48.2, 60), 5, 2) + QStringLiteral("\u00B5m"));
    EXPECT_EQ(c2[5], plat::FormatFixed(DiameterUm(50.1, 60), 5, 2) + QStringLiteral("\u00B5m"));
    EXPECT_EQ(c2[6], QStringLiteral("152.4"));
    // On a two-patch row the test-patch area cell stays empty, as does the structure cell.
    EXPECT_EQ(c2[7], QString());
    EXPECT_EQ(c2[10], QStringLiteral("L/Inch"));
    EXPECT_EQ(c2[16], QString());
    EXPECT_EQ(c2[17], QStringLiteral("Setter B"));
    EXPECT_EQ(c2[20], QStringLiteral("1204"));
    EXPECT_EQ(c2[21], QStringLiteral("FC20260912_130500.pdf"));
    EXPECT_EQ(c2[22], QStringLiteral("2"));
    EXPECT_FALSE(two.Rows[0].Has[2] || two.Rows[0].Has[3]);

    // The old two-patch layout: a time and a date field after the material.
    QString old = FC(QStringLiteral("x"), QStringLiteral("77"));
    old.replace(QStringLiteral("\tx\t"), QStringLiteral("\t08:00:00\t12.09.2011\t"));
    const THistoryRead o = Read({old}, THistoryLayout::PlateFCOld);
    ASSERT_EQ(o.Rows.size(), 1u);
    EXPECT_EQ(o.Rows[0].Cells[18], QStringLiteral("12.09.2011"));
    EXPECT_EQ(o.Rows[0].Cells[19], QStringLiteral("08:00:00"));
    EXPECT_EQ(o.Rows[0].Cells[20], QStringLiteral("77"));
    // The old layout gives the time before the date; X combines both into one stamp.
    EXPECT_EQ(o.Rows[0].X, At(2011, 9, 12, 8, 0, 0));
}

TEST(HistoryReaders, DiametersInMicrometres)
{
    // Each case holds the area, ruling and unit texts as a line carries them, and the diameter
    // text expected. 600 L/cm is ten times finer than 60, so the diameter is a tenth: 13.298
    // rounds to 13.30.
    const struct {
        const char *area, *ruling, *unit;
        QString want;
    } cases[] = {
        {"50%", "60", "L/cm", QStringLiteral("132.98\u00B5m")},
        {"50%", "152.4", "L/Inch", QStringLiteral("132.98\u00B5m")},
        {"50%", "152.4", "L/cm ", QStringLiteral("132.98\u00B5m")}, // not exactly "L/cm": L/Inch
        {"50%", "600", "L/cm", QStringLiteral("13.30\u00B5m")},
        {"50%", "6000", "L/cm", QStringLiteral(" 1.33\u00B5m")}, // right-aligned to 5
        {"- - -.-%", "- -  ", "L/cm", QString()},               // no ruling, no diameter
        {"- - -.-%", "60", "L/cm", QString()},                  // no area, no diameter
        {"0.00%", "60", "L/cm", QStringLiteral(" 0.00\u00B5m")},  // a measured 0 is one
    };
    for (const auto &c : cases)
        EXPECT_EQ(HistoryDiameterText(QString::fromUtf8(c.area), QString::fromUtf8(c.ruling), QString::fromUtf8(c.unit)),
                  c.want)
            << c.area << " " << c.ruling << " " << c.unit;
}

TEST(HistoryReaders, Filters)
{
    const QStringList plate = {FC(QStringLiteral("11.09.2026-09:00:00"), QStringLiteral("1204")),
                               FC(QStringLiteral("12.09.2026-13:00:00"), QStringLiteral("1234")),
                               FC(QStringLiteral("13.09.2026-08:00:00"), QStringLiteral("1299")),
                               FC(QStringLiteral("13.09.2026-08:00:00"), QStringLiteral("2204"), QStringLiteral("Other"))};
    // Reads the four plate lines under a filter and joins the kept job IDs (cell 20) with commas,
    // in file order.
    auto jobs = [&](const THistoryFilter &f) {
        QStringList out;
        for (const THistoryRow &r : Read(plate, THistoryLayout::PlateFC, f).Rows)
            out << r.Cells[20];
        return out.join(QLatin1Char(','));
    };
    // In job patterns, * matches any run and ? one character, and a semicolon separates patterns,
    // the space after it not spoiling the match. The material is compared only while MaterialOn is
    // set; a material that no line has keeps none.
    const struct {
        const char *name;
        THistoryFilter f;
        const char *want;
    } cases[] = {
        {"none", Filt(), "1204,1234,1299,2204"},
        {"12*", Filt(false, {}, QStringLiteral("12*")), "1204,1234,1299"},
        {"12?4", Filt(false, {}, QStringLiteral("12?4")), "1204,1234"},
        {"two patterns", Filt(false, {}, QStringLiteral("1299; 22*")), "1299,2204"},
        {"material", Filt(true, QStringLiteral("Other")), "2204"},
        {"typed material", Filt(true, QStringLiteral("Nothing")), ""},
        // The range is of whole days, whatever time of day its ends hold.
        {"from 12:03", Filt(false, {}, {}, At(2026, 9, 12, 12, 3, 0)), "1234,1299,2204"},
        {"from midnight", Filt(false, {}, {}, At(2026, 9, 12)), "1234,1299,2204"},
        {"from the next day", Filt(false, {}, {}, At(2026, 9, 13)), "1299,2204"},
        {"to midnight", Filt(false, {}, {}, 0, At(2026, 9, 12)), "1204,1234"},
        {"to 12:00, a line at 13:00", Filt(false, {}, {}, 0, At(2026, 9, 12, 12, 0, 0)), "1204,1234"},
        {"one day", Filt(false, {}, {}, At(2026, 9, 12, 23, 0, 0), At(2026, 9, 12, 1, 0, 0)), "1234"},
    };
    // In the "one day" case From lies later in the day than To, yet the 12 September line is kept,
    // because only the days are compared.
    for (const auto &c : cases)
        EXPECT_EQ(jobs(c.f), QString::fromLatin1(c.want)) << c.name;

    // New laser lines carry their time of day, and are kept by their day as
    // the plate lines are: a range of 12 September keeps both.
    const QStringList laser = {LC(QStringLiteral("12.09.2026-11:00:00"), QStringLiteral("Film L")),
                               LC(QStringLiteral("12.09.2026-13:05:00"), QStringLiteral("Film L")),
                               LC(QStringLiteral("13.09.2026-00:00:00"), QStringLiteral("Film L"))};
    // From at 12:03 and To at 12:00 of the same day would give an empty range if times counted.
    // The job pattern "none" is set as well, which laser lines are not tested against.
    THistoryFilter day;
    day.From = At(2026, 9, 12, 12, 3, 0);
    day.To = At(2026, 9, 12, 12, 0, 0);
    day.JobID = QStringLiteral("none"); // laser lines carry no job ID
    const THistoryRead l = Read(laser, THistoryLayout::NewLaser, day);
    // The 11:00 line, earlier than From's time of day, is kept; the line at midnight on 13
    // September is not.
    ASSERT_EQ(l.Rows.size(), 2u);
    EXPECT_EQ(l.Rows[0].Cells[13], QStringLiteral("11:00:00"));
    EXPECT_EQ(l.Rows[1].Cells[13], QStringLiteral("13:05:00"));
}

TEST(HistoryReaders, UndecodableDatesAreSkippedAndCounted)
{
    // Three lines have no decodable stamp: a bare word, 31 February (a date no calendar has), and
    // a line of empty fields holding a control character.
    const QStringList lines = {QStringLiteral("garbage"), QString(),
                               FC(QStringLiteral("12.09.2026-13:00:00"), QStringLiteral("1")),
                               FC(QStringLiteral("31.02.2026-13:00:00"), QStringLiteral("2")),
                               QStringLiteral("\t\t\t\x01\t"), FC(QStringLiteral("13.09.2026-13:00:00"), QStringLiteral("3"))};
    const THistoryRead r = Read(lines, THistoryLayout::PlateFC);
    ASSERT_EQ(r.Rows.size(), 2u); // reading goes on after a bad line
    EXPECT_EQ(r.Rows[0].Cells[20], QStringLiteral("1"));
    EXPECT_EQ(r.Rows[1].Cells[20], QStringLiteral("3"));
    EXPECT_EQ(r.Undecodable, 3); // the empty line is no record and no fault

    // ReadProgramDate and ReadProgramTime read the date and the time of a stamp on their own. Each
    // returns false on an out-of-range month or hour, and the date reader also on trailing text.
    TDateTime d = 0;
    EXPECT_TRUE(ReadProgramDate(QStringLiteral("12.09.2011"), d));
    EXPECT_EQ(d, At(2011, 9, 12));
    EXPECT_FALSE(ReadProgramDate(QStringLiteral("12.13.2011"), d));
    EXPECT_FALSE(ReadProgramDate(QStringLiteral("12.09.2011x"), d));
    EXPECT_FALSE(ReadProgramTime(QStringLiteral("25:00:00"), d));
}

// A history far longer than the archive writes in decades is refused unread.
TEST(HistoryReaders, AFileFarBeyondAnyHistoryIsRefused)
{
    // One line more than HistoryFileBound.MaxLines, each a single "a", is enough to pass the
    // bound.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FC.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("a\r\n").repeated(HistoryFileBound.MaxLines + 1));
    f.close();
    THistoryRead r;
    QString error;
    // The file is refused as a whole: the call returns false and the message names the limit. With
    // no rows and no undecodable lines, no line was parsed.
    EXPECT_FALSE(ReadHistoryFile(path, THistoryLayout::PlateFC, THistoryFilter{}, r, error));
    EXPECT_TRUE(error.contains(QStringLiteral("more than 100000 lines"))) << error.toStdString();
    EXPECT_TRUE(r.Rows.empty());
    EXPECT_EQ(r.Undecodable, 0);
}

// A history and the full files the archive kept of it: read oldest first,
// other names beside them left alone, and at most the bound's rows kept,
// the newest ones, with the older files not read at all.
TEST(HistoryReaders, KeptFilesAreReadOldestFirstWithinTheRowBound)
{
    QTemporaryDir dir;
    // Writes one file of the temporary folder in the history's byte form.
    auto write = [&](const QString &name, const QStringList &lines) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(File(lines));
    };
    // One plate line per day and hour, its job naming both. For example, fc(10, 8) has the stamp
    // "10.09.2026-08:00:00" and the job "J1008", so the job list shows which files were read.
    auto fc = [](int day, int hour) {
        const QString stamp = QStringLiteral("%1.09.2026-%2:00:00").arg(day, 2, 10, QLatin1Char('0')).arg(hour, 2, 10,
                                                                                                     QLatin1Char('0'));
        return FC(stamp, QStringLiteral("J%1").arg(day * 100 + hour));
    };
    // Kept files are named after the history with a dash and a stamp. FC-old.txt, the .bak file
    // and the FC3- file must not be taken for them, and the damaged line in the 13 September file
    // is the only problem.
    write(QStringLiteral("FC-20260911_120000.txt"), {fc(10, 8), fc(11, 9)});
    write(QStringLiteral("FC-20260913_120000.txt"), {fc(12, 8), QStringLiteral("damaged"), fc(13, 9)});
    write(QStringLiteral("FC.txt"), {fc(14, 8), fc(15, 9)});
    write(QStringLiteral("FC-old.txt"), {fc(1, 1)});
    write(QStringLiteral("FC-20260901_120000.txt.bak"), {fc(1, 2)});
    write(QStringLiteral("FC3-20260901_120000.txt"), {fc(1, 3)});
    const QString live = dir.filePath(QStringLiteral("FC.txt"));
    // HistoryFiles lists the kept files in stamp order and then the live history, oldest first.
    EXPECT_EQ(HistoryFiles(live), QStringList({dir.filePath(QStringLiteral("FC-20260911_120000.txt")),
                                               dir.filePath(QStringLiteral("FC-20260913_120000.txt")), live}));
    auto jobs = [](const THistoryRead &r) {
        QStringList j;
        for (const THistoryRow &row : r.Rows)
            j << row.Cells[20];
        return j;
    };
    // maxRows is the row bound; leftOut says whether older rows were dropped to keep within it.
    const struct {
        qsizetype maxRows;
        QStringList jobs;
        bool leftOut;
        int problems; // the damaged line's file named
    } cases[] = {
        {100, {"J1008", "J1109", "J1208", "J1309", "J1408", "J1509"}, false, 1},
        {6, {"J1008", "J1109", "J1208", "J1309", "J1408", "J1509"}, false, 1},
        {3, {"J1309", "J1408", "J1509"}, true, 1},
        {2, {"J1408", "J1509"}, true, 0}, // the kept files are not read
    };
    // With a bound of 3, the newest rows are the live file's two plus J1309, so the 13 September
    // file is still read and its damaged line named. With a bound of 2, the live file alone fills
    // it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.maxRows);
        THistoryRead read;
        QStringList problems;
        ReadHistoryFiles(live, THistoryLayout::PlateFC, THistoryFilter{}, c.maxRows, read, problems);
        EXPECT_EQ(jobs(read), c.jobs);
        EXPECT_EQ(read.LeftOut, c.leftOut);
        ASSERT_EQ(problems.size(), c.problems);
        if (c.problems) {
            // The problem text starts with the file's path in native separators.
            EXPECT_TRUE(problems[0].startsWith(QDir::toNativeSeparators(dir.filePath("FC-20260913_120000.txt"))));
        }
    }
    // The filter counts before the bound: only kept lines take room.
    THistoryRead read;
    QStringList problems;
    // J10* and J11* keep only the two lines of the oldest file. With a bound of 2 that is all the
    // room there is, yet LeftOut stays false, because filtered-out lines are never counted against
    // the bound.
    ReadHistoryFiles(live, THistoryLayout::PlateFC, Filt(false, {}, QStringLiteral("J10*;J11*")), 2, read, problems);
    EXPECT_EQ(jobs(read), QStringList({"J1008", "J1109"}));
    EXPECT_FALSE(read.LeftOut);
    // Without the history itself the kept files are still read.
    ASSERT_TRUE(QFile::remove(live));
    // Four rows remain from the two kept files: J1008, J1109, J1208 and J1309, with the damaged
    // line skipped.
    read = {};
    ReadHistoryFiles(live, THistoryLayout::PlateFC, THistoryFilter{}, 100, read, problems);
    EXPECT_EQ(jobs(read).size(), 4);
}

TEST(HistoryReaders, PointsNameTheirReportInTheirFolder)
{
    THistoryRow row;
    // HistoryReportPath joins the row's folder and file with a slash.
    row.Folder = QStringLiteral("/p/Reports/N3PLATECHECK");
    row.File = QStringLiteral("FC320260913_081502.pdf");
    EXPECT_EQ(HistoryReportPath(row), QStringLiteral("/p/Reports/N3PLATECHECK/FC320260913_081502.pdf"));
    // A name that is empty, a dot entry, contains a separator or has a drive prefix gives an empty
    // path, so no file outside the folder is named.
    for (const char *bad : {"../x.pdf", "a/b.pdf", "", "C:x.pdf", ".", ".."}) {
        row.File = QString::fromLatin1(bad);
        EXPECT_EQ(HistoryReportPath(row), QString()) << bad;
    }
}

TEST(HistoryReaders, ExportColumnsAndName)
{
    // Which columns are text, by layout (the others are numbers).
    const struct {
        THistoryLayout layout;
        std::vector<int> text;
    } cases[] = {
        {THistoryLayout::NewLaser, {0, 8, 9, 10, 11, 12, 13, 14}},
        {THistoryLayout::OldLaser, {0, 4, 5, 6, 7, 8, 9, 10}},
        {THistoryLayout::PlateFC, {0, 10, 17, 18, 19, 20, 21}},
    };
    // Every column of each layout is checked, so any column missing from the text list must be a
    // number column.
    for (const auto &c : cases)
        for (int col = 0; col < HistoryColumnCount(c.layout); ++col)
            EXPECT_EQ(HistoryColumnIsText(c.layout, col),
                      std::find(c.text.begin(), c.text.end(), col) != c.text.end())
                << int(c.layout) << " " << col;
    // The Excel name is "LC" for the laser history or "FC" for the plate history, then day, month
    // and year joined by underscores, a space, and the time joined the same way.
    EXPECT_EQ(HistoryExcelName(false, At(2024, 9, 12, 14, 3, 22)), QStringLiteral("LC12_09_2024 14_03_22"));
    EXPECT_EQ(HistoryExcelName(true, At(2024, 9, 12, 14, 3, 22)), QStringLiteral("FC12_09_2024 14_03_22"));
}

// ---- the pages -----------------------------------------------------------------------------

class HistoryPages : public ReportFixture {
protected:
    // A fixed clock for the page tests, 1 December 2026 at 10:00:00. It becomes the end of the
    // date filter and the proposed Excel name.
    std::unique_ptr<testsupport::FixedDate> today;
    void SetUp() override
    {
        ReportFixture::SetUp();
        today = std::make_unique<testsupport::FixedDate>(2026, 12, 1, 10, 0, 0);
        Mat laser{QStringLiteral("Film L"), QStringLiteral("031")};
        // The laser material is added before start(), and the dialogs raised while the window
        // starts are cleared, so each test sees only its own messages.
        addMaterial(laser);
        start();
        r().show();
        dialogs.clear();
    }
    void TearDown() override
    {
        ReportFixture::TearDown();
        today.reset();
    }
    TFrmReports &r() { return *FrmReports; }
    THistoryGrid &grid() { return *r().ChartGrid; }
    // Writes a file under the fixture's folder in history byte form; names are relative to that
    // folder.
    void write(const QString &name, const QStringList &lines) { dir.writeFile(name, File(lines)); }
    // A small PDF where a report would lie.
    void writePdf(const QString &name)
    {
        // An empty file is written first through dir; then QPdfWriter fills it with one page
        // holding the word "report", finished when the painter and writer go out of scope.
        dir.writeFile(name, QByteArray());
        QPdfWriter w(dir.filePath(name));
        QPainter p(&w);
        p.drawText(100, 100, QStringLiteral("report"));
    }
    void plateMode(int patches)
    {
        // The ini value USE3PATCHES selects between the two plate layouts. FormActivate reads it
        // again, and check type 1 is the plate history the later tests draw.
        setIni("VOZAZUZEV", "USE3PATCHES", QString::number(patches));
        r().FormActivate();
        r().CheckType->SetItemIndex(1);
    }
    // Clicks point i of a series where the chart shows it (off: that far
    // beside its centre).
    void clickPoint(QLineSeries *s, int i, QPoint off = {})
    {
        // The chart is on the statistics page, which is shown first and given its events so the
        // layout is in place before positions are mapped.
        QChartView *v = r().Chart1;
        // The chart lays itself out once its page shows.
        r().Reportspages->setCurrentWidget(r().StatTab);
        QCoreApplication::processEvents();
        // The data point is mapped through its series' axes to chart coordinates, then to the
        // scene, then to the view: the pixel where the point is drawn.
        const QPointF inChart = v->chart()->mapToPosition(s->at(i), s);
        const QPoint at = v->mapFromScene(v->chart()->mapToScene(inChart));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at + off);
    }
    // Runs a command; the file the built-in viewer showed (closing it).
    template <typename F> QString shownBy(F command)
    {
        // The check is queued before the command runs, so it runs inside the event loop the
        // command enters. If a viewer is showing, it records LastFname, checks the title and
        // closes the viewer; if none is shown the result stays empty.
        QString shown;
        QTimer::singleShot(0, [&] {
            if (TFrmHelp *h = ShownPDFViewer()) {
                shown = h->LastFname;
                EXPECT_EQ(h->windowTitle(), QStringLiteral("KAVR\u00B3PRO REPORT"));
                h->close();
            }
        });
        command();
        return shown;
    }
};

TEST_F(HistoryPages, DrawShowsTheLaserHistoryAndAPointOpensItsReport)
{
    // The empty line between the two records is no record: the grid shows two data rows and no
    // message.
    write(QStringLiteral("Reports/NLASERCHECK/LC.txt"),
          {LC(QStringLiteral("12.09.2026-13:05:00"), QStringLiteral("Film L")), QString(),
           LC(QStringLiteral("13.09.2026-08:00:00"), QStringLiteral("Film L"), QStringLiteral("52.0%"))});
    writePdf(QStringLiteral("Reports/NLASERCHECK/LC20260913_080000.pdf"));
    // Before any Draw, the From picker holds its starting value and To holds the fixed clock.
    EXPECT_EQ(r().FromDT->dateTime(), QDateTime(QDate(2011, 1, 1), QTime(12, 3, 11)));
    EXPECT_EQ(r().ToDT->dateTime(), QDateTime(QDate(2026, 12, 1), QTime(10, 0, 0)));

    r().Drawbtn->click();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(grid().RowCount(), 4); // headings, two lines, the working row
    EXPECT_EQ(grid().ColCount(), 15);
    // Cell takes the column first, then the row; row 0 holds the headings and row 3 is the empty
    // working row.
    EXPECT_EQ(grid().Cell(12, 0), QStringLiteral("Date"));
    EXPECT_EQ(grid().Cell(3, 0), FrmMain->DotSizeLabel->text());
    EXPECT_EQ(grid().Cell(2, 2), QStringLiteral("52.0%"));
    EXPECT_EQ(grid().Rows(3).join(QString()), QString());
    // Series1 and Series2 chart the two areas and Series5 the Value[4] field; the plate-only
    // series are hidden for the laser history.
    EXPECT_EQ(r().Series1->count(), 2);
    EXPECT_EQ(r().Series2->count(), 2);
    EXPECT_EQ(r().Series5->count(), 2);
    EXPECT_FALSE(r().Series3->isVisible());
    EXPECT_FALSE(r().Series4->isVisible());
    EXPECT_EQ(r().Series1->name(), r().DotAreaLabel->text());
    EXPECT_DOUBLE_EQ(r().Series5->at(0).y(), 1.12);
    EXPECT_TRUE(r().PDFbtn->isEnabled());

    // Point 1 of Series1 is the 13 September line, whose report was written beside the history.
    clickPoint(r().Series1, 1);
    EXPECT_EQ(r().Fnamelabel->text(), QStringLiteral("LC20260913_080000.pdf"));
    EXPECT_EQ(r().OldIndex, 1);
    EXPECT_EQ(r().OldSeries, r().Series1);
    // Clicking the name label opens that report, found in the row's folder, in the built-in
    // viewer.
    const QString shown = shownBy([&] { QTest::mouseClick(r().Fnamelabel, Qt::LeftButton); });
    EXPECT_EQ(shown, dir.filePath(QStringLiteral("Reports/NLASERCHECK/LC20260913_080000.pdf")));
    EXPECT_TRUE(dialogs.messages().empty());

    // Another point takes the highlight; Draw forgets it.
    clickPoint(r().Series5, 0);
    EXPECT_EQ(r().Fnamelabel->text(), QStringLiteral("LC20260912_130500.pdf"));
    r().Drawbtn->click();
    // Draw resets the name to "-" and OldIndex to -1, and a click on "-" opens nothing.
    EXPECT_EQ(r().Fnamelabel->text(), QStringLiteral("-"));
    EXPECT_EQ(r().OldIndex, -1);
    EXPECT_EQ(shownBy([&] { r().FnamelabelClick(); }), QString());

    // A legend entry switches its series off and on again.
    const QList<QLegendMarker *> markers = r().Chart1->chart()->legend()->markers(r().Series2);
    ASSERT_EQ(markers.size(), 1);
    // The marker's clicked signal is emitted directly. The series hides while its marker stays in
    // the legend, so a second click brings the series back.
    emit markers[0]->clicked();
    EXPECT_FALSE(r().Series2->isVisible());
    EXPECT_TRUE(markers[0]->isVisible());
    emit markers[0]->clicked();
    EXPECT_TRUE(r().Series2->isVisible());

    // The check-type change empties the chart.
    r().CheckType->Button(1)->click();
    // Switching the check type clears the points and hides the legend until the next Draw.
    EXPECT_EQ(r().Series1->count(), 0);
    EXPECT_FALSE(r().Chart1->chart()->legend()->isVisible());
}

TEST_F(HistoryPages, PlateChartReadsThreePatchesThenTwo)
{
    write(QStringLiteral("Reports/N3PLATECHECK/FC3.txt"), {FC3(QStringLiteral("13.09.2026-08:15:02"), QStringLiteral("1204"))});
    write(QStringLiteral("Reports/NPLATECHECK/FC.txt"), {FC(QStringLiteral("12.09.2026-13:05:00"), QStringLiteral("1234")),
                                                         FC(QStringLiteral("14.09.2026-13:05:00"), QStringLiteral("9999"))});
    writePdf(QStringLiteral("Reports/N3PLATECHECK/FC320260913_081502.pdf"));
    plateMode(3);
    r().Drawbtn->click();
    // Headings, three data rows and the working row: the three-patch line and both two-patch
    // lines.
    ASSERT_EQ(grid().RowCount(), 5);
    EXPECT_EQ(grid().ColCount(), 23);
    // Rows are grouped by file, the three-patch file first, not sorted by date: row 1 is the 13
    // September line and row 2 the 12 September one.
    EXPECT_EQ(grid().Cell(22, 1), QStringLiteral("3"));
    EXPECT_EQ(grid().Cell(22, 2), QStringLiteral("2"));
    // Plate headings add a patch suffix to the label text: the second patch's columns end in "-V",
    // the test patch's in "-T".
    EXPECT_EQ(grid().Cell(4, 0), r().DotAreaShadowlabel->text() + QStringLiteral("-V"));
    EXPECT_EQ(r().Series1->count(), 3);
    EXPECT_EQ(r().Series2->count(), 3);
    EXPECT_EQ(r().Series3->count(), 1); // the test patch only from three-patch lines
    EXPECT_EQ(r().Series4->count(), 1); // the structure likewise
    EXPECT_FALSE(r().Series5->isVisible());

    // The three-patch point names its own report, found in its own folder,
    // pressed anywhere on its marker: a lone point has no line to press.
    for (const QPoint off : {QPoint(3, -2), QPoint(-2, 3), QPoint(0, 0)}) {
        r().Fnamelabel->setText(QStringLiteral("-"));
        clickPoint(r().Series3, 0, off);
        EXPECT_EQ(r().Fnamelabel->text(), QStringLiteral("FC320260913_081502.pdf")) << off.x() << "," << off.y();
    }
    EXPECT_EQ(shownBy([&] { QTest::mouseClick(r().Fnamelabel, Qt::LeftButton); }),
              dir.filePath(QStringLiteral("Reports/N3PLATECHECK/FC320260913_081502.pdf")));

    // Job-ID patterns and the From date with its time of day.
    const struct {
        const char *job;
        QDateTime from;
        int rows;
    } cases[] = {
        {"12*", QDateTime(QDate(2011, 1, 1), QTime(12, 3, 11)), 2},
        {"12?4", QDateTime(QDate(2011, 1, 1), QTime(12, 3, 11)), 2},
        {"1204", QDateTime(QDate(2011, 1, 1), QTime(12, 3, 11)), 1},
        {"", QDateTime(QDate(2026, 9, 13), QTime(12, 3, 0)), 2}, // the whole of 13 September
        {"", QDateTime(QDate(2026, 9, 13), QTime(0, 0, 0)), 2},
        {"", QDateTime(QDate(2026, 9, 14), QTime(23, 0, 0)), 1},
    };
    for (const auto &c : cases) {
        r().SJobID->setText(QString::fromLatin1(c.job));
        r().FromDT->setDateTime(c.from);
        r().Drawbtn->click();
        EXPECT_EQ(grid().RowCount(), c.rows + 2) << c.job << " " << c.from.toString().toStdString();
    }
    // The old folders: FC.txt with a time and a date field, FC3.txt still
    // read with its stamp.
    r().SJobID->clear();
    r().FromDT->setDateTime(QDateTime(QDate(2011, 1, 1), QTime(12, 3, 11)));
    QString old = FC(QStringLiteral("x"), QStringLiteral("55"), QStringLiteral("Plate Q"), QStringLiteral("FC1.pdf"));
    old.replace(QStringLiteral("\tx\t"), QStringLiteral("\t08:00:00\t12.09.2011\t"));
    write(QStringLiteral("Reports/PLATECHECK/FC.txt"), {old});
    // With NLaserCheck cleared, the two-patch rows come from Reports/PLATECHECK. The 1234 and 9999
    // lines give way to the old line with job 55, listed after the three-patch row.
    r().NLaserCheck->setChecked(false);
    r().Drawbtn->click();
    EXPECT_TRUE(dialogs.messages().empty());
    ASSERT_EQ(grid().RowCount(), 4);
    EXPECT_EQ(grid().Cell(20, 1), QStringLiteral("1204"));
    EXPECT_EQ(grid().Cell(20, 2), QStringLiteral("55"));
    EXPECT_EQ(grid().Cell(18, 2), QStringLiteral("12.09.2011"));
    // NLaserCheck is set again so the rest of the test reads the N folders.
    r().NLaserCheck->setChecked(true);

    // Two patches only: no three-patch file, no test-patch series.
    r().SJobID->clear();
    r().FromDT->setDateTime(QDateTime(QDate(2011, 1, 1), QTime(12, 3, 11)));
    // In two-patch mode only NPLATECHECK/FC.txt is read, giving two data rows.
    plateMode(2);
    r().Drawbtn->click();
    EXPECT_EQ(grid().RowCount(), 4);
    EXPECT_FALSE(r().Series3->isVisible());
    EXPECT_TRUE(r().Series2->isVisible());
}

TEST_F(HistoryPages, MaterialFilterOfTheList)
{
    write(QStringLiteral("Reports/NLASERCHECK/LC.txt"),
          {LC(QStringLiteral("12.09.2026-13:05:00"), QStringLiteral("Film L")),
           LC(QStringLiteral("12.09.2026-14:05:00"), QStringLiteral("Other"))});
    // The closing entry of the list keeps every line; a typed name that matches no material keeps
    // none; an empty edit text keeps all again.
    QComboBox *m = r().SMaterialList;
    const struct {
        const char *name;
        std::function<void()> set;
        int rows;
    } cases[] = {
        {"closing entry", [m] { m->setCurrentIndex(m->count() - 1); }, 2},
        {"a material", [m] { m->setCurrentIndex(m->findText(QStringLiteral("Film L"))); }, 1},
        {"typed, no material", [m] { m->setEditText(QStringLiteral("Nothing")); }, 0},
        {"empty", [m] { m->setEditText(QString()); }, 2},
    };
    for (const auto &c : cases) {
        c.set();
        r().Drawbtn->click();
        EXPECT_EQ(grid().RowCount(), c.rows + 2) << c.name;
    }
}

TEST_F(HistoryPages, GarbageFileIsNamedAndItsGoodLinesKept)
{
    // The first line has no stamp and the third an impossible one. Both are counted, and the good
    // line between them is kept.
    write(QStringLiteral("Reports/NLASERCHECK/LC.txt"),
          {QStringLiteral("\x01\x02 not a line"), LC(QStringLiteral("12.09.2026-13:05:00"), QStringLiteral("Film L")),
           QStringLiteral("LC.pdf\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t99.99.9999-99:99:99\t")});
    r().Drawbtn->click();
    // One message for the file, giving its native path and the count "2 line".
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QString msg = dialogs.messages()[0];
    EXPECT_TRUE(msg.contains(QDir::toNativeSeparators(dir.filePath(QStringLiteral("Reports/NLASERCHECK/LC.txt")))))
        << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("2 line"))) << msg.toStdString();
    EXPECT_EQ(grid().RowCount(), 3);
    EXPECT_EQ(r().Series1->count(), 1);
}

TEST_F(HistoryPages, ExcelWritesTheGridWithBlueHeadings)
{
    write(QStringLiteral("Reports/NLASERCHECK/LC.txt"),
          {LC(QStringLiteral("12.09.2026-13:05:00"), QStringLiteral("Film L")),
           LC(QStringLiteral("13.09.2026-08:00:00"), QStringLiteral("Film L"), QStringLiteral("52.0%")),
           LC(QStringLiteral("13.09.2026-09:00:00"), QStringLiteral("Film L"), QStringLiteral("- - -.-%"))});
    r().Drawbtn->click();
    EXPECT_EQ(r().Series1->count(), 2); // the placeholder is no point
    // Series2, the second area at 3.1%, has a point for all three lines, because only the first
    // area holds the placeholder.
    EXPECT_EQ(r().Series2->count(), 3);
    // The clicked point's report name becomes the sheet name.
    clickPoint(r().Series1, 0);
    r().Reportspages->setCurrentWidget(r().DataTAb);
    // ReportspagesChange is called after switching to the data page, and it enables the Excel
    // button.
    r().ReportspagesChange();
    ASSERT_TRUE(r().Excelbtn->isEnabled());
    const QString file = dir.filePath(QStringLiteral("Reports/EXCEL/history.xls"));
    // FileNext queues the path that the next file dialog answers with.
    dialogs.FileNext(file);
    r().Excelbtn->click();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const plat::FileDialogRequest &asked = dialogs.shown()[0].file;
    // The proposed name comes from HistoryExcelName with the fixed clock, 1 December 2026 at
    // 10:00:00.
    EXPECT_EQ(asked.fileName, QStringLiteral("LC01_12_2026 10_00_00"));
    EXPECT_EQ(asked.defaultExt, QStringLiteral("xls"));
    EXPECT_EQ(asked.initialDir, dir.filePath(QStringLiteral("Reports/EXCEL")));

    const testsupport::XlsBook book = testsupport::ReadXls(file);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    ASSERT_EQ(book.sheets.size(), 1u);
    const testsupport::XlsSheet &s = book.sheets[0];
    EXPECT_EQ(s.name, QStringLiteral("LC20260912_130500.pdf"));
    EXPECT_EQ(s.rows, 4); // the headings and three lines; the working row is empty
    // Row 0 of the sheet repeats the grid's headings, each on a pure blue fill.
    for (int c = 0; c < 15; ++c) {
        EXPECT_EQ(s.at(0, c).text, grid().Cell(c, 0)) << c;
        EXPECT_EQ(s.at(0, c).fill, QColor(0, 0, 255)) << c;
    }
    // Whether a cell is text or a number follows HistoryColumnIsText for the new laser layout:
    // column 0 (material) and 12 (date) are text; 2 (an area) and 3 (a diameter) are numbers.
    EXPECT_FALSE(s.at(1, 0).isNumber);
    EXPECT_EQ(s.at(1, 0).text, QStringLiteral("Film L"));
    EXPECT_TRUE(s.at(2, 2).isNumber);
    EXPECT_DOUBLE_EQ(s.at(2, 2).number, 52.0);
    EXPECT_TRUE(s.at(1, 3).isNumber);
    // The diameter's number is what ParseValueText reads from the grid's text for that cell.
    EXPECT_NEAR(s.at(1, 3).number, ParseValueText(grid().Cell(3, 1)), 1e-9);
    EXPECT_FALSE(s.at(1, 12).isNumber);
    EXPECT_EQ(s.at(1, 12).text, QStringLiteral("12.09.2026"));
    EXPECT_EQ(s.at(1, 13).text, QStringLiteral("13:05:00"));
    EXPECT_EQ(s.at(2, 14).text, QStringLiteral("LC20260913_080000.pdf"));
    // A placeholder is an empty cell, never the number 0; the other cells of its line stay.
    EXPECT_FALSE(s.at(3, 2).isNumber);
    EXPECT_EQ(s.at(3, 2).text, QString());
    EXPECT_FALSE(s.at(3, 3).isNumber); // no diameter without an area
    EXPECT_TRUE(s.at(3, 5).isNumber);

    // A file that cannot be written is named, and the older one is kept.
    const QByteArray written = dir.readFile(QStringLiteral("Reports/EXCEL/history.xls"));
    // A folder named folder.xls cannot be opened as a file, so this export fails.
    QDir().mkpath(dir.filePath(QStringLiteral("Reports/EXCEL/folder.xls")));
    dialogs.clear();
    dialogs.FileNext(dir.filePath(QStringLiteral("Reports/EXCEL/folder.xls")));
    r().ExcelbtnClick();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("folder.xls"))) << dialogs.messages()[0].toStdString();
    EXPECT_EQ(dir.readFile(QStringLiteral("Reports/EXCEL/history.xls")), written);

    // An empty Draw exports the headings alone.
    dir.writeFile(QStringLiteral("Reports/NLASERCHECK/LC.txt"), QByteArray());
    r().Drawbtn->click();
    dialogs.FileNext(file);
    r().ExcelbtnClick();
    const testsupport::XlsBook empty = testsupport::ReadXls(file);
    ASSERT_EQ(empty.sheets.size(), 1u);
    EXPECT_EQ(empty.sheets[0].name, QStringLiteral("-"));
    EXPECT_EQ(empty.sheets[0].rows, 1);
}

// The end of the date filter follows the clock while the operator leaves it
// alone: a report archived after the window was activated is drawn at the
// next Draw; an end the operator chose stays.
TEST_F(HistoryPages, DrawListsAReportArchivedSinceTheWindowWasActivated)
{
    const QString lc = QStringLiteral("Reports/NLASERCHECK/LC.txt");
    write(lc, {LC(QStringLiteral("01.12.2026-09:00:00"), QStringLiteral("Film L"))});
    r().Drawbtn->click();
    EXPECT_EQ(grid().RowCount(), 3);
    // The clock moves to 10:30 and a line archived then is added. The untouched To follows the
    // clock at the next Draw, so the new line is listed.
    today->Set(2026, 12, 1, 10, 30, 0);
    write(lc, {LC(QStringLiteral("01.12.2026-09:00:00"), QStringLiteral("Film L")),
               LC(QStringLiteral("01.12.2026-10:30:00"), QStringLiteral("Film L"), QStringLiteral("52.0%"))});
    r().Drawbtn->click();
    ASSERT_EQ(grid().RowCount(), 4);
    EXPECT_EQ(grid().Cell(2, 2), QStringLiteral("52.0%"));
    EXPECT_EQ(r().Series1->count(), 2);

    // The end is a day: the whole of it, whatever time the picker holds.
    r().ToDT->setDateTime(QDateTime(QDate(2026, 12, 1), QTime(10, 0, 0)));
    today->Set(2026, 12, 2, 11, 0, 0);
    write(lc, {LC(QStringLiteral("01.12.2026-09:00:00"), QStringLiteral("Film L")),
               LC(QStringLiteral("01.12.2026-10:30:00"), QStringLiteral("Film L"), QStringLiteral("52.0%")),
               LC(QStringLiteral("02.12.2026-08:00:00"), QStringLiteral("Film L"), QStringLiteral("53.0%"))});
    r().Drawbtn->click();
    EXPECT_EQ(grid().RowCount(), 4);
    EXPECT_EQ(grid().Cell(2, 2), QStringLiteral("52.0%"));
    EXPECT_EQ(r().ToDT->dateTime(), QDateTime(QDate(2026, 12, 1), QTime(10, 0, 0)));
}

// An end of the date filter the operator chose lasts through the window's
// activations; the summary page prints the filter the chart was drawn with,
// whatever the pickers were set to since.
TEST_F(HistoryPages, AChosenEndLastsAndTheSummaryPrintsTheChartsFilter)
{
    write(QStringLiteral("Reports/NLASERCHECK/LC.txt"),
          {LC(QStringLiteral("20.11.2026-09:00:00"), QStringLiteral("Film L")),
           LC(QStringLiteral("30.11.2026-09:00:00"), QStringLiteral("Film L"), QStringLiteral("52.0%"))});
    const QDateTime end(QDate(2026, 11, 25), QTime(12, 0, 0));
    r().ToDT->setDateTime(end);
    r().FormActivate();
    EXPECT_EQ(r().ToDT->dateTime(), end);
    // Laser lines carry no job ID, so J1 does not drop the 20 November line; it is there only to
    // be printed with the filter.
    r().SJobID->setText(QStringLiteral("J1"));
    r().Drawbtn->click();
    EXPECT_EQ(grid().RowCount(), 3); // headings, the line before the end, the working row
    // A second activation after Draw also leaves the chosen end alone.
    r().FormActivate();
    EXPECT_EQ(r().ToDT->dateTime(), end);

    // The pickers and the job field change after the Draw; the summary must not print these
    // values.
    r().FromDT->setDateTime(QDateTime(QDate(2026, 11, 1), QTime(0, 0, 0)));
    r().ToDT->setDateTime(QDateTime(QDate(2026, 11, 2), QTime(0, 0, 0)));
    r().SJobID->setText(QStringLiteral("J2"));
    FrmSettings->PreviewReport->setChecked(false);
    const QString fn = dir.filePath(QStringLiteral("summary.pdf"));
    // With PreviewReport cleared, the summary is written to fn, and its text is read back with
    // PdfText.
    r().CreateJPPDF(fn, QString(), 2);
    const QString text = testsupport::PdfText(fn);
    // The From picker's starting day, the chosen end and J1 are the values in force at the Draw.
    for (const char *drawn : {"01.01.2011", "25.11.2026", "J1"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(drawn))) << drawn << "\n" << text.toStdString();
    for (const char *since : {"01.11.2026", "02.11.2026", "J2"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(since))) << since;
}

// A clicked point is white until the next Draw: the redrawn chart, and the
// picture the summary PDF takes of it, show every point in its series'
// colour.
TEST_F(HistoryPages, RedrawGivesTheHighlightedPointItsColourBack)
{
    write(QStringLiteral("Reports/NLASERCHECK/LC.txt"),
          {LC(QStringLiteral("12.09.2026-13:05:00"), QStringLiteral("Film L")),
           LC(QStringLiteral("13.09.2026-08:00:00"), QStringLiteral("Film L"), QStringLiteral("52.0%"))});
    r().Drawbtn->click();
    clickPoint(r().Series1, 0);
    // Reads the Color entry of a point's configuration; an unset entry yields an invalid colour.
    const auto colour = [&](int i) {
        return r().Series1->pointConfiguration(i).value(QXYSeries::PointConfiguration::Color).value<QColor>();
    };
    ASSERT_EQ(colour(0), QColor(Qt::white));
    // Where the chart draws point 0 of the red series.
    const auto pixel = [&] {
        QChartView *v = r().Chart1;
        QCoreApplication::processEvents();
        const QPointF inChart = v->chart()->mapToPosition(r().Series1->at(0), r().Series1);
        const QPoint at = v->mapFromScene(v->chart()->mapToScene(inChart));
        return v->grab().toImage().pixelColor(at);
    };
    EXPECT_GT(pixel().blue(), 200); // white while highlighted

    r().Drawbtn->click();
    // Draw clears every per-point configuration, so the point is drawn in the series' colour
    // again: high red, low blue.
    EXPECT_TRUE(r().Series1->pointConfiguration(0).isEmpty());
    const QColor shown = pixel();
    EXPECT_GT(shown.red(), 200);
    EXPECT_LT(shown.blue(), 80) << shown.name().toStdString();
}

// A long history is drawn as lines without a marker at every point: a click
// still names the point's report and shows that point white.
TEST_F(HistoryPages, ALongHistoryIsDrawnWithoutMarkersAndItsPointsStillAnswer)
{
    QStringList lines;
    for (int i = 0; i < 1500; ++i) {
        const TDateTime at = At(2022, 1, 1, 8) + i * 0.5;
        lines << LC(DateTimeToStampText(true, at), QStringLiteral("Film L"), QStringLiteral("%1.0%").arg(40 + i % 20));
    }
    write(QStringLiteral("Reports/NLASERCHECK/LC.txt"), lines);
    r().Drawbtn->click();
    // With this many points the series hides its markers.
    ASSERT_EQ(r().Series1->count(), 1500);
    EXPECT_FALSE(r().Series1->pointsVisible());
    EXPECT_EQ(grid().RowCount(), 1502);
    EXPECT_EQ(grid().Cell(2, 1500), QStringLiteral("59.0%"));
    clickPoint(r().Series1, 700);
    EXPECT_EQ(r().OldIndex, 700);
    // Point 700 is grid row 701, whose report name is in column 14.
    EXPECT_EQ(r().Fnamelabel->text(), grid().Cell(14, 701));
    const QHash<QXYSeries::PointConfiguration, QVariant> shown = r().Series1->pointConfiguration(700);
    EXPECT_EQ(shown.value(QXYSeries::PointConfiguration::Color).value<QColor>(), QColor(Qt::white));
    // The clicked point is made visible by its own configuration while the series' markers stay
    // off.
    EXPECT_TRUE(shown.value(QXYSeries::PointConfiguration::Visibility).toBool());

    // A short one has its markers again.
    write(QStringLiteral("Reports/NLASERCHECK/LC.txt"), lines.mid(0, 3));
    // Three lines bring the markers back at the next Draw.
    r().Drawbtn->click();
    EXPECT_TRUE(r().Series1->pointsVisible());
}

// The ruling columns are headed by the unit their values were written in,
// whatever unit the window shows now; the export carries the same headings.
TEST_F(HistoryPages, RulingHeadingsFollowTheValuesUnits)
{
    // The window shows L/Inch, yet the laser lines were written in L/cm.
    ASSERT_EQ(FrmMain->ScreenRulingLabel->text(), QStringLiteral("L/Inch"));
    write(QStringLiteral("Reports/NLASERCHECK/LC.txt"), {LC(QStringLiteral("12.09.2026-13:05:00"), QStringLiteral("Film L"))});
    r().Drawbtn->click();
    // Headings 4 and 7, the two ruling columns, and row 1's unit cell all name L/cm.
    EXPECT_EQ(grid().Cell(4, 0), QStringLiteral("L/cm"));
    EXPECT_EQ(grid().Cell(7, 0), QStringLiteral("L/cm"));
    EXPECT_EQ(grid().Cell(8, 1), QStringLiteral("L/cm"));
    const QString file = dir.filePath(QStringLiteral("Reports/EXCEL/units.xls"));
    dialogs.FileNext(file);
    r().ExcelbtnClick();
    const testsupport::XlsBook book = testsupport::ReadXls(file);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    EXPECT_EQ(book.sheets[0].at(0, 4).text, QStringLiteral("L/cm"));
    EXPECT_EQ(book.sheets[0].at(0, 7).text, QStringLiteral("L/cm"));

    // Plate lines: each patch by its own unit field, a column of two units names both.
    QString fc = FC(QStringLiteral("12.09.2026-13:05:00"), QStringLiteral("1234"));
    // Only the first patch of the first line is rewritten to 60.0 L/cm; its second patch and the
    // second line stay in L/Inch. The search and replacement strings hold literal TABs.
    fc.replace(QStringLiteral("48.2%	152.4	L/Inch	"), QStringLiteral("48.2%	60.0	L/cm	"));
    write(QStringLiteral("Reports/NPLATECHECK/FC.txt"), {fc, FC(QStringLiteral("13.09.2026-13:05:00"), QStringLiteral("1235"))});
    plateMode(2);
    r().Drawbtn->click();
    ASSERT_EQ(grid().RowCount(), 4);
    // The first patch's ruling column mixes both units and names both, L/cm first as in its first
    // line.
    EXPECT_EQ(grid().Cell(3, 0), QStringLiteral("L/cm / L/Inch"));
    EXPECT_EQ(grid().Cell(6, 0), QStringLiteral("L/Inch-V"));
    // No line has a test patch, so that ruling heading keeps the window's label followed by "-T".
    EXPECT_EQ(grid().Cell(9, 0), r().LcmShadowLabel->text() + QStringLiteral("-T")); // no test patch written
    // Each diameter is worked out with its own line's unit: 60.0 L/cm for the first line's first
    // patch, 152.4 L/Inch for its second.
    EXPECT_EQ(grid().Cell(2, 1), HistoryDiameterText(QStringLiteral("48.2%"), QStringLiteral("60.0"), QStringLiteral("L/cm")));
    EXPECT_EQ(grid().Cell(5, 1),
              HistoryDiameterText(QStringLiteral("50.1%"), QStringLiteral("152.4"), QStringLiteral("L/Inch")));
}

} // namespace
