// The material table: one SQLite file, a shared cursor, a record buffer that
// reaches the file only on Post.
#include "MaterialTable.h"

#include "TempProgramDir.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Each test gets its own temporary program folder with the default material file opened in SetUp,
// so no rows carry over from one test to another.
struct MatFixture : ::testing::Test {
    testsupport::TempProgramDir dir{false};
    // Declared after dir because members are initialised in declaration order; file reads
    // dir.path(), so dir must already exist.
    QString file = TMaterialTable::DefaultFileName(dir.path());
    TMaterialTable table;

    void SetUp() override
    {
        table.BusyTimeout = 0; // a lock fails at once instead of waiting
        table.Open(file);
    }
    // Appends and posts one record in a single call. An empty code leaves QRCodeID untouched, so
    // tests that need no code can pass only a name.
    void AddNamed(const QString &name, const QString &code = QString())
    {
        table.Append();
        table.FieldByName(QStringLiteral("Name")).SetAsString(name);
        if (!code.isEmpty())
            table.FieldByName(QStringLiteral("QRCodeID")).SetAsString(code);
        table.Post();
    }
    // Reads through the record buffer, so during an edit it returns the typed, unposted value
    // rather than what the file holds.
    QString Name() { return table.FieldByName(QStringLiteral("Name")).AsString(); }
};

// A second connection to the same file, as another program would hold it.
struct RawDb {
    // Qt registers the connection under this name, and addDatabase and removeDatabase both key on
    // it. Two RawDb objects alive at once therefore need different names.
    QString conn;
    explicit RawDb(const QString &file, const QString &name = QStringLiteral("raw"))
        : conn(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(file);
        db.open();
    }
    bool exec(const QString &sql)
    {
        // Each call builds a fresh query on the named connection, so no statement stays open
        // between calls.
        QSqlQuery q(QSqlDatabase::database(conn));
        return q.exec(sql);
    }
    // Closing and removing the connection releases the file. The QSqlDatabase returned by
    // database() is a temporary, so no handle outlives the statement when removeDatabase runs.
    ~RawDb()
    {
        QSqlDatabase::database(conn).close();
        QSqlDatabase::removeDatabase(conn);
    }
};

} // namespace

// A new file gets the full schema. Append fills the buffer and runs AfterInsert, and only Post
// writes. The sqlite3 tool then reads the row, so the file is ordinary SQLite.
TEST_F(MatFixture, NewFileHasEveryFieldAndTheSqliteToolReadsIt)
{
    ASSERT_TRUE(table.Active());
    EXPECT_EQ(table.RecordCount(), 0);
    // AfterInsert runs during Append, so the "***" marker is in the buffer before any field is
    // typed.
    table.AfterInsert = [](TMaterialTable &t) { t.FieldByName(QStringLiteral("QRCodeID")).SetAsString("***"); };
    table.Append();
    EXPECT_EQ(table.FieldByName("QRCodeID").AsString(), "***");
    EXPECT_EQ(table.RecordCount(), 0) << "nothing is written before Post";
    table.FieldByName("Name").SetAsString(QStringLiteral("Flexo Ä 1.14"));
    table.FieldByName("PD1").SetAsString("50.25");
    table.FieldByName("Units").SetAsInteger(2);
    table.Post();
    EXPECT_EQ(table.RecordCount(), 1);

    // Needs the sqlite3 tool on the path. Its default output joins columns with '|', which gives
    // "***|Flexo Ä 1.14|50.25|2" for the row posted above.
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, QStringLiteral("SELECT QRCodeID, Name, PD1, Units FROM Material;")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("***|Flexo Ä 1.14|50.25|2"));
    p.start(QStringLiteral("sqlite3"), {file, QStringLiteral("SELECT count(*) FROM pragma_table_info('Material');")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.readAllStandardOutput().trimmed().toInt(), TMaterialTable::FieldDefs().size());
}

// Locate matches whole values only. With nocase it also folds the umlaut, and among several
// matches it takes the first in table order.
TEST_F(MatFixture, LocateWholeValueWithAndWithoutCase)
{
    AddNamed("Plate A", "001");
    AddNamed(QStringLiteral("Ärger"), "002");
    AddNamed("plate a", "003");
    struct Case {
        const char *what;
        QString value;
        bool nocase, found;
        QString code;
    } cases[] = {
        {"exact, ASCII", "plate a", false, true, "003"},
        {"case differs, sensitive", "PLATE A", false, false, ""},
        {"case differs, insensitive: the first in table order", "PLATE A", true, true, "001"},
        {"umlaut, sensitive", QStringLiteral("ärger"), false, false, ""},
        {"umlaut, insensitive", QStringLiteral("ärger"), true, true, "002"},
        {"a part of the value is no match", "Plate", true, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cursor starts each case on the last record, so a failed Locate shows as RecNo left
        // at that value.
        table.Last();
        const int before = table.RecNo();
        EXPECT_EQ(table.Locate("Name", c.value, c.nocase), c.found);
        if (c.found)
            EXPECT_EQ(table.FieldByName("QRCodeID").AsString(), c.code);
        else
            EXPECT_EQ(table.RecNo(), before) << "a failed Locate leaves the cursor";
    }
}

// Covers Cancel of an edit, the post that scrolling away makes, dropping an untouched Append, and
// the errors field access throws.
TEST_F(MatFixture, PostCancelAndScrollPostsAPendingEdit)
{
    AddNamed("One");
    AddNamed("Two");
    table.First();
    table.Edit();
    table.FieldByName("Name").SetAsString("Changed");
    // Cancel discards the buffer, so the file still holds "One" and no record is named "Changed".
    table.Cancel();
    EXPECT_EQ(Name(), "One");
    EXPECT_FALSE(table.Locate("Name", "Changed"));

    table.Edit();
    table.FieldByName("Name").SetAsString("Uno");
    table.Next(); // leaving an edited record posts it
    EXPECT_EQ(Name(), "Two");
    EXPECT_TRUE(table.Locate("Name", "Uno"));

    table.Append();
    table.Cancel(); // an unmodified new record is simply dropped
    EXPECT_EQ(table.RecordCount(), 2);

    // Outside Edit or Append the table is in browse state, so writing a field throws
    // EDatabaseError.
    EXPECT_THROW(table.FieldByName("Name").SetAsString("x"), EDatabaseError) << "browse state";
    table.Edit();
    // PD0 is numeric, so "abc" fails conversion with EConvertError while the edit stays open. An
    // unknown field name throws EDatabaseError.
    EXPECT_THROW(table.FieldByName("PD0").SetAsString("abc"), EConvertError);
    EXPECT_THROW(table.FieldByName("NoSuchField"), EDatabaseError);
    table.Cancel();

    table.Locate("Name", "Uno");
    // "Uno" is the first record; after deleting it the cursor lands on "Two", the only record
    // left.
    table.Delete();
    EXPECT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(Name(), "Two");
}

// BeforePost stamps LastModification on the post. A second table on the same file then reads each
// type back: bytes with a zero byte, a float, an integer stored from text, text with CR, LF and
// tab, and a null.
TEST_F(MatFixture, BeforePostStampsAndTypedFieldsRoundTrip)
{
    const TDateTime stamp = plat::EncodeDateTime(2026, 3, 4, 5, 6, 7, 0);
    table.BeforePost = [stamp](TMaterialTable &t) { t.FieldByName("LastModification").SetAsDateTime(stamp); };
    // The length 17 is given explicitly because the literal holds a zero byte, which would
    // otherwise end the array after "BM".
    const QByteArray bmp("BM\x00\x01\xff\x7f junk bytes", 17);
    table.Append();
    table.FieldByName("Name").SetAsString("Typed");
    table.FieldByName("D3Img").SetAsBytes(bmp);
    table.FieldByName("R100").SetAsFloat(1.14);
    table.FieldByName("D3L2").SetAsString("30");
    table.FieldByName("Description").SetAsString("line 1\r\nline 2\tend");
    table.Post();

    TMaterialTable other; // a fresh connection sees what was posted
    other.Open(file);
    ASSERT_TRUE(other.Locate("Name", "Typed"));
    EXPECT_EQ(other.FieldByName("D3Img").AsBytes(), bmp);
    EXPECT_DOUBLE_EQ(other.FieldByName("R100").AsFloat(), 1.14);
    // The float's text form is "1.14", not a longer binary expansion of 1.14.
    EXPECT_EQ(other.FieldByName("R100").AsString(), "1.14");
    EXPECT_EQ(other.FieldByName("D3L2").AsInteger(), 30);
    EXPECT_DOUBLE_EQ(other.FieldByName("LastModification").AsDateTime(), stamp);
    EXPECT_EQ(other.FieldByName("Description").AsString(), "line 1\r\nline 2\tend");
    // A field never set reads as null, and AsFloat of that null gives 0.0.
    EXPECT_TRUE(other.FieldByName("PD1").IsNull());
    EXPECT_EQ(other.FieldByName("PD1").AsFloat(), 0.0);
}

// Names with quotes and SQL fragments are stored and found as plain values. A reopened table has
// all three rows, in the order they were added.
TEST_F(MatFixture, HostileNamesAreOnlyValues)
{
    const QStringList names = {"O'Brien \"quoted\"", "x'); DROP TABLE Material; --", "Name\" FROM Material; --"};
    for (const QString &n : names)
        AddNamed(n);
    TMaterialTable reopened;
    reopened.Open(file);
    EXPECT_EQ(reopened.RecordCount(), names.size());
    EXPECT_EQ(reopened.Values("Name"), names);
    for (const QString &n : names)
        EXPECT_TRUE(reopened.Locate("Name", n));
}

// Lookup answers from the file without moving the cursor or disturbing the open edit of the first
// record.
TEST_F(MatFixture, LookupNeverMovesTheCursorNorItsEdit)
{
    AddNamed("First", "001");
    AddNamed("Second", "002");
    table.First();
    table.Edit();
    table.FieldByName("Name").SetAsString("First, edited");
    // The case-insensitive lookup finds "Second". The case-sensitive call that follows finds
    // nothing, because "second" differs in case.
    const auto r = table.Lookup("Name", "second", true);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->AsString("QRCodeID"), "002");
    EXPECT_FALSE(table.Lookup("Name", "second").has_value());
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    // RecNo is zero-based here: First() followed by the lookups still reports 0.
    EXPECT_EQ(table.RecNo(), 0);
    EXPECT_EQ(Name(), "First, edited");
}

// A file with only three columns opens with its row kept. The missing columns are added, D3Img
// reads null, and an added column such as Relief accepts an edit.
TEST(MaterialTableFile, AnOlderFileGetsTheMissingColumnsAndKeepsItsRows)
{
    testsupport::TempProgramDir dir(false);
    const QString file = TMaterialTable::DefaultFileName(dir.path());
    {
        RawDb raw(file);
        ASSERT_TRUE(raw.exec("CREATE TABLE Material (QRCodeID TEXT, Name TEXT, PTName TEXT)"));
        ASSERT_TRUE(raw.exec("INSERT INTO Material VALUES ('00A', 'Old plate', 'Digital')"));
    }
    TMaterialTable t;
    t.Open(file);
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldByName("Name").AsString(), "Old plate");
    EXPECT_TRUE(t.FieldByName("D3Img").IsNull());
    t.Edit();
    t.FieldByName("Relief").SetAsFloat(0.55);
    t.Post();
    EXPECT_DOUBLE_EQ(t.FieldByName("Relief").AsFloat(), 0.55);
}

// Databases the program did not write but can read: a table named in
// another letter case, a read-only file that lacks newer fields, a table
// without row ids. Each opens with its records; one whose records cannot be
// changed says why, and every change is refused before it begins, leaving
// the file as it was.
TEST(MaterialTableFile, ReadableDatabasesOpenAndSayWhatCannotBeDone)
{
    // Both lists quote each name as an SQL identifier and join them with ", ". Leaving out
    // PD2Patch gives Open one column it would need to add.
    QString allButOne, every; // every field but PD2Patch; every field
    for (const TMatFieldDef &d : TMaterialTable::FieldDefs()) {
        if (d.Name != QLatin1String("PD2Patch"))
            allButOne += (allButOne.isEmpty() ? "" : ", ") + ("\"" + d.Name + "\"");
        every += (every.isEmpty() ? "" : ", ") + ("\"" + d.Name + "\"");
    }
    const struct {
        const char *what;
        QStringList sql;
        bool readOnlyHeader; // the file's header marks it for reading only
        const char *reason;  // in ReadOnlyReason(); empty: changes are stored
        QStringList codes;   // QRCodeID in table order
    } cases[] = {
        {"a table named in lower case",
         {"CREATE TABLE material (QRCodeID TEXT, Name TEXT, PTName TEXT)",
          "INSERT INTO material VALUES ('00B', 'Second plate', 'Digital')",
          "INSERT INTO material VALUES ('00A', 'Old plate', 'Digital')"},
         false, "", {"00B", "00A"}},
        {"a read-only file without a newer field",
         {"CREATE TABLE Material (" + allButOne + ")",
          "INSERT INTO Material (QRCodeID, Name) VALUES ('00B', 'Second plate')",
          "INSERT INTO Material (QRCodeID, Name) VALUES ('00A', 'Old plate')"},
         true, "PD2Patch", {"00B", "00A"}},
        // Nothing to add, so nothing tried at the start: the engine is asked.
        {"a read-only file with every field",
         {"CREATE TABLE Material (" + every + ")",
          "INSERT INTO Material (QRCodeID, Name) VALUES ('00B', 'Second plate')",
          "INSERT INTO Material (QRCodeID, Name) VALUES ('00A', 'Old plate')"},
         true, "cannot write it", {"00B", "00A"}},
        {"a table without row ids",
         {"CREATE TABLE Material (Name TEXT PRIMARY KEY, QRCodeID TEXT) WITHOUT ROWID",
          "INSERT INTO Material VALUES ('Second plate', '00B')", "INSERT INTO Material VALUES ('Old plate', '00A')"},
         false, "WITHOUT ROWID", {"00A", "00B"}}, // in the order of its key
    };
    // Each case builds its own folder and file, so no case sees another's table.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempProgramDir dir(false);
        const QString file = TMaterialTable::DefaultFileName(dir.path());
        {
            RawDb raw(file);
            for (const QString &sql : c.sql)
                ASSERT_TRUE(raw.exec(sql)) << sql.toStdString();
        }
        if (c.readOnlyHeader) {
            QByteArray bytes = dir.readFile(QStringLiteral("KAVR3MATERIAL.db"));
            bytes[18] = 3; // a write version this engine does not know: read-only
            dir.writeFile(QStringLiteral("KAVR3MATERIAL.db"), bytes);
        }
        // The snapshot is taken after any header change. The final comparison then checks that
        // Open, the reads and the refused changes left every byte as it was.
        const QByteArray before = dir.readFile(QStringLiteral("KAVR3MATERIAL.db"));
        TMaterialTable t;
        t.BusyTimeout = 0;
        // Open must succeed even where the file cannot be written; the refusal comes later, from
        // ReadOnlyReason.
        ASSERT_NO_THROW(t.Open(file));
        ASSERT_TRUE(t.Active());
        ASSERT_EQ(t.RecordCount(), 2);
        EXPECT_EQ(t.Values("QRCodeID"), c.codes);
        EXPECT_TRUE(t.Locate("Name", "old plate", true));
        EXPECT_EQ(t.FieldByName("QRCodeID").AsString(), "00A");
        // PD2Patch reads null even in the case whose file has no such column.
        EXPECT_TRUE(t.FieldByName("PD2Patch").IsNull());
        ASSERT_TRUE(t.Lookup("QRCodeID", "00B").has_value());
        EXPECT_EQ(t.Lookup("QRCodeID", "00B")->AsString("Name"), "Second plate");
        t.First();
        EXPECT_EQ(t.FieldByName("QRCodeID").AsString(), c.codes[0]);
        t.Next();
        EXPECT_EQ(t.FieldByName("QRCodeID").AsString(), c.codes[1]);
        // An empty reason marks the writable cases: a change is posted and read back, and continue
        // skips the refusal checks.
        if (QString(c.reason).isEmpty()) {
            EXPECT_EQ(t.ReadOnlyReason(), QString());
            t.Edit();
            t.FieldByName("PD2Patch").SetAsFloat(0.5);
            t.Post();
            EXPECT_TRUE(t.Locate("Name", "Old plate"));
            EXPECT_DOUBLE_EQ(t.FieldByName("PD2Patch").AsFloat(), 0.5);
            continue;
        }
        EXPECT_TRUE(t.ReadOnlyReason().contains(QLatin1String(c.reason))) << t.ReadOnlyReason().toStdString();
        // The reason names both the cause and the file's path.
        EXPECT_TRUE(t.ReadOnlyReason().contains(file)) << t.ReadOnlyReason().toStdString();
        // Each of the four ways to begin a change must throw EDatabaseError carrying exactly
        // ReadOnlyReason's words and leave the table in browse state. Reaching ADD_FAILURE means a
        // change began.
        for (const auto &change : std::vector<std::function<void()>>{[&] { t.Edit(); }, [&] { t.Insert(); },
                                                                      [&] { t.Append(); }, [&] { t.Delete(); }}) {
            try {
                change();
                ADD_FAILURE() << "a change began";
            } catch (const EDatabaseError &e) {
                EXPECT_EQ(e.Message(), t.ReadOnlyReason());
            }
            EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
        }
        EXPECT_EQ(t.RecordCount(), 2);
        t.Close();
        EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3MATERIAL.db")), before);
    }
}

// A file whose first 16 bytes are not the SQLite header makes Open throw. The table stays
// inactive, its queries return empty results, and the file keeps its bytes.
TEST(MaterialTableFile, ACorruptFileStaysInactiveAndUnchanged)
{
    testsupport::TempProgramDir dir(false);
    const QString file = TMaterialTable::DefaultFileName(dir.path());
    QByteArray junk(4096, '\x5a');
    // SQLite keeps its magic string in the first 16 bytes, so replacing them makes the header
    // unrecognisable.
    junk.replace(0, 16, "not a database!!");
    dir.writeFile(QStringLiteral("KAVR3MATERIAL.db"), junk);
    TMaterialTable t;
    EXPECT_THROW(t.Open(file), EDatabaseError);
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_TRUE(t.Values("Name").isEmpty());
    EXPECT_FALSE(t.Lookup("Name", "x").has_value());
    EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3MATERIAL.db")), junk);
}

// Another connection holds an exclusive lock. Post fails with a message naming the lock, the edit
// and typed value survive, and the same Post succeeds once the lock ends.
TEST_F(MatFixture, ALockedDatabaseFailsThePostAndKeepsTheEdit)
{
    AddNamed("Locked");
    table.Edit();
    table.FieldByName("Name").SetAsString("Kept");
    {
        RawDb other(file, QStringLiteral("locker"));
        // BEGIN EXCLUSIVE takes the lock immediately. With the zero BusyTimeout from SetUp, Post
        // fails at once instead of waiting.
        ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE"));
        try {
            table.Post();
            FAIL() << "the post went through a lock";
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.Message().contains("locked")) << e.Message().toStdString();
        }
        EXPECT_EQ(table.State(), TDataSetState::dsEdit);
        EXPECT_EQ(Name(), "Kept");
        // ROLLBACK ends the exclusive transaction before RawDb closes, so the retried Post is no
        // longer blocked.
        other.exec("ROLLBACK");
    }
    table.Post();
    EXPECT_TRUE(table.Locate("Name", "Kept"));
}
