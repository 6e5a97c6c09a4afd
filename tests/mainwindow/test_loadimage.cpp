// Loading a stored image onto a measuring page through File, Load Bitmap with
// a scripted picture dialog: the page's image, the scale, the plate type and
// the brightness bar restored from the capture tags, the settings warning,
// and an unreadable file.
#include "MainWindowFixture.h"

#include "BitmapCompare.h"
#include "Analyze_Model.h"
#include "Myimage_Basic.h"
#include "Preview.h"
#include "StoredImage.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "Calibrate.h"

#include <cstring>

namespace {

// A capture as the pipeline leaves it: a grey ramp with a dark square, tagged.
TBitmap TaggedCapture(int w, int h, uint16_t ppi, uint8_t scs, uint8_t ptype, uint8_t gbr, uint8_t br, uint8_t ct,
                      ImgTypes type, int colour)
{
    // The bitmap is 3 bytes per pixel, written row by row through ScanLine.
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y) {
        uint8_t *row = b.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            // The pixels inside x and y from 301 to 499 are a dark square of 20. The rest is a
            // ramp from 60 to 239. Example: (0,0) gives 60, and (100,200) gives 60 + 300 % 180 =
            // 180.
            const uint8_t v = (x > 300 && x < 500 && y > 300 && y < 500) ? 20 : uint8_t(60 + (x + y) % 180);
            row[3 * x] = v;
            row[3 * x + 1] = uint8_t(v / 2);
            // The three channels differ from each other (v, v/2, 255 - v). A load that swapped or
            // dropped a channel would therefore not compare equal.
            row[3 * x + 2] = uint8_t(255 - v);
        }
    }
    // SetPPI writes the tags that a load reads back. The 32 and the 0 are the same for every
    // capture in this file. The untagged test wipes row 1023 to remove them.
    TFrmPreview::SetPPI(b, ppi, scs, 32, ptype, gbr, br, ct, 0, type, colour);
    return b;
}

// The main window started on its own, with each file dialog answered from a script that the tests
// fill before triggering a menu entry.
class LoadImageTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        // Clearing here means the dialog and message counts in a test see only what that test's
        // loads produced.
        dialogs.clear();
    }
    QString save(const TBitmap &b, const QString &name)
    {
        const QString f = dir.filePath(name);
        // The extension picks the writer, so the same tagged capture can be stored both as PNG and
        // through TBitmap::SaveToFile.
        if (name.endsWith(QStringLiteral(".png")))
            SaveBitmapAsPng(b, f);
        else
            b.SaveToFile(f);
        return f;
    }
    void load(const QString &file)
    {
        // The file has to be queued before the trigger, because the dialog shown during the
        // trigger takes the next scripted answer.
        dialogs.FileNext(file);
        FrmMain->LoadBitmap1->trigger();
    }
    void showPage(QWidget *page)
    {
        // Setting the page alone does not run the page-change handler, so the handler is called
        // directly, as a tab change would call it. The dialogs cleared afterwards are those of the
        // switch.
        FrmMain->SetActivePage(page);
        FrmMain->ImgPageControlChange(nullptr);
        dialogs.clear();
    }
};

// The main window on a simulated camera whose frames the test triggers.
class LoadImageOnCamera : public SimCameraFixture {
protected:
    void SetUp() override
    {
        SimCameraFixture::SetUp();
        // The window starts on the simulated camera held by the fixture, so captureByTrigger can
        // replace a loaded picture.
        startOnSimCamera(sim);
    }
    void showPage(QWidget *page)
    {
        FrmMain->SetActivePage(page);
        FrmMain->ImgPageControlChange(nullptr);
        dialogs.clear();
    }
};

} // namespace

TEST_F(LoadImageTest, ACaptureSavedAsBmpOrPngRestoresPlateTypeBarAndScale)
{
    ASSERT_GE(FrmMain->PlateTypeTrans->count(), 8);
    // Tags used here: 15000 ppi, shutter 11, plate type 4, bar 23, brightness 100, contrast 30.
    const TBitmap capture = TaggedCapture(1280, 1024, 15000, 11, 4, 23, 100, 30, transmission, 0);
    for (const char *name : {"trans.bmp", "trans.png"}) {
        SCOPED_TRACE(name);
        // The plate type, the bar and the scale are reset before each load, so each expectation
        // below can only come from the tags.
        FrmMain->PlateTypeTrans->setCurrentIndex(0);
        FrmMain->BRReflBar->setValue(0);
        CurPixelPerInch = 14500;
        load(save(capture, QString::fromLatin1(name)));

        ASSERT_EQ(dialogs.shown().size(), 1u) << dialogs.messages().size();
        const auto &d = dialogs.shown()[0].file;
        EXPECT_EQ(d.title, QStringLiteral("Transmission Image"));
        EXPECT_EQ(d.initialDir, dir.path() + QStringLiteral("/Images/TRANS/"));
        EXPECT_EQ(d.filter, LoadBMPFilter);
        EXPECT_EQ(FrmMain->PlateTypeTrans->currentIndex(), 4);
        // A tag of 23 shows as position 3, just as 25 shows as 5 on the Dot Shape page.
        EXPECT_EQ(FrmMain->BRReflBar->Position(), 3);
        EXPECT_EQ(CurPixelPerInch, 15000.0);
        // The micrometres per pixel are 25400 / 15000 = 1.693, shown as 1.7.
        EXPECT_EQ(FrmMain->ImgInfo->text(), QStringLiteral("15000 ~ 1.7µm/Pixel"));
        EXPECT_EQ(FrmMain->StatusPanel(7), QString::fromLatin1(name));
        EXPECT_EQ(FrmMain->iBild.Width(), 1280);
        EXPECT_EQ(FrmMain->iBild.Height(), 1024);
        EXPECT_TRUE(SamePixels(FrmMain->iBild, capture, 1024));
        EXPECT_TRUE(SamePixels(FrmMain->rBild, capture, 1024));
        EXPECT_EQ(FrmMain->LastBmp[0], &FrmMain->iBild);
        EXPECT_TRUE(FrmMain->Analysebtn->isEnabled());
        dialogs.clear();
    }
}

TEST_F(LoadImageTest, WithoutAPlateTypeTagTheShutterChoosesTheType)
{
    struct Case {
        uint8_t shutter;
        int type;
    };
    // The starting type is 5, which none of the cases expect, so each load visibly changes the
    // type. Plate type tag 255 leaves the choice to the shutter: 12 and 14 give 0, 8 and 10 give
    // 1, 4 and 7 give 2.
    for (const Case c : {Case{10, 1}, Case{12, 0}, Case{14, 0}, Case{8, 1}, Case{7, 2}, Case{4, 2}}) {
        SCOPED_TRACE(c.shutter);
        FrmMain->PlateTypeTrans->setCurrentIndex(5);
        load(save(TaggedCapture(1280, 1024, 14500, c.shutter, 255, 20, 100, 30, transmission, 0),
                  QStringLiteral("untyped.bmp")));
        EXPECT_EQ(FrmMain->PlateTypeTrans->currentIndex(), c.type);
        // 25400 / 14500 = 1.752, shown as 1.8.
        EXPECT_EQ(FrmMain->ImgInfo->text(), QStringLiteral("14500 ~ 1.8µm/Pixel"));
        EXPECT_EQ(FrmMain->StatusPanel(8), QStringLiteral("No plate type tag: \"") +
                                               FrmMain->PlateTypeTrans->currentText() +
                                               QStringLiteral("\" by its shutter"));
        EXPECT_TRUE(dialogs.messages().empty());
        dialogs.clear();
    }
}

// An image without any tags: the status bar says which plate type the last
// shutter value chose on Transmission, and why Reflection and 4Color, which
// analyse only their own captures, leave it unanalysed. A tagged image
// clears the notice.
TEST_F(LoadImageTest, AnUntaggedImageSaysWhatWasAssumedOrWhyItIsNotAnalysed)
{
    TBitmap plain = TaggedCapture(1280, 1024, 14500, 4, 255, 20, 100, 30, transmission, 0);
    // Overwriting the tag row with plain grey leaves a picture with no tags at all.
    std::memset(plain.ScanLine(1023), 128, 3 * 1280); // no tag row
    const QString file = save(plain, QStringLiteral("plain.bmp"));
    const QString film = FrmMain->PlateTypeTrans->itemText(5);

    showPage(FrmMain->TransmissionTab);
    // The last shutter is set to 4, the same value written into the wiped capture.
    FrmMain->g_scs = 4;
    load(file);
    EXPECT_EQ(FrmMain->StatusPanel(8), QStringLiteral("No tags: plate type \"") +
                                           FrmMain->PlateTypeTrans->currentText() +
                                           QStringLiteral("\" assumed from the last shutter"));
    EXPECT_EQ(FrmMain->StatusPanels[8]->toolTip(), FrmMain->StatusPanel(8));
    // The assumed type is not item 5, the type whose text was read into film.
    EXPECT_NE(FrmMain->PlateTypeTrans->currentText(), film);

    struct Page {
        QWidget *page;
        const char *why;
    };
    for (const Page p : {Page{FrmMain->ReflectionTab, "Reflection"}, Page{FrmMain->ColorTab, "4Color"}}) {
        SCOPED_TRACE(p.why);
        showPage(p.page);
        load(file);
        // The messages from the load itself are cleared, so the check after Analyse sees only what
        // the analysis reports.
        dialogs.clear();
        FrmMain->Analysebtn->click();
        EXPECT_EQ(FrmMain->StatusPanel(8),
                  QStringLiteral("Not analysed: no ") + QLatin1String(p.why) + QStringLiteral(" capture tags"));
        EXPECT_TRUE(dialogs.messages().empty());
    }
    // A transmission capture on the 4Color page is not one of its captures.
    load(save(TaggedCapture(1280, 1024, 14500, 4, 1, 20, 100, 30, transmission, 0), QStringLiteral("t.bmp")));
    // A tagged load empties panel 8, clearing the notice left by the untagged picture.
    EXPECT_EQ(FrmMain->StatusPanel(8), QString());
    FrmMain->Analysebtn->click();
    EXPECT_EQ(FrmMain->StatusPanel(8), QStringLiteral("Not analysed: not a 4Color capture"));
}

TEST_F(LoadImageTest, DifferingBrightnessOrContrastWarnsWithMessage12AndLoadingGoesOn)
{
    // Brightness 105 and contrast 27 differ from the 100 and 30 that load without a warning
    // elsewhere. The message ends with the differences 105 - 100 = 5 and 27 - 30 = -3.
    load(save(TaggedCapture(1280, 1024, 15000, 12, 0, 20, 105, 27, transmission, 0), QStringLiteral("bc.bmp")));
    const auto msgs = dialogs.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_TRUE(msgs[0].startsWith(QStringLiteral("Brightness and contrast of the image differ"))) << msgs[0].toStdString();
    EXPECT_TRUE(msgs[0].endsWith(QStringLiteral("5/-3"))) << msgs[0].toStdString();
    // The warning does not stop the load: the scale from the tags is still applied.
    EXPECT_EQ(FrmMain->ImgInfo->text(), QStringLiteral("15000 ~ 1.7µm/Pixel"));
}

TEST_F(LoadImageTest, AnUnreadableFileShowsTheErrorAndLeavesThePageImage)
{
    const TBitmap before = TaggedCapture(1280, 1024, 15000, 12, 0, 20, 100, 30, transmission, 0);
    load(save(before, QStringLiteral("good.bmp")));
    dialogs.clear();
    // The length of 24 is given because the literal holds a zero byte, and a QByteArray built from
    // a char pointer alone would stop at that byte.
    dir.writeFile(QStringLiteral("broken.bmp"), QByteArray("BM\x10\x00 not really a bitmap", 24));
    load(dir.filePath(QStringLiteral("broken.bmp")));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(SamePixels(FrmMain->iBild, before, 1024));
    // A cancelled dialog changes nothing either.
    dialogs.clear();
    // The scripted cancel makes the dialog return no file. The dialog is still counted as shown.
    dialogs.CancelNextFile();
    FrmMain->FileOpenBtn->click();
    EXPECT_TRUE(SamePixels(FrmMain->iBild, before, 1024));
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST_F(LoadImageTest, DotShapeImagesKeepTheirTagsAndGiveThe3DScale)
{
    showPage(FrmMain->DotShapeTab);
    ASSERT_GE(FrmMain->PlateType3DCombo->count(), 7);
    // A side-view capture is 1000 x 1000 and carries the 3-D scale.
    const TBitmap side = TaggedCapture(1000, 1000, 24000, 9, 2, 25, 100, 30, shapeimg, 0);
    for (const char *name : {"shape.bmp", "shape.png"}) {
        SCOPED_TRACE(name);
        CurPixelPerInch = 14500;
        // Both scales are set beforehand, so the test can show that only the 3-D one takes the
        // tag.
        CurPixelPerInch3D = 1;
        FrmMain->PlateType3DCombo->setCurrentIndex(0);
        load(save(side, QString::fromLatin1(name)));
        EXPECT_EQ(dialogs.shown()[0].file.title, QStringLiteral("Dot Shape Image"));
        EXPECT_EQ(CurPixelPerInch3D, 24000.0);
        EXPECT_EQ(CurPixelPerInch, 14500.0);
        EXPECT_EQ(FrmMain->PlateType3DCombo->currentIndex(), 2);
        EXPECT_EQ(FrmMain->BR3DTrack->Position(), 5);
        EXPECT_EQ(FrmMain->ImgInfo->text(), QStringLiteral("24000 ~ 1.1µm/Pixel"));
        EXPECT_EQ(FrmMain->ibild3D.Width(), 1024);
        EXPECT_EQ(FrmMain->ibild3D.Height(), 1024);
        // At its own size: a 1000-pixel side view is not stretched across 1024.
        for (int y : {0, 400, 998})
            EXPECT_EQ(0, std::memcmp(FrmMain->ibild3D.ScanLine(y), side.ScanLine(y), 3 * 1000)) << y;
        EXPECT_TRUE(FrmMain->ShapeView);
        dialogs.clear();
    }
}

// The plate type a picture's tag selects shows its own buttons: STAIN its
// zero and stain buttons in place of capture and analysis, the other types
// theirs again; the undercut type its Undercut button. The camera keeps its
// settings.
TEST_F(LoadImageTest, ThePlateTypeOfThePictureShowsItsButtons)
{
    showPage(FrmMain->TransmissionTab);
    // Type 1 is set and the change handler run, so the buttons start from a non-STAIN type.
    FrmMain->PlateTypeTrans->setCurrentIndex(1);
    FrmMain->PlateTypeTransChange(nullptr);
    const uint8_t shutter = FrmPreview->myshutter;
    struct Case {
        uint8_t ptype;
        bool stain, focus;
    } cases[] = {{7, true, false}, {1, false, false}, {4, false, true}, {7, true, false}, {0, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.ptype));
        load(save(TaggedCapture(1280, 1024, 15000, 11, c.ptype, 20, 100, 30, transmission, 0),
                  QStringLiteral("t%1.bmp").arg(c.ptype)));
        ASSERT_EQ(FrmMain->PlateTypeTrans->currentIndex(), c.ptype);
        for (QWidget *w : std::initializer_list<QWidget *>{FrmMain->Capturebtn, FrmMain->Analysebtn,
                                                           FrmMain->Alternativebtn, FrmMain->CalcManbtn,
                                                           FrmMain->LineWidthbtn, FrmMain->CalcMultiLinebtn})
            EXPECT_EQ(w->isHidden(), c.stain) << w->objectName().toStdString();
        for (QWidget *w : std::initializer_list<QWidget *>{FrmMain->Zerobtn, FrmMain->StainLevelBtn,
                                                           FrmMain->StainLabel, FrmMain->StainRes})
            EXPECT_EQ(w->isHidden(), !c.stain) << w->objectName().toStdString();
        EXPECT_EQ(FrmMain->Fokustestbtn->isHidden(), !c.focus);
        // The shutter read before the loop stays the same, however many types the loads select.
        EXPECT_EQ(FrmPreview->myshutter, shutter);
        dialogs.clear();
    }

    showPage(FrmMain->DotShapeTab);
    FrmMain->PlateType3DCombo->setCurrentIndex(1);
    FrmMain->PlateTypeTransChange(nullptr);
    // Only type 6 shows the Undercut button. Loading 6 and then 2 checks that it appears and then
    // goes again.
    for (const uint8_t ptype : {uint8_t(6), uint8_t(2)}) {
        SCOPED_TRACE(int(ptype));
        load(save(TaggedCapture(1000, 1000, 24000, 9, ptype, 25, 100, 30, shapeimg, 0),
                  QStringLiteral("s%1.bmp").arg(ptype)));
        ASSERT_EQ(FrmMain->PlateType3DCombo->currentIndex(), ptype);
        EXPECT_EQ(FrmMain->UnderCutbtn->isHidden(), ptype != 6);
        dialogs.clear();
    }
}

TEST_F(LoadImageTest, A4ColorChannelTagOutsideTheListLeavesTheChannel)
{
    showPage(FrmMain->ColorTab);
    // The channel starts at 4, so colour tag 2 visibly moves it to 2.
    FrmMain->RGBGroup->setCurrentIndex(4);
    load(save(TaggedCapture(1280, 1024, 15000, 2, 255, 20, 100, 30, colorprint, 2), QStringLiteral("c2.bmp")));
    EXPECT_EQ(FrmMain->RGBGroup->currentIndex(), 2);
    EXPECT_EQ(FrmMain->PlateTypeTrans->currentIndex(), 1); // shutter 2 is not above PrintShutterTable[1]
    EXPECT_EQ(dialogs.shown()[0].file.title, QStringLiteral("4 Color Image"));
    EXPECT_TRUE(SamePixels(FrmMain->mBild, FrmMain->iBild, 1024));
    dialogs.clear();
    // Colour tag 12 is not in the list, so the channel stays at 2. Shutter 3 gives plate type 0.
    load(save(TaggedCapture(1280, 1024, 15000, 3, 255, 20, 100, 30, colorprint, 12), QStringLiteral("c12.bmp")));
    EXPECT_EQ(FrmMain->RGBGroup->currentIndex(), 2);
    EXPECT_EQ(FrmMain->PlateTypeTrans->currentIndex(), 0);
}

TEST_F(LoadImageTest, TheCalibrationEntryRunsInCalibrationModeAndRestoresTheWindow)
{
    // The added item shows whether the calibration entry empties the class list.
    FrmMain->AlternativeCBox->addItem(QStringLiteral("class 1"));
    MessModes during = INVALID;
    bool modal = false;
    // Closes the window once it shows (the entry pumps messages before that).
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (!CalibFrm || !CalibFrm->isVisible())
            return;
        during = FrmMain->MessMode;
        // Modal and 660 pixels high together describe the calibration window as the entry shows
        // it.
        modal = CalibFrm->isModal() && CalibFrm->height() == 660;
        CalibFrm->close();
    });
    closer.start();
    FrmMain->Calibrate1->trigger();
    EXPECT_EQ(during, CALIBMODE);
    EXPECT_TRUE(modal);
    // After closing, the entry has destroyed the window and cleared the pointer.
    EXPECT_EQ(CalibFrm, nullptr);
    EXPECT_EQ(FrmMain->MessMode, DEFAULTMODE);
    // (The page's set-up that re-applies the active page starts its picture again.)
    EXPECT_EQ(FrmMain->AlternativeCBox->count(), 0);
}

TEST_F(LoadImageTest, InitControlInterfaceShowsTheHeadWindow)
{
    // The head window is hidden first, so being visible afterwards can only come from the menu
    // entry.
    FrmRS->hide();
    FrmMain->InitControlInterface1->trigger();
    EXPECT_TRUE(FrmRS->isVisible());
    FrmRS->hide();
}

// The scale caption describes the loaded picture: it shows while that
// picture's page is on view and goes when a capture replaces the picture. A
// loaded Dot Shape picture opens at its middle, where the dot is, as a
// capture does.
TEST_F(LoadImageOnCamera, TheScaleCaptionFollowsTheLoadedPictureWhichOpensAtItsMiddle)
{
    // The window is shown so the scroll box is laid out; the bars below must have a range above
    // zero.
    FrmMain->show();
    showPage(FrmMain->DotShapeTab);
    QScrollArea *box = FrmMain->DotShapeScrollbox;
    FrmMain->TopSB(box);
    const QString file = dir.filePath(QStringLiteral("ds1.bmp"));
    TaggedCapture(1000, 1000, 24000, 9, 2, 25, 100, 30, shapeimg, 0).SaveToFile(file);
    dialogs.FileNext(file);
    FrmMain->LoadBitmap1->trigger();
    // Queued events run before the caption and the scroll bars are read.
    plat::ProcessMessages();
    const QString caption = QStringLiteral("24000 ~ 1.1µm/Pixel");
    EXPECT_EQ(FrmMain->ImgInfo->text(), caption);
    EXPECT_FALSE(FrmMain->ImgInfo->isHidden());
    for (QScrollBar *bar : {box->horizontalScrollBar(), box->verticalScrollBar()}) {
        ASSERT_GT(bar->maximum(), 0);
        // Within one step of half the maximum, the view is at the middle of the picture.
        EXPECT_NEAR(bar->value(), bar->maximum() / 2, 1);
    }

    // The caption belongs to the Dot Shape picture, so the other pages hide it.
    for (QWidget *page : std::initializer_list<QWidget *>{FrmMain->TransmissionTab, FrmMain->ColorTab}) {
        showPage(page);
        EXPECT_TRUE(FrmMain->ImgInfo->isHidden()) << page->objectName().toStdString();
    }
    showPage(FrmMain->DotShapeTab);
    EXPECT_EQ(FrmMain->ImgInfo->text(), caption);
    EXPECT_FALSE(FrmMain->ImgInfo->isHidden());

    // A capture on another picture leaves it; one on this picture ends it.
    showPage(FrmMain->TransmissionTab);
    // A capture on the Transmission page leaves the loaded Dot Shape picture, and its caption, in
    // place.
    ASSERT_NO_FATAL_FAILURE(captureByTrigger());
    showPage(FrmMain->DotShapeTab);
    EXPECT_EQ(FrmMain->ImgInfo->text(), caption);
    ASSERT_NO_FATAL_FAILURE(captureByTrigger());
    // A capture on Dot Shape replaces the loaded picture and empties the caption. It stays empty
    // on the other pages as well.
    EXPECT_TRUE(FrmMain->ImgInfo->text().isEmpty());
    showPage(FrmMain->TransmissionTab);
    EXPECT_TRUE(FrmMain->ImgInfo->text().isEmpty());
}
