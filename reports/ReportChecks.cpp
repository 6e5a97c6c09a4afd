/*
 * Turns laser and plate check reports into the lines of their XML files, into history records, and
 * into PDF page bodies drawn through a TPageWriter. Laser data pass through InFileUnit before XML
 * and history, so every ruling and ruling reference is in the unit the file states. Plate data are
 * written as shown. The page bodies print material references and deviations only when
 * withReferences is set and the report has a material record. Otherwise values appear as measured,
 * and the plate page compares them against their nominal texts. Layout uses fixed page
 * coordinates, so moving one block means checking the blocks around it.
 */
#include "ReportChecks.h"

#include "Reports_Logic.h"
#include "Reports_Pages.h"
#include "Reports_Xml.h"
#include "ResultTexts.h"
#include "mymath.h"
#include "reports_Kit.h"

#include <vector>

namespace {

// The element writer used by every block of both XML files.
QString E(const char *tag, const QString &value)
{
    return XmlElement(QString::fromLatin1(tag), value, false);
}

// Writes one block: the opening tag, one element per pair in the order given (which is the order
// in the file), and the closing tag.
void Add(QStringList &l, const char *block, std::initializer_list<std::pair<const char *, QString>> values)
{
    l << QStringLiteral("<%1>").arg(QString::fromLatin1(block));
    for (const auto &[tag, v] : values)
        l << E(tag, v);
    l << QStringLiteral("</%1>").arg(QString::fromLatin1(block));
}

// A ruling shown beside the unit label `from`, as a file stating the unit
// label `to` holds it: converted when both labels name a unit and differ. A
// text without a number, or without a unit of its own, is kept as shown.
QString RulingIn(const QString &text, const QString &from, const QString &to)
{
    const auto known = [](const QString &u) {
        return u.trimmed() == QLatin1String("L/cm") || u.trimmed() == QLatin1String("L/Inch");
    };
    // Both labels are compared trimmed, so a stray blank does not stop a conversion; any other
    // label leaves the text unchanged.
    if (!known(from) || !known(to) || !HasValueText(text))
        return text;
    const double f = RulingFactor(RulingUnitsOfText(from, 1), RulingUnitsOfText(to, 1));
    // A factor of exactly 1 returns the text untouched, keeping the digits shown; otherwise the
    // parsed number is multiplied and formatted anew.
    return f == 1.0 ? text : plat::FormatFixed(ParseValueText(text) * f, 3, 1);
}

// The laser check's panels as its files hold them: every ruling in the
// file's unit (the 50 % panel's), the ruling references of the material
// with them.
TLaserCheckReport InFileUnit(const TLaserCheckReport &c)
{
    // Works on a copy, so the shown report is left for the page, which prints each ruling beside
    // its own label.
    TLaserCheckReport f = c;
    for (TReportPanel *q : {&f.Linearity, &f.MinDot})
        q->Ruling = RulingIn(q->Ruling, q->RulingLabel, c.RulingUnit);
    f.WSI.Ruling = RulingIn(c.WSI.Ruling, c.WSI.RulingLabel, c.RulingUnit);
    if (const std::optional<TReportMaterial> &m = c.Material.Record) {
        // The references are computed again in the file's unit rather than converted from the
        // shown ones; without a material record the shown references stay.
        const TLaserTargets t = LaserTargets(*m, RulingUnitsOfText(c.RulingUnit, c.Material.Units));
        f.Linearity.RulingRef = t.Lcm;
        f.MinDot.RulingRef = t.MinScreen;
    }
    return f;
}

// The caller writes the opening INFO tag and its own elements first; this function adds each info
// line as an L element and closes the block.
void AddInfo(QStringList &l, const QStringList &info)
{
    for (const QString &line : info)
        l << E("L", line);
    l << QStringLiteral("</INFO>");
}

} // namespace

// ---- XML ------------------------------------------------------------------------------------

QStringList LaserXmlLines(const TLaserCheckReport &shown, const QString &pdf)
{
    // Converted first, so the XML rulings and ruling references share the unit written in UNITS.
    const TLaserCheckReport c = InFileUnit(shown);
    QStringList l{XmlReportDeclaration()};
    l << QStringLiteral("<LASERCHECKREPORT>");
    l << E("MATERIAL", c.Material.XmlName);
    l << E("UNITS", c.RulingUnit);
    l << QStringLiteral("<INFO>");
    l << E("IMAGESETTER", c.ImageSetter) << E("LASERPOWER", c.Power) << E("LASERSPEED", c.Speed);
    AddInfo(l, c.Info);
    Add(l, "FOCUS", {{"PLATETYPE", c.Focus.PlateType}, {"TESTTIME", c.Focus.Time}, {"FOCUSLINE", c.Focus.Value}});
    // The stain results go in the LASERPOWER block.
    Add(l, "LASERPOWER",
        {{"PLATETYPE", c.Stain.PlateType},
         {"TESTTIME", c.Stain.Time},
         {"STAINDENSITY", c.Stain.Value},
         {"STAINREF", c.Stain.ValueRef},
         {"STAINTOL", XmlFlag(c.Stain.ValueTol)}});
    // The linearity and minimum dot panels use the same element set under their own block names.
    for (const auto &[block, q] : {std::pair{"LASERLINEARITY", &c.Linearity}, std::pair{"LASERMINDOT", &c.MinDot}})
        Add(l, block,
            {{"PLATETYPE", q->PlateType},
             {"TESTTIME", q->Time},
             {"DOTAREA", q->Value},
             {"DOTAREAREF", q->ValueRef},
             {"DOTAREATOL", XmlFlag(q->ValueTol)},
             {"SCREEN", q->Ruling},
             {"SCREENREF", q->RulingRef},
             {"SCREENTOL", XmlFlag(q->RulingTol)}});
    // WSI values go in KAVR3HR whether WithWSI is set or not.
    Add(l, "KAVR3HR", {{"WSITIME", c.WSI.Time}, {"WSIAREA", c.WSI.Value}, {"WSISCREEN", c.WSI.Ruling}});
    l << E("PDFREPORT", XmlPdfReport(pdf));
    l << QStringLiteral("</LASERCHECKREPORT>");
    return l;
}

QStringList PlateXmlLines(const TPlateCheckReport &c, const QString &pdf)
{
    QStringList l{XmlReportDeclaration()};
    l << QStringLiteral("<PLATECHECKREPORT>");
    l << E("MATERIAL", c.Material.XmlName);
    l << QStringLiteral("<INFO>");
    l << E("JOBID", c.JobID);
    l << E("STRIPPOSITION", c.OperatorSide ? QStringLiteral("OPERATOR") : QStringLiteral("GEAR"));
    l << E("COLOR", c.Color) << E("IMAGESETTER", c.ImageSetter);
    AddInfo(l, c.Info);
    Add(l, "MINDOT3D",
        {{"PLATETYPE", c.MinDotType},
         {"TESTTIME", c.MinDotTime},
         {"DSI", c.StructureIndex},
         {"REFIMAGE", c.RefImage},
         {"DSIREF", c.StructureIndexRef}});
    // The first patch is always written, and only it carries a ruling reference and tolerance.
    const TReportPanel &d = c.Patch[0];
    Add(l, "PROCESS",
        {{"PLATETYPE", d.PlateType},
         {"TESTTIME", d.Time},
         {"DOTAREA", d.Value},
         {"DOTAREAREF", d.ValueRef},
         {"DOTAREANOM", d.Nominal},
         {"DOTAREATOL", XmlFlag(d.ValueTol)},
         {"SCREEN", d.Ruling},
         {"SCREENREF", d.RulingRef},
         {"SCREENTOL", XmlFlag(d.RulingTol)},
         {"DOTDIAMETER", d.Diameter}});
    // The other patches carry no ruling target: their screen is a value only.
    const std::pair<const char *, const TReportPanel *> more[] = {{c.WorkflowShown ? "WORKFLOW" : nullptr, &c.Patch[1]},
                                                                  {c.TestShown ? "TESTPATCH" : nullptr, &c.Patch[2]}};
    // A patch whose shown flag is off has a null name and writes no block.
    for (const auto &[block, q] : more)
        if (block)
            Add(l, block,
                {{"PLATETYPE", q->PlateType},
                 {"TESTTIME", q->Time},
                 {"DOTAREA", q->Value},
                 {"DOTAREAREF", q->ValueRef},
                 {"DOTAREANOM", q->Nominal},
                 {"DOTAREATOL", XmlFlag(q->ValueTol)},
                 {"SCREEN", q->Ruling},
                 {"DOTDIAMETER", q->Diameter}});
    Add(l, "SELVO",
        {{"THICKNESS", c.Thickness},
         {"THICKNESSREF", c.ThicknessRef},
         {"RELIEF", c.Relief},
         {"RELIEFREF", c.ReliefRef},
         {"DOT", c.Dot},
         {"DOTREF", c.DotRef},
         {"TO", c.TO},
         {"TOREF", c.TORef}});
    Add(l, "KAVR3HR", {{"STRUCTURE", c.Structure}});
    l << E("PDFREPORT", XmlPdfReport(pdf));
    l << QStringLiteral("</PLATECHECKREPORT>");
    return l;
}

// ---- history --------------------------------------------------------------------------------

history::TLaserHistory LaserHistoryOf(const TLaserCheckReport &shown, const QString &file, const QString &when)
{
    // The imported screen keeps its own unit beside it; the others take the file's.
    const TLaserCheckReport c = InFileUnit(shown);
    // Laser history values come from the converted copy, while the WSI ruling comes from the shown
    // report.
    history::TLaserHistory h;
    h.File = file;
    h.Stain = c.Stain.Value;
    h.DotArea = c.Linearity.Value;
    h.Ruling = c.Linearity.Ruling;
    h.MinDotArea = c.MinDot.Value;
    h.MinDotRuling = c.MinDot.Ruling;
    h.RulingUnit = c.RulingUnit;
    h.ImageSetter = c.ImageSetter;
    // When no material was chosen, an empty name is stored rather than the shown text.
    h.Material = c.Material.NoneChosen ? QString() : c.Material.Text;
    h.Power = c.Power;
    h.Speed = c.Speed;
    h.DateTime = when;
    h.WSIArea = c.WSI.Value;
    h.WSIRuling = shown.WSI.Ruling + shown.WSI.RulingLabel;
    return h;
}

history::TPlateHistory PlateHistoryOf(const TPlateCheckReport &c, const QString &file, const QString &when)
{
    // All three patches are stored whatever the workflow and test flags, each with its own ruling
    // label as its unit.
    history::TPlateHistory h;
    h.File = file;
    h.DLArea = c.Patch[0].Value;
    h.DLRuling = c.Patch[0].Ruling;
    h.DLDiameter = c.Patch[0].Diameter;
    h.VArea = c.Patch[1].Value;
    h.VRuling = c.Patch[1].Ruling;
    h.VDiameter = c.Patch[1].Diameter;
    h.TArea = c.Patch[2].Value;
    h.TRuling = c.Patch[2].Ruling;
    h.TDiameter = c.Patch[2].Diameter;
    h.RulingUnit = c.Patch[0].RulingLabel;
    h.VRulingUnit = c.Patch[1].RulingLabel;
    h.TRulingUnit = c.Patch[2].RulingLabel;
    h.StructureIndex = c.StructureIndex;
    h.Solid = c.Thickness;
    h.D50 = c.Dot;
    h.TO = c.TO;
    h.Depth = c.Relief;
    h.ImageSetter = c.ImageSetter;
    h.Material = c.Material.NoneChosen ? QString() : c.Material.Text;
    h.DateTime = when;
    h.JobID = c.JobID;
    h.HasStructure = c.HasStructure;
    h.Structure = c.Structure;
    return h;
}

// ---- report pages ---------------------------------------------------------------------------

void LaserReportBody(const TLaserCheckReport &c, bool withReferences, TPageWriter &p)
{
    // With WSI the page has five pictures of 200 x 160 in two columns; without it, four pictures
    // of 240 x 192 in a 2 x 2 grid.
    const bool a = c.WithWSI;
    const std::optional<TReportMaterial> &rec = c.Material.Record;
    const TReportMaterial *m = withReferences && rec ? &*rec : nullptr;
    // Each ruling against the reference in the unit the ruling was measured in.
    auto g = [&](const TReportPanel &q) {
        // The material's ruling references are in the material's units; this factor expresses them
        // in the unit beside the measured ruling, and it is 1 without references.
        return m ? RulingFactor(m->Units, RulingUnitsOfText(q.RulingLabel, c.Material.Units)) : 1;
    };
    auto shown = [&](const QString &t, double ref, int decimals, const char *closing) {
        // Without references every result is printed as given; with them, ResultWithDeviation adds
        // the deviation from ref, closed by the given text.
        return m ? ResultWithDeviation(t, ref, decimals, QString::fromLatin1(closing)) : t;
    };
    const QString stain = shown(c.Stain.Value, m ? m->LStain : 0, 3, ")");
    const QString dot = shown(c.Linearity.Value, m ? m->LD50 : 0, 2, "%)");
    const QString lcm = shown(c.Linearity.Ruling, m ? m->LScreen * g(c.Linearity) : 0, 1, ")");
    const QString minDot = shown(c.MinDot.Value, m ? m->LDMin : 0, 2, "%)");
    const QString minLcm = shown(c.MinDot.Ruling, m ? m->LMScreen * g(c.MinDot) : 0, 1, ")");
    // At most ten info lines are printed, 10 points apart.
    const QStringList memo = c.Info.mid(0, 10);
    if (!a) {
        p.Image(c.Stain.Picture, 24, 150, 240, 192);
        p.Image(c.Focus.Picture, 24, 400, 240, 192);
        p.Image(c.Linearity.Picture, 300, 150, 240, 192);
        p.Image(c.MinDot.Picture, 300, 400, 240, 192);
        p.Font(fsBold, 11);
        p.Text(24, 100, c.StainTitle);
        p.Text(300, 100, c.LinearityTitle);
        p.Text(24, 360, c.FocusTitle);
        p.Text(300, 360, c.MinDotTitle);
        p.Font(fsNormal, 8);
        p.Text(24, 114, c.Stain.ValueLabel);
        p.Text(24, 374, c.Focus.ValueLabel);
        p.Text(300, 114, c.Linearity.ValueLabel);
        p.Text(300, 126, c.Linearity.RulingLabel);
        p.Text(300, 374, c.MinDot.ValueLabel);
        p.Text(300, 386, c.MinDot.RulingLabel);
        p.Text(24, 610, c.DeviceLabel);
        p.Text(300, 610, c.WattLabel);
        p.Right(540, 610, c.RPMLabel);
        // The values go 12 points below their labels, in bold.
        p.Font(fsBold, 8);
        p.Text(24, 622, c.ImageSetter);
        p.Text(300, 622, c.Power);
        p.Right(540, 622, c.Speed);
        if (m) {
            // Ten memo lines fill the band from y 640 to 740 and the
            // program's caption ends at 750: the material's name takes the
            // band below them, above the lower rule.
            p.Right(570, 750, c.Material.Text);
        }
        p.Right(264, 114, stain);
        p.Right(540, 114, dot);
        p.Right(540, 126, lcm);
        p.Right(540, 374, minDot);
        p.Right(540, 386, minLcm);
        p.Right(264, 374, c.Focus.Value);
        // Plate types and times sit just under each picture's bottom edge: 150 + 192 = 342 gives y
        // 344, and 400 + 192 = 592 gives y 594.
        p.Font(fsNormal, 8);
        p.Text(24, 344, c.Stain.PlateType);
        p.Right(264, 344, c.Stain.Time);
        p.Text(300, 344, c.Linearity.PlateType);
        p.Right(540, 344, c.Linearity.Time);
        p.Text(24, 594, c.Focus.PlateType);
        p.Right(264, 594, c.Focus.Time);
        p.Text(300, 594, c.MinDot.PlateType);
        p.Right(540, 594, c.MinDot.Time);
        for (int i = 0; i < memo.size(); ++i)
            p.Text(24, 640 + 10 * i, memo[i]);
    } else {
        p.Image(c.Stain.Picture, 24, 100, 200, 160);
        p.Image(c.Focus.Picture, 24, 310, 200, 160);
        p.Image(c.WSI.Picture, 24, 520, 200, 160);
        p.Image(c.Linearity.Picture, 310, 100, 200, 160);
        p.Image(c.MinDot.Picture, 310, 310, 200, 160);
        p.Font(fsBold, 9);
        p.Text(24, 262, c.StainTitle);
        p.Text(24, 472, c.FocusTitle);
        p.Text(24, 682, c.WSITitle);
        p.Text(310, 262, c.LinearityTitle);
        p.Text(310, 472, c.MinDotTitle);
        p.Font(fsNormal, 8);
        p.Text(24, 274, c.Stain.ValueLabel);
        p.Text(24, 484, c.Focus.ValueLabel);
        p.Text(24, 694, c.WSI.ValueLabel);
        p.Text(24, 704, c.WSI.RulingLabel);
        p.Text(310, 274, c.Linearity.ValueLabel);
        p.Text(310, 284, c.Linearity.RulingLabel);
        p.Text(310, 484, c.MinDot.ValueLabel);
        p.Text(310, 494, c.MinDot.RulingLabel);
        p.Text(310, 520, c.DeviceLabel);
        p.Text(310, 530, c.WattLabel);
        p.Text(310, 540, c.RPMLabel);
        // The three values start at one x, 540 less the RPM label's width in the current 8-point
        // font, so they share a left edge.
        const double left = 540 - p.Pdf.TextWidth(c.RPMLabel);
        p.Text(left, 520, c.ImageSetter);
        p.Text(left, 530, c.Power);
        p.Text(left, 540, c.Speed);
        if (m) {
            p.Font(fsBold, 8);
            // Printed only with references, in bold, under the device rows at 520 to 540.
            p.Text(310, 560, c.Material.Text);
        }
        p.Right(224, 274, stain);
        p.Right(510, 274, dot);
        p.Right(510, 284, lcm);
        p.Right(510, 484, minDot);
        p.Right(510, 494, minLcm);
        p.Right(224, 484, c.Focus.Value);
        p.Right(224, 694, c.WSI.Value);
        p.Right(224, 704, c.WSI.Ruling);
        // The memo starts below the material's line when that is printed.
        const double memoTop = m ? 570 : 550;
        for (int i = 0; i < memo.size(); ++i)
            p.Text(310, memoTop + 10 * i, memo[i]);
    }
}

void PlateReportBody(const TPlateCheckReport &c, bool withReferences, TPageWriter &p)
{
    // Patches sets the pictures and rows printed: the first always, the second when Patches
    // exceeds 1, and the third when it exceeds 2.
    const int n = c.Patches;
    const std::optional<TReportMaterial> &rec = c.Material.Record;
    const TReportMaterial *m = withReferences && rec ? &*rec : nullptr;

    // 1. The two grey rules.
    QImage grey(81, 81, QImage::Format_RGB888);
    // One grey square stretched to 321 x 1 draws each rule, at y 260 and at y 320.
    grey.fill(QColor(128, 128, 128));
    p.Image(grey, 250, 260, 321, 1);
    p.Image(grey, 250, 320, 321, 1);

    // 2. Pictures.
    p.Image(c.Patch[0].Picture, 24, 100, 200, 160);
    if (n > 1)
        p.Image(c.Patch[1].Picture, 24, 310, 200, 160);
    if (n > 2)
        p.Image(c.Patch[2].Picture, 24, 520, 200, 160);
    p.Image(c.MinDotRefPicture, 250, 100, 120, 120);
    p.Image(c.MinDotPicture, 380, 100, 120, 120);

    // Each patch's row and the material's target of that patch.
    struct Row {
        const TReportPanel *q;
        double y, ref;
    };
    // Each row starts 4 points below its picture: 100 + 160 = 260 gives 264, then 474 and 684; ref
    // is the material's target for that patch, or 0 without references.
    std::vector<Row> rows{{&c.Patch[0], 264, m ? m->PD0 : 0}};
    if (n > 1)
        rows.push_back({&c.Patch[1], 474, m ? m->PD1 : 0});
    if (n > 2)
        rows.push_back({&c.Patch[2], 684, m ? m->PD2 : 0});

    // 3. Times, plate types, nominal lines.
    p.Font(fsNormal, 8);
    for (const Row &r : rows) {
        // The time shares its line, y + 30, with the deviation printed later at the left.
        p.Right(224, r.y + 30, r.q->Time);
        p.Text(24, r.y, r.q->PlateType);
        p.Text(24, r.y + 10, QStringLiteral("N:") + r.q->Nominal);
    }
    p.Right(500, 235, c.MinDotTime);

    // 4. Structure block.
    if (c.HasStructure) {
        p.Text(250, 694, c.StructureLabel);
        // The structure graph is drawn only beside a structure picture; a job picture is drawn
        // only when it is larger than 1 x 1.
        if (c.StructurePicture.width() > 0) {
            p.Image(c.StructurePicture, 250, 520, 200, 160);
            if (c.StructureGraph.width() > 0)
                p.Image(c.StructureGraph, 452, 520, 100, 80);
        }
        if (c.JobPicture.width() > 1 || c.JobPicture.height() > 1)
            p.Image(c.JobPicture, 452, 600, 100, 80);
    } else if (c.JobPicture.width() > 1 || c.JobPicture.height() > 1) {
        // Without a structure block, the job picture takes that space at a larger size.
        p.Image(c.JobPicture, 250, 500, 200, 200);
    }

    // 5. Relief captions.
    p.Text(250, 270, c.ReliefTitle);
    p.Text(250, 280, c.SolidLabel);
    p.Text(250, 290, c.ReliefDepthLabel);
    p.Text(380, 270, c.DryLabel);
    p.Text(380, 280, c.D50Label);
    p.Text(380, 290, c.TOLabel);

    // 6. Reference and deviation lines: the material's or the nominal values.
    if (m) {
        p.Font(fsBold, 11);
        p.Right(500, 700, c.Material.Text);
    }
    p.Font(fsNormal, 8);
    for (const Row &r : rows) {
        if (m) {
            // The reference goes at y + 20 and the deviation of the measured value at y + 30, both
            // with 2 decimals.
            p.Text(24, r.y + 20, QStringLiteral("R:") + FixedText(r.ref, 2) + QStringLiteral("%"));
            p.Text(24, r.y + 30, QStringLiteral("D:") + DeviationText(r.q->Value, r.ref, 2) + QStringLiteral("%"));
        } else {
            p.Text(24, r.y + 20, QStringLiteral("R:") + r.q->Nominal);
            // When the nominal text holds no number, no deviation is computed and "- -" is
            // printed.
            const QString d = HasValueText(r.q->Nominal) ? DeviationText(r.q->Value, ParseValueText(r.q->Nominal), 2)
                                                         : QStringLiteral("- -");
            p.Text(24, r.y + 30, QStringLiteral("D:") + d + QStringLiteral("%"));
        }
    }

    // 7. Results.
    p.Font(fsBold, 8);
    for (const Row &r : rows) {
        // Right-aligned at 224, the same edge as the time.
        p.Right(224, r.y, r.q->ValueLabel + QStringLiteral(": ") + r.q->Value);
        p.Right(224, r.y + 10, r.q->RulingLabel + QStringLiteral(": ") + r.q->Ruling);
        p.Right(224, r.y + 20, r.q->DiameterLabel + QStringLiteral(": ") + r.q->Diameter);
    }

    // 8. Minimum dot and structure value.
    p.Text(250, 225, c.RefImage);
    p.Right(370, 225, c.StructureIndexRef);
    p.Text(380, 225, c.StructureIndexLabel);
    p.Right(500, 225, c.StructureIndex);
    // The structure value shares y 694 with its label from step 4.
    if (c.HasStructure)
        p.Right(400, 694, c.Structure);

    // 9. Relief values in their boxes' colours.
    auto relief = [&](const QString &text, const QColor &colour, double edge, double y) {
        p.Pdf.SetRGBColor(colour);
        p.Right(edge, y, text);
    };
    relief(c.Thickness, c.ThicknessColor, 370, 280);
    relief(c.Relief, c.ReliefColor, 370, 290);
    relief(c.Dot, c.DotColor, 571, 280);
    relief(c.TO, c.TOColor, 571, 290);
    // Black is restored so that the text drawn after the relief values is not tinted.
    p.Pdf.SetRGBColor(Qt::black);

    // 10. Job information.
    const std::pair<QString, QString> job[] = {
        {c.JobIDLabel, c.JobID}, {c.ColorLabel, c.Color}, {c.DeviceLabel, c.ImageSetter}};
    // Labels are normal and values bold, 14 points apart at 350, 364 and 378; the strip side fills
    // the fourth row at 392.
    for (int i = 0; i < 3; ++i) {
        p.Font(fsNormal, 11);
        p.Text(250, 350 + 14 * i, job[i].first);
        p.Font(fsBold, 11);
        p.Text(380, 350 + 14 * i, job[i].second);
    }
    p.Text(380, 392, c.GearSide ? c.GearSideText : c.OperatorSideText);
    p.Font(fsNormal, 11);
    p.Text(250, 406, c.MoreInfoLabel);
    p.Font(fsBold, 11);
    // At most five info lines are printed, from 406 to 462, beside the more-info label.
    for (int i = 0; i < c.Info.size() && i < 5; ++i)
        p.Text(380, 406 + 14 * i, c.Info[i]);
}
