// The work-order windows in the running program against the simulated
// work-order service: Tintorra opens the submission window, New Job the
// browser; an order, a colour and a plate bring the plate's targets into the
// grids, and Submit sends the measured values once, with the token. The
// service failing in every way it can gets an error box and loses nothing.
#include "WorkOrderWindowFixture.h"

#include "Controls.h"
#include "Settings.h"
#include "Tintorra.h"
#include "WOIDList.h"
#include "WorkOrderClient.h"
#include "WorkOrderSimulator.h"
#include "WorkOrderPump.h"

#include <QAction>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
const QString kToken = QStringLiteral("Token 5ecr3t-w0rk");
}

class WorkOrders : public WorkOrderWindowFixture {
protected:
    void SetUp() override
    {
        WorkOrderWindowFixture::SetUp();
        OpenWorkOrders(kToken);
        dialogs.clear();
    }
    void TearDown() override
    {
        WorkOrderWindowFixture::TearDown();
        EXPECT_EQ(TintorraFrm, nullptr) << "freed with the main window";
    }
    TTintorraFrm &t() { return *TintorraFrm; }
    TWOIDListFrm &w() { return *WOIDListFrm; }
    static void click(QListWidget *l, int row)
    {
        ASSERT_LT(row, l->count());
        l->setCurrentRow(row);
        emit l->itemClicked(l->item(row));
    }
    static QStringList items(QListWidget *l)
    {
        QStringList s;
        for (int i = 0; i < l->count(); ++i)
            s << l->item(i)->text();
        return s;
    }
    // Refresh, then the order, colour and plate of the given rows, then OK.
    void takePlate(int order, int colour, const QString &plate)
    {
        w().Refreshbtn->click();
        click(w().WorkOrderListbx, order);
        click(w().Colorsbox, colour);
        const int row = static_cast<int>(items(w().Platebox).indexOf(plate));
        ASSERT_GE(row, 0) << plate.toStdString();
        click(w().Platebox, row);
        w().SaveRefBtn->click();
    }
    QStringList row(TStringGrid *g, int r) { return g->Rows(r); }
    // No box, memo or log line ever shows the token.
    void expectTokenHidden()
    {
        for (const QString &m : dialogs.messages())
            EXPECT_FALSE(m.contains(kToken)) << m.toStdString();
        EXPECT_FALSE(w().MemoContent->toPlainText().contains(kToken));
        for (const QString &l : service->LogLines)
            EXPECT_FALSE(l.contains(kToken)) << l.toStdString();
    }
};

TEST_F(WorkOrders, NewJobTakesAPlateAndSubmitSendsOnePut)
{
    EXPECT_TRUE(t().isVisible());
    EXPECT_EQ(t().windowTitle(), "Tintorra Job Interface");
    EXPECT_EQ(row(t().DotGrid, 0), QStringList({"Patch", "Target", "Tolerance", "Measured"}));
    EXPECT_EQ(row(t().screengrid, 0), QStringList({"Inch", "Target", "Tolerance", "Measured"}));
    EXPECT_FALSE(t().Submitbtn->isEnabled());

    // New Job shows the browser modally; the operator picks and takes a plate.
    bool driven = false;
    QTimer::singleShot(0, [&] {
        driven = true;
        ASSERT_TRUE(w().isVisible());
        takePlate(0, 0, QStringLiteral("12"));
    });
    t().Clearbtn->click();
    ASSERT_TRUE(driven);
    EXPECT_FALSE(w().isVisible());

    ASSERT_EQ(service->Log.size(), 2);
    const WorkOrderSimulator::Request &list = service->Log[0];
    EXPECT_EQ(list.method, "GET");
    EXPECT_EQ(list.path, "/api/plateworkorders/");
    EXPECT_EQ(list.query, (QList<QPair<QString, QString>>{{"Format", "json"}, {"q", ""}, {"active", "N"}}));
    EXPECT_EQ(list.Header("Authorization"), kToken.toUtf8()) << "sent as typed";
    EXPECT_EQ(list.Header("Accept"), "application/json, text/plain; q=0.9, text/html;q=0.8,");
    EXPECT_EQ(list.Header("Accept-Charset"), "UTF-8, *;q=0.8");
    EXPECT_EQ(list.Header("Accept-Encoding"), "identity");
    EXPECT_EQ(service->Log[1].path, "/api/plates/");
    EXPECT_EQ(service->Log[1].query,
              (QList<QPair<QString, QString>>{{"Format", "json"}, {"workorder", "123"}, {"color", "1"}}));

    EXPECT_EQ(items(w().Colorsbox), QStringList({"1,Cyan,Process cyan", "2,Black,Process black"}));
    EXPECT_EQ(items(w().Platebox), QStringList({"123", "12"}));
    EXPECT_EQ(t().JobIDValue->text(), "123,JOB-1");
    EXPECT_EQ(t().PlateIDValue->text(), "12");
    EXPECT_EQ(t().TabControl1->tabText(0), "1,Cyan,Process cyan");
    EXPECT_EQ(w().myPlateID, "12");
    EXPECT_EQ(w().numpatch, 4);
    // Plate 12's own targets (123, listed first, has two patches and 133 L/inch).
    ASSERT_EQ(t().DotGrid->RowCount(), 5);
    EXPECT_EQ(row(t().DotGrid, 1), QStringList({"2.0%", "1.6", "0.5", ""}));
    EXPECT_EQ(row(t().DotGrid, 4), QStringList({"30.0%", "24.0", "2.0", ""}));
    EXPECT_EQ(row(t().screengrid, 1), QStringList({"L/Inch", "150.0", "2.0", ""}));
    EXPECT_EQ(row(t().screengrid, 2), QStringList({"Solid", "0.0670", "0.0010", ""}));
    EXPECT_EQ(row(t().screengrid, 3), QStringList({"Relief", "0.0280", "0.0020", ""}));

    // Measured values: four patches, the ruling with the third.
    const char *areas[] = {" 2.10%", " 5.40%", "10.20%", "29.87%"};
    for (int i = 0; i < 4; ++i) {
        FrmMain->DotAreaResult->setText(QLatin1String(areas[i]));
        FrmMain->LcmResult->setText(QString::number(150 + i) + QStringLiteral(".0"));
        t().AddMessbtn->click();
    }
    EXPECT_EQ(t().screengrid->Cell(3, 1), "152.0");
    EXPECT_TRUE(t().Submitbtn->isEnabled());
    t().Submitbtn->click();
    ASSERT_EQ(service->Log.size(), 3);
    const WorkOrderSimulator::Request &put = service->Log[2];
    EXPECT_EQ(put.method, "PUT");
    EXPECT_EQ(put.path, "/api/plates/12");
    EXPECT_EQ(put.Header("Authorization"), kToken.toUtf8());
    EXPECT_EQ(put.Header("Content-Type"), "application/json");
    EXPECT_EQ(put.body, "{\"frequency\":152.0,\"dot_1\":0.021,\"dot_2\":0.054,\"dot_3\":0.102,\"dot_4\":0.299,"
                        "\"uom\": \"L/inch\"}");
    EXPECT_EQ(service->Puts.value("12").size(), 1) << "sent once";
    EXPECT_FALSE(t().Submitbtn->isEnabled());
    EXPECT_EQ(w().MemoText(), "{\"id\":12,\"status\":\"measured\"}");
    EXPECT_TRUE(dialogs.messages().empty());
    expectTokenHidden();
}

TEST_F(WorkOrders, PlateIdsTwelveAndOneTwentyThree)
{
    w().Refreshbtn->click();
    click(w().WorkOrderListbx, 0);
    click(w().Colorsbox, 0);
    click(w().Platebox, 0); // 123
    w().SaveRefBtnClick();
    EXPECT_EQ(w().numpatch, 2);
    EXPECT_EQ(t().DotGrid->RowCount(), 3);
    EXPECT_EQ(t().screengrid->Cell(1, 1), "133.0");
    click(w().Platebox, 1); // 12
    w().SaveRefBtnClick();
    EXPECT_EQ(w().numpatch, 4);
    EXPECT_EQ(t().screengrid->Cell(1, 1), "150.0");
}

TEST_F(WorkOrders, SevenPatchesKeepTheGridAndSubmitStaysInsideIt)
{
    w().Refreshbtn->click();
    click(w().WorkOrderListbx, 0);
    click(w().Colorsbox, 1);
    click(w().Platebox, 0); // 45: seven patches
    w().SaveRefBtnClick();
    EXPECT_EQ(w().numpatch, 7);
    // The five that fit are shown, and the operator is told about the rest.
    ASSERT_EQ(t().DotGrid->RowCount(), 6);
    EXPECT_EQ(row(t().DotGrid, 1), QStringList({"2.0%", "1.6", "0.5", ""}));
    EXPECT_EQ(row(t().DotGrid, 5), QStringList({"80.0%", "64.0", "2.0", ""}));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0], "Plate 45 has 7 dot patches; the dot grid shows the first 5.");
    EXPECT_EQ(dialogs.shown()[0].message.icon, plat::MsgIcon::Warning);
    EXPECT_EQ(t().screengrid->Cell(1, 1), "120.0");
    // Each edit, then the measured column and what Submit would send: the
    // values are those of the rows filled, in their own rows. Add fills the
    // next empty patch row, whatever row was clicked; the ruling comes with
    // the fourth (7 div 2 + 1); the grid full, Add says so and writes nothing.
    auto add = [&](const char *a) {
        return [this, a] {
            FrmMain->DotAreaResult->setText(QLatin1String(a));
            FrmMain->LcmResult->setText(QStringLiteral(" 120.5"));
            t().AddMessbtnClick();
        };
    };
    struct Step {
        const char *what;
        std::function<void()> act;
        QStringList measured; // column 3, rows 1..5
        size_t messages;
    } steps[] = {
        {"add", add("1.00%"), {"1.00", "", "", "", ""}, 1},
        {"click row 1, add", [&] { t().DotGrid->setCurrentCell(1, 3); add("2.00%")(); },
         {"1.00", "2.00", "", "", ""}, 1},
        {"click row 5, add", [&] { t().DotGrid->setCurrentCell(5, 3); add("3.00%")(); },
         {"1.00", "2.00", "3.00", "", ""}, 1},
        {"add", add("4.00%"), {"1.00", "2.00", "3.00", "4.00", ""}, 1},
        {"add", add("5.00%"), {"1.00", "2.00", "3.00", "4.00", "5.00"}, 1},
        {"add on a full grid", add("6.00%"), {"1.00", "2.00", "3.00", "4.00", "5.00"}, 2},
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(st.what);
        st.act();
        QStringList measured;
        for (int r = 1; r < 6; ++r)
            measured << t().DotGrid->Cell(3, r);
        EXPECT_EQ(measured, st.measured);
        EXPECT_EQ(dialogs.messages().size(), st.messages);
    }
    EXPECT_TRUE(dialogs.messages().back().contains(QStringLiteral("5 rows"))) << dialogs.messages().back().toStdString();
    EXPECT_EQ(t().SubmitBodyText(), "{\"frequency\":120.5,\"dot_1\":0.010,\"dot_2\":0.020,\"dot_3\":0.030,"
                                    "\"dot_4\":0.040,\"dot_5\":0.050,\"uom\": \"L/inch\"}");
}

// The ruling of a plate of more patches than the grid's rows comes with its
// last row; a new job keeps the gauge's zero but not the last plate's
// solid, so its relief is read against the zero until its own Solid.
TEST_F(WorkOrders, TheRulingOfALongPlateAndANewJobsGaugeReadings)
{
    FrmMain->Units = 0; // mm and L/cm, the gauge reading mm
    FrmMain->RUnits = 0;
    t().SetLanguage(); // the empty grids take the units of now
    w().numpatch = 11; // 11 div 2 + 1 is past the grid's five rows
    for (const char *a : {"1.00%", "2.00%", "3.00%", "4.00%"}) {
        FrmMain->DotAreaResult->setText(QLatin1String(a));
        FrmMain->LcmResult->setText(QStringLiteral("1.0"));
        t().AddMessbtnClick();
    }
    EXPECT_EQ(t().screengrid->Cell(3, 1), "");
    FrmMain->DotAreaResult->setText(QStringLiteral("5.00%"));
    FrmMain->LcmResult->setText(QStringLiteral("120.5"));
    t().AddMessbtnClick();
    EXPECT_EQ(t().screengrid->Cell(3, 1), "120.5");

    gaugeSim->SetMillimetres(0.500);
    t().ZeroSelvobtn->click();
    gaugeSim->SetMillimetres(2.000);
    t().Solidbtn->click();
    ASSERT_NE(t().SolidRef, 0.0);
    QTimer::singleShot(0, [&] { w().Cancelbtn->click(); });
    t().ClearbtnClick();
    EXPECT_DOUBLE_EQ(t().DepthRef, 0.5);
    EXPECT_EQ(t().SolidRef, 0.0);
    // Relief without Solid: the reading against the zero kept.
    gaugeSim->SetMillimetres(0.754);
    t().Reliefbtn->click();
    EXPECT_EQ(t().screengrid->Cell(3, 3), "0.254");
    // Solid without a new Zero: the thickness above that zero, not the raw height.
    gaugeSim->SetMillimetres(2.100);
    t().Solidbtn->click();
    EXPECT_EQ(t().screengrid->Cell(3, 2), "1.600");
}

// A zero taken in mm and a New Job in inch: the zero is the same height in
// the new unit, and the thickness is a difference of two readings in one.
TEST_F(WorkOrders, ANewJobKeepsTheZeroInTheGridsUnit)
{
    FrmMain->RUnits = 0; // the gauge reads mm
    struct Case {
        const char *what;
        int before, after;
        const char *thickness;
    } cases[] = {
        {"mm, then inch", 0, 1, "0.063"},
        {"inch, then mm", 1, 0, "1.600"},
        {"mm, then mm", 0, 0, "1.600"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FrmMain->Units = c.before;
        QTimer::singleShot(0, [&] { w().Cancelbtn->click(); });
        t().ClearbtnClick();
        gaugeSim->SetMillimetres(0.500);
        t().ZeroSelvobtn->click();
        FrmMain->Units = c.after;
        QTimer::singleShot(0, [&] { w().Cancelbtn->click(); });
        t().ClearbtnClick();
        gaugeSim->SetMillimetres(2.100);
        t().Solidbtn->click();
        EXPECT_EQ(t().screengrid->Cell(3, 2), QLatin1String(c.thickness));
    }
}

TEST_F(WorkOrders, AddMeasureTakesOnlyANumberAndTheFirstRulingWithoutAPlate)
{
    for (const char *shown : {"- -.-%", "- - -.-%", ""}) {
        FrmMain->DotAreaResult->setText(QLatin1String(shown));
        t().AddMessbtnClick();
        EXPECT_EQ(t().DotGrid->Cell(3, 1), "") << shown;
        EXPECT_FALSE(t().Submitbtn->isEnabled()) << shown;
    }
    // The FM result of the offset page has no "%" sign, and no ruling.
    FrmMain->DotAreaResult->setText(QStringLiteral("45.3"));
    FrmMain->LcmResult->setText(QStringLiteral("FM"));
    t().AddMessbtnClick();
    EXPECT_EQ(t().DotGrid->Cell(3, 1), "45.3");
    EXPECT_EQ(t().screengrid->Cell(3, 1), "FM") << "numpatch 0: the first measure takes the ruling";
    EXPECT_TRUE(t().Submitbtn->isEnabled());
    EXPECT_EQ(t().SubmitBodyText(), "{}") << "no plate, no dot members; FM is no number";
}

TEST_F(WorkOrders, GaugeButtonsInTheGridsUnit)
{
    FrmMain->Units = 1;  // inch grids
    FrmMain->RUnits = 0; // the gauge reads mm
    gaugeSim->SetMillimetres(1.000);
    t().ZeroSelvobtn->click();
    EXPECT_NEAR(t().DepthRef, 1.0 / 25.4, 1e-9);
    gaugeSim->SetMillimetres(1.000 + 1.7018);
    t().Reliefbtn->click();
    EXPECT_EQ(t().screengrid->Cell(3, 3), "0.067") << "without Solid: reading minus zero";
    gaugeSim->SetMillimetres(1.000 + 1.7018);
    t().Solidbtn->click();
    EXPECT_EQ(t().screengrid->Cell(3, 2), "0.067");
    gaugeSim->SetMillimetres(1.000 + 1.7018 - 0.7112);
    t().Reliefbtn->click();
    EXPECT_EQ(t().screengrid->Cell(3, 3), "0.028");
    EXPECT_EQ(t().SubmitBodyText(), "{\"relief\":0.028,\"thickness\":0.067,\"uom\": \"L/inch\"}");

    // A silent gauge changes nothing.
    gaugeSim->ReplyMode = GaugeSimulator::Mode::Silent;
    const double zero = t().DepthRef;
    t().ZeroSelvobtn->click();
    t().Reliefbtn->click();
    EXPECT_DOUBLE_EQ(t().DepthRef, zero);
    EXPECT_EQ(t().screengrid->Cell(3, 3), "0.028");
}

TEST_F(WorkOrders, FilterActiveAndReopening)
{
    w().WOFilterEdit->setText(QStringLiteral("JOB 7"));
    w().RefreshbtnClick();
    EXPECT_EQ(service->Log.last().QueryValue("q"), "JOB 7") << "blanks and all";
    EXPECT_EQ(items(w().WorkOrderListbx), QStringList({"7,JOB 7 OLD"}));
    w().ActiveWObx->setChecked(true);
    w().RefreshbtnClick();
    EXPECT_EQ(service->Log.last().QueryValue("active"), "Y");
    EXPECT_TRUE(items(w().WorkOrderListbx).isEmpty());

    // A plate taken and measured, then Tintorra again: the same pair, relabelled only.
    w().WOFilterEdit->clear();
    w().ActiveWObx->setChecked(false);
    takePlate(0, 0, QStringLiteral("123"));
    FrmMain->DotAreaResult->setText(QStringLiteral("2.00%"));
    t().AddMessbtnClick();
    TTintorraFrm *first = TintorraFrm;
    TWOIDListFrm *browser = WOIDListFrm;
    t().close();
    FrmMain->Tintorra1->trigger();
    EXPECT_EQ(TintorraFrm, first);
    EXPECT_EQ(WOIDListFrm, browser);
    EXPECT_TRUE(t().isVisible());
    EXPECT_EQ(FrmMain->findChildren<TTintorraFrm *>().size(), 1);
    EXPECT_EQ(FrmMain->findChildren<TWOIDListFrm *>().size(), 1);
    EXPECT_EQ(t().DotGrid->RowCount(), 3);
    EXPECT_EQ(t().DotGrid->Cell(1, 1), "1.6");
    EXPECT_EQ(t().DotGrid->Cell(3, 1), "2.00");
    // New Job clears them (the browser cancelled at once).
    QTimer::singleShot(0, [&] { w().Cancelbtn->click(); });
    t().ClearbtnClick();
    EXPECT_EQ(t().DotGrid->RowCount(), 6);
    EXPECT_EQ(t().DotGrid->Cell(1, 1), "");
    EXPECT_EQ(t().DotGrid->Cell(3, 1), "");
}

TEST_F(WorkOrders, SubmitWithoutAPlateSendsNothing)
{
    FrmMain->DotAreaResult->setText(QStringLiteral("2.00%"));
    t().AddMessbtnClick();
    dialogs.AnswerNext(mrNo); // asked for a plate
    t().SubmitbtnClick();
    EXPECT_TRUE(service->Log.isEmpty());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].startsWith("No plate is taken")) << dialogs.messages()[0].toStdString();
    EXPECT_EQ(t().StatusBar1->currentMessage(), "No plate is taken: nothing was sent.");
    EXPECT_TRUE(t().Submitbtn->isEnabled());
    EXPECT_EQ(t().DotGrid->Cell(3, 1), "2.00");

    // The browser's own Submit names the way out as its button reads.
    dialogs.clear();
    w().SubmitClick();
    EXPECT_TRUE(service->Log.isEmpty());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains("nothing was sent"));
    const QString button = t().Clearbtn->text().remove(QLatin1Char('&'));
    EXPECT_EQ(button, "Workorder");
    EXPECT_TRUE(dialogs.messages()[0].endsWith("Take the plate with " + button + ".")) << dialogs.messages()[0].toStdString();
}

// New Job drops the plate taken before: the next plate's measurements never
// go to the last plate's record. Submit without a plate asks for one and
// keeps the measurements while the operator chooses.
TEST_F(WorkOrders, NewJobDropsThePlateAndSubmitAsksForOne)
{
    takePlate(0, 0, QStringLiteral("12"));
    FrmMain->DotAreaResult->setText(QStringLiteral("2.00%"));
    t().AddMessbtnClick();
    t().SubmitbtnClick();
    ASSERT_EQ(service->Puts.value("12").size(), 1);

    QTimer::singleShot(0, [&] { w().Cancelbtn->click(); });
    t().ClearbtnClick();
    EXPECT_EQ(t().PlateIDValue->text(), "none");
    EXPECT_TRUE(w().myPlateID.isEmpty());
    EXPECT_EQ(w().numpatch, 0);
    auto measure = [&] {
        FrmMain->DotAreaResult->setText(QStringLiteral("7.00%"));
        t().AddMessbtnClick();
    };
    measure();

    struct Case {
        const char *what;
        int answer;
        std::function<void()> browser; // what the operator does in the browser
        const char *sentTo;            // nullptr: nothing sent
    } cases[] = {
        {"No", mrNo, nullptr, nullptr},
        {"Yes, then Cancel in the browser", mrYes, [&] { w().Cancelbtn->click(); }, nullptr},
        {"Yes, then plate 123 taken", mrYes, [&] { takePlate(0, 0, QStringLiteral("123")); }, "123"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        dialogs.AnswerNext(c.answer);
        bool browsed = false;
        if (c.browser)
            QTimer::singleShot(0, [&] {
                browsed = true;
                c.browser();
            });
        const qsizetype requests = service->Log.size();
        t().SubmitbtnClick();
        EXPECT_EQ(browsed, bool(c.browser));
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].message.icon, plat::MsgIcon::Question);
        EXPECT_EQ(service->Puts.value("12").size(), 1) << "plate 12 keeps its own results";
        if (!c.sentTo) {
            EXPECT_EQ(service->Log.size(), requests) << "no request";
            EXPECT_EQ(t().StatusBar1->currentMessage(), "No plate is taken: nothing was sent.");
            EXPECT_TRUE(t().Submitbtn->isEnabled());
            EXPECT_EQ(t().DotGrid->Cell(3, 1), "7.00") << "the measurement stays";
            continue;
        }
        ASSERT_EQ(service->Puts.value(c.sentTo).size(), 1);
        EXPECT_EQ(service->Log.last().body, "{\"dot_1\":0.070,\"uom\": \"L/inch\"}");
        EXPECT_EQ(t().StatusBar1->currentMessage(),
                  "The results of plate 123 were sent to the work-order service.");
        EXPECT_FALSE(t().Submitbtn->isEnabled());
    }
}

TEST_F(WorkOrders, ServiceFailuresGiveAnErrorBoxAndKeepTheLists)
{
    takePlate(0, 0, QStringLiteral("12"));
    const QStringList orders = items(w().WorkOrderListbx);
    const QStringList plates = items(w().Platebox);
    ASSERT_FALSE(orders.isEmpty());
    FrmMain->DotAreaResult->setText(QStringLiteral("2.00%"));
    t().AddMessbtnClick();

    WorkOrderSimulator elsewhere;
    ASSERT_TRUE(elsewhere.Listen());
    struct Case {
        const char *name;
        std::function<void()> script;
        const char *box; // a text the error box holds
    } cases[] = {
        {"401", [&] { FrmSettings->TokenEdit->setText(QStringLiteral("wrong")); }, "401 Unauthorized"},
        {"500",
         [&] {
             service->Mode = WorkOrderSimulator::Script::Status;
             service->StatusCode = 500;
             service->StatusReason = "Internal Server Error";
         },
         "500 Internal Server Error"},
        {"no server", [&] { FrmSettings->UrlEdit->setText(QStringLiteral("http://127.0.0.1:1/api/")); }, "could not be reached"},
        {"silence", [&] { service->Mode = WorkOrderSimulator::Script::Silent; }, "within 30 s"},
        {"garbage", [&] { service->Mode = WorkOrderSimulator::Script::Garbage; }, "could not be reached"},
        {"redirect elsewhere",
         [&] {
             service->Mode = WorkOrderSimulator::Script::Redirect;
             service->RedirectTo = QStringLiteral("http://localhost:%1").arg(elsewhere.Port());
         },
         "redirected to another address (http://localhost:"},
        {"redirect to another port",
         [&] {
             service->Mode = WorkOrderSimulator::Script::Redirect;
             service->RedirectTo = QStringLiteral("http://127.0.0.1:%1").arg(elsewhere.Port());
         },
         "redirected to another address (http://127.0.0.1:"},
        {"redirect to a file",
         [&] {
             service->Mode = WorkOrderSimulator::Script::Redirect;
             service->RedirectTo = QStringLiteral("file://");
         },
         "redirected to another address (file:///api/"},
        {"redirect loop",
         [&] {
             service->Mode = WorkOrderSimulator::Script::Redirect;
             service->RedirectTo = QStringLiteral("http://127.0.0.1:%1").arg(service->Port());
         },
         "redirected in a loop"},
        {"no address", [&] { FrmSettings->UrlEdit->setText(QStringLiteral("  ")); },
         "No work-order service address is set: enter it in Settings, Tintorra."},
        {"address not valid", [&] { FrmSettings->UrlEdit->setText(QStringLiteral("plateworkorders")); }, "not valid"},
        {"answer too large", [&] { service->Mode = WorkOrderSimulator::Script::Huge; }, "more than 8 MB"},
    };
    // Once a Submit went unanswered, every later Submit of the plate asks
    // first whether to send the results again (here: Yes).
    bool unanswered = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.script();
        for (int request = 0; request < 3; ++request) {
            dialogs.clear();
            const uint32_t before = clock.Peek();
            const size_t k = request == 2 && unanswered ? 1 : 0; // the question before the box
            if (request == 0) {
                w().RefreshbtnClick();
            } else if (request == 1) {
                w().ColorsboxClick();
            } else {
                if (k == 1)
                    dialogs.AnswerNext(mrYes);
                t().SubmitbtnClick();
            }
            ASSERT_EQ(dialogs.messages().size(), 1u + k) << request;
            EXPECT_TRUE(dialogs.messages()[k].contains(QLatin1String(c.box))) << dialogs.messages()[k].toStdString();
            EXPECT_EQ(dialogs.shown()[k].message.icon, plat::MsgIcon::Error);
            if (std::string(c.name) == "silence")
                EXPECT_GE(clock.Peek() - before, 30000u);
            else
                EXPECT_LT(clock.Peek() - before, 30000u);
            EXPECT_EQ(items(w().WorkOrderListbx), orders);
            EXPECT_EQ(items(w().Platebox), plates);
            EXPECT_TRUE(t().Submitbtn->isEnabled()) << "still to be sent";
        }
        unanswered = unanswered || std::string(c.name) == "silence";
        expectTokenHidden();
        service->Mode = WorkOrderSimulator::Script::Answer;
        FrmSettings->UrlEdit->setText(service->BaseUrl());
        FrmSettings->TokenEdit->setText(kToken);
    }
    EXPECT_TRUE(elsewhere.Log.isEmpty()) << "the redirect was not followed";
    EXPECT_TRUE(service->Puts.isEmpty());

    // A 200 whose body holds none of the searched texts: empty lists, no crash.
    service->Mode = WorkOrderSimulator::Script::Status;
    service->StatusCode = 200;
    service->StatusReason = "OK";
    dialogs.clear();
    w().RefreshbtnClick();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(items(w().WorkOrderListbx).isEmpty());
}

// An answer whose header line never ends is given up after the wait, and
// the client is as fresh afterwards: the next requests go out and are
// answered at once.
TEST_F(WorkOrders, AnAnswerGivenUpLeavesTheClientAsFresh)
{
    service->Mode = WorkOrderSimulator::Script::EndlessHeader;
    w().RefreshbtnClick();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("did not answer within 30 s")))
        << dialogs.messages()[0].toStdString();
    service->Mode = WorkOrderSimulator::Script::Answer;
    for (int request = 0; request < 2; ++request) {
        SCOPED_TRACE(request);
        dialogs.clear();
        const uint32_t before = clock.Peek();
        w().RefreshbtnClick();
        EXPECT_EQ(dialogs.messages(), std::vector<QString>());
        EXPECT_EQ(items(w().WorkOrderListbx).size(), 3);
        EXPECT_LT(clock.Peek() - before, 5000u);
    }
}

// The connection of an answer given up is released when it is given up, on
// a thread of its own, while the client lives on: it is not kept until the
// next answer given up or the client's end.
TEST_F(WorkOrders, AConnectionGivenUpIsReleasedAtOnce)
{
    service->Mode = WorkOrderSimulator::Script::EndlessHeader;
    service->HugeBytes = 64 * 1024; // read at once; the line still never ends
    w().RefreshbtnClick();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    ASSERT_TRUE(dialogs.messages()[0].contains(QStringLiteral("did not answer within 30 s")));
    // Released in real time: the test waits here for the release to end.
    QDeadlineTimer bound(30000);
    while ((service->OpenConnections() > 0 || TRestClient::Releasing() > 0) && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(TRestClient::Releasing(), 0) << "the manager given up is freed";
    EXPECT_EQ(service->OpenConnections(), 0) << "its connection is closed";
    EXPECT_NE(TintorraFrm, nullptr) << "while the client lives on";
}

// Two services on two ports of one host: a redirect to the other is refused
// (it never hears of the token), one within the service is followed with the
// token and, for a PUT, the body.
TEST_F(WorkOrders, RedirectsAreFollowedOnlyWithinTheService)
{
    WorkOrderSimulator other(kToken);
    ASSERT_TRUE(other.Listen());
    service->Mode = WorkOrderSimulator::Script::Redirect;
    service->RedirectTo = QStringLiteral("http://127.0.0.1:%1").arg(other.Port());
    w().RefreshbtnClick();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0],
              QStringLiteral("The work-order service redirected to another address (http://127.0.0.1:%1/api/"
                             "plateworkorders/), which is not followed.")
                  .arg(other.Port()));
    EXPECT_TRUE(other.Log.isEmpty());
    EXPECT_TRUE(items(w().WorkOrderListbx).isEmpty());

    dialogs.clear();
    service->RedirectTo = QStringLiteral("http://127.0.0.1:%1/moved").arg(service->Port());
    w().RefreshbtnClick();
    EXPECT_TRUE(dialogs.messages().empty());
    ASSERT_EQ(service->Log.size(), 3);
    EXPECT_EQ(service->Log[2].path, "/moved/api/plateworkorders/");
    EXPECT_EQ(service->Log[2].Header("Authorization"), kToken.toUtf8());
    EXPECT_EQ(items(w().WorkOrderListbx).size(), 3);

    w().myPlateID = QStringLiteral("12");
    w().BodyEdit->setText(QStringLiteral("{\"dot_1\":0.021}"));
    EXPECT_TRUE(w().SubmitClick());
    ASSERT_EQ(service->Log.size(), 5);
    EXPECT_EQ(service->Log[4].method, "PUT");
    EXPECT_EQ(service->Log[4].path, "/moved/api/plates/12");
    EXPECT_EQ(service->Puts.value("12"), QList<QByteArray>({"{\"dot_1\":0.021}"}));
    EXPECT_TRUE(other.Log.isEmpty());

    // Ever new addresses within the service: followed five times, no more.
    dialogs.clear();
    service->Mode = WorkOrderSimulator::Script::Onward;
    const qsizetype before = service->Log.size();
    w().RefreshbtnClick();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0], "The work-order service redirected more than 5 times.");
    EXPECT_EQ(service->Log.size() - before, 6);
}

// The colours of an order come from the list answer, whatever was asked since.
TEST_F(WorkOrders, AnOrdersColoursAfterAPlatesRequest)
{
    w().RefreshbtnClick();
    click(w().WorkOrderListbx, 0);
    click(w().Colorsbox, 0);
    EXPECT_EQ(items(w().Platebox), QStringList({"123", "12"}));
    const qsizetype requests = service->Log.size();
    click(w().WorkOrderListbx, 1);
    EXPECT_EQ(items(w().Colorsbox), QStringList({"3,Orange,Pantone 151"}));
    EXPECT_EQ(service->Log.size(), requests) << "no new request";
    click(w().Colorsbox, 0);
    EXPECT_EQ(service->Log.last().query,
              (QList<QPair<QString, QString>>{{"Format", "json"}, {"workorder", "12"}, {"color", "3"}}));
    EXPECT_EQ(items(w().Platebox), QStringList({"50"}));
}

// Plate ids that would change the PUT's address are refused with a message
// when taken and when sent; nothing reaches the service.
TEST_F(WorkOrders, HostilePlateIdsAreRefused)
{
    takePlate(0, 0, QStringLiteral("12"));
    ASSERT_EQ(w().myPlateID, "12");
    service->Mode = WorkOrderSimulator::Script::Status;
    service->StatusCode = 200;
    service->StatusReason = "OK";
    service->Body = "{\"count\":4,\"results\":[{\"id\":\"..\",\"num_patch\":1},{\"id\":\".\"},{\"id\":\"a/b\"},"
                    "{\"id\":\"<b>X\",\"num_patch\":2}]}";
    click(w().Colorsbox, 0);
    ASSERT_EQ(items(w().Platebox), QStringList({"..", ".", "a/b", "<b>X"}));
    for (int row = 0; row < 3; ++row) {
        dialogs.clear();
        click(w().Platebox, row);
        w().SaveRefBtnClick();
        ASSERT_EQ(dialogs.messages().size(), 1u) << row;
        EXPECT_TRUE(dialogs.messages()[0].endsWith(QStringLiteral("The plate is not taken."))) << row;
        EXPECT_EQ(w().myPlateID, "12");
        EXPECT_EQ(t().PlateIDValue->text(), "12");
        EXPECT_EQ(w().numpatch, 4);
    }
    // A plate id with markup is an id like any other, shown as it is.
    dialogs.clear();
    click(w().Platebox, 3);
    w().SaveRefBtnClick();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(t().PlateIDValue->text(), "<b>X");
    EXPECT_EQ(t().PlateIDValue->textFormat(), Qt::PlainText);
    EXPECT_EQ(t().JobIDValue->textFormat(), Qt::PlainText);

    const qsizetype requests = service->Log.size();
    for (const char *id : {"..", ".", "../../x", "a/b", "a\\b", ""}) {
        dialogs.clear();
        w().myPlateID = QString::fromUtf8(id);
        EXPECT_FALSE(w().SubmitClick()) << id;
        ASSERT_EQ(dialogs.messages().size(), 1u) << id;
        EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("othing was sent"))) << id;
    }
    EXPECT_EQ(service->Log.size(), requests);
}

TEST_F(WorkOrders, AnswersThatAreNoJsonKeepTheLists)
{
    takePlate(0, 0, QStringLiteral("12"));
    const QStringList orders = items(w().WorkOrderListbx), colours = items(w().Colorsbox),
                      plates = items(w().Platebox);
    service->Mode = WorkOrderSimulator::Script::Status;
    service->StatusCode = 200;
    service->StatusReason = "OK";
    service->Body = "<html><body>Gateway</body></html>";
    dialogs.clear();
    w().RefreshbtnClick();
    click(w().Colorsbox, 0);
    ASSERT_EQ(dialogs.messages().size(), 2u);
    for (const QString &m : dialogs.messages())
        EXPECT_TRUE(m.startsWith(QStringLiteral("The work-order service's answer is not JSON"))) << m.toStdString();
    EXPECT_EQ(items(w().WorkOrderListbx), orders);
    EXPECT_EQ(items(w().Colorsbox), colours);
    EXPECT_EQ(items(w().Platebox), plates);
    EXPECT_EQ(w().numpatch, 4);
}

// A long answer is read whole; the memo shows its beginning.
TEST_F(WorkOrders, ALongAnswerIsReadWholeAndShownInPart)
{
    const QByteArray description(100 * 1024, 'd');
    service->Mode = WorkOrderSimulator::Script::Status;
    service->StatusCode = 200;
    service->StatusReason = "OK";
    service->Body = "{\"count\":2,\"results\":[{\"id\":1,\"job\":{\"identifier\":\"A\"},\"description\":\"" +
                    description + "\"},{\"id\":2,\"job\":{\"identifier\":\"B\"}}]}";
    w().RefreshbtnClick();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(items(w().WorkOrderListbx), QStringList({"1,A", "2,B"}));
    const QString memo = w().MemoText();
    EXPECT_TRUE(memo.startsWith(QStringLiteral("{\"count\":2,")));
    EXPECT_TRUE(memo.endsWith(QStringLiteral("(%1 more bytes of the answer are not shown.)")
                                  .arg(service->Body.size() - TWOIDListFrm::MemoAnswerBytes)));
}

// A submission the service took says so on the window's status line.
TEST_F(WorkOrders, ASubmissionSaysItWasSent)
{
    takePlate(0, 0, QStringLiteral("12"));
    FrmMain->DotAreaResult->setText(QStringLiteral("2.00%"));
    t().AddMessbtnClick();
    service->Mode = WorkOrderSimulator::Script::Status;
    service->StatusCode = 500;
    t().SubmitbtnClick();
    EXPECT_TRUE(t().StatusBar1->currentMessage().isEmpty());
    service->Mode = WorkOrderSimulator::Script::Answer;
    t().SubmitbtnClick();
    EXPECT_EQ(t().StatusBar1->currentMessage(), "The results of plate 12 were sent to the work-order service.");
    EXPECT_TRUE(t().StatusBar1->isVisible());
}

TEST_F(WorkOrders, TestPanelFollowsTheIni)
{
    QTimer::singleShot(0, [&] {
        EXPECT_FALSE(w().TestPanel->isVisible());
        EXPECT_EQ(w().WorkOrderBox->title(), "Workorder");
        EXPECT_EQ(w().ActiveWObx->text(), "Active Workorders Only");
        w().close();
    });
    w().exec();
    setIni("TINTORRA", "TESTPANEL", "1");
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(w().TestPanel->isVisible());
        w().close();
    });
    w().exec();
}

TEST_F(WorkOrders, NoRequestStartsWhileOneRuns)
{
    service->Mode = WorkOrderSimulator::Script::Silent;
    bool tried = false;
    clock.OnIdle.push_back([&] {
        if (tried || !TRestClient::AnyBusy() || service->Log.isEmpty())
            return;
        tried = true;
        w().RefreshbtnClick(); // the operator presses Refresh again while waiting
    });
    w().RefreshbtnClick();
    EXPECT_TRUE(tried);
    EXPECT_EQ(service->Log.size(), 1) << "the second press sent nothing";
    EXPECT_EQ(dialogs.messages().size(), 1u) << "one box: the first request's time-out";
    service->Mode = WorkOrderSimulator::Script::Answer;
    w().RefreshbtnClick();
    EXPECT_EQ(service->Log.size(), 2) << "after the wait, requests run again";
    EXPECT_EQ(items(w().WorkOrderListbx).size(), 3);
}

TEST_F(WorkOrders, ArrowKeysInTheListsActAsClicks)
{
    QTimer::singleShot(0, [&] {
        w().Refreshbtn->click();
        const qsizetype requests = service->Log.size();
        QApplication::setActiveWindow(&w());
        w().WorkOrderListbx->setFocus(); // the first entry becomes current, unselected
        QTest::keyClick(w().WorkOrderListbx, Qt::Key_Down);
        EXPECT_EQ(items(w().Colorsbox), QStringList({"3,Orange,Pantone 151"}));
        QTest::keyClick(w().WorkOrderListbx, Qt::Key_Up);
        EXPECT_EQ(items(w().Colorsbox), QStringList({"1,Cyan,Process cyan", "2,Black,Process black"}));
        EXPECT_EQ(service->Log.size(), requests) << "an order's colours need no request";
        w().Colorsbox->setFocus();
        QTest::keyClick(w().Colorsbox, Qt::Key_Down);
        EXPECT_EQ(items(w().Platebox), QStringList({"45", "46"}));
        EXPECT_EQ(service->Log.size(), requests + 1) << "one plates request";
        w().close();
    });
    w().exec();
}


// A plate's results go only to that plate: choosing another order or colour
// in the browser drops the plate taken, and Submit then sends nothing.
TEST_F(WorkOrders, APlateBelongsToTheOrderAndColourItWasTakenFrom)
{
    takePlate(0, 1, QStringLiteral("45")); // order 123, Black
    EXPECT_EQ(t().PlateIDValue->text(), "45");
    click(w().WorkOrderListbx, 0);
    click(w().Colorsbox, 1);
    EXPECT_EQ(w().myPlateID, "45") << "the same order and colour keep it";
    EXPECT_EQ(t().PlateIDValue->text(), "45");

    struct Case {
        const char *name;
        int order, colour; // colour -1: none chosen
    } cases[] = {{"another order", 1, -1}, {"another order and its colour", 1, 0}, {"another colour", 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        takePlate(0, 1, QStringLiteral("45"));
        ASSERT_EQ(w().myPlateID, "45");
        click(w().WorkOrderListbx, c.order);
        if (c.colour >= 0)
            click(w().Colorsbox, c.colour);
        w().CancelbtnClick();
        EXPECT_EQ(t().PlateIDValue->text(), "none");
        EXPECT_TRUE(w().myPlateID.isEmpty());
        EXPECT_EQ(w().numpatch, 0);
        FrmMain->DotAreaResult->setText(QStringLiteral("2.00%"));
        t().AddMessbtnClick();
        const qsizetype requests = service->Log.size();
        dialogs.clear();
        dialogs.AnswerNext(mrNo); // asked for a plate
        t().SubmitbtnClick();
        EXPECT_EQ(service->Log.size(), requests) << "no PUT to plate 45";
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.messages()[0].startsWith("No plate is taken")) << dialogs.messages()[0].toStdString();
        EXPECT_EQ(t().StatusBar1->currentMessage(), "No plate is taken: nothing was sent.");
        EXPECT_TRUE(t().Submitbtn->isEnabled()) << "still to be sent";
    }
}

// A plates request that fails leaves the plates listed under the colour they
// belong to, and a plate taken from them keeps that colour.
TEST_F(WorkOrders, AFailedPlatesRequestKeepsThePlatesUnderTheirOwnColour)
{
    w().Refreshbtn->click();
    click(w().WorkOrderListbx, 0);
    click(w().Colorsbox, 0); // Cyan: 123 and 12
    EXPECT_EQ(t().TabControl1->tabText(0), "1,Cyan,Process cyan");
    service->Mode = WorkOrderSimulator::Script::Status;
    service->StatusCode = 500;
    click(w().Colorsbox, 1); // Black, refused
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(t().TabControl1->tabText(0), "1,Cyan,Process cyan");
    EXPECT_EQ(items(w().Platebox), QStringList({"123", "12"}));
    EXPECT_EQ(w().scolor, "1");
    service->Mode = WorkOrderSimulator::Script::Answer;
    click(w().Platebox, 1);
    w().SaveRefBtnClick();
    EXPECT_EQ(w().myPlateID, "12");
    FrmMain->DotAreaResult->setText(QStringLiteral("2.00%"));
    t().AddMessbtnClick();
    t().SubmitbtnClick();
    EXPECT_EQ(service->Log.last().method, "PUT");
    EXPECT_EQ(service->Log.last().path, "/api/plates/12");
}

// The grids keep the unit their values were taken in: a units change between
// taking the plate, measuring and Submit converts nothing twice, and a ruling
// shown in the new unit is brought into the grids' unit.
TEST_F(WorkOrders, AUnitsChangeMidPlateLeavesEveryValueInItsUnit)
{
    FrmMain->Units = 1;  // L/inch and inch
    FrmMain->RUnits = 0; // the gauge reads mm
    takePlate(0, 0, QStringLiteral("12")); // four patches, 150 L/inch
    EXPECT_EQ(t().screengrid->Cell(1, 1), "150.0");
    gaugeSim->SetMillimetres(1.000);
    t().ZeroSelvobtn->click();
    gaugeSim->SetMillimetres(1.000 + 1.7018);
    t().Solidbtn->click();
    EXPECT_EQ(t().screengrid->Cell(3, 2), "0.067");
    FrmMain->DotAreaResult->setText(QStringLiteral("2.00%"));
    t().AddMessbtnClick();

    // The operator changes to L/cm and mm; the window is opened again.
    FrmMain->Units = 0;
    FrmMain->Tintorra1->trigger();
    EXPECT_EQ(t().screengrid->Cell(0, 1), "L/Inch") << "the grids' values are still L/inch";
    EXPECT_EQ(t().screengrid->Cell(1, 1), "150.0");
    FrmMain->DotAreaResult->setText(QStringLiteral("5.00%"));
    t().AddMessbtnClick();
    FrmMain->DotAreaResult->setText(QStringLiteral("10.00%"));
    FrmMain->LcmResult->setText(QStringLiteral(" 59.1")); // L/cm now
    t().AddMessbtnClick(); // the ruling's row (4 div 2 + 1)
    EXPECT_EQ(t().screengrid->Cell(3, 1), "150.1");
    gaugeSim->SetMillimetres(1.000 + 1.7018 - 0.7112);
    t().Reliefbtn->click();
    EXPECT_EQ(t().screengrid->Cell(3, 3), "0.028");
    EXPECT_EQ(t().SubmitBodyText(), "{\"frequency\":150.1,\"dot_1\":0.020,\"dot_2\":0.050,\"dot_3\":0.100,"
                                    "\"relief\":0.028,\"thickness\":0.067,\"uom\": \"L/inch\"}");

    // New Job takes the units of now.
    QTimer::singleShot(0, [&] { w().Cancelbtn->click(); });
    t().ClearbtnClick();
    EXPECT_EQ(t().screengrid->Cell(0, 1), "L/cm");
}
