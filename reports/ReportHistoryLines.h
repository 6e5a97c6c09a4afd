// The history files of the archived check reports: one line per archived PDF,
// appended to LC.txt (laser check), FC.txt (plate check with one or two
// patches) or FC3.txt (three patches). A line is ANSI text whose fields are
// each followed by one TAB, the last one too; the writer adds CR LF. The
// values are the report window's texts as shown, units and placeholders
// included. The archive writes these lines and the history pages read them:
// the field numbers below are the one layout both sides use.
#pragma once
#include "Runtime.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace history {

// Folders under the program folder and the history file names.
inline const QString ReportsDir = QStringLiteral("Reports");
inline const QString LaserDir = QStringLiteral("NLASERCHECK");
inline const QString PlateDir = QStringLiteral("NPLATECHECK");
inline const QString Plate3Dir = QStringLiteral("N3PLATECHECK");
inline const QString ImageDir = QStringLiteral("IMG");
inline const QString LaserFile = QStringLiteral("LC.txt");
inline const QString PlateFile = QStringLiteral("FC.txt");
inline const QString Plate3File = QStringLiteral("FC3.txt");
// Folders of older versions: read, never written.
inline const QString OldLaserDir = QStringLiteral("LASERCHECK");
inline const QString OldPlateDir = QStringLiteral("PLATECHECK");

// Field numbers (0-based) of an LC.txt line; 14 fields.
namespace lc {
enum {
    File, Stain, DotArea, Ruling, MinDotArea, MinDotRuling, RulingUnit, ImageSetter, Material, Power, Speed,
    DateTime, WSIArea, WSIRuling, Count
};
}
// Field numbers of an FC.txt line; 16 fields, 17 with the structure value.
namespace fc {
enum {
    File, DLArea, DLRuling, DLUnit, VArea, VRuling, VUnit, StructureIndex, Solid, D50, TO, Depth, ImageSetter,
    Material, DateTime, JobID, Structure, Count
};
}
// Field numbers of an FC3.txt line; 22 fields, 23 with the structure value.
namespace fc3 {
enum {
    File, DLArea, DLRuling, DLUnit, DLDiameter, VArea, VRuling, VUnit, VDiameter, TArea, TRuling, TUnit, TDiameter,
    StructureIndex, Solid, D50, TO, Depth, ImageSetter, Material, DateTime, JobID, Structure, Count
};
}

// The laser check's values.
struct TLaserHistory {
    QString File, Stain, DotArea, Ruling, MinDotArea, MinDotRuling, RulingUnit, ImageSetter, Material, Power, Speed,
        DateTime, WSIArea, WSIRuling;
};
// The plate check's values (the test patch and the diameters only in FC3.txt).
struct TPlateHistory {
    QString File, DLArea, DLRuling, DLDiameter, VArea, VRuling, VDiameter, TArea, TRuling, TDiameter, RulingUnit,
        StructureIndex, Solid, D50, TO, Depth, ImageSetter, Material, DateTime, JobID;
    // The units of the vector-oriented and test patch rulings (empty: RulingUnit).
    QString VRulingUnit, TRulingUnit;
    bool HasStructure = false; // the structure label is visible: one more field
    QString Structure;
};

// A value as a field: TAB, CR and LF would split the line, so they become blanks.
QString HistoryField(const QString &value);
// Fields, each followed by TAB (no line break).
QString HistoryLine(const QStringList &fields);
QString LaserHistoryLine(const TLaserHistory &h);
QString PlateHistoryLine(const TPlateHistory &h);  // FC.txt
QString Plate3HistoryLine(const TPlateHistory &h); // FC3.txt
// The fields of a line as written (the TAB after the last field ends it).
QStringList HistoryFields(const QString &line);

// The stamp of an archive: yyyymmdd_hhnnss.
QString ArchiveStamp(TDateTime dt);
// The first moment from start on, second by second within a day, that taken
// does not refuse (the last one tried when every second is taken): a second
// report within one second moves on instead of replacing the first.
TDateTime FreeStampMoment(TDateTime start, const std::function<bool(TDateTime)> &taken);
// The report file names of a stamp: "LC" / "FC" / "FC3" + stamp + ".pdf".
QString LaserPdfName(const QString &stamp);
QString PlatePdfName(const QString &stamp);
QString Plate3PdfName(const QString &stamp);

} // namespace history
