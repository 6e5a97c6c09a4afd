// End to end on the simulated device: the Transmission page's live picture,
// a capture, Analyse, the image saved as BMP and as JPEG under Images/TRANS,
// and Ctrl+D copying what the result panel shows.
#include "MainWindowFixture.h"

#include "Language.h"
#include "SimCamera.h"
#include "VCap.h"
#include "mymath.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class SaveOnDevice : public SimCameraFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        sim->Settings()->scene.kind = SimSceneKind::Halftone;
        startOnSimCamera(sim);
    }
};

QString Local(const QString &s)
{
    QString r;
    LocalizeDecimalSeparator(s, r);
    return r;
}

} // namespace

TEST_F(SaveOnDevice, PreviewCaptureAnalyseSaveAndCopy)
{
    FrmMain->SetActivePage(FrmMain->TransmissionTab);
    FrmMain->PlateTypeTrans->setCurrentIndex(0);
    FrmMain->Previewbtn->click();
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(trigger());
    ASSERT_EQ(FrmPreview->VideoStatus, 2); // live

    FrmMain->Capturebtn->click();
    for (int n = 0; n < 300 && FrmMain->Capturing; ++n)
        ASSERT_NO_FATAL_FAILURE(trigger());
    ASSERT_FALSE(FrmMain->Capturing);
    FrmMain->Analysebtn->click();
    const QString area = FrmMain->DotAreaResult->text();
    ASSERT_NE(area, QStringLiteral("- -.-%"));
    ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages()[0].toStdString();

    // BMP: the captured image with its tags; JPEG: the shown picture with the box, after message 10.
    const QString folder = FrmMain->HomeDir + "/Images/TRANS/";
    dialogs.FileNext(folder + "plate.bmp");
    FrmMain->SaveBitmap1->trigger();
    dialogs.FileNext(folder + "plate.jpg");
    FrmMain->Savebtn->click();
    ASSERT_TRUE(dialogs.allScriptUsed());
    EXPECT_EQ(dialogs.shown()[0].file.initialDir, folder);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0], LangMessage(10));
    TBitmap bmp;
    bmp.LoadFromFile(folder + "plate.bmp");
    EXPECT_EQ(bmp.Image(), FrmMain->iBild.Image()); // the saved image is the capture, tags written back
    uint16_t ppi = 0;
    uint8_t scs = 0, gain = 0, ptype = 9, gbr = 0, br = 0, ct = 0, sh = 0;
    ImgTypes type = unknown;
    int colour = 0;
    ASSERT_TRUE(TFrmPreview::GetPPI(bmp, ppi, scs, gain, ptype, gbr, br, ct, sh, type, colour));
    EXPECT_EQ(type, transmission);
    EXPECT_EQ(ptype, 0);
    EXPECT_EQ(ppi, 15000);
    QFile jpg(folder + "plate.jpg");
    ASSERT_TRUE(jpg.open(QIODevice::ReadOnly));
    const QImage decoded = QImage::fromData(jpg.readAll(), "JPEG");
    EXPECT_EQ(decoded.size(), QSize(FrmMain->ImgTransPicture.Width(), FrmMain->ImgTransPicture.Height()));

    // Ctrl+D: the panel's dot area and ruling.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    FrmMain->show();
    QApplication::setActiveWindow(FrmMain);
    QTest::keyClick(FrmMain, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              Local(area) + "\t" + Local(FrmMain->LcmResult->text()) + "\r\n");
}
