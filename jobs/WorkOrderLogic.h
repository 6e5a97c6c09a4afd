// The work-order link without its windows: the service's answers read as
// JSON (one pass, whatever their size up to the client's cap), the plate
// targets as the submission window's grids show them, the measured values it
// collects, and the JSON body it sends back.
#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <vector>

// The search text of a key: the key in double quotes and a colon, no blanks.
QString JsonKeyText(const QString &key);

// A value text as a number ("." as decimal sign, blanks around allowed);
// a text that is not a number reads as 0.
double WorkOrderNumber(const QString &text);
// True when the text (blanks around allowed) is a number.
bool IsWorkOrderNumber(const QString &text);

// ---- the service's answers ---------------------------------------------------------------

// A colour of a work order; its list entry is "id,name,description".
struct TOrderColour {
    QString id, name, description;
    QString Entry() const;
};
// A work order of the list answer; its list entry is "<order id>,<job identifier>".
struct TWorkOrder {
    QString id, identifier;
    QVector<TOrderColour> colours;
    QString Entry() const;
};
// The list answer: as many orders (those with a job identifier) as its count
// says, at most as many as it holds; an answer without the count, or with a
// count of 0 or less, lists none.
struct TWorkOrderList {
    QVector<TWorkOrder> orders;
    QStringList Entries() const;
};
// A plate of the plates answer: its id and its object (the targets are read from it).
struct TOrderPlate {
    QString id;
    QJsonObject object;
};
struct TPlateList {
    QVector<TOrderPlate> plates;
    QStringList Ids() const;
};
// Reads an answer; false, with the reason in *why, when it is no JSON (the
// lists the window shows then stay as they were).
bool ParseWorkOrders(const QByteArray &answer, TWorkOrderList &out, QString *why = nullptr);
bool ParsePlates(const QByteArray &answer, TPlateList &out, QString *why = nullptr);

// The dot patches the submission window's dot grid has rows for.
inline constexpr int OrderPatchRows = 5;

// The plate's targets as the submission window shows them. units is the unit
// of its grids (0 L/cm and mm, else L/inch and inch).
struct TOrderPlateTargets {
    int numpatch = 0;
    // Patch rows 1..n, n = numpatch up to OrderPatchRows (a plate with more
    // patches shows those that fit); none when numpatch is below 1: nominal
    // ("%" appended), reference, tolerance.
    struct Patch {
        QString nominal, reference, tolerance;
    };
    std::vector<Patch> patches;
    QString ruling, rulingTolerance;       // screen grid row 1
    QString thickness, thicknessTolerance; // row 2
    QString relief, reliefTolerance;       // row 3
};
TOrderPlateTargets OrderPlateTargets(const QJsonObject &plate, int units);

// ---- the submission window's measured values --------------------------------------------

// The dot-area result text as the measured column takes it: the text without
// its "%" sign; nothing when the rest is not a number (the placeholders, an
// empty panel).
std::optional<QString> MeasuredDotArea(const QString &dotAreaResult);

// The row whose Add measure also takes the screen ruling (numpatch div 2 + 1).
int RulingPatchRow(int numpatch);

// The main window's ruling text (shown under units choice shownUnits) in the
// unit of the grids (gridUnits): as shown when both count alike, else the
// number converted between L/cm and L/inch with one decimal; a text that is
// no number stays as it is.
QString RulingInGridUnit(const QString &shown, int shownUnits, int gridUnits);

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
// Why a plate id cannot name its plate's resource; empty when it can. An id
// is one path segment: not empty, not "." or "..", no slash or backslash (a
// service that decodes its path reads them as separators) and no control
// character.
QString PlateIdProblem(const QString &plateId);
// The resource of a plate: "plates/" and the id as one percent-encoded path
// segment; empty when the id has a problem (nothing may be sent then).
QString PlateResource(const QString &plateId);
// May a request to `from` follow a redirect to `to`: only to the same scheme
// (http or https), host and port.
bool RedirectAllowed(const QString &from, const QString &to);
