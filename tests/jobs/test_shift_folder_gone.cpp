// The shift's folder removed or renamed during the shift: a save makes it
// again and keeps every row, and a save that still fails is told once for
// the same rows, not at a row's end and again at the next plate.
#include "../mainwindow/MainWindowFixture.h"

#include "JobStat.h"
#include "MatRefFrm.h"
#include "Settings.h"

#include "Controls.h"
#include "Paths.h"
#include "TextFiles.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

class ShiftFolderGone : public SimCameraFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startOnSimCamera(sim);
        FrmSettings->XMLHotFolderOutput->setText(dir.path() + QStringLiteral("/hot"));
        FrmSettings->StatPathEdit->setText(stat());
        FrmSettings->emptyop->SetItemIndex(1);
        FrmSettings->JRNumber->SetValue(1); // DOT1 in column 4, the identifier in 5
        FrmSettings->JR3DNum->SetValue(0);
        FrmSettings->THNumber->SetValue(0);
        TMaterialTable &t = *FrmMatRef->MatTable;
        t.Append();
        t.FieldByName("Name").SetAsString(QStringLiteral("Flexo"));
        t.FieldByName("QRCodeID").SetAsString(QStringLiteral("A17"));
        t.FieldByName("PTIndex").SetAsInteger(1);
        t.FieldByName("PD1").SetAsFloat(50); // the rows are within tolerance: no condition asked
        t.FieldByName("PD1Tol").SetAsFloat(2);
        t.Post();
        js().show();
        dialogs.InputNext(QStringLiteral("day"));
        js().SaveCloseNewbtn->click();
        js().Operatorbox->setEditText(QStringLiteral("Anna"));
        const int i = js().Referencebx->findText(QStringLiteral("Flexo"));
        ASSERT_GE(i, 0);
        js().Referencebx->setCurrentIndex(i);
        js().ReferencebxChange();
        ASSERT_EQ(js().fname, stat() + QStringLiteral("/day.txt"));
        dialogs.clear();
    }
    TJobStatFrm &js() { return *JobStatFrm; }
    QString stat() const { return dir.path() + QStringLiteral("/stat"); }
    // One plate: a new row, its dot area, and its identifier at the row's end.
    void measure(const QString &id)
    {
        js().NewPlatebtn->click();
        FrmMain->DotAreaResult->setText(QStringLiteral("50.00%"));
        FrmMain->LcmResult->setText(QStringLiteral("60.0"));
        dialogs.InputNext(id);
        js().AddMessbtn->click();
        ASSERT_EQ(js().ValGrid->Cell(5, js().ValGrid->RowCount() - 1), id);
    }
    int failuresShown()
    {
        const std::vector<QString> m = dialogs.messages();
        return int(std::count_if(m.begin(), m.end(),
                                 [](const QString &t) { return t.contains(QStringLiteral("cannot be written")); }));
    }
    QString shiftText()
    {
        QStringList lines;
        EXPECT_TRUE(plat::ReadTextLines(js().fname, lines)) << js().fname.toStdString();
        return lines.join(QLatin1Char('\n'));
    }
};

TEST_F(ShiftFolderGone, ASaveMakesTheFolderAgainWithEveryRow)
{
    measure(QStringLiteral("PL-1"));
    ASSERT_TRUE(QDir(stat()).removeRecursively());
    measure(QStringLiteral("PL-2"));
    EXPECT_EQ(failuresShown(), 0);
    EXPECT_TRUE(shiftText().contains(QStringLiteral("\tPL-1\t"))) << "the rows from before the folder went";
    EXPECT_TRUE(shiftText().contains(QStringLiteral("\tPL-2\t")));

    // Renamed away, then Save.
    ASSERT_TRUE(QDir().rename(stat(), dir.path() + QStringLiteral("/stat-old")));
    js().SaveContinuebtn->click();
    EXPECT_EQ(failuresShown(), 0);
    EXPECT_TRUE(shiftText().contains(QStringLiteral("\tPL-2\t")));
    EXPECT_EQ(js().fname, stat() + QStringLiteral("/day.txt")) << "the shift stays the same file";
}

TEST_F(ShiftFolderGone, AFolderThatCannotBeMadeIsToldOncePerRow)
{
    measure(QStringLiteral("PL-1"));
    ASSERT_TRUE(QDir(stat()).removeRecursively());
    QFile blocker(stat()); // a file where the folder was: no folder can be made
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    measure(QStringLiteral("PL-2"));
    dialogs.clear();
    // A row measured: its end saves, and the next plate saves the same rows again.
    measure(QStringLiteral("PL-3"));
    js().NewPlatebtn->click();
    EXPECT_EQ(failuresShown(), 1) << "one box for the row";
    const std::vector<QString> m = dialogs.messages();
    ASSERT_FALSE(m.empty());
    EXPECT_TRUE(m[0].contains(js().fname)) << m[0].toStdString();

    dialogs.clear();
    js().SaveContinuebtn->click();
    EXPECT_EQ(failuresShown(), 1) << "a save asked for tells it again";

    // The way out: the place is free again, and Save keeps every row.
    ASSERT_TRUE(QFile::remove(stat()));
    dialogs.clear();
    js().SaveContinuebtn->click();
    EXPECT_EQ(failuresShown(), 0);
    EXPECT_TRUE(shiftText().contains(QStringLiteral("\tPL-1\t")));
    EXPECT_TRUE(shiftText().contains(QStringLiteral("\tPL-3\t")));
}

} // namespace
