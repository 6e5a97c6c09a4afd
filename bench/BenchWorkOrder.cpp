// The work-order service's answers at the client's largest size (8 MiB):
// every reader of an answer (the order list with its colours, the plates,
// a plate's targets) beside parsing the same answers with QJsonDocument
// alone, the least any reader must do. The table's times show that a
// reader holds the window well under a second.
#include "Paired.h"
#include "WorkOrderClient.h"
#include "WorkOrderLogic.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <string>

namespace kbench {
namespace {

// An answer of the service's shape just under the cap, built from one item.
template <class Item>
QByteArray Answer(Item item)
{
    QByteArray a = "{\"count\":1000000,\"next\":null,\"previous\":null,\"results\":[";
    for (int n = 0;; ++n) {
        const QByteArray i = item(n);
        if (a.size() + i.size() + 4 > TRestClient::MaxAnswerBytes)
            break;
        a += (n ? "," : "") + i;
    }
    return a + "]}";
}

const QByteArray &ListAnswer()
{
    static const QByteArray a = Answer([](int n) {
        const QByteArray id = QByteArray::number(n);
        return "{\"id\":" + id + ",\"job\":{\"identifier\":\"JOB-" + id +
               "\",\"customer\":\"ACME\"},\"description\":\"Label run\",\"active\":true,\"colors\":[{\"id\":1,"
               "\"name\":\"Cyan\",\"description\":\"Process cyan\"},{\"id\":2,\"name\":\"Black\",\"description\":"
               "\"Process black\"}]}";
    });
    return a;
}

const QByteArray &PlatesAnswer()
{
    static const QByteArray a = Answer([](int n) {
        return "{\"id\":" + QByteArray::number(n) +
               ",\"workorder\":123,\"color\":{\"id\":1,\"name\":\"Cyan\"},\"plate_type\":\"Flexo 1.14\","
               "\"num_patch\":2,\"dot_1_nominal\":0.02,\"dot_1_reference\":0.016,\"dot_1_tolerance\":0.005,"
               "\"dot_2_nominal\":0.05,\"dot_2_reference\":0.04,\"dot_2_tolerance\":0.005,\"frequency\":133,"
               "\"frequency_tolerance\":2,\"thickness_reference\":0.045,\"thickness_tolerance\":0.001,"
               "\"relief_reference\":0.02,\"relief_tolerance\":0.002}";
    });
    return a;
}

void Answers(benchmark::State &state)
{
    const QByteArray &list = ListAnswer(), &plates = PlatesAnswer();
    qsizetype sink = 0;
    RunPaired(
        state,
        [&] {
            sink += QJsonDocument::fromJson(list).object().size();
            sink += QJsonDocument::fromJson(plates).object().size();
        },
        [&] {
            TWorkOrderList l;
            TPlateList p;
            if (!ParseWorkOrders(list, l) || !ParsePlates(plates, p) || p.plates.isEmpty()) {
                state.SkipWithError("an answer was not read");
                return;
            }
            sink += l.Entries().size() + l.orders.last().colours.size() + p.Ids().size();
            sink += OrderPlateTargets(p.plates.last().object, 0).numpatch;
        });
    benchmark::DoNotOptimize(sink);
    Note(state, std::to_string(list.size()) + " and " + std::to_string(plates.size()) + " bytes");
}

const bool registered = [] {
    AddGoal("workorder_answers",
            {"work-order list and plates readers vs QJsonDocument::fromJson alone", "2 answers of 8 MiB", 2.5},
            Answers)
        ->Iterations(5);
    return true;
}();

} // namespace
} // namespace kbench
