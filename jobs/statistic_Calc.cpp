/*
 * Turns the texts of the statistics tables into numbers and back, and reduces columns of readings
 * to mean, range and deviation texts through TSampleSums: each statistics function calls Add per
 * reading, then reads Mean, Range and StdDev. The number readers pass text through
 * firstCommaToPoint before plat::ValReal, so "12,5" and "12.5" read alike. Row deletion works on a
 * TStatTable: DeleteGridRows shortens it, and MeasuringRowAfterDelete must then run on that same
 * shortened table. The password check prefers a stored digest, falls back to a clear password, and
 * replaces that clear password with a salted digest on its first success.
 */
#include "statistic_Calc.h"

#include "CalibLogic.h"
#include "IniLayout.h"
#include "Profile.h"
#include "SysUtils.h"
#include "mymath.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace {

// Only the first comma changes, so later commas stay; s is taken by value, so the caller's text is
// untouched.
QString firstCommaToPoint(QString s)
{
    const qsizetype p = s.indexOf(QLatin1Char(','));
    if (p >= 0)
        s[p] = QLatin1Char('.');
    return s;
}

// The page tables take a variance below 1e-13 (rounding noise of equal
// values) as none; the relief lists (CalcStatTexts) 1e-10.
constexpr long double PageNoise = 1e-13L;

// Page figures: 2 decimals in a field of at least 3 characters.
QString fixed2(long double v) { return plat::FormatFixed(v, 3, 2); }

} // namespace

double PercentToFloat(const QString &text)
{
    QString s = firstCommaToPoint(text);
    // Everything from the first "%" on is cut, so "12,5%" reads as 12.5.
    const qsizetype p = s.indexOf(QLatin1Char('%'));
    if (p >= 0)
        s.truncate(p);
    return static_cast<double>(plat::ValReal(s));
}

double LabelTextToFloat(const QString &label)
{
    const QString s = firstCommaToPoint(label);
    const qsizetype p = s.indexOf(QLatin1Char('%'));
    // With no "%", the end is the last index, so the final character (the label's TAB) is dropped.
    // Four NULs plus "12,5%" give mid(4, 4) = "12.5"; a label too short to pass index 4 reads as
    // an empty text.
    const qsizetype end = p >= 0 ? p : s.size() - 1;
    return static_cast<double>(plat::ValReal(end > 4 ? s.mid(4, end - 4) : QString()));
}

double LengthTextToPixels(const QString &text, double pixelPerInch)
{
    const QString s = firstCommaToPoint(text);
    // A mil is a thousandth of an inch: 2mil at 1000 ppi is 2 pixels. An inch is 25400 µm: 254µm
    // at 1000 ppi is 10 pixels. "mil" is tested first.
    qsizetype p = s.indexOf(QLatin1String("mil"));
    if (p >= 0)
        return static_cast<double>(plat::ValReal(s.left(p)) * pixelPerInch / 1000);
    p = s.indexOf(QStringLiteral("µm"));
    if (p >= 0)
        return static_cast<double>(plat::ValReal(s.left(p)) * pixelPerInch / 25400);
    return static_cast<double>(plat::ValReal(s));
}

QString PixelsToLengthText(double pixels, double pixelPerInch, int units)
{
    // A scale of 0 or below becomes 0, and each branch then gives 0 instead of dividing. 10 pixels
    // at 1000 ppi give "10.000mil " with units 1, otherwise "254µm".
    const long double ppi = pixelPerInch > 0 ? pixelPerInch : 0;
    if (units == 1)
        return plat::FormatFixed(ppi > 0 ? pixels * 1000.0L / ppi : 0, 3, 3) + QStringLiteral("mil ");
    return QString::number(ppi > 0 ? plat::Round(pixels * 25400.0L / ppi) : 0) + QStringLiteral("µm");
}

TStatTexts CalcStatTexts(const QStringList &column)
{
    return CalcStatTexts(column, 5);
}

TStatTexts CalcStatTexts(const QStringList &column, int Decimals)
{
    const QString zero = plat::FormatFixed(0.0, 3, Decimals);
    // Under 3 rows means at most one reading besides the entry row, so the first cell is shown as
    // typed, not reformatted; an empty list gives an empty mean.
    if (column.size() < 3)
        return {column.isEmpty() ? QString() : column.first(), zero, zero};
    TSampleSums s;
    // The last row is the empty entry row and is skipped; empty cells before it are still added.
    for (qsizetype i = 0; i + 1 < column.size(); ++i)
        s.Add(plat::ValReal(column[i]));
    return {plat::FormatFixed(s.Mean(), 3, Decimals), plat::FormatFixed(s.Range(), 3, Decimals),
            plat::FormatFixed(s.StdDev(), 3, Decimals)};
}

TStatTexts SampleStatistics(const QStringList &cells)
{
    static const QString none = QStringLiteral("- -.- ");
    // All cells empty, or no cells at all, shows the placeholder in all three figures.
    if (std::all_of(cells.cbegin(), cells.cend(), [](const QString &c) { return c.isEmpty(); }))
        return {none, none, none};
    TSampleSums s;
    // An empty row is no reading: it is not counted as 0.
    for (const QString &c : cells)
        if (!c.isEmpty())
            s.Add(PercentToFloat(c));
    // One value has no deviation; the text of an earlier one must not stay.
    return {fixed2(s.Mean()), fixed2(s.Range()), s.N >= 2 ? fixed2(s.StdDev(PageNoise)) : none};
}

namespace {

template <class Read, class Show>
TStatTexts columnStatistics(const QStringList &cells, Read read, Show show)
{
    TSampleSums s;
    for (const QString &cell : cells)
        if (!cell.isEmpty())
            s.Add(read(cell));
    TStatTexts out;
    if (s.N >= 1) {
        out.Mean = show(s.Mean());
        out.Range = show(s.Range());
    }
    if (s.N >= 2)
        out.StdDev = show(s.StdDev(PageNoise));
    return out;
}

} // namespace

TStatTexts SeriesColumnStatistics(const QStringList &cells)
{
    return columnStatistics(
        cells, [](const QString &c) { return PercentToFloat(c); }, fixed2);
}

TStatTexts LineColumnStatistics(const QStringList &cells, double pixelPerInch, int units)
{
    return columnStatistics(
        cells, [&](const QString &c) { return LengthTextToPixels(c, pixelPerInch); },
        [&](long double v) { return PixelsToLengthText(static_cast<double>(v), pixelPerInch, units); });
}

TStatTexts PCColumnStatistics(const QStringList &cells, int c)
{
    TSampleSums s;
    // hi starts at 0 and lo at 10000, so readings of only 0 keep hi at 0 and show no range.
    long double hi = 0, lo = 10000; // the range shows only inside these bounds
    for (const QString &cell : cells)
        if (!cell.isEmpty()) {
            const long double x = PercentToFloat(cell);
            s.Add(x);
            hi = std::max(hi, x);
            lo = std::min(lo, x);
        }
    TStatTexts out;
    if (s.N == 0)
        return out;
    // Columns 0..4 are percent columns: 2 decimals, with "%" after the deviation; the other
    // columns get 1 decimal.
    const int decimals = c <= 4 ? 2 : 1;
    out.Mean = plat::FormatFixed(s.Mean(), 3, decimals);
    if (hi > 0 && lo < 10000)
        out.Range = plat::FormatFixed(hi - lo, 3, decimals);
    if (s.N >= 2)
        out.StdDev = plat::FormatFixed(s.StdDev(PageNoise), 3, decimals) + (c <= 4 ? QStringLiteral("%") : QString());
    return out;
}

bool PCCellMarked(const QString &cell, double ref, double tol)
{
    // A tolerance of 0 or below marks nothing. With ref 50 and tol 2, a cell reading 53 lies 3
    // away and is marked; one reading 51 is not.
    return !cell.isEmpty() && tol > 0 && std::fabs(ref - ParseValueText(cell)) > tol;
}

int DeleteGridRows(TStatTable &t, int top, int bottom, bool onlyTop)
{
    if (top < 0 || top >= t.RowCount())
        return 0;
    // bottom is clamped into top..last row, so a selection running past the end deletes only
    // existing rows.
    bottom = std::clamp(bottom, top, t.RowCount() - 1);
    const int n = onlyTop ? 1 : bottom - top + 1;
    // Rows below the block shift up by n over the deleted ones. With 5 rows, top 2 and bottom 3, n
    // is 2: row 2 takes row 4, and the count becomes 3.
    for (int r = top; r + n < t.RowCount(); ++r)
        t.Rows[r] = t.Rows[r + n];
    // With 3 rows, top 1 and bottom 2, nothing shifts and only 1 row would remain. Two are kept
    // instead, and row 1, which still holds the old row, is cleared.
    if (t.RowCount() - n < 2) {
        t.SetRowCount(2);
        t.ClearRow(1);
    } else {
        t.SetRowCount(t.RowCount() - n);
    }
    return n;
}

int MeasuringRowAfterDelete(TStatTable &t, int measuring, int top, int n)
{
    // A row above the deleted block keeps its index; one below it moves up by n. Both are capped
    // to the new last row.
    if (measuring < top)
        return std::min(measuring, t.RowCount() - 1);
    if (measuring >= top + n)
        return std::min(measuring - n, t.RowCount() - 1);
    // The measured row itself went, so measuring goes on in the first empty row from top on; if
    // there is none, a row is appended and used.
    for (int r = top; r < t.RowCount(); ++r)
        if (t.RowEmpty(r))
            return r;
    t.SetRowCount(t.RowCount() + 1);
    return t.RowCount() - 1;
}

namespace {
QList<QPointF> ascending(QList<QPointF> p)
{
    // stable_sort keeps points with equal x in their input order.
    std::stable_sort(p.begin(), p.end(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    return p;
}
} // namespace

QList<QPointF> SampleChartPoints(const QStringList &refs, const QStringList &values)
{
    QList<QPointF> p;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // refs.value gives an empty text past the end of refs, so a missing reference also takes
        // the row index as x.
        const QString ref = refs.value(i);
        p << QPointF(ref.isEmpty() ? double(i) : PercentToFloat(ref), PercentToFloat(values[i]));
    }
    return ascending(p);
}

QList<QPointF> TableChartPoints(const TStatTable &t)
{
    QList<QPointF> p;
    // Row 0 is the header; rows whose column 0 is empty add no point.
    for (int r = 1; r < t.RowCount(); ++r)
        if (!t.Cell(0, r).isEmpty())
            p << QPointF(PercentToFloat(t.Cell(0, r)), PercentToFloat(t.Cell(1, r)));
    return ascending(p);
}

QString SeriesHeaderText(const QString &answer)
{
    return answer.isEmpty() ? QString() : plat::FormatFixed(ParseValueText(answer), 4, 1) + QStringLiteral("%");
}

QString LineHeaderText(const QString &answer, int units)
{
    if (answer.isEmpty())
        return QString();
    const QString unit = units == 1 ? QStringLiteral("mil ") : QStringLiteral("µm");
    return plat::FormatFixed(ParseValueText(answer), 4, 1) + unit;
}

QString PCReferenceText(const QString &answer, int c)
{
    if (answer.isEmpty())
        return QString();
    const double v = ParseValueText(answer);
    if (c <= 4)
        return plat::FormatFixed(v, 4, 1) + QStringLiteral("%");
    // Gauge and ruling columns keep the decimals typed (up to 3): a
    // tolerance of 0.5 rounded to a whole number would be 0, no tolerance.
    QString t = plat::FormatFixed(v, 0, 3);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    // A small negative value such as -0.0001 trims to "-0" and is shown as "0".
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

bool PCReferenceValid(const QString &answer, bool tolerance, QString *why)
{
    QString t = answer.trimmed();
    if (t.isEmpty())
        return true; // an empty answer clears the reference
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // One suffix is cut per pass in the listed order, then blanks are trimmed: "50 %" becomes
    // "50".
    for (const char *unit : {"%", "mil", "\u00B5m"})
        if (t.endsWith(QString::fromUtf8(unit)))
            t = t.left(t.size() - QString::fromUtf8(unit).size()).trimmed();
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        if (why)
            *why = QStringLiteral("\"%1\" is no number.").arg(answer);
        return false;
    }
    if (tolerance && v < 0) {
        if (why)
            *why = QStringLiteral("A tolerance is not below 0 (\"%1\").").arg(answer);
        return false;
    }
    return true;
}

QString SampleRefEntryText(const QString &text)
{
    QString s = firstCommaToPoint(text);
    s.remove(QLatin1Char(' '));
    // Otherwise the cleaned text itself is kept, not a reformatted number.
    return plat::ValReal(s) == 0 ? QString() : s;
}

QString StatPasswordKey()
{
    return ini::STATISTIC::PASSWORDDIGEST.Key;
}

QString StatDefaultPasswordDigest()
{
    return QStringLiteral("pbkdf2-sha256$100000$5a3c91e07b24d8f1c6a2093e$"
                          "e790cc733719259088dd97df597eb6f5a46e869f71df2f4cc7546fe1c7cc7836");
}

bool StatPasswordCheck(const QString &iniFile, const QString &answer)
{
    using namespace ini::STATISTIC;
    const QString digest = PASSWORDDIGEST.Read(iniFile);
    // A stored digest alone decides; the clear key is then never read.
    if (!digest.isEmpty())
        return CalibPasswordMatches(digest, answer);
    const QString clear = PASSWORD.Read(iniFile);
    if (clear.isEmpty())
        return CalibPasswordMatches(StatDefaultPasswordDigest(), answer);
    if (answer != clear)
        return false;
    // The clear password opened: from now on only its digest is kept.
    QByteArray salt(12, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    // The digest is written before the clear key is emptied. If that second write fails, both keys
    // remain, and the next check is decided by the digest.
    PASSWORDDIGEST.Write(iniFile, CalibPasswordDigest(answer, salt));
    if (!WritePrivateProfileString(Section, PASSWORD.Key, QString(), iniFile))
        throw EFCreateError(QStringLiteral("Can not write the settings file %1!").arg(iniFile));
    return true;
}

bool HasMeasuredValue(const QString &resultText)
{
    // Any digit counts, so placeholders without digits give false.
    return std::any_of(resultText.cbegin(), resultText.cend(), [](QChar c) { return c.isDigit(); });
}

bool ColumnHasStatistics(const QString &heading, const QStringList &cells)
{
    if (!heading.isEmpty())
        return true;
    // Cells that hold only blanks do not count as values.
    for (const QString &c : cells)
        if (!c.trimmed().isEmpty())
            return true;
    return false;
}
