// The work-order service's answers, up to the client's largest answer: the
// list and plates readers take any bytes without an error escaping, agree on
// whether the answer is JSON, list no more orders than the count says, take
// no more patch rows than the dot grid has, and give every plate id either a refusal or
// one path segment; redirects are followed only within one service; the body
// built from any cell texts is valid JSON.
#include "FuzzSupport.h"

#include "WorkOrderClient.h"
#include "WorkOrderLogic.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureApp();
    if (size > static_cast<size_t>(TRestClient::MaxAnswerBytes))
        return 0; // the client drops such an answer unread
    const QByteArray answer = fuzz::Bytes(data, size);
    TWorkOrderList list;
    const bool isList = ParseWorkOrders(answer, list);
    TPlateList plates;
    const bool isPlates = ParsePlates(answer, plates);
    if (isList != isPlates)
        fuzz::Fail("the readers disagree whether the answer is JSON");
    if (isList && size <= 64 * 1024) { // (a third reading of a large answer would only slow the run)
        const QJsonValue count = QJsonDocument::fromJson(answer).object().value(QStringLiteral("count"));
        if (!count.isDouble() && !count.isString() && !list.orders.isEmpty())
            fuzz::Fail("orders listed without a count");
        if (count.isDouble() && list.orders.size() > count.toDouble())
            fuzz::Fail("more orders than the count says");
    }
    for (const TOrderPlate &p : plates.plates.mid(0, 8)) {
        for (int units : {0, 1})
            if (OrderPlateTargets(p.object, units).patches.size() > static_cast<size_t>(OrderPatchRows))
                fuzz::Fail("more patch rows than the dot grid has", p.id);
        const QString resource = PlateResource(p.id);
        if (resource.isEmpty() != !PlateIdProblem(p.id).isEmpty())
            fuzz::Fail("a plate id neither refused nor addressed", p.id);
        if (resource.isEmpty())
            continue;
        const QUrl url(QStringLiteral("http://h/api/") + resource);
        const QString path = url.path(QUrl::FullyEncoded);
        if (url.adjusted(QUrl::NormalizePathSegments) != url || !path.startsWith(QStringLiteral("/api/plates/")) ||
            path.mid(12).contains(QLatin1Char('/')))
            fuzz::Fail("a plate id that is not one path segment", p.id);
    }

    // Lines of the input as cell texts and addresses.
    const QStringList cells = QString::fromUtf8(answer.left(4096)).split(QLatin1Char('\n'));
    if (cells.size() >= 2 && RedirectAllowed(cells[0], cells[1])) {
        const QUrl a(cells[0]), b(cells[1]);
        const QString scheme = a.scheme().toLower();
        const int port = scheme == QLatin1String("https") ? 443 : 80;
        if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || b.scheme().toLower() != scheme ||
            a.host().compare(b.host(), Qt::CaseInsensitive) != 0 || a.port(port) != b.port(port))
            fuzz::Fail("a redirect to another service allowed", cells[0] + QStringLiteral(" -> ") + cells[1]);
    }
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
