// The history files the report window's archive appends (one line per laser
// or plate report, every field followed by a TAB) read back for the
// Statistics and Data pages: the grid rows of each layout, the values the
// chart draws, the filters by material, job ID and date, and the cells of
// the Excel export. Nothing here touches a widget.
#pragma once
#include "Runtime.h"
#include "TextFiles.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QStringList>

#include <array>
#include <vector>

enum class THistoryLayout {
    NewLaser,  // NLASERCHECK\LC.txt: date and time as one stamp
    OldLaser,  // LASERCHECK\LC.txt: a time and a date field
    PlateFC3,  // N3PLATECHECK\FC3.txt: three patches, always the stamp
    PlateFC,   // NPLATECHECK\FC.txt: two patches with the stamp
    PlateFCOld // PLATECHECK\FC.txt: two patches with a time and a date field
};

inline bool IsPlateLayout(THistoryLayout l)
{
    return l == THistoryLayout::PlateFC3 || l == THistoryLayout::PlateFC || l == THistoryLayout::PlateFCOld;
}

// 15 (new laser), 11 (old laser) or 23 (plate) grid columns.
int HistoryColumnCount(THistoryLayout layout);

// The captions the column headings are made of (the report window's labels
// and the main window's DotSizeLabel and ScreenRulingLabel).
struct THistoryCaptions {
    QString StatMaterial, Stain, DotArea, DotSize, ScreenRuling, Device, Watt, RPM;
    QString DotAreaShadow, LcmShadow, DotStructureIndex, Solid, D50, TO, ReliefDepth, Structure;
};
QStringList HistoryHeadings(THistoryLayout layout, const THistoryCaptions &c);

// Which lines are kept.
struct THistoryFilter {
    bool MaterialOn = false; // the line's material must equal Material
    QString Material;
    QString JobID;           // plate lines: a file-name pattern ("12*", "12?4;AB*"); empty keeps all
    // Whole days: a line of any day from From's through To's is kept, its
    // time of day and theirs play no part; 0: no limit.
    TDateTime From = 0, To = 0;
};

// Chart series a row feeds: 0 the main patch, 1 the second patch, 2 the test
// patch, 3 the structure value, 4 the stain density.
constexpr int HistorySeriesCount = 5;

// One kept line.
struct THistoryRow {
    QStringList Cells;        // the grid row, HistoryColumnCount cells
    TDateTime X = 0;          // the measurement's date and time
    TDateTime Date = 0;       // its day (midnight)
    QString DateText;         // dd.mm.yyyy as written
    QString File;             // field 1: the report's PDF name as written
    QString Folder;           // the folder of the history file (where the PDF lies)
    // The unit each ruling of the line was written with (laser: both rulings;
    // plate: the dot-loss, vector-oriented and test patch); empty when none.
    std::array<QString, 3> Units;
    std::array<double, HistorySeriesCount> Value{};
    std::array<bool, HistorySeriesCount> Has{};
};

struct THistoryRead {
    std::vector<THistoryRow> Rows;
    int Undecodable = 0; // lines skipped because their date could not be read
    bool LeftOut = false; // ReadHistoryFiles: older lines were not read (the row bound)
};

// The headings of the ruling columns name the unit their values were written
// with (the rows' own unit fields), not the one the window shows now; a
// column whose rows carry several units names them all. Without rows the
// headings stay as they are.
void HistoryUnitHeadings(THistoryLayout layout, const std::vector<THistoryRow> &rows, QStringList &headings);

// Reads the lines of one history file in the given layout; lines whose date
// cannot be read are skipped and counted, empty lines are skipped silently.
// Folder is remembered by every row.
void ReadHistoryLines(const QStringList &lines, THistoryLayout layout, const THistoryFilter &filter,
                      const QString &folder, THistoryRead &out);

// The largest history file read. The archive appends one line of some 150
// bytes per laser or plate report: 100000 lines are ten years of 30 reports
// a day, and 32 MiB leaves over 300 bytes a line. A kept line costs the
// rows, the data grid and the chart some 2.5 KiB, so a junk file is refused
// instead of taking gigabytes.
inline constexpr plat::TTextBound HistoryFileBound{32 << 20, 100000};

// Reads a history file. A missing file adds nothing and is no error; a file
// that exists but cannot be read or passes HistoryFileBound returns false
// with the reason.
bool ReadHistoryFile(const QString &fileName, THistoryLayout layout, const THistoryFilter &filter, THistoryRead &out,
                     QString &error);

// The files a history is kept in, oldest first: the full files the archive
// kept beside it (MakeRoomInHistoryFile: its name, "-" and the stamp of the
// moment it was full), then the file itself when it is there.
QStringList HistoryFiles(const QString &fileName);

// Reads a history from all its files (HistoryFiles), each within
// HistoryFileBound, into out, the oldest line first. At most maxRows lines
// that pass the filter are kept: where there are more, the newest maxRows
// are, the older files are not read, and out.LeftOut is set. What cannot be
// read (a file, lines with an unreadable date) is added to problems, naming
// the file, and the other files are read.
void ReadHistoryFiles(const QString &fileName, THistoryLayout layout, const THistoryFilter &filter, qsizetype maxRows,
                      THistoryRead &out, QStringList &problems);

// The archive keeps every history file within HistoryFileBound, so that the
// history pages can always read it back: when the line about to be appended
// would pass the bound, the full file is first kept beside it under its name
// and the moment's stamp ("FC.txt" -> "FC-20340913_081502.txt"), and the line
// begins a new file. keptAs names the kept file (empty when the file had
// room). False with the reason when the full file cannot be moved aside: the
// line must then not be appended.
bool MakeRoomInHistoryFile(const QString &fileName, const QString &line, TDateTime now, QString &keptAs,
                           QString &error);

// The dot diameter of a round dot of the area (a text in percent) in a screen
// of the ruling (L/cm when the unit reads exactly "L/cm", else L/Inch), in µm
// with 2 decimals, right-aligned to 5 characters, followed by "µm". Empty
// without a ruling or an area (a placeholder is none).
QString HistoryDiameterText(const QString &area, const QString &ruling, const QString &unit);

// A date in the program's short date format (day, month, year in its order,
// parted by any non-digit) and a time h:n[:s]; false when it is no valid date.
bool ReadProgramDate(const QString &text, TDateTime &date);
bool ReadProgramTime(const QString &text, TDateTime &time);

// The Excel export: whether a column of the layout is written as text (else
// as the number of its text).
bool HistoryColumnIsText(THistoryLayout layout, int col);

// The name the save dialog proposes: "LC" or "FC", then the date and time in
// the program's formats with ".", "/", ":", "\" and "_" made "_".
QString HistoryExcelName(bool plate, TDateTime now);

// The PDF a chart point names: the point's field 1 in the folder of its
// history file; empty when the name is not a plain file name.
QString HistoryReportPath(const THistoryRow &row);

// The date-time pickers and the chart's axis work in QDateTime (local time).
QDateTime HistoryQDateTime(TDateTime dt);
// The same in a time zone read once (a chart's many points).
QDateTime HistoryQDateTime(TDateTime dt, const QTimeZone &zone);
TDateTime HistoryDateTime(const QDateTime &dt);
