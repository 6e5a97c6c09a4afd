// TFrmReports: the material lists, the two material changes with their
// targets, and the tolerance checks of the laser and plate pages.
#include "Reports.h"

#include "Canvas.h"
#include "Dialogs.h"
#include "IniLayout.h"
#include "Language.h"
#include "SysUtils.h"
#include "MatRefFrm.h"
#include "main.h"
#include "mymath.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// ---- lists ----------------------------------------------------------------------------------

void TFrmReports::LoadLists()
{
    // Each check page keeps its material while the table still holds it; a
    // page whose material is gone loses its targets and verdicts with it.
    // (A page's choice: an entry before the closing one, whether or not the
    // table still holds it.)
    auto choice = [](const QComboBox *c) {
        const int i = c->currentIndex();
        return i >= 0 && i < c->count() - 1 ? c->currentText() : QString();
    };
    const QString laserBefore = choice(MaterialCombo), plateBefore = choice(MaterialCombo2);
    TReportMaterialSource &src = ReportMaterials();
    QStringList names;
    if (src.Active())
        names = src.Names();
    names << LangText(LangSection(QStringLiteral("FRMREPORTS")) + 21);
    for (QComboBox *c : {MaterialCombo, MaterialCombo2, SMaterialList}) {
        c->clear();
        c->addItems(names);
        c->setCurrentIndex(c->count() - 1);
    }
    const std::pair<QComboBox *, QString> pages[] = {{MaterialCombo, laserBefore}, {MaterialCombo2, plateBefore}};
    for (const auto &[c, before] : pages)
        if (!before.isEmpty())
            if (const int i = c->findText(before, Qt::MatchExactly | Qt::MatchCaseSensitive);
                i >= 0 && i < c->count() - 1)
                c->setCurrentIndex(i);
    if (!laserBefore.isEmpty() && !LaserMaterial())
        NoLaserMaterial();
    if (!plateBefore.isEmpty() && !PlateMaterial())
        NoPlateMaterial();
}

void TFrmReports::UpdateReferencebx(const QString &oldName, const QString &newName)
{
    // A renamed material is the same material: what was typed for it stays.
    // No material has no name to rename.
    if (oldName.isEmpty())
        return;
    for (QString *of : {&laserFieldsOf_, &plateFieldsOf_})
        if (*of == oldName)
            *of = newName;
    for (QComboBox *c : {MaterialCombo, MaterialCombo2, SMaterialList}) {
        const int i = c->findText(oldName, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i >= 0)
            c->setItemText(i, newName);
    }
}

namespace {

// The material a page's combo selects: a text before the closing entry that
// the open table holds.
std::optional<TReportMaterial> Selected(QComboBox *c)
{
    TReportMaterialSource &src = ReportMaterials();
    if (c->currentText().isEmpty() || c->currentIndex() < 0 || c->currentIndex() >= c->count() - 1 || !src.Active())
        return std::nullopt;
    return src.ByName(c->currentText());
}

} // namespace

std::optional<TReportMaterial> TFrmReports::LaserMaterial() const
{
    return Selected(MaterialCombo);
}

std::optional<TReportMaterial> TFrmReports::PlateMaterial() const
{
    return Selected(MaterialCombo2);
}

// ---- icons ----------------------------------------------------------------------------------

void TFrmReports::DrawIcon(TReportPicture *img, int icon, bool atOrigin)
{
    img->Picture.SetSize(20, 20);
    if (FrmMain && icon >= 0 && icon < FrmMain->TolIcons.size())
        img->Picture.Canvas().Draw(atOrigin ? 0 : -5, atOrigin ? 0 : -5, FrmMain->TolIcons[icon]);
    img->setProperty("icon", icon);
    img->Refresh();
}

// ---- material changes -----------------------------------------------------------------------

void TFrmReports::MaterialComboChange()
{
    const std::optional<TReportMaterial> m = LaserMaterial();
    if (!m) {
        NoLaserMaterial();
        return;
    }
    if (FrmMain) {
        TFrmMain &w = *FrmMain;
        MainToPage(w.TransmissionTab);
        if (m->LPType + 4 < w.PlateTypeTrans->count())
            w.PlateTypeTrans->setCurrentIndex(m->LPType + 4);
        w.PlateTypeTransChange(nullptr);
        w.PreviewbtnClick(nullptr);
    }
    ShowLaserTargets(*m);
    FillLaserFields(*m);
    ShowPDFInternbtn();
    std::fill(CheckTol, CheckTol + 5, uint8_t(0));
    CheckTolStain();
    CheckTolLaserPanel(0);
    CheckTolLaserPanel(1);
}

void TFrmReports::ApplyPlateChoice(bool reflection, int entry)
{
    TFrmMain &w = *FrmMain;
    MainToPage(reflection ? w.ReflectionTab : w.TransmissionTab);
    if (entry >= 0 && entry < w.PlateTypeTrans->count())
        w.PlateTypeTrans->setCurrentIndex(entry);
    w.PlateTypeTransChange(nullptr);
    w.PreviewbtnClick(nullptr);
}

void TFrmReports::MaterialCombo2Change()
{
    const std::optional<TReportMaterial> m = PlateMaterial();
    if (!m) {
        NoPlateMaterial();
        return;
    }
    if (FrmMain) {
        TFrmMain &w = *FrmMain;
        const bool reflection = m->Transparent != 0 || (m->PTIndex & 128) != 0;
        MainToPage(reflection ? w.ReflectionTab : w.TransmissionTab);
        QStringList entries;
        for (int i = 0; i < w.PlateTypeTrans->count(); ++i)
            entries << w.PlateTypeTrans->itemText(i);
        const TPlateChoice c = PlateChoice(m->Transparent != 0, m->PTIndex, m->PTName, entries);
        ApplyPlateChoice(c.Reflection, c.Entry);
        for (QLabel *l : {DLType, VDLType, TDLType})
            l->setText(w.PlateTypeTrans->currentText());
    }
    ShowPlateTargets(*m);
    FillPlateNominals(*m);
    if (FrmMain) {
        // The material's own 3-D reference on the Dot Shape page (none:
        // cleared), and its cross-section and index here.
        MinDotRef->Picture = TFrmMatRef::SetD3Img(m->D3);
        MinDotRef->Refresh();
        DotStructureIndexRef->setText(StructureIndexRefText(FrmMain->DI1Label->text(), m->D3Tol));
    }
    DSRef->setText(m->D3.Ref);
    ShowPDFInternbtn();
    std::fill(CheckTol + 5, CheckTol + 9, uint8_t(0));
    for (int p = 0; p <= 2; ++p)
        CheckTolPlatePanel(p);
    RecolourRelief();
}

void TFrmReports::FillLaserFields(const TReportMaterial &m)
{
    if (m.Name == laserFieldsOf_ && m.Record == laserFieldsRecord_)
        return;
    WattEdit->setText(m.WATT);
    RPMEdit->setText(m.RPM);
    laserFieldsOf_ = m.Name;
    laserFieldsRecord_ = m.Record;
}

void TFrmReports::FillPlateNominals(const TReportMaterial &m)
{
    if (m.Name == plateFieldsOf_ && m.Record == plateFieldsRecord_)
        return;
    const TPlateTargets t = PlateTargets(m, FrmMain ? FrmMain->Units : 1);
    DANRef->setText(t.DAN);
    DAVRef->setText(t.DAV);
    DATRef->setText(t.DAT);
    plateFieldsOf_ = m.Name;
    plateFieldsRecord_ = m.Record;
    plateNominalsOfMaterial_ = true;
}

void TFrmReports::NoLaserMaterial()
{
    laserFieldsOf_.clear();
    laserFieldsRecord_.clear();
    ShowPDFInternbtn();
    for (QLabel *l : {LDotRef, LMinDotRef, LStainRef, LLcmRef, LMinScreenRef})
        l->setText(QStringLiteral("--"));
    // Without a material the checks clear their icons and bytes.
    CheckTolStain();
    CheckTolLaserPanel(0);
}

void TFrmReports::NoPlateMaterial()
{
    plateFieldsOf_.clear();
    plateFieldsRecord_.clear();
    ShowPDFInternbtn();
    for (QLabel *l : {DARef, VDARef, TDARef, LCMRef, VLCMRef, RL100, RLRelief, RL50, RLTO, DotStructureIndexRef, DSRef})
        l->setText(QStringLiteral("--"));
    // The nominal patches a material set go with it; ones the operator typed
    // without a material stay.
    if (plateNominalsOfMaterial_) {
        DANRef->setText(QStringLiteral("50%"));
        DAVRef->setText(QStringLiteral("50%"));
        DATRef->setText(QStringLiteral("10%"));
        plateNominalsOfMaterial_ = false;
    }
    MinDotRef->Picture = TBitmap();
    MinDotRef->Refresh();
    CheckTolPlatePanel(0);
    RecolourRelief();
}

void TFrmReports::ShowPDFInternbtn()
{
    // One button for both check pages: it serves the page shown.
    const QWidget *page = Reportspages->currentWidget();
    PDFInternbtn->setEnabled(page == LaserCheck ? LaserMaterial().has_value()
                                                : page == PlateCheck && PlateMaterial().has_value());
}

std::array<std::pair<QLineEdit *, TReliefReading>, 4> TFrmReports::ReliefEdits() const
{
    return {{{P100_Edit, TReliefReading::Solid},
             {P50_Edit, TReliefReading::Dot50},
             {TO_Edit, TReliefReading::TO},
             {ReliefdepthEdit, TReliefReading::Depth}}};
}

void TFrmReports::RecolourRelief()
{
    const std::optional<TReportMaterial> m = PlateMaterial();
    for (const auto &[edit, kind] : ReliefEdits())
        ColourRelief(edit, kind, m);
}

void TFrmReports::ColourRelief(QLineEdit *edit, TReliefReading kind, const std::optional<TReportMaterial> &m)
{
    // The shown value against the material's relief target, in the unit shown.
    const int units = FrmMain ? FrmMain->Units : 0;
    const bool outside = m && HasValueText(edit->text()) &&
                         ReliefOutside(ParseValueText(edit->text()), ReliefTargetOf(kind, *m, units));
    edit->setStyleSheet(outside ? QStringLiteral("background: red") : QStringLiteral("background: white"));
}

void TFrmReports::ShowLaserTargets(const TReportMaterial &m)
{
    const TLaserTargets t = LaserTargets(m, FrmMain ? FrmMain->Units : 1);
    LDotRef->setText(t.Dot);
    LMinDotRef->setText(t.MinDot);
    LStainRef->setText(t.Stain);
    LLcmRef->setText(t.Lcm);
    LMinScreenRef->setText(t.MinScreen);
}

// The targets beside the results (the nominal patches are the material change's).
void TFrmReports::ShowPlateTargets(const TReportMaterial &m)
{
    const TPlateTargets t = PlateTargets(m, FrmMain ? FrmMain->Units : 1);
    DARef->setText(t.DA);
    VDARef->setText(t.VDA);
    TDARef->setText(t.TDA);
    LCMRef->setText(t.LCM);
    VLCMRef->setText(t.VLCM);
    RL100->setText(t.RL100);
    RLRelief->setText(t.RLRelief);
    RL50->setText(t.RL50);
    RLTO->setText(t.RLTO);
}

void TFrmReports::MaterialsChanged()
{
    // Names may have changed: the lists again, each page keeping its choice where it still exists.
    LoadLists();
    // Targets and verdicts from the table, without moving the main window;
    // a page whose record changed takes its power and speed or its nominal
    // patches again.
    if (const auto m = LaserMaterial()) {
        ShowLaserTargets(*m);
        FillLaserFields(*m);
    }
    if (const auto m = PlateMaterial()) {
        ShowPlateTargets(*m);
        FillPlateNominals(*m);
    }
    RecolourRelief();
    CheckTolStain();
    for (int p = 0; p <= 1; ++p)
        CheckTolLaserPanel(p);
    for (int p = 0; p <= 2; ++p)
        CheckTolPlatePanel(p);
}

// ---- checks ---------------------------------------------------------------------------------

namespace {

void Apply(uint8_t &byte, TReportPicture *img, const TVerdict &v)
{
    byte = v.Bit;
    TFrmReports::DrawIcon(img, v.Icon);
}

} // namespace

void TFrmReports::CheckTolLaser()
{
    CheckTolLaserPanel(ispix);
}

void TFrmReports::CheckTolPlate()
{
    CheckTolPlatePanel(ispix);
}

void TFrmReports::CheckTolLaserPanel(int panel)
{
    const std::optional<TReportMaterial> m = LaserMaterial();
    if (!m) {
        for (TReportPicture *v : {LDotOTImg, LScreenOTImg, LMinOTImg, LMinOTLLImg})
            DrawIcon(v, 0);
        std::fill(CheckTol + 1, CheckTol + 5, uint8_t(0));
        return;
    }
    // A ruling is judged in the unit it was measured in (its label's).
    const int units = FrmMain ? FrmMain->Units : 1;
    if (panel <= 0) {
        const double g = RulingFactor(m->Units, RulingUnitsOfText(ScreenRulingMinDot->text(), units));
        Apply(CheckTol[3], LMinOTImg, ToleranceVerdict(MinDotAreaResult->text(), m->LDMin, m->LDMinTol));
        Apply(CheckTol[4], LMinOTLLImg, ToleranceVerdict(MinDotLLcm->text(), m->LMScreen, m->LMScreenTol, g));
    } else {
        const double g = RulingFactor(m->Units, RulingUnitsOfText(ScreenRulingLabel->text(), units));
        Apply(CheckTol[1], LDotOTImg, ToleranceVerdict(DotAreaResult->text(), m->LD50, m->LD50Tol));
        Apply(CheckTol[2], LScreenOTImg, ToleranceVerdict(LcmResult->text(), m->LScreen, m->LScreenTol, g));
    }
}

void TFrmReports::CheckTolPlatePanel(int panel)
{
    const std::optional<TReportMaterial> m = PlateMaterial();
    if (!m) {
        for (TReportPicture *v : {DotOTImg, ScreenOTImg, DotVImg, DotTImg})
            DrawIcon(v, 0);
        std::fill(CheckTol + 5, CheckTol + 9, uint8_t(0));
        return;
    }
    const double g = RulingFactor(m->Units, RulingUnitsOfText(LcmShadowLabel->text(), FrmMain ? FrmMain->Units : 1));
    switch (panel) {
    case 0:
        Apply(CheckTol[5], DotOTImg, ToleranceVerdict(DLDotAreaRes->text(), m->PD0, m->PD0Tol));
        Apply(CheckTol[6], ScreenOTImg, ToleranceVerdict(DLLCMRes->text(), m->PScreen, m->PScreenTol, g));
        break;
    case 1:
        Apply(CheckTol[7], DotVImg, ToleranceVerdict(VDLAreaRes->text(), m->PD1, m->PD1Tol));
        break;
    case 2:
        Apply(CheckTol[8], DotTImg, ToleranceVerdict(TDLAreaRes->text(), m->PD2, m->PD2Tol));
        break;
    default:
        break;
    }
}

void TFrmReports::CheckTolStain()
{
    const QComboBox *c = MaterialCombo;
    const bool closing = c->currentIndex() < 0 || c->currentIndex() == c->count() - 1;
    const std::optional<TReportMaterial> m =
        c->currentText().isEmpty() || closing || StainRes->text() == QLatin1String("-.---") ? std::nullopt
                                                                                              : LaserMaterial();
    if (!m) {
        CheckTol[0] = 0;
        DrawIcon(LStainOTImg, 0, true);
        return;
    }
    const TVerdict v = StainVerdict(StainRes->text(), m->LStain, m->LStainTol);
    CheckTol[0] = v.Bit;
    DrawIcon(LStainOTImg, v.Icon, v.Icon == 0);
}

// ---- nominal patches ------------------------------------------------------------------------

void TFrmReports::NominalPatchClick(QLabel *label, const char *key, const QString &def)
{
    // A cancelled box changes nothing: the label keeps its (the material's) value.
    QString v = def;
    if (!InputQuery(QStringLiteral("Input Reference"), QStringLiteral("Value:"), v))
        return;
    label->setText(v);
    if (FrmMain)
        ini::WriteText(FrmMain->cf_inifile, ini::VOZAZUZEV::Section, QString::fromLatin1(key), v);
}
