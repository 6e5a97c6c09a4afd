// The work-order link's rules without the windows: the service's answers read
// as JSON, the plate targets as the grids show them, the
// measured values Submit takes, the JSON body it sends, and the addresses.
#include "WorkOrderLogic.h"
#include "WorkOrderSimulator.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <gtest/gtest.h>

// The orders list never holds more entries than count allows. An item without a job is skipped, so
// count 5 over four items gives three orders. A count of zero, a negative count, a missing count,
// a text count or a fractional count yields an empty list.
TEST(WorkOrderText, WorkOrderListFollowsItsCount)
{
    // This is the shared tail of every answer; each case puts its own opening brace and count
    // member in front of it.
    const QByteArray three = "\"results\":[{\"id\":1,\"job\":{\"identifier\":\"A\"}},{\"id\":2,\"job\":{"
                             "\"identifier\":\"B\"}},{\"id\":\"x\"},{\"id\":3,\"job\":{\"identifier\":\"C\"}}]}";
    struct Case {
        QByteArray count;
        QStringList orders;
    } cases[] = {
        {"{\"count\":5,", {"1,A", "2,B", "3,C"}}, // an item without a job is no order
        {"{\"count\":2,", {"1,A", "2,B"}},
        {"{\"count\":0,", {}},
        {"{\"count\":-1,", {}},
        {"{\"total\":3,", {}}, // no count key
        {"{\"count\":\"x\",", {}},
        {"{\"count\":2.5,", {}},
    };
    for (const Case &c : cases) {
        TWorkOrderList list;
        list.orders.resize(9); // whatever was read before goes
        // Every variant is valid JSON, so the parse succeeds even when it takes no order.
        ASSERT_TRUE(ParseWorkOrders(c.count + three, list)) << c.count.constData();
        EXPECT_EQ(list.Entries(), c.orders) << c.count.constData();
    }
}

TEST(WorkOrderText, AnAnswerThatIsNoJsonIsAnErrorAndChangesNothing)
{
    // The four bad answers are empty text, a bare token, HTML, and an array left open 2000 levels
    // deep.
    for (const QByteArray &bad : {QByteArray(), QByteArray("{\"count\":x,"), QByteArray("<html>502</html>"),
                                  QByteArray("{\"results\":[") + QByteArray(2000, '[')}) {
        TWorkOrderList list;
        list.orders.resize(1);
        QString why;
        EXPECT_FALSE(ParseWorkOrders(bad, list, &why)) << bad.left(40).constData();
        EXPECT_TRUE(why.startsWith(QStringLiteral("The work-order service's answer is not JSON"))) << why.toStdString();
        // After a failed parse, both lists still hold their single earlier entry.
        EXPECT_EQ(list.orders.size(), 1);
        TPlateList plates;
        plates.plates.resize(1);
        EXPECT_FALSE(ParsePlates(bad, plates, &why));
        EXPECT_EQ(plates.plates.size(), 1);
    }
}

TEST(WorkOrderText, TheSimulatorsAnswersParse)
{
    TWorkOrderList list;
    ASSERT_TRUE(ParseWorkOrders(WorkOrderSimulator::WorkOrdersJson(QString(), false), list));
    // Entry joins the order id and the job identifier with a comma; a colour's Entry gives id,
    // name and description.
    EXPECT_EQ(list.Entries(), QStringList({"123,JOB-1", "12,JOB-12", "7,JOB 7 OLD"}));
    QStringList colours;
    for (const TOrderColour &c : list.orders[0].colours)
        colours << c.Entry();
    EXPECT_EQ(colours, QStringList({"1,Cyan,Process cyan", "2,Black,Process black"}));
    ASSERT_EQ(list.orders[1].colours.size(), 1);
    EXPECT_EQ(list.orders[1].colours[0].Entry(), "3,Orange,Pantone 151");
    EXPECT_EQ(list.orders[1].colours[0].id, "3");

    TPlateList plates;
    ASSERT_TRUE(ParsePlates(WorkOrderSimulator::PlatesJson(QStringLiteral("123"), QStringLiteral("1")), plates));
    EXPECT_EQ(plates.Ids(), QStringList({"123", "12"}));
    // Each plate is read from its own object: 123, listed first, never lends 12 its targets.
    EXPECT_EQ(OrderPlateTargets(plates.plates[0].object, 1).numpatch, 2);
    EXPECT_EQ(OrderPlateTargets(plates.plates[1].object, 1).numpatch, 4);
}

// Members may come in any order. A number or a boolean becomes its JSON text (1e3 gives "1000"),
// null becomes empty, and the id inside a nested member does not replace the colour's own id.
TEST(WorkOrderText, ValuesAsTheListsShowThem)
{
    TWorkOrderList list;
    ASSERT_TRUE(ParseWorkOrders(
        "{\"count\":1,\"results\":[{\"job\":{\"customer\":\"<b>A</b>\",\"identifier\":\"J \\\"1\\\"\"},\"id\":"
        "\"W-9\",\"colors\":[{\"id\":7.5,\"name\":true,\"description\":null,\"x\":{\"id\":1}},42,"
        "{\"name\":\"Spot, red\",\"id\":1e3}]}]}",
        list));
    ASSERT_EQ(list.orders.size(), 1);
    EXPECT_EQ(list.orders[0].Entry(), "W-9,J \"1\"") << "members in any order, escapes read";
    ASSERT_EQ(list.orders[0].colours.size(), 2) << "a colour that is no object is no colour";
    EXPECT_EQ(list.orders[0].colours[0].Entry(), "7.5,true,");
    EXPECT_EQ(list.orders[0].colours[1].Entry(), "1000,Spot, red,");
    EXPECT_EQ(list.orders[0].colours[1].id, "1000");

    // A plates answer that is the array itself; an item without an id is no plate.
    TPlateList plates;
    ASSERT_TRUE(ParsePlates("[{\"id\":\"P1\"},{\"num_patch\":1},{\"id\":12345678901234}]", plates));
    // The 14-digit id comes back with all its digits, not in exponent form.
    EXPECT_EQ(plates.Ids(), QStringList({"P1", "12345678901234"}));
}

// An answer of the client's largest size is read in one pass by each reader
// (such answers took minutes while nested objects were cut out of the text
// one by one). One answer serves as list and as plates answer.
TEST(WorkOrderText, AnswersOfTheLargestSizeAreRead)
{
    // Each item carries both order fields and plate fields, so the same answer works for both
    // readers.
    const QByteArray item = ",\"job\":{\"identifier\":\"JOB\"},\"colors\":[{\"id\":1,\"name\":\"Cyan\",\"description\":"
                            "\"c\"},{\"id\":2,\"name\":\"Black\"}],\"color\":{\"id\":1,\"name\":\"Cyan\"},"
                            "\"num_patch\":1,\"frequency\":150,\"relief_tolerance\":0.002}";
    const qsizetype cap = 8 * 1024 * 1024;
    QByteArray answer;
    answer.reserve(cap);
    answer += "{\"count\":1000000,\"results\":[";
    int n = 0;
    // The 20 bytes of slack cover the next ",{\"id\":" with its digits and the closing "]}".
    for (; answer.size() + item.size() + 20 < cap; ++n)
        answer += (n ? ",{\"id\":" : "{\"id\":") + QByteArray::number(n) + item;
    answer += "]}";
    ASSERT_LE(answer.size(), cap);
    // The answer is kept within 200 bytes of the cap, so the readers really meet the largest size.
    ASSERT_GT(answer.size(), cap - 200);

    TWorkOrderList l;
    ASSERT_TRUE(ParseWorkOrders(answer, l));
    // Count is 1000000, above n, so every item becomes an order.
    ASSERT_EQ(l.orders.size(), n);
    // Ids start at 0, so the last order's id is n - 1.
    EXPECT_EQ(l.orders.last().Entry(), QStringLiteral("%1,JOB").arg(n - 1));
    EXPECT_EQ(l.orders.last().colours.size(), 2);
    TPlateList p;
    ASSERT_TRUE(ParsePlates(answer, p));
    ASSERT_EQ(p.plates.size(), n);
    const TOrderPlateTargets t = OrderPlateTargets(p.plates.last().object, 1);
    EXPECT_EQ(t.numpatch, 1);
    EXPECT_EQ(t.ruling, "150.0");
    EXPECT_EQ(t.reliefTolerance, "0.0020");
}

// With units 1 (inch), dot values are fractions. Nominal 0.02 prints as "2.0%", while reference
// and tolerance print as percent numbers without the sign ("1.5", "0.5"). Ruling gets one decimal,
// and thickness and relief get four.
TEST(WorkOrderText, PlateTargetsInBothUnits)
{
    const QString object = QStringLiteral(
        "{\"id\":12,\"num_patch\":2,\"dot_1_nominal\":0.02,\"dot_1_reference\":0.015,\"dot_1_tolerance\":0.005,"
        "\"dot_2_nominal\":0.5,\"dot_2_reference\":0.45,\"dot_2_tolerance\":0.02,\"frequency\":150,"
        "\"frequency_tolerance\":2,\"thickness_reference\":0.067,\"thickness_tolerance\":0.001,"
        "\"relief_reference\":0.028,\"relief_tolerance\":0.002}");
    const auto json = [](const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).object(); };
    const TOrderPlateTargets inch = OrderPlateTargets(json(object), 1);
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
    EXPECT_EQ(inch.reliefTolerance, "0.0020");
    const TOrderPlateTargets metric = OrderPlateTargets(json(object), 0);
    // In metric, 150 L/inch / 2.54 = 59.06 prints as " 59.1", padded to width 5, and 2 / 2.54
    // prints as "  0.8". Lengths multiply by 25.4: 0.067 becomes 1.7018 and 0.028 becomes 0.7112.
    EXPECT_EQ(metric.ruling, " 59.1");
    EXPECT_EQ(metric.rulingTolerance, "  0.8");
    EXPECT_EQ(metric.thickness, "1.7018");
    EXPECT_EQ(metric.relief, "0.7112");
    // Units 2 (L/inch with mm elsewhere) counts as inch here.
    EXPECT_EQ(OrderPlateTargets(json(object), 2).ruling, "150.0");

    // A plate with more patches than the grid's five shows the five that fit.
    for (const char *n : {"5", "7"}) {
        QString o = object;
        o.replace(QStringLiteral("\"num_patch\":2"), QStringLiteral("\"num_patch\":") + QLatin1String(n));
        const TOrderPlateTargets t = OrderPlateTargets(json(o), 1);
        EXPECT_EQ(t.numpatch, QByteArray(n).toInt());
        // The patch rows stop at OrderPatchRows, but numpatch still reports the plate's full
        // count.
        ASSERT_EQ(t.patches.size(), size_t(OrderPatchRows)) << n;
        EXPECT_EQ(t.patches[1].nominal, "50.0%") << n;
    }
    // No patches: the dot rows are left alone, the others still fill.
    for (const char *n : {"0", "-1", "\"x\"", "2.5", "null"}) {
        QString o = object;
        o.replace(QStringLiteral("\"num_patch\":2"), QStringLiteral("\"num_patch\":") + QLatin1String(n));
        const TOrderPlateTargets t = OrderPlateTargets(json(o), 1);
        // Zero, negative, text, fractional and null counts all give no patch rows.
        EXPECT_TRUE(t.patches.empty()) << n;
        EXPECT_EQ(t.ruling, "150.0") << n;
        EXPECT_EQ(t.relief, "0.0280") << n;
    }
    // A value that is not a number reads as 0; a number in quotes is read.
    QString bad = object;
    bad.replace(QStringLiteral("\"frequency\":150"), QStringLiteral("\"frequency\":\"n/a\""));
    bad.replace(QStringLiteral("\"num_patch\":2"), QStringLiteral("\"num_patch\":\"2\""));
    EXPECT_EQ(OrderPlateTargets(json(bad), 1).ruling, "0.0");
    EXPECT_EQ(OrderPlateTargets(json(bad), 1).numpatch, 2);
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
        // MeasuredDotArea drops the trailing % and keeps the number text as shown, leading space
        // included. Dash placeholders, empty text, a lone % and FM give no value.
        const std::optional<QString> t = MeasuredDotArea(QString::fromUtf8(a.shown));
        EXPECT_EQ(t.has_value(), a.taken != nullptr) << a.shown;
        if (t && a.taken) {
            EXPECT_EQ(*t, QString::fromUtf8(a.taken)) << a.shown;
        }
    }
    const int rows[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 3}};
    // On these indices, RulingPatchRow equals i / 2 + 1.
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
    // Thickness and relief are written with three decimals.
    EXPECT_EQ(ThicknessText(0.0671), "0.067");
    EXPECT_EQ(ReliefText(1.5), "1.500");
    // With a nonzero solid, relief is the solid minus the reading.
    EXPECT_DOUBLE_EQ(ReliefFromReading(0.04, 0.0, 0.067), 0.067 - 0.04);
    EXPECT_DOUBLE_EQ(ReliefFromReading(0.04, 0.01, 0.0), 0.04 - 0.01) << "no solid: reading minus zero";
}

TEST(WorkOrderText, SubmitBodies)
{
    // The fields of TMeasuredValues run units, ruling, dot areas, relief, thickness. An empty set
    // gives "{}" with no uom; otherwise uom comes last and is always L/inch.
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
        // Every body must also parse as JSON.
        QJsonDocument::fromJson(body.toUtf8(), &e);
        EXPECT_EQ(e.error, QJsonParseError::NoError) << c.name << ": " << body.toStdString();
    }
}

TEST(WorkOrderText, Addresses)
{
    // Query values are percent-encoded, with space as %20 and & as %26.
    EXPECT_EQ(WorkOrderUrl(QStringLiteral("http://h/api/"), QStringLiteral("plateworkorders/"),
                           {{"Format", "json"}, {"q", "spot red & more"}, {"active", "N"}}),
              "http://h/api/plateworkorders/?Format=json&q=spot%20red%20%26%20more&active=N");
    // A base without a trailing slash gets one before the resource.
    EXPECT_EQ(WorkOrderUrl(QStringLiteral("http://h/api"), QStringLiteral("plates/"), {}), "http://h/api/plates/");
    EXPECT_EQ(PlateResource(QStringLiteral("12")), "plates/12");
    // Space, ?, # and % are percent-encoded, so the id stays a single path segment.
    EXPECT_EQ(PlateResource(QStringLiteral("P 1?x#y%")), "plates/P%201%3Fx%23y%25");

    // Every id the service may hand out is one path segment under plates/, or refused.
    struct Id {
        const char *id;
        bool usable;
    } ids[] = {
        {"12", true},     {"P-12.a", true}, {"...", true},   {"?x", true},    {"%2e%2e", true}, {".x", true},
        {"", false},      {".", false},     {"..", false},   {"../x", false}, {"a/b", false},   {"/", false},
        {"..\\x", false}, {"a\nb", false}, {"a\tb", false},
    };
    for (const Id &i : ids) {
        const QString id = QString::fromUtf8(i.id);
        const QString problem = PlateIdProblem(id);
        EXPECT_EQ(problem.isEmpty(), i.usable) << i.id;
        const QString resource = PlateResource(id);
        if (!i.usable) {
            EXPECT_TRUE(resource.isEmpty()) << i.id;
            EXPECT_FALSE(problem.contains(QLatin1Char('\n'))) << "the message shows no control character";
            continue;
        }
        const QUrl url(QStringLiteral("http://h/api/") + resource);
        // Normalising changes nothing, so no dot segment survives. The 12 characters of
        // "/api/plates/" are followed by a single segment, and that segment decodes back to the
        // id.
        EXPECT_EQ(url.adjusted(QUrl::NormalizePathSegments), url) << i.id;
        const QString path = url.path(QUrl::FullyEncoded);
        ASSERT_TRUE(path.startsWith(QStringLiteral("/api/plates/"))) << i.id;
        EXPECT_FALSE(path.mid(12).contains(QLatin1Char('/'))) << i.id;
        EXPECT_EQ(QUrl::fromPercentEncoding(path.mid(12).toLatin1()), id) << i.id;
    }

    // A redirect is allowed only when the scheme, the host (case-insensitive) and the port (with
    // the scheme's default filled in) all match; only the path may change. A file URL is refused
    // even when it points to another file URL.
    struct Redirect {
        const char *from, *to;
        bool allowed;
    } redirects[] = {
        {"http://h:1/api/x", "http://h:1/api/y", true},
        {"http://h/api/x", "http://H:80/other", true},
        {"https://h/api/x", "https://h:443/other", true},
        {"http://h:1/api/x", "http://h:2/api/x", false}, // another port is another service
        {"http://h/api/x", "http://h:8080/api/x", false},
        {"http://h/api/x", "https://h/api/x", false},
        {"https://h/api/x", "http://h/api/x", false},
        {"http://127.0.0.1/a", "http://localhost/a", false},
        {"http://h/a", "http://evil/a", false},
        {"http://h/a", "ftp://h/a", false},
        {"http://h/a", "file:///etc/passwd", false},
        {"file:///a", "file:///b", false},
    };
    for (const Redirect &r : redirects)
        EXPECT_EQ(RedirectAllowed(QString::fromUtf8(r.from), QString::fromUtf8(r.to)), r.allowed)
            << r.from << " -> " << r.to;
}
