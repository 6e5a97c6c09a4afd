// The program's date and time formats. They are fixed once at start-up and
// from then on no longer follow the system's locale: dates "dd.mm.yyyy",
// times "hh:nn" and "hh:nn:ss". The decimal separator stays the system's.
#pragma once
#include "Runtime.h"

#include <QString>

namespace plat {

struct TFormatSettings {
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("dd/mm/yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    // False once the program has fixed its formats: a locale change is ignored.
    bool UpdateFromSystem = true;
};

TFormatSettings &FormatSettings();
// Fixes the program's formats (see above).
void FixProgramDateTimeFormats();

// Formats with the framework's letters: d dd m mm yy yyyy h hh n nn s ss;
// "/" and ":" stand for the date and time separators; other characters are copied.
QString FormatDateTime(const QString &format, TDateTime dt);
QString DateToStr(TDateTime dt);     // ShortDateFormat
QString TimeToStr(TDateTime dt);     // LongTimeFormat
QString DateTimeToStr(TDateTime dt); // date, a blank, the long time

} // namespace plat
