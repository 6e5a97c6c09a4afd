// A stored patch shown from the offset window's lists is a picture loaded:
// what the main window analysed on the picture it replaces is no result of
// it, for the panel, Add to Statistics and Copy Data alike.
#include "OffsetFixture.h"

#include "Analyze_Model.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

namespace {

class OffsetPatchResults : public OffsetFixture {};

TEST_F(OffsetPatchResults, ShowingAStoredPatchForgetsTheLastAnalysis)
{
    open();
    useFolder();
    TBitmap stored = Capture(Patch(1, 2), 2);
    stored.SaveToFile(inFolder(QStringLiteral("T2004x.bmp")));
    dialogs.FileNext(inFolder(QStringLiteral("sample.bmp")));
    w().SavebtnClick();
    FrmPreview->VideoStatus = 4;

    // The picture shown before, analysed in the main window.
    SimSceneParams s = Patch(1, 2);
    s.dotArea = 0.40;
    place(Capture(s, 2));
    FrmMain->RGBGroup->setCurrentIndex(2);
    FrmMain->AnalysebtnClick(nullptr);
    ASSERT_TRUE(Analysed);
    ASSERT_NE(DotClasses, nullptr);
    const QString measured = FrmMain->DotAreaResult->text();
    ASSERT_TRUE(measured.contains(QRegularExpression(QStringLiteral("\\d")))) << measured.toStdString();
    FrmMain->CopyData1Click();
    ASSERT_TRUE(QGuiApplication::clipboard()->text().contains(measured.trimmed()));

    const QList<QListWidgetItem *> items = w().TintList->findItems(QStringLiteral("T2004x.bmp"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    w().TintList->setCurrentItem(items[0]);
    emit w().TintList->itemClicked(items[0]);
    ASSERT_EQ(FrmMain->iBild.Image(), stored.Image());

    EXPECT_FALSE(Analysed);
    EXPECT_EQ(DotClasses, nullptr);
    EXPECT_EQ(FrmMain->AlternativeCBox->count(), 0);
    EXPECT_NE(FrmMain->DotAreaResult->text(), measured);
    FrmMain->CopyData1Click();
    EXPECT_FALSE(QGuiApplication::clipboard()->text().contains(measured.trimmed()))
        << QGuiApplication::clipboard()->text().toStdString();
}

} // namespace
