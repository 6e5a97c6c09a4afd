// The production-control page says which unit its gauge columns hold: the
// thickness and relief captions name it and follow a units change. The
// references the settings file keeps for the next start are in that unit
// too, whichever file the page came from, and are checked when read.
#include "StatisticsWindowFixture.h"

#include "Controls.h"
#include "IniLayout.h"
#include "statistic.h"

#include <QLabel>
#include <QTabWidget>

namespace {

class PCUnitCaptions : public StatisticsUnitsShown {
protected:
    QString key(int col, bool tolerance)
    {
        return (tolerance ? ini::STATISTIC::PATCHPCTOL(col + 1) : ini::STATISTIC::PATCHPC(col + 1)).Read(dir.iniPath());
    }
};

// Every units choice, and back: the four pairs' captions keep their texts
// and name the unit their columns hold.
TEST_F(PCUnitCaptions, ThicknessAndReliefCaptionsNameThePagesUnit)
{
    TFrmStatistics &s = w();
    const struct {
        int units;
        const char *unit;
    } rows[] = {{0, "\u00B5m"}, {1, "mil"}, {2, "\u00B5m"}, {1, "mil"}, {0, "\u00B5m"}};
    for (const auto &k : rows) {
        SCOPED_TRACE(k.units);
        units(k.units);
        const QString unit = QString::fromUtf8(k.unit);
        for (QLabel *l : {s.TH1Label, s.TH2Label, s.TH3Label, s.TH4Label})
            EXPECT_EQ(l->text(), QStringLiteral("Thickness ") + unit) << l->objectName().toStdString();
        for (QLabel *l : {s.R1Label, s.R2Label, s.R3Label, s.R4label})
            EXPECT_EQ(l->text(), QStringLiteral("Relief ") + unit) << l->objectName().toStdString();
    }
}

// A page opened from its file: a units change turns the settings file's
// references (the next start's) from their own values, not the page's.
TEST_F(PCUnitCaptions, TheSettingsReferencesFollowTheUnitWhateverThePageCameFrom)
{
    TFrmStatistics &s = w();
    units(0);
    s.StatPageControl->setCurrentWidget(s.PCPage);
    setIni("STATISTIC", "PATCHPC7", QStringLiteral("1143"));
    setIni("STATISTIC", "PATCHPCTOL7", QStringLiteral("51"));
    setIni("STATISTIC", "PATCHPC8", QStringLiteral("635"));
    // The page's own file, with other references.
    const QString file = dir.filePath(QStringLiteral("shift.txt"));
    QStringList row0, row1;
    for (int c = 0; c < 18; ++c) {
        row0 << (c == 6 ? QStringLiteral("1270") : QString());
        row1 << (c == 6 ? QStringLiteral("25") : QString());
    }
    ASSERT_TRUE(SaveStatLines(file, {row0.join('\t') + '\t', row1.join('\t') + '\t'}, nullptr));
    s.LoadStatFile(file);
    ASSERT_EQ(s.PCGridFname, file);

    units(1);
    EXPECT_EQ(s.PCGrid->Cell(6, 0), QStringLiteral("50"));
    EXPECT_EQ(key(6, false), QStringLiteral("45"));
    EXPECT_EQ(key(6, true), QStringLiteral("2.008"));
    EXPECT_EQ(key(7, false), QStringLiteral("25"));
    EXPECT_EQ(key(7, true), QString());
}

} // namespace

namespace {

// References in the settings file that are no number are named at start,
// as those of an opened file are.
class PCSettingsReferences : public MainWindowFixture {};

TEST_F(PCSettingsReferences, ThoseThatAreNoNumberAreNamedWhenRead)
{
    setIni("STATISTIC", "LASTFILEPC", QString());
    setIni("STATISTIC", "PATCHPC7", QStringLiteral("NaN"));
    setIni("STATISTIC", "PATCHPCTOL7", QStringLiteral("20"));
    setIni("STATISTIC", "PATCHPC8", QStringLiteral("635"));
    setIni("STATISTIC", "PATCHPCTOL8", QStringLiteral("-1"));
    setIni("STATISTIC", "PATCHPC1", QStringLiteral("abc"));
    start();
    const QString expected = QStringLiteral("\"") + dir.iniPath() +
                             QStringLiteral("\" [STATISTIC]: column 1 reference \"abc\", column 7 reference \"NaN\", "
                                            "column 8 tolerance \"-1\" are no number and count as no reference (0) "
                                            "until typed again.");
    int told = 0;
    for (const auto &d : dialogs.shown())
        told += d.text == expected;
    EXPECT_EQ(told, 1);
    EXPECT_EQ(FrmStatistics->PCGrid->Cell(6, 0), QStringLiteral("NaN")) << "nothing is dropped";
    EXPECT_DOUBLE_EQ(FrmStatistics->PCRef[7], 635);
}

} // namespace
