// The shift log and the shift file agree on how many rows a shift holds: the
// log begins no plate beyond what the file takes, so every shift it saves
// opens again.
#include "../mainwindow/MainWindowFixture.h"

#include "Controls.h"
#include "JobStat.h"
#include "JobStatLogic.h"

#include <QFile>
#include <QPushButton>

namespace {

class ShiftBounds : public SimCameraFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startOnSimCamera(sim);
        FrmSettings->StatPathEdit->setText(dir.path() + QStringLiteral("/stat"));
        FrmSettings->JRNumber->SetValue(1);
        FrmSettings->JR3DNum->SetValue(0);
        FrmSettings->THNumber->SetValue(0);
    }
};

TEST_F(ShiftBounds, AFullShiftBeginsNoFurtherPlateAndOpensAgain)
{
    TJobStatFrm &js = *JobStatFrm;
    TStringGrid &grid = *js.ValGrid;
    js.show();
    dialogs.InputNext(QStringLiteral("full"));
    js.SaveCloseNewbtn->click();
    ASSERT_TRUE(js.fname.endsWith(QStringLiteral("/stat/full.txt")));
    grid.SetRowCount(jobstat::MaxShiftRows);
    for (int r = 0; r < grid.RowCount(); ++r)
        grid.Cells(0, r) = QStringLiteral("03.02.2025 08:05:%1").arg(r % 60, 2, 10, QLatin1Char('0'));
    dialogs.clear();
    js.NewPlatebtnClick();
    EXPECT_EQ(grid.RowCount(), jobstat::MaxShiftRows);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(js.fname)) << dialogs.messages()[0].toStdString();
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("Save + Close + New")));

    // Saved as it is, the shift opens again whole (a copy of it is opened:
    // opening keeps the shift that is open, here cut to one row, first).
    js.SaveContinuebtn->click();
    const QString file = dir.path() + QStringLiteral("/stat/again.txt");
    ASSERT_TRUE(QFile::copy(js.fname, file));
    grid.SetRowCount(1);
    dialogs.clear();
    dialogs.FileNext(file);
    js.Openfilebtn->click();
    EXPECT_EQ(dialogs.messages(), std::vector<QString>());
    EXPECT_EQ(js.fname, file);
    ASSERT_EQ(grid.RowCount(), jobstat::MaxShiftRows);
    EXPECT_EQ(grid.Cell(0, jobstat::MaxShiftRows - 1), QStringLiteral("03.02.2025 08:05:59"));

    // With its last row still empty the shift begins that plate there.
    grid.Cells(0, jobstat::MaxShiftRows - 1) = QString();
    dialogs.clear();
    js.NewPlatebtnClick();
    EXPECT_EQ(grid.RowCount(), jobstat::MaxShiftRows);
    EXPECT_EQ(grid.Row(), jobstat::MaxShiftRows - 1);
    for (const QString &m : dialogs.messages())
        EXPECT_FALSE(m.contains(QStringLiteral("the most a shift file takes"))) << m.toStdString();
}

} // namespace
