// An import into the material table is one change of the file: when it stops
// part-way, the records are those from before it, none half-imported.
#include "MaterialWindowFixture.h"

#include "DotShapeLogic.h"
#include "JobRef.h"
#include "MatRefFrm.h"

#include "Paths.h"
#include "TextFiles.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

namespace {

class MaterialImportWhole : public MaterialWindowFixture {
protected:
    void writeStandards(const QStringList &names, const QString &dotRef)
    {
        // v3 layout: Material, Units, then 24 values up to MDotRef, WattRef, RPMRef.
        QStringList lines = {QStringLiteral("v3.0.1.0")};
        for (const QString &n : names)
            lines << n + QStringLiteral("\t0\t0\t0\t0\t0\t0\t0\t600\t20\tPT\t1\t4800\t300\t0\t0\t0\t0\t480\t10\t1700\t0"
                                        "\t0\t600\t50\t") +
                         (n == names.last() ? dotRef : QString()) + QStringLiteral("\t7\t\t");
        QDir().mkpath(dir.filePath(QStringLiteral("Reports")));
        ASSERT_TRUE(plat::WriteTextLines(dir.filePath(QStringLiteral("Reports/NREFERENCE.TXT")), lines));
    }
    QStringList names() { return table().Values(QStringLiteral("Name")); }
};

// A fault after some records were posted: a 3-D reference that is no
// reference picture (between two standards), or a job reference list that
// cannot be read (after every standard).
TEST_F(MaterialImportWhole, AFaultPartWayLeavesTheRecordsAsBefore)
{
    struct Case {
        const char *fault;
        bool badPicture, badJobList;
    } cases[] = {{"a 3-D reference of the wrong size", true, false},
                 {"a job reference list that is a folder", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        table().First();
        while (!table().IsEmpty())
            table().Delete();
        table().Append();
        table().FieldByName(QStringLiteral("QRCodeID")).SetAsString(QStringLiteral("K01"));
        table().FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Kept"));
        table().FieldByName(QStringLiteral("WATT")).SetAsString(QStringLiteral("old"));
        table().Post();

        const QString picture = dir.filePath(QStringLiteral("DSREF/DSR_Bad.bmp"));
        QDir().mkpath(ExtractFileDir(picture));
        TBitmap small(10, 10);
        small.SaveToFile(picture);
        writeStandards({QStringLiteral("Kept"), QStringLiteral("New one"), QStringLiteral("New two")},
                       c.badPicture ? QStringLiteral("Bad") : QString());
        const QString jobs = JobRefFrm->JobRefFileName();
        QFile::remove(jobs);
        QDir(jobs).removeRecursively();
        if (c.badJobList) {
            ASSERT_TRUE(QDir().mkpath(jobs));
        }

        dialogs.clear();
        dialogs.AnswerNext(IDYES); // update "Kept"
        QTest::mouseClick(FrmMatRef->ImportRef, Qt::LeftButton);
        ASSERT_FALSE(dialogs.messages().empty()) << "the fault is told";
        EXPECT_EQ(names(), QStringList({QStringLiteral("Kept")}));
        ASSERT_TRUE(table().Locate(QStringLiteral("Name"), QStringLiteral("Kept")));
        EXPECT_EQ(table().FieldByName(QStringLiteral("WATT")).AsString(), QStringLiteral("old"));
        EXPECT_EQ(table().State(), TDataSetState::dsBrowse);
        EXPECT_FALSE(table().InTransaction());

        // The way out: mend the source and import again.
        QDir(jobs).removeRecursively();
        writeStandards({QStringLiteral("Kept"), QStringLiteral("New one"), QStringLiteral("New two")}, QString());
        dialogs.clear();
        dialogs.AnswerNext(IDYES);
        QTest::mouseClick(FrmMatRef->ImportRef, Qt::LeftButton);
        EXPECT_EQ(names(), QStringList({QStringLiteral("Kept"), QStringLiteral("New one"), QStringLiteral("New two")}));
        ASSERT_TRUE(table().Locate(QStringLiteral("Name"), QStringLiteral("Kept")));
        EXPECT_EQ(table().FieldByName(QStringLiteral("WATT")).AsString(), QStringLiteral("7"));
    }
}

// What the import posted reaches the file only as a whole: another
// connection to the file sees none of it until the last record is in.
TEST_F(MaterialImportWhole, TheFileTakesTheRecordsTogether)
{
    writeStandards({QStringLiteral("One"), QStringLiteral("Two")}, QString());
    TMaterialTable other;
    other.Open(table().FileName());
    QStringList seenDuring;
    const QMetaObject::Connection watch = QObject::connect(&table(), &TMaterialTable::DataChanged, [&] {
        if (table().State() == TDataSetState::dsBrowse && !table().IsEmpty())
            seenDuring << QString::number(other.Values(QStringLiteral("Name")).size());
    });
    QTest::mouseClick(FrmMatRef->ImportRef, Qt::LeftButton);
    QObject::disconnect(watch);
    ASSERT_FALSE(seenDuring.isEmpty());
    EXPECT_EQ(seenDuring.first(), QStringLiteral("0")) << "a record was in the file before the import was through";
    EXPECT_EQ(other.Values(QStringLiteral("Name")), QStringList({QStringLiteral("One"), QStringLiteral("Two")}));
    other.Close();
}

} // namespace
