// What the report window reads of a material reference: the targets,
// tolerances and plate-type fields of one record, looked up by name (or by
// QR code) without moving anybody's current record. The window reads the
// material table through this small source so its checks can be driven
// without the editor window.
#pragma once
#include "MaterialTable.h"

#include <QString>
#include <QStringList>

#include <optional>

struct TReportMaterial {
    QString Name, QRCodeID, PTName, WATT, RPM;
    int Units = 0;       // 0 L/cm (mm), 1 L/Inch (inch), 2 L/Inch with mm
    int Transparent = 0; // 1: a reflection plate
    int LPType = 0;      // laser plate type 0..3
    int PTIndex = 0;     // plate type index, bit 7 marks reflection
    double LStain = 0, LStainTol = 0, LD50 = 0, LD50Tol = 0, LScreen = 0, LScreenTol = 0, LDMin = 0, LDMinTol = 0,
           LMScreen = 0, LMScreenTol = 0;
    double PD0 = 0, PD0Patch = 0, PD0Tol = 0, PD1 = 0, PD1Patch = 0, PD1Tol = 0, PD2 = 0, PD2Patch = 0, PD2Tol = 0;
    double PScreen = 0, PScreenTol = 0, PScreen2 = 0, PScreenTol2 = 0;
    double R100 = 0, R100Tol = 0, Relief = 0, ReliefTol = 0, RTO = 0, R50 = 0;
    double D3Tol = 0;
    TD3Reference D3; // the 3-D reference of the minimum dot (D3Ref is its name)
    // Every value of the record but its name and time stamp: two reads that
    // differ here are a changed material, though its name is the same.
    QVector<QVariant> Record;
};

class TReportMaterialSource {
public:
    virtual ~TReportMaterialSource() = default;
    // The table is open.
    virtual bool Active() const = 0;
    // Every record's name, in table order.
    virtual QStringList Names() const = 0;
    // The record of that name (exact, case-sensitive); none when missing.
    virtual std::optional<TReportMaterial> ByName(const QString &name) const = 0;
    // The record whose QR code ID is code; none when missing.
    virtual std::optional<TReportMaterial> ByQRCode(const QString &code) const = 0;
};

// The source the report window reads: the material table of the program.
TReportMaterialSource &ReportMaterials();

// The record of a table as the report window reads it.
TReportMaterial ReportMaterialOf(const TMatRecord &r);
// The program's source reads the material editor's table; tests may point
// it at a table of their own (null: the editor's again).
void SetReportMaterialTable(TMaterialTable *table);
