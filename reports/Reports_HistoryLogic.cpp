/*
 * Reads tab-separated measurement history files into report rows and keeps a history file within
 * its bound by setting a full file aside under a stamped name. ReadHistoryFiles gets the set-aside
 * files and the live file from HistoryFiles, oldest first, and reads them newest first through
 * ReadHistoryFile and ReadHistoryLines. CutLine then places each line's fields at the cell indexes
 * of its layout, which must agree with HistoryColumnCount, HistoryHeadings and
 * HistoryColumnIsText. A line whose date cannot be read is counted in Undecodable rather than
 * kept. The rest converts dates and times between the program's TDateTime, its short date format
 * and QDateTime, and builds export names and report paths.
 */
#include "Reports_HistoryLogic.h"

#include "AtomicFile.h"
#include "DateFormats.h"
#include "Paths.h"
#include "ReportHistoryLines.h"
#include "Reports_Pages.h"
#include "SysUtils.h"
#include "TextFiles.h"
#include "mymath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>
#include <utility>
#include <cstdio>

namespace {

const QString Tab = QStringLiteral("\t");

// The line still to be cut into fields.
struct TFields {
    // Consumed from the front by Next and NextOrRest, so fields must be taken in the order the
    // layout writes them.
    QString rest;
    // The text up to the next TAB, which is consumed; without a TAB the
    // field reads empty and nothing is consumed.
    QString Next()
    {
        const qsizetype t = rest.indexOf(QLatin1Char('\t'));
        // A last field with no TAB after it is not returned here; for rest "a\tb", Next gives "a",
        // then "" with "b" left, so a layout's final field must be read with NextOrRest.
        if (t < 0)
            return QString();
        QString f = rest.left(t);
        rest.remove(0, t + 1);
        return f;
    }
    // The text up to the next TAB, or the rest of the line when none follows.
    QString NextOrRest()
    {
        const qsizetype t = rest.indexOf(QLatin1Char('\t'));
        QString f = t < 0 ? rest : rest.left(t);
        // With no TAB the whole rest is consumed, so a following NextOrRest reads empty; for rest
        // "J1\t42" two calls give "J1" and "42", for rest "J1" they give "J1" and "".
        rest.remove(0, t < 0 ? rest.size() : t + 1);
        return f;
    }
};

// Thrown by the date readers and caught in ReadHistoryLines, which counts the line as undecodable
// and drops it.
struct TUndecodable {};

// The stamp dd.mm.yyyy-hh:nn:ss: date-time, its day, the date and time texts.
void ReadStamp(const QString &stamp, THistoryRow &row, QString &timeText)
{
    // X keeps the full moment, while Date is the day alone, converted from the first ten
    // characters dd.mm.yyyy; any conversion failure becomes TUndecodable.
    try {
        row.X = StampTextToDateTime(stamp);
        row.DateText = stamp.left(10);
        row.Date = StampTextToDateTime(row.DateText);
    } catch (const EConvertError &) {
        throw TUndecodable{};
    }
    // Taken only after both conversions succeed; position 11 skips the '-' between the date and
    // the time.
    timeText = stamp.mid(11);
}

// The old layouts: a date text in the program's short format and a time text.
void ReadOldDate(const QString &dateText, const QString &timeText, THistoryRow &row)
{
    // The time is added to the date as a day fraction, so X is the moment and Date its day; either
    // text failing makes the line undecodable.
    TDateTime d = 0, t = 0;
    if (!ReadProgramDate(dateText, d) || !ReadProgramTime(timeText, t))
        throw TUndecodable{};
    row.DateText = dateText;
    row.Date = d;
    row.X = d + t;
}

// A series value of the row; a placeholder ("- - -.-%", "-.---") or an empty
// field is no value: the series gets no point for it.
void Keep(THistoryRow &row, int series, const QString &text)
{
    // Value is 0 where Has is false, so readers must test Has before using Value.
    row.Has[series] = HasValueText(text);
    row.Value[series] = row.Has[series] ? ParseValueText(text) : 0;
}

// Material must match exactly and only when MaterialOn is set; the job-ID wildcard applies only to
// plate layouts and only when the filter has one; a From or To of 0 leaves that end open.
bool Keeps(const THistoryFilter &f, THistoryLayout layout, const QString &material, const QString &jobID,
           TDateTime v)
{
    if (f.MaterialOn && material != f.Material)
        return false;
    if (IsPlateLayout(layout) && !f.JobID.isEmpty() && !MatchesWildcard(jobID, f.JobID))
        return false;
    // The range names days: every line of From's day through To's day is
    // kept, whatever the time of day it was written at or the pickers hold.
    const double day = std::floor(v);
    // With From 100.75 and a line at 100.2, both floor to day 100, so the line is kept although it
    // was written earlier in that day.
    return (f.From == 0 || std::floor(f.From) <= day) && (f.To == 0 || day <= std::floor(f.To));
}

// The diameters of one read: a history repeats its areas and rulings, and
// each text is worked out once.
class TDiameters {
public:
    // The key joins the three texts with TAB, which no field can hold after the split, so two
    // different triples never share a key; the cache lives only as long as one ReadHistoryLines
    // call.
    QString Text(const QString &area, const QString &ruling, const QString &unit)
    {
        const QString key = area + QLatin1Char('\t') + ruling + QLatin1Char('\t') + unit;
        auto it = known_.constFind(key);
        if (it == known_.cend())
            it = known_.insert(key, HistoryDiameterText(area, ruling, unit));
        return *it;
    }

private:
    QHash<QString, QString> known_;
};

// Cuts one non-empty line into a row; false when a filter drops it.
bool CutLine(const QString &line, THistoryLayout layout, const THistoryFilter &filter, TDiameters &diameters,
             THistoryRow &row)
{
    // The first field is the report file name in every layout; Cells is sized to the layout's
    // column count, so columns a layout never fills stay empty.
    TFields in{line};
    QStringList &c = row.Cells;
    c = QStringList(HistoryColumnCount(layout));
    row.File = in.Next();
    QString timeText;
    QString material, jobID;
    TDateTime v = 0;
    switch (layout) {
    // The stamp is the last field and is read with NextOrRest; columns 3 and 6 are not read but
    // computed from area, ruling and unit, and series 0, 1 and 4 come from the dot area,
    // minimum-dot area and stain.
    case THistoryLayout::NewLaser: {
        c[14] = row.File;
        c[1] = in.Next(); // stain
        c[2] = in.Next(); // dot area
        c[4] = in.Next(); // ruling
        c[5] = in.Next(); // minimum-dot area
        c[7] = in.Next(); // minimum-dot ruling
        c[8] = in.Next(); // unit
        row.Units[0] = c[8];
        c[9] = in.Next(); // image setter
        c[0] = material = in.Next();
        c[10] = in.Next();
        c[11] = in.Next();
        ReadStamp(in.NextOrRest(), row, timeText);
        c[12] = row.DateText;
        c[13] = timeText;
        c[3] = diameters.Text(c[2], c[4], c[8]);
        c[6] = diameters.Text(c[5], c[7], c[8]);
        Keep(row, 0, c[2]);
        Keep(row, 1, c[5]);
        Keep(row, 4, c[1]);
        v = row.X;
        break;
    }
    // The date may follow the time after a TAB or be joined to it without one; in the joined form
    // the first eight characters are taken as hh:nn:ss and the rest as the date.
    case THistoryLayout::OldLaser: {
        c[10] = row.File;
        c[1] = in.Next();
        c[2] = in.Next();
        c[3] = in.Next();
        c[4] = in.Next();
        row.Units[0] = c[4];
        c[5] = in.Next();
        c[0] = material = in.Next();
        c[6] = in.Next();
        c[7] = in.Next();
        timeText = in.Next();
        QString dateText;
        if (in.rest.contains(QLatin1Char('\t'))) {
            dateText = in.Next();
        } else {
            // Replaces the time read above, which without a TAB was empty because Next found no
            // separator.
            timeText = in.rest.left(8);
            dateText = in.rest.mid(8);
        }
        ReadOldDate(dateText.trimmed(), timeText.trimmed(), row);
        c[8] = row.DateText;
        c[9] = timeText;
        Keep(row, 0, c[2]);
        Keep(row, 4, c[1]);
        v = row.Date;
        break;
    }
    // Three patches, each followed by its own ruling unit; their diameter columns 2, 5 and 8 are
    // read from the line, not computed, and column 16, after the job ID, feeds series 3. Column 22
    // holds the patch count shown under the NPatch heading.
    case THistoryLayout::PlateFC3: {
        c[21] = row.File;
        c[1] = in.Next();
        c[3] = in.Next();
        row.Units[0] = in.Next();
        c[2] = in.Next();
        c[4] = in.Next();
        c[6] = in.Next();
        row.Units[1] = in.Next();
        c[5] = in.Next();
        c[7] = in.Next();
        c[9] = in.Next();
        c[10] = row.Units[2] = in.Next();
        c[8] = in.Next();
        for (int col = 11; col <= 15; ++col)
            c[col] = in.Next();
        c[17] = in.Next();
        c[0] = material = in.Next();
        ReadStamp(in.Next(), row, timeText);
        c[18] = row.DateText;
        c[19] = timeText;
        c[20] = jobID = in.NextOrRest();
        c[16] = in.NextOrRest();
        c[22] = QStringLiteral("3");
        Keep(row, 0, c[1]);
        Keep(row, 1, c[4]);
        Keep(row, 2, c[7]);
        Keep(row, 3, c[16]);
        v = row.Date;
        break;
    }
    // Two patches, so columns 7 to 9 stay empty and column 10 shows the second patch's unit;
    // PlateFCOld keeps the time and date as separate texts instead of one stamp.
    case THistoryLayout::PlateFC:
    case THistoryLayout::PlateFCOld: {
        c[21] = row.File;
        c[1] = in.Next();
        c[3] = in.Next();
        row.Units[0] = in.Next();
        c[4] = in.Next();
        c[6] = in.Next();
        c[10] = row.Units[1] = in.Next();
        for (int col = 11; col <= 15; ++col)
            c[col] = in.Next();
        c[17] = in.Next();
        c[0] = material = in.Next();
        if (layout == THistoryLayout::PlateFC) {
            ReadStamp(in.Next(), row, timeText);
        } else {
            timeText = in.Next();
            ReadOldDate(in.NextOrRest().trimmed(), timeText.trimmed(), row);
        }
        c[18] = row.DateText;
        c[19] = timeText;
        c[20] = jobID = in.NextOrRest();
        // Each patch's diameter from its own ruling unit.
        c[2] = diameters.Text(c[1], c[3], row.Units[0]);
        c[5] = diameters.Text(c[4], c[6], row.Units[1]);
        c[22] = QStringLiteral("2");
        Keep(row, 0, c[1]);
        Keep(row, 1, c[4]);
        v = row.Date;
        break;
    }
    }
    // The filter runs only after the date is read, so a line with an unreadable date is counted as
    // undecodable even when the filter would have dropped it.
    return Keeps(filter, layout, material, jobID, v);
}

} // namespace

// These counts must equal the number of headings HistoryHeadings returns and exceed every cell
// index CutLine writes for the layout.
int HistoryColumnCount(THistoryLayout layout)
{
    switch (layout) {
    case THistoryLayout::NewLaser:
        return 15;
    case THistoryLayout::OldLaser:
        return 11;
    default:
        return 23;
    }
}

// Entries follow the cell indexes CutLine writes; the plate suffixes -V and -T mark the second and
// third patch.
QStringList HistoryHeadings(THistoryLayout layout, const THistoryCaptions &k)
{
    const QString inchCm = QStringLiteral("Inch-cm"), date = QStringLiteral("Date"), time = QStringLiteral("Time"),
                  file = QStringLiteral("File");
    switch (layout) {
    case THistoryLayout::NewLaser:
        return {k.StatMaterial, k.Stain,  k.DotArea, k.DotSize, k.ScreenRuling, k.DotArea, k.DotSize, k.ScreenRuling,
                inchCm,         k.Device, k.Watt,    k.RPM,     date,           time,      file};
    case THistoryLayout::OldLaser:
        return {k.StatMaterial, k.Stain, k.DotArea, k.ScreenRuling, inchCm, k.Device, k.Watt, k.RPM, date, time, file};
    default:
        return {k.StatMaterial,
                k.DotAreaShadow,
                k.DotSize,
                k.LcmShadow,
                k.DotAreaShadow + QStringLiteral("-V"),
                k.DotSize,
                k.LcmShadow + QStringLiteral("-V"),
                k.DotAreaShadow + QStringLiteral("-T"),
                k.DotSize,
                k.LcmShadow + QStringLiteral("-T"),
                inchCm,
                k.DotStructureIndex,
                k.Solid,
                k.D50,
                k.TO,
                k.ReliefDepth,
                k.Structure,
                k.Device,
                date,
                time,
                QStringLiteral("JOB-ID"),
                file,
                QStringLiteral("NPatch")};
    }
}

// Each ruling heading is replaced by the distinct non-empty units of all rows, in the order first
// met and joined by " / "; with units A and B for the second plate patch, column 6 reads "A /
// B-V". A column whose unit no row has keeps its heading.
void HistoryUnitHeadings(THistoryLayout layout, const std::vector<THistoryRow> &rows, QStringList &headings)
{
    struct TRulingColumn {
        int col, unit;
        const char *suffix;
    };
    static const TRulingColumn newLaser[] = {{4, 0, ""}, {7, 0, ""}};
    static const TRulingColumn oldLaser[] = {{3, 0, ""}};
    static const TRulingColumn plate[] = {{3, 0, ""}, {6, 1, "-V"}, {9, 2, "-T"}};
    const TRulingColumn *begin = plate, *end = std::end(plate);
    if (layout == THistoryLayout::NewLaser)
        begin = newLaser, end = std::end(newLaser);
    else if (layout == THistoryLayout::OldLaser)
        begin = oldLaser, end = std::end(oldLaser);
    for (const TRulingColumn *k = begin; k != end; ++k) {
        QStringList units;
        for (const THistoryRow &r : rows) {
            const QString u = r.Units[k->unit].trimmed();
            if (!u.isEmpty() && !units.contains(u))
                units << u;
        }
        if (!units.isEmpty() && k->col < headings.size())
            headings[k->col] = units.join(QStringLiteral(" / ")) + QString::fromLatin1(k->suffix);
    }
}

// Empty lines are skipped without being counted; rows are appended to out, so rows and undecodable
// counts from earlier calls are kept.
void ReadHistoryLines(const QStringList &lines, THistoryLayout layout, const THistoryFilter &filter,
                      const QString &folder, THistoryRead &out)
{
    TDiameters diameters;
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        THistoryRow row;
        row.Folder = folder;
        try {
            if (!CutLine(line, layout, filter, diameters, row))
                continue;
        } catch (const TUndecodable &) {
            ++out.Undecodable;
            continue;
        }
        out.Rows.push_back(std::move(row));
    }
}

// A missing file is no error: true is returned and nothing is added. The file's folder is stored
// in each row for HistoryReportPath.
bool ReadHistoryFile(const QString &fileName, THistoryLayout layout, const THistoryFilter &filter, THistoryRead &out,
                     QString &error)
{
    const QString path = plat::FindFileCaseless(fileName);
    if (!QFileInfo(path).isFile())
        return true;
    QStringList lines;
    if (!plat::ReadTextLines(path, lines, HistoryFileBound, nullptr, &error))
        return false;
    ReadHistoryLines(lines, layout, filter, ExtractFileDir(path), out);
    return true;
}

// Returns the set-aside files in stamp order followed by the live file, only when it exists, so
// the newest lines are always in the last entry.
QStringList HistoryFiles(const QString &fileName)
{
    const QString path = plat::FindFileCaseless(fileName);
    const QFileInfo info(path);
    // The names MakeRoomInHistoryFile keeps a full file under; the stamps sort as their moments do.
    const QRegularExpression kept(QLatin1Char('^') + QRegularExpression::escape(info.completeBaseName()) +
                                      QStringLiteral("-\\d{8}_\\d{6}") +
                                      (info.suffix().isEmpty()
                                           ? QString()
                                           : QStringLiteral("\\.") + QRegularExpression::escape(info.suffix())) +
                                      QLatin1Char('$'),
                                  QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const QString &name : QDir(info.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (kept.match(name).hasMatch())
            names << name;
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QStringList files;
    for (const QString &name : names)
        files << plat::JoinPath(info.path(), name);
    if (info.isFile())
        files << path;
    return files;
}

// Each file is read whole and then trimmed from its oldest end; with maxRows 1000, a newest file
// of 700 rows and one before it of 500, the older file keeps only its last 300 and LeftOut is set.
// A read error is recorded in problems and the walk continues.
void ReadHistoryFiles(const QString &fileName, THistoryLayout layout, const THistoryFilter &filter, qsizetype maxRows,
                      THistoryRead &out, QStringList &problems)
{
    // The newest file first, so that the bound leaves out the oldest lines.
    const QStringList files = HistoryFiles(fileName);
    std::vector<std::vector<THistoryRow>> parts;
    qsizetype kept = 0;
    for (qsizetype i = files.size() - 1; i >= 0; --i) {
        if (kept >= maxRows) {
            out.LeftOut = true;
            break;
        }
        const QString shown = QDir::toNativeSeparators(files[i]);
        THistoryRead read;
        QString error;
        if (!ReadHistoryFile(files[i], layout, filter, read, error))
            problems << QStringLiteral("%1: %2").arg(shown, error);
        if (read.Undecodable > 0)
            problems << QStringLiteral("%1: %2 line(s) with an unreadable date were skipped.")
                            .arg(shown)
                            .arg(read.Undecodable);
        out.Undecodable += read.Undecodable;
        std::vector<THistoryRow> &rows = read.Rows;
        if (static_cast<qsizetype>(rows.size()) > maxRows - kept) {
            rows.erase(rows.begin(), rows.end() - (maxRows - kept));
            out.LeftOut = true;
        }
        kept += static_cast<qsizetype>(rows.size());
        parts.push_back(std::move(rows));
    }
    out.Rows.reserve(out.Rows.size() + kept);
    // The parts were gathered newest first, so walking them backwards restores the oldest-first
    // order of the lines.
    for (auto part = parts.rbegin(); part != parts.rend(); ++part)
        std::move(part->begin(), part->end(), std::back_inserter(out.Rows));
}

namespace {

// The lines of a file as the readers split them: CR LF, LF and CR each end a
// line, and a last line without its break counts too. -1 when it cannot be read.
qint64 CountFileLines(const QString &fileName)
{
    // Reads in blocks of 1 MiB; afterCr carries across blocks, so a CR LF split between two blocks
    // is still counted once.
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    qint64 lines = 0;
    char last = '\n';
    bool afterCr = false;
    for (;;) {
        const QByteArray block = f.read(qint64(1) << 20);
        if (block.isEmpty())
            break;
        for (const char c : block) {
            // For "a\r\nb" the CR counts one, the LF after it none, and the unbroken "b" adds one
            // at the end, giving 2; an empty file gives 0.
            if (c == '\n' ? !afterCr : c == '\r')
                ++lines;
            afterCr = c == '\r';
        }
        last = block.back();
    }
    if (f.error() != QFileDevice::NoError)
        return -1;
    return lines + (last == '\n' || last == '\r' ? 0 : 1);
}

} // namespace

// Checks whether appending line would take the file past the byte or line bound and, if so,
// renames it to a stamped name so the line begins a new file. keptAs stays empty unless the file
// was renamed.
bool MakeRoomInHistoryFile(const QString &fileName, const QString &line, TDateTime now, QString &keptAs,
                           QString &error)
{
    keptAs.clear();
    const QString path = plat::FindFileCaseless(fileName);
    const QFileInfo info(path);
    if (!info.isFile())
        return true; // the line begins the file
    const qint64 size = info.size();
    // The added size is that of the line in the ANSI encoding, which is how it will be written.
    const qint64 added = plat::ToAnsi(line).size() + 2; // and its CR LF
    bool full = size + added > HistoryFileBound.MaxBytes;
    // A file of fewer bytes than the bound has lines can be no fuller than that.
    if (!full && size + 1 > HistoryFileBound.MaxLines) {
        const qint64 lines = CountFileLines(path);
        if (lines < 0) {
            error = QStringLiteral("The file cannot be read.");
            return false;
        }
        full = lines + 1 > HistoryFileBound.MaxLines;
    }
    if (!full)
        return true;
    const QString kept = plat::JoinPath(ExtractFileDir(path), info.completeBaseName() + QLatin1Char('-') +
                                                                 history::ArchiveStamp(now) +
                                                                 (info.suffix().isEmpty() ? QString()
                                                                                          : QLatin1Char('.') + info.suffix()));
    // QFileInfo::exists follows links and reads false for a link whose target is missing, so the
    // link is tested too, to leave such a name alone.
    if (QFileInfo::exists(kept) || QFileInfo(kept).isSymLink()) {
        error = QStringLiteral("The file is full, and \"%1\" to keep it under exists.").arg(kept);
        return false;
    }
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) != 0) {
        error = QStringLiteral("The file is full and cannot be kept as \"%1\": %2").arg(kept, plat::SystemReason(errno));
        return false;
    }
    keptAs = kept;
    return true;
}

// A ruling in any unit other than "L/cm" is taken per inch and divided by 2.54, so 150 becomes
// about 59.06 L/cm. The text is empty when the ruling is not positive or unreadable, or the area
// has no value.
QString HistoryDiameterText(const QString &area, const QString &ruling, const QString &unit)
{
    double lcm = ParseValueText(ruling);
    if (unit != QLatin1String("L/cm"))
        lcm /= 2.54;
    if (!(lcm > 0) || !HasValueText(area))
        return QString();
    const double um = 1000.0 * DotDiameterFromCoverage(ParseValueText(area) / 100.0, lcm);
    return plat::FormatFixed(um, 5, 2) + QStringLiteral("\u00B5m");
}

// The order of day, month and year comes from the first d, m and y letters of the short date
// format, so "yyyy-mm-dd" gives "ymd"; a format lacking one of them falls back to "dmy".
// Separators may be '.', '/' or '-', and a year below 100 is taken as 2000 onwards, so 7 becomes
// 2007.
bool ReadProgramDate(const QString &text, TDateTime &date)
{
    // The order of day, month and year as the short date format has them.
    const QString fmt = plat::FormatSettings().ShortDateFormat.toLower();
    QString order;
    for (QChar ch : fmt)
        if ((ch == QLatin1Char('d') || ch == QLatin1Char('m') || ch == QLatin1Char('y')) && !order.contains(ch))
            order += ch;
    if (order.size() != 3)
        order = QStringLiteral("dmy");
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,4})[./\\-](\\d{1,4})[./\\-](\\d{1,4})\\s*$"));
    const QRegularExpressionMatch match = re.match(text);
    if (!match.hasMatch())
        return false;
    const int parts[3] = {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()};
    int d = 0, m = 0, y = 0;
    for (int i = 0; i < 3; ++i)
        (order[i] == QLatin1Char('d') ? d : order[i] == QLatin1Char('m') ? m : y) = parts[i];
    if (y < 100)
        y += 2000;
    try {
        date = plat::EncodeDate(y, m, d);
    } catch (const EConvertError &) {
        return false;
    }
    return true;
}

// Accepts hh:nn or hh:nn:ss with at most two digits per part after trimming; missing seconds read
// as 0, and out-of-range parts are rejected through EncodeTime failing.
bool ReadProgramTime(const QString &text, TDateTime &time)
{
    const QStringList p = text.split(QLatin1Char(':'));
    if (p.size() < 2 || p.size() > 3)
        return false;
    int v[3] = {0, 0, 0};
    for (qsizetype i = 0; i < p.size(); ++i) {
        bool ok = false;
        v[i] = p[i].trimmed().toInt(&ok);
        if (!ok || p[i].trimmed().size() > 2)
            return false;
    }
    try {
        time = plat::EncodeTime(v[0], v[1], v[2], 0);
    } catch (const EConvertError &) {
        return false;
    }
    return true;
}

// Matches the cell indexes CutLine writes; plate column 16 counts as a number because it is parsed
// as series 3.
bool HistoryColumnIsText(THistoryLayout layout, int col)
{
    switch (layout) {
    case THistoryLayout::NewLaser: // material; unit, image setter, power, speed, date, time, file
        return col == 0 || (col >= 8 && col <= 14);
    case THistoryLayout::OldLaser: // material; unit, image setter, power, speed, date, time, file
        return col == 0 || (col >= 4 && col <= 10);
    default: // material; unit; image setter, date, time, job ID, file
        return col == 0 || col == 10 || (col >= 17 && col <= 21);
    }
}

// Every '.', '/', ':' and '\\' in the program's date and time texts becomes '_', while the space
// between them stays; the prefix is FC for plate histories and LC otherwise.
QString HistoryExcelName(bool plate, TDateTime now)
{
    QString s = plat::DateToStr(now) + QLatin1Char(' ') + plat::TimeToStr(now);
    for (QChar bad : {QLatin1Char('.'), QLatin1Char('/'), QLatin1Char(':'), QLatin1Char('\\'), QLatin1Char('_')})
        s.replace(bad, QLatin1Char('_'));
    return (plate ? QStringLiteral("FC") : QStringLiteral("LC")) + s;
}

// Only a bare file name is joined to the folder its history was read from; a name with path parts,
// or a row with no folder, gives an empty path.
QString HistoryReportPath(const THistoryRow &row)
{
    if (!plat::IsPlainName(row.File) || row.Folder.isEmpty())
        return QString();
    return plat::FindFileCaseless(plat::JoinPath(row.Folder, row.File));
}

namespace {
// Splits a TDateTime into calendar fields down to milliseconds for building a QDateTime.
std::pair<QDate, QTime> DecodeHistoryDateTime(TDateTime dt)
{
    int y = 0, m = 0, d = 0, h = 0, n = 0, sec = 0, ms = 0;
    plat::DecodeDate(dt, y, m, d);
    plat::DecodeTime(dt, h, n, sec, ms);
    return {QDate(y, m, d), QTime(h, n, sec, ms)};
}
} // namespace

// A QDateTime built from a date and time alone is in local time.
QDateTime HistoryQDateTime(TDateTime dt)
{
    const auto [date, time] = DecodeHistoryDateTime(dt);
    return QDateTime(date, time);
}

QDateTime HistoryQDateTime(TDateTime dt, const QTimeZone &zone)
{
    const auto [date, time] = DecodeHistoryDateTime(dt);
    return QDateTime(date, time, zone);
}

// Takes the wall-clock fields of dt as they stand in its own zone; the zone itself is not kept.
TDateTime HistoryDateTime(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    return plat::EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}
