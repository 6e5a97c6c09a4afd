// The offset-print window end to end on the simulated device: Offset
// Special, Save into a folder, captures of the patches the window lays on
// the sample stage, and the three batch files.
#include "OffsetFixture.h"

#include "OffsetLogic.h"
#include "SampleStage.h"
#include "XlsRead.h"
#include "mymath.h"

#include <QFile>
#include <QPushButton>
#include <QtEndian>

namespace {

class OffsetOnDevice : public OffsetFixture {
protected:
    void SetUp() override
    {
        OffsetFixture::SetUp();
        if (HasFailure())
            return;
        setIni("SIMULATOR", "ON", QStringLiteral("1"));
        sim->Settings()->stage = &TheSampleStage();
        // Every nap of a wait brings the next frame, as a running camera does.
        clock.OnIdle.push_back([this] {
            if (SimCamera *c = cam())
                c->Trigger();
        });
    }
    void TearDown() override
    {
        clock.OnIdle.pop_back();
        TheSampleStage().SetScene(SimSceneParams{});
        OffsetFixture::TearDown();
    }
    void capture(int kind, int channel)
    {
        w().PTGrp->SetItemIndex(kind);
        w().RGBGrp->SetItemIndex(channel);
        w().CapturebtnClick();
        for (const QString &m : dialogs.messages())
            ADD_FAILURE() << "box shown: " << m.toStdString();
        dialogs.clear();
    }
    // The head zeroed on the print's bare paper (a tint without ink).
    void zeroOnPaper()
    {
        SimSceneParams paper = OffsetPatchScene(1, 0, PixelPerInch);
        paper.dotArea = 0;
        TheSampleStage().SetScene(paper);
        FrmMain->ZeroPaperbtn->click();
    }
    // The patches as the window's own workflow makes them, on a head zeroed
    // on the bare paper as every print measurement starts.
    void captureThree()
    {
        open(false);
        zeroOnPaper();
        for (const QString &m : dialogs.messages())
            ADD_FAILURE() << "zeroing: " << m.toStdString();
        dialogs.clear();
        dialogs.FileNext(inFolder(QStringLiteral("sample.bmp")));
        w().SavebtnClick();
        ASSERT_EQ(w().FileIndex->Value(), 0);
        capture(0, 0);
        // The folder without its separator still holds the patch.
        w().DirEdit->setText(folder.path());
        capture(1, 0);
        capture(2, 0);
    }
};

} // namespace

TEST_F(OffsetOnDevice, CapturesListsAndBatches)
{
    captureThree();
    const char *const names[3] = {"S0000sample.bmp", "T0001sample.bmp", "L0002sample.bmp"};
    QListWidget *const lists[3] = {w().SolidList, w().TintList, w().LineList};
    for (int k = 0; k < 3; ++k) {
        const QString name = QString::fromLatin1(names[k]);
        ASSERT_TRUE(QFile::exists(inFolder(name))) << names[k];
        ASSERT_EQ(lists[k]->count(), 1);
        EXPECT_EQ(lists[k]->item(0)->text(), name);
        TBitmap b;
        b.LoadFromFile(inFolder(name));
        uint16_t ppi = 0;
        uint8_t scs, gain, ptype, gbr, br, ct, sh;
        ImgTypes type = unknown;
        int colour = -1;
        ASSERT_TRUE(TFrmPreview::GetPPI(b, ppi, scs, gain, ptype, gbr, br, ct, sh, type, colour)) << names[k];
        EXPECT_EQ(type, colorprint);
        EXPECT_EQ(colour, 0);
    }
    EXPECT_EQ(w().FileIndex->Value(), 3);
    EXPECT_FALSE(w().Image1->pixmap().isNull());
    // The red LED at the power the zeroing found for the print type.
    const int zeroed = iniText("KAVR3", "LEDPWRRL3").toInt();
    EXPECT_GT(zeroed, 0);
    EXPECT_EQ(head.Light().Mask, 0x2000);
    EXPECT_EQ(head.Light().Power, zeroed);
    // The stage held the last patch asked for: the 100 µm lines.
    EXPECT_EQ(TheSampleStage().Scene(), OffsetPatchScene(2, 0, PixelPerInch));

    FrmPreview->VideoStatus = 4;
    w().AnalyzeAllbtnClick();
    w().LineAllbtnClick();
    w().MottleAllbtnClick();
    // Each batch a workbook a spreadsheet reader opens: the sheet named after
    // the file, the headings, the first entry's name at row 1.
    for (const char *f : {"Tsample", "Lsample", "Ssample"}) {
        const testsupport::XlsBook book = testsupport::ReadXls(inFolder(QString::fromLatin1(f) + ".xls"));
        ASSERT_TRUE(book.error.isEmpty()) << f << ": " << book.error.toStdString();
        ASSERT_EQ(book.sheets.size(), 1u) << f;
        EXPECT_EQ(book.sheets[0].name, QString::fromLatin1(f));
        EXPECT_EQ(book.sheets[0].at(0, 0).text, QStringLiteral("Imagefile")) << f;
        EXPECT_TRUE(book.sheets[0].at(1, 0).text.startsWith(QChar::fromLatin1(f[0]))) << f;
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

// The measured values of the captured patches: the 100 µm lines and the
// 40 % tint at 150 L/inch the window laid on the stage.
TEST_F(OffsetOnDevice, LinesMeasureAsPrinted)
{
    captureThree();
    FrmPreview->VideoStatus = 4;
    FrmMain->Units = 0;
    w().LineList->setCurrentRow(0);
    w().LineListClick();
    w().LineWidthbtnClick();
    int lines = 0;
    for (int r = 1; r < w().LWGrid->RowCount() && !w().LWGrid->Cell(0, r).isEmpty(); ++r)
        if (w().LWGrid->Cell(1, r) == QStringLiteral("Line")) {
            ++lines;
            EXPECT_NEAR(ParseValueText(w().LWGrid->Cell(2, r)), 100, 3) << r;
        }
    EXPECT_GE(lines, 3);
}

TEST_F(OffsetOnDevice, TintMeasuresAsPrinted)
{
    captureThree();
    FrmPreview->VideoStatus = 4;
    w().TintList->setCurrentRow(0);
    w().TintListClick();
    w().AnalysebtnClick();
    // Step 2 is the slider at 0.
    const double ruling = FrmMain->Units == 0 ? 150 / 2.54 : 150;
    EXPECT_NEAR(ParseValueText(w().Resgrid->Cell(1, 2)), 40, 3);
    EXPECT_NEAR(ParseValueText(w().Resgrid->Cell(2, 2)), ruling, 0.01 * ruling);
}

// The live-picture start reads the settings file again, whose LED powers are
// print type 0's; the offset window's channel then lights its LED at the
// powers of the print type it runs on.
TEST_F(OffsetOnDevice, LiveStartKeepsThePrintTypesLedPowers)
{
    setIni("KAVR3", "LEDPWRRL0", QStringLiteral("45"));
    setIni("KAVR3", "LEDPWRRL3", QStringLiteral("17"));
    open(false);
    ASSERT_EQ(FrmMain->PlateTypeTrans->currentIndex(), 3);
    FrmMain->PreviewbtnClick(nullptr);
    EXPECT_EQ(LedPwrR, 17);
    w().RGBGrp->SetItemIndex(0);
    w().RGBGrpClick();
    EXPECT_EQ(head.Light().Mask, 0x2000);
    EXPECT_EQ(head.Light().Power, 17);
}
