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

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

QString XmlReportDeclaration()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
}

QString XmlFlag(uint8_t flag)
{
    // Two upper-case hex digits, zero-padded: 4 gives "04" and 171 gives "AB".
    return QStringLiteral("%1").arg(flag, 2, 16, QLatin1Char('0')).toUpper();
}

QString XmlMaterialName(const QString &text, int index, int count)
{
    // The last item is the closing entry, so with a count of 5 an index of 4 also gives "NONE".
    if (text.isEmpty() || index < 0 || index >= count - 1)
        return QStringLiteral("NONE");
    return text;
}

QString XmlFileFor(const QString &pdf)
{
    // Drops the last four characters: "out/job.pdf" becomes "out/job.xml", and a name shorter than
    // four characters gives just ".xml".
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

QStringList TFrmReports::XMLPlateLines(const QString &fn, const TReportChecks &checks) const
{
    // The visible check page picks the report; any other page yields only the declaration line.
    const QWidget *tab = Reportspages->currentWidget();
    if (tab == LaserCheck)
        return LaserXmlLines(checks.Laser, fn);
    if (tab == PlateCheck)
        return PlateXmlLines(checks.Plate, fn);
    return {XmlReportDeclaration()};
}

void TFrmReports::SaveXMLPlate(const QString &fn)
{
    SaveXMLPlate(fn, Checks());
}

void TFrmReports::SaveXMLPlate(const QString &fn, const TReportChecks &checks)
{
    // The lines go through the settings memo, and what the memo then holds is what gets written to
    // both places.
    TMemoLines memo(*FrmSettings->XMLMemo);
    memo.Assign(XMLPlateLines(fn, checks));
    const QStringList lines = memo.Strings();
    SaveXmlReport(XmlFileFor(fn), lines);
    const QString folder = XmlOutputFolder(FrmSettings->XMLHotFolderOutput->text(), FrmMain->HomeDir);
    // An empty hot folder means only the file beside the PDF is written.
    if (!folder.isEmpty())
        SaveResultXml(folder, lines);
}
