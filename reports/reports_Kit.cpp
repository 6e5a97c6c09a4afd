/*
 * Builds one-page A4 PDF reports in memory, writes them in one atomic step, and draws the frame
 * they share. TPDFDocument drives a QPdfWriter that writes into a QBuffer over a byte array.
 * BeginDoc starts the painter, the page operations draw through it, and EndDoc ends it, reworks
 * the bytes with FinishPdf and writes FileName. OpenReportDocument sets the order of these calls.
 * The chosen font travels through the global PDFFontName.
 */
#include "reports_Kit.h"

#include "Dialogs.h"
#include "Graphics.h"
#include "HelpFrm.h"
#include "Paths.h"
#include "PdfFile.h"
#include "Runtime.h"
#include "SysUtils.h"
#include "TextFiles.h"
#include "main.h"
#include "mymath.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

// Stays Arial until ChoosePDFFont runs. Each TPDFDocument takes its first font from it at
// construction, and DrawPDFHeader reads it on every SetFont.
QString PDFFontName = QStringLiteral("Arial");

namespace {

bool hasFamily(const QStringList &families, const QString &name)
{
    return families.contains(name, Qt::CaseInsensitive);
}

QString xmlEscaped(const QString &s)
{
    return s.toHtmlEscaped();
}

// The document information Qt's writer has no setter for goes into the
// file's XMP packet, next to the title.
QByteArray xmpPacket(const TPDFDocument &d, const QString &title)
{
    const QString xmp = QStringLiteral(
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
        " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
        "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
        "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%2</rdf:li></rdf:Alt></dc:description>\n"
        "<dc:creator><rdf:Seq><rdf:li>%3</rdf:li></rdf:Seq></dc:creator>\n"
        "<pdf:Keywords>%4</pdf:Keywords>\n"
        "<pdf:Producer>KAVR3PRO</pdf:Producer>\n"
        "<xmp:CreatorTool>KAVR3PRO</xmp:CreatorTool>\n"
        "</rdf:Description>\n"
        "</rdf:RDF>\n"
        "</x:xmpmeta>\n"
        "<?xpacket end='w'?>");
    // The placeholders take title, subject, author and keywords in that order. Each is XML-escaped
    // so that characters such as & or < keep the packet well formed.
    return xmp.arg(xmlEscaped(title), xmlEscaped(d.Subject), xmlEscaped(d.Author), xmlEscaped(d.Keywords)).toUtf8();
}

} // namespace

TPDFFontChoice PDFFontFor(const QStringList &Families, const QString &Language)
{
    TPDFFontChoice c;
    c.Name = QStringLiteral("Arial");
    // This fallback chain matters only when Arial Unicode MS is absent, because that font
    // overrides it below. Family names match regardless of case.
    if (!hasFamily(Families, c.Name)) {
        if (hasFamily(Families, QStringLiteral("Liberation Sans")))
            c.Name = QStringLiteral("Liberation Sans");
        else if (hasFamily(Families, QStringLiteral("DejaVu Sans")))
            c.Name = QStringLiteral("DejaVu Sans");
    }
    if (hasFamily(Families, QStringLiteral("Arial Unicode MS"))) {
        c.Name = QStringLiteral("Arial Unicode MS");
        return c;
    }
    // With neither Unicode font nor Meiryo, the name stays at the Latin fallback and AskForFont is
    // set. Example: families {DejaVu Sans} with language "japanese" give DejaVu Sans and
    // AskForFont true.
    if (Language.toUpper() == QStringLiteral("JAPANESE")) {
        if (hasFamily(Families, QStringLiteral("Meiryo")))
            c.Name = QStringLiteral("Meiryo");
        else
            c.AskForFont = true;
    }
    return c;
}

QString PDFFontMessage()
{
    return QStringLiteral("インストールしてください <Arial Unicode MS>!");
}

void ChoosePDFFont()
{
    // Without a main window the language is English, which never asks for a font.
    const TPDFFontChoice c =
        PDFFontFor(QFontDatabase::families(), FrmMain ? FrmMain->Sprache : QStringLiteral("English"));
    PDFFontName = c.Name;
    if (c.AskForFont)
        ShowMessage(PDFFontMessage());
}

// ---- the document -------------------------------------------------------------

struct TPDFDocument::Impl {
    QByteArray bytes;
    // The buffer writes into bytes, so the whole PDF stays in memory until EndDoc writes it.
    QBuffer buffer{&bytes};
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    // Pictures from AddImage, addressed by their position. They are kept until EndDoc writes the
    // file or the next BeginDoc.
    std::vector<QImage> images;
    QFont font;
};

TPDFDocument::TPDFDocument() : d(std::make_unique<Impl>())
{
    d->font = QFont(PDFFontName);
    d->font.setPointSizeF(10);
}

TPDFDocument::~TPDFDocument()
{
    // Ending the painter here drops the page; only EndDoc writes a file.
    if (d->painter.isActive())
        d->painter.end();
}

bool TPDFDocument::Started() const
{
    return d->painter.isActive();
}

void TPDFDocument::BeginDoc()
{
    // Clearing first lets a document be begun again. Pictures from an earlier run are dropped, so
    // their indices no longer show anything.
    d->bytes.clear();
    d->images.clear();
    d->buffer.open(QIODevice::WriteOnly);
    d->writer = std::make_unique<QPdfWriter>(&d->buffer);
    QPdfWriter &w = *d->writer;
    // 72 units per inch: one unit is one point.
    w.setResolution(72);
    // With no margins and 72 units per inch, painter coordinates are page points: (0, 0) is the
    // top-left corner and (595, 842) the bottom-right.
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                QPageLayout::Point));
    w.setTitle(Title);
    w.setCreator(QStringLiteral("KAVR3PRO"));
    if (ShowInfo)
        w.setDocumentXmpMetadata(xmpPacket(*this, Title));
    if (!d->painter.begin(&w))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". The page could not be started.").arg(FileName));
    d->painter.setRenderHint(QPainter::SmoothPixmapTransform);
    d->painter.setPen(Qt::black);
    d->painter.setFont(d->font);
}

void TPDFDocument::EndDoc()
{
    if (!d->painter.isActive())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". The page was not started.").arg(FileName));
    // The painter must end before the writer is destroyed and the buffer closed. An empty byte
    // array means the writer produced nothing.
    const bool ended = d->painter.end();
    d->writer.reset();
    d->buffer.close();
    if (!ended || d->bytes.isEmpty())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". The page could not be finished.").arg(FileName));
    // What the writer cannot be told: the rest of the document information,
    // and plain page streams when compression is off. Should the writer's
    // layout ever be unreadable, the file it made is written as it is.
    TPdfFinish finish;
    finish.Compressed = Compression;
    finish.AddInfo = ShowInfo;
    finish.Subject = Subject;
    finish.Keywords = Keywords;
    finish.Author = Author;
    // FinishPdf returns an empty array when it cannot rework the bytes. The writer's own output is
    // then written unchanged.
    if (QByteArray done = FinishPdf(d->bytes, finish); !done.isEmpty())
        d->bytes = std::move(done);
    QString error;
    if (!plat::WriteFileAtomic(FileName, d->bytes, &error))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, error));
    d->images.clear();
    if (AutoLaunch)
        ShowPDFFile(FileName, QStringLiteral("KAVR³PRO REPORT"));
}

void TPDFDocument::SetFont(const QString &FontName, int Style, double Size)
{
    QFont f(FontName);
    f.setBold(Style & fsBold);
    f.setItalic(Style & fsItalic);
    // A size of zero or less becomes one point. The font is stored even when no page is open, so
    // BeginDoc applies it later.
    f.setPointSizeF(Size > 0 ? Size : 1);
    d->font = f;
    if (d->painter.isActive())
        d->painter.setFont(f);
}

void TPDFDocument::UnicodeTextOut(double X, double Y, const QString &Text)
{
    if (!d->painter.isActive() || Text.isEmpty())
        return;
    // drawText puts the baseline at the given point. Adding the ascent, measured on the writer,
    // brings the top of the line to Y. Example: an ascent of 9 drawn at Y 20 puts the baseline at
    // 29.
    const QFontMetricsF fm(d->painter.font(), d->writer.get());
    d->painter.drawText(QPointF(X, Y + fm.ascent()), Text);
}

double TPDFDocument::TextWidth(const QString &Text) const
{
    // Before BeginDoc there is no writer, and the width is measured for the default device. It can
    // then differ from the width on the page.
    if (d->writer)
        return QFontMetricsF(d->font, d->writer.get()).horizontalAdvance(Text);
    return QFontMetricsF(d->font).horizontalAdvance(Text);
}

int TPDFDocument::AddImage(const QImage &Image)
{
    if (Image.isNull() || Image.width() == 0 || Image.height() == 0)
        return -1;
    // The page takes true-colour pictures; the writer decides how they are compressed.
    d->images.push_back(Image.convertToFormat(QImage::Format_RGB32));
    return int(d->images.size()) - 1;
}

void TPDFDocument::ShowImage(int Index, double X, double Y, double W, double H)
{
    if (!d->painter.isActive() || Index < 0 || Index >= int(d->images.size()))
        return;
    d->painter.drawImage(QRectF(X, Y, W, H), d->images[size_t(Index)]);
}

void TPDFDocument::SetRGBColor(const QColor &Color)
{
    if (d->painter.isActive())
        d->painter.setPen(Color);
}

QPainter &TPDFDocument::Painter()
{
    return d->painter;
}

// ---- the frame -----------------------------------------------------------------

QImage PDFLogoCanvas(const QImage &Logo)
{
    if (Logo.isNull())
        return Logo;
    const int w = Logo.width(), h = Logo.height();
    int nw = w, nh = h;
    // The target aspect is 164:64. A picture that is too flat grows in height, one that is too
    // tall grows in width, rounded to the nearest pixel. Example: 200 x 50 needs a height of
    // 78.05, so it becomes 200 x 78, and 100 x 64 becomes 164 x 64.
    if (h < w * 64.0 / 164.0)
        nh = int(std::nearbyint(w * 64.0 / 164.0));
    else if (w < h * 164.0 / 64.0)
        nw = int(std::nearbyint(h * 164.0 / 64.0));
    if (nw == w && nh == h)
        return Logo;
    QImage out(nw, nh, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, Logo);
    return out;
}

void DrawPDFLogo(TPDFDocument &Pdf, TBitmap &Bmp, const QString &HomeDir, const QImage &BrandLogo)
{
    const QString file = HomeDir + QStringLiteral("/logo.bmp");
    if (FileExists(file)) {
        Bmp.LoadFromFile(plat::FindFileCaseless(file));
    } else if (!BrandLogo.isNull()) {
        Bmp.SetImage(BrandLogo);
    } else {
        Bmp.SetSize(164, 64);
        Bmp.Image().fill(Qt::white);
    }
    Bmp.SetImage(PDFLogoCanvas(Bmp.Image()));
    // After PDFLogoCanvas the picture already has the box's aspect, so stretching it into 164 x 64
    // at x 406 (right edge 570) does not distort it.
    Pdf.ShowImage(Pdf.AddImage(Bmp.Image()), 406, 20, 164, 64);

    // The rules: a 4 x 2 picture stretched into a line, all outline, so black.
    Bmp.SetSize(4, 2);
    Bmp.Image().fill(Qt::black);
    // One picture serves both rules: it is added once and shown at y 92 and y 760.
    const int rule = Pdf.AddImage(Bmp.Image());
    Pdf.ShowImage(rule, 24, 92, 547, 1);
    Pdf.ShowImage(rule, 24, 760, 547, 1);
}

void DrawPDFLogo(TPDFDocument &Pdf, TBitmap &Bmp)
{
    QImage brand;
    // A brand index outside the logo list, or no main window, means no brand logo.
    if (FrmMain && FrmMain->brand >= 0 && FrmMain->brand < FrmMain->LogoImgs.size())
        brand = FrmMain->LogoImgs[FrmMain->brand];
    DrawPDFLogo(Pdf, Bmp, FrmMain ? FrmMain->HomeDir : QString(), brand);
}

void DrawPDFHeader(TPDFDocument &Pdf, const QString &Title, const QString &Subtitle, const QString &Footer,
                   const QStringList &Lines, const QString &Caption)
{
    Pdf.SetFont(PDFFontName, fsBold, 16);
    Pdf.UnicodeTextOut(24, 20, Title);
    Pdf.SetFont(PDFFontName, fsBold, 16);
    Pdf.UnicodeTextOut(24, 38, Subtitle);
    Pdf.SetFont(PDFFontName, fsBold, 8);
    Pdf.UnicodeTextOut(24, 80, QStringLiteral("REPORT DATE: ") + DateTimeToStampText(false, plat::Now()));
    // Right-aligned: its width in bold 8 point is taken off x 570, the right end of the logo and
    // rules.
    Pdf.UnicodeTextOut(570 - Pdf.TextWidth(Caption), 740, Caption);
    Pdf.SetFont(PDFFontName, fsNormal, 6);
    Pdf.UnicodeTextOut(24, 810, Footer);
    Pdf.SetFont(PDFFontName, fsNormal, 8);
    static const double ys[5] = {60, 70, 770, 780, 790};
    for (int i = 0; i < 5 && i < Lines.size(); ++i)
        Pdf.UnicodeTextOut(24, ys[i], Lines[i]);
}

void DrawPDFHeader(TPDFDocument &Pdf, const QString &Title, const QString &Subtitle, const QString &Footer,
                   const QStringList &Lines)
{
    DrawPDFHeader(Pdf, Title, Subtitle, Footer, Lines, FrmMain ? FrmMain->windowTitle() : QString());
}

void OpenReportDocument(TPDFDocument &Pdf, TBitmap &Bmp, const TReportOpening &Opening)
{
    // The font comes first because DrawPDFHeader's SetFont calls read PDFFontName.
    ChoosePDFFont();
    Pdf.AutoLaunch = Opening.AutoLaunch;
    Pdf.ShowInfo = true;
    Pdf.Author = QStringLiteral("KAVR3PRO");
    Pdf.Title = QStringLiteral("KAVR3PRO REPORT");
    Pdf.Subject = QStringLiteral("KAVR3PRO REPORT");
    Pdf.Keywords = QStringLiteral("QUELT KAVR3PRO");
    Pdf.Compression = Opening.Compression;
    Pdf.FileName = Opening.FileName;
    // BeginDoc reads Title and ShowInfo, and EndDoc reads the other properties, so all of them are
    // set before this call.
    Pdf.BeginDoc();
    DrawPDFLogo(Pdf, Bmp);
    DrawPDFHeader(Pdf, Opening.Title, Opening.Subtitle, Opening.Footer, Opening.Lines);
}
