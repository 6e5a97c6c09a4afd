// The QR read on the simulated label: the series' completion stores the
// frames and reads them until the reader finds the code; the QR button
// pressed twice on the simulated device takes the seven transmission frames
// at falling shutter; a series without a code leaves the page's picture.
#include "MainWindowFixture.h"

#include "BitmapCompare.h"
#include "BarcodeReader.h"
#include "ImageBuilders.h"
#include "Paths.h"
#include "Preview.h"
#include "SimCameraRig.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cstring>

namespace {

const std::string kLabelText = "KAVR3PRO000001017";

// A frame of the simulated camera at the shutter index, lit from below.
TBitmap SimFrame(SimSceneKind kind, int shutter)
{
    auto settings = std::make_shared<SimCameraSettings>();
    settings->scene.kind = kind;
    settings->scene.qrText = kLabelText;
    settings->lighting = SimLighting{0x0040, 255};
    SimCamera cam(settings);
    cam.SetShutter(uint32_t(shutter));
    cam.SetGain(32);
    return testsupport::FrameBitmap(cam);
}

class QRCodeTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        dialogs.clear();
    }
    QString frameFile(int n) const { return dir.filePath(QStringLiteral("QRIMG%1.bmp").arg(n)); }
    // The seven frames of a QR series as the preview host stores them.
    void storeSeries(SimSceneKind kind)
    {
        for (int n = 0; n <= 6; ++n)
            FrmPreview->bmpscan[n] = SimFrame(kind, 12 - n);
    }
};

} // namespace

TEST_F(QRCodeTest, TheSeriesCompletionReadsTheLabelAndShowsItsTextAsPlainText)
{
    const TBitmap page = SimFrame(SimSceneKind::Holes, 12);
    FrmMain->iBild.Assign(page);
    storeSeries(SimSceneKind::QrLabel);
    FrmMain->isqrCode = true;
    FrmMain->QRSeriesCaptured();

    EXPECT_EQ(FrmMain->QRCodeLabel->text(), QString::fromStdString(kLabelText) + QStringLiteral("\r\n"));
    EXPECT_EQ(FrmMain->QRCodeLabel->textFormat(), Qt::PlainText);
    EXPECT_FALSE(FrmMain->isqrCode);
    for (int n = 0; n <= 6; ++n)
        EXPECT_TRUE(FileExists(frameFile(n))) << n;
    // The frames are exposed for the code, untagged and uncorrected: the
    // page keeps its picture, as when no code is found.
    EXPECT_TRUE(SamePixels(FrmMain->iBild, page));
    EXPECT_EQ(FrmMain->LastBmp[0], &FrmMain->iBild);
    EXPECT_EQ(FrmMain->MyProgressBar->value(), FrmMain->MyProgressBar->maximum());
    // The reader is switched off again after the read.
    EXPECT_FALSE(FrmMain->FObr1->Active());
    EXPECT_TRUE(FrmMain->FObr1->Picture.Bitmap().Empty());

    // The panel's test button reads the stored frames again and shows the picture the reader read.
    FrmMain->QRCodeLabel->setText(QStringLiteral("old"));
    FrmMain->isqrCode = true;
    FrmMain->TestQRCodebtn->click();
    EXPECT_EQ(FrmMain->QRCodeLabel->text(), QString::fromStdString(kLabelText) + QStringLiteral("\r\n"));
    EXPECT_FALSE(FrmMain->isqrCode);
    EXPECT_EQ(FrmMain->iBild.Width(), 1200);
    EXPECT_EQ(FrmMain->iBild.Height(), 1000);
    EXPECT_EQ(FrmMain->LastBmp[0], &FrmMain->iBild);
}

// A series without a code leaves the page's picture as it was (its frames
// are exposed for the code, untagged and uncorrected: nothing to measure).
TEST_F(QRCodeTest, WithoutACodeEveryFrameGivesFalseAndThePagesPictureStays)
{
    const TBitmap page = SimFrame(SimSceneKind::Holes, 12);
    FrmMain->iBild.Assign(page);
    storeSeries(SimSceneKind::Paper);
    FrmMain->isqrCode = true;
    FrmMain->QRSeriesCaptured();
    EXPECT_TRUE(FrmMain->QRCodeLabel->text().isEmpty());
    EXPECT_FALSE(FrmMain->isqrCode);
    EXPECT_TRUE(SamePixels(FrmMain->iBild, page));
    EXPECT_EQ(FrmMain->LastBmp[0], &FrmMain->iBild);
    for (int i = 0; i <= 6; ++i)
        EXPECT_FALSE(FrmMain->TestQRCode(i, Rect(100, 100, 1100, 900), false)) << i;
    // A frame that is not there is not read at all.
    QFile::remove(frameFile(3));
    EXPECT_FALSE(FrmMain->TestQRCode(3, Rect(100, 100, 1100, 900), false));
    EXPECT_FALSE(FrmMain->FObr1->Active());
}

TEST_F(QRCodeTest, TheCropIsPaddedWhiteAndAFirstAttemptHitLeavesTheFrameInRBild)
{
    storeSeries(SimSceneKind::QrLabel);
    FrmPreview->bmpscan[2].SaveToFile(frameFile(0));
    const TBitmap mottle = FrmMain->mBild;
    ASSERT_TRUE(FrmMain->TestQRCode(0, Rect(100, 100, 1100, 900), false));
    // The picture the reader read first: the padded crop.
    TBitmap read;
    read.LoadFromFile(dir.filePath(QStringLiteral("QRIMG.bmp")));
    EXPECT_EQ(read.Width(), 1200);
    EXPECT_EQ(read.Height(), 1000);
    const uint8_t *corner = read.ScanLine(50) + 3 * 50;
    EXPECT_EQ(corner[0] + corner[1] + corner[2], 3 * 255);
    EXPECT_EQ(0, std::memcmp(read.ScanLine(100) + 300, FrmPreview->bmpscan[2].ScanLine(100) + 300, 3000));
    EXPECT_TRUE(SamePixels(FrmMain->rBild, FrmPreview->bmpscan[2]));
    // The crop is the reader's own: the 4Color page's mottle picture stays.
    EXPECT_TRUE(SamePixels(FrmMain->mBild, mottle));
}

TEST_F(QRCodeTest, TwoPressesOnTheSimulatedDeviceTakeSevenFramesAtFallingShutter)
{
    SimCameraRig rig(head, SimSceneKind::QrLabel, kLabelText);
    FrmMain->QRCodeTestbtn->click(); // arms the read and starts the live picture
    EXPECT_TRUE(FrmMain->isqrCode);
    EXPECT_EQ(FrmPreview->VideoStatus, 1);
    rig.trigger();
    rig.trigger();
    EXPECT_EQ(FrmPreview->VideoStatus, 2);

    // Only the Transmission page reads QR codes.
    FrmMain->SetActivePage(FrmMain->ReflectionTab);
    FrmMain->QRCodeCapture();
    EXPECT_EQ(FrmPreview->VideoStatus, 2);
    FrmMain->SetActivePage(FrmMain->TransmissionTab);

    FrmMain->QRCodeTestbtn->click(); // takes the series
    EXPECT_GE(FrmPreview->VideoStatus, 5);
    // A further press while the series runs changes nothing.
    const TCamSetting entry3 = FrmPreview->scam[3];
    FrmPreview->scam[3].Shutter = 99;
    FrmMain->QRCodeTestbtn->click();
    EXPECT_EQ(FrmPreview->scam[3].Shutter, 99);
    FrmPreview->scam[3] = entry3;
    rig.runSeries();

    std::vector<int> shutters;
    for (const auto &f : rig.stored()) {
        shutters.push_back(f.shutter);
        EXPECT_EQ(f.mask, 0x0040);
        EXPECT_EQ(f.power, 255);
    }
    EXPECT_EQ(shutters, (std::vector<int>{12, 11, 10, 9, 8, 7, 6}));
    EXPECT_EQ(FrmMain->QRCodeLabel->text(), QString::fromStdString(kLabelText) + QStringLiteral("\r\n"));
    EXPECT_FALSE(FrmMain->isqrCode);
    for (int n = 0; n <= 6; ++n)
        EXPECT_TRUE(FileExists(frameFile(n))) << n;
    EXPECT_TRUE(dialogs.messages().empty());
}

// The pictures a QR read leaves on the page are the page's own: the middle
// frame of a read, and the picture the reader read in the service test.
// Analyse reads each with a threshold map of its own (the Surface box,
// ticked and unticked, makes the same map anew), and what was measured on
// the plate before is no result of the service test's picture.
TEST_F(QRCodeTest, ThePicturesAReadLeavesAreThePagesOwn)
{
    TFrmMain &m = *FrmMain;
    m.SetActivePage(m.TransmissionTab);
    m.ImgPageControlChange(nullptr);
    FrmPreview->VideoStatus = 4;
    const auto plate = [&] {
        testsupport::HalftoneLayout h;
        h.area = 30;
        h.period = 40;
        m.iBild = testsupport::MakeHalftone(1280, 1024, h);
        m.SuSTbx->setChecked(true);
        m.SuSTbx->setChecked(false);
        m.AnalysebtnClick();
        ASSERT_NE(CurrentClass, nullptr);
    };
    const auto analysedInItsOwnMap = [&] {
        m.AnalysebtnClick();
        const QString area = m.DotAreaResult->text(), ruling = m.LcmResult->text();
        m.SuSTbx->setChecked(true);
        m.SuSTbx->setChecked(false);
        m.AnalysebtnClick();
        EXPECT_EQ(m.DotAreaResult->text(), area);
        EXPECT_EQ(m.LcmResult->text(), ruling);
    };

    ASSERT_NO_FATAL_FAILURE(plate());
    const TBitmap platePicture = m.iBild;
    const QString plateArea = m.DotAreaResult->text();
    storeSeries(SimSceneKind::QrLabel);
    m.isqrCode = true;
    m.QRSeriesCaptured();
    ASSERT_FALSE(m.QRCodeLabel->text().isEmpty());
    // A code read leaves the plate's picture and what was measured on it.
    ASSERT_TRUE(SamePixels(m.iBild, platePicture));
    EXPECT_EQ(m.DotAreaResult->text(), plateArea);
    analysedInItsOwnMap();
    EXPECT_EQ(m.DotAreaResult->text(), plateArea);

    ASSERT_NO_FATAL_FAILURE(plate());
    m.TestQRCodebtn->click();
    ASSERT_EQ(m.iBild.Width(), 1200);
    EXPECT_EQ(CurrentClass, nullptr);
    EXPECT_FALSE(Analysed);
    EXPECT_EQ(m.DotAreaResult->text(), QStringLiteral("- -.-%"));
    analysedInItsOwnMap();
}
