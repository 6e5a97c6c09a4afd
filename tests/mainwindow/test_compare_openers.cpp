// Tools > Image Compare and Tools > Create QR Code TIFF as the operator uses
// them: the compare window opens two saved film pictures, points picked on
// the thumbnails, the binary comparison's shares, a measured drag, saving
// and printing the result; afterwards the main window's analysis, its
// alternatives and its result panel are cleared. The QR-code editor shows
// "8 x 8" at 4000 pixels per inch and exports a 1-bit TIFF that tiffinfo
// reads and the program's reader decodes.
#include "MainWindowFixture.h"
#include "MouseFixture.h"

#include "Analyze_Model.h"
#include "BarcodeReader.h"
#include "Controls.h"
#include "ImageControl.h"
#include "ImgCompare.h"
#include "PdfText.h"
#include "PrintFrm.h"
#include "QRCodeEditor.h"
#include "Settings.h"
#include "SimDevice.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstring>
#include <functional>

namespace {

// A film picture tagged at 12700 pixels per inch: dark discs (radius 12) on
// an 80-pixel grid, shifted by (dx, dy).
TBitmap TaggedFilm(int dx, int dy)
{
    TBitmap b(ImageWidth, ImageHeight);
    for (int y = 0; y < ImageHeight; ++y)
        std::memset(b.ScanLine(y), 220, size_t(ImageWidth) * 3);
    for (int cy = 40 + dy; cy < ImageHeight; cy += 80)
        for (int cx = 40 + dx; cx < ImageWidth; cx += 80)
            for (int y = std::max(cy - 12, 0); y <= std::min(cy + 12, ImageHeight - 1); ++y)
                for (int x = std::max(cx - 12, 0); x <= std::min(cx + 12, ImageWidth - 1); ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 144)
                        std::memset(b.ScanLine(y) + 3 * x, 20, 3);
    TFrmPreview::SetPPI(b, 12700, 10, 32, 1, 20, 100, 30, 0, transmission, 0);
    return b;
}

// Runs body once the modal window that the command opens is up.
void WhenModal(const std::function<void()> &body)
{
    QTimer::singleShot(0, [body] { body(); });
}

class CompareOpeners : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        dialogs.clear();
    }
    static void clickThumb(TImage *t, int x, int y)
    {
        // Picture position to thumbnail position at zoom 1.
        const QPoint p(100 + (x - ImageWidth / 2) / 2, 100 + (y - ImageHeight / 2) / 2);
        QTest::mouseClick(t, Qt::LeftButton, {}, p);
    }
};

} // namespace

TEST_F(CompareOpeners, ImageCompareComparesTwoSavedFilmsAndClearsTheAnalysisAfterwards)
{
    TFrmMain &m = *FrmMain;
    const QString one = dir.filePath(QStringLiteral("one.bmp")), two = dir.filePath(QStringLiteral("two.bmp"));
    TaggedFilm(0, 0).SaveToFile(one);
    TaggedFilm(6, 4).SaveToFile(two);
    const QString jpg = dir.filePath(QStringLiteral("result.jpg"));
    // What an analysis left in the main window.
    Analysed = true;
    m.AlternativeCBox->addItems({QStringLiteral("50.0 %"), QStringLiteral("25.0 %")});
    m.DotAreaResult->setText(QStringLiteral("45.0%"));
    FrmSettings->PreviewReport->setChecked(false); // the PDF is written, not shown

    bool ran = false;
    QString blue, yellow, param1, distance, pdf;
    WhenModal([&] {
        TFrmImgCompare *f = FrmImgCompare;
        ASSERT_TRUE(f && QApplication::activeModalWidget() == f);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Image Comparison"));
        // Two compares, each caption naming its own, and each tip saying more.
        EXPECT_EQ(f->Comparebtn->text(), QStringLiteral("Compare (overlay)"));
        EXPECT_EQ(f->CMPBinbtn->text(), QStringLiteral("Compare (&binary)"));
        EXPECT_TRUE(f->Comparebtn->toolTip().startsWith(QStringLiteral("Overlay compare:")));
        EXPECT_TRUE(f->CMPBinbtn->toolTip().startsWith(QStringLiteral("Binary compare:")));
        dialogs.FileNext(one);
        f->Img1Openbtn->click();
        dialogs.FileNext(two);
        f->Img2Openbtn->click();
        param1 = f->Img1Param->text();
        EXPECT_EQ(f->Img1Name->text(), QStringLiteral("one.bmp"));
        clickThumb(f->sImg1, 600, 520);
        clickThumb(f->sImg1, 840, 360);
        clickThumb(f->sImg2, 606, 524);
        clickThumb(f->sImg2, 846, 364);
        EXPECT_TRUE(f->AllPoints());
        f->CMPBinbtn->click();
        blue = f->DIFFResBlue->text();
        yellow = f->DiffResYellow->text();
        // The second film is the first moved by (6, 4): registered, nothing differs.
        EXPECT_EQ(blue.trimmed(), QStringLiteral("0.00%"));
        EXPECT_EQ(yellow.trimmed(), QStringLiteral("0.00%"));
        // The shares show whole without scrolling, on a laptop's screen too
        // (its height less a desktop's title bar and borders).
        const QSize size = f->size();
        f->resize(size.width(), 768 - 45);
        plat::ProcessMessages();
        for (QLabel *l : {f->DIFFResBlue, f->DiffResYellow}) {
            EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text()))
                << l->objectName().toStdString() << " \"" << l->text().toStdString() << "\"";
            EXPECT_EQ(l->visibleRegion().boundingRect(), l->rect()) << l->objectName().toStdString();
        }
        f->resize(size);
        // One step up moves image 2's points and shows the shares of the
        // moved pair; the step back shows the comparison's again.
        const TPoint a2 = f->MyDot2->swp;
        f->MUp->click();
        EXPECT_EQ(f->MyDot2->swp.Y, a2.Y + 1);
        // Discs of radius 12 every 80 pixels, one pixel apart: on each side a
        // crescent of about 2 x 12 pixels in each 6400-pixel cell, 0.375 %.
        const auto share = [](const QLabel *l) {
            return QString(l->text()).remove(QLatin1Char('%')).trimmed().toDouble();
        };
        EXPECT_NEAR(share(f->DIFFResBlue), 0.375, 0.05) << f->DIFFResBlue->text().toStdString();
        EXPECT_NEAR(share(f->DiffResYellow), 0.375, 0.05) << f->DiffResYellow->text().toStdString();
        f->MDown->click();
        EXPECT_EQ(f->MyDot2->swp, a2);
        EXPECT_EQ(f->DIFFResBlue->text(), blue);
        EXPECT_EQ(f->DiffResYellow->text(), yellow);
        f->MUhr->click();
        EXPECT_EQ(f->MyDot2->swp, a2);
        // The overlay shows no shares; the motion picture replaces the result.
        f->Comparebtn->click();
        EXPECT_EQ(f->DIFFResBlue->text(), QStringLiteral(" - -"));
        f->MotionCheckbtn->click();
        f->CMPBinbtn->click();
        EXPECT_TRUE(f->DIFFResBlue->text().endsWith(QLatin1Char('%')));
        // Zoom steps 1, 2, 1 and forgets a marking in progress.
        f->Zoom1btn->click();
        EXPECT_EQ(f->Zoom1, 2);
        f->Zoom1btn->click();
        EXPECT_EQ(f->Zoom1, 1);
        EXPECT_EQ(f->ManPtsCount, 0);
        // A drag of 100 pixels on the result.
        QTest::mousePress(f->ResImage, Qt::LeftButton, {}, QPoint(100, 300));
        QMouseEvent move(QEvent::MouseMove, QPointF(200, 300), f->ResImage->mapToGlobal(QPointF(200, 300)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f->ResImage, &move);
        QTest::mouseRelease(f->ResImage, Qt::LeftButton, {}, QPoint(200, 300));
        distance = f->StatusBar1->Panels[0].Text;
        dialogs.FileNext(jpg);
        f->Savebtn->click();
        // Print: the print window offers only the image comparison.
        WhenModal([&] {
            ASSERT_NE(FrmPrint, nullptr);
            for (int i = 0; i < FrmPrint->PrintList->count(); ++i)
                EXPECT_EQ(FrmPrint->ItemTicked(i), i == piImageCompare) << i;
            FrmPrint->PDFbtnClick();
            pdf = FrmPrint->LastPDF;
            FrmPrint->close();
        });
        f->Printbtn->click();
        ran = true;
        f->exitbtn->click();
    });
    m.ImageCompare1->trigger();
    ASSERT_TRUE(ran);
    EXPECT_EQ(FrmImgCompare, nullptr) << "the window is freed";
    EXPECT_EQ(param1, QStringLiteral("12700PPI -> 12700PPI"));
    EXPECT_EQ(blue, QStringLiteral(" 0.00%"));
    EXPECT_EQ(yellow, QStringLiteral(" 0.00%"));
    EXPECT_EQ(distance, QStringLiteral("  7.9mil")); // Units 1 by default
    QImageReader reader(jpg);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.size(), QSize(ImageWidth, ImageHeight));
    ASSERT_FALSE(pdf.isEmpty());
    const QString images = testsupport::ToolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    EXPECT_TRUE(images.contains(QStringLiteral("1280  1024"))) << images.toStdString();

    EXPECT_FALSE(Analysed);
    EXPECT_EQ(m.AlternativeCBox->count(), 0);
    EXPECT_TRUE(m.AlternativeCBox->currentText().isEmpty());
    EXPECT_NE(m.DotAreaResult->text(), QStringLiteral("45.0%"));
    EXPECT_TRUE(dialogs.messages().empty());
}

// On the simulated device: what a page showed of an analysis goes with the
// analysis the compare window resets. The page shown draws its own captured
// picture again, as Redraw Image does (Transmission), or shows none where it
// has no captured picture to draw (Hole).
class CompareAfterMeasuring : public DeviceMouseFixture {
protected:
    void compareAndExit()
    {
        bool ran = false;
        WhenModal([&] {
            ASSERT_NE(FrmImgCompare, nullptr);
            ran = true;
            FrmImgCompare->exitbtn->click();
        });
        FrmMain->ImageCompare1->trigger();
        ASSERT_TRUE(ran);
    }
};

TEST_F(CompareAfterMeasuring, ThePageShownKeepsItsCapturedPictureOrNone)
{
    TFrmMain &m = *FrmMain;
    ASSERT_NO_FATAL_FAILURE(preview(m.TransmissionTab, testsupport::HalftoneScene(0.3, 100, 15), 6));
    ASSERT_NO_FATAL_FAILURE(capture());
    m.AnalysebtnClick();
    ASSERT_TRUE(Analysed);
    ASSERT_EQ(m.LastBmp[0], &m.rBild);
    const QImage analysed = m.ImgTrans->Shown();
    ASSERT_NO_FATAL_FAILURE(compareAndExit());
    EXPECT_EQ(m.DotAreaResult->text(), QStringLiteral("- -.-%"));
    EXPECT_EQ(m.LastBmp[0], &m.iBild);
    const QImage after = m.ImgTrans->Shown();
    EXPECT_FALSE(after == analysed);
    m.RedrawImage1Click();
    EXPECT_TRUE(m.ImgTrans->Shown() == after) << "the page shows what Redraw Image draws";

    SimSceneParams holes;
    holes.kind = SimSceneKind::Holes;
    holes.dotArea = 0.3;
    holes.period = 160;
    ASSERT_NO_FATAL_FAILURE(preview(m.Holepage, holes, -1));
    ASSERT_NO_FATAL_FAILURE(capture());
    ASSERT_NE(m.LastBmp[6], nullptr);
    ASSERT_NO_FATAL_FAILURE(compareAndExit());
    EXPECT_EQ(m.LastBmp[6], nullptr);
    const QImage none = m.ImgHole->Shown();
    ASSERT_FALSE(none.isNull());
    EXPECT_EQ(none.size(), QSize(ImageWidth, ImageHeight));
    QImage filled(none.size(), none.format());
    filled.fill(none.pixel(0, 0));
    EXPECT_TRUE(none == filled) << "a blank page, as before any capture";
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(CompareOpeners, CreateQRCodeTIFFShowsTheSizesAndExportsAOneBitTiff)
{
    const QString tif = dir.filePath(QStringLiteral("label.tif"));
    bool ran = false;
    QString pixels, dotMM, size;
    WhenModal([&] {
        TQRCodeEditFrm *f = QRCodeEditFrm;
        ASSERT_TRUE(f && QApplication::activeModalWidget() == f);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Create QR Code TIFF")); // the menu text without its key mark
        EXPECT_EQ(f->DPIEdit->currentText(), QStringLiteral("4000"));
        EXPECT_FALSE(f->cmbEncoding->isVisible());
        QTest::keyClicks(f->JobIDEdit, QStringLiteral("KAVR3PRO000001"));
        QTest::keyClicks(f->RefIDEdit, QStringLiteral("0-17x")); // letters or digits, three at most
        EXPECT_EQ(f->RefIDEdit->text(), QStringLiteral("017"));
        pixels = f->PixelsEdit->text();
        dotMM = f->DotSizeMMLabel->text();
        size = f->SizeLabelmm->text();
        EXPECT_EQ(f->CodeSizeValue->text(), QStringLiteral("21 x 21"));
        EXPECT_EQ(f->QRCodeBitmap.Width(), 216);
        dialogs.FileNext(tif);
        f->ExportTiffbtn->click();
        ran = true;
        f->exitbtn->click();
    });
    FrmMain->CreateQRCodeTIFF1->trigger();
    ASSERT_TRUE(ran);
    EXPECT_EQ(QRCodeEditFrm, nullptr);
    EXPECT_EQ(pixels, QStringLiteral("8 x 8"));
    EXPECT_EQ(dotMM, QStringLiteral("0.051 mm"));
    EXPECT_EQ(size, QStringLiteral("1.37 x 1.37 mm "));

    const QString info = testsupport::ToolOutput(QStringLiteral("tiffinfo"), {tif});
    EXPECT_TRUE(info.contains(QStringLiteral("Bits/Sample: 1"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Resolution: 4000, 4000 pixels/inch"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Image Width: 1575 Image Length: 1575"))) << info.toStdString();
    // The program's reader finds the code in the exported picture.
    QImageReader reader(tif);
    const QImage back = reader.read();
    ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
    TBitmap picture;
    picture.SetImage(back.convertToFormat(QImage::Format_RGB32));
    TBarcodeReader qr;
    qr.Picture.Assign(picture);
    qr.SetActive(true);
    ASSERT_EQ(qr.Scan(), 1);
    EXPECT_EQ(qr.BarcodeText(0), QStringLiteral("KAVR3PRO000001017"));
    // The ring: 32 pixels wide, its outside 128 pixels inside the square's edges.
    const int mid = 787;
    auto black = [&](int x) { return qGray(back.pixel(x, mid)) < 128; };
    EXPECT_FALSE(black(127));
    EXPECT_TRUE(black(128));
    EXPECT_TRUE(black(159));
    EXPECT_FALSE(black(160));
    EXPECT_TRUE(dialogs.messages().empty());
}
