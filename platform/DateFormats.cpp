/*
 * Keeps one shared set of format settings. FixProgramDateTimeFormats overwrites it with dotted
 * dates and marks it as no longer following the system. FormatDateTime reads that set on every
 * call, so the fix takes effect for any formatting done after it.
 */
#include "DateFormats.h"

namespace plat {

TFormatSettings &FormatSettings()
{
    // A function-local static is built on first use, so every caller shares this one instance.
    static TFormatSettings settings;
    return settings;
}

void FixProgramDateTimeFormats()
{
    TFormatSettings &f = FormatSettings();
    f.DateSeparator = QLatin1Char('.');
    f.TimeSeparator = QLatin1Char(':');
    f.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    f.LongDateFormat = QStringLiteral("dd.mm.yyyy");
    f.ShortTimeFormat = QStringLiteral("hh:nn");
    f.LongTimeFormat = QStringLiteral("hh:nn:ss");
    f.UpdateFromSystem = false;
}

QString FormatDateTime(const QString &format, TDateTime dt)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(dt, year, month, day);
    DecodeTime(dt, hour, minute, second, msec);
    const TFormatSettings &f = FormatSettings();
    QString out;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i].toLower();
        int run = 1;
        // Each pass takes a whole run of one letter, ignoring case, so "yyyy" is a single run of
        // 4.
        while (i + run < format.size() && format[i + run].toLower() == c)
            ++run;
        auto number = [&](int v, int digits) { out += QString::number(v).rightJustified(digits, QLatin1Char('0')); };
        if (c == QLatin1Char('d') && run <= 2)
            number(day, run);
        else if (c == QLatin1Char('m') && run <= 2)
            number(month, run);
        else if (c == QLatin1Char('y'))
            run >= 4 ? number(year, 4) : number(year % 100, 2);
        else if (c == QLatin1Char('h') && run <= 2)
            number(hour, run);
        else if (c == QLatin1Char('n') && run <= 2)
            number(minute, run);
        else if (c == QLatin1Char('s') && run <= 2)
            number(second, run);
        else {
            // A run too long for its letter copies one character and advances by one. With day 5,
            // "ddd" becomes "d05".
            run = 1;
            // Literal characters keep their original case, since c holds the lowered form.
            out += c == QLatin1Char('/') ? f.DateSeparator : (c == QLatin1Char(':') ? f.TimeSeparator : format[i]);
        }
        i += run;
    }
    return out;
}

QString DateToStr(TDateTime dt) { return FormatDateTime(FormatSettings().ShortDateFormat, dt); }
QString TimeToStr(TDateTime dt) { return FormatDateTime(FormatSettings().LongTimeFormat, dt); }
QString DateTimeToStr(TDateTime dt) { return DateToStr(dt) + QLatin1Char(' ') + TimeToStr(dt); }

} // namespace plat
