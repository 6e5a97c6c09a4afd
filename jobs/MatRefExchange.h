// REFERENCE XML: a material record as a block of XML lines that travels
// between installations and production systems, and the update file
// REF_<code>.xml that a production system drops into the input hot folder.
// The block, the field mapping and the reader of update files live here
// without widgets; the editor window (TFrmMatRef) applies a read update to
// its table and imports the customised plate types the record names.
#pragma once
#include "MaterialTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class TMemo;

// The REFERENCE block of record r, one element or one tag per line. Laser
// adds the laser part; Num above 0 the dot-loss part; JRNum dot-area blocks
// (1..JRNum); JR3DNum above 0 the 3-D part. Texts are escaped, numbers are
// fixed with precision 7 and the system's decimal separator.
QStringList ReferenceXmlBlock(const TMatRecord &r, bool Laser, int Num, int JRNum, int JR3DNum);
// Appends that block to the memo's lines.
void WriteRefToXMLMemo(TMemo *aMemo, const TMatRecord &r, bool Laser, int Num, int JRNum, int JR3DNum);
// The first line of an exported file.
QString ReferenceXmlDeclaration();

// The field an item of a scope of an update file names, and whether it is a
// text field; empty when the pair names none. Names compare exactly.
QString GetDBFieldName(const QString &Scope, const QString &Item, bool &isString);

namespace refxml {

// The update file of a code in the input hot folder (its setting may hold
// '\'): REF_<code>.xml, found whatever its letter case on disk. Empty when
// the setting names no folder or the code cannot be part of a file name.
QString UpdateFileName(const QString &hotFolderSetting, const QString &homeDir, const QString &code);

// An update file read, before anything is applied.
enum class UpdateStatus {
    Ok,
    Malformed,   // not well-formed XML
    NoReference, // well-formed, but the document element is not REFERENCE
    Refused,     // a value the table cannot take; error says which
};

struct TFieldValue {
    int Field = -1; // index into TMaterialTable::FieldDefs()
    QVariant Value; // QString, double or int as the field's type
};

struct TUpdate {
    UpdateStatus Status = UpdateStatus::Malformed;
    QString Error;                // for Malformed and Refused
    QVector<TFieldValue> Values;  // in document order; each one set counts once
    bool HasPlateName = false;    // a PLATENAME element directly under REFERENCE
    QString PlateName;            // its text (the last one)
    QStringList PlateNames;       // every PLATENAME text, in order
    // MODE and UNITS directly under REFERENCE (the last of each): the
    // record's Transparent (REFLECTION 1, TRANSMISSION 0) and the units its
    // values are written in (LPcm 0, LPI 1, MIXED 2: L/inch and mm); -1 when
    // absent or unknown.
    int Transparent = -1;
    int Units = -1;
};

// The factor that brings a value of `field` written under the update file's
// units (fileUnits, -1 unknown) into the record's units: rulings between
// L/cm and L/inch, thickness and relief between mm and inch, 1 for others.
double UpdateValueFactor(const QString &field, int fileUnits, int recordUnits);
// Whether a field is a screen ruling (L/cm or L/inch by the units).
bool IsRulingField(const QString &field);

// Converts an update's numbers from the file's units into the record's, in
// place (UpdateValueFactor). A value the conversion takes out of its field's
// range, or beyond the largest number, refuses the whole update: Status
// Refused with the field named, no values.
void ConvertUpdate(TUpdate &u, int fileUnits, int recordUnits);
// Whether the update sets a screen ruling.
bool HasRulings(const TUpdate &u);

// Reads an update file's bytes (UTF-8, or Windows-1252 when they are not
// valid UTF-8). A scope is a direct child of REFERENCE with element
// children; its text-only children are items mapped by GetDBFieldName (every
// scope is read, a later one of a name after the first);
// a scope's children with elements of their own are blocks in it, read the
// same way (the export writes the plate's blocks inside PLATE). A number
// field takes only a number in its range (RealFieldRange), a whole-number
// field only a whole number in its range, and a dot-area block numbered 6 to
// 9 names no column: each refuses the whole file, naming the field.
TUpdate ReadUpdate(const QByteArray &bytes);

// The range a whole-number field of an update takes.
struct TIntRange {
    int Min, Max;
};
TIntRange IntFieldRange(const QString &field);
// The range a number field of an update takes: 0 to 100 for dot areas and
// their patches and tolerances, 0 or more for every other one.
struct TRealRange {
    double Min, Max;
};
TRealRange RealFieldRange(const QString &field);

} // namespace refxml
