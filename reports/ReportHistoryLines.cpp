/*
 * Builds and splits the tab-separated lines of the check history files, and names the archived
 * reports. Each record struct becomes an ordered field list that HistoryLine joins after
 * HistoryField blanks out TAB, CR and LF; HistoryFields undoes the join for readers. ArchiveStamp
 * and FreeStampMoment produce the stamp that the PDF name functions wrap.
 */
#include "ReportHistoryLines.h"

#include "DateFormats.h"

namespace history {

QString HistoryField(const QString &value)
{
    QString s = value;
    // Each character is replaced in place, so the field keeps its length: "a\tb" becomes "a b".
    for (QChar &c : s)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return s;
}

QString HistoryLine(const QStringList &fields)
{
    QString line;
    for (const QString &f : fields)
        line += HistoryField(f) + QLatin1Char('\t');
    return line;
}

QString LaserHistoryLine(const TLaserHistory &h)
{
    return HistoryLine({h.File, h.Stain, h.DotArea, h.Ruling, h.MinDotArea, h.MinDotRuling, h.RulingUnit,
                        h.ImageSetter, h.Material, h.Power, h.Speed, h.DateTime, h.WSIArea, h.WSIRuling});
}

namespace {
// A patch's ruling unit; the dot-loss patch's when it has none of its own.
QString UnitOr(const QString &unit, const QString &fallback)
{
    return unit.isEmpty() ? fallback : unit;
}
} // namespace

QString PlateHistoryLine(const TPlateHistory &h)
{
    const QString vUnit = UnitOr(h.VRulingUnit, h.RulingUnit);
    // The order follows the fc enum; vUnit fills the VUnit slot, so an empty VRulingUnit repeats
    // the dot-loss unit.
    QStringList f{h.File,      h.DLArea, h.DLRuling, h.RulingUnit, h.VArea,        h.VRuling,
                  vUnit,       h.StructureIndex, h.Solid, h.D50, h.TO,           h.Depth,
                  h.ImageSetter, h.Material, h.DateTime, h.JobID};
    // Only a visible structure adds the seventeenth field; without it the line ends after JobID.
    if (h.HasStructure)
        f << h.Structure;
    return HistoryLine(f);
}

QString Plate3HistoryLine(const TPlateHistory &h)
{
    const QString vUnit = UnitOr(h.VRulingUnit, h.RulingUnit), tUnit = UnitOr(h.TRulingUnit, h.RulingUnit);
    QStringList f{h.File,         h.DLArea,   h.DLRuling, h.RulingUnit,   h.DLDiameter, h.VArea,
                  h.VRuling,      vUnit,      h.VDiameter, h.TArea,       h.TRuling,    tUnit,
                  h.TDiameter,    h.StructureIndex, h.Solid, h.D50,       h.TO,         h.Depth,
                  h.ImageSetter,  h.Material, h.DateTime, h.JobID};
    if (h.HasStructure)
        f << h.Structure;
    return HistoryLine(f);
}

QStringList HistoryFields(const QString &line)
{
    QStringList f = line.split(QLatin1Char('\t'));
    // The closing TAB leaves an empty last piece: "a\tb\t" splits to a, b and "", which is
    // dropped. An empty line yields an empty list.
    if (!f.isEmpty() && f.last().isEmpty())
        f.removeLast();
    return f;
}

QString ArchiveStamp(TDateTime dt)
{
    return plat::FormatDateTime(QStringLiteral("yyyymmdd_hhnnss"), dt);
}

TDateTime FreeStampMoment(TDateTime start, const std::function<bool(TDateTime)> &taken)
{
    TDateTime t = start;
    // One second is 1/86400 of a day. Adding k to start each time, rather than stepping t, keeps
    // every try on an exact second offset.
    for (int k = 1; k < 86400 && taken(t); ++k)
        t = start + k / 86400.0;
    return t;
}

QString LaserPdfName(const QString &stamp)
{
    return QStringLiteral("LC") + stamp + QStringLiteral(".pdf");
}

QString PlatePdfName(const QString &stamp)
{
    return QStringLiteral("FC") + stamp + QStringLiteral(".pdf");
}

QString Plate3PdfName(const QString &stamp)
{
    return QStringLiteral("FC3") + stamp + QStringLiteral(".pdf");
}

} // namespace history
