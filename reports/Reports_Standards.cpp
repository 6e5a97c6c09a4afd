/*
 * Loads reference standards from a text file of TAB-ended fields into a fixed array of at most
 * MaxRepRefs records. LoadNStandards takes the file version from a recognised first line and
 * passes each named line to ReadRecord. ReadRecord pulls the fields in a fixed order through
 * TFieldReader, and the version decides which optional fields belong to that order.
 */
#include "Reports_Standards.h"

#include "Paths.h"
#include "TextFiles.h"

#include <QStringList>

namespace {

// The fields of one record line, read from the front.
class TFieldReader {
public:
    explicit TFieldReader(QString line) : line_(std::move(line)) {}

    // The text up to the next TAB (consumed with it); false when no TAB is left.
    bool Next(QString &field)
    {
        // Each call consumes one field from the front, so the order of calls in ReadRecord is the
        // file's column order.
        const qsizetype tab = line_.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            return false;
        field = line_.left(tab);
        line_.remove(0, tab + 1);
        return true;
    }
    int Int()
    {
        QString f;
        // A missing field and a field that is not a whole decimal number (such as "12a" or an
        // empty one) both read 0; blanks around the digits are allowed.
        if (!Next(f))
            return 0;
        bool ok = false;
        const int v = f.trimmed().toInt(&ok, 10);
        return ok ? v : 0;
    }
    // Up to the next TAB, or the whole rest when there is none.
    QString TextOrRest()
    {
        QString f;
        if (Next(f))
            return f;
        f = line_;
        line_.clear();
        return f;
    }
    QString Text()
    {
        QString f;
        return Next(f) ? f : QString();
    }

private:
    QString line_;
};

TRepRef ReadRecord(const QString &line, int version)
{
    TRepRef r;
    TFieldReader f(line);
    f.Next(r.Material);
    r.Units = f.Int();
    r.LStain = f.Int();
    r.LStainTol = f.Int();
    r.LDot = f.Int();
    r.LDottol = f.Int();
    r.LMin = f.Int();
    r.LMinTol = f.Int();
    r.Lscreen = f.Int();
    r.LScreenTol = f.Int();
    // Version 1 and 2 files carry the plate type name here. Without a TAB it takes the rest of the
    // line, which leaves every later field at 0.
    if (version >= 1)
        r.PTName = f.TextOrRest();
    r.PType = f.Int();
    r.Dot = f.Int();
    r.DotTol = f.Int();
    // Only version 2 adds the three extra dot-loss pairs; it shares the rest of its layout with
    // version 1.
    if (version == 2) {
        r.Dot2 = f.Int();
        r.DotTol2 = f.Int();
        r.Dot3 = f.Int();
        r.DotTol3 = f.Int();
    }
    r.Screen = f.Int();
    r.ScreenTol = f.Int();
    r.R100 = f.Int();
    r.R50 = f.Int();
    r.RTO = f.Int();
    r.Rdepth = f.Int();
    r.RTol = f.Int();
    r.MDotRef = f.Text();
    r.WattRef = f.Text();
    r.RPMRef = f.Text();
    return r;
}

} // namespace

void LoadNStandards(TRepRefList &list, const QString &s)
{
    list.count = 0;
    list.isv15new = 0;
    const QString path = plat::FindFileCaseless(s);
    if (!FileExists(path))
        return;
    const QStringList lines = plat::LoadStrings(path);
    qsizetype first = 0;
    if (!lines.isEmpty()) {
        // An unrecognised first line is not a version line and is read as a record.
        if (lines[0] == QLatin1String("v3.0.1.0"))
            list.isv15new = 2;
        else if (lines[0] == QLatin1String("v1.5.0.0"))
            list.isv15new = 1;
        if (list.isv15new)
            first = 1;
    }
    for (qsizetype i = first; i < lines.size() && list.count < MaxRepRefs; ++i) {
        const QString &line = lines[i];
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // A line with no TAB, or with its TAB at position 0 (an empty name), is skipped and not
        // counted.
        if (tab <= 0)
            continue;
        list.RefList[size_t(list.count)] = ReadRecord(line, list.isv15new);
        ++list.count;
    }
}
