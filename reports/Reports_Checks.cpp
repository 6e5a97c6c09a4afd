// TFrmReports: the laser and plate checks read from the window at one moment,
// for the report page, the history line and the XML report (ReportChecks.h).
#include "Reports.h"

#include "Reports_Pages.h"
#include "Reports_Xml.h"
#include "TextFiles.h"
#include "main.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// Reads the widget's "text" property, so one helper serves labels and line edits alike; a widget
// without that property gives an empty string.
QString T(const QWidget *w)
{
    return w->property("text").toString();
}

// A panel's plate type, time, value and its reference, ruling and its reference.
TReportPanel Panel(const QWidget *type, const QWidget *time, const QWidget *value, const QWidget *valueRef = nullptr,
                   const QWidget *ruling = nullptr, const QWidget *rulingRef = nullptr)
{
    // References and ruling left null stay at their default values; the Focus panel, for instance,
    // passes only the type, time and value.
    TReportPanel q;
    q.PlateType = T(type);
    q.Time = T(time);
    q.Value = T(value);
    if (valueRef)
        q.ValueRef = T(valueRef);
    if (ruling)
        q.Ruling = T(ruling);
    if (rulingRef)
        q.RulingRef = T(rulingRef);
    return q;
}

// NoneChosen counts the closing entry as no choice: with 5 entries, index 4 is none chosen and
// index 3 is a choice. An empty combo (index -1) is none chosen too. Without the main form the
// units fall back to 1.
TReportMaterialChoice Choice(const QComboBox *c, std::optional<TReportMaterial> record)
{
    TReportMaterialChoice m;
    m.Text = c->currentText();
    m.XmlName = XmlMaterialName(c->currentText(), c->currentIndex(), c->count());
    m.NoneChosen = c->currentText().isEmpty() || c->currentIndex() < 0 || c->currentIndex() >= c->count() - 1;
    m.Record = std::move(record);
    m.Units = FrmMain ? FrmMain->Units : 1;
    return m;
}

} // namespace

// Everything is copied out of the window into one value, so the report page, the history line and
// the XML written from it all agree, even if a control changes afterwards.
TReportChecks TFrmReports::Checks() const
{
    TReportChecks out;

    TLaserCheckReport &l = out.Laser;
    l.Material = Choice(MaterialCombo, LaserMaterial());
    l.RulingUnit = ScreenRulingLabel->text();
    l.ImageSetter = DeviceEdit->text();
    l.Power = WattEdit->text();
    l.Speed = RPMEdit->text();
    l.Info = plat::SplitLines(MoreInfoMemo->toPlainText());
    l.Stain = Panel(StainPlateTypeLabel, Staintime, StainRes, LStainRef);
    // The tolerance slots are fixed: 0 to 4 belong to the laser panels and 5 to 8 to the plate
    // patches, so reordering CheckTol shifts every report.
    l.Stain.ValueTol = CheckTol[0];
    l.Stain.ValueLabel = StainLabel->text();
    l.Stain.Picture = StainImg->Picture.Image();
    l.Linearity = Panel(Patch50PlateTypeLabel, Lintime, DotAreaResult, LDotRef, LcmResult, LLcmRef);
    l.Linearity.ValueTol = CheckTol[1];
    l.Linearity.RulingTol = CheckTol[2];
    l.MinDot = Panel(LMinDotType, LMinDotTime, MinDotAreaResult, LMinDotRef, MinDotLLcm, LMinScreenRef);
    l.MinDot.ValueTol = CheckTol[3];
    l.MinDot.RulingTol = CheckTol[4];
    // The page prints the 50 % area caption beside the minimum dot's area
    // too; each ruling beside the unit it was measured in.
    for (TReportPanel *q : {&l.Linearity, &l.MinDot})
        q->ValueLabel = DotAreaLabel->text();
    l.Linearity.RulingLabel = ScreenRulingLabel->text();
    l.MinDot.RulingLabel = ScreenRulingMinDot->text();
    l.Linearity.Picture = Patch50Img->Picture.Image();
    l.MinDot.Picture = LaserMinDotImg->Picture.Image();
    l.Focus = Panel(FocusPlateTypeLabel, FocusTestTime, ResFocusLine);
    l.Focus.ValueLabel = FocusLineLabel->text();
    l.Focus.Picture = FocusTestImg->Picture.Image();
    l.WSI.Time = T(LWSITime);
    l.WSI.Value = T(WSIAreaResult);
    l.WSI.Ruling = T(WSILLcm);
    l.WSI.ValueLabel = WSIDotAreaLabel->text();
    l.WSI.RulingLabel = ScreenRulingWSI->text();
    l.WSI.Picture = LaserWSIImg->Picture.Image();
    // isVisibleTo asks whether the group would show with this form, so the answer holds even while
    // the form itself is hidden.
    l.WithWSI = KAVR3HRImport->isVisibleTo(this);
    l.StainTitle = LaserPower->title();
    l.LinearityTitle = LaserLinearity->title();
    l.FocusTitle = LaserFocusGrp->title();
    l.MinDotTitle = LaserMinDotGrp->title();
    l.WSITitle = KAVR3HRImport->title();
    l.DeviceLabel = DeviceLabel->text();
    l.WattLabel = WattLabel->text();
    l.RPMLabel = RPMLabel->text();

    TPlateCheckReport &p = out.Plate;
    p.Material = Choice(MaterialCombo2, PlateMaterial());
    // A use3patches outside 1..3 is clamped: 0 reports one patch and 4 reports three.
    p.Patches = std::clamp(use3patches, 1, 3);
    struct PatchControls {
        QLabel *type, *time, *area, *ref, *nominal, *lcm, *lcmRef, *diam, *areaLabel, *lcmLabel, *diamLabel;
        TReportPicture *picture;
        uint8_t areaTol, lcmTol;
    };
    // The rows are, in order, the shadow, the V and the T patch. Only the first has a ruling
    // tolerance; the others carry 0. The T patch has no ruling reference, so Panel leaves its
    // RulingRef empty.
    const PatchControls panels[3] = {
        {DLType, DLTime, DLDotAreaRes, DARef, DANRef, DLLCMRes, LCMRef, DotDiamRes, DotAreaShadowlabel,
         LcmShadowLabel, DotDiamLabel, DotLossImg, CheckTol[5], CheckTol[6]},
        {VDLType, VDLTime, VDLAreaRes, VDARef, DAVRef, VDLLCMRes, VLCMRef, VDotDiamRes, VDotAreaLabel, VLcmLabel,
         VDotDiamlabel, VDotLossImg, CheckTol[7], 0},
        {TDLType, TDLTime, TDLAreaRes, TDARef, DATRef, TDLLCMRes, nullptr, TDotDiamRes, TDotAreaLabel, TLcmLabel,
         TDotDiamLabel, TDotLossImg, CheckTol[8], 0},
    };
    // All three patches are always filled, whatever Patches says. Which ones the page shows is
    // decided by Patches and the two Shown flags below.
    for (int i = 0; i < 3; ++i) {
        const PatchControls &s = panels[i];
        TReportPanel &q = p.Patch[i];
        q = Panel(s.type, s.time, s.area, s.ref, s.lcm, s.lcmRef);
        q.Nominal = s.nominal->text();
        q.Diameter = s.diam->text();
        q.ValueTol = s.areaTol;
        q.RulingTol = s.lcmTol;
        q.ValueLabel = s.areaLabel->text();
        q.RulingLabel = s.lcmLabel->text();
        q.DiameterLabel = s.diamLabel->text();
        q.Picture = s.picture->Picture.Image();
    }
    // Visibility here means "would be visible with this form", so it can be read while the form is
    // hidden.
    p.WorkflowShown = VDotLoss->isVisibleTo(this);
    p.TestShown = TDotLoss->isVisibleTo(this);
    p.MinDotRefPicture = MinDotRef->Picture.Image();
    p.MinDotPicture = MinDotLeft->Picture.Image();
    p.MinDotType = DSType->text();
    p.MinDotTime = DSTime->text();
    p.StructureIndex = DotStructureIndex->text();
    p.StructureIndexRef = DotStructureIndexRef->text();
    p.RefImage = DSRef->text();
    p.StructureIndexLabel = DotStructureIndexLabel->text();
    p.Thickness = P100_Edit->text();
    p.ThicknessRef = RL100->text();
    p.Relief = ReliefdepthEdit->text();
    p.ReliefRef = RLRelief->text();
    p.Dot = P50_Edit->text();
    p.DotRef = RL50->text();
    p.TO = TO_Edit->text();
    p.TORef = RLTO->text();
    // Each value's colour comes from its edit's style sheet text, not from the palette, so only
    // colours set through a style sheet reach the report.
    p.ThicknessColor = ReliefTextColor(P100_Edit->styleSheet());
    p.ReliefColor = ReliefTextColor(ReliefdepthEdit->styleSheet());
    p.DotColor = ReliefTextColor(P50_Edit->styleSheet());
    p.TOColor = ReliefTextColor(TO_Edit->styleSheet());
    p.ReliefTitle = ReliefDepthGrp->title();
    p.SolidLabel = SolidLabel->text();
    p.ReliefDepthLabel = ReliefDepthLabel->text();
    p.DryLabel = Trocknunglabel->text();
    p.D50Label = D50Label->text();
    p.TOLabel = TOLabel->text();
    p.HasStructure = StructureLabel->isVisibleTo(this);
    p.Structure = StructureEdit->text();
    p.StructureLabel = StructureLabel->text();
    // These three pictures are bitmaps held by the form rather than widgets; one never drawn is
    // copied as it stands.
    p.StructurePicture = PPlatestr.Image();
    p.StructureGraph = PPlateGraph.Image();
    p.JobPicture = MyJobImg.Image();
    p.JobID = JobIDEdit->text();
    p.Color = FarbauszugEdit->text();
    p.ImageSetter = DeviceEdit2->text();
    p.JobIDLabel = JobIDLabel->text();
    p.ColorLabel = FarbauszugLabel->text();
    p.DeviceLabel = DeviceLabel2->text();
    p.MoreInfoLabel = MoreInfo2->text();
    // Both side buttons are read independently, so the report keeps whichever of the two states
    // the window holds.
    p.OperatorSide = Bedienerseite->isChecked();
    p.GearSide = Antriebsseite->isChecked();
    p.OperatorSideText = Bedienerseite->text();
    p.GearSideText = Antriebsseite->text();
    // The memo's text is split into lines here, so the report receives a list rather than a single
    // block.
    p.Info = plat::SplitLines(MoreInfoMemo2->toPlainText());
    return out;
}
