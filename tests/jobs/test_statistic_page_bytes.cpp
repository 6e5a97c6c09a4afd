// A production-control page whose file already holds the bytes a statistics
// file opens with begins no further row: Add says why and changes nothing,
// so every page the window saves opens again.
#include "StatisticsWindowFixture.h"

#include "Controls.h"
#include "statistic.h"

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

} // namespace
