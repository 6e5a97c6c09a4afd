// The measuring pages' smaller commands: sliders and their texts, the stain
// text, Accept, the period circle, the logo, the plate-type note and the
// program runner.
#include "MainWindowFixture.h"

#include "Canvas.h"
#include "Controls.h"
#include "ImageBuilders.h"
#include "Myimage_Basic.h"
#include "Myimage_Hist.h"
#include "Myimage_Point.h"
#include "Analyze_Model.h"
#include "NoteEditor.h"
#include "SimDevice.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// Fixture that starts the main window once per test and empties the dialog record, so each test
// sees only the boxes it raised itself.
class Handlers : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        dialogs.clear();
    }
    void TearDown() override
    {
        // The note-editor script is static and outlives the test; cleared here so a lambda that
        // captured this test's locals never runs in a later one.
        TNoteEditor::Script = nullptr;
        MainWindowFixture::TearDown();
    }
    // A picture with every grey level, so any adjustment shows.
    static TBitmap Ramp()
    {
        // 1280 by 1024, with each pixel grey at (x + y) & 255; every row spans more than 256
        // columns, so each row holds all 256 levels. For example, x = 300 and y = 0 give 44.
        TBitmap b(1280, 1024);
        for (int y = 0; y < 1024; ++y) {
            uint8_t *row = b.ScanLine(y);
            for (int x = 0; x < 1280; ++x)
                row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = uint8_t((x + y) & 255);
        }
        return b;
    }
    static QByteArray fileBytes(const QString &path)
    {
        // A file that cannot be opened yields the text "<missing>" rather than empty bytes, so
        // comparing an absent note against an expected empty one still fails.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void writeBytes(const QString &path, const QByteArray &b)
    {
        QFile f(path);
        // ASSERT_TRUE inside a void helper returns only from this helper; the calling test goes on
        // and fails at its own checks.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
};

TEST_F(Handlers, SliderTexts)
{
    TFrmMain &m = *FrmMain;
    // The expected texts step by 0.010 per position below zero and by 0.025 above it: -4 gives
    // 0.050 - 0.040 = 0.010, and 20 gives 0.050 + 0.500 = 0.550.
    const struct {
        int p;
        const char *text;
    } dens[] = {{-4, "D +0.010"}, {0, "D +0.050"}, {20, "D +0.550"}, {-1, "D +0.040"}};
    for (const auto &d : dens) {
        m.DensTHbar->SetPosition(d.p);
        m.DensTHbarChange(m.DensTHbar);
        EXPECT_EQ(m.DensLabel->text(), QString::fromLatin1(d.text)) << d.p;
    }
    // Each position is 10 cm, shown in inches when Units is 1 and rounded to whole inches: 4 gives
    // 40 / 2.54 = 15.7, shown as 16, and 50 gives 500 / 2.54 = 196.9, shown as 197.
    const struct {
        int units, p;
        const char *text;
    } dist[] = {{0, 4, "Viewing distance 40 cm"},
                {1, 4, "Viewing distance 16 Inch"},
                {2, 50, "Viewing distance 500 cm"},
                {1, 50, "Viewing distance 197 Inch"}};
    for (const auto &d : dist) {
        m.Units = d.units;
        m.Distancebar->SetPosition(d.p);
        m.DistancebarChange(m.Distancebar);
        EXPECT_EQ(m.DistanceLabel->text(), QString::fromLatin1(d.text)) << d.units << " " << d.p;
    }
}

TEST_F(Handlers, StainTexts)
{
    // 1.1 gets the "ABS D> " prefix while 1.0996 does not, even though both show 1.100. Negative
    // values keep their sign, and 4.5 gives the placeholder text.
    const struct {
        double d;
        const char *text;
    } cases[] = {{1.1, "ABS D> 1.100"}, {0.2, "0.200"}, {1.0996, "1.100"}, {-0.05, "-0.050"}, {4.5, "- -.- "}};
    for (const auto &c : cases)
        EXPECT_EQ(TFrmMain::StainText(c.d), QString::fromLatin1(c.text)) << c.d;
}

TEST_F(Handlers, AcceptTakesTheAdjustedInputNotWhatTheResultImageHolds)
{
    TFrmMain &m = *FrmMain;
    for (bool tagged : {true, false}) {
        SCOPED_TRACE(tagged ? "tagged" : "untagged");
        TBitmap in = Ramp();
        // The tagged case stores brightness 100 and contrast 30, so after Accept the tags read 100
        // + 20 = 120 and 30 - 10 = 20.
        if (tagged)
            TFrmPreview::SetPPI(in, 15000, 10, 32, 3, 20, 100, 30, 0, transmission, 5);
        m.iBild = in;
        m.TrBrBar->SetPosition(20);
        m.TRContBar->SetPosition(-10);
        m.TREdgeBar->SetPosition(0);
        // An overlay lies in the result image by now.
        m.rBild.Canvas().Brush.Color = clRed;
        m.rBild.Canvas().FillRect(TRect{0, 0, 1280, 1024});
        m.TRUebernehmen->click();

        // The tagged picture keeps its kind; an untagged one takes the page's
        // (the Transmission page the window starts on) and the neutral tags it
        // is read with: no scale, the shutter and gain in force, the plate type
        // its shutter chooses.
        TBitmap expected = in;
        BrightnessContrast(in, expected, 20, -10);
        TFrmPreview::SetPPI(expected, tagged ? 15000 : 0, tagged ? 10 : m.g_scs, tagged ? 32 : m.g_gain,
                            tagged ? 3 : 255, 20, 120, 20, 0, transmission, tagged ? 5 : 0);
        EXPECT_TRUE(m.iBild.Image() == expected.Image());
        uint16_t ppi;
        uint8_t scs, gain, ptype, gbr, br, ct, sh;
        ImgTypes kind;
        int colour;
        ASSERT_TRUE(TFrmPreview::GetPPI(m.iBild, ppi, scs, gain, ptype, gbr, br, ct, sh, kind, colour));
        EXPECT_EQ(br, 120);
        EXPECT_EQ(ct, 20);
        EXPECT_EQ(kind, transmission);
        EXPECT_EQ(ppi, tagged ? 15000 : 0);
    }
}

// Accepting the sliders keeps the picture's own kind on every page: Analyse
// on the Reflection page still takes an accepted Reflection picture, and a
// saved Transmission picture stays a Transmission picture. A picture without
// tags takes the kind of the page.
TEST_F(Handlers, AcceptKeepsThePicturesKind)
{
    // The pages are switched inside the loop, so the still status is set again after each switch,
    // before the picture is loaded and Accept is clicked.
    TFrmMain &m = *FrmMain;
    FrmPreview->VideoStatus = 4;
    const struct {
        QWidget *page;
        ImgTypes tagged, after;
    } cases[] = {{m.TransmissionTab, transmission, transmission}, {m.ReflectionTab, reflection, reflection},
                 {m.ColorTab, colorprint, colorprint},        {m.ReflectionTab, transmission, transmission},
                 {m.TransmissionTab, unknown, transmission},  {m.ReflectionTab, unknown, reflection},
                 {m.ColorTab, unknown, colorprint}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << m.ImgPageControl->indexOf(c.page) << "/" << int(c.tagged));
        m.SetActivePage(c.page);
        m.ImgPageControlChange(nullptr);
        FrmPreview->VideoStatus = 4;
        m.iBild = Ramp();
        // Rows with unknown leave the ramp untagged, so GetPPI can only succeed because Accept
        // wrote the tags.
        if (c.tagged != unknown)
            TFrmPreview::SetPPI(m.iBild, 15000, 10, 32, 1, 20, 100, 30, 0, c.tagged, 0);
        m.TrBrBar->SetPosition(10);
        m.TRUebernehmen->click();
        uint16_t ppi;
        uint8_t scs, gain, ptype, gbr, br, ct, sh;
        ImgTypes kind;
        int colour;
        ASSERT_TRUE(TFrmPreview::GetPPI(m.iBild, ppi, scs, gain, ptype, gbr, br, ct, sh, kind, colour));
        EXPECT_EQ(kind, c.after);
        // 110 is the stored brightness of 100 plus the slider's 10; untagged pictures end up with
        // the same value.
        EXPECT_EQ(br, 110);
    }
    // Analysed on the Reflection page after Accept: not refused.
    m.SetActivePage(m.ReflectionTab);
    m.ImgPageControlChange(nullptr);
    FrmPreview->VideoStatus = 4;
    m.iBild = Ramp();
    TFrmPreview::SetPPI(m.iBild, 15000, 10, 32, 1, 20, 100, 30, 0, reflection, 0);
    m.rBild = m.iBild;
    m.TRUebernehmen->click();
    // Panel 8 is emptied first, so the check below sees only what this Analyse wrote.
    m.SetStatusPanel(8, QString());
    m.AnalysebtnClick(nullptr);
    EXPECT_FALSE(m.StatusPanel(8).startsWith(QStringLiteral("Not analysed"))) << m.StatusPanel(8).toStdString();
}

TEST_F(Handlers, AfterAnAnalyseAcceptAndTheEdgeFlagView)
{
    TFrmMain &m = *FrmMain;
    FrmPreview->VideoStatus = 4;
    m.SetActivePage(m.TransmissionTab);
    // Index 6 matches the plate type written into the film's tags below.
    m.PlateTypeTrans->setCurrentIndex(6);
    SimSceneParams scene;
    scene.kind = SimSceneKind::Halftone;
    scene.dotArea = 0.30;
    scene.period = 100;
    scene.angleDeg = 45;
    scene.opaqueDots = true;
    TBitmap film = testsupport::SceneBitmap(scene, false);
    TFrmPreview::SetPPI(film, 15000, 10, 32, 6, 20, 100, 30, 0, transmission, 0);
    m.iBild = film;
    m.rBild = film;
    int c = 0, d = 0;
    // Run on the input before Analyse, the way the measuring path prepares it; the two outputs are
    // not checked.
    AdaptiveThreshold(m.iBild, 35, 0, 170, c, d, false, false, 256);
    m.AnalysebtnClick(nullptr);
    ASSERT_NE(DotClasses, nullptr);
    ASSERT_FALSE(m.rBild.Image() == film.Image()) << "the result image holds the overlay";

    m.ShowBasics1->trigger();
    // Slot 0 of LastBmp belongs to the Transmission page, so the edge-flag view was drawn from the
    // result image there.
    EXPECT_EQ(m.LastBmp[0], &m.rBild);
    EXPECT_EQ(m.rBild.Width(), 1280);

    m.TREdgeBar->SetPosition(0);
    m.TRContBar->SetPosition(0);
    m.TrBrBar->SetPosition(-10);
    m.TRUebernehmen->click();
    TBitmap expected = film;
    BrightnessContrast(film, expected, -10, 0);
    // Brightness 90 is the tag's 100 plus the slider's -10, computed from the film itself: the
    // overlay in rBild must not reach iBild.
    TFrmPreview::SetPPI(expected, 15000, 10, 32, 6, 20, 90, 30, 0, transmission, 0);
    EXPECT_TRUE(m.iBild.Image() == expected.Image());
}

// The edge-flag view draws on the page shown, never on the hidden
// Transmission page; where it has nothing to draw (no analysis, the Dot
// Shape page) its menu item is disabled and it does nothing.
TEST_F(Handlers, TheEdgeFlagViewDrawsOnThePageShown)
{
    TFrmMain &m = *FrmMain;
    FrmPreview->VideoStatus = 4;
    m.SetActivePage(m.ReflectionTab);
    m.ImgPageControlChange(nullptr);
    FrmPreview->VideoStatus = 4;
    const auto itemEnabled = [&] {
        // Emitting aboutToShow runs the menu's own enabling code, as opening the Tools menu would.
        emit m.Tools1->aboutToShow();
        return m.ShowBasics1->isEnabled();
    };
    EXPECT_FALSE(itemEnabled()); // nothing analysed yet
    SimSceneParams scene;
    scene.kind = SimSceneKind::Halftone;
    scene.dotArea = 0.40;
    scene.period = 100;
    TBitmap plate = testsupport::SceneBitmap(scene, true);
    TFrmPreview::SetPPI(plate, 15000, 10, 32, 5, 20, 100, 30, 0, reflection, 0);
    m.iBild = plate;
    m.rBild = plate;
    int c = 0, d = 0;
    AdaptiveThreshold(m.iBild, 35, 0, 170, c, d, false, false, 256);
    m.AnalysebtnClick(nullptr);
    ASSERT_TRUE(Analysed);
    // The Transmission slot is cleared so the check at 371 proves the view did not draw on the
    // hidden page.
    m.LastBmp[0] = nullptr;
    EXPECT_TRUE(itemEnabled());
    m.ShowBasics1->trigger();
    EXPECT_EQ(m.LastBmp[1], &m.rBild);
    EXPECT_EQ(m.LastBmp[0], nullptr);

    m.SetActivePage(m.DotShapeTab);
    m.LastBmp[0] = m.LastBmp[2] = nullptr;
    EXPECT_FALSE(itemEnabled());
    // Called directly, since the disabled menu item would not fire.
    m.ShowBasics1Click(); // as a key or a stale menu would
    EXPECT_EQ(m.LastBmp[0], nullptr);
    EXPECT_EQ(m.LastBmp[2], nullptr);
}

TEST_F(Handlers, PeriodCircleOnTheSpectrumView)
{
    TFrmMain &m = *FrmMain;
    // Radii below hold for 15000 pixels per inch: a 100 µm period gives 17 pixels at zoom 0 and 35
    // at zoom 1.
    CurPixelPerInch = 15000;
    // The leftmost white pixel of the view's middle row (-1: none).
    auto leftWhite = [&m] {
        // Row 100 crosses the circle's centre, so its leftmost white pixel is at 100 - radius, for
        // example 83 for radius 17.
        const uint8_t *row = m.MottleImgPicture.ScanLine(100);
        for (int x = 0; x < 200; ++x)
            if (row[3 * x] == 255 && row[3 * x + 1] == 255 && row[3 * x + 2] == 255)
                return x;
        return -1;
    };
    auto clear = [&m] {
        m.MottleImgPicture.Canvas().Brush.Color = clBlack;
        m.MottleImgPicture.Canvas().FillRect(TRect{0, 0, 200, 200});
    };
    const struct {
        const char *text;
        int zoom;
        int radius; // 0: nothing drawn
        const char *label;
    } cases[] = {{"100", 0, 17, "100.0µm"},  {"100", 1, 35, "100.0µm"}, {"100,5", 0, 17, "100.5µm"},
                 {"0", 0, 0, nullptr},       {"-20", 0, 0, nullptr},    {"abc", 0, 0, nullptr},
                 {"", 0, 0, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        clear();
        // The label is primed with "before" so a refused entry can be seen to leave it unchanged.
        m.Periode->setText(QStringLiteral("before"));
        m.FFTZoom = c.zoom;
        m.PeriodeEdit->show();
        // "100,5" shows that a comma is accepted as the decimal point; zero, negative, non-numeric
        // and empty texts draw nothing.
        m.PeriodeEdit->setText(QString::fromUtf8(c.text));
        QTest::keyClick(m.PeriodeEdit, Qt::Key_Return);
        if (c.radius) {
            EXPECT_EQ(leftWhite(), 100 - c.radius);
            EXPECT_EQ(m.Periode->text(), QString::fromUtf8(c.label));
            EXPECT_TRUE(m.PeriodeEdit->isHidden());
        } else {
            EXPECT_EQ(leftWhite(), -1);
            EXPECT_EQ(m.Periode->text(), QStringLiteral("before"));
        }
    }
    // Reset, so the zoom this test chose does not carry into later code that uses the same window.
    m.FFTZoom = 0;
}

TEST_F(Handlers, LogoDoubleClickRestoresTheDefaultSize)
{
    FrmMain->show();
    FrmMain->resize(1300, 900);
    QTest::mouseDClick(FrmMain->QUELTLogo, Qt::LeftButton);
    // As tall as the screen has room for (the frame is 2 pixels a side here).
    const int room = FrmMain->screen()->availableGeometry().height() - 4;
    EXPECT_EQ(FrmMain->size(), QSize(1075, std::min(788, room)));
}

TEST_F(Handlers, PlateTypeNoteIsEditedAndTheHintReread)
{
    TFrmMain &m = *FrmMain;
    const QString note = dir.path() + QStringLiteral("/PLATETYPE1.txt");
    // CRLF lines with a Latin-1 byte: the editor must show LF lines decoded as Latin-1, and saving
    // must write CRLF again.
    writeBytes(note, QByteArray("Kodak\r\nLine \xE4\r\n"));
    m.PlateTypeTrans->setCurrentIndex(1);
    // Lime marks a plate-check type; only then does a press on the shape open the note.
    m.TRBRShape->setProperty("BrushColor", 0x00FF00u);

    QString shown;
    // The script stands in for the dialog's exec and returns its result, so no modal loop runs.
    TNoteEditor::Script = [&](TNoteEditor &e) {
        shown = e.Memo->toPlainText();
        e.Memo->appendPlainText(QStringLiteral("clean with care"));
        return int(QDialog::Accepted);
    };
    QTest::mousePress(m.TRBRShape, Qt::LeftButton);
    EXPECT_EQ(shown, QString::fromUtf8("Kodak\nLine ä"));
    EXPECT_EQ(fileBytes(note), QByteArray("Kodak\r\nLine \xE4\r\nclean with care\r\n"));
    // The hint leaves out the first line of the note, which is the heading "Kodak", and ends each
    // remaining line with a newline.
    EXPECT_EQ(m.PlateTypeTrans->toolTip(), QString::fromUtf8("Line ä\nclean with care\n"));

    // Cancel leaves the note byte for byte.
    TNoteEditor::Script = [](TNoteEditor &e) {
        e.Memo->setPlainText(QStringLiteral("lost"));
        return int(QDialog::Rejected);
    };
    const QByteArray before = fileBytes(note);
    QTest::mousePress(m.TRBRShape, Qt::LeftButton);
    EXPECT_EQ(fileBytes(note), before);

    // Only a plate-check type with a lime circle has a note.
    int opened = 0;
    TNoteEditor::Script = [&](TNoteEditor &) {
        ++opened;
        return int(QDialog::Rejected);
    };
    // First a blue circle, then type 4 with lime: neither opens the editor, so the counter must
    // stay 0.
    m.TRBRShape->setProperty("BrushColor", 0x0000FFu);
    QTest::mousePress(m.TRBRShape, Qt::LeftButton);
    m.TRBRShape->setProperty("BrushColor", 0x00FF00u);
    m.PlateTypeTrans->setCurrentIndex(4);
    QTest::mousePress(m.TRBRShape, Qt::LeftButton);
    EXPECT_EQ(opened, 0);

    // A note that cannot be read is said so, and no editor opens on it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("PLATETYPE2.txt")));
    m.PlateTypeTrans->setCurrentIndex(2);
    dialogs.clear();
    QTest::mousePress(m.TRBRShape, Qt::LeftButton);
    EXPECT_EQ(opened, 0);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("PLATETYPE2.txt")));
}

TEST_F(Handlers, SlidersDrawTheAdjustedInputOnTheActivePageOnly)
{
    TFrmMain &m = *FrmMain;
    FrmPreview->VideoStatus = 4;
    const TBitmap in = Ramp();
    m.iBild = in;
    m.TREdgeBar->SetPosition(0);
    m.TRContBar->SetPosition(5);
    m.TrBrBar->SetPosition(30);
    TBitmap expected = in;
    BrightnessContrast(in, expected, 30, 5);
    // Moving the sliders redraws rBild from the input at once, with no Accept needed.
    EXPECT_TRUE(m.rBild.Image() == expected.Image());
    EXPECT_EQ(m.LastBmp[0], &m.rBild);
    EXPECT_TRUE(m.iBild.Image() == in.Image()) << "the input stays";
    m.TREdgeBar->SetPosition(8);
    EXPECT_FALSE(m.rBild.Image() == expected.Image()) << "edges enhanced";
    // The contrast slider runs from -30 to 30, and the edge slider tops out at 20.
    EXPECT_TRUE(m.TRContBar->Min() == -30 && m.TRContBar->Max() == 30 && m.TREdgeBar->Max() == 20);

    // The relief page has no picture: nothing is drawn.
    m.SetActivePage(m.Selvotab);
    // All slots are cleared so any draw on any page would show up.
    for (TBitmap *&b : m.LastBmp)
        b = nullptr;
    m.TrBrBar->SetPosition(-30);
    for (TBitmap *b : m.LastBmp)
        EXPECT_EQ(b, nullptr);
}

TEST_F(Handlers, SharpenedViewsRedrawFromTheInput)
{
    TFrmMain &m = *FrmMain;
    const struct {
        // Member pointers let one loop check all three pages against their own input and result
        // images and their LastBmp slots 0, 1 and 2.
        QWidget *TFrmMain::*page;
        int number;
        TBitmap TFrmMain::*input;
        TBitmap TFrmMain::*result;
    } cases[] = {{&TFrmMain::TransmissionTab, 0, &TFrmMain::iBild, &TFrmMain::rBild},
                 {&TFrmMain::ReflectionTab, 1, &TFrmMain::iBild, &TFrmMain::rBild},
                 {&TFrmMain::DotShapeTab, 2, &TFrmMain::ibild3D, &TFrmMain::rBild3D}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        m.SetActivePage(m.*c.page);
        m.*c.input = Ramp();
        m.*c.result = TBitmap();
        // While the picture is live, sharpening does nothing, so the emptied result stays empty.
        FrmPreview->VideoStatus = 2; // live: nothing
        m.Sharpbtn->click();
        EXPECT_TRUE((m.*c.result).Empty());
        FrmPreview->VideoStatus = 4;
        m.Sharpbtn->click();
        EXPECT_FALSE((m.*c.result).Image() == (m.*c.input).Image());
        EXPECT_EQ((m.*c.result).Width(), 1280);
        EXPECT_EQ(m.LastBmp[c.number], &(m.*c.input)) << "a zoom redraw shows the unsharpened image";
    }
}

TEST_F(Handlers, DotShapeAcceptWritesTheSlidersIntoTheTags)
{
    TFrmMain &m = *FrmMain;
    m.SetActivePage(m.DotShapeTab);
    m.ibild3D = Ramp();
    TFrmPreview::SetPPI(m.ibild3D, 24000, 7, 40, 2, 20, 100, 30, 0, shapeimg, 3);
    // A 10 by 10 result checks that Accept takes the 1280-wide input, not the view's leftovers.
    m.rBild3D = TBitmap(10, 10); // whatever the view left
    m.EdgeFilter->SetPosition(4);
    m.uebernehmen->click();
    EXPECT_EQ(m.ibild3D.Width(), 1280);
    uint16_t ppi;
    uint8_t scs, gain, ptype, gbr, br, ct, sh;
    ImgTypes kind;
    int colour;
    ASSERT_TRUE(TFrmPreview::GetPPI(m.ibild3D, ppi, scs, gain, ptype, gbr, br, ct, sh, kind, colour));
    EXPECT_EQ(ppi, 24000);
    EXPECT_EQ(scs, 7);
    EXPECT_EQ(kind, shapeimg);
    EXPECT_EQ(colour, 3);
    // Brightness and contrast keep their stored 100 and 30; only the sharpness tag takes the edge
    // filter's 4.
    EXPECT_EQ(br, 100);
    EXPECT_EQ(ct, 30);
    EXPECT_EQ(sh, 4);
}

TEST_F(Handlers, InvertedViewsToggleAndRedrawFromTheInput)
{
    TFrmMain &m = *FrmMain;
    FrmPreview->VideoStatus = 4;
    m.SetActivePage(m.DotShapeTab);
    m.ibild3D = Ramp();
    // Each click flips the page's own flag: inv3D on Dot Shape, invTR on Reflection.
    m.InvBWBtn->click();
    EXPECT_TRUE(m.inv3D);
    TBitmap inverted = m.ibild3D;
    InvertImage(m.ibild3D, inverted);
    EXPECT_TRUE(m.rBild3D.Image() == inverted.Image());
    EXPECT_EQ(m.LastBmp[2], &m.ibild3D);
    m.InvBWBtn->click();
    EXPECT_FALSE(m.inv3D);

    m.SetActivePage(m.ReflectionTab);
    m.iBild = Ramp();
    m.InvBWBtn->click();
    EXPECT_TRUE(m.invTR);
    EXPECT_EQ(m.LastBmp[1], &m.iBild);
    m.InvBWBtn->click();
    EXPECT_FALSE(m.invTR);

    FrmPreview->VideoStatus = 2; // not while live
    m.InvBWBtn->click();
    EXPECT_FALSE(m.invTR);
}

TEST(ExecAndWait, ArgumentsReachTheProgramAsTheyAre)
{
    int code = -1;
    // A shell would run "exit 5"; the program gets the text and compares it.
    ASSERT_TRUE(ExecAndWait(QStringLiteral("test"), {QStringLiteral("a; exit 5"), QStringLiteral("="),
                                                     QStringLiteral("a; exit 5")},
                            code));
    EXPECT_EQ(code, 0);
    // 1 -eq 2 is false, so test exits with 1, showing the exit code is passed back.
    ASSERT_TRUE(ExecAndWait(QStringLiteral("test"), {QStringLiteral("1"), QStringLiteral("-eq"), QStringLiteral("2")},
                            code));
    EXPECT_EQ(code, 1);
    const QString longArg(300, QLatin1Char('x'));
    ASSERT_TRUE(ExecAndWait(QStringLiteral("test"), {longArg, QStringLiteral("="), longArg}, code));
    EXPECT_EQ(code, 0);
    // A program that cannot be started returns false.
    EXPECT_FALSE(ExecAndWait(QStringLiteral("/nonexistent/program"), {}, code));
}

// Select is usable on every page that serves it, whatever page was shown
// before: the 4Color page on a channel without classes (BAL) switches it off,
// and the next page gives it back unless that page, channel or an FM
// screening has no classes to select from.
TEST_F(Handlers, SelectIsUsableOnEveryPageItServes)
{
    TFrmMain &m = *FrmMain;
    const struct {
        const char *what;
        QWidget *TFrmMain::*page;
        int channel; // 4Color channel; -1 leaves it
        int lock;    // screening type
        bool enabled;
    } rows[] = {
        {"Transmission, automatic screening", &TFrmMain::TransmissionTab, -1, 0, true},
        {"Reflection, fixed ruling", &TFrmMain::ReflectionTab, -1, 1, true},
        {"4Color on K", &TFrmMain::ColorTab, 3, 0, true},
        {"4Color on 4C", &TFrmMain::ColorTab, 5, 0, false},
        {"Transmission, FM screening", &TFrmMain::TransmissionTab, -1, 2, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        m.LockScreenRuling = 0;
        // Every row first sets up the 4Color page on BAL, where Select is disabled, so each
        // enabled result must come from the switch that follows.
        m.RGBGroup->setCurrentIndex(4); // BAL
        switchToStill(m.ColorTab);
        ASSERT_FALSE(m.CalcManbtn->isEnabled());
        // A screening type of 2 (FM) leaves no classes to select, so the button stays disabled on
        // Transmission as well.
        m.LockScreenRuling = r.lock;
        if (r.channel >= 0)
            m.RGBGroup->setCurrentIndex(r.channel);
        switchToStill(m.*r.page);
        EXPECT_FALSE(m.CalcManbtn->isHidden());
        EXPECT_EQ(m.CalcManbtn->isEnabled(), r.enabled);
    }
}

TEST_F(Handlers, AutoMeasurementIsAHiddenItemWithoutKey)
{
    // Looked up by object name: the item exists but is hidden, and no shortcut reaches it.
    QAction *a = control<QAction>("AutoMess1");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(a->shortcut().isEmpty());
}

} // namespace
