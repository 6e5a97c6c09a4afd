// What the Dot Shape page decides without its widgets: lengths of the side
// view in mil or µm, the structure index and its verdict against a 3-D
// reference, the ruler angle, the undercut calibration angle, the manual dot
// area from frozen diameters, the flank evaluation and its intersection area,
// the 3-D reference file's value pixels and names (the automatic undercut
// measurement of a band of the side view is in UnderCut.h).
#pragma once
#include "Graphics.h"
#include "UnderCut.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace dotshape {

// A vertical distance of the side view divided by HeightScale is a height;
// angles take the y axis times AngleScale (its inverse).
constexpr double HeightScale = 0.969244397826356;
constexpr double AngleScale = 1.031731524311739;
// Vertical half-axis of a dot's ellipse per horizontal half-axis.
constexpr double EllipseRatio = 0.605651118711501;
constexpr double MicronsPerMil = 25.4;

// Pixels of the 3-D image as mil (Mil) or µm.
double PxToLength(double px, double pixelPerInch3D, bool Mil);
QString UnitText(bool Mil);
// Fixed 3:1 of the length plus its unit.
QString LengthText(double px, double pixelPerInch3D, bool Mil);

// ---- structure index ----
enum class TIndexIcon { None, OK, Warning, Fail };
struct TStructureIndex {
    double S = 0;   // the index before rounding
    QString Text;   // at least three characters
    TIndexIcon Icon = TIndexIcon::None;
};
// The radii at DS10, DS30 and DS60 do not shrink with depth, as a dot's
// flanks widen downwards: a measurement that does not give that found no
// dot and shows no diameters.
bool RadiiGrowWithDepth(const double radius[3]);
// Radii and centres at the three depths (image pixels); refIndex 0 = no reference.
TStructureIndex StructureIndex(const double radius[3], const TPoint centre[3], double pixelPerInch3D, int refIndex);

// The ruler's angle read-out from the anchor to the cursor.
double RulerAngle(TPoint EndPos, TPoint OldMark);
// The slope of a top-view calibration line from the direction of the line
// (degrees): a negative angle gets 90 added until it is not negative, a
// positive one loses 90 while above 45.
double CalibrationAngle(double angle);
// The stored TOPVIEWYANGLE value of a calibration angle.
int TopViewAngleValue(double ucAngle);

// "1.5mil" -> 38.1, "12.0µm" -> 12, a text that does not read -> -1.
double LengthTextToMicrons(const QString &text);

// ---- frozen diameters: manual dot area and screen ruling ----
// At most this many diameters are frozen into the estimate.
constexpr int FrozenCapacity = 16;
struct TManualArea {
    bool Valid = false;  // two or more diameters with a non-zero distance
    QString AreaText;    // "  9.8%"
    QString RulingText;  // lines per cm (Units 0) or per inch
};
// Radii in image pixels.
// Centres in control pixels of a view zoomed by `zoom` (1 unzoomed).
TManualArea ManualArea(const TPoint *pts, const double *radius, int count, double pixelPerInch3D, int Units,
                       int zoom);

// ---- flank profiles ----
// A profile point p of the side view to the cross-section picture (1 pixel =
// 1 µm) whose origin (105, y0) is the press point (sx, sy).
TPoint CrossSectionPoint(TPoint p, double sx, double sy, double pixelPerInch3D, int y0);
// The outline between the two flanks as the cross-section picture shows it:
// the press point (105, 105), the left profile, the right profile backwards.
std::vector<TPoint> IntersectionOutline(const TPoint *left, int nLeft, const TPoint *right, int nRight, double sx,
                                        double sy, double pixelPerInch3D);
// Its area in µm² (mil² when Mil) and its text ("1234µm²", "12mil²").
double IntersectionArea(const std::vector<TPoint> &outline, bool Mil);
QString AreaText(double area, bool Mil);
// The flank angle of a profile from its first to its last point, reduced to 0..90.
double FlankAngle(TPoint first, TPoint last);

// ---- 3-D reference files ----
// A name the operator typed: empty, or holding '/', '\' or a control
// character, is refused with the reason (it would leave the DSREF folder).
bool ValidRefName(const QString &name, QString *why = nullptr);
QString RefFolder(const QString &homeDir);
QString RefPath(const QString &homeDir, const QString &name);
// The stored names, without "DSR_" and ".bmp", sorted.
QStringList RefNames(const QString &homeDir);

constexpr TColor NoValue = 0xFFFFFF;
struct TRefValues {
    int Index = -1;              // < 0: none (white)
    double Diameter[3] = {-1, -1, -1}; // µm; < 0: none
    int PlateType = 0;
    int Depth[3] = {10, 30, 60}; // µm
    bool HasIndex = false;
};
// The value pixels of a reference picture. A value that does not fit its
// pixel (a negative index, a depth outside 0..255 µm) is stored as white.
void WriteRefPixels(TBitmap &bmp, const TRefValues &v);
// What a reference picture's value pixels hold, as WriteRefPixels stores it.
struct TRefPixels {
    bool HasIndex = false;
    int Index = 0;
    int DiameterTenths[3] = {-1, -1, -1}; // tenths of a µm; -1: none
    int PlateType = 0;                     // any 24-bit number: the caller checks its range
    bool HasDepths = false;                // the three depths rise, so they are taken
    int Depth[3] = {0, 0, 0};              // µm
};
// The picture of a reference file: 200 x 200 pixels.
constexpr int RefPictureSize = 200;
// Reads the value pixels; false (r unchanged) when the picture is not of the reference size.
bool ReadRefPixels(const TBitmap &bmp, TRefPixels &r);
// A reference file read whole. False, with why in the system's words, when
// the file is no 3-D reference: unreadable, larger than a reference can be,
// no picture, not 200 x 200 pixels in colour, or holding a diameter no dot
// has (over 10 mm).
bool ReadRefFile(const QString &path, TBitmap &picture, TRefPixels &values, QString *why);
// The 3-D reference in force: the one a dot of the Dot Shape page is measured
// at (its depths) and judged against (its index), whichever path chose it
// (the page's list, a plate material of the report window, the material
// editor). One is in force at a time; Chosen is false until a path chose one
// (or chose none) in this run.
struct TRefInForce {
    bool Chosen = false;
    QString Name;                       // its name in the reference list; empty when none
    std::optional<int> Index;           // structure index; none when it holds none
    double Diameter[3] = {-1, -1, -1};  // µm; < 0: none
    bool HasDepths = false;             // the depths it is measured at, else the settings'
    int Depth[3] = {0, 0, 0};           // µm
    int PlateType = -1;                 // Dot Shape plate type; < 0: the page's stays
    TBitmap Picture;                    // its cross-section; empty when none
    bool Present() const { return Index.has_value() || !Picture.Empty(); }
};
// The reference a reference picture stores, under its list name.
TRefInForce RefInForceOf(const QString &name, const TBitmap &picture);

// The integer of a ResAlpha3D text ("  0", " -1", blanks allowed); false when it is no integer.
bool ReadIndexText(const QString &text, int &value);
TColor ColourValue(int v);
int ValueOfColour(TColor c);

} // namespace dotshape
