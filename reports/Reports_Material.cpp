/*
 * Turns a material-table record into a TReportMaterial by reading each field by name, and serves
 * materials through one shared TReportMaterialSource. That source resolves its table on every
 * call: the one given to SetReportMaterialTable, else the material editor's. A missing or inactive
 * table gives no names and no material.
 */
#include "Reports_Material.h"

#include "MaterialTable.h"
#include "main_Peers.h"


TReportMaterial ReportMaterialOf(const TMatRecord &r)
{
    TReportMaterial m;
    m.Name = r.AsString(QStringLiteral("Name"));
    m.QRCodeID = r.AsString(QStringLiteral("QRCodeID"));
    m.PTName = r.AsString(QStringLiteral("PTName"));
    m.WATT = r.AsString(QStringLiteral("WATT"));
    m.RPM = r.AsString(QStringLiteral("RPM"));
    m.Units = r.AsInteger(QStringLiteral("Units"));
    m.Transparent = r.AsInteger(QStringLiteral("Transparent"));
    m.LPType = r.AsInteger(QStringLiteral("LPType"));
    m.PTIndex = r.AsInteger(QStringLiteral("PTIndex"));
    // Pairs each double member with the field it is read from. A new float quantity needs only one
    // entry here.
    const struct {
        double *v;
        const char *name;
    } floats[] = {{&m.LStain, "LStain"},       {&m.LStainTol, "LStainTol"},     {&m.LD50, "LD50"},
                  {&m.LD50Tol, "LD50Tol"},     {&m.LScreen, "LScreen"},         {&m.LScreenTol, "LScreenTol"},
                  {&m.LDMin, "LDMin"},         {&m.LDMinTol, "LDMinTol"},       {&m.LMScreen, "LMScreen"},
                  {&m.LMScreenTol, "LMScreenTol"}, {&m.PD0, "PD0"},             {&m.PD0Patch, "PD0Patch"},
                  {&m.PD0Tol, "PD0Tol"},       {&m.PD1, "PD1"},                 {&m.PD1Patch, "PD1Patch"},
                  {&m.PD1Tol, "PD1Tol"},       {&m.PD2, "PD2"},                 {&m.PD2Patch, "PD2Patch"},
                  {&m.PD2Tol, "PD2Tol"},       {&m.PScreen, "PScreen"},         {&m.PScreenTol, "PScreenTol"},
                  {&m.PScreen2, "PScreen2"},   {&m.PScreenTol2, "PScreenTol2"}, {&m.R100, "R100"},
                  {&m.R100Tol, "R100Tol"},     {&m.Relief, "Relief"},           {&m.ReliefTol, "ReliefTol"},
                  {&m.RTO, "RTO"},             {&m.R50, "R50"},                 {&m.D3Tol, "D3Tol"}};
    for (const auto &f : floats)
        *f.v = r.AsFloat(QString::fromLatin1(f.name));
    // D3 is not a plain float field, so it is read by D3ReferenceOf rather than by the loop.
    m.D3 = D3ReferenceOf(r);
    m.Record = r.Values();
    // The record keeps every field value except Name and LastModification, which are set to a null
    // QVariant. The bounds check skips a field the table lacks or a record too short to hold it.
    for (const char *name : {"Name", "LastModification"}) {
        const int i = TMaterialTable::FieldIndex(QLatin1String(name));
        if (i >= 0 && i < m.Record.size())
            m.Record[i] = QVariant();
    }
    return m;
}

namespace {

// Set by SetReportMaterialTable. While it is null, Table falls back to the material editor's
// table.
TMaterialTable *g_table = nullptr;

// The program's material table, read by look-ups that leave its cursor alone.
class TTableMaterials : public TReportMaterialSource {
public:
    bool Active() const override
    {
        const TMaterialTable *t = Table();
        return t && t->Active();
    }
    QStringList Names() const override
    {
        return Active() ? Table()->Values(QStringLiteral("Name")) : QStringList();
    }
    std::optional<TReportMaterial> ByName(const QString &name) const override
    {
        return Find(QStringLiteral("Name"), name);
    }
    std::optional<TReportMaterial> ByQRCode(const QString &code) const override
    {
        return Find(QStringLiteral("QRCodeID"), code);
    }

private:
    std::optional<TReportMaterial> Find(const QString &field, const QString &value) const
    {
        // An inactive table answers nothing before any look-up is tried. A value that matches no
        // record also gives nullopt.
        if (!Active())
            return std::nullopt;
        const std::optional<TMatRecord> r = Table()->Lookup(field, value);
        if (!r)
            return std::nullopt;
        return ReportMaterialOf(*r);
    }
    static TMaterialTable *Table()
    {
        if (g_table)
            return g_table;
        // The one table object of the program: the material editor's.
        return FrmMatRef ? FrmMatRef->MatTable : nullptr;
    }
};

} // namespace

TReportMaterialSource &ReportMaterials()
{
    // Every caller gets this one object. It holds no table of its own, so a SetReportMaterialTable
    // call takes effect on the next look-up.
    static TTableMaterials program;
    return program;
}

void SetReportMaterialTable(TMaterialTable *table)
{
    // Passing nullptr brings back the fallback to the material editor's table.
    g_table = table;
}
