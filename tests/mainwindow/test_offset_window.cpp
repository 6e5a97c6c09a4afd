// The offset-print window: opening it from the main window, naming and
// capturing patches, the lists, showing a stored patch, and the exports.
#include "OffsetFixture.h"

#include "Dialogs.h"
#include "Language.h"
#include "OffsetLogic.h"
#include "Profile.h"
#include "XlsRead.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Fixture for the offset window's tests; its one addition writes tagged patch bitmaps into the
// test folder.
class OffsetWindow : public OffsetFixture {
protected:
    // Stores a captured patch of the given channel under name in the test folder, resized to w x h
    // and tagged by SetPPI with 12000 as its pixels per inch and with its channel, so that showing
    // the file later can take scale and channel from it.
    void writeTagged(const QString &name, int channel, int w = ImageWidth, int h = ImageHeight)
    {
        TBitmap b = Capture(Patch(1, channel), channel);
        // Resizing after the capture lets a test store a patch whose size differs from the
        // camera's, as the 640 x 512 line patch below does.
        b.SetSize(w, h);
        TFrmPreview::SetPPI(b, 12000, 10, 32, 2, 20, 100, 30, 0, colorprint, channel);
        b.SaveToFile(inFolder(name));
    }
};

} // namespace

TEST_F(OffsetWindow, OpensOverTheFourColourPageOnce)
{
    // The test starts on the Transmission page with the screen ruling locked, so that it can see
    // opening the window switch the page and clear the lock.
    FrmMain->SetActivePage(FrmMain->TransmissionTab);
    FrmMain->ImgPageControlChange();
    FrmMain->LockScreenRuling = 1;
    // A mouse measuring mode does not keep the screening at FM.
    FrmMain->MessMode = MANMODE;
    open(false);
    // Opening moves the main window to the four-colour page, selects plate type 3, "Offset Print",
    // and sets LockScreenRuling back to 0.
    EXPECT_EQ(FrmMain->ImgPageControl->currentWidget(), FrmMain->ColorTab);
    EXPECT_EQ(FrmMain->PlateTypeTrans->currentIndex(), 3);
    EXPECT_EQ(FrmMain->PlateTypeTrans->currentText(), QStringLiteral("Offset Print"));
    EXPECT_EQ(FrmMain->LockScreenRuling, 0);
    // Beside the main window where the screen has room; this window is taller
    // than the screen leaves below that corner, so it moves up, whole on the screen.
    EXPECT_EQ(w().pos().x(), FrmMain->pos().x() + 30);
    // The frame geometry includes the title bar, so the whole window, not only its client area,
    // must lie in the screen's available area.
    EXPECT_TRUE(w().screen()->availableGeometry().contains(w().frameGeometry()));
    EXPECT_TRUE(w().isVisible());
    EXPECT_NE(FrmPreview->VideoStatus, 4); // the live picture runs
    EXPECT_EQ(w().Offsetpages->currentIndex(), 0);
    // On page 0 none of the four header buttons is enabled; the next test gives the states on the
    // other pages.
    for (const char *b : {"Analysebtn", "LineWidthbtn", "Mottlebtn", "Excelbtn"})
        EXPECT_FALSE(w().findChild<QPushButton *>(QLatin1String(b))->isEnabled()) << b;

    // A second open through the main window's menu handler must reuse the window that is already
    // open, so the global pointer stays the same.
    TFrmOffset *first = FrmOffset;
    FrmMain->OffsetSpecial1Click();
    EXPECT_EQ(FrmOffset, first);

    // Closing only schedules the deletion; FrmOffset becomes nullptr once the posted
    // DeferredDelete events have been delivered.
    w().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FrmOffset, nullptr);
}

TEST_F(OffsetWindow, HeaderButtonsFollowThePage)
{
    open();
    // Each row gives a page index and the expected enabled state of the four buttons there; page 0
    // comes last, so the buttons are also seen switching off again.
    struct Row {
        int page;
        bool analyse, line, mottle, excel;
    };
    for (const Row r : {Row{1, false, false, true, true}, Row{2, true, false, false, true},
                        Row{3, false, true, false, true}, Row{0, false, false, false, false}}) {
        w().Offsetpages->setCurrentIndex(r.page);
        EXPECT_EQ(w().Analysebtn->isEnabled(), r.analyse) << r.page;
        EXPECT_EQ(w().LineWidthbtn->isEnabled(), r.line) << r.page;
        EXPECT_EQ(w().Mottlebtn->isEnabled(), r.mottle) << r.page;
        EXPECT_EQ(w().Excelbtn->isEnabled(), r.excel) << r.page;
    }
}

TEST_F(OffsetWindow, SaveScansTheFolder)
{
    // Three empty files: one with the T prefix, one with S, and one without a letter-and-number
    // prefix, which ends up in neither the Tint nor the Line list.
    for (const char *f : {"T0012x.bmp", "S0005x.bmp", "readme.bmp"})
        QFile(inFolder(QString::fromLatin1(f))).open(QIODevice::WriteOnly);
    open();
    // Save passes this channel choice of 1 on to the main window's RGBGroup, as checked below.
    w().RGBGrp->SetItemIndex(1);
    dialogs.FileNext(inFolder(QStringLiteral("sample.bmp")));
    w().SavebtnClick();
    // The directory box holds the chosen file's folder with a trailing slash, and the file box
    // holds its bare name.
    EXPECT_EQ(w().DirEdit->text(), folder.path() + QLatin1Char('/'));
    EXPECT_EQ(w().FileName->text(), QStringLiteral("sample.bmp"));
    // 13 follows the highest number among the stored names: 12 from T0012x.bmp, which is above 5
    // from S0005x.bmp.
    EXPECT_EQ(w().FileIndex->Value(), 13);
    ASSERT_EQ(w().TintList->count(), 1);
    EXPECT_EQ(w().TintList->item(0)->text(), QStringLiteral("T0012x.bmp"));
    ASSERT_EQ(w().SolidList->count(), 1);
    EXPECT_EQ(w().LineList->count(), 0);
    EXPECT_EQ(FrmMain->RGBGroup->currentIndex(), 1);
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown()[0].file.fileName, QStringLiteral("sample.bmp"));

    // A cancelled dialog changes nothing.
    dialogs.CancelNextFile();
    w().SavebtnClick();
    EXPECT_EQ(w().FileIndex->Value(), 13);
    EXPECT_EQ(w().TintList->count(), 1);
}

TEST_F(OffsetWindow, CaptureRefusesNamesThatAreNoPlainBitmapName)
{
    open();
    // Each name is refused before any capture starts: one that climbs out of the folder, one in a
    // subfolder, an empty one, one with another extension, and one with a tab. Each gives exactly
    // one message and leaves the index at 0.
    for (const QString &base : {QStringLiteral("../x.bmp"), QStringLiteral("sub/x.bmp"), QString(),
                                QStringLiteral("x.png"), QStringLiteral("a\tb.bmp")}) {
        useFolder(base);
        dialogs.clear();
        w().CapturebtnClick();
        EXPECT_FALSE(FrmMain->Capturing);
        ASSERT_EQ(dialogs.messages().size(), 1u) << base.toStdString();
        EXPECT_EQ(w().TintList->count(), 0);
        EXPECT_EQ(w().FileIndex->Value(), 0);
    }
    // Neither the test folder nor its parent receives a file, so no refused name was written
    // anywhere.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(folder.path() + QStringLiteral("/..")).entryList({QStringLiteral("*x.bmp")}).isEmpty());
}

TEST_F(OffsetWindow, ExistingPatchReplacedOnlyAfterYes)
{
    open();
    useFolder();
    w().FileIndex->SetValue(500);
    w().FileIndex->SetValue(w().FileIndex->Value() + 1); // saturates
    EXPECT_EQ(w().FileIndex->Value(), 500);
    // The file a capture at index 500 would write: the T prefix, the four-digit index, then the
    // base name set by useFolder.
    const QString file = inFolder(QStringLiteral("T0500sample.bmp"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old patch");
    }
    // Answering No to the overwrite question ends the command without capturing, so the old bytes
    // stay in place.
    dialogs.AnswerNext(IDNO);
    w().CapturebtnClick();
    EXPECT_FALSE(FrmMain->Capturing);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old patch"));
    EXPECT_EQ(dialogs.shown().size(), 1u);
    // The one question shown offered exactly Yes and No.
    EXPECT_EQ(dialogs.shown()[0].message.buttons, (std::vector<int>{IDYES, IDNO}));
}

TEST_F(OffsetWindow, CaptureThatTimesOutSavesNothing)
{
    open(false);
    for (int i = 0; i < 3; ++i)
        trigger();
    useFolder();
    // While the command waits, the window's commands are off.
    bool seenOff = false, seenOn = false;
    // The hook runs on each idle pass while the command waits and records whether any of the four
    // controls was ever enabled; the test requires all of them to be off the whole time.
    clock.OnIdle.push_back([&] {
        const bool on = w().Capturebtn->isEnabled() || w().Savebtn->isEnabled() || w().AnalyzeAllbtn->isEnabled() ||
                        w().TintList->isEnabled();
        (on ? seenOn : seenOff) = true;
    });
    w().CapturebtnClick(); // no frame comes: the capture never completes
    // The hook is removed before the checks so that it does not run during later waits and refer
    // to a window that may be gone.
    clock.OnIdle.pop_back();
    EXPECT_TRUE(seenOff);
    EXPECT_FALSE(seenOn);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(w().TintList->count(), 0);
    EXPECT_EQ(w().FileIndex->Value(), 0);
    // The time-out gives exactly one message, containing "did not finish".
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("did not finish")));
    // Once the command returns, the window is no longer busy and Capture is enabled again.
    EXPECT_FALSE(w().Busy());
    EXPECT_TRUE(w().Capturebtn->isEnabled());
}

// A close while a command waits is not lost: the window closes, and is
// freed, once the command has ended.
TEST_F(OffsetWindow, ACloseDuringACommandIsCarriedOutAfterIt)
{
    open(false);
    for (int i = 0; i < 3; ++i)
        trigger();
    useFolder();
    QPointer<TFrmOffset> window = FrmOffset;
    bool stillOpen = false, asked = false;
    // On the first idle pass in which the window is busy, the hook asks it to close, only once,
    // and notes whether it is still visible afterwards.
    clock.OnIdle.push_back([&] {
        if (asked || !w().Busy())
            return;
        asked = true;
        w().close();
        stillOpen = w().isVisible();
    });
    w().CapturebtnClick(); // no frame comes: the command waits until its time-out
    clock.OnIdle.pop_back();
    ASSERT_TRUE(asked);
    // The close requested during the command did not hide the window at that time.
    EXPECT_TRUE(stillOpen);
    // After the command has ended, processing messages carries out the held close, and delivering
    // the deferred deletes frees the window, which the QPointer then reports as null.
    plat::ProcessMessages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(FrmOffset, nullptr);
}

TEST_F(OffsetWindow, StoredPatchShownWithItsChannel)
{
    open();
    useFolder();
    // The digit after the prefix letter matches the tagged channel in T2004x and L1002small; in
    // T7004x it is 7 while the tag says 1.
    writeTagged(QStringLiteral("T2004x.bmp"), 2);
    writeTagged(QStringLiteral("T7004x.bmp"), 1);
    writeTagged(QStringLiteral("L1002small.bmp"), 1, 640, 512);
    // The file starts with "BM" but holds no valid bitmap, so a failed load can be checked to
    // leave the input image untouched.
    QFile bad(inFolder(QStringLiteral("T0009bad.bmp")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("BM not really");
    bad.close();
    dialogs.FileNext(inFolder(QStringLiteral("sample.bmp")));
    // Save fills the lists from the folder; VideoStatus is then set to 2 so that the test can see
    // showing a patch change it to 4.
    w().SavebtnClick();
    FrmPreview->VideoStatus = 2;

    // setCurrentItem does not emit itemClicked, so the helper emits it itself. A failing ASSERT
    // inside the lambda returns from the lambda only, not from the test.
    const auto click = [](QListWidget *list, const char *name) {
        const QList<QListWidgetItem *> items = list->findItems(QLatin1String(name), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name;
        list->setCurrentItem(items[0]);
        emit list->itemClicked(items[0]);
    };
    click(w().TintList, "T2004x.bmp");
    // Showing T2004x sets VideoStatus to 4, sets both channel controls to 2, and loads the file's
    // pixels into iBild.
    EXPECT_EQ(FrmPreview->VideoStatus, 4);
    EXPECT_EQ(w().RGBGrp->ItemIndex(), 2);
    EXPECT_EQ(FrmMain->RGBGroup->currentIndex(), 2);
    TBitmap stored;
    stored.LoadFromFile(inFolder(QStringLiteral("T2004x.bmp")));
    EXPECT_EQ(FrmMain->iBild.Image(), stored.Image());
    // The main window's mottle measures the patch shown, as after a load.
    EXPECT_EQ(FrmMain->mBild.Image(), stored.Image());

    // A foreign channel character keeps the channel.
    click(w().TintList, "T7004x.bmp");
    EXPECT_EQ(w().RGBGrp->ItemIndex(), 2);

    // Another size becomes a camera picture with the scale of its tags.
    click(w().LineList, "L1002small.bmp");
    // The 640 x 512 file is shown at 1280 x 1024, using the 12000 pixels per inch from its tag and
    // the channel 1 of its name.
    EXPECT_EQ(FrmMain->iBild.Width(), 1280);
    EXPECT_EQ(FrmMain->iBild.Height(), 1024);
    EXPECT_EQ(CurPixelPerInch, 12000);
    EXPECT_EQ(w().RGBGrp->ItemIndex(), 1);

    // A corrupt file: a message, the input image as it was.
    const QImage before = FrmMain->iBild.Image();
    dialogs.clear();
    click(w().TintList, "T0009bad.bmp");
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(FrmMain->iBild.Image(), before);
}

TEST_F(OffsetWindow, ExportOfThePageOnView)
{
    open();
    // The input image gets a captured patch and the results grid gets two cells, one of them
    // "41.2%", so that the export has a picture and a percent text to convert.
    FrmMain->iBild = Capture(Patch(1, 0), 0);
    w().Resgrid->SetCell(0, 1, QStringLiteral("1"));
    w().Resgrid->SetCell(1, 1, QStringLiteral("41.2%"));
    const QString reports = FrmMain->HomeDir + QStringLiteral("/OFFSETReports");
    // The reports folder is removed first so that the Edge page's export can be seen creating it.
    QDir(reports).removeRecursively();

    struct Row {
        int page;
        const char *prefix;
        bool xls;
    };
    // Page 2 exports with the prefix DOT_ and writes an .xls, page 3 uses LINE_ and also writes an
    // .xls, and page 1 writes no .xls; all three write a PNG beside the chosen name.
    for (const Row r : {Row{2, "DOT_", true}, Row{3, "LINE_", true}, Row{1, "", false}}) {
        w().Offsetpages->setCurrentIndex(r.page);
        dialogs.clear();
        const QString file = inFolder(QStringLiteral("export%1.xls").arg(r.page));
        dialogs.FileNext(file);
        w().ExcelbtnClick();
        ASSERT_EQ(dialogs.shown().size(), 1u);
        const plat::FileDialogRequest &req = dialogs.shown()[0].file;
        // Only page 2 starts its dialog in the reports folder; the others start in the test
        // folder.
        if (r.page == 2) {
            EXPECT_EQ(req.initialDir, reports);
            EXPECT_TRUE(QDir(reports).exists());
        } else {
            EXPECT_EQ(req.initialDir, folder.path());
        }
        EXPECT_TRUE(req.fileName.startsWith(QLatin1String(r.prefix))) << req.fileName.toStdString();
        // The suggested name holds no colon, slash or dot, so it is a bare name without a folder
        // or an extension.
        EXPECT_FALSE(req.fileName.contains(u':') || req.fileName.contains(u'/') || req.fileName.contains(u'.'));
        EXPECT_EQ(QFile::exists(file), r.xls) << r.page;
        if (r.xls) {
            // The grid as a workbook: the sheet named after the file, the
            // percent cell a number, the file's name beside every row.
            const testsupport::XlsBook book = testsupport::ReadXls(file);
            ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
            const testsupport::XlsSheet &s = book.sheets.at(0);
            EXPECT_EQ(s.name, QStringLiteral("export%1").arg(r.page));
            // Every row of the grid carries the full file path in the column just past the grid's
            // last column.
            const TStringGrid *g = r.page == 2 ? w().Resgrid : w().LWGrid;
            for (int row = 0; row < g->RowCount(); ++row)
                EXPECT_EQ(s.at(row, g->ColCount()).text, file) << row;
            if (r.page == 2) {
                EXPECT_TRUE(s.at(1, 1).isNumber);
                EXPECT_EQ(s.at(1, 1).number, 41.2);
            }
        }
        EXPECT_TRUE(QFile::exists(inFolder(QStringLiteral("export%1.png").arg(r.page))));
        // After each export, the FN key in section KAVR3PRINT holds the export folder with a
        // trailing slash.
        EXPECT_EQ(GetPrivateProfileString(QStringLiteral("KAVR3PRINT"), QStringLiteral("FN"), QString(), 255,
                                          FrmMain->cf_inifile),
                  folder.path() + QLatin1Char('/'));
    }

    // Cancelled: nothing written.
    dialogs.CancelNextFile();
    w().ExcelbtnClick();
    // The five files are two .xls and three .png from the loop; the cancelled export adds none.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 5);
}

// The Edge grid's headings (the main window's result captions) show whole,
// in either ruling unit, and every column lies in the grid's view at the
// size the window opens with on a 1366 x 768 screen ("Dot Ar..." was cut).
TEST_F(OffsetWindow, EdgeGridHeadingsShowWhole)
{
    // The layout checks depend on a 1366 x 768 primary screen, and any other geometry stops the
    // test here.
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
    open();
    w().Offsetpages->setCurrentWidget(w().Edgetab);
    // Both unit settings are applied in turn and the window's captions reloaded each time, because
    // the headings are taken from the main window's unit-dependent captions.
    for (const int units : {0, 1}) {
        SCOPED_TRACE(units);
        FrmMain->Units = units;
        FrmMain->SetUnitsText();
        w().SetLanguage();
        QCoreApplication::processEvents();
        TStringGrid &g = *w().Resgrid;
        const QFontMetrics fm(g.font());
        int width = 0;
        for (int c = 0; c < g.ColCount(); ++c) {
            const QString h = g.Cell(c, 0);
            EXPECT_FALSE(h.isEmpty()) << c;
            // Each column must be at least 8 pixels wider than the text advance of its heading.
            EXPECT_GE(g.ColWidths(c), fm.horizontalAdvance(h) + 8) << h.toStdString();
            width += g.ColWidths(c);
        }
        // The summed column widths must not exceed the viewport, so no column needs scrolling into
        // view.
        EXPECT_LE(width, g.viewport()->width());
    }
}

TEST_F(OffsetWindow, LanguageWithoutOffsetSectionKeepsCaptions)
{
    const QString lang = FrmMain->HomeDir + QStringLiteral("/LANGUAGE/");
    QFile in(lang + QStringLiteral("English.txt"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray text = in.readAll();
    const qsizetype at = text.indexOf("FRMOFFSET");
    ASSERT_GE(at, 0);
    // Replacing FRMOFFSET with FRMOTHERS, both nine characters, keeps the rest of the file intact
    // but leaves the language without a section for this window.
    text.replace(at, 9, "FRMOTHERS");
    QFile out(lang + QStringLiteral("NoOffset.txt"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
    out.close();

    open();
    // These texts are set by hand so the test can see that SetLanguage leaves them when the
    // section is missing.
    w().setWindowTitle(QStringLiteral("kept"));
    w().Offsetpages->setTabText(0, QStringLiteral("kept 0"));
    ASSERT_TRUE(LoadLanguage(QStringLiteral("NoOffset")));
    w().SetLanguage();
    EXPECT_EQ(w().windowTitle(), QStringLiteral("kept"));
    EXPECT_EQ(w().Offsetpages->tabText(0), QStringLiteral("kept 0"));
    // The grid headings are still filled, and the second one comes from the main window's dot-area
    // caption.
    EXPECT_EQ(w().Resgrid->Cell(0, 0), QStringLiteral("TH"));
    EXPECT_EQ(w().Resgrid->Cell(1, 0), FrmMain->DotAreaLabel->text());

    // Loading English again brings back the window's own captions, so a missing section does not
    // stop later language changes.
    ASSERT_TRUE(LoadLanguage(QStringLiteral("English")));
    w().SetLanguage();
    EXPECT_EQ(w().windowTitle(), QStringLiteral("Offset Print"));
    EXPECT_EQ(w().Offsetpages->tabText(2), QStringLiteral("Edge"));
    EXPECT_EQ(w().Offsetpages->tabText(1), QStringLiteral("Mottle"));
}
