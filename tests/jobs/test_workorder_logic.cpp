// The work-order link's text rules without the windows: the texts searched in
// the service's answers, the plate targets as the grids show them, the
// measured values Submit takes, the JSON body it sends, and the addresses.
#include "WorkOrderLogic.h"
#include "WorkOrderSimulator.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

QString S(const QByteArray &b)
{
    return QString::fromUtf8(b);
}

} // namespace

TEST(WorkOrderText, JsonValueAfter)
{
    struct Case {
        const char *key, *text, *value;
    } cases[] = {
        {"\"a\":", "{\"a\":1,\"b\":2}", "1"},
        {"\"b\":", "{\"a\":1,\"b\":2}", "2"},             // no comma: the closing brace dropped
        {"\"name\":", "{\"name\":\"Cyan\",\"x\":1}", "Cyan"}, // quotes removed
        {"\"name\":", "{\"name\": \"Cy an\"}", " Cy an"},  // nothing trimmed
        {"\"c\":", "{\"a\":1}", ""},
        {"\"a\":", "\"a\":", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JsonValueAfter(QString::fromUtf8(c.key), QString::fromUtf8(c.text)), QString::fromUtf8(c.value))
            << c.key << " in " << c.text;
}

TEST(WorkOrderText, WorkOrderListFollowsItsCount)
{
    const QString three = QStringLiteral("\"results\":[{\"id\":1,\"job\":{\"identifier\":\"A\"}},{\"id\":2,\"job\":{"
                                         "\"identifier\":\"B\"}},{\"id\":3,\"job\":{\"identifier\":\"C\"}}]}");
    EXPECT_EQ(ParseWorkOrders(QStringLiteral("{\"count\":5,") + three), QStringList({"1,A", "2,B", "3,C"}));
    EXPECT_EQ(ParseWorkOrders(QStringLiteral("{\"count\":2,") + three), QStringList({"1,A", "2,B"}));
    EXPECT_TRUE(ParseWorkOrders(QStringLiteral("{\"count\":0,") + three).isEmpty());
    EXPECT_TRUE(ParseWorkOrders(QStringLiteral("{\"total\":3,") + three).isEmpty()) << "no count key";
    EXPECT_TRUE(ParseWorkOrders(QStringLiteral("{\"count\":x,") + three).isEmpty());
    EXPECT_TRUE(ParseWorkOrders(QString()).isEmpty());
}

TEST(WorkOrderText, TheSimulatorsAnswersParse)
{
    const QString list = S(WorkOrderSimulator::WorkOrdersJson(QString(), false));
    EXPECT_EQ(ParseWorkOrders(list), QStringList({"123,JOB-1", "12,JOB-12", "7,JOB 7 OLD"}));
    EXPECT_EQ(ColorsOfOrder(list, QStringLiteral("123,JOB-1")),
              QStringList({"1,Cyan,Process cyan", "2,Black,Process black"}));
    // JOB-1 is the beginning of JOB-12: each order finds its own colours.
    EXPECT_EQ(ColorsOfOrder(list, QStringLiteral("12,JOB-12")), QStringList({"3,Orange,Pantone 151"}));
    EXPECT_TRUE(ColorsOfOrder(list, QStringLiteral("9,JOB-9")).isEmpty());
    EXPECT_TRUE(ColorsOfOrder(list, QStringLiteral("nocomma")).isEmpty());

    const TPlateList plates = ParsePlates(S(WorkOrderSimulator::PlatesJson(QStringLiteral("123"), QStringLiteral("1"))));
    EXPECT_EQ(plates.ids, QStringList({"123", "12"}));
    EXPECT_FALSE(plates.plates.contains(QStringLiteral("\"color\""))) << "the nested colour objects are gone";
    EXPECT_TRUE(plates.plates.contains(QStringLiteral("\"workorder\":123,\"plate_type\"")));
}

TEST(WorkOrderText, APlateIsFoundByItsWholeId)
{
    const QString plates = ParsePlates(S(WorkOrderSimulator::PlatesJson(QStringLiteral("123"), QStringLiteral("1")))).plates;
    // 123 comes first in the answer; 12 must not take its object.
    EXPECT_EQ(OrderPlateTargets(PlateObject(plates, QStringLiteral("12")), 1).numpatch, 4);
    EXPECT_EQ(OrderPlateTargets(PlateObject(plates, QStringLiteral("123")), 1).numpatch, 2);
    EXPECT_TRUE(PlateObject(plates, QStringLiteral("1")).isEmpty());
    EXPECT_TRUE(PlateObject(plates, QString()).isEmpty());
    EXPECT_FALSE(PlateObject(QStringLiteral("{\"id\":12 ,\"num_patch\":1}"), QStringLiteral("12")).isEmpty());
    EXPECT_FALSE(PlateObject(QStringLiteral("{\"id\":12}"), QStringLiteral("12")).isEmpty());
}

TEST(WorkOrderText, PlateTargetsInBothUnits)
{
    const QString object = QStringLiteral(
        "\"id\":12,\"num_patch\":2,\"dot_1_nominal\":0.02,\"dot_1_reference\":0.015,\"dot_1_tolerance\":0.005,"
        "\"dot_2_nominal\":0.5,\"dot_2_reference\":0.45,\"dot_2_tolerance\":0.02,\"frequency\":150,"
        "\"frequency_tolerance\":2,\"thickness_reference\":0.067,\"thickness_tolerance\":0.001,"
        "\"relief_reference\":0.028,\"relief_tolerance\":0.002}");
    const TOrderPlateTargets inch = OrderPlateTargets(object, 1);
    ASSERT_EQ(inch.patches.size(), 2u);
    EXPECT_EQ(inch.patches[0].nominal, "2.0%");
    EXPECT_EQ(inch.patches[0].reference, "1.5");
    EXPECT_EQ(inch.patches[0].tolerance, "0.5");
    EXPECT_EQ(inch.patches[1].nominal, "50.0%");
    EXPECT_EQ(inch.ruling, "150.0");
    EXPECT_EQ(inch.rulingTolerance, "2.0");
    EXPECT_EQ(inch.thickness, "0.0670");
    EXPECT_EQ(inch.thicknessTolerance, "0.0010");
    EXPECT_EQ(inch.relief, "0.0280");
    EXPECT_EQ(inch.reliefTolerance, "0.0020") << "the last member, without a comma after it";
    const TOrderPlateTargets metric = OrderPlateTargets(object, 0);
    EXPECT_EQ(metric.ruling, " 59.1");
    EXPECT_EQ(metric.rulingTolerance, "  0.8");
    EXPECT_EQ(metric.thickness, "1.7018");
    EXPECT_EQ(metric.relief, "0.7112");
    // Units 2 (L/inch with mm elsewhere) counts as inch here.
    EXPECT_EQ(OrderPlateTargets(object, 2).ruling, "150.0");

    // Patch counts outside 1..4 leave the dot rows alone, the others still fill.
    for (const char *n : {"0", "5", "7", "-1", "x"}) {
        QString o = object;
        o.replace(QStringLiteral("\"num_patch\":2"), QStringLiteral("\"num_patch\":") + QLatin1String(n));
        const TOrderPlateTargets t = OrderPlateTargets(o, 1);
        EXPECT_TRUE(t.patches.empty()) << n;
        EXPECT_EQ(t.ruling, "150.0") << n;
        EXPECT_EQ(t.relief, "0.0280") << n;
    }
    // A value that is not a number reads as 0.
    QString bad = object;
    bad.replace(QStringLiteral("\"frequency\":150"), QStringLiteral("\"frequency\":\"n/a\""));
    EXPECT_EQ(OrderPlateTargets(bad, 1).ruling, "0.0");
}

TEST(WorkOrderText, MeasuredValues)
{
    struct Area {
        const char *shown;
        const char *taken; // nullptr: not taken
    } areas[] = {
        {"29.87%", "29.87"}, {" 5.20%", " 5.20"}, {"- -.-%", nullptr}, {"- - -.-%", nullptr},
        {"", nullptr},       {"%", nullptr},      {"12.5", "12.5"},   {"FM", nullptr},
    };
    for (const Area &a : areas) {
        const std::optional<QString> t = MeasuredDotArea(QString::fromUtf8(a.shown));
        EXPECT_EQ(t.has_value(), a.taken != nullptr) << a.shown;
        if (t && a.taken) {
            EXPECT_EQ(*t, QString::fromUtf8(a.taken)) << a.shown;
        }
    }
    const int rows[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 3}};
    for (const auto &r : rows)
        EXPECT_EQ(RulingPatchRow(r[0]), r[1]) << r[0];

    // The gauge's unit (RUnits 1 inch, else mm) into the grids' (inch unless Units is 0).
    struct Gauge {
        int rUnits, units;
        double reading, shown;
    } gauges[] = {
        {1, 1, 0.067, 0.067}, {1, 0, 0.067, 1.7018}, {0, 0, 1.7, 1.7}, {0, 1, 2.54, 0.1}, {0, 2, 2.54, 0.1}, {1, 2, 0.1, 0.1},
    };
    for (const Gauge &g : gauges)
        EXPECT_NEAR(GaugeToGrid(g.reading, g.rUnits, g.units), g.shown, 1e-12) << g.rUnits << "," << g.units;
    EXPECT_EQ(ThicknessText(0.0671), "0.067");
    EXPECT_EQ(ReliefText(1.5), "1.500");
    EXPECT_DOUBLE_EQ(ReliefFromReading(0.04, 0.0, 0.067), 0.067 - 0.04);
    EXPECT_DOUBLE_EQ(ReliefFromReading(0.04, 0.01, 0.0), 0.04 - 0.01) << "no solid: reading minus zero";
}

TEST(WorkOrderText, SubmitBodies)
{
    struct Case {
        const char *name;
        TMeasuredValues m;
        const char *body;
    } cases[] = {
        {"nothing", {1, "", {}, "", ""}, "{}"},
        {"only relief", {1, "", {}, "0.028", ""}, "{\"relief\":0.028,\"uom\": \"L/inch\"}"},
        {"inch",
         {1, "150.0", {"2.10", "", "29.87"}, "0.028", "0.067"},
         "{\"frequency\":150.0,\"dot_1\":0.021,\"dot_3\":0.299,\"relief\":0.028,\"thickness\":0.067,\"uom\": \"L/inch\"}"},
        {"metric", {0, " 59.1", {"50.00"}, "0.711", "1.702"},
         "{\"frequency\":150.1,\"dot_1\":0.500,\"relief\":0.028,\"thickness\":0.067,\"uom\": \"L/inch\"}"},
        {"not numbers left out", {1, "FM", {"x", "nan"}, "- -", "inf"}, "{}"},
        {"numbers JSON cannot hold as typed", {1, "+150", {}, "028", ".067"},
         "{\"frequency\":150,\"relief\":28,\"thickness\":0.067,\"uom\": \"L/inch\"}"},
    };
    for (const Case &c : cases) {
        const QString body = SubmitBody(c.m);
        EXPECT_EQ(body, QString::fromUtf8(c.body)) << c.name;
        QJsonParseError e{};
        QJsonDocument::fromJson(body.toUtf8(), &e);
        EXPECT_EQ(e.error, QJsonParseError::NoError) << c.name << ": " << body.toStdString();
    }
}

TEST(WorkOrderText, Addresses)
{
    EXPECT_EQ(WorkOrderUrl(QStringLiteral("http://h/api/"), QStringLiteral("plateworkorders/"),
                           {{"Format", "json"}, {"q", "spot red & more"}, {"active", "N"}}),
              "http://h/api/plateworkorders/?Format=json&q=spot%20red%20%26%20more&active=N");
    EXPECT_EQ(WorkOrderUrl(QStringLiteral("http://h/api"), QStringLiteral("plates/"), {}), "http://h/api/plates/");
    EXPECT_EQ(PlateResource(QStringLiteral("12")), "plates/12");
    EXPECT_EQ(PlateResource(QStringLiteral("../x?y#z")), "plates/..%2Fx%3Fy%23z");
    EXPECT_EQ(QUrl(QStringLiteral("http://h/api/") + PlateResource(QStringLiteral("a/b"))).path(QUrl::FullyEncoded),
              "/api/plates/a%2Fb");

    struct Redirect {
        const char *from, *to;
        bool allowed;
    } redirects[] = {
        {"http://h:1/api/x", "http://h:1/api/y", true},
        {"http://h/api/x", "https://h/api/x", true},
        {"https://h/api/x", "https://h/other", true},
        {"https://h/api/x", "http://h/api/x", false},
        {"http://127.0.0.1/a", "http://localhost/a", false},
        {"http://h/a", "http://evil/a", false},
        {"http://h/a", "ftp://h/a", false},
        {"http://h/a", "file:///etc/passwd", false},
    };
    for (const Redirect &r : redirects)
        EXPECT_EQ(RedirectAllowed(QString::fromUtf8(r.from), QString::fromUtf8(r.to)), r.allowed)
            << r.from << " -> " << r.to;
}
