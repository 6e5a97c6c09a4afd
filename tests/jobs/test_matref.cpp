// The material reference editor in the running program: F8 opens it, the
// operator types a reference and posts it, and the reference stays in
// KAVR3MATERIAL.db; its helpers move values between the table and the main
// window.
#include "../mainwindow/MainWindowFixture.h"

#include "DotShapeLogic.h"
#include "MatRefFrm.h"
#include "PageTable.h"
#include "Reports.h"

#include "Paths.h"
#include "mymath.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

class MatRefWindow : public MainWindowFixture {
protected:
    QString dbFile() const { return dir.filePath(QStringLiteral("KAVR3MATERIAL.db")); }
    TMaterialTable &table() { return *FrmMatRef->MatTable; }
    void nav(TFrmMatRef::TNavigateBtn b) { QTest::mouseClick(FrmMatRef->NavButtons[b], Qt::LeftButton); }
    void type(const QString &field, const QString &text)
    {
        QLineEdit *e = FrmMatRef->FieldEdit(field);
        ASSERT_NE(e, nullptr) << field.toStdString();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    void newMaterial(const QString &name)
    {
        nav(TFrmMatRef::nbInsert);
        FrmMatRef->MatEdit->selectAll();
        QTest::keyClicks(FrmMatRef->MatEdit, name);
        nav(TFrmMatRef::nbPost);
    }
    // A 3-D reference picture as the Dot Shape page writes it.
    QString writeReference(const QString &name, int structure, double diameterUm, int d1, int d2, int d3)
    {
        TBitmap bmp(200, 200);
        dotshape::TRefValues v;
        v.HasIndex = true;
        v.Index = structure;
        v.Diameter[0] = diameterUm;
        v.Diameter[1] = diameterUm * 2;
        v.Diameter[2] = -1; // no value
        v.Depth[0] = d1;
        v.Depth[1] = d2;
        v.Depth[2] = d3;
        dotshape::WriteRefPixels(bmp, v);
        const QString path = dir.filePath(QStringLiteral("DSREF/DSR_") + name + QStringLiteral(".bmp"));
        QDir().mkpath(ExtractFileDir(path));
        bmp.SaveToFile(path);
        return path;
    }
};

TEST_F(MatRefWindow, F8OpensTheEditorAndAPostedMaterialOutlivesTheWindow)
{
    start();
    FrmMain->show();
    QApplication::setActiveWindow(FrmMain);
    EXPECT_EQ(FrmMain->ReportReference1->shortcut(), QKeySequence(Qt::Key_F8));
    QTest::keyClick(FrmMain, Qt::Key_F8);
    ASSERT_TRUE(FrmMatRef->isVisible());
    // Every page's tab shows its whole caption ("Dot Shape Minimum Dot" was cut).
    plat::ProcessMessages();
    QTabBar *tabs = FrmMatRef->RefPages->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
        EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i))) << tabs->tabText(i).toStdString();
        EXPECT_GE(tabs->tabRect(i).width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)))
            << tabs->tabText(i).toStdString();
    }
    EXPECT_EQ(FrmMatRef->PTRefCombo->currentIndex(), 1);
    EXPECT_EQ(FrmMatRef->PTReflCombo->count(), 3);
    EXPECT_EQ(FrmMatRef->D3Box->count(), 7 + FrmMain->CDSPlateTypesCount);

    nav(TFrmMatRef::nbInsert);
    EXPECT_EQ(FrmMatRef->QRCodeEdit->text(), "***") << "a new record is marked before anything is typed";
    EXPECT_EQ(table().RecordCount(), 0);
    QTest::keyClicks(FrmMatRef->MatEdit, QStringLiteral("Flexo Ö 1.14"));
    type("PD1", "50.5");
    type("R100", "1.14");
    nav(TFrmMatRef::nbPost);
    EXPECT_EQ(table().State(), TDataSetState::dsBrowse);
    ASSERT_EQ(FrmMatRef->DBTableGrid->rowCount(), 1);
    EXPECT_EQ(FrmMatRef->DBTableGrid->item(0, 1)->text(), QStringLiteral("Flexo Ö 1.14"));
    EXPECT_FALSE(FrmMatRef->LastModification->text().isEmpty()) << "stamped on post";
    FrmMatRef->FormActivate(); // new captions are no edit of the record
    EXPECT_EQ(table().State(), TDataSetState::dsBrowse);
    EXPECT_EQ(FrmMatRef->windowTitle(), "Report Reference");

    // A new editor reads the same file.
    freeOne(FrmMatRef);
    FrmMatRef = new TFrmMatRef;
    EXPECT_EQ(table().FileName(), dbFile());
    ASSERT_TRUE(table().Locate("Name", QStringLiteral("flexo ö 1.14"), true));
    EXPECT_DOUBLE_EQ(table().FieldByName("PD1").AsFloat(), 50.5);
    EXPECT_EQ(FrmMatRef->FieldEdit("R100")->text(), "1.14");
}

// What a plate-type box shows is what the record stores: a new record takes
// the boxes' values (read back from the file with sqlite3), the boxes follow
// the record the navigator moves to, and the report window measures the new
// material on the plate type its box showed.
TEST_F(MatRefWindow, ANewRecordStoresWhatItsPlateTypeBoxesShow)
{
    start();
    FrmMain->ReportReference1->trigger();
    const QString plate = FrmMatRef->PTRefCombo->currentText();
    ASSERT_EQ(FrmMatRef->PTRefCombo->currentIndex(), 1);
    ASSERT_EQ(FrmMatRef->PTReflCombo->currentIndex(), 0);
    newMaterial("Fresh");
    const auto row = [this](const char *name) {
        QProcess p;
        p.start(QStringLiteral("sqlite3"),
                {dbFile(), QStringLiteral("SELECT PTIndex, PTName, LPType, D3Type, D3Name FROM Material WHERE Name = '%1';")
                               .arg(QLatin1String(name))});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toStdString();
    };
    EXPECT_EQ(row("Fresh"), QStringLiteral("1|%1|0|0|%2").arg(plate, FrmMatRef->D3Box->itemText(0)).toStdString());

    // A second record with other types; the boxes follow the navigator back and forth.
    nav(TFrmMatRef::nbInsert);
    QTest::keyClicks(FrmMatRef->MatEdit, QStringLiteral("Second"));
    FrmMatRef->PTRefCombo->setCurrentIndex(2);
    emit FrmMatRef->PTRefCombo->activated(2);
    FrmMatRef->PTReflCombo->setCurrentIndex(2);
    emit FrmMatRef->PTReflCombo->activated(2);
    nav(TFrmMatRef::nbPost);
    EXPECT_EQ(row("Second"),
              QStringLiteral("2|%1|2|0|%2").arg(FrmMatRef->PTRefCombo->itemText(2), FrmMatRef->D3Box->itemText(0)).toStdString());
    nav(TFrmMatRef::nbFirst);
    EXPECT_EQ(FrmMatRef->PTRefCombo->currentIndex(), 1);
    EXPECT_EQ(FrmMatRef->PTReflCombo->currentIndex(), 0);
    nav(TFrmMatRef::nbLast);
    EXPECT_EQ(FrmMatRef->PTRefCombo->currentIndex(), 2);
    EXPECT_EQ(FrmMatRef->PTReflCombo->currentIndex(), 2);

    // The report window sets the main window to the plate type the box showed.
    FrmMain->Platecheckreport1->trigger();
    const int i = FrmReports->MaterialCombo2->findText(QStringLiteral("Fresh"));
    ASSERT_GE(i, 0);
    FrmReports->MaterialCombo2->setCurrentIndex(i);
    emit FrmReports->MaterialCombo2->activated(i);
    EXPECT_EQ(FrmMain->PlateTypeTrans->currentText().toStdString(), plate.toStdString());
}

TEST_F(MatRefWindow, ATypedNumberThatIsNoNumberStopsThePostWithABox)
{
    start();
    newMaterial("Plate");
    nav(TFrmMatRef::nbEdit);
    type("PD0Tol", "abc");
    dialogs.clear();
    nav(TFrmMatRef::nbPost);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains("abc"));
    EXPECT_EQ(table().State(), TDataSetState::dsEdit);
    type("PD0Tol", "2.5");
    nav(TFrmMatRef::nbPost);
    EXPECT_DOUBLE_EQ(table().FieldByName("PD0Tol").AsFloat(), 2.5);
}

TEST_F(MatRefWindow, DeleteAsksFirst)
{
    start();
    newMaterial("One");
    newMaterial("Two");
    dialogs.AnswerNext(mrCancel);
    nav(TFrmMatRef::nbDelete);
    EXPECT_EQ(table().RecordCount(), 2);
    dialogs.AnswerNext(mrOk);
    nav(TFrmMatRef::nbDelete);
    EXPECT_EQ(table().RecordCount(), 1);
    EXPECT_EQ(dialogs.shown().back().text, "Delete the record \"Two\" (code ***)?") << "the record it deletes";
    EXPECT_EQ(FrmMatRef->DBTableGrid->rowCount(), 1);
}

TEST_F(MatRefWindow, ALockedDatabaseShowsTheErrorAndKeepsTheEdit)
{
    start();
    newMaterial("Locked");
    table().SetBusyTimeout(0);
    nav(TFrmMatRef::nbEdit);
    FrmMatRef->MatEdit->selectAll();
    QTest::keyClicks(FrmMatRef->MatEdit, "Kept");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
        other.setDatabaseName(dbFile());
        ASSERT_TRUE(other.open());
        QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE"));
        dialogs.clear();
        nav(TFrmMatRef::nbPost);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.messages()[0].contains("locked"));
        EXPECT_EQ(table().State(), TDataSetState::dsEdit);
        EXPECT_EQ(FrmMatRef->MatEdit->text(), "Kept");
        QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
    nav(TFrmMatRef::nbPost);
    EXPECT_TRUE(table().Locate("Name", "Kept"));
}

TEST_F(MatRefWindow, ACorruptDatabaseIsReportedAndLeftAlone)
{
    QByteArray junk(2048, '\x11');
    junk.replace(0, 9, "corrupted");
    dir.writeFile(QStringLiteral("KAVR3MATERIAL.db"), junk);
    start();
    bool named = false;
    for (const QString &m : dialogs.messages())
        named = named || m.contains("KAVR3MATERIAL.db");
    EXPECT_TRUE(named);
    EXPECT_FALSE(table().Active());
    FrmMain->ReportReference1->trigger();
    EXPECT_TRUE(FrmMatRef->isVisible());
    EXPECT_FALSE(FrmMatRef->NavButtons[TFrmMatRef::nbInsert]->isEnabled());
    EXPECT_FALSE(FrmMatRef->MatEdit->isEnabled());
    EXPECT_TRUE(table().Values("Name").isEmpty());
    FrmMatRef->PTRefComboChange(); // handlers do nothing on a closed table
    FrmMatRef->CopyStainClick();
    EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3MATERIAL.db")), junk);
}

// A database whose records can be read but not changed (a table without
// row ids): the start says why, the editor shows the records, and offers no
// change; a helper that would change one is refused with the same words.
TEST_F(MatRefWindow, ADatabaseThatCanOnlyBeReadIsShownAndSaysWhy)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prepare"));
        db.setDatabaseName(dbFile());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE Material (Name TEXT PRIMARY KEY, QRCodeID TEXT, LStain REAL) WITHOUT ROWID"));
        ASSERT_TRUE(q.exec("INSERT INTO Material VALUES ('Kept plate', '00K', 1.1)"));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prepare"));
    const QByteArray before = dir.readFile(QStringLiteral("KAVR3MATERIAL.db"));
    start();
    ASSERT_TRUE(table().Active());
    const QString why = table().ReadOnlyReason();
    EXPECT_TRUE(why.contains(QStringLiteral("WITHOUT ROWID"))) << why.toStdString();
    EXPECT_EQ(dialogs.messages(), std::vector<QString>{why});
    FrmMain->ReportReference1->trigger();
    ASSERT_TRUE(FrmMatRef->isVisible());
    EXPECT_EQ(FrmMatRef->MatEdit->text(), QStringLiteral("Kept plate"));
    EXPECT_FALSE(FrmMatRef->MatEdit->isEnabled());
    for (TFrmMatRef::TNavigateBtn b : {TFrmMatRef::nbInsert, TFrmMatRef::nbDelete, TFrmMatRef::nbEdit})
        EXPECT_FALSE(FrmMatRef->NavButtons[b]->isEnabled()) << b;
    dialogs.clear();
    FrmMatRef->CopyStain->click();
    EXPECT_EQ(dialogs.messages(), std::vector<QString>{why});
    EXPECT_EQ(table().State(), TDataSetState::dsBrowse);
    freeWindows();
    EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3MATERIAL.db")), before);
}

TEST_F(MatRefWindow, PlateTypeCombosFollowTheRecord)
{
    start();
    FrmMain->ReportReference1->trigger();
    newMaterial("Laser");
    FrmMatRef->PTReflCombo->setCurrentIndex(2);
    FrmMatRef->PTReflComboChange();
    FrmMatRef->PTRefCombo->setCurrentIndex(3);
    FrmMatRef->PTRefComboChange();
    nav(TFrmMatRef::nbPost);
    EXPECT_EQ(table().FieldByName("LPType").AsInteger(), 2);
    EXPECT_EQ(table().FieldByName("PTIndex").AsInteger(), 3);
    EXPECT_EQ(table().FieldByName("PTName").AsString(), FrmMatRef->PTRefCombo->itemText(3));
    FrmMatRef->SetPlateTypes(); // selects the defaults again
    ASSERT_EQ(FrmMatRef->PTReflCombo->currentIndex(), 0);
    QTest::mouseClick(FrmMatRef->DBTableGrid->viewport(), Qt::LeftButton, {},
                      FrmMatRef->DBTableGrid->visualItemRect(FrmMatRef->DBTableGrid->item(0, 1)).center());
    EXPECT_EQ(FrmMatRef->PTReflCombo->currentIndex(), 2);
    EXPECT_EQ(FrmMatRef->PTRefCombo->currentIndex(), 3);

    struct Case {
        int ptIndex, item;
    } cases[] = {{0, 0}, {3, 3}, {4, 1}, {5, 1}, {7, 1}, {8, 4}, {9, 5}};
    for (const Case &c : cases) {
        EXPECT_EQ(TFrmMatRef::SetPTRefIndex(c.ptIndex), c.item) << c.ptIndex;
        if (c.ptIndex < 4 || c.ptIndex >= 8) {
            EXPECT_EQ(TFrmMatRef::GetPTRefIndex(c.item), c.ptIndex) << c.item;
        }
    }
}

TEST_F(MatRefWindow, ReferencePictureRoundTripsAndReachesTheDotShapePage)
{
    const QString path = writeReference("Plate10", 123, 25.4, 12, 34, 56);
    start();
    FrmMain->LoadIndexRefList();
    FrmMain->Units = 0;
    FrmMain->ReportReference1->trigger();
    newMaterial("Shape");
    const int item = FrmMatRef->IndexRefCombo->findText("Plate10");
    ASSERT_GE(item, 0);
    FrmMatRef->IndexRefCombo->setCurrentIndex(item);
    FrmMatRef->IndexRefComboChange();
    nav(TFrmMatRef::nbPost);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(table().FieldByName("D3Img").AsBytes(), f.readAll());
    EXPECT_EQ(table().FieldByName("D3Ref").AsString(), "Plate10");
    EXPECT_DOUBLE_EQ(table().FieldByName("D3Structure").AsFloat(), 123);
    EXPECT_DOUBLE_EQ(table().FieldByName("D3_10").AsFloat(), 25.4);
    EXPECT_DOUBLE_EQ(table().FieldByName("D3_30").AsFloat(), 50.8);
    EXPECT_TRUE(table().FieldByName("D3_60").IsNull()) << "a white pixel carries no value";
    EXPECT_EQ(table().FieldByName("D3L2").AsInteger(), 34);
    EXPECT_DOUBLE_EQ(DS30, 0.034);
    EXPECT_NE(FrmMatRef->DBImage1->pixmap().toImage().size(), QSize(0, 0));

    // Shown on the Dot Shape page under mil units: 25.4 µm is 1 mil.
    DS30 = 0.030;
    FrmMain->Units = 1;
    table().Edit();
    table().FieldByName("D3Type").SetAsInteger(9); // beyond the seven built-in types
    table().Post();
    switchToStill(FrmMain->DotShapeTab); // its plate-type list is the Dot Shape page's
    ASSERT_EQ(FrmMain->PlateType3DCombo->count(), 7 + FrmMain->CDSPlateTypesCount);
    FrmMatRef->SetD3Img();
    EXPECT_EQ(FrmMain->PlateType3DCombo->currentIndex(), 1);
    // The reference's values are the reference's, never a reading.
    EXPECT_EQ(FrmMain->ResAlpha3D->text().trimmed(), "- -");
    EXPECT_EQ(FrmMain->ResDiameter10->text().trimmed(), "- -");
    EXPECT_EQ(FrmMain->DI1Label->text(), "123");
    EXPECT_EQ(FrmMain->DI2Label->text(), "1.0mil");
    EXPECT_EQ(FrmMain->DI3Label->text(), "2.0mil");
    EXPECT_DOUBLE_EQ(DS30, 0.034);
    EXPECT_TRUE(FrmMain->Diameter30->text().endsWith("-34µm")) << FrmMain->Diameter30->text().toStdString();
}

// A record keeps its diameters in its own unit, whatever the main window's
// units are when the reference is chosen: 25.4 µm taken in a mil set-up is
// 25.4 in a µm record and shows as 1.0 mil; the editor's choice of depths
// reaches the Dot Shape page's captions at once.
TEST_F(MatRefWindow, AReferenceChosenUnderOtherUnitsKeepsTheRecordsUnit)
{
    writeReference("Mil", 5, 25.4, 15, 35, 65);
    start();
    FrmMain->LoadIndexRefList();
    FrmMain->Units = 1;
    FrmMain->ReportReference1->trigger();
    newMaterial("Micron record");
    table().Edit();
    table().FieldByName("Units").SetAsInteger(0);
    FrmMatRef->IndexRefCombo->setCurrentIndex(FrmMatRef->IndexRefCombo->findText("Mil"));
    FrmMatRef->IndexRefComboChange();
    nav(TFrmMatRef::nbPost);
    EXPECT_DOUBLE_EQ(table().FieldByName("D3_10").AsFloat(), 25.4);
    EXPECT_TRUE(FrmMain->Diameter10->text().endsWith("-15µm")) << FrmMain->Diameter10->text().toStdString();
    FrmMain->Units = 1;
    switchToStill(FrmMain->DotShapeTab);
    FrmMatRef->SetD3Img();
    EXPECT_EQ(FrmMain->DI2Label->text(), "1.0mil");
    EXPECT_EQ(FrmMain->DI3Label->text(), "2.0mil");
}

// A mil record: its 3-D diameters are in mil, and the Dot Shape page shows
// them in the page's units: 1.0 mil is 25.4 µm.
TEST_F(MatRefWindow, AMilRecordsReferenceDiametersShowInThePagesUnits)
{
    start();
    FrmMain->ReportReference1->trigger();
    newMaterial("Mil record");
    table().Edit();
    table().FieldByName("Units").SetAsInteger(1);
    table().FieldByName("D3Structure").SetAsFloat(50);
    table().FieldByName("D3_10").SetAsFloat(1.0);
    table().FieldByName("D3_30").SetAsFloat(2.0);
    table().Post();
    switchToStill(FrmMain->DotShapeTab);
    const struct {
        int units;
        const char *d10, *d30;
    } rows[] = {{0, "25.4µm", "50.8µm"}, {1, "1.0mil", "2.0mil"}};
    for (const auto &r : rows) {
        FrmMain->Units = r.units;
        FrmMatRef->SetD3Img();
        EXPECT_EQ(FrmMain->DI2Label->text(), QString::fromUtf8(r.d10)) << r.units;
        EXPECT_EQ(FrmMain->DI3Label->text(), QString::fromUtf8(r.d30)) << r.units;
    }
}

// A record without a 3-D reference shows none, not the last record's or the
// list's first.
TEST_F(MatRefWindow, ARecordWithoutAReferenceShowsNone)
{
    writeReference("REF69", 7, 10, 10, 30, 60);
    writeReference("Plate10", 123, 25.4, 12, 34, 56);
    start();
    FrmMain->LoadIndexRefList();
    FrmMain->ReportReference1->trigger();
    newMaterial("Shape");
    QComboBox *refs = FrmMatRef->IndexRefCombo;
    refs->setCurrentIndex(refs->findText("Plate10"));
    FrmMatRef->IndexRefComboChange();
    nav(TFrmMatRef::nbPost);
    newMaterial("Plain");
    ASSERT_TRUE(table().FieldByName("D3Ref").AsString().isEmpty());
    EXPECT_EQ(refs->currentText(), "");
    const auto clickRow = [](int row) {
        QTableWidget *g = FrmMatRef->DBTableGrid;
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(row, 1)).center());
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (int row = 0; row < FrmMatRef->DBTableGrid->rowCount(); ++row) {
            clickRow(row);
            const QString name = FrmMatRef->DBTableGrid->item(row, 1)->text();
            EXPECT_EQ(refs->currentText(), name == "Shape" ? "Plate10" : "") << name.toStdString();
        }
    }
}

TEST_F(MatRefWindow, AReferenceWithoutRisingDepthsStoresTheAnalysisDepths)
{
    writeReference("Flat", 7, 10, 60, 30, 10);
    start();
    FrmMain->LoadIndexRefList();
    FrmMain->ReportReference1->trigger();
    newMaterial("Depths");
    DS10 = 0.011;
    DS30 = 0.031;
    DS60 = 0.061;
    FrmMatRef->IndexRefCombo->setCurrentIndex(FrmMatRef->IndexRefCombo->findText("Flat"));
    FrmMatRef->IndexRefComboChange();
    EXPECT_DOUBLE_EQ(DS10, 0.011);
    EXPECT_EQ(table().FieldByName("D3L1").AsInteger(), 11);
    EXPECT_EQ(table().FieldByName("D3L3").AsInteger(), 61);

    // A reference name that would leave the reference folder names no picture.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("DSREF/DSR_x")));
    const QString around = QStringLiteral("x/../../DSREF/DSR_Flat"); // reaches DSR_Flat.bmp by a detour
    ASSERT_TRUE(QFileInfo::exists(dotshape::RefPath(dir.path(), around)));
    table().Cancel();
    FrmMatRef->IndexRefCombo->addItem(around);
    FrmMatRef->IndexRefCombo->setCurrentIndex(FrmMatRef->IndexRefCombo->count() - 1);
    FrmMatRef->IndexRefComboChange();
    EXPECT_EQ(table().FieldByName("D3Ref").AsString(), around);
    EXPECT_TRUE(table().FieldByName("D3Img").IsNull());
}

TEST_F(MatRefWindow, CopyButtonsTakeTheShownResults)
{
    start();
    newMaterial("Copies");
    // The record counts in the main window's units (converting: below).
    table().Edit();
    table().FieldByName("Units").SetAsInteger(FrmMain->Units);
    struct Case {
        QLabel *source;
        QString text;
        QPushButton *button;
        const char *field;
        double value;
    } cases[] = {
        {FrmMain->DotAreaResult, "45,3%", FrmMatRef->CopyPlateD[2], "PD3", 45.3},
        {FrmMain->LcmResult, "60.0", FrmMatRef->CopyPlateLcm, "PScreen2", 60.0},
        {FrmMain->StainRes, "0.42", FrmMatRef->CopyStain, "LStain", 0.42},
        {FrmMain->DotAreaResult, "- -.-%", FrmMatRef->CopyLaserMin, "LDMin", ParseValueText("- -.-%")},
    };
    for (const Case &c : cases) {
        c.source->setText(c.text);
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(table().FieldByName(c.field).AsFloat(), c.value) << c.field;
    }
    FrmMain->DotAreaResult->setText("12.5%");
    FrmMain->LcmResult->setText("48.0");
    QTest::mouseClick(FrmMatRef->CopyPlateLoss, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(table().FieldByName("PD0").AsFloat(), 12.5);
    EXPECT_DOUBLE_EQ(table().FieldByName("PScreen").AsFloat(), 48.0);
}

// A ruling shown in the main window's unit is stored in the record's: 150
// L/inch copied into an L/cm record is its 59.06 L/cm target, and read back
// in L/inch it is 150 again; areas and densities have no unit to convert.
TEST_F(MatRefWindow, CopiedRulingsAreStoredInTheRecordsUnit)
{
    start();
    newMaterial("Units");
    struct Case {
        int mainUnits, recordUnits;
        const char *shown;
        double stored;
    } cases[] = {{1, 0, "150.0", 150.0 / 2.54}, {0, 1, "59.1", 59.1 * 2.54}, {2, 1, "150.0", 150.0},
                 {0, 0, "59.1", 59.1},          {1, 2, "133.0", 133.0}};
    QPushButton *const rulings[] = {FrmMatRef->CopyLaserScreen, FrmMatRef->CopyLaserMScreen, FrmMatRef->CopyPlateLcm,
                                    FrmMatRef->CopyPlateLoss};
    const char *const fields[] = {"LScreen", "LMScreen", "PScreen2", "PScreen"};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mainUnits << " -> " << c.recordUnits);
        table().Edit();
        table().FieldByName("Units").SetAsInteger(c.recordUnits);
        FrmMain->Units = c.mainUnits;
        FrmMain->LcmResult->setText(QString::fromLatin1(c.shown));
        FrmMain->DotAreaResult->setText("45.0%");
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(rulings[i], Qt::LeftButton);
            EXPECT_NEAR(table().FieldByName(fields[i]).AsFloat(), c.stored, 1e-9) << fields[i];
            const double back =
                table().FieldByName(fields[i]).AsFloat() * UnitFactor(TUnitQuantity::Ruling, c.recordUnits, c.mainUnits);
            EXPECT_NEAR(back, ParseValueText(QString::fromLatin1(c.shown)), 1e-9) << fields[i];
        }
        EXPECT_DOUBLE_EQ(table().FieldByName("PD0").AsFloat(), 45.0);
        table().Post();
    }
}

TEST_F(MatRefWindow, AScannedCodeGoesIntoTheShownEditorOnlyWhenItAskedAndItIsAPlainName)
{
    start();
    FrmMain->ReportReference1->trigger();
    newMaterial("Coded");
    // A read the editor did not arm leaves the record alone.
    FrmMatRef->HandleQRCode("REF-0A7\r\n");
    EXPECT_EQ(table().FieldByName("QRCodeID").AsString(), "***");
    QTest::mouseClick(FrmMatRef->QRCodebtn, Qt::LeftButton); // arms the read, the new record posted
    ASSERT_TRUE(FrmMain->isqrCode);
    FrmMatRef->HandleQRCode("REF-0A7\r\n");
    EXPECT_EQ(table().FieldByName("QRCodeID").AsString(), "0A7");
    EXPECT_EQ(table().State(), TDataSetState::dsEdit) << "nothing is posted";
    table().Cancel();
    FrmMatRef->HandleQRCode("x../\r\n");
    EXPECT_EQ(table().FieldByName("QRCodeID").AsString(), "***");
    FrmMatRef->hide();
    FrmMatRef->HandleQRCode("REF-0B1\r\n");
    EXPECT_EQ(table().FieldByName("QRCodeID").AsString(), "***");
}

// A look at a record changes no setting: the editor shows the record's
// units, while the program's units, its captions and the INI stay as they
// were, for every record, an empty new one included.
TEST_F(MatRefWindow, ALookAtARecordChangesNoSetting)
{
    start();
    FrmMain->Units = 1;
    FrmMain->SetUnitsText();
    const QByteArray ini = dir.readFile(QStringLiteral("KAVR3PRO.ini"));
    FrmMain->ReportReference1->trigger();
    newMaterial("Metric");
    table().Edit();
    table().FieldByName("Units").SetAsInteger(0);
    table().Post();
    newMaterial("Imperial");
    table().Edit();
    table().FieldByName("Units").SetAsInteger(1);
    table().Post();
    newMaterial("Empty");
    table().Edit();
    table().FieldByName("Units").Clear();
    table().Post();
    struct Case {
        const char *name;
        int shown;
    } cases[] = {{"Metric", 0}, {"Imperial", 1}, {"Empty", 0}, {"Metric", 0}};
    for (const Case &c : cases) {
        ASSERT_TRUE(table().Locate("Name", c.name));
        FrmMatRef->DBTableGridCellClick();
        EXPECT_EQ(FrmMatRef->Screenrulinggrp->ItemIndex(), c.shown) << c.name;
        EXPECT_EQ(FrmMain->Units, 1) << c.name;
        EXPECT_EQ(FrmMain->ScreenRulingLabel->text(), UnitsText(1).Ruling) << c.name;
        EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3PRO.ini")), ini) << c.name;
    }
}

// The 3-D diameters are shown in the record's unit, named beside them, with
// the decimals the Dot Shape page shows them with: a mil record's 3.2992 is
// 3.3 mil, a µm record's 83.82 is 83.8 µm, and the captions follow the record.
TEST_F(MatRefWindow, DiametersAreShownInTheRecordsUnit)
{
    start();
    FrmMain->ReportReference1->trigger();
    struct Row {
        const char *name;
        int units;
        double d10, d30;
        const char *text10, *text30, *unit;
    } rows[] = {{"Mil plate", 1, 3.2992, 2.5, "3.3mil", "2.5mil", "mil"},
                {"Micron plate", 0, 83.82, 63.5, "83.8µm", "63.5µm", "µm"},
                {"Mixed plate", 2, 83.82, 63.5, "83.8µm", "63.5µm", "µm"}};
    for (const Row &r : rows) {
        newMaterial(QString::fromUtf8(r.name));
        table().Edit();
        table().FieldByName("Units").SetAsInteger(r.units);
        table().FieldByName("D3_10").SetAsFloat(r.d10);
        table().FieldByName("D3_30").SetAsFloat(r.d30);
        table().Post();
    }
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(table().Locate("Name", QString::fromUtf8(r.name)));
        FrmMatRef->DBTableGridCellClick();
        EXPECT_EQ(FrmMatRef->FieldText("D3_10")->text(), QString::fromUtf8(r.text10));
        EXPECT_EQ(FrmMatRef->FieldText("D3_30")->text(), QString::fromUtf8(r.text30));
        EXPECT_EQ(FrmMatRef->FieldText("D3_60")->text(), QString()) << "no value, no text";
        for (QLabel *l : {FrmMatRef->Diameter10, FrmMatRef->Diameter30, FrmMatRef->Diameter60})
            EXPECT_TRUE(l->text().endsWith(QString::fromUtf8(r.unit))) << l->text().toStdString();
    }
}

// The 3-D diameters were taken from a picture: a change of the record's
// units converts them, so they name the same lengths (3.0 mil is 76.2 µm).
TEST_F(MatRefWindow, ChangingTheUnitsConvertsTheMeasuredDiameters)
{
    start();
    FrmMain->ReportReference1->trigger();
    newMaterial("Converted plate");
    table().Edit();
    table().FieldByName("Units").SetAsInteger(1);
    table().FieldByName("D3_10").SetAsFloat(3.0);
    table().FieldByName("D3_30").SetAsFloat(1.25);
    table().Post();
    FrmMatRef->DBTableGridCellClick();
    const struct {
        int units;
        double d10, d30;
        const char *text10;
    } rows[] = {{0, 76.2, 31.75, "76.2µm"}, {2, 76.2, 31.75, "76.2µm"}, {1, 3.0, 1.25, "3.0mil"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.units);
        FrmMatRef->Screenrulinggrp->SetItemIndex(r.units);
        EXPECT_DOUBLE_EQ(table().FieldByName("D3_10").AsFloat(), r.d10);
        EXPECT_DOUBLE_EQ(table().FieldByName("D3_30").AsFloat(), r.d30);
        EXPECT_TRUE(table().FieldByName("D3_60").IsNull());
        EXPECT_EQ(FrmMatRef->FieldText("D3_10")->text(), QString::fromUtf8(r.text10));
    }
}

// A scanned code that another record already holds is refused with that
// record's name, and the record shown keeps its own; a free code, or the
// record's own, is taken.
TEST_F(MatRefWindow, AScannedCodeAnotherRecordHoldsIsRefusedWithItsName)
{
    start();
    FrmMain->ReportReference1->trigger();
    newMaterial("First");
    table().Edit();
    table().FieldByName("QRCodeID").SetAsString("0A7");
    table().Post();
    newMaterial("Second");
    struct Row {
        const char *scan, *code;
        bool refused;
    } rows[] = {{"REF-0A7\r\n", "***", true}, {"REF-0B1\r\n", "0B1", false}, {"REF-0B1\r\n", "0B1", false}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.scan);
        QTest::mouseClick(FrmMatRef->QRCodebtn, Qt::LeftButton); // arms the read, posts the record
        ASSERT_EQ(table().FieldByName("Name").AsString(), "Second");
        dialogs.clear();
        FrmMatRef->HandleQRCode(QString::fromLatin1(r.scan));
        EXPECT_EQ(table().FieldByName("QRCodeID").AsString(), QString::fromLatin1(r.code));
        if (r.refused) {
            ASSERT_EQ(dialogs.messages().size(), 1u);
            EXPECT_TRUE(dialogs.messages()[0].contains("\"First\"")) << dialogs.messages()[0].toStdString();
        } else {
            EXPECT_TRUE(dialogs.messages().empty());
        }
    }
    nav(TFrmMatRef::nbPost);
    EXPECT_EQ(table().Values("QRCodeID"), QStringList({"0A7", "0B1"}));
}
