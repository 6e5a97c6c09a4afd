/*
 * Decides, without the window, what a report page shows: the verdict icon from the check's flag
 * bytes, an icon recoloured for white paper, a result's deviation from its reference, the colour
 * of a relief value taken from its box's style sheet, and the printed chart sizes. TPageWriter
 * passes text and pictures on to the PDF document in the report font.
 */
#include "Reports_Pages.h"

#include "Reports_Logic.h"
#include "reports_Kit.h"
#include "mymath.h"

#include <QRegularExpression>

#include <cmath>

int ReportIcon(bool withVerdict, const uint8_t *checkTol, int index)
{
    if (!withVerdict)
        return 0;
    // The laser page reads 5 flag bytes from offset 0, and the plate page reads 4 from offset 5.
    return index == 0 ? CheckIcon(checkTol, 5) : CheckIcon(checkTol + 5, 4);
}

QImage ReportIconPicture(const QImage &icon)
{
    if (icon.isNull())
        return icon;
    // RGB32 lets each scan line be read as QRgb. Every pixel that matches the corner turns white,
    // inside the icon as well as on its rim.
    QImage out = icon.convertToFormat(QImage::Format_RGB32);
    const QRgb rim = out.pixel(0, 0);
    for (int y = 0; y < out.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (row[x] == rim)
                row[x] = qRgb(255, 255, 255);
    }
    return out;
}

QString DeviationText(const QString &measured, double reference, int decimals)
{
    if (!HasValueText(measured))
        return QStringLiteral("- -");
    // A measured "12.5" with reference 10 and 1 decimal gives "2.5".
    return FixedText(ParseValueText(measured) - reference, decimals);
}

QString ResultWithDeviation(const QString &text, double reference, int decimals, const QString &closing)
{
    return text + QStringLiteral(" (") + DeviationText(text, reference, decimals) + closing;
}

QColor ReliefTextColor(const QString &styleSheet)
{
    // Matches "background" or "background-color" and captures up to the next semicolon:
    // "background: red" captures "red".
    static const QRegularExpression bg(QStringLiteral("background(?:-color)?\\s*:\\s*([^;]+)"));
    const QRegularExpressionMatch m = bg.match(styleSheet);
    if (!m.hasMatch())
        return Qt::black;
    const QColor c = QColor::fromString(m.captured(1).trimmed());
    if (!c.isValid() || c == QColor(Qt::white))
        return Qt::black;
    return c;
}

int SummaryChartHeight(int pixelWidth, int pixelHeight)
{
    if (pixelWidth <= 0)
        return 0;
    // A 1094 x 500 picture prints 250 points high.
    return static_cast<int>(std::nearbyint(547.0 * pixelHeight / pixelWidth));
}

QSizeF JobStatChartSize(int pixelWidth, int pixelHeight)
{
    if (pixelWidth <= 0 || pixelHeight <= 0)
        return {};
    // A 600 x 300 chart prints at 400 x 200. A 1200 x 300 chart would be 800 wide, so it prints at
    // 547 x 137.
    double w = std::nearbyint(200.0 * pixelWidth / pixelHeight);
    double h = 200;
    if (w > 547) {
        h = std::nearbyint(547.0 * pixelHeight / pixelWidth);
        w = 547;
    }
    return {w, h};
}

void TPageWriter::Font(int style, double size)
{
    Pdf.SetFont(PDFFontName, style, size);
}

void TPageWriter::Text(double x, double y, const QString &s)
{
    Pdf.UnicodeTextOut(x, y, s);
}

void TPageWriter::Right(double edge, double y, const QString &s)
{
    // The width is measured in the font currently set, so Font must come first.
    Pdf.UnicodeTextOut(edge - Pdf.TextWidth(s), y, s);
}

void TPageWriter::Image(const QImage &img, double x, double y, double w, double h)
{
    Pdf.ShowImage(Pdf.AddImage(img), x, y, w, h);
}
