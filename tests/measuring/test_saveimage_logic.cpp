// What saved and copied page images carry, without the window: the result
// box's lines per panel state, the format a file name asks for, the save
// dialog per page, where the box sits, the Dot Shape band and the JPEG.
#include "SaveImageLogic.h"

#include "ImageBuilders.h"
#include "SysUtils.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace saveimage;

namespace {

TBoxPair Shown(const char *label, const char *value) { return {true, label, value}; }
TBoxPair Hidden(const char *label, const char *value) { return {false, label, value}; }

// A panel with every result filled; each case switches its blocks on.
TResultBoxInputs Panel()
{
    TResultBoxInputs in;
    in.PlateType = Shown("Plate Type", "Film positive");
    in.Alpha = Shown("DSI", "3.2");
    in.Diameter10 = Shown("D10", "40 µm");
    in.Diameter30 = Shown("D30", "50 µm");
    in.Diameter60 = Shown("D60", "60 µm");
    in.LineWidth = Hidden("Line", "25.0µm");
    in.Stain = Hidden("Stain", "0.12");
    in.Mottle = Shown("Mottle", "4.5");
    in.DotArea = Shown("Dot Area", "30.12%");
    in.Ruling = Shown("L/Inch", "150.0");
    in.DotSize = Shown("Dot size", "60 µm");
    in.Flaeche = Hidden("Area", "2800");
    in.Perimeter = Shown("Perimeter", "190");
    in.EdgeFactor = Hidden("Edge", "1.1");
    in.DotVoid = Shown("Void", "0.0%");
    return in;
}

} // namespace

TEST(ResultBox, TheFirstBlockThatShowsGivesTheLines)
{
    const int y = 904;
    struct Case {
        const char *name;
        TResultBoxInputs in;
        std::vector<TBoxLine> lines;
        bool spectrum;
    };
    std::vector<Case> cases;
    {
        TResultBoxInputs in = Panel();
        in.DotPanel = true;
        // Optional lines keep their rows: hidden ones leave a gap.
        cases.push_back({"dots", in,
                         {{y + 2, "Plate Type", "Film positive"},
                          {y + 16, "Dot Area", "30.12%"},
                          {y + 30, "L/Inch", "150.0"},
                          {y + 44, "Dot size", "60 µm"},
                          {y + 72, "Perimeter", "190"},
                          {y + 100, "Void", "0.0%"}},
                         false});
    }
    {
        TResultBoxInputs in = Panel();
        in.DotPanel = in.ShapePanel = true; // the Dot Shape block comes first
        cases.push_back({"shape", in,
                         {{y + 2, "Plate Type", "Film positive"},
                          {y + 16, "DSI", "3.2"},
                          {y + 30, "D10", "40 µm"},
                          {y + 44, "D30", "50 µm"},
                          {y + 58, "D60", "60 µm"}},
                         false});
    }
    {
        TResultBoxInputs in = Panel();
        in.DotPanel = true;
        in.LineWidth.Visible = in.Stain.Visible = true;
        cases.push_back({"line width", in, {{y + 2, "Plate Type", "Film positive"}, {y + 16, "Line", "25.0µm"}}, false});
    }
    {
        TResultBoxInputs in = Panel();
        in.DotPanel = true;
        in.Stain.Visible = true;
        in.PlateType = Hidden("Plate Type", "Film positive"); // neither label shows: no plate-type line
        cases.push_back({"stain", in, {{y + 16, "Stain", "0.12"}}, false});
    }
    {
        TResultBoxInputs in = Panel();
        in.DotPanel = in.MottlePanel = in.SpectrumShown = true;
        in.PlateType = Shown("Substrate", "Coated");
        in.ColourItem = 3;
        cases.push_back({"mottle",
                         in,
                         {{y + 2, "Substrate", "Coated"}, {y + 16, "Mottle", "4.5"}, {y + 116, "BLACK", ""}},
                         true});
    }
    {
        TResultBoxInputs in = Panel();
        in.MottlePanel = true; // the view hidden: no spectrum
        in.ColourItem = 9;     // WA: no colour word
        cases.push_back({"mottle without view", in,
                         {{y + 2, "Plate Type", "Film positive"}, {y + 16, "Mottle", "4.5"}}, false});
    }
    {
        TResultBoxInputs in = Panel(); // no panel shows
        cases.push_back({"nothing", in, {{y + 2, "Plate Type", "Film positive"}}, false});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TResultBox box = ResultBoxLines(c.in, y);
        EXPECT_EQ(box.Lines, c.lines);
        EXPECT_EQ(box.Spectrum, c.spectrum);
    }
}

TEST(ResultBox, ColourWordsOfTheSelector)
{
    const char *words[] = {"CYAN", "MAGENTA", "YELLOW", "BLACK", "3C", "4C", "TRANSMISSION", "W", "", ""};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ColourWord(i), QString::fromLatin1(words[i])) << i;
    EXPECT_EQ(ColourWord(-1), QString());
}

TEST(SaveImageFormat, TheUpperCasedExtensionDecides)
{
    const std::pair<const char *, TSaveFormat> cases[] = {
        {"/x/a.jpg", TSaveFormat::Jpeg},   {"/x/a.JPG", TSaveFormat::Jpeg},  {"/x/a.Jpg", TSaveFormat::Jpeg},
        {"/x/a.jpeg", TSaveFormat::Bitmap}, {"/x/a.png", TSaveFormat::Png},   {"/x/a.PNG", TSaveFormat::Png},
        {"/x/a.bmp", TSaveFormat::Bitmap}, {"/x/a", TSaveFormat::Bitmap},    {"/x.jpg/a.tif", TSaveFormat::Bitmap},
    };
    for (const auto &[name, format] : cases)
        EXPECT_EQ(SaveFormatOf(QString::fromLatin1(name)), format) << name;
}

TEST(SaveImageFormat, DialogFolderTitleAndBoxPerPage)
{
    struct Case {
        TPageKind kind;
        bool keep;
        const char *folder;
        int title;
    };
    const Case cases[] = {
        {TPageKind::Transmission, false, "/Images/TRANS/", 1},
        {TPageKind::Reflection, false, "/Images/REFL/", 2},
        {TPageKind::DotShape, false, "/Images/DOTSH/", 3},
        {TPageKind::Color4, false, "/Images/COLOR/", 4},
        {TPageKind::Hole, false, "/Images/MICRO_PERFORATION/", 1},
        {TPageKind::QVD, true, "", 0},
        {TPageKind::Morvane, true, "", 0},
    };
    for (const Case &c : cases) {
        const TLoadDialogSetup s = SaveDialogFor(c.kind);
        EXPECT_EQ(s.Keep, c.keep) << c.folder;
        EXPECT_EQ(s.Folder, QString::fromLatin1(c.folder));
        EXPECT_EQ(s.TitleLine, c.title);
    }
    // Saved: Transmission, Reflection, Dot Shape 120 rows up, the others 136.
    // Copied: 4Color and QVD 136, the others 120.
    const int saved[] = {120, 120, 120, 136, 136, 136, 136};
    const int copied[] = {120, 120, 120, 136, 136, 120, 120};
    for (int page = 0; page < 7; ++page) {
        EXPECT_EQ(SavedBoxRise(page), saved[page]) << page;
        EXPECT_EQ(CopiedBoxRise(page), copied[page]) << page;
    }
}

TEST(DotShapeBand, ScaledByTheZoomAndKeptInsideThePicture)
{
    struct Case {
        int size, clickedY, zoom;
        bool undercut;
        TRect band;
    };
    const Case cases[] = {
        {1000, 500, 0, false, {0, 450, 999, 750}},
        {1000, 500, 0, true, {0, 430, 999, 730}},
        {2000, 1000, 1, false, {0, 900, 1999, 1500}},
        {2000, 1000, 1, true, {0, 860, 1999, 1460}},
        {3000, 1500, 2, false, {0, 1350, 2999, 2250}},
        {1000, 20, 0, false, {0, 0, 999, 300}},       // near the top: starts at row 0
        {1000, 990, 0, false, {0, 700, 999, 1000}},   // near the bottom: ends at the last row
        {2000, 1990, 1, true, {0, 1400, 1999, 2000}},
        {200, 100, 0, false, {0, 0, 199, 200}},       // a picture lower than the band: all of it
    };
    for (const Case &c : cases) {
        const TRect r = DotShapeBand(c.size, c.size, c.clickedY, c.zoom, c.undercut);
        EXPECT_EQ(r, c.band) << c.size << " " << c.clickedY << " " << c.zoom;
    }
}

TEST(SaveImageJpeg, QualityAndAtomicWrite)
{
    const TBitmap picture = testsupport::MakeGradient(320, 240, clBlack, clWhite);
    const QByteArray jpeg = EncodeJpeg(picture);
    const QImage decoded = QImage::fromData(jpeg, "JPEG");
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.size(), QSize(320, 240));
    EXPECT_TRUE(EncodeJpeg(TBitmap()).isEmpty());
    // Quality 75: the luminance table is the standard one at half scale; its
    // first eight entries in zigzag order are 8 6 6 7 6 5 8 7.
    const qsizetype dqt = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
    ASSERT_GE(dqt, 0);
    EXPECT_EQ(jpeg.mid(dqt + 4, 9), QByteArray("\x00\x08\x06\x06\x07\x06\x05\x08\x07", 9));
    // The picture it holds: the gradient, within a few grey levels everywhere.
    int worst = 0;
    for (int y = 0; y < 240; y += 7)
        for (int x = 0; x < 320; x += 5)
            worst = std::max(worst, std::abs(qGray(decoded.pixel(x, y)) - picture.ScanLine(y)[3 * x]));
    EXPECT_LE(worst, 6);

    QTemporaryDir dir;
    const QString name = dir.filePath("a.jpg");
    SaveJpeg(picture, name);
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), jpeg);
    f.close();
    // An empty picture is refused and the file stays as it was.
    EXPECT_THROW(SaveJpeg(TBitmap(), name), EFCreateError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), jpeg);
}
