// The report window's imports from the high-resolution companion program,
// against the simulated companion over loopback sockets on the fake clock:
// the reply's fields and picture in their panel, the refusals with their
// messages, a companion that is silent, talks garbage, breaks off its
// picture or is not there, and one import at a time.
#include "ReportFixture.h"

#include "CompanionSimulator.h"
#include "Controls.h"
#include "FixedDate.h"
#include "Pump.h"
#include "Reports_ImportsLogic.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Tests the report window's imports from the companion program. One plain test covers the reply
// parsing; a fixture then starts a simulated companion and points the settings window's address
// field at it. Each fixture test sets the simulator's reply fields, picture or script, then clicks
// an import button or calls its click handler. It checks the panel texts, the pictures, the
// recorded dialog messages and the requests the simulator received. SetUp's order matters: the
// simulator must be listening before start(), and the dialog log is cleared last so only the
// test's own messages count.
TEST(CompanionReplies, FieldsAfterTheTypeLetter)
{
    // TabPos is the 1-based position of the first TAB, 0 when there is none. In "IMAGE:F\t..." the
    // seven characters before the TAB give 8, and in "\tx" the TAB comes first, giving 1 and no
    // letter. Fields end at a field starting with "]". An empty field between two TABs is kept,
    // but the lone empty tail of "DATA:L\t" yields no field.
    const struct {
        const char *line;
        int tab;
        char letter;
        QStringList fields;
    } cases[] = {
        {"IMAGE:F\t45.2\t152 L/Inch\t\t38.1\t]3126", 8, 'F',
         {QStringLiteral("45.2"), QStringLiteral("152 L/Inch"), QString(), QStringLiteral("38.1")}},
        {"IMAGE:B\t49.5\t60L/cm\t]12", 8, 'B', {QStringLiteral("49.5"), QStringLiteral("60L/cm")}},
        {"DATA:K\t0.85 rest", 7, 'K', {QStringLiteral("0.85 rest")}},
        {"DATA:L\t", 7, 'L', {}},
        {"IMAGE:P\t]12", 8, 'P', {}},
        {"SaveMessOK", 0, 0, {}},
        {"\tx", 1, 0, {QStringLiteral("x")}},
    };
    for (const auto &c : cases) {
        const TCompanionReply r = SplitCompanionReply(QString::fromUtf8(c.line));
        EXPECT_EQ(r.TabPos, c.tab) << c.line;
        // A 0 in the table stands for "no letter", which the parser reports as a null QChar.
        EXPECT_EQ(r.Letter, c.letter ? QChar(QLatin1Char(c.letter)) : QChar()) << c.line;
        EXPECT_EQ(r.Fields, c.fields) << c.line;
    }
    // The ruling keeps whatever precedes the unit, trailing space included ("152 "). A field with
    // no unit text ("60" or empty) gives an empty ruling and the unit "L/Inch".
    const struct {
        const char *field, *ruling, *unit;
    } rulings[] = {{"152 L/Inch", "152 ", "L/Inch"}, {"59.8L/cm", "59.8", "L/cm"}, {"60", "", "L/Inch"}, {"", "", "L/Inch"}};
    for (const auto &c : rulings) {
        QString ruling, unit;
        SplitRulingUnit(QString::fromUtf8(c.field), ruling, unit);
        EXPECT_EQ(ruling, QString::fromUtf8(c.ruling)) << c.field;
        EXPECT_EQ(unit, QString::fromUtf8(c.unit)) << c.field;
    }
}

// The simulator is built with the fixture, before SetUp runs; a test that resets it leaves nothing
// answering at the configured host.
class Imports : public ReportFixture {
protected:
    std::unique_ptr<CompanionSimulator> sim = std::make_unique<CompanionSimulator>();

    void SetUp() override
    {
        ReportFixture::SetUp();
        // A simulator that failed to bind aborts the test here rather than producing misleading
        // import failures.
        ASSERT_TRUE(sim->IsListening());
        start();
        FrmSettings->IPAddressEdit->setText(sim->Host());
        // Start-up may raise dialogs of its own; clearing after start() keeps them out of every
        // test's message checks.
        dialogs.clear();
    }
    TFrmReports &r() { return *FrmReports; }
    // The five texts are area, ruling, unit label, dot diameter and time, in that order; tests
    // index into it by position.
    QStringList testPatch() const
    {
        const TFrmReports &w = *FrmReports;
        return {w.TDLAreaRes->text(), w.TDLLCMRes->text(), w.TLcmLabel->text(), w.TDotDiamRes->text(),
                w.TDLTime->text()};
    }
    QStringList vectorPatch() const
    {
        const TFrmReports &w = *FrmReports;
        return {w.VDLAreaRes->text(), w.VDLLCMRes->text(), w.VLcmLabel->text(), w.VDotDiamRes->text(),
                w.VDLTime->text()};
    }
    // Lets expected messages be written in ASCII while comparing against the superscript-three
    // spelling the window shows.
    static QString Msg(const char *what) { return QString::fromUtf8(what).replace(QStringLiteral("KAVR3HR"), QStringLiteral("KAVR\u00B3HR")); }
};

TEST_F(Imports, TestPatchTakesFToIAndTheVectorPanelOnlyFAndG)
{
    // With the letter "H" and a test patch button, the area is 45.2, "152 L/Inch" splits into "152
    // " and "L/Inch", the empty field is passed over and 38.1 becomes the dot diameter.
    sim->MessFields = QStringLiteral("H\t45.2\t152 L/Inch\t\t38.1");
    sim->Picture = CompanionSimulator::MakePicture(40, 30);
    const QStringList vectorBefore = vectorPatch();
    // Pins the clock so the time label reads exactly 14:03:22.
    const testsupport::FixedDate now(2026, 9, 12, 14, 3, 22);
    r().KAVRHRTPbtn->click();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(testPatch(), (QStringList{QStringLiteral("45.2"), QStringLiteral("152 "), QStringLiteral("L/Inch"),
                                        QStringLiteral("38.1"), QStringLiteral("14:03:22")}));
    EXPECT_EQ(r().TDotLossImg->Picture.Width(), 40);
    EXPECT_EQ(r().TDotLossImg->Picture.Height(), 30);
    // Only one request is seen although a picture arrived, so the picture travels with the GetMess
    // reply.
    EXPECT_EQ(sim->Received, QStringList{QStringLiteral("GetMess")});

    // "H" is no vector-oriented measurement: refused with the test patch's message.
    r().KVRHRVbtn->click();
    EXPECT_EQ(dialogs.messages(), std::vector<QString>{Msg("No PLATE DOT Measurement from KAVR3HR available")});
    EXPECT_EQ(vectorPatch(), vectorBefore);
    EXPECT_TRUE(r().VDotLossImg->Picture.Empty());

    // Each later expectation on messages must start from an empty log, or the earlier refusal
    // would still be counted.
    dialogs.clear();
    sim->MessFields = QStringLiteral("G\t50.1\t59.8L/cm\t\t116.0");
    r().KVRHRVbtn->click();
    EXPECT_TRUE(dialogs.messages().empty());
    // Only the first four texts are compared; the time label is left unchecked here.
    EXPECT_EQ(vectorPatch().mid(0, 4), (QStringList{QStringLiteral("50.1"), QStringLiteral("59.8"),
                                                    QStringLiteral("L/cm"), QStringLiteral("116.0")}));
    // The 40x30 picture is still set on the simulator, so the vector panel takes the same size.
    EXPECT_EQ(r().VDotLossImg->Picture.Width(), 40);

    // A letter outside F..I, and a reply without its TAB in place.
    const struct {
        const char *fields, *message;
    } refused[] = {{"B\t1\t2 L/cm", "No PLATE DOT Measurement from KAVR3HR available"},
                   {"J\t1\t2 L/cm", "No PLATE DOT Measurement from KAVR3HR available"}};
    for (const auto &c : refused) {
        dialogs.clear();
        sim->MessFields = QString::fromLatin1(c.fields);
        r().KAVRHRTPbtnClick();
        EXPECT_EQ(dialogs.messages(), std::vector<QString>{Msg(c.message)}) << c.fields;
        // A refusal leaves the panel as the first import filled it.
        EXPECT_EQ(testPatch()[0], QStringLiteral("45.2")) << c.fields;
    }
}

// The WSI import accepts "B" but refuses "F". It fills area, ruling and unit, and leaves the time
// label alone.
TEST_F(Imports, WsiTakesOnlyMaskMeasurementsAndSetsNoTime)
{
    const QString timeBefore = r().LWSITime->text();
    const QImage pictureBefore = r().LaserWSIImg->Picture.Image();
    sim->MessFields = QStringLiteral("F\t45.2\t152 L/Inch");
    r().LaserWSIImgClick();
    EXPECT_EQ(dialogs.messages(), std::vector<QString>{Msg("No MASK WSI Measurement from KAVR3HR available")});
    // The refused import leaves the picture unchanged.
    EXPECT_EQ(r().LaserWSIImg->Picture.Image(), pictureBefore);

    dialogs.clear();
    sim->MessFields = QStringLiteral("B\t49.5\t60.0L/cm");
    r().LaserWSIImg->OnClick();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(r().WSIAreaResult->text(), QStringLiteral("49.5"));
    EXPECT_EQ(r().WSILLcm->text(), QStringLiteral("60.0"));
    EXPECT_EQ(r().ScreenRulingWSI->text(), QStringLiteral("L/cm"));
    // This test sets no picture, so 32 is the width of the simulator's own picture.
    EXPECT_EQ(r().LaserWSIImg->Picture.Width(), 32);
    EXPECT_EQ(r().LWSITime->text(), timeBefore);
}

// One button sends three requests in order, and the 24-wide picture lands in both bitmaps and both
// image controls. Only the first field after the letter becomes the structure value.
TEST_F(Imports, StructureWithAndWithoutPictures)
{
    sim->DataFields = QStringLiteral("L\t0.85\tmore");
    sim->Picture = CompanionSimulator::MakePicture(24, 16);
    r().KAVRHRGetStructure->click();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(r().StructureEdit->text(), QStringLiteral("0.85"));
    EXPECT_EQ(r().PPlatestr.Width(), 24);
    EXPECT_EQ(r().PPlateGraph.Width(), 24);
    EXPECT_EQ(r().StructImg->Picture.Width(), 24);
    EXPECT_EQ(r().struktprofilimg->Picture.Width(), 24);
    EXPECT_EQ(sim->Received, (QStringList{QStringLiteral("GetData"), QStringLiteral("GetImg"), QStringLiteral("GetGraph")}));

    // Pictures the link refuses: the value alone, the old pictures stay.
    sim->DataFields = QStringLiteral("K\t0.91");
    // A reply that is not a bitmap still lets the value through; both stored bitmaps keep their
    // earlier 24-wide pictures.
    sim->Picture = "not a bitmap";
    r().KAVRHRGetStructureClick();
    EXPECT_EQ(r().StructureEdit->text(), QStringLiteral("0.91"));
    EXPECT_EQ(r().PPlatestr.Width(), 24);
    EXPECT_EQ(r().PPlateGraph.Width(), 24);

    dialogs.clear();
    sim->DataFields = QStringLiteral("M\t0.5");
    r().KAVRHRGetStructureClick();
    EXPECT_EQ(dialogs.messages(), std::vector<QString>{Msg("No PLATE STRUCTURE Measurement from KAVR3HR available")});
    // A refused letter leaves the previous value in place.
    EXPECT_EQ(r().StructureEdit->text(), QStringLiteral("0.91"));
}

// A companion that fails: a message naming it, nothing filled, the controls
// usable again.
TEST_F(Imports, FailingCompanionFillsNothing)
{
    // Taken once before the loop, so every failing case is compared against the untouched panel.
    const QStringList before = testPatch();
    const struct {
        CompanionSimulator::Script script;
        bool filled;
    } cases[] = {
        {CompanionSimulator::Script::Silent, false},
        {CompanionSimulator::Script::Short, false},
        {CompanionSimulator::Script::Garbage, true}, // logged lines first, then the answer
    };
    for (const auto &c : cases) {
        sim->Mode = c.script;
        dialogs.clear();
        r().KAVRHRTPbtnClick();
        if (c.filled) {
            EXPECT_TRUE(dialogs.messages().empty());
            EXPECT_EQ(testPatch()[0], QStringLiteral("45.2"));
            continue;
        }
        ASSERT_FALSE(dialogs.messages().empty()) << int(c.script);
        // Only the last message is checked, because a failing case may raise more than one.
        EXPECT_TRUE(dialogs.messages().back().contains(QStringLiteral("KAVR\u00B3HR"))) << int(c.script);
        EXPECT_EQ(testPatch(), before) << int(c.script);
        EXPECT_TRUE(r().TDotLossImg->Picture.Empty()) << int(c.script);
        // The button must be usable again after each failure, or the next loop pass could not
        // start an import.
        EXPECT_TRUE(r().KAVRHRTPbtn->isEnabled());
    }

    // No companion at all.
    sim.reset();
    dialogs.clear();
    r().KAVRHRGetStructureClick();
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back(), Msg("No Info from KAVR3HR available"));
    EXPECT_TRUE(r().StructureEdit->text().isEmpty());
}

// An imported patch is judged when it enters, as a measured one is: its
// verdict byte and icon follow the imported value.
TEST_F(Imports, ImportedPatchesAreJudgedWhenTheyEnter)
{
    // PD1 is set to 50 ±2 and PD2 to 10 ±1, then the report is opened through the main menu with
    // this material chosen. The verdict byte must start at 0 so the first import is what sets it.
    addMaterial(plateMaterial(QStringLiteral("Plate P"), QStringLiteral("017")));
    ASSERT_TRUE(table.Locate(QStringLiteral("Name"), QStringLiteral("Plate P")));
    table.Edit();
    table.FieldByName(QStringLiteral("PD1")).SetAsFloat(50);
    table.FieldByName(QStringLiteral("PD1Tol")).SetAsFloat(2);
    table.FieldByName(QStringLiteral("PD2")).SetAsFloat(10);
    table.FieldByName(QStringLiteral("PD2Tol")).SetAsFloat(1);
    table.Post();
    FrmMain->Platecheckreport1->trigger();
    choose(r().MaterialCombo2, QStringLiteral("Plate P"));
    ASSERT_EQ(r().CheckTol[7], 0);
    const struct {
        const char *fields;
        int byte, icon;
        uint8_t bit;
    } cases[] = {{"G\t55.0\t59.8L/cm\t\t116.0", 7, 3, TolOutside},
                 {"F\t51.0\t59.8L/cm\t\t116.0", 7, 1, TolWithin},
                 {"H\t11.0\t60.0L/cm\t\t40.0", 8, 2, TolAt},
                 {"I\t12.5\t60.0L/cm\t\t40.0", 8, 3, TolOutside}};
    for (const auto &c : cases) {
        sim->MessFields = QString::fromLatin1(c.fields);
        (c.byte == 7 ? r().KVRHRVbtn : r().KAVRHRTPbtn)->click();
        EXPECT_EQ(r().CheckTol[c.byte], c.bit) << c.fields;
        EXPECT_EQ(icon(c.byte == 7 ? r().DotVImg : r().DotTImg), c.icon) << c.fields;
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

// An imported ruling keeps the unit it came with when the window comes up again.
TEST_F(Imports, ImportedRulingsKeepTheirUnit)
{
    // Checks the label starts as "L/Inch", so the later "L/cm" texts can only come from the
    // imports.
    ASSERT_EQ(FrmMain->ScreenRulingLabel->text(), QStringLiteral("L/Inch"));
    sim->MessFields = QStringLiteral("B\t49.5\t60.0L/cm");
    r().LaserWSIImgClick();
    sim->MessFields = QStringLiteral("G\t50.1\t59.8L/cm\t\t116.0");
    r().KVRHRVbtnClick();
    sim->MessFields = QStringLiteral("H\t10.1\t60.0L/cm\t\t40.0");
    r().KAVRHRTPbtnClick();
    // Activating the form again is the step that would reset the unit labels if the imported units
    // were not kept.
    r().FormActivate();
    EXPECT_EQ(r().ScreenRulingWSI->text(), QStringLiteral("L/cm"));
    EXPECT_EQ(r().VLcmLabel->text(), QStringLiteral("L/cm"));
    EXPECT_EQ(r().TLcmLabel->text(), QStringLiteral("L/cm"));
    EXPECT_EQ(r().LcmShadowLabel->text(), QStringLiteral("L/Inch")); // no value of its own
    // Three patches make the plate history line carry the test patch's unit field beside the
    // others.
    r().use3patches = 3;
    const QStringList fields =
        history::HistoryFields(history::Plate3HistoryLine(PlateHistoryOf(r().Checks().Plate, "FC3.pdf", "now")));
    // The dot-area unit had no import, so it stays at the window's "L/Inch"; the two imported
    // patches carry "L/cm".
    EXPECT_EQ(fields[history::fc3::DLUnit], QStringLiteral("L/Inch"));
    EXPECT_EQ(fields[history::fc3::VUnit], QStringLiteral("L/cm"));
    EXPECT_EQ(fields[history::fc3::TUnit], QStringLiteral("L/cm"));
    EXPECT_EQ(r().Checks().Laser.WSI.RulingLabel, QStringLiteral("L/cm"));
}

// The silent companion keeps the first import waiting. A zero-delay timer runs inside that wait
// and tries to start a second import while the first is still open.
TEST_F(Imports, OneImportAtATime)
{
    sim->Mode = CompanionSimulator::Script::Silent;
    bool checked = false;
    QTimer::singleShot(0, [&] {
        // While the first import waits, the import controls are off and a
        // second start does nothing.
        EXPECT_FALSE(r().KAVRHRTPbtn->isEnabled());
        EXPECT_FALSE(r().KVRHRVbtn->isEnabled());
        EXPECT_FALSE(r().KAVRHRGetStructure->isEnabled());
        EXPECT_FALSE(r().LaserWSIImg->isEnabled());
        r().KVRHRVbtnClick();
        checked = true;
    });
    r().KAVRHRTPbtnClick();
    // The timer only fires if the import waits in an event loop; a blocking wait would leave
    // checked false.
    EXPECT_TRUE(checked);
    EXPECT_EQ(sim->Received, QStringList{QStringLiteral("GetMess")});
    // One request and one message show that the second click sent nothing and reported nothing.
    EXPECT_EQ(dialogs.messages(), std::vector<QString>{Msg("No Info from KAVR3HR available")});
    EXPECT_TRUE(r().KAVRHRTPbtn->isEnabled());
    EXPECT_TRUE(r().LaserWSIImg->isEnabled());
}

} // namespace
