// Material imports: the references of the two older stores (the reference
// standards Reports/NREFERENCE.TXT and the job references JOBREF.REF) copied
// into the material table by the editor's "Import from File" button
// (TFrmMatRef::ImportRefClick). The unit conversions of the standards'
// integer fields and the code generator live here without widgets.
#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct TRepRef;
struct TJobRef;

// A ruling stored in tenths of L/cm: value / 10; in L/inch (units 1) the
// value x 2.54 is rounded to a whole number (ties to even) first.
double RulingFromTenths(int value, int units);
// A length stored in thousandths of a mm: value / 1000; in inch (units 1)
// value / 25.4 is rounded to a whole number (ties to even) first.
double LengthFromThousandths(int value, int units);

namespace matimport {

// The next free code: counter counts up, each value written as upper-case
// hexadecimal of at least 3 digits, until one no record uses (exactly).
QString NextFreeCode(int &counter, const QStringList &usedCodes);

// One value for a field of the material table (a double, an int or a text).
struct TFieldAssign {
    QString Field;
    QVariant Value;
};
// The fields a reference standard gives its record (the code, the 3-D
// reference and the modification time aside), its integers converted by
// its units; isv15new is the file's version flag.
QVector<TFieldAssign> StandardFields(const TRepRef &r, int isv15new);
// The fields a job reference gives its record (the code and the modification
// time aside); laser, dot-loss and 3-D fields are not among them.
QVector<TFieldAssign> JobRefFields(const TJobRef &j);
// A 3-D reference's dot diameter (tenths of a µm; below 0: none, 0) in the
// record's units: mil under units 1, else µm.
double DiameterFromTenths(int tenths, int units);

} // namespace matimport
