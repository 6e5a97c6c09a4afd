// Every path that writes a material record leaves it counting in its own
// unit: the editor with F8 pressed while a record is edited, the copy
// buttons, a new record, an update file of each layout and units choice, a
// rename and a new reference by update, an import under each units choice.
// The database file (read beside the program) holds the targets in the
// record's unit, and the report window shows the record's values: its
// targets, and its power, speed and nominal patches once the record changes.
#include "../mainwindow/MainWindowFixture.h"

#include "JobStat.h"
#include "MatRefFrm.h"
#include "PageTable.h"
#include "Reports.h"
#include "Settings.h"
#include "TextFiles.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An update file of a plate with a 150 L/inch screen (within 5 L/inch; the
// fixed screen within 2) and a 1.14 mm plate, written in the units the label
// names; nested: the blocks inside PLATE as the export writes them, else
// directly under REFERENCE.
QByteArray PlateUpdate(const QString &units, const QString &name = QString(), bool nested = true)
{
    const bool inchRuling = units != QLatin1String("LPcm"), inchLength = units == QLatin1String("LPI");
    const auto inRuling = [&](double lpi) { return inchRuling ? QString::number(lpi) : QString::number(lpi / 2.54, 'f', 6); };
    const QString ruling = inRuling(150);
    const QString length = inchLength ? QString::number(1.14 / 25.4, 'f', 7) : QStringLiteral("1.14");
    QString blocks = QStringLiteral("<SCREENRULING><TARGET>%1</TARGET><TOLERANCE>%3</TOLERANCE></SCREENRULING>"
                                    "<DOTAREA0><PATCH>40</PATCH><TARGET>48</TARGET><TOLERANCE>2</TOLERANCE></DOTAREA0>"
                                    "<SCREENFIXED><TARGET>%1</TARGET><TOLERANCE>%4</TOLERANCE></SCREENFIXED>"
                                    "<THICKNESS><TARGET>%2</TARGET><TOLERANCE>0</TOLERANCE></THICKNESS>")
                         .arg(ruling, length, inRuling(5), inRuling(2));
    QString body = QStringLiteral("<LASER><TYPE>1</TYPE><LSCREEN>%1</LSCREEN><STAIN>3</STAIN><STAINTOL>0.1</STAINTOL>"
                                  "<LDOT50>50</LDOT50><LDOT50TOL>2</LDOT50TOL><LDOTMIN>2</LDOTMIN>"
                                  "<LDOTMINTOL>1</LDOTMINTOL><LMINSCREEN>%1</LMINSCREEN><LMINSCREENTOL>0</LMINSCREENTOL>"
                                  "<LSCREENTOL>%2</LSCREENTOL></LASER>")
                       .arg(ruling, inRuling(1));
    body += nested ? QStringLiteral("<PLATE><TYPE>1</TYPE>") + blocks + QStringLiteral("</PLATE>")
                   : QStringLiteral("<PLATE><TYPE>1</TYPE></PLATE>") + blocks;
    const QString plateName = name.isEmpty() ? QString() : QStringLiteral("<PLATENAME>%1</PLATENAME>").arg(name);
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><REFERENCE>") + plateName +
            QStringLiteral("<UNITS>%1</UNITS>").arg(units) + body + QStringLiteral("</REFERENCE>"))
        .toUtf8();
}

} // namespace

class MaterialPaths : public MainWindowFixture {
protected:
    QString hot;
    void begin()
    {
        start();
        hot = dir.filePath(QStringLiteral("XMLIN"));
        QDir().mkpath(hot);
        FrmSettings->XMLHotFolderInput->setText(hot);
        FrmMain->Units = 1; // the operator measures in L/inch and inch
        dialogs.clear();
    }
    TMaterialTable &table() { return *FrmMatRef->MatTable; }
    QString refFile(const QString &code) const { return hot + QStringLiteral("/REF_") + code + QStringLiteral(".xml"); }
    void addRecord(const QString &code, const QString &name, int units, double ruling, double thickness)
    {
        table().Append();
        table().FieldByName(QStringLiteral("QRCodeID")).SetAsString(code);
        table().FieldByName(QStringLiteral("Name")).SetAsString(name);
        table().FieldByName(QStringLiteral("Units")).SetAsInteger(units);
        table().FieldByName(QStringLiteral("PScreen2")).SetAsFloat(ruling);
        // Each ruling with a tolerance of its own: 2 and 5 L/inch.
        const double perLpi = 1 / UnitFactor(TUnitQuantity::Ruling, units, 1);
        table().FieldByName(QStringLiteral("PScreenTol")).SetAsFloat(2 * perLpi);
        table().FieldByName(QStringLiteral("PScreenTol2")).SetAsFloat(5 * perLpi);
        table().FieldByName(QStringLiteral("R100")).SetAsFloat(thickness);
        table().Post();
    }
    // A value as the database file holds it, read by a connection of its own.
    QVariant stored(const QString &name, const char *field)
    {
        QVariant v;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
            db.setDatabaseName(TMaterialTable::DefaultFileName(dir.path()));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (db.open()) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("SELECT \"%1\" FROM Material WHERE Name = ?").arg(QLatin1String(field)));
                q.addBindValue(name);
                if (q.exec() && q.next())
                    v = q.value(0);
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("peek"));
        return v;
    }
    static void choose(QComboBox *c, const QString &name, void (TFrmReports::*change)())
    {
        const int i = c->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        c->setCurrentIndex(i);
        (FrmReports->*change)();
    }
    void choosePlate(const QString &name) { choose(FrmReports->MaterialCombo2, name, &TFrmReports::MaterialCombo2Change); }
    void chooseLaser(const QString &name) { choose(FrmReports->MaterialCombo, name, &TFrmReports::MaterialComboChange); }
    // The record holds a 150 L/inch screen and a 1.14 mm plate in its own
    // units, and the report window shows them in the operator's (L/inch,
    // inch), each ruling with its own tolerance: the second ruling's whole
    // text vlcm, the laser ruling's tolerance laserTol.
    void expectPlate(const QString &name, int units, bool laser = false, const char *vlcm = "150.0 \u00b15.0",
                     const char *laserTol = "1.0")
    {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(stored(name, "Units").isValid()) << "the record is in the file";
        EXPECT_EQ(stored(name, "Units").toInt(), units);
        EXPECT_NEAR(stored(name, "PScreen2").toDouble() * UnitFactor(TUnitQuantity::Ruling, units, 1), 150, 0.2);
        EXPECT_NEAR(stored(name, "R100").toDouble() * UnitFactor(TUnitQuantity::Length, units, 0), 1.14, 0.01);
        choosePlate(name);
        EXPECT_EQ(FrmReports->VLCMRef->text(), QString::fromUtf8(vlcm));
        EXPECT_EQ(FrmReports->RL100->text(), QStringLiteral("0.045 \u00b10.000"));
        if (laser) {
            EXPECT_NEAR(stored(name, "LScreen").toDouble() * UnitFactor(TUnitQuantity::Ruling, units, 1), 150, 0.2);
            chooseLaser(name);
            EXPECT_EQ(FrmReports->LLcmRef->text(), QStringLiteral("150.0 \u00b1") + QLatin1String(laserTol));
        }
    }
};

TEST_F(MaterialPaths, EveryPathStoresTheTargetsInTheRecordsOwnUnit)
{
    begin();
    QDir().mkpath(dir.filePath(QStringLiteral("Reports")));
    // Standards of each units choice, 150.1 L/inch kept as 59.1 L/cm tenths, 1.14 mm as 1140 µm.
    QStringList standards = {QStringLiteral("v3.0.1.0")};
    for (int u = 0; u <= 2; ++u)
        standards << QStringLiteral("Standard %1\t%1\t0\t0\t0\t0\t0\t0\t591\t0\tPT\t1\t0\t0\t0\t0\t0\t0\t591\t0\t"
                                    "1140\t0\t0\t0\t0\t\t\t\t")
                         .arg(u);
    ASSERT_TRUE(plat::WriteTextLines(dir.filePath(QStringLiteral("Reports/NREFERENCE.TXT")), standards));

    struct Row {
        const char *path, *material;
        int units;
        std::function<void()> act;
        bool laser = false;
        const char *vlcm = "150.0 \u00b15.0"; // the second ruling's target as shown
    } rows[] = {
        {"F8 while a record is edited", "Metric edited", 0,
         [&] {
             addRecord(QStringLiteral("M01"), QStringLiteral("Metric edited"), 0, 150 / 2.54, 1.14);
             table().Locate(QStringLiteral("QRCodeID"), QStringLiteral("M01"));
             table().Edit();
             table().FieldByName(QStringLiteral("PD1")).SetAsFloat(20);
             FrmMain->ReportReference1->trigger(); // F8
             EXPECT_EQ(FrmMatRef->Screenrulinggrp->ItemIndex(), 0) << "the editor shows the record's units";
             table().Post();
         }},
        {"copy buttons, then F8", "Metric copied", 0,
         [&] {
             addRecord(QStringLiteral("M02"), QStringLiteral("Metric copied"), 0, 0, 1.14);
             table().Locate(QStringLiteral("QRCodeID"), QStringLiteral("M02"));
             FrmMain->LcmResult->setText(QStringLiteral("150.0"));
             QTest::mouseClick(FrmMatRef->CopyPlateLcm, Qt::LeftButton);
             FrmMain->ReportReference1->trigger();
             table().Post();
         }},
        {"a new record typed and copied in the editor", "Typed new", 1,
         [&] {
             FrmMain->ReportReference1->trigger();
             QTest::mouseClick(FrmMatRef->NavButtons[TFrmMatRef::nbInsert], Qt::LeftButton);
             QTest::keyClicks(FrmMatRef->MatEdit, QStringLiteral("Typed new"));
             FrmMain->LcmResult->setText(QStringLiteral("150.0"));
             QTest::mouseClick(FrmMatRef->CopyPlateLcm, Qt::LeftButton);
             QLineEdit *r100 = FrmMatRef->FieldEdit(QStringLiteral("R100"));
             r100->selectAll();
             QTest::keyClicks(r100, QStringLiteral("0.04488"));
             FrmMain->ReportReference1->trigger();
             QTest::mouseClick(FrmMatRef->NavButtons[TFrmMatRef::nbPost], Qt::LeftButton);
         },
         false, "150.0 \u00b10.0"},
        {"an update in MIXED units of an L/inch record", "Inch updated", 1,
         [&] {
             addRecord(QStringLiteral("I01"), QStringLiteral("Inch updated"), 1, 0, 0);
             ASSERT_TRUE(WriteFile(refFile(QStringLiteral("I01")), PlateUpdate(QStringLiteral("MIXED"))));
             FrmMatRef->CheckForUpdate(QStringLiteral("I01"));
         },
         true},
        {"an update in L/cm of a MIXED record", "Mixed updated", 2,
         [&] {
             addRecord(QStringLiteral("X01"), QStringLiteral("Mixed updated"), 2, 0, 0);
             ASSERT_TRUE(WriteFile(refFile(QStringLiteral("X01")), PlateUpdate(QStringLiteral("LPcm"))));
             FrmMatRef->CheckForUpdate(QStringLiteral("X01"));
         },
         true},
        {"a new reference by an update in MIXED units", "By update", 2,
         [&] {
             ASSERT_TRUE(WriteFile(refFile(QStringLiteral("N01")),
                                   PlateUpdate(QStringLiteral("MIXED"), QStringLiteral("By update"))));
             FrmMatRef->CheckForUpdate(QStringLiteral("N01"));
         },
         true},
        {"a rename by an update in inches", "Renamed", 1,
         [&] {
             addRecord(QStringLiteral("R01"), QStringLiteral("To rename"), 1, 0, 0);
             ASSERT_TRUE(WriteFile(refFile(QStringLiteral("R01")),
                                   PlateUpdate(QStringLiteral("LPI"), QStringLiteral("Renamed"), false)));
             FrmMatRef->CheckForUpdate(QStringLiteral("R01"));
         },
         true},
        {"the import of standards (every units choice)", "Standard 0", 0,
         [&] { QTest::mouseClick(FrmMatRef->ImportRef, Qt::LeftButton); }, false, "150.1 \u00b10.0"},
        {"(the same import: units choice 1)", "Standard 1", 1, [] {}, false, "150.1 \u00b10.0"},
        {"(the same import: units choice 2, MIXED)", "Standard 2", 2, [] {}, false, "150.1 \u00b10.0"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.path);
        dialogs.clear();
        r.act();
        EXPECT_EQ(table().State(), TDataSetState::dsBrowse);
        expectPlate(QLatin1String(r.material), r.units, r.laser, r.vlcm);
    }
}

// The report window's typed fields (power and speed, the nominal patches)
// stay while the material is the same, and take the record's values again
// when the record changes: edited in the editor or updated by a scan.
TEST_F(MaterialPaths, TheReportWindowTakesAChangedRecordsValues)
{
    begin();
    addRecord(QStringLiteral("P01"), QStringLiteral("Powered"), 1, 150, 0.045);
    ASSERT_TRUE(table().Locate(QStringLiteral("QRCodeID"), QStringLiteral("P01")));
    table().Edit();
    table().FieldByName(QStringLiteral("WATT")).SetAsString(QStringLiteral("10 W"));
    table().FieldByName(QStringLiteral("RPM")).SetAsString(QStringLiteral("300"));
    table().FieldByName(QStringLiteral("PD0Patch")).SetAsFloat(40);
    table().Post();
    addRecord(QStringLiteral("O01"), QStringLiteral("Other"), 1, 150, 0.045);
    FrmReports->MaterialsChanged();
    chooseLaser(QStringLiteral("Powered"));
    choosePlate(QStringLiteral("Powered"));
    ASSERT_EQ(FrmReports->WattEdit->text(), QStringLiteral("10 W"));
    ASSERT_EQ(FrmReports->DANRef->text(), QStringLiteral("40.00%"));
    const auto type = [] {
        FrmReports->WattEdit->setText(QStringLiteral("25 W"));
        FrmReports->RPMEdit->setText(QStringLiteral("500"));
        FrmReports->DANRef->setText(QStringLiteral("45%"));
    };
    const auto expectTyped = [](const char *when) {
        EXPECT_EQ(FrmReports->WattEdit->text(), QStringLiteral("25 W")) << when;
        EXPECT_EQ(FrmReports->RPMEdit->text(), QStringLiteral("500")) << when;
        EXPECT_EQ(FrmReports->DANRef->text(), QStringLiteral("45%")) << when;
    };
    type();
    // Another record changed, the same material chosen again: what was typed stays.
    ASSERT_TRUE(table().Locate(QStringLiteral("QRCodeID"), QStringLiteral("O01")));
    table().Edit();
    table().FieldByName(QStringLiteral("WATT")).SetAsString(QStringLiteral("99 W"));
    table().Post();
    expectTyped("another record changed");
    chooseLaser(QStringLiteral("Powered"));
    choosePlate(QStringLiteral("Powered"));
    expectTyped("chosen again");

    // The record edited in the editor: its values, at once.
    ASSERT_TRUE(table().Locate(QStringLiteral("QRCodeID"), QStringLiteral("P01")));
    table().Edit();
    table().FieldByName(QStringLiteral("WATT")).SetAsString(QStringLiteral("12 W"));
    table().FieldByName(QStringLiteral("PD0Patch")).SetAsFloat(30);
    table().Post();
    EXPECT_EQ(FrmReports->WattEdit->text(), QStringLiteral("12 W"));
    EXPECT_EQ(FrmReports->RPMEdit->text(), QStringLiteral("300"));
    EXPECT_EQ(FrmReports->DANRef->text(), QStringLiteral("30.00%"));

    // An update of the same material by a scan: the record changed, so its values again.
    type();
    ASSERT_TRUE(WriteFile(refFile(QStringLiteral("P01")), PlateUpdate(QStringLiteral("LPI"))));
    FrmMatRef->CheckForUpdate(QStringLiteral("P01"));
    EXPECT_EQ(FrmReports->WattEdit->text(), QStringLiteral("12 W"));
    EXPECT_EQ(FrmReports->DANRef->text(), QStringLiteral("40.00%")) << "the update's nominal patch";
}

// A rename by update keeps the report window's pages on the material, now
// under its new name; a new reference by update is no rename of "no
// material": chosen, it brings its nominal patches.
TEST_F(MaterialPaths, ARenameOrANewReferenceByUpdateInTheReportWindow)
{
    begin();
    addRecord(QStringLiteral("R01"), QStringLiteral("Old name"), 1, 133, 0.045);
    FrmReports->MaterialsChanged();
    chooseLaser(QStringLiteral("Old name"));
    choosePlate(QStringLiteral("Old name"));
    FrmReports->WattEdit->setText(QStringLiteral("typed"));
    ASSERT_TRUE(WriteFile(refFile(QStringLiteral("R01")),
                          "<REFERENCE><PLATENAME>New name</PLATENAME></REFERENCE>"));
    FrmMatRef->CheckForUpdate(QStringLiteral("R01"));
    EXPECT_EQ(FrmReports->MaterialCombo->currentText(), QStringLiteral("New name"));
    EXPECT_EQ(FrmReports->MaterialCombo2->currentText(), QStringLiteral("New name"));
    EXPECT_EQ(FrmReports->VLCMRef->text(), QStringLiteral("133.0 \u00b15.0"));
    EXPECT_EQ(FrmReports->WattEdit->text(), QStringLiteral("typed")) << "a renamed material is the same material";
    EXPECT_TRUE(FrmReports->PDFInternbtn->isEnabled());

    // A new reference by update while the plate page has no material.
    const QComboBox *plate = FrmReports->MaterialCombo2;
    choose(FrmReports->MaterialCombo2, plate->itemText(plate->count() - 1), &TFrmReports::MaterialCombo2Change);
    const QString none = plate->currentText();
    ASSERT_TRUE(WriteFile(refFile(QStringLiteral("N02")), PlateUpdate(QStringLiteral("LPI"), QStringLiteral("Fresh"))));
    dialogs.clear();
    FrmMatRef->CheckForUpdate(QStringLiteral("N02"));
    EXPECT_EQ(dialogs.messages(), std::vector<QString>{QStringLiteral("1 records saved <Fresh>")});
    EXPECT_EQ(plate->itemText(plate->count() - 1), none) << "no material keeps its entry";
    EXPECT_EQ(plate->currentIndex(), plate->count() - 1);
    FrmReports->DANRef->setText(QStringLiteral("45%"));
    choosePlate(QStringLiteral("Fresh"));
    EXPECT_EQ(FrmReports->DANRef->text(), QStringLiteral("40.00%"));
}

// A database that can only be read, with an update file for one of its
// codes: choosing the reference in the shift log says why once, leaves the
// file and the record, and the shift log goes on with the reference.
TEST_F(MaterialPaths, AReadOnlyDatabaseRefusesAnUpdateOnceAndTheReferenceStaysUsable)
{
    {
        TMaterialTable t; // the program's own layout: every column
        t.Open(TMaterialTable::DefaultFileName(dir.path()));
        t.Append();
        t.FieldByName(QStringLiteral("QRCodeID")).SetAsString(QStringLiteral("K01"));
        t.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Kept"));
        t.FieldByName(QStringLiteral("Units")).SetAsInteger(1);
        t.FieldByName(QStringLiteral("PScreen2")).SetAsFloat(150);
        t.FieldByName(QStringLiteral("R100")).SetAsFloat(0.045);
        t.Post();
        t.Close();
    }
    QByteArray bytes = dir.readFile(QStringLiteral("KAVR3MATERIAL.db"));
    bytes[18] = 3; // a write version the engine does not know: it reads the file only
    dir.writeFile(QStringLiteral("KAVR3MATERIAL.db"), bytes);
    begin();
    ASSERT_FALSE(table().ReadOnlyReason().isEmpty());
    const QByteArray update = PlateUpdate(QStringLiteral("MIXED"));
    ASSERT_TRUE(WriteFile(refFile(QStringLiteral("K01")), update));
    JobStatFrm->FormActivate();
    const int i = JobStatFrm->Referencebx->findText(QStringLiteral("Kept"));
    ASSERT_GE(i, 0);
    for (int n = 0; n < 2; ++n) {
        dialogs.clear();
        JobStatFrm->Referencebx->setCurrentIndex(i);
        EXPECT_NO_THROW(JobStatFrm->ReferencebxChange());
        const std::vector<QString> m = dialogs.messages();
        if (n == 0) {
            ASSERT_EQ(m.size(), 1u);
            EXPECT_TRUE(m[0].contains(QStringLiteral("REF_K01.xml")) && m[0].contains(QStringLiteral("file is kept")))
                << m[0].toStdString();
        } else {
            EXPECT_TRUE(m.empty()) << "said once for the file as it is";
        }
        EXPECT_EQ(JobStatFrm->Referencebx->currentText(), QStringLiteral("Kept"));
        EXPECT_EQ(table().State(), TDataSetState::dsBrowse);
    }
    EXPECT_EQ(ReadFile(refFile(QStringLiteral("K01"))), update);
    // Asked for with the editor's button, it is said again.
    ASSERT_TRUE(table().Locate(QStringLiteral("QRCodeID"), QStringLiteral("K01")));
    dialogs.clear();
    QTest::mouseClick(FrmMatRef->CheckForUpdatebtn, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages().size(), 1u);
    expectPlate(QStringLiteral("Kept"), 1, false, "150.0 \u00b10.0");
    EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3MATERIAL.db")), bytes);
}
