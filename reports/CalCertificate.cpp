#include "CalCertificate.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

// Points of the page; panels are placed in page points.
constexpr double kMargin = 32;
const QColor kNavy(0, 0, 128);
const QColor kGreen(0, 128, 0);

QFont font(int points, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

void text(QPainter &p, double x, double y, double w, double h, const QString &s, const QFont &f,
          const QColor &c = Qt::black, int align = Qt::AlignLeft | Qt::AlignTop)
{
    p.setFont(f);
    p.setPen(c);
    p.drawText(QRectF(x, y, w, h), align, s);
}

void paintHeader(QPainter &p, const TCalCertificate &d)
{
    p.save();
    p.translate(40, 40);
    QImage logo(144, 73, QImage::Format_RGB32);
    logo.fill(Qt::white);
    if (!d.Logo.isNull()) {
        QPainter lp(&logo);
        lp.drawImage(QRect(0, 0, 144, 73), d.Logo);
    }
    p.drawImage(QRectF(375, 0, 129, 65), logo);
    text(p, 0, 0, 354, 30, QStringLiteral("KAVR³PRO "), font(18, true));
    text(p, 0, 28, 369, 30, QStringLiteral("FACTORY CALIBRATION CERTIFICATION"), font(18, true));
    p.fillRect(QRectF(2, 71, 503, 3), Qt::black);
    p.restore();
}

void paintBody(QPainter &p, const TCalCertificate &d)
{
    p.save();
    p.translate(40, 127);
    text(p, 2, 4, 495, 30, QStringLiteral("KAVR³PRO v") + d.Version + QStringLiteral(" SN ") + d.Serial,
         font(16, true), kNavy);
    const QFont label = font(12), value = font(12, true);
    text(p, 2, 26, 130, 20, QStringLiteral("Calibration Date"), label);
    text(p, 132, 26, 200, 20, d.CalDate, value, kNavy);
    text(p, 2, 44, 130, 20, QStringLiteral("Calibration valid until:"), label);
    text(p, 132, 44, 200, 20, d.ValidUntil, value, kNavy);
    text(p, 2, 62, 130, 20, QStringLiteral("Last verification:"), label);
    text(p, 132, 62, 200, 20, d.VeryDate, value, kNavy);

    p.setPen(QPen(kGreen, 5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(344, 3, 145, 86));
    text(p, 386, 59, 100, 26, QStringLiteral("PASS"), font(20, true), kGreen);
    QImage tick(33, 37, QImage::Format_RGB32);
    tick.fill(Qt::white);
    {
        QPainter tp(&tick);
        tp.setPen(QPen(kGreen, 4));
        tp.drawLine(4, 20, 13, 31);
        tp.drawLine(13, 31, 29, 5);
    }
    p.drawImage(QRectF(400, 16, 33, 37), tick);

    if (!d.Target.isNull())
        p.drawImage(QRectF(0, 80, 240, 192), d.Target);
    text(p, 256, 111, 130, 18, QStringLiteral("Reference values"), label);
    text(p, 386, 111, 130, 18, QStringLiteral("Actual Dot Area %"), label);
    for (int i = 0; i < 4; ++i) {
        const double y = 131 + 16 * i;
        text(p, 256, y, 110, 16, d.Refs[i] + QLatin1Char('%'), label, Qt::black, Qt::AlignHCenter | Qt::AlignTop);
        text(p, 386, y, 110, 16, d.Results[i], value, kNavy, Qt::AlignHCenter | Qt::AlignTop);
    }
    text(p, 256, 200, 130, 18, d.Units == 0 ? QStringLiteral("L/cm 50±2") : QStringLiteral("L/Inch 127±2"), label);
    text(p, 386, 200, 100, 18, d.Ruling, value, kNavy, Qt::AlignRight | Qt::AlignTop);
    text(p, 256, 220, 130, 18, QStringLiteral("PPI 14000±850"), label);
    text(p, 386, 220, 100, 18, d.Scale, value, kNavy, Qt::AlignRight | Qt::AlignTop);
    text(p, 256, 240, 130, 18, QStringLiteral("Brightness 238±25"), label);
    text(p, 386, 240, 100, 18, d.Brightness, value, kNavy, Qt::AlignRight | Qt::AlignTop);

    p.fillRect(QRectF(2, 326, 503, 3), Qt::black);
    text(p, 0, 335, 503, 30, d.Footer, font(12), Qt::black, Qt::AlignHCenter | Qt::AlignTop);
    if (!d.Signature.isNull())
        p.drawImage(QRectF(352, 371, 108, 73), d.Signature);
    text(p, 352, 440, 200, 14, d.SignatoryName, font(9));
    text(p, 352, 454, 200, 14, d.SignatoryTitle, font(9));
    p.restore();
}

} // namespace

bool WriteCalCertificate(const TCalCertificate &Data, const QString &File, QString &Error)
{
    QSaveFile out(File);
    if (!out.open(QIODevice::WriteOnly)) {
        Error = out.errorString();
        return false;
    }
    {
        QPdfWriter pdf(&out);
        pdf.setResolution(72);
        pdf.setCreator(QStringLiteral("KAVR3PRO"));
        pdf.setTitle(QStringLiteral("FACTORY CALIBRATION CERTIFICATION"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point));
        QPainter p;
        if (!p.begin(&pdf)) {
            out.cancelWriting();
            Error = QStringLiteral("The PDF could not be started.");
            return false;
        }
        // Draw in page points: the painter starts inside the margins.
        p.translate(-kMargin, -kMargin);
        paintHeader(p, Data);
        paintBody(p, Data);
        p.end();
    }
    if (!out.commit()) {
        Error = out.errorString();
        return false;
    }
    return true;
}
