// The copy commands through the real main window: the clipboard read back per
// page and command, the system's decimal separator, the QVD page, and the
// copied picture as JPEG with its result box.
#include "MainWindowFixture.h"

#include "Controls.h"
#include "ImageBuilders.h"
#include "Preview.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QTabWidget>

namespace {

QString ClipText() { return QGuiApplication::clipboard()->text(); }

class Clipboard : public StillFixture {
protected:
    void SetUp() override
    {
        StillFixture::SetUp();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    void TearDown() override
    {
        QLocale::setDefault(saved_);
        MainWindowFixture::TearDown();
    }
    void results()
    {
        FrmMain->DotAreaResult->setText(QStringLiteral("12.3%"));
        FrmMain->LcmResult->setText(QStringLiteral("150.0"));
        FrmMain->ResDotSize->setText(QStringLiteral("60.1 µm"));
        FrmMain->ResFlaeche->setText(QStringLiteral("2800"));
        FrmMain->ResPerimeter->setText(QStringLiteral("190.2"));
        FrmMain->ResEdgeFactor->setText(QStringLiteral("1.10"));
        FrmMain->DotVoidRes->setText(QStringLiteral("0.5%"));
        FrmMain->SlurFaktorRes->setText(QStringLiteral("3.0%"));
    }
    // The picture on the clipboard: its JPEG bytes and the image beside them.
    QImage clipJpeg()
    {
        const QMimeData *m = QGuiApplication::clipboard()->mimeData();
        EXPECT_NE(m, nullptr);
        if (!m)
            return QImage();
        const QByteArray jpeg = m->data(QStringLiteral("image/jpeg"));
        EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
        EXPECT_TRUE(m->hasImage());
        const QImage decoded = QImage::fromData(jpeg, "JPEG");
        EXPECT_EQ(qvariant_cast<QImage>(m->imageData()).size(), decoded.size());
        return decoded;
    }
    QLocale saved_;
};

// Mean grey over a rectangle.
double MeanGrey(const QImage &img, const QRect &r)
{
    long double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += qGray(img.pixel(x, y));
    return double(sum / (r.width() * r.height()));
}

} // namespace

TEST_F(Clipboard, TextPerPageAndCommand)
{
    results();
    struct Case {
        QWidget *TFrmMain::*page;
        const char *data, *all;
    };
    const Case cases[] = {
        {&TFrmMain::TransmissionTab, "12.3%\t150.0\r\n", "12.3%\t150.0\t60.1 µm\t2800\t190.2\t1.10\r\n"},
        {&TFrmMain::ReflectionTab, "12.3%\t150.0\r\n", "12.3%\t150.0\t60.1 µm\t2800\t190.2\t1.10\r\n"},
        {&TFrmMain::ColorTab, "12.3%\t150.0\tK\r\n",
         "12.3%\t150.0\t60.1 µm\t2800\t190.2\t1.10\t0.5%\t3.0%\tK\r\n"},
        {&TFrmMain::QVDtab, "", ""}, // nothing to copy: the clipboard is emptied
    };
    for (const Case &c : cases) {
        switchToStill(FrmMain->*c.page);
        FrmMain->RGBGroup->setCurrentIndex(3);
        results(); // the page switch clears the panel
        SCOPED_TRACE(FrmMain->GetPageIndex(FrmMain->*c.page));
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        FrmMain->CopyData1->trigger();
        EXPECT_EQ(ClipText(), QString::fromUtf8(c.data));
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        FrmMain->CopyAllData1->trigger();
        EXPECT_EQ(ClipText(), QString::fromUtf8(c.all));
    }

    // Dot Shape: the structure index and the drawn texts.
    switchToStill(FrmMain->DotShapeTab);
    FrmMain->ResAlpha3D->setText(QStringLiteral("3.2"));
    FrmMain->DiamText->setText(QStringLiteral("D 40"));
    FrmMain->HeightText->setText(QStringLiteral("H 12"));
    FrmMain->AngleText->setText(QStringLiteral("A 55"));
    FrmMain->CopyData1->trigger();
    EXPECT_EQ(ClipText(), QStringLiteral("3.2\tD 40\tH 12\tA 55\r\n"));
    // The undercut type: the mean and the first four of the window's six values.
    FrmMain->PlateType3DCombo->setCurrentIndex(6);
    FrmMain->Units = 0;
    CurPixelPerInch3D = 25400;
    FrmMain->UCMean = 0.969244397826356 * 10;
    for (int i = 0; i < 6; ++i)
        FrmMain->UCValues[i] = 0.969244397826356 * (i + 1) * 2.5;
    FrmMain->CopyAllData1->trigger();
    EXPECT_EQ(ClipText(), QString::fromUtf8("10.0\tµm\t2.5\t5.0\t7.5\t10.0\r\n"));

    // Hole: the headings, then the grid's rows in order.
    switchToStill(FrmMain->Holepage);
    FrmMain->HoleGrid->SetRowCount(2);
    FrmMain->HoleGrid->SetCell(0, 0, QStringLiteral("101"));
    FrmMain->HoleGrid->SetCell(1, 0, QStringLiteral("8012"));
    FrmMain->HoleGrid->SetCell(0, 1, QStringLiteral("99"));
    FrmMain->HoleGrid->SetCell(1, 1, QStringLiteral("7700"));
    FrmMain->CopyAllData1->trigger();
    EXPECT_EQ(ClipText(), QStringLiteral("Ø µm\tµm²\r\n101\t8012\r\n99\t7700\r\n"));
}

TEST_F(Clipboard, SystemDecimalSeparator)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    results();
    FrmMain->CopyData1->trigger();
    EXPECT_EQ(ClipText(), QStringLiteral("12,3%\t150,0\r\n"));
}

TEST_F(Clipboard, CopyLineOnlyWithALineWidth)
{
    FrmMain->ResLineWidth->setText(QStringLiteral("25.4µm"));
    FrmMain->ResLineWidth->hide();
    FrmMain->CopyLine1->trigger();
    EXPECT_EQ(ClipText(), QString());
    FrmMain->ResLineWidth->show();
    FrmMain->Gll = 0.5;
    FrmMain->Glr = 0.25;
    CurPixelPerInch = 15000;
    FrmMain->CopyLine1->trigger();
    EXPECT_EQ(ClipText(), QStringLiteral("25.4\tµm\t50.0%\t0.0\tµm\t25.0%\t0.0\tµm\r\n"));
}

TEST_F(Clipboard, MenuKeys)
{
    EXPECT_EQ(FrmMain->CopyImage1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(FrmMain->CopyData1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    EXPECT_EQ(FrmMain->CopyAllData1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_EQ(FrmMain->CopyLine1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_TRUE(FrmMain->CopyImage_->shortcut().isEmpty());
}

TEST_F(Clipboard, CopyImageIsAJpegWithTheResultBox)
{
    testsupport::HalftoneLayout h;
    FrmMain->iBild = testsupport::MakeHalftone(1280, 1024, h);
    FrmMain->DrawImg(FrmMain->iBild, 0);
    results();
    FrmMain->CopyImage1->trigger();
    const QImage jpg = clipJpeg();
    ASSERT_EQ(jpg.size(), QSize(1280, 1024));
    // The box 120 rows up at the left is white where the picture is grey.
    EXPECT_GT(MeanGrey(jpg, QRect(290, 1024 - 40, 20, 30)), 235);
    EXPECT_LT(MeanGrey(jpg, QRect(400, 1024 - 40, 20, 30)), 200);
    EXPECT_LT(MeanGrey(jpg, QRect(290, 1024 - 160, 20, 30)), 200);

    // The popup's copy is the same command below 5.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    FrmMain->Img2Save = 1;
    FrmMain->CopyImage_->trigger();
    EXPECT_EQ(clipJpeg().size(), QSize(1280, 1024));

    // The spectrum view: its own picture.
    QImage spectrum(200, 200, QImage::Format_RGB888);
    spectrum.fill(Qt::darkBlue);
    FrmMain->MottleImg->setPixmap(QPixmap::fromImage(spectrum));
    FrmMain->Periode->setText(QStringLiteral("127.0µm"));
    FrmMain->Img2Save = 5;
    FrmMain->CopyImage_->trigger();
    const QImage s = clipJpeg();
    EXPECT_EQ(s.size(), QSize(200, 200));
    EXPECT_GT(MeanGrey(s, QRect(0, 0, 60, 10)), MeanGrey(s, QRect(0, 100, 60, 10)) + 10); // the period in white
}

TEST_F(Clipboard, DotShapeCopyWithAndWithoutShift)
{
    switchToStill(FrmMain->DotShapeTab);
    FrmMain->ibild3D = testsupport::MakeUniform(1024, 1024, clGray);
    FrmMain->DrawImg(FrmMain->ibild3D, 2);
    QImage section(200, 200, QImage::Format_RGB888);
    section.fill(Qt::black);
    FrmMain->QuerSchnImg->setPixmap(QPixmap::fromImage(section));

    // Without Shift: the whole picture, the cross-section of 200 x 200 at (5, 5).
    FrmMain->PopUpShift = TShiftState{};
    FrmMain->CopyImage1->trigger();
    QImage jpg = clipJpeg();
    ASSERT_EQ(jpg.size(), QSize(1000, 1000));
    EXPECT_LT(MeanGrey(jpg, QRect(20, 20, 170, 170)), 20);
    // Right of the section (x 205 on) the picture, no seam of a wider copy.
    EXPECT_GT(MeanGrey(jpg, QRect(206, 20, 4, 170)), 80);
    EXPECT_GT(MeanGrey(jpg, QRect(20, 206, 170, 4)), 80);

    // With Shift: a band around the clicked row, inside the picture at every zoom.
    FrmMain->PopUpShift.Shift = true;
    for (const auto &[zoom, y, rows] : {std::tuple{0, 500, 300}, std::tuple{0, 980, 300}, std::tuple{1, 1990, 600},
                                         std::tuple{2, 100, 900}}) {
        FrmMain->zoomon = zoom;
        FrmMain->RedrawZoomed();
        FrmMain->StartPos = TPoint{400, y};
        FrmMain->CopyImage1->trigger();
        jpg = clipJpeg();
        EXPECT_EQ(jpg.size(), QSize(1000 * (zoom + 1) - 1, rows)) << zoom << " " << y;
    }
}
