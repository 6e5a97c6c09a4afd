// The outputs of a finished plate: the production-log XML and the one-page
// plate PDF, both named after the plate identifier, in the output hot folder.
#include "JobStat.h"

#include "Controls.h"
#include "Dialogs.h"
#include "Graphics.h"
#include "Language.h"
#include "MatRefExchange.h"
#include "MatRefFrm.h"
#include "Paths.h"
#include "Reports_Pages.h"
#include "ResultTexts.h"
#include "Settings.h"
#include "main.h"
#include "reports_Kit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QPainter>
#include <QStatusBar>

#include <cmath>

namespace {

// Resolves the output hot folder from the settings' text against the main window's home folder. An
// empty result, as when either form is missing, makes both outputs return without writing
// anything.
QString OutputFolder()
{
    if (!FrmSettings || !FrmMain)
        return QString();
    return XmlOutputFolder(FrmSettings->XMLHotFolderOutput->text(), FrmMain->HomeDir);
}

// Fixed-point text with the caller's number of decimals, used for reference targets and
// tolerances: two for dot patches, three for thickness and relief.
QString Fixed5(double v, int decimals) { return plat::FloatToStrF(v, plat::ffFixed, 5, decimals); }
// std::nearbyint follows the current rounding mode. Under the default mode halves go to the even
// integer, so 2.5 gives "2" and 3.5 gives "4".
QString Rounded(double v) { return QString::number(qint64(std::nearbyint(v))); }

// A picture for the page; a missing file gives none.
QImage Picture(const QString &file)
{
    // A null image is what the page's image drawer skips, so a missing file leaves the spot blank.
    if (!FileExists(file))
        return QImage();
    TBitmap b;
    // The existence check uses the path as given, while the load goes through
    // plat::FindFileCaseless.
    b.LoadFromFile(plat::FindFileCaseless(file));
    return b.Image();
}

} // namespace



// Returns silently when there is no folder, the table is inactive, the row's material name is
// unknown or the identifier is not a plain name. Otherwise the same lines go to the settings memo
// and to "<id>.xml".
void TJobStatFrm::OutputJobXML(int aRow)
{
    const QString folder = OutputFolder();
    TMaterialTable *t = FrmMatRef ? FrmMatRef->MatTable : nullptr;
    if (folder.isEmpty() || !t || !t->Active())
        return;
    // The reference is found by the material name in column 2, the cell StampRow fills at the
    // plate's start.
    const std::optional<TMatRecord> ref = t->Lookup(QStringLiteral("Name"), ValGrid->Cell(2, aRow));
    if (!ref)
        return;
    const jobstat::TLayout l = Layout();
    jobstat::TProductionLog p;
    p.Shift = fnamelabel->text();
    p.Operator = ValGrid->Cell(1, aRow); // who measured the plate, whoever holds the box now
    // Every layout column of the row is copied, so the identifier below is read from this copy.
    for (int c = 0; c < l.ColCount(); ++c)
        p.Row << ValGrid->Cell(c, aRow);
    // QStringList::value gives an empty string when l.Last() lies past the copied cells.
    const QString id = p.Row.value(l.Last());
    if (!plat::IsPlainName(id))
        return;
    p.Layout = l;
    p.ReferenceBlock = ReferenceXmlBlock(*ref, false, 0, l.JR, l.D);
    // ValGridTolMask.value gives 0 for a row without a mask entry, which counts as no cell out of
    // tolerance.
    p.Verdict = jobstat::Verdict(ValGridTolMask.value(aRow), Condition);
    const QStringList lines = jobstat::ProductionLogLines(p);
    FrmSettings->XMLMemo->Lines.Assign(lines);
    SaveResultXml(folder, lines, id + QStringLiteral(".xml"));
}

void TJobStatFrm::OutputJobPDF(int aRow, bool show)
{
    (void)show; // opening the written file follows the settings' check box
    if (!FrmSettings || !FrmMain)
        return;
    // Only a blank hot-folder setting is reported to the user; every later failure returns
    // quietly.
    if (FrmSettings->XMLHotFolderOutput->text().trimmed().isEmpty()) {
        ShowMessage(LangMessage(14));
        return;
    }
    const QString folder = OutputFolder();
    TMaterialTable *t = FrmMatRef ? FrmMatRef->MatTable : nullptr;
    if (folder.isEmpty() || !t || !t->Active())
        return;
    const std::optional<TMatRecord> found = t->Lookup(QStringLiteral("Name"), ValGrid->Cell(2, aRow));
    if (!found)
        return;
    const TMatRecord &ref = *found;
    const jobstat::TLayout l = Layout();
    const QString id = ValGrid->Cell(l.Last(), aRow);
    if (!plat::IsPlainName(id))
        return;
    // The folder must exist before the PDF is opened at a path inside it.
    MakeResultFolder(folder);
    const QString path = plat::JoinPath(folder, id + QStringLiteral(".pdf"));
    // A row finished again after later plates replaced its pictures keeps
    // the report it was first given, which shows them.
    const QString home = FrmMain->HomeDir;
    // The latest plate's pictures: a dot patch's by its number, the dot shape's "D3".
    auto jobPicture = [&home](const QString &stem) {
        // The stems match what DoAddmess saves: the patch number c-4 ("0", "1", …) and "D3".
        return plat::JoinPath(home, QStringLiteral("JOBIMG/") + stem + QStringLiteral(".bmp"));
    };
    // A picture is lost when the row has a value for it but the picture's ".row" mark does not
    // name this row. That happens when a later plate overwrote the shared file.
    auto lost = [&](int col, const QString &stem) {
        return !ValGrid->Cell(col, aRow).isEmpty() && !PictureOfRow(jobPicture(stem), aRow);
    };
    // Example: with JR 3 and D 1, columns 4, 5 and 6 are checked against pictures 0, 1 and 2, and
    // column 7 against "D3".
    bool pictureLost = l.D == 1 && lost(l.JR + 4, QStringLiteral("D3"));
    for (int i = 0; i < l.JR; ++i)
        pictureLost = pictureLost || lost(4 + i, QString::number(i));
    // The write is skipped only if a report already exists. A first report is still written, just
    // without the lost pictures.
    if (pictureLost && FileExists(path)) {
        StatusBar1->showMessage(QStringLiteral("The plate report \"%1\" keeps its earlier version: the pictures of "
                                               "this plate have since been replaced by another plate's.")
                                    .arg(path));
        return;
    }
    const qint32 mask = ValGridTolMask.value(aRow);
    // Bits from 32 up never mark red. Example: mask 16 sets bit 4, so only the first dot patch's
    // value is red.
    auto red = [mask](int bit) { return bit < 32 && (mask >> bit & 1); };

    TPDFDocument pdf;
    TBitmap bmp;
    TReportOpening o;
    o.FileName = path;
    o.Title = QStringLiteral("KAVR³PRO Plate Report");
    o.Subtitle = QStringLiteral("JOBID: ") + id;
    o.Footer = path;
    o.Lines = {FrmSettings->MaskEdit1->text(), FrmSettings->MaskEdit2->text(), FrmSettings->MaskEdit3->text(),
               FrmSettings->MaskEdit4->text(), FrmSettings->MaskEdit5->text()};
    o.AutoLaunch = FrmSettings->PDFShowOutputbx->isChecked();
    o.Compression = false;
    OpenReportDocument(pdf, bmp, o);
    pdf.SetFont(PDFFontName, fsNormal, 8);
    auto text = [&pdf](double x, double y, const QString &s, bool isRed = false) {
        pdf.SetRGBColor(isRed ? QColor(255, 0, 0) : QColor(0, 0, 0));
        pdf.UnicodeTextOut(x, y, s);
    };
    auto image = [&pdf](const QImage &img, double x, double y, double h) {
        // The null or zero-height guard keeps the width computation from dividing by zero. Width
        // keeps the aspect: a 220×110 image drawn 110 high is 220 wide.
        if (img.isNull() || img.height() == 0)
            return;
        pdf.ShowImage(pdf.AddImage(img), x, y, h * img.width() / img.height(), h);
    };

    // Dot patches.
    for (int i = 0; i < l.JR; ++i) {
        // Patches are stacked 120 apart from y 100, so patch 2 sits at 340. Each is 110 high,
        // leaving a 10 gap.
        const double y = 100 + 120 * i;
        const QString cell = ValGrid->Cell(4 + i, aRow);
        if (cell.isEmpty()) {
            // An unmeasured patch gets home's "empty.bmp", or a plain white square when that file
            // cannot be loaded.
            QImage empty = Picture(plat::JoinPath(home, QStringLiteral("empty.bmp")));
            if (empty.isNull()) {
                empty = QImage(110, 110, QImage::Format_RGB888);
                empty.fill(Qt::white);
            }
            image(empty, 24, y, 110);
            continue;
        }
        // The patch's picture when it is the row's own (the file holds the
        // latest plate's); the row's values are printed in either case.
        const QString file = jobPicture(QString::number(i));
        // PictureOfRow compares the mark with the shift file name and this row's time stamp.
        if (PictureOfRow(file, aRow))
            image(Picture(file), 24, y, 110);
        // Reference fields count from 1: patch 0 reads "PD1" and "PD1Tol".
        const QString n = QString::number(i + 1);
        text(180, y,
             QStringLiteral("Target: ") + Fixed5(ref.AsFloat(QStringLiteral("PD") + n), 2) + QStringLiteral("%  +/-") +
                 Fixed5(ref.AsFloat(QStringLiteral("PD") + n + QStringLiteral("Tol")), 2) + QLatin1Char('%'));
        text(180, y + 20, QStringLiteral("Measured:") + cell, red(4 + i));
    }
    // Thickness and relief.
    if (l.T > 0) {
        text(350, 100,
             QStringLiteral("Thickness: ") + Fixed5(ref.AsFloat(QStringLiteral("R100")), 3) + QStringLiteral(" +/-") +
                 Fixed5(ref.AsFloat(QStringLiteral("R100Tol")), 3));
        text(470, 100,
             QStringLiteral("Relief: ") + Fixed5(ref.AsFloat(QStringLiteral("Relief")), 3) + QStringLiteral(" +/-") +
                 Fixed5(ref.AsFloat(QStringLiteral("ReliefTol")), 3));
        for (int p = 0; p < l.T; ++p) {
            // Pairs start at l.B(): for B 8, pair 1 takes columns 10 and 11, drawn at y 140. The
            // odd column is the relief, as DoAddmess treats it.
            const int c = l.B() + 2 * p;
            const double y = 120 + 20 * p;
            text(370, y, ValGrid->Cell(c, aRow), red(c));
            text(500, y, ValGrid->Cell(c + 1, aRow), red(c + 1));
        }
    }
    // Dot shape.
    if (l.D == 1) {
        text(350, 300, QStringLiteral("Dot Structure Index: "));
        text(350, 316,
             Rounded(ref.AsFloat(QStringLiteral("D3Structure"))) + QStringLiteral(" +/- ") +
                 Rounded(ref.AsFloat(QStringLiteral("D3Tol"))));
        // The reference's own dot-shape image is drawn at x 350, and the measured picture beside
        // it at 450.
        const QByteArray d3 = ref.AsBytes(QStringLiteral("D3Img"));
        if (!d3.isEmpty())
            image(QImage::fromData(d3), 350, 210, 80);
        // The dot-shape value sits right after the patches, in column JR+4.
        const QString cell = ValGrid->Cell(l.JR + 4, aRow);
        const QString file = jobPicture(QStringLiteral("D3"));
        if (!cell.isEmpty()) {
            if (PictureOfRow(file, aRow))
                image(Picture(file), 450, 210, 80);
            text(450, 316, QStringLiteral("Measured: ") + cell, red(l.JR + 4));
        }
    }
    // The row's data.
    text(350, 350, QStringLiteral("Timestamp: ") + ValGrid->Cell(0, aRow));
    text(350, 365, QStringLiteral("Operator:  ") + ValGrid->Cell(1, aRow));
    text(350, 380, QStringLiteral("Material:  ") + ValGrid->Cell(2, aRow));
    // The caption for column 3 follows the reference's units.
    text(350, 395,
         jobstat::RulingUnitCaption(ref.AsInteger(QStringLiteral("Units"))) + QStringLiteral(":  ") +
             ValGrid->Cell(3, aRow));

    // Verdict: icon and text, the text ending at x 570.
    const int icon = mask == 0 ? 1 : (Condition.isEmpty() ? 3 : 2);
    // The icon is painted onto a white 81×81 square. An index past TolIcons leaves the square
    // blank instead of failing.
    QImage iconImg(81, 81, QImage::Format_RGB888);
    iconImg.fill(Qt::white);
    if (icon < FrmMain->TolIcons.size()) {
        QPainter p(&iconImg);
        p.drawImage(QRect(0, 0, 81, 81), ReportIconPicture(FrmMain->TolIcons[icon].Image()));
    }
    // Drawn 50 wide from x 520, so its right edge is at 570, where the verdict text ends.
    pdf.ShowImage(pdf.AddImage(iconImg), 520, 680, 50, 50);
    pdf.SetFont(PDFFontName, fsBold, 16);
    // TextWidth measures in the font set just before, so each line's end lands at x 570.
    auto rightAligned = [&](double y, const QString &s) { text(570 - pdf.TextWidth(s), y, s); };
    if (icon == 1) {
        rightAligned(660, QStringLiteral("PASS"));
    } else if (icon == 2) {
        rightAligned(640, QStringLiteral("PASS with condition:"));
        // The condition follows in 8-point type under the bold heading.
        pdf.SetFont(PDFFontName, fsNormal, 8);
        rightAligned(660, Condition);
    } else {
        rightAligned(660, QStringLiteral("FAIL"));
    }
    // Ends the document. Whether it opens afterwards was set earlier from PDFShowOutputbx.
    pdf.EndDoc();
}
