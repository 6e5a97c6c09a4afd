// What poppler-utils read in a written PDF, for tests that check a PDF as its
// readers see it: the text (pdftotext), the words with their boxes
// (pdftotext -bbox), the document information (pdfinfo) and the embedded
// pictures (pdfimages -list) and the rendered page (pdftoppm).
#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

// The text of every page, laid out as on the page (-layout); empty when the
// file cannot be read.
QString PdfText(const QString &file);

// One word and its box in points from the page's top-left corner.
struct PdfWord {
    int page = 1;
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
// Every word of the file in reading order; empty when it cannot be read.
std::vector<PdfWord> PdfWords(const QString &file);
// The first word equal to text on or after index from, null when none.
const PdfWord *FindWord(const std::vector<PdfWord> &words, const QString &text, size_t from = 0);

// pdfinfo's output (with -meta when meta is set); empty when it fails.
QString PdfInfo(const QString &file, bool meta = false);

// The pictures pdfimages -list finds: width, height and encoding ("jpeg", "image"...).
struct PdfImage {
    int width = 0, height = 0;
    QString enc;
};
std::vector<PdfImage> PdfImages(const QString &file);

// A page as pdftoppm renders it at dpi (72 gives one pixel a point); null
// when it cannot be rendered.
QImage PdfPageImage(const QString &file, int page, int dpi);
// The ink inside a word's box on a page rendered at dpi: pixels of red text
// (red high, green and blue low) and of black text (every channel low).
struct PdfInk {
    int red = 0, black = 0;
};
PdfInk InkOfWord(const QImage &page, const PdfWord &word, int dpi);

// The dictionary of the first page's content stream as the file stores it
// (its filter says whether it is compressed); empty when none is found.
QByteArray PdfContentDict(const QByteArray &pdf);

// Standard output of a tool; empty when it fails or is missing.
QString ToolOutput(const QString &program, const QStringList &args);

} // namespace testsupport
