// What the result panel, the alternatives list, the hole table and the result
// XML decide, without widgets: dot areas of a class or a dot, the panel's
// texts in their fixed formats, the alternative lines, the XML lines and
// their folder.
#pragma once
#include "Analyze_Model.h"
#include "Graphics.h"

#include <QString>
#include <QStringList>

// ---- dot areas ----------------------------------------------------------------------

// How the area of a class or dot is computed for the active page.
struct TAreaRule {
    bool Compensated = false; // the exposure-compensated formula (Transmission plates)
    int ShutterDelta = 0;     // current shutter index minus the reference index 10
    bool OverExposed = false; // the over-exposure box is ticked
    TRect Frame;              // the measuring frame (FM areas)
};

// The reference shutter index the compensation counts from.
constexpr int ReferenceShutter = 10;

// Transmission plate-type indexes 0..4 and the customised ones (8 and up)
// compensate a class's area for the exposure; other pages and films do not.
bool ClassAreaCompensated(int page, int plateType);
// A single dot is compensated on Transmission plate types 0..4 only.
bool DotAreaCompensated(int page, int plateType);

// The area result of a class at period d (pixels; 0 or less: FM, over the
// measuring frame), in percent, already 100 minus for a black class. narea
// returns the (corrected) mean dot area in pixels. False when the area cannot
// be computed (an FM area over an empty frame).
bool ClassAreaPercent(const TSortedDotList &c, double d, const TAreaRule &rule, double &percent, double &narea);
// Corrected area of one dot in pixels.
double DotAreaPixels(const TDot &dot, const TAreaRule &rule);

// ---- result panel ---------------------------------------------------------------------

// Status notice when the dot detection of a reading stopped at Row of a
// picture Height rows high (its dots or numbers used up): the reading covers
// the rows above it only. IsDetectionCutText tells the notice apart.
QString DetectionCutText(int Row, int Height);
bool IsDetectionCutText(const QString &Text);

struct TPanelInputs {
    int Units = 1;             // 0 L/cm + µm, 1 LPI + mil, 2 LPI + µm
    int LockScreenRuling = 0;  // 0 auto, 1 fixed, 2 and 3 FM
    double GScreenRuling = -1; // fixed period in pixels; a fixed ruling exists only above 0
    double PixelPerInch = 0;   // CurPixelPerInch
    bool OneDecimal = false;   // the settings' decimals choice "0.0"
};

bool HasFixedRuling(const TPanelInputs &in);
// The ruling of a period in the display unit (LPI, or L/cm for units 0).
long double RulingOf(const TPanelInputs &in, double period);

// The panel's texts for a class or a dot. Fields left empty keep their text.
struct TPanelTexts {
    QString DotArea, Ruling, DotSize, Flaeche, Perimeter, EdgeFactor, DotVoid, Slur;
    TResultBlock Block; // the values shown (all zero when cleared)
};

// The cleared panel (no class).
TPanelTexts ClearedPanel(const TPanelInputs &in);
// A class. False when the class is not shown at all (no period with the
// automatic type): then only the stain and line-width texts change.
bool ClassPanel(const TSortedDotList &c, const TPanelInputs &in, const TAreaRule &rule, TPanelTexts &out);
// A clicked dot, or none.
TPanelTexts DotPanel(const TDot *dot, const TPanelInputs &in, const TAreaRule &rule);

// One line of the alternatives list: "nn: aa.a% rrrL/cm" or "... rrrLPI".
QString AlternativeLine(int index, double area, long double ruling, int Units);

// The FM measuring frame of fmx x fmy mm as a size, width by height, in the
// length unit of Units: "1400 x 1000µm", or "55.1 x 39.4mil" for Units 1.
QString FMFrameText(double fmx, double fmy, int Units);

// ---- hole table ---------------------------------------------------------------------

struct THoleValues {
    double Diameter = 0; // µm
    double Area = 0;     // µm²
};
// The hole of A pixels at the image scale.
THoleValues HoleValuesOf(int pixels, double pixelPerInch);

// ---- result XML ---------------------------------------------------------------------

// &, < and > as entities; characters XML does not allow (control characters
// other than TAB, LF and CR, unpaired surrogates, U+FFFE and U+FFFF) dropped.
QString XmlValue(const QString &text);
// "<TAG>" + value + "</TAG>", the value escaped and optionally localised.
QString XmlElement(const QString &tag, const QString &value, bool localise);

// The Transmission or Reflection block from the panel's texts.
struct TXmlResultTexts {
    QString PlateType, DotArea, Ruling, DotSize, Flaeche, Perimeter, EdgeFactor, DotVoid, Slur;
};
QStringList XmlDotBlock(const QString &root, const TXmlResultTexts &t);
// The 4Color print analysis block (without mottle).
QStringList XmlPrintBlock(const TXmlResultTexts &t, const QString &colour);
// The undercut test lines of the Dot Shape page.
QStringList XmlUndercutBlock(double mean, const double values[4], int Units, double pixelPerInch3D);
// Micro-perforation: one HOLE group per table row (diameter, area as shown).
QStringList XmlHoleBlock(const QStringList &diameters, const QStringList &areas);

// The output folder of the result XML: the setting itself (a folder, '\' or
// '/' separated), relative settings taken from the program folder. Empty when
// nothing is to be written (no setting, or a bare separator).
QString XmlOutputFolder(const QString &setting, const QString &homeDir);
// Makes the output folder when it is missing (one level); raises
// EFCreateError naming it when that fails.
void MakeResultFolder(const QString &folder);
// Writes the lines as UTF-8 into folder/fileName (KAVR3PRO.xml unless
// named): the folder is made when missing (one level), the file is written
// to a temporary file and renamed, so an earlier file stays whole when
// writing fails. Errors raise EFCreateError with the reason.
void SaveResultXml(const QString &folder, const QStringList &lines,
                   const QString &fileName = QStringLiteral("KAVR3PRO.xml"));
