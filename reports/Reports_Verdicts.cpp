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

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// ---- lists ----------------------------------------------------------------------------------

void TFrmReports::LoadLists()
{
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
}

void TFrmReports::UpdateReferencebx(const QString &oldName, const QString &newName)
{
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
    PDFInternbtn->setEnabled(false);
    TReportMaterialSource &src = ReportMaterials();
    if (MaterialCombo->currentText().isEmpty() || !src.Active())
        return;
    const std::optional<TReportMaterial> m = src.ByName(MaterialCombo->currentText());
    if (!m)
        return;
    if (FrmMain) {
        TFrmMain &w = *FrmMain;
        MainToPage(w.TransmissionTab);
        if (m->LPType + 4 < w.PlateTypeTrans->count())
            w.PlateTypeTrans->setCurrentIndex(m->LPType + 4);
        w.PlateTypeTransChange(nullptr);
        w.PreviewbtnClick(nullptr);
    }
    ShowLaserTargets(*m);
    WattEdit->setText(m->WATT);
    RPMEdit->setText(m->RPM);
    PDFInternbtn->setEnabled(true);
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
    TReportMaterialSource &src = ReportMaterials();
    if (MaterialCombo2->currentText().isEmpty() || !src.Active()) {
        DANRef->setText(QStringLiteral("50%"));
        DAVRef->setText(QStringLiteral("50%"));
        DATRef->setText(QStringLiteral("10%"));
        return;
    }
    const std::optional<TReportMaterial> m = src.ByName(MaterialCombo2->currentText());
    if (!m)
        return;
    const int units = FrmMain ? FrmMain->Units : 1;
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
    const TPlateTargets t = PlateTargets(*m, units);
    DANRef->setText(t.DAN);
    DAVRef->setText(t.DAV);
    DATRef->setText(t.DAT);
    if (FrmMain) {
        // The material's own 3-D reference on the Dot Shape page (none:
        // cleared), and its cross-section and index here.
        TFrmMatRef::SetD3Img(m->D3);
        MinDotRef->Picture = FrmMain->QuerSchnImgPicture;
        MinDotRef->Refresh();
        DotStructureIndexRef->setText(StructureIndexRefText(FrmMain->ResAlpha3D->text(), m->D3Tol));
    }
    DSRef->setText(m->D3.Ref);
    PDFInternbtn->setEnabled(true);
    std::fill(CheckTol + 5, CheckTol + 9, uint8_t(0));
    for (int p = 0; p <= 2; ++p)
        CheckTolPlatePanel(p);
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
    // Names may have changed: the lists again, keeping each page's choice where it still exists.
    const QString laser = MaterialCombo->currentText(), plate = MaterialCombo2->currentText();
    LoadLists();
    if (const int i = MaterialCombo->findText(laser, Qt::MatchExactly | Qt::MatchCaseSensitive); i >= 0)
        MaterialCombo->setCurrentIndex(i);
    if (const int i = MaterialCombo2->findText(plate, Qt::MatchExactly | Qt::MatchCaseSensitive); i >= 0)
        MaterialCombo2->setCurrentIndex(i);
    // Targets and verdicts from the table, without moving the main window.
    if (const auto m = LaserMaterial())
        ShowLaserTargets(*m);
    if (const auto m = PlateMaterial())
        ShowPlateTargets(*m);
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
    const double g = RulingFactor(m->Units, FrmMain ? FrmMain->Units : 1);
    if (panel <= 0) {
        Apply(CheckTol[3], LMinOTImg, ToleranceVerdict(MinDotAreaResult->text(), m->LDMin, m->LDMinTol));
        Apply(CheckTol[4], LMinOTLLImg, ToleranceVerdict(MinDotLLcm->text(), m->LMScreen, m->LMScreenTol, g));
    } else {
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
    const double g = RulingFactor(m->Units, FrmMain ? FrmMain->Units : 1);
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
    const QString v = InputBox(QStringLiteral("Input Reference"), QStringLiteral("Value:"), def);
    label->setText(v);
    if (FrmMain)
        ini::WriteText(FrmMain->cf_inifile, ini::VOZAZUZEV::Section, QString::fromLatin1(key), v);
}
