// The work-order link without its windows: the texts searched in the
// service's answers (they are read as plain text, not parsed as JSON), the
// plate targets as the submission window's grids show them, the measured
// values it collects, and the JSON body it sends back.
#pragma once
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The search text of a key: the key in double quotes and a colon, no blanks.
QString JsonKeyText(const QString &key);

// The value text after a key text (passed whole, quotes and colon included):
// empty when the key is absent; else the text after it up to the next comma,
// or without a comma up to the end less the last character; every double
// quote removed, nothing trimmed.
QString JsonValueAfter(const QString &key, const QString &text);

// A value text as a number ("." as decimal sign, blanks around allowed);
// a text that is not a number reads as 0.
double WorkOrderNumber(const QString &text);
// True when the text (blanks around allowed) is a number.
bool IsWorkOrderNumber(const QString &text);

// The work-order list entries ("<order id>,<job identifier>") of a list
// answer: as many as its count says, at most as many as it holds. An answer
// without the count, or with a count of 0 or less, lists none.
QStringList ParseWorkOrders(const QString &text);

// The colours ("id,name,description") of the order whose list entry is given,
// from the list answer.
QStringList ColorsOfOrder(const QString &text, const QString &entry);

// The plates answer: the plate ids listed, and the answer with every nested
// colour object removed (which the targets are then read from).
struct TPlateList {
    QStringList ids;
    QString plates;
};
TPlateList ParsePlates(const QString &text);

// A plate's object in the plates text: the first whose id member is exactly
// the id (followed by ",", "}" or a blank, so 12 never takes 123's object).
// Empty when there is none.
QString PlateObject(const QString &plates, const QString &id);

// The plate's targets as the submission window shows them. units is the main
// window's Units (0 L/cm and mm, else L/inch and inch).
struct TOrderPlateTargets {
    int numpatch = 0;
    // Patch rows 1..numpatch when numpatch is 1 to 4, else none: nominal
    // ("%" appended), reference, tolerance.
    struct Patch {
        QString nominal, reference, tolerance;
    };
    std::vector<Patch> patches;
    QString ruling, rulingTolerance;       // screen grid row 1
    QString thickness, thicknessTolerance; // row 2
    QString relief, reliefTolerance;       // row 3
};
TOrderPlateTargets OrderPlateTargets(const QString &plateObject, int units);

// ---- the submission window's measured values --------------------------------------------

// The dot-area result text as the measured column takes it: the text without
// its "%" sign; nothing when the rest is not a number (the placeholders, an
// empty panel).
std::optional<QString> MeasuredDotArea(const QString &dotAreaResult);

// The row whose Add measure also takes the screen ruling (numpatch div 2 + 1).
int RulingPatchRow(int numpatch);

// A dial-gauge reading (inch when rUnits is 1, else mm) in the unit of the
// grids (inch unless units is 0, then mm).
double GaugeToGrid(double reading, int rUnits, int units);
// Thickness and relief as the measured column shows them.
QString ThicknessText(double v);
QString ReliefText(double v);
// Relief from a reading: from the solid when one was taken, else from the zero.
double ReliefFromReading(double reading, double depthRef, double solidRef);

// What Submit sends: the measured column of both grids.
struct TMeasuredValues {
    int units = 1;
    QString ruling;           // screen grid row 1, column 3
    QStringList dots;         // dot grid rows 1..n, column 3 (n = patches that exist in the grid)
    QString relief, thickness; // screen grid rows 3 and 2, column 3
};
// The JSON body: ruling, dot areas, relief, thickness, then the unit member
// when anything was measured; "{}" when nothing was. A cell that is empty or
// not a number is left out.
QString SubmitBody(const TMeasuredValues &m);

// ---- requests ----------------------------------------------------------------------------

// The request's address: the base URL (a "/" between it and the resource is
// added when missing), the resource and the query, each value percent-encoded
// ("Format" first).
QString WorkOrderUrl(const QString &base, const QString &resource, const QList<QPair<QString, QString>> &query);
// The resource of a plate: "plates/" and the id as one percent-encoded path segment.
QString PlateResource(const QString &plateId);
// May a request to `from` follow a redirect to `to`: the same host, never
// from https to anything else.
bool RedirectAllowed(const QString &from, const QString &to);
