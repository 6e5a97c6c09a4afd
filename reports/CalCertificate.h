// The factory calibration certificate: one A4 page with the head's identity,
// the calibration and validity dates, the target image, the reference and
// measured dot areas, ruling, scale and brightness, and the pass mark. The
// calibration window fills the data; this writes the PDF.
#pragma once
#include <QImage>
#include <QString>

#include "Runtime.h"

struct TCalCertificate {
    QString Version;    // program version, "6.2.2.0"
    QString Serial;     // head serial number, 5 digits
    QString CalDate;    // the calibration date as the window shows it
    QString ValidUntil; // dd.mm.yyyy
    QString VeryDate;   // the last verification as the window shows it
    QImage Logo;        // the maker's logo (may be null)
    QImage Target;      // the calibration image
    QString Refs[4];    // reference dot areas without "%"
    QString Results[4]; // measured dot areas as shown
    int Units = 1;      // 0 L/cm, else L/Inch
    QString Ruling;     // the ruling as shown
    QString Scale;      // the last 6 characters of the scale label
    QString Brightness; // the brightness label
    // The maker's data: footer address line, signature picture, name and title.
    QString Footer;
    QImage Signature;
    QString SignatoryName, SignatoryTitle;
};

// Writes the certificate to File in one atomic step, so a failure leaves an
// older file as it was. False with the reason, naming the file, in Error.
bool WriteCalCertificate(const TCalCertificate &Data, const QString &File, QString &Error);

// The first ten characters of a calibration date label read as dd.mm.yyyy;
// raises EConvertError when they are no date.
TDateTime CalLabelDate(const QString &Text);
// The label holds a calibration date ("--.--.----" before the first calibration does not).
bool IsCalLabelDate(const QString &Text);
// How long the calibration of the label is valid, as dd.mm.yyyy: two years
// on; "--.--.----" before the first calibration (a Check that passed then is
// certified without one). Raises EConvertError for a label that is neither.
QString CalValidUntilText(const QString &Text);
