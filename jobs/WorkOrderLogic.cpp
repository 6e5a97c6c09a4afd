/*
 * Turns the work-order service's JSON answers into order lists, plate lists and plate targets, and
 * turns measured grid cells back into the JSON body of a plate's PUT. Each answer is parsed once
 * by ReadAnswer, and Results takes its items whether the answer is a bare array or an object with
 * "results". Members are read leniently: ValueText, ValueNumber and ValueInt accept numbers or
 * numeric text and fall back to empty or 0. Lengths and rulings travel in inch units and are
 * converted for display when the units choice is 0. URL building, plate-id checks and the
 * same-service redirect rule used by the HTTP client are also here.
 */
#include "WorkOrderLogic.h"

#include "GaugeRelief.h"
#include "PageTable.h"
#include "Runtime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

const QChar kQuote = QLatin1Char('"');

// A scalar member as text: a string as it stands, a number as written
// shortest (a whole number without decimals), true and false; else empty.
QString ValueText(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers below 9e15 stay exact in a double and fit qint64, so 1e6 prints "1000000"
        // instead of the shortest form "1e+06".
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 9.0e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString();
    }
}

// A member as a number: a number, or a text that reads as one; else 0.
double ValueNumber(const QJsonValue &v)
{
    if (v.isDouble())
        return std::isfinite(v.toDouble()) ? v.toDouble() : 0.0;
    return v.isString() ? WorkOrderNumber(v.toString()) : 0.0;
}

// A member as a whole number: a whole number, or a text that is one; else 0.
int ValueInt(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::floor(d))
            return 0;
        // The clamp keeps the double-to-int cast defined: 3e9 becomes 2147483647. Fractions and
        // non-finite values give 0.
        return static_cast<int>(std::clamp(d, -2147483648.0, 2147483647.0));
    }
    return v.isString() ? plat::ValInt(v.toString().trimmed()) : 0;
}

// The number of a member as 100 x value with one decimal.
QString Percent(const QJsonObject &object, const QString &key)
{
    // Turns a fraction into a percentage with one decimal, e.g. 0.125 becomes 12.5. A missing or
    // unreadable member gives 0.0.
    return plat::FormatFixed(100.0L * ValueNumber(object.value(key)), 3, 1);
}

// Reads an answer as JSON in one pass.
bool ReadAnswer(const QByteArray &answer, QJsonDocument &doc, QString *why)
{
    QJsonParseError e{};
    doc = QJsonDocument::fromJson(answer, &e);
    // On failure the offset counts bytes into the answer, not characters.
    if (e.error == QJsonParseError::NoError)
        return true;
    if (why)
        *why = QStringLiteral("The work-order service's answer is not JSON (%1 at byte %2).")
                   .arg(e.errorString())
                   .arg(e.offset);
    return false;
}

// The items of an answer: the array that is the answer, or its "results".
QJsonArray Results(const QJsonDocument &doc)
{
    if (doc.isArray())
        return doc.array();
    // An object without "results", or whose "results" is no array, gives an empty array, so
    // nothing is listed.
    return doc.object().value(QStringLiteral("results")).toArray();
}

} // namespace

QString JsonKeyText(const QString &key)
{
    return kQuote + key + kQuote + QLatin1Char(':');
}

double WorkOrderNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Unreadable text reads as 0. IsWorkOrderNumber below also refuses a non-finite result, so
    // callers test with it before they send a value.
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
    // The JSON number grammar: "0.5" is kept as typed, while "+1.50" becomes "1.5", ".5" becomes
    // "0.5" and "007" becomes "7", with up to 15 significant digits.
    static const QRegularExpression json(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    const QString t = cell.trimmed();
    return json.match(t).hasMatch() ? t : QString::number(WorkOrderNumber(t), 'g', 15);
}

} // namespace

QString TOrderColour::Entry() const
{
    return id + QLatin1Char(',') + name + QLatin1Char(',') + description;
}

QString TWorkOrder::Entry() const
{
    return id + QLatin1Char(',') + identifier;
}

QStringList TWorkOrderList::Entries() const
{
    QStringList l;
    l.reserve(orders.size());
    for (const TWorkOrder &o : orders)
        l << o.Entry();
    return l;
}

QStringList TPlateList::Ids() const
{
    QStringList l;
    l.reserve(plates.size());
    for (const TOrderPlate &p : plates)
        l << p.id;
    return l;
}

bool ParseWorkOrders(const QByteArray &answer, TWorkOrderList &out, QString *why)
{
    QJsonDocument doc;
    if (!ReadAnswer(answer, doc, why))
        return false;
    // The output is cleared only after the answer parsed, so an answer that is not JSON leaves the
    // previous list in place.
    out = TWorkOrderList();
    const QJsonValue count = doc.object().value(QStringLiteral("count"));
    const int n = ValueInt(count);
    // "count" both gates and caps the list. With count 2 and five results, the first two items
    // that have a job identifier are taken. Items skipped for lacking one do not use up the count.
    if (count.isUndefined() || n <= 0)
        return true; // no count: nothing is listed
    for (const QJsonValue &item : Results(doc)) {
        if (out.orders.size() >= n)
            break;
        const QJsonObject o = item.toObject();
        const QJsonValue identifier = o.value(QStringLiteral("job")).toObject().value(QStringLiteral("identifier"));
        if (identifier.isUndefined())
            continue; // no job: no order to pick
        TWorkOrder order;
        order.id = ValueText(o.value(QStringLiteral("id")));
        order.identifier = ValueText(identifier);
        // Colours that are not objects are skipped. A colour's missing members become empty text,
        // so its Entry still has two commas.
        for (const QJsonValue &c : o.value(QStringLiteral("colors")).toArray()) {
            if (!c.isObject())
                continue;
            const QJsonObject colour = c.toObject();
            order.colours.append({ValueText(colour.value(QStringLiteral("id"))),
                                  ValueText(colour.value(QStringLiteral("name"))),
                                  ValueText(colour.value(QStringLiteral("description")))});
        }
        out.orders.append(std::move(order));
    }
    return true;
}

bool ParsePlates(const QByteArray &answer, TPlateList &out, QString *why)
{
    QJsonDocument doc;
    if (!ReadAnswer(answer, doc, why))
        return false;
    out = TPlateList();
    for (const QJsonValue &item : Results(doc)) {
        const QJsonObject o = item.toObject();
        const QJsonValue id = o.value(QStringLiteral("id"));
        // Items without an id are dropped. The whole object is kept so OrderPlateTargets can read
        // it when a plate is picked.
        if (!id.isUndefined())
            out.plates.append({ValueText(id), o});
    }
    return true;
}

TOrderPlateTargets OrderPlateTargets(const QJsonObject &object, int units)
{
    TOrderPlateTargets t;
    auto value = [&](const char *key) { return ValueNumber(object.value(QLatin1String(key))); };
    t.numpatch = ValueInt(object.value(QStringLiteral("num_patch")));
    // Rows run dot_1 to dot_N, capped at OrderPatchRows. Only the nominal carries a "%" sign.
    if (t.numpatch >= 1) {
        for (int i = 1; i <= std::min(t.numpatch, OrderPatchRows); ++i) {
            const QString dot = QStringLiteral("dot_") + QString::number(i);
            t.patches.push_back({Percent(object, dot + QStringLiteral("_nominal")) + QLatin1Char('%'),
                                 Percent(object, dot + QStringLiteral("_reference")),
                                 Percent(object, dot + QStringLiteral("_tolerance"))});
        }
    }
    // The service's values are per inch and in inches. With units 0 the ruling is divided by 2.54
    // (150 becomes 59.1 per cm) and lengths are multiplied by 25.4 (0.067 becomes 1.7018 mm).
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
    // Only one trailing "%" is removed: "12.5%" gives "12.5", while "abc" gives no value.
    if (s.endsWith(QLatin1Char('%')))
        s.chop(1);
    if (!IsWorkOrderNumber(s))
        return std::nullopt;
    return s;
}

int RulingPatchRow(int numpatch)
{
    // Integer division picks the middle row: 5 patches give row 3, and 4 patches give row 3 as
    // well.
    return numpatch / 2 + 1;
}

QString RulingInGridUnit(const QString &shown, int shownUnits, int gridUnits)
{
    const double f = UnitFactor(TUnitQuantity::Ruling, shownUnits, gridUnits);
    // When no conversion is needed, or the text is not a number, the text comes back unchanged.
    if (f == 1.0 || !IsWorkOrderNumber(shown))
        return shown;
    return plat::FormatFixed(static_cast<long double>(WorkOrderNumber(shown)) * f, 5, 1);
}

double GaugeToGrid(double reading, int rUnits, int units)
{
    // The work-order grids are headed "Inch" under every units choice but 0
    // (units choice 2 included, where the other windows show mm), so their
    // readings are inch there too.
    return GaugeInUnit(reading, rUnits == 1, units != 0);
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
    return ReliefValue(TReliefReading::Depth, reading, depthRef, solidRef);
}

QString SubmitBody(const TMeasuredValues &m)
{
    QString body = QStringLiteral("{");
    auto add = [&](const QString &key, const QString &value) {
        // The body starts as "{", so a size above 1 means a member is already written and needs a
        // comma before the next one.
        if (body.size() > 1)
            body += QLatin1Char(',');
        body += JsonKeyText(key) + value;
    };
    const bool inch = m.units != 0;
    // A metric ruling goes back to per inch: 59.1 times 2.54 is 150.114, sent as "150.1". An inch
    // cell is passed through JsonNumber.
    if (IsWorkOrderNumber(m.ruling))
        add(QStringLiteral("frequency"), inch ? JsonNumber(m.ruling)
                                              : plat::FormatFixed(WorkOrderNumber(m.ruling) * 2.54L, 5, 1).trimmed());
    // Cells that are not numbers are left out. A percentage is sent as a fraction with three
    // decimals, e.g. "12.5" becomes 0.125, and cell i is sent as dot_(i+1).
    for (int i = 0; i < m.dots.size(); ++i)
        if (IsWorkOrderNumber(m.dots[i]))
            add(QStringLiteral("dot_") + QString::number(i + 1),
                plat::FormatFixed(WorkOrderNumber(m.dots[i]) / 100.0L, 5, 3).trimmed());
    auto length = [&](const QString &cell) {
        // Millimetres go back to inches, e.g. 1.7018 becomes 0.067.
        return inch ? JsonNumber(cell) : plat::FormatFixed(WorkOrderNumber(cell) / 25.4L, 5, 3).trimmed();
    };
    if (IsWorkOrderNumber(m.relief))
        add(QStringLiteral("relief"), length(m.relief));
    if (IsWorkOrderNumber(m.thickness))
        add(QStringLiteral("thickness"), length(m.thickness));
    // The unit member is added only after at least one value. With nothing measured the body is
    // "{}".
    if (body.size() > 1)
        body += QStringLiteral(",\"uom\": \"L/inch\"");
    return body + QLatin1Char('}');
}

QString WorkOrderUrl(const QString &base, const QString &resource, const QList<QPair<QString, QString>> &query)
{
    QString url = base.trimmed();
    // A slash is added only when the base lacks one. An empty base leaves the resource relative.
    if (!url.isEmpty() && !url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    url += resource;
    QStringList items;
    // Keys and values are percent-encoded separately, so an "&" or "=" inside them cannot split a
    // pair.
    for (const auto &[k, v] : query)
        items << QString::fromLatin1(QUrl::toPercentEncoding(k)) + QLatin1Char('=') +
                     QString::fromLatin1(QUrl::toPercentEncoding(v));
    if (!items.isEmpty())
        url += QLatin1Char('?') + items.join(QLatin1Char('&'));
    return url;
}

namespace {

// An id as a message shows it: control characters as "?", at most 60 characters.
QString ShownId(const QString &id)
{
    // Truncation happens before the control characters are replaced, and "..." marks an id longer
    // than 60 characters.
    QString s = id.left(60);
    for (QChar &c : s)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    return id.size() > 60 ? s + QStringLiteral("...") : s;
}

} // namespace

QString PlateIdProblem(const QString &id)
{
    if (id.isEmpty())
        return QStringLiteral("The plate has no id.");
    // "." and ".." would act as path segments and resolve to another resource of the service.
    if (id == QLatin1String(".") || id == QLatin1String(".."))
        return QStringLiteral("The plate id \"%1\" would name another address of the service.").arg(id);
    // A slash, a backslash or a control character would split the id into further path segments or
    // alter the address.
    for (const QChar c : id)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return QStringLiteral("The plate id \"%1\" holds a character that would change the address of the plate.")
                .arg(ShownId(id));
    return QString();
}

QString PlateResource(const QString &plateId)
{
    // A rejected id yields an empty string, never part of a path.
    if (!PlateIdProblem(plateId).isEmpty())
        return QString();
    // Percent-encoding also covers "?" and "#", so the id remains a single path segment.
    return QStringLiteral("plates/") + QString::fromLatin1(QUrl::toPercentEncoding(plateId));
}

bool RedirectAllowed(const QString &from, const QString &to)
{
    const QUrl a(from), b(to);
    // A relative or invalid target, or a source without a host, is refused. Execute passes targets
    // already resolved against the request's address.
    if (!a.isValid() || !b.isValid() || a.host().isEmpty())
        return false;
    const QString scheme = a.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    const int port = scheme == QLatin1String("https") ? 443 : 80;
    return b.scheme().toLower() == scheme && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(port) == b.port(port);
}
