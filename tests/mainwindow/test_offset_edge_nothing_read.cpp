// The edge-sharpness run on a picture with no dot area to read (a line patch):
// the steps without a value draw no point, and the operator is told what was
// analysed: the tint patch chosen in the list, or, with none chosen, the
// picture shown.
#include "OffsetFixture.h"

#include "Dialogs.h"
#include "OffsetLogic.h"
#include "mymath.h"

#include <QListWidget>
#include <QtCharts/QLineSeries>

namespace {

class OffsetEdgeNothingRead : public OffsetFixture {
protected:
    void SetUp() override
    {
        OffsetFixture::SetUp();
        if (HasFailure())
            return;
        open();
    }
};

TEST_F(OffsetEdgeNothingRead, NoPointAndTheOperatorIsTold)
{
    // A line patch stored as if it were a tint, so that the list can choose it.
    const TBitmap lines = Capture(Patch(2, 0), 0);
    const QString entry = offset::PatchFileName(1, 0, 0, QStringLiteral("sample.bmp"));
    lines.SaveToFile(inFolder(entry));
    useFolder();
    dialogs.FileNext(inFolder(QStringLiteral("sample.bmp")));
    w().SavebtnClick();
    ASSERT_EQ(w().TintList->count(), 1);
    FrmPreview->VideoStatus = 4;

    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen);
        if (chosen) {
            w().TintList->setCurrentRow(0);
            w().TintListClick();
        } else {
            place(lines);
        }
        ASSERT_EQ(w().TintList->currentItem() != nullptr, chosen);
        dialogs.clear();
        w().AnalysebtnClick();
        for (int r = 1; r <= 11; ++r)
            EXPECT_FALSE(HasValueText(w().Resgrid->Cell(1, r))) << r;
        EXPECT_EQ(w().DotSeries->count(), 0);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0], offset::EdgeNothingReadText(chosen ? entry : QString()));
    }
    // Another list's entry shown: the tint is no longer the one chosen.
    lines.SaveToFile(inFolder(offset::PatchFileName(2, 0, 1, QStringLiteral("sample.bmp"))));
    dialogs.FileNext(inFolder(QStringLiteral("sample.bmp")));
    w().SavebtnClick();
    FrmPreview->VideoStatus = 4;
    w().TintList->setCurrentRow(0);
    w().TintListClick();
    w().LineList->setCurrentRow(0);
    w().LineListClick();
    EXPECT_EQ(w().TintList->currentItem(), nullptr);
}

} // namespace
