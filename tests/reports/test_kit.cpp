// The PDF page frame every report shares: the font choice, the logo's canvas,
// the header texts where pdftotext finds them, the document information, and
// a write that fails without touching the older file.
#include "FileSizeLimit.h"
#include "FixedDate.h"
#include "Graphics.h"
#include "PdfFile.h"
#include "PdfText.h"
#include "SysUtils.h"
#include "TempProgramDir.h"
#include "TestPrinters.h"
#include "reports_Kit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using testsupport::FindWord;
using testsupport::PdfWords;

// Each row is a list of installed families and a language, with the expected font and whether the
// user is asked. An empty list still yields Arial. Meiryo is picked only for Japanese, in any
// letter case. With no such font, Japanese keeps the Latin choice and sets AskForFont. Arial
// Unicode MS wins even for English.
TEST(ReportKit, FontChoiceByInstalledFamiliesAndLanguage)
{
    const QStringList debian{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    const QStringList dejavu{QStringLiteral("DejaVu Sans")};
    const QStringList arial{QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
    const QStringList unicode{QStringLiteral("Arial Unicode MS"), QStringLiteral("Meiryo")};
    const QStringList meiryo{QStringLiteral("Meiryo"), QStringLiteral("Liberation Sans")};
    const struct {
        QStringList families;
        const char *language;
        const char *name;
        bool ask;
    } rows[] = {
        {arial, "English", "Arial", false},
        {debian, "English", "Liberation Sans", false},
        {dejavu, "Deutsch", "DejaVu Sans", false},
        {{}, "English", "Arial", false},
        {unicode, "Japanese", "Arial Unicode MS", false},
        {unicode, "English", "Arial Unicode MS", false},
        {meiryo, "japanese", "Meiryo", false},
        {meiryo, "English", "Liberation Sans", false},
        {debian, "Japanese", "Liberation Sans", true},
        {arial, "JAPANESE", "Arial", true},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.language) + " " + r.families.join(QLatin1Char(',')).toStdString());
        // PDFFontFor is given only names, so the result does not depend on the fonts of the
        // machine running the test.
        const TPDFFontChoice c = PDFFontFor(r.families, QString::fromLatin1(r.language));
        EXPECT_EQ(c.Name, QString::fromLatin1(r.name));
        EXPECT_EQ(c.AskForFont, r.ask);
    }
}

// The canvas only ever grows, with white, never rescaling the picture. For example, 328 x 64 grows
// to 328 x 128, 100 x 100 and 41 x 100 grow to 256 x 100, and 164 x 64 and 165 x 64 stay as they
// are.
TEST(ReportKit, LogoCanvasIsEnlargedNeverScaled)
{
    const struct {
        int w, h, nw, nh;
    } rows[] = {{328, 64, 328, 128}, {100, 100, 256, 100}, {164, 64, 164, 64}, {41, 100, 256, 100}, {165, 64, 165, 64}};
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r.w << " x " << r.h);
        QImage logo(r.w, r.h, QImage::Format_RGB32);
        logo.fill(QColor(10, 20, 200));
        const QImage out = PDFLogoCanvas(logo);
        EXPECT_EQ(out.size(), QSize(r.nw, r.nh));
        // The last pixel of the original area still has the fill colour, so the picture kept its
        // size and its top-left place.
        EXPECT_EQ(out.pixel(r.w - 1, r.h - 1), logo.pixel(0, 0)); // the picture stays at the top left
        if (r.nh > r.h) {
            // Rows added below the picture are white.
            EXPECT_EQ(out.pixel(0, r.nh - 1), qRgb(255, 255, 255));
        }
        if (r.nw > r.w) {
            // Columns added to the right of the picture are white.
            EXPECT_EQ(out.pixel(r.nw - 1, 0), qRgb(255, 255, 255));
        }
    }
}

// Writes one report page into Reports/r.pdf of a temporary program folder, on a fixed date, so
// header positions and the DATE text can be checked.
class ReportPage : public testing::Test {
protected:
    testsupport::TempProgramDir dir;
    // The header's date shows as 13.09.2024 because of this fixed date.
    testsupport::FixedDate today{2024, 9, 13, 8, 5, 2};
    // Reassigned by the last test to point into a missing folder.
    QString file = dir.filePath(QStringLiteral("Reports/r.pdf"));

    // Only Reports is made; a write to any other folder must fail.
    void SetUp() override { QDir().mkpath(dir.filePath(QStringLiteral("Reports"))); }

    // One report with the frame and one body text; raises as the kit does.
    void write(const QStringList &lines, const QString &subtitle = QString(), bool compression = true,
               const QString &author = QStringLiteral("KAVR3PRO"))
    {
        TPDFDocument pdf;
        TBitmap bmp;
        // PDFFontName is global state that the kit draws with, so it is set before each write.
        PDFFontName = PDFFontFor({QStringLiteral("Liberation Sans")}, QStringLiteral("English")).Name;
        pdf.FileName = file;
        pdf.Compression = compression;
        pdf.Title = QStringLiteral("KAVR3PRO REPORT");
        pdf.Subject = QStringLiteral("KAVR3PRO REPORT");
        pdf.Keywords = QStringLiteral("QUELT KAVR3PRO");
        pdf.Author = author;
        pdf.BeginDoc();
        // No logo is passed in, so the kit looks in the program folder. The bitmap it leaves is 4
        // x 2; it shows up as the second image in the PDF.
        DrawPDFLogo(pdf, bmp, dir.path(), QImage());
        EXPECT_EQ(bmp.Width(), 4);
        EXPECT_EQ(bmp.Height(), 2);
        // The file path passed here becomes the footer. Of the given lines, the first two go to
        // the top and the next three to the bottom.
        DrawPDFHeader(pdf, QStringLiteral("KAVR³PRO"), subtitle, file, lines,
                      QStringLiteral("KAVR³PRO v6.2.2.0 SN 00042 SIMULATED"));
        pdf.SetFont(PDFFontName, fsBold, 9);
        pdf.UnicodeTextOut(224, 460, QStringLiteral("Body"));
        // EndDoc writes the file; any failure surfaces as the exception the tests catch.
        pdf.EndDoc();
    }
};

TEST_F(ReportPage, OneA4PageWithTheFrameWhereItBelongs)
{
    QImage logo(328, 64, QImage::Format_RGB32);
    logo.fill(Qt::red);
    // DrawPDFLogo reads this logo.bmp from the program folder. It appears as a 328 x 128 image,
    // enlarged as PDFLogoCanvas does.
    plat::SaveBmp24(logo, dir.filePath(QStringLiteral("logo.bmp")));
    write({QStringLiteral("Line0"), QStringLiteral("Line1"), QStringLiteral("Line2"), QStringLiteral("Line3"),
           QStringLiteral("Line4"), QStringLiteral("Line5")},
          QStringLiteral("Sub"));

    const QString info = testsupport::PdfInfo(file);
    EXPECT_TRUE(info.contains(QStringLiteral("Pages:           1"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 842 pts (A4)"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Title:           KAVR3PRO REPORT"))) << info.toStdString();
    // The second form reads the XMP metadata, where the keywords, creator and title must also
    // appear.
    const QString meta = testsupport::PdfInfo(file, true);
    for (const char *s : {"QUELT KAVR3PRO", "<dc:creator><rdf:Seq><rdf:li>KAVR3PRO", "KAVR3PRO REPORT</rdf:li>"})
        EXPECT_TRUE(meta.contains(QString::fromLatin1(s))) << s << "\n" << meta.toStdString();

    const auto words = PdfWords(file);
    const struct {
        const char *text;
        double x, y;
    } at[] = {{"KAVR³PRO", 24, 20}, {"Sub", 24, 38},     {"REPORT", 24, 80},  {"DATE:", -1, 80},
              {"13.09.2024", -1, 80}, {"Line0", 24, 60}, {"Line1", 24, 70},   {"Line2", 24, 770},
              {"Line3", 24, 780},   {"Line4", 24, 790},  {"Body", 224, 460}};
    for (const auto &a : at) {
        SCOPED_TRACE(a.text);
        const testsupport::PdfWord *w = FindWord(words, QString::fromUtf8(a.text));
        ASSERT_NE(w, nullptr);
        if (a.x >= 0) {
            EXPECT_NEAR(w->xMin, a.x, 2);
        }
        EXPECT_NEAR(w->yMin, a.y, 2);
    }
    // A sixth header line is dropped: only the first five are placed.
    EXPECT_EQ(FindWord(words, QStringLiteral("Line5")), nullptr);
    // The caption ends at x 570; the footer, the file's path, at y 810.
    const testsupport::PdfWord *sim = FindWord(words, QStringLiteral("SIMULATED"));
    ASSERT_NE(sim, nullptr);
    // The caption is right-aligned, so its right edge is checked rather than its start.
    EXPECT_NEAR(sim->xMax, 570, 2);
    EXPECT_NEAR(sim->yMin, 740, 2);
    const testsupport::PdfWord *footer = FindWord(words, file);
    ASSERT_NE(footer, nullptr);
    EXPECT_NEAR(footer->xMin, 24, 2);
    EXPECT_NEAR(footer->yMin, 810, 2);

    // The logo on its enlarged canvas and the rule picture.
    const auto images = testsupport::PdfImages(file);
    // The logo comes first and the 4 x 2 rule picture second.
    ASSERT_GE(images.size(), 2u);
    EXPECT_EQ(images[0].width, 328);
    EXPECT_EQ(images[0].height, 128);
    EXPECT_EQ(images[1].width, 4);
    EXPECT_EQ(images[1].height, 2);
}

namespace {

// What a tool says on its error channel (empty: the file read cleanly).
std::string ToolWarnings(const QString &program, const QStringList &args)
{
    // A run that times out after 30 s or exits non-zero returns "failed:" plus its error output.
    // Otherwise the error output itself is returned, which must be empty for a clean read.
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return "failed: " + p.readAllStandardError().toStdString();
    return p.readAllStandardError().toStdString();
}

} // namespace

// Both settings must give the same information fields. The author keeps its "³" through the
// writer, and Creator stays KAVR3PRO whatever the author is.
TEST_F(ReportPage, DocumentInformationAndCompressionAsAskedFor)
{
    for (const bool compression : {true, false}) {
        SCOPED_TRACE(compression ? "compressed" : "plain");
        write({QStringLiteral("Line0")}, QStringLiteral("Sub"), compression, QStringLiteral("www.quelt.de (K\u00b3)"));
        // Every field in the information dictionary, where pdfinfo reads it.
        const QString info = testsupport::PdfInfo(file);
        for (const char *line : {"Title:           KAVR3PRO REPORT", "Subject:         KAVR3PRO REPORT",
                                 "Keywords:        QUELT KAVR3PRO", "Author:          www.quelt.de (K\u00b3)",
                                 "Creator:         KAVR3PRO"})
            EXPECT_TRUE(info.contains(QString::fromUtf8(line))) << line << "\n" << info.toStdString();
        // The page's stream filter follows the switch; readers take both without a word.
        const QByteArray bytes = dir.readFile(QStringLiteral("Reports/r.pdf"));
        const QByteArray dict = testsupport::PdfContentDict(bytes);
        ASSERT_FALSE(dict.isEmpty());
        // /FlateDecode is in the page content dictionary exactly when compression is on.
        EXPECT_EQ(dict.contains("/FlateDecode"), compression) << dict.toStdString();
        if (!compression) {
            const qsizetype at = bytes.indexOf(dict);
            // Uncompressed, the text operators (" Tf") appear as plain bytes just after the
            // dictionary.
            EXPECT_TRUE(bytes.mid(at + dict.size(), 400).contains(" Tf")) << "no text operators in the plain page";
        }
        EXPECT_EQ(ToolWarnings(QStringLiteral("pdfinfo"), {file}), "");
        EXPECT_EQ(ToolWarnings(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}), "");
        const auto words = PdfWords(file);
        EXPECT_NE(FindWord(words, QStringLiteral("Body")), nullptr);
        EXPECT_NE(FindWord(words, QStringLiteral("Line0")), nullptr);
    }
}

// Four inputs, from empty bytes up to a file with a header, an object, a cross-reference table and
// a trailer. Each one gives empty output and a non-empty reason, so a caller never writes
// half-finished bytes.
TEST(ReportKit, FinishRefusesWhatItCannotRead)
{
    TPdfFinish f;
    f.AddInfo = true;
    f.Subject = QStringLiteral("S");
    QString why;
    for (const char *bad : {"", "not a pdf", "%PDF-1.4\n1 0 obj\n<<>>\nendobj\n",
                            "%PDF-1.4\n1 0 obj\n<<>>\nendobj\nxref\n0 2\n0000000000 65535 f \n0000000099 00000 n \n"
                            "trailer\n<< /Size 2 /Info 1 0 R >>\nstartxref\n39\n%%EOF\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(FinishPdf(QByteArray(bad), f, &why).isEmpty());
        EXPECT_FALSE(why.isEmpty());
    }
    // Parentheses and backslashes are escaped with a backslash.
    EXPECT_EQ(PdfStringLiteral(QStringLiteral("a(b)\\")), QByteArray("(a\\(b\\)\\\\)"));
    // A "³" alone makes the literal UTF-16BE behind the FE FF mark; six bytes with the
    // parentheses.
    EXPECT_EQ(PdfStringLiteral(QStringLiteral("\u00b3")), QByteArray("(\xFE\xFF\x00\xB3)", 6));
}

// With two lines and no subtitle, nothing lands on the subtitle row at 38 or in the band 765 to
// 800, where later lines would go.
TEST_F(ReportPage, HeaderLinesOnlyAsManyAsGiven)
{
    write({QStringLiteral("Top0"), QStringLiteral("Top1")});
    const auto words = PdfWords(file);
    EXPECT_NE(FindWord(words, QStringLiteral("Top1")), nullptr);
    // Nothing at y 38 (no subtitle) nor at the bottom lines.
    for (const auto &w : words) {
        EXPECT_FALSE(std::abs(w.yMin - 38) < 5) << w.text.toStdString();
        EXPECT_FALSE(w.yMin > 765 && w.yMin < 800) << w.text.toStdString();
    }
}

TEST_F(ReportPage, AFailedWriteKeepsTheOlderFileAndNamesTheNewOne)
{
    // The first write makes the older file the failures below must keep.
    write({});
    const QByteArray old = dir.readFile(QStringLiteral("Reports/r.pdf"));
    ASSERT_FALSE(old.isEmpty());

    // A corrupt logo.bmp stops the report before anything is written.
    dir.writeFile(QStringLiteral("logo.bmp"), QByteArray("BM not a bitmap"));
    // The exception from a bad logo must be raised before anything is written, so the older bytes
    // survive.
    try {
        write({QStringLiteral("new")});
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        // The message names logo.bmp, so the user can tell which file is broken.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("logo.bmp"))) << e.what();
    }
    EXPECT_EQ(dir.readFile(QStringLiteral("Reports/r.pdf")), old);
    // The bad logo is removed so the next case gets as far as writing the file.
    QFile::remove(dir.filePath(QStringLiteral("logo.bmp")));

    // A full disk: the error names the file, the older bytes stay.
    {
        // The size limit allows a quarter of a good report, so the write fails part-way. The limit
        // ends with this block.
        FileSizeLimit limit(old.size() / 4);
        ASSERT_TRUE(limit.ok());
        try {
            write({QStringLiteral("new")});
            ADD_FAILURE() << "no error";
        } catch (const EFCreateError &e) {
            // The create error names the report file, not the logo.
            EXPECT_TRUE(e.Message().contains(file)) << e.what();
        }
    }
    EXPECT_EQ(dir.readFile(QStringLiteral("Reports/r.pdf")), old);

    // A folder that is not there.
    file = dir.filePath(QStringLiteral("Missing/r.pdf"));
    // Only Reports exists, so the file under Missing cannot be created and nothing is left behind.
    EXPECT_THROW(write({}), EFCreateError);
    EXPECT_FALSE(QFileInfo::exists(file));
}
