// Saving page images, the zoom button, the logo band's scale bar, the redraw
// command and the result box's panel state, through the real main window
// with scripted file dialogs.
#include "MainWindowFixture.h"

#include "Analyze_Model.h"
#include "AtomicFile.h"
#include "Canvas.h"
#include "ImageBuilders.h"
#include "Language.h"
#include "Myimage.h"
#include "Preview.h"
#include "SimDevice.h"
#include "SimScene.h"
#include "main_SaveImage.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace {

struct Tags {
    bool ok = false;
    uint16_t ppi = 0;
    uint8_t scs = 0, gain = 0, ptype = 0, gbr = 0, br = 0, ct = 0, sh = 0;
    ImgTypes type = unknown;
    int colour = -1;
};
Tags TagsOf(const TBitmap &b)
{
    Tags t;
    t.ok = TFrmPreview::GetPPI(b, t.ppi, t.scs, t.gain, t.ptype, t.gbr, t.br, t.ct, t.sh, t.type, t.colour);
    return t;
}

QByteArray FileBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Mean of byte 0 over a rectangle.
double MeanBlue(const QImage &img, QRect r)
{
    const QImage c = img.convertToFormat(QImage::Format_RGB888);
    long double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += qBlue(c.pixel(x, y));
    return double(sum / (r.width() * r.height()));
}

int WhitePixels(const QImage &img, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(img.pixel(x, y)) > 180;
    return n;
}

class SaveImage : public StillFixture {
protected:
    // A dark halftone as input image, tagged as a capture leaves it, shown on its page.
    void place(int page, ImgTypes type, uint8_t ptype, int colour = 0)
    {
        testsupport::HalftoneLayout h;
        FrmMain->iBild = testsupport::MakeHalftone(1280, 1024, h);
        TFrmPreview::SetPPI(FrmMain->iBild, 15000, 10, 32, ptype, 20, 90, 35, 2, type, colour);
        FrmMain->DrawImg(FrmMain->iBild, page);
    }
    QString save(const QString &name)
    {
        const QString path = dir.path() + "/" + name;
        dialogs.FileNext(path);
        FrmMain->Savebtn->click();
        EXPECT_TRUE(dialogs.allScriptUsed());
        return path;
    }
};

} // namespace

TEST_F(SaveImage, BitmapWritesTypeAndPlateTypeIntoTheCaptureBlock)
{
    struct Case {
        QWidget *TFrmMain::*page;
        ImgTypes placed, saved;
        int plateType, colour;
        uint8_t ptype; // read back
        int colourBack;
    };
    // A picture of the page's kind takes the page's plate type (or colour);
    // one of another kind (a Reflection capture saved from the Transmission
    // tab) keeps its own, so its own page still analyses it.
    const Case cases[] = {
        {&TFrmMain::TransmissionTab, transmission, transmission, 3, 2, 3, 2}, // plate type new, colour kept
        {&TFrmMain::ReflectionTab, reflection, reflection, 1, 0, 1, 2},
        {&TFrmMain::ColorTab, colorprint, colorprint, 2, 5, 7, 5},            // plate type kept, colour from the selector
        {&TFrmMain::TransmissionTab, reflection, reflection, 3, 2, 7, 2},     // another kind: kept whole
        {&TFrmMain::ReflectionTab, transmission, transmission, 1, 0, 7, 2},
        {&TFrmMain::ColorTab, transmission, transmission, 2, 5, 7, 2},
    };
    for (const Case &c : cases) {
        switchToStill(FrmMain->*c.page);
        const int page = FrmMain->GetPageIndex(FrmMain->*c.page);
        SCOPED_TRACE(page);
        FrmMain->PlateTypeTrans->setCurrentIndex(c.plateType);
        ASSERT_EQ(FrmMain->PlateTypeTrans->currentIndex(), c.plateType);
        if (page == 3)
            FrmMain->RGBGroup->setCurrentIndex(c.colour);
        place(page, c.placed, 7, 2);
        const QString path = save(QStringLiteral("saved%1.bmp").arg(page));
        ASSERT_TRUE(FileBytes(path).startsWith("BM"));
        TBitmap back;
        back.LoadFromFile(path);
        const Tags t = TagsOf(back);
        ASSERT_TRUE(t.ok);
        EXPECT_EQ(t.type, c.saved);
        EXPECT_EQ(t.ptype, c.ptype);
        EXPECT_EQ(t.colour, c.colourBack);
        // Everything else as captured.
        EXPECT_EQ(t.ppi, 15000);
        EXPECT_EQ(t.scs, 10);
        EXPECT_EQ(t.gain, 32);
        EXPECT_EQ(t.br, 90);
        EXPECT_EQ(t.ct, 35);
        EXPECT_EQ(t.sh, 2);
        EXPECT_EQ(FrmMain->StatusPanel(7), QStringLiteral("saved%1.bmp").arg(page));
        EXPECT_TRUE(dialogs.messages().empty());
    }
    // The dialog started in the page's images folder with its title.
    ASSERT_FALSE(dialogs.shown().empty());
    const auto &last = dialogs.shown().back().file;
    EXPECT_EQ(last.initialDir, FrmMain->HomeDir + "/Images/COLOR/");
    EXPECT_EQ(last.title, QStringLiteral("Save Image"));
    EXPECT_EQ(last.filterIndex, 1);
    EXPECT_EQ(last.defaultExt, "bmp");

    // An image without a block gets the page's type and neutral settings:
    // the brightness, contrast and sharpness a picture without a block reads
    // as, and the shutter and gain in force, which an analysis takes for it.
    FrmMain->iBild = testsupport::MakeUniform(1280, 1024, clWhite);
    switchToStill(FrmMain->TransmissionTab);
    FrmMain->PlateTypeTrans->setCurrentIndex(2);
    FrmMain->g_scs = 9;
    FrmMain->g_gain = 41;
    TBitmap back;
    back.LoadFromFile(save("untagged.bmp"));
    const Tags t = TagsOf(back);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.type, transmission);
    EXPECT_EQ(t.ptype, 2);
    EXPECT_EQ(t.ppi, 0);
    EXPECT_EQ(t.scs, 9);
    EXPECT_EQ(t.gain, 41);
    EXPECT_EQ(t.gbr, 20);
    EXPECT_EQ(t.br, 100);
    EXPECT_EQ(t.ct, 30);
    EXPECT_EQ(t.sh, 0);
}

// A picture without tags reads the same dot area after Save Bitmap as
// before, on each plate type whose reading follows the shutter.
TEST_F(SaveImage, AnUntaggedPictureReadsTheSameAfterItIsSaved)
{
    switchToStill(FrmMain->TransmissionTab);
    SimSceneParams scene;
    scene.kind = SimSceneKind::Halftone;
    scene.dotArea = 0.3;
    scene.period = 60;
    scene.angleDeg = 15;
    for (int type = 0; type <= 4; ++type) {
        SCOPED_TRACE(type);
        FrmMain->PlateTypeTrans->setCurrentIndex(type);
        FrmMain->iBild = testsupport::SceneBitmap(scene, false);
        CurPixelPerInch = 15000;
        // The threshold map a capture leaves with its picture.
        int contrast = 0, dark = 0;
        AdaptiveThreshold(FrmMain->iBild, 35, 0, 170, contrast, dark, false, false, 256);
        FrmMain->PageThresholds.Keep();
        FrmMain->g_scs = 12;
        FrmMain->g_gain = 32;
        FrmMain->DrawImg(FrmMain->iBild, 0);
        FrmMain->Analysebtn->click();
        const QString before = FrmMain->DotAreaResult->text();
        ASSERT_NE(before, QStringLiteral("- -.-%")) << "nothing measured";
        save(QStringLiteral("plain%1.bmp").arg(type));
        FrmMain->Analysebtn->click();
        EXPECT_EQ(FrmMain->DotAreaResult->text(), before);
    }
}

TEST_F(SaveImage, PngKeepsTheBlockAndJpegNeedsItsExactExtension)
{
    place(0, reflection, 7, 2);
    FrmMain->PlateTypeTrans->setCurrentIndex(3);
    const TBitmap before = FrmMain->iBild;
    const QString png = save("keep.PNG");
    ASSERT_TRUE(FileBytes(png).startsWith("\x89PNG"));
    TBitmap back;
    back.LoadFromFile(png);
    EXPECT_EQ(back.Image(), before.Image()); // every pixel, the block included
    EXPECT_EQ(TagsOf(back).type, reflection);
    EXPECT_EQ(FrmMain->StatusPanel(7), "keep.PNG");

    // ".jpeg" is not ".JPG": a bitmap.
    EXPECT_TRUE(FileBytes(save("other.jpeg")).startsWith("BM"));
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(SaveImage, JpegShowsMessageTenAndCarriesTheResultBox)
{
    place(0, transmission, 0);
    FrmMain->DotAreaResult->setText(QStringLiteral("30.12%"));
    FrmMain->StatusPanels[7]->setText(QStringLiteral("before"));
    const QString path = save("result.jpg");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0], LangMessage(10));
    EXPECT_EQ(FrmMain->StatusPanel(7), "before"); // JPEG names no file in the status bar
    const QByteArray bytes = FileBytes(path);
    ASSERT_TRUE(bytes.startsWith("\xFF\xD8"));
    const QImage jpg = QImage::fromData(bytes, "JPEG");
    ASSERT_EQ(jpg.size(), QSize(1280, 1024));
    // The white box at the lower left, 120 rows up, over a picture that is dark there.
    const QRect box(40, 1024 - 120 + 60, 100, 40);
    EXPECT_LT(MeanBlue(FrmMain->ImgTransPicture.Image(), box), 160);
    EXPECT_GT(MeanBlue(jpg, QRect(300, 1024 - 40, 15, 30)), 235); // right of the texts: plain white
    EXPECT_LT(MeanBlue(jpg, QRect(330, 1024 - 100, 100, 80)), 160); // right of the box: the picture
    // The picture shown is not changed by the box.
    EXPECT_LT(MeanBlue(FrmMain->ImgTransPicture.Image(), QRect(300, 1024 - 40, 15, 30)), 235);
}

TEST_F(SaveImage, CancelOrAFailedWriteLeavesTheOldFileAsItWas)
{
    place(0, transmission, 0);
    const QString path = dir.path() + "/Kept.bmp";
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();

    dialogs.CancelNextFile();
    FrmMain->Savebtn->click();
    EXPECT_EQ(FileBytes(path), QByteArray("old contents"));
    EXPECT_TRUE(dialogs.messages().empty());

    for (const char *ext : {".bmp", ".PNG", ".jpg"}) {
        const QString p = dir.path() + "/Kept" + ext;
        if (!QFile::exists(p)) {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old contents");
        }
        // A folder where the writer's temporary file goes: the file cannot be written.
        ASSERT_TRUE(QDir().mkpath(plat::AtomicTempName(p)));
        dialogs.clear();
        dialogs.FileNext(p);
        FrmMain->Savebtn->click();
        EXPECT_EQ(FileBytes(p), QByteArray("old contents")) << ext;
        // The error is reported in a box.
        bool reported = false;
        for (const QString &m : dialogs.messages())
            reported |= m.contains(QStringLiteral("Cannot create file"));
        EXPECT_TRUE(reported) << ext;
    }
}

TEST_F(SaveImage, ZoomCyclesThroughThreeStatesAndShowsItsGlyph)
{
    place(0, transmission, 0);
    const QImage unzoomed = FrmMain->ImgTransPicture.Image();
    const auto glyph = [] {
        return FrmMain->Zoombtn->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const auto small = [](int i) { return FrmMain->SmallButtons[i].convertToFormat(QImage::Format_ARGB32_Premultiplied); };
    for (int i = 1; i < 4; ++i)
        EXPECT_NE(small(i), small(i - 1)) << i;
    FrmMain->InvTrans = true;
    for (int press = 1; press <= 3; ++press) {
        FrmMain->Zoombtn->click();
        const int z = press % 3;
        EXPECT_EQ(FrmMain->zoomon, z);
        EXPECT_EQ(FrmMain->ZoomOnPage[0], z);
        EXPECT_EQ(!FrmMain->ImageZoom->isHidden(), z != 0);
        EXPECT_EQ(glyph(), small(z)) << press;
        EXPECT_FALSE(FrmMain->InvTrans);
        EXPECT_FALSE(FrmMain->Zoombtn->isDown());
        EXPECT_EQ(FrmMain->ImgTransPicture.Image() == unzoomed, z == 0) << press; // the page is drawn again
    }
    // The Dot Shape page: glyphs 0, 1 and 3, no zoom inset.
    switchToStill(FrmMain->DotShapeTab);
    FrmMain->DrawImg(FrmMain->ibild3D, 2);
    const int glyphs[] = {1, 3, 0};
    for (int press = 0; press < 3; ++press) {
        FrmMain->ZoombtnClick();
        EXPECT_EQ(glyph(), small(glyphs[press])) << press;
        EXPECT_TRUE(FrmMain->ImageZoom->isHidden());
        EXPECT_EQ(FrmMain->ImgshapePicture.Width(), 1000 * ((press + 1) % 3 + 1));
    }
}

TEST_F(SaveImage, LogoBarIsAHundredMicronsOnTheShownDotShapeImage)
{
    const double saved = CurPixelPerInch3D;
    CurPixelPerInch3D = 24000;
    const int lengths[] = {94, 189, 283};
    for (int z = 0; z < 3; ++z) {
        FrmMain->zoomon = z;
        TBitmap b = testsupport::MakeUniform(500, 100, clWhite);
        const int llx = 300, lly = 70;
        FrmMain->DrawImgLogo(b.Canvas(), llx, lly);
        int aqua = 0, first = -1;
        for (int x = 0; x < b.Width(); ++x)
            if (b.Canvas().GetPixel(x, lly - 6) == clAqua) {
                ++aqua;
                if (first < 0)
                    first = x;
            }
        EXPECT_EQ(aqua, lengths[z]) << z;
        EXPECT_EQ(first, llx + 132 - lengths[z]) << z; // ends at the logo's right edge
    }
    FrmMain->zoomon = 0;
    CurPixelPerInch3D = saved;
}

TEST_F(SaveImage, RedrawShowsTheActivePagesPlainImage)
{
    switchToStill(FrmMain->ReflectionTab);
    place(1, reflection, 0);
    FrmMain->ImgReflPicture.Canvas().Brush.Color = clRed;
    FrmMain->ImgReflPicture.Canvas().FillRect(Rect(0, 0, 1280, 1024)); // marks all over
    FrmMain->Img2Save = 1; // the popup of the Transmission image last: the active page still counts
    FrmMain->ManPtsCount = 5;
    FrmMain->DotArea3D->setText("12%");
    FrmMain->RedrawImage1->trigger();
    TBitmap expected = FrmMain->ImgReflPicture;
    FrmMain->DrawImg(FrmMain->iBild, 1);
    EXPECT_EQ(expected.Image(), FrmMain->ImgReflPicture.Image());
    EXPECT_NE(expected.Canvas().GetPixel(640, 500), clRed);
    EXPECT_EQ(FrmMain->ManPtsCount, 0);
    EXPECT_EQ(FrmMain->DotArea3D->text(), "--.-%");
    EXPECT_EQ(FrmMain->LCM3D->text(), "---");
    // The popup offers it too.
    EXPECT_TRUE(FrmMain->ImagePopUp->actions().contains(FrmMain->RedrawImage1));
}

TEST_F(SaveImage, ResultBoxNamesTheLabelThatShows)
{
    struct Case {
        QWidget *TFrmMain::*page;
        QLabel *TFrmMain::*label;
    };
    for (const Case c : {Case{&TFrmMain::TransmissionTab, &TFrmMain::PlateTypeLabel},
                         Case{&TFrmMain::ColorTab, &TFrmMain::SubstrateLabel}}) {
        switchToStill(FrmMain->*c.page);
        QLabel *shown = FrmMain->*c.label;
        ASSERT_FALSE(shown->isHidden());
        const saveimage::TResultBoxInputs in = ResultBoxInputs(*FrmMain);
        EXPECT_TRUE(in.PlateType.Visible);
        EXPECT_EQ(in.PlateType.Label, shown->text());
        EXPECT_EQ(in.PlateType.Value, FrmMain->PlateTypeTrans->currentText());
    }
    // The 4Color page writes its colour word; the Transmission page has no selector.
    EXPECT_EQ(ResultBoxInputs(*FrmMain).ColourItem, FrmMain->RGBGroup->currentIndex());
    switchToStill(FrmMain->TransmissionTab);
    EXPECT_EQ(ResultBoxInputs(*FrmMain).ColourItem, -1);

    // The box: white inside a black frame, from (x, y) to two rows above the bottom.
    TBitmap b = testsupport::MakeUniform(1280, 1024, clGray);
    FrmMain->DrawValues(b, 2, 904);
    EXPECT_EQ(b.Canvas().GetPixel(2, 904), clBlack);
    EXPECT_EQ(b.Canvas().GetPixel(310, 1010), clWhite);
    EXPECT_EQ(b.Canvas().GetPixel(321, 1010), clBlack); // the frame's right edge
    EXPECT_EQ(b.Canvas().GetPixel(322, 1010), clGray);
    EXPECT_EQ(b.Canvas().GetPixel(100, 1022), clGray); // below the box
}

TEST_F(SaveImage, PopupSavesTheSpectrumViewWithItsPeriod)
{
    QImage spectrum(200, 200, QImage::Format_RGB888);
    spectrum.fill(Qt::darkBlue);
    FrmMain->MottleImg->setPixmap(QPixmap::fromImage(spectrum));
    FrmMain->Periode->setText(QStringLiteral("127.0µm"));
    FrmMain->Img2Save = 5;
    struct Case {
        const char *name, *magic;
    };
    for (const Case c : {Case{"spectrum.png", "\x89PNG"}, Case{"spectrum.JPG", "\xFF\xD8"}, Case{"spectrum.bmp", "BM"}}) {
        const QString path = dir.path() + "/" + c.name;
        dialogs.FileNext(path);
        FrmMain->SaveImage->trigger();
        EXPECT_EQ(dialogs.shown().back().file.filterIndex, 2); // JPEG offered first
        const QByteArray bytes = FileBytes(path);
        EXPECT_TRUE(bytes.startsWith(c.magic)) << c.name;
        const QImage img = QImage::fromData(bytes);
        ASSERT_EQ(img.size(), QSize(200, 200)) << c.name;
        // The period in white at the top left; the view itself has no white.
        EXPECT_GT(WhitePixels(img, QRect(0, 0, 60, 12)), 10) << c.name;
        EXPECT_EQ(WhitePixels(img, QRect(0, 100, 60, 12)), 0) << c.name;
    }
    EXPECT_TRUE(dialogs.messages().empty()); // no JPEG message for the spectrum
}
