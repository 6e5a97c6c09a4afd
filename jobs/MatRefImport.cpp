#include "MatRefImport.h"

#include "Application.h"
#include "Dialogs.h"
#include "JobRef.h"
#include "Language.h"
#include "MatRefFrm.h"
#include "DotShapeLogic.h"
#include "PageTable.h"
#include "Paths.h"
#include "Reports_Standards.h"
#include "Runtime.h"
#include "SysUtils.h"
#include "main.h"
#include "mymath.h"

#include <QBuffer>
#include <QComboBox>
#include <QLabel>

#include <memory>

double RulingFromTenths(int value, int units)
{
    // The file keeps rulings in tenths of L/cm; a record counts them in
    // L/inch under units choice 1 and 2 alike.
    if (!InchUnitsOf(TUnitQuantity::Ruling, units))
        return value / 10.0;
    return static_cast<double>(plat::RoundToIntegral(value * 2.54L)) / 10.0;
}

double LengthFromThousandths(int value, int units)
{
    if (units != 1)
        return value / 1000.0;
    return static_cast<double>(plat::RoundToIntegral(value / 25.4L)) / 1000.0;
}

namespace matimport {

QString NextFreeCode(int &counter, const QStringList &usedCodes)
{
    QString code;
    do {
        ++counter;
        code = QString::number(counter, 16).toUpper().rightJustified(3, QLatin1Char('0'));
    } while (usedCodes.contains(code));
    return code;
}

QVector<TFieldAssign> StandardFields(const TRepRef &r, int isv15new)
{
    QVector<TFieldAssign> v;
    const auto add = [&](const char *field, const QVariant &value) { v.append({QLatin1String(field), value}); };
    const int u = r.Units;
    add("Name", r.Material);
    add("Transparent", (r.PType & 0x80) ? 1 : 0);
    add("Units", u);
    const int laser = (r.PType >> 8) & 0xFF;
    add("LPType", laser > 3 ? 0 : laser);
    add("LStain", r.LStain * 0.001);
    add("LStainTol", r.LStainTol * 0.001);
    add("LD50", r.LDot * 0.01);
    add("LD50Tol", r.LDottol * 0.01);
    add("LDMin", r.LMin * 0.01);
    add("LDMinTol", r.LMinTol * 0.01);
    add("LScreen", RulingFromTenths(r.Lscreen, u));
    add("LMScreen", RulingFromTenths(r.Lscreen, u));
    add("LScreenTol", RulingFromTenths(r.LScreenTol, u));
    add("LMScreenTol", RulingFromTenths(r.LScreenTol, u));
    add("WATT", r.WattRef);
    add("RPM", r.RPMRef);
    if (isv15new != 0)
        add("PTName", r.PTName);
    add("PTIndex", r.PType & 0x7F);
    add("PD0", r.Dot * 0.01);
    add("PD0Tol", r.DotTol * 0.01);
    add("PD0Patch", 50.0);
    if (isv15new > 0) {
        add("PD1", r.Dot2 * 0.01);
        add("PD1Tol", r.DotTol2 * 0.01);
        add("PD2", r.Dot3 * 0.01);
        add("PD2Tol", r.DotTol3 * 0.01);
    }
    add("PScreen", RulingFromTenths(r.Screen, u));
    add("PScreen2", RulingFromTenths(r.Screen, u));
    add("PScreenTol", RulingFromTenths(r.ScreenTol, u));
    add("PScreenTol2", RulingFromTenths(r.ScreenTol, u));
    add("R100", LengthFromThousandths(r.R100, u));
    add("R100Tol", LengthFromThousandths(r.RTol, u));
    add("Relief", LengthFromThousandths(r.Rdepth, u));
    add("ReliefTol", LengthFromThousandths(r.RTol, u));
    add("R50", LengthFromThousandths(r.R50, u));
    add("RTO", LengthFromThousandths(r.RTO, u));
    return v;
}

QVector<TFieldAssign> JobRefFields(const TJobRef &j)
{
    QVector<TFieldAssign> v;
    const auto add = [&](const QString &field, const QVariant &value) { v.append({field, value}); };
    add(QStringLiteral("Name"), j.Material);
    add(QStringLiteral("Transparent"), (j.Ptype & 0x80) ? 1 : 0);
    add(QStringLiteral("Units"), j.Units);
    add(QStringLiteral("PTName"), j.PTName);
    add(QStringLiteral("PTIndex"), j.Ptype); // whole, the reflection flag included
    add(QStringLiteral("PScreen2"), j.Lcm);
    add(QStringLiteral("PScreenTol2"), j.Lcmtol);
    for (int k = 1; k <= 5; ++k) {
        const QString pd = QStringLiteral("PD") + QString::number(k);
        add(pd, j.DotArea[k - 1]);
        add(pd + QStringLiteral("Patch"), j.DotArea[k - 1]);
        add(pd + QStringLiteral("Tol"), j.DotTol[k - 1]);
    }
    add(QStringLiteral("R100"), j.Thickness);
    add(QStringLiteral("R100Tol"), j.THTol);
    add(QStringLiteral("Relief"), j.Relief);
    add(QStringLiteral("ReliefTol"), j.ReliefTol);
    return v;
}

} // namespace matimport

namespace {

QString LangLine(const char *section, int k)
{
    const int m = LangSection(QLatin1String(section));
    return m < 0 ? QString() : LangText(m + k);
}

// The picture as a BMP file's bytes, as the graphic field keeps it.
QByteArray BmpBytes(const TBitmap &pic)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pic.Image().convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
    return bytes;
}

// A stored 3-D reference: its picture and its values; false when there is
// none of that name (a name that is no plain name is refused with a message).
bool Read3DReference(const QString &home, const QString &name, TBitmap &picture, dotshape::TRefPixels &values)
{
    QString why;
    if (!dotshape::ValidRefName(name, &why)) {
        if (!name.isEmpty())
            ShowMessage(why);
        return false;
    }
    const QString path = plat::FindFileCaseless(dotshape::RefPath(home, name));
    if (!FileExists(path))
        return false;
    picture.LoadFromFile(path);
    if (!dotshape::ReadRefPixels(picture, values))
        throw EInvalidGraphic(QStringLiteral("\"%1\" is not a 3-D reference image (200 x 200 pixels).").arg(path));
    return true;
}

} // namespace

namespace matimport {

double DiameterFromTenths(int tenths, int units)
{
    if (tenths < 0)
        return 0;
    return units == 1 ? tenths / 254.0 : tenths / 10.0;
}

} // namespace matimport

void TFrmMatRef::ImportRefClick()
{
    if (!MatTable->Active())
        return;
    TMaterialTable &t = *MatTable;
    const QString home = ProgramFolder();
    auto standards = std::make_unique<TRepRefList>(); // large: kept off the stack
    LoadNStandards(*standards, plat::JoinPath(home, QStringLiteral("Reports/NREFERENCE.TXT")));
    int counter = 0;

    // The record a reference goes into: the one of its name (after the
    // operator agrees) or a new one; false to skip the reference.
    const auto choose = [&](const QString &material, QString &code) {
        if (t.Locate(QStringLiteral("Name"), material, true)) {
            if (MessageBox(LangLine("FRMREPORTS", 39) + QStringLiteral(": ") + material, windowTitle(),
                           MB_YESNO | MB_ICONQUESTION) != IDYES)
                return false;
            code = t.FieldByName(QStringLiteral("QRCodeID")).AsString();
            if (code.isEmpty())
                code = matimport::NextFreeCode(counter, t.Values(QStringLiteral("QRCodeID")));
            t.Edit();
        } else {
            code = matimport::NextFreeCode(counter, t.Values(QStringLiteral("QRCodeID")));
            t.Insert();
        }
        return true;
    };
    const auto assign = [&](const QVector<matimport::TFieldAssign> &values) {
        for (const matimport::TFieldAssign &a : values) {
            const TMatField f = t.FieldByName(a.Field);
            switch (f.DataType()) {
            case TMatFieldType::Integer:
                f.SetAsInteger(a.Value.toInt());
                break;
            case TMatFieldType::Float:
                f.SetAsFloat(a.Value.toDouble());
                break;
            default:
                f.SetAsString(a.Value.toString());
                break;
            }
        }
    };
    const auto setF = [&](const char *field, double v) { t.FieldByName(QLatin1String(field)).SetAsFloat(v); };
    const auto setI = [&](const char *field, int v) { t.FieldByName(QLatin1String(field)).SetAsInteger(v); };
    const auto setS = [&](const char *field, const QString &v) { t.FieldByName(QLatin1String(field)).SetAsString(v); };
    // A failed post drops the record's edit, so the next reference starts clean.
    const auto post = [&] {
        t.FieldByName(QStringLiteral("LastModification")).SetAsDateTime(plat::Now());
        try {
            t.Post();
        } catch (...) {
            t.Cancel();
            throw;
        }
    };

    const auto importAll = [&] {
        for (int i = 0; i < standards->count; ++i) {
            const TRepRef &r = standards->RefList[static_cast<size_t>(i)];
            QString code;
            if (!choose(r.Material, code))
                continue;
            setS("QRCodeID", code);
            assign(matimport::StandardFields(r, standards->isv15new));
            if (!r.MDotRef.isEmpty()) {
                setI("D3Type", 1);
                setS("D3Name", D3Box->itemText(1));
                // The 3-D reference is read here, not through the main window's
                // Dot Shape page: the import leaves that page, its results and the
                // analysis depths as the operator had them, and the diameters go
                // into the record in its own units whatever the window shows.
                TBitmap picture;
                dotshape::TRefPixels values;
                if (Read3DReference(home, r.MDotRef, picture, values)) {
                    setS("D3Ref", r.MDotRef);
                    t.FieldByName(QStringLiteral("D3Img")).SetAsBytes(BmpBytes(picture));
                    setF("D3Structure", values.HasIndex ? values.Index : 0);
                    const char *const diameters[3] = {"D3_10", "D3_30", "D3_60"};
                    for (int k = 0; k < 3; ++k)
                        setF(diameters[k], matimport::DiameterFromTenths(values.DiameterTenths[k], r.Units));
                    // A reference without depths leaves the record's as they were.
                    if (values.HasDepths) {
                        setI("D3L1", values.Depth[0]);
                        setI("D3L2", values.Depth[1]);
                        setI("D3L3", values.Depth[2]);
                    }
                }
            }
            post();
        }

        if (!JobRefFrm)
            return;
        auto jobs = std::make_unique<TJobRefList>();
        const QString jobFile = JobRefFrm->JobRefFileName();
        QString why;
        if (!jobref::Load(jobFile, *jobs, &why))
            throw EFOpenError(QStringLiteral("Cannot read \"%1\". %2").arg(jobFile, why));
        for (int i = 0; i < jobs->count; ++i) {
            const TJobRef &j = jobs->RefList[i];
            QString code;
            if (!choose(j.Material, code))
                continue;
            setS("QRCodeID", code);
            assign(matimport::JobRefFields(j));
            post();
        }
    };

    // The whole import is one change of the file: a failure part-way (or the
    // end of the program before it is through) leaves the records as they
    // were before it.
    t.StartTransaction();
    try {
        importAll();
        t.Commit();
    } catch (...) {
        t.Rollback();
        throw;
    }
}
