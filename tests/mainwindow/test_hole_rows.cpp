// The hole table's rows on the simulated device: each row holds one hole,
// the sums are the rows' sums, and a Ctrl click adds a piece only to the
// hole the table shows as the current one (after a capture, a new job
// or a deleted hole it starts a hole of its own); a Ctrl press released
// outside the picture changes nothing. The plate between the holes and a
// hole cut by the border are no holes; Analyse and Settings OK leave the
// page measuring holes where it was.
#include "MouseFixture.h"

#include "Controls.h"
#include "ResultTexts.h"
#include "Runtime.h"
#include "SimScene.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace {

double cellValue(int c, int r) { return ParseValueText(FrmMain->HoleGrid->Cell(c, r)); }

// The sums held and shown are those of the rows (one decimal per row).
void ExpectSumsOfRows()
{
    const int n = FrmMain->HoleCounter;
    double rows[2] = {0, 0};
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < 2; ++c)
            rows[c] += cellValue(c, r);
    for (int c = 0; c < 2; ++c) {
        EXPECT_NEAR(double(FrmMain->HoleSum[c]), rows[c], 0.05 * n + 1e-9) << c;
        EXPECT_NEAR(ParseValueText(FrmMain->HolesumGrid->Cell(c + 1, 0)), rows[c], 0.05 * n + 0.05) << c;
        if (n > 0) {
            EXPECT_NEAR(ParseValueText(FrmMain->HolesumGrid->Cell(c + 1, 1)), rows[c] / n, 0.1) << c;
        }
    }
    EXPECT_EQ(FrmMain->HoleCount->text(), QStringLiteral("%1/%2").arg(n).arg(FrmMain->HoleGrid->RowCount()));
}

// On the simulated device: a plate of equal holes, captured on the Hole page.
class HoleRowsOnDevice : public DeviceMouseFixture {
protected:
    std::vector<QPoint> holes; // whole holes away from the border and each other
    double single = 0;         // the area of one hole as the capture entered it

    void SetUp() override
    {
        DeviceMouseFixture::SetUp();
        SimSceneParams s;
        s.kind = SimSceneKind::Holes;
        s.dotArea = 0.3;
        s.period = 160;
        s.angleDeg = 0;
        ASSERT_NO_FATAL_FAILURE(preview(FrmMain->Holepage, s, -1));
        FrmMain->ClearHoleGrid(30);
        ASSERT_NO_FATAL_FAILURE(capture());
        ASSERT_EQ(FrmMain->HoleCounter, 1);
        ASSERT_NE(BiggestDot, nullptr);
        const int biggest = BiggestDot->fsize;
        const TPoint first = BiggestDot->swp;
        single = cellValue(1, 0);
        for (PDot d = AllDots; d && holes.size() < 4; d = d->next) {
            if (std::abs(d->fsize - biggest) >= 0.1 * biggest || d->swp.X < 120 || d->swp.X > 1160 ||
                d->swp.Y < 120 || d->swp.Y > 900 || (LabelMap[d->swp.X][d->swp.Y] & LabelIDMask) != d->ID)
                continue;
            bool apart = std::abs(d->swp.X - first.X) > 150 || std::abs(d->swp.Y - first.Y) > 150;
            for (const QPoint &h : holes)
                apart = apart && (std::abs(d->swp.X - h.x()) > 150 || std::abs(d->swp.Y - h.y()) > 150);
            if (apart)
                holes.emplace_back(d->swp.X, d->swp.Y);
        }
        ASSERT_EQ(holes.size(), 4u);
    }
    // The row holds one hole of the plate, not two.
    void expectOneHole(int r) { EXPECT_NEAR(cellValue(1, r), single, 0.05 * single) << r; }
};

TEST_F(HoleRowsOnDevice, CtrlClickAfterACaptureKeepsTheCapturedHole)
{
    const QString captured = FrmMain->HoleGrid->Cell(1, 0);
    click(FrmMain->ImgHole, holes[0], Qt::ControlModifier);
    ASSERT_EQ(FrmMain->HoleCounter, 2);
    EXPECT_EQ(FrmMain->HoleGrid->Cell(1, 0), captured);
    expectOneHole(1);
    ExpectSumsOfRows();
    // Now the clicked hole is the current one: a further Ctrl click adds to its row.
    click(FrmMain->ImgHole, holes[1], Qt::ControlModifier);
    EXPECT_EQ(FrmMain->HoleCounter, 2);
    EXPECT_NEAR(cellValue(1, 1), 2 * single, 0.1 * single);
    ExpectSumsOfRows();
}

TEST_F(HoleRowsOnDevice, CtrlClickAfterADeletedHoleOrANewJobStartsAHole)
{
    click(FrmMain->ImgHole, holes[0]);
    click(FrmMain->ImgHole, holes[1]);
    ASSERT_EQ(FrmMain->HoleCounter, 3);
    // The current hole's row goes: a Ctrl click names no hole any more.
    FrmMain->DelLastHole->click();
    ASSERT_EQ(FrmMain->HoleCounter, 2);
    click(FrmMain->ImgHole, holes[2], Qt::ControlModifier);
    ASSERT_EQ(FrmMain->HoleCounter, 3);
    expectOneHole(1);
    expectOneHole(2);
    ExpectSumsOfRows();

    // A new job: the hole clicked before it is no part of the first row.
    FrmMain->ClearHoleGrid(30);
    click(FrmMain->ImgHole, holes[3], Qt::ControlModifier);
    ASSERT_EQ(FrmMain->HoleCounter, 1);
    expectOneHole(0);
    ExpectSumsOfRows();
}

// On a full table a plain click enters no hole; a Ctrl click after it has
// no hole in the table to go on with: the last row stays as it was.
TEST_F(HoleRowsOnDevice, AfterAClickOnAFullTableACtrlClickRewritesNoRow)
{
    FrmMain->ClearHoleGrid(2);
    click(FrmMain->ImgHole, holes[0]);
    click(FrmMain->ImgHole, holes[1]);
    ASSERT_EQ(FrmMain->HoleCounter, 2);
    const QStringList rows[2] = {FrmMain->HoleGrid->Rows(0), FrmMain->HoleGrid->Rows(1)};
    click(FrmMain->ImgHole, holes[2]);
    click(FrmMain->ImgHole, holes[3], Qt::ControlModifier);
    EXPECT_EQ(FrmMain->HoleCounter, 2);
    EXPECT_EQ(FrmMain->HoleGrid->Rows(0), rows[0]);
    EXPECT_EQ(FrmMain->HoleGrid->Rows(1), rows[1]);
    ExpectSumsOfRows();
}

// A capture of a plate without a hole enters no row.
TEST_F(HoleRowsOnDevice, ACaptureWithoutAHoleEntersNoRow)
{
    SimSceneParams s;
    s.kind = SimSceneKind::Holes;
    s.dotArea = 0;
    s.period = 160;
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->Holepage, s, -1));
    const QStringList row = FrmMain->HoleGrid->Rows(0);
    ASSERT_NO_FATAL_FAILURE(capture());
    EXPECT_EQ(FrmMain->HoleCounter, 1);
    EXPECT_EQ(FrmMain->HoleGrid->Rows(0), row);
    EXPECT_EQ(FrmMain->HoleGrid->Cell(0, 1), QString());
    ExpectSumsOfRows();
}

TEST_F(HoleRowsOnDevice, CtrlPressReleasedOutsideThePictureKeepsTheTable)
{
    click(FrmMain->ImgHole, holes[0]);
    ASSERT_EQ(FrmMain->HoleCounter, 2);
    const QString row = FrmMain->HoleGrid->Cell(1, 1);
    press(FrmMain->ImgHole, Qt::LeftButton, holes[1], Qt::ControlModifier);
    release(FrmMain->ImgHole, Qt::LeftButton, QPoint(-20, -20), Qt::ControlModifier);
    EXPECT_EQ(FrmMain->HoleCounter, 2);
    EXPECT_EQ(FrmMain->HoleGrid->Cell(1, 1), row);
    ExpectSumsOfRows();
}

// A click on the plate between the holes, or on a hole the picture's
// border cuts, enters no row: the operator is told, the table, its sums and
// the picture stay as they were.
TEST_F(HoleRowsOnDevice, ThePlateBetweenHolesAndAHoleAtTheBorderAreNoHoles)
{
    click(FrmMain->ImgHole, holes[0]);
    ASSERT_EQ(FrmMain->HoleCounter, 2);
    // A hole the border cuts: one whose region reaches the picture's edge.
    QPoint cut(-1, -1);
    for (PDot d = AllDots; d && cut.x() < 0; d = d->next)
        if (d->border && d->fsize > 0 && d->fsize < 2 * BiggestDot->fsize &&
            (LabelMap[d->swp.X][d->swp.Y] & LabelIDMask) == d->ID)
            cut = QPoint(d->swp.X, d->swp.Y);
    ASSERT_GE(cut.x(), 0) << "the scene has holes at its border";
    const QPoint between = holes[1] + QPoint(80, 80); // amid four holes of the 160-pixel grid
    const QStringList rows[2] = {FrmMain->HoleGrid->Rows(0), FrmMain->HoleGrid->Rows(1)};
    const QImage picture = FrmMain->ImgHolePicture.Image().copy();
    struct Case {
        const char *what;
        QPoint at;
        Qt::KeyboardModifiers keys;
        const char *says;
    } cases[] = {
        {"the plate between holes", between, Qt::NoModifier, "far larger than a hole"},
        {"the plate, Ctrl", between, Qt::ControlModifier, "far larger than a hole"},
        {"a hole at the border", cut, Qt::NoModifier, "touches the picture's border"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        click(FrmMain->ImgHole, c.at, c.keys);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.messages()[0].contains(QLatin1String(c.says))) << dialogs.messages()[0].toStdString();
        EXPECT_EQ(FrmMain->HoleCounter, 2);
        EXPECT_EQ(FrmMain->HoleGrid->Rows(0), rows[0]);
        EXPECT_EQ(FrmMain->HoleGrid->Rows(1), rows[1]);
        EXPECT_EQ(FrmMain->HoleGrid->Cell(0, 2), QString());
        ExpectSumsOfRows();
        EXPECT_EQ(FrmMain->ImgHolePicture.Image().pixelColor(between.x(), between.y()),
                  picture.pixelColor(between.x(), between.y()))
            << "the plate is not painted as a hole";
    }
    // A hole is still taken after them.
    dialogs.clear();
    click(FrmMain->ImgHole, holes[2]);
    EXPECT_EQ(FrmMain->HoleCounter, 3);
    expectOneHole(2);
    EXPECT_TRUE(dialogs.messages().empty());
}

// Analyse after the capture analyses the picture again: the page goes on
// measuring holes clicked.
TEST_F(HoleRowsOnDevice, AfterAnalyseClicksStillMeasureHoles)
{
    FrmMain->AnalysebtnClick(nullptr);
    const int before = FrmMain->HoleCounter;
    click(FrmMain->ImgHole, holes[0]);
    ASSERT_EQ(FrmMain->HoleCounter, before + 1);
    expectOneHole(before);
    click(FrmMain->ImgHole, holes[1], Qt::ControlModifier);
    EXPECT_EQ(FrmMain->HoleCounter, before + 1);
    EXPECT_NEAR(cellValue(1, before), 2 * single, 0.1 * single);
    ExpectSumsOfRows();
}

// Settings OK on the Hole page leaves the picture where it was scrolled to
// and the hole clicked highlighted; clicks go on measuring.
TEST_F(HoleRowsOnDevice, SettingsOkKeepsThePictureAndItsHighlight)
{
    click(FrmMain->ImgHole, holes[0]);
    ASSERT_EQ(FrmMain->HoleCounter, 2);
    QScrollArea *box = FrmMain->HoleScrollBox;
    box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->maximum() / 2);
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum() / 2);
    const QPoint scrolled(box->horizontalScrollBar()->value(), box->verticalScrollBar()->value());
    const QColor highlight = FrmMain->ImgHolePicture.Image().pixelColor(holes[0].x(), holes[0].y());
    const QColor plain = FrmMain->iBild.Image().pixelColor(holes[0].x(), holes[0].y());
    ASSERT_NE(highlight, plain) << "the hole clicked is highlighted";
    QTimer::singleShot(0, FrmSettings, [] { FrmSettings->okbtn->click(); });
    FrmMain->Settings1Click();
    EXPECT_EQ(QPoint(box->horizontalScrollBar()->value(), box->verticalScrollBar()->value()), scrolled);
    EXPECT_EQ(FrmMain->ImgHolePicture.Image().pixelColor(holes[0].x(), holes[0].y()), highlight);
    click(FrmMain->ImgHole, holes[1]);
    EXPECT_EQ(FrmMain->HoleCounter, 3);
    expectOneHole(2);
}

} // namespace
