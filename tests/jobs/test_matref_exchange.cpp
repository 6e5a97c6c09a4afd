// REFERENCE XML: the block a record is written as, the field each (scope,
// item) pair names, the reader of update files, and the editor's export and
// hot-folder update with the customised plate types a reference names.
#include "MaterialWindowFixture.h"

#include "MatRefExchange.h"
#include "MatRefFrm.h"

#include "Controls.h"
#include "Paths.h"
#include "PlateTypeXml.h"
#include "Settings.h"
#include "TextFiles.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file and an
// empty file compare equal; the byte comparisons below rely on the files they check holding
// content.
QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opens for writing and every byte is written; WriteOnly on a QFile
// truncates an existing file, so rewriting a REF_ file in a loop leaves no tail from an earlier
// case.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Each row pairs an XML scope and item with the database field GetDBFieldName should give (empty
// when the pair names no field) and whether that field is text. The rows cover exact and near-miss
// scope names, other letter cases and items that belong to another scope.
TEST(ReferenceFieldNames, EveryRowOfTheTable)
{
    struct Row {
        const char *scope, *item, *field;
        bool isString;
    } rows[] = {
        {"LASER", "TYPE", "LPType", false},          {"LASER", "STAIN", "LStain", false},
        {"LASER", "STAINTOL", "LStainTol", false},   {"LASER", "LDOT50", "LD50", false},
        {"LASER", "LDOT50TOL", "LD50Tol", false},    {"LASER", "LSCREEN", "LScreen", false},
        {"LASER", "LSCREENTOL", "LScreenTol", false}, {"LASER", "LDOTMIN", "LDMin", false},
        {"LASER", "LDOTMINTOL", "LDMinTol", false},  {"LASER", "LMINSCREEN", "LMScreen", false},
        {"LASER", "LMINSCREENTOL", "LMScreenTol", false},
        // In the laser scope only its own items count.
        {"LASER", "TYPENAME", "", false},            {"LASER", "TARGET", "", false},
        // TYPE, TYPENAME, TYPE3D, TYPE3DNAME in every other scope, before its own rows.
        {"PLATE", "TYPE", "PTIndex", false},         {"PLATE", "TYPENAME", "PTName", true},
        {"RELIEF", "TYPE3D", "D3Type", false},       {"ANY", "TYPE3DNAME", "D3Name", true},
        {"DOTAREA0", "PATCH", "PD0Patch", false},    {"DOTAREA0", "TARGET", "PD0", false},
        {"DOTAREA5", "TOLERANCE", "PD5Tol", false},  {"DOTAREA12", "TARGET", "PD1", false},
        {"DOTAREA6", "TARGET", "", false},           {"DOTAREA9", "PATCH", "", false},
        {"DOTAREA", "TARGET", "", false},            {"DOTAREAX", "TARGET", "", false},
        {"DOTAREA1", "TYPE", "PTIndex", false},      {"SCREENFIXED", "TARGET", "PScreen", false},
        {"SCREENFIXED", "TOLERANCE", "PScreenTol", false}, {"SCREENRULING", "TARGET", "PScreen2", false},
        {"SCREENRULING", "TOLERANCE", "PScreenTol2", false}, {"DOTSHAPE", "TARGET", "D3Structure", false},
        {"DOTSHAPE", "TOLERANCE", "D3Tol", false},   {"THICKNESS", "TARGET", "R100", false},
        {"THICKNESS", "TOLERANCE", "R100Tol", false}, {"RELIEF", "TARGET", "Relief", false},
        {"RELIEF", "TOLERANCE", "ReliefTol", false}, {"RELIEF", "PATCH", "", false},
        {"PLATE", "TARGET", "", false},              {"relief", "TARGET", "", false}, // exact names only
        {"LASER", "stain", "", false},
    };
    for (const Row &r : rows) {
        // Starts true on every row, so a row expecting false proves the call clears the flag,
        // including for pairs that map to no field.
        bool isString = true;
        EXPECT_EQ(GetDBFieldName(QLatin1String(r.scope), QLatin1String(r.item), isString), QLatin1String(r.field))
            << r.scope << " " << r.item;
        EXPECT_EQ(isString, r.isString) << r.scope << " " << r.item;
        // Rows with an empty field are skipped: they name nothing, so there is no column to look
        // up.
        if (*r.field) {
            // A non-negative index means the returned name is a real column of the material table,
            // not just a matching string.
            EXPECT_GE(TMaterialTable::FieldIndex(QLatin1String(r.field)), 0) << r.field;
        }
    }
}

// ReadUpdate turns REFERENCE XML into field values in document order, or into a status with an
// error text and no values.
TEST(ReferenceUpdateReader, ScopesItemsAndRefusals)
{
    using refxml::UpdateStatus;
    // Wraps the literal in a QByteArray so every case goes through the same byte-based entry point
    // the hot folder uses.
    const auto read = [](const char *xml) { return refxml::ReadUpdate(QByteArray(xml)); };
    // Blocks nested in PLATE (as the export writes them) and the same blocks under REFERENCE are read.
    refxml::TUpdate u = read("<REFERENCE><PLATENAME>A</PLATENAME><MODE>REFLECTION</MODE>"
                             "<PLATE><TYPE>3</TYPE><TYPENAME>T &amp; U</TYPENAME>"
                             "<RELIEF><TARGET>1</TARGET></RELIEF></PLATE>"
                             "<RELIEF><TARGET>0,55</TARGET><TOLERANCE> 0.05 </TOLERANCE></RELIEF>"
                             "<!-- note --><DOTAREA12><TARGET>20</TARGET></DOTAREA12></REFERENCE>");
    // The error text is printed only when the status is not Ok, to show why the good document was
    // refused.
    ASSERT_EQ(u.Status, UpdateStatus::Ok) << u.Error.toStdString();
    // Each value is shown as FieldDefs name=value. Traced on the document above: "T &amp; U" is
    // decoded to "T & U", "0,55" is read as 0.55, " 0.05 " is trimmed, and PLATENAME, MODE and the
    // comment add no entry to Values.
    QStringList fields;
    for (const refxml::TFieldValue &v : u.Values)
        fields << TMaterialTable::FieldDefs().at(v.Field).Name + QLatin1Char('=') + v.Value.toString();
    EXPECT_EQ(fields,
              QStringList({"PTIndex=3", "PTName=T & U", "Relief=1", "Relief=0.55", "ReliefTol=0.05", "PD1=20"}));
    // PLATENAME is collected apart from the field values, so a rename can be checked against other
    // records before anything is written.
    EXPECT_EQ(u.PlateNames, QStringList{"A"});

    // A second scope of a name is read as the first: what it sets is set last.
    u = read("<REFERENCE><THICKNESS><TARGET>1</TARGET></THICKNESS><THICKNESS><TARGET>2</TARGET></THICKNESS></REFERENCE>");
    // Two THICKNESS blocks give two Relief-free R100 values, in file order; anything that applies
    // Values in order ends with 2.
    ASSERT_EQ(u.Values.size(), 2);
    EXPECT_EQ(u.Values[0].Value.toDouble(), 1.0);
    EXPECT_EQ(u.Values[1].Value.toDouble(), 2.0);

    // One refused or malformed document, its expected status and a piece of text the error must
    // contain; an empty piece matches any error, since contains("") is true.
    struct Bad {
        const char *xml;
        UpdateStatus status;
        const char *says;
    } bad[] = {
        {"<REFERENCE><LASER><TYPE>1</TYPE></LASER>", UpdateStatus::Malformed, "line"},
        {"not xml at all", UpdateStatus::Malformed, ""},
        {"", UpdateStatus::Malformed, ""},
        {"<PLATETYPE><NAME>x</NAME></PLATETYPE>", UpdateStatus::NoReference, ""},
        {"<REFERENCE><DOTAREA7><TARGET>5</TARGET></DOTAREA7></REFERENCE>", UpdateStatus::Refused, "DOTAREA7"},
        {"<REFERENCE><LASER><TYPE>4</TYPE></LASER></REFERENCE>", UpdateStatus::Refused, "0 to 3"},
        {"<REFERENCE><LASER><TYPE>1.5</TYPE></LASER></REFERENCE>", UpdateStatus::Refused, "whole number"},
        {"<REFERENCE><PLATE><TYPE>x</TYPE></PLATE></REFERENCE>", UpdateStatus::Refused, "whole number"},
        {"<REFERENCE><PLATE><TYPE3D>-1</TYPE3D></PLATE></REFERENCE>", UpdateStatus::Refused, "TYPE3D"},
        {"<REFERENCE><PLATE><TYPE>99999999999</TYPE></PLATE></REFERENCE>", UpdateStatus::Refused, "0 to 255"},
        {"<REFERENCE><PLATE><DOTAREA7><TARGET>1</TARGET></DOTAREA7></PLATE></REFERENCE>", UpdateStatus::Refused,
         "DOTAREA7"},
        // Numbers: only a number, in its field's range, and the field named.
        {"<REFERENCE><THICKNESS><TARGET>abc</TARGET></THICKNESS></REFERENCE>", UpdateStatus::Refused,
         "THICKNESS TARGET (R100) \"abc\""},
        // ... in a second block of a name too.
        {"<REFERENCE><THICKNESS><TARGET>1.3</TARGET></THICKNESS><THICKNESS><TARGET>abc</TARGET></THICKNESS>"
         "</REFERENCE>",
         UpdateStatus::Refused, "THICKNESS TARGET (R100) \"abc\""},
        {"<REFERENCE><THICKNESS><TARGET>0.05mm</TARGET></THICKNESS></REFERENCE>", UpdateStatus::Refused, "R100"},
        {"<REFERENCE><LASER><STAIN>inf</STAIN></LASER></REFERENCE>", UpdateStatus::Refused, "LStain"},
        {"<REFERENCE><LASER><LDOT50>100.5</LDOT50></LASER></REFERENCE>", UpdateStatus::Refused, "from 0 to 100"},
    };
    // Every bad document must leave Values empty, so a refusal anywhere, even after good values,
    // drops the whole update.
    for (const Bad &b : bad) {
        u = read(b.xml);
        EXPECT_EQ(u.Status, b.status) << b.xml;
        EXPECT_TRUE(u.Error.contains(QLatin1String(b.says))) << b.xml << " " << u.Error.toStdString();
        EXPECT_TRUE(u.Values.isEmpty()) << b.xml;
    }
    // Numbers at the ends of their ranges are taken.
    u = read("<REFERENCE><LASER><TYPE> 3 </TYPE><LDOT50>100</LDOT50><STAINTOL>0</STAINTOL></LASER>"
             "<PLATE><TYPE>255</TYPE><DOTAREA1><PATCH>1e2</PATCH></DOTAREA1></PLATE></REFERENCE>");
    // The upper and lower ends are accepted: LASER TYPE " 3 " after trimming, LDOT50 100, STAINTOL
    // 0, PLATE TYPE 255 and PATCH "1e2" in exponent form, read as 100. That gives five values.
    ASSERT_EQ(u.Status, UpdateStatus::Ok) << u.Error.toStdString();
    EXPECT_EQ(u.Values.size(), 5);
}

// Adds the hot-folder setup to the material window fixture; refFile builds paths under the
// fixture's hot member.
class RefExchange : public MaterialWindowFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, and UseHotFolder follows it.
        MaterialWindowFixture::SetUp();
        UseHotFolder();
    }
    // A posted record with the values given as field=value.
    void addRecord(const QString &code, const QString &name, const QStringList &values = {})
    {
        // Append, set the code and name, then every extra field, and post once at the end, so the
        // whole record goes through a single post.
        table().Append();
        table().FieldByName(QStringLiteral("QRCodeID")).SetAsString(code);
        table().FieldByName(QStringLiteral("Name")).SetAsString(name);
        for (const QString &v : values) {
            // Splits at the first '=': section 0 is the field, and section 1 onward keeps any
            // later '=' in the value. For example, "LStain=3.5" gives the field LStain and the
            // text "3.5".
            const QString field = v.section(QLatin1Char('='), 0, 0), value = v.section(QLatin1Char('='), 1);
            // Set as text, so each field converts the string in its own way.
            table().FieldByName(field).SetAsString(value);
        }
        table().Post();
    }
    // Every value of every record, to show that nothing changed.
    QStringList snapshot()
    {
        // One entry per non-graphic field, such as "Name:First|Second". Equal snapshots mean no
        // value of any record changed and the record order held.
        QStringList all;
        for (const TMatFieldDef &d : TMaterialTable::FieldDefs())
            if (d.Type != TMatFieldType::Graphic)
                all << d.Name + QLatin1Char(':') + table().Values(d.Name).join(QLatin1Char('|'));
        return all;
    }
    // For example, code A01 gives hot + "/REF_A01.xml", the name CheckForUpdate looks for.
    QString refFile(const QString &code) const { return hot + QStringLiteral("/REF_") + code + QStringLiteral(".xml"); }
    QString exportRecord(const QString &code)
    {
        // Makes the record current, since export writes the current record; EXPECT lets the test
        // go on and fail later if it is missing.
        EXPECT_TRUE(table().Locate(QStringLiteral("QRCodeID"), code));
        const QString out = dir.filePath(QStringLiteral("out.xml"));
        // Queues this path as the answer to the next file dialog, so the export writes here
        // without a user.
        dialogs.FileNext(out);
        QTest::mouseClick(FrmMatRef->ExportXMLbtn, Qt::LeftButton);
        // The path is returned without checking that anything was written; callers read it back
        // themselves.
        return out;
    }
};

TEST_F(RefExchange, ExportWritesEveryPartAndTheUpdateReadsItBack)
{
    // The name holds <, >, & and quotes to prove the export escapes markup. The other values
    // exercise every block and the rounding of each field.
    addRecord(QStringLiteral("A01"), QStringLiteral("Flex <1> & \"2\""),
              {"Transparent=0", "Units=2", "LPType=2", "LStain=3.5", "LStainTol=0.0125", "LD50=50.125", "LD50Tol=2",
               "LScreen=60", "LScreenTol=1", "LDMin=2", "LDMinTol=0.5", "LMScreen=48", "LMScreenTol=1", "PTIndex=9",
               "PTName=Custom 9", "PD0=50", "PD0Patch=50", "PD0Tol=3", "PScreen=60", "PScreenTol=2", "PScreen2=61",
               "PScreenTol2=2", "PD1=10", "PD1Patch=10", "PD1Tol=1", "PD5=90", "PD5Tol=4", "D3Type=3",
               "D3Name=Round", "D3Structure=12.5", "D3Tol=1.25", "R100=1.14", "R100Tol=0.02", "Relief=0.6",
               "ReliefTol=0.05"});
    const QString out = exportRecord(QStringLiteral("A01"));
    // The dialog suggests the code in upper case with ".XML".
    EXPECT_EQ(dialogs.shown().back().file.fileName, QStringLiteral("A01.XML"));
    QStringList lines;
    ASSERT_TRUE(plat::ReadTextLines(out, lines));
    // A floor on the size of the output, so that the slices taken below exist.
    ASSERT_GE(lines.size(), 60);
    // Expected opening: the declaration, the root, the escaped name (the quote is left as it is in
    // text), the code, TRANSMISSION from Transparent=0, MIXED from Units=2, then the laser block.
    EXPECT_EQ(lines.mid(0, 8),
              QStringList({"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", "<REFERENCE>",
                           "<PLATENAME>Flex &lt;1&gt; &amp; \"2\"</PLATENAME>", "<QRCODEID>A01</QRCODEID>",
                           "<MODE>TRANSMISSION</MODE>", "<UNITS>MIXED</UNITS>", "<LASER>", "<TYPE>2</TYPE>"}));
    // STAIN is written with three decimals, so 3.5 becomes 3.500 and 0.0125 becomes 0.013.
    EXPECT_TRUE(lines.contains("<STAIN>3.500</STAIN>"));
    EXPECT_TRUE(lines.contains("<STAINTOL>0.013</STAINTOL>"));
    // LDOT50 is written with two decimals, so 50.125 becomes 50.13; DOTSHAPE TARGET below uses
    // four, so 12.5 becomes 12.5000.
    EXPECT_TRUE(lines.contains("<LDOT50>50.13</LDOT50>"));
    EXPECT_TRUE(lines.contains("<TYPENAME>Custom 9</TYPENAME>"));
    EXPECT_TRUE(lines.contains("<TYPE3D>3</TYPE3D>"));
    EXPECT_TRUE(lines.contains("<TARGET>12.5000</TARGET>"));
    // DOTAREA5 is written and DOTAREA6 is not; this matches the name table, where DOTAREA6 maps to
    // no field.
    EXPECT_TRUE(lines.contains("<DOTAREA5>"));
    EXPECT_FALSE(lines.contains("<DOTAREA6>"));
    // The file ends by closing PLATE, then REFERENCE, so the plate blocks are nested as the reader
    // test expects.
    EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({"</PLATE>", "</REFERENCE>"}));
    // Any XML reader takes it.
    QXmlStreamReader x(ReadFile(out));
    // Reading to the end makes the stream reader check the whole file for well-formedness.
    while (!x.atEnd())
        x.readNext();
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    // The settings memo shows exactly the lines that were written.
    EXPECT_EQ(FrmSettings->XMLMemo->Lines.Strings(), lines);

    // A file that cannot be written is named, and nothing is left behind.
    const QString blocked = dir.filePath(QStringLiteral("KAVR3PRO.ini/A01.XML"));
    dialogs.clear();
    dialogs.FileNext(blocked);
    QTest::mouseClick(FrmMatRef->ExportXMLbtn, Qt::LeftButton);
    // Exactly one message, naming the path, and no file created.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(blocked)) << dialogs.messages()[0].toStdString();
    EXPECT_FALSE(QFile::exists(blocked));

    // Every exported value comes back from the file, the blocks inside PLATE included.
    const QStringList exported = {"LPType", "LStain", "LStainTol", "LD50", "LD50Tol", "LScreen", "LScreenTol",
                                  "LDMin", "LDMinTol", "LMScreen", "LMScreenTol", "PTIndex", "PTName", "PD0",
                                  "PD0Patch", "PD0Tol", "PScreen", "PScreenTol", "PScreen2", "PScreenTol2", "PD1",
                                  "PD1Patch", "PD1Tol", "PD5", "PD5Tol", "D3Type", "D3Name", "D3Structure", "D3Tol",
                                  "R100", "R100Tol", "Relief", "ReliefTol", "Units"};
    // Reads the listed fields of the A01 record: the two names as text, every other field as a
    // float. If the lookup fails, every entry is an empty QVariant, so the comparison still
    // reports each field.
    const auto values = [&] {
        std::vector<std::pair<QString, QVariant>> v;
        const std::optional<TMatRecord> r = table().Lookup(QStringLiteral("QRCodeID"), QStringLiteral("A01"));
        for (const QString &f : exported) {
            const bool text = f == QLatin1String("PTName") || f == QLatin1String("D3Name");
            v.emplace_back(f, !r ? QVariant() : text ? QVariant(r->AsString(f)) : QVariant(r->AsFloat(f)));
        }
        return v;
    };
    // Doubles may differ by up to 0.0051, enough for two-decimal rounding. For example, LD50
    // 50.125 is written as 50.13, off by 0.005. Anything that is not a double must match exactly.
    const auto same = [](const std::vector<std::pair<QString, QVariant>> &a,
                         const std::vector<std::pair<QString, QVariant>> &b) {
        for (size_t i = 0; i < a.size(); ++i) {
            const QVariant &x = a[i].second, &y = b[i].second;
            if (x.typeId() == QMetaType::Double ? std::abs(x.toDouble() - y.toDouble()) > 0.0051 : x != y)
                ADD_FAILURE() << a[i].first.toStdString() << ": " << x.toString().toStdString() << " became "
                              << y.toString().toStdString();
        }
    };
    // Taken before the record is spoiled below, so the comparison proves the update restored the
    // values.
    const auto before = values();
    table().Locate(QStringLiteral("QRCodeID"), QStringLiteral("A01"));
    table().Edit();
    // Eleven fields are set to 33 and PTName to "other", so only reading the file can bring their
    // values back.
    for (const char *f : {"LStain", "PD0", "PScreen", "PScreen2", "PD1", "PD5Tol", "D3Structure", "R100", "Relief",
                          "ReliefTol", "LScreen"})
        table().FieldByName(QLatin1String(f)).SetAsFloat(33);
    table().FieldByName(QStringLiteral("PTName")).SetAsString(QStringLiteral("other"));
    table().Post();
    // Moving the export into the hot folder as REF_A01.xml turns it into the update for A01.
    ASSERT_TRUE(QFile::rename(out, refFile(QStringLiteral("A01"))));
    dialogs.clear();
    QTest::mouseClick(FrmMatRef->CheckForUpdatebtn, Qt::LeftButton);
    // The update file is removed once it has been applied.
    EXPECT_FALSE(QFile::exists(refFile(QStringLiteral("A01"))));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    // The saved count and the unescaped name appear in the one message.
    EXPECT_EQ(dialogs.messages()[0], QStringLiteral("1 records saved <Flex <1> & \"2\">")) << "one record was saved";
    ASSERT_TRUE(table().Locate(QStringLiteral("QRCodeID"), QStringLiteral("A01")));
    EXPECT_EQ(table().State(), TDataSetState::dsBrowse);
    same(before, values()); // an existing reference keeps its units and takes back every value (to its decimals)
}

TEST_F(RefExchange, ANewCodeIsCreatedOnlyFromEnoughFields)
{
    // A base record with laser, plate and relief types, so its export holds enough fields to make
    // a new reference.
    addRecord(QStringLiteral("A01"), QStringLiteral("Base"), {"LPType=1", "PTIndex=1", "D3Type=2"});
    const QString out = exportRecord(QStringLiteral("A01"));
    QByteArray bytes = ReadFile(out);
    // The new record needs its own name; a PLATENAME held by another record is refused, as the
    // bad-file cases show.
    bytes.replace("<PLATENAME>Base</PLATENAME>", "<PLATENAME>Fresh</PLATENAME>");
    ASSERT_TRUE(WriteFile(refFile(QStringLiteral("N7")), bytes));
    dialogs.clear();
    // Called directly with the code, as a scan would call it, with no click.
    FrmMatRef->CheckForUpdate(QStringLiteral("N7"));
    ASSERT_TRUE(table().Locate(QStringLiteral("QRCodeID"), QStringLiteral("N7")));
    EXPECT_EQ(table().FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Fresh"));
    EXPECT_EQ(table().FieldByName(QStringLiteral("LPType")).AsInteger(), 1);
    // A new record is added under N7, and A01 stays as it was.
    EXPECT_EQ(table().RecordCount(), 2);
    EXPECT_FALSE(QFile::exists(refFile(QStringLiteral("N7"))));

    // The export's plate blocks alone make a reference too (they are read).
    const int lasers = static_cast<int>(bytes.indexOf("<LASER>"));
    const int laserEnd = static_cast<int>(bytes.indexOf("</LASER>")) + 8;
    bytes.remove(lasers, laserEnd - lasers);
    // Also renames "Fresh" to "Plate only" so this record does not clash with N7.
    bytes.replace("Fresh", "Plate only");
    ASSERT_TRUE(WriteFile(refFile(QStringLiteral("N9")), bytes));
    FrmMatRef->CheckForUpdate(QStringLiteral("N9"));
    EXPECT_TRUE(table().Locate(QStringLiteral("QRCodeID"), QStringLiteral("N9")));
    EXPECT_EQ(table().RecordCount(), 3);

    // Too few fields: no record, and the file is used up.
    ASSERT_TRUE(WriteFile(refFile(QStringLiteral("N8")), "<REFERENCE><PLATENAME>Fresher</PLATENAME><LASER>"
                                                         "<TYPE>1</TYPE><STAIN>2</STAIN></LASER></REFERENCE>"));
    FrmMatRef->CheckForUpdate(QStringLiteral("N8"));
    EXPECT_FALSE(table().Locate(QStringLiteral("QRCodeID"), QStringLiteral("N8")));
    EXPECT_EQ(table().RecordCount(), 3);
    EXPECT_EQ(table().State(), TDataSetState::dsBrowse);
    // The file is deleted even though no record was made.
    EXPECT_FALSE(QFile::exists(refFile(QStringLiteral("N8"))));

    // A PLATENAME equal to the current name counts nothing: nothing else given, nothing saved.
    dialogs.clear();
    // A file whose only content is the record's current name.
    ASSERT_TRUE(WriteFile(refFile(QStringLiteral("A01")), "<REFERENCE><PLATENAME>Base</PLATENAME></REFERENCE>"));
    const QStringList before = snapshot();
    FrmMatRef->CheckForUpdate(QStringLiteral("A01"));
    EXPECT_EQ(snapshot(), before);
    // Nothing changed, so no "saved" message is shown either.
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(RefExchange, ARenameReachesTheReferenceLists)
{
    addRecord(QStringLiteral("A01"), QStringLiteral("Old name"));
    // Index 1 holds the old name; after the rename it must show the new one.
    FrmJobStatView->Referencebx->addItems({QStringLiteral("x"), QStringLiteral("Old name")});
    QStringList renamed;
    // Collects the old and new names from each ReferenceRenamed signal.
    QObject::connect(FrmMatRef, &TFrmMatRef::ReferenceRenamed,
                     [&](const QString &o, const QString &n) { renamed << o << n; });
    ASSERT_TRUE(WriteFile(refFile(QStringLiteral("A01")), "<REFERENCE><PLATENAME>New name</PLATENAME></REFERENCE>"));
    FrmMatRef->CheckForUpdate(QStringLiteral("A01"));
    EXPECT_EQ(renamed, QStringList({"Old name", "New name"}));
    EXPECT_EQ(FrmJobStatView->Referencebx->itemText(1), QStringLiteral("New name"));
    EXPECT_EQ(table().Values(QStringLiteral("Name")), QStringList{"New name"});
}

TEST_F(RefExchange, BadFilesAreNamedKeptAndChangeNothing)
{
    addRecord(QStringLiteral("A01"), QStringLiteral("First"), {"LPType=1", "PTIndex=1"});
    addRecord(QStringLiteral("B02"), QStringLiteral("Second"));
    // The bytes are kept as a QByteArray so the kept file can be compared exactly. Some files have
    // no closing root, and one is CRLF with a declaration.
    struct Case {
        const char *code;
        QByteArray bytes;
        const char *says;
    } cases[] = {
        {"A01", "<REFERENCE><LASER><TYPE>2</TYPE></LASER>", "not well-formed"},
        {"A01", "<?xml version=\"1.0\"?>\r\n<PLATETYPE><NAME>A01</NAME><PAGE>1</PAGE></PLATETYPE>", "no REFERENCE"},
        {"A01", "<REFERENCE><LASER><TYPE>2</TYPE></LASER><DOTAREA8><TARGET>3</TARGET></DOTAREA8></REFERENCE>",
         "DOTAREA8"},
        {"A01", "<REFERENCE><LASER><TYPE>7</TYPE></LASER></REFERENCE>", "whole number"},
        {"A01", "<REFERENCE><PLATENAME> </PLATENAME><LASER><TYPE>2</TYPE></LASER></REFERENCE>", "PLATENAME is empty"},
        {"A01", "<REFERENCE><PLATENAME>SECOND</PLATENAME><LASER><TYPE>2</TYPE></LASER></REFERENCE>",
         "another reference (B02)"},
        {"N9", "<REFERENCE><PLATENAME>first</PLATENAME><LASER><TYPE>2</TYPE></LASER></REFERENCE>",
         "another reference (A01)"},
    };
    for (const Case &c : cases) {
        // Each case writes its file, runs the update and checks that nothing moved.
        const QString code = QLatin1String(c.code);
        const QString file = refFile(code);
        ASSERT_TRUE(WriteFile(file, c.bytes));
        const QStringList before = snapshot();
        dialogs.clear();
        FrmMatRef->CheckForUpdate(code);
        // Exactly one message. It names the file REF_<code>.xml and holds the reason.
        ASSERT_EQ(dialogs.messages().size(), 1u) << c.says;
        const QString m = dialogs.messages()[0];
        EXPECT_TRUE(m.contains(QStringLiteral("REF_") + code + QStringLiteral(".xml"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QLatin1String(c.says))) << m.toStdString();
        EXPECT_EQ(snapshot(), before) << c.says;
        EXPECT_EQ(table().State(), TDataSetState::dsBrowse) << c.says;
        // A refused file stays byte for byte, so it can be mended; it is removed only so the next
        // case starts clean.
        EXPECT_EQ(ReadFile(file), c.bytes) << "the file is kept: " << c.says;
        QFile::remove(file);
    }
    // Codes that are no plain names name no file; an empty setting reads nothing.
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("REF_x.xml")), "<REFERENCE><LASER><TYPE>2</TYPE></LASER></REFERENCE>"));
    const QStringList before = snapshot();
    dialogs.clear();
    FrmMatRef->CheckForUpdate(QStringLiteral("../REF_x"));
    FrmMatRef->CheckForUpdate(QStringLiteral("..\\x"));
    // With the hot-folder input empty, no file is read, and REF_A01.xml stays in place.
    FrmSettings->XMLHotFolderInput->setText(QString());
    ASSERT_TRUE(WriteFile(refFile(QStringLiteral("A01")), "<REFERENCE><LASER><TYPE>2</TYPE></LASER></REFERENCE>"));
    FrmMatRef->CheckForUpdate(QStringLiteral("A01"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(QFile::exists(refFile(QStringLiteral("A01"))));
}

TEST_F(RefExchange, CustomisedPlateTypesTheReferenceNamesAreImported)
{
    // A reflection reference naming customised type 12 and a dot-shape type 7.
    addRecord(QStringLiteral("R1"), QStringLiteral("Refl"),
              {"Transparent=1", "PTIndex=12", "PTName=Shiny", "D3Type=7", "D3Name=Deep"});
    // A reflection plate type on page 1, with its gain 5 above the page's offset. The reference
    // names it through PTName "Shiny".
    TPlatetype refl;
    refl.Name = QStringLiteral("Shiny");
    refl.page = 1;
    refl.atype = T_REFLPLATE;
    refl.Gain = ptxml::GainOffset(1) + 5;
    refl.Light = QStringLiteral("07000104");
    // The file's letter case differs from the name on disk; the comment says it is found all the
    // same.
    const QString reflFile = hot + QStringLiteral("/ref_SHINY.xml"); // another letter case on disk
    // Written with the same offset the type was given, so the gain in the file is relative to page
    // 1.
    ASSERT_TRUE(WriteFile(reflFile, ptxml::PlateTypeXmlBytes(ptxml::PlateTypeXmlLines(refl, ptxml::GainOffset(1)))));
    // The dot-shape type's gain cannot travel: it is refused with its file named and kept.
    const QByteArray badD3 = "<PLATETYPE><NAME>Deep</NAME><PAGE>2</PAGE><BASETYPE>4</BASETYPE>"
                             "<CAMERA>0001-00010000-0000-0032-07000032</CAMERA>"
                             "<CAPTURE>0001-0000-0000-0000-0000-0000</CAPTURE><CFLAGS>1010101</CFLAGS></PLATETYPE>";
    const QString d3File = hot + QStringLiteral("/D3P_Deep.xml");
    ASSERT_TRUE(WriteFile(d3File, badD3));
    ASSERT_TRUE(WriteFile(refFile(QStringLiteral("R1")), "<REFERENCE><LASER><STAIN>1.5</STAIN></LASER></REFERENCE>"));
    // The counts are taken before the update, to measure exactly one added reflection type and no
    // dot-shape type.
    const int reflCount = FrmMain->CREFPlateTypesCount, d3Count = FrmMain->CDSPlateTypesCount;
    dialogs.clear();
    FrmMatRef->CheckForUpdate(QStringLiteral("R1"));

    EXPECT_FALSE(QFile::exists(refFile(QStringLiteral("R1"))));
    ASSERT_EQ(FrmMain->CREFPlateTypesCount, reflCount + 1);
    const TPlatetype &got = FrmMain->CREFPlateTypes[static_cast<size_t>(reflCount)];
    EXPECT_EQ(got.Name, QStringLiteral("Shiny"));
    // Once imported, the gain equals the original, so the offset was removed when writing and
    // added back when reading.
    EXPECT_EQ(got.Gain, refl.Gain) << "the gain is relative to the page's own offset";
    EXPECT_FALSE(QFile::exists(reflFile)) << "the file read is the file deleted";
    EXPECT_EQ(FrmMain->CDSPlateTypesCount, d3Count);
    EXPECT_EQ(ReadFile(d3File), badD3);
    const std::vector<QString> m = dialogs.messages();
    // Two messages: the saved record first, then the refused dot-shape file, named with its
    // reason.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_TRUE(m[0].startsWith(QStringLiteral("1 records saved")));
    EXPECT_TRUE(m[1].contains(QStringLiteral("D3P_Deep.xml")) && m[1].contains(QStringLiteral("out of range")))
        << m[1].toStdString();
}

// UNITS and MODE of an update: a new reference is made in the file's units
// and mode; an existing one keeps its units and takes the values converted
// into them, so its targets mean what the file meant.
TEST_F(RefExchange, AnUpdatesUnitsAndModeGiveTheValuesTheirMeaning)
{
    // An inch record (Units=1) in reflection mode, exported to get an LPI file to feed back in.
    addRecord(QStringLiteral("A01"), QStringLiteral("Inch plate"),
              {"Units=1", "Transparent=1", "LPType=1", "PTIndex=1", "PScreen2=150", "PScreenTol2=2", "R100=0.067",
               "R100Tol=0.001", "Relief=0.028", "ReliefTol=0.002", "PD1=50", "PD1Tol=2"});
    const QString out = exportRecord(QStringLiteral("A01"));
    QByteArray bytes = ReadFile(out);
    ASSERT_TRUE(bytes.contains("<MODE>REFLECTION</MODE>"));
    ASSERT_TRUE(bytes.contains("<UNITS>LPI</UNITS>"));
    // The export's block directly under REFERENCE, as production systems send updates.
    bytes.replace("<PLATENAME>Inch plate</PLATENAME>", "<PLATENAME>From export</PLATENAME>");
    // Removing the PLATE wrappers leaves the same blocks directly under REFERENCE, which the
    // reader also accepts.
    bytes.replace("<PLATE>", "").replace("</PLATE>", "");
    ASSERT_TRUE(WriteFile(refFile(QStringLiteral("N7")), bytes));
    FrmMatRef->CheckForUpdate(QStringLiteral("N7"));
    std::optional<TMatRecord> n = table().Lookup(QStringLiteral("QRCodeID"), QStringLiteral("N7"));
    ASSERT_TRUE(n.has_value());
    // A new record takes the file's units and mode, and its values are stored unconverted.
    EXPECT_EQ(n->AsInteger(QStringLiteral("Units")), 1);
    EXPECT_EQ(n->AsInteger(QStringLiteral("Transparent")), 1);
    EXPECT_DOUBLE_EQ(n->AsFloat(QStringLiteral("PScreen2")), 150);
    EXPECT_DOUBLE_EQ(n->AsFloat(QStringLiteral("R100")), 0.067);

    // The same file for a reference kept in L/cm and mm: converted, its mode taken.
    addRecord(QStringLiteral("M01"), QStringLiteral("Metric plate"), {"Units=0", "Transparent=0"});
    // The name is dropped so the metric record is not renamed to N7's name, which would be
    // refused.
    bytes.replace("<PLATENAME>From export</PLATENAME>", "");
    ASSERT_TRUE(WriteFile(refFile(QStringLiteral("M01")), bytes));
    FrmMatRef->CheckForUpdate(QStringLiteral("M01"));
    const std::optional<TMatRecord> m = table().Lookup(QStringLiteral("QRCodeID"), QStringLiteral("M01"));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->AsInteger(QStringLiteral("Units")), 0);
    EXPECT_EQ(m->AsInteger(QStringLiteral("Transparent")), 1);
    // Rulings per inch are divided by 2.54, so 150 becomes about 59.06 lines per cm. Lengths in
    // inches are multiplied by 25.4, so 0.067 becomes 1.7018 mm. Dot areas are percentages and
    // stay as they are.
    struct Value {
        const char *field;
        double expected;
    } values[] = {{"PScreen2", 150 / 2.54}, {"PScreenTol2", 2 / 2.54}, {"R100", 0.067 * 25.4},
                  {"R100Tol", 0.001 * 25.4}, {"Relief", 0.028 * 25.4}, {"ReliefTol", 0.002 * 25.4},
                  {"PD1", 50},               {"PD1Tol", 2}};
    for (const Value &v : values)
        EXPECT_NEAR(m->AsFloat(QLatin1String(v.field)), v.expected, 1e-9) << v.field;

    // Units choice 2 (L/inch with mm) takes an LPI file's lengths in mm and its rulings as they are.
    // (The export of such a record says MIXED: below.)
    addRecord(QStringLiteral("U02"), QStringLiteral("Mixed plate"), {"Units=2"});
    ASSERT_TRUE(WriteFile(refFile(QStringLiteral("U02")), bytes));
    FrmMatRef->CheckForUpdate(QStringLiteral("U02"));
    const std::optional<TMatRecord> x = table().Lookup(QStringLiteral("QRCodeID"), QStringLiteral("U02"));
    ASSERT_TRUE(x.has_value());
    // Units 2 keeps the ruling at 150 and still converts the thickness to 1.7018 mm.
    EXPECT_NEAR(x->AsFloat(QStringLiteral("PScreen2")), 150, 1e-9);
    EXPECT_NEAR(x->AsFloat(QStringLiteral("R100")), 0.067 * 25.4, 1e-9);
}

// A number field that holds no number in its range refuses the whole
// record, naming the field: the database keeps the record as it was (read
// back from the file), the update file stays for the operator to mend, and
// no record is said to be saved.
TEST_F(RefExchange, AHostileNumberRefusesTheWholeRecordAndKeepsTheFile)
{
    // A01 carries metric values that a partial update would change; B02 only exists to share the
    // table.
    addRecord(QStringLiteral("A01"), QStringLiteral("Plate"),
              {"Units=0", "LPType=1", "R100=1.14", "R100Tol=0.02", "PScreen2=60", "PD1=50", "PD1Patch=50"});
    addRecord(QStringLiteral("B02"), QStringLiteral("Other"));
    struct Row {
        const char *what, *block, *names;
    } rows[] = {
        {"letters", "<THICKNESS><TARGET>abc</TARGET></THICKNESS>", "THICKNESS TARGET (R100)"},
        {"empty", "<THICKNESS><TARGET></TARGET></THICKNESS>", "THICKNESS TARGET (R100)"},
        {"NaN", "<THICKNESS><TARGET>NaN</TARGET></THICKNESS>", "THICKNESS TARGET (R100)"},
        {"two separators", "<THICKNESS><TARGET>1,2.0</TARGET></THICKNESS>", "THICKNESS TARGET (R100)"},
        {"negative tolerance", "<THICKNESS><TOLERANCE>-0.02</TOLERANCE></THICKNESS>", "THICKNESS TOLERANCE (R100Tol)"},
        {"negative target", "<SCREENRULING><TARGET>-5</TARGET></SCREENRULING>", "SCREENRULING TARGET (PScreen2)"},
        {"dot area 500 %", "<DOTAREA1><TARGET>500</TARGET></DOTAREA1>", "DOTAREA1 TARGET (PD1)"},
        {"patch -50", "<DOTAREA1><PATCH>-50</PATCH></DOTAREA1>", "DOTAREA1 PATCH (PD1Patch)"},
    };
    // The database file's bytes are compared as well as the snapshot, to show nothing was written
    // to disk.
    const QString dbFile = TMaterialTable::DefaultFileName(dir.path());
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // A rename and good values first: none of them may reach the record.
        const QByteArray bytes = QByteArray("<REFERENCE><PLATENAME>Renamed</PLATENAME><LASER><TYPE>2</TYPE></LASER>"
                                            "<PLATE><TYPE>2</TYPE><THICKNESS><TARGET>2</TARGET></THICKNESS>") +
                                 r.block + "</PLATE></REFERENCE>";
        ASSERT_TRUE(WriteFile(refFile(QStringLiteral("A01")), bytes));
        const QByteArray database = ReadFile(dbFile);
        const QStringList before = snapshot();
        dialogs.clear();
        FrmMatRef->CheckForUpdate(QStringLiteral("A01"));
        ASSERT_EQ(dialogs.messages().size(), 1u);
        const QString m = dialogs.messages()[0];
        // The message names the scope, the item and the field, says the file is kept, and never
        // says saved.
        EXPECT_TRUE(m.contains(QLatin1String(r.names)) && m.contains(QStringLiteral("file is kept"))) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("saved"))) << m.toStdString();
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(ReadFile(dbFile), database) << "the database file is untouched";
        EXPECT_EQ(ReadFile(refFile(QStringLiteral("A01"))), bytes) << "the file stays";
        EXPECT_EQ(table().State(), TDataSetState::dsBrowse);
    }
}

// The export dialog opens in the output hot folder itself (made when
// missing), with or without a closing separator; without one, in the
// program folder.
TEST_F(RefExchange, TheExportDialogOpensInTheOutputHotFolder)
{
    addRecord(QStringLiteral("A01"), QStringLiteral("Plate"));
    const QString out = dir.filePath(QStringLiteral("XMLOUT"));
    struct Row {
        QString setting, folder;
    } rows[] = {{out, out}, {out + QStringLiteral("/"), out}, {QStringLiteral("XMLOUT2"), dir.filePath("XMLOUT2")},
                {QString(), dir.path()}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.setting.toStdString());
        FrmSettings->XMLHotFolderOutput->setText(r.setting);
        dialogs.clear();
        // Cancels the dialog, so nothing is exported; only its starting folder is checked.
        dialogs.CancelNextFile();
        QTest::mouseClick(FrmMatRef->ExportXMLbtn, Qt::LeftButton);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        // canonicalPath hides separator differences, but it gives an empty string for a folder
        // that does not exist. The exists check below keeps two empty paths from passing.
        EXPECT_EQ(QDir(dialogs.shown()[0].file.initialDir).canonicalPath(), QDir(r.folder).canonicalPath());
        EXPECT_TRUE(QDir(r.folder).exists());
    }
}
