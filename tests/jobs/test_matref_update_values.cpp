// A reference update's numbers in the record's units: a value in range in
// the file's units that leaves every range once converted refuses the
// update, and a file labelled LPcm for a MIXED reference (as older exports
// label such a reference, rulings in L/inch) is read as the operator says.
#include "MaterialWindowFixture.h"

#include "MatRefExchange.h"
#include "MatRefFrm.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <cmath>

namespace {

refxml::TUpdate Read(const QString &xml) { return refxml::ReadUpdate(xml.toUtf8()); }

TEST(ReferenceUpdateUnits, ConvertedValuesStayInTheirRanges)
{
    constexpr int LPcm = 0, LPI = 1, Mixed = 2;
    struct Row {
        const char *block;
        int file, record;
        const char *field; // the field refused; empty: taken
        double value;      // the value taken
    } rows[] = {
        {"<THICKNESS><TARGET>1e308</TARGET></THICKNESS>", LPI, LPcm, "R100", 0},
        {"<RELIEF><TOLERANCE>8e307</TOLERANCE></RELIEF>", LPI, Mixed, "ReliefTol", 0},
        {"<SCREENRULING><TARGET>1e308</TARGET></SCREENRULING>", LPcm, LPI, "PScreen2", 0},
        {"<THICKNESS><TARGET>1e300</TARGET></THICKNESS>", LPI, LPcm, "", 1e300 * 25.4},
        {"<THICKNESS><TARGET>0.045</TARGET></THICKNESS>", LPI, LPcm, "", 0.045 * 25.4},
        {"<SCREENRULING><TARGET>150</TARGET></SCREENRULING>", LPI, LPcm, "", 150 / 2.54},
        {"<SCREENRULING><TARGET>150</TARGET></SCREENRULING>", Mixed, LPI, "", 150},
        {"<THICKNESS><TARGET>1e308</TARGET></THICKNESS>", LPcm, Mixed, "", 1e308},
        {"<DOTAREA1><TARGET>50</TARGET></DOTAREA1>", LPI, LPcm, "", 50},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.block);
        refxml::TUpdate u = Read(QStringLiteral("<REFERENCE><PLATENAME>P</PLATENAME>%1</REFERENCE>").arg(QLatin1String(r.block)));
        ASSERT_EQ(u.Status, refxml::UpdateStatus::Ok) << u.Error.toStdString();
        refxml::ConvertUpdate(u, r.file, r.record);
        if (*r.field) {
            EXPECT_EQ(u.Status, refxml::UpdateStatus::Refused);
            EXPECT_TRUE(u.Error.contains(QLatin1String(r.field))) << u.Error.toStdString();
            EXPECT_TRUE(u.Values.isEmpty());
            EXPECT_TRUE(u.PlateNames.isEmpty());
        } else {
            ASSERT_EQ(u.Status, refxml::UpdateStatus::Ok) << u.Error.toStdString();
            ASSERT_EQ(u.Values.size(), 1);
            EXPECT_DOUBLE_EQ(u.Values[0].Value.toDouble(), r.value);
        }
    }
}

class ReferenceUpdateWindow : public MaterialWindowFixture {
protected:
    void SetUp() override
    {
        MaterialWindowFixture::SetUp();
        UseHotFolder();
    }
    void addRecord(const QString &code, int units, double ruling, double thickness)
    {
        table().Append();
        table().FieldByName(QStringLiteral("QRCodeID")).SetAsString(code);
        table().FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Plate ") + code);
        table().FieldByName(QStringLiteral("Units")).SetAsInteger(units);
        table().FieldByName(QStringLiteral("PScreen2")).SetAsFloat(ruling);
        table().FieldByName(QStringLiteral("R100")).SetAsFloat(thickness);
        table().Post();
    }
    QString refFile(const QString &code) const { return hot + QStringLiteral("/REF_") + code + QStringLiteral(".xml"); }
    void writeUpdate(const QString &code, const QString &body)
    {
        QFile f(refFile(code));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((QStringLiteral("<REFERENCE>") + body + QStringLiteral("</REFERENCE>")).toUtf8());
    }
    double value(const QString &code, const char *field)
    {
        const std::optional<TMatRecord> r = table().Lookup(QStringLiteral("QRCodeID"), code);
        return r ? r->AsFloat(QLatin1String(field)) : std::nan("");
    }
};

// An update whose number leaves the record's range once converted changes
// nothing, keeps its file and says which field.
TEST_F(ReferenceUpdateWindow, AValueBeyondRangeOnceConvertedIsRefused)
{
    addRecord(QStringLiteral("A01"), 0, 60, 1.14);
    writeUpdate(QStringLiteral("A01"), QStringLiteral("<UNITS>LPI</UNITS><PLATENAME>Renamed</PLATENAME>"
                                                      "<THICKNESS><TARGET>1e308</TARGET></THICKNESS>"));
    FrmMatRef->CheckForUpdate(QStringLiteral("A01"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("R100"))) << dialogs.messages()[0].toStdString();
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("file is kept")));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("A01"), "R100"), 1.14);
    EXPECT_EQ(table().Values(QStringLiteral("Name")), QStringList{"Plate A01"});
    EXPECT_TRUE(QFile::exists(refFile(QStringLiteral("A01"))));
}

// The same LPcm file on a MIXED reference: the operator says whether its
// rulings are L/cm (converted) or L/inch (an older export, taken as they
// are); Cancel keeps the reference and the file. Lengths are mm either way;
// a file without rulings, or a record in L/cm, asks nothing.
TEST_F(ReferenceUpdateWindow, AnLPcmFileOnAMixedReferenceIsReadAsTheOperatorSays)
{
    const QString body = QStringLiteral("<UNITS>LPcm</UNITS><SCREENRULING><TARGET>150</TARGET></SCREENRULING>"
                                        "<THICKNESS><TARGET>1.7</TARGET></THICKNESS>");
    struct Row {
        const char *what;
        int units, answer; // answer 0: nothing asked
        double ruling, thickness;
        bool kept;
    } rows[] = {
        {"L/cm, as labelled", 2, IDYES, 150 * 2.54, 1.7, false},
        {"an older export: L/inch", 2, IDNO, 150, 1.7, false},
        {"not confirmed", 2, IDCANCEL, 133, 1.14, true},
        {"a record in L/cm", 0, 0, 150, 1.7, false},
    };
    int n = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const QString code = QStringLiteral("M%1").arg(++n);
        addRecord(code, r.units, 133, 1.14);
        writeUpdate(code, body);
        dialogs.clear();
        if (r.answer)
            dialogs.AnswerNext(r.answer);
        FrmMatRef->CheckForUpdate(code);
        const bool asked = !dialogs.shown().empty() && dialogs.shown()[0].text.contains(QStringLiteral("older export"));
        EXPECT_EQ(asked, r.answer != 0);
        EXPECT_NEAR(value(code, "PScreen2"), r.ruling, 1e-9);
        EXPECT_NEAR(value(code, "R100"), r.thickness, 1e-9);
        EXPECT_EQ(QFile::exists(refFile(code)), r.kept);
        EXPECT_EQ(table().State(), TDataSetState::dsBrowse);
    }
    // Without a ruling in the file nothing is asked.
    addRecord(QStringLiteral("T1"), 2, 133, 1.14);
    writeUpdate(QStringLiteral("T1"), QStringLiteral("<UNITS>LPcm</UNITS><THICKNESS><TARGET>1.7</TARGET></THICKNESS>"));
    dialogs.clear();
    FrmMatRef->CheckForUpdate(QStringLiteral("T1"));
    for (const auto &d : dialogs.shown())
        EXPECT_FALSE(d.text.contains(QStringLiteral("older export")));
    EXPECT_NEAR(value(QStringLiteral("T1"), "R100"), 1.7, 1e-9);
}

} // namespace
