#include "MatRefExchange.h"

#include "Application.h"
#include "Controls.h"
#include "Dialogs.h"
#include "JobStat.h"
#include "JobStatView.h"
#include "Language.h"
#include "MatRefFrm.h"
#include "Reports.h"
#include "Settings.h"
#include "SysUtils.h"
#include "TextFiles.h"
#include "main.h"
#include "Paths.h"
#include "PageTable.h"
#include "PlateTypeXml.h"
#include "Runtime.h"
#include "mymath.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString Num(double v, int decimals) { return plat::FloatToStrF(v, plat::ffFixed, 7, decimals); }

// The UNITS label of a record's units choice, and back: choice 2 counts
// rulings in L/inch and lengths in mm, which neither LPI nor LPcm says.
QString UnitsLabel(int units)
{
    return units == 1 ? QStringLiteral("LPI") : units == 2 ? QStringLiteral("MIXED") : QStringLiteral("LPcm");
}

} // namespace

QString ReferenceXmlDeclaration()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
}

QStringList ReferenceXmlBlock(const TMatRecord &r, bool Laser, int Num_, int JRNum, int JR3DNum)
{
    QStringList m;
    const auto text = [&](const char *field) { return ptxml::Escape(r.AsString(QLatin1String(field))); };
    const auto real = [&](const char *field, int decimals) { return Num(r.AsFloat(QLatin1String(field)), decimals); };
    const auto whole = [&](const char *field) { return QString::number(r.AsInteger(QLatin1String(field))); };
    const auto elem = [&](const char *tag, const QString &value) {
        const QString t = QLatin1String(tag);
        m << QLatin1Char('<') + t + QLatin1Char('>') + value + QStringLiteral("</") + t + QLatin1Char('>');
    };
    const auto targetTol = [&](const char *block, const char *target, const char *tol, int decimals) {
        m << QStringLiteral("<%1>").arg(QLatin1String(block));
        elem("TARGET", real(target, decimals));
        elem("TOLERANCE", real(tol, decimals));
        m << QStringLiteral("</%1>").arg(QLatin1String(block));
    };

    m << QStringLiteral("<REFERENCE>");
    elem("PLATENAME", text("Name"));
    elem("QRCODEID", text("QRCodeID"));
    elem("MODE", r.AsInteger(QStringLiteral("Transparent")) != 0 ? QStringLiteral("REFLECTION")
                                                                   : QStringLiteral("TRANSMISSION"));
    elem("UNITS", UnitsLabel(r.AsInteger(QStringLiteral("Units"))));
    if (Laser) {
        m << QStringLiteral("<LASER>");
        elem("TYPE", whole("LPType"));
        elem("STAIN", real("LStain", 3));
        elem("STAINTOL", real("LStainTol", 3));
        elem("LDOT50", real("LD50", 2));
        elem("LDOT50TOL", real("LD50Tol", 2));
        elem("LSCREEN", real("LScreen", 2));
        elem("LSCREENTOL", real("LScreenTol", 2));
        elem("LDOTMIN", real("LDMin", 2));
        elem("LDOTMINTOL", real("LDMinTol", 2));
        elem("LMINSCREEN", real("LMScreen", 2));
        elem("LMINSCREENTOL", real("LMScreenTol", 2));
        m << QStringLiteral("</LASER>");
    }
    m << QStringLiteral("<PLATE>");
    elem("TYPE", whole("PTIndex"));
    elem("TYPENAME", text("PTName"));
    if (Num_ > 0) {
        m << QStringLiteral("<DOTAREA0>");
        elem("PATCH", real("PD0Patch", 2));
        elem("TARGET", real("PD0", 2));
        elem("TOLERANCE", real("PD0Tol", 2));
        m << QStringLiteral("</DOTAREA0>");
        targetTol("SCREENFIXED", "PScreen", "PScreenTol", 2);
    }
    targetTol("SCREENRULING", "PScreen2", "PScreenTol2", 2);
    for (int i = 1; i <= std::min(JRNum, 5); ++i) {
        const QString n = QString::number(i);
        const QString pd = QStringLiteral("PD") + n;
        m << QStringLiteral("<DOTAREA") + n + QLatin1Char('>');
        elem("PATCH", Num(r.AsFloat(pd + QStringLiteral("Patch")), 2));
        elem("TARGET", Num(r.AsFloat(pd), 2));
        elem("TOLERANCE", Num(r.AsFloat(pd + QStringLiteral("Tol")), 2));
        m << QStringLiteral("</DOTAREA") + n + QLatin1Char('>');
    }
    if (JR3DNum > 0) {
        elem("TYPE3D", whole("D3Type"));
        elem("TYPE3DNAME", text("D3Name"));
        targetTol("DOTSHAPE", "D3Structure", "D3Tol", 4);
    }
    targetTol("THICKNESS", "R100", "R100Tol", 4);
    targetTol("RELIEF", "Relief", "ReliefTol", 4);
    m << QStringLiteral("</PLATE>") << QStringLiteral("</REFERENCE>");
    return m;
}

void WriteRefToXMLMemo(TMemo *aMemo, const TMatRecord &r, bool Laser, int Num_, int JRNum, int JR3DNum)
{
    if (!aMemo)
        return;
    const QStringList lines = ReferenceXmlBlock(r, Laser, Num_, JRNum, JR3DNum);
    for (const QString &l : lines)
        aMemo->Lines.Add(l);
}

QString GetDBFieldName(const QString &Scope, const QString &Item, bool &isString)
{
    isString = false;
    if (Scope == QLatin1String("LASER")) {
        static const QHash<QString, QString> laser = {
            {QStringLiteral("TYPE"), QStringLiteral("LPType")},
            {QStringLiteral("STAIN"), QStringLiteral("LStain")},
            {QStringLiteral("STAINTOL"), QStringLiteral("LStainTol")},
            {QStringLiteral("LDOT50"), QStringLiteral("LD50")},
            {QStringLiteral("LDOT50TOL"), QStringLiteral("LD50Tol")},
            {QStringLiteral("LSCREEN"), QStringLiteral("LScreen")},
            {QStringLiteral("LSCREENTOL"), QStringLiteral("LScreenTol")},
            {QStringLiteral("LDOTMIN"), QStringLiteral("LDMin")},
            {QStringLiteral("LDOTMINTOL"), QStringLiteral("LDMinTol")},
            {QStringLiteral("LMINSCREEN"), QStringLiteral("LMScreen")},
            {QStringLiteral("LMINSCREENTOL"), QStringLiteral("LMScreenTol")},
        };
        return laser.value(Item);
    }
    if (Item == QLatin1String("TYPE"))
        return QStringLiteral("PTIndex");
    if (Item == QLatin1String("TYPENAME")) {
        isString = true;
        return QStringLiteral("PTName");
    }
    if (Item == QLatin1String("TYPE3D"))
        return QStringLiteral("D3Type");
    if (Item == QLatin1String("TYPE3DNAME")) {
        isString = true;
        return QStringLiteral("D3Name");
    }
    const auto pair = [&](const char *target, const char *tol) {
        if (Item == QLatin1String("TARGET"))
            return QString::fromLatin1(target);
        if (Item == QLatin1String("TOLERANCE"))
            return QString::fromLatin1(tol);
        return QString();
    };
    if (Scope.startsWith(QLatin1String("DOTAREA"))) {
        // Only the 8th character counts (DOTAREA12 is block 1); the table
        // holds blocks 0 to 5, so 6 to 9 name no field.
        if (Scope.size() < 8 || Scope[7] < QLatin1Char('0') || Scope[7] > QLatin1Char('5'))
            return QString();
        const QString pd = QStringLiteral("PD") + Scope[7];
        if (Item == QLatin1String("PATCH"))
            return pd + QStringLiteral("Patch");
        if (Item == QLatin1String("TARGET"))
            return pd;
        if (Item == QLatin1String("TOLERANCE"))
            return pd + QStringLiteral("Tol");
        return QString();
    }
    if (Scope == QLatin1String("SCREENFIXED"))
        return pair("PScreen", "PScreenTol");
    if (Scope == QLatin1String("SCREENRULING"))
        return pair("PScreen2", "PScreenTol2");
    if (Scope == QLatin1String("DOTSHAPE"))
        return pair("D3Structure", "D3Tol");
    if (Scope == QLatin1String("THICKNESS"))
        return pair("R100", "R100Tol");
    if (Scope == QLatin1String("RELIEF"))
        return pair("Relief", "ReliefTol");
    return QString();
}

namespace refxml {

QString UpdateFileName(const QString &hotFolderSetting, const QString &homeDir, const QString &code)
{
    // The code comes from a scanned label or a foreign file: it names a file
    // here only when it cannot lead out of the hot folder.
    if (!plat::IsPlainName(code))
        return QString();
    const QString folder = ptxml::HotFolder(hotFolderSetting, homeDir);
    if (folder.isEmpty())
        return QString();
    return plat::FindFileCaseless(plat::JoinPath(folder, QStringLiteral("REF_") + code + QStringLiteral(".xml")));
}

TRealRange RealFieldRange(const QString &field)
{
    // Dot areas, their nominal patches and tolerances are percentages; every
    // other target and tolerance (densities, rulings, lengths, the structure
    // index) is a size, which is never below 0.
    static const QStringList percents = {"LD50", "LD50Tol", "LDMin", "LDMinTol"};
    const bool dotArea = field.size() >= 3 && field.startsWith(QLatin1String("PD")) && field[2].isDigit();
    if (dotArea || percents.contains(field))
        return {0.0, 100.0};
    return {0.0, std::numeric_limits<double>::infinity()};
}

TIntRange IntFieldRange(const QString &field)
{
    // Laser plate types are the editor's four items; plate and dot-shape type
    // indexes cover the built-in items, the customised lists and the job
    // references' reflection flag (128).
    if (field == QLatin1String("LPType"))
        return {0, 3};
    return {0, 255};
}

bool IsRulingField(const QString &field)
{
    static const QStringList rulings = {"LScreen",  "LScreenTol",  "LMScreen",  "LMScreenTol",
                                        "PScreen",  "PScreenTol",  "PScreen2",  "PScreenTol2"};
    return rulings.contains(field);
}

bool HasRulings(const TUpdate &u)
{
    for (const TFieldValue &v : u.Values)
        if (IsRulingField(TMaterialTable::FieldDefs().at(v.Field).Name))
            return true;
    return false;
}

double UpdateValueFactor(const QString &field, int fileUnits, int recordUnits)
{
    static const QStringList lengths = {"R100", "R100Tol", "Relief", "ReliefTol"};
    if (fileUnits < 0)
        return 1.0;
    if (IsRulingField(field))
        return UnitFactor(TUnitQuantity::Ruling, fileUnits, recordUnits);
    if (lengths.contains(field))
        return UnitFactor(TUnitQuantity::Length, fileUnits, recordUnits);
    return 1.0;
}

void ConvertUpdate(TUpdate &u, int fileUnits, int recordUnits)
{
    if (u.Status != UpdateStatus::Ok)
        return;
    QVector<TFieldValue> converted = u.Values;
    for (TFieldValue &v : converted) {
        const TMatFieldDef &def = TMaterialTable::FieldDefs().at(v.Field);
        if (def.Type != TMatFieldType::Float)
            continue;
        const double value = v.Value.toDouble() * UpdateValueFactor(def.Name, fileUnits, recordUnits);
        const TRealRange range = RealFieldRange(def.Name);
        // A number in range in the file's units may leave it in the record's
        // (1e308 inch is no length in mm): the whole update is refused.
        if (!std::isfinite(value) || value < range.Min || value > range.Max) {
            u.Status = UpdateStatus::Refused;
            u.Error = QStringLiteral("%1 \"%2\" is out of range in the reference's units")
                          .arg(def.Name, v.Value.toString().left(40));
            u.Values.clear();
            u.PlateNames.clear();
            u.HasPlateName = false;
            return;
        }
        v.Value = value;
    }
    u.Values = converted;
}

namespace {

// What the update reads of the document: elements with their own text
// and their element children; comments, processing instructions and the
// text between elements are not kept.
struct TNode {
    QString Name;
    QString Text;           // the element's own character data
    QVector<int> Children;  // element children, in order
};

// A number as a file writes one: digits with one decimal separator (a
// point, or a comma as some systems write it), a sign and an exponent;
// nothing before or after it but blanks.
bool ReadNumber(const QString &text, double &v)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d{1,3})?$"));
    QString t = text.trimmed();
    if (!t.contains(QLatin1Char('.')) && t.count(QLatin1Char(',')) == 1)
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!number.match(t).hasMatch())
        return false;
    bool ok = false;
    v = t.toDouble(&ok);
    return ok && std::isfinite(v);
}

bool ReadWhole(const QString &text, long double &v)
{
    int pos = 0;
    v = plat::ValReal(text.trimmed(), &pos);
    return pos == 0 && !text.trimmed().isEmpty() && std::isfinite(static_cast<double>(v));
}

} // namespace

TUpdate ReadUpdate(const QByteArray &bytes)
{
    TUpdate u;
    QXmlStreamReader x(ptxml::DecodeXmlBytes(bytes));
    QVector<TNode> nodes;
    QVector<int> open;
    int root = -1;
    while (!x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::StartElement: {
            const int index = static_cast<int>(nodes.size());
            nodes.append(TNode{x.name().toString(), QString(), {}});
            if (open.isEmpty())
                root = index;
            else
                nodes[open.last()].Children.append(index);
            open.append(index);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.isEmpty())
                open.removeLast();
            break;
        case QXmlStreamReader::Characters:
            if (!open.isEmpty())
                nodes[open.last()].Text += x.text();
            break;
        default:
            break;
        }
    }
    if (x.hasError()) {
        u.Status = UpdateStatus::Malformed;
        QString why = x.errorString().trimmed();
        while (why.endsWith(QLatin1Char('.')))
            why.chop(1);
        u.Error = QStringLiteral("line %1, column %2: %3").arg(x.lineNumber()).arg(x.columnNumber()).arg(why);
        return u;
    }
    if (root < 0 || nodes[root].Name != QLatin1String("REFERENCE")) {
        u.Status = UpdateStatus::NoReference;
        return u;
    }

    const TNode &ref = nodes[root];
    const auto refuse = [&](const QString &why) {
        u.Status = UpdateStatus::Refused;
        u.Error = why;
        u.Values.clear();
        u.PlateNames.clear();
        u.HasPlateName = false;
        return u;
    };
    for (int c : ref.Children) {
        const TNode &child = nodes[c];
        if (child.Children.isEmpty()) { // text only
            const QString text = child.Text.trimmed();
            if (child.Name == QLatin1String("PLATENAME")) {
                u.HasPlateName = true;
                u.PlateNames << child.Text;
            } else if (child.Name == QLatin1String("MODE")) {
                if (text.compare(QLatin1String("REFLECTION"), Qt::CaseInsensitive) == 0)
                    u.Transparent = 1;
                else if (text.compare(QLatin1String("TRANSMISSION"), Qt::CaseInsensitive) == 0)
                    u.Transparent = 0;
            } else if (child.Name == QLatin1String("UNITS")) {
                if (text.compare(QLatin1String("LPI"), Qt::CaseInsensitive) == 0)
                    u.Units = 1;
                else if (text.compare(QLatin1String("LPcm"), Qt::CaseInsensitive) == 0)
                    u.Units = 0;
                else if (text.compare(QLatin1String("MIXED"), Qt::CaseInsensitive) == 0)
                    u.Units = 2;
            }
            continue;
        }
        // Every block is read, in document order: a second block of a name
        // is checked as the first, and what it sets is set last.
        const int scopeIndex = c;
        // Its text-only children are items; a child with elements of its own
        // is a block in it (the export writes the plate's blocks inside
        // PLATE), read the same way one level down.
        QVector<std::pair<int, int>> items; // (scope, item)
        for (int i : nodes[scopeIndex].Children) {
            if (nodes[i].Children.isEmpty()) {
                items.append({scopeIndex, i});
                continue;
            }
            for (int k : nodes[i].Children)
                if (nodes[k].Children.isEmpty())
                    items.append({i, k});
        }
        for (const auto &[scopeAt, itemAt] : items) {
            const TNode &scope = nodes[scopeAt];
            const TNode &item = nodes[itemAt];
            bool isString = false;
            const QString field = GetDBFieldName(scope.Name, item.Name, isString);
            if (field.isEmpty()) {
                const bool dotArea = scope.Name.startsWith(QLatin1String("DOTAREA")) && scope.Name.size() >= 8 &&
                                     scope.Name[7] >= QLatin1Char('6') && scope.Name[7] <= QLatin1Char('9');
                const bool dotItem = item.Name == QLatin1String("PATCH") || item.Name == QLatin1String("TARGET") ||
                                     item.Name == QLatin1String("TOLERANCE");
                if (dotArea && dotItem)
                    return refuse(QStringLiteral("%1 %2 names no field of the reference (dot areas 0 to 5 only)")
                                      .arg(scope.Name, item.Name));
                continue;
            }
            const int index = TMaterialTable::FieldIndex(field);
            if (index < 0)
                return refuse(QStringLiteral("%1 %2 names no field of the reference").arg(scope.Name, item.Name));
            TFieldValue v;
            v.Field = index;
            const TMatFieldType type = TMaterialTable::FieldDefs().at(index).Type;
            if (isString) {
                v.Value = item.Text;
            } else if (type == TMatFieldType::Integer) {
                long double n = 0;
                const TIntRange range = IntFieldRange(field);
                if (!ReadWhole(item.Text, n) || n != std::floor(n) || n < range.Min || n > range.Max)
                    return refuse(QStringLiteral("%1 %2 \"%3\" is not a whole number from %4 to %5")
                                      .arg(scope.Name, item.Name, item.Text.trimmed().left(40))
                                      .arg(range.Min)
                                      .arg(range.Max));
                v.Value = static_cast<int>(n);
            } else {
                double f = 0;
                const TRealRange range = RealFieldRange(field);
                if (!ReadNumber(item.Text, f) || f < range.Min || f > range.Max)
                    return refuse(QStringLiteral("%1 %2 (%3) \"%4\" is not a number %5")
                                      .arg(scope.Name, item.Name, field, item.Text.trimmed().left(40),
                                           std::isinf(range.Max)
                                               ? QStringLiteral("of %1 or more").arg(range.Min)
                                               : QStringLiteral("from %1 to %2").arg(range.Min).arg(range.Max)));
                v.Value = f;
            }
            u.Values.append(v);
        }
    }
    if (!u.PlateNames.isEmpty())
        u.PlateName = u.PlateNames.last();
    u.Status = UpdateStatus::Ok;
    return u;
}

} // namespace refxml

// ---- the editor's commands ------------------------------------------------------------

namespace {

// Line k of a language section; empty when the section is missing.
QString LangLine(const char *section, int k)
{
    const int m = LangSection(QLatin1String(section));
    return m < 0 ? QString() : LangText(m + k);
}

// An update file is read whole; one this large is no reference.
constexpr qint64 MaxUpdateBytes = 1 << 20;

// A reason as a part of a sentence: without its closing full stops.
QString WithoutStop(QString why)
{
    why = why.trimmed();
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return why;
}

void ShowDeleteFailure(const QFile &file)
{
    ShowMessage(LangLine("FRMREPORTS", 43) + QStringLiteral("\r\n\r\n") + file.fileName() + QStringLiteral(": ") +
                file.errorString());
}

// The folder the export dialog starts in: the output hot folder itself,
// created when missing; else the program folder.
QString ExportStartFolder(const QString &setting, const QString &home)
{
    const QString folder = ptxml::HotFolder(setting, home);
    if (folder.isEmpty())
        return home;
    return ForceDirectories(folder) ? folder : home;
}

} // namespace

QString TFrmMatRef::GetDBFieldName(const QString &Scope, const QString &Item, bool &isString)
{
    return ::GetDBFieldName(Scope, Item, isString);
}

void TFrmMatRef::WriteRefToXMLMemo(TMemo *aMemo, bool Laser, int Num_, int JRNum, int JR3DNum)
{
    ::WriteRefToXMLMemo(aMemo, MatTable->Current(), Laser, Num_, JRNum, JR3DNum);
}

void TFrmMatRef::ExportXMLbtnClick()
{
    if (!MatTable->Active() || !FrmSettings || !FrmSettings->XMLMemo)
        return;
    const QString home = ProgramFolder();
    SaveXMLDialog->InitialDir =
        ExportStartFolder(FrmSettings->XMLHotFolderOutput ? FrmSettings->XMLHotFolderOutput->text() : QString(), home);
    const QString code = MatTable->FieldByName(QStringLiteral("QRCodeID")).AsString();
    SaveXMLDialog->FileName = plat::IsPlainName(code) ? code + QStringLiteral(".XML") : QString();
    if (!SaveXMLDialog->Execute())
        return;
    const QString path = SaveXMLDialog->FileName;
    TMemo *memo = FrmSettings->XMLMemo;
    memo->Lines.Clear();
    memo->Lines.Add(ReferenceXmlDeclaration());
    WriteRefToXMLMemo(memo, true, 1, FrmSettings->JRNumber ? FrmSettings->JRNumber->maximum() : 5,
                      FrmSettings->JR3DNum ? FrmSettings->JR3DNum->maximum() : 1);
    QString error;
    if (!plat::WriteTextLines(path, memo->Lines.Strings(), plat::TextEncoding::Utf8, &error))
        Application.ShowException(QStringLiteral("Can not write %1! %2").arg(path, error).trimmed());
}

void TFrmMatRef::CheckForUpdatebtnClick()
{
    if (!MatTable->Active() || MatTable->IsEmpty())
        return;
    // Asked for: a refusal is said every time.
    CheckForUpdate(MatTable->FieldByName(QStringLiteral("QRCodeID")).AsString(), false);
}

void TFrmMatRef::CheckForUpdate(const QString &QRID, bool quietRepeat)
{
    if (!FrmSettings || !FrmSettings->XMLHotFolderInput || !MatTable->Active())
        return;
    const QString setting = FrmSettings->XMLHotFolderInput->text();
    if (setting.trimmed().isEmpty())
        return;
    const QString home = ProgramFolder();
    const QString path = refxml::UpdateFileName(setting, home, QRID);
    if (path.isEmpty() || !FileExists(path))
        return;
    const QString fileName = ExtractFileName(path);
    QByteArray bytes;
    // A refusal leaves the record and the file as they were and is said once
    // for the file as it is: the update runs each time the reference is
    // chosen or scanned, and the operator keeps working with the reference
    // while the file waits to be mended.
    const auto refuse = [&](const QString &why) {
        const QString message =
            QStringLiteral("%1: %2. The reference is not updated and the file is kept").arg(fileName, why);
        const QString key = path + QLatin1Char('\n') + message + QLatin1Char('\n') +
                            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
        const bool said = refusalsSaid_.contains(key);
        refusalsSaid_.insert(key);
        if (!said || !quietRepeat)
            Application.ShowException(message);
    };

    // The whole file is read and checked before the table is touched.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    if (file.size() > MaxUpdateBytes)
        return refuse(QStringLiteral("the file is larger than %1 bytes").arg(MaxUpdateBytes));
    bytes = file.readAll();
    file.close();
    if (FrmSettings->XMLMemo)
        FrmSettings->XMLMemo->Lines.SetText(ptxml::DecodeXmlBytes(bytes));
    refxml::TUpdate u = refxml::ReadUpdate(bytes);
    switch (u.Status) {
    case refxml::UpdateStatus::Ok:
        break;
    case refxml::UpdateStatus::Malformed:
        return refuse(QStringLiteral("not well-formed XML (%1)").arg(u.Error));
    case refxml::UpdateStatus::NoReference:
        // REF_ also starts the files of reflection plate types: such a file is no update.
        return refuse(QStringLiteral("the file holds no REFERENCE block"));
    case refxml::UpdateStatus::Refused:
        return refuse(u.Error);
    }
    // A database that can only be read takes no update.
    if (!MatTable->ReadOnlyReason().isEmpty())
        return refuse(WithoutStop(MatTable->ReadOnlyReason()));
    TMaterialTable &t = *MatTable;
    const QStringList codes = t.Values(QStringLiteral("QRCodeID"));
    const QStringList names = t.Values(QStringLiteral("Name"));
    // The record the code names: the one shown when it holds the code (a
    // database of an older version may give one code to two records), else
    // the first that holds it; -1: a new one.
    const int own = t.State() == TDataSetState::dsBrowse && !t.IsEmpty() &&
                            t.FieldByName(QStringLiteral("QRCodeID")).AsString() == QRID
                        ? t.RecNo()
                        : static_cast<int>(codes.indexOf(QRID));
    // The values are converted into the units of the record they go into:
    // its own, or for a new one the file's.
    const int recordUnits = own >= 0 ? t.Values(QStringLiteral("Units")).value(own).toInt() : std::max(u.Units, 0);
    int fileUnits = u.Units;
    // Older exports label a MIXED reference (rulings in L/inch, lengths in
    // mm) LPcm; a file in L/cm says the same: the operator tells the two apart.
    if (own >= 0 && fileUnits == 0 && recordUnits == 2 && refxml::HasRulings(u)) {
        const QString question =
            QStringLiteral("%1 gives its units as LPcm; the reference \"%2\" counts screen rulings in L/inch and "
                           "lengths in mm. Older exports of such a reference are labelled LPcm with their rulings in "
                           "L/inch.\n\nYes: the file's rulings are in L/cm and are converted.\nNo: they are in "
                           "L/inch, as an older export writes them.\nCancel: the reference is not updated and the "
                           "file is kept.")
                .arg(fileName, names.value(own));
        switch (MessageBox(question, Application.GetTitle(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES: break;
        case IDNO: fileUnits = 2; break;
        default: return refuse(QStringLiteral("the unit of its screen rulings was not confirmed"));
        }
    }
    refxml::ConvertUpdate(u, fileUnits, recordUnits);
    if (u.Status != refxml::UpdateStatus::Ok)
        return refuse(u.Error);
    // A new name must be a name, and no other reference's.
    for (const QString &name : u.PlateNames) {
        if (name.trimmed().isEmpty())
            return refuse(QStringLiteral("PLATENAME is empty"));
        for (int i = 0; i < names.size(); ++i)
            if (i != own && names[i].compare(name, Qt::CaseInsensitive) == 0)
                return refuse(QStringLiteral("PLATENAME \"%1\" is the name of another reference (%2)")
                                  .arg(name, codes.value(i)));
    }

    bool isNew = false;
    int count = 0;
    QVector<QPair<QString, QString>> renames;
    // The lists of reference names follow a rename before the record is
    // posted: the post reloads the report window's lists, which keep each
    // page's material by its name (renames back: the post was refused).
    const auto renameInLists = [&](bool back) {
        for (const auto &r : renames) {
            const QString &from = back ? r.second : r.first, &to = back ? r.first : r.second;
            if (FrmReports)
                FrmReports->UpdateReferencebx(from, to);
            if (FrmJobStatView)
                FrmJobStatView->UpdateReferencebx(from, to);
            if (JobStatFrm)
                JobStatFrm->UpdateReferencebx(from, to);
        }
    };
    bool saved = false, listsRenamed = false;
    try {
        if (own >= 0) {
            t.MoveTo(own);
            t.Edit();
        } else {
            t.Append();
            t.FieldByName(QStringLiteral("QRCodeID")).SetAsString(QRID);
            isNew = true;
        }
        // A new reference is in the file's units and mode; an existing one
        // keeps its units and takes the values converted into them.
        if (isNew && u.Units >= 0)
            t.FieldByName(QStringLiteral("Units")).SetAsInteger(u.Units);
        if (u.Transparent >= 0)
            t.FieldByName(QStringLiteral("Transparent")).SetAsInteger(u.Transparent);
        // The values are in the record's units already (ConvertUpdate).
        for (const refxml::TFieldValue &v : u.Values) {
            const TMatField f = t.Field(v.Field);
            switch (f.DataType()) {
            case TMatFieldType::Integer:
                f.SetAsInteger(v.Value.toInt());
                break;
            case TMatFieldType::Float:
                f.SetAsFloat(v.Value.toDouble());
                break;
            default:
                f.SetAsString(v.Value.toString());
                break;
            }
            ++count;
        }
        for (const QString &name : u.PlateNames) {
            const QString old = t.FieldByName(QStringLiteral("Name")).AsString();
            if (name == old)
                continue;
            // A new reference is named, not renamed: no list holds it yet.
            if (!isNew)
                renames.append({old, name});
            t.FieldByName(QStringLiteral("Name")).SetAsString(name);
            ++count;
        }
        if ((isNew && count >= 14) || (!isNew && count >= 1)) {
            t.FieldByName(QStringLiteral("LastModification")).SetAsDateTime(plat::Now());
            renameInLists(false);
            listsRenamed = true;
            t.Post();
            saved = true;
        } else {
            t.Cancel();
        }
    } catch (const std::exception &e) {
        // Nothing half-applied stays in the buffer; the file stays for another try.
        if (t.State() == TDataSetState::dsEdit || t.State() == TDataSetState::dsInsert)
            t.Cancel();
        if (listsRenamed)
            renameInLists(true);
        const auto *x = dynamic_cast<const Exception *>(&e);
        return refuse(WithoutStop(x ? x->Message() : QString::fromLocal8Bit(e.what())));
    } catch (...) {
        if (t.State() == TDataSetState::dsEdit || t.State() == TDataSetState::dsInsert)
            t.Cancel();
        if (listsRenamed)
            renameInLists(true);
        throw;
    }
    if (saved) {
        for (const auto &r : renames)
            emit ReferenceRenamed(r.first, r.second);
        // One record saved, whatever number of its fields the file set.
        ShowMessage(QStringLiteral("1 ") + LangLine("FRMREPORTS", 42) + QStringLiteral(" <") +
                    t.FieldByName(QStringLiteral("Name")).AsString() + QLatin1Char('>'));
    }
    if (!file.remove())
        ShowDeleteFailure(file);

    // The customised plate types the reference names, from the same folder.
    if (t.FieldByName(QStringLiteral("QRCodeID")).AsString() != QRID && !t.Locate(QStringLiteral("QRCodeID"), QRID))
        return;
    const QString folder = ptxml::HotFolder(setting, home);
    bool flag = false;
    const auto importType = [&](int mode, const QString &name) {
        if (!plat::IsPlainName(name))
            return;
        // The file read is the file deleted.
        const QString typePath =
            plat::FindFileCaseless(plat::JoinPath(folder, ptxml::Prefix(mode) + name + QStringLiteral(".xml")));
        if (!FileExists(typePath))
            return;
        TPlatetype type;
        if (!FrmSettings->ReadPlateTypeFile(mode, ptxml::GainOffset(mode), typePath, type))
            return;
        const auto [list, listCount] = TFrmSettings::CustomList(mode);
        if (!list || FrmSettings->UpdatePlateTypeListXML(*list, *listCount, type) < 0)
            return;
        FrmSettings->SetCPTypes();
        flag = true;
        QFile typeFile(typePath);
        if (!typeFile.remove())
            ShowDeleteFailure(typeFile);
    };
    const int ptIndex = t.FieldByName(QStringLiteral("PTIndex")).AsInteger();
    if (t.FieldByName(QStringLiteral("Transparent")).AsInteger() != 0) {
        if (ptIndex > 11)
            importType(1, t.FieldByName(QStringLiteral("PTName")).AsString());
    } else if (ptIndex > 2) {
        importType(0, t.FieldByName(QStringLiteral("PTName")).AsString());
    }
    if (t.FieldByName(QStringLiteral("D3Type")).AsInteger() > 6)
        importType(2, t.FieldByName(QStringLiteral("D3Name")).AsString());
    if (flag && FrmMain)
        FrmMain->SaveCustomizedPT();
}
