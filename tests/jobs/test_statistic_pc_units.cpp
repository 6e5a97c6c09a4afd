// The production-control page keeps one unit for its gauge columns: a units
// change turns references, tolerances and rows into the new unit (whole
// thousandths), so new readings, statistics and marks never mix µm and mil;
// the page's file names its unit and opens in the unit shown.
#include "StatisticsWindowFixture.h"

#include "Controls.h"
#include "statistic.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

class PCUnits : public StatisticsUnitsShown {
protected:
    QStringList gaugeCells(int row)
    {
        QStringList out;
        for (int c = 6; c <= 7; ++c)
            out << w().PCGrid->Cell(c, row);
        return out;
    }
};

TEST_F(PCUnits, GaugeColumnsFollowTheUnitAndTheFileNamesIt)
{
    TFrmStatistics &s = w();
    units(0);
    s.StatPageControl->setCurrentWidget(s.PCPage);
    TStringGrid *g = s.PCGrid;
    // References and tolerances as typed in µm, and a plate measured in µm.
    g->SetCell(6, 0, QStringLiteral("1143"));
    g->SetCell(6, 1, QStringLiteral("51"));
    g->SetCell(7, 0, QStringLiteral("635"));
    g->SetCell(7, 1, QStringLiteral("51"));
    s.PCRef[6] = 1143, s.PCTol[6] = 51, s.PCRef[7] = 635, s.PCTol[7] = 51;
    g->SetCell(6, 2, QStringLiteral("1143"));
    g->SetCell(7, 2, QStringLiteral("622"));

    units(1); // inch: the page turns into mil
    EXPECT_EQ(gaugeCells(0), QStringList({"45", "25"}));
    EXPECT_EQ(gaugeCells(1), QStringList({"2.008", "2.008"}));
    EXPECT_EQ(gaugeCells(2), QStringList({"45", "24"}));
    EXPECT_DOUBLE_EQ(s.PCRef[6], 45);
    EXPECT_DOUBLE_EQ(s.PCTol[7], 2.008);
    EXPECT_FALSE(s.PCCellIsMarked(6, 2));
    EXPECT_FALSE(s.PCCellIsMarked(7, 2));

    // A reading in mil joins the row beside the converted one.
    auto gaugeShows = [this](double mm) {
        if (FrmMain->RUnits == 1)
            gaugeSim->SetInches(mm / 25.4);
        else
            gaugeSim->SetMillimetres(mm);
    };
    gaugeShows(0);
    s.ZeroMessuhrbtnClick();
    g->SetRowCount(4);
    g->setCurrentCell(3, 6);
    gaugeShows(1.168); // 46 mil
    s.AddMessbtnClick();
    EXPECT_EQ(g->Cell(6, 3), QStringLiteral("46"));
    EXPECT_FALSE(s.PCCellIsMarked(6, 3));
    EXPECT_EQ(s.PCStatGrid->Cell(6, 0).trimmed().toDouble(), 45.5) << s.PCStatGrid->Cell(6, 0).toStdString();

    // Saved in mil, opened in mm: the rows come back in µm.
    const QString file = dir.filePath(QStringLiteral("pc.txt"));
    ASSERT_TRUE(s.SaveStatistics(file));
    QStringList lines;
    ASSERT_TRUE(LoadStatLines(file, lines, nullptr));
    ASSERT_GE(lines.size(), 2);
    // Row 1 of the time-stamp column (14), which holds no tolerance, names the unit.
    EXPECT_EQ(lines[1].split(QLatin1Char('\t')).value(14), QStringLiteral("mil"));
    units(0);
    EXPECT_EQ(gaugeCells(2), QStringList({"1143", "610"}));
    s.LoadStatFile(file);
    EXPECT_EQ(gaugeCells(0), QStringList({"1143", "635"}));
    EXPECT_EQ(gaugeCells(3).value(0), QStringLiteral("1168"));
    EXPECT_DOUBLE_EQ(s.PCRef[6], 1143);
}

} // namespace

namespace {

// A typed reference or tolerance the page cannot read is refused, said so,
// and the value stays; numbers as the operator types them are taken.
TEST_F(PCUnits, ReferencesThatAreNoNumberAreRefused)
{
    TFrmStatistics &s = w();
    s.StatPageControl->setCurrentWidget(s.PCPage);
    {
        const QSignalBlocker quiet(s.EditRefbx); // the password has its own test
        s.EditRefbx->setChecked(true);
    }
    s.PCGrid->SetCell(6, 0, QStringLiteral("1140"));
    s.PCGrid->SetCell(6, 1, QStringLiteral("20"));
    s.PCRef[6] = 1140, s.PCTol[6] = 20;
    const struct {
        const char *typed;
        int row;
        bool taken;
    } cases[] = {
        {"NaN", 0, false}, {"abc", 0, false}, {"0x10", 0, false}, {"inf", 0, false}, {"-1", 1, false},
        {"nan", 1, false}, {"1150", 0, true},  {"12,5", 1, true},  {"0", 1, true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.typed);
        const QString before = s.PCGrid->Cell(6, k.row);
        const double value = (k.row == 0 ? s.PCRef : s.PCTol)[6];
        dialogs.clear();
        dialogs.InputNext(QString::fromLatin1(k.typed));
        s.PCGridFixedCellClick(6, k.row);
        EXPECT_EQ(dialogs.messages().size(), k.taken ? 0u : 1u);
        if (k.taken) {
            EXPECT_DOUBLE_EQ((k.row == 0 ? s.PCRef : s.PCTol)[6], QString::fromLatin1(k.typed).replace(',', '.').toDouble());
        } else {
            EXPECT_EQ(s.PCGrid->Cell(6, k.row), before);
            EXPECT_DOUBLE_EQ((k.row == 0 ? s.PCRef : s.PCTol)[6], value);
        }
    }
}

// A page opened with references that are no number names them: they count
// as no reference until typed again.
TEST_F(PCUnits, AFileWithReferencesThatAreNoNumberNamesThem)
{
    TFrmStatistics &s = w();
    s.StatPageControl->setCurrentWidget(s.PCPage);
    const QString file = dir.filePath(QStringLiteral("bad.txt"));
    QStringList row0, row1;
    for (int c = 0; c < 18; ++c) {
        row0 << (c == 6 ? QStringLiteral("NaN") : c == 7 ? QStringLiteral("0x10") : QString());
        row1 << (c == 7 ? QStringLiteral("-1") : c == 6 ? QStringLiteral("20") : QString());
    }
    ASSERT_TRUE(SaveStatLines(file, {row0.join('\t') + '\t', row1.join('\t') + '\t'}, nullptr));
    dialogs.clear();
    s.LoadStatFile(file);
    EXPECT_EQ(dialogs.messages(),
              std::vector<QString>({"\"" + file +
                                    "\": column 7 reference \"NaN\", column 8 reference \"0x10\", column 8 tolerance "
                                    "\"-1\" are no number and count as no reference (0) until typed again."}));
}

} // namespace
