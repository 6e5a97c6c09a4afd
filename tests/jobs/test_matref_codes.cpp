// A material record and its QR code are one: a code typed in the editor is
// held to the rule of a code scanned, Check for Update changes the record
// shown, and a database that can only be read takes no code by either way,
// the main window's QR read ending as it began.
#include "../mainwindow/MainWindowFixture.h"

#include "BitmapCompare.h"
#include "MatRefFrm.h"
#include "SimCamera.h"
#include "SimDevice.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

namespace {

class MatRefCodes : public MainWindowFixture {
protected:
    TMaterialTable &table() { return *FrmMatRef->MatTable; }
    void nav(TFrmMatRef::TNavigateBtn b) { QTest::mouseClick(FrmMatRef->NavButtons[b], Qt::LeftButton); }
    void typeCode(const QString &code)
    {
        FrmMatRef->QRCodeEdit->selectAll();
        QTest::keyClicks(FrmMatRef->QRCodeEdit, code);
    }
    void newMaterial(const QString &name)
    {
        nav(TFrmMatRef::nbInsert);
        FrmMatRef->MatEdit->selectAll();
        QTest::keyClicks(FrmMatRef->MatEdit, name);
        nav(TFrmMatRef::nbPost);
    }
};

TEST_F(MatRefCodes, ACodeTypedFollowsTheRuleOfACodeScanned)
{
    start();
    FrmMain->ReportReference1->trigger();
    newMaterial(QStringLiteral("First"));
    typeCode(QStringLiteral("A01"));
    nav(TFrmMatRef::nbPost);
    ASSERT_EQ(table().State(), TDataSetState::dsBrowse);
    newMaterial(QStringLiteral("Second")); // two new records share the mark of no code yet
    ASSERT_EQ(table().Values(QStringLiteral("QRCodeID")), QStringList({"A01", "***"}));

    struct Row {
        const char *code, *says; // says: empty when taken
    } rows[] = {{"A01", "\"First\""}, {"A/01", "cannot name a file"}, {"B02", ""}, {"B02", ""}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.code);
        dialogs.clear();
        typeCode(QString::fromLatin1(r.code));
        nav(TFrmMatRef::nbPost);
        if (*r.says) {
            ASSERT_EQ(dialogs.messages().size(), 1u);
            EXPECT_TRUE(dialogs.messages()[0].contains(QLatin1String(r.says))) << dialogs.messages()[0].toStdString();
            EXPECT_EQ(table().State(), TDataSetState::dsEdit) << "the edit is kept to be mended";
            nav(TFrmMatRef::nbCancel);
        } else {
            EXPECT_TRUE(dialogs.messages().empty());
            EXPECT_EQ(table().State(), TDataSetState::dsBrowse);
        }
    }
    EXPECT_EQ(table().Values(QStringLiteral("QRCodeID")), QStringList({"A01", "B02"}));
}

// A database of an older version may give one code to two records: the
// update asked for the record shown changes that record, and a record whose
// code is not changed still takes its other edits.
TEST_F(MatRefCodes, CheckForUpdateChangesTheRecordShown)
{
    start();
    const QString hot = dir.filePath(QStringLiteral("XMLIN"));
    QDir().mkpath(hot);
    FrmSettings->XMLHotFolderInput->setText(hot);
    const auto rule = std::exchange(table().BeforePost, nullptr); // the older version's file
    for (const char *name : {"First", "Second"}) {
        table().Append();
        table().FieldByName(QStringLiteral("QRCodeID")).SetAsString(QStringLiteral("A01"));
        table().FieldByName(QStringLiteral("Name")).SetAsString(QLatin1String(name));
        table().FieldByName(QStringLiteral("PD0")).SetAsFloat(50);
        table().Post();
    }
    table().BeforePost = rule;
    FrmMain->ReportReference1->trigger();
    table().MoveTo(1);
    ASSERT_EQ(FrmMatRef->MatEdit->text(), QStringLiteral("Second"));
    QFile f(hot + QStringLiteral("/REF_A01.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<REFERENCE><PLATENAME>Second updated</PLATENAME><DOTAREA0><TARGET>49</TARGET></DOTAREA0></REFERENCE>");
    f.close();
    dialogs.clear();
    QTest::mouseClick(FrmMatRef->CheckForUpdatebtn, Qt::LeftButton);
    EXPECT_EQ(table().Values(QStringLiteral("Name")), QStringList({"First", "Second updated"}));
    EXPECT_EQ(table().Values(QStringLiteral("PD0")), QStringList({"50", "49"}));
    EXPECT_EQ(table().RecNo(), 1);
    EXPECT_FALSE(QFile::exists(f.fileName()));

    FrmMatRef->MatEdit->selectAll();
    QTest::keyClicks(FrmMatRef->MatEdit, QStringLiteral("Second kept"));
    dialogs.clear();
    nav(TFrmMatRef::nbPost);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(table().Values(QStringLiteral("Name")), QStringList({"First", "Second kept"}));
}

// A read-only database: the editor's QR button is off, and a code read for
// the editor all the same is refused with the reason; the read ends and the
// page keeps its picture.
TEST_F(MatRefCodes, ADatabaseThatCanOnlyBeReadTakesNoCode)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prepare"));
        db.setDatabaseName(TMaterialTable::DefaultFileName(dir.path()));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE Material (Name TEXT PRIMARY KEY, QRCodeID TEXT) WITHOUT ROWID"));
        ASSERT_TRUE(q.exec("INSERT INTO Material VALUES ('Kept plate', '00K')"));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prepare"));
    start();
    const QString why = table().ReadOnlyReason();
    ASSERT_FALSE(why.isEmpty());
    FrmMain->ReportReference1->trigger();
    ASSERT_TRUE(FrmMatRef->isVisible());
    EXPECT_FALSE(FrmMatRef->QRCodebtn->isEnabled());

    // The read armed for the editor, a label under the head.
    FrmMain->SetActivePage(FrmMain->TransmissionTab);
    FrmMain->ImgPageControlChange(nullptr);
    FrmPreview->VideoStatus = 4;
    const TBitmap page = FrmMain->iBild;
    auto settings = std::make_shared<SimCameraSettings>();
    settings->scene.kind = SimSceneKind::QrLabel;
    settings->scene.qrText = "REF-0A7";
    settings->lighting = SimLighting{0x0040, 255};
    SimCamera cam(settings);
    cam.SetGain(32);
    for (int n = 0; n <= 6; ++n) {
        cam.SetShutter(uint32_t(12 - n));
        FrmPreview->bmpscan[n] = testsupport::FrameBitmap(cam);
    }
    FrmMain->isqrCode = true;
    FrmMain->QRAsker = TFrmMain::TQRAsker::MaterialEditor;
    dialogs.clear();
    EXPECT_NO_THROW(FrmMain->QRSeriesCaptured());
    EXPECT_EQ(dialogs.messages(), std::vector<QString>{why});
    EXPECT_FALSE(FrmMain->isqrCode);
    EXPECT_TRUE(SamePixels(FrmMain->iBild, page));
    EXPECT_EQ(table().Values(QStringLiteral("QRCodeID")), QStringList{"00K"});
    EXPECT_EQ(table().State(), TDataSetState::dsBrowse);
}

} // namespace
