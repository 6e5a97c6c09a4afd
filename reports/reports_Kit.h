// The frame every PDF report shares, and the document every report builder
// draws on.
//
// A report is one A4 portrait page of 595 x 842 points, drawn in points from
// the top-left corner with y growing downwards and no margins. A text is
// placed by the top-left corner of its line (the baseline lies one ascent
// below), an image by the top-left corner of the rectangle it is stretched
// into.
//
// A builder opens its report with OpenReportDocument (font choice, document
// information, the page, the logo and rules, the header texts), draws its
// body with the page operations of TPDFDocument and finishes with EndDoc.
// The page is built in memory; EndDoc writes the file in one atomic step, so
// a failure anywhere (a builder that throws, a full disk, a locked file)
// leaves an older file with that name as it was.
#pragma once
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;
class TBitmap;

// The font every report text uses; ChoosePDFFont sets it for each document.
extern QString PDFFontName;

// Font styles of SetFont (combine with |).
constexpr int fsNormal = 0, fsBold = 1, fsItalic = 2;

// Page size in points (A4 portrait).
constexpr double kPDFPageWidth = 595, kPDFPageHeight = 842;

// The font choice for a language from a list of installed families.
// "Arial Unicode MS" wins for every language; for Japanese "Meiryo" comes
// next, and without either the operator is asked to install a font
// (AskForFont). Otherwise Arial, or where Arial itself is not installed its
// metric twin "Liberation Sans", else "DejaVu Sans".
struct TPDFFontChoice {
    QString Name;
    bool AskForFont = false;
};
TPDFFontChoice PDFFontFor(const QStringList &Families, const QString &Language);
// The message that asks for the Unicode font.
QString PDFFontMessage();
// Sets PDFFontName from the installed fonts and the main window's language,
// showing the font message when one is due.
void ChoosePDFFont();

// One report page being written. Properties are set before BeginDoc.
class TPDFDocument {
public:
    TPDFDocument();
    ~TPDFDocument(); // a document not ended is dropped: no file is written
    TPDFDocument(const TPDFDocument &) = delete;
    TPDFDocument &operator=(const TPDFDocument &) = delete;

    QString FileName;        // the full path EndDoc writes
    bool AutoLaunch = false; // EndDoc shows the written file in the viewer
    bool ShowInfo = true;    // Subject, Keywords and Author go into the document information
    bool Compression = true; // false: the page's content stream is stored plain
    QString Title, Subject, Keywords, Author;

    // Opens the only page. Raises EFCreateError when the page cannot be started.
    void BeginDoc();
    // Finishes the page and writes FileName atomically; raises EFCreateError
    // naming the file when it cannot be written (an older file stays). Then,
    // with AutoLaunch, shows the file.
    void EndDoc();
    bool Started() const;

    // Page operations (between BeginDoc and EndDoc).
    void SetFont(const QString &FontName, int Style, double Size);
    // Text with its top-left corner at (X, Y) in the current font and colour.
    void UnicodeTextOut(double X, double Y, const QString &Text);
    // Width of Text in the current font, in points.
    double TextWidth(const QString &Text) const;
    // Embeds a picture (copied); returns its index for ShowImage, -1 for an
    // empty picture, which ShowImage then ignores.
    int AddImage(const QImage &Image);
    // Stretches picture Index into the rectangle (X, Y, W, H).
    void ShowImage(int Index, double X, double Y, double W, double H);
    // Colour of the following texts.
    void SetRGBColor(const QColor &Color);
    // The painter of the page, in points, for lines and shapes.
    QPainter &Painter();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The logo picture brought to the aspect 164:64 by enlarging its canvas with
// white at the bottom or at the right (never scaled or cropped).
QImage PDFLogoCanvas(const QImage &Logo);
// Logo at the top right and the two rules. The logo is HomeDir/logo.bmp when
// that file exists (an unreadable one raises the loader's error, naming the
// file), else BrandLogo (a white panel when that is empty). Bmp is scratch and
// is left as the 4 x 2 rule picture.
void DrawPDFLogo(TPDFDocument &Pdf, TBitmap &Bmp, const QString &HomeDir, const QImage &BrandLogo);
// The same with the main window's program folder and brand logo.
void DrawPDFLogo(TPDFDocument &Pdf, TBitmap &Bmp);
// Title, subtitle, report date, caption, footer and up to five header lines
// (0 and 1 at the top, 2 to 4 at the bottom), dated by plat::Now().
void DrawPDFHeader(TPDFDocument &Pdf, const QString &Title, const QString &Subtitle, const QString &Footer,
                   const QStringList &Lines, const QString &Caption);
// The same with the main window's caption.
void DrawPDFHeader(TPDFDocument &Pdf, const QString &Title, const QString &Subtitle, const QString &Footer,
                   const QStringList &Lines);

// What a caller passes to open its report.
struct TReportOpening {
    QString FileName;
    QString Title = QStringLiteral("KAVR³PRO");
    QString Subtitle;
    QString Footer;     // usually the file's path
    QStringList Lines;  // up to five header lines
    bool AutoLaunch = false;
    bool Compression = true;
};
// The opening sequence of every report: font choice, document information,
// BeginDoc, logo and rules (Bmp as scratch), header. The caller then draws
// its body and calls EndDoc. Errors raise (the document writes nothing).
void OpenReportDocument(TPDFDocument &Pdf, TBitmap &Bmp, const TReportOpening &Opening);
