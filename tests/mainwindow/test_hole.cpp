// The hole table: holes entered by clicks on the Hole page (new hole, a piece
// added by Ctrl), a new job's planned count, deleting the last hole, and the
// XLS export of the table.
#include "MouseFixture.h"

#include "CaptureTags.h"
#include "Controls.h"
#include "ImageBuilders.h"
#include "FileSizeLimit.h"
#include "ResultTexts.h"
#include "SampleStage.h"
#include "Runtime.h"
#include "SimScene.h"
#include "XlsRead.h"
#include "mymath.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

class HoleTable : public MouseFixture {
protected:
    void SetUp() override
    {
        MouseFixture::SetUp();
        switchTo(FrmMain->Holepage);
        FrmMain->ClearHoleGrid(30);
        CurPixelPerInch = 2540;
    }
    // A hole of the given pixels entered as the window enters one.
    void enter(int pixels)
    {
        FrmMain->HoleDot = TDot{};
        FrmMain->HoleDot.fsize = pixels;
        BiggestDot = &FrmMain->HoleDot;
        FrmMain->SetHoleValues();
        BiggestDot = nullptr;
    }
    QString cell(int c, int r) const { return FrmMain->HoleGrid->Cell(c, r); }
    QString sum(int c, int r) const { return FrmMain->HolesumGrid->Cell(c, r); }
    // The count, SUM and AVG shown are those of the rows alone (one decimal
    // each, as the rows), and no row past the count holds a hole.
    void expectTableOfRows() const
    {
        const int n = FrmMain->HoleCounter;
        const int rows = FrmMain->HoleGrid->RowCount();
        long double total[2] = {0, 0};
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 2; ++c) {
                if (r < n)
                    total[c] += ParseValueText(cell(c, r));
                else
                    EXPECT_EQ(cell(c, r), QString()) << r;
            }
        EXPECT_EQ(FrmMain->HoleCount->text(), QStringLiteral("%1/%2").arg(n).arg(rows));
        const int width[2] = {5, 6};
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(sum(c + 1, 0), n ? plat::FormatFixed(total[c], width[c], 1) : QString()) << c;
            EXPECT_EQ(sum(c + 1, 1), n ? plat::FormatFixed(total[c] / n, width[c], 1) : QString()) << c;
        }
    }
    // A stored picture of the Hole page: a bright hole of the given radius
    // (none for 0) on a dark plate, tagged at 2540 pixels per inch.
    QString picture(const char *name, int radius)
    {
        TBitmap b = testsupport::MakeUniform(1280, 1024, TColor(0x202020));
        if (radius > 0)
            testsupport::DrawDisc(b, 640, 512, radius, clWhite);
        CaptureTags::SetPPI(b, 2540, 11, 32, 0, 25, 100, 30, 0, transmission, 0);
        const QString file = dir.filePath(QString::fromLatin1(name));
        b.SaveToFile(file);
        return file;
    }
    void load(const QString &file)
    {
        dialogs.FileNext(file);
        FrmMain->LoadBitmap1->trigger();
    }
};

TEST_F(HoleTable, NewJobAsksForThePlannedHoles)
{
    struct Case {
        const char *answer; // nullptr: Cancel
        int rows;
    };
    const Case cases[] = {{"31", 30}, {"0", 30}, {"5", 5}, {"abc", 30}, {"12", 12}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.answer);
        enter(1000);
        dialogs.InputNext(QString::fromLatin1(k.answer));
        FrmMain->ClearHoleTable->click();
        ASSERT_FALSE(dialogs.shown().empty());
        EXPECT_EQ(dialogs.shown().back().caption, "NEW JOB");
        EXPECT_EQ(dialogs.shown().back().text, "Number of holes to measure: ");
        EXPECT_EQ(FrmMain->HoleGrid->RowCount(), k.rows);
        EXPECT_EQ(FrmMain->HoleCount->text(), QStringLiteral("0/%1").arg(k.rows));
        EXPECT_EQ(FrmMain->HoleCounter, 0);
        EXPECT_EQ(cell(0, 0), "");
        EXPECT_EQ(sum(0, 0), "SUM");
        EXPECT_EQ(sum(0, 1), "AVG");
        EXPECT_EQ(sum(1, 0), "");
    }
}

// The measured holes are stored nowhere else: Cancel in the question leaves
// the table, its count and its sums as they were.
TEST_F(HoleTable, NewJobCancelledKeepsTheMeasuredHoles)
{
    FrmMain->ClearHoleGrid(12);
    for (int px : {1000, 2000, 3000})
        enter(px);
    const QStringList before = {cell(0, 0), cell(1, 2), sum(1, 0), sum(2, 1), FrmMain->HoleCount->text()};
    ASSERT_EQ(before.last(), "3/12");
    dialogs.CancelNextInput();
    FrmMain->ClearHoleTable->click();
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().caption, "NEW JOB");
    EXPECT_EQ(FrmMain->HoleGrid->RowCount(), 12);
    EXPECT_EQ(FrmMain->HoleCounter, 3);
    EXPECT_EQ((QStringList{cell(0, 0), cell(1, 2), sum(1, 0), sum(2, 1), FrmMain->HoleCount->text()}), before);
    expectTableOfRows();
    // The next hole goes on below them.
    enter(4000);
    EXPECT_EQ(FrmMain->HoleCount->text(), "4/12");
    expectTableOfRows();
}

TEST_F(HoleTable, DeleteLastHole)
{
    for (int px : {1000, 2000, 3000})
        enter(px);
    ASSERT_EQ(FrmMain->HoleCount->text(), "3/30");
    const THoleValues a = HoleValuesOf(1000, 2540), b = HoleValuesOf(2000, 2540);
    FrmMain->DelLastHole->click();
    EXPECT_EQ(FrmMain->HoleCounter, 2);
    EXPECT_EQ(FrmMain->HoleCount->text(), "2/30");
    EXPECT_EQ(cell(0, 2), "");
    EXPECT_NEAR(double(FrmMain->HoleSum[0]), a.Diameter + b.Diameter, 0.2);
    EXPECT_NEAR(ParseValueText(sum(1, 0)), a.Diameter + b.Diameter, 0.2);
    EXPECT_NEAR(ParseValueText(sum(1, 1)), (a.Diameter + b.Diameter) / 2, 0.2);
    // The next hole fills the freed row.
    enter(3000);
    EXPECT_FALSE(cell(0, 2).isEmpty());
    EXPECT_EQ(FrmMain->HoleCount->text(), "3/30");
    // Down to one hole the table starts again at its size.
    FrmMain->DelLastHole->click();
    FrmMain->DelLastHole->click();
    FrmMain->DelLastHole->click();
    EXPECT_EQ(FrmMain->HoleCounter, 0);
    EXPECT_EQ(FrmMain->HoleCount->text(), "0/30");
    EXPECT_EQ(cell(0, 0), "");
}

// "Delete last hole" takes the last hole entered, whatever row the operator
// selected (a good hole above it, the last one, or an empty row below), and
// the next hole takes its row.
TEST_F(HoleTable, DeleteLastHoleTakesTheLastHoleWhateverRowIsSelected)
{
    for (const int selected : {0, 1, 2, 3, 5, 29}) {
        SCOPED_TRACE(selected);
        FrmMain->ClearHoleGrid(30);
        for (int px : {1000, 2000, 3000})
            enter(px);
        const QString first = cell(1, 0), second = cell(1, 1);
        FrmMain->HoleGrid->SetRow(selected);
        FrmMain->DelLastHole->click();
        EXPECT_EQ(FrmMain->HoleCounter, 2);
        EXPECT_EQ(cell(1, 0), first);
        EXPECT_EQ(cell(1, 1), second);
        expectTableOfRows();
        enter(4000);
        EXPECT_EQ(cell(1, 2), plat::FormatFixed(HoleValuesOf(4000, 2540).Area, 6, 1));
        expectTableOfRows();
    }
}

// A capture or load enters a row only for a hole the picture has and the
// table does not hold yet: a picture without a hole, or one loaded again,
// enters none.
TEST_F(HoleTable, LoadedPicturesEnterEachHoleOnce)
{
    const QString one = picture("one.bmp", 40), none = picture("none.bmp", 0), two = picture("two.bmp", 60);
    struct Step {
        const char *what;
        std::function<void()> act;
        int rows;
    } steps[] = {
        {"a hole", [&] { load(one); }, 1},
        {"the same picture again", [&] { load(one); }, 1},
        {"no hole", [&] { load(none); }, 1},
        {"another hole", [&] { load(two); }, 2},
        {"the first again", [&] { load(one); }, 2},
        {"delete last", [&] { FrmMain->DelLastHole->click(); }, 1},
        {"the deleted picture again", [&] { load(two); }, 2},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_TRUE(dialogs.messages().empty());
        EXPECT_EQ(FrmMain->HoleCounter, s.rows);
        expectTableOfRows();
    }
    EXPECT_LT(ParseValueText(cell(0, 0)), ParseValueText(cell(0, 1)));
}

// The next hole takes the next free row, whatever row the operator selected.
TEST_F(HoleTable, ANewHoleTakesTheNextRowWhateverRowIsSelected)
{
    enter(1000);
    enter(1500);
    FrmMain->HoleGrid->SetRow(0);
    enter(2000);
    ASSERT_EQ(FrmMain->HoleCounter, 3);
    double total = 0;
    for (int r = 0; r < 3; ++r) {
        const THoleValues h = HoleValuesOf(1000 + 500 * r, 2540);
        EXPECT_NEAR(ParseValueText(cell(1, r)), h.Area, 0.05) << r;
        total += h.Area;
    }
    EXPECT_NEAR(double(FrmMain->HoleSum[1]), total, 1e-6);
    EXPECT_NEAR(ParseValueText(sum(2, 0)), total, 0.05);
}

TEST_F(HoleTable, XlsOfThirtyPlannedAndThreeMeasuredHoles)
{
    for (int px : {1000, 2000, 3000})
        enter(px);
    const QString file = dir.path() + "/holes.xls";
    QString why;
    ASSERT_TRUE(FrmMain->SaveHoleTable(file, &why)) << why.toStdString();
    EXPECT_EQ(FrmMain->HoleGrid->RowCount(), 30);

    // As a spreadsheet reader sees it: the sheet named after the file, the
    // headings, a number per planned hole, an empty row, sum and average.
    const testsupport::XlsBook book = testsupport::ReadXls(file);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    ASSERT_EQ(book.sheets.size(), 1u);
    const auto &s = book.sheets[0];
    EXPECT_EQ(s.name, "holes");
    EXPECT_EQ(s.rows, 34);
    EXPECT_EQ(s.cols, 2);
    EXPECT_EQ(s.at(0, 0).text, QStringLiteral("Ø µm"));
    EXPECT_EQ(s.at(0, 1).text, QStringLiteral("µm²"));
    for (int r = 1; r <= 30; ++r)
        for (int c = 0; c < 2; ++c) {
            EXPECT_TRUE(s.at(r, c).isNumber) << r;
            EXPECT_EQ(s.at(r, c).number, r <= 3 ? ParseValueText(cell(c, r - 1)) : 0.0) << r << "," << c;
        }
    EXPECT_FALSE(s.cells.count({31, 0}) || s.cells.count({31, 1}));
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(s.at(32, c).number, ParseValueText(sum(c + 1, 0)));
        EXPECT_EQ(s.at(33, c).number, ParseValueText(sum(c + 1, 1)));
        EXPECT_FALSE(s.at(32, c).fill.isValid());
    }
    const QByteArray expected = dir.readFile("holes.xls");
    EXPECT_NEAR(ParseValueText(cell(0, 0)), HoleValuesOf(1000, 2540).Diameter, 0.05);

    // A write failing midway keeps the old file and the table's size.
    enter(4000);
    bool ok = true;
    {
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.ok());
        ok = FrmMain->SaveHoleTable(file, &why);
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(why.contains("Cannot create file")) << why.toStdString();
    EXPECT_EQ(dir.readFile("holes.xls"), expected);
    EXPECT_EQ(FrmMain->HoleGrid->RowCount(), 30);
}

TEST_F(HoleTable, SaveButtonWritesIntoTheExcelFolder)
{
    enter(1000);
    const QString folder = dir.path() + "/HoleReports/EXCEL";
    ASSERT_FALSE(QDir(folder).exists());
    dialogs.CancelNextFile();
    FrmMain->SaveTable->click();
    EXPECT_TRUE(QDir(folder).exists());
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().file.initialDir, folder);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    dialogs.FileNext(folder + "/job.xls");
    FrmMain->SaveTable->click();
    EXPECT_TRUE(QFile::exists(folder + "/job.xls"));
    EXPECT_TRUE(dialogs.messages().empty());
    const QByteArray old = dir.readFile("HoleReports/EXCEL/job.xls");
    EXPECT_TRUE(testsupport::ReadXls(folder + "/job.xls").error.isEmpty());

    // A disk that cannot take the file: a box naming it, the old file kept.
    enter(2000);
    dialogs.FileNext(folder + "/job.xls");
    {
        FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.ok());
        FrmMain->SaveTable->click();
    }
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(folder + "/job.xls")) << dialogs.messages()[0].toStdString();
    EXPECT_EQ(dir.readFile("HoleReports/EXCEL/job.xls"), old);
}

// The Hole page on the simulated device: the capture enters the biggest
// hole, clicks enter others, a Ctrl click adds a piece to the last hole.
class HolesOnDevice : public DeviceMouseFixture {};

TEST_F(HolesOnDevice, CaptureAndClicksFillTheTable)
{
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
    // Two other whole holes, away from the first and from the border.
    std::vector<PDot> others;
    for (PDot d = AllDots; d && others.size() < 3; d = d->next)
        if (std::abs(d->fsize - biggest) < 0.1 * biggest && std::abs(d->swp.X - first.X) > 150 &&
            d->swp.X > 120 && d->swp.X < 1160 && d->swp.Y > 120 && d->swp.Y < 900 &&
            (LabelMap[d->swp.X][d->swp.Y] & LabelIDMask) == d->ID &&
            (others.empty() || std::abs(d->swp.X - others[0]->swp.X) > 150))
            others.push_back(d);
    ASSERT_EQ(others.size(), 3u);
    TImage *img = FrmMain->ImgHole;
    click(img, QPoint(others[0]->swp.X, others[0]->swp.Y));
    click(img, QPoint(others[1]->swp.X, others[1]->swp.Y));
    ASSERT_EQ(FrmMain->HoleCounter, 3);
    EXPECT_EQ(FrmMain->HoleCount->text(), "3/30");
    const double truth = 2 * std::sqrt(s.dotArea * s.period * s.period / std::numbers::pi) * 25400 / CurPixelPerInch;
    double sumD = 0;
    for (int r = 0; r < 3; ++r) {
        const double d = ParseValueText(FrmMain->HoleGrid->Cell(0, r));
        EXPECT_NEAR(d, truth, 0.03 * truth) << r;
        sumD += d;
    }
    // The rows show one decimal: three rows differ from the exact sum by up to 0.15.
    EXPECT_NEAR(double(FrmMain->HoleSum[0]), sumD, 0.15);

    // A Ctrl click adds a piece to the last hole: its row is rewritten, the sums follow.
    const QString before = FrmMain->HoleGrid->Cell(1, 2);
    click(img, QPoint(others[2]->swp.X, others[2]->swp.Y), Qt::ControlModifier);
    EXPECT_EQ(FrmMain->HoleCounter, 3);
    EXPECT_NEAR(ParseValueText(FrmMain->HoleGrid->Cell(1, 2)), 2 * ParseValueText(before),
                0.1 * ParseValueText(before));
    double rows[2] = {0, 0};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            rows[c] += ParseValueText(FrmMain->HoleGrid->Cell(c, r));
    EXPECT_NEAR(double(FrmMain->HoleSum[0]), rows[0], 0.15);
    EXPECT_NEAR(double(FrmMain->HoleSum[1]), rows[1], 0.15);
    // Clicking the piece again takes it out: the row is the hole alone again.
    click(img, QPoint(others[2]->swp.X, others[2]->swp.Y), Qt::ControlModifier);
    EXPECT_EQ(FrmMain->HoleGrid->Cell(1, 2), before);
    // Taking out its last piece empties the hole: no row is written for it.
    click(img, QPoint(others[1]->swp.X, others[1]->swp.Y), Qt::ControlModifier);
    EXPECT_EQ(FrmMain->HoleCounter, 2);
    EXPECT_EQ(FrmMain->HoleGrid->Cell(0, 2), "");
    EXPECT_EQ(FrmMain->HoleCount->text(), "2/30");
}

// The micro-perforated plate the built-in device lays for the Hole page:
// whether the capture enters its biggest hole or a click enters one, the
// row reads the scene's hole, outline pixels and all.
TEST_F(HolesOnDevice, ThePagesSampleReadsAtItsTrueSize)
{
    TPageSample sample;
    ASSERT_TRUE(PageSample(6, 0, sample));
    const SimSceneParams &s = sample.Scene;
    ASSERT_NO_FATAL_FAILURE(preview(FrmMain->Holepage, s, -1));
    FrmMain->ClearHoleGrid(30);
    ASSERT_NO_FATAL_FAILURE(capture());
    ASSERT_EQ(FrmMain->HoleCounter, 1);
    const double pixels = s.dotArea * s.period * s.period, um = 25400 / CurPixelPerInch;
    const double diameter = 2 * std::sqrt(pixels / std::numbers::pi) * um, area = pixels * um * um;
    // Whole holes away from the border.
    int clicked = 0;
    for (PDot d = AllDots; d && clicked < 3; d = d->next)
        if (!d->isblack && d->swp.X > 200 && d->swp.X < 1080 && d->swp.Y > 200 && d->swp.Y < 820 &&
            (LabelMap[d->swp.X][d->swp.Y] & LabelIDMask) == d->ID) {
            click(FrmMain->ImgHole, QPoint(d->swp.X, d->swp.Y));
            ++clicked;
        }
    ASSERT_EQ(FrmMain->HoleCounter, 4);
    for (int r = 0; r < 4; ++r) {
        EXPECT_NEAR(ParseValueText(FrmMain->HoleGrid->Cell(0, r)), diameter, 0.01 * diameter) << r;
        EXPECT_NEAR(ParseValueText(FrmMain->HoleGrid->Cell(1, r)), area, 0.02 * area) << r;
    }
}

} // namespace
