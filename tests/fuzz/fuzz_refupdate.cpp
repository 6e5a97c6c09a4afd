// REFERENCE update files (REF_<code>.xml): whatever the bytes, reading ends
// with a status and never an error escaping; a file that is read gives only
// fields of the table with values their types and ranges take, and the block
// written from those values reads back with the same texts. The bytes as the
// text of one number field of a good file: a refused field refuses the
// whole file (no value of it is applied) and names the field; a taken one is
// a number in the field's range, the file's other values unchanged.
#include "FuzzSupport.h"

#include "MatRefExchange.h"

#include <cmath>

namespace {
QString Lines(QString s)
{
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}
} // namespace

namespace {
void OneField(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    const QString file = QStringLiteral("<REFERENCE><LASER><STAIN>1.5</STAIN></LASER><PLATE><TYPE>2</TYPE>"
                                        "<DOTAREA1><PATCH>%1</PATCH></DOTAREA1><THICKNESS><TARGET>1.14</TARGET>"
                                        "</THICKNESS></PLATE></REFERENCE>")
                             .arg(text);
    const refxml::TUpdate u = refxml::ReadUpdate(file.toUtf8());
    if (u.Status == refxml::UpdateStatus::Malformed)
        return; // characters XML does not take
    if (u.Status == refxml::UpdateStatus::Refused) {
        if (!u.Values.isEmpty() || !u.Error.contains(QLatin1String("PD1Patch")))
            fuzz::Fail("a refused field left values or was not named", u.Error);
        return;
    }
    if (u.Status != refxml::UpdateStatus::Ok || u.Values.size() != 4)
        fuzz::Fail("a good file lost a field", QString::number(u.Values.size()));
    const double patch = u.Values[2].Value.toDouble();
    const refxml::TRealRange range = refxml::RealFieldRange(QStringLiteral("PD1Patch"));
    if (!std::isfinite(patch) || patch < range.Min || patch > range.Max)
        fuzz::Fail("a number out of its range was taken", text);
    if (u.Values[0].Value.toDouble() != 1.5 || u.Values[1].Value.toInt() != 2 || u.Values[3].Value.toDouble() != 1.14)
        fuzz::Fail("a good value changed beside the fuzzed one", text);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureApp();
    OneField(fuzz::Bytes(data, size));
    const refxml::TUpdate u = refxml::ReadUpdate(fuzz::Bytes(data, size));
    if (u.Status != refxml::UpdateStatus::Ok) {
        if (!u.Values.isEmpty() || !u.PlateNames.isEmpty())
            fuzz::Fail("a refused file still carries values");
        return 0;
    }
    if (u.HasPlateName != !u.PlateNames.isEmpty())
        fuzz::Fail("PLATENAME flag and names disagree");
    const QVector<TMatFieldDef> &defs = TMaterialTable::FieldDefs();
    TMatRecord r;
    for (const refxml::TFieldValue &v : u.Values) {
        if (v.Field < 0 || v.Field >= defs.size())
            fuzz::Fail("a value for no field", QString::number(v.Field));
        const TMatFieldDef &d = defs[v.Field];
        switch (d.Type) {
        case TMatFieldType::Integer: {
            const refxml::TIntRange range = refxml::IntFieldRange(d.Name);
            if (v.Value.typeId() != QMetaType::Int || v.Value.toInt() < range.Min || v.Value.toInt() > range.Max)
                fuzz::Fail("a whole-number field out of its range", d.Name + QLatin1Char('=') + v.Value.toString());
            break;
        }
        case TMatFieldType::Float: {
            const refxml::TRealRange range = refxml::RealFieldRange(d.Name);
            if (v.Value.typeId() != QMetaType::Double || !std::isfinite(v.Value.toDouble()) ||
                v.Value.toDouble() < range.Min || v.Value.toDouble() > range.Max)
                fuzz::Fail("a number field without a finite number in its range", d.Name);
            break;
        }
        case TMatFieldType::String:
            if (v.Value.typeId() != QMetaType::QString)
                fuzz::Fail("a text field without a text", d.Name);
            break;
        default:
            fuzz::Fail("a field an update cannot set", d.Name);
        }
        r.SetValue(v.Field, v.Value);
    }

    // The export's block of those values reads back, its texts unchanged.
    const QStringList block = ReferenceXmlBlock(r, true, 1, 5, 1);
    const refxml::TUpdate back = refxml::ReadUpdate((ReferenceXmlDeclaration() + QLatin1Char('\n') +
                                                      block.join(QLatin1Char('\n'))).toUtf8());
    if (back.Status != refxml::UpdateStatus::Ok)
        fuzz::Fail("an exported block does not read back", back.Error);
    for (const refxml::TFieldValue &v : back.Values)
        if (defs[v.Field].Type == TMatFieldType::String &&
            Lines(v.Value.toString()) != Lines(r.AsString(defs[v.Field].Name)))
            fuzz::Fail("a text changed on its way through the block", defs[v.Field].Name);
    return 0;
}
