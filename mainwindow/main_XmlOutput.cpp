// TFrmMain: the result XML of the active page, assembled in the settings
// window's XMLMemo and saved as KAVR3PRO.xml in the output hot folder.
#include "main.h"

#include "Controls.h"
#include "Dialogs.h"
#include "Paths.h"
#include "ResultTexts.h"
#include "Settings.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// A null combo box is treated like one with nothing selected, so the caller still writes the
// element, just with empty text.
QString SelectedText(const QComboBox *box)
{
    // No plate type selected: an empty element.
    return box && box->currentIndex() >= 0 ? box->currentText() : QString();
}

} // namespace

// Builds the result XML line by line. The XML declaration always comes first, followed by one
// block chosen by the active page's result page number. Page 5, and any number without a case,
// adds nothing, so the list then holds only the declaration; XMLbtnClick tests for exactly that.
QStringList TFrmMain::ResultXmlLines()
{
    QStringList l{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>")};
    const int page = ResultPageOf(PageKindOf(ImgPageControl->currentWidget()));
    // Looks up a result label by object name among the window's children. A label that isn't found
    // gives empty text, so its element is still written.
    auto shown = [this](const char *name) {
        const QLabel *w = findChild<QLabel *>(QString::fromLatin1(name));
        return w ? w->text() : QString();
    };
    // Gathers the dot-result texts for every page. Only the Transmission, Reflection and print
    // blocks read them; the other pages ignore them.
    TXmlResultTexts t;
    t.PlateType = SelectedText(PlateTypeTrans);
    t.DotArea = DotAreaResult->text();
    t.Ruling = LcmResult->text();
    t.DotSize = ResDotSize->text();
    t.Flaeche = ResFlaeche->text();
    t.Perimeter = ResPerimeter->text();
    t.EdgeFactor = ResEdgeFactor->text();
    t.DotVoid = DotVoidRes->text();
    t.Slur = SlurFaktorRes->text();
    switch (page) {
    case 0:
        l << XmlDotBlock(QStringLiteral("TRANSMISSION"), t);
        break;
    case 1:
        l << XmlDotBlock(QStringLiteral("REFLECTION"), t);
        break;
    case 2:
        l << QStringLiteral("<DOTSHAPE>");
        // With the Dot Shape plate combo at index 6, the block holds the undercut values instead
        // of the diameters. Slots that were never measured hold NaN, as ClearUnderCut leaves them.
        if (PlateType3DCombo->currentIndex() == 6) {
            l << XmlUndercutBlock(UCMean, UCValues, Units, CurPixelPerInch3D);
        } else {
            l << XmlElement(QStringLiteral("PLATETYPE"), SelectedText(PlateType3DCombo), false)
              << XmlElement(QStringLiteral("STRUCTUREINDEX"), ResAlpha3D->text(), false)
              << XmlElement(QStringLiteral("DIAM1"), ResDiameter10->text(), true)
              << XmlElement(QStringLiteral("DIAM2"), ResDiameter30->text(), true)
              << XmlElement(QStringLiteral("DIAM3"), ResDiameter60->text(), true)
              << XmlElement(QStringLiteral("HEIGHT"), HeightText->text(), false)
              << XmlElement(QStringLiteral("DIAMETER"), DiamText->text(), false)
              << XmlElement(QStringLiteral("ANGLE"), AngleText->text(), false);
        }
        l << QStringLiteral("</DOTSHAPE>");
        break;
    case 3:
        l << QStringLiteral("<PRINT>");
        // While the mottle panel shows, the print block is the mottle analysis, with its values
        // read from labels by object name. Otherwise it is the dot-print block with the selected
        // colour.
        if (!Mottlepanel->isHidden()) {
            l << QStringLiteral("<MOTTLEANALYSIS>") << XmlElement(QStringLiteral("PLATETYPE"), t.PlateType, false)
              << XmlElement(QStringLiteral("COLOR"), RGBGroup->currentText(), false)
              << XmlElement(QStringLiteral("MOTTLE"), shown("MottleRes"), true)
              << XmlElement(QStringLiteral("COVERAGE"), shown("MottleDensRes"), true)
              << XmlElement(QStringLiteral("ISOGRAYNINESS"), shown("MottleHueRes"), true)
              << QStringLiteral("</MOTTLEANALYSIS>");
        } else {
            l << XmlPrintBlock(t, RGBGroup->currentText());
        }
        l << QStringLiteral("</PRINT>");
        break;
    case 4:
        l << QStringLiteral("<MICROLINES>") << XmlElement(QStringLiteral("LINEWIDTH"), ResLineWidth->text(), false)
          << QStringLiteral("</MICROLINES>");
        break;
    // Column 0 of each grid row gives a diameter and column 1 gives an area, kept in row order. An
    // empty grid passes two empty lists.
    case 6: {
        QStringList diameters, areas;
        for (int r = 0; r < HoleGrid->RowCount(); ++r) {
            diameters << HoleGrid->Cell(0, r);
            areas << HoleGrid->Cell(1, r);
        }
        l << XmlHoleBlock(diameters, areas);
        break;
    }
    default:
        break;
    }
    return l;
}

void TFrmMain::XMLbtnClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (!FrmSettings)
        return;
    // The memo is cleared and refilled first, so the settings window shows this run's text even
    // when no file is written.
    TMemoLines &memo = FrmSettings->XMLMemo->Lines;
    memo.Clear();
    memo.Assign(ResultXmlLines());
    if (memo.Count() < 2) {
        // A page without a result block (the relief page): the declaration
        // alone is no document a workflow could read.
        ShowMessage(QStringLiteral("No XML file written: this page has no result for the XML output."));
        return;
    }
    // An empty folder from XmlOutputFolder means no output folder is set.
    const QString folder = XmlOutputFolder(FrmSettings->XMLHotFolderOutput->text(), HomeDir);
    if (folder.isEmpty()) {
        // The operator asked for a file: say why there is none.
        ShowMessage(QStringLiteral("No XML file written: no output folder is set.\n"
                                   "Choose one in Settings, XML File Output, where the XML text is shown."));
        return;
    }
    // A failure reaches the default error handling; the memo keeps the text.
    SaveResultXml(folder, memo.Strings());
    // The path is joined again here only to show it in status panel 8. The tooltip is set only
    // when that panel exists.
    const QString file = plat::JoinPath(folder, QStringLiteral("KAVR3PRO.xml"));
    SetStatusPanel(8, QStringLiteral("XML: ") + file);
    if (StatusPanels[8])
        StatusPanels[8]->setToolTip(file);
}
