#include "WorkOrderLogic.h"

#include "Runtime.h"

#include <QRegularExpression>
#include <QUrl>

#include <cmath>

namespace {

const QChar kQuote = QLatin1Char('"');

// The text before the first comma (the whole text without one).
QString BeforeComma(const QString &s)
{
    const qsizetype c = s.indexOf(QLatin1Char(','));
    return c < 0 ? s : s.left(c);
}

// The number of a value text, as 100 x value with one decimal.
QString Percent(const QString &object, const QString &key)
{
    return plat::FormatFixed(100.0L * WorkOrderNumber(JsonValueAfter(JsonKeyText(key), object)), 3, 1);
}

} // namespace

QString JsonKeyText(const QString &key)
{
    return kQuote + key + kQuote + QLatin1Char(':');
}

QString JsonValueAfter(const QString &key, const QString &text)
{
    const qsizetype p = text.indexOf(key);
    if (p < 0 || key.isEmpty())
        return QString();
    QString rest = text.mid(p + key.size());
    const qsizetype c = rest.indexOf(QLatin1Char(','));
    rest = c >= 0 ? rest.left(c) : rest.left(std::max<qsizetype>(0, rest.size() - 1));
    rest.remove(kQuote);
    return rest;
}

double WorkOrderNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

bool IsWorkOrderNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v);
}

namespace {

// A cell's number as JSON writes it: the text as it stands when it is a JSON
// number already, else the number it reads as (a leading zero or "+", ".5").
QString JsonNumber(const QString &cell)
{
    static const QRegularExpression json(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    const QString t = cell.trimmed();
    return json.match(t).hasMatch() ? t : QString::number(WorkOrderNumber(t), 'g', 15);
}

} // namespace

QStringList ParseWorkOrders(const QString &text)
{
    QStringList orders;
    QString s = text;
    const QString countKey = QLatin1Char('{') + JsonKeyText(QStringLiteral("count"));
    const qsizetype c = s.indexOf(countKey);
    if (c < 0)
        return orders; // no count: nothing is listed
    s.remove(0, c + countKey.size());
    const int n = plat::ValInt(BeforeComma(s));
    if (n <= 0)
        return orders;
    const QString jobKey = JsonKeyText(QStringLiteral("job")) + QLatin1Char('{') +
                           JsonKeyText(QStringLiteral("identifier")) + kQuote;
    for (int i = 0; i < n; ++i) {
        const qsizetype k = s.indexOf(jobKey);
        if (k < 0)
            break;
        // The member before the job member: with the order's id there, "<id>,".
        const qsizetype colon = k > 0 ? s.lastIndexOf(QLatin1Char(':'), k - 1) : -1;
        const QString prefix = s.mid(colon + 1, k - colon - 1);
        s.remove(0, k + jobKey.size());
        const qsizetype q = s.indexOf(kQuote);
        orders << prefix + (q < 0 ? s : s.left(q));
    }
    return orders;
}

QStringList ColorsOfOrder(const QString &text, const QString &entry)
{
    QStringList colours;
    const qsizetype comma = entry.indexOf(QLatin1Char(','));
    const QString identifier = comma < 0 ? QString() : entry.mid(comma + 1);
    if (identifier.isEmpty())
        return colours;
    QString s = text;
    // The identifier with its closing quote, so JOB-1 never finds JOB-12.
    const qsizetype at = s.indexOf(identifier + kQuote);
    if (at < 0)
        return colours; // not in this answer: no colours rather than another order's
    s.remove(0, at + 1);
    const qsizetype open = s.indexOf(QLatin1Char('['));
    if (open < 0)
        return colours;
    s.remove(0, open + 1);
    const qsizetype close = s.indexOf(QLatin1Char(']'));
    if (close >= 0)
        s = s.left(close) + s.right(1);
    while (!s.isEmpty()) {
        const qsizetype a = s.indexOf(QLatin1Char('{'));
        const qsizetype b = s.indexOf(QLatin1Char('}'));
        if (a < 0 || b < 0 || a > b)
            break;
        const QString object = s.mid(a, b - a + 1);
        colours << JsonValueAfter(JsonKeyText(QStringLiteral("id")), object) + QLatin1Char(',') +
                       JsonValueAfter(JsonKeyText(QStringLiteral("name")), object) + QLatin1Char(',') +
                       JsonValueAfter(JsonKeyText(QStringLiteral("description")), object);
        s.remove(0, b + 2); // the object and the comma after it
    }
    return colours;
}

TPlateList ParsePlates(const QString &text)
{
    TPlateList out;
    QString s = text;
    const qsizetype open = s.indexOf(QLatin1Char('['));
    if (open >= 0)
        s.remove(0, open + 1);
    const QString colourKey = JsonKeyText(QStringLiteral("color")) + QLatin1Char('{');
    for (qsizetype k = s.indexOf(colourKey); k >= 0; k = s.indexOf(colourKey)) {
        // The member, its nested object and the comma before it.
        const qsizetype from = std::max<qsizetype>(0, k - 1);
        const qsizetype close = s.indexOf(QLatin1Char('}'), k);
        s.remove(from, close < 0 ? s.size() - from : close - from + 1);
    }
    out.plates = s;
    const QString idKey = kQuote + QStringLiteral("id") + kQuote;
    for (qsizetype k = s.indexOf(idKey); k >= 0; k = s.indexOf(idKey)) {
        s.remove(0, k + idKey.size() + 1);
        const qsizetype c = s.indexOf(QLatin1Char(','));
        if (c >= 0)
            out.ids << s.left(c);
    }
    return out;
}

QString PlateObject(const QString &plates, const QString &id)
{
    if (id.isEmpty())
        return QString();
    const QString key = JsonKeyText(QStringLiteral("id")) + id;
    for (qsizetype k = plates.indexOf(key); k >= 0; k = plates.indexOf(key, k + 1)) {
        const qsizetype after = k + key.size();
        const QChar next = after < plates.size() ? plates.at(after) : QChar();
        if (next != QLatin1Char(',') && next != QLatin1Char('}') && !next.isSpace())
            continue; // only the start of a longer id
        const qsizetype close = plates.indexOf(QLatin1Char('}'), k);
        return close < 0 ? plates.mid(k + 1) : plates.mid(k + 1, close - k);
    }
    return QString();
}

TOrderPlateTargets OrderPlateTargets(const QString &object, int units)
{
    TOrderPlateTargets t;
    auto value = [&](const char *key) { return WorkOrderNumber(JsonValueAfter(JsonKeyText(QLatin1String(key)), object)); };
    t.numpatch = plat::ValInt(JsonValueAfter(JsonKeyText(QStringLiteral("num_patch")), object).trimmed());
    if (t.numpatch >= 1 && t.numpatch <= 4) {
        for (int i = 1; i <= t.numpatch; ++i) {
            const QString dot = QStringLiteral("dot_") + QString::number(i);
            t.patches.push_back({Percent(object, dot + QStringLiteral("_nominal")) + QLatin1Char('%'),
                                 Percent(object, dot + QStringLiteral("_reference")),
                                 Percent(object, dot + QStringLiteral("_tolerance"))});
        }
    }
    const bool inch = units != 0;
    auto ruling = [&](double v) {
        return inch ? plat::FormatFixed(v, 3, 1) : plat::FormatFixed(static_cast<long double>(v) / 2.54L, 5, 1);
    };
    auto length = [&](double v) {
        return plat::FormatFixed(inch ? static_cast<long double>(v) : v * 25.4L, 3, 4);
    };
    t.ruling = ruling(value("frequency"));
    t.rulingTolerance = ruling(value("frequency_tolerance"));
    t.thickness = length(value("thickness_reference"));
    t.thicknessTolerance = length(value("thickness_tolerance"));
    t.relief = length(value("relief_reference"));
    t.reliefTolerance = length(value("relief_tolerance"));
    return t;
}

std::optional<QString> MeasuredDotArea(const QString &dotAreaResult)
{
    QString s = dotAreaResult;
    if (s.endsWith(QLatin1Char('%')))
        s.chop(1);
    if (!IsWorkOrderNumber(s))
        return std::nullopt;
    return s;
}

int RulingPatchRow(int numpatch)
{
    return numpatch / 2 + 1;
}

double GaugeToGrid(double reading, int rUnits, int units)
{
    const bool readingInch = rUnits == 1;
    const bool gridInch = units != 0;
    if (readingInch && !gridInch)
        return reading * 25.4;
    if (!readingInch && gridInch)
        return reading / 25.4;
    return reading;
}

QString ThicknessText(double v)
{
    return plat::FormatFixed(v, 2, 3);
}

QString ReliefText(double v)
{
    return plat::FormatFixed(v, 0, 3);
}

double ReliefFromReading(double reading, double depthRef, double solidRef)
{
    return solidRef > 0 ? solidRef - reading : reading - depthRef;
}

QString SubmitBody(const TMeasuredValues &m)
{
    QString body = QStringLiteral("{");
    auto add = [&](const QString &key, const QString &value) {
        if (body.size() > 1)
            body += QLatin1Char(',');
        body += JsonKeyText(key) + value;
    };
    const bool inch = m.units != 0;
    if (IsWorkOrderNumber(m.ruling))
        add(QStringLiteral("frequency"), inch ? JsonNumber(m.ruling)
                                              : plat::FormatFixed(WorkOrderNumber(m.ruling) * 2.54L, 5, 1).trimmed());
    for (int i = 0; i < m.dots.size(); ++i)
        if (IsWorkOrderNumber(m.dots[i]))
            add(QStringLiteral("dot_") + QString::number(i + 1),
                plat::FormatFixed(WorkOrderNumber(m.dots[i]) / 100.0L, 5, 3).trimmed());
    auto length = [&](const QString &cell) {
        return inch ? JsonNumber(cell) : plat::FormatFixed(WorkOrderNumber(cell) / 25.4L, 5, 3).trimmed();
    };
    if (IsWorkOrderNumber(m.relief))
        add(QStringLiteral("relief"), length(m.relief));
    if (IsWorkOrderNumber(m.thickness))
        add(QStringLiteral("thickness"), length(m.thickness));
    if (body.size() > 1)
        body += QStringLiteral(",\"uom\": \"L/inch\"");
    return body + QLatin1Char('}');
}

QString WorkOrderUrl(const QString &base, const QString &resource, const QList<QPair<QString, QString>> &query)
{
    QString url = base.trimmed();
    if (!url.isEmpty() && !url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    url += resource;
    QStringList items;
    for (const auto &[k, v] : query)
        items << QString::fromLatin1(QUrl::toPercentEncoding(k)) + QLatin1Char('=') +
                     QString::fromLatin1(QUrl::toPercentEncoding(v));
    if (!items.isEmpty())
        url += QLatin1Char('?') + items.join(QLatin1Char('&'));
    return url;
}

QString PlateResource(const QString &plateId)
{
    return QStringLiteral("plates/") + QString::fromLatin1(QUrl::toPercentEncoding(plateId));
}

bool RedirectAllowed(const QString &from, const QString &to)
{
    const QUrl a(from), b(to);
    if (!a.isValid() || !b.isValid())
        return false;
    if (a.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
        b.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return false;
    if (b.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 &&
        b.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return false;
    return !a.host().isEmpty() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0;
}
