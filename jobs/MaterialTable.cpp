/*
 * Keeps the material records in one SQLite table through Qt SQL and presents them as a cursor
 * dataset: a fixed column list, a list of row keys, a current position and a one-record buffer of
 * QVariants. Open creates the table or adds missing columns, and decides from what it finds
 * whether the file can only be read. Navigation loads one row at a time into the buffer. Edit or
 * Insert must come before any TMatField setter; Post writes the whole buffer and Cancel drops it.
 * StartTransaction, Commit and Rollback group many Posts into one change of the file.
 */
#include "MaterialTable.h"

#include "DateFormats.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <atomic>
#include <cmath>

namespace {

using T = TMatFieldType;

// Builds the column list. Its order is the buffer index, the CREATE TABLE order, the SELECT order
// and the bind order in Post, so every index-based read follows it. Size is only set for the
// length-limited String columns.
QVector<TMatFieldDef> BuildFieldDefs()
{
    QVector<TMatFieldDef> d = {
        {"QRCodeID", T::String, 10},   {"Name", T::String, 80},       {"Description", T::Memo, 0},
        {"Transparent", T::Integer, 0}, {"Units", T::Integer, 0},     {"LastModification", T::DateTime, 0},
        {"LPType", T::Integer, 0},      {"LStain", T::Float, 0},      {"LStainTol", T::Float, 0},
        {"LD50", T::Float, 0},          {"LD50Tol", T::Float, 0},     {"LScreen", T::Float, 0},
        {"LScreenTol", T::Float, 0},    {"LDMin", T::Float, 0},       {"LDMinTol", T::Float, 0},
        {"LMScreen", T::Float, 0},      {"LMScreenTol", T::Float, 0}, {"WATT", T::String, 30},
        {"RPM", T::String, 30},         {"LParameter", T::Memo, 0},   {"PTIndex", T::Integer, 0},
        {"PTName", T::String, 30},      {"PD0", T::Float, 0},         {"PD0Patch", T::Float, 0},
        {"PD0Tol", T::Float, 0},        {"PScreen", T::Float, 0},     {"PScreenTol", T::Float, 0},
    };
    // Makes the five dot groups in turn; i = 1 appends PD1, PD1Patch and PD1Tol, ahead of PD2's
    // three.
    for (int i = 1; i <= 5; ++i) {
        const QString n = QString::number(i);
        d.append({QStringLiteral("PD") + n, T::Float, 0});
        d.append({QStringLiteral("PD") + n + QStringLiteral("Patch"), T::Float, 0});
        d.append({QStringLiteral("PD") + n + QStringLiteral("Tol"), T::Float, 0});
    }
    // PD0 and its Patch and Tol are in the first list, so the dot columns run PD0 to PD5, each
    // with its Patch and Tol.
    const QVector<TMatFieldDef> rest = {
        {"PScreen2", T::Float, 0},     {"PScreenTol2", T::Float, 0}, {"R100", T::Float, 0},
        {"R100Tol", T::Float, 0},      {"Relief", T::Float, 0},      {"ReliefTol", T::Float, 0},
        {"RTO", T::Float, 0},          {"R50", T::Float, 0},         {"PDescription", T::Memo, 0},
        {"D3Type", T::Integer, 0},     {"D3Name", T::String, 30},    {"D3Ref", T::String, 80},
        {"D3Img", T::Graphic, 0},      {"D3Structure", T::Float, 0}, {"D3Tol", T::Float, 0},
        {"D3_10", T::Float, 0},        {"D3_30", T::Float, 0},       {"D3_60", T::Float, 0},
        {"D3L1", T::Integer, 0},       {"D3L2", T::Integer, 0},      {"D3L3", T::Integer, 0},
    };
    d += rest;
    return d;
}

// The SQLite column type of each field type. Date-times are stored as text in MatDateTimeText's
// form. The return after the switch covers a value outside the enum.
const char *SqlType(TMatFieldType t)
{
    switch (t) {
    case T::String:
    case T::Memo:
    case T::DateTime: return "TEXT";
    case T::Integer: return "INTEGER";
    case T::Float: return "REAL";
    case T::Graphic: return "BLOB";
    }
    return "TEXT";
}

// A column name from the fixed list, quoted for SQL.
QString Col(int index) { return QLatin1Char('"') + TMaterialTable::FieldDefs().at(index).Name + QLatin1Char('"'); }

// Every quoted column in FieldDefs order, as the INSERT in Post names them. Writes only happen
// when every column exists, because a file that lacks columns is opened read-only.
QString AllColumns()
{
    QStringList c;
    for (int i = 0; i < TMaterialTable::FieldDefs().size(); ++i)
        c << Col(i);
    return c.join(QLatin1Char(','));
}

// Prefers the engine's own message to Qt's combined text, and always throws.
[[noreturn]] void Fail(const QString &what, const QSqlError &e)
{
    QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    throw EDatabaseError(what + QStringLiteral(": ") + text.trimmed());
}

// Why the engine will not write the open database; empty when it will (or
// when it cannot tell now, e.g. another program holds the file: the change
// then says so itself). A write of the header's user version, rolled back,
// leaves the file's bytes as they were.
QString WriteRefusal(QSqlDatabase &db)
{
    static const QString readOnlyCode = QStringLiteral("8"); // SQLITE_READONLY
    // Only a read-only error counts as a refusal. Any other failure, such as a busy file, gives an
    // empty text, so the file is treated as writable.
    const auto refusal = [](const QSqlError &e) {
        if (e.nativeErrorCode() != readOnlyCode && !e.databaseText().contains(QLatin1String("readonly")))
            return QString();
        return (e.databaseText().isEmpty() ? e.text() : e.databaseText()).trimmed();
    };
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")))
        return QString();
    // Reads the current value so that the test write stores the same number back.
    const int version = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    // Takes the write lock at once, so a refusal can come here as well as from the write below.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return refusal(q.lastError());
    QString why;
    if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(version)))
        why = refusal(q.lastError());
    q.finish();
    // Runs whether or not the write worked, so the transaction is never left open on the
    // connection.
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return why;
}

// Every name-based accessor goes through here. A name that is in neither the exact nor the
// case-insensitive pass of FieldIndex throws.
int IndexOrRaise(const QString &name)
{
    const int i = TMaterialTable::FieldIndex(name);
    if (i < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return i;
}

// The value as it lives in a record buffer: strings for text fields, int,
// double (date-times as the day count) and bytes; a null variant is empty.
QVariant FromStored(const QVariant &v, TMatFieldType t)
{
    if (v.isNull() || !v.isValid())
        return QVariant();
    switch (t) {
    case T::String:
    case T::Memo: return v.toString();
    // An integer column holding text that is not a whole number is read as a real and rounded by
    // plat::RoundInt.
    case T::Integer: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (ok)
            return static_cast<int>(n);
        return plat::RoundInt(plat::ValReal(v.toString()));
    }
    case T::Float: {
        bool ok = false;
        const double f = v.toDouble(&ok);
        return ok ? f : static_cast<double>(plat::ValReal(v.toString()));
    }
    // A date-time text that parses in none of MatDateTimeFromText's forms becomes null rather than
    // raising an error.
    case T::DateTime: {
        bool ok = false;
        const TDateTime dt = MatDateTimeFromText(v.toString(), &ok);
        return ok ? QVariant(dt) : QVariant();
    }
    case T::Graphic: return v.toByteArray();
    }
    return QVariant();
}

// The buffer value in the form it is bound for the file. Null becomes a typed null so the driver
// keeps the column's type. A date-time day count becomes the "yyyy-MM-dd hh:mm:ss.zzz" text. Every
// other value is bound as it stands.
QVariant ToStored(const QVariant &v, TMatFieldType t)
{
    if (v.isNull() || !v.isValid()) {
        switch (t) { // bound nulls keep the column's type for the driver
        case T::Integer: return QVariant(QMetaType::fromType<int>());
        case T::Float: return QVariant(QMetaType::fromType<double>());
        case T::Graphic: return QVariant(QMetaType::fromType<QByteArray>());
        default: return QVariant(QMetaType::fromType<QString>());
        }
    }
    if (t == T::DateTime)
        return MatDateTimeText(v.toDouble());
    return v;
}

// The text of a buffer value. Null gives an empty string. Floats carry 15 significant digits, so
// 0.1 reads back as "0.1". Graphic bytes are mapped one byte to one Latin-1 character.
QString AsStringOf(const QVariant &v, TMatFieldType t)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (t) {
    case T::Float: return QString::number(v.toDouble(), 'g', 15);
    case T::Integer: return QString::number(v.toInt());
    case T::DateTime: return plat::DateTimeToStr(v.toDouble());
    case T::Graphic: return QString::fromLatin1(v.toByteArray());
    default: return v.toString();
    }
}

// Null reads as 0. A date-time gives its day count. Text is parsed, and blank text is not an
// error; text that does not parse throws EConvertError, and graphics throw EDatabaseError.
double AsFloatOf(const QVariant &v, TMatFieldType t, const QString &name)
{
    if (!v.isValid() || v.isNull())
        return 0.0;
    switch (t) {
    case T::Float:
    case T::DateTime: return v.toDouble();
    case T::Integer: return v.toInt();
    case T::Graphic: throw EDatabaseError(QStringLiteral("Field '%1' is not a number").arg(name));
    default: {
        int err = 0;
        const QString s = v.toString().trimmed();
        const double d = static_cast<double>(plat::ValReal(s, &err));
        if (err != 0 && !s.isEmpty())
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
        return d;
    }
    }
}

// As AsFloatOf, but floats and date-times are rounded by plat::RoundInt.
int AsIntegerOf(const QVariant &v, TMatFieldType t, const QString &name)
{
    if (!v.isValid() || v.isNull())
        return 0;
    switch (t) {
    case T::Integer: return v.toInt();
    case T::Float:
    case T::DateTime: return plat::RoundInt(v.toDouble());
    case T::Graphic: throw EDatabaseError(QStringLiteral("Field '%1' is not a number").arg(name));
    default: {
        int err = 0;
        const QString s = v.toString().trimmed();
        const int n = plat::ValInt(s, &err);
        if (err != 0 && !s.isEmpty())
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
        return n;
    }
    }
}

// A typed text as the buffer value of a field.
QVariant ParseAs(const QString &text, TMatFieldType t)
{
    // Numbers and date-times are parsed from the trimmed text; strings and memos keep the text
    // exactly as typed.
    const QString s = text.trimmed();
    switch (t) {
    case T::String:
    case T::Memo: return text;
    case T::Graphic: return text.toLatin1();
    case T::Integer: {
        // Blank text clears a numeric field to null rather than setting it to 0.
        if (s.isEmpty())
            return QVariant();
        int err = 0;
        const int n = plat::ValInt(s, &err);
        if (err != 0)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
        return n;
    }
    case T::Float: {
        if (s.isEmpty())
            return QVariant();
        int err = 0;
        const double d = static_cast<double>(plat::ValReal(s, &err));
        // An infinity or NaN is refused as well as text that does not parse.
        if (err != 0 || !std::isfinite(d))
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
        return d;
    }
    case T::DateTime: {
        if (s.isEmpty())
            return QVariant();
        bool ok = false;
        const TDateTime dt = MatDateTimeFromText(s, &ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(s));
        return dt;
    }
    }
    return QVariant();
}

// With caseInsensitive, both sides are case-folded before they are compared; otherwise they must
// match exactly.
bool SameValue(const QString &a, const QString &b, bool caseInsensitive)
{
    return caseInsensitive ? a.toCaseFolded() == b.toCaseFolded() : a == b;
}

// Gives each table its own Qt connection name, so that two open tables never share a connection;
// the first table gets "MatRefDB_1".
std::atomic<int> connectionSerial{0};

} // namespace

// ---------------------------------------------------------------------------
// Date-times in the file

TD3Reference D3ReferenceOf(const TMatRecord &r)
{
    // Collects a record's 3-D fields. Structure and each diameter are set only when the column is
    // not null, so TD3Reference's own values stand for empty ones. Depth and type nulls read as 0
    // through AsInteger.
    TD3Reference d;
    d.Ref = r.AsString(QStringLiteral("D3Ref"));
    d.Img = r.AsBytes(QStringLiteral("D3Img"));
    d.Type = r.AsInteger(QStringLiteral("D3Type"));
    if (!r.IsNull(QStringLiteral("D3Structure")))
        d.Structure = r.AsFloat(QStringLiteral("D3Structure"));
    static const char *const diameters[3] = {"D3_10", "D3_30", "D3_60"};
    static const char *const depths[3] = {"D3L1", "D3L2", "D3L3"};
    for (int i = 0; i < 3; ++i) {
        if (!r.IsNull(QLatin1String(diameters[i])))
            d.Diameter[i] = r.AsFloat(QLatin1String(diameters[i]));
        d.Depth[i] = r.AsInteger(QLatin1String(depths[i]));
    }
    d.Units = r.AsInteger(QStringLiteral("Units"));
    return d;
}

QString MatDateTimeText(TDateTime dt)
{
    // Splits the day count into date and time parts and writes them with milliseconds.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    plat::DecodeDate(dt, y, mo, d);
    plat::DecodeTime(dt, h, mi, s, ms);
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

TDateTime MatDateTimeFromText(const QString &text, bool *ok)
{
    // Three forms are tried in turn: with milliseconds, without them, and ISO with milliseconds.
    // Text in none of them gives 0 and sets ok to false; ok may be null.
    QDateTime t = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    if (!t.isValid())
        t = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!t.isValid())
        t = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!t.isValid()) {
        if (ok)
            *ok = false;
        return 0;
    }
    if (ok)
        *ok = true;
    const QDate d = t.date();
    const QTime tm = t.time();
    return plat::EncodeDateTime(d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second(), tm.msec());
}

// ---------------------------------------------------------------------------
// Records and fields

TMatRecord::TMatRecord() : values_(TMaterialTable::FieldDefs().size()) {}

// Each accessor finds the index by name, which throws for an unknown field, then converts the
// stored value by that field's type.
QString TMatRecord::AsString(const QString &name) const
{
    const int i = IndexOrRaise(name);
    return AsStringOf(values_.at(i), TMaterialTable::FieldDefs().at(i).Type);
}
int TMatRecord::AsInteger(const QString &name) const
{
    const int i = IndexOrRaise(name);
    return AsIntegerOf(values_.at(i), TMaterialTable::FieldDefs().at(i).Type, name);
}
double TMatRecord::AsFloat(const QString &name) const
{
    const int i = IndexOrRaise(name);
    return AsFloatOf(values_.at(i), TMaterialTable::FieldDefs().at(i).Type, name);
}
// The day count, read through the same conversion as AsFloat.
TDateTime TMatRecord::AsDateTime(const QString &name) const
{
    const int i = IndexOrRaise(name);
    return AsFloatOf(values_.at(i), TMaterialTable::FieldDefs().at(i).Type, name);
}
// The raw bytes with no type check; for a non-graphic field this is whatever QVariant::toByteArray
// gives.
QByteArray TMatRecord::AsBytes(const QString &name) const
{
    const int i = IndexOrRaise(name);
    return values_.at(i).toByteArray();
}
bool TMatRecord::IsNull(const QString &name) const
{
    const QVariant &v = values_.at(IndexOrRaise(name));
    return !v.isValid() || v.isNull();
}

// A TMatField is the table plus a column index. Its reads use the table's current buffer_, so the
// same field object follows the cursor from record to record.
const QString &TMatField::FieldName() const { return TMaterialTable::FieldDefs().at(index_).Name; }
TMatFieldType TMatField::DataType() const { return TMaterialTable::FieldDefs().at(index_).Type; }
int TMatField::Size() const { return TMaterialTable::FieldDefs().at(index_).Size; }
bool TMatField::IsNull() const
{
    const QVariant v = table_->buffer_.Value(index_);
    return !v.isValid() || v.isNull();
}
QString TMatField::AsString() const { return AsStringOf(table_->buffer_.Value(index_), DataType()); }
int TMatField::AsInteger() const { return AsIntegerOf(table_->buffer_.Value(index_), DataType(), FieldName()); }
double TMatField::AsFloat() const { return AsFloatOf(table_->buffer_.Value(index_), DataType(), FieldName()); }
TDateTime TMatField::AsDateTime() const { return AsFloat(); }
QByteArray TMatField::AsBytes() const { return table_->buffer_.Value(index_).toByteArray(); }

// Parses the text by the field's type, so bad numeric or date text throws EConvertError before the
// buffer changes.
void TMatField::SetAsString(const QString &v) const { table_->SetFieldValue(index_, ParseAs(v, DataType())); }
// Converts to the field's type first: a string field gets the decimal text, and a graphic field
// refuses.
void TMatField::SetAsInteger(int v) const
{
    switch (DataType()) {
    case T::Integer: table_->SetFieldValue(index_, v); break;
    case T::Float:
    case T::DateTime: table_->SetFieldValue(index_, static_cast<double>(v)); break;
    case T::Graphic: throw EDatabaseError(QStringLiteral("Field '%1' is not a number").arg(FieldName()));
    default: table_->SetFieldValue(index_, QString::number(v));
    }
}
// An integer field takes the value rounded by plat::RoundInt; a text field gets 15 significant
// digits.
void TMatField::SetAsFloat(double v) const
{
    switch (DataType()) {
    case T::Integer: table_->SetFieldValue(index_, plat::RoundInt(v)); break;
    case T::Float:
    case T::DateTime: table_->SetFieldValue(index_, v); break;
    case T::Graphic: throw EDatabaseError(QStringLiteral("Field '%1' is not a number").arg(FieldName()));
    default: table_->SetFieldValue(index_, QString::number(v, 'g', 15));
    }
}
// A text field gets the date as plat::DateTimeToStr writes it, which then passes through the
// ordinary string parse.
void TMatField::SetAsDateTime(TDateTime v) const
{
    if (DataType() == T::DateTime || DataType() == T::Float)
        table_->SetFieldValue(index_, v);
    else
        SetAsString(plat::DateTimeToStr(v));
}
// An empty array is stored as null, so IsNull is true afterwards.
void TMatField::SetAsBytes(const QByteArray &v) const
{
    if (DataType() != T::Graphic)
        throw EDatabaseError(QStringLiteral("Field '%1' is not a graphic").arg(FieldName()));
    table_->SetFieldValue(index_, v.isEmpty() ? QVariant() : QVariant(v));
}
void TMatField::Clear() const { table_->SetFieldValue(index_, QVariant()); }

// ---------------------------------------------------------------------------
// The table

const QVector<TMatFieldDef> &TMaterialTable::FieldDefs()
{
    // Built once, on the first call, and shared by every table and record.
    static const QVector<TMatFieldDef> defs = BuildFieldDefs();
    return defs;
}

// The exact pass runs first; the second pass lets "name" find "Name". Both are linear over the
// column list.
int TMaterialTable::FieldIndex(const QString &name)
{
    const auto &d = FieldDefs();
    for (int i = 0; i < d.size(); ++i)
        if (d[i].Name == name)
            return i;
    for (int i = 0; i < d.size(); ++i) // field names are ASCII
        if (d[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Joins the name with "/", so homeDir is expected without a trailing separator.
QString TMaterialTable::DefaultFileName(const QString &homeDir) { return homeDir + QStringLiteral("/KAVR3MATERIAL.db"); }

TMaterialTable::TMaterialTable(QObject *parent) : QObject(parent)
{
    // The name is fixed for the object's life and is reused by each Open.
    conn_ = QStringLiteral("MatRefDB_%1").arg(++connectionSerial);
}

// Releases the Qt connection so its name is not left registered.
TMaterialTable::~TMaterialTable() { Close(); }

void TMaterialTable::Open(const QString &fileName)
{
    // A second Open first drops the previous connection and all cursor state.
    Close();
    // One flag per column that the file lacks; SelectColumn reads those columns as NULL.
    QVector<bool> missing(FieldDefs().size(), false);
    QStringList cannot; // why the records cannot be changed
    // Set when the table has no row ids: rows are then reached by their position in primary-key
    // order.
    bool byPlace = false;
    QString keyColumns;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn_);
        db.setDatabaseName(fileName);
        // A negative BusyTimeout is clamped to 0.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(qMax(0, BusyTimeout)));
        try {
            if (!db.open())
                Fail(QStringLiteral("Cannot open %1").arg(fileName), db.lastError());
            QSqlQuery q(db);
            // The first read of the file: a file that is no database fails here,
            // before anything is written to it. The engine knows a table by its
            // name in any letter case, and so does this look-up.
            if (!q.exec(QStringLiteral(
                    "SELECT name FROM sqlite_master WHERE type='table' AND name='Material' COLLATE NOCASE")))
                Fail(QStringLiteral("Cannot open %1").arg(fileName), q.lastError());
            const bool exists = q.next();
            q.finish();
            // A new table gets every column, so nothing is missing.
            if (!exists) {
                QStringList cols;
                for (int i = 0; i < FieldDefs().size(); ++i)
                    cols << Col(i) + QLatin1Char(' ') + QLatin1String(SqlType(FieldDefs()[i].Type));
                if (!q.exec(QStringLiteral("CREATE TABLE \"Material\" (") + cols.join(QLatin1Char(',')) +
                            QLatin1Char(')')))
                    Fail(QStringLiteral("Cannot create the table Material in %1").arg(fileName), q.lastError());
            } else {
                // Column 1 of each row is the column name. Column 5 is the column's place in the
                // primary key, or 0 when it is not part of the key.
                if (!q.exec(QStringLiteral("PRAGMA table_info(\"Material\")")))
                    Fail(QStringLiteral("Cannot read %1").arg(fileName), q.lastError());
                QSet<QString> have;
                QMap<int, QString> key; // the primary key's columns in its order
                while (q.next()) {
                    QString name = q.value(1).toString();
                    // Lower-cased so that a column differing only in letter case counts as
                    // present.
                    have.insert(name.toLower());
                    // Any quote in the name is doubled, so the name can be used in ORDER BY.
                    if (q.value(5).toInt() > 0)
                        key.insert(q.value(5).toInt(),
                                   QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                                       QLatin1Char('"'));
                }
                q.finish();
                // Changes are stored by row id; a table without them is read
                // in the order of its primary key, as it is.
                if (!q.exec(QStringLiteral("SELECT rowid FROM \"Material\" LIMIT 0"))) {
                    byPlace = true;
                    // The QMap orders the key columns by their key position. An empty list means
                    // the rowid read failed for another reason, so it fails as a read error.
                    keyColumns = QStringList(key.values()).join(QLatin1Char(','));
                    if (keyColumns.isEmpty())
                        Fail(QStringLiteral("Cannot read %1").arg(fileName), q.lastError());
                    cannot << QStringLiteral("its table Material has no row ids (WITHOUT ROWID), by which changes are "
                                             "stored");
                }
                q.finish();
                QStringList lacking;
                for (int i = 0; i < FieldDefs().size(); ++i)
                    if (!have.contains(FieldDefs()[i].Name.toLower())) {
                        missing[i] = true;
                        lacking << FieldDefs()[i].Name;
                    }
                // Every missing column in one transaction: one sync of the file, not one each.
                if (!lacking.isEmpty() && !byPlace) {
                    QSqlError failed;
                    if (!db.transaction()) {
                        failed = db.lastError();
                    } else {
                        // Stops at the first column that cannot be added; the rollback then drops
                        // any that were added.
                        for (int i = 0; i < FieldDefs().size() && !failed.isValid(); ++i)
                            if (missing[i] && !q.exec(QStringLiteral("ALTER TABLE \"Material\" ADD COLUMN ") + Col(i) +
                                                      QLatin1Char(' ') + QLatin1String(SqlType(FieldDefs()[i].Type))))
                                failed = q.lastError();
                        q.finish();
                        if (failed.isValid())
                            db.rollback();
                        else if (!db.commit())
                            failed = db.lastError();
                    }
                    if (failed.isValid()) {
                        // A file that cannot take them (read-only) is read as it is.
                        cannot << QStringLiteral("its table lacks the field(s) %1, which cannot be added (%2)")
                                      .arg(lacking.join(QStringLiteral(", ")),
                                           (failed.databaseText().isEmpty() ? failed.text() : failed.databaseText())
                                               .trimmed());
                    } else {
                        // Every column was added, so none is read as NULL.
                        missing.fill(false);
                    }
                }
            }
            // A file that has every column may still be one the engine can
            // only read (an immutable or write-protected file, a newer write
            // format): ask it with a write that is rolled back, so the editor
            // offers no change that would fail only at Post.
            if (cannot.isEmpty() && !byPlace) {
                // Only runs when nothing has refused writes yet, so a read-only message names one
                // cause.
                const QString why = WriteRefusal(db);
                if (!why.isEmpty())
                    cannot << QStringLiteral("the database engine cannot write it (%1)").arg(why);
            }
        } catch (...) {
            // Every QSqlDatabase handle to the connection must be gone before removeDatabase, so
            // db is closed and reset first.
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(conn_);
            throw;
        }
    }
    fileName_ = fileName;
    missing_ = missing;
    byPlace_ = byPlace;
    keyColumns_ = keyColumns;
    // A non-empty text makes RequireWritable throw it, so every change is refused with the causes
    // joined by "; ".
    readOnly_ = cannot.isEmpty() ? QString()
                                 : QStringLiteral("The material database %1 can only be read: %2. Its records are "
                                                  "shown; none can be changed, added or deleted.")
                                       .arg(fileName, cannot.join(QStringLiteral("; ")));
    // Opens at the first record, with bof true and eof true only when the table is empty.
    state_ = TDataSetState::dsBrowse;
    modified_ = false;
    ReloadKeys();
    recNo_ = rowids_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = rowids_.isEmpty();
    LoadCurrent();
    emit StateChanged();
    emit DataChanged();
}

// Called by every path that begins a change: Edit, Insert, Append, Delete and StartTransaction.
void TMaterialTable::RequireWritable() const
{
    RequireActive();
    if (!readOnly_.isEmpty())
        throw EDatabaseError(readOnly_);
}

// A column the file lacks is read as NULL, so the SELECT still works.
QString TMaterialTable::SelectColumn(int index) const
{
    return missing_.value(index) ? QStringLiteral("NULL") : Col(index);
}

QString TMaterialTable::SelectColumns() const
{
    QStringList c;
    for (int i = 0; i < FieldDefs().size(); ++i)
        c << SelectColumn(i);
    return c.join(QLatin1Char(','));
}

// Row ids or, in the by-place mode, the primary-key columns. Both LoadCurrent's OFFSET and
// Locate's positions depend on this order.
QString TMaterialTable::OrderBy() const
{
    return byPlace_ ? keyColumns_ : QStringLiteral("rowid");
}

// Kept for the next Open and also applied at once to an open connection.
void TMaterialTable::SetBusyTimeout(int ms)
{
    BusyTimeout = qMax(0, ms);
    if (!Active())
        return;
    QSqlQuery q(QSqlDatabase::database(conn_, false));
    if (!q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(BusyTimeout)))
        Fail(QStringLiteral("Cannot set the wait of %1").arg(fileName_), q.lastError());
}

void TMaterialTable::Close()
{
    // Without a registered connection there is nothing to close, and no signal is sent.
    if (!QSqlDatabase::contains(conn_))
        return;
    {
        // The handle lives only in this block, because removeDatabase needs every handle gone.
        QSqlDatabase db = QSqlDatabase::database(conn_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(conn_);
    // Taken before the state resets, so signals are sent only when a table was really closed.
    const bool wasActive = Active();
    state_ = TDataSetState::dsInactive;
    inTransaction_ = false; // closing the file drops what was not committed
    readOnly_.clear();
    missing_.clear();
    byPlace_ = false;
    keyColumns_.clear();
    rowids_.clear();
    recNo_ = -1;
    eof_ = bof_ = true;
    modified_ = false;
    buffer_ = TMatRecord();
    if (wasActive) {
        emit StateChanged();
        emit DataChanged();
    }
}

void TMaterialTable::RequireActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// A closed table has 0 records.
int TMaterialTable::RecordCount() const { return Active() ? static_cast<int>(rowids_.size()) : 0; }

// In the by-place mode the keys are positions, so 3 rows give {0, 1, 2}. Otherwise they are the
// row ids in ascending order.
void TMaterialTable::ReloadKeys()
{
    QSqlQuery q(QSqlDatabase::database(conn_, false));
    if (!q.exec(byPlace_ ? QStringLiteral("SELECT count(*) FROM \"Material\"")
                         : QStringLiteral("SELECT rowid FROM \"Material\" ORDER BY rowid")))
        Fail(QStringLiteral("Cannot read %1").arg(fileName_), q.lastError());
    QVector<qint64> ids;
    if (byPlace_) {
        const qint64 n = q.next() ? q.value(0).toLongLong() : 0;
        for (qint64 i = 0; i < n; ++i)
            ids.append(i);
    } else {
        while (q.next())
            ids.append(q.value(0).toLongLong());
    }
    rowids_ = ids;
}

void TMaterialTable::LoadCurrent()
{
    // Cleared first, so a position out of range leaves an all-null record.
    buffer_ = TMatRecord();
    if (recNo_ < 0 || recNo_ >= rowids_.size())
        return;
    QSqlQuery q(QSqlDatabase::database(conn_, false));
    // By place, the row is the one at the key's OFFSET in primary-key order; otherwise it is found
    // by its rowid.
    q.prepare(QStringLiteral("SELECT ") + SelectColumns() + QStringLiteral(" FROM \"Material\"") +
              (byPlace_ ? QStringLiteral(" ORDER BY ") + OrderBy() + QStringLiteral(" LIMIT 1 OFFSET ?")
                        : QStringLiteral(" WHERE rowid=?")));
    q.addBindValue(rowids_[recNo_]);
    if (!q.exec())
        Fail(QStringLiteral("Cannot read %1").arg(fileName_), q.lastError());
    if (!q.next())
        return; // another program deleted it; the record shows empty until a refresh
    for (int i = 0; i < FieldDefs().size(); ++i)
        buffer_.SetValue(i, FromStored(q.value(i), FieldDefs()[i].Type));
}

// Leaving an open edit: the OnUpdateRecord hook runs, then the record is posted if any field was
// set, or cancelled if none was. Navigation therefore saves changes without asking.
void TMaterialTable::CheckBrowseMode()
{
    RequireActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) {
        if (OnUpdateRecord)
            OnUpdateRecord(*this);
        if (modified_)
            Post();
        else
            Cancel();
    }
}

// Clamps the target, so with 5 records MoveTo(7) lands on 4. An empty table gives position -1 with
// bof and eof both set.
void TMaterialTable::MoveTo(int recNo)
{
    CheckBrowseMode();
    const int n = RecordCount();
    if (n == 0) {
        recNo_ = -1;
        bof_ = eof_ = true;
    } else {
        recNo_ = qBound(0, recNo, n - 1);
        bof_ = eof_ = false;
    }
    LoadCurrent();
    emit DataChanged();
}

// Sets bof after MoveTo, which had cleared it.
void TMaterialTable::First()
{
    MoveTo(0);
    bof_ = true;
    eof_ = RecordCount() == 0;
}

// eof is set on the last record; bof is set only when there are none.
void TMaterialTable::Last()
{
    MoveTo(RecordCount() - 1);
    eof_ = true;
    bof_ = RecordCount() == 0;
}

// At the end only eof is set; the record is not reloaded.
void TMaterialTable::Next()
{
    CheckBrowseMode();
    if (recNo_ + 1 >= RecordCount()) {
        eof_ = true;
        return;
    }
    MoveTo(recNo_ + 1);
}

// At the start only bof is set, as Next does at the end.
void TMaterialTable::Prior()
{
    CheckBrowseMode();
    if (recNo_ <= 0) {
        bof_ = true;
        return;
    }
    MoveTo(recNo_ - 1);
}

// Keeps the cursor on the same row id when the row still exists. When it has gone, MoveTo clamps
// the old position.
void TMaterialTable::Refresh()
{
    CheckBrowseMode();
    const qint64 id = (recNo_ >= 0 && recNo_ < rowids_.size()) ? rowids_[recNo_] : -1;
    ReloadKeys();
    const int at = static_cast<int>(rowids_.indexOf(id));
    MoveTo(at >= 0 ? at : recNo_);
}

// Reads every row's key and field in one query, rebuilding rowids_ from it so the list matches the
// file. The field's text form is compared, and the first match in key order wins. A pending edit
// is posted or cancelled first.
bool TMaterialTable::Locate(const QString &field, const QString &value, bool caseInsensitive)
{
    RequireActive();
    const int f = IndexOrRaise(field);
    CheckBrowseMode();
    QSqlQuery q(QSqlDatabase::database(conn_, false));
    if (!q.exec(QStringLiteral("SELECT ") + (byPlace_ ? QStringLiteral("NULL") : QStringLiteral("rowid")) +
                QLatin1Char(',') + SelectColumn(f) + QStringLiteral(" FROM \"Material\" ORDER BY ") + OrderBy()))
        Fail(QStringLiteral("Cannot read %1").arg(fileName_), q.lastError());
    QVector<qint64> ids;
    int found = -1;
    while (q.next()) {
        // By place, the row's position stands as its key.
        ids.append(byPlace_ ? ids.size() : q.value(0).toLongLong());
        if (found < 0 && SameValue(AsStringOf(FromStored(q.value(1), FieldDefs()[f].Type), FieldDefs()[f].Type), value,
                                   caseInsensitive))
            found = static_cast<int>(ids.size()) - 1;
    }
    rowids_ = ids;
    if (found < 0) {
        // The rows may have changed under the cursor: keep it on its record.
        if (recNo_ >= rowids_.size())
            MoveTo(recNo_);
        return false;
    }
    MoveTo(found);
    return true;
}

// Searches like Locate but leaves the cursor, the buffer and the key list alone. It returns a copy
// of the first matching record, or nothing when the table is closed or no record matches.
std::optional<TMatRecord> TMaterialTable::Lookup(const QString &field, const QString &value, bool caseInsensitive) const
{
    if (!Active())
        return std::nullopt;
    const int f = IndexOrRaise(field);
    QSqlQuery q(QSqlDatabase::database(conn_, false));
    if (!q.exec(QStringLiteral("SELECT ") + SelectColumns() + QStringLiteral(" FROM \"Material\" ORDER BY ") + OrderBy()))
        Fail(QStringLiteral("Cannot read %1").arg(fileName_), q.lastError());
    while (q.next()) {
        const QVariant v = FromStored(q.value(f), FieldDefs()[f].Type);
        if (!SameValue(AsStringOf(v, FieldDefs()[f].Type), value, caseInsensitive))
            continue;
        TMatRecord r;
        for (int i = 0; i < FieldDefs().size(); ++i)
            r.SetValue(i, FromStored(q.value(i), FieldDefs()[i].Type));
        return r;
    }
    return std::nullopt;
}

// The text form of one field for every record, in key order. The import's NextFreeCode uses it to
// skip codes in use.
QStringList TMaterialTable::Values(const QString &field) const
{
    QStringList out;
    if (!Active())
        return out;
    const int f = IndexOrRaise(field);
    QSqlQuery q(QSqlDatabase::database(conn_, false));
    if (!q.exec(QStringLiteral("SELECT ") + SelectColumn(f) + QStringLiteral(" FROM \"Material\" ORDER BY ") + OrderBy()))
        Fail(QStringLiteral("Cannot read %1").arg(fileName_), q.lastError());
    while (q.next())
        out << AsStringOf(FromStored(q.value(0), FieldDefs()[f].Type), FieldDefs()[f].Type);
    return out;
}

// Throws for an unknown name, before any field object exists.
TMatField TMaterialTable::FieldByName(const QString &name) { return TMatField(this, IndexOrRaise(name)); }

void TMaterialTable::SetFieldValue(int index, const QVariant &v)
{
    // Values can only be set between Edit or Insert and Post or Cancel.
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    buffer_.SetValue(index, v);
    // Marks the record so that CheckBrowseMode posts it rather than cancelling it.
    modified_ = true;
    emit DataChanged();
}

void TMaterialTable::Edit()
{
    RequireWritable();
    // Already editing: the buffer keeps its changes.
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return;
    if (RecordCount() == 0) { // editing an empty table starts a new record
        Insert();
        return;
    }
    // Re-reads the row so the edit starts from what the file now holds.
    LoadCurrent(); // the latest values, in case another program changed them
    state_ = TDataSetState::dsEdit;
    modified_ = false;
    emit StateChanged();
    emit DataChanged();
}

void TMaterialTable::StartInsert()
{
    // The new record starts with every field null.
    buffer_ = TMatRecord();
    state_ = TDataSetState::dsInsert;
    modified_ = false;
    // The AfterInsert hook runs after modified_ is cleared, so defaults it sets count as changes
    // and are posted.
    if (AfterInsert)
        AfterInsert(*this);
    emit StateChanged();
    emit DataChanged();
}

void TMaterialTable::Insert()
{
    RequireWritable();
    CheckBrowseMode();
    StartInsert();
}

// Behaves exactly as Insert; the new row's place comes from its row id after Post.
void TMaterialTable::Append()
{
    RequireWritable();
    CheckBrowseMode();
    StartInsert();
}

void TMaterialTable::Post()
{
    RequireActive();
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    if (OnUpdateRecord)
        OnUpdateRecord(*this);
    if (BeforePost)
        BeforePost(*this);
    // Posting an edit needs a current row; posting an insert does not.
    const bool inserting = state_ == TDataSetState::dsInsert;
    if (!inserting && (recNo_ < 0 || recNo_ >= rowids_.size()))
        throw EDatabaseError(QStringLiteral("Record not found"));
    QSqlDatabase db = QSqlDatabase::database(conn_, false);
    QSqlQuery q(db);
    const int n = static_cast<int>(FieldDefs().size());
    // An insert names every column; fields left unset are bound as typed nulls.
    if (inserting) {
        QStringList marks;
        for (int i = 0; i < n; ++i)
            marks << QStringLiteral("?");
        q.prepare(QStringLiteral("INSERT INTO \"Material\" (") + AllColumns() + QStringLiteral(") VALUES (") +
                  marks.join(QLatin1Char(',')) + QLatin1Char(')'));
    } else {
        // An update writes every column, not only the changed ones. A value another program stored
        // after Edit's reload is overwritten.
        QStringList sets;
        for (int i = 0; i < n; ++i)
            sets << Col(i) + QStringLiteral("=?");
        q.prepare(QStringLiteral("UPDATE \"Material\" SET ") + sets.join(QLatin1Char(',')) +
                  QStringLiteral(" WHERE rowid=?"));
    }
    for (int i = 0; i < n; ++i)
        q.addBindValue(ToStored(buffer_.Value(i), FieldDefs()[i].Type));
    if (!inserting)
        q.addBindValue(rowids_[recNo_]);
    if (!q.exec())
        Fail(QStringLiteral("Cannot save the record in %1").arg(fileName_), q.lastError());
    // The new row's id comes from the driver. After the reload the cursor moves to that row, or is
    // clamped when the row cannot be found.
    const qint64 id = inserting ? q.lastInsertId().toLongLong() : rowids_[recNo_];
    q.finish();
    state_ = TDataSetState::dsBrowse;
    modified_ = false;
    ReloadKeys();
    const int at = static_cast<int>(rowids_.indexOf(id));
    recNo_ = at >= 0 ? at : qMin(recNo_, static_cast<int>(rowids_.size()) - 1);
    bof_ = eof_ = rowids_.isEmpty();
    LoadCurrent();
    emit StateChanged();
    emit DataChanged();
}

// Drops the buffer's changes by reloading the row. After a cancelled insert the cursor returns to
// its row, clamped to the last one.
void TMaterialTable::Cancel()
{
    RequireActive();
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    state_ = TDataSetState::dsBrowse;
    modified_ = false;
    if (recNo_ >= RecordCount())
        recNo_ = RecordCount() - 1;
    LoadCurrent();
    emit StateChanged();
    emit DataChanged();
}

// Transactions do not nest: a second start throws. An open edit is posted or cancelled before
// BEGIN, so it stays outside the transaction.
void TMaterialTable::StartTransaction()
{
    RequireWritable();
    if (inTransaction_)
        throw EDatabaseError(QStringLiteral("A transaction on %1 is already open").arg(fileName_));
    CheckBrowseMode();
    QSqlQuery q(QSqlDatabase::database(conn_, false));
    if (!q.exec(QStringLiteral("BEGIN")))
        Fail(QStringLiteral("Cannot change %1").arg(fileName_), q.lastError());
    inTransaction_ = true;
}

// An open edit is posted inside the transaction. A failed COMMIT leaves inTransaction_ set, so
// Rollback can still end it, as the import's catch does.
void TMaterialTable::Commit()
{
    RequireActive();
    if (!inTransaction_)
        return;
    CheckBrowseMode();
    QSqlQuery q(QSqlDatabase::database(conn_, false));
    if (!q.exec(QStringLiteral("COMMIT")))
        Fail(QStringLiteral("Cannot save the records in %1").arg(fileName_), q.lastError());
    inTransaction_ = false;
}

// The ROLLBACK result is not checked. Any open edit is dropped, and keys are reloaded because rows
// inserted in the transaction are gone. The cursor stays on its row id when that row remains.
void TMaterialTable::Rollback()
{
    RequireActive();
    if (!inTransaction_)
        return;
    inTransaction_ = false;
    const qint64 id = (recNo_ >= 0 && recNo_ < rowids_.size()) ? rowids_[recNo_] : -1;
    QSqlQuery(QSqlDatabase::database(conn_, false)).exec(QStringLiteral("ROLLBACK"));
    state_ = TDataSetState::dsBrowse;
    modified_ = false;
    ReloadKeys();
    const int at = static_cast<int>(rowids_.indexOf(id));
    recNo_ = at >= 0 ? at : qMin(qMax(recNo_, 0), static_cast<int>(rowids_.size()) - 1);
    bof_ = eof_ = rowids_.isEmpty();
    LoadCurrent();
    emit StateChanged();
    emit DataChanged();
}

// Deletes the current row, even one in edit mode, and drops the buffer. The cursor keeps its
// position, which now shows the next record: with 3 records, deleting the last one moves to
// position 1.
void TMaterialTable::Delete()
{
    RequireWritable();
    if (state_ == TDataSetState::dsInsert) { // a record not yet posted is only dropped
        Cancel();
        return;
    }
    if (RecordCount() == 0)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    QSqlQuery q(QSqlDatabase::database(conn_, false));
    q.prepare(QStringLiteral("DELETE FROM \"Material\" WHERE rowid=?"));
    q.addBindValue(rowids_[recNo_]);
    if (!q.exec())
        Fail(QStringLiteral("Cannot delete the record in %1").arg(fileName_), q.lastError());
    q.finish();
    state_ = TDataSetState::dsBrowse;
    modified_ = false;
    ReloadKeys();
    recNo_ = qMin(recNo_, static_cast<int>(rowids_.size()) - 1);
    bof_ = eof_ = rowids_.isEmpty();
    LoadCurrent();
    emit StateChanged();
    emit DataChanged();
}
