/*
 * Draws a one-page calibration certificate into a PDF at fixed page coordinates, and parses the
 * dd.mm.yyyy date labels shown on it. WriteCalCertificate chooses the font and sets the document's
 * metadata. It then paints the header panel and then the body panel, between BeginDoc and EndDoc.
 * Any Exception thrown along the way becomes a false result, with its message in Error.
 * CalLabelDate does the parsing; IsCalLabelDate and CalValidUntilText are built on it.
 */
#include "CalCertificate.h"

#include "CalibLogic.h"
#include "SysUtils.h"
#include "mymath.h"
#include "reports_Kit.h"

#include <QPainter>

namespace {

const QColor kNavy(0, 0, 128);
const QColor kGreen(0, 128, 0);

enum class Align { Left, Centre, Right };

// A text in a box of width w, its top at y, in the certificate's font.
void text(TPDFDocument &pdf, double x, double y, double w, const QString &s, int points, bool bold,
          const QColor &c = Qt::black, Align align = Align::Left)
{
    // The font is set before TextWidth, so the width used for alignment is measured in the font
    // that draws the text.
    pdf.SetFont(PDFFontName, bold ? fsBold : fsNormal, points);
    pdf.SetRGBColor(c);
    double at = x;
    if (align == Align::Centre)
        at = x + (w - pdf.TextWidth(s)) / 2;
    else if (align == Align::Right)
        at = x + w - pdf.TextWidth(s);
    pdf.UnicodeTextOut(at, y, s);
}

void image(TPDFDocument &pdf, const QImage &img, double x, double y, double w, double h)
{
    pdf.ShowImage(pdf.AddImage(img), x, y, w, h);
}

// The header panel at (40, 40) of the page.
void paintHeader(TPDFDocument &pdf, const TCalCertificate &d)
{
    constexpr double ox = 40, oy = 40;
    // The logo is stretched into a fixed white 144 × 73 canvas. A missing logo leaves a white box,
    // and any aspect ratio is forced to that box before it is shown at 129 × 65.
    QImage logo(144, 73, QImage::Format_RGB32);
    logo.fill(Qt::white);
    if (!d.Logo.isNull()) {
        QPainter lp(&logo);
        lp.drawImage(QRect(0, 0, 144, 73), d.Logo);
    }
    image(pdf, logo, ox + 375, oy, 129, 65);
    text(pdf, ox, oy, 354, QStringLiteral("KAVR³PRO "), 18, true);
    text(pdf, ox, oy + 28, 369, QStringLiteral("FACTORY CALIBRATION CERTIFICATION"), 18, true);
    pdf.Painter().fillRect(QRectF(ox + 2, oy + 71, 503, 3), Qt::black);
}

// The body panel at (40, 127) of the page.
void paintBody(TPDFDocument &pdf, const TCalCertificate &d)
{
    constexpr double ox = 40, oy = 127;
    text(pdf, ox + 2, oy + 4, 495, QStringLiteral("KAVR³PRO v") + d.Version + QStringLiteral(" SN ") + d.Serial, 16,
         true, kNavy);
    text(pdf, ox + 2, oy + 26, 130, QStringLiteral("Calibration Date"), 12, false);
    text(pdf, ox + 132, oy + 26, 200, d.CalDate, 12, true, kNavy);
    text(pdf, ox + 2, oy + 44, 130, QStringLiteral("Calibration valid until:"), 12, false);
    text(pdf, ox + 132, oy + 44, 200, d.ValidUntil, 12, true, kNavy);
    text(pdf, ox + 2, oy + 62, 130, QStringLiteral("Last verification:"), 12, false);
    text(pdf, ox + 132, oy + 62, 200, d.VeryDate, 12, true, kNavy);

    QPainter &p = pdf.Painter();
    // Save and restore keep the green 5-point pen and the empty brush from reaching later drawing
    // on the shared painter.
    p.save();
    p.setPen(QPen(kGreen, 5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(ox + 344, oy + 3, 145, 86));
    p.restore();
    text(pdf, ox + 386, oy + 59, 100, QStringLiteral("PASS"), 20, true, kGreen);
    // The tick is drawn on its own white bitmap and placed as an image, not drawn with the page
    // painter.
    QImage tick(33, 37, QImage::Format_RGB32);
    tick.fill(Qt::white);
    {
        QPainter tp(&tick);
        tp.setPen(QPen(kGreen, 4));
        tp.drawLine(4, 20, 13, 31);
        tp.drawLine(13, 31, 29, 5);
    }
    image(pdf, tick, ox + 400, oy + 16, 33, 37);

    // A null target or signature image is skipped, and its area stays blank.
    if (!d.Target.isNull())
        image(pdf, d.Target, ox, oy + 80, 240, 192);
    text(pdf, ox + 256, oy + 111, 130, QStringLiteral("Reference values"), 12, false);
    text(pdf, ox + 386, oy + 111, 130, QStringLiteral("Actual Dot Area %"), 12, false);
    // Four rows 16 apart, at page y 258, 274, 290 and 306. Refs and Results are read at indices 0
    // to 3.
    for (int i = 0; i < 4; ++i) {
        const double y = oy + 131 + 16 * i;
        text(pdf, ox + 256, y, 110, d.Refs[i] + QLatin1Char('%'), 12, false, Qt::black, Align::Centre);
        text(pdf, ox + 386, y, 110, d.Results[i], 12, true, kNavy, Align::Centre);
    }
    // Units 0 selects the per-centimetre ruling label; any other value selects per-inch.
    text(pdf, ox + 256, oy + 200, 130, d.Units == 0 ? QStringLiteral("L/cm 50±2") : QStringLiteral("L/Inch 127±2"), 12,
         false);
    text(pdf, ox + 386, oy + 200, 100, d.Ruling, 12, true, kNavy, Align::Right);
    text(pdf, ox + 256, oy + 220, 130, QStringLiteral("PPI 14000±850"), 12, false);
    text(pdf, ox + 386, oy + 220, 100, d.Scale, 12, true, kNavy, Align::Right);
    text(pdf, ox + 256, oy + 240, 130, QStringLiteral("Brightness 238±25"), 12, false);
    text(pdf, ox + 386, oy + 240, 100, d.Brightness, 12, true, kNavy, Align::Right);

    p.fillRect(QRectF(ox + 2, oy + 326, 503, 3), Qt::black);
    text(pdf, ox, oy + 335, 503, d.Footer, 12, false, Qt::black, Align::Centre);
    if (!d.Signature.isNull())
        image(pdf, d.Signature, ox + 352, oy + 371, 108, 73);
    text(pdf, ox + 352, oy + 440, 200, d.SignatoryName, 9, false);
    text(pdf, ox + 352, oy + 454, 200, d.SignatoryTitle, 9, false);
}

} // namespace

TDateTime CalLabelDate(const QString &Text)
{
    // Only the first 10 characters are parsed, so any text after the date is ignored.
    const QString d = Text.left(10);
    int e1 = 0, e2 = 0, e3 = 0;
    const int day = plat::ValInt(d.mid(0, 2), &e1), month = plat::ValInt(d.mid(3, 2), &e2),
              year = plat::ValInt(d.mid(6, 4), &e3);
    // Checks the length and the two dots, and whether any of the three number parses failed. Day
    // and month ranges are left to EncodeDate.
    if (d.size() != 10 || e1 || e2 || e3 || d[2] != QLatin1Char('.') || d[5] != QLatin1Char('.'))
        throw EConvertError(QLatin1Char('\'') + d + QStringLiteral("' is not a valid date"));
    return plat::EncodeDate(year, month, day);
}

bool IsCalLabelDate(const QString &Text)
{
    // Only EConvertError becomes false; any other exception passes on to the caller.
    try {
        CalLabelDate(Text);
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}

QString CalValidUntilText(const QString &Text)
{
    const QString none = QStringLiteral("--.--.----");
    // A label that starts with the placeholder is returned as the placeholder, without parsing.
    // Any other label must parse, or EConvertError propagates.
    if (Text.startsWith(none))
        return none;
    // The end of validity comes from CalibValidUntil and is formatted as stamp text without the
    // time.
    return DateTimeToStampText(false, CalibValidUntil(CalLabelDate(Text)));
}

bool WriteCalCertificate(const TCalCertificate &Data, const QString &File, QString &Error)
{
    try {
        // The font is chosen before the document starts, so every text call uses it.
        ChoosePDFFont();
        TPDFDocument pdf;
        pdf.FileName = File;
        pdf.Title = QStringLiteral("FACTORY CALIBRATION CERTIFICATION");
        pdf.Subject = QStringLiteral("KAVR3PRO REPORT");
        pdf.Keywords = QStringLiteral("QUELT KAVR3PRO");
        pdf.Author = QStringLiteral("KAVR3PRO");
        pdf.BeginDoc();
        paintHeader(pdf, Data);
        paintBody(pdf, Data);
        pdf.EndDoc();
    } catch (const Exception &e) {
        // Errors are reported through Error and the result, not raised, so callers check the bool.
        Error = e.Message();
        return false;
    }
    return true;
}
