// The material reference table: one SQLite file beside the program, table
// "Material", worked through a cursor as every window of the program expects
// it: one current record shared by all readers, Locate to move it, typed
// field access by name, and Edit/Insert/Append/Post/Cancel/Delete with a
// record buffer that reaches the file only on Post. No widgets live here;
// the editor window binds its controls to the signals below.
//
// Safety: values are only ever bound as query parameters; column names come
// only from the fixed field list. Errors of the database raise
// EDatabaseError with the engine's text; a failed Post keeps the edit.
#pragma once
#include "SysUtils.h"
#include "Runtime.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

// An error of the material database (open, read, post, delete).
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

enum class TMatFieldType { String, Memo, Integer, Float, DateTime, Graphic };

struct TMatFieldDef {
    QString Name;
    TMatFieldType Type;
    int Size; // characters a string field's editor takes; 0 for the others
};

// One record's values, in the order of the field list; a null QVariant is an
// empty field.
class TMatRecord {
public:
    TMatRecord();
    QVariant Value(int field) const { return values_.value(field); }
    void SetValue(int field, const QVariant &v) { values_[field] = v; }
    // Typed reads by field name (unknown names raise EDatabaseError). An
    // empty field reads as "", 0, 0.0, 0 (date) or no bytes.
    QString AsString(const QString &name) const;
    int AsInteger(const QString &name) const;
    double AsFloat(const QString &name) const;
    TDateTime AsDateTime(const QString &name) const;
    QByteArray AsBytes(const QString &name) const;
    bool IsNull(const QString &name) const;
    QVector<QVariant> &Values() { return values_; }
    const QVector<QVariant> &Values() const { return values_; }

private:
    QVector<QVariant> values_;
};

// The 3-D reference a record carries (the editor takes it from a reference
// picture of the Dot Shape page): the picture, the dot-shape plate type, the
// structure index, the three dot diameters (µm, or mil when the record's
// Units is 1) and the three depths.
struct TD3Reference {
    QString Ref;                       // D3Ref: the reference picture's name
    QByteArray Img;                    // D3Img: the picture's file bytes; empty when none
    int Type = 0;                      // D3Type
    std::optional<double> Structure;   // D3Structure; none when the field is empty
    std::optional<double> Diameter[3]; // D3_10, D3_30, D3_60
    int Depth[3] = {};                 // D3L1..D3L3 in µm; 0 when empty
    int Units = 0;                     // the record's Units
    // A record carries a reference when it holds its picture or its structure index.
    bool Present() const { return !Img.isEmpty() || Structure.has_value(); }
};

class TMaterialTable;

// A field of the table's current record: read it, and write it while the
// table is in edit or insert state.
class TMatField {
public:
    TMatField(TMaterialTable *table, int index) : table_(table), index_(index) {}
    const QString &FieldName() const;
    TMatFieldType DataType() const;
    int Size() const;
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    double AsFloat() const;
    TDateTime AsDateTime() const;
    QByteArray AsBytes() const; // a graphic field: the picture's BMP file bytes
    // Writes raise EDatabaseError outside edit/insert state; a text that is
    // not a number raises EConvertError on a numeric field (the old value stays).
    void SetAsString(const QString &v) const;
    void SetAsInteger(int v) const;
    void SetAsFloat(double v) const;
    void SetAsDateTime(TDateTime v) const;
    void SetAsBytes(const QByteArray &v) const;
    void Clear() const;

private:
    TMaterialTable *table_;
    int index_;
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

class TMaterialTable : public QObject {
    Q_OBJECT
public:
    explicit TMaterialTable(QObject *parent = nullptr);
    ~TMaterialTable() override;

    // The database file name in the program folder.
    static QString DefaultFileName(const QString &homeDir); // homeDir + "/KAVR3MATERIAL.db"
    // Every field of the table, in column order.
    static const QVector<TMatFieldDef> &FieldDefs();
    // The index of a field name (exact, then without regard to ASCII case); -1 when unknown.
    static int FieldIndex(const QString &name);
    static QString TableName() { return QStringLiteral("Material"); }

    // Opens (and creates when missing) the file with the table and every
    // field; columns an older file lacks are added. Raises EDatabaseError and
    // stays inactive when the file cannot be opened or is no database; a file
    // that is no database is not written. A table that can be read but not
    // changed (columns that cannot be added to a read-only file, a table
    // without row ids) opens for reading: ReadOnlyReason says why, fields
    // the file lacks read empty, and every change is refused with that text.
    void Open(const QString &fileName);
    // Why the records cannot be changed; empty when they can.
    QString ReadOnlyReason() const { return readOnly_; }
    void Close();
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    TDataSetState State() const { return state_; }
    QString FileName() const { return fileName_; }
    // How long a write waits for another program's lock before it fails (ms).
    int BusyTimeout = 5000;
    // Changes the wait, also on the open file.
    void SetBusyTimeout(int ms);

    // Navigation. A record in edit or insert state is posted first when it
    // was modified, else cancelled.
    int RecordCount() const;
    int RecNo() const { return recNo_; } // 0-based; -1 on an empty table
    bool IsEmpty() const { return RecordCount() == 0; }
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveTo(int recNo);
    // Re-reads the table (rows other programs wrote) and keeps the current record.
    void Refresh();
    // Makes the first record whose field equals value (whole value) current.
    // Case-insensitive compares by Unicode case folding ("Ä" equals "ä").
    // False, and the cursor unchanged, when none does.
    bool Locate(const QString &field, const QString &value, bool caseInsensitive = false);

    // Record editing.
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return modified_; }

    // Several posts as one change of the file: after StartTransaction the
    // posts reach the file together on Commit, or none of them on Rollback
    // (nor when the program ends before Commit). Rollback drops an open edit
    // and re-reads the records.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return inTransaction_; }
    // Posts when modified, else cancels; nothing in browse state.
    void CheckBrowseMode();

    TMatField FieldByName(const QString &name);
    TMatField Field(int index) { return TMatField(this, index); }
    const TMatRecord &Current() const { return buffer_; }

    // Read-only look-ups that never move the cursor nor touch its buffer.
    std::optional<TMatRecord> Lookup(const QString &field, const QString &value, bool caseInsensitive = false) const;
    // The values of one field over all records, in table order.
    QStringList Values(const QString &field) const;

    // The table's events.
    std::function<void(TMaterialTable &)> AfterInsert; // the new record is in the buffer
    std::function<void(TMaterialTable &)> BeforePost;
    // Before a post or a move of the cursor: controls write what they hold
    // into the record (it may raise, which stops the post or the move).
    std::function<void(TMaterialTable &)> OnUpdateRecord;

signals:
    // The current record, its values or the state changed: data-aware controls re-read.
    void DataChanged();
    void StateChanged();

private:
    friend class TMatField;
    void SetFieldValue(int index, const QVariant &v);
    void RequireActive() const;
    void ReloadKeys();
    void LoadCurrent();
    void StartInsert();
    void RequireWritable() const;
    // The column list of a SELECT (a field the file lacks reads NULL), and
    // the order of the records.
    QString SelectColumns() const;
    QString SelectColumn(int index) const;
    QString OrderBy() const;
    QString conn_;
    QString readOnly_;
    QVector<bool> missing_; // per field: the file's table lacks it
    // A table without row ids: records are known by their place in the
    // order of its primary key (keyColumns_).
    bool byPlace_ = false;
    QString keyColumns_;
    QString fileName_;
    TDataSetState state_ = TDataSetState::dsInactive;
    QVector<qint64> rowids_; // table order
    int recNo_ = -1;
    bool eof_ = true, bof_ = true;
    bool modified_ = false;
    bool inTransaction_ = false;
    TMatRecord buffer_;
};

// The 3-D reference of a record.
TD3Reference D3ReferenceOf(const TMatRecord &r);

// Date-time as the database stores it ("yyyy-MM-dd hh:mm:ss.zzz") and back.
QString MatDateTimeText(TDateTime dt);
TDateTime MatDateTimeFromText(const QString &text, bool *ok = nullptr);
