// The files the material import reads: the first byte chooses the reference
// standards (even) or the job references (odd), the rest is the file. Every
// record read maps to fields of the table, each value of the field's type,
// numbers finite, type indexes in their bit ranges.
#include "FuzzSupport.h"

#include "JobRef.h"
#include "MatRefImport.h"
#include "MaterialTable.h"
#include "Reports_Standards.h"

#include <cmath>

namespace {
void Check(const QVector<matimport::TFieldAssign> &values, bool standard)
{
    const QVector<TMatFieldDef> &defs = TMaterialTable::FieldDefs();
    for (const matimport::TFieldAssign &a : values) {
        const int i = TMaterialTable::FieldIndex(a.Field);
        if (i < 0 || defs[i].Name != a.Field)
            fuzz::Fail("a value for no field", a.Field);
        switch (defs[i].Type) {
        case TMatFieldType::Integer:
            if (a.Value.typeId() != QMetaType::Int)
                fuzz::Fail("a whole-number field without an integer", a.Field);
            break;
        case TMatFieldType::Float:
            if (a.Value.typeId() != QMetaType::Double || !std::isfinite(a.Value.toDouble()))
                fuzz::Fail("a number field without a finite number", a.Field);
            break;
        default:
            if (a.Value.typeId() != QMetaType::QString)
                fuzz::Fail("a text field without a text", a.Field);
        }
        const int n = a.Value.toInt();
        if (a.Field == QLatin1String("Transparent") && n != 0 && n != 1)
            fuzz::Fail("Transparent is neither 0 nor 1");
        if (standard && a.Field == QLatin1String("LPType") && (n < 0 || n > 3))
            fuzz::Fail("a laser type outside 0..3", QString::number(n));
        if (standard && a.Field == QLatin1String("PTIndex") && (n < 0 || n > 127))
            fuzz::Fail("a plate type outside bits 0..6", QString::number(n));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureApp();
    if (size == 0)
        return 0;
    const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        static TRepRefList list; // large: kept off the stack
        LoadNStandards(list, fuzz::WriteScratch(QStringLiteral("Reports/NREFERENCE.TXT"), bytes));
        for (int i = 0; i < list.count; ++i)
            Check(matimport::StandardFields(list.RefList[size_t(i)], list.isv15new), true);
    } else {
        static TJobRefList list;
        QString why;
        if (!jobref::Load(fuzz::WriteScratch(QStringLiteral("JOBREF.REF"), bytes), list, &why))
            fuzz::Fail("a readable file was refused", why);
        for (int i = 0; i < list.count; ++i)
            Check(matimport::JobRefFields(list.RefList[i]), false);
    }
    return 0;
}
