// A laser or plate check as the report window holds it, read from the window
// once, and what the archive makes of it without the window: the XML
// report's lines, the history line and the body of the report page. Texts
// are the window's as shown (units and placeholders included), captions in
// the window's language, pictures as the panels show them.
#pragma once
#include "ReportHistoryLines.h"
#include "Reports_Material.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

class TPageWriter;

// One result panel: its plate type, time, picture and values with their
// references and verdict bytes, and the captions the page prints beside them.
struct TReportPanel {
    QString PlateType, Time;
    QString Value, ValueRef, Nominal;   // dot area (stain density, focus line, ...)
    QString Ruling, RulingRef, Diameter;
    uint8_t ValueTol = 0, RulingTol = 0;
    QString ValueLabel, RulingLabel, DiameterLabel;
    QImage Picture;
};

// The material of a check page: the box's text, the name the XML gives
// ("NONE" without a choice) and the record the references come from (none:
// no choice, the closing entry or a name the table no longer holds).
struct TReportMaterialChoice {
    QString Text, XmlName;
    // The list's closing entry (or nothing) is shown: no material is chosen,
    // and the history lines carry none (its text is no material's name).
    bool NoneChosen = false;
    std::optional<TReportMaterial> Record;
    int Units = 1; // the main window's units choice the references are shown in
};

struct TLaserCheckReport {
    TReportMaterialChoice Material;
    QString RulingUnit; // "L/Inch" or "L/cm" as the page shows it
    QString ImageSetter, Power, Speed;
    QStringList Info; // the memo's lines
    // Stain (Value: density), linearity and minimum dot (Value: dot area),
    // focus (Value: the focus line), the imported KAVR3HR patch (its
    // RulingLabel is the unit its ruling is shown in).
    TReportPanel Stain, Linearity, MinDot, Focus, WSI;
    bool WithWSI = false; // the import group is shown
    // Captions: the groups' titles and the labels beside the values.
    QString StainTitle, LinearityTitle, FocusTitle, MinDotTitle, WSITitle;
    QString DeviceLabel, WattLabel, RPMLabel;
};

struct TPlateCheckReport {
    TReportMaterialChoice Material;
    int Patches = 1; // the patch panels the page shows (1 to 3)
    // Dot loss (the process patch), the vector-oriented (workflow) and the
    // test patch; Nominal is the patch's nominal label.
    std::array<TReportPanel, 3> Patch;
    bool WorkflowShown = false, TestShown = false;
    // The minimum dot: the reference picture and its name, the measured cross
    // section, the structure index with its reference.
    QImage MinDotRefPicture, MinDotPicture;
    QString MinDotType, MinDotTime, StructureIndex, StructureIndexRef, RefImage, StructureIndexLabel;
    // Relief: the values, their references and the colours they are shown in.
    QString Thickness, ThicknessRef, Relief, ReliefRef, Dot, DotRef, TO, TORef;
    QColor ThicknessColor = Qt::black, ReliefColor = Qt::black, DotColor = Qt::black, TOColor = Qt::black;
    QString ReliefTitle, SolidLabel, ReliefDepthLabel, DryLabel, D50Label, TOLabel;
    // The imported structure: shown or not, its value, pictures and caption.
    bool HasStructure = false;
    QString Structure, StructureLabel;
    QImage StructurePicture, StructureGraph, JobPicture;
    // Job fields.
    QString JobID, Color, ImageSetter, JobIDLabel, ColorLabel, DeviceLabel, MoreInfoLabel;
    bool OperatorSide = false, GearSide = false;
    QString OperatorSideText, GearSideText;
    QStringList Info;
};

// The XML report of a check for the PDF pdf, declaration first.
QStringList LaserXmlLines(const TLaserCheckReport &c, const QString &pdf);
QStringList PlateXmlLines(const TPlateCheckReport &c, const QString &pdf);

// The history line's values for the archived file (its name) at when.
history::TLaserHistory LaserHistoryOf(const TLaserCheckReport &c, const QString &file, const QString &when);
history::TPlateHistory PlateHistoryOf(const TPlateCheckReport &c, const QString &file, const QString &when);

// The body of a report page below its header. withReferences: the
// material's references and the deviations from them are printed (a page
// with the verdict and a material); otherwise the values alone (laser) or
// against the nominal patches (plate).
void LaserReportBody(const TLaserCheckReport &c, bool withReferences, TPageWriter &p);
void PlateReportBody(const TPlateCheckReport &c, bool withReferences, TPageWriter &p);

// Both checks of the window, read at one moment.
struct TReportChecks {
    TLaserCheckReport Laser;
    TPlateCheckReport Plate;
};
