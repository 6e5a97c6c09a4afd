// The work-order service's answers: whatever the bytes, the list, colour and
// plate readers end without an error escaping, list no more orders than the
// count says, give three fields per colour, take no more than four patch rows,
// and the body built from any cell texts is valid JSON.
#include "FuzzSupport.h"

#include "WorkOrderLogic.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureApp();
    const QString text = QString::fromUtf8(fuzz::Bytes(data, size));
    const QStringList orders = ParseWorkOrders(text);
    const qsizetype count = text.indexOf(QStringLiteral("{\"count\":"));
    if (count < 0 && !orders.isEmpty())
        fuzz::Fail("orders listed without a count");
    for (const QString &order : orders.mid(0, 8)) {
        for (const QString &colour : ColorsOfOrder(text, order))
            if (colour.count(QLatin1Char(',')) < 2)
                fuzz::Fail("a colour without its three fields", colour);
    }
    const TPlateList plates = ParsePlates(text);
    if (plates.plates.size() > text.size())
        fuzz::Fail("the plates text grew");
    for (const QString &id : plates.ids.mid(0, 8)) {
        const QString object = PlateObject(plates.plates, id);
        for (int units : {0, 1}) {
            const TOrderPlateTargets t = OrderPlateTargets(object, units);
            if (t.patches.size() > 4)
                fuzz::Fail("more than four patch rows", id);
        }
    }
    if (JsonValueAfter(QStringLiteral("\"id\":"), text).contains(QLatin1Char('"')))
        fuzz::Fail("a value kept a double quote");

    // Cell texts from the input: the body is JSON whatever they hold.
    const QStringList cells = text.split(QLatin1Char('\n'));
    for (int units : {0, 1}) {
        TMeasuredValues m;
        m.units = units;
        m.ruling = cells.value(0);
        m.dots = cells.mid(1, 5);
        m.relief = cells.value(6);
        m.thickness = cells.value(7);
        const QString body = SubmitBody(m);
        QJsonParseError e{};
        QJsonDocument::fromJson(body.toUtf8(), &e);
        if (e.error != QJsonParseError::NoError)
            fuzz::Fail("the body is no JSON", body);
    }
    return 0;
}
