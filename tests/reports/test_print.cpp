// The print window: what it decides without controls (items of a page, the
// body, names and sizes), its list and file names, the printed page on a
// margin-free PDF printer, and the single-measurement PDF page where
// pdftotext finds its rows.
#include "PrintFixture.h"

#include "Controls.h"
#include "FixedDate.h"
#include "Language.h"
#include "PdfText.h"
#include "PrintFrm.h"
#include "PrintFrm_Canvas.h"
#include "PrintFrm_Logic.h"
#include "Settings.h"
#include "TestPrinters.h"
#include "main_Peers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using testsupport::FindWord;
using testsupport::PdfWords;

// Stamps read yyyyMMdd_hhmmss. The prefix is the serial, zero-padded to five digits plus "V_", and
// only when the first argument is true. Image sizes: portrait 1400 x 1120, landscape 875 x 700.
// The logo width is for a height of 200 units, rounded: 139 x 200 / 73 = 380.8 gives 381. 0 x 0
// gives 0.
TEST(PrintLogic, StampPrefixAndSizes)
{
    EXPECT_EQ(PrintStamp(plat::EncodeDateTime(2024, 9, 13, 8, 5, 2, 0)), QStringLiteral("20240913_080502"));
    EXPECT_EQ(PrintStamp(plat::EncodeDateTime(2031, 12, 1, 23, 59, 59, 0)), QStringLiteral("20311201_235959"));
    EXPECT_EQ(PrintFilePrefix(true, 42), QStringLiteral("00042V_"));
    EXPECT_EQ(PrintFilePrefix(true, 65535), QStringLiteral("65535V_"));
    EXPECT_EQ(PrintFilePrefix(false, 42), QString());
    EXPECT_EQ(PrintImageSize(210, 297), (TPrintImageSize{1400, 1120}));
    EXPECT_EQ(PrintImageSize(297, 210), (TPrintImageSize{875, 700}));
    EXPECT_EQ(PrintImageSize(200, 200), (TPrintImageSize{1333, 1066})); // square counts as portrait
    EXPECT_EQ(PrintLogoWidth(300, 100), 600);
    EXPECT_EQ(PrintLogoWidth(139, 73), 381);
    EXPECT_EQ(PrintLogoWidth(0, 0), 0);
}

// Calibration wins over statistics ({20,16}), statistics over image comparison, image comparison
// over SELVO, and SELVO over a single-measurement item ({18,4}). Index 19 is calibration in a
// 20-entry list but QVD in a 21-entry list.
TEST(PrintLogic, BodyByTheFirstTickedOutput)
{
    // Builds count flags with only the listed indices set.
    auto ticks = [](int count, std::initializer_list<int> on) {
        std::vector<bool> t(size_t(count), false);
        for (int i : on)
            t[size_t(i)] = true;
        return t;
    };
    EXPECT_EQ(ChoosePrintBody(ticks(20, {0, 4, 5})), TPrintBody::Single);
    EXPECT_EQ(ChoosePrintBody(ticks(20, {19})), TPrintBody::Calibration); // no QVD entry: 19 is the calibration
    EXPECT_EQ(ChoosePrintBody(ticks(21, {19})), TPrintBody::QVD);
    EXPECT_EQ(ChoosePrintBody(ticks(21, {20, 16})), TPrintBody::Calibration);
    EXPECT_EQ(ChoosePrintBody(ticks(21, {16, 17})), TPrintBody::Statistics);
    EXPECT_EQ(ChoosePrintBody(ticks(20, {17, 18})), TPrintBody::ImageCompare);
    EXPECT_EQ(ChoosePrintBody(ticks(20, {18, 4})), TPrintBody::Selvo);
}

TEST(PrintLogic, ItemsOfEachPage)
{
    using S = TPrintItemState;
    // A state is enabled then ticked: on is both, may is enabled but unticked, off is neither.
    const S off{false, false}, on{true, true}, may{true, false};
    auto check = [](const TPrintPage &p, int count, std::map<int, S> expected) {
        const auto s = PrintItemsForPage(p, count);
        ASSERT_EQ(int(s.size()), count);
        for (int i = 0; i < count; ++i) {
            // Any index left out of the map is expected off.
            const S want = expected.count(i) ? expected[i] : S{false, false};
            EXPECT_EQ(s[size_t(i)].enabled, want.enabled) << "item " << i;
            EXPECT_EQ(s[size_t(i)].ticked, want.ticked) << "item " << i;
        }
    };
    TPrintPage trans;
    // Page 0 with analysed results ticks the image item and results 4 to 9; line width and stain
    // stay available.
    trans.analysed = true;
    {
        SCOPED_TRACE("Transmission, plain results");
        check(trans, 20, {{0, on}, {4, on}, {5, on}, {6, on}, {7, on}, {8, on}, {9, on}, {10, may}, {11, may}});
    }
    {
        SCOPED_TRACE("FM screening: no ruling");
        TPrintPage fm = trans;
        // A lockScreenRuling of 2 disables the ruling item 5 and leaves the rest as on the plain
        // page.
        fm.lockScreenRuling = 2;
        check(fm, 20, {{0, on}, {4, on}, {5, off}, {6, on}, {7, on}, {8, on}, {9, on}, {10, may}, {11, may}});
    }
    {
        SCOPED_TRACE("Transmission, line width shown");
        TPrintPage lw = trans;
        // Showing the line width ticks item 10 alone and unticks 4 to 9.
        lw.lineWidthShown = true;
        check(lw, 20, {{0, on}, {4, may}, {5, may}, {6, may}, {7, may}, {8, may}, {9, may}, {10, on}, {11, may}});
    }
    {
        SCOPED_TRACE("Transmission, stain shown, nothing analysed");
        // Not analysed, with the stain shown, ticks only item 11.
        TPrintPage st;
        st.stainShown = true;
        check(st, 20, {{0, on}, {4, may}, {5, may}, {6, may}, {7, may}, {8, may}, {9, may}, {10, may}, {11, on}});
    }
    {
        SCOPED_TRACE("4Color with mottle and slur");
        TPrintPage c4 = trans;
        // Page 3 also ticks items 12 to 14 when mottle and slur are shown.
        c4.page = 3;
        c4.mottleShown = true;
        c4.slurShown = true;
        check(c4, 20, {{3, on}, {4, on}, {5, on}, {6, on}, {7, on}, {8, on}, {9, on}, {10, may}, {12, on}, {13, on}, {14, on}});
    }
    {
        SCOPED_TRACE("Dot Shape: the structure index only with a value and no undercut button");
        TPrintPage ds;
        // Item 15 is ticked only for a real value with no undercut button; a " - -" placeholder or
        // a shown undercut button leaves it available but unticked.
        ds.page = 2;
        ds.dotStructure = QStringLiteral("1.23");
        check(ds, 20, {{2, on}, {15, on}});
        ds.dotStructure = QStringLiteral(" - -");
        check(ds, 20, {{2, on}, {15, may}});
        ds.dotStructure = QStringLiteral("1.23");
        ds.underCutShown = true;
        check(ds, 20, {{2, on}, {15, may}});
    }
    {
        SCOPED_TRACE("Hole page: everything off");
        TPrintPage hole = trans;
        // Page 6 enables no item at all, not even its own image item.
        hole.page = 6;
        check(hole, 20, {});
    }
    {
        SCOPED_TRACE("SELVO and QVD pages");
        TPrintPage selvo = trans; // a Transmission result stands, which the relief page does not show
        // The Transmission results still stored do not enable items 4 to 11 here; only item 18 is
        // ticked.
        selvo.page = 7;
        selvo.selvoActive = true;
        check(selvo, 20, {{18, on}});
        TPrintPage qvd;
        qvd.page = 4;
        qvd.qvdActive = true;
        // The QVD page needs the 21-entry list, where item 19 is QVD.
        check(qvd, 21, {{19, on}});
    }
}

// ---- the window ---------------------------------------------------------------

class PrintWindow : public PrintFixture {
protected:
    QString printFolder() const { return dir.filePath(QStringLiteral("Reports/PRINT")); }
    void setLabel(QLabel *l, const char *text) { l->setText(QString::fromUtf8(text)); }
};

// Item 18 reads SELVO. The calibration item comes from the FRMCALIB language section. With the QVD
// tab visible, the QVD tab text is slotted in at 19 and calibration moves to 20.
TEST_F(PrintWindow, ListHas20EntriesOr21WithTheQVDPage)
{
    QTabWidget *pages = FrmMain->ImgPageControl;
    const int qvd = pages->indexOf(FrmMain->QVDtab);
    pages->setTabVisible(qvd, false);
    TFrmPrint f;
    f.SetLanguage();
    ASSERT_EQ(f.PrintList->count(), 20);
    EXPECT_EQ(f.PrintList->item(18)->text(), QStringLiteral("SELVO"));
    const int calib = LangSection(QStringLiteral("FRMCALIB"));
    EXPECT_EQ(f.PrintList->item(19)->text(), LangText(calib + 1));
    // In English the single-measurement items read as the window names them.
    const char *const items[16] = {"Transmission Image", "Reflection Image", "Dot Shape Image", "4 Color Image",
                                   "Dot Area %",         "Screen Ruling",    "Dot Diameter",    "Dot Surface Area",
                                   "Dot Perimeter",      "Edge Factor",      "Line Width",      "Stain Density",
                                   "Dot Void Factor",    "Mottle",           "Slur Factor",     "Dot Structure Index"};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(f.PrintList->item(i)->text(), QString::fromLatin1(items[i])) << i;

    pages->setTabVisible(qvd, true);
    f.SetLanguage();
    // A second SetLanguage still gives 21 entries, so the list is rebuilt, not appended to.
    f.SetLanguage();
    ASSERT_EQ(f.PrintList->count(), 21);
    EXPECT_EQ(f.PrintList->item(19)->text(), pages->tabText(qvd));
    EXPECT_EQ(f.PrintList->item(20)->text(), LangText(calib + 1));
    pages->setTabVisible(qvd, false);
    // Hiding the tab again brings the list back to 20.
    f.SetLanguage();
    EXPECT_EQ(f.PrintList->count(), 20);
    // The buttons are there and Escape closes the shown window.
    for (const char *b : {"Printbtn", "PDFbtn", "exitbtn"})
        EXPECT_NE(f.findChild<QPushButton *>(QString::fromLatin1(b)), nullptr) << b;
    bool closed = false;
    // The timer fires inside ShowModal's event loop, so Escape reaches the shown window.
    QTimer::singleShot(0, [&] {
        QTest::keyClick(&f, Qt::Key_Escape);
        closed = true;
    });
    f.ShowModal();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(PrintWindow, FileNames)
{
    // The serial appears only in the calibration file name below.
    FrmMain->SerialNo = 42;
    {
        SCOPED_TRACE("the program's PRINT folder, made when missing");
        auto f = window({0});
        // The PRINT folder does not exist yet; the first PDF makes it.
        f->PDFbtnClick();
        EXPECT_EQ(f->LastPDF, printFolder() + QStringLiteral("/20240913_080502.pdf"));
        EXPECT_TRUE(QFileInfo::exists(f->LastPDF));
        // A second PDF within the same second keeps the first: its stamp moves on.
        const QByteArray first = dir.readFile(QStringLiteral("Reports/PRINT/20240913_080502.pdf"));
        // New text makes the second PDF differ, so an overwrite of the first file would show.
        f->MaskEdit1->setText(QStringLiteral("second"));
        f->PDFbtnClick();
        // 080502 is taken, so the stamp moves one second on.
        EXPECT_EQ(f->LastPDF, printFolder() + QStringLiteral("/20240913_080503.pdf"));
        EXPECT_EQ(dir.readFile(QStringLiteral("Reports/PRINT/20240913_080502.pdf")), first);
    }
    {
        SCOPED_TRACE("calibration: the serial number in front");
        auto f = window({19});
        f->PDFbtnClick();
        // Item 19 is calibration in this 20-entry list, so the name gains the serial prefix.
        EXPECT_EQ(f->LastPDF, printFolder() + QStringLiteral("/00042V_20240913_080502.pdf"));
    }
    {
        SCOPED_TRACE("network folder ticked but empty: the PRINT folder");
        FrmSettings->UseVOZAZuzevPath->setChecked(true);
        FrmSettings->VOZAZuzevPath->setText(QString());
        auto f = window({0});
        f->PDFbtnClick();
        // 080502 and 080503 already exist in PRINT, so this one is 080504.
        EXPECT_EQ(f->LastPDF, printFolder() + QStringLiteral("/20240913_080504.pdf"));
    }
    const QString net = dir.filePath(QStringLiteral("net"));
    FrmSettings->VOZAZuzevPath->setText(net);
    {
        SCOPED_TRACE("network folder: made one level deep, the name asked for");
        // The queued answer fills the name prompt. The prompt's caption is the folder, and its
        // default is the time stamp.
        dialogs.InputNext(QStringLiteral("Job 7"));
        auto f = window({0});
        f->PDFbtnClick();
        EXPECT_EQ(f->LastPDF, net + QStringLiteral("/Job 7.pdf"));
        EXPECT_TRUE(QFileInfo::exists(f->LastPDF));
        ASSERT_FALSE(dialogs.shown().empty());
        EXPECT_EQ(dialogs.shown().back().caption, net);
        EXPECT_EQ(dialogs.shown().back().input.value, QStringLiteral("20240913_080502"));
    }
    {
        SCOPED_TRACE("cancelled or empty: the time stamp, moved on past a file of that stamp");
        dialogs.CancelNextInput();
        auto f = window({0});
        f->PDFbtnClick();
        // Cancelling falls back to the stamp; net has no 080502 file yet.
        EXPECT_EQ(f->LastPDF, net + QStringLiteral("/20240913_080502.pdf"));
        dialogs.clear();
        dialogs.InputNext(QString());
        f->PDFbtnClick();
        EXPECT_EQ(f->LastPDF, net + QStringLiteral("/20240913_080503.pdf"));
        // The prompt's default already skipped the existing stamp.
        EXPECT_EQ(dialogs.shown().back().input.value, QStringLiteral("20240913_080503"));
    }
    {
        SCOPED_TRACE("a typed name whose file exists: said so, the file kept");
        const QByteArray job = dir.readFile(QStringLiteral("net/Job 7.pdf"));
        dialogs.clear();
        dialogs.InputNext(QStringLiteral("Job 7"));
        auto f = window({0});
        // Changed text would make any overwrite visible in the byte check below.
        f->MaskEdit1->setText(QStringLiteral("another"));
        f->PDFbtnClick();
        // An empty LastPDF shows nothing was written for this click.
        EXPECT_TRUE(f->LastPDF.isEmpty());
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.messages()[0].contains(net + QStringLiteral("/Job 7.pdf")));
        EXPECT_EQ(dir.readFile(QStringLiteral("net/Job 7.pdf")), job);
    }
    {
        SCOPED_TRACE("a name that is a path: said so, nothing written");
        dialogs.clear();
        // A name holding a path is refused and echoed in the message; no file is made outside the
        // folder.
        dialogs.InputNext(QStringLiteral("../escape"));
        auto f = window({0});
        f->PDFbtnClick();
        EXPECT_TRUE(f->LastPDF.isEmpty());
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("../escape")));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("escape.pdf"))));
    }
    {
        SCOPED_TRACE("a missing parent: the error names the folder");
        dialogs.clear();
        // Only one missing level is ever made, so two missing levels fail, and the message names
        // the folder.
        FrmSettings->VOZAZuzevPath->setText(dir.filePath(QStringLiteral("no/such")));
        auto f = window({0});
        f->PDFbtnClick();
        EXPECT_TRUE(f->LastPDF.isEmpty());
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.messages()[0].contains(dir.filePath(QStringLiteral("no/such"))));
    }
}

TEST_F(PrintWindow, AFailingPageKeepsTheOlderFile)
{
    // The first click writes a good file whose bytes the failing click must not touch.
    auto f = window({0});
    f->PDFbtnClick();
    const QString file = f->LastPDF;
    ASSERT_FALSE(file.isEmpty());
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray old = in.readAll();
    in.close();
    // A corrupt logo.bmp stops the page; the message names it.
    dir.writeFile(QStringLiteral("logo.bmp"), QByteArray("BM?"));
    dialogs.clear();
    // The corrupt logo stops this click, with one message naming logo.bmp.
    f->PDFbtnClick();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("logo.bmp")));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The earlier file's bytes are unchanged.
    EXPECT_EQ(in.readAll(), old);
}

TEST_F(PrintWindow, PrintedPageOnAMarginFreePdfPrinter)
{
    // A 300 x 100 logo gives a width of 600 units at 200 high.
    QImage logo(300, 100, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    FrmSettings->LogoPicture = logo;
    FrmMain->ImgTransPicture.SetSize(1280, 1024);
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape);
        const QString file = dir.filePath(landscape ? QStringLiteral("l.pdf") : QStringLiteral("p.pdf"));
        // A full-page printer with zero margins makes the page rect the whole A4 sheet, so
        // positions are measured from the paper's edge.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setFullPage(true);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                          landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                          QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        QPainter p(&printer);
        const QRectF area = printer.pageRect(QPrinter::Millimeter);
        // The scale is printer dots per millimetre, and the size is given in millimetres.
        TPrintCanvas canvas(p, printer.resolution() / 25.4, area.width(), area.height());
        auto f = window({0});
        f->MaskEdit1->setText(QStringLiteral("Upright line"));
        f->Ausgabe(canvas);
        // end() finishes the PDF so it can be read below.
        ASSERT_TRUE(p.end());

        std::vector<TPrintCanvas::Drawn> pictures;
        for (const auto &d : canvas.Log())
            if (d.kind == TPrintCanvas::Drawn::Picture)
                pictures.push_back(d);
        ASSERT_EQ(pictures.size(), 2u);
        // The logo, 20 mm high, its right edge 25 mm from the page's.
        const int W = landscape ? 2970 : 2100;
        // Units are tenths of a millimetre, with y going negative downward. The logo spans 10 to
        // 30 mm from the top, and its right edge is 25 mm in.
        EXPECT_EQ(pictures[0].rect, (TRect{W - 250 - 600, -100, W - 250, -300}));
        // The page's picture.
        const TRect main = landscape ? TRect{250, -400, 250 + 875, -400 - 700} : TRect{250, -400, 1650, -1520};
        EXPECT_EQ(pictures[1].rect, main);

        // Texts read upright: left to right, at their places from the top.
        const auto words = PdfWords(file);
        const testsupport::PdfWord *kavr = FindWord(words, QStringLiteral("KAVR³"));
        const testsupport::PdfWord *report = FindWord(words, QStringLiteral("REPORT"));
        const testsupport::PdfWord *upright = FindWord(words, QStringLiteral("Upright"));
        ASSERT_TRUE(kavr && report && upright);
        EXPECT_LT(kavr->xMax, report->xMin);
        // Millimetres to points: 25 mm is about 70.9 pt, 10 mm about 28.3 pt and 17 mm about 48.2
        // pt.
        EXPECT_NEAR(kavr->xMin, 25 / 25.4 * 72, 3);
        EXPECT_NEAR(kavr->yMin, 10 / 25.4 * 72, 4);
        EXPECT_NEAR(upright->yMin, 17 / 25.4 * 72, 4);
        // "Upright" ends before "line" starts, so the text is not mirrored or turned.
        EXPECT_LT(FindWord(words, QStringLiteral("Upright"))->xMax, FindWord(words, QStringLiteral("line"))->xMin);
    }
}

TEST_F(PrintWindow, SingleMeasurementRows)
{
    TFrmMain &m = *FrmMain;
    m.ImgTransPicture.SetSize(1280, 1024);
    // Index 1 shows as "Medium" on the plate-type row.
    m.PlateTypeTrans->setCurrentIndex(1);
    setLabel(m.DotAreaResult, "45.67%");
    setLabel(m.LcmResult, "150.0");
    setLabel(m.ResDotSize, "99.9µm");
    setLabel(m.ResFlaeche, "77.7µm²");
    // A missing word gives -1, so the EXPECT_NEAR checks fail instead of dereferencing null.
    auto yOf = [](const std::vector<testsupport::PdfWord> &words, const QString &w) {
        const testsupport::PdfWord *p = FindWord(words, w);
        return p ? p->yMin : -1.0;
    };
    // A label word at x 24 on the row at y.
    auto labelAt = [](const std::vector<testsupport::PdfWord> &words, double y) {
        // A row counts as labelled when some word starts within 2 points of x 24 at that y.
        for (const auto &w : words)
            if (std::abs(w.xMin - 24) < 2 && std::abs(w.yMin - y) < 2)
                return true;
        return false;
    };
    {
        SCOPED_TRACE("Transmission 0, 4, 5: plate type 450, dot area 460, ruling 470");
        auto f = window({0, 4, 5});
        f->PDFbtnClick();
        const auto words = PdfWords(f->LastPDF);
        EXPECT_NEAR(yOf(words, QStringLiteral("Medium")), 450, 2);
        EXPECT_TRUE(labelAt(words, 460));
        EXPECT_TRUE(labelAt(words, 470));
        EXPECT_NEAR(yOf(words, QStringLiteral("45.67%")), 460, 2);
        // Values sit in the column at x 224.
        EXPECT_NEAR(FindWord(words, QStringLiteral("45.67%"))->xMin, 224, 2);
        EXPECT_NEAR(yOf(words, QStringLiteral("150.0")), 470, 2);
        // The page's picture.
        const auto images = testsupport::PdfImages(f->LastPDF);
        // The 1280 x 1024 picture is embedded at its own pixel size.
        EXPECT_TRUE(std::any_of(images.begin(), images.end(),
                                [](const testsupport::PdfImage &i) { return i.width == 1280 && i.height == 1024; }));
    }
    {
        SCOPED_TRACE("FM screening: the frame row at 470, ruling 480");
        // FM screening adds a frame row before the ruling. Read as millimetres, 1.4 and 1.0 give
        // 55.1 and 39.4 mil (1 mil = 0.0254 mm), matching the checked text.
        m.LockScreenRuling = 2;
        FMX = 1.4;
        FMY = 1.0;
        auto f = window({0, 4, 5});
        f->PDFbtnClick();
        const auto words = PdfWords(f->LastPDF);
        // Under L/Inch with inch lengths the frame's size is in mil.
        ASSERT_EQ(m.Units, 1);
        const testsupport::PdfWord *fm = FindWord(words, QStringLiteral("55.1"));
        ASSERT_NE(fm, nullptr);
        EXPECT_NEAR(fm->yMin, 470, 2);
        EXPECT_TRUE(testsupport::PdfText(f->LastPDF).contains(QStringLiteral("55.1 x 39.4mil")));
        EXPECT_NEAR(yOf(words, QStringLiteral("150.0")), 480, 2);
        // Reset so the later blocks print plain ruling rows.
        m.LockScreenRuling = 0;
    }
    {
        SCOPED_TRACE("dot diameter: two rows, no result statistics window needed");
        TFrmResStat *saved = FrmResStat;
        // With no statistics window, the rows must still print. The pointer is put back straight
        // after the click, so nothing later sees null.
        FrmResStat = nullptr;
        // Dot area is not ticked, so ruling moves up to 460. The diameter takes 470 and an
        // unlabelled 480, which pushes the surface area to 490.
        auto f = window({0, 7, 6, 5});
        f->PDFbtnClick();
        FrmResStat = saved;
        const auto words = PdfWords(f->LastPDF);
        EXPECT_NEAR(yOf(words, QStringLiteral("150.0")), 460, 2);
        EXPECT_NEAR(yOf(words, QStringLiteral("99.9µm")), 470, 2);
        EXPECT_NEAR(yOf(words, QStringLiteral("77.7µm²")), 490, 2);
        EXPECT_FALSE(labelAt(words, 480));
    }
}

TEST_F(PrintWindow, DotShapeBlock)
{
    TFrmMain &m = *FrmMain;
    m.ImgshapePicture.SetSize(1024, 1024);
    // Index 0 fills the plate-type row at 510, which the block below is placed from.
    m.PlateType3DCombo->setCurrentIndex(0);
    setLabel(m.ResAlpha3D, "1.23");
    setLabel(m.ResDiameter60, "60.6");
    // The OK icon is shown, so this first click draws one icon image.
    m.Index3DOK->show();
    auto f = window({2, 15});
    f->PDFbtnClick();
    const auto words = PdfWords(f->LastPDF);
    // No result rows: the block starts 20 points below the plate type at 510.
    const testsupport::PdfWord *ref = FindWord(words, QStringLiteral("REF"));
    const testsupport::PdfWord *act = FindWord(words, QStringLiteral("ACT"));
    ASSERT_TRUE(ref && act);
    // The REF/ACT heading row sits at 530, with REF at x 224 and ACT at x 324; measured values go
    // in the ACT column.
    EXPECT_NEAR(ref->yMin, 530, 2);
    EXPECT_NEAR(ref->xMin, 224, 2);
    EXPECT_NEAR(act->xMin, 324, 2);
    const testsupport::PdfWord *alpha = FindWord(words, QStringLiteral("1.23"));
    const testsupport::PdfWord *d60 = FindWord(words, QStringLiteral("60.6"));
    ASSERT_TRUE(alpha && d60);
    EXPECT_NEAR(alpha->yMin, 540, 2);
    EXPECT_NEAR(alpha->xMin, 324, 2);
    EXPECT_NEAR(d60->yMin, 570, 2);

    // The icon only with a verdict: an index without a reference shows none
    // (never the fail cross); a shown fail gets it.
    const size_t withIcon = testsupport::PdfImages(f->LastPDF).size();
    m.Index3DOK->hide();
    m.Index3DWarning->hide();
    m.Index3DFail->hide();
    f->PDFbtnClick();
    // With every verdict hidden, the page has one image fewer.
    EXPECT_EQ(testsupport::PdfImages(f->LastPDF).size(), withIcon - 1);
    m.Index3DFail->show();
    f->PDFbtnClick();
    // A shown fail restores the icon, so the count matches the first click again.
    EXPECT_EQ(testsupport::PdfImages(f->LastPDF).size(), withIcon);
}
