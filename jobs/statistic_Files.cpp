/*
 * Turns the statistics pages' tables into tab-separated text lines and back, and checks those
 * lines against the file bound so that each page that is saved can be opened again. TStatTable
 * carries a page as rows of cell texts. The writers flatten it into lines, and LoadStatLines and
 * SaveStatLines move the lines to and from disk. The readers split lines into sample rows, curve
 * points or table cells, and LoadPCTable also takes the production-control references and
 * tolerances from rows 0 and 1. It also proposes and checks shift file names, and converts the
 * gauge columns between µm and mil.
 */
#include "statistic_Files.h"

#include "Paths.h"
#include "TextFiles.h"
#include "mymath.h"
#include "statistic_Calc.h"

#include <algorithm>
#include <cmath>

namespace {
const QChar Tab = QLatin1Char('\t');
} // namespace

QString TStatTable::Cell(int c, int r) const
{
    // The bounds are checked against the row's own width, so a short row reads "" past its end.
    if (r < 0 || r >= Rows.size() || c < 0 || c >= Rows[r].size())
        return QString();
    return Rows[r][c];
}

// Negative coordinates are ignored. A column past the width pads every row, so rows stay ColCount
// wide: SetCell(5, 0, x) on a 3-column table makes ColCount 6 and gives each row 6 cells.
void TStatTable::SetCell(int c, int r, const QString &text)
{
    if (c < 0 || r < 0)
        return;
    if (c >= ColCount) {
        ColCount = c + 1;
        for (QStringList &row : Rows)
            while (row.size() < ColCount)
                row << QString();
    }
    if (r >= RowCount())
        SetRowCount(r + 1);
    Rows[r][c] = text;
}

void TStatTable::SetRowCount(int n)
{
    // A negative count clears the table; added rows get ColCount empty cells each.
    n = std::max(n, 0);
    while (Rows.size() > n)
        Rows.removeLast();
    while (Rows.size() < n) {
        QStringList row;
        for (int c = 0; c < ColCount; ++c)
            row << QString();
        Rows << row;
    }
}

void TStatTable::ClearRow(int r)
{
    if (r < 0 || r >= RowCount())
        return;
    for (QString &cell : Rows[r])
        cell.clear();
}

bool TStatTable::RowEmpty(int r) const
{
    if (r < 0 || r >= RowCount())
        return true;
    return std::all_of(Rows[r].cbegin(), Rows[r].cend(), [](const QString &c) { return c.isEmpty(); });
}

QStringList TStatTable::Column(int c, int from) const
{
    QStringList out;
    for (int r = std::max(from, 0); r < RowCount(); ++r)
        out << Cell(c, r);
    return out;
}

QStringList SampleFileLines(const TStatTable &t)
{
    QStringList lines;
    for (int r = 1; r < t.RowCount(); ++r)
        lines << t.Cell(0, r) + Tab + t.Cell(1, r) + Tab + t.Cell(2, r);
    return lines;
}

QStringList GridFileLines(const TStatTable &t)
{
    int end = t.RowCount();
    // Trailing rows whose cells are all "" are cut, so an empty table gives no lines.
    while (end > 0 && t.RowEmpty(end - 1))
        --end;
    QStringList lines;
    for (int r = 0; r < end; ++r) {
        QString line;
        // Every cell, the last too, is followed by a TAB: cells a, b, "" give "a\tb\t\t".
        for (int c = 0; c < t.ColCount; ++c)
            line += t.Cell(c, r) + Tab;
        lines << line;
    }
    return lines;
}

QStringList ReliefFileLines(const std::array<QStringList, 4> &lists)
{
    QStringList lines;
    for (qsizetype r = 0;; ++r) {
        QString line;
        bool any = false;
        for (const QStringList &list : lists) {
            if (r < list.size()) {
                line += list[r];
                any = true;
            }
            line += Tab;
        }
        lines << line;
        // The line with no entries is appended before the loop stops, so the output always ends in
        // a line of four TABs. Lists of 2, 0, 1 and 0 rows give 3 lines.
        if (!any)
            break;
    }
    return lines;
}

QStringList RefCurveFileLines(const TStatTable &t)
{
    QStringList lines;
    // Row 0 is the header and is not written.
    for (int r = 1; r < t.RowCount(); ++r)
        lines << t.Cell(0, r) + Tab + t.Cell(1, r) + Tab + QStringLiteral("-.-");
    return lines;
}

QString StatPageFullMessage()
{
    return QStringLiteral("This page holds %1 rows, the most a statistics file takes: save it, then clear it or "
                          "start a new file before adding more.")
        .arg(MaxStatRows);
}

namespace {

// The bytes of a page's file of these lines, as its writer encodes them.
qsizetype pageBytes(const QStringList &lines)
{
    // The bound is on encoded bytes, so length is measured after encoding, not in characters.
    return plat::EncodeText(plat::JoinLines(lines), plat::TextEncoding::Ansi).size();
}

} // namespace

bool StatPageTakesRow(const QStringList &lines)
{
    // StatRowRoom (4096 bytes) is kept free for the row about to begin, so a row begun below the
    // bound still saves within it.
    return pageBytes(lines) + StatRowRoom <= StatFileBound.MaxBytes;
}

bool StatPageFits(const QStringList &lines)
{
    // Lines counted as the reader counts them (a line break inside a cell starts another).
    return pageBytes(lines) <= StatFileBound.MaxBytes &&
           plat::SplitLines(plat::JoinLines(lines)).size() <= StatFileBound.MaxLines;
}

QString StatPageBytesFullMessage()
{
    // The shift turns bytes into whole MiB: 16 << 20 gives 16.
    return QStringLiteral("This page's file is near the %1 MiB a statistics file takes: save it, then clear it or "
                          "start a new file before adding more.")
        .arg(StatFileBound.MaxBytes >> 20);
}

QList<TSampleFileRow> ReadSampleLines(const QStringList &lines)
{
    QList<TSampleFileRow> rows;
    for (const QString &line : lines) {
        const qsizetype a = line.indexOf(Tab);
        const qsizetype b = a < 0 ? -1 : line.indexOf(Tab, a + 1);
        if (b < 0)
            continue;
        // The third field is everything after the second TAB, including any further TABs.
        rows << TSampleFileRow{line.left(a), line.mid(a + 1, b - a - 1), line.mid(b + 1)};
    }
    return rows;
}

int InsertSampleRows(TStatTable &t, int &current, const QList<TSampleFileRow> &rows, int maxRows)
{
    // Row 0 is the header, so writing starts at row 1 at the earliest, and the table grows to
    // reach that row.
    int r = std::max(1, current);
    if (r >= t.RowCount())
        t.SetRowCount(r + 1);
    int taken = 0;
    for (const TSampleFileRow &row : rows) {
        if (!t.RowEmpty(r)) {
            // RowCount() - 1 counts rows 1 to the last, the lines SampleFileLines writes. With
            // maxRows 3 and rows 0 to 3 present, the next row that needs a new line is refused.
            if (t.RowCount() - 1 >= maxRows)
                break;
            // The new row is built ColCount wide, because it bypasses SetRowCount.
            t.Rows.insert(r + 1, QStringList(t.ColCount, QString()));
            ++r;
        }
        t.SetCell(0, r, row.Ref);
        t.SetCell(1, r, row.Value);
        t.SetCell(2, r, row.Ruling);
        ++taken;
    }
    // With no rows given, current becomes max(1, current).
    current = r;
    return taken;
}

namespace {

// One line into row r, column by column.
void fillRow(TStatTable &t, int r, QString line)
{
    // Once no TAB is left, the rest of the line fills every later column: "a\tb" in 4 columns
    // gives a, b, b, b. Text past the last column is lost: "a\tb\tc" in 2 columns gives a, b.
    bool rest = false;
    QString restText;
    for (int c = 0; c < t.ColCount; ++c) {
        if (!rest) {
            const qsizetype p = line.indexOf(Tab);
            if (p >= 0) {
                t.SetCell(c, r, line.left(p));
                line.remove(0, p + 1);
                continue;
            }
            rest = true;
            restText = line;
        }
        t.SetCell(c, r, restText);
    }
}

} // namespace

int FillTableFromLines(TStatTable &t, const QStringList &lines)
{
    int r = 0;
    for (const QString &line : lines) {
        if (r >= t.RowCount())
            t.SetRowCount(r + 1);
        fillRow(t, r, line);
        ++r;
    }
    // The table is cut to one row past the lines. That row is cleared, because it may hold an
    // older table's cells.
    t.SetRowCount(r + 1);
    t.ClearRow(r);
    return r;
}

int LoadPCTable(TStatTable &t, const QStringList &lines, QVector<double> &Ref, QVector<double> &Tol)
{
    const int current = FillTableFromLines(t, lines);
    // With 19 columns, this takes 15 references and tolerances; under 4 columns, none.
    const int n = std::max(t.ColCount - 4, 0);
    Ref.fill(0, n);
    Tol.fill(0, n);
    for (int c = 0; c < n; ++c) {
        Ref[c] = ParseValueText(t.Cell(c, 0));
        Tol[c] = ParseValueText(t.Cell(c, 1));
    }
    // At least rows 0 and 1 plus an entry row. An empty file gives 3 cleared rows and returns 2.
    t.SetRowCount(std::max(current + 1, 3));
    for (int r = current; r < t.RowCount(); ++r)
        t.ClearRow(r);
    return t.RowCount() - 1;
}

QStringList PCReferenceProblems(const TStatTable &t)
{
    QStringList out;
    // Only columns 0 to 13 are checked, and row 1 is checked as tolerances.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c <= 13; ++c)
            if (!PCReferenceValid(t.Cell(c, r), r == 1, nullptr))
                out << QStringLiteral("column %1 %2 \"%3\"")
                           .arg(c + 1)
                           .arg(r == 0 ? QStringLiteral("reference") : QStringLiteral("tolerance"), t.Cell(c, r));
    return out;
}

QString PCReferenceProblemsMessage(const QString &source, const QStringList &problems)
{
    return QStringLiteral("%1: %2 %3 no number and count as no reference (0) until typed again.")
        .arg(source, problems.join(QStringLiteral(", ")),
             problems.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"));
}

QString PCFileProblem(const QStringList &lines, int colCount)
{
    // A first line whose first cell is this marker belongs to the shift log, not to this page.
    if (!lines.isEmpty() && lines.first().section(Tab, 0, 0) == QLatin1String("VOZAZUZEV"))
        return QStringLiteral("it is a shift file of the shift log.");
    for (int i = 0; i < lines.size(); ++i) {
        // Every cell is followed by a TAB; text after the last one is one more cell.
        const qsizetype tabs = lines[i].count(Tab);
        // "a\tb\t" has 2 TABs and 2 cells; "a\tb" has 1 TAB and also 2 cells.
        const qsizetype cells = lines[i].endsWith(Tab) ? tabs : tabs + 1;
        if (cells > colCount)
            return QStringLiteral("line %1 holds %2 cells, more than the %3 columns of the production control.")
                .arg(i + 1)
                .arg(cells)
                .arg(colCount);
    }
    return QString();
}

QList<TRefCurvePoint> ReadRefCurveLines(const QStringList &lines)
{
    QList<TRefCurvePoint> points;
    for (const QString &line : lines) {
        const qsizetype a = line.indexOf(Tab);
        if (a < 0)
            continue;
        TRefCurvePoint p;
        p.Patch = line.left(a);
        if (p.Patch.isEmpty())
            continue;
        const qsizetype b = line.indexOf(Tab, a + 1);
        p.Ref = b < 0 ? line.mid(a + 1) : line.mid(a + 1, b - a - 1);
        if (p.Ref.isEmpty())
            p.Ref = p.Patch;
        // X and Y are parsed from the texts as read, before any "%" is appended for display.
        p.X = PercentToFloat(p.Patch);
        p.Y = PercentToFloat(p.Ref);
        if (!p.Patch.contains(QLatin1Char('%')))
            p.Patch += QLatin1Char('%');
        if (!p.Ref.contains(QLatin1Char('%')))
            p.Ref += QLatin1Char('%');
        points << p;
    }
    return points;
}

bool LoadStatLines(const QString &fileName, QStringList &lines, QString *error)
{
    QString why;
    // An empty name leaves the reason empty; trimmed() then drops the trailing space of the
    // message.
    if (fileName.isEmpty() || !plat::ReadTextLines(fileName, lines, StatFileBound, nullptr, &why)) {
        if (error)
            *error = QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, why).trimmed();
        return false;
    }
    return true;
}

bool SaveStatLines(const QString &fileName, const QStringList &lines, QString *error)
{
    QString why;
    // A file Open would refuse is not written: the lines counted as the
    // reader counts them (a line break inside a cell starts another).
    const QString text = plat::JoinLines(lines);
    const QByteArray bytes = plat::EncodeText(text, plat::TextEncoding::Ansi);
    const qsizetype count = plat::SplitLines(text).size();
    if (count > StatFileBound.MaxLines)
        why = QStringLiteral("The page makes %1 lines, more than the %2 a statistics file opens with; nothing is "
                             "written.")
                  .arg(count)
                  .arg(StatFileBound.MaxLines);
    else if (bytes.size() > StatFileBound.MaxBytes)
        why = QStringLiteral("The page makes %1 bytes, more than the %2 a statistics file opens with; nothing is "
                             "written.")
                  .arg(bytes.size())
                  .arg(StatFileBound.MaxBytes);
    if (fileName.isEmpty() || !why.isEmpty() || !plat::WriteFileAtomic(fileName, bytes, &why)) {
        if (error)
            *error = QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, why).trimmed();
        return false;
    }
    return true;
}

QString StatFileLabel(const QString &fileName)
{
    // With no separator both searches give -1, so mid(0) returns the whole name.
    const qsizetype p = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    return fileName.mid(p + 1);
}

QString ShiftFileProposal(TDateTime now)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    plat::DecodeDate(now, y, mo, d);
    plat::DecodeTime(now, h, mi, s, ms);
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    // Every field after the year is padded to two digits: 9:05 gives "_09-05".
    return QStringLiteral("SHIFT %1-%2-%3_%4-%5").arg(y, 4, 10, QLatin1Char('0')).arg(two(mo), two(d), two(h), two(mi));
}

bool ShiftFilePath(const QString &folder, const QString &answer, QString &path, QString &message)
{
    path.clear();
    if (!plat::IsPlainName(answer)) {
        message = QStringLiteral("\"%1\" is not a valid file name.").arg(answer);
        return false;
    }
    if (!DirectoryExists(folder) && !ForceDirectories(folder)) {
        message = QStringLiteral("Cannot create folder \"%1\".").arg(folder);
        return false;
    }
    const QString name = plat::FindFileCaseless(plat::JoinPath(folder, answer + QStringLiteral(".txt")));
    // An existing file is refused, so a new shift never overwrites another's data.
    if (FileExists(name)) {
        message = QStringLiteral("File Exists - please select another file name!");
        return false;
    }
    path = name;
    message.clear();
    return true;
}

// Any unit other than 1 reads as µm.
QString PCUnitText(int unit) { return unit == 1 ? QStringLiteral("mil") : QStringLiteral("\u00B5m"); }

int PCUnitOf(const TStatTable &t, int fallback)
{
    // Text other than the two unit names, empty included, gives the fallback.
    const QString named = t.Cell(PCUnitCol, 1).trimmed();
    if (named == PCUnitText(1))
        return 1;
    if (named == PCUnitText(0))
        return 0;
    return fallback;
}

void ConvertPCUnit(TStatTable &t, int from, int to)
{
    if (from == to)
        return;
    // To mil (1), values are divided by 25.4: 254 µm becomes 10 mil. Otherwise they are multiplied
    // by 25.4.
    const double f = to == 1 ? 1.0 / 25.4 : 25.4;
    for (int r = 0; r < t.RowCount(); ++r)
        for (int c = 6; c <= 13; ++c) {
            bool ok = false;
            const double v = t.Cell(c, r).trimmed().toDouble(&ok);
            // Texts that are no number, and infinities or NaN, are left as they are.
            if (!ok || !std::isfinite(v))
                continue;
            // References and tolerances keep their decimals, as typed ones do.
            t.SetCell(c, r,
                      r < 2 ? PCReferenceText(QString::number(v * f, 'f', 3), c) : QString::number(std::llround(v * f)));
        }
}
