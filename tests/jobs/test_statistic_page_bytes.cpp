// A production-control page whose file already holds the bytes a statistics
// file opens with begins no further row: Add says why and changes nothing,
// so every page the window saves opens again. No other path that grows the
// page carries it past that bound either.
#include "StatisticsWindowFixture.h"

#include "Controls.h"
#include "IniLayout.h"
#include "statistic.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

// What the operator is told when the page's file is at its bytes.
const QString kBytesFull = QStringLiteral("This page's file is near the 16 MiB a statistics file takes: save it, then "
                                          "clear it or start a new file before adding more.");

using StatPageBytes = StatisticsWindowShown;

TEST_F(StatPageBytes, AProductionControlPageAtItsBytesBeginsNoRow)
{
    TFrmStatistics &s = *FrmStatistics;
    s.StatPageControl->setCurrentWidget(s.PCPage);
    FrmMain->DotAreaResult->setText(QStringLiteral("50.00%"));
    FrmMain->LcmResult->setText(QStringLiteral("60.0"));
    // Rows with long typed notes: a little under the bound, then a little over.
    const QString note(15000, QLatin1Char('n'));
    for (const int rows : {1000, 1130}) {
        SCOPED_TRACE(rows);
        TStatTable t(s.PCGrid->ColCount(), rows);
        t.SetCell(0, 0, QStringLiteral("50.0%"));
        for (int r = 2; r < rows; ++r) {
            t.SetCell(0, r, QStringLiteral("50.10%"));
            t.SetCell(17, r, note);
        }
        SetGridTable(s.PCGrid, t);
        s.PCGrid->setCurrentCell(rows - 1, 17); // the last row's end: Add begins the next
        dialogs.clear();
        s.AddMessbtnClick();
        if (rows == 1000) {
            EXPECT_EQ(s.PCGrid->RowCount(), rows + 1) << "within the bound a row begins";
            EXPECT_TRUE(dialogs.messages().empty());
            continue;
        }
        EXPECT_EQ(s.PCGrid->RowCount(), rows);
        EXPECT_TRUE(GridTable(s.PCGrid).Rows == t.Rows) << "no cell changed";
        EXPECT_EQ(dialogs.messages(), std::vector<QString>({kBytesFull}));
    }
}

// The page's file `slack` bytes short of the bound, its last row begun
// (a dot area in column 0) and measured on at column 1.
class StatPageBytesPaths : public StatisticsWindowShown {
protected:
    QString file;
    int last = 0;

    void nearBound(int slack)
    {
        TFrmStatistics &s = *FrmStatistics;
        s.StatPageControl->setCurrentWidget(s.PCPage);
        file = dir.filePath(QStringLiteral("shift.txt"));
        const int rows = (StatFileBound.MaxBytes - 65536) / 15020;
        last = rows + 2;
        TStatTable t(s.PCGrid->ColCount(), last + 1);
        t.SetCell(0, 0, QStringLiteral("50.0%"));
        t.SetCell(1, 0, QStringLiteral("50.0%"));
        for (int r = 2; r <= last; ++r)
            t.SetCell(0, r, QStringLiteral("50.10%"));
        for (int r = 2; r < last; ++r)
            t.SetCell(17, r, QString(15000, QLatin1Char('n')));
        SetGridTable(s.PCGrid, t);
        ASSERT_TRUE(s.SaveStatistics(file));
        const qint64 pad = StatFileBound.MaxBytes - slack - QFileInfo(file).size();
        t.SetCell(17, 2, t.Cell(17, 2) + QString(int(pad), QLatin1Char('p')));
        SetGridTable(s.PCGrid, t);
        ASSERT_TRUE(s.SaveStatistics(file));
        ASSERT_EQ(QFileInfo(file).size(), StatFileBound.MaxBytes - slack);
        s.PCGrid->setCurrentCell(last, 1);
        dialogs.clear();
    }
};

// Each path adds six bytes: with five to spare it is refused, said so, and
// the page, its references and the settings file stay as they were; with six
// it is taken, and the page still saves.
TEST_F(StatPageBytesPaths, NoPathThatGrowsThePageCarriesItPastTheBound)
{
    TFrmStatistics &s = *FrmStatistics;
    FrmMain->DotAreaResult->setText(QStringLiteral("50.00%"));
    FrmMain->LcmResult->setText(QStringLiteral("60.0"));
    {
        const QSignalBlocker quiet(s.EditRefbx); // the password has its own test
        s.EditRefbx->setChecked(true);
    }
    enum Path { AddValue, TypedNote, TypedReference, TypedCaption };
    for (const Path path : {AddValue, TypedNote, TypedReference, TypedCaption}) {
        for (const int slack : {5, 6}) {
            SCOPED_TRACE(testing::Message() << "path " << path << ", slack " << slack);
            nearBound(slack);
            const TStatTable before = GridTable(s.PCGrid);
            const double ref = s.PCRef[6];
            const QString keyRef = ini::STATISTIC::PATCHPC(7).Read(dir.iniPath()),
                          keyCaption = ini::STATISTIC::COL(2).Read(dir.iniPath());
            int col = 1, row = last;
            switch (path) {
            case AddValue:
                s.AddMessbtnClick();
                break;
            case TypedNote:
                s.PCGrid->setCurrentCell(last, 17);
                ASSERT_TRUE(s.PCEdit->isVisible());
                s.PCEdit->setText(QStringLiteral("abcdef"));
                s.PCEditEnter();
                col = 17;
                break;
            case TypedReference:
                dialogs.InputNext(QStringLiteral("123456"));
                s.PCGridFixedCellClick(6, 0);
                col = 6, row = 0;
                break;
            case TypedCaption:
                dialogs.InputNext(QStringLiteral("abcdef"));
                s.PCGridFixedCellClick(16, 0);
                col = 16, row = 0;
                break;
            }
            const QString shown = s.PCGrid->Cell(col, row);
            if (slack == 6) {
                EXPECT_TRUE(dialogs.messages().empty());
                EXPECT_EQ(shown, path == AddValue ? QStringLiteral("50.00%")
                                 : path == TypedReference ? QStringLiteral("123456")
                                                          : QStringLiteral("abcdef"));
            } else {
                EXPECT_EQ(dialogs.messages(), std::vector<QString>({kBytesFull}));
                EXPECT_TRUE(GridTable(s.PCGrid).Rows == before.Rows) << "no cell changed";
                EXPECT_EQ(s.PCGrid->Row(), last);
                EXPECT_DOUBLE_EQ(s.PCRef[6], ref);
                EXPECT_EQ(ini::STATISTIC::PATCHPC(7).Read(dir.iniPath()), keyRef);
                EXPECT_EQ(ini::STATISTIC::COL(2).Read(dir.iniPath()), keyCaption);
                if (path == AddValue) {
                    EXPECT_EQ(s.PCGrid->Col(), 1) << "the column is measured again";
                    EXPECT_TRUE(s.AddMessbtn->isEnabled());
                }
                if (path == TypedNote) {
                    // The typed text waits in its editor, to be shortened.
                    EXPECT_TRUE(s.PCEdit->isVisible());
                    EXPECT_EQ(s.PCEdit->text(), QStringLiteral("abcdef"));
                }
            }
            dialogs.clear();
            EXPECT_TRUE(s.SaveStatistics(file)) << "the page still saves";
            EXPECT_TRUE(dialogs.messages().empty());
        }
    }
}

// The series page alike: a value added to a row begun and a typed free text
// that would carry its file past the bound are refused, the text waiting in
// its editor; with the bytes to spare they are taken.
TEST_F(StatPageBytesPaths, NorOnTheSeriesPage)
{
    TFrmStatistics &s = *FrmStatistics;
    FrmMain->DotAreaResult->setText(QStringLiteral("50.00%"));
    s.StatPageControl->setCurrentWidget(s.SeriesPage);
    TStringGrid *g = s.SeriesGrid;
    const int rows = (StatFileBound.MaxBytes - 65536) / 15020;
    const int end = rows + 1; // the row begun
    for (const bool typed : {false, true}) {
        for (const int slack : {5, 6}) {
            SCOPED_TRACE(testing::Message() << (typed ? "typed text" : "Add") << ", slack " << slack);
            TStatTable t(g->ColCount(), end + 1);
            t.SetCell(0, 0, QStringLiteral("50.0%"));
            t.SetCell(1, 0, QStringLiteral("40.0%"));
            for (int r = 1; r <= end; ++r)
                t.SetCell(0, r, QStringLiteral("50.10%"));
            for (int r = 1; r < end; ++r)
                t.SetCell(6, r, QString(15000, QLatin1Char('n')));
            SetGridTable(g, t);
            file = dir.filePath(QStringLiteral("series.txt"));
            ASSERT_TRUE(s.SaveStatistics(file));
            t.SetCell(6, 1, t.Cell(6, 1) + QString(int(StatFileBound.MaxBytes - slack - QFileInfo(file).size()), 'p'));
            SetGridTable(g, t);
            ASSERT_TRUE(s.SaveStatistics(file));
            ASSERT_EQ(QFileInfo(file).size(), StatFileBound.MaxBytes - slack);
            g->setCurrentCell(end, 0);
            g->setCurrentCell(end, typed ? 6 : 1); // a free text opens its editor
            dialogs.clear();
            int col = 1;
            if (typed) {
                ASSERT_TRUE(s.SeriesEdit->isVisible());
                s.SeriesEdit->setText(QStringLiteral("abcdef"));
                s.SeriesEditEnter();
                col = 6;
            } else {
                s.AddMessbtnClick();
            }
            if (slack == 6) {
                EXPECT_TRUE(dialogs.messages().empty());
                EXPECT_EQ(g->Cell(col, end), typed ? QStringLiteral("abcdef") : QStringLiteral("50.00%"));
            } else {
                EXPECT_EQ(dialogs.messages(), std::vector<QString>({kBytesFull}));
                EXPECT_TRUE(GridTable(g).Rows == t.Rows) << "no cell changed";
                if (typed) {
                    EXPECT_TRUE(s.SeriesEdit->isVisible());
                    EXPECT_EQ(s.SeriesEdit->text(), QStringLiteral("abcdef"));
                }
            }
            dialogs.clear();
            EXPECT_TRUE(s.SaveStatistics(file)) << "the page still saves";
            EXPECT_TRUE(dialogs.messages().empty());
        }
    }
}

} // namespace
