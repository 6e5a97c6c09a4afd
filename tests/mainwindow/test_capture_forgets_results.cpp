// A capture replaces the page's picture: what was analysed on the picture
// before is no result of the new one, also when no live frame came between
// (a zeroing on the 4Color page, then Capture without Preview).
#include "SampleStageFixture.h"

#include "PageTable.h"
#include "SampleStage.h"
#include "SimCamera.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace {

class CaptureForgetsResults : public SampleStageFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        lookAtTheSampleStage();
        startOnLiveSimCamera(sim);
        laySamplesWhenAsked();
        // The zeroing lays the white paper under the head.
        FrmMain->LayCalib = [this](int mode) {
            TPageSample s;
            if (CalibSample(mode, s))
                LaySample(s, TheSampleStage(), head);
        };
    }
};

bool HasDigit(const QString &s) { return s.contains(QRegularExpression(QStringLiteral("\\d"))); }

TEST_F(CaptureForgetsResults, ZeroThenCaptureWithoutPreviewOnTheFourColourPage)
{
    constexpr int Paper = 0, K = 3;
    FrmMain->SetActivePage(FrmMain->ColorTab);
    FrmMain->ImgPageControlChange(nullptr);
    FrmMain->PlateTypeTrans->setCurrentIndex(Paper);
    FrmMain->PlateTypeTransChange(FrmMain->PlateTypeTrans);
    FrmMain->RGBGroup->setCurrentIndex(K);
    FrmMain->RGBGroupChange(FrmMain->RGBGroup);
    dialogs.clear();
    ASSERT_NO_FATAL_FAILURE(previewCaptureAnalyse());
    const QString measured = FrmMain->DotAreaResult->text();
    ASSERT_TRUE(HasDigit(measured)) << measured.toStdString();

    FrmMain->ZeroPaperbtn->click();
    ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages()[0].toStdString();
    // The page shows the paper's white reference now, and no reading.
    EXPECT_FALSE(HasDigit(FrmMain->DotAreaResult->text())) << FrmMain->DotAreaResult->text().toStdString();
    ASSERT_NE(FrmPreview->VideoStatus, 2);
    const TBitmap before = FrmMain->iBild;
    FrmMain->Capturebtn->click();
    ASSERT_TRUE(plat::WaitUntil([] { return !FrmMain->Capturing; }, 20000));
    ASSERT_NE(FrmMain->iBild.Image(), before.Image()); // a new picture was taken

    EXPECT_FALSE(HasDigit(FrmMain->DotAreaResult->text())) << FrmMain->DotAreaResult->text().toStdString();
    EXPECT_FALSE(HasDigit(FrmMain->LcmResult->text())) << FrmMain->LcmResult->text().toStdString();
    EXPECT_EQ(FrmMain->AlternativeCBox->count(), 0);

    // That picture analysed, then Capture once more without Preview.
    FrmMain->RGBGroup->setCurrentIndex(K);
    FrmMain->RGBGroupChange(FrmMain->RGBGroup);
    FrmMain->Capturebtn->click();
    ASSERT_TRUE(plat::WaitUntil([] { return !FrmMain->Capturing; }, 20000));
    FrmMain->Analysebtn->click();
    ASSERT_TRUE(HasDigit(FrmMain->DotAreaResult->text())) << FrmMain->DotAreaResult->text().toStdString();
    FrmMain->Capturebtn->click();
    ASSERT_TRUE(plat::WaitUntil([] { return !FrmMain->Capturing; }, 20000));
    EXPECT_FALSE(HasDigit(FrmMain->DotAreaResult->text())) << FrmMain->DotAreaResult->text().toStdString();
}

} // namespace
