/*
 * Runs poppler-utils tools on a written PDF and parses what they print, so tests can check its
 * text, word boxes, document info, embedded images and rendered pixels. Every tool call goes
 * through ToolOutput, which returns an empty string on any failure, so PdfWords and PdfImages then
 * return empty vectors instead of reporting an error. Word boxes from PdfWords feed InkOfWord,
 * which needs a page from PdfPageImage rendered at the same dpi. PdfContentDict reads the file
 * bytes directly, without a tool.
 */
#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace testsupport {

QString ToolOutput(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // A run longer than 30 seconds, a crash or a nonzero exit code all give an empty string, never
    // partial output.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QImage PdfPageImage(const QString &file, int page, int dpi)
{
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                         QString::number(page), QStringLiteral("-singlefile"), file});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QImage();
    return QImage::fromData(p.readAllStandardOutput(), "PNG");
}

PdfInk InkOfWord(const QImage &page, const PdfWord &word, int dpi)
{
    PdfInk ink;
    // PDF points are 1/72 inch, so s scales a box to pixels: at 144 dpi s is 2, and a word from x
    // 10 to 50 covers pixels 20 to 100.
    const double s = dpi / 72.0;
    const QRect box = QRect(QPoint(int(word.xMin * s), int(word.yMin * s)), QPoint(int(word.xMax * s), int(word.yMax * s)))
                          .intersected(page.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Pixels that are neither clearly red nor dark, such as the white background or pale
            // anti-aliased edges, are counted in neither field.
            if (c.red() > 160 && c.green() < 90 && c.blue() < 90)
                ++ink.red;
            else if (c.red() < 90 && c.green() < 90 && c.blue() < 90)
                ++ink.black;
        }
    return ink;
}

QString PdfText(const QString &file)
{
    return ToolOutput(QStringLiteral("pdftotext"),
                      {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
}

std::vector<PdfWord> PdfWords(const QString &file)
{
    const QString html = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                                                  QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    std::vector<PdfWord> out;
    // One pattern matches both page tags and words, so matches come in document order and each
    // page tag raises the count before its words.
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">"
                       "([^<]*)</word>"));
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        PdfWord w;
        w.page = page;
        w.xMin = m.captured(1).toDouble();
        w.yMin = m.captured(2).toDouble();
        w.xMax = m.captured(3).toDouble();
        w.yMax = m.captured(4).toDouble();
        // The word arrives HTML-escaped, so it is decoded to plain text, turning &amp; back into
        // &.
        w.text = QTextDocumentFragment::fromHtml(m.captured(5)).toPlainText();
        out.push_back(w);
    }
    return out;
}

const PdfWord *FindWord(const std::vector<PdfWord> &words, const QString &text, size_t from)
{
    for (size_t i = from; i < words.size(); ++i)
        if (words[i].text == text)
            return &words[i];
    return nullptr;
}

QString PdfInfo(const QString &file, bool meta)
{
    QStringList args;
    if (meta)
        args << QStringLiteral("-meta");
    args << file;
    return ToolOutput(QStringLiteral("pdfinfo"), args);
}

std::vector<PdfImage> PdfImages(const QString &file)
{
    const QString list = ToolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    std::vector<PdfImage> out;
    const QStringList lines = list.split(QLatin1Char('\n'));
    // Two heading lines, then: page num type width height color comp bpc enc ...
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Skips blank or short lines and entries of any type other than image.
        if (f.size() < 9 || f[2] != QStringLiteral("image"))
            continue;
        out.push_back({f[3].toInt(), f[4].toInt(), f[8]});
    }
    return out;
}

QByteArray PdfContentDict(const QByteArray &pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type /Page\\b[^>]*?/Contents (\\d+) 0 R"));
    const QRegularExpressionMatch m = page.match(QString::fromLatin1(pdf));
    if (!m.hasMatch())
        return {};
    // The leading newline keeps /Contents 7 from matching "17 0 obj"; the result runs from that
    // header up to the word stream, which is the object's dictionary.
    const qsizetype at = pdf.indexOf("\n" + m.captured(1).toLatin1() + " 0 obj");
    const qsizetype end = at < 0 ? -1 : pdf.indexOf("stream", at);
    return end < 0 ? QByteArray() : pdf.mid(at, end - at);
}

} // namespace testsupport
