/*
 * Implements the shift-log rules the header declares, with no window involved. These are tolerance
 * checks of a cell against a reference record, where a gauge reading lands among the
 * thickness/relief pairs, and the header captions. They also cover the TAB-separated shift file
 * and its parser, the names of new shifts and kept-row files, the note files that carry kept-row
 * paths to the next start, and one plate's production-log XML. Only the note-file functions touch
 * the disk: they append to, read and remove files. ParseShift reads back what FormatShift writes,
 * cell for cell, because CleanCell has already turned every TAB, CR and LF into a blank.
 */
#include "JobStatLogic.h"

#include "MaterialTable.h"
#include "PlateTypeXml.h"
#include "TextFiles.h"
#include "mymath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace jobstat {

namespace {

QString Fixed(double v, int decimals) { return plat::FloatToStrF(v, plat::ffFixed, 5, decimals); }
// Nearest integer, ties to even, as every rounding of the program.
QString Rounded(double v) { return QString::number(qint64(std::nearbyint(v))); }

// The first field of every shift file's first line; ParseShift refuses any file whose first field
// differs.
const QString Marker = QStringLiteral("VOZAZUZEV");

// A whole decimal number and nothing else.
bool WholeNumber(const QString &field, int &value)
{
    // A blank field fails here, so a missing header number is reported as an incomplete header
    // rather than read as 0.
    const QString t = field.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    value = t.toInt(&ok);
    return ok;
}

} // namespace

bool OutOfTolerance(double v, double target, double tol)
{
    // Taken as larger minus smaller in long double, so the difference is never negative. For v
    // 1.16, target 1.14 and tol 0.02, the doubles differ by about 0.02 plus 1.8e-17, which is far
    // under the 1e-9 margin, so the cell counts as within.
    const long double diff = v >= target ? (long double)v - target : (long double)target - v;
    return diff - tol > 1e-9L;
}

// p is the pair index. With JR 5, D 0 and T 3, B() is 9: current 9 (TH1) gives p 0 and column 9;
// current 10 (REL1) gives p 1 and column 11 (TH2); current 14 (REL3) gives p 3, capped to 2,
// column 13; any current before 9 gives 9.
int SolidColumn(const TLayout &l, int current)
{
    if (l.T <= 0)
        return -1;
    int p = current >= l.B() ? (current - l.B() + 1) / 2 : 0;
    p = std::min(p, l.T - 1);
    return l.B() + 2 * p;
}

// Same example layout: current 9 or 10 gives p 0 and column 10 (REL1); current 11 gives p 1 and
// column 12; the identifier column 15 gives p 3, capped to 2, column 14.
int ReliefColumn(const TLayout &l, int current)
{
    if (l.T <= 0)
        return -1;
    int p = current >= l.B() ? (current - l.B()) / 2 : 0;
    p = std::min(p, l.T - 1);
    return l.B() + 2 * p + 1;
}

// The field names come from the column. Dot column c reads PD(c-3), so column 4 is PD1. An even
// offset from B() is a thickness (R100), an odd one a relief. Timestamp, operator, reference,
// ruling and identifier leave Compared false.
TTarget TargetOf(const TLayout &l, int col, const TMatRecord &ref)
{
    TTarget t;
    auto take = [&](const QString &target, const QString &tol) {
        t.Compared = true;
        t.Target = ref.AsFloat(target);
        t.Tol = ref.AsFloat(tol);
    };
    if (l.IsDotCol(col)) {
        const QString n = QString::number(col - 3);
        take(QStringLiteral("PD") + n, QStringLiteral("PD") + n + QStringLiteral("Tol"));
    } else if (col == l.D3Col()) {
        take(QStringLiteral("D3Structure"), QStringLiteral("D3Tol"));
    } else if (l.IsGaugeCol(col)) {
        if ((col - l.B()) % 2 == 0)
            take(QStringLiteral("R100"), QStringLiteral("R100Tol"));
        else
            take(QStringLiteral("Relief"), QStringLiteral("ReliefTol"));
    }
    return t;
}

bool CellOutOfTolerance(const TLayout &l, int col, const QString &text, const TMatRecord &ref)
{
    // An empty cell never sets its mask bit, so a value not yet measured is never red.
    if (text.isEmpty())
        return false;
    const TTarget t = TargetOf(l, col, ref);
    return t.Compared && OutOfTolerance(ParseValueText(text), t.Target, t.Tol);
}

QStringList GenericHeader(const TLayout &l, const QString &rulingCaption)
{
    // The list starts at column 3, so entry i belongs to column i+3. With JR 5, D 1 and T 2 it
    // ends with REL2 at column 13, one short of the identifier column 14.
    QStringList h{rulingCaption};
    for (int i = 1; i <= l.JR; ++i)
        h << QStringLiteral("DOT") + QString::number(i);
    if (l.D == 1)
        h << QStringLiteral("3D");
    for (int i = 1; i <= l.T; ++i)
        h << QStringLiteral("TH") + QString::number(i) << QStringLiteral("REL") + QString::number(i);
    return h;
}

// Any units value other than 0 gives the inch caption.
QString RulingUnitCaption(int units) { return units != 0 ? QStringLiteral("L/Inch") : QStringLiteral("L/cm"); }

// Every pair repeats the same R100 and Relief targets, as the reference holds one of each.
QStringList ReferenceHeader(const TLayout &l, const TMatRecord &ref, int units)
{
    QStringList h{RulingUnitCaption(units)};
    for (int i = 1; i <= l.JR; ++i)
        h << Fixed(ref.AsFloat(QStringLiteral("PD") + QString::number(i)), 2) + QLatin1Char('%');
    if (l.D == 1)
        h << Rounded(ref.AsFloat(QStringLiteral("D3Structure")));
    for (int i = 1; i <= l.T; ++i)
        h << Fixed(ref.AsFloat(QStringLiteral("R100")), 3) << Fixed(ref.AsFloat(QStringLiteral("Relief")), 3);
    return h;
}

QString Verdict(qint32 mask, const QString &condition)
{
    // A zero mask passes whatever the condition says. Otherwise the operator's condition text
    // replaces FAIL when one was given.
    if (mask == 0)
        return QStringLiteral("PASS");
    return condition.isEmpty() ? QStringLiteral("FAIL") : condition;
}

QString CleanCell(const QString &text)
{
    QString s = text;
    for (QChar &c : s)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return s;
}

// Every row gets exactly ColCount() cells: missing cells are written empty, and a row without a
// mask entry gets 0. With JR 5, D 0 and T 0 a line is 10 cells, each followed by a TAB, then the
// mask.
QStringList FormatShift(const TShift &s)
{
    const TLayout &l = s.Layout;
    QStringList lines;
    // The header is written as JR, T, D, an order that differs from TLayout's member order;
    // ParseShift reads it in the same order.
    lines << Marker + QLatin1Char('\t') + QString::number(l.JR) + QLatin1Char('\t') + QString::number(l.T) +
                 QLatin1Char('\t') + QString::number(l.D) + QLatin1Char('\t');
    for (int r = 0; r < s.Rows.size(); ++r) {
        QString line;
        for (int c = 0; c < l.ColCount(); ++c)
            line += CleanCell(s.Rows[r].value(c)) + QLatin1Char('\t');
        line += QString::number(s.Masks.value(r));
        lines << line;
    }
    return lines;
}

QByteArray ShiftFileBytes(const TShift &s)
{
    return plat::EncodeText(plat::JoinLines(FormatShift(s)), plat::TextEncoding::Ansi);
}

bool ParseShift(const QStringList &lines, TShift &out, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (lines.isEmpty())
        return fail(QStringLiteral("The file is empty."));
    const QStringList head = lines[0].split(QLatin1Char('\t'));
    // Compares the first TAB field exactly, so a header with leading blanks or a different case is
    // refused.
    if (head.value(0) != Marker)
        return fail(QStringLiteral("The file is no shift file (it does not start with VOZAZUZEV)."));
    TLayout l;
    // The header as written has a trailing TAB, so it splits into five fields; four are the least
    // that hold all three numbers.
    if (head.size() < 4 || !WholeNumber(head[1], l.JR) || !WholeNumber(head[2], l.T) || !WholeNumber(head[3], l.D))
        return fail(QStringLiteral("The header of the shift file is incomplete."));
    if (!l.Valid())
        return fail(QStringLiteral("The header of the shift file names %1 patches, %2 thickness pairs and %3 "
                                   "dot structure columns; allowed are 1..5, 0..5 and 0..1.")
                        .arg(l.JR)
                        .arg(l.T)
                        .arg(l.D));
    TShift s;
    s.Layout = l;
    int count = int(lines.size());
    // The last line of a file ends with its line end: no row follows it.
    while (count > 1 && lines[count - 1].isEmpty())
        --count;
    for (int r = 1; r < count; ++r) {
        const QStringList f = lines[r].split(QLatin1Char('\t'));
        QStringList row;
        // Short lines are padded with empty cells from value(); fields beyond ColCount() are the
        // mask.
        for (int c = 0; c < l.ColCount(); ++c)
            row << f.value(c);
        int mask = 0;
        if (f.size() > l.ColCount()) {
            // The surplus fields are joined back with TABs, so a file holding more cells than its
            // header's layout yields a rest like "x\t3". That rest is no whole number, and the
            // file is refused rather than losing cells. A blank rest gives mask 0.
            const QString rest = f.mid(l.ColCount()).join(QLatin1Char('\t'));
            if (!rest.trimmed().isEmpty() && !WholeNumber(rest, mask))
                return fail(QStringLiteral("Line %1 of the shift file ends in \"%2\", which is no tolerance mask.")
                                .arg(r + 1)
                                .arg(rest.left(40)));
        }
        s.Rows << row;
        s.Masks << mask;
    }
    // out is assigned only here, so every failure above leaves it untouched.
    out = s;
    return true;
}

QString NewShiftName(TDateTime now)
{
    int y, mo, d, h, mi, sec, ms;
    plat::DecodeDate(now, y, mo, d);
    plat::DecodeTime(now, h, mi, sec, ms);
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    // Seconds are dropped, so two shifts started within the same minute get the same name.
    return QStringLiteral("SHIFT %1-%2-%3_%4-%5")
        .arg(QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0')), two(mo), two(d), two(h), two(mi));
}

QString KeptRowsName(const QString &shiftFile, TDateTime now)
{
    int h, mi, sec, ms;
    plat::DecodeTime(now, h, mi, sec, ms);
    // completeBaseName drops only the last extension of the shift file's name.
    QString shift = shiftFile.isEmpty() ? QStringLiteral("SHIFT") : QFileInfo(shiftFile).completeBaseName();
    // mid(6) drops "SHIFT " from the new-shift name, leaving the date and time, and the seconds
    // are added after them.
    const QString stamp = QStringLiteral(" KEPT ") + NewShiftName(now).mid(6) +
                          QStringLiteral("-%1").arg(sec, 2, 10, QLatin1Char('0'));
    // Room for the stamp and for " (9999).txt", the longest ending a kept
    // file gets; the name is cut between characters, never inside one.
    const qsizetype room = MaxFileNameBytes - QFile::encodeName(stamp + QStringLiteral(" (9999).txt")).size();
    while (!shift.isEmpty() && QFile::encodeName(shift).size() > room) {
        shift.chop(1);
        // Chopping one QChar can leave the high half of a surrogate pair at the end; it is removed
        // too, so a character is never split.
        if (!shift.isEmpty() && shift.back().isHighSurrogate())
            shift.chop(1);
    }
    return shift + stamp;
}

QStringList KeptRowsNoteFiles(const QString &iniFile, const QStringList &keptFolders)
{
    const QFileInfo ini(iniFile);
    const QString name = ini.completeBaseName() + QStringLiteral("-KEPTROWS.txt");
    // The order sets the preference: beside the settings file, then the home folder, then each
    // kept folder. removeDuplicates keeps the first place a path appears.
    QStringList files{ini.absoluteDir().filePath(name), QDir::home().filePath(name)};
    for (const QString &folder : keptFolders)
        files << QDir(folder).absoluteFilePath(name);
    files.removeDuplicates();
    return files;
}

bool NoteKeptRows(const QString &iniFile, const QString &keptFile, QString *why)
{
    QString reason;
    // The kept file's own folder is passed as the last candidate. The first note file that takes
    // the line wins, and only the last failure's reason is returned.
    for (const QString &note : KeptRowsNoteFiles(iniFile, {QFileInfo(keptFile).absolutePath()}))
        if (plat::AppendTextLines(note, {keptFile}, plat::TextEncoding::Utf8Bom, &reason))
            return true;
    if (why)
        *why = reason;
    return false;
}

QStringList TakeKeptRowsNotes(const QString &iniFile, const QStringList &keptFolders)
{
    QStringList kept;
    for (const QString &note : KeptRowsNoteFiles(iniFile, keptFolders)) {
        QStringList lines;
        // Missing or unreadable note files are skipped and left in place; only a note file that
        // was read is removed.
        if (!QFileInfo::exists(note) || !plat::ReadTextLines(note, lines))
            continue;
        for (const QString &line : lines)
            if (!line.isEmpty() && !kept.contains(line))
                kept << line;
        QFile::remove(note);
    }
    return kept;
}

QStringList ProductionLogLines(const TProductionLog &p)
{
    auto el = [](const QString &tag, const QString &v) {
        // Each value goes through ptxml::Escape before it is wrapped in its tag.
        return QLatin1Char('<') + tag + QLatin1Char('>') + ptxml::Escape(v) + QStringLiteral("</") + tag + QLatin1Char('>');
    };
    const TLayout &l = p.Layout;
    QStringList x;
    x << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>")
      << QStringLiteral("<KAVR3PRO_PRODUCTIONLOG>") << el(QStringLiteral("SHIFT"), p.Shift)
      << el(QStringLiteral("OPERATOR"), p.Operator) << el(QStringLiteral("PLATEID"), p.Row.value(l.Last()))
      << el(QStringLiteral("TIMESTAMP"), p.Row.value(0));
    // The reference lines are inserted as given, without escaping.
    x += p.ReferenceBlock;
    // Column 3 (the ruling) is written as SCREEN, and dot i comes from column 3+i.
    x << QStringLiteral("<MEASUREMENT>") << el(QStringLiteral("SCREEN"), p.Row.value(3));
    for (int i = 1; i <= l.JR; ++i)
        x << el(QStringLiteral("DOT") + QString::number(i), p.Row.value(3 + i));
    if (l.D == 1)
        x << el(QStringLiteral("D3Structure"), p.Row.value(l.JR + 4));
    for (int i = 1; i <= l.T; ++i) {
        // Thickness i is read from B() + 2(i-1) and its relief from the next column, matching
        // TargetOf's even/odd rule.
        const int c = l.B() + 2 * (i - 1);
        x << el(QStringLiteral("TH") + QString::number(i), p.Row.value(c))
          << el(QStringLiteral("REL") + QString::number(i), p.Row.value(c + 1));
    }
    x << el(QStringLiteral("PASSFAIL"), p.Verdict) << QStringLiteral("</MEASUREMENT>")
      << QStringLiteral("</KAVR3PRO_PRODUCTIONLOG>");
    return x;
}

} // namespace jobstat
