// TFrmReports: the XML report of the laser and plate checks, beside the PDF
// and into the output hot folder for the job-management system.
#include "Reports.h"

#include "Controls.h"
#include "Paths.h"
#include "Reports_Xml.h"
#include "ResultTexts.h"
#include "Settings.h"
#include "SysUtils.h"
#include "TextFiles.h"
#include "main.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

QString XmlReportDeclaration()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
}

QString XmlFlag(uint8_t flag)
{
    return QStringLiteral("%1").arg(flag, 2, 16, QLatin1Char('0')).toUpper();
}

QString XmlMaterialName(const QString &text, int index, int count)
{
    if (text.isEmpty() || index < 0 || index >= count - 1)
        return QStringLiteral("NONE");
    return text;
}

QString XmlFileFor(const QString &pdf)
{
    return pdf.left(std::max<qsizetype>(0, pdf.size() - 4)) + QStringLiteral(".xml");
}

QString XmlPdfReport(const QString &pdf)
{
    return QLatin1Char('"') + ExtractFileName(pdf) + QLatin1Char('"');
}

void SaveXmlReport(const QString &fileName, const QStringList &lines)
{
    plat::SaveStrings(fileName, lines, plat::TextEncoding::Utf8);
}

namespace {

QString E(const char *tag, const QString &value)
{
    return XmlElement(QString::fromLatin1(tag), value, false);
}

QString T(const QWidget *w)
{
    return w->property("text").toString();
}

void Add(QStringList &l, const char *block, std::initializer_list<std::pair<const char *, QString>> values)
{
    l << QStringLiteral("<%1>").arg(QString::fromLatin1(block));
    for (const auto &[tag, v] : values)
        l << E(tag, v);
    l << QStringLiteral("</%1>").arg(QString::fromLatin1(block));
}

} // namespace

QStringList TFrmReports::XMLPlateLines(const QString &fn) const
{
    QStringList l{XmlReportDeclaration()};
    const QWidget *tab = Reportspages->currentWidget();
    if (tab == LaserCheck) {
        l << QStringLiteral("<LASERCHECKREPORT>");
        l << E("MATERIAL",
               XmlMaterialName(MaterialCombo->currentText(), MaterialCombo->currentIndex(), MaterialCombo->count()));
        l << E("UNITS", ScreenRulingLabel->text());
        l << QStringLiteral("<INFO>");
        l << E("IMAGESETTER", DeviceEdit->text()) << E("LASERPOWER", WattEdit->text()) << E("LASERSPEED", RPMEdit->text());
        for (const QString &line : plat::SplitLines(MoreInfoMemo->toPlainText()))
            l << E("L", line);
        l << QStringLiteral("</INFO>");
        Add(l, "FOCUS",
            {{"PLATETYPE", T(FocusPlateTypeLabel)}, {"TESTTIME", T(FocusTestTime)}, {"FOCUSLINE", T(ResFocusLine)}});
        Add(l, "LASERPOWER",
            {{"PLATETYPE", T(StainPlateTypeLabel)},
             {"TESTTIME", T(Staintime)},
             {"STAINDENSITY", T(StainRes)},
             {"STAINREF", T(LStainRef)},
             {"STAINTOL", XmlFlag(CheckTol[0])}});
        Add(l, "LASERLINEARITY",
            {{"PLATETYPE", T(Patch50PlateTypeLabel)},
             {"TESTTIME", T(Lintime)},
             {"DOTAREA", T(DotAreaResult)},
             {"DOTAREAREF", T(LDotRef)},
             {"DOTAREATOL", XmlFlag(CheckTol[1])},
             {"SCREEN", T(LcmResult)},
             {"SCREENREF", T(LLcmRef)},
             {"SCREENTOL", XmlFlag(CheckTol[2])}});
        Add(l, "LASERMINDOT",
            {{"PLATETYPE", T(LMinDotType)},
             {"TESTTIME", T(LMinDotTime)},
             {"DOTAREA", T(MinDotAreaResult)},
             {"DOTAREAREF", T(LMinDotRef)},
             {"DOTAREATOL", XmlFlag(CheckTol[3])},
             {"SCREEN", T(MinDotLLcm)},
             {"SCREENREF", T(LMinScreenRef)},
             {"SCREENTOL", XmlFlag(CheckTol[4])}});
        Add(l, "KAVR3HR", {{"WSITIME", T(LWSITime)}, {"WSIAREA", T(WSIAreaResult)}, {"WSISCREEN", T(WSILLcm)}});
        l << E("PDFREPORT", XmlPdfReport(fn));
        l << QStringLiteral("</LASERCHECKREPORT>");
    } else if (tab == PlateCheck) {
        l << QStringLiteral("<PLATECHECKREPORT>");
        l << E("MATERIAL", XmlMaterialName(MaterialCombo2->currentText(), MaterialCombo2->currentIndex(),
                                            MaterialCombo2->count()));
        l << QStringLiteral("<INFO>");
        l << E("JOBID", JobIDEdit->text());
        l << E("STRIPPOSITION", Bedienerseite->isChecked() ? QStringLiteral("OPERATOR") : QStringLiteral("GEAR"));
        l << E("COLOR", FarbauszugEdit->text()) << E("IMAGESETTER", DeviceEdit2->text());
        for (const QString &line : plat::SplitLines(MoreInfoMemo2->toPlainText()))
            l << E("L", line);
        l << QStringLiteral("</INFO>");
        Add(l, "MINDOT3D",
            {{"PLATETYPE", T(DSType)},
             {"TESTTIME", T(DSTime)},
             {"DSI", T(DotStructureIndex)},
             {"REFIMAGE", T(DSRef)},
             {"DSIREF", T(DotStructureIndexRef)}});
        Add(l, "PROCESS",
            {{"PLATETYPE", T(DLType)},
             {"TESTTIME", T(DLTime)},
             {"DOTAREA", T(DLDotAreaRes)},
             {"DOTAREAREF", T(DARef)},
             {"DOTAREANOM", T(DANRef)},
             {"DOTAREATOL", XmlFlag(CheckTol[5])},
             {"SCREEN", T(DLLCMRes)},
             {"SCREENREF", T(LCMRef)},
             {"SCREENTOL", XmlFlag(CheckTol[6])},
             {"DOTDIAMETER", T(DotDiamRes)}});
        if (VDotLoss->isVisibleTo(this))
            Add(l, "WORKFLOW",
                {{"PLATETYPE", T(VDLType)},
                 {"TESTTIME", T(VDLTime)},
                 {"DOTAREA", T(VDLAreaRes)},
                 {"DOTAREAREF", T(VDARef)},
                 {"DOTAREANOM", T(DAVRef)},
                 {"DOTAREATOL", XmlFlag(CheckTol[7])},
                 {"SCREEN", T(VDLLCMRes)},
                 {"DOTDIAMETER", T(VDotDiamRes)}});
        if (TDotLoss->isVisibleTo(this))
            Add(l, "TESTPATCH",
                {{"PLATETYPE", T(TDLType)},
                 {"TESTTIME", T(TDLTime)},
                 {"DOTAREA", T(TDLAreaRes)},
                 {"DOTAREAREF", T(TDARef)},
                 {"DOTAREANOM", T(DATRef)},
                 {"DOTAREATOL", XmlFlag(CheckTol[8])},
                 {"SCREEN", T(TDLLCMRes)},
                 {"DOTDIAMETER", T(TDotDiamRes)}});
        Add(l, "SELVO",
            {{"THICKNESS", T(P100_Edit)},
             {"THICKNESSREF", T(RL100)},
             {"RELIEF", T(ReliefdepthEdit)},
             {"RELIEFREF", T(RLRelief)},
             {"DOT", T(P50_Edit)},
             {"DOTREF", T(RL50)},
             {"TO", T(TO_Edit)},
             {"TOREF", T(RLTO)}});
        Add(l, "KAVR3HR", {{"STRUCTURE", T(StructureEdit)}});
        l << E("PDFREPORT", XmlPdfReport(fn));
        l << QStringLiteral("</PLATECHECKREPORT>");
    }
    return l;
}

void TFrmReports::SaveXMLPlate(const QString &fn)
{
    TMemoLines memo(*FrmSettings->XMLMemo);
    memo.Assign(XMLPlateLines(fn));
    const QStringList lines = memo.Strings();
    SaveXmlReport(XmlFileFor(fn), lines);
    const QString folder = XmlOutputFolder(FrmSettings->XMLHotFolderOutput->text(), FrmMain->HomeDir);
    if (!folder.isEmpty())
        SaveResultXml(folder, lines);
}
